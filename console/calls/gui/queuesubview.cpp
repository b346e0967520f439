#include "calls/gui/queuesubview.h"

#include "calls/callqueue.h"
#include "calls/contactplugin.h"
#include "calls/gui/callpopupwindow.h"
#include "calls/gui/callwindowshost.h"
#include "calls/queuecall.h"
#include "common/framesettings.h"
#include "common/wndregistry.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/receive/pbxcatalog.h"
#include "ui/skinbutton.h"

#include <QCoreApplication>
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
constexpr uint8_t kRinging = 2;
constexpr uint8_t kHeld = 6;

} // namespace queuesubview_detail

namespace qsv = queuesubview_detail;

CQueueSubView::CQueueSubView(CCallQueue& queue, ICallWindowsHost& host, CWndRegistry& registry,
                             QWidget* parent)
    : QWidget(parent), queue_(queue), host_(host), registry_(registry),
      popup_(std::make_unique<CCallPopupWindow>()),
      plugin_(std::make_unique<CContactPlugin>(host.ContactPluginPath())),
      transfer_(host.RequestContext()) {
    registry_.SetView(wnd::kViewQueueSub, this);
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
    resize(kWidth, 0);
}

CQueueSubView::~CQueueSubView() {
    if (registry_.GetView(wnd::kViewQueueSub) == this)
        registry_.SetView(wnd::kViewQueueSub, nullptr);
    popup_->Create(nullptr, nullptr);
}

// ---- rows ----

QString CQueueSubView::RowNumber(const CQueueCall& call) const {
    return queue_.GetRowNumber(call);
}

bool CQueueSubView::RowShows(const CSkinButton& row, const CQueueCall& call) const {
    if (call.IsOutside())
        return row.GetCONumber() == call.GetPort();
    return CCallQueue::IsSameCall(row.GetQueueCall(), &call) != 0;
}

CSkinButton* CQueueSubView::NewRow(CQueueCall& call) {
    auto* row = new CSkinButton(this);
    const int id = AllocRowId();
    row->kind = 1;
    row->setObjectName(QString::number(id));
    row->SetTimerId(id);
    row->SetCONumber(call.IsOutside() ? call.GetPort() : kNoPort);
    row->SetDID(call.GetDID(), call.GetDIDName());
    row->SetFromName(call.GetFromName());
    const int icon = call.GetIconId();
    row->SetBitmaps(icon, qsv::kTransparent, icon, qsv::kTransparent, icon, qsv::kTransparent);
    row->numberText = RowNumber(call);
    row->SetQueueCall(&call);
    row->nameText = call.GetName();
    row->StartTimer(1);
    row->EnableDrop();
    for (int slot = 0; slot < int(qsv::kRowColours.size()); ++slot)
        row->SetColor(slot, qsv::kRowColours[size_t(slot)], true);
    row->setFocusPolicy(Qt::StrongFocus);
    row->show();
    return row;
}

void CQueueSubView::AddOrUpdateRow(CQueueCall& call) {
    if (call.GetState() == 0)
        return;
    bool matched = false;
    for (CSkinButton* row : rows_) {
        if (!RowShows(*row, call))
            continue;
        const int icon = call.GetIconId();
        row->SetBitmaps(icon, qsv::kTransparent, icon, qsv::kTransparent, icon, qsv::kTransparent);
        row->update();
        matched = true;
    }
    if (matched || !call.IsActive()) {
        PlaceRows();
        return;
    }
    rows_.push_back(NewRow(call));
    PlaceRows();
    if (!host_.IsMainWindowActive())
        PopupCall(call);
    if (host_.Settings().outlookPopupUse != 0)
        PopupContact(call);
}

void CQueueSubView::DeleteRow(CSkinButton* row) {
    FreeRowId(row->GetTimerId());
    row->StopTimer();
    // Deleted once control is back in the event loop: a drag from the row may be running.
    row->hide();
    row->deleteLater();
}

void CQueueSubView::RemoveRow(const CQueueCall& call) {
    if (popupCall_ == &call && popup_->GetState() != CCallPopupWindow::kHidden)
        popup_->Hide();
    if (popupCall_ == &call)
        popupCall_ = nullptr;
    std::erase_if(rows_, [&](CSkinButton* row) {
        if (!RowShows(*row, call))
            return false;
        DeleteRow(row);
        return true;
    });
    PlaceRows();
}

