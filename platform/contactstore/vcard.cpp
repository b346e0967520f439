#include "contactstore/vcard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QUuid>

#include <libebook-contacts/libebook-contacts.h>

#include <array>
#include <memory>

namespace store {

namespace {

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

QString PhoneValue(EVCardAttribute* attr) {
    QString value = Value(attr).trimmed();
    if (value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        value = value.mid(4);
    return value;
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

Mapped MapCard(EVCard* card) {
    Mapped m;
    const auto first = [](EVCardAttribute*& slot, EVCardAttribute* attr) {
        if (!slot)
            slot = attr;
    };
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
        else if (name == QLatin1String("TEL")) {
            const int slot = PhoneSlot(attr);
            if (slot >= 0)
                first(m.tel[size_t(slot)], attr);
        }
    }
    return m;
}

CardPtr CardOf(const QByteArray& text) {
    if (!text.contains("BEGIN:VCARD") && !text.contains("begin:vcard"))
        return nullptr;
    return CardPtr(e_vcard_new_from_string(text.constData()));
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

// Replaces `old` (when there is one) by a new attribute with the values, or removes it when
// every value is empty.
void Replace(EVCard* card, EVCardAttribute* old, const char* name, const QStringList& values,
             const QStringList& types = {}) {
    if (old)
        e_vcard_remove_attribute(card, old);
    bool any = false;
    for (const QString& v : values)
        any = any || !v.isEmpty();
    if (any)
        e_vcard_append_attribute(card, NewAttribute(name, values, types));
}

} // namespace

std::optional<Contact> ParseVCard(const QByteArray& text) {
    CardPtr card = CardOf(text);
    if (!card)
        return std::nullopt;
    const Mapped m = MapCard(card.get());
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
        c.uid = Value(m.uid);
    c.isGroup = m.group;
    QString* phones[kSlotCount] = {&c.businessPhone, &c.homePhone, &c.mobilePhone, &c.businessFax};
    for (int i = 0; i < kSlotCount; ++i) {
        if (m.tel[size_t(i)])
            *phones[i] = PhoneValue(m.tel[size_t(i)]);
    }
    return c;
}

QByteArray FormatVCard(const Contact& contact, const QByteArray& original) {
    CardPtr card = CardOf(original);
    if (!card)
        card.reset(e_vcard_new());
    const Mapped m = MapCard(card.get());

    QStringList n = m.n ? Values(m.n) : QStringList();
    while (n.size() < 5)
        n << QString();
    n[0] = contact.lastName;
    n[1] = contact.firstName;
    Replace(card.get(), m.n, "N", n);
    QString fn = QStringList{contact.firstName, contact.lastName}.join(QLatin1Char(' ')).trimmed();
    if (fn.isEmpty())
        fn = contact.company;
    if (fn.isEmpty() && m.fn)
        fn = Value(m.fn);
    Replace(card.get(), m.fn, "FN", {fn});
    Replace(card.get(), m.org, "ORG", {contact.company, contact.department});
    Replace(card.get(), m.title, "TITLE", {contact.jobTitle});

    QStringList adr = m.adr ? Values(m.adr) : QStringList();
    while (adr.size() < 7)
        adr << QString();
    adr[2] = contact.street;
    adr[3] = contact.city;
    adr[4] = contact.state;
    adr[5] = contact.postalCode;
    adr[6] = contact.country;
    if (contact.street.isEmpty() && contact.city.isEmpty() && contact.state.isEmpty() &&
        contact.postalCode.isEmpty() && contact.country.isEmpty())
        adr.clear();
    Replace(card.get(), m.adr, "ADR", adr, {QStringLiteral("WORK")});

    const QString* phones[kSlotCount] = {&contact.businessPhone, &contact.homePhone,
                                         &contact.mobilePhone, &contact.businessFax};
    const QStringList types[kSlotCount] = {{QStringLiteral("WORK")},
                                           {QStringLiteral("HOME")},
                                           {QStringLiteral("CELL")},
                                           {QStringLiteral("WORK"), QStringLiteral("FAX")}};
    for (int i = 0; i < kSlotCount; ++i)
        Replace(card.get(), m.tel[size_t(i)], "TEL", {*phones[i]}, types[i]);

    Replace(card.get(), m.note, "NOTE", {contact.body});
    Replace(card.get(), m.email, "EMAIL", {contact.email}, {QStringLiteral("INTERNET")});
    Replace(card.get(), m.nickname, "NICKNAME", {contact.nickname});
    if (!contact.uid.isEmpty())
        Replace(card.get(), m.uid, "UID", {contact.uid});

    gchar* text = e_vcard_to_string(card.get(), EVC_FORMAT_VCARD_30);
    QByteArray out(text);
    g_free(text);
    return out;
}

std::optional<Contact> ReadCardFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCardBytes)
        return std::nullopt;
    auto contact = ParseVCard(file.readAll());
    if (contact)
        contact->file = QFileInfo(path).absoluteFilePath();
    return contact;
}

namespace {

QByteArray ReadOriginal(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxCardBytes)
        return {};
    return file.readAll();
}

bool Save(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

} // namespace

bool WriteCardFile(const Contact& contact) {
    if (contact.file.isEmpty())
        return false;
    return Save(contact.file, FormatVCard(contact, ReadOriginal(contact.file)));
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
    if (!Save(path, FormatVCard(*contact)))
        return false;
    contact->file = QFileInfo(path).absoluteFilePath();
    return true;
}

} // namespace store
