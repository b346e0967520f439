// The main frame's side of the class-of-service and authorization code dialogs: the Tool menu's
// commands open them, and the PBX's authorization code answers reach the open dialog through the
// frame's forwarders (and nothing once it closed).

#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/qvnapp.h"
#include "features/gui/authcodedlg.h"
#include "features/gui/cngcosdlg.h"
#include "features/gui/tempcosdlg.h"
#include "msg/msg.h"
#include "testenv.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace cosframetest {

TEST(CosFrame, MenuCommandsOpenTheDialogsAndAnswersReachTheOpenOne) {
    testenv::resetProfile();
    msg::ManualClockScope clock;
    CQVNApp app;
    CMainFrame frame{app};
    CFrameCommandHost host(frame);
    QStringList opened;
    modal::AnswerScope answers([&](QDialog& d) {
        if (qobject_cast<CCngCosDlg*>(&d))
            opened << "change";
        else if (qobject_cast<CTempCosDlg*>(&d))
            opened << "temporary";
        else if (auto* dialog = qobject_cast<CAuthCodeDlg*>(&d)) {
            opened << "auth";
            EXPECT_EQ(frame.GetPopup(wnd::kPopupAuthCode), dialog);
            frame.OnAuthCodeInfo(1, 0, 0, 4, 3);
            EXPECT_EQ(dialog->Codes(), (QStringList{"1", "2", "3"}));
            EXPECT_EQ(dialog->PasswordEdit()->maxLength(), 4);
            frame.OnAuthCodeSetting(1, 2, "0815", 2, 3, 4);
            EXPECT_EQ(dialog->PasswordEdit()->text(), "0815");
            EXPECT_EQ(dialog->ClassList(2)->currentIndex(), 3);
        }
        return 0;
    });
    for (const uint32_t id : {cmd::kChangeCos, cmd::kTemporaryCos, cmd::kAuthCode})
        host.Perform(id);
    EXPECT_EQ(opened, (QStringList{"change", "temporary", "auth"}));
    EXPECT_EQ(frame.GetPopup(wnd::kPopupAuthCode), nullptr);
    // No dialog: the answers go nowhere.
    frame.OnAuthCodeInfo(1, 0, 0, 4, 3);
    frame.OnAuthCodeSetResult(1, 2, 1, 0);
}

} // namespace cosframetest
