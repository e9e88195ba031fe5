// SPDX-License-Identifier: MIT
#include "ZipArchive.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {
// The archive's bytes as minizip's file: read and seek, never written. A read
// past the end is an error: minizip takes a missing last byte for a zero.
struct TMemoryFile {
    // A reference, not a copy, so the string has to outlive the struct and the minizip handle that
    // reads through it.
    const std::string &Bytes;
    ZPOS64_T Position = 0;
    // Set by the first read that gets fewer bytes than it asked for and not reset after that;
    // ErrorMemory reports it to minizip.
    bool CutShort = false;
};

voidpf ZCALLBACK OpenMemory(voidpf opaque, const void *, int)
{
    // No file is opened: the opaque pointer, which ReadSingleZipMember sets to its TMemoryFile,
    // becomes the stream handed to the other callbacks.
    return opaque;
}

uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *file = static_cast<TMemoryFile *>(stream);
    // The sizes are unsigned, so the comparison comes first to keep the subtraction from wrapping
    // round. At the end of the bytes the result is 0 and nothing is copied.
    const ZPOS64_T left = file->Position < file->Bytes.size() ? file->Bytes.size() - file->Position : 0;
    const uLong got = static_cast<uLong>(std::min<ZPOS64_T>(left, size));
    std::memcpy(buffer, file->Bytes.data() + file->Position, got);
    file->Position += got;
    file->CutShort = file->CutShort || got < size;
    return got;
}

uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream)
{
    return static_cast<TMemoryFile *>(stream)->Position;
}

long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<TMemoryFile *>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->Position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = file->Bytes.size(); break;
    default: return -1;
    }
    // The limit is tested by subtraction, so that a huge offset cannot overflow the sum. With 100
    // bytes and a base of 90, offset 10 is allowed and lands on the end, while 11 fails because 90
    // is more than 100 - 11. Position therefore never passes the size, which ReadMemory's pointer
    // arithmetic relies on.
    if (offset > file->Bytes.size() || base > file->Bytes.size() - offset)
        return -1;
    file->Position = base + offset;
    return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK ErrorMemory(voidpf, voidpf stream)
{
    return static_cast<TMemoryFile *>(stream)->CutShort ? 1 : 0;
}

struct TArchiveCloser {
    void operator()(void *archive) const { unzClose(archive); }
};
using TArchive = std::unique_ptr<void, TArchiveCloser>;

