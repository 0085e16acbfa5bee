/*
 * Checks the partner editor for suppliers, distributors, members and customers, together with
 * partner categories, business scopes and their pick-list, on a test database. A PartnerEditor is
 * driven in a set order: setKind() first, then the category, department and text filters where
 * needed, then loadPage(), which fills the grid for inserting, deleting and saving. The rights in
 * the shared session decide which kinds open, which rows are listed and whether member changes are
 * written. Tests about rights therefore call asOperator(), while the others keep the session the
 * fixture starts with.
 */
#include "PartnerEditors.h"

#include "IniFile.h"
#include "TestEnv.h"

namespace {

// Fixture with helpers that seed categories and partners by SQL, past the editor's checks, and one
// that edits a cell as a user would.
class PartnerEditorsTest : public vmtest::DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    QString stored(const QString &sql, const Db::Params &p = {}) { return db().scalar(sql, p).toString(); }
    // The level is 0 at the top and 1 below it, which is enough for the two levels of categories
    // used here.
    void category(const QString &bm, int lx, const QString &fl = "*")
    {
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values(?,?,?,?,?,'T')",
                  {bm, "类别" + bm, lx, fl, fl == "*" ? 0 : 1});
    }
    // A null lb is stored as a database null, meaning no category, while other text goes in as it
    // is. The filter test needs both forms.
    void partner(const QString &bm, int kind, const QString &lb, const QString &llbm = "01")
    {
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,LLBM,QY_FLAG) values(?,?,?,?,?,'T')",
                  {bm, "单位" + bm, kind, lb.isNull() ? QVariant() : QVariant(lb), llbm});
    }
    // Rights and departments are lists in one string with the quotes included, such as
    // "'SEE_GHS','HY_SEE'". The change acts on the shared session, so it also reaches editors that
    // already exist.
    void asOperator(const QString &rights, const QString &departments = "'0101'")
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.Code = "010101";
        s.LoginName = "zdz";
        s.Department = "0101";
        s.QX_QT = rights;
        s.QX_BM = departments;
    }
    QStringList codes(PartnerEditor &editor)
    {
        QStringList out;
        for (int r = 0; r < editor.rows().rowCount(); ++r)
            out << editor.rows().value(r, "BM").toString();
        return out;
    }
    // Edits through setData() with the edit role and returns whether the cell accepted the value.
    // rows().setValue() is used elsewhere to place values that a typed edit might refuse.
    bool type(CodeTableEditor &editor, int row, const QString &field, const QVariant &value)
    {
        RowSetModel &rows = editor.rows();
        return rows.setData(rows.index(row, rows.indexOfField(field)), value, Qt::EditRole);
    }
};

// A new partner takes the category code and the next four-digit serial of the category.
TEST_P(PartnerEditorsTest, NewPartnerCodeFollowsTheCategory)
{
    // Category "101" is empty and starts at "1010001"; "102" already holds "1020009", so its next
    // code is "1020010", with the serial kept at four digits through the carry.
    category("101", 1);
    category("102", 1);
    partner("1020009", 1, "102");
    struct Case {
        const char *category, *code;
    } cases[] = {{"101", "1010001"}, {"102", "1020010"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category);
        PartnerEditor editor;
        ASSERT_TRUE(editor.setKind(1));
        editor.setCategory(c.category, QString(c.category) + ".类别");
        editor.loadPage(1);
        const int row = editor.insertRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(editor.rows().value(row, "BM").toString(), c.code);
        EXPECT_EQ(editor.rows().value(row, "LB").toString(), c.category);
        EXPECT_EQ(editor.rows().value(row, "DWLX").toInt(), 1);
        EXPECT_EQ(editor.rows().value(row, "XYTS").toInt(), 360);
        EXPECT_EQ(editor.rows().value(row, "SB_FLAG").toString(), "F");
        EXPECT_EQ(editor.rows().value(row, "QY_FLAG").toString(), "T");
        // Without this check the comparison below would also pass if both sides were empty.
        EXPECT_FALSE(editor.defaultDepartment().isEmpty());
        EXPECT_EQ(editor.rows().value(row, "LLBM").toString(), editor.defaultDepartment());
    }
}

