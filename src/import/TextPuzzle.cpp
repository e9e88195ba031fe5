// SPDX-License-Identifier: MIT
#include "TextPuzzle.h"

#include "ProgramWriter.h"
#include "puzzle/Utf8Text.h"
#include "logic/Numbering.h"
#include "puzzle/Cp1252.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
enum class TSection { Top, Grid, Across, Down };

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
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

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A key line is a word of ASCII letters followed by ':' and maybe a value.
bool SplitKeyLine(const std::string &line, std::string &key, std::string &value)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i)
        if (!IsAsciiLetter(line[i]))
            return false;
    key = line.substr(0, colon);
    value = TrimBlanks(line.substr(colon + 1));
    return true;
}

class TTextParser {
public:
    TTextParser(TPuzzleModel &model, std::vector<TPuzzleError> &errors)
        : Model(model), Errors(errors)
    {
    }

    void Parse(const std::vector<std::string> &lines)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            ParseLine(static_cast<int>(i + 1), lines[i]);
        Model.LastLine = lines.empty() ? 1 : static_cast<int>(lines.size());
        if (Model.GridLine == 0)
            Error(Model.LastLine, "no 'grid:' line: the puzzle has no grid");
    }

private:
    // Messages quote the line they are about, so they are kept to one safe line.
    void Error(int line, const std::string &message) { Errors.push_back({line, EscapeControls(message)}); }

    void ParseLine(int number, const std::string &raw)
    {
        if (!SplitUtf8(raw)) {
            Error(number, "the line is not valid UTF-8");
            return;
        }
        const std::string line = TrimBlanks(raw);
        std::string key, value;
        const bool isKey = SplitKeyLine(line, key, value);
        if (Section == TSection::Grid) {
            if (line.empty()) {
                if (!Model.Rows.empty())
                    Section = TSection::Top; // a blank line ends the rows
                return;
            }
            if (!isKey) {
                AddGridRow(number, line);
                return;
            }
        }
        if (line.empty() || line[0] == '#')
            return;
        if (isKey) {
            ParseKey(number, key, value);
            return;
        }
        if (IsDigit(line[0])) {
            if (Section == TSection::Across || Section == TSection::Down)
                ParseClue(number, line);
            else
                Error(number, "a clue line must come after 'across:' or 'down:'");
            return;
        }
        if (Section == TSection::Across || Section == TSection::Down)
            Error(number, "expected a clue line 'NUMBER TEXT', a comment or a key line");
        else
            Error(number, "expected a key line such as 'grid:' or a comment");
    }

    bool FirstTime(int number, const std::string &key)
    {
        const auto seen = KeyLines.find(key);
        if (seen != KeyLines.end()) {
            Error(number, "a second '" + key + ":' line (the first is line "
                              + std::to_string(seen->second) + ")");
            return false;
        }
        KeyLines[key] = number;
        return true;
    }

    void ParseKey(int number, const std::string &key, const std::string &value)
    {
        Section = TSection::Top;
        if (key == "author") {
            if (FirstTime(number, key)) {
                Model.Author = value;
                Model.AuthorLine = number;
            }
        } else if (key == "language") {
            if (FirstTime(number, key))
                ParseLanguage(number, value);
        } else if (key == "grid" || key == "across" || key == "down") {
            if (!value.empty()) {
                Error(number, "nothing may follow '" + key + ":' on its line");
                return;
            }
            if (!FirstTime(number, key))
                return;
            if (key == "grid") {
                Model.GridLine = number;
                Section = TSection::Grid;
            } else if (key == "across") {
                Model.AcrossLine = number;
                Section = TSection::Across;
            } else {
                Model.DownLine = number;
                Section = TSection::Down;
            }
        } else {
            Error(number, "unknown key '" + key + ":'; the keys are author, language, grid, across and down");
        }
    }

    void ParseLanguage(int number, const std::string &value)
    {
        bool digits = !value.empty() && value.size() <= 3;
        for (char c : value)
            digits = digits && IsDigit(c);
        if (!digits) {
            Error(number, "the language must be a number from 0 to 8, not '" + value + "'");
            return;
        }
        Model.Language = std::stoi(value);
        Model.LanguageLine = number;
    }

    void AddGridRow(int number, const std::string &line)
    {
        TModelRow row;
        row.Line = number;
        const auto characters = SplitUtf8(line); // the line is known to be UTF-8
        for (const std::string &character : characters.value_or(std::vector<std::string>{})) {
            TModelCell cell;
            cell.Black = character == "#";
            if (!cell.Black)
                cell.Letter = character;
            row.Cells.push_back(std::move(cell));
        }
        Model.Rows.push_back(std::move(row));
    }

    void ParseClue(int number, const std::string &line)
    {
        size_t digits = 0;
        while (digits < line.size() && IsDigit(line[digits]))
            ++digits;
        if (digits > 6) {
            Error(number, "the clue number " + line.substr(0, digits) + " is too large");
            return;
        }
        if (digits < line.size() && line[digits] != ' ' && line[digits] != '\t') {
            Error(number, "a blank must separate the clue number from its text");
            return;
        }
        TModelClue clue;
        clue.Number = std::stoi(line.substr(0, digits));
        if (clue.Number == 0) {
            Error(number, "clue numbers start at 1");
            return;
        }
        clue.Text = digits < line.size() ? line.substr(digits + 1) : std::string();
        clue.Line = number;
        (Section == TSection::Across ? Model.Across : Model.Down).push_back(std::move(clue));
    }

    TPuzzleModel &Model;
    std::vector<TPuzzleError> &Errors;
    TSection Section = TSection::Top;
    std::map<std::string, int> KeyLines;
};

