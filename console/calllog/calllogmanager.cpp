/*
 * Follows calls from their first ring report to their end. Each report becomes a record, its ring
 * state is reduced to an event kind, and Post either opens a new call with it or updates the open
 * call it belongs to. The kinds drive the clocks kept in the record. An end report that finds its
 * call has the outside number resolved and the call written, and only then destroys it. Stale
 * calls are dropped as later reports are posted, so no timer is needed.
 */
#include "calllog/calllogmanager.h"

#include "calllog/callloghost.h"

#include <algorithm>

namespace calllogmanager_detail {

// Event kinds of the correlation.
constexpr uint8_t kRingsElsewhere = 0;
// These values go straight into CCallLogRecord::SetKind, whose switch uses the bare numbers 0 to
// 3, so both sides must change together.
constexpr uint8_t kWaits = 1;
constexpr uint8_t kConnected = 2;
constexpr uint8_t kEnded = 3;
constexpr uint8_t kNone = 0xFF;

// A ring counts as waiting only when it is aimed at the console: state 1 with direction 1 and the
// own number called gives kWaits, with direction 0 kRingsElsewhere. State 6 waits when the console
// is either party and is otherwise dropped.
uint8_t EventKind(const CCallLogRecord& r) {
    switch (r.GetRingState()) {
    case 1:
    case 2:
        return r.IsIncomingToConsole() ? kWaits : kRingsElsewhere;
    case 3:
    case 5:
        return kConnected;
    case 4:
        return kEnded;
    case 6:
        return r.IsIncomingToConsole() || r.IsOutgoingFromConsole() ? kWaits : kNone;
    default:
        return kNone;
    }
}

bool IsKnownName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String("Unknown");
}

// The values both layouts carry; the short layouts have no ports.
CallLogEvent ShortEvent(const RingInfo& ring, const QString& rawCli, const QString& name) {
    CallLogEvent e;
    e.callKind = uint16_t(ring.kind);
    e.ringState = ring.state;
    e.direction = ring.direction;
    e.subType = ring.subType;
    e.fromName = ring.fromName;
    e.did = ring.did;
    e.didName = ring.didName;
    e.caller = ring.callerNumber;
    e.called = ring.calledNumber;
    e.extra = ring.thirdNumber;
    e.outside = rawCli;
    e.name = name;
    e.coLine = ring.coNumber;
    return e;
}

} // namespace calllogmanager_detail

namespace clm = calllogmanager_detail;

void CCallLogManager::AddEvent(const RingInfo& ring, const QString& rawCli, const QString& name) {
    CallLogEvent e = clm::ShortEvent(ring, rawCli, name);
    e.pbxCallerPort = ring.callerPort;
    e.pbxCalledPort = ring.calledPort;
    e.fourthPort = ring.thirdPort;
    AddRecord(e);
}

void CCallLogManager::AddEventOld(const RingInfo& ring, const QString& rawCli,
                                  const QString& name) {
    AddRecord(clm::ShortEvent(ring, rawCli, name));
}

void CCallLogManager::AddRecord(const CallLogEvent& event) {
    // The record comes first because the kind depends on its parties, which the constructor works
    // out from numbers and ports.
    auto record = std::make_unique<CCallLogRecord>(host_, event);
    const uint8_t kind = clm::EventKind(*record);
    if (kind != clm::kNone)
        Post(kind, std::move(record));
}

bool CCallLogManager::IsLongId() const {
    const uint16_t type = host_.SystemType();
    return type == 103 || type == 104;
}

// The whole list is searched for an exact match first, so one further back wins over an earlier
// loose match. Among several exact matches the oldest call is taken.
CCallLogManager::RecordList::iterator CCallLogManager::FindCall(const CCallLogRecord& added) {
    auto exact = std::find_if(open_.begin(), open_.end(),
                              [&](const auto& open) { return IsSameCallExactly(added, *open); });
    if (exact != open_.end())
        return exact;
    // A report that ties to a call only by its other numbers closes a call only when it ties to
    // that one alone: an end report closes only its own call.
    auto loose = open_.end();
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (!IsSameCallLoosely(added, **it))
            continue;
        // A second candidate makes the report ambiguous: end() is returned, Post treats an end
        // report as unknown, and both calls stay open.
        if (loose != open_.end())
            return open_.end();
        loose = it;
    }
    return loose;
}

