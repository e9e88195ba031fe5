// SPDX-License-Identifier: MIT
// The rows of the benchmark table, printed in the layout of runkelvo-bench,
// and the timing of a piece of work, for the programs that time the packer.
#pragma once

#include "BenchStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

inline std::string Fmt(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

inline void Row(const std::string &measure, const std::string &value, const std::string &detail,
                const std::string &target, const std::string &verdict)
{
    std::printf("| %-50s | %19s | %15s | %19s | %-17s | %-4s |\n", measure.c_str(), value.c_str(), "",
                detail.c_str(), target.c_str(), verdict.c_str());
}

// Milliseconds of each of `runs` calls of `work`.
inline TStats Time(int runs, const std::function<void()> &work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Summarise(samples);
}

// The one option of these programs, --runs N (default 21); 0 after printing
// the usage for anything else.
inline int RunsArgument(int argc, char **argv, const char *program)
{
    int runs = 21;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--runs N]\n", program);
            return 0;
        }
    }
    return runs;
}
