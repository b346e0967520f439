#pragma once
// What the station window needs of the main frame and the windows around it: the session it
// shows and acts through, the window modes, and the neighbours its commands reach (the call
// information window's dial entry, the lower tool bar's conference flag, the station group
// window's title, the SMS and phone-book windows, the MDN pick list, the administrator password
// prompt, the e-mail program). console/core implements it; tests give a fake.

#include <QString>

#include <cstdint>

class CSession;
class CSTADoc;
class IAdminPasswordPrompt;
class IDialCodes;
class IPickListHost;
class QUrl;
struct CFrameSettings;

class IStationWindowHost {
public:
    virtual ~IStationWindowHost() = default;

    // ---- the session and the settings ----
    virtual CSession& Session() = 0;
    // The session's station document (all the button pane reads).
    virtual CSTADoc& Stations() = 0;
    // The window modes ("ListIcon", "IsViewGroupOrSelectStn", "NameViewType") and the name
    // order.
    virtual CFrameSettings& Settings() = 0;
    // "Large Btn Order by Name" of the profile: 1 by name, 0 by number.
    virtual int OrderByName() const = 0;
    virtual void SetOrderByName(int byName) = 0;

    // ---- neighbours ----
    // The call information window's dial entry shows the number (and searches it).
    virtual void SetDialText(const QString& number) = 0;
    // The lower tool bar's conference-pending flag (1: the next party joins the conference).
    virtual int ConfMode() const = 0;
    virtual void SetConfMode(int mode) = 0;
    // The phone book's dialing codes (nation table, own country and area) for dialled numbers.
    virtual const IDialCodes& DialCodes() = 0;
    // The title of the group the station group window shows; empty while it has none (all
    // groups then).
    virtual QString GroupTitle() const = 0;
    // What the MDN pick list's choice acts through.
    virtual IPickListHost& PickListHost() = 0;
    // Posts to the view of a registry slot; false when it is not open.
    virtual bool PostToView(int view, uint32_t id, uintptr_t wParam, intptr_t lParam) = 0;
    // The main pane shows the phone book, its list focused on the station's entry.
    virtual void EditInPhoneBook(const QString& number) = 0;
    // The prompt of the commands the administrator lock guards.
    virtual IAdminPasswordPrompt& AdminPrompt() = 0;
    // Hands a mailto address to the desktop's e-mail program.
    virtual void OpenMailTo(const QUrl& url) = 0;
};
