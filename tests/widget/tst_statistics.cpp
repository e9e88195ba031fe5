// SPDX-License-Identifier: MIT
// The record of solves: each celebration in the desktop application adds a
// line to state/runkelvo/solves.tsv, with what the solver used, and View >
// Statistics shows it from the module loaded on demand, newest first, with
// its summary. A record that cannot be read shows as empty and loses nothing.
#include "PlayerFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace Fixture;

namespace {
// 3 x 3:  C A T
//         A # A
//         B E D
std::vector<std::string> Cat()
{
    return {"CAT", "A#A", "BED"};
}

// Fills the grid from the keyboard, as a solver types: the first square of
// each row, then its letters (Shift capitals); `reveal` takes the first
// square's letter from Reveal Square instead. Then Check Answers.
void Solve(TPlayer &p, bool reveal)
{
    const QStringList rows = {QStringLiteral("CAT"), QString(), QStringLiteral("BED")};
    for (int row = 1; row <= 3; row += 2) {
        p.Click(1, row);
        QString letters = rows[row - 1];
        if (reveal && row == 1) {
            Chord(p, Qt::Key_L);
            letters.remove(0, 1);
        }
        for (const QChar letter : letters)
            QTest::keyClick(p.KeyTarget(nullptr), Qt::Key(letter.unicode()), Qt::ShiftModifier);
    }
    p.Click(1, 2);
    QTest::keyClick(p.KeyTarget(nullptr), Qt::Key_A, Qt::ShiftModifier);
    p.Click(3, 2);
    QTest::keyClick(p.KeyTarget(nullptr), Qt::Key_A, Qt::ShiftModifier);
    Chord(p, Qt::Key_Return);
}

struct TShown {
    QStringList Solves;  // each row's cells joined by " | ", top row first
    QStringList Summary; // the same
    QString Note;
};

QStringList Rows(QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// Opens View > Statistics, reads the window and closes it.
TShown ReadStatistics(TPlayer &p)
{
    TShown shown;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("StatisticsDialog") || !window->isVisible())
                continue;
            seen = true;
            shown.Solves = Rows(window->findChild<QTableWidget *>(QStringLiteral("SolvesTable")));
            shown.Summary = Rows(window->findChild<QTableWidget *>(QStringLiteral("SummaryTable")));
            if (auto *note = window->findChild<QLabel *>(QStringLiteral("StatisticsNote")))
                shown.Note = note->text();
            window->close();
        }
    });
    poll.start(20);
    p.Form().StatisticsClick();
    [&] { QVERIFY2(seen, "the Statistics window did not open"); }();
    return shown;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
} // namespace

class StatisticsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    void cleanup() { QCOMPARE(TakeUnexpectedBoxes(), QStringList()); }

    void twoSolvesOfOnePuzzleAreTwoLinesNewestFirst();
    void damagedRecordShowsAsEmptyAndKeepsItsBytes();
    void puzzleProgramRecordsNothing();
};

