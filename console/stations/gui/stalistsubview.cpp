/*
 * Fills a list with a row for each station that passes the current group filter and turns clicks
 * and keys on those rows into dialling or station actions. A hidden column holds each station's
 * port as text; this key leads from a row back to its station and stays right when sorting moves
 * rows. Whole refills replace all rows, while a status notice rewrites a few cells of one row.
 * Input runs from the event hooks to the clicked column's action or the search order, and from
 * there to the station view.
 */
#include "stations/gui/stalistsubview.h"

#include "calls/callqueue.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/shared.h"
#include "directory/contactinfo.h"
#include "directory/directoryservice.h"
#include "msg/messages.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "stations/dialcomposer.h"
#include "stations/gui/stationwindowhost.h"
#include "stations/gui/staview.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"
#include "stations/stationactions.h"
#include "stations/stationgroups.h"
#include "ui/resourceimage.h"
#include "ui/sortlistctrl.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTreeWidgetItem>

#include <algorithm>
#include <iterator>
#include <vector>

namespace stalistsubview_detail {

constexpr int kNameViewFull = 110;
// Stands for no station: passed along with keys that aim at none, and compared with the port
// looked up for a typed or listed number.
constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kBusy = 0x10;
constexpr uint8_t kIcm = 0x43;
constexpr uint8_t kCo = 0x44;
// Search order codes: the station number, the business and the mobile phone; -1 ends it.
constexpr int kSearchStation = 0;
constexpr int kSearchBusiness = 12;
constexpr int kSearchMobile = 17;
constexpr int kSearchEnd = -1;

struct ColumnSpec {
    const char* key;
    int width;
};
// Indexed by the Column enum, so both must keep the same order; the last entry, without a title,
// is the hidden key column.
constexpr ColumnSpec kColumns[] = {
    {"#:stalist_listcol_status", 50},     {"#:stalist_listcol_stn", 70},
    {"#:stalist_listcol_first", 90},      {"#:stalist_listcol_last", 90},
    {"#:stalist_listcol_part", 90},       {"#:stalist_listcol_business", 105},
    {"#:stalist_listcol_mobile", 105},    {"#:stalist_listcol_forwardto", 100},
    {"#:stalist_listcol_preselect", 100}, {"", 0},
};

// Five digits hold the largest port, 65535, so keys have one width and compare as plain text. Port
// 7 becomes 00007, and StationOfRow reads it back in base ten, where leading zeros do no harm.
QString KeyOf(uint16_t port) {
    return QString::asprintf("%05d", int(port));
}

} // namespace stalistsubview_detail

namespace lsd = stalistsubview_detail;

