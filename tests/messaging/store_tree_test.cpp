// The PSTN SMS store on an SQLite file, the hunt-group calls, the recipient lists, the PSTN
// series and the mobile road.

#include "db/database.h"
#include "fakerelay.h"
#include "messaging/hunttree.h"
#include "messaging/mobileroad.h"
#include "messaging/pstnseries.h"
#include "messaging/pstnsmsstore.h"
#include "messaging/recipients.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace storetreetest {

// Each test gets its own database file in a temporary folder. The members stand in the order they
// depend on each other: the store holds the database's address and the file lies in the folder, so
// destruction in reverse ends the store, then the database, and removes the folder last.
class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests use set without
        // checking it for null.
        ASSERT_TRUE(dir.isValid());
        database.open(dir.filePath("QVN.mdb"));
        ASSERT_TRUE(store.Open());
        set = store.CreateRecordset();
        ASSERT_NE(set, nullptr);
    }
    PSTNSMSRecord Rec(const QString& phone, const QString& time, const QString& text = "hi") {
        return {"Ann", phone, time, text};
    }
    // Reads the numbers back through List, so a comparison checks the row order as well as which
    // rows are left.
    QStringList Phones() {
        QStringList out;
        for (const PSTNSMSRecord& r : store.List(set))
            out << r.phoneNo;
        return out;
    }

    QTemporaryDir dir;
    db::Database database;
    CPSTNSMSStore store{&database};
    CPSTNSMSRecordSet* set = nullptr;
};

} // namespace storetreetest

using namespace storetreetest;

TEST_F(StoreTest, AddListDeleteById) {
    EXPECT_EQ(store.AddRecord(set, Rec("0401", "12/31 23:59:07")), CPSTNSMSStore::kAdded);
    EXPECT_EQ(store.AddRecord(set, Rec("0402", "12/31 23:59:07")), CPSTNSMSStore::kAdded);
    EXPECT_EQ(store.AddRecord(set, Rec("0403", "it's")), CPSTNSMSStore::kAdded);
    // A copy of the rows as they are now: rows[1] and rows[2] still describe their records after
    // the deletes below.
    const std::vector<PSTNSMSRecord> rows = store.List(set);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Ann");
    EXPECT_EQ(rows[0].rcvedTime, "12/31 23:59:07");
    // Two rows of the same second: the one chosen goes, the other stays.
    EXPECT_TRUE(store.DeleteRecord(set, rows[1]));
    EXPECT_EQ(Phones(), (QStringList{"0401", "0403"}));
    EXPECT_FALSE(store.DeleteRecord(set, rows[1])); // gone already
    // Outside text is a bound value: a quote is just a character.
    EXPECT_TRUE(store.FindByField(set, "RCVEDTIME", "it's"));
    // Spliced into a query, this text would make the condition true for every row; compared as a
    // value it matches none.
    EXPECT_FALSE(store.FindByField(set, "RCVEDTIME", "x' OR '1'='1"));
    // SQL cannot bind a column name as it binds a value, so a name that is not a field has to be
    // refused.
    EXPECT_FALSE(store.FindByField(set, "InternalIndex) OR (1", "1")); // not a field
    EXPECT_TRUE(store.DeleteRecord(set, rows[2]));
    EXPECT_EQ(Phones(), QStringList{"0401"});
}

