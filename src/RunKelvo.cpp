// SPDX-License-Identifier: MIT
// The player: shows the puzzle at the tail of its own program file, or the
// puzzle file named on its command line (or picked with --choose).
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/CommandLine.h"
#include "puzzle/PuzzleOpener.h"
#include "puzzle/StartUp.h"
#include "view/MessageBox.h"
#include "view/Printing.h"
#include "view/PuzzleChooser.h"
#include "view/RunKelvoUnit1.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
// Lines of errors or warnings a message box lists before it counts the rest.
constexpr size_t BOX_LINES = 12;

void PrintAll(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Runs the main window until it closes; the program's exit status.
int Play(TRunKelvoForm1 &form)
{
    TXwdProcs procs;
    XwdProcs = &procs;
    form.FormShow();
    int status = 0;
    if (form.PuzzleMissing) {
        // No window is shown for a program file without a usable puzzle.
        if (!form.LoadMessage.isEmpty())
            ShowMessage(form.LoadMessage);
        status = form.LoadFailed ? 1 : 0;
    } else {
        form.Keeper.WatchProgramEnd();
        form.show();
        status = QApplication::exec();
    }
    XwdProcs = nullptr;
    return status;
}

int PlayFile(TPackerRun &run, const std::string &ownProgram)
{
    const std::string path = run.Path;
    // The window and its menu bar are built while the packer reads the
    // file; a file that does not open gets its message from where the
    // application stood before.
    const QString applicationTitle = ApplicationTitle;
    auto form = std::make_unique<TRunKelvoForm1>(ownProgram);
    form->AddMenuBar();
    const TOpenedPuzzle opened = FinishPacker(run);
    if (!opened.Ok()) {
        form.reset();
        ApplicationTitle = applicationTitle;
        PrintAll(opened.Warnings);
        PrintAll(opened.Errors);
        ShowMessage(QString::fromStdString(JoinMessages(opened.Errors, BOX_LINES)));
        return EXIT_UNPLAYABLE;
    }
    PrintAll(opened.Warnings);
    std::vector<std::string> shown;
    for (const std::string &warning : opened.Warnings)
        if (WarningIsShown(warning))
            shown.push_back(warning);
    form->PlayOpenedPuzzle(opened.Record, opened.Full, DeriveFileTitle(path));
    form->SetOpenedFile(path, run.Stamp);
    if (!shown.empty())
        form->OpeningWarning = QStringLiteral("The puzzle is shown with these changes:\n\n")
            + QString::fromStdString(JoinMessages(shown, BOX_LINES));
    return Play(*form);
}
} // namespace

int main(int argc, char *argv[])
{
    TCommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.Mode) {
    case TRunMode::Help:
        std::fputs(PlayerUsage().c_str(), stdout);
        return 0;
    case TRunMode::Version:
        std::printf("RunKelvo %s\n", RUNKELVO_VERSION);
        return 0;
    case TRunMode::Usage:
        std::fprintf(stderr, "RunKelvo: %s\nTry 'RunKelvo --help'.\n", command.Error.c_str());
        return EXIT_USAGE;
    default:
        break;
    }

    const std::string ownProgram = OwnProgramFile(argv[0]);
    if (command.Mode == TRunMode::Pdf)
        return RunPdfCommand(command, ownProgram, argv[0]);
    // The packer reads a file named here while the application starts. A
    // thread of its own starts it: starting a program returns only once the
    // program is loaded, which takes a while.
    TPackerRun run;
    std::thread starting;
    if (command.Mode != TRunMode::OwnPuzzle && !command.File.empty())
        starting = std::thread([&run, packer = FindPacker(ownProgram), &file = command.File] {
            run = StartPacker(packer, file);
        });

    std::vector<char *> qtArgv{argv[0]};
    for (std::string &arg : command.QtArguments)
        qtArgv.push_back(arg.data());
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArgv.size()) - 1;
    QApplication application(qtArgc, qtArgv.data());
    QApplication::setApplicationName(QStringLiteral("RunKelvo"));
    Q_INIT_RESOURCE(assets);
    if (command.Mode == TRunMode::OwnPuzzle) {
        TRunKelvoForm1 form(ownProgram);
        return Play(form);
    }
    if (starting.joinable()) {
        starting.join();
    } else if (command.File.empty()) {
        const QString chosen = ChoosePuzzleFile();
        if (chosen.isEmpty())
            return 0;
        run = StartPacker(FindPacker(ownProgram), QFile::encodeName(chosen).toStdString());
    }
    return PlayFile(run, ownProgram);
}
