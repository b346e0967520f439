/*
 * Shows the buttons of a station range and keeps a copy of each in rows_, where index i belongs to
 * list row i and button i + 1. ReadButtons checks the range and sends the query; the answers
 * arrive separately through SetButtonRow, which stores a report and lets ShowRow repaint its line.
 * The last accepted range is remembered, so that OnSetting hands the set dialog the range that was
 * asked for and not whatever the picker holds.
 */
#include "features/gui/zqflexbtnlistdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "features/gui/stationrangepicker.h"
#include "features/gui/zqflexbtnsetdlg.h"
#include "features/stationrange.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/listctrl.h"
#include "ui/skinbutton.h"

#include <QGroupBox>
#include <QTreeWidgetItem>

namespace zqflexlist {
constexpr int kWidth = 610;
constexpr int kHeight = 472;
constexpr int kTitleSubKind = 17;

constexpr CFeatureDlg::ListColumn kColumns[] = {
    {"#:flexbtn_zq_field_btnno", 70},   {"#:flexbtn_zq_field_type", 130},
    {"#:flexbtn_zq_field_value", 130},  {"#:flexbtn_zq_field_ringopt", 120},
    {"#:flexbtn_zq_field_access", 120},
};

void Warn(const char* key) {
    ShowMsgBoxKeys(QString::fromLatin1(key), QStringLiteral("#:title_warning"), kMsgBoxOk);
}
} // namespace zqflexlist

CZqFlexBtnListDlg::CZqFlexBtnListDlg(IRequestContext& requests, CWndRegistry& registry,
                                     QWidget* parent)
    : CFeatureDlg(zqflexlist::kTitleSubKind, zqflexlist::kWidth, zqflexlist::kHeight, parent),
      requests_(requests), slot_(registry, wnd::kPopupZqFlexBtnList, this, requests.TraceSink()) {
    using namespace zqflexlist;
    setObjectName(QStringLiteral("406"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_flex_title")));
    Group(1159, "#:dlg_flex_range")->setGeometry(12, 34, 586, 58);
    picker_ = new CStationRangePicker(this);
    picker_->setObjectName(QString::number(kIdRange));
    picker_->setGeometry(24, 56, 220, 26);
    auto* read = Button(kIdRead, "#:dlg_read");
    read->setGeometry(290, 56, 85, 26);
    // Enter in a station field reads the range.
    read->setDefault(true);
    auto* setting = Button(kIdSetting, "#:dlg_flex_setting");
    setting->setGeometry(385, 56, 85, 26);

    list_ = NumberedList(kIdList, kColumns, zqflex::kButtonCount);
    list_->setGeometry(12, 102, 586, 320);
    // The numbers are set before any report arrives, since the set dialog takes the button to
    // program from the row.
    for (int i = 0; i < zqflex::kButtonCount; ++i)
        rows_[size_t(i)].number = i + 1;

    auto* close = Button(kIdCancel, "#:dlg_close");
    close->setGeometry(513, 434, 85, 26);
    connect(read, &QPushButton::clicked, this, &CZqFlexBtnListDlg::ReadButtons);
    connect(setting, &QPushButton::clicked, this, &CZqFlexBtnListDlg::OnSetting);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The slot opens last, when the list and the rows that a report writes to are in place.
    slot_.SetOpen(true);
}

CZqFlexBtnListDlg::~CZqFlexBtnListDlg() = default;

// Accepting and rejecting a QDialog both end in done, so the slot is closed whichever way the
// dialog goes.
void CZqFlexBtnListDlg::done(int result) {
    slot_.SetOpen(false);
    CFeatureDlg::done(result);
}

void CZqFlexBtnListDlg::SetButtonRow(int number, int type, const QString& text, int option,
                                     int access) {
    if (!slot_.Accepts(QStringLiteral("QVN_FLEXBTN_ASSIGN_REP")))
        return;
    // Checked before the number becomes an index: button 1 goes to rows_[0] and button 48 to
    // rows_[47].
    if (number < 1 || number > zqflex::kButtonCount)
        return;
    rows_[size_t(number - 1)] = zqflex::FromReport(number, type, text, option, access);
    ShowRow(number - 1);
}

// Column 0 holds the button number, which no report changes, so only columns 1 to 4 are written.
void CZqFlexBtnListDlg::ShowRow(int index) {
    const zqflex::Cells cells = zqflex::CellsOf(rows_[size_t(index)]);
    list_->SetItemText(index, 1, cells.type);
    list_->SetItemText(index, 2, cells.value);
    list_->SetItemText(index, 3, cells.ring);
    list_->SetItemText(index, 4, cells.access);
}

bool CZqFlexBtnListDlg::ReadButtons() {
    // No bound is a range warning here; one alone names the range of that one station.
    if (picker_->First().isEmpty() && picker_->Last().isEmpty()) {
        zqflexlist::Warn("#:warning_select_valide_range");
        return false;
    }
    // The bounds are settled first and fetched again afterwards, because the check and the request
    // must use the completed range. A lone 200 is read as 200 to 200.
    picker_->TakeBounds();
    const QString first = picker_->First();
    const QString last = picker_->Last();
    // A reversed range, or a number the PBX's four-byte field cannot hold, is refused.
    if (stationrange::Validate(first, last) != stationrange::Check::Ok ||
        !zqflex::PackStation(first) || !zqflex::PackStation(last)) {
        zqflexlist::Warn("#:warning_select_valide_range");
        return false;
    }
    // Stored only after all checks, so a refused range leaves the former one in place.
    readFirst_ = first;
    readLast_ = last;
    return zqflex::SendRead(requests_, first, last);
}

void CZqFlexBtnListDlg::OnSetting() {
    // Buttons are written for the range just read, never for one the read refused.
    if (!ReadButtons())
        return;
    QTreeWidgetItem* item = list_->currentItem();
    // In a tree widget the current item need not be selected, so both are asked for; -1 stands for
    // no row.
    const int index = item && item->isSelected() ? list_->indexOfTopLevelItem(item) : -1;
    if (index < 0) {
        zqflexlist::Warn("#:warning_select_flex_btn");
        return;
    }
    {
        // The inner block destroys the set dialog before the range is read again.
        CZqFlexBtnSetDlg dialog(requests_, this);
        dialog.SetValues(readFirst_, readLast_, rows_[size_t(index)]);
        dialog.DoModal();
    }
    // Read again whatever the dialog returned: its Apply button writes without closing it, so a
    // cancelled dialog may have changed the buttons too.
    ReadButtons();
}
