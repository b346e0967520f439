#include "core/qvnapp.h"
#include "settings/profile.h"
#include "testenv.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <map>

namespace settings_test {

// Everything the profile file holds, as section/key -> text.
std::map<QString, QString> fileContents() {
    settings::Profile::instance().sync();
    QSettings ini(settings::Profile::instance().file(), QSettings::IniFormat);
    std::map<QString, QString> out;
    for (const QString& k : ini.allKeys())
        out[k] = ini.value(k).toString();
    return out;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }
    CQVNApp app;
    CFrameSettings s;
};

TEST_F(SettingsTest, FirstStartWritesExactlyTheDefaults) {
    app.LoadSettings(s);
    const std::map<QString, QString> expected = {
        {"WNDMODE/StaSize", "0"},
        {"WNDMODE/DlgOrInform", "20"},
        {"WNDMODE/IsKeypad", "11"},
        {"WNDMODE/IsGroupInfo", "71"},
        {"WNDMODE/ListIcon", "32"},
        {"WNDMODE/Park", "41"},
        {"WNDMODE/PhoneRegist", "51"},
        {"WNDMODE/Main", "60"},
        {"WNDMODE/IsViewCoLine", "81"},
        {"WNDMODE/IsViewWakeupOrRecorder", "90"},
        {"WNDMODE/IsViewGroupOrSelectStn", "100"},
        {"WNDMODE/NameViewType", "110"},
        {"WNDSETTING/LangMode", "1"},
        {"WNDSETTING/Station Column Order", "009000001002003004005006007008"},
        {"WNDSETTING/Phonebook Column Order", "015000001002003004005006007008009010011012013014"},
        {"WNDSETTING/Speed Column Order", "005000001002003004"},
        {"WNDSETTING/Logview Column Order", "010000001002003004005006007008009"},
        {"WNDSETTING/IP", "0"},
        {"WNDSETTING/Port", "6000"},
        {"WNDSETTING/SMS Master", "1"},
        {"WNDSETTING/SMS Send Type", "2"},
        {"WNDSETTING/SMS ComPort", "1"},
        {"WNDSETTING/SMS BaudRate", "19200"},
        {"WNDSETTING/SMS Parity", "0"},
        {"WNDSETTING/SMS Data Bit", "8"},
        {"WNDSETTING/SMS Stop Bit", "1"},
        {"WNDSETTING/SMS Flow", "0"},
        {"WNDSETTING/Company Name", "Company"},
        {"WNDSETTING/Co Access Code", ""},
        {"WNDSETTING/International Code", ""},
        {"WNDSETTING/Country Code", ""},
        {"WNDSETTING/Area Code", ""},
        {"CUSTOMIZE/Outlook Auto Start", "0"},
        {"CUSTOMIZE/Outlook Popup Use", "0"},
        {"CUSTOMIZE/Outlook In-Call Popup", "0"},
        {"CUSTOMIZE/Outlook Out-Call Popup", "0"},
        {"CUSTOMIZE/Schedule Auto Load", "0"},
        {"CUSTOMIZE/Schedule Auto Time", "15"},
        {"CUSTOMIZE/Search First", "0"},
        {"CUSTOMIZE/Search Second", "17"},
        {"CUSTOMIZE/Search Third", "12"},
        {"CUSTOMIZE/Search Forth", "16"},
        {"CUSTOMIZE/Char Search Option", "0"},
        {"CUSTOMIZE/Num Search Option", "0"},
        {"CUSTOMIZE/Logview Display", "0"},
        {"CUSTOMIZE/Trace Save", "0"},
    };
    EXPECT_EQ(fileContents(), expected);
    EXPECT_EQ(s.systemType, 0xFFFF);
    EXPECT_EQ(s.companyName, "Company");
    EXPECT_EQ(s.pbxPort, 6000);
    EXPECT_EQ(app.LangMode(), 1);
}

TEST_F(SettingsTest, OneMissingWindowModeResetsAllTwelve) {
    app.LoadSettings(s);
    auto& p = settings::Profile::instance();
    p.setInt("WNDMODE", "Main", 62);
    p.setInt("WNDMODE", "ListIcon", 30);
    CFrameSettings kept;
    EXPECT_EQ(CQVNApp::ReadWndMode(kept), 1);
    EXPECT_EQ(kept.layoutMode, 62);

    p.remove("WNDMODE", "Park");
    CFrameSettings reset;
    EXPECT_EQ(CQVNApp::ReadWndMode(reset), -1);
    EXPECT_EQ(reset.layoutMode, 60);
    EXPECT_EQ(reset.listIcon, 32);
    EXPECT_EQ(reset.park, 41);
    EXPECT_EQ(p.getInt("WNDMODE", "Main", -1), 60);
    EXPECT_EQ(p.getInt("WNDMODE", "Park", -1), 41);
}

