#pragma once
// The log book's rows, model side: the row writer that stores each finished call in LogView and
// hands it to the log book list, the row count, and the archive that exports the whole log to
// a workbook and then empties the table (by itself at start-up and at the session reset when
// the log holds 2000 rows or more).
//
// GUI thread only. A database that cannot be used never ends the program: the row writer and
// the count leave a warning in the log, the archive keeps the table as it was.

#include "calllog/calllogmanager.h"
#include "common/paneviews.h"

#include <QDateTime>
#include <QString>

#include <functional>

class CLogViewSets;
class ICallLogHost;
struct LogViewRow;

class CLogBookRows : public ICallLogRowWriter, public ICallLogRows {
public:
    // Results of an export.
    static constexpr int kExportDone = 0;
    static constexpr int kExportFailed = 1;
    // Folder of the automatic exports, in the data folder.
    static constexpr char kSaveLogFolder[] = "savelog";

    // Told the rows written and the total after each row; false cancels the export.
    using Progress = std::function<bool(int written, int total)>;

    CLogBookRows(ICallLogHost& host, CLogViewSets& sets) : host_(host), sets_(sets) {}

    // ICallLogRowWriter: stores the finished call as a LogView row when "Logview Display" is
    // on, and lists it unless it is off under the administration lock; an outside call to a
    // member room of a hotel suite is neither stored nor listed. Returns 1.
    int AddLogRecord(CCallLogRecord& record) override;

    // ICallLogRows: the LogView rows (0 when the table cannot be read), and the automatic
    // export to "savelog/log<yyyyMMddhhmmss>.xlsx" followed by emptying the table; a failed
    // export shows the file-creation message and keeps the table.
    int RecordCount() override;
    void SaveLogToExcel() override;

    // Writes every LogView row to a new workbook at `path` and, when every row is in it,
    // deletes those rows (rows added meanwhile stay) and refreshes the log book list.
    // kExportFailed, with the table as it was, when the workbook cannot be written, a file of
    // that name exists, the table cannot be read, or `progress` cancels.
    int ExportLogToExcel(const QString& path, const Progress& progress = {});

    // The row a finished call is written as (the numbers with their "Unknown" fill and, when
    // suite rooms were found at log-on, their suite names; today's date).
    LogViewRow MakeRow(CCallLogRecord& record);
    // "%05d", or empty text for an unknown port.
    static QString PortText(uint16_t port);
    // The file name of the automatic export at a moment.
    static QString AutoExportName(const QDateTime& when);

private:
    void StoreRow(const LogViewRow& row);

    ICallLogHost& host_;
    CLogViewSets& sets_;
};
