// SPDX-License-Identifier: MIT
#include "FullPuzzleCodec.h"

#include "Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

const char FULL_PUZZLE_MAGIC[8] = {'R', 'K', 'F', 'U', 'L', 'L', '0', '1'};

namespace {
// Fields in order: width, height (2 bytes each), flags (bit 0: has a
// solution, bit 1: white outside the grid, bit 2: a file solve follows the
// alphabet), language (1 byte each), title, author, copyright, notes; each
// square: flags (bit 0 black, bit 1 circled, bit 2 shaded, bit 3 void, bit 4
// given, bit 5 barred, bit 6 more than one right answer), the shade (3
// bytes, only when shaded), the bars (1 byte, only when barred), its answer,
// its entry, then its further answers (only with bit 6: a count, 2 bytes,
// then each a text); the across clues and the down clues, each a count (2
// bytes) then number (2 bytes) and text; a number with its top bit set is
// followed by the enumeration (a text) and the styled stretches, a count (2
// bytes) then each one's start and length (4 bytes each) and style (1
// byte); a number with its next bit set is then followed by the hint (a
// text); the alphabet, a count then the characters; with flag bit 2 the
// file solve: its flags (1 byte; bit 0 the timer was stopped, bit 1 marks
// follow), the seconds (4 bytes, 0xFFFFFFFF for none) and, with bit 1, one
// mark byte a square (SOLVE_PENCILLED | ...). A text is its length (4
// bytes) and its UTF-8 bytes. Everything little-endian. The later flags and
// the number's two top bits are unset for a puzzle without void, given or
// barred squares, further answers, styles, enumerations, hints or a file
// solve, whose bytes are those of the first form.
const char SIGNATURE[4] = {'R', 'K', 'P', 1};
constexpr unsigned CLUE_EXTRAS = 0x8000;
constexpr unsigned CLUE_HINT = 0x4000;
constexpr unsigned CELL_OTHER_ANSWERS = 64;
constexpr unsigned PUZZLE_FILE_SOLVE = 4;
constexpr unsigned SOLVE_TIMER_STOPPED = 1;
constexpr unsigned SOLVE_HAS_MARKS = 2;
constexpr uint32_t NO_SECONDS = 0xFFFFFFFFu;
constexpr unsigned SOLVE_ALL_MARKS = SOLVE_PENCILLED | SOLVE_WRONG | SOLVE_REVEALED | SOLVE_CHECKED;
// The most a count of 2 bytes says.
constexpr size_t MAX_COUNT = 0xFFFF;

class TWriter {
public:
    void Byte(unsigned v) { Out += char(v & 0xFF); }
    void Short(unsigned v) { Byte(v); Byte(v >> 8); }
    void Long(uint32_t v) { Short(v & 0xFFFF); Short(v >> 16); }
    void Text(const std::string &s) { Long(uint32_t(s.size())); Out += s; }
    std::string Out;
};

class TReader {
public:
    explicit TReader(std::string bytes) : Bytes(std::move(bytes)) {}
    bool Byte(unsigned &v)
    {
        if (Pos >= Bytes.size())
            return Fail("it ends too early");
        v = static_cast<unsigned char>(Bytes[Pos++]);
        return true;
    }
    bool Short(unsigned &v)
    {
        unsigned lo = 0, hi = 0;
        if (!Byte(lo) || !Byte(hi))
            return false;
        v = lo | (hi << 8);
        return true;
    }
    bool Long(uint32_t &v)
    {
        unsigned lo = 0, hi = 0;
        if (!Short(lo) || !Short(hi))
            return false;
        v = uint32_t(lo) | (uint32_t(hi) << 16);
        return true;
    }
    bool Text(std::string &s)
    {
        uint32_t n = 0;
        if (!Long(n))
            return false;
        if (n > Bytes.size() - Pos)
            return Fail("a text runs past its end");
        s.assign(Bytes, Pos, n);
        Pos += n;
        if (!IsUtf8(s))
            return Fail("a text is not UTF-8");
        return true;
    }
    // `n` raw bytes.
    bool RawBytes(size_t n, std::vector<uint8_t> &out)
    {
        if (n > Bytes.size() - Pos)
            return Fail("it ends too early");
        out.assign(Bytes.begin() + std::ptrdiff_t(Pos), Bytes.begin() + std::ptrdiff_t(Pos + n));
        Pos += n;
        return true;
    }
    bool Fail(const char *why)
    {
        if (Error.empty())
            Error = why;
        return false;
    }
    bool AtEnd() const { return Pos == Bytes.size(); }
    size_t Left() const { return Bytes.size() - Pos; }
    std::string Error;

private:
    const std::string Bytes;
    size_t Pos = 0;
};

void WriteClues(TWriter &w, const std::vector<TFullClue> &clues)
{
    w.Short(unsigned(clues.size()));
    for (const TFullClue &clue : clues) {
        const bool extras = !clue.Styles.empty() || !clue.Enumeration.empty();
        const bool hint = !clue.Hint.empty();
        w.Short(unsigned(clue.Number) | (extras ? CLUE_EXTRAS : 0) | (hint ? CLUE_HINT : 0));
        w.Text(clue.Text);
        if (extras) {
            w.Text(clue.Enumeration);
            w.Short(unsigned(clue.Styles.size()));
            for (const TTextRun &run : clue.Styles) {
                w.Long(run.Start);
                w.Long(run.Length);
                w.Byte(run.Style);
            }
        }
        if (hint)
            w.Text(clue.Hint);
    }
}

bool ReadClueExtras(TReader &r, TFullClue &clue)
{
    unsigned runs = 0;
    if (!r.Text(clue.Enumeration) || !r.Short(runs))
        return false;
    // Each stretch holds a byte of the text at least.
    if (runs > clue.Text.size())
        return r.Fail("a clue's styled stretches do not fit its text");
    clue.Styles = std::vector<TTextRun>(runs);
    uint32_t end = 0;
    for (TTextRun &run : clue.Styles) {
        unsigned style = 0;
        if (!r.Long(run.Start) || !r.Long(run.Length) || !r.Byte(style))
            return false;
        run.Style = uint8_t(style);
        // In order, inside the text, and cut on its characters.
        const size_t size = clue.Text.size();
        const auto cuts = [&clue, size](size_t at) {
            return at == size || (static_cast<unsigned char>(clue.Text[at]) & 0xC0) != 0x80;
        };
        if (run.Start < end || run.Length == 0 || run.Start > size || run.Length > size - run.Start
            || style == 0 || style > STYLE_ALL || !cuts(run.Start) || !cuts(run.Start + run.Length))
            return r.Fail("a clue's styled stretches do not fit its text");
        end = run.Start + run.Length;
    }
    return true;
}

bool ReadClues(TReader &r, std::vector<TFullClue> &clues, int squares)
{
    unsigned count = 0;
    if (!r.Short(count))
        return false;
    if (int(count) > squares)
        return r.Fail("it has more clues than squares");
    clues.resize(count);
    for (TFullClue &clue : clues) {
        unsigned number = 0;
        if (!r.Short(number) || !r.Text(clue.Text))
            return false;
        clue.Number = int(number & ~(CLUE_EXTRAS | CLUE_HINT));
        if ((number & CLUE_EXTRAS) && !ReadClueExtras(r, clue))
            return false;
        if (!(number & CLUE_HINT))
            continue;
        if (!r.Text(clue.Hint))
            return false;
        if (clue.Hint.empty())
            return r.Fail("a clue's hint is empty");
    }
    return true;
}

bool HasFileSolve(const TFileSolve &solve)
{
    return !(solve == TFileSolve{});
}

void WriteFileSolve(TWriter &w, const TFileSolve &solve, size_t squares)
{
    const bool marks = !solve.Marks.empty();
    w.Byte((solve.TimerStopped ? SOLVE_TIMER_STOPPED : 0) | (marks ? SOLVE_HAS_MARKS : 0));
    w.Long(solve.Seconds < 0 ? NO_SECONDS : uint32_t(solve.Seconds));
    if (!marks)
        return;
    for (size_t i = 0; i < squares; ++i)
        w.Byte(i < solve.Marks.size() ? solve.Marks[i] : 0);
}

bool ReadFileSolve(TReader &r, TFileSolve &solve, size_t squares)
{
    unsigned flags = 0;
    uint32_t seconds = 0;
    if (!r.Byte(flags) || !r.Long(seconds))
        return false;
    if (flags & ~(SOLVE_TIMER_STOPPED | SOLVE_HAS_MARKS))
        return r.Fail("its file solve has unknown flags");
    if (seconds != NO_SECONDS && seconds > uint32_t(INT32_MAX))
        return r.Fail("its file solve's time is out of range");
    solve.TimerStopped = (flags & SOLVE_TIMER_STOPPED) != 0;
    solve.Seconds = seconds == NO_SECONDS ? -1 : int(seconds);
    if (!(flags & SOLVE_HAS_MARKS))
        return true;
    if (!r.RawBytes(squares, solve.Marks))
        return false;
    for (const uint8_t mark : solve.Marks)
        if (mark & ~SOLVE_ALL_MARKS)
            return r.Fail("its file solve has an unknown mark");
    return true;
}

bool ReadOtherAnswers(TReader &r, TFullCell &cell)
{
    unsigned count = 0;
    if (!r.Short(count))
        return false;
    // Each answer takes its length's 4 bytes at least.
    if (count == 0 || count > r.Left() / 4)
        return r.Fail("a square's further answers do not fit");
    cell.OtherAnswers.resize(count);
    for (std::string &answer : cell.OtherAnswers) {
        if (!r.Text(answer))
            return false;
        if (answer.empty())
            return r.Fail("a square's further answer is empty");
    }
    return true;
}
} // namespace

