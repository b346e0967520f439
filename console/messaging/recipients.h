#pragma once
// The shared parts of the SMS dialogs' send pages (the wake-up dialog uses the department tree
// too): the phone book's departments with their entries, the tree's add rule, and the two
// recipient lists with their add-if-absent rules.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CDirectorySets;

// The phone-book columns the department trees are built from.
struct DirectoryRow {
    QString station;
    QString firstName;
    QString lastName;
    QString department;
    QString mobile;
};

// Every row of the phone book, in its order; none when it cannot be read (a warning is logged).
std::vector<DirectoryRow> ReadDirectoryRows(CDirectorySets& sets);

// First and last name joined by a blank (last name first for name order 2), trimmed.
QString JoinContactName(const QString& first, const QString& last, int nameOrder);

// Departments in order of first appearance (letter case ignored), each with its entries in
// phone-book order.
class CDepartmentGroups {
public:
    struct Group {
        QString department;
        QStringList entries;
    };

    void Add(const QString& department, const QString& entry);
    const std::vector<Group>& Groups() const { return groups_; }
    const Group* Find(const QString& department) const;
    // What a tree item's text adds: every entry for the root's text, a department's entries for
    // its name, else the text itself.
    QStringList Expand(const QString& text, const QString& rootText) const;

    // Key-set entries "station /name": rows with a station and a department whose station the
    // station model accepts (`stationText` gives the text to list, or nothing to skip the row).
    static CDepartmentGroups
    ForStations(const std::vector<DirectoryRow>& rows, int nameOrder,
                const std::function<std::optional<QString>(const QString&)>& stationText);
    // Mobile entries "name /mobile": rows with a mobile number and a department.
    static CDepartmentGroups ForMobiles(const std::vector<DirectoryRow>& rows, int nameOrder);

private:
    std::vector<Group> groups_;
};

// The key-set dialog's recipients: one text per row, "station /name".
class CKeysetRecipients {
public:
    // Adds the text unless a row has the same text, letter case ignored; true when added.
    bool AddIfAbsent(const QString& text);
    // Adds "station /name" unless a row's station (its text before " /") is the station.
    bool AddStation(const QString& station, const QString& name);
    void RemoveAt(const std::vector<int>& rows);
    void Clear() { rows_.clear(); }
    const QStringList& Rows() const { return rows_; }
    // The station number of a row: its text up to the first blank.
    static QString StationOf(const QString& row);

private:
    QStringList rows_;
};

// The mobile dialog's recipients: (name, number) rows.
class CMobileRecipients {
public:
    using Row = std::pair<QString, QString>;

    // A tree text "name /number" (a text without "/" is a number alone), unless a row has that
    // name (letter case ignored) or, for a row without a name, that number.
    bool AddTreeText(const QString& text);
    // A number unless it is listed (equal, or equal in its number characters).
    bool AddNumber(const QString& number, const QString& name);
    void RemoveAt(const std::vector<int>& rows);
    void Clear() { rows_.clear(); }
    const std::vector<Row>& Rows() const { return rows_; }
    void SetRows(std::vector<Row> rows) { rows_ = std::move(rows); }

private:
    std::vector<Row> rows_;
};

// The key-set send of the dialog: which stations the message goes to.
struct KeysetSendPlan {
    std::vector<uint16_t> ports;
    QStringList valid;
    QStringList invalid;
};
// `portOf` gives a number's port (0xFFFF unknown), `statusOf` a port's status byte. On the
// long-identifier systems a station listed twice gets the message once.
KeysetSendPlan PlanKeysetSend(const QStringList& rows, uint16_t systemType,
                              const std::function<uint16_t(const QString&)>& portOf,
                              const std::function<uint8_t(uint16_t)>& statusOf);
