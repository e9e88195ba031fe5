// SPDX-License-Identifier: MIT
#include "OpenPuzzle.h"

#include "ImportedPuzzle.h"
#include "IpuzFile.h"
#include "PuzFile.h"
#include "TextPuzzle.h"
#include "puzzle/StartUp.h"

#include <cstring>

namespace {
// "FILE:LINE: message", with `kind` ("warning: ") before the message.
void Format(const std::string &path, const std::vector<TPuzzleError> &from, std::vector<std::string> &to,
            const std::string &kind = {})
{
    for (TPuzzleError error : from) {
        error.Message = kind + error.Message;
        to.push_back(FormatPuzzleError(path, error));
    }
}

void Refuse(const std::string &path, const std::string &why, TOpenedPuzzle &opened)
{
    opened.Errors.push_back(FormatPuzzleError(path, {0, why}));
}

// Takes `record` when the player can play it.
void TakeRecord(const std::string &path, const TPuzzleRecord &record, TOpenedPuzzle &opened)
{
    const std::string damage = ValidateRecord(record);
    if (!damage.empty())
        Refuse(path, damage, opened);
    else
        opened.Record = record;
}
} // namespace

TOpenedPuzzle OpenPuzzle(const std::string &path)
{
    TOpenedPuzzle opened;
    std::string bytes;
    const std::string failure = ReadPuzzleFile(path, bytes);
    if (!failure.empty()) {
        Refuse(path, failure, opened);
        return opened;
    }
    const TSourceKind kind = DetectSourceKind(bytes, path);
    if (kind == TSourceKind::Program && static_cast<long long>(bytes.size()) <= PUZZLE_FILE_THRESHOLD) {
        Refuse(path, "a program that carries no puzzle", opened);
        return opened;
    }
    if (kind == TSourceKind::Program || kind == TSourceKind::Record) {
        // A puzzle program carries its record at the tail; a record file is one.
        TPuzzleRecord record{};
        std::memcpy(&record, bytes.data() + bytes.size() - RECORD_SIZE, RECORD_SIZE);
        TakeRecord(path, record, opened);
        return opened;
    }

    // Long texts are cut here rather than by the readers, so that these
    // warnings are known for what they are.
    TImportResult source;
    if (kind == TSourceKind::Puz)
        source = ReadPuz(bytes, {});
    else if (kind == TSourceKind::Ipuz)
        source = ReadIpuz(bytes, {});
    else
        source.Errors = ParseTextPuzzle(bytes, source.Model);
    std::vector<TPuzzleError> shortened;
    if (source.Ok())
        ShortenTexts(source.Model, shortened);
    Format(path, shortened, opened.Warnings, "warning: ");
    Format(path, source.Warnings, opened.Warnings, "warning: ");
    if (!source.Ok()) {
        Format(path, source.Errors, opened.Errors);
        return opened;
    }
    const TBuildResult built = BuildPuzzleRecord(source.Model);
    if (!built.Ok()) {
        Format(path, built.Errors, opened.Errors);
        return opened;
    }
    TakeRecord(path, built.Record, opened);
    return opened;
}
