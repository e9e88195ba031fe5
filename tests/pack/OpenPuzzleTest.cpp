// SPDX-License-Identifier: MIT
// Puzzle files opened for play by the player: every kind the packer takes,
// known by content, with the packer's checks, handed on whole as a full
// puzzle followed by its record copy; what cannot be played is refused with
// the reader's message.
#include "CommandRunner.h"
#include "FullFixtures.h"
#include "ImportedPuzzle.h"
#include "OpenPuzzle.h"
#include "PackFixtures.h"
#include "ProgramWriter.h"
#include "PuzWriter.h"
#include "RecordProjection.h"
#include "TextPuzzle.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/PuzzleOpener.h"

#include <QTest>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// The ipuz form of the puzzle in ExampleText(). The test of every kind of file compares the record
// built from it byte for byte with that of the text, so grid, answers, clues and author must
// change together with the text. It has no title.
const char *const UNTITLED_IPUZ =
    "{\n"
    "  \"version\": \"http://ipuz.org/v2\", \"kind\": [\"http://ipuz.org/crossword#1\"],\n"
    "  \"dimensions\": {\"width\": 4, \"height\": 4}, \"author\": \"Jane Doe\",\n"
    "  \"puzzle\": [[1, 0, 2, \"#\"], [0, \"#\", 3, 4], [5, 6, 0, 0], [\"#\", 7, 0, 0]],\n"
    "  \"solution\": [[\"C\", \"A\", \"T\", \"#\"], [\"A\", \"#\", \"O\", \"X\"], [\"B\", \"E\", \"A\", \"R\"], [\"#\", \"E\", \"N\", \"S\"]],\n"
    "  \"clues\": {\"Across\": [[1, \"Feline\"], [3, \"Cattle\"], [5, \"Bruin\"], [7, \"Finishes\"]],\n"
    "            \"Down\": [[1, \"Taxi\"], [2, \"Steer\"], [4, \"Question\"], [6, \"Nothing\"]]}\n"
    "}\n";

TPuzzleRecord ExampleRecord()
{
    // Built from the text on every call, so the expected values follow ExampleText() and are not
    // kept here as a second copy.
    return BuildText(ExampleText()).Record;
}

std::string ExampleProgram()
{
    // The literal is split after \x7F because a hex escape takes in every hex digit that follows:
    // joined to "ELF" it would read the E as part of the number.
    const std::string player = "\x7F" "ELF a player of a few bytes";
    return *ComposeProgram(player, ExampleRecord());
}

// No newline follows the last line and an empty list gives an empty string, so the result compares
// directly with the joined lines of MessageLines().
QString JoinedLines(const std::vector<std::string> &lines)
{
    QStringList out;
    for (const std::string &line : lines)
        out << QString::fromStdString(line);
    return out.join(QLatin1Char('\n'));
}

// Picks one half of the packer's standard error: the lines holding ": warning: " when `warnings`
// is true, all the others when it is false. Any line without that marker thus counts as an error,
// so unexpected output makes the comparison in Open() fail.
QStringList MessageLines(const QByteArray &text, bool warnings)
{
    QStringList lines;
    // Output that ends in a newline gives an empty last piece, which is dropped here.
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty() && line.contains(": warning: ") == warnings)
            lines << QString::fromUtf8(line);
    return lines;
}

