#pragma once
// Calling a logged party back from the log book: a double-click on the caller or called
// columns calls that party, the Enter key the caller of the selected row. An outside party is
// sent its number as key strokes (after the transfer key when the console is on a call), the
// number turned into a dial string with the dialing codes and the phone book's spelling of it;
// a station is called through its own action or a direct call request.
//
// GUI thread only; the requests go out through the host.

#include <QString>

#include <cstdint>

struct CFrameSettings;
struct LogViewRow;

// What calling back needs of the program.
class ILogCallbackHost {
public:
    virtual ~ILogCallbackHost() = default;

    virtual bool IsLoggedOn() const = 0;
    // System types 103 and 104.
    virtual bool IsZQFamily() const = 0;
    // The console's own status byte ('@' idle, 'A' do not disturb, 'C' and 'D' on a call,
    // 16 busy) and its identifier.
    virtual uint8_t MyStatus() const = 0;
    virtual uint16_t MyId() const = 0;
    // The dialing codes ("Co Access Code", "International Code", "Country Code", "Area Code").
    virtual const CFrameSettings& Settings() const = 0;

    // The station of a number (0xFFFF for none) and whether the port has a station record.
    virtual uint16_t PortByNumber(const QString& number) const = 0;
    virtual bool HasStation(uint16_t port) const = 0;
    // The station's action, as a press on its button.
    virtual void RunStationAction(uint16_t port) = 0;
    // The lower tool bar's conference-pending flag.
    virtual bool ConfMode() const = 0;
    virtual void SetConfMode(bool on) = 0;

    // The number as the phone book writes it (company, home, mobile phone, then the speed
    // dial; exact look-ups), empty when no entry has it.
    virtual QString FindStoredNumber(const QString& number) = 0;
    // A stored number split into its country, area and local parts.
    virtual void SplitPhoneNumber(const QString& stored, QString* country, QString* area,
                                  QString* local) const = 0;
    // A dialing code of the nation table begins the number.
    virtual bool HasNationPrefix(const QString& number) const = 0;

    // Requests: key strokes of the console, a direct call to a station (ZQ family), a station
    // button press (other families).
    virtual void SendKeys(const QString& keys) = 0;
    virtual void SendMakeCall(uint16_t port, const QString& number) = 0;
    virtual void SendDssButton(uint16_t port) = 0;
    // The message box with a title key and a text key.
    virtual void ShowMessageBox(const QString& titleKey, const QString& textKey) = 0;
};

class CLogBookCallback {
public:
    // The party a double-click chose.
    enum class Party { Caller, Called };

    explicit CLogBookCallback(ILogCallbackHost& host) : host_(host) {}

    // A double-click on `column` (0 to 15) of the row.
    void OnDoubleClick(const LogViewRow& row, int column);
    // The Enter key on the (first selected) row.
    void OnEnterKey(const LogViewRow& row);

    // The party a column calls: the caller for columns 1 and 2 and, as a choice of ours, for
    // every column but the called party's (3 and 4).
    static Party PartyOfColumn(int column);

    // ---- the number conversion ----
    // "N" followed by digits only (or nothing): a networked station's number; `digits` gets
    // the digits (emptied otherwise).
    static bool ParseNetworkNumber(const QString& text, QString* digits);
    // The dial string of the number's phone-book spelling; false (and the number itself) when
    // the phone book does not have it.
    bool StoredNumberToDialString(const QString& number, QString* dial);
    // The dial string by the dialing codes alone.
    QString ApplyDialingCodes(const QString& number) const;
    // The key string of a number column's text: the network digits, the stored spelling's
    // dial string or the dialing codes' dial string.
    QString KeyString(const QString& text, bool* network = nullptr);

private:
    void CallOutside(const QString& text, bool enterKey);
    void CallStation(const QString& text, const QString& portText);

    ILogCallbackHost& host_;
};
