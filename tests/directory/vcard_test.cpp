// Cards as real programs write them (several to a file, 2.1 with quoted-printable and 8-bit
// values, 4.0 telephone addresses), cards built to stall the vCard code, and writing a card
// back into its file.
#include "contactstore/vcard.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Three cards in one file as python3-vobject 0.9 serializes them (and as khard exports them).
const QByteArray kThreeCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:jo-smith\r\nEMAIL;TYPE=INTERNET:jo@acme.example\r\n"
    "FN:Jo Smith\r\nN:Smith;Jo;;;\r\nORG:Acme\r\nTEL;TYPE=WORK:+44 20 7946 0000\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-lee\r\nEMAIL;TYPE=INTERNET:ann@beta.example\r\n"
    "FN:Ann Lee\r\nN:Lee;Ann;;;\r\nORG:Beta Ltd\r\nTEL;TYPE=WORK:+1 555 0100\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:j\xc3\xbcrgen-m\xc3\xbcller\r\n"
    "EMAIL;TYPE=INTERNET:jm@sued.example\r\nFN:J\xc3\xbcrgen M\xc3\xbcller\r\n"
    "N:M\xc3\xbcller;J\xc3\xbcrgen;;;\r\nORG:Caf\xc3\xa9 S\xc3\xbc"
    "d\r\nTEL;TYPE=WORK:+49 30 123456\r\nEND:VCARD\r\n";

TEST(VCardFilesTest, EveryCardOfAFileIsRead) {
    const store::CardList list = store::ParseVCards(kThreeCards);
    ASSERT_EQ(list.contacts.size(), 3u);
    EXPECT_EQ(list.skipped, 0);
    EXPECT_EQ(list.contacts[0].lastName, "Smith");
    EXPECT_EQ(list.contacts[1].businessPhone, "+1 555 0100");
    EXPECT_EQ(list.contacts[2].company, QString::fromUtf8("Café Süd"));
    EXPECT_EQ(list.contacts[2].card, 2);
    // A byte-order mark before the first card and cards ended by line feeds alone.
    QByteArray lf = "\xEF\xBB\xBF" + kThreeCards;
    lf.replace("\r\n", "\n");
    EXPECT_EQ(store::ParseVCards(lf).contacts.size(), 3u);
    // Lines ended by a CR alone, as classic Mac OS programs write them.
    QByteArray cr = kThreeCards;
    cr.replace("\r\n", "\r");
    const store::CardList mac = store::ParseVCards(cr);
    ASSERT_EQ(mac.contacts.size(), 3u);
    EXPECT_EQ(mac.contacts[2].company, QString::fromUtf8("Café Süd"));
}

TEST(VCardFilesTest, OldCardsDecodeAsTheirWritersMeant) {
    // 2.1 as Android's contacts export writes it: every byte quoted-printable, lines broken
    // softly at 76 characters, the character set named.
    const QByteArray android = "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                               "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=4D=C3=BC=6C=6C=65=72;="
                               "4A=C3=BC=72=67=65=6E;;;\r\n"
                               "TEL;CELL:+49 170 1234567\r\n"
                               "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=45=72=73=74=65=20=5A="
                               "65=69=6C=65=0A=5A=77=65=\r\n"
                               "=69=74=65=20=5A=65=69=6C=65\r\n"
                               "END:VCARD\r\n";
    // 2.1 as Outlook's vCard export writes it: bare quoted-printable words, a soft break in
    // the middle of a word, and 8-bit values in the Windows code page without a CHARSET.
    const QByteArray outlook =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xfcller;J\xfcrgen\r\n"
        "ORG:Caf\xe9 S\xfc"
        "d;Verkauf\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE:Preis 5 \x80=0D=0AZeile zwei ist l=\r\n"
        "ang\r\n"
        "ADR;WORK;QUOTED-PRINTABLE:;;Hauptstra=DFe 1;K=F6ln;;50667;DE\r\n"
        "TEL;WORK;VOICE:0221 123\r\nEND:VCARD\r\n";
    const auto a = store::ParseVCard(android);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->lastName, QString::fromUtf8("Müller"));
    EXPECT_EQ(a->firstName, QString::fromUtf8("Jürgen"));
    EXPECT_EQ(a->body, "Erste Zeile\nZweite Zeile");
    const auto o = store::ParseVCard(outlook);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->lastName, QString::fromUtf8("Müller"));
    EXPECT_EQ(o->company, QString::fromUtf8("Café Süd"));
    EXPECT_EQ(o->department, "Verkauf");
    EXPECT_EQ(o->body, QString::fromUtf8("Preis 5 €\nZeile zwei ist lang"));
    EXPECT_EQ(o->street, QString::fromUtf8("Hauptstraße 1"));
    EXPECT_EQ(o->city, QString::fromUtf8("Köln"));
    EXPECT_EQ(o->businessPhone, "0221 123");
}

