// SPDX-License-Identifier: MIT
#include "WordOrder.h"

#include "logic/AnswerCheck.h"
#include "logic/Numbering.h"

#include <algorithm>

namespace {
// The position of current's word in the walk; nothing when it is in no word.
std::optional<std::size_t> PlaceOf(const std::vector<TWord> &words, const TFullPuzzle &puzzle,
                                   const TWord &current)
{
    // The list holds start squares only, so a square in the middle of a word is first traced back
    // to its start.
    const std::optional<TWord> word = WordThrough(puzzle, current.Col, current.Row, current.Across);
    if (!word)
        return std::nullopt;
    const auto found = std::find(words.begin(), words.end(), *word);
    if (found == words.end())
        return std::nullopt;
    return std::size_t(found - words.begin());
}
} // namespace

std::vector<TWord> WordsInTabOrder(const TFullPuzzle &puzzle)
{
    std::vector<TWord> words;
    // The direction is the outer loop, which puts all across words before the first down word.
    for (const bool across : {true, false})
        for (int row = 1; row <= puzzle.Height; ++row)
            for (int col = 1; col <= puzzle.Width; ++col)
                if (across ? IsAcrossStart(puzzle, col, row) : IsDownStart(puzzle, col, row))
                    words.push_back({col, row, across});
    return words;
}

std::optional<TWord> NextWord(const TFullPuzzle &puzzle, const TWord &current)
{
    const std::vector<TWord> words = WordsInTabOrder(puzzle);
    if (words.empty())
        return std::nullopt;
    const std::optional<std::size_t> place = PlaceOf(words, puzzle, current);
    // The remainder wraps the last word round to the first: with 10 words, place 9 leads to (9 +
    // 1) % 10 = 0.
    return place ? words[(*place + 1) % words.size()] : words.front();
}

std::optional<TWord> PreviousWord(const TFullPuzzle &puzzle, const TWord &current)
{
    const std::vector<TWord> words = WordsInTabOrder(puzzle);
    if (words.empty())
        return std::nullopt;
    const std::optional<std::size_t> place = PlaceOf(words, puzzle, current);
    // Adding the size before taking 1 away keeps the unsigned value from going below zero: place 0
    // of 10 leads to (0 + 10 - 1) % 10 = 9.
    return place ? words[(*place + words.size() - 1) % words.size()] : words.back();
}

std::optional<TCell> NextEmptyInWord(const TFullPuzzle &puzzle, int col, int row, bool across)
{
    const std::optional<TWord> word = WordThrough(puzzle, col, row, across);
    if (!word)
        return std::nullopt;
    bool after = false;
    for (const TCell &square : SquaresOfWord(puzzle, *word)) {
        // Tested before `after` is set below, so the given square itself is never the answer, even
        // when empty.
        if (after && !HasEntry(puzzle, square.Col, square.Row))
            return square;
        if (square.Col == col && square.Row == row)
            after = true;
    }
    return std::nullopt;
}

std::optional<TWord> WordEndTarget(const TFullPuzzle &puzzle, const TWord &current, bool skipFilled)
{
    const std::vector<TWord> words = WordsInTabOrder(puzzle);
    const std::optional<std::size_t> place = PlaceOf(words, puzzle, current);
    if (!place)
        return std::nullopt;
    // A place was found, so the list is not empty and the remainder is defined.
    const TWord &next = words[(*place + 1) % words.size()];
    // Starts at the next word and ends, at i == size, with current's own word, so a gap left
    // earlier in it is still found. With 3 words and place 2 the order is 0, 1, 2.
    for (std::size_t i = 1; skipFilled && i <= words.size(); ++i) {
        const TWord &word = words[(*place + i) % words.size()];
        // The squares come in word order, so the first one without an entry is the word's earliest
        // gap. The result then names that square, which need not be the word's start.
        for (const TCell &square : SquaresOfWord(puzzle, word))
            if (!HasEntry(puzzle, square.Col, square.Row))
                return TWord{square.Col, square.Row, word.Across};
    }
    return next;
}
