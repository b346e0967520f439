// The option dialog: address parsing, the lists of last used addresses, the system type list,
// the display page's values, the apply sequence against a settings fixture, and the dialog's
// pages, SMS controls and buttons.
#include "boxrecorder.h"
#include "testenv.h"

#include "common/settingkeys.h"
#include "core/optiondlg.h"
#include "core/optionmodel.h"
#include "msg/messages.h"
#include "ui/captionbar.h"
#include "ui/skinbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace options_test {

using namespace options;

// Records what the apply does outside the settings, in order.
struct RecordingHost : IOptionHost {
    // The fields are the state the options code asks for, and a test sets them before the apply.
    // Calls that act outside the settings append one line to the log, so one list comparison
    // checks both the steps and their order.
    bool loggedOn = false;
    QString sessionNumber = "2000";
    QStringList stations{"100", "101", "2000"};
    QString adapter;
    int langMode = 1;
    bool nameOrderChange = false;
    QStringList log;

    bool IsLoggedOn() const override { return loggedOn; }
    QString SessionNumber() const override { return sessionNumber; }
    bool StationExists(const QString& n) const override { return stations.contains(n); }
    QString ConfiguredAdapter() const override { return adapter; }
    // The new adapter is kept as well as logged, so a later query returns what was written.
    void WriteConfiguredAdapter(const QString& d) override {
        adapter = d;
        log << "adapter " + d;
    }
    void SetAutoStart(bool on) override { log << QString("autostart %1").arg(on); }
    // The key's own name goes into the log, as in "flag eightdigit use=1", so a test sees which
    // flag was written.
    void WriteFlag(const keys::IntKey& key, int value) override {
        log << QString("flag %1=%2").arg(key.key).arg(value);
    }
    int LangMode() const override { return langMode; }
    // A language change is not logged; tests read langMode instead.
    void SetLangMode(int mode) override { langMode = mode; }
    void SaveSettings() override { log << "save"; }
    void Warn(const QString& text) override { log << "warn " + text; }
    void PostSpeedReload() override { log << "speed reload"; }
    void SetTitle(const QString& n) override { log << "title " + n; }
    // This answer decides whether the name order counts as changed. It is not logged, but
    // ApplyNameOrder is.
    bool SetNameOrder(int) override { return nameOrderChange; }
    void ApplyNameOrder() override { log << "name order"; }
    void RebuildToolup() override { log << "toolup"; }
    // The mask is logged in hexadecimal, so a set of windows reads as bits, such as 0x3c0.
    void ShowWindows(unsigned mask) override { log << QString("show 0x%1").arg(mask, 0, 16); }
    void ShowKeypad(bool show) override { log << (show ? "keypad shown" : "keypad hidden"); }
    void RedrawKeypad() override { log << "keypad redrawn"; }
    void PostSettingsChanged() override { log << "settings changed"; }
    void ShowSelectedStations() override { log << "selected stations"; }
    void RecalcChildLayout() override { log << "layout"; }
    void RebuildMenuButtons() override { log << "menu"; }

    // The anchor keeps only entries that start with "warn ", so other steps do not disturb a count
    // of warnings.
    QStringList Warnings() const { return log.filter(QRegularExpression("^warn ")); }
};

// The last steps every apply ends with.
const QStringList kTail{"selected stations", "layout", "show 0x3c0", "save", "menu"};

TEST(OptionModel, ParseIPAddress) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {
        {"10.0.0.1", 0x0A000001},
        {"192.168.0.10", 3232235530u},
        {"0.0.0.0", 0},
        {"255.255.255.254", 0xFFFFFFFE},
        {"1.2.3.256", kInvalidAddress},
        {"1..3.4", kInvalidAddress},
        {"1.2.3.4.5", kInvalidAddress},
        {".1.2.3", kInvalidAddress},
        {"1.2.3", kInvalidAddress},
        {"", kInvalidAddress},
        {" 1.2.3.4", kInvalidAddress},
        {"1.2.3.4 ", kInvalidAddress},
        {"1.2.3.0004", kInvalidAddress},
        {"a.b.c.d", kInvalidAddress},
        {"1.2.3.-4", kInvalidAddress},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIPAddress(c.text), c.value) << c.text;
    EXPECT_EQ(AddressText(0x0A000001), "10.0.0.1");
}

