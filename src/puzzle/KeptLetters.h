// SPDX-License-Identifier: MIT
// The letters the window keeps for a puzzle, read without a window (for
// printing them).
#pragma once

#include "FullPuzzle.h"

#include <string>

// The letters kept for `puzzle` under the window title `title`, laid into its
// entries, from where the window keeps them: the state folder, else the
// private temporary folder. A puzzle never played keeps its empty squares and
// is no error; a kept file that cannot be read is, with `error` naming it.
bool RestoreKeptLetters(TFullPuzzle &puzzle, const std::string &title, std::string &error);
