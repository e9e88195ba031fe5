// SPDX-License-Identifier: MIT
// Any bytes as a puzzle text. Parsing and building end either in errors, each
// with a line inside the text and a message of one line without control
// characters, or in a record the player can use: ValidateRecord accepts it,
// its clue lists hold the clues of the text in order, every byte it does not
// use is zero, and its text form packs back to the very same bytes. The full
// puzzle of the text is sound (see CheckFull).
#include "FuzzSupport.h"
#include "ImportCheck.h"
#include "PackCheck.h"

#include "PuzzleBuilder.h"
#include "TextPuzzle.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void CheckErrors(const std::vector<TPuzzleError> &errors, int lineCount)
{
    for (const TPuzzleError &e : errors) {
        FUZZ_CHECK(!e.Message.empty());
        FUZZ_CHECK(e.Line >= 0 && e.Line <= lineCount);
        fuzz::CheckMessageIsOneSafeLine(e.Message);
        fuzz::CheckMessageIsOneSafeLine(FormatPuzzleError("p\n.txt", e));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const int lineCount = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;

    TPuzzleModel model;
    const std::vector<TPuzzleError> syntax = ParseTextPuzzle(text, model);
    CheckErrors(syntax, lineCount);
    if (!syntax.empty())
        return 0;

    // The full puzzle: errors with lines, or a sound puzzle.
    const TImportResult read = ReadTextPuzzle(text, {});
    CheckErrors(read.Errors, lineCount);
    if (read.Ok())
        fuzz::CheckFull(read.Full);

    const TBuildResult built = BuildPuzzleRecord(model);
    CheckErrors(built.Errors, lineCount);
    for (size_t i = 1; i < built.Errors.size(); ++i)
        FUZZ_CHECK(built.Errors[i - 1].Line <= built.Errors[i].Line);
    if (!built.Ok()) {
        FUZZ_CHECK(fuzz::AllZero(&built.Record, sizeof built.Record));
        return 0;
    }
    fuzz::CheckPackedRecord(built.Record, model);
    return 0;
}
