// SPDX-License-Identifier: MIT
// Checks shared by the targets of the packer: what a record built from a
// puzzle model must satisfy.
#pragma once

#include "FuzzSupport.h"

#include "PuzzleBuilder.h"
#include "TextPuzzle.h"
#include "puzzle/Utf8Text.h"
#include "logic/ClueLists.h"
#include "logic/Numbering.h"
#include "puzzle/Cp1252.h"
#include "puzzle/PermittedKeys.h"
#include "puzzle/PuzzleRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace fuzz {

inline bool AllZero(const void *bytes, size_t size)
{
    const auto *p = static_cast<const uint8_t *>(bytes);
    return std::all_of(p, p + size, [](uint8_t b) { return b == 0; });
}

// A message goes to a terminal as one line: it must be UTF-8 without a C0
// control, DEL or a C1 control (U+0080 to U+009F, C2 80 to C2 9F in UTF-8),
// whatever text of the file it quotes.
inline void CheckMessageIsOneSafeLine(const std::string &message)
{
    FUZZ_CHECK(SplitUtf8(message).has_value());
    for (size_t i = 0; i < message.size(); ++i) {
        const auto byte = static_cast<uint8_t>(message[i]);
        FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
        if (byte == 0xC2 && i + 1 < message.size())
            FUZZ_CHECK(static_cast<uint8_t>(message[i + 1]) >= 0xA0);
    }
}

inline std::string NumberField(int n)
{
    const std::string digits = std::to_string(n);
    return n <= 9 ? "  " + digits : n <= 99 ? " " + digits : digits;
}

// The clue list of one direction: the number the grid shows for each word and
// the model's clue text in Windows-1252.
inline void CheckEntries(const std::vector<std::string> &entries, const std::vector<TModelClue> &clues,
                         const std::vector<int> &numbers)
{
    FUZZ_CHECK(entries.size() == clues.size());
    FUZZ_CHECK(entries.size() == numbers.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (clues[i].Number != 0)
            FUZZ_CHECK(clues[i].Number == numbers[i]);
        const std::optional<std::string> text = Utf8ToCp1252(TrimBlanks(clues[i].Text));
        FUZZ_CHECK(text);
        FUZZ_CHECK(entries[i] == NumberField(numbers[i]) + " " + *text);
    }
}

// A record the builder made from `model`: playable, numbered as the player
// numbers it, with the model's letters, clues and author, zero in every byte
// it does not use, and a text form that packs back to the same bytes.
inline void CheckPackedRecord(const TPuzzleRecord &record, const TPuzzleModel &model)
{
    FUZZ_CHECK(ValidateRecord(record).empty());
    const int n = record.GridSize;
    FUZZ_CHECK(n == static_cast<int>(model.Rows.size()));

    TPermittedKeys keys;
    ChoosePermittedKeys(keys, model.Language);
    FUZZ_CHECK(record.LanguageCode == model.Language);

    std::vector<int> acrossNumbers;
    std::vector<int> downNumbers;
    int words = 0;
    for (int row = 1; row <= MAX_GRID; ++row) {
        for (int col = 1; col <= MAX_GRID; ++col) {
            const uint8_t cell = record.Solution(col, row);
            const TClueRef &ref = record.Ref(col, row);
            FUZZ_CHECK(record.Entry(col, row) == 0);
            if (col > n || row > n) {
                FUZZ_CHECK(cell == 0);
                FUZZ_CHECK(ref.Across == 0 && ref.Down == 0);
                continue;
            }
            FUZZ_CHECK(record.IsBlack(col, row)
                       == model.Rows[static_cast<size_t>(row - 1)].Cells[static_cast<size_t>(col - 1)].Black);
            if (!record.IsBlack(col, row))
                FUZZ_CHECK(keys.Contains(cell) && cell != 8 && cell != 13 && cell != ' ' && cell != '+');
            const int number = ClueNumberAt(record, col, row);
            if (IsAcrossStart(record, col, row)) {
                ++words;
                acrossNumbers.push_back(number);
                FUZZ_CHECK(ref.Across == words);
                FUZZ_CHECK(WordOrderOfAcross(record, static_cast<int>(acrossNumbers.size())) == words);
                const TCell at = FindAcrossRef(record, words);
                FUZZ_CHECK(at.Col == col && at.Row == row);
            }
            if (IsDownStart(record, col, row)) {
                ++words;
                downNumbers.push_back(number);
                FUZZ_CHECK(ref.Down == words);
                FUZZ_CHECK(WordOrderOfDown(record, static_cast<int>(downNumbers.size())) == words);
                const TCell at = FindDownRef(record, words);
                FUZZ_CHECK(at.Col == col && at.Row == row);
            }
        }
    }
    FUZZ_CHECK(words <= MAX_CLUES);

    // Clue slots past the last word, and text bytes past each length, are zero.
    for (int k = 1; k <= MAX_CLUES; ++k) {
        const TClueText &slot = record.ClueTexts[k - 1];
        if (k > words)
            FUZZ_CHECK(slot.Len == 0);
        FUZZ_CHECK(slot.Len <= MAX_CLUE_LEN);
        FUZZ_CHECK(AllZero(slot.Text + slot.Len, MAX_CLUE_LEN - slot.Len));
    }
    FUZZ_CHECK(record.Author.Len <= MAX_AUTHOR_LEN);
    FUZZ_CHECK(AllZero(record.Author.Text + record.Author.Len, MAX_AUTHOR_LEN - record.Author.Len));
    const std::optional<std::string> author = Utf8ToCp1252(TrimBlanks(model.Author));
    FUZZ_CHECK(author && record.AuthorText() == *author);

    const TClueEntries entries = BuildClueEntries(record);
    CheckEntries(entries.Across, model.Across, acrossNumbers);
    CheckEntries(entries.Down, model.Down, downNumbers);

    const std::string roundTrip = CheckDumpRoundTrip(record);
    if (!roundTrip.empty()) {
        std::fprintf(stderr, "dump round trip: %s\n", roundTrip.c_str());
        FUZZ_CHECK(roundTrip.empty());
    }
}

} // namespace fuzz
