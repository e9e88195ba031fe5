// SPDX-License-Identifier: MIT
#include "PageLayout.h"

#include <algorithm>
#include <cmath>

namespace {
// Divides a page into even columns, sets the grid over the rightmost of them and pours the clue
// blocks into the room left. LayOutFirstPage shortens the columns under the grid, and FlowBlocks
// fills whatever columns it is given, from the left. ChooseFontSize repeats that flow for one size
// after another until every block is placed. Nothing is kept between calls, and lengths given in
// points are multiplied by rules.Point before use.
int ColumnCount(double width, const TPageRules &rules)
{
    const double min = rules.MinColumnWidth * rules.Point;
    const double gap = rules.ColumnGap * rules.Point;
    // n columns need n widths and n - 1 gaps, hence the gap added to the width. With the default
    // rules a width of 500 gives 514 / 144, so 3 columns.
    const int fit = int(std::floor((width + gap) / (min + gap)));
    // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
    return std::clamp(fit, 1, std::max(1, rules.MaxColumns));
}

std::vector<TPageRect> EvenColumns(const TPageRect &area, int count, const TPageRules &rules)
{
    const double gap = rules.ColumnGap * rules.Point;
    const double width = std::max(0.0, (area.Width - gap * (count - 1)) / count);
    std::vector<TPageRect> columns;
    for (int i = 0; i < count; ++i)
        columns.push_back({area.X + i * (width + gap), area.Y, width, area.Height});
    return columns;
}
} // namespace

std::vector<TPageRect> ClueColumns(const TPageRect &area, const TPageRules &rules)
{
    return EvenColumns(area, ColumnCount(area.Width, rules), rules);
}

TPageLayout LayOutFirstPage(const TPageRect &area, int gridColumns, int gridRows, const TPageRules &rules)
{
    TPageLayout layout;
    layout.Columns = ClueColumns(area, rules);
    const int count = int(layout.Columns.size());
    // The grid spans the rightmost columns, at least one of them; a grid
    // wider than it is high spans them all, as it would only shrink beside
    // a column of clues.
    const int cols = std::max(1, gridColumns);
    const int rows = std::max(1, gridRows);
    // Rounded up: 3 columns at a share of 0.6 give 1.8, so the grid may span 2.
    const int spanned = cols > rows ? count : std::clamp(int(std::ceil(count * rules.GridShare)), 1, count);
    const double spanWidth = area.Right() - layout.Columns[size_t(count - spanned)].X;
    const double maxHeight = area.Height * rules.GridShare;
    layout.Cell = std::max(0.0, std::min({spanWidth / cols, maxHeight / rows, rules.MaxCell * rules.Point}));
    layout.Grid.Width = layout.Cell * cols;
    layout.Grid.Height = layout.Cell * rows;
    layout.Grid.X = area.Right() - layout.Grid.Width;
    layout.Grid.Y = area.Y;
    if (count == 1)
        layout.Grid.X = area.X + (area.Width - layout.Grid.Width) / 2;
    const double below = layout.Grid.Bottom() + rules.GridGap * rules.Point;
    // Tests the real overlap, not the spanned count: a grid held small by its height or MaxCell
    // may miss a spanned column, which then keeps its full height.
    for (TPageRect &column : layout.Columns) {
        if (column.Right() > layout.Grid.X && column.X < layout.Grid.Right()) {
            column.Height = std::max(0.0, area.Bottom() - below);
            column.Y = below;
        }
    }
    return layout;
}

std::vector<TPlacement> FlowBlocks(const std::vector<TBlock> &blocks, size_t first,
                                   const std::vector<TPageRect> &columns, double spacing)
{
    // Absorbs rounding in the sums, so that a block that fills a column exactly still fits.
    constexpr double SLACK = 1e-6;
    // Measured over all columns, so a block too tall for a short column under the grid moves on to
    // a taller one instead of being forced in.
    double tallest = 0;
    for (const TPageRect &column : columns)
        tallest = std::max(tallest, column.Height);
    std::vector<TPlacement> placed;
    size_t column = 0;
    double y = 0;
    bool columnEmpty = true;
    for (size_t i = first; i < blocks.size() && column < columns.size();) {
        double need = blocks[i].Height;
        if (blocks[i].KeepWithNext && i + 1 < blocks.size())
            need += spacing + blocks[i + 1].Height;
        const double top = columnEmpty ? columns[column].Y : y + spacing;
        const bool fits = top + need <= columns[column].Bottom() + SLACK;
        // What no column can hold goes where it starts, rather than nowhere.
        const bool never = columnEmpty && need > tallest + SLACK;
        if (fits || never) {
            placed.push_back({int(column), top});
            y = top + blocks[i].Height;
            columnEmpty = false;
            ++i;
        } else {
            // The index i stays, so the same block is tried again at the top of the next column.
            ++column;
            columnEmpty = true;
        }
    }
    return placed;
}

TFontChoice ChooseFontSize(const std::vector<double> &sizes, const std::vector<TPageRect> &columns,
                           const std::function<std::vector<TBlock>(double size)> &blocksAt,
                           const std::function<double(double size)> &spacingAt)
{
    TFontChoice choice;
    for (double size : sizes) {
        // Set before the test, so the last size tried remains when none fits.
        choice.Size = size;
        const std::vector<TBlock> blocks = blocksAt(size);
        if (FlowBlocks(blocks, 0, columns, spacingAt(size)).size() == blocks.size()) {
            choice.Fits = true;
            return choice;
        }
    }
    return choice;
}

std::vector<double> ClueFontSizes()
{
    std::vector<double> sizes;
    // Half steps are exact in binary, so the loop does reach 7 and gives seven sizes.
    for (double size = 10; size >= 7; size -= 0.5)
        sizes.push_back(size);
    return sizes;
}
