#pragma once
// One PBX station as the console knows it, and one hotel suite. The station document owns
// both; the message parsers and the log-on paging fill them; the station windows read them
// and repaint when the document passes on a record's change notice.

#include "stations/stationhost.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class IStationActionContext;

// The PBX's station status codes, stored as received.
namespace StationStatus {
constexpr uint8_t Invalid = 1;
constexpr uint8_t Busy = 16;
constexpr uint8_t Hold = 17;
constexpr uint8_t Ring = 18;
constexpr uint8_t Idle = 64;
constexpr uint8_t Idle80 = 80;
constexpr uint8_t Idle96 = 96;
constexpr uint8_t Dnd = 65;
constexpr uint8_t Icm = 67;
constexpr uint8_t Co = 68;
constexpr uint8_t Programming = 69;
} // namespace StationStatus

enum StationKind : uint8_t { KindUnknown = 0, DKTU = 1, SLT = 2, DECT = 3 };

// The characters a PBX station name may hold on the systems outside families 1 and 2 (the
// letter run is kept as the system stores it).
inline constexpr const char* NAME_ALPHABET =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMLNOPQRSTUVWXYZ1234567890 .,:@";

class CSTAInfo {
public:
    // `host` may be null: the record then notifies nobody and knows no system type.
    CSTAInfo(uint16_t port, uint32_t packedNumber, int networkFlag,
             IStationRecordHost* host = nullptr);

    // ---- plain accessors ----
    uint16_t GetPort() const { return port_; }
    uint8_t GetKind() const { return kind_; }
    uint32_t GetPackedNumber() const { return packedNumber_; }
    const QString& GetNumber() const { return number_; }
    const QString& GetName() const { return name_; }
    const QString& GetFullName() const { return fullName_; }
    const QString& GetDepartment() const { return department_; }
    const QString& GetFirstName() const { return firstName_; }
    const QString& GetLastName() const { return lastName_; }
    const QString& GetCompanyPhone() const { return companyPhone_; }
    const QString& GetMobilePhone() const { return mobilePhone_; }
    const QString& GetCompany() const { return company_; }
    const QString& GetMessageText() const { return messageText_; }
    int GetMessageWaiting() const { return messageWaiting_; }
    int GetForwardFlag() const { return forwardFlag_; }
    bool GetDetailReceived() const { return detailReceived_; }
    int GetNetworkFlag() const { return networkFlag_; }
    int GetActiveFlag() const { return activeFlag_; }
    bool GetSelectedFlag() const { return selectedFlag_; }
    bool GetSuiteMainFlag() const { return suiteMainFlag_; }
    bool GetSuiteMemberFlag() const { return suiteMemberFlag_; }
    const QString& GetSuiteMainNumber() const { return suiteMainNumber_; }
    uint16_t GetSuiteMainPort() const { return suiteMainPort_; }
    const QString& GetSuiteMainName() const { return suiteMainName_; }
    uint8_t GetRoomStatus() const { return roomStatus_; }
    uint8_t GetLinkState() const { return linkState_; }
    uint16_t GetLinkPort() const { return linkPort_; }
    uint32_t GetLinkPackedNumber() const { return linkPackedNumber_; }
    const QString& GetLinkNumber() const { return linkNumber_; }
    const QString& GetLinkName() const { return linkName_; }
    uint8_t GetAscKind() const { return ascKind_; }
    uint16_t GetAscValue() const { return ascValue_; }
    uint8_t GetWakeUpMode() const { return wakeUpMode_; }
    uint8_t GetWakeUpHour() const { return wakeUpHour_; }
    uint8_t GetWakeUpMinute() const { return wakeUpMinute_; }
    uint8_t GetTempCos() const { return tempCos_; }
    uint8_t GetForwardType() const { return forwardType_; }
    uint8_t GetForwardDestKind() const { return forwardDestKind_; }
    uint16_t GetForwardDestPort() const { return forwardDestPort_; }
    const QString& GetForwardDestText() const { return forwardDestText_; }
    uint8_t GetStatus() const { return status_; }

    // ---- plain setters (no notification) ----
    void SetFullName(const QString& v) { fullName_ = v; }
    void SetDepartment(const QString& v) { department_ = v; }
    void SetFirstName(const QString& v) { firstName_ = v; }
    void SetLastName(const QString& v) { lastName_ = v; }
    void SetCompanyPhone(const QString& v) { companyPhone_ = v; }
    void SetMobilePhone(const QString& v) { mobilePhone_ = v; }
    void SetCompany(const QString& v) { company_ = v; }
    void SetDetailReceived(bool received) { detailReceived_ = received; }
    void SetActiveFlag(int v) { activeFlag_ = v; }
    void SetSelectedFlag(bool selected) { selectedFlag_ = selected; }
    void SetSuiteMainFlag(bool main) { suiteMainFlag_ = main; }
    void SetSuiteMemberFlag(bool member) { suiteMemberFlag_ = member; }
    void SetSuiteMainNumber(const QString& v) { suiteMainNumber_ = v; }
    void SetSuiteMainPort(uint16_t v) { suiteMainPort_ = v; }
    void SetSuiteMainName(const QString& v) { suiteMainName_ = v; }
    void SetLinkName(const QString& v) { linkName_ = v; }
    void SetAsc(uint8_t kind, uint16_t value) {
        ascKind_ = kind;
        ascValue_ = value;
    }
    void SetTempCos(uint8_t v) { tempCos_ = v; }

