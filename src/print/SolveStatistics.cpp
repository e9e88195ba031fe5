// SPDX-License-Identifier: MIT
#include "SolveStatistics.h"

#include "logic/SolveTimer.h"

#include <algorithm>
#include <map>

namespace {
// A whole number of digits only, within limit; false otherwise.
bool ParseCount(const std::string &text, int64_t limit, int64_t &value)
{
    // The checks come before std::stoll because it throws on an empty text and on a number too
    // large for its type, and would take a sign or leading spaces. Twelve digits fit in int64_t
    // with room to spare. Leading zeros pass, so "015" reads as 15. `value` is written even when
    // it is then found over the limit.
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return false;
    value = std::stoll(text);
    return value <= limit;
}

// One solve's line; an empty text when it is one, or what is wrong with it.
std::string ParseSolveLine(const std::string &line, TSolveEntry &entry)
{
    // Split at raw tabs first and unescape afterwards: a tab inside a title is written as a
    // backslash and t, so it cannot add a field here. An empty line still gives one field, and so
    // is reported as damaged.
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos)
            break;
        from = tab + 1;
    }
    if (fields.size() != 6)
        return "it has " + std::to_string(fields.size()) + " fields, not 6";
    std::string size;
    if (!UnescapeSolveField(fields[0], entry.Finished) || !UnescapeSolveField(fields[1], entry.Title)
        || !UnescapeSolveField(fields[2], entry.Author) || !UnescapeSolveField(fields[3], size))
        return "a field has a backslash that escapes nothing";
    // Only the first x splits the size. "15x21" gives 15 columns and 21 rows, while "15x21x3"
    // fails because "21x3" is not all digits.
    const size_t x = size.find('x');
    int64_t width = 0, height = 0, seconds = 0;
    if (x == std::string::npos || !ParseCount(size.substr(0, x), 0xFFFF, width)
        || !ParseCount(size.substr(x + 1), 0xFFFF, height) || width < 1 || height < 1)
        return "its size \"" + size + "\" is not columns x rows";
    if (!ParseCount(fields[4], MAX_TIMER_SECONDS, seconds))
        return "its time \"" + fields[4] + "\" is not a number of seconds";
    if (!ParseHelpText(fields[5], entry.Help))
        return "its help \"" + fields[5] + "\" is not none or check, reveal, autocheck and solution";
    if (entry.Finished.empty())
        return "it has no date";
    // Both numbers are at most 0xFFFF by now, so the casts to int lose nothing. After an earlier
    // return the entry may be partly filled and must not be used.
    entry.Width = int(width);
    entry.Height = int(height);
    entry.Seconds = seconds;
    return {};
}

// Takes its own copy, so sorting leaves the caller's order alone. 30, 41, 50 give 41; 30, 41, 50,
// 61 give (41 + 50) / 2 = 45.
int64_t Median(std::vector<int64_t> times)
{
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}
} // namespace

bool UnescapeSolveField(const std::string &field, std::string &text)
{
    text.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        // A backslash at the end of the field yields the null character here, which the next test
        // rejects like an unknown escape. On failure `text` holds what was decoded so far.
        const char next = ++i < field.size() ? field[i] : '\0';
        if (next != '\\' && next != 't' && next != 'n' && next != 'r')
            return false;
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
    }
    return true;
}

TSolveRecordRead ParseSolveRecord(const std::string &text)
{
    TSolveRecordRead read;
    if (text.empty())
        return read;
    // Requiring the final newline catches a last line that was only partly written, and it
    // guarantees that each find() in the loop below succeeds.
    if (text.back() != '\n') {
        read.Error = "its last line is cut short";
        return read;
    }
    size_t from = 0;
    int number = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        ++number;
        if (number == 1) {
            if (line != SOLVE_RECORD_HEADER) {
                read.Error = "its first line is not the header \"finished, title, author, size, seconds, help\"";
                return read;
            }
            continue;
        }
        TSolveEntry entry;
        const std::string wrong = ParseSolveLine(line, entry);
        if (!wrong.empty()) {
            // Solves read before the damaged line are dropped as well, so a caller never sums up
            // part of a record.
            read.Entries.clear();
            read.Error = "line " + std::to_string(number) + " is damaged: " + wrong;
            return read;
        }
        read.Entries.push_back(entry);
    }
    return read;
}

TSolveRecordRead ReadSolveRecord(const std::string &path)
{
    std::string text;
    std::string error;
    if (!ReadSolveRecordText(path, text, error)) {
        TSolveRecordRead read;
        read.Error = "it cannot be read (" + error + ")";
        return read;
    }
    return ParseSolveRecord(text);
}

std::vector<TSolveSummary> SummarizeSolves(const std::vector<TSolveEntry> &entries)
{
    // By area, then columns: 5x5 before 15x15 before 21x21.
    std::map<std::pair<int64_t, int>, std::pair<TSolveSummary, std::vector<int64_t>>> sizes;
    std::pair<TSolveSummary, std::vector<int64_t>> all;
    for (const TSolveEntry &entry : entries) {
        // The area is multiplied as int64_t because 65535 x 65535 does not fit in a 32-bit int.
        // Width breaks ties: 5x9 and 9x5 both have area 45, and the 5 column grid sorts first.
        // Equal area and width imply equal height, so a group never mixes sizes.
        auto &size = sizes[{int64_t(entry.Width) * entry.Height, entry.Width}];
        size.first.Width = entry.Width;
        size.first.Height = entry.Height;
        // Each solve counts in the overall row and in its size's row, but its time is kept only
        // when no help was used.
        for (auto *row : {&all, &size}) {
            ++row->first.Solved;
            if (entry.Help == 0) {
                ++row->first.Clean;
                row->second.push_back(entry.Seconds);
            }
        }
    }
    std::vector<TSolveSummary> rows;
    auto finish = [&rows](std::pair<TSolveSummary, std::vector<int64_t>> &row) {
        // min_element on an empty list would give an end iterator that must not be dereferenced,
        // so BestSeconds keeps its -1. Median makes the same check itself.
        if (!row.second.empty())
            row.first.BestSeconds = *std::min_element(row.second.begin(), row.second.end());
        row.first.MedianSeconds = Median(row.second);
        rows.push_back(row.first);
    };
    // The overall row goes first, even without a single solve: it then has zero counts and -1 for
    // both times. Its Width stays 0, which is how the caller tells it from a grid size.
    finish(all);
    for (auto &size : sizes)
        finish(size.second);
    return rows;
}
