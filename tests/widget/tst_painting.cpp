// SPDX-License-Identifier: MIT
// Grid painting: cell size, black squares, clue numbers and word highlights,
// read back from the grid view's image.
#include "PlayerFixture.h"

#include <QTest>

using namespace Fixture;

// Starts a player on the fixture's five by five grid, then reads pixels back from the grid view to
// check what was painted. The tests either take the picture as it stands after Start or call the
// form's paint methods directly and compare each square's colour. Squares are named by column and
// row counted from 1, while the paint methods take pixel offsets, so the tests convert through the
// shared CellSize. Start must succeed first, because CellSize and PuzzleRecord are read as globals
// afterwards.
class GridPaintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    // Runs after each test function and each data row, so an unexpected box is reported against
    // the row that raised it.
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void cellSizeFollowsTheGridSize_data();
    void cellSizeFollowsTheGridSize();
    void fullPaintShowsBlackAndWhiteSquaresOnly();
    void gridCoversNCellsPlusOnePixelAndLeavesTheRestAsBackground();
    void blackSquareIsFilledBlackWhateverColourItIsGiven_data();
    void blackSquareIsFilledBlackWhateverColourItIsGiven();
    void numbersAppearOnlyOnWordStarts();
    void numberPassedForASquareThatStartsNoWordIsNotDrawn();
    void paintWordStopsAtBlackSquareOrEdge_data();
    void paintWordStopsAtBlackSquareOrEdge();
    void paintWordWithWhiteRemovesTheHighlightAndEndsTheSelection();
};

// Each size leaves room for N cells plus a closing line within 475 pixels. For 19, cells of 25
// would fill all 475 and leave no pixel for that line, so 24 is expected.
void GridPaintingTest::cellSizeFollowsTheGridSize_data()
{
    QTest::addColumn<int>("gridSize");
    QTest::addColumn<int>("cellSize");
    QTest::newRow("15") << 15 << 31;
    QTest::newRow("17") << 17 << 27;
    QTest::newRow("10, a half rounds to even") << 10 << 47;
    QTest::newRow("23") << 23 << 20;
    QTest::newRow("19") << 19 << 24;
    QTest::newRow("21") << 21 << 22;
}

void GridPaintingTest::cellSizeFollowsTheGridSize()
{
    QFETCH(int, gridSize);
    QFETCH(int, cellSize);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    QCOMPARE(p.Form().GridBox->width(), 475);
    // The started form keeps its width while only the puzzle's size changes. FullPuzzle is rebuilt
    // from the changed record before the cell size is computed, so both globals agree on the size.
    PuzzleRecord.GridSize = static_cast<int16_t>(gridSize);
    FullPuzzle = FullPuzzleFromRecord(PuzzleRecord);
    p.Form().ComputeCellSize();
    QCOMPARE(CellSize, cellSize);
}

void GridPaintingTest::fullPaintShowsBlackAndWhiteSquaresOnly()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    QCOMPARE(CellSize, 94);
    QCOMPARE(p.Colours(1), QStringLiteral("..#.."));
    QCOMPARE(p.Colours(2), QStringLiteral(".#..."));
    QCOMPARE(p.Colours(3), QStringLiteral("....."));
    QCOMPARE(p.Colours(4), QStringLiteral(".#.##"));
    QCOMPARE(p.Colours(5), QStringLiteral("....."));
}

void GridPaintingTest::gridCoversNCellsPlusOnePixelAndLeavesTheRestAsBackground()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    const int edge = p.N() * CellSize;
    const QColor background = p.Form().GridBox->palette().color(QPalette::Button);
    // Without this the checks below could not tell the closing line or a white square from the
    // area around the grid.
    QVERIFY(background != White && background != Black);
    const QImage image = p.Image();
    // With five cells of 94 the edge is 470: pixel 470 is the closing line and 471 is already
    // background.
    QCOMPARE(image.pixelColor(edge, 10), Black);
    QCOMPARE(image.pixelColor(edge + 1, 10), background);
    QCOMPARE(image.pixelColor(10, edge), Black);
    QCOMPARE(image.pixelColor(10, edge + 1), background);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), background);
}

void GridPaintingTest::blackSquareIsFilledBlackWhateverColourItIsGiven_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::newRow("yellow") << Yellow;
    QTest::newRow("white") << White;
    QTest::newRow("red") << Red;
}

