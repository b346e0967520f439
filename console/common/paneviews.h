#pragma once
// What the application object and the main frame call on the windows of other subsystems while
// they start, lay out and show the panes, and what windows of one subsystem ask of another's
// (each found in its registry slot). A window that does not exist at the time is simply not
// asked.

#include "common/framesettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The view of a pane, told its new size after its frame was moved (the queue sub view's
// MoveToPane, the station view's LayoutPanes with the station flag, the call information view's
// ArrangeControls, and so on: each view runs its own step).
class IPaneView {
public:
    virtual ~IPaneView() = default;
    virtual void LayoutPane(int width, int height, int stationFlag) = 0;
};

// The station-group view's selector, shown or hidden with the window mask's station-group bit.
class IStationGroupPane {
public:
    virtual ~IStationGroupPane() = default;
    virtual void ShowGroups(int show) = 0;
    virtual void OnShowChild(int show) = 0;
};

// The call-log list (view 12) at start-up and at the session reset: a full log is exported
// and emptied.
class ICallLogRows {
public:
    // A log of this many rows or more is full.
    static constexpr int kAutoExportRows = 2000;

    virtual ~ICallLogRows() = default;
    virtual int RecordCount() = 0;
    virtual void SaveLogToExcel() = 0;
};

// The phone-book document (document 3) loads its nation table at start-up (false: no nation
// file, an empty table).
class INationTableOwner {
public:
    virtual ~INationTableOwner() = default;
    virtual bool LoadNationTable() = 0;
};

// The call queue window (view 0): its call commands (the menu's and the tool bars' Answer,
// Hold, End and Park) and the focus key F1.
class IQueueViewFocus {
public:
    virtual ~IQueueViewFocus() = default;
    virtual void ActivateAndFocus() = 0;
};
class IQueueCommands {
public:
    virtual ~IQueueCommands() = default;
    virtual void AnswerNextCall() = 0;
    virtual void HoldCurrentCall() = 0;
    virtual void ReleaseCurrentCall() = 0;
    virtual void ParkCurrentCall() = 0;
};

// The phone book form (view 11) hands the entries picked for its SMS actions to the SMS window,
// which takes them once (the picks are then forgotten).
class IPhoneBookPicks {
public:
    virtual ~IPhoneBookPicks() = default;
    // The stations (key-set SMS) or the mobile numbers (mobile SMS) of the picked entries that
    // have one, in pick order.
    virtual QStringList TakePickedStations() = 0;
    virtual QStringList TakePickedMobiles() = 0;
};

// The phone book window's container (view 3): the layout key F4 and the station window's
// edit-database command focus its list; the call information window selects rows in it.
class IPhoneBookViewFocus {
public:
    virtual ~IPhoneBookViewFocus() = default;
    virtual void SetFocusToList() = 0;
};

// The station window (view 2), as the phone book dials and edits stations.
class IStationActivation {
public:
    virtual ~IStationActivation() = default;
    // The station's own action, as a press on its button.
    virtual void ActivateStation(uint16_t port) = 0;
    // The station's MDN pick list at a rectangle of the screen (left, top, width, height).
    virtual void ShowMdnPickList(int left, int top, int width, int height, uint16_t port) = 0;
    // Selects the station in the button pane and the list.
    virtual void SelectPort(uint16_t port) = 0;
};

// The call information window (view 1): the focus key F2 and its dial entry as the station,
// pick-list, phone-book and SMS windows use it.
class IInformViewFocus {
public:
    virtual ~IInformViewFocus() = default;
    virtual void FocusDialEdit() = 0;
};
class IInformDialEntry : public IInformViewFocus {
public:
    // The dial entry shows the text, which is then searched.
    virtual void SetDialText(const QString& text) = 0;
    // Resolves the dial text into the shown contact or a station before a command (1: a
    // command asks); false when it stands for neither.
    virtual bool SearchDialText(int fromCommand) = 0;
    // The dial text as last read from the entry, trimmed.
    virtual QString DialText() const = 0;
};

