#pragma once
// The call pop-up: a small skinned window that slides in at the edge of the screen's work area
// next to the task bar when a call starts ringing in the queue while the main window is not in
// front, names the caller, stays a moment and slides out again. A click on it answers the call.
//
// It keeps its own copy of what it shows of the call (kind, number, name, CO line), never the
// call itself; its owner hides it when that call leaves the queue.
//
// GUI thread only. Its timers: 1 sliding in, 2 the display time, 3 sliding out.

#include "msg/msg.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

// What the pop-up shows of a call.
struct PopupCaller {
    int callKind = 0;           // 1 outside (CO), any other value intercom
    QString number;             // the caller's number as shown
    QString name;               // "Unknown" shows the number alone
    uint16_t coNumber = 0xFFFF; // the CO line of an outside call
};

// The screen the pop-up slides on: its work area (without the task bar) and its whole area.
struct PopupScreen {
    QRect workArea;
    QRect screen;
};

class CCallPopupWindow : public QWidget, public msg::MessageTarget {
    Q_OBJECT
public:
    enum State : int { kHidden = 0, kSlidingIn = 1, kShown = 2, kSlidingOut = 3 };
    enum Direction : int { kTop = 1, kLeft = 2, kRight = 3, kBottom = 4 };
    static constexpr int kSlideInTimer = 1;
    static constexpr int kDisplayTimer = 2;
    static constexpr int kSlideOutTimer = 3;
    static constexpr int kStep = 2; // pixels a tick
    // Sliding up from the bottom edge, the pop-up stays this much longer.
    static constexpr int kBottomExtraMs = 1000;
    static constexpr int kSkin = 316;
    static constexpr int kPartnerSkin = 399;
    static constexpr int kIcon = 196;
    // The size without a skin picture.
    static constexpr int kDefaultWidth = 280;
    static constexpr int kDefaultHeight = 200;
    static constexpr uint32_t kTextColour = 0x000000;
    static constexpr uint32_t kHoverColour = 0xC80000;

    CCallPopupWindow();
    ~CCallPopupWindow() override;

    // The owner takes the answer messages (sent, not posted) and hears when the pop-up hides.
    void Create(msg::MessageTarget* owner, std::function<void()> onClosed);
    // The skin picture (the partner brand's with `partner`), its size the window's, the fonts
    // and text places.
    void InitSkin(bool partner);
    void SetCall(const PopupCaller& call);
    // Shows the call or refreshes the pop-up that shows already. The text and the last value
    // are not used.
    void ShowCall(const QString& text, int slideInMs, int displayMs, int slideOutMs, int);
    // Stops, hides, forgets the call and tells the owner.
    void Hide();

    // Where the pop-up slides; the primary screen unless a test gives one.
    void SetScreenSource(std::function<PopupScreen()> source) { screenSource_ = std::move(source); }

    int GetState() const { return state_; }
    int GetDirection() const { return direction_; }
    int SlideInTick() const { return slideInTick_; }
    int SlideOutTick() const { return slideOutTick_; }
    QPoint Position() const { return position_; }
    QPoint StartPosition() const { return start_; }
    // Fully slid in.
    QPoint ShownPosition() const;
    QString NumberText() const { return number_; }
    QString KindText() const { return kind_; }
    QString NameText() const { return name_; }
    uint16_t CONumber() const { return coNumber_; }
    bool IsHovered() const { return hover_; }
    // The first text: the number, with the name when one is known.
    QString CallerText() const;

    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void StartSlide();
    void MoveTo(QPoint p);
    PopupScreen Screen() const;

    msg::MessageTarget* owner_ = nullptr;
    std::function<void()> onClosed_;
    std::function<PopupScreen()> screenSource_;
    int callKind_ = 0;
    uint16_t coNumber_ = 0xFFFF;
    QString number_;
    QString kind_;
    QString name_;
    QImage skin_;
    QFont normalFont_;
    QFont hoverFont_;
    QRect nameRect_;
    QRect kindRect_;
    int state_ = kHidden;
    int slideInMs_ = 0;
    int displayMs_ = 0;
    int slideOutMs_ = 0;
    int slideInTick_ = 1;
    int slideOutTick_ = 1;
    int direction_ = kBottom;
    QRect work_;
    QPoint start_;
    QPoint position_;
    bool hover_ = false;
};
