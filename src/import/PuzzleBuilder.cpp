// SPDX-License-Identifier: MIT
#include "PuzzleBuilder.h"


#include "puzzle/Utf8Text.h"
#include "logic/Numbering.h"
#include "puzzle/Cp1252.h"
#include "puzzle/PermittedKeys.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {
class TErrorList {
public:
    explicit TErrorList(std::vector<TPuzzleError> &errors) : Errors(errors) {}
    // Messages quote clue texts and letters, so they are kept to one safe line.
    void Add(int line, const std::string &message) { Errors.push_back({line, EscapeControls(message)}); }
    size_t Count() const { return Errors.size(); }

private:
    std::vector<TPuzzleError> &Errors;
};

// Backspace, Enter, space and + are members of every key set, but they are
// commands to the player, never letters.
bool IsCommandKey(int code)
{
    return code == 8 || code == 13 || code == 32 || code == 43;
}

std::string DescribeLetters(int language)
{
    TPermittedKeys keys;
    ChoosePermittedKeys(keys, language);
    std::string extra;
    for (int code = 128; code <= 223; ++code)
        if (keys.Contains(code) && code != BLACK_CELL)
            extra += " " + Cp1252ToUtf8(std::string(1, static_cast<char>(code)));
    return extra.empty() ? "A to Z" : "A to Z and" + extra;
}

