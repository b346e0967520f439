// Entry point of the suites of models, the PBX link, the session and the libraries: private
// folders and a QCoreApplication. These suites link no widget library, so a model test that
// reaches for a window fails to link, as the model library itself would.

#include "testenv.h"

#include "common/appservices.h"
#include "common/msgbox.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// No window to show a box in: a test that expects one installs testenv::ServiceBoxes, so a box
// that reaches this is a fault of the test or of the model.
class TestServices : public IAppServices {
public:
    int LangMode() const override { return 1; }
    int ShowMsgBox(const QString& message, const QString& title, int) override {
        ADD_FAILURE() << "a box nobody expected: " << qPrintable(title) << ": "
                      << qPrintable(message);
        return IDOK;
    }
};

} // namespace

int main(int argc, char** argv) {
    testenv::usePrivateFolders();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    testenv::resetProfile();
    TestServices services;
    appservices::Scope installed(&services);
    return RUN_ALL_TESTS();
}
