// SPDX-License-Identifier: MIT
// End-to-end tests of the solver's letters across everything that ends a
// program: signals, kill -9, a restart after /tmp was emptied, two puzzles
// that share a file name, two copies of one puzzle, refused folders, a state
// folder restored open to others, one refused and one of another user, an
// unreadable progress file and a program file named in Windows-1252. Each
// flow packs minicat.txt (or minidog.txt), starts the program in the X server
// of run-in-xvfb.sh with TMPDIR and XDG_STATE_HOME of its own, types with
// xdotool and judges the progress file by its bytes and the grid by its pixels.
#include "E2eSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Border = 8;
constexpr int GridSize = 4;
constexpr int Cell = 118; // 475 / 4 rounded, less one
constexpr int CloseButtonX = 1 + 179 + 16;
constexpr int ToolButtonY = 518 + 2 + 16;
constexpr int WaitMs = E2E_WAIT_MS;
constexpr QRgb Cream = 0xFFFFFBF0;

const QByteArray Rate("    \r\n    \r\nRATE\r\n    \r\n");
const QByteArray Blank("    \r\n    \r\n    \r\n    \r\n");

// Standard output of a program that must succeed, or a null array.
QByteArray Output(const QString &program, const QStringList &args)
{
    const TRun run = Run(program, args);
    if (!run.Finished || run.ExitCode != 0) {
        qWarning("%s %s: %s", qPrintable(program), qPrintable(args.join(' ')), run.Err.constData());
        return {};
    }
    return run.Out.isNull() ? QByteArray("") : run.Out;
}

void Shot(const QString &name)
{
    SaveShot(GrabScreen(), name);
}

// A shown main window: where its client area starts on the screen.
struct TWindow {
    QString Id;
    QPoint Inside;
    QPoint CellPoint(int col, int row) const
    {
        return Inside + QPoint((col - 1) * Cell + Cell * 3 / 4, (row - 1) * Cell + Cell * 3 / 4);
    }
    QRect CellInside(int col, int row) const
    {
        return QRect(Inside + QPoint((col - 1) * Cell + 3, (row - 1) * Cell + 3), QSize(Cell - 5, Cell - 5));
    }
    // The rows of the grid as letters shown ('#' for a painted letter,
    // '.' for none), read from the navy ink in each square.
    QStringList Shown() const
    {
        const QImage screen = GrabScreen();
        QStringList rows;
        for (int row = 1; row <= GridSize; ++row) {
            QString line;
            for (int col = 1; col <= GridSize; ++col) {
                line += Count(screen, CellInside(col, row), IsNavy) >= 30 ? '#' : '.';
            }
            rows << line;
        }
        return rows;
    }
};

const QStringList RateShown{"....", "....", "####", "...."};
const QStringList NothingShown{"....", "....", "....", "...."};

// By the path's bytes: a name need not be UTF-8.
QByteArray ReadAll(const QByteArray &path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray("<no file>");
    return file.readAll();
}

QByteArray ReadAll(const QString &path)
{
    return ReadAll(QFile::encodeName(path));
}

} // namespace

class ProgressEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void signalSavesTheLetters_data();
    void signalSavesTheLetters();
    void killNineLosesNoMoreThanTheLastSecond();
    void lostXConnectionSavesTheLetters();
    void lettersOutliveAnEmptiedTemporaryFolder();
    void twoPuzzlesOfOneFileNameKeepTheirOwnLetters();
    void secondCopyOfAnOpenPuzzleEndsAndLeavesTheLettersAlone();
    void refusedFoldersAreToldAtStartAndAtClose();
    void stateFolderRestoredOpenToOthersKeepsItsLetters();
    void refusedStateFolderIsToldAndItsLettersMoveBackLater();
    void lettersInAStateFolderOfAnotherUserAreStillRead();
    void unreadableProgressFileIsKeptAndTheSolverTold();
    void programNamedInWindows1252Plays();

