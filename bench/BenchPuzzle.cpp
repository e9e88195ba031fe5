// SPDX-License-Identifier: MIT
#include "BenchPuzzle.h"

#include "logic/Numbering.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/StartUp.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <algorithm>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Clue texts of the lengths a setter writes: most fit one line of the clue
// list, some take two or three.
const char *const ClueBank[] = {
    "Feline pet",
    "Exist, as we do",
    "Number after nine",
    "Capital on the Danube",
    "Sailor's greeting, heard across the water",
    "Small amount of whisky, perhaps",
    "It's found at the end of the garden path",
    "Opera by Verdi set in ancient Egypt",
    "Tree that gives its name to a London square",
    "Vehicle for a long-distance traveller",
    "One who keeps the books in order",
    "Fish served with chips",
    "Mountain range between France and Spain",
    "Expression of surprise from a startled reader",
    "Cooking vessel",
    "Part of a flower that a bee visits first",
    "Trouble caused by a change in the weather",
    "Musical instrument with pedals and pipes",
    "Old coin once worth a twelfth of a shilling",
    "River flowing through the heart of the old city, once a busy trade route",
    "Bird known for its song at dusk in the summer woods",
    "Composer of the Goldberg Variations",
    "Unit of length",
    "Fruit often used to make marmalade",
    "Dance popular in Buenos Aires",
    "Game played with a shuttlecock",
    "The first of the month, perhaps, for a careful saver keeping accounts",
    "Start of a journey",
    "Colour of the sky on a clear morning",
    "Place where coins are made",
    "Word before board or ball",
    "Gentle rain that hardly wets the ground",
    "Very small island in a lake or river",
    "Instrument used to measure the pressure of the air",
    "Sweet course at the end of a meal",
    "Writer of the Canterbury Tales",
    "Something a detective hopes to find at the scene",
    "Piece of furniture with drawers, kept in a bedroom",
    "Short sleep after lunch",
    "Planet closest to the sun",
    "It may be grand or upright, and it has eighty-eight keys",
    "Light meal taken in the afternoon with a pot of tea",
    "Old name for a ship's kitchen",
    "Large bay on the northern coast of Spain, feared by sailors in winter",
    "Flightless bird",
    "Metal used in the wiring of most houses",
};

// English letter frequencies, per thousand, A to Z.
const int LetterWeights[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8,  40, 24,
                               67, 75, 19, 1,  60, 63, 91, 28, 10, 24, 2,  20, 1};

// The pattern of black squares while it is being built, stored row by row with indices from 0. Set
// keeps it symmetric under a half turn; the other methods judge or count the present state, so
// MakeBenchPuzzle can place a pair, test the result and take the pair back.
class TGridShape {
public:
    // Starts all white, which is symmetric, so changes made through Set keep it so.
    explicit TGridShape(int size) : N(size), Black(size * size, false) {}

    bool At(int r, int c) const { return Black[r * N + c]; }
    void Set(int r, int c, bool black)
    {
        // Writes the square and its partner after a half turn: with N = 15, row 0 column 3 also
        // sets row 14 column 11. The centre of an odd grid is its own partner. Passing false
        // clears both, which is how a trial is undone.
        Black[r * N + c] = black;
        Black[(N - 1 - r) * N + (N - 1 - c)] = black;
    }

    // Every run of white squares in a row or column is at least three long.
    bool RunsLongEnough() const
    {
        for (int line = 0; line < N; ++line) {
            int across = 0, down = 0;
            // Row and column number line are scanned together. The extra step at i = N counts as
            // not white, so a run that reaches the edge is closed and tested as well.
            for (int i = 0; i <= N; ++i) {
                const bool aWhite = i < N && !At(line, i);
                const bool dWhite = i < N && !At(i, line);
                if (aWhite) {
                    ++across;
                } else {
                    // A length of 0 means two black squares side by side, or one at the edge, and
                    // is allowed; 1 and 2 are refused.
                    if (across > 0 && across < 3)
                        return false;
                    across = 0;
                }
                if (dWhite) {
                    ++down;
                } else {
                    if (down > 0 && down < 3)
                        return false;
                    down = 0;
                }
            }
        }
        return true;
    }

