// The feature dialogs' rules: station ranges, the wake-up apply and its request, the
// administrator gate, the pop-up slot guard and the wake-up dialog on screen.

#include "../../stations/stationfixture.h"
#include "boxrecorder.h"
#include "common/langtable.h"
#include "request_fixture.h"

#include "common/wndregistry.h"
#include "features/alarmtext.h"
#include "features/gui/alarmmessagedlg.h"
#include "features/gui/featuredlg.h"
#include "features/gui/qvncanceldlg.h"
#include "features/gui/stationrangepicker.h"
#include "features/gui/wakeupdlg.h"
#include "features/rangecancel.h"
#include "features/stationrange.h"
#include "features/wakeup.h"
#include "msg/messages.h"
#include "pbxlink/requests/msgpacket.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using stationrange::Check;

constexpr uint8_t kIdle = 64;

// A document with the given (port, number) stations.
struct Stations : stationtest::DocFixture {
    // Sets up the stations in the order given, each through its port: the station itself, its
    // number text, then a status. The status call matters as much as the number, because the range
    // and wake-up tests look stations up by number and expect valid ones. An empty list leaves an
    // empty document, which a test can then fill itself.
    Stations(std::initializer_list<std::pair<uint16_t, const char*>> list) {
        for (const auto& [port, number] : list) {
            doc.AddStation(port, 0, 0);
            doc.SetNumberText(port, QString::fromLatin1(number));
            doc.SetStationStatusEx(port, kIdle, 0, 0); // a station is invalid until it reports
        }
    }
};

