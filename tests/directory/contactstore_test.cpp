// The contact store's folders and the vCard and iCalendar mapping.
#include "contactstore/calendar.h"
#include "contactstore/contactstore.h"
#include "contactstore/vcard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Cards as common contact programs write them.
const QByteArray kCard21 =
    "BEGIN:VCARD\r\nVERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\r\n"
    "TEL;CELL;PREF:+49 170 1234567\r\nTEL;WORK:+49 30 123456\r\n"
    "TEL;HOME;FAX:+49 30 999\r\nEND:VCARD\r\n";
// The home address stands before the work address, and two lines carry the type WORK, one of them
// a fax. A reader that took the first ADR, or matched on WORK alone, would fill the wrong fields.
const QByteArray kCard30 =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Jo;;;\r\nFN:Jo Smith\r\n"
    "ORG:Acme;Sales\r\nTITLE:Manager\r\n"
    "TEL;type=WORK;type=VOICE;type=pref:+44 20 7946 0000\r\n"
    "TEL;type=CELL;type=VOICE:07700 900123\r\nTEL;TYPE=HOME:020 7946 0001\r\n"
    "TEL;TYPE=WORK,FAX:020 7946 0002\r\n"
    "EMAIL;type=INTERNET;type=WORK:jo@acme.example\r\n"
    "ADR;type=HOME:;;9 Home Rd;Bath;;BA1;UK\r\n"
    "ADR;type=WORK:;;1 High St;London;Greater London;N1 1AA;UK\r\n"
    "NOTE:Line one\\nLine two\r\nNICKNAME:Joey\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRg==\r\nUID:abc-123\r\nEND:VCARD\r\n";
// The work number's types sit in one quoted, comma-separated list and its value is a tel: URI, so
// both the quotes and the scheme have to go before the number can be compared.
const QByteArray kCard40 = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:d5c7\r\nFN:Ann Lee\r\n"
                           "N:Lee;Ann;;;\r\nORG:Beta Ltd;Support\r\n"
                           "TEL;TYPE=\"work,voice\";VALUE=uri:tel:+1-555-0100\r\n"
                           "TEL;TYPE=cell:+1 555 0101\r\nEMAIL;TYPE=home:ann@beta.example\r\n"
                           "END:VCARD\r\n";

// Phone types come in three spellings: bare words in 2.1, repeated type= parameters in 3.0 and
// lists in 4.0. All must end up in the same contact fields.
TEST(VCardTest, ReadsCardsOfEveryVersion) {
    const auto c21 = store::ParseVCard(kCard21);
    ASSERT_TRUE(c21);
    // Checks two steps: the quoted-printable bytes C3 BC become the UTF-8 letter ü, and N lists
    // the family name before the given name.
    EXPECT_EQ(c21->firstName, QString::fromUtf8("Jürgen"));
    EXPECT_EQ(c21->lastName, QString::fromUtf8("Müller"));
    EXPECT_EQ(c21->mobilePhone, "+49 170 1234567");
    EXPECT_EQ(c21->businessPhone, "+49 30 123456");
    // A home fax is no business fax and no home phone.
    EXPECT_EQ(c21->businessFax, "");
    EXPECT_EQ(c21->homePhone, "");

    const auto c30 = store::ParseVCard(kCard30);
    ASSERT_TRUE(c30);
    EXPECT_EQ(c30->company, "Acme");
    EXPECT_EQ(c30->department, "Sales");
    EXPECT_EQ(c30->jobTitle, "Manager");
    EXPECT_EQ(c30->businessPhone, "+44 20 7946 0000");
    EXPECT_EQ(c30->mobilePhone, "07700 900123");
    EXPECT_EQ(c30->homePhone, "020 7946 0001");
    // This line is also typed WORK, so FAX has to decide; otherwise it would compete with the
    // voice number for businessPhone.
    EXPECT_EQ(c30->businessFax, "020 7946 0002");
    EXPECT_EQ(c30->email, "jo@acme.example");
    EXPECT_EQ(c30->street, "1 High St"); // the work address, not the home one
    // ADR is split by position: the street is the third part, the region the fifth and the postal
    // code the sixth. The two leading empty parts must be counted.
    EXPECT_EQ(c30->state, "Greater London");
    EXPECT_EQ(c30->postalCode, "N1 1AA");
    // The card holds a backslash and an n here, which the parser turns into a real line break.
    EXPECT_EQ(c30->body, "Line one\nLine two");
    EXPECT_EQ(c30->nickname, "Joey");
    EXPECT_EQ(c30->uid, "abc-123");

    const auto c40 = store::ParseVCard(kCard40);
    ASSERT_TRUE(c40);
    EXPECT_EQ(c40->firstName, "Ann");
    EXPECT_EQ(c40->businessPhone, "+1-555-0100"); // the tel: address's number
    EXPECT_EQ(c40->mobilePhone, "+1 555 0101");
    EXPECT_EQ(c40->email, "ann@beta.example");

    EXPECT_FALSE(store::ParseVCard("not a card"));
    // A group card still gives a contact; callers tell it from a person by the flag, not by a
    // failed parse.
    EXPECT_TRUE(
        store::ParseVCard("BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Team\r\nEND:VCARD\r\n")
            ->isGroup);
}

