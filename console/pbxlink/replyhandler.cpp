// The reply handler's frame: which codes it handles in which layout, how long each message is,
// the trace line, the console identifier filter and the session state.

#include "pbxlink/replyhandler.h"

#include "common/shared.h"
#include "pbxlink/linkcontext.h"
#include "pbxlink/pbxcatalog.h"
#include "pbxlink/replyparse.h"

#include <algorithm>
#include <array>

namespace replyframe {

// One handled code: its catalogue row and, for the replies without a length word, the bytes
// it occupies in the short-id and the long-id layout.
struct Entry {
    uint16_t code;
    PbxMsg name;
    // Both sizes count the whole message with its code and identifier. The long one is two bytes
    // larger because the identifier grows from two bytes to four: 0x4902 takes 2 + 2 + 1 = 5 or 2
    // + 4 + 1 = 7.
    uint8_t fixedShort = 0; // 0: the length word gives the size
    uint8_t fixedLong = 0;
    bool longIdOnly = false;
};

using enum PbxMsg;

// A code needs a row here before Parse will frame or trace it, and a case in Act as well before it
// has any effect. The codes are unique, so the order of the rows does not matter.
constexpr std::array kEntries{
    Entry{0x95, RepMyStatus, 6, 8},
    Entry{0x4901, RepDayNight},
    Entry{0x4902, RepBgm, 5, 7},
    Entry{0x4903, RepStnWakeUp, 9, 11},
    Entry{0x4904, RepStnTempCos, 7, 9},
    Entry{0x4905, RepHuntRingInfo},
    Entry{0x4906, RepEventInfo},
    Entry{0x4907, RepRingMode},
    Entry{0x4908, RepParkNum},
    Entry{0x4909, RepIcmRingInfo},
    Entry{0x490A, RepCoRingInfo},
    Entry{0x490B, RepFlexBtnAssign},
    Entry{0x490C, RepStnName},
    Entry{0x490D, RepAlarmInfo},
    Entry{0x490E, RepHuntRingIcmInfo},
    Entry{0x490F, RepPrepaidCallInfo},
    Entry{0x4910, RepAccountCode, 6, 8},
    Entry{0x4911, RepGetAllConfRoom},
    Entry{0x4912, RepSpecificRoomInfo},
    Entry{0x4913, RepConfRoomEvent},
    Entry{0x4914, RepMemberJoinLeave},
    Entry{0x4915, RepActivateConfRoom},
    Entry{0x4916, RepDeactivateConfRoom},
    Entry{0x4917, RepPstnMsgSend},
    Entry{0x4919, RepPstnSmsMsgEvt},
    Entry{0x4921, RepZQFlexBtnAssign, 0, 0, true},
    Entry{0x4922, RepVmibSlot, 0, 0, true},
    Entry{0x4923, RepVmibGreeting, 0, 0, true},
    Entry{0x4924, RepVmibGreetingStart, 0, 0, true},
    Entry{0x4925, RepAuthCodeInfo},
    Entry{0x4926, RepAuthCodeSetting},
    Entry{0x4927, RepCancel},
    Entry{0x4928, RepMakeCall, 0, 0, true},
    Entry{0x4929, RepAnswerCall, 0, 0, true},
    Entry{0x4B05, RepSmsFromKeyset},
    Entry{0x4B06, RepSmsEventFromKeyset},
    Entry{0x4B07, RepSmsDataDelete},
    Entry{0x4B08, RepGetSms},
};

// Null stands both for an unknown code and for a long-identifier code that arrives in the short
// layout; Parse ends the walk on either, since it has no size to step over.
const Entry* FindEntry(uint16_t code, bool longId) {
    for (const Entry& e : kEntries)
        if (e.code == code)
            return e.longIdOnly && !longId ? nullptr : &e;
    return nullptr;
}

// Bytes of a message that its trace line hides: the authorization code, the conference room
// password, and the room replies whose layout for the short identifier is not known.
struct Secret {
    // A half-open range of offsets from the start of the message; equal ends hide nothing.
    size_t begin = 0;
    size_t end = 0;
};

// Runs before Parse has checked that the message is complete, so each read here must cope with
// missing bytes, through has() or ByteOr.
Secret SecretOf(const ReplyMessage& r) {
    const pbx::ByteReader& m = r.m;
    // The range covers the text without its length byte: a length of 4 at offset 10 gives 11 up
    // to, not including, 15. The end comes from the announced length and is not cut at the message
    // end.
    const auto counted = [&m](size_t lengthAt) -> Secret {
        if (!m.has(lengthAt, 1))
            return {};
        return {lengthAt + 1, lengthAt + 1 + m.data()[lengthAt]};
    };
    switch (r.code) {
    case 0x4926: // read mode: the code's length, then the code
        // A mode other than 0 answers a write and carries a result instead of a code. A missing
        // mode byte counts as 1, so nothing is masked then.
        if (replyparse::ByteOr(m, r.payload, 1) != 0)
            return {};
        // The same length byte that OnAuthCodeSetting reads: offset 9 in the long layout, right
        // after the mode, and 10 in the short one, where the type and the index come between. The
        // two places must change together.
        return counted(r.at(9, 10));
    case 0x4913:
        if (!r.longId)
            return {r.payload, m.size()};
        return replyparse::ByteOr(m, 12, 0) == 1 ? counted(14) : Secret{};
    case 0x4912:
        return {r.payload, m.size()};
    default:
        return {};
    }
}

} // namespace replyframe

