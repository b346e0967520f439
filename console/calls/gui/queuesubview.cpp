/*
 * Keeps one button per queued call in two parallel vectors, rows_ and facts_, where the same index
 * means the same call, so both must be added to and erased from together. The queue's updates
 * arrive by key: a new key makes a row and may raise the call pop-up or the contact plug-in, a
 * known key changes only the picture and the held flag. Posted answer messages and dropped calls
 * both end in OnAnswerIcm or OnAnswerCo, which clear the way on screen before they ask the queue.
 * PlaceRows sets the scroll range and the row positions whenever rows, size or scroll value
 * change.
 */
#include "calls/gui/queuesubview.h"

#include "calls/callqueue.h"
#include "calls/contactplugin.h"
#include "calls/gui/callpopupwindow.h"
#include "calls/gui/callwindowshost.h"
#include "common/framesettings.h"
#include "common/wndregistry.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/receive/pbxcatalog.h"
#include "ui/skinbutton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace queuesubview_detail {

constexpr uint32_t kFace = 0xDAE1E3;
constexpr uint32_t kTransparent = 0xFFFFFF;
// A row's colour slots 0 to 5.
constexpr std::array<uint32_t, 6> kRowColours{0xC7D2D7, 0x000000, 0xDAE1E3,
                                              0x000000, 0xD8DFFF, 0x000000};
constexpr uint16_t kTraceRows = tracecat::kRecvLog; // category 0x20

} // namespace queuesubview_detail

namespace qsv = queuesubview_detail;

CQueueSubView::CQueueSubView(CCallQueue& queue, ICallWindowsHost& host, CWndRegistry& registry,
                             QWidget* parent)
    : QWidget(parent), queue_(queue), host_(host), registry_(registry),
      popup_(std::make_unique<CCallPopupWindow>()),
      plugin_(std::make_unique<CContactPlugin>(host.ContactPluginPath())),
      transfer_(host.RequestContext()) {
    registry_.SetView(wnd::kViewQueueSub, this);
    // paintEvent fills the whole area itself, so Qt need not paint a background first.
    setAutoFillBackground(false);
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { PlaceRows(); });
    ResetRowIds();
    popup_->Create(this, [this] { OnPopupClosed(); });
    popup_->InitSkin(host_.UserType() == QLatin1String("Pelmar"));
    // A plug-in that is there but cannot be used is told once; one that is not installed is
    // no trouble at all.
    if (plugin_->GetState() == CContactPlugin::State::NotLoadable)
        notice_.Post(QCoreApplication::applicationName(),
                     QStringLiteral("Load Outlook Popup Dll failed"));
    else if (plugin_->GetState() == CContactPlugin::State::NoExport)
        notice_.Post(QCoreApplication::applicationName(),
                     QStringLiteral("The function dllPopupOutlookContact is not exist"));
    // The height stays 0 until the pane layout gives one through MoveToPane.
    resize(kWidth, 0);
}

CQueueSubView::~CQueueSubView() {
    // The slot is emptied only if it still holds this view, so a view registered there later keeps
    // its place.
    if (registry_.GetView(wnd::kViewQueueSub) == this)
        registry_.SetView(wnd::kViewQueueSub, nullptr);
    // The callback given in the constructor captures this view, so it is replaced by none before
    // the members are destroyed.
    popup_->Create(nullptr, nullptr);
}

// ---- rows ----

