#pragma once
// The local database: an SQLite file opened through one connection object, with the text rules
// the console's queries were written for (see jetsql.h) registered on every connection.
//
// Every value reaches SQL as a bound parameter (`?` in the text, a QVariant in Params); the SQL
// text itself is built only from fixed table and column names. Errors are thrown as db::Error,
// the counterpart of the database exceptions the callers catch where they arise.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Values for the `?` placeholders, in order. A QString is always bound as text (an empty
// string stays empty text); an invalid QVariant binds NULL.
using Params = std::vector<QVariant>;
using Row = std::vector<QVariant>;

class Error : public std::runtime_error {
public:
    Error(int code, const QString& text);
    // The SQLite result code (or -1 for an error of this layer).
    int code() const { return code_; }
    QString text() const { return QString::fromUtf8(what()); }
    // The file is damaged: a page that does not read as one, or no database at all.
    bool isDamage() const;

private:
    int code_;
};

// "name" quoted as an SQL identifier.
QString quoteIdentifier(const QString& name);

class Database;

// A prepared statement. Finalised when destroyed; must not outlive its database.
class Statement {
public:
    Statement() = default;
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return stmt_ != nullptr; }
    // Resets the statement and binds the values (throws when their count does not match).
    void bind(const Params& params);
    // Steps once: true while a row is available.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    // The column's value of the current row: QString, qint64, double, QByteArray, or an
    // invalid QVariant for NULL.
    QVariant value(int i) const;
    Row row() const;

private:
    [[noreturn]] void fail(int rc) const;
    Database* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };
    // How long a statement waits for a lock another connection holds before it fails. The only
    // other connections are the console's own upkeep (the background integrity check's copy),
    // which hold the file a step at a time; on a loaded machine a step can be held up for a
    // while, and a write of the console must wait for it rather than fail.
    static constexpr int kBusyWaitMs = 5000;

    // The time this connection's statements waited for a lock another connection held.
    struct LockWaits {
        int64_t count = 0;     // waits
        int64_t totalUs = 0;   // all of them together
        int64_t longestUs = 0; // the longest one
    };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file (throws db::Error). ReadWrite and ReadOnly fail on a missing file.
    void open(const QString& path, OpenMode mode = OpenMode::ReadWriteCreate);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    QString path() const { return path_; }
    // The connection can only read: the file or its folder could not be written when it was
    // opened.
    bool isReadOnly() const;

    // The first error that shows the file damaged marks it as damaged (opening it again keeps
    // the mark; opening another file clears it) and tells the damage handler once, with the
    // error's text. The file's owner sets the handler; callers that must not write into a
    // damaged file test isDamaged().
    bool isDamaged() const { return !damage_.isEmpty(); }
    QString damage() const { return damage_; }
    void markDamaged(const QString& reason);
    void setDamageHandler(std::function<void(const QString& reason)> handler) {
        damageHandler_ = std::move(handler);
    }

    // Runs one statement to its end; returns the number of rows it changed.
    int64_t execute(const QString& sql, const Params& params = {});
    // Runs several statements without parameters (schema scripts).
    void executeScript(const QString& sql);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Every row of a query.
    std::vector<Row> rows(const QString& sql, const Params& params = {});

    bool tableExists(const QString& name);
    // The table's columns in their order (empty when the table does not exist).
    QStringList columnNames(const QString& table);
    int64_t lastInsertRowId() const;

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // A prepared statement for `sql`, kept for the next use of the same text. It stays valid
    // only until the next call of this function: run it to its end (or reset it) before
    // anything else uses the database. execute(), scalar(), rows() and Recordset use it.
    Statement& cached(const QString& sql);

    sqlite3* handle() const { return handle_; }
    LockWaits lockWaits() const { return lockWaits_; }
    // Throws the connection's current error as db::Error (marking the connection damaged when
    // the error says so).
    [[noreturn]] void throwError(int rc, const QString& context = {});

private:
    friend class Transaction;
    static int onBusy(void* self, int tries);
    sqlite3* requireHandle() const;
    [[noreturn]] void raise(const Error& e);
    sqlite3* handle_ = nullptr;
    QString path_;
    QString damage_;
    QString damagedPath_;
    std::function<void(const QString&)> damageHandler_;
    std::unordered_map<QString, std::unique_ptr<Statement>> cache_;
    int savepoints_ = 0;
    LockWaits lockWaits_;
    std::chrono::steady_clock::time_point busySince_;
};

// Commits when commit() is called; rolls back when destroyed without it (an exception path).
// Transactions nest (savepoints): an inner one commits into the outer one. The outermost one
// of a connection that can write holds the file's write lock from its start.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    QString name_;
    bool outer_ = false; // began the connection's transaction (not a savepoint in one)
    bool done_ = false;
};

} // namespace db
