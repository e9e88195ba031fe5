// SPDX-License-Identifier: MIT
// Any bytes as a puzzle record: shorter input is padded with zeros, longer
// input is cut to RECORD_SIZE. A record that ValidateRecord accepts goes
// through numbering, the clue lists, answer checking, the arrow keys and the
// clue-list wrap rules, each compared with a plain walk over the grid.
#include "FuzzSupport.h"
#include "WrapCheck.h"

#include "logic/AnswerCheck.h"
#include "logic/ArrowMove.h"
#include "logic/ClueLists.h"
#include "logic/Numbering.h"
#include "puzzle/PuzzleRecord.h"
#include "puzzle/StartUp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

namespace {

struct TStart {
    int Col;
    int Row;
    int Number;    // clue number shown in the cell
    int WordOrder; // position among all across and down starts
};

std::string NumberField(int n)
{
    const std::string digits = std::to_string(n);
    if (n >= 1 && n <= 9)
        return "  " + digits;
    if (n >= 10 && n <= 99)
        return " " + digits;
    return digits;
}

// Where an arrow key must land: the nearest white cell of the grid beyond the
// start in that direction, else the start itself.
TGridPoint ExpectedArrow(const TPuzzleRecord &record, int cellSize, TGridPoint start, TArrow key)
{
    const int n = record.GridSize;
    int col = start.X / cellSize + 1;
    int row = start.Y / cellSize + 1;
    const int dc = key == TArrow::Left ? -1 : key == TArrow::Right ? 1 : 0;
    const int dr = key == TArrow::Up ? -1 : key == TArrow::Down ? 1 : 0;
    for (int c = col + dc, r = row + dr; c >= 1 && c <= n && r >= 1 && r <= n; c += dc, r += dr) {
        if (!record.IsBlack(c, r))
            return {start.X + (c - col) * cellSize, start.Y + (r - row) * cellSize};
    }
    return start;
}

void CheckArrows(const TPuzzleRecord &record)
{
    const int n = record.GridSize;
    for (int cellSize : {1, 27}) {
        for (int row = 1; row <= n; ++row) {
            for (int col = 1; col <= n; ++col) {
                const int offset = (col * 5 + row * 11) % cellSize;
                const TGridPoint start{(col - 1) * cellSize + offset,
                                       (row - 1) * cellSize + (cellSize - 1 - offset)};
                for (TArrow key : {TArrow::Left, TArrow::Up, TArrow::Right, TArrow::Down}) {
                    const TGridPoint got = ArrowTarget(record, cellSize, start, key);
                    if (record.IsBlack(col, row))
                        continue;
                    const TGridPoint want = ExpectedArrow(record, cellSize, start, key);
                    FUZZ_CHECK(got.X == want.X && got.Y == want.Y);
                }
            }
        }
    }
    // Points off the grid and a zero cell size only have to be answered.
    const TGridPoint outside[] = {{-1, 0}, {0, -1}, {n * 20, 0}, {0, n * 20}, {-20, -20}};
    for (TGridPoint p : outside)
        for (TArrow key : {TArrow::Left, TArrow::Up, TArrow::Right, TArrow::Down})
            ArrowTarget(record, 20, p, key);
    ArrowTarget(record, 0, {0, 0}, TArrow::Right);
}

void CheckAnswers(TPuzzleRecord &record)
{
    const int n = record.GridSize;
    for (int pass = 0; pass < 2; ++pass) {
        bool complete = true;
        bool correct = true;
        for (int row = 1; row <= n; ++row) {
            for (int col = 1; col <= n; ++col) {
                const bool wrong =
                    !record.IsBlack(col, row) && record.Entry(col, row) != record.Solution(col, row);
                FUZZ_CHECK(IsWrongSquare(record, col, row) == wrong);
                if (record.IsBlack(col, row))
                    continue;
                if (record.Entry(col, row) == 0)
                    complete = false;
                if (wrong)
                    correct = false;
            }
        }
        FUZZ_CHECK(IsGridComplete(record) == complete);
        FUZZ_CHECK(IsGridCorrect(record) == correct);
        if (pass == 0) {
            // Fill the grid with the solution; cells outside it do not count.
            for (int row = 1; row <= n; ++row)
                for (int col = 1; col <= n; ++col)
                    record.SetEntry(col, row, record.Solution(col, row));
            for (int i = n; i < MAX_GRID; ++i) {
                record.EntryGrid[i][0] = 0;
                record.EntryGrid[0][i] = 0x5A;
            }
        }
    }
    FUZZ_CHECK(IsGridCorrect(record));
}

void CheckFindRef(const TPuzzleRecord &record, const std::vector<TStart> &starts, bool across)
{
    // First white cell in reading order carrying each reference.
    std::map<int, TCell> first;
    for (int row = 1; row <= record.GridSize; ++row)
        for (int col = 1; col <= record.GridSize; ++col)
            if (!record.IsBlack(col, row)) {
                const TClueRef &ref = record.Ref(col, row);
                first.emplace(across ? ref.Across : ref.Down, TCell{col, row});
            }
    auto find = [&](int p) { return across ? FindAcrossRef(record, p) : FindDownRef(record, p); };
    auto expect = [&](int p) {
        const auto it = first.find(p);
        return p >= 1 && it != first.end() ? it->second : TCell{};
    };
    std::vector<int> probes = {-1, 0, 65535, 65536};
    for (const TStart &s : starts) {
        probes.push_back(s.WordOrder);
        const TClueRef &ref = record.Ref(s.Col, s.Row);
        probes.push_back(across ? ref.Across : ref.Down);
    }
    for (int p : probes) {
        const TCell got = find(p);
        const TCell want = expect(p);
        FUZZ_CHECK(got.Col == want.Col && got.Row == want.Row);
    }
}

void CheckRecord(TPuzzleRecord &record)
{
    const int n = record.GridSize;

    std::vector<TStart> across;
    std::vector<TStart> down;
    int number = 0;
    int order = 0;
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            const bool a = IsAcrossStart(record, col, row);
            const bool d = IsDownStart(record, col, row);
            if (a || d) {
                FUZZ_CHECK(!record.IsBlack(col, row));
                ++number;
            }
            if (a)
                across.push_back({col, row, number, ++order});
            if (d)
                down.push_back({col, row, number, ++order});
            FUZZ_CHECK(ClueNumberAt(record, col, row) == number);
            // Each call walks the grid up to the cell, so a spread of cells
            // and the last one are enough.
            if ((col + row * 7) % 11 == 0 || (col == n && row == n)) {
                const TStartCounts counts = CountStartsUpTo(record, col, row);
                FUZZ_CHECK(counts.Across == static_cast<int>(across.size()));
                FUZZ_CHECK(counts.Down == static_cast<int>(down.size()));
            }
        }
    }
    // Cells beyond the grid only have to be answered.
    for (int k = -1; k <= MAX_GRID + 1; ++k) {
        for (int other : {-1, 0, 1, n, n + 1, MAX_GRID, MAX_GRID + 1}) {
            IsAcrossStart(record, k, other);
            IsDownStart(record, other, k);
        }
    }
    for (int k : {-1, 0, n + 1, MAX_GRID + 1}) {
        ClueNumberAt(record, k, k);
        ClueNumberAt(record, 1, k);
        CountStartsUpTo(record, k, k);
    }

    const TClueEntries entries = BuildClueEntries(record);
    FUZZ_CHECK(entries.Across.size() == across.size());
    FUZZ_CHECK(entries.Down.size() == down.size());
    for (size_t i = 0; i < across.size(); ++i) {
        const TStart &s = across[i];
        FUZZ_CHECK(entries.Across[i]
                   == NumberField(s.Number) + " " + record.ClueText(record.Ref(s.Col, s.Row).Across));
        FUZZ_CHECK(WordOrderOfAcross(record, static_cast<int>(i) + 1) == s.WordOrder);
    }
    for (size_t i = 0; i < down.size(); ++i) {
        const TStart &s = down[i];
        FUZZ_CHECK(entries.Down[i]
                   == NumberField(s.Number) + " " + record.ClueText(record.Ref(s.Col, s.Row).Down));
        FUZZ_CHECK(WordOrderOfDown(record, static_cast<int>(i) + 1) == s.WordOrder);
    }
    WordOrderOfAcross(record, 0);
    WordOrderOfAcross(record, static_cast<int>(across.size()) + 1);
    WordOrderOfDown(record, -1);
    WordOrderOfDown(record, static_cast<int>(down.size()) + 1);
    CheckFindRef(record, across, true);
    CheckFindRef(record, down, false);

    // Every entry is wrapped at one of three widths, in turn.
    const int widths[] = {180, 57, 12};
    size_t turn = 0;
    for (const std::string &e : entries.Across)
        fuzz::CheckWrap(e, widths[turn++ % 3], 14);
    for (const std::string &e : entries.Down)
        fuzz::CheckWrap(e, widths[turn++ % 3], 14);

    CheckArrows(record);
    CheckAnswers(record);
}

