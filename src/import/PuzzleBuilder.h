// SPDX-License-Identifier: MIT
// The neutral description of a puzzle that every source format is read into,
// and its conversion, with all checks, into the player's record.
#pragma once

#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"

#include <optional>
#include <string>
#include <vector>

// Line numbers name where a source held an item, so that a message can point
// at it; 0 means the source has no line for it. Text is UTF-8 throughout; the
// conversion to the record's single-byte text happens in the builder.
struct TModelCell {
    bool Black = false;
    // The answer of a white cell: one character, or several for a rebus
    // square; upper-cased by the builders. Empty when the source has no solution.
    std::string Letter;
    bool Circled = false;
    uint32_t Shade = NO_SHADE; // 0xRRGGBB
    // No square at all; Black is true too.
    bool Void = false;
    // The letter is given: shown from the start and never changed. A given
    // square keeps its letter even when the source has no solution.
    bool Given = false;
    uint8_t Bars = 0; // BAR_TOP | BAR_LEFT | BAR_BOTTOM | BAR_RIGHT
    // Further right answers of the square, as the source gives them (see
    // TFullCell::OtherAnswers).
    std::vector<std::string> OtherLetters{};
};

struct TModelRow {
    std::vector<TModelCell> Cells;
    int Line = 0;
};

struct TModelClue {
    // The number the player shows for the word. 0 when the source does not
    // number its clues: the clue then goes to the next word in order.
    int Number = 0;
    std::string Text; // blanks at either end are dropped
    int Line = 0;
    // Styled stretches of Text (byte offsets before the blanks are dropped),
    // and the enumeration without brackets.
    std::vector<TTextRun> Styles;
    std::string Enumeration;
    std::string Hint{}; // plain UTF-8; empty for none
};

struct TPuzzleModel {
    std::vector<TModelRow> Rows; // top row first, cells from the left
    int GridLine = 0;
    // One clue per word, in reading order of the words' start cells.
    std::vector<TModelClue> Across;
    int AcrossLine = 0; // where the source's across list begins
    std::vector<TModelClue> Down;
    int DownLine = 0;
    std::string Author; // empty for none; "--" is kept as written
    int AuthorLine = 0;
    int Language = 0;
    int LanguageLine = 0;
    int LastLine = 0; // where a message about something missing points
    // What only the full puzzle keeps.
    std::string Title;
    std::string Copyright;
    std::string Notes; // lines separated by '\n'
    bool HasSolution = true;
};

struct TPuzzleError {
    int Line = 0;
    std::string Message; // one line without control characters (see EscapeControls)
};

// "FILE:LINE: message", or "FILE: message" for an error without a line; a
// control character in either part is escaped, so it is always one line.
std::string FormatPuzzleError(const std::string &file, const TPuzzleError &error);

struct TBuildResult {
    TPuzzleRecord Record{}; // all zero unless Errors is empty
    std::vector<TPuzzleError> Errors; // in order of their lines
    bool Ok() const { return Errors.empty(); }
};

// Checks the model against everything the player relies on (grid shape and
// size, letters typeable in the puzzle's language, clue numbers, text
// lengths, Windows-1252 text, word count) and fills a record whose every
// unused byte is zero.
TBuildResult BuildPuzzleRecord(const TPuzzleModel &model);

// A clue as a record shows it: its enumeration in brackets after the text,
// unless the text already ends with it.
std::string ClueWithEnumeration(const std::string &text, const std::string &enumeration);

struct TFullBuildResult {
    TFullPuzzle Full; // empty unless Errors is empty
    std::vector<TPuzzleError> Errors; // in order of their lines
    bool Ok() const { return Errors.empty(); }
};

// Checks the model against what the full puzzle needs (a rectangular grid of
// 1 to MAX_FULL_GRID a side, an answer of visible characters in every white
// square unless the model has no solution, one clue for each word, UTF-8
// texts without control characters, a language of 0 to 8) and makes the full
// puzzle: answers upper-cased, texts trimmed, the alphabet collected. With
// `checkLanguage`, an answer that is a single Windows-1252 letter that some
// language types must also be a letter of the model's language, as it must
// for the record.
// A solver's entry as a file saves it, as the player keeps it: upper case
// where Windows-1252 has one; nothing for text that cannot be typed into a
// square (empty, not UTF-8, blanks or control characters).
std::optional<std::string> SolverEntryText(const std::string &utf8);

TFullBuildResult BuildFullPuzzle(const TPuzzleModel &model, bool checkLanguage);

// The numbered squares of a grid in reading order, numbered as the player
// numbers them (logic/Numbering.h): words end at black and void squares, at
// bars and at the grid's edge. Rows shorter than the longest are padded with
// black squares.
struct TNumberedSquare {
    int Row = 0; // 1-based
    int Col = 0;
    int Number = 0;
    bool Across = false;
    bool Down = false;
};
std::vector<TNumberedSquare> NumberSquares(const std::vector<TModelRow> &rows);
std::vector<TNumberedSquare> NumberSquares(const TFullPuzzle &shape);
// The shape of the rows as a full puzzle: black, void and barred squares only.
TFullPuzzle ShapeOf(const std::vector<TModelRow> &rows);
