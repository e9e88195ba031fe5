// SPDX-License-Identifier: MIT
// Letters kept while the solver plays: saved soon after every change, in the
// puzzle's own folder, with unreadable files kept aside, leftovers of cut-short
// saves removed, old temporary files carried over, and links followed.
#include "PlayerFixture.h"

#include "puzzle/ProgressStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Fixture;

namespace {
// An unopenable file gives the text "<unreadable>" instead of an empty array, so a comparison
// cannot mistake a missing file for an empty one, and the polling comparisons below can call this
// before the file exists.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Opening for writing cuts an existing file to nothing first. The file closes when the function
// returns, so the bytes are out of Qt's buffer before the player under test starts.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An empty 5 x 5 grid as the player writes it: five rows of five characters, each ended by CR LF.
// Black squares are written as spaces, just like empty white ones.
const QByteArray Empty5("     \r\n     \r\n     \r\n     \r\n     \r\n");

// Another 5 x 5 puzzle with Grid5's black squares.
std::vector<std::string> OtherGrid5()
{
    // With the black squares in the same places, an untouched first row reads "..#.." for both
    // puzzles. Only the solution letters tell them apart, and the tests below rely on that being
    // enough for separate folders.
    return {"XY#ZW", "V#UTS", "RQPON", "M#L##", "KJIHG"};
}
} // namespace

// Each test starts a real player on its own folders, acts on its window, and then compares the
// bytes on disk with the rows shown in the grid. Files that must be found at start are put in
// place before Start is called.
class KeepingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    // Runs after each test and each data row, so a message box that was not announced fails the
    // row it appeared in.
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void lettersAreSavedWithinASecondWhileTheWindowStaysOpen();
    void unreadableFileIsKeptAsideAndTheSolverTold_data();
    void unreadableFileIsKeptAsideAndTheSolverTold();
    void leftoversOfACutShortSaveAreRemovedAtStart();
    void lettersOfTheOldTemporaryFolderAreCarriedOverOnce_data();
    void lettersOfTheOldTemporaryFolderAreCarriedOverOnce();
    void carriedLettersAreLaidOverThoseOfTheStateFolder();
    void twoPuzzlesOfOneNameKeepTheirOwnLetters();
    void linkTheSolverMadeIsReadAndWrittenThrough();
};

void KeepingTest::lettersAreSavedWithinASecondWhileTheWindowStaysOpen()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // Starting the player does not count as a change; the typed letters below are what makes a
    // save due.
    QVERIFY(!form.Keeper.SaveDue());
    p.Click(3, 3);
    p.Type(QStringLiteral("klm"));
    QVERIFY(form.Keeper.SaveDue());
    // Polls the file until it matches and gives up after 3000 ms, so three seconds is the limit
    // actually enforced. K stands in column 3 of row 3, hence the two leading spaces.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(p.ProgressPath()),
                              QByteArray("     \r\n     \r\n  KLM\r\n     \r\n     \r\n"), 3000);
    // Nothing more is due once the letters are on disk: no timer while idle.
    QVERIFY(!form.Keeper.SaveDue());

    // A second change after the first save has finished shows that saving starts again, and that
    // the whole grid is rewritten with KLM still in it.
    p.Click(1, 5);
    p.Type(QStringLiteral("p"));
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(p.ProgressPath()),
                              QByteArray("     \r\n     \r\n  KLM\r\n     \r\nP    \r\n"), 3000);
    // The folder must not be listed while the writer is still at work, or the exact list below
    // could depend on timing.
    form.Keeper.WaitForWriter();
    // The list is exact and includes hidden files, so a temporary file left by either save fails
    // the test. The lock file is expected to stay.
    QCOMPARE(QDir(p.ProgressFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("CROSSWORD.ANTXS"), QStringLiteral("CROSSWORD.ANTXS.lock")}));
    QVERIFY(form.close());
}

void KeepingTest::unreadableFileIsKeptAsideAndTheSolverTold_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("larger than 64 KiB") << false;
    QTest::newRow("a folder in the file's place") << true;
}