TEST(VCardFilesTest, APropertyFoldedInsideItsParametersIsRead) {
    // As python3-vobject 0.9 serializes an address with a label: folded at 75 octets, inside
    // the quoted parameter (which holds a ':' of its own).
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\n"
        "ADR;LABEL=\"Mr. John Q. Public, Esq., Mail Drop: TNE QB, 123 Main Street, An\r\n"
        " y Town, CA 91921-1234, U.S.A.\";TYPE=WORK:;;123 Main Street;Any Town;CA;919\r\n"
        " 21-1234;U.S.A.\r\nFN:John Public\r\nN:Public;John;;;\r\nORG:Acme\r\n"
        "TEL;TYPE=WORK:+1 418 656 9254\r\nEND:VCARD\r\n";
    const auto c = store::ParseVCard(card);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->street, "123 Main Street");
    EXPECT_EQ(c->postalCode, "91921-1234");
    EXPECT_EQ(c->businessPhone, "+1 418 656 9254");
    // Written back, the address and its label stay.
    const auto back = store::ParseVCard(store::FormatVCard(*c, card));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->city, "Any Town");
}

TEST(VCardFilesTest, AParameterWithABlankLosesNoOtherProperty) {
    // A 2.1 card written by hand with a blank after a ';'.
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;Jo\r\nTEL;WORK; VOICE:0221 123\r\n"
        "EMAIL;INTERNET:jo@acme.example\r\nEND:VCARD\r\n";
    const auto c = store::ParseVCard(card);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->businessPhone, "0221 123");
    EXPECT_EQ(c->email, "jo@acme.example");
}

TEST(VCardFilesTest, ATelephoneAddressKeepsItsExtension) {
    // 4.0 as RFC 6350 writes its own example.
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Simon Perreault\r\n"
        "N:Perreault;Simon;;;ing. jr,M.Sc.\r\n"
        "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\r\n"
        "TEL;VALUE=uri;TYPE=\"work,cell,voice,video,text\":tel:+1-418-262-6501\r\n"
        "END:VCARD\r\n";
    const auto c = store::ParseVCard(card);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->businessPhone, "+1-418-656-9254 ext. 102");
    EXPECT_EQ(c->mobilePhone, "+1-418-262-6501");
    // Written back unchanged, the address stays as it was.
    EXPECT_TRUE(store::FormatVCard(*c, card).contains("tel:+1-418-656-9254;ext=102"));
}

