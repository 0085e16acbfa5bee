/*
 * Runs AccountChart against a test database and a scripted prompter, then compares the rows it
 * shows, the messages it gives and what lands in BM_KM. A test selects a node, inserts rows under
 * it, edits them and saves. The node has to come first, because a new account takes its code, path
 * and direction from it. Answers to questions are set on the prompter before the call that asks,
 * and its last message tells which rule refused. The chart and the direct SQL work on the same
 * database, so the table itself shows whether a change was written or is still pending.
 */
#include "AccountChart.h"

#include "TestEnv.h"

using vmtest::DbTest;

namespace {

class AccountChartTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the database and prompter are reached through env. A
        // skip in it returns only from the base method, so the test below it must stop this one
        // before it touches the database.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The examples stand on an empty chart: only the class rows.
        db().exec("delete from BM_KM");
        // Puts back the five class rows the delete has just removed; later counts of 5 mean
        // "nothing but the classes".
        AccountChart::EnsureClassRows();
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    int count(const QString &sql, const Db::Params &p = {}) { return db().scalar(sql, p).toInt(); }

    // Adds and saves an account under the selected node; returns its code.
    QString addAccount(AccountChart &chart, const QString &name)
    {
        // insertRow gives the new row's index, or -1 when refused. EXPECT is used since an ASSERT
        // cannot leave a function that returns a value, so a refusal is reported and the helper
        // runs on.
        const int row = chart.insertRow();
        EXPECT_GE(row, 0);
        chart.rows().setValue(row, "MC", name);
        EXPECT_TRUE(chart.save()) << prompter().last().toStdString();
        return chart.rows().value(row, "BM").toString();
    }
};

TEST_P(AccountChartTest, ClassRowsAreCreatedWhenMissing)
{
    EXPECT_EQ(count("select count(*) from BM_KM where FL='*'"), 5);
    const Db::Row debt = db().first("select * from BM_KM where ID='2'");
    EXPECT_EQ(debt.text("BM"), "2");
    EXPECT_EQ(debt.text("MC"), "<<负债类>>");
    EXPECT_EQ(debt.text("FX"), "贷");
    // Direction belongs to the class row: 贷 for class 2, 借 for class 4. Accounts created below a
    // class start with it.
    EXPECT_EQ(db().scalar("select FX from BM_KM where ID='4'").toString(), "借");
    AccountChart::EnsureClassRows(); // twice: nothing more
    EXPECT_EQ(count("select count(*) from BM_KM"), 5);

    AccountChart chart(AccountChart::Window::Accounts);
    chart.setClass(5);
    // The root caption puts the class name in round brackets after 全部, while the table keeps such
    // names inside << >>, as the row of class 2 shows.
    EXPECT_EQ(chart.root().caption, "全部(损益类)");
    EXPECT_EQ(chart.root().id, "5");
}

