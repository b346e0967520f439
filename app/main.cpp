// The console program: the application object runs the start-up, the event loop runs the
// console, and the exit releases what the start-up took.
#include "commandline.h"
#include "core/accelsetup.h"
#include "core/closesignals.h"
#include "core/qvnapp.h"

#include <QApplication>

int main(int argc, char** argv) {
    // --help and --version answer without a display; without one the program says so in one
    // line instead of aborting in the toolkit's start.
    if (const auto status = commandline::AnswerBeforeStart(argc, argv))
        return *status;
    commandline::DisplayFailureGuard displayGuard;
    QApplication qtApp(argc, argv);
    displayGuard.Release();
    QApplication::setApplicationName("Tarvo Attendant");
    QApplication::setOrganizationName("NRV New Qx Kelmorant");
    CQVNApp app;
    // The keyboard accelerators, built at start-up; they go (written back) before the
    // application object.
    CAcceleratorSetup accelerators;
    app.SetAcceleratorSetup(&accelerators);
    // SIGTERM, SIGINT, SIGHUP and the end of the desktop session close it as its close button
    // does.
    CCloseSignals closeSignals(app);
    if (!app.InitInstance()) {
        app.ExitInstance();
        return app.StartFailureStatus();
    }
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
