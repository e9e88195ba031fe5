// SPDX-License-Identifier: MIT
// End-to-end tests of packed puzzle programs: each flow packs a puzzle with
// runkelvo-pack, starts the program in the X server of run-in-xvfb.sh, works
// it with xdotool as a solver would, and judges the screen by its pixels and
// the progress file by its bytes.
//
// No window manager runs, so a window stays where it places itself. Every
// wait polls with a generous limit; nothing here measures how fast the player
// is. Screenshots are saved as PNG files under E2E_SHOTS_DIR for a person to
// look at.
#include "E2eSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// The layout the player promises: a fixed client area inside an 8-pixel
// border; positions below are relative to the inside of the border.
constexpr int WindowWidth = 712;
constexpr int WindowHeight = 574;
constexpr int Border = 8;
constexpr int GridSide = 475;
const QRect ClueBarArea(0, 492, 693, 18);
const QRect AcrossHeading(491, 0, 185, 14);
const QRect DownHeading(491, 246, 185, 14);
const QRect AcrossList(491, 20, 202, 210);
const QRect DownList(491, 265, 202, 210);
constexpr int ToolBarTop = 518;
// Left edges of the tool buttons within the tool bar (before its 1-pixel border).
constexpr int HelpLeft = 0, CheckLeft = 33, LetterLeft = 66, WordLeft = 99, RevealLeft = 132,
              CloseLeft = 179;
constexpr int ButtonLefts[] = {HelpLeft, CheckLeft, LetterLeft, WordLeft, RevealLeft, CloseLeft};

// A puzzle program is the player padded to a fixed size plus the record.
constexpr qint64 PackedSize = 579717;
constexpr qint64 RecordOffset = 561899;

constexpr int WaitMs = E2E_WAIT_MS;

const QRgb Cream = qRgb(255, 251, 240);

// --- Puzzle text -----------------------------------------------------------

struct TPuzzle {
    QStringList Rows; // the grid lines, '#' for a black square
    int Size() const { return int(Rows.size()); }
    bool IsBlack(int col, int row) const
    {
        return col < 1 || row < 1 || col > Size() || row > Size()
            || Rows[row - 1].at(col - 1) == QLatin1Char('#');
    }
};

// Reads the grid of a puzzle text the way runkelvo-pack does: the rows follow
// "grid:" up to the next key line ("across:", ...) or the first blank line
// after them; '#' there is a black square, not a comment.
TPuzzle ReadPuzzle(const QString &path)
{
    TPuzzle puzzle;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return puzzle;
    static const QRegularExpression keyLine(QStringLiteral("^([A-Za-z]+):"));
    bool inGrid = false;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const QRegularExpressionMatch key = keyLine.match(line);
        if (inGrid && !key.hasMatch()) {
            if (!line.isEmpty())
                puzzle.Rows << line;
            else if (!puzzle.Rows.isEmpty())
                inGrid = false;
            continue;
        }
        if (key.hasMatch())
            inGrid = key.captured(1) == QLatin1String("grid");
    }
    return puzzle;
}

int CellSizeFor(int n)
{
    // Half-way cases round to even, as in the player.
    return int(std::nearbyint(double(GridSide) / n)) - 1;
}

// The progress file text for the given rows: black squares and empty cells
// are spaces, CR LF after every line.
QByteArray ProgressText(const QStringList &rows)
{
    QByteArray text;
    for (const QString &row : rows) {
        QString line = row;
        line.replace(QLatin1Char('#'), QLatin1Char(' '));
        text += line.toLatin1() + "\r\n";
    }
    return text;
}

// --- Pixels ----------------------------------------------------------------

bool IsRed(QRgb c) { return qRed(c) >= 200 && qGreen(c) <= 60 && qBlue(c) <= 60; }
bool IsYellow(QRgb c) { return qRed(c) >= 220 && qGreen(c) >= 220 && qBlue(c) <= 60; }
bool IsWhite(QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250; }
bool IsLight(QRgb c) { return qRed(c) >= 220 && qGreen(c) >= 220 && qBlue(c) >= 220; }
bool IsBlack(QRgb c) { return qRed(c) <= 20 && qGreen(c) <= 20 && qBlue(c) <= 20; }
bool IsIconBlue(QRgb c) { return qBlue(c) >= qRed(c) + 60 && qBlue(c) >= qGreen(c) + 20; }
bool Near(QRgb c, int r, int g, int b)
{
    return std::abs(qRed(c) - r) <= 40 && std::abs(qGreen(c) - g) <= 40 && std::abs(qBlue(c) - b) <= 40;
}
// Colours of the celebration's letters that nothing else in the grid uses.
bool IsCelebrationColour(QRgb c)
{
    return Near(c, 0, 255, 0) || Near(c, 0, 255, 255) || Near(c, 255, 0, 255) || Near(c, 0, 0, 255);
}

