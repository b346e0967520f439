#pragma once
// The lower tool bar: the six call-control buttons Park, Hold, Conference, Forward, Mute and
// End. They act on the console's current call (through the call queue window) or send the
// matching key of the attendant's own set to the PBX. The bar keeps the conference-pending
// flag the other windows read: after Conference during a call, the next party picked joins
// the conference. The main frame's keyboard commands for the same functions call these
// handlers, so key and button behave alike.
//
// View 15 of the window registry while it exists. GUI thread only.

#include "common/paneviews.h"
#include "msg/msg.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class CSkinButton;
class IRequestContext;

// What the bar needs of the session and the other windows.
class ITooldownHost {
public:
    // The call queue window's commands on the current call.
    enum class QueueCommand { Park, Hold, Release };

    virtual ~ITooldownHost() = default;
    // The requests, with the session facts (logged on, the console number in use, the layout).
    virtual IRequestContext& Requests() = 0;
    // The console's own status byte ('C' or 'D' in a call, 0x40 idle) and ring mode.
    virtual uint8_t MyStatus() const = 0;
    virtual int RingMode() const = 0;
    // Logged on and in a call.
    virtual bool IsOnCall() const = 0;
    // The station document: a number's port (0xFFFF: none), a port's forward flag and status.
    virtual uint16_t PortByNumber(const QString& number) const = 0;
    virtual int StatusFlag(uint16_t port) const = 0;
    virtual uint8_t StationStatus(uint16_t port) const = 0;
    // The "Forward Number" setting.
    virtual QString ForwardNumber() const = 0;
    // The queue window's command; false when the window is not open.
    virtual bool RunQueueCommand(QueueCommand command) = 0;
    virtual void ShowBox(const QString& titleKey, const QString& textKey) = 0;
};

class CTooldownView : public QWidget,
                      public msg::MessageTarget,
                      public IPaneView,
                      public IConferencePending {
    Q_OBJECT
public:
    // Commands of the buttons and the key-map commands whose shortcuts are their tips.
    enum Command : uint32_t {
        kPark = 32805,
        kHold = 32806,
        kEnd = 32807,
        kForward = 32808,
        kMute = 32809,
        kConference = 32810,
    };
    static constexpr int kButtonTop = 2;
    static constexpr int kButtonBottom = 32;
    static constexpr int kButtonWidth = 98;
    static constexpr int kButtonGap = 5;
    static constexpr int kFirstButtonLeft = 16;
    static constexpr uint32_t kFace = 0xDAE1E3;
    static constexpr uint32_t kButtonFace = 0xC7D2D7;
    // Key codes of the attendant's set.
    static constexpr uint8_t kConferenceKey = 101;
    static constexpr uint8_t kMuteKey = 103;
    // The pause after a forward request before the own station is read again.
    static constexpr int kForwardReadTimer = 1;
    static constexpr int kForwardReadMs = 1000;

    explicit CTooldownView(ITooldownHost& host, QWidget* parent = nullptr);
    ~CTooldownView() override;

    // The six captions in the language in use.
    void UpdateButtonTexts();
    // The button at position 0-5 (Park, Hold, Conference, Forward, Mute, End).
    CSkinButton* Button(int position) const;

    // ---- IConferencePending ----
    int GetConfMode() const override { return confMode_; }
    void SetConfMode(int mode) override { confMode_ = mode; }

    // ---- the commands ----
    void OnPark();
    void OnHold();
    void OnEnd();
    void OnForward();
    void OnMute();
    void OnConference();
    // Runs the handler of a command id; false for another id.
    bool OnCommand(uint32_t command);

    void LayoutPane(int width, int height, int stationFlag) override;
    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void ForwardOn(const QString& console, uint16_t ownPort);
    bool FourByteDestination() const;

    ITooldownHost& host_;
    std::array<CSkinButton*, 6> buttons_{};
    int confMode_ = 0;
    uint16_t forwardPort_ = 0xFFFF; // the own station read again after a forward request
};
