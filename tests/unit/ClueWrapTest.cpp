// SPDX-License-Identifier: MIT
// Line breaking of clue-list entries, with a made-up font in which every
// character is 5 pixels wide and a blank 3, and widths of 100 pixels for both
// the measuring width D and the drawing width A. So "M" is 5, a number field
// such as "  1 " is 14, and a run of k letters is 5k.
//
// The entries below are made of letter runs; the comment of each gives the
// widths that matter.
#include "TestPrinting.h"
#include "logic/ClueWrap.h"

#include <QTest>

namespace {
constexpr int Width = 100;

int FakeWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c == ' ' ? 3 : 5;
    return width;
}

QByteArray Run(char letter, int count)
{
    return QByteArray(count, letter);
}
} // namespace

class ClueWrapTest : public QObject {
    Q_OBJECT

private slots:
    void oneLineIs16HighInAcrossAnd15InDown();
    void measuredHeightCountsTheLinesOfTheMeasuringRule_data();
    void measuredHeightCountsTheLinesOfTheMeasuringRule();
    void drawnLinesFollowTheDrawingRule_data();
    void drawnLinesFollowTheDrawingRule();
    void blanklessContinuationStaysWholeOnItsLine_data();
    void blanklessContinuationStaysWholeOnItsLine();
};

// ACROSS has a base height of 14, DOWN of 13; an entry adds 2 to its lines.
void ClueWrapTest::oneLineIs16HighInAcrossAnd15InDown()
{
    const std::string one = "  1 Cat";
    const std::string two = "  1 " + std::string(16, 'a') + " " + std::string(10, 'b');
    QCOMPARE(ClueListMeasureHeight(one, Width, 14, FakeWidth), 16);
    QCOMPARE(ClueListMeasureHeight(one, Width, 13, FakeWidth), 15);
    QCOMPARE(ClueListMeasureHeight(two, Width, 14, FakeWidth), 30);
    QCOMPARE(ClueListMeasureHeight(two, Width, 13, FakeWidth), 28);
}

void ClueWrapTest::measuredHeightCountsTheLinesOfTheMeasuringRule_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("lines");

    // P is a first line that the first cut keeps whole: "  1 " and 16
    // letters and a blank, 97 wide. A word after it always goes to line 2.
    const QByteArray p = "  1 " + Run('a', 16) + " ";

    // First overflow limit: D.
    QTest::newRow("width D is one line") << QByteArray("  1 aaaaa bbbbb cccccc") << 1;
    QTest::newRow("D + 1 is two lines") << QByteArray("  1 aaa bbb ccc ddd eee") << 2;

    // Second overflow limit: D + 4, on "M" and the reversed continuation.
    QTest::newRow("continuation D + 4 wide stays on line 2")
        << p + "bbbbb ccccc dddd eeee" << 2; // "M" + 99
    QTest::newRow("continuation D + 5 wide takes a third line")
        << p + "bbb ccc ddd eee fff gg" << 3; // "M" + 100

    // Third overflow limit: D - 4. The second cut keeps "M", 18 letters and a
    // blank (98) on line 2 and moves the rest (reversed) to line 3.
    QTest::newRow("third line D - 4 wide stays the last")
        << p + "ccccc dddddd eeeeee " + Run('b', 18) << 3; // "M" + 91
    QTest::newRow("third line D - 3 wide takes a fourth line")
        << p + "cc dd eeee ffff gggg " + Run('b', 18) << 4; // "M" + 92

    // The continuation holds its characters reversed, so the second cut works
    // from the words nearest the first line: here it keeps "M" and the 19
    // letters of the last word (103, just fitting) and moves the 91 wide
    // words to line 3. Taken in order it would move the 19 letters (100) and
    // need a fourth line.
    QTest::newRow("second cut moves the words nearest the first line")
        << p + "ccccc dddddd eeeeee " + Run('b', 19) << 3;

    // Every stop test allows D plus a blank, whatever the overflow limit.
    QTest::newRow("first line fitting only with its blank is kept")
        << QByteArray("  1 aaaaaa bbbbb ccccc dddddd eeeeee ffffff") << 2; // 103, "M" + 96
    QTest::newRow("second cut stops at D plus a blank, not more")
        << p + Run('c', 15) + " ddd " + Run('b', 16) << 4; // keeps 88, not 106

    // When no blank is left in the text being cut, the cut ends there.
    QTest::newRow("one word too wide for a continuation") << p + Run('b', 25) << 3;
    QTest::newRow("nothing but the number on line 1") << "  1 " + Run('b', 40) << 3;
    QTest::newRow("no blank at all") << Run('b', 30) << 2;
    QTest::newRow("eighty characters take four lines")
        << "  1 " + QByteArray("xxx ").repeated(20) << 4;
    QTest::newRow("never more than four lines") << "  1 " + QByteArray("xxx ").repeated(60) << 4;
}

