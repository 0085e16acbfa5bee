#pragma once
// The database layer: one connection of kind 0 (SQLite file) or 1 (PostgreSQL server), the few
// statements that differ between the two, RAII transactions with savepoints, and queries whose
// every typed value is a bound parameter.

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QHash>

#include <functional>
#include <string_view>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Db {

enum class Kind { SQLite = 0, PostgreSQL = 1 };

/// The database kind of an account-set row: 0 is the file kind, any other value the server kind.
Kind kindFromDbType(int dbType);
int dbTypeOf(Kind kind);

/// A failed statement. `message()` is the database's text, as callers show it after "原因：".
class Error : public std::runtime_error {
public:
    Error(const QString &message, const QString &sql = {}, bool connectionLost = false);
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    /// True when the statement failed because the connection to the database was lost.
    bool connectionLost() const { return m_connectionLost; }

private:
    QString m_message;
    QString m_sql;
    bool m_connectionLost;
};

/// Where to connect. File kind: `file`. Server kind: host, port (0 = default), database, user,
/// password. `timeoutSeconds` is the connection time-out (below 1 counts as 15).
struct ConnectionParams {
    Kind kind = Kind::SQLite;
    QString file;
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
    int timeoutSeconds = 15;
};

/// The statements whose syntax differs between the two kinds.
class Dialect {
public:
    explicit Dialect(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    /// Expression for the current local date and time of the database, seconds precision.
    QString now() const;
    /// "select <now>".
    QString selectNow() const;
    /// Appends a row limit to a select statement.
    QString limit(const QString &select, int rows) const;
    /// Quotes a reserved word (such as `Default`) so it can name a column; other names unchanged.
    QString ident(const QString &name) const;
    /// A table or column name that code puts into SQL text, validated and quoted as `ident` does;
    /// throws InvalidIdentifier when it is not a plain identifier.
    QString checkedIdent(const QString &name) const;
    /// A case-insensitive LIKE of `expr` against a bound pattern, with "\" as escape character.
    QString likeCaseless(const QString &expr, const QString &placeholder = QStringLiteral("?")) const;
    /// Column type of an auto-numbered integer, as written after the column name.
    QString identityType() const;
    /// Expression of a date-time shifted by a whole number of days (days may be an expression).
    QString addDays(const QString &dateExpr, const QString &days) const;
    /// The same shifted by a whole number of hours (a constant).
    QString addHours(const QString &dateExpr, int hours) const;
    /// An insert of `columns` (bound in that order) that updates the other columns of the row
    /// with the same key instead of failing.
    QString upsert(const QString &table, const QStringList &columns, const QStringList &keyColumns) const;
    /// The day part of a date-time expression, as text "yyyy-MM-dd".
    QString dateText(const QString &expr) const;

    static bool isReservedWord(const QString &name);

private:
    Kind m_kind;
};

/// Escapes "%", "_" and "\" of a user's text for a LIKE pattern with "\" as escape character.
QString escapeLike(const QString &text);

/// The text form in which date-times are stored and bound: "yyyy-MM-dd HH:mm:ss".
QString dateTimeText(const QDateTime &value);
/// Reads a stored date-time (text of either form, or a native value); invalid when empty.
QDateTime toDateTime(const QVariant &value);
/// The day of toDateTime(value), read without building the date-time for the stored forms.
QDate toDate(const QVariant &value);
/// toDateTime(value) in the stored text form, a null text when it is no date: a text already in
/// the stored form is checked and kept, without the round trip through a local date-time.
QString storedDateTimeText(const QVariant &value);

/// The server kind's array literal of `values` ("{...}", NULL for null values), bound as one text
/// and cast in the statement (`?::numeric[]`, `?::text[]`, ...) for the set statements over
/// `unnest`. Values are written as they are bound: date-times in their stored text, flags 'T'/'F'.
QString arrayText(const QVariantList &values);

/// arrayText built value by value in one text, for the postings that send a value of each line in
/// each of a dozen arrays.
class ArrayLiteral {
public:
    explicit ArrayLiteral(qsizetype count = 0);
    void add(double value);
    void add(int value);
    void add(const QString &value); ///< a null text is NULL
    void add(const QVariant &value);
    QString text() const { return m_text + QLatin1Char('}'); }

private:
    void next();
    QString m_text;
};

/// One result row. Look-ups by column name ignore case (PostgreSQL folds unquoted names).
class Row {
public:
    Row() = default;
    explicit Row(const QSqlRecord &record) : m_record(record) {}

