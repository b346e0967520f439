/*
 * Shows the call log in a list and lets the operator filter, search, delete, export and print it,
 * call back, and send messages about missed calls. The filter row in the list header and the
 * search panel both refill the same list model, so the later query replaces the result of the
 * earlier one. A right click copies the selected rows into selected_; the menu choice returns as a
 * posted WM_COMMAND, and the step that finally fills the message reads the copy and clears it.
 * Services of the session and the main frame are reached through the host, and the call-back logic
 * runs in its own object behind the CallbackHost adapter.
 */
#include "calllog/gui/logbooksubview.h"

#include "calllog/gui/logbookhost.h"
#include "calllog/gui/logviewprint.h"
#include "calllog/logbookcallback.h"
#include "calllog/logbooklist.h"
#include "calllog/logbookrows.h"
#include "calllog/logviewrecordset.h"
#include "common/appservices.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "db/database.h"
#include "directory/directoryservice.h"
#include "directory/phonebookdoc.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/session.h"
#include "stations/stadoc.h"
#include "ui/modal.h"
#include "ui/progresswnd.h"
#include "ui/reportlistview.h"
#include "ui/skinbutton.h"
#include "ui/vemomenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPageSetupDialog>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace logbooksubview_detail {

Q_LOGGING_CATEGORY(lcLogBook, "tarvo.calllog.window")

// The list's columns: heading key (fixed text for the two port columns) and width.
struct ColumnDef {
    const char* heading;
    // 0 makes InitColumns hide the column; the port values remain in the model's rows, where the
    // follow-up actions read them.
    int width;
};
// The position in this table is the model's column number. Widths and titles are assigned by it,
// so moving an entry would put its heading over another column's data.
constexpr ColumnDef kColumns[16] = {{"#:logview_col_status", 100},
                                    {"#:logview_col_caller", 100},
                                    {"#:logview_col_name_caller", 100},
                                    {"#:logview_col_called", 100},
                                    {"#:logview_col_name_called", 100},
                                    {"#:logview_col_did", 100},
                                    {"#:logview_col_name_did", 100},
                                    {"#:logview_col_date", 100},
                                    {"#:logview_col_time", 100},
                                    {"#:logview_col_duration", 100},
                                    {"#:logview_col_queue", 100},
                                    {"#:logview_col_io", 100},
                                    {"#:logview_col_extint", 100},
                                    {"#:logview_col_ans", 100},
                                    {"Caller Port", 0},
                                    {"Called Port", 0}};
// Columns below this index have a language key as heading; the remaining two are shown as they are
// written here.
constexpr int kTranslatedColumns = 14;

// The check boxes in pairs: checking one unchecks its partner.
constexpr std::pair<int, int> kPartners[] = {
    {CLogBookSubView::kOutgoing, CLogBookSubView::kIncoming},
    {CLogBookSubView::kExternal, CLogBookSubView::kInternal},
    {CLogBookSubView::kAnswered, CLogBookSubView::kNotAnswered}};

// The captions of the controls that have one.
constexpr std::pair<int, const char*> kCaptions[] = {
    {CLogBookSubView::kClean, "#:logview_btn_clean"},
    {CLogBookSubView::kSave, "#:logview_btn_save"},
    {CLogBookSubView::kSearch, "#:logview_btn_search"},
    {CLogBookSubView::kFromGroup, "#:logview_title_from"},
    {CLogBookSubView::kToGroup, "#:logview_title_to"},
    {CLogBookSubView::kOutgoingLabel, "#:logview_static_outgoing"},
    {CLogBookSubView::kIncomingLabel, "#:logview_static_incoming"},
    {CLogBookSubView::kExternalLabel, "#:logview_static_external"},
    {CLogBookSubView::kInternalLabel, "#:logview_static_internal"},
    {CLogBookSubView::kNotAnsweredLabel, "#:logview_static_noans"},
    {CLogBookSubView::kAnsweredLabel, "#:logview_static_ans"},
    {CLogBookSubView::kByCallerLabel, "#:logview_static_caller"},
    {CLogBookSubView::kByCalledLabel, "#:logview_static_called"}};

// The right-click menu: one pop-up with the three follow-up actions.
constexpr MenuItemDef kMenuItems[] = {
    {"#:log_right_pop_keyset_sms", CLogBookSubView::kKeysetSmsCommand},
    {"#:log_right_pop_mobile_sms", CLogBookSubView::kMobileSmsCommand},
    {"#:log_right_pop_send_mail", CLogBookSubView::kSendMailCommand}};
// ShowContextMenu fetches this pop-up as sub-menu 0.
constexpr MenuItemDef kMenu[] = {{"LOGVIEW RIGHT", 0, -1, kMenuItems}};

// The export's progress window steps once per row but lets the program's events run (and the
// operator cancel) only this often, so a long log is not slowed down by them.
constexpr int kProgressPumpMs = 30;

// The station document's answer for a number it does not know, and the bound that a called port
// has to stay below.
constexpr uint16_t kNoPort = 0xFFFF;
// The log book as the source of an SMS dialog's recipients.
constexpr uintptr_t kSmsSourceLogBook = 2;

