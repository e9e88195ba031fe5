// SPDX-License-Identifier: MIT
// The order Tab and Shift+Tab walk the words in: every across word in reading
// order of the start squares, then every down word, wrapping from the last
// down word to the first across word.
#pragma once

#include "logic/WordSquares.h"
#include "puzzle/FullPuzzle.h"

#include <optional>
#include <vector>

std::vector<TWord> WordsInTabOrder(const TFullPuzzle &puzzle);

// current may name any square of its word. Nothing when the puzzle has no
// words. From a square in no word of current's direction, the first (for
// Next) or last (for Previous) word.
std::optional<TWord> NextWord(const TFullPuzzle &puzzle, const TWord &current);
std::optional<TWord> PreviousWord(const TFullPuzzle &puzzle, const TWord &current);

// For Skip Filled Squares: the first empty square of the word through
// (col, row) in the given direction that comes after (col, row); nothing when
// every later square holds a letter or there is no such word.
std::optional<TCell> NextEmptyInWord(const TFullPuzzle &puzzle, int col, int row, bool across);

// Where typing goes on after the last square of `current`'s word when words
// run on (WordEnd=next): the first square of the next word in Tab order, or,
// with `skipFilled`, the first empty square of the first word from there on
// that has one (the next word's first square when none has). `Across` is the
// direction of the word it lies in. Nothing when `current` names a square in
// no word of its direction.
std::optional<TWord> WordEndTarget(const TFullPuzzle &puzzle, const TWord &current, bool skipFilled);
