#pragma once
// The walk of a received packet: one or more messages back to back, each handed by its group
// byte to the part of the program that understands it.

#include <QByteArray>

#include <cstdint>
#include <span>

using PacketView = std::span<const uint8_t>;

// A handler's result that ends the walk of the packet.
constexpr uint16_t kEndWalk = 0xFFFF;

// The owners of the received messages, as the main frame reaches them. Every handler gets
// (message code, the packet, offset of the message's first byte) and returns the number of bytes
// the message occupies from that offset, or kEndWalk. A handler that is not there yet consumes
// nothing (0), which ends the walk. "Old" variants serve every system type but 103 and 104.
class IPacketHandlers {
public:
    virtual ~IPacketHandlers() = default;

    virtual bool IsAcknowledged() const = 0; // the log-on manager accepted a log-on
    virtual bool IsLoggedOn() const = 0;     // the main frame's logged-on flag
    virtual bool IsZQSystem() const = 0;     // configured system type 103 or 104

    // Log-on manager (group 0x40).
    virtual uint16_t ParseLogMsg(uint16_t, PacketView, uint32_t) { return 0; }
    virtual uint16_t ParseLogMsgOld(uint16_t, PacketView, uint32_t) { return 0; }
    // System-information manager (groups 'A', 'F', 'J').
    virtual uint16_t ParseSysMsg(uint16_t, PacketView, uint32_t) { return 0; }
    virtual uint16_t ParseSysMsgOld(uint16_t, PacketView, uint32_t) { return 0; }
    // Station document (group 'C'; one-byte codes 0x93, 0x97).
    virtual uint16_t ParseStationMsg(uint16_t, PacketView, uint32_t) { return 0; }
    virtual uint16_t ParseStationMsgOld(uint16_t, PacketView, uint32_t) { return 0; }
    // CO line manager (group 'D'; one-byte code 0x94).
    virtual uint16_t OnCOLMessage(uint16_t, PacketView, uint32_t) { return 0; }
    virtual uint16_t OnCOLMessageOld(uint16_t, PacketView, uint32_t) { return 0; }
    // Reply handler (groups 'H', 'I', 'K'; one-byte code 0x95).
    virtual uint16_t ParseReplyTypeZQ(uint16_t, PacketView, uint32_t) { return 0; }
    virtual uint16_t ParseReply(uint16_t, PacketView, uint32_t) { return 0; }
};

// Walks the packet on the GUI thread. Ignores it whole before a log-on was acknowledged unless
// it begins with the log-on group. The walk ends at an unknown group, at a guarded group while
// not logged on, at a two-byte code cut off by the packet's end, and when a handler returns 0,
// kEndWalk or a count that reaches past the packet's end.
void DispatchReceivedPacket(PacketView packet, IPacketHandlers& handlers);
void DispatchReceivedPacket(const QByteArray& packet, IPacketHandlers& handlers);