// Opens `path` both ways: with the readers in this process, and through
// runkelvo-pack --open as the player does. Both must agree to the byte, and
// what the packer writes splits into the full puzzle and the record.
void Open(const QString &path, TOpenedPuzzle &opened)
{
    // The result goes out through a parameter because QCOMPARE and QVERIFY leave a function with a
    // bare return when they fail, which only compiles in a void function.
    opened = OpenPuzzle(path.toStdString());
    const TRun run = RunPacker(QFileInfo(path).absolutePath(), {QStringLiteral("--open"), path});
    QCOMPARE(MessageLines(run.Err, false).join('\n'), JoinedLines(opened.Errors));
    QCOMPARE(MessageLines(run.Err, true).join('\n'), JoinedLines(opened.Warnings));
    // A refused file must give exit code 1 and nothing at all on standard output, so a caller
    // never gets half a puzzle. There is no tail to split then, and `opened` keeps its errors for
    // the calling test.
    if (!opened.Ok()) {
        QCOMPARE(run.Exit, 1);
        QCOMPARE(run.Out, QByteArray());
        return;
    }
    QCOMPARE(run.Exit, 0);
    // The bytes are first compared whole, then split again below, so the test covers both what is
    // written and that it can be read back.
    QCOMPARE(run.Out, QByteArray::fromStdString(OpenedBytes(opened)));
    TPuzzleTail tail;
    std::string error;
    QVERIFY2(SplitPuzzleTail(run.Out.toStdString(), tail, error), error.c_str());
    QVERIFY(tail.HasFull);
    QVERIFY(tail.Full == opened.Full);
    QCOMPARE(RecordAsBytes(tail.Record), RecordAsBytes(opened.Record));
}

// The full puzzle as the record gives it: what every file of the example must give.
TFullPuzzle WithoutExtras(TFullPuzzle puzzle)
{
    // Takes its puzzle by value, so the caller's stays as it was. Only the fields changed here may
    // differ between the kinds of file; everything else must equal what FullPuzzleFromRecord()
    // gives.
    puzzle.Title.clear();
    puzzle.Copyright.clear();
    puzzle.Alphabet.clear();
    // Whether it came from a record changes nothing of what it holds.
    puzzle.FromRecord = true;
    return puzzle;
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row. All of them share one temporary
// folder, so a file written under a name used before replaces the earlier one.
class OpenPuzzleTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each row; when it fails, Qt skips the test that would have
    // followed.
    void init() { QVERIFY(Dir.isValid()); }
    void everyKindOfFilePlaysTheSamePuzzle_data();
    void everyKindOfFilePlaysTheSamePuzzle();
    void unplayableFilesGiveTheReadersMessage_data();
    void unplayableFilesGiveTheReadersMessage();
    void everyFixturePlaysWholeWithoutWarnings();
    void aProgramHandsOnItsFullPuzzle();
    void longListsOfMessagesAreCut();
    void onlyWarningsThatChangeThePuzzleAreShown_data();
    void onlyWarningsThatChangeThePuzzleAreShown();
    void eachWarningGoesToTheBoxOrToStandardError_data();
    void eachWarningGoesToTheBoxOrToStandardError();
    void aPackerThatCannotRunIsNamed();
    void onlyAPackerNoOneElseMayWriteIsRun();

private:
    // Kept out of the slots so that Qt Test does not take it for a test.
    QString Write(const QString &name, const std::string &bytes);
    // Made once with the test object and removed with its contents when that object goes, so files
    // stay from one test to the next.
    QTemporaryDir Dir;
};

