// Ring information and park number replies: every call reaches the call queue this way.
//
// The fields before the first text of a record must be there; a text cut by the message end
// is taken as far as it goes, and the fields after it read as absent (empty texts, port 0xFFFF)
// rather than dropping the ring.

#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replyparse.h"

using replyparse::Counted;
using replyparse::Fixed;

namespace replyring {

constexpr uint16_t kNoCoLine = RingInfo::kNoCoLine;
// The intercom layouts are read without a subtype byte, so OnIcmRing fills in this value for both.
constexpr uint8_t kIcmSubType = 6;

QString CountedTrimmed(const pbx::ByteReader& m, size_t& at) {
    return Counted(m, at).trimmed();
}
QString FixedTrimmed(const pbx::ByteReader& m, size_t& at, size_t width) {
    return Fixed(m, at, width).trimmed();
}
// Moves on by two even when the word is missing, so after a cut the position stays beyond the end
// and the following fields read as absent too.
uint16_t NextPort(const pbx::ByteReader& m, size_t& at) {
    const uint16_t port = replyparse::WordOr(m, at, CQVNReplyHandler::kNoPort);
    at += 2;
    return port;
}

} // namespace replyring

// Long-identifier records bring a port with each number and go to OnRingInfo; the short ones bring
// three fixed-width numbers without ports and go to OnRingInfoOld after a check against the own
// number.
bool CQVNReplyHandler::OnIcmRing(RxMessage& r) {
    using namespace replyring;
    const size_t p = r.payload;
    const uint8_t state = r.m.u8(p);
    // 1 means incoming; every other value is taken as outgoing.
    const RingDirection direction = r.m.u8(p + 1) == 1 ? kRingIncoming : kRingOutgoing;
    if (r.longId) {
        const uint16_t portA = r.m.u16(p + 2);
        // The required part ends here, four bytes into the payload. From now on a missing field
        // gives a default instead of rejecting the ring.
        if (!r.m.ok())
            return false;
        size_t at = p + 4;
        const QString numberA = CountedTrimmed(r.m, at);
        const uint16_t portB = NextPort(r.m, at);
        const QString numberB = CountedTrimmed(r.m, at);
        const uint16_t portC = NextPort(r.m, at);
        const QString numberC = CountedTrimmed(r.m, at);
        if (IQueueRingSink* queue = context_.QueueView())
            queue->OnRingInfo({.kind = kRingIntercom,
                               .state = state,
                               .direction = direction,
                               .subType = kIcmSubType,
                               .callerPort = portA,
                               .callerNumber = numberA,
                               .calledPort = portB,
                               .calledNumber = numberB,
                               .thirdPort = portC,
                               .thirdNumber = numberC});
        return true;
    }
    if (!r.m.ok())
        return false;
    // With width 4 the numbers start at p + 2, p + 6 and p + 10, with width 8 at p + 2, p + 10 and
    // p + 18.
    size_t at = p + 2;
    const QString numberA = FixedTrimmed(r.m, at, FixedWidth());
    const QString numberB = FixedTrimmed(r.m, at, FixedWidth());
    const QString numberC = FixedTrimmed(r.m, at, FixedWidth());
    // These layouts carry every intercom ring of the system: the queue takes the ones this
    // console is a party to.
    const QString own = context_.OwnNumber();
    // With own number 201, an incoming record from 105 to 201 is queued, while the same pair
    // marked outgoing is dropped because 105 is the calling side. The trimming above matters here:
    // a field holding "201 " would otherwise not match "201".
    const bool takesPart = direction == kRingIncoming ? numberB == own : numberA == own;
    if (!takesPart)
        return true;
    if (IQueueRingSink* queue = context_.QueueView())
        queue->OnRingInfoOld({.kind = kRingIntercom,
                              .state = state,
                              .direction = direction,
                              .subType = kIcmSubType,
                              .callerNumber = numberA,
                              .calledNumber = numberB,
                              .thirdNumber = numberC});
    return true;
}

