// SPDX-License-Identifier: MIT
// Puzzles the record cannot hold whole, played from a program that carries
// them in full: rectangular and large grids, rebus squares, circles and
// shading, long clues, notes, letters beyond Windows-1252, no solution.
#include "ClueStyleRows.h"
#include "FullPuzzleFixture.h"
#include "PlayerFixture.h"

#include "logic/AnswerCheck.h"
#include "logic/Numbering.h"
#include "puzzle/Utf8Text.h"
#include "view/Accessibility.h"
#include "view/TextFit.h"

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

// 4 x 3, a bar after B and one below C, a void square after K, I given:
//
//     A B | C D      across: 1 AB, 3 CD, 5 EFGH, 7 IJK
//          ---
//     E F   G H      down:   1 AEI, 2 BFJ, 4 DH, 6 GK
//     I J   K ~
TFullPuzzle Barred()
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromDrawing("AB|C_D/EFGH/IJK~");
    fixture::NameWordClues(puzzle);
    puzzle.Cells[puzzle.Index(1, 3)].Given = true;
    puzzle.Author = "Jane Doe";
    puzzle.Across[1].Text = "Plain words then italic words";
    puzzle.Across[1].Styles = {{17, 12, STYLE_ITALIC}};
    puzzle.Across[1].Enumeration = "2";
    return puzzle;
}

// 3 x 3, the middle of the top row right as O or as A:
//
//     C O|A T
//     A #   A
//     B E   D
TFullPuzzle TwoWay()
{
    TFullPuzzle puzzle = FullOf({{"C", "O", "T"}, {"A", "#", "A"}, {"B", "E", "D"}});
    puzzle.Cells[puzzle.Index(2, 1)].OtherAnswers = {"A"};
    return puzzle;
}

// Red pixels in each square of a row: 'x' where there are some.
QString Crosses(TPlayer &p, int row)
{
    QString crosses;
    for (int col = 1; col <= p.N(); ++col)
        crosses += p.Count(col, row, Red) > 0 ? 'x' : '.';
    return crosses;
}

// Dark pixels on a line through the grid image, from `from` for `length`
// steps of `step`.
int DarkRun(const QImage &image, QPoint from, QPoint step, int length)
{
    int dark = 0;
    for (int i = 0; i < length; ++i, from += step)
        dark += image.pixelColor(from).lightness() < 64;
    return dark;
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
    void clueBarMakesRoomForTheEnumeration();
    void textThatSurelyFitsDoesFit_data();
    void textThatSurelyFitsDoesFit();
    void notesShowAtTheFirstOpeningAndOnCtrlI();
    void screenReadersHearCirclesShadingAndTheWholeRebus();
    void rebusEntriesAreBackAfterARestart();
    void fileSolveIsTheStartUnlessLettersWereKept_data();
    void fileSolveIsTheStartUnlessLettersWereKept();
    void puzzleWithoutASolutionSaysWhyItCannotCheck();
    void barsAreThickLinesAndVoidSquaresShowTheBackground();
    void numberKeepsClearOfABarBesideIt();
    void selectionTypingChecksAndArrowsStopAtABar();
    void givenLetterIsShownAndNeverChanges();
    void italicStretchIsDrawnItalicInTheListAndTheClueBar();
    void squareWithTwoRightAnswersTakesEitherEverywhere();
    void hintShowsOnlyWhenAskedForAClueThatHasOne();
    void styledStretchIsDrawnInThePlainTextsWidth_data();
    void styledStretchIsDrawnInThePlainTextsWidth();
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

// The clue bar is as tall as the clue it shows needs, enumeration and all:
// the same as for a clue that carries the enumeration in its text.
void FullPuzzleTest::clueBarMakesRoomForTheEnumeration()
{
    // Enough word lengths to need lines of their own below the long clue.
    std::string lengths = "1";
    for (int i = 2; i <= 150; ++i)
        lengths += "," + std::to_string(i);
    TFullPuzzle inText = Themed();
    inText.Down[0].Text = LongClue + " (" + lengths + ")";
    TFullPuzzle enumerated = Themed();
    enumerated.Down[0].Enumeration = lengths;
    int heights[2] = {0, 0};
    for (const TFullPuzzle *puzzle : {&inText, &enumerated}) {
        TPlayer p(Behind(), *puzzle);
        QVERIFY(p.Start());
        heights[puzzle == &enumerated] = p.Form().ClueBar->height();
        p.Click(1, 1, Qt::RightButton);
        QCOMPARE(p.Form().ClueBarShown(), QString::fromStdString(inText.Down[0].Text));
    }
    QCOMPARE(heights[1], heights[0]);
}

// The clue bar's quick check never calls a clue short that is not: at every
// width around the text's own, in the bar's fonts and a large one, with kerning pairs,
// ligatures, wide and narrow letters and accents. Text it cannot judge it
// leaves to be measured.
void FullPuzzleTest::textThatSurelyFitsDoesFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("judged");
    QTest::newRow("plain") << QStringLiteral("Bright thought that pops into your head (4,4)") << true;
    QTest::newRow("kerning pairs") << QStringLiteral("AVATAR: To Yvonne, LT. WAY, \"Ty\" P.A.") << true;
    QTest::newRow("ligatures") << QStringLiteral("Office affliction, fjord fluff") << true;
    QTest::newRow("wide") << QStringLiteral("WWWWWWWWWW MMMMMMMM @@@@ \u2014") << false;
    QTest::newRow("narrow") << QStringLiteral("iiiiiiiiiiii llllll ||||| ...") << true;
    QTest::newRow("accents") << QString::fromUtf8("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e, \xC5\x81\xC3\xB3" "d\xC5\xBA, \xC3\x86sir") << true;
    QTest::newRow("combining") << QString::fromUtf8("Cafe\xCC\x81 au lait") << false;
    QTest::newRow("greek") << QString::fromUtf8("\xCE\xA9 is the last letter") << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false;
}

