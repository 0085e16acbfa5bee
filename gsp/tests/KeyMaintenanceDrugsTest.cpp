// The key maintenance drug list: the generation from the drugs' maintenance type (a specific
// department only, after the question, skipping what the department or one below it lists,
// storing the department's plain name) and the dialog's checks that a generated entry must pass.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"

namespace {

class KeyMaintenanceDrugsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_YP(BM,MC,JP,PZWH,GG,YXQX,BYFS,QY_FLAG,LB) values"
                  "('Y1','阿莫西林','AMXL','国药准字H1','0.25g',720,'重点养护','T','01'),"
                  "('Y2','棉签','MQ','','100支',0,'常规养护','T','01'),"
                  "('Y3','维生素C','WSSC','国药准字H3','0.1g',360,'重点养护','F','01')");
    }
    QStringList listed(const QString &department)
    {
        QStringList drugs;
        for (const Db::Row &r : db().select("select YPBM,BMMC from GSP_ZDYHPZ where BMBM=? order by YPBM", {department}))
            drugs << r.text("YPBM") + ":" + r.text("BMMC");
        return drugs;
    }
    Gsp::Record record = Gsp::KeyMaintenanceDrugs();
};

TEST_P(KeyMaintenanceDrugsTest, TheGenerationListsTheKeyDrugsOnceForASpecificDepartment)
{
    EXPECT_FALSE(Gsp::GenerateKeyMaintenanceDrugs(db(), "%"));
    EXPECT_EQ(prompter().last(), "请先选择具体的[部门]！");
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(Gsp::GenerateKeyMaintenanceDrugs(db(), "0101"));
    EXPECT_TRUE(listed("0101").isEmpty());

    // Disabled drugs are listed too; the name is the department's own, not the box's indented one.
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Gsp::GenerateKeyMaintenanceDrugs(db(), "0101"));
    EXPECT_EQ(prompter().last(), "生成成功！");
    EXPECT_EQ(listed("0101"), QStringList({"Y1:一分店", "Y3:一分店"}));
    const Db::Row entry = db().first("select * from GSP_ZDYHPZ where YPBM='Y1'");
    EXPECT_EQ(entry.text("YPGG"), "0.25g");
    EXPECT_EQ(entry.text("YXQX"), "720");
    EXPECT_EQ(entry.text("YHR"), "管理员");
    EXPECT_EQ(Db::toDate(entry.value("QDRQ")), QDate(2024, 3, 5));

    // Again, and for the parent department: nothing more, since 0101 lies below 01.
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Gsp::GenerateKeyMaintenanceDrugs(db(), "0101"));
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Gsp::GenerateKeyMaintenanceDrugs(db(), "01"));
    EXPECT_EQ(db().scalar("select count(*) from GSP_ZDYHPZ").toInt(), 2);
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Gsp::GenerateKeyMaintenanceDrugs(db(), "02"));
    EXPECT_EQ(listed("02"), QStringList({"Y1:二部", "Y3:二部"}));

    // The list joins the drug: an entry whose drug is gone is not shown.
    db().exec("delete from BM_YP where BM='Y3'");
    GspList list(record, db());
    list.summary(QDate(2024, 3, 5), QDate(2024, 3, 5), "0101");
    ASSERT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.rows().value(0, "PZWH").toString(), "国药准字H1");
}

TEST_P(KeyMaintenanceDrugsTest, AGeneratedEntryIsSavedOnlyWithItsReasonAndFocus)
{
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Gsp::GenerateKeyMaintenanceDrugs(db(), "0101"));
    GspEditor e(record, db());
    ASSERT_EQ(e.load(db().scalar("select ID from GSP_ZDYHPZ where YPBM='Y1'")), GspEditor::Loaded::Existing);
    QString focus;
    EXPECT_FALSE(e.save(true, &focus));
    EXPECT_EQ(prompter().last(), "请先填写[确定理由]！");
    e.setValue("QDLY", "易变质药品");
    EXPECT_FALSE(e.save(true, &focus));
    EXPECT_EQ(prompter().last(), "请先填写[养护重点]！");
    EXPECT_EQ(focus, "YHZD");
    e.setValue("YHZD", "防潮");
    ASSERT_TRUE(e.save());

    // A new entry's drug is found by its approval number, disabled or not.
    GspEditor added(record, db());
    added.load(0);
    ASSERT_TRUE(added.enterDrug("H3", false));
    EXPECT_EQ(added.text("YPMC"), "维生素C");
    EXPECT_EQ(added.text("YXQX"), "360");
}

} // namespace

VM_INSTANTIATE_DB_TEST(KeyMaintenanceDrugsTest);
