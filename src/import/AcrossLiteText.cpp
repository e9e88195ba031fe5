// SPDX-License-Identifier: MIT
#include "AcrossLiteText.h"

#include "puzzle/Utf8Text.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {
// Turns the lines of an Across Lite text into a puzzle model in one pass, then hands the model to
// the shared import steps. Read walks the lines and remembers which section it is in; that name
// decides where a line goes, and the size and rebus lines go to helpers that keep what they find
// in members. The grid is checked against the size, and the rebus table applied, after the last
// line, so neither depends on the order of the sections. The first error ends the reading, before
// the shared steps run.
class TAcrossLiteReader {
public:
    TAcrossLiteReader(const std::string &bytes, const TImportOptions &options, TImportResult &result)
        : Bytes(bytes), Options(options), Result(result)
    {
    }

    void Read()
    {
        const std::vector<std::string> lines = SourceLines(Bytes);
        TPuzzleModel &model = Result.Model;
        // The count of lines doubles as the number of the last one, so an error about something
        // absent can point at the end of the file.
        model.LastLine = static_cast<int>(lines.size());
        const std::string first = lines.empty() ? std::string() : TrimBlanks(lines[0]);
        // Both versions are read alike; a version 1 file simply has no rebus.
        if (first != "<ACROSS PUZZLE V2>" && first != "<ACROSS PUZZLE>")
            return Error(1, "not an Across Lite text: the first line is not <ACROSS PUZZLE> or <ACROSS PUZZLE V2>");
        std::string section;
        std::map<std::string, int> seen;
        std::string notes;
        // The header is lines[0], so sections start at index 1; index i is line i + 1 in messages.
        for (size_t i = 1; i < lines.size(); ++i) {
            const int number = static_cast<int>(i + 1);
            const std::string line = TrimBlanks(lines[i]);
            // This test comes before the handling by section, so a line wholly in angle brackets
            // is a heading even among clues or notes. "<>" is too short and stays plain text.
            if (line.size() > 2 && line.front() == '<' && line.back() == '>') {
                section = line.substr(1, line.size() - 2);
                static const char *const known[] = {"TITLE", "AUTHOR", "COPYRIGHT", "SIZE", "GRID",
                                                    "REBUS", "ACROSS", "DOWN", "NOTEPAD"};
                if (std::find(std::begin(known), std::end(known), section) == std::end(known))
                    return Error(number, "unknown section " + line + "; the sections are <TITLE>, <AUTHOR>,"
                                         " <COPYRIGHT>, <SIZE>, <GRID>, <REBUS>, <ACROSS>, <DOWN> and <NOTEPAD>");
                // The sections append to what they hold, so a repeated one would run into the
                // first; it is refused instead.
                if (seen.count(section))
                    return Error(number, "a second " + line + " section (the first is on line "
                                             + std::to_string(seen[section]) + ")");
                seen[section] = number;
                if (section == "GRID")
                    model.GridLine = number;
                else if (section == "ACROSS")
                    model.AcrossLine = number;
                else if (section == "DOWN")
                    model.DownLine = number;
                continue;
            }
            // Notes come before the test for empty lines so that their inner blank lines survive:
            // "a", "", "b" gives "a\n\nb". Blank lines at the top add nothing, since notes is
            // still empty then.
            if (section == "NOTEPAD") {
                notes += (notes.empty() ? "" : "\n") + line;
                continue;
            }
            if (line.empty())
                continue;
            if (section.empty())
                return Error(number, "text before the first section");
            if (section == "TITLE")
                model.Title += (model.Title.empty() ? "" : " ") + line;
            else if (section == "AUTHOR") {
                model.Author += (model.Author.empty() ? "" : " ") + line;
                model.AuthorLine = number;
            } else if (section == "COPYRIGHT")
                model.Copyright += (model.Copyright.empty() ? "" : " ") + line;
            else if (section == "SIZE") {
                if (!ReadSize(number, line))
                    return;
            } else if (section == "GRID") {
                TModelRow row;
                row.Line = number;
                // Each character is one square: "AB.1" gives four cells, the third black and the
                // last holding "1" until ApplyRebus looks it up. A line that does not split gives
                // a row without squares.
                for (const std::string &square : SplitUtf8(line).value_or(std::vector<std::string>{})) {
                    TModelCell cell;
                    cell.Black = square == ".";
                    if (!cell.Black)
                        cell.Letter = square;
                    row.Cells.push_back(cell);
                }
                model.Rows.push_back(std::move(row));
            } else if (section == "REBUS") {
                if (!ReadRebus(number, line))
                    return;
            } else {
                // Headings were checked against the known list, so just ACROSS and DOWN reach this
                // branch. The clues get no number here; their order stands for it.
                TModelClue clue;
                clue.Text = line;
                clue.Line = number;
                (section == "ACROSS" ? model.Across : model.Down).push_back(std::move(clue));
            }
        }
        model.Notes = notes;
        if (model.Rows.empty())
            return Error(model.LastLine, "the file has no <GRID>");
        // Width is still 0 when the file has no <SIZE>, and the check is skipped.
        if (Width > 0 && (static_cast<int>(model.Rows.size()) != Height
                          || static_cast<int>(model.Rows.front().Cells.size()) != Width))
            return Error(model.GridLine, "the grid is " + std::to_string(model.Rows.front().Cells.size()) + "x"
                                             + std::to_string(model.Rows.size()) + " squares, but <SIZE> says "
                                             + std::to_string(Width) + "x" + std::to_string(Height));
        ApplyRebus();
        WarnKeyUnused(Result, Options);
        FinishImport(Result, Options);
    }

private:
    void Error(int line, const std::string &message) { Result.Errors.push_back({line, EscapeControls(message)}); }

