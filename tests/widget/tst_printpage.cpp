// SPDX-License-Identifier: MIT
// The printed page drawn into an image: black and white squares where the
// puzzle has them, circles, shading, the solver's letters only when asked,
// a rebus whole inside its square, and further pages only for clues that do
// not fit on one.
#include "ClueStyleRows.h"
#include "FullPuzzleFixture.h"
#include "print/PuzzlePage.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
const QColor Shade(0xFF, 0xCC, 0x00);

// CA# / A[RE]E / #TE with a circle at (1,2) and shade at (3,2).
TFullPuzzle SmallPuzzle()
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing("CA#/A[RE]E/#TE");
    puzzle.Cells[puzzle.Index(1, 2)].Circled = true;
    puzzle.Cells[puzzle.Index(3, 2)].Shade = Shade.rgb() & 0xFFFFFF;
    puzzle.Title = "Tiny";
    puzzle.Author = "Ann Author";
    puzzle.Across = {{1, "Feline"}, {3, "Bird of prey"}, {5, "Consumed"}};
    puzzle.Down = {{1, "Taxi"}, {2, "Musical work"}, {4, "Tea"}};
    puzzle.SetEntry(1, 1, "C");
    puzzle.SetEntry(2, 2, "RE");
    return puzzle;
}

struct TPrinted {
    QImage Image;
    QRectF Grid;
    double Cell = 0;
    QPointF At(int col, int row, double x = 0.5, double y = 0.5) const
    {
        return {Grid.x() + (col - 1 + x) * Cell, Grid.y() + (row - 1 + y) * Cell};
    }
    bool Dark(const QPointF &point) const { return qGray(Image.pixel(point.toPoint())) < 100; }
    // Dark pixels in the given part of a square (fractions of the square).
    int Ink(int col, int row, double x0, double y0, double x1, double y1) const
    {
        int count = 0;
        const QPoint from = At(col, row, x0, y0).toPoint();
        const QPoint to = At(col, row, x1, y1).toPoint();
        for (int y = from.y(); y <= to.y(); ++y)
            for (int x = from.x(); x <= to.x(); ++x)
                count += qGray(Image.pixel(x, y)) < 128 ? 1 : 0;
        return count;
    }
};

TPrinted Print(const TFullPuzzle &puzzle, bool withLetters)
{
    TPrinted printed;
    printed.Image = QImage(800, 1100, QImage::Format_RGB32);
    printed.Image.fill(Qt::white);
    const QRectF page(40, 40, 720, 1020);
    QPainter painter(&printed.Image);
    DrawPuzzlePages(painter, page, puzzle, withLetters);
    painter.end();
    printed.Grid = PrintedGridRect(&printed.Image, page, puzzle);
    printed.Cell = printed.Grid.width() / puzzle.Width;
    return printed;
}
} // namespace

class PrintPageTest : public QObject {
    Q_OBJECT

private slots:
    void squaresAreBlackOrWhiteAsThePuzzleHasThem();
    void aCircledSquareHasACircleAndAShadedOneItsColour();
    void lettersArePrintedOnlyWhenAskedAndARebusWhole();
    void aSecondPageOnlyWhenTheCluesDoNotFitInTheSmallestFont();
    void barsAreThickVoidSquaresLeftOutAndCluesKeepTheirItalics();
    void everyClueStyleChangesThePrintedClue_data();
    void everyClueStyleChangesThePrintedClue();
};

void PrintPageTest::everyClueStyleChangesThePrintedClue_data()
{
    AddClueStyleRows();
}

void PrintPageTest::everyClueStyleChangesThePrintedClue()
{
    QFETCH(int, style);
    TFullPuzzle puzzle = SmallPuzzle();
    puzzle.Across[1].Text = "Bird of prey, a long clue that the column has to wrap over some lines of its own";
    const TPrinted printed = Print(puzzle, false);
    const QImage &plain = printed.Image;
    puzzle.Across[1].Styles = {{5, 2, uint8_t(style)}, {14, 9, uint8_t(style)}};
    const QImage styled = Print(puzzle, false).Image;
    QVERIFY(styled != plain);
    // Only the clues change: the grid stays as it was.
    const QRect grid = printed.Grid.toAlignedRect();
    QCOMPARE(styled.copy(grid), plain.copy(grid));
}

// AB|C / DE_F / GH~ : a bar after B, one under E, a void square last.
void PrintPageTest::barsAreThickVoidSquaresLeftOutAndCluesKeepTheirItalics()
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing("AB|C/DE_F/GH~");
    fixture::NameWordClues(puzzle);
    const TPrinted printed = Print(puzzle, false);
    auto darkAcross = [&printed](QPointF from, QPointF step, int length) {
        int dark = 0;
        for (int i = 0; i < length; ++i, from += step)
            dark += qGray(printed.Image.pixel(from.toPoint())) < 200;
        return dark;
    };
    const int span = int(printed.Cell / 2);
    const int line = darkAcross(printed.At(1, 1, 0.75, 0.7), {1, 0}, span);
    const int bar = darkAcross(printed.At(2, 1, 0.75, 0.7), {1, 0}, span);
    QVERIFY2(line >= 1 && bar >= 3 * line && bar >= printed.Cell * 0.13,
             qPrintable(QStringLiteral("line %1, bar %2").arg(line).arg(bar)));
    QVERIFY(darkAcross(printed.At(2, 2, 0.5, 0.75), {0, 1}, span) >= bar - 1);
    // The void square is paper, and the border runs round it, not past it.
    QVERIFY(!printed.Dark(printed.At(3, 3)));
    QVERIFY(!printed.Dark(QPointF(printed.Grid.right() - 1, printed.At(3, 3).y())));
    QVERIFY(printed.Dark(QPointF(printed.Grid.right() - 1, printed.At(3, 2).y())));
    QVERIFY(printed.Dark(printed.At(3, 3, 0.0, 0.5)));
    // A given letter is printed on a blank grid.
    puzzle.Cells[puzzle.Index(1, 2)].Given = true;
    const TPrinted given = Print(puzzle, false);
    QVERIFY(given.Ink(1, 2, 0.3, 0.4, 0.7, 0.9) > 0);
    QCOMPARE(printed.Ink(1, 2, 0.3, 0.4, 0.7, 0.9), 0);
    // A clue's italic stretch changes the page; its enumeration is printed.
    puzzle.Across[0].Enumeration = "2";
    const QImage plain = Print(puzzle, false).Image;
    puzzle.Across[0].Styles = {{0, 2, STYLE_ITALIC}};
    QVERIFY(Print(puzzle, false).Image != plain);
}

