// The call queue's decision tables, scenario by scenario, in both report layouts.

#include "callsfixture.h"

#include <gtest/gtest.h>

using namespace callstest;

// A namespace of its own: the suite is compiled as one unity file.
namespace callqueuetest {

// Wires one queue to a fake host and a recording display. The default type 16 gives the short
// report layout without ports; tests that need ports or long-id behaviour pass 103.
struct QueueFixture {
    explicit QueueFixture(uint16_t type = 16) {
        // The system type goes in before the stations and lines are built, so whatever reads it
        // while they are filled already sees the right one.
        host.SetSystemType(type);
        host.AddTestStations();
        host.AddTestLines();
        queue.SetDisplay(&display);
    }
    // Decides which entry point a report takes: 103 goes through OnRingInfo with ports, 16 through
    // OnRingInfoOld with numbers alone.
    bool ZQ() const { return IsLongIdSystem(host.context.systemType); }

    // An outside call on a CO line as the reply parsers hand it over: incoming to the console
    // (its station is the called party) with the caller-id, or placed by the console.
    void Co(uint8_t state, uint8_t reportedSubType, uint16_t co, const QString& cli = "0555",
            int direction = 1) {
        CoReport(state, reportedSubType, co, cli, direction);
        msg::dispatchPosted(); // the window is told once the report is handled
    }
    // The report alone, before the event loop has delivered what it posted.
    void CoReport(uint8_t state, uint8_t reportedSubType, uint16_t co, const QString& cli = "0555",
                  int direction = 1) {
        // Direction 1 puts the console on the called side, anything else on the calling side, and
        // the other side stays empty. With type 103, Co(2, 1, 5) gives calledPort 0x100,
        // calledNumber "100" and callerPort kNoPort.
        const bool in = direction == 1;
        if (ZQ())
            queue.OnRingInfo({.kind = kRingOutside,
                              .state = state,
                              .direction = RingDirection(direction),
                              .subType = reportedSubType,
                              .callerPort = uint16_t(in ? kNoPort : host.myId),
                              .callerNumber = in ? "" : "100",
                              .calledPort = uint16_t(in ? host.myId : kNoPort),
                              .calledNumber = in ? "100" : "",
                              .fromName = "From",
                              .did = "DID",
                              .didName = "DIDName",
                              .cli = cli,
                              .coNumber = co});
        else
            queue.OnRingInfoOld({.kind = kRingOutside,
                                 .state = state,
                                 .direction = RingDirection(direction),
                                 .subType = reportedSubType,
                                 .callerNumber = in ? "" : "100",
                                 .calledNumber = in ? "100" : "",
                                 .fromName = "From",
                                 .did = "DID",
                                 .didName = "DIDName",
                                 .cli = cli,
                                 .coNumber = co});
    }
    // An intercom call between the console and a station.
    void Icm(uint8_t state, int direction, const QString& caller, const QString& called,
             uint16_t callerPort = kNoPort, uint16_t calledPort = kNoPort) {
        // The two ports travel in the long layout alone. In the short one they are dropped here,
        // so the queue has to find the station by its number.
        if (ZQ())
            queue.OnRingInfo({.kind = kRingIntercom,
                              .state = state,
                              .direction = RingDirection(direction),
                              .subType = 6,
                              .callerPort = callerPort,
                              .callerNumber = caller,
                              .calledPort = calledPort,
                              .calledNumber = called});
        else
            queue.OnRingInfoOld({.kind = kRingIntercom,
                                 .state = state,
                                 .direction = RingDirection(direction),
                                 .subType = 6,
                                 .callerNumber = caller,
                                 .calledNumber = called});
        // Unlike CoReport there is no variant without this flush, so after Icm the display is up
        // to date.
        msg::dispatchPosted();
    }
    // Hands out the first call even when the size check fails, and null for an empty list, so
    // callers that go on to use it check it or rely on one call being there. The list keeps
    // ownership: the pointer is dead once the call has left the list.
    CQueueCall* Only() {
        EXPECT_EQ(queue.GetList().size(), 1u);
        return queue.GetList().empty() ? nullptr : queue.GetList().front().get();
    }
    // Flushes first because commands called straight on the queue, such as AnswerCo, post their
    // notices and do not deliver them. Without it a test would count the rows from before the
    // command.
    size_t Rows() {
        msg::dispatchPosted();
        return display.rows.size();
    }

