/*
 * Gives each test an account set of its own by copying a template, either a SQLite file or a
 * PostgreSQL database. Templates are named after a hash of the schema content and the seed choice,
 * built under a process-specific name and then renamed, so other processes see only finished ones.
 * TestDatabase makes and removes the copy, and TestEnv opens a data module on it with a signed-in
 * operator. Separately, runConcurrently runs work in parallel transactions on connections of their
 * own.
 */
#include "TestEnv.h"

#include "AccountSetBuilder.h"
#include "DrugTextIndex.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <cstdlib>
#include <latch>
#include <thread>
#include <map>

namespace vmtest {

bool haveServer() { return !qgetenv("VELMORA_TEST_PG").isEmpty(); }

// Reads words such as "host=localhost port=5432 user=tester" from the variable. Words without "="
// and unknown keys are skipped, and a value cannot contain a space. The database stays "postgres",
// which the administrative statements connect to.
Db::ConnectionParams serverParams()
{
    Db::ConnectionParams p;
    p.kind = Db::Kind::PostgreSQL;
    p.database = QStringLiteral("postgres");
    const QString spec = QString::fromLocal8Bit(qgetenv("VELMORA_TEST_PG"));
    for (const QString &part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString k = part.left(eq), v = part.mid(eq + 1);
        if (k == QLatin1String("host")) p.host = v;
        else if (k == QLatin1String("port")) p.port = v.toInt();
        else if (k == QLatin1String("user")) p.user = v;
        else if (k == QLatin1String("password")) p.password = v;
    }
    return p;
}

std::vector<Db::Kind> kinds()
{
    return {Db::Kind::SQLite, Db::Kind::PostgreSQL};
}

std::string kindName(const testing::TestParamInfo<Db::Kind> &info)
{
    return info.param == Db::Kind::SQLite ? "SQLite" : "PostgreSQL";
}

namespace {

// Building a whole account set for every test would dominate the suite's time, and ctest runs
// every case in a process of its own: so one template per catalogue content and seed choice is
// built once and shared by all test processes, and each test copies it. The statements the builder
// adds after the tables belong to the content: a template without them is not reused.
QString catalogueHash()
{
    static const QString hash = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        QDirIterator it(QStringLiteral(":/schema"), QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // The iterator promises no order, and the processes must all arrive at the same hash to
        // share a template.
        files.sort();
        h.addData(AccountSetBuilder::kFixedIndexes.join(QLatin1Char('\n')).toUtf8());
        for (Db::Kind kind : {Db::Kind::SQLite, Db::Kind::PostgreSQL})
            h.addData(DrugTextIndex::createStatements(kind).join(QLatin1Char('\n')).toUtf8());
        for (const QString &f : files) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly)) {
                // The name is hashed along with the content, so renaming a schema file also leads
                // to a new template.
                h.addData(f.toUtf8());
                h.addData(file.readAll());
            }
        }
        return QString::fromLatin1(h.result().toHex().left(12));
    }();
    return hash;
}

// The builder reports failure by its return value and a prompt; the last prompt becomes the
// exception's text.
void buildInto(Db::Connection &c, bool demo)
{
    ScriptedPrompter prompter;
    AccountSetBuilder builder(c, prompter);
    builder.useBuiltInCatalogue();
    if (!builder.CreateAccountSetTables())
        throw std::runtime_error("the test account set could not be created: " + prompter.last().toStdString());
    if (!builder.LoadCatalogueAndSampleData(demo))
        throw std::runtime_error("the seed rows could not be loaded: " + prompter.last().toStdString());
}

QString pidTag() { return QString::number(QCoreApplication::applicationPid()); }

QString fileTemplate(bool demo)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("vm-test-templates"));
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("%1_%2.db").arg(catalogueHash()).arg(demo ? 1 : 0));
    if (QFile::exists(file))
        return file;
    const QString building = file + QStringLiteral(".") + pidTag();
    {
        // The block ends the connection before the file is renamed.
        Db::Connection c;
        Db::ConnectionParams p;
        p.file = building;
        c.open(p);
        buildInto(c, demo);
        // Leaving write-ahead mode brings all content into the main file, the only one that is
        // renamed and later copied.
        c.exec(QStringLiteral("pragma journal_mode=DELETE"));
    }
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    // QFile::rename does not replace an existing file, so the slower process fails here, drops its
    // own build and uses the finished one.
    if (!QFile::rename(building, file)) // another process was quicker
        QFile::remove(building);
    return file;
}