QString Rgb(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// --- Processes and xdotool ---------------------------------------------------

// Runs xdotool with the given commands, which must succeed.
void Xdo(const QStringList &args)
{
    const TRun run = Run(QStringLiteral("xdotool"), args);
    QVERIFY2(run.Finished && run.ExitCode == 0,
             qPrintable(QStringLiteral("xdotool %1 failed: %2").arg(args.join(QLatin1Char(' ')),
                                                                   QString::fromLocal8Bit(run.Err))));
}

QString Escaped(const QString &text)
{
    return QRegularExpression::escape(text);
}

// Counts the windows the X server maps from the moment it is made: it listens
// to the root window's substructure on a connection of its own.
class TMapWatcher {
public:
    TMapWatcher()
    {
        Connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(Connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(Connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t *error = xcb_request_check(Connection, cookie))
            free(error);
        else
            Ok = true;
    }
    ~TMapWatcher() { xcb_disconnect(Connection); }
    TMapWatcher(const TMapWatcher &) = delete;
    TMapWatcher &operator=(const TMapWatcher &) = delete;

    bool IsOk() const { return Ok; }
    // Windows mapped up to now: a round trip first, so that every event the
    // server made before this call has arrived.
    int Maps()
    {
        free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(Connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                ++MapCount;
            free(event);
        }
        return MapCount;
    }

private:
    xcb_connection_t *Connection = nullptr;
    bool Ok = false;
    int MapCount = 0;
};

// --- The player's window ---------------------------------------------------

struct TWindow {
    QString Id;
    QPoint Inside; // screen position of the client area inside the border
    int Size = 0;  // grid size N
    int Cell = 0;  // CellSize

    QPoint At(int x, int y) const { return Inside + QPoint(x, y); }
    QRect Area(const QRect &r) const { return r.translated(Inside); }
    QRect CellRect(int col, int row) const
    {
        return QRect(Inside.x() + (col - 1) * Cell, Inside.y() + (row - 1) * Cell, Cell + 1, Cell + 1);
    }
    // The cell without its border lines.
    QRect CellInside(int col, int row) const { return CellRect(col, row).adjusted(2, 2, -2, -2); }
    // A point in the lower right part of a cell, clear of its number.
    QPoint CellPoint(int col, int row) const
    {
        return CellRect(col, row).topLeft() + QPoint(Cell * 3 / 4, Cell * 3 / 4);
    }
    QRect GridArea() const { return QRect(Inside, QSize(Size * Cell + 1, Size * Cell + 1)); }
    QPoint Button(int left) const { return At(1 + left + 16, ToolBarTop + 2 + 16); }
    QRect ButtonRect(int left) const { return QRect(At(1 + left, ToolBarTop + 2), QSize(33, 32)); }
};

} // namespace

class PlayerEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Start, caption, size and place, Close button, status 0.
    void startsAndClosesFromToolBar();
    void programWithoutPuzzleEndsWithoutWindow_data();
    void programWithoutPuzzleEndsWithoutWindow();
    void damagedRecordIsReported();
    // The painted window: grid, clue bar, headings, clue lists, tool bar.
    void windowShowsPuzzle_data();
    void windowShowsPuzzle();
    // Typing, saving on close and restoring on the next start.
    void lettersSurviveRestart();
    // Check Answers: incomplete, celebration, errors with their marks, and
    // closing in the middle of a celebration.
    void checkAnswersFlow();
    // A crossword packed from a .puz file plays like any other.
    void importedPuzPlaysAWord();

private:
    // A program that carries the whole puzzle before its record (`full`) is
    // larger than one of a record alone.
    QString Pack(const QString &puzzle, const QString &programName, bool full = false);
    QProcess *Start(const QString &program);
    void OpenWindow(QProcess *player, const QString &title, int gridSize, TWindow &window);
    void CloseFromToolBar(QProcess *player, const TWindow &window);
    void DismissMessage(const QString &title);
    QString ProgressPath(const QString &title) const;
    QByteArray ReadProgress(const QString &title) const;

    std::unique_ptr<QTemporaryDir> Dir;
    std::vector<QProcess *> Players;
};

