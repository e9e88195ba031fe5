// SPDX-License-Identifier: MIT
// The record of solves in the desktop application: what the solver uses
// during a solve, the line its celebration adds to the record
// (logic/SolveRecord.h), and View > Statistics, whose window is in the module
// loaded on demand.
#include "RunKelvoUnit1.h"

#include "Printing.h"
#include "puzzle/FullPuzzle.h"

#include <cstdio>
#include <ctime>

void TRunKelvoForm1::NoteHelp(unsigned what)
{
    if ((HelpUsed & what) == what)
        return;
    HelpUsed |= what;
    if (MenuBar && !HelpPath.empty())
        SaveProgressText(FormatHelpLine(HelpUsed), HelpPath);
}

std::string TRunKelvoForm1::SolveRecordPath() const
{
    return TempFolder.empty() ? std::string() : TempFolder + SOLVE_RECORD_NAME;
}

void TRunKelvoForm1::RecordSolve()
{
    const std::string path = SolveRecordPath();
    if (!MenuBar || path.empty())
        return;
    TSolveEntry entry;
    entry.Finished = SolveTimeStamp(std::time(nullptr));
    entry.Title = FullPuzzle.Title.empty() ? ApplicationTitle.toStdString() : FullPuzzle.Title;
    entry.Author = FullPuzzle.Author;
    entry.Width = FullPuzzle.Width;
    entry.Height = FullPuzzle.Height;
    entry.Seconds = Timer.Seconds(TSolveTimer::TClock::now());
    entry.Help = HelpUsed;
    const TFileResult written = AppendSolveLine(path, FormatSolveLine(entry));
    if (!written.Ok) {
        std::fprintf(stderr, "RunKelvo: %s.\n", written.Message.c_str());
        Notify(QStringLiteral("The solve was not recorded"));
    }
}

void TRunKelvoForm1::StatisticsClick()
{
    ShowStatisticsThroughModule(this, SolveRecordPath());
}