    // Flood fill from the first white square: the white area is in one piece when the fill reaches
    // as many squares as were counted.
    bool WhiteConnected() const
    {
        std::vector<bool> seen(Black.size(), false);
        int start = -1, whites = 0;
        for (int i = 0; i < N * N; ++i)
            if (!Black[i]) {
                ++whites;
                if (start < 0)
                    start = i;
            }
        // A grid without white squares counts as not connected; it also leaves no square to start
        // from.
        if (start < 0)
            return false;
        std::vector<int> stack{start};
        seen[start] = true;
        int reached = 0;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++reached;
            // Turns the flat index back into row and column, so that the edge test below stops a
            // step from wrapping into the next row.
            const int r = i / N, c = i % N;
            const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
            for (const auto &n : next) {
                if (n[0] < 0 || n[0] >= N || n[1] < 0 || n[1] >= N)
                    continue;
                const int j = n[0] * N + n[1];
                // Marked when pushed, not when popped. Otherwise a square with two reached
                // neighbours could be stacked twice and reached would count it twice.
                if (!Black[j] && !seen[j]) {
                    seen[j] = true;
                    stack.push_back(j);
                }
            }
        }
        return reached == whites;
    }

    // Counts runs of two or more white squares in both directions, using the same extra step at
    // the edge as RunsLongEnough. Once that test has passed, every run is a word.
    int Words() const
    {
        int words = 0;
        for (int line = 0; line < N; ++line) {
            int across = 0, down = 0;
            for (int i = 0; i <= N; ++i) {
                if (i < N && !At(line, i)) {
                    ++across;
                } else {
                    // The comparison adds 1 or 0; single squares and empty runs add nothing.
                    words += across >= 2;
                    across = 0;
                }
                if (i < N && !At(i, line)) {
                    ++down;
                } else {
                    words += down >= 2;
                    down = 0;
                }
            }
        }
        return words;
    }

    // Counts squares, not pairs, so one Set normally raises it by two and by one at the centre of
    // an odd grid.
    int Blacks() const
    {
        int n = 0;
        for (bool b : Black)
            n += b;
        return n;
    }

private:
    int N;
    std::vector<bool> Black;
};

// Uniform in [0, n) from the raw generator, the same on every library.
int Pick(std::mt19937 &random, int n)
{
    // The standard fixes the output sequence of mt19937 but not that of its distributions, so the
    // remainder is taken by hand. n must be above zero.
    return static_cast<int>(random() % static_cast<uint32_t>(n));
}

// Counts squares from the given one, 1-based, to the next black square or the edge. It does not
// look backwards, so the full length comes out only when the given square starts the word.
int WordLength(const TPuzzleRecord &record, int col, int row, bool across)
{
    int length = 0;
    // The bounds are tested first, so IsBlack is not asked about a square beyond the grid.
    while (col <= record.GridSize && row <= record.GridSize && !record.IsBlack(col, row)) {
        ++length;
        if (across)
            ++col;
        else
            ++row;
    }
    return length;
}
} // namespace

int BenchCellSize(int gridSize)
{
    // For 15 squares: 475 / 15 = 31.67, rounded to 32, less 1 gives 31. For 21 squares it gives
    // 22. gridSize must not be zero.
    return static_cast<int>(std::nearbyint(475.0 / gridSize)) - 1;
}

