// The herbal drawer checks and the system inspections on the engine: the herbal look-up that
// also searches approval numbers and copies only the piece's own columns, the checks of a save in
// their order, and the lists that show a check only while its drug is still in BM_YP.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"

namespace {

class HerbalAndInspectionRecordsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_YP(BM,TM,MC,TYMC,GG,PZWH,SCCJ,CDMC,CCTJ,JP,JLDW,LB,QY_FLAG) values"
                  "('H001','6900000000011','当归片','当归','统货','国药准字Z1101','同仁堂','甘肃','阴凉干燥','DGP','kg','09','F')");
        db().exec("insert into BM_YP(BM,TM,MC,TYMC,GG,PZWH,SCCJ,CDMC,CCTJ,JP,JLDW,LB,QY_FLAG) values"
                  "('H002','6900000000028','黄芪片','黄芪','统货','国药准字Z2202','康美','内蒙','常温','HQP','kg','09','T')");
    }
};

TEST_P(HerbalAndInspectionRecordsTest, TheHerbLookUpFindsByApprovalNumberAndFillsOnlyThePiecesColumns)
{
    GspEditor check(Gsp::HerbalLoadingChecks(), db());
    check.load(0);
    const struct {
        const char *text;
        bool exact;
        const char *found; // empty: none
    } cases[] = {
        {"H001", false, "H001"},          // the code
        {"6900000000028", false, "H002"}, // the barcode
        {"dgp", false, "H001"},           // inside the pinyin initials
        {"黄芪", false, "H002"},          // inside the name
        {"Z2202", false, "H002"},         // inside the approval number
        {"Z2202", true, ""},              // from the pick-list: by code only
        {"H00", false, ""},               // no code begins-with match
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        check.setValue("YPBM", QVariant());
        prompter().clear();
        const bool taken = check.enterDrug(QString::fromUtf8(c.text), c.exact);
        EXPECT_EQ(taken, *c.found != 0);
        EXPECT_EQ(check.text("YPBM"), QString::fromUtf8(c.found));
        if (!taken) {
            EXPECT_EQ(prompter().last(), "无符合条件的药品！");
        }
    }
    // A disabled drug is found too; the piece's own columns come, the quantity resets to 1, and
    // what was typed for the supplier and batch stays.
    check.setValue("GJQY", "恒通医药");
    check.setValue("SCPH", "20240101");
    check.setValue("ZDSL", 7.5);
    ASSERT_TRUE(check.enterDrug("H001", false));
    EXPECT_EQ(check.text("YPMC"), "当归片");
    EXPECT_EQ(check.text("TYMC"), "当归");
    EXPECT_EQ(check.text("CDMC"), "甘肃");
    EXPECT_EQ(check.text("SCCJ"), "同仁堂");
    EXPECT_TRUE(check.text("YPGG").isEmpty());
    EXPECT_TRUE(check.text("JLDW").isEmpty());
    EXPECT_EQ(check.text("GJQY"), "恒通医药");
    EXPECT_EQ(check.text("SCPH"), "20240101");
    EXPECT_DOUBLE_EQ(check.value("ZDSL").toDouble(), 1);
}

TEST_P(HerbalAndInspectionRecordsTest, EachRecordRefusesInItsOrderAndSavesWithTheOperator)
{
    env->dm().SessionOperator.Name = "管理员";
    GspEditor loading(Gsp::HerbalLoadingChecks(), db()), clearing(Gsp::HerbalClearingChecks(), db()),
        inspection(Gsp::SystemInspections(), db());
    for (GspEditor *e : {&loading, &clearing, &inspection})
        e->load(0);
    EXPECT_EQ(clearing.text("SFCD"), "是");
    EXPECT_TRUE(loading.text("ZLZK").isEmpty());
    const struct {
        GspEditor *editor;
        const char *column;
        QVariant value;
        const char *message; // empty: saved
    } steps[] = {
        {&loading, "BMBM", "", "请先选择[部门]！"},
        {&loading, "BMBM", "01", "请先填写[饮片编码]！"},
        {&loading, "YPBM", "H001", "请先填写[饮片名称]！"},
        {&loading, "YPMC", "当归片", "[装斗数量]不能为零！"},
        {&loading, "ZDSL", -1, ""}, // a negative quantity passes
        {&clearing, "YPBM", "H002", "请先填写[饮片名称]！"},
        {&clearing, "YPMC", "黄芪片", "请先填写[清斗原因]！"},
        {&clearing, "QDYY", "换品种", ""},
        {&inspection, "KHBM", "质管部", "请先填写[制度名称]！"},
        {&inspection, "ZDMC", "药品养护制度", ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.message);
        if (QLatin1String(s.column) == QLatin1String("BMBM"))
            s.editor->setDepartment(s.value.toString());
        else
            s.editor->setValue(s.column, s.value);
        prompter().clear();
        const bool saved = s.editor->save();
        EXPECT_EQ(saved, QString::fromUtf8(s.message).isEmpty());
        EXPECT_EQ(prompter().last(), saved ? QString("保存成功！") : QString::fromUtf8(s.message));
    }
    const Db::Row row = db().first("select * from GSP_ZYYPZDFHJL");
    EXPECT_EQ(row.number("ZDSL"), -1);
    EXPECT_EQ(row.text("CZY"), "管理员");
    EXPECT_EQ(row.text("BMMC"), "总部");
    EXPECT_EQ(db().scalar("select SFCD from GSP_ZYYPQDFHJL").toString(), "是");
    EXPECT_EQ(db().scalar("select KHBM from GSP_ZDJCKHJL").toString(), "质管部");
}

TEST_P(HerbalAndInspectionRecordsTest, TheChecksAreListedWithTheStorageConditionOnlyWhileTheirDrugExists)
{
    for (const char *table : {"GSP_ZYYPZDFHJL", "GSP_ZYYPQDFHJL"}) {
        const QString date = QString::fromLatin1(table) == "GSP_ZYYPZDFHJL" ? "ZDRQ" : "QDRQ";
        insert(table, "BMBM,BMMC,YPBM,YPMC," + date, {"0101", "一分店", "H001", "当归片", "2024-03-05 00:00:00"});
        insert(table, "BMBM,BMMC,YPBM,YPMC," + date, {"0101", "一分店", "H002", "黄芪片", "2024-03-05 00:00:00"});
        insert(table, "BMBM,BMMC,YPBM,YPMC," + date, {"02", "二部", "H002", "黄芪片", "2024-03-05 00:00:00"});
        insert(table, "BMBM,BMMC,YPBM,YPMC," + date, {"01", "总部", "H002", "黄芪片", "2024-03-06 00:00:00"});
    }
    db().exec("delete from BM_YP where BM='H001'");
    for (const Gsp::Record &record : {Gsp::HerbalLoadingChecks(), Gsp::HerbalClearingChecks()}) {
        SCOPED_TRACE(record.table.toStdString());
        GspList list(record, db());
        list.summary(QDate(2024, 3, 1), QDate(2024, 3, 5), "01"); // 0101 is below 01; 02 is not
        ASSERT_EQ(list.rows().rowCount(), 1);
        EXPECT_EQ(list.rows().value(0, "YPBM").toString(), "H002");
        EXPECT_EQ(list.rows().value(0, "CCTJ").toString(), "常温");
        EXPECT_EQ(db().scalar("select count(*) from " + record.table).toInt(), 4);
    }
}

VM_INSTANTIATE_DB_TEST(HerbalAndInspectionRecordsTest);

} // namespace