TEST_F(StoreTest, DeleteAllAndRefusals) {
    // The result tells success, not the number of rows: 1 for no rows here, 1 for two rows below,
    // 0 without a recordset.
    EXPECT_EQ(store.DeleteAll(set), 1); // an empty table
    // DeleteAll leaves the set open, and the additions that follow go through the same pointer.
    EXPECT_TRUE(set->isOpen());
    store.AddRecord(set, Rec("0401", "01/01 00:00:00"));
    store.AddRecord(set, Rec("0402", "01/01 00:00:01"));
    EXPECT_EQ(store.DeleteAll(set), 1);
    EXPECT_TRUE(Phones().isEmpty());
    // Too long for its column, or without the required number: not stored, and said so.
    EXPECT_EQ(store.AddRecord(set, Rec("0401", "t", QString(241, 'x'))), CPSTNSMSStore::kTooLong);
    EXPECT_EQ(store.AddRecord(set, Rec("", "t")), CPSTNSMSStore::kFailed);
    EXPECT_EQ(store.AddRecord(nullptr, Rec("1", "t")), CPSTNSMSStore::kFailed);
    // None of the three refusals left a row behind, not even one with its text cut short.
    EXPECT_TRUE(Phones().isEmpty());
    EXPECT_EQ(store.DeleteAll(nullptr), 0);
    // With the only set given back, OpenRecordsets turns false. The pointer is not used after
    // this.
    store.ReleaseRecordset(set);
    EXPECT_FALSE(store.OpenRecordsets());
}

// A null database is accepted by the constructor; the refusal comes from Open, and from
// CreateRecordset as a null pointer.
TEST(PstnSmsStore, WithoutADatabaseItCannotBeUsed) {
    CPSTNSMSStore none(nullptr);
    EXPECT_FALSE(none.Open());
    EXPECT_EQ(none.CreateRecordset(), nullptr);
}

// The number after the CO number is the flag that lets a double click answer; the last one is the
// kind of call, 1 for a CO line and 0 for intercom. A CO call is known by its CO number and an
// intercom call by its caller's number, so a call lacking the one it needs is refused.
TEST(HuntGroupList, RingsReplaceRemoveAndReset) {
    CHuntGroupList tree;
    EXPECT_FALSE(tree.Update("801", "", 1, "0401", "Ann", 1)); // no CO number
    EXPECT_FALSE(tree.Update("801", "", 1, "", "", 0));        // intercom without a number
    ASSERT_TRUE(tree.Update("801", "5", 1, "0401", "Ann", 1));
    ASSERT_EQ(tree.Groups().size(), 1u);
    EXPECT_EQ(CHuntGroupList::GroupText(tree.Groups()[0]), "801 : 1");
    // The CO number is right-aligned in four characters, and ICM fills the same width for an
    // intercom call. Without a caller's name the text ends after the number and one space.
    EXPECT_EQ(CHuntGroupList::CallText(tree.Groups()[0].calls[0]), "   5 / 0401 / Ann");
    // The same CO line again replaces its call (moved to the end), the count stays.
    tree.Update("801", "6", 1, "0402", "", 1);
    // CO 5 came first and now stands behind CO 6: calls run from oldest to newest, which decides
    // what a group item answers.
    tree.Update("801", "5", 1, "0409", "Bo", 1);
    ASSERT_EQ(tree.Groups()[0].calls.size(), 2u);
    EXPECT_EQ(CHuntGroupList::CallText(tree.Groups()[0].calls[0]), "   6 / 0402 ");
    EXPECT_EQ(tree.Groups()[0].calls[1].callerNumber, "0409");
    // A new group goes in name order.
    tree.Update("701", "", 0, "201", "", 0);
    tree.Update("701", "5", 1, "0401", "", 1);
    ASSERT_EQ(tree.Groups().size(), 2u);
    EXPECT_EQ(tree.Groups()[0].name, "701");
    EXPECT_EQ(CHuntGroupList::CallText(tree.Groups()[0].calls[0]), " ICM / 201 ");
    // CO 5 without a group leaves every group; 801 keeps CO 6, 701 keeps its intercom call.
    EXPECT_TRUE(tree.Remove("", "5", "", 1));
    EXPECT_EQ(tree.Groups()[0].calls.size(), 1u);
    EXPECT_EQ(tree.Groups()[1].calls.size(), 1u);
    // The intercom call by its station; the group left empty goes.
    EXPECT_TRUE(tree.Remove("701", "", " 201 ", 0));
    // The spaces around 201 did not matter. Group 701 had only this call left, so 801 is the one
    // group remaining.
    ASSERT_EQ(tree.Groups().size(), 1u);
    // With neither a group nor a number nothing is matched, and 801 stays for the next removal.
    EXPECT_FALSE(tree.Remove("", "", "", 1));
    // A whole group by an empty CO number.
    EXPECT_TRUE(tree.Remove("801", "", "", 1));
    EXPECT_TRUE(tree.Groups().empty());
    tree.Update("801", "5", 1, "0401", "Ann", 1);
    tree.Clear(); // log-on and log-off
    EXPECT_TRUE(tree.Groups().empty());
}