void PlayerEndToEnd::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void PlayerEndToEnd::cleanup()
{
    for (QProcess *player : Players) {
        if (player->state() != QProcess::NotRunning) {
            player->kill();
            player->waitForFinished(5000);
        }
        delete player;
    }
    Players.clear();
    Dir.reset();
}

QString PlayerEndToEnd::Pack(const QString &puzzle, const QString &programName, bool full)
{
    const QString out = Dir->filePath(programName);
    const TRun run = Run(QStringLiteral(RUNKELVO_PACK),
                         {puzzle, QStringLiteral("-o"), out, QStringLiteral("--player"), QStringLiteral(RUNKELVO_PLAYER)});
    if (!run.Finished || run.ExitCode != 0) {
        QTest::qFail(qPrintable(QStringLiteral("runkelvo-pack %1 failed (status %2): %3")
                                    .arg(puzzle)
                                    .arg(run.ExitCode)
                                    .arg(QString::fromLocal8Bit(run.Err))),
                     __FILE__, __LINE__);
        return {};
    }
    if (full ? QFileInfo(out).size() <= PackedSize : QFileInfo(out).size() != PackedSize) {
        QTest::qFail(qPrintable(QStringLiteral("%1 is %2 bytes, a puzzle program is %3")
                                    .arg(out)
                                    .arg(QFileInfo(out).size())
                                    .arg(PackedSize)),
                     __FILE__, __LINE__);
        return {};
    }
    return out;
}

QProcess *PlayerEndToEnd::Start(const QString &program)
{
    auto *player = new QProcess;
    Players.push_back(player);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), Dir->path());
    env.insert(QStringLiteral("XDG_STATE_HOME"), Dir->filePath(QStringLiteral("state")));
    player->setProcessEnvironment(env);
    player->start(program, {});
    if (!player->waitForStarted(WaitMs))
        QTest::qFail(qPrintable(QStringLiteral("%1 did not start").arg(program)), __FILE__, __LINE__);
    return player;
}

// Waits for the player's main window (caption "TITLE ..."), reads where it
// is, and waits until the grid and the clue bar are painted there.
void PlayerEndToEnd::OpenWindow(QProcess *player, const QString &title, int gridSize, TWindow &window)
{
    const QString pattern = QStringLiteral("^%1 ").arg(Escaped(title));
    QStringList ids;
    QVERIFY2(WaitFor([&] {
                 ids = VisibleWindows(pattern);
                 return !ids.isEmpty() || player->state() == QProcess::NotRunning;
             }),
             qPrintable(QStringLiteral("no window captioned %1 appeared").arg(pattern)));
    QVERIFY2(ids.size() == 1, qPrintable(QStringLiteral("windows captioned %1: %2 (process %3)")
                                             .arg(pattern)
                                             .arg(ids.size())
                                             .arg(player->state() == QProcess::NotRunning ? "ended" : "running")));
    window.Id = ids.first();
    window.Size = gridSize;
    window.Cell = CellSizeFor(gridSize);
    QImage shot;
    const bool painted = WaitFor([&] {
        const QRect frame = WindowGeometry(window.Id);
        window.Inside = frame.topLeft() + QPoint(Border, Border);
        shot = GrabScreen();
        return shot.pixel(window.At(5, 500)) == Cream && shot.pixel(window.At(600, 500)) == Cream
            && IsBlack(shot.pixel(window.At(0, window.Cell / 2)))
            && IsBlack(shot.pixel(window.At(window.Cell / 2, 0)));
    });
    if (!painted)
        SaveShot(shot, QStringLiteral("%1-not-painted").arg(QTest::currentTestFunction()));
    QVERIFY2(painted, "the grid and the clue bar were not painted where the window is");
}

void PlayerEndToEnd::CloseFromToolBar(QProcess *player, const TWindow &window)
{
    CHECKED(Xdo(Click(window.Button(CloseLeft))));
    QVERIFY2(player->waitForFinished(WaitMs), "the player did not end after Close");
    QCOMPARE(player->exitStatus(), QProcess::NormalExit);
    QCOMPARE(player->exitCode(), 0);
}

// Waits for the one message box captioned exactly `title`, dismisses it with
// the keyboard and waits until it has gone.
void PlayerEndToEnd::DismissMessage(const QString &title)
{
    const QString pattern = QStringLiteral("^%1$").arg(Escaped(title));
    QStringList ids;
    QVERIFY2(WaitFor([&] {
                 ids = VisibleWindows(pattern);
                 return !ids.isEmpty();
             }),
             qPrintable(QStringLiteral("no message box captioned %1 appeared").arg(title)));
    QCOMPARE(ids.size(), 1);
    const QRect box = WindowGeometry(ids.first());
    QVERIFY2(box.width() < WindowWidth, "the message box is as large as the main window");
    CHECKED(Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), ids.first(),
                 QStringLiteral("key"), QStringLiteral("Return")}));
    QVERIFY2(WaitFor([&] { return VisibleWindows(pattern).isEmpty(); }),
             "the message box stayed after Return");
}

