/*
 * Shows the customize values in a fixed-size frameless dialog and passes them to the customize
 * model. The constructor creates the controls, named by their numeric ids, then fills them and
 * lays them out. values_ is the working copy: ReadControls gathers the widgets into it and
 * WriteControls puts it back, while the search order is edited in it directly. The frame settings
 * change only through customize::Apply, called from ApplySettings. The schedule path is different,
 * because browsing stores it at once and reject() has to write the earlier one back.
 */
#include "core/customizedlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "core/dlgparts.h"
#include "ui/captionbar.h"
#include "ui/skinbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace customizedlg_detail {

// Icons of the up, down and browse buttons.
constexpr int kUpIcon = 328;
constexpr int kDownIcon = 329;
constexpr int kBrowseIcon = 330;

// Position and size of one control, in the dialog's own coordinates before the search list grows.
struct Place {
    int id;
    int x, y, w, h;
};

// Drawn for a 432 by 440 dialog with a list 62 high; ApplyLayout adds the growth. Each id here
// needs a child widget of that name, since ApplyLayout uses the result of the lookup without a
// null test. The hidden controls 1375, 1378 and 1071 have no place.
constexpr Place kPlaces[] = {
    {1256, 11, 39, 410, 111},  {1067, 25, 55, 386, 18},   {1068, 25, 75, 386, 18},
    {1145, 25, 98, 80, 20},    {1079, 107, 98, 270, 20},  {1203, 25, 123, 80, 20},
    {1005, 107, 123, 270, 20}, {1260, 385, 122, 26, 24},  {1374, 11, 156, 410, 50},
    {1069, 25, 174, 386, 18},  {1257, 11, 212, 410, 150}, {1258, 25, 229, 352, 62},
    {1259, 385, 234, 26, 22},  {1004, 385, 264, 26, 22},  {1280, 25, 296, 110, 18},
    {1281, 25, 315, 112, 20},  {1081, 140, 315, 271, 20}, {1282, 25, 337, 112, 20},
    {1082, 140, 337, 271, 20}, {1278, 11, 368, 200, 38},  {1279, 26, 382, 84, 20},
    {1080, 113, 382, 87, 20},  {1283, 224, 368, 196, 38}, {1284, 238, 382, 84, 20},
    {1083, 325, 382, 85, 20},  {1048, 133, 413, 88, 20},  {1, 233, 413, 88, 20},
    {2, 333, 413, 88, 20},
};
// The visible group boxes, which ApplyLayout puts behind the controls they frame.
constexpr int kGroups[] = {1256, 1374, 1257, 1278, 1283};

} // namespace customizedlg_detail

using namespace customizedlg_detail;

