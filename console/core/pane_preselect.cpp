/*
 * Builds the pane as a child frame that takes its index from the template and holds a new
 * CPreselectView, which is given the main frame's registry and the frame itself.
 */
#include "core/pane_preselect.h"

#include "core/childframe.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "features/gui/preselectview.h"

namespace pane_preselect_detail {

// The pane's child frame: the view goes with it.
class PreselectPaneFrame : public CChildFrame {
public:
    PreselectPaneFrame(CMainFrame& mainFrame, int frameIndex)
        : CChildFrame(mainFrame, frameIndex) {}
    // Deleted in this destructor, while the CChildFrame part is still whole; a null view does no
    // harm.
    ~PreselectPaneFrame() override { delete View(); }
};

} // namespace pane_preselect_detail

namespace ppd = pane_preselect_detail;

QWidget* createPreselectPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new ppd::PreselectPaneFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(new CPreselectView(mainFrame.Registry(), frame));
    return frame;
}
