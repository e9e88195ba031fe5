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

// Reads the bytes of an ipuz file (a "ipuz(...)" wrapper is allowed) into a
// finished model. Clue numbers are checked against the player's numbering,
// and so are the numbers the puzzle grid shows.
TImportResult ReadIpuz(const std::string &bytes, const TImportOptions &options);

// The bytes of an ipuz file (version 2, a crossword) of the puzzle and its
// solve: the puzzle grid with the numbers, '#' for black squares, null for
// squares left out, given letters as values and a style for circles
// ("shapebg"), shading ("color") and bars ("barred"); the solution (left out
// when the puzzle has none); "saved" with the solver's letters; the clues as
// [number, text] pairs, or objects where a clue has an enumeration; title,
// author, copyright and notes. Texts are HTML: markup characters are escaped,
// bold and italic stretches tagged. Refused in one sentence: a square with
// more than one right answer. Losses name what the format has no place for:
// the solve's marks and time, hints, styles beyond bold and italic.
TWrittenFile WriteIpuzFile(const TFullPuzzle &puzzle);
