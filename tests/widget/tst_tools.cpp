// SPDX-License-Identifier: MIT
// The solver's tools: the desktop application's menu bar and the keys that
// work in a puzzle program too: undo and redo, check and reveal by square
// and word, clearing, and walking the words.
#include "PlayerFixture.h"

#include "FullPuzzleFixture.h"
#include "view/Accessibility.h"
#include "view/HelpUnit.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

using namespace Fixture;

namespace {
// Squares of `row` marked wrong: 'x' for a mark, '.' for none.
QString Marks(TPlayer &p, int row)
{
    // A square counts as marked when flag and paint agree: MarkedWrong must be set and at least
    // one red pixel drawn. A flag that was not painted, or red left behind after its flag went,
    // reads as '.'. Columns run from 1 to N, so ".x..." in a five-square row means column 2.
    QString marks;
    for (int col = 1; col <= p.N(); ++col)
        marks += p.Form().MarkedWrong[FullPuzzle.Index(col, row)] && p.Count(col, row, Red) > 0 ? 'x' : '.';
    return marks;
}
} // namespace

// Tests that call AddMenuBar do so before Start and get the desktop application; the others get a
// puzzle program. Settings outlive a TPlayer, so the tests that switch Autocheck on call
// ForgetSettings before and after, or the next player would start with it on.
class ToolsTest : public QObject {
    Q_OBJECT

private slots:
    // Resources linked in from a static library may not register themselves, hence the explicit
    // call. The macro must be expanded outside any namespace, so this class cannot move into the
    // anonymous one above.
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    // Runs after every test function and every data row, so a message box that a test did not
    // announce fails that test even when its own checks passed.
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void desktopMenuBarHoldsEveryToolWithItsKey_data();
    void desktopMenuBarHoldsEveryToolWithItsKey();
    void menuBarSitsAboveAnUnchangedWindow();
    void puzzleProgramHasNoMenuBar();
    void undoAndRedoWalkTheHistoryOneCommandAtATime();
    void undoSelectsTheSquareItChanged();
    void checkWordMarksOnlyTheWrongLettersUntilTheyChange();
    void clearWordAndClearPuzzleAreUndoable();
    void tabWalksTheCluesInTheDesktopApplicationOnly();
    void skipFilledSquaresMovesToTheNextEmptySquare();
    void pencilledLettersAreGreyKeptAndReplacedInPen();
    void solvingTimeCountsOnlyWhileActiveAndContinuesAfterARestart();
    void helpListsTheToolKeysInTheDesktopApplication();
    void autocheckMarksAWrongLetterAtOnceAndTakesBackOnlyItsMarks();
    void autocheckFollowsTheUndoHistoryAndIsRemembered();
    void clearIncorrectEmptiesOnlyWrongSquaresAsOneStep();
    void noticeStaysBesideTheTimeWhenTheWindowResizes();
    void autocheckAndClearIncorrectBelongToTheDesktopApplication();
};

