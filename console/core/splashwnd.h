#pragma once
// The logo window: a borderless picture in the middle of the screen for a second and a half
// after start, or until the operator presses a key or a mouse button (which it swallows).

#include "msg/msg.h"

#include <QImage>
#include <QWidget>

class QEvent;

class CSplashWnd : public QWidget, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kHideTimer = 1;
    static constexpr int kShowMs = 1500;

    // Whether a logo may be shown at all (set once at start-up).
    static void EnableSplashScreen(bool enable);
    static bool IsEnabled();
    // Shows the logo for the user type, owned by `parent`; nothing when disabled, when one is
    // already shown or when the picture is missing.
    static void ShowSplashScreen(QWidget* parent);
    static void ShowSplashScreen(QWidget* parent, const QImage& logo);
    // Every event of the program passes here first: while the logo shows, a key or a mouse
    // button hides it and goes no further (true).
    static bool PreTranslateAppMessage(QEvent* e);
    static void HideSplashScreen();
    // The logo window on screen, or null.
    static CSplashWnd* Current();
    // The logo's resource id for a user type.
    static int LogoIdFor(const QString& userType);

    ~CSplashWnd() override;
    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CSplashWnd(QWidget* parent, const QImage& logo);

    QImage logo_;
};
