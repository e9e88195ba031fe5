// SPDX-License-Identifier: MIT
// Puzzles the record cannot hold whole, played from a program that carries
// them in full: rectangular and large grids, rebus squares, circles and
// shading, long clues, notes, letters beyond Windows-1252, no solution.
#include "FullPuzzleFixture.h"
#include "PlayerFixture.h"

#include "logic/Numbering.h"
#include "puzzle/Utf8Text.h"
#include "view/Accessibility.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QTest>

using namespace Fixture;

namespace {
const QColor Shade(0xC0, 0xE0, 0xFF);
const std::string Omega = "\xCE\xA9";
const std::string LongClue = "A clue long enough to need many lines in the list and a smaller font in "
                             "the clue bar, as real newspaper puzzles sometimes have when a theme needs "
                             "explaining at length: it goes on and on, and every word of it must be "
                             "there for the solver, right up to these very last words of it";

// rows: one string per square, "#" black. Clues "A<n>" and "D<n>".
TFullPuzzle FullOf(const std::vector<std::vector<std::string>> &rows)
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromSquares(rows);
    fixture::NameWordClues(puzzle);
    puzzle.Author = "Jane Doe";
    return puzzle;
}

// 5 x 3:  C [BAT] S # Ω      (1,1) circled, (3,2) shaded
//         A  R    E # O
//         T  E    A # X
TFullPuzzle Themed()
{
    TFullPuzzle puzzle = FullOf({{"C", "BAT", "S", "#", Omega}, {"A", "R", "E", "#", "O"}, {"T", "E", "A", "#", "X"}});
    puzzle.Cells[puzzle.Index(1, 1)].Circled = true;
    puzzle.Cells[puzzle.Index(3, 2)].Shade = Shade.rgb() & 0xFFFFFF;
    puzzle.Title = "Themed";
    puzzle.Copyright = "(c) 2026 Jane Doe";
    puzzle.Down[0].Text = LongClue;
    return puzzle;
}

// The record a packer would put behind it; its contents do not matter here.
TPuzzleRecord Behind()
{
    return MakeRecord({"AB", "CD"});
}

// Fills every square with its answer.
void Solve(TPlayer &p)
{
    for (int row = 1; row <= FullPuzzle.Height; ++row)
        for (int col = 1; col <= FullPuzzle.Width; ++col)
            FullPuzzle.SetEntry(col, row, FullPuzzle.Answer(col, row));
    p.Form().GridBox->Repaint();
}
} // namespace

class FullPuzzleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void wideGridKeepsItsShapeAndGrowsTheWindow();
    void plusAndFillWordPutInTheWholeRebus();
    void insertTypesARebusReturnKeepsItEscapeDropsIt();
    void rebusTakesEveryWayOfTypingALetter();
    void checkAnswersFindsARebusHoldingOnlyItsFirstLetterWrong();
    void lettersBeyondWindows1252AreTypedInUpperCase();
    void circlesAndShadingAreDrawnUnderTheLetters();
    void longClueIsShownWholeInTheListAndTheClueBar();
    void notesShowAtTheFirstOpeningAndOnCtrlI();
    void screenReadersHearCirclesShadingAndTheWholeRebus();
    void rebusEntriesAreBackAfterARestart();
    void puzzleWithoutASolutionSaysWhyItCannotCheck();
};

void FullPuzzleTest::wideGridKeepsItsShapeAndGrowsTheWindow()
{
    std::vector<std::vector<std::string>> rows(17, std::vector<std::string>(31, "A"));
    for (int row = 1; row < 17; row += 2)
        for (int col = 2; col < 31; col += 4)
            rows[size_t(row)][size_t(col)] = "#";
    TPlayer p(Behind(), FullOf(rows));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QVERIFY(CellSize >= 14 && CellSize <= 20);
    QVERIFY(form.GridBox->width() >= 31 * CellSize + 1);
    QVERIFY(form.GridBox->height() >= 17 * CellSize + 1);
    QVERIFY(form.width() > 712);
    // Nothing overlaps the grid.
    QVERIFY(form.AcrList->x() > form.GridBox->geometry().right());
    QVERIFY(form.ClueBar->y() > form.GridBox->geometry().bottom());
    QVERIFY(form.ToolBar->y() >= form.ClueBar->geometry().bottom());
    QCOMPARE(p.Colours(2).left(6), QStringLiteral("..#..."));
    p.Click(31, 17);
    p.Type(QStringLiteral("z"));
    QCOMPARE(FullPuzzle.Entry(31, 17), std::string("Z"));
    p.Click(31, 1, Qt::RightButton);
    QCOMPARE(form.Direction, DIR_DOWN);
}

