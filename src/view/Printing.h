// SPDX-License-Identifier: MIT
// Printing as the player offers it: Print… in the desktop application and
// RunKelvo --pdf. Both load the printing module (print/PrintModule.h) when
// they are used: beside the program first, then where it is installed.
// A module of another version is not taken.
#pragma once

#include "logic/Preferences.h"
#include "puzzle/CommandLine.h"
#include "puzzle/FullPuzzle.h"

#include <QString>

#include <string>

class QWidget;

// Print… (Ctrl+P): Qt's print dialog for `puzzle`, to a printer or a PDF
// file, with the choice of printing the letters. When the printing module
// cannot be loaded, a message box says why and nothing else happens.
void PrintPuzzle(QWidget *parent, const TFullPuzzle &puzzle);

// Save and Save As through the module: runkelvo-pack --save at `packer`
// writes `saved` into `path`, or, when `path` is empty, into the file the
// Save As dialog asks for, which `path` then names. Returns the menu bar's
// notice after a save, empty when nothing was saved (a failure has been
// shown).
QString SaveThroughModule(QWidget *parent, const TFullPuzzle &saved, const std::string &packer, QString &path,
                          const QString &startFolder, const QString &name);

// View > Statistics through the module: the record of solves at
// `recordPath` in a window. When the module cannot be loaded, a message box
// says why.
void ShowStatisticsThroughModule(QWidget *parent, const std::string &recordPath);

// Edit > Preferences… through the module: the dialog starts from `current`
// and hands each change to `apply` with `parent` at once. When the module
// cannot be loaded, a message box says why.
void ShowPreferences(QWidget *parent, const TPreferences &current,
                     void (*apply)(QWidget *parent, const TPreferences *chosen));

// RunKelvo --pdf OUT [--with-letters] FILE, before any application object
// exists: the module does it all (see RunKelvoPdfCommand). When the module
// cannot be loaded, one line on standard error says why and the status is
// EXIT_UNPLAYABLE.
int RunPdfCommand(const TCommandLine &command, const std::string &ownProgram, char *argv0);
