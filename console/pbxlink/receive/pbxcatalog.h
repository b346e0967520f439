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

    // ---- received ----
    // 0x40 log-on
    RxLogOnAck,
    RxLogOnNak,
    RxLogOffAck,
    RxLogOffNak,
    RxLogOnState,
    RxLogOffState,
    RxLogVersion,
    RxLogOnWaitMaxTime,
    RxAliveState,
    RxHotDeskLogout,
    // 0x41 'A', 0x46 'F', 0x4A 'J' system replies
    RxSysExtNums,
    RxSysCoNum,
    RxSysTrkBaseNum,
    RxSysMyId,
    RxSysMpbVersion,
    RxSysMpbVersionLong,
    RxSysMpbNation,
    RxSysCoNameNum,
    RxSysIntPageNum,
    RxSysSpdRange,
    RxSysNrvTime,
    RxSysCustomMsg,
    RxSysPreselectMsg,
    RxSystemSetting,
    RxSysAdmEnable,
    RxSysAdmDisable,
    RxSysAdmSuccess,
    RxSysAdmFail,
    RxSysAdmStnNoFail,
    RxSpdBinEmpty,
    RxSpdBin,
    RxSpdUpDownStart,
    RxSpdUpDownEnd,
    RxSpdUpDownCancel,
    RxSpdBinAccessNak,
    // 0x43 'C' and 0x93, 0x97 stations
    RxStnStatus,
    RxNetStnStatus,
    RxStnAsc,
    RxStnUnnamed4302,
    RxStnNumber,
    RxStnName,
    RxStnMulti1,
    RxStnWakeUp,
    RxStnTempCos,
    RxStnMulti2,
    RxStnMulti3,
    RxStnDetailInfo,
    RxStnCheckNetNum,
    RxStnFeatureChange,
    RxStnMdnChange,
    RxSuiteRoom,
    RxRoomStatusRep,
    RxRoomStatus,
    // 0x44 'D' and 0x94 CO lines
    RxCoStateList,
    RxColAsc,
    RxColNrvState,
    RxColCallerId,
    RxColCoName,
    RxColCoNameBin,
    RxColEnable,
    // 0x49 'I', 0x4B 'K' and 0x95 console replies and events
    RxMyStatus,
    RxDayNight,
    RxBgm,
    RxStnWakeUpRep,
    RxStnTempCosRep,
    RxHuntRingInfo,
    RxEventInfo,
    RxRingMode,
    RxParkNum,
    RxIcmRingInfo,
    RxCoRingInfo,
    RxFlexBtnAssign,
    RxStnNameRep,
    RxAlarmInfo,
    RxHuntRingIcmInfo,
    RxPrepaidCallInfo,
    RxAccountCode,
    RxGetAllConfRoom,
    RxSpecificRoomInfo,
    RxConfRoomEvent,
    RxMemberJoinLeave,
    RxActivateConfRoom,
    RxDeactivateConfRoom,
    RxPstnMsgSend,
    RxPstnSmsMsgEvt,
    RxZQFlexBtnAssign,
    RxVmibSlot,
    RxVmibGreeting,
    RxVmibGreetingStart,
    RxAuthCodeInfo,
    RxAuthCodeSetting,
    RxCancel,
    RxMakeCall,
    RxAnswerCall,
    RxSmsFromKeyset,
    RxSmsEventFromKeyset,
    RxSmsDataDelete,
    RxGetSms,

    Count
};

// The part of the program that acts on a received message.
enum class RxOwner : uint8_t { None, LogOn, SysInfo, Station, CoLine, Reply };

// The identifier layouts a received code is read in: the long one of system types 103 and 104
// (a four-byte console identifier), the short one of every other type (two bytes).
enum class RxLayouts : uint8_t { Both, LongIdOnly, ShortIdOnly };

// How the receive step decides whether a message is this console's.
enum class RxIdCheck : uint8_t {
    Console, // the console identifier right after the header, by the one rule (consoleid.h)
    None,    // the message names no console: every console acts on it
    Owner,   // the owner reads the console its own way; the row says why
};

// The bytes of a received message that its trace line never shows.
enum class RxSecret : uint8_t {
    None,
    AdminPassword, // the administrator password text after the own identifier
    AuthCode,      // an authorization code read back from the PBX
    RoomPassword,  // the password text of a conference room activation event
    RoomInfo,      // a room's information, password included, in a layout not decoded here
};

// How a received message is framed. A message starts with its code (one byte for the codes
// below 0x100, else two) and, unless it has a fixed size, a big-endian length word; then comes
// the console identifier (RxIdCheck) and the payload.
struct RxFrame {
    RxLayouts layouts = RxLayouts::Both;
    // Bytes of a message without a length word, in the short-id and the long-id layout; 0: the
    // message has a length word.
    uint8_t shortSize = 0;
    uint8_t longSize = 0;
    // Bytes a message with a length word occupies beyond the word's value; 0: the header (the
    // code and the word), which is what the word leaves out for nearly every message.
    uint8_t lengthExtra = 0;
    RxIdCheck id = RxIdCheck::Console;
    RxSecret secret = RxSecret::None;
};

struct PbxMessageInfo {
    PbxMsg id;
    PbxDirection direction;
    uint16_t code;     // one-byte codes as they are, else group * 256 + code
    uint16_t category; // trace category bit; 0 with no name
    const char* name;  // trace name; null for a message that is never traced
    // Received rows only: who acts on the message and how it is framed.
    RxOwner owner = RxOwner::None;
    RxFrame frame = {};
};

const PbxMessageInfo& PbxMessage(PbxMsg id);
std::span<const PbxMessageInfo> PbxCatalogue();
// The first row of a direction with that code, or null.
const PbxMessageInfo* FindPbxMessage(PbxDirection direction, uint16_t code);
// The received row of a code in a layout (long id: system types 103 and 104), or null when
// that layout has no such message.
const PbxMessageInfo* FindReceivedMessage(uint16_t code, bool longId);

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
