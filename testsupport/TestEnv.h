#pragma once
// What the tests stand on: a fresh program folder, a fresh data module with the scripted
// prompter, and a fresh account set of either kind created from the real schema catalogue.

#include "DataModule.h"
#include "Prompter.h"
#include "Database.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace vmtest {

/// The database kinds under test. Both are always listed, so the set of test names does not
/// depend on the environment at discovery; the server cases skip themselves unless
/// VELMORA_TEST_PG names a server ("host=... port=... user=... password=...").
std::vector<Db::Kind> kinds();
bool haveServer();
Db::ConnectionParams serverParams();
std::string kindName(const testing::TestParamInfo<Db::Kind> &info);

/// Builds the shared template account sets the test databases are copied from (the file kind's
/// plain and demo sets, and the server's plain set when VELMORA_TEST_PG names one), unless they
/// exist already. ctest runs it once before the parallel run, so the test processes only copy.
void buildTemplates();

/// A database of the given kind with every catalogue table; `demo` loads the demo seed rows too.
/// The database is removed when the object goes.
class TestDatabase {
public:
    explicit TestDatabase(Db::Kind kind, bool demo = false);
    ~TestDatabase();
    /// The parameters to open it with (for a second connection).
    const Db::ConnectionParams &params() const { return m_params; }
    Db::Kind kind() const { return m_params.kind; }

private:
    Db::ConnectionParams m_params;
    QString m_serverName;
};

/// A fresh program folder, a data module whose MainConnection is open on a fresh account set,
/// and the session of the administrator.
class TestEnv {
public:
    explicit TestEnv(Db::Kind kind, bool demo = false);
    ~TestEnv();

    TFormDM &dm() { return *m_dm; }
    ScriptedPrompter &prompter() { return *m_prompter; }
    Db::Connection &db() { return m_dm->MainConnection; }
    QString folder() const { return m_dir.path(); }
    Db::Kind kind() const { return m_database->kind(); }
    const TestDatabase &database() const { return *m_database; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TFormDM> m_dm;
};

/// Base of the suites that run on both kinds.
class DbTest : public testing::TestWithParam<Db::Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == Db::Kind::PostgreSQL && !haveServer())
            GTEST_SKIP() << "VELMORA_TEST_PG names no server";
        env = std::make_unique<TestEnv>(GetParam());
    }
    void TearDown() override { env.reset(); }
    std::unique_ptr<TestEnv> env;
};

} // namespace vmtest

#define VM_INSTANTIATE_DB_TEST(Suite) \
    INSTANTIATE_TEST_SUITE_P(Kinds, Suite, testing::ValuesIn(vmtest::kinds()), vmtest::kindName)

namespace Db {
// Readable parameter names in failure messages.
inline void PrintTo(Kind kind, std::ostream *os) { *os << (kind == Kind::SQLite ? "SQLite" : "PostgreSQL"); }
} // namespace Db

namespace vmtest {
/// Runs `work` on `count` threads at once, each with its own connection to `params` and inside
/// its own transaction, which is held `holdMs` after the work so that the others must wait on
/// its locks. Returns each thread's failure text (empty when it committed).
QStringList runConcurrently(const Db::ConnectionParams &params, int count,
                            const std::function<void(Db::Connection &, int index)> &work, int holdMs = 200);
} // namespace vmtest