// The progress file of the one puzzle a test packs under `title`, in the
// puzzle's own folder (named after its content) of the state folder.
QString PlayerEndToEnd::ProgressPath(const QString &title) const
{
    const QString state = Dir->filePath(QStringLiteral("state/runkelvo"));
    for (const QString &key : QDir(state).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = QStringLiteral("%1/%2/%3.ANTXS").arg(state, key, title);
        if (QFileInfo::exists(path))
            return path;
    }
    return QStringLiteral("%1/<key>/%2.ANTXS").arg(state, title);
}

QByteArray PlayerEndToEnd::ReadProgress(const QString &title) const
{
    QFile file(ProgressPath(title));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<no progress file>");
    return file.readAll();
}

// --- Start and close ---------------------------------------------------------

void PlayerEndToEnd::startsAndClosesFromToolBar()
{
    const QString fixture = QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt");
    const TPuzzle puzzle = ReadPuzzle(fixture);
    QString program;
    CHECKED(program = Pack(fixture, QStringLiteral("minicat.run")));

    TMapWatcher watcher;
    QVERIFY2(watcher.IsOk(), "cannot watch the X server's windows");
    QProcess *player;
    CHECKED(player = Start(program));
    TWindow window;
    CHECKED(OpenWindow(player, QStringLiteral("MINICAT"), puzzle.Size(), window));
    QVERIFY(watcher.Maps() >= 1);

    QCOMPARE(WindowName(window.Id), QStringLiteral("MINICAT by Jane Doe"));
    const QRect frame = WindowGeometry(window.Id);
    QCOMPARE(frame.size(), QSize(WindowWidth, WindowHeight));
    // Centred on the screen when first shown.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(std::abs(frame.center().x() - screen.center().x()) <= 1
                 && std::abs(frame.center().y() - screen.center().y()) <= 1,
             qPrintable(QStringLiteral("window at %1,%2").arg(frame.x()).arg(frame.y())));

    CHECKED(CloseFromToolBar(player, window));
    QVERIFY(VisibleWindows(QStringLiteral("^MINICAT")).isEmpty());
    // Closing saves even an untouched grid: N lines of N blanks.
    QCOMPARE(ReadProgress(QStringLiteral("MINICAT")), ProgressText({"    ", "    ", "    ", "    "}));
}

void PlayerEndToEnd::programWithoutPuzzleEndsWithoutWindow_data()
{
    QTest::addColumn<bool>("padded");
    QTest::newRow("bare player") << false;
    // The largest program file that still carries no puzzle.
    QTest::newRow("padded to the limit") << true;
}

void PlayerEndToEnd::programWithoutPuzzleEndsWithoutWindow()
{
    QFETCH(bool, padded);
    const QString program = Dir->filePath(QStringLiteral("bare.run"));
    // The player as a puzzle program carries it: stripped, as runkelvo-pack
    // strips it.
    const TRun stripped = Run(QStringLiteral("strip"), {QStringLiteral("-o"), program, QStringLiteral(RUNKELVO_PLAYER)});
    QVERIFY2(stripped.Finished && stripped.ExitCode == 0, stripped.Err.constData());
    QVERIFY2(QFileInfo(program).size() <= RecordOffset,
             "the player has outgrown the space a puzzle program leaves for it");
    if (padded)
        QVERIFY(QFile::resize(program, RecordOffset));

    TMapWatcher watcher;
    QVERIFY2(watcher.IsOk(), "cannot watch the X server's windows");
    QProcess *player;
    CHECKED(player = Start(program));
    QVERIFY2(player->waitForFinished(WaitMs), "a program without a puzzle did not end by itself");
    QCOMPARE(player->exitStatus(), QProcess::NormalExit);
    QCOMPARE(player->exitCode(), 0);
    QCOMPARE(watcher.Maps(), 0);

    const QStringList lines =
        QString::fromLocal8Bit(player->readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 1, qPrintable(QStringLiteral("stderr: %1").arg(lines.join(QLatin1String(" | ")))));
    QVERIFY2(lines.first().contains(QLatin1String("no puzzle")) && lines.first().contains(QLatin1String("runkelvo-pack")),
             qPrintable(lines.first()));
    QVERIFY(!QFile::exists(ProgressPath(QStringLiteral("BARE"))));
}