// Both references are kept for the dialog's whole life, so the settings and the host must outlive
// it.
CCustomizeDlg::CCustomizeDlg(CFrameSettings& settings, customize::ICustomizeHost& host,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), settings_(settings), host_(host) {
    using namespace dlgparts;
    setObjectName(QString::number(IDD));
    caption_ = new CCaptionBar(this);
    caption_->setObjectName(QStringLiteral("1127"));
    Group(this, 1256, "#:dlg_cust_out_setting");
    Check(this, 1067, "#:dlg_cust_out_auto_start");
    Check(this, 1068, "#:dlg_cust_sched_auto_load");
    Label(this, 1145, "#:dlg_cust_sched_time");
    Combo(this, 1079);
    Label(this, 1203, "#:dlg_cust_sched_path");
    Edit(this, 1005);
    browse_ = NewDialogButton(this, 1260);
    Group(this, 1374, "#:dlg_cust_out_popup_setting");
    Check(this, 1069, "#:dlg_cust_out_popup_window");
    // The pop-up kinds are kept but never offered.
    Group(this, 1375, "#:dlg_cust_out_popup_type")->hide();
    // Hidden, yet still created: ReadControls and WriteControls look both boxes up by id, and
    // through them the stored flags survive an apply.
    Check(this, 1378, "#:dlg_cust_out_popup_incall")->hide();
    Check(this, 1071, "#:dlg_cust_out_popup_outcall")->hide();
    Group(this, 1257, "#:dlg_cust_search_order");
    search_ = new QTableWidget(4, 2, this);
    search_->setObjectName(QStringLiteral("1258"));
    up_ = NewDialogButton(this, 1259);
    down_ = NewDialogButton(this, 1004);
    Label(this, 1280, "#:dlg_cust_search_option");
    Label(this, 1281, "#:dlg_cust_search_char");
    Combo(this, 1081);
    Label(this, 1282, "#:dlg_cust_search_numeric");
    Combo(this, 1082);
    Group(this, 1278, "#:dlg_cust_logview_setting");
    Label(this, 1279, "#:dlg_cust_log_display");
    Combo(this, 1080);
    Group(this, 1283, "#:dlg_cust_trace_setting");
    Label(this, 1284, "#:dlg_cust_trace_display");
    Combo(this, 1083);
    apply_ = NewDialogButton(this, 1048);
    ok_ = NewDialogButton(this, 1);
    cancel_ = NewDialogButton(this, 2);
    close_ = NewCloseButton(this, 1102);
    ok_->setDefault(true);

    // Connected to clicked, which setChecked does not emit. With toggled, WriteControls would set
    // off ReadControls halfway through and overwrite values_ with controls not yet written.
    connect(Control<QCheckBox>(1068), &QCheckBox::clicked, this, [this] {
        ReadControls();
        UpdateScheduleControls();
    });
    connect(Control<QCheckBox>(1069), &QCheckBox::clicked, this, [this] {
        ReadControls();
        UpdatePopupControls();
    });
    connect(up_, &QPushButton::clicked, this, &CCustomizeDlg::MoveSearchItemUp);
    connect(down_, &QPushButton::clicked, this, &CCustomizeDlg::MoveSearchItemDown);
    connect(browse_, &QPushButton::clicked, this, &CCustomizeDlg::OnBrowseSchedulePath);
    connect(apply_, &QPushButton::clicked, this, [this] { ApplySettings(); });
    // A refused value keeps the dialog open so that the user can correct it.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (ApplySettings())
            accept();
    });
    // Escape arrives at the same reject() override, because QDialog calls it for that key.
    connect(cancel_, &QPushButton::clicked, this, &CCustomizeDlg::reject);
    // The close button leaves the stored path as it is.
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Has to come before ApplyLayout, which measures the list font set in here, and after all
    // controls exist, since they are looked up by id.
    OnInitDialog();
    ApplyLayout();
}

// Runs once, from the constructor. The combo boxes get their entries before WriteControls selects
// among them, as an index set on an empty list would select nothing.
void CCustomizeDlg::OnInitDialog() {
    caption_->captionKind = 17;
    caption_->subKind = 18;
    caption_->show();
    up_->kind = 30;
    up_->SetIcon(kUpIcon);
    down_->kind = 31;
    down_->SetIcon(kDownIcon);
    browse_->kind = 32;
    browse_->SetIcon(kBrowseIcon);
    apply_->setText(TranslateKey("#:dlg_apply"));
    ok_->setText(TranslateKey("#:dlg_ok"));
    cancel_->setText(TranslateKey("#:dlg_cancel"));
    dlgparts::Translate(this);

    // The lists and their entries; "5 Min" .. "60 Min", "ON" and "OFF" are shown as they are.
    auto* intervals = Control<QComboBox>(1079);
    // Added in the order of kIntervals, so the selected entry serves directly as intervalIndex.
    for (size_t i = 0; i < customize::kIntervals.size(); ++i)
        intervals->addItem(customize::IntervalText(int(i)));
    // The entry order carries meaning: 0 searches from the beginning, 1 anywhere, and the index is
    // stored unchanged as the option.
    for (int id : {1081, 1082}) {
        Control<QComboBox>(id)->addItem(TranslateKey("#:dlg_cust_search_from_begin"));
        Control<QComboBox>(id)->addItem(TranslateKey("#:dlg_cust_search_from_all"));
    }
    // ON is entry 0 and OFF entry 1, the reverse of the stored flags; Load and Apply convert
    // between them.
    for (int id : {1080, 1083})
        Control<QComboBox>(id)->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
    search_->setHorizontalHeaderLabels(
        {TranslateKey("#:dlg_cust_order"), TranslateKey("#:dlg_cust_item")});
    search_->verticalHeader()->hide();
    search_->setShowGrid(true);
    search_->setSelectionBehavior(QAbstractItemView::SelectRows);
    search_->setSelectionMode(QAbstractItemView::SingleSelection);
    search_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    search_->setColumnWidth(0, 50);
    search_->setColumnWidth(1, 280);
    search_->horizontalHeader()->setStretchLastSection(true);
    // No scroll bars are needed, because ApplyLayout makes the list high enough for its header and
    // four rows.
    search_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    search_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This font also decides the row height in ApplyLayout, so a larger one makes the whole dialog
    // taller.
    QFont small = search_->font();
    small.setPixelSize(10);
    search_->setFont(small);
    search_->horizontalHeader()->setFont(small);

    values_ = customize::Load(settings_, host_.ReadSchedulePath());
    // The call-log display is the PBX administrator's: changed only while logged on.
    Control<QWidget>(1080)->setEnabled(host_.IsLoggedOn());
    browse_->setEnabled(host_.CanBrowseSchedulePath());
    WriteControls();
    UpdateScheduleControls();
    UpdatePopupControls();
}

