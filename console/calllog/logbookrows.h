#pragma once
// The log book's rows, model side: the row writer that stores each finished call in LogView and
// hands it to the log book list, the row count, and the archive that exports the whole log to
// a workbook and then empties the table (by itself at start-up and at the session reset when
// the log holds 2000 rows or more).
//
// GUI thread only. A database that cannot be used never ends the program: a finished call that
// cannot be stored (read-only folder, full disk, damaged file) waits in memory and is stored when
// the database can be written again; the operator is told once per such spell, after the work
// in hand. The count gives 0 and the archive keeps the table as it was.

#include "calllog/calllogmanager.h"
#include "calllog/logviewrecordset.h"
#include "common/deferrednotice.h"
#include "common/paneviews.h"
#include "msg/msg.h"

#include <QDateTime>
#include <QString>

#include <deque>
#include <functional>

class CLogViewSets;
class ICallLogHost;
struct LogViewRow;

class CLogBookRows : public ICallLogRowWriter, public ICallLogRows, private msg::MessageTarget {
public:
    // Results of an export.
    static constexpr int kExportDone = 0;
    static constexpr int kExportFailed = 1;
    // Folder of the automatic exports, in the data folder.
    static constexpr char kSaveLogFolder[] = "savelog";
    // Finished calls waiting to be stored: at most this many (about 0.5 MB; several days of an
    // attendant's calls). Beyond it the oldest gives way to the newest.
    static constexpr int kMaxWaitingRows = 1000;
    // While calls wait, storing them is tried again this often, and whenever another call ends.
    static constexpr int kRetryMs = 30000;
    static constexpr int kRetryTimer = 1;

    // Told the rows written and the total after each row; false cancels the export.
    using Progress = std::function<bool(int written, int total)>;

    CLogBookRows(ICallLogHost& host, CLogViewSets& sets) : host_(host), sets_(sets) {}
    // Calls still waiting are stored if the database takes them now, else saved to a workbook
    // in the savelog folder (see SaveWaitingRows).
    ~CLogBookRows() override;

    // ICallLogRowWriter: stores the finished call as a LogView row when "Logview Display" is
    // on, and lists it unless it is off under the administration lock; an outside call to a
    // member room of a hotel suite is neither stored nor listed. Returns 1.
    int AddLogRecord(CCallLogRecord& record) override;

    // Stores the waiting calls, in the order they ended, in one transaction; true when none is
    // left waiting. Nothing is written into a file known to be damaged.
    bool StoreWaitingRows();
    // The calls that could not be stored go to "savelog/log<yyyyMMddhhmmss>-unstored.xlsx" (the
    // program is closing); when the data folder cannot take it, to the savelog folder of the
    // user's state folder (paths::stateDir), and the operator is told in a box where they are.
    // False when they could not be saved anywhere.
    bool SaveWaitingRows();
    int WaitingRows() const { return int(waiting_.size()); }
    // The retry timer runs (calls wait and the file is not damaged).
    bool IsRetrying() const { return isTimerSet(kRetryTimer); }
    // Calls given up because more than kMaxWaitingRows were waiting.
    int DroppedRows() const { return dropped_; }

    // ICallLogRows: the LogView rows (0 when the table cannot be read), and the automatic
    // export to "savelog/log<yyyyMMddhhmmss>.xlsx" followed by emptying the table; a failed
    // export shows the file-creation message and keeps the table.
    int RecordCount() override;
    void SaveLogToExcel() override;

    // Writes every LogView row to the workbook at `path` (a new one, or appended to the
    // call-log workbook there) and, when every row is in it, deletes those rows (rows added
    // meanwhile stay) and refreshes the log book list. kExportFailed, with the table and the
    // file as they were, when the workbook cannot be written, the file there is not a call-log
    // workbook, the table cannot be read, or `progress` cancels.
    int ExportLogToExcel(const QString& path, const Progress& progress = {});

    // The row a finished call is written as (the numbers with their "Unknown" fill and, when
    // suite rooms were found at log-on, their suite names; today's date).
    LogViewRow MakeRow(CCallLogRecord& record);
    // "%05d", or empty text for an unknown port.
    static QString PortText(uint16_t port);
    // The file name of the automatic export at a moment.
    static QString AutoExportName(const QDateTime& when);
    // The folder of the automatic exports, made when missing (a failure shows in the export).
    static QString SaveLogFolder();
    // Where calls still waiting at close go when the data folder cannot be written.
    static QString FallbackSaveLogFolder();

private:
    void StoreRow(const LogViewRow& row);
    // Storing failed: retried later; the operator is told at the first failure of a spell
    // (a damaged file is told by the database's owner).
    void StoreFailed(const QString& reason, bool damaged);
    void onTimer(int id) override;

    ICallLogHost& host_;
    CLogViewSets& sets_;
    std::deque<LogViewRow> waiting_;
    int dropped_ = 0;
    bool failing_ = false; // a spell of failed storing is on
    CDeferredNotice notice_;
};
