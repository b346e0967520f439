#pragma once
// What the call queue needs of the program around it: the windows that show it, the neighbours
// it feeds and the session values it decides with. The session implements the host, the queue
// window the display; tests give recording fakes.

#include "calls/queuecall.h"
#include "calls/queuenotice.h"

#include <QString>

#include <cstdint>

class CCOClassManager;
class ICallLogEvents;
class IRequestContext;

// The queue window: its call panel (the current call) and its rows (waiting, ringing and held
// calls). The queue tells it once per batch of changes, after the work in hand (queuenotice.h).
class IQueueDisplay {
public:
    virtual ~IQueueDisplay() = default;
    virtual void OnQueueNotices(const QueueNotices& batch) = 0;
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

// The park window: one entry per outside call the console parked, named by its park number.
class IParkWindow {
public:
    virtual ~IParkWindow() = default;
    // Texts that are empty show as "Unknown".
    virtual void AddParkedCall(const QString& parkNumber, const QString& cli, uint16_t coNumber,
                               const QString& name, const QString& company) = 0;
    virtual bool HasParkNumber(const QString& parkNumber) const = 0;
    virtual void RemoveByParkNumber(const QString& parkNumber) = 0;
    virtual void RemoveByCONumber(uint16_t coNumber) = 0;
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
    // The park window; null while it does not exist.
    virtual IParkWindow* ParkWindow() = 0;
    // An error box shown once the work in hand is done (title and text keys).
    virtual void ShowErrorBox(const QString& titleKey, const QString& textKey) = 0;

    // ---- the reply handler's record of the console's own state ----
    // Logged on and in an intercom or outside call / in an outside call.
    virtual bool IsOnCall() const = 0;
    virtual bool IsOnCoCall() const = 0;
    // The station key action waiting for the release key: flag 1 shows that station idle
    // once the call is released. Cleared by the End command.
    virtual int PendingStationFlag() const = 0;
    virtual uint16_t PendingStationPort() const = 0;
    virtual void ClearPendingStation() = 0;
    // The park request in flight is for an outside call; the park number reply reads it back
    // and the reply handler clears it afterwards.
    virtual void SetParkCallIsCo(int flag) = 0;
    virtual bool ParkCallIsCo() const = 0;
};
