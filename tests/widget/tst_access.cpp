// SPDX-License-Identifier: MIT
// Playing without a mouse, with a screen reader or on any desktop theme: the
// tool-bar keys, keys held with Alt or Ctrl, focus rectangles, the
// accessibility tree, fixed colours, whole-entry scrolling and the help
// picture on dense screens.
#include "PlayerFixture.h"

#include "view/Accessibility.h"
#include "view/HelpUnit.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <map>

using namespace Fixture;

namespace {
const QColor Caption(48, 140, 198);

// A clue that takes three lines in either list.
const std::string ThreeLines = "A long clue of many words that wraps over three lines in this narrow list";

// 11 x 11: six across words on the odd rows, six down words in the odd
// columns, enough three-line entries to scroll both lists.
std::vector<std::string> Lattice()
{
    std::vector<std::string> rows;
    for (int row = 1; row <= 11; ++row)
        rows.push_back(row % 2 ? "ABCDEFGHIJK" : "A#B#C#D#E#F");
    return rows;
}

// The accessibility events sent while a TEvents exists, with the name of
// the object each one is about at the moment it was sent.
struct TEvent {
    QAccessible::Event Type;
    QAccessible::Role Role;
    QString Name;
};
QList<TEvent> Events;
void Record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    Events.append({event->type(), iface ? iface->role() : QAccessible::NoRole,
                   iface ? iface->text(QAccessible::Name) : QString()});
}
struct TEvents {
    TEvents()
    {
        Events.clear();
        QAccessible::installUpdateHandler(Record);
    }
    ~TEvents() { QAccessible::installUpdateHandler(nullptr); }
    bool Has(QAccessible::Event type, const QString &name) const
    {
        for (const TEvent &event : Events)
            if (event.Type == type && event.Name == name)
                return true;
        return false;
    }
};

// Qt hands out accessibility events only while a screen-reader bus is
// connected: on a real display with a session bus and the AT-SPI registry.
bool AccessibilityOn()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen")
        && QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}

QAccessibleInterface *Of(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// WCAG contrast ratio of two colours.
double Contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ground of an area (its commonest colour) and the contrast of its
// strongest ink against it; 1 when the area holds no ink.
struct TReading {
    QColor Ground;
    double Ratio = 1;
};
TReading Read(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    TReading reading;
    int most = 0;
    for (const auto &count : counts)
        if (count.second > most) {
            most = count.second;
            reading.Ground = QColor::fromRgb(count.first);
        }
    for (const auto &count : counts)
        reading.Ratio = std::max(reading.Ratio, Contrast(reading.Ground, QColor::fromRgb(count.first)));
    return reading;
}

QPalette DarkPalette()
{
    QPalette dark(QColor(53, 53, 53), QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Highlight, QColor(230, 230, 120));
    dark.setColor(QPalette::HighlightedText, QColor(20, 20, 20));
    return dark;
}

void SaveShot(const QImage &image, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Shows the window like TPlayer::Start, on a screen of any density.
bool Shown(TPlayer &p)
{
    TRunKelvoForm1 &form = p.Form();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form) && CellSize > 0;
}

void KeyChord(QWidget *to, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(to, key, mods);
}
} // namespace

class AccessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    // Keyboard only
    void f1TogglesHelpFromEitherWindow();
    void ctrlShortcutsWorkTheToolBar();
    void ctrlRHeldShowsTheSolutionUntilReleased();
    void ctrlQOrWClosesAndSaves_data();
    void ctrlQOrWClosesAndSaves();
    void altOrCtrlNeverTypesALetter_data();
    void altOrCtrlNeverTypesALetter();
    void focusedToolBarShowsAndPressesItsCurrentButton();
    void tabIntoAListThenDownSelectsItsFirstEntry_data();
    void tabIntoAListThenDownSelectsItsFirstEntry();
    void listKeysWithNothingSelectedStartFromTheCaret_data();
    void listKeysWithNothingSelectedStartFromTheCaret();
    // Screen readers
    void gridIsATableOfNamedSquares();
    void typingAndSelectingAreAnnounced();
    void windowPartsHaveRolesAndNames();
    // Any theme, scrolling, dense screens
    void coloursHoldUnderADarkPalette();
    void listTopEntryIsWhole();
    void helpPictureIsSharp();
    void dividerDrawsALine();
};