CSkinButton* CQueueSubView::NewRow(const QueueRow& call) {
    auto* row = new CSkinButton(this);
    // One id serves as object name and timer id, and DeleteRow reads it back from the timer id to
    // free it. When all 100 are taken the id is 0 and the row is made all the same.
    const int id = AllocRowId();
    row->kind = 1;
    row->setObjectName(QString::number(id));
    row->SetTimerId(id);
    row->SetCONumber(call.coNumber);
    row->SetDID(call.did, call.didName);
    row->SetFromName(call.fromName);
    row->SetBitmaps(call.icon, qsv::kTransparent, call.icon, qsv::kTransparent, call.icon,
                    qsv::kTransparent);
    row->numberText = call.number;
    row->LinkCall(call.callKind, call.callerNumber);
    row->nameText = call.name;
    row->StartTimer(1);
    row->EnableDrop();
    for (int slot = 0; slot < int(qsv::kRowColours.size()); ++slot)
        row->SetColor(slot, qsv::kRowColours[size_t(slot)], true);
    // Rows take the focus by Tab and by click; the filter below sees that focus arrive and scrolls
    // the row into view.
    row->setFocusPolicy(Qt::StrongFocus);
    row->installEventFilter(this);
    row->show();
    return row;
}

void CQueueSubView::AddOrUpdateRow(const QueueRow& call) {
    bool matched = false;
    for (size_t k = 0; k < rows_.size(); ++k) {
        if (facts_[k].key != call.key)
            continue;
        // Numbers and names stay as they were when the row was made. The loop runs on after a
        // match, so any further row with this key changes too.
        facts_[k].icon = call.icon;
        facts_[k].held = call.held;
        rows_[k]->SetBitmaps(call.icon, qsv::kTransparent, call.icon, qsv::kTransparent, call.icon,
                             qsv::kTransparent);
        rows_[k]->update();
        matched = true;
    }
    if (matched) {
        PlaceRows();
        return;
    }
    rows_.push_back(NewRow(call));
    facts_.push_back({call.key, call.icon, call.held});
    // Placing comes before scrolling, because the scroll range must already count the new row.
    PlaceRows();
    KeepFocusedRowInView();
    if (!host_.IsMainWindowActive())
        PopupCall(call);
    if (host_.Settings().outlookPopupUse != 0)
        PopupContact(call);
}

// Leaves rows_ and facts_ alone; the caller must drop the pointer from them. The id is free at
// once, so a new row may take it while the old button still waits for its deletion.
void CQueueSubView::DeleteRow(CSkinButton* row) {
    FreeRowId(row->GetTimerId());
    row->StopTimer();
    // Deleted once control is back in the event loop: a drag from the row may be running.
    row->hide();
    row->deleteLater();
}

void CQueueSubView::RemoveRow(uint32_t key) {
    if (popupKey_ == key && popup_->GetState() != CCallPopupWindow::kHidden)
        popup_->Hide();
    if (popupKey_ == key)
        popupKey_ = 0;
    // Runs from the end so that an erase does not shift rows still to be checked. With keys 5, 7,
    // 5 and key 5 to remove, index 2 goes, 1 stays, 0 goes.
    for (size_t k = rows_.size(); k-- > 0;) {
        if (facts_[k].key != key)
            continue;
        DeleteRow(rows_[k]);
        rows_.erase(rows_.begin() + ptrdiff_t(k));
        facts_.erase(facts_.begin() + ptrdiff_t(k));
    }
    PlaceRows();
    KeepFocusedRowInView();
}

void CQueueSubView::ClearRows() {
    for (CSkinButton* row : rows_)
        DeleteRow(row);
    rows_.clear();
    facts_.clear();
    if (popup_->GetState() != CCallPopupWindow::kHidden)
        popup_->Hide();
    popupShown_ = false;
    popupKey_ = 0;
    transfer_.Clear();
    // DeleteRow has freed the ids of the listed rows, so an id still counted here belongs to no
    // row in the list.
    ResetRowIds();
    PlaceRows();
}

