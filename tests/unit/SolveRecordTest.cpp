// SPDX-License-Identifier: MIT
// The record of solves: lines written by the player read back by the
// statistics, damaged records refused whole, the summary by grid size, and
// a record that only ever grows.
#include "logic/SolveRecord.h"
#include "print/SolveStatistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The finish time and author are fixed, so a test names only what it checks. The same arguments
// give an equal entry again, which lets the append test rebuild the text it expects.
TSolveEntry Entry(const std::string &title, int width, int height, int64_t seconds, unsigned help)
{
    TSolveEntry entry;
    entry.Finished = "2025-03-01T14:03:22+01:00";
    entry.Title = title;
    entry.Author = "A. Setter";
    entry.Width = width;
    entry.Height = height;
    entry.Seconds = seconds;
    entry.Help = help;
    return entry;
}

// The text a whole record should have. FormatSolveLine gives no line end of its own, so it is
// added here; without entries only the header line remains.
std::string Record(const std::vector<TSolveEntry> &entries)
{
    std::string text = std::string(SOLVE_RECORD_HEADER) + "\n";
    for (const TSolveEntry &entry : entries)
        text += FormatSolveLine(entry) + "\n";
    return text;
}

// Reads raw bytes without translating line ends, so comparisons hold byte for byte. A file that
// cannot be opened gives a text no expected record equals, which keeps it apart from an empty
// file.
std::string ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
}
} // namespace

// The tests join the writing side, FormatSolveLine and AppendSolveLine, to the reading side,
// ParseSolveRecord and ReadSolveRecord, so a change of format on one side alone fails here. The
// tests that touch files each use their own temporary folder, removed at the end, so none depends
// on an earlier one.
class SolveRecordTest : public QObject {
    Q_OBJECT

private slots:
    void linesReadBackAsTheyWereWritten_data();
    void linesReadBackAsTheyWereWritten();
    void damagedRecordIsRefusedWholeNamingTheLine_data();
    void damagedRecordIsRefusedWholeNamingTheLine();
    void helpTextsAndTheKeptHelpLine();
    void summaryCountsEverySolveAndTimesOnlyCleanOnesBySize();
    void appendingKeepsEveryByteTheRecordHeld();
    void unreadableRecordIsNeverReplaced();
    void timeStampIsLocalTimeWithItsOffset();
};

void SolveRecordTest::linesReadBackAsTheyWereWritten_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<uint>("help");
    QTest::newRow("plain, clean") << "Monday Mini" << "A. Setter" << 0u;
    // The title holds the field separator itself, and the author is a single backslash right at
    // the end of its field. Backslashes need escaping too, or that one would look like the start
    // of an escape.
    QTest::newRow("tab and backslash") << "Cats\tand\\dogs" << "\\" << uint(HELP_CHECK);
    QTest::newRow("line breaks") << "Two\nlines\r\n" << "" << uint(HELP_REVEAL | HELP_SOLUTION);
    // Written unchanged, the backslash and t of C:\temp would come back as a tab.
    QTest::newRow("a backslash before t") << "C:\\temp" << "x\\ty" << uint(HELP_AUTOCHECK);
    QTest::newRow("UTF-8, every help") << "Ωmega – “quoted”" << "Zoë" << uint(15);
}

void SolveRecordTest::linesReadBackAsTheyWereWritten()
{
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(uint, help);
    TSolveEntry entry = Entry(title.toStdString(), 15, 13, 4321, help);
    entry.Author = author.toStdString();
    const std::string line = FormatSolveLine(entry);
    // One line of six fields, whatever the texts hold.
    QVERIFY(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
    QCOMPARE(std::count(line.begin(), line.end(), '\t'), 5);
    // The entry goes second, so a reader that loses its place after one line is caught. Width and
    // height differ, 15 and 13, so swapping them fails too.
    const TSolveRecordRead read = ParseSolveRecord(Record({Entry("first", 5, 5, 1, 0), entry}));
    QCOMPARE(read.Error, std::string());
    QCOMPARE(read.Entries.size(), size_t(2));
    const TSolveEntry &back = read.Entries[1];
    QCOMPARE(QString::fromStdString(back.Title), title);
    QCOMPARE(QString::fromStdString(back.Author), author);
    QCOMPARE(back.Finished, entry.Finished);
    QCOMPARE(back.Width, 15);
    QCOMPARE(back.Height, 13);
    QCOMPARE(back.Seconds, int64_t(4321));
    QCOMPARE(back.Help, help);
}

void SolveRecordTest::damagedRecordIsRefusedWholeNamingTheLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    // Spelled out instead of using SOLVE_RECORD_HEADER. If that constant changed, these rows would
    // be refused at the first line, and those expecting a later line would fail.
    const QByteArray header = "finished\ttitle\tauthor\tsize\tseconds\thelp\n";
    const QByteArray good = "2025-03-01T14:03:22+01:00\tMini\tMe\t5x5\t83\tnone\n";
    QTest::newRow("another header") << QByteArray("date\ttitle\n") + good << "first line";
    QTest::newRow("no header") << good << "first line";
    QTest::newRow("five fields") << header + good + "2025\tMini\tMe\t5x5\t83\n" << "line 3";
    QTest::newRow("seven fields") << header + "2025\tMini\tMe\t5x5\t83\tnone\tmore\n" << "line 2";
    QTest::newRow("size without x") << header + "2025\tMini\tMe\t55\t83\tnone\n" << "line 2";
    QTest::newRow("no columns") << header + "2025\tMini\tMe\t0x5\t83\tnone\n" << "line 2";
    QTest::newRow("negative time") << header + "2025\tMini\tMe\t5x5\t-1\tnone\n" << "line 2";
    QTest::newRow("time in m:ss") << header + "2025\tMini\tMe\t5x5\t1:23\tnone\n" << "line 2";
    QTest::newRow("unknown help") << header + "2025\tMini\tMe\t5x5\t83\thint\n" << "line 2";
    QTest::newRow("empty help") << header + "2025\tMini\tMe\t5x5\t83\t\n" << "line 2";
    QTest::newRow("lone backslash") << header + good + "2025\tMini\\\tMe\t5x5\t83\tnone\n" << "line 3";
    QTest::newRow("unknown escape") << header + "2025\tMi\\xni\tMe\t5x5\t83\tnone\n" << "line 2";
    QTest::newRow("no date") << header + "\tMini\tMe\t5x5\t83\tnone\n" << "line 2";
    QTest::newRow("blank line") << header + good + "\n" << "line 3";
    // The 20 bytes kept have no line end, which marks a line broken off in writing.
    QTest::newRow("cut short") << header + good.left(20) << "cut short";
    QTest::newRow("carriage returns") << header + QByteArray(good).replace('\n', "\r\n") << "line 2";
}

