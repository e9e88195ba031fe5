// SPDX-License-Identifier: MIT
// runkelvo-bench: start-up, painting, typing, waiting and memory of the player,
// side by side with bench-floor, printed as one table.
//
// It builds a 17 x 17, a 21 x 21 and a 23 x 23 puzzle, packs each into a copy
// of the real player, writes the 17 x 17 and 23 x 23 ones as .puz files and
// the 21 x 21 one as a bare .jpz file and as an .xd file, writes the packer tests' largest
// fixture (big_scrambled.puz, 31 x 31, scrambled), starts its own Xvfb, and
// for every run forks the program and watches the X server: the run has
// painted when the program's top-level window of the player's size for that
// puzzle (712 x 574 up to 23 x 23) is mapped (the desktop application's,
// `RunKelvo FILE`, taller by its menu bar) and the probe pixels (a black
// square, the inside of a white square, the window's border) show the painted
// colours. The time from fork to that moment is the start time; the program's
// peak resident memory (VmHWM) is read 300 ms later, just before it is
// closed. Then bench-inproc times the grid repaint, keystrokes and waits
// inside a real main window, and the keystrokes (with Autocheck on too), the
// resizing of a 31 x 31 grid's window and the idle window of the desktop
// application's window.
#include "BenchPuzFile.h"
#include "BenchPuzzle.h"
#include "BenchStats.h"
#include "FullFixtures.h"
#include "logic/Numbering.h"
#include "puzzle/StartUp.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef BENCH_PLAYER
#define BENCH_PLAYER ""
#endif
#ifndef BENCH_FLOOR
#define BENCH_FLOOR ""
#endif
#ifndef BENCH_INPROC
#define BENCH_INPROC ""
#endif

namespace {
using Clock = std::chrono::steady_clock;

// The Xvfb screen, all of it the room a window has (no window manager).
constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 1024;
constexpr int GRID_LEFT = 8;
constexpr int GRID_TOP = 8;

struct TOptions {
    int Runs = 21;
    int Warmups = 2;
    int Repaints = 1000;
    int Keys = 1000;
    int SettleMs = 300;
    std::string Player = BENCH_PLAYER;
    std::string Floor = BENCH_FLOOR;
    std::string InProc = BENCH_INPROC;
    std::string Shots; // folder for a screenshot of each program at its first paint
    bool Keep = false;
    int Nice = 0; // scheduling priority of Xvfb, the programs and the watcher
};

int NiceValue = 0;

void ApplyNice()
{
    if (NiceValue != 0 && ::setpriority(PRIO_PROCESS, 0, NiceValue) != 0)
        std::fprintf(stderr, "runkelvo-bench: cannot set priority %d: %s\n", NiceValue,
                     std::strerror(errno));
}

[[noreturn]] void Fail(const std::string &message)
{
    std::fprintf(stderr, "runkelvo-bench: %s\n", message.c_str());
    std::exit(1);
}

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---------------------------------------------------------------- Xvfb

struct TXServer {
    pid_t Pid = -1;
    std::string Display;
};

TXServer StartXvfb(const std::string &logPath)
{
    int fds[2];
    if (::pipe(fds) != 0)
        Fail("pipe: " + std::string(std::strerror(errno)));
    const pid_t pid = ::fork();
    if (pid < 0)
        Fail("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        ApplyNice();
        ::close(fds[0]);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp", "-br", "-noreset", static_cast<char *>(nullptr));
        std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty())
        Fail("Xvfb did not start; see " + logPath);
    return {pid, ":" + number};
}

// ---------------------------------------------------------------- X watcher

bool XErrorSeen = false;
int OnXError(Display *, XErrorEvent *)
{
    XErrorSeen = true;
    return 0;
}

struct TProbe {
    int X, Y;
    unsigned long Want;
    bool Not; // true: any colour but Want
};

// The pixels that show the grid has been painted: the middle of the first
// black square is black, the inside of the first white square is white, and
// the window's border is not the black of the root window behind it. A grid
// without black squares shows instead the inside of its last square white
// and that square's right outline black.
std::vector<TProbe> ProbesFor(const TFullPuzzle &puzzle, int cell)
{
    std::vector<TProbe> probes;
    bool black = false, white = false;
    for (int row = 1; row <= puzzle.Height; ++row)
        for (int col = 1; col <= puzzle.Width; ++col) {
            const int x = GRID_LEFT + (col - 1) * cell;
            const int y = GRID_TOP + (row - 1) * cell;
            if (puzzle.IsBlack(col, row) && !black) {
                probes.push_back({x + cell / 2, y + cell / 2, 0x000000, false});
                black = true;
            } else if (!puzzle.IsBlack(col, row) && !white) {
                probes.push_back({x + 1, y + cell - 1, 0xFFFFFF, false});
                white = true;
            }
        }
    if (!black) {
        const int x = GRID_LEFT + (puzzle.Width - 1) * cell;
        const int y = GRID_TOP + (puzzle.Height - 1) * cell;
        probes.push_back({x + cell - 1, y + cell - 1, 0xFFFFFF, false});
        probes.push_back({x + cell, y + cell / 2, 0x000000, false});
    }
    probes.push_back({3, 3, 0x000000, true});
    return probes;
}

// What a start run waits for: the window's size and the probes in it.
struct TLook {
    int Width = 0, Height = 0;
    std::vector<TProbe> Probes;
    // The desktop application's window carries a menu bar above the puzzle
    // program's layout: up to this many pixels taller, with everything in it
    // lower by the difference.
    int MenuBarUpTo = 0;
};

// The tallest menu bar a desktop application's window is looked for with.
constexpr int MENU_BAR_UP_TO = 40;

class TWatcher {
public:
    explicit TWatcher(const std::string &display)
    {
        Dpy = XOpenDisplay(display.c_str());
        if (!Dpy)
            Fail("cannot open display " + display);
        XSetErrorHandler(OnXError);
        Root = DefaultRootWindow(Dpy);
        XSelectInput(Dpy, Root, SubstructureNotifyMask);
        XSync(Dpy, False);
    }
    ~TWatcher() { XCloseDisplay(Dpy); }

