// SPDX-License-Identifier: MIT
#include "PlayerFixture.h"

#include "puzzle/FullPuzzleCodec.h"

#include "puzzle/PermittedKeys.h"
#include "puzzle/ProgressStore.h"
#include "puzzle/StartUp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Fixture {

namespace {
// One list for the whole process, which outlives each TBoxAnswerer. Boxes can therefore still be
// reported after the player that met them is gone.
QStringList &Unexpected()
{
    static QStringList boxes;
    return boxes;
}

// TMPDIR as the test program found it, before any player changed it.
const QString &BaseTemp()
{
    // The static is set on the first call and then stays. That call has to come before TMPDIR is
    // changed, which is why the TPlayer constructor makes it first; otherwise new folders would
    // land inside a player's own temporary folder.
    static const QString base = QDir::tempPath();
    return base;
}

// k counts from 1, as the clue numbers do. With two clues given, k = 3 gets the text "Clue 3".
void SetClue(TPuzzleRecord &record, int k, const std::vector<std::string> &clues)
{
    std::string text = k <= static_cast<int>(clues.size()) ? clues[static_cast<size_t>(k - 1)]
                                                             : "Clue " + std::to_string(k);
    // The limit is in bytes and keeps the copy below inside the slot. No terminating zero is
    // copied, since Len carries the length.
    if (text.size() > MAX_CLUE_LEN)
        text.resize(MAX_CLUE_LEN);
    TClueText &slot = record.ClueTexts[k - 1];
    slot.Len = static_cast<uint8_t>(text.size());
    std::memcpy(slot.Text, text.data(), text.size());
}
} // namespace

// The number of rows is also taken as the number of columns, so each row needs at least that many
// characters.
TPuzzleRecord MakeRecord(const std::vector<std::string> &rows, const std::vector<std::string> &clues,
                         int language)
{
    TPuzzleRecord record{};
    const int n = static_cast<int>(rows.size());
    record.GridSize = static_cast<int16_t>(n);
    // Squares outside the grid count as not white, so the edge ends a word just as a black square
    // does. The range checks stand first because they guard the indexing after them.
    auto white = [&](int col, int row) {
        return col >= 1 && row >= 1 && col <= n && row <= n
            && rows[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)] != '#';
    };
    // The record's grids are indexed by column first, the drawn rows by row first.
    for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col)
            record.SolutionGrid[col - 1][row - 1] =
                white(col, row) ? static_cast<uint8_t>(rows[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)])
                                : BLACK_CELL;
    // One counter serves both directions. In Grid5 the square (1,1) gets 1 across and 2 down,
    // (4,1) gets 3 and 4, and (5,1) gets 5 down.
    int k = 0;
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            if (!white(col, row))
                continue;
            // A word starts where the square before is not white and the one after is. The second
            // half keeps one-square runs from getting a number.
            if (!white(col - 1, row) && white(col + 1, row)) {
                record.ClueRef[col - 1][row - 1].Across = static_cast<uint16_t>(++k);
                SetClue(record, k, clues);
            }
            if (!white(col, row - 1) && white(col, row + 1)) {
                record.ClueRef[col - 1][row - 1].Down = static_cast<uint16_t>(++k);
                SetClue(record, k, clues);
            }
        }
    }
    record.LanguageCode = static_cast<uint8_t>(language);
    return record;
}

std::vector<std::string> Grid5()
{
    return {"AB#CD", "E#FGH", "IJKLM", "N#O##", "PQRST"};
}

// Each character becomes one byte, so rows must stay within Latin-1. "AB CD" gives seven bytes
// with its line end.
QByteArray ProgressOf(const QStringList &rows)
{
    QByteArray bytes;
    for (const QString &row : rows)
        bytes += row.toLatin1() + "\r\n";
    return bytes;
}