void CCallLogManager::AgeOut() {
    const int64_t now = host_.CurrentTime().toSecsSinceEpoch();
    // Measured from the last event, not from the start: 172800 seconds of silence keep the call,
    // 172801 drop it.
    std::erase_if(open_, [now](const std::unique_ptr<CCallLogRecord>& open) {
        return now - open->LastEvent() > kOpenCallAgeLimitSeconds;
    });
}

void CCallLogManager::Post(uint8_t kind, std::unique_ptr<CCallLogRecord> record) {
    // Has to run before FindCall, because erasing from the vector would invalidate the iterator
    // held in match.
    AgeOut();
    auto match = FindCall(*record);
    if (match == open_.end()) {
        // An end without a known call writes nothing.
        if (kind != clm::kEnded) {
            record->SetKind(kind);
            open_.push_back(std::move(record));
        }
        return;
    }
    CCallLogRecord& open = **match;
    open.SetKind(kind);
    if (IsLongId())
        MergeCall(open, *record);
    else
        MergeCallOld(open, *record);
    if (kind == clm::kEnded) {
        // Comes after the merge, which may replace the outside number this starts from. The writer
        // only borrows the record and erase destroys it, so the reference is dead after that line.
        open.ResolveOutsideNumber();
        writer_.AddLogRecord(open);
        open_.erase(match);
    }
}

bool CCallLogManager::IsSameCall(const CCallLogRecord& added, const CCallLogRecord& open) const {
    return IsSameCallExactly(added, open) || IsSameCallLoosely(added, open);
}

bool CCallLogManager::IsSameCallExactly(const CCallLogRecord& added,
                                        const CCallLogRecord& open) const {
    // Also false when just one of the two is an outside call; such a pair is compared like an
    // internal call, without its line.
    const bool bothCo = added.GetCallKind() == 1 && open.GetCallKind() == 1;
    const bool sameDirection = added.GetDirection() == open.GetDirection();
    const bool incoming = sameDirection && added.GetDirection() == 1;
    const bool outgoing = sameDirection && added.GetDirection() != 1;
    // An empty key (no number, or "Unknown") or an unknown port says nothing about a call: it
    // never makes two calls the same.
    const bool sameKeys = SameKey(added.GetCallerKey(), open.GetCallerKey()) &&
                          SameKey(added.GetCalledKey(), open.GetCalledKey());

    if (IsLongId()) {
        if (!bothCo) {
            if (sameDirection)
                return sameKeys;
            // Opposite directions describe one call from its two ends, so the parties are compared
            // crosswise: 200 calling 100 matches a report of 100 with 200.
            return SameKey(open.GetCalledKey(), added.GetCallerKey()) &&
                   SameKey(open.GetCallerKey(), added.GetCalledKey());
        }
        // An outside call is told by its line and the console side's port; its numbers only
        // have to agree (an anonymous caller has none on either report).
        if (!sameDirection || added.GetCOLine() != open.GetCOLine() ||
            added.GetCallerKey() != open.GetCallerKey() ||
            added.GetCalledKey() != open.GetCalledKey())
            return false;
        return incoming ? SamePort(added.GetCalledPort(), open.GetCalledPort())
                        : SamePort(added.GetCallerPort(), open.GetCallerPort());
    }

    if (!bothCo) {
        if (sameDirection)
            return sameKeys;
        return SamePort(added.GetCallerPort(), open.GetCalledPort()) &&
               SamePort(added.GetCalledPort(), open.GetCallerPort());
    }
    // Once the line agrees, only the inside party is compared, since the outside number may still
    // change between reports. Opposite directions fail here and are left to the loose match.
    if (added.GetCOLine() != open.GetCOLine())
        return false;
    if (incoming)
        return SameKey(added.GetCalledKey(), open.GetCalledKey());
    if (outgoing)
        return SamePort(added.GetCallerPort(), open.GetCallerPort());
    return false;
}

