// SPDX-License-Identifier: MIT
#include "ProgressStore.h"

#include <algorithm>

#include "ProgressFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// HOME, or the user's entry in the password file when HOME is not absolute;
// empty when that names no folder (a system user's /nonexistent), which is
// never made.
std::string HomeFolder()
{
    std::string home;
    const char *set = std::getenv("HOME");
    // The password file is asked only when HOME is unset or not absolute. An absolute HOME that is
    // no folder gives an empty result, not the other entry.
    if (set && *set == '/')
        home = set;
    else if (const passwd *entry = ::getpwuid(::getuid()))
        if (entry->pw_dir && *entry->pw_dir == '/')
            home = entry->pw_dir;
    struct stat st {};
    return !home.empty() && ::stat(home.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? home : std::string();
}

// Makes every missing folder of `path` (absolute, no trailing '/') with mode
// 0700, as the base folders of user state are made.
bool MakeParents(const std::string &path)
{
    // Makes the folders above the last name only: for /home/a/.local/state/runkelvo it goes as far
    // as /home/a/.local/state and leaves runkelvo to UseOwnFolder.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}
} // namespace

std::string StateFolderName()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state && *state == '/') {
        base = state;
    } else {
        base = HomeFolder();
        if (base.empty())
            return {};
        base += "/.local/state";
    }
    // Drops trailing slashes, so "/data/state//" gives "/data/state/runkelvo".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/runkelvo";
}

TProgressFolder FindProgressFolder()
{
    TProgressFolder found;
    const std::string state = StateFolderName();
    if (state.empty()) {
        found.Fallback = "There is no home folder to keep progress in.";
    } else {
        // The result is not needed here: the outcome that counts is whether UseOwnFolder can use
        // the folder.
        MakeParents(state);
        const TTempFolder use = UseOwnFolder(state);
        if (use.Error.empty()) {
            found.Path = use.Path;
            return found;
        }
        // Kept even when the temporary folder works, so the caller can tell that letters are going
        // to the second choice and why.
        found.Fallback = use.Error;
    }
    const TTempFolder temp = FindTempFolder();
    if (temp.Error.empty()) {
        found.Path = temp.Path;
        return found;
    }
    found.Error = found.Fallback + "\n" + temp.Error;
    return found;
}

namespace {
// Running 64-bit FNV-1a hash: each byte is XORed in before the multiplication. The key names a
// puzzle's folder, so a change to the constants, the order or the bytes fed in would leave saved
// letters under a key that is no longer looked up.
struct TFnv {
    uint64_t Hash = 14695981039346656037ull;
    void Add(uint8_t byte)
    {
        Hash ^= byte;
        Hash *= 1099511628211ull;
    }
    std::string Text() const
    {
        // Sixteen digits, padded with leading zeros, and the final NUL.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Hash));
        return text;
    }
};
} // namespace

std::string PuzzleKey(const TFullPuzzle &puzzle)
{
    // A puzzle a record can hold keeps the key of that record (a rectangle
    // padded into a square of black squares), so its letters are found again.
    const int n = std::max(puzzle.Width, puzzle.Height);
    bool recordLike = n >= 1 && n <= MAX_GRID;
    // One answer without a record byte, such as a rebus, sends the whole puzzle to the second
    // form. The hashing below reads RecordByteOf without a check because of this test.
    for (size_t i = 0; recordLike && i < puzzle.Cells.size(); ++i) {
        const TFullCell &cell = puzzle.Cells[i];
        recordLike = cell.Black || cell.Answer.empty() || RecordByteOf(cell.Answer);
    }
    TFnv fnv;
    if (recordLike) {
        // Size byte first, then the squares row by row, in the same order as the record's
        // overload; the two must stay in step.
        fnv.Add(static_cast<uint8_t>(n));
        for (int row = 1; row <= n; ++row)
            for (int col = 1; col <= n; ++col) {
                const TFullCell &cell = puzzle.Cell(col, row);
                // A black square inside the grid adds BLACK_CELL. Padding outside it adds
                // BLACK_CELL too, except for a puzzle that came from a record, where it adds 0.
                if (!puzzle.InGrid(col, row) || cell.Black)
                    fnv.Add(puzzle.InGrid(col, row) || !puzzle.FromRecord ? BLACK_CELL : 0);
                else
                    fnv.Add(cell.Answer.empty() ? 0 : *RecordByteOf(cell.Answer));
            }
        return fnv.Text();
    }
    // Stands where the other form has its size byte.
    fnv.Add(0xFF);
    fnv.Add(static_cast<uint8_t>(puzzle.Width));
    fnv.Add(static_cast<uint8_t>(puzzle.Height));
    for (const TFullCell &cell : puzzle.Cells) {
        if (cell.Black)
            fnv.Add(BLACK_CELL);
        for (char c : cell.Answer)
            fnv.Add(static_cast<uint8_t>(c));
        // Marks the end of each answer, so that "AB", "C" and "A", "BC" hash differently.
        fnv.Add(0);
    }
    return fnv.Text();
}

