#include "contactstore/vcard.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <libebook-contacts/libebook-contacts.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <optional>

namespace store {

namespace {

// ---- The cards of a text, and what reaches the vCard code ----

using Span = std::pair<qsizetype, qsizetype>;

// One line of a text: its bytes without the line break, and where the next line begins. A
// line ends at CR LF, LF or a CR alone, as the vCard code reads them.
struct Line {
    QByteArrayView bytes;
    qsizetype next;
};

Line LineAt(QByteArrayView text, qsizetype pos) {
    qsizetype end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    qsizetype next = end;
    if (next < text.size() && text[next] == '\r')
        ++next;
    if (next < text.size() && text[next] == '\n')
        ++next;
    return {text.sliced(pos, end - pos), next};
}

bool IsFolded(QByteArrayView line) {
    return line.startsWith(' ') || line.startsWith('\t');
}

// Whether a piece of text reads as the word (letter case and surrounding blanks aside).
bool ReadsAs(QByteArrayView text, const char* word) {
    return text.trimmed().compare(QByteArrayView(word), Qt::CaseInsensitive) == 0;
}

// A line that is a card's BEGIN or END line. A folded line (it begins with a blank) continues
// the line before it, whatever it reads, so it never is one.
bool IsLine(QByteArrayView line, const char* word) {
    if (line.startsWith("\xEF\xBB\xBF")) // a byte-order mark before the first card
        line = line.sliced(3);
    return !IsFolded(line) && ReadsAs(line, word);
}

// Each card of a text, from its BEGIN:VCARD line to the end of its END:VCARD line (a card
// nested in another, as a 2.1 AGENT, belongs to the outer one; a card left open runs to the
// end of the text).
std::vector<Span> CardSpans(QByteArrayView text) {
    std::vector<Span> spans;
    int depth = 0;
    qsizetype begin = 0;
    for (qsizetype pos = 0; pos < text.size();) {
        const Line line = LineAt(text, pos);
        if (IsLine(line.bytes, "BEGIN:VCARD")) {
            if (depth++ == 0)
                begin = pos;
        } else if (depth > 0 && IsLine(line.bytes, "END:VCARD") && --depth == 0) {
            spans.push_back({begin, line.next});
        }
        pos = line.next;
    }
    if (depth > 0)
        spans.push_back({begin, text.size()});
    return spans;
}

// A property's name and parameters, as the start of its first line holds them.
struct Head {
    QByteArray name;
    QByteArray kept;    // the name and the parameters that stay, as written
    QByteArray charset; // the CHARSET parameter's value
    bool quotedPrintable = false;
    bool binary = false;  // ENCODING=b or BASE64: bytes, not text
    bool valueType = false; // a VALUE parameter names the value's type
    bool uri = false;       // VALUE=uri (2.1: VALUE=URL)
    bool dropped = false; // a parameter was left out of `kept`
    bool nameOk = true;   // a name the vCard code takes (see GroupedNameOk)
    int parameterValues = 0;
    qsizetype valueStart = -1; // where the value begins in the first line (after the ':')
};

// Finds, a piece of a line at a time, where a property's value begins: at the first ':' that is
// not in a quoted parameter value.
class ValueStartScan {
public:
    // Looks at what `line` gained since the last call; true once the ':' is in it.
    bool Reached(QByteArrayView line) {
        for (; scanned_ < line.size(); ++scanned_) {
            const char ch = line[scanned_];
            if (ch == '"')
                quoted_ = !quoted_;
            else if (ch == ':' && !quoted_)
                return true;
        }
        return false;
    }

private:
    qsizetype scanned_ = 0;
    bool quoted_ = false;
};

// A name after a group ("item1.TEL"), as written, is not empty, does not end with a dot, and
// holds only letters, digits, '-', '_' and '.' (no blank before the parameters or the value);
// a name without a group is taken as it is.
bool GroupedNameOk(QByteArrayView name) {
    const qsizetype dot = name.indexOf('.');
    if (dot < 0)
        return true;
    if (name.endsWith('.'))
        return false;
    for (const char ch : name.sliced(dot + 1)) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                           (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == '.';
        if (!plain)
            return false;
    }
    return true;
}

// A parameter's name as written (or a bare word of 2.1, such as "WORK,VOICE"): letters,
// digits, '-', '_', ',' and quotes.
bool ParameterNameOk(QByteArrayView name) {
    for (const char ch : name) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                           (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == ',' ||
                           ch == '"';
        if (!plain)
            return false;
    }
    return true;
}

Head ParseHead(QByteArrayView line) {
    Head head;
    QList<QByteArrayView> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted && (ch == ';' || ch == ':')) {
            parts << line.sliced(start, i - start);
            start = i + 1;
            if (ch == ':') {
                head.valueStart = i + 1;
                break;
            }
        } else if (!quoted && ch == ',') {
            ++head.parameterValues;
        }
    }
    if (parts.isEmpty())
        return head;
    head.name = parts[0].trimmed().toByteArray().toUpper();
    head.nameOk = GroupedNameOk(parts[0]);
    head.kept = parts[0].toByteArray();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArrayView param = parts[i];
        const qsizetype eq = param.indexOf('=');
        const QByteArray key = (eq < 0 ? param : param.first(eq)).trimmed().toByteArray().toUpper();
        const QByteArray value =
            eq < 0 ? QByteArray() : param.sliced(eq + 1).trimmed().toByteArray().toUpper();
        ++head.parameterValues;
        // 2.1 writes bare words ("QUOTED-PRINTABLE") as well as "ENCODING=..."; the vCard code
        // takes the word under any name.
        const QByteArray word = eq < 0 ? key : value;
        if (word == "QUOTED-PRINTABLE") {
            head.quotedPrintable = true;
            head.dropped = true;
            continue;
        }
        if (key == "CHARSET") {
            head.charset = param.sliced(eq + 1).trimmed().toByteArray();
            head.dropped = true;
            continue;
        }
        // "a=b=c" is no parameter; the vCard code makes a parameter of a name of its own. A
        // name with a character a name cannot hold (a blank, "/", a non-ASCII byte) makes that
        // code lose the next property.
        if ((eq >= 0 && !value.startsWith('"') && value.contains('=')) ||
            !ParameterNameOk(eq < 0 ? param : param.first(eq))) {
            head.dropped = true;
            continue;
        }
        head.binary =
            head.binary || ((key == "ENCODING" || eq < 0) && (word == "B" || word == "BASE64"));
        if (key == "VALUE") {
            head.valueType = true;
            head.uri = head.uri || value == "URI" || value == "URL";
        }
        head.kept += ';' + param.toByteArray();
    }
    return head;
}

