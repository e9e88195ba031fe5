// SPDX-License-Identifier: MIT
// The file chooser of `RunKelvo --choose`, which the menu entry starts: it
// offers crossword files and remembers the folder of the last one chosen.
#pragma once

#include <QFileDialog>
#include <QString>

// Where the chooser opens: the folder of the last file chosen while it still
// exists, else the user's download folder (~/Downloads) when there is one,
// else the home folder.
QString ChooserStartFolder();

// Shows the chooser; returns the file chosen, or an empty string when it was
// cancelled. A chosen file's folder becomes the next start folder.
QString ChoosePuzzleFile(QFileDialog::Options options = {});
