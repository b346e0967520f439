/*
 * Shows which greetings a VMIB slot holds, by record type, and starts the recording of one.
 * Opening the main dialog asks for the slots; the reply fills the drop-down list through
 * SetSlotList. Read requests the greetings of the chosen slot and remembers that slot as the shown
 * one, and replies then arrive row by row in SetGreetingRow. Record takes the shown slot and the
 * selected row to a second, modal dialog, which picks the record type and sends the start request.
 * Greetings and record types count from 1 in requests, from 0 in rows and arrays.
 */
#include "features/gui/vmibgreetingdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/listctrl.h"
#include "ui/skinbutton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace vmibdlg {
constexpr int kWidth = 420;
constexpr int kHeight = 420;
constexpr int kRecordWidth = 300;
constexpr int kRecordHeight = 230;
constexpr int kTitleSubKind = 34;
constexpr int kIndexWidth = 48;
constexpr int kTypeWidth = 103;
constexpr const char* kTypeKeys[vmib::kRecordTypes] = {
    "#:dlg_vmib_greeting_1rectype", "#:dlg_vmib_greeting_2rectype", "#:dlg_vmib_greeting_3rectype"};

// Both dialogs use this for a message with a single OK; the title is a warning unless the caller
// names another.
void Warn(const char* key, const char* title = "#:title_warning") {
    ShowMsgBoxKeys(QString::fromLatin1(key), QString::fromLatin1(title), kMsgBoxOk);
}
} // namespace vmibdlg

