// The trace and test dialog: the category boxes and the trace options stored on OK only, and
// the test call events, built in the layout of the configured system and played into the
// reply handler as if the PBX had sent them.

#include "msg/messages.h"
#include "pbxlink/gui/tracedlg.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/testcallevent.h"
#include "replyfakes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace tracedlgtest {

using replytest::kOwnNumber;

// Stands in for the application behind the dialog: options stay in memory and calls are counted.
// The reply handler is a real CQVNReplyHandler on a fake context, so a test call runs through the
// actual parser and leaves its result in ctx.log.
class FakeHost : public ITraceDlgHost {
public:
    TraceOptions LoadTraceOptions() override {
        ++loads;
        return stored;
    }
    void SaveTraceOptions(const TraceOptions& options) override {
        stored = options;
        ++saves;
    }
    void ShowTraceView() override { ++shows; }
    CQVNReplyHandler& ReplyHandler() override { return handler; }
    TestCallIdentity TestIdentity() const override { return identity; }
    // SetUp empties ctx.ownNumber, and in this fake only this call fills it again, so a test call
    // can count as addressed to this console before any log-on.
    void UseConfiguredNumber() override { ctx.ownNumber = identity.consoleNumber; }
    void InitTestStations(int total, int start) override { stations = {total, start}; }

    // Mask, save flag, visible flag: 0x0021 is 0x001 | 0x020, so the dialog must start with boxes
    // 1069 and 1075 ticked.
    TraceOptions stored{0x0021, 1, 0};
    int loads = 0;
    int saves = 0;
    int shows = 0;
    std::pair<int, int> stations{-1, -1};
    TestCallIdentity identity{false, false, 0, kOwnNumber};
    // Must stay above handler: members are built in declaration order, and the handler takes a
    // reference to this context.
    replytest::FakeReplyContext ctx;
    CQVNReplyHandler handler{ctx};
};

class TraceDlg : public ::testing::Test {
protected:
    void SetUp() override { host.ctx.ownNumber.clear(); } // not logged on yet

    // Children are found by object name, the decimal control id. An id without such a child gives
    // null, so the tests may pass only ids the dialog has.
    QCheckBox* Box(int id) { return dlg.findChild<QCheckBox*>(QString::number(id)); }
    QPushButton* Button(int id) { return dlg.findChild<QPushButton*>(QString::number(id)); }
    void UntickAll() {
        dlg.SendAllCheck()->setChecked(false);
        for (const auto& c : CTraceDlg::kCategoryBoxes)
            Box(c.id)->setChecked(false);
    }

    FakeHost host;
    replytest::PostRecorder about;
    CTraceDlg dlg{host, &about};
};

TEST_F(TraceDlg, StartsFromTheStoredOptions) {
    EXPECT_EQ(host.loads, 1);
    EXPECT_TRUE(Box(1069)->isChecked()); // 0x001
    EXPECT_TRUE(Box(1075)->isChecked()); // 0x020
    EXPECT_FALSE(Box(1070)->isChecked());
    EXPECT_FALSE(Box(1074)->isChecked());
    // 0x001 is one of the sent categories in 0x01F, yet a single one of them does not tick
    // send-all.
    EXPECT_FALSE(dlg.SendAllCheck()->isChecked());
    EXPECT_TRUE(dlg.SaveToFileCheck()->isChecked());
    EXPECT_FALSE(dlg.VisibleCheck()->isChecked());
    // Every category box carries its language text.
    for (const auto& c : CTraceDlg::kCategoryBoxes)
        EXPECT_FALSE(Box(c.id)->text().isEmpty()) << c.key;
}

TEST_F(TraceDlg, OkStoresTheMaskOfTheTickedBoxes) {
    struct Case {
        std::vector<int> ticked;
        bool sendAll;
        uint16_t mask;
    };
    // In the third case 0x01F comes from send-all and the remaining 0x600 from the ticked boxes:
    // the two sources are combined, neither replaces the other.
    const Case cases[] = {
        {{1078}, false, 0x100}, // received CO line messages only
        {{}, true, 0x01F},      // "send all" alone: every sent category
        {{1074, 1079}, true, 0x61F},
        {{}, false, 0x000},
    };
    for (const Case& c : cases) {
        // The cases share one dialog, which stays usable after OK, so ticks left from the previous
        // case would add to the mask.
        UntickAll();
        for (int id : c.ticked)
            Box(id)->setChecked(true);
        dlg.SendAllCheck()->setChecked(c.sendAll);
        Button(1)->click();
        EXPECT_EQ(host.stored.mask, c.mask);
    }
    EXPECT_EQ(host.saves, 4);
    // The close notices are posted, so the recorder is checked only after the queue is dispatched;
    // one arrives for each of the four clicks.
    msg::dispatchPosted();
    ASSERT_EQ(about.posted.size(), 4u);
    EXPECT_EQ(about.posted[0].id, msg::WM_TRACEDLG_CLOSE);
}

