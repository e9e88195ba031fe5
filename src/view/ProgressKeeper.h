// SPDX-License-Identifier: MIT
// Keeps the progress file up to date while the solver plays: a save about a
// second after the grid changes, written on a thread of its own so typing
// never waits for the disk, and a save at once when the program is about to
// end (Close, SIGTERM, SIGHUP, SIGINT, the session manager, exit()).
#pragma once

#include "puzzle/ProgressFile.h"

#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QSocketNotifier;

class TProgressKeeper : public QObject {
public:
    // The longest a change of the grid waits before it is saved.
    static constexpr int SAVE_DELAY_MS = 1000;

    explicit TProgressKeeper(QObject *parent = nullptr);
    ~TProgressKeeper() override;

    // Saves PuzzleRecord's letters to `path` from now on.
    void Keep(const std::string &path);
    bool Keeping() const { return !Path.empty(); }
    const std::string &ProgressPath() const { return Path; }

    // The grid changed: a save follows within SAVE_DELAY_MS. The timer is not
    // restarted by further changes, so steady typing is saved every second.
    void Changed();
    // Saves the letters now, on the calling thread, after any save in flight.
    // With `always` false nothing is written when the file already holds them.
    TFileResult SaveNow(bool always = true);
    // A save is due: the grid changed and the delay has not yet run out.
    bool SaveDue() const { return Timer.isActive(); }
    // Returns once the save in flight on the writer thread, if any, is done.
    void WaitForWriter();

    // In the program only: save on SIGTERM, SIGHUP and SIGINT and then end
    // the event loop with status 128 + the signal's number; save on the
    // session manager's commit request, before the application quits and
    // when the program calls exit().
    void WatchProgramEnd();

private:
    void SaveSoon();
    void WriterLoop();
    void OnSignal();

    std::string Path;
    QTimer Timer;
    std::unique_ptr<QSocketNotifier> SignalNotifier;

    std::thread Writer;
    std::mutex QueueMutex;
    std::condition_variable Wake;
    std::condition_variable Idle;
    std::string PendingText;
    uint64_t PendingSeq = 0;
    bool Quit = false;
    bool Busy = false;
    uint64_t NextSeq = 0;
    std::string QueuedText; // the text last queued or written, on the UI thread

    // Held while a file is written; the newest text wins.
    std::mutex WriteMutex;
    uint64_t WrittenSeq = 0;
    std::string WrittenText;
    bool WrittenOk = false;
};
