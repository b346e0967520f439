// The main frame's call queue: embedded for the program's whole run (the queue window shows
// it), fed by the reply handler's ring reports while logged on, emptied by the session reset;
// and what it reaches of the frame (the session, the reply handler's own identifier, the
// station document, the phone book, the CO lines and the windows that exist).

#include "calllog/calllogmanager.h"
#include "calls/callqueue.h"
#include "calls/queuehost.h"
#include "core/mainframe.h"
#include "core/routetargets.h"
#include "pbxlink/replyhandler.h"
#include "session/sysinfomanager.h"

namespace framecalls {

class QueueHost : public IQueueHost {
public:
    explicit QueueHost(CMainFrame& frame) : frame_(frame) {}

    // IQueueCallContext
    uint16_t SystemType() const override { return frame_.SystemType(); }
    const CFrameSettings& Settings() const override { return frame_.Settings(); }
    CSTADoc* Stations() override { return &frame_.StationDoc(); }
    uint16_t MyId() const override { return frame_.ReplyHandler().GetMyId(); }
    bool LookupNumberSources(const QString& number, CallerContact* contact, int* source) override {
        return frame_.LookupNumberSources(number, contact, source);
    }
    ITraceSink* TraceSink() override { return frame_.TraceSink(); }
    // IQueueHost
    QString OwnNumber() const override { return frame_.SessionNumber(); }
    bool IsSuiteRoomFound() const override {
        return frame_.SysInfoManager().IsSuiteRoomFound() != 0;
    }
    IRequestContext& RequestContext() override { return frame_; }
    CCOClassManager* COLines() override { return &frame_.COManager(); }
    ICallLogEvents* CallLog() override { return &frame_.CallLogManager(); }
    IHuntGroupTree* HuntGroupTree() override { return nullptr; } // no SMS window yet
    void FocusDialEdit() override {
        if (auto* inform = dynamic_cast<IInformViewFocus*>(frame_.GetView(wnd::kViewInform)))
            inform->FocusDialEdit();
    }
    void RemoveParkEntries(uint16_t) override {}               // no park window yet
    void OnParkNumberReply(const QByteArray&, int) override {} // no park window yet

private:
    CMainFrame& frame_;
};

} // namespace framecalls

struct FrameCalls {
    explicit FrameCalls(CMainFrame& frame) : host(frame), queue(host) {}

    framecalls::QueueHost host;
    CCallQueue queue;
};

void FrameCallsDeleter::operator()(FrameCalls* calls) const {
    delete calls;
}

void CMainFrame::CreateCalls() {
    calls_.reset(new FrameCalls(*this));
}

CCallQueue& CMainFrame::CallQueue() {
    return calls_->queue;
}