// The item text doubles as the row's name, which is what a failure report prints. An empty key is
// a check too: that item must have no shortcut.
void ToolsTest::desktopMenuBarHoldsEveryToolWithItsKey_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("keys");
    // Plain C strings are enough here: streaming a const char* into test data converts it from
    // UTF-8 to QString, which matches the column type and keeps the "…" whole. The source must
    // therefore stay in UTF-8.
    const struct {
        const char *Menu, *Item, *Keys;
    } rows[] = {
        {"File", "Open…", "Ctrl+O"},
        {"File", "Save", "Ctrl+S"},
        {"File", "Save As…", "Ctrl+Shift+S"},
        {"File", "Print…", "Ctrl+P"},
        {"File", "Close", "Ctrl+W"},
        {"Edit", "Undo", "Ctrl+Z"},
        {"Edit", "Redo", "Ctrl+Shift+Z"},
        {"Edit", "Clear Word", "Ctrl+Backspace"},
        {"Edit", "Clear Incorrect", "Ctrl+Shift+X"},
        {"Edit", "Clear Puzzle…", "Ctrl+Shift+Backspace"},
        {"Edit", "Preferences…", ""},
        {"Puzzle", "Check Square", "Ctrl+K"},
        {"Puzzle", "Check Word", "Ctrl+Shift+K"},
        {"Puzzle", "Check Answers", "Ctrl+Return"},
        {"Puzzle", "Autocheck", "Ctrl+Shift+A"},
        {"Puzzle", "Reveal Square", "Ctrl+L"},
        {"Puzzle", "Reveal Word", "Ctrl+Shift+L"},
        {"Puzzle", "Reveal Puzzle…", "Ctrl+Shift+R"},
        {"Puzzle", "Next Word", "Ctrl+Tab"},
        {"Puzzle", "Previous Word", "Ctrl+Shift+Tab"},
        {"Puzzle", "Show Hint", ""},
        {"Puzzle", "Notes", "Ctrl+I"},
        {"View", "Pencil", "Ctrl+E"},
        {"View", "Zoom In", "Ctrl++"},
        {"View", "Zoom Out", "Ctrl+-"},
        {"View", "Actual Size", "Ctrl+0"},
        {"View", "Timer", ""},
        {"View", "Pause", "Ctrl+Shift+P"},
        {"View", "Skip Filled Squares", ""},
        {"View", "Downs Only", ""},
        {"View", "Statistics…", ""},
        {"Help", "Help", "F1"},
        {"Help", "About RunKelvo", ""},
    };
    for (const auto &row : rows)
        QTest::newRow(row.Item) << row.Menu << row.Item << row.Keys;
}

void ToolsTest::desktopMenuBarHoldsEveryToolWithItsKey()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, keys);
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    // Stays null when either the menu or the item is missing, so one check below covers both and
    // names the path that was looked for.
    const QAction *found = nullptr;
    for (QAction *top : p.Form().MenuBar->actions()) {
        // The ampersand that marks a mnemonic is taken out before comparing. text() returns a
        // copy, so the action itself keeps its mnemonic.
        if (top->text().remove(QLatin1Char('&')) != menu)
            continue;
        for (QAction *action : top->menu()->actions())
            if (action->text().remove(QLatin1Char('&')) == item)
                found = action;
    }
    QVERIFY2(found, qPrintable(menu + QStringLiteral(" > ") + item));
    // toString() gives the portable form of a key sequence by default, so the names do not depend
    // on the system's language. No shortcut gives an empty string, equal to the table's "".
    QCOMPARE(found->shortcut().toString(), keys);
}

void ToolsTest::menuBarSitsAboveAnUnchangedWindow()
{
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // The bar's height depends on style and font, so it is measured and everything else is stated
    // relative to it. With a bar of 22, for example, the window is 574 + 22 = 596 high, the grid
    // starts at 30 and the tool bar at 526 + 22 = 548.
    const int bar = form.MenuBar->height();
    QVERIFY(bar > 0);
    // The width stays 712 and the height grows by exactly the bar, so the grid keeps its 475 x 475
    // and loses no room to the menus.
    QCOMPARE(form.size(), QSize(712, 574 + bar));
    QCOMPARE(form.MenuBar->geometry(), QRect(0, 0, 712, bar));
    QCOMPARE(form.GridBox->geometry(), QRect(8, 8 + bar, 475, 475));
    QCOMPARE(form.ToolBar->y(), 8 + 518 + bar);
}

void ToolsTest::puzzleProgramHasNoMenuBar()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    QVERIFY(!p.Form().MenuBar);
    // Searching the children as well catches a menu bar that was created but not stored in the
    // MenuBar field.
    QVERIFY(p.Form().findChildren<QMenuBar *>().isEmpty());
    QCOMPARE(p.Form().size(), QSize(712, 574));
    QCOMPARE(p.Form().GridBox->geometry(), QRect(8, 8, 475, 475));
}

