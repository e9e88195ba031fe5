// SPDX-License-Identifier: MIT
// What screen readers see of the main window: the grid as a table of squares,
// the clue bar and the headings as text, the tool bar and its divider.
#pragma once

#include <QString>

class TGridBox;

// Installs the interfaces; call before the window's controls are made.
void InstallAccessibility();

// The spoken name of square (col, row): its place, the words it starts and
// its letter, or that it is black.
QString CellAccessibleName(int col, int row);

// Square (col, row) now shows something else.
void NotifyCellChanged(TGridBox *grid, int col, int row);
// Square (col, row) takes the next letter.
void NotifyCellFocus(TGridBox *grid, int col, int row);
