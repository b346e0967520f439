// The contact exchange with store folders, the schedule import and the database-file exchange.
#include "contactstore/vcard.h"
#include "directory/exchange/scheduleimport.h"
#include "directory/exchange/scheduleimportjob.h"
#include "directory/qvnschema.h"
#include "exchangefixture.h"
#include "msg/msg.h"
#include "paths/paths.h"
#include "testdeadline.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

#include <optional>
#include <utility>

namespace {

// The names come as "Smith;Jo", which gives "N:Smith;Jo;;;", the five parts of a vCard name. Each
// line in extra has to bring its own line end, because END:VCARD follows it directly.
QByteArray Card(const QByteArray& n, const QByteArray& extra = {}) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + n + ";;;\r\n" + extra + "END:VCARD\r\n";
}

class OutlookContactsTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        contacts = folder("Mail/Contacts", store::FolderKind::Contacts);
        // Convert takes the folder from this entry, so a test chooses another folder by writing it
        // again. The store path is written with backslashes, though the folder was made with a
        // slash.
        store::WriteQvnIni("Outlook", "Path", "Mail\\Contacts");
    }
    // A new converter for each run carries no counts or choices over from the one before; results
    // show only in the database, the card files and the messages of ui.
    void run(int direction) {
        CContactConverter converter(ui);
        converter.m_nKind = CContactConverter::kOutlookContacts;
        converter.m_nDirection = direction;
        converter.Convert();
    }
    QString contacts;
};

TEST_F(OutlookContactsTest, ImportMatchesTheWholeKeyAndNeverEmptiesAField) {
    // A richer entry that a sparse card must not overwrite, and one the next card names exactly.
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "Smith"},
                {"COMPANYPHONE", "111"},
                {"COMPANY", "Acme"},
                {"ADDRESS2", "Floor 2"}});
    addContact({{"FIRSTNAME", "Ann"},
                {"LASTNAME", "Lee"},
                {"MOBILEPHONE", "0700"},
                {"COMPANY", "Beta"},
                {"FAX", "999"},
                {"ADDRESS2", "Wing B"}});
    // The phones belong to the key. This card has none, so it does not match the Jo Smith whose
    // COMPANYPHONE is 111 and gets a row of its own.
    write(contacts + "/a.vcf", Card("Smith;Jo")); // sparse: no phone
    // Name and mobile number equal Ann's row, so that row is updated: ORG replaces Beta and TITLE
    // fills JOB, while FAX and ADDRESS2, which the card does not give, keep 999 and Wing B.
    write(contacts + "/b.vcf",
          Card("Lee;Ann", "TEL;TYPE=CELL:0700\r\nORG:Gamma\r\nTITLE:Boss\r\n"));
    write(contacts + "/c.vcf", Card("Team", "KIND:group\r\n"));
    run(CContactConverter::kImport);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(",").toStdString();
    EXPECT_EQ(ui.reloads, 1);
    EXPECT_EQ(rows(), 3); // the sparse card is a contact of its own; the group is no contact
    EXPECT_EQ(column("COMPANY", "FIRSTNAME = 'Jo' AND COMPANYPHONE = '111'"), "Acme");
    EXPECT_EQ(column("COMPANY", "FIRSTNAME = 'Ann'"), "Gamma");
    EXPECT_EQ(column("JOB", "FIRSTNAME = 'Ann'"), "Boss");
    EXPECT_EQ(column("FAX", "FIRSTNAME = 'Ann'"), "999");
    EXPECT_EQ(column("ADDRESS2", "FIRSTNAME = 'Ann'"), "Wing B");
    EXPECT_EQ(column("ADDRESS2", "FIRSTNAME = 'Jo' AND COMPANYPHONE = ''"), "");

    run(CContactConverter::kImport); // again: every card finds its row
    EXPECT_EQ(rows(), 3);
}

