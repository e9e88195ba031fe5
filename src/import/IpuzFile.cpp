// SPDX-License-Identifier: MIT
#include "IpuzFile.h"

#include "puzzle/Utf8Text.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace {
// A JSON number that is a whole number in range, or a string of digits.
std::optional<long> WholeNumber(const QJsonValue &value)
{
    // JSON numbers arrive as doubles. The floor test refuses 1.5, and the upper bound keeps the
    // cast to long in range; the callers set their own tighter limits.
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::floor(number) == number && number >= 0 && number <= 1e6)
            return static_cast<long>(number);
        return std::nullopt;
    }
    if (value.isString()) {
        const std::string text = TrimBlanks(Utf8(value.toString()));
        // Six digits at most keep std::stol from overflowing, and a sign or a decimal point is
        // refused.
        if (!text.empty() && text.size() <= 6 && text.find_first_not_of("0123456789") == std::string::npos)
            return std::stol(text);
    }
    return std::nullopt;
}

// A value as compact JSON.
std::string JsonText(const QJsonValue &value)
{
    // QJsonDocument takes an array or an object at the top, not a bare value. So the value is
    // wrapped in an array of one and the two brackets are cut off: true becomes [true] and then
    // true.
    const std::string array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
    return array.substr(1, array.size() - 2);
}

// A value as a message shows it: a string's text, anything else as JSON.
std::string Shown(const QJsonValue &value)
{
    return value.isString() ? Utf8(value.toString()) : JsonText(value);
}

// The marks of a square in the solve field: one hexadecimal digit a square,
// the sum of the SOLVE_ bits.
constexpr uint8_t IPUZ_MARK_BITS = SOLVE_PENCILLED | SOLVE_WRONG | SOLVE_REVEALED | SOLVE_CHECKED;

// The text a square of a "saved" grid holds, trimmed ("" for none): a string
// or {"value": string}; the block and "#" hold none.
std::string SavedSquareText(const QJsonValue &square, const QString &block)
{
    // TIpuzReader and TIpuzSolvePatcher both come through here, so that a saved square means the
    // same when it is read and when it is compared for writing. An object without "value" gives an
    // undefined value, which is no string and so yields "".
    const QJsonValue value = square.isObject() ? square.toObject().value("value") : square;
    if (!value.isString() || value.toString() == block || value.toString() == QStringLiteral("#"))
        return {};
    return TrimBlanks(Utf8(value.toString()));
}

// Reads an ipuz file into Result, each step building on the ones before. The dimensions give
// Width, Height and Block, which the grids are checked and read with; the grids give the model's
// rows and Labels, from which the clue numbers are worked out and checked. What spoils the puzzle
// is an error; a fault in the solver's own progress is a warning, and the puzzle still opens.
class TIpuzReader {
public:
    TIpuzReader(const std::string &bytes, const TImportOptions &options, TImportResult &result)
        : Bytes(bytes), Options(options), Result(result)
    {
    }

    void Read()
    {
        QJsonObject root;
        // The chain stops at the first step that returns false. The order is needed: ReadGrids
        // indexes by the size ReadDimensions found, and CheckPlayable and ReadClues number the
        // rows that ReadGrids made.
        if (!Parse(root) || !CheckKind(root) || !ReadDimensions(root) || !ReadGrids(root) || !CheckPlayable(root)
            || !ReadClues(root))
            return;
        Result.Model.Title = Text(root.value("title"));
        Result.Model.Copyright = Text(root.value("copyright"));
        const std::string intro = Text(root.value("intro"));
        const std::string notes = Text(root.value("notes"));
        // The line break goes in just when both parts have text, so a lone intro or lone notes get
        // no stray empty line.
        Result.Model.Notes = intro + (!intro.empty() && !notes.empty() ? "\n" : "") + notes;
        Result.Model.Author = Text(root.value("author"));
        WarnKeyUnused(Result, Options);
        CheckShownNumbers(Result.Model.Rows, Labels, Result.Errors);
        FinishImport(Result, Options);
        // Both store into Result.Full and use its cells, so they come after FinishImport and run
        // when no error has been recorded.
        if (Result.Ok()) {
            ReadSaved(root.value("saved"));
            ReadSolveField(root.value(IPUZ_SOLVE_FIELD));
        }
    }

private:
    // Messages quote the file's own text, so they are kept to one safe line.
    void Error(const std::string &message) { Result.Errors.push_back({0, EscapeControls(message)}); }
    void Warn(const std::string &message) { Result.Warnings.push_back({0, EscapeControls(message)}); }

    // A field that is missing or is not a string reads as empty text, not as an error.
    std::string Text(const QJsonValue &value) { return value.isString() ? ReduceHtml(Utf8(value.toString())) : std::string(); }

    bool Parse(QJsonObject &root)
    {
        std::string json = Bytes;
        if (json.compare(0, 3, "\xEF\xBB\xBF") == 0)
            json.erase(0, 3);
        const size_t first = json.find_first_not_of(" \t\r\n");
        // Trailing semicolons are skipped too, so that `last` lands on the closing bracket of a
        // call. In "ipuz({});" first is 0 and last is 7, and the 7 - 0 - 5 = 2 bytes from 5 on are
        // "{}".
        const size_t last = json.find_last_not_of(" \t\r\n;");
        // Some sites wrap the object in a call: ipuz({...})
        if (first != std::string::npos && json.compare(first, 5, "ipuz(") == 0 && json[last] == ')')
            json = json.substr(first + 5, last - first - 5);
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
        if (error.error != QJsonParseError::NoError) {
            Error("not valid JSON: " + Utf8(error.errorString()) + " at byte " + std::to_string(error.offset));
            return false;
        }
        if (!document.isObject()) {
            Error("not an ipuz file: its JSON is not an object");
            return false;
        }
        root = document.object();
        return true;
    }

    // The kinds a "kind" list may name besides crosswords, by the last part
    // of their address: "http://ipuz.org/sudoku#1" is a sudoku.
    static std::string KindName(const std::string &address)
    {
        const size_t slash = address.rfind('/');
        if (slash == std::string::npos)
            return {};
        const std::string name = address.substr(slash + 1, address.find('#', slash) - slash - 1);
        const std::map<std::string, std::string> known = {
            {"acrostic", "an acrostic"}, {"sudoku", "a sudoku"}, {"wordsearch", "a word search"},
            {"fill", "a fill-in"}, {"answer", "an answer puzzle"}, {"block", "a block puzzle"},
            {"coded", "a coded puzzle"}};
        const auto found = known.find(name);
        return found == known.end() ? std::string() : found->second;
    }

