// The server goes away in the middle of a counter's commit and stays away a while: the commit
// in flight fails with its message and leaves nothing half-written, the counter's next tries fail
// the same way while the server is down, and once it is back the counter posts again on the same
// screen, with the account set in agreement throughout.
#include "Consistency.h"
#include "CounterWork.h"
#include "BillModel.h"
#include "PartnerEditors.h"
#include "RetailSale.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

class ServerRestartTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        if (GetParam() == Db::Kind::SQLite)
            GTEST_SKIP() << "a file account set has no server to lose";
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(CounterWork::OpenDay(env->dm(), {"B1"}, 50), QString());
        admin.open(vmtest::serverParams());
    }
    void TearDown() override
    {
        if (admin.isOpen())
            serverUp(); // the database must be droppable
        DbTest::TearDown();
    }
    Db::Connection &db() { return env->db(); }
    QString name() const { return env->database().params().database; }

    // The database refuses new sessions and the counter's session ends, as when its server stops.
    void serverDown()
    {
        const int pid = db().scalar("select pg_backend_pid()").toInt();
        admin.exec(QString("alter database \"%1\" allow_connections false").arg(name()));
        ASSERT_TRUE(admin.scalar("select pg_terminate_backend(?)", {pid}).toBool());
        QElapsedTimer waited;
        waited.start();
        while (admin.scalar("select count(*) from pg_stat_activity where pid=?", {pid}).toInt() > 0 && waited.elapsed() < 5000)
            QThread::msleep(20);
    }
    void serverUp() { admin.exec(QString("alter database \"%1\" allow_connections true").arg(name())); }

    Db::Connection admin;
};

} // namespace

TEST_P(ServerRestartTest, ACommitInFlightFailsWithItsMessageAndTheNextOneAfterTheServerIsBackPosts)
{
    BillModel model(RetailSale::Kind());
    bool takeServerAway = true;
    RetailSale::Services services;
    services.takePayment = [&](RetailSale &r) {
        BillRowSet &h = r.model().header();
        const bool paid = h.edit(0, "SK", h.value(0, "YJS"));
        if (takeServerAway)
            serverDown(); // between the payment and the commit's transaction
        takeServerAway = false;
        return paid;
    };
    RetailSale *sale = new RetailSale(model, {}, std::move(services));
    ASSERT_TRUE(sale->newBill());
    ASSERT_EQ(sale->sale().barcodeEntered(CounterWork::kDrugs[0].barcode), SalesOutbound::BoxResult::Drug);

    env->prompter().clear();
    EXPECT_FALSE(sale->commit());
    ASSERT_FALSE(env->prompter().empty());
    EXPECT_TRUE(env->prompter().last().contains("失败")) << env->prompter().last().toStdString();
    // while the server is away every try fails with its message, and nothing crashes
    env->prompter().clear();
    EXPECT_FALSE(sale->commit());
    EXPECT_FALSE(env->prompter().empty());

    serverUp();
    env->prompter().clear();
    ASSERT_TRUE(sale->commit()) << env->prompter().texts().join('\n').toStdString();
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where SH='T'").toInt(), 1);
    EXPECT_DOUBLE_EQ(db().scalar("select KCSL from KC_KCDTB where YPBM='Y001'").toDouble(), 49);
    EXPECT_TRUE(Consistency::Differences().isEmpty()) << Consistency::Differences().join('\n').toStdString();
}

TEST_P(ServerRestartTest, ABackOfficeSaveInFlightFailsWithItsMessageAndTheNextOneAfterTheServerIsBackSaves)
{
    env->dm().SessionOperator.LoginName = "admin";
    db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('101','供货商',1,'*',0,'T')");
    db().exec("update BM_WLDW set LB='101' where BM='G01'");
    PartnerEditor editor;
    ASSERT_TRUE(editor.setKind(1));
    editor.setCategory("%", "");
    editor.loadPage(1);
    RowSetModel &rows = editor.rows();
    int row = -1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, "BM").toString() == "G01")
            row = r;
    ASSERT_GE(row, 0);
    const Db::Row untouched = db().first("select LXR, YINFYE from BM_WLDW where BM='G01'");
    ASSERT_TRUE(rows.setData(rows.index(row, rows.indexOfField("LXR")), "李四", Qt::EditRole));
    ASSERT_TRUE(rows.setData(rows.index(row, rows.indexOfField("YINFYE")), rows.value(row, "YINFYE").toDouble() + 30, Qt::EditRole));

    serverDown();
    // the save that finds the session gone, then one on the connection the server still refuses:
    // each fails saying why
    for (int attempt = 0; attempt < 2; ++attempt) {
        env->prompter().clear();
        EXPECT_FALSE(editor.save());
        ASSERT_FALSE(env->prompter().empty());
        const QString said = env->prompter().last();
        EXPECT_TRUE(said.contains("失败")) << said.toStdString();
        EXPECT_FALSE(said.section("原因：", 1).trimmed().isEmpty()) << said.toStdString();
    }

    serverUp();
    env->prompter().clear();
    ASSERT_TRUE(editor.save()) << env->prompter().texts().join('\n').toStdString();
    const Db::Row saved = db().first("select LXR, YINFYE from BM_WLDW where BM='G01'");
    EXPECT_EQ(saved.text("LXR"), "李四");
    // the failed save wrote nothing: the balance moved once, by what was typed
    EXPECT_NEAR(saved.number("YINFYE"), untouched.number("YINFYE") + 30, 1e-6);
}

VM_INSTANTIATE_DB_TEST(ServerRestartTest);