std::string JoinNumbers(const std::vector<int> &numbers)
{
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// The single-byte form of one text field, or nothing (with an error) when it
// cannot be stored: not UTF-8, a character without a Windows-1252 byte, a
// control character, or too long for its field.
std::optional<std::string> ToRecordText(const std::string &utf8, size_t capacity,
                                        const std::string &what, int line, TErrorList &errors)
{
    const std::string trimmed = TrimBlanks(utf8);
    // A text that converts is well-formed; its characters are split only to
    // name what is wrong.
    size_t badAt = 0;
    const auto bytes = Utf8ToCp1252(trimmed, &badAt);
    if (!bytes) {
        const auto characters = SplitUtf8(trimmed);
        if (!characters) {
            errors.Add(line, what + " is not valid UTF-8");
            return std::nullopt;
        }
        const std::string &bad = (*characters)[badAt];
        errors.Add(line, what + " holds '" + bad + "' (" + CodePointName(bad)
                             + "), which has no Windows-1252 character");
        return std::nullopt;
    }
    for (size_t i = 0; i < bytes->size(); ++i) {
        const auto byte = static_cast<unsigned char>((*bytes)[i]);
        if (byte < 0x20 || byte == 0x7F) {
            errors.Add(line, what + " holds the control character " + CodePointName((*SplitUtf8(trimmed))[i]));
            return std::nullopt;
        }
    }
    if (bytes->size() > capacity) {
        errors.Add(line, what + " is " + std::to_string(bytes->size())
                             + " characters long; at most " + std::to_string(capacity)
                             + " fit (--shorten cuts it at a blank)");
        return std::nullopt;
    }
    return bytes;
}

// Errors in the order of the lines they name; those of one line keep theirs.
void SortByLine(std::vector<TPuzzleError> &errors)
{
    std::stable_sort(errors.begin(), errors.end(),
                     [](const TPuzzleError &a, const TPuzzleError &b) { return a.Line < b.Line; });
}

// The grid's rows: there are some, the first has cells and no more than
// `widest`, and every row has as many as the first. `noun` names a cell in
// the messages. Returns the first row's width.
size_t CheckRowWidths(const TPuzzleModel &model, TErrorList &errors, size_t widest, const char *noun)
{
    if (model.Rows.empty()) {
        errors.Add(model.GridLine > 0 ? model.GridLine : model.LastLine, "the grid has no rows");
        return 0;
    }
    const size_t width = model.Rows.front().Cells.size();
    const int firstLine = model.Rows.front().Line;
    if (width == 0)
        errors.Add(firstLine, "the first grid row has no cells");
    else if (width > widest)
        errors.Add(firstLine, "the grid is " + std::to_string(width) + " " + noun + " wide; at most "
                                  + std::to_string(widest) + " fit");
    for (size_t r = 1; r < model.Rows.size(); ++r) {
        const size_t cells = model.Rows[r].Cells.size();
        if (cells != width)
            errors.Add(model.Rows[r].Line, "grid row " + std::to_string(r + 1) + " has "
                                               + std::to_string(cells) + " cells but row 1 has "
                                               + std::to_string(width));
    }
    return width;
}

bool CheckGridShape(const TPuzzleModel &model, TErrorList &errors)
{
    const size_t before = errors.Count();
    const size_t width = CheckRowWidths(model, errors, MAX_GRID, "cells");
    if (model.Rows.empty())
        return false;
    if (errors.Count() == before && model.Rows.size() != width) {
        const size_t rows = model.Rows.size();
        const int line = rows > width ? model.Rows[width].Line : model.Rows.back().Line;
        errors.Add(line, "the grid has " + std::to_string(rows) + " rows but is "
                             + std::to_string(width) + " cells wide; it must be square");
    }
    return errors.Count() == before;
}

void FillSolution(const TPuzzleModel &model, bool checkLanguage, TPuzzleRecord &record,
                  TErrorList &errors)
{
    TPermittedKeys keys;
    ChoosePermittedKeys(keys, model.Language);
    const int n = record.GridSize;
    for (int row = 1; row <= n; ++row) {
        const TModelRow &source = model.Rows[static_cast<size_t>(row - 1)];
        for (int col = 1; col <= n; ++col) {
            const TModelCell &cell = source.Cells[static_cast<size_t>(col - 1)];
            uint8_t &solution = record.SolutionGrid[col - 1][row - 1];
            if (cell.Black) {
                solution = BLACK_CELL;
                continue;
            }
            const std::string where = (source.Line > 0 ? std::string() : "row " + std::to_string(row) + ", ")
                + "column " + std::to_string(col) + ": ";
            const auto characters = SplitUtf8(cell.Letter);
            if (!characters || characters->size() != 1) {
                errors.Add(source.Line, where + (cell.Letter.empty() ? "the white cell has no letter"
                                                 : "'" + cell.Letter + "' is not one letter"));
                break; // one message a row is enough
            }
            const auto byte = Utf8ToCp1252(cell.Letter);
            if (!byte) {
                errors.Add(source.Line, where + "'" + cell.Letter + "' (" + CodePointName(cell.Letter)
                                            + ") has no Windows-1252 character");
                break;
            }
            const uint8_t letter = Cp1252UpperLetter(static_cast<uint8_t>((*byte)[0]));
            const std::string shown = Cp1252ToUtf8(std::string(1, static_cast<char>(letter)));
            if (letter == BLACK_CELL) {
                errors.Add(source.Line, where + "'" + shown
                                            + "' cannot be a solution letter: its byte marks a black cell");
                break;
            }
            if (checkLanguage && (!keys.Contains(letter) || IsCommandKey(letter))) {
                errors.Add(source.Line, where + "'" + cell.Letter + "' is not a letter of language "
                                            + std::to_string(model.Language) + " ("
                                            + DescribeLetters(model.Language) + ")");
                break;
            }
            solution = letter;
        }
    }
}

// A source without lines (an imported file) names the clue instead: "across 5: ".
std::string WithoutLine(const TModelClue &clue, const std::string &direction, size_t index)
{
    if (clue.Line > 0)
        return {};
    if (clue.Number > 0)
        return direction + " " + std::to_string(clue.Number) + ": ";
    return direction + " clue " + std::to_string(index + 1) + ": ";
}

// The same for a clue whose number does not fit: its text shows which one it is.
std::string NameWithoutLine(const TModelClue &clue, const std::string &direction, size_t index)
{
    if (clue.Line > 0)
        return {};
    std::string text = TrimBlanks(clue.Text);
    const auto characters = SplitUtf8(text);
    if (characters && characters->size() > 30) {
        text.clear();
        for (size_t i = 0; i < 27; ++i)
            text += (*characters)[i];
        text += "...";
    }
    const std::string name = clue.Number > 0 ? direction + " " + std::to_string(clue.Number)
                                             : direction + " clue " + std::to_string(index + 1);
    return name + " \"" + text + "\": ";
}

struct TWordStart {
    int Col = 0;
    int Row = 0;
    bool Across = false;
};

// The clue of each word of one direction, in word order; null for a word
// without a clue. Numbers that do not fit the grid are reported by line.
std::vector<const TModelClue *> MatchClues(const std::string &direction,
                                           const std::vector<int> &expected,
                                           const std::vector<TModelClue> &clues, int sectionLine,
                                           int lastLine, TErrorList &errors)
{
    std::vector<const TModelClue *> assigned(expected.size(), nullptr);
    size_t next = 0;
    for (size_t index = 0; index < clues.size(); ++index) {
        const TModelClue &clue = clues[index];
        // Named in the errors only.
        auto name = [&clue, &direction, index] { return NameWithoutLine(clue, direction, index); };
        if (clue.Number == 0) {
            if (next < expected.size())
                assigned[next++] = &clue;
            else
                errors.Add(clue.Line, name() + "extra " + direction + " clue: the grid has only "
                                          + std::to_string(expected.size()) + " " + direction + " words");
            continue;
        }
        const auto from = expected.begin() + static_cast<long>(next);
        const auto found = std::lower_bound(from, expected.end(), clue.Number);
        if (found != expected.end() && *found == clue.Number) {
            if (found != from)
                errors.Add(clue.Line, name() + "missing " + direction + " clue"
                                          + (found - from > 1 ? "s " : " ")
                                          + JoinNumbers(std::vector<int>(from, found))
                                          + " before " + direction + " " + std::to_string(clue.Number));
            const auto index = static_cast<size_t>(found - expected.begin());
            assigned[index] = &clue;
            next = index + 1;
            continue;
        }
        const auto earlier = std::lower_bound(expected.begin(), from, clue.Number);
        if (earlier != from && *earlier == clue.Number) {
            const TModelClue *first = assigned[static_cast<size_t>(earlier - expected.begin())];
            if (first)
                errors.Add(clue.Line, name() + "a second clue for " + direction + " "
                                          + std::to_string(clue.Number)
                                          + (first->Line > 0 ? " (the first is on line "
                                                                   + std::to_string(first->Line) + ")"
                                                             : std::string()));
            else
                errors.Add(clue.Line, name() + direction + " " + std::to_string(clue.Number)
                                          + " is out of order: clues follow their numbers");
        } else if (next < expected.size()) {
            errors.Add(clue.Line, name() + "wrong clue number: the grid has no " + direction + " word "
                                      + std::to_string(clue.Number) + "; the next " + direction
                                      + " word is " + std::to_string(expected[next]));
        } else {
            errors.Add(clue.Line, name() + "extra " + direction + " clue: the grid has no " + direction
                                      + " word " + std::to_string(clue.Number)
                                      + (expected.empty() ? std::string()
                                                          : "; its last " + direction + " word is "
                                                                + std::to_string(expected.back())));
        }
    }
    if (next < expected.size()) {
        const std::vector<int> missing(expected.begin() + static_cast<long>(next), expected.end());
        int line = lastLine;
        if (!clues.empty())
            line = clues.back().Line;
        else if (sectionLine > 0)
            line = sectionLine;
        errors.Add(line, "missing " + direction + " clue" + (missing.size() > 1 ? "s " : " ")
                             + JoinNumbers(missing));
    }
    return assigned;
}

void StoreText(const std::string &bytes, uint8_t &length, char *text)
{
    length = static_cast<uint8_t>(bytes.size());
    std::memcpy(text, bytes.data(), bytes.size());
}
} // namespace