    bool CheckKind(const QJsonObject &root)
    {
        const QJsonValue kind = root.value("kind");
        if (!kind.isArray()) {
            Error("not an ipuz file: it has no \"kind\" list");
            return false;
        }
        std::string kinds;
        bool crossword = false;
        // The loop goes on after a crossword is found, because CheckPlayable needs to know whether
        // the list also names another kind. The first such kind that KindName knows is kept.
        for (const QJsonValue &entry : kind.toArray()) {
            const std::string name = Utf8(entry.toString());
            // rfind with position 0 tests for a prefix, so whatever follows, such as "#1" or a
            // subtype of crossword, is accepted.
            if (name.rfind("http://ipuz.org/crossword", 0) == 0 || name.rfind("https://ipuz.org/crossword", 0) == 0)
                crossword = true;
            else if (OtherKind.empty())
                OtherKind = KindName(name);
            kinds += (kinds.empty() ? "" : ", ") + Shown(entry);
        }
        if (crossword)
            return true;
        if (!OtherKind.empty()) {
            Error("this ipuz file holds " + OtherKind + "; RunKelvo plays crosswords");
            return false;
        }
        Error("the ipuz file is not a crossword (its kind is " + (kinds.empty() ? std::string("empty") : kinds) + ")");
        return false;
    }

    bool ReadDimensions(const QJsonObject &root)
    {
        // toObject gives an empty object when "dimensions" is missing or something else, so those
        // cases end in the same error as a missing width.
        const QJsonObject dimensions = root.value("dimensions").toObject();
        const auto width = WholeNumber(dimensions.value("width"));
        const auto height = WholeNumber(dimensions.value("height"));
        if (!width || !height || *width < 1 || *height < 1) {
            Error("the \"dimensions\" give no width and height of at least 1");
            return false;
        }
        if (*width > MAX_FULL_GRID || *height > MAX_FULL_GRID) {
            Error("the grid is " + Shown(dimensions.value("width")) + " x " + Shown(dimensions.value("height"))
                  + " squares; the player plays grids of at most " + std::to_string(MAX_FULL_GRID) + " x "
                  + std::to_string(MAX_FULL_GRID));
            return false;
        }
        Width = static_cast<size_t>(*width);
        Height = static_cast<size_t>(*height);
        // A "block" that is missing, empty or not a string leaves the default "#" in place.
        const QJsonValue block = root.value("block");
        if (block.isString() && !block.toString().isEmpty())
            Block = block.toString();
        return true;
    }

