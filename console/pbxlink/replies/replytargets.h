#pragma once
// Everything the reply handler hands a decoded console reply to, each as a narrow interface:
// the session implements the context, the main frame's session adapter the forwarders and the
// dialogs, finding the windows in the frame's registries; tests give recording fakes. A window that
// is not open is a null neighbour and the reply is dropped.

#include "common/sessionfacts.h"

#include "pbxlink/replies/ringinfo.h"
#include <QByteArray>

#include <QString>

#include <array>
#include <cstdint>

namespace msg {
class MessageTarget;
}
class ITraceSink;

// The station document (document 2).
class IReplyStationDoc {
public:
    virtual ~IReplyStationDoc() = default;
    virtual void SetNetStationStatus(uint16_t port, uint8_t status) = 0;
    virtual void SetStationName(uint16_t port, const QString& name) = 0;
    // The number text of the station on a port; empty when there is none.
    virtual QString GetStationNumber(uint16_t port) = 0;
};

// The call queue view (view 0): the road of every ring into the queue.
class IQueueRingSink {
public:
    virtual ~IQueueRingSink() = default;
    // Long-identifier systems (types 103 and 104): the parties' ports are known.
    virtual void OnRingInfo(const RingInfo& ring) = 0;
    // Every other system type (no ports).
    virtual void OnRingInfoOld(const RingInfo& ring) = 0;
    // A hunt group's outside call: ringFlag 1 ringing, anything else ended; queueFlag 1 the
    // call is for this console.
    virtual void OnHuntRingInfo(const QString& group, uint16_t coNumber, uint8_t ringFlag,
                                const QString& fromName, int queueFlag, const QString& did,
                                const QString& didName, const QString& cli) = 0;
    virtual void OnHuntRingIcmInfo(const QString& group, int ringFlag, int huntReportFlag,
                                   const QString& callerNumber) = 0;
    // The park number's digit codes, one byte each; empty when the call could not be parked.
    virtual void OnParkNumberReply(const QByteArray& digits, int parkKind) = 0;
};

// The conference room status dialog (pop-up 8) while it has its window.
class IConfRoomStatusSink {
public:
    static constexpr int kMaxRooms = 9;
    using RoomTexts = std::array<QString, kMaxRooms>;
    using RoomBytes = std::array<uint8_t, kMaxRooms>;

    virtual ~IConfRoomStatusSink() = default;
    // `count` entries of the three lists are filled (at most kMaxRooms).
    virtual void SetRoomList(int count, const RoomTexts& rooms, const RoomBytes& states,
                             const RoomBytes& flags) = 0;
    // `password` is empty for a room switched off or one switched on without a password.
    virtual void OnRoomActivationEvent(const QString& room, bool activated,
                                       const QString& password) = 0;
    virtual void OnMemberJoinLeave(const QString& room, uint8_t memberEvent) = 0;
    // `error` is the PBX's reason when it refused (0 when `ok`).
    virtual void OnActivateResult(const QString& room, bool ok, uint8_t error) = 0;
    virtual void OnDeactivateResult(const QString& room, bool ok, uint8_t error) = 0;
};

// The SMS document (document 7): the key-set, mobile and stored messages. The main frame's SMS
// forwarders add to it; the reply handler empties the key-set list.
class ISmsDocTarget {
public:
    virtual ~ISmsDocTarget() = default;
    virtual void AddKeysetSMS(const QString& text, const QString& station, int month, int day,
                              int hour, int minute, int messageId) = 0;
    virtual void AddKeysetSMSText(const QString& text, const QString& station) = 0;
    virtual void AddMobileSMS(const QString& text, const QString& sender) = 0;
    virtual void ClearKeysetSMS() = 0;
};

// One greeting of a voice-mailbox slot, as the PBX's greeting answer lists them.
struct VmibGreetingReply {
    int slot = 0;
    int greeting = 0; // 1 for the first
    // One flag per record type: 1 a recording is there, any other value none.
    std::array<int, 3> recordTypeFlags{};
};

