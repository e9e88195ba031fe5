// SPDX-License-Identifier: MIT
// Start-up: the title from the program's file name, the private folder for the
// progress file, and the record read from the tail of the program file.
#include "RecordFixture.h"
#include "TestPrinting.h"
#include "puzzle/StartUp.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A program file of `size` bytes: filler, then `tail` as its last bytes.
bool WriteProgramFile(const QString &path, qint64 size, const std::string &tail)
{
    // WriteOnly empties an existing file, so what is written below is the whole content.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The filler makes up the difference, so size must be at least the length of the tail. A size
    // of 3 with a tail of 3 bytes gives no filler at all.
    QByteArray filler(int(size - qint64(tail.size())), '\0');
    for (int i = 0; i < filler.size(); ++i)
        filler[i] = char(i * 7 + 3); // never a plausible record by accident
    // The order puts the tail at the very end of the file, and a short write of either part makes
    // the result false.
    return file.write(filler) == filler.size()
        && file.write(tail.data(), qint64(tail.size())) == qint64(tail.size());
}

std::string RecordWithGridSize(int gridSize)
{
    TPuzzleRecord record;
    // The rest of the record stays zero, so the grid size is the one thing that differs between
    // the records made here.
    std::memset(&record, 0, sizeof record);
    record.GridSize = int16_t(gridSize);
    return fixture::RecordBytes(record);
}

mode_t ModeOf(const std::string &path)
{
    struct stat st {};
    // lstat describes a symbolic link itself, not its target, which the symlink test relies on. A
    // failure gives 0, which passes none of the S_ISDIR, S_ISLNK and S_ISREG checks.
    if (::lstat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode;
}

// Must give the same name as PrivateFolderIn uses, for example runkelvo-1000 for user id 1000.
// Several tests put a folder, link or file in its place beforehand and would miss their target
// under another name.
std::string FolderName()
{
    return "runkelvo-" + std::to_string(::getuid());
}
} // namespace

// The file and folder tests work in a QTemporaryDir, which is deleted when the test function ends,
// even after a failed check.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void titleIsTheUpperCasedFileNameLessFourCharacters_data();
    void titleIsTheUpperCasedFileNameLessFourCharacters();

    void fileAboveTheThresholdHasItsTailReadAsTheRecord_data();
    void fileAboveTheThresholdHasItsTailReadAsTheRecord();
    void damagedRecordIsRefusedAndLeavesTheRecordAlone_data();
    void damagedRecordIsRefusedAndLeavesTheRecordAlone();
    void unreadableProgramFileIsAnIoErrorNamingTheFile_data();
    void unreadableProgramFileIsAnIoErrorNamingTheFile();

    void privateFolderIsCreatedForTheOwnerOnly();
    void existingPrivateFolderIsKept();
    void folderOpenToOthersIsRefused_data();
    void folderOpenToOthersIsRefused();
    void symlinkInPlaceOfTheFolderIsRefused();
    void plainFileInPlaceOfTheFolderIsRefused();
    void folderOfAnotherUserIsRefused();
    void missingBaseFolderIsRefused();
    void tempFolderFollowsTmpdirOnlyWhenItIsADirectory();
};

// The long UTF-8 name has ten characters, the last four of two bytes each. Eight bytes must
// therefore go, and cutting just four would leave two of the accented letters behind.
void StartUpTest::titleIsTheUpperCasedFileNameLessFourCharacters_data()
{
    // Paths and titles are byte arrays because one row is not valid UTF-8 and would not survive a
    // trip through QString.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("title");

    QTest::newRow("crossword.run") << QByteArray("crossword.run") << QByteArray("CROSSWORD");
    QTest::newRow("in folders") << QByteArray("/home/ann/puzzles/crossword.run")
                                << QByteArray("CROSSWORD");
    // Folders end at the last slash, so the dots before it do not matter, and of the name's own
    // dots just the one within the last four characters goes.
    QTest::newRow("dotted folders") << QByteArray("/opt/x.y/fun.d/Puzzle.1.exe")
                                    << QByteArray("PUZZLE.1");
    QTest::newRow("two dots") << QByteArray("Puzzle.1.exe") << QByteArray("PUZZLE.1");
    // The cut is by length and does not look for a dot: five characters less four leave one.
    QTest::newRow("no extension") << QByteArray("xword") << QByteArray("X");
    // A name of exactly four characters leaves nothing, and a shorter one gives an empty title
    // too.
    QTest::newRow("four characters") << QByteArray("/usr/bin/game") << QByteArray("");
    QTest::newRow("three characters") << QByteArray("abc") << QByteArray("");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("folder only") << QByteArray("/tmp/crosswords/") << QByteArray("");
    QTest::newRow("digits and marks") << QByteArray("my_puzzle-2 (b).run")
                                      << QByteArray("MY_PUZZLE-2 (B)");
    // Only a to z are upper-cased: é stays é, as one byte or as UTF-8.
    // A UTF-8 name loses its last four characters, not four bytes.
    QTest::newRow("utf-8 name without extension") << QByteArray("r\xC3\xA4tsel\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F")
                                                  << QByteArray("R\xC3\xA4TSEL");
    // These bytes do not form valid UTF-8, so here a byte counts as a character: seven less four
    // leave three, and t is the one that changes.
    QTest::newRow("cp1252 accented") << QByteArray("\xE9t\xE9.run") << QByteArray("\xE9T\xE9");
    QTest::newRow("utf-8 accented") << QByteArray("/tmp/caf\xC3\xA9s.run")
                                    << QByteArray("CAF\xC3\xA9S");
}

