// The class-of-service and authorization code dialogs of the Tool menu.
#include "core/featurecommands.h"

#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/routetargets.h"
#include "features/gui/authcodedlg.h"
#include "features/gui/cngcosdlg.h"
#include "features/gui/tempcosdlg.h"
#include "session/session.h"

void OpenChangeCosDialog(CMainFrame& frame) {
    CSession& session = frame.Session();
    CCngCosDlg dialog(session.RequestContext(), session.StationDoc(), session.GetModelLetter(),
                      &frame);
    dialog.DoModal();
}

void OpenTempCosDialog(CMainFrame& frame) {
    CTempCosDlg dialog(frame.Session().RequestContext(), frame.Session().StationDoc(), &frame);
    dialog.DoModal();
}

namespace {

// The authorization code dialog as the main frame's reply forwarders see it.
class CAuthCodePopup final : public CAuthCodeDlg, public IAuthCodeDlg {
public:
    CAuthCodePopup(IRequestContext& requests, const CSTADoc& doc, CWndRegistry& registry,
                   QWidget* parent)
        : CAuthCodeDlg(requests, doc, registry, parent),
          offers_(registry, wnd::kPopupAuthCode, this, wnd::offers<IAuthCodeDlg>) {}
    void OnAuthCodeInfo(int type, int b1, int b2, int limit, int count) override {
        CAuthCodeDlg::OnAuthCodeInfo(type, b1, b2, limit, count);
    }
    void OnAuthCodeData(int type, int index, const QString& code, int day, int night,
                        int timed) override {
        CAuthCodeDlg::OnAuthCodeData(type, index, code, day, night, timed);
    }
    void ShowResult(int type, int index, int ok, int reason) override {
        CAuthCodeDlg::ShowResult(type, index, ok, reason);
    }

private:
    CWndRegistry::SubclassOffers offers_;
};

} // namespace

void OpenAuthCodeDialog(CMainFrame& frame) {
    CAuthCodePopup dialog(frame.Session().RequestContext(), frame.Session().StationDoc(),
                          frame.Registry(), &frame);
    dialog.DoModal();
}
