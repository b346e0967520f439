#pragma once
// The call queue window: the call panel with the console's current call and, below it, the
// rows of the calls waiting, ringing or held (CQueueSubView). It shows the session's call queue
// (the queue's display while it exists) and carries out the call commands: Answer takes the
// first row, Hold, End and Park act on the current call; a parked call picked up from the park
// window is dialled and answered here.
//
// View 0 of the window registry while it exists. GUI thread only.

#include "calls/queuehost.h"
#include "common/paneviews.h"
#include "msg/msg.h"

#include <QWidget>

class CQueueSubView;
class CCallQueue;
class CTimerBitmapButton;
class CWndRegistry;
class ICallWindowsHost;

class CQueueView : public QWidget,
                   public msg::MessageTarget,
                   public IQueueDisplay,
                   public IQueueViewFocus,
                   public IQueueCommands {
    Q_OBJECT
public:
    static constexpr int kPanelId = 101027;
    static constexpr int kPanelFace = 214;
    static constexpr int kCallPicture = 206;
    static constexpr int kPanelLeft = 6;
    static constexpr int kPanelTop = 6;

    CQueueView(CCallQueue& queue, ICallWindowsHost& host, CWndRegistry& registry, QWidget* parent);
    ~CQueueView() override;

    CQueueSubView& SubView() { return *sub_; }
    CTimerBitmapButton& Panel() { return *panel_; }

    // ---- IQueueDisplay: the call panel here, the rows in the sub view ----
    void OnQueueNotices(const QueueNotices& batch) override;

    // ---- commands ----
    void AnswerNextCall() override;
    // Hold and End act only while the console is logged on (the tool bar's rule).
    void HoldCurrentCall() override;
    void ReleaseCurrentCall() override;
    void ParkCurrentCall() override;
    // F1: the window's frame in front and the focus in the window (on its first row when it
    // has one, so Enter answers it).
    void ActivateAndFocus() override;

    // WM_VIEW_REQUEST (a park pick-up), WM_SETTINGS_CHANGED, WM_LOGON.
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The panel doubles every "&" of the name and the company itself.
    void ShowCurrentCall(const QueuePanel& call);
    void ClearCallPanel();
    void PickUpPark(const QByteArray& data);
    // The panel's caption labels in the language in use.
    void SetPanelCaptions();

    CCallQueue& queue_;
    ICallWindowsHost& host_;
    CWndRegistry& registry_;
    CTimerBitmapButton* panel_ = nullptr;
    CQueueSubView* sub_ = nullptr;
};