std::string PuzzleKey(const TPuzzleRecord &record)
{
    TFnv fnv;
    auto add = [&fnv](uint8_t byte) { fnv.Add(byte); };
    const int n = record.GridSize;
    add(static_cast<uint8_t>(n));
    // With a size outside 1 to MAX_GRID no squares are read, and the key comes from the size byte
    // alone.
    for (int row = 1; row <= n && n <= MAX_GRID; ++row)
        for (int col = 1; col <= n; ++col)
            add(record.Solution(col, row));
    return fnv.Text();
}

std::string FallbackNotice(const std::string &why, const std::string &folder)
{
    return "Your letters cannot be kept in their usual folder: " + why
        + "\n\nThey are kept in " + folder + " instead, a folder that is emptied when the "
        + "computer starts. They move back to the usual folder at the first start after it can be "
        + "used again.";
}

TTempFolder KeyedFolder(const std::string &folder, const std::string &key)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    // Its parent, the state folder or the private temporary folder, is the
    // user's alone: nobody else can have put anything in it but what belongs
    // to them, and that is refused.
    return UseOwnFolder(base + key);
}

std::string ProgressFileName(const std::string &title)
{
    return title + ".ANTXS";
}

int RemoveLeftovers(const std::string &folder, const std::string &fileName)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string prefix = fileName + SAVE_SUFFIX;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The exact length and prefix leave out the progress file itself, its lock and files kept
        // aside.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool ours = true;
        for (size_t i = prefix.size(); i < name.size(); ++i) {
            const char c = name[i];
            ours = ours && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
        struct stat st {};
        // The entry is examined without following links, so a symbolic link is not a regular file
        // here and stays, as does a file of another user.
        if (!ours || ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::unlinkat(dirFd, name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::string SetAside(const std::string &path, std::string &error)
{
    // Tries at most 999 names: the plain suffix, then -2 up to -999.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string aside = path + ".unreadable";
        if (attempt > 1)
            aside += "-" + std::to_string(attempt);
        // Never over a file kept aside earlier.
        int moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        // EINVAL is what a file system without RENAME_NOREPLACE answers. A plain rename would
        // overwrite, so the name is first checked to be free.
        if (moved != 0 && errno == EINVAL) {
            struct stat st {};
            if (::lstat(aside.c_str(), &st) == 0)
                continue;
            moved = ::rename(path.c_str(), aside.c_str());
        }
        if (moved == 0)
            return aside;
        // The name is taken, so the next number is tried; any other error ends the search.
        if (errno == EEXIST)
            continue;
        error = "Cannot keep " + path + " aside: " + std::strerror(errno);
        return {};
    }
    error = "Cannot keep " + path + " aside: too many files kept aside already.";
    return {};
}

TProgressLock::~TProgressLock()
{
    Unlock();
}

// Drops a lock this object already holds and clears the last outcome, so one object can be used
// for one path after another.
bool TProgressLock::Lock(const std::string &progressPath)
{
    Unlock();
    Busy = false;
    Error.clear();
    // The lock needs a file of its own: a save renames a new file over the progress file, and a
    // lock on the old one would not carry over.
    const std::string path = progressPath + ".lock";
    // O_CLOEXEC matters here, because a flock lasts as long as a copy of its descriptor is open,
    // and a program started meanwhile would otherwise keep it.
    Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Fd < 0) {
        Error = "Cannot lock " + path + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other holder.
    while (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // Only EWOULDBLOCK means that somebody else holds the lock; other errors leave Busy false.
        // errno is read before close can change it.
        Busy = errno == EWOULDBLOCK;
        Error = "Cannot lock " + path + ": " + std::strerror(errno);
        ::close(Fd);
        Fd = -1;
        return false;
    }
    return true;
}

void TProgressLock::Unlock()
{
    // Closing the descriptor releases the lock; the lock file stays on disk. Fd = -1 makes a
    // second call harmless.
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
}