void AccessTest::f1TogglesHelpFromEitherWindow()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 3); // F1 works with a word selected too
    p.Key(Qt::Key_F1);
    QPointer<THelpForm> help = form.HelpWindow();
    QVERIFY(help && help->isVisible());
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Close Help"));
    p.Key(Qt::Key_F1);
    QVERIFY(!form.HelpWindow());
    QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Open Help"));
    QTRY_VERIFY(help.isNull());

    // In the help window itself, F1 and Escape close it. A screen reader
    // reads what the picture says.
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_Escape}) {
        p.Key(Qt::Key_F1);
        help = form.HelpWindow();
        QVERIFY(help);
        QAccessibleInterface *picture = Of(help->Image1);
        QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Tavrindle Player Help"));
        QVERIFY(picture->text(QAccessible::Description).contains(QLatin1String("Fill Word (Ctrl+Shift+L)")));
        QTest::keyClick(help, key);
        QVERIFY(!form.HelpWindow());
        QCOMPARE(form.HelpBtn->toolTip(), QStringLiteral("Open Help"));
        QTRY_VERIFY(help.isNull());
    }
    QCOMPARE(form.Direction, DIR_ACROSS);
    QCOMPARE(p.Entries(3), QStringLiteral("....."));
}

void AccessTest::ctrlShortcutsWorkTheToolBar()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QWidget *bar = form.ToolBar;

    // Ctrl+L: one letter; Ctrl+Shift+L: the rest of the word.
    p.Click(1, 3);
    KeyChord(bar, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(p.Entries(3), QStringLiteral("I...."));
    KeyChord(bar, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.Entries(3), QStringLiteral("IJKLM"));
    QCOMPARE(form.Direction, DIR_NONE);

    // Ctrl+Return and Ctrl+Enter (keypad): Check Answers.
    p.Boxes.Expect();
    KeyChord(bar, Qt::Key_Return, Qt::ControlModifier);
    p.Boxes.Expect();
    QTest::keyClick(bar, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    const QString incomplete = QStringLiteral("Puzzle has not been completed !");
    QCOMPARE(p.Boxes.Seen, (QStringList{incomplete, incomplete}));

    // Ctrl+Return with a word selected checks; it does not skip a square.
    p.Click(1, 1);
    p.Boxes.Expect();
    KeyChord(bar, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(p.Boxes.Seen.size(), 3);
    QCOMPARE(p.CurrentCol(), 1);
    QCOMPARE(form.Direction, DIR_ACROSS);
}

void AccessTest::ctrlRHeldShowsTheSolutionUntilReleased()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 3);
    QTest::keyPress(form.ToolBar, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(form.RevealBtn->isDown());
    for (int col = 1; col <= 5; ++col)
        QVERIFY(p.Count(col, 3, Silver) > 0);
    QCOMPARE(p.Colours(3), QStringLiteral("....."));
    // Held keys repeat: the view stays.
    QTest::sendKeyEvent(QTest::Press, form.ToolBar, Qt::Key_R, QString(), Qt::ControlModifier);
    QVERIFY(p.Count(1, 3, Silver) > 0);
    // Released, even after Ctrl went up first: the letters and the highlight
    // are back.
    QTest::keyRelease(form.ToolBar, Qt::Key_R, Qt::NoModifier);
    QVERIFY(!form.RevealBtn->isDown());
    QCOMPARE(p.Count(1, 3, Silver), 0);
    QCOMPARE(p.Colours(3), QStringLiteral("YYYYY"));
    QCOMPARE(p.Entries(3), QStringLiteral("....."));
}

void AccessTest::ctrlQOrWClosesAndSaves_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W);
}

