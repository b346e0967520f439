// The call-log correlation: ring events become one record per call, matched, merged and timed,
// and handed to the row writer when the call ends.

#include "calllogfixture.h"

#include "calllog/calllogmanager.h"

#include <gtest/gtest.h>

namespace calllogmanagertest {

using namespace calllogtest;

// What the row writer was given of each finished call.
struct Written {
    QString status, caller, callerName, called, calledName, time, duration, queueTime, answer;
    uint16_t line;
};

class RecordingWriter : public ICallLogRowWriter {
public:
    int AddLogRecord(CCallLogRecord& r) override {
        calls.push_back({r.GetStatus(), r.GetCaller(), r.GetCallerName(), r.GetCalled(),
                         r.GetCalledName(), r.GetTime(), r.GetDuration(), r.GetQueueTime(),
                         r.GetAnswer(), r.GetCOLine()});
        return 1;
    }
    std::vector<Written> calls;
};

struct Correlation {
    explicit Correlation(uint16_t systemType = 16) { host.SetSystemType(systemType); }
    // One event of the short layouts, as the queue hands it over.
    void Old(const CallLogEvent& e) {
        manager.AddEventOld({.kind = RingKind(e.callKind),
                             .state = e.ringState,
                             .direction = RingDirection(e.direction),
                             .subType = 0,
                             .callerNumber = e.caller,
                             .calledNumber = e.called,
                             .thirdNumber = e.extra,
                             .did = e.did,
                             .didName = e.didName,
                             .coNumber = e.coLine},
                            e.outside, e.name);
    }
    void Long(const CallLogEvent& e) {
        manager.AddEvent({.kind = RingKind(e.callKind),
                          .state = e.ringState,
                          .direction = RingDirection(e.direction),
                          .subType = 0,
                          .callerPort = e.pbxCallerPort,
                          .callerNumber = e.caller,
                          .calledPort = e.pbxCalledPort,
                          .calledNumber = e.called,
                          .thirdNumber = e.extra,
                          .did = e.did,
                          .didName = e.didName,
                          .coNumber = e.coLine},
                         e.outside, e.name);
    }
    size_t Open() const { return manager.OpenCalls().size(); }