bool IsUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

// Bytes in a character set; nothing when it is unknown or the bytes are not of it.
std::optional<QString> DecodeAs(QByteArrayView bytes, const char* charset) {
    QStringDecoder decoder(charset);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Text bytes as the header says: in the named character set, else UTF-8, else the Windows
// code page of Western Europe (Latin-1 with its printable characters in place of the control
// range; what a 2.1 card without CHARSET mostly holds), else Latin-1.
QString DecodeText(QByteArrayView bytes, const QByteArray& charset) {
    if (!charset.isEmpty()) {
        if (auto text = DecodeAs(bytes, charset.constData()))
            return *text;
    }
    if (auto text = DecodeAs(bytes, "UTF-8"))
        return *text;
    if (auto text = DecodeAs(bytes, "windows-1252"))
        return *text;
    return QString::fromLatin1(bytes);
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// A quoted-printable value: "=XX" is a byte, "=" at a line's end joins the lines; other line
// breaks (a folded line) are dropped.
QByteArray DecodeQuotedPrintable(QByteArrayView value) {
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char ch = value[i];
        if (ch == '\r' || ch == '\n')
            continue;
        if (ch == '=' && i + 2 < value.size()) {
            const int high = HexDigit(value[i + 1]);
            const int low = HexDigit(value[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        const bool softBreak =
            ch == '=' && (i + 1 == value.size() || value[i + 1] == '\r' || value[i + 1] == '\n');
        if (!softBreak)
            bytes += ch;
    }
    return bytes;
}

// The number of values of a property's value as the vCard code splits them: at each ';' not
// escaped by a backslash, and at each ',' of a CATEGORIES list.
int ValueCount(const QByteArray& name, QByteArrayView value) {
    const bool list = name == "CATEGORIES";
    int count = 1;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\')
            ++i;
        else if (value[i] == ';' || (list && value[i] == ','))
            ++count;
    }
    return count;
}

// The card's text as the vCard code is to read it (quoted-printable values decoded, values in
// other character sets as UTF-8), or nothing when the card is over the bounds.
std::optional<QByteArray> Prepared(QByteArrayView card) {
    if (card.size() > kMaxCardBytes)
        return std::nullopt;
    QByteArray out;
    out.reserve(card.size());
    int properties = 0;
    for (qsizetype pos = 0; pos < card.size();) {
        const Line first = LineAt(card, pos);
        // The property's line with the lines that continue it: after a quoted-printable soft
        // line break, any but the card's end (whole: a blank it begins with is the value's
        // text); otherwise folded ones (beginning with a blank; the line break and the blank
        // dropped, as the vCard code unfolds, so that a name or parameter folded in two reads
        // whole).
        QByteArray logical = first.bytes.toByteArray();
        ValueStartScan scan;
        bool headRead = scan.Reached(logical);
        Head head = headRead ? ParseHead(logical) : Head();
        bool soft = head.quotedPrintable && logical.endsWith('=');
        qsizetype end = first.next;
        while (end < card.size()) {
            const Line line = LineAt(card, end);
            if (soft) {
                if (IsLine(line.bytes, "END:VCARD"))
                    break;
                logical += "\r\n";
                logical += line.bytes;
            } else if (IsFolded(line.bytes)) {
                logical += line.bytes.sliced(1);
            } else {
                break;
            }
            if (!headRead && (headRead = scan.Reached(logical)))
                head = ParseHead(logical);
            soft = head.quotedPrintable && line.bytes.endsWith('=');
            end = line.next;
        }
        if (!headRead)
            head = ParseHead(logical);
        pos = end;
        if (++properties > kMaxCardProperties || head.parameterValues > kMaxPropertyValues)
            return std::nullopt;
        // A line without a value, a group without a name or with a name the vCard code does
        // not take is no property; the vCard code leaks memory on some ("a.b", "a.:x", "a.X=B:x").
        if ((head.valueStart < 0 && !logical.trimmed().isEmpty()) || !head.nameOk)
            continue;
        const bool rewrite =
            head.valueStart >= 0 &&
            (head.dropped || (!head.binary && (head.quotedPrintable || !head.charset.isEmpty() ||
                                               !IsUtf8(logical))));
        const QByteArrayView value = head.valueStart >= 0
                                         ? QByteArrayView(logical).sliced(head.valueStart)
                                         : QByteArrayView();
        if (!rewrite || head.binary) {
            if (ValueCount(head.name, value) > kMaxPropertyValues)
                return std::nullopt;
            // Bytes stay bytes; only a head that lost a parameter is written anew.
            out += rewrite
                       ? DecodeText(head.kept, head.charset).toUtf8() + ':' + value.toByteArray()
                       : logical;
            out += "\r\n";
            continue;
        }
        const QByteArray bytes =
            head.quotedPrintable ? DecodeQuotedPrintable(value) : value.toByteArray();
        QString text = DecodeText(bytes, head.charset);
        if (head.quotedPrintable) {
            // A decoded value's line breaks are written as the escape a value uses for them.
            text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
            text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
        }
        const QByteArray utf8 = text.toUtf8();
        if (ValueCount(head.name, utf8) > kMaxPropertyValues)
            return std::nullopt;
        out += DecodeText(head.kept, head.charset).toUtf8() + ':' + utf8 + "\r\n";
    }
    if (out.size() > 2 * kMaxCardBytes)
        return std::nullopt;
    return out;
}

// ---- The vCard code's cards ----

struct CardDeleter {
    void operator()(EVCard* card) const { g_object_unref(card); }
};
using CardPtr = std::unique_ptr<EVCard, CardDeleter>;

QString FromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString AttributeName(EVCardAttribute* attr) {
    return FromUtf8(e_vcard_attribute_get_name(attr)).toUpper();
}

// The attribute's values (the parts of a structured value), unescaped.
QStringList Values(EVCardAttribute* attr) {
    QStringList values;
    for (GList* v = e_vcard_attribute_get_values(attr); v; v = v->next)
        values << FromUtf8(static_cast<const char*>(v->data));
    return values;
}

QString Value(EVCardAttribute* attr, int index = 0) {
    return Values(attr).value(index);
}

// The TYPE parameter's words, lower case; "work,voice" in one value counts as two words, and
// 2.1's bare words ("TEL;WORK") arrive here as TYPE values.
QStringList Types(EVCardAttribute* attr) {
    QStringList types;
    for (GList* p = e_vcard_attribute_get_param(attr, "TYPE"); p; p = p->next) {
        for (const QString& word : FromUtf8(static_cast<const char*>(p->data))
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts))
            types << word.trimmed().toLower();
    }
    return types;
}

// A number as text; a "tel:" address's parameters arrive as further values.
// A text value whole: its parts joined again where a ';' (unescaped, as some programs write
// it) split it.
QString WholeValue(EVCardAttribute* attr) {
    return Values(attr).join(QLatin1Char(';'));
}

QString PhoneValue(EVCardAttribute* attr) {
    const QString value = WholeValue(attr).trimmed();
    if (!value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return value;
    const QStringList parts = value.mid(4).split(QLatin1Char(';'));
    QString number = QUrl::fromPercentEncoding(parts[0].toUtf8());
    for (const QString& part : parts.mid(1)) {
        if (part.startsWith(QLatin1String("ext="), Qt::CaseInsensitive))
            number += QLatin1String(" ext. ") + QUrl::fromPercentEncoding(part.mid(4).toUtf8());
    }
    return number;
}

enum Slot { kBusiness, kHome, kMobile, kFax, kSlotCount };

// The mapped attributes of a card: the first of each kind.
struct Mapped {
    EVCardAttribute* n = nullptr;
    EVCardAttribute* fn = nullptr;
    EVCardAttribute* org = nullptr;
    EVCardAttribute* title = nullptr;
    EVCardAttribute* adr = nullptr;
    EVCardAttribute* note = nullptr;
    EVCardAttribute* email = nullptr;
    EVCardAttribute* nickname = nullptr;
    EVCardAttribute* uid = nullptr;
    std::array<EVCardAttribute*, kSlotCount> tel{};
    bool group = false;
};

int PhoneSlot(EVCardAttribute* attr) {
    const QStringList types = Types(attr);
    const bool work = types.contains(QLatin1String("work"));
    const bool home = types.contains(QLatin1String("home"));
    if (types.contains(QLatin1String("fax")))
        return work || !home ? kFax : -1;
    if (types.contains(QLatin1String("cell")))
        return kMobile;
    if (home)
        return kHome;
    if (work)
        return kBusiness;
    return -1;
}

// Whether a card is of version 4.0, where a property without a TYPE has no default types.
bool IsVersion4(EVCard* card) {
    EVCardAttribute* version = e_vcard_get_attribute(card, "VERSION");
    return version && Value(version).trimmed() == QLatin1String("4.0");
}

Mapped MapCard(EVCard* card) {
    Mapped m;
    const auto first = [](EVCardAttribute*& slot, EVCardAttribute* attr) {
        if (!slot)
            slot = attr;
    };
    // In 2.1 and 3.0 an address without a TYPE has the default types, work among them: it is
    // the business address unless the card has one typed so.
    EVCardAttribute* untypedAdr = nullptr;
    for (GList* a = e_vcard_get_attributes(card); a; a = a->next) {
        auto* attr = static_cast<EVCardAttribute*>(a->data);
        const QString name = AttributeName(attr);
        if (name == QLatin1String("N"))
            first(m.n, attr);
        else if (name == QLatin1String("FN"))
            first(m.fn, attr);
        else if (name == QLatin1String("ORG"))
            first(m.org, attr);
        else if (name == QLatin1String("TITLE"))
            first(m.title, attr);
        else if (name == QLatin1String("NOTE"))
            first(m.note, attr);
        else if (name == QLatin1String("EMAIL"))
            first(m.email, attr);
        else if (name == QLatin1String("NICKNAME"))
            first(m.nickname, attr);
        else if (name == QLatin1String("UID"))
            first(m.uid, attr);
        else if (name == QLatin1String("KIND") || name == QLatin1String("X-ADDRESSBOOKSERVER-KIND"))
            m.group = m.group || Value(attr).trimmed().compare(QLatin1String("group"),
                                                               Qt::CaseInsensitive) == 0;
        else if (name == QLatin1String("ADR") && Types(attr).contains(QLatin1String("work")))
            first(m.adr, attr);
        else if (name == QLatin1String("ADR") && !e_vcard_attribute_get_param(attr, "TYPE"))
            first(untypedAdr, attr);
        else if (name == QLatin1String("TEL")) {
            const int slot = PhoneSlot(attr);
            if (slot >= 0)
                first(m.tel[size_t(slot)], attr);
        }
    }
    if (!m.adr && !IsVersion4(card))
        m.adr = untypedAdr;
    return m;
}

// The vCard code's card of a prepared card text.
CardPtr CardOf(const QByteArray& prepared) {
    return CardPtr(e_vcard_new_from_string(prepared.constData()));
}

Contact ContactOf(EVCard* card) {
    const Mapped m = MapCard(card);
    Contact c;
    if (m.n) {
        c.lastName = Value(m.n, 0);
        c.firstName = Value(m.n, 1);
    }
    if (m.org) {
        c.company = Value(m.org, 0);
        c.department = Value(m.org, 1);
    }
    if (m.title)
        c.jobTitle = Value(m.title);
    if (m.adr) {
        const QStringList adr = Values(m.adr);
        c.street = adr.value(2);
        c.city = adr.value(3);
        c.state = adr.value(4);
        c.postalCode = adr.value(5);
        c.country = adr.value(6);
    }
    if (m.note)
        c.body = Values(m.note).join(QLatin1Char(','));
    if (m.email)
        c.email = Value(m.email).trimmed();
    if (m.nickname)
        c.nickname = Value(m.nickname);
    if (m.uid)
        c.uid = WholeValue(m.uid);
    c.isGroup = m.group;
    QString* phones[kSlotCount] = {&c.businessPhone, &c.homePhone, &c.mobilePhone, &c.businessFax};
    for (int i = 0; i < kSlotCount; ++i) {
        if (m.tel[size_t(i)])
            *phones[i] = PhoneValue(m.tel[size_t(i)]);
    }
    return c;
}

EVCardAttribute* NewAttribute(const char* name, const QStringList& values,
                              const QStringList& types = {}) {
    EVCardAttribute* attr = e_vcard_attribute_new(nullptr, name);
    for (const QString& type : types)
        e_vcard_attribute_add_param_with_value(attr, e_vcard_attribute_param_new("TYPE"),
                                               type.toUtf8().constData());
    for (const QString& value : values)
        e_vcard_attribute_add_value(attr, value.toUtf8().constData());
    return attr;
}

// Sets a mapped property to the contact's values. A value left empty keeps the card's; when
// nothing changes the property stays as it is; a changed one keeps its place and parameters.
// `current` is the card's value as the contact reads it.
void Merge(EVCard* card, EVCardAttribute* old, const char* name, QStringList values,
           const QStringList& types = {}) {
    if (!old) {
        for (const QString& v : values) {
            if (!v.isEmpty()) {
                e_vcard_append_attribute(card, NewAttribute(name, values, types));
                return;
            }
        }
        return;
    }
    const QStringList current = Values(old);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].isEmpty())
            values[i] = current.value(i);
    }
    for (qsizetype i = values.size(); i < current.size(); ++i)
        values << current[i];
    // Parts the card did not have and the contact leaves empty are not added.
    while (values.size() > std::max<qsizetype>(current.size(), 1) && values.last().isEmpty())
        values.removeLast();
    if (values == current)
        return;
    e_vcard_attribute_remove_values(old);
    for (const QString& value : values)
        e_vcard_attribute_add_value(old, value.toUtf8().constData());
}

