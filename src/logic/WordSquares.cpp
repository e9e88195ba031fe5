// SPDX-License-Identifier: MIT
#include "WordSquares.h"

#include "logic/AnswerCheck.h"
#include "logic/Numbering.h"

// Finds words by walking the grid rather than from a stored list: WordThrough steps back from a
// square to the start of its word, and SquaresOfWord walks forward from there. The clue lookup and
// the check of one word build on these two, so they accept any square of a word. The letter checks
// share IsWrongLetter, which keeps the word and whole-grid results in agreement.
std::optional<TWord> WordThrough(const TFullPuzzle &puzzle, int col, int row, bool across)
{
    if (!puzzle.IsWhiteInGrid(col, row))
        return std::nullopt;
    const int dc = across ? 1 : 0;
    const int dr = across ? 0 : 1;
    // The bar is asked of the square before, since a bar after that square separates it from this
    // one.
    while (puzzle.IsWhiteInGrid(col - dc, row - dr) && !BarAfter(puzzle, col - dc, row - dr, across)) {
        col -= dc;
        row -= dr;
    }
    // The walk also ends on a square that forms no word in this direction; the numbering rule
    // decides whether a word starts here.
    if (across ? !IsAcrossStart(puzzle, col, row) : !IsDownStart(puzzle, col, row))
        return std::nullopt;
    return TWord{col, row, across};
}

std::vector<TCell> SquaresOfWord(const TFullPuzzle &puzzle, const TWord &word)
{
    std::vector<TCell> squares;
    const std::optional<TWord> whole = WordThrough(puzzle, word.Col, word.Row, word.Across);
    if (!whole)
        return squares;
    const int dc = word.Across ? 1 : 0;
    const int dr = word.Across ? 0 : 1;
    for (int col = whole->Col, row = whole->Row; puzzle.IsWhiteInGrid(col, row); col += dc, row += dr) {
        squares.push_back({col, row});
        // Tested after the square is added, because the bar lies behind it and the square still
        // belongs to the word.
        if (BarAfter(puzzle, col, row, word.Across))
            break;
    }
    return squares;
}

const TFullClue *ClueOfWord(const TFullPuzzle &puzzle, const TWord &word)
{
    const std::optional<TWord> whole = WordThrough(puzzle, word.Col, word.Row, word.Across);
    if (!whole)
        return nullptr;
    // The t-th word of a direction in reading order has the t-th clue.
    const TStartCounts counts = CountStartsUpTo(puzzle, whole->Col, whole->Row);
    const std::vector<TFullClue> &clues = word.Across ? puzzle.Across : puzzle.Down;
    const int t = word.Across ? counts.Across : counts.Down;
    // Counts start at 1, so the third across word takes clues[2]. The pointer leads into the
    // puzzle's own list and is valid only while that list is unchanged.
    return t >= 1 && size_t(t) <= clues.size() ? &clues[size_t(t - 1)] : nullptr;
}

bool IsWrongLetter(const TFullPuzzle &puzzle, int col, int row)
{
    // The entry is compared last, only for a white square that holds one in a puzzle with a
    // solution.
    return puzzle.HasSolution && puzzle.IsWhiteInGrid(col, row) && HasEntry(puzzle, col, row)
        && !EntryIsAnswer(puzzle, col, row);
}

std::vector<TCell> WrongSquaresOfWord(const TFullPuzzle &puzzle, const TWord &word)
{
    std::vector<TCell> wrong;
    for (const TCell &square : SquaresOfWord(puzzle, word))
        if (IsWrongLetter(puzzle, square.Col, square.Row))
            wrong.push_back(square);
    return wrong;
}

std::vector<TCell> WrongSquares(const TFullPuzzle &puzzle)
{
    std::vector<TCell> wrong;
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col)
            if (IsWrongLetter(puzzle, col, row))
                wrong.push_back({col, row});
    return wrong;
}
