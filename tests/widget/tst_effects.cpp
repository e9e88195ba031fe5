// SPDX-License-Identifier: MIT
// Check Answers and what it draws over the grid (error crosses, the
// celebration), the solution view, and the waits that pace them.
#include "PlayerFixture.h"

#include <QFile>
#include <QTest>
#include <functional>

using namespace Fixture;

namespace {
// A full right answer to the grid used by most tests here. Blanks stand at its black squares: (3,
// 1), (2, 2), (2, 4), (4, 4) and (5, 4).
const QStringList Solved{"AB CD", "E FGH", "IJKLM", "N O  ", "PQRST"};

// Which squares carry red pixels: 'x' crossed, '.' clean white, '#' clean black.
QString Crosses(const TPlayer &p, int row)
{
    // Red is tested before black, so a cross drawn on a black square would read 'x'. A '#' in an
    // expected row therefore also proves that no red landed there.
    QString out;
    for (int col = 1; col <= p.N(); ++col)
        out += p.Count(col, row, Red) > 0 ? QLatin1Char('x') : PuzzleRecord.IsBlack(col, row) ? QLatin1Char('#') : QLatin1Char('.');
    return out;
}

QStringList Crosses(const TPlayer &p)
{
    QStringList rows;
    for (int row = 1; row <= p.N(); ++row)
        rows << Crosses(p, row);
    return rows;
}

bool BlackSquaresAreClean(const TPlayer &p)
{
    // The pixels of a square without its one-pixel grid line: a CellSize of 20 would give 19 * 19
    // = 361. Demanding the exact count means a single stray pixel in a black square is noticed.
    const int inside = (CellSize - 1) * (CellSize - 1);
    for (int row = 1; row <= p.N(); ++row)
        for (int col = 1; col <= p.N(); ++col)
            if (PuzzleRecord.IsBlack(col, row) && p.Count(col, row, Black) != inside)
                return false;
    return true;
}

// Counts the ticks of the shared timer, running `each` at every one.
struct TTickCounter {
    // Puts itself in front of the timer's current handler, so XwdProcs must exist and have a
    // handler by then. The lambda holds `this`, so the counter must stay where it was built. The
    // tests declare it after the TPlayer, which makes it go first and hand the handler back.
    explicit TTickCounter(std::function<void(int)> each = {}) : Each(std::move(each))
    {
        Original = XwdProcs->XwdTimer.OnTimer;
        XwdProcs->XwdTimer.OnTimer = [this](TTimer *timer) {
            // Counted before `each` runs, so the first tick is number 1. `each` in turn runs
            // before the real handler and sees the state that earlier ticks left.
            ++Ticks;
            if (Each)
                Each(Ticks);
            Original(timer);
        };
    }
    ~TTickCounter()
    {
        if (XwdProcs)
            XwdProcs->XwdTimer.OnTimer = Original;
    }
    int Ticks = 0;
    std::function<void(int)> Each;
    std::function<void(TTimer *)> Original;
};
} // namespace

class EffectsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(assets);
        SettleFontRendering();
    }
    // Runs after every test function and every data row, so a stray message box fails the test
    // that raised it.
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void showSolutionWhileTheButtonIsHeld_data();
    void showSolutionWhileTheButtonIsHeld();
    void checkingAnIncompleteGridOnlySaysSo();
    void checkingAGridWithErrorsCrossesTheWrongWhiteSquares();
    void markErrorsCrossesEmptySquaresToo();
    void repaintingACrossedSquareRemovesOnlyThatCross();
    void celebrationLeavesTheGridAsItWas();
    void delayEndsAtTheFirstTick();
    void nestedDelaysEndTogether();
    void closingTheWindowDuringTheCelebrationEndsItAndSaves();
};

void EffectsTest::showSolutionWhileTheButtonIsHeld_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left button") << Qt::LeftButton;
    QTest::newRow("right button") << Qt::RightButton;
}