void KeepingTest::unreadableFileIsKeptAsideAndTheSolverTold()
{
    QFETCH(bool, folder);
    TPlayer p(MakeRecord(Grid5()));
    // 70000 bytes is just over the limit of 64 x 1024 = 65536.
    const QByteArray big(70000, 'Z');
    if (folder) {
        // The parents come first in the list because each folder is made inside the one before it.
        // The last entry puts a folder where the progress file belongs, and the file inside it
        // later proves that the contents were kept.
        QVERIFY(MakePrivateFolders({p.StateHome(), p.PrivateFolder(), p.ProgressFolder(), p.ProgressPath()}));
        QVERIFY(WriteAll(p.ProgressPath() + "/inside", "kept"));
    } else {
        QVERIFY(p.WriteProgress(big));
    }
    // Must come before Start, since the box is raised by starting and cleanup would otherwise
    // report it as unexpected.
    p.Boxes.Expect();
    QVERIFY(p.Start());
    QTRY_COMPARE(p.Boxes.Seen.size(), 1);
    const QString aside = p.ProgressPath() + QStringLiteral(".unreadable");
    QVERIFY2(p.Boxes.Seen.first().contains(aside), qPrintable(p.Boxes.Seen.first()));
    QCOMPARE(p.Entries(1), QStringLiteral("..#.."));
    if (folder)
        QCOMPARE(ReadAll(aside + "/inside"), QByteArray("kept"));
    else
        QCOMPARE(ReadAll(aside), big);

    QVERIFY(p.Form().close());
    // Closing writes a fresh file under the usual name although nothing was typed, which also
    // shows that the unreadable one no longer occupies that place.
    QCOMPARE(ReadAll(p.ProgressPath()), Empty5);
}

void KeepingTest::leftoversOfACutShortSaveAreRemovedAtStart()
{
    TPlayer p(MakeRecord(Grid5()));
    // A file with fewer rows than the grid is accepted: the missing squares are read as empty.
    QVERIFY(p.WriteProgress("AB\r\n"));
    const QString ours = p.ProgressPath() + QStringLiteral(".save-Ab12Cd");
    // Same folder and same suffix, but another puzzle's file name. It has to survive, because
    // removal is limited to leftovers of the puzzle being started.
    const QString others = p.ProgressFolder() + QStringLiteral("OTHER.ANTXS.save-Ab12Cd");
    QVERIFY(WriteAll(ours, "half"));
    QVERIFY(WriteAll(others, "half"));
    QVERIFY(p.Start());
    QVERIFY(!QFile::exists(ours));
    QVERIFY(QFile::exists(others));
    QCOMPARE(p.Entries(1), QStringLiteral("AB#.."));
}

void KeepingTest::lettersOfTheOldTemporaryFolderAreCarriedOverOnce_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::newRow("by name, as older players kept them") << false;
    QTest::newRow("in the puzzle's folder, kept while the state folder was refused") << true;
}

// The file of the temporary folder used before is read once: a different
// puzzle of the same name that starts later does not see it.
void KeepingTest::lettersOfTheOldTemporaryFolderAreCarriedOverOnce()
{
    QFETCH(bool, keyed);
    auto tmp = NewTempDir();
    {
        TPlayer first(MakeRecord(Grid5()), tmp->path());
        // Without the key the file lies directly in the temporary folder, and the list below then
        // names that folder twice, so making a folder that exists already must succeed.
        const QString folder = first.TempProgressFolder()
            + (keyed ? QString::fromStdString(PuzzleKey(MakeRecord(Grid5()))) + '/' : QString());
        QVERIFY(MakePrivateFolders({first.TempProgressFolder(), folder}));
        QVERIFY(WriteAll(folder + "CROSSWORD.ANTXS", "AB\r\n"));
        QVERIFY(first.Start());
        QCOMPARE(first.Entries(1), QStringLiteral("AB#.."));
        // No waiting here: the letters must be in the state folder by the time Start returns,
        // since the old copy is gone by then too.
        QCOMPARE(ReadAll(first.ProgressPath()), QByteArray("AB   \r\n     \r\n     \r\n     \r\n     \r\n"));
        QVERIFY(!QFile::exists(folder + "CROSSWORD.ANTXS"));
        QVERIFY(first.Form().close());
    }
    TPlayer other(MakeRecord(OtherGrid5()), tmp->path());
    QVERIFY(other.Start());
    QCOMPARE(other.Entries(1), QStringLiteral("..#.."));
    QVERIFY(other.Form().close());
}