CVMIBGreetingDlg::CVMIBGreetingDlg(IRequestContext& requests, CWndRegistry& registry,
                                   QWidget* parent)
    : CFeatureDlg(vmibdlg::kTitleSubKind, vmibdlg::kWidth, vmibdlg::kHeight, parent),
      requests_(requests), slot_(registry, wnd::kPopupVMIBGreeting, this, requests.TraceSink()) {
    setObjectName(QStringLiteral("408"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_vmib_main_title")));
    Group(1397, "#:dlg_vmib_slot_num")->setGeometry(12, 36, 396, 56);
    slots_ = new QComboBox(this);
    slots_->setObjectName(QString::number(kIdSlot));
    slots_->setGeometry(26, 58, 120, 24);
    auto* read = Button(kIdRead, "#:dlg_read");
    read->setGeometry(156, 57, 75, 26);
    auto* record = Button(kIdRecord, "#:dlg_vmib_greeting_record");
    record->setGeometry(240, 57, 154, 26);

    Label(1399, "#:dlg_vmib_static_greeting_info")->setGeometry(14, 100, 392, 18);
    list_ = new CListCtrl(this);
    list_->setObjectName(QString::number(kIdList));
    list_->setGeometry(12, 120, 396, 250);
    list_->SetGridLines(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->InsertColumn(0, TranslateKey(QStringLiteral("#:dlg_vmib_greeting_index")),
                        vmibdlg::kIndexWidth);
    // Column 0 holds the greeting number, so record type t stands in column t + 1. SetGreetingRow
    // relies on the same shift.
    for (int t = 0; t < vmib::kRecordTypes; ++t)
        list_->InsertColumn(t + 1, TranslateKey(QString::fromLatin1(vmibdlg::kTypeKeys[t])),
                            vmibdlg::kTypeWidth);
    // Every greeting gets its row at once, with greeting 1 in row 0; replies later only fill in
    // cells.
    for (int g = 1; g <= vmib::kGreetings; ++g)
        list_->InsertItem(g - 1, QString::number(g));

    auto* close = Button(kIdCancel, "#:dlg_close");
    close->setGeometry(vmibdlg::kWidth - 97, vmibdlg::kHeight - 38, 85, 26);
    connect(read, &QPushButton::clicked, this, &CVMIBGreetingDlg::Read);
    connect(record, &QPushButton::clicked, this, &CVMIBGreetingDlg::Record);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The pop-up slot is marked open only when all controls exist, since replies let in by it
    // write to the combo box and the list.
    slot_.SetOpen(true);
}

CVMIBGreetingDlg::~CVMIBGreetingDlg() = default;

void CVMIBGreetingDlg::showEvent(QShowEvent* e) {
    CFeatureDlg::showEvent(e);
    // The board's slots are asked for once, as the dialog opens.
    if (slotsAsked_)
        return;
    slotsAsked_ = true;
    vmib::SendSlotRequest(requests_);
}

void CVMIBGreetingDlg::done(int result) {
    // QDialog brings accept, reject and the window's close button here, so the pop-up slot is
    // released however the dialog ends.
    slot_.SetOpen(false);
    CFeatureDlg::done(result);
}

// Read and Record both ask this first; when it returns false the operator has already been told.
bool CVMIBGreetingDlg::LoggedOn() {
    if (requests_.IsLoggedOn())
        return true;
    vmibdlg::Warn("#:error_msg_qvn_not_logon", "#:title_error");
    return false;
}

void CVMIBGreetingDlg::SetSlotList(int count, const QByteArray& slotBytes) {
    // An empty or negative count is dropped before the old list is cleared, so the slots already
    // shown stay.
    if (count < 1 || !slot_.Accepts(QStringLiteral("ZQ_VMIB_SLOT_REP")))
        return;
    slots_->clear();
    // Only the first `count` bytes are used. A count beyond the array's length simply gives the
    // whole array.
    slots_->addItems(vmib::SlotItems(slotBytes.left(count)));
}

void CVMIBGreetingDlg::SetGreetingRow(int slot, int greeting, int flag1, int flag2, int flag3) {
    if (!slot_.Accepts(QStringLiteral("VMIB_GREETING_REP")))
        return;
    // The flags are narrowed to one byte each, in the order of the record type columns.
    const vmib::CGreetingTable::Flags flags{uint8_t(flag1), uint8_t(flag2), uint8_t(flag3)};
    // The table decides whether the row is accepted; when it refuses, the list is left unchanged,
    // so the two stay in step.
    if (!table_.SetRow(slot, greeting, flags))
        return;
    // The flags of greeting 3 go to row 2, columns 1 to 3.
    for (int t = 0; t < vmib::kRecordTypes; ++t)
        list_->SetItemText(greeting - 1, t + 1, vmib::FlagText(flags[size_t(t)]));
}

bool CVMIBGreetingDlg::Read() {
    if (!LoggedOn())
        return false;
    // No selection is turned into kNoSlot without parsing the text, so it shares one warning with
    // an entry that yields no slot.
    const int slot =
        slots_->currentIndex() < 0 ? vmib::kNoSlot : vmib::SlotOf(slots_->currentText());
    if (slot == vmib::kNoSlot) {
        vmibdlg::Warn("#:warning_select_vmib_slot_number");
        return false;
    }
    // A result of 0 means nothing was sent; the table then keeps its earlier shown slot.
    if (vmib::SendGreetingRead(requests_, slot) == 0)
        return false;
    // From here on Record works on this slot, even if the operator picks another in the drop-down
    // list without reading it.
    table_.SetShownSlot(slot);
    return true;
}

void CVMIBGreetingDlg::Record() {
    if (!LoggedOn())
        return;
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    // The selection is single, so the front row is the only one; -1 stands for none and is left
    // for RecordRefusal to judge.
    const int row = selected.isEmpty() ? -1 : selected.front().row();
    // An empty refusal text means both the shown slot and the row will do. The check comes before
    // the record dialog is built, so that dialog opens only with usable values.
    if (const QString refusal = vmib::RecordRefusal(table_.ShownSlot(), row); !refusal.isEmpty()) {
        ShowMsgBoxKeys(refusal, QStringLiteral("#:title_warning"), kMsgBoxOk);
        return;
    }
    CVMIBRecordDlg dialog(requests_, this);
    // Row 0 is greeting 1. The values must be set before DoModal, which blocks until the dialog is
    // closed.
    dialog.SetValues(table_.ShownSlot(), row + 1);
    dialog.DoModal();
}

CVMIBRecordDlg::CVMIBRecordDlg(IRequestContext& requests, QWidget* parent)
    : CFeatureDlg(vmibdlg::kTitleSubKind, vmibdlg::kRecordWidth, vmibdlg::kRecordHeight, parent),
      requests_(requests) {
    setObjectName(QStringLiteral("409"));
    Label(1401, "#:dlg_vmib_rec_static_slotno")->setGeometry(14, 40, 150, 20);
    slotText_ = new QLineEdit(this);
    slotText_->setObjectName(QString::number(kIdSlotText));
    // Slot and greeting are for reading only; they come from SetValues and the operator cannot
    // change them here.
    slotText_->setEnabled(false);
    slotText_->setGeometry(170, 38, 116, 24);
    Label(1402, "#:dlg_vmib_rec_static_greettype")->setGeometry(14, 70, 150, 20);
    greetingText_ = new QLineEdit(this);
    greetingText_->setObjectName(QString::number(kIdGreetingText));
    greetingText_->setEnabled(false);
    greetingText_->setGeometry(170, 68, 116, 24);
    Group(1400, "#:dlg_vmib_rec_static_rectype")->setGeometry(12, 100, 276, 84);
    // The group makes the types exclude each other. None is checked at first, which RecordChosen
    // has to expect.
    auto* group = new QButtonGroup(this);
    for (int t = 0; t < vmib::kRecordTypes; ++t) {
        types_[t] = Radio(kIdTypes[t], vmibdlg::kTypeKeys[t]);
        types_[t]->setGeometry(26, 120 + 20 * t, 250, 20);
        group->addButton(types_[t]);
    }
    auto* record = Button(kIdRecord, "#:dlg_vmib_rec_btn_record");
    record->setGeometry(vmibdlg::kRecordWidth - 182, vmibdlg::kRecordHeight - 38, 85, 26);
    auto* cancel = Button(kIdCancel, "#:dlg_cancel");
    cancel->setGeometry(vmibdlg::kRecordWidth - 92, vmibdlg::kRecordHeight - 38, 80, 26);
    connect(record, &QPushButton::clicked, this, &CVMIBRecordDlg::RecordChosen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CVMIBRecordDlg::SetValues(int slot, int greeting) {
    slot_ = slot;
    greeting_ = greeting;
    // Slot 0 is a number to show, so only a negative slot leaves the field empty; greetings start
    // at 1, so 0 leaves theirs empty. The raw values are kept either way for the send.
    slotText_->setText(slot >= 0 ? QString::number(slot) : QString());
    greetingText_->setText(greeting > 0 ? QString::number(greeting) : QString());
}

bool CVMIBRecordDlg::RecordChosen() {
    // Stays -1 when no button is checked; otherwise it is the button's index, sent as type + 1, so
    // the first button goes out as 1 and the third as 3.
    int type = -1;
    for (int t = 0; t < vmib::kRecordTypes; ++t)
        if (types_[t]->isChecked())
            type = t;
    if (type < 0) {
        vmibdlg::Warn("#:error_select_vmib_rectype", "#:title_error");
        return false;
    }
    // A greeting never named (no slot read, no row chosen) is not recorded.
    if (vmib::SendRecordStart(requests_, slot_, greeting_, type + 1) == 0) {
        vmibdlg::Warn("#:warning_select_vmib_greet_number");
        return false;
    }
    // Reached only when the request went out. Each failure above returns with the dialog still
    // open, so the operator can choose again or cancel.
    accept();
    return true;
}
