// SPDX-License-Identifier: MIT
// Word starts and clue numbers, derived from the black squares.
#include "RecordFixture.h"
#include "TestPrinting.h"
#include "logic/Numbering.h"

#include <QtTest>

#include <random>

namespace {
const std::vector<std::string> Example = {
    "...#",
    ".#..",
    "....",
    "#...",
};
} // namespace

class NumberingTest : public QObject {
    Q_OBJECT

private slots:
    void exampleGridStartsAndNumbersItsWords();
    void clueNumberOfAnyCellIsTheLastNumberUpToIt_data();
    void clueNumberOfAnyCellIsTheLastNumberUpToIt();
    void startCountsFollowReadingOrder_data();
    void startCountsFollowReadingOrder();
    void wordStartsAtTheEdgesOfTheGrid_data();
    void wordStartsAtTheEdgesOfTheGrid();
    void lastColumnAndRowNeverStartAWordWhateverLiesBeyond_data();
    void lastColumnAndRowNeverStartAWordWhateverLiesBeyond();
    void oneByOneWhiteGridStartsBothWays();
    void wordStartsAreTheFirstSquaresOfRunsOfTwoOrMore();
};

// Cell (1,1) starts 1 across and 1 down; (3,1) 2 down; (3,2) 3 across;
// (4,2) 4 down; (1,3) 5 across; (2,3) 6 down; (2,4) 7 across.
void NumberingTest::exampleGridStartsAndNumbersItsWords()
{
    const TPuzzleRecord record = fixture::RecordFromGrid(Example);
    const std::vector<std::string> across = {"A...", "..A.", "A...", ".A.."};
    const std::vector<std::string> down = {"D.D.", "...D", ".D..", "...."};
    const std::vector<std::vector<int>> numbers = {
        {1, 1, 2, 2},
        {2, 2, 3, 4},
        {5, 6, 6, 6},
        {6, 7, 7, 7},
    };
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) {
            const QByteArray cell = QString("(%1,%2)").arg(col).arg(row).toLatin1();
            QVERIFY2(IsAcrossStart(record, col, row) == (across[row - 1][col - 1] == 'A'), cell);
            QVERIFY2(IsDownStart(record, col, row) == (down[row - 1][col - 1] == 'D'), cell);
            QCOMPARE(ClueNumberAt(record, col, row), numbers[row - 1][col - 1]);
        }
}

void NumberingTest::clueNumberOfAnyCellIsTheLastNumberUpToIt_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("number");

    QTest::newRow("(2,1) after 1") << 2 << 1 << 1;
    QTest::newRow("(1,2) after 2") << 1 << 2 << 2;
    QTest::newRow("(4,3) after 6") << 4 << 3 << 6;
    QTest::newRow("black (4,1)") << 4 << 1 << 2;
    QTest::newRow("row 0") << 1 << 0 << 0;
    QTest::newRow("row -1") << 3 << -1 << 0;
    // A column outside the grid counts the whole row.
    QTest::newRow("column 0 of row 2") << 0 << 2 << 4;
    QTest::newRow("column 5 of row 1") << 5 << 1 << 2;
    QTest::newRow("column 99 of row 4") << 99 << 4 << 7;
}

void NumberingTest::clueNumberOfAnyCellIsTheLastNumberUpToIt()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, number);
    QCOMPARE(ClueNumberAt(fixture::RecordFromGrid(Example), col, row), number);
}

void NumberingTest::startCountsFollowReadingOrder_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");

    QTest::newRow("(1,1) starts both") << 1 << 1 << 1 << 1;
    QTest::newRow("(3,1)") << 3 << 1 << 1 << 2;
    QTest::newRow("(4,2)") << 4 << 2 << 2 << 3;
    QTest::newRow("(1,3)") << 1 << 3 << 3 << 3;
    QTest::newRow("(2,4)") << 2 << 4 << 4 << 4;
    QTest::newRow("(4,4)") << 4 << 4 << 4 << 4;
}

void NumberingTest::startCountsFollowReadingOrder()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, across);
    QFETCH(int, down);
    const TStartCounts counts = CountStartsUpTo(fixture::RecordFromGrid(Example), col, row);
    QCOMPARE(counts.Across, across);
    QCOMPARE(counts.Down, down);
}

void NumberingTest::wordStartsAtTheEdgesOfTheGrid_data()
{
    QTest::addColumn<QByteArrayList>("grid");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("down");

    QTest::newRow("column 1, white to its right")
        << QByteArrayList{"###", "AB#", "###"} << 1 << 2 << true << false;
    QTest::newRow("column 1, black to its right")
        << QByteArrayList{"###", "A#B", "###"} << 1 << 2 << false << false;
    QTest::newRow("row 1, white below")
        << QByteArrayList{"#A#", "#B#", "###"} << 2 << 1 << false << true;
    QTest::newRow("row 1, black below")
        << QByteArrayList{"#A#", "###", "#B#"} << 2 << 1 << false << false;
    QTest::newRow("corner starting both")
        << QByteArrayList{"AB#", "C##", "###"} << 1 << 1 << true << true;
    QTest::newRow("one square between black squares")
        << QByteArrayList{"###", "#A#", "###"} << 2 << 2 << false << false;
    QTest::newRow("one square between black and the right edge")
        << QByteArrayList{"A#B", "###", "###"} << 3 << 1 << false << false;
    QTest::newRow("one square between black and the bottom edge")
        << QByteArrayList{"###", "###", "#A#"} << 2 << 3 << false << false;
    QTest::newRow("second square of a word")
        << QByteArrayList{"ABC", "###", "###"} << 2 << 1 << false << false;
    QTest::newRow("black square")
        << QByteArrayList{"#AB", "A##", "B##"} << 1 << 1 << false << false;
}

