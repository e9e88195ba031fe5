// SPDX-License-Identifier: MIT
#include "Printing.h"

#include "print/PrintModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QMessageBox>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Only a regular file that belongs to root or to the user and that no one
// else may change is loaded, as with runkelvo-pack.
bool MayLoad(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_uid == 0 || st.st_uid == ::getuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The module of this player's version from `ownFolder`, from where a package
// installs it beside that folder, or from where this build installs it;
// kept loaded for the program's life; null with `error` set when neither is.
QLibrary *PrintModule(const QString &ownFolder, QString &error)
{
    static QLibrary library;
    if (library.isLoaded())
        return &library;
    error = QStringLiteral(RUNKELVO_PRINT_MODULE " is missing: it is installed with RunKelvo, "
                           "beside it or in " RUNKELVO_PRINT_DIR);
    for (const QString &path : {ownFolder + QStringLiteral("/" RUNKELVO_PRINT_MODULE),
                                ownFolder + QStringLiteral("/" RUNKELVO_PRINT_RELDIR "/" RUNKELVO_PRINT_MODULE),
                                QStringLiteral(RUNKELVO_PRINT_DIR "/" RUNKELVO_PRINT_MODULE)}) {
        if (!MayLoad(path))
            continue;
        library.setFileName(path);
        if (!library.load()) {
            error = library.errorString();
            continue;
        }
        const auto version = reinterpret_cast<TRunKelvoPrintVersion>(library.resolve("RunKelvoPrintVersion"));
        if (version && qstrcmp(version(), RUNKELVO_VERSION) == 0)
            return &library;
        error = path + QStringLiteral(" is not the one of RunKelvo " RUNKELVO_VERSION);
        library.unload();
    }
    return nullptr;
}

// The module's function `name`; null after a message box under `title`
// saying that `failure` (a sentence without its end) and why.
QFunctionPointer ModuleFunction(QWidget *parent, const char *name, const QString &title, const QString &failure)
{
    QString error;
    QLibrary *module = PrintModule(QCoreApplication::applicationDirPath(), error);
    const QFunctionPointer function = module ? module->resolve(name) : nullptr;
    if (!function)
        QMessageBox::warning(parent, title, failure + QStringLiteral(": ") + error + QLatin1Char('.'));
    return function;
}
} // namespace

void PrintPuzzle(QWidget *parent, const TFullPuzzle &puzzle)
{
    if (const auto dialog = reinterpret_cast<TRunKelvoPrintDialog>(
            ModuleFunction(parent, "RunKelvoPrintDialog", QStringLiteral("Print Puzzle"),
                           QStringLiteral("The puzzle cannot be printed"))))
        dialog(parent, &puzzle);
}

QString SaveThroughModule(QWidget *parent, const TFullPuzzle &saved, const std::string &packer, QString &path,
                          const QString &startFolder, const QString &name)
{
    QString notice;
    if (const auto save = reinterpret_cast<TRunKelvoSave>(ModuleFunction(
            parent, "RunKelvoSave", QStringLiteral("RunKelvo"), QStringLiteral("The puzzle cannot be saved"))))
        save(parent, &saved, packer.c_str(), &path, &startFolder, &name, &notice);
    return notice;
}

void ShowStatisticsThroughModule(QWidget *parent, const std::string &recordPath)
{
    if (const auto statistics = reinterpret_cast<TRunKelvoStatistics>(
            ModuleFunction(parent, "RunKelvoStatistics", QStringLiteral("Statistics"),
                           QStringLiteral("The statistics cannot be shown"))))
        statistics(parent, recordPath.c_str());
}

void ShowPreferences(QWidget *parent, const TPreferences &current, TApplyPreferences apply)
{
    if (const auto dialog = reinterpret_cast<TRunKelvoPreferences>(
            ModuleFunction(parent, "RunKelvoPreferences", QStringLiteral("RunKelvo"),
                           QStringLiteral("The preferences cannot be shown"))))
        dialog(parent, &current, apply);
}

int RunPdfCommand(const TCommandLine &command, const std::string &ownProgram, char *argv0)
{
    const QString program = QFile::decodeName(ownProgram.c_str());
    QString error;
    QLibrary *module = PrintModule(program.left(program.lastIndexOf(QLatin1Char('/'))), error);
    const auto pdf = module ? reinterpret_cast<TRunKelvoPdfCommand>(module->resolve("RunKelvoPdfCommand")) : nullptr;
    if (!pdf) {
        std::fprintf(stderr, "RunKelvo: %s\n", error.toLocal8Bit().constData());
        return EXIT_UNPLAYABLE;
    }
    return pdf(&command, ownProgram.c_str(), argv0);
}