// Control characters would break the line structure of the dump; they are
// shown as '?', and the round-trip check then reports the record as not
// representable.
std::string DumpText(const std::string &bytes)
{
    std::string shown = bytes;
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return Cp1252ToUtf8(shown);
}

} // namespace

std::vector<TPuzzleError> ParseTextPuzzle(const std::string &text, TPuzzleModel &model)
{
    model = TPuzzleModel{};
    std::vector<TPuzzleError> errors;
    static const std::string byteOrderMark = "\xEF\xBB\xBF";
    const bool hasMark = text.compare(0, byteOrderMark.size(), byteOrderMark) == 0;
    TTextParser parser(model, errors);
    parser.Parse(SplitLines(hasMark ? text.substr(byteOrderMark.size()) : text));
    return errors;
}

std::string ReadPuzzleFile(const std::string &path, std::string &text)
{
    // O_NONBLOCK: opening a named pipe must not wait for a writer; its type
    // is refused below before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::string("cannot open: ") + std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return std::string("cannot read: ") + std::strerror(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return "is " + DescribeFileType(st.st_mode)
            + ", not a regular file (to read a pipe, give '-' and redirect it to standard input)";
    }
    if (st.st_size > MAX_TEXT_FILE) {
        ::close(fd);
        return "is " + std::to_string(st.st_size) + " bytes; a puzzle file is at most "
            + std::to_string(MAX_TEXT_FILE);
    }
    const std::string failure = ReadPuzzleStream(fd, text);
    ::close(fd);
    return failure;
}

std::string ReadPuzzleStream(int fd, std::string &text)
{
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN) { // a non-blocking pipe handed down to us
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, -1);
            continue;
        }
        if (got < 0)
            return std::string("cannot read: ") + std::strerror(errno);
        if (got == 0)
            return {};
        text.append(buffer, static_cast<size_t>(got));
        if (static_cast<long long>(text.size()) > MAX_TEXT_FILE)
            return "holds more than the " + std::to_string(MAX_TEXT_FILE) + " bytes a puzzle file may have";
    }
}

TBuildResult PackTextFile(const std::string &path)
{
    std::string text;
    const std::string failure = ReadPuzzleFile(path, text);
    if (!failure.empty()) {
        TBuildResult result;
        result.Errors.push_back({0, failure});
        return result;
    }
    TPuzzleModel model;
    std::vector<TPuzzleError> syntax = ParseTextPuzzle(text, model);
    if (!syntax.empty()) {
        TBuildResult result;
        result.Errors = std::move(syntax);
        return result;
    }
    return BuildPuzzleRecord(model);
}

