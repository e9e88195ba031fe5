// SPDX-License-Identifier: MIT
#include "ImportedPuzzle.h"

#include "AcrossLiteText.h"
#include "IpuzFile.h"
#include "JpzFile.h"
#include "PuzFile.h"
#include "TextPuzzle.h"
#include "XdFile.h"
#include "ZipArchive.h"
#include "puzzle/Utf8Text.h"
#include "ProgramWriter.h"
#include "RecordProjection.h"
#include "puzzle/Cp1252.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/PermittedKeys.h"
#include "logic/Numbering.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
const uint8_t ELLIPSIS = 0x85; // '…' in Windows-1252

bool StartsWith(const std::string &text, size_t at, const std::string &prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}

std::string LowerExtension(const std::string &path)
{
    return LowerAscii(std::filesystem::path(path).extension().string());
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
} // namespace

std::string SquareName(int row, int col)
{
    return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

bool IsPuzzleProgram(std::string_view head, std::string_view tail, long long size)
{
    if (head.substr(0, 4) == "\x7F" "ELF")
        return true;
    if (size == PROGRAM_FILE_SIZE && tail.size() >= RECORD_SIZE)
        // GridSize is the record's first field, 1 to MAX_GRID in a sound
        // record; a damaged one still makes a program, whose record is refused.
        return tail[tail.size() - RECORD_SIZE + 1] == '\0' && !LooksLikeZip(std::string(head.substr(0, 4)));
    // A program that carries a full puzzle: the trailer sits before the record.
    return size > PROGRAM_FILE_SIZE + static_cast<long long>(FULL_TRAILER_SIZE) && tail.size() >= PROGRAM_TAIL_SIZE
        && FullPuzzleLength(tail.data() + tail.size() - PROGRAM_TAIL_SIZE);
}

TSourceKind DetectSourceKind(const std::string &bytes, const std::string &path)
{
    if (IsPuzzleProgram(bytes, bytes, static_cast<long long>(bytes.size())))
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
    if (LooksLikeZip(bytes))
        return TSourceKind::Jpz;
    const std::string extension = LowerExtension(path);
    if (at < bytes.size() && bytes[at] == '<') {
        if (StartsWith(bytes, at, "<ACROSS PUZZLE"))
            return TSourceKind::AcrossLite;
        // Other XML (a web page, say) is no crossword file.
        const bool jpz = extension == ".jpz" || bytes.find("crossword-compiler") != std::string::npos
            || bytes.find("rectangular-puzzle") != std::string::npos;
        return jpz ? TSourceKind::Jpz : TSourceKind::Unknown;
    }
    if (extension == ".puz")
        return TSourceKind::Puz;
    if (extension == ".ipuz")
        return TSourceKind::Ipuz;
    if (extension == ".jpz")
        return TSourceKind::Jpz;
    if (extension == ".xd")
        return TSourceKind::Xd;
    // An empty text is the text form's to report.
    if (bytes.find_first_not_of(" \t\r\n", at) == std::string::npos)
        return TSourceKind::Text;
    bool xdClue = false;
    for (const std::string &raw : SplitLines(bytes)) {
        const std::string line = TrimBlanks(raw);
        if (line.size() > 2 && (line[0] == 'A' || line[0] == 'D') && std::isdigit(static_cast<unsigned char>(line[1]))) {
            const size_t dot = line.find_first_not_of("0123456789", 1);
            xdClue = xdClue || (dot != std::string::npos && line[dot] == '.');
        }
        const size_t colon = line.find(':');
        if (colon != std::string::npos && IsTextPuzzleKey(line.substr(0, colon)))
            return TSourceKind::Text;
    }
    return xdClue ? TSourceKind::Xd : TSourceKind::Unknown;
}

std::string UnknownFormatMessage()
{
    return "not a crossword file RunKelvo reads: it reads .puz, .ipuz, .jpz (bare or zipped), .xd and Across Lite"
           " text files, puzzle programs and its own puzzle text";
}

TImportResult ReadPuzzleSource(TSourceKind kind, const std::string &bytes, const TImportOptions &options)
{
    switch (kind) {
    case TSourceKind::Text:
        return ReadTextPuzzle(bytes, options);
    case TSourceKind::Puz:
        return ReadPuz(bytes, options);
    case TSourceKind::Ipuz:
        return ReadIpuz(bytes, options);
    case TSourceKind::Jpz:
        return ReadJpz(bytes, options);
    case TSourceKind::Xd:
        return ReadXd(bytes, options);
    case TSourceKind::AcrossLite:
        return ReadAcrossLiteText(bytes, options);
    case TSourceKind::Program:
    case TSourceKind::Record:
    case TSourceKind::Unknown:
        break;
    }
    TImportResult result;
    result.Errors.push_back({0, kind == TSourceKind::Unknown ? UnknownFormatMessage()
                                                             : std::string("a puzzle program or record, not a puzzle source")});
    return result;
}

TStyledText ReadBraceMarkup(const std::string &text, bool xdMarks)
{
    TStyledText result;
    std::vector<uint8_t> styles;
    std::vector<char> open; // the marks open, innermost last
    auto style = [&open]() {
        uint8_t value = 0;
        for (const char mark : open)
            value |= mark == '*' ? STYLE_BOLD : mark == '/' ? STYLE_ITALIC : 0;
        return value;
    };
    auto isMark = [xdMarks](char c) { return c == '/' || c == '*' || (xdMarks && (c == '_' || c == '-')); };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (!xdMarks && c == '\\' && (next == '{' || next == '}' || next == '\\')) {
            result.Text += next;
            styles.push_back(style());
            ++i;
            continue;
        }
        if (c == '{' && isMark(next)) {
            open.push_back(next);
            ++i;
            continue;
        }
        if (isMark(c) && next == '}' && std::find(open.begin(), open.end(), c) != open.end()) {
            open.erase(std::find(open.rbegin(), open.rend(), c).base() - 1);
            ++i;
            continue;
        }
        result.Text += c;
        styles.push_back(style());
    }
    result.Styles = StyleRuns(styles);
    return result;
}

