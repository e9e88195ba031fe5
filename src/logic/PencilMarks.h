// SPDX-License-Identifier: MIT
// Which squares hold a pencilled letter: a letter the solver marked as a
// guess. One flag per square, indexed as TFullPuzzle::Entries, so it can be
// kept right beside the letters. It counts as a letter for checking and
// completion; only its look differs.
#pragma once

#include <vector>

class TPencilMarks {
public:
    // Every square in pen; width and height below 0 count as 0.
    void Resize(int width, int height);
    // col and row are 1-based; outside the grid reads false and Set does nothing.
    bool IsPencilled(int col, int row) const;
    void Set(int col, int row, bool pencilled);
    void Clear();
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Width * Height flags, rows from the top, as TFullPuzzle::Entries.
    const std::vector<bool> &Flags() const { return FFlags; }

private:
    bool InGrid(int col, int row) const { return col >= 1 && row >= 1 && col <= FWidth && row <= FHeight; }
    int FWidth = 0;
    int FHeight = 0;
    std::vector<bool> FFlags;
};
