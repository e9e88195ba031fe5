// SPDX-License-Identifier: MIT
// ipuz files: a JSON object whose "kind" names a crossword
// ("http://ipuz.org/crossword#1"), with "dimensions", the "puzzle" grid (clue
// numbers, the block character for black squares, null for squares left out),
// the "solution" grid, the block character ("block", '#' when not given) and
// "clues" by direction: [number, text] pairs, {"number": .., "clue": ..}
// objects or bare texts. Texts may hold HTML markup.
#pragma once

#include "ImportedPuzzle.h"

#include <optional>
#include <string>
#include <vector>

// Reads the bytes of an ipuz file (a "ipuz(...)" wrapper is allowed) into a
// finished model. Clue numbers are checked against the player's numbering,
// and so are the numbers the puzzle grid shows.
TImportResult ReadIpuz(const std::string &bytes, const TImportOptions &options);

// The plain text of an HTML fragment: tags dropped (a line break becomes a
// blank), character references decoded (&amp; &lt; &gt; &quot; &#39; &nbsp;,
// the Latin-1 names, &#NNN; and &#xHH;), runs of white space made one blank.
// A '<' or '&' that opens no tag or reference stays as it is.
std::string ReduceHtml(const std::string &html);

// The same text with its bold (<b>, <strong>) and italic (<i>, <em>)
// stretches: byte ranges of Text.
TStyledText ReduceStyledHtml(const std::string &html);

// The runs of a text whose every byte has its style (0 for plain).
std::vector<TTextRun> StyleRuns(const std::vector<uint8_t> &styles);

// The character an HTML character reference names (&eacute;: "eacute"),
// among the names ReduceHtml decodes.
std::optional<char32_t> HtmlNamedCharacter(const std::string &name);
