// SPDX-License-Identifier: MIT
// The squares' side as the solver zooms the grid and as the window fits it:
// zoom steps in percent of the actual size (the side the window of a puzzle
// program gives), and the largest squares a window's room takes.
#pragma once

// The smallest square that stays readable.
constexpr int LEAST_CELL = 14;
// The largest zoom step, in percent of the actual size.
constexpr int MAX_ZOOM = 300;

struct TRoom {
    int Width = 0;
    int Height = 0;
};

// The side of a square at `percent` of `actual`; never below LEAST_CELL.
int ZoomedCell(int actual, int percent);
// The zoom step after (in) or before a grid of `cell` squares: the percent
// of the nearest step whose square is larger (in) or smaller; 0 when there
// is none.
int NextZoom(int actual, int cell, bool in);

// The window's parts beside and below the grid take `chrome`; the grid gets
// the rest of `window`. The largest side with which cols x rows squares fit
// whole, at least LEAST_CELL (the grid scrolls then).
int FitCell(TRoom window, TRoom chrome, int cols, int rows);
// The window that shows cols x rows squares of `cell` whole, never smaller
// than `least` (the window at the actual size) and at most `screen`.
TRoom WindowFor(int cell, int cols, int rows, TRoom chrome, TRoom least, TRoom screen);
