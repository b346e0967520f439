// Every request the console sends, byte for byte, in the short-id layout (system type 16,
// console 1234 -> identifier 12 34) and the long-id layout (system type 103 -> 00 00 12 34).
// Local address C0 A8 00 05. "ss" marks the two bytes of a sequence value.

#include "request_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace reqtest;

namespace {

// One row is one call with its expected frame and trace line, run up to twice: with the short
// identifier and with the long one. Both runs make the same call with the same arguments, so a
// difference between the two frames comes from the system type alone. The text pointers are not
// copied. They must name literals or the marker arrays below, which outlive the table.
struct RequestCase {
    const char* what;
    // Gets a fresh packet and must return the request's own result, because the loop expects true.
    // A lambda that made two requests would break the check for exactly one sent frame.
    std::function<bool(CMsgPacket&)> build;
    // Hex text of the whole frame. In "41 01 00 02 12 34" the code is 41 01, the length word 00 02
    // and the identifier 12 34. Some requests have no length word: LOG_STATE_REQ is 40 05 followed
    // directly by the identifier.
    const char* shortId;
    const char* longId; // null: the same bytes in both layouts; kShortOnly: not run long-id
    const char* trace;  // trace name; null: not traced
    // Compared with the category stored beside the trace line. A row with a null trace name has no
    // line to compare, so its 0 here is not read.
    uint16_t category;
};

// A marker recognised by its address, not by its text. A row has to name this array itself: a
// literal with the same content is another object, so the row would run in the long layout and
// compare the frame with that literal.
const char kShortOnly[] = "";
// Also matched by address. The plain extended log-on needs it because its trace name changes with
// the layout and ends in a line feed, so a single name in the row could not fit both runs.
const char kOwnTraceTest[] = "(see the log-on trace test)";
// The first value says how many entries follow it, and one more value closes the list. Here 2 is
// followed by 31 and 32, then 05, and each value goes out as one byte: 02 31 32 05.
const std::vector<uint16_t> kPreselectList{2, 0x31, 0x32, 0x05};

// Built once, on the first call, and kept until the program ends, so callers can hold the
// reference. The extended log-on rows consist of groups of tag, count and value: 12 02 12 34
// carries the short identifier and 12 04 00 00 12 34 the long one, which lifts the length word
// from 00 10 to 00 12. An empty password still sends its group as 14 00, while the plain kind
// sends no group 14 at all.
const std::vector<RequestCase>& Cases() {
    using P = CMsgPacket;
    // The lambdas capture this by value. They live in the static table and run after this function
    // has returned, so a reference to the local string would dangle by then.
    const QString c = kConsole;
    // Station numbers and dialled digits are packed two to a byte with 0 written as A and * as B,
    // so 100 becomes 01 AA and 12*0 becomes 12 BA. Key strings take one byte a key instead: 1 is
    // 90, 4 is 93 and 0 is 99. Characters in braces take two key codes each, so {AB} gives 91 90
    // 91 91. Angle brackets can change what a character means: * is 9A outside them and 68 inside.
    static const std::vector<RequestCase> cases{
        // ---- log-on and session ----
        {"LOG_OFF_REQ", [c](P& p) { return p.ReqLogOff(c); }, "40 03 12 34 C0 A8 00 05",
         "40 03 00 00 12 34 C0 A8 00 05", "LOG_OFF_REQ", 1},
        {"LOG_STATE_REQ", [c](P& p) { return p.ReqLogState(c); }, "40 05 12 34",
         "40 05 00 00 12 34", "LOG_STATE_REQ", 1},
        {"LOG_ON_STATE", [c](P& p) { return p.SendLogOnState(c); }, "40 06", nullptr,
         "LOG_ON_STATE", 1},
        {"LOG_VERSION_REQ", [c](P& p) { return p.ReqLogVersion(c); }, "40 08 12 34",
         "40 08 00 00 12 34", "LOG_VERSION_REQ", 1},
        {"LOG_DBWAIT_TIME_REQ", [c](P& p) { return p.ReqLogDbWaitTime(c, 0x0102); },
         "40 10 12 34 01 02", "40 10 00 00 12 34 01 02", "LOG_DBWAIT_TIME_REQ", 1},
        {"LOG_QVN_ALIVE_STATE_REQ", [c](P& p) { return p.ReqAliveState(c); }, "40 11 12 34",
         "40 11 00 00 12 34", "LOG_QVN_ALIVE_STATE_REQ", 1},
        {"hot-desk password", [c](P& p) { return p.ReqHotDeskPassword(c, "ab"); },
         "40 12 12 34 C0 A8 00 05 61 62", "40 12 00 00 12 34 C0 A8 00 05 61 62", nullptr, 0},
        {"station activation", [c](P& p) { return p.ReqActivateStation(c, "pw1"); },
         "40 14 00 06 12 34 03 70 77 31", "40 14 00 08 00 00 12 34 03 70 77 31",
         "RXQVN3P_HLS3_LOG_QVN_ACTIVATE_QUVEX_QVNSTN_REQ", 2},
        {"LOG_ON_REQ_Ex kind 1", [c](P& p) { return p.ReqLogOnEx(LogOnKind::Plain, c, ""); },
         "40 15 00 10 10 01 01 11 01 02 12 02 12 34 13 04 C0 A8 00 05",
         "40 15 00 12 10 01 01 11 01 02 12 04 00 00 12 34 13 04 C0 A8 00 05", kOwnTraceTest, 1},
        {"LOG_ON_REQ_Ex password", [c](P& p) { return p.ReqLogOnEx(LogOnKind::Password, c, "pw"); },
         "40 15 00 14 10 01 02 11 01 02 12 02 12 34 13 04 C0 A8 00 05 14 02 70 77",
         "40 15 00 16 10 01 02 11 01 02 12 04 00 00 12 34 13 04 C0 A8 00 05 14 02 70 77",
         "LOG_ON_REQ_Ex", 1},
        {"LOG_ON_REQ_Ex empty password",
         [c](P& p) { return p.ReqLogOnEx(LogOnKind::Password, c, ""); },
         "40 15 00 12 10 01 02 11 01 02 12 02 12 34 13 04 C0 A8 00 05 14 00",
         "40 15 00 14 10 01 02 11 01 02 12 04 00 00 12 34 13 04 C0 A8 00 05 14 00", "LOG_ON_REQ_Ex",
         1},

        // ---- system information and parameters ----
        {"SYS_STNNUM_REQ", [c](P& p) { return p.ReqSysStnNum(c); }, "41 01 00 02 12 34",
         "41 01 00 04 00 00 12 34", "SYS_STNNUM_REQ", 16},
        {"SYS_CONUM_REQ", [c](P& p) { return p.ReqSysCoNum(c); }, "41 02 00 02 12 34",
         "41 02 00 04 00 00 12 34", "SYS_CONUM_REQ", 16},
        {"SYS_BASENUMBER_REQ", [c](P& p) { return p.ReqSysBaseNumber(c, 0); },
         "41 04 00 05 12 34 00", "41 04 00 07 00 00 12 34 00", "SYS_BASENUMBER_REQ", 16},
        {"SYS_MYID_REQ", [c](P& p) { return p.ReqSysMyId(c); }, "41 05 00 02 12 34",
         "41 05 00 04 00 00 12 34", "SYS_MYID_REQ", 16},
        {"SYS_MPBVERSION_LONG_REQ", [c](P& p) { return p.ReqSysMpbVersionLong(c); },
         "41 08 00 03 12 34 00", "41 08 00 05 00 00 12 34 00", "SYS_MPBVERSION_LONG_REQ", 16},
        {"SYS_CONAME_NUM_REQ", [c](P& p) { return p.ReqSysCoNameNum(c); }, "41 0A 00 03 12 34",
         "41 0A 00 05 00 00 12 34", "SYS_CONAME_NUM_REQ", 4},
        {"SYS_INTPAGENUM_REQ", [c](P& p) { return p.ReqSysIntPageNum(c); }, "41 0B 00 03 12 34 00",
         "41 0B 00 05 00 00 12 34 00", "SYS_INTPAGENUM_REQ", 16},
        {"SYS_SPDBIN_RANGE_REQ", [c](P& p) { return p.ReqSysSpdBinRange(c); },
         "41 0C 00 03 12 34 00", "41 0C 00 05 00 00 12 34 00", "SYS_SPDBIN_RANGE_REQ", 16},
        {"SYS_CUSTOM_MSG_REQ", [c](P& p) { return p.ReqSysCustomMsg(c, 7); },
         "41 0E 00 06 12 34 00 07 FF FF", "41 0E 00 08 00 00 12 34 00 07 FF FF",
         "SYS_CUSTOM_MSG_REQ", 16},
        {"SYS_CUSTMSG_REGISTER_REQ",
         [c](P& p) { return p.ReqSysCustMsgRegister(c, 0x10, 12, "Hi"); },
         "41 0F 00 06 12 34 10 0C 02 48 69", "41 0F 00 08 00 00 12 34 10 0C 02 48 69",
         "SYS_CUSTMSG_REGISTER_REQ", 16},
        {"SYS_PRESELECTMSG_REQ",
         [c](P& p) { return p.ReqPreselectMsg(c, 1, 2, kPreselectList, "100", "105"); },
         "41 10 00 0E 12 34 01 02 02 31 32 05 00 02 01 AA 01 A5",
         "41 10 00 14 00 00 12 34 01 02 02 31 32 05 00 02 00 00 01 AA 00 00 01 A5",
         "SYS_PRESELECTMSG_REQ", 16},
        {"SYS_PRESELECTMSG_REQ short list",
         [c](P& p) {
             // The list announces 3 entries but holds one. The frame still has room for the count,
             // three entries and the closing value, with zeros for what is missing: 03 09 00 00
             // 00. That makes the length 2 + 2 + 5 + 2 + 4 = 15, or 0F.
             return p.ReqPreselectMsg(c, 1, 2, std::vector<uint16_t>{3, 9}, "1", "2");
         },
         "41 10 00 0F 12 34 01 02 03 09 00 00 00 00 02 00 01 00 02", kShortOnly,
         "SYS_PRESELECTMSG_REQ", 16},
        {"SYSTEM_SETTING_REQ", [c](P& p) { return p.ReqSystemSetting(c); }, "41 11 00 02 12 34",
         "41 11 00 04 00 00 12 34", "RXQVN3P_HLS2_SYSI_SYSTEM_SETTING_REQ", 16},
        {"SYS_NRVPARA_CLEAR", [c](P& p) { return p.ReqSysNrvParaClear(c); }, "42 01 00 02 12 34",
         "42 01 00 04 00 00 12 34", "SYS_NRVPARA_CLEAR", 16},
        {"SYS_PARASTATUS",
         [c](P& p) {
             // The three values follow the code directly. The console argument does not appear in
             // the frame, and there is no length word, so the long-id column is null and both runs
             // expect the same five bytes.
             return p.ReqSysParaStatus(c, {1, 2, 3});
         },
         "42 02 01 02 03", nullptr, "SYS_PARASTATUS", 16},

        // ---- one-byte codes ----
        {"QVN_SINGLE_PKTUEVENT_REQ", [c](P& p) { return p.ReqSinglePktuEvent(c, 0x6B); },
         "90 12 34 6B", "90 00 00 12 34 6B", "QVN_SINGLE_PKTUEVENT_REQ", 2},
        {"multi-key digits", [c](P& p) { return p.ReqMultiPktuEvent(c, "1234"); },
         "91 00 06 12 34 90 91 92 93", "91 00 08 00 00 12 34 90 91 92 93",
         "QVN_MULTI_PKTUEVENT_REQ", 2},
        {"multi-key letters", [c](P& p) { return p.ReqMultiPktuEvent(c, "{AB}"); },
         "91 00 06 12 34 91 90 91 91", "91 00 08 00 00 12 34 91 90 91 91",
         "QVN_MULTI_PKTUEVENT_REQ", 2},
        {"multi-key key names", [c](P& p) { return p.ReqMultiPktuEvent(c, "<*5>"); },
         "91 00 04 12 34 68 94", "91 00 06 00 00 12 34 68 94", "QVN_MULTI_PKTUEVENT_REQ", 2},
        {"multi-key every kind",
         [c](P& p) { return p.ReqMultiPktuEvent(c, "0*#ABCDRTSOKUNFIMHPV{ :,.Z9}<#SFP0>"); },
         "91 00 27 12 34 99 9A 9B 9C 9D 9E 9F 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E "
         "9A 90 9A 91 9A 92 90 92 90 91 98 99 9B 9A 69 66 99",
         kShortOnly, "QVN_MULTI_PKTUEVENT_REQ", 2},
        {"SYS_FEATURE_EVENT_REQ", [c](P& p) { return p.ReqSysFeatureEvent(c, 2, 0); },
         "92 12 34 02 00", "92 00 00 12 34 02 00", "SYS_FEATURE_EVENT_REQ", 16},

        // ---- stations ----
        {"STN_WAKEUP_WRITE_REQ",
         [c](P& p) {
             // With mode 2 and a count of 2 the first two values are stations of two bytes each,
             // and the last three are settings of one byte each: 00 05 00 06, then 01 07 1E. The
             // length is 2 + 1 + 1 + 2 + 4 + 3 = 13, or 0D. In the mode 1 row below, the count
             // argument 9 does not reach the frame. 00 01 stands in its place, and the single
             // value 7 becomes 00 00 07.
             return p.ReqStnWakeUpWrite(c, 0x10, 2, 2, std::vector<uint16_t>{5, 6, 1, 7, 30});
         },
         "43 06 00 0D 12 34 10 02 00 02 00 05 00 06 01 07 1E",
         "43 06 00 0F 00 00 12 34 10 02 00 02 00 05 00 06 01 07 1E", "STN_WAKEUP_WRITE_REQ", 4},
        {"STN_WAKEUP_WRITE_REQ mode 1, list shorter than its settings",
         [c](P& p) { return p.ReqStnWakeUpWrite(c, 0x10, 1, 9, std::vector<uint16_t>{7}); },
         "43 06 00 09 12 34 10 01 00 01 00 00 07", kShortOnly, "STN_WAKEUP_WRITE_REQ", 4},
        {"STN_TEMPCOS_WRITE_REQ",
         [c](P& p) {
             // Same order as the wake-up write, but one setting byte closes the frame instead of
             // three: count 00 02, stations 00 05 and 00 06, then 03.
             return p.ReqStnTempCosWrite(c, 0x10, 2, 2, std::vector<uint16_t>{5, 6, 3});
         },
         "43 07 00 0B 12 34 10 02 00 02 00 05 00 06 03",
         "43 07 00 0D 00 00 12 34 10 02 00 02 00 05 00 06 03", "STN_TEMPCOS_WRITE_REQ", 4},
        {"STN_TEMPCOS_WRITE_REQ mode 3 has no selector",
         [c](P& p) {
             // Mode 3 addresses one station, so the frame goes straight from the mode to 00 05 and
             // then to the setting 03. The count argument 2 is passed but not sent, which leaves a
             // length of 7.
             return p.ReqStnTempCosWrite(c, 0x10, 3, 2, std::vector<uint16_t>{5, 3});
         },
         "43 07 00 07 12 34 10 03 00 05 03", kShortOnly, "STN_TEMPCOS_WRITE_REQ", 4},
        {"STN_CHANGE_COS_REQ (family 3: day and night classes)",
         [c](P& p) {
             // One list gives two frames, because the family fixes how many values at its end are
             // classes of one byte. Family 3 takes two, so 5 and 1 go out as stations and 02 03 as
             // classes. Family 2 takes three, so 5 alone is a station and 01 02 03 are classes.
             // The count argument goes out as 00 02 in both.
             return p.ReqStnChangeCos(c, 0x10, 2, 2, std::vector<uint16_t>{5, 1, 2, 3});
         },
         "43 0C 00 0C 12 34 10 02 00 02 00 05 00 01 02 03",
         // type 103 is family 2: day, night and timed classes
         "43 0C 00 0D 00 00 12 34 10 02 00 02 00 05 01 02 03", "STN_CHANGE_COS_REQ", 4},
        {"STN_DETAIL_INFO_REQ", [c](P& p) { return p.ReqStnDetailInfo(c, 0, 0x0102); },
         "43 0B 00 05 12 34 00 01 02", "43 0B 00 07 00 00 12 34 00 01 02", "STN_DETAIL_INFO_REQ",
         4},
        {"STN_CHECK_NETNUM_REQ", [c](P& p) { return p.ReqStnCheckNetNum(c, "5551"); },
         "43 0D 00 07 12 34 04 35 35 35 31", "43 0D 00 09 00 00 12 34 04 35 35 35 31",
         "STN_CHECK_NETNUM_REQ", 4},
        {"SUITEROOM_INFO_REQ", [c](P& p) { return p.ReqSuiteRoomInfo(c, 4); },
         "43 10 00 04 12 34 00 05", "43 10 00 06 00 00 12 34 00 05", "SUITEROOM_INFO_REQ", 16},
        {"ROOMSTATUS_REQ", [c](P& p) { return p.ReqRoomStatus(c, 0, 50); },
         "43 11 00 05 12 34 00 01 32", "43 11 00 07 00 00 12 34 00 01 32", "ROOMSTATUS_REQ", 16},

        // ---- CO lines ----
        {"CO_NAME_NUM_REQ", [c](P& p) { return p.ReqCoNameNum(c, 0, 3); },
         "44 04 00 07 12 34 00 00 03", "44 04 00 09 00 00 12 34 00 00 03", "CO_NAME_NUM_REQ", 8},
        {"CO_CONAMEBIN_LONG_PARAM_REQ",
         [c](P& p) { return p.ReqCoNameBinLongParam(c, 0, 3, true); }, "44 05 00 07 12 34 00 00 03",
         "44 05 00 09 00 00 12 34 00 00 03", "CO_CONAMEBIN_LONG_PARAM_REQ", 8},
        {"TRKI_CoLineEn/Disable", [c](P& p) { return p.ReqCoLineEnable(c, 3, 1); },
         "44 06 00 05 12 34 00 03 01", "44 06 00 07 00 00 12 34 00 03 01", "TRKI_CoLineEn/Disable",
         8},

        // ---- attendant button events ----
        {"QVN_DSSBTN_EVENT_REQ", [c](P& p) { return p.ReqDssBtnEvent(c, 0x0102); },
         "45 02 00 06 12 34 ss ss 01 02", "45 02 00 08 00 00 12 34 ss ss 01 02",
         "QVN_DSSBTN_EVENT_REQ", 4},
        {"QVN_ACCESS_DLSEVENT_REQ", [c](P& p) { return p.ReqAccessDlsEvent(c, 3, 9); },
         "45 03 00 06 12 34 ss ss 00 03", "45 03 00 09 00 00 12 34 ss ss 00 03 09",
         "QVN_ACCESS_DLSEVENT_REQ", 8},
        {"CO_DYNBTN_GENERAL_EVENT",
         [c](P& p) { return p.ReqCoDynBtnGeneralEvent(c, CoDynButton::CampOn); },
         "45 05 00 05 12 34 ss ss 00 02", "45 05 00 07 00 00 12 34 ss ss 00 02",
         "CO_DYNBTN_GENERAL_EVENT", 8},

        // ---- attendant features ----
        {"QVN_DAYNIGHT_STATE_READ_REQ", [c](P& p) { return p.ReqDayNightStateRead(c, 0); },
         "49 01 00 03 12 34 00", "49 01 00 05 00 00 12 34 00", "QVN_DAYNIGHT_STATE_READ_REQ", 2},
        {"QVN_DAYNIGHT_STATE_WRITE_REQ",
         [c](P& p) { return p.ReqDayNightStateWrite(c, 0x10, QByteArray("\x01\x02\x03", 3)); },
         "49 01 00 06 12 34 10 01 02 03", "49 01 00 08 00 00 12 34 10 01 02 03",
         "QVN_DAYNIGHT_STATE_WRITE_REQ", 2},
        {"QVN_BGM_REQ", [c](P& p) { return p.ReqBgm(c); }, "49 02 12 34", "49 02 00 00 12 34",
         "QVN_BGM_REQ", 2},
        {"QVN_BGM_REQ_FOR_ZQ read", [c](P& p) { return p.ReqBgmForZQ(c, 0, 5); },
         "49 02 00 00 12 34 00", nullptr, "QVN_BGM_REQ_FOR_ZQ", 2},
        {"QVN_BGM_REQ_FOR_ZQ write", [c](P& p) { return p.ReqBgmForZQ(c, 0x10, 5); },
         "49 02 00 00 12 34 10 05", nullptr, "QVN_BGM_REQ_FOR_ZQ", 2},
        {"QVN_RING_MODE_REQ read", [c](P& p) { return p.ReqRingMode(c, 0, 0, QByteArray(16, 0)); },
         "49 07 00 14 12 34 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "49 07 00 16 00 00 12 34 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "QVN_RING_MODE_REQ", 2},
        {"QVN_PARKNUM_REQ", [c](P& p) { return p.ReqParkNum(c); }, "49 08 00 02 12 34",
         "49 08 00 04 00 00 12 34", "QVN_PARKNUM_REQ", 2},
        {"QVN_FLEXBTN_PGM_REQ",
         [c](P& p) { return p.ReqFlexBtnPgm(c, 0x10, QByteArray("\x07\x01\x02", 3)); },
         "49 0B 00 06 12 34 07 10 01 02", "49 0B 00 08 00 00 12 34 07 10 01 02",
         "QVN_FLEXBTN_PGM_REQ", 2},
        {"QVN_STNNAME_CHANGE_REQ",
         [c](P& p) { return p.ReqStnNameChange(c, 1, 2, 0x0304, "ABCDE"); },
         "49 0C 00 0B 12 34 01 02 03 04 41 42 43 44 45",
         "49 0C 00 0E 00 00 12 34 01 02 03 04 05 41 42 43 44 45", "QVN_STNNAME_CHANGE_REQ", 2},
        {"QVNI_ALARM_CLAR_INFO", [c](P& p) { return p.ReqAlarmClearInfo(c, 0x0506); },
         "49 0D 00 03 12 34 10", "49 0D 00 07 00 00 12 34 10 05 06", "QVNI_ALARM_CLAR_INFO", 16},
        {"prepaid setting", [c](P& p) { return p.ReqPrepaidCallInfo(c, 0x10, "100", "105", "50"); },
         "49 0F 00 0D 12 34 10 01 AA 01 A5 20 20 20 20 35 30",
         "49 0F 00 13 00 00 12 34 10 00 00 01 AA 00 00 01 A5 20 20 20 20 35 30", nullptr, 0},
        {"prepaid read", [c](P& p) { return p.ReqPrepaidCallInfo(c, 0, "100", "105", "50"); },
         "49 0F 00 07 12 34 00 01 AA 01 A5", "49 0F 00 0D 00 00 12 34 00 00 00 01 AA 00 00 01 A5",
         nullptr, 0},
        {"QVN_ACCOUNT_CODEREQ", [c](P& p) { return p.ReqAccountCode(c, "123"); },
         "49 10 00 05 12 34 03 31 32 33", "49 10 00 07 00 00 12 34 03 31 32 33",
         "QVN_ACCOUNT_CODEREQ", 2},
        {"all conference rooms", [c](P& p) { return p.ReqGetAllConfRoom(c); }, "49 11 12 34",
         "49 11 00 00 12 34", nullptr, 0},
        {"ACTIVATE_CONFROOM", [c](P& p) { return p.ReqActivateConfRoom(c, "12", "abcde"); },
         "49 15 00 0B 12 34 20 20 31 32 61 62 63 64 65",
         "49 15 00 0E 00 00 12 34 00 00 00 12 05 61 62 63 64 65",
         "RXQVN3P_HLS6_QVNI_ACTIVATE_CONFROOM_REQ", 2},
        {"ACTIVATE_CONFROOM without password",
         [c](P& p) { return p.ReqActivateConfRoom(c, "1234", ""); },
         "49 15 00 0B 12 34 31 32 33 34 20 20 20 20 20", "49 15 00 09 00 00 12 34 00 00 12 34 00",
         "RXQVN3P_HLS6_QVNI_ACTIVATE_CONFROOM_REQ", 2},
        {"DEACTIVATE_CONFROOM", [c](P& p) { return p.ReqDeactivateConfRoom(c, "12"); },
         "49 16 00 06 12 34 20 20 31 32", "49 16 00 08 00 00 12 34 00 00 00 12",
         "RXQVN3P_HLS2_QVNI_DEACTIVATE_CONFROOM_REQ", 2},
        {"QVN_SEND_PSTN_MSG_REQ", [c](P& p) { return p.ReqSendPstnMsg(c, 1, "ab", "c", ""); },
         "49 17 00 09 12 34 01 02 61 62 01 63 00", "49 17 00 0B 00 00 12 34 01 02 61 62 01 63 00",
         "QVN_SEND_PSTN_MSG_REQ", 2},
        {"PSTN_SMS_READ_REQ", [c](P& p) { return p.ReqPstnSmsRead(c); }, "49 18 12 34",
         "49 18 00 00 12 34", "RXQVN3P_HL2_PSTN_SMS_READ_REQ", 2},
        {"PSTN_SMS_MSG_EVT_REP", [c](P& p) { return p.ReqPstnSmsMsgEvtRep(c, 1, 0x01020304, 7); },
         "49 20 12 34 01 01 02 03 04 07", "49 20 00 00 12 34 01 01 02 03 04 07",
         "RXQVN3P_HLS3_PSTN_SMS_MSG_EVT_REP", 2},
        {"QVN_ZQ_FLEXBTN_PGM_REQ",
         [c](P& p) { return p.ReqZQFlexBtnPgm(c, 0x10, QByteArray("\x01\x02", 2)); },
         "49 21 00 07 00 00 12 34 10 01 02", nullptr, "QVN_ZQ_FLEXBTN_PGM_REQ", 2},
        {"VMIB_SLOT_REQ", [c](P& p) { return p.ReqVmibSlot(c, 0); }, "49 22 00 05 00 00 12 34 00",
         nullptr, "VMIB_SLOT_REQ", 1},
        {"VMIB_GREETING_REQ", [c](P& p) { return p.ReqVmibGreeting(c, 1, 2); },
         "49 23 00 06 00 00 12 34 01 02", nullptr, "VMIB_GREETING_REQ", 1},
        {"VMIB_GREETING_START_REQ", [c](P& p) { return p.ReqVmibGreetingStart(c, 1, 2, 3, 4); },
         "49 24 00 08 00 00 12 34 01 02 03 04", nullptr, "VMIB_GREETING_START_REQ", 1},
        {"AUTH_CODE_INFO_REQ", [c](P& p) { return p.ReqAuthCodeInfo(c, 0, 1); },
         "49 25 00 04 12 34 00 01", "49 25 00 06 00 00 12 34 00 01", "AUTH_CODE_INFO_REQ", 1},
        {"AUTH_CODE_SETTING_REQ write",
         [c](P& p) {
             // A write, marked by 10, sends everything: the entry as the word 00 05, the code as a
             // counted text 03 39 38 37, then the two raw bytes. The read row below passes a code
             // and a raw byte as well, but its frame ends after 00 05.
             return p.ReqAuthCodeSetting(c, 0x10, 1, 5, "987", QByteArray("\x01\x02", 2));
         },
         "49 26 00 0C 12 34 10 01 00 05 03 39 38 37 01 02",
         "49 26 00 0E 00 00 12 34 10 01 00 05 03 39 38 37 01 02", "AUTH_CODE_SETTING_REQ", 1},
        {"AUTH_CODE_SETTING_REQ read",
         [c](P& p) { return p.ReqAuthCodeSetting(c, 0, 1, 5, "987", QByteArray("\x01", 1)); },
         "49 26 00 06 12 34 00 01 00 05", "49 26 00 08 00 00 12 34 00 01 00 05",
         "AUTH_CODE_SETTING_REQ", 1},
        {"QVN_CANCEL_REQ write", [c](P& p) { return p.ReqCancel(c, 0x10, "100", "105"); },
         "49 27 00 0D 00 00 12 34 10 00 00 01 AA 00 00 01 A5", nullptr,
         "RXQVN3P_HLS6_QVN_CANCEL_REQ", 1},
        {"QVN_CANCEL_REQ read", [c](P& p) { return p.ReqCancel(c, 0, "100", "105"); },
         "49 27 00 05 00 00 12 34 00", nullptr, "RXQVN3P_HLS6_QVN_CANCEL_REQ", 1},
        {"MAKE_CALL_REQ", [c](P& p) { return p.ReqMakeCall(c, 0, "", 1, "201"); },
         "49 28 00 0C 00 00 12 34 00 00 00 01 03 32 30 31", nullptr, "RXQVN3G_HLS6_MAKE_CALL_REQ",
         1},
        {"MAKE_CALL_REQ with text 1", [c](P& p) { return p.ReqMakeCall(c, 1, "9", 1, "201"); },
         "49 28 00 0D 00 00 12 34 01 01 39 00 01 03 32 30 31", nullptr,
         "RXQVN3G_HLS6_MAKE_CALL_REQ", 1},
        {"ANSWER_CALL_REQ", [c](P& p) { return p.ReqAnswerCall(c, 0, "", 2, "7"); },
         "49 29 00 0A 00 00 12 34 00 00 00 02 01 37", nullptr, "RXQVN3G_HLS6_ANSWER_CALL_REQ", 1},

        // ---- speed dial ----
        {"SYS_SPDBIN_REQ", [c](P& p) { return p.ReqSpdBin(c, 5); }, "4A 01 12 34 00 05",
         "4A 01 00 00 12 34 00 05", "SYS_SPDBIN_REQ", 16},
        {"SYS_SPDBIN_WRITE_REQ", [c](P& p) { return p.ReqSpdBinWrite(c, 3, 1, 2, "12*0", "Bo"); },
         "4A 02 00 0C 12 34 00 03 01 00 02 12 BA 00 42 6F",
         "4A 02 00 0E 00 00 12 34 00 03 01 00 02 12 BA 00 42 6F", "SYS_SPDBIN_WRITE_REQ", 16},
        {"SYS_SPDBIN_WRITE_REQ empty bin",
         [c](P& p) { return p.ReqSpdBinWrite(c, 3, 0, 0, "", ""); },
         "4A 02 00 08 12 34 00 03 00 00 00 00", kShortOnly, "SYS_SPDBIN_WRITE_REQ", 16},
        {"SYS_SPDUPDOWN_START_REQ", [c](P& p) { return p.ReqSpdUpDownStart(c, 1); },
         "4A 05 12 34 00 01", "4A 05 00 00 12 34 00 01", "SYS_SPDUPDOWN_START_REQ", 16},
        {"SYS_SPDUPDOWN_END_REQ", [c](P& p) { return p.ReqSpdUpDownEnd(c); }, "4A 06 12 34",
         "4A 06 00 00 12 34", "SYS_SPDUPDOWN_END_REQ", 16},
        {"SYS_SPDUPDOWN_CANCEL_REQ", [c](P& p) { return p.ReqSpdUpDownCancel(c); }, "4A 07 12 34",
         "4A 07 00 00 12 34", "SYS_SPDUPDOWN_CANCEL_REQ", 16},

        // ---- key-set SMS and CO control ----
        {"SCTL_COLINE_DROP_REQ", [c](P& p) { return p.ReqSctlCoLineDrop(c, 3); },
         "4B 02 12 34 00 03", "4B 02 00 00 12 34 00 03", "SCTL_COLINE_DROP_REQ", 1},
        {"SYS_SMS_TO_KEYSET",
         [c](P& p) {
             // Mode 2 sends the count and then one word for each station, followed by the counted
             // text 02 68 69. The length is 2 + 1 + 2 + 4 + 3 = 12, or 0C. In the mode 3 row below
             // there is no count, only the one station word 00 10, so the length drops to 8.
             return p.ReqSmsToKeyset(c, 2, 2, std::vector<uint16_t>{0x10, 0x11}, "hi");
         },
         "4B 04 00 0C 12 34 02 00 02 00 10 00 11 02 68 69",
         "4B 04 00 0E 00 00 12 34 02 00 02 00 10 00 11 02 68 69", "SYS_SMS_TO_KEYSET", 16},
        {"SYS_SMS_TO_KEYSET mode 3",
         [c](P& p) { return p.ReqSmsToKeyset(c, 3, 2, std::vector<uint16_t>{0x10}, "hi"); },
         "4B 04 00 08 12 34 03 00 10 02 68 69", kShortOnly, "SYS_SMS_TO_KEYSET", 16},
        {"key-set SMS delete", [c](P& p) { return p.ReqSmsDataDelete(c, 0x12, 3); },
         "4B 07 00 05 12 34 00 12 03", "4B 07 00 07 00 00 12 34 00 12 03", nullptr, 0},
        {"get key-set SMS", [c](P& p) { return p.ReqGetSms(c, 0x12); }, "4B 08 00 04 12 34 00 12",
         "4B 08 00 06 00 00 12 34 00 12", nullptr, 0},
    };
    return cases;
}

} // namespace

