/*
 * Trace lines reach OnTraceLine directly through TraceOut or as WM_TRACE_LINE messages, and from
 * there go to two independent sinks, the list and the log file. The list is filtered by the mask,
 * by visibility and by the receive button; the log depends only on traceSave and an open file.
 * Scrolling and flushing are put off, one by a posted message and the other by a timer, so a burst
 * of lines pays for each once. The settings are held by reference and read afresh for each line,
 * so they must outlive the view.
 */
#include "pbxlink/gui/traceviewdlg.h"

#include "common/framesettings.h"
#include "msg/messages.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace traceview {
const QString kStopReceive = QStringLiteral("Stop Receive");
const QString kReceiveData = QStringLiteral("Receive Data");
const QString kClose = QStringLiteral("Close");
constexpr int kButtonGap = 6;
} // namespace traceview

CTraceViewDlg::CTraceViewDlg(const CFrameSettings& settings, msg::MessageTarget* mainWindow,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Trace View Dialog"));
    setModal(false);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kListId));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    clearButton_ = new QPushButton(QStringLiteral("Clear"), this);
    clearButton_->setObjectName(QString::number(kClearId));
    clearButton_->setAutoDefault(false);
    receiveButton_ = new QPushButton(traceview::kStopReceive, this);
    receiveButton_->setObjectName(QString::number(kReceiveId));
    receiveButton_->setAutoDefault(false);
    closeButton_ = new QPushButton(traceview::kClose, this);
    closeButton_->setObjectName(QString::number(kCloseId));
    closeButton_->setAutoDefault(false);
    connect(clearButton_, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(receiveButton_, &QPushButton::clicked, this, [this] { OnReceiveToggle(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { RequestClose(); });
    // Tab in reading order: Close stands between Clear and the receive button.
    setTabOrder(list_, clearButton_);
    setTabOrder(clearButton_, closeButton_);
    setTabOrder(closeButton_, receiveButton_);
    // Sized once, with the receive button still labelled "Stop Receive"; toggling its text later
    // does not measure it again.
    for (QPushButton* b : {clearButton_, receiveButton_, closeButton_})
        b->resize(b->sizeHint().expandedTo(QSize(90, 23)));
    resize(640, 420);
    // Opened whatever traceSave says now, so switching it on later finds a file ready.
    OpenLogFile();
}

CTraceViewDlg::~CTraceViewDlg() {
    log_.Close();
}

void CTraceViewDlg::OpenLogFile() {
    // The name is the program's own: the moment this view was made.
    const QString folder = CTraceLogFile::Folder();
    if (folder.isEmpty())
        return;
    const QString name = CTraceLogFile::FileNameFor(QDateTime::currentDateTime());
    log_.Open(QDir(folder).filePath(name)); // without a file the view still lists
}

void CTraceViewDlg::TraceOut(CTraceViewDlg* view, uint16_t category, const QString& text) {
    if (view)
        view->OnTraceLine(category, text);
}

bool CTraceViewDlg::TakesLines() const {
    const bool keeps = settings_.traceSave == 1 && log_.IsOpen();
    // The mask is only tested for being non-zero, so true does not promise a listing: with mask
    // 0x001 a line of category 0x040 still gets true here, and OnTraceLine then leaves it out of
    // the list.
    return keeps || (receiving_ && isVisible() && settings_.traceMask != 0);
}

void CTraceViewDlg::OnTraceLine(uint16_t category, const QString& text) {
    if (receiving_ && isVisible() && (settings_.traceMask & category) != 0) {
        // Dropping the oldest line before adding keeps the count within the limit. takeItem hands
        // over ownership, hence the delete.
        if (list_->count() >= kMaxListLines)
            delete list_->takeItem(0);
        list_->addItem(text);
        // Scrolling costs a layout of the list: one for a burst of lines, not one a line.
        if (!scrollPending_) {
            scrollPending_ = true;
            msg::postMessage(this, msg::WM_TRACE_SCROLL);
        }
    }
    if (settings_.traceSave == 1 && log_.IsOpen()) {
        log_.WriteLine(text);
        // Armed only when not already running: restarting it with each line would put the flush
        // off for as long as lines keep coming.
        if (!msg::MessageTarget::isTimerSet(kFlushTimer))
            msg::MessageTarget::setTimer(kFlushTimer, kFlushMs);
    }
}

void CTraceViewDlg::OnClear() {
    list_->clear();
}

void CTraceViewDlg::OnReceiveToggle() {
    // Stops the list only; logging goes on. Lines that arrive while stopped are not listed
    // afterwards.
    receiving_ = !receiving_;
    receiveButton_->setText(receiving_ ? traceview::kStopReceive : traceview::kReceiveData);
}

void CTraceViewDlg::ScrollToEnd() {
    // Cleared first, so the next listed line can post a new scroll request.
    scrollPending_ = false;
    // The fourth line from the end at the top: the newest lines stay in sight.
    const int top = std::max(0, list_->count() - 4);
    // The item is null when the list was cleared between the post and this call.
    if (QListWidgetItem* item = list_->item(top))
        list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

intptr_t CTraceViewDlg::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_TRACE_LINE)
        OnTraceLine(uint16_t(m.wParam), QString::fromUtf8(m.data));
    else if (m.id == msg::WM_TRACE_SCROLL)
        ScrollToEnd();
    return 0;
}

void CTraceViewDlg::onTimer(int id) {
    if (id != kFlushTimer)
        return;
    // Makes the timer one-shot: the next logged line finds it unset and arms it again.
    msg::MessageTarget::killTimer(kFlushTimer);
    log_.Flush();
}

void CTraceViewDlg::RequestClose() {
    // The frame owns the view: it destroys it and forgets it, so the next show makes a new one.
    if (mainWindow_)
        msg::postMessage(mainWindow_, msg::WM_TRACEVIEW_CLOSE);
}

void CTraceViewDlg::closeEvent(QCloseEvent* e) {
    RequestClose();
    // Ignoring the event keeps Qt from hiding the window; it stays up until the frame handles the
    // posted request.
    e->ignore();
}

void CTraceViewDlg::reject() {
    RequestClose(); // Escape closes as the close box does
}

void CTraceViewDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int w = width();
    const int h = height();
    list_->setGeometry(0, 0, w, std::max(0, h - kButtonStrip));
    const int stripTop = h - kButtonStrip;
    const auto middle = [stripTop](const QPushButton* b) {
        return stripTop + (kButtonStrip - b->height()) / 2;
    };
    clearButton_->move(0, middle(clearButton_));
    receiveButton_->move(w - receiveButton_->width(), middle(receiveButton_));
    // Uses the receive button's new position, so that one must move first. At width 640 with both
    // buttons 90 wide, receive lands at 550 and close at 454.
    closeButton_->move(receiveButton_->x() - traceview::kButtonGap - closeButton_->width(),
                       middle(closeButton_));
}
