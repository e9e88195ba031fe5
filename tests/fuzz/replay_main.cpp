// SPDX-License-Identifier: MIT
// Feeds saved inputs to a fuzz target's LLVMFuzzerTestOneInput without
// libFuzzer: `fuzz_replay TARGET INPUT...`. The inputs are files or folders;
// a folder gives every regular file in it whose name does not start with a
// dot, in name order. A failing input aborts the run after its name has been
// printed.
#include "ReplayTargets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    const TFuzzTarget target = TReplayTargets::Find(argc, argv, "TARGET [FILE OR FOLDER...]", "Targets");
    if (!target)
        return 2;
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> found;
            for (const fs::directory_entry &e : fs::directory_iterator(arg)) {
                const std::string name = e.path().filename().string();
                if (e.is_regular_file() && !name.empty() && name[0] != '.')
                    found.push_back(e.path());
            }
            std::sort(found.begin(), found.end());
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    for (const fs::path &p : inputs) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", p.c_str());
            return 2;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", p.c_str(), bytes.size());
        // Copy into a buffer of exactly the input's size, as libFuzzer does, so
        // a read past the end is caught under AddressSanitizer.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        exact.shrink_to_fit();
        static const uint8_t none = 0;
        target(exact.empty() ? &none : exact.data(), exact.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}