void FullPuzzleTest::textThatSurelyFitsDoesFit()
{
    QFETCH(QString, text);
    QFETCH(bool, judged);
    TPlayer p(Behind(), Themed());
    QVERIFY(p.Start());
    QFont small = p.Form().ClueBar->font();
    small.setPixelSize(9);
    QFont large = small;
    large.setPixelSize(32);
    for (const QFont &font : {p.Form().ClueBar->font(), small, large}) {
        const QFontMetrics metrics(font);
        const int exact = metrics.horizontalAdvance(text);
        TCharAdvances advances;
        bool anyFit = false;
        for (int width = exact / 2; width <= 3 * exact; ++width) {
            const bool fits = SurelyFits(metrics, text, width, advances);
            QVERIFY2(!fits || exact <= width, qPrintable(QStringLiteral("%1 px at %2").arg(exact).arg(width)));
            anyFit = anyFit || fits;
        }
        QCOMPARE(anyFit, judged);
    }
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

// Themed, half solved in another player: C right, BOT checked wrong, S
// pencilled, A revealed, 12:34 on the clock.
TFullPuzzle HalfSolved()
{
    TFullPuzzle puzzle = Themed();
    puzzle.SetEntry(1, 1, "C");
    puzzle.SetEntry(2, 1, "BOT");
    puzzle.SetEntry(3, 1, "S");
    puzzle.SetEntry(1, 2, "A");
    puzzle.Solve.Marks.assign(puzzle.Cells.size(), 0);
    puzzle.Solve.Marks[puzzle.Index(2, 1)] = SOLVE_WRONG;
    puzzle.Solve.Marks[puzzle.Index(3, 1)] = SOLVE_PENCILLED;
    puzzle.Solve.Marks[puzzle.Index(1, 2)] = SOLVE_REVEALED;
    puzzle.Solve.Marks[puzzle.Index(2, 2)] = SOLVE_WRONG | SOLVE_PENCILLED; // no letter: nothing to mark
    puzzle.Solve.Seconds = 754;
    return puzzle;
}

// The solve a file carries is the start (its letters, Check's wrong marks,
// pencil marks and the time going on), unless RunKelvo kept letters of the
// puzzle: those are the solver's latest, and nothing of the file's solve
// is laid over them.
void FullPuzzleTest::fileSolveIsTheStartUnlessLettersWereKept_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("first opening") << false;
    QTest::newRow("letters kept from an earlier opening") << true;
}

