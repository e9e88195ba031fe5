// SPDX-License-Identifier: MIT
// The text form of a puzzle: what an author writes, and what --dump prints.
//
//   # comment            lines starting with '#' outside the grid
//   title: TEXT          optional
//   author: NAME         optional; "--" asks the player for no author line
//   copyright: TEXT      optional
//   notes: TEXT          optional; each following line that starts with '|'
//   | more notes         adds a line (one blank after the '|' is dropped)
//   language: N          optional, 0 to 8; by default the language with the
//                        fewest extra letters that holds the answers
//   solution: none       optional: the grid only shapes the puzzle, its
//                        letters are no answers
//   grid:                then rows of cells, '#' for a black cell, "[BAT]"
//   CAT#                 for a square whose answer has several characters,
//   [O|A]..              "[O|A]" for a square with more than one right
//                        answer (the first shown when it is revealed; "||"
//                        is a '|' of an answer); the rows end at a blank line
//                        or the next key line, and hold no comments ('#' is a
//                        cell there)
//   circles:             optional, after the grid: a map of the same shape,
//   O...                 'O' for a circled square, '.' (or '#') for others
//   shading:             optional, after the grid: '*' for a grey square,
//   .[FFCC00]..          "[RRGGBB]" for a colour, '.' (or '#') for none
//   bars:                optional, after the grid: '|' for a bar on a
//   .|._                 square's right, '_' below it, "[TLBR]" for any of
//                        its edges (top, left, bottom, right), '.' none
//   voids:               optional, after the grid: 'V' for a square left
//   V...                 out of the puzzle ('#' in the grid), '.' others
//   given:               optional, after the grid: 'G' for a letter the
//   .G..                 puzzle gives, '.' (or '#') for others
//   across:              one "NUMBER TEXT" line per word, in reading order;
//   1 Feline {3}         the text may mark {*bold*}, {/italic/},
//   hint: Purrs          {_underline_}, {-strike-}, {~subscript~},
//   down:                {^superscript^} and {%small caps%} ('\' before '{',
//   1 ...                '}' or '\' makes it text), and end with the
//                        enumeration in braces: "{4,3}" ("{}" for none);
//                        a "hint:" line after a clue gives its hint
#pragma once

#include "ReaderSteps.h"
#include "PuzzleBuilder.h"

#include <string>
#include <vector>

// Reads UTF-8 text (an optional byte order mark is skipped) into `model`.
// Returns the errors of the text's own syntax; the puzzle itself is checked
// by BuildPuzzleRecord.
std::vector<TPuzzleError> ParseTextPuzzle(const std::string &text, TPuzzleModel &model);

// Parses the text and makes its full puzzle and record copy, as the readers
// of .puz and ipuz files do; the options' language overrides the text's.
TImportResult ReadTextPuzzle(const std::string &text, const TImportOptions &options);
// Whether `key` (before the colon of a line) is one of the text form's keys.
bool IsTextPuzzleKey(const std::string &key);

// The text form of a full puzzle; it reads back (ReadTextPuzzle) into the
// same full puzzle, entries aside.
std::string DumpFullPuzzle(const TFullPuzzle &puzzle);

// Reads and parses the file, then builds its record. A file that cannot be
// read gives one error without a line.
TBuildResult PackTextFile(const std::string &path);

// Puzzle files (texts, .puz, ipuz) longer than this are refused unread.
constexpr long long MAX_TEXT_FILE = 1024 * 1024;

// Reads a whole puzzle file of at most MAX_TEXT_FILE bytes into `bytes`.
// Empty on success; otherwise what went wrong, without the file name. Only a
// regular file is read; anything else is refused unread.
std::string ReadPuzzleFile(const std::string &path, std::string &bytes);

// Reads an open stream (standard input) to its end, as ReadPuzzleFile reads a
// file: at most MAX_TEXT_FILE bytes. The descriptor stays open.
std::string ReadPuzzleStream(int fd, std::string &bytes);

// The text form of a record, in UTF-8. A record written by the packer gives
// text that packs back to the very same bytes.
std::string DumpTextPuzzle(const TPuzzleRecord &record);

// Empty when DumpTextPuzzle(record) packs back to `record`; otherwise why not,
// naming the first field that differs.
std::string CheckDumpRoundTrip(const TPuzzleRecord &record);

// The field of the record that holds byte `offset`, e.g. "ClueRef of cell (3, 2)".
std::string DescribeRecordOffset(size_t offset);
