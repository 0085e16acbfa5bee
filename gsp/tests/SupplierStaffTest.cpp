// The supplier staff and product records: the supplier field found by code, initials or phone
// among enabled partners only, the representatives offered for the supplier, the drug copied
// into the product row with the operator who saved it, and the staff audit toggled back.
#include "GspTestBase.h"

#include "GspEditor.h"

namespace {

// The tests drive GspEditor on supplier and product records without a window, against a few seeded
// partners, staff and drugs. A partner entered by the user fills code and name and decides which
// representatives are offered; a drug fills its own fields, and saving writes the row that is then
// read back. Questions and warnings go to the prompter, where a test reads the last text or leaves
// an answer beforehand.
class SupplierStaffTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_WLDW(BM,MC,JP,DH,SJ,QY_FLAG) values('G01','华东医药','HDYY','0571-888','13900001111','T'),"
                  "('G02','华西医药','HXYY','028-777','','T'),('G03','停用医药','TYYY','010-555','','F')");
        // 李四 stands twice under G01 and 赵六 under G02, so the offered names have to be free of
        // duplicates and limited to the supplier.
        db().exec("insert into GSP_RYZZ(DWBM,DWMC,XM) values('G01','华东医药','李四'),('G01','华东医药','王五'),"
                  "('G01','华东医药','李四'),('G02','华西医药','赵六')");
        db().exec("insert into BM_YP(BM,MC,TYMC,GG,JXMC,CDMC,SCCJ,PZWH,JP,LB,QY_FLAG) values"
                  "('Y1','阿莫西林胶囊','阿莫西林','0.25g','胶囊','河北','华北制药','国药准字H130','AMXL','01','T')");
    }
};

TEST_P(SupplierStaffTest, TheSupplierIsFoundByCodeInitialsOrPhoneAmongEnabledPartners)
{
    const Gsp::Record record = Gsp::SupplierStaff();
    GspEditor e(record, db());
    e.load({});
    // The look-up ignores case (hdyy finds HDYY) and takes part of a number: 888 lies inside
    // 0571-888 and 1390000 begins the mobile number. 010-555 belongs only to the disabled G03, so
    // it fails like an unknown name.
    const struct {
        const char *typed, *code, *warning;
    } cases[] = {{"G02", "G02", ""}, {"hdyy", "G01", ""}, {"888", "G01", ""}, {"1390000", "G01", ""},
                 {"010-555", "", "无符合条件的供货商！"}, {"无此单位", "", "无符合条件的供货商！"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The old name shows that a failed look-up empties the name as well as the code, rather
        // than leaving a stale pair.
        e.setValue("DWMC", "旧名称");
        // Without clearing, a warning from an earlier case could be taken for this one's.
        prompter().clear();
        e.enterPartner("DWBM", QString(c.typed), false);
        EXPECT_EQ(e.text("DWBM"), QString(c.code));
        EXPECT_EQ(e.text("DWMC"), QString(*c.code ? (QString(c.code) == "G01" ? "华东医药" : "华西医药") : ""));
        EXPECT_EQ(prompter().last(), QString(c.warning));
    }
}

TEST_P(SupplierStaffTest, AProductRowOffersTheSuppliersRepresentativesAndCopiesTheDrug)
{
    const Gsp::Record record = Gsp::SupplierProducts();
    GspEditor e(record, db());
    e.load({});
    ASSERT_TRUE(e.enterPartner("DWBM", "G01", true));
    ASSERT_TRUE(e.choices("GHRY"));
    QStringList names = *e.choices("GHRY");
    // Sorted so that the check does not depend on the order in which the database returns the
    // names.
    names.sort();
    EXPECT_EQ(names, (QStringList{"李四", "王五"}));
    e.setValue("GHRY", "新来的"); // a name not offered may still be typed
    ASSERT_TRUE(e.enterDrug("H130", false)); // by approval number
    EXPECT_EQ(e.text("YPMC"), QString("阿莫西林胶囊"));
    EXPECT_EQ(e.text("YPGG"), QString("0.25g"));
    EXPECT_EQ(e.text("SCCJ"), QString("华北制药"));
    ASSERT_TRUE(e.save(false));
    const Db::Row row = db().first("select ID,DWMC,GHRY,TYMC,CZY from GSP_JYPZ");
    EXPECT_EQ(row.text("DWMC"), QString("华东医药"));
    EXPECT_EQ(row.text("GHRY"), QString("新来的"));
    EXPECT_EQ(row.text("TYMC"), QString("阿莫西林"));
    EXPECT_EQ(row.text("CZY"), QString("管理员"));

    // A fresh editor given the stored ID has to offer the names from the saved supplier alone,
    // with no partner entered. The count stays 2, so the freely typed 新来的 has not joined the
    // choices.
    GspEditor again(record, db());
    again.load(row.value("ID"));
    ASSERT_TRUE(again.choices("GHRY"));
    EXPECT_EQ(again.choices("GHRY")->size(), 2);
}

TEST_P(SupplierStaffTest, TheStaffAuditIsTakenBackOnlyAfterTheQuestion)
{
    const QVariant id = db().scalar("select min(ID) from GSP_RYZZ");
    EXPECT_TRUE(Gsp::ToggleStaffAudit(db(), id));
    EXPECT_EQ(prompter().last(), QString("审核成功！"));
    Db::Row row = db().first("select SHR,SHRQ from GSP_RYZZ where ID=?", {id});
    EXPECT_EQ(row.text("SHR"), QString("管理员"));
    EXPECT_TRUE(row.text("SHRQ").startsWith("2024-03-05"));

    // No answer was prepared, and the prompter then does not say Yes. That the next call can still
    // take the audit back shows that this one left it in place.
    EXPECT_FALSE(Gsp::ToggleStaffAudit(db(), id)); // No to the question
    EXPECT_EQ(prompter().last(), QString("您确信要取消审核吗?"));
    // The answer has to be waiting before the call, because the question is asked and answered
    // inside it.
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(Gsp::ToggleStaffAudit(db(), id));
    EXPECT_EQ(prompter().last(), QString("取消审核成功！"));
    row = db().first("select SHR,SHRQ from GSP_RYZZ where ID=?", {id});
    EXPECT_TRUE(row.text("SHR").isEmpty());
    EXPECT_TRUE(row.isNull("SHRQ"));
}

} // namespace

VM_INSTANTIATE_DB_TEST(SupplierStaffTest);