    // ReadGrids relies on this check: once it has passed, the grid has Height rows of Width
    // squares each, and they can be indexed without further tests.
    bool CheckShape(const QJsonValue &grid, const std::string &name)
    {
        if (!grid.isArray()) {
            Error("the \"" + name + "\" grid is not a list of rows");
            return false;
        }
        const QJsonArray rows = grid.toArray();
        if (static_cast<size_t>(rows.size()) != Height) {
            Error("the \"" + name + "\" grid has " + std::to_string(rows.size()) + " rows; the dimensions say "
                  + std::to_string(Height));
            return false;
        }
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            if (!rows.at(r).isArray() || static_cast<size_t>(row.size()) != Width) {
                Error("row " + std::to_string(r + 1) + " of the \"" + name + "\" grid has "
                      + std::to_string(row.size()) + " squares; the dimensions say " + std::to_string(Width));
                return false;
            }
        }
        return true;
    }

    bool IsBlock(const QJsonValue &value) const
    {
        // A block may stand bare or as the "cell" of an object. An object's "value" is not looked
        // at, so an answer equal to the block text does not turn the square black when it is given
        // that way.
        if (value.isObject())
            return IsBlock(value.toObject().value("cell"));
        return value.isString() && value.toString() == Block;
    }

    // A square's style: a circle ("shapebg": "circle"), a highlight (grey), a
    // colour ("color": "RRGGBB", '#' allowed before it) and bars ("barred":
    // any of the letters T, L, B and R). Named styles are not looked up.
    void ApplyStyle(const QJsonValue &style, TModelCell &cell)
    {
        if (!style.isObject())
            return;
        const QJsonObject object = style.toObject();
        if (object.value("shapebg").toString() == QStringLiteral("circle"))
            cell.Circled = true;
        // The highlight comes before the colour, so a square with both ends up with its colour.
        if (object.value("highlight").toBool())
            cell.Shade = GREY_SHADE;
        // Upper-casing lets "tl" count as "TL", which gives BAR_TOP | BAR_LEFT. Other letters are
        // ignored.
        const QString bars = object.value("barred").toString().toUpper();
        cell.Bars = static_cast<uint8_t>((bars.contains('T') ? BAR_TOP : 0) | (bars.contains('L') ? BAR_LEFT : 0)
                                         | (bars.contains('B') ? BAR_BOTTOM : 0) | (bars.contains('R') ? BAR_RIGHT : 0));
        QString colour = object.value("color").toString();
        if (colour.startsWith('#'))
            colour.remove(0, 1);
        bool hex = false;
        // "#FF8000" loses its '#' and becomes the shade 0xFF8000. Anything but six hexadecimal
        // digits, such as "red" or "FFF", leaves the shade as it was.
        const uint value = colour.toUInt(&hex, 16);
        if (colour.size() == 6 && hex)
            cell.Shade = value;
    }

    bool ReadGrids(const QJsonObject &root)
    {
        const QJsonValue puzzle = root.value("puzzle");
        const QJsonValue solution = root.value("solution");
        // A grid given as JSON null counts as absent, the same as one that is not there.
        const bool hasPuzzle = !puzzle.isUndefined() && !puzzle.isNull();
        const bool hasSolution = !solution.isUndefined() && !solution.isNull();
        if (!hasSolution && !hasPuzzle) {
            Error("the file has neither a \"puzzle\" nor a \"solution\" grid");
            return false;
        }
        if ((hasPuzzle && !CheckShape(puzzle, "puzzle")) || (hasSolution && !CheckShape(solution, "solution")))
            return false;
        // One grid is enough. Without a solution the squares keep empty answers, apart from
        // letters the puzzle grid gives, and this flag records it.
        Result.Model.HasSolution = hasSolution;
        const QJsonArray puzzleRows = puzzle.toArray();
        const QJsonArray solutionRows = solution.toArray();
        for (size_t r = 0; r < Height; ++r) {
            TModelRow row;
            const QJsonArray puzzleRow = puzzleRows.at(static_cast<qsizetype>(r)).toArray();
            const QJsonArray solutionRow = solutionRows.at(static_cast<qsizetype>(r)).toArray();
            for (size_t c = 0; c < Width; ++c) {
                const QJsonValue shown = hasPuzzle ? puzzleRow.at(static_cast<qsizetype>(c)) : QJsonValue();
                const QJsonValue answer = hasSolution ? solutionRow.at(static_cast<qsizetype>(c)) : QJsonValue();
                // When there is a puzzle grid, its nulls alone decide which squares are left out;
                // a null in the solution just means no answer.
                const bool left = hasPuzzle ? shown.isNull() : answer.isNull();
                TModelCell cell;
                // A square left out (null) is no square at all.
                cell.Void = left;
                // A block in either grid makes the square black. A left-out square is black as
                // well, so the tests of Black below pass it over without asking about Void.
                cell.Black = left || IsBlock(shown) || IsBlock(answer);
                if (shown.isObject())
                    ApplyStyle(shown.toObject().value("style"), cell);
                if (answer.isObject())
                    ApplyStyle(answer.toObject().value("style"), cell);
                // A letter the puzzle grid shows is given.
                const QJsonValue shownValue = shown.isObject() ? shown.toObject().value("value") : QJsonValue();
                const std::string given = shownValue.isString() ? Utf8(shownValue.toString()) : std::string();
                const QJsonValue label = shown.isObject() ? shown.toObject().value("cell") : shown;
                // A label of 0 marks a square without a number and is not recorded, nor is a label
                // that is no whole number. Rows and columns count from 1. CheckShownNumbers later
                // compares these with the numbers the grid itself leads to.
                if (const auto number = WholeNumber(label); number && *number > 0 && !cell.Black)
                    Labels.push_back({static_cast<int>(r + 1), static_cast<int>(c + 1), static_cast<int>(*number)});
                if (!cell.Black && hasSolution) {
                    // The answer may be bare or under "value". A number is accepted and turned
                    // into its text, so 7 becomes "7"; any other type leaves the answer empty.
                    const QJsonValue value = answer.isObject() ? answer.toObject().value("value") : answer;
                    cell.Letter = value.isString() ? Utf8(value.toString())
                                : value.isDouble() ? Shown(value) : std::string();
                }
                // A blank "value" gives nothing away and is ignored. The solution's answer wins
                // over the shown letter, which fills in where the solution has none, or where
                // there is no solution.
                if (!cell.Black && !TrimBlanks(given).empty()) {
                    cell.Given = true;
                    if (cell.Letter.empty())
                        cell.Letter = TrimBlanks(given);
                }
                row.Cells.push_back(std::move(cell));
            }
            Result.Model.Rows.push_back(std::move(row));
        }
        return true;
    }

    // "saved": the solver's letters, a grid like "solution" (a letter or a
    // rebus, or {"value": ...}); black squares, empty strings and numbers
    // hold none.
    void ReadSaved(const QJsonValue &saved)
    {
        if (saved.isUndefined() || saved.isNull())
            return;
        const QJsonArray rows = saved.toArray();
        bool shaped = saved.isArray() && static_cast<size_t>(rows.size()) == Height;
        for (qsizetype r = 0; shaped && r < rows.size(); ++r)
            shaped = rows.at(r).isArray() && static_cast<size_t>(rows.at(r).toArray().size()) == Width;
        if (!shaped) {
            Warn("the \"saved\" grid is not " + std::to_string(Width) + " x " + std::to_string(Height)
                 + " squares; the solver's letters are left out");
            return;
        }
        // The squares are gathered into one warning instead of one each, and the rest of the grid
        // is still taken.
        std::string unreadable;
        for (size_t r = 0; r < Height; ++r) {
            const QJsonArray row = rows.at(static_cast<qsizetype>(r)).toArray();
            for (size_t c = 0; c < Width; ++c) {
                const QJsonValue square = row.at(static_cast<qsizetype>(c));
                const std::string text = SavedSquareText(square, Block);
                const int row1 = static_cast<int>(r + 1), col1 = static_cast<int>(c + 1);
                // TakeSavedEntry stores the text in Result.Full and tells whether it could. Text
                // it turns down is reported for white squares alone; on other squares it is passed
                // over in silence.
                if (!text.empty() && !TakeSavedEntry(Result.Full, col1, row1, text)
                    && Result.Full.IsWhiteInGrid(col1, row1))
                    unreadable += (unreadable.empty() ? "" : ", ") + SquareName(row1, col1);
            }
        }
        if (!unreadable.empty())
            Warn("the \"saved\" grid holds what no square takes, left empty: " + unreadable);
    }

    // RunKelvo's own field (IPUZ_SOLVE_FIELD): the marks, a hexadecimal
    // digit a square, a string a row, and the solving time. A part that does
    // not read is left out with a warning.
    void ReadSolveField(const QJsonValue &field)
    {
        if (field.isUndefined() || field.isNull())
            return;
        const QJsonObject solve = field.toObject();
        const std::string name = std::string("the \"") + IPUZ_SOLVE_FIELD + "\" field's ";
        const QJsonValue marks = solve.value("marks");
        if (!marks.isUndefined()) {
            const QJsonArray rows = marks.toArray();
            // The marks are collected in a local list and moved into the solve after the last row
            // has passed, so a bad digit halfway down leaves no half-read marks behind. A grid of
            // zeros is well formed but sets nothing.
            std::vector<uint8_t> read(Result.Full.Cells.size(), 0);
            bool shaped = marks.isArray() && static_cast<size_t>(rows.size()) == Height;
            for (qsizetype r = 0; shaped && r < rows.size(); ++r) {
                const QString row = rows.at(r).toString();
                shaped = rows.at(r).isString() && static_cast<size_t>(row.size()) == Width;
                for (qsizetype c = 0; shaped && c < row.size(); ++c) {
                    bool hex = false;
                    // Each character is converted by itself, so a row needs exactly Width
                    // characters. A digit with a bit outside IPUZ_MARK_BITS spoils the whole
                    // field, as a character like 'G' does; it is not masked down to the known
                    // bits.
                    const uint mark = QString(row.at(c)).toUInt(&hex, 16);
                    shaped = hex && (mark & ~uint(IPUZ_MARK_BITS)) == 0;
                    const int col1 = static_cast<int>(c + 1), row1 = static_cast<int>(r + 1);
                    if (shaped && Result.Full.IsWhiteInGrid(col1, row1))
                        read[Result.Full.Index(col1, row1)] = static_cast<uint8_t>(mark);
                }
            }
            if (!shaped)
                Warn(name + "marks are not " + std::to_string(Height) + " rows of " + std::to_string(Width)
                     + " hexadecimal digits; the marks are left out");
            else if (std::any_of(read.begin(), read.end(), [](uint8_t mark) { return mark != 0; }))
                Result.Full.Solve.Marks = std::move(read);
        }
        const QJsonValue seconds = solve.value("seconds");
        if (seconds.isUndefined())
            return;
        // The default of -1 makes a value that is no number fail the range test. The comparison
        // with INT_MAX is done on the double, before the cast, so the cast cannot overflow. The
        // stopped flag is read just when the time is valid.
        const double whole = seconds.toDouble(-1);
        if (seconds.isDouble() && whole >= 0 && whole <= INT_MAX && std::floor(whole) == whole) {
            Result.Full.Solve.Seconds = static_cast<int>(whole);
            Result.Full.Solve.TimerStopped = solve.value("stopped").toBool();
        } else {
            Warn(name + "seconds are not a number of seconds; the solving time starts at 0:00");
        }
    }

    // Whether the file has a clue in any list.
    static bool HasClues(const QJsonObject &root)
    {
        // Clues of the wrong type still count as clues here, and so does a list that is not an
        // array. That way the file goes on to ReadClues, which names the actual fault, instead of
        // being called a crossword without clues.
        const QJsonValue clues = root.value("clues");
        if (!clues.isObject())
            return !clues.isUndefined() && !clues.isNull();
        const QJsonObject lists = clues.toObject();
        return std::any_of(lists.begin(), lists.end(),
                           [](const auto &list) { return !list.isArray() || !list.toArray().isEmpty(); });
    }

    // A crossword without clues, or one whose "kind" list also names a kind
    // of puzzle the player does not play (a coded puzzle numbers every
    // square by its letter) and whose numbers are not the player's, is that
    // other kind: one sentence names it, rather than an error for each
    // square whose number differs.
    bool CheckPlayable(const QJsonObject &root)
    {
        // A grid without numbered squares has nothing to compare, so it is left to the later
        // steps.
        if (NumberSquares(Result.Model.Rows).empty())
            return true;
        if (!HasClues(root) && OtherKind.empty()) {
            Error("this ipuz file holds a crossword without clues; RunKelvo plays crosswords with clues");
            return false;
        }
        if (OtherKind.empty())
            return true;
        // This is a trial run into a list of its own, so that mismatches show up here without
        // being reported. A file whose kinds are crossword and coded passes when it has clues and
        // its numbers agree; Read then repeats the check into Result.Errors.
        std::vector<TPuzzleError> numbering;
        CheckShownNumbers(Result.Model.Rows, Labels, numbering);
        if (HasClues(root) && numbering.empty())
            return true;
        Error("this ipuz file holds " + OtherKind + "; RunKelvo plays crosswords");
        return false;
    }

    bool ReadClues(const QJsonObject &root)
    {
        const QJsonValue clues = root.value("clues");
        if (!clues.isObject()) {
            Error("the file has no \"clues\"");
            return false;
        }
        // The numbers come from the shape of the grid, not from the labels in the file, so they
        // are the ones the clues are matched with.
        const std::vector<TNumberedSquare> squares = NumberSquares(Result.Model.Rows);
        const QJsonObject lists = clues.toObject();
        // Faults are collected and the loop goes on, so one reading reports those of both
        // directions.
        bool ok = true;
        for (auto it = lists.begin(); it != lists.end(); ++it) {
            const std::string key = Utf8(it.key());
            // A key may carry a heading after a colon: "Across:Horizontal" gives "across". Without
            // a colon find returns npos, and the whole key is taken.
            const std::string direction = LowerAscii(key.substr(0, key.find(':')));
            if (direction != "across" && direction != "down") {
                Error("clues of the direction \"" + key + "\" cannot be played: the player has across and down only");
                ok = false;
                continue;
            }
            const bool across = direction == "across";
            std::vector<int> numbers;
            for (const TNumberedSquare &square : squares)
                if (across ? square.Across : square.Down)
                    numbers.push_back(square.Number);
            if (!it.value().isArray()) {
                Error("the " + direction + " clues are not a list");
                ok = false;
                continue;
            }
            // The call stands before `&& ok` on purpose: the other way round, an earlier fault
            // would keep this list from being read and its errors from being shown.
            ok = ReadClueList(direction, it.value().toArray(), numbers,
                              across ? Result.Model.Across : Result.Model.Down) && ok;
        }
        return ok;
    }

    // A clue without a number goes to the word after the one the clue before
    // it went to.
    bool ReadClueList(const std::string &direction, const QJsonArray &list, const std::vector<int> &numbers,
                      std::vector<TModelClue> &clues)
    {
        // Index in `numbers` of the word that the next clue without a number goes to. It equals
        // the size of the list when no word is left.
        size_t next = 0;
        bool ok = true;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonValue entry = list.at(i);
            const std::string name = direction + " clue " + std::to_string(i + 1);
            QJsonValue number, text, enumeration;
            // A pair such as [4, "Pet"]; entries after the second are ignored. An array of one
            // gives a clue with empty text, while an empty array falls through to the error below.
            if (entry.isArray() && !entry.toArray().isEmpty()) {
                number = entry.toArray().at(0);
                text = entry.toArray().size() > 1 ? entry.toArray().at(1) : QJsonValue(QString());
            } else if (entry.isObject()) {
                const QJsonObject object = entry.toObject();
                // "number" is preferred, and "label" is used when there is no such member.
                number = object.contains("number") ? object.value("number") : object.value("label");
                text = object.value("clue");
                enumeration = object.value("enumeration");
            } else if (entry.isString()) {
                text = entry;
            } else {
                Error(name + " is neither a text, a [number, text] pair nor an object");
                ok = false;
                continue;
            }
            if (!text.isString()) {
                Error(name + " has no text");
                ok = false;
                continue;
            }
            TModelClue clue;
            // The text and its styles are taken from the same reduction, so that they belong
            // together.
            TStyledText styled = ReduceStyledHtml(Utf8(text.toString()));
            clue.Text = std::move(styled.Text);
            clue.Styles = std::move(styled.Styles);
            if (enumeration.isString())
                clue.Enumeration = TrimBlanks(ReduceHtml(Utf8(enumeration.toString())));
            else if (enumeration.isDouble())
                clue.Enumeration = Shown(enumeration);
            if (!number.isUndefined() && !number.isNull()) {
                const auto whole = WholeNumber(number);
                // A combined number such as "1/5" is refused rather than cut down to its first
                // part, since the clue could not be tied to one word.
                if (!whole || *whole < 1) {
                    Error(name + " (\"" + clue.Text + "\"): its number " + Shown(number)
                          + " is not a single clue number");
                    ok = false;
                    continue;
                }
                clue.Number = static_cast<int>(*whole);
                // The binary search needs `numbers` in ascending order. With words 1, 4 and 6, a
                // clue numbered 4 is found at index 1 and sets next to 2, so a following clue
                // without a number gets 6. A number that no word has stays on the clue but does
                // not move `next`.
                const auto found = std::lower_bound(numbers.begin(), numbers.end(), clue.Number);
                if (found != numbers.end() && *found == clue.Number)
                    next = static_cast<size_t>(found - numbers.begin()) + 1;
            } else if (next < numbers.size()) {
                clue.Number = numbers[next++];
            } else {
                Error(name + " (\"" + clue.Text + "\") has no number, and no " + direction + " word is left for it");
                ok = false;
                continue;
            }
            clues.push_back(std::move(clue));
        }
        return ok;
    }


    // The three references are not owned and must outlive the reader.
    const std::string &Bytes;
    const TImportOptions &Options;
    TImportResult &Result;
    // Both sizes are 0 until ReadDimensions has run; after it has succeeded they lie between 1 and
    // MAX_FULL_GRID, and the loops over the grids depend on them.
    size_t Width = 0;
    size_t Height = 0;
    QString Block = QStringLiteral("#");
    // The numbers the puzzle grid shows, with their squares. They are checked after the clues have
    // been read, or earlier by CheckPlayable when the file names another kind as well.
    std::vector<TShownNumber> Labels;
    // The first kind of puzzle besides crosswords that the "kind" list names
    // ("a coded puzzle"); empty for none.
    std::string OtherKind;
};
} // namespace