std::string FormatPuzzleError(const std::string &file, const TPuzzleError &error)
{
    const std::string where = EscapeControls(file);
    const std::string message = EscapeControls(error.Message);
    if (error.Line > 0)
        return where + ":" + std::to_string(error.Line) + ": " + message;
    return where + ": " + message;
}

std::string ClueWithEnumeration(const std::string &text, const std::string &enumeration)
{
    const std::string trimmed = TrimBlanks(text);
    if (TrimBlanks(enumeration).empty())
        return trimmed;
    const std::string shown = "(" + TrimBlanks(enumeration) + ")";
    if (trimmed.size() >= shown.size() && trimmed.compare(trimmed.size() - shown.size(), shown.size(), shown) == 0)
        return trimmed;
    return trimmed + (trimmed.empty() ? "" : " ") + shown;
}

TBuildResult BuildPuzzleRecord(const TPuzzleModel &model)
{
    TBuildResult result;
    TErrorList errors(result.Errors);
    auto finish = [&result]() {
        SortByLine(result.Errors);
        if (!result.Errors.empty())
            result.Record = TPuzzleRecord{};
        return result;
    };
    TPuzzleRecord &record = result.Record;

    const bool languageOk = model.Language >= 0 && model.Language <= 8;
    if (!languageOk)
        errors.Add(model.LanguageLine, "language " + std::to_string(model.Language)
                                           + " is outside 0 to 8");
    else
        record.LanguageCode = static_cast<uint8_t>(model.Language);

    if (const auto author = ToRecordText(model.Author, MAX_AUTHOR_LEN, "the author",
                                         model.AuthorLine, errors))
        StoreText(*author, record.Author.Len, record.Author.Text);

    std::vector<std::optional<std::string>> acrossTexts, downTexts;
    for (size_t i = 0; i < model.Across.size(); ++i) {
        const TModelClue &clue = model.Across[i];
        acrossTexts.push_back(ToRecordText(ClueWithEnumeration(clue.Text, clue.Enumeration), MAX_CLUE_LEN, WithoutLine(clue, "across", i) + "the clue text",
                                           clue.Line, errors));
    }
    for (size_t i = 0; i < model.Down.size(); ++i) {
        const TModelClue &clue = model.Down[i];
        downTexts.push_back(ToRecordText(ClueWithEnumeration(clue.Text, clue.Enumeration), MAX_CLUE_LEN, WithoutLine(clue, "down", i) + "the clue text",
                                         clue.Line, errors));
    }

    if (!CheckGridShape(model, errors))
        return finish();
    record.GridSize = static_cast<int16_t>(model.Rows.size());
    FillSolution(model, languageOk, record, errors);

    // Word starts depend only on the black cells, so they are sound even
    // when some letters were refused.
    const int n = record.GridSize;
    std::vector<TWordStart> words;
    std::vector<int> acrossNumbers, downNumbers;
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            if (IsAcrossStart(record, col, row)) {
                words.push_back({col, row, true});
                acrossNumbers.push_back(ClueNumberAt(record, col, row));
            }
            if (IsDownStart(record, col, row)) {
                words.push_back({col, row, false});
                downNumbers.push_back(ClueNumberAt(record, col, row));
            }
        }
    }
    if (words.size() > MAX_CLUES) {
        errors.Add(model.GridLine > 0 ? model.GridLine : model.Rows.front().Line,
                   "the grid has " + std::to_string(words.size()) + " words; a puzzle holds at most "
                       + std::to_string(MAX_CLUES));
        return finish();
    }
    const auto across = MatchClues("across", acrossNumbers, model.Across, model.AcrossLine,
                                   model.LastLine, errors);
    const auto down = MatchClues("down", downNumbers, model.Down, model.DownLine,
                                 model.LastLine, errors);
    if (!result.Errors.empty())
        return finish();

    // Slots follow word order: reading order of the start cells, and at a
    // cell its across word before its down word.
    size_t acrossIndex = 0, downIndex = 0;
    uint16_t slot = 0;
    for (const TWordStart &word : words) {
        ++slot;
        TClueRef &ref = record.ClueRef[word.Col - 1][word.Row - 1];
        const TModelClue *clue = nullptr;
        const std::optional<std::string> *text = nullptr;
        if (word.Across) {
            ref.Across = slot;
            clue = across[acrossIndex++];
            text = &acrossTexts[static_cast<size_t>(clue - model.Across.data())];
        } else {
            ref.Down = slot;
            clue = down[downIndex++];
            text = &downTexts[static_cast<size_t>(clue - model.Down.data())];
        }
        TClueText &stored = record.ClueTexts[slot - 1];
        StoreText(**text, stored.Len, stored.Text);
    }
    return finish();
}

