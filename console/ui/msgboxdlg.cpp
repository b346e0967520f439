/*
 * Shows a message under a title with OK and Cancel buttons and returns the operator's choice.
 * Setting a message stores its texts and style and lays the box out at once: the lines are counted
 * first, and the heights of box, frame and label follow from that count. Showing the box repeats
 * the layout and then centres it over a visible owner. The title label is only a placeholder whose
 * geometry tells paintEvent where to draw the title.
 */
#include "ui/msgboxdlg.h"

#include "common/appservices.h"
#include "common/langtable.h"
#include "gfx/colorref.h"
#include "ui/dialogskin.h"
#include "ui/modal.h"
#include "ui/ownerwindow.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"
#include "ui/textmetrics.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr uint32_t kBoxBackground = 0xDAE1E3;
constexpr int kDialogTitleBitmap = 173;

// Push buttons and static controls of the box answer with black text on the box's colour.
void paintLikeBox(QWidget* w) {
    QPalette p = w->palette();
    const QColor bg = gfx::fromColorRef(kBoxBackground);
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, bg);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, Qt::black);
    w->setPalette(p);
    // A plain child widget paints its Window colour only when auto-fill is on.
    w->setAutoFillBackground(true);
}

QWidget* defaultOwner(QWidget* parent) {
    if (parent)
        return parent;
    // This is null while no owner window is set; the box then has no parent and showEvent leaves
    // out the centring.
    return ui::OwnerWindow();
}

} // namespace

CMsgBoxDlg::CMsgBoxDlg(QWidget* parent)
    : QDialog(defaultOwner(parent), Qt::Dialog | Qt::FramelessWindowHint) {
    paintLikeBox(this);
    titlePlaceholder_ = new QLabel(this);
    titlePlaceholder_->setObjectName(QString::number(kIdTitle));
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QString::number(kIdFrame));
    ok_ = NewDialogButton(this, kIdOk);
    ok_->setDefault(true);
    cancel_ = NewDialogButton(this, kIdCancel);
    close_ = NewCloseButton(this, kIdClose);
    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QString::number(kIdMessage));
    messageLabel_->setWordWrap(true);
    messageLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QWidget* w : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(messageLabel_)})
        paintLikeBox(w);

    CLangTable lang(AppLangMode());
    ok_->setText(lang.Translate("#:dlg_ok"));
    cancel_->setText(lang.Translate("#:dlg_cancel"));
    connect(ok_, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    connect(close_, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    applyLayout();
}

CMsgBoxDlg::~CMsgBoxDlg() = default;

void CMsgBoxDlg::SetMessage(const QString& message, const QString& title) {
    SetMessageEx(message, title, kMsgBoxOkCancel);
}

void CMsgBoxDlg::SetMessageEx(const QString& message, const QString& title, int style) {
    message_ = message;
    title_ = title;
    style_ = style;
    setWindowTitle(title);
    applyLayout();
}

int CMsgBoxDlg::DoModal() {
    return modal::run(*this);
}

void CMsgBoxDlg::reject() {
    // QDialog calls reject() for Escape, and its own version would end with QDialog::Rejected,
    // which is 0. The override gives callers the same result as the Cancel button.
    done(IDCANCEL);
}

void CMsgBoxDlg::computeLineCount() {
    // Measured in the box's own font, before the title's bold font is chosen. Words wrap at
    // their ends, which can take a line more than the measure gives: the box grows to them, so
    // no line of the message is cut off.
    lineCount_ = CountTextLines(message_, fontMetrics(), kLineWidth);
    if (lineCount_ > 0) {
        // The label measures the text it holds, so the message must be set before heightForWidth
        // is asked.
        messageLabel_->setText(message_);
        const int wrapped = messageLabel_->heightForWidth(kMessageWidth);
        const int lineHeight = messageLabel_->fontMetrics().lineSpacing();
        // The division rounds up to whole lines: a wrapped height of 50 at 20 pixels a line gives
        // (50 + 19) / 20 = 3.
        lineCount_ = std::max(lineCount_, (wrapped + lineHeight - 1) / lineHeight);
    }
}

void CMsgBoxDlg::applyLayout() {
    computeLineCount();
    const int n = lineCount_;
    // From two lines on, each line adds 22 pixels: two give a height of 117 and a frame bottom of
    // 103, three give 139 and 125. One line has fixed sizes, larger than the 95 and 81 of the
    // formula.
    const int height = n == 1 ? 103 : 22 * n + 73;
    const int frameBottom = n == 1 ? 91 : 22 * n + 59;
    setFixedSize(374, height);
    ok_->setGeometry(276, 36, 84, 22);
    cancel_->setGeometry(276, 68, 84, 22);
    close_->setGeometry(354, 4, 16, 18);
    titlePlaceholder_->setGeometry(10, 4, 338, 18);
    frame_->setGeometry(12, 28, 254, frameBottom - 28);
    messageLabel_->setText(message_);
    // The label ends inside the frame: for 4 lines at 53 + 76 = 129, with the frame's bottom at
    // 147.
    messageLabel_->setGeometry(18, 53, kMessageWidth, 19 * n);
    // The frame is a sibling that fills its own background, so the label has to lie above it to be
    // seen.
    messageLabel_->raise();
    // A button is hidden only by the style that asks for the other one alone; a style equal to
    // neither shows both.
    ok_->setVisible(style_ != kMsgBoxCancel);
    cancel_->setVisible(style_ != kMsgBoxOk);
}

void CMsgBoxDlg::showEvent(QShowEvent* e) {
    // Lines are counted again with the font in force now, and the size must be final before the
    // centring uses it.
    applyLayout();
    titlePlaceholder_->hide();
    if (QWidget* owner = parentWidget(); owner && owner->isVisible()) {
        const QPoint centre = owner->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    QDialog::showEvent(e);
}

void CMsgBoxDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The band is as high as the dialog-title bitmap less one; the bitmap itself is not drawn.
    const QImage band = resourceImage(kDialogTitleBitmap);
    const int bandHeight = band.isNull() ? 25 : band.height() - 1;
    dialogskin::Paint(p, rect(), bandHeight, *this);

    titleFont_.SetHeight(14);
    titleFont_.SetBold(true);
    titleFont_.SelectInto(p);
    p.setPen(Qt::black);
    const QRect titleArea = titlePlaceholder_->geometry();
    // A long title is cut off at x = 348, short of the close button at 354.
    p.setClipRect(titleArea);
    p.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
    titleFont_.RestoreFrom(p);
}

int RunMsgBox(const QString& message, const QString& title, int style) {
    CMsgBoxDlg box;
    box.SetMessageEx(message, title, style);
    return box.DoModal();
}
