/*
 * Runs SQL on one SQLite connection and turns the engine's result codes into thrown errors. A
 * query text goes through cached, which prepares it or finds it prepared, then bind, step until
 * the rows end, and reset; execute, scalar and rows are that same path with different uses of the
 * rows. Engine errors met while preparing, binding, stepping or running a script end in raise,
 * which records damage on the connection before it throws. Transaction objects share the
 * connection's savepoints_ counter for their names, so they must end in the reverse order of their
 * start.
 */
#include "db/database.h"

#include "db/jetsql.h"
#include "db/listorder.h"
#include "paths/paths.h"

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace db {

namespace database_detail {

Q_LOGGING_CATEGORY(lcDb, "tarvo.db")

} // namespace database_detail

using namespace database_detail;

Error::Error(int code, const QString& text) : std::runtime_error(text.toStdString()), code_(code) {}

bool Error::isDamage() const {
    // Extended codes keep the primary code in their low byte.
    const int primary = code_ & 0xFF;
    // Example: the extended code 267 is 256 + 11, so its low byte is SQLITE_CORRUPT and it counts
    // as damage; this layer's own -1 never does.
    return code_ >= 0 && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB);
}

QString quoteIdentifier(const QString& name) {
    QString q = name;
    // A quote inside the name is doubled so that it cannot end the identifier early: a"b becomes
    // "a""b".
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

// ---- Statement ----

Statement::Statement(Database& db, const QString& sql) : db_(&db) {
    sqlite3* h = db.handle();
    if (!h)
        throw Error(-1, "Database is not open");
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The engine leaves stmt_ null when preparing fails, so this does nothing to the
        // connection's error text, which throwError reads next. The destructor does not run for a
        // constructor that throws.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        db.throwError(rc);
    }
    // A text of only blanks or comments prepares without an error but yields no statement.
    if (!stmt_)
        throw Error(-1, "Empty SQL statement");
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // Each engine statement has one owner: with the source emptied, its destructor finalizes
    // nothing.
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

void Statement::fail(int rc) const {
    db_->throwError(rc);
}

void Statement::bind(const Params& params) {
    // The engine refuses to bind to a statement that is still part way through its rows, so the
    // reset comes first.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    // Checked here because the engine would run a placeholder without a value as NULL and report
    // nothing.
    if (int(params.size()) != sqlite3_bind_parameter_count(stmt_))
        throw Error(SQLITE_RANGE, QString("Statement expects %1 values, got %2")
                                      .arg(sqlite3_bind_parameter_count(stmt_))
                                      .arg(params.size()));
    for (int i = 0; i < int(params.size()); ++i) {
        const QVariant& v = params[size_t(i)];
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(stmt_, i + 1);
            break;
        case QMetaType::QString: {
            const QByteArray u = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes the engine take its own copy; u is gone at the end of this
            // case, before the statement is stepped.
            rc = sqlite3_bind_text(stmt_, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt_, i + 1, v.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            // SQLite integers are signed with 64 bits, so a value above 2^63 - 1 is stored as the
            // negative number of the same bits: 2^64 - 1 is read back as -1.
            rc = sqlite3_bind_int64(stmt_, i + 1, qint64(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, i + 1, v.toDouble());
            break;
        default: {
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // fail throws, so a caller's own reset after its loop is not reached; a cached statement must
    // be left ready for its next use here.
    sqlite3_reset(stmt_);
    fail(rc);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QVariant Statement::value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt_, i);
        // An empty blob has a null pointer and length 0, which gives an empty QByteArray in a
        // valid QVariant, so it stays distinct from NULL.
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, i)));
    }
    case SQLITE_NULL:
        return QVariant();
    default: {
        // The text is fetched before its length because fetching may convert the value, and the
        // length must be that of the converted bytes. Passing the length also keeps text after an
        // embedded zero byte.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)));
    }
    }
}

Row Statement::row() const {
    Row r;
    const int n = columnCount();
    r.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        r.push_back(value(i));
    return r;
}

// ---- Database ----

Database::~Database() {
    close();
}

