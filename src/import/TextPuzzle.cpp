// SPDX-License-Identifier: MIT
#include "TextPuzzle.h"

#include "ProgramWriter.h"
#include "puzzle/Utf8Text.h"
#include "logic/Numbering.h"
#include "puzzle/Cp1252.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The place the parser has reached, which decides what a line without a key means: a note, a grid
// row, a map row or a clue.
enum class TSection { Top, Notes, Grid, Circles, Shading, Bars, Voids, Given, Across, Down };

// Declared early because ParseClue calls it from inside the class, while its body stands below the
// class next to ClueLineText, which relies on the same rules.
void SplitEnumeration(std::string &text, std::string &enumeration);

bool IsMapSection(TSection section)
{
    return section == TSection::Circles || section == TSection::Shading || section == TSection::Bars
        || section == TSection::Voids || section == TSection::Given;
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
    // The first colon decides, and a blank or digit before it makes the line no key line: "12
    // Note: see 3" stays a clue. Case is kept, so "Grid:" is a key line but not a known key. `key`
    // and `value` are set only on success.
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

// Reads a text line by line into the model and keeps going after an error, so that one pass
// reports as many as it can. It serves one text: the section, the map row count and the keys seen
// carry over from line to line.
class TTextParser {
public:
    TTextParser(TPuzzleModel &model, std::vector<TPuzzleError> &errors)
        : Model(model), Errors(errors)
    {
    }

    void Parse(const std::vector<std::string> &lines)
    {
        // Lines are numbered from 1, which leaves 0 free to mean "absent" in fields such as
        // GridLine. Clearing the letters waits until all lines are read, because 'solution: none'
        // and the 'given:' map may stand in either order.
        for (size_t i = 0; i < lines.size(); ++i)
            ParseLine(static_cast<int>(i + 1), lines[i]);
        Model.LastLine = lines.empty() ? 1 : static_cast<int>(lines.size());
        if (Model.GridLine == 0)
            Error(Model.LastLine, "no 'grid:' line: the puzzle has no grid");
        // Without a solution, only the given squares keep their letters.
        if (!Model.HasSolution)
            for (TModelRow &row : Model.Rows)
                for (TModelCell &cell : row.Cells)
                    if (!cell.Given)
                        cell.Letter.clear();
    }

private:
    // Messages quote the line they are about, so they are kept to one safe line.
    void Error(int line, const std::string &message) { Errors.push_back({line, EscapeControls(message)}); }

    void ParseLine(int number, const std::string &raw)
    {
        // Must come first: SplitSquares takes the line to be UTF-8 and dereferences the split
        // without a test.
        if (!IsUtf8(raw)) {
            Error(number, "the line is not valid UTF-8");
            return;
        }
        const std::string line = TrimBlanks(raw);
        std::string key, value;
        const bool isKey = SplitKeyLine(line, key, value);
        if (Section == TSection::Notes) {
            if (!line.empty() && line[0] == '|') {
                // Notes are taken from the untrimmed line, so their indentation lasts: one blank
                // after the '|' is the separator, and "|  two" adds " two". A bare '|' adds an
                // empty line.
                std::string more = raw.substr(raw.find('|') + 1);
                if (!more.empty() && more[0] == ' ')
                    more.erase(0, 1);
                Model.Notes += "\n" + more;
                return;
            }
            // Any other line ends the notes and is then read below like a line outside a section,
            // so it is not lost.
            Section = TSection::Top;
        }
        if (Section == TSection::Grid || IsMapSection(Section)) {
            // Blank lines between the heading and the first row are skipped; after a row, a blank
            // line closes the section. A map counts its own rows, since Model.Rows already holds
            // the finished grid.
            const size_t rows = Section == TSection::Grid ? Model.Rows.size() : MarkRows;
            if (line.empty()) {
                if (rows > 0)
                    Section = TSection::Top; // a blank line ends the rows
                return;
            }
            // Rows are taken before the test for comments, because a row may well begin with a
            // black square: "#AB" is a row here and a comment elsewhere. A key line goes on to
            // ParseKey and so ends the rows without a blank line.
            if (!isKey) {
                if (Section == TSection::Grid)
                    AddGridRow(number, line);
                else
                    AddMarkRow(number, line);
                return;
            }
        }
        if (line.empty() || line[0] == '#')
            return;
        // Handled ahead of the other keys because ParseKey leaves the section, and the clues after
        // the hint would then be refused. Outside the clue lists 'hint:' goes to ParseKey and is
        // an unknown key.
        if (isKey && key == "hint" && (Section == TSection::Across || Section == TSection::Down)) {
            std::vector<TModelClue> &clues = Section == TSection::Across ? Model.Across : Model.Down;
            if (clues.empty())
                Error(number, "a 'hint:' line must follow the clue it gives a hint for");
            else if (!clues.back().Hint.empty())
                Error(number, "a second 'hint:' line for the same clue");
            else
                clues.back().Hint = value;
            return;
        }
        if (isKey) {
            ParseKey(number, key, value);
            return;
        }
        // A clue line outside 'across:' and 'down:' gets a message of its own, since the list it
        // belongs to cannot be told.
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
        // The first line stays on record when the key comes again, so a third use is also reported
        // against the first. On false the caller must leave the model as it is.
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
        // The old section ends before the key is even checked. After a refused heading, the lines
        // below it are therefore read as being outside a section and not added to the previous
        // one.
        Section = TSection::Top;
        if (key == "author") {
            if (FirstTime(number, key)) {
                Model.Author = value;
                Model.AuthorLine = number;
            }
        } else if (key == "title") {
            if (FirstTime(number, key))
                Model.Title = value;
        } else if (key == "copyright") {
            if (FirstTime(number, key))
                Model.Copyright = value;
        } else if (key == "notes") {
            // The section changes for the first 'notes:' line alone; the '|' lines under a second
            // one are not joined to the first notes.
            if (FirstTime(number, key)) {
                Model.Notes = value;
                Section = TSection::Notes;
            }
        } else if (key == "solution") {
            if (!FirstTime(number, key))
                return;
            if (value == "none")
                Model.HasSolution = false;
            else
                Error(number, "'solution:' takes only 'none', for a puzzle without answers");
        } else if (key == "circles" || key == "shading" || key == "bars" || key == "voids" || key == "given") {
            if (!value.empty()) {
                Error(number, "nothing may follow '" + key + ":' on its line");
                return;
            }
            if (!FirstTime(number, key))
                return;
            // A map is checked against the width of the grid rows as it is read, so the grid must
            // be there already. GridLine is nonzero once a 'grid:' line has been accepted.
            if (Model.GridLine == 0) {
                Error(number, "'" + key + ":' must come after the grid");
                return;
            }
            Section = key == "circles" ? TSection::Circles
                    : key == "shading" ? TSection::Shading
                    : key == "bars"    ? TSection::Bars
                    : key == "voids"   ? TSection::Voids
                                       : TSection::Given;
            // Starts the new map at the top row of the grid; the count left by an earlier map
            // would shift its marks down.
            MarkRows = 0;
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
                // The line number serves for messages and as the sign that the heading was seen.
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
            Error(number, "unknown key '" + key + ":'; the keys are title, author, copyright, notes, language,"
                          " solution, grid, circles, shading, bars, voids, given, across and down");
        }
    }

    void ParseLanguage(int number, const std::string &value)
    {
        // Checks the form, one to three digits, which keeps std::stoi from failing; an empty value
        // is refused as well.
        bool digits = !value.empty() && value.size() <= 3;
        for (char c : value)
            digits = digits && IsDigit(c);
        if (!digits) {
            Error(number, "the language must be a number from 0 to 8, not '" + value + "'");
            return;
        }
        Model.Language = std::stoi(value);
        // Set only for a value that was accepted; ReadTextPuzzle takes a nonzero line to mean that
        // the text names its language.
        Model.LanguageLine = number;
    }

    // The squares of a row: one character each, or "[...]" for a square
    // of several characters; nothing when a '[' is not closed.
    std::optional<std::vector<std::string>> SplitSquares(int number, const std::string &line)
    {
        const auto characters = SplitUtf8(line); // the line is known to be UTF-8
        std::vector<std::string> squares;
        const std::vector<std::string> &all = *characters;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] != "[") {
                squares.push_back(all[i]);
                continue;
            }
            // "]]" inside the brackets is a ']' of the answer.
            std::string inside;
            size_t end = i + 1;
            // Stops at a ']' that no second ']' follows; a pair adds one ']' and is stepped over.
            // "[A]]B]" has the content "A]B".
            while (end < all.size() && (all[end] != "]" || (end + 1 < all.size() && all[end + 1] == "]"))) {
                inside += all[end];
                end += all[end] == "]" ? 2 : 1;
            }
            if (end >= all.size()) {
                Error(number, "a '[' opens a square of several characters that no ']' closes");
                return std::nullopt;
            }
            // The brackets stay on the square, so that callers can tell "[#]", a square with the
            // answer '#', from "#", a black one.
            squares.push_back("[" + inside + "]");
            i = end;
        }
        return squares;
    }

    // "O|A": a square whose right answers are O and A, the first shown when
    // it is revealed; "||" is a '|' of an answer (which the builder allows
    // only in a square with one answer, so that "|||" means nothing else).
    static void SplitAnswers(const std::string &inside, TModelCell &cell)
    {
        // Starts with one empty answer, so front() exists even for "[]". A run of bars is taken as
        // a whole: half of it, rounded down, is literal and an odd one left over splits. "A||B" is
        // the single answer "A|B", and "O|A" gives O and A.
        std::vector<std::string> answers(1);
        for (size_t i = 0; i < inside.size();) {
            if (inside[i] != '|') {
                answers.back() += inside[i++];
                continue;
            }
            size_t run = 0;
            while (i < inside.size() && inside[i] == '|')
                ++run, ++i;
            answers.back() += std::string(run / 2, '|');
            if (run % 2 == 1)
                answers.emplace_back();
        }
        cell.Letter = answers.front();
        cell.OtherLetters.assign(answers.begin() + 1, answers.end());
    }

    void AddGridRow(int number, const std::string &line)
    {
        TModelRow row;
        row.Line = number;
        // A row with an unclosed '[' is reported by SplitSquares and still added, without squares,
        // so that the rows after it keep their places for the maps.
        for (const std::string &square : SplitSquares(number, line).value_or(std::vector<std::string>{})) {
            TModelCell cell;
            cell.Black = square == "#";
            if (!cell.Black && square[0] == '[')
                SplitAnswers(square.substr(1, square.size() - 2), cell);
            else if (!cell.Black)
                cell.Letter = square;
            row.Cells.push_back(std::move(cell));
        }
        Model.Rows.push_back(std::move(row));
    }

    // A row of the circles or shading map, laid over the grid row of the same
    // place: '.', '-' or '#' for an unmarked square; 'O' for a circle; '*'
    // for grey or "[RRGGBB]" for a colour.
    void AddMarkRow(int number, const std::string &line)
    {
        const bool circles = Section == TSection::Circles;
        const std::string map = circles                       ? "circles"
                              : Section == TSection::Shading ? "shading"
                              : Section == TSection::Bars    ? "bars"
                              : Section == TSection::Voids   ? "voids"
                                                             : "given";
        // Counted before the checks, so a faulty map row still takes up its place and the next one
        // is laid over the right grid row.
        const size_t at = MarkRows++;
        if (at >= Model.Rows.size()) {
            Error(number, "the " + map + " map has more rows than the grid");
            return;
        }
        const auto squares = SplitSquares(number, line);
        if (!squares)
            return;
        TModelRow &row = Model.Rows[at];
        // Squares are compared, not characters: a grid square "[AB]" takes one mark in the map.
        if (squares->size() != row.Cells.size()) {
            Error(number, "row " + std::to_string(at + 1) + " of the " + map + " map has "
                              + std::to_string(squares->size()) + " squares but the grid row has "
                              + std::to_string(row.Cells.size()));
            return;
        }
        for (size_t c = 0; c < squares->size(); ++c) {
            const std::string &mark = (*squares)[c];
            // Unmarked squares are passed over before the map's kind matters, so the three signs
            // mean the same in every map, and '#' lets a map repeat the look of the grid.
            if (mark == "." || mark == "-" || mark == "#")
                continue;
            if (Section == TSection::Bars || Section == TSection::Voids || Section == TSection::Given) {
                if (!AddMark(number, mark, c, row.Cells[c]))
                    return;
                continue;
            }
            if (circles && (mark == "O" || mark == "o")) {
                row.Cells[c].Circled = true;
            } else if (!circles && mark == "*") {
                row.Cells[c].Shade = GREY_SHADE;
            } else if (!circles && mark.size() == 8 && mark[0] == '['
                       && mark.find_first_not_of("0123456789abcdefABCDEF", 1) == 7) {
                // The test above has proved a '[', six hex digits and one more character, so stoul
                // cannot fail: "[FF8000]" gives 0xFF8000.
                row.Cells[c].Shade = static_cast<uint32_t>(std::stoul(mark.substr(1, 6), nullptr, 16));
            } else {
                Error(number, "column " + std::to_string(c + 1) + " of the " + map + " map holds '" + mark
                                  + "'; " + (circles ? "'O' marks a circle, '.' a square without one"
                                                     : "'*' marks grey, [RRGGBB] a colour, '.' no shading"));
                // The rest of the row is given up after the first bad mark, which keeps it to one
                // message; marks already set to its left remain.
                return;
            }
        }
    }

    // A mark of the bars, voids or given map: '|' a bar on the right, '_' one
    // below, "[TLBR]" any of the four edges; 'V' a void square (a '#' of the
    // grid); 'G' a given letter (a white square).
    bool AddMark(int number, const std::string &mark, size_t c, TModelCell &cell)
    {
        const std::string where = "column " + std::to_string(c + 1) + " of the ";
        if (Section == TSection::Bars) {
            uint8_t bars = mark == "|" ? BAR_RIGHT : mark == "_" ? BAR_BOTTOM : 0;
            // "[]" is too short to name an edge, so bars stays 0 and is reported below. Letters
            // count in either case: "[tl]" sets the top and left bars.
            if (bars == 0 && mark.size() > 2 && mark[0] == '[') {
                for (size_t i = 1; i + 1 < mark.size(); ++i) {
                    const char side = static_cast<char>(std::toupper(static_cast<unsigned char>(mark[i])));
                    const uint8_t bar = side == 'T' ? BAR_TOP : side == 'L' ? BAR_LEFT : side == 'B' ? BAR_BOTTOM
                                      : side == 'R' ? BAR_RIGHT : 0;
                    if (bar == 0) {
                        // One unknown letter voids the whole mark: "[TX]" leaves no top bar behind
                        // but ends in the error below, for which 0 is the sign.
                        bars = 0;
                        break;
                    }
                    bars |= bar;
                }
            }
            if (bars == 0) {
                Error(number, where + "bars map holds '" + mark + "'; '|' marks a bar on the right, '_' one below,"
                                      " [TLBR] the edges named, '.' none");
                return false;
            }
            cell.Bars = bars;
            return true;
        }
        if (Section == TSection::Voids) {
            if (mark != "V" && mark != "v") {
                Error(number, where + "voids map holds '" + mark + "'; 'V' marks a square left out, '.' others");
                return false;
            }
            // A void is a kind of black square, so the map can only refine a '#' of the grid and
            // not remove a letter.
            if (!cell.Black) {
                Error(number, where + "voids map marks a white square; a square left out is '#' in the grid");
                return false;
            }
            cell.Void = true;
            return true;
        }
        if (mark != "G" && mark != "g") {
            Error(number, where + "given map holds '" + mark + "'; 'G' marks a given letter, '.' others");
            return false;
        }
        if (cell.Black) {
            Error(number, where + "given map marks a black square; only a letter can be given");
            return false;
        }
        // Besides marking the square, this keeps its letter when the text says 'solution: none':
        // Parse clears only squares that are not given.
        cell.Given = true;
        return true;
    }

    void ParseClue(int number, const std::string &line)
    {
        size_t digits = 0;
        while (digits < line.size() && IsDigit(line[digits]))
            ++digits;
        // Six digits fit an int, so std::stoi below cannot overflow. ParseLine saw a digit first,
        // so there is at least one.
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
        std::string text = digits < line.size() ? line.substr(digits + 1) : std::string();
        // The enumeration comes off the raw text before the markup is read, because it is
        // recognised by its braces and ReadBraceMarkup would keep them as text. "12 {*Old*} song
        // {3,4}" gives the enumeration "3,4" and the text "Old song" with a bold run of three
        // bytes.
        SplitEnumeration(text, clue.Enumeration);
        TStyledText styled = ReadBraceMarkup(text);
        clue.Text = std::move(styled.Text);
        clue.Styles = std::move(styled.Styles);
        clue.Line = number;
        (Section == TSection::Across ? Model.Across : Model.Down).push_back(std::move(clue));
    }

    TPuzzleModel &Model;
    std::vector<TPuzzleError> &Errors;
    TSection Section = TSection::Top;
    size_t MarkRows = 0; // rows of the circles or shading map read so far
    // Each key seen so far with the line of its first use.
    std::map<std::string, int> KeyLines;
};