    bool has(const QString &column) const { return m_record.indexOf(column) >= 0; }
    /// The value of a column; throws Error when the row has no such column.
    QVariant value(const QString &column) const;
    QVariant value(int index) const { return m_record.value(index); }
    bool isNull(const QString &column) const { return value(column).isNull(); }
    QString text(const QString &column) const;
    double number(const QString &column) const;
    int integer(const QString &column) const;
    qint64 integer64(const QString &column) const;
    QDateTime dateTime(const QString &column) const;
    /// A 'T'/'F' flag column; true only for 'T' (any case).
    bool flag(const QString &column) const;
    int count() const { return m_record.count(); }
    QString columnName(int index) const { return m_record.fieldName(index); }
    const QSqlRecord &record() const { return m_record; }

private:
    QSqlRecord m_record;
};

using Rows = std::vector<Row>;
using Params = QVariantList;

/// One row of `Connection::scan`, read in place from the database's own client library: values
/// by position, without a record or a QVariant each. Valid only during the call that gets it.
class RawRow {
public:
    bool isNull(int column) const;
    /// The value as a number, 0 for null.
    double number(int column) const;
    /// The value's UTF-8 bytes, empty for null.
    std::string_view bytes(int column) const;
    QString text(int column) const
    {
        const std::string_view b = bytes(column);
        return QString::fromUtf8(b.data(), qsizetype(b.size()));
    }
    /// A date-time column as a day and the time of day; false (both unset) for null or a value
    /// not in "yyyy-MM-dd[ HH:mm:ss[.zzz]]".
    bool dateTime(int column, QDate &day, QTime &time) const;
    /// The rows after this one when the library has read the whole result (the server kind), -1
    /// when it hands them over one by one (the file kind).
    int remaining() const;

private:
    friend class Connection;
    void *m_statement = nullptr;    ///< sqlite3_stmt
    const void *m_result = nullptr; ///< PGresult
    int m_row = 0;
};

/// How the server kind plans a statement with parameters.
enum class Plan {
    /// Prepared once and kept: one plan serves every value (postings, look-ups by key).
    Reused,
    /// Planned for the values of each run: a filter whose best plan depends on what is typed
    /// (a kept statement turns generic after a few runs and plans for an average value).
    PerValues,
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Opens the database; throws Error with the driver's message when it cannot.
    void open(const ConnectionParams &params);
    /// Opens like `open`, but connects on a worker thread while the calling thread goes on
    /// processing its events except user input, so that windows repaint and timers run while a
    /// slow server is reached. The connection is then used from the calling thread as always.
    void openProcessingEvents(const ConnectionParams &params);
    /// Reopens with the parameters of the last open.
    void reopen();
    void close();
    bool isOpen() const;

    Kind kind() const { return m_params.kind; }
    const Dialect &dialect() const { return m_dialect; }
    const ConnectionParams &params() const { return m_params; }