// First no category is chosen, then one that has "10101" below it; both give -1 with their own
// message. The second part checks the price defaults that depend on the kind.
TEST_P(PartnerEditorsTest, NewPartnerNeedsALowestCategory)
{
    category("101", 1);
    category("10101", 1, "101");
    PartnerEditor editor;
    ASSERT_TRUE(editor.setKind(1));
    editor.loadPage(1);
    EXPECT_EQ(editor.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择具体的[供货商类别]！");
    // The second argument is the caption, which the message repeats word for word.
    editor.setCategory("101", "101.类别101");
    editor.loadPage(1);
    EXPECT_EQ(editor.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择[101.类别101]的最下一级类别！");

    // A member gets the default member level; an ordinary customer the retail price.
    // Exactly these levels, whatever the installation brings.
    db().exec("delete from BM_HYJB");
    db().exec("insert into BM_HYJB(BM,MC,ZK,JG,SB_FLAG,SJ_FLAG) values('01','金卡',90,'会员价','T','T')");
    category("301", 3);
    category("401", 4);
    // A member takes price, discount and SB_FLAG from the level "01" inserted above. A customer
    // has no level and falls back to the retail price at 100 with "F".
    struct Case {
        int kind;
        const char *category, *level, *price, *discount, *twice;
    } cases[] = {{3, "301", "01", "会员价", "90", "T"}, {4, "401", "", "零售价", "100", "F"}};
    for (const Case &c : cases) {
        PartnerEditor members;
        ASSERT_TRUE(members.setKind(c.kind));
        members.setCategory(c.category, c.category);
        members.loadPage(1);
        const int row = members.insertRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(members.rows().value(row, "HYJB").toString(), c.level);
        EXPECT_EQ(members.rows().value(row, "SYJG").toString(), c.price);
        EXPECT_DOUBLE_EQ(members.rows().value(row, "SYZK").toDouble(), QString(c.discount).toDouble());
        EXPECT_EQ(members.rows().value(row, "SB_FLAG").toString(), c.twice);
    }
}

// Suppliers need SEE_GHS, distributors and members HY_SEE; the window opens on the first kind
// the operator may see.
TEST_P(PartnerEditorsTest, KindsFollowTheRights)
{
    // Kind 4 needs no right, so there is always a kind to open. With HY_SEE alone kinds 2 and 3
    // are both allowed, yet the window starts on 3.
    struct Case {
        const char *rights;
        bool supplier, member;
        int first;
    } cases[] = {
        {"'SEE_GHS','HY_SEE'", true, true, 1},
        {"'HY_SEE'", false, true, 3},
        {"'SEE_GHS'", true, false, 1},
        {"", false, false, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rights);
        asOperator(c.rights);
        EXPECT_EQ(Partners::MayOpenKind(1), c.supplier);
        EXPECT_EQ(Partners::MayOpenKind(2), c.member);
        EXPECT_EQ(Partners::MayOpenKind(3), c.member);
        EXPECT_TRUE(Partners::MayOpenKind(4));
        EXPECT_EQ(Partners::FirstOpenKind(), c.first);
        PartnerEditor editor;
        // setKind() applies the same rule itself and returns false for a kind the session may not
        // open, so it does not depend on the caller asking MayOpenKind() first.
        EXPECT_EQ(editor.setKind(1), c.supplier);
        EXPECT_EQ(editor.setKind(3), c.member);
    }
}

// Customers and members are listed for the operator's departments unless he holds SEE_ALL_HY;
// suppliers are not limited; the department filter takes a department and its children.
TEST_P(PartnerEditorsTest, ListLimitedToTheOperatorsDepartments)
{
    // The operator's own department is "0101", the default of asOperator(), so without SEE_ALL_HY
    // he gets the first customer alone. The supplier belongs to "0102" and is listed all the same.
    partner("4010001", 4, "401", "0101");
    partner("4010002", 4, "401", "0102");
    partner("4010003", 4, "401", "01");
    partner("1010001", 1, "101", "0102");
    struct Case {
        const char *rights;
        int kind;
        const char *department;
        QStringList listed;
    } cases[] = {
        {"'SEE_GHS'", 4, "%", {"4010001"}},
        {"'SEE_GHS','SEE_ALL_HY'", 4, "%", {"4010001", "4010002", "4010003"}},
        {"'SEE_GHS'", 1, "%", {"1010001"}},
        {"'SEE_GHS','SEE_ALL_HY'", 4, "01", {"4010001", "4010002", "4010003"}},
        {"'SEE_GHS','SEE_ALL_HY'", 4, "0102", {"4010002"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rights) + " " + c.department);
        asOperator(c.rights);
        PartnerEditor editor;
        ASSERT_TRUE(editor.setKind(c.kind));
        // "%" sets no department limit. "01" brings the partner of "01" itself and those of "0101"
        // and "0102"; "0102" brings just its own.
        editor.setDepartmentFilter(c.department);
        editor.loadPage(1);
        EXPECT_EQ(codes(editor), c.listed);
    }
}

// "%" lists the kind, "??" the partners without category, a category its own and its children's.
TEST_P(PartnerEditorsTest, CategoryAndTextFilters)
{
    partner("1010001", 1, "101");
    partner("1010101", 1, "10101");
    partner("1020001", 1, "102");
    partner("1990001", 1, QString());
    partner("1990002", 1, "%");
    db().exec("update BM_WLDW set DH='010-5555' where BM='1020001'");
    // Category "101" also lists the partner of "10101" below it. In the last case "%" typed as
    // search text finds nothing, so it is looked for as a plain character and does not act as a
    // wildcard.
    struct Case {
        const char *category, *field, *text;
        QStringList listed;
    } cases[] = {
        {"%", "", "", {"1010001", "1010101", "1020001", "1990001", "1990002"}},
        {"101", "", "", {"1010001", "1010101"}},
        {"??", "", "", {"1990001"}},
        {"@@", "", "", {"1990002"}},
        {"%", "电话", "5555", {"1020001"}},
        {"%", "全部", "%", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.text);
        PartnerEditor editor;
        ASSERT_TRUE(editor.setKind(1));
        editor.setCategory(c.category, c.category);
        editor.setTextFilter(c.field, c.text);
        editor.loadPage(1);
        EXPECT_EQ(codes(editor), c.listed);
    }
}

// With paging forced at 10 a page size of 20 reads 10 rows a page; the pages seek by code.
TEST_P(PartnerEditorsTest, PagingForcedToTheSystemSize)
{
    // Makes the codes "4010001" to "4010023", padded to four digits so that their text order is
    // also their number order.
    for (int i = 1; i <= 23; ++i)
        partner(QString("401%1").arg(i, 4, 10, QChar('0')), 4, "401");
    // The user's own page size and the forced one are set before the editor is constructed, as
    // pageSize() is asked straight afterwards.
    env->dm().DefaultIni->WriteInteger(PartnerEditor::settingsSection(), "PageSize", 20);
    env->dm().GlobalSettings.ForcePage = true;
    env->dm().GlobalSettings.PageSize[3] = 10;
    PartnerEditor editor;
    EXPECT_EQ(editor.pageSize(), 10);
    ASSERT_TRUE(editor.setKind(4));
    editor.loadPage(1);
    EXPECT_EQ(editor.rows().rowCount(), 10);
    // 23 records at 10 a page make two full pages and a third with 3 rows.
    EXPECT_EQ(editor.pageCount(), 3);
    EXPECT_EQ(editor.recordCount(), 23);
    EXPECT_EQ(editor.pageBar().label, "第1页 共3页 记录总数：23");
    editor.nextPage();
    // The second page starts right after the last code of the first, "4010010".
    EXPECT_EQ(editor.rows().value(0, "BM").toString(), "4010011");
    editor.lastPage();
    EXPECT_EQ(editor.page(), 3);
    EXPECT_EQ(codes(editor), QStringList({"4010021", "4010022", "4010023"}));
    // On the last page nextPage() stays where it is.
    editor.nextPage();
    EXPECT_EQ(editor.page(), 3);
    editor.setPageSize(0);
    EXPECT_EQ(editor.pageSize(), 10); // 0 means the forced size
    env->dm().GlobalSettings.ForcePage = false;
    // The same 0 means no paging once the size is no longer forced, so one page then holds all 23
    // rows.
    editor.setPageSize(0);
    editor.loadPage(1);
    EXPECT_EQ(editor.rows().rowCount(), 23);
}

// Members are saved only with HY_BJ and deleted only with HY_Delete; nothing is written without.
TEST_P(PartnerEditorsTest, MemberSaveAndDeleteNeedTheirRights)
{
    category("301", 3);
    partner("3010001", 3, "301", "0101");
    // HY_SEE lets the operator open the list and add a row in the grid; the missing right is
    // noticed when he saves.
    asOperator("'HY_SEE'");
    PartnerEditor editor;
    ASSERT_TRUE(editor.setKind(3));
    editor.setCategory("301", "301.类别301");
    editor.loadPage(1);
    const int row = editor.insertRow();
    ASSERT_GE(row, 0);
    editor.rows().setValue(row, "MC", QString("王五"));
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有["));
    EXPECT_EQ(stored("select count(*) from BM_WLDW"), "1");
    // Deleting is refused at once, before anything waits for save().
    EXPECT_FALSE(editor.deleteRow(0));
    EXPECT_EQ(stored("select count(*) from BM_WLDW"), "1");

    // The same editor goes on with the new rights, so they are looked up at the moment of saving
    // or deleting and not kept from its construction. The row refused before is still pending and
    // is now written.
    asOperator("'HY_SEE','HY_BJ','HY_Delete'");
    EXPECT_TRUE(editor.save());
    // JP was never set by the test; it holds the initials of 王五.
    EXPECT_EQ(stored("select JP from BM_WLDW where MC='王五'"), "WW");
    EXPECT_TRUE(editor.deleteRow(0));
}

// A partner named on a bill is not deleted, and the message names the bill's table.
TEST_P(PartnerEditorsTest, UsedPartnerIsNotDeleted)
{
    partner("1010001", 1, "101");
    partner("1010002", 1, "101");
    db().exec("insert into DHD_ZB(ID,DWBM) values('DH1','1010001')");
    PartnerEditor editor;
    ASSERT_TRUE(editor.setKind(1));
    editor.loadPage(1);
    ASSERT_EQ(codes(editor), QStringList({"1010001", "1010002"}));
    EXPECT_FALSE(editor.deleteRow(0));
    // The message takes the table's display name from GG_TB_ZB, so the expected text is read from
    // there too and does not depend on the wording in the installation.
    const QString table = stored("select DisplayName from GG_TB_ZB where TableName='DHD_ZB'");
    EXPECT_EQ(prompter().last(), "该[往来单位]在[" + table + "]中已使用，不能删除！");
    // The second partner is on no bill, which shows that the guard looks at the code and not at
    // the kind or category.
    EXPECT_TRUE(editor.deleteRow(1));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored("select count(*) from BM_WLDW"), "1");
}

// The save walk names the code before the category; balances are typed only by "admin".
TEST_P(PartnerEditorsTest, SaveChecksAndBalances)
{
    partner("1010001", 1, "101");
    PartnerEditor editor;
    ASSERT_TRUE(editor.setKind(1));
    editor.loadPage(1);
    editor.rows().setValue(0, "LB", QVariant());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行的[类别]还没有填呢！");
    // The category is still missing here, so the change of message shows that the code is checked
    // first.
    editor.rows().setValue(0, "BM", QVariant());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行的[编码]还没有填呢！");

    // The first editor never saved, so the table still has the complete row and this editor starts
    // from it.
    PartnerEditor admin;
    ASSERT_TRUE(admin.setKind(1));
    admin.loadPage(1);
    // An ASSERT, because the last check of the test expects to find this 120.5 again.
    ASSERT_TRUE(type(admin, 0, "YINSYE", 120.5));
    EXPECT_TRUE(type(admin, 0, "WLYE", 7.0));
    ASSERT_TRUE(admin.save());
    EXPECT_DOUBLE_EQ(db().scalar("select WLYE from BM_WLDW where BM='1010001'").toDouble(), 7.0);

    asOperator("'SEE_GHS'");
    PartnerEditor other;
    ASSERT_TRUE(other.setKind(1));
    other.loadPage(1);
    // The right to see suppliers does not extend to their balances: the edit is refused and the
    // cell keeps the stored amount.
    EXPECT_FALSE(type(other, 0, "YINSYE", 1.0));
    EXPECT_DOUBLE_EQ(other.rows().value(0, "YINSYE").toDouble(), 120.5);
}

// Partner categories: at the top the codes of a kind begin with its number; under a category
// they extend its code.
TEST_P(PartnerEditorsTest, PartnerCategoryCodes)
{
    // At the top kind 1 already has "101" and "102" and gets "103", kind 3 goes from "301" to
    // "302", and kind 4 has none and starts at "401". Under "101" two digits are added, giving
    // "10101".
    category("101", 1);
    category("102", 1);
    category("301", 3);
    struct Case {
        int kind;
        const char *node, *code;
    } cases[] = {{1, "*", "103"}, {1, "101", "10101"}, {4, "*", "401"}, {3, "*", "302"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + c.node);
        PartnerCategoryEditor editor;
        // The kind comes before openNode(), since at the top node "*" it alone decides which codes
        // are continued.
        editor.setKind(c.kind);
        ASSERT_TRUE(editor.openNode(c.node));
        const int row = editor.insertRow();
        EXPECT_EQ(editor.rows().value(row, "BM").toString(), c.code);
        EXPECT_EQ(editor.rows().value(row, "LX").toInt(), c.kind);
        EXPECT_EQ(editor.rows().value(row, "FL").toString(), c.node);
    }
    PartnerCategoryEditor editor;
    editor.setKind(1);
    ASSERT_TRUE(editor.openNode("101"));
    const int row = editor.insertRow();
    // The prefix is as long as the parent's code, so "10201" fails under "101" at its first three
    // digits.
    editor.rows().setValue(row, "BM", QString("10201"));
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[编码]的前3位必须是[101]！");
}

// Business scopes: new rows get the next code and type 3; the pick-list ticks the names of the
// text it opens with and gives back the ticked names in code order.
TEST_P(PartnerEditorsTest, BusinessScopes)
{
    // The database starts with eight scopes, so the next code is "09". The pick-list below still
    // shows eight rows because the save without a code was refused.
    BusinessScopeEditor editor;
    ASSERT_TRUE(editor.openNode("*"));
    const int row = editor.insertRow();
    EXPECT_EQ(editor.rows().value(row, "BM").toString(), "09");
    EXPECT_EQ(editor.rows().value(row, "LX").toInt(), 3);
    editor.rows().setValue(row, "BM", QVariant());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[编码]还没有填呢！");

    // The opening text names the scopes in another order than their codes. Reading it ticks rows 0
    // and 2, and result() builds the text anew from the ticks, which puts 化学药制剂 first.
    BusinessScopeChoice choice("中成药、化学药制剂");
    ASSERT_EQ(choice.rows().rowCount(), 8);
    EXPECT_TRUE(choice.ticked(0));
    EXPECT_TRUE(choice.ticked(2));
    EXPECT_FALSE(choice.ticked(1));
    EXPECT_EQ(choice.result(), "化学药制剂、中成药");
    choice.setTicked(0, false);
    choice.setTicked(2, false);
    EXPECT_EQ(choice.result(), "");
    choice.setTicked(7, true);
    EXPECT_EQ(choice.result(), "保健食品");
    // Ticks live in the pick-list object alone; the XZ column in the table stays null, so one
    // user's choice does not show up for another.
    EXPECT_EQ(stored("select count(*) from BM_JYFW where XZ is not null"), "0");

    partner("1010001", 1, "101");
    PartnerEditor partners;
    ASSERT_TRUE(partners.setKind(1));
    partners.loadPage(1);
    // The partner has no scope yet, and setting an empty one is not a change, so closing the
    // pick-list without a tick leaves nothing to save.
    partners.setBusinessScope(0, "");
    EXPECT_FALSE(partners.hasPendingChanges());
    partners.setBusinessScope(0, choice.result());
    ASSERT_TRUE(partners.save());
    EXPECT_EQ(stored("select JYFW from BM_WLDW where BM='1010001'"), "保健食品");
}

// Two conditions are checked in order, the service address and then the partner's name, and each
// has its own message.
TEST_P(PartnerEditorsTest, OuterCodeNeedsAddressAndName)
{
    partner("1010001", 1, "101");
    db().exec("update BM_WLDW set MC=null");
    PartnerEditor editor;
    ASSERT_TRUE(editor.setKind(1));
    editor.loadPage(1);
    // The text 无 counts as no address at all.
    env->dm().GlobalSettings.DrugCodeServerAddr = "无";
    EXPECT_FALSE(editor.fetchOuterCode(0));
    EXPECT_EQ(prompter().last(), "请在[GSP管理->电子监管码上传]中设置[<<中国药品电子监管网数据交换平台>>服务地址]");
    // With an address set the first check passes, and the missing name stops the call. The test
    // therefore needs no service to answer.
    env->dm().GlobalSettings.DrugCodeServerAddr = "127.0.0.1:9";
    EXPECT_FALSE(editor.fetchOuterCode(0));
    EXPECT_EQ(prompter().last(), "请先填写[往来单位名称]！");
}

// Instantiates the suite with its parameters; until then the TEST_P bodies are not run.
VM_INSTANTIATE_DB_TEST(PartnerEditorsTest);

} // namespace