void CQueueSubView::ClearRows() {
    for (CSkinButton* row : rows_)
        DeleteRow(row);
    rows_.clear();
    if (popup_->GetState() != CCallPopupWindow::kHidden)
        popup_->Hide();
    popupShown_ = false;
    popupCall_ = nullptr;
    transfer_.Clear();
    ResetRowIds();
    PlaceRows();
}

void CQueueSubView::PlaceRows() {
    const int rowsHeight = int(rows_.size()) * kRowPitch;
    scrollBar_->setRange(0, std::max(0, rowsHeight - height()));
    scrollBar_->setPageStep(std::max(1, height()));
    scrollBar_->setSingleStep(kRowPitch);
    const int top = -scrollBar_->value();
    for (size_t k = 0; k < rows_.size(); ++k)
        rows_[k]->setGeometry(0, top + kRowPitch * int(k), kRowWidth, kRowHeight);
}

// ---- row ids ----

int CQueueSubView::AllocRowId() {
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
    rowIdUsed_.fill(false);
}

int CQueueSubView::IsAnswered() const {
    return queue_.HasAnsweredCall();
}

int CQueueSubView::HasHoldRow() const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const CSkinButton* row) {
                           return row->GetQueueCall() &&
                                  row->GetQueueCall()->GetState() == qsv::kHeld;
                       })
               ? 1
               : 0;
}

// ---- answering ----

void CQueueSubView::AnswerFirst() {
    if (rows_.empty())
        return;
    const CSkinButton* first = rows_.front();
    if (first->GetCONumber() == kNoPort)
        msg::postMessage(this, msg::WM_ANSWER_ICM, 0, 0, first->numberText.toUtf8());
    else
        msg::postMessage(this, msg::WM_ANSWER_CO, 0, first->GetCONumber());
}

void CQueueSubView::PrepareAnswer() {
    if (!host_.IsMainWindowActive())
        host_.BringMainWindowBack();
    // Only the window: the pop-up's state and the shown flag stay as they are.
    if (popup_->isVisible())
        popup_->hide();
}

bool CQueueSubView::OnAnswerIcm(const QString& number) {
    PrepareAnswer();
    return queue_.AnswerIcm(number) != 0;
}

bool CQueueSubView::OnAnswerCo(uint16_t coNumber) {
    PrepareAnswer();
    return queue_.AnswerCo(coNumber) != 0;
}

void CQueueSubView::SendDroppedNumber(const QString& station, const QString& number,
                                      uint16_t coNumber) {
    transfer_.Transfer(station, [this, number, coNumber] {
        return coNumber == kNoPort ? OnAnswerIcm(number) : OnAnswerCo(coNumber);
    });
}

// ---- call pop-up and contact plug-in ----

void CQueueSubView::PopupCall(const CQueueCall& call) {
    if (popupShown_) {
        // A second call while the pop-up is up: the main window itself comes back.
        host_.BringMainWindowBack();
        return;
    }
    popupShown_ = true;
    popupCall_ = &call;
    PopupCaller shown;
    shown.callKind = call.GetCallKind();
    shown.name = call.GetName();
    shown.coNumber = call.GetPort();
    shown.number = call.GetCallerNumber();
    // An intercom caller in a hotel suite shows as the suite's main room.
    if (!call.IsOutside())
        shown.number = queue_.SuiteForm(shown.number);
    popup_->SetCall(shown);
    popup_->raise();
    popup_->ShowCall(QStringLiteral("Calling"), kPopupSlideInMs, kPopupDisplayMs, kPopupSlideOutMs,
                     1);
}

void CQueueSubView::PopupContact(const CQueueCall& call) {
    if (call.GetCLI().isEmpty() || call.GetCallKind() == 0 || call.GetState() != qsv::kRinging)
        return;
    const CFrameSettings& s = host_.Settings();
    plugin_->Popup(call.GetCLI(), s.countryCode, s.areaCode, s.prefixCodes[0], s.prefixCodes[1],
                   s.prefixCodes[2]);
}

// ---- window ----

void CQueueSubView::MoveToPane(int parentHeight) {
    setGeometry(kLeft, kTop, kWidth, std::max(0, parentHeight - (kTop + kLeft)));
}

void CQueueSubView::LayoutPane(int, int height, int) {
    MoveToPane(height);
}

void CQueueSubView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    scrollBar_->setGeometry(kRowWidth, 0, std::max(0, width() - kRowWidth), height());
    PlaceRows();
}

void CQueueSubView::wheelEvent(QWheelEvent* e) {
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
        OnAnswerCo(uint16_t(m.lParam));
        return 0;
    default:
        return 0;
    }
}
