/*
 * Checks that program settings survive the trip between memory and the INI profile, and what a
 * load does with absent, malformed or boundary values. Tests fill a CFrameSettings, save it
 * through CQVNApp into the profile singleton, then load a second copy or read the file itself.
 * Besides tests with literal values, some walk settingstable::Rows(), so a row added to the table
 * is covered by them without a new test. The profile is shared state within the process, so a test
 * has to start from a reset one. The last two tests use no fixture and cover name order and system
 * type lookups.
 */
#include "common/settingstable.h"
#include "core/qvnapp.h"
#include "settings/profile.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <variant>

namespace settings_test {

// Everything the profile file holds, as section/key -> text.
std::map<QString, QString> fileContents() {
    // The singleton may still hold unwritten changes, so they are flushed before a second
    // QSettings opens the same file.
    settings::Profile::instance().sync();
    QSettings ini(settings::Profile::instance().file(), QSettings::IniFormat);
    std::map<QString, QString> out;
    for (const QString& k : ini.allKeys())
        out[k] = ini.value(k).toString();
    return out;
}

// Members are constructed before SetUp runs, so `app` and `s` already exist when the profile is
// emptied. A test that needs stored values has to write them in its own body.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }
    CQVNApp app;
    CFrameSettings s;
};

// The maps are compared whole, so an extra key fails as surely as a missing or different one.
// Adding a setting whose default is written at load means extending this list.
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
        {"WNDSETTING/Logview Column Order", "016000001002003004005006007008009010011012013014015"},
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
        {"CUSTOMIZE/Admin Lock", "1"},
    };
    EXPECT_EQ(fileContents(), expected);
    // "WNDSETTING/System" is not in the map above: an absent system type reads as 0xFFFF without a
    // default being stored for it. The flags, such as the automatic log-on, are likewise left out
    // of the file.
    EXPECT_EQ(s.systemType, 0xFFFF);
    EXPECT_EQ(s.companyName, "Company");
    EXPECT_EQ(s.pbxPort, 6000);
    EXPECT_EQ(app.LangMode(), 1);
}

// The twelve window modes stand or fall together: ReadWndMode returns 1 when the set is complete,
// and -1 when one is missing and the whole set went back to its defaults.
TEST_F(SettingsTest, OneMissingWindowModeResetsAllTwelve) {
    // This first load stores all twelve modes; without it the set would be incomplete from the
    // start and the changed values below could not be kept.
    app.LoadSettings(s);
    auto& p = settings::Profile::instance();
    p.setInt("WNDMODE", "Main", 62);
    p.setInt("WNDMODE", "ListIcon", 30);
    CFrameSettings kept;
    EXPECT_EQ(CQVNApp::ReadWndMode(kept), 1);
    EXPECT_EQ(kept.layoutMode, 62);

    // Removing Park alone must also undo the valid 62 in Main and 30 in ListIcon, giving 60 and 32
    // again.
    p.remove("WNDMODE", "Park");
    CFrameSettings reset;
    EXPECT_EQ(CQVNApp::ReadWndMode(reset), -1);
    EXPECT_EQ(reset.layoutMode, 60);
    EXPECT_EQ(reset.listIcon, 32);
    EXPECT_EQ(reset.park, 41);
    // The reset reaches the profile as well as the copy. The fallback of -1 would show up here if
    // a key were still absent.
    EXPECT_EQ(p.getInt("WNDMODE", "Main", -1), 60);
    EXPECT_EQ(p.getInt("WNDMODE", "Park", -1), 41);
}

