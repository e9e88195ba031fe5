// SPDX-License-Identifier: MIT
// The progress file: encoding the player's letters, reading them back, and
// the file itself in the private folder.
#include "RecordFixture.h"
#include "TestFiles.h"
#include "TestPrinting.h"
#include "puzzle/ProgressFile.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The solution is the letter A in each of n by n squares, with no black square among them. n must
// not be negative, since the cast to size_t would turn it into a huge count.
TPuzzleRecord Blank(int n)
{
    return fixture::RecordFromGrid(std::vector<std::string>(size_t(n), std::string(size_t(n), 'A')));
}

// Every square of the whole storage, inside the grid or not, holds `letter`.
void FillEntries(TPuzzleRecord &record, uint8_t letter)
{
    // sizeof covers the whole storage because EntryGrid is an array inside the record; for a
    // pointer it would give the pointer's size.
    std::memset(record.EntryGrid, letter, sizeof record.EntryGrid);
}


// A folder in which no file may be created or replaced, even by root: read
// only, and immutable where the permission bits are not enough. Undone when
// it goes out of scope, so the temporary folder can be removed.
class TLockedFolder {
public:
    // The permission bits are tried first. Root passes over them, so if a file can still be made
    // the immutable flag is added. A second probe then decides Locked, whatever the two calls
    // reported.
    explicit TLockedFolder(const QString &path) : Path(path.toStdString())
    {
        ::chmod(Path.c_str(), 0555);
        if (CanCreateIn())
            SetImmutable(true);
        Locked = !CanCreateIn();
    }
    ~TLockedFolder()
    {
        // The flag must go before the mode is changed, because Linux refuses chmod on an immutable
        // folder.
        SetImmutable(false);
        ::chmod(Path.c_str(), 0700);
    }
    // False means that neither way worked here, and the test has to be skipped.
    bool Locked = false;

private:
    bool CanCreateIn() const
    {
        const std::string probe = Path + "/probe";
        // With O_EXCL a success means the file was made by this very call. It is removed again at
        // once, so it cannot show up in a later listing of the folder.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
    void SetImmutable(bool on)
    {
        // The flags are read and set through an open descriptor, and reading is still permitted at
        // mode 0555.
        const int fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        // The present flags are read first so that just the immutable bit changes. On a file
        // system without such flags the first call fails and nothing is set.
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    std::string Path;
};
} // namespace

// The first tests work in memory with EncodeProgress and DecodeProgress. The later ones go through
// SaveProgress and RestoreProgress, each in a temporary folder of its own, so no test depends on
// what another left behind.
class ProgressFileTest : public QObject {
    Q_OBJECT

private slots:
    void emptySeventeenGridIsSeventeenLinesOfBlanks();
    void squareIsItsColumnInItsRowsLine_data();
    void squareIsItsColumnInItsRowsLine();
    void decodingFillsTheGridLineByLine_data();
    void decodingFillsTheGridLineByLine();
    void largerGridFileFillsTheTopLeftSquareOnly();
    void encodeThenDecodeGivesTheSameLetters();

    void missingFileRestoresNothing();
    void fileOfMoreThan64KiBIsIgnoredWithAMessage_data();
    void fileOfMoreThan64KiBIsIgnoredWithAMessage();
    void unreadableFileChangesNothing();
    void savedFileIsReadBackWhole();
    void saveReplacesTheOldFileLeavingNoTemporaryFile();
    void saveIntoAMissingFolderFailsNamingTheFile();
    void saveIntoALockedFolderFailsAndKeepsTheOldFile();
    void failedReplaceLeavesNoTemporaryFile();
};

void ProgressFileTest::emptySeventeenGridIsSeventeenLinesOfBlanks()
{
    std::string expected;
    for (int row = 0; row < 17; ++row)
        expected += std::string(17, ' ') + "\r\n";
    const std::string text = EncodeProgress(Blank(17));
    // 17 lines of 17 blanks and two bytes of line end make 17 * 19 = 323. The length is compared
    // first because it is easier to read in a failure than two strings of blanks.
    QCOMPARE(int(text.size()), 323);
    QCOMPARE(text, expected);
}

void ProgressFileTest::squareIsItsColumnInItsRowsLine_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    // The offset of a square is (row - 1) * 19 + (col - 1), as columns and rows count from 1 and a
    // line takes 19 bytes. Column 1 of row 2 is at 19, and column 17 of row 17 at 304 + 16 = 320.
    QTest::addColumn<int>("index");