    // ---- operations with rules ----
    void SetStatus(uint8_t status);
    void SetStatusEx(uint8_t status, int forwardFlag, int messageWaiting);
    void SetKindFromType(uint8_t rawType);
    void SetPackedNumber(uint32_t value);
    void SetNumberText(const QString& text);
    void SetName(const QString& text);
    void CopyFromContact(const StationContact& contact);
    void SetMessageText(const QString& text);
    void SetMessageWaiting(int value);
    void SetForwardFlag(int value);
    void SetRoomStatus(uint8_t value);
    void SetLink(uint8_t state, uint16_t port, uint32_t packedNumber);
    void SetWakeUp(uint8_t mode, uint8_t hour, uint8_t minute);
    void SetForward(uint8_t type, uint8_t destKind, uint16_t destPort, const QString& destText);

    bool IsDisplayable() const;
    bool HasLink() const { return linkState_ != 0; }
    bool IsLinkState3() const { return linkState_ == 3; }

    QString GetWakeUpText() const;
    QString GetStatusText() const;
    QString GetAscText() const;
    QString GetForwardTargetText() const;
    int GetLargeBitmap() const;
    int GetSmallBitmap() const;

    // ---- station actions and hint (stationactions.cpp) ----
    // The station was activated: from its button (with the button's rectangle on the screen)
    // or from a list (no button).
    void DoAction(IStationActionContext& ctx, const std::optional<QRect>& button);
    // The requests of one StationActionCode; other codes send nothing.
    void SendStationAction(IStationActionContext& ctx, int code);
    // Mode 0 dials the station's number as keys, mode 8 transfers to it; both show the number
    // in the dial entry. Other modes do nothing.
    void DialNetworkStation(IStationActionContext& ctx, int mode);
    // The decision table of a network station.
    void DoNetworkAction(IStationActionContext& ctx);
    // The tool-tip text; it rebuilds the stored full name from the first and last names
    // (`nameOrder` 2: last name first).
    QString GetHintText(int nameOrder);
    QString GetForwardInfoText() const;
    // Stores a status without telling anyone (the release of a pending network station shows
    // it idle before the PBX says so); 0 counts as 1.
    void SetStatusSilently(uint8_t status) { status_ = status == 0 ? 1 : status; }

    // The longest number text any record has had in this process; only grows.
    static int GetMaxNumberLength() { return s_maxNumberLength; }

private:
    // Tells the host that this record changed (`rebuild`: it became valid or invalid).
    void Notify(bool rebuild = false);
    bool IsMakeCallSystem() const;
    QString Tr(const char* key) const;

    static inline int s_maxNumberLength = 0;

    IStationRecordHost* host_ = nullptr;

    uint16_t port_ = 0;
    uint8_t kind_ = KindUnknown;
    uint32_t packedNumber_ = 0;
    QString number_;
    QString name_;
    QString fullName_;
    QString department_;
    QString firstName_;
    QString lastName_;
    QString companyPhone_;
    QString mobilePhone_;
    QString company_;
    QString messageText_;
    int messageWaiting_ = 0;
    int forwardFlag_ = 0;
    bool detailReceived_ = false;
    int networkFlag_ = 0;
    int activeFlag_ = 0;
    bool selectedFlag_ = false;
    bool suiteMainFlag_ = false;
    bool suiteMemberFlag_ = false;
    QString suiteMainNumber_;
    uint16_t suiteMainPort_ = 0;
    QString suiteMainName_;
    uint8_t roomStatus_ = 2;
    uint8_t linkState_ = 0;
    uint16_t linkPort_ = 0;
    uint32_t linkPackedNumber_ = 0;
    QString linkNumber_;
    QString linkName_;
    uint8_t ascKind_ = 0;
    uint16_t ascValue_ = 0;
    uint8_t wakeUpMode_ = 0;
    uint8_t wakeUpHour_ = 0;
    uint8_t wakeUpMinute_ = 0;
    uint8_t tempCos_ = 0;
    uint8_t forwardType_ = 0;
    uint8_t forwardDestKind_ = 0;
    uint16_t forwardDestPort_ = 0;
    QString forwardDestText_;
    uint8_t status_ = StationStatus::Invalid;
};

// One hotel suite: its main room and the member rooms in arrival order.
class CSTASuiteInfo {
public:
    explicit CSTASuiteInfo(const QString& mainNumber) : mainNumber_(mainNumber) {}
    bool AddMember(const QString& mainNumber, const QString& memberNumber);
    bool HasMember(const QString& number) const { return members_.contains(number); }
    const QString& GetMainNumber() const { return mainNumber_; }
    const QStringList& GetMembers() const { return members_; }
    int GetMemberCount() const { return memberCount_; }

private:
    QString mainNumber_;
    QStringList members_;
    int memberCount_ = 0;
};
