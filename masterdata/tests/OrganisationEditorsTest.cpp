/*
 * Runs the organisation editors for departments, warehouses, regions, employees, manufacturers,
 * settlement methods and the pinyin table against a test database. A test seeds rows with plain
 * SQL, opens a tree node, changes cells through rows() and calls save(), then compares the last
 * prompter text and the stored rows. Cell changes and row deletions wait in the editor as a batch
 * until save() succeeds, so the tests look at the table and the grid separately. The database,
 * session and prompter belong to the shared env; loops that judge messages clear the prompter
 * first, so that a text left from an earlier round cannot satisfy the check.
 */
#include "OrganisationEditors.h"

#include "DataProtection.h"
#include "MD5.h"
#include "TestEnv.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Fixture that gives each test a key file path of its own, plus helpers to seed departments and to
// switch the session to an ordinary operator.
class OrganisationEditorsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp() returns from that function alone, so it has to be
        // asked for here before the setup goes on.
        if (IsSkipped())
            return;
        // The path lies in this test's temporary directory, so sealing a secret neither reads nor
        // leaves a key outside it. It must be set before an editor seals or opens a value.
        qputenv("VELMORA_KEY_FILE", QDir(keyDir.path()).filePath("protect.key").toLocal8Bit());
    }
    void TearDown() override
    {
        // The variable belongs to the whole process and would otherwise point a later test at a
        // directory that is gone. This also runs after a skipped SetUp(), where unsetting it
        // changes nothing.
        qunsetenv("VELMORA_KEY_FILE");
        DbTest::TearDown();
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Inserts an enabled department directly, past the editor's checks. The level CC comes from
    // the length of the parent code, two digits a level: parent "*" gives 0, "01" gives 1 and
    // "0101" gives 2.
    void department(const QString &bm, const QString &lx, const QString &fl)
    {
        db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values(?,?,?,?,?,'T')",
                  {bm, "部门" + bm, lx, fl, fl == "*" ? 0 : int(fl.size() / 2)});
    }
    // Overwrites the shared session in place. The test that needs it calls it before constructing
    // the editor that should see the operator's view.
    void asOperator()
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.Code = "010101";
        s.LoginName = "zdz";
        s.QX_BM = "01,0101,0102";
    }
    // Reads one value as text, so counts are compared with strings such as "4". A null also turns
    // into the empty string; where that difference matters, a test has to look at the row itself.
    QString stored(const QString &sql, const Db::Params &p) { return db().scalar(sql, p).toString(); }

    // The directory is deleted with the fixture object, which is after TearDown().
    QTemporaryDir keyDir;
};

// The code rule of the hierarchy and the department types, in the order a row is checked: "*",
// empty code, prefix, then the type under the parent's type.
// The insurer's staff registration stores the code it returns in the employee's column of that
// name, and the settlements read it back by the employee's name.
TEST_P(OrganisationEditorsTest, TheEmployeeKeepsTheInsurersStaffCode)
{
    db().exec("insert into BM_YG(BM,MC,QY_FLAG) values('0101','李药师','T')");
    // The count of 1 shows that the update met the row by its code; the next line then finds the
    // same row by name.
    EXPECT_EQ(db().exec("update BM_YG set 医护人员编码=? where BM=?", {QString("Y3301001"), QString("0101")}), 1);
    EXPECT_EQ(db().scalar("select 医护人员编码 from BM_YG where MC=?", {QString("李药师")}).toString(), "Y3301001");
}

