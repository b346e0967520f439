#include "session/logmanager.h"

#include "common/secret.h"
#include "common/shared.h"
#include "msg/messages.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/sessionhost.h"
#include "session/sessionmsg.h"
#include "session/sysinfomanager.h"

#include <array>
#include <utility>

namespace logmsg {

// The language key shown for a refusal reason with a fixed text; null for the others.
const char* RefusalTextKey(uint8_t reason) {
    switch (reason) {
    case 1:
        return "#:log_on_nak_memu";
    case 3:
        return "#:log_on_nak_same_qvn";
    case 4:
        return "#:log_on_nak_not_available";
    case 5:
        return "#:log_on_nak_unknown_qvn";
    case 8:
        return "#:log_on_nak_speed_edit";
    case 16:
    case 20:
        return "#:log_on_nak_nomatched_password";
    case 17:
        return "#:warning_logon_hotdesk_agentqvn_notlog_dummy";
    case 18:
        return "#:warning_logon_hotdesk_cannot_logon_dummy";
    default:
        return nullptr;
    }
}

constexpr char kTitleLogOnFail[] = "#:title_logon_fail";

} // namespace logmsg

CLogManagerClass::CLogManagerClass(ISessionHost& host, CSysInfoManagerClass& sysInfo)
    : host_(host), sysInfo_(sysInfo) {}

uint16_t CLogManagerClass::ParseLogMsg(uint16_t code, PacketView packet, uint32_t offset) {
    return Parse(code, packet, offset, true);
}

uint16_t CLogManagerClass::ParseLogMsgOld(uint16_t code, PacketView packet, uint32_t offset) {
    return Parse(code, packet, offset, false);
}

void CLogManagerClass::KillTimers(std::initializer_list<int> ids) {
    for (int id : ids)
        sessionmsg::KillSessionTimer(host_, id);
}

uint16_t CLogManagerClass::Parse(uint16_t code, PacketView packet, uint32_t offset, bool longId) {
    IRequestContext& context = host_.RequestContext();
    const RxContext rx = RxContext::For(longId, host_.OwnNumber(), context.EightDigitMode(),
                                        context.AssignedId(), context.TraceSink());
    return ReceiveMessage(rx, RxOwner::LogOn, *this, code, packet, offset);
}

std::span<const RxRoute<CLogManagerClass>> CLogManagerClass::RxRoutes() {
    using enum PbxMsg;
    using L = CLogManagerClass;
    static constexpr RxRoute<L> kRoutes[] = {
        {RxLogOnAck, &L::OnLogOnAck},     {RxLogOnNak, &L::OnLogOnNak},
        {RxLogOffAck, &L::OnLogOffAck},   {RxLogOffNak, &L::OnLogOffNak},
        {RxLogOnState, &L::OnLogOnState}, {RxLogOffState, &L::OnLogOffState},
        {RxLogVersion, &L::OnLogVersion}, {RxLogOnWaitMaxTime}, // traced only
        {RxAliveState, &L::OnAliveState}, {RxHotDeskLogout, &L::OnHotDeskLogout},
    };
    return kRoutes;
}

bool CLogManagerClass::OnReceived(RxMessage& message) {
    return RouteReceived(*this, RxRoutes(), message);
}

