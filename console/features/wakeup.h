#pragma once
// What the wake-up call dialog sends: the listed stations, the alarm type and the time, checked
// and turned into one station-range write.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CSTADoc;
class IRequestContext;

namespace wakeup {

enum AmPm : int { kNoAmPm = -1, kAm = 0, kPm = 1 };
enum AlarmType : int { kNoAlarmType = -1, kOneTime = 0, kDaily = 1, kRemove = 2 };

// At most this many stations in one request.
constexpr size_t kMaxStations = 100;

// The hour of a 12-hour clock on 24 hours: 12 AM is 0, 1 PM to 11 PM add 12, the rest stays.
int To24Hour(int hour, int amPm);
// The station number of a member entry ("number /name"): its text up to the first blank.
QString StationOf(const QString& entry);
// A member entry: the number, " /" and the name.
QString EntryOf(const QString& number, const QString& name);

struct Input {
    QStringList entries; // the member list
    int amPm = kNoAmPm;
    int hour = 1;
    int minute = 0;
    int alarmType = kNoAlarmType;
};

struct Plan {
    QString refusalKey;          // a warning that stops the apply; empty when it may go on
    QStringList invalid;         // listed numbers that name no station of the PBX
    std::vector<uint16_t> ports; // each station once
    int hour24 = 0;
};

// The checks of an apply, in the order the operator meets them.
Plan Prepare(const Input& input, const CSTADoc& doc);
// The request of a plan without refusal and with ports: 1 when sent.
int Send(IRequestContext& requests, const Plan& plan, const Input& input);

} // namespace wakeup
