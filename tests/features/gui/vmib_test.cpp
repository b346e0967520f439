// The voice mailbox greetings: the greeting rows of the shown slot, the requests that read
// them and start a recording, and the two dialogs.

#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/langtable.h"
#include "common/wndregistry.h"
#include "features/gui/vmibgreetingdlg.h"
#include "features/vmib.h"
#include "ui/listctrl.h"
#include "ui/msgboxdlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace vmibtest {

using Flags = vmib::CGreetingTable::Flags;

TEST(VmibGreetings, RowsCountOnlyForTheShownSlot) {
    vmib::CGreetingTable table;
    // Greeting 1 is a valid number, so the row is dropped only because no slot has been set as
    // shown.
    EXPECT_FALSE(table.SetRow(0, 1, Flags{1, 1, 1})); // no slot read yet
    table.SetShownSlot(2);
    // A row is kept when its slot is the shown one and its greeting lies in 1 to 70. Both ends are
    // tried, and the numbers just outside them, 0 and 71.
    const struct {
        int slot, greeting;
        bool kept;
    } rows[] = {{2, 1, true},  {2, 70, true},  {1, 5, false},
                {2, 0, false}, {2, 71, false}, {-1, 5, false}};
    for (const auto& r : rows)
        EXPECT_EQ(table.SetRow(r.slot, r.greeting, Flags{1, 0, 2}), r.kept)
            << r.slot << "/" << r.greeting;
    EXPECT_EQ(table.Row(70), (Flags{1, 0, 2}));
    // Greeting 5 came only for slots 1 and -1, so its flags are still zero.
    EXPECT_EQ(table.Row(5), (Flags{0, 0, 0}));
    // "Used" only for 1.
    EXPECT_EQ(vmib::FlagText(1), "Used");
    EXPECT_EQ(vmib::FlagText(0), "Not Used");
    EXPECT_EQ(vmib::FlagText(2), "Not Used");
}

TEST(VmibGreetings, SlotsAndRecordChecks) {
    // Slot numbers are unsigned bytes: FF becomes 255, not -1.
    EXPECT_EQ(vmib::SlotItems(QByteArray("\x03\x01\xFF", 3)), (QStringList{"3", "1", "255"}));
    EXPECT_EQ(vmib::SlotOf(" 7 "), 7);
    // A slot has to fit the one byte it gets in the requests, so 256 is no slot.
    EXPECT_EQ(vmib::SlotOf("256"), vmib::kNoSlot);
    EXPECT_EQ(vmib::SlotOf(""), vmib::kNoSlot);
    // The slot is checked before the greeting: without one, the slot warning comes whatever the
    // greeting is.
    EXPECT_EQ(vmib::RecordRefusal(vmib::kNoSlot, 3), "#:warning_select_vmib_slot_number");
    EXPECT_EQ(vmib::RecordRefusal(2, -1), "#:warning_select_vmib_greet_number");
    EXPECT_EQ(vmib::RecordRefusal(2, 69), "");
    EXPECT_EQ(vmib::GreetingKeys(64), "P06"); // family 1
    EXPECT_EQ(vmib::GreetingKeys(16), "T06");
}

TEST(VmibGreetings, RequestsAndTheirBounds) {
    reqtest::FakeContext context;
    // Always the long layout: the console number in four bytes, then the values.
    EXPECT_TRUE(vmib::SendSlotRequest(context));
    EXPECT_TRUE(vmib::SendGreetingRead(context, 2));
    EXPECT_TRUE(vmib::SendRecordStart(context, 2, 70, 3));
    // Stops the test here if a request is missing, since the lines below index the list.
    ASSERT_EQ(context.link.sent.size(), 3u);
    EXPECT_EQ(reqtest::ToHex(context.link.sent[0]), "49 22 00 05 00 00 12 34 00");
    EXPECT_EQ(reqtest::ToHex(context.link.sent[1]), "49 23 00 06 00 00 12 34 00 02");
    // The length 00 08 counts four bytes of console number, 10 for start, slot 02, greeting 46 (70
    // in hex) and record type 03.
    EXPECT_EQ(reqtest::ToHex(context.link.sent[2]), "49 24 00 08 00 00 12 34 10 02 46 03");
    // Values no greeting has are refused, never sent as other bytes.
    const struct {
        // Each value goes out as one byte, so an unchecked slot of 256 would arrive as 0 and -1 as
        // 255. Greetings run from 1 to 70 and record types from 1 to 3; the rows try the values
        // next to these bounds.
        int slot, greeting, type;
    } refused[] = {{-1, -1, 1}, {-1, 5, 1}, {256, 5, 1}, {2, 0, 1},
                   {2, 71, 1},  {2, 5, 0},  {2, 5, 4}};
    for (const auto& r : refused)
        EXPECT_FALSE(vmib::SendRecordStart(context, r.slot, r.greeting, r.type))
            << r.slot << "/" << r.greeting << "/" << r.type;
    EXPECT_FALSE(vmib::SendGreetingRead(context, -1));
    // Still the three requests from above: none of the refused calls sent anything.
    EXPECT_EQ(context.link.sent.size(), 3u);
}

