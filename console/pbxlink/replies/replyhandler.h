#pragma once
// The attendant-console replies and events of the PBX (groups 'I' and 'K' and the one-byte
// own-status message 0x95): decoded, traced and handed to the window, document or dialog that
// shows them, plus the little session state other windows read (own status, own identifier,
// ring mode, pending station action).
//
// GUI thread only. One handler lives in the main frame; everything it reaches goes through
// IReplyContext, so it runs in a test without the program.

#include "pbxlink/receive/receive.h"
#include "pbxlink/replies/replytargets.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

class CQVNReplyHandler : public IRxOwner {
public:
    // Own station status values of QVN_MYSTATUS_REP.
    static constexpr uint8_t kStatusIdle = 0x40;
    static constexpr uint8_t kStatusDnd = 'A';
    static constexpr uint8_t kStatusIcmCall = 'C';
    static constexpr uint8_t kStatusCoCall = 'D';
    static constexpr uint16_t kNoPort = 0xFFFF;
    // A parser's result that ends the walk of the packet.
    static constexpr uint16_t kEndWalk = ::kEndWalk;

    explicit CQVNReplyHandler(IReplyContext& context);
    CQVNReplyHandler(const CQVNReplyHandler&) = delete;
    CQVNReplyHandler& operator=(const CQVNReplyHandler&) = delete;

    // ---- parsers ----
    // The message at `offset` of a received packet, through the receive step: the bytes it
    // occupies, or kEndWalk for an unknown code and for a message that is cut short or too
    // short for its fields. ParseReplyTypeZQ reads the long-identifier layouts (system types
    // 103 and 104), ParseReply the short ones; the trace dialog's test feeder calls them too.
    uint16_t ParseReplyTypeZQ(uint16_t code, std::span<const uint8_t> packet, uint32_t offset);
    uint16_t ParseReply(uint16_t code, std::span<const uint8_t> packet, uint32_t offset);
    uint16_t ParseReplyTypeZQ(uint16_t code, const QByteArray& packet, uint32_t offset);
    uint16_t ParseReply(uint16_t code, const QByteArray& packet, uint32_t offset);
    // One framed reply for this console (the receive step calls it).
    bool OnReceived(RxMessage& message) override;
    // The reply codes and the members that act on them.
    static std::span<const RxRoute<CQVNReplyHandler>> RxRoutes();

    // ---- predicates (false while not logged on) ----
    bool IsOnCall() const;
    bool IsOnCoCall() const;
    bool IsIdleOrDnd() const;
    // Feature dialogs ask before they send; nothing holds a request back.
    bool CanSendRequest() const { return true; }

    // ---- state ----
    uint8_t GetMyStatus() const { return myStatus_; }
    uint8_t GetStatusValue() const { return statusValue_; }
    void SetMyStatus(uint8_t status, uint8_t value) {
        myStatus_ = status;
        statusValue_ = value;
    }
    uint16_t GetMyId() const { return myId_; }
    void SetMyId(uint16_t id) { myId_ = id; }
    int GetRingMode() const { return ringMode_; }
    void SetRingMode(int mode) { ringMode_ = mode; }
    int GetRingModeFlag() const { return ringModeFlag_; }
    void SetRingModeFlag(int flag) { ringModeFlag_ = flag & 0xFF; }
    // The station key action waiting for its reply; (0, kNoPort) clears it.
    void SetPendingStation(int flag, uint16_t port) {
        pendingFlag_ = flag;
        pendingPort_ = port;
    }
    uint16_t GetPendingPort() const { return pendingPort_; }
    int GetPendingFlag() const { return pendingFlag_; }
    // Set by the park command before it asks for a park number; the park number reply clears
    // it after the queue took the number.
    void SetParkCallIsCo(int flag) { parkCallIsCo_ = flag != 0; }
    bool GetParkCallIsCo() const { return parkCallIsCo_; }
    // Set by the date-and-time and background-music commands just before their read request;
    // the first matching report clears it and opens its dialog.
    void SetDialogRequested(bool requested) { dialogRequested_ = requested; }
    bool IsDialogRequested() const { return dialogRequested_; }
    uint8_t GetTempCosFlag() const { return tempCosFlag_; }

    // Hands a PBX alarm to the main frame unchanged.
    void ForwardAlarm(int code, const QString& text, int index);

private:
    uint16_t Parse(bool longId, uint16_t code, std::span<const uint8_t> packet, uint32_t offset);
    // Width of the fixed number texts of the short layouts: 8 in eight-digit mode, else 4.
    size_t FixedWidth() const;

    // Own status, ring mode and console settings.
    bool OnMyStatus(RxMessage& r);
    bool OnDayNight(RxMessage& r);
    bool OnBgm(RxMessage& r);
    bool OnTempCos(RxMessage& r);
    bool OnRingMode(RxMessage& r);
    bool OnStationName(RxMessage& r);
    // Rings and park numbers.
    bool OnIcmRing(RxMessage& r);
    bool OnCoRing(RxMessage& r);
    bool OnHuntRing(RxMessage& r);
    bool OnHuntRingIcm(RxMessage& r);
    bool OnParkNumber(RxMessage& r);
    // Flexible buttons, alarms, prepaid calls, account codes.
    bool OnFlexButton(RxMessage& r);
    bool OnZqFlexButton(RxMessage& r);
    bool OnAlarm(RxMessage& r);
    bool OnPrepaidCall(RxMessage& r);
    bool OnAccountCode(RxMessage& r);
    // Conference rooms.
    bool OnAllConfRooms(RxMessage& r);
    bool OnConfRoomEvent(RxMessage& r);
    bool OnMemberJoinLeave(RxMessage& r);
    bool OnConfRoomResult(RxMessage& r);
    // SMS.
    bool OnPstnSendResult(RxMessage& r);
    bool OnPstnSmsEvent(RxMessage& r);
    bool OnSmsFromKeyset(RxMessage& r);
    bool OnKeysetSmsChanged(RxMessage& r);
    bool OnGetSms(RxMessage& r);
    void ReloadKeysetSms();
    // Voice mailbox and authorization codes.
    bool OnVmibSlots(RxMessage& r);
    bool OnVmibGreetings(RxMessage& r);
    bool OnAuthCodeInfo(RxMessage& r);
    bool OnAuthCodeSetting(RxMessage& r);

    IReplyContext& context_;
    uint8_t statusValue_ = 0;
    uint8_t myStatus_ = kStatusIdle;
    uint16_t myId_ = 0;
    uint16_t pendingPort_ = kNoPort;
    uint8_t tempCosFlag_ = 0;
    int pendingFlag_ = 0;
    bool dialogRequested_ = false;
    int ringMode_ = 0;
    int ringModeFlag_ = 0;
    bool parkCallIsCo_ = false;
};
