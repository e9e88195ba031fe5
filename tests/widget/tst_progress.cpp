// SPDX-License-Identifier: MIT
// The solver's letters kept across runs: written when the window closes, read
// back when a program file of the same name starts.
#include "PlayerFixture.h"
#include "puzzle/ProgressStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Fixture;

namespace {
// Gives an empty array both for an empty file and for one that cannot be opened. The callers
// compare with non-empty bytes, so a file that has gone missing fails them too.
QByteArray ReadProgressBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test of its own: it fills the table, and the slot of the same name without the ending
// runs once for each row of it.
class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    // Runs after every test and every data row, so a message box that no test announced with
    // Expect fails the row in which it showed.
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void closingWritesTheLettersIntoThePrivateFolder();
    void aNewWindowOfTheSameNameShowsTheLettersAgain();
    void shortOrMissingLinesLeaveSquaresEmpty_data();
    void shortOrMissingLinesLeaveSquaresEmpty();
    void oversizedProgressFileIsPassedOverAndANewOneWrittenOnClose();
    void failedSaveOffersToKeepPlayingOrCloseWithoutSaving_data();
    void failedSaveOffersToKeepPlayingOrCloseWithoutSaving();
    void programWithoutAPuzzleLeavesTheProgressFileAlone();
    void progressFolderThatIsNotPrivateIsNotUsed_data();
    void progressFolderThatIsNotPrivateIsNotUsed();
    void lettersOfAStateFolderOfAnotherUserAreReadAndTheSolverTold_data();
    void lettersOfAStateFolderOfAnotherUserAreReadAndTheSolverTold();
};

// Types across and down and then compares the file byte by byte. Each row is written as five
// characters and CR LF, 35 bytes in all, and black squares become spaces just as empty ones do:
// row 1, "..#..", with an A in it is "A" and four spaces.
void ProgressTest::closingWritesTheLettersIntoThePrivateFolder()
{
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    QCOMPARE(QString::fromStdString(form.TempFolder), p.PrivateFolder());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(p.PrivateFolder()).constData(), &st), 0);
    // The mask drops the file type bits that stat also puts into st_mode, leaving the permissions:
    // all for the owner, none for anyone else.
    QCOMPARE(st.st_mode & 0777, 0700u);

    p.Click(1, 1);
    p.Type(QStringLiteral("a"));
    p.Click(3, 3);
    p.Type(QStringLiteral("klm"));
    p.Click(1, 5, Qt::RightButton);
    p.Type(QStringLiteral("p"));

    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(ReadProgressBytes(p.ProgressPath()), QByteArray("A    \r\n"
                                                   "     \r\n"
                                                   "  KLM\r\n"
                                                   "     \r\n"
                                                   "P    \r\n"));
    // Nothing else is left behind in the folder but the lock and the solving time.
    QCOMPARE(QDir(p.ProgressFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("CROSSWORD.ANTXS"), QStringLiteral("CROSSWORD.ANTXS.lock"),
                          QStringLiteral("CROSSWORD.ANTXS.time")}));
}

void ProgressTest::aNewWindowOfTheSameNameShowsTheLettersAgain()
{
    // The three players share this folder, and the program's file name decides whose letters are
    // read. Each stands in a block of its own, so one player is destroyed before the next starts.
    auto tmp = NewTempDir();
    {
        TPlayer first(MakeRecord(Grid5()), tmp->path());
        QVERIFY(first.Start());
        first.Click(3, 3);
        first.Type(QStringLiteral("kl"));
        first.Click(4, 1, Qt::RightButton);
        first.Type(QStringLiteral("c"));
        QVERIFY(first.Form().close());
    }
    {
        TPlayer again(MakeRecord(Grid5()), tmp->path());
        QVERIFY(again.Start());
        QCOMPARE(again.Entries(), (QStringList{"..#C.", ".#...", "..KL.", ".#.##", "....."}));
        // Checked both ways: a square shows navy pixels exactly when the record holds a letter for
        // it, so a letter read but not painted fails as surely as one painted without an entry.
        for (int row = 1; row <= 5; ++row)
            for (int col = 1; col <= 5; ++col)
                QCOMPARE(again.Count(col, row, Navy) > 0, PuzzleRecord.Entry(col, row) != 0);
    }
    {
        // Same puzzle and same folder but another program name: the letters saved above must not
        // show up here.
        TPlayer other(MakeRecord(Grid5()), tmp->path(), QStringLiteral("another.run"));
        QVERIFY(other.Start());
        QCOMPARE(other.Entries(), (QStringList{"..#..", ".#...", ".....", ".#.##", "....."}));
    }
}

