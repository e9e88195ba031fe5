// SPDX-License-Identifier: MIT
// The full puzzle: everything a crossword file carries, in UTF-8, for grids
// of any shape up to MAX_FULL_GRID a side. The record is one projection of
// it; a record converts into it without loss, so the player plays every
// puzzle through this one model.
#pragma once

#include "PuzzleRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int MAX_FULL_GRID = 64;
// No colour: a square without shading.
constexpr uint32_t NO_SHADE = 0xFFFFFFFFu;

// The edges of a square that carry a bar: a thick line that ends words
// as a black square does. A bar between two squares may be given on either.
constexpr uint8_t BAR_TOP = 1;
constexpr uint8_t BAR_LEFT = 2;
constexpr uint8_t BAR_BOTTOM = 4;
constexpr uint8_t BAR_RIGHT = 8;

struct TFullCell {
    // Black for a black square and for a void one: words end at both.
    bool Black = false;
    // No square at all (Black is true too): drawn as the window's background.
    bool Void = false;
    // A letter the puzzle gives: shown from the start, never changed, always right.
    bool Given = false;
    uint8_t Bars = 0; // BAR_TOP | BAR_LEFT | BAR_BOTTOM | BAR_RIGHT
    // The answer, UTF-8: one character, or several for a rebus square. Empty
    // for a white square when the puzzle carries no solution.
    std::string Answer;
    bool Circled = false;
    uint32_t Shade = NO_SHADE; // 0xRRGGBB
    // Further answers that are as right as Answer (a square with more than
    // one right answer), upper case like it; Answer is the one shown when
    // the square is revealed. Empty for most squares.
    std::vector<std::string> OtherAnswers{};
    bool operator==(const TFullCell &other) const
    {
        return Black == other.Black && Void == other.Void && Given == other.Given
            && Bars == other.Bars && Answer == other.Answer && OtherAnswers == other.OtherAnswers
            && Circled == other.Circled && Shade == other.Shade;
    }
};

// A stretch of a clue's text shown in a style: byte offsets into the UTF-8
// text, on character boundaries.
constexpr uint8_t STYLE_BOLD = 1;
constexpr uint8_t STYLE_ITALIC = 2;
constexpr uint8_t STYLE_UNDERLINE = 4;
constexpr uint8_t STYLE_STRIKE = 8;
constexpr uint8_t STYLE_SUBSCRIPT = 16;
constexpr uint8_t STYLE_SUPERSCRIPT = 32;
constexpr uint8_t STYLE_SMALL_CAPS = 64;
constexpr uint8_t STYLE_ALL = 127;
struct TTextRun {
    uint32_t Start = 0;
    uint32_t Length = 0;
    uint8_t Style = 0; // STYLE_BOLD | STYLE_ITALIC | ... (STYLE_ALL)
    bool operator==(const TTextRun &other) const
    {
        return Start == other.Start && Length == other.Length && Style == other.Style;
    }
};

struct TFullClue {
    int Number = 0;   // the number the grid shows for the word
    std::string Text; // UTF-8, any length, plain: no tags or entities
    // Styled stretches of Text, in order, not overlapping.
    std::vector<TTextRun> Styles{};
    // The answer's word lengths as the file gives them ("4,3", "5-4"), without
    // brackets; empty for none.
    std::string Enumeration{};
    // A hint the solver may ask for (UTF-8, plain); empty for none.
    std::string Hint{};
    bool operator==(const TFullClue &other) const
    {
        return Number == other.Number && Text == other.Text && Styles == other.Styles
            && Enumeration == other.Enumeration && Hint == other.Hint;
    }
};

// What a solver's progress, saved in a crossword file, says of a square
// beyond its letter.
constexpr uint8_t SOLVE_PENCILLED = 1; // the letter is pencilled
constexpr uint8_t SOLVE_WRONG = 2;     // a check found the letter wrong
constexpr uint8_t SOLVE_REVEALED = 4;  // the letter was revealed
constexpr uint8_t SOLVE_CHECKED = 8;   // a check found it right (or it was marked wrong before)

// The solve a crossword file carries: what another player (or RunKelvo)
// saved into it. Empty for a file without one.
struct TFileSolve {
    // Per square, SOLVE_PENCILLED | SOLVE_WRONG | ...; empty for none.
    std::vector<uint8_t> Marks;
    // The solving time so far, in seconds; -1 when the file has none.
    int Seconds = -1;
    // The file's timer was stopped rather than running when it was saved.
    bool TimerStopped = false;
    bool operator==(const TFileSolve &other) const
    {
        return Marks == other.Marks && Seconds == other.Seconds && TimerStopped == other.TimerStopped;
    }
};

