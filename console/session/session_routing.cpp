// The session's reply handler and the walk of a received packet through its owners: the log-on
// and system-information managers, the station document, the CO lines and the reply handler,
// whose replies reach the session's models and, through the windows, the dialogs and views.

#include "session/session.h"

#include "calls/callqueue.h"
#include "calls/coclassmanager.h"
#include "common/sessionfacts.h"
#include "common/shared.h"
#include "msg/messages.h"
#include "pbxlink/receive/packetdispatch.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replyrequests.h"
#include "session/logmanager.h"
#include "session/sessionwindows.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"

#include <optional>

namespace {

// The station document as the reply handler sees it.
class StationDocReplies : public IReplyStationDoc {
public:
    explicit StationDocReplies(CSTADoc& doc) : doc_(doc) {}
    void SetNetStationStatus(uint16_t port, uint8_t status) override {
        doc_.SetNetStationStatus(port, status);
    }
    void SetStationName(uint16_t port, const QString& name) override {
        doc_.SetStationName(port, name);
    }
    QString GetStationNumber(uint16_t port) override { return doc_.GetStationNumber(port); }

private:
    CSTADoc& doc_;
};

// What the reply handler reaches: the session's models, and the windows for the rest.
class ReplyContext : public IReplyContext, private CSessionFactsRelay {
public:
    explicit ReplyContext(CSession& session)
        : CSessionFactsRelay(session), session_(session), requests_(session) {}

    ITraceSink* TraceSink() override { return session_.TraceSink(); }
    msg::MessageTarget* MainWindow() override { return session_.Windows().MainWindow(); }
    IReplyStationDoc* StationDoc() override {
        if (!stationDoc_)
            stationDoc_.emplace(session_.StationDoc());
        return &*stationDoc_;
    }
    // The call queue the session embeds; the queue window shows it.
    IQueueRingSink* QueueView() override { return &session_.CallQueue(); }
    IConfRoomStatusSink* ConfRoomDialog() override { return session_.Windows().ConfRoomDialog(); }
    ISmsDocTarget* SmsDoc() override { return session_.Windows().SmsDoc(); }
    IReplyForwarders& Forwarders() override { return session_.Windows().ReplyForwarders(); }
    IReplyDialogs& Dialogs() override { return session_.Windows().ReplyDialogs(); }
    IReplyRequests& Requests() override { return requests_; }

private:
    CSession& session_;
    std::optional<StationDocReplies> stationDoc_;
    CReplyRequestSender requests_;
};

// The session's side of the packet walk: its state, who the console is, and the owners of the
// received messages.
class PacketRoutes : public IPacketHandlers {
public:
    PacketRoutes(CSession& session, CQVNReplyHandler& replies)
        : session_(session), replies_(replies) {}

    bool IsAcknowledged() const override { return session_.LogManager().IsAcknowledged() != 0; }
    bool IsLoggedOn() const override { return session_.IsLoggedOn(); }
    RxContext ReceiveContext() override {
        return RxContext::For(session_.IsZQSystem(), session_.OwnNumber(),
                              session_.EightDigitMode(), session_.AssignedId(),
                              session_.TraceSink());
    }
    IRxOwner* Owner(RxOwner owner) override {
        switch (owner) {
        case RxOwner::LogOn:
            return &session_.LogManager();
        case RxOwner::SysInfo:
            return &session_.SysInfoManager();
        case RxOwner::Station:
            return &session_.StationDoc();
        case RxOwner::CoLine:
            return &session_.COManager();
        case RxOwner::Reply:
            return &replies_;
        case RxOwner::None:
            break;
        }
        return nullptr;
    }

private:
    CSession& session_;
    CQVNReplyHandler& replies_;
};

} // namespace

struct CSession::Routing {
    explicit Routing(CSession& session)
        : context(session), handler(context), routes(session, handler) {}

    ReplyContext context;
    CQVNReplyHandler handler;
    PacketRoutes routes;
};

void CSession::RoutingDeleter::operator()(Routing* routing) const {
    delete routing;
}

void CSession::CreateRouting() {
    routing_.reset(new Routing(*this));
}

CQVNReplyHandler& CSession::ReplyHandler() {
    return routing_->handler;
}

void CSession::OnPbxPacket(const QByteArray& packet) {
    DispatchReceivedPacket(packet, routing_->routes);
}
