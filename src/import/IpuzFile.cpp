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
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace {
// A JSON number that is a whole number in range, or a string of digits.
std::optional<long> WholeNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::floor(number) == number && number >= 0 && number <= 1e6)
            return static_cast<long>(number);
        return std::nullopt;
    }
    if (value.isString()) {
        const std::string text = TrimBlanks(Utf8(value.toString()));
        if (!text.empty() && text.size() <= 6 && text.find_first_not_of("0123456789") == std::string::npos)
            return std::stol(text);
    }
    return std::nullopt;
}

std::string Shown(const QJsonValue &value)
{
    if (value.isString())
        return Utf8(value.toString());
    QJsonArray wrapper;
    wrapper.append(value);
    std::string json = QJsonDocument(wrapper).toJson(QJsonDocument::Compact).toStdString();
    return json.size() >= 2 ? json.substr(1, json.size() - 2) : json;
}

class TIpuzReader {
public:
    TIpuzReader(const std::string &bytes, const TImportOptions &options, TImportResult &result)
        : Bytes(bytes), Options(options), Result(result)
    {
    }

    void Read()
    {
        QJsonObject root;
        if (!Parse(root) || !CheckKind(root) || !ReadDimensions(root) || !ReadGrids(root) || !CheckPlayable(root)
            || !ReadClues(root))
            return;
        Result.Model.Title = Text(root.value("title"));
        Result.Model.Copyright = Text(root.value("copyright"));
        const std::string intro = Text(root.value("intro"));
        const std::string notes = Text(root.value("notes"));
        Result.Model.Notes = intro + (!intro.empty() && !notes.empty() ? "\n" : "") + notes;
        Result.Model.Author = Text(root.value("author"));
        WarnKeyUnused(Result, Options);
        CheckShownNumbers(Result.Model.Rows, Labels, Result.Errors);
        FinishImport(Result, Options);
        if (Result.Ok())
            ReadSaved(root.value("saved"));
    }

private:
    // Messages quote the file's own text, so they are kept to one safe line.
    void Error(const std::string &message) { Result.Errors.push_back({0, EscapeControls(message)}); }
    void Warn(const std::string &message) { Result.Warnings.push_back({0, EscapeControls(message)}); }

    std::string Text(const QJsonValue &value) { return value.isString() ? ReduceHtml(Utf8(value.toString())) : std::string(); }

    bool Parse(QJsonObject &root)
    {
        std::string json = Bytes;
        if (json.compare(0, 3, "\xEF\xBB\xBF") == 0)
            json.erase(0, 3);
        const size_t first = json.find_first_not_of(" \t\r\n");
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
        for (const QJsonValue &entry : kind.toArray()) {
            const std::string name = Utf8(entry.toString());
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
        const QJsonValue block = root.value("block");
        if (block.isString() && !block.toString().isEmpty())
            Block = block.toString();
        return true;
    }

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
        if (object.value("highlight").toBool())
            cell.Shade = GREY_SHADE;
        const QString bars = object.value("barred").toString().toUpper();
        cell.Bars = static_cast<uint8_t>((bars.contains('T') ? BAR_TOP : 0) | (bars.contains('L') ? BAR_LEFT : 0)
                                         | (bars.contains('B') ? BAR_BOTTOM : 0) | (bars.contains('R') ? BAR_RIGHT : 0));
        QString colour = object.value("color").toString();
        if (colour.startsWith('#'))
            colour.remove(0, 1);
        bool hex = false;
        const uint value = colour.toUInt(&hex, 16);
        if (colour.size() == 6 && hex)
            cell.Shade = value;
    }

