// SPDX-License-Identifier: MIT
// Line breaking of clue-list entries. Measuring (the height an entry reserves)
// and drawing (where its lines are cut) follow two separate rules with their
// own width limits; both work on Windows-1252 text through a width function.
#pragma once

#include <functional>
#include <string>
#include <vector>

using TTextWidth = std::function<int(const std::string &)>;

// Height of an entry: baseHeight per line (one to four lines) plus 2.
// measureWidth is the list width less the scroll bar less 1.
// maxLines above four lets a long entry take as many lines as it needs.
int ClueListMeasureHeight(const std::string &text, int measureWidth, int baseHeight,
                          const TTextWidth &tw, int maxLines = 4);

struct TClueLines {
    std::string First;
    std::string Second;
    std::string Third;
    std::string Fourth;
    std::vector<std::string> More; // the fifth line on, when more than four may be drawn
};

// The lines an entry is drawn on. drawWidth is the list width less the scroll
// bar less 4; a one-line rectangle (split false) keeps the text whole.
TClueLines ClueListSplitLines(const std::string &text, int drawWidth, bool split,
                              const TTextWidth &tw, int maxLines = 4);
