// SPDX-License-Identifier: MIT
// ZIP archives that carry one puzzle file (a zipped .jpz), read from memory
// through minizip and written back with zlib alone. Only the packer links this; the player never reads ZIP.
#pragma once

#include <cstdint>
#include <string>

// Whether the bytes open like a ZIP archive (a local file header, or the end
// record of an empty archive).
bool LooksLikeZip(const std::string &bytes);

// The most a member may inflate to: a file larger than this is refused
// before more is inflated, so that a small archive cannot fill the memory.
constexpr size_t MAX_ZIP_MEMBER = 8 * 1024 * 1024;

// The content of the one file the archive holds (folders and a "__MACOSX/"
// folder of resource forks aside) into `content`. Empty on success;
// otherwise one sentence on what is wrong: not a ZIP archive, cut short or
// damaged, encrypted, no file or several, a member larger than
// MAX_ZIP_MEMBER.
std::string ReadSingleZipMember(const std::string &bytes, std::string &content);

// What an archive's one file keeps when it is written again.
struct TZipMember {
    std::string Name;
    bool Deflated = true;
    uint32_t DosDate = 0; // the time and date of the file, as ZIP keeps them
    bool Utf8Name = false;
};
// As ReadSingleZipMember, and the member's name, method and date into `member`.
std::string ReadSingleZipMember(const std::string &bytes, std::string &content, TZipMember &member);
// An archive of one file, `content` under the member's name and date,
// deflated or stored as the member says.
std::string ZipSingleMember(const TZipMember &member, const std::string &content);
