#pragma once
// What the skinned buttons (and the caption strips and call panels) reach of the console around
// them: session facts they draw by, the windows their messages go to, and the station, CO line
// and conference-room actions of the windows that own those. The main frame installs one while it
// runs; with none installed the buttons draw with defaults, send their main-window messages to the
// owner window (when it takes messages) and act on nothing else.

#include <QPoint>
#include <QString>

#include <cstdint>

namespace msg {
class MessageTarget;
}
class CSkinButton;
class CSTAInfo;

class ISkinButtonHost {
public:
    virtual ~ISkinButtonHost() = default;

    // ---- session facts ----
    // The console's own number (a call "From" it is not shown).
    virtual QString OwnNumber() const { return {}; }
    // The configured system type code; 0xFFFF when none is set.
    virtual uint16_t SystemType() const { return 0xFFFF; }
    // The PBX assigned this console a 16-bit identifier that is in use.
    virtual bool IdentifierMode() const { return false; }
    // Window-mode settings "Park" (40 shown, 41 hidden), "DlgOrInform" (20, 21), "IsKeypad"
    // (10 shown, 11 hidden) and "ListIcon" (30 to 32).
    virtual int ParkMode() const { return 41; }
    virtual int DlgOrInform() const { return 20; }
    virtual int KeypadMode() const { return 11; }
    virtual int ListIcon() const { return 32; }
    // The user type setting (UserInfo / UserType).
    virtual QString UserType() const { return {}; }
    // The first keyboard shortcut of a command as text, empty when it has none.
    virtual QString ShortcutText(int command) const {
        (void)command;
        return {};
    }

    // ---- windows (null: not open) ----
    virtual msg::MessageTarget* MainWindow();
    virtual msg::MessageTarget* StationView() { return nullptr; }
    virtual msg::MessageTarget* COLineSubView() { return nullptr; }
    virtual msg::MessageTarget* ConfRoomDialog() { return nullptr; }

    // ---- stations ----
    // A click (or Enter) on a station button: the station's action for the key flags
    // (Qt::KeyboardModifiers) and the point in the button.
    virtual void StationAction(CSTAInfo& station, int keyFlags, QPoint point, CSkinButton& button) {
        (void)station, (void)keyFlags, (void)point, (void)button;
    }
    // The hint shown when the pointer rests on a station button.
    virtual QString StationHint(CSTAInfo& station) {
        (void)station;
        return {};
    }
    // Asks the PBX for a station's detail (the request carries the console's own number).
    virtual void RequestStationDetail(uint16_t port) { (void)port; }
    // The e-mail address and mobile number the phone book holds for a station number; false
    // when it holds none.
    virtual bool LookupStation(const QString& number, QString* email, QString* mobile) {
        (void)number, (void)email, (void)mobile;
        return false;
    }
    // The station view's selection for a right-button command becomes this one station.
    virtual void SelectStation(const QString& station, const QString& email,
                               const QString& mobile) {
        (void)station, (void)email, (void)mobile;
    }

    // ---- CO lines and conference rooms ----
    // The state byte of a CO line (0 when there is none).
    virtual uint8_t COState(uint16_t co) {
        (void)co;
        return 0;
    }
    // The CO line window's pop-up menu (variant 0 or 1) and its selection become this line.
    virtual void SelectCOLine(uint16_t co, int menuVariant) { (void)co, (void)menuVariant; }
    // The conference room whose text occurs in `text` becomes the dialog's selection, with its
    // pop-up menu loaded; false when no room matches (or the dialog is not open).
    virtual bool SelectConfRoom(const QString& text) {
        (void)text;
        return false;
    }

    // ---- a call dropped on a station button ----
    // Answers the call (number, CO line or 0xFFFF for an intercom call) and transfers it to the
    // station.
    virtual void SendDroppedNumber(const QString& station, const QString& number, uint16_t co) {
        (void)station, (void)number, (void)co;
    }
};

namespace skinbutton {

// The installed host, or the defaults.
ISkinButtonHost& Host();

// Installs a host for the scope's lifetime; scopes nest.
class HostScope {
public:
    explicit HostScope(ISkinButtonHost* host);
    ~HostScope();
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;

private:
    ISkinButtonHost* previous_;
};

// The number of the call button last pressed, activated or linked: one text for the process.
QString& LastCallNumber();

} // namespace skinbutton