    // The queue keeps references into the host and the display, so both are declared before it:
    // they are built first and destroyed last.
    FakeQueueHost host;
    RecordingDisplay display;
    CCallQueue queue{host};
};

// The parameter is the system type, and so the report layout. Tests in this suite must hold for
// both, whatever way the ports are found.
class QueueBothLayouts : public ::testing::TestWithParam<uint16_t> {};

INSTANTIATE_TEST_SUITE_P(Layouts, QueueBothLayouts, ::testing::Values(uint16_t(16), uint16_t(103)),
                         [](const auto& info) {
                             // The returned text becomes the suffix of the test name, so it may
                             // hold letters, digits and underscores but no blanks or dashes.
                             return info.param == 103 ? std::string("LongId")
                                                      : std::string("ShortId");
                         });

// Follows one call through states 2 (ringing), 3 (answered) and 4 (ended) and checks list, rows,
// panel and call log at each step.
TEST_P(QueueBothLayouts, RingAnswerAndEndOfAnOutsideCall) {
    QueueFixture f(GetParam());
    // The key is the default caller-id of Co, so the lookup succeeds on the first report. The name
    // shown is made of the first two fields.
    f.host.phoneBook["0555"] = {{"Ann", "Lee", "Lee Ltd", "0555", "", ""},
                                CallerSource::CompanyPhone};
    f.Co(2, 1, 5);
    CQueueCall* item = f.Only();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetState(), 2);
    EXPECT_EQ(item->GetPort(), 5);
    // The report carries no caller number for an incoming outside call, so this one was filled
    // from the caller-id.
    EXPECT_EQ(item->GetCallerNumber(), "0555");
    EXPECT_EQ(item->GetName(), "Ann Lee");
    EXPECT_EQ(item->GetTypeText(), "Normal CO Call");
    EXPECT_EQ(f.display.rows, Keys({item}));
    EXPECT_FALSE(f.queue.HasCurrentCall());

    f.Co(2, 1, 5); // a repeat: discarded
    // The same object must still be there: a repeat that replaced the call would leave the window
    // with a row key nobody owns.
    EXPECT_EQ(f.Only(), item);
    EXPECT_EQ(f.Rows(), 1u);

    f.Co(3, 1, 5); // answered: the call panel takes it, the row goes
    EXPECT_EQ(f.Only(), item);
    EXPECT_EQ(f.queue.GetCurrentCall(), item);
    EXPECT_EQ(f.display.panel, "0555");
    EXPECT_EQ(f.display.panelKey, item->GetRowKey());
    EXPECT_EQ(f.Rows(), 0u);
    // Answered and current are separate facts in the queue; the answered report sets both, while a
    // command may set one before the other.
    EXPECT_TRUE(item->IsAnswered());
    EXPECT_TRUE(f.queue.HasAnsweredCall());
    EXPECT_EQ(f.queue.GetCurrentPort(), 5);
    // The answered report moves the focus to the dial field once; the two ringing reports did not
    // touch it.
    EXPECT_EQ(f.host.dialFocus, 1);

    f.Co(4, 1, 5); // ended: out of the list, panel cleared
    // From here on item points to a call that has been given up and must not be used.
    EXPECT_TRUE(f.queue.GetList().empty());
    EXPECT_FALSE(f.queue.HasCurrentCall());
    EXPECT_EQ(f.display.panel, "");

    // Every report but state 5 reached the call log, whether it changed the queue or not.
    ASSERT_EQ(f.host.callLog.events.size(), 4u);
    // The four events are the ring, its repeat, the answer and the end. They are alike but for the
    // state, so one set of checks fits them.
    for (const LogEvent& e : f.host.callLog.events) {
        EXPECT_EQ(e.withPorts, GetParam() == 103);
        EXPECT_EQ(e.subType, 0); // reported 1 is the normal outside call
        EXPECT_EQ(e.name, "Ann Lee");
        EXPECT_EQ(e.rawCli, "0555");
        EXPECT_EQ(e.co, 5);
        EXPECT_EQ(e.caller, ""); // the reported numbers, before the caller-id fills them
        EXPECT_EQ(e.called, "100");
    }
}

// An end report has to pick its call by CO line. Both calls share the caller-id 0555, so matching
// by number could take the wrong one.
TEST_P(QueueBothLayouts, EndOfARingingCallRemovesItsRow) {
    QueueFixture f(GetParam());
    f.Co(2, 1, 5);
    f.Co(2, 1, 6);
    EXPECT_EQ(f.Rows(), 2u);
    f.Co(4, 1, 5);
    ASSERT_EQ(f.queue.GetList().size(), 1u);
    EXPECT_EQ(f.queue.GetList().front()->GetPort(), 6);
    EXPECT_EQ(f.Rows(), 1u);
    f.Co(4, 1, 9); // an unknown call ending changes nothing
    EXPECT_EQ(f.queue.GetList().size(), 1u);
}

