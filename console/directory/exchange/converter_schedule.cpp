// Today's appointments of a calendar folder of the store into the phone book's SCHEDULEDATE
// and SCHEDULEMEMO (the work itself is schedule::Run).
#include "directory/exchange/contactconverter.h"

#include "contactstore/qvnini.h"
#include "db/database.h"
#include "directory/exchange/scheduleimport.h"

#include <memory>

QStringList CContactConverter::SplitAttendees(const QString& organizer, const QString& required,
                                              const QString& optional) {
    return schedule::SplitAttendees(organizer, required, optional);
}

// The clock is read once, so a run that passes midnight keeps to the day it began.
int CContactConverter::ImportOutlookScheduleToday(const QString& path) {
    return ImportOutlookSchedule(path, QDateTime::currentDateTime());
}

int CContactConverter::ImportOutlookSchedule(const QString& path, const QDateTime& now) {
    db::Database* qvn = Database();
    if (!qvn)
        return 0;
    schedule::CScheduleBook book(*qvn);
    // The progress window opens once the rows to write are known, a step per batch of them.
    std::unique_ptr<IExchangeProgress> progress;
    // Only the date of now is passed on; its time of day plays no part.
    const schedule::Outcome outcome =
        schedule::Run({store::StoreRoot(), path, now.date()}, book, [&](int, int total) {
            // With no rows to write, no progress window opens.
            if (total == 0)
                return true;
            if (!progress) {
                // Rounds up so that a partly filled batch has its step: if a batch held 100 rows,
                // 101 rows would give (101 + 99) / 100 = 2.
                const auto batches = (std::size_t(total) + schedule::kRowsPerTransaction - 1) /
                                     schedule::kRowsPerTransaction;
                progress = StartProgress("#:inform_imp_ms_sched", int(batches));
            }
            // Step returns true on a cancel, while this callback returns true to go on, hence the
            // negation.
            return !progress->Step();
        });
    NoteScheduleImport(outcome);
    return outcome.result;
}

// Closes an import whose outcome is handed in. The count and notes of an earlier exchange are
// cleared first, or TellEnd would work with them too.
void CContactConverter::EndScheduleImport(const schedule::Outcome& outcome) {
    cutValues_ = 0;
    endNotes_.clear();
    NoteScheduleImport(outcome);
    host_.ReloadPhoneBook();
    TellEnd();
}

void CContactConverter::NoteScheduleImport(const schedule::Outcome& outcome) {
    if (outcome.skippedEvents > 0)
        endNotes_ << host_.Translate(QStringLiteral("#:warning_sched_events_skipped"))
                         .arg(outcome.skippedEvents);
    // Added rather than assigned, so cuts already counted in the same exchange remain.
    cutValues_ += outcome.cutValues;
    if (!outcome.error.isEmpty())
        host_.ShowText(outcome.error);
}
