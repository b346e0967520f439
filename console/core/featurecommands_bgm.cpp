// The background music command and the dialog its report opens; the alarm window's way to the
// SMS dialogs.

#include "common/wndregistry.h"
#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "features/gui/alarmmessagedlg.h"
#include "features/gui/musicdlg.h"
#include "features/music.h"
#include "messaging/gui/smssenddlg.h"
#include "messaging/gui/smsview.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "ui/modal.h"

#include <QLineEdit>

void OpenMusicDialog(CMainFrame& frame) {
    CSession& session = frame.Session();
    // The flag pairs this read with the report that opens the dialog.
    session.ReplyHandler().SetDialogRequested(true);
    if (!music::SendRead(session.RequestContext()))
        session.ReplyHandler().SetDialogRequested(false);
}

void CReplyDialogOpener::RunMusic() {
    CSession& session = frame_.Session();
    CMusicDlg dialog(session.RequestContext(), session.GetModelLetter(), &frame_);
    dialog.SetChannel(musicChannel_);
    dialog.DoModal();
    musicBusy_ = false;
}

namespace {

// The alarm text handed to the SMS window's dialogs, opened on their send page.
class CAlarmSmsPassOn final : public IAlarmPassOn {
public:
    explicit CAlarmSmsPassOn(CMainFrame& frame) : frame_(frame) {}

    bool ToKeyset(const QString& text) override {
        CSMSView* view = SmsView();
        return view && view->OpenKeysetWithText(text);
    }
    bool ToMobile(const QString& text) override {
        CSMSView* view = SmsView();
        if (!view)
            return false;
        view->OpenMobile(0);
        CSMSSendDlg* dialog = view->MobileDialog();
        if (!dialog)
            return false;
        dialog->SetMessageText(text);
        dialog->SearchBox()->setFocus();
        dialog->SearchBox()->selectAll();
        return true;
    }

private:
    CSMSView* SmsView() const { return frame_.Registry().FindView<CSMSView>(wnd::kViewSMS); }

    CMainFrame& frame_;
};

} // namespace

std::unique_ptr<IAlarmPassOn> MakeAlarmPassOn(CMainFrame& frame) {
    return std::make_unique<CAlarmSmsPassOn>(frame);
}
