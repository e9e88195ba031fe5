// SPDX-License-Identifier: MIT
// Writes the fixture files of tests/pack/fixtures/ into the folder given:
//   make_pack_fixtures tests/pack/fixtures
#include "PuzWriter.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_pack_fixtures FOLDER\n";
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/catscows.puz";
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = WritePuz(CatsAndCowsPuz());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << path << ": cannot write\n";
        return 1;
    }
    return 0;
}
