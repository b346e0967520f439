/*
 * Runs the phone book form: a filtered list of entries, a panel to register or edit one, and
 * dialing, SMS, mail and attendant-cancel commands on its rows. The tab and the header filters
 * feed model_ through RefreshList. OnRegister, OnEdit and SelectStation fill the panel and set
 * registerMode_ and editRowId_, which OnApply needs to choose between a new entry and a change.
 * After a write the list is refilled and the affected stations are announced through the host. A
 * right-click copies the selected rows into picks_, and the menu commands, which arrive later as
 * posted messages, work from that copy.
 */
#include "directory/gui/phonebooksubview.h"

#include "common/appservices.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "db/database.h"
#include "directory/contactinfo.h"
#include "directory/directoryservice.h"
#include "directory/gui/checkphonenodlg.h"
#include "directory/gui/formlook.h"
#include "directory/gui/phonebookhost.h"
#include "directory/mailto.h"
#include "directory/qvnschema.h"
#include "msg/messages.h"
#include "ui/inplaceedit.h"
#include "ui/msgboxdlg.h"
#include "ui/reportlistview.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace phonebooksubview_detail {

using namespace phonebook;

// Posted to the station group view by StationsChanged; the number has to agree with the one that
// view handles.
constexpr uint32_t WM_STAGROUP_REFRESH = 0x430;
constexpr int kColumnWidth = 100;
constexpr int kPanelRowHeight = 18;

// The list's column titles and the entry panel's labels, by list column.
constexpr std::array<const char*, kListColumnCount> kTitleKeys{
    "#:phone_listcol_stn",     "#:phone_listcol_first", "#:phone_listcol_last",
    "#:phone_listcol_company", "#:phone_listcol_home",  "#:phone_listcol_mobile",
    "#:phone_listcol_job",     "#:phone_listcol_fax",   "#:phone_listcol_business",
    "#:phone_listcol_addr",    "#:phone_listcol_mail",  "#:phone_listcol_nickname",
    "#:phone_listcol_speedno", "#:phone_listcol_memo",  "#:phone_listcol_part"};
constexpr std::array<const char*, kListColumnCount> kPanelLabelKeys{
    "#:phone_edit_stn",      "#:phone_edit_first",  "#:phone_edit_last",  "#:phone_edit_company",
    "#:phone_edit_home",     "#:phone_edit_mobile", "#:phone_edit_job",   "#:phone_edit_fax",
    "#:phone_edit_business", "#:phone_edit_addr",   "#:phone_edit_mail",  "#:phone_edit_nick",
    "#:phone_edit_speedno",  "#:phone_edit_memo",   "#:phone_edit_depart"};
// Indexed by list column like the title and label tables above, hence the unsorted ids. A column
// that is added or moved has to change in all of these tables together.
constexpr std::array<int, kListColumnCount> kPanelLabelIds{
    1166, 1157, 1158, 1159, 1168, 1160, 1161, 1167, 1163, 1171, 1170, 1172, 1169, 1165, 1164};
constexpr std::array<const char*, 4> kPanelTabKeys{"#:phone_common_all", "#:phone_common_internal",
                                                   "#:phone_common_external",
                                                   "#:phone_common_speed"};

// The panel's two-column rows after the first: (left, right) list columns.
constexpr std::array<std::pair<int, int>, 5> kPanelRows{{{kColCompany, kColJob},
                                                         {kColMobile, kColBusiness},
                                                         {kColStation, kColFax},
                                                         {kColDepartment, kColHome},
                                                         {kColNickname, kColSpeedNo}}};

const MenuItemDef kPhoneRightItems[] = {
    {"#:phone_right_pop_qvn_cancel", CPhoneBookSubView::kCmdAttendantCancel},
    {"#:phone_right_pop_keyset_sms", CPhoneBookSubView::kCmdKeysetSms},
    {"#:phone_right_pop_mobile_sms", CPhoneBookSubView::kCmdMobileSms},
    {"#:phone_right_pop_send_mail", CPhoneBookSubView::kCmdSendMail},
};
// The items hang under one outer entry, so the menu that is shown is GetSubMenu(0) and not the
// loaded menu itself.
const MenuItemDef kPhoneRight[] = {{"PHONE RIGHT", 0, -1, kPhoneRightItems}};

// Only zero-length texts count as empty; a field holding a blank makes the entry non-empty.
bool allEmpty(const PhoneBookValues& v) {
    return std::all_of(v.begin(), v.end(), [](const QString& s) { return s.isEmpty(); });
}

// The panel fields in which a double-click opens the number check. The station and speed-number
// fields are not among them.
bool isNumberColumn(int column) {
    return column == kColBusiness || column == kColMobile || column == kColFax ||
           column == kColHome;
}

