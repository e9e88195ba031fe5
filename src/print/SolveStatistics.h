// SPDX-License-Identifier: MIT
// Reading the record of solves (logic/SolveRecord.h) and summing it up, for
// View > Statistics in the module loaded on demand. Free of any toolkit.
#pragma once

#include "logic/SolveRecord.h"

#include <cstdint>
#include <string>
#include <vector>

struct TSolveRecordRead {
    std::vector<TSolveEntry> Entries; // oldest first, as written
    // Why the record cannot be used, naming the line: empty when it can
    // (a missing record is an empty one).
    std::string Error;
};

// The record's text read back. Any line that is not a solve as
// FormatSolveLine writes it (or a header other than SOLVE_RECORD_HEADER)
// makes the whole record damaged: no entries and Error set.
TSolveRecordRead ParseSolveRecord(const std::string &text);
// The record at `path`; a file that cannot be read is damaged too.
TSolveRecordRead ReadSolveRecord(const std::string &path);
// The field as it was before EscapeSolveField; false for a lone backslash or
// an unknown escape.
bool UnescapeSolveField(const std::string &field, std::string &text);

// One row of the summary: every solve, or those of one grid size.
struct TSolveSummary {
    int Width = 0; // 0 for every size
    int Height = 0;
    int Solved = 0;
    int Clean = 0;
    // Of the clean solves only, as a solve with a reveal says little of the
    // solver's pace; -1 when there is none.
    int64_t BestSeconds = -1;
    int64_t MedianSeconds = -1;
};
// The median of an even count is the mean of the middle two, rounded down.
// First the row of every solve, then one for each size, smallest grid first.
std::vector<TSolveSummary> SummarizeSolves(const std::vector<TSolveEntry> &entries);
