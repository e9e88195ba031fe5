// SPDX-License-Identifier: MIT
#include "CommandRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// Runs the packer as a child process and gives tests the helpers around it: writing and reading
// files, listing folders, making filler bytes and running Python scripts. The short RunPacker
// overload passes default streams to the long one, which starts the process, feeds it input, waits
// and collects a TRun. PUZ_CHECK_PY is Python source that parses the file named by its first
// argument, the argument RunPython supplies.
TRun RunPacker(const QString &folder, const QStringList &arguments)
{
    return RunPacker(folder, arguments, TStreams{});
}

TRun RunPacker(const QString &folder, const QStringList &arguments, const TStreams &streams)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // A redirected stream goes to its file, so the matching Out or Err comes back empty.
    if (!streams.OutputFile.isEmpty())
        process.setStandardOutputFile(streams.OutputFile, QIODevice::Append);
    if (!streams.ErrorFile.isEmpty())
        process.setStandardErrorFile(streams.ErrorFile, QIODevice::Append);
    // The wrapper's first entry becomes the program; its other entries come before the packer path
    // and the packer's own arguments.
    if (streams.Wrapper.isEmpty())
        process.start(QStringLiteral(PACKER_PATH), arguments);
    else
        process.start(streams.Wrapper.front(),
                      streams.Wrapper.mid(1) + QStringList{QStringLiteral(PACKER_PATH)} + arguments);
    process.write(streams.Input);
    // Without this, a packer reading standard input to its end would wait until the timeout.
    process.closeWriteChannel();
    TRun run;
    // Also false when the process could not start. That case, a timeout and a crash all return the
    // default TRun.
    if (!process.waitForFinished(streams.TimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return run;
    run.Exit = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check returns from this helper only, so the calling test function carries on.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FolderContents(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray FakePlayer(int size, int seed)
{
    QByteArray bytes(size, '\0');
    // For a non-negative seed the values stay within 1 to 250, so no byte is zero. Seed 5 starts
    // 6, 13, 20.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(1 + (i * 7 + seed) % 250);
    return bytes;
}

QString RunPython(const char *script, const QString &path)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path});
    // Failure only warns; whatever the script printed is still returned.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning("%s", python.readAllStandardError().constData());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Leaves its verdict in ok and prints nothing, so a caller must append code that reports it. cksum
// rotates right before adding: bytes 1, 2 give 1, then 0x8002.
const char *const PUZ_CHECK_PY = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
def cksum(b, s=0):
    for c in b:
        s = ((s >> 1) | ((s & 1) << 15)) & 0xFFFF
        s = (s + c) & 0xFFFF
    return s
w, h, nclues = data[0x2C], data[0x2D], struct.unpack('<H', data[0x2E:0x30])[0]
version = data[0x18:0x1B]
sol = data[0x34:0x34 + w * h]
state = data[0x34 + w * h:0x34 + 2 * w * h]
pos = 0x34 + 2 * w * h
strings = []
for i in range(3 + nclues + 1):
    end = data.index(b'\0', pos)
    strings.append(data[pos:end])
    pos = end + 1
title, author, copyright = strings[0:3]
clues, notes = strings[3:3 + nclues], strings[-1]
# Files before version 1.3 leave the notes out of the sums.
def text_sum(s):
    for t in (title, author, copyright):
        if t: s = cksum(t + b'\0', s)
    for c in clues: s = cksum(c, s)
    if notes and version >= b'1.3': s = cksum(notes + b'\0', s)
    return s
cib = cksum(data[0x2C:0x34])
parts = [cib, cksum(sol), cksum(state), text_sum(0)]
ok = struct.unpack('<H', data[0x0E:0x10])[0] == cib
ok = ok and struct.unpack('<H', data[0:2])[0] == text_sum(cksum(state, cksum(sol, cib)))
for i in range(4):
    ok = ok and data[0x10 + i] == b'ICHE'[i] ^ (parts[i] & 0xFF)
    ok = ok and data[0x14 + i] == b'ATED'[i] ^ (parts[i] >> 8)
sections = []
while pos < len(data):
    name, length, ck = data[pos:pos + 4].decode(), *struct.unpack('<HH', data[pos + 4:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    ok = ok and cksum(body) == ck and data[pos + 8 + length] == 0
    sections.append((name, body))
    pos += 9 + length
)";
