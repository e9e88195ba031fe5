#include "ProgramWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
TIoResult Failure(const std::string &path, const std::string &what)
{
    return {false, path + ": " + what};
}

TIoResult ErrnoFailure(const std::string &path, const std::string &action, int err)
{
    return Failure(path, action + ": " + std::strerror(err));
}

bool WriteAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool ReadAt(int fd, char *buffer, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // the file shrank while being read
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

// Opens a regular file for reading and tells its size.
int OpenRegular(const std::string &path, off_t &size, TIoResult &result)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result = ErrnoFailure(path, "cannot open", errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result = ErrnoFailure(path, "cannot read", errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result = Failure(path, "is not a regular file");
        ::close(fd);
        return -1;
    }
    size = st.st_size;
    return fd;
}
} // namespace

std::string GroupDigits(long long value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

std::string RecordBytes(const TPuzzleRecord &record)
{
    return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

TIoResult ReadPlayer(const std::string &path, std::string &player)
{
    TIoResult result;
    off_t size = 0;
    const int fd = OpenRegular(path, size, result);
    if (fd < 0)
        return result;
    if (size > PUZZLE_FILE_THRESHOLD) {
        ::close(fd);
        return Failure(path, "the player is " + GroupDigits(size) + " bytes, more than the "
                                 + GroupDigits(PUZZLE_FILE_THRESHOLD)
                                 + " a puzzle program leaves for it (a debug build, or a"
                                   " program that already carries a puzzle?)");
    }
    if (size == 0) {
        ::close(fd);
        return Failure(path, "the player is an empty file");
    }
    player.assign(static_cast<size_t>(size), '\0');
    if (!ReadAt(fd, player.data(), player.size(), 0)) {
        result = ErrnoFailure(path, "cannot read", errno);
        ::close(fd);
        return result;
    }
    ::close(fd);
    return result;
}

std::optional<std::string> ComposeProgram(const std::string &player, const TPuzzleRecord &record)
{
    if (static_cast<long long>(player.size()) > PUZZLE_FILE_THRESHOLD)
        return std::nullopt;
    std::string program = player;
    program.resize(static_cast<size_t>(PUZZLE_FILE_THRESHOLD), '\0');
    program += RecordBytes(record);
    return program;
}

TIoResult WriteFileAtomically(const std::string &path, const std::string &bytes, mode_t mode)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return ErrnoFailure(path, "cannot create a file in " + folder.string(), errno);
    const bool written = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(pattern.c_str());
        return ErrnoFailure(path, "cannot write", written ? errno : writeError);
    }
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(pattern.c_str());
        return ErrnoFailure(path, "cannot write", err);
    }
    return {};
}

TIoResult ReadRecordTail(const std::string &path, TPuzzleRecord &record)
{
    TIoResult result;
    off_t size = 0;
    const int fd = OpenRegular(path, size, result);
    if (fd < 0)
        return result;
    if (size < RECORD_SIZE) {
        ::close(fd);
        return Failure(path, "is " + GroupDigits(size) + " bytes, too short to hold a puzzle record ("
                                 + GroupDigits(RECORD_SIZE) + " bytes)");
    }
    TPuzzleRecord loaded{};
    if (!ReadAt(fd, reinterpret_cast<char *>(&loaded), sizeof loaded, size - RECORD_SIZE)) {
        result = ErrnoFailure(path, "cannot read", errno);
        ::close(fd);
        return result;
    }
    ::close(fd);
    if (loaded.GridSize < 1 || loaded.GridSize > MAX_GRID)
        return Failure(path, "holds no puzzle: the grid size at its tail is "
                                 + std::to_string(loaded.GridSize) + ", not 1 to "
                                 + std::to_string(MAX_GRID));
    record = loaded;
    return result;
}

std::string PlayerBesideExecutable(const std::string &argv0)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        self = fs::path(argv0);
    return (self.parent_path() / "RunKelvo").string();
}

std::string DefaultOutputPath(const std::string &input, bool recordOnly)
{
    return std::filesystem::path(input).replace_extension(recordOnly ? ".rec" : ".run").string();
}
