// SPDX-License-Identifier: MIT
// runkelvo-pack with .puz and ipuz files and puzzle programs as the user runs
// it: formats known by their content, warnings and errors on standard error,
// the import options, --dump of imported files and moving a puzzle onto
// another player.
#include "CommandRunner.h"
#include "PackFixtures.h"
#include "PuzWriter.h"
#include "TextPuzzle.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

namespace {
// Written out by hand, as a site would serve it.
const char *const EXAMPLE_IPUZ =
    "{\n"
    "  \"version\": \"http://ipuz.org/v2\",\n"
    "  \"kind\": [\"http://ipuz.org/crossword#1\"],\n"
    "  \"dimensions\": {\"width\": 4, \"height\": 4},\n"
    "  \"title\": \"Example\",\n"
    "  \"author\": \"Jane Doe\",\n"
    "  \"puzzle\": [[1, 0, 2, \"#\"], [0, \"#\", 3, 4], [5, 6, 0, 0], [\"#\", 7, 0, 0]],\n"
    "  \"solution\": [[\"C\", \"A\", \"T\", \"#\"], [\"A\", \"#\", \"O\", \"X\"], [\"B\", \"E\", \"A\", \"R\"], [\"#\", \"E\", \"N\", \"S\"]],\n"
    "  \"clues\": {\n"
    "    \"Across\": [[1, \"Feline\"], [3, \"Cattle\"], [5, \"Bruin\"], [7, \"Finishes\"]],\n"
    "    \"Down\": [[1, \"Taxi\"], [2, \"Steer\"], [4, \"Question\"], [6, \"Nothing\"]]\n"
    "  }\n"
    "}\n";

// The 2 x 2 grid AB / CD.
const char *const TINY_JPZ =
    "<?xml version='1.0'?><crossword-compiler><rectangular-puzzle><crossword><grid width='2' height='2'>"
    "<cell x='1' y='1' solution='A' number='1'/><cell x='2' y='1' solution='B' number='2'/>"
    "<cell x='1' y='2' solution='C' number='3'/><cell x='2' y='2' solution='D'/></grid>"
    "<word id='1' x='1-2' y='1'/><word id='2' x='1-2' y='2'/><word id='3' x='1' y='1-2'/><word id='4' x='2' y='1-2'/>"
    "<clues><title>Across</title><clue word='1'>ab</clue><clue word='2'>cd</clue></clues>"
    "<clues><title>Down</title><clue word='3'>ac</clue><clue word='4'>bd</clue></clues>"
    "</crossword></rectangular-puzzle></crossword-compiler>";

// The bytes that most tests expect. The example .puz and ipuz files carry different titles and
// still have to pack to exactly these bytes, so a title leaves no trace in the record.
QByteArray ExampleRecord()
{
    return RecordAsBytes(BuildText(ExampleText()).Record);
}

QByteArray PuzBytes(const TPuzSource &source)
{
    return Q(WritePuz(source));
}

// Splits what a command printed into lines. SkipEmptyParts drops the empty piece after the last
// newline, so the size is the number of lines printed; blank lines in between go uncounted. The
// overload that takes strings goes the other way and joins them into a text.
QStringList Lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
}
} // namespace

