// Connection::scan: a select run through the client library under Qt's driver (sqlite3, libpq) on
// the driver's own handle, so it sees the connection's transaction. A long result costs what the
// library costs: no QSqlRecord per row, no QVariant per value.
#include "Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>

#include <charconv>
#include <map>

namespace Db {

namespace {

double parseNumber(const char *text, size_t size)
{
    double v = 0;
    std::from_chars(text, text + size, v);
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

} // namespace

struct Connection::Native {
    void *handle = nullptr; ///< the sqlite3 or PGconn the statements belong to
    Kind kind = Kind::SQLite;
    struct Statement {
        sqlite3_stmt *sqlite = nullptr;
        std::string name; ///< the server's prepared statement
        quint64 used = 0;
        bool busy = false;
    };
    std::map<QString, Statement> statements;
    quint64 use = 0;
    int serial = 0;

    void drop(Statement &s)
    {
        if (s.sqlite)
            sqlite3_finalize(s.sqlite);
        else if (!s.name.empty() && PQstatus(static_cast<PGconn *>(handle)) == CONNECTION_OK)
            PQclear(PQexec(static_cast<PGconn *>(handle), ("deallocate " + s.name).c_str()));
    }
    ~Native()
    {
        for (auto &[sql, s] : statements)
            drop(s);
    }
};

void Connection::NativeDeleter::operator()(Native *native) const { delete native; }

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
    const PGresult *r = static_cast<const PGresult *>(m_result);
    return parseNumber(PQgetvalue(r, m_row, column), size_t(PQgetlength(r, m_row, column)));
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
    return m_statement ? -1 : PQntuples(static_cast<const PGresult *>(m_result)) - m_row - 1;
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

void Connection::scan(const QString &sql, const Params &params, const std::function<void(const RawRow &)> &row,
                      Plan plan)
{
    openForStatement(sql);
    const QVariant handle = database().driver()->handle();
    void *native = handle.isValid() ? *static_cast<void *const *>(handle.constData()) : nullptr;
    if (!native)
        throw failure(QSqlError(QStringLiteral("no client handle"), QStringLiteral("数据库未连接"),
                                QSqlError::ConnectionError),
                      sql);
    if (m_native && m_native->handle != native) {
        // A connection opened anew: the old statements went with the old handle.
        for (auto &[text, s] : m_native->statements)
            s = {};
        m_native.reset();
    }
    if (!m_native) {
        m_native.reset(new Native);
        m_native->handle = native;
        m_native->kind = kind();
    }
    Native &n = *m_native;
    if (plan == Plan::PerValues && kind() == Kind::PostgreSQL) {
        scanResult(static_cast<PGconn *>(native), sql, params, nullptr, row);
        return;
    }

    // The kept statement of the text; a nested run of the same text prepares one of its own.
    Native::Statement once;
    Native::Statement *statement = nullptr;
    const auto found = n.statements.find(sql);
    if (found != n.statements.end() && !found->second.busy) {
        statement = &found->second;
    } else {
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
            if (sqlite3_prepare_v3(static_cast<sqlite3 *>(native), text.constData(), int(text.size()),
                                   SQLITE_PREPARE_PERSISTENT, &fresh.sqlite, nullptr) != SQLITE_OK) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3 *>(native)));
                sqlite3_finalize(fresh.sqlite);
                throw failure(QSqlError(message, message, QSqlError::StatementError), sql);
            }
        } else {
            fresh.name = "vm_scan_" + std::to_string(++n.serial);
            PGresult *r = PQprepare(static_cast<PGconn *>(native), fresh.name.c_str(), numberedMarks(sql).constData(),
                                    0, nullptr);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
            if (!ok)
                throw failure(QSqlError(message, message,
                                        PQstatus(static_cast<PGconn *>(native)) == CONNECTION_OK
                                            ? QSqlError::StatementError
                                            : QSqlError::ConnectionError),
                              sql);
        }
        if (found == n.statements.end())
            statement = &(n.statements[sql] = fresh);
        else
            statement = &(once = fresh);
    }
    statement->used = ++n.use;
    statement->busy = true;
    struct Release {
        Native &n;
        Native::Statement *s, *once;
        ~Release()
        {
            if (s->sqlite)
                sqlite3_reset(s->sqlite); // ends the read, so no snapshot stays open
            s->busy = false;
            if (s == once)
                n.drop(*s);
        }
    } release{n, statement, &once};

    RawRow raw;
    if (kind() == Kind::SQLite) {
        sqlite3_stmt *s = statement->sqlite;
        sqlite3_clear_bindings(s);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant v = bindable(params.at(i));
            if (v.isNull()) {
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
            default: {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        raw.m_statement = s;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            row(raw);
        if (rc != SQLITE_DONE) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3 *>(native)));
            throw failure(QSqlError(message, message, QSqlError::StatementError), sql);
        }
        return;
    }

    scanResult(static_cast<PGconn *>(native), sql, params, statement->name.c_str(), row);
}

void Connection::scanResult(void *connection, const QString &sql, const Params &params, const char *prepared,
                            const std::function<void(const RawRow &)> &row)
{
    std::vector<QByteArray> texts(size_t(params.size()));
    std::vector<const char *> values(size_t(params.size()), nullptr);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = bindable(params.at(i));
        if (v.isNull())
            continue;
        texts[size_t(i)] = v.toString().toUtf8();
        values[size_t(i)] = texts[size_t(i)].constData();
    }
    PGconn *conn = static_cast<PGconn *>(connection);
    // Unprepared, the server plans the statement for these values (the unnamed statement).
    PGresult *r = prepared ? PQexecPrepared(conn, prepared, int(values.size()), values.data(), nullptr, nullptr, 0)
                           : PQexecParams(conn, numberedMarks(sql).constData(), int(values.size()), nullptr,
                                          values.data(), nullptr, nullptr, 0);
    struct Clear {
        PGresult *r;
        ~Clear() { PQclear(r); }
    } clear{r};
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        throw failure(QSqlError(message, message,
                                PQstatus(conn) == CONNECTION_OK ? QSqlError::StatementError : QSqlError::ConnectionError),
                      sql);
    }
    RawRow raw;
    raw.m_result = r;
    for (int i = 0, count = PQntuples(r); i < count; ++i) {
        raw.m_row = i;
        row(raw);
    }
}

} // namespace Db
