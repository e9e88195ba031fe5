// SPDX-License-Identifier: MIT
// runkelvo-pack as the user runs it: error reports, the program file it
// writes, the player it takes, --record-only, --dump and the usage checks.
#include "CommandRunner.h"
#include "PackFixtures.h"
#include "ProgramWriter.h"
#include "RecordProjection.h"
#include "TextPuzzle.h"
#include "puzzle/FullPuzzleCodec.h"
#include "puzzle/StartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
std::string ExampleWith(int line, const std::string &replacement)
{
    std::vector<std::string> lines = ExampleLines();
    lines[static_cast<size_t>(line - 1)] = replacement;
    return Lines(lines);
}

std::string ExampleWithLineAfter(int line, const std::string &added)
{
    std::vector<std::string> lines = ExampleLines();
    lines.insert(lines.begin() + line, added);
    return Lines(lines);
}

// Gives the permission bits together with set-user-ID, set-group-ID and sticky, which is why the
// mask is 07777 and not 0777. A failed stat gives -1, a value no mode can equal, so a missing file
// fails the comparison in the calling test.
int FileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace

// Each test starts the real command in a temporary folder, then judges it by exit status, the two
// output streams and the files left behind. Status 0 is success, 1 a refused or failed job and 2 a
// usage mistake. Expected bytes come from the packer's own library functions, called in this
// process on the same text. Qt Test pairs a slot with its table by name, so a test and its _data
// slot have to be renamed together.
class PackCommandTest : public QObject {
    Q_OBJECT

private slots:
    // Gives one faulty text a row, with the line and a part of the message its first report must
    // show. Line numbers follow from the layout of ExampleLines(), so a line added to that example
    // shifts most of the expectations here.
    void reportsEachErrorWithFileAndLineAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");

