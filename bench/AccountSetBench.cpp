// What creating an account set costs: every catalogue table, the fixed indexes, the text index
// and the seed rows, as the set-up tool builds one, on a new SQLite file and, when
// VELMORA_TEST_PG names a server, on a new PostgreSQL database through the set-up tool's routine
// (CreateServerAccountSet, the database's creation included). "/Demo" loads the demo rows too.
// "/SetUp" is the set-up window's "创建正式数据库" on a catalogue row of each kind
// (AccountSetSetup::CreateDatabase): the empty database, its connection, and the tables and
// seed rows from the catalogue of data/zt.db.
//
//   bench/AccountSetBench                       (SQLite)
//   tools/test-postgres bench/AccountSetBench   (both kinds)
#include "TestEnv.h"

#include "AccountSetBuilder.h"
#include "AccountSetCatalogue.h"
#include "AccountSetSetup.h"
#include "Prompter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>

namespace {

void createAccountSet(benchmark::State &state, Db::Kind kind, bool demo)
{
    QTemporaryDir dir;
    int serial = 0;
    for (auto _ : state) {
        Db::ConnectionParams params;
        const QString name = QStringLiteral("vm_bench_set_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        if (kind == Db::Kind::SQLite) {
            params.file = dir.filePath(name + QStringLiteral(".db"));
        } else {
            params = vmtest::serverParams();
            Db::dropServerDatabase(params, name);
            params.database = name;
        }
        const auto t0 = std::chrono::steady_clock::now();
        bool built = false;
        ScriptedPrompter prompter;
        if (kind == Db::Kind::PostgreSQL) {
            // What the set-up tool's --create-server-demo runs, the database's creation included.
            built = CreateServerAccountSet(params, nullptr, nullptr, demo, prompter);
        } else {
            Db::Connection c;
            c.open(params);
            AccountSetBuilder builder(c, prompter);
            builder.useBuiltInCatalogue();
            built = builder.CreateAccountSetTables() && builder.LoadCatalogueAndSampleData(demo);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (kind == Db::Kind::PostgreSQL)
            Db::dropServerDatabase(vmtest::serverParams(), name);
        else
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(params.file + suffix);
        if (!built) {
            state.SkipWithError(("not built: " + prompter.last()).toStdString().c_str());
            break;
        }
    }
}

void createThroughSetUp(benchmark::State &state, Db::Kind kind)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(dir.path(), prompter);
    AccountSetCatalogue::open(dm);
    AccountSetSetup setup(dm);
    const Db::ConnectionParams server = kind == Db::Kind::PostgreSQL ? vmtest::serverParams() : Db::ConnectionParams{};
    if (kind == Db::Kind::PostgreSQL) {
        // The set-up creates databases only as the log-in "sa" or "admin".
        Db::Connection c;
        c.open(server);
        c.exec(QStringLiteral("do $$ begin create role admin login superuser; exception when duplicate_object then null; end $$"));
    }
    int serial = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("vm_bench_setup_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        AccountSetEntry entry;
        entry.MC = name;
        entry.TimeOut = 15;
        if (kind == Db::Kind::PostgreSQL) {
            entry.DBType = 1;
            entry.ServerName = server.port > 0 ? server.host + QLatin1Char(',') + QString::number(server.port) : server.host;
            entry.UserID = QStringLiteral("admin");
            entry.DBName2 = name;
            prompter->answer(PromptButton::Yes); // "您确信要新建数据库吗?"
        } else {
            entry.DBName1 = name;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const bool built = setup.CreateDatabase(entry, false, QStringLiteral("创建正式数据库"));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        dm.MainConnection.close();
        if (kind == Db::Kind::PostgreSQL)
            Db::dropServerDatabase(server, name);
        else
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(setup.DatabaseFile(entry) + suffix);
        if (!built) {
            state.SkipWithError(("not built: " + prompter->last()).toStdString().c_str());
            break;
        }
    }
}

void registerKind(Db::Kind kind, const std::string &name)
{
    benchmark::RegisterBenchmark((name + "/CreateAccountSet/SetUp").c_str(),
                                 [kind](benchmark::State &s) { createThroughSetUp(s, kind); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (bool demo : {false, true})
        benchmark::RegisterBenchmark((name + "/CreateAccountSet" + (demo ? "/Demo" : "")).c_str(),
                                     [kind, demo](benchmark::State &s) { createAccountSet(s, kind, demo); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VELMORA_HOME", QByteArray());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerKind(Db::Kind::SQLite, "SQLite");
    if (vmtest::haveServer())
        registerKind(Db::Kind::PostgreSQL, "PostgreSQL");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
