// SPDX-License-Identifier: MIT
// bench-keysearch: how long the packer takes to find the key of a scrambled
// .puz file, which it does by trying all 10,000 keys, so every file of one
// size costs the same. Prints rows in the table layout of runkelvo-bench:
// the key search alone for a 31 x 31 and a 64 x 64 grid of white squares
// (the most letters a grid of that size scrambles), and the whole reading of
// the 31 x 31 fixture big_scrambled.puz.
//
//   bench-keysearch [--runs N]
#include "BenchTable.h"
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

// The target the 31 x 31 key search must meet at its worst.
constexpr double TARGET_MS = 50.0;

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
    const int runs = RunsArgument(argc, argv, "bench-keysearch");
    if (runs == 0)
        return 2;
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