bool CLogManagerClass::OnLogOnAck(RxMessage& r) {
    using namespace sessiontimer;
    pbx::ByteReader& m = r.m;
    IRequestContext& context = host_.RequestContext();
    // The acknowledgement names the console it accepted: in eight-digit mode by the full
    // packed number at [15..18], else by its packed number at [4..5] (four bytes: [4..7]).
    const bool idMode = !r.longId && context.EightDigitMode();
    const uint32_t own = PackDialDigits(host_.OwnNumber());
    uint32_t named = 0;
    bool mine = false;
    if (r.longId) {
        named = m.u32(4);
        mine = named == own;
    } else if (idMode) {
        named = m.u32(15);
        mine = named == own;
    } else {
        named = m.u16(4);
        mine = named == uint16_t(own);
    }
    const size_t d = r.longId ? 2 : 0;
    const uint8_t blfUse = m.u8(6 + d);
    const std::array<uint8_t, 4> address{m.u8(7 + d), m.u8(8 + d), m.u8(9 + d), m.u8(10 + d)};
    const uint16_t port = m.u16(11 + d);
    const uint16_t secondPort = m.u16(13 + d);
    if (!m.ok())
        return false;
    if (!mine)
        return true;

    // A repeated acknowledgement (a datagram that came twice) must not stop the timer of the
    // download's first request: it only stores the busy-lamp data again.
    if (!m_bAcknowledged) {
        KillTimers({kLogOnAnswer, kAlive, kSysInfoReply});
        sysInfo_.ResetRetryCount();
    }
    host_.SetBLFUse(blfUse);
    if (blfUse == 1)
        host_.SetBLFServer(1, address, port, secondPort);
    if (!r.longId)
        host_.SetSessionNumber(UnpackDialDigits(named));
    HandleLogResult(1);
    return true;
}

bool CLogManagerClass::OnLogOnNak(RxMessage& r) {
    using namespace sessiontimer;
    const uint8_t reason = r.m.u8(r.payload);
    if (!r.m.ok())
        return false;
    KillTimers({kLogOnAnswer, kAliveReply, kSysInfoReply});
    if (r.longId)
        KillTimers({kAlive});
    sysInfo_.ResetRetryCount();
    if (host_.IsLoggedOn())
        return true;
    m_byNakReason = reason;
    host_.SetAliveMissCount(0);
    HandleLogResult(0);
    return true;
}

bool CLogManagerClass::OnLogOffAck(RxMessage& r) {
    using namespace sessiontimer;
    KillTimers({kLogOffAnswer, kAliveReply, kSysInfoReply});
    if (r.longId)
        KillTimers({kAlive});
    host_.SetAliveMissCount(0);
    // An answer to a log-off sent while no log-on was accepted ends nothing.
    if (m_bAcknowledged)
        HandleLogResult(0);
    return true;
}

bool CLogManagerClass::OnLogOffNak(RxMessage& r) {
    using namespace sessiontimer;
    KillTimers({kLogOffAnswer, kAliveReply});
    if (r.longId)
        KillTimers({kAlive});
    host_.SetAliveMissCount(0);
    return true;
}

bool CLogManagerClass::OnLogOnState(RxMessage&) {
    if (m_bAcknowledged) {
        CMsgPacket(host_.RequestContext()).ReqLogState(host_.OwnNumber());
        if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
            session->setTimer(sessiontimer::kAlive, sessiontimer::kAliveMs);
    } else {
        CMsgPacket(host_.RequestContext()).ReqLogOff(host_.OwnNumber());
    }
    return true;
}

bool CLogManagerClass::OnLogOffState(RxMessage&) {
    HandleLogResult(1);
    return true;
}

bool CLogManagerClass::OnLogVersion(RxMessage& r) {
    const uint32_t version = r.m.u32(r.payload);
    if (!r.m.ok())
        return false;
    // Its request's timer stops only when it answers the request in flight.
    m_dwPbxVersion = version;
    sysInfo_.OnVersionReceived();
    return true;
}

bool CLogManagerClass::OnAliveState(RxMessage&) {
    using namespace sessiontimer;
    KillTimers({kAliveReply});
    host_.SetAliveMissCount(0);
    // The PBX lives: the next question is due after another silence, also from a PBX that
    // never asks for the state itself.
    if (m_bAcknowledged && host_.IsLoggedOn())
        if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
            session->setTimer(kAlive, kAliveMs);
    return true;
}

bool CLogManagerClass::OnHotDeskLogout(RxMessage& r) {
    // The PBX tells the console on its own link; the log-out is meant when its two identifiers
    // agree (they need not be in the form the session's identifier mode compares).
    const size_t width = r.longId ? 4 : 2;
    const QByteArray first = r.m.bytes(r.id, width);
    const QByteArray second = r.m.bytes(r.id + width, width);
    if (!r.m.ok())
        return false;
    if (first != second)
        return true;
    host_.ShowMessageBox(logmsg::kTitleLogOnFail, "#:warning_logout_by_agent_attendant");
    host_.PostLogOff();
    return true;
}