void AccessTest::ctrlQOrWClosesAndSaves()
{
    QFETCH(int, key);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Click(1, 5);
    p.Type(QStringLiteral("pq"));
    KeyChord(p.Form().ToolBar, Qt::Key(key), Qt::ControlModifier);
    QVERIFY(!p.Form().isVisible());
    QFile saved(p.ProgressPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), ProgressOf({"     ", "     ", "     ", "     ", "PQ   "}));
}

void AccessTest::altOrCtrlNeverTypesALetter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("col");
    const int alt = Qt::AltModifier, ctrl = Qt::ControlModifier, meta = Qt::MetaModifier;
    QTest::newRow("Alt+B") << int(Qt::Key_B) << alt << "AB..." << 3;
    QTest::newRow("Alt+Shift+B") << int(Qt::Key_B) << (alt | int(Qt::ShiftModifier)) << "AB..." << 3;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << "AB..." << 3;
    // Ctrl+S saves elsewhere; letters are saved as they are typed, so it does nothing.
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "AB..." << 3;
    QTest::newRow("Ctrl+Alt+B") << int(Qt::Key_B) << (ctrl | alt) << "AB..." << 3;
    QTest::newRow("logo+B") << int(Qt::Key_B) << meta << "AB..." << 3;
    QTest::newRow("Alt+plus") << int(Qt::Key_Plus) << alt << "AB..." << 3;
    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << alt << "AB..." << 3;
    // Ctrl+H and Ctrl+M are the control characters Backspace and Enter.
    QTest::newRow("Ctrl+H steps back") << int(Qt::Key_H) << ctrl << "AB..." << 2;
    QTest::newRow("Ctrl+M skips") << int(Qt::Key_M) << ctrl << "AB..." << 4;
    QTest::newRow("plain B types") << int(Qt::Key_B) << 0 << "ABB.." << 4;
}

void AccessTest::altOrCtrlNeverTypesALetter()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, row);
    QFETCH(int, col);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    p.Click(1, 3);
    p.Type(QStringLiteral("ab"));
    QString text = QTest::keyToAscii(Qt::Key(key)) ? QString(QChar(QTest::keyToAscii(Qt::Key(key)))) : QString();
    if (key == Qt::Key_B)
        text = mods & Qt::ShiftModifier ? QStringLiteral("B") : QStringLiteral("b");
    QTest::sendKeyEvent(QTest::Click, p.KeyTarget(nullptr), Qt::Key(key), text, Qt::KeyboardModifiers(mods));
    QCOMPARE(p.Entries(3), row);
    QCOMPARE(p.CurrentCol(), col);
    QCOMPARE(p.Form().Direction, DIR_ACROSS);
}

void AccessTest::focusedToolBarShowsAndPressesItsCurrentButton()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QVERIFY(form.ToolBar->hasFocus());
    // A dotted rectangle in the window-text colour inside the current button
    // only, and none once the bar has lost the focus.
    auto focusDots = [](QWidget *button) {
        const QImage image = Grab(button);
        int dots = 0;
        for (int x = 0; x < image.width(); ++x)
            dots += image.pixelColor(x, 1) == Black ? 1 : 0;
        return dots;
    };
    QVERIFY(focusDots(form.HelpBtn) > 5);
    QCOMPARE(focusDots(form.ScoreBtn), 0);
    p.Key(Qt::Key_Right);
    QCOMPARE(focusDots(form.HelpBtn), 0);
    QVERIFY(focusDots(form.ScoreBtn) > 5);

    // Space presses Check Answers.
    p.Boxes.Expect();
    p.Key(Qt::Key_Space);
    QCOMPARE(p.Boxes.Seen, QStringList{QStringLiteral("Puzzle has not been completed !")});
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.ToolBar->hasFocus());

    // Show Solution stays down while Space is held.
    for (int i = 0; i < 3; ++i)
        p.Key(Qt::Key_Right);
    QCOMPARE(form.ToolBar->CurrentButton(), form.RevealBtn);
    QTest::keyPress(form.ToolBar, Qt::Key_Space);
    QVERIFY(form.RevealBtn->isDown());
    QVERIFY(p.Count(1, 1, Silver) > 0);
    QTest::keyRelease(form.ToolBar, Qt::Key_Space);
    QVERIFY(!form.RevealBtn->isDown());
    QCOMPARE(p.Count(1, 1, Silver), 0);

    // The last button is Close; Right stays there; Return presses it.
    p.Key(Qt::Key_Right);
    p.Key(Qt::Key_Right);
    QCOMPARE(form.ToolBar->CurrentButton(), form.CloseBtn);
    form.AcrList->setFocus();
    QCOMPARE(focusDots(form.CloseBtn), 0);
    form.ToolBar->setFocus();
    QVERIFY(focusDots(form.CloseBtn) > 5);
    p.Key(Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QVERIFY(QFile::exists(p.ProgressPath()));
}