    void Drain()
    {
        XSync(Dpy, False);
        XEvent ev;
        while (XPending(Dpy))
            XNextEvent(Dpy, &ev);
    }

    // The top-level window of the program's size mapped next, up to
    // `taller` pixels taller (its height in `mappedHeight`); 0 when the child
    // ends first or nothing is mapped in time. A window of another size of at
    // least 712 x 574 is reported in `other`.
    Window WaitForMap(pid_t child, int width, int height, int taller, Clock::time_point deadline,
                      std::string &other, int &mappedHeight)
    {
        while (Clock::now() < deadline) {
            while (XPending(Dpy)) {
                XEvent ev;
                XNextEvent(Dpy, &ev);
                if (ev.type != MapNotify || ev.xmap.event != Root)
                    continue;
                XWindowAttributes attrs{};
                XErrorSeen = false;
                const Status ok = XGetWindowAttributes(Dpy, ev.xmap.window, &attrs);
                if (!ok || XErrorSeen || attrs.c_class != InputOutput)
                    continue;
                if (attrs.width == width && attrs.height >= height && attrs.height <= height + taller) {
                    mappedHeight = attrs.height;
                    return ev.xmap.window;
                }
                if (attrs.width >= 712 && attrs.height >= 574)
                    other = std::to_string(attrs.width) + " x " + std::to_string(attrs.height);
            }
            if (::waitpid(child, nullptr, WNOHANG) == child)
                return 0;
            pollfd pfd{ConnectionNumber(Dpy), POLLIN, 0};
            ::poll(&pfd, 1, 1);
        }
        return 0;
    }

