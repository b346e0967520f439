// Log-on, session, system-information and system-parameter requests.

#include "pbxlink/requests/msgpacket.h"

#include "common/codepage.h"
#include "common/sessiontimers.h"
#include "common/shared.h"
#include "msg/msg.h"

// ---- group 0x40: log-on and session (no length word but for 0x4014 and 0x4015) ----

bool CMsgPacket::ReqLogOff(QString console) {
    AddHead(PbxMsg::LogOff, console);
    AddIpv4();
    // TraceAs and Send stand apart here, where ReqLogState calls Finish, so that the answer timer
    // can be armed between them. OnLogOffAck and OnLogOffNak in the log manager stop it.
    TraceAs(PbxMsg::LogOff);
    // Armed before the send, so a request that never left times out like an unanswered one.
    if (msg::MessageTarget* session = context_.SessionTarget())
        session->setTimer(sessiontimer::kLogOffAnswer, sessiontimer::kLogOffAnswerMs);
    return Send();
}

bool CMsgPacket::ReqLogState(QString console) {
    AddHead(PbxMsg::LogState, console);
    return Finish(PbxMsg::LogState);
}

// The console argument is unnamed and unused: the code goes out alone, with no identifier after
// it.
bool CMsgPacket::SendLogOnState(QString) {
    AddCode(PbxMsg::LogOnState);
    return Finish(PbxMsg::LogOnState);
}

bool CMsgPacket::ReqLogVersion(QString console) {
    AddHead(PbxMsg::LogVersion, console);
    return Finish(PbxMsg::LogVersion);
}

bool CMsgPacket::ReqLogDbWaitTime(QString console, uint16_t value) {
    AddHead(PbxMsg::LogDbWaitTime, console);
    AddWord(value);
    return Finish(PbxMsg::LogDbWaitTime);
}

bool CMsgPacket::ReqAliveState(QString console) {
    AddHead(PbxMsg::AliveState, console);
    return Finish(PbxMsg::AliveState);
}

bool CMsgPacket::ReqHotDeskPassword(QString console, const QString& password) {
    AddHead(PbxMsg::HotDeskPassword, console);
    AddIpv4();
    // The password goes whole: it is neither cut to kMaxCountedText nor given a count byte, unlike
    // the one in ReqActivateStation.
    AddBytes(EncodeCodePage(password));
    return Finish(PbxMsg::HotDeskPassword); // never traced
}

bool CMsgPacket::ReqActivateStation(QString console, const QString& password) {
    // The cut counts encoded bytes, not characters, and comes before n is taken, so the length
    // word, the count byte and the bytes sent agree.
    const QByteArray secret = EncodeCodePage(password).left(kMaxCountedText);
    const auto n = static_cast<uint16_t>(secret.size());
    // The two lengths are for short and long identifiers. With 6 password bytes they are 2 + 1 + 6
    // = 9 and 4 + 1 + 6 = 11, the 1 being the count byte.
    AddHead(PbxMsg::ActivateStation, n + 3, n + 5, console);
    AddByte(static_cast<uint8_t>(n));
    BeginSecret();
    AddBytes(secret);
    EndSecret();
    return Finish(PbxMsg::ActivateStation);
}

// Builds the log-on as a run of items, each a tag byte, a length byte and the value: 0x10 to 0x13,
// then 0x14 for the password unless the kind is Plain. The reply comes in at OnLogOnAck or
// OnLogOnNak of the log manager.
bool CMsgPacket::ReqLogOnEx(LogOnKind kind, QString console, const QString& password) {
    const bool withPassword = kind != LogOnKind::Plain;
    const QByteArray secret =
        withPassword ? EncodeCodePage(password).left(kMaxCountedText) : QByteArray();
    const auto n = static_cast<uint16_t>(secret.size());
    // Bytes after the length word: 3 + 3 + 4 + 6 = 16 with a two-byte identifier, 18 with a
    // four-byte one. The password item adds its tag, its length byte and n, so 5 password bytes
    // make 23 or 25. An item added below must be added to this sum too.
    const uint16_t items = Len(16, 18) + (withPassword ? n + 2 : 0);

    AddCode(PbxMsg::LogOnEx);
    AddWord(items);
    AddByte(0x10);
    AddByte(1);
    AddByte(withPassword ? 2 : 1);
    AddByte(0x11);
    AddByte(1);
    AddByte(2);
    AddByte(0x12);
    // Must match the number of bytes AddId writes next, or the items after it would be read from
    // the wrong place.
    AddByte(IsLongId() ? 4 : 2);
    AddId(console);
    AddByte(0x13);
    AddByte(4);
    AddIpv4();
    if (withPassword) {
        AddByte(0x14);
        AddByte(static_cast<uint8_t>(n));
        BeginSecret();
        AddBytes(secret);
        EndSecret();
    }
    // Only the trace name varies: the code sent is LogOnEx in all three cases.
    TraceAs(withPassword ? PbxMsg::LogOnEx
                         : (IsLongId() ? PbxMsg::LogOnExLong : PbxMsg::LogOnExShort));
    if (msg::MessageTarget* session = context_.SessionTarget())
        session->setTimer(sessiontimer::kLogOnAnswer, sessiontimer::kLogOnAnswerMs);
    return Send();
}

