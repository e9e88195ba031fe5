// SPDX-License-Identifier: MIT
// File > Save and File > Save As, in the module the player loads on demand.
// The formats are the packer's: the puzzle with the solve goes to
// runkelvo-pack --save as the codec writes it, and what the packer says is
// shown.
#include "PrintModule.h"

#include "puzzle/FullPuzzleCodec.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace {
// How long a save may take before it is stopped: a file on a server that
// no longer answers must not hold the window for ever.
constexpr int SAVE_WAIT_MS = 60000;

// The dialog: a .puz, .ipuz or .jpz file, `name` at first. A name without one
// of those extensions takes that of the filter chosen. Empty when cancelled.
QString ChooseSaveFile(QWidget *parent, const QString &startFolder, const QString &name)
{
    QFileDialog dialog(parent, QStringLiteral("Save As"), startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Across Lite (*.puz)"), QStringLiteral("ipuz (*.ipuz)"),
                           QStringLiteral("Crossword Compiler (*.jpz)")});
    // "Across Lite (*.puz)" gives "puz".
    auto suffixOf = [](const QString &filter) {
        return filter.mid(filter.lastIndexOf(QLatin1Char('.')) + 1).chopped(1);
    };
    dialog.setDefaultSuffix(QStringLiteral("puz"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString chosen = dialog.selectedFiles().constFirst();
    // "notes.txt" is no crossword file: it becomes "notes.txt.puz".
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix != QLatin1String("puz") && suffix != QLatin1String("ipuz") && suffix != QLatin1String("jpz"))
        chosen += QLatin1Char('.') + suffixOf(dialog.selectedNameFilter());
    return chosen;
}
} // namespace

void RunKelvoSave(QWidget *parent, const TFullPuzzle *saved, const char *packer, QString *path,
                  const QString *startFolder, const QString *name, QString *notice)
{
    notice->clear();
    const bool into = !path->isEmpty();
    if (!into)
        *path = ChooseSaveFile(parent, *startFolder, *name);
    if (path->isEmpty())
        return;
    QString failure;
    QString losses;
    {
        // The file name is an argument of the packer, never seen by a shell.
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments{QStringLiteral("--save"), *path};
        if (into)
            arguments << QStringLiteral("--into");
        process.start(QFile::decodeName(packer), arguments);
        bool finished = false;
        if (process.waitForStarted(-1)) {
            process.write(QByteArray::fromStdString(EncodeFullPuzzle(*saved)));
            process.closeWriteChannel();
            finished = process.waitForFinished(SAVE_WAIT_MS);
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
        if (process.error() == QProcess::FailedToStart) {
            failure = QStringLiteral("cannot run ") + process.program() + QStringLiteral(": ")
                + process.errorString();
        } else if (process.state() != QProcess::NotRunning && !finished) {
            // The packer replaces the file in one step: stopped at any
            // moment, it leaves the old file or the new one, whole.
            process.kill();
            process.waitForFinished(-1);
            failure = *path + QStringLiteral(": saving took longer than a minute and was stopped; the file "
                                             "holds either the solve saved before or the new one, whole");
        } else if (failure.isEmpty() && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)) {
            failure = *path + QStringLiteral(": runkelvo-pack could not write it");
        }
    }
    if (!failure.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("RunKelvo"), failure, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    *notice = QStringLiteral("Saved ") + QFileInfo(*path).fileName() + losses;
}
