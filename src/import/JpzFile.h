// SPDX-License-Identifier: MIT
// .jpz files: the XML of a crossword-compiler or crossword-compiler-applet
// root (in either namespace or none), bare or as the one file of a ZIP
// archive. Its rectangular-puzzle holds the metadata (title, creator,
// copyright, description), the instructions and a crossword: a grid of cells
// ("cell x y" from 1, with solution, number, type block/void/clue,
// solve-state, background-shape, background-color and the four bars), the
// words (cells listed, or x and y ranges such as "1-4") and the clue lists
// ("clue word number format", mixed content). A file that holds another kind
// of puzzle (an acrostic, a coded puzzle...) is refused in one sentence.
#pragma once

#include "ReaderSteps.h"
#include "WriterSteps.h"

#include <string>

// XML is read with Qt's stream reader: no external entity is ever read, and
// entity expansion is bounded; references to the HTML character names are
// decoded.
TImportResult ReadJpz(const std::string &bytes, const TImportOptions &options);

// The bytes of a .jpz file (bare XML, a crossword-compiler-applet root) of
// the puzzle and its solve: metadata (title, creator, copyright, the notes as
// description), a grid cell for every square (solution, number, type "block"
// or "void", hint for a given letter, a circle background-shape, the shading
// as background-color, the bars, the solver's letter as solve-state), a word
// for every clue, listed by its squares, and the across and down clue lists
// (bold and italic as tags, the enumeration as format). Left out when the
// puzzle has no solution: the solution of squares not given. Refused in one
// sentence: a square with more than one right answer, and a control
// character, which XML cannot hold. Losses as NoteMarkupFileLosses says.
TWrittenFile WriteJpzFile(const TFullPuzzle &puzzle);
