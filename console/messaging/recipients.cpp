/*
 * Turns phone-book rows into department groups, lets tree texts and typed numbers fill the
 * recipient lists, and sorts the key-set recipients into a send plan. The texts carry the data
 * between these steps: the " /" written by ForStations and ForMobiles is what AddStation,
 * StationOf and AddTreeText split on later, so the format must change in all of them together.
 * Ports, status and station texts come from callbacks, so nothing here asks the PBX itself.
 */
#include "messaging/recipients.h"

#include "db/database.h"
#include "directory/directorysets.h"
#include "directory/phonebookrecordset.h"
#include "messaging/smsrules.h"

#include <QDebug>

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr uint16_t kNoPort = 0xFFFF;
constexpr uint8_t kInvalidStatus = 1;
const QString kEntrySeparator = QStringLiteral(" /");

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Erases from the highest row down, so the rows still to go keep their numbers. Rows {3, 1, 3}
// become {1, 3}; 3 goes first, then 1. Without dropping the duplicate, a second erase at 3 would
// take the row that moved up. Numbers outside the list are ignored.
template <typename T> void removeRows(std::vector<int> rows, T& list) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && *it < int(list.size()))
            list.erase(list.begin() + *it);
}

} // namespace

QString JoinContactName(const QString& first, const QString& last, int nameOrder) {
    // Trimming removes the joining blank when one part is missing: an empty first name and "Lee"
    // give " Lee", then "Lee".
    const QString joined = nameOrder == 2 ? last + ' ' + first : first + ' ' + last;
    return joined.trimmed();
}

void CDepartmentGroups::Add(const QString& department, const QString& entry) {
    for (Group& g : groups_)
        if (sameText(g.department, department)) {
            g.entries << entry;
            return;
        }
    groups_.push_back({department, {entry}});
}

const CDepartmentGroups::Group* CDepartmentGroups::Find(const QString& department) const {
    for (const Group& g : groups_)
        if (sameText(g.department, department))
            return &g;
    return nullptr;
}

QStringList CDepartmentGroups::Expand(const QString& text, const QString& rootText) const {
    // The root is tested first, so a department with the same text as the root gives every entry,
    // not just its own.
    if (sameText(text, rootText)) {
        QStringList all;
        for (const Group& g : groups_)
            all << g.entries;
        return all;
    }
    if (const Group* g = Find(text))
        return g->entries;
    // An entry such as "101 /Lee" matches no department and comes back as the single text to add.
    return {text};
}

CDepartmentGroups CDepartmentGroups::ForStations(
    const std::vector<DirectoryRow>& rows, int nameOrder,
    const std::function<std::optional<QString>(const QString&)>& stationText) {
    CDepartmentGroups out;
    for (const DirectoryRow& r : rows) {
        if (r.station.isEmpty() || r.department.isEmpty())
            continue;
        const std::optional<QString> station = stationText(r.station);
        if (!station || station->isEmpty())
            continue;
        // The entry shows the text stationText returned, which may differ from the station in the
        // phone book.
        out.Add(r.department,
                *station + kEntrySeparator + JoinContactName(r.firstName, r.lastName, nameOrder));
    }
    return out;
}

CDepartmentGroups CDepartmentGroups::ForMobiles(const std::vector<DirectoryRow>& rows,
                                                int nameOrder) {
    CDepartmentGroups out;
    for (const DirectoryRow& r : rows) {
        if (r.mobile.isEmpty() || r.department.isEmpty())
            continue;
        out.Add(r.department,
                JoinContactName(r.firstName, r.lastName, nameOrder) + kEntrySeparator + r.mobile);
    }
    return out;
}

bool CKeysetRecipients::AddIfAbsent(const QString& text) {
    if (std::any_of(rows_.begin(), rows_.end(),
                    [&](const QString& r) { return sameText(r, text); }))
        return false;
    rows_ << text;
    return true;
}

