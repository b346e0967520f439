#pragma once
// The log-on manager: reads the PBX's log-on group (0x40), keeps the three facts of the log-on
// session other code reads (accepted or not, the last refusal's reason, the PBX version), turns
// each answer into the session's next step and tells the user why a log-on failed.
//
// GUI thread only. The session requests and timers belong to the session; this object sends
// only where a received message asks for an answer.

#include "msg/msg.h"
#include "pbxlink/receive/receive.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

class CSysInfoManagerClass;
class ISessionHost;

class CLogManagerClass : public IRxOwner, private msg::MessageTarget {
public:
    static constexpr uint8_t kNoRefusal = 255;

    CLogManagerClass(ISessionHost& host, CSysInfoManagerClass& sysInfo);
    CLogManagerClass(const CLogManagerClass&) = delete;
    CLogManagerClass& operator=(const CLogManagerClass&) = delete;

    // One log-on message at `offset` of a received packet, through the receive step: the bytes
    // it occupies, or kEndWalk for an unknown code or a message cut short. ParseLogMsg reads
    // the long-id layouts (system types 103 and 104), ParseLogMsgOld the short-id layouts.
    uint16_t ParseLogMsg(uint16_t code, PacketView packet, uint32_t offset);
    uint16_t ParseLogMsgOld(uint16_t code, PacketView packet, uint32_t offset);
    // One framed log-on message (the receive step calls it).
    bool OnReceived(RxMessage& message) override;
    // The log-on codes and the members that act on them.
    static std::span<const RxRoute<CLogManagerClass>> RxRoutes();

    int IsAcknowledged() const { return m_bAcknowledged; }
    // The session gives a log-on up (time-outs).
    void ClearAcknowledged() { m_bAcknowledged = 0; }
    uint32_t GetPbxVersion() const { return m_dwPbxVersion; }
    uint8_t GetNakReason() const { return m_byNakReason; }

    // 1: an accepted log-on; any other value: a refused or ended one.
    void HandleLogResult(int result);

    // A refusal that asks for a password (reasons 9 and 19) opens its dialog after the
    // packet's walk, not inside it, and once: refusals that come while it waits or is open
    // are the same question.
    bool IsPasswordAskPending() const { return passwordAsk_ != 0; }

private:
    intptr_t onMessage(const msg::Message& m) override;
    void AskPassword();
    uint16_t Parse(uint16_t code, PacketView packet, uint32_t offset, bool longId);
    bool OnLogOnAck(RxMessage& m);
    bool OnLogOnNak(RxMessage& m);
    bool OnLogOffAck(RxMessage& m);
    bool OnLogOffNak(RxMessage& m);
    bool OnLogOnState(RxMessage& m);
    bool OnLogOffState(RxMessage& m);
    bool OnLogVersion(RxMessage& m);
    bool OnAliveState(RxMessage& m);
    bool OnHotDeskLogout(RxMessage& m);
    void KillTimers(std::initializer_list<int> ids);
    // The reaction to the refusal in m_byNakReason.
    void ActOnRefusal();
    QString NotReadyTextKey() const;
    // Reason 19: the station password, sent when one is typed. True when it was sent.
    bool AskStationPassword();
    // A password request went out: the PBX's answer is awaited like the log-on's.
    void AwaitPasswordAnswer();
    void Fail();

    ISessionHost& host_;
    CSysInfoManagerClass& sysInfo_;
    uint32_t m_dwPbxVersion = 0;
    uint8_t m_byNakReason = kNoRefusal;
    int m_bAcknowledged = 0;
    uint8_t passwordAsk_ = 0; // the refusal whose password dialog waits or is open
};
