// SPDX-License-Identifier: MIT
// The printing module's side (see PrintModule.h).
#include "PrintModule.h"

#include "PuzzlePage.h"
#include "puzzle/KeptLetters.h"
#include "puzzle/PuzzleOpener.h"
#include "puzzle/StartUp.h"

#include <QGuiApplication>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QVBoxLayout>
#include <cstdint>
#include <cstdio>
#include <langinfo.h>
#include <string>
#include <vector>

namespace {
// Millimetres round the printed page.
constexpr double MARGIN_MM = 15;

// The paper of the solver's locale (LC_PAPER, which glibc gives in
// millimetres): Letter where the locale uses it, A4 everywhere else.
QPageSize LocalePageSize()
{
    // The number comes back in the pointer value itself, not as text it points to, so it is cast
    // to an integer and must not be read as a string.
    const int width = int(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const int height = int(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    // Letter is 215.9 by 279.4 mm, rounded here to 216 by 279. Both sides must match, so a 216 by
    // 356 sheet still gives A4.
    if (width == 216 && height == 279)
        return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

// Keeps the size of the area inside the margins and drops its offset: the painter's origin already
// lies at that area's corner, so the offset would count the margins twice.
QRectF PaintRect(const QPagedPaintDevice &device, int resolution)
{
    return QRectF(QPointF(0, 0), device.pageLayout().paintRectPixels(resolution).size());
}
} // namespace

const char *RunKelvoPrintVersion()
{
    return RUNKELVO_VERSION;
}

bool WritePuzzlePdf(const TFullPuzzle &puzzle, const QString &path, bool withLetters, QString &error)
{
    // The bytes go to a temporary file until commit(), so a return before it leaves whatever stood
    // at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    {
        // The inner block makes sure that painter and writer are gone before commit() closes the
        // file they write to.
        QPdfWriter writer(&file);
        // Resolution, paper and margins come before PaintRect, which depends on them: A4 is 210 mm
        // wide, two margins leave 180 mm, and at 300 dpi that is about 2126 units.
        writer.setResolution(300);
        writer.setPageSize(LocalePageSize());
        writer.setPageMargins(QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM), QPageLayout::Millimeter);
        writer.setTitle(QString::fromStdString(puzzle.Title));
        writer.setCreator(QStringLiteral("RunKelvo"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            error = QStringLiteral("cannot write %1: the PDF cannot be started").arg(path);
            return false;
        }
        DrawPuzzlePages(painter, PaintRect(writer, writer.resolution()), puzzle, withLetters,
                        [&writer] { return writer.newPage(); });
        painter.end();
    }
    if (!file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void RunKelvoPrintDialog(QWidget *parent, const TFullPuzzle *puzzle)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(puzzle->Title.empty() ? std::string("Crossword") : puzzle->Title));
    printer.setCreator(QStringLiteral("RunKelvo"));
    printer.setPageMargins(QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM), QPageLayout::Millimeter);

    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Puzzle"));
    // The choice sits on its own tab of the dialog, as applications add theirs.
    auto *options = new QWidget;
    options->setWindowTitle(QStringLiteral("Puzzle"));
    auto *letters = new QCheckBox(QStringLiteral("Print the &letters"), options);
    letters->setObjectName(QStringLiteral("printLetters"));
    letters->setChecked(puzzle->HasSolverLetters());
    auto *layout = new QVBoxLayout(options);
    layout->addWidget(letters);
    layout->addStretch();
    // The dialog takes ownership of the tab, so nothing here deletes it. `letters` can still be
    // read after exec() because `dialog` lives until the function returns.
    dialog.setOptionTabs({options});
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return;

    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::warning(parent, QStringLiteral("Print Puzzle"),
                             QStringLiteral("The puzzle cannot be printed: the printer cannot be used."));
        return;
    }
    // The rectangle is asked for after the dialog, since the solver may have changed the paper or
    // its orientation there.
    DrawPuzzlePages(painter, PaintRect(printer, printer.resolution()), *puzzle, letters->isChecked(),
                    [&printer] { return printer.newPage(); });
    painter.end();
}

int RunKelvoPdfCommand(const TCommandLine *command, const char *ownProgram, char *argv0)
{
    TPackerRun run = StartPacker(FindPacker(ownProgram), command->File);
    // Fonts need the application object; the offscreen platform needs no display.
    std::vector<std::string> arguments{"-platform", "offscreen"};
    arguments.insert(arguments.end(), command->QtArguments.begin(), command->QtArguments.end());
    std::vector<char *> qtArgv{argv0};
    // These pointers lead into the strings of `arguments`, so that vector must not change from
    // here on. It, `qtArgv` and `qtArgc` must also outlive `application`, which refers to them.
    for (std::string &arg : arguments)
        qtArgv.push_back(arg.data());
    qtArgv.push_back(nullptr);
    // The closing null is not counted: the program name, "-platform", "offscreen" and the null are
    // four entries, which gives 3.
    int qtArgc = int(qtArgv.size()) - 1;
    QGuiApplication application(qtArgc, qtArgv.data());

    TOpenedPuzzle opened = FinishPacker(run);
    for (const std::string &line : opened.Warnings)
        std::fprintf(stderr, "%s\n", line.c_str());
    if (!opened.Ok()) {
        for (const std::string &line : opened.Errors)
            std::fprintf(stderr, "%s\n", line.c_str());
        return EXIT_UNPLAYABLE;
    }
    // Without the switch the kept letters are not even looked for, so trouble with them cannot
    // stop a blank puzzle from being written.
    if (command->WithLetters) {
        std::string error;
        if (!RestoreKeptLetters(opened.Full, DeriveFileTitle(run.Path), error)) {
            std::fprintf(stderr, "RunKelvo: %s\n", error.c_str());
            return EXIT_UNPLAYABLE;
        }
    }
    QString error;
    if (!WritePuzzlePdf(opened.Full, QFile::decodeName(command->PdfFile.c_str()), command->WithLetters, error)) {
        std::fprintf(stderr, "RunKelvo: %s\n", error.toLocal8Bit().constData());
        return EXIT_UNPLAYABLE;
    }
    return 0;
}
