#pragma once
// The call log's side of the call queue: one call event per ring report, which the call-log
// manager correlates into call records. The call-log manager implements it.

#include <QString>

#include <cstdint>

class ICallLogEvents {
public:
    virtual ~ICallLogEvents() = default;
    // One ring event of system types 103 and 104.
    virtual void AddEvent(int callKind, uint8_t state, int direction, uint8_t subType,
                          const QString& fromName, const QString& did, const QString& didName,
                          uint16_t callerPort, const QString& callerNumber, uint16_t calledPort,
                          const QString& calledNumber, uint16_t thirdPort,
                          const QString& thirdNumber, const QString& rawCli, const QString& name,
                          uint16_t coNumber) = 0;
    // The same for every other system type (the reports carry no ports).
    virtual void AddEventOld(int callKind, uint8_t state, int direction, uint8_t subType,
                             const QString& fromName, const QString& did, const QString& didName,
                             const QString& callerNumber, const QString& calledNumber,
                             const QString& thirdNumber, const QString& rawCli, const QString& name,
                             uint16_t coNumber) = 0;
};