void FullPuzzleTest::fileSolveIsTheStartUnlessLettersWereKept()
{
    QFETCH(bool, kept);
    const auto dir = NewTempDir();
    const QString tmp = dir->path();
    if (kept) {
        TPlayer earlier(Behind(), Themed(), tmp);
        QVERIFY(earlier.Start());
        earlier.Click(1, 3);
        earlier.Type(QStringLiteral("t"));
        QVERIFY(earlier.Form().SaveBeforeClose());
    }
    TPlayer p(Behind(), HalfSolved(), tmp);
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    const int64_t seconds = form.Timer.Seconds(TSolveTimer::TClock::now());
    const auto wrong = [&form](int col, int row) { return bool(form.MarkedWrong[FullPuzzle.Index(col, row)]); };
    if (kept) {
        QCOMPARE(p.Entries(1), QStringLiteral("...#."));
        QCOMPARE(FullPuzzle.Entry(1, 3), std::string("T"));
        QVERIFY(!wrong(2, 1) && !form.Pencil.IsPencilled(3, 1));
        QVERIFY(seconds < 754);
        return;
    }
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("BOT"));
    QCOMPARE(p.Entries(1), QStringLiteral("C(BOT)S#."));
    QCOMPARE(p.Entries(2), QStringLiteral("A..#."));
    QVERIFY(wrong(2, 1) && !wrong(1, 1) && !wrong(2, 2));
    QCOMPARE(Crosses(p, 1).mid(1, 1), QStringLiteral("x"));
    QVERIFY(form.Pencil.IsPencilled(3, 1) && !form.Pencil.IsPencilled(2, 2) && !form.Pencil.IsPencilled(1, 1));
    QVERIFY(seconds >= 754 && seconds < 754 + 3600);
    QCOMPARE(FullPuzzle.Solve.Marks[FullPuzzle.Index(1, 2)], SOLVE_REVEALED);
    // A new letter takes the wrong mark away, as after Check.
    p.Click(2, 1);
    p.Key(Qt::Key_Insert);
    p.Type(QStringLiteral("bat"));
    p.Key(Qt::Key_Return);
    QVERIFY(!wrong(2, 1));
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

void FullPuzzleTest::barsAreThickLinesAndVoidSquaresShowTheBackground()
{
    TPlayer p(Behind(), Barred());
    QVERIFY(p.Start());
    const QImage image = p.Image();
    const int c = CellSize;
    const int thick = std::max(2, (c * 3 + 10) / 20);
    QVERIFY(thick >= 3);
    // Across the edges of row 1, below the numbers: a line, then the bar after B.
    const int span = thick + 12;
    QCOMPARE(DarkRun(image, {c - span / 2, 3 * c / 4}, {1, 0}, span), 1);
    QCOMPARE(DarkRun(image, {2 * c - span / 2, 3 * c / 4}, {1, 0}, span), thick);
    // Down through the edge under C, and under D beside it.
    QCOMPARE(DarkRun(image, {3 * c - 4, c - span / 2}, {0, 1}, span), thick);
    QCOMPARE(DarkRun(image, {4 * c - 4, c - span / 2}, {0, 1}, span), 1);
    // The void square is the grid's background, the window's, with no line
    // of its own; K's line beside it stays.
    const QColor ground = p.Form().GridBox->palette().color(QPalette::Button);
    QCOMPARE(image.pixelColor(p.Interior(4, 3).center()), ground);
    QCOMPARE(image.pixelColor(4 * c, 2 * c + c / 2), ground);
    QCOMPARE(image.pixelColor(3 * c + c / 2, 3 * c), ground);
    QCOMPARE(image.pixelColor(3 * c, 2 * c + c / 2), Black);
    // A highlighted square keeps its bars.
    p.Click(3, 1);
    QCOMPARE(DarkRun(p.Image(), {2 * c - span / 2, 3 * c / 4}, {1, 0}, span), thick);
    QCOMPARE(DarkRun(p.Image(), {3 * c - 4, c - span / 2}, {0, 1}, span), thick);
}

