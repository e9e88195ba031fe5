// SPDX-License-Identifier: MIT
// File > Save As in the desktop application: the window gathers the solve;
// the dialog and runkelvo-pack --save, which owns the formats, are reached
// through the module loaded on demand, so that puzzle programs carry none of
// them.
#include "RunKelvoUnit1.h"

#include "Printing.h"
#include "PuzzleChooser.h"
#include "logic/SavedSolve.h"
#include "puzzle/PuzzleOpener.h"

#include <QMessageBox>

void TRunKelvoForm1::SaveAsClick()
{
    if (!MenuBar)
        return;
    FinishRebus();
    // A copy: the window's own letters and marks are only read. The timer is
    // stopped for the file when the solver stopped it, not because the
    // dialog takes the focus.
    TFullPuzzle saved = FullPuzzle;
    saved.Solve = SolveOfPlay(FullPuzzle, MarkedWrong, Pencil, Timer.Seconds(TSolveTimer::TClock::now()),
                              Timer.IsPaused() || Timer.IsSolved());
    const std::string packer = FindPacker(ProgramFile);
    if (packer.empty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("RunKelvo"),
                        QStringLiteral("Saving needs runkelvo-pack, which is installed with RunKelvo; it was not "
                                       "found beside this program or where RunKelvo is installed."),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    const QString notice = SaveAsThroughModule(this, saved, packer, ChooserStartFolder(),
                                               QString::fromStdString(FileNameText(PuzzleTitle)));
    if (!notice.isEmpty())
        Notify(notice);
}