// Holding keeps the call object and changes its state, so the row that comes back has the same key
// as the call that was in the panel.
TEST_P(QueueBothLayouts, HoldPutsTheCurrentCallBackIntoTheRows) {
    QueueFixture f(GetParam());
    f.Co(2, 1, 5);
    f.Co(3, 1, 5);
    CQueueCall* item = f.Only();
    f.Co(6, 1, 5);
    EXPECT_EQ(f.Only(), item);
    EXPECT_FALSE(f.queue.HasCurrentCall());
    EXPECT_EQ(f.display.panel, "");
    EXPECT_EQ(item->GetState(), 6);
    EXPECT_EQ(item->GetTypeText(), "Hold Call");
    EXPECT_EQ(item->GetIconId(), 333);
    EXPECT_EQ(f.display.rows, Keys({item}));
    EXPECT_TRUE(f.queue.HasHoldCall());

    // A held call is answered by the same state 3 as a ringing one. HasHoldCall goes by the
    // present state, so it turns false again.
    f.Co(3, 1, 5); // taken back
    EXPECT_EQ(f.queue.GetCurrentCall(), item);
    EXPECT_EQ(f.Rows(), 0u);
    EXPECT_FALSE(f.queue.HasHoldCall());
}

// Reported sub-types are mapped to the queue's own: 2 becomes Transfer and 4 becomes QvnRecall. A
// new sub-type is taken over together with a change of state.
TEST_P(QueueBothLayouts, TransferAndRecallChangeTheSubType) {
    QueueFixture f(GetParam());
    f.Co(2, 1, 5);
    f.Co(3, 1, 5);
    f.Co(2, 2, 5); // transferred back to the queue (reported 2 = transfer)
    CQueueCall* item = f.Only();
    EXPECT_EQ(item->GetSubType(), CallSubType::Transfer);
    EXPECT_EQ(item->GetTypeText(), "Transfer");
    EXPECT_EQ(f.Rows(), 1u);
    // The call is already in state 2, so this counts as a repeat although its sub-type differs,
    // and the transfer stays a transfer.
    f.Co(2, 4, 5); // the same state again: discarded, nothing changes
    EXPECT_EQ(item->GetSubType(), CallSubType::Transfer);
    // Passing through state 6 makes the following state 2 a real change, which lets the reported 4
    // through this time.
    f.Co(6, 6, 5);
    f.Co(2, 4, 5); // recall to the console (reported 4)
    EXPECT_EQ(item->GetSubType(), CallSubType::QvnRecall);
    EXPECT_EQ(item->GetTypeText(), "QVN Recall");
}

// A report with the park sub-type makes the queue ask the park window to drop the entries of that
// line. The recording park notes the line number it was asked for.
TEST_P(QueueBothLayouts, ParkedCallShowingUpAgainLeavesThePark) {
    QueueFixture f(GetParam());
    f.Co(2, 5, 3); // reported 5: park
    EXPECT_EQ(f.Only()->GetTypeText(), "Park");
    EXPECT_EQ(f.host.park.lineRemovals, (std::vector<uint16_t>{3}));
    // A normal ring on another line must not ask for a removal, so the count stays at one.
    f.Co(2, 1, 4);
    EXPECT_EQ(f.host.park.lineRemovals.size(), 1u);
}

// Both 0 and 0xFFFF stand for no line, whatever the state. The calls are refused for the list but
// still logged, so the log is written without regard to that check.
TEST_P(QueueBothLayouts, OutsideCallsWithoutALineAreNotQueued) {
    QueueFixture f(GetParam());
    f.Co(2, 1, 0);
    f.Co(6, 1, 0xFFFF);
    EXPECT_TRUE(f.queue.GetList().empty());
    EXPECT_EQ(f.host.callLog.events.size(), 2u);
}

// State 5 makes a call current even when no ring or answer came before it. The panel then shows
// the word PAGING in front of the caller-id.
TEST_P(QueueBothLayouts, ConnectedCallShowsPagingAndIsNotLogged) {
    QueueFixture f(GetParam());
    f.Co(5, 1, 5);
    CQueueCall* item = f.Only();
    EXPECT_EQ(f.queue.GetCurrentCall(), item);
    EXPECT_EQ(f.display.panel, "PAGING0555");
    EXPECT_TRUE(item->IsConnected());
    EXPECT_TRUE(f.host.callLog.events.empty());
    f.Co(4, 1, 5);
    EXPECT_TRUE(f.queue.GetList().empty());
    // The one event is the end of the call; the state 5 report before it left none.
    EXPECT_EQ(f.host.callLog.events.size(), 1u);
}