// A clue's last "{...}" (after a blank, holding no brace, not markup) is its
// enumeration; "{}" is none, and a '=' after the '{' is dropped (for an
// enumeration that opens with a brace mark or '=').
void SplitEnumeration(std::string &text, std::string &enumeration)
{
    const std::string trimmed = TrimBlanks(text);
    // An escaped brace at the end is text. On this return and the two below both strings stay
    // untouched, which ClueLineText uses to see whether something would be split off.
    if (trimmed.empty() || trimmed.back() != '}' || (trimmed.size() >= 2 && trimmed[trimmed.size() - 2] == '\\'))
        return;
    const size_t open = trimmed.rfind('{');
    // The brace must open the text or follow a blank, so "a{3}" keeps its braces as text.
    if (open == std::string::npos || (open > 0 && trimmed[open - 1] != ' ' && trimmed[open - 1] != '\t'))
        return;
    const std::string inside = trimmed.substr(open + 1, trimmed.size() - open - 2);
    if (inside.find('}') != std::string::npos || (!inside.empty() && BraceMarkStyle(inside[0])))
        return;
    // An empty pair leaves the enumeration empty but is still cut from the text. The '=' is what
    // lets "{=-5}" mean "-5", as "{-" would open a mark.
    enumeration = TrimBlanks(!inside.empty() && inside[0] == '=' ? inside.substr(1) : inside);
    text = TrimBlanks(trimmed.substr(0, open));
}

