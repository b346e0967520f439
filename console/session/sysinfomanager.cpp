/*
 * Runs the log-on download as a loop driven by replies: StartRequests fixes the mask of pending
 * bits, RequestNext sends for the first one still set, and a reply handler reports back, which
 * leads to RequestNext again. A bit stays pending while its request is out, so calling RequestNext
 * without clearing it asks for the same item again; retries and multi-part downloads both rely on
 * this. m_dwInFlight and awaiting_ tie a reply to its request, so TakeReply accepts one answer per
 * send. When no bit is left, the run ends and the host completes the log-on.
 */
#include "session/sysinfomanager.h"

#include "common/shared.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/sessionhost.h"
#include "session/sessionmsg.h"
#include "stations/stadoc.h"

namespace sysinfo_detail {

// The order the pending bits are served in.
constexpr uint32_t kOrder[] = {0x10,   0x400,   0x800, 0x1, 0x2,     0x40,    0x20,  0x80,
                               0x8000, 0x10000, 0x8,   0x4, 0x20000, 0x40000, 0x100, 0x200};

// Derived from the table so the two cannot drift apart: a bit added to kOrder is accepted by
// StartRequests at once. The present entries give 0x78FFF.
constexpr uint32_t KnownBits() {
    uint32_t bits = 0;
    for (uint32_t b : kOrder)
        bits |= b;
    return bits;
}

// Bits that always travel together when any of them is asked for.
constexpr uint32_t kStationGroup = 0x60005;
// Holds kCoLines, kBaseNumber and kCoBinNames. kCoNames (0x100) is outside the group, so asking
// for CO lines alone does not bring it in.
constexpr uint32_t kCoGroup = 0x20A;

constexpr const char* kTaskKeys[] = {
    "#:log_on_process_qvnid",   "#:log_on_process_logver",     "#:log_on_process_mpbver",
    "#:log_on_process_extnum",  "#:log_on_process_trknum",     "#:log_on_process_spdrange",
    "#:log_on_process_sysinfo", "#:lon_on_process_netstninfo", "#:log_on_process_trkcode",
    "#:log_on_process_extinfo", "#:log_on_process_stnstatus",  "#:log_on_process_trkinfo",
};

} // namespace sysinfo_detail

CSysInfoManagerClass::CSysInfoManagerClass(ISessionHost& host) : host_(host) {}

// Defined here because the header only forward-declares ITaskProgress, and destroying the
// unique_ptr to it needs the complete type.
CSysInfoManagerClass::~CSysInfoManagerClass() = default;

// ---- run control ----

void CSysInfoManagerClass::StartRequests(uint32_t mask) {
    using namespace sysinfo_detail;
    ResetRetryCount();
    // The groups are widened before the long-identifier bits are removed; the other way round, the
    // widening would put them back. The log-on mask 0x18FFF touches the station group and grows to
    // 0x78FFF, then drops to 0x18FFF again on a long-identifier system. A mask of 0x4 alone
    // becomes 0x60005.
    if (mask & kStationGroup)
        mask |= kStationGroup;
    if (mask & kCoGroup)
        mask |= kCoGroup;
    // The long-identifier layouts have no suite-room or room-status answer the console can
    // read: asking for those pages would only wait out their timers.
    if (IsLongIdSystem(host_.SystemType()))
        mask &= ~(kSuiteRooms | kRoomStatus);
    // A bit outside the table would never be served and the run would never end.
    m_dwPending = mask & KnownBits();
    m_bComplete = 0;
    running_ = true;
    RequestNext();
}

void CSysInfoManagerClass::RequestNext() {
    // Outside a run an empty mask means nothing: late or repeated reports must not complete
    // a log-on twice.
    if (!running_)
        return;
    while (m_dwPending != 0) {
        uint32_t bit = 0;
        for (uint32_t b : sysinfo_detail::kOrder) {
            if (m_dwPending & b) {
                bit = b;
                break;
            }
        }
        // Returning here leaves the bit pending until its reply clears it. A bit neither function
        // serves is dropped, and the loop tries the next one, so several can fall away in one
        // call.
        if (SendSimpleRequest(bit) || ServeDelegated(bit))
            return;
        m_dwPending &= ~bit; // needs no request
    }
    sessionmsg::KillSessionTimer(host_, sessiontimer::kSysInfoReply);
    // The run is closed before the host is told, so a report arriving from within CompleteLogOn
    // finds running_ false and cannot complete the log-on a second time.
    m_dwInFlight = 0;
    m_bComplete = 1;
    running_ = false;
    awaiting_ = false;
    host_.CompleteLogOn();
}

