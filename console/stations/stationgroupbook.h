#pragma once
// The user station groups as the phone book keeps them: a group is the DEPARTMENT text of the
// phone-book entries that have a station number. The group setting dialog reads the groups and
// the entries through here and writes DEPARTMENT: the group's name for its members, Null for
// the entries that leave a group. Every write runs in one transaction and is checked: a write
// the database refused changes nothing and says why.
//
// A member text names one entry: its STATION, " /", and its display name (first and last name,
// last name first with name order 2).

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Database;
}

struct StationGroup {
    QString name;
    QStringList members; // member texts
};

struct GroupMemberRow {
    QString station;
    QString name; // display name
    QString MemberText() const;
};

class CStationGroupBook {
public:
    // `db` may be null or closed: the book is then empty and every write fails.
    CStationGroupBook(db::Database* db, int nameOrder) : db_(db), nameOrder_(nameOrder) {}

    static QString MemberText(const QString& station, const QString& displayName);
    QString DisplayName(const QString& first, const QString& last) const;

    // One row per entry with a station number, in table order.
    std::vector<GroupMemberRow> MemberRows();
    // The groups in the order their first member was met; a group is named as written in that
    // entry (names that differ only in letter case are one group).
    std::vector<StationGroup> LoadGroups();

    // The entries of the member texts join `group`.
    bool AssignMembers(const QString& group, const QStringList& memberTexts);
    // Every entry leaves its group (entries without a station number too).
    bool ClearAllGroups();
    // The entries of the group leave it.
    bool ClearGroup(const QString& name);
    // The first entry of the member text leaves its group.
    bool ClearMember(const QString& memberText);

    // Why the last write failed.
    QString LastError() const { return error_; }

private:
    struct Entry {
        qint64 rowId = 0;
        QString station;
        QString department;
        QString memberText;
    };
    // Every entry in table order; false (none) when the table cannot be read.
    bool ReadEntries(std::vector<Entry>& out);
    // Sets DEPARTMENT (Null for an empty text) of the rows, all or nothing.
    bool WriteDepartment(const std::vector<qint64>& rowIds, const QString& department);
    bool Usable();

    db::Database* db_;
    int nameOrder_;
    QString error_;
};
