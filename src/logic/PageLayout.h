// SPDX-License-Identifier: MIT
// Where a printed puzzle's parts go on a page: the grid at the top right,
// the clues in columns that fill the rest, and the clue font that lets them
// fit. Plain arithmetic in any unit (the painter's device units), so that a
// printer, a PDF and a test image share it.
#pragma once

#include <functional>
#include <vector>

struct TPageRect {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    double Right() const { return X + Width; }
    double Bottom() const { return Y + Height; }
};

// The sizes a page is laid out with; a point is `Point` units.
struct TPageRules {
    double Point = 1;
    double MinColumnWidth = 130;  // points: a column narrower reads badly
    int MaxColumns = 5;
    double ColumnGap = 14;        // points
    double GridShare = 0.6;       // of the columns' width and of the height below the header
    double MaxCell = 36;          // points: half an inch, as large as a square needs to be
    double GridGap = 12;          // points between the grid and the clues under it
};

struct TPageLayout {
    TPageRect Grid;   // Width = columns * Cell, Height = rows * Cell
    double Cell = 0;
    // Left to right; a column under the grid starts below it.
    std::vector<TPageRect> Columns;
};

// The first page's layout in `area` (below the header) for a grid of
// `gridColumns` x `gridRows` squares. The grid is right-aligned at the top,
// over the rightmost GridShare of the columns, or all of them for a grid
// wider than high; a clue column that reaches under it starts GridGap
// below it.
TPageLayout LayOutFirstPage(const TPageRect &area, int gridColumns, int gridRows, const TPageRules &rules);
// A page of clues alone: full-height columns over `area`.
std::vector<TPageRect> ClueColumns(const TPageRect &area, const TPageRules &rules);

// One block of clue text to place: a heading or a clue.
struct TBlock {
    double Height = 0;
    bool KeepWithNext = false; // a heading: never the last block of a column
};

struct TPlacement {
    int Column = 0; // index into the columns
    double Y = 0;   // top of the block
};

// Places blocks from `first` on, in order, top to bottom and column after
// column, `spacing` apart within a column. Returns the placements made; it
// stops at the first block that does not fit (so the rest go on another
// page). A block taller than an empty column is placed there all the same,
// so that every block is placed at last.
std::vector<TPlacement> FlowBlocks(const std::vector<TBlock> &blocks, size_t first,
                                   const std::vector<TPageRect> &columns, double spacing);

// The largest of `sizes` (largest first) whose blocks (`blocksAt(size)`)
// all fit in `columns`; the last size when none does.
struct TFontChoice {
    double Size = 0;
    bool Fits = false;
};
TFontChoice ChooseFontSize(const std::vector<double> &sizes, const std::vector<TPageRect> &columns,
                           const std::function<std::vector<TBlock>(double size)> &blocksAt,
                           const std::function<double(double size)> &spacingAt);

// Font sizes, in points, a clue is tried at: 10 down to 7 by half points.
std::vector<double> ClueFontSizes();
