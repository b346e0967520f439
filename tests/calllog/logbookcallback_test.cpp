// Calling back from the log book: the number conversion (network numbers, the phone book's
// spelling, the dialing codes) and which request a double-click or the Enter key sends for the
// console's family and status.

#include "calllog/logbookcallback.h"
#include "calllog/logviewrecordset.h"
#include "common/framesettings.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

namespace logbookcallbacktest {

class FakeCallbackHost : public ILogCallbackHost {
public:
    bool IsLoggedOn() const override { return loggedOn; }
    bool IsZQFamily() const override { return zq; }
    uint8_t MyStatus() const override { return status; }
    uint16_t MyId() const override { return myId; }
    const CFrameSettings& Settings() const override { return settings; }
    uint16_t PortByNumber(const QString& number) const override {
        return stations.value(number, 0xFFFF);
    }
    bool HasStation(uint16_t port) const override {
        return std::find(stations.begin(), stations.end(), port) != stations.end();
    }
    void RunStationAction(uint16_t port) override { sent << QString("action %1").arg(port); }
    bool ConfMode() const override { return confMode; }
    void SetConfMode(bool on) override { confMode = on; }
    QString FindStoredNumber(const QString& number) override { return stored.value(number); }
    void SplitPhoneNumber(const QString& s, QString* country, QString* area,
                          QString* local) const override {
        // "+CC (AREA) LOCAL", as the phone book stores numbers.
        const QStringList parts = s.split(' ');
        *country = parts.value(0).mid(1);
        *area = parts.value(1).mid(1).chopped(1);
        *local = parts.mid(2).join(' ');
    }
    bool HasNationPrefix(const QString& number) const override {
        for (const QString& code : nationCodes)
            if (number.startsWith(code))
                return true;
        return false;
    }
    void SendKeys(const QString& keys) override { sent << "keys " + keys; }
    void SendMakeCall(uint16_t port, const QString& number) override {
        sent << QString("make %1 %2").arg(port).arg(number);
    }
    void SendDssButton(uint16_t port) override { sent << QString("dss %1").arg(port); }
    void ShowMessageBox(const QString& title, const QString& text) override {
        sent << title + " " + text;
    }