    QTest::newRow("column 3 of row 1 is the third character") << 3 << 1 << 2;
    QTest::newRow("column 1 of row 2 follows the first CR LF") << 1 << 2 << 19;
    QTest::newRow("column 17 of row 17") << 17 << 17 << 16 * 19 + 16;
}

void ProgressFileTest::squareIsItsColumnInItsRowsLine()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, index);

    TPuzzleRecord record = Blank(17);
    record.SetEntry(col, row, 'Q');
    record.SetEntry(18, row, 'Z');  // beyond the grid: not written
    // Built from offsets and not with EncodeProgress: blanks throughout, then CR and LF at places
    // 17 and 18 of each line, then the one letter.
    std::string expected(323, ' ');
    for (int line = 0; line < 17; ++line) {
        expected[size_t(line * 19 + 17)] = '\r';
        expected[size_t(line * 19 + 18)] = '\n';
    }
    expected[size_t(index)] = 'Q';
    QCOMPARE(EncodeProgress(record), expected);
}

void ProgressFileTest::decodingFillsTheGridLineByLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("entries");

    // The first four rows share this result, so the kind of line end, or a missing one at the end,
    // must make no difference.
    const QByteArrayList abc{"AB ", "C D", "  E"};
    QTest::newRow("CR LF") << QByteArray("AB \r\nC D\r\n  E\r\n") << abc;
    QTest::newRow("LF") << QByteArray("AB \nC D\n  E\n") << abc;
    QTest::newRow("CR") << QByteArray("AB \rC D\r  E\r") << abc;
    QTest::newRow("no end on the last line") << QByteArray("AB \r\nC D\r\n  E") << abc;
    // The empty line uses up row 2, so GHI lands in row 3 and does not move up.
    QTest::newRow("empty lines count")
        << QByteArray("ABC\r\n\r\nGHI\r\n") << QByteArrayList{"ABC", "   ", "GHI"};
    QTest::newRow("empty lines count, CR") << QByteArray("ABC\r\rGHI\r")
                                           << QByteArrayList{"ABC", "   ", "GHI"};
    // CR LF is one line end, but in the other order LF ends row 1 and CR ends an empty row 2.
    QTest::newRow("LF CR is two line ends") << QByteArray("ABC\n\rGHI\n")
                                            << QByteArrayList{"ABC", "   ", "GHI"};
    // The length is given because QByteArray would otherwise stop at the NUL. Row 2 keeps the C
    // before it, and everything after it comes out blank.
    QTest::newRow("NUL ends the text")
        << QByteArray("AB \r\nC\0D\r\n  E\r\n", 15) << QByteArrayList{"AB ", "C  ", "   "};
    QTest::newRow("short lines") << QByteArray("AB\r\nC\r\n\r\n")
                                 << QByteArrayList{"AB ", "C  ", "   "};
    QTest::newRow("missing lines") << QByteArray("ABC\r\n") << QByteArrayList{"ABC", "   ", "   "};
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{"   ", "   ", "   "};
    // The fourth character of a line is dropped, not carried into the next row, and so is the
    // fourth line.
    QTest::newRow("longer and further lines ignored")
        << QByteArray("ABCD\r\nEFGH\r\nIJKL\r\nMNOP\r\n") << QByteArrayList{"ABC", "EFG", "IJK"};
    // Letters are not raised to capitals, and bytes above 0x7F and a tab pass through as they are.
    QTest::newRow("small letters and digits unchanged")
        << QByteArray("ab1\r\n9z.\r\n\xE9\xDB\t\r\n")
        << QByteArrayList{"ab1", "9z.", "\xE9\xDB\t"};
    QTest::newRow("a blank empties a square") << QByteArray("   \r\n   \r\n   \r\n")
                                              << QByteArrayList{"   ", "   ", "   "};
}

