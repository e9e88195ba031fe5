// SPDX-License-Identifier: MIT
// The solve written into the .puz file it came from (WriteSolveIntoPuz and
// runkelvo-pack --save OUT --into): the packer's reader gives the letters,
// marks and time back, every byte outside the player grid, the RUSR, GEXT and
// LTIM sections and the checksums stays, and Python recomputes the checksums.
#include "CommandRunner.h"
#include "SolveRows.h"
#include "ImportedPuzzle.h"
#include "PuzFile.h"
#include "PuzWriter.h"
#include "puzzle/FullPuzzleCodec.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// ExamplePuz's grid, "CAT.", "A.OX", "BEAR", ".ENS", with the rebus EEL in
// row 3, column 2, circles in row 1, column 1 and row 4, column 4, and a GEXT
// bit no player reads (0x01) in row 2, column 3.
TPuzSource RebusAndCirclesPuz()
{
    TPuzSource source = ExamplePuz();
    source.Sections = {{"GRBS", RebusGrid({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}})},
                       {"RTBL", RebusTable({{0, "EEL"}})},
                       {"LTIM", "5,0"},
                       {"GEXT", SquareFlags({{0x80, 0, 0, 0}, {0, 0, 0x21, 0}, {0, 0, 0, 0}, {0, 0, 0, 0x80}})},
                       {"RUSR", SolverRebus({{"", "", "", ""}, {"", "", "", ""}, {"", "EE", "", ""}, {"", "", "", ""}})}};
    source.State = {"CA-.", "-.--", "BE--", ".---"};
    return source;
}

// The bytes of a .puz file without what writing a solve into it may change:
// the checksums (zeroed), the player grid and the RUSR, GEXT and LTIM sections.
QByteArray Unchanging(const std::string &bytes)
{
    QByteArray file = QByteArray::fromStdString(bytes);
    const int squares = static_cast<uint8_t>(file[0x2C]) * static_cast<uint8_t>(file[0x2D]);
    const int clues = static_cast<uint8_t>(file[0x2E]) | (static_cast<uint8_t>(file[0x2F]) << 8);
    for (int at : {0x00, 0x01, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17})
        file[at] = 0;
    int at = 0x34 + 2 * squares;
    for (int i = 0; i < 3 + clues + 1; ++i)
        at = file.indexOf('\0', at) + 1;
    QByteArray kept = file.left(0x34 + squares) + file.mid(0x34 + 2 * squares, at - 0x34 - 2 * squares);
    while (at + 8 <= file.size()) {
        const QByteArray name = file.mid(at, 4);
        const int length = static_cast<uint8_t>(file[at + 4]) | (static_cast<uint8_t>(file[at + 5]) << 8);
        if (name != "RUSR" && name != "GEXT" && name != "LTIM")
            kept += file.mid(at, 9 + length);
        at += 9 + length;
    }
    return kept + file.mid(at);
}

// The .puz file's checksums (PUZ_CHECK_PY), then the player grid and each
// section as name=hex.
const std::string CHECK_PATCHED_PUZ = std::string(PUZ_CHECK_PY) + R"(
print('checksums ' + ('right' if ok else 'wrong'))
print('state ' + state.decode('cp1252'))
print('sections ' + ' '.join(name + '=' + body.hex() for name, body in sections))
)";

QStringList CheckPatchedWithPython(const std::string &bytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("x.puz");
    WriteFile(path, QByteArray::fromStdString(bytes));
    return RunPython(CHECK_PATCHED_PUZ.c_str(), path).split('\n');
}

TFullPuzzle ReadPuzBack(const std::string &bytes)
{
    return ReadBack(TSourceKind::Puz, bytes);
}
} // namespace

class PuzSolveIntoTest : public QObject {
    Q_OBJECT

private slots:
    void solveIsWrittenIntoTheFile_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("state"); // the player grid as Python reads it
        QTest::addColumn<QString>("sections"); // every section as Python reads it

