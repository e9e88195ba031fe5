// SPDX-License-Identifier: MIT
// The rows of the benchmark table, printed in the layout of runkelvo-bench,
// and the timing of a piece of work, for the programs that time the packer.
#pragma once

#include "BenchStats.h"

#include <chrono>
#include <cstdio>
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
