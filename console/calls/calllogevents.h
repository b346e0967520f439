#pragma once
// The call log's side of the call queue: one call event per ring report, which the call-log
// manager correlates into call records. The call-log manager implements it.

#include "pbxlink/replies/ringinfo.h"

#include <QString>

class ICallLogEvents {
public:
    virtual ~ICallLogEvents() = default;
    // One ring event of system types 103 and 104 (the parties' ports are known), with the
    // caller-id as the PBX sent it and the name the queue found for it.
    virtual void AddEvent(const RingInfo& ring, const QString& rawCli, const QString& name) = 0;
    // The same for every other system type (the reports carry no ports).
    virtual void AddEventOld(const RingInfo& ring, const QString& rawCli, const QString& name) = 0;
};
