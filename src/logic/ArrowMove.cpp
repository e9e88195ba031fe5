// SPDX-License-Identifier: MIT
#include "ArrowMove.h"

#include "puzzle/FullPuzzle.h"

namespace {
// Finds where an arrow key takes the cursor, in pixel coordinates. ArrowTargetIn checks the start
// and lets Walk step whole cells until SkipBlack finds a white square; if only black ones lie
// before the edge, TurnBack returns to the start. The start must be white, or turning back might
// find no place to stop.
template <typename Grid>
struct TArrowWalk {
    const Grid &Record;
    int CellSize;
    TArrow Key;
    int X;
    int Y;

    bool IsWhiteAt() const
    {
        // Pixels become squares counted from 1: with cells of 10, X = 23 is column 3.
        return !Record.IsBlack(X / CellSize + 1, Y / CellSize + 1);
    }

    // Steps against the direction of travel until a white cell is reached.
    void TurnBack(int &coord, int step)
    {
        do
            coord += step;
        while (!SkipBlack());
    }

    // True once the walk has settled, false to step on. With cells of 10, five columns and the
    // last two black, Right from X = 20 goes to 30, then 40, where the edge turns it back to 20.
    bool SkipBlack()
    {
        if (IsWhiteAt())
            return true;
        const int lastCol = GridWidth(Record) - 1;
        const int lastRow = GridHeight(Record) - 1;
        if (Key == TArrow::Left && X / CellSize == 0) {
            TurnBack(X, CellSize);
            return true;
        }
        if (Key == TArrow::Up && Y / CellSize == 0) {
            TurnBack(Y, CellSize);
            return true;
        }
        if (Key == TArrow::Right && X / CellSize == lastCol) {
            TurnBack(X, -CellSize);
            return true;
        }
        if (Key == TArrow::Down && Y / CellSize == lastRow) {
            TurnBack(Y, -CellSize);
            return true;
        }
        return false;
    }

    void Walk(int &coord, int step)
    {
        do
            coord += step;
        while (!SkipBlack());
    }
};

template <typename Grid>
TGridPoint ArrowTargetIn(const Grid &record, int cellSize, TGridPoint start, TArrow key)
{
    // Guards the divisions by the cell size below.
    if (cellSize < 1)
        return start;
    TArrowWalk<Grid> walk{record, cellSize, key, start.X, start.Y};
    if (!record.IsWhiteInGrid(start.X / cellSize + 1, start.Y / cellSize + 1))
        return start;
    switch (key) {
    case TArrow::Left:
        // Walk steps before it looks, so a start in the edge cell must not enter it. Whole steps
        // keep the offset within the cell: 23 goes to 13, then 3, never below 0.
        if (walk.X >= cellSize)
            walk.Walk(walk.X, -cellSize);
        break;
    case TArrow::Up:
        if (walk.Y >= cellSize)
            walk.Walk(walk.Y, -cellSize);
        break;
    case TArrow::Right:
        if (walk.X / cellSize < GridWidth(record) - 1)
            walk.Walk(walk.X, cellSize);
        break;
    case TArrow::Down:
        if (walk.Y / cellSize < GridHeight(record) - 1)
            walk.Walk(walk.Y, cellSize);
        break;
    }
    return {walk.X, walk.Y};
}
} // namespace

TGridPoint ArrowTarget(const TPuzzleRecord &record, int cellSize, TGridPoint start, TArrow key)
{
    return ArrowTargetIn(record, cellSize, start, key);
}

TGridPoint ArrowTarget(const TFullPuzzle &puzzle, int cellSize, TGridPoint start, TArrow key)
{
    return ArrowTargetIn(puzzle, cellSize, start, key);
}