bool CSysInfoManagerClass::SendSimpleRequest(uint32_t bit) {
    const QString own = host_.OwnNumber();
    CMsgPacket packet(host_.RequestContext());
    // Filters out the delegated bits before anything is armed; otherwise ServeDelegated would arm
    // the timer and count the same send again.
    switch (bit) {
    case kMyId:
    case kLogVersion:
    case kMpbVersion:
    case kStations:
    case kCoLines:
    case kSpeedRange:
    case kIntPage:
    case kCoNameCount:
    case kBaseNumber:
        break;
    default:
        return false;
    }
    ArmReplyTimer(1);
    Sent(bit);
    switch (bit) {
    case kMyId:
        packet.ReqSysMyId(own);
        break;
    case kLogVersion:
        packet.ReqLogVersion(own);
        break;
    case kMpbVersion:
        // The long form is required: OnMpbVersionLong decodes the model and advances kMpbVersion,
        // while the handler of the short version reply only stores its text.
        packet.ReqSysMpbVersionLong(own);
        break;
    case kStations:
        packet.ReqSysStnNum(own);
        break;
    case kCoLines:
        packet.ReqSysCoNum(own);
        break;
    case kSpeedRange:
        packet.ReqSysSpdBinRange(own);
        break;
    case kIntPage:
        packet.ReqSysIntPageNum(own);
        break;
    case kCoNameCount:
        packet.ReqSysCoNameNum(own);
        break;
    case kBaseNumber:
        packet.ReqSysBaseNumber(own, 0);
        break;
    }
    return true;
}

bool CSysInfoManagerClass::ServeDelegated(uint32_t bit) {
    // Either object may be absent. The bits that depend on it then count as needing no request,
    // and the run continues without their data.
    CSTADoc* doc = host_.StationDocument();
    ICOLineDownload* co = host_.COLineDownload();
    switch (bit) {
    case kCustomMessages:
        if (m_wCustomMsgCount >= kCustomMessageCount)
            return false;
        ArmReplyTimer(1);
        Sent(bit);
        // Moves on before sending, so m_wCustomMsgIndex names the message now awaited. Starting
        // from kFirstCustomMsgIndex (11), the ten requests ask for 12 to 21.
        ++m_wCustomMsgIndex;
        SendCustomMsgRequest(m_wCustomMsgIndex);
        return true;
    case kNetCheck:
        // A list that is already answered in full needs no further check either.
        if (!doc || doc->LoadNetCheckCount() <= 0 || doc->IsNetCheckComplete())
            return false;
        ArmReplyTimer(1);
        Sent(bit);
        doc->RequestNextNetCheck();
        return true;
    case kStationDetail:
        if (!doc || doc->GetStationCount() <= 0 || doc->IsDetailComplete())
            return false;
        ArmReplyTimer(1);
        Sent(bit);
        doc->RequestNextStationDetail();
        return true;
    case kSuiteRooms:
        if (!doc || doc->IsSuiteRoomDone())
            return false;
        // Cleared before each request so that a result from the previous one cannot be taken for
        // this one's.
        m_bSuiteRoomFound = 0;
        ArmSuiteRoomTimer();
        Sent(bit);
        CMsgPacket(host_.RequestContext())
            .ReqSuiteRoomInfo(host_.OwnNumber(), uint16_t(doc->GetSuiteRoomIndex()));
        return true;
    case kRoomStatus:
        if (!doc || doc->GetRoomStatusCount() >= doc->GetStationCount())
            return false;
        ArmRoomStatusTimer();
        Sent(bit);
        doc->RequestNextRoomStatus();
        return true;
    case kCoNames:
    case kCoBinNames:
        if (!co || co->GetCOCount() == 0)
            return false;
        ArmReplyTimer(1);
        Sent(bit);
        // The CO line manager's answer may come back before this returns.
        if (bit == kCoNames)
            co->RequestNextName();
        else
            co->RequestNextBinName();
        return true;
    default:
        return false;
    }
}