// The record at the tail of a program file of the real size loads byte for
// byte, or is refused as damaged with ValidateRecord's message; a file no
// larger than the threshold carries no puzzle.
void CheckLoad(const TPuzzleRecord &record, const std::string &damage)
{
    const std::string path = fuzz::ScratchFolder() + "/puzzle.run";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::ftruncate(fd, PUZZLE_FILE_THRESHOLD) == 0);
    FUZZ_CHECK(::pwrite(fd, &record, sizeof record, PUZZLE_FILE_THRESHOLD)
               == static_cast<ssize_t>(sizeof record));
    ::close(fd);

    static TPuzzleRecord loaded;
    std::memset(&loaded, 0, sizeof loaded);
    const TLoadResult result = LoadPuzzleFile(path, loaded);
    if (damage.empty()) {
        FUZZ_CHECK(result.Outcome == TLoadOutcome::Loaded);
        FUZZ_CHECK(std::memcmp(&loaded, &record, sizeof record) == 0);
    } else {
        FUZZ_CHECK(result.Outcome == TLoadOutcome::Damaged);
        FUZZ_CHECK(result.Message == damage);
        static const TPuzzleRecord zero{};
        FUZZ_CHECK(std::memcmp(&loaded, &zero, sizeof zero) == 0);
    }

    FUZZ_CHECK(::truncate(path.c_str(), PUZZLE_FILE_THRESHOLD) == 0);
    FUZZ_CHECK(LoadPuzzleFile(path, loaded).Outcome == TLoadOutcome::NoPuzzle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TPuzzleRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, std::min(size, sizeof record));

    for (int k : {-1, 0, 1, MAX_CLUES, MAX_CLUES + 1})
        FUZZ_CHECK(record.ClueText(k).size() <= MAX_CLUE_LEN);
    FUZZ_CHECK(record.AuthorText().size() <= MAX_AUTHOR_LEN);

    const std::string damage = ValidateRecord(record);
    const bool playable = record.GridSize >= 1 && record.GridSize <= MAX_GRID;
    FUZZ_CHECK(damage.empty() == playable);
    CheckLoad(record, damage);
    if (playable)
        CheckRecord(record);
    return 0;
}
