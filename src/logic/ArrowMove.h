// SPDX-License-Identifier: MIT
// Where an arrow key takes the current point of the grid.
#pragma once

#include "puzzle/PuzzleRecord.h"

enum class TArrow { Left, Up, Right, Down };

struct TGridPoint {
    int X = 0;
    int Y = 0;
};

// Moves the pixel point (x, y), which lies on a white cell, to the nearest
// white cell beyond it in the arrow's direction, jumping over black cells.
// When only black cells lie between it and the edge, the walk turns back at
// the edge and ends on the first white cell, which is the starting cell. The
// offset inside the cell is kept.
TGridPoint ArrowTarget(const TPuzzleRecord &record, int cellSize, TGridPoint start, TArrow key);
TGridPoint ArrowTarget(const struct TFullPuzzle &puzzle, int cellSize, TGridPoint start, TArrow key);
