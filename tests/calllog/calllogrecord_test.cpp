// The call record: how a ring event fills it, its console tests and number keys, its three
// clocks and the end-of-call resolution of an outside number.

#include "calllogfixture.h"

#include "calllog/calllogrecord.h"

#include <gtest/gtest.h>

namespace calllogrecordtest {

using namespace calllogtest;

struct Parties {
    QString status, caller, callerName, called, calledName;
    uint16_t callerPort, calledPort;
};

Parties PartiesOf(CCallLogRecord& r) {
    return {r.GetStatus(),     r.GetCaller(),     r.GetCallerName(), r.GetCalled(),
            r.GetCalledName(), r.GetCallerPort(), r.GetCalledPort()};
}

void ExpectParties(CCallLogRecord& r, const Parties& want) {
    const Parties got = PartiesOf(r);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.caller, want.caller);
    EXPECT_EQ(got.callerName, want.callerName);
    EXPECT_EQ(got.called, want.called);
    EXPECT_EQ(got.calledName, want.calledName);
    EXPECT_EQ(got.callerPort, want.callerPort);
    EXPECT_EQ(got.calledPort, want.calledPort);
}

TEST(CallRecord, PartiesOfTheShortLayouts) {
    FakeCallLogHost host;
    host.settings.nameViewType = 111; // display names
    struct Case {
        CallLogEvent event;
        Parties want;
    } cases[] = {
        // An outside caller rings the console: the caller is the outside number, the console
        // side its QVN form with the console's station name.
        {CoEvent(2, 1, 1, "0555", " 100 ", "0555123", "Ann"),
         {"CO-IN", "0555123", "Ann", "QVN(100)", "CONSOLE", 0xFFFF, 0x100}},
        // Station 201 calls out: the called party is the outside number with the queue's name.
        {CoEvent(2, 0, 1, "201", "", "0777", "Acme"),
         {"CO-OUT", "201", "ALICE", "0777", "Acme", 0x21, 0xFFFF}},
        // Intercom: both parties by their ports, the console's in its QVN form.
        {IcmEvent(2, 1, "201", "100", "ignored"),
         {"ICM-IN", "201", "ALICE", "QVN(100)", "CONSOLE", 0x21, 0x100}},
        {IcmEvent(2, 0, "100", "202"),
         {"ICM-OUT", "QVN(100)", "CONSOLE", "202", "BOB", 0x100, 0x22}},
        // Numbers no station has: unknown ports, no names, no QVN forms.
        {IcmEvent(2, 1, "555", "556"), {"ICM-IN", "555", "", "556", "", 0xFFFF, 0xFFFF}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.want.status.toStdString() + " " + c.want.caller.toStdString());
        CCallLogRecord r(host, c.event);
        ExpectParties(r, c.want);
        EXPECT_FALSE(r.IsQueued() || r.IsAnswered() || r.IsTalking());
        EXPECT_EQ(r.GetDuration(), "00:00:00");
        EXPECT_EQ(r.GetQueueTime(), "00:00");
        EXPECT_EQ(r.GetAnswer(), "Noans");
    }

    // The name-view setting 110 names stations by their full names.
    host.settings.nameViewType = 110;
    CCallLogRecord full(host, IcmEvent(2, 1, "201", "202"));
    EXPECT_EQ(full.GetCallerName(), "Alice Smith");
    EXPECT_EQ(full.GetCalledName(), "Bob Jones");
    // Blanks around a number do not hide its station; the record keeps the number as given.
    CCallLogRecord padded(host, IcmEvent(2, 1, " 201 ", "555"));
    EXPECT_EQ(padded.GetCallerPort(), 0x21);
    EXPECT_EQ(padded.GetCaller(), " 201 ");
}