// Passes over a missing control and turns a negative size, as a narrow pane produces it, into 0.
void Place(QWidget* w, int x, int y, int width, int height) {
    if (w)
        w->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

// The log book's list: a taller filter bar on a button face; Home and End stay in the row; a
// right click selects the row under the pointer.
constexpr ReportListStyle kListStyle{
    .filterMargin = 8, .filterFace = true, .homeEndRows = false, .rightClickSelects = true};

} // namespace logbooksubview_detail

namespace lbs = logbooksubview_detail;

// Fields are padded with zeros and run from year to second, so comparing two texts compares the
// moments. The numbers are not checked: OnClean passes values that are no real date on purpose.
QString LogDateTime::Text() const {
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                             second);
}

// ---- what calling back needs, from the session and the main frame ----

class CLogBookSubView::CallbackHost : public ILogCallbackHost {
public:
    // Keeps a reference to the host and asks it for the session at every call, so nothing of the
    // session is stored here. The host has to outlive this object.
    explicit CallbackHost(ILogBookHost& host) : host_(host) {}
    CSession& S() const { return host_.Session(); }

    bool IsLoggedOn() const override { return S().IsLoggedOn(); }
    bool IsZQFamily() const override { return S().IsZQSystem(); }
    uint8_t MyStatus() const override { return S().ReplyHandler().GetMyStatus(); }
    uint16_t MyId() const override { return S().ReplyHandler().GetMyId(); }
    const CFrameSettings& Settings() const override { return S().Settings(); }
    uint16_t PortByNumber(const QString& number) const override {
        return S().StationDoc().GetPortByNumber(number);
    }
    bool HasStation(uint16_t port) const override {
        return S().StationDoc().FindStation(port) != nullptr;
    }
    void RunStationAction(uint16_t port) override { host_.RunStationAction(port); }
    bool ConfMode() const override { return host_.ConfMode(); }
    void SetConfMode(bool on) override { host_.SetConfMode(on); }
    // The first kind of number that matches decides. Home and mobile matches return their own
    // field; company and speed-dial matches both return companyPhone. The result is empty when
    // none of the four lookups succeeds.
    QString FindStoredNumber(const QString& number) override {
        // The phone book's spelling: company, home and mobile phone, then the speed dial.
        ContactInfo info;
        CPhoneBookLookup& lookup = S().Directory().Lookup();
        for (int code :
             {lookup::kCompanyPhone, lookup::kHomePhone, lookup::kMobilePhone, lookup::kSpeedNo}) {
            // Starts each lookup with an empty record, so nothing an unsuccessful one may have
            // written gets into a later result.
            info = ContactInfo{};
            const bool found = code == lookup::kSpeedNo
                                   ? lookup.LookupSpeedNumber(number, &info)
                                   : lookup.LookupPhoneNumber(code, number, &info, 1, {}, {});
            if (found)
                return code == lookup::kHomePhone     ? info.homePhone
                       : code == lookup::kMobilePhone ? info.mobilePhone
                                                      : info.companyPhone;
        }
        return {};
    }
    void SplitPhoneNumber(const QString& stored, QString* country, QString* area,
                          QString* local) const override {
        S().Directory().Lookup().SplitPhoneNumber(stored, country, area, local);
    }
    // Without a phone book document the answer is no. The prefix code is fetched because the call
    // requires a place for it, and then dropped.
    bool HasNationPrefix(const QString& number) const override {
        const CPhoneBookDoc* doc = host_.PhoneBookDoc();
        QString code;
        return doc && doc->FindCountryPrefix(number, &code);
    }
    void SendKeys(const QString& keys) override {
        CMsgPacket(S().RequestContext()).ReqMultiPktuEvent(S().OwnNumber(), keys);
    }
    void SendMakeCall(uint16_t port, const QString& number) override {
        CMsgPacket(S().RequestContext()).ReqMakeCall(S().OwnNumber(), 0, QString(), port, number);
    }
    void SendDssButton(uint16_t port) override {
        CMsgPacket(S().RequestContext()).ReqDssBtnEvent(S().OwnNumber(), port);
    }
    // ShowMsgBoxKeys takes the text before the title, so the two keys change places here.
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override {
        ShowMsgBoxKeys(textKey, titleKey, kMsgBoxOk);
    }

private:
    ILogBookHost& host_;
};

// ---- construction ----

CLogBookSubView::CLogBookSubView(ILogBookHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), host_(host), registry_(registry),
      model_(new CLogBookListModel(host.Session().Directory(), this)),
      list_(new CReportListView(this, lbs::kListStyle)),
      callbackHost_(std::make_unique<CallbackHost>(host)),
      callback_(std::make_unique<CLogBookCallback>(*callbackHost_)) {
    setObjectName(QStringLiteral("LogView"));
    // Names the three interfaces under which other code can ask the registry for this window.
    registry_.SetView(wnd::kViewLogBookSub, this,
                      wnd::offers<ICallLogList, ICallLogRows, ISmsRecipientSource>);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, gfx::fromColorRef(kFace));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // ShowContextMenu runs the menu through this function object, so the way it is shown can be
    // exchanged without touching the menu logic.
    tracker_ = [](VemoMenu& menu, const QPoint& pos) {
        return menu.TrackPopupMenu(pos);
    };

    // The order of these steps matters. The controls have to exist before the lists are filled and
    // the first query reads the header filter. The texts come before the layout, because
    // LayoutControls measures the translated labels to place the check box columns.
    CreateControls();
    InitColumns();
    InitTimeLists();
    RefreshByHeaderFilter();
    ApplyTexts();
    LayoutControls();
    const std::vector<int32_t>& order = host_.LogColumnOrder();
    // Copied into a list of its own before the headings move: a moved section triggers
    // SaveColumnOrder, which overwrites the very vector that order refers to.
    ApplyColumnOrder(QList<int>(order.begin(), order.end()));
    LoadContextMenu();
}

