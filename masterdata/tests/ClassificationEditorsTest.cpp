/*
 * Drives the editors for categories, diseases, marketing categories and incompatible drug pairs
 * against a test database. A test opens a node, which loads its rows, then inserts, edits or
 * deletes there and saves; the editor derives new codes from the open node. Refusals are read from
 * the scripted prompter and results from the tables. Several tests build on rows the test database
 * already holds, such as diseases 010101 and 010102, so expected codes and row positions depend on
 * that data.
 */
#include "ClassificationEditors.h"

#include "TestEnv.h"

#include <memory>

namespace {

class ClassificationEditorsTest : public vmtest::DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Returns a single value as text. A null reads the same as an empty string here, so a test
    // that must tell them apart asks the scalar itself.
    QString stored(const QString &sql, const Db::Params &p = {}) { return db().scalar(sql, p).toString(); }
    void category(const QString &table, const QString &bm, const QString &fl)
    {
        // CC is the depth, taken from the parent's length at two characters per level: "*" gives
        // 0, "01" gives 1. The table name is joined into the SQL because a name cannot be bound as
        // a parameter.
        db().exec("insert into " + table + "(BM,MC,FL,CC,QY_FLAG) values(?,?,?,?,'T')",
                  {bm, "类别" + bm, fl, fl == "*" ? 0 : int(fl.size() / 2)});
    }
    void drug(const QString &bm, const QString &lb, const QString &jp = {}, const QString &yxfl = {})
    {
        // A drug without a marketing category gets a real null in YXFL, not an empty string.
        db().exec("insert into BM_YP(BM,MC,JP,LB,YXFL,GG,JXMC,SCCJ,PZWH,JLDW,QY_FLAG) values(?,?,?,?,?,?,?,?,?,?,'T')",
                  {bm, "药品" + bm, jp, lb, yxfl.isEmpty() ? QVariant() : QVariant(yxfl), "10mg", "片剂", "厂家" + bm,
                   "国药准字" + bm, "盒"});
    }
    // Types into a cell as the grid does.
    bool type(CodeTableEditor &editor, int row, const QString &field, const QString &text)
    {
        RowSetModel &rows = editor.rows();
        // setData with the edit role takes the path of a user's edit, where look-ups and duplicate
        // checks answer. setValue is used elsewhere to place values those checks would refuse.
        return rows.setData(rows.index(row, rows.indexOfField(field)), text, Qt::EditRole);
    }
};

// Codes under the root count up from "01"; under a category they extend its code.
TEST_P(ClassificationEditorsTest, NewCategoryCodesFollowTheParent)
{
    // The factory returns a bare pointer and no parent is given, so the test has to own it.
    std::unique_ptr<CategoryEditor> editor(CategoryEditor::drugCategories());
    ASSERT_TRUE(editor->openNode("*"));
    const int first = editor->insertRow();
    EXPECT_EQ(editor->rows().value(first, "BM").toString(), "01");
    EXPECT_EQ(editor->rows().value(first, "FL").toString(), "*");
    EXPECT_EQ(editor->rows().value(first, "QY_FLAG").toString(), "T");
    // The second code is 02 although 01 is not saved yet: numbering takes the rows on screen into
    // account.
    const int second = editor->insertRow();
    EXPECT_EQ(editor->rows().value(second, "BM").toString(), "02");
    editor->rows().setValue(first, "MC", QString("西药"));
    editor->rows().setValue(second, "MC", QString("中成药"));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(prompter().last(), "保存成功！");

    ASSERT_TRUE(editor->openNode("01"));
    const int child = editor->insertRow();
    EXPECT_EQ(editor->rows().value(child, "BM").toString(), "0101");
    EXPECT_EQ(editor->rows().value(child, "FL").toString(), "01");
    // The child is saved without a name, so a category, unlike a marketing category, is not
    // refused for lacking one.
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(stored("select CC from BM_YPLB where BM='0101'"), "1");
    EXPECT_EQ(stored("select CC from BM_YPLB where BM='01'"), "0");
}