// The same for a single text that the contact reads in its own way (a number, a note, an
// identifier).
void MergeText(EVCard* card, EVCardAttribute* old, const QString& current, const char* name,
               const QString& value, const QStringList& types) {
    if (value.isEmpty() || (old && value == current))
        return;
    if (!old) {
        e_vcard_append_attribute(card, NewAttribute(name, {value}, types));
        return;
    }
    e_vcard_attribute_remove_values(old);
    // The value is written as text now, not as an address ("tel:", "urn:").
    e_vcard_attribute_remove_param(old, "VALUE");
    e_vcard_attribute_add_value(old, value.toUtf8().constData());
}

// ---- A card's text as written ----

// Whether a property's value is a URI: VALUE=uri says so, or the property's value is a URI
// unless said otherwise and it begins with a scheme ("data:", "https:").
bool IsUriValue(const Head& head, QByteArrayView value) {
    if (head.uri)
        return true;
    if (head.valueType || head.binary)
        return false;
    static constexpr const char* kUriProperties[] = {"PHOTO", "LOGO",      "SOUND",   "KEY",
                                                     "URL",   "SOURCE",    "FBURL",   "CALURI",
                                                     "IMPP",  "CALADRURI", "RELATED", "MEMBER"};
    const QByteArray name = head.name.mid(head.name.lastIndexOf('.') + 1); // after a group
    if (std::none_of(std::begin(kUriProperties), std::end(kUriProperties),
                     [&](const char* uri) { return name == uri; }))
        return false;
    const auto letter = [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    };
    if (value.isEmpty() || !letter(value[0]))
        return false;
    for (const char ch : value.sliced(1)) {
        if (ch == ':')
            return true;
        if (!letter(ch) && !(ch >= '0' && ch <= '9') && ch != '+' && ch != '-' && ch != '.')
            return false;
    }
    return false;
}