// A number beside a bar on its square's left edge keeps clear of it: the
// column just inside the bar stays light down the number's height (the bar
// and the number are both black).
void FullPuzzleTest::numberKeepsClearOfABarBesideIt()
{
    TPlayer p(Behind(), Barred());
    QVERIFY(p.Start());
    const QImage image = p.Image();
    const int c = CellSize;
    const int thick = std::max(2, (c * 3 + 10) / 20);
    const int reach = thick - (thick - 1) / 2 - 1; // how far the bar reaches into C's square
    QCOMPARE(ClueNumberAt(FullPuzzle, 3, 1), 3);
    QCOMPARE(DarkRun(image, {2 * c + reach, 1}, {0, 1}, c / 3), c / 3);
    QCOMPARE(DarkRun(image, {2 * c + reach + 1, 1}, {0, 1}, c / 3), 0);
}

void FullPuzzleTest::selectionTypingChecksAndArrowsStopAtABar()
{
    TPlayer p(Behind(), Barred());
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    auto highlighted = [&p](int row) {
        QString out;
        for (int col = 1; col <= 4; ++col)
            out += p.Count(col, row, Yellow) > 0 ? QLatin1Char('Y') : QLatin1Char('.');
        return out;
    };
    p.Click(1, 1);
    QCOMPARE(highlighted(1), QStringLiteral("YY.."));
    QCOMPARE(form.AcrList->ItemIndex(), 0);
    // Arrows go square by square over the bar; the word there is selected.
    p.Key(Qt::Key_Right);
    QCOMPARE(highlighted(1), QStringLiteral(".Y.."));
    p.Key(Qt::Key_Right);
    QCOMPARE(p.CurrentCol(), 3);
    QCOMPARE(highlighted(1), QStringLiteral("..YY"));
    QCOMPARE(form.AcrList->ItemIndex(), 1);
    QCOMPARE(form.ClueBarShown(), QStringLiteral("Plain words then italic words (2)"));
    p.Key(Qt::Key_Left);
    QCOMPARE(p.CurrentCol(), 2);
    QCOMPARE(highlighted(1), QStringLiteral(".Y.."));
    // Down from under the bar: G and K only.
    p.Click(3, 2, Qt::RightButton);
    QCOMPARE(highlighted(1), QStringLiteral("...."));
    QCOMPARE(highlighted(2), QStringLiteral("..Y."));
    QCOMPARE(highlighted(3), QStringLiteral("..Y."));
    QCOMPARE(form.DwnList->ItemIndex(), 3);
    // Typing ends the word at the bar as at a black square.
    p.Click(1, 1);
    p.Type(QStringLiteral("abz"));
    QCOMPARE(p.Entries(1), QStringLiteral("AB.."));
    QCOMPARE(form.Direction, DIR_NONE);
    // Check Word checks the word up to the bar only.
    FullPuzzle.SetEntry(3, 1, "X");
    p.Click(1, 1);
    form.CheckWordClick();
    QCOMPARE(p.Count(3, 1, Red), 0);
    p.Click(4, 1);
    form.CheckWordClick();
    QVERIFY(p.Count(3, 1, Red) > 0);
    // The next word after AB is CD.
    p.Click(2, 1);
    form.NextWordClick(true);
    QCOMPARE(p.CurrentCol(), 3);
    QCOMPARE(p.CurrentRow(), 1);
    QCOMPARE(CellAccessibleName(3, 1), QStringLiteral("Row 1, column 3, 3 across, X, wrong"));
    QCOMPARE(CellAccessibleName(3, 2), QStringLiteral("Row 2, column 3, 6 down, empty"));
    QCOMPARE(CellAccessibleName(4, 3), QStringLiteral("Row 3, column 4, no square"));
    p.Click(4, 3);
    QCOMPARE(form.Direction, DIR_NONE);
}

