// SPDX-License-Identifier: MIT
// Checks shared by the importer targets (.puz and ipuz).
#pragma once

#include "FuzzSupport.h"
#include "PackCheck.h"

#include "ImportedPuzzle.h"
#include "PuzzleBuilder.h"
#include "TextPuzzle.h"
#include "puzzle/Utf8Text.h"

#include <cstdint>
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

inline void CheckMessages(const std::vector<TPuzzleError> &messages)
{
    // Imported sources have no lines.
    for (const TPuzzleError &m : messages) {
        FUZZ_CHECK(m.Line == 0);
        FUZZ_CHECK(!m.Message.empty());
        CheckMessageIsOneSafeLine(m.Message);
    }
}

// An import ends in errors, or in a square model of at most MAX_GRID rows
// whose text form parses; when the builder takes the model, the record passes
// the packer's checks and the text form packs to the very same record.
inline void CheckImport(const TImportResult &result, const TImportOptions &options)
{
    CheckMessages(result.Errors);
    CheckMessages(result.Warnings);
    if (!result.Ok())
        return;

    const TPuzzleModel &model = result.Model;
    FUZZ_CHECK(!model.Rows.empty() && model.Rows.size() <= MAX_GRID);
    for (const TModelRow &row : model.Rows)
        FUZZ_CHECK(row.Cells.size() == model.Rows.size());
    if (options.Language)
        FUZZ_CHECK(model.Language == *options.Language);
    else
        FUZZ_CHECK(model.Language >= 0 && model.Language <= 8);

    const std::string text = DumpImportedText(result);
    FUZZ_CHECK(SplitUtf8(text).has_value());

    const TBuildResult built = BuildPuzzleRecord(model);
    for (const TPuzzleError &e : built.Errors) {
        FUZZ_CHECK(!e.Message.empty());
        CheckMessageIsOneSafeLine(e.Message);
    }
    if (!built.Ok()) {
        FUZZ_CHECK(AllZero(&built.Record, sizeof built.Record));
        return;
    }
    CheckPackedRecord(built.Record, model);

    TPuzzleModel parsed;
    const std::vector<TPuzzleError> syntax = ParseTextPuzzle(text, parsed);
    if (!syntax.empty())
        std::fprintf(stderr, "text form, line %d: %s\n", syntax.front().Line,
                     syntax.front().Message.c_str());
    FUZZ_CHECK(syntax.empty());
    const TBuildResult again = BuildPuzzleRecord(parsed);
    if (!again.Ok())
        std::fprintf(stderr, "text form, line %d: %s\n", again.Errors.front().Line,
                     again.Errors.front().Message.c_str());
    FUZZ_CHECK(again.Ok());
    FUZZ_CHECK(std::memcmp(&again.Record, &built.Record, sizeof built.Record) == 0);
}

} // namespace fuzz