void AccessTest::tabIntoAListThenDownSelectsItsFirstEntry_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("clue");
    QTest::newRow("ACROSS") << 1 << DIR_ACROSS << QStringLiteral("  1 Clue 1");
    QTest::newRow("DOWN") << 2 << DIR_DOWN << QStringLiteral("  1 Clue 2");
}

void AccessTest::tabIntoAListThenDownSelectsItsFirstEntry()
{
    QFETCH(int, tabs);
    QFETCH(int, direction);
    QFETCH(QString, clue);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    for (int i = 0; i < tabs; ++i)
        p.Key(Qt::Key_Tab);
    TClueListBox *list = direction == DIR_ACROSS ? form.AcrList : form.DwnList;
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    // The focus shows before anything is selected.
    const QImage focused = Grab(list->viewport());
    int dots = 0;
    for (int x = 0; x < 40; ++x)
        dots += focused.pixelColor(x, 0) == Black ? 1 : 0;
    QVERIFY(dots > 5);
    QCOMPARE(list->ItemIndex(), -1);

    p.Key(Qt::Key_Down);
    QCOMPARE(list->ItemIndex(), 0);
    QCOMPARE(form.Direction, direction);
    QCOMPARE(QString::fromStdString(ClueBarText), clue);
    QCOMPARE(p.CurrentCol(), 1);
    QCOMPARE(p.CurrentRow(), 1);

    // Typed to the end, the word ends; Down then selects the first entry
    // again, Down once more the second.
    p.Type(direction == DIR_ACROSS ? QStringLiteral("ab") : QStringLiteral("aeinp"));
    QCOMPARE(form.Direction, DIR_NONE);
    QCOMPARE(list->ItemIndex(), -1);
    p.Key(Qt::Key_Down);
    QCOMPARE(list->ItemIndex(), 0);
    p.Key(Qt::Key_Escape); // ignored: a key-down while a word is selected
    QCOMPARE(list->ItemIndex(), 0);
}

void AccessTest::listKeysWithNothingSelectedStartFromTheCaret_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("caret"); // the caret entry before the key, -1 none
    QTest::addColumn<int>("selected");
    QTest::newRow("Down, no caret") << int(Qt::Key_Down) << -1 << 0;
    QTest::newRow("Up, no caret") << int(Qt::Key_Up) << -1 << 0;
    QTest::newRow("Home, no caret") << int(Qt::Key_Home) << -1 << 0;
    QTest::newRow("End, no caret") << int(Qt::Key_End) << -1 << 4;
    QTest::newRow("Page Down, no caret") << int(Qt::Key_PageDown) << -1 << 4;
    QTest::newRow("Down, caret on the third") << int(Qt::Key_Down) << 2 << 2;
    QTest::newRow("Home, caret on the third") << int(Qt::Key_Home) << 2 << 0;
}

void AccessTest::listKeysWithNothingSelectedStartFromTheCaret()
{
    QFETCH(int, key);
    QFETCH(int, caret);
    QFETCH(int, selected);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TClueListBox *list = p.Form().AcrList;
    p.Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    if (caret >= 0)
        list->selectionModel()->setCurrentIndex(list->model()->index(caret, 0), QItemSelectionModel::NoUpdate);
    else
        list->ClearCaret();
    p.Key(Qt::Key(key));
    QCOMPARE(list->ItemIndex(), selected);
    QCOMPARE(p.Form().Direction, DIR_ACROSS);
}

