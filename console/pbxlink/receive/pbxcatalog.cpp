/*
 * Holds the table of PBX messages, sent and received, as compile-time data and answers look-ups in
 * it by id, by direction and code, and by received code and identifier layout. Small builder
 * functions fill the rows, so a kind of message gets its owner and trace category in one place.
 * Two index tables, one per identifier layout, are derived from the received rows, and static
 * assertions check row order, owners and slots ahead of them. Nothing here is written at run time,
 * so the pointers and references handed out stay valid for the life of the program. The last two
 * functions format the time stamp and the hex dump of trace lines.
 */
#include "pbxlink/receive/pbxcatalog.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace {

using enum PbxMsg;
using tracecat::kRecvCo;
using tracecat::kRecvLog;
using tracecat::kRecvQvn;
using tracecat::kRecvStatusStn;
using tracecat::kRecvStn;
using tracecat::kRecvSys;
using tracecat::kSendCo;
using tracecat::kSendLog;
using tracecat::kSendQvn;
using tracecat::kSendStn;
using tracecat::kSendSys;

// Owner and frame are left to their defaults, since they describe how a message is received.
constexpr PbxMessageInfo sent(PbxMsg id, uint16_t code, uint16_t category, const char* name) {
    return {id, PbxDirection::Sent, code, category, name};
}
// The general form for received rows. A row calls it directly when its category differs from the
// one its group's builder sets, as RxStnStatus does with kRecvStatusStn. The frame argument names
// just the fields that differ from RxFrame's defaults; such designated initialisers must follow
// the order in which the members are declared.
constexpr PbxMessageInfo rx(PbxMsg id, uint16_t code, RxOwner owner, uint16_t category,
                            const char* name, RxFrame frame = {}) {
    return {id, PbxDirection::Received, code, category, name, owner, frame};
}
// This builder and the next four fix an owner together with its trace category. The owners agree
// with those RouteOfGroup in the packet walk gives the same group bytes, for example 0x40 to LogOn
// and 0x41, 0x46 and 0x4A to SysInfo; a new row has to be checked against that switch by hand, as
// no assertion here compares the two.
constexpr PbxMessageInfo logOn(PbxMsg id, uint16_t code, const char* name, RxFrame frame = {}) {
    return rx(id, code, RxOwner::LogOn, kRecvLog, name, frame);
}
constexpr PbxMessageInfo sys(PbxMsg id, uint16_t code, const char* name, RxFrame frame = {}) {
    return rx(id, code, RxOwner::SysInfo, kRecvSys, name, frame);
}
constexpr PbxMessageInfo station(PbxMsg id, uint16_t code, const char* name, RxFrame frame = {}) {
    return rx(id, code, RxOwner::Station, kRecvStn, name, frame);
}
// Takes no frame, so a CO line row that needs one goes through rx, as RxCoStateList does.
constexpr PbxMessageInfo coLine(PbxMsg id, uint16_t code, const char* name) {
    return rx(id, code, RxOwner::CoLine, kRecvCo, name);
}
constexpr PbxMessageInfo reply(PbxMsg id, uint16_t code, const char* name, RxFrame frame = {}) {
    return rx(id, code, RxOwner::Reply, kRecvQvn, name, frame);
}
// A message without a length word: its size in the short-id and the long-id layout.
constexpr RxFrame fixed(uint8_t shortSize, uint8_t longSize) {
    // The long size exceeds the short one by two bytes because the identifier takes four bytes
    // instead of two: LOG_ON_NAK is fixed(5, 7). The hot-desk log-out carries the identifier twice
    // and so has 9 and 13; its row spells the sizes out because it sets the identifier check as
    // well.
    return {.shortSize = shortSize, .longSize = longSize};
}
// A row with this frame enters the long-id table only, so FindReceivedMessage gives null for its
// code in the short-id layout.
constexpr RxFrame kLongIdOnly{.layouts = RxLayouts::LongIdOnly};
// Category 0 matches no bit of the trace mask, and the name is null, so code that prints names has
// to test for that first.
constexpr PbxMessageInfo untraced(PbxMsg id, uint16_t code) {
    return {id, PbxDirection::Sent, code, 0, nullptr};
}

