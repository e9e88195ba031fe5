// SPDX-License-Identifier: MIT
// The solve Save and Save As hand over: which squares are marked wrong,
// pencilled, revealed or checked (only those that hold a letter), and the time.
#include "FullPuzzleFixture.h"
#include "logic/SavedSolve.h"

#include <QTest>

namespace {
// 3 x 2:  C A T
//         A # A
// `letters` gives a square's letter each, '.' for an empty one.
TFullPuzzle Filled(const QString &letters)
{
    TFullPuzzle puzzle = fixture::FullPuzzleFromSquares({{"C", "A", "T"}, {"A", "#", "A"}});
    for (qsizetype i = 0; i < letters.size() && size_t(i) < puzzle.Entries.size(); ++i)
        puzzle.Entries[size_t(i)] = letters[i] == QLatin1Char('.') ? std::string() : QString(letters[i]).toStdString();
    return puzzle;
}

// A flag for each square where `flags` holds `on`.
std::vector<bool> Flags(const QString &flags, QChar on)
{
    std::vector<bool> result;
    for (const QChar flag : flags)
        result.push_back(flag == on);
    return result;
}
} // namespace

class SavedSolveTest : public QObject {
    Q_OBJECT

private slots:
    void marksBelongToTheLettersThere_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("wrong");     // 'w' for a square Check Word marked
        QTest::addColumn<QString>("pencilled"); // 'p' for a pencilled square
        QTest::addColumn<QString>("kept");      // 'r' revealed, 'c' checked, 'b' both, 'x' a stray bit
        QTest::addColumn<QString>("marks");     // the marks kept, a hex digit a square; empty for none
        QTest::newRow("no marks: none kept") << "CXTA.A" << "......" << "......" << "" << "";
        // SOLVE_PENCILLED is 1, SOLVE_WRONG 2, SOLVE_REVEALED 4, SOLVE_CHECKED 8.
        QTest::newRow("wrong and pencilled") << "CXTA.A" << ".w...." << ".pp..." << "" << "031000";
        QTest::newRow("revealed and checked") << "CATA.A" << "......" << ".p...." << "rcb.r." << "49c000";
        // Only the revealed and checked bits come from the letters' own marks.
        QTest::newRow("a stray bit") << "CATA.A" << "......" << "......" << "x....." << "";
        // A mark left on an emptied square or on the black one is no mark.
        QTest::newRow("an empty square and a black one") << ".ATA.A" << "w...w." << "p...p." << "r...r." << "";
        // Fewer flags than squares read as none for the rest.
        QTest::newRow("short flags") << "CXTA.A" << ".w" << "" << "" << "020000";
    }

    void marksBelongToTheLettersThere()
    {
        QFETCH(QString, letters);
        QFETCH(QString, wrong);
        QFETCH(QString, pencilled);
        QFETCH(QString, kept);
        QFETCH(QString, marks);
        TPencilMarks pencil;
        pencil.Resize(3, 2);
        const std::vector<bool> pencilFlags = Flags(pencilled, QLatin1Char('p'));
        for (size_t i = 0; i < pencilFlags.size(); ++i)
            pencil.Set(int(i % 3) + 1, int(i / 3) + 1, pencilFlags[i]);
        std::vector<uint8_t> letterMarks;
        for (const QChar flag : kept)
            letterMarks.push_back(flag == QLatin1Char('r')   ? SOLVE_REVEALED
                                  : flag == QLatin1Char('c') ? SOLVE_CHECKED
                                  : flag == QLatin1Char('b') ? SOLVE_REVEALED | SOLVE_CHECKED
                                  : flag == QLatin1Char('x') ? 0x40
                                                             : 0);
        const TFileSolve solve =
            SolveOfPlay(Filled(letters), Flags(wrong, QLatin1Char('w')), pencil, letterMarks, 75, false);
        QString written;
        for (const uint8_t mark : solve.Marks)
            written += QString::number(mark, 16);
        QCOMPARE(written, marks);
    }

    void timeIsTheWindowsCount_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("kept");
        QTest::newRow("running") << qint64(75) << false << 75;
        QTest::newRow("stopped at zero") << qint64(0) << true << 0;
        QTest::newRow("below zero") << qint64(-5) << false << 0;
    }

    void timeIsTheWindowsCount()
    {
        QFETCH(qint64, seconds);
        QFETCH(bool, stopped);
        QFETCH(int, kept);
        const TFileSolve solve = SolveOfPlay(Filled(QString()), {}, TPencilMarks(), {}, seconds, stopped);
        QCOMPARE(solve.Seconds, kept);
        QCOMPARE(solve.TimerStopped, stopped);
    }
};

QTEST_GUILESS_MAIN(SavedSolveTest)
#include "SavedSolveTest.moc"
