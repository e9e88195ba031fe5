// SPDX-License-Identifier: MIT
// Puzzle files the player is asked to play (a puzzle text, a .puz or ipuz
// file, a puzzle program or a record file). The readers live in
// runkelvo-pack, so that the player, which a puzzle program must leave small,
// carries none of them: the player runs `runkelvo-pack --open FILE`, which
// writes the full puzzle and the record to its standard output, laid out as
// at the tail of a program (FullPuzzleCodec.h), and its messages, one a line,
// to its standard error.
#pragma once

#include "FileStamp.h"
#include "FullPuzzle.h"
#include "PuzzleRecord.h"

#include <string>
#include <sys/types.h>
#include <vector>

struct TOpenedPuzzle {
    TPuzzleRecord Record{}; // all zero unless Ok()
    TFullPuzzle Full;       // what is played; the record as a full puzzle when no more came
    // "FILE: message" or "FILE:LINE: message", as the packer words them.
    std::vector<std::string> Errors;
    // "FILE: warning: message": whatever the reader could not keep.
    std::vector<std::string> Warnings;
    bool Ok() const { return Errors.empty(); }
};

// Messages for a message box: at most `limit` lines, then how many more.
std::string JoinMessages(const std::vector<std::string> &messages, size_t limit);

// Whether a warning of Warnings goes into the box the solver sees at start.
// One about a part of the file that changes nothing the solver sees or plays
// (stray bytes, a timer or solver-state section, a checksum the file got
// wrong, an option of the packer's that has no use) goes to standard error
// only; any other, known here or not, is shown.
bool WarningIsShown(const std::string &warning);

// The runkelvo-pack the player may run: the one beside `ownProgram`, else the
// installed one. Only a regular, executable file that belongs to root or to
// the user and that no one else may write is taken; empty when there is none.
std::string FindPacker(const std::string &ownProgram);

// A run of the packer for one file, started but not yet read.
struct TPackerRun {
    std::string Path;
    // The file as it was just before the packer read it.
    TFileStamp Stamp;
    pid_t Child = -1;
    int Out = -1;
    int Err = -1;
    std::string Failure; // why it could not start; empty when it runs
};

// Opens `path` through `packer` (FindPacker): StartPacker starts it, so that
// the player can go on with its own start-up meanwhile, and FinishPacker
// reads what it gives and waits for its end. The packer's messages come back
// as they are; when the packer is missing or cannot run, one error says so.
TPackerRun StartPacker(const std::string &packer, const std::string &path);
TOpenedPuzzle FinishPacker(TPackerRun &run);
TOpenedPuzzle OpenWithPacker(const std::string &packer, const std::string &path);
