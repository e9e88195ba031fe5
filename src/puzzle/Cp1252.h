// SPDX-License-Identifier: MIT
// Windows-1252, the single-byte text of the record, the progress file and the
// keyboard path. Bytes 0x80 to 0x9F are not Latin-1, and five of them
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) have no character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The Unicode code point of a byte; an undefined byte gives U+FFFD.
char32_t Cp1252ToUnicode(uint8_t byte);
bool Cp1252IsDefined(uint8_t byte);
// The byte of a code point, or nothing when Windows-1252 has no such character.
std::optional<uint8_t> UnicodeToCp1252(char32_t code);

// Appends the UTF-8 bytes of one code point (at most U+10FFFF).
void AppendUtf8(std::string &out, char32_t code);

std::string Cp1252ToUtf8(const std::string &bytes);
// Fails (returns nothing) on malformed UTF-8 or a character with no byte;
// `badAt`, when given, receives the 0-based index of the offending character.
std::optional<std::string> Utf8ToCp1252(const std::string &utf8, size_t *badAt = nullptr);

// Upper-cases a to z and the small Windows-1252 letters that have a capital
// (š œ ž ÿ and à to þ except ÷); every other byte is returned unchanged.
uint8_t Cp1252UpperLetter(uint8_t byte);