// The mode is set by chmod and so does not depend on the umask. Only the listed folders get it: a
// parent that mkpath has to create must be listed itself, before its child.
bool MakePrivateFolders(const QStringList &folders)
{
    for (const QString &folder : folders)
        if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
            return false;
    return true;
}

// The X's are replaced by a unique ending, and the folder is deleted with the returned object.
std::unique_ptr<QTemporaryDir> NewTempDir()
{
    auto dir = std::make_unique<QTemporaryDir>(BaseTemp() + QStringLiteral("/runkelvo-widget-XXXXXX"));
    return dir;
}

// The same pixel format as in Drawn, so that the two images can be compared directly.
QImage Grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Drawn(QWidget *widget, const QColor &ground, const QColor &ink, QPoint at, const QString &text)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setFont(widget->font());
    painter.setPen(ink);
    // drawText takes the baseline, so the ascent is added to the top edge: a top of 1 and an
    // ascent of 12 put the baseline at 13.
    painter.drawText(at.x(), at.y() + QFontMetrics(widget->font()).ascent(), text);
    return image;
}

QImage ClueBarShowing(TRunKelvoForm1 &form, const QString &text)
{
    return Drawn(form.ClueBar, Cream, Navy, {6, 1}, text);
}

// The progress fills every white square of Grid5, so the first drawing already includes all its
// letters. It is written before Start because the window reads it from there.
void SettleFontRendering()
{
    TPlayer player(MakeRecord(Grid5()));
    player.WriteProgress(ProgressOf({"AB CD", "E FGH", "IJKLM", "N O  ", "PQRST"}));
    if (player.Start())
        player.Form().GridBox->Repaint();
}

// Called before a player is built and after it is gone, so no test sees another's puzzle. The zero
// CellSize also lets Start tell whether its own window has worked out a size.
void ResetGlobals()
{
    PuzzleRecord = TPuzzleRecord{};
    FullPuzzle = TFullPuzzle{};
    PuzzleTextIsUtf8 = false;
    PermittedKeys = TPermittedKeys{};
    ClueBarText.clear();
    CellSize = 0;
}

// A modal box holds up the test in an event loop of its own, where timers still fire. Polling is
// therefore what lets the answer arrive while the test waits.
TBoxAnswerer::TBoxAnswerer()
{
    QObject::connect(&Timer, &QTimer::timeout, [this] { Poll(); });
    Timer.start(5);
}

TBoxAnswerer::~TBoxAnswerer() = default;

// Answers are used up in the order they are added, one for each box, so they must be queued before
// the action that opens the box.
void TBoxAnswerer::Expect(const QString &button)
{
    Answers << button;
}

void TBoxAnswerer::Poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == Last)
        return;
    // Noted before the press, so later polls pass over a box that is still closing. Last is a
    // QPointer and turns null when the box is destroyed, so a new box at the same address is not
    // taken for the old one.
    Last = box;
    Seen << box->text();
    Titles << box->windowTitle();
    QAbstractButton *press = nullptr;
    if (Answers.isEmpty()) {
        Unexpected() << box->text();
        press = box->escapeButton() ? box->escapeButton() : box->defaultButton();
    } else {
        const QString wanted = Answers.takeFirst();
        // A named button must match its text exactly, including any & mark. An empty answer
        // matches only when the box has a single button; with several, the default button is taken
        // below.
        for (QAbstractButton *button : box->buttons())
            if (wanted.isEmpty() ? box->buttons().size() == 1 : button->text() == wanted)
                press = button;
        if (!press && wanted.isEmpty())
            press = box->defaultButton();
        // The queued answer is spent even when no button has that text. The box is then recorded
        // as unexpected and rejected, so the test can go on and report it.
        if (!press)
            Unexpected() << QStringLiteral("no button '%1' on: %2").arg(wanted, box->text());
    }
    if (press)
        press->click();
    else
        box->reject();
}

// Reading empties the list, so a second call gives only boxes opened since the first.
QStringList TakeUnexpectedBoxes()
{
    QStringList boxes = Unexpected();
    Unexpected().clear();
    return boxes;
}

