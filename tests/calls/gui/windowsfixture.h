#pragma once
// The call windows (queue window, call pop-up, park window) offscreen around the call queue
// model and its fake host: requests go to the host's recording link, the main window is a fake
// that routes view requests as the main frame does.

#include "../callsfixture.h"

#include "calls/gui/callwindowshost.h"
#include "calls/gui/parkview.h"
#include "calls/gui/queuesubview.h"
#include "calls/gui/queueview.h"
#include "common/wndregistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QMouseEvent>

namespace callwindowstest {

using namespace callstest;

// The main window as the call windows see it: it routes view requests on to the park window
// (wParam 0) and the queue window (wParam 3), bytes included.
class FakeMainWindow : public msg::MessageTarget {
public:
    explicit FakeMainWindow(CWndRegistry& registry) : registry_(registry) {}
    intptr_t onMessage(const msg::Message& m) override {
        if (m.id != msg::WM_VIEW_REQUEST)
            return 0;
        const int view = m.wParam == 0 ? wnd::kViewPark : m.wParam == 3 ? wnd::kViewQueue : -1;
        if (auto* target = dynamic_cast<msg::MessageTarget*>(registry_.GetView(view)))
            msg::postMessage(target, msg::WM_VIEW_REQUEST, 0, m.lParam, m.data);
        return 0;
    }

private:
    CWndRegistry& registry_;
};

class FakeCallWindows : public ICallWindowsHost {
public:
    FakeCallWindows(FakeQueueHost& queueHost, CWndRegistry& registry)
        : queueHost_(queueHost), main(registry) {}

    bool IsMainWindowActive() const override { return active; }
    void BringMainWindowBack() override {
        ++broughtBack;
        active = true;
    }
    msg::MessageTarget* MainWindow() override { return &main; }
    int WorkWidth() const override { return workWidth; }
    void SetParkEntryCount(int count) override { parkCount = count; }
    bool IsLoggedOn() const override { return loggedOn; }
    uint8_t MyStatus() const override { return queueHost_.myStatus; }
    uint8_t COState(uint16_t co) const override { return lineStates.value(co, 0); }
    IRequestContext& RequestContext() override { return queueHost_.context; }
    ITraceSink* TraceSink() override { return &queueHost_.context.trace; }
    const CFrameSettings& Settings() const override { return queueHost_.settings; }
    QString UserType() const override { return {}; }
    QString ContactPluginPath() const override { return pluginPath; }

    bool active = true;
    int broughtBack = 0;
    int workWidth = 1000;
    int parkCount = -1;
    bool loggedOn = true;
    QMap<uint16_t, uint8_t> lineStates;
    QString pluginPath;

private:
    FakeQueueHost& queueHost_;

public:
    FakeMainWindow main;
};

inline void mouse(QWidget& w, QEvent::Type type, QPoint pos) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

inline void click(QWidget& w, QPoint pos = {20, 20}) {
    mouse(w, QEvent::MouseButtonPress, pos);
    mouse(w, QEvent::MouseButtonRelease, pos);
}

inline void key(QWidget& w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}

// The queue window in a top-level widget the size of the queue pane of a 1024 x 768 frame.
struct QueueWindows {
    explicit QueueWindows(uint16_t systemType = 16) {
        host.SetSystemType(systemType);
        host.AddTestStations();
        host.AddTestLines();
        top.resize(330, 420);
        view = new CQueueView(queue, windows, registry, &top);
        view->setGeometry(0, 0, 323, 410);
        top.show();
    }
    ~QueueWindows() {
        delete view;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool ZQ() const { return IsLongIdSystem(host.context.systemType); }

    // An outside call ringing for the console on a CO line.
    void RingCo(uint16_t co, const QString& cli, uint8_t state = 2) {
        if (ZQ())
            queue.OnRingInfo({.kind = kRingOutside,
                              .state = state,
                              .direction = kRingIncoming,
                              .subType = 1,
                              .calledPort = host.myId,
                              .calledNumber = "100",
                              .did = "5000",
                              .didName = "Sales",
                              .cli = cli,
                              .coNumber = co});
        else
            queue.OnRingInfoOld({.kind = kRingOutside,
                                 .state = state,
                                 .direction = kRingIncoming,
                                 .subType = 1,
                                 .calledNumber = "100",
                                 .did = "5000",
                                 .didName = "Sales",
                                 .cli = cli,
                                 .coNumber = co});
        msg::dispatchPosted(); // the window is told once the report is handled
    }
    // Station 201 calls the console.
    void RingIcm(uint8_t state = 2) {
        if (ZQ())
            queue.OnRingInfo({.kind = kRingIntercom,
                              .state = state,
                              .direction = kRingIncoming,
                              .subType = 6,
                              .callerPort = 0x21,
                              .callerNumber = "201",
                              .calledPort = host.myId,
                              .calledNumber = "100"});
        else
            queue.OnRingInfoOld({.kind = kRingIntercom,
                                 .state = state,
                                 .direction = kRingIncoming,
                                 .subType = 6,
                                 .callerNumber = "201",
                                 .calledNumber = "100"});
        msg::dispatchPosted();
    }
    CQueueSubView& Sub() { return view->SubView(); }
    // The rows once the queue has told the window what the work in hand changed.
    const std::vector<CSkinButton*>& Rows() {
        msg::dispatchPosted();
        return Sub().Rows();
    }
    std::vector<uint16_t> Codes() const { return host.context.link.Codes(); }
    const Bytes& Last() const { return host.context.link.sent.back(); }
    // Posted messages delivered, rows that went deleted.
    void Pump() {
        msg::dispatchPosted();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    msg::ManualClockScope clock;
    FakeQueueHost host;
    CCallQueue queue{host};
    CWndRegistry registry;
    FakeCallWindows windows{host, registry};
    QWidget top;
    CQueueView* view = nullptr;
};

} // namespace callwindowstest
