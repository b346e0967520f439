#pragma once
// One call as the console knows it from the PBX's ring information: an outside (CO) or an
// intercom call with its numbers, the caller-id, the names the console resolved for it and the
// type text and bitmap the queue shows it with. The call queue builds one item per ring report
// and keeps the items it queues; the windows read them through the getters.

#include "common/sessionfacts.h"
#include "directory/callerlookup.h"

#include <QString>

#include <cstdint>

class CSTADoc;
class ITraceSink;
struct CFrameSettings;

// Which source a number look-up matched (the phone-book field codes).
namespace CallerSource {
constexpr int CompanyPhone = 12;
constexpr int HomePhone = 16;
constexpr int MobilePhone = 17;
constexpr int SpeedDial = 8;
} // namespace CallerSource

// What a call item needs to resolve names when it is built.
// The session facts (the system types 103 and 104 report ports and use the long layouts) and
// these.
class IQueueCallContext : public virtual ISessionFacts {
public:
    // Name view, name order and the dialling codes stripped before the second look-up.
    virtual const CFrameSettings& Settings() const = 0;
    // The station document; null when none exists (no station names are found).
    virtual CSTADoc* Stations() = 0;
    // The console's own 16-bit identifier (from the system information at log-on).
    virtual uint16_t MyId() const = 0;
    // The phone book's business, home and mobile columns, then the speed-dial table: true with
    // the entry and the source that matched.
    virtual bool LookupNumberSources(const QString& number, CallerContact* contact,
                                     int* source) = 0;
    virtual ITraceSink* TraceSink() = 0; // null: no trace view
};

// The values of one ring report, in the order the item is built from.
struct QueueCallValues {
    uint8_t state = 0;
    uint8_t subType = 0;
    int32_t callKind = 0;
    int32_t direction = 0;
    int32_t huntFlag = 0;
    int32_t huntReportFlag = 1;
    QString callerNumber;
    QString calledNumber;
    QString thirdNumber;
    QString fromName;
    QString groupText;
    QString did;
    QString didName;
    QString cli;
    uint16_t coNumber = 0xFFFF;
    uint16_t callerPort = 0xFFFF;
    uint16_t calledPort = 0xFFFF;
    uint16_t thirdPort = 0xFFFF;
};

// Call states of the queue.
namespace CallState {
constexpr uint8_t SetUp = 1;
constexpr uint8_t Ringing = 2;
constexpr uint8_t Answered = 3;
constexpr uint8_t Ended = 4;
constexpr uint8_t Connected = 5; // shown as paging
constexpr uint8_t Held = 6;
constexpr uint8_t TransferHeld = 7;
constexpr uint8_t RingingToo = 8; // built like 2
} // namespace CallState

// Queue sub-types (after the ring report's value is mapped).
namespace CallSubType {
constexpr uint8_t NormalCo = 0;
constexpr uint8_t Transfer = 1;
constexpr uint8_t QvnRecall = 2;
constexpr uint8_t Recall = 3;
constexpr uint8_t Hold = 4;
constexpr uint8_t Park = 5;
constexpr uint8_t Intercom = 6;
} // namespace CallSubType

namespace CallBitmap {
constexpr int NormalCo = 210;
constexpr int Intercom = 211;
constexpr int Transfer = 212;
constexpr int QvnRecall = 207;
constexpr int Recall = 208;
constexpr int Hold = 318;
constexpr int Park = 319;
constexpr int Held = 333;
constexpr int TransferHeld = 369;
} // namespace CallBitmap

constexpr uint16_t kNoPort = 0xFFFF;

class CQueueCall {
public:
    // Stores the values, sets the flags by the state and resolves type text, bitmap, port and
    // names. `context` must outlive the item.
    CQueueCall(const QueueCallValues& values, IQueueCallContext& context);
    virtual ~CQueueCall() = default;
    CQueueCall(const CQueueCall&) = delete;
    CQueueCall& operator=(const CQueueCall&) = delete;

