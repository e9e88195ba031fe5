// SPDX-License-Identifier: MIT
// Where progress files live and the care around them: the state folder and
// its fallback, the key made from the puzzle's content, the lock, leftovers
// of interrupted saves, unreadable files kept aside, links the solver made,
// and the program's own file name in any encoding.
#include "RecordFixture.h"
#include "TestFiles.h"
#include "TestPrinting.h"
#include "puzzle/ProgressFile.h"
#include "puzzle/ProgressStore.h"
#include "puzzle/StartUp.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Sorted by name, so a list to compare with must be sorted as well. The System filter brings in
// links that point to nothing.
QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// lstat looks at a link itself and not at what it points to. When nothing is there the result is
// 0, which fails a comparison with 0700.
mode_t ModeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Sets environment variables for one test and puts them back afterwards.
class TEnvironment {
public:
    void Set(const char *name, const QByteArray &value)
    {
        // The value is saved the first time a name is set, so setting HOME twice in one test still
        // brings back the one from before the test.
        if (!Saved.contains(name))
            Saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                               : std::nullopt);
        // A null QByteArray removes the variable. An empty one that is not null would set it to an
        // empty string, which is a different case.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~TEnvironment()
    {
        // A failed check or a skip returns from the test function, so this runs then too and the
        // next test finds the old environment.
        for (auto it = Saved.cbegin(); it != Saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    // nullopt stands for a variable that was not set, and is removed again afterwards instead of
    // being left empty.
    QMap<QByteArray, std::optional<QByteArray>> Saved;
};
} // namespace

// The folder tests point HOME, XDG_STATE_HOME and TMPDIR into a temporary folder before
// FindProgressFolder looks at them, so the user's real progress is left alone. Cases that need
// something owned by another user try chown or lchown and skip when the system refuses, as it does
// without the privilege.
class ProgressStoreTest : public QObject {
    Q_OBJECT

private slots:
    void keyDependsOnTheSolutionAlone();
    void stateFolderIsMadePrivateUnderXdgStateHome_data();
    void stateFolderIsMadePrivateUnderXdgStateHome();
    void stateFolderOfTheUsersOwnIsUsedAndEveryFallbackTold_data();
    void stateFolderOfTheUsersOwnIsUsedAndEveryFallbackTold();
    void neitherFolderGivesBothReasons();
    void keyedFolderIsPrivate();
    void onlyLeftoversOfThisFilesSavesAreRemoved();
    void unreadableFileIsKeptAsideNeverOverAnEarlierOne();
    void secondLockOnOneFileIsRefusedUntilTheFirstEnds();
    void restoreTellsMissingFromUnreadable_data();
    void restoreTellsMissingFromUnreadable();
    void linkToAFileOfOnesOwnIsReadAndWrittenThrough();
    void linkOfAnotherUserIsNeverFollowed();
    void nameThatIsNotUtf8IsShownAsWindows1252_data();
    void nameThatIsNotUtf8IsShownAsWindows1252();
    void ownProgramFileIsTheKernelsPath();
};

void ProgressStoreTest::keyDependsOnTheSolutionAlone()
{
    TPuzzleRecord one = fixture::RecordFromGrid({"CAT#", "A#OX", "REEF", "#ATE"});
    const std::string key = PuzzleKey(one);
    // The key is 16 small hexadecimal digits, which keyedFolderIsPrivate uses in this form as the
    // name of a folder.
    QCOMPARE(key.size(), size_t(16));
    QVERIFY(key.find_first_not_of("0123456789abcdef") == std::string::npos);

    // Letters, clues and author change nothing.
    TPuzzleRecord played = one;
    fixture::SetEntries(played, {"CA  ", " x  ", "    ", "    "});
    // The author is a counted text: Len says how many bytes of Text belong to it, and no closing
    // NUL is needed.
    played.Author.Len = 3;
    std::memcpy(played.Author.Text, "Ann", 3);
    played.ClueTexts[0].Len = 0;
    QCOMPARE(PuzzleKey(played), key);

    // One other letter, another black square, or a larger grid with the same
    // top-left corner: another puzzle.
    const std::vector<std::vector<std::string>> others = {
        {"CAT#", "A#OX", "REEF", "#ATS"},
        {"CAT#", "A#OX", "REEF", "#AT#"},
        {"CAT#.", "A#OX.", "REEF.", "#ATE.", "....."},
    };
    // The first differs in its last letter, the second has a black square there, and the third
    // repeats the 4 x 4 grid inside a 5 x 5 one, so a key made from that corner alone would not
    // do.
    for (const auto &rows : others)
        QVERIFY(PuzzleKey(fixture::RecordFromGrid(rows)) != key);
}

void ProgressStoreTest::stateFolderIsMadePrivateUnderXdgStateHome_data()
{
    // The temporary folder's name is not known before the test runs, so both columns hold relative
    // paths that the test completes.
    QTest::addColumn<QString>("stateHome"); // relative to the temporary folder; "-" unset
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_STATE_HOME") << "xdg" << "xdg/runkelvo/";
    // A slash at the end of the variable must not be doubled in the path.
    QTest::newRow("XDG_STATE_HOME with a trailing slash") << "xdg/" << "xdg/runkelvo/";
    QTest::newRow("unset: ~/.local/state") << "-" << "home/.local/state/runkelvo/";
    // A relative XDG_STATE_HOME counts as if it were not set, so the folder goes below HOME.
    QTest::newRow("relative: ignored") << "relative" << "home/.local/state/runkelvo/";
}

void ProgressStoreTest::stateFolderIsMadePrivateUnderXdgStateHome()
{
    QFETCH(QString, stateHome);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Just the home folder exists beforehand; "xdg" and ".local/state" have to be made by the code
    // under test. It gets mode 0700 because the loop below climbs as far as home and expects that
    // mode there too.
    QCOMPARE(::mkdir(QFile::encodeName(dir.filePath("home")).constData(), 0700), 0);
    TEnvironment env;
    env.Set("HOME", QFile::encodeName(dir.filePath("home")));
    // If the code fell back to the folder for temporary files, it would do so inside the test's
    // own folder.
    env.Set("TMPDIR", QFile::encodeName(dir.path()));
    if (stateHome == "-")
        env.Set("XDG_STATE_HOME", QByteArray());
    else if (stateHome == "relative")
        env.Set("XDG_STATE_HOME", "relative/state");
    else
        env.Set("XDG_STATE_HOME", QFile::encodeName(dir.filePath(stateHome)));

    // With no mask, a folder made without an explicit mode would be open to everybody, so 0700 has
    // to come from the code itself. The mask belongs to the whole process and is put back straight
    // after the call.
    const mode_t oldMask = ::umask(0);
    const TProgressFolder found = FindProgressFolder();
    ::umask(oldMask);
    QCOMPARE(found.Error, std::string());
    QCOMPARE(found.Fallback, std::string());
    // The path ends in a slash, ready for a file name to be added. The loop below starts from it
    // and climbs, for example over home/.local/state/runkelvo, home/.local/state, home/.local and
    // home, and stops at the temporary folder.
    QCOMPARE(found.Path, dir.filePath(expected).toStdString());
    // The folder and every folder made for it are the user's alone.
    for (QString folder = dir.filePath(expected); folder.size() > dir.path().size() + 1;
         folder = QFileInfo(folder.chopped(folder.endsWith('/') ? 1 : 0)).path() + '/')
        QCOMPARE(int(ModeOf(folder) & 0777), 0700);
    QVERIFY(!QFile::exists(dir.filePath("relative")));
}

void ProgressStoreTest::stateFolderOfTheUsersOwnIsUsedAndEveryFallbackTold_data()
{
    // state: what stands at XDG_STATE_HOME/runkelvo, a folder of the given
    // mode, "other" (another user's folder), "link" (the user's link to a
    // folder of theirs at 0755), "other link" (another user's link to the
    // same), or "no home" (XDG_STATE_HOME unset and HOME missing).
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("used");   // relative to the test folder
    QTest::addColumn<QString>("notice"); // a part of what the solver is told; "" nothing
    QTest::newRow("0755, the user's") << "0755" << "state/runkelvo/" << "";
    QTest::newRow("0775, the user's") << "0775" << "state/runkelvo/" << "";
    // A folder of the user's own that is open to others is still used, without a notice, and is
    // tightened to 0700.
    QTest::newRow("0777, the user's") << "0777" << "state/runkelvo/" << "";
    QTest::newRow("0700, the user's") << "0700" << "state/runkelvo/" << "";
    // UID in these rows is a placeholder that the test replaces with the number of the user
    // running it.
    QTest::newRow("another user's") << "other" << "tmp/runkelvo-UID/"
                                    << "state/runkelvo belongs to another user.";
    QTest::newRow("a link of the user's own") << "link" << "state/runkelvo/" << "";
    QTest::newRow("a link of another user") << "other link" << "tmp/runkelvo-UID/"
                                            << "state/runkelvo is a symbolic link of another user.";
    QTest::newRow("no home folder") << "no home" << "tmp/runkelvo-UID/"
                                    << "There is no home folder to keep progress in.";
}

void ProgressStoreTest::stateFolderOfTheUsersOwnIsUsedAndEveryFallbackTold()
{
    QFETCH(QString, state);
    QFETCH(QString, used);
    QFETCH(QString, notice);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath("home")) && QDir().mkpath(dir.filePath("tmp"))
            && QDir().mkpath(dir.filePath("state")));
    TEnvironment env;
    env.Set("HOME", QFile::encodeName(dir.filePath("home")));
    env.Set("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    env.Set("TMPDIR", QFile::encodeName(dir.filePath("tmp")));
    const QByteArray folder = QFile::encodeName(dir.filePath("state/runkelvo"));
    const QByteArray elsewhere = QFile::encodeName(dir.filePath("elsewhere"));
    // Any number but the user's own will do, and no account with it has to exist. The second
    // number is for a run as user 65534.
    const uid_t other = ::getuid() == 65534 ? 65533 : 65534;
    bool mode = false;
    // The states that are modes read as octal numbers, so "0755" gives the bits directly. Words
    // such as "other" do not parse, leave mode false and go on to the branches below.
    const int bits = state.toInt(&mode, 8);
    if (mode) {
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // The mode given to mkdir is cut down by the process's mask, so chmod sets it again;
        // otherwise 0775 and 0777 might never be tried.
        QCOMPARE(::chmod(folder.constData(), mode_t(bits)), 0);
    } else if (state == "other") {
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        if (::chown(folder.constData(), other, gid_t(-1)) != 0)
            QSKIP("cannot give a folder to another user here");
    } else if (state == "link" || state == "other link") {
        QCOMPARE(::mkdir(elsewhere.constData(), 0755), 0);
        QCOMPARE(::chmod(elsewhere.constData(), 0755), 0);
        QCOMPARE(::symlink(elsewhere.constData(), folder.constData()), 0);
        // lchown changes the owner of the link, where chown would follow it and change the folder
        // behind it. The group is left alone by -1.
        if (state == "other link" && ::lchown(folder.constData(), other, gid_t(-1)) != 0)
            QSKIP("cannot give a link to another user here");
    } else if (state == "no home") {
        // Without XDG_STATE_HOME the search goes to HOME, which names a folder that does not
        // exist.
        env.Set("XDG_STATE_HOME", QByteArray());
        env.Set("HOME", QFile::encodeName(dir.filePath("gone")));
    }

    const TProgressFolder found = FindProgressFolder();
    used.replace("UID", QString::number(::getuid()));
    QCOMPARE(found.Path, dir.filePath(used).toStdString());
    QCOMPARE(found.Error, std::string());
    // An empty notice means that the state folder itself was used. For the user's own link the
    // mode is then checked on the folder it points to, because ModeOf does not follow links.
    if (notice.isEmpty()) {
        QCOMPARE(found.Fallback, std::string());
        // The folder the letters go to is the user's alone from now on.
        QCOMPARE(int(ModeOf(QFile::decodeName(state == "link" ? elsewhere : folder)) & 0777), 0700);
    } else {
        const std::string told = FallbackNotice(found.Fallback, found.Path);
        // The solver must learn three things: why the usual folder was refused, where the letters
        // go instead, and that they may not last there.
        for (const std::string &part : {notice.toStdString(), found.Path,
                                        std::string("emptied when the computer starts")})
            QVERIFY2(told.find(part) != std::string::npos, told.c_str());
    }
    QVERIFY(!QFile::exists(dir.filePath("gone"))); // a missing home folder is never made
    // A link of another user is not followed even to tighten the folder behind it, so that one
    // keeps its 0755.
    if (state == "other link")
        QCOMPARE(int(ModeOf(QFile::decodeName(elsewhere)) & 0777), 0755); // not touched
}

