// The schedule import of 2,000 meetings over a phone book of 100,000 entries, as the console's
// automatic import runs it: on the import's own thread with a connection of its own, while the
// thread that started it runs its event loop as the console's window thread does.
//
//   bench_scheduleimport [--entries N] [--meetings N] [--runs N]
//
// A database file with the entries (names, company, three phone numbers, a memo) and a calendar
// folder of today's meetings (a hundred a file, meeting n naming one entry, its own time zone
// in every file as invitations carry it) are made once. Each run imports three times: the first
// import of the day (every row changes), the same day again (none changes) and the next day
// (the rows of the meetings change back). For each it prints the wall time from the start to
// the end reaching the event loop, the rows written, and the event loop's longest stall meanwhile
// (read off a 1 ms timer: the longest gap between two ticks, less the millisecond). Then, for
// the first import once more, a calendar file with a time zone made to stall the calendar code
// (a hundred observances from 1601, each a change on every day of January) is added.

#include "directory/exchange/scheduleimport.h"
#include "contactstore/contactstore.h"
#include "db/database.h"
#include "directory/exchange/scheduleimportjob.h"
#include "directory/qvnschema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const QByteArray kZone = "BEGIN:VTIMEZONE\r\nTZID:Europe/Vienna\r\n"
                         "BEGIN:STANDARD\r\nDTSTART:16011028T030000\r\n"
                         "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                         "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
                         "BEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\n"
                         "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                         "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                         "END:VTIMEZONE\r\n";

QByteArray Calendar(const QByteArray& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" + body + "END:VCALENDAR\r\n";
}

bool Write(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

bool MakeBook(const QString& path, int entries) {
    db::Database db;
    if (!qvn::OpenQvnDatabase(db, path, 16))
        return false;
    db::Transaction t(db);
    db::Statement insert(db, "INSERT INTO PhoneBook (FIRSTNAME, LASTNAME, COMPANY, COMPANYPHONE, "
                             "HOUSEPHONE, MOBILEPHONE, MEMO1) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < entries; ++i) {
        insert.bind({QString("First%1").arg(i), QString("Last%1").arg(i),
                     QString("Company %1").arg(i % 977), QString::number(205000000 + i),
                     QString::number(305000000 + i), QString::number(405000000 + i),
                     QString("A memo line for entry %1").arg(i)});
        insert.step();
    }
    t.commit();
    return true;
}

bool MakeCalendar(const QString& dir, int meetings, int entries) {
    QDir().mkpath(dir);
    store::ContactStore::MarkFolder(dir, store::FolderKind::Calendar);
    const QByteArray today = QDate::currentDate().toString("yyyyMMdd").toLatin1();
    for (int file = 0; file * 100 < meetings; ++file) {
        QByteArray events;
        for (int n = file * 100; n < std::min(meetings, (file + 1) * 100); ++n) {
            const QByteArray entry = QByteArray::number(qint64(n) * entries / meetings);
            const QByteArray hour = QByteArray::number(8 + n % 9).rightJustified(2, '0');
            events += "BEGIN:VEVENT\r\nUID:m" + QByteArray::number(n) +
                      "\r\nDTSTART;TZID=Europe/Vienna:" + today + "T" + hour +
                      "0000\r\nDTEND;TZID=Europe/Vienna:" + today + "T" + hour +
                      "3000\r\nSUMMARY:Meeting " + QByteArray::number(n) +
                      "\r\nORGANIZER;CN=Org:mailto:o@x\r\nATTENDEE;CN=First" + entry + " Last" +
                      entry +
                      ":mailto:a@x\r\nATTENDEE;CN=Someone Else:mailto:s@x\r\nEND:VEVENT\r\n";
        }
        if (!Write(dir + QString("/meetings%1.ics").arg(file), Calendar(kZone + events)))
            return false;
    }
    return true;
}

QByteArray StallingZone() {
    QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Z\r\n";
    for (int i = 0; i < 100; ++i)
        zone += "BEGIN:STANDARD\r\nDTSTART:16010101T0000" +
                QByteArray::number(i % 60).rightJustified(2, '0') +
                "\r\nRRULE:FREQ=YEARLY;BYMONTH=1;BYDAY=MO,TU,WE,TH,FR,SA,SU\r\n"
                "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n";
    const QByteArray today = QDate::currentDate().toString("yyyyMMdd").toLatin1();
    return Calendar(zone + "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Z:" + today +
                    "T080000\r\nSUMMARY:Zoned\r\nATTENDEE;CN=First0 Last0:mailto:f@x\r\n"
                    "END:VEVENT\r\n");
}

struct Figure {
    qint64 wallMs = 0;
    int written = 0;
    qint64 stallMs = 0;
    int skipped = 0;
};

// One import on the job's thread, this thread in its event loop meanwhile.
Figure Import(const QString& storeRoot, const QString& book, const QDate& day) {
    CScheduleImportJob job;
    QEventLoop loop;
    std::optional<schedule::Outcome> outcome;
    QElapsedTimer wall, tick;
    qint64 stall = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { stall = std::max(stall, tick.restart() - 1); });
    ticker.start(1);
    tick.start();
    wall.start();
    job.Start({storeRoot, "Mail\\Calendar", day}, book, {}, [&](const schedule::Outcome& o) {
        outcome = o;
        loop.quit();
    });
    loop.exec();
    Figure f;
    f.wallMs = wall.elapsed();
    f.stallMs = std::max<qint64>(stall, tick.elapsed() - 1);
    f.written = outcome ? outcome->rowsWritten : -1;
    f.skipped = outcome ? outcome->skippedEvents : -1;
    if (outcome && !outcome->error.isEmpty())
        std::fprintf(stderr, "error: %s\n", qPrintable(outcome->error));
    return f;
}

void Print(const char* what, const Figure& f) {
    std::printf("%-44s %8lld ms %8d rows %6lld ms longest stall", what,
                static_cast<long long>(f.wallMs), f.written, static_cast<long long>(f.stallMs));
    if (f.skipped > 0)
        std::printf(" (%d left out)", f.skipped);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int entries = 100000, meetings = 2000, runs = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int value = std::max(1, args[i + 1].toInt());
        if (args[i] == "--entries")
            entries = value;
        else if (args[i] == "--meetings")
            meetings = value;
        else if (args[i] == "--runs")
            runs = value;
    }
    QTemporaryDir dir;
    const QString master = dir.filePath("master.mdb");
    const QString book = dir.filePath("QVN.mdb");
    const QString storeRoot = dir.filePath("store");
    const QString calendar = storeRoot + "/Mail/Calendar";
    if (!MakeBook(master, entries) || !MakeCalendar(calendar, meetings, entries)) {
        std::fprintf(stderr, "cannot make the phone book or the calendar\n");
        return 1;
    }
    std::printf("%d entries, %d meetings\n", entries, meetings);
    const QDate today = QDate::currentDate();
    for (int run = 0; run < runs; ++run) {
        QFile::remove(book);
        QFile::copy(master, book);
        Print("first import of the day", Import(storeRoot, book, today));
        Print("the same day again", Import(storeRoot, book, today));
        Print("the next day", Import(storeRoot, book, today.addDays(1)));
    }
    QFile::remove(book);
    QFile::copy(master, book);
    if (!Write(calendar + "/zone.ics", StallingZone()))
        return 1;
    Print("first import, with the stalling zone file", Import(storeRoot, book, today));
    return 0;
}
