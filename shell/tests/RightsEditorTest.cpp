// The rights editor's model: list text, the trees it edits, storage of operators and groups,
// the group list's batch, and the rights checks that read what it stores.
#include "TestEnv.h"

#include "RightsEditor.h"
#include "Rights.h"

using namespace RightsEditor;
using vmtest::DbTest;

namespace {

// Follows rights from the editor to the checks that obey them. The tree and the tables turn ticks
// into quoted lists, SaveLists stores these for an operator or a group, and ReloadSessionRights
// brings them into the session that the DMForm checks read. The text tests run without a database;
// those on the fixture share the few departments and staff that SetUp inserts. findNode searches a
// tree depth first and returns a pointer into the caller's vector, or null, so the tree has to
// outlive the result.
const TRightsNode *findNode(const std::vector<TRightsNode> &nodes, const QString &key)
{
    for (const TRightsNode &n : nodes) {
        if (n.key == key)
            return &n;
        if (const TRightsNode *c = findNode(n.children, key))
            return c;
    }
    return nullptr;
}

} // namespace

TEST(RightsEditorText, ListsAreQuotedEntriesAndMatchWholeEntries)
{
    EXPECT_EQ(JoinRights({"XT_QX", "XT_Option"}), "'XT_QX','XT_Option'");
    EXPECT_EQ(JoinRights({}), "");
    // '01' and '011': the quotes are part of the search.
    EXPECT_TRUE(HasRight("'011','02'", "02"));
    EXPECT_FALSE(HasRight("'011','02'", "01"));
    EXPECT_FALSE(HasRight("'SEE_CB'", "SEE"));
    // An empty name in quotes is '', which this list does contain, yet it must not count as a
    // right.
    EXPECT_FALSE(HasRight("''", ""));

    // Only a shortcut at the end is cut off. At the start, as in "(&X)退出", it stays part of the
    // text.
    const struct {
        const char *caption, *text;
    } captions[] = {{"文件(&F)", "文件"}, {"采购入库单(&R)", "采购入库单"}, {"(&X)退出", "(&X)退出"}, {"权限设置", "权限设置"}};
    for (const auto &c : captions)
        EXPECT_EQ(MenuNodeText(c.caption), c.text) << c.caption;
}

TEST(RightsEditorText, MenuTreeSkipsSeparatorsAndHiddenItemsWithTheirChildren)
{
    const std::vector<TRightsNode> all = MenuTree();
    // The node is dereferenced next, so a missing one has to end the test.
    ASSERT_NE(findNode(all, "XT_QX"), nullptr);
    EXPECT_EQ(findNode(all, "XT_QX")->text, "权限设置");
    ASSERT_NE(findNode(all, "ZQ_YPSJ"), nullptr);
    // No separator is grantable.
    std::function<void(const std::vector<TRightsNode> &)> noSeparators = [&](const std::vector<TRightsNode> &nodes) {
        for (const TRightsNode &n : nodes) {
            EXPECT_NE(n.text, "-");
            // The check calls itself through the std::function captured by reference, because a
            // lambda cannot name an auto variable from within its own initializer.
            noSeparators(n.children);
        }
    };
    noSeparators(all);

    // A hidden sub-menu takes its items with it.
    const std::vector<TRightsNode> shown = MenuTree([](const QString &name) { return name != "ZL_GLSX"; });
    EXPECT_EQ(findNode(shown, "ZL_GLSX"), nullptr);
    // The filter itself accepts ZQ_YPSJ; it is gone only because its parent was refused. ZL_YPZL
    // shows that the rest of the tree stays.
    EXPECT_EQ(findNode(shown, "ZQ_YPSJ"), nullptr);
    EXPECT_NE(findNode(shown, "ZL_YPZL"), nullptr);

    const TRightsNode pos = PosNode();
    EXPECT_EQ(pos.key, "POS");
    ASSERT_EQ(pos.children.size(), 8u);
    EXPECT_EQ(pos.children.front().key, "QT_XS");
    EXPECT_EQ(pos.children.back().text, "参数配置");
}

