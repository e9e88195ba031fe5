// SPDX-License-Identifier: MIT
// The desktop application's menu bar and the keys of its tools. A puzzle
// program shows no menu bar, but every key works there too.
#include "RunKelvoUnit1.h"

#include "MessageBox.h"
#include "Printing.h"
#include "PuzzleChooser.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <functional>

namespace {
const char *const SKIP_FILLED_SETTING = "SkipFilledSquares";
const char *const TIMER_SHOWN_SETTING = "ShowTimer";
const char *const PENCIL_SETTING = "Pencil";

QSettings Settings()
{
    return QSettings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo"));
}
} // namespace

bool TRunKelvoForm1::DesktopKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers chord =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = chord == Qt::ControlModifier;
    const bool ctrlShift = chord == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!ctrl && !ctrlShift)
        return false;
    const int key = event.key();
    const bool repeat = event.isAutoRepeat();
    auto once = [repeat](const std::function<void()> &action) {
        if (!repeat)
            action();
        return true;
    };
    switch (key) {
    case Qt::Key_Z:
        if (ctrl)
            UndoClick();
        else
            RedoClick();
        return true;
    case Qt::Key_K: return once([&] { ctrl ? CheckSquareClick() : CheckWordClick(); });
    case Qt::Key_Backspace: return once([&] { ctrl ? ClearWordClick() : ClearPuzzleClick(); });
    case Qt::Key_R: return ctrlShift && once([&] { RevealPuzzleClick(); });
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return once([&] { NextWordClick(key == Qt::Key_Tab && ctrl); });
    case Qt::Key_O: return ctrl && once([&] { OpenClick(); });
    case Qt::Key_P: return once([&] { ctrl ? PrintClick() : PauseClick(); });
    case Qt::Key_E: return ctrl && once([&] { PencilClick(); });
    default: return false;
    }
}

