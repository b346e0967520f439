// The conference room dialog against the test PBX (long-id system, through the protocol
// library): the list fills it, an activation reaches the PBX byte for byte, and the PBX's answer
// and room event update it.

#include "../../session/sessionpbx.h"

#include "common/wndregistry.h"
#include "confrooms.h"
#include "features/gui/confroompassworddlg.h"
#include "features/gui/confroomstatusdlg.h"
#include "msg/messages.h"
#include "ui/modal.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace confroompbxtest {

using namespace sessionpbx;

class ConfRoomPbx : public SessionPbx {
protected:
    void TearDown() override {
        windows.confRoom = nullptr;
        dialog.reset();
        SessionPbx::TearDown();
    }
    // The test PBX with `list`, the console logged on to it, and the dialog open with the list.
    void Open(bool longId, std::vector<pbxsim::SimRoom> list) {
        pbxsim::LogonConfig c;
        c.longId = longId;
        if (longId)
            c.model = "WBQ 56M";
        ASSERT_NO_FATAL_FAILURE(Start(longId ? pbxsim::Transport::Linquor : pbxsim::Transport::Udp,
                                      longId ? 117 : 119, c, longId ? 103 : 16));
        // Console 2000 as the PBX's messages carry it.
        const pbxsim::Bytes id =
            longId ? pbxsim::Bytes{0x00, 0x00, 0x2A, 0xAA} : pbxsim::Bytes{0x2A, 0xAA};
        rooms = std::make_unique<pbxsim::ConfRoomPbx>(id, longId);
        rooms->SetRooms(list);
        pbx.pbx.AddPart([this](const pbxsim::Bytes& p) { return rooms->Answer(p); });
        LogOn();
        ASSERT_TRUE(LoggedOn());
        dialog = std::make_unique<CConfRoomStatusDlg>(
            session->RequestContext(), registry,
            [this](const QString&, const QString& text) { results << text; });
        windows.confRoom = dialog.get();
        dialog->show(); // asks for the list
        ASSERT_TRUE(PumpUntil([&] { return dialog->Rooms().Count() == int(list.size()); }));
    }
    // A right click on a room's button and its menu's item.
    void Choose(int room) {
        ASSERT_TRUE(dialog->SelectRoom(dialog->RoomButton(room)->numberText));
        msg::sendMessage(dialog.get(), msg::WM_CONFROOM_MENU);
        ASSERT_TRUE(dialog->ShownMenu());
        dialog->ShownMenu()->actions().front()->trigger();
    }

    std::unique_ptr<pbxsim::ConfRoomPbx> rooms;
    CWndRegistry registry;
    QStringList results;
    std::unique_ptr<CConfRoomStatusDlg> dialog;
};

TEST_F(ConfRoomPbx, ARoomActivatesAndItsEventUpdatesTheDialog) {
    ASSERT_NO_FATAL_FAILURE(
        Open(true, {{"301", 2, false, ""}, {"302", 0, true, ""}, {"3030", 0, false, ""}}));
    EXPECT_EQ(dialog->RoomButton(0)->numberText, "301(2)");
    EXPECT_TRUE(dialog->StatusText().endsWith("(1/3)"));

    // Room 301: Activate, password "4 2".
    modal::AnswerScope answer([](QDialog& d) {
        if (auto* prompt = qobject_cast<CConfRoomPasswordDlg*>(&d)) {
            prompt->findChild<QLineEdit*>(QString::number(CConfRoomPasswordDlg::kIdPassword))
                ->setText("4 2");
            prompt->accept();
        }
        return 1;
    });
    ASSERT_NO_FATAL_FAILURE(Choose(0));
    ASSERT_TRUE(PumpUntil([&] { return dialog->Rooms().At(0).activated; }));
    // Console 2000, room 301 packed, the password without its blank, counted.
    ASSERT_EQ(pbx.ReceivedOf(0x4915).size(), 1u);
    EXPECT_EQ(pbx.ReceivedOf(0x4915)[0],
              pbxsim::Bytes({0x49, 0x15, 0x00, 0x0B, 0x00, 0x00, 0x2A, 0xAA, 0x00, 0x00, 0x03, 0xA1,
                             0x02, 0x34, 0x32}));
    EXPECT_EQ(rooms->Rooms()[0].password, "42");
    EXPECT_EQ(dialog->RoomButton(0)->numberText, "301(0)");
    EXPECT_TRUE(dialog->Rooms().At(0).hasPassword);
    EXPECT_TRUE(dialog->StatusText().endsWith("(2/3)"));
    ASSERT_TRUE(PumpUntil([&] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QStringList{"#:dlg_conf_activate_success"});
    // The event told the change: the list is not asked for again.
    EXPECT_EQ(pbx.ReceivedOf(0x4911).size(), 1u);

    // A participant joins room 3030 (never room 301 or 302 by a part of its number).
    pbx.sim->SendPayload(rooms->MemberEvent("3030", 1));
    ASSERT_TRUE(PumpUntil([&] { return dialog->Rooms().At(2).members == 1; }));
    EXPECT_EQ(dialog->RoomButton(2)->numberText, "3030(1)");

    // A log-off tells the dialog (which then closes).
    msg::sendMessage(session.get(), msg::WM_LOGOFF);
    ASSERT_TRUE(LoggedOff());
    const std::pair<int, uint32_t> told{wnd::kPopupConfRoomStatus, msg::WM_LOGOFF};
    EXPECT_NE(std::find(windows.popupPosts.begin(), windows.popupPosts.end(), told),
              windows.popupPosts.end());
}

TEST_F(ConfRoomPbx, WithoutRoomEventsTheListIsAskedForAgain) {
    // A short-id system over the console's own link: rooms are four characters, no events.
    ASSERT_NO_FATAL_FAILURE(Open(false, {{"71", 1, true, ""}, {"72", 0, false, ""}}));
    ASSERT_NO_FATAL_FAILURE(Choose(0)); // active: Deactivate
    ASSERT_TRUE(PumpUntil([&] { return !dialog->Rooms().At(0).activated; }));
    // Console 2000, room 71 as four characters.
    ASSERT_EQ(pbx.ReceivedOf(0x4916).size(), 1u);
    EXPECT_EQ(pbx.ReceivedOf(0x4916)[0],
              pbxsim::Bytes({0x49, 0x16, 0x00, 0x06, 0x2A, 0xAA, 0x20, 0x20, 0x37, 0x31}));
    EXPECT_EQ(pbx.ReceivedOf(0x4911).size(), 2u);
    EXPECT_TRUE(dialog->StatusText().endsWith("(0/2)"));
    EXPECT_EQ(results, QStringList{"#:dlg_conf_deactivate_success"});
}

} // namespace confroompbxtest