QString serverTemplate(bool demo)
{
    const Db::ConnectionParams server = serverParams();
    const QString name = QStringLiteral("vmt_tpl_%1_%2").arg(catalogueHash()).arg(demo ? 1 : 0);
    Db::Connection admin;
    admin.open(server);
    if (admin.scalar(QStringLiteral("select count(*) from pg_database where datname=?"), {name}).toInt() > 0)
        return name;
    const QString building = QStringLiteral("vmt_build_%1_%2").arg(pidTag()).arg(demo ? 1 : 0);
    // A process that ended early may have left a build behind under the same process id.
    Db::dropServerDatabase(server, building);
    Db::createServerDatabase(server, building);
    {
        // PostgreSQL refuses to rename a database with open sessions, so this connection has to
        // end first.
        Db::Connection c;
        Db::ConnectionParams p = server;
        p.database = building;
        c.open(p);
        buildInto(c, demo);
    }
    if (!admin.tryExec(QStringLiteral("alter database \"%1\" rename to \"%2\"").arg(building, name)))
        Db::dropServerDatabase(server, building); // another process was quicker
    return name;
}

// Settles what the renames cannot: two threads of one process would build under the same name. It
// guards the serial number too.
QMutex templateMutex;
int serial = 0;
QTemporaryDir &fileDir()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

// The server template with demo rows is not made here; the first test that asks for it builds it.
void buildTemplates()
{
    QMutexLocker lock(&templateMutex);
    fileTemplate(false);
    fileTemplate(true);
    if (haveServer())
        serverTemplate(false);
}

TestDatabase::TestDatabase(Db::Kind kind, bool demo)
{
    QMutexLocker lock(&templateMutex);
    const int n = ++serial;
    if (kind == Db::Kind::SQLite) {
        const QString tpl = fileTemplate(demo);
        m_params.kind = Db::Kind::SQLite;
        m_params.file = fileDir().filePath(QStringLiteral("set_%1.db").arg(n));
        if (!QFile::copy(tpl, m_params.file))
            throw std::runtime_error("the test account set could not be copied");
        // The copy takes over the template's permissions; the test needs to write to it whatever
        // those are.
        QFile::setPermissions(m_params.file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        const Db::ConnectionParams server = serverParams();
        const QString tpl = serverTemplate(demo);
        m_serverName = QStringLiteral("vmt_%1_%2").arg(pidTag()).arg(n);
        Db::dropServerDatabase(server, m_serverName);
        // PostgreSQL cannot copy a template that has other sessions. The first try and 20 more,
        // 100 ms apart, allow about two seconds before the error goes on to the test.
        for (int attempt = 0;; ++attempt) {
            try {
                Db::createServerDatabase(server, m_serverName, tpl);
                break;
            } catch (const Db::Error &) {
                // another process may be copying the template at this moment
                if (attempt == 20)
                    throw;
                QThread::msleep(100);
            }
        }
        m_params = server;
        m_params.database = m_serverName;
    }
}

// Only a server set has m_serverName, so it tells the two kinds apart. A failed drop is swallowed
// because a destructor must not throw.
TestDatabase::~TestDatabase()
{
    if (!m_serverName.isEmpty()) {
        try {
            Db::dropServerDatabase(serverParams(), m_serverName);
        } catch (...) {
        }
    } else if (!m_params.file.isEmpty()) {
        QFile::remove(m_params.file);
        QFile::remove(m_params.file + QStringLiteral("-wal"));
        QFile::remove(m_params.file + QStringLiteral("-shm"));
    }
}

TestEnv::TestEnv(Db::Kind kind, bool demo)
    : m_prompter(std::make_shared<ScriptedPrompter>()),
      m_database(std::make_unique<TestDatabase>(kind, demo))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    m_dm = std::make_unique<TFormDM>(m_dir.path(), m_prompter);
    m_dm->MainConnection.open(m_database->params());
    TSessionOperator &s = m_dm->SessionOperator;
    s.Code = QStringLiteral("0000");
    s.Name = QStringLiteral("管理员");
    s.LoginName = QStringLiteral("admin");
    s.DbType = Db::dbTypeOf(kind);
    s.BillNumberInfix = QString::number(s.DbType) + QStringLiteral("0");
}

TestEnv::~TestEnv()
{
    // The data module goes first, so its connection no longer holds the account set when
    // TestDatabase removes it.
    m_dm.reset();
}

} // namespace vmtest

namespace vmtest {

QStringList runConcurrently(const Db::ConnectionParams &params, int count,
                            const std::function<void(Db::Connection &, int index)> &work, int holdMs)
{
    // Each thread connects first and then waits here for the others, so the transactions start
    // together, however long each connection took.
    std::latch start(count);
    // Each thread writes only its own element, so no lock is needed; the vector must not change
    // size while they run.
    std::vector<QString> failures(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            try {
                Db::Connection conn;
                conn.open(params);
                start.arrive_and_wait();
                Db::Transaction tx(conn);
                work(conn, i);
                // Keeps the transaction open after the work, so that the others meet its
                // uncommitted changes and locks.
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                tx.commit();
            } catch (const std::exception &e) {
                failures[i] = QString::fromUtf8(e.what());
            }
        });
    for (std::thread &t : threads)
        t.join();
    // One entry per thread in index order, empty where the work was committed: with a count of 3
    // and only index 1 failing, the middle entry alone has text.
    QStringList out;
    for (const QString &f : failures)
        out << f;
    return out;
}

} // namespace vmtest