void PlayerEndToEnd::damagedRecordIsReported()
{
    QString program;
    CHECKED(program = Pack(QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt"), QStringLiteral("damaged.run")));
    {
        // GridSize, the record's first two bytes (little-endian), becomes 30.
        QFile file(program);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(RecordOffset));
        QCOMPARE(file.write("\x1e\x00", 2), qint64(2));
    }
    TMapWatcher watcher;
    QVERIFY2(watcher.IsOk(), "cannot watch the X server's windows");
    QProcess *player;
    CHECKED(player = Start(program));
    QVERIFY2(WaitFor([&] { return !VisibleWindows(QStringLiteral("^DAMAGED$")).isEmpty(); }),
             "no message box about the damaged puzzle appeared");
    SaveShot(GrabScreen(), QStringLiteral("damaged-message"));
    CHECKED(DismissMessage(QStringLiteral("DAMAGED")));
    QVERIFY2(player->waitForFinished(WaitMs), "the player did not end after the message");
    QCOMPARE(player->exitStatus(), QProcess::NormalExit);
    // The message was the only window: a puzzle that cannot be played gets none.
    QCOMPARE(watcher.Maps(), 1);
    const QString err = QString::fromLocal8Bit(player->readAllStandardError());
    QVERIFY2(err.contains(QLatin1String("This puzzle is damaged: its grid size 30 is outside 1 to 23.")),
             qPrintable(err));
    QVERIFY(!QFile::exists(ProgressPath(QStringLiteral("DAMAGED"))));
}

// --- The painted window ------------------------------------------------------

void PlayerEndToEnd::windowShowsPuzzle_data()
{
    QTest::addColumn<QString>("puzzleFile");
    QTest::newRow("fixture") << QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt");
    QTest::newRow("sample") << QStringLiteral(E2E_SAMPLE_PUZZLE);
}

void PlayerEndToEnd::windowShowsPuzzle()
{
    QFETCH(QString, puzzleFile);
    if (!QFile::exists(puzzleFile))
        QSKIP("the sample puzzle is not in the tree yet");
    const TPuzzle puzzle = ReadPuzzle(puzzleFile);
    QVERIFY(puzzle.Size() >= 1 && puzzle.Size() <= 23);
    QString program;
    CHECKED(program = Pack(puzzleFile, QStringLiteral("layout.run")));
    QProcess *player;
    CHECKED(player = Start(program));
    TWindow w;
    CHECKED(OpenWindow(player, QStringLiteral("LAYOUT"), puzzle.Size(), w));
    const QImage shot = GrabScreen();
    SaveShot(shot, QStringLiteral("layout-%1").arg(QTest::currentDataTag()));
    auto pixel = [&](int x, int y) { return shot.pixel(w.At(x, y)); };

    // Grid: black squares where the puzzle has them, white ones elsewhere,
    // black lines between, and nothing drawn beyond N cells.
    const int n = puzzle.Size();
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            const QPoint centre = w.CellRect(col, row).center();
            const QRgb c = shot.pixel(centre);
            const QString where = QStringLiteral("cell %1,%2 is %3").arg(col).arg(row).arg(Rgb(c));
            QVERIFY2(puzzle.IsBlack(col, row) ? IsBlack(c) : IsWhite(c), qPrintable(where));
            QVERIFY2(IsBlack(shot.pixel(w.CellRect(col, row).left(), centre.y())), qPrintable(where));
            QVERIFY2(IsBlack(shot.pixel(centre.x(), w.CellRect(col, row).top())), qPrintable(where));
        }
    }
    const int edge = n * w.Cell;
    QVERIFY2(IsBlack(pixel(edge, edge / 2)) && IsBlack(pixel(edge / 2, edge)), "the grid has no closing lines");
    if (edge + 2 < GridSide) {
        const QRgb beyond = pixel(edge + 2, edge / 2);
        QVERIFY2(!IsWhite(beyond) && !IsBlack(beyond), qPrintable(Rgb(beyond)));
    }

    // The clue bar is an empty cream strip until a clue is chosen.
    QCOMPARE(Count(shot, w.Area(ClueBarArea), [](QRgb c) { return c != Cream; }), 0);

    // Headings: one fill colour behind both, neither white nor the window's,
    // covering exactly the heading, with white text; "ACROSS" is wider than "DOWN".
    const QRgb heading = pixel(AcrossHeading.right(), AcrossHeading.center().y());
    const QRgb face = pixel(483, 7);
    QVERIFY2(heading != face && !IsWhite(heading), qPrintable(Rgb(heading)));
    auto textExtent = [&](const QRect &area) {
        int right = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (IsWhite(pixel(x, y)))
                    right = std::max(right, x - area.left());
        return right;
    };
    for (const QRect &area : {AcrossHeading, DownHeading}) {
        const QRect plain(area.left() + 90, area.top(), area.width() - 90, area.height());
        QCOMPARE(Count(shot, w.Area(plain), [&](QRgb c) { return c != heading; }), 0);
        QVERIFY(pixel(area.left() - 1, area.center().y()) != heading);
        QVERIFY(pixel(area.right() + 1, area.center().y()) != heading);
        QVERIFY(pixel(area.right() - 20, area.bottom() + 1) != heading);
    }
    const int across = textExtent(AcrossHeading);
    const int down = textExtent(DownHeading);
    QVERIFY2(down > 10 && across > down + 5, qPrintable(QStringLiteral("text ends at %1 and %2").arg(across).arg(down)));

    // Clue lists: cream, with the text of their first entry at the top.
    for (const QRect &list : {AcrossList, DownList}) {
        QCOMPARE(pixel(list.left() + 1, list.bottom() - 2), Cream);
        const QRect firstEntry(list.left(), list.top(), list.width() - 20, 13);
        QVERIFY(Count(shot, w.Area(firstEntry), [](QRgb c) { return qGray(c) < 100; }) > 10);
    }

    // Tool bar: six buttons, each its own blue picture with a white symbol,
    // and only a gap between Show Solution and Close.
    std::vector<QImage> pictures;
    for (int left : ButtonLefts) {
        const QRect button = w.ButtonRect(left);
        const QString which = QStringLiteral("button at %1").arg(left);
        QVERIFY2(Count(shot, button, IsIconBlue) > 200, qPrintable(which));
        QVERIFY2(Count(shot, button, IsLight) > 15, qPrintable(which));
        pictures.push_back(shot.copy(button));
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            QVERIFY2(pictures[i] != pictures[j], qPrintable(QStringLiteral("buttons %1 and %2 look alike").arg(i).arg(j)));
    QCOMPARE(Count(shot, QRect(w.At(1 + 165 + 1, ToolBarTop + 2), QSize(12, 32)), IsIconBlue), 0);

    CHECKED(CloseFromToolBar(player, w));
}

