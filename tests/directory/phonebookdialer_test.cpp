// Dialing from the phone book and the speed-dial list: what a double-click on a cell or Enter on
// a row sends, by the console's own status, the column and the search order.

#include "directoryfixture.h"

#include "directory/phonebookdialer.h"
#include "directory/phonebookdoc.h"

namespace phonebookdialer_test {

using namespace phonebook;
using namespace ownstatus;

class FakeDialContext : public IPhoneBookDialContext {
public:
    explicit FakeDialContext(const CPhoneBookDoc& doc) : doc_(doc) {}
    bool IsLoggedOn() const override { return loggedOn; }
    uint8_t MyStatus() const override { return status; }
    uint16_t MyId() const override { return myId; }
    uint16_t SystemType() const override { return systemType; }
    bool ConfPending() const override { return conference; }
    void ClearConfPending() override {
        conference = false;
        done << "conference cleared";
    }
    QString CoAccessCode() const override { return "9"; }
    QString InternationalCode() const override { return "001"; }
    std::array<int, 4> SearchOrder() const override { return order; }
    const CPhoneBookDoc& Nations() const override { return doc_; }
    uint16_t PortOfStation(const QString& number) const override {
        return number == "100" ? 5 : (number == "700" ? 9 : kNoPort);
    }
    bool IsNetworkStation(const QString& number) const override {
        return number == "800" || number == "700";
    }
    bool HasStationRecord(uint16_t port) const override { return port == 5 || port == 9; }
    int IdleMdnCount(uint16_t port) const override { return port == 5 ? idleMdn : 0; }
    void SendKeys(const QString& keys) override { done << "keys " + keys; }
    void RunStationAction(uint16_t port) override { done << QString("station %1").arg(port); }
    void ShowMdnPickList(uint16_t port) override { done << QString("mdn %1").arg(port); }

    bool loggedOn = true;
    uint8_t status = kIdle;
    uint16_t myId = 1;
    uint16_t systemType = 16;
    bool conference = false;
    int idleMdn = 0;
    std::array<int, 4> order{0, 17, 12, 16}; // the defaults
    QStringList done;

private:
    const CPhoneBookDoc& doc_;
};

class DialerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.settings.countryCode = "82";
        host.settings.areaCode = "2";
    }
    static PhoneBookValues row(std::map<int, QString> cells) {
        PhoneBookValues v;
        for (const auto& [c, text] : cells)
            v[size_t(c)] = text;
        return v;
    }
    QStringList dial(const PhoneBookValues& r, int column) {
        ctx.done.clear();
        dialer.DialCell(r, column);
        return ctx.done;
    }
    QStringList enter(const PhoneBookValues& r) {
        ctx.done.clear();
        dialer.DialRow(r);
        return ctx.done;
    }

    FakeDirectoryHost host;
    CPhoneBookDoc doc{host};
    FakeDialContext ctx{doc};
    CPhoneBookDialer dialer{ctx};
};

TEST_F(DialerTest, NumberCellsByOwnStatus) {
    const PhoneBookValues r = row({{kColHome, "+82 (2) 1234-5678"}});
    struct Case {
        uint8_t status;
        bool conference;
        QStringList sent;
    };
    const Case cases[] = {
        {kIdle, false, {"keys 912345678"}},
        {kOutsideCall, false, {"keys T", "keys 912345678"}}, // the transfer key first
        {kIntercomCall, false, {"keys T", "keys 912345678"}},
        {kDoNotDisturb, false, {}},
        {kBusy, false, {"keys 912345678"}},
        {kBusy, true, {"keys 912345678", "conference cleared"}},
        {0x20, false, {}},
    };
    for (const Case& c : cases) {
        ctx.status = c.status;
        ctx.conference = c.conference;
        EXPECT_EQ(dial(r, kColHome), c.sent) << int(c.status);
    }
    // Another area and another country, as the console dials them from its own.
    ctx.status = kIdle;
    EXPECT_EQ(dial(row({{kColBusiness, "+82 (31) 123-4567"}}), kColBusiness),
              QStringList{"keys 9311234567"});
    EXPECT_EQ(dial(row({{kColMobile, "+1 (212) 555-0100"}}), kColMobile),
              QStringList{"keys 900112125550100"});
    // Logged off: nothing, and no message.
    ctx.loggedOn = false;
    EXPECT_EQ(dial(r, kColHome), QStringList{});
}

