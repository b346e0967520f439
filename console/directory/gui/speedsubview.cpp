/*
 * Shows the speed-dial table of the configured system type, edits, clears and dials its entries
 * and starts transfers to and from the PBX. The system type selects both the table the model reads
 * and which of two sets of controls the panel shows, so a change of type sets up the controls and
 * columns first and then reads the rows. Selecting one or two rows loads the first into the panel,
 * and Apply writes the panel back under its speed number. The host's transfer object runs the
 * transfers; this view checks the selection, asks for confirmation and follows the notices it
 * receives.
 */
#include "directory/gui/speedsubview.h"

#include "common/appservices.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/shared.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/gui/formlook.h"
#include "directory/gui/phonebookhost.h"
#include "directory/qvnschema.h"
#include "msg/messages.h"
#include "ui/msgboxdlg.h"
#include "ui/reportlistview.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace speedsubview_detail {

// The order fixes the column indexes used throughout: Text(row, 0) is the speed number, 3 the CONO
// value and 4 the COTYPE value. The widths and the titles in ApplyTexts follow the same order.
constexpr std::array<const char*, 5> kSpeedFields{"SPEEDNO", "SPEEDNAME", "PHONENO", "CONO",
                                                  "COTYPE"};
constexpr std::array<int, 5> kSpeedWidths{100, 140, 140, 105, 100};
constexpr std::array<const char*, 4> kSpeedTabKeys{"#:phone_common_all", "#:phone_common_internal",
                                                   "#:phone_common_external",
                                                   "#:phone_common_speed"};
constexpr std::array<int, 5> kSpeedLabelIds{1168, 1162, 1171, 1163, 1167};
constexpr std::array<const char*, 5> kSpeedLabelKeys{"#:spd_edit_spdno", "#:spd_edit_spdname",
                                                     "#:spd_edit_phoneno", "#:spd_edit_cono",
                                                     "#:spd_edit_cotype"};
// Positions in labels_, and so in kSpeedLabelIds and kSpeedLabelKeys too; the three must be
// changed together.
enum SpeedLabel { kLabelSpeedNo, kLabelName, kLabelNumber, kLabelCoNo, kLabelCoType };
// Positions in coTypes_, which are also the ids of the buttons in coTypeGroup_.
constexpr int kChoiceNet = 2;
constexpr int kChoiceNone = 3;
constexpr int kSpeedRowHeight = 18;

QLineEdit* newSpeedEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

} // namespace speedsubview_detail

using namespace speedsubview_detail;

