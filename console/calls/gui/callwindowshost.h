#pragma once
// What the call queue window, the call pop-up and the park window need of the program around
// them besides the call queue itself: the main window, the session's state and settings, where
// requests and trace lines go. console/core implements it; tests give a fake.

#include <QString>

#include <cstdint>

namespace msg {
class MessageTarget;
}
class IRequestContext;
class ITraceSink;
struct CFrameSettings;

class ICallWindowsHost {
public:
    virtual ~ICallWindowsHost() = default;

    // ---- the main window ----
    // It is shown, not minimised, and the active window.
    virtual bool IsMainWindowActive() const = 0;
    // A minimised main window is restored; it comes to the front and becomes active.
    virtual void BringMainWindowBack() = 0;
    // The target of the windows' view requests.
    virtual msg::MessageTarget* MainWindow() = 0;
    // The width of its work rectangle (the park entries share it).
    virtual int WorkWidth() const = 0;
    // The park window tells how many entries it shows.
    virtual void SetParkEntryCount(int count) = 0;

    // ---- the session ----
    virtual bool IsLoggedOn() const = 0;
    // The console's own station status byte (0x40 idle).
    virtual uint8_t MyStatus() const = 0;
    // The state byte of a CO line; 0 when there is none.
    virtual uint8_t COState(uint16_t coNumber) const = 0;
    virtual IRequestContext& RequestContext() = 0;
    virtual ITraceSink* TraceSink() = 0; // null: no trace view
    virtual const CFrameSettings& Settings() const = 0;
    // The user type setting ("Pelmar": the partner brand's pictures).
    virtual QString UserType() const = 0;
    // The contact pop-up plug-in's file (an absolute path; see CContactPlugin).
    virtual QString ContactPluginPath() const = 0;
};