void PrintPageTest::squaresAreBlackOrWhiteAsThePuzzleHasThem()
{
    const TFullPuzzle puzzle = SmallPuzzle();
    const TPrinted printed = Print(puzzle, false);
    QVERIFY(printed.Cell > 20);
    QVERIFY(QRectF(40, 40, 720, 1020).contains(printed.Grid));
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col) {
            const bool black = puzzle.IsBlack(col, row);
            // Below the number and away from the circle's line.
            const QPointF centre = printed.At(col, row, 0.5, 0.6);
            if (col == 3 && row == 2)
                continue; // shaded
            QVERIFY2(printed.Dark(centre) == black, qPrintable(QStringLiteral("square %1,%2").arg(col).arg(row)));
        }
    // The grid's border is drawn round it.
    QVERIFY(printed.Dark(QPointF(printed.Grid.center().x(), printed.Grid.top())));
    QVERIFY(printed.Dark(QPointF(printed.Grid.right() - 1, printed.Grid.center().y())));
    // Squares that start a word carry their number in the top left.
    QVERIFY(printed.Ink(1, 1, 0.04, 0.04, 0.35, 0.35) > 0);
    QVERIFY(printed.Ink(3, 2, 0.04, 0.04, 0.35, 0.35) > 0);
    QCOMPARE(printed.Ink(2, 2, 0.04, 0.04, 0.35, 0.35), 0);
}

void PrintPageTest::aCircledSquareHasACircleAndAShadedOneItsColour()
{
    const TPrinted printed = Print(SmallPuzzle(), false);
    // The circle's line at the left and right of the square's middle height;
    // a square without one is white there.
    QVERIFY(printed.Ink(1, 2, 0.03, 0.45, 0.12, 0.55) > 0);
    QVERIFY(printed.Ink(1, 2, 0.88, 0.45, 0.97, 0.55) > 0);
    QCOMPARE(printed.Ink(2, 3, 0.03, 0.45, 0.12, 0.55), 0);
    QCOMPARE(printed.Ink(3, 3, 0.85, 0.45, 0.92, 0.55), 0);
    QCOMPARE(QColor(printed.Image.pixel(printed.At(3, 2, 0.5, 0.7).toPoint())), Shade);
    QCOMPARE(QColor(printed.Image.pixel(printed.At(2, 2, 0.5, 0.7).toPoint())), QColor(Qt::white));
}

void PrintPageTest::lettersArePrintedOnlyWhenAskedAndARebusWhole()
{
    const TPrinted blank = Print(SmallPuzzle(), false);
    const TPrinted letters = Print(SmallPuzzle(), true);
    QCOMPARE(blank.Ink(1, 1, 0.2, 0.4, 0.8, 0.95), 0);
    QCOMPARE(blank.Ink(2, 2, 0.1, 0.4, 0.9, 0.95), 0);
    QVERIFY(letters.Ink(1, 1, 0.2, 0.4, 0.8, 0.95) > 0);
    // An empty square stays empty.
    QCOMPARE(letters.Ink(2, 1, 0.1, 0.4, 0.9, 0.95), 0);
    // RE: ink in both halves of the square, none past its lines.
    QVERIFY(letters.Ink(2, 2, 0.08, 0.4, 0.45, 0.95) > 0);
    QVERIFY(letters.Ink(2, 2, 0.55, 0.4, 0.92, 0.95) > 0);
    QCOMPARE(letters.Ink(1, 2, 0.4, 0.4, 0.6, 0.85), 0);
}

void PrintPageTest::aSecondPageOnlyWhenTheCluesDoNotFitInTheSmallestFont()
{
    QImage image(800, 1100, QImage::Format_RGB32);
    const QRectF page(40, 40, 720, 1020);
    int newPages = 0;
    auto newPage = [&newPages, &image] {
        ++newPages;
        image.fill(Qt::white);
        return true;
    };
    TFullPuzzle puzzle = SmallPuzzle();
    {
        QPainter painter(&image);
        QCOMPARE(DrawPuzzlePages(painter, page, puzzle, false, newPage), 1);
    }
    QCOMPARE(newPages, 0);

    const std::string clue = "A clue long enough to take several lines in a narrow column of small print, "
                             "as the longest clues of large puzzles do";
    for (int i = 0; i < 150; ++i) {
        puzzle.Across.push_back({10 + i, clue});
        puzzle.Down.push_back({10 + i, clue});
    }
    QPainter painter(&image);
    const int pages = DrawPuzzlePages(painter, page, puzzle, false, newPage);
    QVERIFY(pages > 1);
    QCOMPARE(newPages, pages - 1);
    // A device that cannot begin another page ends the drawing there.
    QCOMPARE(DrawPuzzlePages(painter, page, puzzle, false, [] { return false; }), 1);
}

QTEST_MAIN(PrintPageTest)
#include "tst_printpage.moc"
