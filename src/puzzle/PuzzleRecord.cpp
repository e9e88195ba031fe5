// SPDX-License-Identifier: MIT
#include "PuzzleRecord.h"

// Reads and writes the fixed puzzle record through coordinates and clue slots that count from 1,
// while the arrays underneath count from 0. Square and clue-reference access shares one storage
// test, so a coordinate outside the 23 by 23 storage reads as zero and a write there is dropped.
// ValidateRecord judges only the grid size.
TPuzzleRecord PuzzleRecord{};

namespace {
bool InStorage(int col, int row)
{
    return col >= 1 && col <= MAX_GRID && row >= 1 && row <= MAX_GRID;
}
const TClueRef NoRef{0, 0};
} // namespace

uint8_t TPuzzleRecord::Solution(int col, int row) const
{
    return InStorage(col, row) ? SolutionGrid[col - 1][row - 1] : 0;
}

bool TPuzzleRecord::IsWhiteInGrid(int col, int row) const
{
    // Storage is larger than the puzzle: with GridSize 15, column 16 can be read but is not in the
    // grid.
    return col >= 1 && row >= 1 && col <= GridSize && row <= GridSize && !IsBlack(col, row);
}

uint8_t TPuzzleRecord::Entry(int col, int row) const
{
    return InStorage(col, row) ? EntryGrid[col - 1][row - 1] : 0;
}

void TPuzzleRecord::SetEntry(int col, int row, uint8_t value)
{
    if (InStorage(col, row))
        EntryGrid[col - 1][row - 1] = value;
}

const TClueRef &TPuzzleRecord::Ref(int col, int row) const
{
    return InStorage(col, row) ? ClueRef[col - 1][row - 1] : NoRef;
}

std::string TPuzzleRecord::ClueText(int k) const
{
    if (k < 1 || k > MAX_CLUES)
        return {};
    const TClueText &slot = ClueTexts[k - 1];
    return std::string(slot.Text, slot.Len > MAX_CLUE_LEN ? MAX_CLUE_LEN : slot.Len);
}

std::string TPuzzleRecord::AuthorText() const
{
    return std::string(Author.Text, Author.Len > MAX_AUTHOR_LEN ? MAX_AUTHOR_LEN : Author.Len);
}

std::string ValidateRecord(const TPuzzleRecord &record)
{
    if (record.GridSize < 1 || record.GridSize > MAX_GRID)
        return "This puzzle is damaged: its grid size " + std::to_string(record.GridSize)
            + " is outside 1 to 23.";
    return {};
}