namespace {
// A character that cannot be an answer: a blank, a control character, a
// character of no width, or the
// replacement character that stands for a byte no encoding defines.
bool IsInvisible(const std::string &character)
{
    const auto byte = static_cast<unsigned char>(character[0]);
    // The zero-width no-break space (byte order mark) and the zero-width
    // space show nothing and no keyboard types them.
    return character == " " || character == "\xC2\xA0" || character == "\xEF\xBF\xBD" || character == "\xEF\xBB\xBF"
        || character == "\xE2\x80\x8B" || byte < 0x20 || byte == 0x7F
        || (character.size() == 2 && byte == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0);
}

// Upper case for the characters Windows-1252 has; others are kept as written.
std::string UpperAnswer(const std::vector<std::string> &characters)
{
    std::string answer;
    for (const std::string &character : characters) {
        const auto byte = Utf8ToCp1252(character);
        answer += byte ? Cp1252ToUtf8(std::string(1, static_cast<char>(
                             Cp1252UpperLetter(static_cast<uint8_t>((*byte)[0])))))
                       : character;
    }
    return answer;
}

} // namespace

std::optional<std::string> SolverEntryText(const std::string &utf8)
{
    // As much as a square of the kept letters holds.
    constexpr size_t MOST_ENTRY_BYTES = 64;
    const auto characters = SplitUtf8(utf8);
    if (utf8.size() > MOST_ENTRY_BYTES || !characters || characters->empty()
        || std::any_of(characters->begin(), characters->end(), IsInvisible))
        return std::nullopt;
    return UpperAnswer(*characters);
}