void AccessTest::gridIsATableOfNamedSquares()
{
    TPlayer p(MakeRecord(Grid5()));
    p.WriteProgress(ProgressOf({"AB   ", "     ", "     ", "     ", "     "}));
    QVERIFY(p.Start());
    QAccessibleInterface *grid = Of(p.Form().GridBox);
    QVERIFY(grid);
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface *table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->columnCount(), 5);
    QCOMPARE(grid->childCount(), 25);

    const struct {
        int Col, Row;
        const char *Name;
    } squares[] = {
        {1, 1, "Row 1, column 1, 1 across, 1 down, A"},
        {2, 1, "Row 1, column 2, B"},
        {3, 1, "Row 1, column 3, black square"},
        {4, 1, "Row 1, column 4, 2 across, 2 down, empty"},
        {3, 2, "Row 2, column 3, 4 across, 4 down, empty"},
        {1, 3, "Row 3, column 1, 5 across, empty"},
        {3, 4, "Row 4, column 3, empty"},
    };
    for (const auto &square : squares) {
        QAccessibleInterface *cell = table->cellAt(square.Row - 1, square.Col - 1);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QString::fromLatin1(square.Name));
        QCOMPARE(cell->parent(), grid);
        const int index = (square.Row - 1) * 5 + square.Col - 1;
        QCOMPARE(grid->child(index), cell);
        QCOMPARE(grid->indexOfChild(cell), index);
        QAccessibleTableCellInterface *place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->rowIndex(), square.Row - 1);
        QCOMPARE(place->columnIndex(), square.Col - 1);
        // The square's place on the screen leads back to it.
        QCOMPARE(grid->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    QVERIFY(!table->cellAt(5, 0));

    // The selected word: its squares from the current one are selected, the
    // current one has the focus.
    p.Click(2, 3);
    QAccessibleInterface *current = table->cellAt(2, 1);
    QVERIFY(current->state().focused);
    QCOMPARE(table->selectedCellCount(), 4);
    QVERIFY(!table->cellAt(2, 0)->tableCellInterface()->isSelected());
    QVERIFY(table->cellAt(2, 4)->tableCellInterface()->isSelected());
}

void AccessTest::typingAndSelectingAreAnnounced()
{
    if (!AccessibilityOn())
        QSKIP("accessibility is off: no display with an AT-SPI bus");
    // Word 4 is 2 down, CGL.
    TPlayer p(MakeRecord(Grid5(), {"Clue 1", "Clue 2", "Clue 3", "Compact disc"}));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    TEvents events;
    p.ClickEntry(form.DwnList, 1); // 2 down, CGL
    QVERIFY(events.Has(QAccessible::Focus, QStringLiteral("Row 1, column 4, 2 across, 2 down, empty")));
    QVERIFY(events.Has(QAccessible::NameChanged, QStringLiteral("Compact disc")));
    QCOMPARE(Of(form.ClueBar)->text(QAccessible::Name), QStringLiteral("Compact disc"));

    Events.clear();
    p.Type(QStringLiteral("c"));
    QVERIFY(events.Has(QAccessible::NameChanged, QStringLiteral("Row 1, column 4, 2 across, 2 down, C")));
    QVERIFY(events.Has(QAccessible::Focus, QStringLiteral("Row 2, column 4, empty")));

    // The last square: its change is told, and the clue bar empties.
    p.Type(QStringLiteral("g"));
    Events.clear();
    p.Type(QStringLiteral("l"));
    QVERIFY(events.Has(QAccessible::NameChanged, QStringLiteral("Row 3, column 4, L")));
    QVERIFY(events.Has(QAccessible::NameChanged, QString()));
    QCOMPARE(Of(form.ClueBar)->text(QAccessible::Name), QString());
    for (const TEvent &event : Events)
        QVERIFY(event.Type != QAccessible::Focus || event.Role != QAccessible::Cell);

    // A grid click tells the new square too; a new hint, the button's name.
    Events.clear();
    p.Click(5, 3, Qt::RightButton);
    QVERIFY(events.Has(QAccessible::Focus, QStringLiteral("Row 3, column 5, empty")));
    p.Key(Qt::Key_F1);
    QVERIFY(events.Has(QAccessible::NameChanged, QStringLiteral("Close Help")));
    p.Key(Qt::Key_F1);
}