void SolveRecordTest::damagedRecordIsRefusedWholeNamingTheLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const TSolveRecordRead read = ParseSolveRecord(text.toStdString());
    QVERIFY(read.Entries.empty());
    QVERIFY2(QString::fromStdString(read.Error).contains(error), read.Error.c_str());
}

void SolveRecordTest::helpTextsAndTheKeptHelpLine()
{
    const struct {
        unsigned Help;
        const char *Text;
    } rows[] = {{0, "none"},
                {HELP_CHECK, "check"},
                {HELP_REVEAL | HELP_CHECK, "check,reveal"},
                {HELP_AUTOCHECK | HELP_SOLUTION, "autocheck,solution"},
                {15, "check,reveal,autocheck,solution"}};
    for (const auto &row : rows) {
        QCOMPARE(HelpText(row.Help), std::string(row.Text));
        // 99 is no row's value, so a ParseHelpText that returns true without storing the flags is
        // caught, even for "none", whose flags are 0.
        unsigned back = 99;
        QVERIFY(ParseHelpText(row.Text, back));
        QCOMPARE(back, row.Help);
        QCOMPARE(ParseHelpLine(FormatHelpLine(row.Help)), row.Help);
    }
    QCOMPARE(FormatHelpLine(HELP_REVEAL), std::string("#RunKelvo help reveal\n"));
    QCOMPARE(ParseHelpLine("#RunKelvo help check\r\n"), unsigned(HELP_CHECK));
    unsigned help = 0;
    // An empty text is junk too, since no help is written as "none". Names are case-sensitive,
    // parted by one comma, and "none" does not combine with others.
    for (const char *junk : {"", "check,", ",check", "check,,reveal", "Check", "none,check", "check reveal"})
        QVERIFY2(!ParseHelpText(junk, help), junk);
    // ParseHelpLine has no separate sign of failure: 0 means either no help or a line it cannot
    // read.
    for (const char *junk : {"", "#RunKelvo help", "#RunKelvo timer 5 running", "#RunKelvo help peeking\n"})
        QCOMPARE(ParseHelpLine(junk), 0u);
}

void SolveRecordTest::summaryCountsEverySolveAndTimesOnlyCleanOnesBySize()
{
    // Sizes and times are out of order, so the grouping and the medians depend on the sorting in
    // SummarizeSolves. Any help makes a solve unclean, here d and f, which leaves 6 of the 8 for
    // the times.
    const std::vector<TSolveEntry> entries = {
        Entry("a", 15, 15, 600, 0),           Entry("b", 5, 5, 90, 0),   Entry("c", 15, 15, 300, 0),
        Entry("d", 15, 15, 20, HELP_REVEAL),  Entry("e", 15, 15, 500, 0), Entry("f", 21, 21, 100, HELP_CHECK),
        Entry("g", 5, 5, 60, 0),              Entry("h", 13, 15, 700, 0),
    };
    // The first row covers all sizes and is marked 0 x 0. For 15 x 15 the clean times are 300, 500
    // and 600, so the median is 500 with no averaging. Where no solve is clean, as at 21 x 21,
    // both times are -1.
    const std::vector<TSolveSummary> rows = SummarizeSolves(entries);
    // All, then 5x5, 13x15, 15x15, 21x21: smallest grid first.
    const struct {
        int Width, Height, Solved, Clean;
        int64_t Best, Median;
    } expected[] = {
        {0, 0, 8, 6, 60, 400},     // clean 60 90 300 500 600 700: (300 + 500) / 2
        {5, 5, 2, 2, 60, 75},      // (60 + 90) / 2
        {13, 15, 1, 1, 700, 700},
        {15, 15, 4, 3, 300, 500},  // the 20 s reveal is no best time
        {21, 21, 1, 0, -1, -1},
    };
    QCOMPARE(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].Width, expected[i].Width);
        QCOMPARE(rows[i].Height, expected[i].Height);
        QCOMPARE(rows[i].Solved, expected[i].Solved);
        QCOMPARE(rows[i].Clean, expected[i].Clean);
        QCOMPARE(rows[i].BestSeconds, expected[i].Best);
        QCOMPARE(rows[i].MedianSeconds, expected[i].Median);
    }
    // Without solves the row for all sizes is still there, so a caller can read the first row
    // unasked.
    const std::vector<TSolveSummary> none = SummarizeSolves({});
    QCOMPARE(none.size(), size_t(1));
    QCOMPARE(none[0].Solved, 0);
    QCOMPARE(none[0].BestSeconds, int64_t(-1));
}