// Five rows need 280 pixels; in a view 200 high the range is 0 to 80. Scrolled to 80, the first
// row sits at -80 and the last at 144, its bottom at 199.
void CQueueSubView::PlaceRows() {
    const int rowsHeight = int(rows_.size()) * kRowPitch;
    scrollBar_->setRange(0, std::max(0, rowsHeight - height()));
    scrollBar_->setPageStep(std::max(1, height()));
    scrollBar_->setSingleStep(kRowPitch);
    // Read after setRange, which pulls the value back when the range has shrunk. That change calls
    // PlaceRows again through valueChanged; the inner call finds the range already set and goes no
    // deeper.
    const int top = -scrollBar_->value();
    for (size_t k = 0; k < rows_.size(); ++k)
        rows_[k]->setGeometry(0, top + kRowPitch * int(k), kRowWidth, kRowHeight);
}

void CQueueSubView::ScrollToRow(const QWidget* row) {
    // The pointer is only compared, so null or a widget that is no row simply ends the call.
    const auto at = std::find(rows_.begin(), rows_.end(), row);
    if (at == rows_.end())
        return;
    // Whole in view: scrolled up to its top, or down to its bottom.
    const int top = kRowPitch * int(at - rows_.begin());
    const int value = scrollBar_->value();
    // In a view 200 high at scroll 0, the fifth row spans 224 to 279 and the value becomes 79. A
    // view lower than one row shows the row's top. setValue moves the rows through valueChanged.
    if (top < value || kRowHeight > height())
        scrollBar_->setValue(top);
    else if (top + kRowHeight > value + height())
        scrollBar_->setValue(top + kRowHeight - height());
}

void CQueueSubView::KeepFocusedRowInView() {
    ScrollToRow(window()->focusWidget());
}

bool CQueueSubView::eventFilter(QObject* watched, QEvent* e) {
    // The call the keyboard acts on is always in sight, however the focus came to it.
    if (e->type() == QEvent::FocusIn)
        ScrollToRow(qobject_cast<QWidget*>(watched));
    return QWidget::eventFilter(watched, e);
}

// ---- row ids ----

int CQueueSubView::AllocRowId() {
    // Takes the lowest free slot: with 100000 and 100001 in use the result is 100002.
    for (int i = 0; i < kRowIdCount; ++i) {
        if (!rowIdUsed_[size_t(i)]) {
            rowIdUsed_[size_t(i)] = true;
            return kFirstRowId + i;
        }
    }
    return 0;
}

void CQueueSubView::FreeRowId(int id) {
    const int i = id - kFirstRowId;
    // Ids outside the pool are ignored, among them the 0 that AllocRowId returns when the pool is
    // full.
    if (i >= 0 && i < kRowIdCount)
        rowIdUsed_[size_t(i)] = false;
}

int CQueueSubView::UsedRowIds() const {
    return int(std::count(rowIdUsed_.begin(), rowIdUsed_.end(), true));
}

void CQueueSubView::ResetRowIds() {
    if (const int used = UsedRowIds(); used > 0) {
        if (ITraceSink* sink = host_.TraceSink())
            sink->Trace(qsv::kTraceRows,
                        QLatin1StringView(kSentTracePrefix) + QStringLiteral("STN_BTN_INFORM>> ") +
                            QStringLiteral("Not Cleared Btn Count : %1\n").arg(used) +
                            PbxTimeStamp());
    }
    // Done whether or not there was a trace sink to tell.
    rowIdUsed_.fill(false);
}

bool CQueueSubView::IsAnswered() const {
    // Asked of the queue, since facts_ records held calls but not answered ones.
    return queue_.HasAnsweredCall();
}

bool CQueueSubView::HasHoldRow() const {
    return std::any_of(facts_.begin(), facts_.end(), [](const RowFacts& f) { return f.held; });
}

// ---- answering ----

void CQueueSubView::AnswerFirst() {
    if (rows_.empty())
        return;
    const CSkinButton* first = rows_.front();
    // kNoPort marks a call without a CO line, which is named by its number text instead. The
    // message carries the number or line and no row pointer, so the row may be gone when it is
    // handled.
    if (first->GetCONumber() == kNoPort)
        msg::postMessage(this, msg::WM_ANSWER_ICM, 0, 0, first->numberText.toUtf8());
    else
        msg::postMessage(this, msg::WM_ANSWER_CO, 0, first->GetCONumber());
}