TPlayer::TPlayer(const TPuzzleRecord &record, const QString &tmpDir, const QString &programName)
    : TPlayer(record, nullptr, tmpDir, programName)
{
}

TPlayer::TPlayer(const TPuzzleRecord &record, const TFullPuzzle &full, const QString &tmpDir,
                 const QString &programName)
    : TPlayer(record, &full, tmpDir, programName)
{
}

// Both public constructors end here; a null `full` means the program carries the record alone. The
// environment and globals are set before the window is built, since it works from them.
TPlayer::TPlayer(const TPuzzleRecord &record, const TFullPuzzle *full, const QString &tmpDir,
                 const QString &programName)
{
    BaseTemp();
    ResetGlobals();
    if (tmpDir.isEmpty()) {
        OwnTmp = NewTempDir();
        TmpPath = OwnTmp->path();
    } else {
        TmpPath = tmpDir;
    }
    ProgramDir = NewTempDir();
    Program = ProgramDir->filePath(programName);
    QFile file(Program);
    if (file.open(QIODevice::WriteOnly)) {
        // The file is laid out as filler, then the full puzzle if there is one, then the record as
        // its last bytes.
        file.write(QByteArray(static_cast<int>(PUZZLE_FILE_THRESHOLD), '\0'));
        if (full)
            file.write(QByteArray::fromStdString(FullPuzzleWithTrailer(*full)));
        file.write(reinterpret_cast<const char *>(&record), sizeof record);
    }
    // Kept apart from the value because qgetenv returns an empty result both for an unset variable
    // and for an empty one, and the destructor must restore the right one.
    HadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    SavedTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(TmpPath));
    HadStateHome = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    SavedStateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(StateHome()));
    PuzzleKeyText = QString::fromStdString(full ? PuzzleKey(*full) : PuzzleKey(record));
    Procs = std::make_unique<TXwdProcs>();
    // The global only borrows the object; Procs owns it.
    XwdProcs = Procs.get();
    Window = std::make_unique<TRunKelvoForm1>(Program);
}

// The window goes first, while the globals and environment it was built with still stand. XwdProcs
// is cleared before its object is freed, so it never dangles. The temporary folders are members
// and are deleted after this body.
TPlayer::~TPlayer()
{
    Window.reset();
    XwdProcs = nullptr;
    Procs.reset();
    ResetGlobals();
    if (HadTmpDir)
        qputenv("TMPDIR", SavedTmpDir);
    else
        qunsetenv("TMPDIR");
    if (HadStateHome)
        qputenv("XDG_STATE_HOME", SavedStateHome);
    else
        qunsetenv("XDG_STATE_HOME");
}

QString TPlayer::StateHome() const
{
    return TmpPath + QStringLiteral("/state");
}

QString TPlayer::PrivateFolder() const
{
    return StateHome() + QStringLiteral("/runkelvo/");
}

QString TPlayer::TempProgressFolder() const
{
    return TmpPath + QStringLiteral("/runkelvo-%1/").arg(::getuid());
}

QString TPlayer::ProgressFolder() const
{
    return PrivateFolder() + PuzzleKeyText + QLatin1Char('/');
}

QString TPlayer::ProgressPath() const
{
    return ProgressFolder() + QStringLiteral("CROSSWORD.ANTXS");
}

bool TPlayer::WriteProgress(const QByteArray &bytes)
{
    // Listed from the outside in, so that every level gets the private mode and not just the last.
    if (!MakePrivateFolders({StateHome(), PrivateFolder(), ProgressFolder()}))
        return false;
    QFile file(ProgressPath());
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool TPlayer::Start()
{
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window.get()))
        return false;
    // Keys are sent to the focus widget, which a window has only once it is active.
    Window->activateWindow();
    if (!QTest::qWaitForWindowActive(Window.get()))
        return false;
    // The first paint of the view draws the whole grid into its image.
    Window->GridBox->repaint();
    // The helpers use view coordinates as image pixels, which holds only at a pixel ratio of 1.
    return CellSize > 0 && !Image().isNull() && Image().devicePixelRatio() == 1.0;
}

