// SPDX-License-Identifier: MIT
#include "ProgressFile.h"

#include "Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Turns a puzzle's entries into lines of text and back, and moves that text to and from disk. A
// restore checks the path, opens the file, reads it up to a size limit and only then decodes, so a
// file that fails on the way leaves the puzzle as it was. A save encodes first, writes a temporary
// file and renames it over the target. Both directions apply the same link test, so that a save
// replaces the file a restore would read. The full puzzle's encoder and decoder share LineCount
// and the section headers, and have to agree on both.
std::string EncodeProgress(const TPuzzleRecord &record)
{
    std::string out;
    const int n = record.GridSize;
    // A size outside 1 to MAX_GRID gives empty text.
    if (n < 1 || n > MAX_GRID)
        return out;
    // Each line holds n bytes and CR LF: n = 15 needs 15 * 17 = 255 bytes.
    out.reserve(static_cast<size_t>(n * (n + 2)));
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            // An empty cell is 0 in the record but has to be written as a blank, because
            // ProgressLines takes a NUL as the end of the text.
            const uint8_t b = record.Entry(col, row);
            out += b ? static_cast<char>(b) : ' ';
        }
        out += "\r\n";
    }
    return out;
}

namespace {
// The lines of a progress file, at most `limit` of them: a line ends at CR,
// LF or CR LF, and a NUL byte ends the text.
std::vector<std::string> ProgressLines(const std::string &text, size_t limit)
{
    const size_t nul = text.find('\0');
    const std::string body = nul == std::string::npos ? text : text.substr(0, nul);
    std::vector<std::string> lines;
    std::string line;
    // True while `line` holds text that no line end has closed yet: "AB\r\nC" gives two lines,
    // "AB\r\n" only one.
    bool pending = false;
    for (size_t i = 0; i < body.size() && lines.size() < limit; ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            // CR LF counts as one line end. Without the skip the LF would add an empty line after
            // every row and push the later rows down.
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending && lines.size() < limit)
        lines.push_back(line);
    return lines;
}

// Byte c (1-based) of line r (1-based), 0 past the end of either.
uint8_t ByteAt(const std::vector<std::string> &lines, int row, int col)
{
    // Only the upper ends are checked, so callers must count rows and columns from 1.
    if (row > static_cast<int>(lines.size()))
        return 0;
    const std::string &line = lines[static_cast<size_t>(row - 1)];
    return col <= static_cast<int>(line.size()) ? static_cast<uint8_t>(line[static_cast<size_t>(col - 1)]) : 0;
}

// What follows the grid lines of a full puzzle's progress: entries the
// lines cannot hold (a rebus, a letter outside Windows-1252), one a line:
// row, column and the entry, separated by one blank.
const char *const MORE_ENTRIES = "#RunKelvo entries";
// Squares whose letter is pencilled in, one a line: row and column.
const char *const PENCILLED = "#RunKelvo pencil";
// Counted in UTF-8 bytes, not letters: 64 bytes hold 32 letters of two bytes each.
constexpr size_t MAX_ENTRY_BYTES = 64;

// Lines of a full puzzle's progress: the square of the record for a grid
// that fits one (a rectangle padded with empty squares), else one a row.
int LineCount(const TFullPuzzle &puzzle, int &width)
{
    // A grid 5 wide and 3 high gives width 5 and 5 lines, of which the last two are padding.
    if (puzzle.Width <= MAX_GRID && puzzle.Height <= MAX_GRID) {
        width = std::max(puzzle.Width, puzzle.Height);
        return width;
    }
    width = puzzle.Width;
    return puzzle.Height;
}
} // namespace

void DecodeProgress(TPuzzleRecord &record, const std::string &text)
{
    const int n = record.GridSize;
    if (n < 1 || n > MAX_GRID)
        return;
    // Only n lines are collected, so the sections that may follow the grid lines are not looked at
    // for a record.
    const std::vector<std::string> lines = ProgressLines(text, static_cast<size_t>(n));
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            const uint8_t b = ByteAt(lines, row, col);
            // Every cell is written, so letters already in the record are cleared where the text
            // is blank or too short.
            record.SetEntry(col, row, b == ' ' ? 0 : b);
        }
    }
}