// A row's position is its PbxMsg value, so a new message goes in at the same place here and in the
// enum. The element count is deduced from the rows and checked below. Rows that share a direction
// and a code keep a meaningful order: FindPbxMessage returns the first, so for the three sent rows
// of 0x4015 it gives LogOnEx.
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

    // Log-on replies. The acknowledgement names the console by its packed number (the whole
    // number in eight-digit mode, from where the short layout keeps it): the log-on manager
    // compares that number, since the acknowledgement is what settles the session's number.
    logOn(RxLogOnAck, 0x4001, "LOG_ON_ACK", {.lengthExtra = 2, .id = RxIdCheck::Owner}),
    logOn(RxLogOnNak, 0x4002, "LOG_ON_NAK", fixed(5, 7)),
    logOn(RxLogOffAck, 0x4003, "LOG_OFF_ACK", fixed(4, 6)),
    logOn(RxLogOffNak, 0x4004, "LOG_OFF_NAK", fixed(5, 7)),
    logOn(RxLogOnState, 0x4006, "LOG_ON_STATE", fixed(4, 6)),
    logOn(RxLogOffState, 0x4007, "LOG_OFF_STATE", fixed(4, 6)),
    logOn(RxLogVersion, 0x4008, "LOG_VERSION"),
    logOn(RxLogOnWaitMaxTime, 0x4010, "LOG_ON_WAIT_MAX_TIME", fixed(6, 8)),
    logOn(RxAliveState, 0x4011, "LOG_QVN_ALIVE_STATE", fixed(4, 6)),
    // The hot-desk log-out names the console twice; the log-on manager compares the two.
    logOn(RxHotDeskLogout, 0x4013, "RXQVN3B_HL7_LOG_HOTDESK_LOGOUT",
          {.shortSize = 9, .longSize = 13, .id = RxIdCheck::Owner}),

    sys(RxSysExtNums, 0x4101, "SYS_EXTNUMS"),
    sys(RxSysCoNum, 0x4102, "SYS_CONUM_REP"),
    sys(RxSysTrkBaseNum, 0x4104, "SYS_TRK_BASE_NUM"),
    sys(RxSysMyId, 0x4105, "SYS_MYID", {.secret = RxSecret::AdminPassword}),
    sys(RxSysMpbVersion, 0x4107, "SYS_MPB_VERSION"),
    sys(RxSysMpbVersionLong, 0x4108, "SYS_MPB_VERSION_LONG"),
    sys(RxSysMpbNation, 0x4109, "SYS_MPB_NATION"),
    sys(RxSysCoNameNum, 0x410A, "SYS_CONAMENUM_REP"),
    sys(RxSysIntPageNum, 0x410B, "SYS_INTPAGE_NUM_REP"),
    sys(RxSysSpdRange, 0x410C, "SYS_SPDRANGE_REP"),
    sys(RxSysNrvTime, 0x410D, "SYS_NRV_TIME"),
    sys(RxSysCustomMsg, 0x410E, "SYS_CUSTOMMSG_REP"),
    sys(RxSysPreselectMsg, 0x4110, "SYS_PRESELECTMSG"),
    sys(RxSystemSetting, 0x4111, "RXQVN3P_HLS2_SYSI_SYSTEM_SETTING_REP"),
    sys(RxSysAdmEnable, 0x4601, "SYS_ADM_ENABLE", fixed(5, 7)),
    sys(RxSysAdmDisable, 0x4602, "SYS_ADM_DISABLE", fixed(5, 7)),
    sys(RxSysAdmSuccess, 0x4603, "SYS_ADM_SUCCESS", fixed(5, 7)),
    sys(RxSysAdmFail, 0x4604, "SYS_ADM_FAIL", fixed(5, 7)),
    sys(RxSysAdmStnNoFail, 0x4605, "SYS_ADM_STNNO_FAIL", fixed(5, 7)),
    sys(RxSpdBinEmpty, 0x4A03, "SYS_SPDBIN_EMPTY", fixed(6, 8)),
    sys(RxSpdBin, 0x4A04, "SYS_SPDBIN"),
    sys(RxSpdUpDownStart, 0x4A05, "SYS_SPD_UPDOWN_START", fixed(5, 7)),
    sys(RxSpdUpDownEnd, 0x4A06, "SYS_SPD_UPDOWN_END", fixed(5, 7)),
    sys(RxSpdUpDownCancel, 0x4A07, "SYS_SPD_UPDOWN_CANCEL", fixed(5, 7)),
    sys(RxSpdBinAccessNak, 0x4A08, "SYS_SPDBIN_ACCESS_NAK", fixed(6, 8)),

    // Station messages. The status list reports every station to every console.
    rx(RxStnStatus, 0x93, RxOwner::Station, kRecvStatusStn, "STN_STATUS", {.id = RxIdCheck::None}),
    station(RxNetStnStatus, 0x97, "NET_STN_STATUS"),
    station(RxStnAsc, 0x4301, "STN_ASC_REP"),
    // Known to the short layouts only, without a name or a layout: consumed, nothing else.
    rx(RxStnUnnamed4302, 0x4302, RxOwner::Station, 0, nullptr,
       {.layouts = RxLayouts::ShortIdOnly, .id = RxIdCheck::None}),
    station(RxStnNumber, 0x4303, "STN_NUMBER_REP"),
    station(RxStnName, 0x4304, "STN_NAME_REP"),
    station(RxStnMulti1, 0x4305, "STN_MULTI1_REP"),
    station(RxStnWakeUp, 0x4306, "STN_WAKEUP"),
    station(RxStnTempCos, 0x4307, "STN_TEMPCOS_REP"),
    station(RxStnMulti2, 0x4308, "STN_MULTI2_REP"),
    station(RxStnMulti3, 0x4309, "STN_MULTI3_REP"),
    station(RxStnDetailInfo, 0x430B, "STN_DETAIL_INFO_REP"),
    station(RxStnCheckNetNum, 0x430D, "STN_CHECK_NETNUM_REP"),
    station(RxStnFeatureChange, 0x430E, "EXTI_FEATURE_CHANGE_INFO_EVT"),
    station(RxStnMdnChange, 0x430F, "EXTI_FEATURE_CHANGE_INFO_EVT",
            {.layouts = RxLayouts::LongIdOnly}),
    station(RxSuiteRoom, 0x4310, "SUITE_ROOM_REP", {.layouts = RxLayouts::ShortIdOnly}),
    station(RxRoomStatusRep, 0x4311, "EXTI_ROOM_STATUS_REP", {.layouts = RxLayouts::ShortIdOnly}),
    station(RxRoomStatus, 0x4312, "EXTI_ROOM_STATUS", {.layouts = RxLayouts::ShortIdOnly}),

    // CO line messages. The state list reports every line to every console, untraced.
    rx(RxCoStateList, 0x94, RxOwner::CoLine, 0, nullptr, {.id = RxIdCheck::None}),
    coLine(RxColAsc, 0x4401, "COL_ASC"),
    coLine(RxColNrvState, 0x4402, "COL_NRVSTATE"),
    coLine(RxColCallerId, 0x4403, "COL_CALLERID"),
    coLine(RxColCoName, 0x4404, "COL_CONAME"),
    coLine(RxColCoNameBin, 0x4405, "COL_CONAMEBIN"),
    coLine(RxColEnable, 0x4406, "COL_Enable/Disable"),

    // Console replies and events.
    rx(RxMyStatus, 0x95, RxOwner::Reply, kRecvStatusStn, "QVN_MYSTATUS_REP", fixed(6, 8)),
    reply(RxDayNight, 0x4901, "QVN_DAYNIGHT_REP"),
    reply(RxBgm, 0x4902, "QVN_BGM_REP", fixed(5, 7)),
    reply(RxStnWakeUpRep, 0x4903, "QVN_STN_WAKEUP_REP", fixed(9, 11)),
    reply(RxStnTempCosRep, 0x4904, "QVN_STN_TEMPCOS_REP", fixed(7, 9)),
    reply(RxHuntRingInfo, 0x4905, "QVN_HUNTRING_INFO_REP"),
    reply(RxEventInfo, 0x4906, "QVN_EVENT_INFO_REP"),
    reply(RxRingMode, 0x4907, "QVN_RING_MODE_REP"),
    reply(RxParkNum, 0x4908, "QVN_PARK_NUM_REP"),
    reply(RxIcmRingInfo, 0x4909, "QVN_ICM_RINGINFO_REP"),
    reply(RxCoRingInfo, 0x490A, "QVN_CO_RING_INFO_REP"),
    reply(RxFlexBtnAssign, 0x490B, "QVN_FLEXBTN_ASSIGN_REP"),
    reply(RxStnNameRep, 0x490C, "QVN_STN_NAME_REP"),
    reply(RxAlarmInfo, 0x490D, "RXQVN3G_HLS2_QVNI_ALARM_INFO"),
    reply(RxHuntRingIcmInfo, 0x490E, "QVN_HUNTRING_ICM_INFO_REP"),
    reply(RxPrepaidCallInfo, 0x490F, "RXQVN3G_HLS5_QVNI_PREPAID_CALL_INFO"),
    reply(RxAccountCode, 0x4910, "RXQVN3P_HL6_QVNI_ACCOUNT_CODE_REP", fixed(6, 8)),
    reply(RxGetAllConfRoom, 0x4911, "RXQVN3G_HLS2_QVNI_GET_ALL_CONFROOM_REP"),
    reply(RxSpecificRoomInfo, 0x4912, "RXQVN3P_HLS6_QVNI_GET_SPECIFIC_ROOM_INFO_REP",
          {.secret = RxSecret::RoomInfo}),
    reply(RxConfRoomEvent, 0x4913, "RXQVN3G_HLS2_QVNI_ACTORDEACT_CONFROOM_EVENT_REP",
          {.secret = RxSecret::RoomPassword}),
    reply(RxMemberJoinLeave, 0x4914, "RXQVN3G_HLS2_QVNI_MEMBER_JOINORLEAVE_EVENT_REP"),
    reply(RxActivateConfRoom, 0x4915, "RXQVN3G_HLS2_QVNI_ACTIVATE_CONFROOM_REP"),
    reply(RxDeactivateConfRoom, 0x4916, "RXQVN3G_HLS2_QVNI_ACTIVATE_CONFROOM_REP"),
    reply(RxPstnMsgSend, 0x4917, "RXQDV3G_HLS2_PSTN_MSG_SEND_REP"),
    reply(RxPstnSmsMsgEvt, 0x4919, "RXQVN3G_HLS2_PSTN_SMS_MSG_EVT"),
    reply(RxZQFlexBtnAssign, 0x4921, "QVN_FLEXBTN_ASSIGN_REP", kLongIdOnly),
    reply(RxVmibSlot, 0x4922, "ZQ_VMIB_SLOT_REP", kLongIdOnly),
    reply(RxVmibGreeting, 0x4923, "VMIB_GREETING_REP", kLongIdOnly),
    reply(RxVmibGreetingStart, 0x4924, "VMIB_GREETING_START_REP", kLongIdOnly),
    reply(RxAuthCodeInfo, 0x4925, "RXQVN3G_HLS6_AUTH_CODE_INFO_REP"),
    reply(RxAuthCodeSetting, 0x4926, "RXQVN3G_HLS6_AUTH_CODE_SETTING_REP",
          {.secret = RxSecret::AuthCode}),
    reply(RxCancel, 0x4927, "RXQVN3G_HLS6_QVN_CANCEL_REP"),
    reply(RxMakeCall, 0x4928, "RXQVN3G_HLS6_MAKE_CALL_REP", kLongIdOnly),
    reply(RxAnswerCall, 0x4929, "RXQVN3G_HLS6_ANSWER_CALL_REP", kLongIdOnly),
    reply(RxSmsFromKeyset, 0x4B05, "QVN_SMSFROM_KEYSET_REP"),
    reply(RxSmsEventFromKeyset, 0x4B06, "SMS_EVENT_FROM_KEYSET"),
    reply(RxSmsDataDelete, 0x4B07, "RXQVN3G_HLS6_SCTL_SMS_DATA_DELETE_REP"),
    reply(RxGetSms, 0x4B08, "GET SMS"),
};

