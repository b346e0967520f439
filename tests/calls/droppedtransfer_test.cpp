// A call dropped on a station button: answered, then the transfer keys and the release key on
// their timers.

#include "callsfixture.h"

#include "calls/droppedtransfer.h"

#include <gtest/gtest.h>

using namespace callstest;

// A namespace of its own: the suite is compiled as one unity file.
namespace droppedtransfertest {

struct Transfers {
    msg::ManualClockScope clock;
    FakeContext context;
    CDroppedCallTransfer transfer{context};
    QStringList answers;

    CDroppedCallTransfer::Answer Answer(const QString& call, bool sent = true) {
        return [this, call, sent] {
            answers << call;
            return sent;
        };
    }
    std::vector<uint16_t> Codes() const { return context.link.Codes(); }
    void Advance(int ms) { clock.clock.advance(ms); }
};

TEST(DroppedCallTransfer, AnswerThenTransferKeysThenRelease) {
    Transfers t;
    t.transfer.Transfer("201", t.Answer("0555"));
    EXPECT_EQ(t.answers, QStringList{"0555"});
    t.Advance(199);
    EXPECT_TRUE(t.Codes().empty());
    t.Advance(1);
    ASSERT_EQ(t.Codes(), (std::vector<uint16_t>{0x91}));
    // "T", "2", "0", "1" as console key codes.
    const Bytes& keys = t.context.link.sent[0];
    EXPECT_EQ(Bytes(keys.end() - 4, keys.end()), (Bytes{0x63, 0x91, 0x99, 0x90}));
    t.Advance(299);
    EXPECT_EQ(t.Codes().size(), 1u);
    t.Advance(1);
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x91, 0x90}));
    EXPECT_EQ(t.context.link.sent[1].back(), 107);
    EXPECT_FALSE(t.transfer.IsRunning());
}

TEST(DroppedCallTransfer, ASecondDropWaitsForTheFirst) {
    Transfers t;
    t.transfer.Transfer("201", t.Answer("first"));
    t.Advance(100);
    t.transfer.Transfer("202", t.Answer("second"));
    EXPECT_EQ(t.answers, QStringList{"first"});
    t.Advance(400); // the first one's keys and release
    EXPECT_EQ(t.answers, (QStringList{"first", "second"}));
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x91, 0x90}));
    t.Advance(500);
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x91, 0x90, 0x91, 0x90}));
}

TEST(DroppedCallTransfer, NothingIsKeyedForACallThatWasNotAnswered) {
    Transfers t;
    t.transfer.Transfer("201", t.Answer("gone", false));
    t.transfer.Transfer("202", t.Answer("next"));
    EXPECT_EQ(t.answers, (QStringList{"gone", "next"}));
    t.Advance(500);
    ASSERT_EQ(t.Codes(), (std::vector<uint16_t>{0x91, 0x90}));
    EXPECT_EQ(t.context.link.sent[0].back(), 0x91); // "202" ends in 2

    // A number that has no keys: the answered call stays, no release key.
    t.transfer.Transfer("2x1", t.Answer("odd"));
    t.Advance(1000);
    EXPECT_EQ(t.Codes().size(), 2u);
    EXPECT_FALSE(t.transfer.IsRunning());

    // Cleared at log-off: nothing more is sent.
    t.transfer.Transfer("201", t.Answer("cut"));
    t.transfer.Clear();
    t.Advance(1000);
    EXPECT_EQ(t.Codes().size(), 2u);
}

} // namespace droppedtransfertest
