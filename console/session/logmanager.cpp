#include "session/logmanager.h"

#include "common/shared.h"
#include "msg/messages.h"
#include "pbxlink/msgpacket.h"
#include "session/sessionhost.h"
#include "session/sessionmsg.h"
#include "session/sysinfomanager.h"

namespace logmsg {

constexpr uint16_t LOG_ON_ACK = 0x4001;
constexpr uint16_t LOG_ON_NAK = 0x4002;
constexpr uint16_t LOG_OFF_ACK = 0x4003;
constexpr uint16_t LOG_OFF_NAK = 0x4004;
constexpr uint16_t LOG_ON_STATE = 0x4006;
constexpr uint16_t LOG_OFF_STATE = 0x4007;
constexpr uint16_t LOG_VERSION = 0x4008;
constexpr uint16_t LOG_ON_WAIT_MAX_TIME = 0x4010;
constexpr uint16_t LOG_QVN_ALIVE_STATE = 0x4011;
constexpr uint16_t HOTDESK_LOGOUT = 0x4013;

struct Layout {
    uint16_t code;
    const char* name;
    // Bytes the message occupies (short id / long id); 0: the length word tells.
    uint8_t shortSize;
    uint8_t longSize;
    // With a length word: the size is the word's value plus this.
    uint8_t lengthExtra;
};

constexpr Layout kLayouts[] = {
    {LOG_ON_ACK, "LOG_ON_ACK", 0, 0, 2},
    {LOG_ON_NAK, "LOG_ON_NAK", 5, 7, 0},
    {LOG_OFF_ACK, "LOG_OFF_ACK", 4, 6, 0},
    {LOG_OFF_NAK, "LOG_OFF_NAK", 5, 7, 0},
    {LOG_ON_STATE, "LOG_ON_STATE", 4, 6, 0},
    {LOG_OFF_STATE, "LOG_OFF_STATE", 4, 6, 0},
    {LOG_VERSION, "LOG_VERSION", 0, 0, 4},
    {LOG_ON_WAIT_MAX_TIME, "LOG_ON_WAIT_MAX_TIME", 6, 8, 0},
    {LOG_QVN_ALIVE_STATE, "LOG_QVN_ALIVE_STATE", 4, 6, 0},
    {HOTDESK_LOGOUT, "RXQVN3B_HL7_LOG_HOTDESK_LOGOUT", 9, 13, 0},
};

const Layout* FindLayout(uint16_t code) {
    for (const Layout& l : kLayouts)
        if (l.code == code)
            return &l;
    return nullptr;
}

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
constexpr uint16_t kTraceCategory = tracecat::kRecvLog;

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
    using namespace logmsg;
    using namespace sessiontimer;
    const Layout* layout = FindLayout(code);
    if (!layout)
        return kEndWalk;
    const pbx::ByteReader whole(packet);
    uint32_t size = longId ? layout->longSize : layout->shortSize;
    if (layout->lengthExtra) {
        const pbx::PacketMessage framed = pbx::ReadPacketMessage(whole, offset, 2);
        size = framed.size == 0 ? 0 : framed.size - 4 + layout->lengthExtra;
    }
    // A message the packet does not hold whole (or whose size could not end the walk's step)
    // is traced and drops the rest of the packet.
    pbx::ByteReader m = whole.sub(offset, size);
    const QString name = QLatin1StringView(layout->name);
    if (size == 0 || size >= kEndWalk || m.size() < size) {
        sessionmsg::TraceReceived(host_, kTraceCategory, name + " (cut short, dropped)", m);
        return kEndWalk;
    }
    sessionmsg::TraceReceived(host_, kTraceCategory, name, m);

