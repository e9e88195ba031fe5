// SPDX-License-Identifier: MIT
// bench-inproc: times the player's own routines on a real main window, built
// in this process from a puzzle program file. Prints one "name value" line per
// figure for runkelvo-bench to read.
//
//   bench-inproc PROGRAM [--repaints N] [--keys N] [--saving-keys N] [--waits-only]
//   bench-inproc PROGRAM --dump DIR
//   bench-inproc PROGRAM --startup-only
//   bench-inproc PROGRAM --repaints-only [--repaints N]
//   bench-inproc PROGRAM --desktop [--saving-keys N] [--autocheck-keys N] [--idle-seconds N] [--waits-only]
//   bench-inproc PROGRAM --desktop --resizes-only [--resizes N]
//
// --dump saves the grid image after a full repaint, a selected word with
// letters typed into it, a down word, and the solution view, so that two
// builds of the painting code can be compared pixel for pixel.
// --repaints-only times the full repaint alone; a puzzle larger than the
// record (which a .puz brings without letters) first gets the answers of 55 %
// of its white squares as entries, so that the repaint draws letters as the
// record puzzles' repaints do.
// --desktop builds the window of the desktop application: the menu bar with
// the solving time, counting while the window is active, and the undo history
// that every typed letter grows. It times the keystrokes with saving on, the
// same with Autocheck on (right and wrong letters in turn), then the idle
// window (5 s unless --idle-seconds says otherwise), counting the timer events
// of the whole process and the changes of the shown time; with --waits-only
// only the idle window. With --resizes-only it times only the resizing of the
// window between 1000 x 800 and 1400 x 1100 (200 times unless --resizes says
// otherwise), a puzzle larger than the record filled in as for
// --repaints-only.
// Runs on whatever platform QT_QPA_PLATFORM names; offscreen when unset.
#include "BenchPuzzle.h"
#include "BenchStats.h"
#include "logic/Numbering.h"
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/FullPuzzle.h"
#include "puzzle/ProgressFile.h"
#include "puzzle/PuzzleRecord.h"
#include "view/RunKelvoUnit1.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {
// One of the system clocks in microseconds; the value type is taken from
// clock_gettime itself.
template <typename TValue>
double ReadClockUs(clockid_t clock, int (*get)(clockid_t, TValue *))
{
    TValue value{};
    get(clock, &value);
    return double(value.tv_sec) * 1e6 + double(value.tv_nsec) * 1e-3;
}

// CPU time of this thread.
double ThreadCpuUs()
{
    return ReadClockUs(CLOCK_THREAD_CPUTIME_ID, &clock_gettime);
}

// CPU time of the whole process, all threads.
double CpuSeconds()
{
    return ReadClockUs(CLOCK_PROCESS_CPUTIME_ID, &clock_gettime) / 1e6;
}

void Print(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

void PrintStats(const std::string &name, std::vector<double> samples)
{
    const TStats s = Summarise(std::move(samples));
    Print((name + "_median").c_str(), s.Median);
    Print((name + "_p10").c_str(), s.P10);
    Print((name + "_p90").c_str(), s.P90);
    Print((name + "_p99").c_str(), s.P99);
    Print((name + "_max").c_str(), s.Max);
    Print((name + "_n").c_str(), double(s.Count));
}

void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct TAcrossWord {
    int Col = 0, Row = 0, Length = 0;
};

// The longest across word: a keystroke in it is a keystroke in the middle of
// a word for all but its last square.
TAcrossWord LongestAcross(const TPuzzleRecord &record)
{
    TAcrossWord best;
    for (int row = 1; row <= record.GridSize; ++row)
        for (int col = 1; col <= record.GridSize; ++col) {
            if (!IsAcrossStart(record, col, row))
                continue;
            int length = 0;
            while (col + length <= record.GridSize && !record.IsBlack(col + length, row))
                ++length;
            if (length > best.Length)
                best = {col, row, length};
        }
    return best;
}

// A real key event for capital `letter` sent to `focus`, and the paint it
// causes: microseconds from sending to the end of the paint.
double TimeKeyEvent(QWidget *focus, char letter)
{
    QKeyEvent keyEvent(QEvent::KeyPress, Qt::Key_A + (letter - 'A'), Qt::NoModifier,
                       QString(QLatin1Char(letter)));
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(focus, &keyEvent);
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e3;
}

// Counts the events of one type that the objects it is installed on receive;
// installed on the application, every one of the process (on the timer
// events: every QTimer that fires, whichever object it belongs to).
class TEventCounter : public QObject {
public:
    explicit TEventCounter(QEvent::Type type) : Type(type) {}
    int Count = 0;
    // By the class of the object that received the event, for the log.
    std::map<std::string, int> ByClass;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == Type) {
            ++Count;
            ++ByClass[watched->metaObject()->className()];
        }
        return false;
    }