// A folder that holds only a group and a folder that does not exist end in the same error, and the
// contact list is not reloaded for nothing.
TEST_F(OutlookContactsTest, ImportOfAFolderWithoutContactsFails) {
    write(contacts + "/c.vcf", Card("Team", "KIND:group\r\n"));
    run(CContactConverter::kImport);
    EXPECT_EQ(ui.messages, QStringList{"#:title_error/#:error_msg_convert_fail"});
    EXPECT_EQ(ui.reloads, 0);

    ui.messages.clear();
    store::WriteQvnIni("Outlook", "Path", "Mail\\Nothing");
    run(CContactConverter::kImport);
    EXPECT_EQ(ui.messages, QStringList{"#:title_error/#:error_msg_convert_fail"});
}

TEST_F(OutlookContactsTest, ExportUpdatesOnlyTheCardTheKeyNamesAndAddsTheRest) {
    // Two cards equal in the names; only the one with the row's phones is the row's card.
    write(contacts + "/x.vcf",
          Card("Smith;Jo", "TEL;TYPE=WORK:111\r\nPHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\nUID:x\r\n"));
    // The work phone 222 is the only part of the key that differs from the row's 111, so this card
    // must come through without the row's company.
    write(contacts + "/y.vcf", Card("Smith;Jo", "TEL;TYPE=WORK:222\r\nUID:y\r\n"));
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "Smith"},
                {"COMPANYPHONE", "111"},
                {"COMPANY", "Acme"},
                {"JOB", "Chief"},
                {"MEMO1", "a\r\nb"}});
    // No card has this name and phone, so the export has to write a third file for it.
    addContact({{"FIRSTNAME", "New"}, {"LASTNAME", "Person"}, {"HOUSEPHONE", "333"}});
    run(CContactConverter::kExport);
    EXPECT_TRUE(ui.messages.isEmpty());
    const auto x = store::ParseVCard(read(contacts + "/x.vcf"));
    EXPECT_EQ(x->company, "Acme");
    EXPECT_EQ(x->jobTitle, "Chief");
    // The photo has no value in the row being exported; it survives only if the export changes the
    // existing card instead of writing a new one.
    EXPECT_TRUE(read(contacts + "/x.vcf").contains("PHOTO"));
    EXPECT_EQ(store::ParseVCard(read(contacts + "/y.vcf"))->company, "");
    const QStringList files = QDir(contacts).entryList({"*.vcf"}, QDir::Files);
    ASSERT_EQ(files.size(), 3);
    // The name of the added file is not fixed, so each card is read to find the new one. It must
    // also have been given a UID.
    bool added = false;
    for (const QString& f : files) {
        const auto c = store::ParseVCard(read(contacts + "/" + f));
        added = added || (c->firstName == "New" && c->homePhone == "333" && !c->uid.isEmpty());
    }
    EXPECT_TRUE(added);

    run(CContactConverter::kExport); // again: nothing new
    EXPECT_EQ(QDir(contacts).entryList({"*.vcf"}, QDir::Files).size(), 3);
}

// A host whose texts show the numbers put into them.
struct NumbersHost : FakeConverterHost {
    // The placeholders let the numbers show in the text: 4 and 2 give "4 2". A message that fills
    // in only one number leaves "%2" standing, which the expectations then contain literally.
    QString Translate(const QString& key) override { return key + " %1 %2"; }
};