// The order check below looks only at rows that exist. Without this count, a message missing from
// the end of the table would pass it, and PbxMessage would index past the array for that id.
static_assert(kCatalogue.size() == static_cast<size_t>(PbxMsg::Count));

// Guards the direct indexing in PbxMessage: with two rows swapped, each id would silently give the
// other's code, name and owner.
constexpr bool rowsFollowTheEnum() {
    for (size_t i = 0; i < kCatalogue.size(); ++i)
        if (static_cast<size_t>(kCatalogue[i].id) != i)
            return false;
    return true;
}
static_assert(rowsFollowTheEnum(), "catalogue rows must be in the order of PbxMsg");

// A row for both layouts fits either value of longId; a restricted row fits one. RxSuiteRoom,
// which is ShortIdOnly, gives true for longId false and false for longId true.
constexpr bool InLayout(const PbxMessageInfo& row, bool longId) {
    return row.frame.layouts == RxLayouts::Both ||
           row.frame.layouts == (longId ? RxLayouts::LongIdOnly : RxLayouts::ShortIdOnly);
}

// The received rows by code, for the look-up of every received message.
constexpr size_t kReceivedCount = [] {
    size_t n = 0;
    // Counted in a pass of its own because the size of the array below must be a constant before
    // the array can be filled. The comparison adds 1 for a received row and 0 for a sent one.
    for (const PbxMessageInfo& row : kCatalogue)
        n += row.direction == PbxDirection::Received;
    return n;
}();

