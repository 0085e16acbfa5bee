// The reconnect after a lost connection: only the failed command is lost, the transaction depth
// starts again from 0 and the next transaction, save or audit works, on both kinds.
#include "TestEnv.h"
#include "TestBillKind.h"

#include "BillModel.h"
#include "DatabaseAway.h"
#include "DateTexts.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <vector>

using vmtest::DbTest;

class ReconnectTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    int count(const QString &code)
    {
        return db().scalar("select count(*) from BM_BM where BM=?", {code}).toInt();
    }
    void insert(const QString &code) { db().exec("insert into BM_BM(BM,MC) values(?,?)", {code, "部门" + code}); }

    /// The server ends the session (pg_terminate_backend from another connection); the file kind
    /// loses its handle underneath the connection.
    void loseConnection()
    {
        if (env->kind() == Db::Kind::SQLite) {
            db().database().close();
            return;
        }
        const int pid = db().scalar("select pg_backend_pid()").toInt();
        Db::Connection other;
        other.open(env->database().params());
        ASSERT_TRUE(other.scalar("select pg_terminate_backend(?)", {pid}).toBool());
        QElapsedTimer waited;
        waited.start();
        while (other.scalar("select count(*) from pg_stat_activity where pid=?", {pid}).toInt() > 0
               && waited.elapsed() < 5000)
            QThread::msleep(20);
    }
};

TEST_P(ReconnectTest, OnlyTheFailedCommandIsLostAndTheNextTransactionWorks)
{
    bool lost = false;
    try {
        Db::Transaction t(db());
        insert("91");
        {
            Db::Transaction inner(db()); // a savepoint: its depth must not outlive the connection
            insert("92");
            loseConnection();
            insert("93");
            inner.commit();
        }
        t.commit();
    } catch (const Db::Error &e) {
        lost = e.connectionLost();
    }
    EXPECT_TRUE(lost);
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(count("91") + count("92") + count("93"), 0); // the database dropped the whole transaction
    EXPECT_TRUE(env->prompter().empty());

    {
        Db::Transaction t(db());
        insert("94");
        EXPECT_EQ(db().transactionDepth(), 1);
        t.commit();
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(count("94"), 1);
}

TEST_P(ReconnectTest, ACommitAfterTheConnectionWasLostFailsInsteadOfReportingSuccess)
{
    Db::Transaction t(db());
    insert("95");
    loseConnection();
    EXPECT_FALSE(db().tryExec("update BM_BM set MC='x' where BM='95'")); // failure ignored by the caller
    try {
        t.commit();
        ADD_FAILURE() << "the commit of a dropped transaction succeeded";
    } catch (const Db::Error &e) {
        EXPECT_TRUE(e.connectionLost());
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(count("95"), 0);
    insert("96");
    EXPECT_EQ(count("96"), 1);
}

TEST_P(ReconnectTest, AnAuditThatLosesTheConnectionFailsOnceAndTheNextAuditPosts)
{
    testbill::createTables(db());
    TGlobalSettings &g = env->dm().GlobalSettings;
    g.PriceDecimals = 2;
    g.QuantityDecimals = 2;
    g.JD = 2;
    env->dm().AuditSuccessPrompt = true;
    DMForm::ServerNow();
    db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE) values('C1','客户甲',2,0,0,0,0,0)");

    BillKind kind = testbill::kind();
    int posts = 0;
    const auto post = kind.post;
    kind.post = [&](const BillPosting &p) {
        post(p);
        if (++posts == 1)
            loseConnection(); // the server goes away in the middle of the audit's transaction
    };
    BillModel m(kind);
    m.addNew();
    m.header().edit(0, "DWBM", "C1");
    m.header().edit(0, "DWMC", "客户甲");
    m.lines().edit(0, "YPBM", "YP1");
    m.lines().edit(0, "RT", 13);
    m.lines().edit(0, "DJ_HS", 10);
    m.lines().edit(0, "SL", 2);
    ASSERT_TRUE(m.save());
    const QString id = m.header().text("ID");

    env->prompter().clear();
    EXPECT_FALSE(m.audit());
    EXPECT_TRUE(env->prompter().last().startsWith("审核通过失败！原因：")) << env->prompter().last().toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(db().scalar("select SH from TST_ZB where ID=?", {id}).toString(), "F");
    EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='C1'").toDouble(), 0);

    if (!m.isOpen())
        m.openNumber(id);
    env->prompter().clear();
    EXPECT_TRUE(m.audit()) << env->prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select SH from TST_ZB where ID=?", {id}).toString(), "T");
    EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='C1'").toDouble(), 20);
}

TEST_P(ReconnectTest, WorkAfterAFailureItIgnoredNeverGoesOnInANewSession)
{
    {
        Db::Transaction t(db());
        insert("81");
        loseConnection();
        EXPECT_FALSE(db().tryExec("insert into BM_BM(BM,MC) values('82','x')"));
        // the posting goes on after the failure it ignored: nothing of it may be written
        EXPECT_THROW(insert("83"), Db::Error);
        EXPECT_THROW({ Db::Transaction begun(db()); }, Db::Error);
        EXPECT_FALSE(db().isOpen());
    }
    EXPECT_TRUE(db().isOpen()); // reopened once the transaction ended
    EXPECT_EQ(count("81") + count("82") + count("83"), 0);
    EXPECT_TRUE(env->prompter().empty());
}

TEST_P(ReconnectTest, WhileTheDatabaseIsAwayStatementsFailWithTheReasonAndTheFirstOneAfterItIsBackRuns)
{
    insert("71");
    vmtest::DatabaseAway away(*env);
    // the statement that finds the session gone, then one on the closed connection (a plain
    // statement and a transaction's begin: both once failed with no reason at all)
    const QString reconnectFailed = "重连数据库发生错误：\r";
    const std::vector<std::function<void()>> works{
        [&] { count("71"); }, [&] { count("71"); }, [&] { Db::Transaction t(db()); }};
    for (size_t i = 0; i < works.size(); ++i) {
        env->prompter().clear();
        QString reason;
        try {
            works[i]();
            ADD_FAILURE() << "statement " << i << " ran while the database was away";
        } catch (const Db::Error &e) {
            EXPECT_TRUE(e.connectionLost());
            reason = e.message();
        }
        // the reconnect rule tried and said why it failed
        ASSERT_FALSE(env->prompter().empty());
        const QString said = env->prompter().last();
        ASSERT_TRUE(said.startsWith(reconnectFailed)) << said.toStdString();
        EXPECT_FALSE(db().isOpen());
        EXPECT_FALSE(reason.trimmed().isEmpty()) << i;
        if (i > 0) { // on the closed connection the statement fails with why it could not reopen
            EXPECT_EQ(reason, said.mid(reconnectFailed.size())) << i;
        }
    }
    away.back();
    env->prompter().clear();
    EXPECT_EQ(count("71"), 1); // the first statement after the database is back is not lost
    insert("72");
    EXPECT_EQ(count("72"), 1);
    EXPECT_TRUE(env->prompter().empty());
}

VM_INSTANTIATE_DB_TEST(ReconnectTest);