TEST_F(TraceDlg, OkShowsTheViewOnlyWhenAskedAndCancelStoresNothing) {
    dlg.SaveToFileCheck()->setChecked(false);
    dlg.VisibleCheck()->setChecked(true);
    Button(1)->click();
    EXPECT_EQ(host.shows, 1);
    EXPECT_EQ(host.stored.saveTrace, 0);
    EXPECT_EQ(host.stored.viewVisible, 1);
    // Unticked: an open view is not hidden (nothing is asked of it).
    dlg.VisibleCheck()->setChecked(false);
    Button(1)->click();
    EXPECT_EQ(host.shows, 1);
    EXPECT_EQ(host.stored.viewVisible, 0);

    const int saves = host.saves;
    Box(1077)->setChecked(true);
    Button(2)->click();    // Cancel
    Button(1004)->click(); // the close button
    dlg.reject();          // Escape
    EXPECT_EQ(host.saves, saves);
    msg::dispatchPosted();
    // Two OKs, Cancel, the close button and Escape: each of these posts a notice, whether or not
    // it stored anything.
    EXPECT_EQ(about.posted.size(), 5u);
}

TEST_F(TraceDlg, InitStationsHandsOnTheTwoValues) {
    dlg.StationTotalEdit()->setText("24");
    dlg.StationStartEdit()->setText(" 200 ");
    Button(1382)->click();
    EXPECT_EQ(host.stations, std::make_pair(24, 200));
}

TEST_F(TraceDlg, TestCallsReachTheCallQueueAsPbxRings) {
    dlg.CallerEdit()->setText("201");
    dlg.CalledEdit()->setText(kOwnNumber);
    Button(1360)->click(); // Make Call, intercom: works before any log-on
    Button(1361)->click(); // Connect
    Button(1005)->click(); // Disconnect
    // From here the call is on a CO line: the first argument turns from 0 to 1, the outside number
    // moves to the next-to-last argument, and the line number 7 replaces 65535 at the end.
    dlg.CoLineRadio()->setChecked(true);
    dlg.CoLineSpin()->setValue(7);
    dlg.IncomingCheck()->setChecked(true);
    dlg.CallerEdit()->setText("0301234567");
    Button(1360)->click();
    // The direction is taken anew for each click: this Disconnect has direction 0, and the
    // console's 1234 moves from the called to the calling place.
    dlg.IncomingCheck()->setChecked(false);
    Button(1005)->click();
    EXPECT_EQ(
        host.ctx.log.calls,
        (QStringList{
            R"(OnRingInfoOld(0, 2, 1, 6, "201", "1234", "", "1234", "", "", "", 65535))",
            R"(OnRingInfoOld(0, 3, 1, 6, "201", "1234", "", "1234", "", "", "", 65535))",
            R"(OnRingInfoOld(0, 4, 1, 6, "201", "1234", "", "1234", "", "", "", 65535))",
            R"(OnRingInfoOld(1, 2, 1, 0, "", "1234", "", "1234", "Test", "", "0301234567", 7))",
            R"(OnRingInfoOld(1, 4, 0, 0, "1234", "", "", "1234", "Test", "", "0301234567", 7))",
        }));
    // The range of the CO line number is the control's own.
    dlg.CoLineSpin()->setValue(250);
    EXPECT_EQ(dlg.CoLineSpin()->value(), CTraceDlg::kMaxCoLine);
}

TEST(TestCallEvent, IntercomMakeCallOfAShortIdSystemIsTwentyBytes) {
    TestCallEvent e;
    e.caller = "201";
    e.called = "202";
    const TestCallIdentity id{false, false, 0, "1234"};
    // The identifier 1234 is packed two digits to a byte, while the numbers are ASCII padded with
    // a zero byte: 201 becomes 32 30 31 00. The length word 0x0010 is 16, the 20 bytes less the
    // first four. The called number 202 is written twice.
    const QByteArray m = BuildTestRingMessage(e, id);
    // Code, the length word (the bytes after it), identifier 12 34, state 2, direction 1,
    // then the numbers in four bytes each.
    EXPECT_EQ(m.toHex(' '), "49 09 00 10 12 34 02 01 32 30 31 00 32 30 32 00 32 30 32 00");
}