TEST(HuntGroupList, DoubleClickAnswersOnlyGroupsWithTheFlag) {
    CHuntGroupList tree;
    tree.Update("801", "5", 1, "0401", "Ann : 3", 1); // a marker inside a caller's name
    tree.Update("801", "7", 1, "0402", "", 1);
    tree.Update("700", "", 0, "201", "Bo", 0);
    // The group item answers its oldest call.
    auto call = tree.CallToAnswer("801 : 2");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->coNumber, "5");
    // A call item by its text.
    call = tree.CallToAnswer("   7 / 0402 ");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->coNumber, "7");
    // The item is matched without regard to case, and the " : 3" in the caller's name does not
    // make it a group item.
    call = tree.CallToAnswer("   5 / 0401 / ANN : 3");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->callerNumber, "0401");
    EXPECT_FALSE(tree.CallToAnswer("700 : 1"));         // flag 0
    EXPECT_FALSE(tree.CallToAnswer(" ICM / 201 / Bo")); // flag 0
    EXPECT_FALSE(tree.CallToAnswer("Hunt group calls"));
    // Item texts are read by their markers.
    EXPECT_EQ(CHuntGroupList::ItemGroupName("801 : 2"), "801");
    // The name is what stands before " : ". A colon alone is not that marker, nothing before it
    // means no name, and a call's text gives none even when the caller's name holds the marker.
    EXPECT_EQ(CHuntGroupList::ItemGroupName(":"), "");
    EXPECT_EQ(CHuntGroupList::ItemGroupName(" : 1"), "");
    EXPECT_EQ(CHuntGroupList::ItemGroupName("   5 / 0401 / Ann : x"), "");
}