// A set-up for a call the queue does not know means the console has turned to something new, so
// the call in the panel is dropped first.
TEST_P(QueueBothLayouts, SetUpOfAnUnknownCallEndsTheCurrentCall) {
    QueueFixture f(GetParam());
    f.Co(3, 1, 5);
    ASSERT_TRUE(f.queue.HasCurrentCall());
    f.Co(1, 1, 6);
    // One entry is expected here, so call 5 has left the list as well as the panel.
    CQueueCall* item = f.Only();
    EXPECT_EQ(item->GetPort(), 6);
    EXPECT_EQ(item->GetState(), 1);
    EXPECT_FALSE(f.queue.HasCurrentCall());
    EXPECT_EQ(f.Rows(), 0u); // set up: queued without a row
    // Repeating the set-up adds nothing. The row appears with the change to state 2, and there is
    // one of it.
    f.Co(1, 1, 6);
    f.Co(2, 1, 6);
    EXPECT_EQ(f.Rows(), 1u);
}

// The called party is neither the console's number 100 nor its port 0x100. The reports are built
// by hand because Co puts the console in as one of the parties.
TEST_P(QueueBothLayouts, ReportsForOtherConsolesOnlyReachTheCallLog) {
    QueueFixture f(GetParam());
    if (f.ZQ())
        f.queue.OnRingInfo({.kind = kRingOutside,
                            .state = 2,
                            .direction = kRingIncoming,
                            .subType = 1,
                            .calledPort = 0x0200,
                            .calledNumber = "300",
                            .cli = "0555",
                            .coNumber = 5});
    else
        f.queue.OnRingInfoOld({.kind = kRingOutside,
                               .state = 2,
                               .direction = kRingIncoming,
                               .subType = 1,
                               .calledNumber = "300",
                               .cli = "0555",
                               .coNumber = 5});
    EXPECT_TRUE(f.queue.GetList().empty());
    ASSERT_EQ(f.host.callLog.events.size(), 1u);
    EXPECT_EQ(f.host.callLog.events[0].rawCli, "0555");
}

// The console is the caller here, so the call is filed under the port of the other side. In the
// short layout 0x21 has to come from looking up "201".
TEST_P(QueueBothLayouts, IntercomCallPlacedAndAnsweredByTheStation) {
    QueueFixture f(GetParam());
    // The console calls station 201: a set-up, then the station rings, then it answers.
    f.Icm(1, 0, "100", "201", 0x100, 0x21);
    CQueueCall* item = f.Only();
    EXPECT_EQ(item->GetPort(), 0x21);
    // The port of the other party is known from the set-up on, before the call is shown in the
    // panel.
    EXPECT_EQ(f.queue.GetCurrentPort(), 0x21);
    f.Icm(5, 0, "100", "201", 0x100, 0x21);
    EXPECT_EQ(f.queue.GetCurrentCall(), item);
    // The panel shows the bare word, where a connected outside call has its caller-id behind it.
    EXPECT_EQ(f.display.panel, "PAGING");
    f.Icm(4, 0, "100", "201", 0x100, 0x21);
    EXPECT_TRUE(f.queue.GetList().empty());
    EXPECT_FALSE(f.queue.HasCurrentCall());
}

// Name and row number come from the calling station, 201, whose record is called Alice; the phone
// book of the fixture is empty.
TEST_P(QueueBothLayouts, IncomingIntercomCall) {
    QueueFixture f(GetParam());
    f.Icm(2, 1, "201", "100", 0x21, 0x100);
    CQueueCall* item = f.Only();
    EXPECT_EQ(item->GetName(), "Alice");
    EXPECT_EQ(item->GetTypeText(), "ICM Ring");
    EXPECT_EQ(f.Rows(), 1u);
    EXPECT_EQ(f.queue.GetRowNumber(*item), "201");
    f.Icm(3, 1, "201", "100", 0x21, 0x100);
    EXPECT_EQ(f.queue.GetCurrentCall(), item);
    EXPECT_EQ(f.display.panel, "201");
    f.Icm(4, 1, "201", "100", 0x21, 0x100);
    EXPECT_TRUE(f.queue.GetList().empty());
}