void GridPaintingTest::blackSquareIsFilledBlackWhateverColourItIsGiven()
{
    QFETCH(QColor, colour);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Form().PaintCell(CellSize, CellSize, 4, colour); // (2, 2) is black
    p.Form().PaintCell(2 * CellSize, CellSize, 4, colour); // (3, 2) is white
    // The square without its grid lines: 93 by 93, or 8649 pixels, for a cell of 94. Requiring all
    // of them black also proves that the number 4 passed in leaves no mark.
    const int inside = (CellSize - 1) * (CellSize - 1);
    QCOMPARE(p.Count(2, 2, Black), inside);
    QCOMPARE(p.Background(3, 2), colour);
}

void GridPaintingTest::numbersAppearOnlyOnWordStarts()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    // A run of one square is no word: (2, 3) has black squares above and below and lies inside an
    // across word, so it gets no number.
    const QStringList numbered = {QStringLiteral("n.#nn"), QStringLiteral(".#n.."), QStringLiteral("n...."),
                                  QStringLiteral(".#.##"), QStringLiteral("n....")};
    for (int row = 1; row <= 5; ++row) {
        QString seen;
        for (int col = 1; col <= 5; ++col)
            seen += PuzzleRecord.IsBlack(col, row) ? QLatin1Char('#')
                                                    : p.HasNumber(col, row) ? QLatin1Char('n') : QLatin1Char('.');
        QCOMPARE(seen, numbered[row - 1]);
    }
}

void GridPaintingTest::numberPassedForASquareThatStartsNoWordIsNotDrawn()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Form().PaintCell(CellSize, 0, 7, Yellow); // (2, 1) starts no word
    p.Form().PaintCell(3 * CellSize, 0, 2, Yellow); // (4, 1) starts two
    QCOMPARE(p.Background(2, 1), Yellow);
    QVERIFY(!p.HasNumber(2, 1));
    QVERIFY(p.HasNumber(4, 1));
}

void GridPaintingTest::paintWordStopsAtBlackSquareOrEdge_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("across to a black square")
        << 1 << 1 << 1 << QStringList{"YY#..", ".#...", ".....", ".#.##", "....."};
    // Painting runs forward from the given square, not from the word's start, so (1, 3) and (2, 3)
    // stay white.
    QTest::newRow("across from the middle to the edge")
        << 1 << 3 << 3 << QStringList{"..#..", ".#...", "..YYY", ".#.##", "....."};
    QTest::newRow("down to a black square")
        << 2 << 4 << 1 << QStringList{"..#Y.", ".#.Y.", "...Y.", ".#.##", "....."};
    QTest::newRow("down to the edge")
        << 2 << 3 << 2 << QStringList{"..#..", ".#Y..", "..Y..", ".#Y##", "..Y.."};
    QTest::newRow("no direction walks down")
        << 0 << 1 << 2 << QStringList{"..#..", "Y#...", "Y....", "Y#.##", "Y...."};
}

void GridPaintingTest::paintWordStopsAtBlackSquareOrEdge()
{
    QFETCH(int, direction);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QStringList, expected);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    // PaintWord takes its direction from the form, so this must be set before the call.
    p.Form().Direction = direction;
    // Any pixel inside the first square names it.
    p.Form().PaintWord((col - 1) * CellSize + 5, (row - 1) * CellSize + CellSize - 5, Yellow);
    // All five rows are compared, so paint spilling outside the word fails too.
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(p.Colours(r), expected[r - 1]);
    QCOMPARE(p.Form().Direction, direction);
}

void GridPaintingTest::paintWordWithWhiteRemovesTheHighlightAndEndsTheSelection()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Form().Direction = DIR_ACROSS;
    p.Form().PaintWord(0, 2 * CellSize, Yellow);
    QCOMPARE(p.Colours(3), QStringLiteral("YYYYY"));
    QCOMPARE(p.Form().Direction, DIR_ACROSS);
    // White clears the direction as well as the highlight, whereas yellow keeps it; a caller
    // painting another across word afterwards has to set Direction again.
    p.Form().PaintWord(0, 2 * CellSize, White);
    QCOMPARE(p.Colours(3), QStringLiteral("....."));
    QCOMPARE(p.Form().Direction, DIR_NONE);
}

QTEST_MAIN(GridPaintingTest)
#include "tst_painting.moc"
