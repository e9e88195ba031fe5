// SPDX-License-Identifier: MIT
// The zoom steps of the grid's squares and the window that fits them.
#include "logic/GridZoom.h"

#include <QTest>

namespace {
// The desktop window's parts beside and below a grid: the clue lists, the
// clue bar, the tool bar, the borders and a menu bar of 25 pixels.
const TRoom Chrome{237, 124};
// The window at the actual size of a 15 x 15 grid's 31-pixel squares.
const TRoom Least{712, 599};
} // namespace

// Three functions are tested through tables, and the numbers rest on one sum: a grid needs its
// columns or rows times the square, plus one pixel for the closing line, and the chrome comes on
// top. FitCell solves that sum for the square and WindowFor for the window.
class GridZoomTest : public QObject {
    Q_OBJECT

private slots:
    void zoomStepsGoFromTheLeastSquareToThreeTimesTheActual_data();
    void zoomStepsGoFromTheLeastSquareToThreeTimesTheActual();
    void aWindowFitsTheLargestSquaresItHasRoomFor_data();
    void aWindowFitsTheLargestSquaresItHasRoomFor();
    void theWindowGrowsToShowTheGridUpToTheScreen_data();
    void theWindowGrowsToShowTheGridUpToTheScreen();
};

void GridZoomTest::zoomStepsGoFromTheLeastSquareToThreeTimesTheActual_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("cell");   // the squares now
    QTest::addColumn<int>("zoomIn"); // the squares after Zoom In; 0: no step
    QTest::addColumn<int>("zoomOut");
    // The rows hold sizes in pixels, although NextZoom answers with a percentage. At 31 pixels the
    // largest step is three times that, 93, where zooming in gives 0. At the other end the squares
    // stop at 14.
    QTest::newRow("15 x 15 at the actual size") << 31 << 31 << 34 << 28;
    QTest::newRow("three times is the largest") << 31 << 93 << 0 << 78;
    QTest::newRow("the least square is the smallest") << 31 << 16 << 21 << 14;
    QTest::newRow("a large grid's squares cannot shrink") << 20 << 14 << 15 << 0;
    QTest::newRow("a 5 x 5 grid goes three times as large") << 94 << 250 << 282 << 235;
    // A size of 40 lies between two steps, as happens after fitting to a window. Zooming goes to
    // the neighbours 47 and 39 and does not first snap to the nearest step.
    QTest::newRow("from a fitted size, the next step either way") << 31 << 40 << 47 << 39;
}

void GridZoomTest::zoomStepsGoFromTheLeastSquareToThreeTimesTheActual()
{
    QFETCH(int, actual);
    QFETCH(int, cell);
    QFETCH(int, zoomIn);
    QFETCH(int, zoomOut);
    const int in = NextZoom(actual, cell, true);
    const int out = NextZoom(actual, cell, false);
    // A result of 0 means there is no step that way. It is kept as 0, because as a percentage it
    // would be turned into a size.
    QCOMPARE(in == 0 ? 0 : ZoomedCell(actual, in), zoomIn);
    QCOMPARE(out == 0 ? 0 : ZoomedCell(actual, out), zoomOut);
    // At 100 percent the square has its actual size, unless that is below the least one.
    QCOMPARE(ZoomedCell(actual, 100), std::max(actual, LEAST_CELL));
    QVERIFY(ZoomedCell(actual, 300) >= 3 * actual);
}

void GridZoomTest::aWindowFitsTheLargestSquaresItHasRoomFor_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cell");
    QTest::newRow("the actual window of a 15 x 15 grid") << 712 << 599 << 15 << 15 << 31;
    // The height leaves 1050 - 124 = 926 pixels, and (926 - 1) / 31 gives 29 whole pixels. The
    // width alone would allow 54.
    QTest::newRow("31 x 31 maximised on 1920 x 1080, the height limits") << 1920 << 1050 << 31 << 31 << 29;
    QTest::newRow("a wide grid, the width limits") << 1000 << 700 << 21 << 15 << 36;
    QTest::newRow("64 x 64 on a laptop: the least square, scrolled") << 1366 << 740 << 64 << 64 << 14;
    // The room left is negative here, and the result must still be the least square.
    QTest::newRow("a window smaller than the chrome") << 200 << 100 << 5 << 5 << 14;
    // Squares of 40 would need 15 * 40 + 1 = 601 pixels, and the window has 600 left for them.
    QTest::newRow("one pixel short of the next size") << 237 + 15 * 40 << 124 + 15 * 40 << 15 << 15 << 39;
    QTest::newRow("exactly the next size") << 237 + 15 * 40 + 1 << 124 + 15 * 40 + 1 << 15 << 15 << 40;
}

void GridZoomTest::aWindowFitsTheLargestSquaresItHasRoomFor()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, cell);
    QCOMPARE(FitCell({width, height}, Chrome, cols, rows), cell);
}

void GridZoomTest::theWindowGrowsToShowTheGridUpToTheScreen_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("window");
    const QSize screen(1920, 1050);
    QTest::newRow("the actual size keeps the window") << 31 << 15 << 15 << QSize(712, 599);
    // Squares of 20 need far less room, but the result does not go below the least window.
    QTest::newRow("a smaller square never shrinks it") << 20 << 15 << 15 << QSize(712, 599);
    QTest::newRow("a larger square grows it") << 40 << 15 << 15 << QSize(237 + 601, 124 + 601);
    // The height would be 124 + 1396 = 1520, so it is held at the screen's 1050, while the width
    // of 1633 still fits. The two sides are limited separately.
    QTest::newRow("up to the screen, and the grid scrolls") << 93 << 15 << 15 << QSize(237 + 1396, 1050);
    QTest::newRow("a 64 x 64 grid") << 14 << 64 << 64 << QSize(237 + 897, 1021);
}

void GridZoomTest::theWindowGrowsToShowTheGridUpToTheScreen()
{
    QFETCH(int, cell);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(QSize, window);
    const TRoom room = WindowFor(cell, cols, rows, Chrome, Least, {1920, 1050});
    // The room is turned into a QSize so that a failed comparison can print both sizes.
    QCOMPARE(QSize(room.Width, room.Height), window);
}

QTEST_APPLESS_MAIN(GridZoomTest)
#include "GridZoomTest.moc"
