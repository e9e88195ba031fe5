// SPDX-License-Identifier: MIT
// The desktop application's menu bar and the keys of its tools. A puzzle
// program shows no menu bar, but every key works there too.
#include "RunKelvoUnit1.h"

#include "Accessibility.h"
#include "MessageBox.h"
#include "Printing.h"
#include "PuzzleChooser.h"
#include "logic/GridZoom.h"
#include "logic/WordSquares.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <vector>
#include <functional>

namespace {
// Leads menu items and key chords to the same commands of the main form and keeps the solver's
// choices in QSettings. AddMenuBar builds the menus from one table and restores stored choices,
// while DesktopKey runs commands from the keyboard, with or without a menu bar. Without the bar,
// MenuBar and the action pointers set in AddMenuBar stay unset, so the methods that use them test
// them first. Changes of preferences, from the dialog or from the View menu, meet in
// ApplyPreferences, which stores them and brings the window into line. Zoom commands meet in Zoom,
// whose stored percentage StartZoom reads back.
const char *const TIMER_SHOWN_SETTING = "ShowTimer";
const char *const PENCIL_SETTING = "Pencil";
const char *const AUTOCHECK_SETTING = "Autocheck";
const char *const ZOOM_SETTING = "Zoom";

// Makes a new object for each use, all on the same store; destroying it writes pending changes.
// QSettings cannot be copied, so the function has to return the temporary directly and not a named
// local.
QSettings Settings()
{
    return QSettings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo"));
}
} // namespace

// Returns true for a chord it takes, even if a repeat of it does nothing, and false to leave the
// key to the caller.
bool TRunKelvoForm1::DesktopKey(const QKeyEvent &event)
{
    // The keypad flag is masked out, so keypad keys match too. Meta is kept, so that Ctrl+Meta+Z
    // is not taken for Ctrl+Z.
    const Qt::KeyboardModifiers chord =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = chord == Qt::ControlModifier;
    const bool ctrlShift = chord == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!ctrl && !ctrlShift)
        return false;
    const int key = event.key();
    const bool repeat = event.isAutoRepeat();
    // Runs the action on the first press only but reports the key as taken either way: holding
    // Ctrl+K checks the square once. The constant true lets a case write `ctrl && once(...)`.
    auto once = [repeat](const std::function<void()> &action) {
        if (!repeat)
            action();
        return true;
    };
    // The desktop application's own keys: Save, Save As, Autocheck, Clear Incorrect
    // and the zoom, Ctrl+Plus with or without Shift for the keyboards that put + over =.
    void (TRunKelvoForm1::*desktop)() = nullptr;
    // Without a menu bar the pointer stays null and these keys run on to the switch, which has no
    // case for them and returns false.
    if (MenuBar) {
        if (ctrlShift)
            desktop = key == Qt::Key_S   ? &TRunKelvoForm1::SaveAsClick
                : key == Qt::Key_A       ? &TRunKelvoForm1::AutoCheckClick
                : key == Qt::Key_X       ? &TRunKelvoForm1::ClearIncorrectClick
                : key == Qt::Key_Plus    ? &TRunKelvoForm1::ZoomInClick
                                         : nullptr;
        else
            desktop = key == Qt::Key_S ? &TRunKelvoForm1::SaveClick
                : key == Qt::Key_Plus || key == Qt::Key_Equal ? &TRunKelvoForm1::ZoomInClick
                : key == Qt::Key_Minus                            ? &TRunKelvoForm1::ZoomOutClick
                : key == Qt::Key_0                                ? &TRunKelvoForm1::ActualSizeClick
                                                                  : nullptr;
    }
    if (desktop) {
        if (!repeat)
            (this->*desktop)();
        return true;
    }
    switch (key) {
    // Undo and redo skip `once`, so holding the keys steps through several changes.
    case Qt::Key_Z:
        if (ctrl)
            UndoClick();
        else
            RedoClick();
        return true;
    case Qt::Key_K: return once([&] { ctrl ? CheckSquareClick() : CheckWordClick(); });
    case Qt::Key_Backspace: return once([&] { ctrl ? ClearWordClick() : ClearPuzzleClick(); });
    // Plain Ctrl+R returns false here without running anything, which leaves it free for showing
    // the solution while held.
    case Qt::Key_R: return ctrlShift && once([&] { RevealPuzzleClick(); });
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab on many keyboards. Only Key_Tab with Ctrl alone goes
    // forward; Ctrl+Shift+Tab goes back under either key code.
    case Qt::Key_Backtab: return once([&] { NextWordClick(key == Qt::Key_Tab && ctrl); });
    case Qt::Key_O: return ctrl && once([&] { OpenClick(); });
    case Qt::Key_P: return once([&] { ctrl ? PrintClick() : PauseClick(); });
    case Qt::Key_E: return ctrl && once([&] { PencilClick(); });
    default: return false;
    }
}

