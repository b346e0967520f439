// The console program: the application object runs the start-up, the event loop runs the
// console, and the exit releases what the start-up took.
#include "core/qvnapp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("Tarvo Attendant");
    QApplication::setOrganizationName("NRV New Qx Kelmorant");
    CQVNApp app;
    if (!app.InitInstance()) {
        app.ExitInstance();
        return app.StartFailureStatus();
    }
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
