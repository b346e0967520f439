#pragma once
// What the station model needs of the program around it. The main frame implements the hosts,
// the request packet the requests, the system-information manager the download side; tests
// give small fakes, so the records, the document and its parsers run without the program.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace msg {
class MessageTarget;
}
class ITraceSink;

// The phone-book fields a station record keeps, filled by a look-up of the station number.
struct StationContact {
    QString firstName;
    QString lastName;
    QString company;
    QString department;
    QString companyPhone;
    QString mobilePhone;
};

// What one station record needs: who hears of its changes, which PBX it belongs to, the
// language table and the look-ups its hint lines use.
class IStationRecordHost {
public:
    virtual ~IStationRecordHost() = default;
    // The record of `port` changed; `rebuild` is 1 when the station became valid or invalid.
    virtual void OnStationChanged(uint16_t port, int rebuild) = 0;
    // The configured system type code.
    virtual uint16_t SystemType() const = 0;
    virtual QString Translate(const QString& key) = 0;
    // The number text of the station on a port; empty when there is none.
    virtual QString GetStationNumber(uint16_t port) = 0;
    // The group word of a CO line (the CO line manager).
    virtual uint16_t GetCOGroup(uint16_t co) = 0;
};

// What the station document needs of the main frame.
class IStationHost {
public:
    virtual ~IStationHost() = default;
    virtual msg::MessageTarget* StationView() = 0;
    // Owner of the session timers (9: the download's reply timer, 20: suite rooms, 21: room
    // status).
    virtual msg::MessageTarget* MainWindow() = 0;
    virtual ITraceSink* TraceSink() = 0; // null: no trace
    virtual uint16_t SystemType() const = 0;
    // The PBX put the console into eight-digit mode and assigned it an identifier.
    virtual bool EightDigitMode() const = 0;
    virtual uint16_t AssignedId() const = 0;
    // The console's own number of this session: first argument of every request and the
    // identifier replies are checked against.
    virtual QString OwnNumber() const = 0;
    virtual bool IsLoggedOn() const = 0;
    // 2: last name first; else first name first.
    virtual int NameOrder() const = 0;
    // The numbers the log-on checks for network stations, in order.
    virtual QStringList NetCheckNumbers() const = 0;
    virtual QString Translate(const QString& key) = 0;
    virtual uint16_t GetCOGroup(uint16_t co) = 0;
    // Phone-book look-up of a station number (STATION column, exact); false when not found.
    virtual bool LookupStation(const QString& number, StationContact& contact) = 0;
    // A modal result box; both texts are language keys. Never called from inside a parser.
    virtual void ShowMessageBox(const QString& titleKey, const QString& textKey) = 0;
    // A station's detail for the call information window.
    virtual void OnStationDetail(const QString& number, const QString& forwardText,
                                 const QString& messageText) = 0;
};

// The station requests the document sends (the request packet's builders; `own` is the
// console's own number).
class IStationRequests {
public:
    virtual ~IStationRequests() = default;
    virtual void ReqStnDetailInfo(const QString& own, uint8_t b, uint16_t port) = 0;
    // One station query (detail at log-on), sent at once when `send` is set.
    virtual void AddStnMultiReq(const QString& own, uint8_t b, uint16_t index, bool send) = 0;
    virtual void ReqStnCheckNetNum(const QString& own, const QByteArray& number) = 0;
    virtual void ReqRoomStatus(const QString& own, uint16_t start, uint8_t count) = 0;
};

// The system-information manager's side of the log-on download that the station replies
// drive.
class IStationDownload {
public:
    virtual ~IStationDownload() = default;
    virtual void OnStationInfoProgress(int percent) = 0;
    virtual void OnStationNumberProgress(int percent) = 0;
    virtual void OnStationStatusProgress(int percent) = 0;
    virtual void OnNetStationInfoDone(int lastPage) = 0;
    virtual void ClearPending(uint32_t bits) = 0;
    virtual void ResetRetryCount() = 0;
    virtual void RequestNext() = 0;
    virtual void SetSuiteRoomFound(int found) = 0;
};
