// Connection::scan, and exec of a statement with values: run through the client library under
// Qt's driver (sqlite3, libpq) on the driver's own handle, so they see the connection's
// transaction. A long result costs what the library costs: no QSqlRecord per row, no QVariant
// per value.
#include "Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>

#include <charconv>
#include <cstring>
#include <deque>
#include <map>
#include <exception>
#include <optional>

namespace Db {

namespace {

double parseNumber(const char *text, size_t size)
{
    // The server's numbers are mostly short decimals ("10.0000"): up to 15 digits are an exact
    // integer, and dividing it by an exact power of ten rounds once, to the same double as
    // parsing the whole text; anything else goes through the general parse.
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char *p = text, *end = text + size;
    const bool negative = p != end && *p == '-';
    p += negative;
    qint64 mantissa = 0;
    int digits = 0, scale = -1;
    for (; p != end; ++p) {
        if (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + (*p - '0');
            ++digits;
            scale += scale >= 0;
        } else if (*p == '.' && scale < 0) {
            scale = 0;
        } else {
            break;
        }
    }
    if (p == end && digits > 0 && digits <= 15 && scale != 0) {
        const double v = double(mantissa) / kTens[std::max(scale, 0)];
        return negative ? -v : v;
    }
    double v = 0;
    std::from_chars(text, end, v);
    return v;
}

// The server's statement text: the "?" marks outside quoted literals become $1, $2, ...
QByteArray numberedMarks(const QString &sql)
{
    QByteArray out;
    const QByteArray in = sql.toUtf8();
    out.reserve(in.size() + 16);
    int n = 0;
    char quote = 0;
    for (const char c : in) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

int digits(const char *p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The server's message as Qt's driver words it: the library's text with the SQLSTATE after it.
QString resultError(PGconn *conn, PGresult *r)
{
    QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : "");
    if (message.trimmed().isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn));
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (state && *state)
        message += QLatin1Char('(') + QLatin1String(state) + QLatin1Char(')');
    return message.trimmed();
}

// The server's failure of `r` as Qt's driver reports one: a lost connection is a connection error.
QSqlError serverError(PGconn *conn, PGresult *r, bool lost = false)
{
    const QString message = resultError(conn, r);
    return QSqlError(message, message,
                     !lost && PQstatus(conn) == CONNECTION_OK ? QSqlError::StatementError : QSqlError::ConnectionError);
}

// What the driver's last statement left unread: a statement sent with libpq's asynchronous
// calls (a pipeline, single rows) needs an idle connection, as any libpq run discards it first.
void discardUnread(PGconn *conn)
{
    while (PGresult *left = PQgetResult(conn))
        PQclear(left);
}

QSqlError sqliteError(sqlite3 *db)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    return QSqlError(message, message, QSqlError::StatementError);
}

} // namespace

// The client library's statements of one handle. Shared with the runs that hold one of them, so
// a connection closed or a table changed during a run (the error hook closes the connection on a
// lost session) leaves the running statement valid until it ends.
struct Connection::Native {
    const Connection *owner = nullptr;
    void *handle = nullptr; ///< the sqlite3 or PGconn the statements belong to
    /// The driver of the connection's name: asked for its state and handle at every statement,
    /// without looking the name up in Qt's list of connections (a lock and a copy each time).
    QPointer<QSqlDriver> driver;
    Kind kind = Kind::SQLite;
    struct Statement {
        sqlite3_stmt *sqlite = nullptr;
        std::string name; ///< the server's prepared statement
        quint64 used = 0;
        bool busy = false;
    };
    std::map<QString, Statement> statements;
    quint64 use = 0;
    /// The server's results of the scan whose rows are being handed over, when a statement run
    /// inside its row calls (or the handle let go) made it read the rest ahead.
    struct Stream {
        std::deque<PGresult *> ahead;
        bool open = true; ///< the connection still holds results of it
    };
    Stream *stream = nullptr;
    /// Reads what the connection still holds of the scan being handed over, so that it may run
    /// another statement (or be let go).
    void readAhead()
    {
        if (!stream)
            return;
        while (stream->open) {
            PGresult *r = PQgetResult(static_cast<PGconn *>(handle));
            if (!r)
                stream->open = false;
            else
                stream->ahead.push_back(r);
        }
    }
    /// Let go by its connection: what still runs on it says nothing more to the server (whose
    /// handle the driver may have freed since).
    bool retired = false;
    /// The file kind's handle that the driver dropped while statements of ours were prepared on
    /// it: its close failed for them (the handle stays open, its transaction and lock with it),
    /// so it is closed here once they are finalized.
    bool orphaned = false;
    /// Retired with statements still running: the driver may close the handle before they end,
    /// which fails for them and leaves the handle to us.
    bool lingering = false;

