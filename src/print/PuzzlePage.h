// SPDX-License-Identifier: MIT
// The printed puzzle: the title, author and copyright at the top, the grid
// with its numbers, circles and shading (blank, or with the solver's
// letters), and every clue, across then down, then the notes, in columns.
// One routine draws it for a printer, a PDF file and a test image alike.
#pragma once

#include "puzzle/FullPuzzle.h"

#include <QRectF>
#include <functional>

class QPainter;
class QPaintDevice;

// Draws the puzzle into `page` (the printable rectangle, in the painter's
// device units). The clues take the largest font that lets them fit on the
// page; when even the smallest does not, they go on over further pages,
// each begun by `newPage` (QPdfWriter::newPage, QPrinter::newPage), which
// returns false when it cannot. Without `newPage` only the first page is
// drawn. Returns the number of pages drawn.
int DrawPuzzlePages(QPainter &painter, const QRectF &page, const TFullPuzzle &puzzle, bool withLetters,
                    const std::function<bool()> &newPage = {});


// Where DrawPuzzlePages draws the grid on its first page, for `device`.
QRectF PrintedGridRect(QPaintDevice *device, const QRectF &page, const TFullPuzzle &puzzle);
