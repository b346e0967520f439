#include "core/splashwnd.h"

#include "core/qvnapp.h"
#include "ui/resourceimage.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {
bool g_splashEnabled = false;
CSplashWnd* g_splash = nullptr;
} // namespace

void CSplashWnd::EnableSplashScreen(bool enable) {
    g_splashEnabled = enable;
}
bool CSplashWnd::IsEnabled() {
    return g_splashEnabled;
}
CSplashWnd* CSplashWnd::Current() {
    return g_splash;
}

int CSplashWnd::LogoIdFor(const QString& userType) {
    return userType == "Pelmar" ? res::kPartnerLogo : res::kLogo;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent) {
    if (!g_splashEnabled || g_splash)
        return;
    ShowSplashScreen(parent, resourceImage(LogoIdFor(CQVNApp::GetUserType())));
}

void CSplashWnd::ShowSplashScreen(QWidget* parent, const QImage& logo) {
    if (!g_splashEnabled || g_splash || logo.isNull())
        return;
    auto* splash = new CSplashWnd(parent, logo);
    g_splash = splash;
    const QPointer<CSplashWnd> alive(splash);
    // Showing it lets Qt handle events before the event loop runs: a key or click may end it
    // meanwhile.
    splash->show();
    if (!alive || g_splash != splash)
        return;
    splash->repaint();
    // Its time counts from its show: a timer armed before could end it, and delete it, in the
    // middle of its own show on a slow start.
    splash->setTimer(kHideTimer, kShowMs);
}

CSplashWnd::CSplashWnd(QWidget* parent, const QImage& logo)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), logo_(logo) {
    setFixedSize(logo_.size());
    // In the middle of the owner when it shows, else of the screen's work area.
    QRect area;
    if (parent && parent->isVisible())
        area = parent->geometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

CSplashWnd::~CSplashWnd() {
    if (g_splash == this)
        g_splash = nullptr;
}

void CSplashWnd::onTimer(int id) {
    if (id == kHideTimer && g_splash == this)
        HideSplashScreen();
}

void CSplashWnd::HideSplashScreen() {
    CSplashWnd* splash = g_splash;
    if (!splash)
        return;
    g_splash = nullptr;
    splash->msg::MessageTarget::killTimer(kHideTimer);
    QWidget* owner = splash->parentWidget();
    splash->hide();
    // The event that hid it may still be on its way to it: delete once it is delivered.
    splash->deleteLater();
    if (owner)
        owner->update();
}

bool CSplashWnd::PreTranslateAppMessage(QEvent* e) {
    if (!g_splash)
        return false;
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // Keep a keyboard shortcut from acting on the key; its key press hides the logo.
        e->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        HideSplashScreen();
        return true;
    default:
        return false;
    }
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, logo_);
}
