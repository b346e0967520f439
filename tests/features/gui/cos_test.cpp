// The class-of-service and authorization code dialogs: what each action sends, the range and
// class checks, and what the PBX's answers fill in.

#include "../../stations/stationfixture.h"
#include "boxrecorder.h"
#include "common/langtable.h"
#include "request_fixture.h"

#include "common/wndregistry.h"
#include "features/authcode.h"
#include "features/cosrange.h"
#include "features/gui/authcodedlg.h"
#include "features/gui/cngcosdlg.h"
#include "features/gui/stationrangepicker.h"
#include "features/gui/tempcosdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace costest {

// The two statuses the stations here get. A station with kIdle counts as valid in the checks
// below. One with kInvalid is never sent, though on a type 103 system it may still bound a range.
constexpr uint8_t kIdle = 64;
constexpr uint8_t kInvalid = 1;

// The defaults describe an idle, active station of this PBX, so a table entry names a further
// value only where it departs from that. The members are filled by position, so their order must
// stay as the tables use it. A null number is allowed: fromLatin1 turns it into a null QString.
struct Station {
    uint16_t port;
    const char* number;
    uint8_t status = kIdle;
    int active = 1;
    bool network = false;
};

// A document with the given stations.
struct CosStations : stationtest::DocFixture {
    explicit CosStations(std::initializer_list<Station> list) {
        for (const Station& s : list)
            Add(s);
    }
    void Add(const Station& s) {
        // The station must be in the document before the rest of Add runs, because FindStation's
        // result is dereferenced below without a check. Number, status and active flag are then
        // set the same way for both kinds of station.
        if (s.network)
            doc.AddNetStation(s.port);
        else
            doc.AddStation(s.port, 0, 0);
        doc.SetNumberText(s.port, QString::fromLatin1(s.number));
        doc.SetStationStatusEx(s.port, s.status, 0, 0);
        doc.FindStation(s.port)->SetActiveFlag(s.active);
    }
};

// Port 0 is a station like any other; 102 never reported a valid status; 103 is not active;
// 150 belongs to a networked PBX.
CosStations Sample() {
    // Port 0x123 needs both bytes of a port field, so a packet that cut the port to one byte would
    // fail the comparison. The document is built directly in the caller's variable, with no copy
    // or move, so each test changes its own.
    return CosStations{{0, "100"},  {1, "101"}, {2, "102", kInvalid}, {3, "103", kIdle, 0},
                       {4, "1000"}, {5, "21"},  {0x123, "300"},       {500, "150", kIdle, 1, true}};
}

// The box list a test expects for one table row: a null key means that no box may appear, any
// other key means exactly one box with the translated text.
QStringList Boxes(const char* key) {
    return key ? QStringList{TranslateKey(QString::fromLatin1(key))} : QStringList{};
}

// All sent packets as one hex string. Nothing sent gives an empty string, and a second packet
// would add " | " and its bytes, so comparing with one packet's text also proves that just one
// went out.
std::string Sent(const reqtest::FakeContext& context) {
    std::string out;
    for (const auto& packet : context.link.sent)
        out += (out.empty() ? "" : " | ") + reqtest::ToHex(packet);
    return out;
}

TEST(CosRange, ClassNumbersFollowTheConnectedPbx) {
    // Model 0 leaves the decision to the configured type: 103 gives classes 0 to 15, 16 and 64
    // give 1 to 11. A known model wins over it in both directions, as {64, 104} and {104, 64}
    // show.
    const struct {
        uint16_t configured;
        uint8_t model;
        int first, last;
    } cases[] = {
        {16, 0, 1, 11},    {64, 0, 1, 11},   {103, 0, 0, 15},
        {103, 103, 0, 15}, {64, 104, 0, 15}, // the PBX's own type decides once it reported it
        {104, 64, 1, 11},  {16, 7, 1, 11},   // an unknown own type: the configured one
    };
    for (const auto& c : cases) {
        const auto n = cosrange::ClassNumbersOf(cosrange::ClassFamily(c.configured, c.model));
        // The model is cast to int because a stream would print a uint8_t as a character.
        EXPECT_EQ(n.first, c.first) << c.configured << " " << int(c.model);
        EXPECT_EQ(n.last, c.last) << c.configured << " " << int(c.model);
    }
}

