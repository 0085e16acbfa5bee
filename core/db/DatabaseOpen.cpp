#include "Database.h"

#include <QEventLoop>
#include <QSqlDriver>
#include <QThread>

#include <exception>

namespace Db {

void Connection::openProcessingEvents(const ConnectionParams &params)
{
    beginOpen(params);
    QThread *caller = QThread::currentThread();
    const QString name = m_name;
    std::exception_ptr failure;
    QThread *worker = QThread::create([&failure, caller, name, params] {
        try {
            connectDatabase(name, params);
        } catch (...) {
            failure = std::current_exception();
        }
        // A connection belongs to the thread of its driver object; this one is used by the
        // caller from now on, so its driver moves there (as QSqlDatabase::moveToThread of later
        // Qt versions does). Nothing here uses it afterwards.
        if (QSqlDatabase::contains(name))
            if (QSqlDriver *driver = QSqlDatabase::database(name, false).driver())
                driver->moveToThread(caller);
    });
    QEventLoop wait;
    QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    // Clicks and keys wait until the connection is made, so nothing starts a second open meanwhile.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const Error &e) {
            m_openError = e.message();
            throw;
        }
    }
}

} // namespace Db