TEST(OptionModel, MostRecentlyUsedOfFive) {
    QStringList list{"1.1.1.1", "2.2.2.2", "3.3.3.3"};
    // An address already in the list moves to the front and is not entered twice.
    UpdateMru(list, "2.2.2.2");
    EXPECT_EQ(list, (QStringList{"2.2.2.2", "1.1.1.1", "3.3.3.3"}));
    UpdateMru(list, "4.4.4.4");
    UpdateMru(list, "5.5.5.5");
    EXPECT_EQ(list.size(), 5);
    UpdateMru(list, "6.6.6.6");
    EXPECT_EQ(list, (QStringList{"6.6.6.6", "5.5.5.5", "4.4.4.4", "2.2.2.2", "1.1.1.1"}));
    const auto copies = MruCopies(list);
    EXPECT_EQ(copies[4], "1.1.1.1");
    // Empty slots are dropped wherever they stand, and the rest keep their order.
    EXPECT_EQ(MruList({"a", "", "b", "", ""}), (QStringList{"a", "b"}));
}

TEST(OptionModel, SystemTypeList) {
    const QStringList maker = SystemTypeEntries(false);
    const QStringList partner = SystemTypeEntries(true);
    ASSERT_EQ(maker.size(), 26);
    ASSERT_EQ(partner.size(), 6);
    EXPECT_EQ(maker.last(), "NOT SELECTED");
    struct Case {
        bool partner;
        uint16_t code;
        const char* selected; // nullptr: none
    };
    // The same code can name different models: 64 is one name in the maker's list and another in
    // the partner's. A code unknown to the maker's list falls back to its NOT SELECTED entry,
    // whereas the partner's list gives -1 for code 16.
    const Case cases[] = {
        {false, 16, "NRV-300 OFFICE"},
        {false, 48, "NRV-300E OFFICE"},
        {false, 64, "Quvex-300 OFFICE"}, // the partner name is looked for first, in vain
        {true, 64, "VORLANIX-300 OFFICE"},
        {true, 103, "WBQ IP 300"},
        {true, 16, nullptr}, // no partner model of that code
        {false, 255, "NOT SELECTED"},
        {false, 0xFFFF, "NOT SELECTED"},
        {false, 7, "NOT SELECTED"},
    };
    for (const Case& c : cases) {
        const QStringList& entries = c.partner ? partner : maker;
        const int at = SystemTypeIndex(entries, c.code);
        if (c.selected)
            EXPECT_EQ(entries.value(at), c.selected) << c.code;
        else
            EXPECT_EQ(at, -1) << c.code;
    }
    // The lookup by name needs the exact spelling, including case. A name it does not find gives
    // 255, the same code as NOT SELECTED.
    EXPECT_EQ(SystemTypeCode("WBQ IP 100"), 104);
    EXPECT_EQ(SystemTypeCode("Quvex-1200 HOTEL"), 105);
    EXPECT_EQ(SystemTypeCode("quvex-1200 hotel"), 255);
    EXPECT_EQ(SystemTypeCode("NOT SELECTED"), 255);
    // The name decides, not the code: a Quvex model shows the box, but one of the Quvex-ZQ line
    // does not.
    EXPECT_TRUE(ShowsEightDigit("Quvex-300 OFFICE"));
    EXPECT_FALSE(ShowsEightDigit("Quvex-ZQ 300 OFFICE"));
    EXPECT_FALSE(ShowsEightDigit("VORLANIX-300 OFFICE"));
}

TEST(OptionModel, DisplayValuesBothWays) {
    CFrameSettings s;
    s.listIcon = 31;
    s.staSize = 7; // unknown: the first button
    s.park = 40;
    s.dlgOrInform = 21;
    s.groupOrSelectStn = 101;
    s.nameViewType = 110;
    s.wakeupOrRecorder = 91;
    // The language is passed beside the settings because it is not part of them. Modes count from
    // 1 and choices from 0, so mode 2 becomes choice 1.
    const DisplayChoices d = LoadDisplay(s, 2);
    EXPECT_EQ(d, (DisplayChoices{1, 0, 1, 0, 0, 1, 1, 1}));
    CFrameSettings out;
    // A choice of -1 means that no button of the group is checked.
    StoreDisplay(DisplayChoices{-1, -1, -1, -1, -1, -1, -1, -1}, out);
    EXPECT_EQ(out.listIcon, 30); // nothing checked: the third, or the second of two
    EXPECT_EQ(out.staSize, 2);
    EXPECT_EQ(out.park, 41);
    EXPECT_EQ(out.dlgOrInform, 21);
    // Storing the loaded choices must give back the values they came from. staSize is left out of
    // the comparison, since its unknown 7 was already turned into the first button on loading.
    StoreDisplay(d, out);
    EXPECT_EQ(out.listIcon, 31);
    EXPECT_EQ(out.dlgOrInform, 21);
    EXPECT_EQ(out.wakeupOrRecorder, 91);
}