// Either number missing is enough to drop the report. It does not reach the call log either,
// unlike an outside call without a line, which is logged and then refused.
TEST(CallQueue, IncomingIntercomReportWithoutBothPartiesIsDropped) {
    QueueFixture f(103);
    f.Icm(2, 1, "201", "", 0x21, 0x100);
    f.Icm(2, 1, "", "100", 0x21, 0x100);
    EXPECT_TRUE(f.queue.GetList().empty());
    EXPECT_TRUE(f.host.callLog.events.empty());
}

// Which side is compared with the console's numbers depends on the direction, so each direction
// gets a report that matches by an MDN number alone. The ports 0x21 and 0x22 belong to other
// stations and cannot cause the match.
TEST(CallQueue, LongIdIntercomConcernsTheConsoleThroughItsMdnNumbers) {
    QueueFixture f(103);
    // Gives the console the extra number 5100 beside its own 100.
    f.host.stations.AddMdnRow(f.host.myId, 0x300, "5100", 0);
    // Incoming: the caller is one of the console's MDN numbers; outgoing: the called one.
    f.Icm(2, 1, "5100", "201", 0x22, 0x21);
    EXPECT_EQ(f.queue.GetList().size(), 1u);
    f.Icm(2, 0, "202", "5100", 0x22, 0x21);
    EXPECT_EQ(f.queue.GetList().size(), 2u);
    f.Icm(2, 0, "201", "202", 0x21, 0x22); // nobody the console knows
    EXPECT_EQ(f.queue.GetList().size(), 2u);
    // Both ports are the console's own, so the kind is what keeps this report out.
    f.queue.OnRingInfo({.kind = RingKind(3),
                        .state = 2,
                        .direction = kRingIncoming,
                        .subType = 6,
                        .callerPort = f.host.myId,
                        .callerNumber = "1",
                        .calledPort = f.host.myId,
                        .calledNumber = "2"}); // an unknown kind never concerns the console
    EXPECT_EQ(f.queue.GetList().size(), 2u);
}

TEST(CallQueue, EndedReportEndsTheCurrentCallOnlyWhenItIsTheSameCall) {
    QueueFixture f(103);
    f.Co(3, 1, 5);
    ASSERT_TRUE(f.queue.HasCurrentCall());
    // An unrelated intercom report with two empty numbers (and so caller = called).
    f.queue.OnRingInfo({.kind = kRingIntercom,
                        .state = 4,
                        .direction = kRingOutgoing,
                        .subType = 6,
                        .callerPort = f.host.myId});
    EXPECT_TRUE(f.queue.HasCurrentCall());
    // An unrelated call whose two numbers are equal.
    f.Icm(4, 0, "100", "100", f.host.myId, f.host.myId);
    EXPECT_TRUE(f.queue.HasCurrentCall());
    f.Co(4, 1, 5);
    EXPECT_FALSE(f.queue.HasCurrentCall());
    EXPECT_TRUE(f.queue.GetList().empty());
}

// A call may be in the list with neither a panel nor a row. Its end report must still find it
// there, or it would stay in the queue for good.
TEST(CallQueue, EndedCallAlwaysLeavesTheList) {
    QueueFixture f;
    f.Co(5, 1, 5); // connected, current
    f.Co(2, 1, 6);
    f.Co(6, 1, 6); // a held call clears the current call: call 5 stays without a panel
    EXPECT_FALSE(f.queue.HasCurrentCall());
    ASSERT_EQ(f.queue.GetList().size(), 2u);
    // Call 5 has no row and is not current, so it can be found through the list alone.
    f.Co(4, 1, 5);
    ASSERT_EQ(f.queue.GetList().size(), 1u);
    EXPECT_EQ(f.queue.GetList().front()->GetPort(), 6);

    f.Co(3, 1, 6);
    f.Co(2, 1, 7);
    f.Co(6, 1, 7); // call 6 answered but no longer current
    f.Co(4, 1, 6);
    ASSERT_EQ(f.queue.GetList().size(), 1u);
    EXPECT_EQ(f.queue.GetList().front()->GetPort(), 7);
}

// ApplyCall receives the very object that is already current. If it ended the current call to make
// room for the new one, it would free the call it is working on.
TEST(CallQueue, ApplyingTheCurrentCallItselfNeverDeletesIt) {
    QueueFixture f;
    f.Co(3, 1, 5);
    CQueueCall* current = f.queue.GetCurrentCall();
    ASSERT_TRUE(current);
    // What the Hold and End commands do before the PBX reports the change.
    current->SetActive(false);
    f.queue.ApplyCall(current);
    EXPECT_TRUE(f.queue.IsInList(current));
    EXPECT_EQ(f.queue.GetCurrentCall(), current);
    // The change made by the command does not hide the call from the PBX's report, which still
    // removes it.
    f.Co(4, 1, 5);
    EXPECT_TRUE(f.queue.GetList().empty());
}