void SolveRecordTest::appendingKeepsEveryByteTheRecordHeld()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("solves.tsv"));
    const std::string first = FormatSolveLine(Entry("one", 5, 5, 10, 0));
    const std::string second = FormatSolveLine(Entry("two", 5, 5, 20, HELP_CHECK));
    // A missing record starts with the header.
    QVERIFY(AppendSolveLine(path.toStdString(), first).Ok);
    QCOMPARE(ReadFile(path), Record({Entry("one", 5, 5, 10, 0)}));
    QVERIFY(AppendSolveLine(path.toStdString(), second).Ok);
    QCOMPARE(ReadFile(path), Record({Entry("one", 5, 5, 10, 0), Entry("two", 5, 5, 20, HELP_CHECK)}));
    QCOMPARE(ParseSolveRecord(ReadFile(path)).Entries.size(), size_t(2));
    // A damaged record, even one cut short, keeps its bytes; the line goes after them.
    for (const std::string damaged : {"whatever this is\n", "no line end"}) {
        // Truncate puts the damaged bytes in place of the whole record, and closing the file
        // flushes them before AppendSolveLine opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged.data(), qint64(damaged.size()));
        file.close();
        QVERIFY(AppendSolveLine(path.toStdString(), first).Ok);
        const std::string after = ReadFile(path);
        // Only the head and the tail are compared, so a line break added between the old bytes and
        // the new line would pass. The 1 taken off below is the new line's own line end.
        QCOMPARE(after.substr(0, damaged.size()), damaged);
        QCOMPARE(after.substr(after.size() - first.size() - 1), first + "\n");
    }
    // Nothing is left behind beside it but the lock.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')),
             QStringLiteral("solves.tsv solves.tsv.lock"));
}

void SolveRecordTest::unreadableRecordIsNeverReplaced()
{
    QTemporaryDir dir;
    // A folder where the record should be cannot be read as one.
    const QString path = dir.filePath(QStringLiteral("solves.tsv"));
    QVERIFY(QDir().mkdir(path));
    // The failure has to come back as a result whose message names the path, with the folder left
    // in place.
    const TFileResult result = AppendSolveLine(path.toStdString(), FormatSolveLine(Entry("one", 5, 5, 10, 0)));
    QVERIFY(!result.Ok);
    QVERIFY2(QString::fromStdString(result.Message).contains(path), result.Message.c_str());
    QVERIFY(QFileInfo(path).isDir());
    // Reading has to report an error here. If any failed open counted as a missing record, the
    // statistics would look empty with no reason given.
    const TSolveRecordRead read = ReadSolveRecord(path.toStdString());
    QVERIFY(read.Entries.empty());
    QVERIFY(!read.Error.empty());
    // A record that is not there is an empty one, without an error.
    const TSolveRecordRead missing = ReadSolveRecord(dir.filePath(QStringLiteral("none.tsv")).toStdString());
    QVERIFY(missing.Entries.empty());
    QCOMPARE(missing.Error, std::string());
}

void SolveRecordTest::timeStampIsLocalTimeWithItsOffset()
{
    // In a POSIX TZ string the number is what must be added to local time to get UTC, so "UTC-2"
    // is two hours ahead and prints as +02:00. tzset makes the C library take up the changed
    // variable.
    qputenv("TZ", "UTC-2");
    tzset();
    QCOMPARE(SolveTimeStamp(0), std::string("1970-01-01T02:00:00+02:00"));
    qputenv("TZ", "UTC");
    tzset();
    // 86399 is 24 * 3600 - 1, the last second of the day. A zero offset is written out as +00:00,
    // not as Z.
    QCOMPARE(SolveTimeStamp(86399), std::string("1970-01-01T23:59:59+00:00"));
    qunsetenv("TZ");
    tzset();
}

// Sets up a QCoreApplication without a GUI, so the test runs where there is no display.
QTEST_GUILESS_MAIN(SolveRecordTest)
#include "SolveRecordTest.moc"