struct TFullPuzzle {
    int Width = 0;
    int Height = 0;
    std::vector<TFullCell> Cells;     // Width * Height, rows from the top
    std::vector<std::string> Entries; // the solver's letters, UTF-8; "" is empty
    // What the file says of the solve beyond its letters (Entries).
    TFileSolve Solve;
    // One clue per word, in reading order of the words' start squares.
    std::vector<TFullClue> Across;
    std::vector<TFullClue> Down;
    std::string Title;
    std::string Author; // "--" is kept as written; empty for none
    std::string Copyright;
    std::string Notes;
    // False when the file carries no solution: nothing can be checked or revealed.
    bool HasSolution = true;
    // The record's language code: the letters the keyboard offers beyond A to Z.
    int Language = 0;
    // Every character entry accepts beyond the language's keys: each
    // character of the answers, in the order first met (UTF-8).
    std::vector<std::string> Alphabet;

    // A puzzle that came from a record plays exactly as the record: it reads
    // white outside its grid, as the record reads outside its storage, and
    // its clue-list entries keep to four lines. Any other reads black outside.
    bool FromRecord = false;

    // col and row are 1-based.
    // The look-ups below run for every square of every repaint: they are
    // inlined even where the player is optimised for size.
    [[gnu::always_inline]] bool InGrid(int col, int row) const
    {
        return col >= 1 && row >= 1 && col <= Width && row <= Height;
    }
    [[gnu::always_inline]] bool IsBlack(int col, int row) const
    {
        return InGrid(col, row) ? Cells[Index(col, row)].Black : !FromRecord;
    }
    bool IsWhiteInGrid(int col, int row) const { return InGrid(col, row) && !IsBlack(col, row); }
    bool IsVoid(int col, int row) const { return InGrid(col, row) && Cells[Index(col, row)].Void; }
    // The bars given on (col, row)'s edges; none outside the grid.
    [[gnu::always_inline]] uint8_t BarsAt(int col, int row) const
    {
        return InGrid(col, row) ? Cells[Index(col, row)].Bars : 0;
    }
    // A bar on the right edge of (col, row), given on either square.
    [[gnu::always_inline]] bool BarRightOf(int col, int row) const
    {
        return (BarsAt(col, row) & BAR_RIGHT) || (BarsAt(col + 1, row) & BAR_LEFT);
    }
    // A bar on the bottom edge of (col, row), given on either square.
    [[gnu::always_inline]] bool BarBelow(int col, int row) const
    {
        return (BarsAt(col, row) & BAR_BOTTOM) || (BarsAt(col, row + 1) & BAR_TOP);
    }
    const TFullCell &Cell(int col, int row) const;
    const std::string &Answer(int col, int row) const { return Cell(col, row).Answer; }
    // Whether `entry` is right in (col, row): its Answer or one of its
    // OtherAnswers, exactly. Every check of a letter asks this.
    bool IsRight(int col, int row, const std::string &entry) const;
    // The answer a right square shows: the solver's entry where the square
    // has more than one right answer and holds one of them, else Answer.
    const std::string &AnswerHeld(int col, int row) const;
    const std::string &Entry(int col, int row) const;
    // A given square keeps its answer whatever is set.
    void SetEntry(int col, int row, const std::string &entry);
    // Sets every given square's entry to its answer, as on opening.
    void ShowGivenLetters();
    [[gnu::always_inline]] size_t Index(int col, int row) const
    {
        return size_t(row - 1) * size_t(Width) + size_t(col - 1);
    }

    // Whether the solver has put a letter in any square (given letters are
    // the puzzle's own).
    bool HasSolverLetters() const;
    // Makes Cells and Entries Width * Height long (white, empty).
    void Resize(int width, int height);
    // Fills Alphabet from the answers.
    void CollectAlphabet();
    bool operator==(const TFullPuzzle &other) const;
};

// The puzzle the player plays: the record's, or a file's in full.
extern TFullPuzzle FullPuzzle;

inline int GridWidth(const TFullPuzzle &puzzle) { return puzzle.Width; }
inline int GridHeight(const TFullPuzzle &puzzle) { return puzzle.Height; }
inline int GridRowLimit(const TFullPuzzle &puzzle) { return puzzle.FromRecord ? MAX_GRID : puzzle.Height; }

// A letter of the record as text, and back: Windows-1252, with the five
// bytes it leaves undefined kept as the control characters of the same
// number, so that every byte survives the round trip.
std::string RecordByteText(uint8_t byte);
// Nothing for a text that is not one such character.
std::optional<uint8_t> RecordByteOf(const std::string &text);

// The record as a full puzzle: its GridSize square, its letters (Windows-1252
// bytes as UTF-8, each entry byte kept), the clue each word's start square
// names, its author and language. HasSolution and FromRecord are true; Alphabet stays empty,
// so entry accepts exactly the language's keys, as it does for the record.
TFullPuzzle FullPuzzleFromRecord(const TPuzzleRecord &record);
