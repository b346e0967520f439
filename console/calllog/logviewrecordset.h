#pragma once
// The call log as stored: the table LogView of "QVN.mdb", one row per finished call, sixteen
// text columns (qvn::kLogViewColumns, made by the schema). Every part of the program reads and
// writes it through CLogViewRecordSet; the session hands out shared instances and counts
// the open ones.

#include "db/recordset.h"

#include <QString>

#include <array>
#include <memory>

class IDirectoryHost;

// One LogView row, in the table's column order.
struct LogViewRow {
    QString status;     // STATUS: "CO-IN", "CO-OUT", "ICM-IN", "ICM-OUT"
    QString caller;     // CALLER ("Unknown" when empty)
    QString callerName; // CALLERNAME
    QString called;     // CALLED
    QString calledName; // CALLEDNAME
    QString did;        // DID
    QString didName;    // DIDNAME
    QString date;       // DATE, "yyyy-MM-dd": the day the row was written
    QString time;       // TIME, "HH:mm:ss": the call's start
    QString duration;   // DURATION, "hh:mm:ss"
    QString queueTime;  // QUEUETIME, "mm:ss"
    QString inOut;      // INOUT: "I" or "O"
    QString extInt;     // EXTINT: "CO" or "ICM"
    QString ans;        // ANS: "Ans" or "Noans"
    QString callerPort; // CALLER_PORT, "%05d", empty when unknown
    QString calledPort; // CALLED_PORT

    // The sixteen texts in column order, and a row of them.
    std::array<QString, 16> Values() const;
    static LogViewRow FromValues(const std::array<QString, 16>& values);
    bool operator==(const LogViewRow&) const = default;
};

class CLogViewRecordSet : public db::Recordset {
public:
    explicit CLogViewRecordSet(db::Database& db) : db::Recordset(db) {}
    // Opens on the whole table (or the rows of a filter), in table order.
    void OpenDefault(const QString& filter = {}, const db::Params& params = {},
                     const QString& sort = {});
    // The current row; throws db::Error without one.
    LogViewRow Row() const;
    // Sets all sixteen columns of the row being added or edited.
    void SetRow(const LogViewRow& row);
};

// The session's shared LogView recordsets.
class CLogViewSets {
public:
    explicit CLogViewSets(IDirectoryHost& host) : host_(host) {}

    // With `set` empty: makes a recordset on the whole table, standing on its first row, and
    // returns 1. With `set` already made: 0, nothing done. Throws db::Error when the database
    // or the table is not available.
    int OpenLogViewSet(std::unique_ptr<CLogViewRecordSet>& set);
    int CloseLogViewSet(std::unique_ptr<CLogViewRecordSet>& set);
    int OpenLogViewSets() const { return open_; }

private:
    IDirectoryHost& host_;
    int open_ = 0;
};

// The open database that holds LogView; throws db::Error when there is none.
db::Database& LogViewDatabase(IDirectoryHost& host);

// The number of LogView rows. Throws db::Error when the table is not available.
int GetLogViewRecordCount(CLogViewSets& sets);