    void drop(Statement &s)
    {
        if (s.sqlite)
            sqlite3_finalize(s.sqlite);
        else if (!retired && !s.name.empty() && PQstatus(static_cast<PGconn *>(handle)) == CONNECTION_OK)
            PQclear(PQexec(static_cast<PGconn *>(handle), ("deallocate " + s.name).c_str()));
        s = {};
    }
    ~Native()
    {
        if (kind == Kind::SQLite && lingering && owner->driverHandle() != handle)
            orphaned = true;
        for (auto &[sql, s] : statements)
            drop(s);
        if (orphaned && kind == Kind::SQLite)
            sqlite3_close(static_cast<sqlite3 *>(handle));
    }
};

// A kept statement taken for one run: busy until the run ends, then reset (a text run nested in
// its own run got a statement of its own, dropped here); one that failed is dropped, so the next
// run prepares it anew (the failure may be a table changed under it by another connection).
class Connection::NativeStatement {
public:
    using Entry = std::map<QString, Native::Statement>::iterator;
    NativeStatement(std::shared_ptr<Native> native, Entry entry)
        : m_native(std::move(native)), m_entry(entry), m_statement(&entry->second)
    {
    }
    NativeStatement(std::shared_ptr<Native> native, std::unique_ptr<Native::Statement> once)
        : m_native(std::move(native)), m_once(std::move(once)), m_statement(m_once.get())
    {
    }
    ~NativeStatement();
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;
    Native::Statement *operator->() const { return m_statement; }
    void failed() { m_failed = true; }

private:
    std::shared_ptr<Native> m_native;
    Entry m_entry;
    std::unique_ptr<Native::Statement> m_once;
    Native::Statement *m_statement;
    bool m_failed = false;
};

namespace {

/// A statement's failure raised while its statement is held: the error hook (which may close the
/// connection) is called once the statement is released.
struct HeldFailure {
    Error error;
};

} // namespace

bool RawRow::isNull(int column) const
{
    if (m_statement)
        return sqlite3_column_type(static_cast<sqlite3_stmt *>(m_statement), column) == SQLITE_NULL;
    return PQgetisnull(static_cast<const PGresult *>(m_result), m_row, column);
}

double RawRow::number(int column) const
{
    if (m_statement)
        return sqlite3_column_double(static_cast<sqlite3_stmt *>(m_statement), column);
    const char *text = PQgetvalue(static_cast<const PGresult *>(m_result), m_row, column);
    return parseNumber(text, std::strlen(text));
}

std::string_view RawRow::bytes(int column) const
{
    if (m_statement) {
        auto *s = static_cast<sqlite3_stmt *>(m_statement);
        const unsigned char *t = sqlite3_column_text(s, column);
        return t ? std::string_view(reinterpret_cast<const char *>(t), size_t(sqlite3_column_bytes(s, column)))
                 : std::string_view();
    }
    const PGresult *r = static_cast<const PGresult *>(m_result);
    return std::string_view(PQgetvalue(r, m_row, column), size_t(PQgetlength(r, m_row, column)));
}

int RawRow::remaining() const
{
    if (m_statement || PQresultStatus(static_cast<const PGresult *>(m_result)) == PGRES_SINGLE_TUPLE)
        return -1;
    return PQntuples(static_cast<const PGresult *>(m_result)) - m_row - 1;
}

bool RawRow::dateTime(int column, QDate &day, QTime &time) const
{
    day = QDate();
    time = QTime();
    const std::string_view t = bytes(column);
    if (t.size() < 10 || t[4] != '-' || t[7] != '-')
        return false;
    const int y = digits(t.data(), 4), mo = digits(t.data() + 5, 2), d = digits(t.data() + 8, 2);
    int h = 0, mi = 0, s = 0, ms = 0;
    if (t.size() >= 19 && (t[10] == ' ' || t[10] == 'T') && t[13] == ':' && t[16] == ':') {
        h = digits(t.data() + 11, 2), mi = digits(t.data() + 14, 2), s = digits(t.data() + 17, 2);
        // Fractions of a second as the server prints them (".5", ".123456").
        if (t.size() > 20 && t[19] == '.') {
            int scale = 100;
            for (size_t i = 20; i < t.size() && i < 23 && t[i] >= '0' && t[i] <= '9'; ++i, scale /= 10)
                ms += (t[i] - '0') * scale;
        }
    } else if (t.size() != 10) {
        return false;
    }
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0)
        return false;
    day = QDate(y, mo, d);
    time = QTime(h, mi, s, ms);
    if (!day.isValid() || !time.isValid()) {
        day = QDate();
        time = QTime();
        return false;
    }
    return true;
}