// Returns the full path of the file written. As it returns a value it cannot use QVERIFY, so a
// failed or short write ends the whole run through qFatal. The file is closed on return, before a
// reader or the packer opens it.
QString OpenPuzzleTest::Write(const QString &name, const std::string &bytes)
{
    const QString path = Dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void OpenPuzzleTest::everyKindOfFilePlaysTheSamePuzzle_data()
{
    // Each row is one file name and its contents. All rows share one expected result, that of
    // ExampleRecord(), so a new row needs only the same puzzle in another form.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("puzzle text") << "example.txt" << Q(ExampleText());
    QTest::newRow(".puz") << "example.puz" << Q(WritePuz(ExamplePuz()));
    QTest::newRow("ipuz") << "example.ipuz" << QByteArray(UNTITLED_IPUZ);
    QTest::newRow("puzzle program") << "example.run" << Q(ExampleProgram());
    QTest::newRow("record file") << "example.rec" << Q(RecordBytes(ExampleRecord()));
    // The content decides, never the extension.
    QTest::newRow(".puz named .txt") << "example.txt" << Q(WritePuz(ExamplePuz()));
    QTest::newRow("ipuz named .puz") << "example.puz" << QByteArray(UNTITLED_IPUZ);
    QTest::newRow("text named .run") << "example.run" << Q(ExampleText());
}

void OpenPuzzleTest::everyKindOfFilePlaysTheSamePuzzle()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    TOpenedPuzzle opened;
    Open(Write(name, bytes.toStdString()), opened);
    // A failed check inside Open() leaves only Open(). Without this return the test would go on
    // with a result already known to be wrong and add misleading failures; the other callers of
    // Open() do the same.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(opened.Ok(), qPrintable(JoinedLines(opened.Errors)));
    QVERIFY2(opened.Warnings.empty(), qPrintable(JoinedLines(opened.Warnings)));
    QCOMPARE(RecordAsBytes(opened.Record), RecordAsBytes(ExampleRecord()));
    // The record alone would not show a fault in the full puzzle, so that is compared too, less
    // the fields that WithoutExtras() levels.
    QVERIFY(WithoutExtras(opened.Full) == FullPuzzleFromRecord(ExampleRecord()));
}

void OpenPuzzleTest::unplayableFilesGiveTheReadersMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The first error after "PATH"; empty for the first error of the reader
    // of the file's kind, as the packer shows it.
    QTest::addColumn<QString>("message");

    std::string cut = WritePuz(ExamplePuz());
    // The .puz header takes 52 bytes, so 60 bytes end after 8 of the 16 squares of the solution.
    cut.resize(60);
    QTest::newRow("a .puz cut short") << "cut.puz" << Q(cut) << "";
    std::string scrambled = WritePuz([] {
        TPuzSource source = ExamplePuz();
        source.Key = "1234";
        return source;
    }());
    // XOR with a value other than zero changes the byte whatever it held, so the row does not
    // depend on the checksum that WritePuz() gave.
    scrambled[0x1E] = static_cast<char>(scrambled[0x1E] ^ 0x55); // the checksum no key gives
    QTest::newRow("a scrambled .puz that no key opens") << "locked.puz" << Q(scrambled) << "";
    QTest::newRow("not JSON") << "bad.ipuz" << QByteArray("{\"kind\": ") << "";
    QTest::newRow("a text with a syntax error") << "bad.txt" << QByteArray("grid:\nCAT\n") << "";
    QTest::newRow("a text the builder refuses") << "bad.txt" << Q(TextForGrid({"CAT", "A#O", "BEE"}, "language: 9\n"))
                                               << "";
    std::string program = ExampleProgram();
    // The record is the last RECORD_SIZE bytes of the program and starts with the grid size, so
    // this one byte turns the size into 40, the number the message must name.
    program[program.size() - RECORD_SIZE] = 40;
    QTest::newRow("a program with a damaged record") << "damaged.run" << Q(program)
                                                     << ": This puzzle is damaged: its grid size 40 is outside 1 to 23.";
    QTest::newRow("a player without a puzzle") << "RunKelvo" << QByteArray("\x7F" "ELF and no more")
                                               << ": a program that carries no puzzle";
}

void OpenPuzzleTest::unplayableFilesGiveTheReadersMessage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = Write(name, bytes.toStdString());
    TOpenedPuzzle opened;
    Open(path, opened);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!opened.Ok());
    QString expected = path + message;
    // With no message in the row, the reader is run directly on the same bytes and its first error
    // is formatted with the path. The wording of the readers can so change without touching the
    // table.
    if (message.isEmpty()) {
        const std::vector<TPuzzleError> errors =
            ReadPuzzleSource(DetectSourceKind(bytes.toStdString(), path.toStdString()), bytes.toStdString(), {})
                .Errors;
        QVERIFY(!errors.empty());
        expected = QString::fromStdString(FormatPuzzleError(path.toStdString(), errors.front()));
    }
    QCOMPARE(QString::fromStdString(opened.Errors.front()), expected);
    // A refused file leaves a record of nothing but zero bytes, never one partly filled.
    QCOMPARE(RecordAsBytes(opened.Record), QByteArray(RECORD_SIZE, '\0'));
}

