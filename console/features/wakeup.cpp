/*
 * Lets the operator collect stations for a wake-up call and turns them, with alarm type and time,
 * into one write request. Groups and Search produce member entries in the form made by EntryOf,
 * and Prepare takes the station number back out of them with StationOf. Prepare settles refusals,
 * unknown numbers and ports in a Plan; Send relies on that plan and on the same Input, from which
 * it still reads the alarm type and the minute.
 */
#include "features/wakeup.h"

#include "common/shared.h"
#include "directory/phonebooklookup.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"
#include "stations/stainfo.h"

#include <algorithm>

namespace wakeup {

namespace {
constexpr uint8_t kWriteOp = 0x10;
constexpr uint8_t kWriteMode = 2;
constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kInvalidStatus = 1;

bool IsDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// Digits as a number: its leading zeros dropped (one zero stays for zero itself).
QStringView WithoutLeadingZeros(const QString& digits) {
    qsizetype first = 0;
    // The last digit is never skipped, so "000" becomes "0" and "0203" becomes "203". Working on
    // the text keeps numbers of any length comparable.
    while (first + 1 < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return QStringView(digits).mid(first);
}

// A station of this PBX (not one of a networked PBX) by its number.
bool IsOwnStation(const CSTADoc& doc, const QString& number) {
    const uint16_t port = doc.GetPortByNumber(number);
    return port != kNoPort && !doc.IsNetworkStation(port);
}
} // namespace

bool SameStation(const QString& a, const QString& b) {
    // A pair with only one all-digit number is compared as text, so its leading zeros count.
    if (IsDigits(a) && IsDigits(b))
        return WithoutLeadingZeros(a) == WithoutLeadingZeros(b);
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

CDepartmentGroups Groups(const std::vector<DirectoryRow>& rows, const CSTADoc& doc,
                         uint16_t systemType, int nameOrder) {
    const bool longId = IsLongIdSystem(systemType);
    return CDepartmentGroups::ForStations(
        rows, nameOrder, [&](const QString& station) -> std::optional<QString> {
            // No value keeps the station out of the groups. The check uses the phone book's
            // number, before the linked number takes its place on the long-identifier systems.
            if (!IsOwnStation(doc, station))
                return std::nullopt;
            if (!longId)
                return station;
            const CSTAInfo* info = doc.FindStation(doc.GetPortByNumber(station));
            return info ? info->GetLinkNumber() : QString();
        });
}

QString StationEntry(const QString& number, IContactLookup& lookup, int nameOrder) {
    ContactInfo contact;
    QString name;
    if (lookup.LookupPhoneBook(lookup::kStation, number, &contact, 1))
        name = JoinContactName(contact.firstName, contact.lastName, nameOrder);
    return EntryOf(number, name);
}

Found Search(const QString& typed, const CDepartmentGroups& groups, const QString& rootText,
             IContactLookup& lookup, const CSTADoc& doc, int nameOrder) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {{}, QStringLiteral("#:warning_not_match_item")};
    // The root text is tested before the phone book, so a contact or department with the same name
    // cannot hide the whole tree.
    if (text.compare(rootText, Qt::CaseInsensitive) == 0)
        return {groups.Expand(text, rootText), {}};
    ContactInfo c;
    if (lookup.LookupPhoneBook(lookup::kStation, text, &c, 1))
        return {{StationEntry(c.station, lookup, nameOrder)}, {}};
    // The first name that matches decides: a first-name hit without a station ends the search with
    // a warning, and the last name is not tried.
    for (const int code : {lookup::kFirstName, lookup::kLastName}) {
        if (!lookup.LookupPhoneBook(code, text, &c, 1))
            continue;
        // A name without a station has nothing to wake.
        if (c.station.trimmed().isEmpty())
            return {{}, QStringLiteral("#:warning_not_exist_nameor_stn")};
        return {{EntryOf(c.station, JoinContactName(c.firstName, c.lastName, nameOrder))}, {}};
    }
    if (lookup.LookupPhoneBook(lookup::kDepartment, text, &c, 1)) {
        // A department lists its stations (only those of this PBX are in the tree).
        if (const CDepartmentGroups::Group* group = groups.Find(text))
            return {group->entries, {}};
        return {{}, QStringLiteral("#:warning_dep_exist_no_stn")};
    }
    // Last resort for a station that the PBX has but the phone book does not; its entry then
    // carries an empty name.
    if (IsOwnStation(doc, text))
        return {{StationEntry(text, lookup, nameOrder)}, {}};
    return {{}, QStringLiteral("#:warning_not_match_item")};
}

int To24Hour(int hour, int amPm) {
    // Only 12 AM and 1 to 11 PM change: 12 AM gives 0, 7 PM gives 19, while 12 PM stays 12. With
    // kNoAmPm the hour passes through as it is.
    if (amPm == kAm && hour == 12)
        return 0;
    if (amPm == kPm && hour >= 1 && hour <= 11)
        return hour + 12;
    return hour;
}

QString StationOf(const QString& entry) {
    return entry.section(QLatin1Char(' '), 0, 0);
}

QString EntryOf(const QString& number, const QString& name) {
    // The blank before the slash is what StationOf cuts at: "203 /Ann Lee" gives "203" again. An
    // entry without a name still ends in " /" and reads back the same way.
    return number + QStringLiteral(" /") + name.trimmed();
}

Plan Prepare(const Input& input, const CSTADoc& doc) {
    Plan plan;
    if (input.entries.isEmpty()) {
        plan.refusalKey = QStringLiteral("#:warning_select_member");
        return plan;
    }
    if (input.alarmType == kNoAlarmType) {
        plan.refusalKey = QStringLiteral("#:warning_select_alarmtype");
        return plan;
    }
    // Removing an alarm needs no AM or PM choice, though the hour and minute must still be in
    // range below.
    if (input.amPm == kNoAmPm && input.alarmType != kRemove) {
        plan.refusalKey = QStringLiteral("#:warning_select_ampm");
        return plan;
    }
    for (const QString& entry : input.entries) {
        const QString number = StationOf(entry);
        const uint16_t port = doc.GetPortByNumber(number);
        // Unknown or invalid stations do not refuse the plan; they are listed for the caller while
        // the others go on. Entries that lead to the same port count once.
        if (port == kNoPort || doc.GetStationStatus(port) == kInvalidStatus)
            plan.invalid.append(number);
        else if (std::find(plan.ports.begin(), plan.ports.end(), port) == plan.ports.end())
            plan.ports.push_back(port);
    }
    // Tested after the member loop, so `invalid` is already filled when the time is refused.
    if (input.hour < 1 || input.hour > 12 || input.minute < 0 || input.minute > 59) {
        plan.refusalKey = QStringLiteral("#:warning_enter_valide_value");
        return plan;
    }
    plan.hour24 = To24Hour(input.hour, input.amPm);
    // The limit applies to distinct valid ports: exactly 100 pass, 101 are refused.
    if (plan.ports.size() > kMaxStations)
        plan.refusalKey = QStringLiteral("#:warning_max_range");
    return plan;
}

bool Send(IRequestContext& requests, const Plan& plan, const Input& input) {
    if (!plan.refusalKey.isEmpty() || plan.ports.empty())
        return false;
    // The alarm type, hour and minute follow the ports in the same list, but the count sent covers
    // the ports alone. Ports 5 and 9 with a daily alarm at 7:30 PM give 5, 9, 1, 19, 30 and a
    // count of 2.
    std::vector<uint16_t> list = plan.ports;
    list.push_back(uint16_t(input.alarmType));
    list.push_back(uint16_t(plan.hour24));
    list.push_back(uint16_t(input.minute));
    return CMsgPacket(requests).ReqStnWakeUpWrite(requests.OwnNumber(), kWriteOp, kWriteMode,
                                                  uint16_t(plan.ports.size()), list);
}

} // namespace wakeup
