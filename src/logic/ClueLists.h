// SPDX-License-Identifier: MIT
// The entries of the ACROSS and DOWN clue lists, as Windows-1252 text.
#pragma once

#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"

#include <string>
#include <vector>

// 1 to 9: two blanks and the digit; 10 to 99: one blank and the digits;
// anything else: the plain decimal number.
std::string FormatClueNumber(int n);

struct TClueEntries {
    std::vector<std::string> Across;
    std::vector<std::string> Down;
};

// One entry per word in reading order of the start cells: the number field,
// one blank, then the clue text that ClueRef names for the word.
TClueEntries BuildClueEntries(const TPuzzleRecord &record);

// The same for a full puzzle, in UTF-8: the t-th word of a direction takes
// the t-th clue of that direction (as ClueShown gives it), the empty text
// when there are fewer.
TClueEntries BuildClueEntries(const TFullPuzzle &puzzle);

// A full puzzle's clue as it is shown: its text, then its enumeration in
// brackets, "Text (4,3)", unless the text already ends with the same
// brackets (blanks in them aside). Its styles keep their offsets.
std::string ClueShown(const TFullClue &clue);

// The word order number (the ClueRef value a well-formed record carries) of the
// t-th across (or down) word, counted from 1.
int WordOrderOfAcross(const TPuzzleRecord &record, int t);
int WordOrderOfDown(const TPuzzleRecord &record, int t);

struct TCell {
    int Col = 0;
    int Row = 0;
};
// The first cell in reading order whose across (down) ClueRef equals p;
// {0, 0} when none does.
TCell FindAcrossRef(const TPuzzleRecord &record, int p);
TCell FindDownRef(const TPuzzleRecord &record, int p);

// The first square of the t-th across (or down) word of a full puzzle,
// counted from 1; {0, 0} when there are fewer.
TCell WordStart(const TFullPuzzle &puzzle, bool across, int t);
