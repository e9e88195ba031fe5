// SPDX-License-Identifier: MIT
// What the writers of crossword files (.puz, .ipuz, .jpz) share: their
// result, and the clues of a full puzzle laid out word by word. Below the
// writers; it knows none of them.
//
// Every writer has the readers' shape turned around: a full puzzle and its
// solve (TFullPuzzle::Entries and Solve) in, the bytes of a file or one
// sentence saying what the format cannot hold out. A writer refuses before
// it lays out anything, so a refusal never leaves part of a file behind.
#pragma once

#include "PuzzleBuilder.h"
#include "ReaderSteps.h"
#include "puzzle/FullPuzzle.h"

#include <string>
#include <vector>

struct TWrittenFile {
    std::string Bytes;
    // One sentence when the format cannot hold the puzzle (Bytes is empty then).
    std::string Error;
    // What the file leaves out that the puzzle has, one phrase each ("the
    // shading of 3 squares"), for the caller to warn about.
    std::vector<std::string> Losses;
    bool Ok() const { return Error.empty(); }
};

// A numbered square of the puzzle with the clues of the words that start
// there (nullptr for a word the puzzle gives no clue).
struct TClueSquare {
    TNumberedSquare Square;
    const TFullClue *Across = nullptr;
    const TFullClue *Down = nullptr;
};
// Every numbered square in reading order, with its clues.
std::vector<TClueSquare> CluesBySquare(const TFullPuzzle &puzzle);

// The first square (reading order) that `has` holds for, as "row 3, column
// 5"; empty when none.
template <typename Has> std::string FirstSquareWhere(const TFullPuzzle &puzzle, Has has)
{
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col)
            if (has(puzzle.Cells[puzzle.Index(col, row)], col, row))
                return SquareName(row, col);
    return std::string();
}

// The mark a solve gives a square (SOLVE_PENCILLED | ...); 0 when it has none.
uint8_t SolveMark(const TFullPuzzle &puzzle, int col, int row);
// How many squares `has` holds for.
template <typename Has> int CountSquares(const TFullPuzzle &puzzle, Has has)
{
    int count = 0;
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col)
            count += has(puzzle.Cells[puzzle.Index(col, row)], col, row) ? 1 : 0;
    return count;
}
// "1 square", "3 squares".
std::string Squares(int count);

// The text with the five characters XML and HTML treat specially written as
// references, so that a reader that decodes markup gives the text back.
std::string EscapeMarkup(const std::string &text);
// A clue text with its bold and italic stretches as <b> and <i> tags, the
// rest escaped; the reduced HTML of the readers gives the text and those
// stretches back.
std::string StyledMarkup(const TFullClue &clue);

// The losses of a file's solve: the marks of white squares other than
// `keptMarks` (SOLVE_PENCILLED | ...), and the time unless `keepsTime`.
void NoteSolveLosses(const TFullPuzzle &puzzle, TWrittenFile &result, uint8_t keptMarks, bool keepsTime);
// The losses of an ipuz or .jpz file: the solve's (NoteSolveLosses), the
// hints, and clue styles beyond bold and italic.
void NoteMarkupFileLosses(const TFullPuzzle &puzzle, TWrittenFile &result, uint8_t keptMarks, bool keepsTime);

// Why a file that was read as `file` cannot take the solve of `puzzle`: one
// sentence naming another grid size, a square black in one and not the
// other, or a square with another answer; empty when they are the same
// puzzle.
std::string OtherPuzzleError(const TFullPuzzle &file, const TFullPuzzle &puzzle);
// The same for a file as its reader gave it (`read`, a file of `kind`, "a
// .puz file"), which may also be one that cannot be read.
std::string OtherPuzzleError(const TImportResult &read, const TFullPuzzle &puzzle, const std::string &kind);

// The marks of the puzzle's white squares as a reader gives them back: empty
// when no square has one.
std::vector<uint8_t> WhiteSquareMarks(const TFullPuzzle &puzzle, uint8_t kept);
// The first white square (reading order) whose letter `back` (a file read
// again after the solve was written into it) does not give as `puzzle` has
// it, as "row 3, column 5"; empty when all agree.
std::string FirstEntryNotKept(const TFullPuzzle &back, const TFullPuzzle &puzzle);
// Why a file the solve was written into does not read back (`back`, as its
// reader gives it) with the letters `puzzle` holds, in one sentence; empty
// when it does.
std::string LettersReadBackError(const TImportResult &back, const TFullPuzzle &puzzle);

// A change to a file's bytes: `Length` bytes at `At` become `Text`.
struct TByteEdit {
    size_t At = 0;
    size_t Length = 0;
    std::string Text;
};
// `original` with the edits made (in any order) into `out`; false when two
// of them overlap.
bool ApplyByteEdits(const std::string &original, std::vector<TByteEdit> edits, std::string &out);
