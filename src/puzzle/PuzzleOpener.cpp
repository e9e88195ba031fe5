// SPDX-License-Identifier: MIT
#include "PuzzleOpener.h"

#include "FullPuzzleCodec.h"

#include "Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Opens a puzzle file by running a separate packer program and reading what it writes. FindPacker
// looks for the program, StartPacker starts it with its output and its messages on two pipes, and
// FinishPacker reads both, waits for the child and makes a puzzle or error messages of the result.
// TPackerRun carries the child and the pipe ends from one step to the other, so a run that was
// started has to be finished to close the pipes and collect the child. A failure to start travels
// in the same struct and comes out of FinishPacker as an error.
extern char **environ;

namespace {
const char *const PACKER_NAME = "runkelvo-pack";
// More than any list of messages a puzzle file gives; the rest is dropped.
constexpr size_t MAX_MESSAGES_BYTES = 256 * 1024;

// Accepts a regular file that its owner may execute, that belongs to root or the effective user
// and that nobody else may write: root's file with mode 0755 passes, with 0775 it does not.
bool MayRun(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IXUSR) == 0)
        return false;
    return (st.st_uid == 0 || st.st_uid == ::geteuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

TOpenedPuzzle Refused(const std::string &path, const std::string &why)
{
    TOpenedPuzzle opened;
    opened.Errors.push_back(EscapeControls(path) + ": " + why);
    return opened;
}

// Reads both pipes to their ends; `out` keeps at most `outLimit` bytes and
// `err` at most MAX_MESSAGES_BYTES, the rest is read and dropped.
void ReadBoth(int outFd, int errFd, size_t outLimit, std::string &out, std::string &err)
{
    // Both pipes are watched together. Reading one to its end first could leave the child blocked
    // on the other once that is full, and neither side would go on.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string *into[2] = {&out, &err};
    const size_t limits[2] = {outLimit, MAX_MESSAGES_BYTES};
    int open = 2;
    char buffer[8192];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // poll ignores a negative descriptor, so a finished pipe drops out while the other
                // is still read. Closing stays with the caller.
                fds[i].fd = -1;
                --open;
                continue;
            }
            // With a limit of 100 and 90 bytes held, a read of 50 adds 10. Reading goes on past
            // the limit so that the child can finish writing.
            const size_t room = limits[i] > into[i]->size() ? limits[i] - into[i]->size() : 0;
            into[i]->append(buffer, std::min(room, static_cast<size_t>(got)));
        }
    }
}

void SortMessages(const std::string &text, TOpenedPuzzle &opened)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // A line without the warning mark counts as an error, and a single error makes
        // FinishPacker withhold the puzzle.
        if (!line.empty())
            (line.find(": warning: ") != std::string::npos ? opened.Warnings : opened.Errors).push_back(line);
        start = end + 1;
    }
}
} // namespace

std::string JoinMessages(const std::vector<std::string> &messages, size_t limit)
{
    std::string text;
    for (size_t i = 0; i < messages.size() && i < limit; ++i)
        text += (i > 0 ? "\n" : "") + messages[i];
    // Twelve messages with a limit of 10 give ten lines and "... and 2 more".
    if (messages.size() > limit)
        text += "\n... and " + std::to_string(messages.size() - limit) + " more";
    return text;
}

bool WarningIsShown(const std::string &warning)
{
    // As the packer's readers word them.
    static const char *const QUIET[] = {
        " stray bytes ",           // before the header or after the end
        " section is ignored",     // an unknown section, or a second copy of one
        "(LTIM section) is ignored",
        "(LTIM section) is not",   // the time starts at 0:00
        "(RUSR section) are ignored",
        "the checksum of the ",    // of one section
        "checksums do not match",  // of the file, whose puzzle is whole
        "--key has no use",
    };
    // Only the text after the mark is searched, so a file name in front cannot match a phrase. The
    // mark has 11 characters; skipping 10 keeps its last blank, which lets a phrase that begins
    // with a blank match at the very start.
    const size_t at = warning.find(": warning: ");
    const std::string message = at == std::string::npos ? warning : warning.substr(at + 10);
    for (const char *quiet : QUIET)
        if (message.find(quiet) != std::string::npos)
            return false;
    return true;
}

std::string FindPacker(const std::string &ownProgram)
{
    // A program name without a slash says nothing about its folder, so only the installed place is
    // tried then.
    const size_t slash = ownProgram.rfind('/');
    if (slash != std::string::npos) {
        const std::string beside = ownProgram.substr(0, slash + 1) + PACKER_NAME;
        if (MayRun(beside))
            return beside;
    }
    const std::string installed = std::string(RUNKELVO_BINDIR) + '/' + PACKER_NAME;
    return MayRun(installed) ? installed : std::string();
}

