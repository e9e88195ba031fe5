// SPDX-License-Identifier: MIT
// Across Lite text files: a first line "<ACROSS PUZZLE>" or "<ACROSS PUZZLE
// V2>", then sections opened by a line "<TITLE>", "<AUTHOR>", "<COPYRIGHT>",
// "<SIZE>" (15x15), "<GRID>" (one line a row, '.' for a black square),
// "<REBUS>" (V2: "MARK;" circles the lower-case letters of the grid; "1:HEART:H"
// makes each '1' of the grid a square whose answer is HEART), "<ACROSS>" and
// "<DOWN>" (one clue a line, in the order of the words) and "<NOTEPAD>".
// Lines may be indented. Text that is not UTF-8 is read as Windows-1252.
#pragma once

#include "ReaderSteps.h"

#include <string>

TImportResult ReadAcrossLiteText(const std::string &bytes, const TImportOptions &options);
