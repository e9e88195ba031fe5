// SPDX-License-Identifier: MIT
// What the end-to-end programs share: running programs to their end, waiting
// for a condition, xdotool on the X server of run-in-xvfb.sh, and the
// screen's pixels.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

constexpr int E2E_WAIT_MS = 20000;

// Stops the calling test function when a helper called in it has failed.
#define CHECKED(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

struct TRun {
    bool Finished = false; // false when it did not start or did not end in time
    int ExitCode = -1;     // -1 when it crashed
    QByteArray Out;
    QByteArray Err;
};

// Waits for a started process to end; one still running after timeoutMs is
// killed.
TRun Finish(QProcess &process, int timeoutMs = E2E_WAIT_MS);
TRun Run(const QString &program, const QStringList &args, int timeoutMs = E2E_WAIT_MS);

// Polls until `done` holds or the wait runs out; returns whether it held.
bool WaitFor(const std::function<bool()> &done, int timeoutMs = E2E_WAIT_MS);

// Runs xdotool with these commands; whether it succeeded.
bool Xdotool(const QStringList &args);
// Ids of the visible windows whose caption matches the pattern.
QStringList VisibleWindows(const QString &pattern);
QString WindowName(const QString &id);
// Where the window's frame is on the screen, and its size.
QRect WindowGeometry(const QString &id);
// xdotool commands that move the pointer to `p` and click `button`.
QStringList Click(const QPoint &p, int button = 1);

QImage GrabScreen();
// Saves `image` as NAME.png in the screenshot folder.
void SaveShot(const QImage &image, const QString &name);
// How many pixels of `area` (clipped to the image) pass `test`.
int Count(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test);
// The navy of the grid's letters and clue numbers, as the screen shows it.
bool IsNavy(QRgb c);