CQVNReplyHandler::CQVNReplyHandler(IReplyContext& context) : context_(context) {}

uint16_t CQVNReplyHandler::ParseReplyTypeZQ(uint16_t code, std::span<const uint8_t> packet,
                                            uint32_t offset) {
    return Parse(true, code, packet, offset);
}

uint16_t CQVNReplyHandler::ParseReply(uint16_t code, std::span<const uint8_t> packet,
                                      uint32_t offset) {
    return Parse(false, code, packet, offset);
}

namespace replyframe {
// The span only points into the packet and owns nothing; the callers use it within one call, while
// the packet is still alive.
std::span<const uint8_t> BytesOf(const QByteArray& packet) {
    return {reinterpret_cast<const uint8_t*>(packet.constData()), size_t(packet.size())};
}
} // namespace replyframe

uint16_t CQVNReplyHandler::ParseReplyTypeZQ(uint16_t code, const QByteArray& packet,
                                            uint32_t offset) {
    return Parse(true, code, replyframe::BytesOf(packet), offset);
}

uint16_t CQVNReplyHandler::ParseReply(uint16_t code, const QByteArray& packet, uint32_t offset) {
    return Parse(false, code, replyframe::BytesOf(packet), offset);
}

// Handles the one message at `offset`: frame it, find the bytes to mask, trace it, check the
// identifier, then act. The result is the message's full size, header included, by which a caller
// can step to the next message, or kEndWalk when the code is unknown or the message is dropped.
uint16_t CQVNReplyHandler::Parse(bool longId, uint16_t code, std::span<const uint8_t> packet,
                                 uint32_t offset) {
    const replyframe::Entry* entry = replyframe::FindEntry(code, longId);
    if (!entry)
        return kEndWalk;
    const PbxMessageInfo& info = PbxMessage(entry->name);

    // Frame the message: a fixed size, or the length word plus the four header bytes.
    const pbx::ByteReader whole(packet.data(), packet.size());
    const size_t fixed = longId ? entry->fixedLong : entry->fixedShort;
    // The identifier follows the header: a one-byte code for 0x95, a two-byte code for the other
    // fixed replies, code and length word for the rest. The payload starts behind it, so 0x95 has
    // it at 3 in the short layout and at 5 in the long one, which leaves three payload bytes of
    // its 6 or 8.
    const size_t idAt = code == 0x95 ? 1 : fixed ? 2 : 4;
    ReplyMessage r;
    r.code = code;
    r.longId = longId;
    r.payload = idAt + (longId ? 4 : 2);
    r.fixedWidth = context_.EightDigitMode() ? 8 : 4;
    size_t size = fixed;
    bool complete = false;
    // r.m is cut down to this message, so the offsets used from here on count from the message's
    // start and not from the packet's.
    if (fixed) {
        complete = whole.has(offset, fixed);
        r.m = whole.sub(offset, fixed);
    } else {
        const pbx::PacketMessage message = pbx::ReadPacketMessage(whole, offset, 2);
        size = message.size;
        complete = message.whole;
        r.m = message.bytes;
    }

    // Needed this early because a message that is dropped as cut short is traced too, and its
    // secret must be masked there as well.
    const replyframe::Secret secret = replyframe::SecretOf(r);
    const std::span<const uint8_t> shown(r.m.data(), r.m.size());
    const QString name =
        PbxTimeStamp() + QLatin1String(kReceivedTracePrefix) + QLatin1String(info.name);
    // The line shows this message's bytes only: another message of the packet may carry a
    // secret that only its own parser knows how to hide.
    if (!complete || size < r.payload || size >= kEndWalk) {
        // Besides cut messages this drops those too small to hold their identifier, and sizes that
        // could be mistaken for kEndWalk if they were returned.
        TraceHexDump(info.category, name + QLatin1String(" (cut short, dropped)"), shown,
                     secret.begin, secret.end);
        return kEndWalk;
    }
    TraceHexDump(info.category, name, shown, secret.begin, secret.end);

    // A message for another console has been traced by now; its size is still returned, so the
    // messages behind it can be reached.
    if (!IsForThisConsole(r.m, idAt, longId))
        return uint16_t(size);
    if (!Act(r)) {
        // The bytes are already in the line traced above, so this one carries only the text.
        TraceHexDump(info.category, name + QLatin1String(" (fields past its end, dropped)"), {});
        return kEndWalk;
    }
    return uint16_t(size);
}

