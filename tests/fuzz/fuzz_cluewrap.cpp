// SPDX-License-Identifier: MIT
// The clue-list wrap rules on any text: the first byte picks the list width,
// the second the line height, the rest is the Windows-1252 entry.
#include "FuzzSupport.h"
#include "WrapCheck.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int width = data[0] * 2;
    const int base = 1 + data[1] % 32;
    const std::string text(reinterpret_cast<const char *>(data) + 2, size - 2);
    fuzz::CheckWrap(text, width, base);
    return 0;
}