    int32_t GetCallKind() const { return callKind_; }
    bool IsOutside() const { return callKind_ == 1; }
    int32_t GetDirection() const { return direction_; }
    uint8_t GetState() const { return state_; }
    // 6 and 7 also set the held type text and bitmap.
    void SetState(uint8_t state);
    uint8_t GetSubType() const { return subType_; }
    // Stores the sub-type and sets type text and bitmap by the state and the sub-type.
    void SetSubType(uint8_t subType);
    // The stored bitmap; a bitmap that does not fit state and sub-type is traced.
    int GetIconId() const;
    int GetStoredIconId() const { return bitmapId_; }
    const QString& GetTypeText() const { return typeText_; }

    uint16_t GetPort() const { return port_; }
    uint16_t GetCONumber() const { return coNumber_; }
    uint16_t GetCallerPort() const { return callerPort_; }
    void GetPorts(uint16_t* caller, uint16_t* called, uint16_t* third) const;
    // Each given port that is known fills the item's port only where that is unknown.
    void FillMissingPorts(uint16_t caller, uint16_t called, uint16_t third);

    bool IsActive() const { return active_ != 0; }
    void SetActive(bool value) { active_ = value ? 1 : 0; }
    bool IsConnected() const { return connected_ != 0; }
    void SetConnected(bool value) { connected_ = value ? 1 : 0; }
    bool IsAnswered() const { return answered_ != 0; }
    void SetAnswered(bool value) { answered_ = value ? 1 : 0; }
    int32_t GetHuntFlag() const { return huntFlag_; }
    int32_t GetHuntReportFlag() const { return huntReportFlag_; }

    QString GetCallerNumber() const { return callerNumber_; }
    QString GetCalledNumber() const { return calledNumber_; }
    QString GetThirdNumber() const { return thirdNumber_; }
    void SetCallerNumberAndCLI(const QString& text) { callerNumber_ = cli_ = text; }
    void SetCalledNumberAndCLI(const QString& text) { calledNumber_ = cli_ = text; }
    QString GetCLI() const { return cli_; }
    QString GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    QString GetCompany() const { return company_; }
    void SetCompany(const QString& company) { company_ = company; }
    QString GetGroupText() const { return groupText_; }
    QString GetFromName() const { return fromName_; }
    QString GetDID() const { return did_; }
    QString GetDIDName() const { return didName_; }
    QString GetRawCLI() const { return rawCli_; }

    // The queue's record of whether the queue window shows a row for the item.
    bool HasRow() const { return hasRow_; }
    void SetHasRow(bool value) { hasRow_ = value; }
    // How the queue window tells this call from the others (given when the item is queued).
    uint32_t GetRowKey() const { return rowKey_; }
    void SetRowKey(uint32_t key) { rowKey_ = key; }

private:
    void Resolve();
    void ResolveOutside();
    void ResolveIntercom();
    void TakeStation(uint16_t port, bool keepPort = false);
    QString StationName(uint16_t port);
    void SetTypeBySubType();
    void LookupCaller(const QString& number);
    bool LookupContact(const QString& number);
    bool IsZQ() const;

    IQueueCallContext& context_;
    int32_t callKind_;
    int32_t connected_ = 0;
    int32_t answered_ = 0;
    int32_t direction_;
    int32_t active_ = 0;
    int32_t huntReportFlag_;
    int32_t huntFlag_;
    uint8_t state_;
    uint8_t subType_;
    uint16_t coNumber_;
    uint16_t port_ = kNoPort;
    int bitmapId_ = 0;
    uint16_t callerPort_;
    uint16_t calledPort_;
    uint16_t thirdPort_;
    QString typeText_;
    QString callerNumber_;
    QString calledNumber_;
    QString thirdNumber_;
    QString cli_;
    QString name_;
    QString company_;
    QString groupText_;
    QString fromName_;
    QString did_;
    QString didName_;
    QString rawCli_;
    bool hasRow_ = false;
    uint32_t rowKey_ = 0;
};
