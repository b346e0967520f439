#pragma once
// One call as the call log sees it while it goes on: made from one ring event of the call
// queue, merged with the later events of the same call by the correlation, timed while it rings,
// waits and talks, and finally written as one LogView row.
//
// GUI thread only. The record reads the station document, the console's identifiers, the
// settings and the phone book through its host at the moment it needs them.

#include <QString>

#include <cstdint>

class ICallLogHost;

// The values of one ring event, as the queue hands them to the call log.
struct CallLogEvent {
    uint16_t callKind = 0; // 1 outside (CO) call, 0 intercom (ICM) call
    uint8_t ringState = 0; // 1 to 7; 4 = the call ended
    int32_t direction = 0; // 1 incoming, 0 outgoing
    uint8_t subType = 0;   // the queue's sub-type (not used by the record)
    QString fromName;      // not used by the record
    QString did;
    QString didName;
    QString caller;
    QString called;
    QString extra;   // the ring event's third number
    QString outside; // the other party's number as the queue resolved it
    QString name;    // the other party's name as the queue resolved it
    uint16_t coLine = 0;
    uint16_t pbxCallerPort = 0xFFFF; // system types 103 and 104 only
    uint16_t pbxCalledPort = 0xFFFF;
    uint16_t fourthPort = 0xFFFF; // not used
};

class CCallLogRecord {
public:
    static constexpr uint16_t kNoPort = 0xFFFF;

    CCallLogRecord(ICallLogHost& host, const CallLogEvent& event);
    virtual ~CCallLogRecord() = default;
    CCallLogRecord(const CCallLogRecord&) = delete;
    CCallLogRecord& operator=(const CCallLogRecord&) = delete;

    // Applies one correlation event kind: 0 rings elsewhere, 1 waits at the console,
    // 2 connected, 3 ended; above 3 nothing.
    void SetKind(uint8_t kind);
    // Outside calls, at their end: the other party's number in the phone book's spelling.
    void ResolveOutsideNumber();
    // Other systems than 103 and 104 compare the number with the console's own station number
    // as a whole.
    bool IsIncomingToConsole() const;
    bool IsOutgoingFromConsole() const;
    // Comparison keys: "N" + digits as stored, else the digits alone ("Unknown" gives "").
    QString GetCallerKey() const { return NumberKey(caller_); }
    QString GetCalledKey() const { return NumberKey(called_); }

    // Set the number, and with it the outside and the extra number.
    void SetCallerNumber(const QString& number);
    void SetCalledNumber(const QString& number);
    void SetCallerName(const QString& name) { callerName_ = name; }
    void SetCalledName(const QString& name) { calledName_ = name; }
    // A known port (not 0xFFFF) becomes the party's port and gives the party's name.
    void SetCallerPort(uint16_t port);
    void SetCalledPort(uint16_t port);

    uint16_t GetCallKind() const { return callKind_; }
    int32_t GetDirection() const { return direction_; }
    uint8_t GetRingState() const { return ringState_; }
    uint16_t GetCallerPort() const { return callerPort_; }
    uint16_t GetCalledPort() const { return calledPort_; }
    uint16_t GetCOLine() const { return coLine_; }
    QString GetExtraNumber() const { return extra_; }
    QString GetOutsideNumber() const { return outside_; }
    QString GetCallerName() const { return callerName_; }
    QString GetCalledName() const { return calledName_; }
    QString GetDID() const { return did_; }
    QString GetDIDName() const { return didName_; }
    QString GetDuration() const { return duration_; }
    QString GetQueueTime() const { return queueTime_; }
    QString GetAnswer() const { return answer_; }
    QString GetStatus() const { return status_; }
    bool IsQueued() const { return queued_; }
    bool IsAnswered() const { return answered_; }
    bool IsTalking() const { return talking_; }
    // The moment of the record's last event (seconds since the epoch).
    int64_t LastEvent() const { return lastEvent_; }
    // An empty number becomes "Unknown" in the record first.
    QString GetCaller();
    QString GetCalled();
    QString GetInOut() const { return direction_ == 1 ? "I" : "O"; }
    QString GetExtInt() const { return callKind_ == 1 ? "CO" : "ICM"; }
    // The local date of the start, "yyyy-MM-dd", kept in the record.
    QString GetDate();
    // The start in local time, "HH:mm:ss", kept in the record.
    QString GetTime();

    static QString NumberKey(const QString& number);

private:
    bool IsLongId() const;
    // The console's identifier, never matched by an unknown port.
    bool IsMyPort(uint16_t port) const;
    bool IsMyMdn(const QString& number) const;
    bool IsOwnNumber(const QString& number) const;
    // The port's name by the name-view setting: full name or display name.
    QString NameOfPort(uint16_t port) const;
    uint16_t PortOfNumber(const QString& number) const;
    void FillParties(const QString& name);
    int64_t Now() const;
    void AddQueueTime();
    void ComputeDuration();

    ICallLogHost& host_;
    bool queued_ = false;
    bool answered_ = false;
    bool talking_ = false;
    int32_t direction_;
    uint8_t ringState_;
    uint16_t callKind_;
    uint16_t calledPort_ = kNoPort;
    uint16_t callerPort_ = kNoPort;
    uint16_t coLine_;
    uint16_t pbxCallerPort_;
    uint16_t pbxCalledPort_;
    QString status_;
    QString outside_;
    QString caller_;
    QString callerName_;
    QString called_;
    QString calledName_;
    QString extra_;
    QString date_;
    QString time_;
    QString duration_ = QStringLiteral("00:00:00");
    QString queueTime_ = QStringLiteral("00:00");
    QString answer_ = QStringLiteral("Noans");
    // Seconds since the epoch.
    int64_t start_ = 0;
    int64_t queueStart_ = 0;
    int64_t talkStart_ = 0;
    int64_t lastEvent_ = 0;
    QString did_;
    QString didName_;
};