QPoint TPlayer::Centre(int col, int row) const
{
    return {(col - 1) * CellSize + CellSize / 2, (row - 1) * CellSize + CellSize / 2};
}

// Leaves out the border lines: with a CellSize of 30, square (2,1) covers x from 31 to 59 and y
// from 1 to 29.
QRect TPlayer::Interior(int col, int row) const
{
    return {(col - 1) * CellSize + 1, (row - 1) * CellSize + 1, CellSize - 1, CellSize - 1};
}

QImage TPlayer::Image() const
{
    // Ends any drawing in progress and reads a copy of what has been drawn.
    Window->GridBox->Canvas().Flush();
    return Window->GridBox->Image().copy();
}

QColor TPlayer::Background(int col, int row) const
{
    // The top-right corner of a square holds neither its number, its letter
    // nor an error cross.
    return Image().pixelColor(col * CellSize - 3, (row - 1) * CellSize + 3);
}

QString TPlayer::Colours(int row) const
{
    QString out;
    for (int col = 1; col <= N(); ++col) {
        const QColor c = Background(col, row);
        out += c == Yellow ? QLatin1Char('Y') : c == White ? QLatin1Char('.') : c == Black ? QLatin1Char('#') : QLatin1Char('?');
    }
    return out;
}

// Reads the full puzzle unless that was made from the record, in which case the record's bytes are
// read. An entry of several characters is put in brackets, so TH reads "(TH)" and the squares stay
// apart.
QString TPlayer::Entries(int row) const
{
    QString out;
    for (int col = 1; col <= N(); ++col) {
        if (!FullPuzzle.FromRecord) {
            const std::string &entry = FullPuzzle.Entry(col, row);
            out += !entry.empty() ? (entry.size() > 1 && Cp1252ToQString(entry).size() > 1
                                         ? QStringLiteral("(%1)").arg(QString::fromStdString(entry))
                                         : QString::fromStdString(entry))
                 : FullPuzzle.IsBlack(col, row) ? QStringLiteral("#") : QStringLiteral(".");
            continue;
        }
        const uint8_t b = PuzzleRecord.Entry(col, row);
        out += b ? Cp1252ToQString(std::string(1, static_cast<char>(b)))
                 : PuzzleRecord.IsBlack(col, row) ? QStringLiteral("#") : QStringLiteral(".");
    }
    return out;
}

QStringList TPlayer::Colours() const
{
    QStringList rows;
    for (int row = 1; row <= Rows(); ++row)
        rows << Colours(row);
    return rows;
}

QStringList TPlayer::Entries() const
{
    QStringList rows;
    for (int row = 1; row <= Rows(); ++row)
        rows << Entries(row);
    return rows;
}

