/*
 * Runs row counts one at a time on a worker thread. request puts the newest job into a single slot
 * and starts the thread on first use; work takes the job, counts on its own connection and posts
 * the result to m_context, whose thread runs the callback. One mutex guards the slot and the stop
 * flag.
 */
#include "BackgroundCount.h"

namespace {

bool sameConnection(const Db::ConnectionParams &a, const Db::ConnectionParams &b)
{
    return a.kind == b.kind && a.file == b.file && a.host == b.host && a.port == b.port && a.database == b.database
           && a.user == b.user && a.password == b.password && a.timeoutSeconds == b.timeoutSeconds;
}

} // namespace

BackgroundCount::BackgroundCount(Arrived arrived) : m_arrived(std::move(arrived)), m_context(std::make_unique<QObject>())
{
}

BackgroundCount::~BackgroundCount()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_waiting.reset();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // The worker is gone: deleting the context drops the results still queued to it.
    m_context.reset();
}

void BackgroundCount::request(quint64 ticket, const Db::ConnectionParams &connection, const QString &sql,
                              const Db::Params &params)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting = Job{ticket, connection, sql, params};
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
    }
    m_wake.notify_all();
}

void BackgroundCount::work()
{
    // Opened, used and closed in this thread only, as the SQL drivers require.
    std::unique_ptr<Db::Connection> db;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_waiting.has_value(); });
            if (m_stop)
                break;
            // Emptying the slot under the lock lets a request made during the count wait for the
            // next round instead of being lost.
            job = std::move(*m_waiting);
            m_waiting.reset();
        }
        qint64 count = -1;
        QString error;
        try {
            // The connection is kept between counts and replaced only when it is closed or its
            // parameters changed.
            if (!db || !db->isOpen() || !sameConnection(db->params(), job.connection)) {
                db = std::make_unique<Db::Connection>();
                db->open(job.connection);
            }
            count = db->scalar(job.sql, job.params, Db::Plan::PerValues).toLongLong();
        } catch (const Db::Error &e) {
            error = e.message();
            db.reset(); // a broken connection is opened afresh for the next count
        }
        std::lock_guard lock(m_mutex);
        // Checked under the lock, so nothing is posted once the destructor has set the flag.
        if (m_stop)
            break;
        QMetaObject::invokeMethod(
            m_context.get(), [this, ticket = job.ticket, count, error] { m_arrived(ticket, count, error); },
            Qt::QueuedConnection);
    }
}
