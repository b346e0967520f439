#pragma once
// What the call queue needs of the program around it: the windows that show it, the neighbours
// it feeds and the session values it decides with. The session implements the host, the queue
// window the display; tests give recording fakes.

#include "calls/queuecall.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class CCOClassManager;
class ICallLogEvents;
class IRequestContext;

// The queue window: its call panel (the current call) and its rows (waiting, ringing and held
// calls). The queue asks for a row only for an item that is active.
class IQueueDisplay {
public:
    virtual ~IQueueDisplay() = default;
    // Fills the call panel with the call; `numberText` is the number to show ("PAGING" and the
    // number for a connected call). The panel doubles every "&" of the company itself.
    virtual void ShowCurrentCall(const CQueueCall& call, const QString& numberText) = 0;
    virtual void ClearCallPanel() = 0;
    virtual void AddOrUpdateRow(const CQueueCall& call) = 0;
    virtual void RemoveRow(const CQueueCall& call) = 0;
    virtual void ClearRows() = 0;
};

// The SMS window's hunt-group call tree.
class IHuntGroupTree {
public:
    virtual ~IHuntGroupTree() = default;
    // outside: 1 for a CO call (coText its line), 0 for an intercom call (coText empty).
    virtual void UpdateGroupCallTree(const QString& group, const QString& coText, int flag,
                                     const QString& callerNumber, const QString& callerName,
                                     int outside) = 0;
    virtual void RemoveGroupCall(const QString& group, const QString& coText,
                                 const QString& callerNumber, int outside) = 0;
};

class IQueueHost : public IQueueCallContext {
public:
    // The log-on download matched hotel suite rooms to stations: numbers show as suite numbers.
    virtual bool IsSuiteRoomFound() const = 0;
    // Link, trace, system type and identifier mode of the answer requests.
    virtual IRequestContext& RequestContext() = 0;
    // The CO line manager; null when none exists.
    virtual CCOClassManager* COLines() = 0;
    // Neighbours; null while they do not exist.
    virtual ICallLogEvents* CallLog() = 0;
    virtual IHuntGroupTree* HuntGroupTree() = 0;
    // The call information window takes the focus into its dial edit.
    virtual void FocusDialEdit() = 0;
    // The park window drops its entries of a CO line (a parked call showed up again).
    virtual void RemoveParkEntries(uint16_t coNumber) = 0;
    // A park number reply (the digit codes and the parked-by-console flag), for the park
    // window's side: the entry it names is added or removed there.
    virtual void OnParkNumberReply(const QByteArray& digits, int parkKind) = 0;
};