        const QStringList letters{"C A T .", "A . - X", "- E - R", ". E N -"};
        const QString someMarks = "0000" "0040" "0800" "0000"; // wrong (2), revealed (4), checked (8)
        const std::string source = WritePuz(ExamplePuz());
        QTest::newRow("plain") << QByteArray::fromStdString(source) << letters << someMarks << 75 << true
                               << "state CAT.A.-X-E-R.EN-"
                               << "LTIM=37352c31 GEXT=00000000000040000010000000000000";

        TPuzSource unknown = ExamplePuz();
        unknown.Sections = {{"ZZZZ", "first"}, {"LTIM", "9,0"}, {"QQ99", std::string("\0\1\2", 3)}};
        unknown.State = {"C--.", "-.--", "----", ".---"};
        // LTIM keeps its place between the sections no player reads.
        QTest::newRow("unknown sections")
            << QByteArray::fromStdString(WritePuz(unknown)) << letters << QString() << 3600 << false
            << "state CAT.A.-X-E-R.EN-" << "ZZZZ=6669727374 LTIM=333630302c30 QQ99=000102";

        TPuzSource notes = CatsAndCowsPuz();
        notes.Notes = "A note\nof two lines";
        QTest::newRow("notes") << QByteArray::fromStdString(WritePuz(notes))
                               << QStringList{"C A T S", "O . A H", "W I N E"} << QString() << -1 << false
                               << "state CATSO.AHWINE" << "";

        TPuzSource older = CatsAndCowsPuz();
        older.Version = "1.2";
        older.Notes = "Notes a version 1.2 file leaves out of its checksums";
        QTest::newRow("version 1.2 with notes")
            << QByteArray::fromStdString(WritePuz(older)) << QStringList{"- A - -", "O . - -", "- - - E"}
            << QString() << 0 << false << "state -A--O.-----E" << "LTIM=302c30";

        TPuzSource scrambled = ExamplePuz();
        scrambled.Key = "3572";
        // The player grid holds plain letters, as other players save them.
        QTest::newRow("scrambled") << QByteArray::fromStdString(WritePuz(scrambled)) << letters << QString() << -1
                                   << false << "state CAT.A.-X-E-R.EN-" << "";