CLogBookSubView::~CLogBookSubView() {
    // The entry is cleared only while it still points here, so a window registered later under the
    // same id keeps its place.
    if (registry_.GetView(wnd::kViewLogBookSub) == this)
        registry_.SetView(wnd::kViewLogBookSub, nullptr);
}

void CLogBookSubView::CreateControls() {
    list_->setObjectName(QString::number(kList));
    list_->SetListModel(model_);
    controls_[kList] = list_;
    connect(list_->FilterHeader(), &CReportFilterHeader::filtersChanged, this,
            &CLogBookSubView::RefreshByHeaderFilter);
    connect(list_, &CReportListView::cellDoubleClicked, this, &CLogBookSubView::OnListDblClk);
    connect(list_, &CReportListView::enterPressed, this, &CLogBookSubView::OnEnterKey);
    connect(list_, &CReportListView::rightClicked, this, &CLogBookSubView::OnListRClick);
    // The program's settings keep the order the operator dragged the headings into.
    connect(list_->FilterHeader(), &QHeaderView::sectionMoved, this,
            &CLogBookSubView::SaveColumnOrder);

    // Enters a control under its id, once as object name and once in controls_, through which
    // ControlById, the layout and the captions find it.
    auto named = [this](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        controls_[id] = w;
        return w;
    };
    named(new QGroupBox(QStringLiteral("FROM"), this), kFromGroup);
    named(new QGroupBox(QStringLiteral("TO"), this), kToGroup);
    for (int id : {kFromDate, kToDate}) {
        auto* date = new QDateEdit(this);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        named(date, id);
        (id == kFromDate ? fromDate_ : toDate_) = date;
    }
    // The order fixes the positions in timeLists_: 0 to 2 are hour, minute and second of the
    // start, 3 to 5 those of the end. InitTimeLists, ResetTimeRange and PanelTime count on it.
    for (int id : {kFromHour, kFromMinute, kFromSecond, kToHour, kToMinute, kToSecond}) {
        auto* list = new QComboBox(this);
        named(list, id);
        timeLists_.push_back(list);
    }
    for (int id : {kSeparator1, kSeparator2, kSeparator3, kSeparator4})
        named(new QLabel(QStringLiteral(":"), this), id);
    named(new QGroupBox(this), kCheckFrame);
    for (int id : {kOutgoing, kIncoming, kExternal, kInternal, kNotAnswered, kAnswered, kByCaller,
                   kByCalled}) {
        auto* box = new QCheckBox(this);
        named(box, id);
        boxes_[id] = box;
        // Unchecking is ignored. The setChecked(false) that OnBoxChecked sends to a partner
        // therefore ends here, and both boxes of a pair can be off, which leaves that property out
        // of the choice.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on)
                OnBoxChecked(id);
        });
    }
    for (int id : {kOutgoingLabel, kIncomingLabel, kExternalLabel, kInternalLabel,
                   kNotAnsweredLabel, kAnsweredLabel, kByCallerLabel, kByCalledLabel})
        named(new QLabel(this), id);
    callerEdit_ = static_cast<QLineEdit*>(named(new QLineEdit(this), kCallerEdit));
    calledEdit_ = static_cast<QLineEdit*>(named(new QLineEdit(this), kCalledEdit));
    for (int id : {kClean, kSave, kSearch}) {
        auto* button = new CSkinButton(this);
        named(button, id);
        button->kind = 16;
        button->SetColorScheme(6);
    }
    connect(static_cast<CSkinButton*>(controls_[kClean]), &QPushButton::clicked, this,
            &CLogBookSubView::OnClean);
    connect(static_cast<CSkinButton*>(controls_[kSave]), &QPushButton::clicked, this,
            &CLogBookSubView::OnSave);
    connect(static_cast<CSkinButton*>(controls_[kSearch]), &QPushButton::clicked, this,
            &CLogBookSubView::OnSearch);
}

