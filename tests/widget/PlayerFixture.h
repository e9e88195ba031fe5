// SPDX-License-Identifier: MIT
// A running main window on a puzzle drawn as grid strings, with helpers that
// click, type and read the grid view's image back as rows of characters.
#pragma once

#include "logic/XwdGameProcsUnit.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"
#include "view/RunKelvoUnit1.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QFileDialog;
class QMessageBox;

namespace Fixture {

const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Silver(192, 192, 192);
const QColor Red(255, 0, 0);
const QColor Cream(255, 251, 240);

// A record from grid rows: '#' is a black square, any other byte is the
// solution byte of a white square. ClueRef numbers the words 1, 2, 3... in
// reading order, the across word of a cell before its down word; word k gets
// clues[k - 1], or "Clue k" when the list is shorter.
TPuzzleRecord MakeRecord(const std::vector<std::string> &rows,
                         const std::vector<std::string> &clues = {}, int language = 0);

// The 5 x 5 grid most tests play on:
//
//     A B # C D      across: 1 AB, 2 CD, 4 FGH, 5 IJKLM, 6 PQRST
//     E # F G H      down:   1 AEINP, 2 CGL, 3 DHM, 4 FKOR
//     I J K L M
//     N # O # #      N, O, J, S and T are one-square runs; F starts both an
//     P Q R S T      across word (3rd entry) and a down word (4th entry).
std::vector<std::string> Grid5();

// Progress-file bytes: each row followed by CR LF, Windows-1252.
QByteArray ProgressOf(const QStringList &rows);

// Makes each folder (and its parents) with mode 0700, as the player wants its
// progress folders.
bool MakePrivateFolders(const QStringList &folders);

// A fresh temporary folder outside whatever TMPDIR a test has set.
std::unique_ptr<QTemporaryDir> NewTempDir();

// Answers the modal message boxes that open while it exists: each box takes
// the next expected button (by its text; empty for the box's default or only
// button). A box that nobody expected is answered with its escape or default
// button and recorded with TakeUnexpectedBoxes().
class TBoxAnswerer {
public:
    TBoxAnswerer();
    ~TBoxAnswerer();
    void Expect(const QString &button = {});
    QStringList Seen;
    QStringList Titles; // the captions of the boxes Seen

private:
    void Poll();
    QTimer Timer;
    QStringList Answers;
    QPointer<QMessageBox> Last;
};

// Texts of the boxes that opened without being expected, since the last call.
QStringList TakeUnexpectedBoxes();

class TPlayer {
public:
    // tmpDir becomes TMPDIR (a fresh folder when empty) and tmpDir/state
    // XDG_STATE_HOME; the program file carrying the record is written under
    // programName into a folder of its own.
    explicit TPlayer(const TPuzzleRecord &record, const QString &tmpDir = {},
                     const QString &programName = QStringLiteral("crossword.run"));
    // A program that carries `full` before its record, as the packer writes
    // a puzzle the record cannot hold whole.
    TPlayer(const TPuzzleRecord &record, const TFullPuzzle &full, const QString &tmpDir = {},
            const QString &programName = QStringLiteral("crossword.run"));
    ~TPlayer();
    TPlayer(const TPlayer &) = delete;
    TPlayer &operator=(const TPlayer &) = delete;

    // Before Start: the progress file the window will read.
    bool WriteProgress(const QByteArray &bytes);
    // Shows the window and waits until the grid view holds its first drawing.
    bool Start();

    TRunKelvoForm1 &Form() { return *Window; }
    TBoxAnswerer Boxes;

    QString TmpDir() const { return TmpPath; }
    QString StateHome() const;
    QString PrivateFolder() const;      // state/runkelvo/, ends in '/'
    QString TempProgressFolder() const; // the private temporary folder, ends in '/'
    QString ProgressFolder() const;     // the puzzle's own, ends in '/'
    QString ProgressPath() const;       // of the title CROSSWORD unless renamed
    QString ProgramPath() const { return Program; }

    // Geometry of the grid view.
    int N() const { return FullPuzzle.Width; } // columns
    int Rows() const { return FullPuzzle.Height; }
    QPoint Centre(int col, int row) const;
    QRect Interior(int col, int row) const; // inside the border lines

    // The grid view's image read back. Colours(row) gives one character per
    // square of the row from its background: 'Y' yellow, '.' white, '#' black,
    // '?' anything else. Entries(row): the EntryGrid bytes, '.' for an empty
    // white square, '#' for an empty black one.
    QImage Image() const;
    QColor Background(int col, int row) const;
    QString Colours(int row) const;
    QString Entries(int row) const;
    QStringList Colours() const; // every row
    QStringList Entries() const;
    int Count(int col, int row, const QColor &colour) const;
    bool HasNumber(int col, int row) const; // dark pixels in the number corner

    // Input.
    void Click(int col, int row, Qt::MouseButton button = Qt::LeftButton);
    void ClickEntry(QWidget *list, int index);
    void Type(const QString &text, QWidget *to = nullptr);
    void Key(Qt::Key key, QWidget *to = nullptr);
    QWidget *KeyTarget(QWidget *to) const;

    // The cell CurrentCell lies in.
    int CurrentCol() const;
    int CurrentRow() const;

private:
    TPlayer(const TPuzzleRecord &record, const TFullPuzzle *full, const QString &tmpDir,
            const QString &programName);
    std::unique_ptr<QTemporaryDir> OwnTmp;
    std::unique_ptr<QTemporaryDir> ProgramDir;
    QString TmpPath;
    QString Program;
    QByteArray SavedTmpDir;
    bool HadTmpDir = false;
    QByteArray SavedStateHome;
    bool HadStateHome = false;
    QString PuzzleKeyText;
    std::unique_ptr<TXwdProcs> Procs;
    std::unique_ptr<TRunKelvoForm1> Window;
};

// A widget's look as it is shown, and a strip of a widget's size that shows
// `text` at `at` (the top-left corner of its text cell) in the widget's font.
QImage Grab(QWidget *widget);
QImage Drawn(QWidget *widget, const QColor &ground, const QColor &ink, QPoint at, const QString &text);
// The clue bar showing `text`.
QImage ClueBarShowing(TRunKelvoForm1 &form, const QString &text);

// Runs one window through a show and a full repaint. The font engine settles
// on its glyph rendering during the first drawing of a process; until then a
// letter drawn twice the same way can differ in its antialiased edge pixels.
// Call once before tests that compare images across a full repaint.
void SettleFontRendering();

// Resets the process-wide state the window uses.
void ResetGlobals();

// The desktop application's settings live on between the tests of one run:
// each test that uses them starts from none.
void ForgetSettings();
// The desktop application's menu item `item` of `menu`, both named without
// their & marks ("Edit", "Preferences…"); null when there is none.
QAction *MenuItem(TRunKelvoForm1 &form, const QString &menu, const QString &item);
// A key with modifiers, sent where the window takes keys.
void Chord(TPlayer &p, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);

// Runs `open`, which shows a modal dialog of `type` (or of a class derived
// from it), and answers the dialog with `drive` once it shows; a dialog the
// test fails to answer is rejected after 20 s rather than ending the run.
// Returns whether a dialog showed.
bool AnswerDialog(const QMetaObject &type, const std::function<void()> &open,
                  const std::function<void(QDialog *)> &drive);
// The same for a file dialog.
bool AnswerFileDialog(const std::function<void()> &open, const std::function<void(QFileDialog *)> &drive);

} // namespace Fixture
