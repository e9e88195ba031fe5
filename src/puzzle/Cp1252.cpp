// SPDX-License-Identifier: MIT
#include "Cp1252.h"

namespace {
// Indexed by byte - 0x80, and covers only 0x80 to 0x9F. 0xFFFD marks a byte without a character,
// and the functions below depend on that mark.
const char32_t HighTable[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

} // namespace

// The size of the code point picks one to four bytes, each after the first carrying six bits.
// U+20AC takes the third branch: 0x20AC >> 12 is 2, giving E2, then 82 and AC. The value is not
// checked, so surrogates would be encoded too.
void AppendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t Cp1252ToUnicode(uint8_t byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return HighTable[byte - 0x80];
    return byte;
}

bool Cp1252IsDefined(uint8_t byte)
{
    return Cp1252ToUnicode(byte) != 0xFFFD;
}

std::optional<uint8_t> UnicodeToCp1252(char32_t code)
{
    // In these two ranges byte and code point are equal. U+0080 to U+009F are left out on purpose:
    // they go on to the table, match nothing there and have no byte.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<uint8_t>(code);
    // Without the 0xFFFD test the replacement character would match the first unused slot and come
    // back as byte 0x81.
    for (int i = 0; i < 32; ++i)
        if (HighTable[i] == code && code != 0xFFFD)
            return static_cast<uint8_t>(0x80 + i);
    return std::nullopt;
}

std::string Cp1252ToUtf8(const std::string &bytes)
{
    std::string out;
    // Only a lower bound, since one byte can become up to three in UTF-8.
    out.reserve(bytes.size());
    for (unsigned char b : bytes)
        AppendUtf8(out, Cp1252ToUnicode(b));
    return out;
}

std::optional<std::string> Utf8ToCp1252(const std::string &utf8, size_t *badAt)
{
    std::string out;
    size_t i = 0;
    // Counts characters, while `i` counts bytes. If the second character fails after a two-byte
    // one, `badAt` receives 1, not 2.
    size_t index = 0;
    auto fail = [&]() -> std::optional<std::string> {
        if (badAt)
            *badAt = index;
        return std::nullopt;
    };
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        int extra = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            // Reached by a continuation byte with no lead before it, and by 0xF8 to 0xFF, which
            // begin no UTF-8 sequence.
            return fail();
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= utf8.size())
                return fail();
            const auto cont = static_cast<unsigned char>(utf8[i + k]);
            if ((cont & 0xC0) != 0x80)
                return fail();
            cp = (cp << 6) | (cont & 0x3F);
        }
        // Indexed by the number of continuation bytes, this rejects a character written longer
        // than needed: C0 80 decodes to 0, below the 0x80 that two bytes must reach. The other
        // tests refuse surrogates and values beyond Unicode.
        static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail();
        const auto byte = UnicodeToCp1252(cp);
        if (!byte)
            return fail();
        out += static_cast<char>(*byte);
        i += static_cast<size_t>(extra) + 1;
        ++index;
    }
    return out;
}

uint8_t Cp1252UpperLetter(uint8_t byte)
{
    if (byte >= 'a' && byte <= 'z')
        return static_cast<uint8_t>(byte - 32);
    // These four do not lie 32 above their capitals, so the subtraction used elsewhere would give
    // a wrong byte.
    switch (byte) {
    case 0x9A: return 0x8A; // š
    case 0x9C: return 0x8C; // œ
    case 0x9E: return 0x8E; // ž
    case 0xFF: return 0x9F; // ÿ
    default: break;
    }
    // 0xE9 becomes 0xC9. The division sign 0xF7 is kept out because 32 less is 0xD7, the
    // multiplication sign.
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return static_cast<uint8_t>(byte - 32);
    return byte;
}