// Qt Test calls each private slot as a test and feeds it the rows of the slot of the same name
// with _data at the end, once per row. The tests share no state: each one makes its own temporary
// folder, which is deleted when the test returns, so they can run in any order.
class ImportCommandTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a file name with contents that may not fit its extension. The last column is
    // the program expected when no -o is given; an empty one marks the row that must be refused.
    void formatIsKnownByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("output");
        QTest::newRow(".puz") << "example.puz" << PuzBytes(ExamplePuz()) << "example.run";
        QTest::newRow(".puz in capitals") << "EXAMPLE.PUZ" << PuzBytes(ExamplePuz()) << "EXAMPLE.run";
        QTest::newRow("a .puz named .txt") << "example.txt" << PuzBytes(ExamplePuz()) << "example.run";
        QTest::newRow("a .puz without extension") << "example" << PuzBytes(ExamplePuz()) << "example.run";
        QTest::newRow(".ipuz") << "example.ipuz" << QByteArray(EXAMPLE_IPUZ) << "example.run";
        QTest::newRow("an ipuz named .json") << "example.json" << QByteArray(EXAMPLE_IPUZ) << "example.run";
        QTest::newRow("a text named .puz") << "example.puz" << Q(ExampleText()) << "";
    }

    void formatIsKnownByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, output);
        QTemporaryDir folder;
        WriteFile(folder.filePath(name), bytes);
        WriteFile(folder.filePath("player"), FakePlayer(100));
        // With --record-only the packer is given no player, and the bare record can be compared
        // whole.
        const TRun run = RunPacker(folder.path(), {name, "--record-only", "-o", "out.rec"});
        if (output.isEmpty()) {
            // The extension alone makes no .puz file of a text.
            QCOMPARE(run.Exit, 1);
            // The name is spelled out because only the row with the text named .puz has an empty
            // output and gets here.
            QCOMPARE(run.Err, "example.puz: not a .puz file: it has no ACROSS&DOWN header\n");
            return;
        }
        QVERIFY2(run.Exit == 0 && run.Err.isEmpty(), run.Err.constData());
        QCOMPARE(ReadFile(folder.filePath("out.rec")), ExampleRecord());

        // Without -o the program is named after the input: the extension gives way to .run and the
        // rest keeps its case, so EXAMPLE.PUZ gives EXAMPLE.run, and a name without extension just
        // gains .run.
        const TRun program = RunPacker(folder.path(), {name, "--player", "player"});
        QVERIFY2(program.Exit == 0, program.Err.constData());
        const QByteArray written = ReadFile(folder.filePath(output));
        // The size does not depend on the player, here 100 bytes long: the record starts at offset
        // 561899 and takes 17818 bytes, and 561899 + 17818 = 579717.
        QCOMPARE(written.size(), 579717);
        QCOMPARE(written.right(17818), ExampleRecord());
    }

    // Packing, --dump and --open take a file for the same format and say
    // the same about it: a stray byte of a known format is reported at its
    // line, whatever byte it is.
    void everyCommandSaysTheSameOfAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // the one line every command prints; empty when the file plays
        std::vector<std::string> lines = ExampleLines();
        // The length is passed because a std::string made from the literal alone would end at the
        // NUL. Index 8 is the ninth line of the text, hence the 9 in the message.
        lines[8] = std::string("3 Cat\0tle", 10);
        QTest::newRow("a NUL byte in a clue of a text") << "in.txt" << Q(Lines(lines))
                                                       << "in.txt:9: the clue text holds the control character U+0000";
        // The escape ends before the t, which is no hexadecimal digit, so the clue holds the
        // single byte 0x01.
        lines[8] = "3 Cat\x01tle";
        QTest::newRow("another control byte in a clue of a text")
            << "in.txt" << Q(Lines(lines)) << "in.txt:9: the clue text holds the control character U+0001";
        // Starts again from the undamaged lines; otherwise the bad clue of the row before would
        // still be in the text.
        lines = ExampleLines();
        lines[0] = std::string("author: Jane\0Doe", 16);
        QTest::newRow("a NUL byte in the first line of a text")
            << "in" << Q(Lines(lines)) << "in:1: the author holds the control character U+0000";
        // Size alone makes no program, and what is larger than a puzzle file
        // may be is refused unread by every command.
        QTest::newRow("a text of a program's size") << "in.txt" << Q(ExampleText()).leftJustified(579717, '\n') << "";
        // Spaces after the closing tag are legal XML, so the padding changes the size and not the
        // puzzle.
        QTest::newRow("a .jpz of a program's size")
            << "in.jpz" << QByteArray(TINY_JPZ).leftJustified(579717, ' ') << "";
        // 1100000 is above the limit of 1048576 bytes, which is 1024 * 1024.
        QTest::newRow("a .jpz larger than a puzzle file may be")
            << "big.jpz" << QByteArray(TINY_JPZ).leftJustified(1100000, ' ')
            << "big.jpz: is 1100000 bytes; a puzzle file is at most 1048576";
        // The text is padded first and the record appended after it: 1100000 + 17818 = 1117818
        // bytes. A valid record at the tail must not get the file past the size limit.
        QTest::newRow("a larger file that ends like a program's record")
            << "big.txt" << Q(ExampleText()).leftJustified(1100000, '\n') + ExampleRecord()
            << "big.txt: is 1117818 bytes; a puzzle file is at most 1048576";
    }

    // Runs packing, --dump and --open on the same file in the same folder and holds all three to
    // one expected message, so a command that judges the file differently fails under its own
    // arguments.
    void everyCommandSaysTheSameOfAFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir folder;
        WriteFile(folder.filePath(name), bytes);
        WriteFile(folder.filePath("player"), FakePlayer(100));
        const QList<QStringList> commands = {{name, "--player", "player", "-o", "out.run"}, {"--dump", name},
                                             {"--open", name}};
        for (const QStringList &arguments : commands) {
            const TRun run = RunPacker(folder.path(), arguments);
            // Puts the arguments before the error text, since a failure inside the loop would not
            // show which command it came from.
            const QString shown = arguments.join(' ') + ": " + QString::fromUtf8(run.Err);
            if (message.isEmpty()) {
                QVERIFY2(run.Exit == 0 && run.Err.isEmpty(), qPrintable(shown));
                continue;
            }
            QVERIFY2(run.Exit == 1, qPrintable(shown));
            // Compares standard error whole, so a second line or another wording from one of the
            // commands fails too.
            QCOMPARE(QString::fromUtf8(run.Err), message + "\n");
        }
    }

    // Damages one file in four ways that leave the puzzle readable and expects one warning for
    // each, exit code 0 and an undamaged record.
    void warningsAreFileWarningLinesAndThePuzzleIsPacked()
    {
        QTemporaryDir folder;
        TPuzSource source = ExamplePuz();
        // A timer has to be two numbers with a comma between them, such as 754,1; this text is
        // not, which gives the first of the four faults.
        source.Sections = {{"LTIM", "7 seconds"}};
        QByteArray bytes = "junk\n" + PuzBytes(source) + "\r\n";
        // The five bytes of "junk\n" push the start of the .puz data to index 5, where its
        // checksum lies. Flipping one bit makes sure that the stored value differs from the right
        // one, whatever that is.
        bytes[5] = char(bytes[5] ^ 1); // the file checksum
        WriteFile(folder.filePath("damaged.puz"), bytes);
        const TRun run = RunPacker(folder.path(), {"damaged.puz", "--record-only"});
        QVERIFY2(run.Exit == 0, run.Err.constData());
        const QStringList lines = Lines(run.Err);
        // An exact count, so that a warning printed twice or a fifth one fails, which the contains
        // checks below would not notice.
        QCOMPARE(lines.size(), 4);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith("damaged.puz: warning: "), qPrintable(line));
        QVERIFY(run.Err.contains("5 stray bytes before the header"));
        QVERIFY(run.Err.contains("2 stray bytes after the end"));
        QVERIFY(run.Err.contains("checksums do not match: the file checksum"));
        QVERIFY(run.Err.contains("the timer (LTIM section) is not \"SECONDS,STOPPED\""));
        QCOMPARE(ReadFile(folder.filePath("damaged.rec")), ExampleRecord());
    }

    // Each row lists the start of every expected error line, without the file name. A start is
    // enough where the rest is a detail, such as the computed checksum or the wording of the JSON
    // parser.
    void errorsExitWith1AndWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("errors"); // each line of standard error, less "NAME: "

        TPuzSource scrambled = ExamplePuz();
        // The solution is written scrambled with 1357, and the command gets 1358, a well-formed
        // key that is off by one digit. The option itself is accepted, so the run fails on the
        // file and exits with 1.
        scrambled.Key = "1357";
        QTest::newRow("scrambled, wrong key") << "s.puz" << PuzBytes(scrambled) << QStringList{"--key", "1358"}
                                              << QStringList{"the key 1358 does not unscramble the solution: the checksum of the result is"};
        TPuzSource wide;
        // One column more than the 64 that the player can show; the height of 2 is within bounds.
        wide.Grid = {std::string(65, 'A'), std::string(65, 'B')};
        QTest::newRow("65 wide") << "w.puz" << PuzBytes(wide) << QStringList{}
                                 << QStringList{"the grid is 65 x 2 squares; the player plays grids of at most 64 x 64"};
        // The notes are the last string of this file, as it has no extra sections, so dropping one
        // byte takes away just the NUL that closes them.
        QTest::newRow("cut short") << "c.puz" << PuzBytes(ExamplePuz()).chopped(1) << QStringList{}
                                   << QStringList{"the file ends inside the notes (no NUL byte closes it)"};
        QTest::newRow("ipuz cut short") << "c.ipuz" << QByteArray(EXAMPLE_IPUZ).left(200) << QStringList{}
                                        << QStringList{"not valid JSON: "};
        QByteArray mismatch(EXAMPLE_IPUZ);
        // The across words of the grid are 1, 3, 5 and 7. After clue 1 the next must be 3, so 4 is
        // the first error. A wrong number does not count as the missing clue: 3 is still awaited
        // when 5 comes, which is the second error.
        mismatch.replace("[3, \"Cattle\"]", "[4, \"Cattle\"]");
        QTest::newRow("ipuz clue number") << "m.ipuz" << mismatch << QStringList{}
                                          << QStringList{"across 4 \"Cattle\": wrong clue number: the grid has no across word 4; the next across word is 3",
                                                         "across 5 \"Bruin\": missing across clue 3 before across 5"};
    }

    void errorsExitWith1AndWriteNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, errors);
        QTemporaryDir folder;
        WriteFile(folder.filePath(name), bytes);
        WriteFile(folder.filePath("player"), FakePlayer(100));
        const TRun run = RunPacker(folder.path(), QStringList{name, "--player", "player"} + arguments);
        QCOMPARE(run.Exit, 1);
        const QStringList lines = Lines(run.Err);
        // The sizes must agree before the loop, which indexes both lists with the same i.
        QCOMPARE(lines.size(), errors.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(name + ": " + errors[i]), qPrintable(lines[i]));
        QStringList expected{name, "player"};
        // Sorted because the input name may come before or after "player": c.puz goes before it,
        // s.puz after it.
        expected.sort();
        // Only the two files written above may be there, so a failed run leaves no program behind,
        // not even part of one.
        QCOMPARE(FolderContents(folder.path()), expected);
    }

    // Uses --key, --shorten and --language in one run and compares the whole record, which shows
    // both that each option took effect and that nothing else changed.
    void importOptionsChangeThePackedRecord()
    {
        QTemporaryDir folder;
        TPuzSource scrambled = ExamplePuz();
        scrambled.Key = "1357";
        // 84 characters. The cut falls after "can", at 79 characters, and the ellipsis makes it
        // 80, the most a clue in the record may have.
        scrambled.Clues[0] = "A clue that runs on and on, well past the eighty characters that the player can show";
        WriteFile(folder.filePath("s.puz"), PuzBytes(scrambled));
        const TRun run = RunPacker(folder.path(), {"s.puz", "--record-only", "--key", "1357", "--shorten", "--language", "8"});
        QVERIFY2(run.Exit == 0, run.Err.constData());
        QCOMPARE(Lines(run.Err), (QStringList{"s.puz: warning: in the record copy, across 1: the clue is 84 characters long; shortened to 80: "
                                              "\"A clue that runs on and on, well past the eighty characters that the player can…\""}));
        // The expected record is that of the plain example with the two differences patched in by
        // hand, so it does not depend on the shortening code under test.
        TBuildResult expected = BuildText(ExampleText());
        // The ellipsis is the single byte 0x85 in the record, as in Windows-1252, while the
        // warning on standard error shows it in UTF-8.
        const QByteArray cut("A clue that runs on and on, well past the eighty characters that the player can\x85");
        expected.Record.ClueTexts[0].Len = uint8_t(cut.size());
        // The new text is longer than "Feline" and covers it completely, so no letter of the old
        // clue is left over in the slot.
        std::memcpy(expected.Record.ClueTexts[0].Text, cut.constData(), size_t(cut.size()));
        // 8 is the highest language code that --language takes; importOptionsAreChecked tries 9.
        expected.Record.LanguageCode = 8;
        QCOMPARE(ReadFile(folder.filePath("s.rec")), RecordAsBytes(expected.Record));
    }

    void dumpPrintsTheTextOfAnImportedFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow(".puz") << "example.puz" << PuzBytes(ExamplePuz());
        QTest::newRow(".ipuz") << "example.ipuz" << QByteArray(EXAMPLE_IPUZ);
    }

    // Checks the dump in two ways: its text is compared line by line, and the text is packed again
    // and must give the same record as the file it came from.
    void dumpPrintsTheTextOfAnImportedFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        WriteFile(folder.filePath(name), bytes);
        const TRun dump = RunPacker(folder.path(), {"--dump", name});
        QVERIFY2(dump.Exit == 0 && dump.Err.isEmpty(), dump.Err.constData());
        // The title is the one thing in which the two dumps differ, as each file has its own.
        const QByteArray title = name.endsWith(".puz") ? "title: Test puzzle\n" : "title: Example\n";
        QCOMPARE(dump.Out, title + Q(Lines({"author: Jane Doe", "language: 0", "grid:", "CAT#", "A#OX", "BEAR", "#ENS",
                                            "", "across:", "1 Feline", "3 Cattle", "5 Bruin", "7 Finishes",
                                            "", "down:", "1 Taxi", "2 Steer", "4 Question", "6 Nothing"})));
        // The output of --dump is itself a puzzle text that the packer reads, so it is fed back
        // unchanged.
        WriteFile(folder.filePath("dumped.txt"), dump.Out);
        const TRun pack = RunPacker(folder.path(), {"dumped.txt", "--record-only"});
        QVERIFY2(pack.Exit == 0, pack.Err.constData());
        QCOMPARE(ReadFile(folder.filePath("dumped.rec")), ExampleRecord());
    }

    // Title, copyright, notes and long clues are the full puzzle's: the dump
    // says them, and packing the dump gives the program of the file itself.
    void dumpSaysEverythingAFileCarries()
    {
        QTemporaryDir folder;
        TPuzSource source = ExamplePuz();
        // .puz clues are ordered by number, across before down: 1 across, 1 down, 2 down, 3
        // across, 4 down, so index 4 is 4 down. The clue has 40 + 1 + 45 = 86 characters, more
        // than the 80 that fit in the record, and the dump must still show all of it.
        source.Clues[4] = std::string(40, 'q') + " " + std::string(45, 'r'); // 4 down
        // A line break inside the notes makes the dump continue them on a line that starts with "|
        // ".
        source.Notes = "First line\nsecond line";
        source.Copyright = "(c) Nobody";
        WriteFile(folder.filePath("long.puz"), PuzBytes(source));
        WriteFile(folder.filePath("player"), FakePlayer(100));
        const TRun dump = RunPacker(folder.path(), {"--dump", "long.puz"});
        QCOMPARE(dump.Exit, 0);
        QVERIFY2(dump.Err.isEmpty(), dump.Err.constData());
        QVERIFY2(dump.Out.startsWith("title: Test puzzle\nauthor: Jane Doe\ncopyright: (c) Nobody\n"
                                     "notes: First line\n| second line\n"),
                 dump.Out.constData());
        QVERIFY(dump.Out.contains("\n4 " + QByteArray(40, 'q') + " " + QByteArray(45, 'r') + "\n"));

        WriteFile(folder.filePath("dumped.txt"), dump.Out);
        QCOMPARE(RunPacker(folder.path(), {"dumped.txt", "--player", "player"}).Exit, 0);
        QCOMPARE(RunPacker(folder.path(), {"long.puz", "--player", "player"}).Exit, 0);
        // The programs were made under different names and from different formats, yet must be
        // equal byte for byte, so packing writes neither the name nor the source format into them.
        QCOMPARE(ReadFile(folder.filePath("dumped.run")), ReadFile(folder.filePath("long.run")));
        // Dumping the program gives the text of the original file again, long clue and notes
        // included, so the full puzzle must be read from the program and not from the shortened
        // record.
        QCOMPARE(RunPacker(folder.path(), {"--dump", "long.run"}).Out, dump.Out);
    }

    void repackMovesTheRecordOntoAnotherPlayer()
    {
        QTemporaryDir folder;
        // The new program goes into a folder of its own so that it can keep the name sample.run; a
        // changed name brings a warning, as the last part of this test shows.
        QVERIFY(QDir(folder.path()).mkpath("new"));
        WriteFile(folder.filePath("sample.txt"), Q(ExampleText()));
        WriteFile(folder.filePath("old-player"), FakePlayer(3000, 1));
        WriteFile(folder.filePath("new-player"), FakePlayer(5000, 2));
        QCOMPARE(RunPacker(folder.path(), {"sample.txt", "--player", "old-player"}).Exit, 0);
        QByteArray old = ReadFile(folder.filePath("sample.run"));
        // Changes a byte at offset 531 of the record after packing, as if someone had begun to
        // solve the puzzle. A repack that built the record anew from the puzzle would lose it.
        old[561899 + 531] = 'C'; // letters kept in the record stay as they are
        WriteFile(folder.filePath("sample.run"), old);

        const TRun run = RunPacker(folder.path(), {"--player", "new-player", "sample.run", "-o", "new/sample.run"});
        QVERIFY2(run.Exit == 0 && run.Err.isEmpty(), run.Err.constData());
        const QByteArray program = ReadFile(folder.filePath("new/sample.run"));
        QCOMPARE(program.size(), 579717);
        QCOMPARE(program.left(5000), FakePlayer(5000, 2));
        // From the end of the player to the start of the record there are only zeros: 561899 -
        // 5000 = 556899 bytes.
        QCOMPARE(program.mid(5000, 561899 - 5000), QByteArray(561899 - 5000, '\0'));
        // Everything from the record on is taken over from the old program, the letter set above
        // included.
        QCOMPARE(program.mid(561899), old.mid(561899));

        // Another name finds other letters: said, but done.
        const TRun renamed = RunPacker(folder.path(), {"sample.run", "--player", "new-player", "-o", "renamed.run"});
        QCOMPARE(renamed.Exit, 0);
        QVERIFY2(renamed.Err.startsWith("renamed.run: warning: ") && renamed.Err.contains("same file name"),
                 renamed.Err.constData());
        // The warning is the only effect of the new name: the bytes are those of the run before.
        QCOMPARE(ReadFile(folder.filePath("renamed.run")), program);
    }

    // A program that carries a full puzzle keeps it on the new player, byte for byte.
    // A program made from a file another player left half solved is the
    // program of the unsolved file: the marks and the time stay behind.
    void programOfAHalfSolvedFileLeavesTheSolveBehind()
    {
        QTemporaryDir folder;
        WriteFile(folder.filePath("player"), FakePlayer(100));
        TPuzSource source = ExamplePuz();
        WriteFile(folder.filePath("plain.puz"), PuzBytes(source));
        // Adds marks on two letter squares and a timer of 754 seconds, stopped. Nothing else in
        // the source changes after plain.puz was written, so any difference between the programs
        // would come from these sections.
        source.Sections = {{"GEXT", SquareFlags({{0x20, 0, 0, 0}, {0, 0, 0x40, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}})},
                           {"LTIM", "754,1"}};
        WriteFile(folder.filePath("half.puz"), PuzBytes(source));
        for (const char *name : {"plain.puz", "half.puz"}) {
            const TRun run = RunPacker(folder.path(), {name, "--player", "player"});
            // Sections that are well formed are left out silently; a warning here would be a
            // failure.
            QVERIFY2(run.Exit == 0 && run.Err.isEmpty(), run.Err.constData());
        }
        QCOMPARE(ReadFile(folder.filePath("half.run")), ReadFile(folder.filePath("plain.run")));
    }

    void repackCarriesTheFullPuzzleAlong()
    {
        QTemporaryDir folder;
        TPuzSource source = ExamplePuz();
        source.Notes = "Notes only the full puzzle keeps";
        WriteFile(folder.filePath("notes.puz"), PuzBytes(source));
        WriteFile(folder.filePath("old-player"), FakePlayer(3000, 1));
        WriteFile(folder.filePath("new-player"), FakePlayer(5000, 2));
        QCOMPARE(RunPacker(folder.path(), {"notes.puz", "--player", "old-player"}).Exit, 0);
        const QByteArray old = ReadFile(folder.filePath("notes.run"));
        // The full puzzle follows the record and makes the program longer than 579717 bytes.
        // Without this check the comparisons below could pass for a program that carries nothing
        // extra.
        QVERIFY(old.size() > 579717);

        const TRun run = RunPacker(folder.path(), {"notes.run", "--player", "new-player", "-o", "notes-new.run"});
        // Only the exit code is checked, because the output has another name than the input and
        // that is worth a warning.
        QVERIFY2(run.Exit == 0, run.Err.constData());
        const QByteArray program = ReadFile(folder.filePath("notes-new.run"));
        QCOMPARE(program.left(5000), FakePlayer(5000, 2));
        // Runs to the end of the file, so it covers the record and the full puzzle behind it.
        QCOMPARE(program.mid(561899), old.mid(561899));
        const TRun dump = RunPacker(folder.path(), {"--dump", "notes-new.run"});
        QVERIFY2(dump.Out.contains("notes: Notes only the full puzzle keeps\n"), dump.Out.constData());
    }

    // A record can contain the very bytes by which a .puz file is known. It must still be taken
    // for a record by --dump and by packing.
    void recordFileIsARecordEvenWithAClueLikeThePuzHeader()
    {
        QTemporaryDir folder;
        std::vector<std::string> lines = ExampleLines();
        lines[7] = "1 ACROSS&DOWN"; // followed by the zero bytes of its slot, as in a .puz header
        WriteFile(folder.filePath("odd.txt"), Q(Lines(lines)));
        QCOMPARE(RunPacker(folder.path(), {"odd.txt", "--record-only"}).Exit, 0);
        const QByteArray record = ReadFile(folder.filePath("odd.rec"));
        // Makes sure that the record does hold the misleading bytes, or the rest would prove
        // nothing. The size 12 includes the NUL, at which a QByteArray made from the literal alone
        // would stop.
        QVERIFY(record.contains(QByteArray("ACROSS&DOWN\0", 12)));

        const TRun dump = RunPacker(folder.path(), {"--dump", "odd.rec"});
        QVERIFY2(dump.Exit == 0 && dump.Err.isEmpty(), dump.Err.constData());
        QVERIFY(dump.Out.contains("\n1 ACROSS&DOWN\n"));

        WriteFile(folder.filePath("player"), FakePlayer(100));
        const TRun pack = RunPacker(folder.path(), {"odd.rec", "--player", "player"});
        QVERIFY2(pack.Exit == 0 && pack.Err.isEmpty(), pack.Err.constData());
        const QByteArray program = ReadFile(folder.filePath("odd.run"));
        QCOMPARE(program.size(), 579717);
        QCOMPARE(program.right(17818), record);
    }

    void repackRefusals_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the escape. With 4 + 2000 bytes the file ends long before offset 561899, where a
        // record would start.
        QTest::newRow("a player without a puzzle") << QByteArray("\x7F" "ELF" + FakePlayer(2000)) << QStringList{"-o", "out.run"}
                                                   << "in.run: a program without a puzzle (a player?)";
        QByteArray damaged = FakePlayer(579717);
        // The record begins with the grid size, low byte first. Both bytes are set so that it
        // reads 99 whatever the fake player has there; 99 is beyond the 64 squares that a grid may
        // have.
        damaged[561899] = 99; // the grid size
        damaged[561900] = 0;
        QTest::newRow("a damaged record") << damaged << QStringList{"-o", "out.run"}
                                          << "in.run: holds no puzzle: the grid size at its tail is 99";
        QByteArray program = FakePlayer(579717);
        // Replaces as many bytes as it puts in, so the record lands at its offset and the size
        // stays 579717.
        program.replace(561899, 17818, ExampleRecord());
        // Without -o the output of in.run would again be in.run, the input itself, so the command
        // has to refuse.
        QTest::newRow("writing over itself") << program << QStringList{}
                                             << "in.run: writing in.run would replace the puzzle being repacked";
    }

    void repackRefusals()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir folder;
        WriteFile(folder.filePath("in.run"), input);
        WriteFile(folder.filePath("player"), FakePlayer(100));
        const TRun run = RunPacker(folder.path(), QStringList{"in.run", "--player", "player"} + arguments);
        QCOMPARE(run.Exit, 1);
        QVERIFY2(QString::fromUtf8(run.Err).startsWith(message), run.Err.constData());
        // The input must survive a refusal byte for byte, above all in the row where it is also
        // the output.
        QCOMPARE(ReadFile(folder.filePath("in.run")), input);
        QCOMPARE(FolderContents(folder.path()), (QStringList{"in.run", "player"}));
    }

    // None of the files named here is ever created, so these messages can only come from checking
    // the arguments, before a file is opened.
    void importOptionsAreChecked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("key of three digits") << QStringList{"a.puz", "--key", "123"} << "--key takes the four digits";
        QTest::newRow("key with a letter") << QStringList{"a.puz", "--key", "12a4"} << "--key takes the four digits";
        QTest::newRow("language 9") << QStringList{"a.puz", "--language", "9"} << "--language takes a number from 0 to 8";
        QTest::newRow("--dump with -o") << QStringList{"--dump", "a.puz", "-o", "x"} << "--dump takes a file";
    }

    void importOptionsAreChecked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const TRun run = RunPacker(folder.path(), arguments);
        // A wrong command line exits with 2 and its message starts with the name of the program;
        // trouble with a file exits with 1 and starts with the name of the file.
        QCOMPARE(run.Exit, 2);
        QVERIFY2(run.Err.startsWith("runkelvo-pack: " + message.toUtf8()), run.Err.constData());
    }
};

QTEST_GUILESS_MAIN(ImportCommandTest)
#include "ImportCommandTest.moc"