TEST(VCardTest, WritingOverACardKeepsWhatTheMappingDoesNotCover) {
    auto contact = *store::ParseVCard(kCard30);
    contact.businessPhone = "+44 20 1111";
    contact.jobTitle.clear(); // an empty value keeps the card's
    contact.body = "one;two, three";
    // The old card is passed as the base: lines the contact has no field for are carried over from
    // it, and changed values replace theirs.
    const QByteArray text = store::FormatVCard(contact, kCard30);
    EXPECT_TRUE(text.contains("PHOTO")) << text.constData();
    // The contact's address fields hold the work address, so the home ADR survives just if the
    // writer leaves the other address line alone.
    EXPECT_TRUE(text.contains("9 Home Rd")) << text.constData();
    EXPECT_TRUE(text.contains("TITLE:Manager")) << text.constData();
    // The old work number must be replaced, not kept beside the new one. The remaining old numbers
    // end in 0001 and 0002, so this text can match no other line.
    EXPECT_FALSE(text.contains("7946 0000")) << text.constData();
    const auto back = store::ParseVCard(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->businessPhone, "+44 20 1111");
    EXPECT_EQ(back->homePhone, "020 7946 0001");
    // Semicolons and commas separate values in a vCard; the text comes back whole only if writing
    // escapes them and reading undoes it.
    EXPECT_EQ(back->body, "one;two, three");
    EXPECT_EQ(back->uid, "abc-123");
    EXPECT_EQ(back->street, "1 High St");
}

TEST(ContactStoreTest, FindsFoldersByTheirExactPathOnly) {
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + "/Personal Folders/Contacts/Staff");
    QDir().mkpath(root + "/Personal Folders/Calendar");
    QDir().mkpath(root + "/Other");
    // The mark is given to Contacts alone and before the store is opened. Calendar and Other stay
    // unmarked, so their kinds, checked below, must come from something else.
    store::ContactStore::MarkFolder(root + "/Personal Folders/Contacts",
                                    store::FolderKind::Contacts);
    QFile ics(root + "/Personal Folders/Calendar/a.ics");
    ASSERT_TRUE(ics.open(QIODevice::WriteOnly));
    ics.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // Closing flushes the calendar file to disk before the store looks at the folders.
    ics.close();
    const store::ContactStore s(root);
    ASSERT_TRUE(s.IsOpen());

    // Paths use backslashes, ids use slashes. "Personal Folders\..\Other" would lead to a folder
    // that exists, so finding nothing there shows that dot parts are refused rather than resolved.
    struct Case {
        const char* path;
        const char* id; // empty: nothing found
    } cases[] = {
        {"Personal Folders\\Contacts", "Personal Folders/Contacts"},
        {"Personal Folders\\Contacts\\Staff", "Personal Folders/Contacts/Staff"},
        {"personal folders\\contacts", ""},   // letter case counts
        {"Personal Folders\\Contacts\\", ""}, // a trailing backslash: an empty last part
        {"Personal Folders\\..\\Other", ""},
        {"..\\..", ""},
        {"My Outlook", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto found = s.FindFolder(c.path);
        // A null QString equals an empty one, so a lookup that finds nothing matches the empty id
        // in the table.
        EXPECT_EQ(found ? found->id : QString(), QString(c.id)) << c.path;
    }
    EXPECT_EQ(s.FindFolder("Personal Folders\\Contacts")->kind, store::FolderKind::Contacts);
    EXPECT_EQ(s.FindFolder("Personal Folders\\Calendar")->kind, store::FolderKind::Calendar);
    EXPECT_EQ(s.FindFolder("Other")->kind, store::FolderKind::Other);
    EXPECT_EQ(s.FolderById("Personal Folders/Contacts/Staff")->dir,
              root + "/Personal Folders/Contacts/Staff");
    EXPECT_FALSE(s.FolderById("../x"));
    // Sub-folders come in the order of their names.
    std::vector<QString> names;
    // "Personal Folders" was created before "Other", so creation order would give the reverse of
    // the expected list.
    for (const auto& f : s.TopFolders())
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<QString>{"Other", "Personal Folders"}));
    EXPECT_FALSE(store::ContactStore(root + "/missing").IsOpen());
}

