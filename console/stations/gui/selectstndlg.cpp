/*
 * Fills two lists from the station document and copies rows from the left one to the right one by
 * station number. The document's stations and selection are read while the dialog is built; after
 * that the right-hand list itself holds the pending choice, and its number column is what saving
 * hands back. Both lists share one sort column and direction, which adding and removing use again
 * to put the right-hand list back in order.
 */
#include "stations/gui/selectstndlg.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/wndregistry.h"
#include "msg/messages.h"
#include "session/session.h"
#include "stations/gui/stationwindowhost.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"
#include "stations/stationselection.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/reportlistctrl.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidgetItem>

namespace selectstndlg_detail {

// This value of the name view setting selects full names, any other the plain name. The button
// grid compares the same setting with its own copy of the number, so the two must stay equal.
constexpr int kNameViewFull = 110;
constexpr int kAddKind = 34;
constexpr int kRemoveKind = 39;
constexpr int kAddIcon = 340;
constexpr int kNumberWidth = 55;
constexpr int kNameWidth = 133;

} // namespace selectstndlg_detail

namespace ssd = selectstndlg_detail;

CSelectStnDlg::CSelectStnDlg(IStationWindowHost& host, CWndRegistry& registry, QWidget* parent)
    : QDialog(parent), host_(host), registry_(registry) {
    setObjectName(QString::number(kDialogId));
    registry_.SetPopup(wnd::kPopupSelectStn, this);
    look_ = std::make_unique<dialogskin::SkinnedLook>(this);
    resize(476, 422);

    caption_ = new CCaptionBar(this);
    caption_->setObjectName(QString::number(kCaptionId));
    caption_->subKind = kTitleSubKind;
    caption_->FitDialogTitle();
    CSkinButton* close = NewCloseButton(this, kCloseId);
    close->setGeometry(453, 2, 21, 22);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* allLabel = new QLabel(TranslateKey("#:dlg_static_whole_stn_member"), this);
    allLabel->setObjectName("1343");
    allLabel->setGeometry(12, 33, 180, 18);
    auto* selectedLabel = new QLabel(TranslateKey("#:dlg_static_selected_stn_member"), this);
    selectedLabel->setObjectName("1344");
    selectedLabel->setGeometry(271, 33, 194, 18);

    const auto makeList = [this](int id, int x) {
        auto* list = new CReportListCtrl(QStringLiteral("Some Text"), this);
        list->setObjectName(QString::number(id));
        list->setGeometry(x, 53, 193, 330);
        list->SetGridLines(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->InsertColumn(0, TranslateKey("#:dlg_grpset_listcol_stn"), ssd::kNumberWidth);
        list->InsertColumn(1, TranslateKey("#:dlg_grpset_listcol_name"), ssd::kNameWidth);
        list->header()->setDefaultAlignment(Qt::AlignCenter);
        list->header()->setSectionsClickable(true);
        // The lambda captures its own list, so a click sorts the list whose header was hit,
        // although the sort state is shared.
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { OnHeaderClicked(*list, column); });
        return list;
    };
    all_ = makeList(kAllListId, 9);
    selected_ = makeList(kSelectedListId, 273);

    CSkinButton* add = NewDialogButton(this, kAddId);
    add->kind = ssd::kAddKind;
    add->SetIcon(ssd::kAddIcon, ssd::kAddIcon);
    add->setGeometry(219, 147, 37, 32);
    connect(add, &QPushButton::clicked, this, &CSelectStnDlg::OnAdd);
    CSkinButton* remove = NewDialogButton(this, kRemoveId, TranslateKey("#:dlg_grpset_btn_del"));
    remove->kind = ssd::kRemoveKind;
    remove->setGeometry(219, 237, 37, 32);
    connect(remove, &QPushButton::clicked, this, &CSelectStnDlg::OnRemove);
    CSkinButton* save = NewDialogButton(this, kSaveId, TranslateKey("#:dlg_grpset_btn_close"));
    save->setGeometry(344, 393, 120, 22);
    connect(save, &QPushButton::clicked, this, &CSelectStnDlg::OnSaveClose);
    // Tab reads across: the stations, the buttons between the lists, the chosen ones.
    QWidget::setTabOrder(all_, add);
    QWidget::setTabOrder(add, remove);
    QWidget::setTabOrder(remove, selected_);
    QWidget::setTabOrder(selected_, save);

    // The stations the file names join the ones already chosen; the dialog lists them all.
    CSTADoc& doc = host_.Stations();
    stationselection::Load(doc);
    // Load has to come first, because the numbers read here must include what it brings in from
    // the file.
    FillSelectedList(stationselection::SelectedNumbers(doc));
    FillAllList();
    SortList(*selected_);
}

CSelectStnDlg::~CSelectStnDlg() {
    // Another dialog may have taken the pop-up slot since; clearing it only while it still points
    // here keeps that one registered and leaves no dangling pointer.
    if (registry_.GetPopup(wnd::kPopupSelectStn) == this)
        registry_.SetPopup(wnd::kPopupSelectStn, nullptr);
}

void CSelectStnDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    caption_->show();
}

// The number goes into column 0, which the other methods read back as the key of the row.
void CSelectStnDlg::AppendRow(CReportListCtrl& list, const QString& number, const QString& name) {
    const int row = list.InsertItem(list.GetItemCount(), number);
    list.SetItemText(row, 1, name);
    for (int c = 0; c < 2; ++c)
        list.Row(row)->setTextAlignment(c, Qt::AlignCenter);
}

void CSelectStnDlg::FillAllList() {
    all_->DeleteAllItems();
    const bool full = host_.Settings().nameViewType == ssd::kNameViewFull;
    for (const auto& s : host_.Stations().GetStationList()) {
        // A station without a number cannot be offered, as the choice is kept and saved by number
        // alone.
        if (!s->IsDisplayable() || s->GetStatus() == StationStatus::Invalid ||
            s->GetNumber().isEmpty())
            continue;
        AppendRow(*all_, s->GetNumber(), full ? s->GetFullName() : s->GetName());
    }
}

QString CSelectStnDlg::SelectedName(const QString& number) const {
    const CSTADoc& doc = host_.Stations();
    // A number without a station gives an empty name; its row is still listed, so the number is
    // passed on when the choice is saved.
    const CSTAInfo* s = doc.FindStation(doc.GetPortByNumber(number));
    if (!s)
        return {};
    if (host_.Settings().nameViewType != ssd::kNameViewFull)
        return s->GetName();
    const bool lastFirst = host_.Settings().nameOrder == 2;
    const QString& first = s->GetFirstName();
    const QString& last = s->GetLastName();
    // With first name Ann and last name Lee, order 2 gives "Lee Ann" and other values "Ann Lee";
    // trimming drops the blank left when one part is empty.
    return (lastFirst ? last + ' ' + first : first + ' ' + last).trimmed();
}

void CSelectStnDlg::FillSelectedList(const QStringList& numbers) {
    selected_->DeleteAllItems();
    for (const QString& number : numbers)
        AppendRow(*selected_, number, SelectedName(number));
}

QStringList CSelectStnDlg::SelectedNumbers() const {
    QStringList out;
    for (int i = 0; i < selected_->GetItemCount(); ++i)
        out << selected_->Row(i)->text(0);
    return out;
}

// Numbers are returned rather than row indexes, so they stay usable while rows are deleted or
// sorted.
QStringList CSelectStnDlg::MarkedNumbers(const CReportListCtrl& list) const {
    QStringList out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.Row(i)->isSelected())
            out << list.Row(i)->text(0);
    return out;
}

void CSelectStnDlg::OnAdd() {
    const QStringList marked = MarkedNumbers(*all_);
    if (marked.isEmpty()) {
        host_.Session().ShowMessageBox("#:title_groupsetting", "#:warning_select_member");
        return;
    }
    const QStringList listed = SelectedNumbers();
    for (const QString& number : marked)
        if (!listed.contains(number))
            AppendRow(*selected_, number,
                      host_.Stations().GetFullName(host_.Stations().GetPortByNumber(number)));
    SortList(*selected_);
}

void CSelectStnDlg::OnRemove() {
    const QStringList marked = MarkedNumbers(*selected_);
    if (marked.isEmpty()) {
        host_.Session().ShowMessageBox("#:title_groupsetting", "#:warning_select_member");
        return;
    }
    // Going from the bottom up keeps the rows still to be tested in place: going down, deleting
    // row 1 would move row 2 to index 1 and the loop would step over it.
    for (int i = selected_->GetItemCount() - 1; i >= 0; --i)
        if (marked.contains(selected_->Row(i)->text(0)))
            selected_->DeleteItem(i);
    SortList(*selected_);
}

void CSelectStnDlg::OnSaveClose() {
    if (!stationselection::Save(host_.Stations(), SelectedNumbers())) {
        host_.Session().ShowMessageBox("#:title_error", "#:error_msg_selectstn_save");
        return;
    }
    // The messages go out only after a successful save, so the views that receive them find the
    // new choice in the document.
    host_.PostToView(wnd::kViewStationGroup, msg::WM_GROUP_SELECTION_CHANGED, 0, 0);
    host_.PostToView(wnd::kViewStation, msg::WM_STA_REFRESH, 0, 0);
    accept();
}

// Starting from column 0 ascending, a first click on header 0 gives descending, and a click on
// header 1 then gives ascending names. A click in one list also decides how the other is ordered
// at its next sort, and the same header in the other list flips the direction again.
void CSelectStnDlg::OnHeaderClicked(CReportListCtrl& list, int column) {
    if (column == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        sortColumn_ = column;
        ascending_ = true;
    }
    SortList(list);
}

void CSelectStnDlg::SortList(CReportListCtrl& list) {
    list.sortItems(sortColumn_, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}