private:
    QEvent::Type Type;
};

// The desktop window resized to each of two sizes in turn, as a solver drags
// its corner: from resize() until the event loop has nothing left to do. The
// resize lays the form out in its resize event, with the grid drawn anew at
// its new squares and repainted, within resize() itself; the platform's
// expose of the resized window then comes through the event loop, with the
// paint events it causes. The two sizes take squares of different sides, so
// every resize lays out and draws the grid anew.
void TimeResizes(TRunKelvoForm1 &form, int count)
{
    const QSize sizes[2] = {QSize(1000, 800), QSize(1400, 1100)};
    int cells[2] = {0, 0};
    TEventCounter gridPaints(QEvent::Paint), allPaints(QEvent::Paint);
    form.GridBox->installEventFilter(&gridPaints);
    QCoreApplication::instance()->installEventFilter(&allPaints);
    std::vector<double> wall, cpu, grid, all;
    bool shown = true;
    constexpr int warmups = 4;
    for (int i = 0; i < warmups + count; ++i) {
        const QSize size = sizes[i % 2];
        gridPaints.Count = allPaints.Count = 0;
        QElapsedTimer t;
        const double cpu0 = ThreadCpuUs();
        t.start();
        form.resize(size);
        bool busy = true;
        while (busy && t.elapsed() < 2000)
            busy = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        const double us = double(t.nsecsElapsed()) / 1e3;
        const double cpuUs = ThreadCpuUs() - cpu0;
        cells[i % 2] = CellSize;
        if (i < warmups)
            continue;
        // Painted at the new size, the grid whole at its new squares (or
        // scrolling).
        shown = shown && form.size() == size && gridPaints.Count > 0
            && form.GridBox->width() >= FullPuzzle.Width * CellSize + 1;
        wall.push_back(us);
        cpu.push_back(cpuUs);
        grid.push_back(gridPaints.Count);
        all.push_back(allPaints.Count);
    }
    QCoreApplication::instance()->removeEventFilter(&allPaints);
    form.GridBox->removeEventFilter(&gridPaints);
    PrintStats("resize_us", wall);
    PrintStats("resize_cpu_us", cpu);
    // How often each resize painted the grid, and every widget together.
    Print("resize_grid_paints_median", Summarise(grid).Median);
    Print("resize_paints_median", Summarise(all).Median);
    Print("resize_shown", shown ? 1 : 0);
    for (int k = 0; k < 2; ++k) {
        const std::string name = k == 0 ? "resize_a" : "resize_b";
        Print((name + "_width").c_str(), sizes[k].width());
        Print((name + "_height").c_str(), sizes[k].height());
        Print((name + "_cell").c_str(), cells[k]);
    }
}