CSpeedSubView::CSpeedSubView(IPhoneBookWindowHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), host_(host), registry_(registry), model_(host.Directory()),
      table_(host.Directory()), dialer_(host) {
    setObjectName(QStringLiteral("301"));
    registry_.SetView(wnd::kViewSpeedSub, this, wnd::offers<ISpeedTransferView>);
    formlook::Paint(this);

    tabFrame_ = formlook::NewFrame(this, 1215);
    for (int t = 0; t < 4; ++t) {
        tabs_[size_t(t)] = formlook::NewRadio(this, kIdTabAll + t);
        connect(tabs_[size_t(t)], &QRadioButton::clicked, this, [this, t] {
            tabChoice_ = t;
            // Tab 3 is this view, so there is nothing to switch to. Tabs 0 to 2 are passed to the
            // optional callback and to the main window, if there is one.
            if (t == 3)
                return;
            if (phoneBookTab_)
                phoneBookTab_(t);
            if (msg::MessageTarget* main = host_.MainWindow())
                msg::postMessage(main, msg::WM_VIEW_REQUEST, 4, t);
        });
    }
    upload_ = formlook::NewFormButton(this, kIdUpload);
    download_ = formlook::NewFormButton(this, kIdDownload);
    connect(upload_, &CSkinButton::clicked, this, &CSpeedSubView::OnUpload);
    connect(download_, &CSkinButton::clicked, this, &CSpeedSubView::OnDownload);

    list_ = new CReportListView(this);
    list_->setObjectName(QString::number(kIdList));
    // The model goes in before selectionModel() is connected below: Qt gives a view a new
    // selection model when its model is set, and a connection made earlier would stay with the old
    // one.
    list_->SetListModel(&model_);
    connect(list_->FilterHeader(), &CReportFilterHeader::filtersChanged, this,
            [this] { RefreshList(); });
    connect(list_, &CReportListView::cellDoubleClicked, this,
            [this](int row, int) { OnDblClkList(row); });
    connect(list_, &CReportListView::enterPressed, this, &CSpeedSubView::OnEnter);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // One or two selected rows load the first of them into the panel. With none, or with three
        // or more, the panel keeps what it shows.
        const size_t n = list_->SelectedRows().size();
        if (n > 0 && n < 3)
            LoadSelectedEntry();
    });

    group_ = formlook::NewGroup(this, 1154);
    speedNo_ = newSpeedEdit(this, kIdSpeedNo);
    // The speed number is the key under which SaveEntry writes, so it is not typed: it comes from
    // the selected row and stays disabled even when EnableControls enables the rest.
    speedNo_->setEnabled(false);
    name_ = newSpeedEdit(this, kIdName);
    number_ = newSpeedEdit(this, kIdNumber);
    coNo_ = newSpeedEdit(this, kIdCoNo);
    coNo_->setValidator(new QIntValidator(0, 999, coNo_));
    coTypeGroup_ = new QButtonGroup(this);
    for (int c = 0; c < 4; ++c) {
        coTypes_[size_t(c)] = formlook::NewRadio(this, kCoTypeIds[size_t(c)]);
        coTypeGroup_->addButton(coTypes_[size_t(c)], c);
    }
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i] = formlook::NewLabel(this, kSpeedLabelIds[i]);
    edit_ = formlook::NewFormButton(this, kIdEdit);
    apply_ = formlook::NewFormButton(this, kIdApply);
    delete_ = formlook::NewFormButton(this, kIdDelete);
    connect(apply_, &CSkinButton::clicked, this, &CSpeedSubView::SaveEntry);
    connect(delete_, &CSkinButton::clicked, this, &CSpeedSubView::ClearSelectedEntries);
    progress_ = new CSkinButton(this);
    progress_->setObjectName(QString::number(kIdProgress));
    progress_->kind = 14; // a click posts WM_STOP_TRANSFER here
    progress_->SetColorScheme(8);
    progress_->hide();
    tollFree_ = new QCheckBox(QStringLiteral("Toll free"), this);
    tollFree_->setObjectName(QString::number(kIdTollFree));
    formlook::Paint(tollFree_);
    tenancy_ = new QComboBox(this);
    tenancy_->setObjectName(QString::number(kIdTenancy));
    tenancyLabel_ = formlook::NewLabel(this, 1387);

    // The first show: the table of the configured type, the speed tab.
    SetupForSystemType();
    RefreshList();
    tabChoice_ = 3;
    tabs_[kSpeedTab]->setChecked(true);
    SetCoTypeChoice(kChoiceNone);
    ApplyTexts();
    const std::vector<int32_t>& order = host_.Settings().columnOrders[kSpeedList];
    RestoreColumnOrder(QList<int>(order.begin(), order.end()), int(order.size()));
    // The speed-dial tables of the PBX models, made or completed in the background; the run
    // can outlive this window (closed and made again meanwhile).
    host_.StartSpeedProvisioning(
        [view = QPointer<CSpeedSubView>(this)](const std::vector<uint16_t>& changed) {
            // One run can change the tables of several types. The configured type is read when the
            // run ends, so a type changed in the meantime is compared correctly and a run that
            // left its table alone causes no refresh.
            if (view && std::find(changed.begin(), changed.end(),
                                  view->host_.Settings().systemType) != changed.end())
                view->RefreshList();
        });
}

CSpeedSubView::~CSpeedSubView() {
    // The slot is emptied only if it still holds this view, since a window made again may have
    // registered before the old one is destroyed.
    if (registry_.GetView(wnd::kViewSpeedSub) == this)
        registry_.SetView(wnd::kViewSpeedSub, nullptr);
}

// Chooses between the two meanings of the last columns. With long ids CONO holds a tenancy number
// and COTYPE is ON or OFF for toll free; otherwise they hold the line number and the kind of line.
bool CSpeedSubView::LongId() const {
    return IsLongIdSystem(host_.Settings().systemType);
}