// A URI value as it was read: the vCard code writes every value with the escapes of a text
// value, which a URI does not take (a ';' or ',' stays as it is in it).
QByteArray UnescapedUri(QByteArrayView value) {
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() &&
            (value[i + 1] == '\\' || value[i + 1] == ';' || value[i + 1] == ','))
            ++i;
        out += value[i];
    }
    return out;
}

bool ReadsAsBoundary(QByteArrayView piece) {
    return ReadsAs(piece, "BEGIN:VCARD") || ReadsAs(piece, "END:VCARD");
}

// Appends a content line folded into lines of 75 octets, never inside a UTF-8 character. No
// piece of it reads as a card's BEGIN or END line to a reader that trims lines (a value may
// end in "END:VCARD"): where one would, the piece before grows by its blanks and its first
// character.
void AppendFolded(QByteArray& out, QByteArrayView line) {
    constexpr qsizetype kOctets = 75;
    const auto continues = [&](qsizetype at) {
        return at < line.size() && (uchar(line[at]) & 0xC0) == 0x80;
    };
    // The end of the piece from `from` that fits `room` octets.
    const auto pieceEnd = [&](qsizetype from, qsizetype room) {
        if (line.size() - from <= room)
            return line.size();
        qsizetype end = from + room;
        while (end > from && continues(end))
            --end;
        return end > from ? end : from + room;
    };
    // Past the blanks at `at` and the character after them.
    const auto pastNextCharacter = [&](qsizetype at) {
        while (at < line.size() && QByteArrayView(" \t\r\n\v\f").contains(line[at]))
            ++at;
        ++at;
        while (continues(at))
            ++at;
        return std::min(at, line.size());
    };
    qsizetype pos = 0;
    do {
        const qsizetype room = pos == 0 ? kOctets : kOctets - 1;
        qsizetype end = pieceEnd(pos, room);
        if (pos == 0 && end < line.size() && ReadsAsBoundary(line.first(end)))
            end = pastNextCharacter(end);
        if (end < line.size() &&
            ReadsAsBoundary(line.sliced(end, pieceEnd(end, kOctets - 1) - end)))
            end = pastNextCharacter(end);
        if (pos > 0)
            out += ' ';
        out += line.sliced(pos, end - pos);
        out += "\r\n";
        pos = end;
    } while (pos < line.size());
}