private:
    QString Pack(const QString &puzzle, const QString &programName);
    QProcess *Start(const QString &program, const QString &workingFolder = {});
    bool Open(QProcess *player, const QString &captionPattern, TWindow &window);
    bool TypeRate(const TWindow &window);
    // Starts `program` (captioned TITLE ...), waits for its window and, with
    // `type`, types RATE; without it, waits until RATE is shown.
    bool Play(const QString &program, const QString &title, bool type, QProcess *&player, TWindow &w);
    bool CloseFromToolBar(QProcess *player, const TWindow &window);
    bool DismissBox(const QString &title, const QString &shot = {});
    // Every progress file of a title, one per puzzle folder, by its bytes.
    QByteArrayList ProgressFiles(const QByteArray &title) const;
    // The same in the private temporary folder.
    QByteArrayList TemporaryFiles(const QByteArray &title) const;
    // True when no message box captioned `title` comes up in a while.
    bool NoBox(const QString &title);

    std::unique_ptr<QTemporaryDir> Dir;
    std::vector<std::unique_ptr<QProcess>> Players;
};

void ProgressEndToEnd::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    QVERIFY(QDir().mkpath(Dir->filePath("tmp")));
    QVERIFY(QDir().mkpath(Dir->filePath("state")));
}

void ProgressEndToEnd::cleanup()
{
    for (auto &player : Players) {
        if (player->state() != QProcess::NotRunning) {
            player->kill();
            player->waitForFinished(5000);
        }
    }
    Players.clear();
    Dir.reset();
}

QString ProgressEndToEnd::Pack(const QString &puzzle, const QString &programName)
{
    const QString out = Dir->filePath(programName);
    QDir().mkpath(QFileInfo(out).path());
    const QByteArray done = Output(QStringLiteral(RUNKELVO_PACK),
                                   {QStringLiteral(E2E_PUZZLES_DIR "/") + puzzle, "-o", out, "--player",
                                    QStringLiteral(RUNKELVO_PLAYER)});
    return done.isNull() ? QString() : out;
}

QProcess *ProgressEndToEnd::Start(const QString &program, const QString &workingFolder)
{
    Players.push_back(std::make_unique<QProcess>());
    QProcess *player = Players.back().get();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", Dir->filePath("tmp"));
    env.insert("XDG_STATE_HOME", Dir->filePath("state"));
    player->setProcessEnvironment(env);
    if (workingFolder.isEmpty()) {
        player->start(program, {});
    } else {
        // The shell passes the name's bytes on as they are.
        player->setWorkingDirectory(workingFolder);
        player->start(QStringLiteral("/bin/sh"), {"-c", "exec " + program});
    }
    player->waitForStarted(WaitMs);
    return player;
}

bool ProgressEndToEnd::Open(QProcess *player, const QString &captionPattern, TWindow &window)
{
    QStringList ids;
    if (!WaitFor([&] {
            ids = VisibleWindows(captionPattern);
            return ids.size() == 1 || player->state() == QProcess::NotRunning;
        })
        || ids.size() != 1) {
        qWarning("no window captioned %s: %s", qPrintable(captionPattern), player->readAllStandardError().constData());
        return false;
    }
    window.Id = ids.first();
    return WaitFor([&] {
        window.Inside = WindowGeometry(window.Id).topLeft() + QPoint(Border, Border);
        const QImage screen = GrabScreen();
        return screen.pixel(window.Inside + QPoint(5, 500)) == Cream
            && qGray(screen.pixel(window.Inside + QPoint(0, Cell / 2))) < 30;
    });
}

// Row 3 across, typed after a click on its first square; true once the
// letters are painted.
bool ProgressEndToEnd::TypeRate(const TWindow &window)
{
    return Xdotool(Click(window.CellPoint(1, 3)) + QStringList{"type", "rate"})
        && WaitFor([&] { return window.Shown() == RateShown; });
}

bool ProgressEndToEnd::Play(const QString &program, const QString &title, bool type, QProcess *&player,
                            TWindow &w)
{
    player = Start(program);
    if (!Open(player, QStringLiteral("^%1 ").arg(title), w))
        return false;
    if (type)
        return TypeRate(w);
    const bool shown = WaitFor([&] { return w.Shown() == RateShown; });
    if (!shown)
        qWarning("shown: %s", qPrintable(w.Shown().join(' ')));
    return shown;
}