// The text is a language key in each case, but the title may be either: "#:title_warning" is
// translated, "PhoneBook" is shown as it stands.
void CSpeedSubView::Box(const QString& title, const QString& textKey) {
    RunMsgBox(TranslateKey(textKey), title.startsWith("#:") ? TranslateKey(title) : title,
              kMsgBoxOk);
}

// Gives the position in coTypes_, 0 to 3, or -1 when no button is checked.
int CSpeedSubView::CoTypeChoice() const {
    return coTypeGroup_->checkedId();
}

void CSpeedSubView::SetCoTypeChoice(int choice) {
    if (choice >= 0 && choice < 4) {
        coTypes_[size_t(choice)]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all four are cleared. Any choice outside 0 to 3 ends here.
    coTypeGroup_->setExclusive(false);
    for (QRadioButton* r : coTypes_)
        r->setChecked(false);
    coTypeGroup_->setExclusive(true);
}

// Fits the panel to the configured type: visible controls, length limits, the table and the
// columns. It neither reads the rows nor places the controls, so callers follow it with
// RefreshList and, once the pane has its size, LayoutControls.
void CSpeedSubView::SetupForSystemType() {
    const bool longId = LongId();
    for (QWidget* w :
         {static_cast<QWidget*>(labels_[kLabelSpeedNo]), static_cast<QWidget*>(labels_[kLabelName]),
          static_cast<QWidget*>(labels_[kLabelNumber]), static_cast<QWidget*>(group_),
          static_cast<QWidget*>(speedNo_), static_cast<QWidget*>(name_),
          static_cast<QWidget*>(number_)})
        w->show();
    coNo_->setVisible(!longId);
    labels_[kLabelCoNo]->setVisible(!longId);
    labels_[kLabelCoType]->setVisible(!longId);
    for (QRadioButton* r : coTypes_)
        r->setVisible(!longId);
    tollFree_->setVisible(longId);
    tenancyLabel_->setVisible(longId);
    tenancy_->setVisible(longId);
    // Emptied first, as the type can change more than once and the numbers would otherwise pile
    // up. Without long ids the box stays empty.
    tenancy_->clear();
    if (longId) {
        // The items run from 1, so the item at index i stands for tenancy i + 1: type 103 offers 1
        // to 9, the other types with long ids 1 to 5.
        const int tenancies = host_.Settings().systemType == 103 ? 9 : 5;
        for (int i = 1; i <= tenancies; ++i)
            tenancy_->addItem(QString::number(i));
    }
    number_->setMaxLength(longId ? 32 : 24);
    name_->setMaxLength(16);
    coNo_->setMaxLength(3);
    edit_->hide();
    apply_->show();
    delete_->show();
    // A table that comes with the file, made when it is missing; the provisioned types' tables
    // come from the provisioning run.
    if (db::Database* db = host_.Directory().QvnDatabase()) {
        // An error does not stop the set-up: RefreshList tests whether the table exists and
        // returns early while it does not.
        try {
            qvn::EnsureShippedSpeedTable(*db, host_.Settings().systemType);
        } catch (const db::Error&) {
        }
    }
    SetupColumns();
}

void CSpeedSubView::SetupColumns() {
    model_.SetTable(qvn::SpeedTableName(host_.Settings().systemType),
                    QStringList(kSpeedFields.begin(), kSpeedFields.end()));
    // Filters typed for the previous table would otherwise be applied to the new one, because
    // RefreshList copies the filter texts into the model.
    list_->FilterHeader()->ClearFilters();
    for (size_t c = 0; c < kSpeedWidths.size(); ++c)
        list_->setColumnWidth(int(c), kSpeedWidths[c]);
    ApplyTexts();
}

// Also called by SetupColumns, not just once at the start, since the titles of the last two
// columns depend on LongId().
void CSpeedSubView::ApplyTexts() {
    CLangTable lang(AppLangMode());
    for (int t = 0; t < 4; ++t)
        tabs_[size_t(t)]->setText(lang.Translate(kSpeedTabKeys[size_t(t)]));
    group_->setTitle(lang.Translate("#:phone_common_title_regist"));
    upload_->setText(lang.Translate("#:spd_btn_upload"));
    download_->setText(lang.Translate("#:spd_btn_download"));
    edit_->setText(lang.Translate("#:spd_edit_btn_edit"));
    apply_->setText(lang.Translate("#:spd_edit_btn_apply"));
    delete_->setText(lang.Translate("#:spd_edit_btn_del"));
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i]->setText(lang.Translate(kSpeedLabelKeys[i]));
    coTypes_[0]->setText(lang.Translate("#:spd_edit_coline"));
    coTypes_[1]->setText(lang.Translate("#:spd_edit_cogroup"));
    coTypes_[2]->setText(QStringLiteral("NET"));
    coTypes_[3]->setText(lang.Translate("#:spd_edit_none"));
    tenancyLabel_->setText(lang.Translate("#:speed_form_zq_tenancy_no"));
    const bool longId = LongId();
    model_.SetTitles(
        {lang.Translate("#:spd_listcol_speedno"), lang.Translate("#:spd_listcol_name"),
         lang.Translate("#:spd_listcol_phoneno"),
         lang.Translate(longId ? "#:speed_form_list_field_tenant" : "#:spd_listcol_cono"),
         lang.Translate(longId ? "#:speed_form_list_field_tollfree" : "#:spd_listcol_cotype")});
}

