/*
 * Drives the drug, stock and batch pick lists and the match list helpers against a real database
 * and checks what they show, hand back and write. A test fills the tables with the fixture's
 * helpers, sets the settings and operator rights in `env->dm()`, and then builds a list, because
 * settings are in place before the constructor runs. The string list passed by pointer works both
 * ways: on entry it can carry conditions or a mode, and later it holds the ticked or chosen codes.
 * Results are read from the loaded rows, from that list, from the last prompt and by SQL, so that
 * what the screen shows and what was stored are compared separately.
 */
#include "DrugPickList.h"
#include "DrugTextIndex.h"
#include "IniFile.h"
#include "MatchLists.h"
#include "StockPickLists.h"
#include "TestEnv.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Fixture that adds a small category tree to the base class's database; drugs and stock are left
// to the single tests, so their row counts are exact.
class PickListsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        // The base class must run first, since `db()` goes through the `env` it provides.
        vmtest::DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts would run on a database that was not set up.
        if (IsSkipped())
            return;
        // FL holds the parent's code, '*' at the top, and CC the depth. So 01 has the child 0101,
        // while 02 stays a leaf until a test adds 0201 below it.
        db().exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('01','西药','*',0,'T')");
        db().exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('0101','抗生素','01',1,'T')");
        db().exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('02','中药','*',0,'T')");
    }
    Db::Connection &db() { return env->db(); }
    // JJ is fixed at 8 and LSJ at 10, and later checks rely on both: the batch cost falls back to
    // 8, and an edited name must leave LSJ at 10. The defaults give an enabled, unmarked drug
    // without a supplier in the leaf category 0101.
    void drug(const QString &code, const QString &lb = "0101", const QString &name = "药",
              const QVariant &bj = QVariant(), const QVariant &ghs = QVariant(), const QString &qy = "T")
    {
        db().exec("insert into BM_YP(BM,MC,LB,QY_FLAG,BJ,GHSBM,JJ,LSJ) values(?,?,?,?,?,?,8,10)",
                  {code, name, lb, qy, bj, ghs});
    }
    // The warehouse name is built from its code, so "01" gives "仓库01", which the batch test
    // expects back. The department comes last as a parameter but first in the insert. A null
    // `expiry` stores a batch without an expiry date.
    void stock(const QString &ck, const QString &drugCode, const QString &batch, double kysl, const QVariant &expiry,
               int zt = 0, int yxqx = 730, double cbjj = 5, const QString &dept = "01")
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,YXQX,KYSL,CBJJ,ZT,DWBM,DWMC) "
                  "values(?,?,?,?,?,?,?,?,?,?,'G1','供应商')",
                  {dept, ck, "仓库" + ck, drugCode, batch, expiry, yxqx, kysl, cbjj, zt});
    }
    // Reads just the loaded page, so a test that wants the whole list has to join the pages
    // itself.
    static QStringList codes(PickListRows &rows)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.text(r, "BM");
        return out;
    }
    // Leaves administrator mode: the login name is no longer "admin", so the rights text decides.
    // Each right in it stands in its own single quotes, separated by commas.
    void asOperator(const QString &rights)
    {
        env->dm().SessionOperator.LoginName = "clerk";
        env->dm().SessionOperator.QX_QT = rights;
    }
};

// Forward and back over a filtered list: every matching row once, in byte order of the codes.
TEST_P(PickListsTest, PagingOverAFilteredListReturnsEachRowOnceInCodeOrder)
{
    QStringList expected;
    // Multiples of 3 get the other name, which leaves 16 of the 23 drugs for the filter "阿莫". They
    // lie between the matches, so a page cannot be cut by position in the unfiltered list.
    for (int i = 1; i <= 23; ++i) {
        const QString code = QString("0101%1").arg(i, 3, 10, QChar('0'));
        drug(code, "0101", i % 3 ? "阿莫西林" : "头孢");
        if (i % 3)
            expected << code;
    }
    // Digits come before letters in byte order, so these two codes end the expected list. They
    // differ in letter case alone, which a case-blind comparison would take for the same code.
    drug("0101A01", "0101", "阿莫西林");
    drug("0101a01", "0101", "阿莫西林");
    expected << "0101A01" << "0101a01"; // byte order: upper case before lower case
    drug("0201001", "02", "阿莫西林");    // another category

    QStringList list;
    DrugPickList pick(&list);
    env->dm().DefaultIni->WriteInteger("TFormChoiceYP", "PageSize", 4);
    pick.setPageSizeText("4");
    pick.setCategory("01");
    pick.filterEdited("阿莫");
    ASSERT_TRUE(pick.filterEntered() == false);
    EXPECT_EQ(pick.recordCount(), expected.size());
    // Rounds up: 18 matches at 4 a page give (18 + 3) / 4 = 5 pages, the last one with 2 rows.
    EXPECT_EQ(pick.pageCount(), (expected.size() + 3) / 4);

    QStringList forward = codes(pick.rows());
    while (pick.page() < pick.pageCount()) {
        // ASSERT leaves the test when a page turn fails; with EXPECT the page number might never
        // reach the count and the loop would not end.
        ASSERT_TRUE(pick.nextPage());
        forward += codes(pick.rows());
    }
    EXPECT_EQ(forward, expected);
    EXPECT_FALSE(pick.pageBar().next);
    EXPECT_FALSE(pick.pageBar().last);

    // Starts again from the last page, still loaded, and puts each earlier page in front, so the
    // same expected list serves for both directions.
    QStringList backward = codes(pick.rows());
    while (pick.page() > 1) {
        ASSERT_TRUE(pick.priorPage());
        backward = codes(pick.rows()) + backward;
    }
    EXPECT_EQ(backward, expected);

    // The last page straight from the first, then one back.
    ASSERT_TRUE(pick.lastPage());
    // Jumping to the end must cut pages at the same borders as stepping: page 5 begins at index 16
    // and has 2 rows, page 4 is the full block from index 12.
    EXPECT_EQ(codes(pick.rows()), expected.mid((pick.pageCount() - 1) * 4));
    ASSERT_TRUE(pick.priorPage());
    EXPECT_EQ(codes(pick.rows()), expected.mid((pick.pageCount() - 2) * 4, 4));
}

