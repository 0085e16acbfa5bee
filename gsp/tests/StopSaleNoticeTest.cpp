// The stop-sale and lift-stop notices: the drug search within the stock department (negative
// stock allowed or not), the batches each kind offers, the checks in their order, the flag set
// for the parent department of a clinic section, and a hand-typed batch without stock and a
// deleted notice leaving the flag alone.
#include "GspTestBase.h"

#include "BillNumbers.h"
#include "GspEditor.h"
#include "GspList.h"

namespace {

class StopSaleNoticeTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values('0102','内科','科室','01',1,'T')");
        db().exec("insert into BM_YP(BM,MC,JP,PZWH,CB_FLAG,QY_FLAG,LB) values('Y1','阿莫西林','AMXL','国药准字H1','A','T','01'),"
                  "('Y2','棉签','MQ','','N','T','01'),('Y3','维生素C','WSSC','国药准字H3','A','T','01')");
        for (const auto &[warehouse, drug, batch, quantity] :
             {std::tuple{"0101", "Y1", "B1", 10}, {"0102", "Y1", "B1", 4}, {"0101", "Y1", "B2", 6}, {"0101", "Y2", "", 3}})
            db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,DWMC,ZT) values('01',?,'仓库',?,?,?,?,'华东医药',0)",
                      {warehouse, drug, batch, quantity, quantity});
    }
    GspEditor &notice(bool stop)
    {
        records.push_back(std::make_unique<Gsp::Record>(stop ? Gsp::StopSaleNotice() : Gsp::LiftStopNotice()));
        editors.push_back(std::make_unique<GspEditor>(*records.back(), db()));
        editors.back()->load(DMForm::NextBillNumber(records.back()->numberKind));
        return *editors.back();
    }
    QList<int> flags(const QString &drug = "Y1")
    {
        QList<int> z;
        for (const Db::Row &r : db().select("select ZT from KC_KCDTB where YPBM=? order by SCPH,CKBM", {drug}))
            z << r.integer("ZT");
        return z;
    }
    std::vector<std::unique_ptr<Gsp::Record>> records;
    std::vector<std::unique_ptr<GspEditor>> editors;
};

TEST_P(StopSaleNoticeTest, TheDrugSearchKeepsToTheStockDepartmentUnlessNegativeStockIsAllowed)
{
    GspEditor &e = notice(true);
    e.setDepartment("0102"); // a clinic section: the stock is its parent's
    const struct {
        const char *typed;
        bool negative;
        const char *found; // empty: none found
    } cases[] = {{"AMXL", false, "Y1"}, {"H1", false, "Y1"}, {"WSSC", false, ""}, {"WSSC", true, "Y3"}};
    for (const auto &c : cases) {
        env->dm().GlobalSettings.ALLOW_FKC = c.negative;
        e.setValue("YPBM", QVariant());
        prompter().clear();
        EXPECT_EQ(e.enterDrug(c.typed, false), *c.found != 0) << c.typed;
        EXPECT_EQ(e.text("YPBM"), QString(c.found)) << c.typed;
        if (!*c.found) {
            EXPECT_EQ(prompter().last(), "无符合条件的药品！");
        }
    }
    env->dm().GlobalSettings.ALLOW_FKC = false;

    // The drug's first batch on sale is taken, with its supplier, dates and quantity.
    ASSERT_TRUE(e.enterDrug("Y1", true));
    EXPECT_EQ(e.text("CB"), "A");
    EXPECT_EQ(e.choices("SCPH").value_or(QStringList()), QStringList({"B1", "B1", "B2"}));
    EXPECT_EQ(e.text("SCPH"), "B1");
    EXPECT_EQ(e.text("GHQY"), "华东医药");
    EXPECT_DOUBLE_EQ(e.value("SL").toDouble(), 10);
    e.enter("SCPH", "B2");
    EXPECT_DOUBLE_EQ(e.value("SL").toDouble(), 6);
    EXPECT_EQ(e.text("PZWH"), "国药准字H1");
}

