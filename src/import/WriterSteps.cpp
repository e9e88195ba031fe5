// SPDX-License-Identifier: MIT
#include "WriterSteps.h"

#include <algorithm>

// The clue pointers in the result point into `puzzle`'s own lists, so they hold only while the
// puzzle lives and those lists stay unchanged. A null pointer means that no word in that direction
// starts at the square, or that no clue carries its number; of clues sharing a number, the first
// is taken.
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

// Gives 0 for a square outside the grid, and also where the marks list is too short to reach it,
// so a puzzle without marks needs no special case in the callers.
uint8_t SolveMark(const TFullPuzzle &puzzle, int col, int row)
{
    const size_t index = puzzle.Index(col, row);
    return puzzle.InGrid(col, row) && index < puzzle.Solve.Marks.size() ? puzzle.Solve.Marks[index] : 0;
}

std::string Squares(int count)
{
    return std::to_string(count) + (count == 1 ? " square" : " squares");
}

// Working byte by byte is fine for UTF-8: the bytes of a multi-byte character are all above the
// ASCII range and match none of the cases.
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

// Runs count in bytes of the clue's text and are taken in list order. "Big cat" with a bold run at
// 4 of length 3 gives "Big <b>cat</b>".
std::string StyledMarkup(const TFullClue &clue)
{
    // Tags open and close at every change of style, so they always nest.
    std::string out;
    uint8_t open = 0;
    auto setStyle = [&](uint8_t style) {
        // Other styles are masked out first, so a run that is only underlined comes out as plain
        // text; NoteMarkupFileLosses reports such clues.
        style &= STYLE_BOLD | STYLE_ITALIC;
        if (style == open)
            return;
        // Italic is opened last and so must close first: both styles together give
        // "<b><i>...</i></b>".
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
        // A run that starts inside the previous one or past the end is skipped, since `run.Start -
        // at` would wrap or substr would throw. Its text is not lost: the next gap or the tail
        // writes it unstyled.
        if (run.Start < at || run.Start > clue.Text.size())
            continue;
        setStyle(0);
        out += EscapeMarkup(clue.Text.substr(at, run.Start - at));
        // A run reaching past the text is cut at its end, which also keeps `at` valid for the
        // final substr.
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

// `keptMarks` holds the mark bits the file format can store; a white square counts once if it has
// a bit outside them.
void NoteSolveLosses(const TFullPuzzle &puzzle, TWrittenFile &result, uint8_t keptMarks, bool keepsTime)
{
    const int marked = CountSquares(puzzle, [&](const TFullCell &c, int col, int row) {
        return !c.Black && (SolveMark(puzzle, col, row) & ~keptMarks) != 0;
    });
    if (marked > 0)
        result.Losses.push_back(std::string(keptMarks & SOLVE_REVEALED ? "the pencil and check marks of "
                                                                      : "the pencil, check and reveal marks of ")
                                + Squares(marked));
    // A negative time means none was recorded; 0 seconds is still a time and is reported.
    if (puzzle.Solve.Seconds >= 0 && !keepsTime)
        result.Losses.push_back("the solving time");
}

void NoteMarkupFileLosses(const TFullPuzzle &puzzle, TWrittenFile &result, uint8_t keptMarks, bool keepsTime)
{
    NoteSolveLosses(puzzle, result, keptMarks, keepsTime);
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

// Empty when the two match, otherwise the first difference. Sizes are compared first because the
// later steps use one position to index both grids.
std::string OtherPuzzleError(const TFullPuzzle &file, const TFullPuzzle &puzzle)
{
    if (file.Width != puzzle.Width || file.Height != puzzle.Height
        || puzzle.Cells.size() != size_t(puzzle.Width) * size_t(puzzle.Height))
        return "the file holds a grid of " + std::to_string(file.Width) + " x " + std::to_string(file.Height)
            + " squares, not the puzzle's " + std::to_string(puzzle.Width) + " x " + std::to_string(puzzle.Height);
    std::string square = FirstSquareWhere(puzzle, [&file](const TFullCell &c, int col, int row) {
        return c.Black != file.Cells[file.Index(col, row)].Black;
    });
    if (!square.empty())
        return square + " is black in one of the file and the puzzle but not in the other";
    square = FirstSquareWhere(puzzle, [&file](const TFullCell &c, int col, int row) {
        return !c.Black && c.Answer != file.Cells[file.Index(col, row)].Answer;
    });
    if (!square.empty())
        return square + " has another answer in the file than in the puzzle";
    return {};
}

std::string OtherPuzzleError(const TImportResult &read, const TFullPuzzle &puzzle, const std::string &kind)
{
    if (!read.Ok())
        return "the file cannot be read as " + kind
            + (read.Errors.empty() ? std::string() : " (" + read.Errors.front().Message + ")");
    return OtherPuzzleError(read.Full, puzzle);
}

// Marks of black squares become 0, and an empty list is returned when nothing is left after
// masking with `kept`.
std::vector<uint8_t> WhiteSquareMarks(const TFullPuzzle &puzzle, uint8_t kept)
{
    std::vector<uint8_t> marks(puzzle.Cells.size(), 0);
    bool any = false;
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col) {
            const size_t index = puzzle.Index(col, row);
            if (index < marks.size() && !puzzle.Cells[index].Black) {
                marks[index] = SolveMark(puzzle, col, row) & kept;
                any = any || marks[index] != 0;
            }
        }
    return any ? marks : std::vector<uint8_t>();
}

// An entry beyond the end of the list counts as empty, so a puzzle with no entries equals one
// whose entries are all blank. Given squares are not compared.
std::string FirstEntryNotKept(const TFullPuzzle &back, const TFullPuzzle &puzzle)
{
    auto entry = [](const TFullPuzzle &p, size_t index) {
        return index < p.Entries.size() ? p.Entries[index] : std::string();
    };
    return FirstSquareWhere(puzzle, [&](const TFullCell &c, int col, int row) {
        const size_t index = puzzle.Index(col, row);
        return !c.Black && !c.Given && entry(back, index) != entry(puzzle, index);
    });
}

// Compares the letters only; marks and time are not checked here.
std::string LettersReadBackError(const TImportResult &back, const TFullPuzzle &puzzle)
{
    if (!back.Ok())
        return "the file would not read once the solve was written into it";
    if (const std::string square = FirstEntryNotKept(back.Full, puzzle); !square.empty())
        return "the solver's letter in " + square + " cannot be written so that it reads back";
    return {};
}

// Offsets refer to `original`, not to the text as edited so far. In "abcdef", replacing 2 bytes at
// 1 with "X" and inserting "Y" at 4 gives "aXdYef". `out` must be a different string from
// `original`, as it is cleared before the copying.
bool ApplyByteEdits(const std::string &original, std::vector<TByteEdit> edits, std::string &out)
{
    // The stable sort keeps insertions at the same offset in the order given. An insertion listed
    // after a replacement at the same offset fails the overlap test below.
    std::stable_sort(edits.begin(), edits.end(), [](const TByteEdit &a, const TByteEdit &b) { return a.At < b.At; });
    out.clear();
    size_t at = 0;
    for (const TByteEdit &edit : edits) {
        // Refuses overlapping edits and those past the end. Subtracting from the size, rather than
        // adding At and Length, avoids overflow. On failure `out` may hold a partial text.
        if (edit.At < at || edit.At > original.size() || original.size() - edit.At < edit.Length)
            return false;
        out.append(original, at, edit.At - at);
        out += edit.Text;
        at = edit.At + edit.Length;
    }
    out.append(original, at, std::string::npos);
    return true;
}
