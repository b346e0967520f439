// Ring information from the test PBX travels the real link, is walked as a received packet and
// reaches the call queue through the reply handler, in both identifier layouts. The console
// counts as logged on here; the main frame's own log-on is not part of this road.

#include "loopbackfixture.h"

#include "calls.h"
#include "common/shared.h"
#include "pbxlink/receive/packetdispatch.h"
#include "pbxlink/replies/replyhandler.h"
#include "replyfakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace ringloopback {

using namespace linktest;
using namespace replytest;
using pbxsim::Bytes;

// The dispatcher's side of a logged-on main frame, with the reply handler as the only owner.
class LoggedOnReplies : public IPacketHandlers {
public:
    // The handler and context are held by reference and must outlive this object. The identifier
    // width is fixed here, so the object can be built only once the system type is known.
    LoggedOnReplies(CQVNReplyHandler& handler, FakeReplyContext& context, bool longId)
        : handler_(handler), context_(context), longId_(longId) {}
    bool IsAcknowledged() const override { return true; }
    bool IsLoggedOn() const override { return true; }
    // Built afresh on each call, so a change to the number or assigned id in the fake context
    // counts from the next call. Only the identifier width stays as constructed.
    RxContext ReceiveContext() override {
        return RxContext::For(longId_, context_.ownNumber, context_.eightDigit, context_.assignedId,
                              &context_.trace);
    }
    IRxOwner* Owner(RxOwner owner) override {
        return owner == RxOwner::Reply ? &handler_ : nullptr;
    }

private:
    CQVNReplyHandler& handler_;
    FakeReplyContext& context_;
    bool longId_;
};

// Start must run before Deliver, which dereferences replies, null until then.
class RingLoopback : public ::testing::Test {
protected:
    void Start(pbxsim::Transport transport, uint16_t systemType) {
        const bool longId = IsLongIdSystem(systemType);
        ctx.systemType = systemType;
        calls.layout.longId = longId;
        // The console number 1234 is packed two digits to a byte, 12 34; the long layout puts two
        // zero bytes in front. Builder and receiver must agree on the width.
        calls.layout.consoleId = longId ? Bytes{0, 0, 0x12, 0x34} : Bytes{0x12, 0x34};
        replies = std::make_unique<LoggedOnReplies>(handler, ctx, longId);
        // A failed assertion leaves only this function, so the tests wrap Start in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_NO_FATAL_FAILURE(loop.Start(transport, systemType, 41));
    }

    // Each payload one packet from the test PBX; every packet the console receives is walked.
    QStringList Deliver(const std::vector<Bytes>& payloads) {
        // Both lists are emptied before sending. Packets left from an earlier delivery would
        // satisfy the wait below too soon and be walked again.
        ctx.log.calls.clear();
        loop.host.packets.clear();
        for (const Bytes& p : payloads)
            loop.sim->SendPayload(p);
        // Waiting for the packets gives an empty result its meaning: the rings arrived and were
        // dropped, not merely late. A function returning a value cannot use ASSERT_TRUE, so after
        // a timeout whatever did arrive is still walked.
        EXPECT_TRUE(PumpUntil([&] { return loop.host.packets.size() >= payloads.size(); }));
        for (const QByteArray& packet : loop.host.packets)
            DispatchReceivedPacket(packet, *replies);
        return ctx.log.calls;
    }

    ConsoleLoopback loop;
    // Declared before the handler and replies, which refer to it; members are destroyed in reverse
    // order, so it outlives both.
    FakeReplyContext ctx;
    CQVNReplyHandler handler{ctx};
    std::unique_ptr<LoggedOnReplies> replies;
    pbxsim::CallPart calls;
};