bool ProgressEndToEnd::CloseFromToolBar(QProcess *player, const TWindow &window)
{
    return Xdotool(Click(window.Inside + QPoint(CloseButtonX, ToolButtonY))) && player->waitForFinished(WaitMs)
        && player->exitStatus() == QProcess::NormalExit && player->exitCode() == 0;
}

bool ProgressEndToEnd::DismissBox(const QString &title, const QString &shot)
{
    const QString pattern = QStringLiteral("^%1$").arg(title);
    QStringList ids;
    if (!WaitFor([&] {
            ids = VisibleWindows(pattern);
            return !ids.isEmpty();
        }))
        return false;
    if (!shot.isEmpty()) {
        QThread::msleep(300); // let the box paint its text
        Shot(shot);
    }
    return Xdotool({"windowfocus", "--sync", ids.first(), "key", "Return"})
        && WaitFor([&] { return VisibleWindows(pattern).isEmpty(); });
}

namespace {
QByteArrayList FilesIn(const QString &folder, const QByteArray &title)
{
    QByteArrayList files;
    for (const QString &key : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray path = QFile::encodeName(folder + '/' + key + '/') + title + ".ANTXS";
        if (::access(path.constData(), F_OK) == 0)
            files << path;
    }
    return files;
}
} // namespace

QByteArrayList ProgressEndToEnd::ProgressFiles(const QByteArray &title) const
{
    return FilesIn(Dir->filePath("state/runkelvo"), title);
}

QByteArrayList ProgressEndToEnd::TemporaryFiles(const QByteArray &title) const
{
    return FilesIn(Dir->filePath(QStringLiteral("tmp/runkelvo-%1").arg(::getuid())), title);
}

bool ProgressEndToEnd::NoBox(const QString &title)
{
    QThread::msleep(1000);
    return VisibleWindows(QStringLiteral("^%1$").arg(title)).isEmpty();
}

// --- Ways out ---------------------------------------------------------------

void ProgressEndToEnd::signalSavesTheLetters_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void ProgressEndToEnd::signalSavesTheLetters()
{
    QFETCH(int, signal);
    const QString program = Pack("minicat.txt", "signal.run");
    QProcess *player = nullptr;
    TWindow w;
    QVERIFY(!program.isEmpty() && Play(program, "SIGNAL", true, player, w));
    QVERIFY(::kill(pid_t(player->processId()), signal) == 0);
    QVERIFY(player->waitForFinished(WaitMs));
    QCOMPARE(player->exitStatus(), QProcess::NormalExit);
    QCOMPARE(player->exitCode(), 128 + signal);
    const QByteArrayList files = ProgressFiles("SIGNAL");
    QCOMPARE(files.size(), 1);
    QCOMPARE(ReadAll(files.first()), Rate);
}

void ProgressEndToEnd::killNineLosesNoMoreThanTheLastSecond()
{
    const QString program = Pack("minicat.txt", "killed.run");
    QProcess *player = nullptr;
    TWindow w;
    QVERIFY(!program.isEmpty() && Play(program, "KILLED", true, player, w));
    QThread::msleep(2000);
    player->kill();
    QVERIFY(player->waitForFinished(WaitMs));

    QVERIFY(Play(program, "KILLED", false, player, w));
    Shot("progress-after-kill-9");
    QVERIFY(CloseFromToolBar(player, w));
}

// The X server drops the player's connection (as when it goes away): the
// toolkit ends the program through exit(), which still saves.
void ProgressEndToEnd::lostXConnectionSavesTheLetters()
{
    const QString program = Pack("minicat.txt", "dropped.run");
    QProcess *player = nullptr;
    TWindow w;
    QVERIFY(!program.isEmpty() && Play(program, "DROPPED", true, player, w));
    QVERIFY(Xdotool({"windowkill", w.Id}));
    QVERIFY(player->waitForFinished(WaitMs));
    QCOMPARE(ReadAll(ProgressFiles("DROPPED").value(0)), Rate);
}