    bool ReadSize(int number, const std::string &line)
    {
        // Without an x the whole line becomes the width and the height is empty, which reads as -1
        // and is refused.
        const size_t x = line.find_first_of("xX");
        const std::string width = TrimBlanks(line.substr(0, x)), height = x == std::string::npos ? "" : TrimBlanks(line.substr(x + 1));
        // Three digits at most keep std::stoi within range; "1500" gives -1 and is reported as
        // malformed, not as too large.
        auto whole = [](const std::string &text) {
            return !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string::npos
                ? std::stoi(text) : -1;
        };
        Width = whole(width);
        Height = whole(height);
        if (Width < 1 || Height < 1) {
            Error(number, "the size must read WIDTHxHEIGHT, such as 15x15, not '" + line + "'");
            return false;
        }
        if (Width > MAX_FULL_GRID || Height > MAX_FULL_GRID) {
            Error(number, "the grid is " + line + " squares; the player plays grids of at most "
                              + std::to_string(MAX_FULL_GRID) + " x " + std::to_string(MAX_FULL_GRID));
            return false;
        }
        return true;
    }

    bool ReadRebus(int number, const std::string &line)
    {
        if (line == "MARK;") {
            Mark = true;
            return true;
        }
        // For "1:HEART:H" the colons are at 1 and 7, so the key is "1" and the answer the five
        // bytes from 2. The key is counted in characters, not bytes, so "é" is a valid one.
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        const std::string key = line.substr(0, first);
        const auto characters = SplitUtf8(key);
        if (second == std::string::npos || !characters || characters->size() != 1 || first + 1 == second) {
            Error(number, "a rebus line reads KEY:ANSWER:LETTER, such as 1:HEART:H, or MARK;");
            return false;
        }
        // A later line with the same key replaces the earlier answer.
        Rebus[key] = TrimBlanks(line.substr(first + 1, second - first - 1));
        return true;
    }

    void ApplyRebus()
    {
        for (TModelRow &row : Result.Model.Rows) {
            for (TModelCell &cell : row.Cells) {
                if (cell.Black)
                    continue;
                // The table is asked first, so a lower-case letter that is also a rebus key gets
                // its answer and no circle, even with MARK; in the file.
                const auto found = Rebus.find(cell.Letter);
                if (found != Rebus.end()) {
                    cell.Letter = found->second;
                } else if (Mark && cell.Letter.size() == 1 && cell.Letter[0] >= 'a' && cell.Letter[0] <= 'z') {
                    cell.Circled = true;
                }
            }
        }
    }

    // The reader holds references, so the bytes, the options and the result must outlive it.
    const std::string &Bytes;
    const TImportOptions &Options;
    TImportResult &Result;
    bool Mark = false;
    int Width = 0;
    int Height = 0;
    std::map<std::string, std::string> Rebus;
};
} // namespace

TImportResult ReadAcrossLiteText(const std::string &bytes, const TImportOptions &options)
{
    TImportResult result;
    TAcrossLiteReader(bytes, options, result).Read();
    return result;
}
