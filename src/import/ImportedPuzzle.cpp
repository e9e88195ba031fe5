// SPDX-License-Identifier: MIT
#include "ImportedPuzzle.h"

#include "IpuzFile.h"
#include "PuzFile.h"
#include "puzzle/Utf8Text.h"
#include "ProgramWriter.h"
#include "puzzle/Cp1252.h"
#include "puzzle/PermittedKeys.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
// Squares with the same fault are listed up to this many; the rest are counted.
constexpr size_t LISTED_SQUARES = 20;

const uint8_t ELLIPSIS = 0x85; // '…' in Windows-1252

bool StartsWith(const std::string &text, size_t at, const std::string &prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

std::string LowerExtension(const std::string &path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char &c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Letters of Windows-1252 after upper-casing: A to Z and the accented capitals
// (Š Œ Ž Ÿ, À to Ö, Ø to Þ) and ß, which has none.
bool IsLetterByte(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9F
        || (byte >= 0xC0 && byte <= 0xD6) || (byte >= 0xD8 && byte <= 0xDF);
}

int ExtraLetterCount(int language)
{
    TPermittedKeys keys;
    ChoosePermittedKeys(keys, language);
    int count = 0;
    for (int code = 128; code <= 223; ++code)
        count += keys.Contains(code) ? 1 : 0;
    return count;
}

// How a character is named in a message: quoted when it can be seen, by its
// code point when it is blank or a control character.
std::string ShowCharacter(const std::string &character)
{
    const auto byte = static_cast<unsigned char>(character.empty() ? 0 : character[0]);
    if (character == " ")
        return "a blank";
    if (byte < 0x20 || byte == 0x7F || character == "\xC2\xA0")
        return CodePointName(character);
    return "'" + character + "'";
}

// Why a white square cannot hold its letter, or nothing when it can; `byte`
// receives the upper-cased Windows-1252 letter.
std::optional<std::string> LetterFault(const std::string &letter, uint8_t &byte)
{
    if (letter.empty())
        return std::string("the white square has no solution letter");
    const auto characters = SplitUtf8(letter);
    if (!characters)
        return std::string("the solution letter is not valid UTF-8");
    if (characters->size() != 1)
        return "'" + letter + "' is not one letter";
    const auto single = Utf8ToCp1252(letter);
    if (!single)
        return "'" + letter + "' (" + CodePointName(letter) + ") has no Windows-1252 character";
    byte = Cp1252UpperLetter(static_cast<uint8_t>((*single)[0]));
    if (!IsLetterByte(byte))
        return ShowCharacter(letter) + " is not a letter";
    if (byte == BLACK_CELL)
        return "'" + letter + "' cannot be a solution letter: its byte marks a black square in the player";
    TPermittedKeys widest;
    ChoosePermittedKeys(widest, 8);
    if (!widest.Contains(byte))
        return "'" + letter + "' is a letter that no language of the player can type";
    return std::nullopt;
}

void ListSquares(std::vector<TPuzzleError> &errors, const std::vector<std::string> &messages)
{
    for (size_t i = 0; i < messages.size() && i < LISTED_SQUARES; ++i)
        errors.push_back({0, EscapeControls(messages[i])});
    if (messages.size() > LISTED_SQUARES)
        errors.push_back({0, "... and " + std::to_string(messages.size() - LISTED_SQUARES)
                                 + " more squares that cannot be played"});
}

void PadToSquare(TPuzzleModel &model)
{
    const size_t width = model.Rows.front().Cells.size();
    const size_t n = std::max(width, model.Rows.size());
    TModelCell black;
    black.Black = true;
    for (TModelRow &row : model.Rows)
        row.Cells.resize(n, black);
    TModelRow blackRow;
    blackRow.Cells.assign(n, black);
    model.Rows.resize(n, blackRow);
}

// Characters that would break the line structure of the text form.
std::string OneLine(const std::string &text)
{
    std::string shown = text;
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

void AppendComment(std::string &out, const std::string &label, const std::string &text)
{
    if (TrimBlanks(text).empty())
        return;
    std::string rest = text;
    for (char &c : rest)
        if (c == '\r' || c == '\t')
            c = ' ';
    bool first = true;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string line = OneLine(rest.substr(start, end - start));
        out += "# " + (first ? label + ": " : std::string("  ")) + line + "\n";
        first = false;
        start = end + 1;
    }
}
} // namespace

std::string SquareName(int row, int col)
{
    return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

TSourceKind DetectSourceKind(const std::string &bytes, const std::string &path)
{
    if (StartsWith(bytes, 0, "\x7F" "ELF") || static_cast<long long>(bytes.size()) == PROGRAM_FILE_SIZE)
        return TSourceKind::Program;
    // A record's clue could hold the .puz magic, so records are known first.
    if (bytes.size() == RECORD_SIZE && static_cast<uint8_t>(bytes[1]) == 0 && bytes[0] >= 1 && bytes[0] <= MAX_GRID)
        return TSourceKind::Record;
    if (FindPuzMagic(bytes) != std::string::npos)
        return TSourceKind::Puz;
    size_t at = StartsWith(bytes, 0, "\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    if (at < bytes.size() && (bytes[at] == '{' || StartsWith(bytes, at, "ipuz(")))
        return TSourceKind::Ipuz;
    const std::string extension = LowerExtension(path);
    if (extension == ".puz")
        return TSourceKind::Puz;
    if (extension == ".ipuz")
        return TSourceKind::Ipuz;
    return TSourceKind::Text;
}

TImportResult ImportPuzzle(const std::string &bytes, const TImportOptions &options)
{
    switch (DetectSourceKind(bytes, std::string())) {
    case TSourceKind::Puz:
        return ReadPuz(bytes, options);
    case TSourceKind::Ipuz:
        return ReadIpuz(bytes, options);
    default:
        break;
    }
    TImportResult result;
    result.Errors.push_back({0, "neither a .puz nor an ipuz file"});
    return result;
}

std::vector<TNumberedSquare> NumberSquares(const std::vector<TModelRow> &rows)
{
    std::vector<TNumberedSquare> squares;
    auto white = [&rows](size_t r, size_t c) {
        return r < rows.size() && c < rows[r].Cells.size() && !rows[r].Cells[c].Black;
    };
    int number = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].Cells.size(); ++c) {
            if (!white(r, c))
                continue;
            TNumberedSquare square;
            square.Row = static_cast<int>(r + 1);
            square.Col = static_cast<int>(c + 1);
            square.Across = (c == 0 || !white(r, c - 1)) && white(r, c + 1);
            square.Down = (r == 0 || !white(r - 1, c)) && white(r + 1, c);
            if (!square.Across && !square.Down)
                continue;
            square.Number = ++number;
            squares.push_back(square);
        }
    }
    return squares;
}

std::optional<int> ChooseLanguage(const std::vector<uint8_t> &letters)
{
    std::optional<int> best;
    int bestCount = 0;
    for (int language = 0; language <= 8; ++language) {
        TPermittedKeys keys;
        ChoosePermittedKeys(keys, language);
        const bool holdsAll = std::all_of(letters.begin(), letters.end(),
                                          [&keys](uint8_t letter) { return keys.Contains(letter); });
        const int count = ExtraLetterCount(language);
        if (holdsAll && (!best || count < bestCount)) {
            best = language;
            bestCount = count;
        }
    }
    return best;
}

std::string ShortenCp1252(const std::string &bytes, size_t capacity)
{
    if (bytes.size() <= capacity || capacity == 0)
        return bytes;
    const size_t room = capacity - 1; // for the '…'
    std::string kept;
    const size_t blank = bytes.rfind(' ', room);
    if (blank != std::string::npos)
        kept = bytes.substr(0, blank);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t'))
        kept.pop_back();
    if (kept.empty())
        kept = bytes.substr(0, room); // one long word: cut inside it
    return kept + static_cast<char>(ELLIPSIS);
}

void ShortenTexts(TPuzzleModel &model, std::vector<TPuzzleError> &warnings)
{
    auto shorten = [&warnings](std::string &text, size_t capacity, int line, const std::string &what) {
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
            if (clue.Line == 0)
                what = std::string(direction) + " "
                    + (clue.Number > 0 ? std::to_string(clue.Number) : "clue " + std::to_string(i + 1))
                    + ": the clue";
            shorten(clue.Text, MAX_CLUE_LEN, clue.Line, what);
        }
    }
}