// The third and fourth bytes of an expected packet count the bytes after them. In the first case
// 0x12 is 18: two for the console, two fixed, two for the station count, ten for five ports and
// two for the classes. With classes 1 to 11, list position 0 goes out as 01 and position 10 as 0B.
// With classes 0 to 15, position and class are the same, so 15 goes out as 0F.
TEST(ChangeCosDialog, ChecksTheRangeAndClassesThenSendsOnePacket) {
    const struct {
        uint16_t type;
        uint8_t model;
        const char *first, *last;
        int day, night, timed; // list positions, -1 none
        bool loggedOn;
        const char* box;
        const char* sent;
    } cases[] = {
        // Port 0 and every valid station of the number range, the inactive 103 and "300" (port
        // 0x123, which a text range would leave out) too; not the invalid 102, not "21", not
        // the networked 150.
        {16, 0, "100", "1000", 0, 1, -1, true, nullptr,
         "43 0C 00 12 12 34 10 02 00 05 00 00 00 01 00 03 00 04 01 23 01 02"},
        {16, 0, "", "101", 10, 0, -1, true, nullptr, "43 0C 00 0A 12 34 10 02 00 01 00 01 0B 01"},
        {16, 0, "1000", "100", 0, 0, -1, true, "#:error_msg_select_valid_stn_range", ""},
        {16, 0, "", "", 0, 0, -1, true, "#:warning_select_stnno", ""},
        {16, 0, "100", "101", -1, 0, -1, true, "#:warning_set_cos", ""},
        // A bound must be an active, valid station of this PBX.
        {16, 0, "100", "150", 0, 0, -1, true, "#:error_msg_select_valid_stn_range", ""},
        {16, 0, "100", "103", 0, 0, -1, true, "#:error_msg_select_valid_stn_range", ""},
        {16, 0, "100", "102", 0, 0, -1, true, "#:error_msg_select_valid_stn_range", ""},
        {16, 0, "100", "101", 0, 0, -1, false, "#:error_msg_qvn_not_logon", ""},
        // Family 1 asks for the timed class too and sends three.
        {64, 64, "100", "101", 0, 1, -1, true, "#:warning_set_cos", ""},
        {64, 64, "100", "101", 0, 1, 2, true, nullptr,
         "43 0C 00 0D 12 34 10 02 00 02 00 00 00 01 01 02 03"},
        // Long-identifier systems: classes 0 to 15 sent as shown; an invalid station may bound
        // the range but is not sent.
        {103, 103, "100", "102", 0, 5, 15, true, nullptr,
         "43 0C 00 0F 00 00 12 34 10 02 00 02 00 00 00 01 00 05 0F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.first << ".." << c.last);
        // Document, recorder and context are new for each case, so a box or packet of one case
        // can't satisfy or spoil the next.
        auto s = Sample();
        testenv::BoxRecorder boxes;
        reqtest::FakeContext context;
        context.systemType = c.type;
        context.loggedOn = c.loggedOn;
        CCngCosDlg dialog(context, s.doc, c.model);
        dialog.Picker()->SetRange(c.first, c.last);
        // The third list exists in the dialog even where it is hidden, so the loop may set all
        // three. Position -1 clears a list, which is how a case leaves a class unchosen.
        const int picks[] = {c.day, c.night, c.timed};
        for (int i = 0; i < 3; ++i)
            dialog.ClassList(i)->setCurrentIndex(picks[i]);
        // Apply returns true exactly in the cases that expect no warning. A refused case must also
        // leave the link empty, which the comparison of the sent text checks.
        EXPECT_EQ(dialog.Apply(), c.box == nullptr);
        EXPECT_EQ(boxes.boxes, Boxes(c.box));
        EXPECT_EQ(Sent(context), c.sent);
    }
}

TEST(ChangeCosDialog, TimedRowOnlyWhereThePbxHasATimedClass) {
    auto s = Sample();
    for (const uint16_t type : {16, 64, 103}) {
        reqtest::FakeContext context;
        context.systemType = type;
        // With model 0 the configured type alone decides which classes the dialog offers.
        CCngCosDlg dialog(context, s.doc, 0);
        // The dialog is never shown, so isVisible would be false for every child. isVisibleTo asks
        // whether the list would show if the dialog did.
        EXPECT_EQ(dialog.ClassList(2)->isVisibleTo(&dialog), type != 16) << type;
        // Classes 0 to 15 make 16 entries, classes 1 to 11 make 11.
        EXPECT_EQ(dialog.ClassList(0)->count(), type == 103 ? 16 : 11) << type;
        // Nothing is chosen at the start, so an operator who forgets a class gets the warning and
        // no default class is sent.
        EXPECT_EQ(dialog.ClassList(0)->currentIndex(), -1) << type;
    }
}

// The last byte carries the choice, 00 for down and 01 for restore. An empty second bound means
// the first station alone: "300" gives a count of 00 01 and port 01 23. When the range holds no
// valid station, as with 102 on type 103, the packet still goes out with a count of 00 00 and no
// ports, and Apply returns true.
TEST(TempCosDialog, SendsTheChoiceForTheRange) {
    const struct {
        uint16_t type;
        const char *first, *last;
        int setting; // -1 none, 0 down, 1 restore
        const char* box;
        const char* sent;
    } cases[] = {
        {16, "100", "101", 0, nullptr, "43 07 00 0B 12 34 10 02 00 02 00 00 00 01 00"},
        {16, "300", "", 1, nullptr, "43 07 00 09 12 34 10 02 00 01 01 23 01"}, // port above 255
        {16, "100", "101", -1, "#:warning_set_cos", ""},
        {16, "101", "100", 0, "#:error_msg_select_valid_stn_range", ""},
        {103, "102", "102", 1, nullptr, "43 07 00 09 00 00 12 34 10 02 00 00 01"}, // none valid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.first << ".." << c.last);
        auto s = Sample();
        testenv::BoxRecorder boxes;
        reqtest::FakeContext context;
        context.systemType = c.type;
        CTempCosDlg dialog(context, s.doc);
        EXPECT_EQ(
            dialog.DownButton()->text(),
            TranslateKey(c.type == 103 ? "#:dlg_tempcos_down_in_zqsys" : "#:dlg_tempcos_down"));
        dialog.Picker()->SetRange(c.first, c.last);
        // A setting of -1 checks neither button. That case expects the warning, so the dialog may
        // not come with one of them already checked.
        if (c.setting == 0)
            dialog.DownButton()->setChecked(true);
        if (c.setting == 1)
            dialog.RestoreButton()->setChecked(true);
        EXPECT_EQ(dialog.Apply(), c.box == nullptr);
        EXPECT_EQ(boxes.boxes, Boxes(c.box));
        EXPECT_EQ(Sent(context), c.sent);
    }
}

TEST(TempCosDialog, AtMostAHundredStations) {
    // There is no default constructor, so the empty braces call the one taking a list, with no
    // stations in it.
    CosStations s{};
    // The stations are entered without a number first. The next loop gives ports 0 to 100 the
    // numbers 1000 to 1100.
    for (uint16_t port = 0; port < 101; ++port)
        s.Add({port, nullptr});
    for (uint16_t port = 0; port < 101; ++port)
        s.doc.SetNumberText(port, QString::number(1000 + port));
    for (const bool hundredOne : {true, false}) {
        testenv::BoxRecorder boxes;
        reqtest::FakeContext context;
        CTempCosDlg dialog(context, s.doc);
        // Both ends count: 1000 to 1100 is 101 stations and is refused, 1000 to 1099 is exactly
        // 100 and passes.
        dialog.Picker()->SetRange("1000", hundredOne ? "1100" : "1099");
        dialog.RestoreButton()->setChecked(true);
        EXPECT_EQ(dialog.Apply(), !hundredOne);
        EXPECT_EQ(boxes.boxes, Boxes(hundredOne ? "#:warning_max_range" : nullptr));
        // This has to be an ASSERT, since the size check below reads the first packet.
        ASSERT_EQ(context.link.sent.size(), hundredOne ? 0u : 1u);
        if (!hundredOne) {
            // Four leading bytes, two for the console, two fixed, two for the station count, two
            // for each of the 100 ports and one for the choice: 211 bytes.
            EXPECT_EQ(context.link.sent[0].size(), 4u + 2 + 2 + 2 + 2 * 100 + 1);
        }
    }
}

TEST(AuthCodeDialog, ListsReadsAndWritesStationAndSystemCodes) {
    auto s = Sample();
    // Registry, recorder and context are declared before the dialog, so they outlive it. The
    // dialog enters itself in the registry when it is built.
    CWndRegistry registry;
    testenv::BoxRecorder boxes;
    reqtest::FakeContext context;
    context.systemType = reqtest::kFamily1Type;
    CAuthCodeDlg dialog(context, s.doc, registry);
    EXPECT_EQ(registry.GetPopup(wnd::kPopupAuthCode), &dialog);
    EXPECT_TRUE(context.link.sent.empty()); // nothing until a type is chosen
    // Neither refused call may send anything. The exact comparison after ChooseType shows this, as
    // it finds only the list request.
    EXPECT_FALSE(dialog.Read());            // no code chosen: nothing happens
    EXPECT_FALSE(dialog.Write());

    dialog.ChooseType(authcode::kStationCodes);
    EXPECT_EQ(Sent(context), "49 25 00 04 12 34 00 00");
    // The code count of 99 has no effect for station codes, whose list comes from the document. It
    // is sorted as text, not by value, so "1000" stands before "21". Numbers 102, 103 and 150 are
    // missing as invalid, inactive and networked.
    dialog.OnAuthCodeInfo({.type = 0, .extra = {}, .passwordLimit = 6, .codeCount = 99});
    // The stations shown on the console, of this PBX, with a valid status.
    EXPECT_EQ(dialog.Codes(), (QStringList{"100", "101", "1000", "21", "300"}));
    EXPECT_EQ(dialog.CodeList()->currentIndex(), -1);
    EXPECT_EQ(dialog.PasswordEdit()->maxLength(), 6);

    // A station code is named by its port.
    context.link.sent.clear();
    // Position 4 is "300", so the request ends in its port 01 23 and not in its number or its
    // place in the list.
    dialog.CodeList()->setCurrentIndex(4);
    EXPECT_TRUE(dialog.Read());
    EXPECT_EQ(Sent(context), "49 26 00 06 12 34 00 00 01 23");

    // A day class of 0 leaves the day list as it was.
    dialog.ClassList(0)->setCurrentIndex(1);
    // A class n selects list position n - 1, so 3 gives position 2 and 11 gives position 10. The
    // index is the port of the station chosen above.
    dialog.OnAuthCodeData({.type = 0,
                           .index = 0x123,
                           .password = "4711",
                           .dayCos = 0,
                           .nightCos = 3,
                           .timedCos = 11});
    EXPECT_EQ(dialog.PasswordEdit()->text(), "4711");
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.ClassList(0)->currentIndex(), 1);
    EXPECT_EQ(dialog.ClassList(1)->currentIndex(), 2);
    EXPECT_EQ(dialog.ClassList(2)->currentIndex(), 10);
    dialog.RevealBox()->setChecked(true);
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Normal);

    // System codes: 1 to the count, named by their number; classes not chosen go as 0.
    dialog.ChooseType(authcode::kSystemCodes);
    // A password limit of 0 means that the PBX named none, and the dialog takes its default. Here
    // the code count does fill the list.
    dialog.OnAuthCodeInfo({.type = 1, .extra = {}, .passwordLimit = 0, .codeCount = 5});
    EXPECT_EQ(dialog.Codes(), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(dialog.PasswordEdit()->maxLength(), authcode::kDefaultPasswordLimit);
    // The lists are cleared because the answer above had set classes, and the packet expected
    // below ends in three zero bytes.
    for (int i = 0; i < 3; ++i)
        dialog.ClassList(i)->setCurrentIndex(-1);
    // The spaces around the password are trimmed before it is sent: " 12 " goes out as the length
    // 02 and the characters 31 32.
    dialog.PasswordEdit()->setText(" 12 ");
    dialog.CodeList()->setCurrentIndex(2);
    // Choosing the type has sent a list request of its own, which must go before the write is
    // compared.
    context.link.sent.clear();
    EXPECT_TRUE(dialog.Write());
    EXPECT_EQ(Sent(context), "49 26 00 0C 12 34 10 01 00 03 02 31 32 00 00 00");
    // This covers the whole test: the refused Read and Write at the start raised no box either.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST(AuthCodeDialog, SystemsWithoutStationCodesAskForTheListAtOnce) {
    auto s = Sample();
    CWndRegistry registry;
    for (const uint16_t type : {uint16_t(103), uint16_t(16)}) {
        reqtest::FakeContext context;
        context.systemType = type;
        CAuthCodeDlg dialog(context, s.doc, registry);
        // Type 103 writes the console number in four bytes, the other in two, so each length byte
        // of the first differs by two: 06 against 04 here, 0A against 08 for the write.
        const char* console = type == 103 ? "00 00 12 34" : "12 34";
        // No type was chosen yet, so this request comes from the constructor. Its last byte is 01
        // for system codes, where station codes send 00.
        EXPECT_EQ(Sent(context),
                  std::string("49 25 00 ") + (type == 103 ? "06 " : "04 ") + console + " 00 01");
        EXPECT_FALSE(dialog.ClassList(0)->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.findChild<QRadioButton*>("1047")->isVisibleTo(&dialog));
        dialog.OnAuthCodeInfo({.type = 1, .extra = {}, .passwordLimit = 0, .codeCount = 2});
        dialog.CodeList()->setCurrentIndex(1);
        dialog.PasswordEdit()->setText("9");
        context.link.sent.clear();
        // The packet ends with the password, 01 39. The three class bytes that a family 1 system
        // gets are left out, not sent as zeros.
        EXPECT_TRUE(dialog.Write()); // no classes on these systems
        EXPECT_EQ(Sent(context), std::string("49 26 00 ") + (type == 103 ? "0A " : "08 ") +
                                     console + " 10 01 00 02 01 39");
    }
}

