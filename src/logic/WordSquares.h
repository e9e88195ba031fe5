// SPDX-License-Identifier: MIT
// A word of a full puzzle, its squares, and which of them Check Square and
// Check Word mark as wrong.
#pragma once

#include "logic/ClueLists.h"
#include "puzzle/FullPuzzle.h"

#include <optional>
#include <vector>

// A word named by its start square (1-based) and direction.
struct TWord {
    int Col = 0;
    int Row = 0;
    bool Across = true;
    bool operator==(const TWord &other) const
    {
        return Col == other.Col && Row == other.Row && Across == other.Across;
    }
    bool operator!=(const TWord &other) const { return !(*this == other); }
};

// The word of the given direction through a square; nothing when the square
// is black, outside the grid, or lies in no word that way (a lone white
// square between black ones).
std::optional<TWord> WordThrough(const TFullPuzzle &puzzle, int col, int row, bool across);

// The squares of the word through word's start square, from the start;
// empty when there is no such word.
std::vector<TCell> SquaresOfWord(const TFullPuzzle &puzzle, const TWord &word);

// A white square holding a letter other than its answer. Empty squares are
// not wrong; a rebus square holding less than its whole answer is. Nothing is
// wrong in a puzzle without a solution.
bool IsWrongLetter(const TFullPuzzle &puzzle, int col, int row);
// The squares of the word that IsWrongLetter marks, in the word's order.
std::vector<TCell> WrongSquaresOfWord(const TFullPuzzle &puzzle, const TWord &word);
// The clue of the word through word's start square, or null when there is
// no such word or its list has no clue for it.
const TFullClue *ClueOfWord(const TFullPuzzle &puzzle, const TWord &word);
// Every square that IsWrongLetter marks, row by row: what Autocheck marks and
// Clear Incorrect empties.
std::vector<TCell> WrongSquares(const TFullPuzzle &puzzle);