void CSpeedSubView::RefreshList() {
    // The table of a model the console provisions is made in the background at the first start:
    // until it is there the list stays empty, and the end of the provisioning run refreshes it.
    if (db::Database* db = host_.Directory().QvnDatabase();
        db && !db->tableExists(qvn::SpeedTableName(host_.Settings().systemType)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scroll positions are read before the rows are read again and put back afterwards, so a
    // changed filter does not throw the list back to its start. If the list became shorter,
    // setValue limits them to the new range.
    const int x = list_->horizontalScrollBar()->value();
    const int y = list_->verticalScrollBar()->value();
    for (int c = 0; c < int(kSpeedFields.size()); ++c)
        model_.SetFilter(c, list_->FilterHeader()->FilterText(c));
    model_.Refresh();
    list_->horizontalScrollBar()->setValue(x);
    list_->verticalScrollBar()->setValue(y);
    QApplication::restoreOverrideCursor();
}

void CSpeedSubView::LoadSelectedEntry() {
    const int row = list_->FirstSelectedRow();
    if (row < 0)
        return;
    speedNo_->setText(model_.Text(row, 0));
    name_->setText(model_.Text(row, 1));
    number_->setText(model_.Text(row, 2));
    QString coNo = model_.Text(row, 3);
    // Kept beside the radio buttons so that SaveEntry can write the type back unchanged when no
    // button is checked.
    loadedCoType_ = model_.Text(row, 4);
    if (LongId()) {
        coNo = coNo.trimmed();
        loadedCoType_ = loadedCoType_.trimmed();
        tollFree_->setChecked(loadedCoType_ == "ON");
        // Tenancy "3" selects index 2. A number the box does not offer, such as 12 when it ends at
        // 5, gives -1 and leaves the box without a selection.
        const int index = StringToInt(coNo) - 1;
        tenancy_->setCurrentIndex(index >= 0 && index < tenancy_->count() ? index : -1);
    } else if (const int choice = speeddial::ChoiceOfCoType(loadedCoType_); choice >= 0) {
        SetCoTypeChoice(choice);
    }
    coNo_->setText(coNo);
}

// Brings back a page by making its last row visible. With top 20 and 10 rows a page that is row
// 29; if only 25 rows are left it is the last one, row 24, and an empty list is not scrolled.
void CSpeedSubView::KeepTop(int top) {
    const int wanted = top + list_->RowsPerPage() - 1;
    if (wanted < model_.RowCount())
        list_->EnsureRowVisible(wanted);
    else if (model_.RowCount() > 0)
        list_->EnsureRowVisible(model_.RowCount() - 1);
}

// The empty speed number makes SaveEntry refuse until a row is loaded again. Toll free and tenancy
// are left alone; ClearSelectedEntries resets those itself.
void CSpeedSubView::ClearFields(int coChoice) {
    speedNo_->clear();
    name_->clear();
    number_->clear();
    coNo_->clear();
    SetCoTypeChoice(coChoice);
}

void CSpeedSubView::SaveEntry() {
    // An empty number means that no entry has been loaded from the list, so there is no key to
    // write under.
    if (speedNo_->text().isEmpty()) {
        Box("#:title_warning", "#:warning_select_item");
        return;
    }
    const int top = list_->TopRow();
    SpeedEntry e{speedNo_->text(), name_->text(), number_->text(), {}, {}};
    if (LongId()) {
        e.coType = tollFree_->isChecked() ? "ON" : "OFF";
        // The reverse of LoadSelectedEntry: index 2 is stored as "3", and no selection as an empty
        // text.
        const int index = tenancy_->currentIndex();
        e.coNo = index >= 0 ? QString::number(index + 1) : QString();
    } else {
        e.coNo = coNo_->text();
        const int choice = CoTypeChoice();
        // With no button checked, the type that was read with the entry goes back unchanged.
        e.coType = choice >= 0 ? speeddial::CoTypeOfChoice(choice) : loadedCoType_;
    }
    try {
        table_.SaveEntry(e);
    } catch (const db::Error&) {
        // The list shows what the table holds.
    }
    // The order matters: the rows are read, then sorted, and only then is the page restored,
    // because reading and sorting both can move it. `top` was taken before the write for the same
    // reason.
    RefreshList();
    list_->Resort();
    KeepTop(top);
    ClearFields(kChoiceNone);
}

void CSpeedSubView::ClearSelectedEntries() {
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) {
        Box("PhoneBook", "#:warning_select_item");
        return;
    }
    if (RunMsgBox(TranslateKey("#:confirm_msg_delete_item"), "PhoneBook", kMsgBoxOkCancel) != IDOK)
        return;
    const int top = list_->TopRow();
    // The table is addressed by speed number, not by row, so the numbers are taken from the model
    // before anything is cleared.
    QStringList numbers;
    for (int row : rows)
        numbers << model_.Text(row, 0);
    // Entries the table refuses come back here instead of as an exception and are reported
    // together, for example as "[ 5, 7 ]" before the message text.
    QStringList refused;
    try {
        table_.ClearEntries(numbers, &refused);
    } catch (const db::Error& e) {
        RunMsgBox(e.text(), TranslateKey("#:title_error"), kMsgBoxOk);
    }
    if (!refused.isEmpty())
        RunMsgBox("[ " + refused.join(", ") + " ]" + TranslateKey("#:warning_speed_invalid_no"),
                  "PhoneBook", kMsgBoxOk);
    // Done after an error too, so that the list shows what the table holds then.
    RefreshList();
    list_->Resort();
    KeepTop(top);
    ClearFields(kChoiceNet);
    tollFree_->setChecked(false);
    // Without long ids the box has no items, and -1 is the only index that fits.
    tenancy_->setCurrentIndex(tenancy_->count() > 0 ? 0 : -1);
}

// The size is stored because LayoutControls also runs without a resize, when the system type
// changes or the progress text appears.
void CSpeedSubView::Resize(int cx, int cy) {
    paneWidth_ = cx;
    paneHeight_ = cy;
    list_->setGeometry(9, 56, std::max(0, cx - 44), std::max(0, cy - 250));
    LayoutControls();
}

// Places everything from the pane size, with a lower limit of 587 for w and 200 for h. A pane of
// 800 x 600 gives w = 758, h = 425 and r = 767: the list spans 56 to 407, the group 425 to 538,
// and the buttons start at 545. A QRect made from two points includes both corners, so each is one
// pixel larger than the difference.
void CSpeedSubView::LayoutControls() {
    const int w = std::max(587, paneWidth_ - 42);
    const int h = std::max(200, paneHeight_ - 175);
    const int r = w + 9;
    formlook::PlaceTabs(tabFrame_, tabs_, 9, 10, 3);
    download_->setGeometry(QRect(QPoint(r - 88, 15), QPoint(r, 36)));
    upload_->setGeometry(QRect(QPoint(r - 88 - 93, 15), QPoint(r - 93, 36)));
    list_->setGeometry(QRect(QPoint(9, 56), QPoint(r, h - 18)));
    group_->setGeometry(QRect(QPoint(9, h), QPoint(r, h + 113)));
    const int rows[] = {h + 20, h + 51, h + 82};
    QLineEdit* left[] = {speedNo_, name_, number_};
    for (int i = 0; i < 3; ++i) {
        labels_[size_t(i)]->setGeometry(
            QRect(QPoint(34, rows[i]), QPoint(115, rows[i] + kSpeedRowHeight)));
        left[i]->setGeometry(
            QRect(QPoint(118, rows[i]), QPoint(w / 2 - 10, rows[i] + kSpeedRowHeight)));
    }
    const int right = w / 2 + 11;
    const int rightEnd = w / 2 + 97;
    // Only the controls of the current kind of type are placed; the others are hidden by
    // SetupForSystemType. That is why a change of type has to lay out again.
    if (LongId()) {
        tollFree_->setGeometry(
            QRect(QPoint(right, rows[0]), QPoint(rightEnd, rows[0] + kSpeedRowHeight)));
        tenancyLabel_->setGeometry(right, rows[1], 110, kSpeedRowHeight);
        tenancy_->setGeometry(right + 110 + 6, rows[1] - 2, 60, 20);
    } else {
        labels_[kLabelCoNo]->setGeometry(
            QRect(QPoint(right, rows[0]), QPoint(rightEnd, rows[0] + kSpeedRowHeight)));
        labels_[kLabelCoType]->setGeometry(
            QRect(QPoint(right, rows[1]), QPoint(rightEnd, rows[1] + kSpeedRowHeight)));
        const int coX = rightEnd + 6;
        coNo_->setGeometry(QRect(QPoint(coX, rows[0]), QPoint(w - 7, rows[0] + kSpeedRowHeight)));
        // The line kinds side by side, each as wide as its text; one that would pass the
        // group's edge starts the next line under the label.
        int x = coX;
        int y = rows[1];
        for (QRadioButton* type : coTypes_) {
            const int width = type->sizeHint().width();
            // With r = 767 the limit is 763 and coX is 482: three buttons 100 wide would start at
            // 482, 586 and 690, but 790 passes the limit, so the third moves to x = 390, 22 pixels
            // lower. The test x > coX keeps the first button on the label's line even if it is too
            // wide.
            if (x > coX && x + width > r - 4) {
                x = right;
                y += kSpeedRowHeight + 4;
            }
            type->setGeometry(x, y, width, kSpeedRowHeight);
            x += width + 4;
        }
    }
    delete_->setGeometry(QRect(QPoint(w - 68, h + 120), QPoint(r, h + 141)));
    apply_->setGeometry(QRect(QPoint(w - 68 - 90, h + 120), QPoint(r - 90, h + 141)));
    edit_->setGeometry(QRect(QPoint(w - 68 - 180, h + 120), QPoint(r - 180, h + 141)));
    progress_->setGeometry(9, h + 120, 327, 21);
}

// Like the constructor, uses setChecked, which does not emit clicked: the tab handler does not run
// and no view request goes out. tabChoice_ therefore has to be set by hand.
void CSpeedSubView::SelectSpeedTab() {
    tabChoice_ = 3;
    tabs_[kSpeedTab]->setChecked(true);
}

// Puts the order in the host's settings, where the constructor of the next view reads it.
void CSpeedSubView::SaveColumnOrder() {
    const QList<int> order = list_->ColumnOrder();
    host_.Settings().columnOrders[kSpeedList] = std::vector<int32_t>(order.begin(), order.end());
}

void CSpeedSubView::RestoreColumnOrder(const QList<int>& order, int count) {
    // An order saved for another number of columns, or none saved at all (count 0), leaves the
    // columns as they are.
    if (count == list_->header()->count())
        list_->SetColumnOrder(order);
}

void CSpeedSubView::OnSystemTypeChanged(int wParam) {
    // With 0 the type has already changed and the view is rebuilt at once. With 1 the host is
    // first asked to adopt the PBX's model, and the view is rebuilt only if that returns true.
    if (wParam == 0 || (wParam == 1 && host_.AdoptPbxModel())) {
        SetupForSystemType();
        RefreshList();
        list_->ResetSort();
    }
    // The NET button is settled on each call, even when the table stayed the same. This has to
    // follow SetupForSystemType, which shows all four buttons again for types without long ids and
    // would undo the hide() for 103 and 104.
    const uint8_t model = host_.ModelLetter();
    QRadioButton* net = coTypes_[kChoiceNet];
    switch (model) {
    case 64:
    case 65:
    case 84:
    case 85:
    case 86:
    case 97:
    case 105:
        netAllowed_ = false;
        break;
    case 103:
    case 104:
        netAllowed_ = true;
        net->hide();
        break;
    default:
        netAllowed_ = true;
        break;
    }
    // upload_ is disabled while a transfer runs, so NET is not enabled in the middle of one;
    // netAllowed_ remembers the answer and EnableControls applies it at the end.
    net->setEnabled(netAllowed_ && upload_->isEnabled());
    LayoutControls();
}

void CSpeedSubView::FocusList() {
    list_->setFocus();
}

// ---- dialing ----

void CSpeedSubView::OnDblClkList(int row) {
    if (row >= 0)
        dialer_.DialSpeedEntry(model_.Text(row, 0), false);
}

// With several rows selected only the first is dialed; with none the key does nothing.
void CSpeedSubView::OnEnter() {
    const int row = list_->FirstSelectedRow();
    if (row >= 0)
        dialer_.DialSpeedEntry(model_.Text(row, 0), true);
}

// ---- the transfer ----

void CSpeedSubView::OnUpload() {
    Begin(CSpeedTransfer::kUpload);
}

void CSpeedSubView::OnDownload() {
    Begin(CSpeedTransfer::kDownload);
}

// The first half of a transfer: it checks the log-on, the selection and, for an upload, the
// entries, then lets the transfer object begin. The question to the user and the data follow in
// ContinueTransfer, once a notice asks for confirmation.
void CSpeedSubView::Begin(int direction) {
    const bool upload = direction == CSpeedTransfer::kUpload;
    if (!host_.IsLoggedOn()) {
        Box(CSpeedTransfer::kTitle,
            upload ? "#:warning_logon_to_upspeed" : "#:warning_logon_to_downspeed");
        return;
    }
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) {
        Box(CSpeedTransfer::kTitle, "#:warning_select_item");
        return;
    }
    if (upload) {
        // Nothing is asked of the PBX for entries it could not be sent.
        std::vector<SpeedEntry> entries;
        for (int row : rows)
            entries.push_back({model_.Text(row, 0), model_.Text(row, 1), model_.Text(row, 2),
                               model_.Text(row, 3), model_.Text(row, 4)});
        // One entry that cannot be sent stops the whole upload, and the message names all such
        // entries, so the user can correct them in one go.
        if (const QStringList bad = CSpeedTransfer::UnsendableRows(entries); !bad.isEmpty()) {
            RunMsgBox("[ " + bad.join(", ") + " ]" + TranslateKey("#:warning_speed_unsendable"),
                      CSpeedTransfer::kTitle, kMsgBoxOk);
            return;
        }
    }
    host_.SpeedTransfer().Begin(direction);
}