bool CCallLogManager::IsSameCallLoosely(const CCallLogRecord& added,
                                        const CCallLogRecord& open) const {
    // The end of an outside call that rang elsewhere may name its parties differently: the
    // third number or the outside number ties them (systems other than 103 and 104).
    if (IsLongId() || added.GetCallKind() != 1 || open.GetCallKind() != 1 ||
        added.GetCOLine() != open.GetCOLine())
        return false;
    if (added.GetDirection() == 1 && open.GetDirection() == 1)
        return false;
    // Only an end report is tied this way, and only to a call first reported in ring state 1 or 2.
    // Neither the merges nor SetKind change the ring state, so a call answered since then still
    // qualifies.
    if (added.GetRingState() != 4 || (open.GetRingState() != 1 && open.GetRingState() != 2))
        return false;
    const QString extra = added.GetExtraNumber();
    const QString outside = added.GetOutsideNumber();
    const QString openOutside = open.GetOutsideNumber();
    // Both outside numbers must be filled, because IsContained finds an empty text in everything.
    // Containment bridges a code present on one side only: 05551234 and 5551234 are tied.
    return SameKey(open.GetCallerKey(), extra) || SameKey(open.GetCalledKey(), extra) ||
           (!outside.isEmpty() && !openOutside.isEmpty() &&
            (openOutside == outside || IsContained(openOutside, outside)));
}

bool CCallLogManager::SameKey(const QString& a, const QString& b) {
    return !a.isEmpty() && a == b;
}

bool CCallLogManager::SamePort(uint16_t a, uint16_t b) {
    return a != CCallLogRecord::kNoPort && a == b;
}

void CCallLogManager::MergeCall(CCallLogRecord& open, const CCallLogRecord& added) {
    // Only the far party's number is renewed, and only when both reports have the same direction;
    // otherwise caller and called are swapped. Setting it also replaces the outside and extra
    // numbers.
    if (added.GetDirection() == open.GetDirection()) {
        if (added.GetDirection() == 1) {
            if (const QString key = added.GetCallerKey(); !key.isEmpty())
                open.SetCallerNumber(key);
        } else if (const QString key = added.GetCalledKey(); !key.isEmpty()) {
            open.SetCalledNumber(key);
        }
    }
    // A known port is kept. Ports go before names because setting a port also replaces that
    // party's name, and a known name in the report has to win.
    if (added.GetCallerPort() != CCallLogRecord::kNoPort &&
        open.GetCallerPort() == CCallLogRecord::kNoPort)
        open.SetCallerPort(added.GetCallerPort());
    if (added.GetCalledPort() != CCallLogRecord::kNoPort &&
        open.GetCalledPort() == CCallLogRecord::kNoPort)
        open.SetCalledPort(added.GetCalledPort());
    if (clm::IsKnownName(added.GetCallerName()))
        open.SetCallerName(added.GetCallerName());
    if (clm::IsKnownName(added.GetCalledName()))
        open.SetCalledName(added.GetCalledName());
}

void CCallLogManager::MergeCallOld(CCallLogRecord& open, const CCallLogRecord& added) {
    // Internal calls of the short layouts keep the parties of their first report.
    if (added.GetCallKind() != 1 || open.GetCallKind() != 1 ||
        added.GetDirection() != open.GetDirection())
        return;
    const QString key = added.GetDirection() == 1 ? added.GetCallerKey() : added.GetCalledKey();
    if (key.isEmpty())
        return;
    if (added.GetDirection() == 1)
        open.SetCallerNumber(key);
    else
        open.SetCalledNumber(key);
    // A later report without a name (an end report is not looked up) keeps the name known.
    if (clm::IsKnownName(added.GetCallerName()))
        open.SetCallerName(added.GetCallerName());
}

bool CCallLogManager::IsContained(const QString& a, const QString& b) {
    return a.size() >= b.size() ? a.contains(b) : b.contains(a);
}
