// SPDX-License-Identifier: MIT
// ipuz files: a JSON object whose "kind" names a crossword
// ("http://ipuz.org/crossword#1"), with "dimensions", the "puzzle" grid (clue
// numbers, the block character for black squares, null for squares left out),
// the "solution" grid, the block character ("block", '#' when not given) and
// "clues" by direction: [number, text] pairs, {"number": .., "clue": ..}
// objects or bare texts. Texts may hold HTML markup.
#pragma once

#include "ReaderSteps.h"
#include "WriterSteps.h"

#include <optional>
#include <string>
#include <vector>

// RunKelvo's own top-level field, named by a reversed domain as the format
// asks of fields it does not define: what the solve says beyond the
// letters of "saved". {"marks": ["0000", "0100", ...], "seconds": 75,
// "stopped": true}: the marks one string a row, one hexadecimal digit a
// square (the sum of SOLVE_PENCILLED 1, SOLVE_WRONG 2, SOLVE_REVEALED 4 and
// SOLVE_CHECKED 8), left out when no square has one; the solving time and
// whether its timer was stopped, left out when the solve has none.
constexpr const char *IPUZ_SOLVE_FIELD = "org.runkelvo.solve";

// Reads the bytes of an ipuz file (a "ipuz(...)" wrapper is allowed) into a
// finished model. Clue numbers are checked against the player's numbering,
// and so are the numbers the puzzle grid shows. The solve: the letters of
// "saved", the marks and time of IPUZ_SOLVE_FIELD.
TImportResult ReadIpuz(const std::string &bytes, const TImportOptions &options);

// The bytes of an ipuz file (version 2, a crossword) of the puzzle and its
// solve: the puzzle grid with the numbers, '#' for black squares, null for
// squares left out, given letters as values and a style for circles
// ("shapebg"), shading ("color") and bars ("barred"); the solution (left out
// when the puzzle has none); "saved" with the solver's letters; the clues as
// [number, text] pairs, or objects where a clue has an enumeration; title,
// author, copyright and notes. Texts are HTML: markup characters are escaped,
// bold and italic stretches tagged; the solve's marks and time as
// IPUZ_SOLVE_FIELD. Refused in one sentence: a square with more than one
// right answer. Losses name what the format has no place for: hints, styles
// beyond bold and italic.
TWrittenFile WriteIpuzFile(const TFullPuzzle &puzzle);

// The ipuz file `original` (the bytes of a file ReadIpuz reads as this
// puzzle) with the solve written into it: the values of its top-level
// "saved" and IPUZ_SOLVE_FIELD members replaced, or added after its last
// member, or (the field, once there is nothing to say) removed; every other
// byte stays, the members' order and spacing, unknown fields, a BOM and an
// "ipuz(...)" wrapper included. A square of "saved" that already reads as
// the solver's letter (or is black) keeps its value as it was. Refused in
// one sentence: a file that is no ipuz crossword the packer reads, a puzzle
// of another grid size, other black squares or other answers, and a solve
// that would not read back as the puzzle holds it.
TWrittenFile WriteSolveIntoIpuz(const std::string &original, const TFullPuzzle &puzzle);