namespace {
bool CheckFullGridShape(const TPuzzleModel &model, TErrorList &errors)
{
    const size_t before = errors.Count();
    CheckRowWidths(model, errors, MAX_FULL_GRID, "squares");
    if (model.Rows.empty())
        return false;
    if (model.Rows.size() > MAX_FULL_GRID)
        errors.Add(model.Rows[MAX_FULL_GRID].Line, "the grid has " + std::to_string(model.Rows.size())
                                                       + " rows; at most " + std::to_string(MAX_FULL_GRID) + " fit");
    return errors.Count() == before;
}

// A clue text of the full puzzle: UTF-8 without control characters, trimmed.
std::optional<std::string> ToFullText(const std::string &utf8, const std::string &what, int line, TErrorList &errors)
{
    const std::string trimmed = TrimBlanks(utf8);
    if (!IsUtf8(trimmed)) {
        errors.Add(line, what + " is not valid UTF-8");
        return std::nullopt;
    }
    // In UTF-8 a byte below 0x80 is always a character of its own.
    const auto control = std::find_if(trimmed.begin(), trimmed.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control != trimmed.end()) {
        errors.Add(line, what + " holds the control character " + CodePointName(std::string(1, *control)));
        return std::nullopt;
    }
    return trimmed;
}
// The styled stretches of `text` as they fall on `kept`, the text with its
// blanks at either end dropped: cut to the kept text, moved to character
// boundaries, in order and without overlaps; empty stretches go.
std::vector<TTextRun> KeptStyles(const std::string &text, const std::string &kept, const std::vector<TTextRun> &styles)
{
    std::vector<TTextRun> runs;
    const size_t offset = kept.empty() ? 0 : text.find(kept);
    auto boundary = [&kept](size_t at) {
        at = std::min(at, kept.size());
        while (at < kept.size() && (static_cast<unsigned char>(kept[at]) & 0xC0) == 0x80)
            ++at;
        return at;
    };
    size_t done = 0;
    for (const TTextRun &run : styles) {
        const uint8_t style = run.Style & STYLE_ALL;
        const size_t from = static_cast<size_t>(run.Start) < offset ? 0 : run.Start - offset;
        const size_t to = static_cast<size_t>(run.Start) + run.Length < offset ? 0 : run.Start + run.Length - offset;
        const size_t start = boundary(std::max(from, done));
        const size_t end = boundary(to);
        if (style == 0 || end <= start)
            continue;
        if (!runs.empty() && runs.back().Style == style && runs.back().Start + runs.back().Length == start)
            runs.back().Length += static_cast<uint32_t>(end - start);
        else
            runs.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), style});
        done = end;
    }
    return runs;
}
} // namespace

