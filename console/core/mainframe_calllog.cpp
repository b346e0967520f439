// The main frame's call log: the call-log manager, embedded for the program's whole run and fed
// by the call queue; the shared LogView recordsets; the row writer and archive of the log book
// (the log book window takes the list's side once it exists); and what they reach of the frame.

#include "calllog/callloghost.h"
#include "calllog/calllogmanager.h"
#include "calllog/logbookrows.h"
#include "calllog/logviewrecordset.h"
#include "common/paneviews.h"
#include "core/mainframe.h"
#include "directory/directoryservice.h"
#include "pbxlink/replyhandler.h"
#include "session/sysinfomanager.h"

namespace framecalllog {

class CallLogHost : public ICallLogHost {
public:
    explicit CallLogHost(CMainFrame& frame) : frame_(frame) {}

    uint16_t SystemType() const override { return frame_.SystemType(); }
    const CFrameSettings& Settings() const override { return frame_.Settings(); }
    CSTADoc* Stations() override { return &frame_.StationDoc(); }
    uint16_t MyId() const override { return frame_.ReplyHandler().GetMyId(); }
    QString OwnNumber() const override { return frame_.SessionNumber(); }
    IContactLookup& Contacts() override { return frame_.Directory(); }
    IDirectoryHost& Database() override { return frame_.Directory(); }
    bool AdminLock() const override { return frame_.SysInfoManager().GetAdminLock() != 0; }
    bool IsSuiteRoomFound() const override {
        return frame_.SysInfoManager().IsSuiteRoomFound() != 0;
    }
    QDateTime CurrentTime() const override { return QDateTime::currentDateTime(); }
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override {
        frame_.ShowMessageBox(titleKey, textKey);
    }
    void ShowErrorText(const QString& text) override {
        frame_.ShowMessageText("#:title_error", text);
    }
    ICallLogList* LogList() override {
        return dynamic_cast<ICallLogList*>(frame_.GetView(wnd::kViewLogBookSub));
    }

private:
    CMainFrame& frame_;
};

} // namespace framecalllog

struct FrameCallLog {
    explicit FrameCallLog(CMainFrame& frame)
        : host(frame), sets(frame.Directory()), rows(host, sets), manager(host, rows) {}

    framecalllog::CallLogHost host;
    CLogViewSets sets;
    CLogBookRows rows;
    CCallLogManager manager;
};

void FrameCallLogDeleter::operator()(FrameCallLog* log) const {
    delete log;
}

void CMainFrame::CreateCallLog() {
    callLog_.reset(new FrameCallLog(*this));
}

CCallLogManager& CMainFrame::CallLogManager() {
    return callLog_->manager;
}

CLogViewSets& CMainFrame::LogViewSets() {
    return callLog_->sets;
}

ICallLogRows& CMainFrame::CallLogRows() {
    // The log book window answers with its own noted count once it exists.
    if (auto* view = dynamic_cast<ICallLogRows*>(GetView(wnd::kViewLogBookSub)))
        return *view;
    return callLog_->rows;
}
