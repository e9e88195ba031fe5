// SPDX-License-Identifier: MIT
// Helpers shared by the fuzz targets, the replay runner and the seed writer.
#pragma once

#include "logic/Numbering.h"
#include "puzzle/PuzzleRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <stdlib.h>
#include <unistd.h>

// Checks stay on in release builds: a failed one aborts, which libFuzzer and
// the replay test both report as a failure.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

namespace fuzz {

// A private folder for the files a target reads back, made on first use and
// removed with its files when the process ends. It lies in $TMPDIR when that
// is set, else in /dev/shm (memory is much faster for this) or /tmp.
inline const std::string &ScratchFolder()
{
    static const std::string folder = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::error_code ec;
        const std::string base = tmp && *tmp ? tmp
            : std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
            ? "/dev/shm"
            : "/tmp";
        std::string name = base + "/runkelvo-fuzz-XXXXXX";
        if (!::mkdtemp(name.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static std::string removeAtExit;
        removeAtExit = name;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return name;
    }();
    return folder;
}

enum TBlackPattern { NoBlacks = 0, EvenCells = 1, Diagonal = 2, Scattered = 3, PatternCount = 4 };

inline bool PatternIsBlack(int pattern, int n, int col, int row)
{
    switch (pattern) {
    case EvenCells:
        return col % 2 == 0 && row % 2 == 0;
    case Diagonal:
        return col == row && n > 2 && col != 1 && col != n;
    case Scattered: {
        // Rotationally symmetric, about one cell in seven.
        const int a = col * 31 + row * 17;
        const int b = (n + 1 - col) * 31 + (n + 1 - row) * 17;
        const int h = a < b ? a : b;
        return (h * 2654435761u >> 7) % 7 == 0;
    }
    default:
        return false;
    }
}

// Gives the start cell of every across (down) word the word order number of
// that start, counted over across and down starts in reading order, and fills
// in a clue text per word, as the packer does. Returns the number of words.
inline int NumberWords(TPuzzleRecord &record)
{
    const int n = record.GridSize;
    std::memset(record.ClueRef, 0, sizeof record.ClueRef);
    int p = 0;
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            if (IsAcrossStart(record, col, row))
                record.ClueRef[col - 1][row - 1].Across = static_cast<uint16_t>(++p);
            if (IsDownStart(record, col, row))
                record.ClueRef[col - 1][row - 1].Down = static_cast<uint16_t>(++p);
        }
    }
    for (int k = 1; k <= p && k <= MAX_CLUES; ++k) {
        std::string text = "Clue number " + std::to_string(k);
        if (k % 3 == 0)
            text += " with a longer text that has to wrap over several lines of the list";
        if (text.size() > MAX_CLUE_LEN)
            text.resize(MAX_CLUE_LEN);
        TClueText &slot = record.ClueTexts[k - 1];
        slot.Len = static_cast<uint8_t>(text.size());
        std::memcpy(slot.Text, text.data(), text.size());
    }
    return p;
}

// An N x N record with the given black pattern, letters in every white cell,
// consistent clue references and texts, and an empty entry grid.
inline void MakeSampleRecord(TPuzzleRecord &record, int n, int pattern)
{
    std::memset(&record, 0, sizeof record);
    record.GridSize = static_cast<int16_t>(n);
    for (int col = 1; col <= n; ++col)
        for (int row = 1; row <= n; ++row)
            record.SolutionGrid[col - 1][row - 1] = PatternIsBlack(pattern, n, col, row)
                ? BLACK_CELL
                : static_cast<uint8_t>('A' + (col * 7 + row * 3) % 26);
    NumberWords(record);
    const std::string author = "Fuzz Seeds";
    record.Author.Len = static_cast<uint8_t>(author.size());
    std::memcpy(record.Author.Text, author.data(), author.size());
}

} // namespace fuzz
