// SPDX-License-Identifier: MIT
#include "ProgramWriter.h"

#include "RecordProjection.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/StartUp.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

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

// Opens a regular file for reading and tells its size. O_NONBLOCK keeps a
// named pipe from holding the open until a writer comes.
int OpenRegular(const std::string &path, off_t &size, TIoResult &result)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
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
        result = Failure(path, "is " + DescribeFileType(st.st_mode) + ", not a regular file");
        ::close(fd);
        return -1;
    }
    size = st.st_size;
    return fd;
}
} // namespace

std::string DescribeFileType(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return S_ISREG(mode) ? "a regular file" : "a special file";
}

TIoResult CheckOutputPath(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return {}; // nothing there yet, or a file it may replace; creating the file tells the rest
    if (S_ISDIR(st.st_mode))
        return Failure(path, "is a folder; name the file to write with -o");
    return Failure(path, "is " + DescribeFileType(st.st_mode)
                             + ", not a regular file; only a regular file is ever replaced");
}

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

namespace {
// Runs a program found on PATH, without a shell, its output discarded. The
// result is its exit status, or -1 when it is not installed or cannot start.
int RunTool(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ToolInstalled(const std::string &tool)
{
    return RunTool({tool, "--version"}) == 0;
}

TIoResult ReadPlayerOfSize(const std::string &path, std::string &player, bool stripWhenLarge);

// A player built with symbols or debugging information (as distributions
// build) is too large to carry a puzzle; the symbols are of no use in a
// puzzle program, so a stripped copy in a private temporary folder is read
// in its place. The player itself is left as it is.
TIoResult ReadStrippedPlayer(const std::string &path, off_t size, std::string &player)
{
    namespace fs = std::filesystem;
    const std::string tooLarge = "the player is " + GroupDigits(size) + " bytes, more than the "
                                 + GroupDigits(PUZZLE_FILE_THRESHOLD) + " a puzzle program leaves for it";
    const bool haveStrip = ToolInstalled("strip");
    if (!haveStrip && !ToolInstalled("objcopy"))
        return Failure(path, tooLarge + ", and neither strip nor objcopy is installed to strip a copy of it;"
                                        " install binutils (apt-get install binutils), or strip it yourself"
                                        " (strip -o RunKelvo.stripped " + path
                                        + ") and pack with --player RunKelvo.stripped");
    std::error_code error;
    std::string folder = (fs::temp_directory_path(error) / "runkelvo-pack-XXXXXX").string();
    if (error || ::mkdtemp(folder.data()) == nullptr)
        return ErrnoFailure(path, tooLarge + "; cannot make a temporary folder to strip a copy of it", errno);
    const std::string copy = (fs::path(folder) / "RunKelvo").string();
    const std::string input = fs::path(path).is_absolute() ? path : "./" + path; // never an option
    const int status = haveStrip ? RunTool({"strip", "--strip-all", "-o", copy, input})
                                 : RunTool({"objcopy", "--strip-all", input, copy});
    TIoResult result;
    if (status != 0) {
        result = Failure(path, tooLarge + " (a debug build, or not a program at all?)");
    } else {
        result = ReadPlayerOfSize(copy, player, false);
        if (!result.Ok)
            result = Failure(path, tooLarge + ", and still " + GroupDigits(static_cast<long long>(fs::file_size(copy, error)))
                                       + " bytes once stripped (a debug build?)");
    }
    fs::remove_all(folder, error);
    return result;
}

TIoResult ReadPlayerOfSize(const std::string &path, std::string &player, bool stripWhenLarge)
{
    TIoResult result;
    off_t size = 0;
    const int fd = OpenRegular(path, size, result);
    if (fd < 0)
        return result;
    if (size > PUZZLE_FILE_THRESHOLD) {
        ::close(fd);
        if (stripWhenLarge && size != PROGRAM_FILE_SIZE)
            return ReadStrippedPlayer(path, size, player);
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
} // namespace

TIoResult ReadPlayer(const std::string &path, std::string &player)
{
    return ReadPlayerOfSize(path, player, true);
}

std::optional<std::string> ComposeProgram(const std::string &player, const TPuzzleRecord &record)
{
    return ComposeProgramWithTail(player, RecordBytes(record));
}

std::optional<std::string> ComposeProgramWithTail(const std::string &player, const std::string &tail)
{
    if (static_cast<long long>(player.size()) > PUZZLE_FILE_THRESHOLD)
        return std::nullopt;
    std::string program = player;
    program.resize(static_cast<size_t>(PUZZLE_FILE_THRESHOLD), '\0');
    program += tail;
    return program;
}

std::string PuzzleTail(const TFullPuzzle &full, std::vector<TPuzzleError> *losses)
{
    if (RecordHoldsWhole(full))
        return RecordBytes(ProjectRecord(full));
    return FullPuzzleWithTrailer(full) + RecordBytes(ProjectRecord(full, losses));
}

TIoResult PuzzleAtEnd(const std::string &name, const std::string &bytes, TFullPuzzle &full, TPuzzleRecord &record,
                      bool &hasFull)
{
    const TIoResult found = RecordAtEnd(name, bytes, record);
    if (!found.Ok)
        return found;
    TPuzzleTail tail;
    std::string error;
    if (!SplitPuzzleTail(bytes, tail, error))
        return Failure(name, error);
    hasFull = tail.HasFull;
    full = tail.HasFull ? tail.Full : FullPuzzleFromRecord(record);
    return {};
}

namespace {
// The bytes written and synced in a file of no name in `folder`, which is
// then linked under an unpredictable name there, `temporary`: a program
// killed before the link leaves nothing behind, and after it a complete file.
// `unsupported` when the folder's file system (or a system without /proc)
// has no such files; the caller then writes a named one.
TIoResult WriteUnnamed(const std::string &path, const std::filesystem::path &folder, const std::string &bytes,
                       mode_t mode, std::string &temporary, bool &unsupported)
{
    unsupported = false;
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return ErrnoFailure(path, "cannot create a file in " + folder.string(), errno);
    }
    if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return ErrnoFailure(path, "cannot write", err);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const std::string stem = (folder / ("." + std::filesystem::path(path).filename().string() + ".")).string();
    std::random_device random;
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        temporary = stem + std::to_string(random() % 1000000000u);
        err = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    }
    ::close(fd);
    if (err != 0) {
        temporary.clear();
        unsupported = err == ENOENT; // no /proc
        return ErrnoFailure(path, "cannot write", err);
    }
    return {};
}

// The same with a file named at once, for file systems without unnamed
// files: removed again when anything fails.
TIoResult WriteNamed(const std::string &path, const std::filesystem::path &folder, const std::string &bytes,
                     mode_t mode, std::string &temporary)
{
    temporary = (folder / ("." + std::filesystem::path(path).filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        temporary.clear();
        return ErrnoFailure(path, "cannot create a file in " + folder.string(), errno);
    }
    const bool written = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        temporary.clear();
        return ErrnoFailure(path, "cannot write", written ? errno : writeError);
    }
    return {};
}
} // namespace

TIoResult WriteFileAtomically(const std::string &path, const std::string &bytes, mode_t mode)
{
    const TIoResult replaceable = CheckOutputPath(path);
    if (!replaceable.Ok)
        return replaceable;
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary;
    bool unsupported = false;
    TIoResult written = WriteUnnamed(path, folder, bytes, mode, temporary, unsupported);
    if (unsupported)
        written = WriteNamed(path, folder, bytes, mode, temporary);
    if (!written.Ok)
        return written;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        return ErrnoFailure(path, "cannot write", err);
    }
    // The rename lasts through a crash only once the folder is on disk too.
    // File systems that cannot sync a folder say EINVAL; they keep the rename
    // with the file.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        const bool synced = ::fsync(folderFd) == 0 || errno == EINVAL;
        const int err = errno;
        ::close(folderFd);
        if (!synced)
            return ErrnoFailure(path, "written, but its folder cannot be synced to disk", err);
    }
    return {};
}

