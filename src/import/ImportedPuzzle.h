// SPDX-License-Identifier: MIT
// Puzzles made by other programs (.puz and .ipuz files): how a source is
// recognised, what their readers share, and the steps that turn a grid of any
// shape into a full puzzle and the model of its record copy.
//
// Every reader here works on the bytes of a file, never on the file itself,
// and ends either in errors or in a full puzzle (TImportResult::Full) with
// the model of its record copy ready for BuildPuzzleRecord.
#pragma once

#include "PuzzleBuilder.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/FullPuzzleCodec.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TImportOptions {
    std::string Key;             // the four digits of a scrambled .puz; empty for none
    std::optional<int> Language; // overrides the language chosen from the letters
    // Kept for the packer's --shorten, which older scripts give: the record
    // copy is always shortened, the full puzzle never.
    bool Shorten = false;
};

// Imported sources have no lines: their errors and warnings carry Line 0 and
// name the square or the clue instead.
struct TImportResult {
    // Everything the source carries; filled by FinishImport.
    TFullPuzzle Full;
    // While reading, the source as read; once finished, the model of the
    // record copy of Full (see RecordModel), which always builds.
    TPuzzleModel Model;
    std::vector<TPuzzleError> Warnings;
    std::vector<TPuzzleError> Errors;
    bool Ok() const { return Errors.empty(); }
};

// The colour of a square that a source shades without naming a colour (an
// ipuz "highlight", '*' in the text form).
constexpr uint32_t GREY_SHADE = 0xC0C0C0;

enum class TSourceKind { Text, Puz, Ipuz, Program, Record, Jpz, Xd, AcrossLite, Unknown };

// How much of a file's start and of its end IsPuzzleProgram looks at.
constexpr size_t PROGRAM_HEAD_SIZE = 4;
constexpr size_t PROGRAM_TAIL_SIZE = RECORD_SIZE + FULL_TRAILER_SIZE;

// Whether a file is a puzzle program, known by its content: `head` holds its
// first bytes and `tail` its last ones (at least PROGRAM_HEAD_SIZE and
// PROGRAM_TAIL_SIZE of them, or the whole file), `size` is its size. A program
// is an ELF file, or a file of exactly a program's size whose record opens
// with a grid size (its high byte zero) and that is no ZIP archive, or a
// larger one whose tail carries a full puzzle's trailer before the record.
// No size alone makes a program: a text of a program's size is a text.
bool IsPuzzleProgram(std::string_view head, std::string_view tail, long long size);

// What a file holds, known by its content: a puzzle program (IsPuzzleProgram),
// a bare record (RECORD_SIZE bytes opening with a grid size of 1 to
// MAX_GRID), the .puz header magic anywhere in it, a ZIP archive (a zipped
// .jpz), a JSON object (an ipuz file), an Across Lite text ("<ACROSS PUZZLE>"
// on its first line), XML that names a crossword-compiler root or a
// rectangular-puzzle, or any XML named .jpz (a .jpz file); other XML is
// Unknown. Content that says nothing
// falls back on the extension (.puz, .ipuz, .jpz, .xd); then a clue line
// "A1. ..." or "D1. ..." makes an .xd file, and a line of the text form
// ("grid:", "across:", ...) the text form, whatever stray bytes (a NUL, say)
// other lines hold: their reader names the line. Anything else is Unknown.
TSourceKind DetectSourceKind(const std::string &bytes, const std::string &path);

// The one sentence for a file of no known kind: the formats the packer reads.
std::string UnknownFormatMessage();

// Reads a puzzle source of the kind DetectSourceKind gave; a program, a
// record or an unknown file gives one error.
TImportResult ReadPuzzleSource(TSourceKind kind, const std::string &bytes, const TImportOptions &options);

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

// What every reader does last: chooses the language (unless the options name
// one, or `languageGiven` says the source did), builds the full puzzle with
// BuildFullPuzzle and replaces the model with that of its record copy.
void FinishImport(TImportResult &result, const TImportOptions &options, bool languageGiven = false);
// Only .puz files are scrambled: the readers of every other file format warn
// that a key given to them has no use.
void WarnKeyUnused(TImportResult &result, const TImportOptions &options);

// The text with A to Z made a to z.
std::string LowerAscii(std::string text);
// A Qt string as UTF-8.
std::string Utf8(QStringView text);

// The language with the fewest extra letters that holds every answer of the
// model that is a single Windows-1252 letter some language types; the others
// are typed through the full puzzle's alphabet.
int ChooseModelLanguage(const TPuzzleModel &model);

// The language with the fewest extra letters that holds every letter (upper
// case Windows-1252 bytes); the lower code on a tie; nothing when none does.
std::optional<int> ChooseLanguage(const std::vector<uint8_t> &letters);

// Cuts clues longer than MAX_CLUE_LEN and an author longer than
// MAX_AUTHOR_LEN (in Windows-1252 bytes) at the last blank that leaves room
// for a closing '…', with a warning for each. Texts without a Windows-1252
// form are left for the builder to refuse.
void ShortenTexts(TPuzzleModel &model, std::vector<TPuzzleError> &warnings);

// One text cut to at most `capacity` Windows-1252 bytes, the last of them '…'.
std::string ShortenCp1252(const std::string &bytes, size_t capacity);

// "row 3, column 5"
std::string SquareName(int row, int col);

// The lines of a text file, without their line ends: UTF-8 as it is (a byte
// order mark skipped), any other bytes read as Windows-1252.
std::vector<std::string> SourceLines(const std::string &bytes);
// The lines of UTF-8 text, without their line ends ("\n" or "\r\n").
std::vector<std::string> SplitLines(const std::string &text);

// A clue text with its bold and italic stretches (byte ranges of Text).
struct TStyledText {
    std::string Text;
    std::vector<TTextRun> Styles;
};

// Brace markup: {/italic/} and {*bold*}, which may nest; a closing mark with
// nothing open is text. Without `xdMarks` (the text form), a '\\' before
// '{', '}' or '\\' makes that character text. With `xdMarks` (.xd files),
// {_underline_} and {-strike-} are read too and shown plain.
TStyledText ReadBraceMarkup(const std::string &text, bool xdMarks = false);
// The text with its stretches written in brace markup, every brace and
// backslash of the text escaped: ReadBraceMarkup reads it back into the same
// text and stretches.
std::string WriteBraceMarkup(const TStyledText &styled);

// A number a file shows in its grid.
struct TShownNumber {
    int Row = 0; // 1-based
    int Col = 0;
    int Number = 0;
};
// An error for each shown number that is not the player's number of its
// square: "row 1, column 4: the file numbers this square 2, but the player
// numbers it 3".
void CheckShownNumbers(const std::vector<TModelRow> &rows, const std::vector<TShownNumber> &shown,
                       std::vector<TPuzzleError> &errors);
