// SPDX-License-Identifier: MIT
// Any bytes as the full puzzle of a program's tail and as the output of
// runkelvo-pack --open: decoding and splitting never crash and never read
// outside the bytes, and whatever decodes encodes back to bytes that decode
// to the same puzzle.
#include "FuzzSupport.h"

#include "puzzle/FullPuzzleCodec.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::string error;
    TFullPuzzle puzzle;
    if (DecodeFullPuzzle(bytes, puzzle, error)) {
        TFullPuzzle again;
        FUZZ_CHECK(DecodeFullPuzzle(EncodeFullPuzzle(puzzle), again, error));
        FUZZ_CHECK(again == puzzle);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    TPuzzleTail tail;
    error.clear();
    if (!SplitPuzzleTail(bytes, tail, error))
        FUZZ_CHECK(!error.empty());
    else if (tail.HasFull)
        FUZZ_CHECK(tail.Full.Cells.size() == size_t(tail.Full.Width) * size_t(tail.Full.Height));
    return 0;
}