// Rows that break several rules show the order of the checks: code "0201" under "01" has a wrong
// prefix and no type, and the prefix is reported. The types allowed depend on the parent: 总部 is
// accepted at the top but not under "01", and under a 自营 or 加盟 department 科室 is the one type left.
TEST_P(OrganisationEditorsTest, DepartmentRowChecksGiveTheFirstRuleBroken)
{
    department("0101", "自营", "01");
    department("0102", "加盟", "01");
    department("02", "总部", "*");
    struct Case {
        const char *node, *code, *type, *message;
    } cases[] = {
        {"01", "", "自营", "当前行[编码]还没有填呢！"},
        {"01", "*", "", "当前行[编码]不能为[*]！"},
        {"01", "0201", "", "当前行[编码]的前2位必须是[01]！"},
        {"01", "0103", "", "当前行[部门类型]还没有填呢！"},
        {"01", "0103", "总部", "当前行[部门类型]应该是[自营、加盟或科室]"},
        {"*", "03", "科室", "当前行[部门类型]应该是[总部、自营或加盟]"},
        {"0101", "010101", "自营", "当前行[部门类型]应该是[科室]"},
        {"0102", "010201", "加盟", "当前行[部门类型]应该是[科室]"},
        {"01", "0103", "淘宝", "当前行[部门类型]应该是[自营、加盟或科室]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.code + " " + c.type);
        DepartmentEditor editor;
        ASSERT_TRUE(editor.openNode(c.node));
        const int row = editor.insertRow();
        ASSERT_GE(row, 0);
        // These replace the code and type that insertRow() proposed, so the row reaches save()
        // with exactly the values of the case.
        editor.rows().setValue(row, "BM", QString(c.code));
        editor.rows().setValue(row, "LX", QString(c.type));
        prompter().clear();
        EXPECT_FALSE(editor.save());
        EXPECT_EQ(prompter().last(), c.message);
        // A refused save keeps the batch, so the user can correct the row and try again.
        EXPECT_TRUE(editor.hasPendingChanges());
    }
    // Three departments are seeded above, so the fourth is one the test database starts with; the
    // nine refused saves added none.
    EXPECT_EQ(stored("select count(*) from BM_BM", {}), "4");
}

// Both rows are wrong in different ways and the loop swaps the faults. The message must follow row
// a in both rounds, which shows that the grid order decides and not the kind of fault.
TEST_P(OrganisationEditorsTest, SaveStopsAtTheFirstFailingRowInGridOrder)
{
    for (const bool emptyFirst : {true, false}) {
        DepartmentEditor editor;
        editor.openNode("01");
        const int a = editor.insertRow();
        const int b = editor.insertRow();
        // A null code gets the same message as the empty string in the row checks test.
        editor.rows().setValue(emptyFirst ? a : b, "BM", QVariant());
        editor.rows().setValue(emptyFirst ? b : a, "BM", QString("0901"));
        prompter().clear();
        EXPECT_FALSE(editor.save());
        EXPECT_EQ(prompter().last(), emptyFirst ? "当前行[编码]还没有填呢！" : "当前行[编码]的前2位必须是[01]！");
        // The editor moves to the row it complains about, although b was inserted last.
        EXPECT_EQ(editor.rows().currentRow(), a);
    }
    EXPECT_EQ(stored("select count(*) from BM_BM where FL='01'", {}), "0");
}

// Code length and defaults differ by table: departments and warehouses add two digits to the
// node's code, regions start at "001" and settlement methods at "1".
TEST_P(OrganisationEditorsTest, NewRowsGetTheNextCodeUnderTheirNode)
{
    department("0101", "自营", "01");
    {
        DepartmentEditor editor;
        editor.openNode("01");
        const int row = editor.insertRow();
        // "0101" is taken under node "01", so the proposal is "0102".
        EXPECT_EQ(editor.rows().value(row, "BM").toString(), "0102");
        EXPECT_EQ(editor.rows().value(row, "FL").toString(), "01");
        EXPECT_EQ(editor.rows().value(row, "LX").toString(), "自营");
        EXPECT_EQ(editor.rows().value(row, "DBJ").toString(), "成本价");
        EXPECT_EQ(editor.rows().value(row, "QY_FLAG").toString(), "T");
    }
    {
        DepartmentEditor editor;
        editor.openNode("0101");
        const int row = editor.insertRow();
        EXPECT_EQ(editor.rows().value(row, "BM").toString(), "010101");
        // Under a 自营 department the proposed type is 科室, the one the row check accepts there; the
        // untouched row can therefore be saved at once.
        EXPECT_EQ(editor.rows().value(row, "LX").toString(), "科室");
        ASSERT_TRUE(editor.save());
        // The level is filled in by the editor and agrees with the helper's rule: parent "0101"
        // has four digits, so the level is 2.
        EXPECT_EQ(stored("select CC from BM_BM where BM='010101'", {}), "2");
    }
    {
        WarehouseEditor editor;
        editor.openNode("0101");
        const int first = editor.insertRow();
        EXPECT_EQ(editor.rows().value(first, "BM").toString(), "010101");
        // A warehouse refers to its department through BMBM, which takes the code of the open
        // node.
        EXPECT_EQ(editor.rows().value(first, "BMBM").toString(), "0101");
        editor.rows().setValue(first, "MC", QString("一库"));
        const int second = editor.insertRow();
        // The first row is not saved yet, so the next code has to take the grid's pending rows
        // into account; going by the table alone would propose "010101" twice.
        EXPECT_EQ(editor.rows().value(second, "BM").toString(), "010102");
        ASSERT_TRUE(editor.save());
        EXPECT_EQ(stored("select count(*) from BM_CK where BMBM='0101'", {}), "2");
    }
    {
        RegionEditor editor;
        editor.openNode("*");
        const int row = editor.insertRow();
        EXPECT_EQ(editor.rows().value(row, "BM").toString(), "001");
        EXPECT_EQ(editor.rows().value(row, "FL").toString(), "*");
    }
    {
        SettlementMethodEditor editor;
        editor.openNode("*");
        const int row = editor.insertRow();
        EXPECT_EQ(editor.rows().value(row, "BM").toString(), "1");
        EXPECT_EQ(editor.rows().value(row, "LX").toInt(), 0);
        // LXMC is the readable name that belongs to type 0, filled without being set here.
        EXPECT_EQ(editor.rows().value(row, "LXMC").toString(), "现金");
    }
}

// Warehouses hang under the department tree and manufacturers under the region tree. A new row
// needs one concrete node without children, otherwise insertRow() gives -1 and says why.
TEST_P(OrganisationEditorsTest, InsertUnderAnotherTablesTreeNeedsALowestLevelNode)
{
    department("0101", "自营", "01");
    WarehouseEditor editor;
    // "%" stands for the whole tree, so there is no single department a warehouse could be put in.
    editor.openNode("%");
    EXPECT_EQ(editor.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择具体的[部门]！");
    // "01" is a concrete department but has "0101" below it, which makes it a group and not a
    // lowest level.
    editor.openNode("01");
    EXPECT_EQ(editor.insertRow(), -1);
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择[部门]的最下一级类别！");
    // Region "101" has no children, so it qualifies; the new code is its code plus a three-digit
    // serial, "101001".
    db().exec("insert into BM_DQ(BM,MC,FL,QY_FLAG) values('101','华北','*','T')");
    ManufacturerEditor makers;
    makers.openNode("101");
    const int row = makers.insertRow();
    EXPECT_EQ(makers.rows().value(row, "BM").toString(), "101001");
    EXPECT_EQ(makers.rows().value(row, "DQ").toString(), "101");
}

// A 科室 takes no departments below it, so opening one leaves the grid closed. Inserting and saving
// then fail by their return values alone, without a message.
TEST_P(OrganisationEditorsTest, ClinicDepartmentKeepsTheGridClosed)
{
    department("0101", "自营", "01");
    department("010101", "科室", "0101");
    DepartmentEditor editor;
    EXPECT_FALSE(editor.openNode("010101"));
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.insertRow(), -1);
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(prompter().empty());
}

// A failing statement rolls back every row written before it; the batch stays for another try.
TEST_P(OrganisationEditorsTest, BatchSaveIsAllOrNothing)
{
    DepartmentEditor editor;
    editor.openNode("01");
    const int a = editor.insertRow();
    const int b = editor.insertRow();
    ASSERT_EQ(editor.rows().value(a, "BM").toString(), "0101");
    ASSERT_EQ(editor.rows().value(b, "BM").toString(), "0102");
    // Someone else takes the second code meanwhile.
    department("0102", "自营", "01");
    EXPECT_FALSE(editor.save());
    // The fixed beginning is compared and the reason after it left open, as it depends on the
    // failure.
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因："));
    // "0101" comes before the clashing row in the batch, so its absence shows that the rollback
    // covers rows already written.
    EXPECT_EQ(stored("select count(*) from BM_BM where BM='0101'", {}), "0");
    EXPECT_TRUE(editor.hasPendingChanges());
    editor.rows().setValue(b, "BM", QString("0103"));
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(prompter().last(), "保存成功！");
    // The three are the foreign "0102" and the two rows of the retried batch, "0101" and "0103".
    EXPECT_EQ(stored("select count(*) from BM_BM where FL='01'", {}), "3");
    EXPECT_FALSE(editor.hasPendingChanges());
}

// Changing the code changes the key itself, so the update has to look for the code as it was
// loaded. With "0101" typed over as "0105", a search for the new code would find no row.
TEST_P(OrganisationEditorsTest, ChangesAndDeletionsAreWrittenByTheStoredKey)
{
    department("0101", "自营", "01");
    department("0102", "自营", "01");
    DepartmentEditor editor;
    editor.openNode("01");
    ASSERT_EQ(editor.rows().rowCount(), 2);
    // Goes through setData() with the edit role, the way a typed cell does, so the new code also
    // passes the check for duplicates.
    editor.rows().setData(editor.rows().index(0, editor.rows().indexOfField("BM")), QString("0105"), Qt::EditRole);
    editor.rows().setValue(0, "MC", QString("新店"));
    EXPECT_TRUE(editor.deleteRow(1));
    // The deletion is still pending, so the table keeps both rows until save().
    EXPECT_EQ(stored("select count(*) from BM_BM where FL='01'", {}), "2");
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored("select MC from BM_BM where BM='0105'", {}), "新店");
    EXPECT_EQ(stored("select count(*) from BM_BM where BM in ('0101','0102')", {}), "0");
}