// Long clues, rebus squares, circles, notes, big grids, UTF-8 and scrambled
// files: the player gets all of it, so there is nothing to warn about.
void OpenPuzzleTest::everyFixturePlaysWholeWithoutWarnings()
{
    for (const auto &[name, bytes] : FullFixtureFiles()) {
        TOpenedPuzzle opened;
        Open(Write(QString::fromStdString(name), bytes), opened);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(opened.Ok(), qPrintable(JoinedLines(opened.Errors)));
        QVERIFY2(opened.Warnings.empty(), qPrintable(JoinedLines(opened.Warnings)));
        // Reading the bytes directly gives the expected full puzzle, and projecting that gives the
        // expected record, so neither has to be written out for each fixture.
        const TImportResult read = ReadPuzzleSource(DetectSourceKind(bytes, name), bytes, {});
        QVERIFY(opened.Full == read.Full);
        QCOMPARE(RecordAsBytes(opened.Record), RecordAsBytes(ProjectRecord(read.Full)));
    }
}

void OpenPuzzleTest::aProgramHandsOnItsFullPuzzle()
{
    // Kept in a variable because `name` and `bytes` below are references into it. The test relies
    // on the rebus puzzle being the first fixture.
    const auto fixtures = FullFixtureFiles();
    const auto &[name, bytes] = fixtures.front(); // rebus.puz
    const TImportResult read = ReadPuzzleSource(DetectSourceKind(bytes, name), bytes, {});
    QVERIFY(read.Ok());
    const std::string program = *ComposeProgramWithTail("\x7F" "ELF a player", PuzzleTail(read.Full));
    TOpenedPuzzle opened;
    Open(Write(QStringLiteral("rebus.run"), program), opened);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(opened.Full == read.Full);
    // Checked against the constant as well: if the reader lost the rebus answer, both full puzzles
    // would lack it and still be equal.
    QCOMPARE(opened.Full.Answer(REBUS_COL, REBUS_ROW), std::string(REBUS_ANSWER));
}

void OpenPuzzleTest::longListsOfMessagesAreCut()
{
    // Two messages are within the limit of 3 and stay as they are. Five give the first three and
    // then a line counting the other 5 - 3 = 2, so the cut text has one line more than the limit.
    QCOMPARE(JoinMessages({"a", "b"}, 3), std::string("a\nb"));
    QCOMPARE(JoinMessages({"a", "b", "c", "d", "e"}, 3), std::string("a\nb\nc\n... and 2 more"));
}

