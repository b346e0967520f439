/*
 * Writes phone-book entries and keeps each entry's STATION text and its port in PHYSICALSTATION in
 * step with the PBX's station list. Register, Modify and Delete change entries for the operator,
 * each inside one transaction, and leave database errors to the caller. SyncStations and FillPorts
 * adjust many entries at once; they log a database error and return 0 instead. Synchronizing can
 * also run on the database worker, with the same routine and a connection that the worker
 * supplies.
 */
#include "directory/phonebookeditor.h"

#include "common/shared.h"
#include "db/database.h"
#include "db/worker.h"
#include "directory/directoryhost.h"
#include "directory/directorysets.h"
#include "directory/qvnschema.h"

#include <QHash>
#include <QLoggingCategory>
#include <QStringList>

namespace phonebookeditor_detail {

Q_LOGGING_CATEGORY(lcEditor, "tarvo.directory.editor")

QString table() {
    return db::quoteIdentifier(qvn::kPhoneBook);
}

// "A = ?, B = ?, ..." of the fifteen list columns.
QString assignments() {
    QStringList parts;
    for (const char* f : phonebook::kListFields)
        parts << QString("%1 = ?").arg(f);
    return parts.join(", ");
}

// The values are in list column order, the order of kListFields, so they fit the marks of
// assignments() one by one. Further parameters must follow them.
db::Params valuesOf(const PhoneBookValues& values) {
    return db::Params(values.begin(), values.end());
}

// SyncStations on a connection.
int SyncStationsIn(db::Database& db, const IPhoneBookStations& stations) {
    int changed = 0;
    try {
        // One transaction covers all the updates. The count is returned only after the commit; an
        // error on the way drops it and gives 0.
        db::Transaction t(db);
        // The entries with a port or a station (neither NULL nor empty: nothing sorts below the
        // empty text), each found through its column's index, so the entries of outside
        // contacts are never read.
        const std::vector<db::Row> rows =
            db.rows(QString("SELECT rowid, STATION, PHYSICALSTATION FROM %1 WHERE %2 OR "
                            "STATION > ''")
                        .arg(table(), qvn::kHasPortTerm));
        for (const db::Row& r : rows) {
            const qint64 id = r[0].toLongLong();
            const QString station = r[1].toString();
            const QString physical = r[2].toString();
            // A stored port takes precedence: the entry's station text follows the number the PBX
            // now has for that port. Only an entry without a port is looked up by its station. An
            // entry with port 12 and station "100" becomes "205" when port 12 now has number 205.
            if (!physical.isEmpty()) {
                const int32_t port = StringToInt(physical);
                // The range is checked before the value is narrowed to 16 bits, where 65537 would
                // otherwise turn into port 1.
                if (port < 0 || port >= IPhoneBookStations::kNoPort)
                    continue;
                const QString number = stations.StationNumberOf(uint16_t(port));
                // A port without a number leaves the entry as it is, and an equal number is not
                // written, so the result counts real changes.
                if (!number.isEmpty() && number != station)
                    changed += int(db.execute(
                        QString("UPDATE %1 SET STATION = ? WHERE rowid = ?").arg(table()),
                        {number, id}));
            } else if (const uint16_t port = stations.PortOfStation(station);
                       port != IPhoneBookStations::kNoPort) {
                changed += int(db.execute(
                    QString("UPDATE %1 SET PHYSICALSTATION = ? WHERE rowid = ?").arg(table()),
                    {QString::number(port), id}));
            }
        }
        t.commit();
    } catch (const db::Error& e) {
        qCWarning(lcEditor) << "phone book stations not brought in line:" << e.text();
        return 0;
    }
    return changed;
}

} // namespace phonebookeditor_detail

using namespace phonebookeditor_detail;

// The port from the PBX wins; without one, the port stored with the first entry of the same
// station is reused, and without such an entry the result is empty. The notice tells whether the
// station is already in the book, and stays None when it is not, even for a PBX station.
QString CPhoneBookEditor::ComputePhysicalStation(const QString& station, Notice* notice) {
    if (notice)
        *notice = Notice::None;
    uint16_t port = IPhoneBookStations::kNoPort;
    // While logged off the station list is not asked, so only the phone book can supply a port.
    if (stations_.IsLoggedOn())
        port = stations_.PortOfStation(station);
    const bool pbxStation = port != IPhoneBookStations::kNoPort;
    db::Database& db = RequireQvnDatabase(host_);
    // The first entry with the very same station text (letter case counts).
    const std::vector<db::Row> rows = db.rows(
        QString("SELECT PHYSICALSTATION FROM %1 WHERE STATION = ? COLLATE BINARY ORDER BY rowid "
                "LIMIT 1")
            .arg(table()),
        {station});
    const bool inBook = !rows.empty();
    if (notice && inBook)
        *notice = pbxStation ? Notice::PbxStationInBook : Notice::StationInBook;
    if (pbxStation)
        return QString::number(port);
    return inBook ? rows.front()[0].toString() : QString();
}

