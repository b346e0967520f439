/*
 * Takes a small caller window through hidden, sliding in, shown and sliding out, with one timer
 * for each of the three visible phases. InitSkin sets the size the slide is computed from, and
 * SetCall must come before ShowCall, which reads the kind and number it stored. StartSlide picks
 * the screen edge and fixes the start point and tick times, the timer steps move the window
 * between start_ and ShownPosition, and Hide clears the call and tells the owner.
 */
#include "calls/gui/callpopupwindow.h"

#include "common/langtable.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "ui/resourceimage.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace callpopupwindow_detail {

// A rectangle by its edges; one turned inside out is empty.
QRect edges(int left, int top, int right, int bottom) {
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// QRect::right() gives the last column inside, x + width - 1; the slide needs the first one
// outside.
int rightOf(const QRect& r) {
    return r.x() + r.width();
}

int bottomOf(const QRect& r) {
    return r.y() + r.height();
}

// One slide step every `ms / half` milliseconds, never less than one.
int tickOf(int ms, int half) {
    // Half the distance is the number of steps, as each moves 2 pixels: 500 ms over 280 pixels
    // gives 500 / 140 = 3 ms a tick. The clamps take care of negative times and a zero half.
    return std::max(1, std::max(0, ms) / std::max(1, half));
}

// One slide step from `from` towards `to`, never past it.
QPoint stepTowards(QPoint from, QPoint to) {
    // The clamp makes the last step land exactly on the target, as onTimer compares positions for
    // equality: from 5 to 8 it goes to 7, then 8. An axis already there stays.
    const auto axis = [](int start, int end) {
        return start < end ? std::min(start + CCallPopupWindow::kStep, end)
                           : std::max(start - CCallPopupWindow::kStep, end);
    };
    return {axis(from.x(), to.x()), axis(from.y(), to.y())};
}

} // namespace callpopupwindow_detail

namespace cpw = callpopupwindow_detail;

CCallPopupWindow::CCallPopupWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    resize(kDefaultWidth, kDefaultHeight);
    if (const QImage icon = resourceImage(kIcon); !icon.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

CCallPopupWindow::~CCallPopupWindow() = default;

void CCallPopupWindow::Create(msg::MessageTarget* owner, std::function<void()> onClosed) {
    owner_ = owner;
    onClosed_ = std::move(onClosed);
}

void CCallPopupWindow::InitSkin(bool partner) {
    skin_ = resourceImage(partner ? kPartnerSkin : kSkin);
    // Without its picture the pop-up keeps a size of its own: the slide never divides by zero.
    const QSize size = skin_.isNull() || skin_.width() < 2 || skin_.height() < 2
                           ? QSize(kDefaultWidth, kDefaultHeight)
                           : skin_.size();
    resize(size);
    normalFont_ = QFont(QStringLiteral("Arial"));
    normalFont_.setPointSize(12);
    normalFont_.setWeight(QFont::Normal);
    hoverFont_ = normalFont_;
    hoverFont_.setUnderline(true);
    nameRect_ = cpw::edges(15, 80, size.width() - 10, size.height() - 25);
    kindRect_ = cpw::edges(95, 150, size.width() - 10, size.height() - 25);
    update();
}

void CCallPopupWindow::SetCall(const PopupCaller& call) {
    callKind_ = call.callKind;
    coNumber_ = call.callKind == 1 ? call.coNumber : 0xFFFF;
    number_ = call.number;
    name_ = call.name;
}

PopupScreen CCallPopupWindow::Screen() const {
    if (screenSource_)
        return screenSource_();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Equal rectangles mean no task bar, so StartSlide takes the bottom edge.
    if (!screen)
        return {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)};
    return {screen->availableGeometry(), screen->geometry()};
}

QString CCallPopupWindow::CallerText() const {
    if (name_ == QLatin1String("Unknown"))
        return number_;
    return QStringLiteral("%1 (Name : %2)").arg(number_, name_);
}

// Differs from start_ along the sliding axis alone. It reads direction_, work_ and start_, so it
// holds only after StartSlide has set them.
QPoint CCallPopupWindow::ShownPosition() const {
    const int w = width(), h = height();
    switch (direction_) {
    case kRight:
        return {cpw::rightOf(work_) - w, start_.y()};
    case kLeft:
        return {work_.x(), start_.y()};
    case kTop:
        return {start_.x(), work_.y()};
    default:
        return {start_.x(), cpw::bottomOf(work_) - h};
    }
}

void CCallPopupWindow::ShowCall(const QString&, int slideInMs, int displayMs, int slideOutMs, int) {
    slideInMs_ = slideInMs;
    displayMs_ = displayMs;
    slideOutMs_ = slideOutMs;
    kind_ = callKind_ == 1 ? QStringLiteral("CO - I") : QStringLiteral("ICM - I");
    setWindowTitle(TranslateKey(QStringLiteral("#:wnd_callpopup_callfrom")) + number_);
    switch (state_) {
    case kHidden:
        StartSlide();
        break;
    // The window repaints with the new call while the slide keeps its course; the ticks computed
    // in StartSlide stay in force though the times were stored anew.
    case kSlidingIn:
        update();
        break;
    case kShown:
        update();
        setTimer(kDisplayTimer, displayMs_);
        break;
    case kSlidingOut:
        // A new call during the slide out brings the window back to its full position in one jump.
        // QObject has a killTimer too, so the base class must be named.
        MessageTarget::killTimer(kSlideOutTimer);
        setTimer(kDisplayTimer, displayMs_);
        state_ = kShown;
        MoveTo(ShownPosition());
        update();
        break;
    default:
        break;
    }
}

