// SPDX-License-Identifier: MIT
// End-to-end tests of `RunKelvo FILE`: the player opens a .puz, an ipuz, a
// zipped .jpz, an Across Lite text, a puzzle text and a puzzle program directly, in the X server of
// run-in-xvfb.sh, driven with xdotool and judged by the screen's pixels.
#include "E2eSupport.h"
#include "ZipWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>

#include <cmath>
#include <functional>
#include <memory>

namespace {
constexpr int Border = 8;      // the client area starts inside it
// Pixels shared out among the squares of the grid's longer side. AwaitBoard derives the size of
// one square from it.
constexpr int GridSide = 475;
// Comes to 544, counted from the window's outer edge, so it still includes the border. CloseBoard
// subtracts Border because a board's Origin already lies inside it.
constexpr int CloseButton = 8 + 518 + 2 + 16; // y of the Close button's centre, client area
constexpr int CloseButtonX = 1 + 179 + 16;
constexpr int WaitMs = E2E_WAIT_MS;

// Rows of the solution are CAT#, A#OX, RATE and #TEN; in "puzzle" a 0 is a white square without a
// number. There is no title here, and the tests that use this text expect a caption made from the
// file's name and this author.
const QByteArray Ipuz =
    "{\"version\": \"http://ipuz.org/v2\", \"kind\": [\"http://ipuz.org/crossword#1\"],\n"
    " \"dimensions\": {\"width\": 4, \"height\": 4}, \"author\": \"Jane Doe\",\n"
    " \"puzzle\": [[1, 0, 2, \"#\"], [0, \"#\", 3, 4], [5, 6, 0, 0], [\"#\", 7, 0, 0]],\n"
    " \"solution\": [[\"C\",\"A\",\"T\",\"#\"], [\"A\",\"#\",\"O\",\"X\"], [\"R\",\"A\",\"T\",\"E\"], [\"#\",\"T\",\"E\",\"N\"]],\n"
    " \"clues\": {\"Across\": [[1, \"Feline pet\"], [3, \"Yoked beast\"], [5, \"Speed\"], [7, \"Ten\"]],\n"
    "           \"Down\": [[1, \"Motor vehicle\"], [2, \"Carry-all bag\"], [4, \"Foreign\"], [6, \"Near\"]]}}\n";

// The same puzzle as .jpz XML, words given by ranges and by cells.
const char *const Jpz =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<crossword-compiler xmlns='http://crossword.info/xml/crossword-compiler'>"
    "<rectangular-puzzle xmlns='http://crossword.info/xml/rectangular-puzzle'>"
    "<metadata><title>Mini</title><creator>Jane Doe</creator></metadata><crossword><grid width='4' height='4'>"
    "<cell x='1' y='1' solution='C' number='1'/><cell x='2' y='1' solution='A'/>"
    "<cell x='3' y='1' solution='T' number='2'/><cell x='4' y='1' type='block'/>"
    "<cell x='1' y='2' solution='A'/><cell x='2' y='2' type='block'/>"
    "<cell x='3' y='2' solution='O' number='3'/><cell x='4' y='2' solution='X' number='4'/>"
    "<cell x='1' y='3' solution='R' number='5'/><cell x='2' y='3' solution='A' number='6'/>"
    "<cell x='3' y='3' solution='T'/><cell x='4' y='3' solution='E'/>"
    "<cell x='1' y='4' type='block'/><cell x='2' y='4' solution='T' number='7'/>"
    "<cell x='3' y='4' solution='E'/><cell x='4' y='4' solution='N'/></grid>"
    "<word id='1' x='1-3' y='1'/><word id='3' x='3-4' y='2'/><word id='5' x='1-4' y='3'/><word id='7' x='2-4' y='4'/>"
    "<word id='11' x='1' y='1-3'/><word id='12'><cells x='3' y='1'/><cells x='3' y='2'/><cells x='3' y='3'/>"
    "<cells x='3' y='4'/></word><word id='14' x='4' y='2-4'/><word id='16' x='2' y='3-4'/>"
    "<clues><title><b>Across</b></title><clue word='1' number='1'>Feline <i>pet</i></clue>"
    "<clue word='3' number='3'>Yoked beast</clue><clue word='5' number='5' format='4'>Speed</clue>"
    "<clue word='7' number='7'>Ten</clue></clues>"
    "<clues><title><b>Down</b></title><clue word='11' number='1'>Motor vehicle</clue>"
    "<clue word='12' number='2'>Carry-all bag</clue><clue word='14' number='4'>Foreign</clue>"
    "<clue word='16' number='6'>Near</clue></clues></crossword></rectangular-puzzle></crossword-compiler>\n";

// The same puzzle as an Across Lite text, its first square a rebus.
const QByteArray AcrossLite =
    "<ACROSS PUZZLE V2>\n<TITLE>\n Mini\n<AUTHOR>\n Jane Doe\n<COPYRIGHT>\n 2026\n<SIZE>\n 4x4\n<GRID>\n"
    " 1AT.\n A.OX\n RATE\n .TEN\n<REBUS>\n 1:CH:C\n<ACROSS>\n Feline pet\n Yoked beast\n Speed\n Ten\n"
    "<DOWN>\n Motor vehicle\n Carry-all bag\n Foreign\n Near\n";

// The screen position of a window's client area.
QPoint ClientOrigin(const QString &id)
{
    // The frame's corner is the outer edge of the border, so the border is added both across and
    // down.
    return WindowGeometry(id).topLeft() + QPoint(Border, Border);
}

// Dark and Paper leave a wide gap between them: a highlighted or grey pixel counts as neither, so
// a square must really be black or white to pass.
bool Dark(QRgb c) { return qRed(c) <= 20 && qGreen(c) <= 20 && qBlue(c) <= 20; }
bool Paper(QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250; }

// A shown main window and the squares of its grid.
struct TBoard {
    // The id under which xdotool knows the window.
    QString Id;
    // Screen position of the grid's upper left corner, below any menu bar. AwaitBoard finds it,
    // and clicks and pixel counts are placed relative to it.
    QPoint Origin;
    // Distance in pixels from one grid line to the next, so it includes one line.
    int Cell = 0;
    QRect Inside(int col, int row) const
    {
        // Columns and rows count from 1. With Cell 118, column 1 has its lines at 0 and 118 and
        // this covers 2 to 116, which leaves one spare pixel beside each line; column 2 covers 120
        // to 234.
        return QRect(Origin + QPoint((col - 1) * Cell + 2, (row - 1) * Cell + 2), QSize(Cell - 3, Cell - 3));
    }
    QPoint Centre(int col, int row) const { return Inside(col, row).center(); }
};

} // namespace

