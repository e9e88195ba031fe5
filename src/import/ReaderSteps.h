// SPDX-License-Identifier: MIT
// What the readers of puzzle files (.puz, .ipuz, .jpz, .xd, Across Lite text
// and the text form) share: their options and result, and the steps that
// turn a grid of any shape into a full puzzle and the model of its record
// copy. Below the readers; it knows none of them.
//
// Every reader works on the bytes of a file, never on the file itself, and
// ends either in errors or in a full puzzle (TImportResult::Full) with the
// model of its record copy ready for BuildPuzzleRecord.
#pragma once

#include "PuzzleBuilder.h"
#include "SourceText.h"
#include "puzzle/FullPuzzle.h"

#include <optional>
#include <string>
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

// What every reader does last: chooses the language (unless the options name
// one, or `languageGiven` says the source did), builds the full puzzle with
// BuildFullPuzzle and replaces the model with that of its record copy.
void FinishImport(TImportResult &result, const TImportOptions &options, bool languageGiven = false);
// Puts a solver's entry that a file saved for (col, row) into the full
// puzzle (see SolverEntryText); a black or given square keeps what it has.
// False when the text cannot be an entry.
bool TakeSavedEntry(TFullPuzzle &full, int col, int row, const std::string &text);

// Only .puz files are scrambled: the readers of every other file format warn
// that a key given to them has no use.
void WarnKeyUnused(TImportResult &result, const TImportOptions &options);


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
