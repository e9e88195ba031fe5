// SPDX-License-Identifier: MIT
#include "HelpUnit.h"

#include "RunKelvoUnit1.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPixmap>

// Builds the help window and closes it through its owner, so that the main form's record of an
// open help window stays right. The text functions are read while the window is built, so a change
// of preferences shows only in a newly made window. F1 and Escape go from KeyFromSolver to
// close(), then through closeEvent to FormClose, which calls the owner's HelpBtnClick while the
// owner still holds this window. An owner may be null; the window then has no key list under the
// picture and is not centred.
THelpForm::THelpForm(TRunKelvoForm1 *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      Owner(owner)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Tavrindle Player Help"));
    setFixedSize(333, 314);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 333, 314);
    // The picture drawn at twice the resolution on dense screens, shown at
    // the same size.
    const bool dense = devicePixelRatioF() > 1.0;
    QPixmap picture(dense ? QStringLiteral(":/assets/help@2x.png") : QStringLiteral(":/assets/help.png"));
    picture.setDevicePixelRatio(dense ? 2.0 : 1.0);
    Image1->setPixmap(picture);
    // What the picture says, for a screen reader.
    Image1->setAccessibleName(QStringLiteral("Tavrindle Player Help"));
    // The line breaks of ToolKeysText become spaces, so the description is one running text.
    Image1->setAccessibleDescription(QStringLiteral(
        "Mouse: a left click on the diagram highlights the across entry, a right click the down entry; "
        "a click on a clue highlights its entry too. Keyboard: type to fill the highlighted squares; "
        "Backspace steps back without erasing, Delete erases a letter, Space clears a square, Enter "
        "skips a square, the plus key enters the correct letter, the arrow keys move square by square. "
        "Tool bar: Help (F1), Check Answers (Ctrl+Return), Fill Letter (Ctrl+L), Fill Word (Ctrl+Shift+L), "
        "Show Solution while held (Ctrl+R), Close to save and quit (Ctrl+Q or Ctrl+W). ")
        + ToolKeysText().replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // The desktop application lists the keys of its tools under the picture.
    if (owner && owner->MenuBar) {
        auto *keys = new QLabel(ToolKeysText() + QLatin1Char('\n') + PreferredKeysText(owner->Preferences), this);
        keys->setObjectName(QStringLiteral("ToolKeys"));
        keys->setWordWrap(true);
        keys->setMargin(6);
        // The width is fixed before adjustSize, so that the height is worked out for text wrapped
        // at 333 pixels.
        keys->setFixedWidth(333);
        keys->adjustSize();
        keys->move(0, 314);
        // Replaces the fixed size set above: a key list 120 pixels high gives a window of 333 by
        // 434.
        setFixedSize(333, 314 + keys->height());
    }
    // Comes after the last resize, because rect() must cover the key list too for the window to
    // sit centred on its owner.
    if (owner)
        move(owner->geometry().center() - rect().center());
}

QString ToolKeysText()
{
    return QStringLiteral(
        "More keys: Undo Ctrl+Z, Redo Ctrl+Shift+Z; Check Square Ctrl+K, Check Word Ctrl+Shift+K; "
        "Clear Word Ctrl+Backspace, Clear Puzzle Ctrl+Shift+Backspace; Reveal Puzzle Ctrl+Shift+R; "
        "next and previous word Ctrl+Tab and Ctrl+Shift+Tab (Tab and Shift+Tab in the desktop "
        "application while a word is selected); Pencil Ctrl+E; Pause Ctrl+Shift+P; Notes Ctrl+I; "
        "Open Ctrl+O; Print Ctrl+P.\n"
        "In the desktop application: Autocheck Ctrl+Shift+A; Clear Incorrect Ctrl+Shift+X; "
        "Zoom In Ctrl+Plus or Ctrl+=, Zoom Out Ctrl+Minus, Actual Size Ctrl+0.\n"
        "A square with several letters (rebus): Insert, type them, Return; Escape drops them.");
}

// Each preference picks one of two phrases, so the text describes the keys as they work under the
// preferences passed in.
QString PreferredKeysText(const TPreferences &preferences)
{
    // Row i belongs to entry i of `set` below, and both must keep the same order. The first phrase
    // is for false, the second for true.
    static const char *const KEYS[][2] = {
        {"Space clears a square", "Space switches between across and down"},
        {"Backspace steps back without erasing", "Backspace erases and steps back"},
        {"the arrow keys move square by square", "an arrow across the word turns to its direction, the next one moves"},
        {"the last letter of a word ends it", "the last letter of a word goes on to the next clue"},
    };
    const bool set[] = {preferences.SpaceTurns, preferences.BackspaceErases, preferences.ArrowsTurn,
                        preferences.WordEndGoesOn};
    std::string text = "As Edit > Preferences sets them: ";
    for (size_t i = 0; i < std::size(set); ++i) {
        // The bool serves as the column: with SpaceTurns true, KEYS[0][1] says that Space switches
        // direction.
        text += KEYS[i][set[i]];
        text += i + 1 < std::size(set) ? "; " : ".";
    }
    return QString::fromLatin1(text);
}

void THelpForm::FormClose()
{
    // Once the owner no longer holds this window as its help window, a close must not reach
    // HelpBtnClick, which would act on the owner again.
    if (Owner && Owner->HelpWindow() == this)
        Owner->HelpBtnClick();
}

void THelpForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

bool THelpForm::KeyFromSolver(const QKeyEvent &event)
{
    // Only Shift, Control and Alt are looked at, so other modifiers do not stop the key from
    // closing the window.
    const bool closing = (event.key() == Qt::Key_F1 || event.key() == Qt::Key_Escape)
        && (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (!closing)
        return false;
    // Releases and repeats of the closing keys are taken as well but do nothing, so they do not
    // pass on to other handling.
    if (event.type() == QEvent::KeyPress && !event.isAutoRepeat()) {
        // Copied before close(), which runs FormClose and the owner's code; no member of this
        // window is read afterwards.
        TRunKelvoForm1 *owner = Owner;
        close();
        if (owner)
            owner->activateWindow();
    }
    return true;
}