void FullPuzzleTest::plusAndFillWordPutInTheWholeRebus()
{
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    p.Click(2, 1);
    p.Type(QStringLiteral("+"));
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("BAT"));
    p.Click(1, 1);
    p.Form().WordBtnClick();
    QCOMPARE(p.Entries(1), QStringLiteral("C(BAT)S#.") );
}

void FullPuzzleTest::insertTypesARebusReturnKeepsItEscapeDropsIt()
{
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    p.Click(2, 1);
    p.Key(Qt::Key_Insert);
    p.Type(QStringLiteral("bat"));
    QVERIFY(FullPuzzle.Entry(2, 1).empty());
    p.Key(Qt::Key_Return);
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("BAT"));
    QCOMPARE(p.CurrentCol(), 3);

    p.Key(Qt::Key_Insert);
    p.Type(QStringLiteral("xy"));
    p.Key(Qt::Key_Backspace);
    p.Key(Qt::Key_Escape);
    QVERIFY(FullPuzzle.Entry(3, 1).empty());
    QCOMPARE(p.CurrentCol(), 3);
    p.Type(QStringLiteral("s"));
    QCOMPARE(FullPuzzle.Entry(3, 1), std::string("S"));
}

// Keys that only change the next one leave the entry open, and what they
// help to type goes in: capitals with Shift or Caps Lock, a dead key's accent.
void FullPuzzleTest::rebusTakesEveryWayOfTypingALetter()
{
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    p.Click(2, 1);
    QWidget *to = p.KeyTarget(nullptr);
    auto press = [to](int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(to, &up);
    };
    p.Key(Qt::Key_Insert);
    press(Qt::Key_Shift, {}, Qt::ShiftModifier);
    press(Qt::Key_B, QStringLiteral("B"), Qt::ShiftModifier);
    press(Qt::Key_CapsLock, {});
    press(Qt::Key_A, QStringLiteral("A"));
    press(Qt::Key_CapsLock, {});
    press(Qt::Key_Dead_Acute, {});
    press(Qt::Key_Eacute, QString::fromUtf8("\u00e9"));
    for (int modifier : {Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Meta, Qt::Key_Super_L})
        press(modifier, {});
    press(Qt::Key_Dead_Diaeresis, {});
    press(Qt::Key_O, QString::fromUtf8("\u00f6"));
    QVERIFY(p.Form().RebusEntry);
    QVERIFY(FullPuzzle.Entry(2, 1).empty());
    p.Key(Qt::Key_Return);
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("BA\u00c9\u00d6"));
    QCOMPARE(p.CurrentCol(), 3);
}

void FullPuzzleTest::checkAnswersFindsARebusHoldingOnlyItsFirstLetterWrong()
{
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    Solve(p);
    FullPuzzle.SetEntry(2, 1, "B");
    p.Boxes.Expect();
    p.Form().ScoreBtnClick();
    QCOMPARE(p.Boxes.Seen, QStringList{QStringLiteral("There are errors in the solution !")});
    QVERIFY(p.Count(2, 1, Red) > 0);
    QCOMPARE(p.Count(1, 1, Red), 0);
}

void FullPuzzleTest::lettersBeyondWindows1252AreTypedInUpperCase()
{
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    p.Click(5, 1, Qt::RightButton);
    QTest::sendKeyEvent(QTest::Click, p.KeyTarget(nullptr), Qt::Key_unknown, QString::fromUtf8("\xCF\x89"),
                        Qt::NoModifier);
    QCOMPARE(FullPuzzle.Entry(5, 1), Omega);
    // A letter no answer uses and the keyboard does not offer is refused.
    QTest::sendKeyEvent(QTest::Click, p.KeyTarget(nullptr), Qt::Key_unknown, QString::fromUtf8("\xCE\xB2"),
                        Qt::NoModifier);
    QVERIFY(FullPuzzle.Entry(5, 2).empty());
}

void FullPuzzleTest::circlesAndShadingAreDrawnUnderTheLetters()
{
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    // The circle's line runs through the middle of the square's left side.
    const QRect inside = p.Interior(1, 1);
    int darkest = 255;
    for (int x = inside.left(); x < inside.left() + 4; ++x)
        darkest = std::min(darkest, p.Image().pixelColor(x, inside.center().y()).lightness());
    QVERIFY2(darkest < 128, QByteArray::number(darkest));
    QCOMPARE(p.Image().pixelColor(inside.left() + 1, inside.top() + 1), White);
    QVERIFY(p.Count(3, 2, Shade) > 0);
    p.Click(1, 2);
    QCOMPARE(p.Count(3, 2, Shade), 0);
    QVERIFY(p.Count(3, 2, Yellow) > 0);
}