// A second answer does not wait for the first call to end. Both calls have the caller-id 0555, so
// the panel text cannot tell them apart and the port has to.
TEST(CallQueue, SecondAnsweredCallReplacesTheCurrentCall) {
    QueueFixture f;
    f.Co(3, 1, 5);
    f.Co(2, 1, 6);
    f.Co(3, 1, 6);
    EXPECT_EQ(f.queue.GetCurrentCall()->GetPort(), 6);
    EXPECT_EQ(f.display.panel, "0555");
    EXPECT_EQ(f.queue.GetCurrentPort(), 6);
}

// With another call current, answering takes over the panel straight away. Without one, the panel
// waits for the PBX's answered report.
TEST(CallQueue, CurrentCallRemovedByARowHintIsNoLongerCurrent) {
    QueueFixture f;
    f.Co(3, 1, 5);
    f.Co(2, 1, 6);
    // Answered from the queue while call 5 is current: call 6 takes the panel at once.
    ASSERT_TRUE(f.queue.AnswerCo(6));
    CQueueCall* six = f.queue.GetCurrentCall();
    ASSERT_TRUE(six);
    EXPECT_EQ(six->GetPort(), 6);
    // The caller hangs up before the PBX reports it answered: it leaves the list, and with it
    // the panel.
    f.Co(4, 1, 6);
    // The queue hands out this call as current and as answered, and the panel knows its key. Each
    // of these has to be cleared when the list gives the call up, or it would refer to a dead
    // object.
    EXPECT_FALSE(f.queue.HasCurrentCall());
    EXPECT_EQ(f.queue.GetCurrentCall(), nullptr);
    EXPECT_EQ(f.queue.GetAnsweredCall(), nullptr);
    EXPECT_EQ(f.display.panelKey, 0u);
    // Call 5 lost the panel to call 6 but is still in the list, and it goes when its own end is
    // reported.
    ASSERT_EQ(f.queue.GetList().size(), 1u);
    f.Co(4, 1, 5);
    EXPECT_TRUE(f.queue.GetList().empty());
}

TEST(CallQueue, HuntGroupReports) {
    for (uint16_t type : {uint16_t(16), uint16_t(103)}) {
        // A new fixture per type keeps the recorded tree calls and the list of one run out of the
        // other.
        QueueFixture f(type);
        f.queue.OnHuntRingInfo("Sales", 4, 1, "From", 1, "DID", "DIDName", "0555");
        f.queue.OnHuntRingInfo("Sales", 5, 1, "From", 0, "DID", "DIDName", "0666");
        // Only the short-id systems queue the hunt call meant for this console.
        ASSERT_EQ(f.queue.GetList().size(), type == 103 ? 0u : 1u);
        if (type != 103) {
            CQueueCall* item = f.Only();
            EXPECT_EQ(item->GetPort(), 4);
            EXPECT_EQ(item->GetGroupText(), "Sales");
            EXPECT_EQ(item->GetCallerNumber(), "0555");
            // The report names a group and no called party, so the queue fills in the console's
            // own number.
            EXPECT_EQ(item->GetCalledNumber(), "100");
            EXPECT_EQ(f.Rows(), 1u);
        }
        // A third argument of 0 means the call has ended. It leaves the tree and, where it was
        // queued, the list.
        f.queue.OnHuntRingInfo("Sales", 4, 0, "", 1, "", "", "0555");
        EXPECT_TRUE(f.queue.GetList().empty());
        // In the intercom form the second argument tells a new call (1) from an ended one (0).
        f.queue.OnHuntRingIcmInfo("Tech", 1, 1, "201");
        f.queue.OnHuntRingIcmInfo("Tech", 0, 1, "201");
        EXPECT_TRUE(f.queue.GetList().empty()); // intercom hunt calls are never queued
        // Two blanks in a row are an empty field: intercom calls have no line, and removing an
        // outside call passes no caller although the report had one. A caller without a known name
        // appears as Unknown.
        EXPECT_EQ(
            f.host.huntTree.calls,
            (QStringList{"update Sales 4 0555 Unknown 1", "update Sales 5 0666 Unknown 1",
                         "remove Sales 4  1",
                         // the long-id systems find the station by its link number: none here
                         type == 103 ? "update Tech  201 Unknown 0" : "update Tech  201 Alice 0",
                         "remove Tech  201 0"}));
        // Hunt group reports go to the tree and perhaps the queue, but leave the call log alone.
        EXPECT_TRUE(f.host.callLog.events.empty());
    }
}

