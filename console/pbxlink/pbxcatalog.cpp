/*
 * Holds a compile-time table of the PBX messages, with direction, code, trace category and trace
 * name, and formats the text of trace lines. The table is indexed directly by PbxMsg, so its rows
 * must stand in the order of that enum; two static_asserts stop the build when they do not. A
 * lookup by code has to scan instead, because a code may occur in both directions and even several
 * times in one. The formatting functions do not read the table: the caller passes the text in.
 */
#include "pbxlink/pbxcatalog.h"

#include <QDateTime>

#include <array>

namespace {

using enum PbxMsg;
using tracecat::kRecvQvn;
using tracecat::kRecvStatusStn;
using tracecat::kSendCo;
using tracecat::kSendLog;
using tracecat::kSendQvn;
using tracecat::kSendStn;
using tracecat::kSendSys;

// Builds the row of a request that goes to the PBX and has a trace name.
constexpr PbxMessageInfo sent(PbxMsg id, uint16_t code, uint16_t category, const char* name) {
    return {id, PbxDirection::Sent, code, category, name};
}
// Takes the category as an argument for the received message that is not traced under kRecvQvn,
// which is RepMyStatus.
constexpr PbxMessageInfo catReceived(PbxMsg id, uint16_t code, uint16_t category,
                                     const char* name) {
    return {id, PbxDirection::Received, code, category, name};
}
// Fixes the category to kRecvQvn, which the replies in the table share apart from RepMyStatus.
constexpr PbxMessageInfo catReply(PbxMsg id, uint16_t code, const char* name) {
    return catReceived(id, code, kRecvQvn, name);
}
// Leaves the category without any bit and the name null, so code that prints a row's name must
// first check it for null.
constexpr PbxMessageInfo untraced(PbxMsg id, uint16_t code) {
    return {id, PbxDirection::Sent, code, 0, nullptr};
}

// Each row sits at the index of its enumerator, so a new message needs its row and its enumerator
// at the same position. Codes up to 0xFF are one-byte codes; the others carry the group in the
// high byte, as 0x4901 has group 0x49. A code is not a unique key. Requests and replies often
// share one, and among the sent rows 0x4015 stands three times and 0x4901 and 0x4902 twice each,
// with different names for different forms of the request. Where the exact form matters, use the
// PbxMsg value.
constexpr std::array kCatalogue{
    sent(SinglePktuEvent, 0x90, kSendQvn, "QVN_SINGLE_PKTUEVENT_REQ"),
    sent(MultiPktuEvent, 0x91, kSendQvn, "QVN_MULTI_PKTUEVENT_REQ"),
    sent(SysFeatureEvent, 0x92, kSendSys, "SYS_FEATURE_EVENT_REQ"),

    sent(LogOff, 0x4003, kSendLog, "LOG_OFF_REQ"),
    sent(LogState, 0x4005, kSendLog, "LOG_STATE_REQ"),
    sent(LogOnState, 0x4006, kSendLog, "LOG_ON_STATE"),
    sent(LogVersion, 0x4008, kSendLog, "LOG_VERSION_REQ"),
    sent(LogDbWaitTime, 0x4010, kSendLog, "LOG_DBWAIT_TIME_REQ"),
    sent(AliveState, 0x4011, kSendLog, "LOG_QVN_ALIVE_STATE_REQ"),
    untraced(HotDeskPassword, 0x4012),
    sent(ActivateStation, 0x4014, kSendQvn, "RXQVN3P_HLS3_LOG_QVN_ACTIVATE_QUVEX_QVNSTN_REQ"),
    sent(LogOnEx, 0x4015, kSendLog, "LOG_ON_REQ_Ex"),
    sent(LogOnExLong, 0x4015, kSendLog, "LOG_ON_REQ_Ex (ZQ 300 || ZQ 100) \n"),
    sent(LogOnExShort, 0x4015, kSendLog, "LOG_ON_REQ_Ex \n"),

    sent(SysStnNum, 0x4101, kSendSys, "SYS_STNNUM_REQ"),
    sent(SysCoNum, 0x4102, kSendSys, "SYS_CONUM_REQ"),
    sent(SysBaseNumber, 0x4104, kSendSys, "SYS_BASENUMBER_REQ"),
    sent(SysMyId, 0x4105, kSendSys, "SYS_MYID_REQ"),
    sent(SysMpbVersionLong, 0x4108, kSendSys, "SYS_MPBVERSION_LONG_REQ"),
    sent(SysCoNameNum, 0x410A, kSendStn, "SYS_CONAME_NUM_REQ"),
    sent(SysIntPageNum, 0x410B, kSendSys, "SYS_INTPAGENUM_REQ"),
    sent(SysSpdBinRange, 0x410C, kSendSys, "SYS_SPDBIN_RANGE_REQ"),
    sent(SysCustomMsg, 0x410E, kSendSys, "SYS_CUSTOM_MSG_REQ"),
    sent(SysCustMsgRegister, 0x410F, kSendSys, "SYS_CUSTMSG_REGISTER_REQ"),
    sent(PreselectMsg, 0x4110, kSendSys, "SYS_PRESELECTMSG_REQ"),
    sent(SystemSetting, 0x4111, kSendSys, "RXQVN3P_HLS2_SYSI_SYSTEM_SETTING_REQ"),
    sent(SysNrvParaClear, 0x4201, kSendSys, "SYS_NRVPARA_CLEAR"),
    sent(SysParaStatus, 0x4202, kSendSys, "SYS_PARASTATUS"),

    sent(StnMulti1, 0x4305, kSendStn, "EXTI_Multi1:"),
    sent(StnWakeUpWrite, 0x4306, kSendStn, "STN_WAKEUP_WRITE_REQ"),
    sent(StnTempCosWrite, 0x4307, kSendStn, "STN_TEMPCOS_WRITE_REQ"),
    sent(StnMulti3, 0x4309, kSendStn, "EXTI_Multi3:"),
    sent(StnDetailInfo, 0x430B, kSendStn, "STN_DETAIL_INFO_REQ"),
    sent(StnChangeCos, 0x430C, kSendStn, "STN_CHANGE_COS_REQ"),
    sent(StnCheckNetNum, 0x430D, kSendStn, "STN_CHECK_NETNUM_REQ"),
    sent(SuiteRoomInfo, 0x4310, kSendSys, "SUITEROOM_INFO_REQ"),
    sent(RoomStatus, 0x4311, kSendSys, "ROOMSTATUS_REQ"),

    sent(CoNameNum, 0x4404, kSendCo, "CO_NAME_NUM_REQ"),
    sent(CoNameBinLongParam, 0x4405, kSendCo, "CO_CONAMEBIN_LONG_PARAM_REQ"),
    sent(CoLineEnable, 0x4406, kSendCo, "TRKI_CoLineEn/Disable"),

    sent(DssBtnEvent, 0x4502, kSendStn, "QVN_DSSBTN_EVENT_REQ"),
    sent(AccessDlsEvent, 0x4503, kSendCo, "QVN_ACCESS_DLSEVENT_REQ"),
    sent(CoDynBtnGeneralEvent, 0x4505, kSendCo, "CO_DYNBTN_GENERAL_EVENT"),

    sent(DayNightStateRead, 0x4901, kSendQvn, "QVN_DAYNIGHT_STATE_READ_REQ"),
    sent(DayNightStateWrite, 0x4901, kSendQvn, "QVN_DAYNIGHT_STATE_WRITE_REQ"),
    sent(Bgm, 0x4902, kSendQvn, "QVN_BGM_REQ"),
    sent(BgmForZQ, 0x4902, kSendQvn, "QVN_BGM_REQ_FOR_ZQ"),
    sent(RingMode, 0x4907, kSendQvn, "QVN_RING_MODE_REQ"),
    sent(ParkNum, 0x4908, kSendQvn, "QVN_PARKNUM_REQ"),
    sent(FlexBtnPgm, 0x490B, kSendQvn, "QVN_FLEXBTN_PGM_REQ"),
    sent(StnNameChange, 0x490C, kSendQvn, "QVN_STNNAME_CHANGE_REQ"),
    sent(AlarmClearInfo, 0x490D, kSendSys, "QVNI_ALARM_CLAR_INFO"),
    untraced(PrepaidCallInfo, 0x490F),
    sent(AccountCode, 0x4910, kSendQvn, "QVN_ACCOUNT_CODEREQ"),
    untraced(GetAllConfRoom, 0x4911),
    sent(ActivateConfRoom, 0x4915, kSendQvn, "RXQVN3P_HLS6_QVNI_ACTIVATE_CONFROOM_REQ"),
    sent(DeactivateConfRoom, 0x4916, kSendQvn, "RXQVN3P_HLS2_QVNI_DEACTIVATE_CONFROOM_REQ"),
    sent(SendPstnMsg, 0x4917, kSendQvn, "QVN_SEND_PSTN_MSG_REQ"),
    sent(PstnSmsRead, 0x4918, kSendQvn, "RXQVN3P_HL2_PSTN_SMS_READ_REQ"),
    sent(PstnSmsMsgEvtRep, 0x4920, kSendQvn, "RXQVN3P_HLS3_PSTN_SMS_MSG_EVT_REP"),
    sent(ZQFlexBtnPgm, 0x4921, kSendQvn, "QVN_ZQ_FLEXBTN_PGM_REQ"),
    sent(VmibSlot, 0x4922, kSendLog, "VMIB_SLOT_REQ"),
    sent(VmibGreeting, 0x4923, kSendLog, "VMIB_GREETING_REQ"),
    sent(VmibGreetingStart, 0x4924, kSendLog, "VMIB_GREETING_START_REQ"),
    sent(AuthCodeInfo, 0x4925, kSendLog, "AUTH_CODE_INFO_REQ"),
    sent(AuthCodeSetting, 0x4926, kSendLog, "AUTH_CODE_SETTING_REQ"),
    sent(Cancel, 0x4927, kSendLog, "RXQVN3P_HLS6_QVN_CANCEL_REQ"),
    sent(MakeCall, 0x4928, kSendLog, "RXQVN3G_HLS6_MAKE_CALL_REQ"),
    sent(AnswerCall, 0x4929, kSendLog, "RXQVN3G_HLS6_ANSWER_CALL_REQ"),

    sent(SpdBin, 0x4A01, kSendSys, "SYS_SPDBIN_REQ"),
    sent(SpdBinWrite, 0x4A02, kSendSys, "SYS_SPDBIN_WRITE_REQ"),
    sent(SpdUpDownStart, 0x4A05, kSendSys, "SYS_SPDUPDOWN_START_REQ"),
    sent(SpdUpDownEnd, 0x4A06, kSendSys, "SYS_SPDUPDOWN_END_REQ"),
    sent(SpdUpDownCancel, 0x4A07, kSendSys, "SYS_SPDUPDOWN_CANCEL_REQ"),

    sent(SctlCoLineDrop, 0x4B02, kSendLog, "SCTL_COLINE_DROP_REQ"),
    sent(SmsToKeyset, 0x4B04, kSendSys, "SYS_SMS_TO_KEYSET"),
    untraced(SmsDataDelete, 0x4B07),
    untraced(GetSms, 0x4B08),

    catReceived(RepMyStatus, 0x95, kRecvStatusStn, "QVN_MYSTATUS_REP"),
    catReply(RepDayNight, 0x4901, "QVN_DAYNIGHT_REP"),
    catReply(RepBgm, 0x4902, "QVN_BGM_REP"),
    catReply(RepStnWakeUp, 0x4903, "QVN_STN_WAKEUP_REP"),
    catReply(RepStnTempCos, 0x4904, "QVN_STN_TEMPCOS_REP"),
    catReply(RepHuntRingInfo, 0x4905, "QVN_HUNTRING_INFO_REP"),
    catReply(RepEventInfo, 0x4906, "QVN_EVENT_INFO_REP"),
    catReply(RepRingMode, 0x4907, "QVN_RING_MODE_REP"),
    catReply(RepParkNum, 0x4908, "QVN_PARK_NUM_REP"),
    catReply(RepIcmRingInfo, 0x4909, "QVN_ICM_RINGINFO_REP"),
    catReply(RepCoRingInfo, 0x490A, "QVN_CO_RING_INFO_REP"),
    catReply(RepFlexBtnAssign, 0x490B, "QVN_FLEXBTN_ASSIGN_REP"),
    catReply(RepStnName, 0x490C, "QVN_STN_NAME_REP"),
    catReply(RepAlarmInfo, 0x490D, "RXQVN3G_HLS2_QVNI_ALARM_INFO"),
    catReply(RepHuntRingIcmInfo, 0x490E, "QVN_HUNTRING_ICM_INFO_REP"),
    catReply(RepPrepaidCallInfo, 0x490F, "RXQVN3G_HLS5_QVNI_PREPAID_CALL_INFO"),
    catReply(RepAccountCode, 0x4910, "RXQVN3P_HL6_QVNI_ACCOUNT_CODE_REP"),
    catReply(RepGetAllConfRoom, 0x4911, "RXQVN3G_HLS2_QVNI_GET_ALL_CONFROOM_REP"),
    catReply(RepSpecificRoomInfo, 0x4912, "RXQVN3P_HLS6_QVNI_GET_SPECIFIC_ROOM_INFO_REP"),
    catReply(RepConfRoomEvent, 0x4913, "RXQVN3G_HLS2_QVNI_ACTORDEACT_CONFROOM_EVENT_REP"),
    catReply(RepMemberJoinLeave, 0x4914, "RXQVN3G_HLS2_QVNI_MEMBER_JOINORLEAVE_EVENT_REP"),
    catReply(RepActivateConfRoom, 0x4915, "RXQVN3G_HLS2_QVNI_ACTIVATE_CONFROOM_REP"),
    catReply(RepDeactivateConfRoom, 0x4916, "RXQVN3G_HLS2_QVNI_ACTIVATE_CONFROOM_REP"),
    catReply(RepPstnMsgSend, 0x4917, "RXQDV3G_HLS2_PSTN_MSG_SEND_REP"),
    catReply(RepPstnSmsMsgEvt, 0x4919, "RXQVN3G_HLS2_PSTN_SMS_MSG_EVT"),
    catReply(RepZQFlexBtnAssign, 0x4921, "QVN_FLEXBTN_ASSIGN_REP"),
    catReply(RepVmibSlot, 0x4922, "ZQ_VMIB_SLOT_REP"),
    catReply(RepVmibGreeting, 0x4923, "VMIB_GREETING_REP"),
    catReply(RepVmibGreetingStart, 0x4924, "VMIB_GREETING_START_REP"),
    catReply(RepAuthCodeInfo, 0x4925, "RXQVN3G_HLS6_AUTH_CODE_INFO_REP"),
    catReply(RepAuthCodeSetting, 0x4926, "RXQVN3G_HLS6_AUTH_CODE_SETTING_REP"),
    catReply(RepCancel, 0x4927, "RXQVN3G_HLS6_QVN_CANCEL_REP"),
    catReply(RepMakeCall, 0x4928, "RXQVN3G_HLS6_MAKE_CALL_REP"),
    catReply(RepAnswerCall, 0x4929, "RXQVN3G_HLS6_ANSWER_CALL_REP"),
    catReply(RepSmsFromKeyset, 0x4B05, "QVN_SMSFROM_KEYSET_REP"),
    catReply(RepSmsEventFromKeyset, 0x4B06, "SMS_EVENT_FROM_KEYSET"),
    catReply(RepSmsDataDelete, 0x4B07, "RXQVN3G_HLS6_SCTL_SMS_DATA_DELETE_REP"),
    catReply(RepGetSms, 0x4B08, "GET SMS"),
};

// Catches an enumerator added at the end without a row, which the order check below cannot see
// because it walks only the rows that exist.
static_assert(kCatalogue.size() == static_cast<size_t>(PbxMsg::Count));

// Compares each row's id with its index. Two swapped rows, a repeated row or one left out in the
// middle make some id differ from its position, and the result is false.
constexpr bool rowsFollowTheEnum() {
    for (size_t i = 0; i < kCatalogue.size(); ++i)
        if (static_cast<size_t>(kCatalogue[i].id) != i)
            return false;
    return true;
}
// Without this order PbxMessage would return the code and name of another message, with nothing to
// show it at run time.
static_assert(rowsFollowTheEnum(), "catalogue rows must be in the order of PbxMsg");

} // namespace