// An older player that passed the state folder over started from an empty
// grid: the letters typed then and the ones kept before are both kept, the
// later ones winning a square both filled.
void KeepingTest::carriedLettersAreLaidOverThoseOfTheStateFolder()
{
    auto tmp = NewTempDir();
    TPlayer p(MakeRecord(Grid5()), tmp->path());
    QVERIFY(p.WriteProgress("AB   \r\n     \r\nIJ   \r\n"));
    const QString folder = p.TempProgressFolder() + QString::fromStdString(PuzzleKey(MakeRecord(Grid5()))) + '/';
    QVERIFY(MakePrivateFolders({p.TempProgressFolder(), folder}));
    // A space in the later file does not erase. In row 1, X replaces A, B stays under the space,
    // and C and D are added, giving "XB#CD". Row 3 is absent from this file, so IJ stays.
    QVERIFY(WriteAll(folder + "CROSSWORD.ANTXS", "X  CD\r\n"));
    QVERIFY(p.Start());
    QCOMPARE(p.Entries(1), QStringLiteral("XB#CD"));
    QCOMPARE(p.Entries(3), QStringLiteral("IJ..."));
    QCOMPARE(ReadAll(p.ProgressPath()), QByteArray("XB CD\r\n     \r\nIJ   \r\n     \r\n     \r\n"));
    QVERIFY(!QFile::exists(folder + "CROSSWORD.ANTXS"));
    QVERIFY(p.Form().close());
}

void KeepingTest::twoPuzzlesOfOneNameKeepTheirOwnLetters()
{
    auto tmp = NewTempDir();
    // A failed check inside the lambda returns from the lambda only, so the remaining rounds still
    // run. Empty letters mean that the round just opens the puzzle and checks row 1.
    auto play = [&](const std::vector<std::string> &grid, const QString &letters, const QString &row1) {
        TPlayer p(MakeRecord(grid), tmp->path());
        QVERIFY(p.Start());
        QCOMPARE(p.Entries(1), row1);
        if (!letters.isEmpty()) {
            p.Click(1, 1);
            p.Type(letters);
        }
        QVERIFY(p.Form().close());
    };
    // Both puzzles are played before either is reopened. If they shared a file, the second round
    // would already show AB, or the third would show XY.
    play(Grid5(), QStringLiteral("ab"), QStringLiteral("..#.."));
    play(OtherGrid5(), QStringLiteral("xy"), QStringLiteral("..#.."));
    play(Grid5(), QString(), QStringLiteral("AB#.."));
    play(OtherGrid5(), QString(), QStringLiteral("XY#.."));
    QCOMPARE(QDir(tmp->filePath("state/runkelvo")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

void KeepingTest::linkTheSolverMadeIsReadAndWrittenThrough()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.WriteProgress("AB\r\n"));
    const QString synced = p.TmpDir() + QStringLiteral("/synced");
    QVERIFY(QDir().mkpath(synced));
    // The real file moves to another folder under another name, and a link takes its place, so
    // reading and writing both have to go through the link.
    QVERIFY(QFile::rename(p.ProgressPath(), synced + "/crossword.txt"));
    QVERIFY(QFile::link(synced + "/crossword.txt", p.ProgressPath()));

    QVERIFY(p.Start());
    QCOMPARE(p.Entries(1), QStringLiteral("AB#.."));
    p.Click(3, 3);
    p.Type(QStringLiteral("k"));
    QVERIFY(p.Form().close());
    // Saving by renaming a new file over this path would leave a plain file here and the linked
    // one unchanged. Both this check and the next would then fail.
    QVERIFY(QFileInfo(p.ProgressPath()).isSymLink());
    QCOMPARE(ReadAll(synced + "/crossword.txt"), QByteArray("AB   \r\n     \r\n  K  \r\n     \r\n     \r\n"));
}

QTEST_MAIN(KeepingTest)
#include "tst_keeping.moc"