    /// Runs a statement; returns the number of rows it changed.
    int exec(const QString &sql, const Params &params = {});
    /// Runs a write whose result the caller does not read (a posting's codes, balances, vouchers).
    /// On the server inside a transaction it is queued and sent in one pipeline with the next
    /// statement that needs an answer, a savepoint, its release or the commit: a queued write
    /// that fails throws its own Error there (the error hook called as for `exec`), and the
    /// transaction is rolled back as after any failed statement. A rollback drops the queue. On
    /// the file kind, and outside a transaction, it runs at once.
    void execDeferred(const QString &sql, const Params &params = {});
    /// execDeferred whose outcome the caller checks: `answered` gets the number of rows the write
    /// changed when its result is read (at once where it runs at once). What `answered` throws
    /// is thrown there, once the rest of its round trip is read, as a failed write's error would
    /// be, and the statements after it in the transaction are undone with it. A commit or release
    /// sends such a write, with the queue, ahead of itself, so it never ends the transaction
    /// before the check. The check runs no statement (it is called while the round trip is read).
    void execDeferred(const QString &sql, const Params &params, std::function<void(int changed)> answered);
    /// A statement whose rows the caller reads later, queued as execDeferred's writes are: `row`
    /// gets each of its rows where its result is read (sendDeferred reads it now), and what it
    /// throws is thrown as a check's would be. The calls run no statement. On the file kind, and
    /// outside a transaction, it runs at once as `scan`. `read` (if any) is called once its
    /// result has been read, after its rows.
    void scanDeferred(const QString &sql, const Params &params, std::function<void(const RawRow &)> row,
                      std::function<void()> read = {});
    /// A read whose rows only inform (the balances a window shows after a posting), queued as
    /// scanDeferred's but checking nothing: a commit or release takes it along in its own round
    /// trip, so `row` may get the rows before the transaction has ended, and must cope with one
    /// that then fails. What `row` throws is dropped, as the transaction may have ended. On the
    /// file kind, and outside a transaction, it runs at once as `scan`.
    void scanDeferredUnchecked(const QString &sql, const Params &params, std::function<void(const RawRow &)> row);
    /// scanDeferred's read queued on the server outside a transaction too, for a read that the
    /// statements after it do not depend on: it goes in one round trip with the next statement
    /// run through the client library (`scan`, `exec` with values), or alone before one run
    /// through Qt's driver; inside a transaction begun meanwhile, with its begin, and a rollback
    /// before anything was sent drops it unread. A failure of either throws from that statement,
    /// the read's first; `read` is not called then. On the file kind it runs at once as `scan`.
    /// `row` and `read` may be called after their caller has gone: they hold what they fill.
    void scanWithNext(const QString &sql, const Params &params, std::function<void(const RawRow &)> row,
                      std::function<void()> read = {});
    /// Sends the writes queued by execDeferred now (nothing when none is queued): before a step
    /// that a failed write must keep from happening, such as a call to another system.
    void sendDeferred();
    /// Writes queued by execDeferred and not yet sent (for tests).
    int deferredStatements() const { return int(m_deferred.size()); }
    /// Runs a select and returns all its rows.
    Rows select(const QString &sql, const Params &params = {}, Plan plan = Plan::Reused);
    /// Runs a select and returns the values of its rows by position, as `select` would hold them,
    /// without a record each: for the reads that copy every column out at once (a bill's rows).
    std::vector<QVariantList> selectValues(const QString &sql, const Params &params = {});
    /// The first row of a select; an empty Row (count() 0) when there is none.
    Row first(const QString &sql, const Params &params = {});
    /// The first column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {}, Plan plan = Plan::Reused);
    /// Runs a select and calls `row` for each result row, without keeping them.
    void forEach(const QString &sql, const Params &params, const std::function<void(const Row &)> &row,
                 Plan plan = Plan::Reused);
    /// Runs a select through the database's own client library on this connection (inside its
    /// transaction) and calls `row` for each result row as the library hands it over: for the
    /// long reads whose rows are turned into something else at once (the stock ledger). Kept
    /// prepared, as `select`'s statements are, and bound the same way; `Plan::PerValues` plans
    /// it for each run's values instead (the server kind; the file kind keeps it). Throws Error.
    void scan(const QString &sql, const Params &params, const std::function<void(const RawRow &)> &row,
              Plan plan = Plan::Reused);
    /// The client library's handle of the connection (sqlite3*, PGconn*) for statements run on it
    /// directly, inside the connection's transaction: a begin not yet sent goes first.
    void *handle();
    /// Runs a statement, ignoring its error (under a savepoint inside a transaction).
    bool tryExec(const QString &sql, QString *errorText = nullptr);

