/*
 * Orders list texts through one comparison, listOrderCompare, which tries both texts as whole
 * numbers and asks a QCollator only when neither is one. SQLite reaches it through the collate
 * callback, with a collator that registerListOrder makes for the connection. listOrderTag sorts
 * the fixed probes with the same comparison and hashes the outcome, so an index's name records how
 * its entries were ordered. dropStaleListOrderIndexes holds those names against the present tag
 * and drops the indexes that end otherwise.
 */
#include "db/listorder.h"

#include "db/database.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace db {

namespace listorder_detail {

int sign(int v) {
    return (v > 0) - (v < 0);
}

// SQLite gives the lengths in bytes, hence the halving into UTF-16 units.
int collate(void* collator, int na, const void* a, int nb, const void* b) {
    // The connection's text as UTF-16 in the machine's byte order: no copy to compare it.
    const QStringView va(static_cast<const char16_t*>(a), qsizetype(na / 2));
    const QStringView vb(static_cast<const char16_t*>(b), qsizetype(nb / 2));
    return listOrderCompare(*static_cast<const QCollator*>(collator), va, vb);
}

void deleteCollator(void* collator) {
    delete static_cast<QCollator*>(collator);
}

// Texts whose order tells collators apart: letter case and accents, punctuation and blanks,
// digits against letters, letters that some languages put elsewhere, other scripts.
const char* const kProbes[] = {
    "a",  "A",  "b",   "B",  "z",  "Z",  "ä",  "Ä",  "å",  "æ",  "ø",  "ö",   "ü",  "ß",
    "ss", "é",  "e",   "è",  "ê",  "ë",  "c",  "ç",  "ch", "cz", "d",  "h",   "i",  "ı",
    "İ",  "l",  "ł",   "ll", "n",  "ñ",  "o",  "œ",  "s",  "š",  "t",  "þ",   "th", "v",
    "w",  "y",  "ÿ",   "x",  "-a", "a-", " a", "a ", "'a", "_",  "~",  "@",   "[",  "{",
    "0a", "9a", "1 2", "½",  "ω",  "Ω",  "ж",  "Ж",  "ア", "あ", "中", "ꭰ", "Ꭰ",  "ǆ",
};

} // namespace listorder_detail

using namespace listorder_detail;

// Takes off one sign and the leading zeros; n stays untouched when another character than 0-9
// follows. `-007` gives sign -1 and digits `7`, while `-0` gives sign 0 and no digits and so
// equals `0`.
bool parseWholeNumber(QStringView v, WholeNumber& n) {
    bool negative = false;
    if (!v.isEmpty() && (v[0] == u'+' || v[0] == u'-')) {
        negative = v[0] == u'-';
        v = v.mid(1);
    }
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return false;
    while (!v.isEmpty() && v[0] == u'0')
        v = v.mid(1);
    n.digits = v;
    n.sign = v.isEmpty() ? 0 : (negative ? -1 : 1);
    return true;
}

// Compares the digits as text, so a number of any length fits. This relies on the leading zeros
// being gone: then the longer number has the larger magnitude. Two negatives turn the result
// round: -12 against -5 has magnitude 1 and returns -1.
int compareWholeNumbers(const WholeNumber& a, const WholeNumber& b) {
    if (a.sign != b.sign)
        return a.sign < b.sign ? -1 : 1;
    int magnitude = 0;
    if (a.digits.size() != b.digits.size())
        magnitude = a.digits.size() < b.digits.size() ? -1 : 1;
    else
        magnitude = sign(a.digits.compare(b.digits)); // equal lengths: digit by digit
    return a.sign < 0 ? -magnitude : magnitude;
}

QCollator listCollator() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

// A result of 0 does not mean the same characters: `007` and `+7` tie, and SQLite then takes them
// as equal wherever this collation applies, in a UNIQUE index too.
int listOrderCompare(const QCollator& collator, QStringView a, QStringView b) {
    WholeNumber na;
    WholeNumber nb;
    const bool numberA = parseWholeNumber(a, na);
    const bool numberB = parseWholeNumber(b, nb);
    if (numberA && numberB)
        return compareWholeNumbers(na, nb);
    if (numberA != numberB)
        return numberA ? -1 : 1;
    return sign(collator.compare(a, b));
}

QString listOrderTag() {
    const QCollator collator = listCollator();
    std::vector<QString> probes;
    for (const char* p : kProbes)
        probes.push_back(QString::fromUtf8(p));
    // Probes the collator holds equal keep their order from kProbes, so the same collator gives
    // the same tag each time.
    std::stable_sort(probes.begin(), probes.end(), [&](const QString& x, const QString& y) {
        return listOrderCompare(collator, x, y) < 0;
    });
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(collator.locale().bcp47Name().toUtf8());
    for (const QString& p : probes)
        hash.addData(QByteArray("\n") + p.toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(8));
}

QString listOrderIndexName(const QString& base) {
    return base + "_" + listOrderTag();
}

void registerListOrder(sqlite3* handle) {
    auto* collator = new QCollator(listCollator());
    // SQLite owns the collator from here on, unless the collation could not be made.
    if (sqlite3_create_collation_v2(handle, kListOrder, SQLITE_UTF16_ALIGNED, collator, collate,
                                    deleteCollator) != SQLITE_OK)
        delete collator;
}

bool dropStaleListOrderIndexes(Database& db) {
    QStringList stale;
    const QString suffix = "_" + listOrderTag();
    // The indexes SQLite makes itself for UNIQUE and PRIMARY KEY have a NULL sql, so the condition
    // passes them over.
    for (const Row& r : db.rows("SELECT name FROM sqlite_schema WHERE type = 'index' AND "
                                "instr(sql, ?) > 0",
                                {QString("COLLATE %1").arg(kListOrder)})) {
        const QString name = r[0].toString();
        if (!name.endsWith(suffix))
            stale << name;
    }
    if (stale.isEmpty())
        return true;
    if (db.isReadOnly())
        return false;
    Transaction t(db);
    for (const QString& name : stale)
        db.execute("DROP INDEX " + quoteIdentifier(name));
    t.commit();
    return true;
}

} // namespace db
