/*
 * Builds the panes of the two call windows, the queue and the parked calls. Each create function
 * makes a child frame that owns a host object, then a view that gets this host and the main
 * frame's registry, and returns the frame. The host stores nothing but a reference to the main
 * frame, so what it tells a view is the state at the moment of the call.
 */
#include "core/pane_calls.h"

#include "calls/coclassmanager.h"
#include "calls/contactplugin.h"
#include "calls/gui/callwindowshost.h"
#include "calls/gui/parkview.h"
#include "calls/gui/queueview.h"
#include "core/childframe.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"

namespace pane_calls_detail {

// What the call windows need of the main frame and the session.
class CallWindowsHost : public ICallWindowsHost {
public:
    explicit CallWindowsHost(CMainFrame& frame) : frame_(frame) {}

    bool IsMainWindowActive() const override {
        // Qt counts a minimized window as visible, so isVisible alone would not rule it out.
        return frame_.isVisible() && !frame_.isMinimized() && frame_.isActiveWindow();
    }
    void BringMainWindowBack() override {
        // On a maximized window showNormal would also undo the maximizing, so it runs for a
        // minimized one only.
        if (frame_.isMinimized())
            frame_.showNormal();
        frame_.raise();
        frame_.activateWindow();
    }
    msg::MessageTarget* MainWindow() override { return &frame_; }
    int WorkWidth() const override { return frame_.GetWorkRect().width(); }
    void SetParkEntryCount(int count) override { frame_.SetParkEntryCount(count); }

    bool IsLoggedOn() const override { return frame_.Session().IsLoggedOn(); }
    uint8_t MyStatus() const override { return frame_.Session().ReplyHandler().GetMyStatus(); }
    uint8_t COState(uint16_t coNumber) const override {
        return frame_.Session().COManager().GetCOState(coNumber);
    }
    IRequestContext& RequestContext() override { return frame_.Session(); }
    ITraceSink* TraceSink() override { return frame_.TraceSink(); }
    const CFrameSettings& Settings() const override { return frame_.Settings(); }
    QString UserType() const override { return CQVNApp::GetUserType(); }
    QString ContactPluginPath() const override { return CContactPlugin::DefaultPath(); }

private:
    CMainFrame& frame_;
};

// A call window's child frame: it keeps the host its view uses for as long as the view lives.
class CallPaneFrame : public CChildFrame {
public:
    CallPaneFrame(CMainFrame& mainFrame, int frameIndex)
        : CChildFrame(mainFrame, frameIndex), host(mainFrame) {}
    // The view must go in this destructor body. Members are destroyed before the base class, so a
    // deletion left to CChildFrame would run when the host the view refers to is already gone.
    ~CallPaneFrame() override { delete View(); }

    CallWindowsHost host;
};

} // namespace pane_calls_detail

namespace pcl = pane_calls_detail;

QWidget* createQueuePane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pcl::CallPaneFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(
        new CQueueView(mainFrame.Session().CallQueue(), frame->host, mainFrame.Registry(), frame));
    return frame;
}

QWidget* createParkPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pcl::CallPaneFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(new CParkView(frame->host, mainFrame.Registry(), frame));
    return frame;
}