// What the call information window hands to the windows around it (each found in its slot).
struct ContactInfo;
// The station window (view 2): a station becomes its selection.
class IStationViewSelect {
public:
    virtual ~IStationViewSelect() = default;
    virtual void SelectStationByNumber(const QString& number) = 0;
    virtual void FindInList(const QString& station) = 0;
};
// The station window (view 2): the focus key F3 focuses its pane.
class IStationViewFocus {
public:
    virtual ~IStationViewFocus() = default;
    virtual void FocusPane() = 0;
};
// The station window (view 2): the SMS window takes the stations chosen with the right button as
// recipients (their numbers, or their mobile numbers); the choice is cleared.
class IStationSmsRecipients {
public:
    virtual ~IStationSmsRecipients() = default;
    virtual QStringList TakeKeysetSmsRecipients() = 0;
    virtual QStringList TakeMobileSmsRecipients() = 0;
};
// The phone book's list (view 3): a station's row or a contact's row becomes its selection.
class IPhoneBookViewSelect {
public:
    virtual ~IPhoneBookViewSelect() = default;
    virtual void SelectStationInList(const QString& number) = 0;
    virtual void SelectContactInList(const ContactInfo& contact) = 0;
};
// The schedule window (view 5) shows a contact's schedule memo; returns the text it keeps.
class IScheduleText {
public:
    virtual ~IScheduleText() = default;
    virtual QString ShowScheduleText(const QString& memo, const QString& lineBreak) = 0;
};
// The preselected-message window (view 6) shows a station's detail text in its edit.
class IStationDetailText {
public:
    virtual ~IStationDetailText() = default;
    virtual void ShowStationDetailText(const QString& text) = 0;
};
// The lower tool bar (view 15): the conference-pending flag (1: the next party chosen joins the
// conference), read and cleared by the call commands.
class IConferencePending {
public:
    virtual ~IConferencePending() = default;
    virtual int GetConfMode() const = 0;
    virtual void SetConfMode(int mode) = 0;
};

// The layout the main window shows, as the windows that follow it ask for it: 1 for the phone
// book, 2 for the call log, 0 otherwise.
inline int GetDisplayMode(int layoutMode) {
    return layoutMode == kLayoutPhoneBook ? 1 : layoutMode == kLayoutLogBook ? 2 : 0;
}

// What the option dialog asks of the windows after it applied its settings.
class IStationGroupSelection { // view 9, the station group window
public:
    virtual ~IStationGroupSelection() = default;
    virtual void ShowSelectedStations() = 0;
};

// Frame 5, the schedule window: its automatic Outlook schedule load, restarted by the customize
// dialog with the flag and the period (minutes) in force.
class IScheduleAutoLoad {
public:
    virtual ~IScheduleAutoLoad() = default;
    virtual void StartAutoScheduleTimer(int autoLoad, int minutes) = 0;
};

// View 7, the SMS window: the received PSTN messages the main frame hands it.
class ISMSViewInbox {
public:
    virtual ~ISMSViewInbox() = default;
    virtual void AddReceivedPSTNSMS(const QString& message, const QString& phone,
                                    const QString& time) = 0;
};

// An SMS dialog's recipient list, as the windows that hold the operator's selection fill it:
// the key-set dialog takes station numbers, the mobile dialog mobile numbers.
class ISmsRecipients {
public:
    virtual ~ISmsRecipients() = default;
    // Adds the number unless it is listed.
    virtual void AddRecipient(const QString& number) = 0;
    // The list becomes the number alone, and the message text the text.
    virtual void SetRecipient(const QString& number, const QString& text) = 0;
};

// A window whose selection can be sent a text message (the station window, the phone book's
// list, the log book's list). The SMS window calls it on WM_SMS_KEYSET_FILL and
// WM_SMS_MOBILE_FILL (wParam 0 station window, 1 phone book, 2 log book) with the dialog it
// opened just before; the window hands over its selection and clears it.
class ISmsRecipientSource {
public:
    virtual ~ISmsRecipientSource() = default;
    virtual void SendSelectionToKeysetSms(ISmsRecipients& dialog) = 0;
    virtual void SendSelectionToMobileSms(ISmsRecipients& dialog) = 0;
};