// "F = ?" for a value, or "F is empty" for an empty one (two empty values match, an empty one
// never matches one that is not).
QString matchTerm(const char* field, const QString& value, std::vector<QVariant>& params) {
    if (value.isEmpty())
        return QString("(%1 IS NULL OR %1 = '')").arg(field);
    // A parameter is added only along with its placeholder, so the two stay in step. First name
    // "Ann" with an empty last name gives "FIRSTNAME = ?" and a term without a placeholder, and
    // one parameter.
    params.push_back(value);
    return QString("%1 = ?").arg(field);
}

} // namespace phonebooksubview_detail

using namespace phonebooksubview_detail;

CPhoneBookSubView::CPhoneBookSubView(IPhoneBookWindowHost& host, CWndRegistry& registry,
                                     QWidget* parent)
    : QWidget(parent), host_(host), registry_(registry), model_(host.Directory()),
      editor_(host.Directory(), host), dialer_(host) {
    setObjectName(QStringLiteral("303"));
    // The view is registered together with its IPhoneBookPicks interface, through which the picked
    // stations and mobile numbers can be taken.
    registry_.SetView(wnd::kViewPhoneBookSub, this, wnd::offers<IPhoneBookPicks>);
    formlook::Paint(this);

    tabFrame_ = formlook::NewFrame(this, kIdTabFrame);
    for (int t = 0; t < 4; ++t) {
        tabs_[size_t(t)] = formlook::NewRadio(this, kIdTabAll + t);
        connect(tabs_[size_t(t)], &QRadioButton::clicked, this, [this] { OnTabClicked(); });
    }
    register_ = formlook::NewFormButton(this, kIdRegister);
    edit_ = formlook::NewFormButton(this, kIdEdit);
    delete_ = formlook::NewFormButton(this, kIdDelete);
    connect(register_, &CSkinButton::clicked, this, [this] { OnRegister(); });
    connect(edit_, &CSkinButton::clicked, this, [this] { OnEdit(); });
    connect(delete_, &CSkinButton::clicked, this, [this] { OnDelete(); });

    model_.SetTable(qvn::kPhoneBook,
                    QStringList(phonebook::kListFields.begin(), phonebook::kListFields.end()));
    list_ = new CReportListView(this);
    list_->setObjectName(QString::number(kIdList));
    list_->SetListModel(&model_);
    for (int c = 0; c < kListColumnCount; ++c)
        list_->setColumnWidth(c, kColumnWidth);
    connect(list_->FilterHeader(), &CReportFilterHeader::filtersChanged, this,
            [this] { RefreshList(); });
    connect(list_, &CReportListView::cellDoubleClicked, this, &CPhoneBookSubView::OnDblClkList);
    connect(list_, &CReportListView::enterPressed, this, &CPhoneBookSubView::OnEnter);
    connect(list_, &CReportListView::rightClicked, this, &CPhoneBookSubView::OnRightClick);

    // The group box is made before the labels and fields. They are its siblings, not its children,
    // and later siblings lie on top, so this order keeps the box from covering them and taking
    // their mouse clicks.
    panel_ = formlook::NewGroup(this, kIdPanel);
    for (int c = 0; c < kListColumnCount; ++c) {
        labels_[size_t(c)] = formlook::NewLabel(this, kPanelLabelIds[size_t(c)]);
        QWidget* edit = nullptr;
        // Address and memo are the two multi-line fields. EditText and SetEditText rely on there
        // being just these two widget types.
        if (c == kColAddress || c == kColMemo)
            edit = new CInPlaceTextEdit(this);
        else
            edit = new QLineEdit(this);
        edit->setObjectName(QString::number(kEditIds[size_t(c)]));
        edit->installEventFilter(this);
        edits_[size_t(c)] = edit;
    }
    // The list is watched as well, because Tab from the list into the panel depends on the name
    // order.
    list_->installEventFilter(this);
    ok_ = formlook::NewFormButton(this, kIdOk);
    cancel_ = formlook::NewFormButton(this, kIdCancel);
    apply_ = formlook::NewFormButton(this, kIdApply);
    connect(ok_, &CSkinButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &CSkinButton::clicked, this, [this] { OnCancel(); });
    connect(apply_, &CSkinButton::clicked, this, [this] { OnApply(); });

    // The initial update: the list of every entry, no panel.
    RefreshList();
    // setChecked does not emit clicked, so OnTabClicked does not run and the list is not filled a
    // second time.
    tabs_[kTabAll]->setChecked(true);
    ShowPanel(false);
    ApplyLanguage();
    const std::vector<int32_t>& order = host_.Settings().columnOrders[kPhoneBookList];
    ApplyColumnOrder(QList<int>(order.begin(), order.end()), int(order.size()));
    menu_ = std::make_unique<VemoMenu>();
    menu_->LoadMenu(kPhoneRight);
    if (VemoMenu* shown = menu_->GetSubMenu(0))
        connect(shown, &QMenu::triggered, this, [this](QAction* action) {
            // Command 0 is ignored. Others are posted, so that the work, which may open message
            // boxes, starts after the menu's own handler has returned; they come back through
            // onMessage.
            if (const uint32_t command = VemoMenu::CommandOf(action))
                msg::postMessage(this, msg::WM_COMMAND, command);
        });
}

