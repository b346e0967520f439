#include "pbxlink/receive/packetdispatch.h"

#include <array>

namespace packetwalk {

struct Route {
    RxOwner owner = RxOwner::None;
    bool oneByteCode = false;
    bool needsLogOn = false;
};

// The owner of each group byte. Log-on, system, station and CO line messages are taken from
// the acknowledgement on (the download brings them before the session counts as logged on);
// console replies and the one-byte station, CO line and own-status events need the logged-on
// session. 0x86, 0x92 and every unknown group have none.
constexpr Route RouteOfGroup(uint8_t group) {
    switch (group) {
    case 0x40:
        return {RxOwner::LogOn, false, false};
    case 0x41: // 'A'
    case 0x46: // 'F'
    case 0x4A: // 'J'
        return {RxOwner::SysInfo, false, false};
    case 0x43: // 'C'
        return {RxOwner::Station, false, false};
    case 0x44: // 'D'
        return {RxOwner::CoLine, false, false};
    case 0x48: // 'H'
    case 0x49: // 'I'
    case 0x4B: // 'K'
        return {RxOwner::Reply, false, true};
    case 0x95:
        return {RxOwner::Reply, true, true};
    case 0x93:
    case 0x97:
        return {RxOwner::Station, true, true};
    case 0x94:
        return {RxOwner::CoLine, true, true};
    default:
        return {};
    }
}

// The routes of all group bytes, looked up once per message.
constexpr auto kRoutes = [] {
    std::array<Route, 256> routes{};
    for (size_t group = 0; group < routes.size(); ++group)
        routes[group] = RouteOfGroup(uint8_t(group));
    return routes;
}();

} // namespace packetwalk

void DispatchReceivedPacket(PacketView packet, IPacketHandlers& handlers) {
    using namespace packetwalk;
    if (packet.empty())
        return;
    if (!handlers.IsAcknowledged() && packet[0] != 0x40)
        return;
    // Offsets are 32-bit and every step moves forward by at least one byte, so a hostile count
    // can neither wrap the offset nor keep the walk going.
    const uint32_t size = static_cast<uint32_t>(packet.size());
    // Who the console is does not change inside one packet: the owners open no dialog while it
    // is walked.
    const RxContext context = handlers.ReceiveContext();
    // Each owner asked for once a packet.
    std::array<IRxOwner*, size_t(RxOwner::Reply) + 1> owners{};
    uint32_t offset = 0;
    while (offset < size) {
        const uint8_t group = packet[offset];
        const Route& route = kRoutes[group];
        if (route.owner == RxOwner::None)
            return;
        if (route.needsLogOn && !handlers.IsLoggedOn())
            return;
        uint16_t code = group;
        if (!route.oneByteCode) {
            if (offset + 1 >= size)
                return; // the code byte is missing
            code = static_cast<uint16_t>(group << 8 | packet[offset + 1]);
        }
        IRxOwner*& owner = owners[size_t(route.owner)];
        if (!owner)
            owner = handlers.Owner(route.owner);
        if (!owner)
            return;
        const uint16_t used = ReceiveMessage(context, route.owner, *owner, code, packet, offset);
        if (used == 0 || used == kEndWalk || used > size - offset)
            return;
        offset += used;
    }
}

void DispatchReceivedPacket(const QByteArray& packet, IPacketHandlers& handlers) {
    DispatchReceivedPacket(PacketView(reinterpret_cast<const uint8_t*>(packet.constData()),
                                      static_cast<size_t>(packet.size())),
                           handlers);
}