TEST_P(PickListsTest, TicksSurvivePagingAndPageWideUntick)
{
    for (int i = 1; i <= 12; ++i)
        drug(QString("0101%1").arg(i, 3, 10, QChar('0')));
    QStringList list;
    DrugPickList pick(&list);
    // Setting the page size also loads the list, so rows can be ticked without a separate query.
    // Twelve drugs at 4 a page make 3 pages.
    pick.setPageSizeText("4");
    pick.toggleTick(1);
    EXPECT_EQ(list, QStringList{"0101002"});
    ASSERT_TRUE(pick.lastPage());
    EXPECT_EQ(pick.page(), 3);
    // The ticked 0101002 is on page 1, so clearing page 3 must leave it alone. A version that
    // emptied the whole list would fail here.
    pick.untickPage();
    EXPECT_EQ(list, QStringList{"0101002"});
    pick.tickPage();
    // One tick kept from page 1 plus the 4 rows of page 3.
    EXPECT_EQ(list.size(), 5);
    ASSERT_TRUE(pick.firstPage());
    // XZ is the tick shown in the row. After the page is loaded again it has to be rebuilt from
    // the caller's list, for row 1 as well as for the unticked row 0.
    EXPECT_EQ(pick.rows().text(1, "XZ"), "T");
    EXPECT_EQ(pick.rows().text(0, "XZ"), "F");
    pick.toggleTick(1);
    EXPECT_FALSE(list.contains("0101002"));
    ASSERT_TRUE(pick.choose());
    EXPECT_EQ(list.size(), 4); // the ticked codes; the current row is not added to them
}

TEST_P(PickListsTest, PageSizeIsCappedBySystemSlotAndWrittenBack)
{
    // With the cap in force a stored 50 drops to the slot's 30 and a stored 20 stays. A stored 0
    // becomes 30 too, so the rule is not a plain minimum. Without the cap the stored value stands,
    // even 0.
    struct Case {
        int stored;
        bool force;
        int slot;
        int expected;
    } cases[] = {{50, true, 30, 30}, {0, true, 30, 30}, {20, true, 30, 20}, {50, false, 30, 50}, {0, false, 30, 0}};
    for (const Case &c : cases) {
        // The round before has written its own page size back, so the stored value is set again
        // each time, ahead of the constructor that reads it.
        env->dm().DefaultIni->WriteInteger("TFormChoiceYP", "PageSize", c.stored);
        env->dm().GlobalSettings.ForcePage = c.force;
        env->dm().GlobalSettings.PageSize[2] = c.slot;
        QStringList list;
        DrugPickList pick(&list);
        EXPECT_EQ(pick.pageSize(), c.expected) << c.stored << " " << c.force;
        pick.writePageSize();
        // The capped value replaces the stored one: after the first case the ini file holds 30, no
        // longer 50. The default of -1 makes a missing entry fail the check.
        EXPECT_EQ(env->dm().DefaultIni->ReadInteger("TFormChoiceYP", "PageSize", -1), c.expected);
    }
}

TEST_P(PickListsTest, PageBarAndEmptyList)
{
    for (int i = 1; i <= 61; ++i)
        drug(QString("0101%1").arg(i, 3, 10, QChar('0')));
    QStringList list;
    DrugPickList pick(&list);
    // 61 drugs at 30 a page leave a single row on page 3, which tests the rounding up of the page
    // count.
    pick.setPageSizeText("30");
    EXPECT_EQ(pick.pageBar().label, "第1页 共3页 记录总数：61");
    ASSERT_TRUE(pick.lastPage());
    EXPECT_EQ(pick.rows().rowCount(), 1);
    EXPECT_TRUE(pick.pageBar().first);
    EXPECT_FALSE(pick.pageBar().next);

    pick.filterEdited("没有这个药");
    pick.filterEntered();
    // An empty result still counts as page 1, but of 0 pages. Code that compares the page with the
    // page count must allow the page to be the larger one.
    EXPECT_EQ(pick.pageBar().label, "第1页 共0页 记录总数：0");
    EXPECT_FALSE(pick.pageBar().first || pick.pageBar().prior || pick.pageBar().next || pick.pageBar().last);
    // Without a row there is nothing to fall back on, so `choose` refuses and leaves the caller's
    // list empty.
    EXPECT_FALSE(pick.choose());
    EXPECT_TRUE(list.isEmpty());
}

