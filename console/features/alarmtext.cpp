/*
 * Turns a PBX alarm into the text shown to the operator. KeyOf maps system type and code to a
 * language key through one of two tables, and Format translates that key and adds the slot or
 * station text where the alarm carries one. An unlisted code still yields a key, that of an
 * unknown error.
 */
#include "features/alarmtext.h"

#include "common/shared.h"

#include <array>
#include <utility>

namespace alarmtext {

namespace {

constexpr uint16_t kFaultyBoard = 8;
constexpr uint16_t kBathAlarm = 0x8001;

// The position is the alarm code, so entries can't be reordered; 14 and above fall to the unknown
// error key.
constexpr std::array<const char*, 14> kIndexKeys{
    "#:dlg_alarm_message_zqsys_system_alarm",
    "#:dlg_alarm_message_zqsys_index_fault",
    "#:dlg_alarm_message_zqsys_rack_stn",
    "#:dlg_alarm_message_zqsys_rack_trk",
    "#:dlg_alarm_message_zqsys_stn",
    "#:dlg_alarm_message_zqsys_trk",
    "#:dlg_alarm_message_zqsys_dvu",
    "#:dlg_alarm_message_zqsys_timeslot",
    "#:dlg_alarm_message_zqsys_line_disconect",
    "#:dlg_alarm_message_zqsys_mem_full",
    "#:dlg_alarm_message_zqsys_smdr_rec_1msg",
    "#:dlg_alarm_message_zqsys_smdr_rec_2msg",
    "#:dlg_alarm_message_zqsys_smdr_rec_full",
    "#:dlg_alarm_message_zqsys_dec_base",
};

// Matched by equality, not by bit test: kBathAlarm contains bit 1, so a bit test would take it for
// the first entry.
constexpr std::array<std::pair<uint16_t, const char*>, 11> kBitKeys{{
    {1, "#:dlg_alarm_message_stacapa_full"},
    {2, "#:dlg_alarm_message_colcapa_full"},
    {4, "#:dlg_alarm_message_timeslot_full"},
    {kFaultyBoard, "#:dlg_alarm_message_dcobfault"},
    {0x10, "#:dlg_alarm_message_smdrfull"},
    {0x20, "#:dlg_alarm_message_dvumem_full"},
    {0x40, "#:dlg_alarm_message_vmmemory_full"},
    {0x80, "#:dlg_alarm_message_911call"},
    {0x100, "#:dlg_alarm_message_dtmfrcvr_full"},
    {0x400, "#:dlg_alarm_message_internal_smdrfull"},
    {kBathAlarm, "#:dlg_alarm_message_bath_alarm"},
}};

} // namespace

QString KeyOf(uint16_t systemType, uint16_t code) {
    if (IsLongIdSystem(systemType))
        return QString::fromLatin1(code < kIndexKeys.size()
                                       ? kIndexKeys[code]
                                       : "#:dlg_alarm_message_zqsys_unknown_error");
    // The code is one value: two bits together are no known alarm.
    for (const auto& [value, key] : kBitKeys)
        if (value == code)
            return QString::fromLatin1(key);
    return QStringLiteral("#:dlg_alarm_message_unknown_error");
}

// `translate` is called for every alarm and must not be an empty function.
QString Format(uint16_t systemType, uint16_t code, uint8_t slot, const QString& text, int langMode,
               const std::function<QString(const QString&)>& translate) {
    const QString message = translate(KeyOf(systemType, code));
    // Must come before the tests below: code 8 on a long-identifier system is an index into
    // kIndexKeys, not a faulty board.
    if (IsLongIdSystem(systemType))
        return message;
    // For slot 3, mode 1 gives the message followed by "3", other modes "3" followed by the
    // message.
    if (code == kFaultyBoard)
        return langMode == 1 ? message + QString::number(slot) : QString::number(slot) + message;
    if (code == kBathAlarm)
        return message + QStringLiteral(": ") + text;
    return message;
}

} // namespace alarmtext