namespace {
// The menus' commands in order: a title starts a menu, an item without text
// is a separator. The keys are shown in the menus; DesktopKey and ToolKeyDown
// handle them, so that they work without a menu bar too.
struct TMenuItem {
    // Set on the first item of a menu, which is also an entry itself; null keeps adding to the
    // menu before.
    const char *Menu;
    const char *Text;
    // Parsed by QKeySequence; an empty text gives the item no shortcut.
    const char *Keys;
    // Null for items that AddMenuBar connects by hand, because they follow the on or off state
    // instead of running a command.
    void (TRunKelvoForm1::*Command)();
};
// The first row must name a menu, since AddMenuBar has none to add to before that. Several texts
// are looked up again there, ampersand included, so a changed label has to be changed in both
// places.
const TMenuItem MENU_ITEMS[] = {
    {"&File", "&Open…", "Ctrl+O", &TRunKelvoForm1::OpenClick},
    {nullptr, "&Save", "Ctrl+S", &TRunKelvoForm1::SaveClick},
    {nullptr, "Save &As…", "Ctrl+Shift+S", &TRunKelvoForm1::SaveAsClick},
    {nullptr, "&Print…", "Ctrl+P", &TRunKelvoForm1::PrintClick},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "&Close", "Ctrl+W", &TRunKelvoForm1::CloseBtnClick},
    {"&Edit", "&Undo", "Ctrl+Z", &TRunKelvoForm1::UndoClick},
    {nullptr, "&Redo", "Ctrl+Shift+Z", &TRunKelvoForm1::RedoClick},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "Clear &Word", "Ctrl+Backspace", &TRunKelvoForm1::ClearWordClick},
    {nullptr, "Clear &Incorrect", "Ctrl+Shift+X", &TRunKelvoForm1::ClearIncorrectClick},
    {nullptr, "Clear &Puzzle…", "Ctrl+Shift+Backspace", &TRunKelvoForm1::ClearPuzzleClick},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "Pr&eferences…", "", &TRunKelvoForm1::PreferencesClick},
    {"&Puzzle", "Check &Square", "Ctrl+K", &TRunKelvoForm1::CheckSquareClick},
    {nullptr, "Check &Word", "Ctrl+Shift+K", &TRunKelvoForm1::CheckWordClick},
    {nullptr, "&Check Answers", "Ctrl+Return", &TRunKelvoForm1::ScoreBtnClick},
    {nullptr, "&Autocheck", "Ctrl+Shift+A", &TRunKelvoForm1::AutoCheckClick},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "Reveal S&quare", "Ctrl+L", &TRunKelvoForm1::LetterBtnClick},
    {nullptr, "Reveal W&ord", "Ctrl+Shift+L", &TRunKelvoForm1::WordBtnClick},
    {nullptr, "Reveal &Puzzle…", "Ctrl+Shift+R", &TRunKelvoForm1::RevealPuzzleClick},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "&Next Word", "Ctrl+Tab", &TRunKelvoForm1::NextWordForward},
    {nullptr, "P&revious Word", "Ctrl+Shift+Tab", &TRunKelvoForm1::NextWordBackward},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "Show &Hint", "", &TRunKelvoForm1::ShowHintClick},
    {nullptr, "N&otes", "Ctrl+I", &TRunKelvoForm1::ShowNotes},
    {"&View", "&Pencil", "Ctrl+E", &TRunKelvoForm1::PencilClick},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "Zoom &In", "Ctrl++", &TRunKelvoForm1::ZoomInClick},
    {nullptr, "Zoom O&ut", "Ctrl+-", &TRunKelvoForm1::ZoomOutClick},
    {nullptr, "A&ctual Size", "Ctrl+0", &TRunKelvoForm1::ActualSizeClick},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "&Timer", "", nullptr},
    {nullptr, "P&ause", "Ctrl+Shift+P", &TRunKelvoForm1::PauseClick},
    {nullptr, "&Skip Filled Squares", "", nullptr},
    {nullptr, "&Downs Only", "", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, "Stat&istics…", "", &TRunKelvoForm1::StatisticsClick},
    {"&Help", "&Help", "F1", &TRunKelvoForm1::HelpBtnClick},
    {nullptr, "&About RunKelvo", "", &TRunKelvoForm1::AboutClick},
};
} // namespace

