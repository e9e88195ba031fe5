// SPDX-License-Identifier: MIT
// File > Save As in the desktop application: the dialog, the file the packer
// writes from the window's letters, marks and time, and a refusal that
// leaves everything as it was. A puzzle program has no Save As.
#include "FullPuzzleFixture.h"
#include "PlayerFixture.h"

#include "ImportedPuzzle.h"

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

    // Ctrl+Shift+S belongs to the desktop application: a puzzle program
    // opens no dialog and its letters stay.
    void puzzleProgramHasNoSaveAs()
    {
        TPlayer p(MakeRecord(Grid5()));
        QVERIFY(p.Start());
        p.Click(1, 1);
        p.Type(QStringLiteral("AB"));
        const QStringList before = p.Entries();
        bool shown = false;
        WithDialog(p, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, [&](QFileDialog *dialog) {
            shown = true;
            dialog->reject();
        });
        QVERIFY(!shown);
        QCOMPARE(p.Entries(), before);
    }
};

QTEST_MAIN(SaveAsTest)
#include "tst_saveas.moc"
