// The opening stock bill: its line checks, and an audit that posts the lines into the stock rows
// (with the lent and borrowed counts) and an un-audit that takes them out again.
#include "TestEnv.h"

#include "BillModel.h"
#include "OpeningStock.h"
#include "StockPosting.h"

using vmtest::DbTest;

class OpeningStockTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        env->dm().GlobalSettings.PriceDecimals = 2;
        env->dm().AuditSuccessPrompt = true;
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("insert into BM_YP(BM,MC,GG,CB_FLAG,YXQX,JJ,MJSL,HWBH,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','0.25g*24粒','A',720,2.5,10,'A-01','T'),"
                  "('Y002','棉签','100支','N',0,1,0,'','T'),('Y003','维生素C片','100片','M',0,3,0,'','T')");
        bill = std::make_unique<BillModel>(OpeningStock::Kind());
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // A new bill of department 01 with one line per drug: quantity, batch.
    void newBill(const QString &id, const std::vector<std::tuple<QString, double, QString>> &lines)
    {
        ASSERT_TRUE(bill->openNumber(id));
        bill->header().edit(0, "BMBM", "01");
        for (const auto &[drug, quantity, batch] : lines) {
            if (bill->lines().rowCount() > 0 && !bill->lines().value(bill->lines().currentRow(), "YPBM").isNull())
                bill->appendLine();
            ASSERT_TRUE(OpeningStock::FillLineFromDrug(*bill, drug, 1)) << prompter().last().toStdString();
            const int row = bill->lines().currentRow();
            bill->lines().edit(row, "SL", quantity);
            bill->lines().edit(row, "SCPH", batch);
            bill->lines().edit(row, "SCRQ", QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        }
    }
    Db::Row stock(const QString &drug, const QString &batch)
    {
        return db().first(StockPosting::kRowLookup, {QString("01"), QString("0101"), drug, batch});
    }

    std::unique_ptr<BillModel> bill;
};

TEST_P(OpeningStockTest, AuditPostsTheLinesAndUnauditTakesThemOut)
{
    newBill("Q1", {{"Y001", 20, "B1"}, {"Y002", 5, ""}});
    BillRowSet &lines = bill->lines();
    EXPECT_EQ(lines.value(0, "YPMC").toString(), "阿莫西林胶囊");
    EXPECT_EQ(lines.value(0, "CKMC").toString(), "主仓库");
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 50); // 20 × the purchase price 2.5
    EXPECT_DOUBLE_EQ(lines.value(0, "JS").toDouble(), 2);
    EXPECT_EQ(lines.value(0, "YXQZ").toDateTime().date(), QDate(2025, 12, 21)); // 720 days on
    lines.edit(0, "JCSL", 3);
    lines.edit(0, "JRSL", 1);
    lines.edit(0, "YXQZ", QDateTime(QDate(2026, 1, 1), QTime(0, 0)));

    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    const Db::Row head = db().first("select * from QCKCD_ZB where ID='Q1'");
    EXPECT_EQ(head.text("SH"), "T");
    EXPECT_EQ(head.text("ZY"), "期初库存[阿莫西林胶囊]");
    EXPECT_EQ(head.text("BMMC"), "总部");
    EXPECT_DOUBLE_EQ(head.number("ZSL"), 25);

    Db::Row s = stock("Y001", "B1");
    ASSERT_GT(s.count(), 0);
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 20);
    EXPECT_DOUBLE_EQ(s.number("KYSL"), 20);
    EXPECT_DOUBLE_EQ(s.number("KCJE"), 50);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 2.5);
    EXPECT_DOUBLE_EQ(s.number("JCSL"), 3);
    EXPECT_DOUBLE_EQ(s.number("JRSL"), 1);
    EXPECT_EQ(s.text("HWBH"), "A-01");
    EXPECT_EQ(s.dateTime("YXQZ").date(), QDate(2026, 1, 1));
    EXPECT_TRUE(s.isNull("RKRQ")); // the opening stock writes no receipt columns
    EXPECT_TRUE(s.isNull("DWBM"));
    EXPECT_EQ(stock("Y002", "").count(), 0); // not costed
    EXPECT_EQ(db().scalar("select YXQX from BM_YP where BM='Y001'").toInt(), 731); // the batch's own span

    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    s = stock("Y001", "B1");
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 0);
    EXPECT_DOUBLE_EQ(s.number("JCSL"), 0);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 2.5);
    EXPECT_EQ(db().scalar("select SH from QCKCD_ZB where ID='Q1'").toString(), "F");
}