TEST_P(PickListsTest, DrugListConditions)
{
    // Each drug answers to a different condition: 0101002 carries the "*" that hides it and has
    // another supplier, 0101003 is disabled and so is missing from all the expected lists, and
    // 0201001 has a stop-sale batch.
    drug("0101001", "0101", "甲", QVariant(), "S1");
    drug("0101002", "0101", "乙", "*", "S2");
    drug("0101003", "0101", "丙", QVariant(), "S1", "F");
    drug("0201001", "02", "丁", QVariant(), "S1");
    stock("01", "0201001", "B1", 3, QVariant(), 1);

    struct Case {
        const char *name;
        // What the caller puts in the list before the constructor runs: supplier codes for the
        // limit, or the three entries that ask for stop-sale drugs.
        QStringList callerList;
        bool limitSupplier;
        QString rights; // empty = administrator
        QStringList expected;
    } cases[] = {
        {"all enabled", {}, false, {}, {"0101001", "0101002", "0201001"}},
        {"supplier limit on", {"S1"}, true, {}, {"0101001", "0201001"}},
        {"supplier limit off", {"S1"}, false, {}, {"0101001", "0101002", "0201001"}},
        {"hidden drugs without SEE_ALL_YP", {}, false, "'YPTZ'", {"0101001", "0201001"}},
        {"hidden drugs with SEE_ALL_YP", {}, false, "'SEE_ALL_YP'", {"0101001", "0101002", "0201001"}},
        {"stop-sale only", {"", "1", "0"}, false, {}, {"0201001"}},
    };
    for (const Case &c : cases) {
        // The same caller list {"S1"} gives two results: with the limit on, 0101002 of supplier S2
        // drops out; with it off, the supplier code has no effect.
        env->dm().GlobalSettings.LIMIT_GHS = c.limitSupplier;
        env->dm().SessionOperator.LoginName = c.rights.isEmpty() ? "admin" : "clerk";
        env->dm().SessionOperator.QX_QT = c.rights;
        QStringList list = c.callerList;
        DrugPickList pick(&list);
        // The constructor takes the conditions out and empties the list; otherwise "S1" would
        // later pass for a ticked drug code.
        EXPECT_TRUE(list.isEmpty()) << c.name;
        pick.query();
        EXPECT_EQ(codes(pick.rows()), c.expected) << c.name;
    }
}

TEST_P(PickListsTest, SingleSelectReturnsTheCurrentRowOnly)
{
    drug("0101001");
    drug("0101002");
    QStringList list{"", "0"};
    DrugPickList pick(&list);
    EXPECT_TRUE(pick.singleSelect());
    pick.query();
    // In single-select mode ticking does nothing, so the list stays empty and `choose` returns the
    // current row.
    pick.toggleTick(0);
    EXPECT_TRUE(list.isEmpty());
    pick.rows().setCurrentRow(1);
    ASSERT_TRUE(pick.choose());
    EXPECT_EQ(list, QStringList{"0101002"});
}

TEST_P(PickListsTest, AddNewModeAndNewCodesOfALeafCategory)
{
    drug("0101007");
    drug("0101012");
    // This marker in the caller's list switches to the mode for adding drugs.
    QStringList list{DrugPickList::kAddNewCode};
    DrugPickList pick(&list);
    EXPECT_TRUE(pick.addNewMode());
    ASSERT_TRUE(pick.setCategory("0101"));
    // This mode shows just the highest code of the category, the one new codes continue from, so
    // 0101007 is not listed.
    EXPECT_EQ(codes(pick.rows()), QStringList{"0101012"});

    // Refusals at the root and at a category with sub-categories.
    pick.setCategory("%");
    // `insertDrug` returns the index of the new row, or -1 when it refuses. The reason is found in
    // the last prompt.
    EXPECT_EQ(pick.insertDrug(), -1);
    EXPECT_EQ(env->prompter().last(), "请先在左侧窗口中选择具体的[药品类别]！");
    pick.setCategory("01");
    EXPECT_EQ(pick.insertDrug(), -1);
    EXPECT_EQ(env->prompter().last(), "请先在左侧窗口中选择[01.西药]的最下一级类别！");

    pick.setCategory("0101");
    const int a = pick.insertDrug();
    ASSERT_GE(a, 0);
    // The highest code plus one, in the same width: 0101012 gives 0101013. The gap after 0101007
    // is not filled.
    EXPECT_EQ(pick.rows().text(a, "BM"), "0101013");
    EXPECT_EQ(pick.rows().text(a, "LB"), "0101");
    EXPECT_EQ(pick.rows().text(a, "CB_FLAG"), "A");
    EXPECT_EQ(pick.rows().value(a, "YXQX").toInt(), 360);
    // The first new row is not saved yet, so the table still ends at 0101012. Unsaved rows have to
    // count as well, or both rows would get 0101013.
    const int b = pick.insertDrug();
    EXPECT_EQ(pick.rows().text(b, "BM"), "0101014");
    ASSERT_TRUE(pick.enterCell(a, "MC", "阿莫西林"));
    // Entering a name fills JP, and entering JJ copies the price to GZJ. These follow-ups hang on
    // `enterCell`, so new input paths should go through it.
    EXPECT_FALSE(pick.rows().text(a, "JP").isEmpty());
    ASSERT_TRUE(pick.enterCell(a, "JJ", "12.5"));
    EXPECT_DOUBLE_EQ(pick.rows().value(a, "GZJ").toDouble(), 12.5);
    // 0101007 is in the table but not among the loaded rows, so a check of the rows on screen
    // alone would miss this duplicate.
    EXPECT_FALSE(pick.enterCell(b, "BM", "0101007"));
    EXPECT_EQ(env->prompter().last(), "该编码已存在!");

    // A row without a category is reported and nothing is written.
    pick.rows().setValue(b, "LB", QVariant());
    EXPECT_FALSE(pick.save());
    EXPECT_EQ(env->prompter().last(), "当前行的[类别]还没有填呢！");
    EXPECT_EQ(pick.failedRow(), b);
    // Row `a` was complete, yet it is not written either: one bad row stops the whole save, and
    // the count stays at the 2 drugs inserted at the start.
    EXPECT_EQ(db().scalar("select count(*) from BM_YP").toInt(), 2);

    pick.rows().setValue(b, "LB", "0101");
    ASSERT_TRUE(pick.save());
    EXPECT_EQ(env->prompter().last(), "保存成功！");
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='0101013'").toString(), "阿莫西林");
    EXPECT_EQ(db().scalar("select SY_FLAG from BM_YP where BM='0101014'").toString(), "T");
    EXPECT_FALSE(pick.rows().hasPendingChanges());

    // An empty leaf category proposes its code and "0001".
    db().exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('0201','饮片','02',1,'T')");
    pick.setCategory("0201");
    // No code exists here to continue from, so the number starts with four digits, although the
    // codes under 0101 have three after the category.
    const int c = pick.insertDrug();
    EXPECT_EQ(pick.rows().text(c, "BM"), "02010001");
}

