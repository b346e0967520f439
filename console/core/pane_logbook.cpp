/*
 * Builds the log book pane and carries out the print commands. The pane's child frame owns a
 * document and a host, both made before the view, and the host leads the view's requests to the
 * main frame and to windows found in its registry. RunLogBookCommand does not go through the pane:
 * it finds the inner form by its own registry slot, so its callers need only the main frame.
 */
#include "core/pane_logbook.h"

#include "calllog/gui/logbookhost.h"
#include "calllog/gui/logbooksubview.h"
#include "calllog/gui/logbookview.h"
#include "common/framesettings.h"
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/childframe.h"
#include "core/desktoplinks.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/menucommands.h"
#include "core/toolupwnd.h"
#include "directory/phonebookdoc.h"
#include "msg/msg.h"

#include <QPrinter>
#include <QUrl>

#include <memory>

namespace pane_logbook_detail {

// What the log book window needs of the main frame.
class LogBookHost : public ILogBookHost {
public:
    explicit LogBookHost(CMainFrame& frame) : frame_(frame) {}

    CSession& Session() override { return frame_.Session(); }
    // The station's own action, as a press on its button in the station window.
    void RunStationAction(uint16_t port) override {
        if (auto* stations = frame_.Registry().FindView<IStationActivation>(wnd::kViewStation))
            stations->ActivateStation(port);
    }
    bool ConfMode() const override {
        const auto* bar = frame_.Registry().FindView<IConferencePending>(wnd::kViewTooldown);
        // Any mode but 0 counts as on, while the phone book pane accepts only 1: mode 2 gives true
        // here and false there.
        return bar && bar->GetConfMode() != 0;
    }
    void SetConfMode(bool on) override {
        if (auto* bar = frame_.Registry().FindView<IConferencePending>(wnd::kViewTooldown))
            bar->SetConfMode(on ? 1 : 0);
    }
    const CPhoneBookDoc* PhoneBookDoc() const override { return &frame_.PhoneBookDoc(); }
    msg::MessageTarget* SmsWindow() override {
        return frame_.Registry().FindView<msg::MessageTarget>(wnd::kViewSMS);
    }
    bool OpenMailLink(const QUrl& link) override { return desktoplinks::OpenMail(frame_, link); }
    // Later calls return the same printer, so settings made on it last until the pane goes.
    QPrinter& Printer() override {
        // Made on first use: asking the print service for its printers takes a while.
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer_;
    }
    // This is a reference into the settings, so changes made through it need no copying back.
    std::vector<int32_t>& LogColumnOrder() override {
        return frame_.Settings().columnOrders[kCallLogList];
    }
    QWidget* MainWindow() override { return &frame_; }

private:
    CMainFrame& frame_;
    std::unique_ptr<QPrinter> printer_;
};

// The log book's child frame: it keeps the document and the host for as long as the view
// lives.
class LogBookPaneFrame : public CChildFrame {
public:
    LogBookPaneFrame(CMainFrame& mainFrame, int frameIndex)
        : CChildFrame(mainFrame, frameIndex), host(mainFrame), doc(mainFrame.Registry()) {}
    // The body runs before the members are destroyed, so doc and host still exist while the view
    // goes.
    ~LogBookPaneFrame() override { delete View(); }

    LogBookHost host;
    CLogBookDoc doc;
};

} // namespace pane_logbook_detail

namespace plb = pane_logbook_detail;

QWidget* createLogBookPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new plb::LogBookPaneFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(new CLogBookView(frame->host, mainFrame.Registry(), frame));
    return frame;
}

bool RunLogBookCommand(CMainFrame& mainFrame, int command) {
    auto* log = mainFrame.Registry().FindView<CLogBookSubView>(wnd::kViewLogBookSub);
    switch (command) {
    // Both Print ids share one switch, so their values must differ from each other and from
    // cmd::kPageSetup. The result is true even without an open log book: it says that the command
    // belongs here, not that something was printed.
    case CToolupView::kPrint:
    case cmd::kPrint:
        if (log)
            log->PrintLog();
        return true;
    case cmd::kPageSetup:
        if (log)
            log->PageSetup();
        return true;
    default:
        return false;
    }
}