// Brings the view in line with one notice from the transfer object. The parts are independent and
// their order counts: the list and the panel first, then the progress and the controls, and the
// question last.
void CSpeedSubView::OnTransferNotice(const SpeedTransferNotice& notice) {
    if (notice.refreshList) {
        RefreshListKeepTop();
        // The bins downloaded replace what the panel was loaded with: Apply must never write
        // values from before the download over them.
        ReloadPanel();
    }
    if (notice.running) {
        ShowTransferProgress(notice.direction, notice.current, notice.total);
        EnableControls(false);
    } else {
        EndTransfer();
        EnableControls(true);
    }
    // The question opens a message box that waits for the user, so the list and the controls have
    // to be up to date before it.
    if (notice.confirm)
        ContinueTransfer(notice.direction);
}

void CSpeedSubView::ContinueTransfer(int direction) {
    CSpeedTransfer& transfer = host_.SpeedTransfer();
    const bool upload = direction == CSpeedTransfer::kUpload;
    if (RunMsgBox(
            TranslateKey(upload ? "#:confirm_msg_upload_items" : "#:confirm_msg_download_items"),
            CSpeedTransfer::kTitle, kMsgBoxOkCancel) != IDOK) {
        // Begin has already started the transfer object, so a refusal must be reported to it and
        // not just dropped here.
        transfer.Decline();
        return;
    }
    // The selected rows in the list's order.
    const std::vector<int> rows = list_->SelectedRows();
    // The rows come from the selection as it is after the question, not from the one Begin
    // checked. Their values are copied out of the model, so the transfer does not depend on row
    // numbers.
    if (upload) {
        std::vector<SpeedEntry> entries;
        for (int row : rows)
            entries.push_back({model_.Text(row, 0), model_.Text(row, 1), model_.Text(row, 2),
                               model_.Text(row, 3), model_.Text(row, 4)});
        transfer.StartSpeedUpload(entries);
    } else {
        std::vector<uint16_t> numbers;
        for (int row : rows)
            numbers.push_back(uint16_t(StringToInt(model_.Text(row, 0))));
        transfer.StartSpeedDownload(numbers);
    }
}