// Every square of the grid is set from the text, so a blank, a short line or a
// missing line empties a square that held a letter.
void ProgressFileTest::decodingFillsTheGridLineByLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, entries);

    TPuzzleRecord record = fixture::RecordFromGrid({"ABC", "D#F", "GHI"});
    // With Z everywhere beforehand, a square that decoding skips shows up as a Z, inside the grid,
    // and a square it should not touch shows up as a loss of Z outside.
    FillEntries(record, 'Z');
    DecodeProgress(record, text.toStdString());
    // The black square in the middle takes its character like its neighbours: the row with longer
    // lines expects an F there.
    QCOMPARE(fixture::EntryRows(record), Rows(entries));
    // EntryRows shows an empty square as a blank, so the comparison above cannot tell a stored 0
    // from a stored ' '.
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col)
            QVERIFY2(record.Entry(col, row) != ' ', "a blank is stored as 0, an empty square");
    QCOMPARE(record.Entry(4, 1), uint8_t('Z')); // beyond the grid: untouched
    QCOMPARE(record.Entry(1, 4), uint8_t('Z'));
}

// A file written for a 23 x 23 grid, read into a 17 x 17 puzzle.
void ProgressFileTest::largerGridFileFillsTheTopLeftSquareOnly()
{
    // The letters run on along both columns and rows, so text shifted by one square does not
    // match. Column 1 of row 1 holds C, and the next square in either direction holds D.
    TPuzzleRecord large = Blank(23);
    for (int row = 1; row <= 23; ++row)
        for (int col = 1; col <= 23; ++col)
            large.SetEntry(col, row, uint8_t('A' + (col + row) % 26));
    const std::string text = EncodeProgress(large);
    // 23 lines of 23 letters and two bytes of line end, 575 in all.
    QCOMPARE(int(text.size()), 23 * 25);

    TPuzzleRecord record = Blank(17);
    DecodeProgress(record, text);
    // The loop goes over the larger grid on purpose: the squares beyond 17 must still be 0 in the
    // smaller puzzle's storage.
    for (int row = 1; row <= 23; ++row)
        for (int col = 1; col <= 23; ++col)
            QCOMPARE(record.Entry(col, row),
                     col <= 17 && row <= 17 ? uint8_t('A' + (col + row) % 26) : uint8_t(0));
}

void ProgressFileTest::encodeThenDecodeGivesTheSameLetters()
{
    TPuzzleRecord record = fixture::RecordFromGrid({"CAT#", "A#OX", "REEF", "#ATE"});
    fixture::SetEntries(record, {"Ca7 ", "\xC9 \x8A ", "    ", " xyz"});
    const std::string text = EncodeProgress(record);
    QCOMPARE(text, std::string("Ca7 \r\n\xC9 \x8A \r\n    \r\n xyz\r\n"));

    TPuzzleRecord back = fixture::RecordFromGrid({"CAT#", "A#OX", "REEF", "#ATE"});
    // The second record starts full of Q, so blanks have to be carried across as well as letters.
    FillEntries(back, 'Q');
    DecodeProgress(back, text);
    QCOMPARE(fixture::EntryRows(back), fixture::EntryRows(record));
}