// The text of a clue line: markup, and the enumeration in braces (" {}"
// when there is none but the text would read as one).
std::string ClueLineText(const std::string &text, const std::vector<TTextRun> &styles, const std::string &enumeration)
{
    std::string line = WriteBraceMarkup({text, styles});
    if (!enumeration.empty()) {
        // The '=' is also put before an enumeration that itself starts with '=', since
        // SplitEnumeration drops one: "=3" is written "{==3}".
        const bool marked = BraceMarkStyle(enumeration[0]) || enumeration[0] == '=';
        return line + (line.empty() ? "{" : " {") + (marked ? "=" : "") + enumeration + "}";
    }
    std::string rest = line, found;
    // Runs the reader's own test on the finished line. If it would take the end for an
    // enumeration, an empty pair is added for the reader to remove instead.
    SplitEnumeration(rest, found);
    if (rest != line)
        line += " {}";
    return line;
}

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
    // Clears what an earlier use left, so the model describes this text alone. After errors it
    // holds whatever could still be read.
    model = TPuzzleModel{};
    std::vector<TPuzzleError> errors;
    static const std::string byteOrderMark = "\xEF\xBB\xBF";
    // The mark would otherwise join the first word and stop it from being a key. There is no
    // Windows-1252 fallback here: lines that are not UTF-8 are reported with their number.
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
        // Saved before the close, which may change errno.
        const int err = errno;
        ::close(fd);
        return std::string("cannot read: ") + std::strerror(err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return "is " + DescribeFileType(st.st_mode)
            + ", not a regular file (to read a pipe, give '-' and redirect it to standard input)";
    }
    // Refuses a large file without reading it. ReadPuzzleStream counts again while reading, as the
    // file may grow in between.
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
        // A signal broke off the read before data came; nothing was lost, so it is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN) { // a non-blocking pipe handed down to us
            // Waits without a time limit and without using CPU time until there is data or the
            // other end closes. The result of poll is not needed: the next read tells what
            // happened.
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, -1);
            continue;
        }
        if (got < 0)
            return std::string("cannot read: ") + std::strerror(errno);
        if (got == 0)
            return {};
        text.append(buffer, static_cast<size_t>(got));
        // Checked after each block, so an endless stream is stopped with at most one buffer too
        // much in memory. An empty return means success, as in ReadPuzzleFile.
        if (static_cast<long long>(text.size()) > MAX_TEXT_FILE)
            return "holds more than the " + std::to_string(MAX_TEXT_FILE) + " bytes a puzzle file may have";
    }
}

