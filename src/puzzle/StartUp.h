// SPDX-License-Identifier: MIT
// What the player takes from its surroundings at start-up: its title from its
// own file name, its private folder for the progress file, and the puzzle
// record from the tail of its own program file.
#pragma once

#include "FullPuzzle.h"
#include "PuzzleRecord.h"

#include <string>
#include <sys/types.h>

// A program file of this size or less carries no puzzle.
constexpr long long PUZZLE_FILE_THRESHOLD = 561899;

// The file name (after the last '/') less its last four characters, with a to z
// upper-cased and every other byte unchanged: crossword.run gives CROSSWORD.
std::string DerivePuzzleTitle(const std::string &programPath);
// A file name's bytes as UTF-8 text to show: UTF-8 as it is, anything else
// read as Windows-1252.
std::string FileNameText(const std::string &bytes);

// The running program's own file, as the bytes the kernel holds for its path
// (/proc/self/exe), so that a name in any encoding opens; argv0 resolved
// against the working folder when /proc is not there.
std::string OwnProgramFile(const char *argv0);

// The title of a puzzle file the player opens: its name (after the last '/')
// without its extension, a to z upper-cased and every other byte unchanged:
// Sunday.Times.ipuz gives SUNDAY.TIMES; a name without a dot, or one whose
// only dot leads it, is kept whole.
std::string DeriveFileTitle(const std::string &path);

struct TTempFolder {
    std::string Path;  // ends in '/'; empty when refused
    std::string Error; // why the folder was refused
};

// The user's private folder runkelvo-<uid>/ inside $TMPDIR (when it names a
// directory) or /tmp, created with mode 0700. An existing one is refused when
// it is a symbolic link, not a directory, owned by someone else, or open to
// group or others. With create false a missing folder is refused, not made.
TTempFolder FindTempFolder(bool create = true);
TTempFolder PrivateFolderIn(const std::string &base, bool create = true);
// `folder` (no trailing '/') as a private folder: made with mode 0700 when
// missing and `create`, refused on the same grounds as above.
TTempFolder UsePrivateFolder(const std::string &folder, bool create = true);
// `folder` (no trailing '/') as a folder of the user's own tree, where only
// the user writes whatever its mode: made with mode 0700 when missing; used
// when it belongs to the user, whatever its group and other bits, and then
// tightened to 0700. A symbolic link is followed when the user owns it.
// Refused when it, or the link naming it, belongs to someone else, or when it
// is no folder.
TTempFolder UseOwnFolder(const std::string &folder);

// Reads exactly `size` bytes at `offset` of an open file; false with errno
// set when it cannot.
bool ReadAt(int fd, char *into, size_t size, off_t offset);

enum class TLoadOutcome { Loaded, NoPuzzle, IoError, Damaged };

struct TLoadResult {
    TLoadOutcome Outcome = TLoadOutcome::IoError;
    std::string Message;
};

// Copies the last RECORD_SIZE bytes of a file larger than PUZZLE_FILE_THRESHOLD
// into `record`. An ELF file that ends with its own image (a player built
// with symbols, not a puzzle program) carries no puzzle, whatever its size.
// A damaged record (grid size outside 1 to 23) leaves `record` all zero.
// With `full`, the full puzzle the program carries before its record (or
// the record as a full puzzle) goes there; a program whose full puzzle is
// damaged is damaged as a whole.
TLoadResult LoadPuzzleFile(const std::string &path, TPuzzleRecord &record, TFullPuzzle *full = nullptr);
