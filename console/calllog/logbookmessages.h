#pragma once
// Following up a missed call from the log book: the row kept by a right click, which of the
// key-set SMS, mobile SMS and e-mail actions it allows, and the texts and the mail link they
// send. The called party's e-mail address and mobile number come from the phone book.

#include <QString>
#include <QUrl>

class IContactLookup;
class IDirectoryHost;
struct LogViewRow;

// One selected log row as the follow-up actions use it.
struct LogRowInfo {
    QString caller, callerName, called, calledName;
    QString email; // the called party's, from the phone book
    QString did, didName, date, time, inOut, extInt, ans, callerPort, calledPort;
};

LogRowInfo MakeLogRowInfo(const LogViewRow& row, const QString& email);

// The actions a row allows: only a missed incoming call allows any.
struct LogRowActions {
    bool keysetSms = false;
    bool mobileSms = false;
    bool mail = false;
    bool Any() const { return keysetSms || mobileSms || mail; }
};

// INOUT "I" and ANS "Noans", letter case ignored.
bool IsMissedCall(const LogRowInfo& info);

// The key-set text: "Missed Call", " from <caller>", " at <time>" (English whatever the
// language), at most 48 characters.
QString KeysetSmsText(const LogRowInfo& info);
inline constexpr int kKeysetSmsLength = 48;
// The mobile and mail texts' lines: the missed-call text, the caller (with the name in
// parentheses when there is one), the time text and the time; `lineBreak` between them.
QString MissedCallText(const LogRowInfo& info, const QString& missedText, const QString& timeText,
                       const QString& lineBreak);
// A mailto link (RFC 6068) to the address with a subject and a body; every part is
// percent-encoded, so no text of the phone book or the log adds fields or recipients. An empty
// link for an address that is not one ("@" needed, no line breaks).
QUrl MailLink(const QString& address, const QString& subject, const QString& body);

// The look-ups of the phone book the actions need.
class CLogContactLookup {
public:
    CLogContactLookup(IDirectoryHost& database, IContactLookup& contacts)
        : database_(database), contacts_(contacts) {}
    // The called party's e-mail: of the first entry whose first, last or full name (either
    // order) is exactly the called name (letter case ignored); when that has none, of the
    // entry of the called station.
    QString CalledEmail(const QString& calledName, const QString& called);
    // The mobile number of the called station's entry.
    QString CalledMobile(const QString& called);

private:
    IDirectoryHost& database_;
    IContactLookup& contacts_;
};