    // Polls the probe pixels until all show their colours.
    bool WaitForPaint(Window window, const std::vector<TProbe> &probes, Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            if (ProbesMatch(window, probes))
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    bool ProbesMatch(Window window, const std::vector<TProbe> &probes)
    {
        for (const TProbe &probe : probes) {
            XErrorSeen = false;
            XImage *image = XGetImage(Dpy, window, probe.X, probe.Y, 1, 1, AllPlanes, ZPixmap);
            if (!image || XErrorSeen) {
                if (image)
                    XDestroyImage(image);
                return false;
            }
            const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
            if ((pixel == probe.Want) == probe.Not)
                return false;
        }
        return true;
    }

    void SaveShot(Window window, const std::string &path)
    {
        XWindowAttributes attrs{};
        XErrorSeen = false;
        if (!XGetWindowAttributes(Dpy, window, &attrs) || XErrorSeen)
            return;
        XImage *image = XGetImage(Dpy, window, 0, 0, unsigned(attrs.width), unsigned(attrs.height),
                                  AllPlanes, ZPixmap);
        if (!image || XErrorSeen)
            return;
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << attrs.width << ' ' << attrs.height << "\n255\n";
        for (int y = 0; y < attrs.height; ++y)
            for (int x = 0; x < attrs.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const char rgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
                out.write(rgb, 3);
            }
        XDestroyImage(image);
    }

private:
    Display *Dpy = nullptr;
    Window Root = 0;
};

// ---------------------------------------------------------------- children

struct TChildEnv {
    std::string Display;
    std::string TmpDir;
    std::string LogPath;
};

pid_t Spawn(const std::vector<std::string> &argv, const TChildEnv &env, const char *platform,
            int stdoutFd = -1)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        Fail("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        ApplyNice();
        ::setenv("DISPLAY", env.Display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", platform, 1);
        ::setenv("TMPDIR", env.TmpDir.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (env.TmpDir + "/state").c_str(), 1);
        // The desktop application's settings (the time shown, skip filled
        // squares) are their defaults, whatever the user's are.
        ::setenv("XDG_CONFIG_HOME", (env.TmpDir + "/config").c_str(), 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::unsetenv("XAUTHORITY");
        ::unsetenv("SESSION_MANAGER");
        const int log = ::open(env.LogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (stdoutFd >= 0)
            ::dup2(stdoutFd, 1);
        else if (log >= 0)
            ::dup2(log, 1);
        if (log >= 0)
            ::dup2(log, 2);
        ::execv(args[0], args.data());
        std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
        ::_exit(127);
    }
    return pid;
}

long StatusKb(pid_t pid, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t len = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::atol(line.c_str() + len + 1);
    return -1;
}

// CPU time of all the process's threads so far, in milliseconds.
double CpuMs(pid_t pid)
{
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = ::opendir(base.c_str());
    if (!dir)
        return -1;
    double ns = 0;
    while (dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(base + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        if (in >> onCpu)
            ns += onCpu;
    }
    ::closedir(dir);
    return ns / 1e6;
}

struct TRun {
    double StartMs = 0;
    double CpuMs = 0;   // CPU of the program's threads up to its first paint
    double HwmMb = 0;   // VmHWM just before closing
    double MaxRssMb = 0; // wait4's ru_maxrss after it ended
    int MenuBar = 0;     // how much taller than the puzzle program's the window was
};

TRun RunWindowed(TWatcher &watcher, const std::vector<std::string> &argv, const TChildEnv &env,
                 const TLook &look, int settleMs, const std::string &shot)
{
    watcher.Drain();
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = Spawn(argv, env, "xcb");
    const Clock::time_point deadline = t0 + std::chrono::seconds(30);
    std::string other;
    int mappedHeight = look.Height;
    const Window window =
        watcher.WaitForMap(pid, look.Width, look.Height, look.MenuBarUpTo, deadline, other, mappedHeight);
    if (!window) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        Fail(argv[0] + " showed no " + std::to_string(look.Width) + " x " + std::to_string(look.Height)
             + " window" + (other.empty() ? "" : " (but one of " + other + ")") + "; see " + env.LogPath);
    }
    std::vector<TProbe> probes = look.Probes;
    for (TProbe &probe : probes)
        probe.Y += mappedHeight - look.Height;
    if (!watcher.WaitForPaint(window, probes, deadline)) {
        if (!shot.empty())
            watcher.SaveShot(window, shot + ".unpainted.ppm");
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        Fail(argv[0] + " did not paint its grid");
    }
    TRun run;
    run.StartMs = MsSince(t0);
    run.CpuMs = CpuMs(pid);
    run.MenuBar = mappedHeight - look.Height;
    if (!shot.empty())
        watcher.SaveShot(window, shot);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    run.HwmMb = double(StatusKb(pid, "VmHWM")) / 1024.0;
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.MaxRssMb = double(usage.ru_maxrss) / 1024.0;
    return run;
}

std::map<std::string, double> RunInProcess(const TOptions &options, const std::string &program,
                                           const TChildEnv &env, const char *platform,
                                           const char *only, const char *also = nullptr)
{
    std::vector<std::string> argv{options.InProc, program, "--repaints",
                                  std::to_string(options.Repaints), "--keys",
                                  std::to_string(options.Keys)};
    if (only)
        argv.push_back(only);
    if (also)
        argv.push_back(also);
    int fds[2];
    if (::pipe(fds) != 0)
        Fail("pipe");
    const pid_t pid = Spawn(argv, env, platform, fds[1]);
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("bench-inproc failed on " + std::string(platform) + "; see " + env.LogPath);
    std::map<std::string, double> values;
    std::istringstream in(text);
    std::string name;
    double value;
    while (in >> name >> value)
        values[name] = value;
    return values;
}

// ---------------------------------------------------------------- table

std::string Fmt(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void Row(const std::string &measure, const std::string &player, const std::string &floor,
         const std::string &compare, const std::string &target, const std::string &verdict)
{
    std::printf("| %-50s | %19s | %15s | %19s | %-17s | %-4s |\n", measure.c_str(), player.c_str(),
                floor.c_str(), compare.c_str(), target.c_str(), verdict.c_str());
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

long FileBytes(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

std::string Spread(const TStats &s, const char *format)
{
    return Fmt(format, s.Median) + " (" + Fmt("%.0f", s.P10) + "-" + Fmt("%.0f", s.P90) + ")";
}

void PrintUsage()
{
    std::printf("usage: runkelvo-bench [--runs N] [--repaints N] [--keys N] [--settle MS]\n"
                "                      [--player PATH] [--floor PATH] [--inproc PATH]\n"
                "                      [--shots DIR] [--keep] [--nice N] [--warmups N]\n");
}
} // namespace

int main(int argc, char *argv[])
{
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                Fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--runs")
            options.Runs = std::max(1, std::atoi(next().c_str()));
        else if (a == "--warmups")
            options.Warmups = std::max(0, std::atoi(next().c_str()));
        else if (a == "--repaints")
            options.Repaints = std::max(1, std::atoi(next().c_str()));
        else if (a == "--keys")
            options.Keys = std::max(1, std::atoi(next().c_str()));
        else if (a == "--settle")
            options.SettleMs = std::max(0, std::atoi(next().c_str()));
        else if (a == "--player")
            options.Player = next();
        else if (a == "--floor")
            options.Floor = next();
        else if (a == "--inproc")
            options.InProc = next();
        else if (a == "--shots")
            options.Shots = next();
        else if (a == "--keep")
            options.Keep = true;
        else if (a == "--nice")
            options.Nice = std::atoi(next().c_str());
        else if (a == "--help" || a == "-h") {
            PrintUsage();
            return 0;
        } else {
            PrintUsage();
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    NiceValue = options.Nice;
    ApplyNice();

    char dirTemplate[] = "/tmp/runkelvo-bench-XXXXXX";
    if (!::mkdtemp(dirTemplate))
        Fail("mkdtemp: " + std::string(std::strerror(errno)));
    const std::string work = dirTemplate;
    const std::string tmpDir = work + "/tmp";
    ::mkdir(tmpDir.c_str(), 0700);

    // The puzzles, packed into copies of the real player, and the same
    // puzzles as files of other programs, which the player opens itself.
    struct TCase {
        int Size;
        TBenchPuzzle Puzzle;
        std::string Program;
        std::string File; // the .puz or .jpz file
        TLook Look;
        std::vector<TRun> Player, Floor, PlayerFile;
    };
    // A player too large for a puzzle program is stripped first, as
    // runkelvo-pack does; `RunKelvo FILE.puz` runs the player as built.
    std::string programPlayer = options.Player;
    if (FileBytes(options.Player) > PUZZLE_FILE_THRESHOLD) {
        programPlayer = work + "/RunKelvo.stripped";
        const std::string command = "strip -o '" + programPlayer + "' '" + options.Player + "'";
        if (std::system(command.c_str()) != 0)
            Fail("cannot strip a copy of " + options.Player + " (binutils)");
    }
    auto makeCase = [&](int size, uint32_t seed, const char *extension,
                        std::string (*writeFile)(const std::string &, const TPuzzleRecord &)) {
        const std::string stem = work + "/bench" + std::to_string(size);
        TCase c{size, MakeBenchPuzzle(size, seed), stem + ".run", stem + extension, {}, {}, {}, {}};
        std::string error = WritePuzzleProgram(programPlayer, c.Program, c.Puzzle.Record);
        if (error.empty())
            error = writeFile(c.File, c.Puzzle.Record);
        if (!error.empty())
            Fail(error);
        const TBenchLayout layout = BenchLayout(size, size, SCREEN_WIDTH, SCREEN_HEIGHT);
        c.Look = {layout.WindowWidth, layout.WindowHeight,
                  ProbesFor(FullPuzzleFromRecord(c.Puzzle.Record), layout.Cell)};
        return c;
    };
    std::vector<TCase> cases;
    for (const auto &[size, seed] : {std::pair{17, 1717u}, std::pair{23, 2323u}})
        cases.push_back(makeCase(size, seed, ".puz", WriteBenchPuz));
    // A .jpz file, opened by the plain player only; its floor shows the same
    // puzzle from a puzzle program.
    TCase jpz = makeCase(21, 2121u, ".jpz", WriteBenchJpz);
    // The same puzzle as an .xd file, against the same floor.
    TCase xd = makeCase(21, 2121u, ".xd", WriteBenchXd);

    // The largest fixture, as the packer tests write it, opened by the plain
    // player (the key is searched for at every start). The floor shows the
    // same puzzle from the program runkelvo-pack makes of the file, which
    // bench-inproc also repaints.
    struct TBigCase {
        std::string Puz, Program;
        TFullPuzzle Puzzle;
        TBenchLayout Layout;
        TLook Look;
        std::vector<TRun> Player, Floor;
    } big;
    big.Puz = work + "/big_scrambled.puz";
    big.Program = work + "/big_scrambled.run";
    for (const auto &[name, bytes] : FullFixtureFiles())
        if (name == "big_scrambled.puz") {
            std::ofstream out(big.Puz, std::ios::binary);
            out << bytes;
            if (!out)
                Fail("cannot write " + big.Puz);
        }
    {
        const std::string player = options.Player;
        const std::string packer = player.substr(0, player.find_last_of('/') + 1) + "runkelvo-pack";
        const std::string command = "'" + packer + "' '" + big.Puz + "' -o '" + big.Program + "' --player '"
            + player + "' >>'" + work + "/pack.log' 2>&1";
        if (std::system(command.c_str()) != 0)
            Fail("runkelvo-pack could not pack " + big.Puz + "; see " + work + "/pack.log");
        const std::string error = ReadPlayedPuzzle(big.Program, big.Puzzle);
        if (!error.empty())
            Fail(error);
        big.Layout = BenchLayout(big.Puzzle.Width, big.Puzzle.Height, SCREEN_WIDTH, SCREEN_HEIGHT);
        big.Look = {big.Layout.WindowWidth, big.Layout.WindowHeight, ProbesFor(big.Puzzle, big.Layout.Cell)};
    }

    const std::string loadBefore = LoadAverage();
    const TXServer server = StartXvfb(work + "/xvfb.log");
    const TChildEnv env{server.Display, tmpDir, work + "/programs.log"};
    if (!options.Shots.empty())
        ::mkdir(options.Shots.c_str(), 0755);
    {
        TWatcher watcher(server.Display);
        // The desktop application (`RunKelvo FILE`) adds its menu bar above
        // the puzzle program's window.
        auto desktopLook = [](TLook look) {
            look.MenuBarUpTo = MENU_BAR_UP_TO;
            return look;
        };
        // Every way of starting a window: the program and its arguments, what
        // it shows, where its runs go, and the name of its screenshot.
        struct TStart {
            std::vector<std::string> Argv;
            TLook Look;
            std::vector<TRun> *Runs;
            std::string Shot;
        };
        std::vector<TStart> starts;
        for (TCase &c : cases) {
            const std::string size = std::to_string(c.Size);
            starts.push_back({{c.Program}, c.Look, &c.Player, "player" + size});
            starts.push_back({{options.Floor, c.Program}, c.Look, &c.Floor, "floor" + size});
            starts.push_back({{options.Player, c.File}, desktopLook(c.Look), &c.PlayerFile, "player-puz" + size});
        }
        starts.push_back({{options.Player, big.Puz}, desktopLook(big.Look), &big.Player, "player-puz31"});
        starts.push_back({{options.Floor, big.Program}, big.Look, &big.Floor, "floor31"});
        starts.push_back({{options.Player, jpz.File}, desktopLook(jpz.Look), &jpz.PlayerFile, "player-jpz21"});
        starts.push_back({{options.Floor, jpz.Program}, jpz.Look, &jpz.Floor, "floor21"});
        starts.push_back({{options.Player, xd.File}, desktopLook(xd.Look), &xd.PlayerFile, "player-xd21"});
        // Runs alternate between them so that drift on the machine falls on
        // all of them alike; warm-up runs are not counted.
        const int total = options.Warmups + options.Runs;
        for (int i = 0; i < total; ++i) {
            for (size_t k = 0; k < starts.size(); ++k) {
                const TStart &start = starts[(static_cast<size_t>(i) + k) % starts.size()];
                const std::string shot = !options.Shots.empty() && i == total - 1
                    ? options.Shots + "/" + start.Shot + ".ppm"
                    : std::string();
                const TRun run = RunWindowed(watcher, start.Argv, env, start.Look, options.SettleMs, shot);
                if (i >= options.Warmups)
                    start.Runs->push_back(run);
            }
            std::fprintf(stderr, "\rstart runs: %d/%d", i + 1, total);
        }
        std::fprintf(stderr, "\n");
    }

    std::fprintf(stderr, "in-process figures (offscreen)...\n");
    const auto offscreen = RunInProcess(options, cases[1].Program, env, "offscreen", nullptr);
    // The offscreen platform's own screen is 800 x 600, on which the player
    // takes smaller squares for the large grid; this one is the size of the
    // Xvfb screen, so the repaint draws the squares the start runs show.
    std::fprintf(stderr, "in-process repaint of the 31 x 31 grid (offscreen)...\n");
    const std::string screenConfig = work + "/offscreen-screen.json";
    {
        std::ofstream out(screenConfig);
        out << "{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": " << SCREEN_WIDTH
            << ", \"height\": " << SCREEN_HEIGHT << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    }
    const std::string bigPlatform = "offscreen:configfile=" + screenConfig;
    const auto bigRepaint = RunInProcess(options, big.Program, env, bigPlatform.c_str(), "--repaints-only");
    // The desktop application's window of the same grid, resized as a solver
    // drags its corner.
    std::fprintf(stderr, "in-process resizing of the 31 x 31 grid's desktop window (offscreen)...\n");
    const auto bigResize = RunInProcess(options, big.Program, env, bigPlatform.c_str(), "--desktop", "--resizes-only");
    std::fprintf(stderr, "in-process waits (xcb on Xvfb)...\n");
    const auto onX = RunInProcess(options, cases[1].Program, env, "xcb", "--waits-only");
    // The window of the desktop application: menu bar, solving time counting,
    // undo history, and Autocheck.
    std::fprintf(stderr, "in-process keystrokes and idle window with the menu bar and timer (offscreen)...\n");
    const auto desktop = RunInProcess(options, cases[1].Program, env, "offscreen", "--desktop");
    std::fprintf(stderr, "in-process idle window with the menu bar and timer (xcb on Xvfb)...\n");
    const auto desktopOnX = RunInProcess(options, cases[1].Program, env, "xcb", "--desktop", "--waits-only");

    ::kill(server.Pid, SIGTERM);
    ::waitpid(server.Pid, nullptr, 0);

    // ------------------------------------------------------------ report
    const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    std::printf("\nRunKelvo benchmark: %ld CPU cores, Xvfb 1280x1024x24 depth 24, %d start runs "
                "per program (+%d warm-up)\n",
                cpus, options.Runs, options.Warmups);
    std::printf("  load average before / after: %s / %s%s\n", loadBefore.c_str(),
                LoadAverage().c_str(),
                options.Nice ? (", everything measured at nice " + std::to_string(options.Nice)).c_str() : "");
    for (const TCase &c : cases)
        std::printf("  %d x %d puzzle: %d black squares, %d words, %d squares filled in\n", c.Size,
                    c.Size, c.Puzzle.Blacks, c.Puzzle.Words, c.Puzzle.Filled);
    std::printf("  %d x %d puzzle: %d black squares, %d words, %d squares filled in; as a bare .jpz file "
                "of %ld bytes for RunKelvo FILE.jpz\n",
                jpz.Size, jpz.Size, jpz.Puzzle.Blacks, jpz.Puzzle.Words, jpz.Puzzle.Filled, FileBytes(jpz.File));
    std::printf("  %d x %d: big_scrambled.puz (all white, scrambled with key %s), %d-pixel squares, "
                "window %d x %d; repainted with %.0f squares filled in, %.0f-pixel squares\n",
                big.Puzzle.Width, big.Puzzle.Height, BIG_SCRAMBLED_KEY, big.Layout.Cell,
                big.Layout.WindowWidth, big.Layout.WindowHeight,
                bigRepaint.count("filled") ? bigRepaint.at("filled") : std::nan(""),
                bigRepaint.count("cell_size") ? bigRepaint.at("cell_size") : std::nan(""));
    {
        int lowest = MENU_BAR_UP_TO, highest = 0;
        auto measure = [&](const std::vector<TRun> &runs) {
            for (const TRun &r : runs) {
                lowest = std::min(lowest, r.MenuBar);
                highest = std::max(highest, r.MenuBar);
            }
        };
        measure(big.Player);
        for (const TCase &c : cases)
            measure(c.PlayerFile);
        measure(jpz.PlayerFile);
        measure(xd.PlayerFile);
        std::printf("  RunKelvo FILE.puz and FILE.jpz show the desktop application's menu bar: its windows are "
                    "%d pixels taller%s (the floor has none)\n",
                    highest, lowest == highest ? "" : (", some " + std::to_string(lowest)).c_str());
    }
    std::printf("\n");
    Row("measure", "RunKelvo", "bench-floor", "ratio/detail", "target", "met");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(52, '-').c_str(), std::string(21, '-').c_str(),
                std::string(17, '-').c_str(), std::string(21, '-').c_str(),
                std::string(19, '-').c_str(), std::string(6, '-').c_str());

    bool allMet = true;
    auto verdict = [&allMet](bool ok) {
        allMet = allMet && ok;
        return std::string(ok ? "yes" : "NO");
    };
    auto collect = [](const std::vector<TRun> &runs, double TRun::*field) {
        std::vector<double> v;
        for (const TRun &r : runs)
            v.push_back(r.*field);
        return Summarise(v);
    };
    auto size = [](const TCase &c) { return std::to_string(c.Size) + " x " + std::to_string(c.Size); };
    // Start to first paint of one way of starting the player, against the floor.
    auto startRow = [&](const std::string &label, const std::vector<TRun> &player, const std::vector<TRun> &floor) {
        const TStats p = collect(player, &TRun::StartMs);
        const TStats f = collect(floor, &TRun::StartMs);
        const double ratio = p.Median / f.Median;
        Row(label, Spread(p, "%.1f"), Spread(f, "%.1f"), Fmt("%.3f x", ratio), "<= 1.15 x floor",
            verdict(ratio <= 1.15));
    };
    auto cpuRow = [&](const std::string &label, const std::vector<TRun> &player, const std::vector<TRun> &floor) {
        const TStats p = collect(player, &TRun::CpuMs);
        const TStats f = collect(floor, &TRun::CpuMs);
        Row(label, Fmt("%.1f", p.Median), Fmt("%.1f", f.Median), Fmt("%.3f x", p.Median / f.Median), "", "");
    };
    const std::string bigSize = std::to_string(big.Puzzle.Width) + " x " + std::to_string(big.Puzzle.Height);
    // Each way of starting the player: its start row, its CPU-time row, its
    // runs and the floor's.
    struct TWay {
        std::string Start, Cpu;
        const std::vector<TRun> *Player, *Floor;
    };
    std::vector<TWay> ways;
    for (const TCase &c : cases)
        ways.push_back({"start to first paint, " + size(c) + " (ms, p10-p90)",
                        "  CPU time to first paint, " + size(c) + " (ms)", &c.Player, &c.Floor});
    for (const TCase &c : cases)
        ways.push_back({"  RunKelvo FILE.puz, " + size(c) + " (ms, p10-p90)",
                        "    the same, RunKelvo FILE.puz, " + size(c) + " (ms)", &c.PlayerFile, &c.Floor});
    ways.push_back({"  RunKelvo big_scrambled.puz, " + bigSize + " (ms)",
                    "    the same, big_scrambled.puz, " + bigSize + " (ms)", &big.Player, &big.Floor});
    ways.push_back({"  RunKelvo FILE.jpz, " + size(jpz) + " (ms, p10-p90)",
                    "    the same, RunKelvo FILE.jpz, " + size(jpz) + " (ms)", &jpz.PlayerFile, &jpz.Floor});
    ways.push_back({"  RunKelvo FILE.xd, " + size(xd) + " (ms, p10-p90)",
                    "    the same, RunKelvo FILE.xd, " + size(xd) + " (ms)", &xd.PlayerFile, &jpz.Floor});
    for (const TWay &way : ways)
        startRow(way.Start, *way.Player, *way.Floor);
    for (const TWay &way : ways)
        cpuRow(way.Cpu, *way.Player, *way.Floor);
    for (const TCase &c : cases) {
        const TStats p = collect(c.Player, &TRun::HwmMb);
        const TStats f = collect(c.Floor, &TRun::HwmMb);
        const double diff = p.Median - f.Median;
        Row("peak resident memory, " + size(c) + " (MB, VmHWM)", Fmt("%.1f", p.Median),
            Fmt("%.1f", f.Median), Fmt("%+.1f MB", diff), "<= floor + 5 MB", verdict(diff <= 5.0));
    }
    {
        const TStats p = collect(big.Player, &TRun::HwmMb);
        const TStats f = collect(big.Floor, &TRun::HwmMb);
        Row("  big_scrambled.puz, " + bigSize + " (MB, VmHWM)", Fmt("%.1f", p.Median), Fmt("%.1f", f.Median),
            Fmt("%+.1f MB", p.Median - f.Median), "", "");
    }
    for (const TCase &c : cases) {
        const TStats p = collect(c.Player, &TRun::MaxRssMb);
        const TStats f = collect(c.Floor, &TRun::MaxRssMb);
        Row("  ru_maxrss at exit, " + size(c) + " (MB)", Fmt("%.1f", p.Median), Fmt("%.1f", f.Median),
            Fmt("%+.1f MB", p.Median - f.Median), "", "");
    }
    auto value = [](const std::map<std::string, double> &m, const std::string &k) {
        const auto it = m.find(k);
        return it == m.end() ? std::nan("") : it->second;
    };
    auto timedIn = [&](const std::map<std::string, double> &o, const std::string &label,
                       const std::string &key, const std::string &detail, double limit) {
        const double median = value(o, key + "_median");
        Row(label, Fmt("%.0f", median), "", detail, limit > 0 ? Fmt("<= %.0f us", limit) : "",
            limit > 0 ? verdict(median <= limit) : "");
    };
    const auto &o = offscreen;
    auto timed = [&](const std::string &label, const std::string &key, const std::string &detail,
                     double limit) { timedIn(o, label, key, detail, limit); };
    timed("full repaint 23 x 23, GridBoxPaint (us)", "repaint_paint_us",
          "cpu " + Fmt("%.0f", value(o, "repaint_paint_cpu_us_median")) + ", p90 "
              + Fmt("%.0f", value(o, "repaint_paint_us_p90")),
          1000);
    timed("  GridBox->Repaint, with its paint event (us)", "repaint_full_us",
          "cpu " + Fmt("%.0f", value(o, "repaint_full_cpu_us_median")) + ", p90 "
              + Fmt("%.0f", value(o, "repaint_full_us_p90")),
          1000);
    const auto &b = bigRepaint;
    timedIn(b, "full repaint " + bigSize + ", GridBoxPaint (us)", "repaint_paint_us",
            "cpu " + Fmt("%.0f", value(b, "repaint_paint_cpu_us_median")) + ", p90 "
                + Fmt("%.0f", value(b, "repaint_paint_us_p90")),
            1000);
    timedIn(b, "  GridBox->Repaint, " + bigSize + " (us)", "repaint_full_us",
            "cpu " + Fmt("%.0f", value(b, "repaint_full_cpu_us_median")) + ", p90 "
                + Fmt("%.0f", value(b, "repaint_full_us_p90")),
            1000);
    {
        const auto &r = bigResize;
        const double p99 = value(r, "resize_us_p99") / 1000;
        const bool shown = value(r, "resize_shown") == 1;
        Row("window resize " + bigSize + ", to repainted (ms, p99)", Fmt("%.1f", p99), "",
            "median " + Fmt("%.1f", value(r, "resize_us_median") / 1000) + ", max "
                + Fmt("%.1f", value(r, "resize_us_max") / 1000) + ", cpu p99 "
                + Fmt("%.1f", value(r, "resize_cpu_us_p99") / 1000) + (shown ? "" : ", NOT SHOWN"),
            "p99 < 16 ms", verdict(p99 < 16 && shown));
    }
    timed("keystroke, FormKeyPress to updated image (us)", "key_press_us",
          "cpu " + Fmt("%.0f", value(o, "key_press_cpu_us_median")) + ", p90 "
              + Fmt("%.0f", value(o, "key_press_us_p90")),
          2000);
    timed("  FormKeyPress + the paint event (us)", "key_shown_us",
          "p90 " + Fmt("%.0f", value(o, "key_shown_us_p90")), 2000);
    timed("  word-ending keystroke + paint event (us)", "key_last_us",
          "cpu " + Fmt("%.0f", value(o, "key_last_cpu_us_median")) + ", n "
              + Fmt("%.0f", value(o, "key_last_us_n")),
          2000);
    timed("  key event through the form + paint (us)", "key_event_us",
          "max " + Fmt("%.0f", value(o, "key_event_us_max")), 0);
    // Real key events from the event to the paint, held to 2 ms at the 99th
    // percentile; the median and the maximum beside it, then `notes`.
    auto keysRow = [&](const std::map<std::string, double> &m, const std::string &label, const std::string &key,
                       const std::string &notes, bool ok) {
        const double p99 = value(m, key + "_p99");
        Row(label, Fmt("%.0f", p99), "",
            "median " + Fmt("%.0f", value(m, key + "_median")) + ", max " + Fmt("%.0f", value(m, key + "_max"))
                + notes,
            "p99 <= 2000 us", verdict(p99 <= 2000 && ok));
    };
    {
        const bool saved = value(o, "key_saving_file_ok") == 1;
        keysRow(o, "keystroke, saving on, event + paint (us, p99)", "key_saving_us",
                saved ? ", saved" : ", NOT SAVED", saved);
    }
    {
        const auto &d = desktop;
        const bool saved = value(d, "key_saving_file_ok") == 1;
        const bool counting = value(d, "desktop_counting_before_keys") == 1
            && value(d, "desktop_counting_after_keys") == 1;
        const bool history = value(d, "desktop_history_steps") > 0 && value(d, "desktop_history_redone") == 1;
        keysRow(d, "  menu bar, undo history, timer counting (us, p99)", "key_saving_us",
                (saved ? ", saved" : ", NOT SAVED") + std::string(", ")
                    + Fmt("%.0f", value(d, "desktop_history_steps")) + " undo steps"
                    + (history ? "" : " (NOT REDONE)") + (counting ? ", counting" : ", NOT COUNTING"),
                saved && counting && history);
        // Every wrong letter marked as it was stored, every right one not.
        const bool marking = value(d, "key_autocheck_on") == 1 && value(d, "key_autocheck_marks_ok") == 1
            && value(d, "key_autocheck_wrong") > 0;
        keysRow(d, "  the same with Autocheck on (us, p99)", "key_autocheck_us",
                ", " + Fmt("%.0f", value(d, "key_autocheck_marked")) + " of "
                    + Fmt("%.0f", value(d, "key_autocheck_us_n")) + " marked wrong"
                    + (marking ? "" : " (NOT AS TYPED)"),
                marking);
    }
    timed("select a word, SelectCell + paint (us)", "select_us",
          "p10 " + Fmt("%.0f", value(o, "select_us_p10")), 0);
    auto waits = [&](const std::map<std::string, double> &m, const std::string &where) {
        for (const auto &[key, label] :
             {std::pair{"delay10", "Delay(10) x 100"}, std::pair{"delay100", "Delay(100) x 10"},
              std::pair{"delay1000", "Delay(1000) x 2"}}) {
            const double cpu = value(m, std::string(key) + "_cpu_ms");
            const double wall = value(m, std::string(key) + "_wall_ms");
            const double share = 100.0 * cpu / wall;
            Row(std::string(label) + ", " + where + " (CPU / wall ms)",
                Fmt("%.1f", cpu) + " / " + Fmt("%.0f", wall), "", Fmt("%.2f %% CPU", share),
                "no CPU (< 1 %)", verdict(share < 1.0));
        }
        const double cpu = value(m, "celebrate_cpu_ms");
        const double wall = value(m, "celebrate_wall_ms");
        Row("celebration, " + where + " (CPU / wall ms)", Fmt("%.1f", cpu) + " / " + Fmt("%.0f", wall),
            "", Fmt("%.1f %% CPU", 100.0 * cpu / wall), "(drawing only)", "");
        const double idleCpu = value(m, "idle_cpu_ms");
        const double idleWall = value(m, "idle_wall_ms");
        Row("idle window, " + where + " (CPU / wall ms)",
            Fmt("%.1f", idleCpu) + " / " + Fmt("%.0f", idleWall), "",
            Fmt("%.2f %% CPU", 100.0 * idleCpu / idleWall), "no CPU (< 1 %)",
            verdict(100.0 * idleCpu / idleWall < 1.0));
    };
    waits(o, "offscreen");
    waits(onX, "xcb");
    // The idle window of the desktop application with the solving time
    // counting: its wake-ups are the shown time's, once a second.
    auto timerIdle = [&](const std::map<std::string, double> &m, const std::string &where) {
        const double cpu = value(m, "timer_idle_cpu_ms");
        const double wall = value(m, "timer_idle_wall_ms");
        const double share = 100.0 * cpu / wall;
        const bool counting = value(m, "timer_idle_counting") == 1;
        // About one wake-up a second: the ticks, and the single shot that
        // ends the wait.
        const double events = value(m, "timer_idle_timer_events");
        const bool fewWakeUps = events <= std::ceil(wall / 1000.0) + 2;
        Row("idle, menu bar and timer, " + where + " (CPU / wall ms)",
            Fmt("%.1f", cpu) + " / " + Fmt("%.0f", wall), "",
            Fmt("%.2f %% CPU", share) + ", " + Fmt("%.0f", events) + " timer events, "
                + Fmt("%.0f", value(m, "timer_idle_ticks")) + " ticks, "
                + Fmt("%.0f", value(m, "timer_idle_label_changes")) + " time changes"
                + (counting ? "" : ", NOT COUNTING"),
            "< 1 %, ~1 wake-up/s", verdict(share < 1.0 && counting && fewWakeUps));
    };
    timerIdle(desktop, "offscreen");
    timerIdle(desktopOnX, "xcb");
    Row("in-process start-up, offscreen (ms)",
        Fmt("%.1f", value(o, "startup_construct_ms")) + " + " + Fmt("%.1f", value(o, "startup_formshow_ms"))
            + " + " + Fmt("%.1f", value(o, "startup_show_paint_ms")),
        "", "ctor+FormShow+show", "", "");
    std::printf("\nmedians; repaint: %d runs; keystrokes: %d, typing a %d-letter across word after "
                "selecting it\n",
                int(value(o, "repaint_full_us_n")), int(value(o, "key_press_us_n")),
                int(value(o, "key_word_length")));
    std::printf("menu bar: the desktop application's window (menu bar, solving time counting, undo "
                "history), %d keys with saving on; its idle window runs %.0f s\n",
                int(value(desktop, "key_saving_us_n")), value(desktop, "timer_idle_wall_ms") / 1000.0);
    std::printf("Autocheck: %d keys in the same window, the answer and a wrong letter in turn\n",
                int(value(desktop, "key_autocheck_us_n")));
    std::printf("resize: the desktop window of the %s grid, %d times from %.0f x %.0f (%.0f-pixel squares) "
                "to %.0f x %.0f (%.0f-pixel squares) and back, each until the event loop is idle: %.0f paint "
                "events (the grid's %.0f)\n",
                bigSize.c_str(), int(value(bigResize, "resize_us_n")), value(bigResize, "resize_a_width"),
                value(bigResize, "resize_a_height"), value(bigResize, "resize_a_cell"),
                value(bigResize, "resize_b_width"), value(bigResize, "resize_b_height"),
                value(bigResize, "resize_b_cell"), value(bigResize, "resize_paints_median"),
                value(bigResize, "resize_grid_paints_median"));
    std::printf("every Delay waits at least 10 ms; the celebration is 120 passes of 50 letters, each "
                "pass followed by Delay(2)\n");
    std::printf("%s\n", allMet ? "all targets met" : "some targets missed");

    if (options.Keep) {
        std::fprintf(stderr, "kept %s\n", work.c_str());
    } else {
        const std::string command = "rm -rf '" + work + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", work.c_str());
    }
    return 0;
}