// A stored order is a run of three-character fields: the number of columns, then the column
// indexes. It is accepted when the count matches the list and the indexes are a permutation of its
// columns.
TEST_F(SettingsTest, ColumnOrdersRoundTripAndBadOrdersAreIgnored) {
    s.columnOrders[kStationList] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    app.SaveSettings(s);
    const QString stored =
        settings::Profile::instance().getString("WNDSETTING", "Station Column Order");
    // Saving pads with spaces: " 10" is the count, "  9" the first index, and so on to "  0",
    // eleven fields in 33 characters.
    EXPECT_EQ(stored, " 10  9  8  7  6  5  4  3  2  1  0");

    CFrameSettings loaded;
    app.LoadSettings(loaded);
    EXPECT_EQ(loaded.columnOrders[kStationList], s.columnOrders[kStationList]);

    // A new copy starts with its columns in natural order, so finding that order afterwards means
    // the text changed nothing. The short text "010000001002" gives 0, 1, 2 and then zeros, which
    // repeat index 0.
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
    // Zero padding is read as well as space padding: "005" announces five columns, then "004" to
    // "000" give the reversed order.
    CFrameSettings zeroPadded;
    CQVNApp::ApplyColumnOrder(zeroPadded, kSpeedList, "005004003002001000");
    EXPECT_EQ(zeroPadded.columnOrders[kSpeedList], (std::vector<int32_t>{4, 3, 2, 1, 0}));
}

// The system type is an unsigned 16-bit copy, so a stored -1 becomes 0xFFFF and is saved as 65535.
// Loading that text gives 0xFFFF again, so the change of spelling does not alter the value.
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
    // The samples aim at the edges: all five addresses, a PBX address above the signed 32-bit
    // range, and the last elements of the prefix codes (index 14) and of the search order (index
    // 3).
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
    // smsInForce was not set by this test; the load fills it from the stored SMS values along with
    // `sms`.
    EXPECT_EQ(t.smsInForce.baudRate, 9600);
    EXPECT_EQ(t.prefixCodes[14], "99");
    EXPECT_EQ(t.searchOrder[3], 5);
    EXPECT_EQ(t.layoutMode, 61);
}

// A flag is a comparison with 1, not a test for non-zero: the stored 2 reads as 0. The start-up
// flag, which is not stored at all, reads as 0 too.
TEST_F(SettingsTest, FlagsAreOneOnlyForTheValueOne) {
    CQVNApp::SetInt(keys::AutoLogon, 2);
    CQVNApp::SetInt(keys::EightDigitUse, 1);
    app.LoadSettings(s);
    EXPECT_EQ(s.autoLogon, 0);
    EXPECT_EQ(s.eightDigit, 1);
    EXPECT_EQ(s.startWithWindows, 0);
}

// The trace mask has its own load and save calls, so this test needs neither LoadSettings nor
// SaveSettings. Absence means 0xFFFF, which is written as decimal 65535.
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
    // The installed desktop entry's fields, with Exec naming this very program.
    const QByteArray text = entry.readAll();
    // The newlines on both sides make the match cover a whole line, so a longer value or a key
    // that merely ends in "Exec" does not pass. The quotes keep a program path with spaces in one
    // piece.
    EXPECT_TRUE(
        text.contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));
    EXPECT_TRUE(text.contains("\nIcon=net.tarvo.Attendant\n"));
    EXPECT_TRUE(text.contains("\nCategories=Office;Telephony;\n"));
    EXPECT_TRUE(text.contains("\nX-GNOME-Autostart-enabled=true\n"));
    entry.close();
    // Clearing removes the entry file itself; it does not just switch the enabled line to false.
    EXPECT_TRUE(CQVNApp::ClearAutoStart());
    EXPECT_FALSE(QFile::exists(settings::autoStartFile()));
}

using settingstable::Access;
using settingstable::FlagAccess;
using settingstable::Row;

// Joins several lambdas into one visitor for std::visit by inheriting their call operators. As an
// aggregate it needs no deduction guide in C++20. A field type that no lambda accepts is a compile
// error, which points to the place to extend.
template <class... F> struct Overloaded : F... { using F::operator()...; };