// --- Letters and the progress file ------------------------------------------

void PlayerEndToEnd::lettersSurviveRestart()
{
    const QString fixture = QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt");
    const TPuzzle puzzle = ReadPuzzle(fixture);
    QString program;
    CHECKED(program = Pack(fixture, QStringLiteral("letters.run")));
    QProcess *player;
    CHECKED(player = Start(program));
    TWindow w;
    CHECKED(OpenWindow(player, QStringLiteral("LETTERS"), puzzle.Size(), w));

    // Row 3 across, typed in small letters; then the first two cells of the
    // down word in column 3.
    CHECKED(Xdo(Click(w.CellPoint(1, 3))));
    QImage shot;
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 for (int col = 1; col <= 4; ++col)
                     if (Count(shot, w.CellInside(col, 3), IsYellow) < w.Cell * w.Cell / 2)
                         return false;
                 return Count(shot, w.Area(ClueBarArea), IsNavy) > 20;
             }),
             "a click on row 3 did not highlight its word and show its clue");
    SaveShot(shot, QStringLiteral("letters-selected"));
    QCOMPARE(Count(shot, w.CellInside(1, 1), IsYellow), 0);

    CHECKED(Xdo({QStringLiteral("type"), QStringLiteral("rate")}));
    CHECKED(Xdo(Click(w.CellPoint(3, 1), 3)));
    CHECKED(Xdo({QStringLiteral("type"), QStringLiteral("to")}));

    const QList<QPoint> typed = {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {3, 1}, {3, 2}};
    auto lettersShown = [&](const QImage &image) {
        for (int row = 1; row <= puzzle.Size(); ++row) {
            for (int col = 1; col <= puzzle.Size(); ++col) {
                const int navy = Count(image, w.CellInside(col, row), IsNavy);
                if (typed.contains(QPoint(col, row)) ? navy < 30 : navy != 0)
                    return false;
            }
        }
        return true;
    };
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return lettersShown(shot);
             }),
             "the typed letters did not appear in their cells");
    SaveShot(shot, QStringLiteral("letters-typed"));
    CHECKED(CloseFromToolBar(player, w));

    const QByteArray expected = "  T \r\n  O \r\nRATE\r\n    \r\n";
    QCOMPARE(ReadProgress(QStringLiteral("LETTERS")), expected);
    // The folder of the progress files is the solver's alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(QFileInfo(ProgressPath(QStringLiteral("LETTERS"))).path()).permissions() & others,
             QFileDevice::Permissions());

    // The next start shows the letters again, in the same cells, with no word
    // selected.
    CHECKED(player = Start(program));
    CHECKED(OpenWindow(player, QStringLiteral("LETTERS"), puzzle.Size(), w));
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return lettersShown(shot);
             }),
             "the saved letters were not shown after a restart");
    SaveShot(shot, QStringLiteral("letters-restored"));
    QCOMPARE(Count(shot, w.GridArea(), IsYellow), 0);
    CHECKED(CloseFromToolBar(player, w));
    QCOMPARE(ReadProgress(QStringLiteral("LETTERS")), expected);
}

