// SPDX-License-Identifier: MIT
// Checks shared by the importer targets (.puz, ipuz, .jpz, .xd, Across Lite text).
#pragma once

#include "FuzzSupport.h"
#include "PackCheck.h"

#include "ImportedPuzzle.h"
#include "ProgramWriter.h"
#include "PuzzleBuilder.h"
#include "RecordProjection.h"
#include "TextPuzzle.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/Utf8Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// The first input byte chooses the options: bit 0 Shorten; bits 1-2 the key
// (none, 1234, four digits from the byte, or one that is not four digits);
// bits 3-6 a language override (1 to 10 give 0 to 9; others none).
inline TImportOptions ImportOptionsFrom(uint8_t b)
{
    TImportOptions options;
    options.Shorten = (b & 1) != 0;
    switch ((b >> 1) & 3) {
    case 1: options.Key = "1234"; break;
    case 2: {
        const int digits = (b * 97) % 10000;
        options.Key = std::to_string(10000 + digits).substr(1);
        break;
    }
    case 3: options.Key = "12x"; break;
    default: break;
    }
    const int language = (b >> 3) & 15;
    if (language >= 1 && language <= 10)
        options.Language = language - 1;
    return options;
}

// `lines`: the source is text whose messages may name a line (.xd, Across
// Lite); other imported sources have no lines.
inline void CheckMessages(const std::vector<TPuzzleError> &messages, bool lines = false)
{
    for (const TPuzzleError &m : messages) {
        FUZZ_CHECK(lines ? m.Line >= 0 : m.Line == 0);
        FUZZ_CHECK(!m.Message.empty());
        CheckMessageIsOneSafeLine(m.Message);
    }
}

// A full puzzle is sound: its size and cells agree, its byte form decodes
// to itself (alone and at the end of a tail), and its text form reads back
// into the same puzzle, but for the solver's letters and the file's solve,
// which the text form does not carry.
inline void CheckFull(const TFullPuzzle &full)
{
    FUZZ_CHECK(full.Width >= 1 && full.Width <= MAX_FULL_GRID);
    FUZZ_CHECK(full.Height >= 1 && full.Height <= MAX_FULL_GRID);
    FUZZ_CHECK(full.Cells.size() == size_t(full.Width) * size_t(full.Height));
    FUZZ_CHECK(full.Entries.size() == full.Cells.size());
    FUZZ_CHECK(full.Solve.Marks.empty() || full.Solve.Marks.size() == full.Cells.size());
    for (size_t i = 0; i < full.Entries.size(); ++i)
        FUZZ_CHECK(full.Entries[i].empty() || !full.Cells[i].Black);

    TFullPuzzle decoded;
    std::string error;
    FUZZ_CHECK(DecodeFullPuzzle(EncodeFullPuzzle(full), decoded, error));
    FUZZ_CHECK(decoded == full);
    const TPuzzleRecord record = ProjectRecord(full);
    FUZZ_CHECK(ValidateRecord(record).empty());
    TPuzzleTail tail;
    FUZZ_CHECK(SplitPuzzleTail(FullPuzzleWithTrailer(full) + RecordBytes(record), tail, error));
    FUZZ_CHECK(tail.HasFull && tail.Full == full);

    const std::string text = DumpFullPuzzle(full);
    FUZZ_CHECK(SplitUtf8(text).has_value());
    const TImportResult again = ReadTextPuzzle(text, {});
    if (!again.Ok())
        std::fprintf(stderr, "text form, line %d: %s\n", again.Errors.front().Line,
                     again.Errors.front().Message.c_str());
    FUZZ_CHECK(again.Ok());
    FUZZ_CHECK(again.Full.Solve == TFileSolve{});
    TFullPuzzle unsolved = full;
    unsolved.Entries = again.Full.Entries;
    unsolved.Solve = TFileSolve{};
    FUZZ_CHECK(again.Full == unsolved);
}

