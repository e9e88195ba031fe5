// SPDX-License-Identifier: MIT
#include "PencilMarks.h"

#include <algorithm>

// Keeps the grid as one row-major vector of flags. A read or write of a single square passes
// InGrid first, so a 1-based position outside the grid never becomes an index.
void TPencilMarks::Resize(int width, int height)
{
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
    FFlags.assign(size_t(FWidth) * size_t(FHeight), false);
}

bool TPencilMarks::IsPencilled(int col, int row) const
{
    // In a grid 5 wide, square (2, 3) is flag 2 * 5 + 1 = 11.
    return InGrid(col, row) && FFlags[size_t(row - 1) * size_t(FWidth) + size_t(col - 1)];
}

void TPencilMarks::Set(int col, int row, bool pencilled)
{
    if (InGrid(col, row))
        FFlags[size_t(row - 1) * size_t(FWidth) + size_t(col - 1)] = pencilled;
}

void TPencilMarks::Clear()
{
    std::fill(FFlags.begin(), FFlags.end(), false);
}
