// SPDX-License-Identifier: MIT
// Telling puzzle files apart by their content, and handing each to its
// reader. Only the callers that open files of any kind include this.
#pragma once

#include "ReaderSteps.h"
#include "WriterSteps.h"
#include "puzzle/FullPuzzleCodec.h"

#include <string>
#include <string_view>

enum class TSourceKind { Text, Puz, Ipuz, Program, Record, Jpz, Xd, AcrossLite, Unknown };

// How much of a file's start and of its end IsPuzzleProgram looks at.
constexpr size_t PROGRAM_HEAD_SIZE = 4;
constexpr size_t PROGRAM_TAIL_SIZE = RECORD_SIZE + FULL_TRAILER_SIZE;

// Whether a file is a puzzle program, known by its content: `head` holds its
// first bytes and `tail` its last ones (at least PROGRAM_HEAD_SIZE and
// PROGRAM_TAIL_SIZE of them, or the whole file), `size` is its size. A program
// is an ELF file, or a file of exactly a program's size whose record opens
// with a grid size (its high byte zero) and that is no ZIP archive, or a
// larger one whose tail carries a full puzzle's trailer before the record.
// No size alone makes a program: a text of a program's size is a text.
bool IsPuzzleProgram(std::string_view head, std::string_view tail, long long size);

// What a file holds, known by its content: a puzzle program (IsPuzzleProgram),
// a bare record (RECORD_SIZE bytes opening with a grid size of 1 to
// MAX_GRID), the .puz header magic anywhere in it, a ZIP archive (a zipped
// .jpz), a JSON object (an ipuz file), an Across Lite text ("<ACROSS PUZZLE>"
// on its first line), XML that names a crossword-compiler root or a
// rectangular-puzzle, or any XML named .jpz (a .jpz file); other XML is
// Unknown. Content that says nothing
// falls back on the extension (.puz, .ipuz, .jpz, .xd); then a clue line
// "A1. ..." or "D1. ..." makes an .xd file, and a line of the text form
// ("grid:", "across:", ...) the text form, whatever stray bytes (a NUL, say)
// other lines hold: their reader names the line. Anything else is Unknown.
TSourceKind DetectSourceKind(const std::string &bytes, const std::string &path);

// The one sentence for a file of no known kind: the formats the packer reads.
std::string UnknownFormatMessage();

// Reads a puzzle source of the kind DetectSourceKind gave; a program, a
// record or an unknown file gives one error.
TImportResult ReadPuzzleSource(TSourceKind kind, const std::string &bytes, const TImportOptions &options);

// The crossword format a file name asks for by its extension, in any case:
// .puz, .ipuz or .jpz; Unknown for any other name.
TSourceKind WrittenKindOf(const std::string &path);

// The bytes of a crossword file of that format (Puz, Ipuz or Jpz) for the
// puzzle and its solve, or the one sentence that says what it cannot hold.
TWrittenFile WritePuzzleFile(TSourceKind kind, const TFullPuzzle &puzzle);

// The crossword file `original` of that format (Puz, Ipuz or Jpz) with the
// puzzle's solve written into it, every other byte kept, or the one
// sentence that says why it cannot take it (WriteSolveIntoPuz and its
// kin).
TWrittenFile WriteSolveIntoFile(TSourceKind kind, const std::string &original, const TFullPuzzle &puzzle);