// The read needs no check of its own, since Parse has dropped messages that end before the
// payload. The long layout compares all 32 bits of the packed own number, the short one its low 16
// bits or, in eight-digit mode, the identifier assigned by the PBX.
bool CQVNReplyHandler::IsForThisConsole(pbx::ByteReader& m, size_t at, bool longId) const {
    const uint32_t own = PackDialDigits(context_.OwnNumber());
    if (longId)
        return m.u32(at) == own;
    const uint16_t expected = context_.EightDigitMode() ? context_.AssignedId() : uint16_t(own);
    return m.u16(at) == expected;
}

// Passes the parser's result on. False makes Parse drop the message and return kEndWalk, as
// OnAuthCodeInfo does when a field lies past the message end.
bool CQVNReplyHandler::Act(ReplyMessage& r) {
    switch (r.code) {
    case 0x95:
        return OnMyStatus(r);
    case 0x4901:
        return OnDayNight(r);
    case 0x4902:
        return OnBgm(r);
    case 0x4904:
        return OnTempCos(r);
    case 0x4905:
        return OnHuntRing(r);
    case 0x4907:
        return OnRingMode(r);
    case 0x4908:
        return OnParkNumber(r);
    case 0x4909:
        return OnIcmRing(r);
    case 0x490A:
        return OnCoRing(r);
    case 0x490B:
        return OnFlexButton(r);
    case 0x490C:
        return OnStationName(r);
    case 0x490D:
        return OnAlarm(r);
    case 0x490E:
        return OnHuntRingIcm(r);
    case 0x490F:
        return OnPrepaidCall(r);
    case 0x4910:
        return OnAccountCode(r);
    case 0x4911:
        return OnAllConfRooms(r);
    case 0x4913:
        return OnConfRoomEvent(r);
    case 0x4914:
        return OnMemberJoinLeave(r);
    // Activation and deactivation share a parser; r.code still tells them apart.
    case 0x4915:
    case 0x4916:
        return OnConfRoomResult(r);
    case 0x4917:
        return OnPstnSendResult(r);
    case 0x4919:
        return OnPstnSmsEvent(r);
    case 0x4921:
        return OnZqFlexButton(r);
    case 0x4922:
        return OnVmibSlots(r);
    case 0x4923:
        return OnVmibGreetings(r);
    case 0x4925:
        return OnAuthCodeInfo(r);
    case 0x4926:
        return OnAuthCodeSetting(r);
    case 0x4B05:
        return OnSmsFromKeyset(r);
    case 0x4B06:
    case 0x4B07:
        return OnKeysetSmsChanged(r);
    case 0x4B08:
        return OnGetSms(r);
    default: // traced only: wake-up, event information, room information, call control
        // True, so that Parse returns the size and the walk can go on behind a message that has no
        // parser.
        return true;
    }
}

// While the console is logged off this and the two queries below are false, whatever status is
// stored. IsIdleOrDnd is therefore not the opposite of IsOnCall.
bool CQVNReplyHandler::IsOnCall() const {
    return context_.IsLoggedOn() && (myStatus_ == kStatusIcmCall || myStatus_ == kStatusCoCall);
}

bool CQVNReplyHandler::IsOnCoCall() const {
    return context_.IsLoggedOn() && myStatus_ == kStatusCoCall;
}

bool CQVNReplyHandler::IsIdleOrDnd() const {
    return context_.IsLoggedOn() && (myStatus_ == kStatusIdle || myStatus_ == kStatusDnd);
}

// Without a trace view it returns before the line is built. The mask offsets count within `bytes`
// and come from SecretOf.
void CQVNReplyHandler::TraceHexDump(uint16_t category, const QString& text,
                                    std::span<const uint8_t> bytes, size_t maskBegin,
                                    size_t maskEnd) {
    ITraceSink* sink = context_.TraceSink();
    if (!sink)
        return;
    sink->Trace(category, PbxTraceLine(text, "<<  ", bytes, TraceMask{maskBegin, maskEnd}));
}

// `index` arrives at the forwarder as the alarm's slot.
void CQVNReplyHandler::ForwardAlarm(int code, const QString& text, int index) {
    context_.Forwarders().ShowAlarm(code, text, index);
}