TEST_F(OutlookContactsTest, EveryCardOfAFileStaysOnExportAndIsImported) {
    const QByteArray three = Card("Smith;Jo", "TEL;TYPE=WORK:111\r\nUID:jo\r\n") +
                             Card("Lee;Ann", "TEL;TYPE=WORK:222\r\nORG:Beta\r\n") +
                             Card("Ek;Bo", "TEL;TYPE=WORK:333\r\n");
    write(contacts + "/all.vcf", three);
    write(contacts + "/one.vcf", Card("Oh;Cy", "TEL;TYPE=WORK:444\r\n"));
    // The export changes Ann's card alone; the file keeps all three.
    addContact(
        {{"FIRSTNAME", "Ann"}, {"LASTNAME", "Lee"}, {"COMPANYPHONE", "222"}, {"JOB", "Boss"}});
    run(CContactConverter::kExport);
    const QByteArray after = read(contacts + "/all.vcf");
    // The search begins at 1 to pass over the first card at offset 0, so second and third are the
    // byte offsets where Ann's and Bo's cards begin.
    const qsizetype second = three.indexOf("BEGIN:VCARD", 1);
    const qsizetype third = three.indexOf("BEGIN:VCARD", second + 1);
    // Everything before Ann's card and, in the next check, everything after it must be the same
    // byte for byte; comparing parsed fields would miss a card that was merely written anew.
    EXPECT_TRUE(after.startsWith(three.left(second))) << after.constData();
    EXPECT_TRUE(after.endsWith(three.mid(third))) << after.constData();
    const auto cards = store::ParseVCards(after).contacts;
    ASSERT_EQ(cards.size(), 3u);
    // The row's job is added and the company, which the row leaves empty, stays as the card had
    // it.
    EXPECT_EQ(cards[1].jobTitle, "Boss");
    EXPECT_EQ(cards[1].company, "Beta");
    EXPECT_EQ(QDir(contacts).entryList({"*.vcf"}, QDir::Files).size(), 2); // nothing added

    // The import reads every card and says how many.
    NumbersHost host;
    host.db = &database;
    CContactConverter converter(host);
    converter.m_nKind = CContactConverter::kOutlookContacts;
    converter.m_nDirection = CContactConverter::kImport;
    converter.Convert();
    // Ann's row from above is matched by her card, so the four cards add only Jo, Bo and Cy: 1 + 3
    // = 4 rows.
    EXPECT_EQ(rows(), 4);
    // Four cards read from two files, counted by card and by file separately.
    EXPECT_EQ(host.texts, QStringList{"#:inform_imp_ms_contact_read 4 2"});
}

TEST_F(OutlookContactsTest, ExportOverACardKeepsWhatTheRowLeavesEmptyAndGivesItAUid) {
    // A 2.1 card as Outlook's vCard export writes it.
    write(contacts + "/jo.vcf", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;Jo\r\nFN:Jo Smith\r\n"
                                "ORG:Acme\r\nTEL;WORK;VOICE:111\r\nTEL;WORK;FAX:999\r\n"
                                "ADR;WORK;PREF:;;1 High St;London;;N1;UK\r\n"
                                "EMAIL;PREF;INTERNET:jo@acme.example\r\nEND:VCARD\r\n");
    // The key matches through the name and the work number 111, written in the 2.1 style with bare
    // parameters. Only JOB is new; the other columns are empty and must not erase the fax, address
    // or mail of the card.
    addContact(
        {{"FIRSTNAME", "Jo"}, {"LASTNAME", "Smith"}, {"COMPANYPHONE", "111"}, {"JOB", "Chief"}});
    run(CContactConverter::kExport);
    const auto jo = store::ParseVCard(read(contacts + "/jo.vcf"));
    ASSERT_TRUE(jo);
    EXPECT_EQ(jo->jobTitle, "Chief");
    EXPECT_EQ(jo->company, "Acme");
    EXPECT_EQ(jo->businessFax, "999");
    EXPECT_EQ(jo->street, "1 High St");
    EXPECT_EQ(jo->email, "jo@acme.example");
    // The card had no UID; the export gives it one while updating it.
    EXPECT_FALSE(jo->uid.isEmpty());
}

TEST_F(OutlookContactsTest, ACardOverTheBoundsIsLeftOutAndCounted) {
    // "a;" repeated 40000 times makes a note of 80,000 bytes, which is over the bound. Ann's card
    // follows in the same file to show that only the oversized card is dropped, not the rest of
    // the file.
    write(contacts + "/big.vcf",
          Card("Big;Bo", "NOTE:" + QByteArray("a;").repeated(40000) + "\r\n") +
              Card("Lee;Ann", "TEL;TYPE=CELL:0700\r\n"));
    NumbersHost host;
    host.db = &database;
    CContactConverter converter(host);
    // Leaving out a card does not make the import fail: the result is still 1, and the loss is
    // told only through EndNotes.
    EXPECT_EQ(converter.ImportOutlookContacts("Mail\\Contacts"), 1);
    EXPECT_EQ(rows(), 1);
    // The first note counts one card imported from one file, without the oversized one; the second
    // counts the card left out and has no second number, so its "%2" stays.
    EXPECT_EQ(converter.EndNotes(), (QStringList{"#:inform_imp_ms_contact_read 1 1",
                                                 "#:warning_contact_cards_skipped 1 %2"}));
}