CPhoneBookSubView::~CPhoneBookSubView() {
    // The slot is cleared only while it still names this view, so a successor that has already
    // registered keeps its place.
    if (registry_.GetView(wnd::kViewPhoneBookSub) == this)
        registry_.SetView(wnd::kViewPhoneBookSub, nullptr);
}

// ---- the list ----

void CPhoneBookSubView::RefreshList() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scroll positions are read before the refresh and put back after it. If fewer rows
    // remain, the scroll bar limits the value to its new range.
    const int x = list_->horizontalScrollBar()->value();
    const int y = list_->verticalScrollBar()->value();
    // The speed tab has no condition of its own in this list, so the list shows all entries for
    // it.
    model_.SetCondition(TabCondition(tab_ == kTabSpeed ? kTabAll : tab_));
    // The header's filter texts have to reach the model before Refresh, which reads the rows by
    // them.
    for (int c = 0; c < kListColumnCount; ++c)
        model_.SetFilter(c, list_->FilterHeader()->FilterText(c));
    model_.Refresh();
    list_->horizontalScrollBar()->setValue(x);
    list_->verticalScrollBar()->setValue(y);
    QApplication::restoreOverrideCursor();
}

void CPhoneBookSubView::ReloadList() {
    // Goes through the tab handler and not straight to RefreshList, so that the tab sink and the
    // station field are brought up to date too. Resort then puts the operator's sorting back.
    OnTabClicked();
    list_->Resort();
}

void CPhoneBookSubView::OnTabClicked() {
    // If no button is checked, tab_ keeps its value.
    for (int t = 0; t < 4; ++t)
        if (tabs_[size_t(t)]->isChecked())
            tab_ = t;
    if (tabSink_)
        tabSink_(tab_);
    // Speed-dial entries are not listed in this form: the main window is asked to switch, and the
    // rows here stay as they were.
    if (tab_ == kTabSpeed) {
        if (msg::MessageTarget* main = host_.MainWindow())
            msg::postMessage(main, msg::WM_VIEW_REQUEST, 4, kTabSpeed);
        return;
    }
    // The external tab has no use for a station number, so its label and field are disabled there
    // and enabled again on the other tabs.
    const bool station = tab_ != kTabExternal;
    labels_[kColStation]->setEnabled(station);
    edits_[kColStation]->setEnabled(station);
    RefreshList();
}

void CPhoneBookSubView::SetTab(int kind) {
    // A kind outside kTabAll to kTabExternal keeps the current tab. The handler is called directly
    // below because setChecked emits no clicked signal.
    if (kind >= kTabAll && kind <= kTabExternal)
        tab_ = kind;
    tabs_[size_t(tab_)]->setChecked(true);
    OnTabClicked();
}

void CPhoneBookSubView::SelectRowByStation(const QString& station) {
    std::vector<QVariant> params{station};
    const int row = model_.FirstRowMatching("STATION = ?", params);
    if (row >= 0)
        list_->SelectRow(row, true);
}

void CPhoneBookSubView::SelectContact(const ContactInfo& c) {
    std::vector<QVariant> params;
    // A braced list is evaluated from left to right, so params is filled in the same order as the
    // placeholders appear. Building the terms as arguments of an ordinary call would not guarantee
    // that.
    const QStringList terms{matchTerm("FIRSTNAME", c.firstName, params),
                            matchTerm("LASTNAME", c.lastName, params),
                            matchTerm("DEPARTMENT", c.department, params),
                            matchTerm("MOBILEPHONE", c.mobilePhone, params),
                            matchTerm("HOUSEPHONE", c.homePhone, params),
                            matchTerm("COMPANYPHONE", c.companyPhone, params),
                            matchTerm("JOB", c.job, params)};
    // Seven fields together identify the contact. Among duplicates the first match is selected,
    // and without a match the selection stays as it is.
    const int row = model_.FirstRowMatching(terms.join(" AND "), params);
    if (row >= 0)
        list_->SelectRow(row, true);
}

void CPhoneBookSubView::SaveColumnOrder() {
    const QList<int> order = list_->ColumnOrder();
    // Changes the settings in memory only; writing them to the profile is left to the caller.
    host_.Settings().columnOrders[kPhoneBookList] =
        std::vector<int32_t>(order.begin(), order.end());
}

void CPhoneBookSubView::ApplyColumnOrder(const QList<int>& order, int count) {
    // An order saved for another number of columns, or none at all, is ignored, and the columns
    // stay where they are.
    if (count == list_->header()->count())
        list_->SetColumnOrder(order);
}