// Null for an id without a control. Place and ApplyTexts cope with that, but LayoutControls asks
// the check box labels for their size directly, so those eight must have been created.
QWidget* CLogBookSubView::ControlById(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// The table is made anew for the language in force at the moment of the call, so no old language
// is kept.
QString CLogBookSubView::Translate(const QString& key) const {
    return CLangTable(AppLangMode()).Translate(key);
}

void CLogBookSubView::InitColumns() {
    // A width of 0 hides the section instead of shrinking it.
    for (int c = 0; c < CLogBookListModel::kColumns; ++c) {
        if (lbs::kColumns[c].width == 0)
            list_->setColumnHidden(c, true);
        else
            list_->setColumnWidth(c, lbs::kColumns[c].width);
    }
}

void CLogBookSubView::InitTimeLists() {
    notedRowCount_ = RecordCount();
    for (size_t i = 0; i < timeLists_.size(); ++i) {
        const int count = i % 3 == 0 ? 24 : 60; // hours, then minutes and seconds
        // Entry number and value agree (entry 7 reads "07"), which lets ResetTimeRange and
        // PanelTime use the index as the time value.
        for (int v = 0; v < count; ++v)
            timeLists_[i]->insertItem(v, QString::asprintf("%02d", v));
    }
    ResetTimeRange();
}

void CLogBookSubView::ResetTimeRange() {
    // The clock is read once for both ends. They get the same second, so a freshly reset range
    // passes the order check in OnSearch.
    const QDateTime now = QDateTime::currentDateTime();
    fromDate_->setDate(now.date());
    toDate_->setDate(now.date());
    const int parts[3] = {now.time().hour(), now.time().minute(), now.time().second()};
    // i % 3 maps both groups of lists to hour, minute and second: list 4, the end's minute, takes
    // parts[1].
    for (size_t i = 0; i < timeLists_.size(); ++i)
        timeLists_[i]->setCurrentIndex(parts[i % 3]);
}

void CLogBookSubView::OnBoxChecked(int id) {
    // Checking "incoming", for example, clears "outgoing". The caller and called boxes appear in
    // no pair, so both can be on together.
    for (const auto& [a, b] : lbs::kPartners) {
        if (id == a)
            boxes_[b]->setChecked(false);
        else if (id == b)
            boxes_[a]->setChecked(false);
    }
    // These two boxes belong to a number field. Its text is selected so that typing replaces the
    // old number.
    QLineEdit* edit = id == kByCaller ? callerEdit_ : id == kByCalled ? calledEdit_ : nullptr;
    if (edit) {
        edit->setFocus();
        edit->selectAll();
    }
}

// ---- queries ----

void CLogBookSubView::RefreshByHeaderFilter() {
    // The sideways position is put back after the refill, so the operator goes on looking at the
    // same columns.
    const int scroll = list_->horizontalScrollBar()->value();
    model_->Refill(HeaderFilterQuery(list_->FilterHeader()->FilterTexts()));
    list_->horizontalScrollBar()->setValue(scroll);
}

void CLogBookSubView::SearchLog(const LogDateTime& from, const LogDateTime& to) {
    // Collects the panel's state into one search. The number texts are handed over even when their
    // boxes are off; byCaller and byCalled tell the query whether they were asked for. The header
    // filter is not consulted.
    LogSearch s;
    s.from = from.Text();
    s.to = to.Text();
    s.outgoing = boxes_[kOutgoing]->isChecked();
    s.incoming = boxes_[kIncoming]->isChecked();
    s.external = boxes_[kExternal]->isChecked();
    s.internal = boxes_[kInternal]->isChecked();
    s.answered = boxes_[kAnswered]->isChecked();
    s.notAnswered = boxes_[kNotAnswered]->isChecked();
    s.byCaller = boxes_[kByCaller]->isChecked();
    s.byCalled = boxes_[kByCalled]->isChecked();
    s.callerNumber = callerEdit_->text();
    s.calledNumber = calledEdit_->text();
    const int scroll = list_->horizontalScrollBar()->value();
    model_->Refill(SearchQuery(s));
    list_->horizontalScrollBar()->setValue(scroll);
}

LogDateTime CLogBookSubView::PanelTime(bool to) const {
    const QDate d = (to ? toDate_ : fromDate_)->date();
    // Index of the hour list in timeLists_: 0 for the start, 3 for the end; minute and second
    // follow it.
    const size_t first = to ? 3 : 0;
    return {d.year(),
            d.month(),
            d.day(),
            timeLists_[first]->currentIndex(),
            timeLists_[first + 1]->currentIndex(),
            timeLists_[first + 2]->currentIndex()};
}

void CLogBookSubView::OnSearch() {
    const LogDateTime from = PanelTime(false);
    const LogDateTime to = PanelTime(true);
    // A text comparison is enough here: "2024-03-09 23:00:00" sorts before "2024-03-10 01:00:00".
    // Equal ends are accepted and cover a single second.
    if (from.Text() > to.Text()) {
        ShowMsgBoxKeys("#:warning_set_correct_date", "#:title_warning", kMsgBoxOk);
        return;
    }
    SearchLog(from, to);
    // The refill brings the rows in the query's order, so the sort has to be applied again. The
    // operator's column is kept, and the date is used when none was chosen.
    if (list_->SortColumn() < 0)
        list_->SetSort(kDateColumn, true);
    else
        list_->Resort();
}

void CLogBookSubView::OnClean() {
    ResetTimeRange();
    for (auto& [id, box] : boxes_)
        box->setChecked(false);
    callerEdit_->clear();
    calledEdit_->clear();
    // These are text limits, not dates: "0000-00-00 00:00:00" and "9999-100-100 100:100:100". Any
    // moment with a four-digit year from 0001 to 9998 sorts between them, so together with the
    // cleared boxes the search is not narrowed by time.
    SearchLog({0, 0, 0, 0, 0, 0}, {9999, 100, 100, 100, 100, 100});
    list_->SetSort(kDateColumn, true);
}

// ---- layout and texts ----

void CLogBookSubView::SetPaneSize(int width, int height) {
    paneWidth_ = width;
    paneHeight_ = height;
    LayoutControls();
}

void CLogBookSubView::LayoutControls() {
    // Below the minimum width the layout stops shrinking, and the right part is cut off by the
    // pane instead.
    const int W = std::max(paneWidth_, kMinPaneWidth);
    const int H = paneHeight_;
    // Shared measures, worked out for W = 970: c = 400 is the width of the start group and d = 105
    // that of an hour or minute list. The end group's lists begin at g = 441, h = 572 and k = 703.
    // The check box columns are t = 176 apart.
    const int c = (W - 170) / 2;
    const int d = (c - 84) / 3;
    const int g = c + 41;
    const int h = g + d + 26;
    const int k = h + d + 26;
    const int t = (W - 87) / 5;
    const int A = 3 * t + 31;
    const int C = 4 * t + 31;
    auto at = [this](int id) {
        return ControlById(id);
    };
    lbs::Place(at(kFromGroup), 15, 10, c, 80);
    // The end group stops at W - 150, ten pixels before the buttons, and starts ten pixels after
    // the start group.
    lbs::Place(at(kToGroup), c + 25, 10, W - c - 175, 80);
    lbs::Place(at(kClean), W - 140, 15, 100, 21);
    lbs::Place(at(kSave), W - 140, 42, 100, 21);
    lbs::Place(at(kSearch), W - 140, 69, 100, 21);
    lbs::Place(at(kFromDate), 31, 31, c - 32, 20);
    lbs::Place(at(kToDate), g, 31, W - 166 - g, 20);
    lbs::Place(at(kFromHour), 31, 58, d, 20);
    lbs::Place(at(kFromMinute), d + 57, 58, d, 20);
    // The seconds list takes what the division by three left over, so its right edge meets that of
    // the date field. For c = 400 it is 106 wide, against 105 for the other two.
    lbs::Place(at(kFromSecond), 2 * d + 83, 58, c - 2 * d - 84, 20);
    lbs::Place(at(kSeparator1), d + 41, 61, 13, 11);
    lbs::Place(at(kSeparator2), 2 * d + 67, 61, 13, 11);
    lbs::Place(at(kToHour), g, 58, d, 20);
    lbs::Place(at(kToMinute), h, 58, d, 20);
    lbs::Place(at(kToSecond), k, 58, W - 166 - k, 20);
    lbs::Place(at(kSeparator3), g + d + 10, 61, 13, 11);
    lbs::Place(at(kSeparator4), h + d + 10, 61, 13, 11);
    lbs::Place(at(kCheckFrame), 15, 95, W - 55, 72);
    const int columnsX[4] = {31, t + 31, 2 * t + 31, A};
    const int upper[4] = {kOutgoing, kExternal, kNotAnswered, kByCaller};
    const int upperLabels[4] = {kOutgoingLabel, kExternalLabel, kNotAnsweredLabel, kByCallerLabel};
    const int lower[4] = {kIncoming, kInternal, kAnswered, kByCalled};
    const int lowerLabels[4] = {kIncomingLabel, kInternalLabel, kAnsweredLabel, kByCalledLabel};
    // A column whose texts need more room than its share moves the next ones (and the number
    // fields) to the right.
    int next = columnsX[0];
    // With short labels a column takes exactly its share: for t = 176 the text gets 156, and next
    // becomes 31 + 17 + 156 + 3 = 207, which is columnsX[1]. A label 200 wide gives 251 instead,
    // and the second column starts there.
    for (int i = 0; i < 4; ++i) {
        const int x = std::max(columnsX[i], next);
        const int text = std::max({t - 20, at(upperLabels[i])->sizeHint().width(),
                                   at(lowerLabels[i])->sizeHint().width()});
        lbs::Place(at(upper[i]), x, 115, 14, 12);
        lbs::Place(at(upperLabels[i]), x + 17, 112, text, 18);
        lbs::Place(at(lower[i]), x, 140, 14, 12);
        lbs::Place(at(lowerLabels[i]), x + 17, 137, text, 18);
        next = x + 17 + text + 3;
    }
    // The number fields follow the fourth column when it was pushed beyond C; their right edge
    // stays at W - 56, so they get narrower.
    const int numbers = std::max(C, next);
    lbs::Place(at(kCallerEdit), numbers, 110, W - 56 - numbers, 21);
    lbs::Place(at(kCalledEdit), numbers, 138, W - 56 - numbers, 21);
    // The list starts at 180 and leaves 36 pixels free below it, hence 216. A pane lower than that
    // gives it no height.
    lbs::Place(list_, 15, 180, W - 55, std::max(0, H - 216));
    for (auto& [id, w] : controls_)
        w->update();
}

void CLogBookSubView::ApplyTexts() {
    CLangTable lang(AppLangMode());
    for (const auto& [id, key] : lbs::kCaptions) {
        const QString text = lang.Translate(QString::fromLatin1(key));
        QWidget* w = ControlById(id);
        // The kind of widget decides which setter takes the caption. A missing control matches
        // none of the casts and is passed over.
        if (auto* group = qobject_cast<QGroupBox*>(w))
            group->setTitle(text);
        else if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(text);
        else if (auto* button = qobject_cast<QPushButton*>(w))
            button->setText(text);
    }
    QStringList titles;
    for (int c = 0; c < CLogBookListModel::kColumns; ++c) {
        const QString heading = QString::fromLatin1(lbs::kColumns[c].heading);
        titles << (c < lbs::kTranslatedColumns ? lang.Translate(heading) : heading);
    }
    model_->SetTitles(titles);
}

void CLogBookSubView::ApplyColumnOrder(const QList<int>& order) {
    // An order with another number of columns, such as an empty one, is ignored and the present
    // order stays.
    if (order.size() != CLogBookListModel::kColumns)
        return;
    list_->SetColumnOrder(order);
    list_->viewport()->update();
}

void CLogBookSubView::SaveColumnOrder() {
    const QList<int> order = list_->ColumnOrder();
    // Writes into the vector the program keeps with its settings; the constructor reads the same
    // one when the window is made again.
    host_.LogColumnOrder().assign(order.begin(), order.end());
}

void CLogBookSubView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), gfx::fromColorRef(kFace));
}

