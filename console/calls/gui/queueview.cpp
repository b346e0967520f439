/*
 * Shows the call queue's changes on screen and carries the user's call commands back to the queue.
 * Changes arrive as batches in OnQueueNotices, which splits them between the panel of the current
 * call and the rows of the sub view. Commands go the other way, to the queue or, for answering, to
 * the sub view. The queue holds a pointer to this window, so the constructor registers it last and
 * the destructor withdraws it first.
 */
#include "calls/gui/queueview.h"

#include "calls/callqueue.h"
#include "calls/gui/callwindowshost.h"
#include "calls/gui/paneface.h"
#include "calls/gui/parkview.h"
#include "calls/gui/queuesubview.h"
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
    // Doubles each "&" once: "R&D" becomes "R&&D" and is drawn as "R&D". Text that has been
    // through here must not pass again, or the extra marks become visible.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace queueview_detail

namespace qvw = queueview_detail;

CQueueView::CQueueView(CCallQueue& queue, ICallWindowsHost& host, CWndRegistry& registry,
                       QWidget* parent)
    : QWidget(parent), queue_(queue), host_(host), registry_(registry) {
    registry_.SetView(wnd::kViewQueue, this, wnd::offers<IQueueViewFocus, IQueueCommands>);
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
    // Comes last because OnQueueNotices uses panel_ and sub_ without a null check.
    queue_.SetDisplay(this);
}

CQueueView::~CQueueView() {
    queue_.SetDisplay(nullptr);
    // The slot is emptied only while it still holds this window, so the entry of another window
    // registered there since stays in place.
    if (registry_.GetView(wnd::kViewQueue) == this)
        registry_.SetView(wnd::kViewQueue, nullptr);
}

// ---- the call panel ----

void CQueueView::SetPanelCaptions() {
    panel_->SetItem(8, 0, TranslateKey(QStringLiteral("#:queue_name")));
    panel_->SetItem(9, 0, TranslateKey(QStringLiteral("#:queue_company")));
}

void CQueueView::ShowCurrentCall(const QueuePanel& call) {
    panel_->SetItem(1, kCallPicture, QString());
    panel_->SetItem(3, 0, call.number);
    // ClearCallPanel empties the captions along with the values, so each call shown has to set
    // them again.
    SetPanelCaptions();
    panel_->SetItem(4, 0, qvw::withAmpersands(call.name));
    panel_->SetItem(7, 0, qvw::withAmpersands(call.company));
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

// ---- the queue's notices, in the order of its changes ----

void CQueueView::OnQueueNotices(const QueueNotices& batch) {
    // Order decides the result: PanelCleared followed by PanelShown leaves the new call on show,
    // while the reverse leaves the panel empty.
    for (const QueueNotice& n : batch) {
        switch (n.kind) {
        case QueueNotice::Kind::PanelShown:
            ShowCurrentCall(n.panel);
            break;
        case QueueNotice::Kind::PanelCleared:
            ClearCallPanel();
            break;
        case QueueNotice::Kind::RowShown:
            sub_->AddOrUpdateRow(n.row);
            break;
        case QueueNotice::Kind::RowRemoved:
            sub_->RemoveRow(n.row.key);
            break;
        case QueueNotice::Kind::RowsCleared:
            sub_->ClearRows();
            break;
        }
    }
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
    // kNoPort means the queue has no line to answer, so nothing is posted.
    if (line != kNoPort)
        msg::postMessage(sub_, msg::WM_ANSWER_CO, 0, line);
}

intptr_t CQueueView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_VIEW_REQUEST:
        PickUpPark(m.data);
        return 0;
    case msg::WM_SETTINGS_CHANGED:
        // With no current call the captions stay empty; setting them here would put labels over
        // the cleared face.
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
    // The sub view's place depends on this window's height, so it is moved at each resize, as it
    // was once in the constructor.
    sub_->MoveToPane(height());
}
