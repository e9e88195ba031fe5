// SPDX-License-Identifier: MIT
// The progress file. The first input byte picks a playable record (grid size
// 1 to 23 and one of a few black patterns); the remaining bytes are the file.
// DecodeProgress is compared with a plain reading of the text, and
// EncodeProgress must give back N lines of N bytes, each ending in CR LF, that
// decode to the same letters. RestoreProgress and SaveProgress go through a
// private scratch folder.
#include "FuzzSupport.h"

#include "puzzle/ProgressFile.h"
#include "puzzle/PuzzleRecord.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t UNTOUCHED = 0xAA;

// The lines of the text up to its first NUL; CR, LF and CR LF end a line, and
// a last line without an ending counts when it is not empty.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

uint8_t ExpectedCell(const std::vector<std::string> &lines, int col, int row)
{
    if (row > static_cast<int>(lines.size()))
        return 0;
    const std::string &line = lines[static_cast<size_t>(row - 1)];
    if (col > static_cast<int>(line.size()))
        return 0;
    const auto b = static_cast<uint8_t>(line[static_cast<size_t>(col - 1)]);
    return b == ' ' ? 0 : b;
}

void CheckEncoding(const TPuzzleRecord &record, const std::string &out)
{
    const int n = record.GridSize;
    const size_t width = static_cast<size_t>(n) + 2;
    FUZZ_CHECK(out.size() == static_cast<size_t>(n) * width);
    for (int row = 1; row <= n; ++row) {
        const size_t at = static_cast<size_t>(row - 1) * width;
        for (int col = 1; col <= n; ++col) {
            const char c = out[at + static_cast<size_t>(col - 1)];
            FUZZ_CHECK(c != '\r' && c != '\n' && c != '\0');
            const uint8_t entry = record.Entry(col, row);
            FUZZ_CHECK(static_cast<uint8_t>(c) == (entry ? entry : ' '));
        }
        FUZZ_CHECK(out[at + static_cast<size_t>(n)] == '\r');
        FUZZ_CHECK(out[at + static_cast<size_t>(n) + 1] == '\n');
    }
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

std::string ReadFile(const std::string &path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return bytes;
}

// The same text read from a file gives the same letters; a file too large to
// be a progress file changes nothing.
void CheckFiles(const TPuzzleRecord &decoded, int pattern, const std::string &text)
{
    const std::string folder = fuzz::ScratchFolder();
    const std::string path = folder + "/progress.txt";
    WriteFile(path, text);
    static TPuzzleRecord restored;
    fuzz::MakeSampleRecord(restored, decoded.GridSize, pattern);
    std::memset(restored.EntryGrid, UNTOUCHED, sizeof restored.EntryGrid);
    const TFileResult result = RestoreProgress(restored, path);
    if (static_cast<long long>(text.size()) <= MAX_PROGRESS_FILE) {
        FUZZ_CHECK(result.Ok);
        FUZZ_CHECK(std::memcmp(restored.EntryGrid, decoded.EntryGrid, sizeof decoded.EntryGrid) == 0);
    } else {
        FUZZ_CHECK(!result.Ok && !result.Message.empty());
        for (int col = 1; col <= MAX_GRID; ++col)
            for (int row = 1; row <= MAX_GRID; ++row)
                FUZZ_CHECK(restored.Entry(col, row) == UNTOUCHED);
    }
    FUZZ_CHECK(RestoreProgress(restored, folder + "/no-such-file").Ok);

    // Saving syncs the file to disk, so only some inputs take that path.
    if (text.size() % 32 == 0) {
        const std::string saved = folder + "/saved.txt";
        FUZZ_CHECK(SaveProgress(decoded, saved).Ok);
        FUZZ_CHECK(ReadFile(saved) == EncodeProgress(decoded));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int n = data[0] % MAX_GRID + 1;
    const int pattern = (data[0] / MAX_GRID) % fuzz::PatternCount;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);

    static TPuzzleRecord record;
    fuzz::MakeSampleRecord(record, n, pattern);
    std::memset(record.EntryGrid, UNTOUCHED, sizeof record.EntryGrid);

    DecodeProgress(record, text);
    const std::vector<std::string> lines = SplitLines(text);
    for (int col = 1; col <= MAX_GRID; ++col)
        for (int row = 1; row <= MAX_GRID; ++row) {
            const uint8_t want =
                col <= n && row <= n ? ExpectedCell(lines, col, row) : UNTOUCHED;
            FUZZ_CHECK(record.Entry(col, row) == want);
        }

    const std::string encoded = EncodeProgress(record);
    CheckEncoding(record, encoded);

    // The encoded text reads back to the same letters.
    static TPuzzleRecord again;
    fuzz::MakeSampleRecord(again, n, pattern);
    std::memset(again.EntryGrid, 0x55, sizeof again.EntryGrid);
    DecodeProgress(again, encoded);
    for (int col = 1; col <= n; ++col)
        for (int row = 1; row <= n; ++row)
            FUZZ_CHECK(again.Entry(col, row) == record.Entry(col, row));
    FUZZ_CHECK(EncodeProgress(again) == encoded);

    // Files cost more than the rest, so every fourth input length takes them.
    if (text.size() % 4 == 0)
        CheckFiles(record, pattern, text);

    // A record that is not playable has no progress to read or write.
    for (int16_t bad : {int16_t(0), int16_t(-1), int16_t(MAX_GRID + 1)}) {
        again.GridSize = bad;
        DecodeProgress(again, text);
        EncodeProgress(again);
    }
    return 0;
}