// Each row: what is done, then the grid (row 5 of Grid5) after it, after an
// undo, and after a redo. Fill Word is one step; so is a typed letter.
void ToolsTest::undoAndRedoWalkTheHistoryOneCommandAtATime()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 5);
    // Each letter is a step of its own, so the single undo below takes back Y and leaves X.
    p.Type(QStringLiteral("xy"));
    QCOMPARE(p.Entries(5), QStringLiteral("XY..."));
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("X...."));
    p.Click(1, 5);
    // Fill Word is a new command after an undo, so it replaces the undone Y in the history. That
    // is why the last redo below gives PQRST and not XY.
    form.WordBtnClick();
    QCOMPARE(p.Entries(5), QStringLiteral("PQRST"));
    // The undo must bring back the X that Fill Word wrote over, not merely empty the squares it
    // filled.
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("X...."));
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("....."));
    // One undo too many: with the history used up nothing changes. It must not disturb the redo
    // side either, since the two redos that follow still bring back X and then the whole word.
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("....."));
    Chord(p, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("X...."));
    Chord(p, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("PQRST"));
    // The redone letters are drawn, and kept.
    QVERIFY(p.Count(5, 5, Navy) > 0);
    QVERIFY(form.SaveBeforeClose());
}

void ToolsTest::undoSelectsTheSquareItChanged()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Click(1, 3);
    p.Type(QStringLiteral("ijk"));
    // The selection is moved away first; otherwise square (3,3) could be current merely because
    // the typing had left it nearby.
    p.Click(1, 1);
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(3), QStringLiteral("IJ..."));
    // K, the last letter typed, stood in column 3 of row 3. The undo goes to that square and takes
    // the across direction with it.
    QCOMPARE(p.CurrentCol(), 3);
    QCOMPARE(p.CurrentRow(), 3);
    QCOMPARE(p.Form().Direction, DIR_ACROSS);
}

void ToolsTest::checkWordMarksOnlyTheWrongLettersUntilTheyChange()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Click(1, 3);
    p.Type(QStringLiteral("iXk"));
    Chord(p, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Count(1, 3, Red), 0);
    QVERIFY(p.Count(2, 3, Red) > 0);
    QCOMPARE(p.Count(3, 3, Red), 0);
    QCOMPARE(p.Count(4, 3, Red), 0); // empty squares are not wrong
    // The mark must reach screen readers as well as the painting, so the accessible name is
    // checked beside the red pixels.
    QVERIFY(CellAccessibleName(2, 3).endsWith(QStringLiteral(", X, wrong")));
    QVERIFY(!CellAccessibleName(1, 3).contains(QStringLiteral("wrong")));
    // Nothing was revealed, and no box opened.
    QCOMPARE(p.Entries(3), QStringLiteral("IXK.."));
    p.Click(2, 3);
    // Typing over the marked letter drops its mark without another check being asked for.
    p.Type(QStringLiteral("j"));
    QCOMPARE(p.Count(2, 3, Red), 0);
    QVERIFY(!CellAccessibleName(2, 3).contains(QStringLiteral("wrong")));
    // Check Square looks at the current square alone.
    p.Click(4, 3);
    // The answer in column 4 is L, so Q is wrong. It must stay unmarked while Check Square is used
    // on column 3, and turn red once column 4 itself is current.
    p.Type(QStringLiteral("q"));
    p.Click(3, 3);
    Chord(p, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(p.Count(4, 3, Red), 0);
    p.Click(4, 3);
    Chord(p, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(p.Count(4, 3, Red) > 0);
}

void ToolsTest::clearWordAndClearPuzzleAreUndoable()
{
    TPlayer p(MakeRecord(Grid5()));
    // The progress is written before Start, so the letters are there when the window opens. A
    // space stands for an empty square and for a black one alike: the one in "AB CD" is the black
    // square that Entries shows as '#'.
    p.WriteProgress(ProgressOf({"AB CD", "E FGH", "IJKLM", "N O  ", "PQRST"}));
    QVERIFY(p.Start());
    p.Click(1, 3);
    Chord(p, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(p.Entries(3), QStringLiteral("....."));
    // Row 1 is looked at too, since Clear Word must leave the squares outside the current word
    // alone.
    QCOMPARE(p.Entries(1), QStringLiteral("AB#CD"));
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(3), QStringLiteral("IJKLM"));

    // The answer is named before the key that opens the box. Cancel must leave the letters in
    // place; the second time the box is confirmed and the whole grid empties.
    p.Boxes.Expect(QStringLiteral("Cancel"));
    Chord(p, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Entries(1), QStringLiteral("AB#CD"));
    p.Boxes.Expect(QStringLiteral("Clear Puzzle"));
    Chord(p, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Entries(), (QStringList{"..#..", ".#...", ".....", ".#.##", "....."}));
    // The cleared puzzle comes back with one undo, here seen on its last row.
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("PQRST"));
    // One box for each Clear Puzzle, so Clear Word and the undos asked nothing.
    QCOMPARE(p.Boxes.Seen.size(), 2);
}

