// SPDX-License-Identifier: MIT
// The record of solves: one line for each puzzle finished in the desktop
// application, kept in RunKelvo's state folder beside the puzzles' own
// folders as solves.tsv. It is tab-separated UTF-8 text: a header line that
// names the fields, then one line a solve, oldest first.
//
//   finished<TAB>title<TAB>author<TAB>size<TAB>seconds<TAB>help
//   2025-03-01T14:03:22+01:00<TAB>Mini<TAB>A. Setter<TAB>5x5<TAB>83<TAB>none
//
// finished is the local date and time with its offset from UTC (ISO 8601);
// size is columns x rows; seconds the solving time; help is "none" for a
// clean solve, or what was used, comma-separated, from check, reveal,
// autocheck and solution. A backslash, tab, line feed or carriage return in
// a field is written \\, \t, \n or \r.
#pragma once

#include "puzzle/ProgressFile.h"

#include <cstdint>
#include <ctime>
#include <string>

// What the solver used during a solve, as bits.
enum : unsigned { HELP_CHECK = 1, HELP_REVEAL = 2, HELP_AUTOCHECK = 4, HELP_SOLUTION = 8 };

constexpr const char *SOLVE_RECORD_NAME = "solves.tsv";
constexpr const char *SOLVE_RECORD_HEADER = "finished\ttitle\tauthor\tsize\tseconds\thelp";

struct TSolveEntry {
    std::string Finished;
    std::string Title;
    std::string Author;
    int Width = 0;
    int Height = 0;
    int64_t Seconds = 0;
    unsigned Help = 0;
};

// The field with its backslashes, tabs and line breaks escaped.
std::string EscapeSolveField(const std::string &text);
// "none", or the names of the bits set in order: "check,reveal".
std::string HelpText(unsigned help);
// The bits named by a HelpText; false for any other text.
bool ParseHelpText(const std::string &text, unsigned &help);
// The entry's line, without its line ending.
std::string FormatSolveLine(const TSolveEntry &entry);
// `when` as local time: "2025-03-01T14:03:22+01:00".
std::string SolveTimeStamp(std::time_t when);

// What was used so far in a solve that goes on, kept beside its progress
// file (TITLE.ANTXS.help) as "#RunKelvo help check,reveal" and a line feed.
std::string FormatHelpLine(unsigned help);
// 0 for any other text; a line ending is allowed.
unsigned ParseHelpLine(const std::string &line);

// Reads the whole record at `path`: true with `text` empty when there is
// none; false with `error` (why) when it exists but cannot be read whole.
bool ReadSolveRecordText(const std::string &path, std::string &text, std::string &error);

// Adds `line` to the record at `path`, under a lock beside it (path.lock)
// that other RunKelvo windows wait for: a missing record is started with the
// header; an existing one keeps every byte it holds, the line after them.
// The whole is written atomically, as the progress files are. A record that
// exists but cannot be read whole is never replaced: nothing is written, and
// the result says why.
TFileResult AppendSolveLine(const std::string &path, const std::string &line);