mode_t NewFileMode(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

TIoResult ReadFileEnds(const std::string &path, size_t headSize, size_t tailSize, TFileEnds &ends)
{
    TIoResult result;
    off_t size = 0;
    const int fd = OpenRegular(path, size, result);
    if (fd < 0)
        return result;
    const size_t whole = static_cast<size_t>(size);
    ends.Size = size;
    ends.Head.assign(std::min(headSize, whole), '\0');
    ends.Tail.assign(std::min(tailSize, whole), '\0');
    if (!ReadAt(fd, ends.Head.data(), ends.Head.size(), 0)
        || !ReadAt(fd, ends.Tail.data(), ends.Tail.size(), static_cast<off_t>(whole - ends.Tail.size())))
        result = ErrnoFailure(path, "cannot read", errno);
    ::close(fd);
    return result;
}

TIoResult RecordAtEnd(const std::string &name, const std::string &bytes, TPuzzleRecord &record)
{
    if (bytes.size() < RECORD_SIZE)
        return Failure(name, "is " + GroupDigits(static_cast<long long>(bytes.size()))
                                 + " bytes, too short to hold a puzzle record (" + GroupDigits(RECORD_SIZE)
                                 + " bytes)");
    TPuzzleRecord loaded{};
    std::memcpy(&loaded, bytes.data() + bytes.size() - RECORD_SIZE, sizeof loaded);
    if (loaded.GridSize < 1 || loaded.GridSize > MAX_GRID)
        return Failure(name, "holds no puzzle: the grid size at its tail is "
                                 + std::to_string(loaded.GridSize) + ", not 1 to "
                                 + std::to_string(MAX_GRID));
    record = loaded;
    return {};
}

std::string PlayerBesideExecutable(const std::string &argv0)
{
    return (std::filesystem::path(OwnProgramFile(argv0.c_str())).parent_path() / "RunKelvo").string();
}

std::string DefaultOutputPath(const std::string &input, bool recordOnly)
{
    return std::filesystem::path(input).replace_extension(recordOnly ? ".rec" : ".run").string();
}