// On short-id systems the row goes as soon as the request is sent, and the call is marked answered
// before the PBX has confirmed it.
TEST(CallQueue, AnswerAnOutsideCallOnShortIdSystems) {
    QueueFixture f;
    f.Co(2, 1, 5);
    CQueueCall* item = f.Only();
    // The line exists but has no call, so nothing is sent; the single code checked below proves
    // it.
    EXPECT_FALSE(f.queue.AnswerCo(6)); // no call on that line
    EXPECT_TRUE(f.queue.AnswerCo(5));
    ASSERT_EQ(f.host.context.link.Codes(), (std::vector<uint16_t>{0x4503}));
    const Bytes& access = f.host.context.link.sent[0];
    EXPECT_EQ(Bytes(access.end() - 2, access.end()), (Bytes{0, 5}));
    EXPECT_EQ(f.Rows(), 0u);
    EXPECT_TRUE(item->IsAnswered());
    EXPECT_EQ(f.queue.GetAnsweredCall(), item);
    EXPECT_FALSE(f.queue.HasCurrentCall()); // the PBX's answered report makes it current
    f.Co(3, 1, 5);
    EXPECT_EQ(f.queue.GetCurrentCall(), item);
    // The call is still in the list, but answering looks for one that is waiting in a row.
    EXPECT_FALSE(f.queue.AnswerCo(5)); // no row any more
}

// On long-id systems the answer request changes nothing in the queue. Row and answered state
// follow from the PBX's report, so a test must not expect them earlier.
TEST(CallQueue, AnswerOnLongIdSystemsKeepsTheRowUntilThePbxReports) {
    QueueFixture f(103);
    f.Co(2, 1, 5);
    EXPECT_TRUE(f.queue.AnswerCo(5));
    const Bytes& access = f.host.context.link.sent.at(0);
    // The line number 0, 5 is followed by one more byte in this layout, which is why three bytes
    // are compared.
    EXPECT_EQ(Bytes(access.end() - 3, access.end()), (Bytes{0, 5, 0}));
    EXPECT_EQ(f.Rows(), 1u);
    EXPECT_FALSE(f.Only()->IsAnswered());
    f.Co(3, 1, 5);
    EXPECT_EQ(f.Rows(), 0u);
    EXPECT_TRUE(f.queue.HasCurrentCall());
}

// A call whose answer could not be sent is still ringing. Taking its row away would leave the user
// no way to try again, so the queue must change nothing until a request has gone out.
TEST(CallQueue, AnswerThatSendsNoRequestLeavesTheCallAsItWas) {
    struct Case {
        const char* what;
        uint8_t reportedSubType;
        uint16_t co;
        uint8_t lineState;
    };
    const Case cases[] = {
        {"sub-type without a mapping", 9, 5, 128},
        {"no such CO line", 1, 12, 0},
        {"invalid line", 1, 5, 1},
    };
    for (const Case& c : cases) {
        QueueFixture f;
        // The state is set before the call rings, so the answer meets a line that was already in
        // that state.
        f.host.coLines.SetCOState(5, c.lineState);
        f.Co(2, c.reportedSubType, c.co);
        CQueueCall* item = f.Only();
        EXPECT_FALSE(f.queue.AnswerCo(c.co)) << c.what;
        EXPECT_TRUE(f.host.context.link.sent.empty()) << c.what;
        EXPECT_EQ(f.Rows(), 1u) << c.what;
        EXPECT_FALSE(item->IsAnswered()) << c.what;
        EXPECT_FALSE(item->IsConnected()) << c.what;
    }
}

// An intercom call is answered by the caller's number. A number that has no waiting call sends
// nothing, which the single code checked below confirms.
TEST(CallQueue, AnswerAnIntercomCall) {
    QueueFixture f;
    f.Icm(2, 1, "201", "100");
    EXPECT_FALSE(f.queue.AnswerIcm("202"));
    EXPECT_TRUE(f.queue.AnswerIcm("201"));
    ASSERT_EQ(f.host.context.link.Codes(), (std::vector<uint16_t>{0x4502}));
    const Bytes& dss = f.host.context.link.sent[0];
    // The request carries the port of station 201, although the short report gave its number
    // alone.
    EXPECT_EQ(Bytes(dss.end() - 2, dss.end()), (Bytes{0, 0x21}));
    EXPECT_EQ(f.Rows(), 0u);
    EXPECT_TRUE(f.Only()->IsAnswered());

    // The long layout uses another request code and, as with outside calls, leaves the row until
    // the PBX reports.
    QueueFixture z(103);
    z.Icm(2, 1, "201", "100", 0x21, 0x100);
    EXPECT_TRUE(z.queue.AnswerIcm("201"));
    EXPECT_EQ(z.host.context.link.Codes(), (std::vector<uint16_t>{0x4929}));
    EXPECT_EQ(z.Rows(), 1u);
}

