// SPDX-License-Identifier: MIT
// Puzzle program files: the player, zero padding, then the record, with the
// full puzzle and its trailer before the record when the record does not hold
// the puzzle whole (see FullPuzzleCodec.h).
#pragma once

#include "PuzzleBuilder.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"
#include "puzzle/StartUp.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Every puzzle program has this size: the player padded with zero bytes to
// PUZZLE_FILE_THRESHOLD, then the record, which the player finds at the tail.
constexpr long long PROGRAM_FILE_SIZE = PUZZLE_FILE_THRESHOLD + RECORD_SIZE;
static_assert(PROGRAM_FILE_SIZE == 579717, "puzzle programs have a fixed size");

struct TIoResult {
    bool Ok = true;
    std::string Message; // "FILE: what is wrong" when !Ok
};

std::string RecordBytes(const TPuzzleRecord &record);

// Reads a player program. A player larger than PUZZLE_FILE_THRESHOLD (built
// with symbols or debugging information) is read from a stripped copy, made
// with strip or objcopy; one still too large is refused: the puzzle would
// not sit where the player looks for it.
TIoResult ReadPlayer(const std::string &path, std::string &player);

// The bytes of a puzzle program; nothing when the player is too large.
std::optional<std::string> ComposeProgram(const std::string &player, const TPuzzleRecord &record);
// The same for any tail that ends with a record: the player padded to
// PUZZLE_FILE_THRESHOLD, then `tail`.
std::optional<std::string> ComposeProgramWithTail(const std::string &player, const std::string &tail);

// What a program carries after its padded player: the record alone when it
// holds the puzzle whole (RecordHoldsWhole), else the full puzzle with its
// trailer, then the record copy. `losses` receives what the record copy
// does not keep (nothing when the record holds the puzzle whole).
std::string PuzzleTail(const TFullPuzzle &full, std::vector<TPuzzleError> *losses = nullptr);

// How a file that is not a regular one is named in a message: "a folder",
// "a device", "a named pipe", "a socket".
std::string DescribeFileType(mode_t mode);

// Refuses an output path that names something other than a regular file (a
// device, a named pipe, a socket, a folder); a regular file or nothing passes.
TIoResult CheckOutputPath(const std::string &path);

// Writes the bytes into a new file in the target's folder, syncs it, renames
// it over the target and syncs the folder, so that a failure never leaves a
// partial file behind: the target stays as it was. The new file has no name
// until it is whole, so that a program killed while writing leaves nothing
// (where the file system cannot do that, it takes an unpredictable name,
// created exclusively, and is removed on failure). Only a regular file is
// replaced (see CheckOutputPath).
TIoResult WriteFileAtomically(const std::string &path, const std::string &bytes, mode_t mode);

// The mode of a file written for the user to keep (a crossword file): the
// permissions of the file it replaces, else what the umask leaves of 0666.
mode_t NewFileMode(const std::string &path);

// The puzzle of a program's or a record file's bytes: the full puzzle when
// its tail carries one, else the record as a full puzzle. `record` receives
// the record at the tail.
TIoResult PuzzleAtEnd(const std::string &name, const std::string &bytes, TFullPuzzle &full,
                      TPuzzleRecord &record, bool &hasFull);

// The record in the last RECORD_SIZE bytes of a puzzle program or of a
// record file; refused when `bytes` are fewer or the grid size is outside 1
// to MAX_GRID. `name` names the file in messages.
TIoResult RecordAtEnd(const std::string &name, const std::string &bytes, TPuzzleRecord &record);

// The first `headSize` and the last `tailSize` bytes of a regular file (all
// of it when it is shorter) and its size: what a file too large to read
// whole is known by.
struct TFileEnds {
    std::string Head;
    std::string Tail;
    long long Size = 0;
};
TIoResult ReadFileEnds(const std::string &path, size_t headSize, size_t tailSize, TFileEnds &ends);

// The RunKelvo program in the folder of the running executable; `argv0` is
// the fallback when /proc/self/exe cannot be read.
std::string PlayerBesideExecutable(const std::string &argv0);

// The input's name with its extension replaced: ".run" for a program,
// ".rec" for a bare record.
std::string DefaultOutputPath(const std::string &input, bool recordOnly);

// 561899 as "561,899".
std::string GroupDigits(long long value);