// Does its work once; a second call returns at the first test. The other child widgets must exist
// before it runs, because it moves them down to make room for the bar.
void TRunKelvoForm1::AddMenuBar()
{
    if (MenuBar)
        return;
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    // The bar stays inside the window on every desktop, as the layout below counts on its height.
    MenuBar->setNativeMenuBar(false);
    QMenu *menu = nullptr;
    std::vector<QAction *> actions;
    for (const TMenuItem &item : MENU_ITEMS) {
        if (item.Menu)
            menu = MenuBar->addMenu(QString::fromUtf8(item.Menu));
        if (!item.Text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(item.Text));
        action->setShortcut(QKeySequence(QString::fromLatin1(item.Keys)));
        // Limits the shortcut to focus on the action's own menu, so in normal play it serves as a
        // label. With a wider context Qt would catch the keys before DesktopKey saw them.
        action->setShortcutContext(Qt::WidgetShortcut);
        if (item.Command) {
            const auto command = item.Command;
            QObject::connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        }
        actions.push_back(action);
    }
    // Finds an action by its exact table text. Without a match it returns the first action, Open,
    // so the texts asked for must stay in step with the table.
    auto named = [&actions](const char *text) {
        for (QAction *action : actions)
            if (action->text() == QString::fromUtf8(text))
                return action;
        return actions.front();
    };

    PencilAction = named("&Pencil");
    PencilAction->setCheckable(true);
    PencilOn = Settings().value(QLatin1String(PENCIL_SETTING), false).toBool();
    PencilAction->setChecked(PencilOn);
    AutoCheckAction = named("&Autocheck");
    AutoCheckAction->setCheckable(true);
    AutoCheckAction->setChecked(Settings().value(QLatin1String(AUTOCHECK_SETTING), false).toBool());
    HintAction = named("Show &Hint");
    UpdateHintAction();
    QAction *shown = named("&Timer");
    shown->setCheckable(true);
    // The timer is shown until the solver first switches it off, as the default is true.
    shown->setChecked(Settings().value(QLatin1String(TIMER_SHOWN_SETTING), true).toBool());
    PauseAction = named("P&ause");
    PauseAction->setCheckable(true);
    {
        // The reader lambda holds a reference to this object, so it has to live until
        // ReadPreferences returns. A key never stored reads as an empty string.
        const QSettings settings = Settings();
        Preferences = ReadPreferences(
            [&settings](const char *key) { return settings.value(QLatin1String(key)).toString().toStdString(); });
    }
    SkipFilled = Preferences.SkipFilledSquares;
    // The preferences with an item of their own in the View menu.
    auto toggles = [&](const char *text, bool TPreferences::*field) {
        QAction *action = named(text);
        action->setCheckable(true);
        // Set before the signal is connected, so that restoring the stored state does not call
        // ApplyPreferences.
        action->setChecked(Preferences.*field);
        QObject::connect(action, &QAction::toggled, this, [this, field](bool on) {
            // Starts from the current preferences and changes one field, so the others keep their
            // values. ApplyPreferences then sets the same tick again, which sends no further
            // signal because `toggled` fires only on a change.
            TPreferences chosen = Preferences;
            chosen.*field = on;
            ApplyPreferences(chosen);
        });
        return action;
    };
    SkipAction = toggles("&Skip Filled Squares", &TPreferences::SkipFilledSquares);
    DownsOnlyAction = toggles("&Downs Only", &TPreferences::DownsOnly);

    // Creates the label that the lines below show, hide and place, so it must come first.
    AddTimeLabel();
    WatchFocusForCover();
    TimeLabel->setVisible(shown->isChecked());
    QObject::connect(shown, &QAction::toggled, this, [this](bool on) {
        TimeLabel->setVisible(on);
        Settings().setValue(QLatin1String(TIMER_SHOWN_SETTING), on);
    });

    // Moves the window's content down by the bar's height: with a bar of 24 pixels, a widget at y
    // 10 goes to 34 and a window 600 high becomes 624.
    const int barHeight = MenuBar->sizeHint().height();
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Windows of their own, such as the help window, have screen positions and stay put. The
        // time label is left to PlaceTimeLabel.
        if (widget && widget != MenuBar && widget != TimeLabel && !widget->isWindow())
            widget->move(widget->x(), widget->y() + barHeight);
    }
    setFixedSize(width(), height() + barHeight);
    MenuBar->setGeometry(0, 0, width(), barHeight);
    // The desktop window may be resized and maximised (see StartZoom).
    if (!isVisible()) {
        // Qt hides a visible window when its flags change, so this is done only before the window
        // is first shown.
        setWindowFlag(Qt::WindowMaximizeButtonHint);
        setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    }
    PlaceTimeLabel();
}