void NumberingTest::wordStartsAtTheEdgesOfTheGrid()
{
    QFETCH(QByteArrayList, grid);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, across);
    QFETCH(bool, down);

    const TPuzzleRecord record = fixture::RecordFromGrid(Rows(grid));
    QCOMPARE(IsAcrossStart(record, col, row), across);
    QCOMPARE(IsDownStart(record, col, row), down);
}

// The record holds 0 beyond the grid, which is not a black square; a hand-made
// record may hold anything there.
void NumberingTest::lastColumnAndRowNeverStartAWordWhateverLiesBeyond_data()
{
    QTest::addColumn<int>("beyond");
    QTest::newRow("zero") << 0;
    QTest::newRow("a letter") << int('X');
    QTest::newRow("black square") << int(BLACK_CELL);
}

void NumberingTest::lastColumnAndRowNeverStartAWordWhateverLiesBeyond()
{
    QFETCH(int, beyond);

    TPuzzleRecord record = fixture::RecordFromGrid({"AB#C", "DE##", "####", "F###"});
    for (int i = 0; i < MAX_GRID; ++i) {
        record.SolutionGrid[4][i] = uint8_t(beyond); // column 5
        record.SolutionGrid[i][4] = uint8_t(beyond); // row 5
    }
    QVERIFY(!IsAcrossStart(record, 4, 1));
    QVERIFY(!IsDownStart(record, 4, 1));
    QVERIFY(!IsAcrossStart(record, 1, 4));
    QVERIFY(!IsDownStart(record, 1, 4));
    QCOMPARE(ClueNumberAt(record, 4, 4), 3); // (1,1), (2,1) and (1,2) only

    // At the full width there is nothing beyond to read at all.
    std::vector<std::string> rows(23, std::string(23, '#'));
    rows[0][22] = 'A';
    rows[22][0] = 'B';
    rows[22][22] = 'C';
    const TPuzzleRecord full = fixture::RecordFromGrid(rows);
    QVERIFY(!IsAcrossStart(full, 23, 1));
    QVERIFY(!IsDownStart(full, 23, 1));
    QVERIFY(!IsDownStart(full, 1, 23));
    QVERIFY(!IsAcrossStart(full, 23, 23));
    QVERIFY(!IsDownStart(full, 23, 23));
    QCOMPARE(ClueNumberAt(full, 23, 23), 0);
}

// Column 2 and row 2 lie outside a 1 x 1 puzzle and hold 0, not a black square.
void NumberingTest::oneByOneWhiteGridStartsBothWays()
{
    const TPuzzleRecord white = fixture::RecordFromGrid({"A"});
    QVERIFY(IsAcrossStart(white, 1, 1));
    QVERIFY(IsDownStart(white, 1, 1));
    QCOMPARE(ClueNumberAt(white, 1, 1), 1);

    const TPuzzleRecord black = fixture::RecordFromGrid({"#"});
    QVERIFY(!IsAcrossStart(black, 1, 1));
    QVERIFY(!IsDownStart(black, 1, 1));
    QCOMPARE(ClueNumberAt(black, 1, 1), 0);
}

// On grids of 2 x 2 and more the starts are exactly where a well-formed
// record carries a clue reference, and numbers run 1, 2, 3... without a gap.
void NumberingTest::wordStartsAreTheFirstSquaresOfRunsOfTwoOrMore()
{
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 2 + int(random() % 22);
        const int blackPercent = 10 + int(random() % 50);
        std::vector<std::string> rows(size_t(n), std::string(size_t(n), 'A'));
        for (std::string &row : rows)
            for (char &square : row)
                if (int(random() % 100) < blackPercent)
                    square = '#';
        const TPuzzleRecord record = fixture::RecordFromGrid(rows);

        int numbered = 0;
        for (int row = 1; row <= n; ++row)
            for (int col = 1; col <= n; ++col) {
                const TClueRef &ref = record.Ref(col, row);
                const bool across = IsAcrossStart(record, col, row);
                const bool down = IsDownStart(record, col, row);
                if (across != (ref.Across != 0) || down != (ref.Down != 0)) {
                    QString grid;
                    for (const std::string &line : rows)
                        grid += QString::fromLatin1(line.c_str()) + "\n";
                    QFAIL(qPrintable(QString("trial %1, cell (%2,%3) of\n%4")
                                         .arg(trial).arg(col).arg(row).arg(grid)));
                }
                if (across || down)
                    ++numbered;
                QCOMPARE(ClueNumberAt(record, col, row), numbered);
            }
    }
}

QTEST_APPLESS_MAIN(NumberingTest)
#include "NumberingTest.moc"
