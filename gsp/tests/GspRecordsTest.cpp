// The recall and retrieval twins and the transport registers on the engine: what each refuses
// on save and in which order, the drug look-up's columns and its choice among several drugs,
// the in-memory filter box, and the carrier join of the drivers' and vehicles' lists.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"

namespace {

class GspRecordsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_YP(BM,TM,MC,TYMC,GG,BZGG,PZWH,SCCJ,JP,JLDW,LB,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','阿莫西林','0.25g','0.25g*24粒','国药准字H001','华北制药','AMXLJN','盒','01','T')");
        db().exec("insert into BM_YP(BM,TM,MC,TYMC,GG,BZGG,PZWH,SCCJ,JP,JLDW,LB,QY_FLAG) values"
                  "('Y002','6901234567893','阿莫西林颗粒','阿莫西林','0.125g','0.125g*12袋','国药准字H002','华北制药','AMXLKL','盒','01','F')");
    }
};

TEST_P(GspRecordsTest, RecallAndRetrievalRefuseInTheirOrderAndOnlyTheRecallNeedsItsCompany)
{
    int choices = 0;
    GspEditor::ChooseDrug cancel = [&choices](const Db::Rows &drugs) {
        choices = int(drugs.size());
        return -1;
    };
    GspEditor recall(Gsp::DrugRecall(), db(), cancel), retrieval(Gsp::DrugRetrieval(), db(), [](const Db::Rows &) { return 1; });
    recall.load(0);
    retrieval.load(0);
    EXPECT_EQ(recall.text("SFZCYLSG"), "否");

    // Several drugs match "amxl": cancelling the choice copies nothing, choosing takes that one
    // (a disabled drug too) and sets the quantity to 1 over what was typed.
    recall.setValue("SL", 5);
    EXPECT_FALSE(recall.enterDrug("amxl", false));
    EXPECT_EQ(choices, 2);
    EXPECT_TRUE(recall.text("YPBM").isEmpty());
    EXPECT_EQ(recall.value("SL").toDouble(), 5);
    retrieval.setValue("SL", 5);
    ASSERT_TRUE(retrieval.enterDrug("amxl", false));
    EXPECT_EQ(retrieval.text("YPBM"), "Y002");
    EXPECT_EQ(retrieval.text("BZGG"), "0.125g*12袋");
    EXPECT_EQ(retrieval.text("PZWH"), "国药准字H002");
    EXPECT_EQ(retrieval.value("SL").toDouble(), 1);
    prompter().clear();
    EXPECT_FALSE(recall.enterDrug("no such drug", false));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    ASSERT_TRUE(recall.enterDrug("6901234567892", false)); // the barcode finds one drug
    EXPECT_EQ(recall.text("YPMC"), "阿莫西林胶囊");

    const struct {
        GspEditor *editor;
        const char *column;
        QVariant value;
        const char *message; // empty: saved
    } steps[] = {
        {&recall, "SL", 0, "[召回数量]不能为零！"},
        {&recall, "SL", -2, "请先填写[召回企业]！"}, // a negative quantity passes
        {&recall, "ZHQY", "华北制药", "请先填写[召回原因]！"},
        {&recall, "ZHYY", "包装破损", ""},
        {&retrieval, "SL", 0, "[追回数量]不能为零！"},
        {&retrieval, "SL", 3, "请先填写[追回原因]！"}, // no company asked
        {&retrieval, "ZHYY", "质量问题", ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.message);
        s.editor->setValue(s.column, s.value);
        prompter().clear();
        const bool saved = s.editor->save();
        EXPECT_EQ(saved, QString::fromUtf8(s.message).isEmpty());
        EXPECT_EQ(prompter().last(), saved ? QString("保存成功！") : QString::fromUtf8(s.message));
    }
    // The sale date is any text, and a typed answer other than 否/是 is kept as typed.
    retrieval.setValue("XSRQ", "三月初");
    retrieval.setValue("SFZCYLSG", "待查");
    ASSERT_TRUE(retrieval.save(false));
    const Db::Row row = db().first("select * from GSP_YPZHJL2");
    EXPECT_EQ(row.text("XSRQ"), "三月初");
    EXPECT_EQ(row.text("SFZCYLSG"), "待查");
    EXPECT_TRUE(row.text("DWMC").isEmpty());
    EXPECT_EQ(db().first("select * from GSP_YPZHJL").number("SL"), -2);
}

TEST_P(GspRecordsTest, DriversAreFilteredInMemoryAndListedOnlyWithTheirCarrier)
{
    GspEditor driver(Gsp::Drivers(), db());
    driver.load(0);
    EXPECT_EQ(driver.text("XB"), "男");
    driver.setValue("XM", "王师傅");
    EXPECT_FALSE(driver.save());
    EXPECT_EQ(prompter().last(), "请先选择[承运单位]！");

    insert("GSP_CYDW", "DWMC,DZ", {"顺达物流", "东城区"});
    insert("GSP_CYDW", "DWMC,DZ", {"安达运输", "西城区"});
    const int first = db().scalar("select ID from GSP_CYDW where DWMC='顺达物流'").toInt();
    const int second = db().scalar("select ID from GSP_CYDW where DWMC='安达运输'").toInt();
    driver.setValue("DWID", first);
    ASSERT_TRUE(driver.save());
    insert("GSP_SJXX", "DWID,XM,XB,SFZH,JSZH", {first, "李王", "男", "110101199001011234", "J001"});
    insert("GSP_SJXX", "DWID,XM,XB,SFZH,JSZH", {second, "赵六", "女", "110101199201015678", "J王02"});

    GspList list(Gsp::Drivers(), db());
    list.summary({}, {}, {});
    ASSERT_EQ(list.rows().rowCount(), 3);
    EXPECT_EQ(list.rows().value(0, "DWMC").toString(), "顺达物流");
    const struct {
        const char *text;
        QStringList names;
    } filters[] = {
        {"王", {"王师傅", "赵六"}},  // the name begins with it, or the licence contains it
        {"女", {"赵六"}},            // the sex contains it
        {"5678", {"赵六"}},         // the identity card contains it
        {"李", {"李王"}},
        {"", {"王师傅", "李王", "赵六"}}, // an empty text shows every row of the summary again
    };
    for (const auto &f : filters) {
        SCOPED_TRACE(f.text);
        list.setFilterText(QString::fromUtf8(f.text));
        QStringList names;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            names << list.rows().value(r, "XM").toString();
        EXPECT_EQ(names, f.names);
    }
    // The filter stays through the next summary; the carrier box applies at it.
    list.setFilterText("王");
    list.setFilterValue("DBLookupComboboxEh_DW", QString::number(first));
    list.summary({}, {}, {});
    ASSERT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.rows().value(0, "XM").toString(), "王师傅");

    // Deleting a carrier hides its drivers from the list and leaves them in their table.
    GspList carriers(Gsp::Carriers(), db());
    carriers.summary({}, {}, {});
    ASSERT_TRUE(carriers.locate(first));
    carriers.remove(carriers.rows().currentRow());
    list.setFilterText("");
    list.setFilterValue("DBLookupComboboxEh_DW", "%");
    list.summary({}, {}, {});
    ASSERT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.rows().value(0, "XM").toString(), "赵六");
    EXPECT_EQ(db().scalar("select count(*) from GSP_SJXX").toInt(), 3);
}

VM_INSTANTIATE_DB_TEST(GspRecordsTest);

} // namespace
