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
#include <cstdio>
#include <unistd.h>

namespace {
QString Text(const std::string &bytes)
{
    return QString::fromStdString(FileNameText(bytes));
}

// The letters the grid holds, if any.
bool HasLetters()
{
    for (const std::string &entry : FullPuzzle.Entries)
        if (!entry.empty())
            return true;
    return false;
}
} // namespace

void TRunKelvoForm1::RestoreProgressFile()
{
    auto tell = [this](const QString &message) {
        std::fprintf(stderr, "RunKelvo: %s\n", message.toLocal8Bit().constData());
        QTimer::singleShot(0, this, [message] { ShowMessage(message); });
    };
    auto cannotKeep = [this, &tell](const std::string &why) {
        ProgressProblem = why;
        tell(QStringLiteral("Your letters cannot be kept for the next start: %1\n\n"
                            "You can play, but the letters go when the window closes.")
                 .arg(Text(why)));
    };
    if (TempFolder.empty()) {
        cannotKeep(ProgressProblem);
        return;
    }
    const std::string key = PuzzleKey(FullPuzzle);
    const TTempFolder keyed = KeyedFolder(TempFolder, key);
    if (!keyed.Error.empty()) {
        cannotKeep(keyed.Error);
        return;
    }
    const std::string name = ProgressFileName(PuzzleTitle);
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

    const TFileResult restored = RestoreProgress(FullPuzzle, path);
    FirstOpen = !restored.Found;
    if (!restored.Found) {
        // Letters left in the private temporary folder (by an older player,
        // or while the state folder could not be used), taken over once.
        const TTempFolder old = FindTempFolder(false);
        for (const std::string &oldPath : {old.Path + key + "/" + name, old.Path + name}) {
            if (!old.Error.empty() || oldPath == path)
                continue;
            const TFileResult carried = RestoreProgress(FullPuzzle, oldPath);
            if (!carried.Found || !carried.Ok)
                continue;
            FirstOpen = false;
            if (SaveProgress(FullPuzzle, path).Ok)
                ::unlink(oldPath.c_str());
            break;
        }
    } else if (!restored.Ok) {
        std::string error;
        const std::string aside = SetAside(path, error);
        if (aside.empty()) {
            cannotKeep(restored.Message + "\n" + error);
            return;
        }
        tell(QStringLiteral("%1\n\nIt was kept as %2, and play starts with the letters of the "
                            "puzzle itself.")
                 .arg(Text(restored.Message), Text(aside)));
    }
    MirrorEntries();
    Keeper.Keep(path);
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
    QString problem;
    if (Keeper.Keeping()) {
        const TFileResult saved = Keeper.SaveNow();
        if (saved.Ok)
            return true;
        problem = Text(saved.Message);
    } else {
        if (!HasLetters())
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