void FullPuzzleTest::longClueIsShownWholeInTheListAndTheClueBar()
{
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    int height = 0;
    form.ClueListMeasureItem(form.DwnList, 0, height = form.DwnList->ItemHeight());
    QVERIFY2(height > 5 * form.DwnList->ItemHeight(), QByteArray::number(height));
    p.Click(1, 1, Qt::RightButton);
    QCOMPARE(form.ClueBarShown(), QString::fromStdString(LongClue));
    QCOMPARE(form.ClueBar->accessibleName(), QString::fromStdString(LongClue));
}

void FullPuzzleTest::notesShowAtTheFirstOpeningAndOnCtrlI()
{
    TFullPuzzle puzzle = Themed();
    puzzle.Notes = "The circled squares spell a word.";
    const auto dir = NewTempDir();
    const QString tmp = dir->path();
    {
        TPlayer p(Behind(), puzzle, tmp);
        p.Boxes.Expect();
        QVERIFY(p.Start());
        QTRY_COMPARE(p.Boxes.Seen.size(), 1);
        QVERIFY(p.Boxes.Seen[0].contains(QStringLiteral("Themed")));
        QVERIFY(p.Boxes.Seen[0].contains(QStringLiteral("(c) 2026 Jane Doe")));
        QVERIFY(p.Boxes.Seen[0].contains(QStringLiteral("The circled squares spell a word.")));
        p.Click(1, 1);
        p.Type(QStringLiteral("c"));
        QVERIFY(p.Form().SaveBeforeClose());
    }
    TPlayer again(Behind(), puzzle, tmp);
    QVERIFY(again.Start());
    QTest::qWait(50);
    QCOMPARE(again.Boxes.Seen, QStringList());
    again.Boxes.Expect();
    QTest::keyClick(again.KeyTarget(nullptr), Qt::Key_I, Qt::ControlModifier);
    QTRY_COMPARE(again.Boxes.Seen.size(), 1);
    QVERIFY(again.Boxes.Seen[0].contains(QStringLiteral("spell a word")));
}

void FullPuzzleTest::screenReadersHearCirclesShadingAndTheWholeRebus()
{
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    FullPuzzle.SetEntry(2, 1, "BAT");
    QCOMPARE(CellAccessibleName(1, 1), QStringLiteral("Row 1, column 1, 1 across, 1 down, circled, empty"));
    QCOMPARE(CellAccessibleName(2, 1), QStringLiteral("Row 1, column 2, 2 down, BAT"));
    QCOMPARE(CellAccessibleName(3, 2), QStringLiteral("Row 2, column 3, shaded, empty"));
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(p.Form().GridBox);
    QVERIFY(grid && grid->tableInterface());
    QCOMPARE(grid->tableInterface()->rowCount(), 3);
    QCOMPARE(grid->tableInterface()->columnCount(), 5);
}

void FullPuzzleTest::rebusEntriesAreBackAfterARestart()
{
    const auto dir = NewTempDir();
    const QString tmp = dir->path();
    {
        TPlayer p(Behind(), Themed(), tmp);
        QVERIFY(p.Start());
        p.Click(2, 1);
        p.Key(Qt::Key_Insert);
        p.Type(QStringLiteral("bat"));
        p.Key(Qt::Key_Return);
        p.Click(5, 1, Qt::RightButton);
        QTest::sendKeyEvent(QTest::Click, p.KeyTarget(nullptr), Qt::Key_unknown, QString::fromUtf8("\xCF\x89"),
                            Qt::NoModifier);
        QVERIFY(p.Form().SaveBeforeClose());
    }
    TPlayer again(Behind(), Themed(), tmp);
    QVERIFY(again.Start());
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("BAT"));
    QCOMPARE(FullPuzzle.Entry(5, 1), Omega);
}

void FullPuzzleTest::puzzleWithoutASolutionSaysWhyItCannotCheck()
{
    TFullPuzzle puzzle = FullOf({{"", "", ""}, {"", "#", ""}});
    puzzle.HasSolution = false;
    TPlayer p(Behind(), puzzle);
    QVERIFY(p.Start());
    p.Click(1, 1);
    p.Type(QStringLiteral("ab"));
    QCOMPARE(p.Entries(1), QStringLiteral("AB."));
    const QString why = QStringLiteral("This puzzle came without its solution, so its answers cannot be "
                                       "checked, filled in or shown.");
    for (auto press : {&TRunKelvoForm1::ScoreBtnClick, &TRunKelvoForm1::LetterBtnClick,
                       &TRunKelvoForm1::WordBtnClick, &TRunKelvoForm1::RevealBtnMouseDown}) {
        p.Boxes.Seen.clear();
        p.Boxes.Expect();
        (p.Form().*press)();
        QCOMPARE(p.Boxes.Seen, QStringList{why});
    }
    QCOMPARE(p.Entries(1), QStringLiteral("AB."));
}

QTEST_MAIN(FullPuzzleTest)
#include "tst_full.moc"