// Each row is checked in two stages: first the frame handed to the link, then the trace line. Most
// checks are expectations, so a wrong frame still gets its trace line checked. The size checks are
// assertions because the lines after them index the vectors. A failed assertion leaves the whole
// test, and the rows after it are then not run.
TEST(RequestLayout, EveryRequestInBothIdentifierLayouts) {
    for (const RequestCase& rc : Cases()) {
        // The short layout runs first and applies to every row. The long one can be skipped.
        for (const bool longId : {false, true}) {
            // This has to come before the expected text is chosen. The marker is not null, so it
            // would otherwise be picked as the long-id frame.
            if (longId && rc.longId == kShortOnly)
                continue;
            // Every failure in this pass then names the row and the layout. Without it, a failed
            // line in the loop would not tell which request it belongs to.
            SCOPED_TRACE(std::string(rc.what) + (longId ? " (long id)" : " (short id)"));
            // A new context for each pass starts with no sent frames and no trace lines, and the
            // checks for exactly one of each depend on that.
            FakeContext ctx;
            ctx.systemType = longId ? kLongIdType : kShortIdType;
            CMsgPacket packet(ctx);
            EXPECT_TRUE(rc.build(packet));
            // A request that has been sent must leave nothing in the packet, or its bytes would
            // end up in front of the next request built with the same object.
            EXPECT_TRUE(packet.IsEmpty());
            ASSERT_EQ(ctx.link.sent.size(), 1u);
            // A null long-id column falls back to the short-id text. This serves requests without
            // an identifier, such as 40 06, and those that send four identifier bytes on either
            // system type, such as VMIB_SLOT_REQ.
            const char* expected = longId && rc.longId ? rc.longId : rc.shortId;
            // A plain byte comparison would not do here, because some expected texts hold "ss"
            // where the sequence value depends on how many numbered requests came before.
            EXPECT_TRUE(MatchesHex(ctx.link.sent[0], expected))
                << "sent     " << ToHex(ctx.link.sent[0]) << "\nexpected " << expected;

            // By now the frame has been checked, so such a row gives up only the trace checks.
            // This must come before the null test and the name comparison, which would take the
            // marker text for a real trace name.
            if (rc.trace == kOwnTraceTest)
                continue;
            if (!rc.trace) {
                // The absence of a line is itself the requirement for these rows, among them the
                // hot-desk password request, whose text must not show up in the trace.
                EXPECT_TRUE(ctx.trace.lines.empty());
                continue;
            }
            ASSERT_EQ(ctx.trace.lines.size(), 1u);
            EXPECT_EQ(ctx.trace.lines[0].first, rc.category);
            // The time stamp changes from run to run, so it is cut off before the comparison.
            const QString line = WithoutTimeStamp(ctx.trace.lines[0].second);
            // The closing ">>" belongs to the match, so a longer name that merely starts with the
            // expected one fails. The byte dump behind it is not compared here. The row's own
            // label may differ from the traced name, as it does for station activation.
            EXPECT_TRUE(line.startsWith(QStringLiteral("[S:RXQVN3]->%1>>").arg(rc.trace)))
                << line.toStdString();
        }
    }
}

// The family decides how many setting values close a class-of-service change.
TEST(RequestLayout, ClassOfServiceChangeOnFamilyOneCarriesThreeClasses) {
    FakeContext ctx;
    // This type uses the two-byte identifier, like the short-id type of the table, so the number
    // of classes is what sets the two frames apart.
    ctx.systemType = kFamily1Type;
    CMsgPacket packet(ctx);
    // The same arguments as in the table row. There the short-id frame has two stations and two
    // classes and a length of 0C. Here 5 is the one station and 1, 2 and 3 are the classes, which
    // gives 2 + 1 + 1 + 2 + 2 + 3 = 11, or 0B.
    packet.ReqStnChangeCos(kConsole, 0x10, 2, 2, std::vector<uint16_t>{5, 1, 2, 3});
    ASSERT_EQ(ctx.link.sent.size(), 1u);
    EXPECT_EQ(ctx.link.sent[0], Hex("43 0C 00 0B 12 34 10 02 00 02 00 05 01 02 03"));
}