CSTAListSubView::CSTAListSubView(IStationWindowHost& host, CSTAView& view, QWidget* parent)
    : QWidget(parent), host_(host), view_(view) {
    setObjectName(QString::number(kControlId));
    list_ = new CSortListCtrl(this);
    list_->setObjectName(QString::number(kListId));
    list_->SetListKind(2); // Delete is not reported
    list_->SetGridLines(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->header()->setSectionsMovable(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    QList<QIcon> images;
    for (int id : kImages)
        images << QIcon(QPixmap::fromImage(resourceImage(id, QSize(22, 20))));
    list_->SetImageList(images);
    for (int c = 0; c < kColumnCount; ++c)
        list_->InsertColumn(c, TranslateKey(lsd::kColumns[c].key), lsd::kColumns[c].width);
    list_->header()->hideSection(kKey);
    // The row key column shows nothing; the order is kept whenever a heading is dragged.
    const std::vector<int32_t>& order = host_.Settings().columnOrders[kStationList];
    // A saved order of another length, such as an empty one, is ignored and the built-in order
    // stays.
    if (int(order.size()) == kColumnCount)
        list_->SetColumnOrderArray(QList<int>(order.begin(), order.end()));
    // Connected after the saved order is applied, so that moves made while restoring it are not
    // written back to the settings.
    connect(list_->header(), &QHeaderView::sectionMoved, this, [this] { SaveColumnOrder(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int c) {
        OnDoubleClick(list_->indexOfTopLevelItem(item), c);
    });
    connect(list_, &QWidget::customContextMenuRequested, this, [this] { OnRightClick(); });
    list_->installEventFilter(this);
    Refresh();
    list_->OnColumnClick(kNumber);
}

// The constructor loads the icons in the order of kImages, so a position there is also the icon's
// index. Bitmap 347 gives 3; an unlisted one gives 0, the picture 230.
int CSTAListSubView::ImageOf(int smallBitmap) {
    const auto at = std::find(std::begin(kImages), std::end(kImages), smallBitmap);
    return at == std::end(kImages) ? 0 : int(at - std::begin(kImages));
}

void CSTAListSubView::ResizeToPane(int width, int height, int refill) {
    setGeometry(4, 2, std::max(0, width - 6), std::max(0, height - 7));
    list_->setGeometry(5, 4, std::max(0, width - 9), std::max(0, height - 12));
    if (refill == 1)
        Fill();
    list_->Resort();
}

void CSTAListSubView::Refresh() {
    Fill();
    list_->Resort();
}

// An empty result covers both a missing row and a blank cell: StationOfRow turns it into null, and
// the search order goes on to its next code.
QString CSTAListSubView::Cell(int row, int column) const {
    const QTreeWidgetItem* item = list_->Row(row);
    return item ? item->text(column).trimmed() : QString();
}

// Loads the group titles on every call, which is why Fill builds one filter and uses it for all
// stations instead of calling Shows for each.
StationFilter CSTAListSubView::Filter() const {
    QString title = host_.GroupTitle();
    if (title.isEmpty())
        title = TranslateKey("#:group_title_allgroup");
    return StationFilter(host_.Settings().groupOrSelectStn, title, GroupTitles::Load());
}

bool CSTAListSubView::Shows(const CSTAInfo& s) const {
    return Filter().Shows(s);
}

// The status cell stays without text, as the picture takes its place. On long-id systems the
// number column holds the link number, so whatever reads that cell back, such as SelectByNumber,
// must be given link numbers there.
CListCtrl::RowTexts CSTAListSubView::RowOf(const CSTAInfo& s, bool fullNames,
                                           const QString& noMessage) const {
    const bool longId = IsLongIdSystem(host_.Settings().systemType);
    QStringList texts(kColumnCount);
    texts[kNumber] = longId ? s.GetLinkNumber() : s.GetNumber();
    texts[kFirst] = fullNames ? s.GetFirstName() : s.GetName();
    texts[kLast] = fullNames ? s.GetLastName() : s.GetFullName();
    texts[kDepartment] = s.GetDepartment();
    texts[kBusiness] = s.GetCompanyPhone();
    texts[kMobile] = s.GetMobilePhone();
    texts[kForward] = s.GetForwardTargetText();
    texts[kMessage] = s.GetMessageWaiting() != 0 ? s.GetMessageText() : noMessage;
    texts[kKey] = lsd::KeyOf(s.GetPort());
    return {texts, ImageOf(s.GetSmallBitmap())};
}

// Deleting the rows also drops the user's selection. This method does not sort; Refresh and
// ResizeToPane call Resort after it.
void CSTAListSubView::Fill() {
    list_->setUpdatesEnabled(false);
    list_->DeleteAllItems();
    // The selection mode's list always shows the phone book's names.
    const bool fullNames = host_.Settings().nameViewType == lsd::kNameViewFull ||
                           host_.Settings().groupOrSelectStn == StationFilter::kSelectMode;
    // The group and the texts are the same for every row.
    const StationFilter filter = Filter();
    const QString noMessage = TranslateKey("#:stalist_preselect_nomsg");
    std::vector<CListCtrl::RowTexts> rows;
    for (const auto& s : host_.Stations().GetStationList())
        if (filter.Shows(*s))
            rows.push_back(RowOf(*s, fullNames, noMessage));
    list_->AppendRows(rows);
    list_->setUpdatesEnabled(true);
}

// Searches the key column from the top, because sorting leaves no fixed relation between a port
// and its row.
int CSTAListSubView::RowOfPort(uint16_t port) const {
    const QString key = lsd::KeyOf(port);
    for (int i = 0; i < list_->GetItemCount(); ++i)
        if (Cell(i, kKey) == key)
            return i;
    return -1;
}

// Only the picture, the forward destination and the message are rewritten in an existing row;
// changed names or numbers appear with the next refill.
void CSTAListSubView::UpdateStationRow(uint16_t port) {
    if (list_->GetItemCount() == 0) {
        Fill();
        return;
    }
    const CSTAInfo* s = host_.Stations().FindStationLocked(port);
    const int row = RowOfPort(port);
    if (row < 0) {
        // A station that shows but has no row yet: the list fills again. Stations of other
        // groups have none and cost nothing.
        if (s && Shows(*s))
            Refresh();
        return;
    }
    if (!s)
        return;
    // Tested before the group filter, so the row of an invalid station goes whether or not the
    // station still passes.
    if (s->GetStatus() == StationStatus::Invalid) {
        // A station gone invalid leaves the list (the window rebuilds it as well).
        list_->DeleteItem(row);
        return;
    }
    if (!Shows(*s))
        return;
    list_->SetItemImage(row, ImageOf(s->GetSmallBitmap()));
    list_->SetItemText(row, kForward, s->GetForwardTargetText());
    list_->SetItemText(row, kMessage,
                       s->GetMessageWaiting() != 0 ? s->GetMessageText()
                                                   : TranslateKey("#:stalist_preselect_nomsg"));
}

void CSTAListSubView::RetitleColumns() {
    for (int c = 0; c < kKey; ++c)
        list_->headerItem()->setText(c, TranslateKey(lsd::kColumns[c].key));
}

void CSTAListSubView::SelectByNumber(const QString& number) {
    for (int i = 0; i < list_->GetItemCount(); ++i) {
        if (Cell(i, kNumber).compare(number, Qt::CaseInsensitive) == 0) {
            list_->clearSelection();
            list_->setCurrentItem(list_->Row(i));
            list_->Row(i)->setSelected(true);
            list_->scrollToItem(list_->Row(i));
            return;
        }
    }
}

// Swaps only when the present order is the wrong one. With order 2 and the first name left of the
// last name both sides are true and the columns swap; with order 1 and the same positions they
// differ and nothing moves.
void CSTAListSubView::SetNameColumns(int order) {
    QHeaderView* header = list_->header();
    const int first = header->visualIndex(kFirst);
    const int last = header->visualIndex(kLast);
    if ((order == 2) == (first < last))
        header->swapSections(first, last);
}

// Stores the logical column at each visual place, the form the constructor applies again. Mobile
// dragged to the front gives 6, 0, 1, 2 and so on. The hidden key column is counted too, which
// makes the length match kColumnCount.
void CSTAListSubView::SaveColumnOrder() {
    QHeaderView* header = list_->header();
    std::vector<int32_t> order(size_t(header->count()));
    for (int visual = 0; visual < header->count(); ++visual)
        order[size_t(visual)] = header->logicalIndex(visual);
    host_.Settings().columnOrders[kStationList] = order;
}

CSTAInfo* CSTAListSubView::StationOfRow(int row) const {
    bool ok = false;
    const int port = Cell(row, kKey).toInt(&ok);
    return ok ? host_.Stations().FindStation(uint16_t(port)) : nullptr;
}

QString CSTAListSubView::DialDigits(const QString& text) const {
    return ComposeDialNumber(text, host_.DialCodes(), host_.Settings().internationalCode)
        .digits.trimmed();
}

void CSTAListSubView::SendKeys(const QString& keys) {
    CStationKeys(view_, lsd::kNoPort, QString(), QString()).Key(keys);
}

// The own state picks the keys. Idle or do-not-disturb sends the access code and number, so code 9
// with 5551234 goes out as 95551234. When busy, a pending conference takes the number and its flag
// is cleared; without one only a double click dials, so Enter does nothing. In any state not
// tested here nothing is sent.
void CSTAListSubView::DialOutside(const QString& digits, bool doubleClick) {
    const QString keys = host_.Settings().coAccessCode + digits;
    CQVNReplyHandler& reply = host_.Session().ReplyHandler();
    const uint8_t own = reply.GetMyStatus();
    if (own == 0x40 && reply.IsIdleOrDnd()) {
        SendKeys(keys);
    } else if (own == lsd::kBusy) {
        if (view_.ConfMode() == 1) {
            SendKeys(keys);
            view_.SetConfMode(0);
        } else if (doubleClick) {
            SendKeys(keys);
        }
    } else if (own == lsd::kIcm || own == lsd::kCo) {
        // A transfer of the call in hand.
        CStationKeys(view_, lsd::kNoPort, QString(), QString()).Key("T").Key(keys);
    }
}

// The first code whose cell yields digits decides, and later ones are not tried. With the order 0,
// 12, 17 a row without a station number but with a business phone dials the business phone. At
// most three codes are read, and an unknown one is passed over.
void CSTAListSubView::RunSearchOrder(int row, bool enter) {
    const std::array<int32_t, 4>& codes = host_.Settings().searchOrder;
    for (int i = 0; i < 3; ++i) {
        const int code = codes[size_t(i)];
        if (code == lsd::kSearchEnd)
            return;
        if (code == lsd::kSearchStation) {
            const QString digits = FilterDialChars(Cell(row, kNumber));
            if (digits.isEmpty())
                continue;
            // Enter finds the station through the number in the row, a double click through the
            // row's hidden port.
            CSTAInfo* s =
                enter ? host_.Stations().FindStation(host_.Stations().GetPortByNumber(digits))
                      : StationOfRow(row);
            const bool busy = view_.MyStatus() == lsd::kBusy && view_.ConfMode() == 1;
            if (!enter && !s) {
                SendKeys(digits);
            } else if (busy) {
                if (s)
                    s->DoAction(view_, std::nullopt);
                else
                    SendKeys(digits);
                // Cleared only after the action, since the station can read the conference flag
                // through the view while it acts.
                view_.SetConfMode(0);
            } else if (enter && s) {
                s->DoAction(view_, std::nullopt);
            } else if (enter && host_.Stations().GetPortByNumber(digits) == lsd::kNoPort) {
                // A number the station list does not know: nothing.
            } else {
                // A double click comes here with its station known and no conference pending while
                // busy: the number is sent as keys instead of running the station's action.
                SendKeys(digits);
                if (s && s->GetNetworkFlag() == 1)
                    view_.SetConfMode(0);
            }
            return;
        }
        if (code == lsd::kSearchBusiness || code == lsd::kSearchMobile) {
            const QString digits =
                DialDigits(Cell(row, code == lsd::kSearchBusiness ? kBusiness : kMobile));
            if (digits.isEmpty())
                continue;
            // Enter passes false here, which keeps it from dialling during a busy state without a
            // pending conference.
            DialOutside(digits, !enter);
            return;
        }
    }
}

void CSTAListSubView::OnDoubleClick(int row, int column) {
    if (row < 0 || !view_.IsLoggedOn())
        return;
    // The status cell has no text of its own, so the number stands in for it. In the other columns
    // a blank cell ends the double click, even where the search order could have found a number.
    const QString text = Cell(row, column == kStatus ? kNumber : column);
    if (text.isEmpty())
        return;
    const QString digits = DialDigits(text);
    switch (column) {
    case kStatus:
    case kNumber: {
        CSTAInfo* s = StationOfRow(row);
        if (!s)
            return;
        // The tests run from the direct case to the special ones: other system types and the own
        // station act at once, a network station is dialled by its digits, and more than one idle
        // MDN opens the pick list.
        if (!IsLongIdSystem(view_.SystemType()) || s->GetPort() == view_.MyId()) {
            s->DoAction(view_, std::nullopt);
        } else if (s->GetNetworkFlag() == 1) {
            SendKeys(digits);
        } else if (host_.Stations().CountIdleMdn(s->GetPort()) > 1) {
            // visualItemRect spans the whole row, so the cell's left edge and width are taken from
            // the column; the result is in screen coordinates, as the pick list takes them.
            const QRect cell = list_->visualItemRect(list_->Row(row));
            const int left = list_->header()->sectionViewportPosition(column);
            const QRect rect(list_->viewport()->mapToGlobal(QPoint(left, cell.top())),
                             QSize(list_->columnWidth(column), cell.height()));
            view_.ShowMdnPickList(rect, s->GetPort());
        } else {
            s->DoAction(view_, std::nullopt);
        }
        return;
    }
    case kBusiness:
    case kMobile:
        if (!digits.isEmpty())
            DialOutside(digits, true);
        return;
    case kForward:
        return;
    default:
        // The names, the department and the message end up here, as they hold nothing to dial
        // themselves.
        RunSearchOrder(row, false);
    }
}

// Only the topmost selected row is used, even when several are marked.
void CSTAListSubView::OnEnter() {
    if (!view_.IsLoggedOn())
        return;
    for (int i = 0; i < list_->GetItemCount(); ++i) {
        if (list_->Row(i)->isSelected()) {
            RunSearchOrder(i, true);
            return;
        }
    }
}

// The old selection is dropped first, so a click with no marked row leaves none behind and opens
// no menu.
void CSTAListSubView::OnRightClick() {
    view_.ClearSelection();
    bool any = false;
    for (int i = 0; i < list_->GetItemCount(); ++i) {
        if (!list_->Row(i)->isSelected())
            continue;
        any = true;
        const QString number = Cell(i, kNumber);
        // Made anew for each row, so one station's e-mail or mobile number cannot carry over to
        // the next when a lookup fills in nothing.
        ContactInfo contact;
        host_.Session().Directory().LookupPhoneBook(0, number, &contact, 1);
        view_.AddSelection(number, contact.email, contact.mobilePhone);
    }
    if (any)
        msg::postMessage(&view_, msg::WM_STA_RIGHT_MENU);
}

// Enter is acted on but not consumed: the event goes on to the list as usual.
bool CSTAListSubView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == list_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            OnEnter();
    }
    return QWidget::eventFilter(watched, e);
}

void CSTAListSubView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The same colour the station view paints behind this pane.
    p.fillRect(rect(), QColor(0xE3, 0xE1, 0xDA));
}