TImportResult ReadIpuz(const std::string &bytes, const TImportOptions &options)
{
    TImportResult result;
    TIpuzReader(bytes, options, result).Read();
    return result;
}

namespace {
QString IpuzHtml(const std::string &text)
{
    // The reader reduces these fields from HTML, so plain text is escaped first; otherwise a '<'
    // in a title could be taken for a tag.
    return QString::fromStdString(EscapeMarkup(text));
}

// IPUZ_SOLVE_FIELD's value for the puzzle's solve; empty when it has
// neither marks nor a time.
QJsonObject SolveField(const TFullPuzzle &puzzle)
{
    QJsonObject field;
    const std::vector<uint8_t> marks = WhiteSquareMarks(puzzle, IPUZ_MARK_BITS);
    if (!marks.empty()) {
        QJsonArray rows;
        for (int row = 1; row <= puzzle.Height; ++row) {
            QString digits;
            // One digit a square, since ReadSolveField wants rows of exactly Width characters. The
            // marks were limited to IPUZ_MARK_BITS when they were fetched.
            for (int col = 1; col <= puzzle.Width; ++col)
                digits += QString::number(marks[puzzle.Index(col, row)], 16).toUpper();
            rows.append(digits);
        }
        field.insert("marks", rows);
    }
    // A negative time means that none was kept. The stopped flag goes with the time because the
    // reader ignores it without one.
    if (puzzle.Solve.Seconds >= 0) {
        field.insert("seconds", puzzle.Solve.Seconds);
        field.insert("stopped", puzzle.Solve.TimerStopped);
    }
    return field;
}

} // namespace