// Both places are blocked, and in different ways, so that each reason can be recognised in the one
// error text.
void ProgressStoreTest::neitherFolderGivesBothReasons()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TEnvironment env;
    env.Set("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
    env.Set("TMPDIR", QFile::encodeName(dir.path()));
    QVERIFY(QDir().mkpath(dir.filePath("state")));
    // A plain file stands where the state folder should be, which rules out the first choice.
    QVERIFY(WriteFile(dir.filePath("state/runkelvo"), "not a folder"));
    // This link is the user's own, which would be accepted for the state folder, but in the folder
    // for temporary files a link is refused whoever owns it.
    QVERIFY(QFile::link(dir.filePath("state"), dir.filePath(QStringLiteral("runkelvo-%1").arg(::getuid()))));

    const TProgressFolder found = FindProgressFolder();
    // An empty path is the sign that progress cannot be kept at all.
    QCOMPARE(found.Path, std::string());
    QVERIFY2(found.Error.find("state/runkelvo is not a folder") != std::string::npos, found.Error.c_str());
    QVERIFY2(found.Error.find("is a symbolic link") != std::string::npos, found.Error.c_str());
}

void ProgressStoreTest::keyedFolderIsPrivate()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // As above, no mask, so that the mode of the new folder is the code's own doing.
    const mode_t oldMask = ::umask(0);
    // The base is given without its final slash here and with one further down; the path returned
    // has a single slash either way.
    const TTempFolder made = KeyedFolder(dir.path().toStdString(), "0123456789abcdef");
    ::umask(oldMask);
    QCOMPARE(made.Error, std::string());
    QCOMPARE(made.Path, dir.filePath("0123456789abcdef/").toStdString());
    QCOMPARE(int(ModeOf(dir.filePath("0123456789abcdef")) & 0777), 0700);

    // One restored from a backup: the user's, tightened.
    QVERIFY(QDir().mkdir(dir.filePath("open")));
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("open")).constData(), 0755), 0);
    QCOMPARE(KeyedFolder(dir.path().toStdString() + "/", "open").Path, dir.filePath("open/").toStdString());
    QCOMPARE(int(ModeOf(dir.filePath("open")) & 0777), 0700);

    // This case comes last because it may skip, and the checks before it need no special rights.
    QVERIFY(QDir().mkdir(dir.filePath("theirs")));
    if (::chown(QFile::encodeName(dir.filePath("theirs")).constData(), ::getuid() == 65534 ? 65533 : 65534,
                gid_t(-1))
        != 0)
        QSKIP("cannot give a folder to another user here");
    QVERIFY(!KeyedFolder(dir.path().toStdString() + "/", "theirs").Error.empty());
}