// Gives the copy of `row` a value unlike its default; the n-th row gets its own value. The
// unsigned 32-bit copy (the PBX address) gets all bits, the old "absent" -1.
void setSample(const Row& row, int n, CFrameSettings& s) {
    // There is no catch-all lambda here, so a new field type in the table needs a sample of its
    // own. Reversing a column order keeps it a permutation, which the load accepts, while making
    // it differ from the natural order.
    std::visit(Overloaded{
                   [&](const Access<int32_t>& a) {
                       // A number row with default 6000 at position 3 gets 7003. The default must
                       // be held as an int32_t, since std::get throws otherwise.
                       a.ref(s) = std::get<int32_t>(row.defaultValue) + 1000 + n;
                   },
                   [&](const FlagAccess& a) { a.value.ref(s) = 1; },
                   [&](const Access<uint32_t>& a) { a.ref(s) = 0xFFFFFFFF; },
                   [&](const Access<uint16_t>& a) { a.ref(s) = uint16_t(0x1200 + n); },
                   [&](const Access<QString>& a) {
                       // The colon, umlaut, comma and quotes are there to exercise the escaping
                       // and quoting of text in the INI file.
                       a.ref(s) = QString("%1: \u00fc, \"%2\"").arg(row.key).arg(n);
                   },
                   [&](const Access<std::vector<int32_t>>& a) { std::ranges::reverse(a.ref(s)); },
               },
               row.field);
}

// The copy of `row` as text, to compare and to show.
std::string copyText(const Row& row, const CFrameSettings& s) {
    // The generic lambda at the end takes the remaining number types; the flag, text and column
    // order cases win over it as better matches. Text for every type lets a single EXPECT_EQ
    // compare any two rows.
    const QString text =
        std::visit(Overloaded{
                       [&](const FlagAccess& a) { return QString::number(a.value.get(s)); },
                       [&](const Access<QString>& a) { return a.get(s); },
                       [&](const Access<std::vector<int32_t>>& a) {
                           return CQVNApp::FormatColumnOrder(a.get(s));
                       },
                       [&](const auto& a) { return QString::number(a.get(s)); },
                   },
                   row.field);
    return text.toStdString();
}

// Flag rows are the ones that the whole-profile save skips, so callers must store them separately.
bool isFlag(const Row& row) {
    return std::holds_alternative<FlagAccess>(row.field);
}

// Every row with a value of its own; the flags are also stored, as their setters do.
CFrameSettings samples() {
    // This also writes to the profile: a caller that wants absent values has to reset the profile
    // after the call, not before it.
    CFrameSettings s;
    int n = 0;
    for (const Row& row : settingstable::Rows()) {
        setSample(row, n++, s);
        if (isFlag(row))
            settings::Profile::instance().setInt(row.section, row.key, 1);
    }
    return s;
}

// Comparing whole tables needs both calls, because the trace options are loaded by a function of
// their own.
void loadAll(CQVNApp& app, CFrameSettings& s) {
    app.LoadSettings(s);
    CQVNApp::LoadTraceOptions(s);
}

TEST_F(SettingsTest, EveryRowIsSavedAndLoadedBackEqual) {
    const CFrameSettings defaults;
    const CFrameSettings saved = samples();
    // A sample equal to its default would let a row pass below even if it were neither saved nor
    // loaded, so this is checked first.
    for (const Row& row : settingstable::Rows())
        ASSERT_NE(copyText(row, saved), copyText(row, defaults)) << row.key;
    // The saves work on a copy, so `saved` remains the untouched reference for the comparison.
    CFrameSettings copy = saved;
    app.SaveSettings(copy);
    CQVNApp::SaveTraceOptions(copy);

    CFrameSettings loaded;
    loadAll(app, loaded);
    for (const Row& row : settingstable::Rows())
        EXPECT_EQ(copyText(row, loaded), copyText(row, saved)) << row.key;
    // The in-force fields are not compared through the table here: the load must set the SMS block
    // from `sms` and the master address from the first of the five.
    EXPECT_EQ(loaded.smsInForce.baudRate, saved.sms.baudRate);
    EXPECT_EQ(loaded.smsMasterIpInForce, saved.smsMasterIps[0]);

    // The whole-profile save leaves the flags to their setters.
    loaded.autoLogon = 0;
    // The copy now says 0 while the profile holds the 1 stored by samples(); the 1 must survive
    // the save.
    app.SaveSettings(loaded);
    EXPECT_EQ(CQVNApp::GetInt(keys::AutoLogon), 1);
}

