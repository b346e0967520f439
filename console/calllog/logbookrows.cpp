/*
 * Carries finished calls into the LogView table, and the table's rows out to a workbook. A call
 * becomes a LogViewRow and joins the back of a queue, which is then written in one transaction; if
 * that fails the rows stay queued, and the next call, the retry timer or the destructor tries
 * again. The export reads the table through a record set, commits the workbook and only then
 * deletes the rows it read. Queue, failing flag and timer belong together: a successful store
 * resets all three.
 */
#include "calllog/logbookrows.h"

#include "calllog/callloghost.h"
#include "calllog/calllogworkbook.h"
#include "calllog/logviewrecordset.h"
#include "common/appservices.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "directory/directoryhost.h"
#include "paths/paths.h"
#include "stations/stadoc.h"

#include <QDir>
#include <QLoggingCategory>

namespace logbookrows_detail {

Q_LOGGING_CATEGORY(lcCallLog, "tarvo.calllog")

} // namespace logbookrows_detail

using logbookrows_detail::lcCallLog;

QString CLogBookRows::PortText(uint16_t port) {
    // Padded to five digits, the width of the largest 16-bit value, so that ports sorted as text
    // are also in number order: 42 becomes "00042".
    return port == CCallLogRecord::kNoPort ? QString() : QString::asprintf("%05d", int(port));
}

