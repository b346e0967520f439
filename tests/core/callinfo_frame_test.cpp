// The main frame's side of the call information window: its pane made by the template, the
// keypad command and pop-up, the CO line window's command (refused while logged off), the
// routing of the window's commands, a station's detail and the session reset's grid.

#include "calls/gui/colinestatedlg.h"
#include "calls/gui/dialkeypaddlg.h"
#include "calls/gui/informview.h"
#include "calls/gui/keypadkeys.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/wndlayout.h"
#include "msg/messages.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "ui/skinbutton.h"
#include "ui/timerbitmapbutton.h"

#include "boxrecorder.h"
#include "framefixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace callinfoframetest {

class CallInfoFrame : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        OpenPanes({wnd::kFrameInform});
        view = dynamic_cast<CInformView*>(frame.GetView(wnd::kViewInform));
    }

    CInformView* view = nullptr;
};

TEST_F(CallInfoFrame, ThePaneHoldsTheWindowAtItsPlace) {
    ASSERT_NE(view, nullptr);
    EXPECT_NE(frame.GetDoc(wnd::kDocInform), nullptr);
    QWidget* pane = frame.GetFrame(wnd::kFrameInform);
    ASSERT_NE(pane, nullptr);
    const WndRect r = CWndLayout(frame).GetInformRect();
    EXPECT_EQ(pane->geometry(), QRect(r.left, r.top, r.width(), r.height()));
    EXPECT_EQ(view->Panel()->geometry().topLeft(), QPoint(7, 48));
    // The window's commands reach it through the frame: Clean empties the entry.
    view->DialEdit()->setText("123");
    msg::sendMessage(&frame, msg::WM_VIEW_REQUEST, 1, CInformView::kCmdClean);
    msg::dispatchPosted();
    EXPECT_EQ(view->DialEdit()->text(), "");
    // A station's detail reply from the session reaches it.
    view->DialEdit()->setText("201");
    view->OnDialEditChange();
    frame.Session().Windows().OnStationDetail("201", "to 202", "out");
    EXPECT_EQ(view->DetailText(), "out");
}

TEST_F(CallInfoFrame, KeypadCommandTogglesTheKeypadInTheWindowOrAsAPopUp) {
    CFrameSettings& s = frame.Settings();
    s.dlgOrInform = 20;
    s.keypad = 11;
    msg::sendMessage(&frame, msg::WM_COMMAND, 32851);
    EXPECT_EQ(s.keypad, 10);
    EXPECT_FALSE(view->Keypad().Key(0)->isHidden());
    EXPECT_EQ(frame.KeypadDialog(), nullptr);
    frame.OnKeypadCommand();
    EXPECT_EQ(s.keypad, 11);
    EXPECT_TRUE(view->Keypad().Key(0)->isHidden());

    s.dlgOrInform = 21;
    frame.OnKeypadCommand();
    ASSERT_NE(frame.KeypadDialog(), nullptr);
    EXPECT_FALSE(frame.KeypadDialog()->isHidden());
    EXPECT_TRUE(view->Keypad().Key(0)->isHidden());
    // Escape on the pop-up: the keypad mode hidden, the pop-up gone through the frame.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(frame.KeypadDialog(), &escape);
    msg::dispatchPosted();
    EXPECT_EQ(s.keypad, 11);
    EXPECT_EQ(frame.KeypadDialog(), nullptr);
}

TEST_F(CallInfoFrame, COLineWindowOnlyWhileLoggedOn) {
    testenv::BoxRecorder boxes;
    msg::sendMessage(&frame, msg::WM_COMMAND, 32919);
    EXPECT_EQ(frame.COLineDialog(), nullptr);
    EXPECT_EQ(boxes.boxes, QStringList({"The console is not logged on."}));
    EXPECT_EQ(frame.Session().Windows().COLineWindow(), nullptr);
    frame.Session().Windows().RemoveAllCOButtons(); // no window: nothing to do
}

} // namespace callinfoframetest
