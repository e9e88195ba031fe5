// SPDX-License-Identifier: MIT
#include "Numbering.h"

// Finds where the record's words start and counts those starts in reading order, scanning from the
// top left on each call. ClueNumberAt counts a cell once even if two words start there, while
// CountStartsUpTo counts each direction separately.
bool IsAcrossStart(const TPuzzleRecord &record, int col, int row)
{
    if (record.IsBlack(col, row))
        return false;
    // The first column has no cell to its left to test, so a white second cell is enough.
    if (col == 1 && !record.IsBlack(2, row))
        return true;
    return record.IsBlack(col - 1, row) && !record.IsBlack(col + 1, row) && col < record.GridSize;
}

bool IsDownStart(const TPuzzleRecord &record, int col, int row)
{
    if (record.IsBlack(col, row))
        return false;
    if (row == 1 && !record.IsBlack(col, 2))
        return true;
    // The last row cannot start a down word, whatever IsBlack says of the row below.
    return record.IsBlack(col, row - 1) && !record.IsBlack(col, row + 1) && row < record.GridSize;
}

int ClueNumberAt(const TPuzzleRecord &record, int col, int row)
{
    int count = 0;
    for (int r = 1; r <= row && r <= MAX_GRID; ++r) {
        for (int c = 1; c <= record.GridSize; ++c) {
            if (IsAcrossStart(record, c, r) || IsDownStart(record, c, r))
                ++count;
            if (c == col && r == row)
                return count;
        }
    }
    return count;
}

TStartCounts CountStartsUpTo(const TPuzzleRecord &record, int col, int row)
{
    TStartCounts counts;
    for (int r = 1; r <= record.GridSize; ++r) {
        for (int c = 1; c <= record.GridSize; ++c) {
            if (IsAcrossStart(record, c, r))
                ++counts.Across;
            if (IsDownStart(record, c, r))
                ++counts.Down;
            if (c == col && r == row)
                return counts;
        }
    }
    return counts;
}
