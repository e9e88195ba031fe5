// SPDX-License-Identifier: MIT
#include "PuzWriter.h"

#include "PuzFile.h"

#include <cstdio>

namespace {
// Builds the bytes of a .puz crossword file in memory from a puzzle description, and supplies two
// ready puzzles and the data of some extra sections. WritePuz flattens the grid, scrambles the
// letters if a key is given and fills the header, and only then computes the checksums, since
// these cover the finished solution and part of the header. The 52-byte header is followed by
// solution, state, NUL-terminated texts and sections. Two-byte numbers are written low byte first.
void PutShort(std::string &bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string Short(uint16_t value)
{
    std::string bytes(2, '\0');
    PutShort(bytes, 0, value);
    return bytes;
}

bool IsBlack(char c)
{
    return c == '.' || c == ':';
}

// Compares the version as two numbers, so "1.10" counts as later than "1.3", while "1.2c" reads as
// 1 and 2 and is too old. A version without two numbers gives false.
bool NotesCounted(const std::string &version)
{
    int major = 0, minor = 0;
    return std::sscanf(version.c_str(), "%d.%d", &major, &minor) == 2 && (major > 1 || (major == 1 && minor >= 3));
}
} // namespace

// Needs capitals A to Z and at least four digits in the key. With "ABCD" and "1234" the first
// round adds to get "BDFH", rotates by 1 to "DFHB" and interleaves to "HDBF".
std::string ScrambleLetters(const std::string &letters, const std::string &key)
{
    std::string text = letters;
    const size_t n = text.size();
    for (size_t round = 0; round < 4; ++round) {
        for (size_t i = 0; i < n; ++i)
            text[i] = static_cast<char>('A' + (text[i] - 'A' + (key[i % 4] - '0')) % 26);
        const size_t shift = static_cast<size_t>(key[round] - '0');
        // substr would throw for a digit larger than the text length, so such a short text stays
        // unrotated in that round.
        if (shift < n)
            text = text.substr(shift) + text.substr(0, shift);
        const size_t mid = n / 2;
        std::string mixed;
        for (size_t i = 0; i < mid; ++i) {
            mixed += text[mid + i];
            mixed += text[i];
        }
        // With an odd count the pairs leave out the last letter, which keeps its place.
        if (n % 2 == 1)
            mixed += text[n - 1];
        text = mixed;
    }
    return text;
}

std::vector<std::string> PuzClueOrder(const std::vector<std::string> &grid)
{
    // Anything outside the grid counts as not white, so words end at the edges.
    auto white = [&grid](size_t r, size_t c) { return r < grid.size() && c < grid[r].size() && !IsBlack(grid[r][c]); };
    std::vector<std::string> clues;
    int number = 0;
    for (size_t r = 0; r < grid.size(); ++r) {
        for (size_t c = 0; c < grid[r].size(); ++c) {
            if (!white(r, c))
                continue;
            // A word starts where no white square precedes and one follows, so a lone square gets
            // no clue.
            const bool across = (c == 0 || !white(r, c - 1)) && white(r, c + 1);
            const bool down = (r == 0 || !white(r - 1, c)) && white(r + 1, c);
            if (!across && !down)
                continue;
            ++number;
            if (across)
                clues.push_back("A" + std::to_string(number));
            if (down)
                clues.push_back("D" + std::to_string(number));
        }
    }
    return clues;
}

std::string WritePuz(const TPuzSource &source)
{
    const size_t height = source.Grid.size();
    const size_t width = height > 0 ? source.Grid[0].size() : 0;
    std::string solution, state;
    for (std::string row : source.Grid) {
        if (source.NoSolution)
            for (char &c : row)
                c = IsBlack(c) ? c : 'X';
        solution += row;
        if (source.State.empty())
            for (char c : row)
                state += IsBlack(c) ? c : '-';
    }
    for (const std::string &row : source.State)
        state += row;
    const std::vector<std::string> clues = source.Clues.empty() ? PuzClueOrder(source.Grid) : source.Clues;

    uint16_t scrambledSum = 0;
    uint16_t scrambledTag = 0;
    if (!source.Key.empty()) {
        std::string letters;
        std::vector<size_t> where;
        // Letters are taken column by column although the solution is stored by rows; `where`
        // keeps each index for putting them back. The grid of ExamplePuz gives "CABAEETOANXRS".
        for (size_t c = 0; c < width; ++c)
            for (size_t r = 0; r < height; ++r)
                if (!IsBlack(solution[r * width + c])) {
                    letters += solution[r * width + c];
                    where.push_back(r * width + c);
                }
        // Summed before scrambling, so that a reader can tell whether a key restores the right
        // letters.
        scrambledSum = PuzChecksum(letters);
        const std::string scrambled = ScrambleLetters(letters, source.Key);
        for (size_t i = 0; i < where.size(); ++i)
            solution[where[i]] = scrambled[i];
        scrambledTag = 0x0004;
    }
    if (source.NoSolution)
        scrambledTag = 0x0002;

    std::string header(0x34, '\0');
    header.replace(0x02, 12, std::string("ACROSS&DOWN\0", 12));
    header.replace(0x18, source.Version.size(), source.Version);
    PutShort(header, 0x1E, scrambledSum);
    header[0x2C] = static_cast<char>(width);
    header[0x2D] = static_cast<char>(height);
    PutShort(header, 0x2E, static_cast<uint16_t>(clues.size()));
    PutShort(header, 0x30, source.PuzzleType);
    PutShort(header, 0x32, scrambledTag);

    // Empty texts are skipped, and clues go in without the NUL that the other texts bring along.
    // `sum` continues an earlier checksum.
    auto stringsSum = [&](uint16_t sum) {
        const std::string nul(1, '\0');
        if (!source.Title.empty())
            sum = PuzChecksum(source.Title + nul, sum);
        if (!source.Author.empty())
            sum = PuzChecksum(source.Author + nul, sum);
        if (!source.Copyright.empty())
            sum = PuzChecksum(source.Copyright + nul, sum);
        for (const std::string &clue : clues)
            sum = PuzChecksum(clue, sum);
        if (NotesCounted(source.Version) && !source.Notes.empty())
            sum = PuzChecksum(source.Notes + nul, sum);
        return sum;
    };
    // Covers header bytes 0x2C to 0x33, so size, clue count, type and tag must be set by now.
    const uint16_t cib = PuzChecksum(header.substr(0x2C, 8));
    const uint16_t solutionSum = PuzChecksum(solution);
    const uint16_t stateSum = PuzChecksum(state);
    const uint16_t textSum = stringsSum(0);
    const uint16_t fileSum = stringsSum(PuzChecksum(state, PuzChecksum(solution, cib)));
    PutShort(header, 0x00, fileSum);
    PutShort(header, 0x0E, cib);
    const uint16_t parts[4] = {cib, solutionSum, stateSum, textSum};
    // A cib of 0x1234 puts 'I' ^ 0x34 = 0x7D at 0x10 and 'A' ^ 0x12 = 0x53 at 0x14.
    for (int i = 0; i < 4; ++i) {
        header[0x10 + i] = static_cast<char>("ICHE"[i] ^ (parts[i] & 0xFF));
        header[0x14 + i] = static_cast<char>("ATED"[i] ^ (parts[i] >> 8));
    }

    std::string file = header + solution + state;
    const std::string nul(1, '\0');
    // An empty text still writes its NUL, since the texts are told apart only by their order.
    file += source.Title + nul + source.Author + nul + source.Copyright + nul;
    for (const std::string &clue : clues)
        file += clue + nul;
    file += source.Notes + nul;
    // The stored size leaves out the closing NUL and has two bytes, so it can describe at most
    // 65535 bytes of data.
    for (const auto &[name, data] : source.Sections)
        file += name + Short(static_cast<uint16_t>(data.size())) + Short(PuzChecksum(data)) + data + nul;
    return file;
}

TPuzSource ExamplePuz()
{
    TPuzSource source;
    source.Grid = {"CAT.", "A.OX", "BEAR", ".ENS"};
    source.Clues = {"Feline", "Taxi", "Steer", "Cattle", "Question", "Bruin", "Nothing", "Finishes"};
    return source;
}

std::string RebusGrid(const std::vector<std::vector<int>> &marks)
{
    std::string data;
    for (const auto &row : marks)
        for (int mark : row)
            data += static_cast<char>(mark);
    return data;
}

// Numbers are padded to two places: {1, "HEART"} becomes " 1:HEART;".
std::string RebusTable(const std::vector<std::pair<int, std::string>> &entries)
{
    std::string table;
    for (const auto &[number, answer] : entries) {
        char key[8];
        std::snprintf(key, sizeof key, "%2d:", number);
        table += key + answer + ";";
    }
    return table;
}

TPuzSource CatsAndCowsPuz()
{
    TPuzSource source;
    source.Title = "Cats and Cows";
    source.Author = "RunKelvo tests";
    source.Copyright = "Public domain";
    source.Grid = {"CATS", "O.AH", "WINE"};
    source.Clues = {"Feline pets", "Dairy animal", "Get some sun", "That woman", "Sigh of relief",
                    "Red or white drink"};
    return source;
}

// An entry of "" still adds its NUL, which keeps the squares countable.
std::string SolverRebus(const std::vector<std::vector<std::string>> &entries)
{
    std::string data;
    for (const auto &row : entries)
        for (const std::string &entry : row)
            data += entry + std::string(1, '\0');
    return data;
}

std::string SquareFlags(const std::vector<std::vector<int>> &flags)
{
    std::string data;
    for (const auto &row : flags)
        for (int flag : row)
            data += static_cast<char>(flag);
    return data;
}
