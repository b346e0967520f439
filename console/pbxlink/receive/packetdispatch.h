#pragma once
// The walk of a received packet: one or more messages back to back, each handed by its group
// byte to the part of the program that understands it, through the one receive step
// (receive.h).

#include "pbxlink/receive/receive.h"

#include <QByteArray>

#include <cstdint>

// The session as the walk sees it: its state, who this console is, and the owners of the
// received messages.
class IPacketHandlers {
public:
    virtual ~IPacketHandlers() = default;

    virtual bool IsAcknowledged() const = 0; // the log-on manager accepted a log-on
    virtual bool IsLoggedOn() const = 0;     // the session's logged-on flag
    // The console's identity (its layout included) and the trace sink, asked once a packet.
    virtual RxContext ReceiveContext() = 0;
    // The owner of a group; null while it is not there, which ends the walk.
    virtual IRxOwner* Owner(RxOwner owner) = 0;
};

// Walks the packet on the GUI thread. Ignores it whole before a log-on was acknowledged unless
// it begins with the log-on group. The walk ends at an unknown group or code, at a guarded
// group while not logged on, at a two-byte code cut off by the packet's end, at a message cut
// short or too short for its fields, and at an owner that is not there.
void DispatchReceivedPacket(PacketView packet, IPacketHandlers& handlers);
void DispatchReceivedPacket(const QByteArray& packet, IPacketHandlers& handlers);
