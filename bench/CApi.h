// The benchmarks' floor: one connection through the database's own C API (sqlite3, libpq), its
// statements prepared once and kept for the connection's life. A floor class derives from one
// of these and prepares its statements in its constructor.
#pragma once

#include "Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

namespace CApi {

// A statement written with the server's marks ($1) in the file kind's (?1).
inline std::string sqliteMarks(std::string text)
{
    for (size_t at; (at = text.find('$')) != std::string::npos;)
        text[at] = '?';
    return text;
}

class SqliteConnection {
public:
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

protected:
    // As the benchmark's project connection is set: WAL, commits not synced each time, a writer
    // waits, and no checkpoint of its own (the timer checkpoints where it says, Bench::Sync); a
    // floor's commit would otherwise copy the log into the file once it passes 1,000 pages.
    explicit SqliteConnection(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open_v2");
        sqlite3_busy_timeout(m_db, 15000);
        sqlite3_exec(m_db, "pragma synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "pragma wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    }
    ~SqliteConnection()
    {
        for (sqlite3_stmt *s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(m_db));
        m_statements.push_back(s);
        return s;
    }
    // Runs a statement whose rows are not read, and resets it for the next run.
    void step(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(std::string("step: ") + sqlite3_errmsg(m_db));
    }
    static void bindText(sqlite3_stmt *s, int i, const std::string &v)
    {
        sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    static std::string columnText(sqlite3_stmt *s, int i)
    {
        const unsigned char *t = sqlite3_column_text(s, i);
        return t ? std::string(reinterpret_cast<const char *>(t), size_t(sqlite3_column_bytes(s, i))) : std::string();
    }

    sqlite3 *m_db = nullptr;

private:
    std::vector<sqlite3_stmt *> m_statements;
};

class PgConnection {
public:
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // The text of a server array of `values`, an empty value as NULL.
    static std::string arrayLiteral(const std::vector<std::string> &values)
    {
        std::string out = "{";
        for (size_t i = 0; i < values.size(); ++i) {
            if (i)
                out += ',';
            if (values[i].empty()) {
                out += "NULL";
                continue;
            }
            out += '"';
            for (char c : values[i]) {
                if (c == '"' || c == '\\')
                    out += '\\';
                out += c;
            }
            out += '"';
        }
        return out + "}";
    }

protected:
    explicit PgConnection(const Db::ConnectionParams &p)
    {
        // Values as keywords, so a password with a space or a quote reaches the server as it is.
        const std::string host = p.host.toStdString(), port = std::to_string(p.port), user = p.user.toStdString(),
                          password = p.password.toStdString(), database = p.database.toStdString();
        const char *keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char *values[] = {host.c_str(), port.c_str(), user.c_str(), password.c_str(), database.c_str(), nullptr};
        m_db = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_db) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_db));
    }
    ~PgConnection() { PQfinish(m_db); }
    void command(const char *sql) { PQclear(check(PQexec(m_db, sql), sql)); }
    void prepare(const char *name, const char *sql)
    {
        PQclear(check(PQprepare(m_db, name, sql, 0, nullptr), std::string("prepare ") + name));
    }
    // The caller clears the result.
    PGresult *run(const char *name, const std::vector<std::string> &params)
    {
        const std::vector<const char *> values = pointers(params);
        return check(PQexecPrepared(m_db, name, int(values.size()), values.data(), nullptr, nullptr, 0),
                     std::string("execute ") + name);
    }

    // Runs a statement whose first value counts the bills its guard let through, and throws
    // unless that is one.
    void runGuarded(const char *name, const std::vector<std::string> &params)
    {
        PGresult *r = run(name, params);
        const bool guarded = PQntuples(r) == 1 && std::string(PQgetvalue(r, 0, 0)) == "1";
        PQclear(r);
        if (!guarded)
            throw std::runtime_error(std::string(name) + ": guard");
    }

    struct Call {
        const char *name; ///< a prepared statement's, or nullptr for "begin"
        std::vector<std::string> params;
    };
    // The calls sent in one round trip (libpq's pipeline), their results handed back in order;
    // the caller clears them.
    std::vector<PGresult *> pipeline(const std::vector<Call> &calls)
    {
        if (!PQenterPipelineMode(m_db))
            throw std::runtime_error(std::string("pipeline: ") + PQerrorMessage(m_db));
        for (const Call &c : calls) {
            const std::vector<const char *> values = pointers(c.params);
            const bool sent = c.name ? PQsendQueryPrepared(m_db, c.name, int(values.size()), values.data(), nullptr, nullptr, 0)
                                     : PQsendQueryParams(m_db, "begin", 0, nullptr, nullptr, nullptr, nullptr, 0);
            if (!sent)
                throw std::runtime_error(std::string("pipeline: ") + PQerrorMessage(m_db));
        }
        if (!PQpipelineSync(m_db))
            throw std::runtime_error(std::string("pipeline: ") + PQerrorMessage(m_db));
        std::vector<PGresult *> results;
        std::string failure;
        for (size_t i = 0; i < calls.size(); ++i) {
            PGresult *r = PQgetResult(m_db);
            const ExecStatusType status = PQresultStatus(r);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && failure.empty())
                failure = std::string(calls[i].name ? calls[i].name : "begin") + ": " + PQresultErrorMessage(r);
            results.push_back(r);
            while (PGresult *rest = PQgetResult(m_db)) // the end of this call's results
                PQclear(rest);
        }
        PGresult *sync = PQgetResult(m_db);
        const bool synced = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
        PQexitPipelineMode(m_db);
        if (!failure.empty() || !synced) {
            for (PGresult *r : results)
                PQclear(r);
            throw std::runtime_error("pipeline " + failure);
        }
        return results;
    }

    PGconn *m_db = nullptr;

private:
    static std::vector<const char *> pointers(const std::vector<std::string> &params)
    {
        std::vector<const char *> values;
        values.reserve(params.size());
        for (const std::string &v : params)
            values.push_back(v.c_str());
        return values;
    }
    PGresult *check(PGresult *r, const std::string &what)
    {
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQerrorMessage(m_db);
            PQclear(r);
            throw std::runtime_error(what + ": " + message);
        }
        return r;
    }
};

} // namespace CApi