// A puzzle a reader made is written as each crossword file the packer
// writes, and reads back with the same squares and clue numbers; or it is
// refused in one safe line, with no bytes.
inline void CheckWriters(const TFullPuzzle &full)
{
    for (const TSourceKind kind : {TSourceKind::Puz, TSourceKind::Ipuz, TSourceKind::Jpz}) {
        const TWrittenFile file = WritePuzzleFile(kind, full);
        if (!file.Ok()) {
            FUZZ_CHECK(file.Bytes.empty());
            CheckMessageIsOneSafeLine(file.Error);
            continue;
        }
        for (const std::string &loss : file.Losses)
            CheckMessageIsOneSafeLine(loss);
        const TImportResult back = ReadPuzzleSource(kind, file.Bytes, {});
        if (!back.Ok())
            std::fprintf(stderr, "written as %d, read back: %s\n", static_cast<int>(kind),
                         back.Errors.front().Message.c_str());
        FUZZ_CHECK(back.Ok());
        const TFullPuzzle &again = back.Full;
        FUZZ_CHECK(again.Width == full.Width && again.Height == full.Height);
        FUZZ_CHECK(again.HasSolution == full.HasSolution);
        for (size_t i = 0; i < full.Cells.size(); ++i) {
            const TFullCell &was = full.Cells[i], &is = again.Cells[i];
            FUZZ_CHECK(is.Black == was.Black && is.Void == was.Void && is.Circled == was.Circled);
            FUZZ_CHECK(was.Black || !full.HasSolution || is.Answer == was.Answer);
            if (kind != TSourceKind::Puz)
                FUZZ_CHECK(is.Bars == was.Bars && is.Given == was.Given);
        }
        auto numbers = [](const std::vector<TFullClue> &clues) {
            std::vector<int> list;
            for (const TFullClue &clue : clues)
                list.push_back(clue.Number);
            return list;
        };
        FUZZ_CHECK(numbers(again.Across) == numbers(full.Across) && numbers(again.Down) == numbers(full.Down));
    }
}

// The solve of a puzzle read from `bytes` written back into them: refused
// in one safe line with no bytes, or a file that its reader reads again.
inline void CheckSolveInto(TSourceKind kind, const std::string &bytes, const TImportResult &read)
{
    if (!read.Ok())
        return;
    const TWrittenFile file = WriteSolveIntoFile(kind, bytes, read.Full);
    if (!file.Ok()) {
        FUZZ_CHECK(file.Bytes.empty());
        CheckMessageIsOneSafeLine(file.Error);
        return;
    }
    FUZZ_CHECK(ReadPuzzleSource(kind, file.Bytes, {}).Ok());
}

// An import ends in errors, or in a full puzzle (see CheckFull) and the
// model of its record copy: a square of at most MAX_GRID rows that the
// builder takes, unless the grid has more words than a record holds.
inline void CheckImport(const TImportResult &result, const TImportOptions &options, bool lines = false)
{
    CheckMessages(result.Errors, lines);
    CheckMessages(result.Warnings, lines);
    if (!result.Ok())
        return;

    const TPuzzleModel &model = result.Model;
    FUZZ_CHECK(!model.Rows.empty() && model.Rows.size() <= MAX_GRID);
    for (const TModelRow &row : model.Rows)
        FUZZ_CHECK(row.Cells.size() == model.Rows.size());
    if (options.Language)
        FUZZ_CHECK(result.Full.Language == *options.Language);
    else
        FUZZ_CHECK(result.Full.Language >= 0 && result.Full.Language <= 8);

    const TBuildResult built = BuildPuzzleRecord(model);
    for (const TPuzzleError &e : built.Errors) {
        FUZZ_CHECK(!e.Message.empty());
        CheckMessageIsOneSafeLine(e.Message);
    }
    if (built.Ok())
        CheckPackedRecord(built.Record, model);
    else
        FUZZ_CHECK(AllZero(&built.Record, sizeof built.Record));
    CheckFull(result.Full);
    CheckWriters(result.Full);
}

} // namespace fuzz
