// SPDX-License-Identifier: MIT
#include "FullFixtures.h"

#include "PuzWriter.h"

#include <cstdio>

const char *const REBUS_ANSWER = "BAT";
const std::vector<std::pair<int, int>> CIRCLED_SQUARES = {{1, 1}, {3, 3}, {5, 5}};
const char *const NOTES_TEXT = "When this puzzle is finished, the circled squares spell a word.";
const char *const NOTES_TITLE = "Notes and circles";
const char *const NOTES_COPYRIGHT = "\xC2\xA9 2026 RunKelvo tests";
const char *const LONG_CLUE =
    "A clue far longer than any record holds, as some newspapers print them on Sundays: it goes on and on about"
    " the word it hides, quoting a line of verse, naming a city, a river and a mountain, and still it does not"
    " stop before it has said everything there is to say about the answer it hides";
const char *const UTF8_TITLE = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xE2\x80\x9Cquotes\xE2\x80\x9D";
const char *const UTF8_CLUE_EMOJI = "Purring pet \xF0\x9F\x90\xB1";
const char *const UTF8_CLUE_GREEK = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1, the last letter";
const char *const UTF8_ANSWER = "\xCE\xA9";
const std::vector<std::string> SCRAMBLED_GRID = {"CRANE", "HOUSE", "PLANT", "STORM", "BREAD"};
const char *const SCRAMBLED_KEY = "2468";
const char *const BIG_SCRAMBLED_KEY = "7391";
const std::vector<std::string> FULL_IPUZ_GRID = {"ABCD#EF", "GHI#JKL", "MNO?PQR", "STU#VWX", "YZ#ABCD"};
const std::vector<std::pair<int, int>> FULL_IPUZ_CIRCLES = {{1, 1}, {2, 7}};
const std::pair<int, int> FULL_IPUZ_GREY = {4, 2};
const std::pair<int, int> FULL_IPUZ_COLOURED = {5, 6};
const char *const FULL_IPUZ_NOTES = "Read the circled letters in order.";
const std::vector<std::string> SMALL_GRID = {"ABCDE", "FGBIJ", "KLMNO", "PQRST", "UVWXY"};

namespace {
std::vector<std::vector<int>> NoMarks(size_t width, size_t height)
{
    return std::vector<std::vector<int>>(height, std::vector<int>(width, 0));
}

std::string CircleSection(const std::vector<std::pair<int, int>> &squares, size_t width, size_t height)
{
    auto marks = NoMarks(width, height);
    for (const auto &[row, col] : squares)
        marks[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)] = 0x80;
    return RebusGrid(marks);
}

TPuzSource Small()
{
    TPuzSource source;
    source.Grid = SMALL_GRID;
    source.Title = "Small";
    source.Author = "RunKelvo tests";
    return source;
}

std::string Json(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

std::string FullIpuz()
{
    const auto &grid = FULL_IPUZ_GRID;
    const size_t height = grid.size(), width = grid[0].size();
    auto white = [&grid](size_t r, size_t c) { return r < grid.size() && c < grid[r].size() && grid[r][c] != '#'; };
    auto in = [](const std::vector<std::pair<int, int>> &list, size_t r, size_t c) {
        for (const auto &[row, col] : list)
            if (static_cast<size_t>(row - 1) == r && static_cast<size_t>(col - 1) == c)
                return true;
        return false;
    };
    std::string puzzle = "[", solution = "[", across = "[", down = "[";
    int number = 0;
    for (size_t r = 0; r < height; ++r) {
        puzzle += r ? ", [" : "[";
        solution += r ? ", [" : "[";
        for (size_t c = 0; c < width; ++c) {
            const std::string sep = c ? ", " : "";
            if (!white(r, c)) {
                puzzle += sep + "\"#\"";
                solution += sep + "\"#\"";
                continue;
            }
            const bool a = (c == 0 || !white(r, c - 1)) && white(r, c + 1);
            const bool d = (r == 0 || !white(r - 1, c)) && white(r + 1, c);
            int label = 0;
            if (a || d)
                label = ++number;
            if (a)
                across += std::string(across.size() > 1 ? ", " : "") + "[" + std::to_string(label) + ", \"Across "
                    + std::to_string(label) + "\"]";
            if (d)
                down += std::string(down.size() > 1 ? ", " : "") + "[" + std::to_string(label) + ", \"Down "
                    + std::to_string(label) + "\"]";
            std::string style;
            if (in(FULL_IPUZ_CIRCLES, r, c))
                style = "{\"shapebg\": \"circle\"}";
            else if (in({FULL_IPUZ_GREY}, r, c))
                style = "{\"highlight\": true}";
            else if (in({FULL_IPUZ_COLOURED}, r, c)) {
                char colour[16];
                std::snprintf(colour, sizeof colour, "%06X", FULL_IPUZ_COLOUR);
                style = "{\"color\": \"" + std::string(colour) + "\"}";
            }
            puzzle += sep + (style.empty() ? std::to_string(label)
                                           : "{\"cell\": " + std::to_string(label) + ", \"style\": " + style + "}");
            const bool rebus = static_cast<int>(r + 1) == FULL_IPUZ_REBUS_ROW
                && static_cast<int>(c + 1) == FULL_IPUZ_REBUS_COL;
            solution += sep + Json(rebus ? std::string(REBUS_ANSWER) : std::string(1, grid[r][c]));
        }
        puzzle += "]";
        solution += "]";
    }
    return "{\n  \"version\": \"http://ipuz.org/v2\",\n  \"kind\": [\"http://ipuz.org/crossword#1\"],\n"
           "  \"title\": \"Full ipuz\",\n  \"author\": \"RunKelvo tests\",\n  \"copyright\": \"Public domain\",\n"
           "  \"notes\": " + Json(FULL_IPUZ_NOTES) + ",\n"
           "  \"dimensions\": {\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) + "},\n"
           "  \"puzzle\": " + puzzle + "],\n  \"solution\": " + solution + "],\n"
           "  \"clues\": {\"Across\": " + across + "], \"Down\": " + down + "]}\n}\n";
}
} // namespace

