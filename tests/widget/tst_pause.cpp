// SPDX-License-Identifier: MIT
// The pause cover of the desktop application: Pause, or another program
// taking the focus, hides the grid, the lists and the clue bar from the eye
// and from screen readers; a key or a click goes on. The setting
// PauseHidesPuzzle=false keeps the window as it was, and a puzzle program is
// never covered.
#include "PlayerFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

using namespace Fixture;

namespace {
// The window below the menu bar (all of it in a puzzle program), as shown.
QImage BelowMenuBar(TRunKelvoForm1 &form)
{
    const int top = form.MenuBar ? form.MenuBar->height() : 0;
    return Grab(&form).copy(0, top, form.width(), form.height() - top);
}

// Every text screen readers are given of the grid, the lists and the clue bar.
QStringList PuzzleTexts(TRunKelvoForm1 &form)
{
    QStringList texts;
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(form.GridBox);
    for (int i = 0; i < grid->childCount(); ++i)
        texts << grid->child(i)->text(QAccessible::Name);
    for (QListWidget *list : {static_cast<QListWidget *>(form.AcrList), static_cast<QListWidget *>(form.DwnList)}) {
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; i < table->childCount(); ++i)
            if (QAccessibleInterface *item = table->child(i))
                texts << item->text(QAccessible::Name);
    }
    texts << QAccessible::queryAccessibleInterface(form.ClueBar)->text(QAccessible::Name);
    texts.removeAll(QString());
    return texts;
}

void Pause(TPlayer &p)
{
    Chord(p, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
}

// The desktop application on Grid5 with some letters and the first across
// word selected, so that the grid, the lists and the clue bar all show text.
void StartPlaying(TPlayer &p, bool desktop = true)
{
    if (desktop)
        p.Form().AddMenuBar();
    QVERIFY(p.Start());
    p.Click(1, 3);
    p.Type(QStringLiteral("ij"));
    QVERIFY(!p.Form().ClueBarShown().isEmpty());
}
} // namespace

class PauseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    void init() { ForgetSettings(); }
    void cleanup()
    {
        ForgetSettings();
        QCOMPARE(TakeUnexpectedBoxes(), QStringList());
    }

    void pauseCoversEverythingBelowTheMenuBarAndHidesTheTexts();
    void anyKeyButAModifierOrAClickGoesOn_data();
    void anyKeyButAModifierOrAClickGoesOn();
    void anotherProgramTakingTheFocusCoversAWindowThatHadIt();
    void pauseHidesPuzzleFalseKeepsTheWindowAsItWas();
    void puzzleProgramIsNeverCovered();
};

void PauseTest::pauseCoversEverythingBelowTheMenuBarAndHidesTheTexts()
{
    TPlayer p(MakeRecord(Grid5()));
    StartPlaying(p);
    TRunKelvoForm1 &form = p.Form();
    const QStringList shown = PuzzleTexts(form);
    QVERIFY(shown.join(QLatin1Char(' ')).contains(QStringLiteral(", I")));
    QVERIFY(shown.join(QLatin1Char(' ')).contains(QStringLiteral("Clue 5")));

    Pause(p);
    QVERIFY(form.Timer.IsPaused());
    QVERIFY(form.Covered);
    // One plain cover, nothing of the puzzle showing through it.
    QCOMPARE(form.PauseCover->geometry(),
             QRect(0, form.MenuBar->height(), form.width(), form.height() - form.MenuBar->height()));
    QCOMPARE(BelowMenuBar(form), Grab(form.PauseCover));
    QCOMPARE(PuzzleTexts(form), QStringList());
    QCOMPARE(QAccessible::queryAccessibleInterface(form.PauseCover)->text(QAccessible::Name),
             QStringLiteral("Paused"));
    QVERIFY(form.TimeLabel->text().endsWith(QStringLiteral("(paused)")));

    // Pause again (the menu item) goes on, with every text back.
    form.PauseAction->trigger();
    QVERIFY(!form.Timer.IsPaused());
    QVERIFY(!form.PauseCover->isVisible());
    QCOMPARE(PuzzleTexts(form), shown);
}