// Indexes the table without a range check, so id must be a real message and not Count. The
// reference stays valid for the whole run, as the table is static.
const PbxMessageInfo& PbxMessage(PbxMsg id) {
    return kCatalogue[static_cast<size_t>(id)];
}

// The span refers to the static table itself, so a caller may keep it; a row's index in it equals
// its PbxMsg value.
std::span<const PbxMessageInfo> PbxCatalogue() {
    return kCatalogue;
}

// Returns the first row that matches both direction and code, or null when there is none. Code
// 0x4901 gives DayNightStateRead when sent and RepDayNight when received. For a sent code with
// several rows the earliest wins, so 0x4015 always gives LogOnEx and 0x4901 never gives
// DayNightStateWrite.
const PbxMessageInfo* FindPbxMessage(PbxDirection direction, uint16_t code) {
    for (const PbxMessageInfo& row : kCatalogue)
        if (row.direction == direction && row.code == code)
            return &row;
    return nullptr;
}

QString PbxTimeStamp() {
    // The clock is read once, so that date and time belong together even when midnight passes
    // between the steps below.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Local time, month before day and without a year: 5 March, 09:07:02 gives "(03/05 09:07:02)"
    // and two spaces that set off the text after it.
    return QString::asprintf("(%02d/%02d %02d:%02d:%02d)  ", d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

// Writes the text, the marker and then each byte as two lowercase hex digits and two spaces. Bytes
// 0x49 0x0A become "49  0a" at the end of the line. Bytes at the mask's positions appear as
// asterisks, so their values stay out of the trace.
QString PbxTraceLine(const QString& text, const char* marker, std::span<const uint8_t> bytes,
                     TraceMask mask) {
    QString line = text + QLatin1String(marker);
    // Each byte, masked or not, takes four characters, so one reservation covers the whole dump:
    // 10 bytes need 40.
    line.reserve(line.size() + static_cast<qsizetype>(bytes.size()) * 4);
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The mask counts from the first byte of the dump and excludes its end: begin 2 and end 4
        // hide bytes 2 and 3. If begin is not below end, nothing is hidden.
        if (i >= mask.begin && i < mask.end) {
            line += QLatin1String("**  ");
        } else {
            // The high four bits come first, so 0x4B is written as 4 and then b.
            line += QLatin1Char(kHex[bytes[i] >> 4]);
            line += QLatin1Char(kHex[bytes[i] & 0x0F]);
            line += QLatin1String("  ");
        }
    }
    // Removes the two spaces after the last byte, and also any white space at the start of the
    // text. A line break between the text and the bytes stays; with no bytes to follow, it is
    // trimmed too.
    return line.trimmed();
}
