// Entry point of the suites of windows and of the whole program: offscreen platform unless one
// is chosen, private folders, a QApplication, and the console's own box for what a model shows.

#include "testenv.h"

#include "common/appservices.h"
#include "ui/msgboxdlg.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// What the application object provides while it runs: first texts and the console's own box,
// which the tests answer through the modal service. A test's own application object installs
// itself over this while it starts.
class TestServices : public IAppServices {
public:
    int LangMode() const override { return 1; }
    int ShowMsgBox(const QString& message, const QString& title, int style) override {
        return RunMsgBox(message, title, style);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testenv::usePrivateFolders();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testenv::resetProfile();
    TestServices services;
    appservices::Scope installed(&services);
    return RUN_ALL_TESTS();
}