TEST_P(OpeningStockTest, ASecondBillAddsToTheRowAndTheUnauditRefusesNegativeStock)
{
    newBill("Q1", {{"Y003", 10, ""}});
    ASSERT_TRUE(bill->audit());
    bill = std::make_unique<BillModel>(OpeningStock::Kind());
    newBill("Q2", {{"Y003", 10, ""}});
    bill->lines().edit(0, "DJ", 4);
    ASSERT_TRUE(bill->audit());
    EXPECT_DOUBLE_EQ(stock("Y003", "").number("KCJE"), 70);
    EXPECT_DOUBLE_EQ(stock("Y003", "").number("CBJJ"), 3.5);

    db().exec("update KC_KCDTB set KCSL=KCSL-15,KYSL=KYSL-15"); // sold meanwhile
    EXPECT_FALSE(bill->unaudit());
    EXPECT_EQ(prompter().last(), "取消审核失败！原因：取消审核后，当前行药品的可用库存数量(5)将为负数！");
    EXPECT_EQ(db().scalar("select SH from QCKCD_ZB where ID='Q2'").toString(), "T");
    env->dm().GlobalSettings.ALLOW_FKC = true;
    ASSERT_TRUE(bill->unaudit());
    EXPECT_DOUBLE_EQ(stock("Y003", "").number("KYSL"), -5);
}

TEST_P(OpeningStockTest, SaveNamesTheFirstIncompleteLine)
{
    struct Case {
        const char *name;
        QString drug;
        QString batch;
        bool clearWarehouse;
        bool clearExpiry;
        const char *message;
    } cases[] = {
        {"a line without a drug is dropped", "", "", false, false, "还没有填写药品明细呢！"},
        {"batch-managed drug without batch", "Y001", "", false, false, "当前行的[生产批号]还没有填写呢！"},
        {"warehouse and expiry missing: the last test names it", "Y001", "B1", true, true, "当前行的[有效期至]还没有填写呢！"},
        {"warehouse missing", "Y003", "", true, false, "当前行的[仓库]还没有填写呢！"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bill = std::make_unique<BillModel>(OpeningStock::Kind());
        const QString id = QString("Q%1").arg(++n);
        if (c.drug.isEmpty()) {
            ASSERT_TRUE(bill->openNumber(id));
            bill->header().edit(0, "BMBM", "01");
            bill->appendLine();
        } else {
            newBill(id, {{c.drug, 1, c.batch}});
        }
        if (c.clearWarehouse)
            bill->lines().edit(0, "CKBM", QString());
        if (c.clearExpiry)
            bill->lines().edit(0, "YXQZ", QVariant());
        EXPECT_FALSE(bill->save());
        EXPECT_EQ(prompter().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(db().scalar("select count(*) from QCKCD_ZB where ID=?", {id}).toInt(), 0);
    }
}

TEST_P(OpeningStockTest, TypedTextThatNamesNoDrugLeavesTheLineEmpty)
{
    ASSERT_TRUE(bill->openNumber("Q1"));
    bill->header().edit(0, "BMBM", "01");
    const int row = bill->appendLine();
    bill->lines().edit(row, "YPBM", "维生素");
    EXPECT_EQ(prompter().last(), "无符合条件的药品,您打算现在添加吗?");
    EXPECT_TRUE(bill->lines().value(row, "YPBM").isNull());
    bill->lines().edit(row, "YPBM", "Y003");
    EXPECT_EQ(bill->lines().value(row, "YPMC").toString(), "维生素C片");
}

VM_INSTANTIATE_DB_TEST(OpeningStockTest);
