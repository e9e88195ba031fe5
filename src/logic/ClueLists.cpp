// SPDX-License-Identifier: MIT
#include "ClueLists.h"

#include "Numbering.h"

// Builds the numbered clue lists and converts between the ways of naming a word: its start cell,
// its count within one direction, and its order number over both directions. The lists, WordStart
// and the order functions walk the grid row by row from the top left and ask IsAcrossStart and
// IsDownStart, so their results agree only while they share that order. At a cell that starts two
// words, across comes first; the two share a clue number but take separate order numbers.
std::string FormatClueNumber(int n)
{
    if (n >= 1 && n <= 9)
        return "  " + std::to_string(n);
    if (n >= 10 && n <= 99)
        return " " + std::to_string(n);
    return std::to_string(n);
}

TClueEntries BuildClueEntries(const TPuzzleRecord &record)
{
    TClueEntries entries;
    int n = 0;
    for (int row = 1; row <= record.GridSize; ++row) {
        for (int col = 1; col <= record.GridSize; ++col) {
            const bool across = IsAcrossStart(record, col, row);
            if (across) {
                ++n;
                entries.Across.push_back(FormatClueNumber(n) + " "
                                         + record.ClueText(record.Ref(col, row).Across));
            }
            if (IsDownStart(record, col, row)) {
                // A cell that starts both words was counted for across already, so its down word
                // gets the same number.
                if (!across)
                    ++n;
                entries.Down.push_back(FormatClueNumber(n) + " "
                                       + record.ClueText(record.Ref(col, row).Down));
            }
        }
    }
    return entries;
}

TClueEntries BuildClueEntries(const TFullPuzzle &puzzle)
{
    TClueEntries entries;
    int n = 0;
    auto textOf = [](const std::vector<TFullClue> &clues, size_t i) {
        return i < clues.size() ? ClueShown(clues[i]) : std::string();
    };
    for (int row = 1; row <= puzzle.Height; ++row) {
        for (int col = 1; col <= puzzle.Width; ++col) {
            const bool across = IsAcrossStart(puzzle, col, row);
            const bool down = IsDownStart(puzzle, col, row);
            if (across || down)
                ++n;
            // The list's size before the push is the index of the next clue: with two across
            // entries made, the third word takes the clue at index 2.
            if (across)
                entries.Across.push_back(FormatClueNumber(n) + " " + textOf(puzzle.Across, entries.Across.size()));
            if (down)
                entries.Down.push_back(FormatClueNumber(n) + " " + textOf(puzzle.Down, entries.Down.size()));
        }
    }
    return entries;
}

std::string ClueShown(const TFullClue &clue)
{
    const std::string &text = clue.Text;
    const std::string &shape = clue.Enumeration;
    if (shape.empty())
        return text;
    // Back from the closing bracket, matching the enumeration's characters.
    size_t i = text.find_last_not_of(' ');
    if (i != std::string::npos && text[i] == ')') {
        // With the text "Big cat (3, 3)" and the shape "3,3", i starts on the closing bracket and
        // j past the last 3. The characters before them match back to the opening bracket, the
        // blank skipped, and the text is returned as it is.
        size_t j = shape.size();
        for (;;) {
            while (i > 0 && text[i - 1] == ' ')
                --i;
            while (j > 0 && shape[j - 1] == ' ')
                --j;
            if (i == 0 || j == 0 || text[i - 1] != shape[j - 1])
                break;
            --i;
            --j;
        }
        // The opening bracket must follow at once, so a text ending in "(13,3)" does not pass for
        // the shape "3,3".
        if (j == 0 && i > 0 && text[i - 1] == '(')
            return text;
    }
    return text + (text.empty() ? "(" : " (") + shape + ")";
}

TCell WordStart(const TFullPuzzle &puzzle, bool across, int t)
{
    int seen = 0;
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col)
            if ((across ? IsAcrossStart(puzzle, col, row) : IsDownStart(puzzle, col, row)) && ++seen == t)
                return {col, row};
    return {};
}

int WordOrderOfAcross(const TPuzzleRecord &record, int t)
{
    int p = 0;
    int c = 0;
    for (int row = 1; row <= record.GridSize; ++row) {
        for (int col = 1; col <= record.GridSize; ++col) {
            if (IsAcrossStart(record, col, row)) {
                ++p;
                ++c;
            }
            // Tested before the down word is counted: when the first cell starts both words, t = 1
            // gives 1 here and 2 in WordOrderOfDown.
            if (c == t)
                return p;
            if (IsDownStart(record, col, row))
                ++p;
        }
    }
    return p;
}

int WordOrderOfDown(const TPuzzleRecord &record, int t)
{
    int p = 0;
    int c = 0;
    for (int row = 1; row <= record.GridSize; ++row) {
        for (int col = 1; col <= record.GridSize; ++col) {
            if (IsAcrossStart(record, col, row))
                ++p;
            if (IsDownStart(record, col, row)) {
                ++p;
                ++c;
            }
            if (c == t)
                return p;
        }
    }
    return p;
}

namespace {
template <typename Pick>
TCell FindRef(const TPuzzleRecord &record, int p, Pick pick)
{
    // Order numbers count from 1; without this test a p of 0 would match a white cell whose
    // reference holds 0.
    if (p < 1)
        return {};
    for (int row = 1; row <= record.GridSize; ++row)
        for (int col = 1; col <= record.GridSize; ++col)
            if (pick(record.Ref(col, row)) == p && !record.IsBlack(col, row))
                return {col, row};
    return {};
}
} // namespace

TCell FindAcrossRef(const TPuzzleRecord &record, int p)
{
    return FindRef(record, p, [](const TClueRef &ref) { return int(ref.Across); });
}

TCell FindDownRef(const TPuzzleRecord &record, int p)
{
    return FindRef(record, p, [](const TClueRef &ref) { return int(ref.Down); });
}
