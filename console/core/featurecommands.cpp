#include "core/featurecommands.h"

#include "core/mainframe.h"
#include "core/routetargets.h"
#include "features/gui/alarmmessagedlg.h"
#include "features/gui/wakeupdlg.h"
#include "session/session.h"

void OpenWakeUpDialog(CMainFrame& frame) {
    CWakeUpDlg dialog(frame.Session(), &frame);
    dialog.DoModal();
}

namespace {

// The alarm window as the main frame's alarm forwarder sees it.
class CAlarmPopup final : public CAlarmMessageDlg, public IAlarmMessageDlg {
public:
    using CAlarmMessageDlg::CAlarmMessageDlg;
    void FormatAlarmText(int code, uintptr_t wParam, const QString& text) override {
        ShowAlarm(code, wParam, text);
    }
};

} // namespace

QWidget* CreateAlarmDialog(CMainFrame& frame) {
    return new CAlarmPopup(frame.Session().RequestContext(), &frame, frame.Registry(), &frame);
}
