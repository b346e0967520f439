// The main frame's side of the protocol trace: it is every writer's trace sink and hands the
// lines to the trace view, which it creates, shows and destroys.

#include "common/shared.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "pbxlink/gui/tracedlg.h"
#include "pbxlink/gui/traceviewdlg.h"
#include "session/session.h"

#include <QThread>

#include <utility>

ITraceSink* CMainFrame::TraceSink() {
    // Off the GUI thread the view cannot be asked: the line is posted and the view decides.
    if (QThread::currentThread() != thread())
        return this;
    return traceView_ && traceView_->TakesLines() ? this : nullptr;
}

void CMainFrame::Trace(uint16_t category, const QString& line) {
    // The view belongs to the GUI thread: a line written elsewhere travels as a copy.
    if (QThread::currentThread() != thread()) {
        msg::postMessage(this, msg::WM_TRACE_LINE, category, 0, line.toUtf8());
        return;
    }
    CTraceViewDlg::TraceOut(traceView_.get(), category, line);
}

void CMainFrame::CreateTraceView() {
    if (traceView_)
        return;
    // The view reads the category mask the trace dialogs keep.
    CQVNApp::LoadTraceOptions(settings_);
    traceView_ = std::make_unique<CTraceViewDlg>(settings_, this);
}

void CMainFrame::ShowTraceView() {
    CreateTraceView();
    traceView_->showNormal();
}

void CMainFrame::OnTraceViewClosed() {
    traceView_.reset();
}

bool CMainFrame::RouteTraceMessage(const msg::Message& m, intptr_t& result) {
    result = 0;
    switch (m.id) {
    case msg::WM_TRACE_LINE:
        CTraceViewDlg::TraceOut(traceView_.get(), uint16_t(m.wParam), QString::fromUtf8(m.data));
        return true;
    case msg::WM_TRACEVIEW_CLOSE:
        OnTraceViewClosed();
        return true;
    default:
        return false;
    }
}

namespace frametrace {

class TraceDlgHost : public ITraceDlgHost {
public:
    explicit TraceDlgHost(CMainFrame& frame) : frame_(frame) {}

    TraceOptions LoadTraceOptions() override {
        CFrameSettings& s = frame_.Settings();
        CQVNApp::LoadTraceOptions(s);
        return {s.traceMask, s.saveTrace, s.traceViewVisible};
    }
    void SaveTraceOptions(const TraceOptions& options) override {
        CFrameSettings& s = frame_.Settings();
        s.traceMask = options.mask;
        s.saveTrace = options.saveTrace;
        s.traceViewVisible = options.viewVisible;
        CQVNApp::SaveTraceOptions(s);
    }
    void ShowTraceView() override { frame_.ShowTraceView(); }
    CQVNReplyHandler& ReplyHandler() override { return frame_.Session().ReplyHandler(); }
    TestCallIdentity TestIdentity() const override {
        const CFrameSettings& s = std::as_const(frame_).Settings();
        const CSession& session = frame_.Session();
        return {IsLongIdSystem(s.systemType), session.EightDigitMode(), session.AssignedId(),
                s.consoleNumber};
    }
    void UseConfiguredNumber() override {
        frame_.Session().SetSessionNumber(std::as_const(frame_).Settings().consoleNumber);
    }
    void InitTestStations(int, int) override {}

private:
    CMainFrame& frame_;
};

} // namespace frametrace

std::unique_ptr<ITraceDlgHost> CMainFrame::CreateTraceDlgHost() {
    return std::make_unique<frametrace::TraceDlgHost>(*this);
}
