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
    // The model letter goes in besides the station data; the temporary dialog below is built
    // without it.
    CSession& session = frame.Session();
    CCngCosDlg dialog(session.RequestContext(), session.StationDoc(), session.GetModelLetter(),
                      &frame);
    dialog.DoModal();
}

void OpenTempCosDialog(CMainFrame& frame) {
    // Lives on the stack for one modal run, and needs no registry because no reply forwarder looks
    // it up here.
    CTempCosDlg dialog(frame.Session().RequestContext(), frame.Session().StationDoc(), &frame);
    dialog.DoModal();
}

namespace {

// The authorization code dialog as the main frame's reply forwarders see it.
class CAuthCodePopup final : public CAuthCodeDlg, public IAuthCodeDlg {
public:
    // The dialog base is complete before offers_ presents this object as IAuthCodeDlg, so a
    // forwarder cannot meet a half-built dialog base.
    CAuthCodePopup(IRequestContext& requests, const CSTADoc& doc, CWndRegistry& registry,
                   QWidget* parent)
        : CAuthCodeDlg(requests, doc, registry, parent),
          offers_(registry, wnd::kPopupAuthCode, this, wnd::offers<IAuthCodeDlg>) {}
    void OnAuthCodeInfo(const AuthCodeInfoReply& reply) override {
        // Qualified so that the dialog's own handler runs, not this override again.
        CAuthCodeDlg::OnAuthCodeInfo(reply);
    }
    void OnAuthCodeData(const AuthCodeSettingReply& code) override {
        CAuthCodeDlg::OnAuthCodeData(code);
    }
    void ShowResult(const AuthCodeSetResult& result) override { CAuthCodeDlg::ShowResult(result); }

private:
    CWndRegistry::SubclassOffers offers_;
};

} // namespace

void OpenAuthCodeDialog(CMainFrame& frame) {
    // Needs the registry, unlike the two class-of-service dialogs, since replies arrive while it
    // is open and are passed to it through its pop-up entry.
    CAuthCodePopup dialog(frame.Session().RequestContext(), frame.Session().StationDoc(),
                          frame.Registry(), &frame);
    dialog.DoModal();
}
