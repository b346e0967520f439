#pragma once
// What the station model needs of the program around it. The session implements the hosts, the
// request packet the requests, the system-information manager the download side; tests give
// small fakes, so the records, the document and its parsers run without the program.

#include "common/sessionfacts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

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

// What one station record needs: who hears of its changes, the session facts (which PBX it
// belongs to), the language table and the look-ups its hint lines use.
class IStationRecordHost : public virtual ISessionFacts {
public:
    // The record of `port` changed; `rebuild` when the station became valid or invalid.
    virtual void OnStationChanged(uint16_t port, bool rebuild) = 0;
    virtual QString Translate(const QString& key) = 0;
    // The number text of the station on a port; empty when there is none.
    virtual QString GetStationNumber(uint16_t port) = 0;
    // The group word of a CO line (the CO line manager).
    virtual uint16_t GetCOGroup(uint16_t co) = 0;
};

// What the station document needs of the session: the session facts and these.
class IStationHost : public virtual ISessionFacts {
public:
    virtual msg::MessageTarget* StationView() = 0;
    // Owner of the session timers (the download's reply timer, suite rooms, room status).
    virtual msg::MessageTarget* SessionTarget() = 0;
    virtual ITraceSink* TraceSink() = 0; // null: no trace
    // 2: last name first; else first name first.
    virtual int NameOrder() const = 0;
    // The numbers the log-on checks for network stations, in order.
    virtual QStringList NetCheckNumbers() const = 0;
    virtual QString Translate(const QString& key) = 0;
    virtual uint16_t GetCOGroup(uint16_t co) = 0;
    // Phone-book look-up of a station number (STATION column, exact); false when not found.
    virtual bool LookupStation(const QString& number, StationContact& contact) = 0;
    // The look-ups of many station numbers at once, each as LookupStation finds it.
    virtual std::vector<std::optional<StationContact>> LookupStations(const QStringList& numbers) {
        std::vector<std::optional<StationContact>> found;
        found.reserve(size_t(numbers.size()));
        for (const QString& number : numbers) {
            StationContact contact;
            found.push_back(LookupStation(number, contact) ? std::optional(contact) : std::nullopt);
        }
        return found;
    }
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
    virtual void ReqStnDetailInfo(const QString& own, uint8_t kind, uint16_t port) = 0;
    // One station query (detail at log-on), sent at once when `send` is set.
    virtual void AddStnMultiReq(const QString& own, uint8_t kind, uint16_t index, bool send) = 0;
    virtual void ReqStnCheckNetNum(const QString& own, const QByteArray& number) = 0;
    virtual void ReqRoomStatus(const QString& own, uint16_t start, uint8_t count) = 0;
};

// The system-information manager's side of the log-on download that the station replies
// drive.
class IStationDownload {
public:
    // The steps of the download the station document serves (bits of the manager's mask).
    enum Step : uint32_t {
        kStepStationDetail = 0x4,
        kStepNetCheck = 0x10000,
        kStepSuiteRooms = 0x20000,
        kStepRoomStatus = 0x40000,
    };

    virtual ~IStationDownload() = default;
    // A reply of a download step arrived. True when it answers the request in flight: the step
    // is the one in flight, no reply has answered that request yet, and `answers` (the reply
    // brings what the request asked for, not what an earlier reply brought). The request's
    // reply timer then stops and the caller counts the reply and reports its progress, which
    // moves the download on. Otherwise the reply is traced as repeated or stale and must move
    // nothing.
    virtual bool TakeReply(uint32_t step, bool answers) = 0;
    virtual void OnStationInfoProgress(int percent) = 0;
    virtual void OnStationNumberProgress(int percent) = 0;
    virtual void OnStationStatusProgress(int percent) = 0;
    virtual void OnNetStationInfoDone(int lastPage) = 0;
    virtual void ClearPending(uint32_t bits) = 0;
    virtual void ResetRetryCount() = 0;
    virtual void RequestNext() = 0;
    virtual void SetSuiteRoomFound(int found) = 0;
};
