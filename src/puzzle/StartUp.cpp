// SPDX-License-Identifier: MIT
#include "StartUp.h"

#include "FullPuzzleCodec.h"

#include "Cp1252.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Checks the shape only: each lead byte must be followed by as many continuation bytes as it
// announces. Overlong forms and surrogates pass here, unlike in IsUtf8 of Utf8Text.cpp. The bytes
// C3 89 pass, since C3 asks for one more byte and 89 & C0 is 80.
bool IsWellFormedUtf8(const std::string &text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0)
                extra = 1;
            else if ((lead & 0xF0) == 0xE0)
                extra = 2;
            else if ((lead & 0xF8) == 0xF0)
                extra = 3;
            else
                return false;
        }
        // The last continuation byte sits at i + extra, so this test must come before the loop
        // that reads it. A lone C3 has size 1, and 0 + 1 >= 1 refuses it.
        if (i + extra >= text.size() && extra > 0)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// Works on bytes and ignores the locale. Every byte of a multi-byte UTF-8 character is 0x80 or
// above, so none is mistaken for a letter.
void UpperCaseAtoZ(std::string &text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
}

std::string FileNameOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

std::string DerivePuzzleTitle(const std::string &programPath)
{
    std::string name = FileNameOf(programPath);
    // Characters, not bytes: a UTF-8 name loses its last four characters
    // whole. A name that is not UTF-8 is taken a byte a character.
    size_t cut = name.size();
    int dropped = 0;
    const bool utf8 = IsWellFormedUtf8(name);
    while (dropped < 4 && cut > 0) {
        --cut;
        // Steps back from a continuation byte to its lead byte, so that one pass drops one whole
        // character. "é.run" has six bytes; four passes leave cut at 2, which keeps both bytes of
        // the é.
        if (utf8)
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
                --cut;
        ++dropped;
    }
    // A name of four characters or fewer has nothing left for a title: "quiz" ends with cut at 0
    // and gives the empty string.
    if (dropped < 4 || cut == 0)
        return {};
    name.resize(cut);
    UpperCaseAtoZ(name);
    return name;
}

std::string DeriveFileTitle(const std::string &path)
{
    std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    UpperCaseAtoZ(name);
    return name;
}

TTempFolder UsePrivateFolder(const std::string &folder, bool create)
{
    const uid_t uid = ::getuid();
    // EEXIST is no failure, but a folder that was already there must still pass every test below.
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {{}, "Cannot create the progress folder " + folder + ": " + std::strerror(errno)};
    struct stat st {};
    // lstat looks at the link itself; with stat the test for a symbolic link could never be true.
    if (::lstat(folder.c_str(), &st) != 0)
        return {{}, "Cannot use the progress folder " + folder + ": " + std::strerror(errno)};
    if (S_ISLNK(st.st_mode))
        return {{}, "The progress folder " + folder + " is a symbolic link; progress is not kept."};
    if (!S_ISDIR(st.st_mode))
        return {{}, "The progress folder " + folder + " is not a folder; progress is not kept."};
    if (st.st_uid != uid)
        return {{}, "The progress folder " + folder
                        + " belongs to another user; progress is not kept."};
    // Any permission bit for group or others refuses the folder: 0750 & 077 leaves 050, while 0700
    // leaves 0.
    if ((st.st_mode & 077) != 0)
        return {{}, "The progress folder " + folder
                        + " is open to other users; progress is not kept."};
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return {{}, "Cannot write in the progress folder " + folder + ": " + std::strerror(errno)};
    return {folder + '/', {}};
}

TTempFolder UseOwnFolder(const std::string &folder)
{
    const uid_t uid = ::getuid();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {{}, "Cannot create the folder " + folder + ": " + std::strerror(errno)};
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return {{}, "Cannot use the folder " + folder + ": " + std::strerror(errno)};
    // Only a link owned by someone else is refused here. The user's own link goes on, and the
    // owner of its target is tested further down.
    if (S_ISLNK(st.st_mode) && st.st_uid != uid)
        return {{}, "The folder " + folder + " is a symbolic link of another user."};
    // From here on the folder itself, whether named directly or by a link of
    // the user's own: what is checked is what is tightened.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {{}, errno == ENOTDIR ? folder + " is not a folder."
                                     : "Cannot use the folder " + folder + ": " + std::strerror(errno)};
    const bool read = ::fstat(fd, &st) == 0;
    // Saved at once, because fchmod and close may overwrite errno before the message is built.
    const int readError = errno;
    if (read && st.st_uid == uid && (st.st_mode & 077) != 0)
        ::fchmod(fd, 0700); // a folder that stays looser is still the user's own
    ::close(fd);
    if (!read)
        return {{}, "Cannot use the folder " + folder + ": " + std::strerror(readError)};
    // By now st describes the opened folder and no longer the link, so a link of the user's own
    // that leads to another user's folder is refused too.
    if (st.st_uid != uid)
        return {{}, "The folder " + folder + " belongs to another user."};
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return {{}, "Cannot write in the folder " + folder + ": " + std::strerror(errno)};
    return {folder + '/', {}};
}

TTempFolder PrivateFolderIn(const std::string &base, bool create)
{
    std::string folder = base;
    // Adds the slash only when it is missing: /tmp and /tmp/ both give /tmp/runkelvo-1000 for user
    // id 1000.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    folder += "runkelvo-" + std::to_string(::getuid());
    return UsePrivateFolder(folder, create);
}

TTempFolder FindTempFolder(bool create)
{
    const char *tmpdir = std::getenv("TMPDIR");
    struct stat st {};
    if (tmpdir && *tmpdir && ::stat(tmpdir, &st) == 0 && S_ISDIR(st.st_mode))
        return PrivateFolderIn(tmpdir, create);
    return PrivateFolderIn("/tmp", create);
}

