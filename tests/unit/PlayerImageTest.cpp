// SPDX-License-Identifier: MIT
// A player built with symbols is larger than a puzzle program's player part,
// yet carries no puzzle: the tail of its own ELF image is no record.
#include "puzzle/StartUp.h"

#include <QTest>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {
// An ELF64 little-endian header whose section header table (`entries` of 64
// bytes at `tableStart`) ends where the image ends; then filler to `size`
// bytes, the last RECORD_SIZE of them a record of grid size 5.
QByteArray ElfFile(qint64 tableStart, int entries, qint64 size)
{
    QByteArray bytes(int(size), '\x55');
    std::memset(bytes.data(), 0, 64);
    std::memcpy(bytes.data(), "\x7F" "ELF\x02\x01\x01", 7);
    for (int k = 0; k < 8; ++k)
        bytes[0x28 + k] = char((tableStart >> (8 * k)) & 0xFF);
    bytes[0x3A] = 64;
    bytes[0x3C] = char(entries & 0xFF);
    bytes[0x3D] = char(entries >> 8);
    TPuzzleRecord record{};
    record.GridSize = 5;
    std::memcpy(bytes.data() + size - RECORD_SIZE, &record, RECORD_SIZE);
    return bytes;
}
} // namespace

class PlayerImageTest : public QObject {
    Q_OBJECT

private slots:
    void onlyBytesAfterThePlayersImageAreAPuzzle_data();
    void onlyBytesAfterThePlayersImageAreAPuzzle();
    void thisTestProgramCarriesNoPuzzle();
};

void PlayerImageTest::onlyBytesAfterThePlayersImageAreAPuzzle_data()
{
    QTest::addColumn<qint64>("tableStart");
    QTest::addColumn<int>("entries");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("loaded");

    // A player with symbols, 600,000 bytes: its table ends the file.
    QTest::newRow("unstripped player") << qint64(600000 - 30 * 64) << 30 << qint64(600000) << false;
    // A puzzle program: a 300,000-byte player, zero padding, the record.
    QTest::newRow("puzzle program") << qint64(300000 - 30 * 64) << 30 << qint64(579717) << true;
    QTest::newRow("a table that claims more than the file") << qint64(700000) << 30 << qint64(600000) << false;
    QTest::newRow("no section table") << qint64(0) << 0 << qint64(600000) << true;
}

void PlayerImageTest::onlyBytesAfterThePlayersImageAreAPuzzle()
{
    QFETCH(qint64, tableStart);
    QFETCH(int, entries);
    QFETCH(qint64, size);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RunKelvo"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = ElfFile(tableStart, entries, size);
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    TPuzzleRecord record{};
    const TLoadResult result = LoadPuzzleFile(path.toStdString(), record);
    QCOMPARE(int(result.Outcome), int(loaded ? TLoadOutcome::Loaded : TLoadOutcome::NoPuzzle));
    QCOMPARE(int(record.GridSize), loaded ? 5 : 0);
}

void PlayerImageTest::thisTestProgramCarriesNoPuzzle()
{
    TPuzzleRecord record{};
    const TLoadResult result = LoadPuzzleFile(QCoreApplication::applicationFilePath().toStdString(), record);
    QCOMPARE(int(result.Outcome), int(TLoadOutcome::NoPuzzle));
}

QTEST_GUILESS_MAIN(PlayerImageTest)
#include "PlayerImageTest.moc"
