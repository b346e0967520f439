/*
 * Ties contact keys to recordset rows and puts texts into a row's columns. A key taken by KeyOf
 * can be looked up with FindExactKey or compared in memory with SameKey. SetGiven hands its
 * non-empty values to SetText, where the column limit is applied.
 */
#include "directory/exchange/phonebookrows.h"

#include "db/jetsql.h"
#include "directory/qvnschema.h"

namespace exchange {

ContactKey KeyOf(const db::Recordset& rs) {
    ContactKey key;
    for (size_t i = 0; i < kKeyColumns.size(); ++i)
        key[i] = rs.text(QLatin1String(kKeyColumns[i]));
    return key;
}

bool IsEmptyKey(const ContactKey& key) {
    for (const QString& v : key) {
        if (!v.isEmpty())
            return false;
    }
    return true;
}

bool FindExactKey(db::Recordset& rs, const ContactKey& key) {
    if (rs.recordCount() == 0)
        return false;
    QStringList terms;
    db::Params params;
    for (size_t i = 0; i < kKeyColumns.size(); ++i) {
        // A NULL field equals the empty text.
        terms << QStringLiteral("IFNULL(%1, '') = ? COLLATE %2")
                     .arg(QLatin1String(kKeyColumns[i]), QLatin1String(db::kJetNoCase));
        // The term's `?` takes the value pushed in the same pass, so terms and params must grow
        // together and in the same order.
        params.push_back(key[i]);
    }
    return rs.findFirst(terms.join(QLatin1String(" AND ")), params);
}

bool SameKey(const ContactKey& a, const ContactKey& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (db::jetCompare(a[i], b[i]) != 0)
            return false;
    }
    return true;
}

void SetText(db::Recordset& rs, const char* column, const QString& value, int* cut) {
    QString v = value;
    if (v.size() > qvn::kTextColumnLimit) {
        v.truncate(qvn::kTextColumnLimit);
        // A cut between the halves of a surrogate pair would leave a lone high surrogate, so that
        // half goes too and the text ends one unit below the limit.
        if (v.back().isHighSurrogate())
            v.chop(1);
        ++*cut;
    }
    rs.setValue(QLatin1String(column), v);
}

void SetGiven(db::Recordset& rs, const char* column, const QString& value, int* cut) {
    if (!value.isEmpty())
        SetText(rs, column, value, cut);
}

QString StoredDate(const QDate& day) {
    return QStringLiteral("%1/%2/%3").arg(day.year(), 4).arg(day.month(), 2).arg(day.day(), 2);
}

QString ProgressText(const QString& operation, const QString& cancelHint) {
    return QStringLiteral("%1 \n%2").arg(operation, cancelHint);
}

} // namespace exchange
