#pragma once
// The console's single top-level window. Its client area is tiled by the fourteen child frames
// (one per pane) that CWndLayout places; it holds the settings copy, the session state and the
// four registries through which every part of the program reaches every window.

#include "framesettings.h"
#include "msg/msg.h"
#include "wndlayout.h"
#include "wndregistry.h"

#include <QString>
#include <QWidget>

class CQVNApp;

class CMainFrame : public QWidget, public msg::MessageTarget, public IWorkArea {
    Q_OBJECT
public:
    static constexpr char kProductName[] = "Tarvo Attendant";
    // Timer of the start-up work, 700 ms after the frame was created.
    static constexpr int kStartupTimer = 15;
    static constexpr int kStartupDelayMs = 700;

    explicit CMainFrame(CQVNApp& app);
    ~CMainFrame() override;

    // Places the frame and creates its parts (the placement rules, then OnCreate).
    bool Create();

    // ---- registries ----
    QWidget* GetView(int i) const { return registry_.GetView(i); }
    QWidget* GetFrame(int i) const { return registry_.GetFrame(i); }
    CDocument* GetDoc(int i) const { return registry_.GetDoc(i); }
    QWidget* GetPopup(int i) const { return registry_.GetPopup(i); }
    void SetView(int i, QWidget* view) { registry_.SetView(i, view); }
    void SetFrame(int i, QWidget* frame) { registry_.SetFrame(i, frame); }
    void SetDoc(int i, CDocument* doc) { registry_.SetDoc(i, doc); }
    void SetPopup(int i, QWidget* popup) { registry_.SetPopup(i, popup); }

    // ---- layout ----
    WndRect GetWorkRect() const override { return workRect_; }
    void SetWorkRect(int cx, int cy) { workRect_ = {0, 0, cx, cy}; }
    const CFrameSettings& Settings() const override { return settings_; }
    CFrameSettings& Settings() { return settings_; }
    // Moves every registered frame whose layout bit is set into its pane and tells its view.
    void RecalcChildLayout(unsigned mask, int stationFlag);
    void OnSize(int type, int cx, int cy);

    // ---- services used by the start-up ----
    // "Tarvo Attendant" and, with a console number, "( number )".
    void SetCaption(const QString& consoleNumber);
    // Opens (0) or closes (1) the dial keypad pop-up.
    void ShowKeypad(int hide);
    // Name order from the language mode; 1 when it changed.
    int SetNameOrder(int langMode);
    void ApplyNameOrder();

    // ---- session ----
    int IsLoggedOn() const { return loggedOn_; }
    void OnLogOff();
    void ResetSession();
    // The close sequence: log off, reset, save the settings, close every window.
    void PrepareExit();
    void OnClose();

    CQVNApp& App() const { return app_; }

    intptr_t onMessage(const msg::Message& m) override;
    void onTimer(int id) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void OnCreate();
    void RunStartupWork();

    CQVNApp& app_;
    CFrameSettings settings_;
    int32_t loggedOn_ = 0;
    bool closing_ = false;
    WndRect workRect_;
    CWndRegistry registry_;
};
