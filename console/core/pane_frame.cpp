/*
 * Builds the main frame's own panes: the menu strip, the two tool bars and the title window. Each
 * create function makes a FramePane, creates the view and hands it to Show, which places it in the
 * child frame and in the main frame's registry. From then on other panes can find the view by its
 * slot, until the pane's destructor clears it. The hosts turn the views' requests into calls on
 * the main frame, its session and its settings.
 */
#include "core/pane_frame.h"

#include "calls/callqueue.h"
#include "common/wndregistry.h"
#include "core/childframe.h"
#include "core/desktoplinks.h"
#include "core/doctemplate.h"
#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/pane_logbook.h"
#include "core/qvnapp.h"
#include "core/recorderhandoff.h"
#include "core/titlewnd.h"
#include "core/tooldownwnd.h"
#include "core/toolupwnd.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "stations/stadoc.h"

#include <QUrl>

#include <memory>

namespace pane_frame_detail {

// A pane of the frame's own: it keeps its view's host for as long as the view lives and holds
// the view's registry slot.
template <typename Host> class FramePane : public CChildFrame {
public:
    // The host is complete before any view exists, because the create functions pass it to the
    // view's constructor. Any Host type must be constructible from a CMainFrame&.
    FramePane(CMainFrame& mainFrame, int frameIndex, int viewIndex)
        : CChildFrame(mainFrame, frameIndex), host(mainFrame), viewIndex_(viewIndex) {}
    ~FramePane() override {
        // The slot is cleared only while it still holds this pane's view, so a pane that is
        // destroyed late does not remove the view of its successor.
        if (MainFrame().GetView(viewIndex_) == View())
            MainFrame().SetView(viewIndex_, nullptr);
        // Deleted after the slot is emptied, so that a lookup there cannot return a dying view,
        // and before the member host is destroyed.
        delete View();
    }
    // The view shown in the pane and registered with its interfaces.
    template <typename V, typename... I> void Show(V* view, wnd::Offers<I...> offers = {}) {
        SetView(view);
        MainFrame().Registry().SetView(viewIndex_, view, offers);
    }

    Host host;

private:
    int viewIndex_;
};

// The upper tool bar's view of the frame.
class ToolupHost : public IToolupHost {
public:
    // The lambda captures the main frame itself and not the parameter, so it stays valid after the
    // constructor for as long as the main frame lives. It asks for the session only when there is
    // a message to show.
    explicit ToolupHost(CMainFrame& frame)
        : frame_(frame), recorder_([&frame](const QString& title, const QString& text) {
              frame.Session().Windows().ShowMessageBox(title, text);
          }) {}

    IRequestContext& Requests() override { return frame_.Session(); }
    int WakeupOrRecorder() const override { return frame_.Settings().wakeupOrRecorder; }
    int NameOrder() const override { return frame_.Settings().nameOrder; }
    QString UserType() const override { return CQVNApp::GetUserType(); }
    void PostToMainWindow(uint32_t message) override { msg::postMessage(&frame_, message); }
    void ShowBox(const QString& titleKey, const QString& textKey) override {
        frame_.Session().Windows().ShowMessageBox(titleKey, textKey);
    }
    void OpenUrl(const QUrl& url) override { desktoplinks::OpenMail(frame_, url); }
    const CQueueCall* CurrentCall() const override {
        return frame_.Session().CallQueue().GetCurrentCall();
    }
    uint8_t MyStatus() const override { return frame_.Session().ReplyHandler().GetMyStatus(); }
    CRecorderHandoff& Recorder() override { return recorder_; }
    // Without a log book window this does nothing, and the result that is dropped here would be
    // true even then.
    void PrintCallLog() override { RunLogBookCommand(frame_, CToolupView::kPrint); }
    void OpenWakeUp() override { OpenWakeUpDialog(frame_); }
    void OpenPaging() override { OpenPagingDialog(frame_); }

private:
    CMainFrame& frame_;
    CRecorderHandoff recorder_;
};

// The lower tool bar's view of the frame.
class TooldownHost : public ITooldownHost {
public:
    explicit TooldownHost(CMainFrame& frame) : frame_(frame) {}

    IRequestContext& Requests() override { return frame_.Session(); }
    uint8_t MyStatus() const override { return frame_.Session().ReplyHandler().GetMyStatus(); }
    int RingMode() const override { return frame_.Session().ReplyHandler().GetRingMode(); }
    bool IsOnCall() const override { return frame_.Session().ReplyHandler().IsOnCall(); }
    uint16_t PortByNumber(const QString& number) const override {
        return frame_.Session().StationDoc().GetPortByNumber(number);
    }
    int StatusFlag(uint16_t port) const override {
        return frame_.Session().StationDoc().GetStatusFlag(port);
    }
    uint8_t StationStatus(uint16_t port) const override {
        return frame_.Session().StationDoc().GetStationStatus(port);
    }
    QString ForwardNumber() const override { return frame_.Settings().forwardNumber; }
    bool RunQueueCommand(QueueCommand command) override {
        // The tool bar's QueueCommand and the main frame's are separate enums, so values are
        // mapped by name and not cast. A value without a case here leaves the switch and returns
        // false.
        switch (command) {
        case QueueCommand::Park:
            return frame_.RunQueueCommand(CMainFrame::QueueCommand::Park);
        case QueueCommand::Hold:
            return frame_.RunQueueCommand(CMainFrame::QueueCommand::Hold);
        case QueueCommand::Release:
            return frame_.RunQueueCommand(CMainFrame::QueueCommand::Release);
        }
        return false;
    }
    void ShowBox(const QString& titleKey, const QString& textKey) override {
        frame_.Session().Windows().ShowMessageBox(titleKey, textKey);
    }

private:
    CMainFrame& frame_;
};

// The title window needs nothing of the frame but the layout mode it starts with.
struct NoHost {
    // FramePane builds its host from the main frame whatever the type, so this constructor accepts
    // one and ignores it.
    explicit NoHost(CMainFrame&) {}
};

} // namespace pane_frame_detail

namespace pfd = pane_frame_detail;

QWidget* createMenuPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame =
        new pfd::FramePane<CFrameCommandHost>(mainFrame, tmpl.FrameIndex(), wnd::kViewMenu);
    frame->Show(new CMenuView(frame->host, frame));
    return frame;
}

QWidget* createToolupPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame =
        new pfd::FramePane<pfd::ToolupHost>(mainFrame, tmpl.FrameIndex(), wnd::kViewToolup);
    frame->Show(new CToolupView(frame->host, frame));
    return frame;
}

QWidget* createTooldownPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame =
        new pfd::FramePane<pfd::TooldownHost>(mainFrame, tmpl.FrameIndex(), wnd::kViewTooldown);
    // The inform, log book and phone book panes look up this slot as IConferencePending to read
    // and set the conference mode, so the offer must stay with this view.
    frame->Show(new CTooldownView(frame->host, frame), wnd::offers<IConferencePending>);
    return frame;
}

QWidget* createTitlePane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pfd::FramePane<pfd::NoHost>(mainFrame, tmpl.FrameIndex(), wnd::kViewTitle);
    frame->Show(new CTitleView(mainFrame.Settings().layoutMode, frame));
    return frame;
}