TEST_P(PickListsTest, EditsAreWrittenByKeyAndTheRightIsRequired)
{
    drug("0101001", "0101", "旧名");
    drug("0101002");
    QStringList list;
    DrugPickList pick(&list);
    pick.query();
    ASSERT_TRUE(pick.enterCell(0, "MC", "新名"));

    asOperator("'SEE_ALL_YP'");
    // Editing is allowed without the right YPTZ but saving is not. The refused save keeps the edit
    // pending and the table unchanged.
    EXPECT_FALSE(pick.save());
    EXPECT_TRUE(pick.rows().hasPendingChanges());
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='0101001'").toString(), "旧名");

    // A re-query offers the save; No drops the edits.
    env->prompter().answer(PromptButton::No);
    ASSERT_TRUE(pick.query());
    EXPECT_FALSE(pick.rows().hasPendingChanges());

    asOperator("'SEE_ALL_YP','YPTZ'");
    ASSERT_TRUE(pick.enterCell(0, "MC", "新名"));
    env->prompter().answer(PromptButton::Yes);
    // Either call has to deal with the pending edit before it loads rows again. If there is no
    // next page, the query takes over, so the test does not depend on the page size.
    ASSERT_TRUE(pick.nextPage() || pick.query());
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='0101001'").toString(), "新名");
    EXPECT_EQ(db().scalar("select LSJ from BM_YP where BM='0101001'").toDouble(), 10.0); // untouched

    // A row deleted by another user meanwhile fails the save instead of vanishing silently.
    ASSERT_TRUE(pick.enterCell(1, "MC", "又一个"));
    // The row goes behind the list's back, so the update by key finds nothing to change. That must
    // count as a failure and keep the edit pending.
    db().exec("delete from BM_YP where BM='0101002'");
    EXPECT_FALSE(pick.save());
    EXPECT_TRUE(env->prompter().last().startsWith("保存失败！"));
    EXPECT_TRUE(pick.rows().hasPendingChanges());

    // Closing with unsaved rows asks, No preselected.
    EXPECT_FALSE(pick.closeQuery());
    EXPECT_EQ(env->prompter().last(), "数据还没有保存，您确信要退出吗？");
}

TEST_P(PickListsTest, DeleteGuardKeepsDrugsInUse)
{
    drug("0101001");
    drug("0101002");
    // One stock record is enough to put 0101001 in use, while 0101002 has none and may go.
    db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KYSL) values('01','01','0101001','B',1)");
    QStringList list;
    DrugPickList pick(&list);
    pick.query();
    EXPECT_FALSE(pick.deleteDrug(0));
    EXPECT_TRUE(env->prompter().last().startsWith("该[药品]在["));
    ASSERT_TRUE(pick.deleteDrug(1));
    EXPECT_EQ(codes(pick.rows()), QStringList{"0101001"});
    // `deleteDrug` takes the row off the list; the table is checked after the save that carries
    // the deletion out.
    ASSERT_TRUE(pick.save());
    EXPECT_EQ(db().scalar("select count(*) from BM_YP where BM='0101002'").toInt(), 0);
}

// ---- drugs with stock ---------------------------------------------------------------------------

TEST_P(PickListsTest, StockListSumsByDepartmentAndWarehouse)
{
    drug("0101001");
    drug("0101002");
    drug("0101003");
    // 0101001 has 5 + 7 = 12 over two warehouses, 0101002 has a record with quantity 0, and
    // 0101003 has stock in department 09 alone. The three show apart "in stock", "nothing left"
    // and "no record here".
    stock("01", "0101001", "B1", 5, QVariant());
    stock("02", "0101001", "B2", 7, QVariant());
    stock("01", "0101002", "B3", 0, QVariant());
    stock("01", "0101003", "B4", 4, QVariant(), 0, 730, 5, "09"); // another department

    struct Case {
        const char *name;
        QString warehouse, billKind;
        bool negativeStock;
        // A null quantity means the drug is listed without a stock figure, which differs from 0.0.
        // With negative stock allowed 0101002 shows 0.0, while on a sales order it shows null.
        std::vector<std::pair<QString, QVariant>> expected;
    } cases[] = {
        {"all warehouses", "", "XSD", false, {{"0101001", 12.0}}},
        {"one warehouse", "02", "XSD", false, {{"0101001", 7.0}}},
        {"negative stock allowed", "", "XSD", true, {{"0101001", 12.0}, {"0101002", 0.0}, {"0101003", QVariant()}}},
        {"sales order", "", "XDD", false, {{"0101001", 12.0}, {"0101002", QVariant()}, {"0101003", QVariant()}}},
    };
    for (const Case &c : cases) {
        env->dm().GlobalSettings.ALLOW_FKC = c.negativeStock;
        QStringList list;
        StockDrugPickList pick({"01", c.warehouse, "PFJ", c.billKind, ""}, &list);
        ASSERT_TRUE(pick.query());
        ASSERT_EQ(pick.rows().rowCount(), int(c.expected.size())) << c.name;
        for (int r = 0; r < pick.rows().rowCount(); ++r) {
            EXPECT_EQ(pick.rows().text(r, "BM"), c.expected[size_t(r)].first) << c.name;
            const QVariant sl = pick.rows().value(r, "SL");
            EXPECT_EQ(sl.isNull(), c.expected[size_t(r)].second.isNull()) << c.name << " row " << r;
            if (!sl.isNull()) {
                EXPECT_DOUBLE_EQ(sl.toDouble(), c.expected[size_t(r)].second.toDouble()) << c.name;
            }
        }
    }
}

