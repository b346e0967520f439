// The system-information download: one request at a time in a fixed order, each under its
// reply timer with a bounded number of sends, ending in the completed log-on.

#include "session_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sessiontest;
using reqtest::Bytes;

// A namespace of its own: the suite is compiled as one unity file.
namespace sysinforuntest {

// Answers the download's requests as a short-id PBX with `stations` stations would.
class RunPbx {
public:
    explicit RunPbx(Session& s) : s_(s) {}

    // Answers the requests sent since the last call (not those its answers bring), in
    // order; false when one is left unanswered.
    bool AnswerAll() {
        bool all = true;
        const size_t upTo = s_.host.context.link.sent.size();
        while (answered_ < upTo) {
            const Bytes request = s_.host.context.link.sent[answered_++];
            all = Answer(request) && all;
        }
        return all;
    }

    int stations = 2;
    QString version = "Quvex 96M 1.0";
    std::vector<uint16_t> silentFor; // codes left unanswered
    bool twice = false;              // every answer arrives twice (a repeated datagram)

private:
    bool Answer(const Bytes& r) {
        const uint16_t code = CodeOf(r);
        for (uint16_t c : silentFor)
            if (c == code)
                return false;
        const Bytes id = s_.Id();
        switch (code) {
        case 0x4105:
            return Feed(WithLength(0x4105, id, Cat({{0x00, 0x07}, Text("secret")})));
        case 0x4008:
            return Feed(WithLength(0x4008, id, {0, 0, 1, 3}), true);
        case 0x4108:
            return Feed(
                WithLength(0x4108, id, Cat({{0}, Text(version.toLatin1().constData()), {0}})));
        case 0x4101:
            return Feed(WithLength(0x4101, id, {0, 0, uint8_t(stations)}));
        case 0x4102:
            return Feed(WithLength(0x4102, id, {0, 0, 0}));
        case 0x410C:
            return Feed(WithLength(0x410C, id, {0, 0, 1, 0, 9}));
        case 0x410B:
        case 0x410A:
            return Feed(WithLength(code, id, {0, 0, 0}));
        case 0x410E: {
            const uint8_t index = r[7];
            return Feed(
                WithLength(0x410E, id, Cat({{0, index, 0, 0, 0, 0, 0, 0, 0}, Text("Msg")})));
        }
        case 0x4104:
            return Feed(WithLength(0x4104, id, {0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 4}));
        case 0x4309: { // station detail of one index: port index, number 20 + index
            const uint16_t index = uint16_t(r[7] << 8 | r[8]) - 1;
            const uint16_t number = uint16_t(PackDialDigits(QString::number(20 + index)));
            return Feed(WithLength(0x4309, id,
                                   Cat({{0, uint8_t(index >> 8), uint8_t(index), 0,
                                         uint8_t(number >> 8), uint8_t(number), 1, 0, 0, 1, 64},
                                        Text("Name")})));
        }
        case 0x4310: // no suites
            return Feed(WithLength(0x4310, id, {0, 0xFF, 0xFF, 0, 0}));
        case 0x4311: {
            Bytes entries;
            for (int port = 0; port < stations; ++port)
                entries.insert(entries.end(), {0, uint8_t(port), 1});
            return Feed(WithLength(0x4311, id, entries));
        }
        default:
            return false;
        }
    }
    bool Feed(const Bytes& packet, bool logGroup = false) {
        for (int copy = twice ? 2 : 1; copy > 0; --copy)
            FeedOnce(packet, logGroup);
        return true;
    }
    void FeedOnce(const Bytes& packet, bool logGroup) {
        if (logGroup)
            s_.Log(packet);
        else if (packet[0] == 0x43)
            s_.host.doc->ParseStationMsgOld(CodeOf(packet), packet, 0);
        else
            s_.Sys(packet);
    }