void CPhoneBookSubView::SetNameColumnOrder(int mode) {
    QHeaderView* h = list_->header();
    const int first = h->visualIndex(kColFirstName);
    const int last = h->visualIndex(kColLastName);
    // Mode 2 wants the last name before the first name, other modes the reverse. The sections are
    // swapped only when they stand the wrong way round, so repeating the call changes nothing.
    // With the first name at position 1 and the last name at 2, mode 2 swaps them once.
    if ((mode == 2 && first < last) || (mode != 2 && last < first))
        h->swapSections(first, last);
    list_->viewport()->update();
}

void CPhoneBookSubView::ApplyLanguage() {
    // One table serves all the texts of this pass. The tabs' widths follow their texts, but
    // nothing is laid out here; that takes a RecalcLayout.
    CLangTable lang(AppLangMode());
    for (int t = 0; t < 4; ++t)
        tabs_[size_t(t)]->setText(lang.Translate(kPanelTabKeys[size_t(t)]));
    panel_->setTitle(lang.Translate("#:phone_common_title_regist"));
    register_->setText(lang.Translate("#:phone_btn_reg"));
    edit_->setText(lang.Translate("#:phone_btn_edit"));
    delete_->setText(lang.Translate("#:phone_btn_del"));
    ok_->setText(lang.Translate("#:phone_edit_btn_ok"));
    cancel_->setText(lang.Translate("#:phone_edit_btn_cancel"));
    apply_->setText(lang.Translate("#:phone_edit_btn_apply"));
    QStringList titles;
    for (int c = 0; c < kListColumnCount; ++c) {
        labels_[size_t(c)]->setText(lang.Translate(kPanelLabelKeys[size_t(c)]));
        titles << lang.Translate(kTitleKeys[size_t(c)]);
    }
    model_.SetTitles(titles);
}

void CPhoneBookSubView::RecalcLayout(int paneWidth, int paneHeight) {
    // The size is kept so that ShowPanel can lay the form out again without a resize.
    paneWidth_ = paneWidth;
    paneHeight_ = paneHeight;
    // w is the inner width and p the top of the panel. A pane of 1000 by 700 gives w = 958 and p =
    // 260. Below 592 by 490 both stop shrinking, at 550 and 50, and the form runs past the pane.
    const int w = paneWidth >= 592 ? paneWidth - 42 : 550;
    const int p = paneHeight >= 490 ? paneHeight - 440 : 50;
    formlook::PlaceTabs(tabFrame_, tabs_, 9, 10, 3);
    // The three buttons are placed from the right: Delete ends level with the list at w + 9, and
    // the others follow leftwards in steps of 82, which leaves 5 pixels between them.
    delete_->setGeometry(w + 9 - 77, 15, 77, 21);
    edit_->setGeometry(w - 73 - 77, 15, 77, 21);
    register_->setGeometry(w - 155 - 77, 15, 77, 21);
    if (!panelShown_) {
        // As wide as with the panel: the form ends 30 pixels short of the pane.
        list_->setGeometry(QRect(QPoint(9, 56), QPoint(w + 9, std::max(56, paneHeight - 38))));
        return;
    }
    list_->setGeometry(QRect(QPoint(9, 56), QPoint(w + 9, p - 18)));
    panel_->setGeometry(QRect(QPoint(9, p), QPoint(w + 9, p + 378)));
    // The columns meet near the middle. With w = 958, half is 479: the left field spans 119 to
    // 479, the right label starts at 494 and the right field spans 591 to 951.
    const int half = w / 2;
    // The labels reach from near the panel's edge to their fields.
    constexpr int kLabelLeft = 20;
    constexpr int kLabelWidth = 94;
    const auto placeLeft = [&](int column, int y) {
        labels_[size_t(column)]->setGeometry(kLabelLeft, y, kLabelWidth, kPanelRowHeight);
        edits_[size_t(column)]->setGeometry(
            QRect(QPoint(119, y), QPoint(half, y + kPanelRowHeight)));
    };
    const auto placeRight = [&](int column, int y) {
        labels_[size_t(column)]->setGeometry(w + 15 - half, y, kLabelWidth, kPanelRowHeight);
        edits_[size_t(column)]->setGeometry(
            QRect(QPoint(w + 112 - half, y), QPoint(w - 7, y + kPanelRowHeight)));
    };
    // Six two-column rows, 22 apart, run from p + 30 to p + 140. The wide fields below use fixed
    // offsets from p, so another row in kPanelRows would need those moved as well.
    int y = p + 30;
    const bool lastFirst = host_.Settings().nameOrder == 2;
    placeLeft(lastFirst ? kColLastName : kColFirstName, y);
    placeRight(lastFirst ? kColFirstName : kColLastName, y);
    for (const auto& [left, right] : kPanelRows) {
        y += 22;
        placeLeft(left, y);
        placeRight(right, y);
    }
    labels_[kColEmail]->setGeometry(kLabelLeft, p + 172, kLabelWidth, kPanelRowHeight);
    edits_[kColEmail]->setGeometry(
        QRect(QPoint(119, p + 172), QPoint(w - 7, p + 172 + kPanelRowHeight)));
    labels_[kColAddress]->setGeometry(kLabelLeft, p + 194, kLabelWidth, kPanelRowHeight);
    edits_[kColAddress]->setGeometry(119, p + 194, w - 126, 71);
    labels_[kColMemo]->setGeometry(kLabelLeft, p + 275, kLabelWidth, kPanelRowHeight);
    edits_[kColMemo]->setGeometry(119, p + 275, w - 126, 84);
    ok_->setGeometry(w - 248, p + 385, 77, 21);
    cancel_->setGeometry(w - 158, p + 385, 77, 21);
    apply_->setGeometry(w - 68, p + 385, 77, 21);

    // Tab reads the panel as it stands: from the list along each row, left then right, then
    // the wide fields and the buttons.
    QWidget* previous = list_;
    // Links one widget behind the previous one, so the calls have to follow the reading order. The
    // chain is rebuilt with each layout of the open panel and so follows a changed name order.
    const auto next = [&previous](QWidget* w) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    };
    next(edits_[lastFirst ? kColLastName : kColFirstName]);
    next(edits_[lastFirst ? kColFirstName : kColLastName]);
    for (const auto& [left, right] : kPanelRows) {
        next(edits_[size_t(left)]);
        next(edits_[size_t(right)]);
    }
    for (int column : {kColEmail, kColAddress, kColMemo})
        next(edits_[size_t(column)]);
    for (QWidget* button : {ok_, cancel_, apply_})
        next(button);
}