// The three rows stand for the three outcomes: "0101" has a department below it, "0102" is used by
// a warehouse and "0103" is free. The guards act in deleteRow(), before anything waits to be
// saved.
TEST_P(OrganisationEditorsTest, DeleteGuards)
{
    department("0101", "自营", "01");
    department("010101", "科室", "0101");
    department("0102", "自营", "01");
    department("0103", "自营", "01");
    db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('010201','一库','0102','T')");
    DepartmentEditor editor;
    editor.openNode("01");
    ASSERT_EQ(editor.rows().rowCount(), 3);
    EXPECT_FALSE(editor.deleteRow(0));
    EXPECT_EQ(prompter().last(), "请先删除该部门的下级部门！");
    EXPECT_FALSE(editor.deleteRow(1));
    EXPECT_EQ(prompter().last(), "该[部门]在[仓库资料]中已使用，不能删除！");
    // Refused rows stay in the grid, so index 2 still means "0103" on the next line.
    EXPECT_EQ(editor.rows().rowCount(), 3);
    EXPECT_TRUE(editor.deleteRow(2));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored("select count(*) from BM_BM where BM='0103'", {}), "0");

    // Method "2" is named on a sales bill and "1" is not, so the refusal depends on use and not on
    // the table as a whole.
    db().exec("insert into XSD_ZB(ID,JSFSBM) values('X1','2')");
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('1','现金',0,'T'),('2','存款',1,'T')");
    SettlementMethodEditor methods;
    methods.openNode("*");
    EXPECT_FALSE(methods.deleteRow(1));
    EXPECT_EQ(prompter().last(), "该[结算方式]在[销售出库单]中已使用，不能删除！");
    EXPECT_TRUE(methods.deleteRow(0));
}