TEST_P(PickListsTest, StockListOptions)
{
    QStringList list{"0101001"};
    // The arguments are department, warehouse (empty for all), price column, bill kind and, last,
    // "1" for single selection.
    StockDrugPickList single({"01", "", "CBJJ", "XSD", "1"}, &list);
    EXPECT_TRUE(single.singleSelect());
    // CBJJ is not taken as the selling price column; LSJ stands in for it.
    EXPECT_EQ(single.priceColumn(), "LSJ");
    EXPECT_EQ(list, QStringList{"0101001"}); // the list is kept: its codes start ticked

    asOperator("'SEE_ALL_YP'");
    StockDrugPickList sales({"01", "", "P2", "XSD", ""}, &list);
    // Without POS_SEE_KCSL the stock quantity SL is hidden, and of the price columns all but the
    // requested P2. With that right and no price column named, nothing is hidden.
    EXPECT_EQ(sales.hiddenWithoutCost(), "[SL][PFJ][LSJ][HYJ][P1][P3][P4][P5]");
    asOperator("'POS_SEE_KCSL'");
    StockDrugPickList counted({"01", "", "", "XSD", ""}, &list);
    EXPECT_EQ(counted.hiddenWithoutCost(), "");
}

// ---- batches ------------------------------------------------------------------------------------

TEST(BatchExpiryColour, DaysToExpiryFromTheBillDate)
{
    // The cases sit on both sides of each border: below 0 days red, 0 to 59 lime, 60 to 89 green,
    // 90 to 179 blue, from 180 the default. A shelf life of 0 turns the colours off, even for a
    // batch 30 days past its date.
    const QDate bill(2024, 6, 10);
    struct Case {
        int shelfLife;
        int days;
        ExpiryColour expected;
    } cases[] = {{730, -1, ExpiryColour::Red},   {730, 0, ExpiryColour::Lime},   {730, 59, ExpiryColour::Lime},
                 {730, 60, ExpiryColour::Green}, {730, 89, ExpiryColour::Green}, {730, 90, ExpiryColour::Blue},
                 {730, 179, ExpiryColour::Blue}, {730, 180, ExpiryColour::Default}, {0, -30, ExpiryColour::Default},
                 {0, 10, ExpiryColour::Default}};
    for (const Case &c : cases)
        EXPECT_EQ(BatchExpiryColour(c.shelfLife, bill.addDays(c.days), bill), c.expected)
            << c.shelfLife << " " << c.days;
    // A batch without an expiry date keeps the default colour and must not count as expired.
    EXPECT_EQ(BatchExpiryColour(730, QDate(), bill), ExpiryColour::Default);
    // Lime has the value Qt calls green, and Green here is Qt's dark green. Using `Qt::green` for
    // Green would make the two levels look alike.
    EXPECT_EQ(ExpiryRgb(ExpiryColour::Lime), QColor(0, 255, 0));
    EXPECT_EQ(ExpiryRgb(ExpiryColour::Green), QColor(0, 128, 0));
}