// The vCard code's text of a card as the program writes it: every line ended by CR LF, URI
// values as they were read, lines folded by AppendFolded.
QByteArray WrittenText(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype pos = 0; pos < text.size();) {
        const Line first = LineAt(text, pos);
        QByteArray logical = first.bytes.toByteArray();
        pos = first.next;
        while (pos < text.size()) {
            const Line line = LineAt(text, pos);
            if (!IsFolded(line.bytes))
                break;
            logical += line.bytes.sliced(1);
            pos = line.next;
        }
        if (logical.isEmpty())
            continue;
        const Head head = ParseHead(logical);
        if (head.valueStart >= 0) {
            const QByteArrayView value = QByteArrayView(logical).sliced(head.valueStart);
            if (IsUriValue(head, value))
                logical = logical.first(head.valueStart) + UnescapedUri(value);
        }
        AppendFolded(out, logical);
    }
    return out;
}

} // namespace

CardList ParseVCards(const QByteArray& text) {
    CardList list;
    const std::vector<Span> spans = CardSpans(text);
    for (size_t i = 0; i < spans.size(); ++i) {
        const auto prepared =
            Prepared(QByteArrayView(text).sliced(spans[i].first, spans[i].second - spans[i].first));
        if (!prepared) {
            ++list.skipped;
            continue;
        }
        CardPtr card = CardOf(*prepared);
        if (!card)
            continue;
        Contact contact = ContactOf(card.get());
        contact.card = int(i);
        list.contacts.push_back(std::move(contact));
    }
    return list;
}

