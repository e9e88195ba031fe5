// SPDX-License-Identifier: MIT
// The full puzzle as bytes: how runkelvo-pack --open hands it to the player
// and how a puzzle program carries it. A program whose puzzle the record
// holds whole carries only the record; any other carries
//
//     ... player ... | full puzzle | trailer (16 bytes) | record (RECORD_SIZE)
//
// so that its last RECORD_SIZE bytes are still a record that every player of
// records reads. The trailer is FULL_PUZZLE_MAGIC (8 bytes) and the length of
// the full puzzle before it (8 bytes, little-endian).
#pragma once

#include "FullPuzzle.h"

#include <cstdint>
#include <optional>
#include <string>

constexpr size_t FULL_TRAILER_SIZE = 16;
extern const char FULL_PUZZLE_MAGIC[8];
// Larger encodings are refused unread.
constexpr uint64_t MAX_FULL_PUZZLE_BYTES = 16u * 1024 * 1024;

std::string EncodeFullPuzzle(const TFullPuzzle &puzzle);
// False, with the reason in `error`, for bytes that are not a well-formed
// encoding (wrong signature, a size outside 1 to MAX_FULL_GRID, a length
// past the end, text that is not UTF-8, clue numbers that no word has...).
bool DecodeFullPuzzle(const std::string &bytes, TFullPuzzle &puzzle, std::string &error);

// The encoding followed by its trailer.
std::string FullPuzzleWithTrailer(const TFullPuzzle &puzzle);
// The length a trailer announces, or nothing when `trailer` (FULL_TRAILER_SIZE
// bytes) is none.
std::optional<uint64_t> FullPuzzleLength(const char *trailer);

// Splits what runkelvo-pack --open writes (and any tail of a program):
// `bytes` ends with a record; a trailer before it announces a full puzzle.
// Returns false when the bytes end with a trailer whose puzzle is damaged.
struct TPuzzleTail {
    TPuzzleRecord Record{};
    bool HasFull = false;
    TFullPuzzle Full;
};
bool SplitPuzzleTail(const std::string &bytes, TPuzzleTail &tail, std::string &error);