void EffectsTest::showSolutionWhileTheButtonIsHeld()
{
    QFETCH(Qt::MouseButton, button);
    // (3, 5) is white with a blank for its solution.
    TPlayer p(MakeRecord({"AB#CD", "E#FGH", "IJKLM", "N#O##", "PQ ST"}));
    // Z at (1, 1) is wrong on purpose: the entries then differ from the solution, and the check
    // after the release can tell the two apart.
    QVERIFY(p.WriteProgress(ProgressOf({"ZB   ", "     ", "  K  ", "     ", "     "})));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(3, 3);
    // Taken after the click, so the release has to bring back the selection as well as the
    // entries.
    const QImage before = p.Image();

    QTest::mousePress(form.RevealBtn, button);
    QCOMPARE(p.Colours(), (QStringList{"..#..", ".#...", ".....", ".#.##", "....."}));
    for (int row = 1; row <= 5; ++row) {
        for (int col = 1; col <= 5; ++col) {
            QCOMPARE(p.Count(col, row, Navy), 0);
            // This holds for (3, 5) too, whose solution is blank, so Silver cannot come from drawn
            // letters alone.
            QCOMPARE(p.Count(col, row, Silver) > 0, !PuzzleRecord.IsBlack(col, row));
        }
    }
    QVERIFY(p.HasNumber(1, 1));
    QVERIFY(p.HasNumber(3, 2));
    QVERIFY(BlackSquaresAreClean(p));
    // The flag stays false even while the button is down; holding the button is not the same
    // state.
    QVERIFY(!form.ShowingSolution);

    QTest::mouseRelease(form.RevealBtn, button);
    QCOMPARE(p.Image(), before);
    QCOMPARE(p.Entries(1), QStringLiteral("ZB#.."));
    QCOMPARE(form.Direction, DIR_ACROSS);
}

void EffectsTest::checkingAnIncompleteGridOnlySaysSo()
{
    TPlayer p(MakeRecord(Grid5()));
    // Only K at (3, 3) is missing; every other letter is right.
    QVERIFY(p.WriteProgress(ProgressOf({"AB CD", "E FGH", "IJ LM", "N O  ", "PQRST"})));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 3);
    const QImage before = p.Image();
    const QStringList entries = p.Entries();

    // Has to come before the click, because the box opens and is answered inside it.
    p.Boxes.Expect();
    QTest::mouseClick(form.ScoreBtn, Qt::LeftButton);
    QCOMPARE(p.Boxes.Seen, QStringList{QStringLiteral("Puzzle has not been completed !")});
    QCOMPARE(p.Image(), before);
    QCOMPARE(p.Entries(), entries);
    QCOMPARE(form.Direction, DIR_ACROSS);
    // The across words are AB, CD, FGH, IJKLM and PQRST, counted from 0, so row 3 is entry 3.
    QCOMPARE(form.AcrList->ItemIndex(), 3);
}

void EffectsTest::checkingAGridWithErrorsCrossesTheWrongWhiteSquares()
{
    TPlayer p(MakeRecord(Grid5()));
    // B and T are wrong (t is lower case); a letter stored on the black square
    // (3, 1) counts for nothing.
    QVERIFY(p.WriteProgress(ProgressOf({"AXZCD", "E FGH", "IJKLM", "N O  ", "PQRSt"})));
    QVERIFY(p.Start());
    QCOMPARE(Crosses(p), (QStringList{"..#..", ".#...", ".....", ".#.##", "....."}));

    p.Boxes.Expect();
    QTest::mouseClick(p.Form().ScoreBtn, Qt::LeftButton);
    QCOMPARE(p.Boxes.Seen, QStringList{QStringLiteral("There are errors in the solution !")});
    QCOMPARE(Crosses(p), (QStringList{".x#..", ".#...", ".....", ".#.##", "....x"}));
    // Two diagonals from 6 pixels inside the top corners to 5 inside the bottom ones.
    const QImage image = p.Image();
    const int l = CellSize, t = 0, r = 2 * CellSize, b = CellSize;
    // Each point lies two pixels in from an end of a diagonal: l + 6 + 2 = l + 8 at the top left,
    // r - 5 - 2 = r - 7 at the bottom right. The two White checks below lie beyond the ends, so
    // the cross must not reach the corners.
    for (const QPoint &on : {QPoint(l + 8, t + 8), QPoint(r - 7, b - 7), QPoint(r - 7, t + 8), QPoint(l + 8, b - 7)})
        QCOMPARE(image.pixelColor(on), Red);
    QCOMPARE(image.pixelColor(l + 3, t + 3), White);
    QCOMPARE(image.pixelColor(r - 3, b - 3), White);
}

void EffectsTest::markErrorsCrossesEmptySquaresToo()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.WriteProgress(ProgressOf({"AB CD", "E FGH", "IJK M", "NXO  ", "PQRST"})));
    QVERIFY(p.Start());
    // Called directly because the button stops at the "not been completed" message for a grid with
    // a gap. The empty (4, 3) is crossed, while the X stored on the black square (2, 4) is
    // ignored.
    p.Form().MarkErrors();
    QCOMPARE(Crosses(p), (QStringList{"..#..", ".#...", "...x.", ".#.##", "....."}));
}

