// The flexible buttons of the long-identifier systems: the type table, what a report shows,
// the read and write bytes, and the list and set dialogs with a recording request sink.

#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/langtable.h"
#include "common/wndregistry.h"
#include "features/gui/stationrangepicker.h"
#include "features/gui/zqflexbtnlistdlg.h"
#include "features/gui/zqflexbtnsetdlg.h"
#include "features/zqflexbutton.h"
#include "ui/listctrl.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace zqflextest {

using reqtest::ToHex;

// An empty key gives an empty string without a table lookup, so the case tables can write "" for a
// cell that must stay blank.
QString T(const char* key) {
    return key[0] ? TranslateKey(QString::fromLatin1(key)) : QString();
}

TEST(ZqFlexTypes, TableOfTypes) {
    // Types 12 and -1 lie just outside 0 to 11, one on each side, so both directions of the
    // fallback to the type 0 answers are covered.
    const struct {
        int type;
        const char* key;
        bool value, ring;
        int access;
    } cases[] = {
        {0, "#:flexbtn_zq_type_notassign", false, false, 2},
        {1, "#:flexbtn_zq_type_stano", true, true, 3},
        {2, "#:flexbtn_zq_type_dialno", true, false, 3},
        {3, "#:flexbtn_zq_type_redial", false, false, 2},
        {8, "#:flexbtn_zq_type_dndfwd", false, false, 2},
        {11, "#:flexbtn_zq_type_ptt", false, false, 2},
        {12, "#:flexbtn_zq_type_notassign", false, false, 2}, // unknown: not assigned
        {-1, "#:flexbtn_zq_type_notassign", false, false, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zqflex::TypeKey(c.type), c.key) << c.type;
        EXPECT_EQ(zqflex::KeepsValue(c.type), c.value) << c.type;
        EXPECT_EQ(zqflex::HasRing(c.type), c.ring) << c.type;
        EXPECT_EQ(zqflex::AccessCount(c.type), c.access) << c.type;
    }
    // Between the two fixed texts at 0 and 10 the seconds are three times the index: 3 gives 9 and
    // 9 gives 27. Index 11 is past the end and gives an empty text.
    EXPECT_EQ(zqflex::RingText(0), "Immediate Ring");
    EXPECT_EQ(zqflex::RingText(3), "Delay 3(9 sec)");
    EXPECT_EQ(zqflex::RingText(9), "Delay 9(27 sec)");
    EXPECT_EQ(zqflex::RingText(10), "No Ring");
    EXPECT_EQ(zqflex::RingText(11), "");
}

TEST(ZqFlexTypes, AReportShowsOnlyWhatItsTypeHas) {
    // The reported values are deliberately fuller than the type allows: a redial button arrives
    // with "ab" and ring 4, and both must vanish. Access 3 of type 1 is past its last choice, 2,
    // and shows blank. Type 40 borrows the name of type 0 but still shows an access text, while
    // type 0 itself shows none.
    const struct {
        int type;
        const char* value;
        int ring, access;
        const char* cells[4]; // type, value, ring, access
    } cases[] = {
        {3, "ab", 4, 0, {"#:flexbtn_zq_type_redial", "", "", "#:flexbtn_zq_access_elsecase1"}},
        {1,
         "201",
         10,
         2,
         {"#:flexbtn_zq_type_stano", "201", "No Ring", "#:flexbtn_zq_access_stncase3"}},
        {1, "201", 11, 3, {"#:flexbtn_zq_type_stano", "201", "", ""}},
        {0, "ab", 1, 1, {"#:flexbtn_zq_type_notassign", "", "", ""}},
        {2, "0123", 5, 2, {"#:flexbtn_zq_type_dialno", "0123", "", ""}},
        {40, "x", 1, 1, {"#:flexbtn_zq_type_notassign", "", "", "#:flexbtn_zq_access_elsecase2"}},
    };
    for (const auto& c : cases) {
        // Each case passes both steps: FromReport drops what the type does not have, then CellsOf
        // turns the remaining numbers into texts.
        const zqflex::Row row = zqflex::FromReport(5, c.type, c.value, c.ring, c.access);
        const zqflex::Cells cells = zqflex::CellsOf(row);
        EXPECT_EQ(cells.type, T(c.cells[0])) << c.type;
        EXPECT_EQ(cells.value, c.cells[1]) << c.type;
        EXPECT_EQ(cells.ring, c.cells[2]) << c.type;
        EXPECT_EQ(cells.access, T(c.cells[3])) << c.type;
    }
    // Looks at the row rather than its text: ring 4 of a redial button is already gone in the
    // stored row, not merely hidden when it is shown.
    EXPECT_EQ(zqflex::FromReport(5, 3, "ab", 4, 0).ring, zqflex::kNone);
}

