// SPDX-License-Identifier: MIT
// The printing module, runkelvo-print.so: the printed page, the PDF writer
// and Qt's print dialog, with Qt Print Support, File > Save and Save As,
// View > Statistics and Edit > Preferences…. The player loads it only when
// asked for one of them, so that the player itself, and every puzzle program
// made from it, neither links Qt Print Support nor grows. The module and the
// player come from one build: the player takes only a module of its own
// version.
#pragma once

#include "logic/Preferences.h"
#include "puzzle/CommandLine.h"
#include "puzzle/FullPuzzle.h"

#include <QString>

class QWidget;

// Takes the preferences a dialog has changed, for the window `parent`.
using TApplyPreferences = void (*)(QWidget *parent, const TPreferences *chosen);

#define RUNKELVO_PRINT_MODULE "runkelvo-print.so"

extern "C" {
// The version the module was built as (RUNKELVO_VERSION).
const char *RunKelvoPrintVersion();
// RunKelvo --pdf OUT [--with-letters] FILE, called before any application
// object exists: opens FILE through the packer found from `ownProgram`, lays
// in the kept letters when asked, and writes OUT without a window or a
// display. Messages go to standard error, one a line. Returns the exit
// status: 0, or EXIT_UNPLAYABLE when FILE or the kept letters cannot be read
// or OUT cannot be written.
int RunKelvoPdfCommand(const TCommandLine *command, const char *ownProgram, char *argv0);
// Print… : Qt's print dialog, to a printer or a PDF file, with a "Print the
// letters" choice on its own tab; prints when the solver accepts.
void RunKelvoPrintDialog(QWidget *parent, const TFullPuzzle *puzzle);
// Save and Save As: hands `saved` (the puzzle with the solve) to the packer
// at `packer`, which writes it: into the existing file `*path` when it is
// not empty (runkelvo-pack --save PATH --into: only the solve changes),
// else into the .puz, .ipuz or .jpz file the Save As dialog asks for (`name`
// at first, in `startFolder`), which `*path` then names. A failure is shown
// in a message box. `notice` is what the menu bar says after a save ("Saved
// x.puz"), empty when nothing was saved.
void RunKelvoSave(QWidget *parent, const TFullPuzzle *saved, const char *packer, QString *path,
                  const QString *startFolder, const QString *name, QString *notice);
// View > Statistics: the record of solves at `recordPath` (logic/SolveRecord.h)
// in a window, newest first, with its summary overall and by grid size. A
// record that cannot be read shows as empty, with one sentence on standard
// error, and is left as it is.
void RunKelvoStatistics(QWidget *parent, const char *recordPath);
// Edit > Preferences…: a dialog of the preferences, starting from `current`;
// each change is handed at once to `apply` with `parent`, which keeps it.
// Returns when the solver closes the dialog.
void RunKelvoPreferences(QWidget *parent, const TPreferences *current, TApplyPreferences apply);
}

using TRunKelvoPrintVersion = decltype(&RunKelvoPrintVersion);
using TRunKelvoPdfCommand = decltype(&RunKelvoPdfCommand);
using TRunKelvoPrintDialog = decltype(&RunKelvoPrintDialog);
using TRunKelvoSave = decltype(&RunKelvoSave);
using TRunKelvoStatistics = decltype(&RunKelvoStatistics);
using TRunKelvoPreferences = decltype(&RunKelvoPreferences);

// The pages as a PDF file at `path`, on A4 or the locale's Letter paper; the
// file is replaced only when the whole PDF is written. False, with `error`
// ("cannot write PATH: why"), when it cannot be written.
bool WritePuzzlePdf(const TFullPuzzle &puzzle, const QString &path, bool withLetters, QString &error);