std::optional<Contact> ParseVCard(const QByteArray& text) {
    CardList list = ParseVCards(text);
    if (list.contacts.empty())
        return std::nullopt;
    return std::move(list.contacts.front());
}

QByteArray FormatVCard(const Contact& contact, const QByteArray& original) {
    CardPtr card;
    if (!original.isEmpty()) {
        const std::vector<Span> spans = CardSpans(original);
        if (spans.empty())
            return {};
        const auto prepared = Prepared(
            QByteArrayView(original).sliced(spans[0].first, spans[0].second - spans[0].first));
        if (!prepared)
            return {};
        card = CardOf(*prepared);
    }
    if (!card)
        card.reset(e_vcard_new());
    const Mapped m = MapCard(card.get());

    QStringList n = m.n ? Values(m.n) : QStringList();
    while (n.size() < 5)
        n << QString();
    n[0] = contact.lastName;
    n[1] = contact.firstName;
    Merge(card.get(), m.n, "N", n);
    // The card's own display name stays; a card without one is given one.
    if (!m.fn) {
        QString fn =
            QStringList{contact.firstName, contact.lastName}.join(QLatin1Char(' ')).trimmed();
        if (fn.isEmpty())
            fn = contact.company;
        Merge(card.get(), nullptr, "FN", {fn});
    }
    Merge(card.get(), m.org, "ORG", {contact.company, contact.department});
    Merge(card.get(), m.title, "TITLE", {contact.jobTitle});

    QStringList adr = m.adr ? Values(m.adr) : QStringList();
    while (adr.size() < 7)
        adr << QString();
    adr[2] = contact.street;
    adr[3] = contact.city;
    adr[4] = contact.state;
    adr[5] = contact.postalCode;
    adr[6] = contact.country;
    if (!m.adr && contact.street.isEmpty() && contact.city.isEmpty() && contact.state.isEmpty() &&
        contact.postalCode.isEmpty() && contact.country.isEmpty())
        adr.clear();
    Merge(card.get(), m.adr, "ADR", adr, {QStringLiteral("WORK")});

    const QString* phones[kSlotCount] = {&contact.businessPhone, &contact.homePhone,
                                         &contact.mobilePhone, &contact.businessFax};
    const QStringList types[kSlotCount] = {{QStringLiteral("WORK")},
                                           {QStringLiteral("HOME")},
                                           {QStringLiteral("CELL")},
                                           {QStringLiteral("WORK"), QStringLiteral("FAX")}};
    for (int i = 0; i < kSlotCount; ++i) {
        EVCardAttribute* tel = m.tel[size_t(i)];
        MergeText(card.get(), tel, tel ? PhoneValue(tel) : QString(), "TEL", *phones[i], types[i]);
    }

    MergeText(card.get(), m.note, m.note ? Values(m.note).join(QLatin1Char(',')) : QString(),
              "NOTE", contact.body, {});
    Merge(card.get(), m.email, "EMAIL", {contact.email}, {QStringLiteral("INTERNET")});
    Merge(card.get(), m.nickname, "NICKNAME", {contact.nickname});
    // A card without a UID, or with an empty one, is given one.
    const QString cardUid = m.uid ? WholeValue(m.uid) : QString();
    const QString uid = !contact.uid.isEmpty() ? contact.uid
                        : !cardUid.isEmpty()   ? cardUid
                                               : QUuid::createUuid().toString(QUuid::WithoutBraces);
    MergeText(card.get(), m.uid, cardUid, "UID", uid, {});

    gchar* text = e_vcard_to_string(card.get(), EVC_FORMAT_VCARD_30);
    QByteArray out = WrittenText(text);
    g_free(text);
    return out;
}

