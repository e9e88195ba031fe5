// SPDX-License-Identifier: MIT
// The record copy of a full puzzle: what a puzzle program carries at its tail
// for every player of records, and what the record path of the player shows.
//
// The copy is the nearest record the puzzle fits: a grid of at most MAX_GRID
// a side padded with black squares into a square, each answer reduced to its
// first letter that the puzzle's language can type (X when it has none, or
// when the puzzle carries no solution), texts without a Windows-1252 form
// given a '?' for each such character, clues and the author shortened with
// '…' to MAX_CLUE_LEN and MAX_AUTHOR_LEN bytes; circles, shading, notes,
// title and copyright are left out. A grid wider or higher than MAX_GRID has
// no nearest record: its copy is OversizeRecordModel.
#pragma once

#include "PuzzleBuilder.h"
#include "puzzle/FullPuzzle.h"

#include <string>
#include <vector>

// The model of the record copy; it always builds. `losses`, when given,
// receives a warning for each thing the copy does not keep.
TPuzzleModel RecordModel(const TFullPuzzle &full, std::vector<TPuzzleError> *losses = nullptr);

// The record copy itself.
TPuzzleRecord ProjectRecord(const TFullPuzzle &full, std::vector<TPuzzleError> *losses = nullptr);

// The record of a grid too large for any record: a 4 x 4 grid with the one
// across word OPEN, whose clue reads "This puzzle is 31 × 17 squares: open it
// with RunKelvo 1.2 or later" and whose author line reads "RunKelvo 1.2 or
// later plays this puzzle", so that a player of records shows why it cannot
// show the puzzle.
TPuzzleModel OversizeRecordModel(const TFullPuzzle &full);

// Whether the record holds the puzzle exactly: the record copy reads back
// (FullPuzzleFromRecord) as the same puzzle, title, copyright and alphabet
// aside, which the record never had. Such a puzzle needs no full puzzle in
// its program.
bool RecordHoldsWhole(const TFullPuzzle &full);
