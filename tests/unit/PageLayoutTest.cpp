// SPDX-License-Identifier: MIT
// Where the printed page puts the grid and the clue columns, how clue blocks
// flow through the columns, and which clue font is taken.
#include "logic/PageLayout.h"

#include <QTest>

namespace {
// An A4 page inside 15 mm margins, in points.
const TPageRect A4Area{0, 0, 510, 770};

// Makes blocks that are not headings: the second member is the flag that ties a block to the one
// after it.
std::vector<TBlock> Blocks(std::initializer_list<double> heights)
{
    std::vector<TBlock> blocks;
    for (double height : heights)
        blocks.push_back({height, false});
    return blocks;
}

// "column:y" for each placement.
QString Placed(const std::vector<TPlacement> &placed)
{
    // Whole numbers print without decimals, so 40.0 becomes "40". Blocks that found no place have
    // no entry, which makes the text shorter than the list of heights.
    QStringList parts;
    for (const TPlacement &each : placed)
        parts << QStringLiteral("%1:%2").arg(each.Column).arg(each.Y);
    return parts.join(QLatin1Char(' '));
}
} // namespace

// Pure arithmetic on rectangles in points, with y growing downwards: columns across the width,
// then the grid and the columns under it, then blocks in columns, then the font size that makes
// the blocks fit.
class PageLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void cluesTakeAsManyColumnsAsTheWidthHolds_data();
    void cluesTakeAsManyColumnsAsTheWidthHolds();
    void gridSitsTopRightAndOnlyTheColumnsUnderItStartBelowIt_data();
    void gridSitsTopRightAndOnlyTheColumnsUnderItStartBelowIt();
    void blocksFlowDownAColumnThenIntoTheNext_data();
    void blocksFlowDownAColumnThenIntoTheNext();
    void theLargestFontThatFitsIsTakenElseTheSmallest();
};

void PageLayoutTest::cluesTakeAsManyColumnsAsTheWidthHolds_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    // Columns are at least 130 wide with 14 between them, at most 5.
    QTest::newRow("narrower than one column still has one") << 80.0 << 1;
    // n columns need 130n + 14(n - 1): two need 260 + 14 = 274, three 418, four 562 and five 706.
    // So 510 holds three and 720 holds five.
    QTest::newRow("exactly two") << 274.0 << 2;
    QTest::newRow("just short of two") << 273.0 << 1;
    QTest::newRow("A4 portrait") << 510.0 << 3;
    QTest::newRow("Letter landscape") << 720.0 << 5;
    // The width would hold 13 columns; the upper limit decides.
    QTest::newRow("a wall never has more than five") << 2000.0 << 5;
}

void PageLayoutTest::cluesTakeAsManyColumnsAsTheWidthHolds()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    // The area starts at (10, 20) rather than at the origin, so a column placed without the area's
    // own offset fails the checks.
    const std::vector<TPageRect> got = ClueColumns({10, 20, width, 500}, TPageRules{});
    QCOMPARE(int(got.size()), columns);
    // Equal widths, the gap between them, the area filled exactly.
    QCOMPARE(got.front().X, 10.0);
    // The widths come from a division, so the edges are compared with a small tolerance instead of
    // exactly.
    QVERIFY(qAbs(got.back().Right() - (10 + width)) < 1e-9);
    for (size_t i = 1; i < got.size(); ++i) {
        QCOMPARE(got[i].Width, got[0].Width);
        QVERIFY(qAbs(got[i].X - got[i - 1].Right() - 14) < 1e-9);
    }
}

void PageLayoutTest::gridSitsTopRightAndOnlyTheColumnsUnderItStartBelowIt_data()
{
    QTest::addColumn<int>("gridColumns");
    QTest::addColumn<int>("gridRows");
    QTest::addColumn<double>("cell");
    QTest::addColumn<QString>("columnTops"); // where each clue column starts
    // A4: three columns of 160.67; the grid spans two of them (335.33 wide)
    // and at most 0.6 of the height (462).
    QTest::newRow("15 x 15 is as wide as two columns") << 15 << 15 << 335.333333 / 15 << "0 347.333 347.333";
    // Two columns would allow squares of 67, but 36 is the limit. The grid is 180 wide and starts
    // at x = 330, inside the second column, which ends at 335.33; so that column moves down too,
    // to 180 + 12.
    QTest::newRow("a small grid keeps to half-inch squares") << 5 << 5 << 36.0 << "0 192 192";
    // 21 rows in 462 give squares of 22 and a width of 220. The grid starts at x = 290 and again
    // touches the last two columns.
    QTest::newRow("a tall grid is held by the height") << 10 << 21 << 462.0 / 21 << "0 474 474";
    // Squares of 510 / 31 = 16.45 make the grid 279.68 high, so with the gap of 12 all three
    // columns start at 291.68.
    QTest::newRow("a grid wider than high spans every column") << 31 << 17 << 510.0 / 31 << "291.677 291.677 291.677";
}

