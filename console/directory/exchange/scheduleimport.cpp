/*
 * Fills the schedule date and memo of phone-book rows from one day's calendar appointments. Run
 * reads the appointments of the requested folder and those below it, has Changes match attendee
 * names against the book's rows, and passes the differing rows to the IScheduleBook in batches.
 * The folder itself and its subfolders stay in separate lists, because Changes matches them by
 * different name forms. The progress callback can stop the run during the reading and between
 * batches.
 */
#include "directory/exchange/scheduleimport.h"

#include "contactstore/contactstore.h"
#include "db/database.h"
#include "directory/exchange/phonebookrows.h"
#include "directory/qvnschema.h"

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace schedule {

namespace {

// Zero padding makes the text order of four-digit years the date order, which NameIndex relies on.
// An invalid date gives "0000/00/00", so an appointment without a valid end falls before the day
// and is left out.
QString DayText(const QDate& day) {
    return QStringLiteral("%1/%2/%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString Joined(const QString& a, const QString& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

// A name as it compares without regard to letter case: each character folded as a
// case-insensitive comparison folds it.
QString Folded(const QString& name) {
    // Folding works on whole code points; on UTF-16 units, letters stored as surrogate pairs would
    // not fold.
    QList<uint> folded = QStringView(name).toUcs4();
    for (uint& c : folded)
        c = QChar::toCaseFolded(char32_t(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(folded.constData()), folded.size());
}

// Adds the folder's appointments of the day; `goOn` is asked before each file.
void CollectEntries(const store::Folder& folder, const QDate& day,
                    const std::function<bool()>& goOn, std::vector<Entry>* out, int* skipped) {
    store::DayAppointments found = store::AppointmentsOn(folder.dir, day, goOn);
    for (store::Appointment& a : found.appointments) {
        Entry e;
        // The names are split before the appointment is moved from on the next line.
        e.names = SplitAttendees(a.organizer, a.requiredAttendees, a.optionalAttendees);
        e.appointment = std::move(a);
        out->push_back(std::move(e));
    }
    *skipped += found.skippedEvents;
}

// Every calendar folder below `folder`, depth first in name order.
void CollectBelow(const store::ContactStore& contacts, const store::Folder& folder,
                  const QDate& day, const std::function<bool()>& goOn, std::vector<Entry>* out,
                  int* skipped) {
    // Folders of every kind are descended into, though only calendars are read. A stop leaves just
    // this level and the levels above ask goOn again, so goOn must keep answering false once it
    // has done so.
    for (const store::Folder& sub : contacts.SubFolders(folder)) {
        if (!goOn())
            return;
        if (sub.kind == store::FolderKind::Calendar)
            CollectEntries(sub, day, goOn, out, skipped);
        CollectBelow(contacts, sub, day, goOn, out, skipped);
    }
}

// The appointments of one scan (the chosen folder, or the folders below it) that touch the day,
// each attendee name found by its folded form: where it stands, as (appointment, name) in the
// order the scan meets them.
class NameIndex {
public:
    using Place = std::pair<std::size_t, std::size_t>;

    // Only a reference to the entries is kept, so they must outlive the index and stay unchanged,
    // as the places are positions in them.
    NameIndex(const std::vector<Entry>& entries, const QDate& day) : entries_(entries) {
        const QString today = DayText(day);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const store::Appointment& a = entries[e].appointment;
            // Both ends are inclusive: an appointment from 4 to 6 March is listed on the 5th.
            if (today < DayText(a.start.date()) || today > DayText(a.end.date()))
                continue;
            const QStringList& names = entries[e].names;
            for (qsizetype n = 0; n < names.size(); ++n)
                places_[Folded(names[n])].push_back({e, std::size_t(n)});
        }
    }

    // Puts a line before `schedule` for every name that equals one of the forms, in the order
    // the scan meets them (a name that equals two forms counts once).
    void Scan(const QStringList& forms, QString* schedule) const {
        std::vector<Place> found;
        for (const QString& form : forms) {
            if (form.isEmpty())
                continue;
            const auto at = places_.find(Folded(form));
            if (at != places_.end())
                found.insert(found.end(), at->second.begin(), at->second.end());
        }
        // Sorting restores the scan order after the hits of several forms were joined, and it
        // brings equal places together for unique. A name listed twice in one appointment has two
        // places and gives two lines.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (const Place& place : found) {
            const store::Appointment& a = entries_[place.first].appointment;
            // Each line goes to the front, so places (0,1) and (2,0) leave the line of entry 2
            // above that of entry 0. The subject is filled in last, because a "%1" in it would
            // otherwise be replaced by a later arg.
            schedule->prepend(QStringLiteral("%1:%2 ~ %3:%4 => %5\r\n")
                                  .arg(a.start.time().hour(), 2, 10, QLatin1Char('0'))
                                  .arg(a.start.time().minute(), 2, 10, QLatin1Char('0'))
                                  .arg(a.end.time().hour(), 2, 10, QLatin1Char('0'))
                                  .arg(a.end.time().minute(), 2, 10, QLatin1Char('0'))
                                  .arg(a.subject));
        }
    }

private:
    const std::vector<Entry>& entries_;
    std::unordered_map<QString, std::vector<Place>> places_;
};

// The day's appointments of the folder the path names and of the folders below it; nothing
// when the store or the folder is not there.
std::optional<Appointments> ReadAppointments(const Request& request,
                                             const std::function<bool()>& goOn) {
    const store::ContactStore contacts(request.storeRoot);
    if (!contacts.IsOpen())
        return std::nullopt;
    const auto folder = contacts.FindFolder(request.path);
    if (!folder)
        return std::nullopt;
    Appointments found;
    if (folder->kind == store::FolderKind::Calendar)
        CollectEntries(*folder, request.day, goOn, &found.chosen, &found.skippedEvents);
    CollectBelow(contacts, *folder, request.day, goOn, &found.below, &found.skippedEvents);
    return found;
}

} // namespace

QStringList SplitAttendees(const QString& organizer, const QString& required,
                           const QString& optional) {
    QStringList names;
    // The organizer counts only when there are no attendees at all. Required names lose everything
    // from the first bracket, so "Ann Lee (Sales); Bob" gives "Ann Lee" and "Bob"; optional names
    // are only trimmed and keep theirs.
    const QString req = required.isEmpty() && optional.isEmpty() ? organizer : required;
    for (QString name : req.split(QLatin1Char(';'))) {
        const qsizetype bracket = name.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            name.truncate(bracket);
        name = name.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    for (const QString& name : optional.split(QLatin1Char(';'))) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    }
    return names;
}

std::vector<RowChange> Changes(const std::vector<BookRow>& rows, const Appointments& appointments,
                               QDate day, int* cut) {
    const NameIndex chosen(appointments.chosen, day);
    const NameIndex below(appointments.below, day);
    const QString date = exchange::StoredDate(day);
    const QString blank = QStringLiteral(" ");
    std::vector<RowChange> changes;
    for (const BookRow& row : rows) {
        const QString first = row.firstName.trimmed();
        const QString last = row.lastName.trimmed();
        // First name "Ann" and last name "Lee" give "Ann Lee", "Lee Ann" and "LeeAnn". A row
        // without either name has only empty forms, which Scan skips.
        const QString formA = Joined(first, last);
        const QString formB = Joined(last, first);
        const QString formC = last.isEmpty() ? first : last + first;
        QString memo;
        // The form without a blank is tried only in the chosen folder. The second scan prepends to
        // the same memo, so lines from the folders below stand above those of the chosen one.
        chosen.Scan({formA, formB, formC}, &memo);
        below.Scan({formA, formB}, &memo);
        // A memo too long for its column keeps its whole lines that fit.
        if (memo.size() > qvn::kTextColumnLimit) {
            // The search starts two short of the limit so that the line break itself still fits:
            // with a limit of 100, a break at 98 leaves exactly 100 characters. Lines at the end
            // are lost first, which are those the scans met first. With no break in reach the text
            // is cut at the limit.
            const qsizetype end =
                memo.lastIndexOf(QLatin1String("\r\n"), qvn::kTextColumnLimit - 2);
            memo.truncate(end >= 0 ? end + 2 : qvn::kTextColumnLimit);
            ++*cut;
        }
        // A row without appointments gets a single blank in both columns, which also clears an
        // earlier day's schedule. An empty stored value differs from that blank and counts as a
        // change.
        const QString& rowDate = memo.isEmpty() ? blank : date;
        if (memo.isEmpty())
            memo = blank;
        if (row.date != rowDate || row.memo != memo)
            changes.push_back({row.rowid, rowDate, memo});
    }
    return changes;
}

std::vector<BookRow> CScheduleBook::ReadRows() {
    std::vector<BookRow> rows;
    db::Statement select(db_, QStringLiteral("SELECT rowid, FIRSTNAME, LASTNAME, SCHEDULEDATE, "
                                             "SCHEDULEMEMO FROM PhoneBook ORDER BY rowid"));
    select.bind({});
    while (select.step())
        rows.push_back({select.value(0).toLongLong(), select.value(1).toString(),
                        select.value(2).toString(), select.value(3).toString(),
                        select.value(4).toString()});
    return rows;
}

void CScheduleBook::Write(std::span<const RowChange> changes) {
    // The batch is one transaction, and an exception from an update leaves before the commit.
    db::Transaction transaction(db_);
    db::Statement update(db_, QStringLiteral("UPDATE PhoneBook SET SCHEDULEDATE = ?, "
                                             "SCHEDULEMEMO = ? WHERE rowid = ?"));
    for (const RowChange& change : changes) {
        update.bind({change.date, change.memo, qint64(change.rowid)});
        update.step();
    }
    transaction.commit();
}

Outcome Run(const Request& request, IScheduleBook& book, const Progress& progress) {
    Outcome outcome;
    // An empty progress function means the run cannot be stopped. While reading, the callback is
    // given 0 of 0 because the total is not yet known.
    const auto goOn = [&] {
        return !progress || progress(0, 0);
    };
    const std::optional<Appointments> appointments = ReadAppointments(request, goOn);
    if (!appointments)
        return outcome;
    outcome.result = 1;
    outcome.skippedEvents = appointments->skippedEvents;
    // A stopped reading returns a partial list. Going on with it would blank the memos of contacts
    // whose appointments were not reached, so nothing is written.
    if (!goOn()) {
        outcome.stopped = true;
        return outcome;
    }
    try {
        const std::vector<RowChange> changes =
            Changes(book.ReadRows(), *appointments, request.day, &outcome.cutValues);
        const std::span<const RowChange> all(changes);
        const int total = int(all.size());
        // With 100 rows to a transaction, 250 changes go out as 100, 100 and 50. Progress is asked
        // before each batch, and a stop keeps the batches already written.
        for (std::size_t at = 0; at < all.size(); at += kRowsPerTransaction) {
            if (progress && !progress(outcome.rowsWritten, total)) {
                outcome.stopped = true;
                return outcome;
            }
            const auto batch = all.subspan(at, std::min(kRowsPerTransaction, all.size() - at));
            book.Write(batch);
            outcome.rowsWritten += int(batch.size());
        }
    } catch (const db::Error& error) {
        // rowsWritten still counts the batches completed before the error, since it grows only
        // after Write has returned.
        outcome.result = 0;
        outcome.error = error.text();
        outcome.damaged = error.isDamage();
    }
    return outcome;
}

} // namespace schedule