// --- Check Answers -----------------------------------------------------------

void PlayerEndToEnd::checkAnswersFlow()
{
    const QString fixture = QStringLiteral(E2E_PUZZLES_DIR "/minicat.txt");
    const TPuzzle puzzle = ReadPuzzle(fixture);
    const int n = puzzle.Size();
    QString program;
    CHECKED(program = Pack(fixture, QStringLiteral("check.run")));
    QProcess *player;
    CHECKED(player = Start(program));
    TWindow w;
    CHECKED(OpenWindow(player, QStringLiteral("CHECK"), n, w));
    const QString boxPattern = QStringLiteral("^CHECK$");
    QImage shot;

    // An empty grid is reported as not completed, and nothing is marked.
    CHECKED(Xdo(Click(w.Button(CheckLeft))));
    CHECKED(DismissMessage(QStringLiteral("CHECK")));

    // Fill every word: the first from the ACROSS list, the rest by clicking
    // their first cells (left button across, right button down).
    CHECKED(Xdo(Click(w.At(AcrossList.left() + 40, AcrossList.top() + 6))));
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return Count(shot, w.CellInside(3, 1), IsYellow) > 0;
             }),
             "a click on the first ACROSS clue did not highlight its word");
    QCOMPARE(Count(shot, w.GridArea(), IsRed), 0);
    CHECKED(Xdo(Click(w.Button(WordLeft))));
    bool first = true;
    for (int row = 1; row <= n; ++row) {
        for (int col = 1; col <= n; ++col) {
            if (puzzle.IsBlack(col, row))
                continue;
            const bool acrossStart = puzzle.IsBlack(col - 1, row) && !puzzle.IsBlack(col + 1, row);
            const bool downStart = puzzle.IsBlack(col, row - 1) && !puzzle.IsBlack(col, row + 1);
            if (acrossStart && !first)
                CHECKED(Xdo(Click(w.CellPoint(col, row), 1) + Click(w.Button(WordLeft))));
            first = first && !acrossStart;
            if (downStart)
                CHECKED(Xdo(Click(w.CellPoint(col, row), 3) + Click(w.Button(WordLeft))));
        }
    }
    auto allFilled = [&](const QImage &image) {
        for (int row = 1; row <= n; ++row)
            for (int col = 1; col <= n; ++col)
                if (!puzzle.IsBlack(col, row) && Count(image, w.CellInside(col, row), IsNavy) < 30)
                    return false;
        return Count(image, w.GridArea(), IsYellow) == 0;
    };
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return allFilled(shot);
             }),
             "Fill Word did not fill every cell");
    SaveShot(shot, QStringLiteral("check-filled"));
    const QImage filled = shot.copy(w.GridArea());

    // A right grid: no message, the celebration runs, and afterwards the grid
    // looks exactly as before.
    CHECKED(Xdo(Click(w.Button(CheckLeft))));
    bool boxShown = false;
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 boxShown = boxShown || !VisibleWindows(boxPattern).isEmpty();
                 return Count(shot, w.GridArea(), IsCelebrationColour) > 20;
             }),
             "no celebration after checking a right grid");
    SaveShot(shot, QStringLiteral("check-celebration"));
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 boxShown = boxShown || !VisibleWindows(boxPattern).isEmpty();
                 return shot.copy(w.GridArea()) == filled;
             }),
             "the grid did not come back as it was after the celebration");
    QVERIFY2(!boxShown, "a message box appeared for a right grid");

    // One wrong letter: the errors message, then a red cross on that cell only.
    CHECKED(Xdo(Click(w.CellPoint(3, 3)) + QStringList{QStringLiteral("type"), QStringLiteral("q")}));
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return shot.copy(w.CellRect(3, 3)) != filled.copy(w.CellRect(3, 3).translated(-w.Inside))
                     && Count(shot, w.CellInside(3, 3), IsYellow) == 0;
             }),
             "the typed letter did not replace the right one");
    CHECKED(Xdo(Click(w.Button(CheckLeft))));
    CHECKED(DismissMessage(QStringLiteral("CHECK")));
    const QRect wrong = w.CellRect(3, 3);
    auto crossed = [&](const QImage &image) {
        // Points along both diagonals, from (L + 6, T + 6) to (R - 5, B - 5)
        // and from (R - 5, T + 6) to (L + 6, B - 5).
        const int span = w.Cell - 11;
        for (int step = 1; step <= 4; ++step) {
            const int d = span * step / 5;
            const QRect a(wrong.left() + 6 + d - 1, wrong.top() + 6 + d - 1, 3, 3);
            const QRect b(wrong.left() + w.Cell - 5 - d - 1, wrong.top() + 6 + d - 1, 3, 3);
            if (Count(image, a, IsRed) == 0 || Count(image, b, IsRed) == 0)
                return false;
        }
        return true;
    };
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return crossed(shot);
             }),
             "no red cross on the wrong cell");
    SaveShot(shot, QStringLiteral("check-marked"));
    for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col)
            if (QPoint(col, row) != QPoint(3, 3))
                QVERIFY2(Count(shot, w.CellInside(col, row), IsRed) == 0,
                         qPrintable(QStringLiteral("red in cell %1,%2").arg(col).arg(row)));

    // Put the right letter back with Fill Letter, check again, and close the
    // window while the celebration runs: the letters are saved and the
    // program ends normally.
    CHECKED(Xdo(Click(w.CellPoint(3, 3)) + Click(w.Button(LetterLeft))));
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return Count(shot, w.CellInside(3, 3), IsRed) == 0 && Count(shot, w.CellInside(3, 3), IsNavy) >= 30
                     && Count(shot, w.CellInside(3, 3), IsYellow) == 0;
             }),
             "Fill Letter did not repaint the cell");
    CHECKED(Xdo(Click(w.Button(CheckLeft))));
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return Count(shot, w.GridArea(), IsCelebrationColour) > 20;
             }),
             "no celebration after putting the right letter back");
    CHECKED(CloseFromToolBar(player, w));
    QCOMPARE(ReadProgress(QStringLiteral("CHECK")), ProgressText(puzzle.Rows));
}