void CSysInfoManagerClass::RetryRequest() {
    // Custom messages are sent again directly, because RequestNext would step the index and skip
    // the unanswered message. For other bits RequestNext suffices: the unanswered bit is still
    // pending and is picked again, or the run moves on if ClearPending has removed it.
    if (m_dwInFlight == kCustomMessages) {
        ArmReplyTimer(1);
        Sent(kCustomMessages);
        SendCustomMsgRequest(m_wCustomMsgIndex);
    } else if (m_dwInFlight != 0) {
        RequestNext();
    } else if (!host_.IsLoggedOn()) {
        Reset();
    }
}

// Abandons the run without completing the log-on. m_wCustomMsgIndex is not touched here;
// ResetCustomMessages puts it back to its start.
void CSysInfoManagerClass::Reset() {
    m_wCustomMsgCount = 0;
    m_dwPending = 0;
    m_dwInFlight = 0;
    m_nRetryCount = 0;
    m_bComplete = 0;
    running_ = false;
    awaiting_ = false;
    m_strVersion.clear();
    m_strShortVersion.clear();
    // The administrator password stays, with the model and the settings: logged off, the
    // commands that ask for it still compare with the one the PBX last sent.
}

void CSysInfoManagerClass::SendCustomMsgRequest(uint16_t index) {
    CMsgPacket(host_.RequestContext()).ReqSysCustomMsg(host_.OwnNumber(), uint8_t(index));
}

// ---- timers ----

void CSysInfoManagerClass::ArmReplyTimer(int periods) {
    if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
        session->setTimer(sessiontimer::kSysInfoReply, periods * sessiontimer::kSysInfoReplyMs);
    // Counts even when there is no session to hold the timer. As TakeReply zeroes the counter, it
    // gives the number of sends since the last accepted answer.
    IncRetryCount();
}

void CSysInfoManagerClass::ArmSuiteRoomTimer() {
    if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
        session->setTimer(sessiontimer::kSuiteRoom, sessiontimer::kPageMs);
    IncRetryCount();
}

void CSysInfoManagerClass::ArmRoomStatusTimer() {
    if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
        session->setTimer(sessiontimer::kRoomStatus, sessiontimer::kPageMs);
    IncRetryCount();
}

// ---- reports ----

void CSysInfoManagerClass::Sent(uint32_t bit) {
    m_dwInFlight = bit;
    awaiting_ = true;
}

// `answers` is the caller's own check that the content fits. With custom message 13 awaited, a
// repeated 12 has the right step but passes false, so the timer for 13 keeps running.
bool CSysInfoManagerClass::TakeReply(uint32_t step, bool answers) {
    if (!running_ || !awaiting_ || step != m_dwInFlight || !answers) {
        TraceIgnored(step);
        return false;
    }
    // m_dwInFlight still holds this step until the next send, so this flag is what rejects a
    // second copy of the same reply.
    awaiting_ = false;
    // Only the answer stops its request's timer: a repeated reply must not leave the next
    // request without one.
    int timer = sessiontimer::kSysInfoReply;
    if (step == kSuiteRooms)
        timer = sessiontimer::kSuiteRoom;
    else if (step == kRoomStatus)
        timer = sessiontimer::kRoomStatus;
    sessionmsg::KillSessionTimer(host_, timer);
    ResetRetryCount();
    return true;
}

void CSysInfoManagerClass::TraceIgnored(uint32_t step) {
    ITraceSink* sink = host_.RequestContext().TraceSink();
    if (!sink)
        return;
    sink->Trace(tracecat::kRecvSys,
                PbxTimeStamp() + kReceivedTracePrefix +
                    QStringLiteral("log-on download: repeated or stale reply ignored (step 0x%1)")
                        .arg(step, 0, 16));
}

bool CSysInfoManagerClass::Advance(uint32_t bit) {
    if (!(m_dwPending & bit)) {
        if (running_) // answered before: a repeated or late reply
            TraceIgnored(bit);
        return false;
    }
    // The reply's facts are kept whichever request it answers; the run moves on only when it
    // answers the one in flight.
    m_dwPending &= ~bit;
    if (TakeReply(bit, true))
        RequestNext();
    return true;
}

