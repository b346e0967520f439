#pragma once
// What the CO lines and their manager need of the program around them. The session implements
// the host, the system-information manager the download side; tests give small fakes, so the
// lines, the manager and its message parser run without the program.

#include "common/sessionfacts.h"

#include <QString>

#include <cstdint>

namespace msg {
class MessageTarget;
}
class IRequestContext;

// The session facts (the own number is the first argument of every request) and these.
class ICOLineHost : public virtual ISessionFacts {
public:
    // Link, trace sink, the session (owner of the session timers), system type and identifier
    // mode: the requests the lines send and the identifier check of the CO line messages.
    virtual IRequestContext& RequestContext() = 0;
    // The CO line window; null while it does not exist.
    virtual msg::MessageTarget* COLineWindow() = 0;
    virtual QString Translate(const QString& key) = 0;
    // The number text of the station on a port (the station document); empty when none.
    virtual QString GetStationNumber(uint16_t port) = 0;
    // The console's own station status byte (the reply handler).
    virtual uint8_t GetMyStatus() = 0;
    // Runs the number input dialog modally: true and the entered digits on OK, false on Cancel.
    virtual bool RunNumberInput(QString* digits) = 0;
};

// The system-information manager's side of the CO name download at log-on: the CO name
// answers report their progress here and restart its retry count.
class ICONameDownload {
public:
    // The steps of the download the CO line manager serves (bits of the manager's mask).
    enum Step : uint32_t { kStepCoNames = 0x100, kStepCoBinNames = 0x200 };

    virtual ~ICONameDownload() = default;
    // A name reply arrived: true when it answers the request in flight (see
    // IStationDownload::TakeReply); only then may it report progress.
    virtual bool TakeReply(uint32_t step, bool answers) = 0;
    virtual void ResetRetryCount() = 0;
    // 0 to 50: the name step (one answer per line).
    virtual void OnCoInfoProgress(int progress) = 0;
    // 50 to 100: the name-bin step.
    virtual void OnCoNameProgress(int progress) = 0;
};
