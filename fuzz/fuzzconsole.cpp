/*
 * Runs received packets through the real session models and aborts when a request, a reply or a
 * trace line breaks a rule, which is how a fuzzer notices a failure. Receive passes each packet to
 * the packet walk with the Console as its handlers; Owner picks the model for a message and
 * ReceiveContext supplies the session's identifiers. Replies are handled inside the nested Replies
 * class, which serves as the handler's context and forwards to the real queue and stations. Call
 * state lives in that handler, and the Console's getters read it back from there. Time moves only
 * through the Console's own clock.
 */
#include "fuzzconsole.h"

#include "common/shared.h"

#include <QStringList>

#include <cstdlib>

namespace fuzzconsole {

// Bits 0 to 5 each switch a field on, while bit 6 takes the station document away, so a zero byte
// still has one. Bit 7 is ignored. 0x05 gives an acknowledged session with long identifiers; 0x40
// gives the defaults without the station document.
Setup Setup::FromByte(uint8_t flags) {
    Setup s;
    s.acknowledged = flags & 0x01;
    s.loggedOn = flags & 0x02;
    s.longId = flags & 0x04;
    s.eightDigit = flags & 0x08;
    s.assigned = flags & 0x10;
    s.trace = flags & 0x20;
    s.stationDoc = !(flags & 0x40);
    return s;
}

// What the reply handler reaches: the real call queue and station document, and recording
// stand-ins for the dialogs, the SMS document and the main frame's forwarders.
class Console::Replies : public IReplyContext,
                         private CSessionFactsRelay,
                         public IReplyStationDoc,
                         public IConfRoomStatusSink,
                         public ISmsDocTarget,
                         public IReplyForwarders,
                         public IReplyDialogs {
public:
    explicit Replies(Console& console)
        : CSessionFactsRelay(console), console_(console), requests_(console) {}

    // IReplyContext
    ITraceSink* TraceSink() override { return console_.TraceSink(); }
    msg::MessageTarget* MainWindow() override { return &console_.mainWindow_; }
    IReplyStationDoc* StationDoc() override { return this; }
    IQueueRingSink* QueueView() override { return &console_.queue_; }
    IConfRoomStatusSink* ConfRoomDialog() override { return this; }
    ISmsDocTarget* SmsDoc() override { return this; }
    IReplyForwarders& Forwarders() override { return *this; }
    IReplyDialogs& Dialogs() override { return *this; }
    IReplyRequests& Requests() override { return requests_; }

    // IReplyStationDoc: the real station document.
    void SetNetStationStatus(uint16_t port, uint8_t status) override {
        console_.stations_.SetNetStationStatus(port, status);
    }
    void SetStationName(uint16_t port, const QString& name) override {
        console_.stations_.SetStationName(port, name);
    }
    QString GetStationNumber(uint16_t port) override {
        return console_.stations_.GetStationNumber(port);
    }

    // IConfRoomStatusSink
    void SetRoomList(int count, const RoomTexts&, const RoomBytes&, const RoomBytes&) override {
        // Zero and kMaxRooms itself are both accepted; only counts outside that range stop the
        // run.
        if (count < 0 || count > kMaxRooms)
            std::abort();
        ++calls;
    }
    void OnRoomActivationEvent(const QString&, bool, const QString&) override { ++calls; }
    void OnMemberJoinLeave(const QString&, uint8_t) override { ++calls; }
    void OnActivateResult(const QString&, bool, uint8_t) override { ++calls; }
    void OnDeactivateResult(const QString&, bool, uint8_t) override { ++calls; }

    // ISmsDocTarget
    void AddKeysetSMS(const QString&, const QString&, int, int, int, int, int) override { ++calls; }
    void AddKeysetSMSText(const QString&, const QString&) override { ++calls; }
    void AddMobileSMS(const QString&, const QString&) override { ++calls; }
    void ClearKeysetSMS() override { ++calls; }

    // IReplyForwarders
    void OnFlexBtnReply(int, int, int, const QString&) override { ++calls; }
    void OnZqFlexBtnReply(int, int, const QString&, int, int) override { ++calls; }
    void ShowAlarm(int, const QString&, int) override { ++calls; }
    void OnPrepaidCallInfo(int, const QString&, const QString&, const QString&) override {
        ++calls;
    }
    void OnStationSMSEvent(const QString&, const QString&, const QString&) override { ++calls; }
    void OnPSTNSMSEvent(const QString&, const QString&, const QString&) override { ++calls; }
    void OnSMSFromKeyset(const QString&, const QString&) override { ++calls; }
    void OnGetSMSReply(const QString&, const QString&, int, int, int, int, int) override {
        ++calls;
    }
    void OnVmibSlotReply(int count, const QByteArray& slotBytes) override {
        // A negative count fails too, since a byte array's size is at least 0. Fewer bytes than
        // announced are accepted.
        if (slotBytes.size() > count)
            std::abort(); // never more slot bytes than the reply announced
        ++calls;
    }
    void OnVmibGreetingReply(const VmibGreetingReply&) override { ++calls; }
    void OnAuthCodeInfo(const AuthCodeInfoReply&) override { ++calls; }
    void OnAuthCodeSetting(const AuthCodeSettingReply&) override { ++calls; }
    void OnAuthCodeSetResult(const AuthCodeSetResult&) override { ++calls; }

    // IReplyDialogs
    void RunDateTimeDialog(const PbxDateTime&, int, uint8_t) override { ++calls; }
    void RunMusicDialog(uint8_t) override { ++calls; }
    void RunMyStatusDialog() override { ++calls; }
    void ShowMessage(const QString&, const QString&) override { ++calls; }

    // Takes this object as its context, so the overrides above are what the handler reaches.
    CQVNReplyHandler handler{*this};
    size_t calls = 0;

private:
    Console& console_;
    CReplyRequestSender requests_;
};

// The reply handler's holder is the last member declared, so the models it forwards to are built
// before it and outlive it.
Console::Console(const Setup& setup) : setup_(setup), replies_(std::make_unique<Replies>(*this)) {
    // Every message target and the station document share one clock, so a single advance in
    // Receive moves them all. One left out would not follow the simulated time.
    sessionTarget_.setClock(&clock_);
    mainWindow_.setClock(&clock_);
    stationView_.setClock(&clock_);
    coLineWindow_.setClock(&clock_);
    stations_.setClock(&clock_);
    // Copied so that the call queue, which reads Settings(), sees the same system type as callers
    // of SystemType().
    settings_.systemType = SystemType();
}

// Defined here because deleting the unique_ptr needs the complete Replies class, which the header
// only declares.
Console::~Console() = default;

uint16_t Console::SystemType() const {
    return setup_.longId ? 103 : 16;
}

// The order matters: posted messages are delivered before the clock moves, so a timer that comes
// due finds them already handled. State carries over from one packet to the next within the same
// Console.
void Console::Receive(std::span<const uint8_t> packet) {
    DispatchReceivedPacket(packet, *this);
    msg::dispatchPosted();
    // The session's timers run as if the PBX then kept silent for a while.
    clock_.advance(30000);
}

// Stands in for the link: a null or empty request stops the run, and any other is counted and
// reported as sent. Nothing answers it; replies come only from later input packets.
bool Console::Send(const uint8_t* data, size_t length) {
    if (!data || length == 0)
        std::abort();
    ++requestsSent;
    return true;
}

namespace {

// The dump of a trace line: its bytes after "<<", one text per byte.
QStringList DumpOf(const QString& line) {
    // A line without "<<" gives an empty list, so the mask check has nothing to object to. A dump
    // of "01 02 ** **" gives four texts, and repeated spaces add none.
    const qsizetype at = line.indexOf(QLatin1String("<<"));
    if (at < 0)
        return {};
    return line.mid(at + 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A secret's bytes must never show: every byte from `from` on is masked.
void CheckMaskedFrom(const QString& line, qsizetype from) {
    // A dump shorter than `from` passes, because the loop does not run. With `from` at 2, "01 02
    // ** **" passes and "01 02 03 **" aborts.
    const QStringList bytes = DumpOf(line);
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (bytes[i] != QLatin1String("**"))
            std::abort();
}

} // namespace

void Console::Trace(uint16_t category, const QString& line) {
    // Checked before anything else, so every trace line needs a category other than 0 and some
    // text, whichever message it describes.
    if (category == 0 || line.isEmpty())
        std::abort();
    ++traceLines;
    // Where nothing is decoded the whole payload is hidden: the long layout's authorization
    // code and the room information. The administrator password follows the own identifier.
    const qsizetype payload = setup_.longId ? 8 : 6;
    // The two bytes of the own identifier may stay readable, so masking must begin at dump byte 8
    // in the short layout and at byte 10 in the long one. The other two messages must be masked
    // from the first payload byte, the authorization code reply only in the long layout.
    if (line.contains(QLatin1String("->SYS_MYID")))
        CheckMaskedFrom(line, payload + 2);
    else if (line.contains(QLatin1String("->RXQVN3P_HLS6_QVNI_GET_SPECIFIC_ROOM_INFO_REP")))
        CheckMaskedFrom(line, payload);
    else if (setup_.longId && line.contains(QLatin1String("->RXQVN3G_HLS6_AUTH_CODE_SETTING_REP")))
        CheckMaskedFrom(line, payload);
}

// Only a result of 1 starts the follow-up requests; any other leaves the session waiting.
void Console::OnLogOnResult(int result) {
    if (result == 1)
        sysInfo_.StartRequests(CSysInfoManagerClass::kLogOnRequests);
}

std::unique_ptr<ITaskProgress> Console::OpenTaskProgress(const QStringList&) {
    return nullptr;
}

QStringList Console::NetCheckNumbers() const {
    return {QStringLiteral("200"), QStringLiteral("3001")};
}

// The identifier is kept in the reply handler, where MyId reads it for the call queue, so there is
// no second copy to keep in step.
void Console::SetMyId(uint16_t id) {
    replies_->handler.SetMyId(id);
}

uint8_t Console::GetMyStatus() {
    return replies_->handler.GetMyStatus();
}

uint16_t Console::MyId() const {
    return replies_->handler.GetMyId();
}

bool Console::IsOnCall() const {
    return replies_->handler.IsOnCall();
}

bool Console::IsOnCoCall() const {
    return replies_->handler.IsOnCoCall();
}

int Console::PendingStationFlag() const {
    return replies_->handler.GetPendingFlag();
}

uint16_t Console::PendingStationPort() const {
    return replies_->handler.GetPendingPort();
}

void Console::ClearPendingStation() {
    // Flag and port are reset together, with kNoPort marking that no station is pending.
    replies_->handler.SetPendingStation(0, CQVNReplyHandler::kNoPort);
}

void Console::SetParkCallIsCo(int flag) {
    replies_->handler.SetParkCallIsCo(flag);
}

bool Console::ParkCallIsCo() const {
    return replies_->handler.GetParkCallIsCo();
}

bool Console::IsAcknowledged() const {
    // With the setup flag set the session counts as acknowledged from the first packet; without
    // it, the log-on manager has to report that first.
    return setup_.acknowledged || log_.IsAcknowledged();
}

RxContext Console::ReceiveContext() {
    // Built afresh at each call, because a log-on can change the number through SetSessionNumber.
    // The trace sink is null unless the setup opened a trace view.
    return RxContext::For(setup_.longId, number_, EightDigitMode(), AssignedId(), TraceSink());
}

IRxOwner* Console::Owner(RxOwner owner) {
    switch (owner) {
    case RxOwner::LogOn:
        return &log_;
    case RxOwner::SysInfo:
        return &sysInfo_;
    case RxOwner::Station:
        // Without the station document its messages have no owner. The object itself still exists,
        // and the reply handler and the call queue go on using it.
        return setup_.stationDoc ? &stations_ : nullptr;
    case RxOwner::CoLine:
        return &coLines_;
    case RxOwner::Reply:
        return &replies_->handler;
    case RxOwner::None:
        break;
    }
    // Reached for None and for a value outside the enumeration; null means that no model takes the
    // message.
    return nullptr;
}

} // namespace fuzzconsole