void PageLayoutTest::gridSitsTopRightAndOnlyTheColumnsUnderItStartBelowIt()
{
    QFETCH(int, gridColumns);
    QFETCH(int, gridRows);
    QFETCH(double, cell);
    QFETCH(QString, columnTops);
    const TPageLayout layout = LayOutFirstPage(A4Area, gridColumns, gridRows, TPageRules{});
    QVERIFY2(qAbs(layout.Cell - cell) < 1e-3, qPrintable(QString::number(layout.Cell)));
    QVERIFY(qAbs(layout.Grid.Right() - A4Area.Right()) < 1e-9);
    QCOMPARE(layout.Grid.Y, A4Area.Y);
    QVERIFY(qAbs(layout.Grid.Width - cell * gridColumns) < 1e-3);
    QVERIFY(qAbs(layout.Grid.Height - cell * gridRows) < 1e-3);
    QStringList tops;
    for (const TPageRect &column : layout.Columns) {
        // Six significant digits, the precision the expected texts are written in.
        tops << QString::number(column.Y, 'g', 6);
        QVERIFY(qAbs(column.Bottom() - A4Area.Bottom()) < 1e-9);
        // No column starts beside the grid while overlapping it.
        if (column.Right() > layout.Grid.X)
            QVERIFY(column.Y >= layout.Grid.Bottom());
    }
    QCOMPARE(tops.join(QLatin1Char(' ')), columnTops);
}

void PageLayoutTest::blocksFlowDownAColumnThenIntoTheNext_data()
{
    QTest::addColumn<QVector<double>>("heights");
    QTest::addColumn<int>("heading"); // the index of a heading, or -1
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("placed");
    // Two columns 0..100 and 50..100, 10 apart.
    QTest::newRow("all in the first column") << QVector<double>{30, 30, 20} << -1 << 0 << "0:0 0:40 0:80";
    QTest::newRow("a block that passes the bottom goes on in the next column")
        << QVector<double>{30, 30, 30} << -1 << 0 << "0:0 0:40 1:50";
    // The second block would end at 130 in the first column and is higher than the 50 of the
    // other. The 40 after it would fit there but is not placed, so the clues stay in order.
    QTest::newRow("flowing stops at the first block no column left holds")
        << QVector<double>{60, 60, 40, 5} << -1 << 0 << "0:0";
    // The heading alone would fit at 70, but the block after it would end at 110, so both move on.
    // The last block would then end at 120 and is left out.
    QTest::newRow("a heading moves on with the block after it")
        << QVector<double>{60, 10, 20, 20} << 1 << 0 << "0:0 1:50 1:70";
    // Placing starts at block 2, at the top of the first column; the two blocks before it take no
    // room.
    QTest::newRow("flowing from a later block, as on a second page")
        << QVector<double>{99, 99, 30, 30} << -1 << 2 << "0:0 0:40";
    // 150 is more than either column holds, so waiting for another page would not help; it goes
    // into the next empty column and runs past the bottom. The 60 two rows up differs: a
    // full-height column could hold it.
    QTest::newRow("a block no column can hold is placed in an empty one")
        << QVector<double>{20, 150, 10} << -1 << 0 << "0:0 1:50";
}

void PageLayoutTest::blocksFlowDownAColumnThenIntoTheNext()
{
    QFETCH(QVector<double>, heights);
    QFETCH(int, heading);
    QFETCH(int, first);
    QFETCH(QString, placed);
    std::vector<TBlock> blocks;
    // A heading of -1 matches no index, so no block is marked.
    for (int i = 0; i < heights.size(); ++i)
        blocks.push_back({heights[i], i == heading});
    const std::vector<TPageRect> columns{{0, 0, 100, 100}, {110, 50, 100, 50}};
    QCOMPARE(Placed(FlowBlocks(blocks, size_t(first), columns, 10)), placed);
}

void PageLayoutTest::theLargestFontThatFitsIsTakenElseTheSmallest()
{
    const std::vector<TPageRect> column{{0, 0, 100, 100}};
    // Ten lines of clues, a line as tall as the font size.
    auto blocksAt = [](double size) { return Blocks({size * 4, size * 6}); };
    auto noSpacing = [](double) { return 0.0; };
    const TFontChoice roomy = ChooseFontSize(ClueFontSizes(), column, blocksAt, noSpacing);
    QCOMPARE(roomy.Size, 10.0);
    QVERIFY(roomy.Fits);
    const std::vector<TPageRect> shorter{{0, 0, 100, 80}};
    const TFontChoice shrunk = ChooseFontSize(ClueFontSizes(), shorter, blocksAt, noSpacing);
    QCOMPARE(shrunk.Size, 8.0);
    QVERIFY(shrunk.Fits);
    const std::vector<TPageRect> tiny{{0, 0, 100, 30}};
    // Even size 7 needs 70 of the 30 there are. The smallest size is still returned, and only Fits
    // tells the caller that some clues found no place.
    const TFontChoice none = ChooseFontSize(ClueFontSizes(), tiny, blocksAt, noSpacing);
    QCOMPARE(none.Size, 7.0);
    QVERIFY(!none.Fits);
    // The sizes run from large to small, so the front is the first choice and the back the last
    // resort.
    QCOMPARE(ClueFontSizes().front(), 10.0);
    QCOMPARE(ClueFontSizes().back(), 7.0);
}

QTEST_APPLESS_MAIN(PageLayoutTest)
#include "PageLayoutTest.moc"
