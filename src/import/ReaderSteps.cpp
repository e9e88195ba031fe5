// SPDX-License-Identifier: MIT
#include "ReaderSteps.h"

#include "RecordProjection.h"
#include "puzzle/Cp1252.h"
#include "puzzle/PermittedKeys.h"
#include "puzzle/Utf8Text.h"

#include <algorithm>

namespace {
const uint8_t ELLIPSIS = 0x85; // '…' in Windows-1252

// Letters of Windows-1252 after upper-casing: A to Z and the accented capitals
// (Š Œ Ž Ÿ, À to Ö, Ø to Þ) and ß, which has none.
bool IsLetterByte(uint8_t byte)
{
    // Expects an already upper-cased byte: lower-case letters from 0xE0 up fail. The gap at 0xD7
    // keeps out the multiplication sign, which sits between the accented capitals.
    return (byte >= 'A' && byte <= 'Z') || byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9F
        || (byte >= 0xC0 && byte <= 0xD6) || (byte >= 0xD8 && byte <= 0xDF);
}

int ExtraLetterCount(int language)
{
    TPermittedKeys keys;
    ChoosePermittedKeys(keys, language);
    int count = 0;
    // A to Z lie below this range, so they add nothing to the count; it ends at 0xDF, before the
    // lower-case accented letters.
    for (int code = 128; code <= 223; ++code)
        count += keys.Contains(code) ? 1 : 0;
    return count;
}
} // namespace