TEST(CallRecord, UnknownPortIsNeverTheConsoleBeforeItHasAnIdentifier) {
    FakeCallLogHost host;
    host.myId = 0xFFFF; // the PBX has not reported the console's identifier
    CCallLogRecord r(host, IcmEvent(2, 1, "555", "556"));
    EXPECT_EQ(r.GetCaller(), "555");
    EXPECT_EQ(r.GetCalled(), "556");
    CCallLogRecord co(host, CoEvent(2, 1, 1, "", "556", "0555"));
    EXPECT_EQ(co.GetCalled(), "556");
}

TEST(CallRecord, PartiesOfTheLongLayoutsComeFromThePbxPorts) {
    FakeCallLogHost host;
    host.SetSystemType(103);
    host.settings.nameViewType = 111;
    host.stations.AddMdnRow(0x100, 0x500, "4711", 0);

    CallLogEvent in = CoEvent(2, 1, 3, "0555", "100", "0555", "Ann");
    in.pbxCallerPort = 0x21; // the ports the PBX gives win over the numbers
    in.pbxCalledPort = 0x100;
    CCallLogRecord co(host, in);
    ExpectParties(co, {"CO-IN", "0555", "Ann", "QVN(100)", "CONSOLE", 0x21, 0x100});
    EXPECT_TRUE(co.IsIncomingToConsole());

    // A station call to one of the console's MDN numbers is the console's.
    CallLogEvent mdn = IcmEvent(2, 1, "201", "4711", "Alice");
    mdn.pbxCallerPort = 0x21;
    mdn.pbxCalledPort = 0x300;
    CCallLogRecord icm(host, mdn);
    ExpectParties(icm, {"ICM-IN", "201", "Alice", "QVN(4711)", "", 0x21, 0x300});
    EXPECT_TRUE(icm.IsIncomingToConsole());

    CallLogEvent out = IcmEvent(2, 0, "4711", "202", "Bob");
    out.pbxCallerPort = 0x300;
    out.pbxCalledPort = 0x22;
    CCallLogRecord icmOut(host, out);
    ExpectParties(icmOut, {"ICM-OUT", "QVN(4711)", "", "202", "Bob", 0x300, 0x22});
    EXPECT_TRUE(icmOut.IsOutgoingFromConsole());
    EXPECT_FALSE(icmOut.IsIncomingToConsole());
}

TEST(CallRecord, ConsoleTestsOfTheShortLayouts) {
    FakeCallLogHost host;
    EXPECT_TRUE(CCallLogRecord(host, IcmEvent(2, 1, "201", "100")).IsIncomingToConsole());
    EXPECT_FALSE(CCallLogRecord(host, IcmEvent(2, 1, "201", "202")).IsIncomingToConsole());
    EXPECT_FALSE(CCallLogRecord(host, IcmEvent(2, 0, "201", "100")).IsIncomingToConsole());
    EXPECT_TRUE(CCallLogRecord(host, CoEvent(6, 0, 1, "100", "", "0777")).IsOutgoingFromConsole());
    // The number is the console's as a whole, never as a part: 10 and 1000 are other stations.
    EXPECT_FALSE(CCallLogRecord(host, IcmEvent(2, 1, "201", "10")).IsIncomingToConsole());
    EXPECT_FALSE(CCallLogRecord(host, IcmEvent(2, 1, "201", "1000")).IsIncomingToConsole());
    EXPECT_FALSE(
        CCallLogRecord(host, CoEvent(6, 0, 1, "1001", "", "0777")).IsOutgoingFromConsole());
    EXPECT_TRUE(CCallLogRecord(host, CoEvent(2, 1, 1, "", " 100 ", "0555")).IsIncomingToConsole());
    // Without an own station number no call is the console's.
    host.ownNumber.clear();
    EXPECT_FALSE(CCallLogRecord(host, IcmEvent(2, 1, "201", "202")).IsIncomingToConsole());
    EXPECT_FALSE(CCallLogRecord(host, IcmEvent(2, 1, "201", "")).IsIncomingToConsole());
}

