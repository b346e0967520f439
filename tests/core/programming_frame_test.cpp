// The station name and flexible button commands in the program: the dialog each opens by system
// type, and the frame's button-report forwarder reaching the open list.

#include "framefixture.h"

#include "common/wndregistry.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/qvnapp.h"
#include "features/gui/stationnamedlg.h"
#include "features/gui/zqflexbtnlistdlg.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "ui/listctrl.h"
#include "ui/modal.h"

#include <gtest/gtest.h>

namespace programmingframetest {

using ProgrammingFrame = frametest::FrameTest;

TEST_F(ProgrammingFrame, FlexibleButtonsOpenTheLongIdentifierListOnItsSystems) {
    CFrameCommandHost host(frame);
    QStringList opened;
    QString row;
    modal::AnswerScope answer([&](QDialog& d) {
        if (auto* list = dynamic_cast<CZqFlexBtnListDlg*>(&d)) {
            opened << "zq list";
            EXPECT_EQ(frame.GetPopup(wnd::kPopupZqFlexBtnList), &d);
            frame.Session().Windows().ReplyForwarders().OnZqFlexBtnReply(3, 1, "105", 2, 1);
            row = list->List()->GetItemText(2, 2) + " " + list->List()->GetItemText(2, 3);
        } else if (qobject_cast<CStationNameDlg*>(&d)) {
            opened << "name";
        } else {
            opened << "other";
        }
        return int(QDialog::Rejected);
    });
    for (const uint16_t type : {uint16_t(16), uint16_t(64), uint16_t(103), uint16_t(104)}) {
        frame.Settings().systemType = type;
        host.Perform(cmd::kFlexButtons);
        host.Perform(cmd::kStationName);
    }
    // The other systems get the list of their own buttons.
    EXPECT_EQ(opened, (QStringList{"other", "name", "other", "name", "zq list", "name", "zq list",
                                   "name"}));
    EXPECT_EQ(row, "105 Delay 2(6 sec)");
    EXPECT_EQ(frame.GetPopup(wnd::kPopupZqFlexBtnList), nullptr);
    frame.Session().Windows().ReplyForwarders().OnZqFlexBtnReply(3, 1, "105", 2,
                                                                 1); // no list: nothing
}

} // namespace programmingframetest
