// SPDX-License-Identifier: MIT
#include "ZipArchive.h"

#include <zip.h>

#include <memory>
#include <vector>

namespace {
struct TArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct TFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

std::string ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string OpenFailure(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return "the ZIP archive is cut short or damaged: its table of contents is missing";
    case ZIP_ER_INCONS:
        return "the ZIP archive is cut short or damaged: its table of contents does not match its files";
    case ZIP_ER_MEMORY:
        return "the ZIP archive could not be read: out of memory";
    default:
        return "the ZIP archive could not be read: " + ZipErrorText(code);
    }
}

bool StartsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

bool LooksLikeZip(const std::string &bytes)
{
    return StartsWith(bytes, "PK\x03\x04") || StartsWith(bytes, "PK\x05\x06");
}

std::string ReadSingleZipMember(const std::string &bytes, std::string &content)
{
    content.clear();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return "the ZIP archive could not be read: out of memory";
    }
    std::unique_ptr<zip_t, TArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        const int code = zip_error_code_zip(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        return OpenFailure(code);
    }
    zip_error_fini(&error);

    std::vector<zip_uint64_t> files;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        const std::string member = name ? name : "";
        if (member.empty() || member.back() == '/' || StartsWith(member, "__MACOSX/"))
            continue;
        files.push_back(static_cast<zip_uint64_t>(i));
    }
    if (files.empty())
        return "the ZIP archive holds no file";
    if (files.size() > 1)
        return "the ZIP archive holds " + std::to_string(files.size())
            + " files; a zipped puzzle holds exactly one";

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), files.front(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > MAX_ZIP_MEMBER)
        return "the file in the ZIP archive is " + std::to_string(stat.size) + " bytes; a puzzle file is at most "
            + std::to_string(MAX_ZIP_MEMBER);
    std::unique_ptr<zip_file_t, TFileCloser> file(zip_fopen_index(archive.get(), files.front(), 0));
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(archive.get()));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            return "the file in the ZIP archive is encrypted";
        if (code == ZIP_ER_COMPNOTSUPP)
            return "the file in the ZIP archive is compressed in a way that cannot be read";
        return "the ZIP archive is damaged: " + ZipErrorText(code);
    }
    // The stated size can lie: the inflated bytes are counted as they come.
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            content.clear();
            return "the ZIP archive is cut short or damaged: its file cannot be inflated ("
                + std::string(zip_file_strerror(file.get())) + ")";
        }
        if (got == 0)
            break;
        if (content.size() + static_cast<size_t>(got) > MAX_ZIP_MEMBER) {
            content.clear();
            return "the file in the ZIP archive inflates to more than the " + std::to_string(MAX_ZIP_MEMBER)
                + " bytes a puzzle file may have";
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    return {};
}