void ProgressTest::shortOrMissingLinesLeaveSquaresEmpty_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("entries");
    // The blank second line still counts as row 2, so IJK lands in row 3. Rows 4 and 5 have no
    // line at all and stay empty.
    QTest::newRow("short lines, missing rows")
        << QByteArray("AB\r\n\r\nIJK") << QStringList{"AB#..", ".#...", "IJK..", ".#.##", "....."};
    // LF alone, CR alone and CR LF each end one line, so the three lines fill rows 1 to 3.
    QTest::newRow("LF and CR line ends")
        << QByteArray("AB\nE\rIJKLM\r\n") << QStringList{"AB#..", "E#...", "IJKLM", ".#.##", "....."};
    QTest::newRow("empty file") << QByteArray() << QStringList{"..#..", ".#...", ".....", ".#.##", "....."};
}

void ProgressTest::shortOrMissingLinesLeaveSquaresEmpty()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, entries);
    TPlayer p(MakeRecord(Grid5()));
    // Written before Start, because the letters are read back when the window starts.
    QVERIFY(p.WriteProgress(file));
    QVERIFY(p.Start());
    QCOMPARE(p.Entries(), entries);
    QCOMPARE(p.Boxes.Seen, QStringList());
}

void ProgressTest::oversizedProgressFileIsPassedOverAndANewOneWrittenOnClose()
{
    TPlayer p(MakeRecord(Grid5()));
    // Every byte is a letter, so if any part of the file were taken over, a Z would show in the
    // entries compared below.
    QVERIFY(p.WriteProgress(QByteArray(70000, 'Z')));
    p.Boxes.Expect(); // the solver may be told the file was passed over
    QVERIFY(p.Start());
    QCOMPARE(p.Entries(), (QStringList{"..#..", ".#...", ".....", ".#.##", "....."}));
    p.Click(1, 1);
    p.Type(QStringLiteral("a"));
    QVERIFY(p.Form().close());
    // Comparing the whole content also shows that the new file replaced the old one, with none of
    // the 70000 bytes left at its end.
    QCOMPARE(ReadProgressBytes(p.ProgressPath()), QByteArray("A    \r\n     \r\n     \r\n     \r\n     \r\n"));
}

void ProgressTest::failedSaveOffersToKeepPlayingOrCloseWithoutSaving_data()
{
    QTest::addColumn<bool>("removeFolder");
    QTest::newRow("a folder stands where the file goes") << false;
    QTest::newRow("private folder removed after start-up") << true;
}

// Both rows make the save fail only after a good start, so the one box seen at the first close
// comes from saving. The solver first stays and plays on, then leaves without a file.
void ProgressTest::failedSaveOffersToKeepPlayingOrCloseWithoutSaving()
{
    QFETCH(bool, removeFolder);
    TPlayer p(MakeRecord(Grid5()));
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    p.Click(1, 1);
    p.Type(QStringLiteral("a"));
    // mkdir makes just the last level of the path, so this branch also relies on Start having
    // created the folder above it.
    if (removeFolder)
        QVERIFY(QDir(p.PrivateFolder()).removeRecursively());
    else
        QVERIFY(QDir().mkdir(p.ProgressPath()));

    p.Boxes.Expect(QStringLiteral("Keep Playing"));
    QVERIFY(!form.close());
    QCOMPARE(p.Boxes.Seen.size(), 1);
    QVERIFY2(p.Boxes.Seen.first().contains(QLatin1String("CROSSWORD.ANTXS")), qPrintable(p.Boxes.Seen.first()));
    QVERIFY(form.isVisible());
    QCOMPARE(p.Entries(1), QStringLiteral("A.#.."));
    // Play goes on as before.
    p.Click(3, 3);
    p.Type(QStringLiteral("k"));
    QCOMPARE(p.Entries(3), QStringLiteral("..K.."));

    // Seen keeps growing over the whole test, hence 2 here: the box of the first close and this
    // one.
    p.Boxes.Expect(QStringLiteral("Close Without Saving"));
    QVERIFY(form.close());
    QCOMPARE(p.Boxes.Seen.size(), 2);
    QVERIFY(!form.isVisible());
    // isFile is false for a folder as well as for a missing path, so the one check suits both
    // rows.
    QVERIFY(!QFileInfo(p.ProgressPath()).isFile());
}