    Session& s_;
    size_t answered_ = 0;
};

class SysInfoRunTest : public ::testing::Test {
protected:
    SysInfoRunTest() {
        s.host.context.pbxVersion = 0x103;
        s.host.MakeStationDocument();
    }
    Session s;
    RunPbx pbx{s};
};

// Those layouts have no suite-room or room-status answer the console can read.
TEST_F(SysInfoRunTest, LongIdentifierRunsAskForNoSuiteOrRoomPages) {
    s.LongId();
    for (uint32_t mask :
         {CSysInfoManagerClass::kLogOnRequests, uint32_t(CSysInfoManagerClass::kSuiteRooms)}) {
        SCOPED_TRACE(mask);
        s.sysInfo.Reset();
        s.sysInfo.StartRequests(mask);
        const uint32_t pending = s.sysInfo.GetPending() | s.sysInfo.GetInFlight();
        EXPECT_EQ(pending & 0x60000, 0u);
        EXPECT_EQ(pending & 0x5, 0x5u); // the rest of the station group stays
    }
}

TEST_F(SysInfoRunTest, RunsEveryRequestInOrderThenCompletes) {
    s.sysInfo.StartRequests(CSysInfoManagerClass::kLogOnRequests);
    EXPECT_EQ(s.sysInfo.GetPending() & 0x60000, 0x60000u); // the station group joined
    // One request at a time: each answer brings the next.
    for (int step = 0; step < 40 && s.host.completions == 0; ++step) {
        const size_t before = s.host.context.link.sent.size();
        ASSERT_TRUE(pbx.AnswerAll());
        if (s.host.completions == 0) {
            ASSERT_EQ(s.host.context.link.sent.size(), before + 1) << "step " << step;
        }
    }
    ASSERT_EQ(s.host.completions, 1);

    std::vector<uint16_t> expected{0x4105, 0x4008, 0x4108, 0x4101, 0x4102, 0x410C, 0x410B, 0x410A};
    expected.insert(expected.end(), 10, 0x410E);
    expected.insert(expected.end(), {0x4104, 0x4309, 0x4309, 0x4310, 0x4311});
    EXPECT_EQ(s.host.SentCodes(), expected);

    // Custom messages 12 to 21 fill the frame's slots 11 to 20.
    ASSERT_EQ(s.host.customMessages.size(), 10u);
    EXPECT_EQ(s.host.customMessages.front(), std::make_pair(11, QString("Msg")));
    EXPECT_EQ(s.host.customMessages.back().first, 20);
    EXPECT_EQ(s.host.myIds, std::vector<uint16_t>{7});
    EXPECT_EQ(s.sysInfo.GetAdminPassword(), "secret");
    EXPECT_EQ(s.sysInfo.GetSystemCode(), 64);
    EXPECT_EQ(s.host.doc->GetStationCount(), 2);
    EXPECT_TRUE(s.host.doc->IsDetailComplete());
    EXPECT_EQ(s.sysInfo.IsComplete(), 1);
    EXPECT_EQ(s.sysInfo.GetInFlight(), 0u);
    EXPECT_FALSE(s.host.TimerSet(9));

    // Late reports after the run complete nothing a second time.
    s.sysInfo.RequestNext();
    s.sysInfo.OnStationInfoProgress(100);
    EXPECT_EQ(s.host.completions, 1);
}

TEST_F(SysInfoRunTest, RepeatedAndLateAnswersMoveTheRunOnce) {
    // The requests of a run with 12 stations, every answer once.
    const auto run = [](bool twice, bool retryVersion) {
        Session t;
        t.host.context.pbxVersion = 0x103;
        t.host.MakeStationDocument();
        RunPbx p(t);
        p.stations = 12;
        p.twice = twice;
        if (retryVersion)
            p.silentFor = {0x4108};
        t.sysInfo.StartRequests(CSysInfoManagerClass::kLogOnRequests);
        for (int step = 0; step < 80 && t.host.completions == 0; ++step) {
            p.AnswerAll();
            if (retryVersion && t.host.SentCodes().back() == 0x4108 && !p.silentFor.empty()) {
                // The timer sends it again; then both sends are answered, the first late.
                t.sysInfo.RetryRequest();
                p.silentFor.clear();
            }
        }
        EXPECT_EQ(t.host.completions, 1);
        EXPECT_TRUE(t.host.doc->IsDetailComplete());
        EXPECT_EQ(t.host.doc->GetRoomStatusCount(), 12);
        EXPECT_EQ(t.host.customMessages.size(), twice ? 20u : 10u);
        // Every repeated or late answer is traced.
        const auto& lines = t.host.context.trace.lines;
        const bool traced = std::any_of(lines.begin(), lines.end(), [](const auto& line) {
            return line.second.contains("repeated or stale reply ignored");
        });
        EXPECT_EQ(traced, twice || retryVersion);
        return t.host.SentCodes();
    };
    const std::vector<uint16_t> normal = run(false, false);
    EXPECT_EQ(normal.size(), 8u + 10u + 1u + 12u + 1u + 1u);
    EXPECT_EQ(run(true, false), normal);
    std::vector<uint16_t> withRetry = normal;
    withRetry.insert(withRetry.begin() + 2, 0x4108); // the one send of the timer
    EXPECT_EQ(run(false, true), withRetry);
}

TEST_F(SysInfoRunTest, ReportsOutsideARunDoNothing) {
    s.sysInfo.RequestNext();
    s.sysInfo.OnNetStationInfoDone(1);
    s.sysInfo.OnVersionReceived();
    EXPECT_EQ(s.host.completions, 0);
    EXPECT_TRUE(s.host.context.link.sent.empty());
}

TEST_F(SysInfoRunTest, CheckListAndCoLinesAddRequestsOnlyWhenThereIsSomething) {
    // No stations announced, no CO lines, no numbers to check: those bits send nothing.
    pbx.stations = 0;
    s.sysInfo.StartRequests(CSysInfoManagerClass::kLogOnRequests);
    for (int step = 0; step < 40 && s.host.completions == 0; ++step)
        pbx.AnswerAll();
    // A PBX without stations is logged off instead, and the run waits.
    EXPECT_EQ(s.host.completions, 0);
    EXPECT_EQ(s.host.SentCodes().back(), 0x4003);
    EXPECT_TRUE(s.sysInfo.GetPending() & CSysInfoManagerClass::kStations);

    // CO lines present: the CO line manager is asked for names, then binary names.
    Session t;
    t.host.coLines.namesDone = false;
    t.host.coLines.count = 3;
    t.sysInfo.StartRequests(CSysInfoManagerClass::kCoNames | CSysInfoManagerClass::kCoBinNames |
                            CSysInfoManagerClass::kCoLines);
    EXPECT_EQ(t.host.SentCodes(), std::vector<uint16_t>{0x4102});
    t.Sys(WithLength(0x4102, t.Id(), {0, 0, 3}));
    EXPECT_EQ(t.host.SentCodes().back(), 0x4104); // the base numbers travel with the CO lines
    t.Sys(WithLength(0x4104, t.Id(), {0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 4}));
    EXPECT_EQ(t.host.coLines.nameRequests, 1);
    t.sysInfo.OnCoInfoProgress(50);
    EXPECT_EQ(t.host.coLines.nameRequests, 2);
    t.host.coLines.namesDone = true;
    t.sysInfo.OnCoInfoProgress(100);
    EXPECT_EQ(t.host.coLines.binNameRequests, 1);
    t.sysInfo.OnCoNameProgress(100);
    EXPECT_EQ(t.host.completions, 1);
}

TEST_F(SysInfoRunTest, UnansweredRequestsAreSentAgainUpToFourTimes) {
    pbx.silentFor = {0x4108};
    s.sysInfo.StartRequests(CSysInfoManagerClass::kLogOnRequests);
    pbx.AnswerAll();
    pbx.AnswerAll();
    pbx.AnswerAll();
    ASSERT_EQ(s.host.SentCodes().back(), 0x4108);
    EXPECT_EQ(s.sysInfo.GetRetryCount(), 1);
    // What the main frame does on timer 9 while sends remain.
    for (int send = 2; send <= 4; ++send) {
        ASSERT_LT(s.sysInfo.GetRetryCount(), CSysInfoManagerClass::kMaxReplySends);
        s.sysInfo.RetryRequest();
        EXPECT_EQ(s.host.SentCodes().back(), 0x4108);
        EXPECT_EQ(s.sysInfo.GetRetryCount(), send);
    }
    EXPECT_EQ(s.host.SentCodes().size(), 6u);
}

TEST_F(SysInfoRunTest, CustomMessageRetryAndWrongIndex) {
    s.sysInfo.StartRequests(CSysInfoManagerClass::kCustomMessages);
    EXPECT_EQ(s.host.context.link.sent.back()[7], 12);
    // A retry asks for the same index.
    s.sysInfo.RetryRequest();
    EXPECT_EQ(s.host.context.link.sent.back()[7], 12);
    // An answer with another index (repeated or late) asks for nothing: the timer sends again.
    const size_t sent = s.host.context.link.sent.size();
    s.Sys(WithLength(0x410E, s.Id(), Cat({{0, 15, 0, 0, 0, 0, 0, 0, 0}, Text("x")})));
    EXPECT_EQ(s.host.context.link.sent.size(), sent);
    EXPECT_EQ(s.sysInfo.GetCustomMsgIndex(), 12);
    EXPECT_TRUE(s.host.TimerSet(9));
    // The answer asked for moves the run on.
    s.Sys(WithLength(0x410E, s.Id(), Cat({{0, 12, 0, 0, 0, 0, 0, 0, 0}, Text("x")})));
    EXPECT_EQ(s.host.context.link.sent.back()[7], 13);

    // The session reset starts the next run at 12 again.
    s.sysInfo.Reset();
    s.sysInfo.ResetCustomMessages();
    s.sysInfo.StartRequests(CSysInfoManagerClass::kCustomMessages);
    EXPECT_EQ(s.host.context.link.sent.back()[7], 12);
}

TEST_F(SysInfoRunTest, PagesAreGivenUpAfterTwoSends) {
    // Only the suite rooms: the main frame's timer 20 drops the bit after two sends.
    s.sysInfo.StartRequests(CSysInfoManagerClass::kSuiteRooms);
    // kSuiteRooms pulls in the whole station group; answer up to the suite request.
    pbx.silentFor = {0x4310};
    for (int i = 0; i < 10 && s.host.SentCodes().back() != 0x4310; ++i)
        pbx.AnswerAll();
    ASSERT_EQ(s.host.SentCodes().back(), 0x4310);
    EXPECT_TRUE(s.host.TimerSet(20));
    s.sysInfo.RetryRequest();
    EXPECT_EQ(s.sysInfo.GetRetryCount(), CSysInfoManagerClass::kMaxPageSends);
    s.sysInfo.ClearPending(CSysInfoManagerClass::kSuiteRooms);
    s.sysInfo.ResetRetryCount();
    s.sysInfo.RequestNext();
    EXPECT_EQ(s.host.SentCodes().back(), 0x4311);
}

TEST_F(SysInfoRunTest, ProgressWindowOpensOnceAndClosesOnASecondCall) {
    s.sysInfo.ShowProgress();
    EXPECT_EQ(s.host.progressOpened, 1);
    ASSERT_EQ(s.host.progressTasks.size(), 12);
    EXPECT_EQ(s.host.progressTasks[7], "<#:lon_on_process_netstninfo>");
    EXPECT_TRUE(s.sysInfo.IsProgressOpen());
    s.sysInfo.ShowProgress();
    EXPECT_EQ(s.host.progressOpened, 1);
    EXPECT_FALSE(s.sysInfo.IsProgressOpen());
}

} // namespace sysinforuntest
