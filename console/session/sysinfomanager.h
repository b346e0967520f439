#pragma once
// The system-information manager: once the PBX has accepted the log-on it downloads what the
// console needs to know of the PBX as a chain of requests, exactly one outstanding at a time,
// picked from a mask of pending requests in a fixed order, each supervised by a reply timer
// with a bounded number of sends, with a task progress window showing the advance. When the
// mask is empty the session completes the log-on.
//
// It also reads the PBX's system replies (groups 'A', 'F' and 'J') and keeps the facts they
// bring (administrator password, versions, system settings) and the model decoded from the
// version text.
//
// GUI thread only.

#include "calls/colinehost.h"
#include "pbxlink/receive/receive.h"
#include "stations/stationhost.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class ISessionHost;
class ITaskProgress;

class CSysInfoManagerClass : public IStationDownload, public ICONameDownload, public IRxOwner {
public:
    // Request bits of the download.
    enum : uint32_t {
        kStations = 0x1,
        kCoLines = 0x2,
        kStationDetail = 0x4,
        kBaseNumber = 0x8,
        kMyId = 0x10,
        kIntPage = 0x20,
        kSpeedRange = 0x40,
        kCoNameCount = 0x80,
        kCoNames = 0x100,
        kCoBinNames = 0x200,
        kLogVersion = 0x400,
        kMpbVersion = 0x800,
        kCustomMessages = 0x8000,
        kNetCheck = 0x10000,
        kSuiteRooms = 0x20000,
        kRoomStatus = 0x40000,
    };
    // The mask of a log-on's run.
    static constexpr uint32_t kLogOnRequests = 0x18FFF;
    static constexpr uint16_t kFirstCustomMsgIndex = 11;
    static constexpr int kCustomMessageCount = 10;
    // Sends of a request supervised by timer 9 (20, 21) before it is given up.
    static constexpr int kMaxReplySends = 4;
    static constexpr int kMaxPageSends = 2;

    explicit CSysInfoManagerClass(ISessionHost& host);
    ~CSysInfoManagerClass() override;
    CSysInfoManagerClass(const CSysInfoManagerClass&) = delete;
    CSysInfoManagerClass& operator=(const CSysInfoManagerClass&) = delete;

    // ---- run control ----
    // The run moves on only on the reply that answers the request in flight: a repeated
    // datagram, or the late answer to a request sent again, is traced and changes nothing.
    void StartRequests(uint32_t mask);
    void RequestNext() override;
    void RetryRequest();
    void ClearPending(uint32_t bits) override { m_dwPending &= ~bits; }
    int GetRetryCount() const { return m_nRetryCount; }
    void ResetRetryCount() override { m_nRetryCount = 0; }
    void IncRetryCount() { ++m_nRetryCount; }
    void Reset();
    uint32_t GetPending() const { return m_dwPending; }
    uint32_t GetInFlight() const { return m_dwInFlight; }
    int IsComplete() const { return m_bComplete; }
    // The session reset.
    void ResetCustomMessages() {
        m_wCustomMsgIndex = kFirstCustomMsgIndex;
        m_wCustomMsgCount = 0;
    }
    uint16_t GetCustomMsgIndex() const { return m_wCustomMsgIndex; }

    // ---- timers (the session's) ----
    // The reply wait: `periods` times the reply time.
    void ArmReplyTimer(int periods);
    void ArmSuiteRoomTimer();
    void ArmRoomStatusTimer();

    // ---- reports from the replies ----
    void OnVersionReceived();
    void OnStationNumberProgress(int percent) override;
    void OnNetStationInfoDone(int done) override;
    void OnStationStatusProgress(int percent) override;
    void OnStationInfoProgress(int percent) override;
    void OnCoNameProgress(int percent) override;
    void OnCoInfoProgress(int percent) override;
    void SetSuiteRoomFound(int found) override { m_bSuiteRoomFound = found; }
    bool TakeReply(uint32_t step, bool answers) override;
    // A request of the run is out and no reply has answered it yet.
    bool IsAwaitingReply() const { return awaiting_; }
    int IsSuiteRoomFound() const { return m_bSuiteRoomFound; }

    // ---- progress window ----
    void ShowProgress();
    void CloseProgress();
    bool IsProgressOpen() const { return m_pProgressDlg != nullptr; }

