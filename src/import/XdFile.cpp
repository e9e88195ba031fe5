// SPDX-License-Identifier: MIT
#include "XdFile.h"

#include "puzzle/Utf8Text.h"

#include <algorithm>
#include <map>

namespace {
struct TLine {
    int Number = 0;
    std::string Text;
};

struct TDesignStyle {
    bool Circled = false;
    uint32_t Shade = NO_SHADE;
    uint8_t Bars = 0;
};

class TXdReader {
public:
    TXdReader(const std::string &bytes, const TImportOptions &options, TImportResult &result)
        : Bytes(bytes), Options(options), Result(result)
    {
    }

    void Read()
    {
        if (Bytes.find('\0') != std::string::npos)
            return Error(0, "not an .xd file: it holds binary data, not text");
        const std::vector<std::string> lines = SourceLines(Bytes);
        Result.Model.LastLine = static_cast<int>(lines.size());
        Split(lines);
        if (!ReadMetadata() || !ReadGrid() || !ReadClues() || !ReadDesign())
            return;
        WarnKeyUnused(Result, Options);
        FinishImport(Result, Options);
    }

private:
    void Error(int line, const std::string &message) { Result.Errors.push_back({line, EscapeControls(message)}); }

    // Sections by their "## Name" headings; before the first heading, by
    // runs of blank lines in the order metadata, grid, clues, notes.
    void Split(const std::vector<std::string> &lines)
    {
        static const char *const order[] = {"metadata", "grid", "clues", "notes"};
        std::string section = order[0];
        size_t next = 1;
        // A file without metadata opens with its grid.
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string &line) { return !TrimBlanks(line).empty(); });
        if (first != lines.end() && first->find(':') == std::string::npos && TrimBlanks(*first).rfind("## ", 0) != 0) {
            section = order[1];
            next = 2;
        }
        bool headed = false;
        int blanks = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string line = TrimBlanks(lines[i]);
            if (line.rfind("## ", 0) == 0) {
                headed = true;
                section = LowerAscii(TrimBlanks(line.substr(3)));
                continue;
            }
            if (line.empty()) {
                ++blanks;
                if (section == "notes")
                    Sections[section].push_back({static_cast<int>(i + 1), ""});
                continue;
            }
            if (!headed && blanks >= 2 && !Sections[section].empty() && next < 4 && section != "notes")
                section = order[next++];
            blanks = 0;
            Sections[section].push_back({static_cast<int>(i + 1), section == "notes" ? lines[i] : line});
        }
    }

    bool ReadMetadata()
    {
        TPuzzleModel &model = Result.Model;
        std::string notes;
        for (const TLine &line : Sections["metadata"]) {
            const size_t colon = line.Text.find(':');
            if (colon == std::string::npos) {
                Error(line.Number, "expected a metadata line 'Key: value' before the grid");
                return false;
            }
            const std::string key = LowerAscii(TrimBlanks(line.Text.substr(0, colon)));
            const std::string value = TrimBlanks(line.Text.substr(colon + 1));
            if (key == "title")
                model.Title = value;
            else if (key == "author") {
                model.Author = value;
                model.AuthorLine = line.Number;
            } else if (key == "copyright")
                model.Copyright = value;
            else if (key == "notes" || key == "description")
                notes += (notes.empty() ? "" : "\n") + value;
            else if (key == "special")
                Special = LowerAscii(value);
            else if (key == "rebus" && !ReadRebus(line.Number, value))
                return false;
        }
        for (const TLine &line : Sections["notes"])
            notes += (notes.empty() ? "" : "\n") + line.Text;
        model.Notes = notes;
        return true;
    }

    bool ReadRebus(int number, const std::string &value)
    {
        size_t at = 0;
        while (at < value.size()) {
            const size_t end = std::min(value.find(' ', at), value.size());
            const std::string item = value.substr(at, end - at);
            at = end + 1;
            if (item.empty())
                continue;
            const size_t equals = item.find('=');
            const auto key = SplitUtf8(item.substr(0, equals));
            if (equals == std::string::npos || !key || key->size() != 1 || equals + 1 == item.size()) {
                Error(number, "a rebus reads KEY=ANSWER, such as 1=ONE, not '" + item + "'");
                return false;
            }
            Rebus[item.substr(0, equals)] = item.substr(equals + 1);
        }
        return true;
    }

    bool ReadGrid()
    {
        TPuzzleModel &model = Result.Model;
        const std::vector<TLine> &rows = Sections["grid"];
        if (rows.empty()) {
            Error(model.LastLine, "the .xd file has no grid");
            return false;
        }
        model.GridLine = rows.front().Number;
        if (rows.size() > MAX_FULL_GRID) {
            Error(rows[MAX_FULL_GRID].Number, "the grid has " + std::to_string(rows.size())
                                                  + " rows; the player plays grids of at most "
                                                  + std::to_string(MAX_FULL_GRID));
            return false;
        }
        for (const TLine &line : rows) {
            const auto squares = SplitUtf8(line.Text);
            if (!squares || squares->size() > MAX_FULL_GRID) {
                Error(line.Number, "the grid row is " + std::to_string(squares ? squares->size() : 0)
                                       + " squares wide; the player plays grids of at most "
                                       + std::to_string(MAX_FULL_GRID));
                return false;
            }
            TModelRow row;
            row.Line = line.Number;
            for (const std::string &square : *squares) {
                TModelCell cell;
                cell.Void = square == "_";
                cell.Black = cell.Void || square == "#";
                if (!cell.Black) {
                    const auto rebus = Rebus.find(square);
                    cell.Letter = rebus != Rebus.end() ? rebus->second : square;
                    const bool lower = square.size() == 1 && square[0] >= 'a' && square[0] <= 'z';
                    if (lower && Special == "circle")
                        cell.Circled = true;
                    else if (lower && Special == "shaded")
                        cell.Shade = GREY_SHADE;
                }
                row.Cells.push_back(std::move(cell));
            }
            model.Rows.push_back(std::move(row));
        }
        return true;
    }

    bool ReadClues()
    {
        for (const TLine &line : Sections["clues"]) {
            const std::string &text = line.Text;
            const size_t digits = text.find_first_not_of("0123456789", 1);
            if (text.size() < 3 || digits == 1 || digits == std::string::npos) {
                Error(line.Number, "expected a clue line such as 'A1. Clue ~ ANSWER'");
                return false;
            }
            // "A1 ^Refs: ..." and the like add to a clue; they are not shown.
            if (text[digits] == ' ' && digits + 1 < text.size() && text[digits + 1] == '^')
                continue;
            if (text[digits] != '.') {
                Error(line.Number, "expected a clue line such as 'A1. Clue ~ ANSWER'");
                return false;
            }
            if (digits > 7) {
                Error(line.Number, "the clue number " + text.substr(1, digits - 1) + " is too large");
                return false;
            }
            const char direction = text[0];
            if (direction != 'A' && direction != 'D') {
                Error(line.Number, std::string("this .xd file has clues other than across and down (") + direction
                                       + "); RunKelvo plays crosswords of across and down words");
                return false;
            }
            std::string body = TrimBlanks(text.substr(digits + 1));
            const size_t tilde = body.rfind(" ~ ");
            if (tilde != std::string::npos)
                body = TrimBlanks(body.substr(0, tilde));
            else if (body.size() >= 2 && body.compare(body.size() - 2, 2, " ~") == 0)
                body = TrimBlanks(body.substr(0, body.size() - 2));
            TStyledText styled = ReadXdMarkup(body);
            TModelClue clue;
            clue.Number = std::stoi(text.substr(1, digits - 1));
            clue.Text = std::move(styled.Text);
            clue.Styles = std::move(styled.Styles);
            clue.Line = line.Number;
            TPuzzleModel &model = Result.Model;
            if (direction == 'A' && model.AcrossLine == 0)
                model.AcrossLine = line.Number;
            if (direction == 'D' && model.DownLine == 0)
                model.DownLine = line.Number;
            (direction == 'A' ? model.Across : model.Down).push_back(std::move(clue));
        }
        return true;
    }

    bool ReadStyle(const TLine &line)
    {
        const size_t open = line.Text.find('{');
        const size_t close = line.Text.rfind('}');
        const auto key = SplitUtf8(TrimBlanks(line.Text.substr(0, open)));
        if (close == std::string::npos || close < open || !key || key->size() != 1) {
            Error(line.Number, "a design style reads 'X { property: value; ... }'");
            return false;
        }
        TDesignStyle style;
        std::string body = line.Text.substr(open + 1, close - open - 1);
        size_t at = 0;
        while (at <= body.size()) {
            const size_t end = std::min(body.find(';', at), body.size());
            const std::string declaration = body.substr(at, end - at);
            at = end + 1;
            const size_t colon = declaration.find(':');
            const std::string property = LowerAscii(TrimBlanks(declaration.substr(0, colon)));
            const std::string value = colon == std::string::npos ? std::string() : LowerAscii(TrimBlanks(declaration.substr(colon + 1)));
            if (property == "border-top")
                style.Bars |= BAR_TOP;
            else if (property == "border-left")
                style.Bars |= BAR_LEFT;
            else if (property == "border-bottom")
                style.Bars |= BAR_BOTTOM;
            else if (property == "border-right")
                style.Bars |= BAR_RIGHT;
            else if ((property == "background" || property == "shape") && value == "circle")
                style.Circled = true;
            else if ((property == "background" || property == "background-color") && value.size() == 7
                     && value[0] == '#' && value.find_first_not_of("0123456789abcdef", 1) == std::string::npos)
                style.Shade = static_cast<uint32_t>(std::stoul(value.substr(1), nullptr, 16));
        }
        Styles[(*key)[0]] = style;
        return true;
    }

    bool ReadDesign()
    {
        std::vector<TLine> map;
        for (const TLine &line : Sections["design"]) {
            if (line.Text.rfind("<style", 0) == 0 || line.Text.rfind("</style", 0) == 0)
                continue;
            if (line.Text.find('{') != std::string::npos) {
                if (!ReadStyle(line))
                    return false;
            } else {
                map.push_back(line);
            }
        }
        TPuzzleModel &model = Result.Model;
        if (!map.empty() && map.size() != model.Rows.size()) {
            Error(map.front().Number, "the design has " + std::to_string(map.size()) + " rows, but the grid has "
                                          + std::to_string(model.Rows.size()));
            return false;
        }
        for (size_t r = 0; r < map.size(); ++r) {
            const auto marks = SplitUtf8(map[r].Text);
            TModelRow &row = model.Rows[r];
            if (!marks || marks->size() != row.Cells.size()) {
                Error(map[r].Number, "row " + std::to_string(r + 1) + " of the design is not as wide as the grid");
                return false;
            }
            for (size_t c = 0; c < marks->size(); ++c) {
                const std::string &mark = (*marks)[c];
                if (mark == "." || mark == "#" || mark == "_")
                    continue;
                const auto style = Styles.find(mark);
                if (style == Styles.end()) {
                    Error(map[r].Number, "column " + std::to_string(c + 1) + " of the design names the style '" + mark
                                             + "', which the design does not define");
                    return false;
                }
                TModelCell &cell = row.Cells[c];
                cell.Bars |= style->second.Bars;
                if (!cell.Black) {
                    cell.Circled = cell.Circled || style->second.Circled;
                    if (style->second.Shade != NO_SHADE)
                        cell.Shade = style->second.Shade;
                }
            }
        }
        return true;
    }

    const std::string &Bytes;
    const TImportOptions &Options;
    TImportResult &Result;
    std::map<std::string, std::vector<TLine>> Sections;
    std::map<std::string, std::string> Rebus;
    std::map<std::string, TDesignStyle> Styles;
    std::string Special;
};
} // namespace

TStyledText ReadXdMarkup(const std::string &text)
{
    return ReadBraceMarkup(text, true);
}

TImportResult ReadXd(const std::string &bytes, const TImportOptions &options)
{
    TImportResult result;
    TXdReader(bytes, options, result).Read();
    return result;
}
