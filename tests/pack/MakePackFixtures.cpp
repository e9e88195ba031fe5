// SPDX-License-Identifier: MIT
// Writes the fixture files of tests/pack/fixtures/ into the folder given, or
// with --full the files of FullFixtures.h:
//   make_pack_fixtures tests/pack/fixtures
//   make_pack_fixtures --full BUILD/test-fixtures/full
#include "FullFixtures.h"
#include "PuzWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {
bool Write(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::cerr << path << ": cannot write\n";
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char **argv)
{
    const bool full = argc == 3 && std::string(argv[1]) == "--full";
    if (argc != 2 && !full) {
        std::cerr << "usage: make_pack_fixtures [--full] FOLDER\n";
        return 2;
    }
    const std::string folder = argv[argc - 1];
    if (!full)
        return Write(folder + "/catscows.puz", WritePuz(CatsAndCowsPuz())) ? 0 : 1;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto &[name, bytes] : FullFixtureFiles())
        if (!Write(folder + "/" + name, bytes))
            return 1;
    return 0;
}