std::string EncodeFullPuzzle(const TFullPuzzle &puzzle)
{
    TWriter w;
    w.Out.assign(SIGNATURE, sizeof SIGNATURE);
    w.Short(unsigned(puzzle.Width));
    w.Short(unsigned(puzzle.Height));
    const bool solve = HasFileSolve(puzzle.Solve);
    w.Byte((puzzle.HasSolution ? 1 : 0) | (puzzle.FromRecord ? 2 : 0) | (solve ? PUZZLE_FILE_SOLVE : 0));
    w.Byte(unsigned(puzzle.Language));
    for (const std::string *text : {&puzzle.Title, &puzzle.Author, &puzzle.Copyright, &puzzle.Notes})
        w.Text(*text);
    for (size_t i = 0; i < puzzle.Cells.size(); ++i) {
        const TFullCell &cell = puzzle.Cells[i];
        const bool shaded = cell.Shade != NO_SHADE;
        w.Byte((cell.Black ? 1 : 0) | (cell.Circled ? 2 : 0) | (shaded ? 4 : 0) | (cell.Void ? 8 : 0)
               | (cell.Given ? 16 : 0) | (cell.Bars ? 32 : 0)
               | (cell.OtherAnswers.empty() ? 0 : CELL_OTHER_ANSWERS));
        if (shaded) {
            w.Short(cell.Shade & 0xFFFF);
            w.Byte(cell.Shade >> 16);
        }
        if (cell.Bars)
            w.Byte(cell.Bars);
        w.Text(cell.Answer);
        w.Text(i < puzzle.Entries.size() ? puzzle.Entries[i] : std::string());
        if (cell.OtherAnswers.empty())
            continue;
        const size_t count = std::min(cell.OtherAnswers.size(), MAX_COUNT);
        w.Short(unsigned(count));
        for (size_t k = 0; k < count; ++k)
            w.Text(cell.OtherAnswers[k]);
    }
    WriteClues(w, puzzle.Across);
    WriteClues(w, puzzle.Down);
    w.Short(unsigned(puzzle.Alphabet.size()));
    for (const std::string &c : puzzle.Alphabet)
        w.Text(c);
    if (solve)
        WriteFileSolve(w, puzzle.Solve, puzzle.Cells.size());
    return w.Out;
}

