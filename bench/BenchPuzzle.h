// SPDX-License-Identifier: MIT
// Puzzles for the benchmark: a blocked grid with black squares placed in
// rotational symmetry, letters, clues of everyday length and about half of the
// squares already filled in, the way a solver leaves a puzzle between sessions.
#pragma once

#include "puzzle/PuzzleRecord.h"

#include <cstdint>
#include <string>

struct TBenchPuzzle {
    TPuzzleRecord Record{};
    int Words = 0;
    int Blacks = 0;
    int Filled = 0; // squares whose entry is already set
};

// The same size and seed always give the same puzzle.
TBenchPuzzle MakeBenchPuzzle(int size, uint32_t seed);

// Side of a grid square as the player computes it for a 475-pixel grid.
int BenchCellSize(int gridSize);

// The player padded with zero bytes to PUZZLE_FILE_THRESHOLD, then the
// record, written executable. Empty on success, else what went wrong.
std::string WritePuzzleProgram(const std::string &playerPath, const std::string &outPath,
                               const TPuzzleRecord &record);

// The record at the tail of a puzzle program. Empty on success.
std::string ReadPuzzleRecord(const std::string &path, TPuzzleRecord &record);