    bool ReadGrids(const QJsonObject &root)
    {
        const QJsonValue puzzle = root.value("puzzle");
        const QJsonValue solution = root.value("solution");
        const bool hasPuzzle = !puzzle.isUndefined() && !puzzle.isNull();
        const bool hasSolution = !solution.isUndefined() && !solution.isNull();
        if (!hasSolution && !hasPuzzle) {
            Error("the file has neither a \"puzzle\" nor a \"solution\" grid");
            return false;
        }
        if ((hasPuzzle && !CheckShape(puzzle, "puzzle")) || (hasSolution && !CheckShape(solution, "solution")))
            return false;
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
                const bool left = hasPuzzle ? shown.isNull() : answer.isNull();
                TModelCell cell;
                // A square left out (null) is no square at all.
                cell.Void = left;
                cell.Black = left || IsBlock(shown) || IsBlock(answer);
                if (shown.isObject())
                    ApplyStyle(shown.toObject().value("style"), cell);
                if (answer.isObject())
                    ApplyStyle(answer.toObject().value("style"), cell);
                // A letter the puzzle grid shows is given.
                const QJsonValue shownValue = shown.isObject() ? shown.toObject().value("value") : QJsonValue();
                const std::string given = shownValue.isString() ? Utf8(shownValue.toString()) : std::string();
                const QJsonValue label = shown.isObject() ? shown.toObject().value("cell") : shown;
                if (const auto number = WholeNumber(label); number && *number > 0 && !cell.Black)
                    Labels.push_back({static_cast<int>(r + 1), static_cast<int>(c + 1), static_cast<int>(*number)});
                if (!cell.Black && hasSolution) {
                    const QJsonValue value = answer.isObject() ? answer.toObject().value("value") : answer;
                    cell.Letter = value.isString() ? Utf8(value.toString())
                                : value.isDouble() ? Shown(value) : std::string();
                }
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
        std::string unreadable;
        for (size_t r = 0; r < Height; ++r) {
            const QJsonArray row = rows.at(static_cast<qsizetype>(r)).toArray();
            for (size_t c = 0; c < Width; ++c) {
                const QJsonValue square = row.at(static_cast<qsizetype>(c));
                const QJsonValue value = square.isObject() ? square.toObject().value("value") : square;
                if (!value.isString() || IsBlock(value) || value.toString() == QStringLiteral("#"))
                    continue;
                const std::string text = TrimBlanks(Utf8(value.toString()));
                const int row1 = static_cast<int>(r + 1), col1 = static_cast<int>(c + 1);
                if (!text.empty() && !TakeSavedEntry(Result.Full, col1, row1, text)
                    && Result.Full.IsWhiteInGrid(col1, row1))
                    unreadable += (unreadable.empty() ? "" : ", ") + SquareName(row1, col1);
            }
        }
        if (!unreadable.empty())
            Warn("the \"saved\" grid holds what no square takes, left empty: " + unreadable);
    }