bool CKeysetRecipients::AddStation(const QString& station, const QString& name) {
    // Compares the station alone: with "101 /Lee" listed, station 101 is refused under any other
    // name too. AddIfAbsent compares the whole text instead.
    for (const QString& r : rows_)
        if (r.section(kEntrySeparator, 0, 0) == station)
            return false;
    rows_ << station + kEntrySeparator + name;
    return true;
}

void CKeysetRecipients::RemoveAt(const std::vector<int>& rows) {
    removeRows(rows, rows_);
}

QString CKeysetRecipients::StationOf(const QString& row) {
    // "101 /Lee" gives "101"; a row without a blank is taken whole as the number.
    return row.section(' ', 0, 0);
}

bool CMobileRecipients::AddTreeText(const QString& text) {
    const qsizetype slash = text.indexOf('/');
    QString name;
    QString number = text;
    if (slash >= 0) {
        // Drops the blank before the slash: in "Lee /555" the slash is at 4, so left(3) gives
        // "Lee" and mid(5) gives "555". For "/555" the bound keeps the length at 0, since a
        // negative one would make left return the whole text.
        name = text.left(std::max<qsizetype>(0, slash - 1));
        number = text.mid(slash + 1);
    }
    for (const Row& r : rows_) {
        // A named text is compared by name only, so a second number under a listed name is not
        // added. A text without a name is compared only with rows that have none.
        if (!name.isEmpty() ? sameText(r.first, name) : (r.first.isEmpty() && r.second == number))
            return false;
    }
    rows_.emplace_back(name, number);
    return true;
}

bool CMobileRecipients::AddNumber(const QString& number, const QString& name) {
    // Used for comparing only; the row keeps the number as it was given, separators included.
    const QString kept = smsrules::KeepNumberChars(number);
    for (const Row& r : rows_)
        if (r.second == number || smsrules::KeepNumberChars(r.second) == kept)
            return false;
    rows_.emplace_back(name, number);
    return true;
}

void CMobileRecipients::RemoveAt(const std::vector<int>& rows) {
    removeRows(rows, rows_);
}

// An unknown port makes a number invalid on every system. The long-identifier systems then skip
// the status check and drop repeats; the others refuse status 1 and keep repeats. ports and valid
// grow together, so the same index names the same station in both.
KeysetSendPlan PlanKeysetSend(const QStringList& rows, uint16_t systemType,
                              const std::function<uint16_t(const QString&)>& portOf,
                              const std::function<uint8_t(uint16_t)>& statusOf) {
    KeysetSendPlan plan;
    const bool longId = systemType == 103 || systemType == 104;
    std::set<uint16_t> seen;
    for (const QString& row : rows) {
        const QString number = CKeysetRecipients::StationOf(row);
        const uint16_t port = portOf(number);
        if (port == kNoPort) {
            plan.invalid << number;
        } else if (longId) {
            // insert reports false for a port already seen. Two numbers that lead to port 12 give
            // one entry, and the second is listed neither as valid nor as invalid.
            if (seen.insert(port).second) {
                plan.ports.push_back(port);
                plan.valid << number;
            }
        } else if (statusOf(port) == kInvalidStatus) {
            plan.invalid << number;
        } else {
            plan.ports.push_back(port);
            plan.valid << number;
        }
    }
    return plan;
}

std::vector<DirectoryRow> ReadDirectoryRows(CDirectorySets& sets) {
    std::vector<DirectoryRow> rows;
    std::unique_ptr<CPhonebookRecordset> set;
    try {
        sets.OpenPhoneBookSet(set);
        for (; set && !set->isEOF(); set->moveNext())
            rows.push_back({set->text("STATION"), set->text("FIRSTNAME"), set->text("LASTNAME"),
                            set->text("DEPARTMENT"), set->text("MOBILEPHONE")});
    } catch (const db::Error& e) {
        qWarning() << "The phone book could not be read:" << e.text();
        // Rows read before the error are dropped, so the caller gets the whole phone book or
        // nothing.
        rows.clear();
    }
    // Placed after the try block so that the set is closed on the error path too.
    sets.ClosePhoneBookSet(set);
    return rows;
}
