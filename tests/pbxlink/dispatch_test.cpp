// The walk of a received packet: which owner each group reaches, when the walk stops, and how
// it moves from message to message by the sizes the receive step frames.

#include "pbxlink/receive/packetdispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace dispatchtest {

using Bytes = std::vector<uint8_t>;

const QString kConsole = QStringLiteral("1234");

struct Call {
    RxOwner owner;
    uint16_t code;
    size_t offset; // of the message in the packet
    bool longId;
    bool operator==(const Call&) const = default;
};

// An owner that records what reaches it; `fail` makes it report fields past the end.
class RecordingOwner : public IRxOwner {
public:
    RecordingOwner(RxOwner kind, std::vector<Call>& calls, const uint8_t*& packetStart)
        : kind_(kind), calls_(calls), packetStart_(packetStart) {}
    bool fail = false;
    bool OnReceived(RxMessage& m) override {
        calls_.push_back({kind_, m.code, size_t(m.m.data() - packetStart_), m.longId});
        return !fail;
    }

private:
    RxOwner kind_;
    std::vector<Call>& calls_;
    const uint8_t*& packetStart_;
};

class FakeSession : public IPacketHandlers {
public:
    bool acknowledged = true;
    bool loggedOn = true;
    bool longId = false;
    bool stationDocOpen = true;
    std::vector<Call> calls;
    const uint8_t* packetStart = nullptr;
    std::map<RxOwner, RecordingOwner> owners;

    FakeSession() {
        for (RxOwner o :
             {RxOwner::LogOn, RxOwner::SysInfo, RxOwner::Station, RxOwner::CoLine, RxOwner::Reply})
            owners.emplace(o, RecordingOwner(o, calls, packetStart));
    }
    bool IsAcknowledged() const override { return acknowledged; }
    bool IsLoggedOn() const override { return loggedOn; }
    RxContext ReceiveContext() override {
        return RxContext::For(longId, kConsole, false, 0, nullptr);
    }
    IRxOwner* Owner(RxOwner owner) override {
        if (owner == RxOwner::Station && !stationDocOpen)
            return nullptr;
        auto it = owners.find(owner);
        return it == owners.end() ? nullptr : &it->second;
    }
};

std::vector<Call> Walk(FakeSession& s, const Bytes& packet) {
    s.packetStart = packet.data();
    DispatchReceivedPacket(PacketView(packet), s);
    return s.calls;
}

