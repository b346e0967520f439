#include "calls/gui/queueview.h"

#include "calls/callqueue.h"
#include "calls/gui/callwindowshost.h"
#include "calls/gui/paneface.h"
#include "calls/gui/parkview.h"
#include "calls/gui/queuesubview.h"
#include "calls/queuecall.h"
#include "common/langtable.h"
#include "common/wndregistry.h"
#include "msg/messages.h"
#include "ui/linkstatic.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"
#include "ui/timerbitmapbutton.h"

#include <QPainter>

namespace queueview_detail {

// The static control shows "&" as a mnemonic mark: a name or company keeps its ampersands.
QString withAmpersands(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace queueview_detail

namespace qvw = queueview_detail;

CQueueView::CQueueView(CCallQueue& queue, ICallWindowsHost& host, CWndRegistry& registry,
                       QWidget* parent)
    : QWidget(parent), queue_(queue), host_(host), registry_(registry) {
    registry_.SetView(wnd::kViewQueue, this);
    setFocusPolicy(Qt::StrongFocus);
    const QSize face = resourceImage(kPanelFace).size();
    panel_ = new CTimerBitmapButton(this);
    panel_->setObjectName(QString::number(kPanelId));
    panel_->setGeometry(QRect(QPoint(kPanelLeft, kPanelTop), face));
    panel_->SetPanelBitmap(kPanelFace);
    panel_->CreateParts();
    sub_ = new CQueueSubView(queue, host, registry, this);
    sub_->MoveToPane(height());
    ClearCallPanel();
    queue_.SetDisplay(this);
}

CQueueView::~CQueueView() {
    queue_.SetDisplay(nullptr);
    if (registry_.GetView(wnd::kViewQueue) == this)
        registry_.SetView(wnd::kViewQueue, nullptr);
}

// ---- the call panel ----

void CQueueView::SetPanelCaptions() {
    panel_->SetItem(8, 0, TranslateKey(QStringLiteral("#:queue_name")));
    panel_->SetItem(9, 0, TranslateKey(QStringLiteral("#:queue_company")));
}

void CQueueView::ShowCurrentCall(const CQueueCall& call, const QString& numberText) {
    panel_->SetItem(1, kCallPicture, QString());
    panel_->SetItem(3, 0, numberText);
    SetPanelCaptions();
    panel_->SetItem(4, 0, qvw::withAmpersands(call.GetName()));
    panel_->SetItem(7, 0, qvw::withAmpersands(call.GetCompany()));
    panel_->SetItem(22, 0, QStringLiteral("00:00"));
}

void CQueueView::ClearCallPanel() {
    // The pictures, the number, name and time go, the time stops; the caption and company
    // labels are emptied out of the way, so no label covers the face.
    panel_->ClearPanel();
    panel_->SetPanelBitmap(kPanelFace);
    for (int part : {6, 7, 8, 9}) {
        if (CLinkStatic* label = panel_->Label(part)) {
            label->SetText(QString());
            label->setGeometry(QRect());
        }
    }
}

// ---- rows ----

void CQueueView::AddOrUpdateRow(CQueueCall& call) {
    sub_->AddOrUpdateRow(call);
}

void CQueueView::RemoveRow(const CQueueCall& call) {
    sub_->RemoveRow(call);
}

void CQueueView::ClearRows() {
    sub_->ClearRows();
}

// ---- commands ----

void CQueueView::AnswerNextCall() {
    sub_->AnswerFirst();
}

void CQueueView::HoldCurrentCall() {
    if (host_.IsLoggedOn())
        queue_.HoldCurrentCall();
}

void CQueueView::ReleaseCurrentCall() {
    if (host_.IsLoggedOn())
        queue_.ReleaseCurrentCall();
}

void CQueueView::ParkCurrentCall() {
    queue_.ParkCurrentCall();
}

void CQueueView::ActivateAndFocus() {
    window()->activateWindow();
    if (!sub_->Rows().empty())
        sub_->Rows().front()->setFocus(Qt::ShortcutFocusReason);
    else
        setFocus(Qt::ShortcutFocusReason);
}

void CQueueView::PickUpPark(const QByteArray& data) {
    const QStringList texts = CParkView::UnpackPickUp(data);
    if (texts.isEmpty())
        return;
    bool ok = false;
    const uint co = texts[4].toUInt(&ok);
    if (!ok || co > 0xFFFF)
        return;
    const uint16_t line = queue_.PickUpPark(texts[0], texts[1], uint16_t(co));
    if (line != kNoPort)
        msg::postMessage(sub_, msg::WM_ANSWER_CO, 0, line);
}

intptr_t CQueueView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_VIEW_REQUEST:
        PickUpPark(m.data);
        return 0;
    case msg::WM_SETTINGS_CHANGED:
        if (queue_.HasCurrentCall())
            SetPanelCaptions();
        return 0;
    case msg::WM_LOGON:
        sub_->ResetRowIds();
        return 0;
    default:
        return 0;
    }
}

void CQueueView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintPaneFace(p, rect(), palette().color(QPalette::Dark));
}

void CQueueView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    sub_->MoveToPane(height());
}