void CPhoneBookSubView::FocusList() {
    list_->setFocus();
}

// ---- the entry panel ----

QString CPhoneBookSubView::EditText(int column) const {
    QWidget* w = edits_[size_t(column)];
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    // The constructor makes either a QLineEdit or a CInPlaceTextEdit, so what is not the first is
    // the second. A third kind of field would break this cast.
    return static_cast<CInPlaceTextEdit*>(w)->text();
}

void CPhoneBookSubView::SetEditText(int column, const QString& text) {
    QWidget* w = edits_[size_t(column)];
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else
        static_cast<CInPlaceTextEdit*>(w)->setText(text);
}

PhoneBookValues CPhoneBookSubView::ReadPanel() const {
    PhoneBookValues v;
    for (int c = 0; c < kListColumnCount; ++c)
        v[size_t(c)] = EditText(c);
    return v;
}

void CPhoneBookSubView::WritePanel(const PhoneBookValues& values) {
    for (int c = 0; c < kListColumnCount; ++c)
        SetEditText(c, values[size_t(c)]);
}

PhoneBookValues CPhoneBookSubView::RowValues(int row) const {
    PhoneBookValues v;
    for (int c = 0; c < kListColumnCount; ++c)
        v[size_t(c)] = model_.Text(row, c);
    return v;
}

void CPhoneBookSubView::ShowPanel(bool show) {
    // Has to be set before RecalcLayout, which decides by it whether the list fills the form or
    // ends above the panel.
    panelShown_ = show;
    panel_->setVisible(show);
    // Labels and fields are not children of the group box, so hiding the box does not hide them.
    for (int c = 0; c < kListColumnCount; ++c) {
        labels_[size_t(c)]->setVisible(show);
        edits_[size_t(c)]->setVisible(show);
    }
    for (CSkinButton* b : {ok_, cancel_, apply_})
        b->setVisible(show);
    RecalcLayout(paneWidth_, paneHeight_);
    // The panel opens to be typed in: its first field takes the keys, not the button pressed.
    if (show)
        edits_[host_.Settings().nameOrder == 2 ? kColLastName : kColFirstName]->setFocus(
            Qt::TabFocusReason);
}

void CPhoneBookSubView::Warn(const QString& titleKey, const QString& textKey) {
    RunMsgBox(TranslateKey(textKey), TranslateKey(titleKey), kMsgBoxOk);
}

void CPhoneBookSubView::ShowDatabaseError(const QString& text) {
    RunMsgBox(text, TranslateKey("#:title_error"), kMsgBoxOk);
}

// These warnings accompany a call that raised no database error. None shows nothing.
void CPhoneBookSubView::ShowNotice(CPhoneBookEditor::Notice notice) {
    if (notice == CPhoneBookEditor::Notice::PbxStationInBook)
        Warn("#:title_warning", "#:warning_logon_used_stn");
    else if (notice == CPhoneBookEditor::Notice::StationInBook)
        Warn("#:title_warning", "#:warning_same_stn_num");
}

void CPhoneBookSubView::OnRegister() {
    WritePanel({});
    registerMode_ = true;
    // No row is being edited; -1 keeps an earlier edit's row id from being used again.
    editRowId_ = -1;
    ShowPanel(true);
}

