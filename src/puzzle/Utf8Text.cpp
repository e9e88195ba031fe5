// SPDX-License-Identifier: MIT
#include "Utf8Text.h"

#include "puzzle/Cp1252.h"

#include <cstdio>

namespace {
// Length of the sequence that `lead` opens, or 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // Reached by continuation bytes (80 to BF) and by F8 to FF. C0 and C1 still get length 2
    // above; CharacterAt turns them down by their value.
    return 0;
}

// Expects a length of 1 to 4 and that many bytes from `start`; it checks neither. The mask strips
// the length bits from the lead, and each further byte adds six bits: C3 A9 gives 3, then 3 << 6 |
// 0x29, which is 0xE9.
char32_t DecodeSequence(const std::string &bytes, size_t start, int length)
{
    static const unsigned char leadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(bytes[start]) & leadMask[length];
    for (int k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(bytes[start + k]) & 0x3F);
    return code;
}

// Length of the well-formed character at `at` (overlong forms, surrogates and
// values beyond U+10FFFF are not), or 0; `code` receives its code point.
int CharacterAt(const std::string &bytes, size_t at, char32_t &code)
{
    const int length = SequenceLength(static_cast<unsigned char>(bytes[at]));
    // Must precede the loop, which would otherwise read past the end for a sequence that is cut
    // short.
    if (length == 0 || at + static_cast<size_t>(length) > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80)
            return 0;
    code = DecodeSequence(bytes, at, length);
    // The lowest code point that needs each length; anything below it is an overlong form. C0 80
    // decodes to 0, below 0x80, and is refused.
    static const char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}
} // namespace

std::optional<std::vector<std::string>> SplitUtf8(const std::string &utf8)
{
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t code = 0;
        const int length = CharacterAt(utf8, i, code);
        if (length == 0)
            return std::nullopt;
        characters.push_back(utf8.substr(i, static_cast<size_t>(length)));
        i += static_cast<size_t>(length);
    }
    return characters;
}

bool IsUtf8(const std::string &text)
{
    size_t i = 0;
    while (i < text.size()) {
        char32_t code = 0;
        const int length = CharacterAt(text, i, code);
        if (length == 0)
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

std::string EscapeControls(const std::string &text)
{
    std::string shown;
    shown.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t code = 0;
        const int length = CharacterAt(text, i, code);
        // `code` may hold a refused value when length is 0, so it counts only beside a positive
        // length.
        const bool control = length > 0 && (code < 0x20 || (code >= 0x7F && code <= 0x9F));
        if (length > 0 && !control) {
            shown.append(text, i, static_cast<size_t>(length));
            i += static_cast<size_t>(length);
            continue;
        }
        char escape[8];
        if (length == 0) // a byte outside any well-formed character
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
        else if (code == '\n' || code == '\r' || code == '\t')
            std::snprintf(escape, sizeof escape, "\\%c", code == '\n' ? 'n' : code == '\r' ? 'r' : 't');
        else
            std::snprintf(escape, sizeof escape, code < 0x80 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(code));
        shown += escape;
        // A bad byte is passed alone, so that a good character right after it survives: C3 41
        // becomes \xc3 followed by A.
        i += length > 0 ? static_cast<size_t>(length) : 1;
    }
    return shown;
}

std::optional<std::string> EncodeUtf8(char32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    std::string out;
    AppendUtf8(out, code);
    return out;
}

std::string CodePointName(const std::string &character)
{
    if (character.empty())
        return "U+0000";
    int length = SequenceLength(static_cast<unsigned char>(character[0]));
    // A lead that promises more bytes than there are is cut to one, which keeps DecodeSequence
    // inside the string.
    if (length == 0 || static_cast<size_t>(length) > character.size())
        length = 1;
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X",
                  static_cast<unsigned>(DecodeSequence(character, 0, length)));
    return name;
}

std::string TrimBlanks(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    // Both positions are inclusive, hence the + 1: in "  ab " they are 2 and 3, which gives two
    // characters.
    return text.substr(first, last - first + 1);
}
