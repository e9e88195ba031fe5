// SPDX-License-Identifier: MIT
// Crossword files that carry more than a puzzle record holds, written by the
// tests' .puz writer (PuzWriter) and as ipuz text, for every test that needs
// them. The build writes them into
//
//     ${CMAKE_BINARY_DIR}/test-fixtures/full/
//
// (the target full_fixtures; a test target that reads them adds
// `add_dependencies(TARGET full_fixtures)` and passes that folder in a
// compile definition). FullFixtureFiles() gives the same bytes in process.
//
// Rows and columns are 1-based; grids are given as rows from the top.
#pragma once

#include <string>
#include <utility>
#include <vector>

// rebus.puz: a 5 x 5 grid of letters, all white; the square at REBUS_ROW,
// REBUS_COL holds the rebus REBUS_ANSWER (GRBS and RTBL; its solution byte
// is the first letter).
constexpr int REBUS_ROW = 2;
constexpr int REBUS_COL = 3;
extern const char *const REBUS_ANSWER; // "BAT"

// circles.puz: the same 5 x 5 letters with GEXT circles (0x80) on the squares
// of CIRCLED_SQUARES, {row, column}.
extern const std::vector<std::pair<int, int>> CIRCLED_SQUARES; // (1,1) (3,3) (5,5)

// notes.puz: the 5 x 5 letters with NOTES_TEXT, NOTES_TITLE and
// NOTES_COPYRIGHT (version 1.3, so written in Windows-1252; these are their
// UTF-8 forms), and the circles of CIRCLED_SQUARES.
extern const char *const NOTES_TEXT;
extern const char *const NOTES_TITLE;
extern const char *const NOTES_COPYRIGHT;

// longclue.puz: the 5 x 5 letters whose 1 across clue is LONG_CLUE, 269 bytes.
extern const char *const LONG_CLUE;

// wide.puz: WIDE_WIDTH (31) columns and WIDE_HEIGHT (17) rows, all white; the
// letter at (row, column) is 'A' + ((row - 1) * 31 + column - 1) % 26.
constexpr int WIDE_WIDTH = 31;
constexpr int WIDE_HEIGHT = 17;

// utf8.puz: version 2.0; the 5 x 5 letters, the title UTF8_TITLE, 1 across
// UTF8_CLUE_EMOJI, 1 down UTF8_CLUE_GREEK, and the square at UTF8_ROW,
// UTF8_COL a one-character rebus of UTF8_ANSWER (Greek capital omega,
// outside Windows-1252).
extern const char *const UTF8_TITLE;
extern const char *const UTF8_CLUE_EMOJI;
extern const char *const UTF8_CLUE_GREEK;
constexpr int UTF8_ROW = 1;
constexpr int UTF8_COL = 1;
extern const char *const UTF8_ANSWER; // "Ω"

// nosolution.puz: the 5 x 5 shape with X in every square and scrambled
// state 2: a file without a solution.

// scrambled.puz: SCRAMBLED_GRID (5 x 5, no J, Q, X or Z) scrambled with
// SCRAMBLED_KEY.
extern const std::vector<std::string> SCRAMBLED_GRID;
extern const char *const SCRAMBLED_KEY; // "2468"

// big_scrambled.puz: 31 x 31, all white, the letter at (row, column)
// BigScrambledLetter(row, col), scrambled with BIG_SCRAMBLED_KEY.
char BigScrambledLetter(int row, int col);
extern const char *const BIG_SCRAMBLED_KEY; // "7391"

// full.ipuz: FULL_IPUZ_GRID (7 wide, 5 high, '#' black, '?' the rebus
// square); the square at FULL_IPUZ_REBUS_ROW, FULL_IPUZ_REBUS_COL holds
// REBUS_ANSWER; circles on FULL_IPUZ_CIRCLES; a highlight (grey) at
// FULL_IPUZ_GREY and the colour FULL_IPUZ_COLOUR at FULL_IPUZ_COLOURED;
// notes FULL_IPUZ_NOTES; title "Full ipuz", copyright "Public domain",
// author "RunKelvo tests".
extern const std::vector<std::string> FULL_IPUZ_GRID;
constexpr int FULL_IPUZ_REBUS_ROW = 3;
constexpr int FULL_IPUZ_REBUS_COL = 4;
extern const std::vector<std::pair<int, int>> FULL_IPUZ_CIRCLES; // (1,1) (2,7)
extern const std::pair<int, int> FULL_IPUZ_GREY;                 // (4,2)
extern const std::pair<int, int> FULL_IPUZ_COLOURED;             // (5,6)
constexpr unsigned FULL_IPUZ_COLOUR = 0xFFCC00;
extern const char *const FULL_IPUZ_NOTES;

// The 5 x 5 letters of the small fixtures.
extern const std::vector<std::string> SMALL_GRID;

// Every fixture: file name and bytes.
std::vector<std::pair<std::string, std::string>> FullFixtureFiles();