TEST(CallRecord, NumberKeys) {
    const std::pair<QString, QString> cases[] = {
        {"N123", "N123"},
        {" n123 ", " n123 "},
        {"N", "N"},
        {"N12a", "12"},
        {"(02) 555-12 34", "025551234"},
        {"+44 20 5551234", "44205551234"},
        {"Unknown", ""},
        {"", ""},
    };
    for (const auto& [number, key] : cases)
        EXPECT_EQ(CCallLogRecord::NumberKey(number), key) << number.toStdString();
}

TEST(CallRecord, WaitsAndConnectionsAreTimed) {
    FakeCallLogHost host;
    CCallLogRecord r(host, CoEvent(2, 1, 1, "", "100", "0555"));
    EXPECT_EQ(r.GetTime(), "09:07:00");
    EXPECT_EQ(r.GetDate(), "2024-03-05");

    r.SetKind(1); // waits 50 s at the console
    host.Advance(50);
    r.SetKind(2); // answered
    EXPECT_EQ(r.GetQueueTime(), "00:50");
    EXPECT_EQ(r.GetAnswer(), "Ans");
    host.Advance(30);
    r.SetKind(1); // back to wait (held): the connection so far is its duration
    EXPECT_EQ(r.GetDuration(), "00:00:30");
    EXPECT_EQ(r.GetAnswer(), "Ans");
    EXPECT_EQ(r.GetTime(), "09:08:20"); // the call starts anew
    host.Advance(75);
    r.SetKind(3); // ends while waiting: 50 s + 75 s of waiting
    EXPECT_EQ(r.GetQueueTime(), "02:05");
    // The wait after the connection is not talk time: the duration stays the connection's.
    EXPECT_EQ(r.GetDuration(), "00:00:30");
    EXPECT_FALSE(r.IsQueued());
}