bool DecodeFullPuzzle(const std::string &bytes, TFullPuzzle &puzzle, std::string &error)
{
    puzzle = TFullPuzzle{};
    if (bytes.size() < sizeof SIGNATURE || std::memcmp(bytes.data(), SIGNATURE, sizeof SIGNATURE) != 0) {
        error = "the full puzzle has no signature";
        return false;
    }
    TReader r(bytes.substr(sizeof SIGNATURE));
    TFullPuzzle p;
    unsigned width = 0, height = 0, flags = 0, language = 0;
    bool ok = r.Short(width) && r.Short(height) && r.Byte(flags) && r.Byte(language);
    if (ok && (width < 1 || height < 1 || width > MAX_FULL_GRID || height > MAX_FULL_GRID))
        ok = r.Fail("its grid size is outside 1 to 64");
    if (ok) {
        p.Resize(int(width), int(height));
        p.HasSolution = (flags & 1) != 0;
        p.FromRecord = (flags & 2) != 0;
        p.Language = int(language);
        ok = r.Text(p.Title) && r.Text(p.Author) && r.Text(p.Copyright) && r.Text(p.Notes);
    }
    for (size_t i = 0; ok && i < p.Cells.size(); ++i) {
        TFullCell &cell = p.Cells[i];
        unsigned cellFlags = 0;
        ok = r.Byte(cellFlags);
        cell.Void = (cellFlags & 8) != 0;
        cell.Black = (cellFlags & 1) != 0 || cell.Void;
        cell.Circled = (cellFlags & 2) != 0;
        cell.Given = (cellFlags & 16) != 0;
        if (ok && (cellFlags & 4)) {
            unsigned lo = 0, hi = 0;
            ok = r.Short(lo) && r.Byte(hi);
            cell.Shade = lo | (hi << 16);
        }
        if (ok && (cellFlags & 32)) {
            unsigned bars = 0;
            ok = r.Byte(bars);
            cell.Bars = uint8_t(bars & (BAR_TOP | BAR_LEFT | BAR_BOTTOM | BAR_RIGHT));
        }
        ok = ok && r.Text(cell.Answer) && r.Text(p.Entries[i]);
        if (ok && (cellFlags & CELL_OTHER_ANSWERS))
            ok = ReadOtherAnswers(r, cell);
    }
    const int squares = int(width * height);
    ok = ok && ReadClues(r, p.Across, squares) && ReadClues(r, p.Down, squares);
    unsigned letters = 0;
    ok = ok && r.Short(letters);
    p.Alphabet.resize(ok ? letters : 0);
    for (std::string &c : p.Alphabet) {
        ok = ok && r.Text(c);
        if (ok && (c.empty() || SplitUtf8(c)->size() != 1))
            ok = r.Fail("its alphabet holds something other than single characters");
    }
    if (ok && (flags & PUZZLE_FILE_SOLVE)) {
        ok = ReadFileSolve(r, p.Solve, p.Cells.size());
        if (ok && !HasFileSolve(p.Solve))
            ok = r.Fail("its file solve is empty");
    }
    if (ok && !r.AtEnd())
        ok = r.Fail("bytes follow its end");
    if (!ok) {
        error = "the full puzzle is damaged: " + r.Error;
        return false;
    }
    puzzle = std::move(p);
    return true;
}

