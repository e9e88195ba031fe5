// SPDX-License-Identifier: MIT
// Where an arrow key takes the current point of the grid.
#include "RecordFixture.h"
#include "TestPrinting.h"
#include "logic/ArrowMove.h"

#include <QTest>

// Feeds ArrowTarget small drawn grids and compares the point it returns with the expected one. The
// tables count squares from 1, and the tests turn them into points by (col - 1) * Cell, so column
// 3 starts at X = 40. The first test starts from the corner of a square, the second from several
// points inside one. Declaring the metatype lets TArrow values pass through the table columns and
// QFETCH.
Q_DECLARE_METATYPE(TArrow)

namespace {
// The side of a square in the points handed to ArrowTarget; offsets inside a square run from 0 to
// 19.
constexpr int Cell = 20;
} // namespace

class ArrowMoveTest : public QObject {
    Q_OBJECT

private slots:
    void arrowMovesToTheNextWhiteSquare_data();
    void arrowMovesToTheNextWhiteSquare();
    void offsetInsideTheSquareIsKept_data();
    void offsetInsideTheSquareIsKept();
};

void ArrowMoveTest::arrowMovesToTheNextWhiteSquare_data()
{
    QTest::addColumn<QByteArrayList>("grid");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<TArrow>("key");
    QTest::addColumn<int>("toCol");
    QTest::addColumn<int>("toRow");

    // White squares are 1, 3 and 4 of the first row, and of the first column in the grid below;
    // '.' is white too, only '#' is black.
    const QByteArrayList row{"A#B.#", "#####", "#####", "#####", "#####"};
    const QByteArrayList column{"A####", "#####", "B####", ".####", "#####"};
    QTest::newRow("right to a neighbour") << row << 3 << 1 << TArrow::Right << 4 << 1;
    // Square 2 is black, so the walk goes on to square 3.
    QTest::newRow("right over a black square") << row << 1 << 1 << TArrow::Right << 3 << 1;
    QTest::newRow("left over a black square") << row << 3 << 1 << TArrow::Left << 1 << 1;
    QTest::newRow("down over a black square") << column << 1 << 1 << TArrow::Down << 1 << 3;
    QTest::newRow("up over a black square") << column << 1 << 3 << TArrow::Up << 1 << 1;
    QTest::newRow("right over two black squares")
        << QByteArrayList{"A##B#", "#####", "#####", "#####", "#####"} << 1 << 1 << TArrow::Right
        << 4 << 1;

    // Only black squares up to the edge: the walk turns back at the edge and
    // stops on the first white square, the one it started from.
    QTest::newRow("right, only black to the edge") << row << 4 << 1 << TArrow::Right << 4 << 1;
    // From square 3 the walk meets black squares 2 and 1, turns at the edge and comes back to 3.
    QTest::newRow("left, only black to the edge")
        << QByteArrayList{"##AB#", "#####", "#####", "#####", "#####"} << 3 << 1 << TArrow::Left
        << 3 << 1;
    QTest::newRow("down, only black to the edge") << column << 1 << 4 << TArrow::Down << 1 << 4;
    QTest::newRow("up, only black to the edge")
        << QByteArrayList{"#####", "#####", "A####", "B####", "#####"} << 1 << 3 << TArrow::Up
        << 1 << 3;
    // Three black squares lie between the start and the edge. The walk back must end on square 2
    // and not run on to the white square 1.
    QTest::newRow("right, far from the edge")
        << QByteArrayList{"AB###", "#####", "#####", "#####", "#####"} << 2 << 1 << TArrow::Right
        << 2 << 1;

    // At the edge itself there is nowhere to go.
    const QByteArrayList open{"ABCDE", "FGHIJ", "KLMNO", "PQRST", "UVWXY"};
    QTest::newRow("up from the first row") << open << 2 << 1 << TArrow::Up << 2 << 1;
    QTest::newRow("left from the first column") << open << 1 << 2 << TArrow::Left << 1 << 2;
    QTest::newRow("right from the last column") << open << 5 << 1 << TArrow::Right << 5 << 1;
    QTest::newRow("down from the last row") << open << 3 << 5 << TArrow::Down << 3 << 5;
    QTest::newRow("down in the open") << open << 3 << 2 << TArrow::Down << 3 << 3;
    QTest::newRow("left into the first column") << open << 2 << 4 << TArrow::Left << 1 << 4;
    QTest::newRow("up into the first row") << open << 4 << 2 << TArrow::Up << 4 << 1;
    QTest::newRow("right into the last column") << open << 4 << 3 << TArrow::Right << 5 << 3;
    // The only square touches all four edges, so the point stays.
    QTest::newRow("a 1 x 1 grid") << QByteArrayList{"A"} << 1 << 1 << TArrow::Right << 1 << 1;
}

void ArrowMoveTest::arrowMovesToTheNextWhiteSquare()
{
    QFETCH(QByteArrayList, grid);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(TArrow, key);
    QFETCH(int, toCol);
    QFETCH(int, toRow);

    const TPuzzleRecord record = fixture::RecordFromGrid(Rows(grid));
    const TGridPoint to = ArrowTarget(record, Cell, {(col - 1) * Cell, (row - 1) * Cell}, key);
    QCOMPARE(to.X, (toCol - 1) * Cell);
    QCOMPARE(to.Y, (toRow - 1) * Cell);
}

void ArrowMoveTest::offsetInsideTheSquareIsKept_data()
{
    QTest::addColumn<TArrow>("key");
    QTest::addColumn<int>("toCol");
    QTest::addColumn<int>("toRow");

    // From (3,3) of the grid below.
    QTest::newRow("left") << TArrow::Left << 1 << 3;
    // Square 4 is black and the last, so the walk returns to column 3 and the point must come back
    // unchanged.
    QTest::newRow("right, turning back") << TArrow::Right << 3 << 3;
    QTest::newRow("up") << TArrow::Up << 3 << 1;
    QTest::newRow("down") << TArrow::Down << 3 << 4;
}

void ArrowMoveTest::offsetInsideTheSquareIsKept()
{
    QFETCH(TArrow, key);
    QFETCH(int, toCol);
    QFETCH(int, toRow);

    const TPuzzleRecord record =
        fixture::RecordFromGrid({"##A#", "####", "A#B#", "##C#"});
    // The corner, a point with unequal offsets that would show swapped axes, and the last point
    // still inside the square. With (7, 13) the start is (47, 53), and Left must give (7, 53).
    for (const auto &offset : {std::pair{0, 0}, std::pair{7, 13}, std::pair{19, 19}}) {
        const TGridPoint from{2 * Cell + offset.first, 2 * Cell + offset.second};
        const TGridPoint to = ArrowTarget(record, Cell, from, key);
        QCOMPARE(to.X, (toCol - 1) * Cell + offset.first);
        QCOMPARE(to.Y, (toRow - 1) * Cell + offset.second);
    }
}

QTEST_APPLESS_MAIN(ArrowMoveTest)
#include "ArrowMoveTest.moc"