struct GreetingFixture {
    GreetingFixture() {
        context.systemType = reqtest::kLongIdType;
        dialog = std::make_unique<CVMIBGreetingDlg>(context, registry);
    }
    QString Sent() const {
        return context.link.sent.empty()
                   ? QString()
                   : QString::fromStdString(reqtest::ToHex(context.link.sent.back()));
    }
    // Rows count from 0 and greetings from 1, so greeting 5 is in row 4. Column 0 holds the
    // greeting number, columns 1 to 3 its flags.
    QString Cell(int row, int column) const { return dialog->List()->GetItemText(row, column); }

    CWndRegistry registry;
    reqtest::FakeContext context;
    // Declared last and so destroyed first, before the registry and the context it was built with.
    std::unique_ptr<CVMIBGreetingDlg> dialog;
};

TEST(VmibGreetingDialog, SlotsThenReadThenTheShownSlotsRows) {
    testenv::BoxRecorder boxes;
    GreetingFixture f;
    EXPECT_EQ(f.registry.GetPopup(wnd::kPopupVMIBGreeting), f.dialog.get());
    EXPECT_EQ(f.dialog->List()->GetItemCount(), 70);
    EXPECT_EQ(f.Cell(69, 0), "70");
    f.dialog->show(); // asks for the slots
    EXPECT_EQ(f.Sent(), "49 22 00 05 00 00 12 34 00");
    EXPECT_FALSE(f.dialog->Read()); // no slot to choose yet
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_select_vmib_slot_number")});

    f.dialog->SetSlotList(0, QByteArray()); // no slot: nothing changes
    f.dialog->SetSlotList(2, QByteArray("\x03\x01", 2));
    ASSERT_EQ(f.dialog->Slots()->count(), 2);
    EXPECT_EQ(f.dialog->Slots()->itemText(0), "3"); // as received, not sorted
    // The second entry is slot 1, because the list keeps the received order 3, 1. The request
    // below must carry the slot's number, not its index.
    f.dialog->Slots()->setCurrentIndex(1);
    ASSERT_TRUE(f.dialog->Read());
    EXPECT_EQ(f.Sent(), "49 23 00 06 00 00 12 34 00 01");
    // The shown slot changes as soon as the read is sent, before any row arrives, so the rows of
    // the answer already find it set.
    EXPECT_EQ(f.dialog->ShownSlot(), 1);

    // Slot 3 is in the list but was not the one read, so its row must not appear among those of
    // slot 1.
    f.dialog->SetGreetingRow(3, 5, 1, 1, 1); // another slot
    EXPECT_EQ(f.Cell(4, 1), "");
    f.dialog->SetGreetingRow(1, 5, 1, 0, 2);
    EXPECT_EQ(f.Cell(4, 1), "Used");
    EXPECT_EQ(f.Cell(4, 2), "Not Used");
    EXPECT_EQ(f.Cell(4, 3), "Not Used");
    // Closed, it takes no answer.
    f.dialog->reject();
    // Slot and greeting would be accepted in an open dialog, so the empty cell comes from the
    // closing alone.
    f.dialog->SetGreetingRow(1, 6, 1, 1, 1);
    EXPECT_EQ(f.Cell(5, 1), "");
}

TEST(VmibGreetingDialog, RecordStartsTheChosenRecordTypeOfTheSelectedGreeting) {
    GreetingFixture f;
    f.dialog->SetSlotList(1, QByteArray("\x02", 1));
    {
        testenv::BoxRecorder boxes;
        // Slot 2 is already in the list, but recording needs a slot that has been read, not just
        // one on offer.
        f.dialog->Record(); // no slot read
        f.dialog->Read();
        f.dialog->Record(); // no greeting selected
        EXPECT_EQ(boxes.boxes, (QStringList{TranslateKey("#:warning_select_vmib_slot_number"),
                                            TranslateKey("#:warning_select_vmib_greet_number")}));
    }
    f.dialog->List()->setCurrentItem(f.dialog->List()->Row(4));
    // The record dialog: first without a record type (refused, it stays open), then the third.
    QStringList shown;
    // This list and the one above are captured by reference, so they are declared before the scope
    // and outlive it.
    QStringList boxes;
    // The handler is entered again while it runs: RecordChosen without a type raises a message
    // box, which arrives here as a dialog of its own and is answered with IDOK before RecordChosen
    // returns.
    modal::AnswerScope answer([&](QDialog& d) {
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d)) {
            boxes << box->Message();
            return IDOK;
        }
        auto* record = qobject_cast<CVMIBRecordDlg*>(&d);
        if (!record)
            return 0;
        shown << record->findChild<QLineEdit*>(QString::number(CVMIBRecordDlg::kIdSlotText))->text()
              << record->findChild<QLineEdit*>(QString::number(CVMIBRecordDlg::kIdGreetingText))
                     ->text();
        EXPECT_FALSE(record->RecordChosen());
        // Index 2 is the third button, which goes out as record type 3.
        record->findChild<QRadioButton*>(QString::number(CVMIBRecordDlg::kIdTypes[2]))
            ->setChecked(true);
        EXPECT_TRUE(record->RecordChosen());
        return record->result();
    });
    f.dialog->Record();
    // Row 4 was selected, so the record dialog has to show greeting 5 and the slot that was read.
    EXPECT_EQ(shown, (QStringList{"2", "5"}));
    EXPECT_EQ(boxes, QStringList{TranslateKey("#:error_select_vmib_rectype")});
    // Start (10), slot 2, greeting 5, record type 3.
    EXPECT_EQ(f.Sent(), "49 24 00 08 00 00 12 34 10 02 05 03");
}

} // namespace vmibtest