std::string DumpTextPuzzle(const TPuzzleRecord &record)
{
    std::string out;
    const std::string author = record.AuthorText();
    if (!author.empty())
        out += "author: " + DumpText(author) + "\n";
    out += "language: " + std::to_string(record.LanguageCode) + "\n";
    out += "grid:\n";
    const int n = record.GridSize < 0 ? 0 : record.GridSize > MAX_GRID ? MAX_GRID : record.GridSize;
    for (int row = 1; row <= n; ++row) {
        std::string line;
        for (int col = 1; col <= n; ++col) {
            const uint8_t cell = record.Solution(col, row);
            line += cell == BLACK_CELL ? std::string("#") : DumpText(std::string(1, static_cast<char>(cell)));
        }
        out += line + "\n";
    }
    std::string across = "\nacross:\n";
    std::string down = "\ndown:\n";
    auto clueLine = [&record](int col, int row, int slot) {
        const std::string text = DumpText(record.ClueText(slot));
        return std::to_string(ClueNumberAt(record, col, row)) + (text.empty() ? "" : " " + text) + "\n";
    };
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            if (IsAcrossStart(record, col, row))
                across += clueLine(col, row, record.Ref(col, row).Across);
            if (IsDownStart(record, col, row))
                down += clueLine(col, row, record.Ref(col, row).Down);
        }
    }
    return out + across + down;
}

std::string CheckDumpRoundTrip(const TPuzzleRecord &record)
{
    TPuzzleModel model;
    TBuildResult again;
    again.Errors = ParseTextPuzzle(DumpTextPuzzle(record), model);
    if (again.Errors.empty())
        again = BuildPuzzleRecord(model);
    if (!again.Ok())
        return "its text form cannot be packed again: line " + std::to_string(again.Errors.front().Line)
            + ": " + again.Errors.front().Message;
    const auto *original = reinterpret_cast<const unsigned char *>(&record);
    const auto *packed = reinterpret_cast<const unsigned char *>(&again.Record);
    for (size_t offset = 0; offset < sizeof record; ++offset)
        if (original[offset] != packed[offset])
            return "its text form does not keep every byte: packing it again changes "
                + DescribeRecordOffset(offset) + " (record offset " + std::to_string(offset) + ")";
    return {};
}

std::string DescribeRecordOffset(size_t offset)
{
    auto cell = [](size_t index) {
        return "(" + std::to_string(index / MAX_GRID + 1) + ", " + std::to_string(index % MAX_GRID + 1) + ")";
    };
    if (offset < offsetof(TPuzzleRecord, SolutionGrid))
        return "the grid size";
    if (offset < offsetof(TPuzzleRecord, EntryGrid))
        return "the solution of cell " + cell(offset - offsetof(TPuzzleRecord, SolutionGrid));
    if (offset < offsetof(TPuzzleRecord, ClueRef))
        return "the player's letter in cell " + cell(offset - offsetof(TPuzzleRecord, EntryGrid));
    if (offset < offsetof(TPuzzleRecord, ClueTexts)) {
        const size_t index = offset - offsetof(TPuzzleRecord, ClueRef);
        return std::string(index % sizeof(TClueRef) < 2 ? "the across" : "the down")
            + " clue reference of cell " + cell(index / sizeof(TClueRef));
    }
    if (offset < offsetof(TPuzzleRecord, Author)) {
        const size_t index = offset - offsetof(TPuzzleRecord, ClueTexts);
        return std::string(index % sizeof(TClueText) == 0 ? "the length of" : "the text of")
            + " clue slot " + std::to_string(index / sizeof(TClueText) + 1);
    }
    if (offset < offsetof(TPuzzleRecord, LanguageCode))
        return offset == offsetof(TPuzzleRecord, Author) ? "the length of the author" : "the author";
    return "the language code";
}