// Redraws the list from values_.searchOrder. The first column is just the position from 1 to 4;
// the source's name beside it is what moves. setItem deletes the item it replaces, so repeated
// calls do not pile up items.
void CCustomizeDlg::ShowSearchRows() {
    for (int row = 0; row < 4; ++row) {
        auto* order = new QTableWidgetItem(QString::number(row + 1));
        order->setTextAlignment(Qt::AlignCenter);
        search_->setItem(row, 0, order);
        auto* name = new QTableWidgetItem(
            TranslateKey(customize::SearchSourceKey(values_.searchOrder[size_t(row)])));
        name->setTextAlignment(Qt::AlignCenter);
        search_->setItem(row, 1, name);
    }
}

// Takes over everything except the search order, which the move buttons change in values_
// themselves. Disabled and hidden controls are read too, so their values pass through unchanged
// apart from flags becoming 0 or 1.
void CCustomizeDlg::ReadControls() {
    values_.outlookAutoStart = Control<QCheckBox>(1067)->isChecked() ? 1 : 0;
    values_.scheduleAutoLoad = Control<QCheckBox>(1068)->isChecked() ? 1 : 0;
    values_.popupUse = Control<QCheckBox>(1069)->isChecked() ? 1 : 0;
    values_.inCallPopup = Control<QCheckBox>(1378)->isChecked() ? 1 : 0;
    values_.outCallPopup = Control<QCheckBox>(1071)->isChecked() ? 1 : 0;
    values_.intervalIndex = Control<QComboBox>(1079)->currentIndex();
    values_.schedulePath = Control<QLineEdit>(1005)->text();
    values_.charSearchIndex = Control<QComboBox>(1081)->currentIndex();
    values_.numSearchIndex = Control<QComboBox>(1082)->currentIndex();
    values_.logviewIndex = Control<QComboBox>(1080)->currentIndex();
    values_.traceIndex = Control<QComboBox>(1083)->currentIndex();
}

// Shows values_ but does not touch which controls are enabled; that is left to the two Update
// methods.
void CCustomizeDlg::WriteControls() {
    Control<QCheckBox>(1067)->setChecked(values_.outlookAutoStart != 0);
    Control<QCheckBox>(1068)->setChecked(values_.scheduleAutoLoad != 0);
    Control<QCheckBox>(1069)->setChecked(values_.popupUse != 0);
    Control<QCheckBox>(1378)->setChecked(values_.inCallPopup != 0);
    Control<QCheckBox>(1071)->setChecked(values_.outCallPopup != 0);
    Control<QComboBox>(1079)->setCurrentIndex(values_.intervalIndex);
    Control<QLineEdit>(1005)->setText(values_.schedulePath);
    ShowSearchRows();
    Control<QComboBox>(1081)->setCurrentIndex(values_.charSearchIndex);
    Control<QComboBox>(1082)->setCurrentIndex(values_.numSearchIndex);
    Control<QComboBox>(1080)->setCurrentIndex(values_.logviewIndex);
    Control<QComboBox>(1083)->setCurrentIndex(values_.traceIndex);
}

// The path and period matter only while the automatic load is on. The browse button also needs a
// host that offers the folder dialog.
void CCustomizeDlg::UpdateScheduleControls() {
    const bool on = values_.scheduleAutoLoad == 1;
    for (int id : {1145, 1079, 1203, 1005})
        Control<QWidget>(id)->setEnabled(on);
    browse_->setEnabled(on && host_.CanBrowseSchedulePath());
}