// The result has three values: 1 for success, even where the named folder does not exist
// beforehand, -1 for a folder of another kind, and 0 where the store itself cannot be found.
TEST_F(OutlookContactsTest, ExportResults) {
    CContactConverter converter(ui);
    EXPECT_EQ(converter.ExportOutlookContacts("Mail\\Missing"), 1);
    folder("Mail/Calendar", store::FolderKind::Calendar);
    EXPECT_EQ(converter.ExportOutlookContacts("Mail\\Calendar"), -1);
    store::WriteQvnIni("Contact Store", "Root", root + "/absent");
    EXPECT_EQ(converter.ExportOutlookContacts("Mail\\Contacts"), 0);
}

TEST(SplitAttendeesTest, SplitsAtSemicolonsWithOrWithoutBlank) {
    // The organizer is returned only when both lists are empty; a single optional name already
    // displaces it. A semicolon at the end yields no empty name. In these cases the bracketed
    // "(Sales)" is cut from a required name, while "(Guest)" stays on an optional one.
    struct Case {
        QString organizer, required, optional;
        QStringList names;
    } cases[] = {
        {"Org", "", "", {"Org"}},
        {"Org", "Jo Smith (Sales); Ann Lee", "", {"Jo Smith", "Ann Lee"}},
        {"Org",
         "Jo Smith;Ann Lee;",
         "Bo Ek (Guest);Cy",
         {"Jo Smith", "Ann Lee", "Bo Ek (Guest)", "Cy"}},
        {"Org", "", "Bo", {"Bo"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CContactConverter::SplitAttendees(c.organizer, c.required, c.optional), c.names)
            << c.required.toStdString();
}

// Two nested calendar folders and two contacts for the schedule import. Jo is the one the events
// name; Ann starts with old values, so a test can tell a schedule that was cleared from one that
// was left alone.
class ScheduleTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        calendar = folder("Mail/Calendar", store::FolderKind::Calendar);
        team = folder("Mail/Calendar/Team", store::FolderKind::Calendar);
        addContact({{"FIRSTNAME", "Jo"}, {"LASTNAME", "Smith"}});
        addContact({{"FIRSTNAME", "Ann"},
                    {"LASTNAME", "Lee"},
                    {"SCHEDULEDATE", "old"},
                    {"SCHEDULEMEMO", "old memo"}});
    }
    // A calendar file with one event. Each line in attendees and extra has to end with its own
    // line break, because END:VEVENT follows directly.
    static QByteArray Event(const QByteArray& uid, const QByteArray& start, const QByteArray& end,
                            const QByteArray& summary, const QByteArray& attendees,
                            const QByteArray& extra = {}) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
               "\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\nSUMMARY:" + summary + "\r\n" +
               attendees + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
    }
    // A fixed Thursday, passed to the import as its today, so the events below need not depend on
    // the clock.
    const QDateTime now{QDate(2026, 12, 17), QTime(8, 0)};
    QString calendar, team;
};