void CSpeedSubView::ShowTransferProgress(int direction, int current, int total) {
    // Counts that do not fit together are not shown; the button keeps its former state.
    if (total < current)
        return;
    CLangTable lang(AppLangMode());
    QString way;
    if (direction == CSpeedTransfer::kUpload)
        way = lang.Translate("#:spd_progress_up");
    else if (direction == CSpeedTransfer::kDownload)
        way = lang.Translate("#:spd_progress_down");
    // The counts are padded to four places so that the text keeps its shape while they grow: 7 of
    // 120 gives "   7 /  120".
    progress_->setText(QString("%1 %2:%3 / %4  %5")
                           .arg(lang.Translate("#:spd_progress_speed"), way)
                           .arg(current, 4)
                           .arg(total, 4)
                           .arg(lang.Translate("#:spd_progress_cancel")));
    progress_->show();
    LayoutControls();
    // Draws the button at once instead of waiting for the event loop, so the new count is visible
    // even if more work follows directly.
    progress_->repaint();
}

void CSpeedSubView::EndTransfer() {
    progress_->hide();
    progress_->setText(QString());
}

// Locks the panel during a transfer and opens it afterwards. The progress button is shown exactly
// while the rest is locked, as it is the way to cancel.
void CSpeedSubView::EnableControls(bool enable) {
    for (QWidget* w : {static_cast<QWidget*>(upload_), static_cast<QWidget*>(download_),
                       static_cast<QWidget*>(list_), static_cast<QWidget*>(name_),
                       static_cast<QWidget*>(number_), static_cast<QWidget*>(coNo_),
                       static_cast<QWidget*>(edit_), static_cast<QWidget*>(apply_),
                       static_cast<QWidget*>(delete_)})
        w->setEnabled(enable);
    // NET stays disabled when the PBX model does not allow it, even when the other three are
    // enabled again.
    for (int c = 0; c < 4; ++c)
        coTypes_[size_t(c)]->setEnabled(enable && (c != kChoiceNet || netAllowed_));
    progress_->setVisible(!enable);
}