void FullPuzzleTest::givenLetterIsShownAndNeverChanges()
{
    TPlayer p(Behind(), Barred());
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QCOMPARE(p.Entries(3), QStringLiteral("I..#"));
    QVERIFY(p.Count(1, 3, Navy) > 0);
    QCOMPARE(CellAccessibleName(1, 3), QStringLiteral("Row 3, column 1, 7 across, given, I"));
    p.Click(1, 3);
    p.Type(QStringLiteral("xy"));
    QCOMPARE(p.Entries(3), QStringLiteral("IY.#"));
    p.Click(1, 3);
    p.Key(Qt::Key_Insert);
    QVERIFY(!form.RebusEntry);
    p.Type(QStringLiteral("x"));
    QCOMPARE(p.Entries(3), QStringLiteral("IY.#"));
    p.Click(1, 3);
    p.Key(Qt::Key_Delete);
    form.ClearWordClick();
    QCOMPARE(p.Entries(3), QStringLiteral("I..#"));
    form.UndoClick();
    form.UndoClick();
    form.UndoClick();
    QCOMPARE(p.Entries(3), QStringLiteral("I..#"));
    // Solved with the given letter as it stands.
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 4; ++col)
            if (!(col == 1 && row == 3))
                FullPuzzle.SetEntry(col, row, FullPuzzle.Answer(col, row));
    FullPuzzle.SetEntry(1, 3, "Q");
    QCOMPARE(FullPuzzle.Entry(1, 3), std::string("I"));
    QVERIFY(IsGridCorrect(FullPuzzle));
}

void FullPuzzleTest::italicStretchIsDrawnItalicInTheListAndTheClueBar()
{
    TFullPuzzle plain = Barred();
    plain.Across[1].Styles.clear();
    QImage list[2];
    QImage bar[2];
    int at = 0;
    for (const bool styled : {false, true}) {
        TPlayer p(Behind(), styled ? Barred() : plain);
        QVERIFY(p.Start());
        TRunKelvoForm1 &form = p.Form();
        QCOMPARE(form.AcrList->Entry(1), std::string("  3 Plain words then italic words (2)"));
        const QRect entry = form.AcrList->visualItemRect(form.AcrList->item(1));
        list[styled] = Grab(form.AcrList->viewport()).copy(entry);
        p.Click(3, 1);
        bar[styled] = Grab(form.ClueBar);
        // Where "italic" begins in the list.
        at = 2 + QFontMetrics(form.AcrList->font()).horizontalAdvance(QStringLiteral("  3 Plain words then "));
    }
    QVERIFY(list[0].size() == list[1].size() && at < list[0].width());
    QCOMPARE(list[1].copy(0, 0, at - 2, list[1].height()), list[0].copy(0, 0, at - 2, list[0].height()));
    QVERIFY(list[1].copy(at, 0, list[1].width() - at, list[1].height())
            != list[0].copy(at, 0, list[0].width() - at, list[0].height()));
    QVERIFY(bar[1] != bar[0]);
}

// Either answer of the square is right for every check, the clear and the
// celebration; the reveals put in the first.
void FullPuzzleTest::squareWithTwoRightAnswersTakesEitherEverywhere()
{
    ForgetSettings();
    TPlayer p(Behind(), TwoWay());
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    Solve(p);
    p.Click(2, 1);
    p.Type(QStringLiteral("a"));
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("A"));
    p.Click(1, 1);
    Chord(p, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier); // Check Word
    Chord(p, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); // Autocheck on
    QVERIFY(p.Form().AutoCheck);
    Chord(p, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier); // Clear Incorrect
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("A"));
    QCOMPARE(Crosses(p, 1), QStringLiteral("..."));

    p.Click(2, 1);
    p.Type(QStringLiteral("x"));
    QCOMPARE(Crosses(p, 1), QStringLiteral(".x."));
    p.Click(2, 1);
    p.Type(QStringLiteral("+"));
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("O"));
    p.Click(2, 1);
    p.Key(Qt::Key_Delete);
    QVERIFY(FullPuzzle.Entry(2, 1).empty());
    p.Click(2, 1);
    Chord(p, Qt::Key_L); // Reveal Square
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("O"));
    p.Click(2, 1);
    p.Type(QStringLiteral("a"));
    QCOMPARE(Crosses(p, 1), QStringLiteral("..."));

    p.Form().ScoreBtnClick();
    QCOMPARE(p.Boxes.Seen, QStringList());
    QVERIFY(p.Form().Timer.IsSolved());
    QCOMPARE(FullPuzzle.Entry(2, 1), std::string("A"));
}