// Rows give station, first name, last name, department and mobile number. Departments differing
// only in case are one group, and a row without a department, or without the number the tree is
// for, is left out.
TEST(Recipients, DepartmentTreesAndAddRules) {
    const std::vector<DirectoryRow> rows{
        {"201", "Ann", "Lee", "Sales", "0401"}, {"202", "Bo", "Ek", "sales", ""},
        {"", "Cy", "Ma", "Sales", "0403"},      {"299", "Dee", "No", "Admin", "0404"},
        {"203", "Eve", "Oh", "", "0405"},
    };
    // No value from the callback leaves the station out. 299 is the only one in Admin, so that
    // group does not appear; Cy has no station and Eve no department, which leaves Ann and Bo
    // under Sales.
    const auto stations = CDepartmentGroups::ForStations(rows, 2, [](const QString& s) {
        return s == "299" ? std::nullopt : std::optional<QString>(s);
    });
    ASSERT_EQ(stations.Groups().size(), 1u);
    EXPECT_EQ(stations.Groups()[0].entries, (QStringList{"201 /Lee Ann", "202 /Ek Bo"}));
    // Here Dee counts again, by her mobile number, while Bo has none. Admin comes before Sales
    // although Sales is first in the rows: the groups are in name order.
    const auto mobiles = CDepartmentGroups::ForMobiles(rows, 1);
    ASSERT_EQ(mobiles.Groups().size(), 2u);
    EXPECT_EQ(mobiles.Groups()[0].entries, (QStringList{"Ann Lee /0401", "Cy Ma /0403"}));
    // The root's name stands for the entries of all groups, 2 from Sales and 1 from Admin; a
    // group's name stands for its own. Case is ignored, and any other text comes back as a single
    // typed number.
    EXPECT_EQ(mobiles.Expand("COMPANY", "Company").size(), 3);
    EXPECT_EQ(mobiles.Expand("SALES", "Company").size(), 2);
    EXPECT_EQ(mobiles.Expand("0999", "Company"), QStringList{"0999"});

    CKeysetRecipients keyset;
    EXPECT_TRUE(keyset.AddStation("201", "Ann"));
    // The station decides, not the name beside it.
    EXPECT_FALSE(keyset.AddStation("201", "Other"));
    EXPECT_FALSE(keyset.AddIfAbsent("201 /ANN"));
    EXPECT_TRUE(keyset.AddIfAbsent("202 /Bo"));
    // 20 is the beginning of 201 and 202 but equals neither: whole station numbers are compared.
    EXPECT_TRUE(keyset.AddStation("20", ""));
    EXPECT_EQ(keyset.Rows().last(), "20 /");
    EXPECT_EQ(CKeysetRecipients::StationOf("202 /Bo"), "202");
    // The indexes mean the rows as they stood before the call, and repeated or out-of-range ones
    // do nothing. Taken one after another, the two zeros would remove 201 and then 202.
    keyset.RemoveAt({0, 0, 2, 9});
    EXPECT_EQ(keyset.Rows(), QStringList{"202 /Bo"});

    CMobileRecipients mobile;
    EXPECT_TRUE(mobile.AddTreeText("Ann Lee /0401"));
    // One matching part is enough to refuse a recipient: here the name, whatever its case,
    // although the number is new.
    EXPECT_FALSE(mobile.AddTreeText("ann lee /0499")); // the name is listed
    EXPECT_TRUE(mobile.AddNumber("040.55", ""));
    EXPECT_FALSE(mobile.AddNumber("04055", "")); // equal in its number characters
    EXPECT_TRUE(mobile.AddTreeText("0999"));
    EXPECT_FALSE(mobile.AddTreeText("0999"));
    EXPECT_TRUE(mobile.AddTreeText("0998")); // another typed number is another recipient
    EXPECT_EQ(mobile.Rows()[0], (CMobileRecipients::Row{"Ann Lee", "0401"}));
}

// The port lookup answers 0xFFFF for a station it does not know, and the status lookup gives 1 for
// port 205 only.
TEST(Recipients, KeysetSendPlan) {
    auto portOf = [](const QString& n) -> uint16_t {
        return n == "999" ? 0xFFFF : uint16_t(n.toUShort());
    };
    auto statusOf = [](uint16_t port) -> uint8_t {
        return port == 205 ? 1 : 0x40;
    };
    const QStringList rows{"201 /Ann", "999 /X", "201 /Ann again", "205 /Dead"};
    // Model 16 refuses 999 for its missing port and 205 for its status, in row order, and keeps
    // both rows of 201, so that station is sent to twice.
    KeysetSendPlan plan = PlanKeysetSend(rows, 16, portOf, statusOf);
    EXPECT_EQ(plan.ports, (std::vector<uint16_t>{201, 201}));
    EXPECT_EQ(plan.invalid, (QStringList{"999", "205"}));
    // Model 103 sends to 201 once and takes 205 in spite of its status.
    plan = PlanKeysetSend(rows, 103, portOf, statusOf);
    EXPECT_EQ(plan.ports, (std::vector<uint16_t>{201, 205}));
    EXPECT_EQ(plan.valid, (QStringList{"201", "205"}));
}