// The save walk stops at the first bad row with the message of the worst rule it breaks.
TEST_P(ClassificationEditorsTest, CategorySaveRefusesBadCodes)
{
    category("BM_YPLB", "01", "*");
    // "*" under 01 breaks the prefix rule as well, yet gets the reserved-code message; an empty
    // code likewise gets its own. Under "*" there is no prefix to keep, but the code "*" stays
    // reserved.
    struct Case {
        const char *node, *code, *message;
    } cases[] = {
        {"01", "0201", "当前行[编码]的前2位必须是[01]！"},
        {"01", "", "当前行[编码]还没有填呢！"},
        {"01", "*", "当前行[编码]不能为[*]！"},
        {"*", "*", "当前行[编码]不能为[*]！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.node) + " '" + c.code + "'");
        std::unique_ptr<CategoryEditor> editor(CategoryEditor::drugCategories());
        ASSERT_TRUE(editor->openNode(c.node));
        const int row = editor->insertRow();
        editor->rows().setValue(row, "BM", QString(c.code));
        prompter().clear();
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(prompter().last(), c.message);
    }
    // Only the category set up at the start is there, so none of the refused rows was written.
    EXPECT_EQ(stored("select count(*) from BM_YPLB"), "1");
}

// A category with sub-categories is refused first; one whose code begins a member's category is
// refused with the table's own message; a bare one goes at the next save.
TEST_P(ClassificationEditorsTest, CategoryDeleteGuards)
{
    // Each case pairs an editor's factory with its table and with a record that uses the category.
    // That record sits in 010101 or 990101, a level with no category row of its own, so the guard
    // must compare the beginning of the code rather than the whole.
    struct Case {
        CategoryEditor *(*make)(QObject *);
        const char *table;
        const char *memberSql;
        const char *memberMessage;
    } cases[] = {
        {&CategoryEditor::drugCategories, "BM_YPLB", "insert into BM_YP(BM,MC,LB) values('D1','药','010101')",
         "请先删除该药品类别所属的药品资料！"},
        {&CategoryEditor::diseaseCategories, "BM_JBLB", "insert into BM_JB(BM,MC,LB) values('J1','病','990101')",
         "请先删除该疾病类别所属的疾病资料！"},
        {&CategoryEditor::prescriptionCategories, "BM_CFLB",
         "insert into CF_YPXX(ID,CFLB,YPBM) values('C1','990101','D1')", "请先删除该处方类别所属的药品信息！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // The disease table comes with its own category 01, so a free top code is used where 01
        // could clash.
        const QString top = QString(c.table) == "BM_YPLB" ? "01" : "99";
        category(c.table, top, "*");
        category(c.table, top + "01", top);
        category(c.table, top + "02", top);
        db().exec(c.memberSql);
        std::unique_ptr<CategoryEditor> editor(c.make(nullptr));

        ASSERT_TRUE(editor->openNode("*"));
        int row = 0;
        // The search has no upper bound: it ends because the top category was inserted above and
        // the root node lists it.
        while (editor->rows().value(row, "BM").toString() != top)
            ++row;
        prompter().clear();
        EXPECT_FALSE(editor->deleteRow(row));
        EXPECT_EQ(prompter().last(), "请先删除该类别的下级类别！");

        ASSERT_TRUE(editor->openNode(top));
        prompter().clear();
        EXPECT_FALSE(editor->deleteRow(0)); // top + "01" holds the member
        EXPECT_EQ(prompter().last(), c.memberMessage);
        // The refused row is still in place, so the second child is still row 1. It has neither
        // sub-categories nor members.
        EXPECT_TRUE(editor->deleteRow(1));
        ASSERT_TRUE(editor->save());
        EXPECT_EQ(stored("select count(*) from " + QString(c.table) + " where BM=?", {top + "02"}), "0");
        EXPECT_EQ(stored("select count(*) from " + QString(c.table) + " where BM=?", {top + "01"}), "1");
    }
}

// A new disease needs a lowest-level category; its code follows the category's diseases and its
// initials follow the name.
TEST_P(ClassificationEditorsTest, DiseaseInsertNeedsALowestCategory)
{
    DiseaseEditor editor;
    // "%" lists every disease without naming a category, so a new row would have nowhere to
    // belong.
    ASSERT_TRUE(editor.openNode("%"));
    EXPECT_EQ(editor.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择具体的[疾病类别]！");

    ASSERT_TRUE(editor.openNode("01"));
    // The editor does not look the caption up: it is handed over here and quoted in the refusal.
    editor.setNodeCaption("01.呼吸系统疾病");
    EXPECT_EQ(editor.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择[01.呼吸系统疾病]的最下一级类别！");

    ASSERT_TRUE(editor.openNode("0101")); // seeded: 010101 and 010102
    const int row = editor.insertRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(editor.rows().value(row, "BM").toString(), "010103");
    EXPECT_EQ(editor.rows().value(row, "LB").toString(), "0101");
    editor.rows().setValue(row, "MC", QString("风寒感冒"));
    EXPECT_EQ(editor.rows().value(row, "JP").toString(), "FHGM");
    // Rows are found by the beginning of the initials, in either case, or of the code. "103"
    // occurs inside 010103 but does not begin it.
    EXPECT_TRUE(editor.rowMatches(row, "fhg"));
    EXPECT_TRUE(editor.rowMatches(row, "0101"));
    EXPECT_FALSE(editor.rowMatches(row, "103"));
    // The initials of a long name are cut to the column's 20, so the server takes the row.
    editor.rows().setValue(row, "MC", QString(25, QChar(u'感')));
    EXPECT_EQ(editor.rows().value(row, "JP").toString(), QString(20, QLatin1Char('G')));

    editor.rows().setValue(row, "LB", QVariant());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[类别]还没有填呢！");
    editor.rows().setValue(row, "BM", QVariant());
    // Code and category are now both empty, and the code is the one reported.
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[编码]还没有填呢！");
}

TEST_P(ClassificationEditorsTest, DiseaseInsertAtRootRefusedWithoutCategories)
{
    db().exec("delete from BM_JBLB");
    DiseaseEditor editor;
    // With no categories left, the root has nothing below it and could pass for a lowest level; it
    // must be refused all the same.
    ASSERT_TRUE(editor.openNode("%"));
    EXPECT_EQ(editor.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择具体的[疾病类别]！");
}

TEST_P(ClassificationEditorsTest, DiseaseUsedOnAPrescriptionIsNotDeleted)
{
    db().exec("insert into CFD_ZB(ID,JBBM) values('CF1','010101')");
    DiseaseEditor editor;
    ASSERT_TRUE(editor.openNode("0101"));
    ASSERT_EQ(editor.rows().value(0, "BM").toString(), "010101");
    EXPECT_FALSE(editor.deleteRow(0));
    // The message names the table by its display name in GG_TB_ZB, so the expected text is read
    // from there instead of being written out.
    const QString table = stored("select DisplayName from GG_TB_ZB where TableName='CFD_ZB'");
    EXPECT_EQ(prompter().last(), "该[疾病]在[" + table + "]中已使用，不能删除！");
    EXPECT_TRUE(editor.deleteRow(1)); // 010102 is used nowhere
}

// Marketing categories: the code wins over the name on save; a typed code already used is refused.
TEST_P(ClassificationEditorsTest, MarketingCategorySave)
{
    MarketingCategoryEditor editor;
    ASSERT_TRUE(editor.openNode("*"));
    const int row = editor.insertRow();
    EXPECT_EQ(editor.rows().value(row, "BM").toString(), "05"); // after the seeded 01 to 04
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[名称]还没有填呢！");
    // Now the code and the name are both missing, and the message changes from the name to the
    // code.
    editor.rows().setValue(row, "BM", QVariant());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[编码]还没有填呢！");
    EXPECT_FALSE(type(editor, row, "BM", "01"));
    EXPECT_EQ(prompter().last(), "该编码已存在!");
    ASSERT_TRUE(type(editor, row, "BM", "05"));
    editor.rows().setValue(row, "MC", QString("季节药品"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored("select MC from BM_YXFL where BM='05'"), "季节药品");
}

// "更新": non-empty defaults reach the drugs of the category (or of the marketing name), values
// bound as typed; a row without any value runs nothing.
TEST_P(ClassificationEditorsTest, PushDefaultsToDrugs)
{
    category("BM_YPLB", "01", "*");
    category("BM_YPLB", "02", "*");
    drug("D1", "0101");
    drug("D2", "02");
    // Both drugs start from known values, so a field that the push leaves alone can be told from
    // one it clears.
    db().exec("update BM_YP set TCL_LR=1, JFGZ='X' ");
    // The quote in the value would break an update put together as text, so it arrives whole only
    // when bound. The values are set on 01 while D1 belongs to 0101, which shows that the push
    // reaches sub-categories.
    db().exec("update BM_YPLB set FD_LSJ=25, JFGZ=? where BM='01'", {QString("A'B")});

    std::unique_ptr<CategoryEditor> categories(CategoryEditor::drugCategories());
    ASSERT_TRUE(categories->openNode("*"));
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(PushDrugCategoryDefaults(*categories));
    EXPECT_EQ(stored("select JFGZ from BM_YP where BM='D1'"), "X");

    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(PushDrugCategoryDefaults(*categories));
    EXPECT_EQ(prompter().last(), "更新成功！");
    EXPECT_EQ(stored("select JFGZ from BM_YP where BM='D1'"), "A'B");
    EXPECT_DOUBLE_EQ(db().scalar("select FD_LSJ from BM_YP where BM='D1'").toDouble(), 25);
    EXPECT_EQ(stored("select JFGZ from BM_YP where BM='D2'"), "X"); // 02 has no values: untouched
    // Category 01 has no TCL_LR, and an empty default leaves the drug's own value as it was.
    EXPECT_DOUBLE_EQ(db().scalar("select TCL_LR from BM_YP where BM='D1'").toDouble(), 1);

    // This drug carries the name of the marketing category, not its code, which is why the push
    // below matches on MC.
    drug("D3", "01", {}, "普通药品");
    MarketingCategoryEditor marketing;
    ASSERT_TRUE(marketing.openNode("*"));
    // None of the rows has a value in the listed fields yet, so no update runs and the count is 0.
    EXPECT_EQ(PushDrugDefaults(marketing.rows(), {{"TCL_LR", "TCL_JE", "TCL_SL", "JFGZ"}, nullptr, "MC"}), 0);
    marketing.rows().setValue(0, "TCL_JE", 3.5); // 01 普通药品
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(marketing.pushToDrugs());
    EXPECT_DOUBLE_EQ(db().scalar("select TCL_JE from BM_YP where BM='D3'").toDouble(), 3.5);
    // D1 has no marketing category, so the new value must not reach it.
    EXPECT_TRUE(db().scalar("select TCL_JE from BM_YP where BM='D1'").isNull());
}

// Incompatible pairs: a drug is typed by code or initials; the save drops empty rows and names
// the last missing item of the others.
TEST_P(ClassificationEditorsTest, IncompatibilityEntryAndSave)
{
    category("BM_YPLB", "01", "*");
    drug("D1", "01", "AMXL");
    drug("D2", "01", "TBS");
    drug("D3", "02", "TBSB");
    IncompatibilityEditor editor;
    int offered = 0;
    // Takes the place of the user's pick: it is given the matching drugs and returns a zero-based
    // index, so 1 means the second. The number offered is kept for the check below.
    editor.setDrugChoice([&](const Db::Rows &drugs) {
        offered = int(drugs.size());
        return 1;
    });
    ASSERT_TRUE(editor.openNode("%"));

    const int row = editor.insertRow();
    // The edit returns false both when no drug matches and when one is found, so the message and
    // the cells have to tell the two apart.
    EXPECT_FALSE(type(editor, row, "YPBM", "ZZZ"));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    EXPECT_FALSE(type(editor, row, "YPBM", "D1")); // stored by the look-up, not as typed
    EXPECT_EQ(editor.rows().value(row, "YPBM").toString(), "D1");
    EXPECT_EQ(editor.rows().value(row, "YPMC").toString(), "药品D1");
    EXPECT_EQ(editor.rows().value(row, "YPPW").toString(), "国药准字D1");
    EXPECT_EQ(editor.rows().value(row, "YPLB").toString(), "01");
    type(editor, row, "JPBM", "tbs"); // D2 and D3 match; the choice takes the second
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(editor.rows().value(row, "JPBM").toString(), "D3");
    EXPECT_EQ(editor.rows().value(row, "JPCJ").toString(), "厂家D3");

    const int half = editor.insertRow();
    editor.insertRow(); // left without drugs
    editor.rows().setValue(half, "JPBM", QString("D2"));
    // The first two cases also lack the level, yet the missing drug is named. The first drug's
    // code thus ranks before the second's, and both before the level.
    struct Case {
        const char *ypbm, *jpbm, *jjjb, *message;
    } cases[] = {
        {"", "D2", "", "当前行的[药品编码]还没有填呢！"},
        {"D1", "", "", "当前行的[配伍禁忌药品编码]还没有填呢！"},
        {"D1", "D2", "", "当前行的[禁忌警告级别]还没有填呢！"},
    };
    // The first pair is completed so that the half-filled row is the one the save stops at.
    editor.rows().setValue(row, "JJJB", QString("严重"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        editor.rows().setValue(half, "YPBM", QString(c.ypbm));
        editor.rows().setValue(half, "JPBM", QString(c.jpbm));
        editor.rows().setValue(half, "JJJB", QString(c.jjjb));
        EXPECT_FALSE(editor.save());
        EXPECT_EQ(prompter().last(), c.message);
    }
    // Empty rows go even when the save is refused. The removed one came after the other two, so
    // the indexes row and half still hold.
    EXPECT_EQ(editor.rows().rowCount(), 2); // the row without drugs is gone
    editor.rows().setValue(half, "JJJB", QString("慎用"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored("select count(*) from GG_PWJJ"), "2");

    // Listed under the category of either drug.
    ASSERT_TRUE(editor.openNode("02"));
    // The saved pairs are D1 with D3 and D1 with D2. D3 alone belongs to 02, so the first pair is
    // listed through its second drug.
    EXPECT_EQ(editor.rows().rowCount(), 1);
    EXPECT_TRUE(editor.rowMatches(0, "配伍禁忌药品名称", "d3"));
    // The field name decides which side of the pair is searched: the first drug is D1, so "d3" is
    // not found there. With 全部 the warning level is searched too.
    EXPECT_FALSE(editor.rowMatches(0, "药品名称", "d3"));
    EXPECT_TRUE(editor.rowMatches(0, "全部", "严重"));
}

VM_INSTANTIATE_DB_TEST(ClassificationEditorsTest);

} // namespace
