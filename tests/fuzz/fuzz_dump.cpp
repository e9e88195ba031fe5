// SPDX-License-Identifier: MIT
// Any bytes as the record that `runkelvo-pack --dump` shows: shorter input is
// padded with zeros, longer input is cut to RECORD_SIZE. The text form is
// well-formed UTF-8; when the round-trip check passes, the text parses and
// packs back to the record byte for byte and dumps to the same text.
#include "FuzzSupport.h"

#include "PuzzleBuilder.h"
#include "TextPuzzle.h"
#include "puzzle/Utf8Text.h"
#include "puzzle/PuzzleRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TPuzzleRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, std::min(size, sizeof record));

    // Each field of the record has a name.
    for (size_t offset : {size_t(0), size / 2 % sizeof record, (size * 7919) % sizeof record,
                          sizeof record - 1})
        FUZZ_CHECK(!DescribeRecordOffset(offset).empty());

    if (!ValidateRecord(record).empty())
        return 0;

    const std::string text = DumpTextPuzzle(record);
    FUZZ_CHECK(SplitUtf8(text).has_value());
    TPuzzleModel model;
    const std::vector<TPuzzleError> syntax = ParseTextPuzzle(text, model);
    for (const TPuzzleError &e : syntax)
        FUZZ_CHECK(!e.Message.empty());

    const std::string why = CheckDumpRoundTrip(record);
    if (!why.empty())
        return 0;
    FUZZ_CHECK(syntax.empty());
    const TBuildResult again = BuildPuzzleRecord(model);
    FUZZ_CHECK(again.Ok());
    FUZZ_CHECK(std::memcmp(&again.Record, &record, sizeof record) == 0);
    FUZZ_CHECK(DumpTextPuzzle(again.Record) == text);
    return 0;
}
