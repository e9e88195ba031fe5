// SPDX-License-Identifier: MIT
// Word starts and clue numbers, derived from the black squares and bars.
#include "FullPuzzleFixture.h"
#include "RecordFixture.h"
#include "TestPrinting.h"
#include "logic/Numbering.h"
#include "logic/WordOrder.h"

#include <QTest>

#include <random>

namespace {
// Checks which squares start across and down words and what clue number a square gets, on puzzle
// records and on full puzzles with bars. The record tests build a grid from strings, '#' being
// black, and compare the answers with written-out tables or, on random grids, with the record's
// own clue references. The full-puzzle test has DrawnWords turn the word list into text, then
// repeats this with the bars moved by BarsOnTheOtherSide. Columns and rows count from 1, column
// first. This 4 x 4 grid serves the first three tests, so changing a square changes their tables.
const std::vector<std::string> NumberingExample = {
    "...#",
    ".#..",
    "....",
    "#...",
};
} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name without that ending, which then runs once per row, so the two names
// must change together.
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
    void barsAndVoidSquaresEndWordsAsBlackSquaresDo_data();
    void barsAndVoidSquaresEndWordsAsBlackSquaresDo();
};

namespace {
// The words of one direction in Tab order, "number letters", comma-separated;
// every square of a word must lead back to it.
QString DrawnWords(const TFullPuzzle &puzzle, bool across)
{
    QStringList words;
    // The list mixes both directions; filtering it keeps the order within one direction, so a
    // wrong order shows up in the text as well as a wrong word.
    for (const TWord &word : WordsInTabOrder(puzzle)) {
        if (word.Across != across)
            continue;
        QString letters;
        for (const TCell &square : SquaresOfWord(puzzle, word)) {
            letters += QString::fromStdString(puzzle.Answer(square.Col, square.Row));
            // The marker goes in right after the letter concerned, so the comparison fails and its
            // message shows which square led to another word.
            if (WordThrough(puzzle, square.Col, square.Row, across) != word)
                letters += QStringLiteral("(not its word)");
        }
        // The number is asked of the word's first square. With no word in this direction the list
        // stays empty and the result is an empty string, as the "AB|C|DE" row expects for down.
        words << QString::number(ClueNumberAt(puzzle, word.Col, word.Row)) + QLatin1Char(' ') + letters;
    }
    return words.join(QStringLiteral(", "));
}

// The same bars given on the other square of each edge.
TFullPuzzle BarsOnTheOtherSide(TFullPuzzle puzzle)
{
    // The puzzle came in by value, so the caller's copy keeps its bars. One pass is enough: a
    // moved bar becomes a left or top bar, and the loop looks only at right and bottom ones, so it
    // is not moved again.
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col) {
            uint8_t &bars = puzzle.Cells[puzzle.Index(col, row)].Bars;
            // A right bar in the last column has no neighbour to take it and stays where it is;
            // the same goes for a bottom bar in the last row.
            if ((bars & BAR_RIGHT) && col < puzzle.Width) {
                bars &= uint8_t(~BAR_RIGHT);
                puzzle.Cells[puzzle.Index(col + 1, row)].Bars |= BAR_LEFT;
            }
            if ((bars & BAR_BOTTOM) && row < puzzle.Height) {
                bars &= uint8_t(~BAR_BOTTOM);
                puzzle.Cells[puzzle.Index(col, row + 1)].Bars |= BAR_TOP;
            }
        }
    return puzzle;
}
} // namespace

