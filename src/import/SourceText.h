// SPDX-License-Identifier: MIT
// What the readers of puzzle files share about text: lines, case, Qt's
// strings, and the markup of clues (HTML, and the brace marks of the text
// form). Below every reader; it knows none of them.
#pragma once

#include "puzzle/FullPuzzle.h"

#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The lines of a text file, without their line ends: UTF-8 as it is (a byte
// order mark skipped), any other bytes read as Windows-1252.
std::vector<std::string> SourceLines(const std::string &bytes);
// The lines of UTF-8 text, without their line ends ("\n" or "\r\n").
std::vector<std::string> SplitLines(const std::string &text);

// The text with A to Z made a to z.
std::string LowerAscii(std::string text);
// A Qt string as UTF-8.
std::string Utf8(QStringView text);

// A clue text with its styled stretches (byte ranges of Text).
struct TStyledText {
    std::string Text;
    std::vector<TTextRun> Styles;
};

// The style marks open at a point of a clue, however deeply nested: how many
// of each are open, so that a mark's style holds until the last of them
// closes. (Counts, not a stack: a text of nothing but opening marks costs
// no more than any other text.)
class TOpenMarks {
public:
    // `style` is one STYLE_ bit.
    void Open(uint8_t style) { ++Count[Bit(style)]; }
    // False when no such mark is open: its closing mark is text.
    bool Close(uint8_t style)
    {
        if (Count[Bit(style)] == 0)
            return false;
        --Count[Bit(style)];
        return true;
    }
    uint8_t Style() const
    {
        uint8_t style = 0;
        for (int bit = 0; bit < 8; ++bit)
            style |= Count[bit] > 0 ? uint8_t(1u << bit) : 0;
        return style;
    }

private:
    static int Bit(uint8_t style)
    {
        int bit = 0;
        while (bit < 7 && !(style & (1u << bit)))
            ++bit;
        return bit;
    }
    size_t Count[8] = {};
};

// The runs of a text whose every byte has its style (0 for plain).
std::vector<TTextRun> StyleRuns(const std::vector<uint8_t> &styles);

// The brace marks of the text form: {*bold*}, {/italic/}, {_underline_},
// {-strike-}, {~subscript~}, {^superscript^} and {%small caps%}, which may
// nest; a closing mark with nothing open is text, and a '\\' before '{', '}'
// or '\\' makes that character text.
TStyledText ReadBraceMarkup(const std::string &text);
// The style a brace mark gives ('/': STYLE_ITALIC); 0 for no mark.
uint8_t BraceMarkStyle(char mark);
// The text with its stretches written in brace markup, every brace and
// backslash of the text escaped: ReadBraceMarkup reads it back into the same
// text and stretches.
std::string WriteBraceMarkup(const TStyledText &styled);

// The plain text of an HTML fragment: tags dropped (a line break becomes a
// blank), character references decoded (&amp; &lt; &gt; &quot; &#39; &nbsp;,
// the Latin-1 names, &#NNN; and &#xHH;), runs of white space made one blank.
// A '<' or '&' that opens no tag or reference stays as it is.
std::string ReduceHtml(const std::string &html);
// The same text with its bold (<b>, <strong>) and italic (<i>, <em>)
// stretches: byte ranges of Text.
TStyledText ReduceStyledHtml(const std::string &html);
// The character an HTML character reference names (&eacute;: "eacute"),
// among the names ReduceHtml decodes.
std::optional<char32_t> HtmlNamedCharacter(const std::string &name);