void ClueWrapTest::measuredHeightCountsTheLinesOfTheMeasuringRule()
{
    QFETCH(QByteArray, text);
    QFETCH(int, lines);

    // Base heights of the ACROSS and DOWN lists: one line is 16 and 15 high,
    // two lines 30 and 28.
    for (int base : {14, 13}) {
        const int height = ClueListMeasureHeight(text.toStdString(), Width, base, FakeWidth);
        QVERIFY2(height == lines * base + 2,
                 qPrintable(QString("base %1: height %2, expected %3")
                                .arg(base).arg(height).arg(lines * base + 2)));
    }
}

void ClueWrapTest::drawnLinesFollowTheDrawingRule_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QByteArrayList>("lines");

    const QByteArray wide("  1 aaaaaaaaaa bbbbbbbbbb cccccccccc"); // 170
    QTest::newRow("one-line rectangle is never split") << wide << false << QByteArrayList{wide};
    QTest::newRow("width A is not split")
        << QByteArray("  1 aaaaa bbbbb cccccc") << true
        << QByteArrayList{"  1 aaaaa bbbbb cccccc"};
    QTest::newRow("cut at a blank, the blank dropped")
        << QByteArray("  1 aaaaaaaaaaaaaaaa bbbbbbbbbb") << true
        << QByteArrayList{"  1 aaaaaaaaaaaaaaaa", "bbbbbbbbbb"};
    // "  1 aaaaa bbbbb cccccc" is exactly A wide, so it is cut one word earlier.
    QTest::newRow("first line strictly narrower than A")
        << QByteArray("  1 aaaaa bbbbb cccccc dddd") << true
        << QByteArrayList{"  1 aaaaa bbbbb", "cccccc dddd"};

    // Line 1 below is "  1 " and 16 letters, 94 wide; tw("M") is 5.
    const QByteArray first = "  1 " + Run('a', 16);
    QTest::newRow("continuation between A - M and A stays whole")
        << first + " bbbbbbbbbb ccccccccc" << true
        << QByteArrayList{first, "bbbbbbbbbb ccccccccc"}; // 98
    QTest::newRow("continuation exactly A stays whole")
        << first + " bbb ccc ddd eee fff gg" << true
        << QByteArrayList{first, "bbb ccc ddd eee fff gg"}; // 100
    // Once cut, a continuation must end narrower than A - M: 95 is not.
    QTest::newRow("cut continuation strictly narrower than A - M")
        << first + " bbb ccc ddd eee ff gg hhhh" << true
        << QByteArrayList{first, "bbb ccc ddd eee ff", "gg hhhh"};
    QTest::newRow("fourth line is never split")
        << first + " " + Run('b', 18) + " " + Run('c', 18) + " " + Run('d', 24) + " e" << true
        << QByteArrayList{first, Run('b', 18), Run('c', 18), Run('d', 24) + " e"};
    QTest::newRow("number alone when the first word is too wide")
        << "  1 " + Run('b', 18) << true << QByteArrayList{"  1", Run('b', 18)};
}

void ClueWrapTest::drawnLinesFollowTheDrawingRule()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, split);
    QFETCH(QByteArrayList, lines);

    const TClueLines drawn = ClueListSplitLines(text.toStdString(), Width, split, FakeWidth);
    while (lines.size() < 4)
        lines << QByteArray();
    QCOMPARE(std::vector<std::string>({drawn.First, drawn.Second, drawn.Third, drawn.Fourth}),
             Rows(lines));
}

// A line is cut only at a blank: when none is left, the text stays whole on
// its line however wide it is.
void ClueWrapTest::blanklessContinuationStaysWholeOnItsLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("lines");

    QTest::newRow("one long word after the number")
        << "  1 " + Run('b', 30) << QByteArrayList{"  1", Run('b', 30)};
    QTest::newRow("one long word after a short one")
        << "  1 a " + Run('b', 25) << QByteArrayList{"  1 a", Run('b', 25)};
    QTest::newRow("one long word on line 3")
        << "  1 " + Run('a', 16) + " " + Run('b', 18) + " " + Run('c', 30)
        << QByteArrayList{"  1 " + Run('a', 16), Run('b', 18), Run('c', 30)};
}

void ClueWrapTest::blanklessContinuationStaysWholeOnItsLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, lines);

    const TClueLines drawn = ClueListSplitLines(text.toStdString(), Width, true, FakeWidth);
    while (lines.size() < 4)
        lines << QByteArray();
    QCOMPARE(std::vector<std::string>({drawn.First, drawn.Second, drawn.Third, drawn.Fourth}),
             Rows(lines));
}

QTEST_APPLESS_MAIN(ClueWrapTest)
#include "ClueWrapTest.moc"