// Holds pointers into kCatalogue, which a constant may do because that array has static storage.
// The filter is the same as in kReceivedCount, so n ends exactly at the array's size; were the two
// to differ and n run past it, the build would fail instead of writing out of bounds.
constexpr auto kReceivedByCode = [] {
    std::array<const PbxMessageInfo*, kReceivedCount> rows{};
    size_t n = 0;
    for (const PbxMessageInfo& row : kCatalogue)
        if (row.direction == PbxDirection::Received)
            rows[n++] = &row;
    // Sorting puts rows of equal code side by side, which the neighbour comparison in
    // receivedRowsAreSound relies on. The order among equal codes is not fixed, and that
    // comparison gives the same answer either way round.
    std::sort(rows.begin(), rows.end(),
              [](const PbxMessageInfo* a, const PbxMessageInfo* b) { return a->code < b->code; });
    return rows;
}();

// Every received row names its owner; a code has at most one row per layout.
constexpr bool receivedRowsAreSound() {
    for (size_t i = 0; i < kReceivedByCode.size(); ++i) {
        const PbxMessageInfo& row = *kReceivedByCode[i];
        if (row.owner == RxOwner::None)
            return false;
        // The first row has no predecessor, and testing i first keeps the index i - 1 from
        // wrapping. A row whose code differs from the one before has nothing to clash with.
        if (i == 0 || kReceivedByCode[i - 1]->code != row.code)
            continue;
        const PbxMessageInfo& before = *kReceivedByCode[i - 1];
        // Two rows may share a code when one is LongIdOnly and the other ShortIdOnly, since no
        // layout then sees both. A row for both layouts clashes with any neighbour of the same
        // code.
        if ((InLayout(before, true) && InLayout(row, true)) ||
            (InLayout(before, false) && InLayout(row, false)))
            return false;
    }
    return true;
}
static_assert(receivedRowsAreSound());

