// SPDX-License-Identifier: MIT
#include "XdFile.h"

#include "puzzle/Utf8Text.h"

#include <algorithm>
#include <map>
#include <set>

namespace {
// Turns the text of an .xd crossword into the model inside a TImportResult. ReadXd runs one
// TXdReader, which takes out comments, sorts the lines into named sections and then works through
// metadata, grid, design, clues, '*' squares and start grid, stopping at the first step that
// fails. The steps hand their findings on through the reader's members, so their order matters:
// the grid needs the rebus table from the metadata, and the '*' squares need the answers gathered
// from the clue lines. Lines carry their number in the source, counted from 1, so that messages
// can point at them. Clue and hint text passes through ReadXdMarkup, which removes the marks and
// gives the styles back as runs.
struct TLine {
    int Number = 0;
    std::string Text;
};

// What one design rule asks of the squares its letter marks. The defaults ask for nothing:
// ReadDesign adds bars and circles to what a square has, and leaves its shade alone while Shade is
// NO_SHADE.
struct TDesignStyle {
    bool Circled = false;
    uint32_t Shade = NO_SHADE;
    uint8_t Bars = 0;
};

// Leaves out '_', the mark for no square; ReadStart, which must skip that too, tests it
// separately.
bool IsBlackMark(const std::string &square) { return square == "#" || square == "."; }

// "## Name" (any case, blanks around): the name, lower-cased; nothing for
// any other line.
std::optional<std::string> SectionHeading(const std::string &line)
{
    // Three or more '#' at the start are a grid row of black squares, not a heading. The test
    // looks at the first byte, so callers pass the line trimmed.
    if (line.rfind("##", 0) != 0 || line.rfind("###", 0) == 0)
        return std::nullopt;
    return LowerAscii(TrimBlanks(line.substr(2)));
}

// Reads one file and is used once: the sections, tables and answers it gathers are not cleared
// between reads. A step that returns false has already put its error in Result.
class TXdReader {
public:
    TXdReader(const std::string &bytes, const TImportOptions &options, TImportResult &result)
        : Bytes(bytes), Options(options), Result(result)
    {
    }

    void Read()
    {
        // Checked before the text is cut into lines, so that a binary file gets one clear message
        // and not a complaint about some odd line.
        if (Bytes.find('\0') != std::string::npos)
            return Error(0, "not an .xd file: it holds binary data, not text");
        std::vector<std::string> lines = SourceLines(Bytes);
        // Set this early because the error for a file without a grid has no row to point at and
        // names the last line.
        Result.Model.LastLine = static_cast<int>(lines.size());
        std::vector<bool> gone;
        // Has to run before Split, which would otherwise take the text inside a comment for
        // headings, rows or clues.
        if (!DropComments(lines, gone))
            return;
        Split(lines, gone);
        // The order is fixed by what each step reads. ReadGrid needs Rebus and Special from the
        // metadata; ReadClues stores answers just when ReadGrid has found '*' squares;
        // ResolveStarSquares needs those answers and the bars ReadDesign put on the squares;
        // ReadStart compares its letters with answers that must be filled in by then. The chain of
        // || ends at the first failure, before FinishImport.
        if (!ReadMetadata() || !ReadGrid() || !ReadDesign() || !ReadClues() || !ResolveStarSquares() || !ReadStart())
            return;
        WarnKeyUnused(Result, Options);
        FinishImport(Result, Options);
    }

private:
    // Records the message and does not stop anything; the caller still has to return false.
    // Messages quote text from the file, hence the escaping of control characters.
    void Error(int line, const std::string &message) { Result.Errors.push_back({line, EscapeControls(message)}); }
    void Warn(int line, const std::string &message) { Result.Warnings.push_back({line, EscapeControls(message)}); }

    // Takes out every "<!-- ... -->", on one line or over several. A line
    // that held nothing but comments is gone: it neither ends a section nor
    // counts as a blank line.
    bool DropComments(std::vector<std::string> &lines, std::vector<bool> &gone)
    {
        // Sized before the early return below, because Split looks up gone[i] for each line even
        // when the file has no comments.
        gone.assign(lines.size(), false);
        if (Bytes.find("<!--") == std::string::npos)
            return true;
        // The line number where the comment now open began, or 0 when none is open. It outlives
        // the loop over one line, which is how a comment runs on over several.
        int openedAt = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string &line = lines[i];
            const bool hadText = !TrimBlanks(line).empty();
            std::string kept;
            size_t at = 0;
            // With at equal to the size both find and substr are still valid, so a comment that
            // ends exactly at the end of a line closes properly. For 'ab<!-- x -->cd' the passes
            // keep 'ab', skip to after '-->', then keep 'cd', giving 'abcd'.
            while (at <= line.size()) {
                if (openedAt > 0) {
                    const size_t close = line.find("-->", at);
                    if (close == std::string::npos) {
                        // The rest of the line lies inside the comment; openedAt stays set, so the
                        // next line starts by looking for the close.
                        at = line.size() + 1;
                        break;
                    }
                    openedAt = 0;
                    at = close + 3;
                    continue;
                }
                const size_t open = line.find("<!--", at);
                if (open == std::string::npos) {
                    kept += line.substr(at);
                    break;
                }
                kept += line.substr(at, open - at);
                openedAt = static_cast<int>(i + 1);
                at = open + 4;
            }
            // Lines are changed in place and none is removed, so index i + 1 remains the line
            // number in the source.
            if (kept.size() != line.size() || openedAt > 0) {
                gone[i] = hadText && TrimBlanks(kept).empty();
                line = kept;
            }
        }
        // An unclosed comment would have swallowed the rest of the file, so this is an error at
        // the line that opened it, not a warning.
        if (openedAt > 0) {
            Error(openedAt, "the comment that opens here ('<!--') is never closed with '-->'");
            return false;
        }
        return true;
    }

