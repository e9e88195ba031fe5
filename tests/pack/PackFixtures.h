// SPDX-License-Identifier: MIT
// Puzzle texts shared by the packer tests.
#pragma once

#include "PuzzleBuilder.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <string>
#include <vector>

// The 4 x 4 grid
//   CAT#     numbered cells: (1,1) 1 across and down, (3,1) 2 down,
//   A#OX     (3,2) 3 across, (4,2) 4 down, (1,3) 5 across, (2,3) 6 down,
//   BEAR     (2,4) 7 across
//   #ENS
// with the author on line 1, "grid:" on line 2, the rows on lines 3 to 6,
// "across:" on 7, its clues on 8 to 11, "down:" on 12, its clues on 13 to 16.
std::string ExampleText();
std::vector<std::string> ExampleLines();

// ExampleText() without its line `line` (counted from 1).
std::string ExampleWithout(int line);

// The lines joined, each ended by a newline.
std::string Lines(std::initializer_list<std::string> lines);
std::string Lines(const std::vector<std::string> &lines);

// A complete puzzle text for a grid drawn as rows ('#' black): the header
// lines, the rows, and the clue "A<number>" or "D<number>" for every word.
std::string TextForGrid(const std::vector<std::string> &rows, const std::string &header = {});

// A 23 x 23 grid, black but for `blocks` white 2 x 2 blocks (four words
// each) laid out in reading order, and, when `extraWord`, one more two-cell
// across word.
std::vector<std::string> BlockGrid(int blocks, bool extraWord);

// Parses and builds; syntax errors come back in Errors as well.
TBuildResult BuildText(const std::string &text);

QByteArray RecordAsBytes(const TPuzzleRecord &record);
QByteArray Q(const std::string &text);

// The messages' texts, one to a line.
QString JoinedMessages(const std::vector<TPuzzleError> &messages);