void ToolsTest::tabWalksTheCluesInTheDesktopApplicationOnly()
{
    {
        TPlayer p(MakeRecord(Grid5()));
        p.Form().AddMenuBar();
        QVERIFY(p.Start());
        p.Click(1, 5);
        p.Key(Qt::Key_Tab);
        // The last across word (6, PQRST) is followed by the first down word.
        QCOMPARE(p.Form().Direction, DIR_DOWN);
        QCOMPARE(p.CurrentCol(), 1);
        QCOMPARE(p.CurrentRow(), 1);
        QCOMPARE(p.Form().DwnList->ItemIndex(), 0);
        // Shift+Tab wraps the other way, from the first down word back to the last across word in
        // row 5.
        p.Key(Qt::Key_Backtab);
        QCOMPARE(p.Form().Direction, DIR_ACROSS);
        QCOMPARE(p.CurrentRow(), 5);
    }
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Click(1, 5);
    // Without the menu bar Tab keeps its usual meaning. The focused widget is remembered to show
    // that the focus moved while the current word did not.
    QWidget *focused = QApplication::focusWidget();
    p.Key(Qt::Key_Tab);
    QCOMPARE(p.Form().Direction, DIR_ACROSS);
    QCOMPARE(p.CurrentRow(), 5);
    QVERIFY(QApplication::focusWidget() != focused);
    // Ctrl+Tab is next word in a puzzle program too.
    Chord(p, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(p.Form().Direction, DIR_DOWN);
}

void ToolsTest::skipFilledSquaresMovesToTheNextEmptySquare()
{
    TPlayer p(MakeRecord(Grid5()));
    p.WriteProgress(ProgressOf({"     ", "     ", " J L ", "     ", "     "}));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    p.Form().SetSkipFilled(true);
    p.Click(1, 3);
    p.Type(QStringLiteral("i"));
    QCOMPARE(p.CurrentCol(), 3);
    p.Type(QStringLiteral("k"));
    QCOMPARE(p.CurrentCol(), 5);
    QCOMPARE(p.Colours(3), QStringLiteral("....Y"));
    p.Form().SetSkipFilled(false);
}

void ToolsTest::pencilledLettersAreGreyKeptAndReplacedInPen()
{
    const QColor grey(128, 128, 128);
    const auto dir = NewTempDir();
    {
        TPlayer p(MakeRecord(Grid5()), dir->path());
        QVERIFY(p.Start());
        Chord(p, Qt::Key_E, Qt::ControlModifier);
        p.Click(1, 3);
        p.Type(QStringLiteral("ij"));
        Chord(p, Qt::Key_E, Qt::ControlModifier);
        p.Type(QStringLiteral("k"));
        // Asking for more than 20 pixels of the exact colour keeps a few stray edge pixels from
        // passing for a letter. The opposite colour must be wholly absent.
        QVERIFY(p.Count(1, 3, grey) > 20);
        QCOMPARE(p.Count(1, 3, Navy), 0);
        QVERIFY(p.Count(3, 3, Navy) > 20);
        QCOMPARE(p.Count(3, 3, grey), 0);
        QVERIFY(CellAccessibleName(1, 3).endsWith(QStringLiteral(", I, pencilled")));
        QVERIFY(CellAccessibleName(3, 3).endsWith(QStringLiteral(", K")));
        // Pencilled letters count for completion and checking like any other.
        QVERIFY(!p.Form().IsComplete());
        // Typed over in pen.
        p.Click(2, 3);
        p.Type(QStringLiteral("j"));
        QVERIFY(p.Count(2, 3, Navy) > 20);
        QVERIFY(!CellAccessibleName(2, 3).contains(QStringLiteral("pencilled")));
        p.Click(1, 1);
        Chord(p, Qt::Key_E, Qt::ControlModifier);
        p.Type(QStringLiteral("a"));
        QVERIFY(p.Form().SaveBeforeClose());
    }
    TPlayer again(MakeRecord(Grid5()), dir->path());
    QVERIFY(again.Start());
    QCOMPARE(again.Entries(3), QStringLiteral("IJK.."));
    QVERIFY(again.Count(1, 3, grey) > 20);
    QVERIFY(again.Count(2, 3, Navy) > 20);
    QVERIFY(again.Count(1, 1, grey) > 20);
}

void ToolsTest::solvingTimeCountsOnlyWhileActiveAndContinuesAfterARestart()
{
    const auto dir = NewTempDir();
    {
        TPlayer p(MakeRecord(Grid5()), dir->path());
        p.Form().AddMenuBar();
        QVERIFY(p.Start());
        TRunKelvoForm1 &form = p.Form();
        QVERIFY(form.TimeLabel->isVisible());
        // Counting begins once the window is active, which may take some turns of the event loop,
        // so the check is retried for a while instead of made once.
        QTRY_VERIFY(form.Timer.IsCounting());
        // The prefix "0:0" allows 0:00 to 0:09, so a slow start does not fail the test.
        QVERIFY(form.TimeLabel->text().startsWith(QStringLiteral("0:0")));
        // The events are sent straight to the form, so the result does not depend on how the
        // desktop hands out the focus.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&form, &deactivate);
        QVERIFY(!form.Timer.IsCounting());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        QVERIFY(form.Timer.IsCounting());
        Chord(p, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(form.Timer.IsPaused());
        QVERIFY(form.TimeLabel->text().endsWith(QStringLiteral("(paused)")));
        Chord(p, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(form.Timer.IsCounting());
        QVERIFY(form.SaveBeforeClose());
        QVERIFY(QFile::exists(p.ProgressPath() + QStringLiteral(".time")));
    }
    // A time kept from before goes on from there.
    TPlayer p(MakeRecord(Grid5()), dir->path());
    QFile kept(p.ProgressPath() + QStringLiteral(".time"));
    // Replaces the time that the first player left in this file. It must be written and closed
    // before Start, or the bytes could still sit in the buffer when the window reads them.
    QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kept.write("#RunKelvo timer 754 running\n");
    kept.close();
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    // 754 seconds are 12 minutes and 34 seconds. The prefix "12:3" leaves room up to 12:39 for the
    // clock to run on before this line.
    QVERIFY(p.Form().TimeLabel->text().startsWith(QStringLiteral("12:3")));
    // A puzzle program keeps the time but shows none.
    TPlayer program(MakeRecord(Grid5()));
    QVERIFY(program.Start());
    QVERIFY(!program.Form().TimeLabel);
    QTRY_VERIFY(program.Form().Timer.IsCounting());
}

void ToolsTest::helpListsTheToolKeysInTheDesktopApplication()
{
    // The same steps run once for each kind of program, so what differs below comes from the menu
    // bar alone.
    for (const bool desktop : {false, true}) {
        TPlayer p(MakeRecord(Grid5()));
        if (desktop)
            p.Form().AddMenuBar();
        QVERIFY(p.Start());
        QTest::keyClick(p.KeyTarget(nullptr), Qt::Key_F1);
        THelpForm *help = p.Form().HelpWindow();
        QVERIFY(help);
        // The picture's description lists the undo key in both programs; the extra label with the
        // other tool keys belongs to the desktop application.
        QVERIFY(help->Image1->accessibleDescription().contains(QStringLiteral("Undo Ctrl+Z")));
        auto *keys = help->findChild<QLabel *>(QStringLiteral("ToolKeys"));
        if (!desktop) {
            // The help window of a puzzle program is the picture alone.
            QCOMPARE(help->size(), QSize(333, 314));
            QVERIFY(!keys);
            continue;
        }
        QVERIFY(keys && keys->text().contains(QStringLiteral("Check Word Ctrl+Shift+K")));
        QVERIFY(help->height() > 314);
    }
}

// Grid5's row 5 is PQRST.
void ToolsTest::autocheckMarksAWrongLetterAtOnceAndTakesBackOnlyItsMarks()
{
    // Autocheck is remembered from one window to the next, so the test clears the settings to
    // begin with it off.
    ForgetSettings();
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 5);
    // X is wrong in column 2, where Q belongs. With Autocheck off it stays unmarked until Check
    // Word is asked for.
    p.Type(QStringLiteral("px"));
    QCOMPARE(Marks(p, 5), QStringLiteral("....."));
    Chord(p, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier); // Check Word's own mark
    QCOMPARE(Marks(p, 5), QStringLiteral(".x..."));
    Chord(p, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(form.AutoCheck && form.AutoCheckAction->isChecked());
    // Columns 3 to 5 should read RST: R is right, Y and Q are wrong. Together with Check Word's
    // mark in column 2 this gives ".x.xx".
    p.Type(QStringLiteral("ryq"));
    QCOMPARE(Marks(p, 5), QStringLiteral(".x.xx"));
    QVERIFY(CellAccessibleName(4, 5).endsWith(QStringLiteral(", Y, wrong")));
    QVERIFY(!CellAccessibleName(3, 5).contains(QStringLiteral("wrong")));
    // A right letter typed over a wrong one loses the mark.
    p.Click(5, 5);
    p.Type(QStringLiteral("t"));
    QCOMPARE(Marks(p, 5), QStringLiteral(".x.x."));
    // Switched off, it takes back its own marks and leaves Check Word's.
    Chord(p, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!form.AutoCheck && !form.AutoCheckAction->isChecked());
    // Column 4 was marked by Autocheck and loses its mark. Column 2 was marked by Check Word,
    // before Autocheck was on, and keeps it. The letters themselves are untouched.
    QCOMPARE(Marks(p, 5), QStringLiteral(".x..."));
    QCOMPARE(p.Entries(5), QStringLiteral("PXRYT"));
    ForgetSettings();
}

void ToolsTest::autocheckFollowsTheUndoHistoryAndIsRemembered()
{
    ForgetSettings();
    {
        TPlayer p(MakeRecord(Grid5()));
        p.Form().AddMenuBar();
        QVERIFY(p.Start());
        Chord(p, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        p.Click(1, 5);
        p.Type(QStringLiteral("pxr"));
        QCOMPARE(Marks(p, 5), QStringLiteral(".x..."));
        // Two undos take back R and then X. The mark has to go with the X, or an empty square
        // would remain marked; the redo below brings letter and mark back together.
        Chord(p, Qt::Key_Z, Qt::ControlModifier);
        Chord(p, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.Entries(5), QStringLiteral("P...."));
        QCOMPARE(Marks(p, 5), QStringLiteral("....."));
        Chord(p, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p.Entries(5), QStringLiteral("PX..."));
        QCOMPARE(Marks(p, 5), QStringLiteral(".x..."));
        QVERIFY(p.Form().SaveBeforeClose());
    }
    // On again at the next start.
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    // No key was pressed in this window, so the value can only have come from what the earlier one
    // left behind.
    QVERIFY(p.Form().AutoCheck);
    ForgetSettings();
    // A puzzle without a solution has nothing to check against.
    TFullPuzzle blank = fixture::FullPuzzleFromSquares({{"", ""}, {"", ""}});
    fixture::NameWordClues(blank);
    // Cleared by hand so that the puzzle counts as having no solution. The settings were forgotten
    // just above, so Autocheck is not already on from before.
    blank.HasSolution = false;
    TPlayer unsolved(MakeRecord({"AB", "CD"}), blank);
    unsolved.Form().AddMenuBar();
    QVERIFY(unsolved.Start());
    QVERIFY(!unsolved.Form().AutoCheckAction->isEnabled());
    unsolved.Click(1, 1);
    // The shortcut is pressed as well, since a disabled menu item must not be reachable by its
    // key. Ordinary typing still works afterwards.
    Chord(unsolved, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    unsolved.Type(QStringLiteral("z"));
    QVERIFY(!unsolved.Form().AutoCheck);
    QCOMPARE(unsolved.Entries(1), QStringLiteral("Z."));
}

void ToolsTest::clearIncorrectEmptiesOnlyWrongSquaresAsOneStep()
{
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 5);
    // Against PQRST the X and the Y are wrong, which leaves "P.R.T". In row 1, AB#CD, the C in
    // column 2 is wrong as well, so the command has to reach beyond the current word.
    p.Type(QStringLiteral("pxryt"));
    p.Click(1, 1);
    p.Type(QStringLiteral("ac"));
    Chord(p, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("P.R.T"));
    QCOMPARE(p.Entries(1), QStringLiteral("A.#.."));
    // One undo restores both rows, so the squares cleared across the grid make a single step.
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("PXRYT"));
    QCOMPARE(p.Entries(1), QStringLiteral("AC#.."));
    Chord(p, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("P.R.T"));
    // Nothing left to clear: said beside the menus, no box, no step.
    Chord(p, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    auto *notice = form.findChild<QLabel *>(QStringLiteral("NoticeLabel"));
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->accessibleName().contains(QStringLiteral("nothing to clear")));
    // The grid's corner is mapped to the form's coordinates before comparing, as the notice's
    // geometry is given in those. The notice has to end above the grid and cover none of it.
    QVERIFY(notice->geometry().bottom() < form.GridBox->mapTo(&form, QPoint(0, 0)).y());
    // Had the command with nothing to clear left a step in the history, this undo would use that
    // up and the row would still read "P.R.T".
    Chord(p, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.Entries(5), QStringLiteral("PXRYT"));
}

void ToolsTest::noticeStaysBesideTheTimeWhenTheWindowResizes()
{
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    Chord(p, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier); // nothing to clear
    auto *notice = form.findChild<QLabel *>(QStringLiteral("NoticeLabel"));
    QVERIFY(notice && notice->isVisible());
    QVERIFY(form.TimeLabel->isVisible());
    // First wider, then back to the old width. The right edge is read anew in each pass, so both
    // moves are measured from where the notice stands.
    for (int wider : {240, -240}) {
        const int right = notice->geometry().right();
        form.resize(form.width() + wider, form.height());
        QCOMPARE(notice->geometry().right(), right + wider);
        // QRect::right() is the last column inside the rectangle, so one more is where the time
        // must begin, with no gap and no overlap.
        QCOMPARE(notice->geometry().right() + 1, form.TimeLabel->x());
    }
}

void ToolsTest::autocheckAndClearIncorrectBelongToTheDesktopApplication()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Click(1, 5);
    p.Type(QStringLiteral("px"));
    // In the desktop application these keys would mark the X in column 2 or empty it. Here they
    // must do neither, and they must not type a letter: the Y lands in column 3.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_X})
        Chord(p, key, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!p.Form().AutoCheck);
    p.Type(QStringLiteral("y"));
    QCOMPARE(p.Entries(5), QStringLiteral("PXY.."));
    QCOMPARE(Marks(p, 5), QStringLiteral("....."));
}

// Makes the QApplication and runs the private slots in order. The moc file included after it is
// needed because a class with Q_OBJECT is defined in this source file, and it has to come after
// that class.
QTEST_MAIN(ToolsTest)
#include "tst_tools.moc"
