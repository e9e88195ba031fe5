// SPDX-License-Identifier: MIT
#include "ProgressFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string EncodeProgress(const TPuzzleRecord &record)
{
    std::string out;
    const int n = record.GridSize;
    if (n < 1 || n > MAX_GRID)
        return out;
    out.reserve(static_cast<size_t>(n * (n + 2)));
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            const uint8_t b = record.Entry(col, row);
            out += b ? static_cast<char>(b) : ' ';
        }
        out += "\r\n";
    }
    return out;
}

void DecodeProgress(TPuzzleRecord &record, const std::string &text)
{
    const int n = record.GridSize;
    if (n < 1 || n > MAX_GRID)
        return;
    const size_t nul = text.find('\0');
    const std::string body = nul == std::string::npos ? text : text.substr(0, nul);
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (size_t i = 0; i < body.size() && static_cast<int>(lines.size()) < n; ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending)
        lines.push_back(line);
    for (int row = 1; row <= n; ++row) {
        const std::string *current =
            row <= static_cast<int>(lines.size()) ? &lines[static_cast<size_t>(row - 1)] : nullptr;
        for (int col = 1; col <= n; ++col) {
            uint8_t b = 0;
            if (current && col <= static_cast<int>(current->size()))
                b = static_cast<uint8_t>((*current)[static_cast<size_t>(col - 1)]);
            record.SetEntry(col, row, b == ' ' ? 0 : b);
        }
    }
}

namespace {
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
    struct stat link {};
    struct stat st {};
    return ::lstat(path.c_str(), &link) == 0 && link.st_uid == ::getuid() && ::stat(path.c_str(), &st) == 0
        && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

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

TFileResult RestoreProgress(TPuzzleRecord &record, const std::string &path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno == ENOENT)
            return {};
        return Failure(path, "Cannot read the progress file", errno);
    }
    const bool linked = S_ISLNK(link.st_mode);
    if (linked && !IsOwnLinkedFile(path))
        return Unreadable(path, "is a symbolic link to something other than a file of yours; "
                                "it was not followed.");
    const int fd = ::open(path.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | (linked ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return ReadFailure(path, errno);
    struct stat st {};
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
    std::string text;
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
        if (static_cast<long long>(text.size()) > MAX_PROGRESS_FILE) {
            ::close(fd);
            return Unreadable(path, "is larger than 64 KiB, so it is not a progress file; it "
                                    "was ignored.");
        }
    }
    ::close(fd);
    DecodeProgress(record, text);
    return {true, {}, true};
}

TFileResult SaveProgress(const TPuzzleRecord &record, const std::string &path)
{
    return SaveProgressText(EncodeProgress(record), path);
}

namespace {
// The file a save replaces: the link's target for a link restore follows.
std::string SaveTarget(const std::string &path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || !IsOwnLinkedFile(path))
        return path;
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
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

TFileResult SaveProgressText(const std::string &text, const std::string &path)
{
    const std::string target = SaveTarget(path);
    std::string temp = target + SAVE_SUFFIX + "XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure(path, "Cannot save the progress file", errno);
    temp = name.data();
    ::fchmod(fd, 0600);
    size_t done = 0;
    while (done < text.size()) {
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
    const int syncError = ::fsync(fd) != 0 ? errno : 0;
    const int closeError = ::close(fd) != 0 ? errno : 0;
    if (syncError || closeError) {
        const int err = syncError ? syncError : closeError;
        ::unlink(temp.c_str());
        return Failure(path, "Cannot save the progress file", err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Failure(path, "Cannot save the progress file", err);
    }
    SyncFolderOf(target);
    return {};
}
