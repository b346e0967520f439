#include "calllog/calllogmanager.h"

#include "calllog/callloghost.h"

namespace calllogmanager_detail {

// Event kinds of the correlation.
constexpr uint8_t kRingsElsewhere = 0;
constexpr uint8_t kWaits = 1;
constexpr uint8_t kConnected = 2;
constexpr uint8_t kEnded = 3;
constexpr uint8_t kNone = 0xFF;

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
    auto record = std::make_unique<CCallLogRecord>(host_, event);
    const uint8_t kind = clm::EventKind(*record);
    if (kind != clm::kNone)
        Post(kind, std::move(record));
}

bool CCallLogManager::IsLongId() const {
    const uint16_t type = host_.SystemType();
    return type == 103 || type == 104;
}

void CCallLogManager::Post(uint8_t kind, std::unique_ptr<CCallLogRecord> record) {
    auto match = open_.begin();
    while (match != open_.end() && !IsSameCall(*record, **match))
        ++match;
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
        open.ResolveOutsideNumber();
        writer_.AddLogRecord(open);
        open_.erase(match);
    }
}

int CCallLogManager::IsSameCall(const CCallLogRecord& added, const CCallLogRecord& open) const {
    const bool bothCo = added.GetCallKind() == 1 && open.GetCallKind() == 1;
    const bool sameDirection = added.GetDirection() == open.GetDirection();
    const bool incoming = sameDirection && added.GetDirection() == 1;
    const bool outgoing = sameDirection && added.GetDirection() != 1;
    const bool sameKeys =
        added.GetCallerKey() == open.GetCallerKey() && added.GetCalledKey() == open.GetCalledKey();

    if (IsLongId()) {
        if (!bothCo) {
            if (sameDirection)
                return sameKeys;
            return open.GetCalledKey() == added.GetCallerKey() &&
                   open.GetCallerKey() == added.GetCalledKey();
        }
        if (!sameDirection || added.GetCOLine() != open.GetCOLine() || !sameKeys)
            return 0;
        return incoming ? added.GetCalledPort() == open.GetCalledPort()
                        : added.GetCallerPort() == open.GetCallerPort();
    }

    if (!bothCo) {
        if (sameDirection)
            return sameKeys;
        return added.GetCallerPort() == open.GetCalledPort() &&
               added.GetCalledPort() == open.GetCallerPort();
    }
    if (added.GetCOLine() != open.GetCOLine())
        return 0;
    if (incoming)
        return added.GetCalledKey() == open.GetCalledKey();
    // The end of a call that rang elsewhere may name its parties differently: the third number
    // or the outside number ties them.
    if (added.GetRingState() == 4 && (open.GetRingState() == 1 || open.GetRingState() == 2)) {
        const QString extra = added.GetExtraNumber();
        return open.GetCallerKey() == extra || open.GetCalledKey() == extra ||
               open.GetOutsideNumber() == added.GetOutsideNumber() ||
               IsContained(open.GetOutsideNumber(), added.GetOutsideNumber());
    }
    if (outgoing)
        return added.GetCallerPort() == open.GetCallerPort();
    return 0;
}

void CCallLogManager::MergeCall(CCallLogRecord& open, const CCallLogRecord& added) {
    if (added.GetDirection() == open.GetDirection()) {
        if (added.GetDirection() == 1) {
            if (const QString key = added.GetCallerKey(); !key.isEmpty())
                open.SetCallerNumber(key);
        } else if (const QString key = added.GetCalledKey(); !key.isEmpty()) {
            open.SetCalledNumber(key);
        }
    }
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

int CCallLogManager::IsContained(const QString& a, const QString& b) {
    return a.size() >= b.size() ? a.contains(b) : b.contains(a);
}