std::string SquareName(int row, int col)
{
    return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

void CheckShownNumbers(const std::vector<TModelRow> &rows, const std::vector<TShownNumber> &shown,
                       std::vector<TPuzzleError> &errors)
{
    const std::vector<TNumberedSquare> squares = NumberSquares(rows);
    for (const TShownNumber &label : shown) {
        const auto found = std::find_if(squares.begin(), squares.end(), [&label](const TNumberedSquare &square) {
            return square.Row == label.Row && square.Col == label.Col;
        });
        // A square that starts no word is missing from the list and counts as 0, so a label of 0
        // on such a square agrees with the player and raises no error.
        const int ours = found == squares.end() ? 0 : found->Number;
        if (ours == label.Number)
            continue;
        errors.push_back({0, SquareName(label.Row, label.Col) + ": the file numbers this square "
                                 + std::to_string(label.Number) + ", but the player "
                                 + (ours > 0 ? "numbers it " + std::to_string(ours) : "gives it no number")});
    }
}

std::optional<int> ChooseLanguage(const std::vector<uint8_t> &letters)
{
    std::optional<int> best;
    int bestCount = 0;
    for (int language = 0; language <= 8; ++language) {
        TPermittedKeys keys;
        ChoosePermittedKeys(keys, language);
        // With no letters at all this holds for every language, so the one with the fewest extra
        // letters wins.
        const bool holdsAll = std::all_of(letters.begin(), letters.end(),
                                          [&keys](uint8_t letter) { return keys.Contains(letter); });
        const int count = ExtraLetterCount(language);
        // bestCount starts at 0, so the first match has to be taken through !best. The strict
        // comparison then keeps the lower code on a tie.
        if (holdsAll && (!best || count < bestCount)) {
            best = language;
            bestCount = count;
        }
    }
    return best;
}

std::string ShortenCp1252(const std::string &bytes, size_t capacity)
{
    // A capacity of 0 has no room even for the '…', and capacity - 1 would wrap around; the text
    // comes back whole.
    if (bytes.size() <= capacity || capacity == 0)
        return bytes;
    const size_t room = capacity - 1; // for the '…'
    std::string kept;
    // The search starts at index room itself, because a blank there still leaves room bytes before
    // it. With capacity 10, "the quick brown" has a blank at index 9, so "the quick" is kept and
    // the '…' makes 10 bytes.
    const size_t blank = bytes.rfind(' ', room);
    if (blank != std::string::npos)
        kept = bytes.substr(0, blank);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t'))
        kept.pop_back();
    // Also reached when the only blanks in reach are leading ones, since nothing is left once they
    // are stripped.
    if (kept.empty())
        kept = bytes.substr(0, room); // one long word: cut inside it
    return kept + static_cast<char>(ELLIPSIS);
}

void ShortenTexts(TPuzzleModel &model, std::vector<TPuzzleError> &warnings)
{
    auto shorten = [&warnings](std::string &text, size_t capacity, int line, const std::string &what) {
        // The length is measured without outer blanks and in Windows-1252 bytes, so an accented
        // letter counts once although UTF-8 needs two bytes for it. A text that fits is left
        // untouched, blanks included.
        const auto bytes = Utf8ToCp1252(TrimBlanks(text));
        if (!bytes || bytes->size() <= capacity)
            return;
        const std::string cut = ShortenCp1252(*bytes, capacity);
        text = Cp1252ToUtf8(cut);
        warnings.push_back({line, what + " is " + std::to_string(bytes->size())
                                      + " characters long; shortened to " + std::to_string(cut.size())
                                      + ": \"" + EscapeControls(text) + "\""});
    };
    shorten(model.Author, MAX_AUTHOR_LEN, model.AuthorLine, "the author");
    for (const char *direction : {"across", "down"}) {
        std::vector<TModelClue> &clues = std::string(direction) == "across" ? model.Across : model.Down;
        for (size_t i = 0; i < clues.size(); ++i) {
            TModelClue &clue = clues[i];
            std::string what = "the clue";
            // Without a line to point at, the message has to name the clue: by its number, as in
            // "down 7: the clue", or by its place in the list, as in "down clue 3: the clue", when
            // it has none.
            if (clue.Line == 0)
                what = std::string(direction) + " "
                    + (clue.Number > 0 ? std::to_string(clue.Number) : "clue " + std::to_string(i + 1))
                    + ": the clue";
            shorten(clue.Text, MAX_CLUE_LEN, clue.Line, what);
        }
    }
}

int ChooseModelLanguage(const TPuzzleModel &model)
{
    TPermittedKeys widest;
    ChoosePermittedKeys(widest, 8);
    std::vector<uint8_t> letters;
    for (const TModelRow &row : model.Rows) {
        for (const TModelCell &cell : row.Cells) {
            // Counts characters, not bytes: "É" is one and takes part, while a rebus answer such
            // as "ABC" is skipped and has no say in the language.
            const auto characters = SplitUtf8(cell.Letter);
            if (cell.Black || !characters || characters->size() != 1)
                continue;
            const auto single = Utf8ToCp1252(cell.Letter);
            if (!single)
                continue;
            const uint8_t byte = Cp1252UpperLetter(static_cast<uint8_t>((*single)[0]));
            // Letters that even language 8 lacks are dropped here; a single one of them would
            // otherwise rule out every language in ChooseLanguage.
            if (IsLetterByte(byte) && byte != BLACK_CELL && widest.Contains(byte))
                letters.push_back(byte);
        }
    }
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    // The widest language holds every letter kept, so one always does.
    return ChooseLanguage(letters).value_or(8);
}

bool TakeSavedEntry(TFullPuzzle &full, int col, int row, const std::string &text)
{
    const auto entry = SolverEntryText(text);
    if (!entry)
        return false;
    // The test for a white square comes first, so Cell is read only for a position inside the
    // grid. An entry for any other square is ignored and still returns true, because the text
    // itself was valid.
    if (full.IsWhiteInGrid(col, row) && !full.Cell(col, row).Given)
        full.SetEntry(col, row, *entry);
    return true;
}

void WarnKeyUnused(TImportResult &result, const TImportOptions &options)
{
    if (!options.Key.empty())
        result.Warnings.push_back({0, "--key has no use: only .puz files are scrambled"});
}

void FinishImport(TImportResult &result, const TImportOptions &options, bool languageGiven)
{
    // After a reading error the model may be incomplete, so nothing is built and the errors stay
    // as they are.
    if (!result.Ok())
        return;
    TPuzzleModel &model = result.Model;
    if (options.Language) {
        model.Language = *options.Language;
        // The language no longer comes from the source, so a message about it must not point at a
        // source line.
        model.LanguageLine = 0;
    } else if (!languageGiven) {
        model.Language = ChooseModelLanguage(model);
    }
    // Answers are held to the language only when the source or the options named it. A language
    // picked from the letters may lack some of them, and checking would turn those into errors.
    TFullBuildResult built = BuildFullPuzzle(model, languageGiven || options.Language.has_value());
    if (!built.Ok()) {
        for (TPuzzleError &error : built.Errors)
            result.Errors.push_back(std::move(error));
        return;
    }
    // Full must be in place before the next line, which derives the record model from it and
    // overwrites the source model. On the error path above, neither is changed.
    result.Full = std::move(built.Full);
    result.Model = RecordModel(result.Full);
}
