// SPDX-License-Identifier: MIT
// bench-keysearch: how long the packer takes to find the key of a scrambled
// .puz file, which it does by trying all 10,000 keys, so every file of one
// size costs the same. Prints rows in the table layout of runkelvo-bench:
// the key search alone for a 31 x 31 and a 64 x 64 grid of white squares
// (the most letters a grid of that size scrambles), and the whole reading of
// the 31 x 31 fixture big_scrambled.puz.
//
//   bench-keysearch [--runs N]
#include "BenchStats.h"
#include "FullFixtures.h"
#include "PuzFile.h"
#include "PuzWriter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// The target the 31 x 31 key search must meet at its worst.
constexpr double TARGET_MS = 50.0;

std::string Fmt(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void Row(const std::string &measure, const std::string &value, const std::string &detail,
         const std::string &target, const std::string &verdict)
{
    std::printf("| %-50s | %19s | %15s | %19s | %-17s | %-4s |\n", measure.c_str(), value.c_str(), "",
                detail.c_str(), target.c_str(), verdict.c_str());
}

TStats Time(int runs, const std::function<void()> &work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Summarise(samples);
}

std::string GridLetters(int size)
{
    std::string letters;
    for (int col = 1; col <= size; ++col)
        for (int row = 1; row <= size; ++row)
            letters += BigScrambledLetter(row, col);
    return letters;
}
} // namespace

int main(int argc, char **argv)
{
    int runs = 21;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench-keysearch [--runs N]\n");
            return 2;
        }
    }
    bool met = true;
    for (const int size : {31, 64}) {
        const std::string letters = GridLetters(size);
        const std::string scrambled = ScrambleLetters(letters, BIG_SCRAMBLED_KEY);
        const uint16_t checksum = TestPuzChecksum(letters);
        bool found = true;
        const TStats s = Time(runs, [&] { found = found && FindPuzKey(scrambled, checksum).has_value(); });
        const bool within = s.Max <= TARGET_MS;
        if (size == 31)
            met = met && within && found;
        Row("finding the key, " + std::to_string(size) + " x " + std::to_string(size) + " (ms, median)",
            Fmt("%.1f", s.Median), "worst " + Fmt("%.1f", s.Max) + " ms",
            size == 31 ? "<= " + Fmt("%.0f", TARGET_MS) + " ms worst" : "", size == 31 ? (within ? "yes" : "NO") : "");
    }
    std::string file;
    for (const auto &[name, bytes] : FullFixtureFiles())
        if (name == "big_scrambled.puz")
            file = bytes;
    const TStats read = Time(runs, [&] { ReadPuz(file, {}); });
    Row("reading big_scrambled.puz, 31 x 31 (ms, median)", Fmt("%.1f", read.Median),
        "worst " + Fmt("%.1f", read.Max) + " ms", "", "");
    return met ? 0 : 1;
}
