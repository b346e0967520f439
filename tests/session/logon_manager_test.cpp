// The log-on manager: the PBX's answers to a log-on, the session's state questions and the
// refusals the user is told about.

#include "session_fixture.h"

#include "msg/msg.h"
#include "session/sessionhost.h"

#include <gtest/gtest.h>

using namespace sessiontest;
using reqtest::Bytes;

// A namespace of its own: the suite is compiled as one unity file.
namespace logontest {

// Message codes travel as two bytes, high byte first: 0x4011 starts a message with 40 11.
constexpr uint16_t kAck = 0x4001, kNak = 0x4002, kOffAck = 0x4003, kOffNak = 0x4004,
                   kOnState = 0x4006, kOffState = 0x4007, kVersion = 0x4008, kAlive = 0x4011,
                   kHotDeskLogout = 0x4013;

// A short-id acknowledgement: length, number, busy-lamp flag, address, two ports, and in
// eight-digit mode the full number. Its length word counts from itself.
Bytes ShortAck(uint16_t number16, uint8_t blf, uint32_t fullNumber = 0, bool withFull = false) {
    // Offsets: code at [0..1], length at [2..3], 16-bit number at [4..5], flag at [6], address at
    // [7..10], ports 0x2328 and 0x2329 at [11..14]. The full number, when present, follows at
    // [15..18].
    Bytes m{0x40, 0x01, 0,    0,   uint8_t(number16 >> 8), uint8_t(number16), blf, 10, 0, 0, 7,
            0x23, 0x28, 0x23, 0x29};
    if (withFull)
        m.insert(m.end(), {uint8_t(fullNumber >> 24), uint8_t(fullNumber >> 16),
                           uint8_t(fullNumber >> 8), uint8_t(fullNumber)});
    // The two code bytes are not counted: 15 bytes give a length of 13, and 19 bytes with the full
    // number give 17. Both fit the low byte, so the high byte stays 0.
    m[3] = uint8_t(m.size() - 2);
    return m;
}

// Each test starts with a fresh Session. Tests that need several independent starting states, such
// as one per table row, create further sessions of their own, because results, boxes and sent
// messages pile up in the fake host.
class LogOnManagerTest : public ::testing::Test {
protected:
    // Sets timers by hand so that a test can tell which ones a message stops: an id that was never
    // armed would look the same as one that was killed.
    void ArmSessionTimers(std::initializer_list<int> ids) {
        for (int id : ids)
            s.host.context.window.setTimer(id, 1000);
    }
    Session s;
};

TEST_F(LogOnManagerTest, AcknowledgementStartsTheRunOnce) {
    s.host.startRunOnAccept = true;
    ArmSessionTimers({3, 5, 9});
    const uint16_t own = uint16_t(PackDialDigits(reqtest::kConsole));
    const Bytes ack = ShortAck(own, 1);
    // Log returns how many bytes the message took, here the whole acknowledgement, or kEndWalk
    // when the walk over the packet cannot go on.
    EXPECT_EQ(s.Log(ack), ack.size());

    EXPECT_EQ(s.log.IsAcknowledged(), 1);
    EXPECT_EQ(s.host.results, std::vector<int>{1});
    EXPECT_FALSE(s.host.TimerSet(3));
    EXPECT_FALSE(s.host.TimerSet(5));
    EXPECT_EQ(s.host.blfUse, 1);
    EXPECT_EQ(s.host.blfServer, (FakeSessionHost::BlfServer{1, {10, 0, 0, 7}, 0x2328, 0x2329}));
    EXPECT_EQ(s.host.progressOpened, 1);
    EXPECT_EQ(s.host.progress.back(), std::make_pair(10, 1));
    // The run asked for the console's identifier first, under timer 9.
    EXPECT_EQ(s.host.SentCodes(), std::vector<uint16_t>{0x4105});
    EXPECT_TRUE(s.host.TimerSet(9));

    // A second acknowledgement re-stores the busy-lamp data only.
    Bytes again = ShortAck(own, 0);
    // The flag changes from 1 to 0, so blfUse shows that the repeat was read, while the server
    // call count, the results and the sent codes show that the log-on was not run again.
    s.Log(again);
    EXPECT_EQ(s.host.blfUse, 0);
    EXPECT_EQ(s.host.blfServerCalls, 1);
    EXPECT_EQ(s.host.results, std::vector<int>{1});
    EXPECT_EQ(s.host.SentCodes().size(), 1u);
}

TEST_F(LogOnManagerTest, AcknowledgementForAnotherConsoleIsIgnored) {
    ArmSessionTimers({3});
    // The message is consumed in full even though it names another console. Timer 3 keeps running,
    // since this console's own answer is still to come, and blfUse stays at -1, its value before a
    // flag is stored.
    const Bytes ack = ShortAck(0x9999, 0);
    EXPECT_EQ(s.Log(ack), ack.size());
    EXPECT_EQ(s.log.IsAcknowledged(), 0);
    EXPECT_TRUE(s.host.results.empty());
    EXPECT_TRUE(s.host.TimerSet(3));
    EXPECT_EQ(s.host.blfUse, -1);
}

TEST_F(LogOnManagerTest, EightDigitAcknowledgementNamesTheFullNumber) {
    s.host.number = "12345678";
    s.host.context.eightDigit = true;
    s.host.context.assignedId = 0x0042;
    // The 16-bit field cannot hold the number; the full one at [15..18] decides.
    const Bytes ack = ShortAck(0x0042, 0, PackDialDigits("12345678"), true);
    EXPECT_EQ(s.Log(ack), ack.size());
    EXPECT_EQ(s.log.IsAcknowledged(), 1);
    EXPECT_EQ(s.host.number, "12345678");

    Session other;
    other.host.number = "12345678";
    other.host.context.eightDigit = true;
    // The full number 87654321 is not this host's 12345678, so the session stays unacknowledged.
    other.Log(ShortAck(0x0042, 0, PackDialDigits("87654321"), true));
    EXPECT_EQ(other.log.IsAcknowledged(), 0);
}

TEST_F(LogOnManagerTest, LongIdAcknowledgementAndRefusal) {
    s.LongId();
    // The long identifier takes four bytes, so the length is 2 + 4 + 9 = 15. The nine bytes after
    // it are the flag, the address and the ports 1 and 2.
    const Bytes ack = Cat({{0x40, 0x01, 0, 15}, s.Id(), {1, 192, 168, 0, 9, 0, 1, 0, 2}});
    EXPECT_EQ(s.Log(ack), ack.size());
    EXPECT_EQ(s.log.IsAcknowledged(), 1);
    EXPECT_EQ(s.host.blfServer, (FakeSessionHost::BlfServer{1, {192, 168, 0, 9}, 1, 2}));

    Session refused;
    refused.LongId();
    const Bytes nak = Plain(kNak, refused.Id(), {3});
    // Two code bytes, four identifier bytes and one reason byte make 7; the same refusal with a
    // short identifier takes 5.
    EXPECT_EQ(refused.Log(nak), 7);
    EXPECT_EQ(refused.host.results, std::vector<int>{0});
    EXPECT_EQ(refused.log.GetNakReason(), 3);
}

TEST_F(LogOnManagerTest, EveryRefusalEndsTheAttempt) {
    struct Case {
        uint8_t reason;
        const char* shown; // null: no box
    };
    // Reasons 16 and 20 share one text. A reason without a text of its own, such as 7 or 254, is
    // shown with its number in brackets, and 255 ends the attempt without a box.
    const Case cases[] = {
        {1, "#:log_on_nak_memu"},
        {2, "#:log_on_nak_notsystem_ready"},
        {3, "#:log_on_nak_same_qvn"},
        {4, "#:log_on_nak_not_available"},
        {5, "#:log_on_nak_unknown_qvn"},
        {8, "#:log_on_nak_speed_edit"},
        {16, "#:log_on_nak_nomatched_password"},
        {17, "#:warning_logon_hotdesk_agentqvn_notlog_dummy"},
        {18, "#:warning_logon_hotdesk_cannot_logon_dummy"},
        {20, "#:log_on_nak_nomatched_password"},
        {7, "<#:log_on_nak_by_unknown_error_value>(7)"},
        {254, "<#:log_on_nak_by_unknown_error_value>(254)"},
        {255, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        Session t;
        t.host.context.window.setTimer(3, 4000);
        EXPECT_EQ(t.Log(Plain(kNak, t.Id(), {c.reason})), 5);
        EXPECT_EQ(t.host.results, std::vector<int>{0});
        EXPECT_FALSE(t.host.TimerSet(3));
        EXPECT_EQ(t.host.missCount, 0);
        if (c.shown) {
            ASSERT_EQ(t.host.boxes.size(), 1u);
            EXPECT_EQ(t.host.boxes[0],
                      std::make_pair(QString("#:title_logon_fail"), QString(c.shown)));
        } else {
            EXPECT_TRUE(t.host.boxes.empty());
        }
    }
}

TEST_F(LogOnManagerTest, NotReadyTextFollowsBrandAndFamily) {
    struct Case {
        const char* user;
        uint16_t type;
        const char* key;
    };
    // With the brand set, the types 64, 103 and 16 each have their own text. Without it, 64 and
    // 104 share one, and 16 gets the same key as reason 2 in the table above.
    const Case cases[] = {
        {"Pelmar", 64, "#:log_on_nak_vorlanixnotsystem_ready"},
        {"Pelmar", 103, "#:log_on_nak_wbqnotsystem_ready"},
        {"Pelmar", 16, "#:log_on_nak_yrbnotsystem_ready"},
        {"", 64, "#:log_on_nak_voknotsystem_ready"},
        {"", 104, "#:log_on_nak_voknotsystem_ready"},
        {"", 16, "#:log_on_nak_notsystem_ready"},
    };
    for (const Case& c : cases) {
        Session t;
        t.host.userType = c.user;
        t.host.context.systemType = c.type;
        t.Log(Plain(kNak, t.Id(), {2}));
        ASSERT_EQ(t.host.boxes.size(), 1u);
        EXPECT_EQ(t.host.boxes[0].second, c.key) << c.user << " " << c.type;
    }
}

TEST_F(LogOnManagerTest, RefusalForAnotherConsoleOrWhileLoggedOnChangesNothing) {
    ArmSessionTimers({3});
    s.Log(Plain(kNak, {0x99, 0x99}, {1}));
    EXPECT_TRUE(s.host.results.empty());
    EXPECT_TRUE(s.host.TimerSet(3));
    // 255 is the reason held before a refusal for this console has been taken in, so a foreign
    // refusal does not overwrite it.
    EXPECT_EQ(s.log.GetNakReason(), 255);

    // A refusal that does name this console but arrives while logged on still stops the timers,
    // yet reports no result and opens no box. Timer 3 is left armed by the first half of the test.
    s.host.loggedOn = true;
    ArmSessionTimers({6, 9});
    s.Log(Plain(kNak, s.Id(), {1}));
    EXPECT_TRUE(s.host.results.empty());
    EXPECT_TRUE(s.host.boxes.empty());
    EXPECT_FALSE(s.host.TimerSet(3));
    EXPECT_FALSE(s.host.TimerSet(6));
    EXPECT_FALSE(s.host.TimerSet(9));
}

TEST_F(LogOnManagerTest, PasswordRefusalsWaitOnlyForASentPassword) {
    // Hot desk: a password that went out is answered under the log-on timer.
    // The dialog opens after the packet's walk, and once for a refusal that came twice.
    s.host.hotDeskSends = true;
    s.Log(Plain(kNak, s.Id(), {9}));
    s.Log(Plain(kNak, s.Id(), {9}));
    EXPECT_EQ(s.host.hotDeskDialogs, 0);
    EXPECT_TRUE(s.log.IsPasswordAskPending());
    // Running the posted messages is what opens the dialog. Until then the pending flag stands for
    // it, which is how the second refusal is folded into the first.
    msg::dispatchPosted();
    EXPECT_EQ(s.host.hotDeskDialogs, 1);
    EXPECT_FALSE(s.log.IsPasswordAskPending());
    EXPECT_TRUE(s.host.results.empty());
    EXPECT_TRUE(s.host.TimerSet(3));
    EXPECT_EQ(s.log.IsAcknowledged(), 0);

    Session cancelled;
    // Here hotDeskSends is left unset, so the dialog ends without a password having gone out. No
    // answer can be expected, and the attempt ends with result 0 instead of waiting under timer 3.
    cancelled.Log(Plain(kNak, cancelled.Id(), {9}));
    msg::dispatchPosted();
    EXPECT_EQ(cancelled.host.results, std::vector<int>{0});

    // Station password: blanks inside are dropped; an empty one is refused locally.
    Session station;
    station.host.stationDialogOk = true;
    station.host.stationPassword = "  12 34 ";
    station.Log(Plain(kNak, station.Id(), {19}));
    msg::dispatchPosted();
    EXPECT_EQ(station.host.stationDialogLimits, std::vector<int>{4 + 12});
    ASSERT_EQ(station.host.context.link.sent.size(), 1u);
    EXPECT_EQ(CodeOf(station.host.context.link.sent[0]), 0x4014);
    const Bytes& sent = station.host.context.link.sent[0];
    // The eight typed characters "  12 34 " shrink to the four bytes "1234" at the end of the
    // message.
    EXPECT_EQ(Bytes(sent.end() - 4, sent.end()), Text("1234"));
    EXPECT_TRUE(station.host.results.empty());
    EXPECT_TRUE(station.host.TimerSet(3));

    Session blank;
    blank.host.stationDialogOk = true;
    blank.host.stationPassword = "   ";
    // The dialog is confirmed, but nothing is left once the blanks are gone. No message goes out,
    // the user gets a box, and the attempt ends with result 0 as if cancelled.
    blank.Log(Plain(kNak, blank.Id(), {19}));
    msg::dispatchPosted();
    EXPECT_TRUE(blank.host.context.link.sent.empty());
    ASSERT_EQ(blank.host.boxes.size(), 1u);
    EXPECT_EQ(blank.host.boxes[0].second, "#:error_msg_logon_password_empty");
    EXPECT_EQ(blank.host.results, std::vector<int>{0});
}

TEST_F(LogOnManagerTest, LogOffAnswersEndOnlyAnAcceptedSession) {
    // Not acknowledged: the answer stops the log-off timer and ends nothing.
    ArmSessionTimers({4});
    EXPECT_EQ(s.Log(Plain(kOffAck, s.Id())), 4);
    EXPECT_FALSE(s.host.TimerSet(4));
    EXPECT_TRUE(s.host.results.empty());

    // Puts the session into the accepted state without a message; this call also supplies the
    // leading 1 in the results compared below.
    s.log.HandleLogResult(1);
    ArmSessionTimers({4, 6});
    // An answer for another console must leave timer 4 running, or this console's own log-off
    // would lose its time limit.
    s.Log(Plain(kOffAck, {0x99, 0x99}));
    EXPECT_TRUE(s.host.TimerSet(4));
    s.Log(Plain(kOffAck, s.Id()));
    EXPECT_EQ(s.log.IsAcknowledged(), 0);
    EXPECT_EQ(s.host.results, (std::vector<int>{1, 0}));
    EXPECT_FALSE(s.host.TimerSet(6));

    // A refused log-off changes no state.
    s.log.HandleLogResult(1);
    ArmSessionTimers({4});
    // The refusal carries one byte more than the acceptance, hence 5 instead of 4. It stops timer
    // 4 as well, but the session stays acknowledged.
    EXPECT_EQ(s.Log(Plain(kOffNak, s.Id(), {0})), 5);
    EXPECT_FALSE(s.host.TimerSet(4));
    EXPECT_EQ(s.log.IsAcknowledged(), 1);
}

TEST_F(LogOnManagerTest, StateQuestionsAndAliveAnswers) {
    // Not acknowledged: the PBX is told the console is not logged on.
    s.Log(Plain(kOnState, s.Id()));
    EXPECT_EQ(s.host.SentCodes(), std::vector<uint16_t>{0x4003});
    EXPECT_TRUE(s.host.TimerSet(4));

    s.log.HandleLogResult(1);
    // Sent messages accumulate, so the earlier 0x4003 is cleared to let the next check see just
    // the answer given while acknowledged.
    s.host.context.link.sent.clear();
    s.Log(Plain(kOnState, s.Id()));
    EXPECT_EQ(s.host.SentCodes(), std::vector<uint16_t>{0x4005});
    EXPECT_EQ(s.clock.remaining(&s.host.context.window, 5), 30000);

    ArmSessionTimers({6});
    // Timer 5 is already running from the state question above. Killing it first proves that the
    // 30000 ms found afterwards were set by the alive answer.
    s.host.context.window.killTimer(5);
    s.host.missCount = 2;
    s.host.loggedOn = true;
    EXPECT_EQ(s.Log(Plain(kAlive, s.Id())), 4);
    EXPECT_FALSE(s.host.TimerSet(6));
    EXPECT_EQ(s.host.missCount, 0);
    // The answer starts the next silence's count.
    EXPECT_EQ(s.clock.remaining(&s.host.context.window, 5), 30000);

    // LOG_OFF_STATE for this console while not acknowledged is taken as an accepted log-on.
    Session t;
    t.Log(Plain(kOffState, t.Id()));
    EXPECT_EQ(t.log.IsAcknowledged(), 1);
    EXPECT_EQ(t.host.results, std::vector<int>{1});
}

TEST_F(LogOnManagerTest, VersionIsKeptOnlyForThisConsole) {
    s.sysInfo.StartRequests(CSysInfoManagerClass::kLogVersion); // timer 9 runs for its request
    ASSERT_TRUE(s.host.TimerSet(9));
    // Another console's version is dropped entirely: the stored version stays 0, and timer 9 and
    // the retry count of 1 stay as the request left them, so the request is still open.
    s.Log(WithLength(kVersion, {0x99, 0x99}, {0, 0, 1, 3}));
    EXPECT_EQ(s.log.GetPbxVersion(), 0u);
    EXPECT_TRUE(s.host.TimerSet(9));
    EXPECT_EQ(s.sysInfo.GetRetryCount(), 1);

    const Bytes version = WithLength(kVersion, s.Id(), {0, 0, 1, 3});
    EXPECT_EQ(s.Log(version), version.size());
    // The four bytes 0, 0, 1, 3 are read high byte first and give 0x00000103. Storing them also
    // closes the request, which stops timer 9 and sets the retry count back to 0.
    EXPECT_EQ(s.log.GetPbxVersion(), 0x103u);
    EXPECT_FALSE(s.host.TimerSet(9));
    EXPECT_EQ(s.sysInfo.GetRetryCount(), 0);
}

TEST_F(LogOnManagerTest, HotDeskLogoutActsWhenItsTwoIdentifiersAgree) {
    const Bytes tail{0, 0, 0};
    // One identifier matching this console is not enough, whichever place it has. Both messages
    // are still consumed in full: 2 code bytes, two identifiers of 2 and a tail of 3 make 9.
    EXPECT_EQ(s.Log(Cat({{0x40, 0x13}, s.Id(), {0x99, 0x99}, tail})), 9);
    EXPECT_EQ(s.Log(Cat({{0x40, 0x13}, {0x99, 0x99}, s.Id(), tail})), 9);
    EXPECT_EQ(s.host.logOffPosts, 0);
    // The two agree: the log-out is meant, in whatever form they name the console.
    EXPECT_EQ(s.Log(Cat({{0x40, 0x13}, {0x99, 0x99}, {0x99, 0x99}, tail})), 9);
    EXPECT_EQ(s.host.logOffPosts, 1);
    ASSERT_EQ(s.host.boxes.size(), 1u);
    EXPECT_EQ(s.host.boxes[0].second, "#:warning_logout_by_agent_attendant");
    // Cut short: traced and dropped, no log-off.
    EXPECT_EQ(s.Log(Cat({{0x40, 0x13}, {0x99, 0x99}, {0x99}})), kEndWalk);
    EXPECT_EQ(s.host.logOffPosts, 1);
}

TEST_F(LogOnManagerTest, ShortUnknownAndTracedMessages) {
    // Cut short: traced and the walk ends, nothing happens.
    EXPECT_EQ(s.Log(Bytes{0x40, 0x02, 0x12}), kEndWalk);
    // The length word claims 0x30, or 48 bytes, while a single byte follows it. The claim is
    // checked against what arrived, and the walk ends before the number is used.
    EXPECT_EQ(s.Log(Bytes{0x40, 0x01, 0x00, 0x30, 0x12}), kEndWalk);
    EXPECT_TRUE(s.host.results.empty());
    EXPECT_EQ(s.Log(Bytes{0x40, 0x99, 0, 0}), kEndWalk);

    // The messages above left trace lines of their own; clearing them makes the count of exactly
    // one hold for the alive answer.
    s.host.context.trace.lines.clear();
    s.Log(Plain(kAlive, s.Id()));
    ASSERT_EQ(s.host.context.trace.lines.size(), 1u);
    EXPECT_EQ(s.host.context.trace.lines[0].first, 0x20);
    // The time stamp is removed so that the text can be compared exactly. The bytes are the code
    // 40 11 followed by this console's identifier 12 34.
    EXPECT_EQ(reqtest::WithoutTimeStamp(s.host.context.trace.lines[0].second),
              "[R:RXQVN3]->LOG_QVN_ALIVE_STATE<<  40  11  12  34");
}

} // namespace logontest
