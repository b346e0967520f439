// Today's appointments of a calendar folder of the store into the phone book's SCHEDULEDATE
// and SCHEDULEMEMO.
#include "directory/exchange/contactconverter.h"

#include "contactstore/calendar.h"
#include "contactstore/contactstore.h"
#include "contactstore/qvnini.h"
#include "db/database.h"
#include "db/recordset.h"
#include "directory/exchange/phonebookrows.h"
#include "directory/qvnschema.h"

#include <vector>

namespace {

// An appointment with its attendee names split once.
struct Entry {
    store::Appointment appointment;
    QStringList names;
};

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

// Adds the folder's appointments of the day; returns the number of events left out.
int CollectEntries(const store::Folder& folder, const QDate& day, std::vector<Entry>* out) {
    store::DayAppointments found = store::AppointmentsOn(folder.dir, day);
    for (store::Appointment& a : found.appointments) {
        Entry e;
        e.names = CContactConverter::SplitAttendees(a.organizer, a.requiredAttendees,
                                                    a.optionalAttendees);
        e.appointment = std::move(a);
        out->push_back(std::move(e));
    }
    return found.skippedEvents;
}

// Every calendar folder below `folder`, depth first in name order; returns the number of
// events left out.
int CollectBelow(const store::ContactStore& contacts, const store::Folder& folder, const QDate& day,
                 std::vector<Entry>* out) {
    int skipped = 0;
    for (const store::Folder& sub : contacts.SubFolders(folder)) {
        if (sub.kind == store::FolderKind::Calendar)
            skipped += CollectEntries(sub, day, out);
        skipped += CollectBelow(contacts, sub, day, out);
    }
    return skipped;
}

// Puts a line before `schedule` for every appointment of the day that names one of the forms.
void Scan(const std::vector<Entry>& entries, const QStringList& forms, const QDate& day,
          QString* schedule) {
    const QString today = DayText(day);
    for (const Entry& e : entries) {
        for (const QString& name : e.names) {
            bool named = false;
            for (const QString& form : forms)
                named = named || (!form.isEmpty() && name.compare(form, Qt::CaseInsensitive) == 0);
            if (!named)
                continue;
            const store::Appointment& a = e.appointment;
            if (today < DayText(a.start.date()) || today > DayText(a.end.date()))
                continue;
            const QString line = QStringLiteral("%1:%2 ~ %3:%4 => %5\r\n")
                                     .arg(a.start.time().hour(), 2, 10, QLatin1Char('0'))
                                     .arg(a.start.time().minute(), 2, 10, QLatin1Char('0'))
                                     .arg(a.end.time().hour(), 2, 10, QLatin1Char('0'))
                                     .arg(a.end.time().minute(), 2, 10, QLatin1Char('0'))
                                     .arg(a.subject);
            schedule->prepend(line);
        }
    }
}

} // namespace

QStringList CContactConverter::SplitAttendees(const QString& organizer, const QString& required,
                                              const QString& optional) {
    QStringList names;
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

int CContactConverter::ImportOutlookScheduleToday(const QString& path) {
    return ImportOutlookSchedule(path, QDateTime::currentDateTime());
}

int CContactConverter::ImportOutlookSchedule(const QString& path, const QDateTime& now) {
    const store::ContactStore contacts(store::StoreRoot());
    if (!contacts.IsOpen())
        return 0;
    const auto folder = contacts.FindFolder(path);
    if (!folder)
        return 0;
    db::Database* qvn = Database();
    if (!qvn)
        return 0;
    const QDate day = now.date();
    // The appointments are read once; each row is matched against them.
    std::vector<Entry> chosen, below;
    int skipped = 0;
    if (folder->kind == store::FolderKind::Calendar)
        skipped += CollectEntries(*folder, day, &chosen);
    skipped += CollectBelow(contacts, *folder, day, &below);
    if (skipped > 0)
        endNotes_ << host_.Translate(QStringLiteral("#:warning_sched_events_skipped")).arg(skipped);

    try {
        // Only now that the folder is known are the old schedules emptied.
        qvn->execute(QStringLiteral("UPDATE PhoneBook SET SCHEDULEDATE = '', SCHEDULEMEMO = ''"));
        db::Recordset book(*qvn);
        book.open(QLatin1String(qvn::kPhoneBook));
        if (book.recordCount() == 0)
            return 1;
        auto progress = StartProgress("#:inform_imp_ms_sched", book.recordCount());
        for (book.moveFirst(); !book.isEOF(); book.moveNext()) {
            if (progress->Step())
                break;
            const QString first = book.text(QStringLiteral("FIRSTNAME")).trimmed();
            const QString last = book.text(QStringLiteral("LASTNAME")).trimmed();
            const QString formA = Joined(first, last);
            const QString formB = Joined(last, first);
            const QString formC = last.isEmpty() ? first : last + first;
            QString schedule;
            Scan(chosen, {formA, formB, formC}, day, &schedule);
            Scan(below, {formA, formB}, day, &schedule);
            book.edit();
            if (schedule.isEmpty()) {
                book.setValue(QStringLiteral("SCHEDULEDATE"), QStringLiteral(" "));
                book.setValue(QStringLiteral("SCHEDULEMEMO"), QStringLiteral(" "));
            } else {
                book.setValue(QStringLiteral("SCHEDULEDATE"), exchange::StoredDate(day));
                // A memo too long for its column keeps its whole lines that fit.
                if (schedule.size() > qvn::kTextColumnLimit) {
                    const qsizetype end =
                        schedule.lastIndexOf(QLatin1String("\r\n"), qvn::kTextColumnLimit - 2);
                    schedule.truncate(end >= 0 ? end + 2 : qvn::kTextColumnLimit);
                    ++cutValues_;
                }
                exchange::SetText(book, "SCHEDULEMEMO", schedule, &cutValues_);
            }
            book.update();
        }
        book.close();
    } catch (const db::Error& error) {
        host_.ShowText(error.text());
        return 0;
    }
    return 1;
}