// Cell (1,1) starts 1 across and 1 down; (3,1) 2 down; (3,2) 3 across;
// (4,2) 4 down; (1,3) 5 across; (2,3) 6 down; (2,4) 7 across.
void NumberingTest::exampleGridStartsAndNumbersItsWords()
{
    const TPuzzleRecord record = fixture::RecordFromGrid(NumberingExample);
    const std::vector<std::string> across = {"A...", "..A.", "A...", ".A.."};
    const std::vector<std::string> down = {"D.D.", "...D", ".D..", "...."};
    // The number of starts met in reading order up to and including the square, so black squares
    // have one too: (4,1) holds 2 because (1,1) and (3,1) come before it. A square that starts
    // both ways counts once.
    const std::vector<std::vector<int>> numbers = {
        {1, 1, 2, 2},
        {2, 2, 3, 4},
        {5, 6, 6, 6},
        {6, 7, 7, 7},
    };
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) {
            // Names the square in the failure message, since the loop would otherwise not tell
            // which of the 16 failed. The tables are indexed from 0, hence the -1 on both
            // coordinates.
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
    // Nothing lies before the first row, so rows above the grid give 0 whatever the column.
    QTest::newRow("row 0") << 1 << 0 << 0;
    QTest::newRow("row -1") << 3 << -1 << 0;
    // A column outside the grid counts the whole row.
    QTest::newRow("column 0 of row 2") << 0 << 2 << 4;
    QTest::newRow("column 5 of row 1") << 5 << 1 << 2;
    // Far past the right edge of the last row, every start counts, which gives the highest number,
    // 7.
    QTest::newRow("column 99 of row 4") << 99 << 4 << 7;
}

void NumberingTest::clueNumberOfAnyCellIsTheLastNumberUpToIt()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, number);
    QCOMPARE(ClueNumberAt(fixture::RecordFromGrid(NumberingExample), col, row), number);
}

void NumberingTest::startCountsFollowReadingOrder_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");

    // The square itself is included: at (1,1) both counts are already 1.
    QTest::newRow("(1,1) starts both") << 1 << 1 << 1 << 1;
    QTest::newRow("(3,1)") << 3 << 1 << 1 << 2;
    QTest::newRow("(4,2)") << 4 << 2 << 2 << 3;
    QTest::newRow("(1,3)") << 1 << 3 << 3 << 3;
    QTest::newRow("(2,4)") << 2 << 4 << 4 << 4;
    // Four across and four down make eight words but only seven numbers, because (1,1) starts one
    // of each.
    QTest::newRow("(4,4)") << 4 << 4 << 4 << 4;
}

void NumberingTest::startCountsFollowReadingOrder()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, across);
    QFETCH(int, down);
    const TStartCounts counts = CountStartsUpTo(fixture::RecordFromGrid(NumberingExample), col, row);
    QCOMPARE(counts.Across, across);
    QCOMPARE(counts.Down, down);
}

void NumberingTest::wordStartsAtTheEdgesOfTheGrid_data()
{
    // Qt's metatype system knows QByteArrayList, so a grid can travel through the data table in
    // it; the test turns it into row strings.
    QTest::addColumn<QByteArrayList>("grid");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("down");

    // Column 1 has no left neighbour, so the grid's edge must count as the end of a word, just as
    // a black square would.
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
    // B has a black square on its left, as a first square would, but nothing on its right, so its
    // run is one square long and starts no word.
    QTest::newRow("one square between black and the right edge")
        << QByteArrayList{"A#B", "###", "###"} << 3 << 1 << false << false;
    QTest::newRow("one square between black and the bottom edge")
        << QByteArrayList{"###", "###", "#A#"} << 2 << 3 << false << false;
    // B has a white square on its right, yet A on its left means the word has already begun.
    QTest::newRow("second square of a word")
        << QByteArrayList{"ABC", "###", "###"} << 2 << 1 << false << false;
    // White squares to the right and below are not enough: the square itself must be white.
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

    // C at (4,1) and F at (1,4) are single squares against the edge. If a start test looked one
    // square too far, a zero or a letter there would pass for a white neighbour and make them
    // words.
    TPuzzleRecord record = fixture::RecordFromGrid({"AB#C", "DE##", "####", "F###"});
    for (int i = 0; i < MAX_GRID; ++i) {
        // The first index is the column and the second the row, both from 0, so [4][i] is the
        // square (5, i + 1). The grid size stays 4, which is what must keep these squares out.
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
    // Three lone letters in the corners of a 23 x 23 grid, each on a last column or last row. None
    // has a white neighbour, so the last check expects the number 0.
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
    // The fixed seed and the plain remainders give the same grids on each run and with each
    // standard library, so a reported trial number can be reproduced.
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 200; ++trial) {
        // Sizes run from 2 to 23. Size 1 is left out because its single white square starts both
        // ways without being a run of two.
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
                // A reference of 0 means that no word starts here, so a start and a non-zero
                // reference must go together, in each direction by itself.
                if (across != (ref.Across != 0) || down != (ref.Down != 0)) {
                    QString grid;
                    for (const std::string &line : rows)
                        grid += QString::fromLatin1(line.c_str()) + "\n";
                    // QFAIL leaves the test function at once, so the whole grid goes into the
                    // message.
                    QFAIL(qPrintable(QString("trial %1, cell (%2,%3) of\n%4")
                                         .arg(trial).arg(col).arg(row).arg(grid)));
                }
                // Raised before the comparison below, because a square that starts a word already
                // carries the new number. One that starts both ways raises it by one, not two.
                if (across || down)
                    ++numbered;
                QCOMPARE(ClueNumberAt(record, col, row), numbered);
            }
    }
}