    bool loggedOn = true;
    bool zq = false;
    uint8_t status = '@';
    uint16_t myId = 0x100;
    bool confMode = false;
    CFrameSettings settings;
    QMap<QString, uint16_t> stations{{"100", 0x100}, {"201", 0x21}, {"55", 0x55}};
    QMap<QString, QString> stored;
    QStringList nationCodes{"33", "49"};
    QStringList sent;
};

LogViewRow Row(const QString& caller, const QString& called, const QString& inOut,
               const QString& extInt, const QString& callerPort = {},
               const QString& calledPort = {}) {
    LogViewRow r;
    r.caller = caller;
    r.called = called;
    r.inOut = inOut;
    r.extInt = extInt;
    r.callerPort = callerPort;
    r.calledPort = calledPort;
    return r;
}

class LogBookCallback : public ::testing::Test {
protected:
    void Codes(const QString& a, const QString& i, const QString& c, const QString& r) {
        host.settings.coAccessCode = a;
        host.settings.internationalCode = i;
        host.settings.countryCode = c;
        host.settings.areaCode = r;
    }
    FakeCallbackHost host;
    CLogBookCallback callback{host};
};

TEST_F(LogBookCallback, NetworkNumbers) {
    struct Case {
        QString text;
        bool network;
        QString digits;
    };
    const Case cases[] = {{" n123 ", true, "123"}, {"N", true, ""},     {"N12A", false, ""},
                          {"123", false, ""},      {"N 12", false, ""}, {"", false, ""}};
    for (const Case& c : cases) {
        QString digits = "junk";
        EXPECT_EQ(CLogBookCallback::ParseNetworkNumber(c.text, &digits), c.network)
            << c.text.toStdString();
        EXPECT_EQ(digits, c.digits) << c.text.toStdString();
    }
}

TEST_F(LogBookCallback, DialingCodes) {
    // A 0, international 00, own country 44, own area 20; nation table 33 and 49.
    struct Case {
        QString number, keys;
    };
    const Case cases[] = {
        {"004420123456", "0123456"},   // international + own country + own area: all dropped
        {"0044123456", "0123456"},     // international + own country, another area
        {"0033123456", "00033123456"}, // international + a nation code: kept, A in front
        {"33123456", "00033123456"},   // a nation code without the international code gets it
        {"20123456", "0123456"},       // own area dropped
        {"7123456", "07123456"},       // nothing to drop
        {"12345", "12345"},            // no longer than the codes together: as it is
        {"001234567", "01234567"},     // international, unknown country: A + the rest
    };
    Codes("0", "00", "44", "20");
    for (const Case& c : cases)
        EXPECT_EQ(callback.ApplyDialingCodes(c.number), c.keys) << c.number.toStdString();

    // A nation code that is also the own area code still dials internationally.
    Codes("9", "00", "44", "33");
    EXPECT_EQ(callback.ApplyDialingCodes("33123456"), "90033123456");
    // Every code empty: the number itself.
    Codes("", "", "", "");
    EXPECT_EQ(callback.ApplyDialingCodes("5551234"), "5551234");
}

TEST_F(LogBookCallback, StoredSpellingWinsOverTheDialingCodes) {
    Codes("9", "00", "44", "20");
    host.stored["0033155512"] = "+33 (1) 555-12";
    host.stored["0201234"] = "+44 (20) 12 34";
    host.stored["0161999"] = "+44 (161) 999";
    EXPECT_EQ(callback.KeyString("0033155512"), "90033155512"); // foreign: I + country
    EXPECT_EQ(callback.KeyString("0201234"), "91234");          // own country and area left out
    EXPECT_EQ(callback.KeyString("0161999"), "9161999");        // own country, another area
    QString dial;
    EXPECT_FALSE(callback.StoredNumberToDialString("777", &dial));
    EXPECT_EQ(dial, "777");
    bool network = false;
    EXPECT_EQ(callback.KeyString("N42", &network), "42");
    EXPECT_TRUE(network);
}

TEST_F(LogBookCallback, DoubleClickOnAnOutsidePartyByStatus) {
    Codes("0", "", "", "");
    const LogViewRow incoming = Row("5551234", "201", "I", "CO");
    struct Case {
        bool zq;
        uint8_t status;
        QStringList sent;
    };
    const Case cases[] = {
        {false, '@', {"keys 05551234"}},
        {false, 'A', {"keys 05551234"}},
        {false, 'C', {"keys T", "keys 05551234"}}, // the call in progress goes to the party
        {false, 'D', {"keys T", "keys 05551234"}},
        {false, 16, {}},
        {true, 16, {"keys 05551234"}}, // the ZQ family sends whatever the status
    };
    for (const Case& c : cases) {
        host.sent.clear();
        host.zq = c.zq;
        host.status = c.status;
        callback.OnDoubleClick(incoming, 1);
        EXPECT_EQ(host.sent, c.sent) << c.zq << " " << int(c.status);
    }
    // Not logged on: nothing.
    host.sent.clear();
    host.loggedOn = false;
    host.zq = false;
    host.status = '@';
    callback.OnDoubleClick(incoming, 1);
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(LogBookCallback, NetworkNumberOfAStationRunsItsAction) {
    const LogViewRow row = Row("N55", "201", "I", "CO");
    host.status = 'D';
    callback.OnDoubleClick(row, 2);
    EXPECT_EQ(host.sent, QStringList{"action 85"}); // no transfer key on a double-click
    host.sent.clear();
    // The Enter key sends the transfer key first and the digits, without a station look-up.
    callback.OnEnterKey(Row("N55", "201", "I", "CO"));
    EXPECT_EQ(host.sent, (QStringList{"keys T", "keys 55"}));
}

TEST_F(LogBookCallback, DoubleClickOnAStation) {
    // The called party of an incoming call is a station: its own action while idle.
    const LogViewRow row = Row("5551234", "201", "I", "CO", "", "00033");
    callback.OnDoubleClick(row, 3);
    EXPECT_EQ(host.sent, QStringList{"action 33"});

    // Busy with a conference pending: the station joins and the flag is cleared.
    host.sent.clear();
    host.status = 16;
    host.confMode = true;
    callback.OnDoubleClick(row, 4);
    EXPECT_EQ(host.sent, QStringList{"action 33"});
    EXPECT_FALSE(host.confMode);
    host.sent.clear();
    callback.OnDoubleClick(row, 4);
    EXPECT_TRUE(host.sent.isEmpty());

    // The console itself cannot be called.
    host.status = '@';
    callback.OnDoubleClick(Row("100", "201", "O", "ICM"), 1);
    EXPECT_EQ(host.sent, QStringList{"#:title_error #:error_msg_cannot_select_qvn"});

    // The ZQ family calls the port the row stored, not the number's station.
    host.sent.clear();
    host.zq = true;
    callback.OnDoubleClick(row, 3);
    EXPECT_EQ(host.sent, QStringList{"make 33 201"});
    host.sent.clear();
    callback.OnDoubleClick(Row("5551234", "100", "I", "CO", "", "00256"), 3); // its own port
    EXPECT_TRUE(host.sent.isEmpty());
}

TEST_F(LogBookCallback, OtherColumnsCallTheOtherParty) {
    Codes("0", "", "", "");
    callback.OnDoubleClick(Row("5551234", "201", "I", "CO"), 7); // incoming: the caller
    EXPECT_EQ(host.sent, QStringList{"keys 05551234"});
    host.sent.clear();
    callback.OnDoubleClick(Row("201", "5559876", "O", "CO"), 0); // outgoing: the called party
    EXPECT_EQ(host.sent, QStringList{"keys 05559876"});
}

TEST_F(LogBookCallback, EnterKeyOnAStationRow) {
    const LogViewRow row = Row("201", "202", "O", "ICM");
    callback.OnEnterKey(row);
    EXPECT_EQ(host.sent, QStringList{"dss 33"});
    host.sent.clear();
    host.zq = true;
    callback.OnEnterKey(row);
    EXPECT_EQ(host.sent, QStringList{"make 33 201"});
    // Not idle, or not logged on: nothing; the console itself: the error even when logged off.
    host.sent.clear();
    host.status = 'C';
    callback.OnEnterKey(row);
    host.loggedOn = false;
    host.status = '@';
    callback.OnEnterKey(row);
    EXPECT_TRUE(host.sent.isEmpty());
    callback.OnEnterKey(Row("100", "202", "O", "ICM"));
    EXPECT_EQ(host.sent, QStringList{"#:title_error #:error_msg_cannot_select_qvn"});
    // An empty caller: nothing at all.
    host.sent.clear();
    callback.OnEnterKey(Row("", "202", "O", "ICM"));
    EXPECT_TRUE(host.sent.isEmpty());
}

} // namespace logbookcallbacktest