    // Sections by their "## Name" headings, in any case; a section given
    // twice goes on where it left off. Before the first heading, sections
    // follow runs of two blank lines in the order metadata, grid, clues,
    // notes.
    void Split(const std::vector<std::string> &lines, const std::vector<bool> &gone)
    {
        // The order sections take without headings. 'design' and 'start' are not in it, so a file
        // can reach those two by heading alone.
        static const char *const order[] = {"metadata", "grid", "clues", "notes"};
        static const std::set<std::string> known = {"metadata", "grid", "clues", "notes", "design", "start"};
        std::string section = order[0];
        size_t next = 1;
        // A file without metadata opens with its grid.
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string line = TrimBlanks(lines[i]);
            if (gone[i] || line.empty())
                continue;
            // Looks at the first line with text and nothing further. A colon means metadata, since
            // each metadata line needs one; a heading decides for itself in the loop below. For a
            // file that opens with its grid, next becomes 2, so that the following gap leads to
            // the clues.
            if (line.find(':') == std::string::npos && !SectionHeading(line)) {
                section = order[1];
                next = 2;
            }
            break;
        }
        bool headed = false;
        int blanks = 0;
        std::set<std::string> warned;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (gone[i])
                continue;
            const std::string line = TrimBlanks(lines[i]);
            if (const auto heading = SectionHeading(line)) {
                headed = true;
                section = *heading;
                // The lines of an unknown section are still gathered under its name, where no step
                // looks for them. The set keeps a heading that comes back from warning twice.
                if (!known.count(section) && warned.insert(section).second)
                    Warn(int(i + 1), "the section '" + TrimBlanks(line.substr(2))
                                         + "' is not one RunKelvo reads; it is left out");
                continue;
            }
            if (line.empty()) {
                ++blanks;
                // Blank lines matter in the notes, where they part paragraphs; in the other
                // sections they are dropped.
                if (section == "notes")
                    Sections[section].push_back({static_cast<int>(i + 1), ""});
                continue;
            }
            // Moves on when the first line after the gap arrives, not at the gap itself, so five
            // blank lines count as one step. A section that has no lines yet is not left, which
            // lets a file begin with blank lines. After the first heading, gaps mean nothing.
            if (!headed && blanks >= 2 && !Sections[section].empty() && next < 4 && section != "notes")
                section = order[next++];
            blanks = 0;
            // Notes keep their line untrimmed so that indentation survives; the other steps rely
            // on trimmed lines, where the first character is a square, a clue's direction or the
            // start of a key.
            Sections[section].push_back({static_cast<int>(i + 1), section == "notes" ? lines[i] : line});
        }
    }

    bool ReadMetadata()
    {
        TPuzzleModel &model = Result.Model;
        std::string notes;
        for (const TLine &line : Sections["metadata"]) {
            // Cuts at the first colon, so a value may hold colons of its own, as in 'Title: Part
            // 2: The Return'.
            const size_t colon = line.Text.find(':');
            if (colon == std::string::npos) {
                Error(line.Number, "expected a metadata line 'Key: value' before the grid");
                return false;
            }
            const std::string key = LowerAscii(TrimBlanks(line.Text.substr(0, colon)));
            const std::string value = TrimBlanks(line.Text.substr(colon + 1));
            // The last branch reads the rebus inside its own condition: on success the condition
            // is false and nothing more happens. Keys the chain does not name are passed over
            // without a warning.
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
            else if (key == "splitcharacter")
                SplitCharacter = value;
            else if (key == "rebus" && !ReadRebus(line.Number, value))
                return false;
        }
        // Notes from the metadata come first, then the notes section. The newline goes in once
        // there is text, so blank lines at the head of the section add nothing.
        for (const TLine &line : Sections["notes"])
            notes += (notes.empty() ? "" : "\n") + line.Text;
        model.Notes = notes;
        return true;
    }

    // "1=ONE 2=TWO"; a key given twice ("1=O 1=A") or values parted by '|'
    // ("1=M|F") make a square with more than one right answer, the first
    // value shown when it is revealed.
    bool ReadRebus(int number, const std::string &value)
    {
        size_t at = 0;
        while (at < value.size()) {
            // When no blank is left, find gives npos and min turns it into the end of the value,
            // so the last item needs no case of its own. Several blanks in a row give empty items,
            // which are skipped.
            const size_t end = std::min(value.find(' ', at), value.size());
            const std::string item = value.substr(at, end - at);
            at = end + 1;
            if (item.empty())
                continue;
            const size_t equals = item.find('=');
            const auto key = SplitUtf8(item.substr(0, equals));
            // The key has to be one character, not one byte, because the grid is looked up
            // character by character. The first '=' parts key and answer, and something must
            // follow it.
            if (equals == std::string::npos || !key || key->size() != 1 || equals + 1 == item.size()) {
                Error(number, "a rebus reads KEY=ANSWER, such as 1=ONE, not '" + item + "'");
                return false;
            }
            // The entry is created before its answers are checked, but a bad answer ends the whole
            // read. In a read that goes on, each entry holds at least one answer, which the calls
            // to front() on it rely on.
            std::vector<std::string> &answers = Rebus[item.substr(0, equals)];
            const std::string values = item.substr(equals + 1);
            // The bound is <= so that an empty last part is seen: '1=M|' gives 'M', then an empty
            // answer at from 2, which is an error. '1=M|F' gives 'M' and 'F' and ends with from at
            // 4, past the size of 3.
            for (size_t from = 0; from <= values.size();) {
                const size_t bar = std::min(values.find('|', from), values.size());
                const std::string answer = values.substr(from, bar - from);
                from = bar + 1;
                if (answer.empty()) {
                    Error(number, "a rebus reads KEY=ANSWER, such as 1=ONE, not '" + item + "'");
                    return false;
                }
                // Answers given twice are kept once, in the order first seen, because the first is
                // the one shown.
                if (std::find(answers.begin(), answers.end(), answer) == answers.end())
                    answers.push_back(answer);
            }
        }
        return true;
    }

    // The grid: '#' and '.' are black, '_' no square, '*' a square whose
    // answers the clues give; a rebus key stands for its answers.
    bool ReadGrid()
    {
        TPuzzleModel &model = Result.Model;
        const std::vector<TLine> &rows = Sections["grid"];
        if (rows.empty()) {
            Error(model.LastLine, "the .xd file has no grid");
            return false;
        }
        model.GridLine = rows.front().Number;
        // With more rows than the limit, the row at index MAX_FULL_GRID exists and is the first
        // one too many, which is where the error points.
        if (rows.size() > MAX_FULL_GRID) {
            Error(rows[MAX_FULL_GRID].Number, "the grid has " + std::to_string(rows.size())
                                                  + " rows; the player plays grids of at most "
                                                  + std::to_string(MAX_FULL_GRID));
            return false;
        }
        for (const TLine &line : rows) {
            const auto squares = SplitUtf8(line.Text);
            // SplitUtf8 gives nothing for text it cannot split into characters; such a row is
            // refused here with a width of 0. Widths count characters, not bytes.
            if (!squares || squares->size() > MAX_FULL_GRID) {
                Error(line.Number, "the grid row is " + std::to_string(squares ? squares->size() : 0)
                                       + " squares wide; the player plays grids of at most "
                                       + std::to_string(MAX_FULL_GRID));
                return false;
            }
            TModelRow row;
            row.Line = line.Number;
            row.Cells.reserve(squares->size());
            for (const std::string &square : *squares) {
                TModelCell cell;
                // A square of several bytes gets '\0', which matches none of the marks below, so
                // it can be nothing but a letter or a rebus key.
                const char mark = square.size() == 1 ? square[0] : '\0';
                cell.Void = mark == '_';
                // A void square is black as well, so code that asks about Black alone also stops
                // words at it.
                cell.Black = cell.Void || mark == '#' || mark == '.';
                if (!cell.Black) {
                    // The rebus table is asked before '*' and plain letters, so a key that is
                    // itself '*' or a letter stands for its answers. Black and void marks have
                    // been settled by now and cannot be keys.
                    const auto rebus = Rebus.empty() ? Rebus.end() : Rebus.find(square);
                    if (rebus != Rebus.end()) {
                        cell.Letter = rebus->second.front();
                        cell.OtherLetters.assign(rebus->second.begin() + 1, rebus->second.end());
                    } else if (mark != '*') {
                        cell.Letter = square;
                    } else {
                        // Taken before the cell and its row are added, so the two sizes are the
                        // indexes they are about to have. The letter stays empty until
                        // ResolveStarSquares.
                        StarSquares.push_back({model.Rows.size(), row.Cells.size()});
                    }
                    // Tests the mark in the grid, not the answer, so a lower-case rebus key gets
                    // its circle or shade too. Without a Special of 'circle' or 'shaded', lower
                    // case adds no mark.
                    const bool lower = mark >= 'a' && mark <= 'z';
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

    // "A1. Clue ~ ANSWER", and lines that add to a clue: "A1 ^Hint: ..."
    // (kept, shown on request), "A1 ^Alt: ANSWER" (a further answer, for
    // '*' squares); "^Refs:" and any other such line are not shown.
    bool ReadClues()
    {
        struct TExtra {
            TLine Line;
            char Direction;
            int Number;
            std::string Key;
            std::string Value;
        };
        // Lines that add to a clue wait until all clues are read, because they may stand before
        // the clue they belong to.
        std::vector<TExtra> extras;
        TPuzzleModel &model = Result.Model;
        for (const TLine &line : Sections["clues"]) {
            const std::string &text = line.Text;
            // Starts at 1, after the direction letter, and finds the first character that is not a
            // digit. Finding it at 1 means there is no number; finding none means nothing follows
            // the number.
            const size_t digits = text.find_first_not_of("0123456789", 1);
            if (text.size() < 3 || digits == 1 || digits == std::string::npos) {
                Error(line.Number, "expected a clue line such as 'A1. Clue ~ ANSWER'");
                return false;
            }
            // Holds the number to six digits, at most 999999, which std::stoi fits into an int
            // without throwing. 'A999999.' has digits at 7 and passes; one digit more is refused.
            if (digits > 7) {
                Error(line.Number, "the clue number " + text.substr(1, digits - 1) + " is too large");
                return false;
            }
            const char direction = text[0];
            const int number = std::stoi(text.substr(1, digits - 1));
            if (text[digits] == ' ' && TrimBlanks(text.substr(digits)).rfind('^', 0) == 0) {
                const std::string rest = TrimBlanks(text.substr(digits));
                const size_t colon = rest.find(':');
                // For 'A1 ^Hint: a pet' rest is '^Hint: a pet' and the colon is at 5, so four
                // characters from 1 give 'hint' and the value is 'a pet'. Without a colon the key
                // runs to the end and the value is empty.
                const std::string key = LowerAscii(TrimBlanks(rest.substr(1, colon == std::string::npos ? std::string::npos : colon - 1)));
                const std::string value = colon == std::string::npos ? std::string() : TrimBlanks(rest.substr(colon + 1));
                extras.push_back({line, direction, number, key, value});
                continue;
            }
            if (text[digits] != '.') {
                Error(line.Number, "expected a clue line such as 'A1. Clue ~ ANSWER'");
                return false;
            }
            // Comes after the lines with '^' have been set aside: a clue in another direction
            // stops the import, while such a line for an unknown clue merely warns later on.
            if (direction != 'A' && direction != 'D') {
                Error(line.Number, std::string("this .xd file has clues other than across and down (") + direction
                                       + "); RunKelvo plays crosswords of across and down words");
                return false;
            }
            std::string body = TrimBlanks(text.substr(digits + 1));
            std::string answer;
            // The last ' ~ ' parts clue and answer, so a clue text may contain one itself.
            const size_t tilde = body.rfind(" ~ ");
            if (tilde != std::string::npos) {
                answer = TrimBlanks(body.substr(tilde + 3));
                body = TrimBlanks(body.substr(0, tilde));
            } else if (body.size() >= 2 && body.compare(body.size() - 2, 2, " ~") == 0) {
                // A clue line with an empty answer ends in ' ~', because trimming has taken the
                // blank after it. Without this the tilde would be shown as part of the clue.
                body = TrimBlanks(body.substr(0, body.size() - 2));
            }
            TStyledText styled = ReadXdMarkup(body);
            TModelClue clue;
            clue.Number = number;
            clue.Text = std::move(styled.Text);
            clue.Styles = std::move(styled.Styles);
            clue.Line = line.Number;
            // Needs the answer with its split characters still in it; they are taken out further
            // down, for the copy stored in Answers.
            clue.Enumeration = SplitEnumeration(answer);
            if (direction == 'A' && model.AcrossLine == 0)
                model.AcrossLine = line.Number;
            if (direction == 'D' && model.DownLine == 0)
                model.DownLine = line.Number;
            // A word may have several answers under one key, and those of '^Alt:' lines are added
            // after these. An empty answer does no harm: it has no letter at any place.
            if (!StarSquares.empty())
                Answers[{direction, number}].push_back(WithoutSplits(answer));
            (direction == 'A' ? model.Across : model.Down).push_back(std::move(clue));
        }
        for (const TExtra &extra : extras) {
            // Any direction but 'A' picks the down list here, so the test below checks the
            // direction as well; otherwise 'X1 ^Hint:' would land on the clue D1.
            std::vector<TModelClue> &clues = extra.Direction == 'A' ? model.Across : model.Down;
            const auto clue = std::find_if(clues.begin(), clues.end(),
                                           [&extra](const TModelClue &c) { return c.Number == extra.Number; });
            const std::string name = std::string(1, extra.Direction) + std::to_string(extra.Number);
            if (clue == clues.end() || (extra.Direction != 'A' && extra.Direction != 'D')) {
                Warn(extra.Line.Number, "the line adds to the clue " + name + ", which the clues do not have; it is left out");
                continue;
            }
            // Hints are plain text: the marks are removed and their styles are not kept. A second
            // hint for a clue replaces the first.
            if (extra.Key == "hint")
                clue->Hint = ReadXdMarkup(extra.Value).Text;
            else if (extra.Key == "alt" && !extra.Value.empty() && !StarSquares.empty())
                Answers[{extra.Direction, extra.Number}].push_back(WithoutSplits(extra.Value));
        }
        return true;
    }

    // Makes places in the answer match squares of the word: 'STAN|LEE' becomes 'STANLEE', so the L
    // is at place 4 as in the grid.
    std::string WithoutSplits(std::string answer) const
    {
        if (SplitCharacter.empty())
            return answer;
        // The search goes on from the place of the cut, where the next character now stands, so
        // split characters in a row all go. An empty split character would match without end,
        // hence the return above.
        for (size_t at = answer.find(SplitCharacter); at != std::string::npos; at = answer.find(SplitCharacter, at))
            answer.erase(at, SplitCharacter.size());
        return answer;
    }

    // "STAN|LEE" with the split character '|': "4,3"; empty for an answer
    // that is not split.
    std::string SplitEnumeration(const std::string &answer) const
    {
        if (SplitCharacter.empty() || answer.find(SplitCharacter) == std::string::npos)
            return {};
        std::string enumeration;
        size_t from = 0;
        while (true) {
            // For 'STAN|LEE' the first pass finds at 4 and writes '4'; from becomes 5, the next
            // pass finds no more, takes the end at 8 and adds ',3'. Lengths are in characters, so
            // an accented letter counts once.
            const size_t at = std::min(answer.find(SplitCharacter, from), answer.size());
            const auto characters = SplitUtf8(answer.substr(from, at - from));
            enumeration += (enumeration.empty() ? "" : ",") + std::to_string(characters ? characters->size() : 0);
            if (at == answer.size())
                return enumeration;
            from = at + SplitCharacter.size();
        }
    }

    // Between the square at index left and its right neighbour, which must exist. A bar may be
    // given on either of the two squares, so both sides are asked.
    bool BarBetween(const TModelRow &row, size_t left) const
    {
        return (row.Cells[left].Bars & BAR_RIGHT) || (row.Cells[left + 1].Bars & BAR_LEFT);
    }

    // A '*' square takes its answers from the words through it: the letter
    // at its place in each answer the clue lines give, the across answer's
    // first.
    bool ResolveStarSquares()
    {
        if (StarSquares.empty())
            return true;
        TPuzzleModel &model = Result.Model;
        const std::vector<TNumberedSquare> numbered = NumberSquares(model.Rows);
        // Row and column count from 1 here, as in blocked, while StarSquares counts from 0. The
        // result is 0 for a square without a number.
        auto numberAt = [&numbered](int row, int col) {
            for (const TNumberedSquare &square : numbered)
                if (square.Row == row && square.Col == col)
                    return square.Number;
            return 0;
        };
        // Outside the grid counts as black, which ends the walks below at the edges. Each row is
        // measured by its own width, and the checks run before the indexing they protect.
        auto blocked = [&model](int row, int col) {
            return row < 1 || col < 1 || size_t(row) > model.Rows.size()
                || size_t(col) > model.Rows[size_t(row - 1)].Cells.size()
                || model.Rows[size_t(row - 1)].Cells[size_t(col - 1)].Black;
        };
        for (const auto &[r, c] : StarSquares) {
            TModelRow &row = model.Rows[r];
            TModelCell &cell = row.Cells[c];
            std::vector<std::string> letters;
            // Adds the letter at offset from each answer of the word that starts at the given
            // square. Answers that are too short are passed over, and a letter found before is not
            // added again.
            auto collect = [&](char direction, int startRow, int startCol, size_t offset) {
                const auto found = Answers.find({direction, numberAt(startRow, startCol)});
                if (found == Answers.end())
                    return;
                for (const std::string &answer : found->second) {
                    const auto characters = SplitUtf8(answer);
                    if (characters && offset < characters->size()
                        && std::find(letters.begin(), letters.end(), (*characters)[offset]) == letters.end())
                        letters.push_back((*characters)[offset]);
                }
            };
            int col = int(c) + 1;
            // Walks left to the start of the across word. At column 1 blocked ends the loop before
            // BarBetween is asked, so col - 2 never goes below 0.
            while (!blocked(int(r) + 1, col - 1) && !BarBetween(row, size_t(col - 2)))
                --col;
            // The offset is the distance from the start of the word: a '*' at index 4 (column 5)
            // in a word that starts in column 3 gives 4 + 1 - 3 = 2, the third letter.
            collect('A', int(r) + 1, col, c + 1 - size_t(col));
            int top = int(r) + 1;
            // The same walk upwards: top - 2 is the index of the row above and top - 1 that of the
            // present row, and a bar on either side of the edge between them stops it.
            while (!blocked(top - 1, int(c) + 1)
                   && !(model.Rows[size_t(top - 2)].Cells[c].Bars & BAR_BOTTOM)
                   && !(model.Rows[size_t(top - 1)].Cells[c].Bars & BAR_TOP))
                --top;
            collect('D', top, int(c) + 1, r + 1 - size_t(top));
            if (letters.empty()) {
                Error(row.Line, "column " + std::to_string(c + 1)
                                    + ": the square '*' takes its answer from its clues, but none gives one");
                return false;
            }
            cell.Letter = letters.front();
            // If the across word gives M and the down word F, M becomes the letter and F a further
            // right answer; the clues need not agree.
            cell.OtherLetters.assign(letters.begin() + 1, letters.end());
        }
        return true;
    }

    // The squares of a map laid over the grid (the design's, the start
    // grid): nothing, after an error, when its shape is not the grid's.
    std::optional<std::vector<std::vector<std::string>>> GridShapedMap(const std::vector<TLine> &lines,
                                                                       const std::string &what)
    {
        const std::vector<TModelRow> &grid = Result.Model.Rows;
        // Callers pass at least one line, since the error below names the first one; both return
        // early when they have none.
        if (lines.size() != grid.size()) {
            Error(lines.front().Number, what + " has " + std::to_string(lines.size()) + " rows, but the grid has "
                                            + std::to_string(grid.size()));
            return std::nullopt;
        }
        std::vector<std::vector<std::string>> rows;
        for (size_t r = 0; r < lines.size(); ++r) {
            auto squares = SplitUtf8(lines[r].Text);
            // Each row is held against the same row of the grid, so grids with rows of different
            // widths still work. Afterwards callers can use one pair of indexes for both.
            if (!squares || squares->size() != grid[r].Cells.size()) {
                Error(lines[r].Number, "row " + std::to_string(r + 1) + " of " + what + " is not as wide as the grid");
                return std::nullopt;
            }
            rows.push_back(std::move(*squares));
        }
        return rows;
    }

    // The letters "## Start" gives are in the grid from the start, as given
    // letters are; its '.', '#' and '_' give none.
    bool ReadStart()
    {
        const auto found = Sections.find("start");
        if (found == Sections.end() || found->second.empty())
            return true;
        // Needs a reference that lasts: the warnings below take their line numbers from it, as the
        // map itself holds just the squares.
        const std::vector<TLine> &start = found->second;
        const auto map = GridShapedMap(start, "the start grid");
        if (!map)
            return false;
        for (size_t r = 0; r < map->size(); ++r) {
            const std::vector<std::string> &squares = (*map)[r];
            TModelRow &row = Result.Model.Rows[r];
            for (size_t c = 0; c < squares.size(); ++c) {
                const std::string &square = squares[c];
                TModelCell &cell = row.Cells[c];
                if (IsBlackMark(square) || square == "_" || cell.Black)
                    continue;
                const auto rebus = Rebus.find(square);
                // A rebus key in the start grid stands for the first of its answers, as it does in
                // the grid.
                const std::string letter = rebus != Rebus.end() ? rebus->second.front() : square;
                // A square with more than one right answer shows the one given.
                std::vector<std::string> answers{cell.Letter};
                answers.insert(answers.end(), cell.OtherLetters.begin(), cell.OtherLetters.end());
                // Compares without regard to the case of ASCII letters, so a lower-case start
                // letter still matches. The spelling kept is the answer's, not the start grid's.
                const auto given = std::find_if(answers.begin(), answers.end(), [&letter](const std::string &answer) {
                    return LowerAscii(answer) == LowerAscii(letter);
                });
                if (given == answers.end()) {
                    Warn(start[r].Number, "column " + std::to_string(c + 1) + ": the start grid gives '" + letter
                                              + "', but the answer is '" + cell.Letter + "'; the square starts empty");
                    continue;
                }
                // Moves the given answer to the front and keeps the others in order: with A, B, C
                // and C given, the result is C, A, B. The first answer becomes Letter, the one the
                // square shows.
                std::rotate(answers.begin(), given, given + 1);
                cell.Letter = answers.front();
                cell.OtherLetters.assign(answers.begin() + 1, answers.end());
                cell.Given = true;
            }
        }
        return true;
    }

    // One rule: "X { property: value; ... }".
    void AddStyle(int number, const std::string &selector, const std::string &body)
    {
        const std::string name = TrimBlanks(selector);
        const auto key = SplitUtf8(name);
        // The map names styles by single characters, so a longer name could not be used by any
        // square. Names keep their case: 'a' and 'A' are two styles.
        if (!key || key->size() != 1) {
            Warn(number, "the design style '" + name + "' is not one letter; it is left out");
            return;
        }
        TDesignStyle style;
        size_t at = 0;
        // The piece after a last ';' is empty and matches no property, so a closing semicolon is
        // harmless.
        while (at <= body.size()) {
            const size_t end = std::min(body.find(';', at), body.size());
            const std::string declaration = body.substr(at, end - at);
            at = end + 1;
            const size_t colon = declaration.find(':');
            const std::string property = LowerAscii(TrimBlanks(declaration.substr(0, colon)));
            const std::string value
                = colon == std::string::npos ? std::string() : LowerAscii(TrimBlanks(declaration.substr(colon + 1)));
            // A property without a value has an empty one, which counts as on, so 'bar-left' alone
            // sets the bar while 'bar-left: false' does not.
            const bool on = value != "false" && value != "none" && value != "0";
            // Takes exactly '#' and six hex digits, the value being lower-cased already. That is
            // what lets std::stoul below run without throwing: '#ffcc00' becomes 0xffcc00. Short
            // forms and colour names are passed over.
            const bool colour = value.size() == 7 && value[0] == '#'
                && value.find_first_not_of("0123456789abcdef", 1) == std::string::npos;
            if (property == "border-top" || (property == "bar-top" && on))
                style.Bars |= BAR_TOP;
            else if (property == "border-left" || (property == "bar-left" && on))
                style.Bars |= BAR_LEFT;
            else if (property == "border-bottom" || (property == "bar-bottom" && on))
                style.Bars |= BAR_BOTTOM;
            else if (property == "border-right" || (property == "bar-right" && on))
                style.Bars |= BAR_RIGHT;
            else if ((property == "background" || property == "shape") && value == "circle")
                style.Circled = true;
            // A light and a dark shade: the grid is drawn light, and the
            // painting darkens it under a dark desktop style.
            else if ((property == "background" || property == "background-color" || property == "background-light")
                     && colour)
                style.Shade = static_cast<uint32_t>(std::stoul(value.substr(1), nullptr, 16));
        }
        // A second rule for the same letter replaces the first as a whole; the two are not merged.
        Styles[name] = style;
    }

    // The design: the rules, inside "<style>" ... "</style>" (on one line or
    // over several, several rules to a line) or one to a line on their own,
    // then a map of the grid whose letters name rules.
    bool ReadDesign()
    {
        // The map is held back until all lines are read, so rules may stand after it.
        std::vector<TLine> map;
        std::string css;
        int cssLine = 0;
        bool inStyle = false;
        for (const TLine &line : Sections["design"]) {
            std::string text = line.Text;
            std::string lower = LowerAscii(text);
            if (!inStyle && lower.rfind("<style", 0) == 0) {
                const size_t end = text.find('>');
                inStyle = true;
                cssLine = line.Number;
                text = end == std::string::npos ? std::string() : text.substr(end + 1);
                // The close is looked for in lower but cut from text, so lower has to be made
                // again whenever text is shortened, or the positions would not match.
                lower = LowerAscii(text);
            }
            if (inStyle) {
                const size_t close = lower.find("</style");
                // Lines are joined with a blank, so a rule may run over several lines without
                // words growing together. Warnings about it name the line of '<style>'.
                css += " " + (close == std::string::npos ? text : text.substr(0, close));
                if (close != std::string::npos) {
                    inStyle = false;
                    ReadRules(cssLine, css);
                    css.clear();
                }
                continue;
            }
            // Outside '<style>' a brace is what tells a rule from a map row, so each such rule has
            // to be complete on its line.
            if (text.find('{') != std::string::npos)
                ReadRules(line.Number, text);
            else
                map.push_back(line);
        }
        if (inStyle) {
            Error(cssLine, "the design's '<style>' is never closed with '</style>'");
            return false;
        }
        // A design with rules but no map changes no square and is not an error.
        if (map.empty())
            return true;
        const auto rows = GridShapedMap(map, "the design");
        if (!rows)
            return false;
        // Holds the letters already warned about, so an undefined style used on many squares gives
        // one warning.
        std::set<std::string> undefined;
        for (size_t r = 0; r < rows->size(); ++r) {
            const std::vector<std::string> &marks = (*rows)[r];
            TModelRow &row = Result.Model.Rows[r];
            for (size_t c = 0; c < marks.size(); ++c) {
                const std::string &mark = marks[c];
                if (mark == "." || mark == "#" || mark == "_")
                    continue;
                const auto style = Styles.find(mark);
                if (style == Styles.end()) {
                    if (undefined.insert(mark).second)
                        Warn(map[r].Number, "column " + std::to_string(c + 1) + " of the design names the style '"
                                                + mark + "', which the design does not define; it is left out");
                    continue;
                }
                TModelCell &cell = row.Cells[c];
                // Bars are added even on a black square, because BarBetween and the upward walk
                // read both sides of an edge; circles and shades go on white squares alone.
                cell.Bars |= style->second.Bars;
                if (!cell.Black) {
                    cell.Circled = cell.Circled || style->second.Circled;
                    // A design shade wins over the grey that 'special: shaded' gave in ReadGrid,
                    // while a style without a shade leaves that grey in place.
                    if (style->second.Shade != NO_SHADE)
                        cell.Shade = style->second.Shade;
                }
            }
        }
        return true;
    }

    void ReadRules(int number, const std::string &css)
    {
        // Goes from one closing brace to the next opening one: 'A { shape: circle } B { bar-left
        // }' gives AddStyle 'A ' with its body, then ' B ' with its own. Blank text after the last
        // rule ends the loop quietly.
        size_t at = 0;
        while (true) {
            const size_t open = css.find('{', at);
            if (open == std::string::npos) {
                if (!TrimBlanks(css.substr(at)).empty())
                    Warn(number, "the design's rules end in '" + TrimBlanks(css.substr(at)) + "'; it is left out");
                return;
            }
            // The first '}' closes the rule; braces do not nest.
            const size_t close = css.find('}', open);
            if (close == std::string::npos) {
                Warn(number, "a design rule opens '{' but never closes it; it is left out");
                return;
            }
            AddStyle(number, css.substr(at, open - at), css.substr(open + 1, close - open - 1));
            at = close + 1;
        }
    }

    // The three references are not owned and have to outlive the reader; ReadXd sees to it by
    // using the reader within one statement.
    const std::string &Bytes;
    const TImportOptions &Options;
    TImportResult &Result;
    // By lower-cased name. Reading with [] makes an empty section when the file has none, so steps
    // can loop over it without asking first.
    std::map<std::string, std::vector<TLine>> Sections;
    std::map<std::string, std::vector<std::string>> Rebus;
    std::map<std::string, TDesignStyle> Styles;
    // Each word's answers as the clue lines give them (after " ~ ", and
    // "^Alt:" lines), the split character taken out; kept only for a grid
    // with '*' squares.
    std::map<std::pair<char, int>, std::vector<std::string>> Answers;
    // Lower-cased by ReadMetadata, so ReadGrid can compare it directly.
    std::string Special;
    std::string SplitCharacter;
    // The grid's '*' squares (row and column, from 0), whose answers the clue
    // lines give.
    std::vector<std::pair<size_t, size_t>> StarSquares;
};

// The marks that style what they enclose, "{/" ... "/}" and the like.
uint8_t MarkStyle(char mark)
{
    // 0 doubles as the answer 'not a style mark', which AppendMarkup uses as a condition.
    switch (mark) {
    case '/': return STYLE_ITALIC;
    case '*': return STYLE_BOLD;
    case '_': return STYLE_UNDERLINE;
    case '-': return STYLE_STRIKE;
    case '~': return STYLE_SUBSCRIPT;
    case '^': return STYLE_SUPERSCRIPT;
    case '=': return STYLE_SMALL_CAPS;
    default: return 0;
    }
}

// The marks whose parts, parted by '|', are text, an address, a size or a
// colour: the one part shown.
bool IsPartedMark(char mark) { return mark == '@' || mark == '!' || mark == '#'; }

// Appends the shown text to out and one style to styles for each byte, so the two stay the same
// length; a letter of several bytes gets several equal entries. The styles around a nested part
// come in as outer, because each call has its own open marks and cannot close those of its caller.
void AppendMarkup(const std::string &text, uint8_t outer, std::string &out, std::vector<uint8_t> &styles, int depth)
{
    TOpenMarks open;
    auto current = [&open, outer]() { return uint8_t(outer | open.Style()); };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '{' && MarkStyle(next)) {
            open.Open(MarkStyle(next));
            ++i;
            continue;
        }
        // When Close finds nothing to close, the mark falls through and is shown as ordinary text,
        // so a stray '/}' in a clue survives.
        if (MarkStyle(c) && next == '}' && open.Close(MarkStyle(c))) {
            ++i;
            continue;
        }
        if (c == '{' && IsPartedMark(next)) {
            const std::string closing = std::string(1, next) + "}";
            size_t end = text.find(closing, i + 2);
            // "{!!...!}": an image given by its address alone.
            const size_t from = next == '!' && i + 2 < text.size() && text[i + 2] == '!' ? i + 3 : i + 2;
            // A mark that is never closed runs to the end of the text. This also keeps from at or
            // below end, so the loop below adds at least one part and parts.front() is valid.
            if (end == std::string::npos || end < from)
                end = text.size();
            std::vector<std::string> parts;
            // For '{@cat|x@}' from is 2 and end is 7: the first pass takes 'cat' up to the bar at
            // 5, the second 'x' up to end, and at becomes 8 and ends the loop.
            for (size_t at = from; at <= end;) {
                const size_t bar = std::min(text.find('|', at), end);
                parts.push_back(text.substr(at, bar - at));
                at = bar + 1;
            }
            // A link and a colour show their text; an image its description.
            const std::string shown = next == '!' ? (parts.size() > 1 ? parts[1] : std::string()) : parts.front();
            // The shown part may hold marks itself, so it is read the same way. The limit bounds
            // the recursion on deeply nested text; what lies deeper is left out.
            if (depth < 8)
                AppendMarkup(shown, current(), out, styles, depth + 1);
            // Stops on the '}' of the closing mark, which the loop's ++i then steps over.
            i = end == text.size() ? end : end + 1;
            continue;
        }
        out += c;
        styles.push_back(current());
    }
}
} // namespace

// Starts with no style and at depth 0. StyleRuns needs the per-byte styles in full, so it is
// called after the whole text has been appended.
TStyledText ReadXdMarkup(const std::string &text)
{
    std::string out;
    std::vector<uint8_t> styles;
    AppendMarkup(text, 0, out, styles, 0);
    TStyledText result;
    result.Text = std::move(out);
    result.Styles = StyleRuns(styles);
    return result;
}

// Failure shows in the result's Errors, not in a return code or exception of its own; the model
// may then be partly filled, since steps write to it as they go.
TImportResult ReadXd(const std::string &bytes, const TImportOptions &options)
{
    TImportResult result;
    TXdReader(bytes, options, result).Read();
    return result;
}