// Works in a fixed order: black squares, then letters and entries, then clues. All random choices
// come from one generator, so adding, dropping or moving a Pick call changes the puzzle that a
// seed gives. The size is not checked here and must fit the record's grids.
TBenchPuzzle MakeBenchPuzzle(int size, uint32_t seed)
{
    std::mt19937 random(seed);
    TGridShape shape(size);
    // About one square in six black, as in a published blocked grid, but never
    // more words than the record holds clues for.
    const int wanted = size * size / 6;
    // For size 15 the goal is 225 / 6 = 37. Squares come in pairs, so the loop can step from 36 to
    // 38. The cap on attempts ends it when no further pair fits, leaving fewer blacks than wanted.
    for (int attempt = 0; attempt < 200000 && shape.Blacks() < wanted; ++attempt) {
        const int r = Pick(random, size), c = Pick(random, size);
        // The attempt is used up, but the undo below then only ever clears a pair that this
        // attempt placed.
        if (shape.At(r, c))
            continue;
        shape.Set(r, c, true);
        // Tested with the pair in place and taken back if a rule fails. Blackening the second
        // square of an empty top row, for example, leaves a run of one in the corner and is
        // refused.
        if (!shape.RunsLongEnough() || !shape.WhiteConnected() || shape.Words() > MAX_CLUES - 2)
            shape.Set(r, c, false);
    }

    TBenchPuzzle puzzle;
    TPuzzleRecord &record = puzzle.Record;
    record.GridSize = static_cast<int16_t>(size);
    // Summed from the table, because the weights add up to 1003 and not to an even thousand;
    // editing them needs no change here.
    int weightSum = 0;
    for (int w : LetterWeights)
        weightSum += w;
    for (int row = 1; row <= size; ++row) {
        for (int col = 1; col <= size; ++col) {
            // The shape is indexed by row then column from 0, the record's grids by column then
            // row, hence the swapped indices.
            if (shape.At(row - 1, col - 1)) {
                record.SolutionGrid[col - 1][row - 1] = BLACK_CELL;
                continue;
            }
            int roll = Pick(random, weightSum);
            int letter = 0;
            // Walks the table, taking off each weight until the roll falls inside one. A roll of
            // 100 loses 82 for A and 15 for B, and the 3 left over falls within C. As the roll is
            // below the sum, letter stays under 26.
            while (roll >= LetterWeights[letter])
                roll -= LetterWeights[letter++];
            record.SolutionGrid[col - 1][row - 1] = static_cast<uint8_t>('A' + letter);
            // Fills 55 squares in 100 on average. The entry equals the solution, so the part
            // already filled in holds no wrong letters.
            if (Pick(random, 100) < 55) {
                record.EntryGrid[col - 1][row - 1] = static_cast<uint8_t>('A' + letter);
                ++puzzle.Filled;
            }
        }
    }

    // Clue slots follow word order: reading order of the start squares, and
    // at a square its across word before its down word.
    uint16_t slot = 0;
    const int bankSize = static_cast<int>(std::size(ClueBank));
    // Slots count from 1 in ClueRef, while ClueTexts is indexed from 0, hence slot - 1 below. The
    // black squares must be in the record before this runs, since the word's length is measured
    // there.
    auto storeClue = [&](int col, int row, bool across) {
        ++slot;
        TClueRef &ref = record.ClueRef[col - 1][row - 1];
        (across ? ref.Across : ref.Down) = slot;
        std::string text = ClueBank[Pick(random, bankSize)];
        // Adds the number of letters, so a five-letter word may read: Unit of length (5)
        text += " (" + std::to_string(WordLength(record, col, row, across)) + ")";
        // Keeps the copy below within the stored text. A cut takes the end of the text, and so the
        // count in brackets first.
        if (text.size() > MAX_CLUE_LEN)
            text.resize(MAX_CLUE_LEN);
        TClueText &stored = record.ClueTexts[slot - 1];
        // The bytes are stored without a terminating zero; Len tells where the text ends.
        stored.Len = static_cast<uint8_t>(text.size());
        std::memcpy(stored.Text, text.data(), text.size());
    };
    // Rows outside, columns inside, and across before down: this order of calls alone gives the
    // slots their word order.
    for (int row = 1; row <= size; ++row) {
        for (int col = 1; col <= size; ++col) {
            if (IsAcrossStart(record, col, row))
                storeClue(col, row, true);
            if (IsDownStart(record, col, row))
                storeClue(col, row, false);
        }
    }
    const std::string author = "Bench Setter";
    record.Author.Len = static_cast<uint8_t>(author.size());
    std::memcpy(record.Author.Text, author.data(), author.size());
    record.LanguageCode = 0;
    // One slot was taken for each word, so the last slot number is the number of words.
    puzzle.Words = slot;
    puzzle.Blacks = shape.Blacks();
    return puzzle;
}

// The record has to begin exactly at PUZZLE_FILE_THRESHOLD, so the player's bytes are brought to
// that length before the record is added.
std::string WritePuzzleProgram(const std::string &playerPath, const std::string &outPath,
                               const TPuzzleRecord &record)
{
    std::ifstream in(playerPath, std::ios::binary);
    if (!in)
        return "cannot read " + playerPath;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before the resize below, which would otherwise cut a larger player short.
    if (static_cast<long long>(bytes.size()) > PUZZLE_FILE_THRESHOLD)
        return playerPath + " is " + std::to_string(bytes.size()) + " bytes, more than "
            + std::to_string(PUZZLE_FILE_THRESHOLD) + "; the record would not sit at the tail";
    bytes.resize(static_cast<size_t>(PUZZLE_FILE_THRESHOLD), '\0');
    // Copies the record as it lies in memory, so a change to the layout of TPuzzleRecord changes
    // the file format.
    bytes.append(reinterpret_cast<const char *>(&record), sizeof record);
    {
        // The inner block closes the stream before the mode of the file is changed.
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        if (!out)
            return "cannot write " + outPath;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return "cannot write " + outPath;
    }
    if (::chmod(outPath.c_str(), 0755) != 0)
        return "cannot make " + outPath + " executable: " + std::strerror(errno);
    return {};
}