// ---- the row writer's side ----

void CLogBookSubView::InsertLogRow(const LogViewRow& row) {
    // No query is run for a new call: the row goes straight to the model, and the sideways
    // position is held while the list scrolls down to it.
    const int scroll = list_->horizontalScrollBar()->value();
    model_->AppendRow(row);
    list_->horizontalScrollBar()->setValue(scroll);
    list_->EnsureRowVisible(model_->RowCount() - 1);
}

// ---- delete and export ----

void CLogBookSubView::DeleteSelectedRows() {
    // Noted before anything changes, so the list can return to about the same page afterwards.
    const int top = list_->TopRow();
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) {
        ShowMsgBoxKeys("#:warning_select_item ", "#:title_warning", kMsgBoxOk);
        return;
    }
    if (ShowMsgBoxKeys("#:confirm_msg_delete_item", "#:title_confirm") != IDOK)
        return;
    // The position in the list means nothing to the table, so the texts of each selected row are
    // collected as its key.
    std::vector<std::array<QString, 16>> doomed;
    for (int r : rows)
        doomed.push_back(model_->Row(r).Values());
    try {
        db::Database& db = LogViewDatabase(host_.Session().Directory());
        db::Transaction t(db);
        // The first row of the table, in its order, whose fourteen texts are the list row's
        // (byte for byte; the ports are not compared). The date and the time find the
        // candidates on their index.
        QString sql = QStringLiteral("DELETE FROM LogView WHERE rowid = (SELECT rowid FROM LogView "
                                     "WHERE DATE = ? AND TIME = ?");
        // ifnull lets a stored NULL match an empty text from the list; a plain comparison with
        // NULL would find no row.
        for (int c = 0; c < 14; ++c)
            sql +=
                QStringLiteral(" AND ifnull(%1, '') = ? COLLATE BINARY").arg(LogViewColumnField(c));
        sql += QStringLiteral(" ORDER BY rowid LIMIT 1)");
        // One statement per selected row, each removing at most one table row. Two identical calls
        // that are both selected are thus removed one after the other, while a third one that was
        // not selected stays.
        for (const auto& values : doomed) {
            // Date and time are bound twice, first for the index search and again among the
            // fourteen texts, which makes sixteen values for sixteen placeholders.
            db::Params params{values[7], values[8]};
            for (int c = 0; c < 14; ++c)
                params.push_back(values[size_t(c)]);
            db.execute(sql, params);
        }
        // Reached when the statements of all rows went through; an error leaves the block before
        // it.
        t.commit();
    } catch (const db::Error& e) {
        ShowMsgBox(e.text(), Translate("#:title_error"), kMsgBoxOk);
    }
    // Done after an error as well, so the list shows what the table really holds. The rows come
    // from the header filter's query, even if a panel search had filled the list before.
    RefreshByHeaderFilter();
    list_->Resort();
    const int count = model_->RowCount();
    // The row that stood last on the page before. With top 40 and 20 rows per page the target is
    // 59; if 50 rows are left, row 49 is shown instead.
    const int target = top + list_->RowsPerPage() - 1;
    list_->EnsureRowVisible(target < count ? target : count - 1);
}