        // The rebus entry's first letter in the grid and the whole of it in
        // RUSR; the circles and the unknown 0x01 bit stay, 0x20 goes.
        QTest::newRow("rebus and circles")
            << QByteArray::fromStdString(WritePuz(RebusAndCirclesPuz())) << QStringList{"C A T .", "A . O X", "B EEL A R", ". E N S"}
            << "0000" "0040" "0200" "0008" << 100 << false << "state CAT.A.OXBEAR.ENS"
            << "GRBS=00000000000000000001000000000000 RTBL=20303a45454c3b LTIM=3130302c30"
               " GEXT=80000000000041000020000000000090 RUSR="
                   + QString::fromLatin1(QByteArray(9, '\0').append("EEL").append(7, '\0').toHex());
        // Version 2.0 texts are UTF-8: so is a rebus entry in RUSR; the grid
        // holds its first letter in Windows-1252.
        TPuzSource utf8 = ExamplePuz();
        utf8.Version = "2.0";
        QTest::newRow("version 2.0 rebus entry")
            << QByteArray::fromStdString(WritePuz(utf8)) << QStringList{"\u00C9T A T .", "- . - -", "- - - -", ". - - -"}
            << QString() << -1 << false << QString::fromUtf8("state \u00C9AT.-.------.---")
            << "RUSR=c38954" + QString(16 * 2, '0');
        // Nothing left to say: RUSR and LTIM go, GEXT keeps its circles.
        QTest::newRow("rebus file emptied")
            << QByteArray::fromStdString(WritePuz(RebusAndCirclesPuz())) << QStringList{"- - - .", "- . - -", "- - - -", ". - - -"}
            << QString() << -1 << false << "state ---.-.------.---"
            << "GRBS=00000000000000000001000000000000 RTBL=20303a45454c3b GEXT=80000000000001000000000000000080";
    }

    void solveIsWrittenIntoTheFile()
    {
        QFETCH(QByteArray, original);
        QFETCH(QStringList, entries);
        QFETCH(QString, marks);
        QFETCH(int, seconds);
        QFETCH(bool, stopped);
        QFETCH(QString, state);
        QFETCH(QString, sections);
        const std::string bytes = original.toStdString();
        const TFullPuzzle read = ReadPuzBack(bytes);
        const TFullPuzzle solved = WithSolve(read, entries, marks, seconds, stopped);

        const TWrittenFile patched = WriteSolveIntoPuz(bytes, solved);
        QVERIFY2(patched.Ok(), patched.Error.c_str());
        const TFullPuzzle back = ReadPuzBack(patched.Bytes);
        QCOMPARE(back.Entries, solved.Entries);
        QVERIFY(back.Solve == solved.Solve);
        QVERIFY(back.Cells == read.Cells);
        QCOMPARE(Unchanging(patched.Bytes), Unchanging(bytes));
        QCOMPARE(CheckPatchedWithPython(patched.Bytes), (QStringList{"checksums right", state, ("sections " + sections).trimmed()}));
        // Writing the same solve again changes nothing.
        QCOMPARE(WriteSolveIntoPuz(patched.Bytes, solved).Bytes, patched.Bytes);
    }

    // Stray bytes before the header and after the last section stay where they were.
    void strayBytesStay()
    {
        const std::string file = WritePuz(ExamplePuz());
        const std::string before = "junk", after = "trailing bytes";
        const TFullPuzzle solved =
            WithSolve(ReadPuzBack(file), {"C A T .", "A . O X", "B E A R", ". E N S"}, QString(), 12, true);
        const TWrittenFile bare = WriteSolveIntoPuz(file, solved);
        const TWrittenFile stray = WriteSolveIntoPuz(before + file + after, solved);
        QVERIFY2(stray.Ok(), stray.Error.c_str());
        QCOMPARE(stray.Bytes, before + bare.Bytes + after);
    }

    // Damaged and cut-short files are refused in one sentence or patched
    // into a file the reader takes; nothing is read outside the bytes.
    void damagedFilesAreRefusedOrPatched()
    {
        const std::string file = WritePuz(RebusAndCirclesPuz());
        const TFullPuzzle solved = WithSolve(ReadPuzBack(file), {"C A T .", "A . O X", "B EEL A R", ". E N S"},
                                                "0000" "0040" "0200" "0008", 100, false);
        std::vector<std::string> damaged;
        for (size_t at = 0; at < file.size(); ++at) {
            damaged.push_back(file.substr(0, at));
            std::string flipped = file;
            flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
            damaged.push_back(flipped);
        }
        for (const std::string &bytes : damaged) {
            const TWrittenFile patched = WriteSolveIntoPuz(bytes, solved);
            if (patched.Ok()) {
                QVERIFY(ReadPuz(patched.Bytes, TImportOptions{}).Ok());
            } else {
                QVERIFY(patched.Bytes.empty());
                QVERIFY(patched.Error.find('\n') == std::string::npos);
            }
        }
    }

    // A puzzle that is not the file's, or a letter the file cannot hold, is
    // refused in one sentence.
    void anotherPuzzleIsRefused_data()
    {
        const TFullPuzzle example = ReadPuzBack(WritePuz(ExamplePuz()));
        QTest::addColumn<QByteArray>("puzzle");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        const QByteArray file = QByteArray::fromStdString(WritePuz(ExamplePuz()));
        QTest::newRow("another size") << QByteArray::fromStdString(EncodeFullPuzzle(ReadPuzBack(WritePuz(CatsAndCowsPuz()))))
                                      << file << "the file holds a grid of 4 x 4 squares, not the puzzle's 4 x 3";
        TFullPuzzle black = example;
        black.Cells[black.Index(2, 1)].Black = true;
        black.Cells[black.Index(2, 1)].Answer.clear();
        QTest::newRow("another black square")
            << QByteArray::fromStdString(EncodeFullPuzzle(black)) << file
            << "row 1, column 2 is black in one of the file and the puzzle but not in the other";
        TFullPuzzle answer = example;
        answer.Cells[answer.Index(4, 3)].Answer = "S";
        QTest::newRow("another answer") << QByteArray::fromStdString(EncodeFullPuzzle(answer)) << file
                                        << "row 3, column 4 has another answer in the file than in the puzzle";
        TFullPuzzle cyrillic = example;
        cyrillic.Entries[cyrillic.Index(1, 1)] = "\xD0\x96";
        QTest::newRow("a letter outside Windows-1252")
            << QByteArray::fromStdString(EncodeFullPuzzle(cyrillic)) << file
            << "the solver's letter in row 1, column 1 holds a character (U+0416)"
               " outside Windows-1252, the only text a .puz file holds";
        QTest::newRow("not a .puz file") << QByteArray::fromStdString(EncodeFullPuzzle(example)) << QByteArray("old")
                                         << "the file cannot be read as a .puz file (not a .puz file: it has no"
                                            " ACROSS&DOWN header)";
    }

    void anotherPuzzleIsRefused()
    {
        QFETCH(QByteArray, puzzle);
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        TFullPuzzle decoded;
        std::string message;
        QVERIFY2(DecodeFullPuzzle(puzzle.toStdString(), decoded, message), message.c_str());
        const TWrittenFile patched = WriteSolveIntoPuz(file.toStdString(), decoded);
        QCOMPARE(QString::fromStdString(patched.Error), error);
        QVERIFY(patched.Bytes.empty());
    }

    // --save OUT --into writes the solve into an existing .puz file, keeping
    // its permissions; a missing OUT is written as --save alone writes it.
    void saveIntoPatchesTheFile()
    {
        QTemporaryDir folder;
        const std::string original = WritePuz(RebusAndCirclesPuz());
        const QString path = folder.filePath("old.puz");
        WriteFile(path, QByteArray::fromStdString(original));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        const TFullPuzzle solved = WithSolve(ReadPuzBack(original), {"C A T .", "A . O X", "B EEL A R", ". E N S"},
                                             "0000" "0000" "0400" "0000", 61, true);
        TStreams streams;
        streams.Input = QByteArray::fromStdString(EncodeFullPuzzle(solved));
        TRun run = RunPacker(folder.path(), {"--save", "old.puz", "--into"}, streams);
        QVERIFY2(run.Exit == 0, run.Err.constData());
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(ReadFile(path).toStdString(), WriteSolveIntoPuz(original, solved).Bytes);
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0640));
        QCOMPARE(FolderContents(folder.path()), QStringList{"old.puz"});

        run = RunPacker(folder.path(), {"--into", "--save", "new.puz"}, streams);
        QVERIFY2(run.Exit == 0, run.Err.constData());
        QCOMPARE(ReadFile(folder.filePath("new.puz")).toStdString(), WritePuzFile(solved).Bytes);
    }

    // A file that does not hold the puzzle is left alone, in one line.
    void saveIntoRefusesAnotherPuzzle()
    {
        QTemporaryDir folder;
        const QByteArray other = QByteArray::fromStdString(WritePuz(CatsAndCowsPuz()));
        WriteFile(folder.filePath("old.puz"), other);
        TStreams streams;
        streams.Input = QByteArray::fromStdString(EncodeFullPuzzle(ReadPuzBack(WritePuz(ExamplePuz()))));
        const TRun run = RunPacker(folder.path(), {"--save", "old.puz", "--into"}, streams);
        QCOMPARE(run.Exit, 1);
        QCOMPARE(QString::fromUtf8(run.Err), "old.puz: the file holds a grid of 4 x 3 squares, not the puzzle's 4 x 4;"
                                             " nothing is written\n");
        QCOMPARE(ReadFile(folder.filePath("old.puz")), other);
        QCOMPARE(FolderContents(folder.path()), QStringList{"old.puz"});
    }

    void intoNeedsSave()
    {
        QTemporaryDir folder;
        const TRun run = RunPacker(folder.path(), {"in.txt", "--into"});
        QCOMPARE(run.Exit, 2);
        QCOMPARE(run.Err, QByteArray("runkelvo-pack: --into has no use without --save\nTry 'runkelvo-pack --help'.\n"));
        const TRun help = RunPacker(folder.path(), {"--help"});
        QVERIFY(help.Out.contains("--into"));
    }
};

QTEST_GUILESS_MAIN(PuzSolveIntoTest)
#include "PuzSolveIntoTest.moc"
