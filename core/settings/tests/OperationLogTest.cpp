// The operation log: every row arrives, and logging never stops the caller.
#include "TestEnv.h"

#include "OperationLog.h"

#include <QRegularExpression>

using DMForm::WriteOperationLog;

class OperationLogTest : public vmtest::DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    int logRows() { return db().scalar("select count(*) from GG_LOG").toInt(); }
};

TEST_P(OperationLogTest, WritesTheOperatorComputerAndServerTime)
{
    TSessionOperator &s = env->dm().SessionOperator;
    s.MachineName = "counter-1";
    s.MachineAddress = "192.168.1.20";
    WriteOperationLog("登录系统");
    const Db::Row r = db().first("select * from GG_LOG");
    ASSERT_GT(r.count(), 0);
    EXPECT_TRUE(QRegularExpression("^\\d{17}$").match(r.text("ID")).hasMatch()) << r.text("ID").toStdString();
    EXPECT_EQ(r.text("BM"), "0000");
    EXPECT_EQ(r.text("MC"), "管理员");
    EXPECT_EQ(r.text("CONTENT"), "登录系统");
    EXPECT_EQ(r.text("COMPUTER_NAME"), "counter-1");
    EXPECT_EQ(r.text("COMPUTER_IP"), "192.168.1.20");
    EXPECT_LT(qAbs(r.dateTime("SJ").secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(env->dm().WorkDate, r.dateTime("SJ").date());
}

TEST_P(OperationLogTest, RowsWrittenInATightLoopAllArrive)
{
    for (int i = 0; i < 1000; ++i)
        WriteOperationLog(QString::number(i));
    EXPECT_EQ(logRows(), 1000);
    EXPECT_EQ(db().scalar("select count(distinct CONTENT) from GG_LOG").toInt(), 1000);
}

TEST_P(OperationLogTest, NothingWithoutAConnection)
{
    env->dm().MainConnection.close();
    EXPECT_NO_THROW(WriteOperationLog("x"));
    env->dm().MainConnection.reopen();
    EXPECT_EQ(logRows(), 0);
    EXPECT_TRUE(env->prompter().empty());
}

TEST_P(OperationLogTest, AFailedInsertLeavesTheCallersTransactionUsable)
{
    db().exec("create table T_WORK(BM varchar(10) not null primary key)");
    db().exec("alter table GG_LOG rename to GG_LOG_AWAY");
    {
        Db::Transaction tx(db());
        db().exec("insert into T_WORK(BM) values('1')");
        EXPECT_NO_THROW(WriteOperationLog("lost"));
        db().exec("insert into T_WORK(BM) values('2')");
        tx.commit();
    }
    EXPECT_EQ(db().scalar("select count(*) from T_WORK").toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from GG_LOG_AWAY").toInt(), 0);
}

VM_INSTANTIATE_DB_TEST(OperationLogTest);
