#pragma once
// What the wake-up call dialog sends: the listed stations, the alarm type and the time, checked
// and turned into one station-range write.

#include "messaging/recipients.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CSTADoc;
class IContactLookup;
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

// Whether two station numbers name one station: numbers of digits compare as numbers ("0203"
// is 203), other texts letter case ignored.
bool SameStation(const QString& a, const QString& b);
// The phone book's stations by department for the tree: each entry a station of this PBX (on
// the long-identifier systems its linked number), network stations and rows without a
// department left out.
CDepartmentGroups Groups(const std::vector<DirectoryRow>& rows, const CSTADoc& doc,
                         uint16_t systemType, int nameOrder);
// The entry of a station number, named from the phone book.
QString StationEntry(const QString& number, IContactLookup& lookup, int nameOrder);

// What a typed text finds: the entries to list, or the warning to show.
struct Found {
    QStringList entries;
    QString warningKey;
};
// The tree's root text adds every grouped station; then the phone book as station, first name,
// last name and department; then a station of this PBX by its number.
Found Search(const QString& text, const CDepartmentGroups& groups, const QString& rootText,
             IContactLookup& lookup, const CSTADoc& doc, int nameOrder);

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
// The request of a plan without refusal and with ports: true when sent.
bool Send(IRequestContext& requests, const Plan& plan, const Input& input);

} // namespace wakeup
