// SPDX-License-Identifier: MIT
// Word starts and clue numbers, derived from the black squares each time they
// are asked for; nothing is stored. col and row are 1-based. Grid is the
// record or the full puzzle: anything with IsBlack(col, row), GridWidth,
// GridHeight and GridRowLimit.
#pragma once

#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"

template <typename Grid>
bool IsAcrossStart(const Grid &grid, int col, int row)
{
    if (grid.IsBlack(col, row))
        return false;
    if (col == 1 && !grid.IsBlack(2, row))
        return true;
    return grid.IsBlack(col - 1, row) && !grid.IsBlack(col + 1, row) && col < GridWidth(grid);
}

template <typename Grid>
bool IsDownStart(const Grid &grid, int col, int row)
{
    if (grid.IsBlack(col, row))
        return false;
    if (row == 1 && !grid.IsBlack(col, 2))
        return true;
    return grid.IsBlack(col, row - 1) && !grid.IsBlack(col, row + 1) && row < GridHeight(grid);
}

// The clue number of a numbered cell; for any other cell the number of the last
// numbered cell before it in reading order; 0 when there is none.
template <typename Grid>
int ClueNumberAt(const Grid &grid, int col, int row)
{
    int count = 0;
    for (int r = 1; r <= row && r <= GridRowLimit(grid); ++r) {
        for (int c = 1; c <= GridWidth(grid); ++c) {
            if (IsAcrossStart(grid, c, r) || IsDownStart(grid, c, r))
                ++count;
            if (c == col && r == row)
                return count;
        }
    }
    return count;
}

// Word starts counted in reading order up to and including (col, row).
struct TStartCounts {
    int Across = 0;
    int Down = 0;
};

template <typename Grid>
TStartCounts CountStartsUpTo(const Grid &grid, int col, int row)
{
    TStartCounts counts;
    for (int r = 1; r <= GridHeight(grid); ++r) {
        for (int c = 1; c <= GridWidth(grid); ++c) {
            if (IsAcrossStart(grid, c, r))
                ++counts.Across;
            if (IsDownStart(grid, c, r))
                ++counts.Down;
            if (c == col && r == row)
                return counts;
        }
    }
    return counts;
}