// Each row is one pair of bounds with its verdict. "200" to "1000" is the telling one: as text
// "200" sorts after "1000", as a number it comes first, so it must be Ok. Equal bounds make a
// range of one station. A bound holding only a blank counts as empty, and the dial characters *
// and # count as non-digits, in either bound.
TEST(StationRange, BoundsCompareAsNumbers) {
    const struct {
        const char* first;
        const char* last;
        Check check;
    } cases[] = {
        {"200", "1000", Check::Ok},
        {"21", "2000", Check::Ok},
        {"7", "7", Check::Ok},
        {"300", "299", Check::Reversed},
        {"1000", "999", Check::Reversed},
        {"", "20", Check::Empty},
        {"20", " ", Check::Empty},
        {"2*", "30", Check::NotDigits},
        {"20", "3#0", Check::NotDigits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        const Check check =
            stationrange::Validate(QString::fromLatin1(c.first), QString::fromLatin1(c.last));
        EXPECT_EQ(check, c.check);
        // The message key is empty for Ok and filled for the other verdicts, so a caller can show
        // the key's text whenever there is one.
        EXPECT_EQ(stationrange::MessageKey(check).isEmpty(), c.check == Check::Ok);
    }
}

// The bounds are inclusive: "200" to "1000" takes ports 2 and 4, whose numbers are the bounds
// themselves, and port 3 (299) between them. Port 6 has the number "P1", which is no plain number,
// and it must not turn up in the results. The result holds ports, not station numbers.
TEST(StationRange, CollectsEveryStationWhoseNumberLiesInTheRange) {
    Stations s{{0, "100"}, {1, "21"}, {2, "200"}, {3, "299"}, {4, "1000"}, {5, "3000"}, {6, "P1"}};
    EXPECT_EQ(stationrange::CollectPorts(s.doc, "200", "1000"), (std::vector<uint16_t>{2, 3, 4}));
    // A text comparison would take 200 and 299 into "21".."29".
    EXPECT_EQ(stationrange::CollectPorts(s.doc, "21", "29"), (std::vector<uint16_t>{1}));
    // Port 0 belongs to the range like any other.
    EXPECT_EQ(stationrange::CollectPorts(s.doc, "100", "100"), (std::vector<uint16_t>{0}));
    // A well-formed range without stations gives an empty list; the highest number here is 3000.
    EXPECT_TRUE(stationrange::CollectPorts(s.doc, "4000", "5000").empty());
}

// Twelve is the special hour: 12 AM becomes 0 and 12 PM stays 12, while 1 PM to 11 PM gain twelve,
// so 11 PM gives 23. With kNoAmPm the hour passes through unchanged, so 12 stays 12.
TEST(WakeUp, TwelveHourClockOnTwentyFour) {
    const struct {
        int hour, amPm, expected;
    } cases[] = {{12, wakeup::kAm, 0},    {1, wakeup::kAm, 1},      {11, wakeup::kAm, 11},
                 {12, wakeup::kPm, 12},   {1, wakeup::kPm, 13},     {11, wakeup::kPm, 23},
                 {7, wakeup::kNoAmPm, 7}, {12, wakeup::kNoAmPm, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(wakeup::To24Hour(c.hour, c.amPm), c.expected) << c.hour << " " << c.amPm;
}

// Builds the input as the wake-up dialog would hand it over. Three neighbouring parameters are
// plain ints, so a swapped hour and minute would still compile; the order is AM/PM, hour, minute,
// type.
wakeup::Input InputOf(QStringList entries, int amPm, int hour, int minute, int type) {
    wakeup::Input in;
    in.entries = std::move(entries);
    in.amPm = amPm;
    in.hour = hour;
    in.minute = minute;
    in.alarmType = type;
    return in;
}

// Each refused row breaks one rule and is valid otherwise, so its key can only come from that
// rule. Hour 0 is refused because the input is on the twelve-hour clock, where midnight is 12 AM,
// and minute 60 lies one past the last valid minute. In the last row the empty key means the input
// was accepted.
TEST(WakeUp, ApplyRefusesInTheOperatorsOrder) {
    Stations s{{3, "203"}};
    const QStringList one{"203 /Ann Lee"};
    const struct {
        wakeup::Input in;
        const char* key;
    } cases[] = {
        {InputOf({}, wakeup::kAm, 7, 0, wakeup::kOneTime), "#:warning_select_member"},
        {InputOf(one, wakeup::kAm, 7, 0, wakeup::kNoAlarmType), "#:warning_select_alarmtype"},
        {InputOf(one, wakeup::kNoAmPm, 7, 0, wakeup::kDaily), "#:warning_select_ampm"},
        {InputOf(one, wakeup::kAm, 0, 0, wakeup::kDaily), "#:warning_enter_valide_value"},
        {InputOf(one, wakeup::kAm, 7, 60, wakeup::kDaily), "#:warning_enter_valide_value"},
        // Removing needs no AM/PM.
        {InputOf(one, wakeup::kNoAmPm, 7, 5, wakeup::kRemove), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wakeup::Prepare(c.in, s.doc).refusalKey, QString::fromLatin1(c.key));
}

// An entry is the station number, then " /" and a name that may be missing. Only the number
// identifies the station: the two entries for 203 carry different names and still give port 3
// once. The number 999 has no station, so it goes to the invalid list while the plan as a whole
// still stands.
TEST(WakeUp, EachStationOnceAndUnknownNumbersSetAside) {
    Stations s{{3, "203"}, {4, "204"}};
    const auto plan = wakeup::Prepare(InputOf({"203 /Ann", "203 /Ann Lee", "204 /", "999 /Nobody"},
                                              wakeup::kPm, 6, 30, wakeup::kOneTime),
                                      s.doc);
    EXPECT_TRUE(plan.refusalKey.isEmpty());
    EXPECT_EQ(plan.ports, (std::vector<uint16_t>{3, 4}));
    EXPECT_EQ(plan.invalid, QStringList{"999"});
    // 6 PM on the 24-hour clock: 6 + 12 = 18.
    EXPECT_EQ(plan.hour24, 18);
}

TEST(WakeUp, AtMostAHundredStations) {
    Stations s{};
    QStringList entries;
    // Ports 0 to 100 get the numbers 1000 to 1100, which makes 101 distinct stations, one above
    // the limit. They have to be distinct and known, since duplicates and unknown numbers would
    // not count as ports in the plan.
    for (uint16_t port = 0; port < 101; ++port) {
        const QString number = QString::number(1000 + port);
        s.doc.AddStation(port, 0, 0);
        s.doc.SetNumberText(port, number);
        s.doc.SetStationStatusEx(port, kIdle, 0, 0);
        entries << number + " /";
    }
    auto in = InputOf(entries, wakeup::kAm, 7, 0, wakeup::kDaily);
    EXPECT_EQ(wakeup::Prepare(in, s.doc).refusalKey, "#:warning_max_range");
    // Dropping one entry leaves exactly 100, which is still allowed, so the two checks pin the
    // limit from both sides.
    in.entries.removeLast();
    EXPECT_TRUE(wakeup::Prepare(in, s.doc).refusalKey.isEmpty());
}

// Checks the packet byte for byte. After the command 43 06 comes the length 00 0D, which counts
// the 13 bytes behind it, beginning with the console's identifier 12 34. An added field would
// therefore change the length as well as the tail.
TEST(WakeUp, RequestCarriesPortsTypeHourAndMinute) {
    Stations s{{3, "203"}, {0x12, "218"}};
    reqtest::FakeContext context;
    const auto in = InputOf({"203 /", "218 /"}, wakeup::kAm, 12, 45, wakeup::kDaily);
    const auto plan = wakeup::Prepare(in, s.doc);
    ASSERT_TRUE(wakeup::Send(context, plan, in));
    ASSERT_EQ(context.link.sent.size(), 1u);
    // Write 10, mode 2, two stations (ports 3 and 0x12), then the alarm type 1 (daily), the
    // hour 0 (12 AM) and the minute 45 as bytes.
    EXPECT_EQ(reqtest::ToHex(context.link.sent[0]),
              "43 06 00 0D 12 34 10 02 00 02 00 03 00 12 01 00 2D");
    // Refused or empty plans send nothing.
    wakeup::Plan empty;
    // The count after this call is still 1, the packet from the good plan above: a plan without
    // ports must fail before anything reaches the link.
    EXPECT_FALSE(wakeup::Send(context, empty, in));
    EXPECT_EQ(context.link.sent.size(), 1u);
}

// The guard fills the pop-up slot when it is built and empties it when it is destroyed; the inner
// block ends its life while registry, trace and dialog still exist. Holding the slot is not enough
// to take replies: Accepts returns true only between SetOpen(true) and SetOpen(false).
TEST(PopupSlotGuard, HoldsTheSlotAndTakesRepliesOnlyWhileOpen) {
    CWndRegistry registry;
    reqtest::RecordingTrace trace;
    QWidget dialog;
    {
        CPopupSlotGuard guard(registry, wnd::kPopupAlarmMessage, &dialog, &trace);
        EXPECT_EQ(registry.GetPopup(wnd::kPopupAlarmMessage), &dialog);
        EXPECT_FALSE(guard.Accepts("ALARM_INFO"));
        // A refused reply leaves one trace line that names it, so a dropped report can be found in
        // the log.
        ASSERT_EQ(trace.lines.size(), 1u);
        EXPECT_TRUE(trace.lines[0].second.contains("ALARM_INFO"));
        guard.SetOpen(true);
        EXPECT_TRUE(guard.Accepts("ALARM_INFO"));
        guard.SetOpen(false);
        EXPECT_FALSE(guard.Accepts("ALARM_INFO"));
    }
    EXPECT_EQ(registry.GetPopup(wnd::kPopupAlarmMessage), nullptr);
}

TEST(AlarmText, CodesPickTheirTexts) {
    // Stands in for the language table: it cuts the leading "#:" and puts the rest in angle
    // brackets, so "#:dlg_x" gives "<dlg_x>". The expected texts then show which key was picked
    // and where the number or room text was joined on, whatever language is loaded.
    const auto key = [](const QString& k) {
        return "<" + k.mid(2) + ">";
    };
    // The type picks the family of texts and the code the text within it. For type 16 and code 8
    // the mode decides the word order: slot 3 follows the text in mode 1 and precedes it in mode
    // 2. Code 0x8001 appends the passed text after a colon under type 16, yet is unknown under
    // type 103. Codes without a text fall back to their family's unknown-error text.
    const struct {
        uint16_t type, code;
        uint8_t slot;
        int mode;
        const char* text;
    } cases[] = {
        {16, 1, 0, 1, "<dlg_alarm_message_stacapa_full>"},
        {16, 8, 3, 1, "<dlg_alarm_message_dcobfault>3"},
        {16, 8, 3, 2, "3<dlg_alarm_message_dcobfault>"},
        {16, 0x8001, 0, 1, "<dlg_alarm_message_bath_alarm>: room 12"},
        {16, 3, 0, 1, "<dlg_alarm_message_unknown_error>"},
        {16, 0x200, 0, 1, "<dlg_alarm_message_unknown_error>"},
        {103, 0, 0, 1, "<dlg_alarm_message_zqsys_system_alarm>"},
        {104, 13, 0, 1, "<dlg_alarm_message_zqsys_dec_base>"},
        {103, 14, 0, 1, "<dlg_alarm_message_zqsys_unknown_error>"},
        {103, 0x8001, 0, 1, "<dlg_alarm_message_zqsys_unknown_error>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(alarmtext::Format(c.type, c.code, c.slot, "room 12", c.mode, key),
                  QString::fromLatin1(c.text))
            << c.type << " " << c.code;
}

// Runs once per identifier length. Two alarms are shown before closing, and the long packet ends
// in 00 02, the code of the second, so the later alarm replaces the earlier one. The second reject
// must send nothing more, since the link still holds a single packet.
TEST(AlarmDialog, ClosingAcknowledgesTheLastAlarmOnce) {
    CWndRegistry registry;
    for (const bool longId : {false, true}) {
        reqtest::FakeContext context;
        context.systemType = longId ? reqtest::kLongIdType : reqtest::kShortIdType;
        auto* dialog = new CAlarmMessageDlg(context, nullptr, registry);
        EXPECT_EQ(registry.GetPopup(wnd::kPopupAlarmMessage), dialog);
        dialog->ShowAlarm(1, 0, "");
        dialog->ShowAlarm(2, 0, "");
        EXPECT_FALSE(dialog->AlarmText().isEmpty());
        dialog->reject();
        dialog->reject();
        ASSERT_EQ(context.link.sent.size(), 1u);
        // The long-identifier systems name the code; the others only acknowledge.
        EXPECT_EQ(reqtest::ToHex(context.link.sent[0]),
                  longId ? "49 0D 00 07 00 00 12 34 10 00 02" : "49 0D 00 03 12 34 10");
        // The dialog lives on the heap so that its destruction can be timed here: deleting it must
        // empty the slot, or the registry would keep a dangling pointer and the next round would
        // start with a taken slot.
        delete dialog;
        EXPECT_EQ(registry.GetPopup(wnd::kPopupAlarmMessage), nullptr);
    }
}

// The pass-on buttons: the key-set road needs the log-on, the mobile road does not; a road
// without an SMS window to take the text says so and leaves the alarm open.
TEST(AlarmDialog, PassOnRoads) {
    // Records which road was taken and with what text. The return value tells the dialog whether a
    // window took the text; with open set to false the call is still recorded, which is how the
    // table tells "tried and failed" from "never tried".
    struct PassOn : IAlarmPassOn {
        bool ToKeyset(const QString& text) override {
            calls << "keyset: " + text;
            return open;
        }
        bool ToMobile(const QString& text) override {
            calls << "mobile: " + text;
            return open;
        }
        QStringList calls;
        bool open = true;
    };
    const QString tryAgain = "Try it again!";
    const QString notLoggedOn = TranslateKey("#:warning_not_logon");
    const struct {
        bool loggedOn;
        bool smsWindow;
        int button;
        const char* call; // empty: no call
        QString box;
    } cases[] = {
        {true, true, CAlarmMessageDlg::kIdToKeyset, "keyset", {}},
        {false, true, CAlarmMessageDlg::kIdToKeyset, "", notLoggedOn},
        {true, false, CAlarmMessageDlg::kIdToKeyset, "keyset", tryAgain},
        {false, true, CAlarmMessageDlg::kIdToMobile, "mobile", {}},
        {true, false, CAlarmMessageDlg::kIdToMobile, "mobile", tryAgain},
    };
    CWndRegistry registry;
    // Context, recorder and dialog are new for each row, so no box or packet carries over. The
    // registry is shared, which works because the dialog gives up its slot at the end of each
    // pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.loggedOn ? " on" : " off"));
        testenv::BoxRecorder boxes;
        reqtest::FakeContext context;
        context.loggedOn = c.loggedOn;
        PassOn passOn;
        passOn.open = c.smsWindow;
        CAlarmMessageDlg dialog(context, nullptr, registry);
        dialog.SetPassOn(&passOn);
        dialog.ShowAlarm(0x10, 0, "");
        dialog.findChild<QAbstractButton*>(QString::number(c.button))->click();
        const QString text = dialog.AlarmText();
        // The expected call is the road's name, a colon and the very text the dialog shows, for
        // example "keyset: " followed by AlarmText(). The row that is logged off and uses the
        // key-set button expects no call at all, only the box.
        EXPECT_EQ(passOn.calls, *c.call ? QStringList{c.call + (": " + text)} : QStringList{});
        EXPECT_EQ(boxes.boxes, c.box.isEmpty() ? QStringList{} : QStringList{c.box});
        EXPECT_TRUE(context.link.sent.empty()); // the alarm stays unacknowledged
    }
}

TEST(AlarmDialog, LabelsFollowTheLanguageInUse) {
    CWndRegistry registry;
    reqtest::FakeContext context;
    CAlarmMessageDlg dialog(context, nullptr, registry);
    auto* label = dialog.findChild<QLabel*>("1323");
    ASSERT_NE(label, nullptr);
    // Overwriting the label first makes the check meaningful: the right text can only come back if
    // the dialog sets its labels again on the settings message. That message is posted, not sent,
    // so nothing happens until the queue is dispatched.
    label->setText("stale");
    msg::postMessage(&dialog, msg::WM_SETTINGS_CHANGED);
    msg::dispatchPosted();
    EXPECT_EQ(label->text(), TranslateKey("#:dlg_alarm_send_keyset"));
}

// The alarm window as an operator sees it; with TARVO_DOCS_DIR set the picture is saved there as
// alarm.png (the README shows it).
TEST(AlarmDialog, Picture) {
    CWndRegistry registry;
    reqtest::FakeContext context;
    CAlarmMessageDlg dialog(context, nullptr, registry);
    dialog.ShowAlarm(0x80, 0, "");
    dialog.show();
    // Children of a window that is not shown report themselves as invisible, so without the show()
    // above this loop would check nothing. It catches controls that reach past the dialog's edge.
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->isVisible()) {
            EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
    const QPixmap picture = dialog.grab();
    // Without the variable the picture is still drawn but no file is written, so an ordinary test
    // run leaves nothing on disk.
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/alarm.png"));
    }
}

// Typing and SetRange are two ways in. The keystrokes "2*0#0" go through the field's own filter
// and leave "200"; SetRange puts in a reversed pair so that Check has something to refuse. The
// recorder holds exactly one box at the end, so the successful Check showed none.
TEST(StationRangePicker, TakesDigitsAndRefusesAReversedRange) {
    testenv::BoxRecorder boxes;
    Stations s{{2, "200"}, {4, "1000"}, {5, "1001"}};
    CStationRangePicker picker;
    auto* first = picker.findChild<QLineEdit*>(QString::number(CStationRangePicker::kIdFirst));
    auto* last = picker.findChild<QLineEdit*>(QString::number(CStationRangePicker::kIdLast));
    QTest::keyClicks(first, "2*0#0");
    QTest::keyClicks(last, "1000");
    EXPECT_EQ(picker.First(), "200"); // a key-press character never gets in
    EXPECT_TRUE(picker.Check());
    EXPECT_EQ(picker.Ports(s.doc), (std::vector<uint16_t>{2, 4}));
    picker.SetRange("300", "299");
    EXPECT_FALSE(picker.Check());
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:error_msg_select_valid_stn_range")});
}

// The first argument selects the key sequence: 2 and 3 give the T071 form ending in H, 1 gives the
// P052 form ending in V. Both numbers follow the prefix directly, first bound first. A number with
// a non-digit, or an empty one, yields an empty text instead of a partial sequence.
TEST(RangeCancel, KeyTextHoldsBothNumbersWithoutSeparators) {
    EXPECT_EQ(rangecancel::KeyText(3, "100", "120"), "T071100120H");
    EXPECT_EQ(rangecancel::KeyText(2, "100", "120"), "T071100120H");
    EXPECT_EQ(rangecancel::KeyText(1, "100", "120"), "P052100120V");
    // A key character in a number would press that key on the set.
    for (const char* bad : {"1H0", "10#", "*10", "", "P1"})
        EXPECT_TRUE(rangecancel::KeyText(3, bad, "120").isEmpty()) << bad;
}

// Where the system takes key presses, the expected packets are made by sending the same key text
// through CMsgPacket on a second context of the same type. The test thus pins the text and the
// sending call without repeating the key encoding. The long-identifier type has its own request,
// so its bytes are spelled out.
TEST(RangeCancel, RequestPerSystemType) {
    const struct {
        uint16_t type;
        const char* keys; // null: the cancel request itself
    } cases[] = {
        {reqtest::kShortIdType, "T071100120H"},
        {reqtest::kFamily1Type, "P052100120V"},
        {reqtest::kLongIdType, nullptr},
    };
    for (const auto& c : cases) {
        reqtest::FakeContext context;
        context.systemType = c.type;
        ASSERT_TRUE(rangecancel::Send(context, "100", "120")) << c.type;
        reqtest::FakeContext expected;
        expected.systemType = c.type;
        if (c.keys)
            CMsgPacket(expected).ReqMultiPktuEvent(expected.OwnNumber(), c.keys);
        ASSERT_EQ(context.link.sent.size(), 1u) << c.type;
        if (c.keys)
            EXPECT_EQ(context.link.sent, expected.link.sent) << c.type;
        else // console, kind 0x10, then both stations as packed dial digits (0 packs as A)
            EXPECT_EQ(reqtest::ToHex(context.link.sent[0]),
                      "49 27 00 0D 00 00 12 34 10 00 00 01 AA 00 00 01 2A");
    }
}

// Apply returns whether it sent, and each refusal shows one box. The range 100 to 999 is in order
// but refused, as 999 is no station in this document, while 200 to 1000 passes because both bounds
// exist. The logged-off row uses a valid range, so its box can only come from the missing log-on.
TEST(RangeCancelDialog, ChecksTheRangeBeforeSending) {
    Stations s{{2, "100"}, {3, "120"}, {4, "1000"}, {7, "200"}};
    const struct {
        const char *first, *last;
        bool loggedOn;
        bool sent;
        const char* box;   // the refusal's text key, or null
        const char* range; // "first-last" sent, for the short-id key text
    } cases[] = {
        {"100", "120", true, true, nullptr, "T071100120H"},
        {"120", "", true, true, nullptr, "T071120120H"}, // one bound: that station alone
        {"", "100", true, true, nullptr, "T071100100H"},
        {"200", "1000", true, true, nullptr, "T0712001000H"}, // numbers, not texts
        {"1000", "200", true, false, "#:error_msg_select_valid_stn_range", nullptr},
        {"", "", true, false, "#:warning_select_stnno", nullptr},
        {"100", "999", true, false, "#:error_msg_select_valid_stn_range", nullptr},
        {"100", "120", false, false, "#:error_msg_qvn_not_logon", nullptr},
    };
    for (const auto& c : cases) {
        testenv::BoxRecorder boxes;
        reqtest::FakeContext context;
        context.loggedOn = c.loggedOn;
        CQVNCancelDlg dialog(context, s.doc);
        dialog.Picker()->SetRange(c.first, c.last);
        EXPECT_EQ(dialog.Apply(), c.sent) << c.first << ".." << c.last;
        EXPECT_EQ(boxes.boxes, c.box ? QStringList{TranslateKey(c.box)} : QStringList{})
            << c.first << ".." << c.last;
        reqtest::FakeContext expected;
        // For refused rows nothing is sent on the expected context either, so the comparison below
        // also proves that a refusal leaves the link untouched.
        if (c.range)
            CMsgPacket(expected).ReqMultiPktuEvent(expected.OwnNumber(), c.range);
        EXPECT_EQ(context.link.sent, expected.link.sent) << c.first << ".." << c.last;
    }
}

} // namespace