// Builds the grid lines and collects in `more` what they cannot hold, then appends the sections.
// Entries go before pencil marks because the decoder accepts a mark only on a square that already
// has a letter.
std::string EncodeProgress(const TFullPuzzle &puzzle, const TPencilMarks *pencil)
{
    int width = 0;
    const int height = LineCount(puzzle, width);
    std::string out;
    std::string more;
    for (int row = 1; row <= height; ++row) {
        for (int col = 1; col <= width; ++col) {
            const std::string &entry = puzzle.Entry(col, row);
            const auto byte = RecordByteOf(entry);
            // A CR or LF byte inside a grid line would end it early and shift the rest, so such an
            // entry goes to the section below. Testing for an empty entry first keeps `byte` from
            // being read when it holds nothing.
            if (entry.empty() || (byte && *byte != '\r' && *byte != '\n')) {
                out += entry.empty() ? ' ' : static_cast<char>(*byte);
                continue;
            }
            // The first letter, for a reader of the lines alone.
            const auto chars = SplitUtf8(entry);
            // The value is 0 when the entry cannot be split or its first letter has no record
            // byte; that and control bytes become a blank. "STAR" at row 2, column 5 puts S in the
            // line and "2 5 STAR" in the section.
            const auto first = chars && !chars->empty() ? RecordByteOf(chars->front()).value_or(0) : 0;
            out += first >= ' ' ? static_cast<char>(first) : ' ';
            more += std::to_string(row) + " " + std::to_string(col) + " " + entry + "\r\n";
        }
        out += "\r\n";
    }
    // The header is written only when entries follow it, which keeps a plain puzzle's text equal
    // to its record's.
    if (!more.empty())
        out += std::string(MORE_ENTRIES) + "\r\n" + more;
    std::string pencilled;
    // Covers the puzzle's own squares, not the padding; a null `pencil` ends the loop at once.
    for (int row = 1; pencil && row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col)
            if (pencil->IsPencilled(col, row) && !puzzle.Entry(col, row).empty())
                pencilled += std::to_string(row) + " " + std::to_string(col) + "\r\n";
    if (!pencilled.empty())
        out += std::string(PENCILLED) + "\r\n" + pencilled;
    return out;
}

// Fills the squares from the grid lines first, then lets the entries section overwrite the single
// letters that stood in for longer entries.
void DecodeProgress(TFullPuzzle &puzzle, const std::string &text, TPencilMarks *pencil)
{
    int width = 0;
    const int height = LineCount(puzzle, width);
    if (height < 1)
        return;
    // Each line takes at least one byte, so a text within the file size limit cannot reach this
    // limit on lines.
    const std::vector<std::string> lines = ProgressLines(text, MAX_PROGRESS_FILE);
    for (int row = 1; row <= puzzle.Height; ++row) {
        for (int col = 1; col <= puzzle.Width; ++col) {
            const uint8_t b = ByteAt(lines, row, col);
            puzzle.SetEntry(col, row, b == ' ' || b == 0 ? std::string() : RecordByteText(b));
        }
    }
    if (pencil)
        pencil->Resize(puzzle.Width, puzzle.Height);
    enum class TSection { None, Entries, Pencil } section = TSection::None;
    // Starts after the padded height, not puzzle.Height: a grid 5 wide and 3 high has its first
    // section at index 5. A grid row that begins with '#' is therefore never taken for a header.
    for (size_t i = static_cast<size_t>(height); i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (!line.empty() && line[0] == '#') {
            // An unknown header selects None, so the lines under it are skipped up to the next
            // known one.
            section = line == MORE_ENTRIES ? TSection::Entries : line == PENCILLED ? TSection::Pencil : TSection::None;
            continue;
        }
        const size_t first = line.find(' ');
        if (first == std::string::npos)
            continue;
        const size_t second = line.find(' ', first + 1);
        const int row = std::atoi(line.substr(0, first).c_str());
        // For "2 5 STAR" the blanks are at 1 and 3, so the column is the one character at 2. With
        // no second blank the column runs to the end of the line. Text that is no number gives 0,
        // and IsWhiteInGrid decides whether the square can be used.
        const int col = std::atoi(line.substr(first + 1, second == std::string::npos ? second : second - first - 1).c_str());
        // A pencil line has exactly two fields; one with a third is ignored.
        if (section == TSection::Pencil && second == std::string::npos) {
            if (pencil && puzzle.IsWhiteInGrid(col, row) && !puzzle.Entry(col, row).empty())
                pencil->Set(col, row, true);
            continue;
        }
        if (section != TSection::Entries || second == std::string::npos)
            continue;
        // Everything after the second blank belongs to the entry, further blanks included.
        const std::string entry = line.substr(second + 1);
        const auto chars = SplitUtf8(entry);
        // A refused entry leaves the square with what its grid line gave it.
        if (puzzle.IsWhiteInGrid(col, row) && chars && !chars->empty() && entry.size() <= MAX_ENTRY_BYTES)
            puzzle.SetEntry(col, row, entry);
    }
}

namespace {
// Takes the error number as an argument because a close or unlink made before this call may change
// errno.
TFileResult Failure(const std::string &path, const std::string &what, int error)
{
    return {false, what + " " + path + ": " + std::strerror(error)};
}
} // namespace

