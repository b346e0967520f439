#pragma once
// What the request builders and the link need of the program around them. The session
// implements these; tests give small fakes, so packets and parsers are built without it.

#include "common/sessionfacts.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace msg {
class MessageTarget;
}

// Carries a finished request to the PBX as the payload of one type-17 frame (the link
// manager). True when the frame was queued.
class IPacketLink {
public:
    virtual ~IPacketLink() = default;
    virtual bool Send(const uint8_t* data, size_t length) = 0;
};

// Receives protocol trace lines with their category bit (the trace view filters and keeps
// them).
class ITraceSink {
public:
    virtual ~ITraceSink() = default;
    virtual void Trace(uint16_t category, const QString& line) = 0;
};

// The session state a request depends on: the session facts (system type, identifier mode)
// and these.
class IRequestContext : public virtual ISessionFacts {
public:
    virtual IPacketLink* Link() = 0;     // null: nothing can be sent
    virtual ITraceSink* TraceSink() = 0; // null: no trace
    // The session: owner of the session timers (common/sessiontimers.h) the requests arm.
    virtual msg::MessageTarget* SessionTarget() = 0;
    // Byte `octet` (1 to 4, first octet first) of the local address of the network adapter in
    // use, 0 when none is found. The log-on, log-off and hot-desk requests carry it.
    virtual uint8_t LocalIpByte(int octet) const = 0;
    // The PBX software version the log-on manager stored (0 until the PBX reported it); the
    // station batch picks its message code by it.
    virtual uint32_t PbxVersion() const = 0;
};