// Takes a full set of preferences and acts on the differences from the old set. It can be entered
// again through the ticks it sets, so the order of its steps matters.
void TRunKelvoForm1::ApplyPreferences(const TPreferences &chosen)
{
    const TPreferences was = Preferences;
    // Stored before the ticks are set. A tick that changes calls this method again with the new
    // set; that inner call finds no difference, writes nothing and leaves the clue lists to the
    // outer call.
    Preferences = chosen;
    QSettings settings = Settings();
    // Only changed values are written, so a preference the solver never touched stays out of the
    // store.
    for (const TPreferenceKey &key : PREFERENCE_KEYS)
        if (was.*key.Field != chosen.*key.Field)
            settings.setValue(QLatin1String(key.Key), QString::fromLatin1(PreferenceValue(chosen, key)));
    SetSkipFilled(chosen.SkipFilledSquares);
    if (SkipAction)
        SkipAction->setChecked(chosen.SkipFilledSquares);
    if (DownsOnlyAction)
        DownsOnlyAction->setChecked(chosen.DownsOnly);
    // An open help window opens again, listing the keys as they now are.
    if (HelpForm
        && (was.SpaceTurns != chosen.SpaceTurns || was.BackspaceErases != chosen.BackspaceErases
            || was.ArrowsTurn != chosen.ArrowsTurn || was.WordEndGoesOn != chosen.WordEndGoesOn)) {
        // The help text is made in the window's constructor, so the window is closed by the first
        // call and built anew by the second.
        HelpBtnClick();
        HelpBtnClick();
    }
    UpdatePauseCover();
    if (was.DownsOnly == chosen.DownsOnly)
        return;
    // The lists anew, with the selected entry still selected.
    const int across = AcrList->ItemIndex();
    // Both selections are read before FillClueLists, which replaces the entries they point to.
    const int down = DwnList->ItemIndex();
    FillClueLists();
    // SetItemIndex does not run OnClick, so restoring a selection does not act like a click on a
    // clue.
    AcrList->SetItemIndex(across);
    DwnList->SetItemIndex(down);
    if (across >= 0)
        ClueBarText = AcrList->Entry(across);
    RepaintClueBar();
}