    const size_t idAt = code == LOG_ON_ACK || code == LOG_VERSION ? 4 : 2;
    const bool mine =
        code == LOG_ON_ACK ? true : sessionmsg::IsForThisConsole(m, idAt, longId, host_);
    switch (code) {
    case LOG_ON_ACK:
        OnLogOnAck(m, longId);
        break;
    case LOG_ON_NAK:
        if (mine)
            OnLogOnNak(m, longId);
        break;
    case LOG_OFF_ACK:
        if (!mine)
            break;
        KillTimers({kLogOffAnswer, kAliveReply, kSysInfoReply});
        if (longId)
            KillTimers({kAlive});
        host_.SetAliveMissCount(0);
        // An answer to a log-off sent while no log-on was accepted ends nothing.
        if (m_bAcknowledged)
            HandleLogResult(0);
        break;
    case LOG_OFF_NAK:
        if (!mine)
            break;
        KillTimers({kLogOffAnswer, kAliveReply});
        if (longId)
            KillTimers({kAlive});
        host_.SetAliveMissCount(0);
        break;
    case LOG_ON_STATE:
        if (!mine)
            break;
        if (m_bAcknowledged) {
            CMsgPacket(host_.RequestContext()).ReqLogState(host_.OwnNumber());
            if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
                session->setTimer(kAlive, kAliveMs);
        } else {
            CMsgPacket(host_.RequestContext()).ReqLogOff(host_.OwnNumber());
        }
        break;
    case LOG_OFF_STATE:
        if (mine)
            HandleLogResult(1);
        break;
    case LOG_VERSION:
        if (!mine)
            break;
        // Its request's timer stops only when it answers the request in flight.
        m_dwPbxVersion = m.u32(longId ? 8 : 6);
        if (m.ok())
            sysInfo_.OnVersionReceived();
        break;
    case LOG_ON_WAIT_MAX_TIME:
        break;
    case LOG_QVN_ALIVE_STATE:
        if (!mine)
            break;
        KillTimers({kAliveReply});
        host_.SetAliveMissCount(0);
        // The PBX lives: the next question is due after another silence, also from a PBX that
        // never asks for the state itself.
        if (m_bAcknowledged && host_.IsLoggedOn())
            if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
                session->setTimer(kAlive, kAliveMs);
        break;
    case HOTDESK_LOGOUT:
        OnHotDeskLogout(m, longId);
        break;
    }
    return uint16_t(size);
}

void CLogManagerClass::OnLogOnAck(pbx::ByteReader& m, bool longId) {
    using namespace sessiontimer;
    IRequestContext& context = host_.RequestContext();
    // The acknowledgement names the console it accepted: in eight-digit mode by the full
    // packed number at [15..18], else by its packed number at [4..5] (four bytes: [4..7]).
    const bool idMode = !longId && context.EightDigitMode();
    const uint32_t own = PackDialDigits(host_.OwnNumber());
    uint32_t named = 0;
    bool mine = false;
    if (longId) {
        named = m.u32(4);
        mine = named == own;
    } else if (idMode) {
        named = m.u32(15);
        mine = named == own;
    } else {
        named = m.u16(4);
        mine = named == uint16_t(own);
    }
    const size_t d = longId ? 2 : 0;
    const uint8_t blfUse = m.u8(6 + d);
    const std::array<uint8_t, 4> address{m.u8(7 + d), m.u8(8 + d), m.u8(9 + d), m.u8(10 + d)};
    const uint16_t port = m.u16(11 + d);
    const uint16_t secondPort = m.u16(13 + d);
    if (!m.ok() || !mine)
        return;

    // A repeated acknowledgement (a datagram that came twice) must not stop the timer of the
    // download's first request: it only stores the busy-lamp data again.
    if (!m_bAcknowledged) {
        KillTimers({kLogOnAnswer, kAlive, kSysInfoReply});
        sysInfo_.ResetRetryCount();
    }
    host_.SetBLFUse(blfUse);
    if (blfUse == 1)
        host_.SetBLFServer(1, address, port, secondPort);
    if (!longId)
        host_.SetSessionNumber(UnpackDialDigits(named));
    HandleLogResult(1);
}

void CLogManagerClass::OnLogOnNak(pbx::ByteReader& m, bool longId) {
    using namespace sessiontimer;
    const uint8_t reason = m.u8(longId ? 6 : 4);
    if (!m.ok())
        return;
    KillTimers({kLogOnAnswer, kAliveReply, kSysInfoReply});
    if (longId)
        KillTimers({kAlive});
    sysInfo_.ResetRetryCount();
    if (host_.IsLoggedOn())
        return;
    m_byNakReason = reason;
    host_.SetAliveMissCount(0);
    HandleLogResult(0);
}

void CLogManagerClass::OnHotDeskLogout(pbx::ByteReader& m, bool longId) {
    const size_t second = longId ? 6 : 4;
    // Both identifiers name the console that is logged out: this one, or no effect.
    if (!sessionmsg::IsForThisConsole(m, 2, longId, host_) ||
        !sessionmsg::IsForThisConsole(m, second, longId, host_))
        return;
    host_.ShowMessageBox(logmsg::kTitleLogOnFail, "#:warning_logout_by_agent_attendant");
    host_.PostLogOff();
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
    QString password;
    for (QChar ch : typed.trimmed())
        if (!ch.isSpace())
            password += ch;
    if (password.isEmpty()) {
        host_.ShowMessageBox("#:title_error", "#:dlg_conf_pass_length_error");
        return false;
    }
    CMsgPacket(host_.RequestContext()).ReqActivateStation(number, password);
    return true;
}

void CLogManagerClass::AwaitPasswordAnswer() {
    if (msg::MessageTarget* session = host_.RequestContext().SessionTarget())
        session->setTimer(sessiontimer::kLogOnAnswer, sessiontimer::kLogOnAnswerMs);
}

void CLogManagerClass::Fail() {
    host_.OnLogOnResult(0);
}