void StartUpTest::titleIsTheUpperCasedFileNameLessFourCharacters()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, title);
    // Compared as std::string so that a failure is printed with the bytes outside ASCII escaped.
    QCOMPARE(DerivePuzzleTitle(Bytes(path)), Bytes(title));
}

// A file of PUZZLE_FILE_THRESHOLD bytes or less carries no puzzle.
void StartUpTest::fileAboveTheThresholdHasItsTailReadAsTheRecord_data()
{
    // 561,899 and 561,900 pin the threshold from both sides. The odd size 700,001 shows that the
    // record is found from the end of the file, not at a fixed offset.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("empty") << qint64(0) << false;
    QTest::newRow("one record") << qint64(RECORD_SIZE) << false;
    QTest::newRow("561,899") << qint64(561899) << false;
    QTest::newRow("561,900") << qint64(561900) << true;
    QTest::newRow("700,001") << qint64(700001) << true;
}

void StartUpTest::fileAboveTheThresholdHasItsTailReadAsTheRecord()
{
    QFETCH(qint64, size);
    QFETCH(bool, loaded);

    // The same rows build the grid and name the clues, so the two calls have to be given the same
    // grid.
    TPuzzleRecord written = fixture::RecordFromGrid({"CAT", "A#E", "BED"});
    fixture::NameClues(written, {"CAT", "A#E", "BED"});
    fixture::SetAuthor(written, "Ann");
    written.LanguageCode = 4;
    written.EntryGrid[0][0] = 'C';
    const std::string tail = fixture::RecordBytes(written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("crossword.run");
    // An empty file has no room for the tail. The "one record" file is a complete, valid record
    // without filler, so its size alone must be why it is not loaded.
    QVERIFY(WriteProgramFile(path, std::max<qint64>(size, 0), size >= RECORD_SIZE ? tail : ""));

    TPuzzleRecord record;
    // Known zero contents let the checks below tell whether a load that found no puzzle wrote
    // anything into the record.
    std::memset(&record, 0, sizeof record);
    const TLoadResult result = LoadPuzzleFile(path.toStdString(), record);

    if (!loaded) {
        QCOMPARE(int(result.Outcome), int(TLoadOutcome::NoPuzzle));
        QCOMPARE(record.GridSize, int16_t(0));
        QCOMPARE(fixture::RecordBytes(record), std::string(RECORD_SIZE, '\0'));
        return;
    }
    QCOMPARE(int(result.Outcome), int(TLoadOutcome::Loaded));
    QCOMPARE(result.Message, std::string());
    // Compares the whole record byte for byte; the checks after it show that the fields land where
    // they are expected.
    QCOMPARE(fixture::RecordBytes(record), tail);
    // The first two bytes of the tail are the grid size, the last byte of the
    // file is the language code.
    QCOMPARE(record.GridSize, int16_t(3));
    QCOMPARE(record.LanguageCode, uint8_t(4));
    // The arguments are column, then row, counted from 1: the third letter of the first row CAT is
    // T, while row 3, column 1 would be B.
    QCOMPARE(record.Solution(3, 1), uint8_t('T'));
    QCOMPARE(record.ClueText(1), std::string("word 1"));
}

// 0 and 24 lie just outside the valid range. -1 must be read as a signed number, not as 65535, and
// 32767 is the largest value the 16-bit field holds.
void StartUpTest::damagedRecordIsRefusedAndLeavesTheRecordAlone_data()
{
    QTest::addColumn<int>("gridSize");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("24") << 24;
    QTest::newRow("32767") << 32767;
}

void StartUpTest::damagedRecordIsRefusedAndLeavesTheRecordAlone()
{
    QFETCH(int, gridSize);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("broken.run");
    // 600000 bytes is above the size threshold, so the load gets as far as the grid size instead
    // of ending with NoPuzzle.
    QVERIFY(WriteProgramFile(path, 600000, RecordWithGridSize(gridSize)));

    TPuzzleRecord record;
    std::memset(&record, 0, sizeof record);
    const TLoadResult result = LoadPuzzleFile(path.toStdString(), record);
    QCOMPARE(int(result.Outcome), int(TLoadOutcome::Damaged));
    QCOMPARE(result.Message, "This puzzle is damaged: its grid size " + std::to_string(gridSize)
                                 + " is outside 1 to 23.");
    // A refused record must not reach the caller's copy, not even in part.
    QCOMPARE(fixture::RecordBytes(record), std::string(RECORD_SIZE, '\0'));
}

void StartUpTest::unreadableProgramFileIsAnIoErrorNamingTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("reason");

    // The reason is fetched from strerror at run time because its wording differs between systems
    // and locales.
    QTest::newRow("missing") << "missing.run" << QByteArray(std::strerror(ENOENT));
    // The path goes through the regular file "plain" as if it were a folder, which gives ENOTDIR
    // instead of ENOENT.
    QTest::newRow("under a plain file") << "plain/puzzle.run" << QByteArray(std::strerror(ENOTDIR));
}

