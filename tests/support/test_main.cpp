// Test entry point: offscreen platform unless one is chosen, private folders, a QApplication.

#include "testenv.h"

#include "common/appservices.h"
#include "settings/profile.h"
#include "ui/msgboxdlg.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef TARVO_SANITIZE
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}
// Leaks inside the font and display libraries are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\nleak:libxkbcommon\n";
}
#endif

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
    const QString root = testenv::root();
    for (const char* sub : {"config", "data", "home", "runtime", "state"})
        QDir().mkpath(root + '/' + sub);
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_STATE_HOME", (root + "/state").toUtf8());
    qputenv("TARVO_HOME", (root + "/home").toUtf8());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testenv::resetProfile();
    TestServices services;
    appservices::Scope installed(&services);
    return RUN_ALL_TESTS();
}
