// The main frame's side of the call information window, the dial keypad pop-up and the CO line
// window: the keypad and CO line commands, and what the session hands them (a station's
// detail, the emptying of the CO line grid at the session reset).

#include "calls/gui/colinestatedlg.h"
#include "calls/gui/dialkeypaddlg.h"
#include "calls/gui/informview.h"
#include "calls/gui/keypadkeys.h"
#include "common/msgbox.h"
#include "core/mainframe.h"
#include "core/pane_inform.h"
#include "directory/phonebookpane.h"
#include "session/session.h"
#include "stations/gui/staview.h"

namespace mainframe_inform_detail {

constexpr int kKeypadCommand = 32851;
constexpr int kCOLineCommand = 32919;

// The CO line window's state in the settings.
constexpr int kCOLineShown = 80;
constexpr int kCOLineHidden = 81;

} // namespace mainframe_inform_detail

namespace mfi = mainframe_inform_detail;

// Opens or closes the pop-up keypad. A keypad that is already open is reused and only brought to
// the front with the focus, so repeated calls with true make no second dialog. Closing destroys
// the dialog instead of hiding it. With none open the pointer is null, and deleting null does
// nothing.
void CMainFrame::ShowKeypad(bool show) {
    if (show) {
        if (!keypad_) {
            keypad_ = new CDialKeypadDlg(*callInfo_, this);
            keypad_->show();
        }
        keypad_->raise();
        keypad_->activateWindow();
        keypad_->setFocus();
    } else {
        delete keypad_.data();
    }
}

// Flips the stored setting first, through a reference into settings_, then applies it where
// dlgOrInform says the keypad lives: inside the call information window or as a pop-up. A setting
// that is neither shown nor hidden stays as it is, and in pop-up mode it closes the keypad.
void CMainFrame::OnKeypadCommand() {
    int& keypad = settings_.keypad;
    if (keypad == keypadmode::kHidden)
        keypad = keypadmode::kShown;
    else if (keypad == keypadmode::kShown)
        keypad = keypadmode::kHidden;
    auto* inform = registry_.FindView<CInformView>(wnd::kViewInform);
    if (settings_.dlgOrInform == keypadmode::kInWindow && inform)
        inform->ArrangeControls();
    else if (settings_.dlgOrInform == keypadmode::kPopup)
        ShowKeypad(keypad == keypadmode::kShown);
    if (inform)
        inform->FocusDialEdit();
}

// Needs a logged-on session; otherwise it shows a message and leaves the setting alone. The dialog
// is made on first use and afterwards only hidden. For example, state 81 becomes 80 and the window
// is shown; the next call turns 80 back into 81 and hides it.
void CMainFrame::ToggleCOLineStateWindow() {
    if (!session_->IsLoggedOn()) {
        ShowMsgBoxKeys("#:dlg_about_cur_logonstatus", "#:title_error", kMsgBoxOk);
        return;
    }
    int& state = settings_.coLineView;
    if (state != mfi::kCOLineShown && state != mfi::kCOLineHidden)
        return;
    if (!coLineDlg_)
        coLineDlg_ = std::make_unique<CCOLineStateDlg>(*callInfo_, this);
    if (state == mfi::kCOLineHidden) {
        state = mfi::kCOLineShown;
        coLineDlg_->show();
        coLineDlg_->raise();
    } else {
        state = mfi::kCOLineHidden;
        coLineDlg_->hide();
    }
}

// Hands the current setting to those of the three windows that exist; a missing one is skipped.
void CMainFrame::ApplyNameOrder() {
    if (auto* book = registry_.FindView<IPhoneBookPane>(wnd::kViewPhoneBook))
        book->SetNameColumnOrder(settings_.nameOrder);
    if (auto* stations = registry_.FindView<CSTAView>(wnd::kViewStation))
        stations->ApplyNameOrder(settings_.nameOrder);
    if (auto* inform = registry_.FindView<CInformView>(wnd::kViewInform))
        inform->ApplyNameOrder(settings_.nameOrder);
}

// Last stop for commands OnFrameCommand does not know. The result is false when the call
// information window is missing or declines the command.
bool CMainFrame::OnCallInfoCommand(int command) {
    switch (command) {
    case mfi::kKeypadCommand:
        OnKeypadCommand();
        return true;
    case mfi::kCOLineCommand:
        ToggleCOLineStateWindow();
        return true;
    default: {
        auto* inform = registry_.FindView<CInformView>(wnd::kViewInform);
        return inform && inform->OnCommand(command);
    }
    }
}

CDialKeypadDlg* CMainFrame::KeypadDialog() const {
    return keypad_.data();
}
