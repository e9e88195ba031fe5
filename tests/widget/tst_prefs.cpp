// SPDX-License-Identifier: MIT
// The desktop application's preferences for moving and typing, Downs Only,
// and the help window's list of the keys as they are set.
#include "PlayerFixture.h"

#include "view/HelpUnit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

using namespace Fixture;

namespace {
QSettings Settings()
{
    return QSettings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo"));
}

// Only the settings `pairs` gives ("Key=value Key=value"), before a window reads them.
void WriteSettings(const QString &pairs)
{
    ForgetSettings();
    QSettings settings = Settings();
    for (const QString &pair : pairs.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        settings.setValue(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
}

// Presses the keys `keys` spells, as a solver does: a letter types itself (a
// capital with Shift), '_' is Space, '<' Backspace, the arrows ←↑→↓ the arrow
// keys, 2, 4, 6 and 8 the keypad's arrows (Num Lock off), '*' Ctrl+Shift+L.
void Press(TPlayer &p, const QString &keys)
{
    const struct {
        QChar Spelt;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } named[] = {
        {QLatin1Char('_'), Qt::Key_Space, Qt::NoModifier},
        {QLatin1Char('<'), Qt::Key_Backspace, Qt::NoModifier},
        {QChar(0x2190), Qt::Key_Left, Qt::NoModifier},
        {QChar(0x2191), Qt::Key_Up, Qt::NoModifier},
        {QChar(0x2192), Qt::Key_Right, Qt::NoModifier},
        {QChar(0x2193), Qt::Key_Down, Qt::NoModifier},
        {QLatin1Char('4'), Qt::Key_Left, Qt::KeypadModifier},
        {QLatin1Char('8'), Qt::Key_Up, Qt::KeypadModifier},
        {QLatin1Char('6'), Qt::Key_Right, Qt::KeypadModifier},
        {QLatin1Char('2'), Qt::Key_Down, Qt::KeypadModifier},
        {QLatin1Char('*'), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const QChar ch : keys) {
        bool sent = false;
        for (const auto &key : named)
            if (key.Spelt == ch) {
                QTest::keyClick(p.KeyTarget(nullptr), key.Key, key.Modifiers);
                sent = true;
            }
        if (!sent)
            QTest::sendKeyEvent(QTest::Click, p.KeyTarget(nullptr), Qt::Key(ch.toUpper().unicode()), QString(ch),
                                ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// Where the next letter goes: "(col,row)A" or "(col,row)D", or "none".
QString Selection(TPlayer &p)
{
    const int direction = p.Form().Direction;
    if (direction == DIR_NONE)
        return QStringLiteral("none");
    return QStringLiteral("(%1,%2)%3").arg(p.CurrentCol()).arg(p.CurrentRow()).arg(direction == DIR_ACROSS ? 'A' : 'D');
}

// The clue entries' texts of a list as a screen reader reads them. Qt tells
// a list's accessible entries of a change only while a screen reader is
// connected, which it never is on the offscreen platform: each reading
// starts from a list read anew, as a connected reader's would.
QStringList HeardEntries(QWidget *list)
{
    QStringList heard;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; face && i < face->childCount(); ++i)
        heard << face->child(i)->text(QAccessible::Name).trimmed();
    if (face)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    return heard;
}
} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    void cleanup()
    {
        QCOMPARE(TakeUnexpectedBoxes(), QStringList());
        ForgetSettings();
    }

    void keysFollowTheSettings_data();
    void keysFollowTheSettings();
    void downsOnlyHidesTheAcrossCluesUntilSwitchedOff();
    void viewMenuAndSettingsStayInStep();
    void helpListsTheKeysAsTheyAreSet();
};

// Grid5, the desktop application: the same keys on the same squares under
// each value of each key.
void PreferencesTest::keysFollowTheSettings_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("progress"); // the first rows, "/" between them
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("across");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("selection");

    const struct {
        const char *Name, *Settings, *Progress;
        int Col, Row;
        bool Across;
        const char *Keys, *Entries, *Selection;
    } rows[] = {
        // Space clears (1,1) and moves on; A ends the word at (2,1).
        {"SpaceBar=clear", "SpaceBar=clear", "", 1, 1, true, "_ab", ".A#../.#.../.....", "none"},
        {"SpaceBar=turn puts B below A", "SpaceBar=turn", "", 1, 1, true, "_ab", "A.#../B#.../.....", "(1,3)D"},
        {"SpaceBar=turn and back", "SpaceBar=turn", "", 1, 3, true, "__i", "..#../.#.../I....", "(2,3)A"},
        {"SpaceBar=sideways is clear", "SpaceBar=sideways", "", 1, 1, true, "_ab", ".A#../.#.../.....", "none"},
        {"Backspace=step", "Backspace=step", "     /     /IJK  ", 4, 3, true, "<<", "..#../.#.../IJK..", "(2,3)A"},
        {"Backspace=erase from an empty square", "Backspace=erase", "     /     /IJK  ", 4, 3, true, "<<",
         "..#../.#.../I....", "(2,3)A"},
        {"Backspace=step from a filled square", "Backspace=step", "     /     /IJK  ", 2, 3, true, "<<",
         "..#../.#.../IJK..", "(1,3)A"},
        // The word's first square is emptied where it is.
        {"Backspace=erase from a filled square", "Backspace=erase", "     /     /IJK  ", 2, 3, true, "<<",
         "..#../.#.../..K..", "(1,3)A"},
        {"Backspace=erase down", "Backspace=erase", "     /     /IJK  ", 3, 4, false, "<", "..#../.#.../IJ...", "(3,3)D"},
        {"ArrowKeys=move", "ArrowKeys=move", "", 1, 3, true, "\u2193x", "..#../.#.../...../X#.##", "(1,5)D"},
        {"ArrowKeys=turn", "ArrowKeys=turn", "", 1, 3, true, "\u2193x", "..#../.#.../X..../.#.##", "(1,4)D"},
        {"ArrowKeys=turn along the word moves", "ArrowKeys=turn", "", 1, 3, true, "\u2192x",
         "..#../.#.../.X...", "(3,3)A"},
        {"ArrowKeys=turn from down", "ArrowKeys=turn", "", 3, 3, false, "\u2190x", "..#../.#.../..X..", "(4,3)A"},
        {"ArrowKeys=turn on the keypad, then a move", "ArrowKeys=turn", "", 1, 3, true, "22x",
         "..#../.#.../...../X#.##", "(1,5)D"},
        {"WordEnd=stay", "WordEnd=stay", "", 1, 1, true, "ABC", "AB#../.#.../.....", "none"},
        {"WordEnd=next", "WordEnd=next", "", 1, 1, true, "ABC", "AB#C./.#.../.....", "(5,1)A"},
        {"WordEnd=next stops Fill Word at the word's end", "WordEnd=next", "", 1, 1, true, "*",
         "AB#../.#.../.....", "none"},
        {"WordEnd=next without skipping", "WordEnd=next", "   C ", 1, 1, true, "abX", "AB#X./.#.../.....",
         "(5,1)A"},
        {"WordEnd=next skipping filled squares", "WordEnd=next SkipFilledSquares=true", "   C ", 1, 1, true, "abd",
         "AB#CD/.#.../.....", "(3,2)A"},
        {"WordEnd=next skipping a full word", "WordEnd=next SkipFilledSquares=true", "   CD", 1, 1, true, "abf",
         "AB#CD/.#F../.....", "(4,2)A"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.Name) << QString::fromUtf8(row.Settings) << QString::fromUtf8(row.Progress) << row.Col
                                << row.Row << row.Across << QString::fromUtf8(row.Keys)
                                << QString::fromUtf8(row.Entries) << QString::fromUtf8(row.Selection);
}

void PreferencesTest::keysFollowTheSettings()
{
    QFETCH(QString, settings);
    QFETCH(QString, progress);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, across);
    QFETCH(QString, keys);
    QFETCH(QString, entries);
    QFETCH(QString, selection);
    WriteSettings(settings);
    TPlayer p(MakeRecord(Grid5()));
    if (!progress.isEmpty()) {
        QStringList rows = progress.split(QLatin1Char('/'));
        while (rows.size() < 5)
            rows << QStringLiteral("     ");
        p.WriteProgress(ProgressOf(rows));
    }
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    p.Click(col, row, across ? Qt::LeftButton : Qt::RightButton);
    Press(p, keys);
    const QStringList expected = entries.split(QLatin1Char('/'));
    QCOMPARE(p.Entries().mid(0, expected.size()), expected);
    QCOMPARE(Selection(p), selection);
    // The highlight is where the selection says.
    if (selection != QLatin1String("none"))
        QCOMPARE(p.Background(p.CurrentCol(), p.CurrentRow()), Yellow);
}

// Grid5's clues are "Clue 1" to "Clue 9" in word order: 5 across, IJKLM,
// is "Clue 8"; 1 down, AEINP, "Clue 2".
void PreferencesTest::downsOnlyHidesTheAcrossCluesUntilSwitchedOff()
{
    ForgetSettings();
    const QStringList numbers{"1", "2", "4", "5", "6"};
    QStringList across;
    {
        TPlayer p(MakeRecord(Grid5()));
        p.Form().AddMenuBar();
        QVERIFY(p.Start());
        TRunKelvoForm1 &form = p.Form();
        across = HeardEntries(form.AcrList);
        const QStringList down = HeardEntries(form.DwnList);
        QCOMPARE(across.at(3), QStringLiteral("5 Clue 8"));
        QAction *downsOnly = MenuItem(form, QStringLiteral("View"), QStringLiteral("Downs Only"));
        QVERIFY(downsOnly && downsOnly->isCheckable() && !downsOnly->isChecked());

        p.Click(1, 3);
        QCOMPARE(form.ClueBarShown(), QStringLiteral("Clue 8"));
        downsOnly->trigger();
        // At once, the selection kept: numbers alone in the list, nothing in the bar.
        QCOMPARE(HeardEntries(form.AcrList), numbers);
        QCOMPARE(HeardEntries(form.DwnList), down);
        QCOMPARE(form.AcrList->ItemIndex(), 3);
        QCOMPARE(form.ClueBar->accessibleName(), QString());
        QCOMPARE(Grab(form.ClueBar), ClueBarShowing(form, QString()));
        QCOMPARE(Settings().value(QStringLiteral("DownsOnly")).toString(), QStringLiteral("true"));
        p.Click(1, 3, Qt::RightButton);
        QCOMPARE(form.ClueBarShown(), QStringLiteral("Clue 2"));
        p.ClickEntry(form.AcrList, 3);
        QCOMPARE(p.CurrentRow(), 3);
        QCOMPARE(form.ClueBar->accessibleName(), QString());
    }
    // A window opened later starts with the across clues hidden, and shows
    // them again when switched off.
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    QCOMPARE(HeardEntries(p.Form().AcrList), numbers);
    p.Click(1, 3);
    QCOMPARE(p.Form().ClueBarShown(), QString());
    MenuItem(p.Form(), QStringLiteral("View"), QStringLiteral("Downs Only"))->trigger();
    QCOMPARE(HeardEntries(p.Form().AcrList), across);
    QCOMPARE(p.Form().ClueBarShown(), QStringLiteral("Clue 8"));
    QCOMPARE(p.Form().ClueBar->accessibleName(), QStringLiteral("Clue 8"));
    QCOMPARE(Settings().value(QStringLiteral("DownsOnly")).toString(), QStringLiteral("false"));
}

// Each item writes its setting; a window opened later finds them checked.
void PreferencesTest::viewMenuAndSettingsStayInStep()
{
    WriteSettings(QStringLiteral("SkipFilledSquares=true SpaceBar=sideways"));
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QAction *skip = MenuItem(form, QStringLiteral("View"), QStringLiteral("Skip Filled Squares"));
    QVERIFY(skip && skip->isChecked() && form.SkipFilled);
    skip->trigger();
    QVERIFY(!form.SkipFilled && !form.Preferences.SkipFilledSquares);
    QCOMPARE(Settings().value(QStringLiteral("SkipFilledSquares")).toString(), QStringLiteral("false"));
    // A change made elsewhere (the dialog) checks the items.
    TPreferences chosen = form.Preferences;
    chosen.SkipFilledSquares = true;
    chosen.DownsOnly = true;
    form.ApplyPreferences(chosen);
    QVERIFY(skip->isChecked() && form.SkipFilled);
    QVERIFY(MenuItem(form, QStringLiteral("View"), QStringLiteral("Downs Only"))->isChecked());
    // Only what changed is written: the unknown value of a key left alone stays.
    QCOMPARE(Settings().value(QStringLiteral("SpaceBar")).toString(), QStringLiteral("sideways"));
    QCOMPARE(Settings().value(QStringLiteral("WordEnd")), QVariant());
    QCOMPARE(Settings().value(QStringLiteral("SkipFilledSquares")).toString(), QStringLiteral("true"));
}

void PreferencesTest::helpListsTheKeysAsTheyAreSet()
{
    const struct {
        const char *Settings;
        const char *Listed[4];
    } rows[] = {
        {"", {"Space clears a square", "Backspace steps back without erasing", "the arrow keys move square by square",
              "the last letter of a word ends it"}},
        {"SpaceBar=turn Backspace=erase ArrowKeys=turn WordEnd=next",
         {"Space switches between across and down", "Backspace erases and steps back",
          "an arrow across the word turns to its direction, the next one moves",
          "the last letter of a word goes on to the next clue"}},
    };
    for (const auto &row : rows) {
        WriteSettings(QString::fromUtf8(row.Settings));
        TPlayer p(MakeRecord(Grid5()));
        p.Form().AddMenuBar();
        QVERIFY(p.Start());
        QTest::keyClick(p.KeyTarget(nullptr), Qt::Key_F1);
        THelpForm *help = p.Form().HelpWindow();
        auto *keys = help ? help->findChild<QLabel *>(QStringLiteral("ToolKeys")) : nullptr;
        QVERIFY(keys);
        for (const char *listed : row.Listed)
            QVERIFY2(keys->text().contains(QString::fromUtf8(listed)), listed);
    }
    // Changed while the help window is open, the list follows.
    WriteSettings({});
    TPlayer p(MakeRecord(Grid5()));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    QTest::keyClick(p.KeyTarget(nullptr), Qt::Key_F1);
    TPreferences chosen;
    chosen.SpaceTurns = true;
    p.Form().ApplyPreferences(chosen);
    THelpForm *help = p.Form().HelpWindow();
    auto *keys = help ? help->findChild<QLabel *>(QStringLiteral("ToolKeys")) : nullptr;
    QVERIFY(keys && help->isVisible());
    QVERIFY(keys->text().contains(QStringLiteral("Space switches between across and down")));
}

QTEST_MAIN(PreferencesTest)
#include "tst_prefs.moc"