void FullPuzzleTest::hintShowsOnlyWhenAskedForAClueThatHasOne()
{
    TFullPuzzle puzzle = TwoWay(); // across 1 COT, 3 BED; down 1 CAB, 2 TAD
    puzzle.Across[1].Hint = "Where <b>you</b> sleep";
    {
        TPlayer program(Behind(), puzzle);
        QVERIFY(program.Start());
        QVERIFY(!program.Form().HintAction);
    }
    TPlayer p(Behind(), puzzle);
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    QAction *hint = p.Form().HintAction;
    QVERIFY(hint);
    QCOMPARE(hint->text(), QStringLiteral("Show &Hint"));
    QVERIFY(!hint->isEnabled());
    p.Click(1, 3);
    QVERIFY(hint->isEnabled());
    p.Click(1, 3, Qt::RightButton);
    QVERIFY(!hint->isEnabled());
    hint->trigger();
    p.Form().ShowHintClick();
    QCOMPARE(p.Boxes.Seen, QStringList());
    p.ClickEntry(p.Form().AcrList, 1);
    QVERIFY(hint->isEnabled());
    p.Boxes.Expect();
    hint->trigger();
    QCOMPARE(p.Boxes.Seen, QStringList{QStringLiteral("Where <b>you</b> sleep")});
    QCOMPARE(p.Boxes.Titles, QStringList{QStringLiteral("Hint for 3 Across")});
    // Typing that ends the selection leaves the word's hint at hand.
    p.Type(QStringLiteral("bed"));
    QVERIFY(hint->isEnabled());
}

void FullPuzzleTest::styledStretchIsDrawnInThePlainTextsWidth_data()
{
    AddClueStyleRows();
}

// The lines are cut by the plain text's width: a styled stretch changes its
// own pixels only, and what follows it is drawn where it would be in plain.
void FullPuzzleTest::styledStretchIsDrawnInThePlainTextsWidth()
{
    QFETCH(int, style);
    SettleFontRendering();
    TFullPuzzle styledPuzzle = Barred();
    styledPuzzle.Across[1].Styles = {{12, 4, uint8_t(style)}}; // "then"
    TFullPuzzle plain = Barred();
    plain.Across[1].Styles.clear();
    QImage list[2];
    QImage bar[2];
    int from = 0, to = 0;
    for (const bool styled : {false, true}) {
        TPlayer p(Behind(), styled ? styledPuzzle : plain);
        QVERIFY(p.Start());
        TRunKelvoForm1 &form = p.Form();
        const QRect entry = form.AcrList->visualItemRect(form.AcrList->item(1));
        list[styled] = Grab(form.AcrList->viewport()).copy(entry);
        p.Click(3, 1);
        bar[styled] = Grab(form.ClueBar);
        const QFontMetrics metrics(form.AcrList->font());
        from = 2 + metrics.horizontalAdvance(QStringLiteral("  3 Plain words "));
        to = 2 + metrics.horizontalAdvance(QStringLiteral("  3 Plain words then "));
    }
    auto columns = [](const QImage &image, int x0, int x1) { return image.copy(x0, 0, x1 - x0, image.height()); };
    QVERIFY(list[0].size() == list[1].size() && to < list[0].width());
    QCOMPARE(columns(list[1], 0, from - 1), columns(list[0], 0, from - 1));
    QVERIFY(columns(list[1], from, to) != columns(list[0], from, to));
    // What follows starts and ends where it does in plain text, give or
    // take the pixel its glyphs may be placed off when drawn apart from the
    // line's beginning.
    auto inked = [](const QImage &image, int x0, int x1, int step) {
        for (int x = x0; x != x1; x += step)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y).lightness() < 128)
                    return x;
        return -1;
    };
    const int width = list[0].width();
    QVERIFY(inked(list[0], to, width, 1) >= to);
    QVERIFY(qAbs(inked(list[1], to, width, 1) - inked(list[0], to, width, 1)) <= 1);
    QVERIFY(qAbs(inked(list[1], width - 1, to, -1) - inked(list[0], width - 1, to, -1)) <= 1);
    QVERIFY(bar[1] != bar[0]);
}

QTEST_MAIN(FullPuzzleTest)
#include "tst_full.moc"
