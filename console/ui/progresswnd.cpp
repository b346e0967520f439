/*
 * Drives a progress window whose life is separate from that of the CProgressWnd controlling it:
 * the window can close and delete itself, and its destructor then reports to OnWindowGone, which
 * saves the position and ends the modal state. The widgets are held by QPointer, so they read as
 * null once the window is gone. A caller goes through Create or GoModal, then SetRange, and then
 * alternates SetPos or StepIt with Cancelled, which pumps events so that a click or Esc can reach
 * OnCancel.
 */
#include "ui/progresswnd.h"

#include "common/settingkeys.h"
#include "settings/profile.h"
#include "ui/ownerwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kTextWidth = 390;
constexpr int kMargin = 10;
constexpr int kEdge = 2; // the width of a control's sunken edge

// Watches every event of the program while Cancelled() pumps: Esc (when allowed) and the
// program's quit.
class PumpWatcher : public QObject {
public:
    // A filter on the application object sees the events of all windows, so Esc counts even when
    // another window has the focus.
    explicit PumpWatcher(bool allowEsc) : allowEsc_(allowEsc) { qApp->installEventFilter(this); }
    ~PumpWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (allowEsc_ && e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            // Swallowed, so that no other window acts on the same key; OnCancel waits until the
            // pump has ended.
            escape = true;
            return true;
        }
        // Noted but passed on, so the program still handles its own quit.
        if (watched == qApp && e->type() == QEvent::Quit)
            quitting = true;
        return false;
    }

    bool escape = false;
    bool quitting = false;

private:
    bool allowEsc_;
};

} // namespace

// The window of a CProgressWnd: closing it destroys it, and its end is reported back.
class ProgressWindow : public QWidget {
public:
    explicit ProgressWindow(CProgressWnd* progress)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowStaysOnTopHint),
          progress_(progress) {
        setAttribute(Qt::WA_DeleteOnClose);
        setCursor(Qt::BusyCursor);
    }
    // Runs before QWidget's own destructor, so the QPointer in CProgressWnd is still set and
    // OnWindowGone can read the window's place.
    ~ProgressWindow() override {
        if (progress_)
            progress_->OnWindowGone();
    }

private:
    // Not owned; it stays valid for the window's whole life because ~CProgressWnd deletes the
    // window.
    CProgressWnd* progress_;
};

CProgressWnd::CProgressWnd() = default;

CProgressWnd::CProgressWnd(QWidget* parent, const QString& title, bool smooth) {
    title_ = title;
    Create(parent, title, smooth);
}

CProgressWnd::~CProgressWnd() {
    DestroyWindow();
}

QWidget* CProgressWnd::Window() const {
    return window_;
}

QPushButton* CProgressWnd::CancelButton() const {
    return cancelButton_;
}

bool CProgressWnd::Create(QWidget* parent, const QString& title, bool smooth) {
    if (window_)
        return false;
    title_ = title;
    owner_ = parent ? parent : ui::OwnerWindow();
    // A window of its own rather than a child of the owner, so that disabling the owner while
    // modal leaves it usable.
    window_ = new ProgressWindow(this);
    window_->setWindowTitle(title_);
    status_ = new QLabel(window_);
    status_->setObjectName(QStringLiteral("11"));
    // A status text that looks like HTML is shown as written.
    status_->setTextFormat(Qt::PlainText);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bar_ = new QProgressBar(window_);
    bar_->setObjectName(QStringLiteral("12"));
    bar_->setTextVisible(false);
    // The limits outlive a window, so a second Create starts with those of the first.
    bar_->setRange(lower_, upper_);
    bar_->setValue(lower_);
    cancelButton_ = new QPushButton(cancelText_, window_);
    cancelButton_->setObjectName(QStringLiteral("1045"));
    QObject::connect(cancelButton_, &QPushButton::clicked, window_, [this] { OnCancel(); });
    // The size must be fixed before the window is placed, since centring uses its rect.
    Layout(smooth);
    if (savePosition_)
        RestorePosition();
    else
        window_->move(owner_ ? owner_->geometry().center() - window_->rect().center()
                             : window_->pos());
    window_->show();
    return true;
}

// Works from the right: the button ends where the text ends and the bar fills what is left. With a
// button 60 wide, the text spans 10 to 399, the button starts at 340, and the bar starts at 10 and
// is 320 wide, which leaves a gap of 10. The window is 410 wide.
void CProgressWnd::Layout(bool smooth) {
    const QFontMetrics fm(window_->font());
    const QRect text(kMargin, kMargin, kTextWidth, fm.lineSpacing() * textLines_);
    const int buttonWidth = fm.horizontalAdvance(cancelText_ + QStringLiteral("  ")) + 4 * kEdge;
    const int buttonHeight = fm.height() + 3 * kEdge;
    const QRect button(text.right() + 1 - buttonWidth, text.bottom() + 1 + kMargin, buttonWidth,
                       buttonHeight);
    status_->setGeometry(text);
    cancelButton_->setGeometry(button);
    bar_->setGeometry(text.left(), button.top() + kEdge, button.left() - kMargin - text.left(),
                      button.height() - 2 * kEdge);
    // A smooth bar is the style's own; the segmented look is the default.
    bar_->setProperty("smooth", smooth);
    window_->setFixedSize(text.width() + 2 * kMargin, button.bottom() + 1 + kMargin);
}

void CProgressWnd::RestorePosition() {
    const settings::Profile& profile = settings::Profile::instance();
    const int x = profile.getInt(keys::kSettings, QStringLiteral("X"), -1);
    const int y = profile.getInt(keys::kSettings, QStringLiteral("Y"), -1);
    const QScreen* screen =
        window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 0, 0);
    // A missing value reads as -1 and so lands here too. On a screen 1920 wide, x = 1919 is
    // accepted and 1920 centres the window. Without a screen the area is empty and no stored place
    // passes.
    if (x < 0 || x >= area.width() || y < 0 || y >= area.height()) {
        window_->move(area.center() - window_->rect().center());
        return;
    }
    window_->move(x, y);
}