std::string FileNameText(const std::string &bytes)
{
    return IsWellFormedUtf8(bytes) ? bytes : Cp1252ToUtf8(bytes);
}

std::string OwnProgramFile(const char *argv0)
{
    std::string path(4096, '\0');
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink writes no terminator and does not report a cut path. A result that fills the whole
    // buffer may be cut, so it is dropped in favour of argv0.
    if (got > 0 && static_cast<size_t>(got) < path.size()) {
        path.resize(static_cast<size_t>(got));
        return path;
    }
    std::string name = argv0 ? argv0 : "";
    if (!name.empty() && name.front() != '/') {
        // With a null buffer getcwd allocates the text itself, hence the free. If it fails, the
        // name stays relative.
        char *cwd = ::getcwd(nullptr, 0);
        if (cwd) {
            name = std::string(cwd) + '/' + name;
            std::free(cwd);
        }
    }
    return name;
}

namespace {
TLoadResult IoFailure(const std::string &path, int error)
{
    return {TLoadOutcome::IoError, "Cannot read the puzzle from " + path + ": " + std::strerror(error)};
}
} // namespace

namespace {
// Where the ELF image in an open file ends: the end of its section header
// table, which the linker and strip put last. 0 when the file is no ELF file.
// A player built with symbols is larger than PUZZLE_FILE_THRESHOLD, but a
// puzzle program always holds bytes after the end of its player's image.
long long ElfImageEnd(int fd)
{
    unsigned char header[64] = {};
    if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)
        || std::memcmp(header, "\x7F" "ELF", 4) != 0 || header[5] != 1) // little-endian only
        return 0;
    // Builds a little-endian number from its highest byte down: the bytes 40 00 give 0x0040, which
    // is 64.
    auto field = [&header](size_t at, size_t size) {
        unsigned long long value = 0;
        for (size_t k = size; k-- > 0;)
            value = value << 8 | header[at + k];
        return value;
    };
    const bool wide = header[4] == 2; // ELFCLASS64
    // The section header table's offset, entry size and entry count lie at different places in
    // 32-bit and 64-bit headers. A table at 600000 with 30 entries of 64 bytes ends at 601920.
    const unsigned long long tableStart = wide ? field(0x28, 8) : field(0x20, 4);
    const unsigned long long entrySize = field(wide ? 0x3A : 0x2E, 2);
    const unsigned long long entries = field(wide ? 0x3C : 0x30, 2);
    // Keeps the sum below within long long, as the two 16-bit factors add less than 2^32. The 0
    // leaves the caller with its size threshold alone.
    if (tableStart > (1ULL << 40))
        return 0;
    return static_cast<long long>(tableStart + entrySize * entries);
}
} // namespace

// pread may deliver less than was asked for, so the loop goes on from what is done and retries
// after a signal. At end of file pread sets no errno, so one is set for the callers' messages.
bool ReadAt(int fd, char *into, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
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

// Works backwards from the end of the file: the record, the trailer before it, then the full
// puzzle before that. `record` and `full` are written only after every check has passed, so any
// other outcome leaves both as the caller had them.
TLoadResult LoadPuzzleFile(const std::string &path, TPuzzleRecord &record, TFullPuzzle *full)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return IoFailure(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return IoFailure(path, err);
    }
    if (st.st_size <= PUZZLE_FILE_THRESHOLD || st.st_size <= ElfImageEnd(fd)) {
        ::close(fd);
        return {TLoadOutcome::NoPuzzle, {}};
    }
    TPuzzleRecord loaded{};
    const off_t start = st.st_size - RECORD_SIZE;
    if (!ReadAt(fd, reinterpret_cast<char *>(&loaded), sizeof loaded, start)) {
        const int err = errno;
        ::close(fd);
        return IoFailure(path, err);
    }
    // A full puzzle, when the program carries one, lies just before the record.
    TFullPuzzle carried;
    bool hasFull = false;
    char trailer[FULL_TRAILER_SIZE];
    // A trailer that does not fit or cannot be read counts as no full puzzle, and the record alone
    // is used.
    if (full && start >= off_t(FULL_TRAILER_SIZE)
        && ReadAt(fd, trailer, sizeof trailer, start - off_t(FULL_TRAILER_SIZE))) {
        if (const auto length = FullPuzzleLength(trailer)) {
            const off_t blobEnd = start - off_t(FULL_TRAILER_SIZE);
            std::string error = "the full puzzle is damaged: its length runs past the start of the file";
            std::string blob;
            // The length comes from the file, so it is bounded before it sizes the buffer or is
            // subtracted from blobEnd, which would otherwise go negative.
            bool read = *length <= MAX_FULL_PUZZLE_BYTES && off_t(*length) <= blobEnd;
            if (read) {
                blob.resize(size_t(*length));
                read = ReadAt(fd, blob.data(), blob.size(), blobEnd - off_t(*length));
                if (!read)
                    error = std::strerror(errno);
            }
            if (!read || !DecodeFullPuzzle(blob, carried, error)) {
                ::close(fd);
                return {TLoadOutcome::Damaged, "This puzzle is damaged: " + error + "."};
            }
            hasFull = true;
        }
    }
    ::close(fd);
    // The record's own grid size matters only when no full puzzle was decoded. A caller that
    // passes no `full` always has it checked.
    if (!hasFull) {
        const std::string damage = ValidateRecord(loaded);
        if (!damage.empty())
            return {TLoadOutcome::Damaged, damage};
    }
    record = loaded;
    if (full)
        *full = hasFull ? std::move(carried) : FullPuzzleFromRecord(loaded);
    return {TLoadOutcome::Loaded, {}};
}