void CPhoneBookSubView::OnEdit() {
    // With several rows selected, the first one is edited.
    const int row = list_->FirstSelectedRow();
    if (row < 0) {
        Warn("#:title_warning", "#:warning_select_item");
        return;
    }
    // loaded_ keeps the values as they were read, since OnApply needs the old station number. The
    // row id is kept in place of the row number, which a refill can change.
    loaded_ = RowValues(row);
    editRowId_ = model_.RowId(row);
    WritePanel(loaded_);
    registerMode_ = false;
    ShowPanel(true);
}

void CPhoneBookSubView::RefillKeepingTop(int top) {
    OnTabClicked();
    list_->Resort();
    // Showing the last row of the old page brings the old top row back to the top. With top 40 and
    // 20 rows per page, row 59 is made visible; if only 50 rows are left, it is row 49. A list
    // that stood at the top and no longer fills a page is left alone.
    const int wanted = top + list_->RowsPerPage() - 1;
    if (wanted < model_.RowCount())
        list_->EnsureRowVisible(wanted);
    else if (top != 0 && model_.RowCount() > 0)
        list_->EnsureRowVisible(model_.RowCount() - 1);
}

void CPhoneBookSubView::StationsChanged(const QStringList& stations) {
    // Without a log-on there are no stations to bring up to date, and the station group view is
    // not told either.
    if (!host_.IsLoggedOn())
        return;
    for (const QString& s : stations) {
        // Empty numbers are expected: OnApply passes an empty old station for a new entry, and
        // entries without a station can be deleted.
        if (s.isEmpty())
            continue;
        if (const uint16_t port = host_.PortOfStation(s); port != IPhoneBookStations::kNoPort)
            host_.StationNamesChanged(port);
    }
    host_.PostToView(wnd::kViewStationGroup, WM_STAGROUP_REFRESH, 0, 0);
}

void CPhoneBookSubView::OnDelete() {
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) {
        Warn("#:title_warning", "#:warning_select_item");
        return;
    }
    const int top = list_->TopRow();
    // Ids and stations are read before the delete, because the row numbers mean nothing once the
    // list has been refilled.
    std::vector<int64_t> ids;
    QStringList stations;
    for (int row : rows) {
        ids.push_back(model_.RowId(row));
        stations << model_.Text(row, kColStation);
    }
    try {
        editor_.Delete(ids);
    } catch (const db::Error& e) {
        // After a database error the list is not refilled and no station is announced.
        ShowDatabaseError(e.text());
        return;
    }
    RefillKeepingTop(top);
    StationsChanged(stations);
}

void CPhoneBookSubView::OnApply() {
    const int top = list_->TopRow();
    const PhoneBookValues values = ReadPanel();
    CPhoneBookEditor::Notice notice = CPhoneBookEditor::Notice::None;
    QString oldStation;
    if (registerMode_) {
        // An entry without a single value is not registered; the operator is warned and the list
        // stays as it is.
        if (allEmpty(values)) {
            Warn("#:title_warning", "#:warning_regist_empty");
            return;
        }
        try {
            editor_.Register(values, &notice);
        } catch (const db::Error& e) {
            ShowDatabaseError(e.text());
            // Tells OnOK to keep the panel open. OnApply returns nothing, so this flag is the only
            // sign of a refused write.
            applyFailed_ = true;
            return;
        }
        // Remembered so that OK straight after Apply does not register the same entry again.
        lastApplied_ = values;
    } else if (editRowId_ >= 0) {
        if (allEmpty(values)) {
            Warn("#:title_warning", "#:warning_db_apply");
            OnCancel();
            return;
        }
        // Copied before loaded_ takes the new values. Changing station 201 to 202 has to announce
        // both numbers: the one that lost its entry and the one that gained it.
        oldStation = loaded_[kColStation];
        try {
            // loaded_ moves on only when Modify reports a change, so a second Apply starts from
            // the station number of the last one that did.
            if (editor_.Modify(editRowId_, oldStation, values, &notice))
                loaded_ = values;
        } catch (const db::Error& e) {
            ShowDatabaseError(e.text());
            applyFailed_ = true;
            return;
        }
    }
    ShowNotice(notice);
    RefillKeepingTop(top);
    StationsChanged({oldStation, values[kColStation]});
}

void CPhoneBookSubView::OnOK() {
    applyFailed_ = false;
    if (registerMode_) {
        const PhoneBookValues values = ReadPanel();
        // Apply followed by OK with unchanged fields only closes the panel, while changed fields
        // register another entry. If nothing has been applied yet, OnApply runs in any case, and
        // so also gives its warning for an empty panel.
        if (values != lastApplied_ || allEmpty(lastApplied_))
            OnApply();
    } else {
        OnApply();
    }
    // A write the database refused leaves the panel as it is, for another try.
    if (applyFailed_)
        return;
    // The focus goes to the list before the panel is hidden; hiding the focused field would
    // otherwise leave Qt to choose where it goes.
    list_->setFocus();
    ShowPanel(false);
    // Forgotten on closing, so that the same values can be registered again the next time the
    // panel opens.
    lastApplied_ = {};
}