void CProgressWnd::SavePosition() {
    if (!window_)
        return;
    settings::Profile& profile = settings::Profile::instance();
    profile.setInt(keys::kSettings, QStringLiteral("X"), window_->x());
    profile.setInt(keys::kSettings, QStringLiteral("Y"), window_->y());
}

// Starts no event loop and returns at once; the operator is shut out only by the disabled window.
// With a window already open, `title` and `smooth` have no effect.
bool CProgressWnd::GoModal(const QString& title, bool smooth) {
    if (!window_ && !Create(nullptr, title, smooth))
        return false;
    QWidget* top = owner_;
    // Climbs to the highest ancestor that can be reached through enabled parents; a disabled
    // parent ends the climb below it.
    while (top && top->parentWidget() && top->parentWidget()->isEnabled())
        top = top->parentWidget();
    // A window that was disabled before is not recorded, so OnWindowGone does not enable what
    // someone else had disabled.
    if (top && top->isEnabled()) {
        top->setEnabled(false);
        disabledWindow_ = top;
    }
    window_->setEnabled(true);
    modal_ = 1;
    return true;
}

void CProgressWnd::DestroyWindow() {
    delete window_.data(); // reports back through OnWindowGone
}

// Reached from the window's destructor, whether by a close or by DestroyWindow. The position comes
// first, while window_ still points to the window.
void CProgressWnd::OnWindowGone() {
    if (savePosition_)
        SavePosition();
    if (modal_) {
        modal_ = 0;
        if (disabledWindow_)
            disabledWindow_->setEnabled(true);
        disabledWindow_ = nullptr;
    }
}

int CProgressWnd::SetRange(int lower, int upper, int step) {
    if (!window_)
        return 0;
    const int previous = step_;
    lower_ = lower;
    upper_ = upper;
    step_ = step;
    // The bar needs ascending limits, while lower_ and upper_ keep the order given; with lower not
    // below upper, SetPos shows 0%.
    bar_->setRange(std::min(lower, upper), std::max(lower, upper));
    return previous;
}

int CProgressWnd::SetPos(int position) {
    if (!window_)
        return position_;
    // A hidden window comes back with the next position.
    Show();
    position_ = position;
    // Rounds to the nearest whole percent: position 2 in 0 to 3 gives 66.67 + 0.5, cut to 67. The
    // result is not clamped, so 12 in 0 to 10 shows 120% while the bar stops at 10.
    const int percent =
        lower_ < upper_ ? int((position - lower_) * 100.0 / (upper_ - lower_) + 0.5) : 0;
    // The second test catches a title that has no percentage yet, as after Create, when the value
    // still equals lastPercent_.
    if (percent != lastPercent_ || !window_->windowTitle().endsWith(QLatin1String("%]"))) {
        lastPercent_ = percent;
        window_->setWindowTitle(QStringLiteral("%1 [%2%]").arg(title_).arg(percent));
    }
    const int previous = bar_->value();
    // The bar stays inside its range, as the position may not.
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    return previous;
}

int CProgressWnd::OffsetPos(int offset) {
    return window_ ? SetPos(position_ + offset) : position_;
}

int CProgressWnd::StepIt() {
    return window_ ? SetPos(position_ + step_) : position_;
}

int CProgressWnd::SetStep(int step) {
    const int previous = step_;
    step_ = step;
    return previous;
}

void CProgressWnd::SetText(const QString& text) {
    if (status_)
        status_->setText(text);
}

QString CProgressWnd::Text() const {
    return status_ ? status_->text() : QString();
}

void CProgressWnd::Clear() {
    SetText({});
    SetPos(0);
    cancelled_ = 0;
    // Without a window SetPos leaves position_ alone, so it is reset here.
    position_ = 0;
    // Paints at once, without waiting for the event loop.
    if (window_)
        window_->repaint();
}

void CProgressWnd::Show() {
    if (window_ && !window_->isVisible())
        window_->show();
}

void CProgressWnd::Hide() {
    if (window_ && window_->isVisible())
        window_->hide();
}

void CProgressWnd::OnCancel() {
    if (keepOnCancel_) {
        Clear();
        // Must follow Clear, which sets the flag to 0.
        cancelled_ = 1;
        return;
    }
    if (savePosition_)
        SavePosition();
    cancelled_ = 1;
    Hide();
    // Queued, so the close runs from the event loop after the button's handler has returned. The
    // deletion that follows enables the disabled window again; a window that is not modal just
    // stays hidden.
    if (modal_ && window_)
        QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
    if (QWidget* main = ui::OwnerWindow()) {
        main->raise();
        main->activateWindow();
    }
}

int CProgressWnd::Cancelled(bool allowEsc) {
    if (modal_ && window_ && !window_->hasFocus() && window_->isVisible())
        window_->activateWindow();
    // A stored cancel is answered without pumping.
    if (cancelled_ || pumping_)
        return cancelled_;
    pumping_ = true;
    bool quitting = false;
    {
        // The block removes the event filter before pumping_ is released. This object must outlive
        // the pump, as its members are used afterwards.
        PumpWatcher watcher(allowEsc);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        quitting = watcher.quitting;
        // The button may have cancelled in the same pump; the test keeps OnCancel from running
        // twice.
        if (watcher.escape && !cancelled_)
            OnCancel();
    }
    pumping_ = false;
    if (quitting)
        return 0; // the main loop ends as soon as the caller returns to it
    return cancelled_;
}