TEST(VCardFilesTest, AnAddressWithoutATypeIsTheBusinessAddressUnlessOneIsTyped) {
    // An address without a type, as abook exports it (no VERSION, lines ended by LF).
    const QByteArray abook = "BEGIN:VCARD\nFN:Jo Weber\nN:Weber;Jo\n"
                             "ADR:;Hinterhaus;Stra\xc3\x9f"
                             "e 7;M\xc3\xbcnchen;BY;80331;Deutschland\n"
                             "TEL;HOME:089 123\nEND:VCARD\n";
    const auto card = [](const QByteArray& version, const QByteArray& adr) {
        return "BEGIN:VCARD\r\nVERSION:" + version + "\r\nN:Weber;Jo;;;\r\n" + adr +
               "END:VCARD\r\n";
    };
    const struct {
        const char* what;
        QByteArray card;
        QString street;
    } cases[] = {
        {"abook", abook, QString::fromUtf8("Straße 7")},
        {"2.1", card("2.1", "ADR:;;1 High St;London;;N1;UK\r\n"), "1 High St"},
        {"a typed work address after it",
         card("3.0", "ADR:;;Home Rd 1;Leeds;;;\r\nADR;TYPE=WORK:;;1 High St;London;;;\r\n"),
         "1 High St"},
        {"a home address only", card("3.0", "ADR;TYPE=HOME:;;Home Rd 1;Leeds;;;\r\n"), ""},
        {"4.0, where no type has no default", card("4.0", "ADR:;;1 High St;London;;;\r\n"), ""},
    };
    for (const auto& c : cases) {
        const auto contact = store::ParseVCard(c.card);
        ASSERT_TRUE(contact) << c.what;
        EXPECT_EQ(contact->street, c.street) << c.what;
    }
    const auto jo = store::ParseVCard(abook);
    EXPECT_EQ(jo->city, QString::fromUtf8("München"));
    EXPECT_EQ(jo->postalCode, "80331");
    EXPECT_EQ(jo->country, "Deutschland");
    // Written back with another city, the card keeps its one address, changed.
    store::Contact moved = *jo;
    moved.city = "Augsburg";
    const QByteArray text = store::FormatVCard(moved, abook);
    EXPECT_EQ(text.count("ADR"), 1) << text.constData();
    const auto back = store::ParseVCard(text);
    EXPECT_EQ(back->city, "Augsburg");
    EXPECT_EQ(back->street, QString::fromUtf8("Straße 7"));
}

TEST(VCardFilesTest, AQuotedPrintableSoftBreakEndsAtTheLineEnd) {
    // The line after a soft break begins with a blank: it is the value's text, no fold.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Weber;Jo\r\n"
                            "TITLE;ENCODING=QUOTED-PRINTABLE:ein=\r\n sehr guter Titel\r\n"
                            "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:abc=\r\n def=0A=\r\n"
                            "=C3=BC\r\nEND:VCARD\r\n";
    const auto c = store::ParseVCard(card);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->jobTitle, "ein sehr guter Titel");
    EXPECT_EQ(c->body, QString::fromUtf8("abc def\nü"));
    // The export writes the same text.
    const QByteArray text = store::FormatVCard(*c, card);
    EXPECT_TRUE(text.contains("TITLE:ein sehr guter Titel\r\n")) << text.constData();
    const auto back = store::ParseVCard(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->body, c->body);
}

TEST(VCardFilesTest, AFoldedLineNeverMovesACardsBoundaries) {
    // Eleven cards; the first one's note is folded so that a continuation line reads as a
    // card's BEGIN or END line.
    for (const QByteArray word : {"BEGIN:VCARD", "END:VCARD"}) {
        QByteArray text =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:One;A;;;\r\nNOTE:" + QByteArray(70, 'a') + "\r\n " +
            word + "\r\nTEL;TYPE=WORK:111\r\nORG:Acme\r\nEND:VCARD\r\n";
        for (int i = 2; i <= 11; ++i)
            text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Card" + QByteArray::number(i) +
                    ";B;;;\r\nEND:VCARD\r\n";
        const store::CardList list = store::ParseVCards(text);
        ASSERT_EQ(list.contacts.size(), 11u) << word.constData();
        EXPECT_EQ(list.skipped, 0);
        EXPECT_EQ(list.contacts[0].body, QString(70, u'a') + word);
        EXPECT_EQ(list.contacts[0].businessPhone, "111");
        EXPECT_EQ(list.contacts[0].company, "Acme");
        EXPECT_EQ(list.contacts[10].lastName, "Card11");
        EXPECT_EQ(list.contacts[10].card, 10);
    }
}

