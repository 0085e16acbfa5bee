// What a posting sends to the database, counted on the project's own connection: the statements
// SQLite starts (sqlite3_trace_v2) and the server's round trips (each ReadyForQuery of the traced
// protocol that answers something sent). With VELMORA_BENCH_LIST_STATEMENTS set, they are printed to stderr as well.
#pragma once

#include "Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSqlDriver>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace BenchCount {

inline bool listing() { return qEnvironmentVariableIsSet("VELMORA_BENCH_LIST_STATEMENTS"); }

/// Counts the statements of the file kind's connection while `counting` is set.
class SqliteStatements {
public:
    explicit SqliteStatements(Db::Connection &db)
    {
        sqlite3 *handle = *static_cast<sqlite3 *const *>(db.database().driver()->handle().constData());
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &SqliteStatements::traced, this);
    }
    bool counting = false;
    bool list = false; ///< print the statements counted while set
    long statements = 0;

private:
    static int traced(unsigned, void *self, void *statement, void *)
    {
        auto *s = static_cast<SqliteStatements *>(self);
        if (!s->counting)
            return 0;
        ++s->statements;
        if (s->list) {
            char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
            std::fprintf(stderr, "  %s\n", sql ? sql : "?");
            sqlite3_free(sql);
        }
        return 0;
    }
};

/// The round trips of the server connection while `work` runs (-1 when `work` returns false).
inline int serverRoundTrips(Db::Connection &db, const std::function<bool()> &work)
{
    auto *conn = *static_cast<PGconn *const *>(db.database().driver()->handle().constData());
    char *buffer = nullptr;
    size_t size = 0;
    FILE *trace = open_memstream(&buffer, &size);
    // Each traced line reads "time<TAB>F|B<TAB>length<TAB>message ..." (F: sent, B: received).
    PQtrace(conn, trace);
    const bool done = work();
    PQuntrace(conn);
    std::fclose(trace);
    const std::string text(buffer, size);
    std::free(buffer);
    if (!done)
        return -1;
    // A ReadyForQuery ends a round trip when something was sent since the one before: the rest
    // of a read made before `work`, which the library takes in at its first statement, is none.
    int trips = 0;
    bool sent = false;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        if (line.find("\tF\t") != std::string_view::npos)
            sent = true;
        else if (line.find("\tReadyForQuery") != std::string_view::npos && std::exchange(sent, false))
            ++trips;
    }
    if (listing())
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            if (line.find("\tF\t") != std::string::npos
                && (line.find("\tParse\t") != std::string::npos || line.find("\tQuery\t") != std::string::npos
                    || line.find("\tBind\t") != std::string::npos))
                std::fprintf(stderr, "  %s\n", line.substr(0, 300).c_str());
        }
    return trips;
}

} // namespace BenchCount
