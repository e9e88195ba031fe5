// SPDX-License-Identifier: MIT
// ipuz files: a JSON object whose "kind" names a crossword
// ("http://ipuz.org/crossword#1"), with "dimensions", the "puzzle" grid (clue
// numbers, the block character for black squares, null for squares left out),
// the "solution" grid, the block character ("block", '#' when not given) and
// "clues" by direction: [number, text] pairs, {"number": .., "clue": ..}
// objects or bare texts. Texts may hold HTML markup.
#pragma once

#include "ReaderSteps.h"

#include <optional>
#include <string>
#include <vector>

// Reads the bytes of an ipuz file (a "ipuz(...)" wrapper is allowed) into a
// finished model. Clue numbers are checked against the player's numbering,
// and so are the numbers the puzzle grid shows.
TImportResult ReadIpuz(const std::string &bytes, const TImportOptions &options);


