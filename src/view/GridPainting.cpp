// SPDX-License-Identifier: MIT
// Grid painting: cell size, colours, the full repaint and direct drawing of
// single squares and words.
#include "RunKelvoUnit1.h"

#include "logic/Numbering.h"
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/Utf8Text.h"

#include <algorithm>
#include <cmath>

namespace {
const QColor Navy(0, 0, 128);
const QColor PencilGrey(128, 128, 128);
} // namespace

void TRunKelvoForm1::ComputeCellSize()
{
    const int side = std::max(FullPuzzle.Width, FullPuzzle.Height);
    if (side > MAX_GRID) {
        CellSize = LargeGridCell;
        return;
    }
    // Round half to even, as the cell-size table expects (47.5 gives 48).
    CellSize = static_cast<int>(std::nearbyint(double(GridBox->width()) / side)) - 1;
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
    if (FullPuzzle.Width < 1 || CellSize < 1)
        return;
    TCanvas &canvas = GridBox->Canvas();
    // Every paint starts from the view's own font.
    canvas.SetFontName(QStringLiteral("Arial"));
    canvas.SetFontBold(true);
    canvas.SetFontColor(Navy);
    canvas.SetFontCharHeight(11);
    int counter = 0;
    for (int row = 1; row <= FullPuzzle.Height; ++row) {
        const int y = (row - 1) * CellSize;
        for (int col = 1; col <= FullPuzzle.Width; ++col) {
            const int x = (col - 1) * CellSize;
            if (StartsWord(FullPuzzle, GridHasBars, col, row))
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

std::string TRunKelvoForm1::LetterShown(int col, int row) const
{
    std::string letter = ShowingSolution ? FullPuzzle.Answer(col, row) : FullPuzzle.Entry(col, row);
    if (RebusEntry && !ShowingSolution && CellSize >= 1 && col == CurrentX() / CellSize + 1
        && row == CurrentY() / CellSize + 1)
        letter = RebusText;
    if (ShowingSolution && letter == " ")
        letter = "?";
    return PuzzleLetter(letter);
}

void TRunKelvoForm1::DrawCell(int x, int y, int number, const QColor &colour)
{
    if (CellSize < 1)
        return;
    TCanvas &canvas = GridBox->Canvas();
    const int col = x / CellSize + 1;
    const int row = y / CellSize + 1;
    // No square at all: the grid's background, which is the window's, shows.
    if (FullPuzzle.IsVoid(col, row))
        return;
    const std::string letter = LetterShown(col, row);
    const QColor noted = canvas.FontColorValue();
    const bool black = FullPuzzle.IsBlack(col, row);
    const TFullCell &cell = FullPuzzle.Cell(col, row);
    QColor fill = colour;
    // Shading lies under the highlight: only an unhighlighted square shows it.
    if (cell.Shade != NO_SHADE && colour == CellColour)
        fill = QColor::fromRgb(cell.Shade);
    canvas.SetPenColor(LineColour);
    canvas.SetBrushColor(black ? LineColour : fill);
    canvas.Rectangle(x, y, x + CellSize + 1, y + CellSize + 1);
    // Bars lie on the lines, as thick as 3 pixels to a 20-pixel square, and
    // reach past their ends by half that, so that bars meeting at a corner
    // join. A square draws the parts of every bar that lie inside it (its
    // own edges and those ending at its corners), and only those: a square
    // drawn later never covers another's number or letter.
    const int thick = std::max(2, (CellSize * 3 + 10) / 20);
    const int half = (thick - 1) / 2;
    const auto barPart = [&](int left, int top, int width, int height) {
        canvas.SetBrushColor(LineColour);
        canvas.Rectangle(std::max(left, x), std::max(top, y), std::min(left + width, x + CellSize + 1),
                         std::min(top + height, y + CellSize + 1));
    };
    for (int k = 0; k < 2 && GridHasBars; ++k)
        for (int j = -1; j <= 1; ++j) {
            if (FullPuzzle.BarRightOf(col - 1 + k, row + j))
                barPart((col - 1 + k) * CellSize - half, (row + j - 1) * CellSize - half, thick, CellSize + thick);
            if (FullPuzzle.BarBelow(col + j, row - 1 + k))
                barPart((col + j - 1) * CellSize - half, (row - 1 + k) * CellSize - half, CellSize + thick, thick);
        }
    // A number keeps clear of a bar on the square's left or top edge.
    const int reach = thick - half - 1;
    const int numberX = x + 2 + (GridHasBars && FullPuzzle.BarRightOf(col - 1, row) ? reach : 0);
    const int numberY = y + (GridHasBars && FullPuzzle.BarBelow(col, row - 1) ? reach : 0);
    canvas.SetBrushStyle(TBrushStyle::Clear);
    if (cell.Circled && !black)
        canvas.Ellipse(x + 1, y + 1, x + CellSize, y + CellSize);
    if (StartsWord(FullPuzzle, GridHasBars, col, row)) {
        canvas.SetFontSizePoints(static_cast<int>(std::nearbyint(CellSize / 3.8)));
        canvas.SetFontName(QStringLiteral("Arial"));
        canvas.SetFontColor(Qt::black);
        canvas.SetFontBold(false);
        canvas.TextOut(numberX, numberY, std::to_string(number));
        canvas.SetFontHeight(CellSize - FORM_BORDER_WIDTH / 2);
        canvas.SetFontColor(noted);
        canvas.SetFontBold(true);
    }
    if (!letter.empty() && (PuzzleTextIsUtf8 || static_cast<uint8_t>(letter[0]) != BLACK_CELL)) {
        const QFont font = canvas.Font();
        int w = canvas.TextWidth(letter);
        int h = canvas.TextHeight(letter);
        // A rebus shrinks until it fits inside the square's lines.
        const auto chars = SplitUtf8(letter);
        const bool rebus = PuzzleTextIsUtf8 && chars && chars->size() > 1;
        int pixels = CellSize - FORM_BORDER_WIDTH / 2;
        while (rebus && w > CellSize - 3 && pixels > 5) {
            canvas.SetFontHeight(--pixels);
            w = canvas.TextWidth(letter);
            h = canvas.TextHeight(letter);
        }
        const QColor ink = canvas.FontColorValue();
        if (!ShowingSolution && Pencil.IsPencilled(col, row))
            canvas.SetFontColor(PencilGrey);
        if (canvas.Font() == font)
            canvas.TextOut(x + (CellSize - w) / 2 + 4, y + (CellSize - h) / 2 + 4, letter);
        else
            canvas.TextOut(x + (CellSize - w) / 2 + 1, y + (CellSize - h) / 2 + 2, letter);
        canvas.SetFontColor(ink);
        canvas.SetFont(font);
        canvas.SetBrushStyle(TBrushStyle::Solid);
    }
    if (!MarkedWrong.empty() && FullPuzzle.InGrid(col, row) && MarkedWrong[FullPuzzle.Index(col, row)])
        DrawErrorCross(col, row);
}

void TRunKelvoForm1::DrawErrorCross(int col, int row)
{
    TCanvas &canvas = GridBox->Canvas();
    const int notedWidth = canvas.PenWidthValue();
    const QColor notedColour = canvas.PenColorValue();
    // Zoomed squares take a cross as much bolder.
    canvas.SetPenWidth(ActualCell > 0 ? std::max(2, 2 * CellSize / ActualCell) : 2);
    canvas.SetPenColor(QColor(255, 0, 0));
    const int l = (col - 1) * CellSize;
    const int t = (row - 1) * CellSize;
    const int r = col * CellSize;
    const int b = row * CellSize;
    canvas.MoveTo(l + 6, t + 6);
    canvas.LineTo(r - 5, b - 5);
    canvas.MoveTo(r - 5, t + 6);
    canvas.LineTo(l + 6, b - 5);
    canvas.SetPenWidth(notedWidth);
    canvas.SetPenColor(notedColour);
}

void TRunKelvoForm1::PaintWord(int x, int y, const QColor &colour)
{
    if (CellSize < 1 || FullPuzzle.Width < 1)
        return;
    const bool removing = colour == QColor(Qt::white);
    const QColor fill = removing ? CellColour : colour;
    int col = x / CellSize + 1;
    int row = y / CellSize + 1;
    int px = (col - 1) * CellSize;
    int py = (row - 1) * CellSize;
    bool barred = false;
    do {
        DrawCell(px, py, ClueNumberAt(FullPuzzle, GridHasBars, col, row), fill);
        barred = BarAfter(FullPuzzle, col, row, Direction == DIR_ACROSS);
        if (Direction == DIR_ACROSS) {
            ++col;
            px += CellSize;
        } else {
            ++row;
            py += CellSize;
        }
    } while (col != FullPuzzle.Width + 1 && row != FullPuzzle.Height + 1 && col <= MAX_FULL_GRID
             && row <= MAX_FULL_GRID && !FullPuzzle.IsBlack(col, row) && !barred);
    GridBox->ShowDrawing();
    if (removing)
        Direction = DIR_NONE;
}
