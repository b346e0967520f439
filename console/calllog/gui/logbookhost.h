#pragma once
// What the log book window needs of the main frame beyond the session: the station windows'
// action of a station, the lower tool bar's conference flag, the phone book's nation table,
// the SMS window, the shell's mail program, the printer the program keeps and the column order
// it saves. The main frame implements it (core) and hands it to the window with the session.

#include <QString>

#include <cstdint>
#include <vector>

class CPhoneBookDoc;
class CSession;
class QPrinter;
class QUrl;
class QWidget;

namespace msg {
class MessageTarget;
}

class ILogBookHost {
public:
    virtual ~ILogBookHost() = default;
    virtual CSession& Session() = 0;
    // The station's action, as a press on its button in the station window.
    virtual void RunStationAction(uint16_t port) = 0;
    // The lower tool bar's conference-pending flag.
    virtual bool ConfMode() const = 0;
    virtual void SetConfMode(bool on) = 0;
    // The phone-book document with the nation table; null while there is none.
    virtual const CPhoneBookDoc* PhoneBookDoc() const = 0;
    // The SMS window, which opens its dialogs on WM_SMS_KEYSET_DLG and WM_SMS_MOBILE_DLG and
    // asks the log book to fill them on WM_SMS_KEYSET_FILL and WM_SMS_MOBILE_FILL; null while
    // there is none (the text-message actions are then disabled).
    virtual msg::MessageTarget* SmsWindow() = 0;
    // Opens a checked mailto link with the desktop's mail program (which says in a box when
    // there is none); false for a link that is no mailto link.
    virtual bool OpenMailLink(const QUrl& link) = 0;
    // The printer settings the program keeps (the page set-up command shares them).
    virtual QPrinter& Printer() = 0;
    // The log list's column order the program saves with its settings.
    virtual std::vector<int32_t>& LogColumnOrder() = 0;
    // The window dialogs and boxes belong to.
    virtual QWidget* MainWindow() = 0;
};