// The reason counts only when ok is false: reason 0 goes with both the success text and the
// invalid password text. A reason without a text of its own gets the general one with its number
// added, here " 7".
TEST(AuthCodeDialog, TellsAWriteResultOnceItsPacketIsHandled) {
    const struct {
        bool ok;
        int reason;
        const char* key;
    } cases[] = {{true, 0, "#:inform_auth_code_set_success"},
                 {false, 0, "#:error_auth_code_invalid_pass"},
                 {false, 1, "#:error_auth_code_duplict_pass"},
                 {false, 2, "#:error_auth_code_pswd_length"},
                 {false, 7, "#:error_auth_code_unknown_reason"}};
    auto s = Sample();
    CWndRegistry registry;
    reqtest::FakeContext context;
    CAuthCodeDlg dialog(context, s.doc, registry);
    for (const auto& c : cases) {
        testenv::BoxRecorder boxes;
        // ShowResult only queues the box. Nothing may appear until processEvents runs, so the
        // packet's handler can finish before a box opens.
        dialog.ShowResult({.type = 1, .index = 1, .ok = c.ok, .reason = c.reason});
        EXPECT_TRUE(boxes.boxes.isEmpty());
        QCoreApplication::processEvents();
        QString text = TranslateKey(c.key);
        if (c.reason == 7)
            text += " 7";
        EXPECT_EQ(boxes.boxes, QStringList{text}) << c.ok << " " << c.reason;
    }
}

TEST(AuthCodeDialog, ForgetsThePasswordAndTheSlotWhenClosed) {
    auto s = Sample();
    CWndRegistry registry;
    reqtest::FakeContext context;
    const AuthCodeSettingReply code{
        .type = 1, .index = 1, .password = "4711", .dayCos = 1, .nightCos = 1, .timedCos = 1};
    {
        CAuthCodeDlg dialog(context, s.doc, registry);
        dialog.OnAuthCodeData(code);
        // Closing doesn't destroy the dialog, so a late answer can still reach it. The same answer
        // is therefore given again below, and the password field must stay empty.
        dialog.reject();
        EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty());
        // An answer after the close is dropped and traced.
        dialog.OnAuthCodeData(code);
        EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty());
        EXPECT_TRUE(context.trace.lines.back().second.contains("AUTH_CODE_SETTING_REP"));
    }
    // The registry is asked only after the inner block has destroyed the dialog. A pointer left in
    // the slot would dangle.
    EXPECT_EQ(registry.GetPopup(wnd::kPopupAuthCode), nullptr);
}

} // namespace costest