void OpenPuzzleTest::onlyWarningsThatChangeThePuzzleAreShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("shown"); // warnings for the box; the rest go to standard error only
    QTest::addColumn<int>("quiet");

    // Makes the example as a .puz with the given extra sections and puzzle type. The rest is the
    // same in every row, so the warnings counted come from what the row adds or damages.
    auto with = [](const std::vector<std::pair<std::string, std::string>> &sections, uint16_t type = 0x0001) {
        TPuzSource source = ExamplePuz();
        source.Sections = sections;
        source.PuzzleType = type;
        return WritePuz(source);
    };
    const std::string plain = with({});
    QTest::newRow("stray bytes after the end") << Q(plain + "junk!") << 0 << 1;
    QTest::newRow("stray bytes before the header") << Q("xyz" + plain) << 0 << 1;
    // The grid is 4 by 4, so 16 zero bytes are one empty entry for each square. The row below has
    // 15, one short.
    QTest::newRow("timer and solver state, read") << Q(with({{"LTIM", "42,0"}, {"RUSR", std::string(16, '\0')}})) << 0 << 0;
    QTest::newRow("a timer that is no time") << Q(with({{"LTIM", "soon"}})) << 0 << 1;
    QTest::newRow("solver's rebus entries that are cut short") << Q(with({{"RUSR", std::string(15, '\0')}})) << 1 << 0;
    QTest::newRow("an unknown section, and a second one")
        << Q(with({{"XTRA", "anything"}, {"XTRA", "again"}})) << 0 << 2;
    std::string wrongSum = with({{"LTIM", "42,0"}});
    // A section starts with a name of 4 bytes, a length of 2 and a checksum of 2, so its data
    // begins 8 bytes after the start of the name. The timer becomes "52,0", still a proper time,
    // and only the checksum is wrong.
    wrongSum[wrongSum.find("LTIM") + 8] = '5';
    QTest::newRow("a section's checksum") << Q(wrongSum) << 0 << 1;
    std::string wrongFileSum = plain;
    // A .puz file starts with its overall checksum, so this spoils the sum and leaves the puzzle
    // as it was.
    wrongFileSum[0] = static_cast<char>(wrongFileSum[0] ^ 1);
    QTest::newRow("the file's checksum") << Q(wrongFileSum) << 0 << 1;
    QTest::newRow("circles that are dropped") << Q(with({{"GEXT", std::string(5, '\x80')}})) << 1 << 0;
    // A square's number in GRBS is one more than its key in RTBL. The 2 in the second row asks for
    // key 1, but the table holds only key 0, so that square has no answer.
    QTest::newRow("a rebus square without its answer")
        << Q(with({{"GRBS", RebusGrid({{0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}})},
                   {"RTBL", RebusTable({{0, "HEART"}})}}))
        << 1 << 0;
    // Only the type differs from the default, which gives the warning for the box; the four bytes
    // added at the end give the quiet one.
    QTest::newRow("a diagramless puzzle, with stray bytes") << Q(with({}, 0x0401) + "junk") << 1 << 1;
}

// A warning reaches the box only when the solver would miss what it names.
void OpenPuzzleTest::onlyWarningsThatChangeThePuzzleAreShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, shown);
    QFETCH(int, quiet);
    // Opened in this process only, as the counts concern how warnings are sorted and not how the
    // packer prints them.
    const TOpenedPuzzle opened = OpenPuzzle(Write(QStringLiteral("warned.puz"), bytes.toStdString()).toStdString());
    QVERIFY2(opened.Ok(), qPrintable(JoinedLines(opened.Errors)));
    QStringList box;
    QStringList terminal;
    for (const std::string &warning : opened.Warnings)
        (WarningIsShown(warning) ? box : terminal) << QString::fromStdString(warning);
    // Both counts are checked at once so that a failure lists both groups, which shows a warning
    // that landed in the wrong one.
    QVERIFY2(box.size() == shown && terminal.size() == quiet,
             qPrintable("shown:\n" + box.join('\n') + "\nquiet:\n" + terminal.join('\n')));
}

