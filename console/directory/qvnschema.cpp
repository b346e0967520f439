#include "directory/qvnschema.h"

#include "common/shared.h"
#include "db/jetsql.h"
#include "db/listorder.h"
#include "directory/phonebookcolumns.h"

#include <QLoggingCategory>

#include <set>

namespace qvn {

namespace schema_detail {

Q_LOGGING_CATEGORY(lcSchema, "tarvo.directory.schema")

struct SpeedTable {
    uint16_t type;
    const char* name;
};

constexpr SpeedTable kSpeedTables[] = {
    {17, "Speed300Hotel"},      {32, "Speed100Office"},    {33, "Speed100Hotel"},
    {48, "Speed300EOffice"},    {49, "Speed300EHotel"},    {64, "SpeedVok300Office"},
    {65, "SpeedVok100Office"},  {80, "Speed20Office"},     {81, "Speed7360Office"},
    {82, "SpeedNrv60Office"},   {83, "Speed20Hotel"},      {84, "SpeedVok600Office"},
    {85, "SpeedVok50AOffice"},  {86, "SpeedVok50BOffice"}, {96, "SpeedTamsaSohoIpOffice"},
    {97, "SpeedVok1200Office"}, {98, "SpeedVok50AHotel"},  {99, "SpeedVok50BHotel"},
    {100, "SpeedVok100Hotel"},  {101, "SpeedVok300Hotel"}, {102, "SpeedVok600Hotel"},
    {103, "SpeedZQ300Office"},  {104, "SpeedZQ100Office"}, {105, "SpeedVok1200Hotel"}};

struct RangeRow {
    uint16_t type;
    SpeedRange range;
};

constexpr RangeRow kSpeedRanges[] = {
    {64, {2000, 4999, "None", ""}},   {65, {200, 999, "None", ""}},
    {80, {2000, 2499, "None", ""}},   {81, {2000, 2499, "None", ""}},
    {82, {2000, 2499, "None", ""}},   {83, {200, 299, "None", ""}},
    {84, {2000, 7950, "None", ""}},   {85, {200, 999, "None", ""}},
    {86, {200, 999, "None", ""}},     {96, {2000, 2499, "None", ""}},
    {97, {20000, 39999, "None", ""}}, {98, {200, 299, "None", ""}},
    {99, {200, 299, "None", ""}},     {100, {200, 299, "None", ""}},
    {101, {200, 799, "None", ""}},    {102, {200, 799, "None", ""}},
    {103, {2000, 4999, "OFF", "1"}},  {104, {2000, 2999, "OFF", "1"}},
    {105, {20000, 31999, "None", ""}}};

// A text column with the case rules of the console's queries and its length limit.
QString textColumn(const QString& name, int limit, const QString& extra = {}) {
    const QString q = db::quoteIdentifier(name);
    return QString("%1 TEXT COLLATE %2%3 CHECK (length(%1) <= %4)")
        .arg(q, db::kJetNoCase, extra.isEmpty() ? QString() : ' ' + extra)
        .arg(limit);
}

template <size_t N>
QString createTextTable(const QString& table, const std::array<const char*, N>& columns) {
    QStringList defs;
    for (const char* c : columns)
        defs << textColumn(c, kTextColumnLimit, "DEFAULT ''");
    return QString("CREATE TABLE %1 (%2)").arg(db::quoteIdentifier(table), defs.join(", "));
}

// The number index: for every PhoneBook row a marker (column 0), and for each of its three
// phone columns every run of at least three digits that ends the column's digits, keyed by the
// row's key. "The column's digits contain D" is then one range of this index (the runs that
// begin with D), whatever the size of the phone book. Compaction keeps row keys (it copies
// tables whole), so the keys stay valid. PhoneBookNumbersCount holds the markers' count.
struct NumberColumn {
    int code;
    const char* name;
};
constexpr NumberColumn kNumberColumns[] = {
    {12, "COMPANYPHONE"}, {16, "HOUSEPHONE"}, {17, "MOBILEPHONE"}};

// INSERT statements that index the row `row` (an alias of PhoneBook) of `from`.
QString indexRows(const QString& row, const QString& from) {
    QString sql;
    for (const NumberColumn& c : kNumberColumns) {
        const QString digits = QString("keep_digits(%1.%2)").arg(row, c.name);
        sql += QString("INSERT OR REPLACE INTO %1 (rid, col, suffix) SELECT %2.rowid, %3, "
                       "substr(%4, n) FROM %5 NumberPositions WHERE n <= length(%4) - 2;")
                   .arg(kPhoneBookNumbers, row)
                   .arg(c.code)
                   .arg(digits, from);
    }
    return sql;
}

void ensureNumberIndex(db::Database& db) {
    const QString pb = db::quoteIdentifier(kPhoneBook);
    bool rebuild = false;
    if (!db.tableExists(kPhoneBookNumbers)) {
        db.executeScript(
            QString("CREATE TABLE %1 (rid INTEGER NOT NULL, col INTEGER NOT NULL, "
                    "suffix TEXT NOT NULL, PRIMARY KEY (rid, col, suffix)) WITHOUT ROWID;"
                    "CREATE INDEX %1_suffix ON %1 (col, suffix);")
                .arg(kPhoneBookNumbers));
        rebuild = true;
    }
    if (!db.tableExists("NumberPositions")) {
        db.execute("CREATE TABLE NumberPositions (n INTEGER PRIMARY KEY)");
        db.execute("WITH RECURSIVE p(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM p WHERE n < ?) "
                   "INSERT INTO NumberPositions SELECT n FROM p",
                   {kTextColumnLimit});
    }
    // How many rows the index has markers for, kept by triggers of its own, so that the check
    // below counts nothing (a file of an earlier version counts them once).
    if (!db.tableExists(kPhoneBookNumbersCount)) {
        db.execute(QString("CREATE TABLE %1 (n INTEGER NOT NULL)").arg(kPhoneBookNumbersCount));
        db.execute(QString("INSERT INTO %1 (n) SELECT count(*) FROM %2 WHERE col = 0")
                       .arg(kPhoneBookNumbersCount, kPhoneBookNumbers));
    }
    const QString marker =
        QString("INSERT OR REPLACE INTO %1 (rid, col, suffix) VALUES (new.rowid, 0, '');")
            .arg(kPhoneBookNumbers);
    db.executeScript(
        QString("CREATE TRIGGER IF NOT EXISTS PhoneBook_numbers_insert AFTER INSERT ON %1 BEGIN "
                "DELETE FROM %2 WHERE rid = new.rowid; %3 %4 END;"
                "CREATE TRIGGER IF NOT EXISTS PhoneBook_numbers_delete AFTER DELETE ON %1 BEGIN "
                "DELETE FROM %2 WHERE rid = old.rowid; END;"
                "CREATE TRIGGER IF NOT EXISTS PhoneBook_numbers_update "
                "AFTER UPDATE OF COMPANYPHONE, HOUSEPHONE, MOBILEPHONE ON %1 BEGIN "
                "DELETE FROM %2 WHERE rid = old.rowid AND col <> 0; %4 END;"
                "CREATE TRIGGER IF NOT EXISTS PhoneBookNumbers_count_insert AFTER INSERT ON %2 "
                "WHEN new.col = 0 BEGIN UPDATE %5 SET n = n + 1; END;"
                "CREATE TRIGGER IF NOT EXISTS PhoneBookNumbers_count_delete AFTER DELETE ON %2 "
                "WHEN old.col = 0 BEGIN UPDATE %5 SET n = n - 1; END;")
            .arg(pb, kPhoneBookNumbers, marker, indexRows("new", ""), kPhoneBookNumbersCount));
    if (!rebuild) {
        // A file changed by a program without the triggers: the index no longer agrees. The
        // rows' count, the first and the last key of either side; each read off an index's end
        // or counted by pages, so a phone book of any size opens in the same time.
        const QString pbProbe =
            QString("SELECT (SELECT count(*) FROM %1) || '/' || ifnull((SELECT min(rowid) FROM "
                    "%1), '') || '/' || ifnull((SELECT max(rowid) FROM %1), '')")
                .arg(pb);
        const QString markers =
            QString("FROM %1 WHERE col = 0 AND suffix = ''").arg(kPhoneBookNumbers);
        const QString indexProbe =
            QString("SELECT (SELECT n FROM %1) || '/' || ifnull((SELECT min(rid) %2), '') || '/' "
                    "|| ifnull((SELECT max(rid) %2), '')")
                .arg(kPhoneBookNumbersCount, markers);
        if (db.scalar(pbProbe) != db.scalar(indexProbe)) {
            // Told apart by counting both sides, as rows and markers: a file whose table pages
            // lost rows quietly (damage the background check reports) reads the same on the
            // indexes and is not written; a count that drifted is put right.
            const QString probe("SELECT count(*) || '/' || ifnull(min(%1), '') || '/' || "
                                "ifnull(max(%1), '') FROM %2");
            rebuild = db.scalar(probe.arg("rowid", pb)) !=
                      db.scalar(probe.arg("rid", QString(kPhoneBookNumbers)) + " WHERE col = 0");
            const QString counted = db.scalar("SELECT count(*) " + markers).toString();
            const QString kept = QString("SELECT n FROM %1").arg(kPhoneBookNumbersCount);
            if (!rebuild && db.scalar(kept).toString() != counted) {
                db.execute(QString("DELETE FROM %1").arg(kPhoneBookNumbersCount));
                db.execute(QString("INSERT INTO %1 (n) VALUES (?)").arg(kPhoneBookNumbersCount),
                           {counted});
            }
        }
    }
    if (rebuild) {
        db.execute(QString("DELETE FROM %1").arg(kPhoneBookNumbers));
        db.execute(QString("INSERT INTO %1 (rid, col, suffix) SELECT rowid, 0, '' FROM %2")
                       .arg(kPhoneBookNumbers, pb));
        db.executeScript(indexRows("p", QString("%1 p,").arg(pb)));
        db.execute(QString("DELETE FROM %1").arg(kPhoneBookNumbersCount));
        db.execute(
            QString("INSERT INTO %1 (n) SELECT count(*) FROM %2").arg(kPhoneBookNumbersCount, pb));
    }
}

bool indexExists(db::Database& db, const QString& name) {
    return db.scalar("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = ?", {name})
               .toInt() > 0;
}

void createPhoneBookIndex(db::Database& db, const QString& field) {
    db.execute(QString("CREATE INDEX %1 ON %2 (%3)")
                   .arg(db::quoteIdentifier(PhoneBookIndex(field)), db::quoteIdentifier(kPhoneBook),
                        db::quoteIdentifier(field)));
}

void createLogViewSortIndex(db::Database& db, const QString& field) {
    db.execute(QString("CREATE INDEX %1 ON %2 (%3, DATE, TIME)")
                   .arg(db::quoteIdentifier(LogViewSortIndex(field)), db::quoteIdentifier(kLogView),
                        LogViewSortKey(field)));
}

// The index `name` of a column, made by `create` when missing; false when it is missing and
// cannot be made (a file that can only be read, a table without the column).
bool ensureIndex(db::Database& db, const QString& name, const char* table, const QString& field,
                 void (*create)(db::Database&, const QString&)) {
    if (indexExists(db, name))
        return true;
    if (db.isReadOnly() || !db.columnNames(table).contains(field, Qt::CaseInsensitive))
        return false;
    create(db, field);
    return true;
}

// The indexes of a few rows each, which the log-on reads: made on a file that lacks them (one
// pass over the table, once); a file that can only be read is searched without them.
void ensureLogOnIndexes(db::Database& db) {
    if (db.isReadOnly())
        return;
    const QString table = db::quoteIdentifier(kPhoneBook);
    db.execute(QString("CREATE INDEX IF NOT EXISTS %1 ON %2 (STATION) WHERE %3")
                   .arg(db::quoteIdentifier(kPhoneBookNetStationIndex), table, kNetDepartmentTerm));
    db.execute(QString("CREATE INDEX IF NOT EXISTS %1 ON %2 (PHYSICALSTATION) WHERE %3")
                   .arg(db::quoteIdentifier(kPhoneBookPortIndex), table, kHasPortTerm));
}

} // namespace schema_detail

using namespace schema_detail;

QString SpeedTableName(uint16_t systemType) {
    for (const SpeedTable& t : kSpeedTables)
        if (t.type == systemType)
            return QString::fromLatin1(t.name);
    return QStringLiteral("Speed300Office");
}

std::optional<SpeedRange> SpeedTableRange(uint16_t systemType) {
    for (const RangeRow& r : kSpeedRanges)
        if (r.type == systemType)
            return r.range;
    return std::nullopt;
}

void EnsurePhoneBook(db::Database& db) {
    if (!db.tableExists(kPhoneBook)) {
        db.execute(createTextTable(kPhoneBook, kPhoneBookColumns));
        // Every column the phone book window lists has an index: the natural order (STATION),
        // the look-ups of every call and station, and each heading's "begins with" filter read
        // ranges of them.
        for (const char* c : phonebook::kListFields)
            createPhoneBookIndex(db, QString::fromLatin1(c));
        // The window sorts its list by its first column at every log-on: a new book keeps that
        // order from the start (a file of an earlier version gets it at the first such sort).
        const QString first = QString::fromLatin1(phonebook::kListFields[0]);
        EnsurePhoneBookSortIndex(db, first, first);
    }
    ensureNumberIndex(db);
    ensureLogOnIndexes(db);
}

bool EnsurePhoneBookIndex(db::Database& db, const QString& field) {
    return ensureIndex(db, PhoneBookIndex(field), kPhoneBook, field, createPhoneBookIndex);
}

QString PhoneBookIndex(const QString& field) {
    return QString("PhoneBook_%1").arg(field);
}

QString ListSortKey(const QString& field, bool indexed) {
    const QString text = QString("ifnull(%1, '')").arg(db::quoteIdentifier(field));
    return QString("%1 COLLATE %2").arg(indexed ? text : "(" + text + " || '')", db::kListOrder);
}

QString PhoneBookSortIndex(const QString& field, const QString& tie) {
    return db::listOrderIndexName(QString("PhoneBook_sort_%1_%2").arg(field, tie));
}

bool EnsurePhoneBookSortIndex(db::Database& db, const QString& field, const QString& tie) {
    const QString name = PhoneBookSortIndex(field, tie);
    if (indexExists(db, name))
        return true;
    const QStringList columns = db.columnNames(kPhoneBook);
    if (db.isReadOnly() || !columns.contains(field, Qt::CaseInsensitive) ||
        !columns.contains(tie, Qt::CaseInsensitive))
        return false;
    db.execute(QString("CREATE INDEX %1 ON %2 (%3, %4)")
                   .arg(db::quoteIdentifier(name), db::quoteIdentifier(kPhoneBook),
                        ListSortKey(field), db::quoteIdentifier(tie)));
    return true;
}

QString LogViewSortKey(const QString& field) {
    // One text whose order under the collation is the list's: "0", the digits' count (four
    // digits; a column holds 255 characters at most), the digits without leading zeros, a blank
    // and the text as written; "1" and the text; "2" for NULL.
    QString key("(CASE WHEN <f> IS NULL THEN '2' WHEN <f> <> '' AND <f> NOT GLOB '*[^0-9]*' "
                "THEN '0' || printf('%04d', length(ltrim(<f>, '0'))) || ltrim(<f>, '0') || ' ' || "
                "<f> ELSE '1' || <f> END) COLLATE ");
    return key.replace(QStringLiteral("<f>"), db::quoteIdentifier(field)) + db::kJetNoCase;
}

QString LogViewSortIndex(const QString& field) {
    return QString("LogView_sort_%1").arg(field);
}

bool EnsureLogViewSortIndex(db::Database& db, const QString& field) {
    return ensureIndex(db, LogViewSortIndex(field), kLogView, field, createLogViewSortIndex);
}

void EnsureLogView(db::Database& db) {
    if (!db.tableExists(kLogView)) {
        db.execute(createTextTable(kLogView, kLogViewColumns));
        // A new log has the index of every column the log book sorts by (the date's below).
        for (const char* c : kLogViewColumns)
            if (QLatin1StringView(c) != QLatin1StringView("DATE"))
                createLogViewSortIndex(db, QString::fromLatin1(c));
    } else {
        // A table of an older layout lacks one or both port columns: each missing one is
        // appended, so every row the call log writes fits.
        const QStringList columns = db.columnNames(kLogView);
        for (const char* c : {"CALLER_PORT", "CALLED_PORT"}) {
            if (!columns.contains(QString::fromLatin1(c), Qt::CaseInsensitive))
                db.execute(QString("ALTER TABLE %1 ADD COLUMN %2")
                               .arg(db::quoteIdentifier(kLogView),
                                    textColumn(c, kTextColumnLimit, "DEFAULT ''")));
        }
    }
    // The log book lists the log by date and time a page at a time, however long it is. When
    // the index is made, rows a program without column defaults left without a date or a time
    // get empty texts (as they read anyway), so the index orders every row.
    const bool indexed = indexExists(db, kLogViewDateTimeIndex);
    // A file that can only be read is listed without it (slower, never refused).
    if (indexed || db.isReadOnly())
        return;
    db::Transaction t(db);
    for (const char* c : {"DATE", "TIME"})
        db.execute(QString("UPDATE %1 SET %2 = '' WHERE %2 IS NULL")
                       .arg(db::quoteIdentifier(kLogView), c));
    db.execute(QString("CREATE INDEX %1 ON %2 (DATE, TIME)")
                   .arg(db::quoteIdentifier(kLogViewDateTimeIndex), db::quoteIdentifier(kLogView)));
    t.commit();
}

void EnsurePSTNSMS(db::Database& db) {
    if (db.tableExists(kPSTNSMS))
        return;
    // NAME and MESSAGE may be empty; PHONENO and RCVEDTIME are required and not empty.
    const QStringList defs{"InternalIndex INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL",
                           textColumn("NAME", 64),
                           textColumn("PHONENO", 40, "NOT NULL") + " CHECK (PHONENO <> '')",
                           textColumn("RCVEDTIME", 25, "NOT NULL") + " CHECK (RCVEDTIME <> '')",
                           textColumn("MESSAGE", 240)};
    db.execute(QString("CREATE TABLE %1 (%2)").arg(db::quoteIdentifier(kPSTNSMS), defs.join(", ")));
}

void CreateSpeedTable(db::Database& db, uint16_t systemType) {
    db.execute(createTextTable(SpeedTableName(systemType), kSpeedColumns));
}

bool EnsureShippedSpeedTable(db::Database& db, uint16_t systemType) {
    if (SpeedTableRange(systemType) || db.tableExists(SpeedTableName(systemType)))
        return false;
    CreateSpeedTable(db, systemType);
    return true;
}

std::vector<int32_t> MissingSpeedNumbers(db::Database& db, uint16_t systemType) {
    const auto range = SpeedTableRange(systemType);
    const QString name = SpeedTableName(systemType);
    if (!range || !db.tableExists(name))
        return {};
    std::set<int32_t> present;
    for (const db::Row& r :
         db.rows(QString("SELECT SPEEDNO FROM %1").arg(db::quoteIdentifier(name))))
        present.insert(StringToInt(r[0].toString()));
    std::vector<int32_t> missing;
    for (int32_t n = range->first; n <= range->last; ++n)
        if (!present.count(n))
            missing.push_back(n);
    return missing;
}

void AddSpeedRows(db::Database& db, uint16_t systemType, std::span<const int32_t> numbers) {
    const auto range = SpeedTableRange(systemType);
    if (!range)
        return;
    db::Transaction t(db);
    db::Statement insert(db, QString("INSERT INTO %1 (SPEEDNO, COTYPE, CONO) VALUES (?, ?, ?)")
                                 .arg(db::quoteIdentifier(SpeedTableName(systemType))));
    for (int32_t n : numbers) {
        insert.bind({QString::number(n), QString(range->coType), QString(range->coNo)});
        insert.step();
    }
    t.commit();
}

void EnsureTables(db::Database& db, uint16_t systemType) {
    db::Transaction t(db);
    EnsurePhoneBook(db);
    EnsureLogView(db);
    EnsurePSTNSMS(db);
    EnsureShippedSpeedTable(db, systemType);
    t.commit();
}

bool OpenQvnDatabase(db::Database& db, const QString& path, uint16_t systemType, QString* error) {
    try {
        db.open(path);
        // The console's own connection keeps the pages it reads: a list walks an index of a
        // large phone book or call log again at every filter and sort (the pages are kept only
        // once read, up to this much).
        db.execute(QString("PRAGMA cache_size = -%1").arg(kPageCacheKiB));
        EnsureTables(db, systemType);
        return true;
    } catch (const db::Error& e) {
        db.close();
        if (error)
            *error = e.text();
        qCWarning(lcSchema) << "database" << path << "not available:" << e.text();
        return false;
    }
}

} // namespace qvn