TEST_F(RingLoopback, ShortIdRingsReachTheQueueWhenTheConsoleTakesPart) {
    ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Udp, 16));
    const std::array<std::string, 5> texts{"0311", "DID", "Name", "CID", "Acme"};
    for (uint8_t state = 1; state <= 7; ++state) {
        SCOPED_TRACE(state);
        const QString s = QString::number(state);
        // The fifth text, "Acme", is reported ahead of the other four, and the line number comes
        // last: 3 and 9 for the CO rings, 65535 for internal rings, which have none.
        EXPECT_EQ(
            Deliver({calls.IcmRing(state, 0, 0, "1234", 0, "202", 0, "300"),
                     calls.IcmRing(state, 1, 0, "205", 0, "1234", 0, ""),
                     calls.CoRing(state, 1, 2, 3, 0, "1234", 0, texts),
                     calls.CoRing(state, 0, 4, 9, 0, "201", 0, texts)}),
            QStringList({
                R"(OnRingInfoOld(0, )" + s +
                    R"(, 0, 6, "1234", "202", "", "300", "", "", "", 65535))",
                R"(OnRingInfoOld(0, )" + s + R"(, 1, 6, "205", "1234", "", "", "", "", "", 65535))",
                R"(OnRingInfoOld(1, )" + s +
                    R"(, 1, 2, "", "1234", "Acme", "0311", "DID", "Name", "CID", 3))",
                R"(OnRingInfoOld(1, )" + s +
                    R"(, 0, 4, "201", "", "Acme", "0311", "DID", "Name", "CID", 9))",
            }));
    }

    // Rings the console takes no part in, a CO ring without a line, another console's ring.
    pbxsim::CallPart other = calls;
    other.layout.consoleId = {0x56, 0x78};
    // The second argument picks the side the console must be on: with 0 the first number, with 1
    // the second. So the second ring is dropped although it names 1234, which stands on the wrong
    // side.
    EXPECT_EQ(Deliver({calls.IcmRing(1, 0, 0, "205", 0, "206", 0, ""),
                       calls.IcmRing(1, 1, 0, "1234", 0, "206", 0, ""),
                       calls.CoRing(1, 1, 2, 0xFFFF, 0, "1234", 0, texts),
                       other.IcmRing(1, 0, 0, "1234", 0, "202", 0, "")}),
              QStringList());

    // Several messages in one packet, then the park number.
    Bytes joined = calls.HuntRing(0x0102, 1, 1, {"501", "0311", "DID", "CID"});
    // Appended to the first message so that one payload holds two. The walk must step past the
    // first to find the second, and two packets give three calls; 0x0102 is reported as 258.
    const Bytes icm = calls.HuntRingIcm(1, 0, "502", "203");
    joined.insert(joined.end(), icm.begin(), icm.end());
    EXPECT_EQ(
        Deliver({joined, calls.ParkNumber(1, {1, 0x0A, 3})}),
        QStringList({R"(OnHuntRingInfo("501", 258, 1, "", 1, "0311", "DID", "CID"))",
                     R"(OnHuntRingIcmInfo("502", 1, 0, "203"))", "OnParkNumberReply(010a03, 1)"}));
}

TEST_F(RingLoopback, LongIdRingsReachTheQueueThroughTheProtocolLibrary) {
    ASSERT_NO_FATAL_FAILURE(Start(pbxsim::Transport::Linquor, 103));
    const std::array<std::string, 5> texts{"T1", "T2", "T3", "T4", "T5"};
    for (uint8_t state = 1; state <= 7; ++state) {
        SCOPED_TRACE(state);
        const QString s = QString::number(state);
        // The long layout also reports the numeric ids beside the numbers: 0x10 and 0x11 as 16 and
        // 17, 0x21 and 0x22 as 33 and 34. An absent id appears as 65535 with an empty number.
        EXPECT_EQ(Deliver({calls.IcmRing(state, 1, 0x10, "201", 0x11, "1234", 0xFFFF, ""),
                           calls.CoRing(state, 0, 3, 5, 0x21, "200", 0x22, texts)}),
                  QStringList({
                      R"(OnRingInfo(0, )" + s +
                          R"(, 1, 6, 16, "201", 17, "1234", 65535, "", "", "", "", "", 65535))",
                      R"(OnRingInfo(1, )" + s +
                          R"(, 0, 3, 33, "200", 65535, "", 34, "T1", "T5", "T2", "T3", "T4", 5))",
                  }));
    }

    pbxsim::CallPart other = calls;
    // Only the last two bytes differ from this console's identifier, so the ring is dropped for
    // its addressee alone. The park number sent after it still arrives, with no digits and a zero.
    other.layout.consoleId = {0, 0, 0x56, 0x78};
    EXPECT_EQ(
        Deliver({other.CoRing(1, 0, 3, 5, 0x21, "200", 0x22, texts), calls.ParkNumber(0, {})}),
        QStringList({"OnParkNumberReply(, 0)"}));
}

} // namespace ringloopback