void Database::open(const QString& path, OpenMode mode) {
    close();
    // close has just emptied path_, so the damaged file is remembered in a field of its own. The
    // paths are compared as written.
    if (path != damagedPath_)
        damage_.clear();
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    // A file made here is this user's alone whatever the umask; the engine gives its journals the
    // rights of their database file.
    if (mode == OpenMode::ReadWriteCreate && !path.isEmpty() && path != QLatin1String(":memory:"))
        paths::createPrivateFile(path);
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The engine usually hands out a handle even when opening fails, and its message must be
        // read before that handle is closed.
        const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString("out of memory");
        sqlite3_close_v2(h);
        throw Error(rc, QString("%1: %2").arg(path, text));
    }
    sqlite3_extended_result_codes(h, 1);
    // Another connection (the background check's copy, the database worker) may hold the file
    // for a moment: a statement waits for it instead of failing.
    sqlite3_busy_handler(h, &Database::onBusy, this);
    registerJetFunctions(h);
    registerListOrder(h);
    // Both fields are set before the first query: cached needs the handle, and markDamaged copies
    // path_ when that query finds damage.
    handle_ = h;
    path_ = path;
    try {
        // Reading the schema now turns a file that is no database into an error of the open.
        scalar("SELECT count(*) FROM sqlite_schema");
    } catch (...) {
        // Leaves the object closed, with path_ empty; a damage mark made by the failed query
        // survives, since close does not touch it.
        close();
        throw;
    }
    try {
        // Before anything is written that would go into an index another collator made.
        dropStaleListOrderIndexes(*this);
    } catch (const Error& e) {
        qCWarning(lcDb) << "indexes of another list order not dropped:" << e.text();
    }
}

int Database::onBusy(void* self, int tries) {
    // The lock is tried again every millisecond, so a wait lasts about as long as the other
    // connection holds the lock (the engine's own waits grow to 100 ms between tries).
    auto& db = *static_cast<Database*>(self);
    const auto now = std::chrono::steady_clock::now();
    // The engine counts tries from 0 for each new wait, so only the first call starts the clock
    // and counts a wait.
    if (tries == 0) {
        db.busySince_ = now;
        ++db.lockWaits_.count;
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::microseconds>(now - db.busySince_).count();
    // 5000 ms are 5,000,000 microseconds here. Returning 0 ends the wait and the statement fails
    // as busy; returning 1 makes the engine try the lock again.
    if (waited >= int64_t(kBusyWaitMs) * 1000)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int64_t slept = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - now)
                              .count();
    db.lockWaits_.totalUs += slept;
    // waited ends where this sleep began, so the two are added: 2200 waited and 1100 slept make a
    // wait of 3300 microseconds so far.
    db.lockWaits_.longestUs = std::max(db.lockWaits_.longestUs, waited + slept);
    return 1;
}

void Database::close() {
    // Cached statements are finalized before their connection closes; with one left open,
    // sqlite3_close_v2 would keep the connection alive until it is gone.
    cache_.clear();
    if (handle_) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
    path_.clear();
}

sqlite3* Database::requireHandle() const {
    if (!handle_)
        throw Error(-1, "Database is not open");
    return handle_;
}

void Database::throwError(int rc, const QString& context) {
    // The message belongs to the connection's latest call, so this must run before anything else
    // uses the handle. Without a handle only the code's general text is left.
    QString text = handle_ ? QString::fromUtf8(sqlite3_errmsg(handle_))
                           : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty())
        text = context + ": " + text;
    raise(Error(rc, text));
}

void Database::raise(const Error& e) {
    // Marking comes before the throw, so whoever catches the error already finds isDamaged() true.
    if (e.isDamage())
        markDamaged(e.text());
    throw e;
}

void Database::markDamaged(const QString& reason) {
    if (isDamaged())
        return;
    // A non-empty damage_ is itself the mark, hence the substitute for an empty reason. It is set
    // before the handler runs, so damage met inside the handler does not call it again.
    damage_ = reason.isEmpty() ? QStringLiteral("damaged") : reason;
    damagedPath_ = path_;
    if (damageHandler_)
        damageHandler_(damage_);
}

bool Database::isReadOnly() const {
    return handle_ && sqlite3_db_readonly(handle_, "main") == 1;
}