void TRunKelvoForm1::AddMenuBar()
{
    if (MenuBar)
        return;
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    MenuBar->setNativeMenuBar(false);
    // Shortcuts are shown in the menus; the keys themselves are handled with
    // the tool bar's keys, so that they work without a menu bar too.
    auto add = [this](QMenu *menu, const QString &text, const QKeySequence &keys, void (TRunKelvoForm1::*slot)()) {
        QAction *action = menu->addAction(text, this, [this, slot] { (this->*slot)(); });
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    QMenu *file = MenuBar->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Open…"), QKeySequence(QStringLiteral("Ctrl+O")), &TRunKelvoForm1::OpenClick);
    add(file, QStringLiteral("&Print…"), QKeySequence(QStringLiteral("Ctrl+P")), &TRunKelvoForm1::PrintClick);
    file->addSeparator();
    add(file, QStringLiteral("&Close"), QKeySequence(QStringLiteral("Ctrl+W")), &TRunKelvoForm1::CloseBtnClick);

    QMenu *edit = MenuBar->addMenu(QStringLiteral("&Edit"));
    add(edit, QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")), &TRunKelvoForm1::UndoClick);
    add(edit, QStringLiteral("&Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")), &TRunKelvoForm1::RedoClick);
    edit->addSeparator();
    add(edit, QStringLiteral("Clear &Word"), QKeySequence(QStringLiteral("Ctrl+Backspace")),
        &TRunKelvoForm1::ClearWordClick);
    add(edit, QStringLiteral("Clear &Puzzle…"), QKeySequence(QStringLiteral("Ctrl+Shift+Backspace")),
        &TRunKelvoForm1::ClearPuzzleClick);

    QMenu *puzzle = MenuBar->addMenu(QStringLiteral("&Puzzle"));
    add(puzzle, QStringLiteral("Check &Square"), QKeySequence(QStringLiteral("Ctrl+K")),
        &TRunKelvoForm1::CheckSquareClick);
    add(puzzle, QStringLiteral("Check &Word"), QKeySequence(QStringLiteral("Ctrl+Shift+K")),
        &TRunKelvoForm1::CheckWordClick);
    add(puzzle, QStringLiteral("&Check Answers"), QKeySequence(QStringLiteral("Ctrl+Return")),
        &TRunKelvoForm1::ScoreBtnClick);
    puzzle->addSeparator();
    add(puzzle, QStringLiteral("Reveal S&quare"), QKeySequence(QStringLiteral("Ctrl+L")),
        &TRunKelvoForm1::LetterBtnClick);
    add(puzzle, QStringLiteral("Reveal W&ord"), QKeySequence(QStringLiteral("Ctrl+Shift+L")),
        &TRunKelvoForm1::WordBtnClick);
    add(puzzle, QStringLiteral("Reveal &Puzzle…"), QKeySequence(QStringLiteral("Ctrl+Shift+R")),
        &TRunKelvoForm1::RevealPuzzleClick);
    puzzle->addSeparator();
    add(puzzle, QStringLiteral("&Next Word"), QKeySequence(QStringLiteral("Ctrl+Tab")),
        &TRunKelvoForm1::NextWordForward);
    add(puzzle, QStringLiteral("P&revious Word"), QKeySequence(QStringLiteral("Ctrl+Shift+Tab")),
        &TRunKelvoForm1::NextWordBackward);
    puzzle->addSeparator();
    add(puzzle, QStringLiteral("N&otes"), QKeySequence(QStringLiteral("Ctrl+I")), &TRunKelvoForm1::ShowNotes);

    QMenu *view = MenuBar->addMenu(QStringLiteral("&View"));
    PencilAction = view->addAction(QStringLiteral("&Pencil"));
    PencilAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    PencilAction->setShortcutContext(Qt::WidgetShortcut);
    PencilAction->setCheckable(true);
    PencilOn = Settings().value(QLatin1String(PENCIL_SETTING), false).toBool();
    PencilAction->setChecked(PencilOn);
    QObject::connect(PencilAction, &QAction::triggered, this, [this](bool on) {
        PencilOn = !on;
        PencilClick();
    });
    QAction *shown = view->addAction(QStringLiteral("&Timer"));
    shown->setCheckable(true);
    shown->setChecked(Settings().value(QLatin1String(TIMER_SHOWN_SETTING), true).toBool());
    PauseAction = add(view, QStringLiteral("P&ause"), QKeySequence(QStringLiteral("Ctrl+Shift+P")),
                      &TRunKelvoForm1::PauseClick);
    PauseAction->setCheckable(true);
    QAction *skip = view->addAction(QStringLiteral("&Skip Filled Squares"));
    skip->setCheckable(true);
    skip->setChecked(Settings().value(QLatin1String(SKIP_FILLED_SETTING), false).toBool());
    SkipFilled = skip->isChecked();
    QObject::connect(skip, &QAction::toggled, this, [this](bool on) {
        SetSkipFilled(on);
        Settings().setValue(QLatin1String(SKIP_FILLED_SETTING), on);
    });

    QMenu *help = MenuBar->addMenu(QStringLiteral("&Help"));
    add(help, QStringLiteral("&Help"), QKeySequence(QStringLiteral("F1")), &TRunKelvoForm1::HelpBtnClick);
    add(help, QStringLiteral("&About RunKelvo"), QKeySequence(), &TRunKelvoForm1::AboutClick);

    AddTimeLabel();
    TimeLabel->setVisible(shown->isChecked());
    QObject::connect(shown, &QAction::toggled, this, [this](bool on) {
        TimeLabel->setVisible(on);
        Settings().setValue(QLatin1String(TIMER_SHOWN_SETTING), on);
    });

    const int barHeight = MenuBar->sizeHint().height();
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget != MenuBar && widget != TimeLabel && !widget->isWindow())
            widget->move(widget->x(), widget->y() + barHeight);
    }
    setFixedSize(width(), height() + barHeight);
    MenuBar->setGeometry(0, 0, width(), barHeight);
    PlaceTimeLabel();
}

void TRunKelvoForm1::NextWordForward()
{
    NextWordClick(true);
}

void TRunKelvoForm1::NextWordBackward()
{
    NextWordClick(false);
}

void TRunKelvoForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (MenuBar)
        MenuBar->resize(width(), MenuBar->height());
    PlaceTimeLabel();
}

void TRunKelvoForm1::OpenClick()
{
    const QString chosen = ChoosePuzzleFile();
    if (chosen.isEmpty())
        return;
    // Another puzzle opens in a window of its own, as another document does.
    QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(ProgramFile)), {chosen});
}

void TRunKelvoForm1::PrintClick()
{
    FinishRebus();
    PrintPuzzle(this, FullPuzzle);
}

void TRunKelvoForm1::PencilClick()
{
    PencilOn = !PencilOn;
    if (!PencilAction)
        return;
    PencilAction->setChecked(PencilOn);
    Settings().setValue(QLatin1String(PENCIL_SETTING), PencilOn);
}

void TRunKelvoForm1::AboutClick()
{
    QMessageBox::about(this, QStringLiteral("About RunKelvo"),
                       QStringLiteral("RunKelvo %1\n\nA crossword player for the Linux desktop.\n"
                                      "Free software under the MIT license.")
                           .arg(QStringLiteral(RUNKELVO_VERSION)));
}