TFullBuildResult BuildFullPuzzle(const TPuzzleModel &model, bool checkLanguage)
{
    TFullBuildResult result;
    TErrorList errors(result.Errors);
    auto finish = [&result]() {
        SortByLine(result.Errors);
        if (!result.Errors.empty())
            result.Full = TFullPuzzle{};
        return result;
    };
    TFullPuzzle &full = result.Full;
    const bool languageOk = model.Language >= 0 && model.Language <= 8;
    if (!languageOk)
        errors.Add(model.LanguageLine, "language " + std::to_string(model.Language) + " is outside 0 to 8");
    full.Language = model.Language;
    full.HasSolution = model.HasSolution;
    if (const auto author = ToFullText(model.Author, "the author", model.AuthorLine, errors))
        full.Author = *author;
    if (const auto title = ToFullText(model.Title, "the title", 0, errors))
        full.Title = *title;
    if (const auto copyright = ToFullText(model.Copyright, "the copyright", 0, errors))
        full.Copyright = *copyright;
    std::string notes = model.Notes;
    for (char &c : notes)
        if (c == '\r' || c == '\t')
            c = ' ';
    std::string flatNotes = notes;
    for (char &c : flatNotes)
        if (c == '\n')
            c = ' ';
    if (ToFullText(flatNotes, "the notes", 0, errors)) {
        // Lines lose their trailing blanks; the notes their leading and
        // trailing blank lines.
        std::string kept;
        size_t start = 0;
        while (start <= notes.size()) {
            size_t end = notes.find('\n', start);
            if (end == std::string::npos)
                end = notes.size();
            std::string line = notes.substr(start, end - start);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            kept += (start > 0 ? "\n" : "") + line;
            start = end + 1;
        }
        while (!kept.empty() && kept.back() == '\n')
            kept.pop_back();
        const size_t first = kept.find_first_not_of(" \n");
        full.Notes = first == std::string::npos ? std::string() : kept.substr(first);
    }

    if (!CheckFullGridShape(model, errors))
        return finish();
    full.Resize(static_cast<int>(model.Rows.front().Cells.size()), static_cast<int>(model.Rows.size()));
    TPermittedKeys keys, widest;
    ChoosePermittedKeys(keys, languageOk ? model.Language : 0);
    ChoosePermittedKeys(widest, 8);
    for (int row = 1; row <= full.Height; ++row) {
        const TModelRow &source = model.Rows[static_cast<size_t>(row - 1)];
        for (int col = 1; col <= full.Width; ++col) {
            const TModelCell &from = source.Cells[static_cast<size_t>(col - 1)];
            TFullCell &cell = full.Cells[full.Index(col, row)];
            cell.Black = from.Black || from.Void;
            cell.Void = from.Void;
            cell.Bars = from.Bars & (BAR_TOP | BAR_LEFT | BAR_BOTTOM | BAR_RIGHT);
            if (cell.Black)
                continue;
            cell.Circled = from.Circled;
            cell.Shade = from.Shade == NO_SHADE ? NO_SHADE : (from.Shade & 0xFFFFFFu);
            cell.Given = from.Given;
            if (!model.HasSolution && !from.Given)
                continue;
            const std::string where = (source.Line > 0 ? std::string() : "row " + std::to_string(row) + ", ")
                + "column " + std::to_string(col) + ": ";
            const auto characters = SplitUtf8(from.Letter);
            if (!characters || characters->empty()) {
                errors.Add(source.Line, where + (from.Letter.empty() ? "the white square has no answer"
                                                                      : "the answer is not valid UTF-8"));
                continue;
            }
            const auto invisible = std::find_if(characters->begin(), characters->end(), IsInvisible);
            if (invisible != characters->end()) {
                errors.Add(source.Line, where + "the answer holds "
                                            + (*invisible == " " ? std::string("a blank") : CodePointName(*invisible))
                                            + ", which cannot be typed into a square");
                continue;
            }
            cell.Answer = UpperAnswer(*characters);
            const auto hasBar = [](const std::string &answer) { return answer.find('|') != std::string::npos; };
            if (!from.OtherLetters.empty()
                && (hasBar(from.Letter) || std::any_of(from.OtherLetters.begin(), from.OtherLetters.end(), hasBar))) {
                errors.Add(source.Line, where + "a square with more than one right answer has no '|' in its answers");
                continue;
            }
            for (const std::string &other : from.OtherLetters) {
                const auto otherCharacters = SplitUtf8(other);
                if (!otherCharacters || otherCharacters->empty()
                    || std::any_of(otherCharacters->begin(), otherCharacters->end(), IsInvisible)) {
                    errors.Add(source.Line, where + "the further answer '" + other + "' cannot be typed into a square");
                    continue;
                }
                std::string upper = UpperAnswer(*otherCharacters);
                if (upper != cell.Answer
                    && std::find(cell.OtherAnswers.begin(), cell.OtherAnswers.end(), upper) == cell.OtherAnswers.end())
                    cell.OtherAnswers.push_back(std::move(upper));
            }
            const auto single = characters->size() == 1 ? Utf8ToCp1252(cell.Answer) : std::nullopt;
            if (checkLanguage && languageOk && single) {
                const auto letter = static_cast<uint8_t>((*single)[0]);
                const bool isLetter = (letter >= 'A' && letter <= 'Z') || letter == 0x8A || letter == 0x8C
                    || letter == 0x8E || letter == 0x9F || (letter >= 0xC0 && letter <= 0xD6)
                    || (letter >= 0xD8 && letter <= 0xDF);
                // A letter no language types is typed through the alphabet.
                if (isLetter && letter != BLACK_CELL && widest.Contains(letter)
                    && (!keys.Contains(letter) || IsCommandKey(letter)))
                    errors.Add(source.Line, where + "'" + from.Letter + "' is not a letter of language "
                                                + std::to_string(model.Language) + " ("
                                                + DescribeLetters(model.Language) + ")");
            }
        }
    }

    const std::vector<TNumberedSquare> squares = NumberSquares(full);
    std::vector<int> acrossNumbers, downNumbers;
    for (const TNumberedSquare &square : squares) {
        if (square.Across)
            acrossNumbers.push_back(square.Number);
        if (square.Down)
            downNumbers.push_back(square.Number);
    }
    const auto across = MatchClues("across", acrossNumbers, model.Across, model.AcrossLine, model.LastLine, errors);
    const auto down = MatchClues("down", downNumbers, model.Down, model.DownLine, model.LastLine, errors);
    auto take = [&errors](const std::string &direction, const std::vector<int> &numbers,
                          const std::vector<const TModelClue *> &clues, std::vector<TFullClue> &to) {
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (!clues[i])
                continue;
            const std::string what = WithoutLine(*clues[i], direction, i);
            const auto text = ToFullText(clues[i]->Text, what + "the clue text", clues[i]->Line, errors);
            // An enumeration holds no braces: the text form writes it in them.
            std::string braceless = clues[i]->Enumeration;
            braceless.erase(std::remove_if(braceless.begin(), braceless.end(),
                                           [](char c) { return c == '{' || c == '}'; }),
                            braceless.end());
            const auto enumeration = ToFullText(braceless, what + "the enumeration", clues[i]->Line, errors);
            TFullClue clue;
            clue.Number = numbers[i];
            clue.Text = text.value_or(std::string());
            if (text)
                clue.Styles = KeptStyles(clues[i]->Text, clue.Text, clues[i]->Styles);
            clue.Enumeration = enumeration.value_or(std::string());
            if (!clues[i]->Hint.empty())
                clue.Hint = ToFullText(clues[i]->Hint, what + "the hint", clues[i]->Line, errors).value_or(std::string());
            to.push_back(std::move(clue));
        }
    };
    take("across", acrossNumbers, across, full.Across);
    take("down", downNumbers, down, full.Down);
    if (!result.Errors.empty())
        return finish();
    full.CollectAlphabet();
    return finish();
}