std::string FullPuzzleWithTrailer(const TFullPuzzle &puzzle)
{
    std::string out = EncodeFullPuzzle(puzzle);
    const uint64_t length = out.size();
    out.append(FULL_PUZZLE_MAGIC, sizeof FULL_PUZZLE_MAGIC);
    for (int i = 0; i < 8; ++i)
        out += char((length >> (8 * i)) & 0xFF);
    return out;
}

std::optional<uint64_t> FullPuzzleLength(const char *trailer)
{
    if (std::memcmp(trailer, FULL_PUZZLE_MAGIC, sizeof FULL_PUZZLE_MAGIC) != 0)
        return std::nullopt;
    uint64_t length = 0;
    for (int i = 7; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(trailer[8 + i]);
    return length;
}

bool SplitPuzzleTail(const std::string &bytes, TPuzzleTail &tail, std::string &error)
{
    tail = TPuzzleTail{};
    if (bytes.size() < size_t(RECORD_SIZE)) {
        error = "it holds no puzzle record";
        return false;
    }
    const size_t recordAt = bytes.size() - RECORD_SIZE;
    std::memcpy(&tail.Record, bytes.data() + recordAt, RECORD_SIZE);
    if (recordAt < FULL_TRAILER_SIZE)
        return true;
    const auto length = FullPuzzleLength(bytes.data() + recordAt - FULL_TRAILER_SIZE);
    if (!length)
        return true;
    const size_t before = recordAt - FULL_TRAILER_SIZE;
    if (*length > MAX_FULL_PUZZLE_BYTES || *length > before) {
        error = "the full puzzle is damaged: its length runs past the start of the file";
        return false;
    }
    tail.HasFull = DecodeFullPuzzle(bytes.substr(before - *length, *length), tail.Full, error);
    return tail.HasFull;
}