TEST_F(ScheduleTest, ImportsTodaysAppointmentsOfTheFolderAndTheFoldersBelow) {
    // A weekly meeting that began two weeks ago, and a later one that names Jo as "SmithJo",
    // which counts only in the chosen folder.
    write(calendar + "/weekly.ics",
          Event("w", "20261203T090000", "20261203T103000", "Board",
                "ATTENDEE;CN=Jo Smith (Sales):mailto:jo@x\r\nATTENDEE;CN=Bo:mailto:bo@x\r\n",
                "RRULE:FREQ=WEEKLY\r\n"));
    // The last name and first name run together are accepted for events in the chosen folder
    // itself; c.ics below uses the same form in Team and adds no line.
    write(calendar + "/late.ics", Event("l", "20261217T140000", "20261217T150000", "Review",
                                        "ORGANIZER;CN=SmithJo:mailto:jo@x\r\n"));
    // Matching ignores case and accepts the last name first, and an optional participant counts
    // like a required one.
    write(team + "/team.ics", Event("t", "20261217T120000", "20261217T130000", "Lunch",
                                    "ATTENDEE;CN=smith jo;ROLE=OPT-PARTICIPANT:mailto:jo@x\r\n"
                                    "ORGANIZER;CN=Org:mailto:o@x\r\n"));
    write(team + "/c.ics", Event("c", "20261217T160000", "20261217T170000", "Chat",
                                 "ORGANIZER;CN=SmithJo:mailto:jo@x\r\n"));
    CContactConverter converter(ui);
    ASSERT_EQ(converter.ImportOutlookSchedule("Mail\\Calendar", now), 1);
    const QString memo = column("SCHEDULEMEMO", "FIRSTNAME = 'Jo'");
    // The lines of the folders below stand first; each new line is put in front.
    QStringList lines = memo.split("\r\n");
    // Three appointments, each closed by a line break, split into three lines and an empty rest:
    // four parts. Chat would make a fifth.
    ASSERT_EQ(lines.size(), 4) << memo.toStdString();
    EXPECT_EQ(lines[0], "12:00 ~ 13:00 => Lunch");
    // Board and Review come from the same folder, and their order is not fixed here, so only their
    // presence is checked.
    EXPECT_TRUE(lines.contains("09:00 ~ 10:30 => Board"));
    EXPECT_TRUE(lines.contains("14:00 ~ 15:00 => Review"));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(column("SCHEDULEDATE", "FIRSTNAME = 'Jo'"), "2026/12/17");
    // A row without an appointment today holds one blank in both columns.
    EXPECT_EQ(column("SCHEDULEDATE", "FIRSTNAME = 'Ann'"), " ");
    EXPECT_EQ(column("SCHEDULEMEMO", "FIRSTNAME = 'Ann'"), " ");
}

TEST_F(ScheduleTest, AnEventRepeatingBeyondTheLimitsIsLeftOutAndCounted) {
    const QByteArray jo = "ATTENDEE;CN=Jo Smith:mailto:jo@x\r\n";
    // A one-second event repeated every second since 1970 exceeds the limits of the expansion. It
    // stands in the folder below, and the import has to go on to the chosen folder's own event.
    write(team + "/runaway.ics",
          Event("r", "19700101T000000", "19700101T000001", "Spam", jo, "RRULE:FREQ=SECONDLY\r\n"));
    write(calendar + "/real.ics", Event("e", "20261217T100000", "20261217T110000", "Real", jo));
    CContactConverter converter(ui);
    // An event left out does not fail the import; it is counted in one closing note.
    ASSERT_EQ(converter.ImportOutlookSchedule("Mail\\Calendar", now), 1);
    EXPECT_EQ(column("SCHEDULEMEMO", "FIRSTNAME = 'Jo'"), "10:00 ~ 11:00 => Real\r\n");
    ASSERT_EQ(converter.EndNotes().size(), 1);
    EXPECT_TRUE(converter.EndNotes()[0].startsWith("#:warning_sched_events_skipped"));
}

TEST_F(ScheduleTest, AMissingStoreOrFolderLeavesTheSchedulesAlone) {
    CContactConverter converter(ui);
    // Both failures give 0 and must be noticed before any row is touched: a run that went on
    // without appointments would have replaced Ann's old memo with a blank.
    EXPECT_EQ(converter.ImportOutlookSchedule("Mail\\Nowhere", now), 0);
    store::WriteQvnIni("Contact Store", "Root", root + "/absent");
    EXPECT_EQ(converter.ImportOutlookSchedule("Mail\\Calendar", now), 0);
    EXPECT_EQ(column("SCHEDULEMEMO", "FIRSTNAME = 'Ann'"), "old memo");
    // The progress window is not opened either, as there is nothing to work through.
    EXPECT_EQ(ui.progressWindows, 0);
}

