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
#include "framefixture.h"
#include "msg/msg.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace cosframetest {

using CosFrame = frametest::FrameTest;

TEST_F(CosFrame, MenuCommandsOpenTheDialogsAndAnswersReachTheOpenOne) {
    CFrameCommandHost host(frame);
    QStringList opened;
    // The replies have to be delivered inside this callback, because the authorization code dialog
    // is open just while it runs. Returning 0 ends the dialog, and the loop below can go on to the
    // next command.
    modal::AnswerScope answers([&](QDialog& d) {
        if (qobject_cast<CCngCosDlg*>(&d))
            opened << "change";
        else if (qobject_cast<CTempCosDlg*>(&d))
            opened << "temporary";
        else if (auto* dialog = qobject_cast<CAuthCodeDlg*>(&d)) {
            opened << "auth";
            EXPECT_EQ(frame.GetPopup(wnd::kPopupAuthCode), dialog);
            // One reply sets up the dialog: codeCount 3 fills the list with "1" to "3", and
            // passwordLimit 4 becomes the longest password the edit takes. It is sent before the
            // setting, whose password of four characters just fits.
            frame.Session().Windows().ReplyForwarders().OnAuthCodeInfo(
                {.type = 1, .extra = {0, 0}, .passwordLimit = 4, .codeCount = 3});
            EXPECT_EQ(dialog->Codes(), (QStringList{"1", "2", "3"}));
            EXPECT_EQ(dialog->PasswordEdit()->maxLength(), 4);
            frame.Session().Windows().ReplyForwarders().OnAuthCodeSetting({.type = 1,
                                                                           .index = 2,
                                                                           .password = "0815",
                                                                           .dayCos = 2,
                                                                           .nightCos = 3,
                                                                           .timedCos = 4});
            // The password stays text all the way, so the leading zero is kept.
            EXPECT_EQ(dialog->PasswordEdit()->text(), "0815");
            EXPECT_EQ(dialog->ClassList(2)->currentIndex(), 3);
        }
        return 0;
    });
    // Perform is called directly and not through RunCommand, so the log-on and password guards
    // play no part here.
    for (const uint32_t id : {cmd::kChangeCos, cmd::kTemporaryCos, cmd::kAuthCode})
        host.Perform(id);
    EXPECT_EQ(opened, (QStringList{"change", "temporary", "auth"}));
    // The frame has let go of the closed dialog. The forwarders look for an open one, so this must
    // hold before the late replies below are sent.
    EXPECT_EQ(frame.GetPopup(wnd::kPopupAuthCode), nullptr);
    // No dialog: the answers go nowhere.
    frame.Session().Windows().ReplyForwarders().OnAuthCodeInfo(
        {.type = 1, .extra = {0, 0}, .passwordLimit = 4, .codeCount = 3});
    // No expectation follows. The check is that both replies return normally with no dialog to
    // take them.
    frame.Session().Windows().ReplyForwarders().OnAuthCodeSetResult(
        {.type = 1, .index = 2, .ok = true, .reason = 0});
}

} // namespace cosframetest