// ---- group 0x41: system information ----

bool CMsgPacket::ReqSysStnNum(QString console) {
    // The length covers an identifier and nothing more: 2 bytes short, 4 bytes long.
    AddHead(PbxMsg::SysStnNum, 2, 4, console);
    return Finish(PbxMsg::SysStnNum);
}

bool CMsgPacket::ReqSysCoNum(QString console) {
    AddHead(PbxMsg::SysCoNum, 2, 4, console);
    return Finish(PbxMsg::SysCoNum);
}

bool CMsgPacket::ReqSysBaseNumber(QString console, uint8_t value) {
    AddHead(PbxMsg::SysBaseNumber, 5, 7,
            console); // 3 / 5 bytes follow; the PBX expects these values
    AddByte(value);
    return Finish(PbxMsg::SysBaseNumber);
}

bool CMsgPacket::ReqSysMyId(QString console) {
    AddHead(PbxMsg::SysMyId, 2, 4, console);
    return Finish(PbxMsg::SysMyId);
}

bool CMsgPacket::ReqSysMpbVersionLong(QString console) {
    AddHead(PbxMsg::SysMpbVersionLong, 3, 5, console);
    AddByte(0);
    return Finish(PbxMsg::SysMpbVersionLong);
}

bool CMsgPacket::ReqSysCoNameNum(QString console) {
    AddHead(PbxMsg::SysCoNameNum, 3, 5, console); // 2 / 4 bytes follow
    return Finish(PbxMsg::SysCoNameNum);
}

bool CMsgPacket::ReqSysIntPageNum(QString console) {
    AddHead(PbxMsg::SysIntPageNum, 3, 5, console);
    AddByte(0);
    return Finish(PbxMsg::SysIntPageNum);
}

bool CMsgPacket::ReqSysSpdBinRange(QString console) {
    AddHead(PbxMsg::SysSpdBinRange, 3, 5, console);
    AddByte(0);
    return Finish(PbxMsg::SysSpdBinRange);
}

bool CMsgPacket::ReqSysCustomMsg(QString console, uint8_t index) {
    AddHead(PbxMsg::SysCustomMsg, 6, 8, console);
    AddByte(0);
    AddByte(index);
    AddByte(0xFF);
    AddByte(0xFF);
    return Finish(PbxMsg::SysCustomMsg);
}

bool CMsgPacket::ReqSysCustMsgRegister(QString console, uint8_t kind, uint8_t messageCode,
                                       const QString& text) {
    const QByteArray bytes = EncodeCodePage(text).left(kMaxCountedText);
    const auto n = static_cast<uint16_t>(bytes.size());
    AddHead(PbxMsg::SysCustMsgRegister, n + 4, n + 6, console); // n + 5 / n + 7 bytes follow
    AddByte(kind);
    AddByte(messageCode);
    AddCounted(bytes);
    return Finish(PbxMsg::SysCustMsgRegister);
}

bool CMsgPacket::ReqPreselectMsg(QString console, uint8_t kind, uint8_t messageCode,
                                 std::span<const uint16_t> list, const QString& firstStation,
                                 const QString& lastStation) {
    AddCode(PbxMsg::PreselectMsg);
    AddWord(2); // overwritten below
    AddId(console);
    AddByte(kind);
    AddByte(messageCode);
    // The count, its entries and one closing value; entries the list lacks go as 0 rather
    // than being read past its end.
    const auto entry = [&list](size_t i) {
        return i < list.size() ? list[i] : uint16_t(0);
    };
    // Only the low byte of the first entry counts, so k is at most 255. The loop writes k + 2
    // bytes: a list of 2, 5, 7, 9 gives k = 2 and goes as those four bytes, and an empty list goes
    // as two zeros.
    const size_t k = entry(0) & 0xFF;
    for (size_t i = 0; i <= k + 1; ++i)
        AddByte(static_cast<uint8_t>(entry(i)));
    AddWord(2);
    // An assigned identifier also takes the long number form, so this test is wider than IsLongId
    // alone.
    if (IsLongId() || UsesAssignedId()) {
        AddLongNumber(firstStation);
        AddLongNumber(lastStation);
    } else {
        AddShortNumber(firstStation);
        AddShortNumber(lastStation);
    }
    // Has to follow the last byte added: the length depends on k and on the form of the station
    // numbers.
    PatchLength();
    return Finish(PbxMsg::PreselectMsg);
}

bool CMsgPacket::ReqSystemSetting(QString console) {
    AddHead(PbxMsg::SystemSetting, 2, 4, console);
    return Finish(PbxMsg::SystemSetting);
}

// ---- group 0x42: system parameters ----

bool CMsgPacket::ReqSysNrvParaClear(QString console) {
    AddHead(PbxMsg::SysNrvParaClear, 2, 4, console);
    return Finish(PbxMsg::SysNrvParaClear);
}

bool CMsgPacket::ReqSysParaStatus(QString, const std::array<uint8_t, 3>& values) {
    // No identifier and no length are written here: the three values follow the code directly.
    AddCode(PbxMsg::SysParaStatus);
    for (const uint8_t value : values)
        AddByte(value);
    return Finish(PbxMsg::SysParaStatus);
}