// The suite number is worked out when it is asked for and not stored in the call: the same item
// gives 201, and then 300 once the host says suite rooms exist.
TEST(CallQueue, RowAndPanelNumbersInSuiteForm) {
    QueueFixture f;
    f.host.stations.SetSuiteRoom("300", "201", SuiteRole::Member, 0x30, "Suite");
    f.Icm(2, 1, "201", "100");
    CQueueCall* item = f.Only();
    EXPECT_EQ(f.queue.GetRowNumber(*item), "201");
    f.host.suiteRooms = true;
    EXPECT_EQ(f.queue.GetRowNumber(*item), "300");
    // The flag is on when the panel is filled, so the panel gets the suite number as well.
    f.Icm(3, 1, "201", "100");
    EXPECT_EQ(f.display.panel, "300");
}

// Calls go through the interface reference, which is how the reply handlers see the queue, so the
// overrides are what is exercised here.
TEST(CallQueue, ReachedThroughTheReplyHandlersSink) {
    QueueFixture f;
    IQueueRingSink& sink = f.queue;
    sink.OnRingInfoOld({.kind = kRingOutside,
                        .state = 2,
                        .direction = kRingIncoming,
                        .subType = 1,
                        .calledNumber = "100",
                        .fromName = "From",
                        .cli = "0555",
                        .coNumber = 5});
    sink.OnHuntRingInfo("Sales", 6, 1, "", 1, "", "", "0666");
    EXPECT_EQ(f.queue.GetList().size(), 2u);
    // Marks the park number as one the console asked for, so the reply adds an entry. Otherwise it
    // would take the entry with that number away.
    f.host.parkCallIsCo = true;
    sink.OnParkNumberReply(QByteArray("\x03\x0A", 2), 1);
    // The digits 3 and 0x0A read as "30". No call was parked before, so caller-id, name and
    // company are empty and the line is 65535, which is 0xFFFF.
    EXPECT_EQ(f.host.park.entries, QStringList{"30  65535  "});
}

// Notices are collected and delivered in one batch, which spares the window from acting on states
// already out of date. Their order still has to be kept, as later ones undo earlier ones.
TEST(CallQueue, TheWindowIsToldOnceABurstIsHandledInTheOrderOfTheChanges) {
    QueueFixture f;
    // Reports handled in one go, as the packets of one burst are: nothing is told meanwhile.
    f.CoReport(2, 1, 5);
    f.CoReport(3, 1, 5);
    EXPECT_EQ(f.display.batches, 0);
    EXPECT_TRUE(f.display.log.isEmpty());
    msg::dispatchPosted();
    EXPECT_EQ(f.display.batches, 1);
    // The ring adds the row; the answer clears the panel, fills it and then removes the row.
    EXPECT_EQ(f.display.log, (QStringList{"row 0555", "clear", "show 0555", "unrow"}));
    EXPECT_EQ(f.display.panelKey, f.Only()->GetRowKey());

    // A window gone before the flush is told nothing.
    f.Co(4, 1, 5);
    f.CoReport(2, 1, 6, "0666");
    f.queue.SetDisplay(nullptr);
    msg::dispatchPosted();
    EXPECT_EQ(f.display.batches, 2);
}

// Covers both places a call can be in: one in the panel and one in a row.
TEST(CallQueue, ResetEmptiesEverything) {
    QueueFixture f;
    f.Co(3, 1, 5);
    f.Co(2, 1, 6);
    f.queue.ResetQueue();
    EXPECT_TRUE(f.queue.GetList().empty());
    EXPECT_FALSE(f.queue.HasCurrentCall());
    // This pointer refers to a call in the list, so it may not survive the list being emptied.
    EXPECT_EQ(f.queue.GetItemBeingApplied(), nullptr);
    EXPECT_EQ(f.Rows(), 0u);
    // The rows go with one notice for the whole window, and it comes last.
    EXPECT_EQ(f.display.log.back(), "clear rows");
    f.Co(2, 1, 5); // works on as before
    EXPECT_EQ(f.Rows(), 1u);
}

} // namespace callqueuetest