TEST(RightsEditorText, SeeRightCarriesTheOtherSixAndTheTextFollowsTableOrder)
{
    // Ticks are addressed by row and digit. Row 0 with digit 2 is written as 'RKD2'.
    TBillRightsTable table({{"RKD", "采购入库单"}, {"XSD", "销售出库单"}});
    // Loading an empty text clears every tick.
    table.load(QString());
    for (int d = 1; d <= 7; ++d)
        EXPECT_FALSE(table.ticked(0, d));
    table.setTicked(1, 1, true);
    for (int d = 1; d <= 7; ++d)
        EXPECT_TRUE(table.ticked(1, d)) << d;
    // Any right other than digit 1 can be taken away singly, and the rest of the row stays.
    table.setTicked(1, 6, false);
    // The carrying runs one way: ticking digit 2 does not bring digit 1, so RKD2 stands alone in
    // the text.
    table.setTicked(0, 2, true);
    // XSD was ticked first, yet RKD2 leads, because the text goes by rows and then by digits.
    EXPECT_EQ(table.text(), "'RKD2','XSD1','XSD2','XSD3','XSD4','XSD5','XSD7'");
    // Clearing digit 1 clears the whole row, just as ticking it filled the row.
    table.setTicked(1, 1, false);
    EXPECT_EQ(table.text(), "'RKD2'");

    // The ticks follow the text exactly, in whatever order its entries come. If loading carried
    // like a click, a stored 'RKD1' would come back as all seven rights and the next save would
    // widen them.
    table.load("'XSD6','RKD1'");
    EXPECT_TRUE(table.ticked(1, 6));
    EXPECT_FALSE(table.ticked(1, 1));
    EXPECT_TRUE(table.ticked(0, 1));
    EXPECT_FALSE(table.ticked(0, 2)); // loading does not carry
    table.setAll(false);
    EXPECT_EQ(table.text(), "");
}

// Each test starts from the same departments and staff, with codes chosen to be confusable: '011'
// is a department of its own, not one below '01'.
class RightsEditorTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts would run although the test is to be skipped.
        if (IsSkipped())
            return;
        Db::Connection &c = db();
        // Departments already in the database would upset the exact counts in the tests.
        c.exec("delete from BM_BM");
        // FL names the department above, and '*' marks a top one. The rows with QY_FLAG 'F' are
        // there to be filtered out.
        c.exec("insert into BM_BM(BM,MC,FL,CC,LX,QY_FLAG) values('01','总部','*',0,'总部','T')");
        c.exec("insert into BM_BM(BM,MC,FL,CC,LX,QY_FLAG) values('0101','一店','01',1,'自营','T')");
        c.exec("insert into BM_BM(BM,MC,FL,CC,LX,QY_FLAG) values('0102','二店','01',1,'自营','F')");
        c.exec("insert into BM_BM(BM,MC,FL,CC,LX,QY_FLAG) values('011','三店','*',0,'自营','T')");
        c.exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG,DLMC) values('0101001','张三','0101','T','zhang')");
        c.exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG,DLMC) values('0101002','李四','0101','T','li')");
        c.exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG,DLMC) values('0101003','王五','0101','F','wang')");
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Changes only the session in memory, not the stored row. The login name must differ from
    // "admin", or no restriction would apply.
    void asOperator(const QString &code, const QString &qxBm)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = code;
        s.QX_BM = qxBm;
    }
};

TEST_P(RightsEditorTest, BillKindsComeFromTheCatalogueThenTheFixedKinds)
{
    const std::vector<TBillKindRow> kinds = BillKinds(db());
    // front() and back() below need a list that is not empty.
    ASSERT_GT(kinds.size(), 10u);
    EXPECT_EQ(kinds.front().code, "DHD");
    EXPECT_EQ(kinds.front().caption, "采购订货单");
    // Code and caption have to be found in the same row.
    auto has = [&](const char *code, const char *caption) {
        return std::any_of(kinds.begin(), kinds.end(),
                           [&](const TBillKindRow &k) { return k.code == code && k.caption == caption; });
    };
    EXPECT_TRUE(has("XSD", "销售出库单"));
    EXPECT_TRUE(has("QCKCD", "期初库存单"));
    EXPECT_TRUE(has("JZPZ", "记帐凭证(单)"));
    EXPECT_EQ(kinds.back().code, "YPYSD");
}