    // ---- facts for other code ----
    QString GetAdminPassword() const { return m_strAdminPassword; }
    int GetSystemSettingItem1() const { return m_bSettingItem1; }
    int GetSystemSettingItem2() const { return m_nSettingItem2; }
    int GetSystemSettingItem3() const { return m_nSettingItem3; }
    int GetSystemSettingItem4() const { return m_nSettingItem4; }
    int GetSystemSettingItem5() const { return m_nSettingItem5; }
    int IsVersionE5() const { return m_bVersionE5; }
    int IsSwNwVersion() const { return m_bSwNwVersion; }
    int GetAdminLock() const { return m_bAdminLock; }
    void SetAdminLock(int lock) { m_bAdminLock = lock; }
    QString GetVersion() const { return m_strVersion; }
    QString GetShortVersion() const { return m_strShortVersion; }
    QString GetModelName() const { return m_strModelName; }
    uint8_t GetSystemCode() const { return m_cSystemCode; }
    void SetVersionText(const QString& text) { m_strVersion = text; }

    // ---- system replies ----
    // One message of groups 'A', 'F' or 'J' at `offset`, through the receive step: the bytes
    // it occupies, or kEndWalk for an unknown code or a message cut short. ParseSysMsg reads
    // the long-id layouts (system types 103 and 104), ParseSysMsgOld the short-id layouts.
    uint16_t ParseSysMsg(uint16_t code, PacketView packet, uint32_t offset);
    uint16_t ParseSysMsgOld(uint16_t code, PacketView packet, uint32_t offset);
    // One framed system reply (the receive step calls it).
    bool OnReceived(RxMessage& message) override;
    // The system reply codes and the members that act on them.
    static std::span<const RxRoute<CSysInfoManagerClass>> RxRoutes();
    void StoreCustomMessage(int index, const QString& text);

    // The model from the long version text (m_strVersion).
    void DecodeSystemModel();

private:
    void Progress(int percent, int task);
    void SendCustomMsgRequest(uint16_t index);
    void OnCustomMsgProgress();
    // Sends the request of a bit that has one of its own; false for the other bits.
    bool SendSimpleRequest(uint32_t bit);
    // Serves a bit whose request another object sends, or that may need none; false when the
    // bit needs no request.
    bool ServeDelegated(uint32_t bit);

    // System replies (sysreplies.cpp).
    uint16_t ParseSys(uint16_t code, PacketView packet, uint32_t offset, bool longId);
    bool OnExtNums(RxMessage& r);
    bool OnCoNum(RxMessage& r);
    bool OnTrunkBaseNum(RxMessage& r);
    bool OnMyId(RxMessage& r);
    bool OnMpbVersion(RxMessage& r);
    bool OnMpbVersionLong(RxMessage& r);
    bool OnCoNameNum(RxMessage& r);
    bool OnIntPageNum(RxMessage& r);
    bool OnSpeedRange(RxMessage& r);
    bool OnCustomMsg(RxMessage& r);
    bool OnPreselectMsg(RxMessage& r);
    bool OnSystemSetting(RxMessage& r);
    bool OnSpeedBinEmpty(RxMessage& r);
    bool OnSpeedBin(RxMessage& r);
    bool OnSpeedUpDown(RxMessage& r);
    bool OnSpeedBinAccessNak(RxMessage& r);
    // Clears `bit` when it is pending and, when the reply answered the request in flight, moves
    // the run on; false when it was not pending.
    bool Advance(uint32_t bit);
    // A request of the run went out for `bit`: its reply is awaited.
    void Sent(uint32_t bit);
    void TraceIgnored(uint32_t step);

    ISessionHost& host_;

    int m_bSwNwVersion = 0;
    int m_bAdminLock = 0;
    uint16_t m_wCustomMsgIndex = kFirstCustomMsgIndex;
    uint16_t m_wCustomMsgCount = 0;
    QString m_strVersion;
    QString m_strShortVersion;
    QString m_strModelName;
    QString m_strAdminPassword;
    std::unique_ptr<ITaskProgress> m_pProgressDlg;
    QStringList m_arrTaskNames;
    uint32_t m_dwPending = 0;
    uint32_t m_dwInFlight = 0;
    int m_nRetryCount = 0;
    int m_bComplete = 0;
    int m_bSettingItem1 = 0;
    int m_bVersionE5 = 0;
    int m_nSettingItem2 = 0;
    int m_nSettingItem3 = 0;
    int m_nSettingItem4 = 0;
    int m_nSettingItem5 = 0;
    int m_bSuiteRoomFound = 0;
    uint8_t m_cSystemCode = 0;
    // A run was started and has not ended: only then does an empty mask complete the log-on.
    bool running_ = false;
    // The request in flight (m_dwInFlight) has had no answer yet.
    bool awaiting_ = false;
};
