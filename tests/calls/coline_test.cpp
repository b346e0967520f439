// CO line objects, the CO line manager, its messages in both identifier layouts and the CO
// name download.

#include "callsfixture.h"

#include "common/sessiontimers.h"
#include "session/colinedownload.h"

#include <gtest/gtest.h>

using namespace callstest;

// A namespace of its own: the suite is compiled as one unity file.
namespace colinetest {

// Wires a line manager to a fake host and a fake download, with `lines` CO lines already created
// and the count set to match. The longId flag picks the system type, 103 or 16, and Parse later
// chooses its parser from that type and not from the packet, so a test has to build its messages
// with the same flag.
struct ManagerFixture {
    explicit ManagerFixture(bool longId = false, int lines = 4) {
        host.context.systemType = longId ? 103 : 16;
        manager.SetCOCount(lines);
        manager.CreateCOs(lines);
    }
    // Plays the dispatcher's part: works out the message code at offset and returns what the
    // handler returns, which is the number of bytes consumed, or 0xFFFF when the walk has to end.
    // The packet must hold the whole code at offset, since nothing here checks its size.
    uint16_t Parse(const QByteArray& packet, uint32_t offset = 0) {
        const uint8_t first = uint8_t(packet[offset]);
        // 0x94 is a code of one byte. Other codes take two, high byte first, so 0x44 0x01 gives
        // 0x4401.
        const uint16_t code =
            first == 0x94 ? first : uint16_t(first << 8 | uint8_t(packet[offset + 1]));
        return IsLongIdSystem(host.context.systemType)
                   ? manager.OnCOLMessage(code, packet, offset)
                   : manager.OnCOLMessageOld(code, packet, offset);
    }
    // The CO line the last request sent names (its last two bytes, or the two before the
    // long-id flag byte of the access request).
    uint16_t LastCo(size_t skipTail = 0) const {
        // Needs at least one request already sent, because the last one is read without a check.
        const Bytes& b = host.context.link.sent.back();
        const size_t end = b.size() - skipTail;
        return uint16_t(b[end - 2] << 8 | b[end - 1]);
    }
    // The manager keeps pointers to host and download, so both are declared before it: members are
    // built in this order and destroyed in reverse, which keeps the two alive for the manager's
    // whole life.
    FakeCOHost host;
    FakeDownload download;
    CCOClassManager manager{&host, &download};
};

// Builds a 0x94 state list: the code, a 16-bit body length, then 9 bytes for each entry
// (2+1+2+1+2+1). The 0xEEEE and 0xEE values fill positions whose content no test here checks. The
// extra bytes are appended after the entries and counted in the length, which makes a body that
// ends in a partial entry.
QByteArray StateList(const std::vector<std::array<unsigned, 4>>& entries, int extra = 0) {
    Build body;
    for (const auto& e : entries) // CO, state, association kind, association id
        body.u16(e[0]).u8(e[1]).u16(0xEEEE).u8(e[2]).u16(e[3]).u8(0xEE);
    for (int i = 0; i < extra; ++i)
        body.u8(0x77);
    // The length covers the body without the 3 bytes of code and length, so one entry is sent as 9
    // but occupies 12 bytes in the packet.
    return Build().u8(0x94).u16(unsigned(body.b.size())).raw(body.b).b;
}

// Icon and text are chosen independently. State 130 has the icon 374 that busy and ringing lines
// use, yet its text is the Unknown fallback with the state in hex, while 0 and 200 fall back in
// both. The known texts end in a line break and the fallback does not.
TEST(COLine, StateGivesIconAndHintText) {
    FakeCOHost host;
    CCOClass line(3, &host);
    struct Case {
        uint8_t state;
        int icon;
        const char* hint;
    };
    const Case cases[] = {
        {1, 372, "<hint_txt_costatus_title> <hint_txt_costatus_invalid>\r\n"},
        {16, 374, "<hint_txt_costatus_title> <hint_txt_costatus_busy>\r\n"},
        {17, 374, "<hint_txt_costatus_title> <hint_txt_costatus_hold>\r\n"},
        {18, 374, "<hint_txt_costatus_title> <hint_txt_costatus_ring>\r\n"},
        {128, 373, "<hint_txt_costatus_title> <hint_txt_costatus_idle>\r\n"},
        {129, 374, "<hint_txt_costatus_title> <hint_txt_costatus_recall>\r\n"},
        {130, 374, "Unknown(0x82)"},
        {131, 372, "<hint_txt_costatus_title> <hint_txt_costatus_with_disable>\r\n"},
        {132, 376, "<hint_txt_costatus_title> <hint_txt_costatus_transring>\r\n"},
        {0, 372, "Unknown(0x00)"},
        {200, 372, "Unknown(0xC8)"},
    };
    for (const Case& c : cases) {
        line.SetState(c.state);
        EXPECT_EQ(line.GetIconId(), c.icon) << int(c.state);
        EXPECT_EQ(line.GetHintText(), QString::fromLatin1(c.hint)) << int(c.state);
    }
}

// Four calls give two notices: 128 on a new line, then 18. The repeated 128 is silent, and 16 is
// stored after the window flag is cleared.
TEST(COLine, OnlyARealStateChangeTellsTheWindow) {
    FakeCOHost host;
    CCOClass line(7, &host);
    line.SetState(128);
    line.SetState(128);
    line.SetState(18);
    host.windowOpen = false;
    line.SetState(16); // no window: stored, nobody told
    // Notices are posted, not delivered at once, so the queue has to be run before looking at the
    // window. The two earlier ones still arrive although windowOpen is false by now: the flag
    // counts when the state changes, not at delivery.
    msg::dispatchPosted();
    using Notice = std::pair<uint32_t, uintptr_t>;
    EXPECT_EQ(host.window.received,
              (std::vector<Notice>{{msg::WM_CO_STATE_CHANGED, 7}, {msg::WM_CO_STATE_CHANGED, 7}}));
    EXPECT_EQ(line.GetState(), 16);
}

// The tooltip is the line number, the state text and, for a known association kind, one more row.
// Kind 1 shows the id as a station, here through the text stn33, and kind 2 shows it as a bare CO
// number. An unknown kind such as 9 adds no row, even with an id set.
TEST(COLine, ToolTipNamesWhatTheLineIsConnectedWith) {
    FakeCOHost host;
    CCOClass line(12, &host);
    line.SetState(16);
    const QString head = "<hint_txt_coline_no>12\r\n<hint_txt_costatus_title> "
                         "<hint_txt_costatus_busy>\r\n";
    EXPECT_EQ(line.GetToolTipText(), head);
    line.SetAssociation(1, 33);
    EXPECT_EQ(line.GetToolTipText(), head + "<hint_txt_costatus_ascstnid> stn33\r\n");
    line.SetAssociation(2, 5);
    EXPECT_EQ(line.GetToolTipText(), head + "<hint_txt_costatus_asccoid> 5\r\n");
    line.SetAssociation(9, 5);
    EXPECT_EQ(line.GetToolTipText(), head);
}

// States 18 and 132 are both picked up, with 0x92 sent before 0x4502. The second request ends with
// the association id, high byte first, not with the line's own number: 0x21 is expected here
// although the line is 2.
TEST(COLine, ButtonPressPicksUpARingingLine) {
    for (uint8_t state : {uint8_t(18), uint8_t(132)}) {
        FakeCOHost host;
        CCOClass line(2, &host);
        line.SetState(state);
        line.SetAssociation(1, 0x21);
        line.DoAction();
        EXPECT_EQ(host.context.link.Codes(), (std::vector<uint16_t>{0x92, 0x4502}));
        const Bytes& dss = host.context.link.sent.back();
        EXPECT_EQ(dss[dss.size() - 2] << 8 | dss.back(), 0x21);
    }
}

// The access request 0x4503 goes out before the dial request 0x91, so the line number is looked
// for in the first message sent and not in the last.
TEST(COLine, ButtonPressOnAnIdleLineDialsTheEnteredNumber) {
    for (uint16_t type : {uint16_t(16), uint16_t(103)}) {
        FakeCOHost host;
        host.context.systemType = type;
        CCOClass line(4, &host);
        line.SetState(128);
        line.DoAction();
        EXPECT_EQ(host.context.link.Codes(), (std::vector<uint16_t>{0x4503, 0x91}));
        const Bytes& access = host.context.link.sent.front();
        if (type == 103) // the long-id access request carries the flag 1 after the line
            EXPECT_EQ(Bytes(access.end() - 3, access.end()), (Bytes{0, 4, 1}));
        else
            EXPECT_EQ(Bytes(access.end() - 2, access.end()), (Bytes{0, 4}));
    }
    // Cancelling the number dialog must leave nothing sent. The number is therefore asked for
    // before the access request, or a cancelled call would already have requested the line.
    FakeCOHost cancelled;
    cancelled.numberInputOk = false;
    CCOClass line(4, &cancelled);
    line.SetState(128);
    line.DoAction();
    EXPECT_EQ(cancelled.numberDialogs, 1);
    EXPECT_TRUE(cancelled.context.link.sent.empty());
}

// Two separate conditions stop a press. First the console's own status blocks it, though states 18
// and 128 would both act otherwise. Then, with the fake host's default status, the line's state
// alone blocks it.
TEST(COLine, ButtonPressDoesNothingWhileTheConsoleIsBusyOrTheLineIsElsewhere) {
    for (uint8_t status : {16, 18, 67, 68, 69}) {
        FakeCOHost host;
        host.myStatus = status;
        CCOClass line(1, &host);
        line.SetState(18);
        line.DoAction();
        line.SetState(128);
        line.DoAction();
        EXPECT_TRUE(host.context.link.sent.empty()) << int(status);
        // The status has to be checked before the number dialog opens, not just before sending.
        EXPECT_EQ(host.numberDialogs, 0);
    }
    FakeCOHost host;
    CCOClass line(1, &host);
    for (uint8_t state : {1, 16, 17, 129, 131}) {
        line.SetState(state);
        line.DoAction();
    }
    EXPECT_TRUE(host.context.link.sent.empty());
}

// The codes are compared once, after all three calls, so this fixes their combined order on the
// link.
TEST(COLine, KeyEventKinds) {
    FakeCOHost host;
    CCOClass line(1, &host);
    line.SetAssociation(1, 9);
    line.SendKeyEvent(0);
    line.SendKeyEvent(1);
    line.SendKeyEvent(2);
    EXPECT_EQ(host.context.link.Codes(), (std::vector<uint16_t>{0x4502, 0x92, 0x4502}));
}

// This manager is built without a host or a download, so creating lines, changing a state and
// resetting must all work without them.
TEST(COManager, CreatesLinesOnceAndRemovesThemAtReset) {
    CCOClassManager manager;
    EXPECT_TRUE(manager.CreateCOs(0));
    EXPECT_TRUE(manager.Lines().empty());
    // With no lines, both checks are true: no line is left without a name.
    EXPECT_TRUE(manager.AllNamesReceived());
    EXPECT_TRUE(manager.AllBinNamesReceived());
    // The count and the lines are separate. The count can be 7 while no line exists, and RemoveAll
    // on an empty manager returns false and keeps it.
    manager.SetCOCount(7);
    EXPECT_FALSE(manager.RemoveAll()); // empty: nothing changes
    EXPECT_EQ(manager.GetCOCount(), 7);

    manager.SetCOCount(0x10003); // low 16 bits
    EXPECT_EQ(manager.GetCOCount(), 3);
    // The earlier CreateCOs(0) made no lines, so it does not block this first real creation. The
    // next call finds lines and is refused, whatever its number.
    EXPECT_TRUE(manager.CreateCOs(3));
    EXPECT_FALSE(manager.CreateCOs(5)); // a second report keeps the lines
    ASSERT_EQ(manager.Lines().size(), 3u);
    EXPECT_EQ(manager.GetCreatedCount(), 3);
    for (uint16_t co = 1; co <= 3; ++co) {
        // CO numbers start at 1 and the vector at 0, hence co - 1. A new line's group equals its
        // number.
        EXPECT_EQ(manager.Lines()[co - 1]->GetCONumber(), co);
        EXPECT_EQ(manager.GetCOGroup(co), co);
    }
    // A missing line gives a different answer for each query: 0 for state and icon, 0xFFFF for the
    // group, null for the line itself. Callers cannot tell a missing line from a new one by state,
    // since both give 0.
    EXPECT_EQ(manager.GetCOState(4), 0);
    EXPECT_EQ(manager.GetCOGroup(4), 0xFFFF);
    EXPECT_EQ(manager.GetCOIcon(4), 0);
    EXPECT_EQ(manager.FindCO(4), nullptr);
    manager.SetCOState(4, 18); // no such line: ignored
    manager.SetCOState(2, 128);
    EXPECT_EQ(manager.GetCOIcon(2), 373);

    manager.SetCONameCount(3);
    EXPECT_TRUE(manager.RemoveAll());
    EXPECT_TRUE(manager.Lines().empty());
    EXPECT_EQ(manager.GetCOCount(), 0);
    EXPECT_EQ(manager.GetCreatedCount(), 0);
    EXPECT_EQ(manager.GetCONameCount(), 0);
}

// Each CO line message in both layouts, addressed to this console and to another one.
TEST(COManager, MessagesApplyOnlyForThisConsoleAndConsumeTheirLength) {
    struct Case {
        const char* what;
        uint16_t code;
        QByteArray payload;
    };
    const Case cases[] = {
        {"association", 0x4401, Build().u16(2).u8(1).u16(0x0033).b},
        {"nrv state", 0x4402, Build().u16(2).u8(0x5A).b},
        {"caller id", 0x4403, QByteArray("0123456")},
        {"enable", 0x4406, Build().u16(2).u8(1).b},
    };
    for (bool longId : {false, true}) {
        for (bool mine : {true, false}) {
            for (const Case& c : cases) {
                // A new fixture for each case, so that no association, state or trace line carries
                // over from the case before.
                ManagerFixture f(longId);
                const QByteArray m =
                    ColMessage(c.code, longId, c.payload, mine ? kOwnPacked : 0x1BB);
                // The two added bytes look like the start of a next message. They must be neither
                // consumed nor traced, which the returned size and the end of the trace line check
                // below.
                const QByteArray packet = m + QByteArray("\x44\x06", 2);
                SCOPED_TRACE(QStringLiteral("%1 long %2 mine %3")
                                 .arg(c.what)
                                 .arg(longId)
                                 .arg(mine)
                                 .toStdString());
                // The full length is returned for another console's message too. Otherwise the
                // walk would lose its place and the messages after it would be misread.
                EXPECT_EQ(f.Parse(packet), m.size());
                const CCOClass* line = f.manager.FindCO(2);
                const bool applied = mine && (c.code == 0x4401 || c.code == 0x4402);
                EXPECT_EQ(line->GetAscKind() == 1 && line->GetAscId() == 0x33,
                          applied && c.code == 0x4401);
                EXPECT_EQ(line->GetNrvState() == 0x5A, applied && c.code == 0x4402);
                // Traced before the identifier check, with this message's bytes only.
                ASSERT_EQ(f.host.context.trace.lines.size(), 1u);
                EXPECT_EQ(f.host.context.trace.lines[0].first, 0x100);
                EXPECT_TRUE(f.host.context.trace.lines[0].second.contains("[R:RXQVN3]->COL_"));
                EXPECT_TRUE(f.host.context.trace.lines[0].second.endsWith(
                    QString::asprintf("%02x", uint8_t(m.back()))));
            }
        }
    }
}

// Once eightDigit is set with an assigned id, the short layout compares against that id. The
// message with the default identifier is then ignored, and the same payload sent to 0x0777 is
// applied.
TEST(COManager, AssignedIdentifierSelectsTheShortIdLayoutsOwner) {
    ManagerFixture f;
    f.host.context.eightDigit = true;
    f.host.context.assignedId = 0x0777;
    const QByteArray payload = Build().u16(1).u8(2).u16(3).b;
    f.Parse(ColMessage(0x4401, false, payload)); // the packed number no longer matches
    EXPECT_EQ(f.manager.FindCO(1)->GetAscKind(), 0);
    f.Parse(ColMessage(0x4401, false, payload, 0x0777));
    EXPECT_EQ(f.manager.FindCO(1)->GetAscKind(), 2);
}

TEST(COManager, UnknownCutShortAndTooShortMessages) {
    ManagerFixture f;
    // Unknown code: nothing traced, the walk ends.
    EXPECT_EQ(f.Parse(ColMessage(0x4407, false, Build().u16(1).b)), 0xFFFF);
    EXPECT_TRUE(f.host.context.trace.lines.empty());
    // Declared longer than the packet holds: dropped, the walk ends.
    QByteArray cut = ColMessage(0x4401, false, Build().u16(1).u8(1).u16(9).b);
    // The length field still states the full size while two bytes are gone, so the association id
    // is no longer there.
    cut.chop(2);
    EXPECT_EQ(f.Parse(cut), 0xFFFF);
    EXPECT_EQ(f.manager.FindCO(1)->GetAscKind(), 0);
    // Whole, but too short for its fields: dropped with the rest of the packet.
    const QByteArray shortAsc = ColMessage(0x4401, false, Build().u16(1).u8(1).b);
    EXPECT_EQ(f.Parse(shortAsc), 0xFFFF);
    // The kind byte was present, yet it is not stored: the fields are applied together or not at
    // all.
    EXPECT_EQ(f.manager.FindCO(1)->GetAscKind(), 0);
    EXPECT_TRUE(f.host.context.trace.lines.back().second.contains("fields past its end"));
    // A header without its identifier is cut short.
    EXPECT_EQ(f.Parse(Build().u16(0x4402).u16(1).u8(0).b), 0xFFFF);
    EXPECT_TRUE(f.host.context.trace.lines.back().second.contains("cut short"));
}

// The list names no console, so the same bytes are used for both system types and give the same
// results.
TEST(COManager, StateListAppliesWholeEntriesInBothLayouts) {
    for (bool longId : {false, true}) {
        ManagerFixture f(longId);
        const QByteArray two = StateList({{{1, 18, 1, 0x21}}, {{3, 128, 2, 4}}});
        // Two entries of 9 bytes plus the 3 in front of the body make 21. The line in between, 2,
        // is not listed and keeps state 0.
        EXPECT_EQ(f.Parse(two), 21); // L = 18
        EXPECT_EQ(f.manager.GetCOState(1), 18);
        EXPECT_EQ(f.manager.FindCO(1)->GetAscId(), 0x21);
        EXPECT_EQ(f.manager.GetCOState(3), 128);
        EXPECT_EQ(f.manager.FindCO(3)->GetAscKind(), 2);
        EXPECT_EQ(f.manager.GetCOState(2), 0);

        EXPECT_EQ(f.Parse(StateList({})), 3);
        // A partial last entry is left out; the message still consumes its length.
        EXPECT_EQ(f.Parse(StateList({{{2, 16, 0, 0}}}, 5)), 17);
        EXPECT_EQ(f.manager.GetCOState(2), 16);
        // Entries for lines that do not exist are ignored.
        EXPECT_EQ(f.Parse(StateList({{{99, 16, 1, 1}}})), 12);
        // Cut by the packet's end.
        QByteArray cut = StateList({{{4, 16, 0, 0}}});
        cut.chop(1);
        EXPECT_EQ(f.Parse(cut), 0xFFFF);
        EXPECT_EQ(f.manager.GetCOState(4), 0);
        EXPECT_TRUE(f.host.context.trace.lines.empty()); // the state list is not traced
    }
    // Two messages back to back, walked by the dispatcher's rule.
    ManagerFixture f;
    const QByteArray packet = StateList({{{1, 18, 0, 0}}}) + StateList({{{2, 131, 0, 0}}});
    // Each message takes 12 bytes, so the offset goes 0, 12, 24 and stops at the packet's size. A
    // handler result of 0xFFFF would also end this loop, as it pushes the offset past the end.
    uint32_t at = 0;
    while (at < uint32_t(packet.size()))
        at += f.Parse(packet, at);
    EXPECT_EQ(f.manager.GetCOState(2), 131);
    msg::dispatchPosted();
    // Both lines leave state 0, which makes one notice for each.
    EXPECT_EQ(f.host.window.received.size(), 2u);
}

// One character outside the accepted set empties the whole name; it is not just stripped out. The
// hyphen in Co-Line and the byte 0xE9 both do this, while space, colon, full stop, comma and @
// pass. Bytes after a zero are not looked at.
TEST(COManager, NamesKeepOnlyTheNameAlphabet) {
    struct Case {
        QByteArray bytes;
        const char* stored;
    };
    const Case cases[] = {
        {"Main Line 1", "Main Line 1"},
        {QByteArray("Sales\0junk", 10), "Sales"},
        {"Co-Line", ""},
        {"Night: a.b,c@d", "Night: a.b,c@d"},
        {"", ""},
        {"caf\xe9", ""},
    };
    for (bool longId : {false, true}) {
        for (const Case& c : cases) {
            ManagerFixture f(longId);
            // The old name shows that a rejected or empty name really overwrites what was there.
            // The line still counts as received, so the download does not ask for it again.
            f.manager.SetCOName(2, "old");
            // The name runs to the message's end when no zero byte ends it.
            f.Parse(ColMessage(0x4404, longId, Build().u16(2).raw(c.bytes).b));
            EXPECT_EQ(f.manager.FindCO(2)->GetName(), QString::fromLatin1(c.stored))
                << c.bytes.toHex().toStdString();
            EXPECT_TRUE(f.manager.FindCO(2)->GetNameReceived());
        }
    }
}

TEST(COManager, NameDownloadAsksOneLineAtATimeWithProgress) {
    for (bool longId : {false, true}) {
        msg::ManualClockScope clock;
        ManagerFixture f(longId, 4);
        std::vector<uint16_t> asked;
        // Six steps for four lines leave room for the one that sends nothing. The limit also keeps
        // the loop finite if requests never stop.
        for (int step = 0; step < 6; ++step) {
            const size_t before = f.host.context.link.sent.size();
            f.manager.RequestNextName();
            if (f.host.context.link.sent.size() == before)
                break;
            EXPECT_EQ(f.host.context.link.Codes().back(), 0x4404);
            const uint16_t co = f.LastCo();
            asked.push_back(co);
            // Every answer arrives twice: only the first brings a name not yet received.
            const QByteArray answer =
                ColMessage(0x4404, longId, Build().u16(co).raw("Line").u8(0).b);
            f.Parse(answer);
            f.Parse(answer);
        }
        EXPECT_EQ(asked, (std::vector<uint16_t>{1, 2, 3, 4}));
        // Names fill the first half of the progress, in whole numbers: done * 50 / 4 gives 12, 25,
        // 37 and 50. The repeated answers add no entry.
        EXPECT_EQ(f.download.info, (std::vector<int>{12, 25, 37, 50}));
        EXPECT_TRUE(f.manager.AllNamesReceived());
        EXPECT_FALSE(f.manager.AllBinNamesReceived());

        asked.clear();
        for (int step = 0; step < 6; ++step) {
            const size_t before = f.host.context.link.sent.size();
            f.manager.RequestNextBinName();
            if (f.host.context.link.sent.size() == before)
                break;
            EXPECT_EQ(f.host.context.link.Codes().back(), 0x4405);
            asked.push_back(f.LastCo());
            f.Parse(ColMessage(0x4405, longId, Build().u16(f.LastCo()).b));
            f.Parse(ColMessage(0x4405, longId, Build().u16(f.LastCo()).b));
        }
        EXPECT_EQ(asked, (std::vector<uint16_t>{1, 2, 3, 4}));
        // The second half starts from 50: 50 + done * 50 / 4 gives 62, 75, 87 and 100.
        EXPECT_EQ(f.download.names, (std::vector<int>{62, 75, 87, 100}));
        EXPECT_TRUE(f.manager.AllBinNamesReceived());
        const std::vector<std::pair<uint32_t, bool>> name{{0x100, true}, {0x100, false}};
        const std::vector<std::pair<uint32_t, bool>> bin{{0x200, true}, {0x200, false}};
        // Four lines, two answers each and two phases make 16 entries. Each pair is true for the
        // first answer and false for its repeat, with 0x100 in the name phase and 0x200 in the
        // other.
        ASSERT_EQ(f.download.takes.size(), 16u);
        for (size_t i = 0; i < 8; i += 2) {
            EXPECT_EQ(std::vector(f.download.takes.begin() + i, f.download.takes.begin() + i + 2),
                      name);
            EXPECT_EQ(
                std::vector(f.download.takes.begin() + 8 + i, f.download.takes.begin() + 10 + i),
                bin);
        }
        EXPECT_EQ(f.manager.FindCO(3)->GetName(), "Line"); // the name-bin answer keeps it
    }
}

TEST(COManager, NameAnswerForAnotherConsoleLeavesTheWaitAlone) {
    msg::ManualClockScope clock;
    ManagerFixture f;
    // The timer is started by hand so that the test can see that an answer for another console
    // does not stop it.
    f.host.context.sessionTarget.setTimer(9, 5000);
    f.Parse(ColMessage(0x4404, false, Build().u16(1).raw("X").b, 0x1BB));
    f.Parse(ColMessage(0x4405, false, Build().u16(1).b, 0x1BB));
    EXPECT_TRUE(f.host.context.sessionTarget.isTimerSet(9));
    EXPECT_EQ(f.download.retryResets, 0);
    EXPECT_FALSE(f.manager.FindCO(1)->GetNameReceived());
    EXPECT_FALSE(f.manager.FindCO(1)->GetBinNameReceived());
    EXPECT_TRUE(f.download.info.empty());
    EXPECT_TRUE(f.download.names.empty());

    // With no CO count there is no progress to report (and no division by it).
    f.manager.SetCOCount(0);
    f.Parse(ColMessage(0x4404, false, Build().u16(1).raw("X").b));
    EXPECT_TRUE(f.manager.FindCO(1)->GetNameReceived());
    EXPECT_TRUE(f.download.info.empty());
}

} // namespace colinetest