TEST(CalendarTest, ExpandsRepeatsAndReadsAttendees) {
    // A fixed day keeps the expected results independent of the clock.
    const QDate today(2026, 12, 17); // a Thursday
    const QByteArray ics =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
        "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTART:20261203T090000\r\nDTEND:20261203T103000\r\n"
        "RRULE:FREQ=WEEKLY;BYDAY=TH\r\nSUMMARY:Board\r\n"
        "ORGANIZER;CN=Ann Lee:mailto:ann@x.example\r\n"
        "ATTENDEE;CN=Jo Smith;ROLE=REQ-PARTICIPANT:mailto:jo@x.example\r\n"
        "ATTENDEE;CN=Bo Ek;ROLE=OPT-PARTICIPANT:mailto:bo@x.example\r\n"
        "ATTENDEE:mailto:max@x.example\r\nEND:VEVENT\r\n"
        // This week's meeting moved to the afternoon.
        "BEGIN:VEVENT\r\nUID:weekly\r\nRECURRENCE-ID:20261217T090000\r\n"
        "DTSTART:20261217T140000\r\nDTEND:20261217T150000\r\nSUMMARY:Board "
        "(moved)\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:trip\r\nDTSTART;VALUE=DATE:20261216\r\nDTEND;VALUE=DATE:20261219\r\n"
        "SUMMARY:Trip\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:other\r\nDTSTART:20261218T090000\r\nDTEND:20261218T100000\r\n"
        "SUMMARY:Tomorrow\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // Sorting by subject makes the indexes below independent of the order in which the
    // appointments are returned.
    auto list = store::AppointmentsIn(ics, today).appointments;
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.subject < b.subject; });
    // Two, not three: the moved meeting replaces the 09:00 occurrence named by its RECURRENCE-ID,
    // and the event of the 18th lies outside the day.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].subject, "Board (moved)");
    EXPECT_EQ(list[0].start, QDateTime(today, QTime(14, 0)));
    EXPECT_EQ(list[1].subject, "Trip");
    // The trip began the day before, yet counts because it covers today; its start is not cut to
    // the day asked for.
    EXPECT_EQ(list[1].start.date(), QDate(2026, 12, 16));
    // DTEND of an all-day event is exclusive: 20261219 means that the 18th is the last day, and
    // that is what the appointment reports.
    EXPECT_EQ(list[1].end.date(), QDate(2026, 12, 18));

    // The 24th is the fourth Thursday of the series (3, 10, 17, 24). The exception applies to the
    // 17th alone, so subject and time are the series' own again.
    const auto nextWeek = store::AppointmentsIn(ics, today.addDays(7)).appointments;
    ASSERT_EQ(nextWeek.size(), 1u);
    EXPECT_EQ(nextWeek[0].subject, "Board");
    EXPECT_EQ(nextWeek[0].start, QDateTime(today.addDays(7), QTime(9, 0)));
    EXPECT_EQ(nextWeek[0].organizer, "Ann Lee");
    // An attendee without a ROLE counts as required, and one without a CN is shown by address,
    // with mailto: removed.
    EXPECT_EQ(nextWeek[0].requiredAttendees, "Jo Smith; max@x.example");
    EXPECT_EQ(nextWeek[0].optionalAttendees, "Bo Ek");
    // Unreadable input gives an empty list, the same as a day without appointments.
    EXPECT_TRUE(store::AppointmentsIn("garbage", today).appointments.empty());
}

} // namespace