void CSysInfoManagerClass::OnVersionReceived() {
    if (m_dwPending & kLogVersion)
        Progress(100, 1);
    Advance(kLogVersion);
}

// Drives the kNetCheck step. The bit stays set until the document reports the check complete, so
// RequestNext asks for the next part. TakeReply is not called here, so every call during a run can
// send a request; report once per accepted answer.
void CSysInfoManagerClass::OnStationNumberProgress(int percent) {
    Progress(percent, 7);
    if (!(m_dwPending & kNetCheck))
        return;
    CSTADoc* doc = host_.StationDocument();
    if (!doc || doc->IsNetCheckComplete())
        m_dwPending &= ~kNetCheck;
    RequestNext();
}

// Acts on the suite-room step, despite the name. Zero keeps the bit, and the next request uses the
// document's current suite-room index; any other value ends the step.
void CSysInfoManagerClass::OnNetStationInfoDone(int done) {
    if (!(m_dwPending & kSuiteRooms))
        return;
    if (done != 0)
        m_dwPending &= ~kSuiteRooms;
    RequestNext();
}

void CSysInfoManagerClass::OnStationStatusProgress(int percent) {
    Progress(percent, 9);
    if (!(m_dwPending & kRoomStatus))
        return;
    CSTADoc* doc = host_.StationDocument();
    // Same test as in ServeDelegated: the step is over once there are as many room statuses as
    // stations.
    if (!doc || doc->GetRoomStatusCount() >= doc->GetStationCount())
        m_dwPending &= ~kRoomStatus;
    RequestNext();
}

void CSysInfoManagerClass::OnStationInfoProgress(int percent) {
    Progress(percent, 9);
    if (!(m_dwPending & kStationDetail))
        return;
    CSTADoc* doc = host_.StationDocument();
    if (!doc || doc->IsDetailComplete())
        m_dwPending &= ~kStationDetail;
    RequestNext();
}

void CSysInfoManagerClass::OnCoNameProgress(int percent) {
    Progress(percent, 10);
    if (!(m_dwPending & kCoBinNames))
        return;
    ICOLineDownload* co = host_.COLineDownload();
    if (!co || co->AllBinNamesReceived())
        m_dwPending &= ~kLogOnRequests;
    RequestNext();
}

// Drives kCoNames. ServeDelegated does not check whether the names are complete, so clearing the
// bit here is what ends the step.
void CSysInfoManagerClass::OnCoInfoProgress(int percent) {
    Progress(percent, 10);
    if (!(m_dwPending & kCoNames))
        return;
    ICOLineDownload* co = host_.COLineDownload();
    if (!co || co->AllNamesReceived())
        m_dwPending &= ~kCoNames;
    RequestNext();
}

void CSysInfoManagerClass::OnCustomMsgProgress() {
    // Reached only after TakeReply has accepted the awaited index, so repeats are not counted. The
    // tenth answer clears the bit and zeroes the count for a later run.
    if (++m_wCustomMsgCount >= kCustomMessageCount) {
        m_dwPending &= ~kCustomMessages;
        m_wCustomMsgCount = 0;
    }
    RequestNext();
}

// `index` is the zero-based slot: OnCustomMsg passes the PBX's number less one, so message 12
// lands in slot 11.
void CSysInfoManagerClass::StoreCustomMessage(int index, const QString& text) {
    host_.SetCustomMessage(index, text);
}

// ---- progress window ----

void CSysInfoManagerClass::ShowProgress() {
    m_arrTaskNames.clear();
    for (const char* key : sysinfo_detail::kTaskKeys)
        m_arrTaskNames << host_.Translate(QLatin1StringView(key));
    // Works as a toggle: a call while the window is open closes it and opens no new one.
    if (m_pProgressDlg) {
        m_pProgressDlg.reset();
        return;
    }
    m_pProgressDlg = host_.OpenTaskProgress(m_arrTaskNames);
    Progress(10, 1);
}

void CSysInfoManagerClass::CloseProgress() {
    m_pProgressDlg.reset();
}

void CSysInfoManagerClass::Progress(int percent, int task) {
    // Reply handlers report progress whether or not the window is open; without one the report is
    // dropped.
    if (m_pProgressDlg)
        m_pProgressDlg->SetProgress(percent, task);
}
