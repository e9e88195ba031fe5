// SPDX-License-Identifier: MIT
#include "OpenPuzzle.h"

#include "ImportedPuzzle.h"
#include "IpuzFile.h"
#include "ProgramWriter.h"
#include "PuzFile.h"
#include "RecordProjection.h"
#include "TextPuzzle.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/StartUp.h"

#include <cstring>

namespace {
// "FILE:LINE: message", with `kind` ("warning: ") before the message.
void Format(const std::string &path, const std::vector<TPuzzleError> &from, std::vector<std::string> &to,
            const std::string &kind = {})
{
    // Each error is taken by value, so the prefix goes into a copy and the caller's list stays as
    // it was.
    for (TPuzzleError error : from) {
        error.Message = kind + error.Message;
        to.push_back(FormatPuzzleError(path, error));
    }
}

void Refuse(const std::string &path, const std::string &why, TOpenedPuzzle &opened)
{
    opened.Errors.push_back(FormatPuzzleError(path, {0, why}));
}
} // namespace

// Failure is reported through Errors, not thrown here. A program or record already holds a packed
// puzzle at its end, which is read back; any other kind is parsed as source and its record
// derived.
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
    // A program of exactly the threshold size is refused too; only a larger one can have a puzzle
    // appended.
    if (kind == TSourceKind::Program && static_cast<long long>(bytes.size()) <= PUZZLE_FILE_THRESHOLD) {
        Refuse(path, "a program that carries no puzzle", opened);
        return opened;
    }
    if (kind == TSourceKind::Program || kind == TSourceKind::Record) {
        // The record copy is checked as a player of records checks it.
        TPuzzleRecord record{};
        // The record is the last RECORD_SIZE bytes; copying it out avoids relying on the buffer's
        // alignment.
        std::memcpy(&record, bytes.data() + bytes.size() - RECORD_SIZE, RECORD_SIZE);
        const std::string damage = ValidateRecord(record);
        if (!damage.empty()) {
            Refuse(path, damage, opened);
            return opened;
        }
        bool hasFull = false;
        const TIoResult found = PuzzleAtEnd(path, bytes, opened.Full, opened.Record, hasFull);
        if (!found.Ok) {
            // Full and Record were handed over to be filled, so the reset drops anything half
            // read. It must precede the push, or it would erase the message.
            opened = TOpenedPuzzle{};
            opened.Errors.push_back(found.Message);
        }
        return opened;
    }

    const TImportResult source = ReadPuzzleSource(kind, bytes, {});
    // Done before the failure check, so a refused source still shows its warnings.
    Format(path, source.Warnings, opened.Warnings, "warning: ");
    if (!source.Ok()) {
        Format(path, source.Errors, opened.Errors);
        return opened;
    }
    opened.Full = source.Full;
    opened.Record = ProjectRecord(source.Full);
    return opened;
}

std::string OpenedBytes(const TOpenedPuzzle &opened)
{
    // The record goes last because OpenPuzzle takes it from the final RECORD_SIZE bytes.
    return FullPuzzleWithTrailer(opened.Full) + RecordBytes(opened.Record);
}