TEST_F(DialerTest, SpeedCellTakesDigitsOnly) {
    EXPECT_EQ(dial(row({{kColSpeedNo, "23"}}), kColSpeedNo), QStringList{"keys S23"});
    // "#" and "*" would be keys of their own after the speed key.
    EXPECT_EQ(dial(row({{kColSpeedNo, "2#3"}}), kColSpeedNo), QStringList{});
    ctx.status = kDoNotDisturb;
    EXPECT_EQ(dial(row({{kColSpeedNo, "23"}}), kColSpeedNo), QStringList{});
    ctx.status = kBusy;
    ctx.conference = true;
    EXPECT_EQ(dial(row({{kColSpeedNo, "23"}}), kColSpeedNo),
              (QStringList{"keys S23", "conference cleared"}));
}

TEST_F(DialerTest, StationCellsAndTheSearchOrder) {
    EXPECT_EQ(dial(row({{kColStation, "100"}}), kColStation), QStringList{"station 5"});
    EXPECT_EQ(dial(row({{kColStation, "800"}}), kColStation), QStringList{"keys 800"}); // network
    EXPECT_EQ(dial(row({{kColStation, "555"}}), kColStation), QStringList{});
    // Busy with a conference pending.
    ctx.status = kBusy;
    ctx.conference = true;
    EXPECT_EQ(dial(row({{kColStation, "555"}}), kColStation), QStringList{"conference cleared"});
    ctx.status = kIdle;
    // The MDN pick list: long-identifier systems, from the station cell, more than one idle MDN.
    ctx.systemType = 103;
    ctx.idleMdn = 2;
    EXPECT_EQ(dial(row({{kColStation, "100"}}), kColStation), QStringList{"mdn 5"});
    ctx.myId = 5; // not for the console's own station
    EXPECT_EQ(dial(row({{kColStation, "100"}}), kColStation), QStringList{"station 5"});

    // A name cell dials by the search order: no station, so the mobile number.
    const PhoneBookValues contact =
        row({{kColFirstName, "Ann"}, {kColMobile, "+82 (2) 1234-5678"}, {kColHome, "777"}});
    EXPECT_EQ(dial(contact, kColFirstName), QStringList{"keys 912345678"});
    ctx.order = {16, -1, 17, 12}; // home first; -1 ends the search
    EXPECT_EQ(dial(contact, kColFirstName), QStringList{"keys 9777"});
    ctx.order = {5, 3, -1, 17}; // codes dialing does not use are skipped
    EXPECT_EQ(dial(contact, kColFirstName), QStringList{});
    // An empty cell dials nothing at all.
    ctx.order = {17, 12, 16, 0};
    EXPECT_EQ(dial(contact, kColJob), QStringList{});
    // A cell without a dial character dials nothing.
    EXPECT_EQ(dial(row({{kColHome, "n/a"}}), kColHome), QStringList{});
}

TEST_F(DialerTest, EnterDialsTheStoredNumberAsWritten) {
    // Not converted to the dialable form: the country and area digits go out too.
    const PhoneBookValues contact = row({{kColMobile, "+82 (2) 1234-5678"}});
    EXPECT_EQ(enter(contact), QStringList{"keys 982212345678"});
    // Busy without a conference: nothing; an unknown network station: nothing.
    ctx.status = kBusy;
    EXPECT_EQ(enter(contact), QStringList{});
    ctx.status = kIdle;
    EXPECT_EQ(enter(row({{kColStation, "800"}})), QStringList{});
    // Never the pick list.
    ctx.systemType = 103;
    ctx.idleMdn = 2;
    EXPECT_EQ(enter(row({{kColStation, "100"}})), QStringList{"station 5"});
}

TEST_F(DialerTest, SpeedDialList) {
    const auto speed = [&](const QString& n, bool enterKey) {
        ctx.done.clear();
        dialer.DialSpeedEntry(n, enterKey);
        return ctx.done;
    };
    EXPECT_EQ(speed("2005", false), QStringList{"keys S2005"});
    ctx.status = kDoNotDisturb;
    EXPECT_EQ(speed("2005", false), QStringList{"keys S2005"});
    ctx.status = kOutsideCall;
    EXPECT_EQ(speed("2005", false), QStringList{"keys TS2005"});
    EXPECT_EQ(speed("2005", true), QStringList{}); // Enter has no transfer
    ctx.status = kBusy;
    EXPECT_EQ(speed("2005", true), QStringList{});
    ctx.conference = true;
    EXPECT_EQ(speed("2005", true), (QStringList{"keys S2005", "conference cleared"}));
    ctx.status = kIdle;
    EXPECT_EQ(speed("20T5", false), QStringList{}); // digits only
    EXPECT_EQ(speed("", false), QStringList{});
}

} // namespace phonebookdialer_test
