// SPDX-License-Identifier: MIT
// The data module: the puzzle routines shared by the window's handlers and the
// one timer that paces the error marks and the celebration.
#pragma once

#include "puzzle/FullPuzzle.h"
#include "puzzle/PuzzleRecord.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

// A timer that never ticks sooner than 10 ms after it was armed. Setting
// Interval or Enabled to the value it already has does nothing; a new Interval
// restarts an armed timer; arming starts a new period.
class TTimer : public QObject {
public:
    explicit TTimer(QObject *parent = nullptr);
    unsigned Interval() const { return IntervalMs; }
    void SetInterval(unsigned ms);
    bool Enabled() const { return Armed; }
    void SetEnabled(bool enabled);

    std::function<void(TTimer *)> OnTimer;

    static constexpr int MINIMUM_PERIOD_MS = 10;

private:
    void Start();
    void Fire();

    QTimer Clock;
    QElapsedTimer SinceArmed;
    unsigned IntervalMs = 1000;
    bool Armed = false;
};

class TXwdProcs : public QObject {
public:
    explicit TXwdProcs(QObject *parent = nullptr);

    bool IsAcrossStart(int col, int row) const;
    bool IsDownStart(int col, int row) const;
    int ClueNumberAt(int col, int row) const;
    std::string AuthorLine() const;

    // Waits until the first tick of XwdTimer, handling window events meanwhile
    // and sleeping between them. A wait begun inside another ends with it.
    void Delay(unsigned ms);
    // Ends every wait at once (the window is closing).
    void CancelWaits();
    void XwdTimerTimer(TTimer *sender);

    TTimer XwdTimer;
};

extern TXwdProcs *XwdProcs;

// The author line of the caption: empty for "--", "by Tavrindle" for no author,
// else "by " and the name.
std::string AuthorLineOf(const TPuzzleRecord &record);
// The same for a full puzzle, in UTF-8 and whole.
std::string AuthorLineOf(const TFullPuzzle &puzzle);