void CLogManagerClass::HandleLogResult(int result) {
    if (result == 1) {
        if (m_bAcknowledged)
            return;
        m_bAcknowledged = 1;
        host_.OnLogOnResult(1);
        sysInfo_.ShowProgress();
        return;
    }
    if (m_bAcknowledged) {
        m_bAcknowledged = 0;
        host_.OnLogOnResult(result);
        return;
    }
    ActOnRefusal();
}

QString CLogManagerClass::NotReadyTextKey() const {
    const int family = SystemFamilyOf(host_.RequestContext().SystemType());
    if (host_.UserType() == "Pelmar") {
        if (family == 1)
            return "#:log_on_nak_vorlanixnotsystem_ready";
        if (family == 2)
            return "#:log_on_nak_wbqnotsystem_ready";
        return "#:log_on_nak_yrbnotsystem_ready";
    }
    if (family == 1 || family == 2)
        return "#:log_on_nak_voknotsystem_ready";
    return "#:log_on_nak_notsystem_ready";
}

void CLogManagerClass::ActOnRefusal() {
    const uint8_t reason = m_byNakReason;
    // Every refusal ends the attempt, so no console is left waiting with the link open; only
    // a password that went out to the PBX keeps it waiting, under the log-on answer timer.
    if (reason == 9 || reason == 19) {
        if (passwordAsk_ == 0) {
            passwordAsk_ = reason;
            msg::postMessage(this, msg::WM_LOGON_PASSWORD);
        }
        return;
    }
    if (reason == 2) {
        host_.ShowMessageBox(logmsg::kTitleLogOnFail, NotReadyTextKey());
    } else if (const char* key = logmsg::RefusalTextKey(reason)) {
        host_.ShowMessageBox(logmsg::kTitleLogOnFail, QLatin1StringView(key));
    } else if (reason != kNoRefusal) {
        // "%s(%d)": the translated text and the reason.
        const QString text =
            host_.Translate("#:log_on_nak_by_unknown_error_value") + QString("(%1)").arg(reason);
        host_.ShowMessageText(logmsg::kTitleLogOnFail, text);
    }
    Fail();
}

intptr_t CLogManagerClass::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_LOGON_PASSWORD)
        return 0;
    AskPassword();
    return 1;
}

void CLogManagerClass::AskPassword() {
    // Accepted meanwhile (an acknowledgement came after all): nothing to ask.
    if (passwordAsk_ == 0 || m_bAcknowledged) {
        passwordAsk_ = 0;
        return;
    }
    // The dialog's modal loop delivers packets: a refusal asking again meanwhile finds this
    // question still open.
    const bool sent = passwordAsk_ == 9 ? host_.RunHotDeskPasswordDialog() : AskStationPassword();
    passwordAsk_ = 0;
    if (sent)
        AwaitPasswordAnswer();
    else
        Fail();
}

bool CLogManagerClass::AskStationPassword() {
    const QString number = host_.OwnNumber();
    QString typed;
    if (!host_.RunStationPasswordDialog(int(number.size()) + 12, typed))
        return false;
    // Every blank goes (those at the ends too); reserved, the password is never moved, so
    // wiping it wipes its only copy.
    QString password;
    password.reserve(typed.size());
    for (QChar ch : std::as_const(typed))
        if (!ch.isSpace())
            password += ch;
    WipeSecret(typed);
    // The station password has no length rule of its own: only an empty one is refused.
    if (password.isEmpty()) {
        host_.ShowMessageBox("#:title_error", "#:error_msg_logon_password_empty");
        return false;
    }
    CMsgPacket(host_.RequestContext()).ReqActivateStation(number, password);
    WipeSecret(password);
    return true;
}

void CLogManagerClass::AwaitPasswordAnswer() {
    if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
        session->setTimer(sessiontimer::kLogOnAnswer, sessiontimer::kLogOnAnswerMs);
}

void CLogManagerClass::Fail() {
    host_.OnLogOnResult(0);
}
