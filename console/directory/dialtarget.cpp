/*
 * Turns the dial entry's text and the shown contact into a DialTarget. ClassifyDialTarget takes
 * one of three paths: when the contact has no number the text itself decides, a text made of dial
 * keys alone is matched against the contact's numbers, and other text takes the first usable
 * number in the ranked order. A common tail then derives the keys, the port and the state from the
 * chosen target and kind. GetDialForm is the conversion a caller can hand in for stored numbers.
 * Nothing is kept between calls.
 */
#include "directory/dialtarget.h"

#include "directory/phonebookdoc.h"
#include "directory/phonebooklookup.h"
#include "stations/stadoc.h"

#include <QRegularExpression>
#include <QStringList>

namespace dialtarget_detail {

bool isDialKey(QChar c) {
    return (c >= '0' && c <= '9') || c == '#' || c == '*';
}

bool inClass(QChar c, int charClass) {
    switch (charClass) {
    case kDialKeys:
        return isDialKey(c);
    case kDialKeysDash:
        return isDialKey(c) || c == '-';
    default:
        return c >= '0' && c <= '9';
    }
}

// The port of a station number; none for an empty text.
uint16_t portOf(const CSTADoc& stations, const QString& number) {
    return number.isEmpty() ? DialTarget::kNoPort : stations.GetPortByNumber(number);
}

// A code letter followed by at least one character of the class: the part after the letter.
QString codeAfter(const QString& upper, QChar letter, int charClass) {
    // The size test comes first because an empty text has no upper[0]. The caller passes
    // upper-case text, so "n12" arrives as "N12" and gives "12", while "N" and "N1A" give an empty
    // result, which means no code.
    if (upper.size() < 2 || upper[0] != letter)
        return {};
    const QString rest = upper.mid(1);
    return CheckDialChars(rest, charClass) ? rest : QString();
}

} // namespace dialtarget_detail

using namespace dialtarget_detail;

bool CheckDialChars(const QString& text, int charClass) {
    for (QChar c : text)
        if (!inClass(c, charClass))
            return false;
    return true;
}

QString KeepDialChars(const QString& text) {
    QString out;
    for (QChar c : text)
        if (isDialKey(c))
            out += c;
    return out;
}

uint8_t KeyCodeOfDialChar(QChar ch) {
    const int key = KeypadKeyOf(ch);
    // "5" is key 4 and so gives 0x94. Real codes start at 0x90, which leaves 0 free to mean no
    // key.
    return key < 0 ? 0 : uint8_t(0x90 + key);
}

int KeypadKeyOf(QChar ch) {
    if (ch >= '1' && ch <= '9')
        return ch.unicode() - '1';
    // "0" follows "9" in the key order, so the result is a position and not the digit's value: "7"
    // gives 6, "0" gives 9.
    if (ch == '0')
        return 9;
    if (ch == '*')
        return 10;
    if (ch == '#')
        return 11;
    return -1;
}

bool IsComplexDial(const QString& text) {
    bool letter = false, dial = false;
    for (QChar c : text) {
        letter = letter || c.isLetter();
        dial = dial || inClass(c, kDialKeysDash);
    }
    // Both kinds must occur: "CALL-ME" is complex because of its dash, "1-800" has no letter and
    // "ABC" has no dial character.
    return letter && dial;
}

bool HasContactText(const ContactInfo& c) {
    return c != ContactInfo();
}