void ProgressTest::programWithoutAPuzzleLeavesTheProgressFileAlone()
{
    TPlayer p(MakeRecord(Grid5()));
    // A single row on purpose: a save would write all five rows, so even one with the same letter
    // would change these bytes.
    const QByteArray kept("K    \r\n");
    QVERIFY(p.WriteProgress(kept));
    // Cutting the program file to 1000 bytes leaves no puzzle to be found in it. The window is
    // then shown directly, without Start, and has to close by itself, which the wait below allows
    // for.
    QVERIFY(QFile::resize(p.ProgramPath(), 1000));
    p.Form().show();
    QTRY_VERIFY(!p.Form().isVisible());
    QVERIFY(p.Form().PuzzleMissing);
    QCOMPARE(ReadProgressBytes(p.ProgressPath()), kept);
}

void ProgressTest::progressFolderThatIsNotPrivateIsNotUsed_data()
{
    QTest::addColumn<QString>("temporaryKind");
    QTest::newRow("open to other users") << QStringLiteral("open");
    QTest::newRow("symbolic link to a folder") << QStringLiteral("link");
    QTest::newRow("a plain file") << QStringLiteral("file");
}

// The private temporary folder is refused (kind), and the state folder too
// (a plain file stands in its place): the solver is told at start and asked at
// Close, and nothing is read or written.
void ProgressTest::progressFolderThatIsNotPrivateIsNotUsed()
{
    QFETCH(QString, temporaryKind);
    auto tmp = NewTempDir();
    // Serves two ends: the link row points here, and the planted file goes here when a plain file
    // stands where the folder should be.
    const QString elsewhere = tmp->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    QVERIFY(QDir().mkdir(tmp->filePath(QStringLiteral("state"))));
    QStringList planted;
    const QStringList folders{tmp->filePath(QStringLiteral("runkelvo-%1").arg(::getuid())),
                              tmp->filePath(QStringLiteral("state/runkelvo"))};
    for (const QString &folder : folders) {
        // The last folder, the state one, is a plain file in every row; only the temporary one
        // varies with the row.
        const QString kind = folder == folders.last() ? QStringLiteral("file") : temporaryKind;
        if (kind == QLatin1String("open")) {
            QVERIFY(QDir().mkdir(folder));
            // Set explicitly, since the mode mkdir gives depends on the process's umask.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, folder));
        } else {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A progress file the window must not read.
        const QString where = kind == QLatin1String("file") ? elsewhere : folder;
        // A plain file cannot hold another file, so for that kind the letters are planted in the
        // other folder. In the link row and the plain file row both turns of the loop therefore
        // write the same file.
        planted << where + QStringLiteral("/CROSSWORD.ANTXS");
        QFile file(planted.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AB   \r\n");
    }

    TPlayer p(MakeRecord(Grid5()), tmp->path());
    p.Boxes.Expect();
    QVERIFY(p.Start());
    TRunKelvoForm1 &form = p.Form();
    // Waits, as the box may come only once the event loop runs after the start. The three boxes
    // are this one, then one for each attempt to close.
    QTRY_COMPARE(p.Boxes.Seen.size(), 1);
    QVERIFY2(p.Boxes.Seen.first().contains(QLatin1String("cannot be kept")), qPrintable(p.Boxes.Seen.first()));
    QCOMPARE(form.TempFolder, std::string());
    QCOMPARE(p.Entries(1), QStringLiteral("..#.."));
    p.Click(3, 3);
    p.Type(QStringLiteral("k"));
    p.Boxes.Expect(QStringLiteral("Keep Playing"));
    QVERIFY(!form.close());
    p.Boxes.Expect(QStringLiteral("Close Without Saving"));
    QVERIFY(form.close());
    QCOMPARE(p.Boxes.Seen.size(), 3);
    for (const QString &file : planted)
        QCOMPARE(ReadProgressBytes(file), QByteArray("AB   \r\n"));
    // Nothing was written beside them either.
    QStringList written;
    // Symbolic links to folders are not followed, so a file reached through the link is counted
    // once, in its real place.
    QDirIterator it(tmp->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QFileInfo(it.next()).fileName();
    written.removeAll(QStringLiteral("runkelvo-%1").arg(::getuid())); // the plain files
    written.removeAll(QStringLiteral("runkelvo"));
    QStringList files;
    for (const QString &file : planted)
        files << QFileInfo(file).canonicalFilePath();
    // Planted paths that lead to one file count once. The open row has two files, one in the
    // opened folder and one elsewhere; the link and plain file rows have one, and the number found
    // on disk must match.
    files.removeDuplicates();
    QCOMPARE(written.size(), files.size());
}

void ProgressTest::lettersOfAStateFolderOfAnotherUserAreReadAndTheSolverTold_data()
{
    QTest::addColumn<bool>("temporaryUsable");
    QTest::newRow("kept in the temporary folder instead") << true;
    QTest::newRow("kept nowhere") << false;
}

// A state folder that came with a home folder from another machine belongs to
// someone else: it is never written, but the letters in it are shown, and the
// solver is told once where the letters go instead.
void ProgressTest::lettersOfAStateFolderOfAnotherUserAreReadAndTheSolverTold()
{
    // The order matters: the letters are written while the folder still belongs to this user, and
    // only then is it given away. Whether the temporary folder can be used decides if closing
    // saves there or has to ask.
    QFETCH(bool, temporaryUsable);
    auto tmp = NewTempDir();
    const TPuzzleRecord record = MakeRecord(Grid5());
    const QString state = tmp->filePath(QStringLiteral("state/runkelvo"));
    const QString keyed = state + '/' + QString::fromStdString(PuzzleKey(record));
    QVERIFY(MakePrivateFolders({tmp->filePath(QStringLiteral("state")), state, keyed}));
    QFile kept(keyed + QStringLiteral("/CROSSWORD.ANTXS"));
    // Seven bytes are five squares and CR LF. The file is closed before the folder changes hands,
    // so the bytes are on disk by then.
    QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("AB   \r\n") == 7);
    kept.close();
    const QByteArray stateBytes = QFile::encodeName(state);
    // Picks an id other than the current one and leaves the group as it is. Changing the owner
    // normally takes root rights, and the folder must still be readable afterwards, so an ordinary
    // user's run is skipped here.
    if (::chown(stateBytes.constData(), ::getuid() == 65534 ? 65533 : 65534, gid_t(-1)) != 0
        || ::access(stateBytes.constData(), R_OK | X_OK) != 0)
        QSKIP("cannot give a folder to another user and still read it here");
    if (!temporaryUsable) {
        // An empty plain file under the name of the private temporary folder keeps that folder
        // from being made.
        QFile plain(tmp->filePath(QStringLiteral("runkelvo-%1").arg(::getuid())));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }

    TPlayer p(record, tmp->path());
    QCOMPARE(p.ProgressPath(), kept.fileName());
    p.Boxes.Expect();
    QVERIFY(p.Start());
    QTRY_COMPARE(p.Boxes.Seen.size(), 1);
    const QString told = p.Boxes.Seen.first();
    for (const QString &part : {QStringLiteral("belongs to another user"),
                                QStringLiteral("The letters kept before in %1 are shown").arg(p.ProgressPath())})
        QVERIFY2(told.contains(part), qPrintable(told));
    // The warning that the place is emptied at start-up belongs to the temporary folder, so it
    // must be there in that row and absent in the other.
    QVERIFY2(told.contains(QLatin1String("emptied when the computer starts")) == temporaryUsable, qPrintable(told));
    QCOMPARE(p.Entries(1), QStringLiteral("AB#.."));
    p.Click(4, 1);
    p.Type(QStringLiteral("d"));
    if (!temporaryUsable)
        p.Boxes.Expect(QStringLiteral("Close Without Saving"));
    QVERIFY(p.Form().close());
    // With a usable temporary folder the close saves without asking; otherwise the question at
    // Close is the second box.
    QCOMPARE(p.Boxes.Seen.size(), temporaryUsable ? 1 : 2); // told once when the letters are kept
    // The D typed above must not reach this file, which still belongs to the state folder of the
    // other user.
    QCOMPARE(ReadProgressBytes(p.ProgressPath()), QByteArray("AB   \r\n"));
    // Cuts the private folder off the front of the path and puts the rest under the temporary one.
    // The file there holds the old letters and the new one together: A and B read at start, D
    // typed in column 4.
    if (temporaryUsable)
        QCOMPARE(ReadProgressBytes(p.TempProgressFolder() + p.ProgressPath().mid(p.PrivateFolder().size())),
                 ProgressOf({"AB D ", "     ", "     ", "     ", "     "}));
}

// Supplies main, which creates the application object and runs the slots. The moc include after it
// is needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
