// SPDX-License-Identifier: MIT
// The Windows-1252 codec. The input is read both as UTF-8 (converted to
// Windows-1252 and back) and as Windows-1252 bytes (converted to UTF-8 and back).
#include "FuzzSupport.h"

#include "puzzle/Cp1252.h"

#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);

    // As UTF-8: a successful conversion gives one byte per character and
    // converts back to exactly the input.
    size_t badAt = static_cast<size_t>(-1);
    const std::optional<std::string> bytes = Utf8ToCp1252(input, &badAt);
    if (bytes) {
        FUZZ_CHECK(badAt == static_cast<size_t>(-1));
        FUZZ_CHECK(bytes->size() <= input.size());
        FUZZ_CHECK(Cp1252ToUtf8(*bytes) == input);
    } else {
        FUZZ_CHECK(badAt < input.size());
        FUZZ_CHECK(!Utf8ToCp1252(input));
    }

    // As Windows-1252: every defined byte survives the trip through UTF-8;
    // the first undefined one is where the way back fails.
    const std::string utf8 = Cp1252ToUtf8(input);
    size_t firstUndefined = static_cast<size_t>(-1);
    for (size_t i = 0; i < input.size(); ++i) {
        const auto b = static_cast<uint8_t>(input[i]);
        const char32_t cp = Cp1252ToUnicode(b);
        FUZZ_CHECK(Cp1252IsDefined(b) == (cp != 0xFFFD));
        if (Cp1252IsDefined(b)) {
            const std::optional<uint8_t> back = UnicodeToCp1252(cp);
            FUZZ_CHECK(back && *back == b);
        } else if (firstUndefined == static_cast<size_t>(-1)) {
            firstUndefined = i;
        }
        const uint8_t upper = Cp1252UpperLetter(b);
        FUZZ_CHECK(Cp1252UpperLetter(upper) == upper);
        FUZZ_CHECK(Cp1252IsDefined(upper) == Cp1252IsDefined(b));
    }
    size_t backBadAt = static_cast<size_t>(-1);
    const std::optional<std::string> back = Utf8ToCp1252(utf8, &backBadAt);
    if (firstUndefined == static_cast<size_t>(-1)) {
        FUZZ_CHECK(back && *back == input);
    } else {
        FUZZ_CHECK(!back);
        FUZZ_CHECK(backBadAt == firstUndefined);
    }

    // Code points taken four bytes at a time.
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const char32_t cp = static_cast<char32_t>(data[i]) | static_cast<char32_t>(data[i + 1]) << 8
            | static_cast<char32_t>(data[i + 2]) << 16 | static_cast<char32_t>(data[i + 3] & 0x1F) << 24;
        const std::optional<uint8_t> b = UnicodeToCp1252(cp);
        if (b)
            FUZZ_CHECK(Cp1252ToUnicode(*b) == cp);
    }
    return 0;
}