TEST_P(AccountChartTest, CodesPathsAndLevels)
{
    AccountChart chart(AccountChart::Window::Accounts);
    chart.setClass(1);
    chart.selectNode("1");
    // The node level counts the codes in the selected path: 0 for a class, 1 for "1001", 2 for
    // "1001,1001001". The CC stored for an account equals the level of the node it was created
    // under, so a first-level account has 0.
    EXPECT_EQ(chart.nodeLevel(), 0);
    EXPECT_TRUE(chart.typeColumnShown());
    // A generated code is the parent's code plus a three-digit number: "1" gives 1001 and then
    // 1002, and "1001" gives 1001001.
    EXPECT_EQ(addAccount(chart, "现金"), "1001");
    EXPECT_EQ(addAccount(chart, "银行存款"), "1002");
    const Db::Row cash = db().first("select * from BM_KM where BM='1001'");
    EXPECT_EQ(cash.text("ID"), "1001");
    EXPECT_EQ(cash.text("QC"), "现金");
    EXPECT_EQ(cash.text("FL"), "1");
    EXPECT_EQ(cash.integer("CC"), 0);
    EXPECT_EQ(cash.text("FX"), "借"); // the class's direction

    ASSERT_EQ(chart.children("1").size(), 2u);
    EXPECT_EQ(chart.children("1")[0].caption, "1001.现金");

    chart.selectNode("1001");
    EXPECT_EQ(chart.nodeLevel(), 1);
    EXPECT_FALSE(chart.typeColumnShown());
    EXPECT_TRUE(chart.auxiliaryColumnsShown());
    EXPECT_EQ(addAccount(chart, "人民币"), "1001001");
    // The ID is the path of codes joined by commas, without the class digit. selectNode takes this
    // path below the class level, not the bare code.
    EXPECT_EQ(db().scalar("select ID from BM_KM where BM='1001001'").toString(), "1001,1001001");

    chart.selectNode("1001,1001001");
    // The columns depend on the node: the type column shows at the class but not below it, and the
    // auxiliary columns show under a first-level account but not under a second-level one.
    EXPECT_FALSE(chart.auxiliaryColumnsShown());
    EXPECT_EQ(addAccount(chart, "总部"), "1001001001");
    const Db::Row third = db().first("select * from BM_KM where BM='1001001001'");
    EXPECT_EQ(third.text("ID"), "1001,1001001,1001001001");
    EXPECT_EQ(third.text("QC"), "现金 - 人民币 - 总部");
    EXPECT_EQ(third.integer("CC"), 2);

    // A fourth level is refused, for typed and for generated accounts.
    chart.selectNode("1001,1001001,1001001001");
    EXPECT_EQ(chart.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "科目编码不能超过三级！");
    // Both refusals use the same text, so the first is cleared to prove that generate gives its
    // own.
    prompter().clear();
    EXPECT_FALSE(chart.generate(AccountChart::Source::Employees));
    EXPECT_EQ(prompter().last(), "科目编码不能超过三级！");
}

