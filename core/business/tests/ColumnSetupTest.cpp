// The column set-up: the operator's rows, the save in one transaction, the clear and the close.
#include "TestEnv.h"

#include "ColumnSetup.h"
#include "GridRules.h"
#include "GridTestData.h"

using namespace gridtest;

// Each test becomes an operator, opens a bill grid as a form would and works on it through
// ColumnSetup, then looks at the grid, the two layout tables and the prompts. The operator must be
// set before openBill, because the layout applied there is that operator's.
class ColumnSetupTest : public vmtest::DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    int storedRows(const QString &op, const QString &key)
    {
        return db().scalar("select count(*) from GG_TB_GS where CZYBM=? and BBName=?", {op, key}).toInt();
    }
    // The frozen count has a table of its own, so it can be stored even when a save leaves no
    // column rows.
    QVariant storedFrozen(const QString &op, const QString &key)
    {
        return db().scalar("select LS from GG_TB_LS where CZYBM=? and BBName=?", {op, key});
    }
    /// A bill grid as a form makes it: the lines, its columns, its stored layout applied.
    struct Bill {
        // Declared before the grid that refers to it, and therefore destroyed after it.
        RowSetModel lines;
        GridLayout grid;
    };
    std::unique_ptr<Bill> openBill(const QString &key)
    {
        // The grid is given the address of the lines. On the heap that address stays the same when
        // the bill is handed to the caller.
        auto bill = std::make_unique<Bill>();
        fillLines(bill->lines);
        bill->grid.setDataSet(&bill->lines);
        bill->grid.addColumnsFromDataSet();
        // Part of the design, so it must come before the stored layout is applied; set afterwards
        // it would overwrite the operator's own count.
        bill->grid.setFrozenCount(1);
        DMForm::ApplyGridLayout(bill->grid, key, "[DJ]");
        return bill;
    }
    void SetUp() override
    {
        // The base class sets up env, which may still be null afterwards; hence the test before
        // the database is used.
        DbTest::SetUp();
        if (env) {
            // Removes whatever stands under this number or key first, so that exactly one row
            // defines the right. Its name is the one the refusal message shows in brackets.
            db().exec("delete from GG_QX where BM='40' or ZJF='SetupBL'");
            db().exec("insert into GG_QX(BM,MC,ZJF) values(?,?,?)", {"40", "表栏设置权", "SetupBL"});
        }
    }
};

TEST_P(ColumnSetupTest, LayoutSavedByOneOperatorComesBackOnlyForThatOperator)
{
    // The rights are a list of quoted keys: SEE_CB lets the operator see costs and SetupBL lets
    // him save a set-up.
    becomeOperator(env->dm(), "A01", "'SEE_CB','SetupBL'");
    {
        auto bill = openBill("XSD");
        // Changed on the grid before the set-up is opened: the rows start from the current widths,
        // so 177 is stored without being typed in.
        bill->grid.column(1).width = 177; // as the user dragged it
        ColumnSetup setup(bill->grid, "XSD", "[DJ]");
        RowSetModel &rows = setup.rows();
        ASSERT_EQ(rows.rowCount(), 7);
        EXPECT_EQ(rows.value(1, "DisplayWidth").toInt(), 177);
        EXPECT_EQ(rows.value(1, "DisplayName_Old").toString(), "名称");
        // Row r stands for column r here, as no column is tagged: row 1 gets a new title, row 2 is
        // hidden and row 3 gets a width, given as text.
        rows.setText(1, "DisplayName_New", "品名");
        rows.setText(2, "AllowDisplay", "F");
        rows.setText(3, "DisplayWidth", "91");
        setup.setFrozenCount(2);
        ASSERT_TRUE(setup.save());
        EXPECT_EQ(prompter().last(), "保存成功！");
        EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
        ASSERT_TRUE(setup.close());
    }
    EXPECT_EQ(storedRows("A01", "XSD"), 7);
    EXPECT_EQ(storedFrozen("A01", "XSD").toInt(), 2);

    // After a restart: a fresh grid for A has the layout...
    auto again = openBill("XSD");
    EXPECT_EQ(again->grid.column(1).title, "品名");
    EXPECT_EQ(again->grid.column(1).width, 177);
    EXPECT_EQ(again->grid.column(3).width, 91);
    // One letter per column; the F in third place is the row unticked above.
    EXPECT_EQ(shown(again->grid), "TTFTTTT");
    EXPECT_EQ(again->grid.frozenCount(), 2);

    // ... and B, and A's other grids, have the design.
    becomeOperator(env->dm(), "B01", "'SEE_CB','SetupBL'");
    auto other = openBill("XSD");
    EXPECT_EQ(other->grid.column(1).title, "名称");
    EXPECT_EQ(shown(other->grid), "TTTTTTT");
    EXPECT_EQ(other->grid.frozenCount(), 1);
    becomeOperator(env->dm(), "A01", "'SEE_CB','SetupBL'");
    // The layout belongs to operator and grid name together, so the same operator finds RKD
    // unchanged.
    EXPECT_EQ(openBill("RKD")->grid.column(1).title, "名称");
}

