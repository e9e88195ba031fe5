// SPDX-License-Identifier: MIT
// Judging the player's grid: only the white squares of the N x N grid count,
// and a letter is right only when it is exactly the solution byte.
#include "RecordFixture.h"
#include "TestPrinting.h"
#include "logic/AnswerCheck.h"

#include <QTest>

namespace {
// Four by four with 13 white squares; '#' is black. The É is given as its single windows-1252
// byte, because a record holds one byte a square.
const std::vector<std::string> Solution = {
    "CAT#",
    "A#OX",
    "REEF",
    "#\xC9TE", // É
};
} // namespace

// Three questions are put to the same entries: is the grid complete, is it correct, and which
// squares are wrong. They can differ, since a grid full of letters is complete even when one of
// them is wrong.
class AnswerCheckTest : public QObject {
    Q_OBJECT

private slots:
    void gridIsJudgedOnItsWhiteSquares_data();
    void gridIsJudgedOnItsWhiteSquares();
    void squaresOutsideTheGridAreIgnored();
    void emptyOrNegativeGridIsComplete();
};

void AnswerCheckTest::gridIsJudgedOnItsWhiteSquares_data()
{
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("correct");
    // The squares IsWrongSquare reports, drawn like the grid ('x' wrong).
    QTest::addColumn<QByteArrayList>("wrong");

    const QByteArrayList noneWrong{"....", "....", "....", "...."};

    QTest::newRow("all right") << QByteArrayList{"CAT ", "A OX", "REEF", " \xC9TE"} << true << true
                               << noneWrong;
    // An empty white square counts as wrong as well as missing, so all 13 white squares are
    // reported and the three black ones are not.
    QTest::newRow("nothing entered") << QByteArrayList{"    ", "    ", "    ", "    "} << false
                                     << false
                                     << QByteArrayList{"xxx.", "x.xx", "xxxx", ".xxx"};
    QTest::newRow("one empty square") << QByteArrayList{"CAT ", "A OX", "RE F", " \xC9TE"} << false
                                      << false
                                      << QByteArrayList{"....", "....", "..x.", "...."};
    QTest::newRow("one wrong letter") << QByteArrayList{"CAT ", "A OX", "REEF", " \xC9TA"} << true
                                      << false
                                      << QByteArrayList{"....", "....", "....", "...x"};
    QTest::newRow("small letter is wrong") << QByteArrayList{"CAt ", "A OX", "REEF", " \xC9TE"}
                                           << true << false
                                           << QByteArrayList{"..x.", "....", "....", "...."};
    // 0xE9 is é and 0xC9 is É: the bytes are compared as they are, with no folding of case.
    QTest::newRow("small accented letter is wrong")
        << QByteArrayList{"CAT ", "A OX", "REEF", " \xE9TE"} << true << false
        << QByteArrayList{"....", "....", "....", ".x.."};
    QTest::newRow("letters under black squares ignored")
        << QByteArrayList{"CATQ", "AZOX", "REEF", "Z\xC9TE"} << true << true << noneWrong;
    QTest::newRow("black square bytes under black squares ignored")
        << QByteArrayList{"CAT\xDB", "A\xDBOX", "REEF", "\xDB\xC9TE"} << true << true << noneWrong;
    // The literal is split after \xDB because a hexadecimal escape takes in every hexadecimal
    // digit that follows, and E and F are such digits. The byte fills its square, so the grid is
    // complete but not correct.
    QTest::newRow("black square byte on a white square is wrong")
        << QByteArrayList{"CAT ", "A OX", "R\xDB" "EF", " \xC9TE"} << true << false
        << QByteArrayList{"....", "....", ".x..", "...."};
}

void AnswerCheckTest::gridIsJudgedOnItsWhiteSquares()
{
    QFETCH(QByteArrayList, entries);
    QFETCH(bool, complete);
    QFETCH(bool, correct);
    QFETCH(QByteArrayList, wrong);

    TPuzzleRecord record = fixture::RecordFromGrid(Solution);
    fixture::SetEntries(record, Rows(entries));
    QCOMPARE(IsGridComplete(record), complete);
    QCOMPARE(IsGridCorrect(record), correct);
    // IsWrongSquare takes the column first and counts from 1, while the drawn rows are indexed row
    // first from 0.
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col)
            QVERIFY2(IsWrongSquare(record, col, row) == (wrong[row - 1][col - 1] == 'x'),
                     qPrintable(QString("(%1,%2)").arg(col).arg(row)));
}

// Beyond column and row N the record may hold anything: a white "solution"
// with no entry there must neither leave the grid incomplete nor wrong.
void AnswerCheckTest::squaresOutsideTheGridAreIgnored()
{
    TPuzzleRecord record = fixture::RecordFromGrid(Solution);
    fixture::SetEntries(record, {"CAT ", "A OX", "REEF", " \xC9TE"});
    // Column 5 and row 5 lie just outside the 4 x 4 grid, so a loop running one square too far
    // would meet them. At (6, 5) a solution Q even faces an entry Z, a wrong letter that must not
    // count.
    for (int i = 0; i < MAX_GRID; ++i) {
        record.SolutionGrid[4][i] = 'Q'; // column 5
        record.SolutionGrid[i][4] = 'Q'; // row 5
        record.EntryGrid[5][i] = 'Z';    // column 6
    }
    QVERIFY(IsGridComplete(record));
    QVERIFY(IsGridCorrect(record));
}

// With no squares to judge, nothing can be missing or wrong, so both answers are true. A negative
// size must behave like 0.
void AnswerCheckTest::emptyOrNegativeGridIsComplete()
{
    TPuzzleRecord record = fixture::RecordFromGrid(Solution);
    for (int16_t size : {int16_t(0), int16_t(-1)}) {
        record.GridSize = size;
        QVERIFY(IsGridComplete(record));
        QVERIFY(IsGridCorrect(record));
    }
}

QTEST_APPLESS_MAIN(AnswerCheckTest)
#include "AnswerCheckTest.moc"