std::string WriteBraceMarkup(const TStyledText &styled)
{
    std::vector<uint8_t> styles(styled.Text.size(), 0);
    for (const TTextRun &run : styled.Styles)
        for (size_t i = run.Start; i < size_t(run.Start) + run.Length && i < styles.size(); ++i)
            styles[i] = run.Style & (STYLE_BOLD | STYLE_ITALIC);
    std::string out;
    uint8_t current = 0;
    auto close = [&out](uint8_t style) {
        if (style & STYLE_ITALIC)
            out += "/}";
        if (style & STYLE_BOLD)
            out += "*}";
    };
    for (size_t i = 0; i < styled.Text.size(); ++i) {
        if (styles[i] != current) {
            close(current);
            if (styles[i] & STYLE_BOLD)
                out += "{*";
            if (styles[i] & STYLE_ITALIC)
                out += "{/";
            current = styles[i];
        }
        const char c = styled.Text[i];
        // Braces of the text never meet the marks: each is escaped.
        if (c == '{' || c == '}' || c == '\\')
            out += '\\';
        out += c;
    }
    close(current);
    return out;
}

std::vector<std::string> SourceLines(const std::string &bytes)
{
    std::string text = StartsWith(bytes, 0, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    if (!IsUtf8(text))
        text = Cp1252ToUtf8(text);
    return SplitLines(text);
}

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

void CheckShownNumbers(const std::vector<TModelRow> &rows, const std::vector<TShownNumber> &shown,
                       std::vector<TPuzzleError> &errors)
{
    const std::vector<TNumberedSquare> squares = NumberSquares(rows);
    for (const TShownNumber &label : shown) {
        const auto found = std::find_if(squares.begin(), squares.end(), [&label](const TNumberedSquare &square) {
            return square.Row == label.Row && square.Col == label.Col;
        });
        const int ours = found == squares.end() ? 0 : found->Number;
        if (ours == label.Number)
            continue;
        errors.push_back({0, SquareName(label.Row, label.Col) + ": the file numbers this square "
                                 + std::to_string(label.Number) + ", but the player "
                                 + (ours > 0 ? "numbers it " + std::to_string(ours) : "gives it no number")});
    }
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

int ChooseModelLanguage(const TPuzzleModel &model)
{
    TPermittedKeys widest;
    ChoosePermittedKeys(widest, 8);
    std::vector<uint8_t> letters;
    for (const TModelRow &row : model.Rows) {
        for (const TModelCell &cell : row.Cells) {
            const auto characters = SplitUtf8(cell.Letter);
            if (cell.Black || !characters || characters->size() != 1)
                continue;
            const auto single = Utf8ToCp1252(cell.Letter);
            if (!single)
                continue;
            const uint8_t byte = Cp1252UpperLetter(static_cast<uint8_t>((*single)[0]));
            if (IsLetterByte(byte) && byte != BLACK_CELL && widest.Contains(byte))
                letters.push_back(byte);
        }
    }
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    // The widest language holds every letter kept, so one always does.
    return ChooseLanguage(letters).value_or(8);
}

void WarnKeyUnused(TImportResult &result, const TImportOptions &options)
{
    if (!options.Key.empty())
        result.Warnings.push_back({0, "--key has no use: only .puz files are scrambled"});
}

std::string LowerAscii(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Utf8(QStringView text)
{
    // Most text is ASCII, copied here; Qt encodes the rest.
    std::string utf8;
    utf8.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x80) {
            const QByteArray rest = text.mid(i).toUtf8();
            utf8.append(rest.constData(), static_cast<size_t>(rest.size()));
            break;
        }
        utf8 += static_cast<char>(unit);
    }
    return utf8;
}

void FinishImport(TImportResult &result, const TImportOptions &options, bool languageGiven)
{
    if (!result.Ok())
        return;
    TPuzzleModel &model = result.Model;
    if (options.Language) {
        model.Language = *options.Language;
        model.LanguageLine = 0;
    } else if (!languageGiven) {
        model.Language = ChooseModelLanguage(model);
    }
    TFullBuildResult built = BuildFullPuzzle(model, languageGiven || options.Language.has_value());
    if (!built.Ok()) {
        for (TPuzzleError &error : built.Errors)
            result.Errors.push_back(std::move(error));
        return;
    }
    result.Full = std::move(built.Full);
    result.Model = RecordModel(result.Full);
}
