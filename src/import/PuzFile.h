// SPDX-License-Identifier: MIT
// .puz files: a 52-byte header, the solution and the solver's grid (one byte
// a square, rows from the top), NUL-terminated strings (title, author,
// copyright, the clues, notes) and optional extra sections.
//
//   0x00  file checksum          0x1E  checksum of the real solution when scrambled
//   0x02  "ACROSS&DOWN\0"        0x2C  width, 0x2D height (one byte each)
//   0x0E  header checksum        0x2E  number of clues
//   0x10  masked checksums (8)   0x30  puzzle type (0x0401 diagramless)
//   0x18  version, e.g. "1.3\0"  0x32  scrambled state (0 when not scrambled)
//
// Every short is little-endian. The clues come in the order of their words:
// at each numbered square in reading order, its across clue, then its down clue.
#pragma once

#include "ReaderSteps.h"
#include "WriterSteps.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// "ACROSS&DOWN" with its NUL; the header begins two bytes before it.
extern const std::string PUZ_MAGIC;
constexpr size_t PUZ_HEADER_SIZE = 0x34;

// Where PUZ_MAGIC first occurs, or npos.
size_t FindPuzMagic(const std::string &bytes);

// The format's checksum: for each byte, rotate the 16-bit sum right by one,
// then add the byte. PuzChecksum("abc") is 16556.
uint16_t PuzChecksum(const char *data, size_t size, uint16_t start = 0);
uint16_t PuzChecksum(const std::string &bytes, uint16_t start = 0);

// Undoes the scrambling of the solution letters (A to Z only, read column by
// column without the black squares) with a four-digit key. Scrambling takes
// four rounds, round i using key digit i: add the key digits to the letters
// in turn (mod 26), rotate the letters left by the digit, then interleave the
// second half with the first.
std::string UnscramblePuzLetters(const std::string &letters, const std::array<int, 4> &key);

// The key that unscrambles `letters` (A to Z) into letters whose checksum is
// `checksum`, trying 0000 to 9999. When several keys pass, the one whose
// letters hold the fewest J, Q, X and Z wins, the lowest key on a tie;
// nothing when none passes.
std::optional<std::array<int, 4>> FindPuzKey(const std::string &letters, uint16_t checksum);

// Reads the bytes of a .puz file (stray bytes before the header and after the
// end are allowed) into a full puzzle. A scrambled solution is unscrambled
// with the options' key, or else with the key FindPuzKey finds. Version 2.0
// strings are UTF-8, earlier ones Windows-1252. A file whose scrambled state
// is 2, or whose solution is X in every white square while the solver's grid
// is empty, has no solution. GRBS and RTBL give rebus answers, GEXT (0x80)
// circled squares.
TImportResult ReadPuz(const std::string &bytes, const TImportOptions &options);

// The bytes of a version 1.3 .puz file of the puzzle and its solve: the
// solution and the solver's grid ('-' empty, '.' black; a square's first
// letter), the texts in Windows-1252, the clues in the file's order, and the
// sections the puzzle needs, each with its checksum: GRBS and RTBL for rebus
// answers, GEXT for circles (0x80) and for the solve's marks (wrong 0x20,
// revealed 0x40, checked 0x10), RUSR for the solver's rebus entries and LTIM
// ("SECONDS,STOPPED") for the solving time. Refused in one sentence: a grid
// over 255 a side, text outside Windows-1252, bars, void squares, a square
// with more than one right answer, a puzzle without a solution. Losses name
// what the format has no place for: shading, given letters, clue styles,
// enumerations and hints, pencilled marks.
TWrittenFile WritePuzFile(const TFullPuzzle &puzzle);

// The bytes of `original`, a .puz file, with the solve of `puzzle` (read from
// that file) written into it: the player grid ('-' empty, a square's first
// letter in Windows-1252, the plain letters in a scrambled file), RUSR for the
// solver's rebus entries, the wrong (0x20), checked (0x10) and revealed (0x40)
// bits of GEXT, and LTIM ("SECONDS,STOPPED") for the solving time. A section
// with nothing to say is left out (removed when the file had it); every other
// byte (header fields, the solution, the texts, other sections, other GEXT
// bits, stray bytes) stays as it was, and the checksums are made right.
// Refused in one sentence: a file the packer cannot read, a puzzle of another
// grid size, other black squares or other answers than the file's, a letter
// outside Windows-1252.
TWrittenFile WriteSolveIntoPuz(const std::string &original, const TFullPuzzle &puzzle);
