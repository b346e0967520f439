// The test PBX's call part against the console's own parsers, in process: its messages walked
// by the packet dispatch into the CO line manager and the reply handler, the console's requests
// answered by it. Both identifier layouts and the eight-digit mode.

#include "pbxroundtrip.h"

#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace pbxcallstest {

using namespace callstest;

class PbxCalls : public ::testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, PbxCalls, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PbxCalls, CoNameDownloadNamesEveryLineWithProgress) {
    RoundTrip t(GetParam());
    CCOClassManager& lines = t.console.host.coLines;
    for (int i = 0; i < 10 && !lines.AllNamesReceived(); ++i) {
        lines.RequestNextName();
        t.Exchange();
    }
    for (int i = 0; i < 10 && !lines.AllBinNamesReceived(); ++i) {
        lines.RequestNextBinName();
        t.Exchange();
    }
    EXPECT_EQ(t.pbx.NameRequests(), 4);
    EXPECT_EQ(t.pbx.BinNameRequests(), 4);
    for (uint16_t co = 1; co <= 4; ++co)
        EXPECT_EQ(t.Line(co).GetName(), QStringLiteral("CO %1").arg(co));
    EXPECT_EQ(t.console.host.download.info, (std::vector<int>{12, 25, 37, 50}));
    EXPECT_EQ(t.console.host.download.names, (std::vector<int>{62, 75, 87, 100}));
}

TEST_P(PbxCalls, OutsideCallRingsIsAnsweredHeldTransferredParkedAndEnded) {
    RoundTrip t(GetParam());
    CCallQueue& queue = t.console.queue;
    t.Deliver(t.pbx.RingCo(2, "0555123"));
    ASSERT_EQ(queue.GetList().size(), 1u);
    CQueueCall* call = queue.GetList().front().get();
    EXPECT_EQ(call->GetState(), 2);
    EXPECT_EQ(call->GetCallerNumber(), "0555123");
    EXPECT_EQ(call->GetPort(), 2);
    EXPECT_EQ(t.Line(2).GetState(), 18);
    EXPECT_EQ(t.console.display.rows.size(), 1u);

    // Answered from the queue: the access request, then the PBX's answered report.
    ASSERT_TRUE(queue.AnswerCo(2));
    t.Exchange();
    EXPECT_EQ(queue.GetCurrentCall(), call);
    EXPECT_EQ(call->GetState(), 3);
    EXPECT_EQ(t.Line(2).GetState(), 16);
    EXPECT_EQ(t.Line(2).GetAscKind(), 1);
    EXPECT_EQ(t.Line(2).GetAscId(), 0x100);

    // Held (what the Hold command sends) and taken back.
    t.Packet().ReqMultiPktuEvent(kOwnNumber, "H");
    t.Exchange();
    EXPECT_EQ(call->GetState(), 6);
    EXPECT_FALSE(queue.HasCurrentCall());
    EXPECT_EQ(t.Line(2).GetState(), 17);
    ASSERT_TRUE(queue.AnswerCo(2));
    t.Exchange();
    EXPECT_EQ(queue.GetCurrentCall(), call);

    // Transferred to station 201: the call leaves the console and rings there.
    t.Packet().ReqMultiPktuEvent(kOwnNumber, "T201");
    t.Packet().ReqSinglePktuEvent(kOwnNumber, 107);
    t.Exchange();
    EXPECT_TRUE(queue.GetList().empty());
    EXPECT_FALSE(queue.HasCurrentCall());
    EXPECT_EQ(t.Line(2).GetState(), 18);

    // Not answered there: it comes back as a transfer.
    t.Deliver(t.pbx.RecallCo(2));
    ASSERT_EQ(queue.GetList().size(), 1u);
    call = queue.GetList().front().get();
    EXPECT_EQ(call->GetTypeText(), "Transfer");
    EXPECT_EQ(t.Line(2).GetState(), 132);

    // Answered and parked: the park number goes to the park side, the call leaves.
    ASSERT_TRUE(queue.AnswerCo(2));
    t.Exchange();
    ASSERT_TRUE(queue.HasCurrentCall());
    t.console.host.myStatus = 0x44; // in an outside call
    ASSERT_TRUE(queue.ParkCurrentCall());
    t.Exchange();
    EXPECT_EQ(t.console.host.park.entries, QStringList{"701 0555123 2 Unknown Unknown"});
    EXPECT_TRUE(queue.GetList().empty());
    EXPECT_EQ(t.Line(2).GetState(), 17);

    // Another call rings and its caller hangs up.
    t.Deliver(t.pbx.RingCo(3, "0666"));
    EXPECT_EQ(queue.GetList().size(), 1u);
    t.Deliver(t.pbx.EndCo(3));
    EXPECT_TRUE(queue.GetList().empty());
    EXPECT_EQ(t.Line(3).GetState(), 128);
    EXPECT_TRUE(t.console.display.rows.empty());
}