void StartUpTest::unreadableProgramFileIsAnIoErrorNamingTheFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteProgramFile(dir.filePath("plain"), 10, ""));
    const std::string path = dir.filePath(name).toStdString();

    TPuzzleRecord record;
    std::memset(&record, 0, sizeof record);
    const TLoadResult result = LoadPuzzleFile(path, record);
    QCOMPARE(int(result.Outcome), int(TLoadOutcome::IoError));
    // The path and the system's reason must both appear in the message, but the words around them
    // are left open.
    QVERIFY2(result.Message.find(path) != std::string::npos, result.Message.c_str());
    QVERIFY2(result.Message.find(reason.toStdString()) != std::string::npos, result.Message.c_str());
    QCOMPARE(record.GridSize, int16_t(0));
}

void StartUpTest::privateFolderIsCreatedForTheOwnerOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string base = dir.path().toStdString();
    const std::string expected = base + "/" + FolderName() + "/";

    // With the mask cleared, the mode seen below is the one the code asked for; a strict mask such
    // as 077 would hide a folder requested with 0777. The mask belongs to the whole process, so it
    // is put back before the first check that could leave the function.
    const mode_t oldMask = ::umask(0);
    const TTempFolder folder = PrivateFolderIn(base);
    ::umask(oldMask);

    QCOMPARE(folder.Error, std::string());
    QCOMPARE(folder.Path, expected);
    const mode_t mode = ModeOf(expected);
    QVERIFY(S_ISDIR(mode));
    // The mask 07777 takes in the set-id and sticky bits too, so the mode must be 0700 and nothing
    // more.
    QCOMPARE(int(mode & 07777), 0700);

    // A base with a trailing slash names the same folder.
    QCOMPARE(PrivateFolderIn(base + "/").Path, expected);
}

void StartUpTest::existingPrivateFolderIsKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/" + FolderName();
    QCOMPARE(::mkdir(folder.c_str(), 0700), 0);
    // This file is the marker: if the folder were deleted and made again, it would be gone at the
    // end.
    QVERIFY(WriteProgramFile(QString::fromStdString(folder + "/CROSSWORD.ANTXS"), 3, "AB\n"));

    const TTempFolder found = PrivateFolderIn(dir.path().toStdString());
    QCOMPARE(found.Error, std::string());
    QCOMPARE(found.Path, folder + "/");
    QVERIFY(QFile::exists(QString::fromStdString(folder + "/CROSSWORD.ANTXS")));
}

void StartUpTest::folderOpenToOthersIsRefused_data()
{
    // The modes all leave the owner full access and differ in what group and others get. 0710 and
    // 0701 show that a lone search bit is enough for a refusal.
    QTest::addColumn<int>("mode");
    QTest::newRow("0777") << 0777;
    QTest::newRow("0770") << 0770;
    QTest::newRow("0750") << 0750;
    QTest::newRow("0710") << 0710;
    QTest::newRow("0707") << 0707;
    QTest::newRow("0701") << 0701;
}