TEST_P(ColumnSetupTest, StoredRowsTakeTheCurrentWidthsAndTaggedColumnsStayOut)
{
    becomeOperator(env->dm(), "A01", "'SEE_CB','SetupBL'");
    auto bill = openBill("XSD");
    // Must be set before the set-up is opened, as the rows are made then. Without column 0 the
    // first row is column 1: XH is the number of the column, not of the row.
    bill->grid.column(0).tag = 1;
    {
        ColumnSetup setup(bill->grid, "XSD", "");
        EXPECT_EQ(setup.rows().rowCount(), 6) << "a column tagged 1 has no row";
        EXPECT_EQ(setup.rows().value(0, "XH").toInt(), 1);
        EXPECT_EQ(setup.frozenCount(), 1) << "no GG_TB_LS row: the grid's frozen count";
        ASSERT_TRUE(setup.save());
    }
    // Changes the grid alone, after the save; the stored row still has the former width.
    bill->grid.column(2).width = 120;
    ColumnSetup setup(bill->grid, "XSD", "");
    ASSERT_EQ(setup.rows().rowCount(), 6);
    EXPECT_EQ(setup.rows().value(1, "XH").toInt(), 2);
    EXPECT_EQ(setup.rows().value(1, "DisplayWidth").toInt(), 120) << "a stored row takes its column's width now";
    // These two fields tie a row to its column, so the user may not edit them.
    EXPECT_TRUE(setup.rows().field("XH")->readOnly);
    EXPECT_TRUE(setup.rows().field("DisplayName_Old")->readOnly);
}

TEST_P(ColumnSetupTest, WithoutTheSetupRightNothingIsWrittenNorApplied)
{
    becomeOperator(env->dm(), "A01", "'SEE_CB'");
    auto bill = openBill("XSD");
    ColumnSetup setup(bill->grid, "XSD", "");
    // The edits reach the rows without any right; it is saving, clearing and applying that depend
    // on it.
    setup.rows().setText(0, "DisplayName_New", "代码");
    setup.rows().setText(0, "AllowDisplay", "F");
    EXPECT_FALSE(setup.save());
    EXPECT_EQ(prompter().last(), "对不起，您没有[表栏设置权]！\r\r请在[系统维护->权限设置->其它]中设置！");
    EXPECT_FALSE(setup.clear());
    EXPECT_EQ(prompter().texts().size(), 2u) << "the refusal each time";
    EXPECT_EQ(storedRows("A01", "XSD"), 0);
    EXPECT_EQ(setup.rows().rowCount(), 7);
    // Closing is not refused, it simply applies nothing: the title stays 编码 although the row says
    // 代码.
    EXPECT_TRUE(setup.close());
    EXPECT_EQ(bill->grid.column(0).title, "编码") << "the grid stays as it was";
    EXPECT_EQ(shown(bill->grid), "TTTTTTT");
}

TEST_P(ColumnSetupTest, CostRowsCannotBeTickedWithoutTheCostRight)
{
    becomeOperator(env->dm(), "A01", "'SetupBL'");
    auto bill = openBill("XSD");
    EXPECT_EQ(shown(bill->grid), "TTTFTFT") << "DJ the form's cost column, JJ a fixed one";
    ColumnSetup setup(bill->grid, "XSD", "[DJ]");
    RowSet &rows = setup.rows();
    EXPECT_EQ(rows.value(3, "AllowDisplay").toString(), "F");
    // The attempt raises no error; the value just stays as it was. Row 3 is DJ, named by the form,
    // and row 5 is JJ, which is a cost column on any grid.
    rows.setValue(3, "AllowDisplay", "T");
    rows.setValue(5, "AllowDisplay", "T");
    EXPECT_EQ(rows.value(3, "AllowDisplay").toString(), "F") << "the tick is ignored";
    EXPECT_EQ(rows.value(5, "AllowDisplay").toString(), "F");
    rows.setValue(4, "AllowDisplay", "F");
    EXPECT_EQ(rows.value(4, "AllowDisplay").toString(), "F") << "other rows change";
    // The guard covers the tick alone; the width of a cost row can still be changed.
    rows.setValue(3, "DisplayWidth", 50);
    EXPECT_EQ(rows.value(3, "DisplayWidth").toInt(), 50);

    // A stored "T" on a cost column (saved when the operator could see costs) stays hidden.
    db().exec("insert into GG_TB_GS(CZYBM,BBName,XH,DisplayName_Old,DisplayWidth,AllowDisplay) values(?,?,?,?,?,?)",
              {"A01", "THD", 5, "进价", 70, "T"});
    ColumnSetup stored(bill->grid, "THD", "");
    stored.setFrozenCount(0); // one row shown, so at most none frozen
    ASSERT_TRUE(stored.close());
    EXPECT_FALSE(bill->grid.column(5).visible);
}

