// SPDX-License-Identifier: MIT
#include "SolveRecord.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Turns a finished solve into one escaped, tab-separated line, and adds it to the record by
// reading the whole text, extending it in memory and saving it again under a lock. The help used
// travels as bits and is written as names, both in that line and in the separate help line, which
// can be parsed back. A failed read stops the append before anything is saved.
const char *const HELP_NAMES[] = {"check", "reveal", "autocheck", "solution"};
// A name's place in the list is its bit number: "reveal" at 1 stands for 1 << 1 = 2, HELP_REVEAL.
// Reordering the names would change the meaning of lines already written.
constexpr unsigned HELP_COUNT = sizeof HELP_NAMES / sizeof HELP_NAMES[0];
const std::string HELP_LINE_PREFIX = "#RunKelvo help ";
// A record this large is no record of solves: it is neither read nor replaced.
constexpr size_t MAX_SOLVE_RECORD = 64u * 1024 * 1024;
} // namespace

bool ReadSolveRecordText(const std::string &path, std::string &text, std::string &error)
{
    text.clear();
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing record counts as an empty one, which lets AppendSolveLine start it with the
        // header.
        if (errno == ENOENT)
            return true;
        error = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The size is tested before the append, so text never grows past the limit. The negative
        // case comes first because size_t(-1) would spoil the sum, and the error text is taken
        // before close can change errno.
        if (got < 0 || text.size() + size_t(got) > MAX_SOLVE_RECORD) {
            error = got < 0 ? std::strerror(errno) : "it is too large to be a record of solves";
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, size_t(got));
    }
    ::close(fd);
    return true;
}

namespace {
// Appends `text` escaped, then `end`.
void AppendField(std::string &line, const std::string &text, char end)
{
    for (const char c : text) {
        // The backslash is escaped too, so a backslash followed by the letter t in a title stays
        // distinct from a tab.
        const char *replaced = c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        if (replaced)
            line += replaced;
        else
            line += c;
    }
    line += end;
}
} // namespace

std::string EscapeSolveField(const std::string &text)
{
    std::string escaped;
    // AppendField needs an end character; this one is a placeholder that pop_back removes.
    AppendField(escaped, text, '\0');
    escaped.pop_back();
    return escaped;
}

std::string HelpText(unsigned help)
{
    std::string text;
    // Lowest bit first: 5 gives "check,autocheck". Bits beyond the list are ignored.
    for (unsigned i = 0; i < HELP_COUNT; ++i)
        if (help & (1u << i))
            text += (text.empty() ? "" : ",") + std::string(HELP_NAMES[i]);
    return text.empty() ? "none" : text;
}

// On false, `help` may already hold the bits of the names before the unknown one, so callers must
// not use it then.
bool ParseHelpText(const std::string &text, unsigned &help)
{
    help = 0;
    if (text == "none")
        return true;
    size_t from = 0;
    // The bound includes text.size() so that an empty text or a trailing comma yields an empty
    // name, which is refused: "check," fails on its second round. After the last name, from is
    // size + 1 and the loop ends.
    while (from <= text.size()) {
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::string name = text.substr(from, comma - from);
        unsigned i = 0;
        while (i < HELP_COUNT && name != HELP_NAMES[i])
            ++i;
        if (i == HELP_COUNT)
            return false;
        help |= 1u << i;
        from = comma + 1;
    }
    return true;
}

std::string FormatSolveLine(const TSolveEntry &entry)
{
    std::string line;
    AppendField(line, entry.Finished, '\t');
    AppendField(line, entry.Title, '\t');
    AppendField(line, entry.Author, '\t');
    AppendField(line, std::to_string(entry.Width) + 'x' + std::to_string(entry.Height), '\t');
    AppendField(line, std::to_string(entry.Seconds), '\t');
    line += HelpText(entry.Help);
    return line;
}

std::string SolveTimeStamp(std::time_t when)
{
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string stamp(text, length);
    // +0100 becomes +01:00, as the rest of the stamp is in the extended form.
    if (stamp.size() >= 5)
        stamp.insert(stamp.size() - 2, ":");
    return stamp;
}

std::string FormatHelpLine(unsigned help)
{
    return HELP_LINE_PREFIX + HelpText(help) + '\n';
}

unsigned ParseHelpLine(const std::string &line)
{
    unsigned help = 0;
    // Without a line ending this is npos and the help text runs to the end of the line.
    const size_t end = std::min(line.find('\r'), line.find('\n'));
    if (line.compare(0, HELP_LINE_PREFIX.size(), HELP_LINE_PREFIX) != 0
        || !ParseHelpText(line.substr(HELP_LINE_PREFIX.size(), end - std::min(end, HELP_LINE_PREFIX.size())), help))
        return 0;
    return help;
}

TFileResult AppendSolveLine(const std::string &path, const std::string &line)
{
    const std::string lockPath = path + ".lock";
    // Taken before the read and held until after the save; otherwise two windows could read the
    // same text and the later save would drop the other's line.
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock >= 0)
        while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
        }
    std::string text;
    std::string error;
    TFileResult result;
    if (!ReadSolveRecordText(path, text, error)) {
        result.Ok = false;
        error.insert(0, ": ").append("; it is left as it is");
    } else {
        // A last line without its line feed is ended first, so the new solve does not run on from
        // it.
        if (text.empty())
            text.append(SOLVE_RECORD_HEADER).append(1, '\n');
        else if (text.back() != '\n')
            text += '\n';
        result = SaveProgressText(text.append(line).append(1, '\n'), path);
        // The reason, after the path, is what tells.
        const size_t colon = result.Message.rfind(':');
        // The colon stays in the text, because the reason is appended straight after the path
        // below, just as in the failed-read case.
        error = colon == std::string::npos ? std::string() : result.Message.substr(colon);
    }
    if (!result.Ok)
        result.Message = std::string("The solve was not added to the record of solves ").append(path).append(error);
    if (lock >= 0)
        ::close(lock);
    return result;
}