// A save cut short leaves TITLE.ANTXS.save-XXXXXX; nothing else matches.
void ProgressStoreTest::onlyLeftoversOfThisFilesSavesAreRemoved()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Six letters or digits after ".save-" mark an interrupted save.
    const QStringList removed{"CROSSWORD.ANTXS.save-a1B2c3", "CROSSWORD.ANTXS.save-ZZZZZZ"};
    // Of these, the endings with five and seven characters and the one with a dot miss the
    // pattern. "folder" and "link01" do have six fitting characters, so it is for being a folder
    // and a link that those two stay.
    const QStringList kept{"CROSSWORD.ANTXS",
                           "CROSSWORD.ANTXS.lock",
                           "CROSSWORD.ANTXS.unreadable",
                           "CROSSWORD.ANTXS.save-a1B2c",
                           "CROSSWORD.ANTXS.save-a1B2c34",
                           "CROSSWORD.ANTXS.save-a1.2c3",
                           "CROSSWORD.ANTXS.a1B2c3",
                           "OTHER.ANTXS.save-a1B2c3",
                           "CROSSWORD.ANTXS.save-folder",
                           "CROSSWORD.ANTXS.save-link01"};
    // The first eight of the kept names become plain files. The last two are made below as a
    // folder and a link, so the order of the list matters.
    for (const QString &name : removed + kept.mid(0, 8))
        QVERIFY(WriteFile(dir.filePath(name), "x"));
    QVERIFY(QDir().mkdir(dir.filePath("CROSSWORD.ANTXS.save-folder")));
    QVERIFY(QFile::link(dir.filePath("CROSSWORD.ANTXS"), dir.filePath("CROSSWORD.ANTXS.save-link01")));

    // The number of files removed is returned, one for each name in the first list.
    QCOMPARE(RemoveLeftovers(dir.path().toStdString(), "CROSSWORD.ANTXS"), 2);
    QStringList expected = kept;
    // Names gives its list sorted, so the expected one has to be brought into the same order.
    expected.sort();
    QCOMPARE(Names(dir.path()), expected);
    // A folder that does not exist has nothing to remove and is no error.
    QCOMPARE(RemoveLeftovers(dir.filePath("gone").toStdString(), "CROSSWORD.ANTXS"), 0);
}

