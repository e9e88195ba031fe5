// SPDX-License-Identifier: MIT
// The clue-list wrap rules checked against what any width function allows.
#pragma once

#include "FuzzSupport.h"

#include "logic/ClueWrap.h"

#include <string>

namespace fuzz {

// Deterministic widths: blank 3, 'M' 11, anything else 4 to 8.
inline int TextWidth(const std::string &s)
{
    int w = 0;
    for (unsigned char c : s)
        w += c == ' ' ? 3 : c == 'M' ? 11 : 4 + c % 5;
    return w;
}

// Every cut drops at most one blank between two lines.
inline bool JoinsBack(const std::string &text, const TClueLines &lines)
{
    for (int mask = 0; mask < 8; ++mask) {
        std::string joined = lines.First;
        joined += (mask & 1) ? " " : "";
        joined += lines.Second;
        joined += (mask & 2) ? " " : "";
        joined += lines.Third;
        joined += (mask & 4) ? " " : "";
        joined += lines.Fourth;
        if (joined == text)
            return true;
    }
    return false;
}

// An entry takes one to four lines and is never lost or reordered by the
// cuts; one that fits the width stays whole.
inline void CheckWrap(const std::string &text, int width, int base)
{
    const TTextWidth tw = TextWidth;
    const bool fits = TextWidth(text) <= width;

    const int height = ClueListMeasureHeight(text, width, base, tw);
    FUZZ_CHECK(height == base + 2 || height == 2 * base + 2 || height == 3 * base + 2
               || height == 4 * base + 2);
    if (fits)
        FUZZ_CHECK(height == base + 2);

    const TClueLines whole = ClueListSplitLines(text, width, false, tw);
    FUZZ_CHECK(whole.First == text && whole.Second.empty() && whole.Third.empty()
               && whole.Fourth.empty());
    const TClueLines lines = ClueListSplitLines(text, width, true, tw);
    FUZZ_CHECK(JoinsBack(text, lines));
    if (fits)
        FUZZ_CHECK(lines.First == text);
}

} // namespace fuzz
