#include "directory/netchecklist.h"

#include "db/database.h"
#include "directory/qvnschema.h"

#include <QByteArray>

#include <algorithm>
#include <utility>
#include <vector>

QStringList LoadNetCheckList(db::Database& db) {
    // The department's test is the index's own term, and the station's a range of the index;
    // the rows come in the index's order.
    const std::vector<db::Row> rows =
        db.rows(QString("SELECT rowid, STATION FROM %1 WHERE %2 AND STATION > ''")
                    .arg(db::quoteIdentifier(qvn::kPhoneBook), qvn::kNetDepartmentTerm));
    // Ascending byte order of the numbers as the PBX reads them; of equal numbers the first
    // entry's spelling stays.
    struct Number {
        QByteArray bytes;
        qint64 row;
        QString text;
    };
    std::vector<Number> numbers;
    numbers.reserve(rows.size());
    for (const db::Row& r : rows) {
        const QString station = r[1].toString();
        numbers.push_back({station.toLatin1(), r[0].toLongLong(), station});
    }
    std::sort(numbers.begin(), numbers.end(), [](const Number& a, const Number& b) {
        return a.bytes != b.bytes ? a.bytes < b.bytes : a.row < b.row;
    });
    numbers.erase(std::unique(numbers.begin(), numbers.end(),
                              [](const Number& a, const Number& b) { return a.bytes == b.bytes; }),
                  numbers.end());
    QStringList list;
    list.reserve(qsizetype(numbers.size()));
    for (Number& n : numbers)
        list << std::move(n.text);
    return list;
}