void AccessTest::windowPartsHaveRolesAndNames()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    const struct {
        QWidget *Widget;
        QAccessible::Role Role;
        QString Name;
    } parts[] = {
        {form.AcrLbl, QAccessible::StaticText, QStringLiteral("ACROSS")},
        {form.DwnLbl, QAccessible::StaticText, QStringLiteral("DOWN")},
        {form.ClueBar, QAccessible::StaticText, QString()},
        {form.AcrList, QAccessible::List, QStringLiteral("ACROSS")},
        {form.DwnList, QAccessible::List, QStringLiteral("DOWN")},
        {form.ToolBar, QAccessible::ToolBar, QStringLiteral("Tool bar")},
        {form.HelpBtn, QAccessible::Button, QStringLiteral("Open Help")},
        {form.ScoreBtn, QAccessible::Button, QStringLiteral("Check Answers")},
        {form.LetterBtn, QAccessible::Button, QStringLiteral("Fill Letter")},
        {form.WordBtn, QAccessible::Button, QStringLiteral("Fill Word")},
        {form.RevealBtn, QAccessible::Button, QStringLiteral("Show Solution")},
        {form.SpcBtn, QAccessible::Separator, QString()},
        {form.CloseBtn, QAccessible::Button, QStringLiteral("Close CROSSWORD")},
        {form.Label1, QAccessible::StaticText, form.Label1->text()},
    };
    for (const auto &part : parts) {
        QAccessibleInterface *iface = Of(part.Widget);
        QVERIFY(iface);
        QCOMPARE(iface->role(), part.Role);
        QCOMPARE(iface->text(QAccessible::Name), part.Name);
    }
    QVERIFY(form.Label1->text().startsWith(QLatin1String("Tavrindle Player")));
    // The clue-list entries read as the lists show them.
    QCOMPARE(Of(form.AcrList)->child(0)->text(QAccessible::Name), QStringLiteral("  1 Clue 1"));

    // The Help button's name follows its hint.
    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    QCOMPARE(Of(form.HelpBtn)->text(QAccessible::Name), QStringLiteral("Close Help"));
    QTest::mouseClick(form.HelpBtn, Qt::LeftButton);
    QCOMPARE(Of(form.HelpBtn)->text(QAccessible::Name), QStringLiteral("Open Help"));
}

void AccessTest::coloursHoldUnderADarkPalette()
{
    SettleFontRendering();
    std::vector<std::string> clues{"Clue 1", "Clue 2", "Clue 3", "Clue 4", "Clue 5", "Clue 6"};
    auto shoot = [&clues] {
        TPlayer p(MakeRecord(Grid5(), clues));
        if (!Shown(p))
            return QImage();
        p.Click(1, 3);
        return Grab(&p.Form());
    };
    const QImage plain = shoot();
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    const QImage dark = shoot();
    QApplication::setPalette(saved);
    SaveShot(dark, QStringLiteral("dark-palette"));
    QVERIFY(!dark.isNull());
    // Not one pixel differs from the window under the default palette.
    QCOMPARE(dark, plain);

    // Text against its ground, measured on the picture (contrast ratio of
    // the strongest ink). The selected entry and the headings keep the
    // caption colour the window has always had, white text on it.
    const qreal k = dark.devicePixelRatio();
    auto area = [&](int x, int y, int w, int h) {
        return QRect(int((8 + x) * k), int((8 + y) * k), int(w * k), int(h * k));
    };
    const struct {
        const char *What;
        QRect Area;
        QColor Ground;
        double Least;
    } texts[] = {
        {"ACROSS list entry", area(491, 20, 150, 14), Cream, 15},
        {"DOWN list entry", area(491, 265, 150, 13), Cream, 15},
        {"selected entry", area(491, 20 + 16 * 3, 150, 14), Caption, 3.5},
        {"ACROSS heading", area(491, 0, 185, 14), Caption, 3.5},
        {"clue bar", area(0, 492, 300, 18), Cream, 10},
        {"notice", area(433, 536, 261, 14), QColor(239, 239, 239), 3.4},
    };
    for (const auto &text : texts) {
        const TReading reading = Read(dark, text.Area);
        QVERIFY2(reading.Ground == text.Ground,
                 qPrintable(QStringLiteral("%1 on %2").arg(text.What, reading.Ground.name())));
        QVERIFY2(reading.Ratio >= text.Least,
                 qPrintable(QStringLiteral("%1: contrast %2").arg(text.What).arg(reading.Ratio)));
    }
}

