// SPDX-License-Identifier: MIT
// Telling puzzle files apart by their content, and handing each to its
// reader. Only the callers that open files of any kind include this.
#pragma once

#include "ReaderSteps.h"

#include <string>

enum class TSourceKind { Text, Puz, Ipuz, Program, Record, Jpz, Xd, AcrossLite, Unknown };

// What a file holds, known by its content: a puzzle program (an ELF file, one
// of exactly a program's size, or a larger one whose tail carries a full
// puzzle), a bare record (RECORD_SIZE bytes opening with a grid size of 1 to
// MAX_GRID), the .puz header magic anywhere in it, a ZIP archive (a zipped
// .jpz), a JSON object (an ipuz file), an Across Lite text ("<ACROSS PUZZLE>"
// on its first line), XML that names a crossword-compiler root or a
// rectangular-puzzle, or any XML named .jpz (a .jpz file); other XML is
// Unknown. Content that says nothing
// falls back on the extension (.puz, .ipuz, .jpz, .xd); then a clue line
// "A1. ..." or "D1. ..." makes an .xd file, and a line of the text form
// ("grid:", "across:", ...) the text form. Anything else is Unknown.
TSourceKind DetectSourceKind(const std::string &bytes, const std::string &path);

// The one sentence for a file of no known kind: the formats the packer reads.
std::string UnknownFormatMessage();

// Reads a puzzle source of the kind DetectSourceKind gave; a program, a
// record or an unknown file gives one error.
TImportResult ReadPuzzleSource(TSourceKind kind, const std::string &bytes, const TImportOptions &options);
