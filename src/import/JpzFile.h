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
// as background-color, the bars, the solver's letter as solve-state and
// solve-status="revealed" on a revealed one), a word
// for every clue, listed by its squares, and the across and down clue lists
// (bold and italic as tags, the enumeration as format). Left out when the
// puzzle has no solution: the solution of squares not given. Refused in one
// sentence: a square with more than one right answer, and a control
// character, which XML cannot hold. Losses as NoteMarkupFileLosses says:
// the marks but the revealed ones, and the time.
TWrittenFile WriteJpzFile(const TFullPuzzle &puzzle);

// The .jpz file `original` (bare or zipped, a file ReadJpz reads as this
// puzzle) with the solve written into it: in the start tag of each white
// square's cell the solve-state attribute set, added or (for an empty
// square) removed and solve-status="revealed" added or removed, and the
// initial-value of the applet settings' timer set when the puzzle has a
// time. Every other byte of the XML stays: the attributes' order and quotes,
// blanks, comments, other elements. A zipped file is zipped again, one file
// under its name and date, deflated or stored as it was. The letters are
// written as UTF-8, or as numeric references where the XML declares an
// ASCII or single-byte encoding. Losses: the pencil, wrong and checked
// marks, and the time when the file has no timer (none is added). Refused
// in one sentence: a file that is no .jpz crossword the packer reads,
// another encoding, a puzzle of another grid size, other black squares or
// other answers, a control character, and a solve that would not read back
// as the puzzle holds it.
TWrittenFile WriteSolveIntoJpz(const std::string &original, const TFullPuzzle &puzzle);