    bool tableExists(const QString &table);
    /// Column names of a table as the database reports them.
    QStringList columns(const QString &table);

    int transactionDepth() const { return m_depth; }
    /// Transactions begun and not yet committed or rolled back. Unlike the depth, a close does not
    /// reset it: a transaction begun on a lost session stays open here until its owner ends it.
    int openTransactions() const { return m_openTransactions; }
    /// Counts the closes and opens: a transaction begun under another session is gone.
    int session() const { return m_session; }
    QSqlDatabase database() const;

    /// Called with every failed statement before it is thrown (the data module's reconnect rule),
    /// and with a lost-connection error before a statement on a closed connection and when the
    /// last open transaction ends on a lost session, so that the rule may reopen it.
    void setErrorHook(std::function<void(const Error &)> hook) { m_errorHook = std::move(hook); }

    /// Statements with parameters stay prepared, keyed by their text, up to this many (the least
    /// recently used goes first): a posting runs the same few statements for every line.
    static constexpr int kStatementCacheSize = 128;
    /// Prepared statements held now (for tests).
    int cachedStatements() const { return int(m_statements.size()); }

    /// A value read from rows that change only with the account set's definition (the catalogue
    /// copy of the column types), read by `read` once and kept under `key` for the session: it
    /// goes with the statements (open, close, a statement that creates, drops or alters).
    QVariant kept(const QString &key, const std::function<QVariant()> &read);

private:
    friend class Transaction;
    void beginOpen(const ConnectionParams &params);
    static void connectDatabase(const QString &name, const ConnectionParams &params);
    struct Statement {
        std::shared_ptr<QSqlQuery> query;
        quint64 used = 0;
        bool busy = false; ///< running: a nested run of the same text gets a query of its own
    };
    class Lease;
    QVariant bindable(const QVariant &v) const;
    /// The prepared query of `sql`, cached under `key` when it has parameters (a key longer than
    /// the text marks a buffered query); marked busy until released.
    /// `keep` false: prepared for this run only.
    std::shared_ptr<QSqlQuery> acquire(const QString &key, const QString &sql, bool withParams, bool &cached,
                                       bool keep = true);
    void release(const QString &sql, const std::shared_ptr<QSqlQuery> &query, bool cached, bool failed);
    void clearStatements();
    /// The error of a failed statement, handed to the error hook unless `notify` is false (the
    /// caller hands it over once the statement is released).
    Error failure(const class QSqlError &e, const QString &sql, bool notify = true) const;
    /// The client library's handle the driver holds now; null when it holds none.
    void *driverHandle() const;
    void runPlain(const QString &sql);
    /// The server kind's run of `scan` and `exec`: the kept statement `prepared`, or planned for
    /// these values; `row` (if any) gets the rows, `changed` (if any) the number changed.
    void scanResult(const QString &sql, const Params &params, const char *prepared,
                    const std::function<void(const RawRow &)> &row, int *changed = nullptr);
    struct Native;
    class NativeStatement;
    /// The client library's statements of this connection, made for the handle of its session.
    Native &native();
    /// Finalizes the client library's statements (the old handle's, when the driver has let it go).
    void dropNative();
    /// The kept statement of `sql` through the client library, busy while the result lives.
    NativeStatement takeNative(const QString &sql);
    /// `scan`, and `exec` of a statement with values (no `row`): run through the client library;
    /// returns the number of rows it changed.
    int runNative(const QString &sql, const Params &params, Plan plan, const std::function<void(const RawRow &)> &row);
    /// The server kind begins a transaction with its first statement (one round trip fewer); a
    /// statement that cannot take it along sends it first, with the writes queued by execDeferred.
    void sendPendingBegin();
    /// The statement sent after the pending begin and the queued writes in their pipeline.
    struct PipelineTail {
        QString sql;                    ///< its text as given
        const char *prepared = nullptr; ///< the kept statement of `sql`; null: sent as its text
        int count = 0;                  ///< the values as libpq takes them
        const char *const *values = nullptr;
        const int *lengths = nullptr;
        const int *formats = nullptr;
    };
    /// The server kind: the pending begin, the queued writes and `tail` (if any) in one pipeline,
    /// one round trip. Returns the tail's result (a PGresult for the caller to clear; null
    /// without a tail, or when the connection failed before it). Throws the Error of the begin or
    /// of the first queued write that failed (the hook called), the queue dropped either way.
    void *sendPipeline(const PipelineTail *tail);
    /// Clears a plain tail's result of sendPipeline; throws Error (the hook called) when it failed.
    void finishPlain(void *result, const QString &sql);
    /// The error of a statement on a closed connection: the lost session's when a transaction is
    /// open, otherwise the reason the last open failed (the driver's), if it did.
    Error notOpen(const QString &sql) const;
    /// A closed connection is handed to the error hook as lost (which may reopen it).
    void reconnect(const QString &sql);
    /// Before every statement: reconnects a closed connection, throws notOpen when it stays closed.
    void openForStatement(const QString &sql);

