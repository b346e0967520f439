/*
 * Lists the buttons of a station range and hands one of them on for editing. ReadButtons checks
 * the range and sends the request; the reports come in through SetButtonData, which stores each in
 * rows_ and has ShowRow copy it into the list. readFrom_ and readTo_ keep the last range that
 * passed the check, and OnSetting gives the type dialog that range, not the picker's text.
 */
#include "features/gui/flexbtnlistdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/shared.h"
#include "common/wndregistry.h"
#include "features/gui/flexbtntypedlg.h"
#include "features/gui/stationrangepicker.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/listctrl.h"
#include "ui/modal.h"
#include "ui/skinbutton.h"

#include <QGroupBox>
#include <QTreeWidgetItem>

namespace flexbtnlistdlg {
constexpr int kWidth = 432;
constexpr int kHeight = 478;
constexpr int kTitleSubKind = 17;
constexpr CFeatureDlg::ListColumn kColumns[] = {
    {"#:dlg_flex_list_btn", 90}, {"#:dlg_flex_list_type", 150}, {"#:dlg_flex_list_data", 150}};
const char* const kReply = "QVN_FLEXBTN_ASSIGN_REP";
} // namespace flexbtnlistdlg

// slot_ registers the dialog before its widgets exist. Until SetOpen at the end of the
// constructor, the guard turns reports away.
CFlexBtnListDlg::CFlexBtnListDlg(IRequestContext& requests, const CSTADoc& doc,
                                 CWndRegistry& registry, const PbxModel& pbx, QWidget* parent)
    : CFeatureDlg(flexbtnlistdlg::kTitleSubKind, flexbtnlistdlg::kWidth, flexbtnlistdlg::kHeight,
                  parent),
      requests_(requests), doc_(doc),
      slot_(registry, wnd::kPopupFlexBtnList, this, requests.TraceSink()) {
    using namespace flexbtnlistdlg;
    setObjectName(QStringLiteral("322"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_flex_title")));

    Group(1159, "#:dlg_flex_range")->setGeometry(10, 32, 412, 62);
    picker_ = new CStationRangePicker(this);
    picker_->setObjectName(QString::number(kIdRange));
    picker_->setGeometry(22, 54, 220, 28);
    auto* read = Button(kIdRead, "#:dlg_read");
    read->setGeometry(254, 55, 75, 26);
    // Enter in a station field reads the range.
    read->setDefault(true);
    auto* setting = Button(kIdSetting, "#:dlg_flex_setting");
    setting->setGeometry(335, 55, 75, 26);

    list_ = NumberedList(kIdList, kColumns, flexbutton::kButtons);
    list_->setGeometry(10, 102, 412, 330);

    auto* close = Button(kIdCancel, "#:dlg_close");
    close->setGeometry(337, 442, 85, 26);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(read, &QPushButton::clicked, this, &CFlexBtnListDlg::ReadButtons);
    connect(setting, &QPushButton::clicked, this, &CFlexBtnListDlg::OnSetting);

    BuildTypeCatalogue(pbx);
    // Must stay last: a report uses both the catalogue and the list.
    slot_.SetOpen(true);
}

void CFlexBtnListDlg::BuildTypeCatalogue(const PbxModel& pbx) {
    // The type dialog holds a reference to this catalogue, not a copy, so it must not be rebuilt
    // while that dialog runs.
    catalogue_ = flexcatalogue::BuildTypeCatalogue(SystemFamilyOf(requests_.SystemType()),
                                                   pbx.model, pbx.versionE5, pbx.namesFile);
}

CFlexBtnListDlg::~CFlexBtnListDlg() = default;

void CFlexBtnListDlg::done(int result) {
    // QDialog's accept and reject both end in done, so either way of closing passes here. A report
    // that comes after this is dropped, even though the dialog object still exists.
    slot_.SetOpen(false);
    CFeatureDlg::done(result);
}

void CFlexBtnListDlg::Warn(const QString& key) {
    ShowMsgBoxKeys(key, QStringLiteral("#:title_warning"), kMsgBoxOk);
}

void CFlexBtnListDlg::SetButtonData(int button, int type, int value, const QString& text) {
    if (!slot_.Accepts(QString::fromLatin1(flexbtnlistdlg::kReply)))
        return;
    // The list is touched only when rows_ answers true. Buttons count from 1 and rows from 0:
    // button 48 is shown in row 47.
    if (rows_.SetButtonData(catalogue_, button, type, value, text, requests_.EightDigitMode()))
        ShowRow(button - 1);
}

void CFlexBtnListDlg::ShowRow(int index) {
    const flexbutton::FlexBtnRow& row = rows_.Row(index);
    // Column 0 keeps the number NumberedList gave it.
    list_->SetItemText(index, 1, row.typeLabel);
    list_->SetItemText(index, 2, row.data);
}

bool CFlexBtnListDlg::ReadButtons() {
    const flexbutton::ReadPlan plan =
        flexbutton::PrepareRead(requests_, doc_, picker_->First(), picker_->Last());
    // One bound alone names a range of that station.
    picker_->SetRange(plan.from, plan.to);
    // The picker has already been set, so it shows the plan's bounds even when a warning follows.
    if (!plan.refusalKey.isEmpty()) {
        Warn(plan.refusalKey);
        return false;
    }
    // A refused read never gets here and leaves the former range in place. The range is stored
    // before the send, whatever the send returns.
    readFrom_ = plan.from;
    readTo_ = plan.to;
    return flexbutton::SendRead(requests_, plan.params);
}

void CFlexBtnListDlg::OnSetting() {
    // A refused read has already shown its own warning.
    if (!ReadButtons())
        return;
    if (readFrom_.isEmpty() || readTo_.isEmpty()) {
        Warn(QStringLiteral("#:warning_valid_or_read"));
        return;
    }
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // The list selects one row at most, so the first item is the selection; -1 stands for none.
    const int index = selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
    if (index < 0) {
        Warn(QStringLiteral("#:warning_select_flex_btn"));
        return;
    }
    CFlexBtnTypeDlg::Row row;
    row.button = index + 1;
    // These are the texts the list shows at this moment; the type dialog looks the label up in the
    // catalogue to find its starting type.
    row.typeLabel = list_->GetItemText(index, 1);
    row.data = list_->GetItemText(index, 2);
    row.from = readFrom_;
    row.to = readTo_;
    {
        // The inner block destroys the type dialog before the range is read again.
        CFlexBtnTypeDlg dialog(catalogue_, requests_, doc_, row, this);
        dialog.DoModal();
    }
    // The rows are asked for anew, whatever the type dialog did.
    ReadButtons();
}