// A card within the bounds whose read would stall without them, each followed by a plain one.
TEST(VCardBoundsTest, ACardOverTheBoundsIsSkippedAndCounted) {
    const QByteArray plain = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Plain;Pat;;;\r\nEND:VCARD\r\n";
    const auto card = [](const QByteArray& version, const QByteArray& body) {
        return "BEGIN:VCARD\r\nVERSION:" + version + "\r\nN:Big;Bo;;;\r\n" + body + "END:VCARD\r\n";
    };
    struct Case {
        const char* what;
        QByteArray card;
        int skipped;
    } cases[] = {
        {"40,000 values in one property",
         card("3.0", "NOTE:" + QByteArray("a;").repeated(40000) + "\r\n"), 1},
        {"40,000 values hidden in quoted-printable",
         card("2.1",
              "NOTE;ENCODING=QUOTED-PRINTABLE:" + QByteArray("=3B").repeated(40000) + "\r\n"),
         1},
        {"40,000 items of a category list",
         card("3.0", "CATEGORIES:" + QByteArray("a,").repeated(40000) + "\r\n"), 1},
        {"40,000 parameter values",
         card("3.0", "TEL;TYPE=" + QByteArray("a,").repeated(40000) + ":1\r\n"), 1},
        {"200,000 properties", card("3.0", QByteArray("X-A:a\r\n").repeated(200000)), 1},
        {"a card over its size",
         card("3.0", "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray("QUJD").repeated(300000) + "\r\n"),
         1},
        // At the bounds: read.
        {"values at the bounds",
         card("3.0", ("X-A:" + QByteArray("a;").repeated(store::kMaxPropertyValues - 1) + "\r\n")
                         .repeated(900)),
         0},
        {"a large photo",
         card("3.0", "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray("QUJD").repeated(200000) + "\r\n"),
         0},
    };
    for (const Case& c : cases) {
        const store::CardList list = store::ParseVCards(c.card + plain);
        EXPECT_EQ(list.skipped, c.skipped) << c.what;
        ASSERT_EQ(list.contacts.size(), size_t(2 - c.skipped)) << c.what;
        EXPECT_EQ(list.contacts.back().lastName, "Plain") << c.what;
        EXPECT_EQ(list.contacts.back().card, 1) << c.what;
    }
}

TEST(VCardWriteTest, AnEmptyValueNeverRemovesTheCardsAndACardGetsAUid) {
    // A 2.1 card as Outlook exports it, with what the phone-book row leaves empty.
    const QByteArray outlook = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;Jo\r\nFN:Dr. Jo Smith\r\n"
                               "ORG:Acme;Sales\r\nTITLE:Chief\r\nTEL;WORK;VOICE:111\r\n"
                               "TEL;WORK;FAX:999\r\nADR;WORK;PREF:;;1 High St;London;;N1;UK\r\n"
                               "EMAIL;PREF;INTERNET:jo@acme.example\r\nEND:VCARD\r\n";
    store::Contact row;
    row.firstName = "Jo";
    row.lastName = "Smith";
    row.businessPhone = "111";
    row.jobTitle = "Boss";
    const QByteArray text = store::FormatVCard(row, outlook);
    const auto back = store::ParseVCard(text);
    ASSERT_TRUE(back) << text.constData();
    EXPECT_EQ(back->company, "Acme");
    EXPECT_EQ(back->department, "Sales");
    EXPECT_EQ(back->businessFax, "999");
    EXPECT_EQ(back->street, "1 High St");
    EXPECT_EQ(back->email, "jo@acme.example");
    EXPECT_EQ(back->jobTitle, "Boss");
    EXPECT_FALSE(back->uid.isEmpty());
    EXPECT_TRUE(text.contains("FN:Dr. Jo Smith")) << text.constData();
    EXPECT_TRUE(text.contains("PREF")) << text.constData(); // the parameters stay
    // A card with a UID keeps it, one a program wrote with a bare ';' whole; an empty one is
    // given one.
    EXPECT_EQ(store::ParseVCard(store::FormatVCard(row, text))->uid, back->uid);
    const auto card = [](const QByteArray& uid) {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Jo;;;\r\nUID:" + uid + "\r\nEND:VCARD\r\n";
    };
    EXPECT_EQ(store::ParseVCard(card("42;b"))->uid, "42;b");
    EXPECT_EQ(store::ParseVCard(store::FormatVCard(row, card("42;b")))->uid, "42;b");
    EXPECT_FALSE(store::ParseVCard(store::FormatVCard(row, card("")))->uid.isEmpty());
}

TEST(VCardWriteTest, ChangingOneCardLeavesTheOthersOfItsFileAsTheyWere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("all.vcf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kThreeCards);
    }
    store::CardList list = store::ReadCardFile(path);
    ASSERT_EQ(list.contacts.size(), 3u);
    store::Contact ann = list.contacts[1];
    EXPECT_EQ(ann.file, path);
    ann.jobTitle = "Head of Support";
    ann.company.clear();
    store::CardFileEdit edit(path);
    ASSERT_TRUE(edit.Change(ann));
    ann.department = "Support"; // a second change of the same card builds on the first
    ASSERT_TRUE(edit.Change(ann));
    ASSERT_TRUE(edit.Save());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    const qsizetype second = kThreeCards.indexOf("BEGIN:VCARD", 1);
    const qsizetype third = kThreeCards.indexOf("BEGIN:VCARD", second + 1);
    EXPECT_TRUE(after.startsWith(kThreeCards.left(second)));
    EXPECT_TRUE(after.endsWith(kThreeCards.mid(third)));
    list = store::ReadCardFile(path);
    ASSERT_EQ(list.contacts.size(), 3u);
    EXPECT_EQ(list.contacts[1].jobTitle, "Head of Support");
    EXPECT_EQ(list.contacts[1].company, "Beta Ltd");
    EXPECT_EQ(list.contacts[1].department, "Support");
    EXPECT_EQ(list.contacts[1].uid, "ann-lee");

    store::Contact gone = ann;
    gone.card = 3;
    EXPECT_FALSE(store::CardFileEdit(path).Change(gone));
}

// A card's text with its folded lines joined.
QByteArray Unfolded(QByteArray text) {
    return text.replace("\r\n ", "");
}

TEST(VCardWriteTest, AValueEndingInACardsEndLineIsWrittenSoThatItReadsBackWhole) {
    // Folded at 75 octets as the vCard code writes, the note would continue on a line that
    // reads "END:VCARD"; the properties after it would then be lost to a reader that trims.
    const QByteArray note = QByteArray(70, 'a') + "END:VCARD";
    const QByteArray original =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:One;A;;;\r\nNOTE:" + note + "\r\nEND:VCARD\r\n";
    store::Contact changed = *store::ParseVCard(original);
    changed.company = "Fuzz Co";
    changed.businessFax = "+1 555 0199";
    const QByteArray text = store::FormatVCard(changed, original);
    const QList<QByteArray> lines = text.trimmed().split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_NE(lines[i].trimmed(), "END:VCARD") << text.constData();
        EXPECT_LE(lines[i].size(), 77) << text.constData(); // 75 octets, CR and a blank
    }
    const auto back = store::ParseVCard(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->company, "Fuzz Co");
    EXPECT_EQ(back->businessFax, "+1 555 0199");
    EXPECT_FALSE(back->uid.isEmpty());
    EXPECT_EQ(back->body, QString::fromLatin1(note));
}

TEST(VCardWriteTest, AUriValueIsWrittenAsItWasRead) {
    const QByteArray png = "data:image/png;base64," + QByteArray("iVBORw0KGgo=").repeated(10);
    const QByteArray lines[] = {
        "PHOTO:" + png, // 4.0: a photo is a URI
        "LOGO:" + png,
        "URL:https://a.example/find?a=1;b=2,3",
        "PHOTO;VALUE=uri:https://a.example/p,q;r.png",
        "NOTE:a\\, b\\; c", // a text keeps its escapes
    };
    QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jo Smith\r\nN:Smith;Jo;;;\r\n";
    for (const QByteArray& line : lines)
        card += line + "\r\n";
    card += "END:VCARD\r\n";
    store::Contact jo = *store::ParseVCard(card);
    jo.company = "Acme";
    const QByteArray text = Unfolded(store::FormatVCard(jo, card));
    for (const QByteArray& line : lines)
        EXPECT_TRUE(text.contains("\r\n" + line + "\r\n")) << line.constData() << "\n"
                                                           << text.constData();
    EXPECT_EQ(store::ParseVCard(text)->company, "Acme");
}

} // namespace