void CSpeedSubView::RefreshListKeepTop() {
    const int top = list_->TopRow();
    RefreshList();
    KeepTop(top);
}

// With a row selected the panel is loaded from the refreshed list. Without one it is emptied,
// including the remembered type, so that SaveEntry has nothing old to fall back on.
void CSpeedSubView::ReloadPanel() {
    if (list_->FirstSelectedRow() >= 0) {
        LoadSelectedEntry();
    } else {
        ClearFields(kChoiceNone);
        loadedCoType_.clear();
    }
}

// The controls are opened right away, without waiting for a closing notice from the transfer
// object; this also hides the progress button.
void CSpeedSubView::OnStopTransfer() {
    host_.SpeedTransfer().Stop();
    EnableControls(true);
}

// Handles the messages posted to this view. A delete message takes the same path as the delete
// button, confirmation included; ids not listed here return 0.
intptr_t CSpeedSubView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_STOP_TRANSFER:
        OnStopTransfer();
        return 0;
    case msg::WM_LIST_DELETE:
        ClearSelectedEntries();
        return 1;
    case msg::WM_SPEED_RELOAD: // the system type changed (wParam 0), a log-on completed (1)
        OnSystemTypeChanged(int(m.wParam));
        return 1;
    default:
        return 0;
    }
}
