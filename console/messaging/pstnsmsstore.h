#pragma once
// The received PSTN messages in table PSTNSMS of "QVN.mdb": the store hands out recordsets on
// the table, adds the messages the SMS window receives and lists and deletes them for the
// SMS-to-PSTN dialog. Rows are deleted by their InternalIndex, so two messages that arrived in
// the same second stay apart. A text longer than its column is refused (nothing is stored).
//
// GUI thread only. The database is the directory's open "QVN.mdb"; the store keeps no lock.

#include "db/recordset.h"

#include <QString>

#include <memory>
#include <vector>

namespace db {
class Database;
}

// One received message, NAME, PHONENO, RCVEDTIME, MESSAGE, and the row's InternalIndex (0 for
// a message not stored yet).
struct PSTNSMSRecord {
    QString name;
    QString phoneNo;
    QString rcvedTime;
    QString message;
    qint64 id = 0;
    bool operator==(const PSTNSMSRecord&) const = default;
};

class CPSTNSMSRecordSet : public db::Recordset {
public:
    explicit CPSTNSMSRecordSet(db::Database& db) : db::Recordset(db) {}
    // The whole table in storage order, or the rows of a filter.
    void OpenDefault(const QString& filter = {}, const db::Params& params = {});
};

class CPSTNSMSStore {
public:
    // The column limits, in characters.
    static constexpr int kNameLimit = 64;
    static constexpr int kPhoneLimit = 40;
    static constexpr int kTimeLimit = 25;
    static constexpr int kMessageLimit = 240;

    enum AddResult { kAdded, kTooLong, kFailed };

    // `database` is open, or null (the store then opens nothing).
    explicit CPSTNSMSStore(db::Database* database);
    virtual ~CPSTNSMSStore();
    CPSTNSMSStore(const CPSTNSMSStore&) = delete;
    CPSTNSMSStore& operator=(const CPSTNSMSStore&) = delete;

    // Makes sure table PSTNSMS exists; true when the store can be used.
    bool Open();

    CPSTNSMSRecordSet* CreateRecordset();
    void ReleaseRecordset(CPSTNSMSRecordSet* set);
    void ReleaseAllRecordsets();
    void CloseRecordset(CPSTNSMSRecordSet* set);
    int OpenRecordsets() const { return int(sets_.size()); }

    // The current row of an open recordset.
    static PSTNSMSRecord GetRecord(const CPSTNSMSRecordSet& set);
    // Appends the message; kAdded only when the row was stored.
    AddResult AddRecord(CPSTNSMSRecordSet* set, const PSTNSMSRecord& record);
    // True when a row has `field` (NAME, PHONENO, RCVEDTIME or MESSAGE) equal to the value.
    bool FindByField(CPSTNSMSRecordSet* set, const QString& field, const QString& value);
    // Deletes the record's row (by its InternalIndex); false when it is not there.
    bool DeleteRecord(CPSTNSMSRecordSet* set, const PSTNSMSRecord& record);
    // Deletes every row; the recordset stays open on the empty table. 1, or 0 on failure.
    int DeleteAll(CPSTNSMSRecordSet* set);
    // Every stored message in storage order (the recordset is left open).
    std::vector<PSTNSMSRecord> List(CPSTNSMSRecordSet* set);

    // Whether each text fits its column.
    static bool Fits(const PSTNSMSRecord& record);

private:
    db::Database* db_;
    bool open_ = false;
    std::vector<std::unique_ptr<CPSTNSMSRecordSet>> sets_;
};