void ProgressStoreTest::unreadableFileIsKeptAsideNeverOverAnEarlierOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("CROSSWORD.ANTXS");
    std::string error;
    QVERIFY(WriteFile(path, "first"));
    // The new path is returned so that the solver can be told where the file went. The first one
    // gets no number, and the next ones count from 2.
    QCOMPARE(SetAside(path.toStdString(), error), (path + ".unreadable").toStdString());
    QVERIFY(WriteFile(path, "second"));
    QCOMPARE(SetAside(path.toStdString(), error), (path + ".unreadable-2").toStdString());
    QVERIFY(QDir().mkdir(path)); // a folder in the file's place moves aside too
    QCOMPARE(SetAside(path.toStdString(), error), (path + ".unreadable-3").toStdString());
    // Both earlier files still have their content, so no later one was moved over them.
    QCOMPARE(ReadFile(path + ".unreadable"), QByteArray("first"));
    QCOMPARE(ReadFile(path + ".unreadable-2"), QByteArray("second"));
    QVERIFY(QFileInfo(path + ".unreadable-3").isDir());
    QVERIFY(!QFile::exists(path));

    // The path is empty after the last move. With nothing to move the result is an empty string
    // and the reason is in error, which names the file.
    QCOMPARE(SetAside(path.toStdString(), error), std::string());
    QVERIFY2(error.find(path.toStdString()) != std::string::npos, error.c_str());
}