// A restart empties /tmp (Debian's tmpfiles rules, or a tmpfs): the letters
// do not live there.
void ProgressEndToEnd::lettersOutliveAnEmptiedTemporaryFolder()
{
    const QString program = Pack("minicat.txt", "reboot.run");
    QProcess *player = nullptr;
    TWindow w;
    QVERIFY(!program.isEmpty() && Play(program, "REBOOT", true, player, w));
    QVERIFY(CloseFromToolBar(player, w));
    QVERIFY(QDir(Dir->filePath("tmp")).removeRecursively());
    QVERIFY(QDir().mkpath(Dir->filePath("tmp")));

    QVERIFY(Play(program, "REBOOT", false, player, w));
    QVERIFY(CloseFromToolBar(player, w));
}

void ProgressEndToEnd::twoPuzzlesOfOneFileNameKeepTheirOwnLetters()
{
    const QString cat = Pack("minicat.txt", "week1/crossword.run");
    const QString dog = Pack("minidog.txt", "week2/crossword.run");
    QVERIFY(!cat.isEmpty() && !dog.isEmpty());
    TWindow w;
    QProcess *player = nullptr;
    QVERIFY(Play(cat, "CROSSWORD", true, player, w));
    QVERIFY(CloseFromToolBar(player, w));

    // This week's grid starts empty; its letters go to a file of its own.
    player = Start(dog);
    QVERIFY(Open(player, "^CROSSWORD ", w));
    QVERIFY2(WaitFor([&] { return w.Shown() == NothingShown; }), qPrintable(w.Shown().join(' ')));
    QVERIFY(Xdotool(Click(w.CellPoint(1, 1)) + QStringList{"type", "dog"}));
    QVERIFY(WaitFor([&] { return w.Shown().first() == "###."; }));
    QVERIFY(CloseFromToolBar(player, w));

    QVERIFY(Play(cat, "CROSSWORD", false, player, w));
    QVERIFY(CloseFromToolBar(player, w));

    QStringList contents;
    for (const QByteArray &file : ProgressFiles("CROSSWORD"))
        contents << QString::fromLatin1(ReadAll(file));
    contents.sort();
    QCOMPARE(contents, (QStringList{"    \r\n    \r\nRATE\r\n    \r\n", "DOG \r\n    \r\n    \r\n    \r\n"}));
}

void ProgressEndToEnd::secondCopyOfAnOpenPuzzleEndsAndLeavesTheLettersAlone()
{
    const QString program = Pack("minicat.txt", "twice.run");
    QProcess *first = nullptr;
    TWindow w;
    QVERIFY(!program.isEmpty() && Play(program, "TWICE", true, first, w));

    QProcess *second = Start(program);
    QVERIFY(DismissBox("TWICE", "progress-already-open"));
    QVERIFY(second->waitForFinished(WaitMs));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(VisibleWindows("^TWICE ").size(), 1);

    QVERIFY(CloseFromToolBar(first, w));
    QCOMPARE(ReadAll(ProgressFiles("TWICE").value(0)), Rate);
}

// --- Refused and damaged files -----------------------------------------------

