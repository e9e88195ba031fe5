// SPDX-License-Identifier: MIT
// The progress file: the solver's letters, one text line of N bytes per grid
// row, a blank for an empty cell, CR LF after every line.
#pragma once

#include "PuzzleRecord.h"

#include <string>

// Files larger than this are not progress files and are never read whole.
constexpr long long MAX_PROGRESS_FILE = 64 * 1024;

std::string EncodeProgress(const TPuzzleRecord &record);
// Lines end at CR, LF or CR LF; a NUL byte ends the text. Missing lines and
// characters leave empty cells; bytes are stored unchanged, a blank as 0.
void DecodeProgress(TPuzzleRecord &record, const std::string &text);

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
// Writes the file atomically: a temporary file beside it (the path followed by
// SAVE_SUFFIX and six characters), synced, renamed over it, and the folder
// synced. A symbolic link that restore would follow is written through: the
// file it points to is replaced and the link stays.
TFileResult SaveProgress(const TPuzzleRecord &record, const std::string &path);
TFileResult SaveProgressText(const std::string &text, const std::string &path);

constexpr const char *SAVE_SUFFIX = ".save-";