void FinishImport(TImportResult &result, const TImportOptions &options)
{
    if (!result.Ok())
        return;
    TPuzzleModel &model = result.Model;
    const size_t height = model.Rows.size();
    const size_t width = height > 0 ? model.Rows.front().Cells.size() : 0;
    if (width == 0) {
        result.Errors.push_back({0, "the grid has no squares"});
        return;
    }
    if (width > MAX_GRID || height > MAX_GRID) {
        result.Errors.push_back({0, "the grid is " + std::to_string(width) + " squares wide and "
                                        + std::to_string(height) + " high; at most "
                                        + std::to_string(MAX_GRID) + " x " + std::to_string(MAX_GRID)
                                        + " fit"});
        return;
    }

    std::vector<std::string> faults;
    std::vector<uint8_t> letters;
    for (size_t r = 0; r < height; ++r) {
        for (size_t c = 0; c < width; ++c) {
            const TModelCell &cell = model.Rows[r].Cells[c];
            if (cell.Black)
                continue;
            uint8_t byte = 0;
            if (const auto fault = LetterFault(cell.Letter, byte))
                faults.push_back(SquareName(static_cast<int>(r + 1), static_cast<int>(c + 1)) + ": " + *fault);
            else
                letters.push_back(byte);
        }
    }
    if (!faults.empty()) {
        ListSquares(result.Errors, faults);
        return;
    }

    PadToSquare(model);
    if (options.Language) {
        model.Language = *options.Language;
    } else {
        std::sort(letters.begin(), letters.end());
        letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
        // Every letter passed LetterFault, so the widest language holds them all.
        model.Language = ChooseLanguage(letters).value_or(8);
    }
    if (options.Shorten)
        ShortenTexts(model, result.Warnings);
}

std::string DumpImportedText(const TImportResult &result)
{
    const TPuzzleModel &model = result.Model;
    std::string out;
    AppendComment(out, "title", result.Title);
    AppendComment(out, "copyright", result.Copyright);
    AppendComment(out, "notes", result.Notes);
    const std::string author = OneLine(TrimBlanks(model.Author));
    if (!author.empty())
        out += "author: " + author + "\n";
    out += "language: " + std::to_string(model.Language) + "\n";
    out += "grid:\n";
    for (const TModelRow &row : model.Rows) {
        std::string line;
        for (const TModelCell &cell : row.Cells)
            line += cell.Black ? std::string("#") : OneLine(cell.Letter);
        out += line + "\n";
    }
    auto clueList = [](const std::string &heading, const std::vector<TModelClue> &clues) {
        std::string list = "\n" + heading + ":\n";
        for (const TModelClue &clue : clues) {
            const std::string text = OneLine(TrimBlanks(clue.Text));
            list += std::to_string(clue.Number) + (text.empty() ? "" : " " + text) + "\n";
        }
        return list;
    };
    return out + clueList("across", model.Across) + clueList("down", model.Down);
}
