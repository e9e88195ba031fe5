// SPDX-License-Identifier: MIT
// Puzzle records for tests, drawn as grid strings:
//
//     RecordFromGrid({"CAT#",
//                     "A#..",
//                     "....",
//                     "#..."});
//
// Row strings run from the top; '#' is a black square, any other byte is the
// solution letter of a white square. The grid is GridSize x GridSize, every
// byte outside it is 0, and ClueRef numbers the words 1, 2, 3... in word order
// (reading order, the across word of a cell before its down word), as a
// well-formed record does. Word starts are worked out here from the runs of
// white squares, independently of the numbering routines under test.
//
// Toolkit-free on purpose, so that any test folder can use it.
#pragma once

#include "puzzle/PuzzleRecord.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixture {

struct TWord {
    int Col = 0;
    int Row = 0;
    bool Across = true;
    int Length = 0;
    int Slot = 0; // position in word order, from 1
};

inline bool WhiteIn(const std::vector<std::string> &rows, int col, int row)
{
    const int n = static_cast<int>(rows.size());
    return col >= 1 && row >= 1 && col <= n && row <= n
        && static_cast<uint8_t>(rows[row - 1][col - 1]) != BLACK_CELL
        && rows[row - 1][col - 1] != '#';
}

// The words (runs of two or more white squares) of a grid, in word order.
inline std::vector<TWord> WordsOf(const std::vector<std::string> &rows)
{
    std::vector<TWord> words;
    const int n = static_cast<int>(rows.size());
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            if (!WhiteIn(rows, col, row))
                continue;
            if (!WhiteIn(rows, col - 1, row) && WhiteIn(rows, col + 1, row)) {
                int len = 0;
                while (WhiteIn(rows, col + len, row))
                    ++len;
                words.push_back({col, row, true, len, static_cast<int>(words.size()) + 1});
            }
            if (!WhiteIn(rows, col, row - 1) && WhiteIn(rows, col, row + 1)) {
                int len = 0;
                while (WhiteIn(rows, col, row + len))
                    ++len;
                words.push_back({col, row, false, len, static_cast<int>(words.size()) + 1});
            }
        }
    }
    return words;
}

inline void SetClueText(TPuzzleRecord &record, int slot, const std::string &text)
{
    TClueText &clue = record.ClueTexts[slot - 1];
    std::memset(clue.Text, 0, sizeof clue.Text);
    clue.Len = static_cast<uint8_t>(text.size());
    std::memcpy(clue.Text, text.data(), std::min(text.size(), sizeof clue.Text));
}

inline void SetAuthor(TPuzzleRecord &record, const std::string &author)
{
    std::memset(record.Author.Text, 0, sizeof record.Author.Text);
    record.Author.Len = static_cast<uint8_t>(author.size());
    std::memcpy(record.Author.Text, author.data(), std::min(author.size(), sizeof record.Author.Text));
}

// Slot k gets the text "word k" for every word of the grid.
inline void NameClues(TPuzzleRecord &record, const std::vector<std::string> &rows)
{
    for (const TWord &word : WordsOf(rows))
        SetClueText(record, word.Slot, "word " + std::to_string(word.Slot));
}

inline TPuzzleRecord RecordFromGrid(const std::vector<std::string> &rows)
{
    const int n = static_cast<int>(rows.size());
    if (n > MAX_GRID)
        throw std::invalid_argument("a grid has at most 23 rows");
    for (const std::string &row : rows)
        if (static_cast<int>(row.size()) != n)
            throw std::invalid_argument("a grid is square: every row needs " + std::to_string(n)
                                        + " squares, not " + std::to_string(row.size()));
    TPuzzleRecord record;
    std::memset(&record, 0, sizeof record);
    record.GridSize = static_cast<int16_t>(n);
    for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col) {
            const char square = rows[row - 1][col - 1];
            record.SolutionGrid[col - 1][row - 1] =
                square == '#' ? BLACK_CELL : static_cast<uint8_t>(square);
        }
    for (const TWord &word : WordsOf(rows)) {
        TClueRef &ref = record.ClueRef[word.Col - 1][word.Row - 1];
        (word.Across ? ref.Across : ref.Down) = static_cast<uint16_t>(word.Slot);
    }
    return record;
}

// Entry rows drawn like the grid: ' ' is an empty square (0), anything else
// the byte the player put there. Squares not named keep their entry.
inline void SetEntries(TPuzzleRecord &record, const std::vector<std::string> &rows)
{
    for (size_t row = 0; row < rows.size() && row < MAX_GRID; ++row)
        for (size_t col = 0; col < rows[row].size() && col < MAX_GRID; ++col) {
            const char square = rows[row][col];
            record.EntryGrid[col][row] = square == ' ' ? 0 : static_cast<uint8_t>(square);
        }
}

// The GridSize x GridSize entries as rows, an empty square as ' '.
inline std::vector<std::string> EntryRows(const TPuzzleRecord &record)
{
    std::vector<std::string> rows;
    for (int row = 1; row <= record.GridSize; ++row) {
        std::string line;
        for (int col = 1; col <= record.GridSize; ++col) {
            const uint8_t b = record.EntryGrid[col - 1][row - 1];
            line += b ? static_cast<char>(b) : ' ';
        }
        rows.push_back(line);
    }
    return rows;
}

// The whole storage, for checks that nothing was touched.
inline std::string RecordBytes(const TPuzzleRecord &record)
{
    return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

} // namespace fixture