void TRunKelvoForm1::PreferencesClick()
{
    FinishRebus();
    // The lambda captures nothing and gets the form back as its first argument, which is the
    // `this` passed here; that makes the cast valid.
    ShowPreferences(this, Preferences, [](QWidget *form, const TPreferences *chosen) {
        static_cast<TRunKelvoForm1 *>(form)->ApplyPreferences(*chosen);
    });
}

// Gives NextWordClick its argument, since a command in the menu table takes none.
void TRunKelvoForm1::NextWordForward()
{
    NextWordClick(true);
}

void TRunKelvoForm1::NextWordBackward()
{
    NextWordClick(false);
}

void TRunKelvoForm1::ZoomInClick()
{
    Zoom(NextZoom(ActualCell, CellSize, true));
}

void TRunKelvoForm1::ZoomOutClick()
{
    Zoom(NextZoom(ActualCell, CellSize, false));
}

void TRunKelvoForm1::ActualSizeClick()
{
    Zoom(100);
}

// The percentage is relative to ActualCell, not to the current size, so repeated zooming adds up
// no rounding. Nothing happens before ActualCell is set or for a percentage below 1.
void TRunKelvoForm1::Zoom(int percent)
{
    if (ActualCell < 1 || percent < 1)
        return;
    Settings().setValue(QLatin1String(ZOOM_SETTING), percent);
    SetCellSize(ZoomedCell(ActualCell, percent), true);
}

// Stored text that is no number reads as 0 and is passed over, as is a value above MAX_ZOOM. At
// 100 percent the size is already right.
void TRunKelvoForm1::StartZoom()
{
    StartZoomLayout();
    const int percent = Settings().value(QLatin1String(ZOOM_SETTING), 100).toInt();
    if (percent != 100 && percent > 0 && percent <= MAX_ZOOM)
        SetCellSize(ZoomedCell(ActualCell, percent), true);
}

void TRunKelvoForm1::OpenClick()
{
    const QString chosen = ChoosePuzzleFile();
    // An empty name means that no file was chosen.
    if (chosen.isEmpty())
        return;
    // Another puzzle opens in a window of its own, as another document does.
    QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(ProgramFile)), {chosen});
}

void TRunKelvoForm1::PrintClick()
{
    // While a rebus is being typed its letters are in RebusText and not yet in the puzzle, so it
    // is finished before the puzzle is handed to the printer.
    FinishRebus();
    PrintPuzzle(this, FullPuzzle);
}

// The pencil can be switched without a menu bar too, but is then not stored for the next start.
void TRunKelvoForm1::PencilClick()
{
    PencilOn = !PencilOn;
    if (!PencilAction)
        return;
    // A click in the menu has already flipped the tick, while the key has not; setting it from
    // PencilOn suits both. The command hangs on `triggered`, which setChecked does not send, so it
    // is not run twice.
    PencilAction->setChecked(PencilOn);
    Settings().setValue(QLatin1String(PENCIL_SETTING), PencilOn);
}

