// SPDX-License-Identifier: MIT
// The desktop window's zoom and its resizing: the squares, their letters and
// the clue fonts grow and shrink, the window fits them, and the puzzle
// program's window stays as it is.
#include "FullPuzzleFixture.h"
#include "PlayerFixture.h"

#include <QMenuBar>
#include <QScreen>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

using namespace Fixture;

namespace {
// A 15 x 15 grid: 31-pixel squares at the actual size.
std::vector<std::string> Grid15()
{
    std::vector<std::string> rows(15, std::string(15, 'A'));
    rows[3][3] = rows[7][7] = rows[11][11] = '#';
    return rows;
}

// Whether the grid's lines lie every `cell` pixels: the line left of column
// 2 and the top line are black, the square's inside is not.
bool LinesEvery(TPlayer &p, int cell)
{
    const QImage image = p.Form().GridBox->Image();
    const int y = cell + cell / 2;
    return image.pixelColor(cell, y) == Qt::black && image.pixelColor(cell + cell / 2, cell) == Qt::black
        && image.pixelColor(cell - 2, y) != Qt::black && image.pixelColor(cell + 2, y) != Qt::black;
}

void Resize(TRunKelvoForm1 &form, QSize size)
{
    form.resize(size);
    QResizeEvent event(size, form.size());
    QApplication::sendEvent(&form, &event);
}
} // namespace

class ZoomTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    void init() { ForgetSettings(); }
    void cleanup()
    {
        ForgetSettings();
        QCOMPARE(TakeUnexpectedBoxes(), QStringList());
    }

    void zoomKeysStepTheSquaresTheFontsAndTheWindow();
    void zoomIsRememberedForTheNextStart();
    void resizingFitsTheLargestSquaresAndScrollsBelowTheLeast();
    void aGridLargerThanTheScreenScrolls();
    void puzzleProgramKeepsItsFixedWindow();
};

void ZoomTest::zoomKeysStepTheSquaresTheFontsAndTheWindow()
{
    TPlayer p(MakeRecord(Grid15()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    const QSize actual = form.size();
    const int listPixels = form.AcrList->font().pixelSize();
    const int barPixels = form.ClueBar->font().pixelSize();
    QCOMPARE(CellSize, 31);
    QVERIFY(LinesEvery(p, 31));

    Chord(p, Qt::Key_Equal);
    QCOMPARE(CellSize, 34);
    Chord(p, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(CellSize, 39);
    QVERIFY(LinesEvery(p, 39));
    QVERIFY(form.AcrList->font().pixelSize() > listPixels);
    QVERIFY(form.ClueBar->font().pixelSize() > barPixels);
    QVERIFY(form.width() > actual.width() && form.height() > actual.height());
    // The letters grow with their squares.
    p.Click(1, 1);
    p.Type(QStringLiteral("w"));
    QVERIFY(p.Count(1, 1, QColor(0, 0, 128)) > 0);
    QVERIFY(form.AcrList->x() > form.GridScroll->geometry().right());

    Chord(p, Qt::Key_Minus);
    QCOMPARE(CellSize, 34);
    Chord(p, Qt::Key_0);
    QCOMPARE(CellSize, 31);
    QCOMPARE(form.size(), actual);
    QCOMPARE(form.AcrList->font().pixelSize(), listPixels);
    QVERIFY(LinesEvery(p, 31));
    // Zoom In goes to three times the actual size and no further.
    for (int i = 0; i < 20; ++i)
        Chord(p, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(CellSize, 93);
    QVERIFY(LinesEvery(p, 93));
    for (int i = 0; i < 20; ++i)
        Chord(p, Qt::Key_Minus);
    QCOMPARE(CellSize, 14);
    QCOMPARE(p.Entries(1), QStringLiteral("W.............."));
}

void ZoomTest::zoomIsRememberedForTheNextStart()
{
    {
        TPlayer p(MakeRecord(Grid15()));
        p.Form().AddMenuBar();
        QVERIFY(p.Start());
        Chord(p, Qt::Key_Equal);
        QCOMPARE(CellSize, 34);
    }
    {
        TPlayer p(MakeRecord(Grid15()));
        p.Form().AddMenuBar();
        QVERIFY(p.Start());
        QCOMPARE(CellSize, 34);
        QVERIFY(LinesEvery(p, 34));
    }
    // A zoom beyond the steps, written by hand, is not taken.
    QSettings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo")).setValue(QStringLiteral("Zoom"), 100000);
    TPlayer p(MakeRecord(Grid15()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    QCOMPARE(CellSize, 31);
}

void ZoomTest::resizingFitsTheLargestSquaresAndScrollsBelowTheLeast()
{
    TPlayer p(MakeRecord(Grid15()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    const int bar = form.MenuBar->height();
    // 237 pixels beside the grid and 99 below it, besides the menu bar; the
    // clue bar grows by 5 pixels with its font.
    Resize(form, QSize(237 + 15 * 40 + 1 + 100, 99 + bar + 5 + 15 * 40 + 1));
    QCOMPARE(CellSize, 40);
    QVERIFY(LinesEvery(p, 40));
    QVERIFY(!form.GridScroll->verticalScrollBar()->isVisible());
    // The clue lists take the rest of the width.
    QCOMPARE(form.AcrList->x(), 8 + 15 * 40 + 1 + 16);
    QCOMPARE(form.AcrList->geometry().right(), form.width() - 12);
    QVERIFY(form.AcrList->width() > 202 + 90);
    QVERIFY(form.ClueBar->geometry().bottom() < form.ToolBar->y());
    QVERIFY(form.ToolBar->geometry().bottom() < form.height());

    Resize(form, form.minimumSize());
    QCOMPARE(CellSize, 14);
    QVERIFY(form.GridScroll->verticalScrollBar()->maximum() > 0);
    // The square typed into is scrolled into view.
    p.Click(1, 1, Qt::RightButton);
    p.Type(QStringLiteral("aaaaaaaaaa"));
    const QScrollBar *down = form.GridScroll->verticalScrollBar();
    QVERIFY(down->value() > 0);
    QVERIFY(p.CurrentRow() * 14 >= down->value());
}

void ZoomTest::aGridLargerThanTheScreenScrolls()
{
    const std::vector<std::string> row(64, "A");
    TFullPuzzle big = fixture::FullPuzzleFromSquares(std::vector<std::vector<std::string>>(64, row));
    fixture::NameWordClues(big);
    TPlayer p(MakeRecord({"AB", "CD"}), big);
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    const QSize screen = form.screen()->availableGeometry().size();
    QVERIFY(form.width() <= screen.width() && form.height() <= screen.height());
    QCOMPARE(CellSize, 14);
    QVERIFY(form.GridScroll->verticalScrollBar()->maximum() > 0);
    QVERIFY(form.GridScroll->horizontalScrollBar()->maximum() > 0);
    QVERIFY(form.ToolBar->geometry().bottom() < form.height());
    p.Click(64, 64);
    QCOMPARE(p.CurrentCol(), 64);
}

void ZoomTest::puzzleProgramKeepsItsFixedWindow()
{
    TPlayer p(MakeRecord(Grid15()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    for (Qt::Key key : {Qt::Key_Equal, Qt::Key_Minus, Qt::Key_0})
        Chord(p, key);
    Chord(p, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(CellSize, 31);
    QCOMPARE(form.size(), QSize(712, 574));
    QCOMPARE(form.minimumSize(), QSize(712, 574));
    QCOMPARE(form.maximumSize(), QSize(712, 574));
    QVERIFY(!form.GridScroll);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
}

QTEST_MAIN(ZoomTest)
#include "tst_zoom.moc"
