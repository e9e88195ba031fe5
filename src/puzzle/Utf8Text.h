// SPDX-License-Identifier: MIT
// Small helpers for the UTF-8 text that puzzle sources are written in.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The characters of a UTF-8 string, each as its own byte sequence; nothing
// when the string is not well-formed UTF-8 (overlong forms and surrogates
// included).
std::optional<std::vector<std::string>> SplitUtf8(const std::string &utf8);

// Whether the string is well-formed UTF-8, as SplitUtf8 takes it.
bool IsUtf8(const std::string &text);

// `text` made safe to show on a terminal as part of one message line: a line
// feed, carriage return and tab become \n, \r and \t, the other C0 controls
// and DEL \xHH, the C1 controls (U+0080 to U+009F) \u00HH, and bytes that
// belong to no well-formed UTF-8 character \xHH. Everything else, a backslash
// too, is kept, so escaping an escaped text changes nothing.
std::string EscapeControls(const std::string &text);

// The UTF-8 bytes of one code point; nothing for a surrogate, U+0000 or a
// value beyond U+10FFFF.
std::optional<std::string> EncodeUtf8(char32_t code);

// "U+00E9" style name of the first character of a UTF-8 sequence.
std::string CodePointName(const std::string &character);

// Removes blanks (space and tab) from both ends.
std::string TrimBlanks(const std::string &text);