TEST_P(StopSaleNoticeTest, TheChecksComeInOrderAndTheParentDepartmentsRowsAreStopped)
{
    GspEditor &e = notice(true);
    e.setDepartment("0102");
    prompter().clear();
    EXPECT_FALSE(e.save(false));
    EXPECT_EQ(prompter().last(), "请先填写[停售药品]！");
    ASSERT_TRUE(e.enterDrug("Y1", true));
    e.enter("SCPH", "");
    EXPECT_FALSE(e.save(false));
    EXPECT_EQ(prompter().last(), "还没有选择[生产批号]呢！");
    e.enter("SCPH", "B1");
    QString focus;
    EXPECT_FALSE(e.save(false, &focus));
    EXPECT_EQ(prompter().last(), "请先填写[停售原因]！");
    EXPECT_EQ(focus, "TSYY");
    e.setValue("TSYY", "包装破损");

    ASSERT_TRUE(e.approve(true)) << prompter().last().toStdString();
    EXPECT_EQ(flags(), QList<int>({1, 1, 0}));
    const Db::Row row = db().first("select * from GSP_TSTZD where ID=?", {e.text("ID")});
    EXPECT_EQ(row.text("BMBM"), "0102");
    EXPECT_EQ(row.text("BMMC"), "内科");
    EXPECT_EQ(row.text("SH"), "T");
    EXPECT_EQ(row.text("JBRMC"), "管理员");
    EXPECT_EQ(row.text("GHQY"), "华东医药");
    ASSERT_TRUE(e.approve(false));
    EXPECT_EQ(flags(), QList<int>({0, 0, 0}));

    // The lift-stop notice finds no stopped batch now; once stopped, only B1.
    GspEditor &lift = notice(false);
    ASSERT_TRUE(lift.enterDrug("Y1", true));
    EXPECT_TRUE(lift.choices("SCPH").value_or(QStringList({"?"})).isEmpty());
    ASSERT_TRUE(e.approve(true));
    ASSERT_TRUE(lift.enterDrug("Y1", true));
    EXPECT_EQ(lift.choices("SCPH").value_or(QStringList()), QStringList({"B1", "B1"}));
}

TEST_P(StopSaleNoticeTest, AHandTypedBatchAndADeletedNoticeLeaveTheStockRowsAlone)
{
    GspEditor &typed = notice(true);
    ASSERT_TRUE(typed.enterDrug("Y1", true));
    typed.enter("SCPH", "B9"); // no stock row holds it
    EXPECT_TRUE(typed.value("SL").isNull());
    typed.setValue("TSYY", "召回");
    ASSERT_TRUE(typed.approve(true));
    EXPECT_TRUE(typed.isApproved());
    EXPECT_EQ(flags(), QList<int>({0, 0, 0}));

    // A drug not kept by batch takes its row's batch and stops that row.
    GspEditor &swabs = notice(true);
    ASSERT_TRUE(swabs.enterDrug("Y2", true));
    EXPECT_NE(swabs.text("CB"), "A");
    swabs.setValue("TSYY", "受潮");
    swabs.setValue("RQ", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ASSERT_TRUE(swabs.approve(true));
    EXPECT_EQ(flags("Y2"), QList<int>({1}));

    // Deleting an approved notice keeps its batch stopped.
    GspList list(*records[1], db());
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    ASSERT_TRUE(list.locate(swabs.text("ID")));
    list.remove(list.rows().currentRow());
    EXPECT_EQ(db().scalar("select count(*) from GSP_TSTZD where ID=?", {swabs.text("ID")}).toInt(), 0);
    EXPECT_EQ(flags("Y2"), QList<int>({1}));
}

} // namespace

VM_INSTANTIATE_DB_TEST(StopSaleNoticeTest);