    FakeCallLogHost host;
    RecordingWriter writer;
    CCallLogManager manager{host, writer};
};

TEST(CallLogCorrelation, OutsideCallAtTheConsoleIsOneRecordUntilItEnds) {
    Correlation c;
    c.Old(CoEvent(2, 1, 2, "0555", "100", "0555", "Ann")); // rings at the console
    c.host.Advance(5);
    c.Old(CoEvent(2, 1, 2, "0555", "100", "0555", "Ann")); // the same ring again
    ASSERT_EQ(c.Open(), 1u);
    EXPECT_TRUE(c.manager.OpenCalls()[0]->IsQueued());
    c.host.Advance(7);
    c.Old(CoEvent(3, 1, 2, "0555", "100", "0555", "Ann")); // answered
    EXPECT_EQ(c.Open(), 1u);
    c.host.Advance(65);
    c.Old(CoEvent(4, 1, 2, "0555", "100", "0555", "Ann")); // ended
    EXPECT_EQ(c.Open(), 0u);
    ASSERT_EQ(c.writer.calls.size(), 1u);
    const Written& w = c.writer.calls[0];
    EXPECT_EQ(w.status, "CO-IN");
    EXPECT_EQ(w.caller, "0555");
    EXPECT_EQ(w.callerName, "Ann");
    EXPECT_EQ(w.called, "QVN(100)");
    EXPECT_EQ(w.time, "09:07:00");
    EXPECT_EQ(w.queueTime, "00:07"); // the second ring restarted the wait
    EXPECT_EQ(w.duration, "00:01:05");
    EXPECT_EQ(w.answer, "Ans");
    EXPECT_EQ(w.line, 2);
}

TEST(CallLogCorrelation, EventsThatChangeNothing) {
    Correlation c;
    c.Old(CoEvent(4, 1, 2, "0555", "100", "0555")); // an end while no call is open
    c.Old(CoEvent(7, 1, 2, "0555", "100", "0555")); // a state the log does not know
    c.Old(IcmEvent(6, 1, "201", "202"));            // held, neither side is the console
    EXPECT_EQ(c.Open(), 0u);
    c.Old(CoEvent(2, 1, 2, "0555", "100", "0555"));
    c.Old(CoEvent(4, 1, 3, "0555", "100", "0555")); // the end of another line's call
    EXPECT_EQ(c.Open(), 1u);
    EXPECT_TRUE(c.writer.calls.empty());
    // Held at the console: it waits again.
    c.Old(IcmEvent(6, 0, "100", "202"));
    EXPECT_EQ(c.Open(), 2u);
}

TEST(CallLogCorrelation, SimultaneousCallsOnTwoLinesNeverMerge) {
    Correlation c;
    c.Old(CoEvent(2, 1, 1, "0555", "100", "0555", "Ann"));
    c.Old(CoEvent(2, 1, 2, "0666", "100", "0666", "Bob"));
    ASSERT_EQ(c.Open(), 2u);
    c.Old(CoEvent(4, 1, 2, "0666", "100", "0666"));
    ASSERT_EQ(c.writer.calls.size(), 1u);
    EXPECT_EQ(c.writer.calls[0].caller, "0666");
    EXPECT_EQ(c.writer.calls[0].callerName, "Bob");
    ASSERT_EQ(c.Open(), 1u);
    EXPECT_EQ(c.manager.OpenCalls()[0]->GetCOLine(), 1);
}

TEST(CallLogCorrelation, UpdatesCompleteNumbersButNeverWithoutDigits) {
    Correlation c;
    c.Old(CoEvent(2, 1, 1, "", "100", "", "Unknown"));
    c.Old(CoEvent(2, 1, 1, "0555 12", "100", "0555 12", "Ann")); // the caller-id arrives
    ASSERT_EQ(c.Open(), 1u);
    EXPECT_EQ(c.manager.OpenCalls()[0]->GetCaller(), "055512"); // as its key
    EXPECT_EQ(c.manager.OpenCalls()[0]->GetCallerName(), "Ann");
    c.Old(CoEvent(2, 1, 1, "Unknown", "100", "Unknown", "Ann"));
    EXPECT_EQ(c.manager.OpenCalls()[0]->GetCaller(), "055512");
    c.Old(CoEvent(4, 1, 1, "", "100", "", "Ann"));
    ASSERT_EQ(c.writer.calls.size(), 1u);
    EXPECT_EQ(c.writer.calls[0].caller, "055512");
}

TEST(CallLogCorrelation, EndOfACallThatRangElsewhereMatchesByItsOtherNumbers) {
    // Station 201 calls out on line 4; the PBX's end report names the parties differently.
    struct Case {
        const char* why;
        CallLogEvent end;
        QString called; // the logged called party; empty: the call stays open
    } cases[] = {
        {"third number is the called key",
         [] {
             CallLogEvent e = CoEvent(4, 0, 4, "", "", "x");
             e.extra = "0777";
             return e;
         }(),
         "0777"},
        {"outside numbers equal", CoEvent(4, 0, 4, "", "", "0777"), "0777"},
        // The end's number, as a key, completes the call.
        {"outside number contains the other", CoEvent(4, 0, 4, "", "", "9-0777"), "90777"},
        {"another line", CoEvent(4, 0, 3, "", "", "0777"), ""},
        {"unrelated numbers", CoEvent(4, 0, 4, "", "", "555"), ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        Correlation c;
        c.Old(CoEvent(2, 0, 4, "201", "", "0777"));
        ASSERT_EQ(c.Open(), 1u);
        c.Old(k.end);
        ASSERT_EQ(c.writer.calls.size(), k.called.isEmpty() ? 0u : 1u);
        EXPECT_EQ(c.Open(), k.called.isEmpty() ? 1u : 0u);
        if (!k.called.isEmpty()) {
            EXPECT_EQ(c.writer.calls[0].called, k.called);
        }
    }
}

TEST(CallLogCorrelation, IntercomCallsMatchAcrossDirectionsByTheirPorts) {
    Correlation c;
    c.Old(IcmEvent(2, 1, "201", "100")); // 201 rings the console
    c.Old(IcmEvent(3, 0, "100", "201")); // reported from the other side
    ASSERT_EQ(c.Open(), 1u);
    EXPECT_TRUE(c.manager.OpenCalls()[0]->IsTalking());
    c.Old(IcmEvent(4, 1, "201", "100"));
    ASSERT_EQ(c.writer.calls.size(), 1u);
    EXPECT_EQ(c.writer.calls[0].status, "ICM-IN");
    EXPECT_EQ(c.writer.calls[0].answer, "Ans");
}

TEST(CallLogCorrelation, LongLayoutsMergePortsAndNames) {
    Correlation c(103);
    CallLogEvent ring = CoEvent(2, 1, 5, "", "100", "0555", "Unknown");
    ring.pbxCalledPort = 0x100;
    c.Long(ring);
    ASSERT_EQ(c.Open(), 1u);
    EXPECT_TRUE(c.manager.OpenCalls()[0]->IsQueued());

    // The same call, now with its name; another called port is another call.
    CallLogEvent named = ring;
    named.name = "Ann";
    c.Long(named);
    CallLogEvent elsewhere = ring;
    elsewhere.pbxCalledPort = 0x22;
    c.Long(elsewhere);
    ASSERT_EQ(c.Open(), 2u);
    EXPECT_EQ(c.manager.OpenCalls()[0]->GetCallerName(), "Ann");

    // Intercom: an unknown port of the open call is filled from a later event.
    Correlation icm(103);
    CallLogEvent first = IcmEvent(2, 1, "201", "100", "Alice");
    first.pbxCalledPort = 0x100;
    icm.Long(first);
    CallLogEvent second = first;
    second.pbxCallerPort = 0x21;
    second.name = "Unknown";
    icm.Long(second);
    ASSERT_EQ(icm.Open(), 1u);
    EXPECT_EQ(icm.manager.OpenCalls()[0]->GetCallerPort(), 0x21);
    EXPECT_EQ(icm.manager.OpenCalls()[0]->GetCallerName(), "Alice Smith");
}

TEST(CallLogCorrelation, EmptyKeysAndUnknownPortsNeverMakeTwoCallsTheSame) {
    struct Case {
        const char* why;
        uint16_t systemType;
        CallLogEvent first, second;
    } cases[] = {
        // Two calls without numbers at stations nobody knows.
        {"intercom, same direction, no numbers", 16, IcmEvent(2, 1, "", ""),
         IcmEvent(2, 1, "", "")},
        {"intercom, other direction, unknown ports", 16, IcmEvent(2, 1, "555", "556"),
         IcmEvent(2, 0, "557", "558")},
        {"outside calls on one line to no number", 16, CoEvent(2, 1, 1, "0555", "", "0555"),
         CoEvent(2, 1, 1, "0666", "", "0666")},
        {"outgoing on one line from unknown stations", 16, CoEvent(2, 0, 1, "555", "", "0777"),
         CoEvent(2, 0, 1, "556", "", "0888")},
        {"long layouts, intercom without numbers", 103, IcmEvent(2, 0, "", ""),
         IcmEvent(2, 0, "", "")},
        {"long layouts, crossed intercom without numbers", 103, IcmEvent(2, 0, "201", ""),
         IcmEvent(2, 1, "", "202")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        Correlation c(k.systemType);
        if (k.systemType == 103) {
            c.Long(k.first);
            c.Long(k.second);
        } else {
            c.Old(k.first);
            c.Old(k.second);
        }
        EXPECT_EQ(c.Open(), 2u);
    }

    // An end report with no numbers at all closes nothing on a line that rang elsewhere.
    Correlation c;
    c.Old(CoEvent(2, 0, 4, "201", "", "0777"));
    c.Old(CoEvent(4, 0, 4, "", "", ""));
    EXPECT_EQ(c.Open(), 1u);
    EXPECT_TRUE(c.writer.calls.empty());

    // An anonymous outside call on the long layouts is still one call: its line and port tie it.
    Correlation anonymous(103);
    CallLogEvent ring = CoEvent(2, 1, 5, "", "100", "", "Unknown");
    ring.pbxCalledPort = 0x100;
    anonymous.Long(ring);
    CallLogEvent end = ring;
    end.ringState = 4;
    anonymous.Long(end);
    EXPECT_EQ(anonymous.Open(), 0u);
    ASSERT_EQ(anonymous.writer.calls.size(), 1u);
    EXPECT_EQ(anonymous.writer.calls[0].caller, "Unknown");
}

TEST(CallLogCorrelation, AnEndReportClosesOnlyItsOwnCall) {
    Correlation c;
    // An outside call rings elsewhere on line 4, then 201 is on line 4 too (as the PBX reports
    // a call that moved): the end of 201's call ties to the ringing call by its number only.
    c.Old(CoEvent(1, 1, 4, "0777123", "202", "0777123"));
    c.Old(CoEvent(2, 0, 4, "201", "", "0777"));
    ASSERT_EQ(c.Open(), 2u);
    c.Old(CoEvent(4, 0, 4, "201", "", "0777"));
    ASSERT_EQ(c.writer.calls.size(), 1u);
    EXPECT_EQ(c.writer.calls[0].status, "CO-OUT");
    EXPECT_EQ(c.writer.calls[0].caller, "201");
    ASSERT_EQ(c.Open(), 1u);
    EXPECT_EQ(c.manager.OpenCalls()[0]->GetStatus(), "CO-IN");

    // A report that ties loosely to two calls closes neither.
    Correlation two;
    two.Old(CoEvent(1, 1, 4, "0777123", "202", "0777123"));
    two.Old(CoEvent(1, 1, 4, "0777456", "203", "0777456"));
    two.Old(CoEvent(4, 0, 4, "", "", "0777"));
    EXPECT_EQ(two.Open(), 2u);
    EXPECT_TRUE(two.writer.calls.empty());
}

TEST(CallLogCorrelation, OpenCallsThatNeverEndAgeOut) {
    Correlation c;
    c.Old(CoEvent(2, 1, 1, "0555", "100", "0555")); // its end report never comes
    c.Old(CoEvent(3, 1, 2, "0666", "100", "0666")); // talks on for two days, without reports
    ASSERT_EQ(c.Open(), 2u);
    c.host.Advance(int(CCallLogManager::kOpenCallAgeLimitSeconds) - 60);
    c.Old(CoEvent(2, 1, 1, "0555", "100", "0555")); // the first call is still reported
    EXPECT_EQ(c.Open(), 2u);
    c.host.Advance(120);
    c.Old(IcmEvent(2, 1, "201", "100")); // any event: the silent call is gone, without a row
    ASSERT_EQ(c.Open(), 2u);
    EXPECT_EQ(c.manager.OpenCalls()[0]->GetCOLine(), 1);
    EXPECT_EQ(c.manager.OpenCalls()[1]->GetStatus(), "ICM-IN");
    c.Old(CoEvent(4, 1, 2, "0666", "100", "0666"));
    EXPECT_TRUE(c.writer.calls.empty());
}

TEST(CallLogCorrelation, LogOffForgetsTheOpenCalls) {
    Correlation c;
    c.Old(CoEvent(2, 1, 2, "0555", "100", "0555"));
    c.manager.RemoveAll();
    EXPECT_EQ(c.Open(), 0u);
    c.Old(CoEvent(4, 1, 2, "0555", "100", "0555"));
    EXPECT_TRUE(c.writer.calls.empty());
}

TEST(CallLogCorrelation, Containment) {
    EXPECT_EQ(CCallLogManager::IsContained("0555123", "555"), 1);
    EXPECT_EQ(CCallLogManager::IsContained("555", "0555123"), 1);
    EXPECT_EQ(CCallLogManager::IsContained("", "0555"), 1);
    EXPECT_EQ(CCallLogManager::IsContained(QString(), QString()), 1);
    EXPECT_EQ(CCallLogManager::IsContained("0556", "0555"), 0);
}

} // namespace calllogmanagertest
