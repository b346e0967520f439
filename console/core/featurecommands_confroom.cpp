// The conference room, prepaid call and voice-mailbox greeting commands.

#include "core/featurecommands.h"

#include "common/shared.h"
#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/routetargets.h"
#include "core/skinbuttonhost_impl.h"
#include "features/gui/confroomstatusdlg.h"
#include "features/gui/prepaidcalldlg.h"
#include "features/gui/vmibgreetingdlg.h"
#include "features/vmib.h"
#include "msg/messages.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/session.h"
#include "ui/dialogskin.h"
#include "ui/modal.h"

void OpenConfRoomDialog(CMainFrame& frame) {
    // Posting lets the caller finish first; the modal loop then starts from the main frame's
    // message handling.
    msg::postMessage(&frame, msg::WM_CONFROOM_OPEN);
}

void RunConfRoomDialog(CMainFrame& frame) {
    // The modal loop still delivers posted messages, so a second request can arrive while the
    // first call is waiting in modal::run. It finds the registered pop-up and brings it forward
    // instead of building another dialog.
    if (QWidget* open = frame.GetPopup(wnd::kPopupConfRoomStatus)) {
        open->raise();
        open->activateWindow();
        return;
    }
    CSession& session = frame.Session();
    // The dialog reports through a callback that holds the session by reference; that is sound
    // because the dialog lives on this stack frame and ends before the function returns.
    CConfRoomStatusDlg dialog(
        session.RequestContext(), frame.Registry(),
        [&session](const QString& titleKey, const QString& textKey) {
            session.ShowMessageBox(titleKey, textKey);
        },
        &frame);
    // Placed before the modal loop starts, so the window does not jump after it appears.
    dialogskin::CentreOver(dialog, frame);
    modal::run(dialog);
}

// The pointer is good only while the dialog is open, so look it up for each use instead of storing
// it.
msg::MessageTarget* CSkinButtonHost::ConfRoomDialog() {
    return frame_.Registry().FindPopup<CConfRoomStatusDlg>(wnd::kPopupConfRoomStatus);
}

bool CSkinButtonHost::SelectConfRoom(const QString& text) {
    // With no conference room dialog open the answer is false, the same as when SelectRoom refuses
    // the text.
    auto* dialog = frame_.Registry().FindPopup<CConfRoomStatusDlg>(wnd::kPopupConfRoomStatus);
    return dialog && dialog->SelectRoom(text);
}

namespace {

// The greeting dialog as the main frame's voice-mailbox forwarders see it.
class CVMIBGreetingPopup final : public CVMIBGreetingDlg, public IVMIBGreetingDlg {
public:
    // offers_ belongs to the derived class, so it is built after the dialog base and destroyed
    // before it; the registry offer therefore never outlasts the dialog it points to.
    CVMIBGreetingPopup(IRequestContext& requests, CWndRegistry& registry, QWidget* parent)
        : CVMIBGreetingDlg(requests, registry, parent),
          offers_(registry, wnd::kPopupVMIBGreeting, this, wnd::offers<IVMIBGreetingDlg>) {}
    void SetSlotList(int count, const QByteArray& slotBytes) override {
        // The class name is needed: an unqualified call would find this override again and recurse
        // without end. The same holds for the other forwarders of this kind below.
        CVMIBGreetingDlg::SetSlotList(count, slotBytes);
    }
    void SetGreetingRow(int slot, int greeting, int flag1, int flag2, int flag3) override {
        CVMIBGreetingDlg::SetGreetingRow(slot, greeting, flag1, flag2, flag3);
    }

private:
    CWndRegistry::SubclassOffers offers_;
};

// The prepaid call dialog as the main frame's prepaid forwarder sees it.
class CPrepaidCallPopup final : public CPrepaidCallDlg, public IPrepaidCallDlg {
public:
    // Same pairing as the greeting pop-up: the dialog does the work, and the interface lets the
    // forwarder reach it without knowing the dialog class.
    CPrepaidCallPopup(IRequestContext& requests, const CSTADoc& doc, CWndRegistry& registry,
                      QWidget* parent)
        : CPrepaidCallDlg(requests, doc, registry, parent),
          offers_(registry, wnd::kPopupPrepaidCall, this, wnd::offers<IPrepaidCallDlg>) {}
    void OnPrepaidInfo(int result, const QString& first, const QString& last,
                       const QString& amount) override {
        CPrepaidCallDlg::OnPrepaidInfo(result, first, last, amount);
    }

private:
    CWndRegistry::SubclassOffers offers_;
};

} // namespace

void OpenPrepaidCallDialog(CMainFrame& frame) {
    CSession& session = frame.Session();
    // On the stack, so the pop-up's registry offer ends when the function returns, however the
    // dialog was closed.
    CPrepaidCallPopup dialog(session.RequestContext(), session.StationDoc(), frame.Registry(),
                             &frame);
    dialog.DoModal();
}

void OpenVoiceMailGreeting(CMainFrame& frame) {
    CSession& session = frame.Session();
    const uint16_t type = session.RequestContext().SystemType();
    // The system type is read on each call and decides between the key sequence and the dialog;
    // only the second path registers a pop-up.
    if (!IsLongIdSystem(type)) {
        // Without the greeting dialog the console keys the recording sequence on its own set.
        CMsgPacket(session.RequestContext())
            .ReqMultiPktuEvent(session.RequestContext().OwnNumber(), vmib::GreetingKeys(type));
        return;
    }
    CVMIBGreetingPopup dialog(session.RequestContext(), frame.Registry(), &frame);
    dialog.DoModal();
}