// The record names one station, and the direction decides whether it is queued as the calling or
// the called party. Unlike the intercom rings, the short layouts are not filtered by the own
// number here.
bool CQVNReplyHandler::OnCoRing(RxMessage& r) {
    using namespace replyring;
    const size_t p = r.payload;
    const uint8_t state = r.m.u8(p);
    const RingDirection direction = r.m.u8(p + 1) == 1 ? kRingIncoming : kRingOutgoing;
    const uint8_t subType = r.m.u8(p + 2);
    if (r.longId) {
        const uint16_t coLine = r.m.u16(p + 3);
        const uint16_t port = r.m.u16(p + 5);
        if (!r.m.ok())
            return false;
        size_t at = p + 7;
        const QString station = CountedTrimmed(r.m, at);
        const uint16_t portC = NextPort(r.m, at);
        const QString third = CountedTrimmed(r.m, at);
        const QString did = CountedTrimmed(r.m, at);
        const QString didName = CountedTrimmed(r.m, at);
        const QString cli = CountedTrimmed(r.m, at);
        const QString fromName = CountedTrimmed(r.m, at);
        // A ring without an outside line, marked by 0 or kNoCoLine, is accepted as handled but
        // never reaches the queue.
        if (coLine == 0 || coLine == kNoCoLine)
            return true;
        // The station is the called party of an incoming call, the calling one of an outgoing.
        const bool toConsole = direction == kRingIncoming;
        // For example, an incoming call with port 12 and station 201 gives called port 12 and
        // called number 201, with calling port 0xFFFF and an empty calling number; an outgoing
        // call fills the calling side instead.
        const uint16_t callingPort = toConsole ? kNoPort : port;
        const QString calling = toConsole ? QString() : station;
        const uint16_t calledPort = toConsole ? port : kNoPort;
        const QString called = toConsole ? station : QString();
        if (IQueueRingSink* queue = context_.QueueView())
            queue->OnRingInfo({.kind = kRingOutside,
                               .state = state,
                               .direction = direction,
                               .subType = subType,
                               .callerPort = callingPort,
                               .callerNumber = calling,
                               .calledPort = calledPort,
                               .calledNumber = called,
                               .thirdPort = portC,
                               .thirdNumber = third,
                               .fromName = fromName,
                               .did = did,
                               .didName = didName,
                               .cli = cli,
                               .coNumber = coLine});
        return true;
    }
    size_t at = p + 3;
    const QString station = FixedTrimmed(r.m, at, FixedWidth());
    const QString third = FixedTrimmed(r.m, at, FixedWidth());
    // The line number follows both fixed texts, at p + 11 for width 4 or p + 19 for width 8. A
    // record cut inside either text is therefore rejected, whereas the long layout has its line
    // number first and accepts cut texts.
    const uint16_t coLine = r.m.u16(at);
    if (!r.m.ok())
        return false;
    at += 2;
    const QString did = FixedTrimmed(r.m, at, FixedWidth());
    const QString didName = CountedTrimmed(r.m, at);
    const QString cli = CountedTrimmed(r.m, at);
    // The last text has no count in this layout; it runs to the end of the message.
    const QString fromName = replyparse::Rest(r.m, at).trimmed();
    if (coLine == 0 || coLine == kNoCoLine)
        return true;
    const bool toConsole = direction == kRingIncoming;
    const QString calling = toConsole ? QString() : station;
    const QString called = toConsole ? station : QString();
    if (IQueueRingSink* queue = context_.QueueView())
        queue->OnRingInfoOld({.kind = kRingOutside,
                              .state = state,
                              .direction = direction,
                              .subType = subType,
                              .callerNumber = calling,
                              .calledNumber = called,
                              .thirdNumber = third,
                              .fromName = fromName,
                              .did = did,
                              .didName = didName,
                              .cli = cli,
                              .coNumber = coLine});
    return true;
}

// Unlike OnCoRing, this passes the line number on even when it is 0 or kNoCoLine, and the
// for-console flag goes to the queue as a value instead of filtering the record.
bool CQVNReplyHandler::OnHuntRing(RxMessage& r) {
    using namespace replyring;
    QString group, did, didName, cli;
    uint16_t coNumber = 0;
    uint8_t ring = 0;
    int forConsole = 0;
    if (r.longId) {
        coNumber = r.m.u16(8);
        ring = r.m.u8(10);
        forConsole = r.m.u8(11) == 1 ? 1 : 0;
        if (!r.m.ok())
            return false;
        size_t at = 12;
        group = CountedTrimmed(r.m, at);
        did = CountedTrimmed(r.m, at);
        didName = CountedTrimmed(r.m, at);
        cli = CountedTrimmed(r.m, at);
    } else {
        // The numbers at 10 to 12 are read ahead of the group at 6 to 9: once they are known to be
        // present, the group is complete as well.
        coNumber = r.m.u16(10);
        ring = r.m.u8(12);
        if (!r.m.ok())
            return false;
        size_t at = 6;
        group = FixedTrimmed(r.m, at, 4); // four characters in either identifier mode
        // Jumps over the line number and ring byte, which were already read from 10 to 12.
        at = 13;
        did = FixedTrimmed(r.m, at, FixedWidth());
        didName = CountedTrimmed(r.m, at);
        cli = CountedTrimmed(r.m, at);
        // A record that ends after its texts counts as for this console.
        forConsole = !r.m.has(at, 1) || r.m.data()[at] == 1 ? 1 : 0;
    }
    if (IQueueRingSink* queue = context_.QueueView())
        queue->OnHuntRingInfo(group, coNumber, ring, {}, forConsole, did, didName, cli);
    return true;
}

bool CQVNReplyHandler::OnHuntRingIcm(RxMessage& r) {
    using namespace replyring;
    QString group, caller;
    int ringing = 0;
    int huntReport = 0;
    if (r.longId) {
        ringing = r.m.u8(8) == 1 ? 1 : 0;
        huntReport = r.m.u8(9) == 1 ? 1 : 0;
        if (!r.m.ok())
            return false;
        size_t at = 10;
        group = CountedTrimmed(r.m, at);
        caller = CountedTrimmed(r.m, at);
    } else {
        // The two flags sit behind both texts here, at 14 and 15 for width 4 or 18 and 19 for
        // width 8, so both texts must be complete. The long layout has its flags first and
        // tolerates a cut text.
        size_t at = 6;
        group = FixedTrimmed(r.m, at, 4);
        caller = FixedTrimmed(r.m, at, FixedWidth());
        ringing = r.m.u8(at) == 1 ? 1 : 0;
        huntReport = r.m.u8(at + 1) == 1 ? 1 : 0;
        if (!r.m.ok())
            return false;
    }
    if (IQueueRingSink* queue = context_.QueueView())
        queue->OnHuntRingIcmInfo(group, ringing, huntReport, caller);
    return true;
}

// The pending park flag is cleared even when there is no queue view; a message without a kind byte
// leaves it standing.
bool CQVNReplyHandler::OnParkNumber(RxMessage& r) {
    const int kind = r.m.u8(r.payload) == 1 ? 1 : 0;
    if (!r.m.ok())
        return false;
    // The queue gets the bytes after the kind as they arrived, neither unpacked nor trimmed here.
    const QByteArray digits = r.m.tail(r.payload + 1);
    if (IQueueRingSink* queue = context_.QueueView())
        queue->OnParkNumberReply(digits, kind);
    // The queue read which kind of call it parked; the next park sets it again.
    parkCallIsCo_ = false;
    return true;
}
