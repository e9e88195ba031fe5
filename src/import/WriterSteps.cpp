// SPDX-License-Identifier: MIT
#include "WriterSteps.h"

#include <algorithm>

std::vector<TClueSquare> CluesBySquare(const TFullPuzzle &puzzle)
{
    auto find = [](const std::vector<TFullClue> &clues, int number) -> const TFullClue * {
        for (const TFullClue &clue : clues)
            if (clue.Number == number)
                return &clue;
        return nullptr;
    };
    std::vector<TClueSquare> squares;
    for (const TNumberedSquare &square : NumberSquares(puzzle)) {
        TClueSquare clues;
        clues.Square = square;
        clues.Across = square.Across ? find(puzzle.Across, square.Number) : nullptr;
        clues.Down = square.Down ? find(puzzle.Down, square.Number) : nullptr;
        squares.push_back(clues);
    }
    return squares;
}

uint8_t SolveMark(const TFullPuzzle &puzzle, int col, int row)
{
    const size_t index = puzzle.Index(col, row);
    return puzzle.InGrid(col, row) && index < puzzle.Solve.Marks.size() ? puzzle.Solve.Marks[index] : 0;
}

std::string Squares(int count)
{
    return std::to_string(count) + (count == 1 ? " square" : " squares");
}

std::string EscapeMarkup(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string StyledMarkup(const TFullClue &clue)
{
    // Tags open and close at every change of style, so they always nest.
    std::string out;
    uint8_t open = 0;
    auto setStyle = [&](uint8_t style) {
        style &= STYLE_BOLD | STYLE_ITALIC;
        if (style == open)
            return;
        if (open & STYLE_ITALIC)
            out += "</i>";
        if (open & STYLE_BOLD)
            out += "</b>";
        if (style & STYLE_BOLD)
            out += "<b>";
        if (style & STYLE_ITALIC)
            out += "<i>";
        open = style;
    };
    size_t at = 0;
    for (const TTextRun &run : clue.Styles) {
        if (run.Start < at || run.Start > clue.Text.size())
            continue;
        setStyle(0);
        out += EscapeMarkup(clue.Text.substr(at, run.Start - at));
        const size_t end = std::min(clue.Text.size(), size_t(run.Start) + run.Length);
        setStyle(run.Style);
        out += EscapeMarkup(clue.Text.substr(run.Start, end - run.Start));
        at = end;
    }
    setStyle(0);
    out += EscapeMarkup(clue.Text.substr(at));
    return out;
}

// The styles of clues that the file's bold and italic tags cannot say.
static int CluesWithOtherStyles(const TFullPuzzle &puzzle)
{
    int count = 0;
    for (const auto *list : {&puzzle.Across, &puzzle.Down})
        for (const TFullClue &clue : *list)
            count += std::any_of(clue.Styles.begin(), clue.Styles.end(), [](const TTextRun &run) {
                return (run.Style & ~(STYLE_BOLD | STYLE_ITALIC)) != 0;
            }) ? 1 : 0;
    return count;
}

void NoteMarkupFileLosses(const TFullPuzzle &puzzle, TWrittenFile &result)
{
    const int marked = CountSquares(puzzle, [&puzzle](const TFullCell &c, int col, int row) {
        return !c.Black && SolveMark(puzzle, col, row) != 0;
    });
    if (marked > 0)
        result.Losses.push_back("the pencil, check and reveal marks of " + Squares(marked));
    if (puzzle.Solve.Seconds >= 0)
        result.Losses.push_back("the solving time");
    int hinted = 0;
    for (const auto *list : {&puzzle.Across, &puzzle.Down})
        for (const TFullClue &clue : *list)
            hinted += clue.Hint.empty() ? 0 : 1;
    if (hinted > 0)
        result.Losses.push_back("the hints of " + std::to_string(hinted) + (hinted == 1 ? " clue" : " clues"));
    if (const int styled = CluesWithOtherStyles(puzzle); styled > 0)
        result.Losses.push_back("the styles beyond bold and italic of " + std::to_string(styled)
                                + (styled == 1 ? " clue" : " clues"));
}