class OptionApply : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are filled first because display and values are copies taken from them. A
        // test that changes s and wants the pages to show it must load them again.
        s.systemType = 16;
        s.consoleNumber = "2000";
        s.pbxPort = 6000;
        // Mode 1 is also the recording host's initial mode, so an untouched page carries no
        // language change.
        display = LoadDisplay(s, 1);
        values = LoadConnection(s, "", {}, false);
    }
    CFrameSettings s;
    RecordingHost host;
    DisplayChoices display;
    ConnectionValues values;
    testenv::ServiceBoxes boxes;
};

TEST_F(OptionApply, UntouchedPagesStoreNothingNewAndSave) {
    EXPECT_TRUE(ApplySettings(display, values, s, host, nullptr));
    // The title and the tool bar are refreshed even when nothing has changed.
    EXPECT_EQ(host.log, (QStringList{"title 2000", "toolup"} + kTail));
}

TEST_F(OptionApply, DisplayStepsFollowWhatChanged) {
    struct Case {
        const char* name;
        int park, keypad, keypadSetting, language, nameOrder;
        QStringList middle; // between the tool bar and the common tail
    };
    // The first row and the language row differ only in the language, yet 0x10 is logged in one
    // and 0xfff in the other: after a language change a single call for the full mask takes the
    // place of the narrower one. Setting 10 is the shown keypad and 11 the hidden one, and only a
    // shown one gets the extra "keypad shown" step.
    const Case cases[] = {
        {"park shown", 0, 0, 11, 0, 0, {"show 0x10"}},
        {"keypad to its own window while shown", 1, 1, 10, 0, 0, {"keypad shown", "show 0x8"}},
        {"keypad to its own window while hidden", 1, 1, 11, 0, 0, {"show 0x8"}},
        {"language changed", 0, 0, 11, 1, 0, {"show 0xfff", "keypad redrawn", "settings changed"}},
        {"language and name order changed",
         1,
         0,
         11,
         1,
         1,
         {"show 0xfff", "keypad redrawn", "settings changed", "name order"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An apply writes into the settings and the connection values, so each row works on its
        // own copies.
        CFrameSettings settings = s;
        settings.keypad = c.keypadSetting;
        // A new host also puts the language mode back to 1, without which a row after a language
        // change would start from mode 2.
        host = RecordingHost{};
        host.nameOrderChange = c.nameOrder;
        DisplayChoices d = display;
        d.park = c.park;
        d.keypad = c.keypad;
        d.language = c.language;
        ConnectionValues v = values;
        ASSERT_TRUE(ApplySettings(d, v, settings, host, nullptr));
        EXPECT_EQ(host.log, (QStringList{"title 2000", "toolup"} + c.middle + kTail));
        EXPECT_EQ(host.langMode, c.language + 1);
    }
    // Back from the pop-up keypad: it is closed.
    CFrameSettings settings = s;
    // The display choices were loaded before this assignment and still hold the former value, so
    // the apply sees a change away from 21.
    settings.dlgOrInform = 21;
    host = RecordingHost{};
    ApplySettings(display, values, settings, host, nullptr);
    // mid(2, 2) skips the title and tool bar steps and takes the two that belong to the keypad.
    EXPECT_EQ(host.log.mid(2, 2), (QStringList{"keypad hidden", "show 0x8"}));
}

TEST_F(OptionApply, ConnectionSteps) {
    values.adapters = {"eth0", "wlan0"};
    // This index picks wlan0 while the host still has eth0, so the adapter is both written and
    // warned about.
    values.adapterIndex = 1;
    // The index is looked up by name, so the test does not depend on where the model stands in the
    // list.
    values.systemTypeIndex = values.systemTypes.indexOf("Quvex-300 OFFICE");
    // The blanks must be trimmed before parsing, because ParseIPAddress refuses an address with a
    // space on either side.
    values.pbxAddressText = "  10.0.0.7 ";
    values.portText = "6010";
    values.consoleNumber = " 2100 ";
    values.eightDigit = 1;
    values.forwardNumber = "101";
    values.startWithWindows = 1;
    values.autoLogon = 1;
    values.smsMaster = 0;
    values.smsMasterText = "10.0.0.9";
    // An empty company name is not stored as such; the text "Company" takes its place.
    values.companyName = "";
    host.adapter = "eth0";
    EXPECT_TRUE(ApplyConnection(values, s, host));
    // The whole list is compared, so a step that is added, dropped or moved fails the test. The
    // address, the port and the forward number go only into the settings and leave no entry of
    // their own.
    EXPECT_EQ(host.log,
              (QStringList{"adapter wlan0",
                           "warn The new network adapter is used after the program is "
                           "started again.",
                           "speed reload", "flag eightdigit use=1", "title 2100", "autostart 1",
                           "flag Start TarvoQVN on Start Window=1", "flag TarvoQVN Auto Logon=1",
                           "warn The SMS relay uses the new settings after the program "
                           "is started again."}));
    EXPECT_EQ(s.systemType, 64);
    EXPECT_EQ(s.pbxAddress, 0x0A000007u);
    EXPECT_EQ(s.systemIps[0], "10.0.0.7");
    // The page's own list of last used addresses is updated along with the stored one, so the
    // dialog can show it without loading again.
    EXPECT_EQ(values.pbxAddresses, QStringList{"10.0.0.7"});
    EXPECT_EQ(s.pbxPort, 6010);
    EXPECT_EQ(s.consoleNumber, "2100");
    EXPECT_EQ(s.eightDigit, 1);
    EXPECT_EQ(s.forwardNumber, "101");
    EXPECT_EQ(s.startWithWindows, 1);
    EXPECT_EQ(s.autoLogon, 1);
    EXPECT_EQ(s.sms.master, 0);
    EXPECT_EQ(s.smsMasterIps[0], "10.0.0.9");
    EXPECT_EQ(s.companyName, "Company");

    // The same values again change nothing and warn of nothing.
    host.log.clear();
    values.adapterIndex = 0;
    // With no adapter configured, eth0 is written without the restart warning; that comes when one
    // adapter replaces another.
    host.adapter.clear();
    EXPECT_TRUE(ApplyConnection(values, s, host));
    // The title is set even though the console number is the same.
    EXPECT_EQ(host.log, (QStringList{"adapter eth0", "title 2100"}));
}

TEST_F(OptionApply, RefusedValues) {
    struct Case {
        const char* name;
        // Each setter spoils one value of an otherwise valid set, so the single warning counted
        // below can come only from that value.
        std::function<void(ConnectionValues&, RecordingHost&)> set;
        bool accepted;
        QString warning;
    };
    const Case cases[] = {
        {"an invalid PBX address is reported and left",
         [](ConnectionValues& v, RecordingHost&) { v.pbxAddressText = "10.0.0.300"; }, false,
         "warn [10.0.0.300] is not a valid address"},
        {"an invalid port", [](ConnectionValues& v, RecordingHost&) { v.portText = "0"; }, false,
         "warn The port must be a number"},
        {"an empty console number",
         [](ConnectionValues& v, RecordingHost&) { v.consoleNumber = "  "; }, true,
         "warn Enter the console number"},
        {"a forward number no station has, while logged on",
         [](ConnectionValues& v, RecordingHost& h) {
             // Being logged on is part of the case, since the forward number is held against the
             // station list only then. 555 is not among the host's stations 100, 101 and 2000.
             h.loggedOn = true;
             v.forwardNumber = "555";
         },
         false, "warn Forward to another station"},
        {"the console's own number as forward, while logged on",
         [](ConnectionValues& v, RecordingHost& h) {
             h.loggedOn = true;
             // The number 2000 does exist as a station, so it is refused for being the console's
             // own and not for being unknown.
             v.forwardNumber = "2000";
         },
         false, "warn Forward to another station"},
        {"an invalid SMS master address",
         [](ConnectionValues& v, RecordingHost&) { v.smsMasterText = "1.2.3"; }, false,
         "warn [1.2.3] is not a valid address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameSettings settings = s;
        // These two values differ from the fixture's, so the checks below can tell a value that
        // was left alone from one that was written.
        settings.pbxAddress = 0x01020304;
        settings.forwardNumber = "100";
        RecordingHost h;
        ConnectionValues v = values;
        c.set(v, h);
        EXPECT_EQ(ApplyConnection(v, settings, h), c.accepted);
        const QStringList warnings = h.Warnings();
        // An assertion, not an expectation: the next line reads warnings[0], which must exist.
        ASSERT_EQ(warnings.size(), 1) << h.log.join('|').toStdString();
        // Only the start of the text is compared, so a warning may go on after it.
        EXPECT_TRUE(warnings[0].startsWith(c.warning)) << warnings[0].toStdString();
        EXPECT_EQ(settings.pbxAddress, 0x01020304u);
        EXPECT_EQ(settings.pbxPort, 6000);
        EXPECT_EQ(settings.consoleNumber, "2000");
        // The case name selects the rows for this check, so a row about the forward number needs
        // "forward" in its name.
        if (!c.accepted && QString(c.name).contains("forward")) {
            EXPECT_EQ(settings.forwardNumber, "100");
        }
    }
    // While logged off the console's own number is accepted as forward number.
    values.forwardNumber = "2000";
    EXPECT_TRUE(ApplyConnection(values, s, host));
    EXPECT_EQ(s.forwardNumber, "2000");
}

TEST_F(OptionApply, PartnerProfileWithAMakerTypeStoresNotSelected) {
    // The last argument asks for the partner's list. Type 16 is not in it, so nothing is selected,
    // and an apply with index -1 stores 255 over the 16.
    values = LoadConnection(s, "", {}, true);
    EXPECT_EQ(values.systemTypeIndex, -1);
    ApplyConnection(values, s, host);
    EXPECT_EQ(s.systemType, 255);
    // Dropping the type to 255 does not post the speed reload that a change to a real model, such
    // as 64, does.
    EXPECT_FALSE(host.log.contains("speed reload"));
}

TEST_F(OptionApply, LoadConnectionSelectsTheConfiguredAdapter) {
    const std::vector<NetAdapter> table{{0, "10.1.1.1", "eth0", "eth0", ""},
                                        {1, "10.2.2.2", "Wireless", "wlan0", ""}};
    s.systemIps = {"1.1.1.1", "", "3.3.3.3", "", ""};
    // The stored name matches "Wireless" although the case differs, and the address shown is taken
    // from that row of the table.
    const ConnectionValues v = LoadConnection(s, "wireless", table, false);
    EXPECT_EQ(v.adapterIndex, 1);
    EXPECT_EQ(v.adapterAddress, "10.2.2.2");
    // The empty slots between and after the addresses are closed up, and the first address left
    // becomes the text of the field.
    EXPECT_EQ(v.pbxAddresses, (QStringList{"1.1.1.1", "3.3.3.3"}));
    EXPECT_EQ(v.pbxAddressText, "1.1.1.1");
    // A configured adapter that is no longer in the table selects nothing, not the first row.
    EXPECT_EQ(LoadConnection(s, "gone", table, false).adapterIndex, -1);
}

// A profile that names the PBX only by "IP" (no last-used list, as a script writes it): the
// page shows that address, and OK untouched keeps it and starts the list with it.
TEST_F(OptionApply, TheAddressInForceShowsWithoutTheLastUsedList) {
    // 0x7F is 127, so this is 127.0.0.2. The last-used slots stay empty, which leaves the stored
    // address as the only source for the field.
    s.pbxAddress = 0x7F000002;
    values = LoadConnection(s, "", {}, false);
    EXPECT_EQ(values.pbxAddressText, "127.0.0.2");
    // The apply goes through the shown text, so the address is parsed back to the same number and
    // enters the list at the front.
    ApplyConnection(values, s, host);
    EXPECT_EQ(s.pbxAddress, 0x7F000002u);
    EXPECT_EQ(s.systemIps[0], "127.0.0.2");

    s.systemIps = {"10.0.0.1", "", "", "", ""};
    s.pbxAddress = 0x0A000001;
    EXPECT_EQ(LoadConnection(s, "", {}, false).pbxAddressText, "10.0.0.1");
}

// ---- the dialog ----

struct FakeSmsDialogs : ISmsSettingsDialogs {
    // The counters show which of the two dialogs the settings button ran, and how often.
    int comRuns = 0, folderRuns = 0;
    void RunComPortDialog(CSmsComPortConfig& block) override {
        ++comRuns;
        // The block is changed in place, as a user's edit would be, so a test can follow the value
        // into the settings.
        block.baudRate = 9600;
    }
    void RunFolderDialog(CSmsFolderConfig& block) override {
        ++folderRuns;
        block.inPath = "/srv/in";
    }
};

class OptionDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests that need another type or address change s before they call Make, because the
        // dialog fills its controls from the settings when it is built.
        s.systemType = 16;
        s.consoleNumber = "2000";
        s.pbxPort = 6000;
    }
    std::unique_ptr<COptionDlg> Make(bool withSmsDialogs = true) {
        // The dialog works on the fixture's own settings and host through these pointers. It is
        // held by a local of the test, so it is gone before they are.
        COptionDlg::Context c;
        c.settings = &s;
        c.host = &host;
        c.adapters = {{0, "10.1.1.1", "eth0", "eth0", ""}};
        // A null pointer stands for a program without outlet dialogs, and the dialog must cope
        // with it.
        c.smsDialogs = withSmsDialogs ? &sms : nullptr;
        // The dialog calls this with itself when it is built and with null when it is destroyed,
        // so popup is never left pointing at a dead dialog.
        c.registerPopup = [this](QWidget* w) {
            popup = w;
        };
        return std::make_unique<COptionDlg>(std::move(c));
    }
    template <class T> static T* C(COptionDlg& d, int id) { return d.Control<T>(id); }

    CFrameSettings s;
    RecordingHost host;
    FakeSmsDialogs sms;
    QWidget* popup = nullptr;
    testenv::ServiceBoxes boxes;
};

TEST_F(OptionDialog, OpensOnTheDisplayPageAndSwitchesPages) {
    auto d = Make();
    // Registration happens in the constructor, before the dialog is shown.
    EXPECT_EQ(popup, d.get());
    d->show();
    EXPECT_EQ(d->size(), QSize(502, 525));
    EXPECT_TRUE(C<QWidget>(*d, 1047)->isVisible());
    EXPECT_FALSE(C<QWidget>(*d, 1286)->isVisible());
    EXPECT_TRUE(C<QWidget>(*d, 1336)->isVisible()); // family 3: the tool-bar choice
    EXPECT_EQ(C<QRadioButton>(*d, 1047)->text(), "Large buttons");
    EXPECT_EQ(d->ApplyButton()->text(), "Apply");

    // Typed text survives a page switch; the tabs follow the page.
    C<QLineEdit>(*d, 1178)->setText("2345");
    // sendMessage returns after the page has changed, so the state can be checked at once. Page 0
    // is the display page and 1 the connection page.
    msg::sendMessage(d.get(), msg::WM_OPTION_PAGE, 1);
    EXPECT_EQ(d->CurrentPage(), 1);
    // Both tabs carry the number of the current page, not a flag of their own.
    EXPECT_EQ(d->DisplayTab()->subKind, 1);
    EXPECT_EQ(d->ConnectionTab()->subKind, 1);
    EXPECT_TRUE(C<QWidget>(*d, 1286)->isVisible());
    EXPECT_FALSE(C<QWidget>(*d, 1047)->isVisible());
    EXPECT_FALSE(C<QWidget>(*d, 1071)->isVisible()); // not a "Quvex" model
    EXPECT_EQ(C<QLineEdit>(*d, 1178)->text(), "2345");
    EXPECT_EQ(C<QLineEdit>(*d, 1178)->maxLength(), 8);
    msg::sendMessage(d.get(), msg::WM_OPTION_PAGE, 7); // no such page
    // A page number out of range is ignored and the current page stays.
    EXPECT_EQ(d->CurrentPage(), 1);
    msg::sendMessage(d.get(), msg::WM_OPTION_PAGE, 0);
    EXPECT_EQ(d->DisplayTab()->subKind, 0);
    EXPECT_TRUE(C<QWidget>(*d, 1047)->isVisible());
    d.reset();
    EXPECT_EQ(popup, nullptr);
}

TEST_F(OptionDialog, ToolbarChoiceForAnUnknownTypeAfterASwitchOnly) {
    s.systemType = 64; // family 1: never
    // The page is switched away and back to show that, for this family, the switch makes no
    // difference.
    auto quvex = Make();
    quvex->show();
    quvex->OnPageChange(1);
    quvex->OnPageChange(0);
    EXPECT_FALSE(C<QWidget>(*quvex, 1336)->isVisible());

    s.systemType = 0xFFFF;
    auto d = Make();
    d->show();
    EXPECT_FALSE(C<QWidget>(*d, 1336)->isVisible());
    // Returning to the display page works out the visibility anew. For an unknown type the choice
    // is hidden on opening and appears only after this round trip.
    d->OnPageChange(1);
    d->OnPageChange(0);
    EXPECT_TRUE(C<QWidget>(*d, 1336)->isVisible());
    EXPECT_TRUE(C<QWidget>(*d, 1335)->isVisible());
}

TEST_F(OptionDialog, EightDigitBoxFollowsTheSystemType) {
    auto d = Make();
    d->show();
    d->OnPageChange(1);
    auto* types = C<QComboBox>(*d, 1079);
    // The test calls the handler itself after the selection, so the check does not hang on which
    // signal the list sends.
    types->setCurrentText("Quvex-300 OFFICE");
    d->OnSystemTypeChange();
    EXPECT_TRUE(C<QWidget>(*d, 1071)->isVisible());
    types->setCurrentText("Quvex-ZQ 100 OFFICE");
    d->OnSystemTypeChange();
    EXPECT_FALSE(C<QWidget>(*d, 1071)->isVisible());
}

TEST_F(OptionDialog, SmsRoleAndOutletControls) {
    // The role and the send type must be set before Make, since the first state of the controls
    // comes from them.
    s.sms.master = 0;
    s.sms.sendType = 0;
    auto d = Make();
    d->show();
    d->OnPageChange(1);
    // A client with send type 0 finds the settings button enabled until the role is clicked.
    EXPECT_TRUE(d->SmsSettingsButton()->isEnabled());
    EXPECT_FALSE(C<QWidget>(*d, 1299)->isEnabled());
    EXPECT_TRUE(C<QWidget>(*d, 1295)->isEnabled());
    d->SmsSettingsButton()->click();
    // The enabled button does not mean that a client may edit the outlet: the click is answered
    // with a warning and neither dialog runs.
    EXPECT_EQ(host.Warnings(), QStringList{"warn Only the relay server has SMS outlet settings."});

    // The two role boxes are check boxes but exclude each other, so setting one clears the other.
    // The master gets the outlet list, the client the field for the master's address.
    C<QCheckBox>(*d, 1067)->click(); // master
    EXPECT_TRUE(C<QCheckBox>(*d, 1067)->isChecked());
    EXPECT_FALSE(C<QCheckBox>(*d, 1068)->isChecked());
    EXPECT_TRUE(C<QWidget>(*d, 1299)->isEnabled());
    EXPECT_FALSE(C<QWidget>(*d, 1295)->isEnabled());
    d->SmsSettingsButton()->click();
    EXPECT_EQ(sms.comRuns, 1);
    // The outlet list decides which dialog the button opens: entry 0 ran the COM port dialog
    // above, and entry 1 runs the folder dialog.
    C<QComboBox>(*d, 1299)->setCurrentIndex(1);
    d->SmsSettingsButton()->click();
    EXPECT_EQ(sms.folderRuns, 1);
    // The third outlet is picked while the list is still enabled. Switching the role twice
    // afterwards must not lose it, as the send type of 2 shows at the end.
    C<QComboBox>(*d, 1299)->setCurrentIndex(2);
    C<QCheckBox>(*d, 1068)->click(); // client
    EXPECT_FALSE(d->SmsSettingsButton()->isEnabled());
    EXPECT_FALSE(C<QWidget>(*d, 1299)->isEnabled());

    // The edited blocks reach the settings with the apply.
    C<QCheckBox>(*d, 1067)->click();
    // Until this call the edits live in the dialog's own blocks. One apply carries over both,
    // although the outlet now selected is neither of those edited.
    d->ApplySettings();
    EXPECT_EQ(s.sms.baudRate, 9600);
    EXPECT_EQ(s.sms.inPath, "/srv/in");
    EXPECT_EQ(s.sms.master, 1);
    EXPECT_EQ(s.sms.sendType, 2);

    // Without the outlet dialogs the button is never offered.
    auto plain = Make(false);
    EXPECT_FALSE(plain->SmsSettingsButton()->isEnabled());
}

TEST_F(OptionDialog, StartWithTheSessionActsOnTheClick) {
    auto d = Make();
    d->show();
    d->OnPageChange(1);
    // The system's autostart entry is changed at once, before any OK or Apply. The cancel that
    // follows does not take it back, so the log still has this one line.
    C<QCheckBox>(*d, 1069)->click();
    EXPECT_EQ(host.log, QStringList{"autostart 1"});
    d->CancelButton()->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(s.startWithWindows, 0); // the flag follows only an apply
    EXPECT_EQ(host.log, QStringList{"autostart 1"});
}

TEST_F(OptionDialog, OkStaysOpenOnARefusedForwardNumber) {
    // Being logged on has to be set before Make, because it decides which controls start disabled.
    host.loggedOn = true;
    auto d = Make();
    d->show();
    EXPECT_FALSE(C<QWidget>(*d, 1079)->isEnabled()); // the PBX stays while logged on
    EXPECT_FALSE(C<QWidget>(*d, 1300)->isEnabled());
    // No station has the number 555, while the company name below is valid and must get through in
    // the same apply.
    C<QLineEdit>(*d, 1007)->setText("555");
    C<QLineEdit>(*d, 1008)->setText("Acme");
    d->OkButton()->click();
    // A refused value keeps the dialog open for a correction but does not hold back the others.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(s.companyName, "Acme"); // everything else applied and saved
    EXPECT_TRUE(host.log.contains("save"));
    // Station 101 exists, so the second OK is accepted and ends the dialog.
    C<QLineEdit>(*d, 1007)->setText("101");
    d->OkButton()->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(s.forwardNumber, "101");
}

TEST_F(OptionDialog, AddressListsUpdateAfterApply) {
    s.systemIps = {"1.1.1.1", "2.2.2.2", "3.3.3.3", "4.4.4.4", "5.5.5.5"};
    auto d = Make();
    d->show();
    d->OnPageChange(1);
    auto* list = C<QComboBox>(*d, 1286);
    EXPECT_EQ(list->currentText(), "1.1.1.1");
    // Choosing an address from the middle moves it to the front and gives 3, 1, 2, 4, 5 by first
    // digit. The count stays at five and the field shows the first entry.
    list->setEditText("3.3.3.3");
    d->ApplyButton()->click();
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->itemText(0), "3.3.3.3");
    EXPECT_EQ(list->currentText(), "3.3.3.3");
    list->setEditText("6.6.6.6");
    d->ApplyButton()->click();
    EXPECT_EQ(s.systemIps,
              (std::array<QString, 5>{"6.6.6.6", "3.3.3.3", "1.1.1.1", "2.2.2.2", "4.4.4.4"}));
    EXPECT_EQ(s.pbxAddress, 0x06060606u);
}

TEST_F(OptionDialog, LanguageChangeTranslatesAgainButTheAdapterLabels) {
    auto d = Make();
    d->show();
    C<QWidget>(*d, 1384)->setProperty("marker", true);
    auto* adapterGroup = C<QGroupBox>(*d, 1384);
    // These texts are planted so that a new translation shows: the adapter group must keep its
    // text and the radio button must lose it.
    adapterGroup->setTitle("kept");
    C<QRadioButton>(*d, 1047)->setText("stale");
    C<QRadioButton>(*d, 1163)->setChecked(true); // second language
    d->ApplyButton()->click();
    // The choice has index 1 and so becomes mode 2.
    EXPECT_EQ(host.langMode, 2);
    EXPECT_EQ(adapterGroup->title(), "kept");
    EXPECT_NE(C<QRadioButton>(*d, 1047)->text(), "stale");
    // Translating the outlet list again must leave its three entries at three and not add them a
    // second time.
    EXPECT_EQ(C<QComboBox>(*d, 1299)->count(), 3);
    EXPECT_TRUE(host.log.contains("settings changed"));
}

} // namespace options_test