TEST(ZqFlexRequests, ReadAndWriteBytes) {
    reqtest::FakeContext context;
    context.systemType = reqtest::kLongIdType;
    ASSERT_TRUE(zqflex::SendRead(context, "100", "105"));
    // The fields are button, first and last station, type, ring, access and value.
    zqflex::Write write{7, "100", "105", 1, 3, 1, "201"};
    ASSERT_TRUE(zqflex::SendWrite(context, write));
    // Ring 6 and the text are replaced by the next two lines before anything is sent, so this
    // packet shows how an absent ring and an empty value are packed, not how a type drops them.
    write = {48, "100", "100", 4, 6, 0, "ignored by type"};
    write.ring = zqflex::kNone;
    write.value.clear();
    ASSERT_TRUE(zqflex::SendWrite(context, write));
    // The packets are indexed below, so a wrong count has to end the test here. In the expected
    // bytes the digit 0 travels as A, which makes 100 into 01 AA and 105 into 01 A5. The fourth
    // byte counts what follows it: 0F is 15 bytes for the read.
    ASSERT_EQ(context.link.sent.size(), 3u);
    // Read: operation 0, button 0, then the range as dial digits in four bytes each.
    EXPECT_EQ(ToHex(context.link.sent[0]),
              "49 21 00 0F 00 00 12 34 00 00 00 00 00 01 AA 00 00 01 A5");
    // Write: operation 16, button 7, range, type 1, ring 3, access 1, the counted value.
    EXPECT_EQ(ToHex(context.link.sent[1]), "49 21 00 16 00 00 12 34 10 00 07 00 00 01 AA 00 00 01 "
                                           "A5 01 03 01 03 32 30 31");
    // No ring option travels as FF; no value as length 0.
    EXPECT_EQ(ToHex(context.link.sent[2]),
              "49 21 00 13 00 00 12 34 10 00 30 00 00 01 AA 00 00 01 AA 04 FF 00 00");
}

TEST(ZqFlexRequests, RefusedNotCut) {
    reqtest::FakeContext context;
    context.systemType = reqtest::kLongIdType;
    // Nine digits do not fit the four-byte field; neither does a letter.
    EXPECT_FALSE(zqflex::SendRead(context, "100", "123456789"));
    EXPECT_FALSE(zqflex::SendRead(context, "10A", "105"));
    EXPECT_FALSE(zqflex::SendWrite(context, {1, "123456789", "123456789", 1, 0, 0, ""}));
    // Button 48 was accepted in the test above, so 49 is the first number past the upper limit.
    EXPECT_FALSE(zqflex::SendWrite(context, {49, "100", "100", 1, 0, 0, ""}));
    // A write without a type is refused, whereas a missing ring is sent as FF.
    EXPECT_FALSE(zqflex::SendWrite(context, {1, "100", "100", zqflex::kNone, 0, 0, ""}));
    // Covers all the refusals above at once: a refused request must not leave even a partial
    // packet.
    EXPECT_TRUE(context.link.sent.empty());
    // Eight digits fill the four bytes exactly, and the final 0 becomes the nibble A.
    EXPECT_EQ(zqflex::PackStation("12345670"), 0x1234567Au);
    // A value longer than its length byte can count is cut there: the byte never wraps.
    const auto params = zqflex::WriteParams({1, "100", "100", 2, 0, 0, QString(300, 'x')});
    // The parameters start after the operation byte: two bytes of button, twice four of station,
    // then type, ring and access. That puts the length byte at offset 13 and the text at 14.
    ASSERT_TRUE(params);
    // The cast is needed because a plain char may be signed, and the byte FF would then compare as
    // -1.
    EXPECT_EQ(uint8_t(params->at(13)), 255);
    EXPECT_EQ(params->size(), 14 + 255);
}

// The list dialog on a recording request sink, registered in a registry of its own.
struct ListFixture {
    // Members are built before this body runs, so the dialog is constructed before the system type
    // is set and only meets the long-identifier type when it is used later.
    ListFixture() { context.systemType = reqtest::kLongIdType; }
    void Range(const QString& first, const QString& last) {
        dialog.Picker()->SetRange(first, last);
    }
    // Rows count from 0 and buttons from 1, so row 2 is button 3.
    void Select(int row) { dialog.List()->setCurrentItem(dialog.List()->Row(row)); }
    // The context and the registry stand before the dialog because it is built from both; this
    // order also destroys the dialog first.
    reqtest::FakeContext context;
    CWndRegistry registry;
    CZqFlexBtnListDlg dialog{context, registry};
};

