/*
 * Checks a single station record without the document around it: how packed numbers, raw types and
 * names are converted, which changes send a notice, and how texts and bitmaps follow from the
 * stored fields. Records built with a host read the system type from it at each call, so a test
 * can switch the rules by changing one field of the fake host. Notices gather in the host's view
 * until a test takes or clears them, and a check counts only what came since then.
 */
#include "stationfixture.h"

#include "stations/stainfo.h"

using namespace stationtest;

namespace stainfo_test {

struct RecordFixture : ::testing::Test {
    // Posted messages are delivered first, since a status notice would otherwise still be waiting
    // and the result would look empty. Clearing the view afterwards makes each call return only
    // new notices, as pairs of port and flag.
    std::vector<std::pair<uint16_t, int>> TakeNotices() {
        msg::dispatchPosted();
        auto out = host.view.StatusNotices();
        host.view.received.clear();
        return out;
    }
    FakeHost host;
};

using Notices = std::vector<std::pair<uint16_t, int>>;

TEST(StationRecord, ConvertsPackedNumbers) {
    // Each nibble is one character, highest first: 0x1A2B is 1, A for 0, 2, and B for *, which
    // gives "102*". C becomes #.
    const std::pair<uint32_t, const char*> cases[] = {
        {0x1A2B, "102*"},               // zero nibble: '0' is 0xA
        {0x1020, "12"},                 // zero nibbles are no digits, wherever they stand
        {0x3C, "3#"},     {0xD1, "d1"}, // 13 to 15 stay letters
        {0, ""},
    };
    for (auto [packed, text] : cases) {
        CSTAInfo s(1, packed, 0);
        EXPECT_EQ(s.GetNumber(), QString(text)) << std::hex << packed;
    }
    CSTAInfo longest(2, 0x12345678, 0);
    // The maximum is shared by all records of the process, and other tests may have raised it
    // already. Hence the check for at least 8 and not for exactly 8.
    EXPECT_GE(CSTAInfo::GetMaxNumberLength(), 8);
    CSTAInfo shorter(3, 0x12, 0);
    EXPECT_GE(CSTAInfo::GetMaxNumberLength(), 8); // only grows
}

TEST_F(RecordFixture, StatusChangesNotifyWithValidityFlag) {
    CSTAInfo s(7, 0x201, 0, &host);
    s.SetStatus(0); // 0 counts as 1, which it already is
    EXPECT_EQ(TakeNotices(), Notices{});
    EXPECT_EQ(s.GetStatus(), 1);

    s.SetStatus(16);
    // The flag is 1 when the change enters or leaves status 1 and 0 otherwise: 1 to 16 gives 1, 16
    // to 64 gives 0, and 64 to 1 gives 1 again.
    EXPECT_EQ(TakeNotices(), (Notices{{7, 1}}));
    s.SetStatus(64);
    EXPECT_EQ(TakeNotices(), (Notices{{7, 0}}));
    s.SetStatus(64);
    EXPECT_EQ(TakeNotices(), Notices{});
    s.SetStatus(1);
    EXPECT_EQ(TakeNotices(), (Notices{{7, 1}}));

    s.SetStatusEx(64, 1, 0);
    EXPECT_EQ(TakeNotices(), (Notices{{7, 1}}));
    EXPECT_EQ(s.GetForwardFlag(), 1);
    // Same status and same flags, so no notice is sent.
    s.SetStatusEx(64, 1, 0);
    EXPECT_EQ(TakeNotices(), Notices{});
    s.SetStatusEx(64, 1, 1); // a flag alone is a change
    EXPECT_EQ(TakeNotices(), (Notices{{7, 0}}));

    host.viewRegistered = false; // no station window: nothing to tell
    s.SetStatus(16);
    EXPECT_EQ(TakeNotices(), Notices{});
}

TEST_F(RecordFixture, NetworkStationKeepsRingingAgainstIdle) {
    CSTAInfo net(300, 0, 1, &host);
    net.SetStatus(18);
    TakeNotices();
    // While a network station has status 18, an update to 64 is dropped as a whole: the forward
    // flag passed with it is not stored either, and no notice goes out. Another status such as 16
    // is accepted.
    net.SetStatusEx(64, 1, 1);
    EXPECT_EQ(net.GetStatus(), 18);
    EXPECT_EQ(net.GetForwardFlag(), 0);
    EXPECT_EQ(TakeNotices(), Notices{});
    net.SetStatusEx(16, 0, 0);
    EXPECT_EQ(net.GetStatus(), 16);

    // The same two steps on a local station do reach 64, so the rule depends on the network flag.
    CSTAInfo local(3, 0x3, 0, &host);
    local.SetStatus(18);
    local.SetStatusEx(64, 0, 0);
    EXPECT_EQ(local.GetStatus(), 64);
}

TEST(StationRecord, KindFromRawType) {
    // The values sit at the edges of the ranges: 63 is still DKTU while 64 is SLT, and 69 is SLT
    // while 70 is DKTU again. 80 is SLT although it lies beyond that gap.
    const std::pair<uint8_t, uint8_t> cases[] = {{8, DECT}, {48, DECT}, {64, SLT},
                                                 {69, SLT}, {80, SLT},  {70, DKTU},
                                                 {0, DKTU}, {63, DKTU}, {255, DKTU}};
    for (auto [raw, kind] : cases) {
        CSTAInfo s(1, 1, 0);
        s.SetKindFromType(raw);
        EXPECT_EQ(s.GetKind(), kind) << int(raw);
    }
}

TEST_F(RecordFixture, NameRulesDependOnFamily) {
    struct Case {
        uint16_t type;
        const char* in;
        const char* stored;
    };
    // For type 16 the name is trimmed and put in capitals, and one character outside the alphabet
    // empties the whole name instead of being left out.
    const Case cases[] = {
        {16, "  front desk ", "FRONT DESK"},
        {16, "lobby-2", ""}, // a hyphen is outside the alphabet
        {16, "A.B, C:D@E", "A.B, C:D@E"},
        {16, "caf\u00e9", ""},                  // not in the alphabet
        {64, "  front desk ", "  front desk "}, // family 1 keeps the text as sent
        {103, "lobby-2", "lobby-2"},            // family 2 too
    };
    for (const Case& c : cases) {
        host.systemType = c.type;
        CSTAInfo s(4, 0x4, 0, &host);
        s.SetName(QString::fromUtf8(c.in));
        EXPECT_EQ(s.GetName(), QString::fromUtf8(c.stored)) << c.in;
        // Each call sends two equal notices, even when the stored name ends up empty.
        EXPECT_EQ(TakeNotices(), (Notices{{4, 0}, {4, 0}}));
    }
}

TEST_F(RecordFixture, LinkChangeClearsWakeUpAndForward) {
    host.systemType = 103;
    CSTAInfo s(5, 0x5, 0, &host);
    // The arguments are state, port and packed number; 0x2A is stored as "20".
    s.SetLink(1, 20, 0x2A);
    s.SetWakeUp(2, 7, 5);
    s.SetForward(1, 255, 0xFFFF, "301");
    s.SetLinkName("Desk");

    s.SetLink(3, 20, 0x99); // same port: only the state
    EXPECT_EQ(s.GetLinkState(), 3);
    EXPECT_EQ(s.GetLinkNumber(), "20");
    EXPECT_EQ(s.GetLinkName(), "Desk");
    EXPECT_EQ(s.GetWakeUpMode(), 2);
    EXPECT_EQ(s.GetForwardType(), 1);

    // Only a new port replaces the number, here 0x2B as "2*", and drops the link name, the wake-up
    // and the forward data that belonged to the old link.
    s.SetLink(2, 21, 0x2B);
    EXPECT_EQ(s.GetLinkState(), 2);
    EXPECT_EQ(s.GetLinkPort(), 21);
    EXPECT_EQ(s.GetLinkNumber(), "2*");
    EXPECT_EQ(s.GetLinkName(), "");
    EXPECT_EQ(s.GetWakeUpMode(), 0);
    EXPECT_EQ(s.GetForwardType(), 0);
    EXPECT_EQ(s.GetForwardDestText(), "");
    EXPECT_EQ(s.GetForwardFlag(), 1); // the flag follows status messages, not the link
}

TEST_F(RecordFixture, ForwardRulesOfBothLayouts) {
    host.systemType = 103;
    CSTAInfo zq(6, 0x6, 0, &host);
    zq.SetForward(2, 255, 0xFFFF, "2001");
    EXPECT_EQ(zq.GetForwardFlag(), 1);
    // The record tells its host at once; the document gathers the batch.
    EXPECT_EQ(host.view.StatusNotices(), (Notices{{6, 0}}));
    host.view.received.clear();
    // On this system type a repeat is recognised by type and text alone, so the new kind 9 is not
    // stored and 255 remains.
    zq.SetForward(2, 9, 9, "2001"); // same type and text: nothing
    EXPECT_EQ(zq.GetForwardDestKind(), 255);
    // Type 0 cancels the forward: the flag goes to 0 and the text is emptied, although "2001" is
    // passed in.
    zq.SetForward(0, 1, 1, "2001");
    EXPECT_EQ(zq.GetForwardFlag(), 0);
    EXPECT_EQ(zq.GetForwardDestText(), "");
    EXPECT_EQ(host.view.StatusNotices(), (Notices{{6, 0}}));

    // From here the other rule applies, where type, kind and port decide whether anything changed.
    host.systemType = 16;
    host.view.received.clear();
    CSTAInfo old(8, 0x8, 0, &host);
    old.SetForward(0, 0, 0, "x"); // type, kind and port unchanged: nothing
    EXPECT_EQ(old.GetForwardDestText(), "");
    old.SetForward(3, 1, 12, "");
    EXPECT_EQ(old.GetForwardFlag(), 1);
    old.SetForward(3, 1, 12, "other text"); // the text does not count here
    EXPECT_EQ(old.GetForwardDestText(), "");
    // Of the three calls only the second made a change, so there is one notice.
    EXPECT_EQ(host.view.StatusNotices(), (Notices{{8, 0}}));
}

TEST_F(RecordFixture, Texts) {
    CSTAInfo s(9, 0x9, 0, &host);
    s.SetWakeUp(2, 7, 5);
    EXPECT_EQ(s.GetWakeUpText(), "7:5");
    // Mode 3 is not kept: the mode becomes 0 and the text is empty, while mode 2 shows hour and
    // minute without padding.
    s.SetWakeUp(3, 7, 5);
    EXPECT_EQ(s.GetWakeUpMode(), 0);
    EXPECT_EQ(s.GetWakeUpText(), "");

    s.SetStatus(65);
    EXPECT_EQ(s.GetStatusText(), "<hint_txt_stnstatus_title> <hint_txt_stnstatus_dnd>\r\n");
    s.SetStatus(96);
    EXPECT_EQ(s.GetStatusText(), "<hint_txt_stnstatus_title> <hint_txt_stnstatus_idle>\r\n");
    // A status without a text of its own is shown as its hex value.
    s.SetStatus(0x33);
    EXPECT_EQ(s.GetStatusText(), "Unknown(0x33)");

    // The first argument selects how the second is shown: 12 as a station name, 4 as 1004 for kind
    // 2 and as 04 for kind 3. Kind 4 gives no text.
    s.SetAsc(1, 12);
    EXPECT_EQ(s.GetAscText(), "<hint_txt_asc_title> : <hint_txt_asc_sta> stn12\r\n");
    s.SetAsc(2, 4);
    EXPECT_EQ(s.GetAscText(), "<hint_txt_asc_title> : <hint_txt_asc_co> 1004\r\n");
    s.SetAsc(3, 4);
    EXPECT_EQ(s.GetAscText(), "<hint_txt_asc_title> : <hint_txt_asc_dvu> 04\r\n");
    s.SetAsc(4, 4);
    EXPECT_EQ(s.GetAscText(), "");

    // The same target 0x201 reads differently by kind: 1 and 4 show it as decimal 513, 2 takes its
    // nibbles as the digits "201", and 5 ignores it in favour of the text.
    const std::pair<uint8_t, const char*> forward[] = {
        {1, "<fwdtooltip_txt_sta>stn513"},  {2, "<fwdtooltip_txt_hunt>201"},
        {3, "<fwdtooltip_txt_vmib>"},       {4, "<fwdtooltip_txt_offnet>513"},
        {5, "<fwdtooltip_txt_netsta>8001"}, {6, "Unknown"},
    };
    for (auto [kind, text] : forward) {
        s.SetForward(1, kind, 0x201, "8001");
        EXPECT_EQ(s.GetForwardTargetText(), QString(text)) << int(kind);
    }
    // On type 104 the stored text is the target whatever the kind; the kind left by the loop is 6,
    // which gave "Unknown" a moment ago.
    host.systemType = 104;
    EXPECT_EQ(s.GetForwardTargetText(), "8001");
}

TEST(StationRecord, DisplayableAndBitmaps) {
    CSTAInfo s(10, 0x10, 0);
    EXPECT_FALSE(s.IsDisplayable()); // not active yet
    s.SetActiveFlag(1);
    EXPECT_TRUE(s.IsDisplayable());
    // Link state 2 hides an active station and state 3 shows it again.
    s.SetLink(2, 3, 0);
    EXPECT_FALSE(s.IsDisplayable());
    s.SetLink(3, 3, 0);
    EXPECT_TRUE(s.IsDisplayable());
    s.SetSuiteMemberFlag(true);
    EXPECT_FALSE(s.IsDisplayable()); // a suite member never shows, whatever its status

    struct Case {
        int network;
        uint8_t kind;
        uint8_t status;
        int forward;
        int large;
        int small;
    };
    // A set forward flag gives 200 and 231 for the local DKTU and the network station alike. The
    // unlisted status 99 still has bitmaps, by kind: 203 and 230 for kind 0, 198 and 228 for DECT.
    // A local record of kind 0 with 64 or 68 gets 0 for both sizes.
    const Case cases[] = {
        {0, DKTU, 64, 1, 200, 231}, {1, 0, 64, 1, 200, 231},    {0, SLT, 96, 0, 200, 227},
        {0, SLT, 1, 0, 194, 230},   {0, DKTU, 16, 0, 161, 229}, {0, SLT, 67, 0, 202, 233},
        {0, DECT, 18, 0, 199, 234}, {0, 0, 68, 0, 0, 0},        {0, SLT, 64, 0, 203, 227},
        {0, 0, 64, 0, 0, 0},        {0, DECT, 65, 0, 196, 281}, {0, 0, 99, 0, 203, 230},
        {0, DECT, 99, 0, 198, 228}, {1, 0, 18, 0, 343, 345},    {1, 0, 17, 0, 342, 345},
        {1, 0, 65, 0, 344, 346},    {1, 0, 64, 0, 342, 347},
    };
    for (const Case& c : cases) {
        // The kind is set through a raw type, 64 for SLT and 8 for DECT, so these cases also
        // depend on the mapping checked above.
        CSTAInfo b(11, 0x11, c.network);
        if (c.kind == DKTU)
            b.SetKindFromType(1);
        else if (c.kind == SLT)
            b.SetKindFromType(64);
        else if (c.kind == DECT)
            b.SetKindFromType(8);
        b.SetStatus(c.status);
        b.SetForwardFlag(c.forward);
        EXPECT_EQ(b.GetLargeBitmap(), c.large) << int(c.status) << " kind " << int(c.kind);
        EXPECT_EQ(b.GetSmallBitmap(), c.small) << int(c.status) << " kind " << int(c.kind);
    }
}

TEST(StationRecord, SuiteMembers) {
    CSTASuiteInfo suite("301");
    EXPECT_TRUE(suite.AddMember("301", "302"));
    // The first number must be the suite's own; 310 is not 301, so 303 is refused and the count
    // stays at 1.
    EXPECT_FALSE(suite.AddMember("310", "303"));
    EXPECT_EQ(suite.GetMemberCount(), 1);
    EXPECT_TRUE(suite.HasMember("302"));
    EXPECT_FALSE(suite.HasMember("303"));
}

} // namespace stainfo_test