int64_t CPhoneBookEditor::Register(const PhoneBookValues& values, Notice* notice) {
    db::Database& db = RequireQvnDatabase(host_);
    db::Transaction t(db);
    const QString& station = values[phonebook::kColStation];
    // This must run before the INSERT, or the look-up would find the new entry itself and report
    // the station as already in the book.
    const QString physical =
        station.isEmpty() ? QString() : ComputePhysicalStation(station, notice);
    if (station.isEmpty() && notice)
        *notice = Notice::None;
    QStringList marks;
    // The loop runs once more than there are values: fifteen columns and PHYSICALSTATION need
    // sixteen marks.
    for (size_t i = 0; i <= values.size(); ++i)
        marks << "?";
    db::Params params = valuesOf(values);
    params.push_back(physical);
    db.execute(QString("INSERT INTO %1 (%2, PHYSICALSTATION) VALUES (%3)")
                   .arg(table(),
                        QStringList(phonebook::kListFields.begin(), phonebook::kListFields.end())
                            .join(", "),
                        marks.join(", ")),
               params);
    const int64_t id = db.lastInsertRowId();
    t.commit();
    return id;
}

bool CPhoneBookEditor::Modify(int64_t rowId, const QString& oldStation,
                              const PhoneBookValues& values, Notice* notice) {
    if (notice)
        *notice = Notice::None;
    db::Database& db = RequireQvnDatabase(host_);
    db::Transaction t(db);
    // A missing entry ends the call before any station look-up, so no notice is given for it.
    if (!db.scalar(QString("SELECT 1 FROM %1 WHERE rowid = ?").arg(table()), {qint64(rowId)})
             .isValid())
        return false;
    const QString& station = values[phonebook::kColStation];
    db::Params params = valuesOf(values);
    QString sql = QString("UPDATE %1 SET %2").arg(table(), assignments());
    // An emptied station also empties the port, and a changed one gets a newly computed port. With
    // an unchanged station the column is left out of the statement, so the stored port survives an
    // edit of other fields.
    if (station.isEmpty()) {
        sql += ", PHYSICALSTATION = ?";
        params.push_back(QString());
    } else if (station != oldStation) {
        sql += ", PHYSICALSTATION = ?";
        params.push_back(ComputePhysicalStation(station, notice));
    }
    // The row id is the last mark, so its parameter is pushed after the optional port; swapping
    // the two would bind the port as the row id.
    sql += " WHERE rowid = ?";
    params.push_back(qint64(rowId));
    const bool written = db.execute(sql, params) > 0;
    t.commit();
    return written;
}

int CPhoneBookEditor::Delete(const std::vector<int64_t>& rowIds) {
    db::Database& db = RequireQvnDatabase(host_);
    db::Transaction t(db);
    int removed = 0;
    const QString sql = QString("DELETE FROM %1 WHERE rowid = ?").arg(table());
    // An id that is absent or listed twice adds nothing for the missing row, so the result is the
    // number of rows really deleted.
    for (int64_t id : rowIds)
        removed += int(db.execute(sql, {qint64(id)}));
    t.commit();
    return removed;
}

int CPhoneBookEditor::SyncStations() {
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen())
        return 0;
    return SyncStationsIn(*db, stations_);
}

void CPhoneBookEditor::SyncStationsInBackground(IDirectoryHost& host,
                                                std::shared_ptr<const IPhoneBookStations> stations,
                                                std::function<void(int changed)> done) {
    db::Worker* worker = host.DatabaseWorker();
    // Without a worker the work is done here on the host's own connection, and `done` is called
    // before this function returns.
    if (!worker) {
        db::Database* db = host.QvnDatabase();
        const int changed = db && db->isOpen() ? SyncStationsIn(*db, *stations) : 0;
        if (done)
            done(changed);
        return;
    }
    // The job and its completion share this count. Both lambdas hold shared pointers and not the
    // host or an editor, so the station list and the count outlive this call.
    auto changed = std::make_shared<int>(0);
    worker->post(
        [stations, changed](db::Database& db) { *changed = SyncStationsIn(db, *stations); },
        [changed, done = std::move(done)] {
            if (done)
                done(*changed);
        });
}

int CPhoneBookEditor::FillPorts(const std::vector<std::pair<QString, uint16_t>>& stations) {
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen() || stations.empty())
        return 0;
    // A number that occurs twice in the list keeps its last port, since insert replaces the
    // earlier value.
    QHash<QString, QString> portOf;
    for (const auto& [number, port] : stations)
        portOf.insert(number, QString::number(port));
    int changed = 0;
    try {
        db::Transaction t(*db);
        const std::vector<db::Row> rows =
            db->rows(QString("SELECT rowid, STATION, PHYSICALSTATION FROM %1 "
                             "WHERE STATION IS NOT NULL AND STATION <> ''")
                         .arg(table()));
        for (const db::Row& r : rows) {
            const auto port = portOf.constFind(r[1].toString());
            // Entries whose station is not in the list, matched with letter case, keep their port.
            // A differing port is overwritten, whereas SyncStations would trust the stored port
            // and change the station.
            if (port == portOf.cend() || *port == r[2].toString())
                continue;
            changed += int(db->execute(
                QString("UPDATE %1 SET PHYSICALSTATION = ? WHERE rowid = ?").arg(table()),
                {*port, r[0].toLongLong()}));
        }
        t.commit();
    } catch (const db::Error& e) {
        qCWarning(lcEditor) << "phone book ports not filled:" << e.text();
        return 0;
    }
    return changed;
}
