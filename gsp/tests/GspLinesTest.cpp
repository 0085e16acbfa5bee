// A header with lines on tables of the test's own: the lines' drug look-up and checks (a line
// without a drug is none), the lines written under the header's number in their order and written
// anew after a change, and a line that cannot be written taking the header's save back with it.
#include "GspTestBase.h"

#include "BillNumbers.h"
#include "GspEditor.h"

namespace {

class GspLinesTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        db().exec("create table GSP_TESTJH_ZB (ID varchar(30) primary key, BMBM varchar(10), BMMC varchar(50),"
                  " BZ varchar(50), ZDR varchar(20), CZY varchar(20))");
        db().exec("create table GSP_TESTJH_MX (ID varchar(30), XH int, YPBM varchar(20), YPMC varchar(100), SL numeric(18,2))");
        db().exec("insert into BM_YP(BM,MC,JP,LB,QY_FLAG) values('Y001','阿莫西林胶囊','AMXLJN','01','T')");
        db().exec("insert into BM_YP(BM,MC,JP,LB,QY_FLAG) values('Y002','阿莫西林颗粒','AMXLKL','01','T')");
        record.member = "TESTJH";
        record.table = "GSP_TESTJH_ZB";
        record.numberKind = "TSTJH";
        record.fields = {{.name = "BZ", .label = "备注："}};
        record.lines.table = "GSP_TESTJH_MX";
        record.lines.columns = {{"YPBM", "药品编码"}, {"YPMC", "药品名称", false, {}, true}, {"SL", "数量", false, "0.00"}};
        record.lines.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"}};
        record.lines.required = {{"YPBM", "药品编码"}, {"SL", "数量", Gsp::Rule::NotZero}};
    }
    QStringList lines(const QString &id)
    {
        QStringList out;
        for (const Db::Row &r : db().select("select XH,YPBM,SL from GSP_TESTJH_MX where ID=? order by XH", {id}))
            out << QStringLiteral("%1:%2:%3").arg(r.integer("XH")).arg(r.text("YPBM")).arg(r.number("SL"));
        return out;
    }
    Gsp::Record record;
};

TEST_P(GspLinesTest, TheLinesAreCheckedAndWrittenUnderTheHeaderInTheirOrder)
{
    const QString number = DMForm::NextBillNumber("TSTJH");
    GspEditor editor(record, db(), [](const Db::Rows &) { return 1; });
    editor.load(number);
    const int first = editor.appendLine();
    const int second = editor.appendLine();
    ASSERT_TRUE(editor.enterLineDrug(first, "amxl", false)); // the second of two
    EXPECT_EQ(editor.lines().value(first, "YPMC").toString(), "阿莫西林颗粒");
    EXPECT_EQ(editor.lines().value(first, "SL").toDouble(), 1);
    prompter().clear();
    ASSERT_TRUE(editor.enterLineDrug(second, "Y001", true));
    editor.lines().setValue(second, "SL", 0);
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "[第2行数量]不能为零！");
    EXPECT_EQ(editor.lines().currentRow(), second);
    editor.lines().setValue(second, "SL", 3);
    // A line left without a drug is no line: not checked, not written, not kept.
    editor.appendLine();
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(lines(number), QStringList({"1:Y002:1", "2:Y001:3"}));
    EXPECT_EQ(editor.lines().rowCount(), 2);

    // Loaded again, a removed line is a pending change and the lines are numbered anew.
    GspEditor again(record, db());
    ASSERT_EQ(again.load(number), GspEditor::Loaded::Existing);
    ASSERT_EQ(again.lines().rowCount(), 2);
    EXPECT_FALSE(again.hasPendingChanges());
    again.removeLine(0);
    EXPECT_TRUE(again.hasPendingChanges());
    ASSERT_TRUE(again.save());
    EXPECT_FALSE(again.hasPendingChanges());
    EXPECT_EQ(lines(number), QStringList({"1:Y001:3"}));
}

TEST_P(GspLinesTest, ALineThatCannotBeWrittenTakesTheHeaderBackWithIt)
{
    record.lines.columns.push_back({"NO_SUCH_COLUMN", "无"});
    const QString number = DMForm::NextBillNumber("TSTJH");
    GspEditor editor(record, db());
    editor.load(number);
    const int line = editor.appendLine();
    ASSERT_TRUE(editor.enterLineDrug(line, "Y001", true));
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因："));
    EXPECT_TRUE(editor.isNew());
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTJH_ZB").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTJH_MX").toInt(), 0);
}

VM_INSTANTIATE_DB_TEST(GspLinesTest);

} // namespace