void ProgressStoreTest::secondLockOnOneFileIsRefusedUntilTheFirstEnds()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath("CROSSWORD.ANTXS").toStdString();
    TProgressLock first;
    QVERIFY(first.Lock(path));
    {
        TProgressLock second;
        // The refusal must work between two locks in one process as well. Record locks from fcntl
        // would not do here, since they do not conflict within a process.
        QVERIFY(!second.Lock(path));
        // Busy tells a file held by somebody else from a lock that could not be made at all.
        QVERIFY(second.Busy);
        TProgressLock other;
        // A lock covers one progress file, so another puzzle in the same folder can still be
        // opened.
        QVERIFY(other.Lock(dir.filePath("OTHER.ANTXS").toStdString()));
    }
    first.Unlock();
    TProgressLock again;
    // Neither the refused attempt nor the end of the first lock leaves anything behind that would
    // block a new one.
    QVERIFY(again.Lock(path));

    TProgressLock nowhere;
    QVERIFY(!nowhere.Lock(dir.filePath("gone/CROSSWORD.ANTXS").toStdString()));
    // The folder is missing, so nobody holds the lock: the cause is in Error, and Busy stays
    // false.
    QVERIFY(!nowhere.Busy);
    QVERIFY(!nowhere.Error.empty());
}