TEST_F(SettingsTest, ColumnOrdersRoundTripAndBadOrdersAreIgnored) {
    s.columnOrders[kStationList] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    app.SaveSettings(s);
    const QString stored =
        settings::Profile::instance().getString("WNDSETTING", "Station Column Order");
    EXPECT_EQ(stored, " 10  9  8  7  6  5  4  3  2  1  0");

    CFrameSettings loaded;
    app.LoadSettings(loaded);
    EXPECT_EQ(loaded.columnOrders[kStationList], s.columnOrders[kStationList]);

    const std::vector<int32_t> identity{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const char* rejected[] = {
        "009000001002003004005006007008",       // nine columns for a ten-column list
        "010000001002003004005006007008009009", // repeated index
        "010000001002003004005006007008010",    // index out of range
        "010000001002",                         // short: missing fields read as 0
        "",
        "abc",
    };
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        CFrameSettings t;
        CQVNApp::ApplyColumnOrder(t, kStationList, text);
        EXPECT_EQ(t.columnOrders[kStationList], identity);
    }
    CFrameSettings zeroPadded;
    CQVNApp::ApplyColumnOrder(zeroPadded, kSpeedList, "005004003002001000");
    EXPECT_EQ(zeroPadded.columnOrders[kSpeedList], (std::vector<int32_t>{4, 3, 2, 1, 0}));
}

TEST_F(SettingsTest, SaveAsksTheListsForTheirOrder) {
    struct Lists : IColumnOrderLists {
        void SaveColumnOrder(ColumnList list, CFrameSettings& st) override {
            if (list == kSpeedList)
                st.columnOrders[list] = {1, 0, 2};
        }
    } lists;
    app.SetColumnOrderLists(&lists);
    app.SaveSettings(s);
    EXPECT_EQ(settings::Profile::instance().getString("WNDSETTING", "Speed Column Order"),
              "  3  1  0  2");
}

TEST_F(SettingsTest, SystemMinusOneIsWrittenBackAs65535) {
    settings::Profile::instance().setInt("WNDSETTING", "System", -1);
    app.LoadSettings(s);
    EXPECT_EQ(s.systemType, 0xFFFF);
    app.SaveSettings(s);
    EXPECT_EQ(fileContents()["WNDSETTING/System"], "65535");
    CFrameSettings again;
    app.LoadSettings(again);
    EXPECT_EQ(again.systemType, 0xFFFF);
}

TEST_F(SettingsTest, ValuesRoundTripThroughSaveAndLoad) {
    app.LoadSettings(s);
    s.systemIps = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"};
    s.pbxAddress = 0xC0A80001;
    s.systemType = 103;
    s.sms.baudRate = 9600;
    s.prefixCodes[14] = "99";
    s.searchOrder[3] = 5;
    s.layoutMode = 61;
    app.SaveSettings(s);
    CFrameSettings t;
    app.LoadSettings(t);
    EXPECT_EQ(t.systemIps, s.systemIps);
    EXPECT_EQ(t.pbxAddress, 0xC0A80001u);
    EXPECT_EQ(t.systemType, 103);
    EXPECT_EQ(t.sms.baudRate, 9600);
    EXPECT_EQ(t.smsInForce.baudRate, 9600);
    EXPECT_EQ(t.prefixCodes[14], "99");
    EXPECT_EQ(t.searchOrder[3], 5);
    EXPECT_EQ(t.layoutMode, 61);
}

TEST_F(SettingsTest, FlagsAreOneOnlyForTheValueOne) {
    CQVNApp::SetInt(keys::AutoLogon, 2);
    CQVNApp::SetInt(keys::EightDigitUse, 1);
    app.LoadSettings(s);
    EXPECT_EQ(s.autoLogon, 0);
    EXPECT_EQ(s.eightDigit, 1);
    EXPECT_EQ(s.startWithWindows, 0);
}

TEST_F(SettingsTest, TraceOptionsAbsentReadAsAllBits) {
    CQVNApp::LoadTraceOptions(s);
    EXPECT_EQ(s.traceMask, 0xFFFF);
    CQVNApp::SaveTraceOptions(s);
    EXPECT_EQ(fileContents()["Trace Options/Trace Packet Options"], "65535");
}

TEST_F(SettingsTest, AutoStartEntryFollowsTheSetting) {
    EXPECT_TRUE(CQVNApp::SetAutoStart());
    QFile entry(settings::autoStartFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec="));
    entry.close();
    EXPECT_TRUE(CQVNApp::ClearAutoStart());
    EXPECT_FALSE(QFile::exists(settings::autoStartFile()));
}

TEST(NameOrder, FamilyNameFirstOnlyForKoreanMode2) {
    EXPECT_EQ(NameOrderFor(2, 0x412), 2);
    EXPECT_EQ(NameOrderFor(1, 0x412), 1);
    EXPECT_EQ(NameOrderFor(2, 0x409), 1);
}

} // namespace settings_test