// Each test function, and each data row, gets a new folder from init and loses its players in
// cleanup. The usual path is Put a file, Launch the player on it, AwaitBoard to locate the grid,
// work it with xdotool, then CloseBoard. Helpers report failure to QTest without stopping the
// caller, so calls to them are wrapped in CHECKED.
class OpenEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void usageIsAnsweredWithoutAWindow();
    void eachKindOfFileIsPlayedAndKeepsItsLetters_data();
    void eachKindOfFileIsPlayedAndKeepsItsLetters();
    void brokenPuzIsReportedWithStatusOne();
    void varietyJpzIsReportedInOneSentence();
    void longCluesPlayWholeWithoutAMessage();
    void chooserOpensInDownloadsAndPlaysTheFileTyped();

private:
    // Returns the path even when writing failed; the failure is recorded in QTest. `name` may
    // include a subfolder, which must already exist.
    QString Put(const QString &name, const QByteArray &bytes);
    // Starts the player with TMPDIR in the test's folder, and HOME and
    // XDG_CONFIG_HOME there too when `ownHome`.
    QProcess *Launch(const QStringList &args, bool ownHome = false);
    // `size` is the number of squares on the grid's longer side. The result goes into `board`
    // because QVERIFY leaves by a plain return, which needs a void function.
    void AwaitBoard(QProcess *player, const QString &caption, int size, TBoard &board);
    void CloseBoard(QProcess *player, const TBoard &board);
    void Dismiss(const QString &caption);
    // Opens a file the player refuses: its one message box is dismissed, and
    // the player must end with status 1.
    void Refuse(const QString &file, TRun &outcome);

    // Holds the puzzle files and serves as the players' TMPDIR. It must outlive the players that
    // work in it.
    std::unique_ptr<QTemporaryDir> Dir;
    // Owns the processes. Launch hands out plain pointers, which stay valid while the vector grows
    // and until cleanup clears it.
    std::vector<std::unique_ptr<QProcess>> Players;
};

void OpenEndToEnd::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void OpenEndToEnd::cleanup()
{
    // Runs after a failed test too, when a player may still be open. The players go first, since
    // they may still be using the folder that is removed below.
    for (auto &player : Players)
        if (player->state() != QProcess::NotRunning) {
            player->kill();
            // Bounded, so a process that does not end cannot hold up the remaining tests for
            // longer than this.
            player->waitForFinished(5000);
        }
    Players.clear();
    Dir.reset();
}

