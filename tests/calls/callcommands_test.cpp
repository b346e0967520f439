// The queue's commands on the current call (hold, end, park), the park number reply, the park
// pick-up, and answers that send nothing.

#include "callsfixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace callstest;

// A namespace of its own: the suite is compiled as one unity file.
namespace callcommandstest {

struct Commands {
    Commands() {
        host.AddTestStations();
        host.AddTestLines();
        queue.SetDisplay(&display);
    }
    // An outside call for the console on a CO line (short layout).
    void Co(uint8_t state, uint16_t co, const QString& cli = "0555") {
        queue.OnRingInfoOld({.kind = kRingOutside,
                             .state = state,
                             .direction = kRingIncoming,
                             .subType = 1,
                             .calledNumber = "100",
                             .cli = cli,
                             .coNumber = co});
    }
    // A current outside call on CO 5, the console in it.
    CQueueCall* Current() {
        Co(3, 5);
        host.myStatus = 0x44;
        return queue.GetCurrentCall();
    }
    // What the queue window was told once the work in hand is done.
    const RecordingDisplay& Told() {
        msg::dispatchPosted();
        return display;
    }
    std::vector<uint16_t> Codes() const { return host.context.link.Codes(); }
    const Bytes& Last() const { return host.context.link.sent.back(); }

