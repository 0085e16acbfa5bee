#pragma once
// The account set goes away under the data module's connection and comes back: the server ends
// the connection's session and refuses new ones; a file is no longer where it was (a directory
// stands in its place, so a reopen cannot create it anew) and the handle on it is gone.

#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace vmtest {

class DatabaseAway {
public:
    explicit DatabaseAway(TestEnv &env) : m_params(env.database().params())
    {
        Db::Connection &db = env.db();
        if (m_params.kind == Db::Kind::SQLite) {
            db.database().close();
            m_movedTo = m_params.file + QStringLiteral(".away");
            if (!QFile::rename(m_params.file, m_movedTo) || !QDir().mkdir(m_params.file))
                throw Db::Error(QStringLiteral("could not take ") + m_params.file + QStringLiteral(" away"));
            return;
        }
        m_admin.open(serverParams());
        const int pid = db.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
        m_admin.exec(QStringLiteral("alter database \"%1\" allow_connections false").arg(m_params.database));
        m_admin.scalar(QStringLiteral("select pg_terminate_backend(?)"), {pid});
        QElapsedTimer waited;
        waited.start();
        while (m_admin.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid=?"), {pid}).toInt() > 0
               && waited.elapsed() < 5000)
            QThread::msleep(20);
    }
    /// Brings the account set back (as the destructor does, if not called before).
    void back()
    {
        if (m_back)
            return;
        m_back = true;
        if (m_params.kind == Db::Kind::SQLite) {
            QDir().rmdir(m_params.file);
            QFile::rename(m_movedTo, m_params.file);
        } else {
            m_admin.exec(QStringLiteral("alter database \"%1\" allow_connections true").arg(m_params.database));
        }
    }
    ~DatabaseAway()
    {
        try {
            back();
        } catch (...) {
        }
    }
    DatabaseAway(const DatabaseAway &) = delete;
    DatabaseAway &operator=(const DatabaseAway &) = delete;

private:
    Db::ConnectionParams m_params;
    Db::Connection m_admin;
    QString m_movedTo;
    bool m_back = false;
};

} // namespace vmtest