void StartUpTest::folderOpenToOthersIsRefused()
{
    QFETCH(int, mode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/" + FolderName();
    QCOMPARE(::mkdir(folder.c_str(), 0700), 0);
    // mkdir takes the umask off the mode it is given, so 0777 would become 0755 under a mask of
    // 022. chmod sets the exact bits.
    QCOMPARE(::chmod(folder.c_str(), mode_t(mode)), 0);

    const TTempFolder found = PrivateFolderIn(dir.path().toStdString());
    QCOMPARE(found.Path, std::string());
    QVERIFY(!found.Error.empty());
    QCOMPARE(int(ModeOf(folder) & 07777), mode); // refused, not repaired
}

void StartUpTest::symlinkInPlaceOfTheFolderIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string target = dir.path().toStdString() + "/elsewhere";
    // The target is itself an acceptable private folder, so code that followed the link would be
    // content with it. The refusal has to come from the link.
    QCOMPARE(::mkdir(target.c_str(), 0700), 0);
    const std::string link = dir.path().toStdString() + "/" + FolderName();
    QCOMPARE(::symlink(target.c_str(), link.c_str()), 0);

    const TTempFolder found = PrivateFolderIn(dir.path().toStdString());
    QCOMPARE(found.Path, std::string());
    QVERIFY(!found.Error.empty());
    // The link must still be there afterwards, not replaced by a real folder.
    QVERIFY(S_ISLNK(ModeOf(link)));
}

void StartUpTest::plainFileInPlaceOfTheFolderIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string file = dir.path().toStdString() + "/" + FolderName();
    QVERIFY(WriteProgramFile(QString::fromStdString(file), 4, "data"));
    // 0600 gives group and others nothing, so the file's type, not its permissions, must be the
    // reason for the refusal.
    QCOMPARE(::chmod(file.c_str(), 0600), 0);

    const TTempFolder found = PrivateFolderIn(dir.path().toStdString());
    QCOMPARE(found.Path, std::string());
    QVERIFY(!found.Error.empty());
    QVERIFY(S_ISREG(ModeOf(file)));
}

void StartUpTest::folderOfAnotherUserIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/" + FolderName();
    QCOMPARE(::mkdir(folder.c_str(), 0700), 0);
    // Picks a user id that differs from the one running the test, even when that is 65534 itself.
    const uid_t other = ::getuid() == 65534 ? 65533 : 65534;
    // Giving a folder away usually needs root rights, so an ordinary run skips this test. A group
    // of -1 leaves the group alone, and the mode stays 0700, so the owner is what makes the folder
    // unacceptable.
    if (::chown(folder.c_str(), other, gid_t(-1)) != 0)
        QSKIP("cannot give a folder to another user here");

    const TTempFolder found = PrivateFolderIn(dir.path().toStdString());
    QCOMPARE(found.Path, std::string());
    QVERIFY(!found.Error.empty());
}

void StartUpTest::missingBaseFolderIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "gone" was not created, so there is nothing to put the private folder in, and the result is
    // an error with an empty path.
    const TTempFolder found = PrivateFolderIn(dir.path().toStdString() + "/gone");
    QCOMPARE(found.Path, std::string());
    QVERIFY(!found.Error.empty());
}

void StartUpTest::tempFolderFollowsTmpdirOnlyWhenItIsADirectory()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteProgramFile(dir.filePath("plain"), 1, "x"));
    const QByteArray saved = qgetenv("TMPDIR");
    // qgetenv gives an empty result for an unset variable as well as for an empty one, so this
    // flag is needed to restore the right state.
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    // Runs on any return, including that of a failed QCOMPARE, so a changed TMPDIR does not leak
    // into later tests.
    auto restore = qScopeGuard([&] {
        if (hadTmpdir)
            qputenv("TMPDIR", saved);
        else
            qunsetenv("TMPDIR");
    });

    qputenv("TMPDIR", dir.path().toLocal8Bit());
    QCOMPARE(FindTempFolder().Path, dir.path().toStdString() + "/" + FolderName() + "/");

    // This is a folder in the real /tmp, outside the temporary directory, so it is not removed
    // when the test ends.
    const std::string fallback = PrivateFolderIn("/tmp").Path;
    // Covers a regular file, a missing path and an empty value. A variable that is not set at all
    // is a separate case, checked after the loop.
    for (const QString &notADirectory : {dir.filePath("plain"), dir.filePath("gone"), QString()}) {
        qputenv("TMPDIR", notADirectory.toLocal8Bit());
        QCOMPARE(FindTempFolder().Path, fallback);
    }
    qunsetenv("TMPDIR");
    QCOMPARE(FindTempFolder().Path, fallback);
}

// Supplies a main without an application object. The moc file has to be included after the class
// because Q_OBJECT is used in a source file, not a header.
QTEST_APPLESS_MAIN(StartUpTest)
#include "StartUpTest.moc"