TEST_P(PbxCalls, IntercomCallIsAnsweredAndReleased) {
    RoundTrip t(GetParam());
    CCallQueue& queue = t.console.queue;
    t.Deliver(t.pbx.RingIcm(0x21, "201"));
    ASSERT_EQ(queue.GetList().size(), 1u);
    CQueueCall* call = queue.GetList().front().get();
    EXPECT_EQ(call->GetName(), "Alice");
    EXPECT_EQ(queue.GetRowNumber(*call), "201");
    ASSERT_TRUE(queue.AnswerIcm("201"));
    EXPECT_EQ(t.console.host.context.link.Codes().back(), GetParam().longId ? 0x4929 : 0x4502);
    t.Exchange();
    EXPECT_EQ(queue.GetCurrentCall(), call);
    EXPECT_EQ(call->GetState(), 3);
    t.Packet().ReqSinglePktuEvent(kOwnNumber, 107);
    t.Exchange();
    EXPECT_TRUE(queue.GetList().empty());
    EXPECT_FALSE(queue.HasCurrentCall());
}

TEST_P(PbxCalls, LinesAreReportedAtTheLogOnsEndAndDisabledAndEnabledOnRequest) {
    RoundTrip t(GetParam());
    EXPECT_EQ(t.Line(1).GetState(), 0); // nothing reported yet
    t.Deliver(t.pbx.RingCo(2, "0555123"));
    // The log-on's end (the database-wait request): every line's state, as the PBX has it.
    t.Packet().ReqLogDbWaitTime(kOwnNumber, 4);
    t.Exchange();
    for (uint16_t co : {1, 3, 4})
        EXPECT_EQ(t.Line(co).GetState(), 128) << co;
    EXPECT_EQ(t.Line(2).GetState(), 18);

    // An idle line is disabled and enabled again; a busy one stays as it is.
    t.Packet().ReqCoLineEnable(kOwnNumber, 3, false);
    t.Exchange();
    EXPECT_EQ(t.Line(3).GetState(), 131);
    t.Packet().ReqCoLineEnable(kOwnNumber, 3, true);
    t.Exchange();
    EXPECT_EQ(t.Line(3).GetState(), 128);
    t.Packet().ReqCoLineEnable(kOwnNumber, 2, false);
    t.Exchange();
    EXPECT_EQ(t.Line(2).GetState(), 18);
}

// Idle, the transfer key starts a feature code (here the music channel's, then its end key):
// the next station key calls the station instead of ringing it as a transfer's target.
TEST_P(PbxCalls, AFeatureCodeIsNoTransfer) {
    RoundTrip t(GetParam());
    t.Packet().ReqMultiPktuEvent(kOwnNumber, "T07503");
    t.Packet().ReqMultiPktuEvent(kOwnNumber, "H");
    t.Packet().ReqDssBtnEvent(kOwnNumber, 3);
    t.Exchange();
    const std::vector<pbxsim::SimCall> calls = t.pbx.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].outgoing);
    EXPECT_EQ(calls[0].port, 3);
}

TEST_P(PbxCalls, HuntGroupCalls) {
    RoundTrip t(GetParam());
    CCallQueue& queue = t.console.queue;
    t.Deliver(t.pbx.RingHunt("Sale", 3, "0777", true));
    // Only the short-id systems queue a hunt-group call.
    ASSERT_EQ(queue.GetList().size(), GetParam().longId ? 0u : 1u);
    if (!GetParam().longId) {
        EXPECT_EQ(queue.GetList().front()->GetGroupText(), "Sale");
        EXPECT_TRUE(queue.AnswerCo(3));
        t.Exchange();
        EXPECT_TRUE(queue.HasCurrentCall());
    }
    t.Deliver(t.pbx.EndHunt("Sale", 3, "0777"));
    t.Deliver(t.pbx.RingHuntIcm("Tech", "201"));
    t.Deliver(t.pbx.RingHuntIcm("Tech", "201", false));
    EXPECT_EQ(
        t.console.host.huntTree.calls,
        (QStringList{"update Sale 3 0777 Unknown 1", "remove Sale 3  1",
                     GetParam().longId ? "update Tech  201 Unknown 0" : "update Tech  201 Alice 0",
                     "remove Tech  201 0"}));
}

TEST_P(PbxCalls, CoLineMessagesOnDemand) {
    RoundTrip t(GetParam());
    const pbxsim::CallPart m = t.pbx.Messages();
    t.Deliver({m.ColAsc(1, 2, 4), m.ColNrvState(3, 9), m.ColCallerId("0555"), m.ColEnable(1),
               m.ColCoName(4, "Night Line")});
    EXPECT_EQ(t.Line(1).GetAscKind(), 2);
    EXPECT_EQ(t.Line(1).GetAscId(), 4);
    EXPECT_EQ(t.Line(3).GetNrvState(), 9);
    EXPECT_EQ(t.Line(4).GetName(), "Night Line");
    // Several messages joined in one packet walk the same way.
    pbxsim::Bytes joined = m.StateList({{1, 131, 0, 0}, {2, 129, 1, 0x21}});
    const pbxsim::Bytes asc = m.ColAsc(3, 1, 0x22);
    joined.insert(joined.end(), asc.begin(), asc.end());
    t.Deliver({joined});
    EXPECT_EQ(t.Line(1).GetState(), 131);
    EXPECT_EQ(t.Line(2).GetState(), 129);
    EXPECT_EQ(t.Line(3).GetAscId(), 0x22);
}

} // namespace pbxcallstest