TEST(ZqFlexListDialog, ReadChecksTheRange) {
    // One empty end takes the other's number, so "" to "105" reads 105 to 105. Both ends empty, a
    // reversed range or a number that does not fit is refused.
    const struct {
        const char* first;
        const char* last;
        const char* sent; // the range bytes, or null for a refusal
    } cases[] = {
        {"", "", nullptr},
        {"105", "100", nullptr},
        {"100", "123456789", nullptr},
        {"", "105", "00 00 01 A5 00 00 01 A5"},
        {"100", "", "00 00 01 AA 00 00 01 AA"},
        {"99", "100", "00 00 00 99 00 00 01 AA"}, // as numbers, not as texts
    };
    for (const auto& c : cases) {
        // A new recorder and fixture for each case keep its boxes and packets apart from those of
        // the case before.
        testenv::BoxRecorder boxes;
        ListFixture f;
        f.Range(c.first, c.last);
        EXPECT_EQ(f.dialog.ReadButtons(), c.sent != nullptr) << c.first << "-" << c.last;
        if (!c.sent) {
            EXPECT_EQ(boxes.boxes, QStringList{T("#:warning_select_valide_range")});
            EXPECT_TRUE(f.context.link.sent.empty());
            continue;
        }
        ASSERT_EQ(f.context.link.sent.size(), 1u);
        // ToHex writes three characters a byte, so 33 skips eleven bytes: the eight-byte header,
        // the operation and the two-byte button. What is left is the range.
        EXPECT_EQ(ToHex(f.context.link.sent[0]).substr(33), c.sent);
    }
}

TEST(ZqFlexListDialog, ReportsFillRowsOnlyWhileOpen) {
    ListFixture f;
    // The dialog enters itself in the registry during construction; the fixture makes no call for
    // it.
    EXPECT_EQ(f.registry.GetPopup(wnd::kPopupZqFlexBtnList), &f.dialog);
    // The arguments are button, type, value, ring and access. Ring 2 becomes "Delay 2(6 sec)"
    // below, and access 1 the second station text.
    f.dialog.SetButtonRow(3, 1, "201", 2, 1);
    f.dialog.SetButtonRow(0, 1, "x", 2, 1);  // outside 1 to 48
    f.dialog.SetButtonRow(49, 1, "x", 2, 1); // outside 1 to 48
    EXPECT_EQ(f.dialog.Row(2).value, "201");
    EXPECT_EQ(f.dialog.List()->GetItemText(2, 0), "3");
    EXPECT_EQ(f.dialog.List()->GetItemText(2, 3), "Delay 2(6 sec)");
    EXPECT_EQ(f.dialog.List()->GetItemText(2, 4), T("#:flexbtn_zq_access_stncase2"));
    // Rows 0 and 47 are where buttons 0 and 49 would land if they were clamped to the range, so
    // both must still be unfilled.
    EXPECT_EQ(f.dialog.Row(0).type, zqflex::kNone);
    EXPECT_EQ(f.dialog.Row(47).type, zqflex::kNone);
    f.dialog.reject();
    f.dialog.SetButtonRow(3, 4, "", 0, 0); // closed: dropped and traced
    // The late report carried type 4; the row keeps type 1 from the report taken while the dialog
    // was open.
    EXPECT_EQ(f.dialog.Row(2).type, 1);
    // Calling back() on an empty list is undefined, so the test must stop here if nothing was
    // traced.
    ASSERT_FALSE(f.context.trace.lines.empty());
    EXPECT_TRUE(f.context.trace.lines.back().second.contains("dropped"));
}