void ProgressFileTest::missingFileRestoresNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TPuzzleRecord record = Blank(3);
    fixture::SetEntries(record, {"ABC", "DEF", "GHI"});
    // No file is the normal state of a puzzle not yet played, so the result is Ok with no message,
    // and the letters already in the record stay.
    const TFileResult result = RestoreProgress(record, dir.filePath("CROSSWORD.ANTXS").toStdString());
    QVERIFY(result.Ok);
    QCOMPARE(result.Message, std::string());
    QCOMPARE(fixture::EntryRows(record), std::vector<std::string>({"ABC", "DEF", "GHI"}));
}

void ProgressFileTest::fileOfMoreThan64KiBIsIgnoredWithAMessage_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");

    // The limit itself is still read; one byte more is refused.
    QTest::newRow("64 KiB") << 65536 << true;
    QTest::newRow("64 KiB and a byte") << 65537 << false;
    QTest::newRow("1 MiB") << (1 << 20) << false;
}

void ProgressFileTest::fileOfMoreThan64KiBIsIgnoredWithAMessage()
{
    QFETCH(int, size);
    QFETCH(bool, read);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("CROSSWORD.ANTXS");
    QByteArray text("XYZ\r\nXYZ\r\nXYZ\r\n");
    // The 15 bytes of text are filled up with blanks to the wanted size. These stand on a fourth
    // line, which a grid of three rows ignores, so the file of 65536 bytes still gives XYZ three
    // times.
    text += QByteArray(size - text.size(), ' ');
    QVERIFY(WriteFile(path, text));

    TPuzzleRecord record = Blank(3);
    fixture::SetEntries(record, {"ABC", "DEF", "GHI"});
    const TFileResult result = RestoreProgress(record, path.toStdString());
    if (read) {
        QVERIFY(result.Ok);
        QCOMPARE(fixture::EntryRows(record), std::vector<std::string>({"XYZ", "XYZ", "XYZ"}));
    } else {
        QVERIFY(!result.Ok);
        QVERIFY2(result.Message.find(path.toStdString()) != std::string::npos,
                 result.Message.c_str());
        // A file that is too large is refused whole: its first lines would have fitted, yet none
        // of them reaches the record.
        QCOMPARE(fixture::EntryRows(record), std::vector<std::string>({"ABC", "DEF", "GHI"}));
    }
}

// A folder where the progress file should be: nothing to read, nothing changed.
void ProgressFileTest::unreadableFileChangesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("CROSSWORD.ANTXS");
    QVERIFY(QDir().mkdir(path));

    TPuzzleRecord record = Blank(3);
    fixture::SetEntries(record, {"ABC", "DEF", "GHI"});
    // What the result says about a folder is checked in restoreTellsMissingFromUnreadable; here it
    // is the letters that matter.
    RestoreProgress(record, path.toStdString());
    QCOMPARE(fixture::EntryRows(record), std::vector<std::string>({"ABC", "DEF", "GHI"}));
}

void ProgressFileTest::savedFileIsReadBackWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath("CROSSWORD.ANTXS").toStdString();

    TPuzzleRecord record = Blank(17);
    record.SetEntry(3, 1, 'W');
    // The last square and a byte above 0x7F: a file cut short or converted to another encoding
    // would lose it.
    record.SetEntry(17, 17, '\xC9');
    const TFileResult saved = SaveProgress(record, path);
    QVERIFY2(saved.Ok, saved.Message.c_str());
    // The file holds the encoded text and nothing more, neither a header nor a closing byte.
    QCOMPARE(Bytes(ReadFile(QString::fromStdString(path))), EncodeProgress(record));

    TPuzzleRecord back = Blank(17);
    const TFileResult restored = RestoreProgress(back, path);
    QVERIFY2(restored.Ok, restored.Message.c_str());
    QCOMPARE(fixture::EntryRows(back), fixture::EntryRows(record));
}

