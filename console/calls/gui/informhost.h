#pragma once
// What the call information window, the dial keypad and the CO line window need of the main
// frame and the windows around them. console/core implements it; tests give a fake.

#include <QRect>
#include <QString>

#include <cstdint>

struct CFrameSettings;
class CSTADoc;
class IDirectoryHost;
class IRequestContext;
struct ContactInfo;

class IInformHost {
public:
    virtual ~IInformHost() = default;

    // ---- the session ----
    // What requests are built against (its session facts: own number, logged on, system type).
    virtual IRequestContext& RequestContext() = 0;
    virtual CSTADoc& Stations() = 0;
    // The console's own station status (0x40 idle, 0x41 do not disturb, 0x10 busy, ...).
    virtual uint8_t MyStatus() const = 0;
    // The window modes, the search order, the access, international and own codes, the name
    // order; the call information window writes "IsKeypad".
    virtual CFrameSettings& Settings() = 0;
    // The phone book the dial text is searched in.
    virtual IDirectoryHost& Directory() = 0;
    // The dialable form of a stored number with the nation table and codes in force.
    virtual QString DialForm(const QString& stored) = 0;

    // ---- the pane and the keypad pop-up ----
    // The call information pane in the main window's coordinates and on the screen.
    virtual QRect InformPane() const = 0;
    virtual QRect InformPaneOnScreen() const = 0;
    // The keypad pop-up flashes the key of a typed character: its command, or -1 when the
    // pop-up is not open (or the character has no key).
    virtual int FlashKeypadPopup(QChar ch) = 0;
    // Closes the keypad pop-up.
    virtual void CloseKeypadPopup() = 0;
    // The main frame's keypad command: the keypad shown or hidden, in the window or as the
    // pop-up by "DlgOrInform".
    virtual void KeypadCommand() = 0;

    // ---- neighbours ----
    // The lower tool bar's conference-pending flag (1: the next party joins the conference).
    virtual int ConfMode() const = 0;
    virtual void SetConfMode(int mode) = 0;
    // The command id of the park entry whose park number the text is, or -1; its pick-up.
    virtual int FindParkEntry(const QString& number) = 0;
    virtual void PickUpParkEntry(int command) = 0;
    // The station (by its number) or the contact becomes the selection of the window the main
    // pane shows (the station window or the phone book).
    virtual void SelectStation(const QString& number) = 0;
    virtual void SelectContact(const ContactInfo& contact) = 0;
    // The schedule window shows a contact's schedule memo; the text it keeps for it.
    virtual QString ShowScheduleText(const QString& memo) = 0;
    // The preselected-message window shows a station's detail text.
    virtual void ShowStationDetailText(const QString& text) = 0;
};