bool IsTextPuzzleKey(const std::string &key)
{
    // Must hold the same keys as ParseKey accepts. 'hint' is left out, since it means something
    // only below a clue.
    static const char *const keys[] = {"title", "author",  "copyright", "notes", "language", "solution", "grid",
                                       "circles", "shading", "bars", "voids", "given", "across", "down"};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

TImportResult ReadTextPuzzle(const std::string &text, const TImportOptions &options)
{
    TImportResult result;
    result.Errors = ParseTextPuzzle(text, result.Model);
    if (!options.Key.empty())
        result.Warnings.push_back({0, "--key has no use: a puzzle text is never scrambled"});
    // The last argument says whether the text itself named a language. This runs after parse
    // errors as well; they are already in the result.
    FinishImport(result, options, result.Model.LanguageLine > 0);
    return result;
}

namespace {
// A square of the grid as the text writes it.
std::string SquareText(const TFullPuzzle &puzzle, const TFullCell &cell)
{
    if (cell.Black)
        return "#";
    // Without a solution the squares still need a sign each to keep the row's width; the parser
    // clears such letters again unless the square is given.
    if (!puzzle.HasSolution && !cell.Given)
        return ".";
    const auto characters = SplitUtf8(cell.Answer);
    // A ':' stands in brackets, so that no row reads as a key line ("ABC:"),
    // and so does a ']', which after a square in brackets would read as a
    // ']' of its answer ("[AB]]").
    if (characters && characters->size() == 1 && cell.Answer != "#" && cell.Answer != "[" && cell.Answer != ":"
        && cell.Answer != "]" && cell.OtherAnswers.empty())
        return cell.Answer;
    std::string inside;
    auto add = [&inside](const std::string &answer) {
        // Doubles the two characters that have a meaning inside brackets, to match SplitSquares
        // and SplitAnswers: the answer "]" is written "[]]]" and reads back as "]". The '|'
        // between answers is added outside this function and stays single.
        for (const char c : answer)
            inside += c == ']' ? std::string("]]") : c == '|' ? std::string("||") : std::string(1, c);
    };
    add(cell.Answer);
    for (const std::string &other : cell.OtherAnswers) {
        inside += '|';
        add(other);
    }
    return "[" + inside + "]";
}

std::string HexColour(uint32_t colour)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "[";
    // Six digits from the highest down, with leading zeros, since AddMarkRow asks for exactly six:
    // 0x80FF gives "[0080FF]".
    for (int shift = 20; shift >= 0; shift -= 4)
        text += digits[(colour >> shift) & 0xF];
    return text + "]";
}

// A square's mark in the bars map.
std::string BarMark(uint8_t bars)
{
    if (bars == 0)
        return ".";
    // Short signs exist for a lone right or lower bar. Any other set lists its edges in the order
    // T, L, B, R, so right and bottom together give "[BR]".
    if (bars == BAR_RIGHT)
        return "|";
    if (bars == BAR_BOTTOM)
        return "_";
    std::string mark = "[";
    if (bars & BAR_TOP)
        mark += 'T';
    if (bars & BAR_LEFT)
        mark += 'L';
    if (bars & BAR_BOTTOM)
        mark += 'B';
    if (bars & BAR_RIGHT)
        mark += 'R';
    return mark + "]";
}

void AppendKey(std::string &out, const std::string &key, const std::string &value)
{
    // An empty value leaves the line out; the parser then keeps the field's default, and no blank
    // ends the line.
    if (!value.empty())
        out += key + ": " + value + "\n";
}
} // namespace