TEST(TestCallEvent, StatesAndDirectionsFollowTheButtonAndTheCallKind) {
    struct Case {
        TestCallEvent::Kind kind;
        TestCallEvent::Step step;
        bool incoming;
        uint8_t state;
        uint8_t direction;
    };
    using K = TestCallEvent::Kind;
    using S = TestCallEvent::Step;
    // An intercom call has direction 1 whatever the incoming flag says; a CO line call takes its
    // direction from the flag. The flag also picks the state of a CO line's Make, 2 when incoming
    // and 1 when not, while Connect is 3 either way.
    const Case cases[] = {
        {K::Intercom, S::Make, true, 2, 1},        {K::Intercom, S::Connect, false, 3, 1},
        {K::Intercom, S::Disconnect, false, 4, 1}, {K::CoLine, S::Make, true, 2, 1},
        {K::CoLine, S::Make, false, 1, 0},         {K::CoLine, S::Connect, true, 3, 1},
        {K::CoLine, S::Connect, false, 3, 0},      {K::CoLine, S::Disconnect, false, 4, 0},
    };
    for (const Case& c : cases) {
        TestCallEvent e;
        e.kind = c.kind;
        e.step = c.step;
        e.incoming = c.incoming;
        const QByteArray m = BuildTestRingMessage(e, {false, false, 0, "1234"});
        ASSERT_GE(m.size(), 8);
        EXPECT_EQ(uint8_t(m[6]), c.state);
        EXPECT_EQ(uint8_t(m[7]), c.direction);
        EXPECT_EQ((uint8_t(m[2]) << 8 | uint8_t(m[3])), m.size() - 4);
    }
}

// The other layouts: the long identifier of types 103 and 104 read by their own parser, and the
// PBX-assigned identifier with eight-character numbers in eight-digit mode.
TEST(TestCallEvent, EveryLayoutIsReadByItsParserAsAddressedToThisConsole) {
    struct Case {
        const char* name;
        TestCallIdentity identity;
        TestCallEvent::Kind kind;
        QString call;
    };
    using K = TestCallEvent::Kind;
    // The callback shows which parser ran: OnRingInfo for the long identifier, OnRingInfoOld for
    // the other layouts.
    const Case cases[] = {
        {"long id, intercom",
         {true, false, 0, kOwnNumber},
         K::Intercom,
         R"(OnRingInfo(0, 2, 1, 6, 65535, "20145", 65535, "1234", 65535, "1234", "", "", "", "", 65535))"},
        {"long id, CO line",
         {true, false, 0, kOwnNumber},
         K::CoLine,
         R"(OnRingInfo(1, 2, 1, 0, 65535, "", 65535, "1234", 65535, "1234", "", "Test", "", "20145", 9))"},
        {"eight digits, intercom",
         {false, true, 0x0101, kOwnNumber},
         K::Intercom,
         R"(OnRingInfoOld(0, 2, 1, 6, "20145", "1234", "", "1234", "", "", "", 65535))"},
        {"eight digits, CO line",
         {false, true, 0x0101, kOwnNumber},
         K::CoLine,
         R"(OnRingInfoOld(1, 2, 1, 0, "", "1234", "", "1234", "Test", "", "20145", 9))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replytest::FakeReplyContext ctx;
        // The handler chooses its parser from the context and the builder its layout from the
        // identity, so both must describe the same system for the event to be read as written.
        ctx.systemType = c.identity.longId ? replytest::kLongType : replytest::kShortType;
        ctx.eightDigit = c.identity.eightDigit;
        ctx.assignedId = c.identity.assignedId;
        CQVNReplyHandler handler(ctx);
        TestCallEvent e;
        e.kind = c.kind;
        e.incoming = true;
        // Five digits do not fit the four-byte number fields of the short layout, so a caller cut
        // to four would show in the result.
        e.caller = "20145";
        e.called = kOwnNumber;
        e.coLine = 9;
        const QByteArray m = BuildTestRingMessage(e, c.identity);
        // The result must equal the message size: the handler has to consume the whole event with
        // nothing left over.
        EXPECT_EQ(PlayTestRingMessage(handler, e, c.identity), m.size());
        EXPECT_EQ(ctx.log.calls, QStringList{c.call});
        EXPECT_EQ(ctx.trace.lines.size(), 1u);
    }
}

} // namespace tracedlgtest