void CPhoneBookSubView::OnCancel() {
    // Writes nothing back. The typed texts stay in the hidden fields until the panel is next
    // filled.
    list_->setFocus();
    ShowPanel(false);
}

void CPhoneBookSubView::SelectStation(const QString& station) {
    std::vector<QVariant> params{station};
    const int row = model_.FirstRowMatching("STATION = ?", params);
    if (row >= 0) {
        // The station's own entry is the one edited, whatever was selected before.
        list_->SelectRow(row, true);
        OnEdit();
        return;
    }
    // The station has no entry yet: the panel opens for a new one with the station number filled
    // in and the other fields empty.
    PhoneBookValues values;
    values[kColStation] = station;
    WritePanel(values);
    registerMode_ = true;
    editRowId_ = -1;
    ShowPanel(true);
}

void CPhoneBookSubView::CheckNumber(int column) {
    CCheckPhoneNoDlg dialog(host_.PhoneBookDoc(), host_.Directory().Lookup(),
                            host_.Directory().LanguageMode(), this);
    dialog.SetNumber(kEditIds[size_t(column)], EditText(column));
    // The checked number goes into the field only; the database sees it when the panel is applied.
    if (dialog.DoModal() == IDOK)
        SetEditText(column, dialog.CheckedNumber());
}

bool CPhoneBookSubView::HandleNameOrderTab(QObject* watched) {
    // Takes over only while the panel is open with the last name first. In other cases false lets
    // Qt move the focus in its usual order.
    if (host_.Settings().nameOrder != 2 || !edits_[kColLastName]->isVisible())
        return false;
    QWidget* next = nullptr;
    // The path is list, last name, first name, company. From other widgets next stays null, the
    // cast below gives null too, and Tab goes on as usual.
    if (watched == list_)
        next = edits_[kColLastName];
    else if (watched == edits_[kColLastName])
        next = edits_[kColFirstName];
    else if (watched == edits_[kColFirstName])
        next = edits_[kColCompany];
    auto* line = qobject_cast<QLineEdit*>(next);
    if (!line)
        return false;
    line->setFocus(Qt::TabFocusReason);
    line->selectAll();
    return true;
}

