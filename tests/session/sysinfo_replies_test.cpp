// The system replies as the two parsers read them, and the model decoded from the version
// text.

#include "session_fixture.h"

#include <gtest/gtest.h>

using namespace sessiontest;
using reqtest::Bytes;

// A namespace of its own: the suite is compiled as one unity file.
namespace sysrepliestest {

class SysRepliesTest : public ::testing::Test {
protected:
    Session s;
};

TEST_F(SysRepliesTest, AdministratorPasswordIsKeptButNeverTraced) {
    s.Sys(WithLength(0x4105, s.Id(), Cat({{0, 9}, Text(" pw1 ")})));
    EXPECT_EQ(s.sysInfo.GetAdminPassword(), "pw1");
    const QString line = reqtest::WithoutTimeStamp(s.host.context.trace.lines.back().second);
    EXPECT_EQ(line, "[R:RXQVN3]->SYS_MYID<<  41  05  00  09  12  34  00  09  **  **  **  **  **");
    EXPECT_EQ(s.host.context.trace.lines.back().first, 0x200);

    // Without a text byte the password stays; outside a run the identifier is not passed on.
    s.Sys(WithLength(0x4105, s.Id(), {0, 9}));
    EXPECT_EQ(s.sysInfo.GetAdminPassword(), "pw1");
    EXPECT_TRUE(s.host.myIds.empty());

    // The session's reset keeps it, with the other facts the PBX sent.
    s.sysInfo.Reset();
    EXPECT_EQ(s.sysInfo.GetAdminPassword(), "pw1");

    Session longId;
    longId.LongId();
    longId.Sys(WithLength(0x4105, longId.Id(), Cat({{0, 9}, Text("x")})));
    EXPECT_EQ(longId.sysInfo.GetAdminPassword(), "x");
}

TEST_F(SysRepliesTest, ACutSystemIdReplyShowsNoPasswordByte) {
    // The password "Zq" is 5a 71; no other byte of these messages has either value.
    for (bool longId : {false, true}) {
        SCOPED_TRACE(longId ? "long id" : "short id");
        Session session;
        if (longId)
            session.LongId();
        const Bytes whole = WithLength(0x4105, session.Id(), Cat({{0, 9}, Text("Zq")}));
        std::vector<Bytes> bad;
        Bytes overlong = whole; // the length word larger than its bytes
        overlong[3] = uint8_t(overlong[3] + 4);
        bad.push_back(overlong);
        for (size_t keep = 2; keep < whole.size(); ++keep) // from the code on
            bad.emplace_back(whole.begin(), whole.begin() + qsizetype(keep));
        for (const Bytes& message : bad) {
            session.host.context.trace.lines.clear();
            EXPECT_EQ(session.Sys(message), kEndWalk);
            ASSERT_EQ(session.host.context.trace.lines.size(), 1u);
            const QString line = session.host.context.trace.lines[0].second;
            EXPECT_TRUE(line.contains("(cut short, dropped)"));
            const QString dump = line.mid(line.indexOf("<<"));
            EXPECT_FALSE(dump.contains("5a") || dump.contains("71")) << line.toStdString();
        }
        EXPECT_EQ(session.sysInfo.GetAdminPassword(), "");
    }
}

TEST_F(SysRepliesTest, RepliesForAnotherConsoleTouchNothing) {
    s.sysInfo.StartRequests(CSysInfoManagerClass::kMyId);
    ASSERT_TRUE(s.host.TimerSet(9));
    const Bytes other = WithLength(0x4105, {0x99, 0x99}, Cat({{0, 9}, Text("pw")}));
    EXPECT_EQ(s.Sys(other), other.size());
    EXPECT_TRUE(s.host.TimerSet(9));
    EXPECT_EQ(s.sysInfo.GetRetryCount(), 1);
    EXPECT_EQ(s.sysInfo.GetAdminPassword(), "");
    EXPECT_EQ(s.sysInfo.GetPending(), CSysInfoManagerClass::kMyId);
}

TEST_F(SysRepliesTest, CutShortAndUnknownMessagesEndTheWalk) {
    // The length word promises more than the packet holds.
    EXPECT_EQ(s.Sys(Bytes{0x41, 0x01, 0x00, 0x10, 0x12, 0x34, 0x00}), kEndWalk);
    EXPECT_EQ(s.Sys(Bytes{0x41, 0x01, 0x00}), kEndWalk);
    EXPECT_EQ(s.Sys(Bytes{0x46, 0x01, 0x12, 0x34}), kEndWalk);
    EXPECT_EQ(s.Sys(WithLength(0x41FF, s.Id())), kEndWalk);
    // Fields past a short message's end are not read: the message is dropped with the rest of
    // the packet, nothing changed.
    s.sysInfo.StartRequests(CSysInfoManagerClass::kStations);
    const Bytes shortCount = WithLength(0x4101, s.Id(), {0});
    EXPECT_EQ(s.Sys(shortCount), kEndWalk);
    EXPECT_TRUE(s.sysInfo.GetPending() & CSysInfoManagerClass::kStations);
    // Group 'F' is traced and consumed in both layouts.
    EXPECT_EQ(s.Sys(Plain(0x4603, s.Id(), {0})), 5);
    s.LongId();
    EXPECT_EQ(s.Sys(Plain(0x4603, s.Id(), {0})), 7);
}

TEST_F(SysRepliesTest, VersionTexts) {
    // The long text stops at its first zero byte, the short one keeps every byte.
    s.Sys(WithLength(0x4108, s.Id(), Cat({{0}, Text("Quvex 95N"), {0}, Text("tail")})));
    EXPECT_EQ(s.sysInfo.GetVersion(), "Quvex 95N");
    EXPECT_EQ(s.sysInfo.GetSystemCode(), 65);
    EXPECT_EQ(s.sysInfo.GetModelName(), "VOK-100 Hotel System");
    s.Sys(WithLength(0x4107, s.Id(), Cat({{0}, Text("A"), {0}, Text("B")})));
    EXPECT_EQ(s.sysInfo.GetShortVersion(), QString::fromLatin1("A\0B", 3));
}

TEST_F(SysRepliesTest, SystemSettingItemsInOrder) {
    // Item 1 left out (one byte in its place): 2 to 5 still follow in order.
    s.Sys(WithLength(0x4111, s.Id(), {0, 2, 1, 7, 3, 1, 8, 4, 1, 9, 5, 1, 10}));
    EXPECT_EQ(s.sysInfo.GetSystemSettingItem1(), 0);
    EXPECT_EQ(s.sysInfo.GetSystemSettingItem2(), 7);
    EXPECT_EQ(s.sysInfo.GetSystemSettingItem5(), 10);
    EXPECT_EQ(s.host.settingReplies, std::vector<bool>{false});

    // Item 1 set; a stray byte in the middle shifts the search by one byte at a time.
    s.Sys(WithLength(0x4111, s.Id(), {1, 1, 1, 0, 2, 1, 5, 3, 1, 6}));
    EXPECT_EQ(s.sysInfo.GetSystemSettingItem1(), 1);
    EXPECT_EQ(s.sysInfo.GetSystemSettingItem2(), 7); // each look fell on the wrong byte
    EXPECT_EQ(s.sysInfo.GetSystemSettingItem3(), 8);
    EXPECT_EQ(s.sysInfo.GetSystemSettingItem5(), 1); // ... until item 5's number came up
    EXPECT_EQ(s.host.settingReplies.back(), true);

    // An item cut by the message end keeps its value.
    s.Sys(WithLength(0x4111, s.Id(), {1, 1}));
    EXPECT_EQ(s.sysInfo.GetSystemSettingItem1(), 1);
    EXPECT_EQ(s.host.settingReplies.back(), false);
}

TEST_F(SysRepliesTest, CustomMessageTexts) {
    s.sysInfo.StartRequests(CSysInfoManagerClass::kCustomMessages);
    s.Sys(WithLength(0x410E, s.Id(), Cat({{0, 12, 0, 0, 0, 0, 0, 0, 0}, Text("Be\tback\x7f")})));
    s.Sys(WithLength(0x410E, s.Id(), Cat({{0, 30, 0, 0, 0, 0, 0, 0, 0}, Text("nowhere")})));
    ASSERT_EQ(s.host.customMessages.size(), 1u);
    EXPECT_EQ(s.host.customMessages[0], std::make_pair(11, QString("Beback")));

    Session t;
    t.LongId();
    t.Sys(WithLength(0x410E, t.Id(), Cat({{0, 13, 0, 0, 0, 0, 0, 0, 0}, Text("text")})));
    EXPECT_EQ(t.host.customMessages.at(0), std::make_pair(12, QString()));
}

TEST_F(SysRepliesTest, SpeedBinReplies) {
    struct Case {
        Bytes data; // from the packed number on
        const char* number;
        const char* name;
    };
    const Case cases[] = {
        {Cat({{0x12, 0xA3, 0}, Text("Anna")}), "1203", "Anna"},  // 0xA is '0'
        {Cat({{0x12, 0x30, 0x45, 0}, Text("Bo")}), "123", "Bo"}, // high nibble only ends
        {Cat({{0x12, 0x03, 0x77, 0}, Text("Cy")}), "12", "Cy"},  // low nibble only ends
        {Cat({{0}, Text("Dee")}), "", "Dee"},
        {{0x12}, "12", ""},
    };
    for (const Case& c : cases) {
        Session t;
        t.Sys(WithLength(0x4A04, t.Id(), Cat({{0, 5, 2, 0, 9}, c.data})));
        ASSERT_EQ(t.host.speedBins.size(), 1u);
        EXPECT_EQ(t.host.speedBins[0].bin, 5);
        EXPECT_EQ(t.host.speedBins[0].kind, 2);
        EXPECT_EQ(t.host.speedBins[0].value, 9);
        EXPECT_EQ(t.host.speedBins[0].number, c.number);
        EXPECT_EQ(t.host.speedBins[0].name, c.name);
    }
    EXPECT_EQ(s.Sys(Plain(0x4A03, s.Id(), {0, 7})), 6);
    ASSERT_EQ(s.host.speedBins.size(), 1u);
    // An empty bin of the short layouts: no CO line (code 0, number 1).
    EXPECT_EQ(s.host.speedBins[0].kind, 0);
    EXPECT_EQ(s.host.speedBins[0].value, 1);
    s.Sys(Plain(0x4A05, s.Id(), {1}));
    s.Sys(Plain(0x4A07, s.Id(), {2}));
    s.Sys(Plain(0x4A08, s.Id(), {0, 0}));
    EXPECT_EQ(s.host.speedEvents,
              (std::vector<std::pair<char, int>>{{'S', 1}, {'C', 2}, {'S', 0}}));
}

TEST_F(SysRepliesTest, ModelDecoder) {
    struct Case {
        const char* text;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {"Quvex 95N R1", 65, "VOK-100 Hotel System"},
        {"V 95N R1", 0, ""}, // no marker: table B has no 9 5
        {"WBQ 56M", 103, "Quvex-ZQ 300 Office System"},
        {"QZTR 30A", 16, "NRV-300 Office System"}, // no row of table A: table B
        {"NRV 6.8", 0, ""},                        // '.' is no digit character of a row
        {"NRV 68", 96, "Tamsa SOHO IP System"},
        {"Quvex 9", 0, ""}, // ends before the characters to compare
        {"no digits", 0, ""},
    };
    for (const Case& c : cases) {
        Session t;
        t.sysInfo.SetVersionText(c.text);
        t.sysInfo.DecodeSystemModel();
        EXPECT_EQ(t.sysInfo.GetSystemCode(), c.code) << c.text;
        EXPECT_EQ(t.sysInfo.GetModelName(), c.name) << c.text;
    }

    // Flags: E.5 only for family 1; a slash with sw or nw; both stay set.
    Session t;
    t.sysInfo.SetVersionText("Quvex 96M E.5/sw");
    t.sysInfo.DecodeSystemModel();
    EXPECT_EQ(t.sysInfo.IsVersionE5(), 1);
    EXPECT_EQ(t.sysInfo.IsSwNwVersion(), 1);
    t.sysInfo.SetVersionText("NRV 30 E.5/xx/NW");
    t.sysInfo.DecodeSystemModel();
    EXPECT_EQ(t.sysInfo.GetSystemCode(), 16);
    EXPECT_EQ(t.sysInfo.IsVersionE5(), 1);
    EXPECT_EQ(t.sysInfo.IsSwNwVersion(), 1);

    Session family3;
    family3.sysInfo.SetVersionText("QZTR 30 5.5/xx/NW");
    family3.sysInfo.DecodeSystemModel();
    EXPECT_EQ(family3.sysInfo.IsVersionE5(), 0);
    EXPECT_EQ(family3.sysInfo.IsSwNwVersion(), 0); // the second slash is not looked at
}

} // namespace sysrepliestest