TEST(ZqFlexListDialog, SettingWritesTheReadRangeAndReadsAgain) {
    ListFixture f;
    // A refused range stops Setting before anything opens.
    {
        testenv::BoxRecorder boxes;
        f.Range("105", "100");
        // A row is chosen, so the range is the only possible reason for the refusal.
        f.Select(2);
        f.dialog.OnSetting();
        EXPECT_EQ(boxes.boxes, QStringList{T("#:warning_select_valide_range")});
    }
    // No row chosen.
    {
        testenv::BoxRecorder boxes;
        f.Range("100", "105");
        f.dialog.List()->clearSelection();
        f.dialog.OnSetting();
        EXPECT_EQ(boxes.boxes, QStringList{T("#:warning_select_flex_btn")});
    }
    // Makes the count of three below independent of anything the two calls above may have sent.
    f.context.link.sent.clear();
    // Gives row 2 a value and access that the set dialog must take over.
    f.dialog.SetButtonRow(3, 2, "0123", 0xFF, 1);
    f.Select(2);
    QString shown;
    // The handler answers the dialog that OnSetting opens, so it has to be in place before that
    // call. It works the controls as an operator would and returns the dialog's result.
    modal::AnswerScope answer([&](QDialog& d) {
        // The cast to a reference throws if some other dialog is opened, so a wrong dialog cannot
        // pass unnoticed.
        auto& set = dynamic_cast<CZqFlexBtnSetDlg&>(d);
        shown = set.ValueEdit()->text();
        EXPECT_EQ(set.TypeList()->currentIndex(), 2);
        EXPECT_FALSE(set.RingList()->isEnabled());
        EXPECT_EQ(set.AccessList()->count(), 3);
        EXPECT_EQ(set.AccessList()->currentIndex(), 1);
        set.ValueEdit()->setText("555");
        set.accept();
        return set.result();
    });
    f.dialog.OnSetting();
    EXPECT_EQ(shown, "0123");
    // Read, the write of button 3 (type 2, no ring, access 1, "555"), read again.
    ASSERT_EQ(f.context.link.sent.size(), 3u);
    // Byte 8 follows the eight-byte header and holds the operation: 0 reads, 16 writes.
    EXPECT_EQ(f.context.link.sent[0][8], 0);
    EXPECT_EQ(ToHex(f.context.link.sent[1]),
              "49 21 00 16 00 00 12 34 10 00 03 00 00 01 AA 00 00 01 "
              "A5 02 FF 01 03 35 35 35");
    EXPECT_EQ(f.context.link.sent[2], f.context.link.sent[0]);
}

TEST(ZqFlexSetDialog, TypeChoiceSetsTheOtherControls) {
    testenv::BoxRecorder boxes;
    reqtest::FakeContext context;
    context.systemType = reqtest::kLongIdType;
    CZqFlexBtnSetDlg set(context);
    zqflex::Row unread;
    unread.number = 9; // a row no report filled: no type
    set.SetValues("100", "105", unread);
    EXPECT_EQ(set.TypeList()->currentIndex(), -1);
    EXPECT_FALSE(set.ApplyButton());
    EXPECT_EQ(boxes.boxes, QStringList{T("#:error_msg_flexbtn_not_sel_btntype")});
    // This text has to survive every type change below, even while the edit is disabled.
    set.ValueEdit()->setText("kept");
    const struct {
        int type;
        bool value, ring;
        int ringIndex, accessCount;
        bool access;
    } cases[] = {
        {1, true, true, 0, 3, true},
        {2, true, false, -1, 3, true},
        {0, false, false, -1, 2, false},
        {5, false, false, -1, 2, true},
    };
    // The order matters, since one dialog goes through all the cases: type 2 must clear the ring
    // choice that type 1 made, and type 5 must bring back the access choice that type 0 removed.
    for (const auto& c : cases) {
        set.TypeList()->setCurrentIndex(c.type);
        EXPECT_EQ(set.ValueEdit()->isEnabled(), c.value) << c.type;
        EXPECT_EQ(set.ValueEdit()->text(), "kept") << c.type;
        EXPECT_EQ(set.RingList()->isEnabled(), c.ring) << c.type;
        EXPECT_EQ(set.RingList()->currentIndex(), c.ringIndex) << c.type;
        EXPECT_EQ(set.AccessList()->count(), c.accessCount) << c.type;
        EXPECT_EQ(set.AccessList()->isEnabled(), c.access) << c.type;
        EXPECT_EQ(set.AccessList()->currentIndex(), c.access ? 0 : -1) << c.type;
    }
    // Type 1 with "Delay 3(9 sec)" and the second access.
    set.TypeList()->setCurrentIndex(1);
    set.RingList()->setCurrentIndex(3);
    set.AccessList()->setCurrentIndex(1);
    ASSERT_TRUE(set.ApplyButton());
    ASSERT_EQ(context.link.sent.size(), 1u);
    // Skips 19 bytes of three characters each, up to the end of the range. The rest is type 1,
    // ring 3, access 1, length 4 and "kept".
    EXPECT_EQ(ToHex(context.link.sent[0]).substr(57), "01 03 01 04 6B 65 70 74");
}

} // namespace zqflextest
