/*
 * Turns the console's packets into the PBX's answers for log-on, system download, alive and
 * log-off. Answer() chooses by CodeOf(), hands station requests to the station part and builds the
 * other replies as byte vectors. The identifier AnswerLogOn() learns is kept and goes into later
 * replies through Id(). Attach() adds the answers of the registered parts and sends them all. One
 * non-recursive mutex guards the state, so the private helpers expect their caller to hold it.
 */
#include "logonpbx.h"

#include <algorithm>

namespace pbxsim {

namespace {

using namespace logon;

constexpr uint16_t SYS_MYID = 0x4105;
constexpr uint16_t SYS_MPB_VERSION_LONG = 0x4108;
constexpr uint16_t SYS_STNNUM = 0x4101;
constexpr uint16_t SYS_CONUM = 0x4102;
constexpr uint16_t SYS_BASENUMBER = 0x4104;
constexpr uint16_t SYS_CONAME_NUM = 0x410A;
constexpr uint16_t SYS_INTPAGENUM = 0x410B;
constexpr uint16_t SYS_SPDBIN_RANGE = 0x410C;
constexpr uint16_t SYS_CUSTOM_MSG = 0x410E;
constexpr uint16_t SYS_CUSTMSG_REGISTER = 0x410F;
constexpr uint16_t SYS_PRESELECTMSG = 0x4110;

// High byte first; bits above the low 16 are dropped, so 0x12345 is written as 23 45.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

void Put32(Bytes& b, uint32_t v) {
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

void PutText(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
}

// code, length word (the bytes after it), identifier, data.
Bytes WithLength(uint16_t code, const Bytes& id, const Bytes& data) {
    Bytes m;
    Put16(m, code);
    // A two-byte identifier with four data bytes gives 6.
    Put16(m, uint32_t(id.size() + data.size()));
    m.insert(m.end(), id.begin(), id.end());
    m.insert(m.end(), data.begin(), data.end());
    return m;
}

// code, identifier, data.
Bytes Plain(uint16_t code, const Bytes& id, const Bytes& data = {}) {
    Bytes m;
    Put16(m, code);
    m.insert(m.end(), id.begin(), id.end());
    m.insert(m.end(), data.begin(), data.end());
    return m;
}

} // namespace

// Codes from 0x90 up take one byte, so the byte after them stays out of the code: 40 15 gives
// 0x4015, but 90 15 gives 0x0090. An empty packet gives 0 and a lone byte its own value.
uint16_t CodeOf(const Bytes& packet) {
    if (packet.empty())
        return 0;
    if (packet[0] >= 0x90 || packet.size() < 2)
        return packet[0];
    return uint16_t(packet[0] << 8 | packet[1]);
}

// The values are copied, so a later SetConfig() on the log-on part does not reach a calls' part
// built from them.
CallConfig CallConfigFor(const LogonConfig& logon) {
    CallConfig c;
    c.longId = logon.longId;
    c.eightDigit = logon.eightDigit;
    c.assignedId = logon.assignedId;
    c.consoleNumber = logon.consoleNumber;
    c.consolePort = logon.myId;
    c.firstStation = logon.firstStation;
    c.stations = logon.stations;
    c.coLines = logon.coLines;
    return c;
}

LogonPbx::LogonPbx(LogonConfig config) {
    SetConfig(config);
}

LogonConfig LogonPbx::Config() const {
    std::lock_guard guard(lock_);
    return config_;
}

// The identifier of the last log-on and the registered custom messages survive a new
// configuration; stations given through SetStations() are replaced.
void LogonPbx::SetConfig(const LogonConfig& config) {
    std::lock_guard guard(lock_);
    config_ = config;
    stations_ = StationPart::Make(config.stations, config.firstStation, config.networkStations);
    ApplyLayout();
}

void LogonPbx::SetStations(StationPart stations) {
    std::lock_guard guard(lock_);
    stations_ = std::move(stations);
    ApplyLayout();
}

StationPart LogonPbx::Stations() const {
    std::lock_guard guard(lock_);
    return stations_;
}

// Has to follow each replacement of stations_, because the new value brings its own layout. When
// both modes are set the long identifier wins, as it does in Id().
void LogonPbx::ApplyLayout() {
    stations_.layout.longId = config_.longId;
    stations_.layout.eightDigit = !config_.longId && config_.eightDigit;
    stations_.layout.consoleId = Id();
}

Bytes LogonPbx::Id() const {
    // An identifier from a log-on request takes precedence over the configuration, even if that
    // has changed since.
    if (!consoleId_.empty())
        return consoleId_;
    // Before any log-on request: the identifier the console would use.
    Bytes id;
    const uint32_t packed = PackDigits(config_.consoleNumber);
    if (config_.longId)
        Put32(id, packed);
    else
        Put16(id, config_.eightDigit ? config_.assignedId : packed & 0xFFFF);
    return id;
}

Bytes LogonPbx::LogOnState() const {
    std::lock_guard guard(lock_);
    return Plain(LOG_ON_STATE, Id());
}

void LogonPbx::AddPart(PartAnswer answer) {
    std::lock_guard guard(lock_);
    parts_.push_back(std::move(answer));
}

void LogonPbx::Attach(Sim& sim) {
    sim.SetPacketHandler([this](Sim& s, const Bytes& packet) {
        std::vector<Bytes> answers = Answer(packet);
        std::vector<PartAnswer> parts;
        {
            // The parts are copied and then called without the lock, so a part can call back into
            // this object without a deadlock. The copy is made per packet, so a part added later
            // joins in from the next packet.
            std::lock_guard guard(lock_);
            parts = parts_;
        }
        for (const PartAnswer& part : parts) {
            const std::vector<Bytes> more = part(packet);
            answers.insert(answers.end(), more.begin(), more.end());
        }
        // Nothing is sent until every part has run; this object's answers go first, then the
        // parts' in the order they were added.
        for (const Bytes& answer : answers)
            s.SendPayload(answer);
    });
    sim.SetRegistrationHandler([this](Sim& s, const Bytes&) {
        const LogonConfig c = Config();
        if (c.eightDigit)
            s.SendOptions(1, c.assignedId);
    });
}

std::vector<Bytes> LogonPbx::Answer(const Bytes& packet) {
    std::lock_guard guard(lock_);
    std::vector<Bytes> out;
    const uint16_t code = CodeOf(packet);
    // Checked before any handling, so a silenced log-on request leaves the stored identifier alone
    // too. Parts called by Attach() still get the packet.
    if (config_.silentFor.count(code))
        return out;
    const LogonConfig& c = config_;
    // Read before the packet is handled; AnswerLogOn() asks for it again once it has stored the
    // new one.
    const Bytes id = Id();
    // Where a request with a length word carries its first parameter.
    const size_t p = 4 + id.size();
    // The station requests of the download and the preselected messages: the station part
    // answers them.
    if ((code >> 8) == 0x43 || code == SYS_PRESELECTMSG) {
        const std::vector<Bytes> answers = stations_.Answer(packet);
        out.insert(out.end(), answers.begin(), answers.end());
        return out;
    }
    switch (code) {
    case LOG_ON_REQ_EX:
        AnswerLogOn(packet, out);
        break;
    case LOG_OFF:
        if (c.answerLogOff)
            out.push_back(Plain(LOG_OFF, id));
        break;
    case LOG_ALIVE:
        if (c.answerAlive)
            out.push_back(Plain(LOG_ALIVE, id));
        break;
    case LOG_VERSION: {
        Bytes data;
        Put32(data, c.version);
        out.push_back(WithLength(LOG_VERSION, id, data));
        break;
    }
    case SYS_MYID: {
        Bytes data;
        Put16(data, c.myId);
        PutText(data, c.adminPassword);
        out.push_back(WithLength(SYS_MYID, id, data));
        break;
    }
    case SYS_MPB_VERSION_LONG: {
        Bytes data{0};
        PutText(data, c.model);
        data.push_back(0);
        out.push_back(WithLength(SYS_MPB_VERSION_LONG, id, data));
        break;
    }
    case SYS_STNNUM: {
        Bytes data{0};
        Put16(data, c.stations);
        if (c.longId)
            Put16(data, 0); // no station left out of the buttons
        out.push_back(WithLength(SYS_STNNUM, id, data));
        break;
    }
    case SYS_CONUM:
    case SYS_CONAME_NUM:
    case SYS_INTPAGENUM: {
        Bytes data{0};
        // Both CO requests report the configured line count; SYS_INTPAGENUM reports 1.
        Put16(data, code == SYS_INTPAGENUM ? 1 : c.coLines);
        out.push_back(WithLength(code, id, data));
        break;
    }
    case SYS_SPDBIN_RANGE: {
        Bytes data{0};
        Put16(data, 0);
        Put16(data, 999);
        out.push_back(WithLength(SYS_SPDBIN_RANGE, id, data));
        break;
    }
    case SYS_CUSTOM_MSG: {
        // With a two-byte identifier p is 6, the index is byte 7, and a packet under 8 bytes gets
        // no answer.
        if (packet.size() <= p + 1)
            break;
        const uint8_t index = packet[p + 1];
        // Index, seven bytes the console passes over, then the text.
        Bytes data{0, index, 0, 0, 0, 0, 0, 0, 0};
        // The long-id layout has five zero bytes between index and text instead of seven.
        if (c.longId)
            data.resize(data.size() - 2);
        // Wire index 12 asks for message 11.
        PutText(data, CustomMessageLocked(index - 1));
        out.push_back(WithLength(SYS_CUSTOM_MSG, id, data));
        break;
    }
    case SYS_CUSTMSG_REGISTER: {
        // The kind 0x10, the message's wire index, the counted text; no answer.
        if (packet.size() <= p + 2)
            break;
        // The count is cut to the bytes that arrived: with p at 6, a 12-byte packet yields at most
        // 3 characters even if it announces 10. The size check above keeps the subtraction from
        // wrapping below zero.
        const size_t n = std::min<size_t>(packet[p + 2], packet.size() - p - 3);
        customMessages_[packet[p + 1] - 1] =
            std::string(packet.begin() + long(p + 3), packet.begin() + long(p + 3 + n));
        break;
    }
    case SYS_BASENUMBER: {
        Bytes data{0};
        const size_t wide = c.longId ? 4 : 3;
        // The zeros make 11 data bytes in the short layout and 13 in the long one.
        data.insert(data.end(), wide + 2 + wide + 2, 0);
        out.push_back(WithLength(SYS_BASENUMBER, id, data));
        break;
    }
    case SYSTEM_SETTING:
        // Five groups of three bytes, numbered 1 to 5; only the first carries a configured value.
        out.push_back(WithLength(SYSTEM_SETTING, id,
                                 {1, 1, c.settingItem1, 2, 1, 0, 3, 1, 0, 4, 1, 0, 5, 1, 0}));
        break;
    default:
        break;
    }
    return out;
}

std::string LogonPbx::CustomMessage(int number) const {
    std::lock_guard guard(lock_);
    return CustomMessageLocked(number);
}

std::string LogonPbx::CustomMessageLocked(int number) const {
    const auto found = customMessages_.find(number);
    return found != customMessages_.end() ? found->second
                                          : "Custom message " + std::to_string(number);
}

void LogonPbx::AnswerLogOn(const Bytes& request, std::vector<Bytes>& out) {
    const LogonConfig& c = config_;
    // Items from offset 4: type, length, value. Item 0x12 is the console's identifier.
    for (size_t at = 4; at + 1 < request.size();) {
        const uint8_t type = request[at];
        const size_t n = request[at + 1];
        // An item announcing more bytes than are left ends the scan; the items before it still
        // count.
        if (at + 2 + n > request.size())
            break;
        // Stored even if the log-on is then refused or left unanswered. An empty value makes Id()
        // fall back to the configuration.
        if (type == 0x12)
            consoleId_.assign(request.begin() + long(at + 2), request.begin() + long(at + 2 + n));
        at += 2 + n;
    }
    const Bytes id = Id();
    if (c.logOn == LogonConfig::LogOn::Silent)
        return;
    if (c.logOn == LogonConfig::LogOn::Refuse) {
        out.push_back(Plain(LOG_ON_NAK, id, {c.refuseReason}));
        return;
    }
    // The length word counts from itself: the console consumes it plus two bytes.
    Bytes ack;
    Put16(ack, LOG_ON_ACK);
    Put16(ack, 0);
    ack.insert(ack.end(), id.begin(), id.end());
    ack.push_back(c.blfUse);
    ack.insert(ack.end(), c.blfAddress.begin(), c.blfAddress.end());
    Put16(ack, c.blfPort);
    Put16(ack, c.blfSecondPort);
    if (!c.longId && c.eightDigit)
        Put32(ack, PackDigits(c.consoleNumber));
    // Filled in last, when the size is known. A two-byte identifier gives 15 bytes in all and a
    // length of 13; the number added in eight-digit mode makes that 19 and 17.
    ack[2] = uint8_t((ack.size() - 2) >> 8);
    ack[3] = uint8_t(ack.size() - 2);
    out.push_back(ack);
}

} // namespace pbxsim