TEST_F(SettingsTest, AbsentValuesGiveEveryCopyItsDefault) {
    const CFrameSettings before = samples();
    // The load starts from a copy full of samples, so a default that is not actually assigned
    // shows up as a leftover. A new copy would hide that.
    CFrameSettings s = before;
    // Comes after samples(), which stored the flags as 1; with the order reversed they would not
    // be absent.
    testenv::resetProfile();
    loadAll(app, s);
    const CFrameSettings defaults;
    CFrameSettings expected = defaults;
    // The station default order counts 9 columns for a list of 10: it does not fit, so that
    // list keeps the order it has. The call log's lists all 16 columns.
    expected.columnOrders[kStationList] = before.columnOrders[kStationList];
    for (const Row& row : settingstable::Rows())
        EXPECT_EQ(copyText(row, s), copyText(row, expected)) << row.key;

    // A new copy holds those defaults.
    EXPECT_EQ(defaults.pbxPort, 6000);
    EXPECT_EQ(defaults.pbxAddress, 0u);
    EXPECT_EQ(defaults.sms.baudRate, 19200);
    EXPECT_EQ(defaults.smsInForce.baudRate, 19200);
    EXPECT_EQ(defaults.sms.sendType, 2);
    EXPECT_EQ(defaults.searchOrder, (std::array<int32_t, 4>{0, 17, 12, 16}));
    EXPECT_EQ(defaults.scheduleAutoTime, 15);
    EXPECT_EQ(defaults.layoutMode, 60);
    EXPECT_EQ(defaults.listIcon, 32);
    EXPECT_EQ(defaults.nameViewType, 110);
    EXPECT_EQ(defaults.systemType, 0xFFFF);
    EXPECT_EQ(defaults.traceMask, 0xFFFF);
    EXPECT_EQ(defaults.companyName, "Company");
    EXPECT_EQ(defaults.columnOrders[kStationList].size(), 10u);
}

TEST_F(SettingsTest, AStoredMinusOneIsAValueNotAnAbsence) {
    auto& p = settings::Profile::instance();
    // Rows whose default is text are skipped: names, paths and column orders have no numeric -1 to
    // confuse with absence.
    for (const Row& row : settingstable::Rows())
        if (!std::holds_alternative<const char*>(row.defaultValue))
            p.setInt(row.section, row.key, -1);
    CFrameSettings s;
    EXPECT_EQ(CQVNApp::ReadWndMode(s), 1); // no window mode is missing
    loadAll(app, s);
    EXPECT_EQ(s.layoutMode, -1);
    EXPECT_EQ(s.pbxPort, -1);
    EXPECT_EQ(s.sms.baudRate, -1);
    EXPECT_EQ(s.searchOrder[0], -1);
    EXPECT_EQ(s.pbxAddress, 0xFFFFFFFFu); // 255.255.255.255, not "none configured"
    EXPECT_EQ(s.systemType, 0xFFFF);
    EXPECT_EQ(s.traceMask, 0xFFFF);
    // The stored -1 is present, but it is not 1, so the flag reads as off.
    EXPECT_EQ(s.autoLogon, 0);
    // Nothing was taken for absent, so no default was written over the stored values.
    EXPECT_EQ(p.getInt("WNDSETTING", "Port", 0), -1);
    // The fallback passed here is 0, so a result of -1 can come only from the stored value.
    EXPECT_EQ(p.getInt("WNDMODE", "Main", 0), -1);

    // What is not a number is absent: the default, written back.
    p.setString("WNDSETTING", "Port", "sixty");
    // Loading into the same copy also shows that the default replaces the -1 left in pbxPort by
    // the previous load.
    loadAll(app, s);
    EXPECT_EQ(s.pbxPort, 6000);
    EXPECT_EQ(p.getInt("WNDSETTING", "Port", 0), 6000);
}

// A profile's lines as section/key -> value, as they stand in the file.
std::map<QString, QString> rawLines(const QString& file) {
    // Lines are read without QSettings, so escapes and quotes stay as written. Keys look like
    // "[WNDSETTING]Port". The split is at the first '=', so a value such as a URL may contain more
    // of them, and lines without a key are skipped.
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
    std::map<QString, QString> out;
    QString section;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('['))
            section = line;
        else if (const qsizetype eq = line.indexOf('='); eq > 0)
            out[section + line.left(eq)] = line.mid(eq + 1);
    }
    return out;
}