// Received codes are the one-byte codes and those of the groups 0x40 to 0x4B: each has a slot,
// and a table per layout holds the row of every slot (its index + 1, 0 for none), so the
// receive step finds a message's row in one step.
constexpr size_t kReceivedSlots = 256 + 12 * 256;

// Maps a code to a dense index: one-byte codes keep their value, so 0x95 is slot 149, and 0x4901
// becomes 256 + 0x901 = 2561. The highest two-byte code, 0x4BFF, lands on 3327, the last slot.
constexpr size_t ReceivedSlot(uint16_t code) {
    if (code < 0x100)
        return code;
    // The range is unbroken, so groups 0x42, 0x45 and 0x47 have slots too, although RouteOfGroup
    // gives them no owner and the packet walk ends there. A received row in a group above 0x4B
    // needs both this bound and kReceivedSlots raised.
    if (code >= 0x4000 && code < 0x4C00)
        return 256 + size_t(code - 0x4000);
    // One past the last slot stands for "no slot"; callers must compare before they index. It
    // covers 0x0100 to 0x3FFF and everything from 0x4C00 up.
    return kReceivedSlots;
}

// Builds the index for one layout. Slots start at 0, and a row is stored as its index plus 1, so
// that the catalogue's first row could not be mistaken for an empty slot. Example:
// RxZQFlexBtnAssign, code 0x4921, belongs in slot 256 + 0x921 = 2593; the long-id table holds its
// row number there, the short-id table keeps 0.
constexpr std::array<uint16_t, kReceivedSlots> ReceivedTable(bool longId) {
    std::array<uint16_t, kReceivedSlots> table{};
    for (size_t i = 0; i < kCatalogue.size(); ++i) {
        const PbxMessageInfo& row = kCatalogue[i];
        // The direction test matters because requests and replies share codes: 0x4003 is both
        // LogOff and RxLogOffAck. A later row of the same code and layout would overwrite the
        // earlier one.
        if (row.direction == PbxDirection::Received && InLayout(row, longId))
            table[ReceivedSlot(row.code)] = uint16_t(i + 1);
    }
    return table;
}