TEST_F(ScheduleTest, AMemoTooLongForItsColumnKeepsItsWholeLinesAndIsReported) {
    QByteArray attendees = "ATTENDEE;CN=Jo Smith:mailto:jo@x\r\n";
    // The full conversion imports the events of the real today, not of the fixture's day.
    const QByteArray today = QDate::currentDate().toString("yyyyMMdd").toLatin1();
    // Each event gives a line of 58 or 59 characters with its line break, so twelve make 698. Four
    // lines fit into 255 (at most 236) and a fifth does not.
    for (int i = 0; i < 12; ++i)
        write(calendar + QString("/e%1.ics").arg(i),
              Event("e" + QByteArray::number(i), today + "T100000", today + "T110000",
                    "A long subject for the meeting number " + QByteArray::number(i), attendees));
    CContactConverter converter(ui);
    converter.m_nKind = CContactConverter::kOutlookSchedule;
    converter.m_nDirection = CContactConverter::kImport;
    // Convert reads the schedule's folder from a section of its own, not from the one the contacts
    // use.
    store::WriteQvnIni("Outlook Schedule", "Path", "Mail\\Calendar");
    converter.Convert();
    const QString memo = column("SCHEDULEMEMO", "FIRSTNAME = 'Jo'");
    EXPECT_LE(memo.size(), 255);
    // The cut falls between lines: a memo chopped at exactly 255 characters would end in the
    // middle of the fifth line.
    EXPECT_TRUE(memo.endsWith("\r\n"));
    // The count is of shortened values, not of lines dropped: one memo lost eight lines and counts
    // once.
    EXPECT_EQ(converter.CutValues(), 1);
    EXPECT_EQ(ui.texts.size(), 1);
    EXPECT_EQ(ui.reloads, 1);
}