void PauseTest::anyKeyButAModifierOrAClickGoesOn_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("click");
    QTest::newRow("a letter") << int(Qt::Key_X) << int(Qt::NoModifier) << false;
    QTest::newRow("Shift+letter") << int(Qt::Key_X) << int(Qt::ShiftModifier) << false;
    QTest::newRow("keypad digit") << int(Qt::Key_5) << int(Qt::KeypadModifier) << false;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+Shift+P") << int(Qt::Key_P) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+L (no reveal)") << int(Qt::Key_L) << int(Qt::ControlModifier) << false;
    QTest::newRow("a click") << 0 << 0 << true;
}

void PauseTest::anyKeyButAModifierOrAClickGoesOn()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, click);
    TPlayer p(MakeRecord(Grid5()));
    StartPlaying(p);
    TRunKelvoForm1 &form = p.Form();
    const QStringList letters = p.Entries();
    const uint32_t square = form.CurrentCell;
    Pause(p);
    QVERIFY(form.Covered);
    // Shift and Ctrl alone leave it paused. (Alt alone goes to the menu bar.)
    for (Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control})
        QTest::keyClick(p.KeyTarget(nullptr), modifier);
    QVERIFY(form.Covered);
    if (click)
        QTest::mouseClick(form.PauseCover, Qt::LeftButton, Qt::NoModifier, form.PauseCover->rect().center());
    else
        QTest::keyClick(p.KeyTarget(nullptr), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!form.Covered);
    QVERIFY(!form.Timer.IsPaused());
    QVERIFY(!form.PauseCover->isVisible());
    // The key or click that goes on does nothing else.
    QCOMPARE(p.Entries(), letters);
    QCOMPARE(form.CurrentCell, square);
}

void PauseTest::anotherProgramTakingTheFocusCoversAWindowThatHadIt()
{
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    TRunKelvoForm1 &form = p.Form();
    // Before the window has had the focus, losing it covers nothing.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &deactivate);
    QVERIFY(!form.Covered);
    QVERIFY(p.Start());
    QTRY_VERIFY(form.Timer.IsActive());
    QVERIFY(!form.Covered);

    // Another program: no window of the application is active.
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(form.Covered);
    QVERIFY(!form.Timer.IsPaused());
    QCOMPARE(BelowMenuBar(form), Grab(form.PauseCover));
    QCOMPARE(PuzzleTexts(form), QStringList());
    // The focus back ends it, and the time counts again.
    QApplication::setActiveWindow(&form);
    QTRY_VERIFY(form.Timer.IsCounting());
    QVERIFY(!form.Covered);
    QVERIFY(!PuzzleTexts(form).isEmpty());

    // A window of the application itself (a dialog) keeps the puzzle in view.
    QWidget dialog(&form, Qt::Dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTRY_VERIFY(!form.Timer.IsActive());
    QVERIFY(!form.Covered);
}

void PauseTest::pauseHidesPuzzleFalseKeepsTheWindowAsItWas()
{
    SettleFontRendering();
    QSettings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo")).setValue(QStringLiteral("PauseHidesPuzzle"), false);
    TPlayer p(MakeRecord(Grid5()));
    StartPlaying(p);
    TRunKelvoForm1 &form = p.Form();
    const QImage before = BelowMenuBar(form);
    const QStringList texts = PuzzleTexts(form);
    Pause(p);
    QVERIFY(form.Timer.IsPaused());
    QVERIFY(!form.Covered);
    QCOMPARE(BelowMenuBar(form), before);
    QCOMPARE(PuzzleTexts(form), texts);
    // Nor does losing the focus cover it.
    Pause(p);
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(!form.Timer.IsActive());
    QVERIFY(!form.Covered);
    QCOMPARE(PuzzleTexts(form), texts);
    QApplication::setActiveWindow(&form);
}

void PauseTest::puzzleProgramIsNeverCovered()
{
    SettleFontRendering();
    TPlayer p(MakeRecord(Grid5()));
    StartPlaying(p, false);
    TRunKelvoForm1 &form = p.Form();
    const QImage before = BelowMenuBar(form);
    const QStringList texts = PuzzleTexts(form);
    Pause(p);
    QVERIFY(form.Timer.IsPaused());
    QCOMPARE(BelowMenuBar(form), before);
    QApplication::setActiveWindow(nullptr);
    QTRY_VERIFY(!form.Timer.IsActive());
    QVERIFY(!form.Covered);
    QVERIFY(!form.PauseCover);
    QCOMPARE(PuzzleTexts(form), texts);
    QApplication::setActiveWindow(&form);
}

QTEST_MAIN(PauseTest)
#include "tst_pause.moc"