namespace colinetest {

// Nothing is sent when no line is left to ask, so no answer could come to move the download on.
// The step must report its end value itself: 50 for names and 100 for name bins, not a share such
// as 2 of 5.
TEST(COLineDownload, AStepWithNothingLeftToAskEndsAtOnce) {
    // A second count report raised the count above the lines that exist, all named.
    ManagerFixture f(false, 2);
    for (uint16_t co = 1; co <= 2; ++co) {
        f.manager.SetNameReceived(co, true);
        f.manager.SetBinNameReceived(co, true);
    }
    f.manager.SetCOCount(5);
    CCOLineDownload download(f.manager, &f.download);
    download.RequestNextName();
    download.RequestNextBinName();
    EXPECT_TRUE(f.host.context.link.sent.empty());
    EXPECT_EQ(f.download.info, (std::vector<int>{50}));
    EXPECT_EQ(f.download.names, (std::vector<int>{100}));

    // Clearing one flag makes the step ask again. Progress stays at one entry because it waits for
    // the answer, which never comes here.
    f.manager.SetNameReceived(2, false); // a line still to ask: asked, nothing reported
    download.RequestNextName();
    EXPECT_EQ(f.host.context.link.Codes(), (std::vector<uint16_t>{0x4404}));
    EXPECT_EQ(f.download.info.size(), 1u);
}

} // namespace colinetest