void ProgressEndToEnd::refusedFoldersAreToldAtStartAndAtClose()
{
    const QString program = Pack("minicat.txt", "refused.run");
    QVERIFY(!program.isEmpty());
    // Another user could have made the temporary one; the state one is a file.
    QFile plain(Dir->filePath("state/runkelvo"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString temp = Dir->filePath(QStringLiteral("tmp/runkelvo-%1").arg(::getuid()));
    QVERIFY(QDir().mkdir(temp));
    QVERIFY(::chmod(QFile::encodeName(temp).constData(), 0777) == 0);

    QProcess *player = Start(program);
    QVERIFY(DismissBox("REFUSED", "progress-refused-folder"));
    TWindow w;
    QVERIFY(Open(player, "^REFUSED ", w));
    QVERIFY(TypeRate(w));
    // Close asks instead of dropping the letters; Return keeps playing.
    QVERIFY(Xdotool(Click(w.Inside + QPoint(CloseButtonX, ToolButtonY))));
    QVERIFY(DismissBox("REFUSED", "progress-refused-close"));
    QVERIFY(player->state() == QProcess::Running);
    QCOMPARE(w.Shown(), RateShown);
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A state folder copied back from a backup, or made by hand under umask 022,
// is the solver's own: its letters open and new ones are kept there.
void ProgressEndToEnd::stateFolderRestoredOpenToOthersKeepsItsLetters()
{
    const QString program = Pack("minicat.txt", "restored.run");
    QProcess *player = nullptr;
    TWindow w;
    QVERIFY(!program.isEmpty() && Play(program, "RESTORED", true, player, w));
    QVERIFY(CloseFromToolBar(player, w));
    const QByteArray file = ProgressFiles("RESTORED").value(0);
    const QByteArray state = QFile::encodeName(Dir->filePath("state/runkelvo"));
    const QByteArray keyed = QFile::encodeName(QFileInfo(QFile::decodeName(file)).path());
    QVERIFY(::chmod(state.constData(), 0755) == 0 && ::chmod(keyed.constData(), 0755) == 0);

    QVERIFY(Play(program, "RESTORED", false, player, w));
    QVERIFY(NoBox("RESTORED"));
    QVERIFY(Xdotool(Click(w.CellPoint(1, 1)) + QStringList{"type", "c"}));
    QVERIFY(WaitFor([&] { return w.Shown().first() == "#..."; }));
    QVERIFY(CloseFromToolBar(player, w));
    QCOMPARE(ReadAll(file), QByteArray("C   \r\n    \r\nRATE\r\n    \r\n"));
    for (const QByteArray &folder : {state, keyed}) {
        struct stat st {};
        QVERIFY(::stat(folder.constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
    QCOMPARE(TemporaryFiles("RESTORED"), QByteArrayList());
}

// The state folder cannot be used (a file stands in its place): the solver
// hears where the letters go instead, once; when the folder can be used
// again, the letters move back to it.
void ProgressEndToEnd::refusedStateFolderIsToldAndItsLettersMoveBackLater()
{
    const QString program = Pack("minicat.txt", "moved.run");
    QVERIFY(!program.isEmpty());
    const QString state = Dir->filePath("state/runkelvo");
    QFile plain(state);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    QProcess *player = Start(program);
    QVERIFY(DismissBox("MOVED", "progress-state-folder-refused"));
    QByteArray told; // the text of the box, as the player writes it to standard error
    WaitFor([&] {
        player->waitForReadyRead(100);
        told += player->readAllStandardError();
        return told.contains("can be used again.");
    });
    const QByteArray temp = QFile::encodeName(Dir->filePath(QStringLiteral("tmp/runkelvo-%1/").arg(::getuid())));
    for (const QByteArray &part : {QByteArray("runkelvo is not a folder"), temp,
                                   QByteArray("emptied when the computer starts")})
        QVERIFY2(told.contains(part), told.constData());
    TWindow w;
    QVERIFY(Open(player, "^MOVED ", w));
    QVERIFY(TypeRate(w));
    QVERIFY(CloseFromToolBar(player, w)); // told once: Close asks nothing
    QCOMPARE(ReadAll(TemporaryFiles("MOVED").value(0)), Rate);

    QVERIFY(QFile::remove(state));
    QVERIFY(Play(program, "MOVED", false, player, w));
    QVERIFY(NoBox("MOVED"));
    QVERIFY(CloseFromToolBar(player, w));
    QCOMPARE(ReadAll(ProgressFiles("MOVED").value(0)), Rate);
    QCOMPARE(TemporaryFiles("MOVED"), QByteArrayList());
}

// A state folder that came with a home folder from another machine belongs
// to someone else here: it is not written, but the letters it holds are
// shown, kept on in the temporary folder, and go back when it is the
// solver's again.
void ProgressEndToEnd::lettersInAStateFolderOfAnotherUserAreStillRead()
{
    const QString program = Pack("minicat.txt", "copied.run");
    QProcess *player = nullptr;
    TWindow w;
    QVERIFY(!program.isEmpty() && Play(program, "COPIED", true, player, w));
    QVERIFY(CloseFromToolBar(player, w));
    const QByteArray state = QFile::encodeName(Dir->filePath("state/runkelvo"));
    const uid_t other = ::getuid() == 65534 ? 65533 : 65534;
    if (::chown(state.constData(), other, gid_t(-1)) != 0 || ::access(state.constData(), R_OK | X_OK) != 0)
        QSKIP("cannot give a folder to another user and still read it here");

    player = Start(program);
    QVERIFY(DismissBox("COPIED", "progress-state-folder-of-another-user"));
    QVERIFY(Open(player, "^COPIED ", w));
    QVERIFY(WaitFor([&] { return w.Shown() == RateShown; }));
    QVERIFY(Xdotool(Click(w.CellPoint(1, 1)) + QStringList{"type", "c"}));
    QVERIFY(WaitFor([&] { return w.Shown().first() == "#..."; }));
    QVERIFY(CloseFromToolBar(player, w));
    const QByteArray played("C   \r\n    \r\nRATE\r\n    \r\n");
    QCOMPARE(ReadAll(TemporaryFiles("COPIED").value(0)), played);
    QCOMPARE(ReadAll(ProgressFiles("COPIED").value(0)), Rate); // not written

    QVERIFY(::chown(state.constData(), ::getuid(), gid_t(-1)) == 0);
    player = Start(program);
    QVERIFY(Open(player, "^COPIED ", w));
    QVERIFY(WaitFor([&] { return w.Shown().first() == "#..."; }));
    QVERIFY(NoBox("COPIED"));
    QVERIFY(CloseFromToolBar(player, w));
    QCOMPARE(ReadAll(ProgressFiles("COPIED").value(0)), played);
    QCOMPARE(TemporaryFiles("COPIED"), QByteArrayList());
}

void ProgressEndToEnd::unreadableProgressFileIsKeptAndTheSolverTold()
{
    const QString program = Pack("minicat.txt", "damaged.run");
    QVERIFY(!program.isEmpty());
    TWindow w;
    QProcess *player = Start(program);
    QVERIFY(Open(player, "^DAMAGED ", w));
    QVERIFY(CloseFromToolBar(player, w));
    const QString path = QFile::decodeName(ProgressFiles("DAMAGED").value(0));
    QVERIFY(!path.isEmpty());
    const QByteArray damaged(70000, 'Z');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(damaged) == damaged.size());
    file.close();

    player = Start(program);
    QVERIFY(DismissBox("DAMAGED", "progress-unreadable"));
    QVERIFY(Open(player, "^DAMAGED ", w));
    QCOMPARE(w.Shown(), NothingShown);
    QVERIFY(TypeRate(w));
    QVERIFY(CloseFromToolBar(player, w));
    QCOMPARE(ReadAll(path), Rate);
    QCOMPARE(ReadAll(path + ".unreadable"), damaged);
}

// R\xE4tsel.run: a name unpacked from an archive made on Windows.
void ProgressEndToEnd::programNamedInWindows1252Plays()
{
    const QString packed = Pack("minicat.txt", "plain.run");
    QVERIFY(!packed.isEmpty());
    const QByteArray name = QFile::encodeName(Dir->path()) + "/R\xE4tsel.run";
    QVERIFY(::rename(QFile::encodeName(packed).constData(), name.constData()) == 0);
    // QTemporaryDir cannot name these to remove them.
    auto removeByBytes = qScopeGuard([&] {
        ::unlink(name.constData());
        for (const QByteArray &file : ProgressFiles("R\xE4TSEL")) {
            ::unlink(file.constData());
            ::unlink((file + ".lock").constData());
        }
    });

    QProcess *player = Start(QStringLiteral("./R*tsel.run"), Dir->path());
    TWindow w;
    QVERIFY(Open(player, "^R.*TSEL ", w));
    QCOMPARE(WindowName(w.Id),
             QString::fromUtf8("R\xC3\xA4TSEL by Jane Doe"));
    QVERIFY(TypeRate(w));
    QVERIFY(CloseFromToolBar(player, w));
    // The progress file is named by the same bytes.
    QCOMPARE(ReadAll(ProgressFiles("R\xE4TSEL").value(0)), Rate);
}

QTEST_MAIN(ProgressEndToEnd)
#include "e2e_progress.moc"