void EffectsTest::repaintingACrossedSquareRemovesOnlyThatCross()
{
    TPlayer p(MakeRecord(Grid5()));
    // Three wrong letters, at (2, 1), (2, 3) and (5, 5), in three different words across, so each
    // can be repainted without the others.
    QVERIFY(p.WriteProgress(ProgressOf({"AX CD", "E FGH", "IXKLM", "N O  ", "PQRSX"})));
    QVERIFY(p.Start());
    p.Form().MarkErrors();
    QCOMPARE(Crosses(p), (QStringList{".x#..", ".#...", ".x...", ".#.##", "....x"}));

    p.Click(1, 1); // AB is highlighted again
    QCOMPARE(Crosses(p), (QStringList{"..#..", ".#...", ".x...", ".#.##", "....x"}));
    p.Click(3, 3);
    p.Key(Qt::Key_Backspace); // back onto (2, 3)
    QCOMPARE(Crosses(p), (QStringList{"..#..", ".#...", ".....", ".#.##", "....x"}));
    // The right letter leaves (2, 3) without a cross; (5, 5) keeps its own, as nothing has
    // repainted it.
    p.Type(QStringLiteral("j"));
    QCOMPARE(Crosses(p), (QStringList{"..#..", ".#...", ".....", ".#.##", "....x"}));
    QCOMPARE(p.Entries(3), QStringLiteral("IJKLM"));
}

void EffectsTest::celebrationLeavesTheGridAsItWas()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.WriteProgress(ProgressOf(Solved)));
    QVERIFY(p.Start());
    p.Click(3, 3);
    const QImage before = p.Image();

    bool drew = false;
    bool blackStayedBlack = true;
    // Looks at every tenth tick only, which still gives twelve looks in the 120 ticks required
    // below. Both flags latch: one changed picture sets `drew` for good, and one spoilt black
    // square clears `blackStayedBlack` for good.
    TTickCounter counter([&](int tick) {
        if (tick % 10 != 0)
            return;
        drew = drew || p.Image() != before;
        blackStayedBlack = blackStayedBlack && BlackSquaresAreClean(p);
    });
    // Returns only when the celebration is over, so the ticks and the picture can be checked
    // straight away.
    QTest::mouseClick(p.Form().ScoreBtn, Qt::LeftButton);
    QCOMPARE(p.Boxes.Seen, QStringList());
    QVERIFY(counter.Ticks >= 120);
    QVERIFY(drew);
    QVERIFY(blackStayedBlack);
    QCOMPARE(p.Image(), before);
    QCOMPARE(p.Form().Direction, DIR_ACROSS);
}

void EffectsTest::delayEndsAtTheFirstTick()
{
    TPlayer p(MakeRecord(Grid5()));
    TTickCounter counter;
    XwdProcs->Delay(5);
    QCOMPARE(counter.Ticks, 1);
    QVERIFY(!XwdProcs->XwdTimer.Enabled());
    // A second wait shows that the timer, switched off by the first, is started again and ticks
    // once more.
    XwdProcs->Delay(1);
    QCOMPARE(counter.Ticks, 2);
}

void EffectsTest::nestedDelaysEndTogether()
{
    TPlayer p(MakeRecord(Grid5()));
    TTickCounter counter;
    bool innerEnded = false;
    // The zero timer can fire only once the outer Delay is running its event loop, which puts the
    // inner Delay inside the outer one.
    QTimer::singleShot(0, [&] {
        XwdProcs->Delay(5);
        innerEnded = true;
    });
    // Both share one timer, so the tick that ends the inner wait of 5 must end this one too; a
    // count of 1 shows that the 60000 was not waited out.
    XwdProcs->Delay(60000);
    QVERIFY(innerEnded);
    QCOMPARE(counter.Ticks, 1);
    QVERIFY(!XwdProcs->XwdTimer.Enabled());
}

void EffectsTest::closingTheWindowDuringTheCelebrationEndsItAndSaves()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.WriteProgress(ProgressOf(Solved)));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // Start has already read the file. With it gone, whatever is found at the end was written by
    // the closing.
    QVERIFY(QFile::remove(p.ProgressPath()));

    TTickCounter counter([&](int tick) {
        // The close is queued rather than made inside the tick, so the timer's handler finishes
        // first. Passing the form as context drops the call should the form be gone by then.
        if (tick == 5)
            QTimer::singleShot(0, &form, [&form] { form.close(); });
    });
    QTest::mouseClick(form.ScoreBtn, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    // Tick 5 queues the close, and one more tick may come before it is handled, hence 6.
    QVERIFY2(counter.Ticks <= 6, qPrintable(QString::number(counter.Ticks)));
    QVERIFY(!XwdProcs->XwdTimer.Enabled());
    QFile saved(p.ProgressPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), ProgressOf(Solved));
    // No pass of the animation is left waiting for the timer.
    const int ticks = counter.Ticks;
    // Runs the event loop for a while, so that a pass still pending would get its tick and raise
    // the count.
    QTest::qWait(50);
    QCOMPARE(counter.Ticks, ticks);
}

// Supplies main with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(EffectsTest)
#include "tst_effects.moc"
