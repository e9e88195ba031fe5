// SPDX-License-Identifier: MIT
// Word starts and clue numbers, derived from the black squares and the bars
// each time they are asked for; nothing is stored. col and row are 1-based.
// Grid is the record or the full puzzle: anything with IsBlack(col, row),
// GridWidth, GridHeight, GridRowLimit and BarAfter.
#pragma once

#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"

// Whether a bar ends words after (col, row): on its right edge (across) or
// its bottom edge (down). The record has no bars.
inline bool BarAfter(const TPuzzleRecord &, int, int, bool) { return false; }
[[gnu::always_inline]] inline bool BarAfter(const TFullPuzzle &puzzle, int col, int row, bool across)
{
    return across ? puzzle.BarRightOf(col, row) : puzzle.BarBelow(col, row);
}

template <typename Grid>
bool IsAcrossStart(const Grid &grid, int col, int row)
{
    if (grid.IsBlack(col, row))
        return false;
    if (BarAfter(grid, col, row, true))
        return false;
    if (col == 1 && !grid.IsBlack(2, row))
        return true;
    return (grid.IsBlack(col - 1, row) || BarAfter(grid, col - 1, row, true)) && !grid.IsBlack(col + 1, row)
        && col < GridWidth(grid);
}

template <typename Grid>
bool IsDownStart(const Grid &grid, int col, int row)
{
    if (grid.IsBlack(col, row))
        return false;
    if (BarAfter(grid, col, row, false))
        return false;
    if (row == 1 && !grid.IsBlack(col, 2))
        return true;
    return (grid.IsBlack(col, row - 1) || BarAfter(grid, col, row - 1, false)) && !grid.IsBlack(col, row + 1)
        && row < GridHeight(grid);
}

// A full puzzle without bars, seen as one: its word starts are found without
// asking for bars at every edge.
struct TUnbarredGrid {
    const TFullPuzzle &Puzzle;
    [[gnu::always_inline]] bool IsBlack(int col, int row) const { return Puzzle.IsBlack(col, row); }
};
inline bool BarAfter(const TUnbarredGrid &, int, int, bool) { return false; }
inline int GridWidth(const TUnbarredGrid &grid) { return grid.Puzzle.Width; }
inline int GridHeight(const TUnbarredGrid &grid) { return grid.Puzzle.Height; }
inline int GridRowLimit(const TUnbarredGrid &grid) { return GridRowLimit(grid.Puzzle); }

// Whether (col, row) starts a word across or down, and so carries a number;
// `barred` says whether the puzzle has a bar anywhere.
inline bool StartsWord(const TFullPuzzle &puzzle, bool barred, int col, int row)
{
    if (barred)
        return IsAcrossStart(puzzle, col, row) || IsDownStart(puzzle, col, row);
    const TUnbarredGrid grid{puzzle};
    return IsAcrossStart(grid, col, row) || IsDownStart(grid, col, row);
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

// The same for the full puzzle; `barred` as for StartsWord.
inline int ClueNumberAt(const TFullPuzzle &puzzle, bool barred, int col, int row)
{
    return barred ? ClueNumberAt(puzzle, col, row) : ClueNumberAt(TUnbarredGrid{puzzle}, col, row);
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