TFullPuzzle ShapeOf(const std::vector<TModelRow> &rows)
{
    TFullPuzzle shape;
    size_t width = 0;
    for (const TModelRow &row : rows)
        width = std::max(width, row.Cells.size());
    shape.Resize(static_cast<int>(width), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < width; ++c) {
            TFullCell &cell = shape.Cells[shape.Index(static_cast<int>(c + 1), static_cast<int>(r + 1))];
            if (c >= rows[r].Cells.size()) {
                cell.Black = true;
                continue;
            }
            const TModelCell &from = rows[r].Cells[c];
            cell.Black = from.Black || from.Void;
            cell.Void = from.Void;
            cell.Bars = from.Bars;
        }
    }
    return shape;
}

std::vector<TNumberedSquare> NumberSquares(const std::vector<TModelRow> &rows)
{
    return NumberSquares(ShapeOf(rows));
}

std::vector<TNumberedSquare> NumberSquares(const TFullPuzzle &shape)
{
    std::vector<TNumberedSquare> squares;
    int number = 0;
    for (int row = 1; row <= shape.Height; ++row) {
        for (int col = 1; col <= shape.Width; ++col) {
            TNumberedSquare square;
            square.Row = row;
            square.Col = col;
            square.Across = IsAcrossStart(shape, col, row);
            square.Down = IsDownStart(shape, col, row);
            if (!square.Across && !square.Down)
                continue;
            square.Number = ++number;
            squares.push_back(square);
        }
    }
    return squares;
}