namespace {
// A symbolic link that the player reads and writes through: the user's own
// link to a regular file that belongs to the user. A link another user put in
// a progress folder while it was open to them is never followed.
bool IsOwnLinkedFile(const std::string &path)
{
    // The link and its target are examined separately, by lstat and stat, and both must belong to
    // the user.
    struct stat link {};
    struct stat st {};
    return ::lstat(path.c_str(), &link) == 0 && link.st_uid == ::getuid() && ::stat(path.c_str(), &st) == 0
        && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

// Sets Found, so a caller can tell a file that was refused from one that is missing.
TFileResult Unreadable(const std::string &path, const std::string &why)
{
    return {false, "The progress file " + path + " " + why, true};
}

// A progress file that is there but could not be read.
TFileResult ReadFailure(const std::string &path, int error)
{
    TFileResult failed = Failure(path, "Cannot read the progress file", error);
    failed.Found = true;
    return failed;
}
} // namespace

namespace {
TFileResult ReadProgressText(const std::string &path, std::string &text)
{
    // lstat looks at the link itself, so a link whose target is gone is reported as unreadable and
    // not mistaken for a missing file.
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        // The default result is Ok with Found false: nothing to restore, and no error.
        if (errno == ENOENT)
            return {};
        return Failure(path, "Cannot read the progress file", errno);
    }
    const bool linked = S_ISLNK(link.st_mode);
    if (linked && !IsOwnLinkedFile(path))
        return Unreadable(path, "is a symbolic link to something other than a file of yours; "
                                "it was not followed.");
    // O_NOFOLLOW makes the open fail if the path has become a link since the lstat, and O_NONBLOCK
    // keeps it from waiting on a pipe that has no writer.
    const int fd = ::open(path.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | (linked ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return ReadFailure(path, errno);
    struct stat st {};
    // Asks the open descriptor, not the path, so the checks below apply to the very file that is
    // read.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return ReadFailure(path, err);
    }
    if (!S_ISREG(st.st_mode) || (linked && st.st_uid != ::getuid())) {
        ::close(fd);
        return Unreadable(path, "is not a regular file; it was ignored.");
    }
    if (st.st_size > MAX_PROGRESS_FILE) {
        ::close(fd);
        return Unreadable(path, "is larger than 64 KiB, so it is not a progress file; it was "
                                "ignored.");
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return ReadFailure(path, err);
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
        // Checked again while reading, since the file can grow after fstat. `text` may then hold a
        // part of it, so callers must not use it unless the result is Ok.
        if (static_cast<long long>(text.size()) > MAX_PROGRESS_FILE) {
            ::close(fd);
            return Unreadable(path, "is larger than 64 KiB, so it is not a progress file; it "
                                    "was ignored.");
        }
    }
    ::close(fd);
    return {true, {}, true};
}

} // namespace

TFileResult RestoreProgress(TPuzzleRecord &record, const std::string &path)
{
    std::string text;
    const TFileResult read = ReadProgressText(path, text);
    // Ok alone is not enough: it is also true for a missing file, and decoding the empty text
    // would clear every letter.
    if (read.Ok && read.Found)
        DecodeProgress(record, text);
    return read;
}

TFileResult RestoreProgress(TFullPuzzle &puzzle, const std::string &path, TPencilMarks *pencil)
{
    std::string text;
    const TFileResult read = ReadProgressText(path, text);
    if (read.Ok && read.Found)
        DecodeProgress(puzzle, text, pencil);
    return read;
}

TFileResult SaveProgress(const TPuzzleRecord &record, const std::string &path)
{
    return SaveProgressText(EncodeProgress(record), path);
}

TFileResult SaveProgress(const TFullPuzzle &puzzle, const std::string &path, const TPencilMarks *pencil)
{
    return SaveProgressText(EncodeProgress(puzzle, pencil), path);
}

namespace {
// The file a save replaces: the link's target for a link restore follows.
std::string SaveTarget(const std::string &path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || !IsOwnLinkedFile(path))
        return path;
    // Renaming onto the link's own path would replace the link, so the real path is needed.
    // realpath allocates the string, which is freed here.
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string target = real;
    std::free(real);
    return target;
}

// Makes a rename inside `file`'s folder durable.
void SyncFolderOf(const std::string &file)
{
    const size_t slash = file.find_last_of('/');
    // The slash is kept, so that a file directly under the root gives "/" and not an empty name.
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported, because the new file is already in place by now.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

TFileResult SaveProgressText(const std::string &text, const std::string &path)
{
    // The temporary file goes beside the real target, since a rename works only within one file
    // system.
    const std::string target = SaveTarget(path);
    std::string temp = target + SAVE_SUFFIX + "XXXXXX";
    // mkostemp replaces the six X characters in place, so it needs a writable buffer that ends in
    // NUL.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure(path, "Cannot save the progress file", errno);
    temp = name.data();
    ::fchmod(fd, 0600);
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the bytes; `done` marks where the next one goes on.
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return Failure(path, "Cannot save the progress file", err);
        }
        done += static_cast<size_t>(put);
    }
    // A write error may show up only here, so both results count. The file is closed even when the
    // sync failed, and the sync error is the one reported.
    const int syncError = ::fsync(fd) != 0 ? errno : 0;
    const int closeError = ::close(fd) != 0 ? errno : 0;
    if (syncError || closeError) {
        const int err = syncError ? syncError : closeError;
        ::unlink(temp.c_str());
        return Failure(path, "Cannot save the progress file", err);
    }
    // Until this succeeds the old progress file is untouched; a failure removes only the temporary
    // file.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failure(path, "Cannot save the progress file", err);
    }
    SyncFolderOf(target);
    return {};
}