TPackerRun StartPacker(const std::string &packer, const std::string &path)
{
    TPackerRun run;
    run.Path = path;
    // Taken before the child starts, so it cannot describe a state of the file later than the one
    // the child reads.
    run.Stamp = StampOf(path);
    if (packer.empty()) {
        run.Failure = std::string("opening a puzzle file needs ") + PACKER_NAME
            + ", which is installed with RunKelvo; it was not found beside this program or in " RUNKELVO_BINDIR;
        return run;
    }
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the pipe ends themselves out of the child; the copies made below as
    // descriptors 1 and 2 do not carry the flag and stay open there.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        run.Failure = std::string("cannot run ") + PACKER_NAME + ": " + std::strerror(errno);
        return run;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        run.Failure = std::string("cannot run ") + PACKER_NAME + ": " + std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The path is an argument of its own and no shell is involved, so blanks and quotes in it need
    // no escaping.
    const char *argv[] = {packer.c_str(), "--open", path.c_str(), nullptr};
    // posix_spawn returns the error number instead of setting errno, hence strerror(spawned)
    // below.
    const int spawned = ::posix_spawn(&run.Child, packer.c_str(), &actions, nullptr, const_cast<char **>(argv), environ);
    // The write ends are closed next in this process; while they were open here, ReadBoth would
    // never see the end of either pipe.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        // A failed spawn leaves the child's number unspecified, and FinishPacker relies on a
        // negative one to know that nothing runs.
        run.Child = -1;
        run.Failure = "cannot run " + EscapeControls(packer) + ": " + std::strerror(spawned);
        return run;
    }
    run.Out = out[0];
    run.Err = err[0];
    return run;
}

TOpenedPuzzle FinishPacker(TPackerRun &run)
{
    if (run.Child < 0)
        return Refused(run.Path, run.Failure.empty() ? std::string("the puzzle file was not opened") : run.Failure);
    std::string record;
    std::string messages;
    // The limit is one byte above the sum of the three sizes, so output that is too long stays
    // longer than that sum instead of being cut to fit it.
    ReadBoth(run.Out, run.Err, MAX_FULL_PUZZLE_BYTES + FULL_TRAILER_SIZE + RECORD_SIZE + 1, record,
             messages);
    ::close(run.Out);
    ::close(run.Err);
    run.Out = run.Err = -1;
    int status = 0;
    // Waits only after both pipes are read to their ends: a child blocked on a full pipe would
    // never exit.
    while (::waitpid(run.Child, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child as collected, so finishing the same run again gives an error and does not
    // wait twice.
    run.Child = -1;

    TOpenedPuzzle opened;
    SortMessages(messages, opened);
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // All three must hold: a zero exit status does not help when an error line was printed or the
    // output is shorter than a record. Warnings alone do not stop the puzzle.
    if (exitedWell && record.size() >= size_t(RECORD_SIZE) && opened.Errors.empty()) {
        TPuzzleTail tail;
        std::string damage;
        if (SplitPuzzleTail(record, tail, damage)) {
            opened.Record = tail.Record;
            // Without a full puzzle in the tail, one is built from the record, so Full is filled
            // either way.
            opened.Full = tail.HasFull ? std::move(tail.Full) : FullPuzzleFromRecord(tail.Record);
            return opened;
        }
        opened.Errors.push_back(EscapeControls(run.Path) + ": " + PACKER_NAME + " gave a puzzle that is damaged: "
                                + damage);
        return opened;
    }
    // The packer's own errors are enough when there are any; this message is for a run that failed
    // without giving one.
    if (opened.Errors.empty()) {
        const std::string how = WIFEXITED(status) ? "with status " + std::to_string(WEXITSTATUS(status))
                                                  : "by signal " + std::to_string(WTERMSIG(status));
        opened.Errors.push_back(EscapeControls(run.Path) + ": " + PACKER_NAME + " could not open it (it ended "
                                + how + (exitedWell ? " but gave no puzzle record" : "") + ")");
    }
    return opened;
}

TOpenedPuzzle OpenWithPacker(const std::string &packer, const std::string &path)
{
    // The start is not checked here, because FinishPacker turns a failed one into an error.
    TPackerRun run = StartPacker(packer, path);
    return FinishPacker(run);
}