QString OpenEndToEnd::Put(const QString &name, const QByteArray &bytes)
{
    const QString path = Dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure as well. qFail only records it and does not leave the
    // function.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(path)), __FILE__, __LINE__);
    return path;
}

QProcess *OpenEndToEnd::Launch(const QStringList &args, bool ownHome)
{
    // Stored before it is started, so cleanup owns the process however the start turns out.
    Players.push_back(std::make_unique<QProcess>());
    QProcess *player = Players.back().get();
    // Starts from the inherited environment because the player needs its DISPLAY to reach the same
    // X server as xdotool.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), Dir->path());
    if (ownHome) {
        env.insert(QStringLiteral("HOME"), Dir->filePath(QStringLiteral("home")));
        // Set as well as HOME, since an inherited XDG_CONFIG_HOME would take precedence over the
        // .config folder in HOME.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir->filePath(QStringLiteral("home/.config")));
    }
    player->setProcessEnvironment(env);
    player->start(QStringLiteral(RUNKELVO_PLAYER), args);
    if (!player->waitForStarted(WaitMs))
        QTest::qFail("the player did not start", __FILE__, __LINE__);
    return player;
}

// Waits for the one main window with exactly this caption and for its grid
// to be painted.
void OpenEndToEnd::AwaitBoard(QProcess *player, const QString &caption, int size, TBoard &board)
{
    // The caption is used as a regular expression, so its special characters are escaped, and the
    // anchors rule out windows whose captions merely contain it.
    const QString pattern = QStringLiteral("^%1$").arg(QRegularExpression::escape(caption));
    QStringList ids;
    // Also stops when the player has ended, so a crash does not cost the whole wait. In that case
    // `ids` is empty and the next check fails with the player's stderr in its message.
    QVERIFY2(WaitFor([&] {
                 ids = VisibleWindows(pattern);
                 return !ids.isEmpty() || player->state() == QProcess::NotRunning;
             }),
             qPrintable(QStringLiteral("no window captioned \"%1\"").arg(caption)));
    QVERIFY2(ids.size() == 1, qPrintable(QStringLiteral("%1 windows captioned \"%2\"; stderr: %3")
                                             .arg(ids.size())
                                             .arg(caption, QString::fromLocal8Bit(player->readAllStandardError()))));
    // The pattern merely finds the window; this compares the caption character by character,
    // letter case included.
    QCOMPARE(WindowName(ids.first()), caption);
    board.Id = ids.first();
    // For 4 squares: 475 / 4 = 118.75, rounded to 119, less 1 gives 118. Half-way values round to
    // even, so 10 squares give 47.5, then 48, then 47. It must agree with the player's own
    // rounding, or the error grows with every column.
    board.Cell = int(std::nearbyint(double(GridSide) / size)) - 1;
    // The desktop application's menu bar lies above the grid, however high
    // the style makes it.
    QVERIFY2(WaitFor([&] {
                 // Picture and window position are both taken again in each poll, so a window that
                 // moves or paints late is still found.
                 const QImage shot = GrabScreen();
                 const QPoint client = ClientOrigin(board.Id);
                 // Tries each bar height from 0 to 60 pixels; a grid lying lower than that is not
                 // found.
                 for (int bar = 0; bar <= 60; ++bar) {
                     // Written on each try, so the matching position is what remains after
                     // success. For Cell 118 the points tested are (0, 59) on the left line, (59,
                     // 0) on the top line and (114, 114) near the square's lower right corner. A
                     // grid whose first square is black would never match.
                     board.Origin = client + QPoint(0, bar);
                     // Lines on two sides of a white first square: a window
                     // not painted yet is dark all over.
                     if (Dark(shot.pixel(board.Origin + QPoint(0, board.Cell / 2)))
                         && Dark(shot.pixel(board.Origin + QPoint(board.Cell / 2, 0)))
                         && Paper(shot.pixel(board.Origin + QPoint(board.Cell - 4, board.Cell - 4))))
                         return true;
                 }
                 return false;
             }),
             "the grid was not painted below a menu bar");
}