void NumberingTest::barsAndVoidSquaresEndWordsAsBlackSquaresDo_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QString>("across");
    QTest::addColumn<QString>("down");
    // In the drawings '/' ends a row, '|' is a bar right of the square before it, '_' a bar below
    // it, '~' a void square and '#' a black one. Here A is cut off from B but still takes number 1
    // for its down word ADG, so BC is number 2.
    QTest::newRow("bar cuts a lone letter off an across word")
        << "A|BC/DEF/GHI" << "2 BC, 4 DEF, 5 GHI" << "1 ADG, 2 BEH, 3 CFI";
    // The bar under B leaves it no down word, so C gets number 2, and E in the second row starts
    // EH as number 4.
    QTest::newRow("bar below starts a down word under it")
        << "AB_C/DEF/GHI" << "1 ABC, 3 DEF, 5 GHI" << "1 ADG, 2 CFI, 4 EH";
    // C stands between two bars and gets no number, so DE is 2. A single row has no down words.
    QTest::newRow("bars split a row into two words")
        << "AB|C|DE" << "1 AB, 2 DE" << "";
    QTest::newRow("bar splits a row into two numbered words")
        << "ABC|DE/FGHIJ" << "1 ABC, 4 DE, 6 FGHIJ" << "1 AF, 2 BG, 3 CH, 4 DI, 5 EJ";
    QTest::newRow("bars on the grid's edge change nothing")
        << "ABC|/DEF_" << "1 ABC, 4 DEF" << "1 AD, 2 BE, 3 CF";
    // The first white square, A at (2,1), takes number 1, and C below the void square starts both
    // CDE and CF as 3.
    QTest::newRow("void square ends words as a black one")
        << "~AB/CDE/FGH" << "1 AB, 3 CDE, 4 FGH" << "1 ADG, 2 BEH, 3 CF";
    QTest::newRow("no bars, no void: as black squares alone")
        << "CAT#/O#RE/WORD" << "1 CAT, 3 RE, 5 WORD" << "1 COW, 2 TRR, 4 ED";
}

void NumberingTest::barsAndVoidSquaresEndWordsAsBlackSquaresDo()
{
    QFETCH(QString, drawing);
    QFETCH(QString, across);
    QFETCH(QString, down);
    const TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing(drawing.toStdString());
    QCOMPARE(DrawnWords(puzzle, true), across);
    QCOMPARE(DrawnWords(puzzle, false), down);
    // An edge must end a word whichever of its two squares holds the bar, so the same texts are
    // expected again.
    const TFullPuzzle mirrored = BarsOnTheOtherSide(puzzle);
    QCOMPARE(DrawnWords(mirrored, true), across);
    QCOMPARE(DrawnWords(mirrored, false), down);
}

// Runs the tests without creating an application object. The .moc file has to be included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_APPLESS_MAIN(NumberingTest)
#include "NumberingTest.moc"
