#include "pbxlink/packetdispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace dispatchtest {

using Bytes = std::vector<uint8_t>;

struct Call {
    std::string handler;
    uint16_t code;
    uint32_t offset;
    bool operator==(const Call&) const = default;
};

// Records the calls; each handler consumes the length found in `lengths` for its code (3 when
// none is set), as the real parsers report the size of the message they read.
class FakeHandlers : public IPacketHandlers {
public:
    bool acknowledged = true;
    bool loggedOn = true;
    bool zq = false;
    std::map<uint16_t, uint16_t> lengths;
    std::vector<Call> calls;

    bool IsAcknowledged() const override { return acknowledged; }
    bool IsLoggedOn() const override { return loggedOn; }
    bool IsZQSystem() const override { return zq; }

#define FAKE_HANDLER(name)                                                                         \
    uint16_t name(uint16_t code, PacketView packet, uint32_t offset) override {                    \
        EXPECT_LT(offset, packet.size());                                                          \
        return Record(#name, code, offset);                                                        \
    }
    FAKE_HANDLER(ParseLogMsg)
    FAKE_HANDLER(ParseLogMsgOld)
    FAKE_HANDLER(ParseSysMsg)
    FAKE_HANDLER(ParseSysMsgOld)
    FAKE_HANDLER(ParseStationMsg)
    FAKE_HANDLER(ParseStationMsgOld)
    FAKE_HANDLER(OnCOLMessage)
    FAKE_HANDLER(OnCOLMessageOld)
    FAKE_HANDLER(ParseReplyTypeZQ)
    FAKE_HANDLER(ParseReply)
#undef FAKE_HANDLER

private:
    uint16_t Record(const char* name, uint16_t code, uint32_t offset) {
        calls.push_back({name, code, offset});
        auto it = lengths.find(code);
        return it == lengths.end() ? 3 : it->second;
    }
};

std::vector<Call> Walk(FakeHandlers& h, const Bytes& packet) {
    DispatchReceivedPacket(PacketView(packet), h);
    return h.calls;
}

TEST(PacketDispatch, RoutesEveryGroupToItsOwnerInBothLayouts) {
    struct Case {
        Bytes packet;
        const char* zq;
        const char* old;
        uint16_t code;
    } cases[] = {
        {{0x40, 0x01, 0}, "ParseLogMsg", "ParseLogMsgOld", 0x4001},
        {{0x41, 0x02, 0}, "ParseSysMsg", "ParseSysMsgOld", 0x4102},
        {{0x46, 0x02, 0}, "ParseSysMsg", "ParseSysMsgOld", 0x4602},
        {{0x4A, 0x02, 0}, "ParseSysMsg", "ParseSysMsgOld", 0x4A02},
        {{0x43, 0x10, 0}, "ParseStationMsg", "ParseStationMsgOld", 0x4310},
        {{0x93, 0x10, 0}, "ParseStationMsg", "ParseStationMsgOld", 0x93},
        {{0x97, 0x10, 0}, "ParseStationMsg", "ParseStationMsgOld", 0x97},
        {{0x44, 0x20, 0}, "OnCOLMessage", "OnCOLMessageOld", 0x4420},
        {{0x94, 0x20, 0}, "OnCOLMessage", "OnCOLMessageOld", 0x94},
        {{0x48, 0x30, 0}, "ParseReplyTypeZQ", "ParseReply", 0x4830},
        {{0x49, 0x30, 0}, "ParseReplyTypeZQ", "ParseReply", 0x4930},
        {{0x4B, 0x30, 0}, "ParseReplyTypeZQ", "ParseReply", 0x4B30},
        {{0x95, 0x30, 0}, "ParseReplyTypeZQ", "ParseReply", 0x95},
    };
    for (const Case& c : cases) {
        for (bool zq : {true, false}) {
            FakeHandlers h;
            h.zq = zq;
            EXPECT_EQ(Walk(h, c.packet), (std::vector<Call>{{zq ? c.zq : c.old, c.code, 0}}))
                << c.zq << " zq=" << zq;
        }
    }
}

TEST(PacketDispatch, UnknownGroupsEndTheWalk) {
    for (uint8_t group : {0x42, 0x86, 0x92, 0x00, 0xFF}) {
        FakeHandlers h;
        EXPECT_TRUE(Walk(h, {group, 0x01, 0x02, 0x93, 0x00}).empty()) << int(group);
    }
    FakeHandlers h;
    EXPECT_EQ(Walk(h, {0x93, 0, 0, 0x86, 0x93, 0, 0}),
              (std::vector<Call>{{"ParseStationMsgOld", 0x93, 0}}));
}

TEST(PacketDispatch, BeforeAcknowledgeOnlyLogOnPacketsPass) {
    FakeHandlers h;
    h.acknowledged = false;
    h.loggedOn = false;
    // A packet that begins with 0x40 goes through in full, including a later 'A' message.
    EXPECT_EQ(Walk(h, {0x40, 0x01, 0, 0x41, 0x05, 0}),
              (std::vector<Call>{{"ParseLogMsgOld", 0x4001, 0}, {"ParseSysMsgOld", 0x4105, 3}}));
    FakeHandlers h2;
    h2.acknowledged = false;
    EXPECT_TRUE(Walk(h2, {0x43, 0x01, 0}).empty());
    FakeHandlers h3;
    EXPECT_TRUE(Walk(h3, {}).empty());
}

TEST(PacketDispatch, GuardedGroupWhileNotLoggedOnEndsTheWalk) {
    FakeHandlers h;
    h.loggedOn = false;
    EXPECT_EQ(Walk(h, {0x41, 0x05, 0, 0x95, 0, 0, 0x41, 0x05, 0}),
              (std::vector<Call>{{"ParseSysMsgOld", 0x4105, 0}}));
}

TEST(PacketDispatch, OffsetsAdvanceByEachHandlersCount) {
    FakeHandlers h;
    h.lengths[0x93] = 5;
    EXPECT_EQ(
        Walk(h, {0x93, 1, 2, 3, 4, 0x93, 1, 2, 3, 4}),
        (std::vector<Call>{{"ParseStationMsgOld", 0x93, 0}, {"ParseStationMsgOld", 0x93, 5}}));
    FakeHandlers zq;
    zq.zq = true;
    zq.lengths[0x4301] = 4;
    EXPECT_EQ(Walk(zq, {0x43, 1, 0, 0, 0x44, 2, 0}),
              (std::vector<Call>{{"ParseStationMsg", 0x4301, 0}, {"OnCOLMessage", 0x4402, 4}}));
}

TEST(PacketDispatch, HostileCountsEndTheWalk) {
    // 0xFFFF, 0 and a count past the end stop the walk although bytes remain.
    for (uint16_t count : {uint16_t{0xFFFF}, uint16_t{0}, uint16_t{7}, uint16_t{0xFFFE}}) {
        FakeHandlers h;
        h.lengths[0x93] = count;
        EXPECT_EQ(Walk(h, {0x93, 0, 0, 0x93, 0, 0}).size(), 1u) << count;
    }
    // A count that ends exactly at the packet's end is a normal end.
    FakeHandlers h;
    h.lengths[0x93] = 6;
    EXPECT_EQ(Walk(h, {0x93, 0, 0, 0x93, 0, 0}).size(), 1u);
}

TEST(PacketDispatch, TwoByteCodeCutOffAtTheEndIsNotHandled) {
    FakeHandlers h;
    EXPECT_EQ(Walk(h, {0x93, 0, 0, 0x41}), (std::vector<Call>{{"ParseStationMsgOld", 0x93, 0}}));
}

} // namespace dispatchtest