void ProgressStoreTest::restoreTellsMissingFromUnreadable_data()
{
    QTest::addColumn<QString>("kind");
    // found says whether something stands at the path, and ok whether the start may go on without
    // a complaint. A missing file is not found and yet ok.
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("ok");
    QTest::newRow("missing") << "missing" << false << true;
    QTest::newRow("a file") << "file" << true << true;
    QTest::newRow("a folder") << "folder" << true << false;
    QTest::newRow("larger than 64 KiB") << "large" << true << false;
    QTest::newRow("link to a folder") << "link-folder" << true << false;
    // The link itself exists although its target does not, so this counts as found and unreadable,
    // not as missing.
    QTest::newRow("link to nothing") << "link-nothing" << true << false;
}

void ProgressStoreTest::restoreTellsMissingFromUnreadable()
{
    QFETCH(QString, kind);
    QFETCH(bool, found);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("CROSSWORD.ANTXS");
    // "missing" has no branch here, so for that row nothing is made at the path.
    if (kind == "file")
        QVERIFY(WriteFile(path, "XYZ\r\n"));
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "large")
        QVERIFY(WriteFile(path, QByteArray(70000, 'X')));
    else if (kind == "link-folder")
        QVERIFY(QFile::link(dir.path(), path));
    else if (kind == "link-nothing")
        QVERIFY(QFile::link(dir.filePath("gone"), path));

    TPuzzleRecord record = fixture::RecordFromGrid({"ABC", "DEF", "GHI"});
    const TFileResult result = RestoreProgress(record, path.toStdString());
    QCOMPARE(result.Found, found);
    QCOMPARE(result.Ok, ok);
    // Just the plain file fills the first row; in the other cases the squares stay as empty as
    // they were.
    QCOMPARE(fixture::EntryRows(record)[0], std::string(kind == "file" ? "XYZ" : "   "));
    if (!ok)
        QVERIFY2(result.Message.find(path.toStdString()) != std::string::npos, result.Message.c_str());
}

// A solver may link the progress file into a synced folder: the letters are
// read through the link, and a save replaces the file it points to, beside
// that file, leaving the link in place.
void ProgressStoreTest::linkToAFileOfOnesOwnIsReadAndWrittenThrough()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkdir(dir.filePath("synced")));
    QVERIFY(QDir().mkdir(dir.filePath("private")));
    // The target has another name and another folder than the link, so the save can reach it just
    // by following the link.
    const QString target = dir.filePath("synced/crossword.txt");
    const QString link = dir.filePath("private/CROSSWORD.ANTXS");
    QVERIFY(WriteFile(target, "AB \r\n"));
    QVERIFY(QFile::link(target, link));

    TPuzzleRecord record = fixture::RecordFromGrid({"ABC", "DEF", "GHI"});
    const TFileResult restored = RestoreProgress(record, link.toStdString());
    QVERIFY2(restored.Ok, restored.Message.c_str());
    // The file has one line, so the other two rows come out blank.
    QCOMPARE(fixture::EntryRows(record), std::vector<std::string>({"AB ", "   ", "   "}));

    record.SetEntry(3, 3, 'I');
    const TFileResult saved = SaveProgress(record, link.toStdString());
    QVERIFY2(saved.Ok, saved.Message.c_str());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadFile(target), QByteArray("AB \r\n   \r\n  I\r\n"));
    // Both folders are listed, so a temporary file left beside the target or beside the link would
    // be found.
    QCOMPARE(Names(dir.filePath("synced")), QStringList{"crossword.txt"});
    QCOMPARE(Names(dir.filePath("private")), QStringList{"CROSSWORD.ANTXS"});
}