    // Whether the file has a clue in any list.
    static bool HasClues(const QJsonObject &root)
    {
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
        if (NumberSquares(Result.Model.Rows).empty())
            return true;
        if (!HasClues(root) && OtherKind.empty()) {
            Error("this ipuz file holds a crossword without clues; RunKelvo plays crosswords with clues");
            return false;
        }
        if (OtherKind.empty())
            return true;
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
        const std::vector<TNumberedSquare> squares = NumberSquares(Result.Model.Rows);
        const QJsonObject lists = clues.toObject();
        bool ok = true;
        for (auto it = lists.begin(); it != lists.end(); ++it) {
            const std::string key = Utf8(it.key());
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
        size_t next = 0;
        bool ok = true;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonValue entry = list.at(i);
            const std::string name = direction + " clue " + std::to_string(i + 1);
            QJsonValue number, text, enumeration;
            if (entry.isArray() && !entry.toArray().isEmpty()) {
                number = entry.toArray().at(0);
                text = entry.toArray().size() > 1 ? entry.toArray().at(1) : QJsonValue(QString());
            } else if (entry.isObject()) {
                const QJsonObject object = entry.toObject();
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
            TStyledText styled = ReduceStyledHtml(Utf8(text.toString()));
            clue.Text = std::move(styled.Text);
            clue.Styles = std::move(styled.Styles);
            if (enumeration.isString())
                clue.Enumeration = TrimBlanks(ReduceHtml(Utf8(enumeration.toString())));
            else if (enumeration.isDouble())
                clue.Enumeration = Shown(enumeration);
            if (!number.isUndefined() && !number.isNull()) {
                const auto whole = WholeNumber(number);
                if (!whole || *whole < 1) {
                    Error(name + " (\"" + clue.Text + "\"): its number " + Shown(number)
                          + " is not a single clue number");
                    ok = false;
                    continue;
                }
                clue.Number = static_cast<int>(*whole);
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


    const std::string &Bytes;
    const TImportOptions &Options;
    TImportResult &Result;
    size_t Width = 0;
    size_t Height = 0;
    QString Block = QStringLiteral("#");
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
    return QString::fromStdString(EscapeMarkup(text));
}

} // namespace

TWrittenFile WriteIpuzFile(const TFullPuzzle &puzzle)
{
    TWrittenFile result;
    const std::string several = FirstSquareWhere(puzzle, [](const TFullCell &c, int, int) {
        return !c.Black && !c.OtherAnswers.empty();
    });
    if (!several.empty()) {
        result.Error = several + " has more than one right answer, and an ipuz file holds one a square";
        return result;
    }
    std::vector<int> numbers(size_t(puzzle.Width) * size_t(puzzle.Height), 0);
    for (const TNumberedSquare &square : NumberSquares(puzzle))
        numbers[puzzle.Index(square.Col, square.Row)] = square.Number;
    // The block is "#" unless that is some square's answer.
    std::string blockText = "#";
    while (std::any_of(puzzle.Cells.begin(), puzzle.Cells.end(),
                       [&blockText](const TFullCell &c) { return !c.Black && c.Answer == blockText; }))
        blockText += "#";
    const QJsonValue block(QString::fromStdString(blockText));

    QJsonArray puzzleRows, solutionRows, savedRows;
    for (int row = 1; row <= puzzle.Height; ++row) {
        QJsonArray puzzleRow, solutionRow, savedRow;
        for (int col = 1; col <= puzzle.Width; ++col) {
            const size_t index = puzzle.Index(col, row);
            const TFullCell &cell = puzzle.Cells[index];
            if (cell.Void) {
                puzzleRow.append(QJsonValue());
                solutionRow.append(QJsonValue());
                savedRow.append(QJsonValue());
                continue;
            }
            QJsonObject style;
            if (cell.Circled)
                style.insert("shapebg", "circle");
            if (cell.Shade != NO_SHADE)
                style.insert("color", QStringLiteral("%1").arg(cell.Shade & 0xFFFFFF, 6, 16, QChar('0')).toUpper());
            QString bars;
            for (const auto &[bar, letter] : {std::pair{BAR_TOP, 'T'}, {BAR_LEFT, 'L'}, {BAR_BOTTOM, 'B'}, {BAR_RIGHT, 'R'}})
                if (cell.Bars & bar)
                    bars += QChar(letter);
            if (!bars.isEmpty())
                style.insert("barred", bars);
            const QJsonValue label = cell.Black ? block : QJsonValue(numbers[index]);
            if (style.isEmpty() && !(cell.Given && !cell.Black)) {
                puzzleRow.append(label);
            } else {
                QJsonObject shown{{"cell", label}};
                if (!style.isEmpty())
                    shown.insert("style", style);
                if (cell.Given && !cell.Black)
                    shown.insert("value", QString::fromStdString(cell.Answer));
                puzzleRow.append(shown);
            }
            solutionRow.append(cell.Black ? block : QJsonValue(QString::fromStdString(cell.Answer)));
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
    root.insert("empty", "0");
    root.insert("puzzle", puzzleRows);
    if (puzzle.HasSolution)
        root.insert("solution", solutionRows);
    root.insert("saved", savedRows);
    root.insert("clues", clues);
    const std::pair<const char *, const std::string *> texts[] = {
        {"title", &puzzle.Title}, {"author", &puzzle.Author}, {"copyright", &puzzle.Copyright}, {"notes", &puzzle.Notes}};
    for (const auto &[key, text] : texts)
        if (!text->empty())
            root.insert(key, IpuzHtml(*text).replace('\n', QStringLiteral("<br>")));
    NoteMarkupFileLosses(puzzle, result);
    result.Bytes = QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
    return result;
}
