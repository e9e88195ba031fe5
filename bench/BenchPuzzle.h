// SPDX-License-Identifier: MIT
// Puzzles for the benchmark: a blocked grid with black squares placed in
// rotational symmetry, letters, clues of everyday length and about half of the
// squares already filled in, the way a solver leaves a puzzle between sessions.
#pragma once

#include "puzzle/FullPuzzle.h"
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

// The puzzle a program plays: the full puzzle before its record when it
// carries one, else the record's. Reads only the tail. Empty on success.
std::string ReadPlayedPuzzle(const std::string &path, TFullPuzzle &puzzle);

// Where the player puts its grid and how large its window is on a screen
// whose available room is roomWidth x roomHeight: a grid the record holds
// fills the 475-pixel grid box of the 712 x 574 window; a larger one takes
// squares of 20 pixels (down to 14 when the room is short) and the window
// grows by what the grid outgrows the box. Clue texts that need more than
// one line of the clue bar are not counted.
struct TBenchLayout {
    int Cell = 0;
    int GridWidth = 475, GridHeight = 475; // the grid box
    int Dx = 0, Dy = 0;                    // growth of the window
    int WindowWidth = 712, WindowHeight = 574;
};
TBenchLayout BenchLayout(int width, int height, int roomWidth, int roomHeight);