void CCallPopupWindow::StartSlide() {
    const PopupScreen s = Screen();
    work_ = s.workArea;
    const int w = width(), h = height();
    // Comparing the work area with the whole screen tells which edge the task bar takes. Width is
    // tested first, so a bar at the side wins over one at the top or bottom.
    const bool narrower = work_.width() < s.screen.width();
    const bool lower = work_.height() < s.screen.height();
    if (narrower && work_.x() == s.screen.x()) {
        direction_ = kRight; // the task bar on the right
        start_ = {cpw::rightOf(work_), cpw::bottomOf(work_) - h};
    } else if (narrower) {
        direction_ = kLeft;
        start_ = {work_.x() - w, cpw::bottomOf(work_) - h};
    } else if (lower && work_.y() != s.screen.y()) {
        direction_ = kTop;
        start_ = {cpw::rightOf(work_) - w, work_.y() - h};
    } else {
        // Also the case without a task bar. On a 1920 by 1080 screen with a 40-pixel bar at the
        // bottom, a 280 by 200 window starts at (1640, 1040), just below the work area, and ends
        // at (1640, 840).
        direction_ = kBottom;
        start_ = {cpw::rightOf(work_) - w, cpw::bottomOf(work_)};
    }
    const int half = direction_ == kLeft || direction_ == kRight ? w / 2 : h / 2;
    slideInTick_ = cpw::tickOf(slideInMs_, half);
    slideOutTick_ = cpw::tickOf(slideOutMs_, half);
    MoveTo(start_);
    state_ = kSlidingIn;
    show();
    setTimer(kSlideInTimer, slideInTick_);
}

void CCallPopupWindow::MoveTo(QPoint p) {
    position_ = p;
    move(p);
}

void CCallPopupWindow::onTimer(int id) {
    switch (id) {
    case kSlideInTimer: {
        state_ = kSlidingIn;
        const QPoint shown = ShownPosition();
        // Tested before moving, so the phase changes on the tick after the last step.
        if (position_ == shown) {
            MessageTarget::killTimer(kSlideInTimer);
            setTimer(kDisplayTimer, displayMs_ + (direction_ == kBottom ? kBottomExtraMs : 0));
            state_ = kShown;
            break;
        }
        MoveTo(cpw::stepTowards(position_, shown));
        break;
    }
    case kDisplayTimer:
        MessageTarget::killTimer(kDisplayTimer);
        setTimer(kSlideOutTimer, slideOutTick_);
        break;
    case kSlideOutTimer: {
        state_ = kSlidingOut;
        if (position_ == start_) {
            MessageTarget::killTimer(kSlideOutTimer);
            Hide();
            break;
        }
        MoveTo(cpw::stepTowards(position_, start_));
        break;
    }
    default:
        break;
    }
}

// Calls onClosed_ even when the pop-up is hidden already. The callback comes last, so an owner
// that shows another call from it finds the pop-up hidden and empty.
void CCallPopupWindow::Hide() {
    MessageTarget::killTimer(kSlideInTimer);
    MessageTarget::killTimer(kDisplayTimer);
    MessageTarget::killTimer(kSlideOutTimer);
    hide();
    state_ = kHidden;
    callKind_ = 0;
    coNumber_ = 0xFFFF;
    number_.clear();
    kind_.clear();
    name_.clear();
    hover_ = false;
    if (onClosed_)
        onClosed_();
}

void CCallPopupWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (skin_.isNull())
        p.fillRect(rect(), gfx::fromColorRef(0xDAE1E3));
    else
        p.drawImage(0, 0, skin_);
    p.setPen(gfx::fromColorRef(hover_ ? kHoverColour : kTextColour));
    p.setFont(hover_ ? hoverFont_ : normalFont_);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    p.drawText(nameRect_, flags, CallerText());
    p.drawText(kindRect_, flags, kind_);
}

// Ignored without an owner or while hidden. An outside call is answered by its line number, any
// other by the caller's number as UTF-8 bytes; hiding is left to the owner.
void CCallPopupWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !owner_ || state_ == kHidden)
        return;
    // Sent: the owner answers while the values are the pop-up's.
    if (callKind_ == 1)
        msg::sendMessage(owner_, msg::WM_ANSWER_CO, 0, coNumber_);
    else
        msg::sendMessage(owner_, msg::Message{msg::WM_ANSWER_ICM, 0, 0, number_.toUtf8()});
}

void CCallPopupWindow::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    hover_ = true;
    update();
}

void CCallPopupWindow::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    hover_ = false;
    update();
}
