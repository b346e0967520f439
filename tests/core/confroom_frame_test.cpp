// The main frame's side of the conference room, prepaid call and greeting commands: available
// from the menus, the conference room dialog run by the frame one at a time, and a right click
// on a room button reaching the dialog through the buttons' host.

#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/qvnapp.h"
#include "features/gui/confroomstatusdlg.h"
#include "features/gui/prepaidcalldlg.h"
#include "framefixture.h"
#include "msg/messages.h"
#include "ui/modal.h"
#include "ui/skinbutton.h"

#include <QTest>

#include <gtest/gtest.h>

namespace confroomframetest {

using ConfRoomFrame = frametest::FrameTest;

TEST_F(ConfRoomFrame, CommandsOpenTheirDialogsAndARightClickReachesTheRooms) {
    CFrameCommandHost host(frame);
    int runs = 0;
    QString selected;
    modal::AnswerScope answers([&](QDialog& d) {
        if (qobject_cast<CPrepaidCallDlg*>(&d)) {
            EXPECT_EQ(frame.GetPopup(wnd::kPopupPrepaidCall), &d);
            return 0;
        }
        auto* dialog = qobject_cast<CConfRoomStatusDlg*>(&d);
        if (!dialog)
            return 0;
        ++runs;
        EXPECT_EQ(frame.GetPopup(wnd::kPopupConfRoomStatus), dialog);
        // A second request while it runs opens no second dialog.
        host.Perform(cmd::kConferenceRooms);
        msg::dispatchPosted();
        IConfRoomStatusSink::RoomTexts rooms{"501", "502"};
        dialog->SetRoomList(2, rooms, {}, {});
        QTest::mouseClick(dialog->RoomButton(1), Qt::RightButton);
        selected = dialog->SelectedRoom();
        // Logged off, the menu does not show and the selection goes.
        msg::dispatchPosted();
        EXPECT_EQ(dialog->ShownMenu(), nullptr);
        EXPECT_TRUE(dialog->SelectedRoom().isEmpty());
        return 0;
    });
    // The command asks the frame, which runs the dialog once the command is done.
    host.Perform(cmd::kConferenceRooms);
    EXPECT_EQ(runs, 0);
    msg::dispatchPosted();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(selected, "502");
    EXPECT_EQ(frame.GetPopup(wnd::kPopupConfRoomStatus), nullptr);
    host.Perform(cmd::kPrepaidCall);
    EXPECT_EQ(frame.GetPopup(wnd::kPopupPrepaidCall), nullptr);
}

} // namespace confroomframetest
