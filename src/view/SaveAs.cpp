// SPDX-License-Identifier: MIT
// File > Save and File > Save As in the desktop application: the window
// gathers the solve; the dialog and runkelvo-pack --save, which owns the
// formats, are reached through the module loaded on demand, so that puzzle
// programs carry none of them.
#include "RunKelvoUnit1.h"

#include "Printing.h"
#include "PuzzleChooser.h"
#include "logic/SavedSolve.h"
#include "puzzle/PuzzleOpener.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

namespace {
// The kinds of crossword file Save writes into: the name tells the packer
// which format to write.
bool SavesInto(const std::string &path)
{
    const size_t dot = path.rfind('.');
    std::string suffix = dot == std::string::npos || path.find('/', dot) != std::string::npos ? std::string()
                                                                                               : path.substr(dot + 1);
    for (char &c : suffix)
        c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return suffix == "puz" || suffix == "ipuz" || suffix == "jpz";
}

// The file's name without its folder, as the solver sees it.
QString NameOf(const std::string &path)
{
    return QFile::decodeName(path.substr(path.rfind('/') + 1).c_str());
}

// The file a link at `path` leads to, so that saving replaces that file and
// leaves the link; `path` itself when it leads nowhere.
std::string FileBehind(const std::string &path)
{
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

void Warn(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

void TRunKelvoForm1::SetOpenedFile(const std::string &path, const TFileStamp &stamp)
{
    if (!SavesInto(path))
        return;
    SavePath = path;
    SaveStamp = stamp;
}

TFullPuzzle TRunKelvoForm1::PuzzleWithSolve() const
{
    // A copy: the window's own letters and marks are only read. The timer is
    // stopped for the file when the solver stopped it, not because a dialog
    // takes the focus.
    TFullPuzzle saved = FullPuzzle;
    saved.Solve = SolveOfPlay(FullPuzzle, MarkedWrong, Pencil, LetterMarks, Timer.Seconds(TSolveTimer::TClock::now()),
                              Timer.IsPaused() || Timer.IsSolved());
    return saved;
}

bool TRunKelvoForm1::SolveUnsaved() const
{
    return SavedInRun && (FullPuzzle.Entries != SavedEntries || PuzzleWithSolve().Solve.Marks != SavedMarks);
}

namespace {
// Saves `saved` through the packer into `path`, or into the file the Save
// As dialog asks for when `path` is empty; `path` is then the file written.
// The menu bar's notice, empty when nothing was saved.
QString SaveWithPacker(QWidget *parent, const TFullPuzzle &saved, const std::string &program, QString &path,
                       const std::string &title)
{
    const std::string packer = FindPacker(program);
    if (packer.empty()) {
        Warn(parent, QStringLiteral("Saving needs runkelvo-pack, which is installed with RunKelvo; it was not "
                                    "found beside this program or where RunKelvo is installed."));
        return {};
    }
    return SaveThroughModule(parent, saved, packer, path, ChooserStartFolder(),
                             QString::fromStdString(FileNameText(title)));
}
} // namespace

void TRunKelvoForm1::NoteSaved(const std::string &path, const TFullPuzzle &saved, const QString &notice)
{
    SavePath = path;
    SaveStamp = StampOf(path);
    SavedInRun = true;
    SavedEntries = saved.Entries;
    SavedMarks = saved.Solve.Marks;
    Notify(notice);
}

void TRunKelvoForm1::SaveAsClick()
{
    if (!MenuBar)
        return;
    FinishRebus();
    const TFullPuzzle saved = PuzzleWithSolve();
    QString path;
    const QString notice = SaveWithPacker(this, saved, ProgramFile, path, PuzzleTitle);
    if (notice.isEmpty())
        return;
    // The file written is the one Save writes into from now on, as in
    // other desktop programs.
    NoteSaved(QFile::encodeName(path).toStdString(), saved, notice);
}

void TRunKelvoForm1::SaveClick()
{
    SaveIntoFile();
}

bool TRunKelvoForm1::SaveIntoFile()
{
    if (!MenuBar)
        return false;
    if (SavePath.empty()) {
        SaveAsClick();
        return SavedInRun && !SolveUnsaved();
    }
    FinishRebus();
    const std::string target = FileBehind(SavePath);
    const TFileStamp now = StampOf(target);
    const QString name = NameOf(SavePath);
    if (now != SaveStamp) {
        Warn(this, (now.Exists ? QStringLiteral("“%1” has changed on disk since RunKelvo read it, so the solve was "
                                                "not saved into it: that would overwrite the changes.")
                               : QStringLiteral("“%1” is no longer where it was opened, so the solve was not "
                                                "saved into it."))
                           .arg(name)
                       + QStringLiteral("\n\nSave As… saves the solve in another file; RunKelvo keeps your "
                                        "letters meanwhile."));
        return false;
    }
    const TFullPuzzle saved = PuzzleWithSolve();
    QString path = QFile::decodeName(target.c_str());
    const QString notice = SaveWithPacker(this, saved, ProgramFile, path, PuzzleTitle);
    if (notice.isEmpty())
        return false;
    NoteSaved(SavePath, saved, notice);
    return true;
}

bool TRunKelvoForm1::AskToSaveBeforeClose()
{
    if (!MenuBar || !SolveUnsaved())
        return true;
    const QString name = NameOf(SavePath);
    QMessageBox box(QMessageBox::Question, ApplicationTitle,
                    QStringLiteral("Save your letters in “%1” before closing?").arg(name), QMessageBox::NoButton,
                    this);
    QPushButton *save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save)
        return SaveIntoFile();
    return box.clickedButton() == discard;
}