TEST_P(PickListsTest, BatchListOnASalesBillRefusesStopSaleAndExpiredBatches)
{
    drug("0101001");
    stock("01", "0101001", "B-STOP", 3, "2025-01-01 00:00:00", 1);
    stock("01", "0101001", "B-OLD", 2, "2024-06-09 00:00:00");
    stock("01", "0101001", "B-GOOD", 4, "2024-08-08 00:00:00"); // 59 days: lime
    stock("02", "0101001", "B-NONE", 1, QVariant());
    stock("01", "0101001", "B-EMPTY", 0, "2024-07-01 00:00:00"); // no stock: not listed
    const QDate bill(2024, 6, 10);

    BatchPickList sale("XSD_POS", bill, true);
    // The empty warehouse opens the batches of all warehouses in the department.
    sale.open("01", "", "0101001");
    QStringList batches;
    for (int r = 0; r < sale.rows().rowCount(); ++r)
        batches << cellText(sale.rows(), r, "SCPH");
    // Batches run by expiry date, earliest first, with an undated one in front. SQLite and
    // PostgreSQL place nulls differently by default in an ascending sort, so the order has to be
    // fixed on purpose.
    EXPECT_EQ(batches, (QStringList{"B-NONE", "B-OLD", "B-GOOD", "B-STOP"}));

    TChoiceSCPH rec;
    sale.rows().setCurrentRow(3);
    // Refused batches stay in the list, and the refusal comes at the choice. B-STOP is good until
    // 2025, so its stop-sale mark alone causes it.
    EXPECT_FALSE(sale.choose(rec));
    EXPECT_EQ(env->prompter().last(), "当前行的药品已禁售！");
    EXPECT_EQ(env->prompter().lastRecord()->caption, "提示：");
    sale.rows().setCurrentRow(1);
    EXPECT_FALSE(sale.choose(rec));
    EXPECT_EQ(env->prompter().last(), "当前行的药品已过期！");
    // Neither refusal may fill the record, or a caller could use a batch that was turned down.
    EXPECT_TRUE(rec.SCPH.isEmpty());
    EXPECT_EQ(sale.colourOf(1), ExpiryColour::Red);
    // The grid takes its text colour from the model's foreground role, so the role must agree with
    // `colourOf`.
    EXPECT_EQ(sale.rows().data(sale.rows().index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(sale.colourOf(2), ExpiryColour::Lime);
    EXPECT_EQ(sale.colourOf(0), ExpiryColour::Default);

    sale.rows().setCurrentRow(2);
    ASSERT_TRUE(sale.choose(rec));
    EXPECT_EQ(rec.SCPH, "B-GOOD");
    // The time part is cut off: the stored "2024-08-08 00:00:00" comes back as a date alone.
    EXPECT_EQ(rec.YXQZ, "2024-08-08");
    // The list was opened without a warehouse, so the warehouse has to come from the batch itself.
    EXPECT_EQ(rec.CKBM, "01");
    EXPECT_EQ(rec.CKMC, "仓库01");
    EXPECT_EQ(rec.DWMC, "供应商");
    EXPECT_DOUBLE_EQ(rec.KYSL, 4);
    EXPECT_DOUBLE_EQ(rec.CBJJ, 5);

    // The purchase return takes the expired and the stop-sale batch alike.
    BatchPickList back("THD", bill, false);
    back.open("01", "01", "0101001");
    // Three batches: B-NONE lies in warehouse 02 and B-EMPTY has no stock. The earliest date is
    // now row 0, which is the expired B-OLD.
    EXPECT_EQ(back.rows().rowCount(), 3);
    back.rows().setCurrentRow(0);
    TChoiceSCPH expired;
    ASSERT_TRUE(back.choose(expired));
    EXPECT_EQ(expired.SCPH, "B-OLD");
}

TEST_P(PickListsTest, BatchCostFallsBackToPurchasePriceOnlyWithNegativeStock)
{
    drug("0101001");
    // The cost is stored as 0 so that the fallback can show. The expiry lies after the bill date,
    // otherwise the sales bill would refuse the batch before any cost is read.
    stock("01", "0101001", "B1", 3, "2026-01-01 00:00:00", 0, 730, 0);
    for (bool negative : {true, false}) {
        env->dm().GlobalSettings.ALLOW_FKC = negative;
        BatchPickList list("XSD", QDate(2024, 6, 10), true);
        list.open("01", "", "0101001");
        TChoiceSCPH rec;
        ASSERT_TRUE(list.choose(rec));
        // With negative stock allowed, the 0 is replaced by the drug's JJ of 8; otherwise it is
        // returned as stored.
        EXPECT_DOUBLE_EQ(rec.CBJJ, negative ? 8.0 : 0.0);
    }
}

TEST_P(PickListsTest, MatchListsPrepareTheirFields)
{
    drug("0101001");
    db().exec("insert into BM_WLDW(BM,MC,DWLX) values('K1','客户',4)");
    db().exec("insert into BM_WLDW(BM,MC,DWLX) values('M1','会员',3)");
    db().exec("insert into BM_WLDW(BM,MC,DWLX) values('S1','供货商',1)");
    RowSetModel partners;
    partners.load(db().select("select * from BM_WLDW order by BM"));
    asOperator("'SEE_GHS'");
    MasterData::PreparePartnerMatches(partners);
    QStringList left;
    for (int r = 0; r < partners.rowCount(); ++r)
        left << partners.value(r, "BM").toString();
    // The type 3 partner M1 is taken out, while S1 stays for an operator who holds SEE_GHS.
    EXPECT_EQ(left, (QStringList{"K1", "S1"}));
    // The row goes from the loaded model alone; the table must still hold all three partners.
    EXPECT_EQ(db().scalar("select count(*) from BM_WLDW").toInt(), 3);
    EXPECT_EQ(partners.field("MC")->label, "名称");
    EXPECT_FALSE(partners.field("DWLX")->visible);
    // Replaces the narrowed rows with the one partner of the given code.
    MasterData::ReopenPartner(partners, "S1");
    ASSERT_EQ(partners.rowCount(), 1);
    EXPECT_EQ(partners.value(0, "MC").toString(), "供货商");

    RowSetModel drugs;
    drugs.load(db().select("select * from BM_YP"));
    MasterData::PrepareDrugMatches(drugs, "PFJ");
    EXPECT_EQ(drugs.field("BM")->label, "药品编码");
    EXPECT_EQ(drugs.field("MC")->displayWidth, 30);
    // The requested price column is shown next to LSJ, while another price such as HYJ stays
    // hidden.
    EXPECT_TRUE(drugs.field("PFJ")->visible);
    EXPECT_TRUE(drugs.field("LSJ")->visible);
    EXPECT_FALSE(drugs.field("HYJ")->visible);
    EXPECT_FALSE(drugs.field("TYMC")->visible);
}

} // namespace

// The text index only narrows: every filter gives the rows and the count of a literal,
// case-blind (ASCII) contained-text match on the chosen columns, whatever the text's length.
TEST_P(PickListsTest, FilterGivesTheSameRowsThroughTheTextIndex)
{
    struct Drug {
        const char *bm, *mc, *jp, *gg;
    };
    // The values hold the characters with a special meaning in LIKE or in an index query: percent
    // sign, underscore, double quote and backslash. "aXb" is there to be found wrongly if the
    // underscore in "a_b" worked as a wildcard.
    const Drug drugs[] = {{"0101001", "感冒灵颗粒", "GMLKL", "10g*9"},     {"0101002", "100%纯棉签", "CMQ", "a_b"},
                          {"0101003", "ABC感冒片", "ABCGMP", "0.25g"},     {"0101004", "abc维生素", "ABCWSS", "A%B"},
                          {"0101005", "复方甘草", "FFGC", "100ml"},        {"0101006", "感冒清热", "GMQR", "aXb"},
                          {"0101007", "他\"引\"号", "TYH", "\\x_y"}};
    for (const Drug &d : drugs)
        db().exec("insert into BM_YP(BM,MC,JP,GG,LB,QY_FLAG) values(?,?,?,?,'0101','T')", {d.bm, d.mc, d.jp, d.gg});
    // A later name change and a deletion reach the index too.
    db().exec("update BM_YP set MC='感冒退热' where BM='0101006'");
    // This name contains "感冒灵" too, so an index entry left behind by the deletion could add a
    // second match to the case that expects just 0101001.
    db().exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('0101008','感冒灵胶囊','0101','T')");
    db().exec("delete from BM_YP where BM='0101008'");

    // `expected` holds the codes in list order, separated by commas; an empty text means no rows.
    // For example, "100" in 规格 finds 0101005 through its "100ml", but not 0101002, which has the
    // 100 in its name.
    const struct {
        const char *caption, *text, *expected;
    } cases[] = {
        {"全部", "g", "0101001,0101003,0101005,0101006"}, // GG "10g", JP "GM..."; case-blind
        {"全部", "%", "0101002,0101004"},                 // "%" is no wildcard
        {"全部", "_", "0101002,0101007"},
        {"全部", "a_b", "0101002"},                       // not "aXb"
        {"全部", "A_B", "0101002"},
        {"全部", "0%纯", "0101002"},
        {"全部", "\\x_", "0101007"},
        {"全部", "\"引\"", "0101007"},
        {"全部", "感", "0101001,0101003,0101006"},
        {"全部", "感冒", "0101001,0101003,0101006"},
        {"全部", "感冒灵", "0101001"},
        {"全部", "冒退热", "0101006"},                     // the updated name
        {"全部", "感冒清", ""},                           // the old name
        {"全部", "abc", "0101003,0101004"},
        {"全部", "Bc感", "0101003"},
        {"全部", "zzz", ""},
        {"简拼", "gml", "0101001"},
        {"简拼", "感冒灵", ""},                           // the name is not searched
        {"名称", "感冒灵", "0101001"},
        {"名称", "gml", ""},
        {"规格", "100", "0101005"},
        // Short texts on one column with an index of its own read that index.
        {"简拼", "g", "0101001,0101003,0101005,0101006"},
        {"简拼", "%", ""},
        {"名称", "感冒", "0101001,0101003,0101006"},
        {"名称", "%", "0101002"},
        {"编码", "07", "0101007"},
        {"条码", "1", ""},
    };
    QStringList list;
    DrugPickList pick(&list);
    // At 2 rows a page a case with four matches needs two pages, so the filter is tested when
    // turning pages as well.
    pick.setPageSizeText("2");
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 / %2").arg(QString::fromUtf8(c.caption), QString::fromUtf8(c.text)).toStdString());
        pick.setFilterField(QString::fromUtf8(c.caption));
        pick.filterEdited(QString::fromUtf8(c.text));
        pick.filterEntered();
        // Splitting an empty text would otherwise give one empty entry, and the cases without
        // matches would expect one row.
        const QStringList expected = QString::fromUtf8(c.expected).split(',', Qt::SkipEmptyParts);
        EXPECT_EQ(pick.recordCount(), expected.size());
        QStringList seen = codes(pick.rows());
        // A failed page turn ends the loop, and the comparison after it then reports the missing
        // codes.
        while (pick.page() < pick.pageCount() && pick.nextPage())
            seen += codes(pick.rows());
        EXPECT_EQ(seen, expected);
    }
}