// Runs before the queue is asked, so the windows change even when no answer request goes out.
void CQueueSubView::PrepareAnswer() {
    if (!host_.IsMainWindowActive())
        host_.BringMainWindowBack();
    // Only the window: the pop-up's state and the shown flag stay as they are.
    if (popup_->isVisible())
        popup_->hide();
}

bool CQueueSubView::OnAnswerIcm(const QString& number) {
    PrepareAnswer();
    return queue_.AnswerIcm(number);
}

bool CQueueSubView::OnAnswerCo(uint16_t coNumber) {
    PrepareAnswer();
    return queue_.AnswerCo(coNumber);
}

void CQueueSubView::SendDroppedNumber(const QString& station, const QString& number,
                                      uint16_t coNumber) {
    // Number and line are captured by value, so the answer step depends neither on the caller's
    // variables nor on the row when it runs.
    transfer_.Transfer(station, [this, number, coNumber] {
        return coNumber == kNoPort ? OnAnswerIcm(number) : OnAnswerCo(coNumber);
    });
}

// ---- call pop-up and contact plug-in ----

void CQueueSubView::PopupCall(const QueueRow& call) {
    if (popupShown_) {
        // A second call while the pop-up is up: the main window itself comes back.
        host_.BringMainWindowBack();
        return;
    }
    // Stays true until the pop-up's close callback or ClearRows resets it. The key lets RemoveRow
    // hide the pop-up when its call leaves the queue.
    popupShown_ = true;
    popupKey_ = call.key;
    PopupCaller shown;
    shown.callKind = call.callKind;
    shown.name = call.name;
    shown.coNumber = call.port;
    shown.number = call.popupNumber;
    popup_->SetCall(shown);
    popup_->raise();
    popup_->ShowCall(QStringLiteral("Calling"), kPopupSlideInMs, kPopupDisplayMs, kPopupSlideOutMs,
                     1);
}

void CQueueSubView::PopupContact(const QueueRow& call) {
    // Calls without a caller-id, of kind 0 or not ringing are not passed on to the plug-in.
    if (call.cli.isEmpty() || call.callKind == 0 || !call.ringing)
        return;
    const CFrameSettings& s = host_.Settings();
    plugin_->Popup(call.cli, s.countryCode, s.areaCode, s.prefixCodes[0], s.prefixCodes[1],
                   s.prefixCodes[2]);
}

// ---- window ----

void CQueueSubView::MoveToPane(int parentHeight) {
    // A parent 500 high gives 375: 119 above and 6 left free below. Under 125 the height is 0.
    setGeometry(kLeft, kTop, kWidth, std::max(0, parentHeight - (kTop + kLeft)));
}

void CQueueSubView::LayoutPane(int, int height, int) {
    MoveToPane(height);
}

void CQueueSubView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The bar takes what the rows leave of the width: 311 less 293 is 18 pixels.
    scrollBar_->setGeometry(kRowWidth, 0, std::max(0, width() - kRowWidth), height());
    PlaceRows();
}

void CQueueSubView::wheelEvent(QWheelEvent* e) {
    // The scroll bar turns the wheel into a new value, and its valueChanged moves the rows.
    QCoreApplication::sendEvent(scrollBar_, e);
}

void CQueueSubView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), gfx::fromColorRef(qsv::kFace));
}

intptr_t CQueueSubView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_ANSWER_ICM:
        OnAnswerIcm(QString::fromUtf8(m.data));
        return 0;
    case msg::WM_ANSWER_CO:
        // The line number travels in lParam and is cut back to 16 bits here. Whether a request
        // went out is not reported to the sender; the result is 0 either way.
        OnAnswerCo(uint16_t(m.lParam));
        return 0;
    default:
        return 0;
    }
}