TEST_P(ColumnSetupTest, CloseRefusesWhenTheFrozenColumnsLeaveNoneShown)
{
    becomeOperator(env->dm(), "A01", "'SEE_CB','SetupBL'");
    auto bill = openBill("XSD");
    ColumnSetup setup(bill->grid, "XSD", "");
    RowSet &rows = setup.rows();
    // Leaves rows 0 and 1 shown. At least one column more than the frozen ones must be shown, and
    // the message names that minimum: 3 frozen need 4, 2 need 3, and 1 needs the 2 that are left.
    for (int r = 2; r < rows.rowCount(); ++r)
        rows.setValue(r, "AllowDisplay", "F");
    setup.setFrozenCount(3);
    // A refused close leaves the set-up usable, so the same object is corrected and closed again
    // below.
    EXPECT_FALSE(setup.close());
    EXPECT_EQ(prompter().last(), "显示列不能少于4！");
    setup.setFrozenCount(2);
    EXPECT_FALSE(setup.close());
    EXPECT_EQ(prompter().last(), "显示列不能少于3！");
    setup.setFrozenCount(1);
    rows.setValue(0, "DisplayName_New", "药品编码");
    rows.setValue(1, "DisplayWidth", 210);
    ASSERT_TRUE(setup.close());
    EXPECT_EQ(bill->grid.frozenCount(), 1);
    EXPECT_EQ(shown(bill->grid), "TTFFFFF");
    EXPECT_FALSE(bill->lines.field("JE")->visible) << "the field follows its column";
    EXPECT_EQ(bill->grid.column(0).title, "药品编码");
    EXPECT_EQ(bill->grid.column(1).width, 210);
    EXPECT_EQ(storedRows("A01", "XSD"), 0) << "closing writes nothing";

    // Cleared rows: nothing is checked or applied but the frozen count, and a save empties the table.
    ColumnSetup cleared(bill->grid, "XSD", "");
    ASSERT_TRUE(cleared.save());
    EXPECT_EQ(storedRows("A01", "XSD"), 7);
    ASSERT_TRUE(cleared.clear());
    EXPECT_EQ(cleared.rows().rowCount(), 0);
    EXPECT_EQ(storedRows("A01", "XSD"), 7) << "written only by a later save";
    // With rows present, 5 frozen columns would need 6 shown; without rows that check does not
    // apply.
    cleared.setFrozenCount(5);
    ASSERT_TRUE(cleared.save());
    EXPECT_EQ(storedRows("A01", "XSD"), 0);
    EXPECT_EQ(storedFrozen("A01", "XSD").toInt(), 5);
    ASSERT_TRUE(cleared.close());
    EXPECT_EQ(bill->grid.frozenCount(), 5);
    EXPECT_EQ(openBill("XSD")->grid.column(0).title, "编码") << "the next layout is the design";
}

TEST_P(ColumnSetupTest, AFailedSaveRollsBackAndGivesTheReason)
{
    becomeOperator(env->dm(), "A01", "'SEE_CB','SetupBL'");
    auto bill = openBill("XSD");
    ColumnSetup setup(bill->grid, "XSD", "");
    // Gives the table a known state to which the failing save must return.
    ASSERT_TRUE(setup.save());
    setup.rows().setText(0, "DisplayName_New", "新标题");
    // The column rows can still be written while the frozen count cannot, so the save breaks off
    // halfway.
    db().exec("drop table GG_TB_LS");
    EXPECT_FALSE(setup.save());
    const QString message = prompter().last();
    EXPECT_TRUE(message.startsWith("保存失败！原因：")) << message.toStdString();
    EXPECT_GT(message.size(), QString("保存失败！原因：").size()) << "the database's text follows";
    EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Error);
    EXPECT_EQ(storedRows("A01", "XSD"), 7) << "the rows written before the failure are rolled back";
    // The count of 7 alone proves little, since rewritten rows would also be 7. The empty new
    // title shows that the earlier rows are back.
    EXPECT_TRUE(db().scalar("select DisplayName_New from GG_TB_GS where CZYBM=? and BBName=? and XH=0", {"A01", "XSD"})
                    .toString()
                    .isEmpty());
    // The edit survives the failure, so the user can try again without typing it anew.
    EXPECT_EQ(setup.rows().value(0, "DisplayName_New").toString(), "新标题") << "the dialog keeps the rows";
}

VM_INSTANTIATE_DB_TEST(ColumnSetupTest);