std::string DumpFullPuzzle(const TFullPuzzle &puzzle)
{
    std::string out;
    AppendKey(out, "title", puzzle.Title);
    AppendKey(out, "author", puzzle.Author);
    AppendKey(out, "copyright", puzzle.Copyright);
    if (!puzzle.Notes.empty()) {
        size_t start = 0;
        bool first = true;
        // With '<=' a line break at the end of the notes still gives its empty last line, written
        // as a bare '|'. "a\n\nb" comes out as "notes: a", "|" and "| b".
        while (start <= puzzle.Notes.size()) {
            size_t end = puzzle.Notes.find('\n', start);
            if (end == std::string::npos)
                end = puzzle.Notes.size();
            const std::string line = puzzle.Notes.substr(start, end - start);
            out += (first ? "notes: " : line.empty() ? "|" : "| ") + line + "\n";
            first = false;
            start = end + 1;
        }
    }
    out += "language: " + std::to_string(puzzle.Language) + "\n";
    if (!puzzle.HasSolution)
        out += "solution: none\n";
    // The maps are built alongside the grid in any case; these flags decide which are written, so
    // a plain puzzle shows the grid alone.
    bool circles = false, shading = false, bars = false, voids = false, given = false;
    for (const TFullCell &cell : puzzle.Cells) {
        circles = circles || (!cell.Black && cell.Circled);
        shading = shading || (!cell.Black && cell.Shade != NO_SHADE);
        bars = bars || cell.Bars != 0;
        voids = voids || cell.Void;
        given = given || (!cell.Black && cell.Given);
    }
    std::string grid = "grid:\n", circleMap = "circles:\n", shadeMap = "shading:\n", barMap = "bars:\n",
                voidMap = "voids:\n", givenMap = "given:\n";
    for (int row = 1; row <= puzzle.Height; ++row) {
        for (int col = 1; col <= puzzle.Width; ++col) {
            const TFullCell &cell = puzzle.Cell(col, row);
            grid += SquareText(puzzle, cell);
            circleMap += cell.Black ? "#" : cell.Circled ? "O" : ".";
            shadeMap += cell.Black ? "#" : cell.Shade == NO_SHADE ? "." : HexColour(cell.Shade);
            barMap += BarMark(cell.Bars);
            voidMap += cell.Void ? "V" : cell.Black ? "#" : ".";
            givenMap += cell.Black ? "#" : cell.Given ? "G" : ".";
        }
        grid += "\n";
        circleMap += "\n";
        shadeMap += "\n";
        barMap += "\n";
        voidMap += "\n";
        givenMap += "\n";
    }
    // The grid goes first because the parser refuses a map that comes before it.
    out += grid + (circles ? circleMap : "") + (shading ? shadeMap : "") + (bars ? barMap : "")
        + (voids ? voidMap : "") + (given ? givenMap : "");
    auto clueList = [](const std::string &heading, const std::vector<TFullClue> &clues) {
        // The line break before the heading leaves a blank line, which sets the list apart from
        // the rows above.
        std::string list = "\n" + heading + ":\n";
        for (const TFullClue &clue : clues)
        {
            const std::string text = ClueLineText(clue.Text, clue.Styles, clue.Enumeration);
            list += std::to_string(clue.Number) + (text.empty() ? "" : " " + text) + "\n";
            // The hint must directly follow its clue, as the parser gives it to the last clue
            // read.
            if (!clue.Hint.empty())
                list += "hint: " + clue.Hint + "\n";
        }
        return list;
    };
    return out + clueList("across", puzzle.Across) + clueList("down", puzzle.Down);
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
    // Syntax errors end the work here, so the builder is not run on a half-read model and its
    // messages do not mix with these.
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
    // The size comes from the record's bytes and may be out of range; clamping it to 0 and
    // MAX_GRID keeps the loops inside the arrays. CheckDumpRoundTrip then shows such a size as a
    // difference.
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
        const std::string text = ClueLineText(DumpText(record.ClueText(slot)), {}, {});
        return std::to_string(ClueNumberAt(record, col, row)) + (text.empty() ? "" : " " + text) + "\n";
    };
    // One scan row by row fills both lists, so each comes out in the order of the clue numbers.
    // The number is found from the grid, while the text comes from the slot that the square refers
    // to.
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
    // Builds only after a clean parse; otherwise `again` keeps the parse errors, and the one test
    // below covers both kinds of failure.
    if (again.Errors.empty())
        again = BuildPuzzleRecord(model);
    if (!again.Ok())
        return "its text form cannot be packed again: line " + std::to_string(again.Errors.front().Line)
            + ": " + again.Errors.front().Message;
    // Compares raw bytes and not texts, so a difference in unused bytes behind a text or in the
    // player's letters counts too. The first one found is reported.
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
        // Squares lie row by row, so the quotient is the row and the remainder the column, both
        // shown from 1: index MAX_GRID + 2 is "(2, 3)".
        return "(" + std::to_string(index / MAX_GRID + 1) + ", " + std::to_string(index % MAX_GRID + 1) + ")";
    };
    // The tests follow the order of the fields in the record, so the first bound above the offset
    // names the field. A new field needs its test at the same place in this chain.
    if (offset < offsetof(TPuzzleRecord, SolutionGrid))
        return "the grid size";
    if (offset < offsetof(TPuzzleRecord, EntryGrid))
        return "the solution of cell " + cell(offset - offsetof(TPuzzleRecord, SolutionGrid));
    if (offset < offsetof(TPuzzleRecord, ClueRef))
        return "the player's letter in cell " + cell(offset - offsetof(TPuzzleRecord, EntryGrid));
    if (offset < offsetof(TPuzzleRecord, ClueTexts)) {
        const size_t index = offset - offsetof(TPuzzleRecord, ClueRef);
        // The first two bytes of a reference belong to the across clue, the rest to the down clue.
        return std::string(index % sizeof(TClueRef) < 2 ? "the across" : "the down")
            + " clue reference of cell " + cell(index / sizeof(TClueRef));
    }
    if (offset < offsetof(TPuzzleRecord, Author)) {
        const size_t index = offset - offsetof(TPuzzleRecord, ClueTexts);
        // The first byte of a slot is its length and the text follows. Slots are counted from 1 in
        // the message.
        return std::string(index % sizeof(TClueText) == 0 ? "the length of" : "the text of")
            + " clue slot " + std::to_string(index / sizeof(TClueText) + 1);
    }
    if (offset < offsetof(TPuzzleRecord, LanguageCode))
        return offset == offsetof(TPuzzleRecord, Author) ? "the length of the author" : "the author";
    return "the language code";
}
