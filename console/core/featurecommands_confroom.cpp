// The conference room, prepaid call and voice-mailbox greeting commands.

#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "core/skinbuttonhost_impl.h"
#include "features/gui/confroomstatusdlg.h"
#include "msg/messages.h"
#include "session/session.h"
#include "ui/modal.h"

void OpenConfRoomDialog(CMainFrame& frame) {
    msg::postMessage(&frame, msg::WM_CONFROOM_OPEN);
}

void RunConfRoomDialog(CMainFrame& frame) {
    if (QWidget* open = frame.GetPopup(wnd::kPopupConfRoomStatus)) {
        open->raise();
        open->activateWindow();
        return;
    }
    CSession& session = frame.Session();
    CConfRoomStatusDlg dialog(
        session.RequestContext(), frame.Registry(),
        [&session](const QString& titleKey, const QString& textKey) {
            session.ShowMessageBox(titleKey, textKey);
        },
        &frame);
    dialog.move(frame.geometry().center() - dialog.rect().center());
    modal::run(dialog);
}

msg::MessageTarget* CSkinButtonHost::ConfRoomDialog() {
    return dynamic_cast<CConfRoomStatusDlg*>(frame_.GetPopup(wnd::kPopupConfRoomStatus));
}

bool CSkinButtonHost::SelectConfRoom(const QString& text) {
    auto* dialog = dynamic_cast<CConfRoomStatusDlg*>(frame_.GetPopup(wnd::kPopupConfRoomStatus));
    return dialog && dialog->SelectRoom(text);
}
