// SPDX-License-Identifier: MIT
#include "ProgressKeeper.h"

#include "RunKelvoUnit1.h"

#include "puzzle/FullPuzzle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Keeps the solver's letters on disk while play goes on. A change starts a timer, SaveSoon encodes
// the grid when it fires, and a writer thread, started at the first need, does the file write so
// that play need not wait for it. SaveNow writes on its caller's thread instead, for closing,
// session end, normal exit and signals. QueueMutex guards the waiting text, WriteMutex the file
// and the account of what was last written; neither is held while the other is taken.
int SignalPipe[2] = {-1, -1};
std::atomic<TProgressKeeper *> ProgramKeeper{nullptr};

// Only what is safe in a signal handler: one byte into the pipe.
void SignalToPipe(int signal)
{
    // The handler may interrupt code that is about to read errno.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // The pipe does not block, so a full one drops the byte instead of stalling the handler.
    [[maybe_unused]] const ssize_t put = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

void SaveAtExit()
{
    if (TProgressKeeper *keeper = ProgramKeeper.load())
        keeper->SaveNow(false);
}
} // namespace

TProgressKeeper::TProgressKeeper(QObject *parent) : QObject(parent)
{
    Timer.setSingleShot(true);
    Timer.setInterval(SAVE_DELAY_MS);
    connect(&Timer, &QTimer::timeout, this, [this] { SaveSoon(); });
}

TProgressKeeper::~TProgressKeeper()
{
    TProgressKeeper *self = this;
    // Cleared only if it still points here, so another keeper registered since stays known to
    // SaveAtExit.
    ProgramKeeper.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard<std::mutex> lock(QueueMutex);
        Quit = true;
    }
    Wake.notify_all();
    if (Writer.joinable())
        Writer.join();
}

void TProgressKeeper::Keep(const std::string &path)
{
    {
        // The writer thread copies the path under this lock.
        std::lock_guard<std::mutex> lock(QueueMutex);
        Path = path;
    }
    // The text as it stands is the baseline: SaveSoon queues nothing until the letters differ from
    // it.
    QueuedText = EncodeProgress(FullPuzzle, RunKelvoForm1 ? &RunKelvoForm1->Pencil : nullptr);
}

void TProgressKeeper::Changed()
{
    // A running timer is not restarted, so steady typing cannot put the save off for ever.
    if (Keeping() && !Timer.isActive())
        Timer.start();
}

void TProgressKeeper::SaveSoon()
{
    if (!Keeping())
        return;
    std::string text = EncodeProgress(FullPuzzle, RunKelvoForm1 ? &RunKelvoForm1->Pencil : nullptr);
    if (text == QueuedText)
        return;
    QueuedText = text;
    {
        std::lock_guard<std::mutex> lock(QueueMutex);
        PendingText = std::move(text);
        PendingSeq = ++NextSeq;
        if (!Writer.joinable())
            Writer = std::thread([this] { WriterLoop(); });
    }
    Wake.notify_one();
}

void TProgressKeeper::WriterLoop()
{
    std::unique_lock<std::mutex> lock(QueueMutex);
    for (;;) {
        Wake.wait(lock, [this] { return Quit || PendingSeq != 0; });
        // Text still waiting is written first, even after Quit; the destructor's join relies on
        // this.
        if (PendingSeq == 0 && Quit)
            return;
        const std::string text = std::move(PendingText);
        const uint64_t seq = PendingSeq;
        PendingSeq = 0;
        // Set before the lock is released, or WaitForWriter would see an empty queue and return
        // during the write.
        Busy = true;
        const std::string path = Path;
        lock.unlock();
        {
            std::lock_guard<std::mutex> write(WriteMutex);
            // Drops text that SaveNow has overtaken: if the writer holds 4 and SaveNow writes 5
            // first, 4 > 5 fails and the newer file stays.
            if (seq > WrittenSeq) {
                const TFileResult saved = SaveProgressText(text, path);
                WrittenSeq = seq;
                WrittenText = text;
                WrittenOk = saved.Ok;
                if (!saved.Ok)
                    std::fprintf(stderr, "RunKelvo: %s\n", saved.Message.c_str());
            }
        }
        lock.lock();
        Busy = false;
        Idle.notify_all();
    }
}

void TProgressKeeper::WaitForWriter()
{
    std::unique_lock<std::mutex> lock(QueueMutex);
    Idle.wait(lock, [this] { return PendingSeq == 0 && !Busy; });
}

TFileResult TProgressKeeper::SaveNow(bool always)
{
    if (!Keeping())
        return {};
    Timer.stop();
    const std::string text = EncodeProgress(FullPuzzle, RunKelvoForm1 ? &RunKelvoForm1->Pencil : nullptr);
    uint64_t seq = 0;
    {
        std::lock_guard<std::mutex> lock(QueueMutex);
        seq = ++NextSeq;
        PendingSeq = 0; // anything queued is older than this
        PendingText.clear();
    }
    QueuedText = text;
    std::lock_guard<std::mutex> write(WriteMutex);
    // After a failed write WrittenOk is false, so the same text is tried again.
    if (!always && WrittenOk && WrittenText == text)
        return {};
    const TFileResult saved = SaveProgressText(text, Path);
    WrittenSeq = seq;
    WrittenText = text;
    WrittenOk = saved.Ok;
    return saved;
}

void TProgressKeeper::WatchProgramEnd()
{
    ProgramKeeper.store(this);
    static bool atExitSet = false;
    if (!atExitSet) {
        // A handler given to atexit cannot be withdrawn, so it is registered once and finds the
        // keeper through ProgramKeeper.
        std::atexit(SaveAtExit);
        atExitSet = true;
    }
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &) { SaveNow(false); }, Qt::DirectConnection);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { SaveNow(false); });
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("RunKelvo: cannot watch for signals");
        return;
    }
    SignalNotifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    connect(SignalNotifier.get(), &QSocketNotifier::activated, this, [this] { OnSignal(); });
    struct sigaction action {};
    action.sa_handler = SignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

void TProgressKeeper::OnSignal()
{
    unsigned char byte = 0;
    int last = 0;
    // Empties the pipe: several signals lead to one save, and the last one read sets the exit
    // status.
    while (::read(SignalPipe[0], &byte, 1) == 1)
        last = byte;
    if (last == 0)
        return;
    const TFileResult saved = SaveNow(false);
    if (!saved.Ok)
        std::fprintf(stderr, "RunKelvo: %s\n", saved.Message.c_str());
    // The shell's convention for death by signal: SIGTERM, 15, gives 143.
    QCoreApplication::exit(128 + last);
}
