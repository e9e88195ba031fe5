// SPDX-License-Identifier: MIT
#include "SourceText.h"

#include "puzzle/Cp1252.h"
#include "puzzle/Utf8Text.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {
// Pairs a mark with its one style bit. ReadBraceMarkup and WriteBraceMarkup both use this table,
// and its order fixes how the written marks nest, so a new style needs an entry here for both
// directions.
struct TBraceMark {
    char Mark;
    uint8_t Style;
};
// In the order they open.
const TBraceMark BRACE_MARKS[] = {{'*', STYLE_BOLD},          {'/', STYLE_ITALIC},      {'_', STYLE_UNDERLINE},
                                  {'-', STYLE_STRIKE},        {'~', STYLE_SUBSCRIPT},   {'^', STYLE_SUPERSCRIPT},
                                  {'%', STYLE_SMALL_CAPS}};
// Names of the characters U+00A0 to U+00FF, in order.
const char *const LATIN1_NAMES[] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf",
    "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para",
    "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc",
    "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc",
    "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN",
    "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil", "egrave",
    "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve",
    "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml",
    "yacute", "thorn", "yuml",
};
// NamedCharacter turns a position into a code by adding 0xA0, so a dropped name would shift those
// after it: "eacute" stands at index 73 and gives 0xE9. The 96 is also the bound of its loop.
static_assert(sizeof LATIN1_NAMES / sizeof LATIN1_NAMES[0] == 96, "one name for each of U+00A0 to U+00FF");

// Code is a Unicode code point, not the Windows-1252 byte: the euro sign is 0x20AC here.
struct TNamedCharacter {
    const char *Name;
    char32_t Code;
};

// The other names of characters that Windows-1252 has.
const TNamedCharacter OTHER_NAMES[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
    {"OElig", 0x152}, {"oelig", 0x153}, {"Scaron", 0x160}, {"scaron", 0x161}, {"Yuml", 0x178},
    {"Zcaron", 0x17D}, {"zcaron", 0x17E}, {"fnof", 0x192}, {"circ", 0x2C6}, {"tilde", 0x2DC},
    {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
    {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"bull", 0x2022}, {"hellip", 0x2026}, {"permil", 0x2030}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
    {"euro", 0x20AC}, {"trade", 0x2122},
};

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHtmlSpace(char c)
{
    // The no-break space is not in this set: &nbsp; decodes to the two bytes C2 A0, neither of
    // which matches, so it survives when runs of blanks are merged.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::optional<char32_t> NamedCharacter(const std::string &name)
{
    // Names are compared with their case, since "Eacute" and "eacute" are two characters.
    for (size_t i = 0; i < 96; ++i)
        if (name == LATIN1_NAMES[i])
            return static_cast<char32_t>(0xA0 + i);
    for (const TNamedCharacter &named : OTHER_NAMES)
        if (name == named.Name)
            return named.Code;
    return std::nullopt;
}

// The character of the reference "&...;" that starts at `at`, and its length.
std::optional<std::string> DecodeReference(const std::string &html, size_t at, size_t &length)
{
    const size_t end = html.find(';', at);
    // The length limit keeps a lone '&' from pairing with a ';' far along the text. It leaves nine
    // characters between the two, just enough for "#x" and seven hex digits.
    if (end == std::string::npos || end - at > 10 || end == at + 1)
        return std::nullopt;
    const std::string body = html.substr(at + 1, end - at - 1);
    std::optional<char32_t> code;
    if (body[0] == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string digits = body.substr(hex ? 2 : 1);
        const char *allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
        // Seven digits at most keep std::stoul within range, and the test for allowed digits
        // refuses signs and blanks, which stoul would accept. "&#xE9;" passes with the digits "E9"
        // and gives U+00E9.
        if (digits.empty() || digits.size() > 7 || digits.find_first_not_of(allowed) != std::string::npos)
            return std::nullopt;
        code = static_cast<char32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
    } else {
        code = NamedCharacter(body);
    }
    if (!code)
        return std::nullopt;
    // A number that is no encodable character gives no text. `length` is set on success alone, so
    // after a failure the caller keeps the '&' as text and moves on by one byte.
    const auto utf8 = EncodeUtf8(*code);
    if (utf8)
        length = end - at + 1;
    return utf8;
}

} // namespace

std::string LowerAscii(std::string text)
{
    // Bytes of UTF-8 sequences lie above 0x7F, so they fall outside A to Z and pass unchanged.
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Utf8(QStringView text)
{
    // Most text is ASCII, copied here; Qt encodes the rest.
    std::string utf8;
    utf8.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x80) {
            // Qt gets the whole rest at once, starting at the first unit that is not ASCII, so a
            // surrogate pair is not split between two calls.
            const QByteArray rest = text.mid(i).toUtf8();
            utf8.append(rest.constData(), static_cast<size_t>(rest.size()));
            break;
        }
        utf8 += static_cast<char>(unit);
    }
    return utf8;
}

