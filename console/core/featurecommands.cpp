/*
 * Runs feature dialogs modally, either straight from a command or, for dialogs that a report asks
 * for, through a message CReplyDialogOpener posts to itself. A busy flag per dialog is set when
 * the message is posted and cleared when the dialog has closed, so it spans both the wait and the
 * run. The alarm window differs: it is created on the heap and returned to the caller.
 */
#include "core/featurecommands.h"

#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/routetargets.h"
#include "features/accountcode.h"
#include "features/gui/alarmmessagedlg.h"
#include "features/gui/digitinputdlg.h"
#include "features/gui/mystatusdlg.h"
#include "features/gui/qvncanceldlg.h"
#include "features/gui/wakeupdlg.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "ui/modal.h"

#include <QPoint>

void OpenWakeUpDialog(CMainFrame& frame) {
    CWakeUpDlg dialog(frame.Session(), &frame);
    dialog.DoModal();
}

void OpenAccountCodeDialog(CMainFrame& frame) {
    CAccountCodeDlg dialog(&frame);
    // DoModal gives 1 for OK; any other result sends nothing. The text is read while the dialog
    // object still exists.
    if (dialog.DoModal() == 1)
        accountcode::Send(frame.Session().RequestContext(), dialog.Text());
}

void OpenRangeCancelDialog(CMainFrame& frame) {
    CQVNCancelDlg dialog(frame.Session().RequestContext(), frame.Session().StationDoc(), &frame);
    dialog.DoModal();
}

namespace {

// The alarm window as the main frame's alarm forwarder sees it.
class CAlarmPopup final : public CAlarmMessageDlg, public IAlarmMessageDlg {
public:
    // Members are built after the dialog base, in declaration order: first the registry offer
    // under the alarm pop-up id, then the pass-on object.
    explicit CAlarmPopup(CMainFrame& frame)
        : CAlarmMessageDlg(frame.Session().RequestContext(), &frame, frame.Registry(), &frame),
          offers_(frame.Registry(), wnd::kPopupAlarmMessage, this, wnd::offers<IAlarmMessageDlg>),
          passOn_(MakeAlarmPassOn(frame)) {
        // The dialog base gets a bare pointer, while passOn_ keeps the ownership.
        SetPassOn(passOn_.get());
    }
    void FormatAlarmText(int code, uintptr_t wParam, const QString& text) override {
        ShowAlarm(code, wParam, text);
    }

private:
    CWndRegistry::SubclassOffers offers_;
    std::unique_ptr<IAlarmPassOn> passOn_;
};

} // namespace

QWidget* CreateAlarmDialog(CMainFrame& frame) {
    // On the heap because the window has to outlive this call, unlike the stack dialogs above.
    return new CAlarmPopup(frame);
}

namespace {
// These ids are posted only to the opener itself, so they need to differ only from each other.
constexpr uint32_t kOpenMyStatus = 1;
constexpr uint32_t kOpenMusic = 2;
constexpr uint32_t kOpenDateTime = 3;
// The window opens just below the left end of the upper tool bar.
constexpr QPoint kMyStatusOffset{20, 30};
} // namespace

void CReplyDialogOpener::OpenMyStatusLater() {
    if (myStatusBusy_)
        return;
    // Set before posting, so a second report arriving before the message is handled is dropped.
    myStatusBusy_ = true;
    msg::postMessage(this, kOpenMyStatus);
}

intptr_t CReplyDialogOpener::onMessage(const msg::Message& m) {
    if (m.id == kOpenMyStatus)
        RunMyStatus();
    else if (m.id == kOpenMusic)
        RunMusic();
    else if (m.id == kOpenDateTime)
        RunDateTime();
    return 0;
}

void CReplyDialogOpener::OpenDateTimeLater(const PbxDateTime& when, int hourMode,
                                           uint8_t modeByte) {
    // Tested before the values are stored, so a late report cannot change those held for a dialog
    // already pending or open.
    if (dateTimeBusy_)
        return;
    dateTimeBusy_ = true;
    dateTime_ = when;
    hourMode_ = hourMode;
    dateOrder_ = modeByte;
    msg::postMessage(this, kOpenDateTime);
}

void CReplyDialogOpener::RunMyStatus() {
    CQVNReplyHandler& replies = frame_.Session().ReplyHandler();
    // Ring mode and forward flag are read now, not when the message was posted, so the dialog
    // shows the latest stored values.
    CMyStatusDlg dialog(frame_.Session(), replies.GetRingMode(), replies.GetRingModeFlag() != 0,
                        frame_.Settings().forwardNumber, &frame_);
    dialog.move(frame_.mapToGlobal(kMyStatusOffset));
    modal::run(dialog);
    // Until this line further own-status requests are ignored; an early return added above it
    // would block the window for good.
    myStatusBusy_ = false;
}

void CReplyDialogOpener::OpenMusicLater(uint8_t channel) {
    if (musicBusy_)
        return;
    musicBusy_ = true;
    // The channel is kept here because the message carries only its id; RunMusic hands it to the
    // dialog.
    musicChannel_ = channel;
    msg::postMessage(this, kOpenMusic);
}
