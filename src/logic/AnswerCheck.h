// SPDX-License-Identifier: MIT
// Judging the solver's grid: only the white squares of the N x N grid count.
#pragma once

#include "puzzle/PuzzleRecord.h"

// True when every white square holds a letter.
bool IsGridComplete(const TPuzzleRecord &record);
// True when every white square holds exactly its solution byte.
bool IsGridCorrect(const TPuzzleRecord &record);
// A white square whose entry byte differs from its solution byte.
bool IsWrongSquare(const TPuzzleRecord &record, int col, int row);