TEST_F(ScheduleTest, WritesOnlyTheRowsWhoseScheduleChangesAFewHundredAtATime) {
    {
        // One transaction around the inserts spares a commit for each of the 1200 rows.
        db::Transaction t(database);
        for (int i = 0; i < 1200; ++i)
            database.execute("INSERT INTO PhoneBook (FIRSTNAME, LASTNAME) VALUES (?, ?)",
                             {QString("P%1").arg(i), QString("Q%1").arg(i)});
        t.commit();
    }
    write(calendar + "/m.ics", Event("m", "20261217T100000", "20261217T110000", "Plan",
                                     "ATTENDEE;CN=P7 Q7:mailto:p@x\r\n"));
    int commits = 0;
    // SQLite calls the hook at each commit, which shows how many transactions the import used.
    // Returning 0 lets the commit go on; any other value would turn it into a rollback.
    sqlite3_commit_hook(
        database.handle(),
        [](void* count) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &commits);
    // The rows the import changed, and the transactions it took.
    const auto import = [&](const QDateTime& when) {
        commits = 0;
        // SQLite counts changes from the opening of the connection, so the rows of one run are the
        // difference between two readings.
        const sqlite3_int64 before = sqlite3_total_changes64(database.handle());
        CContactConverter converter(ui);
        EXPECT_EQ(converter.ImportOutlookSchedule("Mail\\Calendar", when), 1);
        return std::pair(int(sqlite3_total_changes64(database.handle()) - before), commits);
    };
    // A run told to stop keeps the batches it wrote; at first every row changes (to a blank, or
    // to today's lines).
    schedule::CScheduleBook book(database);
    // The callback returns true to go on. A total of 0 means the number of rows is not known yet
    // and must not stop the run; once the first 500 rows are written it returns false.
    const schedule::Outcome stopped =
        schedule::Run({root, "Mail\\Calendar", now.date()}, book,
                      [](int written, int total) { return total == 0 || written < 500; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.rowsWritten, 500);
    // The fixture's two contacts and the 1200 added make 1202 rows. The stopped run kept 500, so
    // 702 are left, written as batches of 500 and 202.
    EXPECT_EQ(import(now), std::pair(702, 2));
    EXPECT_EQ(column("SCHEDULEMEMO", "FIRSTNAME = 'P7'"), "10:00 ~ 11:00 => Plan\r\n");
    // Nothing differs any more, so the run writes no row and does not even open a transaction that
    // commits.
    EXPECT_EQ(import(now), std::pair(0, 0));
    // The next day only the row whose meeting was the day before.
    EXPECT_EQ(import(now.addDays(1)), std::pair(1, 1));
    EXPECT_EQ(column("SCHEDULEMEMO", "FIRSTNAME = 'P7'"), " ");
    // The hook points at the local count, while the database belongs to the fixture and is used
    // after this test body ends, so it has to be removed first.
    sqlite3_commit_hook(database.handle(), nullptr, nullptr);
}

TEST_F(ScheduleTest, TheImportThreadWritesThroughAConnectionOfItsOwn) {
    db::Database file;
    // The job is given a path, not an open connection, so this test needs a database in a file
    // that a second connection can open.
    ASSERT_TRUE(qvn::OpenQvnDatabase(file, storeDir.filePath("QVN.mdb"), 16));
    addContactTo(file, {{"FIRSTNAME", "Jo"}, {"LASTNAME", "Smith"}});
    write(calendar + "/m.ics", Event("m", "20261217T100000", "20261217T110000", "Plan",
                                     "ATTENDEE;CN=Jo Smith:mailto:jo@x\r\n"));
    const schedule::Request request{root, "Mail\\Calendar", now.date()};
    CScheduleImportJob job;
    // Empty until the callback has run, which is how the wait below knows that the job is
    // finished.
    std::optional<schedule::Outcome> outcome;
    const auto run = [&] {
        return job.Start(request, file.path(), {},
                         [&](const schedule::Outcome& o) { outcome = o; });
    };
    ASSERT_TRUE(run());
    EXPECT_FALSE(run()); // one at a time
    ASSERT_TRUE(testenv::WaitUntil([&] {
        // The outcome reaches this thread as a posted message, so the wait has to dispatch
        // messages itself; merely sleeping would run into the deadline.
        msg::dispatchPosted();
        return outcome.has_value();
    }));
    EXPECT_EQ(outcome->result, 1);
    EXPECT_FALSE(outcome->stopped);
    EXPECT_EQ(outcome->rowsWritten, 1);
    // Read through this test's own connection, so the line is seen only if the job has committed
    // it.
    EXPECT_EQ(file.scalar("SELECT SCHEDULEMEMO FROM PhoneBook").toString(),
              "10:00 ~ 11:00 => Plan\r\n");
    EXPECT_FALSE(job.IsRunning());
}

class MdbTest : public ExchangeTest {
protected:
    // One converter serves a whole test, so kind, direction and the chosen file stay set from one
    // step to the next unless the test changes them.
    CContactConverter converter{ui};
};

TEST_F(MdbTest, ChoicesOfTheProgramsOwnFilesAreRefusedByTheirCanonicalPath) {
    const QString data = paths::dataDir();
    // The path takes a detour through "." and "sub/.." and leaves out the ending. Compared as
    // plain text it would differ from the program's own QVN.mdb; resolved, it is the same file.
    ui.file = data + "/./sub/../QVN";
    converter.m_nKind = CContactConverter::kMdb;
    converter.m_nDirection = CContactConverter::kExport;
    EXPECT_FALSE(converter.SelectFileAndConvert());
    EXPECT_EQ(ui.messages, QStringList{"#:title_error/#:error_msg_notallowed_over_main_mdb"});

    ui.messages.clear();
    // An export may name a new file, but an import needs one that exists, so the absent file is
    // refused before any conversion.
    ui.file = storeDir.path() + "/absent.mdb";
    converter.m_nDirection = CContactConverter::kImport;
    EXPECT_FALSE(converter.SelectFileAndConvert());
    EXPECT_EQ(ui.messages, QStringList{"#:title_error/#:error_msg_invalid_filename"});
}

TEST_F(MdbTest, ExportThenImportMergesByTheExactKey) {
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "O'Neil"},
                {"COMPANY", "Acme"},
                {"PHYSICALSTATION", "201"},
                {"UNIQUE_ID", "u1"}});
    addContact({{"FIRSTNAME", "Ann"}, {"MOBILEPHONE", "0700"}});
    // Chosen without an ending; the export adds .mdb, and the file is opened under that name
    // below.
    ui.file = storeDir.path() + "/contacts";
    converter.m_nKind = CContactConverter::kMdb;
    converter.m_nDirection = CContactConverter::kExport;
    ASSERT_TRUE(converter.SelectFileAndConvert());
    db::Database other;
    other.open(storeDir.path() + "/contacts.mdb");
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM PhoneBook").toInt(), 2);
    // The station 201 is not carried into the exported file, whereas UNIQUE_ID goes along
    // unchanged. The quote in O'Neil has to survive the export too.
    EXPECT_EQ(
        other.scalar("SELECT PHYSICALSTATION FROM PhoneBook WHERE FIRSTNAME = 'Jo'").toString(),
        "");
    EXPECT_EQ(
        other.scalar("SELECT UNIQUE_ID FROM PhoneBook WHERE LASTNAME = ?", {"O'Neil"}).toString(),
        "u1");
    // The file gains a row and a richer value; an empty value there changes nothing here.
    other.execute("UPDATE PhoneBook SET COMPANY = '' , CITY = 'Bath' WHERE FIRSTNAME = 'Jo'");
    other.execute("INSERT INTO PhoneBook (FIRSTNAME) VALUES ('Bo')");
    // This row has neither a name nor a phone, so there is no key to match or add it by, and the
    // import passes over it.
    other.execute("INSERT INTO PhoneBook (CITY) VALUES ('keyless')");
    // Closed so that the import opens the file with no other connection on it.
    other.close();

    converter.m_nDirection = CContactConverter::kImport;
    ASSERT_TRUE(converter.SelectFileAndConvert());
    // Jo and Ann are matched by their keys and only Bo is added; the keyless row would have made
    // four.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(column("COMPANY", "FIRSTNAME = 'Jo'"), "Acme");
    EXPECT_EQ(column("CITY", "FIRSTNAME = 'Jo'"), "Bath");
    // The station does not follow the rule for empty values: COMPANY keeps Acme, but the 201
    // stored at the start is gone after the import.
    EXPECT_EQ(column("PHYSICALSTATION", "FIRSTNAME = 'Jo'"), "");
    EXPECT_EQ(ui.reloads, 1);
    // Convert runs again on the file chosen before, without asking for it; Bo now has a row and is
    // matched as well.
    converter.Convert(); // again: nothing new
    EXPECT_EQ(rows(), 3);
}

TEST(GoldMineAccountTest, ANumberInUseEndsInACounter) {
    const QDate day(2024, 12, 14);
    // The date takes 14 characters here and the name at most 6, which makes 20. "AcmeJo" just
    // fits, while "Acme Corporation Jo" is cut to "Acme C".
    EXPECT_EQ(CContactConverter::MakeGoldMineAccountNo("AcmeJo", day), "2024December14AcmeJo");
    EXPECT_EQ(CContactConverter::MakeGoldMineAccountNo("Acme Corporation Jo", day),
              "2024December14Acme C");
    // The counter starts at 2 and takes the place of the last character, as the 20 are already
    // full: AcmeJo is in use, AcmeJ2 too, so AcmeJ3 is the first free number.
    QStringList used{"2024December14AcmeJo", "2024December14AcmeJ2"};
    const auto taken = [&used](const QString& n) {
        return used.contains(n);
    };
    EXPECT_EQ(CContactConverter::MakeGoldMineAccountNo("AcmeJo", day, taken),
              "2024December14AcmeJ3");
    // A number not in use gets no counter, even when a check for used numbers is given.
    EXPECT_EQ(CContactConverter::MakeGoldMineAccountNo("Jo", day, taken), "2024December14Jo");
}

} // namespace