    QString m_name;
    ConnectionParams m_params;
    Dialect m_dialect{Kind::SQLite};
    int m_depth = 0;
    int m_openTransactions = 0;
    int m_session = 0;
    QString m_openError; ///< the driver's reason the last open failed; empty after a good open
    int m_savepointSerial = 0;
    bool m_schemaChanged = false; ///< a definition statement ran in the open transaction
    std::function<void(const Error &)> m_errorHook;
    QHash<QString, Statement> m_statements;
    QHash<QString, QVariant> m_kept;
    quint64 m_statementUse = 0;
    bool m_beginPending = false; ///< the server's begin of the open transaction is not sent yet
    struct Deferred {
        QString sql;
        Params params;
        std::function<void(int)> answered; ///< the caller's check of the rows changed
        std::function<void(const RawRow &)> rows; ///< the caller's reader of its rows
        bool unchecked = false; ///< `rows` refuses nothing (scanDeferredUnchecked)
    };
    /// A queued write has a check of its outcome: the queue goes before a commit or release.
    bool checkedDeferred() const;
    std::vector<Deferred> m_deferred; ///< the server's writes queued in the open transaction
    std::shared_ptr<Native> m_native;
    int m_nativeSerial = 0; ///< names the server's statements of `scan` and `exec`, never twice
};

/// A transaction, or a savepoint when one is already open on the connection. Rolled back on
/// destruction unless committed. When the connection was closed or reopened meanwhile (a lost
/// connection), the database has already dropped the work: a commit throws, a rollback does
/// nothing, and neither touches the depth, which the close has reset. While it is open a closed
/// connection is not reopened, so none of its work goes on in a new session.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();
    bool isSavepoint() const { return !m_savepoint.isEmpty(); }

private:
    /// False when the connection's session is no longer the one the transaction began in.
    bool sameSession() const { return m_connection.m_session == m_session; }
    class Ending;
    /// The transaction has ended; the last one to end on a lost session reconnects.
    void finish();

    Connection &m_connection;
    QString m_savepoint;
    int m_session = 0;
    bool m_done = false;
};

/// Server kind: creates an empty database with byte-order collation, so codes sort the same on
/// both kinds. `name` is validated as an identifier.
void createServerDatabase(const ConnectionParams &server, const QString &name,
                          const QString &templateName = QStringLiteral("template0"));
void dropServerDatabase(const ConnectionParams &server, const QString &name);
/// True when `name` is a plain identifier (letters, digits, "_", not starting with a digit).
bool isPlainIdentifier(const QString &name);

/// A name meant for SQL text that is not a plain identifier; its message is "对象名 '<name>' 无效".
class InvalidIdentifier : public Error {
public:
    explicit InvalidIdentifier(const QString &name);
};
/// `name` itself when it is a plain identifier; throws InvalidIdentifier otherwise. Where the
/// dialect is known, `Dialect::checkedIdent` also quotes it.
const QString &checkedIdentifier(const QString &name);

} // namespace Db
