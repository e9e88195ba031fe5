// SPDX-License-Identifier: MIT
// Judging the solver's grid: only the white squares of the grid count. Grid
// is the record or the full puzzle.
#pragma once

#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"

inline bool HasEntry(const TPuzzleRecord &record, int col, int row)
{
    return record.Entry(col, row) != 0;
}
inline bool HasEntry(const TFullPuzzle &puzzle, int col, int row)
{
    return !puzzle.Entry(col, row).empty();
}
// A rebus square is right only when it holds the whole answer; a square
// of a full puzzle with more than one right answer, when it holds any.
inline bool EntryIsAnswer(const TPuzzleRecord &record, int col, int row)
{
    return record.Entry(col, row) == record.Solution(col, row);
}
inline bool EntryIsAnswer(const TFullPuzzle &puzzle, int col, int row)
{
    return puzzle.IsRight(col, row, puzzle.Entry(col, row));
}

// A white square whose entry differs from its solution.
template <typename Grid>
bool IsWrongSquare(const Grid &grid, int col, int row)
{
    return !grid.IsBlack(col, row) && !EntryIsAnswer(grid, col, row);
}

// True when every white square holds a letter.
template <typename Grid>
bool IsGridComplete(const Grid &grid)
{
    bool complete = true;
    for (int row = 1; row <= GridHeight(grid); ++row)
        for (int col = 1; col <= GridWidth(grid); ++col)
            if (!grid.IsBlack(col, row) && !HasEntry(grid, col, row))
                complete = false;
    return complete;
}

// True when every white square holds exactly its solution.
template <typename Grid>
bool IsGridCorrect(const Grid &grid)
{
    bool allRight = true;
    for (int row = 1; row <= GridHeight(grid); ++row)
        for (int col = 1; col <= GridWidth(grid); ++col)
            if (IsWrongSquare(grid, col, row))
                allRight = false;
    return allRight;
}