std::string ReadPuzzleRecord(const std::string &path, TPuzzleRecord &record)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "cannot open " + path + ": " + std::strerror(errno);
    struct stat st {};
    // A file no longer than the threshold has no room for a record after the player.
    if (::fstat(fd, &st) != 0 || st.st_size <= PUZZLE_FILE_THRESHOLD) {
        ::close(fd);
        return path + " carries no puzzle";
    }
    // Measured from the end of the file, so whatever lies before the record does not matter here.
    const ssize_t got = ::pread(fd, &record, sizeof record, st.st_size - RECORD_SIZE);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof record))
        return "cannot read the record of " + path;
    // Callers use GridSize as a loop bound and index, so a value outside 1 to MAX_GRID is refused.
    // The record has been overwritten by then and must not be used after an error.
    if (record.GridSize < 1 || record.GridSize > MAX_GRID)
        return path + " holds a damaged record";
    return {};
}

std::string ReadPlayedPuzzle(const std::string &path, TFullPuzzle &puzzle)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "cannot open " + path + ": " + std::strerror(errno);
    struct stat st {};
    // The least that can be read: the record with the trailer in front of it. The trailer tells
    // whether a full puzzle precedes it and how long that is.
    const long long tailSize = RECORD_SIZE + static_cast<long long>(FULL_TRAILER_SIZE);
    if (::fstat(fd, &st) != 0 || st.st_size < tailSize) {
        ::close(fd);
        return path + " carries no puzzle";
    }
    // Gives the last size bytes of the file, or an empty string when fewer arrive, which the code
    // below takes as a failed read.
    auto readTail = [&](long long size) {
        std::string bytes(static_cast<size_t>(size), '\0');
        const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), st.st_size - size);
        return got == static_cast<ssize_t>(size) ? bytes : std::string();
    };
    std::string bytes = readTail(tailSize);
    // Reads again, this time with the full puzzle in front, once the length is known. It is held
    // against both the limit and the file size before it decides how much to allocate. A length
    // that fails leaves the short tail for SplitPuzzleTail to judge.
    if (const auto length = bytes.empty() ? std::nullopt : FullPuzzleLength(bytes.data()))
        if (*length <= MAX_FULL_PUZZLE_BYTES && tailSize + static_cast<long long>(*length) <= st.st_size)
            bytes = readTail(tailSize + static_cast<long long>(*length));
    ::close(fd);
    TPuzzleTail tail;
    std::string error;
    // An empty error means the read itself failed, since SplitPuzzleTail was then not called.
    if (bytes.empty() || !SplitPuzzleTail(bytes, tail, error))
        return path + ": " + (error.empty() ? std::string("cannot read its tail") : error);
    if (tail.HasFull) {
        puzzle = std::move(tail.Full);
        return {};
    }
    // The size matters only on this path, where the grid is built from the record.
    if (tail.Record.GridSize < 1 || tail.Record.GridSize > MAX_GRID)
        return path + " holds a damaged record";
    puzzle = FullPuzzleFromRecord(tail.Record);
    return {};
}

// A grid that fits the record changes only Cell and keeps the default window; the longer side
// decides.
TBenchLayout BenchLayout(int width, int height, int roomWidth, int roomHeight)
{
    TBenchLayout layout;
    const int side = std::max(width, height);
    if (side <= MAX_GRID) {
        layout.Cell = BenchCellSize(side);
        return layout;
    }
    // What is left for the squares after the parts of the window around the grid, 712 - 475 = 237
    // across and 574 - 475 = 99 down, and a further margin. A room of 1920 x 1080 leaves 1667 x
    // 933.
    const int spareWidth = roomWidth - (layout.WindowWidth - layout.GridWidth) - 16;
    const int spareHeight = roomHeight - (layout.WindowHeight - layout.GridHeight) - 48;
    int cell = 20;
    // The added 1 is the closing outline. In that room a 50 x 50 grid needs 1001 pixels at 20 and
    // 951 at 19, so it settles on 18 with 901. At 14 the loop stops even if the grid still does
    // not fit.
    while (cell > 14 && (width * cell + 1 > spareWidth || height * cell + 1 > spareHeight))
        --cell;
    layout.Cell = cell;
    // The box never shrinks: a side of 461 pixels gives 0, one of 901 gives 426. Each direction
    // grows by itself.
    layout.Dx = std::max(0, width * cell + 1 - layout.GridWidth);
    layout.Dy = std::max(0, height * cell + 1 - layout.GridHeight);
    layout.GridWidth += layout.Dx;
    layout.GridHeight += layout.Dy;
    layout.WindowWidth += layout.Dx;
    layout.WindowHeight += layout.Dy;
    return layout;
}