void AccessTest::listTopEntryIsWhole()
{
    TPlayer p(MakeRecord(Lattice(), std::vector<std::string>(12, ThreeLines)));
    QVERIFY(Shown(p));
    for (TClueListBox *list : {p.Form().AcrList, p.Form().DwnList}) {
        QScrollBar *bar = list->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Selecting the last entry scrolls down to it, and every place the
        // scroll bar can take shows its top entry from its first line.
        list->SetItemIndex(list->count() - 1);
        QVERIFY(bar->value() > 0);
        for (int value = bar->maximum(); value >= 0; --value) {
            bar->setValue(value);
            const QModelIndex top = list->indexAt(QPoint(1, 0));
            QVERIFY(top.isValid());
            QCOMPARE(list->visualRect(top).top(), 0);
        }
        list->SetItemIndex(list->count() - 1);
        const QImage shot = Grab(list->viewport());
        SaveShot(shot, QStringLiteral("%1-scrolled").arg(list->objectName()));
        // The top line holds ink at the number's place: a first line, never a
        // continuation, which starts further right.
        const QRect numberPlace(int(2 * shot.devicePixelRatio()), 0, int(14 * shot.devicePixelRatio()),
                                int(11 * shot.devicePixelRatio()));
        QVERIFY(Read(shot, numberPlace).Ratio > 3);
    }
}

void AccessTest::helpPictureIsSharp()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(Shown(p));
    p.Key(Qt::Key_F1);
    THelpForm *help = p.Form().HelpWindow();
    QVERIFY(help);
    const qreal ratio = help->devicePixelRatioF();
    const bool dense = ratio > 1.0;
    const QPixmap shown = help->Image1->pixmap();
    QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(333, 314));
    QCOMPARE(shown.size(), dense ? QSize(666, 628) : QSize(333, 314));
    if (ratio == 1.0 || ratio == 2.0) {
        // The picture reaches the screen unscaled: every pixel of the window
        // is a pixel of the picture drawn for this density.
        const QImage drawn(dense ? QStringLiteral(":/assets/help@2x.png") : QStringLiteral(":/assets/help.png"));
        const QImage grabbed = Grab(help);
        SaveShot(grabbed, QStringLiteral("help-x%1").arg(ratio));
        QCOMPARE(grabbed.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    }
    p.Key(Qt::Key_F1);
}

void AccessTest::dividerDrawsALine()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(Shown(p));
    const QImage divider = Grab(p.Form().SpcBtn).convertToFormat(QImage::Format_RGB32);
    const qreal k = divider.devicePixelRatio();
    const QColor face(239, 239, 239);
    // A dark line and a light line beside it down the middle, the face
    // either side.
    for (int y = 0; y < divider.height(); ++y) {
        int dark = -1, light = -1;
        for (int x = 0; x < divider.width(); ++x) {
            const QColor c = divider.pixelColor(x, y);
            if (c == QColor(159, 159, 159) && dark < 0)
                dark = x;
            else if (c == White && light < 0)
                light = x;
            else if (c != QColor(159, 159, 159) && c != White)
                QCOMPARE(c, face);
        }
        QVERIFY(dark >= int(4 * k) && light == dark + int(k));
        QVERIFY(light + int(k) <= divider.width() - int(4 * k));
    }
}

QTEST_MAIN(AccessTest)
#include "tst_access.moc"