bool StartsWith(const std::string &text, const char *prefix)
{
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

const char *const DAMAGED = "the ZIP archive is cut short or damaged: ";

// The member's name; empty when it cannot be read.
std::string MemberName(unzFile archive, unz_file_info64 &info)
{
    // The first call fetches only the details, which give the length of the name; the second fills
    // a string of exactly that length.
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return {};
    std::string name(info.size_filename, '\0');
    if (!name.empty()
        && unzGetCurrentFileInfo64(archive, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                   0)
            != UNZ_OK)
        return {};
    return name;
}

// Appends `size` bytes to `content`; false, and nothing appended, past the cap.
bool Keep(std::string &content, const unsigned char *bytes, size_t size)
{
    // A member of exactly MAX_ZIP_MEMBER bytes still fits. The test comes before the append, so
    // `content` never grows beyond the cap.
    if (content.size() + size > MAX_ZIP_MEMBER)
        return false;
    content.append(reinterpret_cast<const char *>(bytes), size);
    return true;
}

std::string TooLarge()
{
    return "the file in the ZIP archive inflates to more than the " + std::to_string(MAX_ZIP_MEMBER)
        + " bytes a puzzle file may have";
}

// Appends what `stream` inflates from its input to `content`; empty, or why
// it stopped. `ended` is set at the end of the deflated data.
std::string InflateInto(z_stream &stream, std::string &content, bool &ended)
{
    unsigned char out[65536];
    // Each round inflates at most 64 KiB and hands it to Keep, so a small input that expands
    // enormously is stopped at the cap, not after it has all been inflated.
    while (stream.avail_in > 0 && !ended) {
        stream.next_out = out;
        stream.avail_out = sizeof out;
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return std::string(DAMAGED) + "its file cannot be inflated (" + (stream.msg ? stream.msg : "invalid data")
                + ")";
        // What is left of avail_out is the unused part of the buffer: with 65536 bytes offered and
        // 65000 left, 536 are kept.
        if (!Keep(content, out, sizeof out - stream.avail_out))
            return TooLarge();
        ended = status == Z_STREAM_END;
    }
    return {};
}

// The member minizip stands at, read raw and inflated here, so that what
// comes out is counted: the size the archive states can lie.
std::string ReadMember(unzFile archive, const unz_file_info64 &info, std::string &content)
{
    int method = 0;
    int level = 0;
    // The last argument asks for raw reading: minizip hands over the packed bytes as they are
    // stored, and inflating, counting and checking are done here.
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK)
        return std::string(DAMAGED) + "its file's header does not match its table of contents";
    const bool deflated = method == Z_DEFLATED;
    z_stream stream{};
    // The negative window size selects bare deflate data, as ZIP holds it, without the zlib header
    // and trailer.
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        unzCloseCurrentFile(archive);
        return "the ZIP archive could not be read: out of memory";
    }
    std::string failure;
    // Stored data has no end mark of its own, so it counts as ended from the outset and the loop
    // runs until minizip has no more bytes. Deflated data has to reach its own end mark.
    bool ended = !deflated;
    unsigned char packed[65536];
    while (failure.empty() && !(deflated && ended)) {
        const int got = unzReadCurrentFile(archive, packed, sizeof packed);
        if (got < 0)
            failure = std::string(DAMAGED) + "its file is cut short";
        // Zero means that the packed bytes are used up, which is a failure only for deflated data
        // that has not ended; that is tested after the loop.
        if (got <= 0)
            break;
        if (deflated) {
            stream.next_in = packed;
            stream.avail_in = static_cast<uInt>(got);
            failure = InflateInto(stream, content, ended);
        } else if (!Keep(content, packed, static_cast<size_t>(got))) {
            failure = TooLarge();
        }
    }
    // Reached on success and failure alike once the inflater is set up, since the loop is left by
    // `break` or its condition and not by a return.
    if (deflated)
        inflateEnd(&stream);
    unzCloseCurrentFile(archive);
    if (failure.empty() && !ended)
        failure = std::string(DAMAGED) + "its file is cut short";
    // Minizip does not compare checksums for a raw read, so the inflated bytes are compared here
    // with the value from the table of contents.
    if (failure.empty()
        && crc32(0L, reinterpret_cast<const Bytef *>(content.data()), static_cast<uInt>(content.size())) != info.crc)
        failure = std::string(DAMAGED) + "its file does not match its checksum";
    // A failure can come after part of the file has been appended; the caller gets no partial
    // content.
    if (!failure.empty())
        content.clear();
    return failure;
}
} // namespace

bool LooksLikeZip(const std::string &bytes)
{
    return StartsWith(bytes, "PK\x03\x04") || StartsWith(bytes, "PK\x05\x06");
}

std::string ReadSingleZipMember(const std::string &bytes, std::string &content)
{
    TZipMember member;
    return ReadSingleZipMember(bytes, content, member);
}

std::string ReadSingleZipMember(const std::string &bytes, std::string &content, TZipMember &member)
{
    content.clear();
    // Declared before `archive`, so it is destroyed after it: unzClose still calls back into this
    // object.
    TMemoryFile file{bytes};
    zlib_filefunc64_def functions{OpenMemory, ReadMemory, WriteMemory, TellMemory,
                                  SeekMemory, CloseMemory, ErrorMemory, &file};
    TArchive archive(unzOpen2_64("", &functions));
    if (!archive)
        return std::string(DAMAGED) + "its table of contents is missing";

    // Each file's place in the archive and its details.
    std::vector<std::pair<unz64_file_pos, unz_file_info64>> files;
    int status = unzGoToFirstFile(archive.get());
    for (; status == UNZ_OK; status = unzGoToNextFile(archive.get())) {
        unz_file_info64 info;
        const std::string name = MemberName(archive.get(), info);
        if (name.empty() || name.back() == '/' || StartsWith(name, "__MACOSX/"))
            continue;
        unz64_file_pos position;
        unzGetFilePos64(archive.get(), &position);
        // Overwritten by each file found, so it is the right name only when the list ends with
        // exactly one, which is checked below.
        member.Name = name;
        files.emplace_back(position, info);
    }
    // The loop also stops on errors; only the end-of-list status means that the whole table was
    // walked.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return std::string(DAMAGED) + "its table of contents does not match its files";
    if (files.empty())
        return "the ZIP archive holds no file";
    if (files.size() > 1)
        return "the ZIP archive holds " + std::to_string(files.size()) + " files; a zipped puzzle holds exactly one";

    auto &[position, info] = files.front();
    member.Deflated = info.compression_method == Z_DEFLATED;
    member.DosDate = static_cast<uint32_t>(info.dosDate);
    member.Utf8Name = (info.flag & 0x800) != 0;
    // The walk has moved on past the file, so its saved place is restored before it is opened.
    if (unzGoToFilePos64(archive.get(), &position) != UNZ_OK)
        return std::string(DAMAGED) + "its table of contents does not match its files";
    if (info.flag & 1)
        return "the file in the ZIP archive is encrypted";
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        return "the file in the ZIP archive is compressed in a way that cannot be read";
    // An early refusal by the stated size, before anything is unpacked; ReadMember still counts
    // the real bytes.
    if (info.uncompressed_size > MAX_ZIP_MEMBER)
        return "the file in the ZIP archive is " + std::to_string(info.uncompressed_size)
            + " bytes; a puzzle file is at most " + std::to_string(MAX_ZIP_MEMBER);
    return ReadMember(archive.get(), info, content);
}