char BigScrambledLetter(int row, int col)
{
    static const char letters[] = "ABCDEFGHIKLMNOPRSTUVWY"; // no J, Q, X or Z
    return letters[((row - 1) * 31 + (col - 1) * 7) % 22];
}

std::vector<std::pair<std::string, std::string>> FullFixtureFiles()
{
    std::vector<std::pair<std::string, std::string>> files;

    TPuzSource rebus = Small();
    auto marks = NoMarks(5, 5);
    marks[REBUS_ROW - 1][REBUS_COL - 1] = 1;
    rebus.Sections = {{"GRBS", RebusGrid(marks)}, {"RTBL", RebusTable({{0, REBUS_ANSWER}})}};
    files.emplace_back("rebus.puz", WritePuz(rebus));

    TPuzSource circles = Small();
    circles.Sections = {{"GEXT", CircleSection(CIRCLED_SQUARES, 5, 5)}};
    files.emplace_back("circles.puz", WritePuz(circles));

    TPuzSource notes = Small();
    notes.Notes = NOTES_TEXT;
    notes.Title = NOTES_TITLE;
    notes.Copyright = "\xA9 2026 RunKelvo tests"; // Windows-1252
    notes.Sections = {{"GEXT", CircleSection(CIRCLED_SQUARES, 5, 5)}};
    files.emplace_back("notes.puz", WritePuz(notes));

    TPuzSource longClue = Small();
    longClue.Clues = PuzClueOrder(SMALL_GRID);
    longClue.Clues[0] = LONG_CLUE;
    files.emplace_back("longclue.puz", WritePuz(longClue));

    TPuzSource wide = Small();
    wide.Grid.clear();
    for (int row = 1; row <= WIDE_HEIGHT; ++row) {
        std::string line;
        for (int col = 1; col <= WIDE_WIDTH; ++col)
            line += static_cast<char>('A' + ((row - 1) * WIDE_WIDTH + col - 1) % 26);
        wide.Grid.push_back(line);
    }
    files.emplace_back("wide.puz", WritePuz(wide));

    TPuzSource utf8 = Small();
    utf8.Version = "2.0";
    utf8.Title = UTF8_TITLE;
    utf8.Grid[UTF8_ROW - 1][UTF8_COL - 1] = 'O';
    utf8.Clues = PuzClueOrder(utf8.Grid);
    utf8.Clues[0] = UTF8_CLUE_EMOJI; // 1 across
    utf8.Clues[1] = UTF8_CLUE_GREEK; // 1 down
    auto omega = NoMarks(5, 5);
    omega[UTF8_ROW - 1][UTF8_COL - 1] = 1;
    utf8.Sections = {{"GRBS", RebusGrid(omega)}, {"RTBL", RebusTable({{0, UTF8_ANSWER}})}};
    files.emplace_back("utf8.puz", WritePuz(utf8));

    TPuzSource none = Small();
    none.NoSolution = true;
    files.emplace_back("nosolution.puz", WritePuz(none));

    TPuzSource scrambled = Small();
    scrambled.Grid = SCRAMBLED_GRID;
    scrambled.Key = SCRAMBLED_KEY;
    files.emplace_back("scrambled.puz", WritePuz(scrambled));

    TPuzSource big = Small();
    big.Grid.clear();
    for (int row = 1; row <= 31; ++row) {
        std::string line;
        for (int col = 1; col <= 31; ++col)
            line += BigScrambledLetter(row, col);
        big.Grid.push_back(line);
    }
    big.Key = BIG_SCRAMBLED_KEY;
    files.emplace_back("big_scrambled.puz", WritePuz(big));

    files.emplace_back("full.ipuz", FullIpuz());
    return files;
}