bool CPhoneBookSubView::eventFilter(QObject* watched, QEvent* e) {
    // Only a plain Tab is taken; Shift+Tab carries a modifier and keeps Qt's backward order.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        if (HandleNameOrderTab(watched))
            return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (int c = 0; c < kListColumnCount; ++c) {
            // The double-click is consumed, so the number check opens in place of the field's own
            // selection of a word.
            if (watched == edits_[size_t(c)] && isNumberColumn(c)) {
                CheckNumber(c);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---- dialing ----

void CPhoneBookSubView::OnDblClkList(int row, int column) {
    if (row < 0 || row >= model_.RowCount())
        return;
    const QModelIndex station = model_.index(row, kColStation);
    QRect cell = list_->visualRect(station);
    cell.setWidth(list_->columnWidth(kColStation));
    // The anchor is the station cell of the clicked row in screen coordinates, whichever column
    // was clicked. It has to be set before DialCell, which may need it for the pick list.
    host_.SetPickListAnchor(QRect(list_->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    dialer_.DialCell(RowValues(row), column);
}

void CPhoneBookSubView::OnEnter() {
    // While the panel is open, Enter does not dial.
    if (panelShown_)
        return;
    const int row = list_->FirstSelectedRow();
    if (row >= 0)
        dialer_.DialRow(RowValues(row));
}

// ---- the context menu ----

void CPhoneBookSubView::OnRightClick() {
    // Cleared before the selection is looked at, so a click without selected rows leaves no picks
    // from an earlier menu behind.
    picks_.clear();
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty())
        return;
    for (int row : rows)
        picks_.push_back({model_.Text(row, kColStation), model_.Text(row, kColEmail),
                          model_.Text(row, kColMobile)});
    VemoMenu* shown = menu_->GetSubMenu(0);
    if (!shown)
        return;
    const bool logged = host_.IsLoggedOn();
    // The SMS actions hand the entries to the SMS window's dialogs: only while it is there.
    const bool sms = host_.HasView(wnd::kViewSMS);
    // Cancelling and keyset SMS go through the PBX and need a log-on; mobile SMS needs just the
    // SMS view. The states are set anew each time because both conditions can change between two
    // menus.
    shown->EnableMenuItem(kCmdAttendantCancel, logged);
    shown->EnableMenuItem(kCmdKeysetSms, logged && sms);
    shown->EnableMenuItem(kCmdMobileSms, sms);
    shown->EnableMenuItem(kCmdSendMail, true);
    // popup returns at once. The chosen command comes later, which is why the rows' values were
    // copied into picks_ first.
    shown->popup(QCursor::pos());
}

void CPhoneBookSubView::OnMenuCommand(int command) {
    switch (command) {
    case kCmdAttendantCancel:
        AttendantCancel();
        break;
    case kCmdKeysetSms:
        SendSms(true);
        break;
    case kCmdMobileSms:
        SendSms(false);
        break;
    case kCmdSendMail:
        SendMail();
        break;
    default:
        break;
    }
}

void CPhoneBookSubView::SendSms(bool keyset) {
    constexpr uint32_t WM_SMS_KEYSET_DIALOG = 0x429, WM_SMS_KEYSET_RECIPIENTS = 0x42B,
                       WM_SMS_MOBILE_DIALOG = 0x42C, WM_SMS_MOBILE_RECIPIENTS = 0x42E;
    // Tested again although the menu item was enabled, since the log-on may have ended while the
    // menu was open.
    if (keyset && !host_.IsLoggedOn()) {
        Warn("#:title_warning", "#:warning_not_logon");
        return;
    }
    // The dialog message is posted before the recipients message, so that the dialog is there to
    // receive them. picks_ is left filled for the TakePicked calls.
    host_.PostToView(wnd::kViewSMS, keyset ? WM_SMS_KEYSET_DIALOG : WM_SMS_MOBILE_DIALOG, 0, 0);
    host_.PostToView(wnd::kViewSMS, keyset ? WM_SMS_KEYSET_RECIPIENTS : WM_SMS_MOBILE_RECIPIENTS, 1,
                     0);
}

QStringList CPhoneBookSubView::TakePickedStations() {
    QStringList out;
    for (const Pick& p : picks_)
        if (!p.station.isEmpty())
            out << p.station;
    // Taking empties the picks, so a second call returns an empty list. Entries without a station
    // number were left out above.
    picks_.clear();
    return out;
}

QStringList CPhoneBookSubView::TakePickedMobiles() {
    QStringList out;
    for (const Pick& p : picks_)
        if (!p.mobile.isEmpty())
            out << p.mobile;
    // Clears the whole pick and not just the mobile numbers, so stations cannot be taken from the
    // same right-click afterwards.
    picks_.clear();
    return out;
}

void CPhoneBookSubView::SendMail() {
    QStringList addresses;
    for (const Pick& p : picks_)
        addresses << p.email;
    picks_.clear();
    const MailtoLink link = BuildMailtoLink(addresses);
    // Rejected addresses are listed in a warning but do not stop the mail: the link is still
    // opened for the others if it is valid.
    if (!link.rejected.isEmpty())
        RunMsgBox("[ " + link.rejected.join(", ") + " ]" +
                      TranslateKey("#:warning_mail_invalid_address"),
                  TranslateKey("#:title_warning"), kMsgBoxOk);
    if (link.url.isValid())
        host_.OpenUrl(link.url);
}

void CPhoneBookSubView::AttendantCancel() {
    if (picks_.empty())
        return;
    // The password is asked for once for the whole selection, before a key is sent.
    if (!host_.PassAdminCheck())
        return;
    QStringList valid, invalid;
    for (const Pick& p : picks_) {
        const uint16_t port = host_.PortOfStation(p.station);
        // An entry without a station, with a number the PBX does not know or with status 1 goes to
        // the warning; the rest are still cancelled. Station 201 becomes the key string
        // "T071201201H", with the number put in twice.
        if (p.station.isEmpty() || port == IPhoneBookStations::kNoPort ||
            host_.StationStatus(port) == 1)
            invalid << p.station;
        else
            valid << QString("T071%1%1H").arg(p.station);
    }
    // The keys are sent before the warning opens, so the valid stations do not wait for the
    // operator to close it.
    for (const QString& keys : valid)
        host_.SendKeys(keys);
    if (!invalid.isEmpty())
        RunMsgBox("[ " + invalid.join(", ") + " ]" + TranslateKey("#:warning_exist_invalid_stn"),
                  TranslateKey("#:title_warning"), kMsgBoxOk);
    picks_.clear();
}

intptr_t CPhoneBookSubView::onMessage(const msg::Message& m) {
    // Returns 1 for a message handled here and 0 for others.
    switch (m.id) {
    case msg::WM_COMMAND:
        OnMenuCommand(int(m.wParam));
        return 1;
    // A delete request sent as a message takes the same path as the Delete button, selection check
    // included.
    case msg::WM_LIST_DELETE:
        OnDelete();
        return 1;
    case msg::WM_LOGON:
        // The log-on brought the phone book's stations in line with the PBX.
        ReloadList();
        return 1;
    default:
        return 0;
    }
}
