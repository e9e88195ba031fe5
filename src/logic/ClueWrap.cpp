// SPDX-License-Identifier: MIT
#include "ClueWrap.h"

namespace {
bool HasBlank(const std::string &s)
{
    return s.find(' ') != std::string::npos;
}

bool EndsWithBlank(const std::string &s)
{
    return !s.empty() && s.back() == ' ';
}

bool StartsWithBlank(const std::string &s)
{
    return !s.empty() && s.front() == ' ';
}

// Moves characters from the end of `from` to the end of `to` (so `to` holds
// them reversed) until `from` ends with a blank and fits, or has no blank left
// to end on.
void MeasureCut(std::string &from, std::string &to, int limit, const TTextWidth &tw)
{
    if (from.empty())
        return;
    do {
        to += from.back();
        from.pop_back();
        if (EndsWithBlank(from) && tw(from) <= limit)
            return;
    } while (HasBlank(from));
}

// Moves characters from the end of `from` to the front of `to` until `from`
// is narrower than `limit` and the cut falls on a blank, or no blank is left.
void DrawCut(std::string &from, std::string &to, int limit, const TTextWidth &tw)
{
    // A line is only ever cut at a blank.
    if (!HasBlank(from))
        return;
    do {
        to.insert(to.begin(), from.back());
        from.pop_back();
    } while (!((tw(from) < limit && StartsWithBlank(to)) || !HasBlank(from)));
    if (StartsWithBlank(to))
        to.erase(0, 1);
}
} // namespace

int ClueListMeasureHeight(const std::string &text, int measureWidth, int baseHeight,
                          const TTextWidth &tw, int maxLines)
{
    const int D = measureWidth;
    const int stopLimit = tw(" ") + D;
    int height = baseHeight;
    std::string s = text;
    std::string c2;
    std::string c3;
    std::string c4;
    if (tw(s) > D) {
        height += baseHeight;
        MeasureCut(s, c2, stopLimit, tw);
        c2.insert(0, "M");
        if (tw(c2) > D + 4) {
            height += baseHeight;
            MeasureCut(c2, c3, stopLimit, tw);
            c3.insert(0, "M");
            if (tw(c3) > D - 4) {
                height += baseHeight;
                MeasureCut(c3, c4, stopLimit, tw);
                // Further lines follow the rule of the fourth.
                for (int lines = 4; lines < maxLines; ++lines) {
                    c4.insert(0, "M");
                    if (tw(c4) <= D - 4 || !HasBlank(c4))
                        break;
                    std::string next;
                    height += baseHeight;
                    MeasureCut(c4, next, stopLimit, tw);
                    c4 = next;
                }
            }
        }
    }
    return height + 2;
}

TClueLines ClueListSplitLines(const std::string &text, int drawWidth, bool split,
                              const TTextWidth &tw, int maxLines)
{
    TClueLines lines;
    lines.First = text;
    if (!split)
        return lines;
    const int A = drawWidth;
    if (tw(lines.First) > A)
        DrawCut(lines.First, lines.Second, A, tw);
    const int continuationLimit = A - tw("M");
    if (tw(lines.Second) > A)
        DrawCut(lines.Second, lines.Third, continuationLimit, tw);
    if (tw(lines.Third) > A)
        DrawCut(lines.Third, lines.Fourth, continuationLimit, tw);
    std::string *last = &lines.Fourth;
    for (int count = 4; count < maxLines && tw(*last) > A && HasBlank(*last); ++count) {
        std::string next;
        DrawCut(*last, next, continuationLimit, tw);
        lines.More.push_back(next);
        last = &lines.More.back();
    }
    return lines;
}
