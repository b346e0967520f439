#pragma once
// The PBX message catalogue: every message code the console knows with the name it is traced
// under and its trace category, and the trace-line format both directions share. Sent
// requests write "[S:RXQVN3]->" + name, received messages "[R:RXQVN3]->" + name.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

// Category bits of the trace mask: one per direction and kind of message.
namespace tracecat {
constexpr uint16_t kSendLog = 0x001;
constexpr uint16_t kSendQvn = 0x002;
constexpr uint16_t kSendStn = 0x004;
constexpr uint16_t kSendCo = 0x008;
constexpr uint16_t kSendSys = 0x010;
constexpr uint16_t kRecvLog = 0x020;
constexpr uint16_t kRecvQvn = 0x040;
constexpr uint16_t kRecvStn = 0x080;
constexpr uint16_t kRecvCo = 0x100;
constexpr uint16_t kRecvSys = 0x200;
constexpr uint16_t kRecvStatusStn = 0x400;
} // namespace tracecat

enum class PbxDirection : uint8_t { Sent, Received };

// One entry per catalogue row. A code may have several rows (a read and a write form, layout
// variants with their own trace texts); the received side adds its rows after the requests.
enum class PbxMsg : uint16_t {
    // one-byte codes
    SinglePktuEvent,
    MultiPktuEvent,
    SysFeatureEvent,
    // 0x40 log-on and session
    LogOff,
    LogState,
    LogOnState,
    LogVersion,
    LogDbWaitTime,
    AliveState,
    HotDeskPassword,
    ActivateStation,
    LogOnEx,      // the password variant
    LogOnExLong,  // kind 1, long-id layout
    LogOnExShort, // kind 1, short-id layout
    // 0x41 system information, 0x42 system parameters
    SysStnNum,
    SysCoNum,
    SysBaseNumber,
    SysMyId,
    SysMpbVersionLong,
    SysCoNameNum,
    SysIntPageNum,
    SysSpdBinRange,
    SysCustomMsg,
    SysCustMsgRegister,
    PreselectMsg,
    SystemSetting,
    SysNrvParaClear,
    SysParaStatus,
    // 0x43 stations
    StnMulti1,
    StnWakeUpWrite,
    StnTempCosWrite,
    StnMulti3,
    StnDetailInfo,
    StnChangeCos,
    StnCheckNetNum,
    SuiteRoomInfo,
    RoomStatus,
    // 0x44 CO lines
    CoNameNum,
    CoNameBinLongParam,
    CoLineEnable,
    // 0x45 attendant button events
    DssBtnEvent,
    AccessDlsEvent,
    CoDynBtnGeneralEvent,
    // 0x49 attendant features
    DayNightStateRead,
    DayNightStateWrite,
    Bgm,
    BgmForZQ,
    RingMode,
    ParkNum,
    FlexBtnPgm,
    StnNameChange,
    AlarmClearInfo,
    PrepaidCallInfo,
    AccountCode,
    GetAllConfRoom,
    ActivateConfRoom,
    DeactivateConfRoom,
    SendPstnMsg,
    PstnSmsRead,
    PstnSmsMsgEvtRep,
    ZQFlexBtnPgm,
    VmibSlot,
    VmibGreeting,
    VmibGreetingStart,
    AuthCodeInfo,
    AuthCodeSetting,
    Cancel,
    MakeCall,
    AnswerCall,
    // 0x4A speed dial
    SpdBin,
    SpdBinWrite,
    SpdUpDownStart,
    SpdUpDownEnd,
    SpdUpDownCancel,
    // 0x4B key-set SMS and CO control
    SctlCoLineDrop,
    SmsToKeyset,
    SmsDataDelete,
    GetSms,

    // ---- received: console replies and events (groups 'I', 'K' and 0x95) ----
    RepMyStatus,
    RepDayNight,
    RepBgm,
    RepStnWakeUp,
    RepStnTempCos,
    RepHuntRingInfo,
    RepEventInfo,
    RepRingMode,
    RepParkNum,
    RepIcmRingInfo,
    RepCoRingInfo,
    RepFlexBtnAssign,
    RepStnName,
    RepAlarmInfo,
    RepHuntRingIcmInfo,
    RepPrepaidCallInfo,
    RepAccountCode,
    RepGetAllConfRoom,
    RepSpecificRoomInfo,
    RepConfRoomEvent,
    RepMemberJoinLeave,
    RepActivateConfRoom,
    RepDeactivateConfRoom,
    RepPstnMsgSend,
    RepPstnSmsMsgEvt,
    RepZQFlexBtnAssign,
    RepVmibSlot,
    RepVmibGreeting,
    RepVmibGreetingStart,
    RepAuthCodeInfo,
    RepAuthCodeSetting,
    RepCancel,
    RepMakeCall,
    RepAnswerCall,
    RepSmsFromKeyset,
    RepSmsEventFromKeyset,
    RepSmsDataDelete,
    RepGetSms,

    Count
};

struct PbxMessageInfo {
    PbxMsg id;
    PbxDirection direction;
    uint16_t code;     // one-byte codes as they are, else group * 256 + code
    uint16_t category; // trace category bit; 0 with no name
    const char* name;  // trace name; null for a message that is never traced
};

const PbxMessageInfo& PbxMessage(PbxMsg id);
std::span<const PbxMessageInfo> PbxCatalogue();
// The first row of a direction with that code, or null.
const PbxMessageInfo* FindPbxMessage(PbxDirection direction, uint16_t code);

inline constexpr char kSentTracePrefix[] = "[S:RXQVN3]->";
inline constexpr char kReceivedTracePrefix[] = "[R:RXQVN3]->";

// "(MM/DD hh:mm:ss)  " of the local time (ends in two spaces).
QString PbxTimeStamp();

// Bytes [begin, end) of a dump that are shown as "**" (secrets), empty by default.
struct TraceMask {
    size_t begin = 0;
    size_t end = 0;
};

// A trace line: text, the marker (">>  " sent, "<<  " received), every byte as "%02x  " (masked
// bytes as "**  "), then white space trimmed at both ends.
QString PbxTraceLine(const QString& text, const char* marker, std::span<const uint8_t> bytes,
                     TraceMask mask = {});