        std::string wide = "grid:\n";
        for (int row = 0; row < 3; ++row)
            wide += std::string(65, 'A') + "\n";
        QTest::newRow("grid wider than 64") << Q(wide) << 2 << "65 squares wide; at most 64";
        QTest::newRow("grid without rows") << Q(Lines({"grid:", "", "across:"})) << 1 << "the grid has no rows";
        QTest::newRow("ragged grid") << Q(Lines({"grid:", "ABC", "AB", "ABC"})) << 3 << "grid row 2 has 2 cells but row 1 has 3";
        QTest::newRow("letter not in the language given") << Q(TextForGrid({"AÉ", "BC"}, "language: 0\n")) << 3
                                                          << "column 2: 'É' is not a letter of language 0 (A to Z)";
        QTest::newRow("wrong clue number") << Q(ExampleWith(9, "4 Cattle")) << 9 << "wrong clue number: the grid has no across word 4; the next across word is 3";
        QTest::newRow("clue missing at the end") << Q(ExampleWithout(11)) << 10 << "missing across clue 7";
        QTest::newRow("clue missing in the middle") << Q(ExampleWithout(9)) << 9 << "missing across clue 3 before across 5";
        QTest::newRow("whole across list missing") << Q(Lines({"grid:", "AB", "C#", "down:", "1 x"})) << 5 << "missing across clue 1";
        QTest::newRow("extra clue") << Q(ExampleWithLineAfter(11, "9 Extra")) << 12 << "extra across clue: the grid has no across word 9";
        QTest::newRow("clue given twice") << Q(ExampleWithLineAfter(13, "1 Cab")) << 14 << "a second clue for down 1 (the first is on line 13)";
        QTest::newRow("clues out of order") << Q(ExampleWithLineAfter(13, "4 X\n2 Y")) << 14 << "missing down clue 2 before down 4";
        QTest::newRow("control character in a clue") << Q(ExampleWith(10, "5 Br\tuin")) << 10 << "control character U+0009";
        QTest::newRow("language above 8") << Q("language: 9\n" + ExampleText()) << 1 << "language 9 is outside 0 to 8";
        // The minus sign makes the value something other than a number for the parser, so the
        // message differs from the one for 9, which is a number out of range.
        QTest::newRow("language not a number") << Q("language: -1\n" + ExampleText()) << 1 << "must be a number from 0 to 8";
        QTest::newRow("unknown key line") << Q("colour: red\n" + ExampleText()) << 1 << "unknown key 'colour:'";
        QTest::newRow("key given twice") << Q(ExampleWithLineAfter(1, "author: Joe")) << 2 << "a second 'author:' line (the first is line 1)";
        QTest::newRow("value after grid:") << Q(ExampleWith(2, "grid: CAT#")) << 2 << "nothing may follow 'grid:'";
        // The byte 0xE9 opens a three-byte sequence in UTF-8, but the letter n follows it instead
        // of a continuation byte.
        QTest::newRow("line that is not UTF-8") << Q(ExampleWith(8, "1 Fel\xE9ne")) << 8 << "not valid UTF-8";
        QTest::newRow("clue line outside a list") << Q(Lines({"grid:", "A", "", "1 x"})) << 4 << "must come after 'across:' or 'down:'";
        QTest::newRow("number run into the text") << Q(ExampleWith(10, "5Bruin")) << 10 << "a blank must separate";
        QTest::newRow("stray line in a clue list") << Q(ExampleWith(10, "Bruin")) << 10 << "expected a clue line";
        QTest::newRow("no grid at all") << Q(Lines({"author: Jane", "# nothing else"})) << 2 << "no 'grid:' line";
    }

    // A text with errors must give status 1 and leave the folder with just the two files the test
    // put there.
    void reportsEachErrorWithFileAndLineAndWritesNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        WriteFile(folder.filePath("puzzle.txt"), text);
        WriteFile(folder.filePath("player"), FakePlayer(100));

        // The names are relative to the folder, so the reports begin with "puzzle.txt:" and not
        // with a temporary path that changes from run to run.
        const TRun run = RunPacker(folder.path(), {"puzzle.txt", "--player", "player"});
        QCOMPARE(run.Exit, 1);
        // One fault may cause further reports, so the exact line and message are checked on the
        // first, while the later ones need just the file name in front.
        const QList<QByteArray> lines = run.Err.trimmed().split('\n');
        const QString first = QString::fromUtf8(lines.front());
        const QString where = QString("puzzle.txt:%1: ").arg(line);
        QVERIFY2(first.startsWith(where) && first.contains(message), qPrintable(QString::fromUtf8(run.Err)));
        for (const QByteArray &other : lines)
            QVERIFY2(other.startsWith("puzzle.txt:"), other.constData());
        // Neither puzzle.run nor a half-written temporary file may remain.
        QCOMPARE(FolderContents(folder.path()), (QStringList{"player", "puzzle.txt"}));
    }

    // Whatever the record cannot hold packs without an option: the program
    // carries the full puzzle before a record copy, and says what that copy loses.
    void packsWhatTheRecordCannotHoldWithItsFullPuzzle_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("loss"); // in the warnings
        // Each ü is two bytes in UTF-8, so 81 of them make 162 bytes. The row below expects "81
        // characters long", which fails if the limit of 80 is counted in bytes.
        std::string umlauts;
        for (int i = 0; i < 81; ++i)
            umlauts += "ü";
        QTest::newRow("clue text over 80") << Q(ExampleWith(10, "5 " + std::string(81, 'x')))
                                           << "in the record copy, across 5: the clue is 81 characters long";
        QTest::newRow("clue text of 81 umlauts") << Q(ExampleWith(10, "5 " + umlauts)) << "81 characters long";
        QTest::newRow("author over 60") << Q(ExampleWith(1, "author: " + std::string(61, 'J')))
                                        << "the author is 61 characters long";
        QTest::newRow("clue character without a Windows-1252 byte") << Q(ExampleWith(16, "6 Snow ☃")) << "down 6";
        QTest::newRow("author character without a Windows-1252 byte") << Q(ExampleWith(1, "author: Łukasz"))
                                                                      << "are '?' in the record copy: the author";
        // 45 blocks of four words make 180, the most a record holds, and the extra word makes 181.
        // The grid itself is 23 x 23 and still fits, so the word count alone is the cause.
        QTest::newRow("more than 180 words") << Q(TextForGrid(BlockGrid(45, true))) << "more words than a record holds";
        // An empty text is contained in whatever the command prints, so this row asks for no
        // particular warning and tests the packed bytes.
        QTest::newRow("a rectangle") << Q(TextForGrid({"ABC", "ABC"})) << "";
        // One more than the 23 squares a side that a record can hold.
        QTest::newRow("24 x 24") << Q(TextForGrid(std::vector<std::string>(24, std::string(24, 'A'))))
                                 << "the grid is 24 x 24 squares, more than a record holds";
        QTest::newRow("a rebus") << Q(ExampleWith(3, "[CA]AT#")) << "row 1, column 1 (CA becomes C)";
        QTest::newRow("notes") << Q("notes: Read me\n" + ExampleText()) << "the notes are left out";
    }

    // Checks a program with a full puzzle from front to back: the player, zero bytes up to offset
    // 561,899, the full puzzle with its trailer, and last the record copy. The record has to stay
    // last because LoadPuzzleFile looks for it at the end of the file.
    void packsWhatTheRecordCannotHoldWithItsFullPuzzle()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, loss);
        QTemporaryDir folder;
        WriteFile(folder.filePath("puzzle.txt"), text);
        const QByteArray player = FakePlayer(100);
        WriteFile(folder.filePath("player"), player);
        const TRun run = RunPacker(folder.path(), {"puzzle.txt", "--player", "player"});
        QVERIFY2(run.Exit == 0, run.Err.constData());
        // A loss is a warning on the standard error and not a failure, hence the text is looked
        // for there although the status is 0.
        QVERIFY2(QString::fromUtf8(run.Err).contains(loss), run.Err.constData());
        const QByteArray program = ReadFile(folder.filePath("puzzle.run"));
        QCOMPARE(program.left(100), player);
        // With a player of 100 bytes the padding is 561,799 zero bytes. The puzzle data starts at
        // the same offset however small the player is.
        QCOMPARE(program.mid(100, 561899 - 100), QByteArray(561899 - 100, '\0'));
        // Reads the same text in this process, so the expected full puzzle and its record copy are
        // made without the command under test.
        const TImportResult read = ReadTextPuzzle(text.toStdString(), {});
        QCOMPARE(program.mid(561899), QByteArray::fromStdString(FullPuzzleWithTrailer(read.Full))
                                          + RecordAsBytes(ProjectRecord(read.Full)));
        // A player of records still finds a sound record at the tail.
        TPuzzleRecord loaded{};
        const TLoadResult load = LoadPuzzleFile(folder.filePath("puzzle.run").toStdString(), loaded);
        QVERIFY2(load.Outcome == TLoadOutcome::Loaded, load.Message.c_str());
        // Loading proves that a record was found; an empty result from ValidateRecord shows in
        // addition that nothing in the shortened copy breaks the record's rules.
        QCOMPARE(ValidateRecord(loaded), std::string());

        // --dump shows the full puzzle, and it packs again into the same program.
        const TRun dump = RunPacker(folder.path(), {"--dump", "puzzle.run"});
        QCOMPARE(dump.Exit, 0);
        QCOMPARE(dump.Out, QByteArray::fromStdString(DumpFullPuzzle(read.Full)));
        // The dump goes under another name, so again.run is a new file. Byte equality with the
        // first program means that the dump lost nothing and that neither the file name nor the
        // time of packing enters the program.
        WriteFile(folder.filePath("again.txt"), dump.Out);
        QCOMPARE(RunPacker(folder.path(), {"again.txt", "--player", "player"}).Exit, 0);
        QCOMPARE(ReadFile(folder.filePath("again.run")), program);
    }

    // Without -o the output for sample.txt is sample.run, which exists already. The faulty text
    // must be refused before that file is opened for writing, or the earlier program would be
    // lost.
    void failedPackLeavesAnEarlierProgramUntouched()
    {
        QTemporaryDir folder;
        WriteFile(folder.filePath("sample.txt"), Q(ExampleWithout(11)));
        WriteFile(folder.filePath("sample.run"), "earlier program");
        WriteFile(folder.filePath("player"), FakePlayer(100));
        const TRun run = RunPacker(folder.path(), {"sample.txt", "--player", "player"});
        QCOMPARE(run.Exit, 1);
        QCOMPARE(ReadFile(folder.filePath("sample.run")), QByteArray("earlier program"));
        QCOMPARE(FolderContents(folder.path()), (QStringList{"player", "sample.run", "sample.txt"}));
    }

    // Covers a puzzle that fits a record: the program then has no full puzzle part, and the record
    // follows the padding directly.
    void programIsThePlayerThenZeroPaddingThenTheRecord()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("puzzles"));
        // The text lies in a subfolder while the player lies in the folder the command runs in.
        // The program is expected beside the text, not beside the player.
        WriteFile(folder.filePath("puzzles/sample.txt"), Q(ExampleText()));
        const QByteArray player = FakePlayer(1000);
        WriteFile(folder.filePath("player"), player);
        const TRun run = RunPacker(folder.path(), {"puzzles/sample.txt", "--player", "player"});
        QVERIFY2(run.Exit == 0 && run.Err.isEmpty(), run.Err.constData());

        const QString programPath = folder.filePath("puzzles/sample.run");
        const QByteArray program = ReadFile(programPath);
        // 561,899 bytes of player and padding plus a record of 17,818 bytes make 579,717. A full
        // puzzle would make the file larger, so this size also proves that none was added.
        QCOMPARE(program.size(), 579717);
        QCOMPARE(program.left(1000), player);
        QCOMPARE(program.mid(1000, 561899 - 1000), QByteArray(561899 - 1000, '\0'));
        const TBuildResult built = BuildText(ExampleText());
        QVERIFY(built.Ok());
        QCOMPARE(program.mid(561899), RecordAsBytes(built.Record));
        // The player is started by running this file, so the execute bits have to be set on it.
        QCOMPARE(FileMode(programPath), 0755);

        // The player's own loader finds the puzzle.
        TPuzzleRecord loaded{};
        const TLoadResult load = LoadPuzzleFile(programPath.toStdString(), loaded);
        QVERIFY2(load.Outcome == TLoadOutcome::Loaded, load.Message.c_str());
        // Comparing raw bytes covers the fields, the unused cells and any padding of the record at
        // once.
        QCOMPARE(RecordAsBytes(loaded), RecordAsBytes(built.Record));
    }

    // No player is given, since none goes into a record file. The name defaults to the text's name
    // with .rec, and the second run checks that -o overrides it and that options may stand before
    // the text.
    void recordOnlyWritesJustTheRecord()
    {
        QTemporaryDir folder;
        WriteFile(folder.filePath("sample.txt"), Q(ExampleText()));
        const TRun run = RunPacker(folder.path(), {"sample.txt", "--record-only"});
        QVERIFY2(run.Exit == 0, run.Err.constData());
        const TBuildResult built = BuildText(ExampleText());
        QCOMPARE(ReadFile(folder.filePath("sample.rec")), RecordAsBytes(built.Record));

        const TRun named = RunPacker(folder.path(), {"--record-only", "sample.txt", "-o", "other.bin"});
        QVERIFY2(named.Exit == 0, named.Err.constData());
        QCOMPARE(ReadFile(folder.filePath("other.bin")), RecordAsBytes(built.Record));
    }

    // Sizes on both sides of the limit. The largest player that fits is 561,899 bytes, which
    // leaves no padding between it and the record.
    void playerSizeDecidesWhetherItCanCarryAPuzzle_data()
    {
        QTest::addColumn<int>("size"); // -1: no player file at all
        QTest::addColumn<QString>("refusal");
        QTest::newRow("one byte") << 1 << "";
        QTest::newRow("exactly 561,899 bytes") << 561899 << "";
        QTest::newRow("one byte too many") << 561900 << "the player is 561,900 bytes, more than the 561,899";
        // This size is over the limit as well, but it is the size of a finished program, and the
        // more helpful message has to win over the plain one about size.
        QTest::newRow("a finished puzzle program") << 579717 << "already carries a puzzle";
        QTest::newRow("empty") << 0 << "the player is an empty file";
        QTest::newRow("missing") << -1 << "cannot open: No such file or directory";
    }

    // An empty refusal marks the sizes that must pack. Both outcomes use -o out.run, so the
    // refused sizes can also be checked for leaving no output.
    void playerSizeDecidesWhetherItCanCarryAPuzzle()
    {
        QFETCH(int, size);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        WriteFile(folder.filePath("sample.txt"), Q(ExampleText()));
        // FakePlayer cannot make a negative size, so -1 asks it for zero bytes and the result is
        // then not written. That keeps "missing" apart from "empty", where a file of zero bytes
        // does exist.
        const QByteArray player = FakePlayer(size < 0 ? 0 : size);
        if (size >= 0)
            WriteFile(folder.filePath("player"), player);
        const TRun run = RunPacker(folder.path(), {"sample.txt", "--player", "player", "-o", "out.run"});
        if (refusal.isEmpty()) {
            QVERIFY2(run.Exit == 0, run.Err.constData());
            const QByteArray program = ReadFile(folder.filePath("out.run"));
            QCOMPARE(program.size(), 579717);
            QCOMPARE(program.left(size), player);
        } else {
            QCOMPARE(run.Exit, 1);
            // The message has to name the player's file, not the puzzle text, as the cause.
            QVERIFY2(run.Err.startsWith("player: ") && QString::fromUtf8(run.Err).contains(refusal),
                     run.Err.constData());
            QVERIFY(!QFile::exists(folder.filePath("out.run")));
        }
    }

    // Runs without --player, so the result depends on how the player at PLAYER_PATH was built. A
    // build that fits is packed byte for byte; a larger one may be packed after stripping or be
    // refused.
    void defaultPlayerIsTheRunKelvoBesideThePacker()
    {
        QTemporaryDir folder;
        WriteFile(folder.filePath("sample.txt"), Q(ExampleText()));
        const TRun run = RunPacker(folder.path(), {"sample.txt"});
        const QByteArray player = ReadFile(QStringLiteral(PLAYER_PATH));
        QVERIFY(!player.isEmpty());
        if (player.size() > 561899) { // with symbols: a stripped copy is packed, if it fits
            // A refusal is a valid outcome for a player that stays too large after stripping, as
            // long as the message says so.
            if (run.Exit != 0) {
                QCOMPARE(run.Exit, 1);
                QVERIFY2(run.Err.contains("once stripped (a debug build?)"), run.Err.constData());
                return;
            }
            const QByteArray program = ReadFile(folder.filePath("sample.run"));
            QCOMPARE(program.size(), 579717);
            // The stripped bytes differ from the file on disk and cannot be compared with it, so
            // the ELF mark at the start has to do. The literal is split because E is a hex digit
            // and "\x7fELF" would read it as part of the escape.
            QVERIFY(program.startsWith("\x7f" "ELF"));
            return;
        }
        QVERIFY2(run.Exit == 0, run.Err.constData());
        const QByteArray program = ReadFile(folder.filePath("sample.run"));
        QCOMPARE(program.size(), 579717);
        QCOMPARE(program.left(player.size()), player);
    }

    // The text is itself called sample.run, so the default output name is the input's own name.
    // Packing would destroy the user's text, so the command has to stop with the text unchanged.
    void refusesToWriteOverItsInput()
    {
        QTemporaryDir folder;
        WriteFile(folder.filePath("sample.run"), Q(ExampleText()));
        WriteFile(folder.filePath("player"), FakePlayer(100));
        const TRun run = RunPacker(folder.path(), {"sample.run", "--player", "player"});
        QCOMPARE(run.Exit, 1);
        QVERIFY2(run.Err.contains("would replace the puzzle text"), run.Err.constData());
        QCOMPARE(ReadFile(folder.filePath("sample.run")), Q(ExampleText()));
    }

    // A folder given to -o is an error, not a place to put sample.run into, so the folder must
    // stay empty.
    void refusesAFolderAsTheOutput()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("out"));
        WriteFile(folder.filePath("sample.txt"), Q(ExampleText()));
        WriteFile(folder.filePath("player"), FakePlayer(100));
        const TRun run = RunPacker(folder.path(), {"sample.txt", "--player", "player", "-o", "out"});
        QCOMPARE(run.Exit, 1);
        QVERIFY2(run.Err.startsWith("out: is a folder"), run.Err.constData());
        QVERIFY(QDir(folder.filePath("out")).isEmpty());
    }

    // Dumps one puzzle from both kinds of file, a program and a bare record, and expects the same
    // text. Letters outside ASCII go through the record and have to come back as UTF-8.
    void dumpPrintsTheTextOfAProgramOrARecordFile()
    {
        QTemporaryDir folder;
        // The line "3" is a clue number with no text behind it, so an empty clue has to survive
        // both ways too.
        const std::string text = Lines({"author: Jürgen", "language: 4", "grid:", "ÄB", "ÖÜ",
                                        "across:", "1 Öl", "3", "down:", "1 Maß", "2 süß"});
        WriteFile(folder.filePath("sample.txt"), Q(text));
        WriteFile(folder.filePath("player"), FakePlayer(5000));
        QCOMPARE(RunPacker(folder.path(), {"sample.txt", "--player", "player"}).Exit, 0);
        QCOMPARE(RunPacker(folder.path(), {"sample.txt", "--record-only"}).Exit, 0);

        const TRun fromProgram = RunPacker(folder.path(), {"--dump", "sample.run"});
        QVERIFY2(fromProgram.Exit == 0 && fromProgram.Err.isEmpty(), fromProgram.Err.constData());
        const TRun fromRecord = RunPacker(folder.path(), {"--dump", "sample.rec"});
        QCOMPARE(fromRecord.Exit, 0);
        QCOMPARE(fromRecord.Out, fromProgram.Out);
        QVERIFY2(fromProgram.Out.contains("grid:\nÄB\nÖÜ\n"), fromProgram.Out.constData());

        // Packing the dump again gives the same record bytes.
        WriteFile(folder.filePath("again.txt"), fromProgram.Out);
        QCOMPARE(RunPacker(folder.path(), {"again.txt", "--record-only"}).Exit, 0);
        // Equal record bytes show that the dump keeps what the record holds, even if its lines are
        // laid out otherwise than in sample.txt.
        QCOMPARE(ReadFile(folder.filePath("again.rec")), ReadFile(folder.filePath("sample.rec")));
    }

    // A record that differs from what the packer would write is still printed with status 0. The
    // part that the text cannot show is named in a warning on the standard error, which keeps the
    // standard output usable as a puzzle text.
    void dumpOfARecordMadeElsewhereWarnsButPrints()
    {
        QTemporaryDir folder;
        TBuildResult built = BuildText(ExampleText());
        QVERIFY(built.Ok());
        // The array counts from 0 and the warning from 1, so element [0][0] is reported as cell
        // (1, 1).
        built.Record.EntryGrid[0][0] = 'C'; // the player's progress, which the text does not hold
        WriteFile(folder.filePath("foreign.rec"), RecordAsBytes(built.Record));
        const TRun run = RunPacker(folder.path(), {"--dump", "foreign.rec"});
        QCOMPARE(run.Exit, 0);
        QCOMPARE(run.Out, Q(DumpTextPuzzle(built.Record)));
        QVERIFY2(run.Err.startsWith("foreign.rec: warning: ") && run.Err.contains("cell (1, 1)"), run.Err.constData());
    }

    // A program whose full puzzle is long is larger than a puzzle file may
    // be: its ends make it a program, and --dump shows its record copy.
    void dumpOfAProgramTooLargeToReadShowsItsRecordCopy()
    {
        QTemporaryDir folder;
        std::vector<std::string> lines = ExampleLines();
        // Each pass adds a line break, "| " and 100 letters, 103 bytes, so 6000 passes add 618,000
        // bytes to the text. The lines that start with "|" continue the notes.
        std::string notes = "notes: long";
        for (int i = 0; i < 6000; ++i)
            notes += "\n| " + std::string(100, 'n');
        lines.insert(lines.begin(), notes);
        WriteFile(folder.filePath("long.txt"), Q(Lines(lines)));
        WriteFile(folder.filePath("player"), FakePlayer(100));
        QCOMPARE(RunPacker(folder.path(), {"long.txt", "--player", "player"}).Exit, 0);
        QCOMPARE(RunPacker(folder.path(), {"long.txt", "--record-only"}).Exit, 0);
        // Guards the test itself: if the limit were raised above this size, the dump would take
        // the ordinary way and the comparison below would no longer test the case meant here.
        QVERIFY(QFileInfo(folder.filePath("long.run")).size() > MAX_TEXT_FILE);

        const TRun program = RunPacker(folder.path(), {"--dump", "long.run"});
        QVERIFY2(program.Exit == 0, program.Err.constData());
        const TRun record = RunPacker(folder.path(), {"--dump", "long.rec"});
        QCOMPARE(record.Exit, 0);
        QCOMPARE(program.Out, record.Out);
    }

    // 17,818 bytes is the size of a record, so 17,817 is one too few. With the full size in zeros
    // there is a record to look at, but its grid size is 0.
    void dumpRefusesAFileWithoutAPuzzle_data()
    {
        QTest::addColumn<int>("size"); // zero bytes; -1 for no file
        QTest::addColumn<QString>("refusal");
        QTest::newRow("shorter than a record") << 17817 << "is 17,817 bytes, too short to hold a puzzle record";
        QTest::newRow("grid size 0 at the tail") << 17818 << "holds no puzzle: the grid size at its tail is 0";
        QTest::newRow("missing") << -1 << "cannot open";
    }

    void dumpRefusesAFileWithoutAPuzzle()
    {
        QFETCH(int, size);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        // For -1 no file is written, so the command meets a name that does not exist.
        if (size >= 0)
            WriteFile(folder.filePath("file"), QByteArray(size, '\0'));
        const TRun run = RunPacker(folder.path(), {"--dump", "file"});
        QCOMPARE(run.Exit, 1);
        // A refusal must not print part of a puzzle first, since the output may be redirected into
        // a file.
        QVERIFY(run.Out.isEmpty());
        QVERIFY2(run.Err.startsWith("file: ") && QString::fromUtf8(run.Err).contains(refusal), run.Err.constData());
    }

    // None of the files named here exist in the folder. The messages expected are about usage and
    // not about opening a file, so the arguments have to be checked before any file is touched.
    void usageMistakesExitWithStatus2_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList{} << "no puzzle text given";
        QTest::newRow("unknown option") << QStringList{"a.txt", "--frobnicate"} << "unknown option '--frobnicate'";
        QTest::newRow("-o without a value") << QStringList{"a.txt", "-o"} << "-o needs a value";
        QTest::newRow("-o twice") << QStringList{"a.txt", "-o", "x", "-o", "y"} << "-o is given twice";
        QTest::newRow("two puzzle texts") << QStringList{"a.txt", "b.txt"} << "one puzzle text at a time";
        QTest::newRow("--dump with a puzzle text") << QStringList{"--dump", "x.run", "a.txt"} << "--dump takes a file";
        QTest::newRow("--player with --record-only") << QStringList{"a.txt", "--record-only", "--player", "p"} << "--player has no use";
        QTest::newRow("standard input without -o") << QStringList{"-"} << "from the standard input ('-') needs -o OUT";
    }

    // Status 2 tells a script that the call was wrong, apart from 1 for a puzzle or file that was
    // refused. The message starts with the command's name, because no file is at fault, and points
    // to --help.
    void usageMistakesExitWithStatus2()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const TRun run = RunPacker(folder.path(), arguments);
        QCOMPARE(run.Exit, 2);
        QVERIFY2(run.Err.startsWith("runkelvo-pack: ") && QString::fromUtf8(run.Err).contains(message)
                     && run.Err.contains("--help"),
                 run.Err.constData());
        QVERIFY(FolderContents(folder.path()).isEmpty());
    }

    // The help goes to the standard output with status 0, unlike the usage mistakes above. The
    // test needs no files, so it runs in the system's temporary folder.
    void helpDescribesTheCommand()
    {
        const TRun run = RunPacker(QDir::tempPath(), {"--help"});
        QCOMPARE(run.Exit, 0);
        QVERIFY(run.Out.startsWith("Usage: runkelvo-pack PUZZLE.txt"));
        for (const char *option : {"-o", "--player", "--record-only", "--dump"})
            QVERIFY2(run.Out.contains(option), option);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// below it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PackCommandTest)
#include "PackCommandTest.moc"
