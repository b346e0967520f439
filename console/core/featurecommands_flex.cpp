/*
 * Runs the flexible-button list dialog modally, or hands over to OpenZqFlexButtonDialog when the
 * session reports a long-identifier system. While the dialog is open it is offered in the frame's
 * window registry as IFlexBtnListDlg, so button data can be delivered to it through SetButtonData.
 */
#include "core/featurecommands.h"

#include "common/shared.h"
#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/routetargets.h"
#include "features/gui/flexbtnlistdlg.h"
#include "session/session.h"
#include "session/sysinfomanager.h"

namespace {

// The list dialog as the main frame's flexible-button forwarder sees it.
class CFlexBtnListPopup final : public CFlexBtnListDlg, public IFlexBtnListDlg {
public:
    CFlexBtnListPopup(IRequestContext& requests, const CSTADoc& doc, CWndRegistry& registry,
                      const PbxModel& pbx, QWidget* parent)
        : CFlexBtnListDlg(requests, doc, registry, pbx, parent),
          offers_(registry, wnd::kPopupFlexBtnList, this, wnd::offers<IFlexBtnListDlg>) {}
    // The qualified call reaches the dialog base's own method; an unqualified one would call this
    // override again without end.
    void SetButtonData(int index, int type, int value, const QString& text) override {
        CFlexBtnListDlg::SetButtonData(index, type, value, text);
    }

private:
    // As a member it is built after the dialog base and destroyed before it.
    CWndRegistry::SubclassOffers offers_;
};

} // namespace

void OpenFlexButtonDialog(CMainFrame& frame) {
    CSession& session = frame.Session();
    // The long-identifier systems program their buttons in a dialog of their own.
    if (IsLongIdSystem(session.SystemType())) {
        OpenZqFlexButtonDialog(frame);
        return;
    }
    CFlexBtnListDlg::PbxModel pbx;
    pbx.model = session.GetModelLetter();
    pbx.versionE5 = session.SysInfoManager().IsVersionE5() != 0;
    CFlexBtnListPopup dialog(session.RequestContext(), session.StationDoc(), frame.Registry(), pbx,
                             &frame);
    dialog.DoModal();
}