void CLogBookSubView::OnSave() {
    // Two empty names make the export ask for a file. Closing that dialog gives kExportCancelled,
    // for which no box appears.
    const int result = ExportLogToExcel(QString(), QString());
    if (result == kExportFailed)
        ShowMsgBoxKeys("#:error_msg_create_excel_file", "#:title_file_creation_fail", kMsgBoxOk);
}

// Exports without a file dialog: the name is made from the present time and the folder comes from
// CLogBookRows.
void CLogBookSubView::SaveLogToExcel() {
    const QString name = CLogBookRows::AutoExportName(QDateTime::currentDateTime());
    const QString folder = CLogBookRows::SaveLogFolder();
    if (ExportLogToExcel(folder + u'/' + name, name) == kExportFailed)
        ShowMsgBoxKeys("#:error_msg_create_excel_file", "#:title_file_creation_fail", kMsgBoxOk);
}

int CLogBookSubView::RecordCount() {
    return host_.Session().CallLogRowWriter().RecordCount();
}

int CLogBookSubView::ExportLogToExcel(const QString& path, const QString& fileName) {
    QString file = path;
    QString name = fileName;
    if (file.isEmpty() && name.isEmpty() && !SelectExportFile(&file, &name))
        return kExportCancelled;
    // Kept so that the next file dialog opens in the same folder.
    exportPath_ = file;

    // The progress window: one step per row; Esc or its Cancel button stop the export.
    CProgressWnd progress;
    QElapsedTimer pumped;
    const QString text = QStringLiteral("%1 \n%2").arg(Translate("#:inform_exp_excel"),
                                                       Translate("#:inform_imp_exp_cancel"));
    // The row writer calls this as the export advances; false tells it to stop. The progress
    // window is made at the first call, so an export that fails before that does not show one.
    auto step = [&](int written, int total) {
        if (!progress.Window()) {
            progress.GoModal(QStringLiteral("Progress"));
            progress.SetRange(0, total, 1);
            progress.SetText(text);
            pumped.start();
        }
        progress.SetPos(written);
        // Between two looks at the cancel state at least 30 ms pass. At one row per millisecond,
        // 1000 rows lead to about 33 of them instead of 1000. The last row is exempt, so the full
        // bar is handled at once.
        if (written < total && pumped.elapsed() < lbs::kProgressPumpMs)
            return true;
        pumped.restart();
        return progress.Cancelled() == 0;
    };
    const int result = host_.Session().CallLogRowWriter().ExportLogToExcel(file, step);
    // Taken down before returning, because the callers may show a failure box next.
    progress.DestroyWindow();
    // Translates the row writer's result into this window's codes. Anything but a finished export
    // counts as failed here; kExportCancelled stands for a dismissed file dialog.
    return result == CLogBookRows::kExportDone ? kExportDone : kExportFailed;
}

