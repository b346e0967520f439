/*
 * Keeps group membership in the DEPARTMENT column of the phone book. The reads and the group
 * changes first load the whole table into entries, match them in memory by department or member
 * text, and the changes then write back by rowid in WriteDepartment. Both paths pass Usable, which
 * guards against a null or closed database. A failure leaves its text in the shared error field,
 * which a later success does not clear, so it is meaningful only right after a call has failed.
 */
#include "stations/stationgroupbook.h"

#include "db/database.h"

#include <QVariant>

#include <algorithm>

namespace stationgroupbook_detail {

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A column without a valid value reads as an empty text, which the callers treat as having no
// station or no group.
QString Text(const QVariant& v) {
    return v.isValid() ? v.toString() : QString();
}

} // namespace stationgroupbook_detail

QString GroupMemberRow::MemberText() const {
    return CStationGroupBook::MemberText(station, name);
}

// Station 201 with the name Ann Lee gives "201 /Ann Lee". MemberRows cuts the name out again by
// the two characters of the separator, so both must change together.
QString CStationGroupBook::MemberText(const QString& station, const QString& displayName) {
    return station + QStringLiteral(" /") + displayName;
}

// Trimming removes the joining space when one of the two names is empty.
QString CStationGroupBook::DisplayName(const QString& first, const QString& last) const {
    return (nameOrder_ == 2 ? last + ' ' + first : first + ' ' + last).trimmed();
}

bool CStationGroupBook::Usable() {
    if (db_ && db_->isOpen())
        return true;
    error_ = QStringLiteral("The phone book is not open.");
    return false;
}

// A failure halfway through the rows drops those already read, so callers get the whole table or
// nothing.
bool CStationGroupBook::ReadEntries(std::vector<Entry>& out) {
    out.clear();
    if (!Usable())
        return false;
    try {
        for (const db::Row& r : db_->rows("SELECT rowid, STATION, FIRSTNAME, LASTNAME, DEPARTMENT "
                                          "FROM PhoneBook ORDER BY rowid")) {
            Entry e;
            e.rowId = r[0].toLongLong();
            e.station = stationgroupbook_detail::Text(r[1]);
            e.department = stationgroupbook_detail::Text(r[4]);
            e.memberText = MemberText(e.station, DisplayName(stationgroupbook_detail::Text(r[2]),
                                                             stationgroupbook_detail::Text(r[3])));
            out.push_back(std::move(e));
        }
    } catch (const db::Error& e) {
        error_ = e.text();
        out.clear();
        return false;
    }
    return true;
}

std::vector<GroupMemberRow> CStationGroupBook::MemberRows() {
    std::vector<GroupMemberRow> out;
    std::vector<Entry> entries;
    ReadEntries(entries);
    for (const Entry& e : entries) {
        // Skips the station and the two separator characters: "201 /Ann" is cut at 5 and leaves
        // "Ann".
        if (!e.station.isEmpty())
            out.push_back({e.station, e.memberText.mid(e.station.size() + 2)});
    }
    return out;
}

// After a failed read the result is empty, just as for a book without groups.
std::vector<StationGroup> CStationGroupBook::LoadGroups() {
    std::vector<StationGroup> groups;
    std::vector<Entry> entries;
    ReadEntries(entries);
    for (const Entry& e : entries) {
        if (e.station.isEmpty() || e.department.isEmpty())
            continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const StationGroup& g) {
            return stationgroupbook_detail::SameText(g.name, e.department);
        });
        if (it == groups.end())
            groups.push_back({e.department, {e.memberText}});
        else
            it->members << e.memberText;
    }
    return groups;
}

// The inner handler rolls back and rethrows; the outer one turns a database error into false and
// its text. A begin that fails is outside the inner block, so it causes no rollback.
bool CStationGroupBook::WriteDepartment(const std::vector<qint64>& rowIds,
                                        const QString& department) {
    if (!Usable())
        return false;
    // An invalid variant is bound as Null, so leaving a group does not store an empty text.
    const QVariant value = department.isEmpty() ? QVariant() : QVariant(department);
    try {
        db_->begin();
        try {
            for (qint64 id : rowIds)
                db_->execute("UPDATE PhoneBook SET DEPARTMENT = ? WHERE rowid = ?", {value, id});
            db_->commit();
        } catch (...) {
            db_->rollback();
            throw;
        }
    } catch (const db::Error& e) {
        error_ = e.text();
        return false;
    }
    return true;
}

// Entries that share a member text all join, and a text that matches no entry is passed over
// without an error.
bool CStationGroupBook::AssignMembers(const QString& group, const QStringList& memberTexts) {
    std::vector<Entry> entries;
    if (!ReadEntries(entries))
        return false;
    std::vector<qint64> ids;
    for (const Entry& e : entries) {
        if (memberTexts.contains(e.memberText, Qt::CaseInsensitive))
            ids.push_back(e.rowId);
    }
    return WriteDepartment(ids, group);
}

bool CStationGroupBook::ClearAllGroups() {
    std::vector<Entry> entries;
    if (!ReadEntries(entries))
        return false;
    std::vector<qint64> ids;
    for (const Entry& e : entries)
        ids.push_back(e.rowId);
    return WriteDepartment(ids, QString());
}

bool CStationGroupBook::ClearGroup(const QString& name) {
    std::vector<Entry> entries;
    if (!ReadEntries(entries))
        return false;
    std::vector<qint64> ids;
    for (const Entry& e : entries) {
        // Entries without a department are skipped, so an empty name clears nothing.
        if (!e.department.isEmpty() && stationgroupbook_detail::SameText(e.department, name))
            ids.push_back(e.rowId);
    }
    return WriteDepartment(ids, QString());
}

bool CStationGroupBook::ClearMember(const QString& memberText) {
    std::vector<Entry> entries;
    if (!ReadEntries(entries))
        return false;
    for (const Entry& e : entries) {
        if (stationgroupbook_detail::SameText(e.memberText, memberText))
            return WriteDepartment({e.rowId}, QString());
    }
    return true; // no such entry: nothing to write
}