TWrittenFile WriteIpuzFile(const TFullPuzzle &puzzle)
{
    TWrittenFile result;
    // The puzzle is refused with the name of the first such square, before anything is built,
    // rather than written with answers missing.
    const std::string several = FirstSquareWhere(puzzle, [](const TFullCell &c, int, int) {
        return !c.Black && !c.OtherAnswers.empty();
    });
    if (!several.empty()) {
        result.Error = several + " has more than one right answer, and an ipuz file holds one a square";
        return result;
    }
    // One number for each cell, in the order of Index. Squares that start no word stay at 0, which
    // the reader does not take for a label.
    std::vector<int> numbers(size_t(puzzle.Width) * size_t(puzzle.Height), 0);
    for (const TNumberedSquare &square : NumberSquares(puzzle))
        numbers[puzzle.Index(square.Col, square.Row)] = square.Number;
    // The block is "#" unless that is some square's answer.
    std::string blockText = "#";
    // With an answer "#" in the grid the block becomes "##", and with an answer "##" as well it
    // becomes "###". Without this the reader would turn the square with that answer black. The
    // loop ends because the grid has finitely many answers.
    while (std::any_of(puzzle.Cells.begin(), puzzle.Cells.end(),
                       [&blockText](const TFullCell &c) { return !c.Black && c.Answer == blockText; }))
        blockText += "#";
    const QJsonValue block(QString::fromStdString(blockText));

    // The three grids are filled in step, one value a square in each, so they come out with the
    // same shape.
    QJsonArray puzzleRows, solutionRows, savedRows;
    for (int row = 1; row <= puzzle.Height; ++row) {
        QJsonArray puzzleRow, solutionRow, savedRow;
        for (int col = 1; col <= puzzle.Width; ++col) {
            const size_t index = puzzle.Index(col, row);
            const TFullCell &cell = puzzle.Cells[index];
            // A null in the puzzle grid is what ReadGrids turns back into a void square.
            if (cell.Void) {
                puzzleRow.append(QJsonValue());
                solutionRow.append(QJsonValue());
                savedRow.append(QJsonValue());
                continue;
            }
            QJsonObject style;
            if (cell.Circled)
                style.insert("shapebg", "circle");
            // The padding matters because the reader wants six digits: the shade 0xFF is written
            // as "0000FF", not as "FF".
            if (cell.Shade != NO_SHADE)
                style.insert("color", QStringLiteral("%1").arg(cell.Shade & 0xFFFFFF, 6, 16, QChar('0')).toUpper());
            QString bars;
            for (const auto &[bar, letter] : {std::pair{BAR_TOP, 'T'}, {BAR_LEFT, 'L'}, {BAR_BOTTOM, 'B'}, {BAR_RIGHT, 'R'}})
                if (cell.Bars & bar)
                    bars += QChar(letter);
            if (!bars.isEmpty())
                style.insert("barred", bars);
            const QJsonValue label = cell.Black ? block : QJsonValue(numbers[index]);
            // A square with neither style nor given letter is written as its bare label; the
            // object form is used when there is more to say.
            if (style.isEmpty() && !(cell.Given && !cell.Black)) {
                puzzleRow.append(label);
            } else {
                QJsonObject shown{{"cell", label}};
                if (!style.isEmpty())
                    shown.insert("style", style);
                // A "value" in the puzzle grid is what marks a square as given when the file is
                // read again.
                if (cell.Given && !cell.Black)
                    shown.insert("value", QString::fromStdString(cell.Answer));
                puzzleRow.append(shown);
            }
            solutionRow.append(cell.Black ? block : QJsonValue(QString::fromStdString(cell.Answer)));
            // Entries may be shorter than the grid; squares beyond its end have no letter.
            const std::string entry = index < puzzle.Entries.size() ? puzzle.Entries[index] : std::string();
            savedRow.append(cell.Black ? block : QJsonValue(QString::fromStdString(entry)));
        }
        puzzleRows.append(puzzleRow);
        solutionRows.append(solutionRow);
        savedRows.append(savedRow);
    }

    QJsonObject clues;
    for (const bool across : {true, false}) {
        QJsonArray list;
        for (const TFullClue &clue : across ? puzzle.Across : puzzle.Down) {
            const QString text = QString::fromStdString(StyledMarkup(clue));
            // A clue without an enumeration takes the short form [number, text]. The pair has no
            // place for an enumeration, so a clue that has one becomes an object.
            if (clue.Enumeration.empty())
                list.append(QJsonArray{clue.Number, text});
            else
                list.append(QJsonObject{{"number", clue.Number}, {"clue", text}, {"enumeration", IpuzHtml(clue.Enumeration)}});
        }
        clues.insert(across ? "Across" : "Down", list);
    }

    QJsonObject root;
    root.insert("version", "http://ipuz.org/v2");
    root.insert("kind", QJsonArray{"http://ipuz.org/crossword#1"});
    root.insert("dimensions", QJsonObject{{"width", puzzle.Width}, {"height", puzzle.Height}});
    root.insert("block", block);
    // Squares without a number were written as 0 above, and this names that value as the empty
    // one.
    root.insert("empty", "0");
    root.insert("puzzle", puzzleRows);
    if (puzzle.HasSolution)
        root.insert("solution", solutionRows);
    root.insert("saved", savedRows);
    root.insert("clues", clues);
    if (const QJsonObject solve = SolveField(puzzle); !solve.isEmpty())
        root.insert(IPUZ_SOLVE_FIELD, solve);
    const std::pair<const char *, const std::string *> texts[] = {
        {"title", &puzzle.Title}, {"author", &puzzle.Author}, {"copyright", &puzzle.Copyright}, {"notes", &puzzle.Notes}};
    // The text is escaped before its line breaks become "<br>". In the other order the new tags
    // would be escaped too and would show as text.
    for (const auto &[key, text] : texts)
        if (!text->empty())
            root.insert(key, IpuzHtml(*text).replace('\n', QStringLiteral("<br>")));
    NoteMarkupFileLosses(puzzle, result, IPUZ_MARK_BITS, true);
    result.Bytes = QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
    return result;
}