std::optional<char32_t> HtmlNamedCharacter(const std::string &name)
{
    return NamedCharacter(name);
}

TStyledText ReduceStyledHtml(const std::string &html)
{
    std::string text;
    // Grows and shrinks together with `text`; StyleRuns can give byte ranges of the text only
    // while both have the same length.
    std::vector<uint8_t> styles; // the style of each byte of text
    int bold = 0, italic = 0;
    auto append = [&](const std::string &piece) {
        const uint8_t style = static_cast<uint8_t>((bold > 0 ? STYLE_BOLD : 0) | (italic > 0 ? STYLE_ITALIC : 0));
        for (const char c : piece) {
            if (IsHtmlSpace(c)) {
                // A blank at the start or after another blank is dropped, even when a tag stood
                // between the two. Decoded references come through here as well, so &#32; merges
                // with its neighbours.
                if (text.empty() || text.back() == ' ')
                    continue;
                text += ' ';
            } else {
                text += c;
            }
            styles.push_back(style);
        }
    };
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        // A letter, '/' or '!' must follow the '<', so "3 < 4" stays text. A '<' with no '>' after
        // it falls through and is text too.
        if (c == '<' && i + 1 < html.size()
            && (IsAsciiLetter(html[i + 1]) || html[i + 1] == '/' || html[i + 1] == '!')) {
            const size_t end = html.find('>', i);
            if (end != std::string::npos) {
                const bool closing = html[i + 1] == '/';
                std::string name;
                for (size_t k = i + (closing ? 2 : 1); k < end && IsAsciiLetter(html[k]); ++k)
                    name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[k])));
                const bool selfClosing = html[end - 1] == '/';
                // Opening and closing forms both give a blank, which append merges:
                // "<p>a</p><p>b</p>" becomes "a b".
                if (name == "br" || name == "p" || name == "div" || name == "li")
                    append(" ");
                int *depth = name == "b" || name == "strong" ? &bold : name == "i" || name == "em" ? &italic : nullptr;
                // The count stops at zero, so a stray closing tag does not cancel a later opening
                // one. A self-closed "<b/>" opens nothing.
                if (depth && closing)
                    *depth = std::max(0, *depth - 1);
                else if (depth && !selfClosing)
                    ++*depth;
                i = end + 1;
                continue;
            }
        }
        if (c == '&') {
            size_t length = 0;
            if (const auto decoded = DecodeReference(html, i, length)) {
                append(*decoded);
                i += length;
                continue;
            }
        }
        append(std::string(1, c));
        ++i;
    }
    // One blank at most can end the text, as append merges them; its style goes with it.
    if (!text.empty() && text.back() == ' ') {
        text.pop_back();
        styles.pop_back();
    }
    TStyledText result;
    result.Text = std::move(text);
    result.Styles = StyleRuns(styles);
    return result;
}