// ReceivedTable indexes with the slot unchecked, so a received code outside the two ranges is
// caught here, with a failure that points at the cause, before the tables below are evaluated.
constexpr bool receivedCodesHaveSlots() {
    for (const PbxMessageInfo& row : kCatalogue)
        if (row.direction == PbxDirection::Received && ReceivedSlot(row.code) >= kReceivedSlots)
            return false;
    return true;
}
static_assert(receivedCodesHaveSlots());

// Both tables are computed by the compiler, so they are ready before any code runs and depend on
// no initialisation order. Each takes 3328 entries of two bytes.
constexpr auto kReceivedShort = ReceivedTable(false);
constexpr auto kReceivedLong = ReceivedTable(true);

} // namespace

// The id is the index and is not checked at run time. It must name a row; PbxMsg::Count is a size,
// not a message, and would reach one past the end.
const PbxMessageInfo& PbxMessage(PbxMsg id) {
    return kCatalogue[static_cast<size_t>(id)];
}

// Spans both directions in enum order, so element i is the row of the PbxMsg with value i. The
// span refers to the static table and copies nothing.
std::span<const PbxMessageInfo> PbxCatalogue() {
    return kCatalogue;
}

// A linear scan that ignores the identifier layout: it can return a received row that exists in
// the other layout only. Where a request has a read and a write form, the read row comes first, so
// Sent with 0x4901 gives DayNightStateRead. Received packets are looked up with
// FindReceivedMessage instead, which honours the layout.
const PbxMessageInfo* FindPbxMessage(PbxDirection direction, uint16_t code) {
    for (const PbxMessageInfo& row : kCatalogue)
        if (row.direction == direction && row.code == code)
            return &row;
    return nullptr;
}

// Takes a code straight from a packet, so any 16-bit value may arrive. Null means either that the
// code has no slot or that no row of this layout uses it: 0x4302 is found with longId false and
// gives null with longId true.
const PbxMessageInfo* FindReceivedMessage(uint16_t code, bool longId) {
    const size_t slot = ReceivedSlot(code);
    // Has to come before the table access, since ReceivedSlot answers an unknown code with an
    // index just past the end.
    if (slot >= kReceivedSlots)
        return nullptr;
    const uint16_t row = (longId ? kReceivedLong : kReceivedShort)[slot];
    // Undoes the + 1 of ReceivedTable; 0 is tested first because it would otherwise turn into an
    // index before the first row.
    return row ? &kCatalogue[row - 1] : nullptr;
}

QString PbxTimeStamp() {
    // The clock is read once and split afterwards. Separate readings of date and time could
    // straddle midnight and pair the old day with the new hour.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Every field is padded to two digits, so stamps have equal width and lines up in a log: 7
    // March, 9:05:02 gives "(03/07 09:05:02)" and the two spaces.
    return QString::asprintf("(%02d/%02d %02d:%02d:%02d)  ", d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

// Builds the line in one pass over the bytes. With marker "<<  ", bytes 4A 0F and the mask {1, 2},
// the text is followed by "<<  4a  **". Mask offsets count from the start of the bytes passed in,
// so a caller that dumps only part of a packet has to shift them to match.
QString PbxTraceLine(const QString& text, const char* marker, std::span<const uint8_t> bytes,
                     TraceMask mask) {
    QString line = text + QLatin1String(marker);
    // Each byte adds exactly four characters, masked or not, so this reservation covers the whole
    // dump and the loop need not reallocate.
    line.reserve(line.size() + static_cast<qsizetype>(bytes.size()) * 4);
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The range is half open: begin is hidden, end is not. The default {0, 0} hides nothing,
        // and a range reaching past the bytes is harmless because i stops at their end. A hidden
        // byte keeps its width, so the columns and the byte count can still be read.
        if (i >= mask.begin && i < mask.end) {
            line += QLatin1String("**  ");
        } else {
            // High half first, so 0x0F prints as "0f"; the leading zero is kept.
            line += QLatin1Char(kHex[bytes[i] >> 4]);
            line += QLatin1Char(kHex[bytes[i] & 0x0F]);
            line += QLatin1String("  ");
        }
    }
    // Removes the two spaces after the last byte, or those of the marker when there are no bytes.
    // White space at the start of the text goes too, while spaces and line breaks inside the line
    // stay.
    return line.trimmed();
}