// Guards compatibility in both directions: an existing profile must load to these exact values,
// and saving them must reproduce its lines.
TEST_F(SettingsTest, AProfileWrittenBeforeTheTableReadsTheSame) {
    const QString fixture = TARVO_SOURCE_DIR "/tests/core/data/existing-profile.ini";
    const QString file = testenv::root() + "/config/existing-profile.ini";
    // QFile::copy refuses to overwrite, so a copy left by an earlier run would make the next step
    // fail.
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(fixture, file));
    // QFile::copy carries over the permissions of the source. A read-only source tree would
    // otherwise leave a profile that cannot be written.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    settings::Profile::instance().setFile(file);

    CFrameSettings s;
    loadAll(app, s);
    EXPECT_EQ(app.LangMode(), 2);
    EXPECT_EQ((std::array{s.staSize, s.dlgOrInform, s.keypad, s.groupInfo, s.listIcon, s.park,
                          s.phoneRegist, s.layoutMode, s.coLineView, s.wakeupOrRecorder,
                          s.groupOrSelectStn, s.nameViewType}),
              (std::array{2, 21, 10, 70, 30, 40, 52, 62, 80, 91, 101, 111}));
    EXPECT_EQ(s.columnOrders[kStationList], (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(s.columnOrders[kPhoneBookList],
              (std::vector<int32_t>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13}));
    EXPECT_EQ(s.columnOrders[kSpeedList], (std::vector<int32_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(s.columnOrders[kCallLogList],
              (std::vector<int32_t>{15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(s.pbxAddress, 0xC0A80A14u);
    EXPECT_EQ(s.systemIps, (std::array<QString, 5>{"192.168.10.20", "192.168.10.21", "10.0.0.3",
                                                   "10.0.0.4", "pbx.local"}));
    EXPECT_EQ(s.pbxPort, 6001);
    EXPECT_EQ(s.consoleNumber, "1234");
    EXPECT_EQ(s.smsUrl, "http://sms.example/send?a=1,b=2");
    EXPECT_EQ((std::array{s.sms.master, s.sms.sendType, s.sms.comPort, s.sms.baudRate, s.sms.parity,
                          s.sms.dataBits, s.sms.stopBits, s.sms.flow}),
              (std::array{0, 1, 3, 9600, 2, 7, 2, 1}));
    EXPECT_EQ(s.sms.inPath, "/srv/sms/in");
    EXPECT_EQ(s.sms.outPath, "/srv/sms/out");
    EXPECT_EQ(s.sms.protocolPath, "/srv/sms/log");
    EXPECT_EQ(s.sms.givenId, "ATT01");
    EXPECT_EQ(s.smsMasterIps,
              (std::array<QString, 5>{"10.1.0.1", "10.1.0.2", "10.1.0.3", "10.1.0.4", "10.1.0.5"}));
    EXPECT_EQ(s.smsInForce.baudRate, 9600);
    EXPECT_EQ(s.smsInForce.givenId, "ATT01");
    EXPECT_EQ(s.smsMasterIpInForce, "10.1.0.1");
    EXPECT_EQ(s.systemType, 103);
    EXPECT_EQ(s.forwardNumber, "2000");
    EXPECT_EQ(s.companyName, "M\u00fcller & S\u00f6hne; \"Hotel\", Bar");
    EXPECT_EQ((std::array{s.startWithWindows, s.autoLogon, s.eightDigit}), (std::array{1, 1, 1}));
    EXPECT_EQ(s.coAccessCode, "9");
    EXPECT_EQ(s.internationalCode, "00");
    EXPECT_EQ(s.countryCode, "49");
    EXPECT_EQ(s.areaCode, "30");
    // The fifteen codes run from 801 to 815, so a shifted or swapped index is noticed.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(s.prefixCodes[i], QString::number(801 + i));
    EXPECT_EQ((std::array{s.outlookAutoStart, s.outlookPopupUse, s.outlookInCallPopup,
                          s.outlookOutCallPopup, s.scheduleAutoLoad, s.scheduleAutoTime}),
              (std::array{1, 1, 1, 1, 1, 30}));
    EXPECT_EQ(s.searchOrder, (std::array<int32_t, 4>{16, 12, 17, 0}));
    EXPECT_EQ((std::array{s.charSearchOption, s.numSearchOption, s.logviewDisplay, s.traceSave}),
              (std::array{1, 1, 1, 1}));
    EXPECT_EQ(s.traceMask, 0x123);
    EXPECT_EQ(s.saveTrace, 1);
    // These two values are read straight from the profile, not from the copy, so they must be
    // checked before the reset below.
    EXPECT_EQ(CQVNApp::GetLargeBtnOrderByName(), 1);
    EXPECT_EQ(CQVNApp::GetUserType(), "Pelmar");

    // Saved into an empty profile, every value the saves write stands as it stood: the same
    // keys, numbers, quoting and escapes.
    testenv::resetProfile();
    // `s` still holds what was loaded from the older profile, and it is now the sole source of the
    // values written.
    app.SaveSettings(s);
    CQVNApp::SaveTraceOptions(s);
    // rawLines opens the file directly, so pending changes have to be on disk first.
    settings::Profile::instance().sync();
    // Read from the fixture itself, not from the working copy, which the load may have extended
    // with defaults.
    std::map<QString, QString> expected = rawLines(fixture);
    // Flags and values with separate setters are not part of the saves, so they are taken out of
    // the expectation. The names carry %20 because rawLines does not decode keys. Requiring one
    // erased entry proves that the fixture really has the key.
    for (const char* unsaved :
         {"[WNDSETTING]Start%20TarvoQVN%20on%20Start%20Window",
          "[WNDSETTING]TarvoQVN%20Auto%20Logon", "[WNDSETTING]eightdigit%20use",
          "[WNDSETTING]Large%20Btn%20Order%20by%20Name", "[UserInfo]UserType"})
        ASSERT_EQ(expected.erase(unsaved), 1u) << unsaved;
    std::map<QString, QString> saved = rawLines(settings::Profile::instance().file());
    // Values of this program's own, which the older profile did not know: saved all the same.
    EXPECT_EQ(saved.erase("[WNDSETTING]SMS%20Relay%20Clients"), 1u);
    EXPECT_EQ(saved.erase("[CUSTOMIZE]Admin%20Lock"), 1u);
    EXPECT_EQ(saved, expected);
}

// Result 2 needs both conditions: mode 2 and language 0x412. With either one changed, as in (1,
// 0x412) or (2, 0x409), the result is 1.
TEST(NameOrder, FamilyNameFirstOnlyForKoreanMode2) {
    EXPECT_EQ(NameOrderFor(2, 0x412), 2);
    EXPECT_EQ(NameOrderFor(1, 0x412), 1);
    EXPECT_EQ(NameOrderFor(2, 0x409), 1);
}

TEST(SystemType, ConfiguredTypeIsReadFromTheProfile) {
    // This test has no fixture, so it empties the profile itself; a system type left by an earlier
    // test would break the 255 checks.
    testenv::resetProfile();
    EXPECT_EQ(CQVNApp::GetSystemFamily(-1), 255); // no "System" stored
    EXPECT_EQ(CQVNApp::GetSystemGeneration(), 255);
    CQVNApp::SetInt(keys::System, 103);
    EXPECT_EQ(CQVNApp::GetSystemFamily(-1), 2);
    EXPECT_EQ(CQVNApp::GetSystemGeneration(), 1);
    // An argument other than -1 is used in place of the stored type: 16 gives family 3 although
    // the profile still holds 103, which gives family 2.
    EXPECT_EQ(CQVNApp::GetSystemFamily(16), 3);
    // The stored number is 65600; cut to 16 bits it is 64, which belongs to family 1.
    CQVNApp::SetInt(keys::System, 0x10000 + 64); // only the low 16 bits count
    EXPECT_EQ(CQVNApp::GetSystemFamily(-1), 1);
}

} // namespace settings_test