namespace {
// Appends the lowest `bytes` bytes of the value, least significant first, as ZIP numbers are kept:
// 0x800 in two bytes becomes 00 08. `bytes` is at most 4, the width of the value.
void PutLittle(std::string &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
} // namespace

// Lays out local header, name, data, directory entry and end record. For a 5-byte name and 100
// bytes of data, the local header takes 30 bytes, the directory starts at 135 and takes 51, and
// the 22-byte end record brings the archive to 208.
std::string ZipSingleMember(const TZipMember &member, const std::string &content)
{
    std::string data = content;
    if (member.Deflated) {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // Room for the worst case, so that one call with Z_FINISH can write everything; the string
        // is cut to the real length afterwards.
        data.resize(deflateBound(&stream, static_cast<uLong>(content.size())));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.data()));
        stream.avail_in = static_cast<uInt>(content.size());
        stream.next_out = reinterpret_cast<Bytef *>(data.data());
        stream.avail_out = static_cast<uInt>(data.size());
        deflate(&stream, Z_FINISH);
        data.resize(stream.total_out);
        deflateEnd(&stream);
    }
    const auto *bytes = reinterpret_cast<const Bytef *>(content.data());
    // Taken over the unpacked content, not over `data`, because that is what ReadMember compares.
    const auto crc = static_cast<uint32_t>(crc32(0L, bytes, static_cast<uInt>(content.size())));
    // The fields the local header and the central directory share, from
    // "version needed" to the name's length.
    std::string common;
    PutLittle(common, 20, 2);
    PutLittle(common, member.Utf8Name ? 0x800 : 0, 2);
    PutLittle(common, member.Deflated ? Z_DEFLATED : 0, 2);
    PutLittle(common, member.DosDate, 4);
    PutLittle(common, crc, 4);
    PutLittle(common, static_cast<uint32_t>(data.size()), 4);
    PutLittle(common, static_cast<uint32_t>(content.size()), 4);
    PutLittle(common, static_cast<uint32_t>(member.Name.size()), 2);
    std::string archive = "PK\x03\x04" + common;
    PutLittle(archive, 0, 2); // no extra field
    archive += member.Name + data;
    // Noted before the directory is appended, since the end record has to state where it starts
    // and how long it is.
    const size_t directoryAt = archive.size();
    archive += "PK\x01\x02";
    PutLittle(archive, 20, 2); // made by: MS-DOS, version 2.0
    archive += common;
    // No extra field or comment, disk 0, no attributes, the local header at 0.
    archive.append(16, '\0');
    archive += member.Name;
    const size_t directorySize = archive.size() - directoryAt;
    archive += "PK\x05\x06";
    PutLittle(archive, 0, 4);
    // The number of entries is given twice, for this disk and for the whole archive; both are 1.
    PutLittle(archive, 1, 2);
    PutLittle(archive, 1, 2);
    PutLittle(archive, static_cast<uint32_t>(directorySize), 4);
    PutLittle(archive, static_cast<uint32_t>(directoryAt), 4);
    PutLittle(archive, 0, 2);
    return archive;
}
