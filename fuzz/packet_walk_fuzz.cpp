// Fuzz target: the walk of a received packet.
//
// Input: one byte of flags (acknowledged, logged on, ZQ layout, handler style), then the packet.
// The handlers read the message's bytes (bounds-checked against the packet, as every parser
// must) and return a count taken from the packet itself, hostile values included. Checks: every
// offset lies inside the packet and grows; the walk ends after at most one call per byte.

#include "pbxlink/packetdispatch.h"

#include <cstdint>
#include <cstdlib>

namespace {

class HostileHandlers : public IPacketHandlers {
public:
    HostileHandlers(uint8_t flags, size_t size) : flags_(flags), size_(size) {}

    bool IsAcknowledged() const override { return flags_ & 1; }
    bool IsLoggedOn() const override { return flags_ & 2; }
    bool IsZQSystem() const override { return flags_ & 4; }

#define HOSTILE_HANDLER(name)                                                                      \
    uint16_t name(uint16_t c, PacketView p, uint32_t o) override {                                 \
        return Handle(c, p, o);                                                                    \
    }
    HOSTILE_HANDLER(ParseLogMsg)
    HOSTILE_HANDLER(ParseLogMsgOld)
    HOSTILE_HANDLER(ParseSysMsg)
    HOSTILE_HANDLER(ParseSysMsgOld)
    HOSTILE_HANDLER(ParseStationMsg)
    HOSTILE_HANDLER(ParseStationMsgOld)
    HOSTILE_HANDLER(OnCOLMessage)
    HOSTILE_HANDLER(OnCOLMessageOld)
    HOSTILE_HANDLER(ParseReplyTypeZQ)
    HOSTILE_HANDLER(ParseReply)
#undef HOSTILE_HANDLER

private:
    uint16_t Handle(uint16_t code, PacketView packet, uint32_t offset) {
        if (packet.size() != size_ || offset >= packet.size())
            std::abort();
        if (calls_ > 0 && offset <= lastOffset_)
            std::abort(); // the walk went back or stood still
        if (++calls_ > packet.size())
            std::abort();
        lastOffset_ = offset;
        if (packet[offset] != (code > 0xFF ? code >> 8 : code))
            std::abort();
        // The count: the big-endian word after the code when the style bit says so (as the
        // length word of a message), else the byte after the group.
        const size_t rest = packet.size() - offset;
        if ((flags_ & 8) && rest >= 4)
            return uint16_t(packet[offset + 2] << 8 | packet[offset + 3]);
        return rest >= 2 ? packet[offset + 1] : 1;
    }

    uint8_t flags_;
    size_t size_;
    size_t calls_ = 0;
    uint32_t lastOffset_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const PacketView packet(data + 1, size - 1);
    HostileHandlers handlers(data[0], packet.size());
    DispatchReceivedPacket(packet, handlers);
    return 0;
}
