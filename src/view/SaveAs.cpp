// SPDX-License-Identifier: MIT
// File > Save As in the desktop application. The formats are the packer's:
// the window hands runkelvo-pack --save the full puzzle with the solve, as
// the codec writes it, and shows what the packer says. Kept small: every
// byte here is carried by each puzzle program.
#include "RunKelvoUnit1.h"

#include "PuzzleChooser.h"
#include "logic/SavedSolve.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/PuzzleOpener.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

void TRunKelvoForm1::SaveAsClick()
{
    if (!MenuBar)
        return;
    FinishRebus();
    const QString path = ChooseSaveFile(this, QString::fromStdString(FileNameText(PuzzleTitle)));
    if (path.isEmpty())
        return;
    // A copy: the window's own letters and marks are only read.
    TFullPuzzle saved = FullPuzzle;
    // The timer is stopped for the file when the solver stopped it, not
    // because the dialog took the focus.
    saved.Solve = SolveOfPlay(FullPuzzle, MarkedWrong, Pencil, Timer.Seconds(TSolveTimer::TClock::now()),
                              Timer.IsPaused() || Timer.IsSolved());
    const std::string packer = FindPacker(ProgramFile);
    QString failure;
    QString losses;
    if (packer.empty()) {
        failure = QStringLiteral("Saving needs runkelvo-pack, which is installed with RunKelvo; it was not found "
                                 "beside this program or where RunKelvo is installed.");
    } else {
        // The file name is an argument of the packer, never seen by a shell.
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QFile::decodeName(packer.c_str()), {QStringLiteral("--save"), path});
        if (process.waitForStarted(-1)) {
            process.write(QByteArray::fromStdString(EncodeFullPuzzle(saved)));
            process.closeWriteChannel();
            process.waitForFinished(-1);
        }
        // Its errors are shown; its warnings name what the file leaves out.
        const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'));
        const QLatin1String leavesOut(": warning: the file leaves out ");
        for (const QString &line : lines) {
            const qsizetype at = line.indexOf(leavesOut);
            if (at >= 0 && losses.isEmpty())
                losses = QStringLiteral(" without ") + line.mid(at + leavesOut.size());
            else if (at >= 0)
                losses += QStringLiteral(" and more");
            else if (!line.isEmpty())
                failure += (failure.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        }
        if (process.error() == QProcess::FailedToStart)
            failure = QStringLiteral("cannot run ") + process.program() + QStringLiteral(": ")
                + process.errorString();
        else if (failure.isEmpty() && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
            failure = path + QStringLiteral(": runkelvo-pack could not write it");
    }
    if (!failure.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("RunKelvo"), failure, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    Notify(QStringLiteral("Saved ") + QFileInfo(path).fileName() + losses);
}