TEST_P(RightsEditorTest, SubjectsFollowTheEditingOperatorsDepartments)
{
    // The administrator sees every enabled top department.
    std::vector<TSubjectRow> top = TopDepartments(db());
    // Three departments are enabled, but 0101 lies below 01, which leaves two at the top.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].key, "01");
    EXPECT_EQ(top[1].key, "011");

    const std::vector<TSubjectRow> children = DepartmentChildren(db(), "01");
    ASSERT_EQ(children.size(), 1u); // 0102 is disabled
    EXPECT_EQ(children[0].text, "0101.一店");
    // The same call gives sub-departments or staff, depending on what lies below the code.
    const std::vector<TSubjectRow> staff = DepartmentChildren(db(), "0101");
    ASSERT_EQ(staff.size(), 2u); // 王五 is disabled
    // Operator keys carry "@@" before the code, which keeps them apart from department keys in the
    // same list.
    EXPECT_EQ(staff[0].key, "@@0101001");
    EXPECT_TRUE(staff[0].isOperator);
    EXPECT_EQ(staff[1].text, "0101002.李四");

    // '01' is granted, '011' is not, although one code begins with the other.
    asOperator("0101001", "'01'");
    top = TopDepartments(db());
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].key, "01");
    // An empty list grants no department; it does not mean "no restriction".
    asOperator("0101001", "");
    EXPECT_TRUE(TopDepartments(db()).empty());
}

TEST_P(RightsEditorTest, OperatorAndGroupListsAreStoredAndGroupsCopiedAsSaved)
{
    db().exec("insert into BM_QXZ(BM,MC,QY_FLAG,QX_CD,QX_DJ,QX_BM,QX_QT) values('01','收银','T','','','','')");
    TRightsLists lists{"'XT_QX','POS','QT_XS'", "'XSD1','XSD2'", "'01','0101'", "'SEE_CB'"};
    // The second argument chooses the target: false stores for an operator, true for a group. The
    // last one puts the operator into group 01, and the result is the number of rows changed.
    EXPECT_EQ(SaveLists(db(), false, "0101001", lists, "01"), 1);
    QString group;
    bool found = false;
    const TRightsLists back = LoadLists(db(), false, "0101001", &found, &group);
    EXPECT_TRUE(found);
    EXPECT_EQ(back.QX_CD, lists.QX_CD);
    EXPECT_EQ(back.QX_DJ, lists.QX_DJ);
    EXPECT_EQ(back.QX_BM, lists.QX_BM);
    EXPECT_EQ(back.QX_QT, lists.QX_QT);
    EXPECT_EQ(group, "01");

    // Nothing checked writes empty strings, not nulls.
    EXPECT_EQ(SaveLists(db(), true, "01", TRightsLists{"'XT_QX'", "'RKD1'", "'011'", ""}), 1);
    // In SQL a null is not equal to '', so this count would be 0 if null had been stored.
    EXPECT_EQ(db().scalar("select count(*) from BM_QXZ where QX_QT=''").toInt(), 1);

    // 0101001 joined the group through SaveLists above; with 0101002 the copy now reaches two
    // operators.
    db().exec("update BM_YG set QXZ='01' where BM='0101002'");
    EXPECT_EQ(CopyGroupToOperators(db(), "01", false), 2);
    const TRightsLists copied = LoadLists(db(), false, "0101002");
    EXPECT_EQ(copied.QX_CD, "'XT_QX'");
    EXPECT_EQ(copied.QX_DJ, "'RKD1'");
    EXPECT_EQ(copied.QX_QT, "");
    EXPECT_EQ(copied.QX_BM, ""); // departments only when asked
    // This operator's departments are still the ones saved for it before the copy.
    EXPECT_EQ(LoadLists(db(), false, "0101001").QX_BM, "'01','0101'");
    // With true the departments are overwritten too, so the operator's own '01','0101' is lost.
    CopyGroupToOperators(db(), "01", true);
    EXPECT_EQ(LoadLists(db(), false, "0101001").QX_BM, "'011'");
    // An operator outside the group keeps its lists.
    EXPECT_EQ(LoadLists(db(), false, "0101003").QX_CD, "");
}

