#pragma once
// What the SMS window and its dialogs need of the main frame and the session, one narrow
// interface the main frame implements (tests give a fake).

#include "common/framesettings.h"
#include "directory/contactinfo.h"
#include "messaging/mobileroad.h"
#include "messaging/recipients.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CPSTNSMSStore;
class CSMSDoc;
class IRequestContext;
class ISmsRecipientSource;

namespace msg {
class MessageTarget;
}

class ISmsWindowsHost {
public:
    virtual ~ISmsWindowsHost() = default;

    // ---- the session ----
    virtual bool IsLoggedOn() const = 0;
    // Link, trace and the console number in use of the requests.
    virtual IRequestContext& RequestContext() = 0;
    virtual uint8_t ModelLetter() const = 0;
    // The configured system's family (1, 2, 3; 255 unknown).
    virtual int SystemFamily() const = 0;
    // Items 2 to 5 of the PBX's system settings received at log-on (0 when none came).
    virtual int SystemSettingItem(int item) const = 0;
    // The identifier the PBX assigned the console.
    virtual uint16_t MyId() const = 0;
    virtual const CFrameSettings& Settings() const = 0;

    // ---- the station model ----
    virtual uint16_t PortByNumber(const QString& number) const = 0; // 0xFFFF: none
    virtual bool IsNetworkStation(uint16_t port) const = 0;
    virtual uint8_t StationStatus(uint16_t port) const = 0;
    // The linked number of the station with that number (long-identifier systems).
    virtual QString LinkNumber(const QString& number) const = 0;

    // ---- the phone book ----
    virtual bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact) = 0;
    // The columns of every phone-book row, in phone-book order.
    virtual std::vector<DirectoryRow> DirectoryRows() = 0;
    // The dialling code of a country name of the nation table in the interface language; empty
    // when the word names none.
    virtual QString NationCode(const QString& word) const = 0;

    // ---- the call information window ----
    // Looks its dial text up (as before a command): the text and the contact it found; none
    // while the window is not open.
    struct DialLookup {
        QString dialText;
        ContactInfo contact;
    };
    virtual std::optional<DialLookup> LookUpDialText() = 0;
    virtual void FocusDialEdit() = 0;

    // ---- the others ----
    virtual CSMSDoc* SmsDoc() = 0;
    virtual CPSTNSMSStore* PstnStore() = 0;
    virtual IMobileRelay& MobileRelay() = 0;
    virtual mobileroad::Settings RelaySettings() const = 0;
    // The queue window answers a hunt-group call.
    virtual void AnswerOutsideCall(uint16_t coNumber) = 0;
    virtual void AnswerIntercomCall(const QString& number) = 0;
    // The window that holds the selection of a "send to" source (0 stations, 1 phone book, 2
    // log book); null when it is not open.
    virtual ISmsRecipientSource* RecipientSource(int source) = 0;
    // The SMS pane's size in the current layout.
    virtual QSize PaneSize() const = 0;
};