void OpenEndToEnd::CloseBoard(QProcess *player, const TBoard &board)
{
    // Clicks 196 across and 544 - 8 = 536 down from the grid's corner. Origin already includes the
    // menu bar's height, so the button is hit whatever that height is.
    QVERIFY(Xdotool(Click(board.Origin + QPoint(CloseButtonX, CloseButton - Border))));
    const TRun outcome = Finish(*player);
    QVERIFY2(outcome.Finished, "the player did not end after Close");
    QCOMPARE(outcome.ExitCode, 0);
}

// Answers the one message box with this caption with Return.
void OpenEndToEnd::Dismiss(const QString &caption)
{
    const QString pattern = QStringLiteral("^%1$").arg(QRegularExpression::escape(caption));
    QStringList ids;
    // The assignment inside the condition keeps the list from the last poll for the lines below.
    QVERIFY2(WaitFor([&] { return !(ids = VisibleWindows(pattern)).isEmpty(); }),
             qPrintable(QStringLiteral("no message box captioned \"%1\"").arg(caption)));
    QCOMPARE(ids.size(), 1);
    // Keys go to the window that has the focus, and no window manager is there to give it. --sync
    // waits for the focus to arrive before Return is sent.
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.first(), QStringLiteral("key"),
                     QStringLiteral("Return")}));
    // Waits until the box has gone, so that later steps do not meet it again.
    QVERIFY2(WaitFor([&] { return VisibleWindows(pattern).isEmpty(); }), "the message box stayed");
}

void OpenEndToEnd::usageIsAnsweredWithoutAWindow()
{
    // Run waits for the process to end, so a player that stayed open in a window would be killed
    // at the time limit and miss the status expected here.
    const QString player = QStringLiteral(RUNKELVO_PLAYER);
    TRun outcome = Run(player, {QStringLiteral("--version")});
    QCOMPARE(outcome.ExitCode, 0);
    QCOMPARE(outcome.Out, QByteArray("RunKelvo " RUNKELVO_VERSION "\n"));
    outcome = Run(player, {QStringLiteral("--help")});
    QCOMPARE(outcome.ExitCode, 0);
    QVERIFY(outcome.Out.startsWith("Usage: RunKelvo [FILE]\n"));
    // The unknown option is refused although a file name follows it.
    outcome = Run(player, {QStringLiteral("--open"), QStringLiteral("x.puz")});
    QCOMPARE(outcome.ExitCode, 2);
    QCOMPARE(outcome.Err, QByteArray("RunKelvo: unknown option '--open'\nTry 'RunKelvo --help'.\n"));
    outcome = Run(player, {QStringLiteral("a.puz"), QStringLiteral("b.puz")});
    QCOMPARE(outcome.ExitCode, 2);
    QVERIFY(outcome.Out.isEmpty());
}

void OpenEndToEnd::eachKindOfFileIsPlayedAndKeepsItsLetters_data()
{
    // `name` decides how the test makes the file, `caption` is the window title to expect, and
    // `grid` is the solution with '#' for black squares.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("grid");

    const QStringList minicat = {"CAT#", "A#OX", "RATE", "#TEN"};
    // 4 x 3, as the file has it.
    QTest::newRow(".puz") << "some.puz" << "SOME by RunKelvo tests" << QStringList{"CATS", "O#AH", "WINE"};
    QTest::newRow("ipuz") << "some.ipuz" << "SOME by Jane Doe" << minicat;
    QTest::newRow("zipped .jpz") << "mini.jpz" << "MINI by Jane Doe" << minicat;
    // The caption follows the file's name: this text is titled Mini, yet LITE is expected.
    QTest::newRow("Across Lite text with a rebus") << "lite.txt" << "LITE by Jane Doe" << minicat;
    QTest::newRow("puzzle text") << "puzzle.txt" << "PUZZLE by Jane Doe" << minicat;
    QTest::newRow("puzzle program") << "prog.run" << "PROG by Jane Doe" << minicat;
}

