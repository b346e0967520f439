// The console program: the application object runs the start-up, the event loop runs the
// console, and the exit releases what the start-up took.
#include "core/accelsetup.h"
#include "core/closesignals.h"
#include "core/qvnapp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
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
