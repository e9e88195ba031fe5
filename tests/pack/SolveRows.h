// SPDX-License-Identifier: MIT
// The solves the tests of writing a solve into a file give in their tables,
// and the puzzle a file reads back as.
#pragma once

#include "ImportedPuzzle.h"
#include "puzzle/FullPuzzle.h"

#include <QString>
#include <QStringList>
#include <string>

// The solve of a table row: the entries as rows of blank-separated squares
// ('-' empty, '.' black), the marks as one hexadecimal digit a square
// (SOLVE_PENCILLED | SOLVE_WRONG | SOLVE_REVEALED | SOLVE_CHECKED), the time.
// Given squares keep their letters.
TFullPuzzle WithSolve(TFullPuzzle puzzle, const QStringList &entries, const QString &marks, int seconds, bool stopped);

// The puzzle the bytes of a file of `kind` read as; what the reader said
// when it refused them goes to the log.
TFullPuzzle ReadBack(TSourceKind kind, const std::string &bytes);