void ProgressFileTest::saveReplacesTheOldFileLeavingNoTemporaryFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("CROSSWORD.ANTXS");
    QVERIFY(WriteFile(path, QByteArray(5000, 'O'))); // longer than the new content

    TPuzzleRecord record = Blank(3);
    fixture::SetEntries(record, {"NEW", " A ", "   "});
    // The first save replaces the long old file, the next two replace one the program wrote
    // itself.
    for (int i = 0; i < 3; ++i) {
        const TFileResult saved = SaveProgress(record, path.toStdString());
        QVERIFY2(saved.Ok, saved.Message.c_str());
    }
    // These are 15 bytes where 5000 stood, so a save that wrote over the old content without
    // shortening it would leave a tail of O.
    QCOMPARE(ReadFile(path), QByteArray("NEW\r\n A \r\n   \r\n"));
    // Hidden and system entries are listed too, so a temporary file whose name begins with a dot
    // would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                        | QDir::NoDotAndDotDot),
             QStringList{"CROSSWORD.ANTXS"});
}

void ProgressFileTest::saveIntoAMissingFolderFailsNamingTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder "gone" is never made. Saving must report that, not create the folder.
    const std::string path = dir.filePath("gone/CROSSWORD.ANTXS").toStdString();

    const TFileResult saved = SaveProgress(Blank(3), path);
    QVERIFY(!saved.Ok);
    QVERIFY2(saved.Message.find(path) != std::string::npos, saved.Message.c_str());
    // The message carries the system's own words for the error, so the test asks strerror for them
    // and does not spell them out.
    QVERIFY2(saved.Message.find(std::strerror(ENOENT)) != std::string::npos,
             saved.Message.c_str());
    QVERIFY(!QFile::exists(dir.filePath("gone")));
}

void ProgressFileTest::saveIntoALockedFolderFailsAndKeepsTheOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("private");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/CROSSWORD.ANTXS";
    const QByteArray old("OLD\r\nOLD\r\nOLD\r\n");
    QVERIFY(WriteFile(path, old));

    // Locked after the old file is written, since nothing can be created from here on. Being
    // declared after dir, it is destroyed before it, also when the test skips or fails, so the
    // folder can be removed.
    TLockedFolder locked(folder);
    if (!locked.Locked)
        QSKIP("cannot make a folder unwritable here");

    TPuzzleRecord record = Blank(3);
    fixture::SetEntries(record, {"NEW", "NEW", "NEW"});
    const TFileResult saved = SaveProgress(record, path.toStdString());
    QVERIFY(!saved.Ok);
    QVERIFY2(saved.Message.find(path.toStdString()) != std::string::npos, saved.Message.c_str());
    // Missing permission bits give EACCES and the immutable flag gives EPERM, so the reason
    // depends on which of the two did the locking.
    const bool namesReason = saved.Message.find(std::strerror(EACCES)) != std::string::npos
        || saved.Message.find(std::strerror(EPERM)) != std::string::npos;
    QVERIFY2(namesReason, saved.Message.c_str());
    // The folder may still be read while it is locked, so the old content is checked in place.
    QCOMPARE(ReadFile(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                    | QDir::NoDotAndDotDot),
             QStringList{"CROSSWORD.ANTXS"});
}

// A folder of the same name stands where the file goes: the new content is
// written, cannot take the folder's place, and must not be left lying about.
void ProgressFileTest::failedReplaceLeavesNoTemporaryFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("CROSSWORD.ANTXS");
    QVERIFY(QDir().mkdir(path));
    // The file inside proves that the folder was neither emptied nor replaced by the failed save.
    QVERIFY(WriteFile(path + "/inside", "kept"));

    const TFileResult saved = SaveProgress(Blank(3), path.toStdString());
    QVERIFY(!saved.Ok);
    QVERIFY2(saved.Message.find(path.toStdString()) != std::string::npos, saved.Message.c_str());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                        | QDir::NoDotAndDotDot),
             QStringList{"CROSSWORD.ANTXS"});
    QCOMPARE(ReadFile(path + "/inside"), QByteArray("kept"));
}

// Runs the tests without an application object. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(ProgressFileTest)
#include "ProgressFileTest.moc"