// A well-formed message of a catalogued code for this console (or `id`), with `payload` bytes
// after the identifier; a fixed-size message gets the payload its size leaves.
Bytes Message(uint16_t code, bool longId, size_t payload = 2, uint32_t id = 0x1234) {
    const PbxMessageInfo* row = FindReceivedMessage(code, longId);
    EXPECT_NE(row, nullptr) << code;
    Bytes m;
    if (code > 0xFF)
        m.push_back(uint8_t(code >> 8));
    m.push_back(uint8_t(code));
    const size_t fixed = longId ? row->frame.longSize : row->frame.shortSize;
    const size_t lengthAt = m.size();
    if (!fixed)
        m.insert(m.end(), {0, 0});
    if (row->frame.id != RxIdCheck::None) {
        if (longId)
            m.insert(m.end(), {uint8_t(id >> 24), uint8_t(id >> 16)});
        m.insert(m.end(), {uint8_t(id >> 8), uint8_t(id)});
    }
    if (fixed)
        payload = fixed - m.size();
    m.insert(m.end(), payload, 0);
    if (!fixed) {
        const size_t length = m.size() - lengthAt - 2;
        m[lengthAt] = uint8_t(length >> 8);
        m[lengthAt + 1] = uint8_t(length);
    }
    return m;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(PacketDispatch, RoutesEveryGroupToItsOwnerInBothLayouts) {
    const std::pair<uint16_t, RxOwner> cases[] = {
        {0x4006, RxOwner::LogOn},   {0x4102, RxOwner::SysInfo}, {0x4601, RxOwner::SysInfo},
        {0x4A05, RxOwner::SysInfo}, {0x4301, RxOwner::Station}, {0x93, RxOwner::Station},
        {0x97, RxOwner::Station},   {0x4401, RxOwner::CoLine},  {0x94, RxOwner::CoLine},
        {0x4901, RxOwner::Reply},   {0x4B05, RxOwner::Reply},   {0x95, RxOwner::Reply},
    };
    for (const auto& [code, owner] : cases) {
        for (bool longId : {true, false}) {
            FakeSession s;
            s.longId = longId;
            EXPECT_EQ(Walk(s, Message(code, longId)), (std::vector<Call>{{owner, code, 0, longId}}))
                << code << " long=" << longId;
        }
    }
}

TEST(PacketDispatch, UnknownGroupsAndCodesEndTheWalk) {
    for (uint8_t group : {0x42, 0x86, 0x92, 0x00, 0xFF}) {
        FakeSession s;
        EXPECT_TRUE(Walk(s, Cat({{group, 0x01, 0x02}, Message(0x93, false)})).empty())
            << int(group);
    }
    // Group 'H' has no message the console reads; codes of a known group outside the
    // catalogue, or outside the layout, end the walk too.
    for (uint16_t code : {0x4830, 0x4930, 0x4000, 0x4921}) {
        FakeSession s;
        const Bytes unknown{uint8_t(code >> 8), uint8_t(code), 0, 2, 0x12, 0x34};
        EXPECT_TRUE(Walk(s, Cat({unknown, Message(0x93, false)})).empty()) << code;
    }
    FakeSession s;
    EXPECT_EQ(Walk(s, Cat({Message(0x93, false), {0x86}, Message(0x93, false)})),
              (std::vector<Call>{{RxOwner::Station, 0x93, 0, false}}));
}

TEST(PacketDispatch, BeforeAcknowledgeOnlyLogOnPacketsPass) {
    FakeSession s;
    s.acknowledged = false;
    s.loggedOn = false;
    // A packet that begins with 0x40 goes through in full, including a later 'A' message.
    const Bytes state = Message(0x4006, false);
    EXPECT_EQ(Walk(s, Cat({state, Message(0x4105, false)})),
              (std::vector<Call>{{RxOwner::LogOn, 0x4006, 0, false},
                                 {RxOwner::SysInfo, 0x4105, state.size(), false}}));
    FakeSession s2;
    s2.acknowledged = false;
    EXPECT_TRUE(Walk(s2, Message(0x4301, false)).empty());
    FakeSession s3;
    EXPECT_TRUE(Walk(s3, {}).empty());
}

TEST(PacketDispatch, GuardedGroupWhileNotLoggedOnEndsTheWalk) {
    FakeSession s;
    s.loggedOn = false;
    const Bytes sys = Message(0x4105, false);
    EXPECT_EQ(Walk(s, Cat({sys, Message(0x95, false), sys})),
              (std::vector<Call>{{RxOwner::SysInfo, 0x4105, 0, false}}));
}

TEST(PacketDispatch, OffsetsAdvanceByEachMessagesSize) {
    FakeSession s;
    const Bytes status = Message(0x93, false, 9);
    EXPECT_EQ(status.size(), 12u);
    EXPECT_EQ(Walk(s, Cat({status, status})),
              (std::vector<Call>{{RxOwner::Station, 0x93, 0, false},
                                 {RxOwner::Station, 0x93, 12, false}}));
    FakeSession zq;
    zq.longId = true;
    const Bytes asc = Message(0x4301, true, 7);
    EXPECT_EQ(Walk(zq, Cat({asc, Message(0x4402, true)})),
              (std::vector<Call>{{RxOwner::Station, 0x4301, 0, true},
                                 {RxOwner::CoLine, 0x4402, asc.size(), true}}));
}

TEST(PacketDispatch, AnotherConsolesMessageIsSkippedAndTheWalkGoesOn) {
    FakeSession s;
    const Bytes other = Message(0x4301, false, 7, 0x9999);
    EXPECT_EQ(Walk(s, Cat({other, Message(0x4301, false)})),
              (std::vector<Call>{{RxOwner::Station, 0x4301, other.size(), false}}));
}

TEST(PacketDispatch, CutMessagesFailedFieldsAndMissingOwnersEndTheWalk) {
    const Bytes status = Message(0x93, false, 9);
    // Length words past the packet's end, the largest one included.
    for (uint16_t length : {uint16_t{0x0100}, uint16_t{0xFFFF}}) {
        Bytes cut = status;
        cut[1] = uint8_t(length >> 8);
        cut[2] = uint8_t(length);
        FakeSession s;
        EXPECT_TRUE(Walk(s, Cat({cut, status})).empty()) << length;
    }
    // A message that ends exactly at the packet's end is a normal end.
    FakeSession whole;
    EXPECT_EQ(Walk(whole, Cat({status, status})).size(), 2u);
    // An owner that finds its fields past the message's end stops the walk.
    FakeSession failing;
    failing.owners.at(RxOwner::Station).fail = true;
    EXPECT_EQ(Walk(failing, Cat({status, status})).size(), 1u);
    // No station document: nothing is walked from the station message on.
    FakeSession closed;
    closed.stationDocOpen = false;
    EXPECT_EQ(Walk(closed, Cat({Message(0x4401, false), status, Message(0x4401, false)})),
              (std::vector<Call>{{RxOwner::CoLine, 0x4401, 0, false}}));
}

TEST(PacketDispatch, TwoByteCodeCutOffAtTheEndIsNotHandled) {
    FakeSession s;
    EXPECT_EQ(Walk(s, Cat({Message(0x93, false), {0x41}})),
              (std::vector<Call>{{RxOwner::Station, 0x93, 0, false}}));
}

} // namespace dispatchtest