// The authorization codes' list answer.
struct AuthCodeInfoReply {
    int type = 0; // 0 station codes, 1 system codes
    // The two bytes after the type: kept with the answer, not used.
    std::array<int, 2> extra{};
    int passwordLimit = 0; // the password's longest length; 0 when the PBX gives none
    int codeCount = 0;
};

// One code as the PBX reads it out. The classes of service are 0 where the answer has none.
struct AuthCodeSettingReply {
    int type = 0;
    int index = 0; // the station's port or the system code's number
    QString password;
    int dayCos = 0;
    int nightCos = 0;
    int timedCos = 0;
};

// The PBX's answer to a code written.
struct AuthCodeSetResult {
    int type = 0;
    int index = 0;
    bool ok = false;
    int reason = 0; // why it was refused; 0 when it was taken
};

// The forwarders of parsed replies: each hands the values to its dialog or view when that is
// open and drops them otherwise.
class IReplyForwarders {
public:
    virtual ~IReplyForwarders() = default;
    virtual void OnFlexBtnReply(int index, int type, int value, const QString& text) = 0;
    virtual void OnZqFlexBtnReply(int number, int type, const QString& text, int option,
                                  int access) = 0;
    virtual void ShowAlarm(int code, const QString& text, int slot) = 0;
    virtual void OnPrepaidCallInfo(int result, const QString& first, const QString& second,
                                   const QString& text) = 0;
    virtual void OnStationSMSEvent(const QString& text, const QString& station,
                                   const QString& time) = 0;
    virtual void OnPSTNSMSEvent(const QString& text, const QString& phone, const QString& time) = 0;
    virtual void OnSMSFromKeyset(const QString& text, const QString& station) = 0;
    virtual void OnGetSMSReply(const QString& text, const QString& station, int month, int day,
                               int hour, int minute, int messageIndex) = 0;
    // `slotBytes` holds the slot numbers the reply carried (never more than it carried).
    virtual void OnVmibSlotReply(int count, const QByteArray& slotBytes) = 0;
    virtual void OnVmibGreetingReply(const VmibGreetingReply& reply) = 0;
    virtual void OnAuthCodeInfo(const AuthCodeInfoReply& reply) = 0;
    virtual void OnAuthCodeSetting(const AuthCodeSettingReply& reply) = 0;
    virtual void OnAuthCodeSetResult(const AuthCodeSetResult& result) = 0;
};

// The PBX's date and time as the date-and-time report gives it (no seconds).
struct PbxDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    bool operator==(const PbxDateTime&) const = default;
};

// The dialogs and boxes a reply opens. Texts are language keys.
class IReplyDialogs {
public:
    virtual ~IReplyDialogs() = default;
    virtual void RunDateTimeDialog(const PbxDateTime& when, int hourMode, uint8_t modeByte) = 0;
    virtual void RunMusicDialog(uint8_t channel) = 0;
    virtual void RunMyStatusDialog() = 0;
    virtual void ShowMessage(const QString& messageKey, const QString& titleKey) = 0;
};

// The follow-up requests a reply sends (the request packet's builders).
class IReplyRequests {
public:
    virtual ~IReplyRequests() = default;
    virtual void ReqMultiPktuEvent(const QString& console, const QString& keyText) = 0;
    virtual void ReqPstnSmsMsgEvtRep(const QString& console, uint8_t result, uint32_t messageId,
                                     uint8_t tag) = 0;
    virtual void ReqGetSms(const QString& console, uint16_t value) = 0;
};

// What the reply handler needs of the session: the session facts and these.
class IReplyContext : public virtual ISessionFacts {
public:
    virtual ITraceSink* TraceSink() = 0;          // null: no trace view
    virtual msg::MessageTarget* MainWindow() = 0; // receives the PSTN SMS send result

    // Neighbours; null while the window or document is not open.
    virtual IReplyStationDoc* StationDoc() = 0;
    virtual IQueueRingSink* QueueView() = 0;
    virtual IConfRoomStatusSink* ConfRoomDialog() = 0;
    virtual ISmsDocTarget* SmsDoc() = 0;

    virtual IReplyForwarders& Forwarders() = 0;
    virtual IReplyDialogs& Dialogs() = 0;
    virtual IReplyRequests& Requests() = 0;
};