void OpenPuzzleTest::eachWarningGoesToTheBoxOrToStandardError_data()
{
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("shown");
    // The messages are written out in full because WarningIsShown() has only the text to go by. A
    // message it does not know counts as shown, as the last row requires, so new wording for a
    // quiet warning needs a row here.
    const struct {
        const char *Warning;
        bool Shown;
    } rows[] = {
        {"a.puz: warning: 3 stray bytes before the header are ignored", false},
        {"a.puz: warning: 12 stray bytes after the end of the puzzle are ignored", false},
        {"a.puz: warning: the timer (LTIM section) is ignored", false},
        {"a.puz: warning: the solver's rebus entries (RUSR section) are ignored", false},
        {"a.puz: warning: the XTRA section is ignored", false},
        {"a.puz: warning: a second GEXT section is ignored", false},
        {"a.puz: warning: the checksum of the LTIM section does not match its contents", false},
        {"a.puz: warning: the timer (LTIM section) is not \"SECONDS,STOPPED\"; the solving time starts at 0:00", false},
        {"a.puz: warning: checksums do not match: CIB; the file may be damaged", false},
        {"a.puz: warning: --key has no use: the solution is not scrambled", false},
        // What the solver would miss.
        {"a.puz: warning: the GRBS section is 7 bytes, not one a square; it is ignored", true},
        {"a.puz: warning: the GEXT section is 5 bytes, not one a square; its circles are not shown", true},
        {"a.puz: warning: rebus squares without an answer in the RTBL table: row 2 column 3", true},
        {"a.ipuz: warning: squares left out of the grid (null) become black squares", true},
        {"a.puz: warning: a diagramless puzzle: the player shows its black squares", true},
        // A file's name says nothing of where its warnings go.
        {"stray bytes are ignored.puz: warning: something new the readers say", true},
    };
    for (const auto &row : rows)
        QTest::newRow(row.Warning) << QString::fromUtf8(row.Warning) << row.Shown;
}

void OpenPuzzleTest::eachWarningGoesToTheBoxOrToStandardError()
{
    QFETCH(QString, warning);
    QFETCH(bool, shown);
    QCOMPARE(WarningIsShown(warning.toStdString()), shown);
}

void OpenPuzzleTest::aPackerThatCannotRunIsNamed()
{
    const std::string path = Write(QStringLiteral("example.txt"), ExampleText()).toStdString();
    // An empty packer path stands for no packer found, which must give one error naming the
    // program that is needed.
    const TOpenedPuzzle none = OpenWithPacker("", path);
    QCOMPARE(none.Errors.size(), size_t(1));
    QVERIFY2(none.Errors[0].find("needs runkelvo-pack") != std::string::npos, none.Errors[0].c_str());
    // Nothing has put a file of this name into the folder yet; the slot that copies the packer
    // there is declared after this one.
    const TOpenedPuzzle missing = OpenWithPacker(Dir.filePath("runkelvo-pack").toStdString(), path);
    QCOMPARE(missing.Errors.size(), size_t(1));
    QVERIFY2(missing.Errors[0].find("cannot run") != std::string::npos, missing.Errors[0].c_str());
    QCOMPARE(RecordAsBytes(missing.Record), QByteArray(RECORD_SIZE, '\0'));
}

// A packer beside the player is run only when it is as safe to run as the
// player itself: a copy anyone else may change is passed over.
void OpenPuzzleTest::onlyAPackerNoOneElseMayWriteIsRun()
{
    const QString player = Dir.filePath(QStringLiteral("RunKelvo"));
    const QString packer = Dir.filePath(QStringLiteral("runkelvo-pack"));
    // QFile::copy does not overwrite, so this fails if the folder already holds a file of that
    // name.
    QVERIFY(QFile::copy(QStringLiteral(PACKER_PATH), packer));
    // setPermissions replaces the whole set each time. Here the owner may write and the group may
    // only execute, so the copy is accepted.
    QVERIFY(QFile::setPermissions(packer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup));
    QCOMPARE(QString::fromStdString(FindPacker(player.toStdString())), packer);
    // The owner may still execute the file, so the group's right to write is the reason it is
    // passed over. The check below asks only for a result other than this copy, so finding another
    // packer or none at all both pass.
    QVERIFY(QFile::setPermissions(packer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup));
    QVERIFY(QString::fromStdString(FindPacker(player.toStdString())) != packer);
    // Nobody else may write now, but no execute right is left either, which is enough to pass the
    // copy over.
    QVERIFY(QFile::setPermissions(packer, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QString::fromStdString(FindPacker(player.toStdString())) != packer);
}

// Gives a main() that makes no application object, which these tests do without. The .moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(OpenPuzzleTest)
#include "OpenPuzzleTest.moc"
