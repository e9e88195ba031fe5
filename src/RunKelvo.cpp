// The player: reads the puzzle at the tail of its own program file and shows it.
#include "logic/XwdGameProcsUnit.h"
#include "puzzle/StartUp.h"
#include "view/MessageBox.h"
#include "view/RunKelvoUnit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RunKelvo"));
    Q_INIT_RESOURCE(assets);
    TRunKelvoForm1 form(OwnProgramFile(argc > 0 ? argv[0] : nullptr));
    TXwdProcs procs;
    XwdProcs = &procs;
    form.FormShow();
    int status = 0;
    if (form.PuzzleMissing) {
        // No window is shown for a program file without a usable puzzle.
        if (!form.LoadMessage.isEmpty())
            ShowMessage(form.LoadMessage);
        status = form.LoadFailed ? 1 : 0;
    } else {
        form.Keeper.WatchProgramEnd();
        form.show();
        status = QApplication::exec();
    }
    XwdProcs = nullptr;
    return status;
}