TEST_P(RightsEditorTest, StoredRightsAreWhatTheChecksGrant)
{
    TBillRightsTable bills(BillKinds(db()));
    bills.load(QString());
    // The row of XSD depends on the catalogue, so it is searched for; -1 means it was not found.
    int xsd = -1;
    for (int r = 0; r < bills.rowCount(); ++r)
        if (bills.kind(r).code == "XSD")
            xsd = r;
    ASSERT_GE(xsd, 0);
    // The order matters: ticking digit 1 sets all seven, so the unwanted ones have to be cleared
    // afterwards. The other way round they would come back.
    bills.setTicked(xsd, 1, true);
    for (int d = 3; d <= 7; ++d)
        bills.setTicked(xsd, d, false); // see and add only
    SaveLists(db(), false, "0101001", {"", bills.text(), "'0101'", ""});

    // The login (or the editor's close) puts the stored lists in force.
    asOperator("0101001", "");
    // Replaces the empty department list just set in memory with the stored '0101'.
    ReloadSessionRights();
    // The check takes the bill's table and an action: XSD_ZB with "See" is covered by 'XSD1' and
    // with "Add" by 'XSD2'.
    EXPECT_FALSE(DMForm::LacksBillRight("XSD_ZB", "See"));
    EXPECT_FALSE(DMForm::LacksBillRight("XSD_ZB", "Add"));
    // A granted right asks and reports nothing; the message comes only with the refusal below.
    EXPECT_TRUE(prompter().empty());
    EXPECT_TRUE(DMForm::LacksBillRight("XSD_ZB", "OK"));
    EXPECT_EQ(prompter().last(), "对不起，您没有该单据的[审核权]！\r\r请在[系统维护->权限设置->单据]中设置！");

    // Removing a department from QX_BM hides its bills.
    db().exec("insert into XSD_ZB(ID,RQ,BMBM) values('B1','2024-06-10','0101')");
    db().exec("insert into XSD_ZB(ID,RQ,BMBM) values('B2','2024-06-10','0102')");
    auto visible = [&] {
        // The clause is built anew on each call, so the second count sees the reloaded rights. It
        // begins with the word passed in, and its values travel separately as parameters.
        const ScopeClause scope = DMForm::DepartmentScopeClause("BMBM", "where");
        return db().scalar("select count(*) from XSD_ZB" + scope.clause, scope.params).toInt();
    };
    // B1 belongs to the granted 0101, B2 to 0102, so one bill is left.
    EXPECT_EQ(visible(), 1);
    SaveLists(db(), false, "0101001", {"", bills.text(), "", ""});
    ReloadSessionRights();
    EXPECT_EQ(visible(), 0);

    // The process-wide flags follow the reloaded other rights.
    EXPECT_TRUE(env->dm().GlobalSettings.CostsHidden);
    // The flags say the opposite of the rights: 'SEE_CB' turns CostsHidden off, and 'ChangeBillRQ'
    // turns BillDateLocked off.
    SaveLists(db(), false, "0101001", {"", "", "", "'SEE_CB','ChangeBillRQ'"});
    ReloadSessionRights();
    EXPECT_FALSE(env->dm().GlobalSettings.CostsHidden);
    EXPECT_FALSE(env->dm().GlobalSettings.BillDateLocked);
    // No right in the list lifts this one, so it stays on after the reload.
    EXPECT_TRUE(env->dm().GlobalSettings.AllMembersHidden);
}