void OpenEndToEnd::eachKindOfFileIsPlayedAndKeepsItsLetters()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QStringList, grid);
    const QString minicat = QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt");
    QString file;
    if (name.endsWith(QLatin1String(".puz"))) {
        QFile fixture(QStringLiteral(E2E_PUZ_FIXTURE));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        CHECKED(file = Put(name, fixture.readAll()));
    } else if (name.endsWith(QLatin1String(".ipuz"))) {
        CHECKED(file = Put(name, Ipuz));
    } else if (name.endsWith(QLatin1String(".jpz"))) {
        // The archive holds the XML as its one entry.
        CHECKED(file = Put(name, Zip({{"mini.xml", Jpz}})));
    } else if (name == QLatin1String("lite.txt")) {
        // This name is tested before the general .txt branch, which would otherwise put a copy of
        // minicat.txt in its place.
        CHECKED(file = Put(name, AcrossLite));
    } else if (name.endsWith(QLatin1String(".txt"))) {
        // The assignment in the argument also sets `file` for the rest of the test. QFile::copy
        // refuses to overwrite, which cannot happen in the new folder.
        QVERIFY(QFile::copy(minicat, file = Dir->filePath(name)));
    } else {
        file = Dir->filePath(name);
        // The packed program is later given to the player as its FILE argument; it is not started
        // itself.
        const TRun packed = Run(QStringLiteral(RUNKELVO_PACK), {minicat, QStringLiteral("-o"), file});
        QVERIFY2(packed.ExitCode == 0, packed.Err.constData());
    }

    // Squares take their size from the grid's larger side.
    const int side = int(std::max(grid.size(), grid[0].size()));
    QProcess *player;
    CHECKED(player = Launch({file}));
    TBoard board;
    CHECKED(AwaitBoard(player, caption, side, board));
    QImage shot = GrabScreen();
    // For Cell 118 this is 6962 of the 13225 pixels that Inside covers. Just over half must match,
    // which leaves room for a clue number in a white square.
    const int half = board.Cell * board.Cell / 2;
    for (int row = 1; row <= grid.size(); ++row)
        for (int col = 1; col <= grid[0].size(); ++col) {
            // `grid` counts from 0, the board's squares from 1.
            const bool black = grid[row - 1][col - 1] == QLatin1Char('#');
            QVERIFY2(Count(shot, board.Inside(col, row), black ? Dark : Paper) > half,
                     qPrintable(QStringLiteral("square %1,%2 is not %3").arg(col).arg(row).arg(black ? "black" : "white")));
        }

    // A letter in the first square, kept when the window closes...
    QVERIFY(Xdotool(Click(board.Centre(1, 1))));
    // Every grid here starts with C, so this is a wrong letter, and it must be kept all the same.
    QVERIFY(Xdotool({QStringLiteral("type"), QStringLiteral("q")}));
    QVERIFY2(WaitFor([&] { return Count(GrabScreen(), board.Inside(1, 1), IsNavy) > 20; }),
             "the typed letter did not appear");
    // Waits for the player to end with status 0, so the second start cannot overtake the first
    // one's saving.
    CHECKED(CloseBoard(player, board));

    // ...and shown again at the next start with the same file.
    CHECKED(player = Launch({file}));
    // Fills `board` anew, because the second window has its own id and may lie elsewhere.
    CHECKED(AwaitBoard(player, caption, side, board));
    QVERIFY2(WaitFor([&] {
                 // Kept outside the lambda so that the check below looks at the same picture that
                 // passed here.
                 shot = GrabScreen();
                 return Count(shot, board.Inside(1, 1), IsNavy) > 20;
             }),
             "the letter was not restored");
    // The rest of the first row must hold no navy at all, which shows that the letter came back in
    // its own square and nowhere else in that row.
    for (int col = 2; col <= grid[0].size(); ++col)
        QCOMPARE(Count(shot, board.Inside(col, 1), IsNavy), 0);
    CHECKED(CloseBoard(player, board));
}

void OpenEndToEnd::Refuse(const QString &file, TRun &outcome)
{
    QProcess *player;
    CHECKED(player = Launch({file}));
    // The box carries the program's name, not the puzzle's. The player ends after it is answered,
    // so this has to come before Finish.
    CHECKED(Dismiss(QStringLiteral("RunKelvo")));
    // Handed back through the parameter so that callers can check what the player wrote to stderr.
    outcome = Finish(*player);
    QVERIFY(outcome.Finished);
    QCOMPARE(outcome.ExitCode, 1);
}

void OpenEndToEnd::brokenPuzIsReportedWithStatusOne()
{
    QFile fixture(QStringLiteral(E2E_PUZ_FIXTURE));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QString file;
    // The first 60 bytes of a good file, so it breaks off early.
    CHECKED(file = Put(QStringLiteral("broken.puz"), fixture.readAll().left(60)));
    TRun outcome;
    CHECKED(Refuse(file, outcome));
    QVERIFY2(outcome.Err.startsWith(file.toLocal8Bit() + ": "), outcome.Err.constData());
    QVERIFY(VisibleWindows(QStringLiteral("^BROKEN")).isEmpty());
}