// A state folder once open to others may hold a link another user put there,
// pointing to a file of the solver's: it is neither read nor written through.
void ProgressStoreTest::linkOfAnotherUserIsNeverFollowed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath("dotfile");
    const QString link = dir.filePath("CROSSWORD.ANTXS");
    QVERIFY(WriteFile(target, "AB \r\n"));
    QVERIFY(QFile::link(target, link));
    if (::lchown(QFile::encodeName(link).constData(), ::getuid() == 65534 ? 65533 : 65534, gid_t(-1)) != 0)
        QSKIP("cannot give a link to another user here");

    TPuzzleRecord record = fixture::RecordFromGrid({"ABC", "DEF", "GHI"});
    const TFileResult restored = RestoreProgress(record, link.toStdString());
    // Something is there but was refused, the same answer as for an unreadable file, so it is not
    // mistaken for a puzzle without progress.
    QVERIFY(restored.Found && !restored.Ok);
    QCOMPARE(fixture::EntryRows(record)[0], std::string("   "));
    record.SetEntry(3, 3, 'I');
    // The save still succeeds. It puts a regular file in the place of the link, which the last two
    // checks show: the target is unchanged and the link is gone.
    QVERIFY(SaveProgress(record, link.toStdString()).Ok);
    QCOMPARE(ReadFile(target), QByteArray("AB \r\n"));
    QVERIFY(!QFileInfo(link).isSymLink());
}

void ProgressStoreTest::nameThatIsNotUtf8IsShownAsWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // The title is a QByteArray and not a QString because its bytes need not be valid UTF-8. Just
    // the ASCII letters are raised to capitals: the two bytes of the small a with dots stay as
    // they are.
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("UTF-8 as it is") << QByteArray("R\xC3\xA4tsel") << QString::fromUtf8("R\xC3\xA4tsel")
                                    << QByteArray("R\xC3\xA4TSEL");
    // The byte E4 would have to be followed by continuation bytes in UTF-8, and a 't' is none, so
    // the name is read as Windows-1252. There E4 is the a with dots and 80 is the euro sign.
    QTest::newRow("Windows-1252 read as such")
        << QByteArray("R\xE4tsel \x80") << QString::fromUtf8("R\xC3\xA4tsel \xE2\x82\xAC")
        << QByteArray("R\xE4TSEL \x80");
    QTest::newRow("plain ASCII") << QByteArray("crossword") << QStringLiteral("crossword")
                                 << QByteArray("CROSSWORD");
}

void ProgressStoreTest::nameThatIsNotUtf8IsShownAsWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QByteArray, title);
    // What is shown is converted text, while the title checked below is cut from the path: the
    // folder and ".run" go, the name stays.
    QCOMPARE(QString::fromStdString(FileNameText(bytes.toStdString())), shown);
    // The title keeps the bytes: the progress file is named by them.
    QCOMPARE(DerivePuzzleTitle("/x/" + bytes.toStdString() + ".run"), title.toStdString());
}

void ProgressStoreTest::ownProgramFileIsTheKernelsPath()
{
    char buffer[4096] = {};
    // readlink adds no closing NUL and returns the length, so the string is built from that count.
    const ssize_t got = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    QVERIFY(got > 0);
    // The argument is a name that cannot be the answer, so a match shows that the kernel's path
    // was taken.
    QCOMPARE(OwnProgramFile("ignored"), std::string(buffer, size_t(got)));
}

// FindProgressFolder, the locks and the file calls are exercised here without an application
// object.
QTEST_APPLESS_MAIN(ProgressStoreTest)
#include "ProgressStoreTest.moc"