TEST_P(PickListsTest, AccountSetsCarryTheDrugTextIndex)
{
    // SQLite has one text index for the table, PostgreSQL one for each searched column, so there
    // the index names are counted against the column list. The underscores in the pattern match
    // any single character.
    if (GetParam() == Db::Kind::SQLite) {
        EXPECT_TRUE(DrugTextIndex::present(db()));
    } else {
        EXPECT_EQ(db().scalar("select count(*) from pg_indexes where lower(indexname) like 'bm_yp_trgm_%'").toInt(),
                  DrugTextIndex::columns().size());
    }
}

// Typed dosage form, origin, maker and unit look their code tables up; the ellipsis opens the list.
TEST_P(PickListsTest, CodeColumnsLookUpTheirTables)
{
    // The tables are emptied first because the outcome depends on how many entries match: one is
    // filled in directly, several open a list.
    for (const char *t : {"BM_JX", "BM_CD", "BM_JLDW", "BM_SCCJ"})
        db().exec(QString("delete from %1").arg(t));
    db().exec("insert into BM_JX(BM,MC,JP) values('01','片剂','PJ'),('02','薄膜衣片','BMYP'),('03','分散片','FSP'),"
              "('04','颗粒剂','KLJ')");
    db().exec("insert into BM_CD(BM,MC,JP) values('01','北京','BJ'),('02','北海','BH')");
    db().exec("insert into BM_JLDW(BM,MC,JP) values('01','盒','H'),('02','瓶','P')");
    db().exec("insert into BM_SCCJ(BM,MC,JP) values('01','华北制药','HBZY'),('02','华北药厂','HBYC')");
    drug("0101001");
    QStringList list;
    DrugPickList pick(&list);
    pick.setPageSizeText("10");
    ASSERT_EQ(pick.rows().rowCount(), 1);

    struct Call {
        QString kind, caption, table, filter;
    };
    std::vector<Call> calls;
    // The hooks capture this by reference, so a later assignment changes their reply; an empty
    // name plays the cancelled list.
    QString answer = "ANS";
    pick.hooks().chooseCode = [&](const QString &caption, const QString &table, const QString &filter, QString &code,
                                  QString &name) {
        calls.push_back({"code", caption, table, filter});
        // The code is set even when the hook goes on to return false, so a caller that ignored the
        // result would store "C9" after a cancel.
        code = "C9";
        name = answer;
        return !answer.isEmpty();
    };
    pick.hooks().chooseManufacturer = [&](const QString &filter, QString &code, QString &name) {
        calls.push_back({"maker", {}, {}, filter});
        code = "M9";
        name = answer;
        return !answer.isEmpty();
    };
    // This hook returns a code and no name, and it always accepts.
    pick.hooks().chooseOtherVendorCode = [&](const QString &filter, QString &code) {
        calls.push_back({"vendor", {}, {}, filter});
        code = "SP1";
        return true;
    };
    auto cell = [&](const char *f) { return pick.rows().text(0, f); };

    pick.enterCell(0, "JXMC", "颗粒");      // one match: code and name
    EXPECT_EQ(cell("JXBM"), "04");
    EXPECT_EQ(cell("JXMC"), "颗粒剂");
    EXPECT_TRUE(calls.empty());
    // "片" occurs in 片剂, 薄膜衣片 and 分散片, so the choice goes to the list, with the typed text as its
    // filter.
    pick.enterCell(0, "JXMC", "片");        // three: the list, filtered
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "剂型");
    EXPECT_EQ(calls[0].table, "BM_JX");
    EXPECT_EQ(calls[0].filter, "片");
    EXPECT_EQ(cell("JXBM"), "C9");
    EXPECT_EQ(cell("JXMC"), "ANS");
    pick.enterCell(0, "JXMC", "");          // empty clears both
    EXPECT_EQ(cell("JXBM"), "");
    EXPECT_EQ(cell("JXMC"), "");

    calls.clear();
    // Origin and maker accept text that is in no table; the unit further down opens its list
    // instead.
    pick.enterCell(0, "CDMC", "上海");      // no origin: the typed text stays
    EXPECT_EQ(cell("CDMC"), "上海");
    // The initials are stored as "BJ", so the match ignores letter case.
    pick.enterCell(0, "CDMC", "bj");        // by initials
    EXPECT_EQ(cell("CDMC"), "北京");
    EXPECT_TRUE(calls.empty());
    answer.clear();                         // a cancelled list changes nothing
    // "北" fits both 北京 and 北海, so the list opens. After the cancel the cell keeps the earlier name
    // and not the typed text.
    pick.enterCell(0, "CDMC", "北");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "产地");
    EXPECT_EQ(cell("CDMC"), "北京");
    answer = "ANS";

    calls.clear();
    pick.enterCell(0, "SCCJ", "同仁堂");     // free text
    EXPECT_EQ(cell("SCCJ"), "同仁堂");
    pick.enterCell(0, "SCCJ", "华北");       // several: the manufacturer list
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "maker");
    EXPECT_EQ(calls[0].filter, "华北");
    EXPECT_EQ(cell("SCCJ"), "ANS");

    calls.clear();
    pick.enterCell(0, "JLDW", "盒");
    EXPECT_EQ(cell("JLDW"), "盒");
    // Unlike the dosage form, which is cleared by an empty entry, the unit keeps its value.
    pick.enterCell(0, "JLDW", "");          // an empty unit changes nothing
    EXPECT_EQ(cell("JLDW"), "盒");
    EXPECT_TRUE(calls.empty());
    pick.enterCell(0, "JLDW", "支");        // no unit: the list
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "计量单位");
    EXPECT_EQ(calls[0].table, "BM_JLDW");
    EXPECT_EQ(cell("JLDW"), "ANS");

    // The ellipsis buttons: no filter; SKBM filters by the trimmed name.
    calls.clear();
    pick.chooseFor(0, "JXMC");
    pick.chooseFor(0, "SCCJ");
    pick.enterCell(0, "MC", " 感冒灵 ");
    pick.chooseFor(0, "SKBM");
    // The calls are recorded in order, one for each button; entering the name in between opens no
    // list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].table, "BM_JX");
    EXPECT_EQ(calls[0].filter, "");
    EXPECT_EQ(calls[1].kind, "maker");
    EXPECT_EQ(calls[1].filter, "");
    EXPECT_EQ(calls[2].filter, "感冒灵");
    EXPECT_EQ(cell("SKBM"), "SP1");
}

// Creates the runs of the parameterised tests, one for each database kind the macro supplies
// through `GetParam()`.
VM_INSTANTIATE_DB_TEST(PickListsTest);