void StatisticsTest::twoSolvesOfOnePuzzleAreTwoLinesNewestFirst()
{
    const auto dir = NewTempDir();
    QString record;
    {
        TPlayer p(MakeRecord(Cat()), dir->path(), QStringLiteral("cat.run"));
        p.Form().AddMenuBar();
        QVERIFY(p.Start());
        record = p.PrivateFolder() + QStringLiteral("solves.tsv");
        const TShown empty = ReadStatistics(p);
        QCOMPARE(empty.Solves, QStringList());
        QCOMPARE(empty.Note, QStringLiteral("No puzzle has been finished yet."));
        Solve(p, false);
        QTRY_VERIFY(p.Form().Timer.IsSolved());
        // Check Answers on the solved grid celebrates again, but the solve
        // was over: still one line.
        Chord(p, Qt::Key_Return);
        QVERIFY(p.Form().SaveBeforeClose());
    }
    QCOMPARE(ReadAll(record).count('\n'), 2);
    // The same puzzle under another name is a solve of its own: a second line.
    TPlayer p(MakeRecord(Cat()), dir->path(), QStringLiteral("again.run"));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    Solve(p, true);
    QTRY_VERIFY(p.Form().Timer.IsSolved());

    const QList<QByteArray> lines = ReadAll(record).split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QByteArray("finished\ttitle\tauthor\tsize\tseconds\thelp"));
    for (const QByteArray &line : {lines[1], lines[2]})
        QCOMPARE(line.split('\t').size(), 6);
    QVERIFY2(lines[1].contains("\tCAT\t"), lines[1].constData());
    QVERIFY(lines[1].contains("\t3x3\t"));
    QVERIFY(lines[1].endsWith("\tnone"));
    QVERIFY(lines[2].contains("\tAGAIN\t"));
    QVERIFY(lines[2].endsWith("\treveal"));
    QCOMPARE(lines[3], QByteArray());

    const TShown shown = ReadStatistics(p);
    QCOMPARE(shown.Solves.size(), 2);
    // Finished | Title | Author | Size | Time | Help used
    const QStringList newest = shown.Solves[0].split(QStringLiteral(" | "));
    const QStringList oldest = shown.Solves[1].split(QStringLiteral(" | "));
    QCOMPARE(newest.size(), 6);
    QCOMPARE(oldest.size(), 6);
    QVERIFY2(newest[1] == QStringLiteral("AGAIN"), qPrintable(shown.Solves[0]));
    QCOMPARE(newest[3], QStringLiteral("3×3"));
    QCOMPARE(newest[5], QStringLiteral("reveal"));
    QVERIFY2(oldest[1] == QStringLiteral("CAT"), qPrintable(shown.Solves[1]));
    QCOMPARE(oldest[5], QStringLiteral("clean"));
    QVERIFY(oldest[0] <= newest[0]);
    // Size | Solved | Clean | Best | Median: the times are the clean solve's.
    const QString clean = oldest[4];
    QCOMPARE(shown.Summary, QStringList({QStringLiteral("All | 2 | 1 | %1 | %1").arg(clean),
                                         QStringLiteral("3×3 | 2 | 1 | %1 | %1").arg(clean)}));
    QCOMPARE(shown.Note, QString());
}

void StatisticsTest::damagedRecordShowsAsEmptyAndKeepsItsBytes()
{
    const auto dir = NewTempDir();
    TPlayer p(MakeRecord(Cat()), dir->path(), QStringLiteral("cat.run"));
    p.Form().AddMenuBar();
    QVERIFY(p.Start());
    const QString record = p.PrivateFolder() + QStringLiteral("solves.tsv");
    const QByteArray damaged = "finished\ttitle\tauthor\tsize\tseconds\thelp\nnot a solve\n";
    {
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    const TShown shown = ReadStatistics(p);
    QCOMPARE(shown.Solves, QStringList());
    QCOMPARE(shown.Summary, QStringList({QStringLiteral("All | 0 | 0 | – | –")}));
    QVERIFY(shown.Note.startsWith(QStringLiteral("The record of solves cannot be read")));
    // A solve is added after what the record held, never in its place.
    Solve(p, false);
    QTRY_VERIFY(p.Form().Timer.IsSolved());
    const QByteArray after = ReadAll(record);
    QVERIFY(after.startsWith(damaged));
    QVERIFY(after.endsWith("\tnone\n"));
    QCOMPARE(after.count('\n'), 3);
}

void StatisticsTest::puzzleProgramRecordsNothing()
{
    const auto dir = NewTempDir();
    TPlayer p(MakeRecord(Cat()), dir->path(), QStringLiteral("cat.run"));
    QVERIFY(p.Start());
    Solve(p, true);
    QTRY_VERIFY(p.Form().Timer.IsSolved());
    QVERIFY(!QFile::exists(p.PrivateFolder() + QStringLiteral("solves.tsv")));
    QVERIFY(!QFile::exists(p.ProgressPath() + QStringLiteral(".help")));
}

QTEST_MAIN(StatisticsTest)
#include "tst_statistics.moc"