// Fixed-width fields make the names sort by time: 08:05:03 ends the name in "080503". The
// resolution is one second.
QString CLogBookRows::AutoExportName(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    // The workbook is a real .xlsx file, so it carries that extension.
    return QString::asprintf("log%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second()) +
           QStringLiteral(".xlsx");
}

QString CLogBookRows::SaveLogFolder() {
    const QString folder = paths::dataPath(kSaveLogFolder);
    QDir().mkpath(folder);
    return folder;
}

QString CLogBookRows::FallbackSaveLogFolder() {
    const QString folder = paths::stateDir() + '/' + kSaveLogFolder;
    QDir().mkpath(folder);
    return folder;
}

LogViewRow CLogBookRows::MakeRow(CCallLogRecord& record) {
    LogViewRow row;
    row.status = record.GetStatus();
    row.caller = record.GetCaller();
    row.called = record.GetCalled();
    // Only the two numbers are replaced by the suite's main number; the names below come from the
    // record as they are. The station list may be null, so it is tested as well as the flag.
    const CSTADoc* stations = host_.Stations();
    if (host_.IsSuiteRoomFound() && stations) {
        row.caller = stations->GetSuiteMainNumber(row.caller);
        row.called = stations->GetSuiteMainNumber(row.called);
    }
    row.callerName = record.GetCallerName();
    row.calledName = record.GetCalledName();
    row.did = record.GetDID();
    row.didName = record.GetDIDName();
    row.date = record.GetDate();
    row.time = record.GetTime();
    row.duration = record.GetDuration();
    row.queueTime = record.GetQueueTime();
    row.inOut = record.GetInOut();
    row.extInt = record.GetExtInt();
    row.ans = record.GetAnswer();
    row.callerPort = PortText(record.GetCallerPort());
    row.calledPort = PortText(record.GetCalledPort());
    return row;
}

int CLogBookRows::AddLogRecord(CCallLogRecord& record) {
    const bool store = host_.Settings().logviewDisplay == 1;
    if (!store && host_.AdminLock())
        return 1;
    // Outside calls to the member rooms of a hotel suite are not logged.
    const CSTADoc* stations = host_.Stations();
    // The test takes the called number from the record itself, because MakeRow may replace a
    // member room's number with the suite's main number.
    if (record.GetStatus().compare(QLatin1String("CO-IN"), Qt::CaseInsensitive) == 0 && stations &&
        stations->IsSuiteMember(record.GetCalled()))
        return 1;
    const LogViewRow row = MakeRow(record);
    if (store)
        StoreRow(row);
    // The list gets the row even when storing it failed and it still waits in the queue.
    if (ICallLogList* list = host_.LogList())
        list->InsertLogRow(row);
    return 1;
}

CLogBookRows::~CLogBookRows() {
    // The workbook is tried only when the database refuses the rows. Both steps go through host_,
    // so the host has to outlive this object.
    if (!waiting_.empty() && !StoreWaitingRows())
        SaveWaitingRows();
}

void CLogBookRows::StoreRow(const LogViewRow& row) {
    // Every row goes behind those still waiting, so the table keeps the order calls ended in.
    waiting_.push_back(row);
    // The new row is already in the queue, so it holds 1001 rows here at most and goes back to
    // 1000. The warning is logged for the first row given up only, while dropped_ goes on
    // counting.
    if (int(waiting_.size()) > kMaxWaitingRows) {
        waiting_.pop_front();
        if (++dropped_ == 1)
            qCWarning(lcCallLog) << "more than" << kMaxWaitingRows
                                 << "call records waiting: the oldest are given up";
    }
    StoreWaitingRows();
}

bool CLogBookRows::StoreWaitingRows() {
    if (waiting_.empty())
        return true;
    IDirectoryHost& directory = host_.Database();
    db::Database* db = directory.QvnDatabase();
    // A missing or read-only connection is reopened at each try, which lets a spell end once the
    // file can be written. The pointer is fetched again because reopening may have replaced the
    // database object.
    if (!db || db->isReadOnly()) {
        directory.ReopenDatabase();
        db = directory.QvnDatabase();
    }
    if (!db) {
        StoreFailed(QStringLiteral("the database is not available"), false);
        return false;
    }
    if (db->isDamaged()) {
        StoreFailed(db->damage(), true);
        return false;
    }
    try {
        // waiting_ is left untouched until commit() has returned, so a failure part way keeps the
        // whole queue, in its order, for the next try.
        db::Transaction t(*db);
        // Rows are only added: the recordset need not list the rows the table holds.
        CLogViewRecordSet set(*db);
        set.setLimit(1);
        set.OpenDefault();
        for (const LogViewRow& row : waiting_) {
            set.addNew();
            set.SetRow(row);
            set.update();
        }
        t.commit();
    } catch (const db::Error& e) {
        StoreFailed(e.text(), e.isDamage() || db->isDamaged());
        return false;
    }
    // Logged before the queue is cleared, since it reports the queue's size, and only when an
    // earlier try had failed.
    if (failing_)
        qCInfo(lcCallLog) << waiting_.size() << "waiting call records stored";
    waiting_.clear();
    failing_ = false;
    killTimer(kRetryTimer);
    return true;
}

// A timer that already runs is not set again: calls ending less than 30 seconds apart would
// otherwise keep pushing the retry back. The log entry and the notice come once per spell, as
// failing_ stays set until a store succeeds.
void CLogBookRows::StoreFailed(const QString& reason, bool damaged) {
    // A damaged file is not written again in this run: no retries.
    if (!damaged && !isTimerSet(kRetryTimer))
        setTimer(kRetryTimer, kRetryMs);
    if (failing_)
        return;
    failing_ = true;
    qCWarning(lcCallLog) << "call records not stored, kept waiting:" << reason;
    if (damaged)
        return;
    CLangTable lang(AppLangMode());
    notice_.Post(lang.Translate("#:title_warning"),
                 lang.Translate("#:warning_calllog_not_stored")
                     .arg(reason, QString::number(kMaxWaitingRows)));
}

void CLogBookRows::onTimer(int id) {
    if (id == kRetryTimer)
        StoreWaitingRows();
}

bool CLogBookRows::SaveWaitingRows() {
    if (waiting_.empty())
        return true;
    QString name = AutoExportName(host_.CurrentTime());
    // Goes in before the extension, so the file cannot take the name of an ordinary export made in
    // the same second.
    name.insert(name.lastIndexOf('.'), QStringLiteral("-unstored"));
    // The data folder may be what could not be written: then the user's own state folder.
    for (const bool fallback : {false, true}) {
        const QString path = (fallback ? FallbackSaveLogFolder() : SaveLogFolder()) + '/' + name;
        CCallLogWorkbook workbook;
        // `written` carries the first failure through: a failed Open skips the rows, a refused row
        // ends the loop, and either way Commit is not reached and the next folder is tried.
        bool written = workbook.Open(path);
        for (auto it = waiting_.begin(); written && it != waiting_.end(); ++it)
            written = workbook.AddRow(*it);
        if (!written || !workbook.Commit()) {
            qCWarning(lcCallLog) << waiting_.size() << "call records cannot be saved to" << path
                                 << ":" << workbook.Error();
            continue;
        }
        qCWarning(lcCallLog) << waiting_.size() << "call records that could not be stored saved to"
                             << path;
        if (fallback) {
            // The program is closing: no later turn of the event loop would show a posted box.
            CLangTable lang(AppLangMode());
            ShowMsgBox(lang.Translate("#:warning_calllog_saved_elsewhere")
                           .arg(QString::number(waiting_.size()), QDir::toNativeSeparators(path)),
                       lang.Translate("#:title_warning"), kMsgBoxOk);
        }
        // Emptied only now, because the log entry and the box above still read the number of rows.
        waiting_.clear();
        killTimer(kRetryTimer);
        return true;
    }
    qCWarning(lcCallLog) << waiting_.size() << "call records lost";
    return false;
}

int CLogBookRows::RecordCount() {
    try {
        // An unreadable table counts as an empty one, so an error here does not set off the
        // automatic export.
        return GetLogViewRecordCount(sets_);
    } catch (const db::Error& e) {
        qCWarning(lcCallLog) << "call log not readable:" << e.text();
        return 0;
    }
}

void CLogBookRows::SaveLogToExcel() {
    const QString name = AutoExportName(host_.CurrentTime());
    // No progress function is passed, so this export cannot be cancelled and any result but
    // kExportDone is a real failure.
    if (ExportLogToExcel(SaveLogFolder() + '/' + name) != kExportDone)
        host_.ShowMessageBox("#:title_file_creation_fail", "#:error_msg_create_excel_file");
}

int CLogBookRows::ExportLogToExcel(const QString& path, const Progress& progress) {
    std::unique_ptr<CLogViewRecordSet> set;
    try {
        sets_.OpenLogViewSet(set);
        CCallLogWorkbook workbook;
        bool written = workbook.Open(path);
        const int total = set->recordCount();
        for (set->moveFirst(); written && !set->isEOF(); set->moveNext()) {
            written = workbook.AddRow(set->Row());
            // Asked after each row, the last one included, so the export can still be cancelled
            // until Commit(). Nothing has been deleted from the table at this point.
            if (written && progress && !progress(workbook.RowsWritten(), total)) {
                qCInfo(lcCallLog) << "call log export cancelled";
                sets_.CloseLogViewSet(set);
                return kExportFailed;
            }
        }
        if (!written || !workbook.Commit()) {
            qCWarning(lcCallLog) << "call log not exported:" << workbook.Error();
            sets_.CloseLogViewSet(set);
            return kExportFailed;
        }
    } catch (const db::Error& e) {
        qCWarning(lcCallLog) << "call log not exported:" << e.text();
        sets_.CloseLogViewSet(set);
        return kExportFailed;
    }

    // Exactly the rows in the workbook go: the recordset's rows are those it was opened on.
    try {
        db::Transaction t(set->database());
        for (set->moveFirst(); !set->isEOF(); set->moveNext())
            set->deleteCurrent();
        t.commit();
    } catch (const db::Error& e) {
        // The workbook is already committed, so a failed deletion is shown to the operator but the
        // export still counts as done and the list is still told.
        host_.ShowErrorText(e.text());
    }
    sets_.CloseLogViewSet(set);
    if (ICallLogList* list = host_.LogList())
        list->OnClean();
    return kExportDone;
}
