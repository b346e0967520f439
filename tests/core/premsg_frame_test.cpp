// The main frame's side of the message features: the preselected message pane made by its
// template and filled from a station's detail reply through the call information window, the
// menu commands that open the two dialogs, the tabs' clicks routed to the open dialog, and the
// custom texts stored on OK.

#include "calls/gui/informview.h"
#include "core/commands.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/qvnapp.h"
#include "core/wndlayout.h"
#include "features/gui/custommsgdlg.h"
#include "features/gui/preselectmsgdlg.h"
#include "features/gui/preselectview.h"
#include "framefixture.h"
#include "msg/messages.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "ui/modal.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace premsgframetest {

class MessageFrame : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        OpenPanes({wnd::kFrameInform, wnd::kFramePreselect});
        view = dynamic_cast<CPreselectView*>(frame.GetView(wnd::kViewPreselect));
        inform = dynamic_cast<CInformView*>(frame.GetView(wnd::kViewInform));
    }

    CPreselectView* view = nullptr;
    CInformView* inform = nullptr;
};

TEST_F(MessageFrame, ThePaneShowsTheMessageOfTheShownStation) {
    ASSERT_NE(view, nullptr);
    ASSERT_NE(inform, nullptr);
    QWidget* pane = frame.GetFrame(wnd::kFramePreselect);
    ASSERT_NE(pane, nullptr);
    const WndRect r = CWndLayout(frame).GetPreselectRect();
    EXPECT_EQ(pane->geometry(), QRect(r.left, r.top, r.width(), r.height()));
    // A 7-pixel margin round the text, also after the layout gives the pane another size.
    EXPECT_EQ(view->Edit()->geometry(), QRect(7, 7, r.width() - 14, r.height() - 14));
    view->LayoutPane(300, 90, 0);
    EXPECT_EQ(view->Edit()->geometry(), QRect(7, 7, 286, 76));
    inform->DialEdit()->setText("201");
    inform->OnDialEditChange();
    frame.Session().Windows().OnStationDetail("201", "", "LUNCH, BACK AT 13:30");
    EXPECT_EQ(view->Text(), "LUNCH, BACK AT 13:30");
    // Another station's reply leaves it as it is.
    frame.Session().Windows().OnStationDetail("202", "", "AT HOME");
    EXPECT_EQ(view->Text(), "LUNCH, BACK AT 13:30");
    // The pane goes with its template.
    templates[wnd::kFramePreselect]->CloseAllDocuments();
    EXPECT_EQ(frame.GetView(wnd::kViewPreselect), nullptr);
}

TEST_F(MessageFrame, MenuCommandsOpenTheDialogs) {
    CFrameCommandHost host(frame);
    QStringList opened;
    modal::AnswerScope answers([&](QDialog& d) {
        if (auto* dialog = qobject_cast<CPreselectMsgDlg*>(&d)) {
            opened << "preselect";
            EXPECT_EQ(frame.GetPopup(wnd::kPopupPreselectMsg), dialog);
            // The right tab's click travels through the frame to the dialog.
            msg::sendMessage(&frame, msg::WM_CAPTION_CLICK, 1, 19);
            msg::dispatchPosted();
            EXPECT_EQ(dialog->Mode(), 1);
            return 0;
        }
        if (auto* dialog = qobject_cast<CCustomMsgDlg*>(&d)) {
            opened << "custom";
            dialog->Edit(0)->setText("BACK AT NOON");
            return 1;
        }
        return 0;
    });
    host.Perform(cmd::kPreselectedMessage);
    EXPECT_EQ(frame.GetPopup(wnd::kPopupPreselectMsg), nullptr);
    host.Perform(cmd::kCustomMessage);
    EXPECT_EQ(opened, (QStringList{"preselect", "custom"}));
    EXPECT_EQ(frame.Session().GetCustomMessage(11), "BACK AT NOON");
}

} // namespace premsgframetest
