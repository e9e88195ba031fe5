// SPDX-License-Identifier: MIT
// File > Save and Save As in the desktop application: the dialog, the file
// the packer writes from the window's letters, marks and time, a refusal that
// leaves everything as it was, a file changed since it was read, and the
// question before closing with letters not saved. A puzzle program has
// neither.
#include "FullPuzzleFixture.h"
#include "PlayerFixture.h"

#include "ImportedPuzzle.h"
#include "puzzle/FileStamp.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <optional>

using namespace Fixture;

Q_DECLARE_METATYPE(TSourceKind)

namespace {
// 3 x 3:  C A T     across: 1 CAT, 4 BED
//         A # A     down:   1 CAB, 2 TAD
//         B E D
TFullPuzzle Cat()
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromSquares({{"C", "A", "T"}, {"A", "#", "A"}, {"B", "E", "D"}});
    fixture::NameWordClues(puzzle);
    return puzzle;
}

// The desktop application on `puzzle`, with the packer beside its program,
// where the player looks for it.
struct TDesktop {
    explicit TDesktop(const TFullPuzzle &puzzle) : Player(MakeRecord({"AB", "CD"}), puzzle)
    {
        const QString beside = QFileInfo(Player.ProgramPath()).absolutePath() + QStringLiteral("/runkelvo-pack");
        QFile::link(QStringLiteral(PACKER_PATH), beside);
        Player.Form().AddMenuBar();
    }
    TPlayer Player;
};

// Presses the chord on the window and answers the file dialog that opens
// with `drive`.
void WithDialog(TPlayer &p, Qt::Key key, Qt::KeyboardModifiers modifiers,
                const std::function<void(QFileDialog *)> &drive)
{
    AnswerFileDialog([&] { Chord(p, key, modifiers); }, drive);
}

// Saves through Ctrl+Shift+S: `name` typed into the dialog, in `folder`,
// after choosing `filter` (by its position; -1 leaves the first). False
// when the dialog did not offer the three formats.
bool SaveAs(TPlayer &p, const QString &folder, const QString &name, int filter = -1)
{
    bool shown = false;
    QStringList filters;
    WithDialog(p, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, [&](QFileDialog *dialog) {
        shown = true;
        filters = dialog->nameFilters();
        dialog->setDirectory(folder);
        // The filter is chosen in its list, as the user chooses it.
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int down = 0; types && down < filter; ++down)
            QTest::keyClick(types, Qt::Key_Down);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            dialog->reject();
            return;
        }
        edit->clear();
        QTest::keyClicks(edit, name);
        if (edit->completer() && edit->completer()->popup()->isVisible())
            QTest::keyClick(edit->completer()->popup(), Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const QStringList expected{QStringLiteral("Across Lite (*.puz)"), QStringLiteral("ipuz (*.ipuz)"),
                               QStringLiteral("Crossword Compiler (*.jpz)")};
    return shown && filters == expected;
}

TFullPuzzle ReadBack(const QString &path, TSourceKind kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const TImportResult result = ReadPuzzleSource(kind, file.readAll().toStdString(), {});
    return result.Ok() ? result.Full : TFullPuzzle{};
}

// The bytes of the file at `path`; empty when it cannot be read.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Cat() as a crossword file of `kind` at `path`, read back as the packer
// hands it to the player: what opening the file plays.
std::optional<TFullPuzzle> CatFile(const QString &path, TSourceKind kind)
{
    const TWrittenFile file = WritePuzzleFile(kind, Cat());
    QByteArray bytes = QByteArray::fromStdString(file.Bytes);
    // A .jpz file keeps a time only in the timer of its applet settings,
    // which the applets that write them give it.
    if (kind == TSourceKind::Jpz)
        bytes.replace("<rectangular-puzzle", "<applet-settings><timer initial-value=\"0\"/></applet-settings>\n"
                                             "<rectangular-puzzle");
    if (!file.Ok() || !WriteBytes(path, bytes))
        return std::nullopt;
    return ReadBack(path, kind);
}

// The desktop application playing the crossword file at `path`, as
// RunKelvo FILE plays it: Save writes into that file.
struct TOpenedFile {
    TOpenedFile(const TFullPuzzle &puzzle, const QString &path) : Desktop(puzzle)
    {
        const std::string bytes = QFile::encodeName(path).toStdString();
        Desktop.Player.Form().SetOpenedFile(bytes, StampOf(bytes));
    }
    TDesktop Desktop;
};

// Cat() as cat.puz in a folder of its own, opened in the desktop application.
struct TOpenedCatPuz {
    std::unique_ptr<QTemporaryDir> Folder = NewTempDir();
    QString Path = Folder->filePath(QStringLiteral("cat.puz"));
    std::optional<TFullPuzzle> Opened = CatFile(Path, TSourceKind::Puz);
    TOpenedFile File{Opened.value_or(Cat()), Path};
    TPlayer &Player() { return File.Desktop.Player; }
};

// The square marks as the window holds them: a hex digit a square, as the
// file's marks are numbered (1 pencilled, 2 wrong, 4 revealed, 8 checked).
QString WindowMarks(TRunKelvoForm1 &form)
{
    QString marks;
    for (int row = 1; row <= FullPuzzle.Height; ++row)
        for (int col = 1; col <= FullPuzzle.Width; ++col) {
            const size_t at = FullPuzzle.Index(col, row);
            const int mark = (form.Pencil.IsPencilled(col, row) ? SOLVE_PENCILLED : 0)
                | (form.MarkedWrong[at] ? SOLVE_WRONG : 0) | form.LetterMarks[at];
            marks += QString::number(mark, 16);
        }
    return marks;
}

QString FileMarks(const TFullPuzzle &puzzle)
{
    QString marks;
    for (size_t i = 0; i < puzzle.Cells.size(); ++i)
        marks += QString::number(i < puzzle.Solve.Marks.size() ? puzzle.Solve.Marks[i] : 0, 16);
    return marks;
}

QString Notice(TPlayer &p)
{
    auto *label = p.Form().findChild<QLabel *>(QStringLiteral("NoticeLabel"));
    return label && label->isVisible() ? label->text() : QString();
}
} // namespace

class SaveAsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The dialog Qt draws itself, which the test can type into.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
    void init() { ForgetSettings(); }
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    // Typed letters, a wrong mark from Check Word and the time, saved as a
    // .puz file through the dialog, are what the packer's reader finds; the
    // window plays on with its letters. The timer is saved stopped only when
    // the solver paused it, not because the dialog took the focus.
    void savedPuzHoldsTheLettersTheWrongMarkAndTheTime_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("paused") << true;
        QTest::newRow("running") << false;
    }

    void savedPuzHoldsTheLettersTheWrongMarkAndTheTime()
    {
        QFETCH(bool, paused);
        TDesktop desktop(Cat());
        TPlayer &p = desktop.Player;
        QVERIFY(p.Start());
        p.Click(1, 1);
        p.Type(QStringLiteral("CAX"));
        Chord(p, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        // 75 seconds on the timer: the time is what the window holds.
        if (paused)
            p.Form().PauseClick();
        p.Form().Timer.Restore({75, false}, TSolveTimer::TClock::now());
        const QStringList before = p.Entries();

        QVERIFY(SaveAs(p, p.TmpDir(), QStringLiteral("x")));
        const TFullPuzzle back = ReadBack(p.TmpDir() + QStringLiteral("/x.puz"), TSourceKind::Puz);
        QCOMPARE(back.Width, 3);
        QCOMPARE(back.Entry(1, 1), std::string("C"));
        QCOMPARE(back.Entry(2, 1), std::string("A"));
        QCOMPARE(back.Entry(3, 1), std::string("X"));
        QCOMPARE(back.Entry(1, 3), std::string());
        QCOMPARE(back.Solve.Marks.size(), size_t(9));
        QCOMPARE(back.Solve.Marks[back.Index(3, 1)] & SOLVE_WRONG, SOLVE_WRONG);
        QCOMPARE(back.Solve.Marks[back.Index(2, 1)] & SOLVE_WRONG, 0);
        if (paused)
            QCOMPARE(back.Solve.Seconds, 75);
        else
            QVERIFY(back.Solve.Seconds >= 75);
        QCOMPARE(back.Solve.TimerStopped, paused);
        QCOMPARE(Notice(p), QStringLiteral("Saved x.puz"));
        QCOMPARE(p.Entries(), before);
        QVERIFY(p.Form().MarkedWrong[FullPuzzle.Index(3, 1)]);
    }

    // A name without an extension takes the chosen filter's; one that names
    // another file than a crossword gets the filter's added.
    void theFilterGivesTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<TSourceKind>("kind");
        QTest::newRow("ipuz chosen") << "x" << 1 << "x.ipuz" << TSourceKind::Ipuz;
        QTest::newRow("jpz chosen") << "x" << 2 << "x.jpz" << TSourceKind::Jpz;
        QTest::newRow("the name's own") << "x.jpz" << 0 << "x.jpz" << TSourceKind::Jpz;
        QTest::newRow("not a crossword's") << "x.txt" << 0 << "x.txt.puz" << TSourceKind::Puz;
    }

    void theFilterGivesTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(TSourceKind, kind);
        TDesktop desktop(Cat());
        TPlayer &p = desktop.Player;
        QVERIFY(p.Start());
        p.Click(1, 3);
        p.Type(QStringLiteral("BED"));
        const QString folder = p.TmpDir() + QStringLiteral("/saved");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(SaveAs(p, folder, typed, filter));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
        const TFullPuzzle back = ReadBack(folder + QLatin1Char('/') + written, kind);
        QCOMPARE(back.Entry(1, 3) + back.Entry(2, 3) + back.Entry(3, 3), std::string("BED"));
    }

    // What the format cannot hold is refused in the packer's sentence, in a
    // box titled RunKelvo; nothing is written and the letters stay.
    void refusalIsShownAndNothingWritten_data()
    {
        using TChange = std::function<void(TFullPuzzle &)>;
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("a bar") << TChange([](TFullPuzzle &p) { p.Cells[p.Index(2, 3)].Bars = BAR_BOTTOM; })
                               << "row 3, column 2 has a bar on an edge, and a .puz file has no bars";
        QTest::newRow("no solution") << TChange([](TFullPuzzle &p) { p.HasSolution = false; })
                                     << "the puzzle has no solution, and a .puz file always carries one";
    }

    void refusalIsShownAndNothingWritten()
    {
        using TChange = std::function<void(TFullPuzzle &)>;
        QFETCH(TChange, change);
        QFETCH(QString, sentence);
        TFullPuzzle puzzle = Cat();
        change(puzzle);
        TDesktop desktop(puzzle);
        TPlayer &p = desktop.Player;
        QVERIFY(p.Start());
        p.Click(1, 1);
        p.Type(QStringLiteral("CAT"));
        const QStringList before = p.Entries();
        const QString folder = p.TmpDir() + QStringLiteral("/saved");
        QVERIFY(QDir().mkpath(folder));
        p.Boxes.Expect();
        QVERIFY(SaveAs(p, folder, QStringLiteral("x.puz")));
        QCOMPARE(p.Boxes.Titles, QStringList{QStringLiteral("RunKelvo")});
        QCOMPARE(p.Boxes.Seen, QStringList{folder + QStringLiteral("/x.puz: ") + sentence});
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(p.Entries(), before);
        QCOMPARE(Notice(p), QString());
    }

    // Save writes into the file that was opened, in its own format: typed,
    // pencilled, checked and revealed letters and the time. Opened again
    // without the letters RunKelvo keeps, the file shows the same grid,
    // marks and time. Each format keeps the marks it has a place for.
    void saveIntoTheOpenedFileAndOpenItAgain_data()
    {
        QTest::addColumn<TSourceKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("marks"); // the marks the file keeps, as WindowMarks
        QTest::addColumn<bool>("stopped");  // the file keeps that the timer was stopped
        // CAZ / .#. / BE.: A typed over a wrong X (checked), Z marked wrong,
        // B pencilled, E revealed.
        QTest::newRow(".puz") << TSourceKind::Puz << "cat.puz" << "082000040" << true;
        QTest::newRow(".ipuz") << TSourceKind::Ipuz << "cat.ipuz" << "082000140" << true;
        QTest::newRow(".jpz") << TSourceKind::Jpz << "cat.jpz" << "000000040" << false;
    }

    void saveIntoTheOpenedFileAndOpenItAgain()
    {
        QFETCH(TSourceKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, marks);
        QFETCH(bool, stopped);
        const std::unique_ptr<QTemporaryDir> folder = NewTempDir();
        const QString path = folder->filePath(name);
        const std::optional<TFullPuzzle> opened = CatFile(path, kind);
        QVERIFY(opened);
        QStringList entries;
        {
            TOpenedFile file(*opened, path);
            TPlayer &p = file.Desktop.Player;
            QVERIFY(p.Start());
            p.Click(1, 1);
            p.Type(QStringLiteral("CXZ"));
            Chord(p, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
            p.Click(2, 1);
            p.Type(QStringLiteral("A"));
            p.Click(1, 3);
            Chord(p, Qt::Key_E);
            p.Type(QStringLiteral("B"));
            Chord(p, Qt::Key_E);
            Chord(p, Qt::Key_L);
            QCOMPARE(WindowMarks(p.Form()), QStringLiteral("082000140"));
            p.Form().PauseClick();
            p.Form().Timer.Restore({75, false}, TSolveTimer::TClock::now());
            entries = p.Entries();
            QCOMPARE(entries, QStringList({QStringLiteral("CAZ"), QStringLiteral(".#."), QStringLiteral("BE.")}));
            Chord(p, Qt::Key_S);
            QCOMPARE(Notice(p).left(6 + name.size()), QStringLiteral("Saved ") + name);
            QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        }
        const TFullPuzzle back = ReadBack(path, kind);
        QCOMPARE(FileMarks(back), marks);
        QCOMPARE(back.Solve.Seconds, 75);
        QCOMPARE(back.Solve.TimerStopped, stopped);
        ResetGlobals();
        TDesktop again(back);
        TPlayer &q = again.Player;
        QVERIFY(q.Start());
        QCOMPARE(q.Entries(), entries);
        QCOMPARE(WindowMarks(q.Form()), marks);
        QVERIFY(q.Form().Timer.Seconds(TSolveTimer::TClock::now()) >= 75);
    }

    // A file changed, replaced or removed since it was read is left as it
    // is, with a message; the letters stay in the window, and Save As still
    // saves them elsewhere.
    void fileChangedSinceReadIsLeftAlone_data()
    {
        using TChange = std::function<bool(const QString &)>;
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QString>("said");
        QTest::newRow("written by another program")
            << TChange([](const QString &path) {
                   QByteArray bytes = Bytes(path);
                   return WriteBytes(path, bytes + "more");
               })
            << "has changed on disk since RunKelvo read it";
        QTest::newRow("replaced by a new file")
            << TChange([](const QString &path) {
                   const QByteArray bytes = Bytes(path);
                   return WriteBytes(path + QStringLiteral(".new"), bytes)
                       && ::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                                   QFile::encodeName(path).constData()) == 0;
               })
            << "has changed on disk since RunKelvo read it";
        QTest::newRow("removed")
            << TChange([](const QString &path) { return QFile::remove(path); })
            << "is no longer where it was opened";
    }

    void fileChangedSinceReadIsLeftAlone()
    {
        using TChange = std::function<bool(const QString &)>;
        QFETCH(TChange, change);
        QFETCH(QString, said);
        TOpenedCatPuz cat;
        QVERIFY(cat.Opened);
        TPlayer &p = cat.Player();
        const QString &path = cat.Path;
        QVERIFY(p.Start());
        p.Click(1, 1);
        p.Type(QStringLiteral("CAT"));
        QVERIFY(change(path));
        const QByteArray changed = Bytes(path);
        const QStringList before = p.Entries();
        p.Boxes.Expect();
        Chord(p, Qt::Key_S);
        QCOMPARE(p.Boxes.Seen.size(), 1);
        QVERIFY2(p.Boxes.Seen.front().contains(said), qPrintable(p.Boxes.Seen.front()));
        QCOMPARE(Bytes(path), changed);
        QCOMPARE(p.Entries(), before);
        QCOMPARE(Notice(p), QString());
        QVERIFY(SaveAs(p, cat.Folder->path(), QStringLiteral("elsewhere.puz")));
        QCOMPARE(ReadBack(cat.Folder->filePath(QStringLiteral("elsewhere.puz")), TSourceKind::Puz).Entry(3, 1),
                 std::string("T"));
    }

    // Closing asks only when letters saved into a file in this run have
    // changed since: Save saves and closes, Close Without Saving closes and
    // leaves the file, Cancel keeps the window open.
    void closingAsksOnlyAfterASave_data()
    {
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<bool>("typeAfter");
        QTest::addColumn<QString>("answer"); // empty when no question is expected
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("fileRow1"); // the file's first row after it all
        QTest::newRow("never saved") << false << true << "" << true << "...";
        QTest::newRow("saved, nothing since") << true << false << "" << true << "CA.";
        QTest::newRow("Save") << true << true << "Save" << true << "CAT";
        QTest::newRow("Close Without Saving") << true << true << "Close Without Saving" << true << "CA.";
        QTest::newRow("Cancel") << true << true << "Cancel" << false << "CA.";
    }

    void closingAsksOnlyAfterASave()
    {
        QFETCH(bool, saveFirst);
        QFETCH(bool, typeAfter);
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(QString, fileRow1);
        TOpenedCatPuz cat;
        QVERIFY(cat.Opened);
        TPlayer &p = cat.Player();
        const QString &path = cat.Path;
        QVERIFY(p.Start());
        p.Click(1, 1);
        p.Type(QStringLiteral("CA"));
        if (saveFirst)
            Chord(p, Qt::Key_S);
        if (typeAfter)
            p.Type(QStringLiteral("T"));
        if (!answer.isEmpty())
            p.Boxes.Expect(answer);
        QCOMPARE(p.Form().close(), closes);
        QCOMPARE(p.Boxes.Seen.size(), answer.isEmpty() ? 0 : 1);
        const TFullPuzzle back = ReadBack(path, TSourceKind::Puz);
        QString row1;
        for (int col = 1; col <= 3; ++col)
            row1 += back.Entry(col, 1).empty() ? QStringLiteral(".") : QString::fromStdString(back.Entry(col, 1));
        QCOMPARE(row1, fileRow1);
    }

    // Ctrl+S and Ctrl+Shift+S belong to the desktop application: a puzzle
    // program opens no dialog, writes nothing and its letters stay.
    void puzzleProgramHasNoSave_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Save") << int(Qt::ControlModifier);
        QTest::newRow("Save As") << int(Qt::ControlModifier | Qt::ShiftModifier);
    }

    void puzzleProgramHasNoSave()
    {
        QFETCH(int, modifiers);
        TPlayer p(MakeRecord(Grid5()));
        QVERIFY(p.Start());
        p.Click(1, 1);
        p.Type(QStringLiteral("AB"));
        const QStringList before = p.Entries();
        const QStringList files = QDir(p.TmpDir()).entryList(QDir::Files | QDir::Hidden);
        bool shown = false;
        WithDialog(p, Qt::Key_S, Qt::KeyboardModifiers(modifiers), [&](QFileDialog *dialog) {
            shown = true;
            dialog->reject();
        });
        QVERIFY(!shown);
        QCOMPARE(p.Entries(), before);
        QCOMPARE(QDir(p.TmpDir()).entryList(QDir::Files | QDir::Hidden), files);
    }
};

QTEST_MAIN(SaveAsTest)
#include "tst_saveas.moc"