// A typed code is checked as the cell is edited, earlier than the rules of save(). A refusal
// leaves the old code in the cell and does not count as a change.
TEST_P(OrganisationEditorsTest, TypedCodeOfAnotherRowIsRefused)
{
    department("0101", "自营", "01");
    department("0102", "自营", "01");
    DepartmentEditor editor;
    editor.openNode("01");
    RowSetModel &rows = editor.rows();
    const QModelIndex code = rows.index(1, rows.indexOfField("BM"));
    EXPECT_FALSE(rows.setData(code, QString("0101"), Qt::EditRole));
    EXPECT_EQ(prompter().last(), "该编码已存在!");
    EXPECT_EQ(editor.rows().value(1, "BM").toString(), "0102");
    // Typing an empty code is refused as well; the tests that need a missing code put a null in
    // with setValue().
    EXPECT_FALSE(rows.setData(code, QString(""), Qt::EditRole));
    EXPECT_EQ(editor.rows().value(1, "BM").toString(), "0102");
    EXPECT_FALSE(editor.hasPendingChanges());
}

// A number typed into a cell is checked against its column: refused text leaves the value there
// was and shows why; accepted text is the number, written as such on save.
TEST_P(OrganisationEditorsTest, TypedNumbersAreCheckedAgainstTheColumn)
{
    department("0101", "自营", "01");
    db().exec("update BM_BM set JJFD=5 where BM='0101'");
    // The column takes two decimals and ten places before the point, and a minus sign uses up one
    // place: 1234567890.25 is accepted, while -1234567890 has ten digits plus the sign and is
    // refused. Thousands separators are not read, outer blanks are dropped, and empty text makes
    // the cell null.
    struct Case {
        const char *text;
        const char *message; // empty: accepted
        QVariant value;      // what the cell holds afterwards
    } cases[] = {
        {"abc", "[加价幅度(%)]的值[abc]不是合法的数字！", 5.0},
        {"1,000", "[加价幅度(%)]的值[1,000]不是合法的数字！", 5.0},
        {"12.345", "对于[加价幅度(%)]的值[12.345],其小数部分超出允许范围！", 5.0},
        {"12345678901", "对于[加价幅度(%)]的值[12345678901],其整数部分超出允许范围！", 5.0},
        {"-1234567890", "对于[加价幅度(%)]的值[-1234567890],其整数部分超出允许范围！", 5.0},
        {"1234567890.25", "", 1234567890.25},
        {" 7.5 ", "", 7.5},
        {"", "", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A new editor reads the 5 from the table again, since no round of the loop saves.
        DepartmentEditor editor;
        ASSERT_TRUE(editor.openNode("01"));
        RowSetModel &rows = editor.rows();
        prompter().clear();
        rows.setData(rows.index(0, rows.indexOfField("JJFD")), QString(c.text), Qt::EditRole);
        if (*c.message) {
            // The whole list is compared, so one refusal must give exactly one message.
            ASSERT_EQ(prompter().texts(), QStringList{c.message});
            EXPECT_FALSE(editor.hasPendingChanges());
        } else {
            EXPECT_TRUE(prompter().empty());
        }
        const QVariant held = rows.value(0, "JJFD");
        EXPECT_EQ(held.isNull(), c.value.isNull());
        if (!c.value.isNull()) {
            EXPECT_DOUBLE_EQ(held.toDouble(), c.value.toDouble());
        }
    }

    DepartmentEditor editor;
    editor.openNode("01");
    RowSetModel &rows = editor.rows();
    rows.setData(rows.index(0, rows.indexOfField("JJFD")), QString("12.5"), Qt::EditRole);
    // The display pads to the column's two decimals, while the value saved below remains the
    // number 12.5.
    EXPECT_EQ(rows.displayText(0, rows.indexOfField("JJFD")), "12.50");
    ASSERT_TRUE(editor.save());
    EXPECT_DOUBLE_EQ(db().scalar("select JJFD from BM_BM where BM='0101'").toDouble(), 12.5);
}

// The shop secret is sealed in the table; only the administrator reads it back.
TEST_P(OrganisationEditorsTest, ShopSecretIsProtectedAndReadableByAdminOnly)
{
    department("0101", "自营", "01");
    {
        DepartmentEditor editor;
        editor.openNode("01");
        editor.rows().setValue(0, "app_secret", QString("s3cret-value"));
        ASSERT_TRUE(editor.save());
    }
    // Kept so that the operator's save at the end can be compared with the very same sealed text.
    const QString sealed = stored("select app_secret from BM_BM where BM='0101'", {});
    EXPECT_TRUE(DataProtection::isProtected(sealed));
    EXPECT_FALSE(sealed.contains("s3cret"));
    {
        DepartmentEditor editor;
        editor.openNode("01");
        // A second editor is used so that the plain value has to come from the table and be opened
        // again, not from the cell it was typed into.
        EXPECT_EQ(editor.rows().value(0, "app_secret").toString(), "s3cret-value");
    }
    asOperator();
    DepartmentEditor editor;
    editor.openNode("01");
    EXPECT_EQ(editor.rows().value(0, "app_secret").toString(), DepartmentEditor::kMask);
    EXPECT_TRUE(editor.rows().field("app_secret")->readOnly);
    EXPECT_FALSE(editor.rows().field("app_key")->visible);
    // Putting the mask in the cell must not mark the row as changed, or merely opening the window
    // would leave something to save.
    EXPECT_FALSE(editor.hasPendingChanges());
    editor.rows().setValue(0, "MC", QString("改名"));
    ASSERT_TRUE(editor.save());
    // The operator's save changes the name alone. If the masked cell were written too, the mask
    // would replace the secret.
    EXPECT_EQ(stored("select app_secret from BM_BM where BM='0101'", {}), sealed);
}

TEST_P(OrganisationEditorsTest, EmployeeRules)
{
    department("0101", "自营", "01");
    EmployeeEditor editor;
    editor.openNode("0101");
    const int row = editor.insertRow();
    EXPECT_EQ(editor.rows().value(row, "BM").toString(), "010101");
    EXPECT_EQ(editor.rows().value(row, "PrintFormatDJ").toString(), "2");
    // setText() also fills the dependent cell: the login name is made from the initials of the
    // name, 张三 giving "ZS".
    editor.rows().setText(row, "MC", "张三");
    EXPECT_EQ(editor.rows().value(row, "DLMC").toString(), "ZS");

    // Both required cells are emptied at once, so the first message shows that the code is checked
    // before the login name.
    editor.rows().setValue(row, "DLMC", QVariant());
    editor.rows().setValue(row, "BM", QVariant());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[编码]还没有填呢！");
    editor.rows().setValue(row, "BM", QString("010101"));
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[登录名称]还没有填呢！");
    editor.rows().setValue(row, "DLMC", QString("zs"));

    // One flag for each post choice, in the order of PostChoices(). Ticks 1 and 12 become their
    // two names joined by a comma, and postsOf() reads that text back into the same flags.
    std::vector<bool> ticked(EmployeeEditor::PostChoices().size(), false);
    ticked[1] = ticked[12] = true;
    editor.setPosts(row, ticked);
    EXPECT_EQ(editor.rows().value(row, "GW").toString(), "采购岗,处方审核岗");
    EXPECT_EQ(editor.postsOf(row), ticked);
    EXPECT_EQ(editor.postsCaption(row), "[张三]工作岗位：");
    editor.setPosts(row, std::vector<bool>(ticked.size(), false));
    EXPECT_EQ(editor.rows().value(row, "GW").toString(), "");

    // The cell receives the MD5 hex of the typed password. Empty text leaves the old hash alone,
    // so passing through the field does not wipe the password.
    editor.rows().setText(row, "MM", "pw1");
    EXPECT_EQ(editor.rows().value(row, "MM").toString(), MD5::Md5Hex("pw1"));
    editor.rows().setText(row, "MM", "");
    EXPECT_EQ(editor.rows().value(row, "MM").toString(), MD5::Md5Hex("pw1"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored("select GW from BM_YG where BM='010101'", {}), "");
    EXPECT_EQ(stored("select MM from BM_YG where BM='010101'", {}), MD5::Md5Hex("pw1"));

    // Writes straight to the employee's row by code, with no save() after it, so the employee must
    // already be in the table.
    editor.storeFingerprint("010101", "TEMPLATE-0123456789");
    EXPECT_EQ(stored("select Fingerprint from BM_YG where BM='010101'", {}), "TEMPLATE-0123456789");
}

// Titles and posts match anywhere in the text, whereas "101" finds nobody although "010101"
// contains it: codes are compared from their beginning. An empty filter shows all rows.
TEST_P(OrganisationEditorsTest, EmployeeFilterFindsTitlesAndPosts)
{
    department("0101", "自营", "01");
    db().exec("insert into BM_YG(BM,MC,DLMC,BMBM,ZC,GW,QY_FLAG) values"
              "('010101','甲','a','0101','执业药师','','T'),('010102','乙','b','0101','','处方审核岗','T'),"
              "('010103','丙','c','0101','','销售岗','T')");
    EmployeeEditor editor;
    editor.openNode("0101");
    ASSERT_EQ(editor.rows().rowCount(), 3);
    struct Case {
        const char *text;
        std::vector<bool> matches;
    } cases[] = {{"药师", {true, false, false}}, {"审核", {false, true, false}}, {"0101", {true, true, true}},
                 {"101", {false, false, false}}, {"", {true, true, true}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(editor.rowMatches(r, c.text), c.matches[size_t(r)]) << r;
    }
}

// Covers the required cells, code before region, and the filter that can be limited to one column.
// Typing the name fills JP with its initials, which the 全部 filter then finds.
TEST_P(OrganisationEditorsTest, ManufacturerChecksAndFilter)
{
    db().exec("insert into BM_DQ(BM,MC,FL,QY_FLAG) values('101','华北','*','T')");
    ManufacturerEditor editor;
    editor.openNode("101");
    const int row = editor.insertRow();
    editor.rows().setText(row, "MC", "华北制药");
    EXPECT_EQ(editor.rows().value(row, "JP").toString(), "HBZY");
    editor.rows().setValue(row, "DQ", QVariant());
    editor.rows().setValue(row, "BM", QVariant());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行的[编码]还没有填呢！");
    editor.rows().setValue(row, "BM", QString("101001"));
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行的[地区]还没有填呢！");
    editor.rows().setValue(row, "DQ", QString("101"));
    editor.rows().setValue(row, "DH", QString("0311-1234"));
    EXPECT_TRUE(editor.rowMatches(row, "全部", "HBZY"));
    EXPECT_TRUE(editor.rowMatches(row, "电话", "1234"));
    EXPECT_FALSE(editor.rowMatches(row, "名称", "1234"));
    // The code filter compares from the beginning: "101001" is found by "101" but not by its
    // ending "001", while the phone filter above finds "1234" at the end of the number.
    EXPECT_TRUE(editor.rowMatches(row, "编码", "101"));
    EXPECT_FALSE(editor.rowMatches(row, "编码", "001"));
}

TEST_P(OrganisationEditorsTest, SettlementMethodTypesAndAccounts)
{
    SettlementMethodEditor editor;
    editor.openNode("*");
    const int row = editor.insertRow();
    editor.rows().setValue(row, "MC", QString("多帐户"));
    editor.rows().setValue(row, "LX", QVariant());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "当前行[结算方式类型]还没有填呢！");
    editor.rows().setValue(row, "LX", 7);
    EXPECT_FALSE(editor.save());
    // The account is given as its path from the top. The last part becomes KMBM and the parts fill
    // KM1BM to KM3BM in order, so "1002,100201,10020101" puts "10020101" in both KMBM and KM3BM.
    editor.setAccount(row, "1002,100201,10020101", "银行存款 - 工行 - 一户", true);
    EXPECT_EQ(editor.rows().value(row, "KMBM").toString(), "10020101");
    EXPECT_EQ(editor.rows().value(row, "KM3BM").toString(), "10020101");
    // A shorter path has to empty the deeper levels, or "1001" would keep the second and third
    // parts of the old account.
    editor.setAccount(row, "1001", "库存现金", true);
    EXPECT_EQ(editor.rows().value(row, "KM1BM").toString(), "1001");
    EXPECT_TRUE(editor.rows().value(row, "KM2BM").isNull());
    EXPECT_TRUE(editor.rows().value(row, "KM3BM").isNull());
    editor.rows().setValue(row, "LX", 9);
    EXPECT_EQ(editor.rows().value(row, "LXMC").toString(), "多帐户");
    ASSERT_TRUE(editor.save());
    const Db::Row saved = db().first("select * from BM_JSFS where BM='1'");
    // Type 9 spreads over several accounts, so saving drops the single account "1001" that was set
    // before the type changed.
    EXPECT_TRUE(saved.isNull("KMBM"));
    EXPECT_TRUE(saved.isNull("KMQC"));
    EXPECT_EQ(saved.integer("LX"), 9);
}

TEST_P(OrganisationEditorsTest, PinyinTableSavesWithoutRowChecks)
{
    PinyinTableEditor editor;
    editor.openNode("*");
    const int row = editor.insertRow();
    editor.rows().setValue(row, "HZ", QString("㐀"));
    editor.rows().setValue(row, "SZM", QString("Q"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored("select SZM from GG_HZ where HZ=?", {QString("㐀")}), "Q");
    // The editor has no check of its own for a character entered twice; the refusal comes from the
    // failing statement, hence the same message beginning as in the batch test.
    const int dup = editor.insertRow();
    editor.rows().setValue(dup, "HZ", QString("㐀"));
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因："));
}

// The TEST_P bodies above are patterns and do not run until the suite is instantiated with its
// parameters.
VM_INSTANTIATE_DB_TEST(OrganisationEditorsTest);

} // namespace