// --- Imported .puz --------------------------------------------------------

void PlayerEndToEnd::importedPuzPlaysAWord()
{
    // A 4 x 3 .puz keeps its shape: the program carries it whole, and its
    // squares take their size from the longer side.
    //   CATS / O#AH / WINE
    QString program;
    CHECKED(program = Pack(QStringLiteral(E2E_PUZ_FIXTURE), QStringLiteral("catscows.run"), true));
    QProcess *player;
    CHECKED(player = Start(program));
    TWindow w;
    CHECKED(OpenWindow(player, QStringLiteral("CATSCOWS"), 4, w));
    QImage shot = GrabScreen();
    for (int col = 1; col <= 4; ++col)
        QVERIFY2(Count(shot, w.CellInside(col, 4), IsBlack) < w.Cell * w.Cell / 4,
                 "a black row was added below the grid");

    // 5 across, WINE, typed after a click on its first cell.
    CHECKED(Xdo(Click(w.CellPoint(1, 3))));
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 return Count(shot, w.CellInside(4, 3), IsYellow) > w.Cell * w.Cell / 2;
             }),
             "a click on row 3 did not highlight its word");
    CHECKED(Xdo({QStringLiteral("type"), QStringLiteral("wine")}));
    QVERIFY2(WaitFor([&] {
                 shot = GrabScreen();
                 for (int col = 1; col <= 4; ++col)
                     if (Count(shot, w.CellInside(col, 3), IsNavy) < 30)
                         return false;
                 return true;
             }),
             "the typed word did not appear");
    SaveShot(shot, QStringLiteral("puz-word-typed"));
    CHECKED(CloseFromToolBar(player, w));
    QCOMPARE(ReadProgress(QStringLiteral("CATSCOWS")), QByteArray("    \r\n    \r\nWINE\r\n    \r\n"));
}

QTEST_MAIN(PlayerEndToEnd)
#include "e2e_player.moc"
