// SPDX-License-Identifier: MIT
// Saving a solve survives what can go wrong while the file is written: the
// packer killed at any step of the save, a full disk, a failing sync, a
// folder it may not write. Afterwards the folder holds the file as it was or
// as saved, whole, never a mix; a failure is said in one line. The faults
// are the system's own, injected by strace at the packer's system calls.
#include "CommandRunner.h"
#include "ImportedPuzzle.h"
#include "PuzFile.h"
#include "PuzWriter.h"
#include "puzzle/FullPuzzleCodec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The system calls that write a file; a save is killed at each of them.
const QStringList WRITING_CALLS{"openat", "write", "fchmod", "fsync", "close", "linkat", "rename", "unlink"};

TFullPuzzle Solved(const std::string &file)
{
    TFullPuzzle puzzle = ReadPuz(file, TImportOptions{}).Full;
    for (int col = 1; col <= 3; ++col)
        puzzle.Entries[puzzle.Index(col, 1)] = puzzle.Answer(col, 1);
    puzzle.Solve.Seconds = 42;
    return puzzle;
}

// A save of `solved` as `name` in `folder` (--into when the file is there),
// run by `wrapper`.
TRun Save(const QString &folder, const QString &name, const TFullPuzzle &solved, const QStringList &wrapper = {})
{
    TStreams streams;
    streams.Input = QByteArray::fromStdString(EncodeFullPuzzle(solved));
    streams.Wrapper = wrapper;
    return RunPacker(folder, {"--save", name, "--into"}, streams);
}

// Each writing call of a save as strace saw it: its name and how many of
// that name the packer had made by then, from the first file opened for
// writing on.
QList<QPair<QString, int>> StepsOfSave(const QString &folder, const QString &name, const TFullPuzzle &solved)
{
    const QString log = folder + QStringLiteral("/../strace.log");
    const TRun run = Save(folder, name, solved,
                          {"strace", "-qq", "-o", log, "-e", "trace=" + WRITING_CALLS.join(',')});
    if (run.Exit != 0)
        qWarning("the traced save failed: %s", run.Err.constData());
    QHash<QString, int> made;
    QList<QPair<QString, int>> steps;
    for (const QString &line : QString::fromUtf8(ReadFile(log)).split('\n')) {
        const QString call = line.section('(', 0, 0);
        if (!WRITING_CALLS.contains(call))
            continue;
        const int count = ++made[call];
        // The save begins with the first file opened for writing.
        if (steps.isEmpty() && !(call == "openat" && line.contains(QRegularExpression("O_WRONLY|O_RDWR|O_TMPFILE"))))
            continue;
        steps.append({call, count});
    }
    return steps;
}

struct TFolder {
    TFolder() : Original(WritePuz(ExamplePuz())), Solve(Solved(Original))
    {
        QVERIFY(QDir().mkpath(Path()));
    }
    QString Path() const { return Base.filePath("saved"); }
    QString File() const { return Base.filePath("saved/cross.puz"); }
    void Reset(bool withFile)
    {
        QDir(Path()).removeRecursively();
        QVERIFY(QDir().mkpath(Path()));
        if (withFile)
            WriteFile(File(), QByteArray::fromStdString(Original));
    }
    QTemporaryDir Base;
    std::string Original;
    TFullPuzzle Solve;
};

bool HaveStrace()
{
    return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty();
}
} // namespace

class SaveFaultTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // LeakSanitizer cannot look for leaks in a program strace traces: a
        // packer built with the sanitizers would fail at its end.
        const QByteArray options = qgetenv("ASAN_OPTIONS");
        qputenv("ASAN_OPTIONS", options + (options.isEmpty() ? "" : ":") + "detect_leaks=0");
    }

    // Killed at any step, a save into an existing file leaves it as it was
    // or as saved; a save into a new file leaves no file or the whole one.
    // Anything else left in the folder is a whole copy of the saved file
    // (the moment between naming it and putting it in place).
    void killedAtAnyStep_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("into the file it came from") << true;
        QTest::newRow("a new file") << false;
    }

    void killedAtAnyStep()
    {
        if (!HaveStrace())
            QSKIP("strace is not installed");
        QFETCH(bool, existing);
        TFolder folder;
        folder.Reset(existing);
        const QByteArray saved = QByteArray::fromStdString(WriteSolveIntoPuz(folder.Original, folder.Solve).Bytes);
        const QList<QPair<QString, int>> steps = StepsOfSave(folder.Path(), "cross.puz", folder.Solve);
        QVERIFY2(steps.size() >= 3, "the save's writing calls were not seen");
        QVERIFY(ReadFile(folder.File()) == saved || !existing);
        int killed = 0;
        for (const auto &[call, count] : steps) {
            folder.Reset(existing);
            const TRun run = Save(folder.Path(), "cross.puz", folder.Solve,
                                  {"strace", "-qq", "-o", "/dev/null", "-e",
                                   QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(call).arg(count)});
            const QString step = call + QStringLiteral(" #") + QString::number(count);
            killed += run.Exit != 0;
            const QByteArray now = ReadFile(folder.File());
            const bool whole = existing ? now == QByteArray::fromStdString(folder.Original) || now == saved
                                        : !QFile::exists(folder.File()) || now == saved;
            QVERIFY2(whole, qPrintable("killed at " + step + ": the file is a mix"));
            for (const QString &left : FolderContents(folder.Path()))
                if (left != QLatin1String("cross.puz"))
                    QVERIFY2(ReadFile(folder.Path() + '/' + left) == saved,
                             qPrintable("killed at " + step + ": " + left + " is left half written"));
        }
        QVERIFY2(killed > 0, "no save was killed");
    }

    // A failing call leaves the file as it was and nothing beside it, and
    // the packer says why in one line.
    void failingCallLeavesTheFile_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("said");
        QTest::newRow("a full disk") << "write" << "ENOSPC" << "cannot write: No space left on device";
        QTest::newRow("a failing disk") << "fsync" << "EIO" << "cannot write: Input/output error";
        QTest::newRow("a full quota") << "linkat" << "EDQUOT" << "cannot write: Disk quota exceeded";
        QTest::newRow("a rename refused") << "rename" << "EACCES" << "cannot write: Permission denied";
        QTest::newRow("a read-only file system") << "openat" << "EROFS" << "Read-only file system";
    }

    void failingCallLeavesTheFile()
    {
        if (!HaveStrace())
            QSKIP("strace is not installed");
        QFETCH(QString, call);
        QFETCH(QString, error);
        QFETCH(QString, said);
        TFolder folder;
        folder.Reset(true);
        const QList<QPair<QString, int>> steps = StepsOfSave(folder.Path(), "cross.puz", folder.Solve);
        int count = 0;
        for (const auto &step : steps)
            if (step.first == call && count == 0)
                count = step.second;
        QVERIFY2(count > 0, qPrintable("the save makes no " + call));
        folder.Reset(true);
        const TRun run = Save(folder.Path(), "cross.puz", folder.Solve,
                              {"strace", "-qq", "-o", "/dev/null", "-e",
                               QStringLiteral("inject=%1:error=%2:when=%3").arg(call, error).arg(count)});
        QVERIFY(run.Exit != 0);
        const QString message = QString::fromUtf8(run.Err).trimmed();
        QVERIFY2(message.startsWith("cross.puz: ") && message.contains(said) && !message.contains('\n'),
                 qPrintable(message));
        QCOMPARE(ReadFile(folder.File()), QByteArray::fromStdString(folder.Original));
        QCOMPARE(FolderContents(folder.Path()), QStringList{"cross.puz"});
    }

    // A folder the user may not write: the file stays as it was. Root may
    // write anywhere, so as root the packer runs as nobody.
    void readOnlyFolderLeavesTheFile()
    {
        TFolder folder;
        folder.Reset(true);
        QStringList wrapper;
        if (::geteuid() == 0) {
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                QSKIP("running as root without setpriv");
            wrapper = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
            QVERIFY(::chmod(QFile::encodeName(folder.Base.path()).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(folder.File()).constData(), 0644) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(folder.Path()).constData(), 0555) == 0);
        const TRun run = Save(folder.Path(), "cross.puz", folder.Solve, wrapper);
        QVERIFY(::chmod(QFile::encodeName(folder.Path()).constData(), 0755) == 0);
        QVERIFY(run.Exit != 0);
        const QString message = QString::fromUtf8(run.Err).trimmed();
        QVERIFY2(message.startsWith("cross.puz: cannot create a file in") && message.endsWith("Permission denied"),
                 qPrintable(message));
        QCOMPARE(ReadFile(folder.File()), QByteArray::fromStdString(folder.Original));
        QCOMPARE(FolderContents(folder.Path()), QStringList{"cross.puz"});
    }
};

QTEST_GUILESS_MAIN(SaveFaultTest)
#include "SaveFaultTest.moc"
