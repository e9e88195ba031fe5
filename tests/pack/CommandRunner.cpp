// SPDX-License-Identifier: MIT
#include "CommandRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

TRun RunPacker(const QString &folder, const QStringList &arguments)
{
    return RunPacker(folder, arguments, TStreams{});
}

TRun RunPacker(const QString &folder, const QStringList &arguments, const TStreams &streams)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (!streams.OutputFile.isEmpty())
        process.setStandardOutputFile(streams.OutputFile, QIODevice::Append);
    if (!streams.ErrorFile.isEmpty())
        process.setStandardErrorFile(streams.ErrorFile, QIODevice::Append);
    process.start(QStringLiteral(PACKER_PATH), arguments);
    process.write(streams.Input);
    process.closeWriteChannel();
    TRun run;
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
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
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
    for (int i = 0; i < size; ++i)
        bytes[i] = char(1 + (i * 7 + seed) % 250);
    return bytes;
}
