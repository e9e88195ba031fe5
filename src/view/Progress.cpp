// SPDX-License-Identifier: MIT
// The main window's side of the progress file: claiming it at start-up,
// reading it back, keeping it saved during play, and the last save on Close.
#include "RunKelvoUnit1.h"

#include "MessageBox.h"
#include "puzzle/ProgressFile.h"
#include "puzzle/ProgressStore.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"
#include "puzzle/StartUp.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString Text(const std::string &bytes)
{
    return QString::fromStdString(FileNameText(bytes));
}

// Every letter of `later` over the grid's letters; its empty squares leave
// the grid's letters as they are.
void LayOver(const TFullPuzzle &later)
{
    for (size_t i = 0; i < later.Entries.size() && i < FullPuzzle.Entries.size(); ++i)
        if (!later.Entries[i].empty())
            FullPuzzle.Entries[i] = later.Entries[i];
}
} // namespace

void TRunKelvoForm1::RestoreProgressFile()
{
    auto tell = [this](const QString &message) {
        std::fprintf(stderr, "RunKelvo: %s\n", message.toLocal8Bit().constData());
        QTimer::singleShot(0, this, [message] { ShowMessage(message); });
    };
    auto cannotKeep = [this, &tell](const std::string &why, const std::string &read) {
        ProgressProblem = why;
        tell(QStringLiteral("Your letters cannot be kept for the next start: %1%2\n\n"
                            "You can play, but the letters go when the window closes.")
                 .arg(Text(why), Text(read)));
    };
    const std::string key = PuzzleKey(FullPuzzle);
    const std::string name = ProgressFileName(PuzzleTitle);
    // Letters kept in the state folder before it could no longer be used are
    // still read when they can be, and never passed over unsaid. Returns what
    // the solver is told about them.
    auto readPassedOver = [this, &key, &name]() -> std::string {
        const std::string state = StateFolderName();
        struct stat st {};
        if (state.empty() || ::stat(state.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return {};
        const std::string kept = state + "/" + key + "/" + name;
        const TFileResult read = RestoreProgress(FullPuzzle, kept, &Pencil);
        KeptLettersRead = KeptLettersRead || (read.Found && read.Ok);
        if (read.Found && read.Ok)
            return "\n\nThe letters kept before in " + kept + " are shown.";
        if (!read.Ok)
            return "\n\nThe letters kept before cannot be read: " + read.Message;
        return {};
    };
    if (TempFolder.empty()) {
        cannotKeep(ProgressProblem, readPassedOver());
        MirrorEntries();
        return;
    }
    const TTempFolder keyed = KeyedFolder(TempFolder, key);
    if (!keyed.Error.empty()) {
        if (ProgressFallback.empty())
            cannotKeep(keyed.Error, {});
        else
            cannotKeep(ProgressFallback + "\n" + keyed.Error, readPassedOver());
        MirrorEntries();
        return;
    }
    const std::string path = keyed.Path + name;
    if (!ProgressLock.Lock(path)) {
        if (ProgressLock.Busy) {
            // The other window keeps the letters; this one would overwrite them.
            SaveOnClose = false;
            PuzzleMissing = true;
            LoadMessage = ApplicationTitle
                + QStringLiteral(" is already open in another window. Carry on there; this "
                                 "copy ends so that it cannot overwrite the letters.");
            return;
        }
        std::fprintf(stderr, "RunKelvo: %s\n", ProgressLock.Error.c_str());
    }
    RemoveLeftovers(keyed.Path, name);

    const TFileResult restored = RestoreProgress(FullPuzzle, path, &Pencil);
    FirstOpen = !restored.Found;
    if (restored.Found && !restored.Ok) {
        std::string error;
        const std::string aside = SetAside(path, error);
        if (aside.empty()) {
            cannotKeep(restored.Message + "\n" + error, {});
            return;
        }
        tell(QStringLiteral("%1\n\nIt was kept as %2, and play starts with the letters of the "
                            "puzzle itself.")
                 .arg(Text(restored.Message), Text(aside)));
    }
    const bool restoredOk = restored.Found && restored.Ok;
    KeptLettersRead = restoredOk;
    if (ProgressFallback.empty()) {
        // Letters left in the private temporary folder (by an older player,
        // or while the state folder could not be used), taken over once.
        // Laid over letters the state folder holds, since an older player
        // that passed the state folder over started from an empty grid.
        const TTempFolder old = FindTempFolder(false);
        for (const std::string &oldPath : {old.Path + key + "/" + name, old.Path + name}) {
            if (!old.Error.empty() || oldPath == path)
                continue;
            TFullPuzzle carried = FullPuzzle;
            const TFileResult read = RestoreProgress(carried, oldPath);
            if (!read.Found || !read.Ok)
                continue;
            FirstOpen = false;
            KeptLettersRead = true;
            if (restoredOk)
                LayOver(carried);
            else
                FullPuzzle = std::move(carried);
            if (SaveProgress(FullPuzzle, path, &Pencil).Ok)
                ::unlink(oldPath.c_str());
            break;
        }
    } else {
        tell(Text(FallbackNotice(ProgressFallback, TempFolder)
                  + (restoredOk ? std::string() : readPassedOver())));
    }
    MirrorEntries();
    Keeper.Keep(path);
    RestoreSolvingTime(path);
}

void TRunKelvoForm1::StartFromFileSolve()
{
    if (KeptLettersRead)
        return;
    const TFileSolve &solve = FullPuzzle.Solve;
    const size_t marked = std::min({solve.Marks.size(), FullPuzzle.Cells.size(), MarkedWrong.size()});
    for (size_t i = 0; i < marked; ++i) {
        // A mark belongs to the letter it was made on.
        if (FullPuzzle.Cells[i].Black || FullPuzzle.Entries[i].empty())
            continue;
        const int col = int(i % size_t(FullPuzzle.Width)) + 1;
        const int row = int(i / size_t(FullPuzzle.Width)) + 1;
        if (solve.Marks[i] & SOLVE_WRONG)
            MarkedWrong[i] = true;
        if (solve.Marks[i] & SOLVE_PENCILLED)
            Pencil.Set(col, row, true);
        if (i < LetterMarks.size())
            LetterMarks[i] = solve.Marks[i] & (SOLVE_REVEALED | SOLVE_CHECKED);
    }
    if (solve.Seconds >= 0)
        StartSolvingTimeAt(solve.Seconds);
}

void TRunKelvoForm1::MirrorEntries()
{
    if (!FullPuzzle.FromRecord)
        return;
    for (int row = 1; row <= FullPuzzle.Height; ++row)
        for (int col = 1; col <= FullPuzzle.Width; ++col) {
            const auto byte = RecordByteOf(FullPuzzle.Entry(col, row));
            PuzzleRecord.SetEntry(col, row, byte ? *byte : 0);
        }
}

void TRunKelvoForm1::EntriesChanged()
{
    Keeper.Changed();
}

bool TRunKelvoForm1::SaveBeforeClose()
{
    SaveSolvingTime();
    QString problem;
    if (Keeper.Keeping()) {
        const TFileResult saved = Keeper.SaveNow();
        if (saved.Ok)
            return true;
        problem = Text(saved.Message);
    } else {
        if (!FullPuzzle.HasSolverLetters())
            return true;
        problem = QStringLiteral("Your letters cannot be kept: %1").arg(Text(ProgressProblem));
    }
    QMessageBox box(QMessageBox::Warning, ApplicationTitle,
                    problem + QStringLiteral("\n\nYour letters are still in the window."),
                    QMessageBox::NoButton, this);
    QPushButton *keep = box.addButton(QStringLiteral("Keep Playing"), QMessageBox::RejectRole);
    box.addButton(QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() != keep && box.clickedButton() != nullptr;
}