    FakeQueueHost host;
    RecordingDisplay display;
    CCallQueue queue{host};
};

TEST(CallCommands, HoldSendsTheHoldKeyAndTheCallWaitsForThePbx) {
    Commands c;
    EXPECT_FALSE(c.queue.HoldCurrentCall()); // no current call
    CQueueCall* call = c.Current();
    ASSERT_NE(call, nullptr);
    c.host.myStatus = 0x40;
    EXPECT_FALSE(c.queue.HoldCurrentCall()); // the console is not on a call
    EXPECT_TRUE(c.Codes().empty());

    c.host.myStatus = 0x43;
    EXPECT_TRUE(c.queue.HoldCurrentCall());
    ASSERT_EQ(c.Codes(), (std::vector<uint16_t>{0x91}));
    EXPECT_EQ(c.Last().back(), 0x6C); // "H"
    EXPECT_FALSE(call->IsActive());
    EXPECT_EQ(c.Told().panelKey, 0u);
    // Still queued and current until the PBX reports it held, then back in the rows.
    EXPECT_EQ(c.queue.GetCurrentCall(), call);
    c.Co(6, 5);
    EXPECT_FALSE(c.queue.HasCurrentCall());
    EXPECT_EQ(c.Told().rows, Keys({call}));
}

TEST(CallCommands, EndSendsTheReleaseKeyAndShowsAPendingStationIdle) {
    Commands c;
    CQueueCall* call = c.Current();
    c.host.pendingFlag = 1;
    c.host.pendingPort = 0x21;
    c.host.stations.FindStation(0x21)->SetStatus(16);
    EXPECT_TRUE(c.queue.ReleaseCurrentCall());
    EXPECT_EQ(c.Codes(), (std::vector<uint16_t>{0x90}));
    EXPECT_EQ(c.Last().back(), 107);
    EXPECT_FALSE(call->IsActive());
    EXPECT_EQ(c.Told().panelKey, 0u);
    EXPECT_EQ(c.host.stations.FindStation(0x21)->GetStatus(), 64);
    EXPECT_EQ(c.host.pendingFlag, 0);
    EXPECT_EQ(c.host.pendingPort, kNoPort);

    // Without a current call only the key goes; a pending station still shows idle.
    Commands idle;
    idle.host.pendingFlag = 1;
    idle.host.pendingPort = 0x22;
    idle.host.stations.FindStation(0x22)->SetStatus(16);
    EXPECT_TRUE(idle.queue.ReleaseCurrentCall());
    EXPECT_EQ(idle.Codes(), (std::vector<uint16_t>{0x90}));
    EXPECT_EQ(idle.host.stations.FindStation(0x22)->GetStatus(), 64);
    EXPECT_TRUE(idle.Told().log.isEmpty());
    // A pending action without its flag leaves the station alone.
    idle.host.pendingFlag = 0;
    idle.host.pendingPort = 0x21;
    idle.host.stations.FindStation(0x21)->SetStatus(16);
    idle.queue.ReleaseCurrentCall();
    EXPECT_EQ(idle.host.stations.FindStation(0x21)->GetStatus(), 16);
    EXPECT_EQ(idle.host.pendingPort, 0x21);
}

TEST(CallCommands, ParkAsksForAParkNumberAndTheReplyAddsTheEntry) {
    Commands c;
    c.host.phoneBook["0555"] = {CallerContact{"Ann", "Smith", "Acme", "", "", "0555"},
                                CallerSource::MobilePhone};
    CQueueCall* call = c.Current();
    ASSERT_EQ(call->GetName(), "Ann Smith");
    c.host.myStatus = 0x43; // an intercom call cannot be parked
    EXPECT_FALSE(c.queue.ParkCurrentCall());
    c.host.myStatus = 0x44;
    EXPECT_TRUE(c.queue.ParkCurrentCall());
    ASSERT_EQ(c.Codes(), (std::vector<uint16_t>{0x4908}));
    EXPECT_TRUE(c.host.parkCallIsCo);
    EXPECT_EQ(c.queue.GetParkedCall().coNumber, 5);

    c.queue.OnParkNumberReply(QByteArray("\x03\x0A\x05", 3), 1);
    EXPECT_EQ(c.host.park.entries, QStringList{"305 0555 5 Ann Smith Acme"});
    c.queue.OnParkNumberReply(QByteArray("\x03\x0A\x05", 3), 1); // the same number again
    EXPECT_EQ(c.host.park.entries.size(), 1);

    // A park number the console did not ask for takes that entry away.
    c.host.parkCallIsCo = false;
    c.queue.OnParkNumberReply(QByteArray("\x03\x0A\x05", 3), 1);
    EXPECT_TRUE(c.host.park.entries.isEmpty());
    EXPECT_TRUE(c.host.boxes.isEmpty());

    // Without the park window nothing happens.
    c.host.parkOpen = false;
    c.host.parkCallIsCo = true;
    c.queue.OnParkNumberReply(QByteArray("\x01", 1), 1);
    EXPECT_TRUE(c.host.park.entries.isEmpty());
}

TEST(CallCommands, ParkDigits) {
    const struct {
        QByteArray digits;
        std::optional<QString> number;
    } cases[] = {
        {QByteArray("\x03\x0A\x05", 3), "305"}, {QByteArray("\x0B\x01", 2), "*1"},
        {QByteArray("\x0C\x00\x09", 3), "#9"},  {QByteArray("\x01\x0D", 2), std::nullopt},
        {QByteArray(), std::nullopt},           {QByteArray("\x00\x00", 2), std::nullopt},
    };
    for (const auto& t : cases)
        EXPECT_EQ(CCallQueue::DecodeParkNumber(t.digits), t.number) << t.digits.toHex().data();

    // A reply the console cannot read is told once the work in hand is done; nothing changes.
    Commands c;
    c.host.parkCallIsCo = true;
    c.queue.OnParkNumberReply(QByteArray("\x01\x0D", 2), 1);
    c.queue.OnParkNumberReply(QByteArray(), 1);
    EXPECT_EQ(c.host.boxes, QStringList(2, "#:title_error|#:error_msg_cannotbe_parked"));
    EXPECT_TRUE(c.host.park.entries.isEmpty());
}

TEST(CallCommands, PickUpDialsTheParkNumber) {
    Commands c;
    EXPECT_EQ(c.queue.PickUpPark("*1", "0555", 5), 5);
    ASSERT_EQ(c.Codes(), (std::vector<uint16_t>{0x91}));
    EXPECT_EQ(c.Last().back(), 0x90); // "1" after "*"
    EXPECT_EQ(c.queue.GetPickedUpCli(), "0555");
    EXPECT_EQ(c.queue.PickUpPark("", "0555", 5), kNoPort);
    EXPECT_EQ(c.queue.PickUpPark("7x", "0555", 5), kNoPort);
    EXPECT_EQ(c.Codes().size(), 1u);
}

TEST(CallCommands, AnswerThatSendsNothingSaysWhyInTheTrace) {
    Commands c;
    c.host.coLines.SetCOState(5, 1);
    c.Co(2, 5);
    c.queue.OnRingInfoOld({.kind = kRingOutside,
                           .state = 2,
                           .direction = kRingIncoming,
                           .subType = 9,
                           .calledNumber = "100",
                           .cli = "0666",
                           .coNumber = 6});
    c.queue.OnRingInfoOld({.kind = kRingIntercom,
                           .state = 2,
                           .direction = kRingIncoming,
                           .subType = 6,
                           .callerNumber = "201",
                           .calledNumber = "100"});
    c.host.context.trace.lines.clear();
    EXPECT_FALSE(c.queue.AnswerCo(5));
    EXPECT_FALSE(c.queue.AnswerCo(6));
    EXPECT_FALSE(c.queue.AnswerCo(7)); // no call on it: nothing to say
    ASSERT_EQ(c.host.context.trace.lines.size(), 2u);
    EXPECT_TRUE(c.host.context.trace.lines[0].second.contains("Not answered, CO 5 is invalid"));
    EXPECT_TRUE(c.host.context.trace.lines[1].second.contains("CO 6: sub-type 9 has no answer"));
    EXPECT_EQ(c.host.context.trace.lines[0].first, 0x20);
    EXPECT_TRUE(c.Codes().empty());
}

} // namespace callcommandstest
