// The session's call queue and call log: the queue, embedded for the program's whole run (the
// queue window shows it) and fed by the reply handler's ring reports while logged on; the
// call-log manager it feeds with its LogView recordsets and row writer (the log book window
// takes the list's side once it exists); and what they reach of the session and the windows.

#include "session/session.h"

#include "calllog/callloghost.h"
#include "calllog/calllogmanager.h"
#include "calllog/logbookrows.h"
#include "calllog/logviewrecordset.h"
#include "calls/callqueue.h"
#include "calls/queuehost.h"
#include "common/sessionfacts.h"
#include "directory/callerlookup.h"
#include "directory/directoryservice.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/sessionwindows.h"
#include "session/sysinfomanager.h"

#include <QDateTime>

namespace {

// Adapter through which the call queue reaches the session. It stores only a reference to the
// session and asks it again on each call, so answers follow the session's present state; the
// session must outlive it.
class QueueHost : public IQueueHost, private CSessionFactsRelay {
public:
    explicit QueueHost(CSession& session) : CSessionFactsRelay(session), session_(session) {}

    // IQueueCallContext
    const CFrameSettings& Settings() const override { return session_.Settings(); }
    CSTADoc* Stations() override { return &session_.StationDoc(); }
    uint16_t MyId() const override { return session_.ReplyHandler().GetMyId(); }
    bool LookupNumberSources(const QString& number, CallerContact* contact, int* source) override {
        return LookupCallerContact(session_.Directory(), number, contact, source);
    }
    ITraceSink* TraceSink() override { return session_.TraceSink(); }
    // IQueueHost
    bool IsSuiteRoomFound() const override {
        return session_.SysInfoManager().IsSuiteRoomFound() != 0;
    }
    IRequestContext& RequestContext() override { return session_; }
    CCOClassManager* COLines() override { return &session_.COManager(); }
    // Fetched on each call and not stored, so this host can be built before the call log exists;
    // the log must exist by the time this is called.
    ICallLogEvents* CallLog() override { return &session_.CallLogManager(); }
    IHuntGroupTree* HuntGroupTree() override { return session_.Windows().HuntGroupTree(); }
    void FocusDialEdit() override { session_.Windows().FocusDialEdit(); }
    IParkWindow* ParkWindow() override { return session_.Windows().ParkWindow(); }
    // The session's boxes wait until the work in hand is done.
    void ShowErrorBox(const QString& titleKey, const QString& textKey) override {
        session_.ShowMessageBox(titleKey, textKey);
    }
    bool IsOnCall() const override { return session_.ReplyHandler().IsOnCall(); }
    bool IsOnCoCall() const override { return session_.ReplyHandler().IsOnCoCall(); }
    int PendingStationFlag() const override { return session_.ReplyHandler().GetPendingFlag(); }
    uint16_t PendingStationPort() const override {
        return session_.ReplyHandler().GetPendingPort();
    }
    // Flag and port are cleared in one call, so PendingStationFlag() gives 0 and
    // PendingStationPort() gives kNoPort together, with no old port left beside a cleared flag.
    void ClearPendingStation() override {
        session_.ReplyHandler().SetPendingStation(0, CQVNReplyHandler::kNoPort);
    }
    void SetParkCallIsCo(int flag) override { session_.ReplyHandler().SetParkCallIsCo(flag); }
    bool ParkCallIsCo() const override { return session_.ReplyHandler().GetParkCallIsCo(); }

private:
    CSession& session_;
};

// The call log's counterpart of QueueHost: it too keeps nothing but the session reference and
// passes each question on when it is asked.
class CallLogHost : public ICallLogHost, private CSessionFactsRelay {
public:
    explicit CallLogHost(CSession& session) : CSessionFactsRelay(session), session_(session) {}

    const CFrameSettings& Settings() const override { return session_.Settings(); }
    CSTADoc* Stations() override { return &session_.StationDoc(); }
    uint16_t MyId() const override { return session_.ReplyHandler().GetMyId(); }
    // Contacts() and Database() hand out the same directory service, seen through two interfaces.
    IContactLookup& Contacts() override { return session_.Directory(); }
    IDirectoryHost& Database() override { return session_.Directory(); }
    bool AdminLock() const override { return session_.SysInfoManager().GetAdminLock() != 0; }
    bool IsSuiteRoomFound() const override {
        return session_.SysInfoManager().IsSuiteRoomFound() != 0;
    }
    QDateTime CurrentTime() const override { return QDateTime::currentDateTime(); }
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override {
        session_.ShowMessageBox(titleKey, textKey);
    }
    // Takes the text itself, where ShowMessageBox takes a text key; only the title is a key here,
    // and it is fixed.
    void ShowErrorText(const QString& text) override {
        session_.ShowMessageText("#:title_error", text);
    }
    ICallLogList* LogList() override { return session_.Windows().LogList(); }

private:
    CSession& session_;
};

} // namespace

// Members are built in declaration order, so host must stay above queue, whose constructor
// receives it. Destruction runs in reverse, and the queue goes while its host still stands.
struct CSession::Calls {
    explicit Calls(CSession& session) : host(session), queue(host) {}

    QueueHost host;
    CCallQueue queue;
};

// The declaration order is a dependency chain: rows needs host and sets, manager needs host and
// rows. Reordering the members would pass on objects not yet constructed. Directory() is already
// called during construction, so the directory must be available by then.
struct CSession::CallLog {
    explicit CallLog(CSession& session)
        : host(session), sets(session.Directory()), rows(host, sets), manager(host, rows) {}

    CallLogHost host;
    CLogViewSets sets;
    CLogBookRows rows;
    CCallLogManager manager;
};

// Defined here because Calls is complete only in this file; deleting it through an incomplete type
// would skip the destructors of the queue and its host.
void CSession::CallsDeleter::operator()(Calls* calls) const {
    delete calls;
}

void CSession::CallLogDeleter::operator()(CallLog* log) const {
    delete log;
}

// Must run before the first CallQueue(). A second call would destroy the earlier queue and leave
// references to it dangling.
void CSession::CreateCalls() {
    calls_.reset(new Calls(*this));
}

void CSession::CreateCallLog() {
    callLog_.reset(new CallLog(*this));
}

// Dereferences without a check. ResetSession() comes through here even when no log-on was
// completed, so the queue has to exist before any reset.
CCallQueue& CSession::CallQueue() {
    return calls_->queue;
}

// ResetSession() empties the log through this manager only after the row count has been tested for
// the automatic export; the other order would lose the rows.
CCallLogManager& CSession::CallLogManager() {
    return callLog_->manager;
}

CLogViewSets& CSession::LogViewSets() {
    return callLog_->sets;
}

// Gives the session's own row writer even while a log book window exists, unlike CallLogRows(),
// which prefers the window.
CLogBookRows& CSession::CallLogRowWriter() {
    return callLog_->rows;
}

// The answer changes when the window appears or goes, so ask again for each piece of work and
// don't keep the reference. ResetSession() takes it once, so the count it tests and the export
// come from the same object.
ICallLogRows& CSession::CallLogRows() {
    // The log book window answers with its own noted count once it exists.
    if (ICallLogRows* view = windows_.LogBookRows())
        return *view;
    return callLog_->rows;
}