namespace {
// A member of a JSON object where it stands in the bytes.
struct TJsonMember {
    std::string Key; // decoded; a character escaped outside ASCII reads as '\x01'
    // Offsets into the file's bytes. A start is the first byte of the key or value, with a
    // string's opening quote included; an end is one past the last byte, so ValueEnd - ValueAt is
    // the length to replace.
    size_t KeyAt = 0, KeyEnd = 0, ValueAt = 0, ValueEnd = 0;
};

bool IsJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

size_t SkipJsonBlanks(const std::string &json, size_t at)
{
    // A position at or past the end, npos included, comes back unchanged. ScanTopObject counts on
    // this when it passes on a KeyEnd it has not tested yet.
    while (at < json.size() && IsJsonBlank(json[at]))
        ++at;
    return at;
}

// Past the closing quote of the string that opens at `at`, its text decoded
// into `text` when given; npos when it does not close.
size_t JsonStringEnd(const std::string &json, size_t at, std::string *text = nullptr)
{
    for (size_t i = at + 1; i < json.size(); ++i) {
        if (json[i] == '"')
            return i + 1;
        char c = json[i];
        if (c == '\\') {
            // The character after a backslash is consumed here, so an escaped quote does not end
            // the string.
            if (++i >= json.size())
                return std::string::npos;
            c = json[i];
            if (c == 'u') {
                // At most 4 bytes left, with the 'u' among them, means fewer than four digits
                // follow.
                if (json.size() - i <= 4)
                    return std::string::npos;
                const unsigned long code = std::strtoul(json.substr(i + 1, 4).c_str(), nullptr, 16);
                c = code < 0x80 ? static_cast<char>(code) : '\x01';
                i += 4;
            } else {
                // Pairs of an escape letter and the character it stands for. A quote, a slash or a
                // backslash is not in the list and stands for itself.
                const char *const escapes = "b\bf\fn\nr\rt\t";
                for (const char *e = escapes; *e; e += 2)
                    if (*e == c)
                        c = e[1];
            }
        }
        if (text)
            *text += c;
    }
    return std::string::npos;
}

// Past the end of the JSON value that opens at `at`: a string, an array or
// object (nesting counted, not followed), or a number or literal; npos when
// it does not end.
size_t JsonValueEnd(const std::string &json, size_t at)
{
    if (at >= json.size())
        return std::string::npos;
    if (json[at] == '"')
        return JsonStringEnd(json, at);
    if (json[at] == '{' || json[at] == '[') {
        size_t depth = 0;
        for (size_t i = at; i < json.size(); ++i) {
            const char c = json[i];
            // Strings are stepped over whole, so brackets inside them do not change the depth.
            if (c == '"') {
                i = JsonStringEnd(json, i);
                if (i == std::string::npos)
                    return i;
                // JsonStringEnd returns the position after the closing quote, and the loop adds
                // one more; without this step back, a bracket right after a string would be
                // missed.
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return std::string::npos;
    }
    // A number or literal runs up to a blank, a comma or a closing bracket and is not checked
    // further. If nothing stands there, as in {"a":,}, the result is npos.
    size_t end = at;
    while (end < json.size() && !IsJsonBlank(json[end]) && json[end] != ',' && json[end] != '}' && json[end] != ']')
        ++end;
    return end == at ? std::string::npos : end;
}

// The members of the top-level object of an ipuz file (after a BOM and an
// "ipuz(" wrapper) and where its braces are; false when the bytes do not
// follow.
bool ScanTopObject(const std::string &json, size_t &open, size_t &close, std::vector<TJsonMember> &members)
{
    // Parse cuts the BOM and the wrapper from a copy; here they are stepped over instead, because
    // the offsets must fit the original bytes for the edits.
    size_t at = SkipJsonBlanks(json, json.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0);
    if (json.compare(at, 5, "ipuz(") == 0)
        at = SkipJsonBlanks(json, at + 5);
    if (at >= json.size() || json[at] != '{')
        return false;
    open = at;
    at = SkipJsonBlanks(json, at + 1);
    // An empty object succeeds with no members; Compose handles that case on its own.
    if (at < json.size() && json[at] == '}') {
        close = at;
        return true;
    }
    while (at < json.size() && json[at] == '"') {
        TJsonMember member;
        member.KeyAt = at;
        member.KeyEnd = JsonStringEnd(json, at, &member.Key);
        at = SkipJsonBlanks(json, member.KeyEnd);
        if (member.KeyEnd == std::string::npos || at >= json.size() || json[at] != ':')
            return false;
        member.ValueAt = SkipJsonBlanks(json, at + 1);
        member.ValueEnd = JsonValueEnd(json, member.ValueAt);
        if (member.ValueEnd == std::string::npos)
            return false;
        members.push_back(member);
        at = SkipJsonBlanks(json, member.ValueEnd);
        if (at < json.size() && json[at] == '}') {
            close = at;
            return true;
        }
        if (at >= json.size() || json[at] != ',')
            return false;
        // The loop goes on when the next byte opens another key. After a comma with no key behind
        // it the loop ends, and the scan fails.
        at = SkipJsonBlanks(json, at + 1);
    }
    return false;
}

// Writes a solve into an existing ipuz file by replacing just the bytes that have to change, so
// that the rest of the file keeps its layout. Patch checks that the file holds this puzzle, finds
// where its top-level members stand, composes the edits and reads the outcome back. Each step
// needs the one before it, and a step that fails leaves its sentence in Result.Error.
class TIpuzSolvePatcher {
public:
    TIpuzSolvePatcher(const std::string &original, const TFullPuzzle &puzzle) : Original(original), Puzzle(puzzle) {}

    TWrittenFile Patch()
    {
        if (Matches() && Scan() && Compose())
            ReadsBack();
        // Compose may already have filled the bytes when ReadsBack finds a fault; clearing them
        // keeps an error from coming along with a file.
        if (!Result.Ok())
            Result.Bytes.clear();
        return Result;
    }

private:
    bool Matches()
    {
        const TImportResult read = ReadIpuz(Original, TImportOptions{});
        // An empty string means that the file holds the same puzzle. This also comes first because
        // Scan follows brackets without checking the JSON, which ReadIpuz has parsed by then.
        Result.Error = OtherPuzzleError(read, Puzzle, "an ipuz crossword");
        return Result.Ok();
    }

    bool Scan()
    {
        if (!ScanTopObject(Original, Open, Close, Members)) {
            Result.Error = "the file's JSON object cannot be followed to its end";
            return false;
        }
        // Both braces are included, and any BOM or wrapper is left outside. Root serves to look up
        // values, Members to tell where they stand in the bytes.
        const std::string object = Original.substr(Open, Close + 1 - Open);
        Root = QJsonDocument::fromJson(QByteArray(object.data(), static_cast<qsizetype>(object.size()))).object();
        // The same rule as in the reader: an empty or missing "block" means "#".
        if (Root.value("block").isString() && !Root.value("block").toString().isEmpty())
            Block = Root.value("block").toString();
        return true;
    }

    std::string Entry(size_t index) const
    {
        return index < Puzzle.Entries.size() ? Puzzle.Entries[index] : std::string();
    }

    // The blanks before the member that opens at `at`: its line's indent
    // follows the last line break.
    std::string BlanksBefore(size_t at) const
    {
        // For a key on a line of its own, indented by two, the result is "\n  ", with the line
        // break included. New members repeat it to line up with the old ones.
        size_t start = at;
        while (start > 0 && IsJsonBlank(Original[start - 1]))
            --start;
        return Original.substr(start, at - start);
    }

    // The "saved" grid: a row a line, indented one step further than its
    // key, when the key begins a line; else on one line. Squares that read
    // as they should keep the file's value; `kept` tells when all do.
    std::string SavedGrid(const std::string &blanksBefore, bool &kept) const
    {
        const QJsonValue saved = Root.value("saved");
        const QJsonArray oldRows = saved.toArray();
        // The same test of shape as in ReadSaved. A grid the reader would leave out has no values
        // worth keeping, so all its squares are written anew.
        bool shaped = saved.isArray() && oldRows.size() == Puzzle.Height;
        for (qsizetype r = 0; shaped && r < oldRows.size(); ++r)
            shaped = oldRows.at(r).isArray() && oldRows.at(r).toArray().size() == Puzzle.Width;
        const size_t lineBreak = blanksBefore.rfind('\n');
        const std::string indent = lineBreak == std::string::npos ? std::string() : blanksBefore.substr(lineBreak + 1);
        // The key stands one step inside the object, so its own indent is taken as the step: two
        // blanks give rows indented by four. A key without indent gets rows indented by four
        // blanks.
        const std::string rowIndent = indent + (indent.empty() ? "    " : indent);
        std::string grid = "[";
        kept = shaped;
        for (int row = 1; row <= Puzzle.Height; ++row) {
            const QJsonArray oldRow = shaped ? oldRows.at(row - 1).toArray() : QJsonArray();
            const std::string before = lineBreak == std::string::npos ? (row > 1 ? " " : "") : "\n" + rowIndent;
            grid += std::string(row > 1 ? "," : "") + before + "[";
            for (int col = 1; col <= Puzzle.Width; ++col) {
                const size_t index = Puzzle.Index(col, row);
                const TFullCell &cell = Puzzle.Cells[index];
                const QJsonValue old = shaped ? oldRow.at(col - 1) : QJsonValue(QJsonValue::Undefined);
                // Starts from the solver's entry and goes back to the file's own value where that
                // already reads as the same entry. So a square written as an object stays an
                // object instead of becoming a bare string.
                QJsonValue value = QString::fromStdString(Entry(index));
                // A black square keeps whatever the file has there. In a new grid it gets null
                // when it is void and the block text otherwise.
                if (cell.Black)
                    value = shaped ? old : cell.Void ? QJsonValue() : QJsonValue(Block);
                else if (shaped
                         && (cell.Given || SolverEntryText(SavedSquareText(old, Block)).value_or("") == Entry(index)))
                    value = old;
                // One differing square is enough to have the whole grid written again. When none
                // differs, Compose makes no edit, and the spacing of the old grid is kept too.
                kept = kept && value == old;
                grid += (col > 1 ? ", " : "") + JsonText(value);
            }
            grid += "]";
        }
        return grid + (lineBreak == std::string::npos ? "]" : "\n" + indent + "]");
    }

    bool Compose()
    {
        const QJsonObject field = SolveField(Puzzle);
        const std::string fieldText = JsonText(field);
        std::vector<TByteEdit> edits;
        bool hasSaved = false, hasField = false;
        for (size_t i = 0; i < Members.size(); ++i) {
            const TJsonMember &member = Members[i];
            if (member.Key == "saved") {
                hasSaved = true;
                bool kept = false;
                const std::string grid = SavedGrid(BlanksBefore(member.KeyAt), kept);
                if (!kept)
                    edits.push_back({member.ValueAt, member.ValueEnd - member.ValueAt, grid});
            } else if (member.Key == IPUZ_SOLVE_FIELD) {
                hasField = true;
                // With nothing to write, the field is removed together with one comma. Dropping
                // "x" from {"a": 1, "x": 2, "b": 3} cuts from the end of the 1 to the end of the
                // 2, leaving {"a": 1, "b": 3}. The first member has no comma before it, so its cut
                // runs on to the next key, or to the end of its value when it stands alone.
                if (!field.isEmpty())
                    edits.push_back({member.ValueAt, member.ValueEnd - member.ValueAt, fieldText});
                else if (i > 0)
                    edits.push_back({Members[i - 1].ValueEnd, member.ValueEnd - Members[i - 1].ValueEnd, ""});
                else
                    edits.push_back(
                        {member.KeyAt, (i + 1 < Members.size() ? Members[i + 1].KeyAt : member.ValueEnd) - member.KeyAt, ""});
            }
        }
        // Members the file lacks follow its last one, spaced as it is.
        std::vector<std::pair<std::string, std::string>> added;
        const std::string blanks = Members.empty() ? std::string() : BlanksBefore(Members.back().KeyAt);
        bool kept = false;
        // A file without "saved" gets one when there are letters to store; an empty grid is not
        // added.
        if (!hasSaved && Puzzle.HasSolverLetters())
            added.emplace_back("saved", SavedGrid(blanks, kept));
        if (!hasField && !field.isEmpty())
            added.emplace_back(IPUZ_SOLVE_FIELD, fieldText);
        if (!added.empty()) {
            const TJsonMember *last = Members.empty() ? nullptr : &Members.back();
            // The bytes between the last key and its value, the colon with the blanks around it,
            // are copied so that the new members are spaced like the old.
            const std::string colon = last ? Original.substr(last->KeyEnd, last->ValueAt - last->KeyEnd) : ": ";
            // A length of 0 makes this a pure insertion, placed after the last value, or right
            // after the opening brace of an empty object, where the first new member goes without
            // a comma.
            TByteEdit edit{Members.empty() ? Open + 1 : Members.back().ValueEnd, 0, std::string()};
            for (const auto &[key, value] : added)
                edit.Text +=
                    (edit.Text.empty() && Members.empty() ? "" : "," + blanks) + "\"" + key + "\"" + colon + value;
            edits.push_back(edit);
        }
        // If the object opens with two solve fields and both are to go, the first cut runs up to
        // the second key and the second cut starts at the end of the first value. The two share
        // the comma between them, which is the case the message names.
        if (!ApplyByteEdits(Original, edits, Result.Bytes)) {
            Result.Error = "the file names RunKelvo's solve field twice in a row";
            return false;
        }
        return true;
    }

    // The file as written gives the puzzle's letters, marks and time back.
    void ReadsBack()
    {
        // The new bytes go through the same reader that will open the file later, so a solve that
        // would not come back is refused here rather than lost.
        const TImportResult back = ReadIpuz(Result.Bytes, TImportOptions{});
        Result.Error = LettersReadBackError(back, Puzzle);
        if (!Result.Error.empty())
            return;
        TFileSolve expected;
        expected.Marks = WhiteSquareMarks(Puzzle, IPUZ_MARK_BITS);
        // SolveField writes no time below 0, so any negative value is expected back as -1. For the
        // same reason the stopped flag is expected just together with a time.
        expected.Seconds = std::max(-1, Puzzle.Solve.Seconds);
        expected.TimerStopped = Puzzle.Solve.Seconds >= 0 && Puzzle.Solve.TimerStopped;
        if (!(back.Full.Solve == expected))
            Result.Error = "the marks or the time cannot be written so that they read back";
    }

    // Both references must outlive the patcher, which holds no copy of the file or the puzzle.
    const std::string &Original;
    const TFullPuzzle &Puzzle;
    TWrittenFile Result;
    // Positions of the object's opening and closing brace in Original, set by Scan.
    size_t Open = 0, Close = 0;
    std::vector<TJsonMember> Members;
    QJsonObject Root;
    QString Block = QStringLiteral("#");
};
} // namespace

TWrittenFile WriteSolveIntoIpuz(const std::string &original, const TFullPuzzle &puzzle)
{
    return TIpuzSolvePatcher(original, puzzle).Patch();
}