bool Connection::isOpen() const
{
    if (m_native && m_native->driver)
        return m_native->driver->isOpen();
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void *Connection::driverHandle() const
{
    QSqlDriver *driver = m_native ? m_native->driver.data() : nullptr;
    if (!driver) {
        if (!QSqlDatabase::contains(m_name))
            return nullptr;
        const QSqlDatabase db = database();
        if (!db.isValid() || !db.driver())
            return nullptr;
        driver = db.driver();
    }
    const QVariant handle = driver->handle();
    return handle.isValid() ? *static_cast<void *const *>(handle.constData()) : nullptr;
}

Connection::Native &Connection::native()
{
    void *native = driverHandle();
    if (!native)
        throw failure(QSqlError(QStringLiteral("no client handle"), QStringLiteral("数据库未连接"),
                                QSqlError::ConnectionError),
                      QString());
    if (m_native && m_native->handle != native)
        dropNative();
    if (!m_native) {
        m_native = std::make_shared<Native>();
        m_native->owner = this;
        m_native->handle = native;
        m_native->kind = kind();
        m_native->driver = database().driver();
    }
    return *m_native;
}

void Connection::dropNative()
{
    if (!m_native)
        return;
    const std::shared_ptr<Native> n = std::move(m_native);
    const bool held = driverHandle() == n->handle;
    if (held && n->kind == Kind::PostgreSQL)
        n->readAhead(); // a scan still handing rows over finishes from what it read
    if (n->kind == Kind::SQLite && !held && !n->statements.empty())
        n->orphaned = true;
    if (n->kind == Kind::PostgreSQL && !held)
        n->retired = true; // the server's old handle is gone with its statements
    // What is not running goes now, while the handle is the driver's; a running one goes when
    // its run ends, without a word to the server.
    for (auto it = n->statements.begin(); it != n->statements.end();) {
        if (it->second.busy) {
            ++it;
            continue;
        }
        n->drop(it->second);
        it = n->statements.erase(it);
    }
    n->lingering = !n->statements.empty();
    n->retired = true;
}

void *Connection::handle()
{
    openForStatement(QString());
    sendPendingBegin();
    return native().handle;
}

namespace {

// A null byte array is NULL, as Qt's drivers bind it (an empty one stays empty).
bool isNullValue(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull());
}

// Binds `params` as Qt's driver binds them. Texts are bound in place from `texts`, which the
// caller keeps until the bindings are cleared: sqlite would copy each one otherwise. Numbers
// and texts, which the binding's conversions leave as they are, skip them.
template <typename Bindable>
void bindSqlite(sqlite3_stmt *s, const Params &params, const Bindable &bindable, std::vector<QByteArray> &texts)
{
    sqlite3_clear_bindings(s);
    texts.reserve(size_t(params.size()));
    const auto bindText = [s, &texts](int at, const QString &text) {
        texts.push_back(text.toUtf8());
        sqlite3_bind_text(s, at, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
    };
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &given = params.at(i);
        switch (given.typeId()) {
        case QMetaType::Double:
            if (!given.isNull())
                sqlite3_bind_double(s, i + 1, given.toDouble());
            continue; // a null stays unbound: NULL
        case QMetaType::Int:
        case QMetaType::LongLong:
            if (!given.isNull())
                sqlite3_bind_int64(s, i + 1, given.toLongLong());
            continue;
        case QMetaType::QString: {
            const QString text = given.toString();
            if (!text.isNull())
                bindText(i + 1, text); // a null text is NULL, an empty one a text
            continue;
        }
        default:
            break;
        }
        const QVariant v = bindable(given);
        if (isNullValue(v)) {
            sqlite3_bind_null(s, i + 1);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            sqlite3_bind_int64(s, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(s, i + 1, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            sqlite3_bind_blob(s, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            bindText(i + 1, v.toString());
        }
    }
}

// The server's values as texts (binary for byte arrays), null pointers for nulls.
struct ServerValues {
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    ServerValues(const Params &params, const std::function<QVariant(const QVariant &)> &bindable)
        : texts(size_t(params.size())), values(size_t(params.size()), nullptr), lengths(size_t(params.size()), 0),
          formats(size_t(params.size()), 0)
    {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant v = bindable(params.at(i));
            if (isNullValue(v))
                continue;
            const size_t k = size_t(i);
            if (v.typeId() == QMetaType::QByteArray) {
                texts[k] = v.toByteArray();
                formats[k] = 1;
            } else {
                texts[k] = v.toString().toUtf8();
            }
            values[k] = texts[k].constData();
            lengths[k] = int(texts[k].size());
        }
    }
    int count() const { return int(values.size()); }
};

} // namespace

Connection::NativeStatement Connection::takeNative(const QString &sql)
{
    openForStatement(sql);
    Native &n = native();
    n.readAhead(); // preparing or letting go of a statement asks the connection
    const std::shared_ptr<Native> shared = m_native;
    void *handle = n.handle;
    // The kept statement of the text; a nested run of the same text prepares one of its own.
    const auto found = n.statements.find(sql);
    if (found != n.statements.end() && !found->second.busy) {
        found->second.used = ++n.use;
        found->second.busy = true;
        return NativeStatement(shared, found);
    }
    if (found == n.statements.end() && n.statements.size() >= size_t(kStatementCacheSize)) {
        auto oldest = n.statements.end();
        for (auto it = n.statements.begin(); it != n.statements.end(); ++it)
            if (!it->second.busy && (oldest == n.statements.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest != n.statements.end()) {
            n.drop(oldest->second);
            n.statements.erase(oldest);
        }
    }
    Native::Statement fresh;
    if (kind() == Kind::SQLite) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(static_cast<sqlite3 *>(handle), text.constData(), int(text.size()),
                               SQLITE_PREPARE_PERSISTENT, &fresh.sqlite, nullptr) != SQLITE_OK) {
            const QSqlError e = sqliteError(static_cast<sqlite3 *>(handle));
            sqlite3_finalize(fresh.sqlite);
            throw failure(e, sql);
        }
    } else {
        // Named once a connection: a name dropped in an aborted transaction stays taken there.
        fresh.name = "vm_scan_" + std::to_string(++m_nativeSerial);
        PGresult *r = PQprepare(static_cast<PGconn *>(handle), fresh.name.c_str(), numberedMarks(sql).constData(), 0,
                                nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QSqlError e = ok ? QSqlError() : serverError(static_cast<PGconn *>(handle), r);
        PQclear(r);
        if (!ok)
            throw failure(e, sql);
    }
    fresh.used = ++n.use;
    fresh.busy = true;
    if (found == n.statements.end())
        return NativeStatement(shared, n.statements.emplace(sql, fresh).first);
    return NativeStatement(shared, std::make_unique<Native::Statement>(fresh));
}

Connection::NativeStatement::~NativeStatement()
{
    Native &n = *m_native;
    if (m_statement->sqlite)
        sqlite3_reset(m_statement->sqlite); // ends the read, so no snapshot stays open
    m_statement->busy = false;
    if (m_once) {
        n.drop(*m_statement);
    } else if (m_failed || n.retired) {
        n.drop(*m_statement);
        n.statements.erase(m_entry);
    }
}

void Connection::scan(const QString &sql, const Params &params, const std::function<void(const RawRow &)> &row,
                      Plan plan)
{
    runNative(sql, params, plan, row);
}

int Connection::runNative(const QString &sql, const Params &params, Plan plan,
                          const std::function<void(const RawRow &)> &row)
{
    try {
        int changed = 0;
        if (plan == Plan::PerValues && kind() == Kind::PostgreSQL) {
            openForStatement(sql);
            scanResult(sql, params, nullptr, row, &changed);
            return changed;
        }
        NativeStatement statement = takeNative(sql);
        try {
            if (kind() == Kind::PostgreSQL) {
                scanResult(sql, params, statement->name.c_str(), row, &changed);
                return changed;
            }
            sqlite3_stmt *s = statement->sqlite;
            std::vector<QByteArray> texts; // bound in place, so unbound before they go
            struct Unbind {
                sqlite3_stmt *s;
                ~Unbind()
                {
                    sqlite3_reset(s);
                    sqlite3_clear_bindings(s);
                }
            } unbind{s};
            bindSqlite(s, params, [this](const QVariant &v) { return bindable(v); }, texts);
            RawRow raw;
            raw.m_statement = s;
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                if (row)
                    row(raw);
            if (rc != SQLITE_DONE)
                throw HeldFailure{failure(sqliteError(sqlite3_db_handle(s)), sql, false)};
            return sqlite3_changes(sqlite3_db_handle(s));
        } catch (const HeldFailure &) {
            statement.failed();
            throw;
        }
    } catch (const HeldFailure &held) {
        if (m_errorHook)
            m_errorHook(held.error);
        throw held.error;
    }
}

namespace {

bool failed(PGresult *r)
{
    const ExecStatusType status = PQresultStatus(r);
    return status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_SINGLE_TUPLE;
}

} // namespace

void Connection::scanResult(const QString &sql, const Params &params, const char *prepared,
                            const std::function<void(const RawRow &)> &row, int *changed)
{
    const ServerValues v(params, [this](const QVariant &value) { return bindable(value); });
    native().readAhead(); // a statement run while a scan hands its rows over
    PGconn *conn = static_cast<PGconn *>(native().handle);
    const auto error = [this, conn, &sql](PGresult *r, bool lost = false) {
        return HeldFailure{failure(serverError(conn, r, lost), sql, false)};
    };
    // A scan planned per values (the long reads of reports) hands the server's rows over as they
    // arrive, one result each, so that what the caller makes of them overlaps the server's work
    // and the transfer instead of following it, and a long result is never held whole. A
    // statement run through this file inside its row calls reads the rest ahead first (as does
    // the handle let go); one run through Qt's driver finds the connection busy and the scan
    // fails. As on the file kind, an error after some rows comes after their calls.
    const auto streamRows = [&] {
        discardUnread(conn);
        if (PQsendQueryParams(conn, numberedMarks(sql).constData(), v.count(), nullptr, v.values.data(),
                              v.lengths.data(), v.formats.data(), 0)
            != 1)
            throw error(nullptr);
        PQsetSingleRowMode(conn); // refused, the rows come in one result: read the same way
        const std::shared_ptr<Native> native = m_native;
        Native::Stream stream;
        Native::Stream *const outer = std::exchange(native->stream, &stream);
        // Whatever happens the rest is read to its end, so that the connection serves the next
        // statement.
        const auto next = [&]() -> PGresult * {
            if (!stream.ahead.empty()) {
                PGresult *r = stream.ahead.front();
                stream.ahead.pop_front();
                return r;
            }
            PGresult *r = stream.open ? PQgetResult(conn) : nullptr;
            stream.open = r != nullptr;
            return r;
        };
        struct Drain {
            decltype(next) &read;
            Native &native;
            Native::Stream *outer;
            ~Drain()
            {
                while (PGresult *rest = read())
                    PQclear(rest);
                native.stream = outer;
            }
        } drain{next, *native, outer};
        // Once the handle is let go the connection is not asked again, not even for its state.
        const auto streamError = [&](PGresult *r, bool lost) {
            if (!native->retired)
                return error(r, lost);
            const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : "").trimmed();
            return HeldFailure{failure(QSqlError(message, message, QSqlError::ConnectionError), sql, false)};
        };
        std::optional<HeldFailure> fault;
        bool ended = false;
        RawRow raw;
        while (PGresult *part = next()) {
            struct Clear {
                PGresult *r;
                ~Clear() { PQclear(r); }
            } clear{part};
            if (fault || failed(part)) {
                if (!fault)
                    fault = streamError(part, false);
                continue;
            }
            ended = PQresultStatus(part) != PGRES_SINGLE_TUPLE;
            raw.m_result = part;
            for (int i = 0, count = PQntuples(part); i < count; ++i) {
                raw.m_row = i;
                row(raw);
            }
        }
        if (!fault && !ended)
            fault = streamError(nullptr, true); // the connection went before the result's end
        if (fault)
            throw *fault;
    };
    PGresult *r = nullptr;
    if ((m_beginPending || !m_deferred.empty()) && prepared) {
        // The transaction's begin and the writes queued before the statement go in one round
        // trip with it.
        PipelineTail tail;
        tail.sql = sql;
        tail.prepared = prepared;
        tail.count = v.count();
        tail.values = v.values.data();
        tail.lengths = v.lengths.data();
        tail.formats = v.formats.data();
        r = static_cast<PGresult *>(sendPipeline(&tail));
    } else {
        sendPendingBegin();
        if (row && !prepared) {
            streamRows();
            return;
        }
        // Unprepared, the server plans the statement for these values (the unnamed statement).
        r = prepared ? PQexecPrepared(conn, prepared, v.count(), v.values.data(), v.lengths.data(), v.formats.data(), 0)
                     : PQexecParams(conn, numberedMarks(sql).constData(), v.count(), nullptr, v.values.data(),
                                    v.lengths.data(), v.formats.data(), 0);
    }
    struct Clear {
        PGresult *r;
        ~Clear() { PQclear(r); }
    } clear{r};
    if (!r || failed(r))
        throw error(r);
    if (changed)
        *changed = QByteArray(PQcmdTuples(r)).toInt();
    if (!row)
        return;
    RawRow raw;
    raw.m_result = r;
    for (int i = 0, count = PQntuples(r); i < count; ++i) {
        raw.m_row = i;
        row(raw);
    }
}

void *Connection::sendPipeline(const PipelineTail *tail)
{
    const std::vector<Deferred> queued = std::exchange(m_deferred, {});
    // The queued writes' kept statements, one for each text (the tail's own when it is one).
    struct Held {
        NativeStatement statement;
        Held(Connection &c, const QString &sql) : statement(c.takeNative(sql)) {}
    };
    std::deque<Held> held;
    std::vector<const char *> names(queued.size(), nullptr);
    std::vector<Held *> heldOf(queued.size(), nullptr);
    {
        std::map<QString, Held *> byText;
        for (size_t i = 0; i < queued.size(); ++i) {
            if (queued[i].params.isEmpty())
                continue; // sent as its text
            if (tail && tail->prepared && queued[i].sql == tail->sql) {
                names[i] = tail->prepared;
                continue;
            }
            Held *&h = byText[queued[i].sql];
            if (!h)
                h = &held.emplace_back(*this, queued[i].sql);
            names[i] = h->statement->name.c_str();
            heldOf[i] = h;
        }
    }
    // Once all are prepared: a write that cannot be leaves the transaction unbegun.
    const bool begin = std::exchange(m_beginPending, false);
    native().readAhead();
    PGconn *conn = static_cast<PGconn *>(native().handle);
    // Each statement as libpq sends it: a kept statement by name, or its text.
    struct Out {
        const char *name = nullptr;
        QByteArray text;
        int count = 0;
        const char *const *values = nullptr;
        const int *lengths = nullptr, *formats = nullptr;
    };
    std::deque<ServerValues> values;
    std::vector<Out> out(queued.size() + (tail ? 1 : 0));
    for (size_t i = 0; i < queued.size(); ++i) {
        const ServerValues &v = values.emplace_back(queued[i].params, [this](const QVariant &value) { return bindable(value); });
        out[i] = {names[i], names[i] ? QByteArray() : numberedMarks(queued[i].sql), v.count(), v.values.data(),
                  v.lengths.data(), v.formats.data()};
    }
    if (tail)
        out.back() = {tail->prepared, tail->prepared ? QByteArray() : numberedMarks(tail->sql), tail->count, tail->values,
                      tail->lengths, tail->formats};
    const auto send = [conn](const Out &o) {
        return (o.name ? PQsendQueryPrepared(conn, o.name, o.count, o.values, o.lengths, o.formats, 0)
                       : PQsendQueryParams(conn, o.text.constData(), o.count, nullptr, o.values, o.lengths, o.formats, 0))
               == 1;
    };
    const auto run = [conn](const Out &o) {
        return o.name ? PQexecPrepared(conn, o.name, o.count, o.values, o.lengths, o.formats, 0)
                      : PQexecParams(conn, o.text.constData(), o.count, nullptr, o.values, o.lengths, o.formats, 0);
    };
    // The first failure: its error, thrown once the statements are let go, the hook called then.
    // A write's check that throws stops the work as its failure would: what follows is not
    // looked at, and only a lost connection is reported over it.
    std::optional<Error> fault;
    std::exception_ptr refused;
    const auto fail = [&](PGresult *r, const QString &sql, bool lost, size_t at) {
        // Prepared anew at its next run, even where its failure is not the one reported.
        if (at < queued.size() && heldOf[at])
            heldOf[at]->statement.failed();
        if (fault || (refused && !lost))
            return;
        fault = failure(serverError(conn, r, lost), sql, false);
    };
    // A queued statement's rows to its reader, then its count to its check.
    const auto rowsOf = [&](size_t at, PGresult *r) {
        const Deferred &d = queued[at];
        if (fault || refused || !d.rows)
            return;
        try {
            RawRow raw;
            raw.m_result = r;
            for (int i = 0, count = PQntuples(r); i < count; ++i) {
                raw.m_row = i;
                d.rows(raw);
            }
        } catch (...) {
            // An unchecked read may be answered in the commit's own round trip: it refuses nothing.
            if (!d.unchecked)
                refused = std::current_exception();
        }
    };
    const auto check = [&](size_t at, PGresult *r) {
        rowsOf(at, r);
        const Deferred &d = queued[at];
        if (fault || refused || !d.answered)
            return;
        try {
            d.answered(QByteArray(PQcmdTuples(r)).toInt());
        } catch (...) {
            refused = std::current_exception();
        }
    };
    PGresult *result = nullptr;
    discardUnread(conn);
    if (PQenterPipelineMode(conn) != 1) {
        // Each on its own, as before the pipeline.
        if (begin) {
            PGresult *r = PQexec(conn, "begin");
            if (!r || failed(r))
                fail(r, QStringLiteral("begin"), false, queued.size());
            PQclear(r);
        }
        for (size_t i = 0; i < queued.size() && !fault && !refused; ++i) {
            PGresult *r = run(out[i]);
            if (!r || failed(r))
                fail(r, queued[i].sql, false, i);
            else
                check(i, r);
            PQclear(r);
        }
        if (tail && !fault && !refused)
            result = run(out.back());
    } else {
        bool sent = !begin || PQsendQueryParams(conn, "begin", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        for (size_t i = 0; i < out.size() && sent; ++i)
            sent = send(out[i]);
        // The sync ends the pipeline however much of it was sent; its results are read to it.
        const bool synced = PQpipelineSync(conn) == 1;
        // Each statement's result, then the end of its results; the server skips what follows
        // a failure (an aborted result each), up to the sync.
        const auto next = [conn]() {
            PGresult *r = PQgetResult(conn);
            while (PGresult *more = PQgetResult(conn))
                PQclear(more);
            return r;
        };
        if (sent && synced) {
            if (begin) {
                PGresult *r = next();
                if (!r || failed(r))
                    fail(r, QStringLiteral("begin"), false, queued.size());
                PQclear(r);
            }
            for (size_t i = 0; i < queued.size(); ++i) {
                // The pipeline's first statement may hand its rows over one result each: libpq
                // keeps the single-row mode the driver's last read asked for into it.
                PGresult *r = PQgetResult(conn);
                while (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                    rowsOf(i, r);
                    PQclear(r);
                    r = PQgetResult(conn);
                }
                while (PGresult *more = PQgetResult(conn))
                    PQclear(more);
                if (!r || (failed(r) && PQresultStatus(r) != PGRES_PIPELINE_ABORTED))
                    fail(r, queued[i].sql, false, i);
                else if (!failed(r))
                    check(i, r);
                PQclear(r);
            }
            if (tail)
                result = next();
        }
        for (int nulls = 0; synced && nulls < 2;) {
            PGresult *r = PQgetResult(conn);
            if (!r) {
                ++nulls; // a lost connection answers nothing more
                continue;
            }
            const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (end)
                break;
        }
        // A connection that cannot leave the pipeline serves no statement of the driver:
        // reported as lost, so that the reconnect rule opens it anew.
        const bool left = PQexitPipelineMode(conn) == 1;
        if (!sent || !synced || !left) {
            fault.reset();
            fail(nullptr, tail ? tail->sql : queued.empty() ? QStringLiteral("begin") : queued.front().sql, true,
                 queued.size());
        }
    }
    if (!fault && !refused)
        return result;
    PQclear(result);
    held.clear();
    if (!fault)
        std::rethrow_exception(refused);
    if (m_errorHook)
        m_errorHook(*fault);
    throw *fault;
}

void Connection::finishPlain(void *result, const QString &sql)
{
    PGresult *r = static_cast<PGresult *>(result);
    const bool bad = !r || failed(r);
    const QSqlError e = bad ? serverError(static_cast<PGconn *>(native().handle), r) : QSqlError();
    PQclear(r);
    if (bad)
        throw failure(e, sql);
}

} // namespace Db