// Only exact matches count, so the blended edge pixels of a letter are left out. The image is
// fetched once because each Image() call makes a copy.
int TPlayer::Count(int col, int row, const QColor &colour) const
{
    const QImage image = Image();
    const QRect r = Interior(col, row);
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

bool TPlayer::HasNumber(int col, int row) const
{
    // The number sits at the top-left corner, above where any letter begins.
    const QImage image = Image();
    const int left = (col - 1) * CellSize;
    const int top = (row - 1) * CellSize;
    // With a CellSize of 40 this looks at x from 2 to 19 and y from 2 to 9 within the square,
    // clear of the border lines.
    for (int y = top + 2; y < top + CellSize / 4; ++y)
        for (int x = left + 2; x < left + CellSize / 2; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

void TPlayer::Click(int col, int row, Qt::MouseButton button)
{
    QTest::mouseClick(Window->GridBox, button, {}, Centre(col, row));
}

// The widget must be a QListWidget and the index counts from 0. The entry is scrolled into view
// first, since its rectangle is in viewport coordinates and the click has to land on the visible
// part.
void TPlayer::ClickEntry(QWidget *widget, int index)
{
    auto *list = static_cast<QListWidget *>(widget);
    list->scrollToItem(list->item(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
}

QWidget *TPlayer::KeyTarget(QWidget *to) const
{
    if (to)
        return to;
    QWidget *focus = QApplication::focusWidget();
    // Focus in another window does not count; the tool bar then stands in for it.
    return focus && focus->window() == Window.get() ? focus : Window->ToolBar;
}

// The target is looked up again for each character, because a key may move the focus. The key code
// comes from the capital letter while the text keeps its case: "a" is sent as Key_A with the text
// "a".
void TPlayer::Type(const QString &text, QWidget *to)
{
    for (const QChar ch : text) {
        Qt::Key key = Qt::Key(ch.toUpper().unicode());
        if (ch == QLatin1Char('+'))
            key = Qt::Key_Plus;
        QTest::sendKeyEvent(QTest::Click, KeyTarget(to), key, QString(ch), Qt::NoModifier);
    }
}

void TPlayer::Key(Qt::Key key, QWidget *to)
{
    QTest::keyClick(KeyTarget(to), key);
}

int TPlayer::CurrentCol() const
{
    // CurrentCell packs a pixel position, x in the low 16 bits and y above them. With a CellSize
    // of 30, x = 61 and y = 31 give column 3, row 2. Needs a started window, as CellSize is 0
    // before.
    return static_cast<int>(Window->CurrentCell & 0xFFFF) / CellSize + 1;
}

int TPlayer::CurrentRow() const
{
    return static_cast<int>(Window->CurrentCell >> 16) / CellSize + 1;
}

void ForgetSettings()
{
    QSettings(QStringLiteral("RunKelvo"), QStringLiteral("RunKelvo")).clear();
}

// Looks only at the direct entries of a menu, not into submenus. The marks are removed from a copy
// of the text, so the action keeps its own.
QAction *MenuItem(TRunKelvoForm1 &form, const QString &menu, const QString &item)
{
    for (QAction *top : form.MenuBar->actions())
        if (top->text().remove(QLatin1Char('&')) == menu)
            for (QAction *action : top->menu()->actions())
                if (action->text().remove(QLatin1Char('&')) == item)
                    return action;
    return nullptr;
}

void Chord(TPlayer &p, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(p.KeyTarget(nullptr), key, modifiers);
}

// `open` is expected to block until the dialog closes, because the timers below fire only in an
// event loop that it runs. If it returned at once, the result would be false.
bool AnswerDialog(const QMetaObject &type, const std::function<void()> &open,
                  const std::function<void(QDialog *)> &drive)
{
    QPointer<QDialog> seen;
    bool shown = false;
    auto modal = [&type]() -> QDialog * {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return dialog && dialog->inherits(type.className()) ? dialog : nullptr;
    };
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog *dialog = modal();
        if (!dialog || dialog == seen || !dialog->isVisible())
            return;
        // Set before `drive` runs, so a dialog that stays open afterwards is not driven twice. A
        // further dialog of the type is driven too.
        seen = dialog;
        shown = true;
        drive(dialog);
    });
    poll.start();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (QDialog *dialog = modal())
            dialog->reject();
    });
    // The time counts from here, not from when the dialog shows. Both timers are local, so their
    // callbacks cannot run after the captured variables are gone.
    giveUp.start(20000);
    open();
    return shown;
}

bool AnswerFileDialog(const std::function<void()> &open, const std::function<void(QFileDialog *)> &drive)
{
    // The cast holds because AnswerDialog hands on only dialogs that inherit the given type.
    return AnswerDialog(QFileDialog::staticMetaObject, open,
                        [&drive](QDialog *dialog) { drive(static_cast<QFileDialog *>(dialog)); });
}

} // namespace Fixture