std::vector<TTextRun> StyleRuns(const std::vector<uint8_t> &styles)
{
    std::vector<TTextRun> runs;
    // Takes the longest stretch of equal styles at a time. The styles {0, 1, 1, 0, 2} give two
    // runs, start 1 length 2 and start 4 length 1; plain stretches give none.
    for (size_t at = 0; at < styles.size();) {
        size_t end = at + 1;
        while (end < styles.size() && styles[end] == styles[at])
            ++end;
        if (styles[at] != 0)
            runs.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(end - at), styles[at]});
        at = end;
    }
    return runs;
}

std::string ReduceHtml(const std::string &html)
{
    return ReduceStyledHtml(html).Text;
}

TStyledText ReadBraceMarkup(const std::string &text)
{
    TStyledText result;
    std::vector<uint8_t> styles;
    TOpenMarks open;
    auto style = [&open]() { return open.Style(); };
    auto isMark = [](char c) { return BraceMarkStyle(c) != 0; };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Escapes are tested before marks, so the brace of "\{*" is text and the '*' after it
        // opens nothing.
        if (c == '\\' && (next == '{' || next == '}' || next == '\\')) {
            result.Text += next;
            styles.push_back(style());
            ++i;
            continue;
        }
        if (c == '{' && isMark(next)) {
            open.Open(BraceMarkStyle(next));
            ++i;
            continue;
        }
        // The mark closed need not be the one opened last: in "{*a{/b*}c/}" a is bold, b bold and
        // italic, c italic. When no such mark is open, Close fails and the character is kept as
        // text.
        if (isMark(c) && next == '}' && open.Close(BraceMarkStyle(c))) {
            ++i;
            continue;
        }
        result.Text += c;
        styles.push_back(style());
    }
    result.Styles = StyleRuns(styles);
    return result;
}

uint8_t BraceMarkStyle(char mark)
{
    for (const TBraceMark &known : BRACE_MARKS)
        if (known.Mark == mark)
            return known.Style;
    return 0;
}

std::string WriteBraceMarkup(const TStyledText &styled)
{
    // Runs are spread over the bytes first: a part beyond the text is cut off, a later run
    // overrides an earlier one where they overlap, and the sum is made in size_t so that it does
    // not wrap at 32 bits.
    std::vector<uint8_t> styles(styled.Text.size(), 0);
    for (const TTextRun &run : styled.Styles)
        for (size_t i = run.Start; i < size_t(run.Start) + run.Length && i < styles.size(); ++i)
            styles[i] = run.Style & STYLE_ALL;
    std::string out;
    uint8_t current = 0;
    auto close = [&out](uint8_t style) {
        for (auto mark = std::rbegin(BRACE_MARKS); mark != std::rend(BRACE_MARKS); ++mark)
            if (style & mark->Style)
                out += std::string(1, mark->Mark) + "}";
    };
    for (size_t i = 0; i < styled.Text.size(); ++i) {
        // A change of style closes all the open marks, in reverse order, and opens the new set.
        // With 'a' bold and 'b' bold and italic, "ab" is written "{*a*}{*{/b/}*}".
        if (styles[i] != current) {
            close(current);
            for (const TBraceMark &mark : BRACE_MARKS)
                if (styles[i] & mark.Style)
                    out += std::string("{") + mark.Mark;
            current = styles[i];
        }
        const char c = styled.Text[i];
        // Braces of the text never meet the marks: each is escaped.
        if (c == '{' || c == '}' || c == '\\')
            out += '\\';
        out += c;
    }
    close(current);
    return out;
}

std::vector<std::string> SourceLines(const std::string &bytes)
{
    // The encoding is chosen for the whole file: a single invalid sequence makes all of it
    // Windows-1252. Without its byte order mark a UTF-8 text starts at its first real character.
    std::string text = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
    if (!IsUtf8(text))
        text = Cp1252ToUtf8(text);
    return SplitLines(text);
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A line end closes a line and does not begin another: "a\n\nb\n" gives "a", "" and "b", and
    // empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}