void TRunKelvoForm1::AutoCheckClick()
{
    if (!AutoCheckAction || !AutoCheckAction->isEnabled())
        return;
    // Typed rebus letters have to be in the puzzle before the squares are checked.
    FinishRebus();
    AutoCheck = !AutoCheck;
    if (AutoCheck)
        NoteHelp(HELP_AUTOCHECK);
    AutoCheckAction->setChecked(AutoCheck);
    Settings().setValue(QLatin1String(AUTOCHECK_SETTING), AutoCheck);
    // Switched off, it takes back its own marks and leaves those of the checks.
    for (size_t i = 0; i < AutoMarked.size(); ++i)
        if (AutoMarked[i])
            MarkedWrong[i] = false;
    AutoMarkAll();
    // DrawCell draws its crosses from MarkedWrong, so the repaint follows once the old marks are
    // cleared and AutoMarkAll has run.
    GridBox->Repaint();
    for (const TCell &square : WrongSquares(FullPuzzle))
        NotifyCellChanged(GridBox, square.Col, square.Row);
}

// The item is enabled only if a word is current, it has a clue and that clue carries a hint;
// without a word the clue pointer stays null.
void TRunKelvoForm1::UpdateHintAction()
{
    if (!HintAction)
        return;
    const auto word = CurrentWord();
    const TFullClue *clue = word ? ClueOfWord(FullPuzzle, *word) : nullptr;
    HintAction->setEnabled(clue && !clue->Hint.empty());
}

void TRunKelvoForm1::ShowHintClick()
{
    // Looks the clue up again instead of relying on the item being enabled, so a call without a
    // hint ends quietly.
    const auto word = CurrentWord();
    const TFullClue *clue = word ? ClueOfWord(FullPuzzle, *word) : nullptr;
    if (!HintAction || !clue || clue->Hint.empty())
        return;
    // Titled with the clue it belongs to, as crossword players name a clue.
    QMessageBox box(QMessageBox::NoIcon,
                    QStringLiteral("Hint for %1 %2")
                        .arg(clue->Number)
                        .arg(word->Across ? QStringLiteral("Across") : QStringLiteral("Down")),
                    QString::fromStdString(clue->Hint), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("HintMessage"));
    // The hint is puzzle text; as plain text, any tags in it are shown as typed and not read as
    // formatting.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The label and its timer are made at the first message and used again for later ones. Without a
// menu bar there is no place for the label, so the message is dropped.
void TRunKelvoForm1::Notify(const QString &text)
{
    if (!MenuBar)
        return;
    if (!NoticeLabel) {
        NoticeLabel = new QLabel(this);
        NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
        // It goes a few seconds after the last message, as a status bar's does.
        NoticeTimer = new QTimer(this);
        NoticeTimer->setSingleShot(true);
        NoticeTimer->setInterval(4000);
        QObject::connect(NoticeTimer, &QTimer::timeout, NoticeLabel, &QWidget::hide);
    }
    NoticeLabel->setText(text);
    NoticeLabel->setAccessibleName(text);
    // Placed after the text is set, because the label's width follows from it.
    PlaceNoticeLabel();
    NoticeLabel->show();
    // Starting a running timer begins its 4 seconds again: a second message after 3 seconds stays
    // until second 7.
    NoticeTimer->start();
}

void TRunKelvoForm1::PlaceNoticeLabel()
{
    if (!NoticeLabel || !MenuBar)
        return;
    // The notice ends where the visible time label begins, or at the window's border without one.
    // With that edge at 700 and a notice 120 wide, it starts at 580 and grows to the left.
    const int right = TimeLabel && TimeLabel->isVisible() ? TimeLabel->x() : width() - FORM_BORDER_WIDTH;
    const int labelWidth = NoticeLabel->sizeHint().width();
    NoticeLabel->setGeometry(right - labelWidth, 0, labelWidth, MenuBar->height());
}

void TRunKelvoForm1::AboutClick()
{
    QMessageBox::about(this, QStringLiteral("About RunKelvo"),
                       QStringLiteral("RunKelvo %1\n\nA crossword player for the Linux desktop.\n"
                                      "Free software under the MIT license.")
                           .arg(QStringLiteral(RUNKELVO_VERSION)));
}