CardList ReadCardFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > kMaxCardFileBytes)
        return {{}, 1};
    CardList list = ParseVCards(file.readAll());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (Contact& c : list.contacts)
        c.file = absolute;
    return list;
}

namespace {

bool WriteWhole(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

} // namespace

CardFileEdit::CardFileEdit(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCardFileBytes)
        return;
    text_ = file.readAll();
    spans_ = CardSpans(text_);
    read_ = true;
}

bool CardFileEdit::Change(const Contact& contact) {
    if (!read_ || contact.card < 0 || size_t(contact.card) >= spans_.size())
        return false;
    const auto found = changed_.find(contact.card);
    const Span span = spans_[size_t(contact.card)];
    const QByteArray original = found != changed_.end()
                                    ? found->second
                                    : text_.sliced(span.first, span.second - span.first);
    QByteArray text = FormatVCard(contact, original);
    if (text.isEmpty())
        return false;
    changed_[contact.card] = std::move(text);
    return true;
}

bool CardFileEdit::Save() {
    if (changed_.empty())
        return true;
    if (!read_)
        return false;
    QByteArray out;
    out.reserve(text_.size());
    qsizetype done = 0;
    for (size_t i = 0; i < spans_.size(); ++i) {
        const auto found = changed_.find(int(i));
        if (found == changed_.end())
            continue;
        out += QByteArrayView(text_).sliced(done, spans_[i].first - done);
        out += found->second;
        done = spans_[i].second;
    }
    out += QByteArrayView(text_).sliced(done);
    return WriteWhole(path_, out);
}

bool AddCardFile(const QString& dir, Contact* contact) {
    if (contact->uid.isEmpty())
        contact->uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The file is named after the identifier when that makes a plain file name.
    QString base = contact->uid;
    for (QChar& ch : base) {
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('_')))
            ch = QLatin1Char('_');
    }
    QString path = QDir(dir).filePath(base + QLatin1String(".vcf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(base + QLatin1Char('-') + QString::number(n) +
                                  QLatin1String(".vcf"));
    if (!WriteWhole(path, FormatVCard(*contact)))
        return false;
    contact->file = QFileInfo(path).absoluteFilePath();
    contact->card = 0;
    return true;
}

} // namespace store
