// SPDX-License-Identifier: MIT
// A benchmark puzzle as a .puz file, for timing `RunKelvo FILE.puz`.
#pragma once

#include "puzzle/PuzzleRecord.h"

#include <string>

// Writes the grid, clues and author of `record` as a .puz file (the letters
// already filled in are not carried). Empty on success, else what went wrong.
std::string WriteBenchPuz(const std::string &outPath, const TPuzzleRecord &record);