bool IsShownContactText(const ContactInfo& c, const QString& dialText) {
    // Every string contains the empty one, so without this test an empty dial text would match any
    // contact.
    if (dialText.isEmpty())
        return false;
    const QString u = dialText.toUpper();
    for (const QString* field : {&c.address, &c.email, &c.memo, &c.station, &c.company,
                                 &c.department, &c.firstName, &c.lastName, &c.job, &c.nickname}) {
        if (field->compare(u, Qt::CaseInsensitive) == 0 || field->toUpper().contains(u))
            return true;
    }
    const QString d = KeepDigits(dialText);
    // A dial text without digits must stop here, or it would equal a phone field that is empty
    // too.
    if (d.isEmpty())
        return false;
    for (const QString* phone : {&c.companyPhone, &c.homePhone, &c.mobilePhone})
        if (KeepDigits(*phone).compare(d, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString GetDialForm(const QString& stored, const CPhoneBookDoc& book,
                    const QString& internationalCode) {
    // The last three words from the end: local part, area, country.
    const QStringList words =
        stored.trimmed().split(QRegularExpression("[ \n]"), Qt::SkipEmptyParts);
    // Counts words from the end and gives an empty text when there are too few. "+44 (20) 1234"
    // yields "1234" for 0, "(20)" for 1 and "+44" for 2.
    const auto word = [&words](int fromEnd) {
        const qsizetype i = words.size() - 1 - fromEnd;
        return i >= 0 ? words[i].trimmed() : QString();
    };
    const QString local = word(0);
    QString area = word(1);
    const QString country0 = word(2);
    QString country;
    bool hasArea = false;
    if (!area.isEmpty()) {
        // With just two words the first can be a country instead of an area. "+44 1234" goes this
        // way because of its plus sign; a word without one does so when the book knows it as a
        // nation entry. hasArea stays false then, so no empty brackets are written below.
        if (country0.isEmpty() && (area.contains('+') || book.IsNationEntry(area))) {
            country = area.remove('+').trimmed();
            area.clear();
        } else {
            area = area.remove('(').remove(')').trimmed();
            hasArea = true;
            if (!country0.isEmpty())
                country = QString(country0).remove('+').trimmed();
        }
    }

    QString result;
    bool foreign = false;
    // With "00" as international code and 44 not the own country, "+44 (20) 1234" becomes "0044
    // (20) 1234". If 44 is the own country the result is "(20) 1234", and just "1234" if 20 is the
    // own area as well.
    if (!country.isEmpty() && !book.IsCountryCode(country)) {
        result = internationalCode + country;
        foreign = true;
    }
    // A foreign number keeps its area even when the digits equal the own area code, since they
    // belong to another country.
    if (hasArea && (foreign || !book.IsAreaCode(area)))
        result += " (" + area + ")";
    if (!local.isEmpty())
        result += " " + local;
    // The area and local parts bring a leading space, which has to go when nothing stands before
    // them.
    return result.trimmed();
}

DialTarget ClassifyDialTarget(const QString& dialText, const ContactInfo& shown,
                              const DialTargetInputs& in) {
    DialTarget t;
    // The park and network results are set apart from the kind, so they can accompany any of the
    // paths below.
    if (in.parkCommand)
        t.parkCommand = in.parkCommand(dialText);
    t.network = in.stations.IsNetworkNumber(dialText);
    const QString x = KeepDialChars(dialText);
    const auto dialForm = [&in](const QString& stored) {
        return in.dialForm ? in.dialForm(stored) : stored;
    };

    // Only these four fields count: a contact with a name but no number is still handled by the
    // dial text alone.
    const bool hasNumbers = !shown.station.isEmpty() || !shown.mobilePhone.isEmpty() ||
                            !shown.homePhone.isEmpty() || !shown.companyPhone.isEmpty();
    if (!hasNumbers) {
        t.target = x;
        const QString upper = dialText.toUpper();
        // A station match on the kept characters comes before the code letters, and whatever fits
        // none of these tests is an outside number.
        if (portOf(in.stations, x) != DialTarget::kNoPort) {
            t.kind = DialTargetKind::Internal;
        } else if (const QString net = codeAfter(upper, 'N', kDialDigits); !net.isEmpty()) {
            t.kind = DialTargetKind::NetCode;
            t.code = net;
        } else if (const QString hunt = codeAfter(upper, 'H', kDialKeys); !hunt.isEmpty()) {
            t.kind = DialTargetKind::HuntCode;
            t.code = hunt;
        } else {
            t.kind = DialTargetKind::External;
        }
    } else if (CheckDialChars(dialText, kDialKeys)) {
        // A number typed while a contact is shown: the contact's number that holds it.
        t.target = x;
        // Internal with the typed keys is the fallback, kept when the station number equals them
        // or no phone contains them.
        t.kind = DialTargetKind::Internal;
        if (KeepDialChars(shown.station) != x) {
            for (const QString* phone :
                 {&shown.mobilePhone, &shown.homePhone, &shown.companyPhone}) {
                // A part of the number is enough: "1234" finds a mobile number "5551234", and the
                // whole stored number becomes the target. The first hit wins, in the order mobile,
                // home, company.
                if (KeepDialChars(*phone).contains(x)) {
                    t.target = dialForm(*phone);
                    t.kind = DialTargetKind::External;
                    break;
                }
            }
        }
    } else {
        // A name: the contact's numbers in the ranked order.
        t.kind = DialTargetKind::Internal;
        // Empty numbers and unknown codes are passed over, and -1 ends the order early. If nothing
        // is found the target stays empty and the kind Internal, which gives no port below.
        for (int code : in.searchOrder) {
            if (code == -1)
                break;
            QString number;
            if (code == lookup::kStation)
                number = KeepDialChars(shown.station);
            else if (code == lookup::kCompanyPhone)
                number = KeepDialChars(dialForm(shown.companyPhone));
            else if (code == lookup::kHomePhone)
                number = KeepDialChars(dialForm(shown.homePhone));
            else if (code == lookup::kMobilePhone)
                number = KeepDialChars(dialForm(shown.mobilePhone));
            if (number.isEmpty())
                continue;
            t.target = number;
            t.kind = code == lookup::kStation ? DialTargetKind::Internal : DialTargetKind::External;
            break;
        }
    }

    t.complex = IsComplexDial(t.target);
    t.keys = KeepDialChars(t.target);
    // The state is read only for a port that was found; otherwise it stays 0. A number with a link
    // takes its MDN state, any other its station status.
    if (t.kind == DialTargetKind::Internal) {
        t.port = portOf(in.stations, t.keys);
        if (t.port != DialTarget::kNoPort)
            t.state = in.stations.HasLinkByNumber(t.keys) ? in.stations.GetMdnState(t.port)
                                                          : in.stations.GetStationStatus(t.port);
    }
    return t;
}
