// The main frame's side of the PBX session: the session's operations the other windows call on
// the frame, and the settings the session saves through it.

#include "core/mainframe.h"

#include "core/qvnapp.h"
#include "session/session.h"

int CMainFrame::FillPhoneBookPorts() {
    return session_->FillPhoneBookPorts();
}

uint8_t CMainFrame::GetModelLetter() const {
    return session_->GetModelLetter();
}

void CMainFrame::SaveSettings() {
    TakeColumnOrders();
    app_.SaveSettings(settings_);
}