TEST(CallRecord, LongCallsAndCallsOverMidnight) {
    struct Case {
        const char* why;
        QTime start;
        int wait, talk; // seconds waiting at the console, then talking (-1: never answered)
        QString date, time, queueTime, duration;
    } cases[] = {
        {"a wait of 1 h 2 min 3 s keeps its hour",
         {9, 7},
         3723,
         -1,
         "2024-03-05",
         "09:07:00",
         "62:03",
         "00:00:00"},
        {"a connection of 25 hours",
         {9, 7},
         10,
         25 * 3600,
         "2024-03-05",
         "09:07:00",
         "00:10",
         "25:00:00"},
        {"over midnight the call is dated by its start",
         {23, 59, 30},
         20,
         600,
         "2024-03-05",
         "23:59:30",
         "00:20",
         "00:10:00"},
        {"a connection of 100 hours",
         {8, 0},
         0,
         100 * 3600,
         "2024-03-05",
         "08:00:00",
         "00:00",
         "100:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeCallLogHost host;
        host.now = QDateTime(QDate(2024, 3, 5), c.start);
        CCallLogRecord r(host, CoEvent(2, 1, 1, "", "100", "0555"));
        r.SetKind(1);
        host.Advance(c.wait);
        if (c.talk >= 0) {
            r.SetKind(2);
            host.Advance(c.talk);
        }
        r.SetKind(3);
        EXPECT_EQ(r.GetDate(), c.date);
        EXPECT_EQ(r.GetTime(), c.time);
        EXPECT_EQ(r.GetQueueTime(), c.queueTime);
        EXPECT_EQ(r.GetDuration(), c.duration);
        EXPECT_EQ(r.GetAnswer(), c.talk >= 0 ? "Ans" : "Noans");
    }
}

TEST(CallRecord, AnswerTextFollowsTheLastEvents) {
    FakeCallLogHost host;
    CCallLogRecord r(host, CoEvent(2, 1, 1, "", "100", "0555"));
    r.SetKind(2);
    r.SetKind(3); // ends while talking
    EXPECT_EQ(r.GetAnswer(), "Ans");
    r.SetKind(1); // a wait while not talking: not answered, whatever came before
    EXPECT_EQ(r.GetAnswer(), "Noans");
    r.SetKind(3); // an end keeps the text unless the call was talking
    EXPECT_EQ(r.GetAnswer(), "Noans");
    host.Advance(10);
    r.SetKind(0); // rings elsewhere: starts anew
    EXPECT_EQ(r.GetTime(), "09:07:10");
    r.SetKind(4); // no such kind
    EXPECT_EQ(r.GetAnswer(), "Noans");
}

TEST(CallRecord, OutsideNumberTakesThePhoneBooksSpelling) {
    FakeCallLogHost host;
    host.settings.coAccessCode = "9";
    host.settings.prefixCodes[0] = "";
    host.settings.prefixCodes[1] = "1010";
    host.settings.internationalCode = "00";
    ContactInfo ann;
    ann.mobilePhone = "+44 (20) 555 1234";
    ContactInfo bob;
    bob.companyPhone = "020 777";
    host.contacts.numbers["020777"] = {bob, 8};

    // Access code, prefix and international code are stripped before the look-up.
    CCallLogRecord in(host, CoEvent(4, 1, 1, "", "100", "91010 00442055512"));
    in.ResolveOutsideNumber();
    EXPECT_EQ(host.contacts.lookups.back(), " 00442055512/1"); // the prefix ends at its code
    EXPECT_EQ(in.GetCaller(), "91010 00442055512");            // not found: as it stood before

    CCallLogRecord known(host, CoEvent(4, 1, 1, "", "100", "910100044205551"));
    host.contacts.numbers["44205551"] = {ann, 17};
    known.ResolveOutsideNumber();
    EXPECT_EQ(host.contacts.lookups.back(), "44205551/1");
    EXPECT_EQ(known.GetCaller(), "+44 (20) 555 1234");

    // An outgoing call resolves the called party; speed-dial entries give their number.
    CCallLogRecord out(host, CoEvent(4, 0, 1, "201", "", "9020777"));
    out.ResolveOutsideNumber();
    EXPECT_EQ(out.GetCalled(), "020 777");
    EXPECT_EQ(out.GetCaller(), "201");

    // Without an outside number the other party stays empty and reads "Unknown".
    CCallLogRecord none(host, CoEvent(4, 0, 1, "201", "", ""));
    none.ResolveOutsideNumber();
    EXPECT_EQ(none.GetCalled(), "Unknown");

    // A code as long as the number is not stripped; intercom calls are left alone.
    host.contacts.lookups.clear();
    CCallLogRecord code(host, CoEvent(4, 1, 1, "", "100", "9"));
    code.ResolveOutsideNumber();
    EXPECT_EQ(host.contacts.lookups, QStringList{"9/1"});
    CCallLogRecord icm(host, IcmEvent(4, 1, "201", "100"));
    icm.ResolveOutsideNumber();
    EXPECT_EQ(host.contacts.lookups.size(), 1);
}

TEST(CallRecord, MergeSettersCompleteTheParties) {
    FakeCallLogHost host;
    host.settings.nameViewType = 111;
    CCallLogRecord r(host, IcmEvent(2, 1, "555", "556"));
    r.SetCallerPort(0xFFFF);
    EXPECT_EQ(r.GetCallerPort(), 0xFFFF);
    r.SetCallerPort(0x21); // the caller's name is always the full name
    EXPECT_EQ(r.GetCallerName(), "Alice Smith");
    r.SetCalledPort(0x22); // the called name follows the name-view setting
    EXPECT_EQ(r.GetCalledName(), "BOB");
    r.SetCalledNumber("0999");
    EXPECT_EQ(r.GetCalled(), "0999");
    EXPECT_EQ(r.GetOutsideNumber(), "0999");
    EXPECT_EQ(r.GetExtraNumber(), "0999");
    EXPECT_EQ(r.GetInOut(), "I");
    EXPECT_EQ(r.GetExtInt(), "ICM");
}

} // namespace calllogrecordtest