TEST_P(RightsEditorTest, OtherRightsComeWithTheInstallation)
{
    // The second argument is a stored list; rights named in it come back ticked, the others
    // unticked.
    const std::vector<TOtherRight> rights = OtherRights(db(), "'SEE_CB','YPBMTZ'");
    // The return type is spelled out because one path returns a pointer and the other nullptr,
    // from which the compiler cannot deduce a common type. The pointer refers into the list above.
    auto find = [&](const char *key) -> const TOtherRight * {
        for (const TOtherRight &r : rights)
            if (r.key == key)
                return &r;
        return nullptr;
    };
    for (const char *key : {"SEE_ALL_DJ", "SEE_CB", "SEE_ALL_HY", "ChangeBillRQ", "YPTZ", "YPBMTZ", "ZTQY", "ZTQXQY",
                            "SetupBL", "SetupHotKey", "HY_SEE", "POS_AllowArrears"}) {
        const TOtherRight *r = find(key);
        ASSERT_NE(r, nullptr) << key;
        EXPECT_FALSE(r->name.isEmpty()) << key;
    }
    EXPECT_EQ(find("YPBMTZ")->name, "编辑药品编码权");
    EXPECT_TRUE(find("SEE_CB")->ticked);
    EXPECT_FALSE(find("SEE_ALL_DJ")->ticked);
    // Writing the untouched rows back gives the text they were made from, so opening and saving
    // loses nothing.
    EXPECT_EQ(OtherRightsText(rights), "'SEE_CB','YPBMTZ'");
}

TEST_P(RightsEditorTest, GroupListSavesItsBatchOrNothing)
{
    TRightGroupList list;
    list.load(db());
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.row(list.insert(db())).BM, "01");
    // The second code already counts the first row, which is not stored yet; looking only at the
    // database would give "01" twice.
    EXPECT_EQ(list.row(list.insert(db())).BM, "02");
    list.setName(0, "收银");
    list.setName(1, "采购");
    list.setEnabled(1, false);

    // A code another row holds is refused and not taken.
    EXPECT_FALSE(list.setCode(db(), 1, "01"));
    EXPECT_EQ(prompter().last(), "该编码已存在!");
    // After a refusal the row keeps the code it had.
    EXPECT_EQ(list.row(1).BM, "02");

    EXPECT_TRUE(list.save(db()));
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_FALSE(list.modified());
    EXPECT_EQ(db().scalar("select QY_FLAG from BM_QXZ where BM='02'").toString(), "F");

    // A stored code is refused too; an empty code stops the save before anything is written.
    db().exec("update BM_QXZ set QX_CD='''XT_QX''' where BM='01'");
    list.load(db());
    EXPECT_FALSE(list.setCode(db(), list.insert(db()), "02"));
    // The new row is the third, index 2. Its empty code is accepted here and objected to only by
    // save.
    list.setCode(db(), 2, "");
    // A removal is held in the list until save, so the refused save must leave row 02 stored.
    list.remove(1);
    EXPECT_FALSE(list.save(db()));
    EXPECT_EQ(prompter().last(), "当前行[编码]还没有填呢！");
    // Two rows show that neither the removal nor the new row was written.
    EXPECT_EQ(db().scalar("select count(*) from BM_QXZ").toInt(), 2);

    // Renaming a code keeps the group's rights.
    list.load(db());
    EXPECT_TRUE(list.setCode(db(), 0, "09"));
    EXPECT_TRUE(list.save(db()));
    // The code is changed in the existing row. Deleting it and inserting a new one would have lost
    // the rights, which the list does not edit.
    EXPECT_EQ(db().scalar("select QX_CD from BM_QXZ where BM='09'").toString(), "'XT_QX'");
    // A query without a row gives an invalid value, which shows that the old code is gone.
    EXPECT_FALSE(db().scalar("select 1 from BM_QXZ where BM='01'").isValid());
}

// GoogleTest runs the TEST_P bodies only for a suite that has been instantiated, so without this
// line none of the database tests would run.
VM_INSTANTIATE_DB_TEST(RightsEditorTest);
