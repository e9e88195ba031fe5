// SPDX-License-Identifier: MIT
// Grid painting: cell size, colours, the full repaint and direct drawing of
// single squares and words.
#include "RunKelvoUnit1.h"

#include "logic/XwdGameProcsUnit.h"
#include "puzzle/PuzzleRecord.h"

#include <cmath>

namespace {
const QColor Navy(0, 0, 128);
const QColor Yellow(255, 255, 0);
} // namespace

void TRunKelvoForm1::ComputeCellSize()
{
    // Round half to even, as the cell-size table expects (47.5 gives 48).
    CellSize = static_cast<int>(std::nearbyint(double(GridBox->width()) / PuzzleRecord.GridSize)) - 1;
}

void TRunKelvoForm1::InitGridColours()
{
    LineColour = Qt::black;
    CellColour = Qt::white;
    TCanvas &canvas = GridBox->Canvas();
    canvas.SetFontColor(Navy);
    canvas.SetFontName(QStringLiteral("Arial"));
    canvas.SetFontBold(true);
}

void TRunKelvoForm1::GridBoxPaint()
{
    if (PuzzleRecord.GridSize < 1 || CellSize < 1)
        return;
    TCanvas &canvas = GridBox->Canvas();
    // Every paint starts from the view's own font.
    canvas.SetFontName(QStringLiteral("Arial"));
    canvas.SetFontBold(true);
    canvas.SetFontColor(Navy);
    canvas.SetFontCharHeight(11);
    int counter = 0;
    for (int row = 1; row <= PuzzleRecord.GridSize; ++row) {
        const int y = (row - 1) * CellSize;
        for (int col = 1; col <= PuzzleRecord.GridSize; ++col) {
            const int x = (col - 1) * CellSize;
            if (XwdProcs->IsAcrossStart(col, row) || XwdProcs->IsDownStart(col, row))
                ++counter;
            DrawCell(x, y, counter, CellColour);
        }
    }
    if (Direction != DIR_NONE)
        PaintWord(CurrentX(), CurrentY(), Yellow);
}

void TRunKelvoForm1::PaintCell(int x, int y, int number, const QColor &colour)
{
    DrawCell(x, y, number, colour);
    GridBox->ShowDrawing();
}

void TRunKelvoForm1::DrawCell(int x, int y, int number, const QColor &colour)
{
    if (CellSize < 1)
        return;
    TCanvas &canvas = GridBox->Canvas();
    const int col = x / CellSize + 1;
    const int row = y / CellSize + 1;
    uint8_t letter = ShowingSolution ? PuzzleRecord.Solution(col, row) : PuzzleRecord.Entry(col, row);
    if (ShowingSolution && letter == ' ')
        letter = '?';
    const QColor noted = canvas.FontColorValue();
    const bool black = PuzzleRecord.IsBlack(col, row);
    canvas.SetPenColor(LineColour);
    canvas.SetBrushColor(black ? LineColour : colour);
    canvas.Rectangle(x, y, x + CellSize + 1, y + CellSize + 1);
    canvas.SetBrushStyle(TBrushStyle::Clear);
    if (XwdProcs->IsAcrossStart(col, row) || XwdProcs->IsDownStart(col, row)) {
        canvas.SetFontSizePoints(static_cast<int>(std::nearbyint(CellSize / 3.8)));
        canvas.SetFontName(QStringLiteral("Arial"));
        canvas.SetFontColor(Qt::black);
        canvas.SetFontBold(false);
        canvas.TextOut(x + 2, y, std::to_string(number));
        canvas.SetFontHeight(CellSize - FORM_BORDER_WIDTH / 2);
        canvas.SetFontColor(noted);
        canvas.SetFontBold(true);
    }
    if (letter != 0 && letter != BLACK_CELL) {
        const std::string text(1, static_cast<char>(letter));
        const int w = canvas.TextWidth(text);
        const int h = canvas.TextHeight(text);
        canvas.TextOut(x + (CellSize - w) / 2 + 4, y + (CellSize - h) / 2 + 4, text);
        canvas.SetBrushStyle(TBrushStyle::Solid);
    }
}

void TRunKelvoForm1::PaintWord(int x, int y, const QColor &colour)
{
    if (CellSize < 1 || PuzzleRecord.GridSize < 1)
        return;
    const bool removing = colour == QColor(Qt::white);
    const QColor fill = removing ? CellColour : colour;
    int col = x / CellSize + 1;
    int row = y / CellSize + 1;
    int px = (col - 1) * CellSize;
    int py = (row - 1) * CellSize;
    do {
        DrawCell(px, py, XwdProcs->ClueNumberAt(col, row), fill);
        if (Direction == DIR_ACROSS) {
            ++col;
            px += CellSize;
        } else {
            ++row;
            py += CellSize;
        }
    } while (col != PuzzleRecord.GridSize + 1 && row != PuzzleRecord.GridSize + 1
             && col <= MAX_GRID && row <= MAX_GRID && !PuzzleRecord.IsBlack(col, row));
    GridBox->ShowDrawing();
    if (removing)
        Direction = DIR_NONE;
}