Statement& Database::cached(const QString& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end())
        return *it->second;
    // At 64 texts the whole cache is dropped, which ends every reference handed out earlier.
    if (cache_.size() >= 64)
        cache_.clear(); // no statement is in use between calls
    // Prepared before it is inserted, so a text that fails to prepare leaves no entry behind.
    auto st = std::make_unique<Statement>(*this, sql);
    return *cache_.emplace(sql, std::move(st)).first->second;
}

int64_t Database::execute(const QString& sql, const Params& params) {
    Statement& st = cached(sql);
    st.bind(params);
    while (st.step()) {
    }
    st.reset();
    // The engine updates this count for INSERT, UPDATE and DELETE; other statements leave it as it
    // was.
    return sqlite3_changes64(requireHandle());
}

void Database::executeScript(const QString& sql) {
    char* err = nullptr;
    // The script stops at its first error, and statements before it stay in effect unless the
    // caller holds a transaction around the script.
    const int rc = sqlite3_exec(requireHandle(), sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        raise(Error(rc, text));
    }
}

QVariant Database::scalar(const QString& sql, const Params& params) {
    Statement& st = cached(sql);
    st.bind(params);
    // The value is copied out before the reset, which ends the current row. The reset also ends a
    // query that has more rows, which would otherwise stay open for reading.
    const QVariant v = st.step() ? st.value(0) : QVariant();
    st.reset();
    return v;
}

std::vector<Row> Database::rows(const QString& sql, const Params& params) {
    Statement& st = cached(sql);
    st.bind(params);
    std::vector<Row> out;
    while (st.step())
        out.push_back(st.row());
    st.reset();
    return out;
}

bool Database::tableExists(const QString& name) {
    // The connection's own copy of the schema answers for tables without running SQL.
    if (sqlite3_table_column_metadata(requireHandle(), "main", name.toUtf8().constData(), nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    // The call above does not answer for views, so a view's name, like a missing one, is looked up
    // here.
    return scalar("SELECT count(*) FROM sqlite_schema WHERE type IN ('table', 'view') AND "
                  "name = ? COLLATE NOCASE",
                  {name})
               .toLongLong() > 0;
}

QStringList Database::columnNames(const QString& table) {
    QStringList names;
    for (const Row& r : rows("SELECT name FROM pragma_table_info(?)", {table}))
        names << r[0].toString();
    return names;
}

int64_t Database::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(requireHandle());
}

void Database::begin() {
    execute("BEGIN");
}
void Database::commit() {
    execute("COMMIT");
}
void Database::rollback() {
    // Some errors, such as a full disk, make SQLite roll back by itself; a ROLLBACK after that
    // would fail.
    if (inTransaction())
        execute("ROLLBACK");
}
bool Database::inTransaction() const {
    return handle_ && !sqlite3_get_autocommit(handle_);
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db), name_(QString("tarvo_%1").arg(db.savepoints_)) {
    // The outermost transaction of a connection that writes takes the file's write lock at once,
    // before it reads: taken later, after a read, it fails at once while another connection of
    // the console (the database worker) writes, where taken first it waits for that one's
    // transaction to end.
    outer_ = !db_.inTransaction() && !db_.isReadOnly();
    // If this throws, the counter is untouched and no destructor runs. On a read-only connection
    // the outermost one is a savepoint too, tarvo_0, which opens a transaction by itself.
    db_.execute(outer_ ? QString("BEGIN IMMEDIATE") : "SAVEPOINT " + name_);
    ++db_.savepoints_;
}

Transaction::~Transaction() {
    if (!done_) {
        --db_.savepoints_;
        try {
            if (outer_) {
                db_.execute("ROLLBACK");
            } else {
                // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE then
                // removes it, so the name is free for the next transaction at this depth.
                db_.execute("ROLLBACK TO " + name_);
                db_.execute("RELEASE " + name_);
            }
        } catch (const Error&) {
            // A failed rollback leaves SQLite to roll back when the connection closes.
        }
    }
}

void Transaction::commit() {
    // done_ is set only after this succeeds: when it throws, the destructor still rolls back and
    // lowers the counter.
    db_.execute(outer_ ? QString("COMMIT") : "RELEASE " + name_);
    --db_.savepoints_;
    done_ = true;
}

} // namespace db
