#pragma once
// Counts the rows of a statement on a thread and a connection of its own, so that the count of a
// large list does not hold up the page the operator waits for. At most one count runs; a request
// made meanwhile waits, and a newer request replaces the waiting one, so fast typing never piles
// counts up. The result is handed to the thread that made the object, through its event loop.

#include "Database.h"

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class BackgroundCount {
public:
    /// `arrived(ticket, count, error)`: count is -1 and error the database's text when it failed.
    using Arrived = std::function<void(quint64 ticket, qint64 count, const QString &error)>;

    explicit BackgroundCount(Arrived arrived);
    /// Waits for a running count; a waiting one is dropped and nothing more is delivered.
    ~BackgroundCount();
    BackgroundCount(const BackgroundCount &) = delete;
    BackgroundCount &operator=(const BackgroundCount &) = delete;

    /// Queues "select count(*) ..." (`sql` with its `params`) on a connection opened with
    /// `connection` in the worker thread (reopened when those change).
    void request(quint64 ticket, const Db::ConnectionParams &connection, const QString &sql, const Db::Params &params);

private:
    struct Job {
        quint64 ticket = 0;
        Db::ConnectionParams connection;
        QString sql;
        Db::Params params;
    };
    void work();

    Arrived m_arrived;
    std::unique_ptr<QObject> m_context; ///< lives in the caller's thread; results are posted to it
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    bool m_stop = false;
    std::thread m_thread;
};
