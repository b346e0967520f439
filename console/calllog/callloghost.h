#pragma once
// What the call log needs of the program around it: the session values a call record is filled
// with, the station model, the phone book, the database, the clock and the log book list. The
// session implements the host, the log book window the list; tests give small fakes, so the
// records, the correlation and the row writer run without the program.

#include "common/sessionfacts.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

struct CFrameSettings;
class CSTADoc;
class IContactLookup;
class IDirectoryHost;
struct LogViewRow;

// The log book list (the inner log form). The writer appends each stored call to it.
class ICallLogList {
public:
    virtual ~ICallLogList() = default;
    // Appends the row at the end of the list and scrolls it into view.
    virtual void InsertLogRow(const LogViewRow& row) = 0;
    // The table was emptied after an export: the search panel is reset and the list refilled.
    virtual void OnClean() = 0;
};

// The session facts (system types 103 and 104: the long-identifier layouts; the own number the
// session logged on with) and these.
class ICallLogHost : public virtual ISessionFacts {
public:
    // Name-view type, dialing codes and "Logview Display".
    virtual const CFrameSettings& Settings() const = 0;
    // The station document; null while there is none.
    virtual CSTADoc* Stations() = 0;
    // The console's own 16-bit identifier as the PBX reported it (0xFFFF while none).
    virtual uint16_t MyId() const = 0;
    // The phone book and speed-dial look-ups.
    virtual IContactLookup& Contacts() = 0;
    // "QVN.mdb" with the LogView table.
    virtual IDirectoryHost& Database() = 0;
    // The administration lock flag of the system-information manager.
    virtual bool AdminLock() const = 0;
    // The log-on download matched hotel suite rooms to stations.
    virtual bool IsSuiteRoomFound() const = 0;
    // Local date and time now.
    virtual QDateTime CurrentTime() const = 0;
    // The skinned message box with a title key and a text key.
    virtual void ShowMessageBox(const QString& titleKey, const QString& textKey) = 0;
    // The standard error box with a text that is shown as it is (a database engine's message).
    virtual void ShowErrorText(const QString& text) = 0;
    // The log book list; null while the window does not exist.
    virtual ICallLogList* LogList() = 0;
};