void CCustomizeDlg::UpdatePopupControls() {
    const bool on = values_.popupUse != 0;
    for (int id : {1375, 1378, 1071})
        Control<QWidget>(id)->setEnabled(on);
}

// Only values_ changes here; the settings get the new order on Apply or OK. MoveUp takes the row
// by reference and moves it along, so the same entry stays selected and can be moved again.
void CCustomizeDlg::MoveSearchItemUp() {
    int row = search_->currentRow();
    // Both tests are needed, since a table can have a current row with nothing selected.
    if (search_->selectedItems().isEmpty() || row < 0) {
        ShowMsgBoxKeys("#:warning_select_item", "#:title_warning", kMsgBoxOk);
        return;
    }
    if (customize::MoveUp(values_.searchOrder, row)) {
        ShowSearchRows();
        search_->selectRow(row);
    }
}

// The counterpart of MoveSearchItemUp; on the last row MoveDown returns false and nothing is
// redrawn.
void CCustomizeDlg::MoveSearchItemDown() {
    int row = search_->currentRow();
    if (search_->selectedItems().isEmpty() || row < 0) {
        ShowMsgBoxKeys("#:warning_select_item", "#:title_warning", kMsgBoxOk);
        return;
    }
    if (customize::MoveDown(values_.searchOrder, row)) {
        ShowSearchRows();
        search_->selectRow(row);
    }
}

void CCustomizeDlg::OnBrowseSchedulePath() {
    // Unsaved edits are gathered first, or the WriteControls below would reset them to older
    // values.
    ReadControls();
    // The folder dialog has stored its choice itself, so it is read back from there.
    // rememberedPath stays as it was, which lets Cancel undo the choice.
    if (host_.BrowseSchedulePath())
        values_.schedulePath = host_.ReadSchedulePath();
    WriteControls();
}

bool CCustomizeDlg::ApplySettings() {
    ReadControls();
    // Noted before WriteControls replaces the list's items, so that the selection can be restored
    // afterwards.
    const int row = search_->currentRow();
    const bool accepted = customize::Apply(values_, settings_, host_);
    // Apply also changes values_: the path edit now shows the stored path, whatever was typed into
    // it.
    WriteControls();
    if (row >= 0)
        search_->selectRow(row);
    return accepted;
}

void CCustomizeDlg::reject() {
    // Written even when nothing was browsed; the path is then the one read at opening or at the
    // last apply.
    host_.WriteSchedulePath(values_.rememberedPath);
    QDialog::reject();
}

void CCustomizeDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Laid out again because the list's font metrics may have changed since the constructor ran.
    ApplyLayout();
}

void CCustomizeDlg::ApplyLayout() {
    // The search order's four rows as high as their text: what stands below the list moves
    // down by what the list grows.
    constexpr int kListTop = 229;
    constexpr int kListHeight = 62;
    constexpr int kListGroup = 1257;
    // With a font 12 high, a row is 14 and the header 16; four rows and a frame of 1 on each side
    // make 16 + 56 + 2 = 74, so the list grows by 12. At the minimum row of 11 the sum is 59 and
    // nothing grows.
    const int row = std::max(11, search_->fontMetrics().height() + 2);
    // Set first, because the header's default minimum comes from style and font and may be larger
    // than this row.
    search_->verticalHeader()->setMinimumSectionSize(row);
    search_->verticalHeader()->setDefaultSectionSize(row);
    search_->horizontalHeader()->setFixedHeight(row + 2);
    const int grow = std::max(0, (row + 2) + 4 * row + 2 * search_->frameWidth() - kListHeight);
    setFixedSize(432, 440 + grow);
    caption_->FitDialogTitle();
    close_->setGeometry(413, 5, 16, 17);
    for (const Place& p : kPlaces) {
        QRect r(p.x, p.y, p.w, p.h);
        // The list and its group box get taller, and whatever starts at 291 (229 + 62) or lower
        // shifts down. With a growth of 12, the bottom buttons go from 413 to 425, while button
        // 1004 at 264 beside the list stays.
        if (p.id == search_->objectName().toInt() || p.id == kListGroup)
            r.setHeight(r.height() + grow);
        else if (p.y >= kListTop + kListHeight)
            r.translate(0, grow);
        Control<QWidget>(p.id)->setGeometry(r);
    }
    // The group boxes are siblings of the controls inside them, not parents, so without this they
    // could cover them.
    for (int id : kGroups)
        Control<QWidget>(id)->lower();
}
