/*
 * Runs two modal dialogs on the session's request context: the button list for long-identifier
 * systems and the station names. The button list is offered in the frame's registry as
 * IZqFlexBtnListDlg while it exists, so reported rows reach it through SetButtonRow.
 */
#include "core/featurecommands.h"

#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/routetargets.h"
#include "features/gui/stationnamedlg.h"
#include "features/gui/zqflexbtnlistdlg.h"
#include "session/session.h"

namespace {

// The list dialog as the main frame's button-report forwarder sees it.
class CZqFlexBtnPopup final : public CZqFlexBtnListDlg, public IZqFlexBtnListDlg {
public:
    CZqFlexBtnPopup(IRequestContext& requests, CWndRegistry& registry, QWidget* parent)
        : CZqFlexBtnListDlg(requests, registry, parent),
          offers_(registry, wnd::kPopupZqFlexBtnList, this, wnd::offers<IZqFlexBtnListDlg>) {}
    // Naming the base in the call keeps this override from calling itself.
    void SetButtonRow(int number, int type, const QString& text, int option, int access) override {
        CZqFlexBtnListDlg::SetButtonRow(number, type, text, option, access);
    }

private:
    // Destroyed before the dialog base, as members go first.
    CWndRegistry::SubclassOffers offers_;
};

} // namespace

void OpenZqFlexButtonDialog(CMainFrame& frame) {
    CZqFlexBtnPopup dialog(frame.Session().RequestContext(), frame.Registry(), &frame);
    dialog.DoModal();
}

void OpenStationNameDialog(CMainFrame& frame) {
    CStationNameDlg dialog(frame.Session().RequestContext(), frame.Session().StationDoc(),
                           frame.GetModelLetter(), &frame);
    dialog.DoModal();
}
