// SPDX-License-Identifier: MIT
#include "E2eSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

// Runs programs to their end, drives and inspects windows through xdotool, and counts pixels in
// screen images. Run starts a process and hands it to Finish, which gathers the exit code and
// output; the xdotool helpers go through Run. A process that outlives its timeout is killed and
// its output left unread, so callers look at Finished before trusting the rest.
TRun Finish(QProcess &process, int timeoutMs)
{
    TRun run;
    run.Finished = process.waitForFinished(timeoutMs);
    if (!run.Finished) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // A crash has no exit code of its own and counts as -1, so it can't pass for success.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

TRun Run(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess process;
    process.start(program, args);
    // The timeout bounds the start and the finish separately, so a call may take about twice as
    // long.
    if (!process.waitForStarted(timeoutMs))
        return {};
    return Finish(process, timeoutMs);
}

bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so even a timeout of zero tests it once.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool Xdotool(const QStringList &args)
{
    const TRun run = Run(QStringLiteral("xdotool"), args);
    return run.Finished && run.ExitCode == 0;
}

QStringList VisibleWindows(const QString &pattern)
{
    const TRun run = Run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
    return QString::fromLatin1(run.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString WindowName(const QString &id)
{
    return QString::fromUtf8(Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).Out).trimmed();
}

QRect WindowGeometry(const QString &id)
{
    const TRun run = Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    // Moving keeps the size and setting a size keeps the corner, so the lines may come in any
    // order; lines with other keys are passed over.
    QRect r;
    for (const QString &line : QString::fromLatin1(run.Out).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq);
        const int value = line.mid(eq + 1).toInt();
        if (key == QLatin1String("X"))
            r.moveLeft(value);
        else if (key == QLatin1String("Y"))
            r.moveTop(value);
        else if (key == QLatin1String("WIDTH"))
            r.setWidth(value);
        else if (key == QLatin1String("HEIGHT"))
            r.setHeight(value);
    }
    return r;
}

// Only builds the arguments: nothing is clicked until they are given to xdotool.
QStringList Click(const QPoint &p, int button)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
            QStringLiteral("click"), QString::number(button)};
}

QImage GrabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

void SaveShot(const QImage &image, const QString &name)
{
    QDir().mkpath(QStringLiteral(E2E_SHOTS_DIR));
    image.save(QStringLiteral(E2E_SHOTS_DIR "/%1.png").arg(name));
}

int Count(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int n = 0;
    // QRect's right and bottom are the last pixels inside, hence <= in the loops; an area wholly
    // off the image counts 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool IsNavy(QRgb c)
{
    // Blue has an upper bound too: (0, 0, 128) passes, pure blue (0, 0, 255) does not.
    return qRed(c) <= 50 && qGreen(c) <= 50 && qBlue(c) >= 90 && qBlue(c) <= 170;
}