// A series waits for one result at a time. Each message is marked O when sent and X when it
// failed, and stays "--" if the series stopped before it.
TEST(PstnSeries, ResultsTimeOutAndRefusal) {
    CPstnSmsSeries series;
    // A success with no series running belongs to nothing and is dropped, unlike a failure.
    EXPECT_EQ(series.OnResult(true), CPstnSmsSeries::kIgnored);
    EXPECT_EQ(series.OnResult(false), CPstnSmsSeries::kStopped); // shown even when idle
    EXPECT_FALSE(series.Start(0));
    ASSERT_TRUE(series.Start(3));
    // A running series is not restarted: the next result still counts for its first message, and
    // the position goes from 0 to 1.
    EXPECT_FALSE(series.Start(3));
    EXPECT_EQ(series.OnResult(true), CPstnSmsSeries::kSendNext);
    EXPECT_EQ(series.Position(), 1);
    EXPECT_EQ(series.OnResult(false), CPstnSmsSeries::kStopped);
    EXPECT_EQ(series.Marks(), (QStringList{"O", "X", "--"}));
    EXPECT_FALSE(series.Running());
    // A stopped series can be started again with fresh marks: two below, none left from the three
    // before.
    ASSERT_TRUE(series.Start(2));
    EXPECT_EQ(series.OnResult(true), CPstnSmsSeries::kSendNext);
    EXPECT_EQ(series.OnTimeout(), CPstnSmsSeries::kStopped); // the answer never came
    EXPECT_EQ(series.Marks(), (QStringList{"O", "X"}));
    // The time-out already ended the series, so a second one changes nothing.
    EXPECT_EQ(series.OnTimeout(), CPstnSmsSeries::kIgnored);
    ASSERT_TRUE(series.Start(1));
    // The only message is also the last, so success ends the series instead of asking for the
    // next.
    EXPECT_EQ(series.OnResult(true), CPstnSmsSeries::kDone);
}

// The relay records its calls as text, so the tests can check their order. The dialog refuses an
// outlet it cannot use before the relay is touched; the window does not make that check.
TEST(MobileRoad, RunningConfiguredFailedAndRefused) {
    using namespace mobileroad;
    Settings s;
    s.inForce.sendType = 0;
    s.inForce.master = 1;
    s.inForce.comPort = 2;
    s.inForce.baudRate = 9600;
    s.savedBaudRate = 19200; // the option dialog changed it: the road uses it
    s.serverAddress = "10.0.0.1";
    smstest::FakeRelay relay;
    relay.running = 1;
    EXPECT_EQ(Send(relay, s, kWindow, {"+44"}, "hi", ""), kHandedOver);
    // A relay already running gets the message alone: no server, port or start call comes first.
    EXPECT_EQ(relay.calls, QStringList{"send +44 hi "});

    relay = smstest::FakeRelay{};
    EXPECT_EQ(Send(relay, s, kDialog, {"+44", "+45"}, "hi", "0401"), kHandedOver);
    // Server and port are set before the start, and the message goes last. The speed is the saved
    // 19200, not the 9600 in force, and two numbers are joined by a comma.
    EXPECT_EQ(relay.calls, (QStringList{"server 1 10.0.0.1 3620 0", "com 2 19200", "start",
                                        "send +44,+45 hi 0401"}));

    relay = smstest::FakeRelay{};
    relay.starts = 0;
    EXPECT_EQ(Send(relay, s, kWindow, {"+44"}, "hi", ""), kStartFailed);
    // A failed start must end the road before the message is handed over.
    EXPECT_FALSE(relay.calls.last().startsWith("send"));

    s.inForce.sendType = 1; // folder outlet without an identification code
    relay = smstest::FakeRelay{};
    EXPECT_EQ(Send(relay, s, kDialog, {"+44"}, "hi", ""), kNeedId);
    EXPECT_TRUE(relay.calls.isEmpty());
    EXPECT_EQ(Send(relay, s, kWindow, {"+44"}, "hi", ""), kHandedOver);

    s.inForce.sendType = 2;
    relay = smstest::FakeRelay{};
    EXPECT_EQ(Send(relay, s, kDialog, {"+44"}, "hi", ""), kNoOutlet);
    EXPECT_TRUE(relay.calls.isEmpty());
    EXPECT_EQ(Send(relay, s, kWindow, {"+44"}, "hi", ""), kHandedOver);
    // With send type 2 the relay is started without being given a server or a port.
    EXPECT_EQ(relay.calls, (QStringList{"start", "send +44 hi "}));
}
