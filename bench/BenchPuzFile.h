// SPDX-License-Identifier: MIT
// A benchmark puzzle as a file of another program (.puz, .jpz, .xd), for timing
// `RunKelvo FILE`.
#pragma once

#include "puzzle/PuzzleRecord.h"

#include <string>

// Writes the grid, clues and author of `record` as a .puz file (the letters
// already filled in are not carried). Empty on success, else what went wrong.
std::string WriteBenchPuz(const std::string &outPath, const TPuzzleRecord &record);

// The same as a bare .jpz file (crossword-compiler-applet XML: the grid's
// cells with their solutions and numbers, a word for each clue listing its
// cells, the Across and Down clue lists), then opened as the player opens it
// (runkelvo-pack --open): it must be read without a warning, with the
// record's grid and clues. Empty on success, else what went wrong.
std::string WriteBenchJpz(const std::string &outPath, const TPuzzleRecord &record);

// The same as an .xd file as publishers write it today ('.' black squares,
// headed sections, a comment, a <style> design section), checked the same
// way.
std::string WriteBenchXd(const std::string &outPath, const TPuzzleRecord &record);