TEST_P(AccountChartTest, SaveChecksInTheirOrder)
{
    struct Case {
        const char *code;
        const char *direction;
        const char *message;
    };
    // Read together, the cases fix the order: empty code, wrong prefix, reserved code, missing
    // direction. "23" breaks the last three and gets the prefix message; "123" has the right
    // prefix but is reserved, which wins over its empty direction; "1003" fails on the direction
    // alone.
    const Case cases[] = {
        {"12", "借", "当前行[编码]不能为[12]！"},
        {"1", "借", "当前行[编码]不能为[1]！"},
        {"2001", "借", "当前行[编码]的前1位必须是[1]！"},
        {"23", "", "当前行[编码]的前1位必须是[1]！"}, // the prefix wins over the reserved code
        {"", "", "当前行[编码]还没有填呢！"},        // the empty code wins
        {"1003", "", "当前行[余额方向]还没有填呢！"},
        {"123", "", "当前行[编码]不能为[123]！"},
    };
    for (const Case &c : cases) {
        // A new chart for each case keeps the unsaved rows of the previous one out of this save.
        AccountChart chart(AccountChart::Window::Accounts);
        chart.selectNode("1");
        // A valid row stands before the bad one. The count staying at 5 then proves that save
        // checks the rows before writing, not that it stops halfway.
        const int ok = chart.insertRow();
        chart.rows().setValue(ok, "MC", "正常");
        const int row = chart.insertRow();
        chart.rows().setValue(row, "BM", QString::fromUtf8(c.code));
        chart.rows().setValue(row, "FX", QString::fromUtf8(c.direction));
        prompter().clear();
        EXPECT_FALSE(chart.save()) << c.message;
        EXPECT_EQ(prompter().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(chart.rows().currentRow(), row);
        EXPECT_EQ(count("select count(*) from BM_KM"), 5) << c.message; // nothing written
    }
}

TEST_P(AccountChartTest, TypedCodeAndAuxiliaryFlags)
{
    AccountChart chart(AccountChart::Window::Accounts);
    chart.selectNode("1");
    addAccount(chart, "现金");
    const int row = chart.insertRow();
    // A refused code leaves the cell as it was: the row keeps its generated 1002.
    EXPECT_FALSE(chart.setCodeText(row, "1001"));
    EXPECT_EQ(prompter().last(), "该编码已存在!");
    EXPECT_EQ(chart.rows().value(row, "BM").toString(), "1002");
    EXPECT_FALSE(chart.setCodeText(row, "  "));
    EXPECT_TRUE(chart.setCodeText(row, "1131"));

    chart.setAuxiliary(row, "FZ_DW", true);
    // The auxiliary flags exclude each other: setting FZ_BM turns FZ_DW from T to F. Clearing a
    // flag writes F and does not bring the earlier one back.
    chart.setAuxiliary(row, "FZ_BM", true);
    EXPECT_EQ(chart.rows().value(row, "FZ_DW").toString(), "F");
    EXPECT_EQ(chart.rows().value(row, "FZ_BM").toString(), "T");
    chart.setAuxiliary(row, "FZ_BM", false);
    chart.setAuxiliary(row, "FZ_YG", false);
    EXPECT_EQ(chart.rows().value(row, "FZ_DW").toString(), "F");
    EXPECT_EQ(chart.rows().value(row, "FZ_YG").toString(), "F");
}

TEST_P(AccountChartTest, DeleteGuards)
{
    AccountChart chart(AccountChart::Window::Accounts);
    chart.selectNode("1");
    addAccount(chart, "现金");
    addAccount(chart, "银行存款");
    chart.selectNode("1001");
    addAccount(chart, "人民币");
    chart.selectNode("1001,1001001");
    addAccount(chart, "总部");
    // An opening balance line that refers to 1002 makes that account used, although it has no
    // sub-accounts.
    db().exec("insert into QCKMD_MX (ID,KMID,KMBM) values ('Q1','1002','1002')");

    chart.selectNode("1001");
    EXPECT_FALSE(chart.deleteRow(0)); // has a third-level child
    EXPECT_EQ(prompter().last(), "请先删除当前科目所属的子科目(明细科目)！");
    chart.selectNode("1");
    EXPECT_FALSE(chart.deleteRow(1));
    EXPECT_EQ(prompter().last(), "当前科目在[期初科目余额单]中已使用，不能删除！");

    // Clearing stops at the first refusal with nothing removed.
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(chart.clearAll());
    EXPECT_EQ(chart.rows().rowCount(), 2);

    chart.selectNode("1001,1001001");
    // A leaf used nowhere may go, but deleteRow takes it out of the rows alone; the table follows
    // at save.
    EXPECT_TRUE(chart.deleteRow(0));
    EXPECT_EQ(count("select count(*) from BM_KM where BM='1001001001'"), 1); // until the save
    ASSERT_TRUE(chart.save());
    EXPECT_EQ(count("select count(*) from BM_KM where BM='1001001001'"), 0);
}

TEST_P(AccountChartTest, SubAccountGeneration)
{
    // The units differ in DWLX and QY_FLAG: Suppliers is expected to take the enabled units of
    // type 1, Customers the one of type 4. G03 is disabled and must not appear.
    db().exec("insert into BM_WLDW (BM,MC,DWLX,QY_FLAG) values ('G01','甲供货商',1,'T')");
    db().exec("insert into BM_WLDW (BM,MC,DWLX,QY_FLAG) values ('G02','乙供货商',1,'T')");
    db().exec("insert into BM_WLDW (BM,MC,DWLX,QY_FLAG) values ('G03','停用供货商',1,'F')");
    db().exec("insert into BM_WLDW (BM,MC,DWLX,QY_FLAG) values ('K01','顾客',4,'T')");

    AccountChart chart(AccountChart::Window::Accounts);
    chart.setClass(2);
    chart.selectNode("2");
    addAccount(chart, "应付账款");
    chart.selectNode("2001");
    EXPECT_FALSE(chart.generate(AccountChart::Source::Suppliers)); // default No
    EXPECT_EQ(prompter().last(), "您确信要提取供货商吗?");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(chart.generate(AccountChart::Source::Suppliers));
    ASSERT_EQ(chart.rows().rowCount(), 2);
    // The generated code is the node's code followed by the unit's own: "2001" and "G01" give
    // 2001G01. The direction comes down from class 2.
    EXPECT_EQ(chart.rows().value(0, "BM").toString(), "2001G01");
    EXPECT_EQ(chart.rows().value(0, "MC").toString(), "甲供货商");
    EXPECT_EQ(chart.rows().value(0, "FX").toString(), "贷");
    EXPECT_EQ(chart.rows().currentRow(), 0);
    ASSERT_TRUE(chart.save());
    const Db::Row a = db().first("select * from BM_KM where BM='2001G02'");
    EXPECT_EQ(a.text("ID"), "2001,2001G02");
    EXPECT_EQ(a.text("QC"), "应付账款 - 乙供货商");
    EXPECT_EQ(a.integer("CC"), 1);

    // Twice: no duplicates.
    prompter().answer(PromptButton::Yes);
    // Units that already have an account under the node are passed over, so a repeat succeeds and
    // leaves nothing to save.
    ASSERT_TRUE(chart.generate(AccountChart::Source::Suppliers));
    EXPECT_EQ(chart.rows().rowCount(), 2);
    EXPECT_FALSE(chart.hasPendingChanges());

    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(chart.generate(AccountChart::Source::Customers));
    EXPECT_EQ(chart.rows().value(2, "BM").toString(), "2001K01");
    ASSERT_TRUE(chart.save());

    // A code the column cannot hold is left out and named.
    db().exec("insert into BM_WLDW (BM,MC,DWLX,QY_FLAG) values ('G00000000000009','长编码',1,'T')");
    chart.selectNode("2001,2001G01");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(chart.generate(AccountChart::Source::Suppliers));
    // Three enabled suppliers now exist, but two codes fit. The call still succeeds, and the two
    // rows can be saved.
    EXPECT_EQ(chart.rows().rowCount(), 2);
    EXPECT_TRUE(prompter().last().contains("2001G01G00000000000009"));
    EXPECT_TRUE(chart.save());
}

TEST_P(AccountChartTest, PickListChoice)
{
    AccountChart chart(AccountChart::Window::PickList);
    chart.selectNode("1");
    addAccount(chart, "应收账款");
    chart.selectNode("1001");
    const int row = chart.insertRow();
    chart.rows().setValue(row, "MC", "甲公司");
    chart.setAuxiliary(row, "FZ_DW", true);

    AccountChoice choice;
    // With false the choice is the current row, with true the node whose path is passed. A row
    // gets its path at save, so an unsaved one cannot be chosen.
    EXPECT_FALSE(chart.choose(false, {}, choice)); // not saved yet: no path
    ASSERT_TRUE(chart.save());
    ASSERT_TRUE(chart.choose(false, {}, choice));
    EXPECT_EQ(choice.id, "1001,1001001");
    EXPECT_EQ(choice.fullName, "应收账款 - 甲公司");
    // The auxiliary kind is the flagged column's name without its FZ_ prefix.
    EXPECT_EQ(choice.auxiliary, "DW");
    EXPECT_EQ(choice.codes(), QStringList({"1001", "1001001"}));

    EXPECT_FALSE(chart.choose(true, "1", choice)); // a class root
    ASSERT_TRUE(chart.choose(true, "1001", choice));
    EXPECT_EQ(choice.fullName, "应收账款");
    EXPECT_EQ(choice.auxiliary, "");

    EXPECT_EQ(chart.firstLevelByName("应收账款"), "1001");
    EXPECT_EQ(chart.firstLevelByName("none"), "");
}

TEST_P(AccountChartTest, PendingChangesAskBeforeANewNode)
{
    AccountChart chart(AccountChart::Window::Accounts);
    chart.selectNode("1");
    const int row = chart.insertRow();
    chart.rows().setValue(row, "MC", "现金");
    prompter().answer(PromptButton::Yes);
    // Selecting the node that is already open asks as well, since its rows would be loaded again.
    chart.selectNode("1"); // Yes saves
    EXPECT_EQ(count("select count(*) from BM_KM where BM='1001'"), 1);
    EXPECT_TRUE(prompter().texts().contains("数据没有保存，现在保存吗？"));

    chart.insertRow();
    prompter().answer(PromptButton::No);
    // The question here is whether to leave without saving, so No keeps the window open and
    // closeQuery returns false.
    EXPECT_FALSE(chart.closeQuery());
    EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");
}

VM_INSTANTIATE_DB_TEST(AccountChartTest);

} // namespace