// Both results are written when a file was chosen; on false they keep their old values.
bool CLogBookSubView::SelectExportFile(QString* path, QString* fileName) {
    QFileDialog dialog(host_.MainWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // An existing workbook is added to, a new one made.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an ending gets ".xlsx".
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setNameFilters(
        {QStringLiteral("Excel Files (*.xlsx)"), QStringLiteral("All Files (*)")});
    if (!exportPath_.isEmpty())
        dialog.setDirectory(QFileInfo(exportPath_).absolutePath());
    if (modal::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *path = dialog.selectedFiles().constFirst();
    *fileName = QFileInfo(*path).fileName();
    return true;
}

// ---- the right-click menu ----

void CLogBookSubView::LoadContextMenu() {
    menu_ = std::make_unique<VemoMenu>();
    // A menu that cannot be built is dropped, and ShowContextMenu then finds none and does
    // nothing.
    if (!menu_->LoadMenu(lbs::kMenu))
        menu_.reset();
}

void CLogBookSubView::OnListRClick() {
    // The rows are copied, because the action runs later from a message and the list may have been
    // refilled or sorted by then. The e-mail address is looked up here already, which
    // GetMenuStates and OnSendMail use.
    selected_.clear();
    CLogContactLookup contacts(host_.Session().Directory(), host_.Session().Directory());
    for (int r : list_->SelectedRows()) {
        const LogViewRow& row = model_->Row(r);
        selected_.push_back(MakeLogRowInfo(row, contacts.CalledEmail(row.calledName, row.called)));
    }
    if (!selected_.empty())
        ShowContextMenu();
}

LogRowActions CLogBookSubView::GetMenuStates() {
    LogRowActions a;
    // The first selected row alone decides, as the actions also work on that one. If it is not a
    // missed call, no action is offered.
    if (selected_.empty() || !IsMissedCall(selected_.front()))
        return a;
    const LogRowInfo& info = selected_.front();
    CSession& s = host_.Session();
    if (s.IsLoggedOn()) {
        // On these systems the called port decides: "201" is accepted, while an empty text, "0"
        // and "65535" are not. Other systems look the called number up among the stations.
        if (s.IsZQSystem()) {
            bool ok = false;
            const uint port = info.calledPort.toUInt(&ok, 10);
            a.keysetSms = ok && port != 0 && port < lbs::kNoPort;
        } else {
            a.keysetSms = s.StationDoc().GetPortByNumber(info.called) != lbs::kNoPort;
        }
    }
    CLogContactLookup contacts(s.Directory(), s.Directory());
    // Depends on the phone book alone, so it can be offered without a logon.
    a.mobileSms = !contacts.CalledMobile(info.called).isEmpty();
    a.mail = !info.email.isEmpty();
    return a;
}

void CLogBookSubView::ShowContextMenu() {
    const LogRowActions a = GetMenuStates();
    // With no possible action the menu stays closed instead of showing three disabled entries.
    if (!a.Any() || !menu_)
        return;
    VemoMenu* popup = menu_->GetSubMenu(0);
    if (!popup)
        return;
    // The text messages go through the SMS window; without it they cannot be sent.
    const bool sms = host_.SmsWindow() != nullptr;
    popup->EnableMenuItem(kKeysetSmsCommand, a.keysetSms && sms);
    popup->EnableMenuItem(kMobileSmsCommand, a.mobileSms && sms);
    popup->EnableMenuItem(kSendMailCommand, a.mail);
    const uint32_t command = tracker_(*popup, QCursor::pos());
    // Posted instead of called, so the menu has finished before an action opens a dialog. A value
    // that is none of the three commands falls through in onMessage.
    msg::postMessage(this, msg::WM_COMMAND, command, 0);
}

void CLogBookSubView::OnKeysetSMS() {
    // Tested again although the menu did so, since the command arrives later and the logon may
    // have ended in between.
    if (!host_.Session().IsLoggedOn()) {
        ShowMsgBoxKeys("#:warning_not_logon", "#:title_warning", kMsgBoxOk);
        return;
    }
    // The SMS window opens its dialog, then asks this list to fill it.
    if (msg::MessageTarget* sms = host_.SmsWindow()) {
        msg::postMessage(sms, msg::WM_SMS_KEYSET_DLG, 0, 0);
        msg::postMessage(sms, msg::WM_SMS_KEYSET_FILL, lbs::kSmsSourceLogBook, 0);
    }
}

void CLogBookSubView::OnMobileSMS() {
    if (msg::MessageTarget* sms = host_.SmsWindow()) {
        msg::postMessage(sms, msg::WM_SMS_MOBILE_DLG, 0, 0);
        msg::postMessage(sms, msg::WM_SMS_MOBILE_FILL, lbs::kSmsSourceLogBook, 0);
    }
}

// The answer to the SMS window's request to fill its dialog. A called port is turned into its
// station number where the system works with ports; elsewhere the called number is used as it is.
// If no station results, the dialog gets no recipient.
void CLogBookSubView::SendSelectionToKeysetSms(ISmsRecipients& dialog) {
    if (!selected_.empty()) {
        const LogRowInfo& info = selected_.front();
        QString station = info.called;
        if (host_.Session().IsZQSystem()) {
            bool ok = false;
            const uint port = info.calledPort.toUInt(&ok, 10);
            station = ok && port != 0 && port < lbs::kNoPort
                          ? host_.Session().StationDoc().GetStationNumber(uint16_t(port))
                          : QString();
        }
        if (!station.isEmpty())
            dialog.SetRecipient(station, KeysetSmsText(info));
    }
    // The copy serves one message: a second fill request finds it empty and changes nothing.
    selected_.clear();
}

void CLogBookSubView::SendSelectionToMobileSms(ISmsRecipients& dialog) {
    if (!selected_.empty()) {
        const LogRowInfo& info = selected_.front();
        CLogContactLookup contacts(host_.Session().Directory(), host_.Session().Directory());
        // Looked up again by the called number, because the copied row holds no mobile number. An
        // empty result leaves the dialog without a recipient.
        const QString mobile = contacts.CalledMobile(info.called);
        const QString text =
            MissedCallText(info, Translate("#:log_default_msg_missed"),
                           Translate("#:log_default_msg_time"), QStringLiteral("\n"));
        if (!mobile.isEmpty())
            dialog.SetRecipient(mobile, text);
    }
    selected_.clear();
}

void CLogBookSubView::OnSendMail() {
    if (!selected_.empty()) {
        const LogRowInfo& info = selected_.front();
        const QString missed = Translate("#:log_default_msg_missed");
        // Line breaks in the body of a mailto link are CR LF, whereas the text message above uses
        // a single line feed.
        const QString body = MissedCallText(info, missed, Translate("#:log_default_msg_time"),
                                            QStringLiteral("\r\n"));
        const QUrl link = MailLink(info.email, missed, body);
        // The log gets the scheme and not the link, which carries the address and the message
        // text. An empty link is passed over without a word.
        if (!link.isEmpty() && !host_.OpenMailLink(link))
            qCWarning(lbs::lcLogBook) << "not a mail link:" << link.scheme();
    }
    selected_.clear();
}

// ---- calling back ----

void CLogBookSubView::OnListDblClk(int row, int column) {
    // Guards the access to the model against a row outside the list.
    if (row < 0 || row >= model_->RowCount())
        return;
    callback_->OnDoubleClick(model_->Row(row), column);
}

void CLogBookSubView::OnEnterKey() {
    // A negative row means that nothing is selected. Of several selected rows the first is called
    // back.
    const int row = list_->FirstSelectedRow();
    if (row >= 0)
        callback_->OnEnterKey(model_->Row(row));
}

// ---- printing ----

int CLogBookSubView::PrintLog(bool showDialog) {
    // The job prints from the list's model, so the paper shows the rows of the last query and not
    // the whole table.
    CLogViewPrintJob job(host_.Printer(), *model_, AppLangMode());
    job.SetShowDialog(showDialog);
    job.SetDialogParent(host_.MainWindow());
    // Other results, such as one for a dismissed dialog, go back to the caller without a box.
    const int result = job.Print();
    // A printer that refused the document or a page is said so, not taken for printed.
    if (result == GPrintJob::kPrinterFailed)
        ShowMsgBoxKeys("#:error_msg_print_failed", "#:title_error", kMsgBoxOk);
    return result;
}

void CLogBookSubView::PageSetup() {
    // The dialog changes the host's printer in place, and PrintLog hands that same printer to its
    // job.
    QPageSetupDialog dialog(&host_.Printer(), host_.MainWindow());
    modal::run(dialog);
}

intptr_t CLogBookSubView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_LIST_DELETE:
        DeleteSelectedRows();
        return 0;
    case msg::WM_COMMAND:
        // wParam carries the command that ShowContextMenu posted; the rows it applies to are
        // waiting in selected_.
        switch (uint32_t(m.wParam)) {
        case kKeysetSmsCommand:
            OnKeysetSMS();
            break;
        case kMobileSmsCommand:
            OnMobileSMS();
            break;
        case kSendMailCommand:
            OnSendMail();
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}
