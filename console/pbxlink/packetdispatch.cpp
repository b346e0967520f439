/*
 * Splits a received packet into its messages and passes each to the handler that its first byte
 * selects. RouteOf turns that byte into an owner, a code width and a log-on condition; CallOwner
 * then picks the handler variant for the system type. The handler's return value is the only
 * source of the message length, so the walk cannot step over a message that no handler measured.
 */
#include "pbxlink/packetdispatch.h"

namespace packetwalk {

enum class Owner { None, LogOn, SysInfo, Station, CoLine, Reply };

struct Route {
    Owner owner = Owner::None;
    bool oneByteCode = false;
    bool needsLogOn = false;
};

// The defaults of Route make an unlisted group come back with no owner, which stops the walk.
Route RouteOf(uint8_t group) {
    switch (group) {
    case 0x40:
        return {Owner::LogOn, false, false};
    case 0x41: // 'A'
    case 0x46: // 'F'
    case 0x4A: // 'J'
        return {Owner::SysInfo, false, false};
    case 0x43: // 'C'
        return {Owner::Station, false, false};
    case 0x44: // 'D'
        return {Owner::CoLine, false, false};
    case 0x48: // 'H'
    case 0x49: // 'I'
    case 0x4B: // 'K'
        return {Owner::Reply, false, true};
    case 0x95:
        return {Owner::Reply, true, true};
    case 0x93:
    case 0x97:
        return {Owner::Station, true, true};
    case 0x94:
        return {Owner::CoLine, true, true};
    default: // 0x86, 0x92 and every unknown group
        return {};
    }
}

uint16_t CallOwner(IPacketHandlers& h, Owner owner, bool zq, uint16_t code, PacketView packet,
                   uint32_t offset) {
    switch (owner) {
    case Owner::LogOn:
        return zq ? h.ParseLogMsg(code, packet, offset) : h.ParseLogMsgOld(code, packet, offset);
    case Owner::SysInfo:
        return zq ? h.ParseSysMsg(code, packet, offset) : h.ParseSysMsgOld(code, packet, offset);
    case Owner::Station:
        return zq ? h.ParseStationMsg(code, packet, offset)
                  : h.ParseStationMsgOld(code, packet, offset);
    case Owner::CoLine:
        return zq ? h.OnCOLMessage(code, packet, offset) : h.OnCOLMessageOld(code, packet, offset);
    case Owner::Reply:
        return zq ? h.ParseReplyTypeZQ(code, packet, offset) : h.ParseReply(code, packet, offset);
    case Owner::None:
        break;
    }
    return 0;
}

} // namespace packetwalk

void DispatchReceivedPacket(PacketView packet, IPacketHandlers& handlers) {
    using namespace packetwalk;
    if (packet.empty())
        return;
    // Tested once, on the first byte only: a packet that starts with a log-on message is walked on
    // into its later messages.
    if (!handlers.IsAcknowledged() && packet[0] != 0x40)
        return;
    // Offsets are 32-bit and every step moves forward by at least one byte, so a hostile count
    // can neither wrap the offset nor keep the walk going.
    const uint32_t size = static_cast<uint32_t>(packet.size());
    uint32_t offset = 0;
    while (offset < size) {
        const uint8_t group = packet[offset];
        const Route route = RouteOf(group);
        if (route.owner == Owner::None)
            return;
        // Asked again for each guarded message, so a log-on message earlier in the same packet can
        // already have changed the answer.
        if (route.needsLogOn && !handlers.IsLoggedOn())
            return;
        uint16_t code = group;
        if (!route.oneByteCode) {
            if (offset + 1 >= size)
                return; // the code byte is missing
            // Bytes 0x49 0x01 give code 0x4901, while a one-byte group such as 0x95 stays 0x0095.
            code = static_cast<uint16_t>(group << 8 | packet[offset + 1]);
        }
        const uint16_t used =
            CallOwner(handlers, route.owner, handlers.IsZQSystem(), code, packet, offset);
        // offset is below size here, so the subtraction cannot wrap. In a 12-byte packet a first
        // message of 5 bytes leaves 7, and a second one claiming 8 ends the walk.
        if (used == 0 || used == kEndWalk || used > size - offset)
            return;
        offset += used;
    }
}

void DispatchReceivedPacket(const QByteArray& packet, IPacketHandlers& handlers) {
    // The view borrows the array's bytes without copying, so a handler must not keep it after the
    // call.
    DispatchReceivedPacket(PacketView(reinterpret_cast<const uint8_t*>(packet.constData()),
                                      static_cast<size_t>(packet.size())),
                           handlers);
}
