// SPDX-License-Identifier: MIT
// Word starts and clue numbers, derived from the black squares each time they
// are asked for; nothing is stored. col and row are 1-based.
#pragma once

#include "puzzle/PuzzleRecord.h"

bool IsAcrossStart(const TPuzzleRecord &record, int col, int row);
bool IsDownStart(const TPuzzleRecord &record, int col, int row);
// The clue number of a numbered cell; for any other cell the number of the last
// numbered cell before it in reading order; 0 when there is none.
int ClueNumberAt(const TPuzzleRecord &record, int col, int row);

// Word starts counted in reading order up to and including (col, row).
struct TStartCounts {
    int Across = 0;
    int Down = 0;
};
TStartCounts CountStartsUpTo(const TPuzzleRecord &record, int col, int row);