// A puzzle of another kind: one message box, no board, status 1.
void OpenEndToEnd::varietyJpzIsReportedInOneSentence()
{
    QString file;
    CHECKED(file = Put(QStringLiteral("quote.jpz"),
                       Zip({{"quote.xml", "<crossword-compiler-applet><rectangular-puzzle><metadata/><acrostic>"
                                          "<grid width='10' height='2'/></acrostic></rectangular-puzzle>"
                                          "</crossword-compiler-applet>"}})));
    TRun outcome;
    CHECKED(Refuse(file, outcome));
    // Compares the whole of stderr, so a second line or an extra warning would fail the test.
    QCOMPARE(outcome.Err, file.toLocal8Bit() + ": this .jpz file holds an acrostic; RunKelvo plays crosswords\n");
    QVERIFY(VisibleWindows(QStringLiteral("^QUOTE")).isEmpty());
}

void OpenEndToEnd::longCluesPlayWholeWithoutAMessage()
{
    QFile minicat(QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt"));
    QVERIFY(minicat.open(QIODevice::ReadOnly));
    QByteArray text = minicat.readAll();
    // repeated applies to the added phrase alone: 10 characters of "Feline pet" plus 5 times 21
    // make a clue of 115 characters.
    text.replace("1 Feline pet", "1 Feline pet" + QByteArray(" that purrs and sheds").repeated(5));
    QString file;
    CHECKED(file = Put(QStringLiteral("long.txt"), text));
    QProcess *player;
    CHECKED(player = Launch({file}));
    TBoard board;
    CHECKED(AwaitBoard(player, QStringLiteral("LONG by Jane Doe"), 4, board));
    // The absence of a box cannot be polled for, so one that opens shortly after the board is
    // given half a second to appear.
    QThread::msleep(500);
    // The main window is captioned "LONG by Jane Doe", so the closing anchor keeps it out of this
    // search.
    QVERIFY2(VisibleWindows(QStringLiteral("^LONG$")).isEmpty(), "a message box opened");
    CHECKED(CloseBoard(player, board));
}

// What the menu entry runs when it is given no file.
void OpenEndToEnd::chooserOpensInDownloadsAndPlaysTheFileTyped()
{
    // Has to come before Put, which creates no folders, and before the player starts with this
    // folder as its home.
    QVERIFY(QDir(Dir->path()).mkpath(QStringLiteral("home/Downloads")));
    CHECKED(Put(QStringLiteral("home/Downloads/weekend.ipuz"), Ipuz));
    // Contains no characters special to a regular expression, so the patterns below use it
    // unescaped.
    const QString chooser = QStringLiteral("Open a Crossword");

    // Cancelled: nothing is played, status 0.
    QProcess *player;
    CHECKED(player = Launch({QStringLiteral("--choose")}, true));
    QStringList ids;
    QVERIFY2(WaitFor([&] { return !(ids = VisibleWindows(QStringLiteral("^%1$").arg(chooser))).isEmpty(); }),
             "the file chooser did not open");
    // The focus is set first, as in Dismiss, so that Escape reaches the chooser.
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.first(), QStringLiteral("key"),
                     QStringLiteral("Escape")}));
    TRun outcome = Finish(*player);
    QVERIFY(outcome.Finished);
    QCOMPARE(outcome.ExitCode, 0);

    // The file name typed where the chooser opens (~/Downloads), then Return.
    CHECKED(player = Launch({QStringLiteral("--choose")}, true));
    QVERIFY2(WaitFor([&] { return !(ids = VisibleWindows(QStringLiteral("^%1$").arg(chooser))).isEmpty(); }),
             "the file chooser did not open");
    // A bare name without a folder: it can be found only if the chooser really opened in
    // home/Downloads.
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.first(), QStringLiteral("type"),
                     QStringLiteral("weekend.ipuz")}));
    QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    TBoard board;
    CHECKED(AwaitBoard(player, QStringLiteral("WEEKEND by Jane Doe"), 4, board));
    CHECKED(CloseBoard(player, board));
    // Lies under the XDG_CONFIG_HOME that Launch set. It is read after CloseBoard, when the player
    // has ended and its settings are written.
    QFile settings(Dir->filePath(QStringLiteral("home/.config/RunKelvo/RunKelvo.conf")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY2(settings.readAll().contains("home/Downloads"), "the chooser's folder was not remembered");
}

// Supplies main with the Qt application object that grabbing the screen needs. The .moc file is
// included because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(OpenEndToEnd)
#include "e2e_open.moc"
