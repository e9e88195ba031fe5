// SPDX-License-Identifier: MIT
// The progress file: the solver's letters, one text line of N bytes per grid
// row, a blank for an empty cell, CR LF after every line.
#pragma once

#include "FullPuzzle.h"
#include "logic/PencilMarks.h"
#include "PuzzleRecord.h"

#include <string>

// Files larger than this are not progress files and are never read whole.
constexpr long long MAX_PROGRESS_FILE = 64 * 1024;

std::string EncodeProgress(const TPuzzleRecord &record);
// Lines end at CR, LF or CR LF; a NUL byte ends the text. Missing lines and
// characters leave empty cells; bytes are stored unchanged, a blank as 0.
void DecodeProgress(TPuzzleRecord &record, const std::string &text);

// A full puzzle's letters in the same lines, so that a reader of the lines
// alone finds them: for a grid of up to MAX_GRID a side, the square a record
// would hold it in (a rectangle padded with blanks); for a larger one, a line
// of Width bytes for each row. An entry the lines cannot hold (a rebus, a
// letter outside Windows-1252) shows its first letter, or a blank, there
// and is given whole after the lines, under "#RunKelvo entries", as
// "ROW COLUMN ENTRY" in UTF-8. A puzzle whose entries the lines hold writes
// exactly the bytes its record would.
// Pencilled letters, when there are any, follow under "#RunKelvo pencil" as
// "ROW COLUMN", one a line.
std::string EncodeProgress(const TFullPuzzle &puzzle, const TPencilMarks *pencil = nullptr);
void DecodeProgress(TFullPuzzle &puzzle, const std::string &text, TPencilMarks *pencil = nullptr);

struct TFileResult {
    bool Ok = true;
    std::string Message; // names the file and the reason when !Ok
    bool Found = false;  // a restore found a file (read or not)
};

// Reads the progress file into the record's EntryGrid. A missing file is not an
// error and changes nothing; neither does a file that cannot be read. The file
// may be a symbolic link to a regular file of the user's own; a link to
// anything else is not followed and counts as unreadable.
TFileResult RestoreProgress(TPuzzleRecord &record, const std::string &path);
TFileResult RestoreProgress(TFullPuzzle &puzzle, const std::string &path, TPencilMarks *pencil = nullptr);
// Writes the file atomically: a temporary file beside it (the path followed by
// SAVE_SUFFIX and six characters), synced, renamed over it, and the folder
// synced. A symbolic link that restore would follow is written through: the
// file it points to is replaced and the link stays.
TFileResult SaveProgress(const TPuzzleRecord &record, const std::string &path);
TFileResult SaveProgress(const TFullPuzzle &puzzle, const std::string &path,
                         const TPencilMarks *pencil = nullptr);
TFileResult SaveProgressText(const std::string &text, const std::string &path);

constexpr const char *SAVE_SUFFIX = ".save-";