// The longest wait of `count` Delay(ms) calls; CPU and wall time of all.
void TimeDelays(const char *name, unsigned ms, int count)
{
    std::vector<double> walls;
    const double cpu0 = CpuSeconds();
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer one;
        one.start();
        XwdProcs->Delay(ms);
        walls.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    const double wall = double(total.nsecsElapsed()) / 1e6;
    const double cpu = (CpuSeconds() - cpu0) * 1e3;
    const std::string base = name;
    Print((base + "_count").c_str(), count);
    Print((base + "_wall_ms").c_str(), wall);
    Print((base + "_cpu_ms").c_str(), cpu);
    Print((base + "_each_ms_median").c_str(), Summarise(walls).Median);
}
} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-inproc PROGRAM [--repaints N] [--keys N] [--saving-keys N] [--waits-only]\n"
                             "       [--desktop [--autocheck-keys N] [--idle-seconds N]] [--dump DIR] [--startup-only]\n"
                             "       [--repaints-only] [--desktop --resizes-only [--resizes N]]\n");
        return 2;
    }
    int repaints = 1000;
    int keys = 1000;
    int savingKeys = 400;
    int autocheckKeys = 400;
    int resizes = 200;
    bool resizesOnly = false;
    bool waitsOnly = false;
    QString dumpDir;
    bool startupOnly = false;
    bool repaintsOnly = false;
    bool desktop = false;
    int idleSeconds = 5;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repaints") && i + 1 < argc)
            repaints = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--keys") && i + 1 < argc)
            keys = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--saving-keys") && i + 1 < argc)
            savingKeys = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--waits-only"))
            waitsOnly = true;
        else if (!std::strcmp(argv[i], "--startup-only"))
            startupOnly = true;
        else if (!std::strcmp(argv[i], "--repaints-only"))
            repaintsOnly = true;
        else if (!std::strcmp(argv[i], "--desktop"))
            desktop = true;
        else if (!std::strcmp(argv[i], "--autocheck-keys") && i + 1 < argc)
            autocheckKeys = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--resizes-only"))
            resizesOnly = true;
        else if (!std::strcmp(argv[i], "--resizes") && i + 1 < argc)
            resizes = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--idle-seconds") && i + 1 < argc)
            idleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--dump") && i + 1 < argc)
            dumpDir = QString::fromLocal8Bit(argv[++i]);
    }
    if (resizesOnly && !desktop) {
        std::fprintf(stderr, "bench-inproc: --resizes-only resizes the desktop window: give --desktop too\n");
        return 2;
    }

    // Start-up as the player's main() does it, timed step by step.
    QElapsedTimer startup;
    startup.start();
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(assets);
    const double appMs = double(startup.nsecsElapsed()) / 1e6;
    TRunKelvoForm1 form(QString::fromLocal8Bit(argv[1]));
    const double constructMs = double(startup.nsecsElapsed()) / 1e6;
    TXwdProcs procs;
    XwdProcs = &procs;
    // The desktop application adds its menu bar before the window is shown.
    if (desktop)
        form.AddMenuBar();
    form.FormShow();
    const double formShowMs = double(startup.nsecsElapsed()) / 1e6;
    // Every run starts from the letters in the record: nothing typed here is
    // kept for the next one. Saving is switched on for its own figures below,
    // into a folder of this run.
    form.SaveOnClose = false;
    form.Keeper.Keep({});
    if (form.PuzzleMissing) {
        std::fprintf(stderr, "bench-inproc: %s holds no playable puzzle\n", argv[1]);
        return 1;
    }
    form.show();
    {
        QElapsedTimer timer;
        timer.start();
        while ((!form.windowHandle() || !form.windowHandle()->isExposed()) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }
    const double shownMs = double(startup.nsecsElapsed()) / 1e6;
    if (desktop) {
        // The solving time counts only while the window is active.
        form.activateWindow();
        QElapsedTimer timer;
        timer.start();
        while (!form.isActiveWindow() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Print("desktop_active", form.isActiveWindow() ? 1 : 0);
        Print("desktop_menu_bar_height", form.MenuBar ? form.MenuBar->height() : 0);
        Print("desktop_time_label_visible", form.TimeLabel && form.TimeLabel->isVisible() ? 1 : 0);
    }
    if (dumpDir.isEmpty()) {
        Print("startup_application_ms", appMs);
        Print("startup_construct_ms", constructMs - appMs);
        Print("startup_formshow_ms", formShowMs - constructMs);
        Print("startup_show_paint_ms", shownMs - formShowMs);
    }
    if (startupOnly)
        return 0;
    Settle(200);
    if (!dumpDir.isEmpty()) {
        auto save = [&](const char *name) {
            QCoreApplication::processEvents();
            form.GridBox->Canvas().Flush();
            form.GridBox->Image().save(dumpDir + QLatin1Char('/') + QLatin1String(name));
        };
        form.GridBox->Repaint();
        save("grid.png");
        const TAcrossWord word = LongestAcross(PuzzleRecord);
        form.SelectCell((word.Col - 1) * CellSize + 1, (word.Row - 1) * CellSize + 1, Qt::LeftButton);
        for (char c : std::string("QUIZ")) {
            char key = c;
            form.FormKeyPress(key);
        }
        save("across.png");
        form.grab().save(dumpDir + QStringLiteral("/window-across.png"));
        form.SelectCell((word.Col + 1) * CellSize + 3, (word.Row - 1) * CellSize + 3, Qt::RightButton);
        char back = 8;
        form.FormKeyPress(back);
        save("down.png");
        form.grab().save(dumpDir + QStringLiteral("/window-down.png"));
        form.GridBox->Repaint();
        save("repaint-selected.png");
        form.ShowSolution();
        save("solution.png");
        form.RevealBtnMouseUp();
        save("after-solution.png");
        return 0;
    }
    if ((repaintsOnly || resizesOnly) && !FullPuzzle.FromRecord) {
        int white = 0;
        for (int row = 1; row <= FullPuzzle.Height; ++row)
            for (int col = 1; col <= FullPuzzle.Width; ++col)
                if (!FullPuzzle.IsBlack(col, row) && white++ % 20 < 11)
                    FullPuzzle.SetEntry(col, row, FullPuzzle.Answer(col, row));
        form.GridBox->Repaint();
        QCoreApplication::processEvents();
    }
    Print("grid_size", std::max(FullPuzzle.Width, FullPuzzle.Height));
    Print("cell_size", CellSize);
    int filled = 0;
    for (int row = 1; row <= FullPuzzle.Height; ++row)
        for (int col = 1; col <= FullPuzzle.Width; ++col)
            filled += !FullPuzzle.IsBlack(col, row) && !FullPuzzle.Entry(col, row).empty();
    Print("filled", filled);
    if (resizesOnly) {
        TimeResizes(form, resizes);
        XwdProcs = nullptr;
        return 0;
    }

    if (!waitsOnly && !desktop) {
        // Full repaint: the paint routine alone into the view's image, then
        // the view's Repaint (clear, paint, show on screen).
        for (int i = 0; i < 20; ++i) {
            form.GridBoxPaint();
            form.GridBox->Canvas().Flush();
            QCoreApplication::processEvents();
        }
        // Wall time, and the thread's CPU time, which other programs on the
        // machine do not inflate.
        std::vector<double> paint, paintCpu, repaint, repaintCpu;
        for (int i = 0; i < repaints; ++i) {
            QElapsedTimer t;
            const double cpu0 = ThreadCpuUs();
            t.start();
            form.GridBoxPaint();
            form.GridBox->Canvas().Flush();
            paint.push_back(double(t.nsecsElapsed()) / 1e3);
            paintCpu.push_back(ThreadCpuUs() - cpu0);
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < repaints; ++i) {
            QElapsedTimer t;
            const double cpu0 = ThreadCpuUs();
            t.start();
            form.GridBox->Repaint();
            repaint.push_back(double(t.nsecsElapsed()) / 1e3);
            repaintCpu.push_back(ThreadCpuUs() - cpu0);
            QCoreApplication::processEvents();
        }
        PrintStats("repaint_paint_us", paint);
        PrintStats("repaint_paint_cpu_us", paintCpu);
        PrintStats("repaint_full_us", repaint);
        PrintStats("repaint_full_cpu_us", repaintCpu);
        if (repaintsOnly)
            return 0;

        // Keystrokes: select the longest across word, then type it through.
        // FormKeyPress draws the square into the image before it returns; the
        // view shows it at the next paint event, timed as well.
        const TAcrossWord word = LongestAcross(PuzzleRecord);
        Print("key_word_length", word.Length);
        std::vector<double> press, pressCpu, shown, event, last, lastCpu;
        int letter = 0;
        auto select = [&] {
            form.SelectCell((word.Col - 1) * CellSize + 1, (word.Row - 1) * CellSize + 1,
                            Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        for (int i = 0; i < 20; ++i) { // warm-up
            select();
            char key = char('A' + letter++ % 26);
            form.FormKeyPress(key);
            QCoreApplication::processEvents();
        }
        std::vector<double> selects;
        while (static_cast<int>(press.size()) < keys) {
            QElapsedTimer t;
            t.start();
            select();
            selects.push_back(double(t.nsecsElapsed()) / 1e3);
            for (int i = 0; i < word.Length && static_cast<int>(press.size()) < keys; ++i) {
                char key = char('A' + letter++ % 26);
                QElapsedTimer t;
                const double cpu0 = ThreadCpuUs();
                t.start();
                form.FormKeyPress(key);
                const qint64 drawn = t.nsecsElapsed();
                const double cpu1 = ThreadCpuUs();
                QCoreApplication::processEvents();
                const qint64 onScreen = t.nsecsElapsed();
                const double cpu2 = ThreadCpuUs();
                press.push_back(double(drawn) / 1e3);
                pressCpu.push_back(cpu1 - cpu0);
                shown.push_back(double(onScreen) / 1e3);
                // The last square ends the word: the selection is cleared
                // from both lists and the clue bar.
                if (i == word.Length - 1) {
                    last.push_back(double(onScreen) / 1e3);
                    lastCpu.push_back(cpu2 - cpu0);
                }
            }
        }
        // The whole path of a real key: the form's event filter, FormKeyDown,
        // FormKeyPress, and the paint event that shows the square.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.ToolBar;
        while (static_cast<int>(event.size()) < keys) {
            select();
            for (int i = 0; i < word.Length && static_cast<int>(event.size()) < keys; ++i) {
                event.push_back(TimeKeyEvent(focus, char('A' + letter++ % 26)));
            }
        }
        PrintStats("key_press_us", press);
        PrintStats("key_press_cpu_us", pressCpu);
        PrintStats("key_last_us", last);
        PrintStats("key_last_cpu_us", lastCpu);
        PrintStats("select_us", selects);
        PrintStats("key_shown_us", shown);
        PrintStats("key_event_us", event);
    }

    // Keystrokes with saving switched on, typed at 100 a second (faster than
    // any solver) for several seconds, so that saves fall due while typing:
    // the key event and its paint, timed as above; the waits between keys
    // let the save timer fire as the event loop would.
    QTemporaryDir saveDir;
    const std::string savePath = saveDir.filePath(QStringLiteral("BENCH.ANTXS")).toStdString();
    form.Keeper.Keep(savePath);
    if (desktop) {
        // The count starts from zero and is kept in this run's folder,
        // whatever an earlier run left in the state folder (a celebration
        // there stops it for good).
        form.Timer.Restore(TTimerRecord{}, TSolveTimer::TClock::now());
        form.RestoreSolvingTime(savePath);
        QCoreApplication::processEvents();
        Print("desktop_counting_before_keys", form.Timer.IsCounting() ? 1 : 0);
    }
    // `count` real key events typed through the longest across word, word
    // after word, 10 ms apart: `letterFor` gives the letter for a square, and
    // `typed` sees the square once its key has been handled.
    auto typeAcross = [&form](int count, const std::function<char(int col, int row)> &letterFor,
                              const std::function<void(int col, int row, char letter)> &typed) {
        const TAcrossWord word = LongestAcross(PuzzleRecord);
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.ToolBar;
        std::vector<double> samples;
        while (static_cast<int>(samples.size()) < count) {
            form.SelectCell((word.Col - 1) * CellSize + 1, (word.Row - 1) * CellSize + 1,
                            Qt::LeftButton);
            QCoreApplication::processEvents();
            for (int i = 0; i < word.Length && static_cast<int>(samples.size()) < count; ++i) {
                const int col = word.Col + i;
                const char letter = letterFor(col, word.Row);
                samples.push_back(TimeKeyEvent(focus, letter));
                if (typed)
                    typed(col, word.Row, letter);
                Settle(10);
            }
        }
        return samples;
    };
    if (!waitsOnly) {
        int letter = 0;
        const std::vector<double> saving =
            typeAcross(savingKeys, [&letter](int, int) { return char('A' + letter++ % 26); }, nullptr);
        Settle(TProgressKeeper::SAVE_DELAY_MS + 100);
        form.Keeper.WaitForWriter();
        QFile saved(saveDir.filePath(QStringLiteral("BENCH.ANTXS")));
        const bool written = saved.open(QIODevice::ReadOnly)
            && saved.readAll().toStdString() == EncodeProgress(PuzzleRecord);
        PrintStats("key_saving_us", saving);
        Print("key_saving_file_ok", written ? 1 : 0);
        if (desktop) {
            Print("desktop_counting_after_keys", form.Timer.IsCounting() ? 1 : 0);
            // The steps the typing left in the undo history, counted by
            // undoing them all on the letters and redoing them again.
            auto entries = [] {
                std::vector<std::string> all;
                for (int row = 1; row <= FullPuzzle.Height; ++row)
                    for (int col = 1; col <= FullPuzzle.Width; ++col)
                        all.push_back(FullPuzzle.Entry(col, row));
                return all;
            };
            const std::vector<std::string> typed = entries();
            int steps = 0;
            while (form.History.CanUndo()) {
                form.History.Undo(FullPuzzle, form.Pencil);
                ++steps;
            }
            for (int i = 0; i < steps; ++i)
                form.History.Redo(FullPuzzle, form.Pencil);
            Print("desktop_history_steps", steps);
            Print("desktop_history_redone", entries() == typed ? 1 : 0);

            // Autocheck switched on from its menu item, and the answer and a
            // wrong letter typed in turn: every wrong letter is marked as it
            // is stored, and every right one clears its square's mark.
            form.AutoCheckAction->trigger();
            QCoreApplication::processEvents();
            Print("key_autocheck_on", form.AutoCheck ? 1 : 0);
            int key = 0, wrongTyped = 0, marked = 0;
            bool marksRight = true;
            const std::vector<double> autochecked = typeAcross(
                autocheckKeys,
                [&key](int col, int row) {
                    const char answer = FullPuzzle.Answer(col, row).at(0);
                    return key++ % 2 == 0 ? answer : char('A' + (answer - 'A' + 1) % 26);
                },
                [&](int col, int row, char letter) {
                    const bool wrong = FullPuzzle.Answer(col, row) != std::string(1, letter);
                    const bool mark = form.MarkedWrong.at(FullPuzzle.Index(col, row));
                    wrongTyped += wrong;
                    marked += mark;
                    marksRight = marksRight && mark == wrong;
                });
            // Off again: the setting it is kept in goes back to its default.
            form.AutoCheckAction->trigger();
            QCoreApplication::processEvents();
            PrintStats("key_autocheck_us", autochecked);
            Print("key_autocheck_wrong", wrongTyped);
            Print("key_autocheck_marked", marked);
            Print("key_autocheck_marks_ok", marksRight ? 1 : 0);
        }
    }
    if (desktop) {
        // The idle window with the time shown and counting: its only wake-ups
        // should be the label's, about one a second.
        Settle(100);
        TEventCounter timers(QEvent::Timer);
        int labelChanges = 0;
        int ticks = 0;
        // Each tick and the time it showed, for the log: a tick that leaves
        // the time as it was is a wake-up of its own.
        QElapsedTimer sinceStart;
        sinceStart.start();
        QString shown = form.TimeLabel ? form.TimeLabel->text() : QString();
        if (form.TimeTick)
            QObject::connect(form.TimeTick, &QTimer::timeout, &application, [&] {
                ++ticks;
                const QString now = form.TimeLabel->text();
                std::fprintf(stderr, "bench-inproc: tick at %lld ms: %s%s\n",
                             static_cast<long long>(sinceStart.elapsed()), now.toStdString().c_str(),
                             now == shown ? " (unchanged)" : "");
                if (now != shown)
                    ++labelChanges;
                shown = now;
            });
        const std::string before = form.TimeLabel ? form.TimeLabel->text().toStdString() : std::string();
        application.installEventFilter(&timers);
        // A loop of its own: quitting the application would close the
        // window first, and so stop the count.
        QEventLoop idle;
        const double cpu0 = CpuSeconds();
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(idleSeconds * 1000, Qt::PreciseTimer, &idle, &QEventLoop::quit);
        idle.exec();
        const double wall = double(t.nsecsElapsed()) / 1e6;
        const double cpu = (CpuSeconds() - cpu0) * 1e3;
        application.removeEventFilter(&timers);
        Print("timer_idle_wall_ms", wall);
        Print("timer_idle_cpu_ms", cpu);
        // The quitting single shot is one of them.
        Print("timer_idle_timer_events", timers.Count);
        Print("timer_idle_label_changes", labelChanges);
        Print("timer_idle_ticks", ticks);
        for (const auto &[name, count] : timers.ByClass)
            std::fprintf(stderr, "bench-inproc: idle timer events of %s: %d\n", name.c_str(), count);
        Print("timer_idle_counting", form.Timer.IsCounting() ? 1 : 0);
        Print("timer_seconds", double(form.Timer.Seconds(TSolveTimer::TClock::now())));
        std::fprintf(stderr, "bench-inproc: the time shown went from %s to %s\n", before.c_str(),
                     form.TimeLabel ? form.TimeLabel->text().toStdString().c_str() : "");
        XwdProcs = nullptr;
        return 0;
    }

    // Waiting: Delay on its own, the celebration (drawing plus 120 waits), and
    // the idle window.
    Settle(100);
    TimeDelays("delay10", 10, 100);
    TimeDelays("delay100", 100, 10);
    TimeDelays("delay1000", 1000, 2);
    for (int round = 0; round < 2; ++round) {
        const double cpu0 = CpuSeconds();
        QElapsedTimer t;
        t.start();
        form.Celebrate();
        const double wall = double(t.nsecsElapsed()) / 1e6;
        const double cpu = (CpuSeconds() - cpu0) * 1e3;
        if (round == 1) { // the first one warms the glyph caches of eight colours
            Print("celebrate_wall_ms", wall);
            Print("celebrate_cpu_ms", cpu);
        }
    }
    {
        Settle(100);
        const double cpu0 = CpuSeconds();
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(2000, &application, &QCoreApplication::quit);
        QApplication::exec();
        Print("idle_wall_ms", double(t.nsecsElapsed()) / 1e6);
        Print("idle_cpu_ms", (CpuSeconds() - cpu0) * 1e3);
    }
    XwdProcs = nullptr;
    return 0;
}
