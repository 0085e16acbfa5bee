// The drug editor's rules on both database kinds: new codes and their defaults, the refusals of
// insert, save and delete, the list conditions, keyed paging, the batch save and the trace look-up.
#include "DrugMaster.h"

#include "ApiService.h"
#include "HttpClient.h"
#include "DataModule.h"
#include "FakeHttpServer.h"
#include "Pinyin.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QSet>

#include <chrono>
#include <thread>

namespace {

// Caption that a refused insertDrug() puts on its message box.
const QString kCaption = QStringLiteral("提示：");

// Gives each test its own DrugMaster on the database that DbTest prepares. Tests put rows straight
// into BM_YP, then call setCategory() and reload() so that the editor sees them. What the editor
// changes afterwards stays pending in drugs() until save().
class DrugMasterTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        // A skip raised inside the base SetUp() ends that function alone, so this one has to ask
        // IsSkipped() before it builds the editor. Without the check the editor would be created
        // although the base had given up on its set-up.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        master = std::make_unique<DrugMaster>();
    }
    void TearDown() override
    {
        // The editor goes before the base fixture is torn down, the reverse of the order in
        // SetUp(). After a skipped SetUp() the pointer is still null, and reset() does nothing
        // then.
        master.reset();
        DbTest::TearDown();
    }

    // Stores a drug behind the editor's back, so it is listed only after a reload(). The name goes
    // into both MC and TYMC, which is why initials built from the two columns repeat. YXQX and
    // JXQX are left out and stay null unless a test updates them.
    void addDrug(const QString &code, const QString &category, const QString &name, const QString &jp = {},
                 const QString &hidden = {}, const QString &costMethod = QStringLiteral("M"))
    {
        // Empty initials and an empty hidden mark are bound as null rather than as empty text.
        // QY_FLAG is fixed to 'T', so a test that needs a stopped drug updates the row afterwards.
        env->db().exec(QStringLiteral("insert into BM_YP (BM, LB, MC, TYMC, JP, BJ, CB_FLAG, QY_FLAG) values (?,?,?,?,?,?,?,'T')"),
                       {code, category, name, name, jp.isEmpty() ? QVariant() : QVariant(jp),
                        hidden.isEmpty() ? QVariant() : QVariant(hidden), costMethod});
    }
    /// The listed codes in order.
    QStringList listed()
    {
        // Reads the rows now loaded in the editor, not the table: one page when paging is on, and
        // unsaved new rows are included.
        QStringList out;
        for (int r = 0; r < master->drugs().rowCount(); ++r)
            out << master->drugs().value(r, "BM").toString();
        return out;
    }
    // Switches the session in place, so the next call on the existing editor already works with
    // the new rights. The rights are one text of quoted names parted by commas, such as
    // 'YPTZ','YPBMTZ' with the quotes included.
    void loginAs(const QString &otherRights)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = QStringLiteral("zhang");
        s.Code = QStringLiteral("0101");
        s.QX_QT = otherRights;
    }
    // Null and empty text both come back as "". Tests that must tell them apart ask
    // drugs().value() for isNull() instead.
    QString cell(int row, const char *field) { return master->drugs().value(row, QLatin1String(field)).toString(); }
    ScriptedPrompter &prompter() { return env->prompter(); }

    std::unique_ptr<DrugMaster> master;
};

// The code is the category followed by a serial one above the last one: 01010007 gives 01010008,
// and an empty category starts at 01010001. The cost method is taken over from the last row, or is
// "A" where there is none. Where the method is "A" and the last row has no shelf life, the new row
// gets 360 and 30 days; with "M" it stays null.
TEST_P(DrugMasterTest, NewDrugTakesTheNextCodeOfItsCategoryAndTheDefaults)
{
    // After serial 9999 the number grows to five digits instead of starting over, so 01019999 is
    // followed by 010110000. A serial that is no number leaves the code empty for the user to fill
    // in, yet the insert succeeds and still takes over the cost method.
    struct Case {
        const char *name;
        QStringList existing; ///< codes in category 0101, the last one listed last
        QString lastCostMethod;
        QString code;
        QString costMethod;
        QVariant shelfLife;
    } cases[] = {
        {"empty category", {}, {}, "01010001", "A", 360},
        {"four-digit serials", {"01010001", "01010007"}, "M", "01010008", "M", {}},
        {"past 9999 widens", {"01019999"}, "A", "010110000", "A", 360},
        {"serial not a number", {"0101ABCD"}, "M", "", "M", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env->db().exec(QStringLiteral("delete from BM_YP"));
        for (const QString &code : c.existing)
            addDrug(code, "0101", "药" + code, {}, {}, c.lastCostMethod);
        // The arguments are the category's code, its caption for messages, and whether it has
        // child categories. The last must be false here, since insertDrug() refuses a category
        // with children.
        master->setCategory("0101", "抗感染药", false);
        master->reload();
        ASSERT_TRUE(master->insertDrug());
        const int row = master->drugs().currentRow();
        // The new row is appended at the end and becomes the current one.
        EXPECT_EQ(row, master->drugs().rowCount() - 1);
        EXPECT_EQ(cell(row, "BM"), c.code);
        EXPECT_EQ(cell(row, "LB"), "0101");
        EXPECT_EQ(cell(row, "CB_FLAG"), c.costMethod);
        // Nullness is compared first because toInt() on a null value gives 0, which would hide the
        // difference between no shelf life and one of zero days.
        EXPECT_EQ(master->drugs().value(row, "YXQX").isNull(), c.shelfLife.isNull());
        if (!c.shelfLife.isNull()) {
            EXPECT_EQ(master->drugs().value(row, "YXQX").toInt(), c.shelfLife.toInt());
            EXPECT_EQ(master->drugs().value(row, "JXQX").toInt(), 30);
        }
        for (const char *f : {"ZP_FLAG", "YB_FLAG", "JG_FLAG"})
            EXPECT_EQ(cell(row, f), "F") << f;
        for (const char *f : {"SY_FLAG", "DZ_FLAG", "JF_FLAG", "QY_FLAG"})
            EXPECT_EQ(cell(row, f), "T") << f;
        master->drugs().clearRows(); // no save question on the next case
        master->reload();
    }
}

// The first new row is still unsaved when the second is made, so the serial must count pending
// rows as well as stored ones: 0003, then 0004, then 0005. The shelf life of 720 and 60 days
// passes from the stored row through the first new row to the second, in place of the defaults 360
// and 30.
TEST_P(DrugMasterTest, SecondNewDrugFollowsTheFirstAndTakesItsShelfLife)
{
    addDrug("01010003", "0101", "阿莫西林胶囊", {}, {}, "A");
    env->db().exec(QStringLiteral("update BM_YP set YXQX=720, JXQX=60"));
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    ASSERT_TRUE(master->insertDrug());
    ASSERT_TRUE(master->insertDrug());
    EXPECT_EQ(listed(), QStringList({"01010003", "01010004", "01010005"}));
    EXPECT_EQ(master->drugs().value(2, "YXQX").toInt(), 720);
    EXPECT_EQ(master->drugs().value(2, "JXQX").toInt(), 60);
}

// The two refusals have different texts: at the root "%" the user is asked to pick a category at
// all, below it to go down to the lowest level of the category named by its caption.
TEST_P(DrugMasterTest, InsertIsRefusedAtTheRootAndAboveTheLowestLevel)
{
    struct Case {
        QString value, caption;
        bool children;
        QString message;
    } cases[] = {
        {"%", "药品类别", true, "请先在左侧窗口中选择具体的[药品类别]！"},
        {"01", "西药", true, "请先在左侧窗口中选择[西药]的最下一级类别！"},
    };
    for (const Case &c : cases) {
        // Messages of the previous case are dropped, so last() can only be one that this case
        // raised.
        prompter().clear();
        master->setCategory(c.value, c.caption, c.children);
        master->reload();
        EXPECT_FALSE(master->insertDrug());
        EXPECT_EQ(master->drugs().rowCount(), 0);
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(prompter().lastRecord()->caption, kCaption);
    }
}

// While importing, the values come from the imported data, so no code is generated and no default
// such as the cost method is set. CB_FLAG has to be null, not just empty.
TEST_P(DrugMasterTest, ImportedRowsTakeOnlyTheCategoryAndTheEnabledFlag)
{
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    master->setImporting(true);
    ASSERT_TRUE(master->insertDrug());
    EXPECT_TRUE(cell(0, "BM").isEmpty());
    EXPECT_EQ(cell(0, "LB"), "0101");
    EXPECT_EQ(cell(0, "QY_FLAG"), "T");
    EXPECT_TRUE(master->drugs().value(0, "CB_FLAG").isNull());
}

// Row 0 is complete and row 1 is not, so the check has to go on past the first row. With both
// items missing the code is reported before the category. The complete row is not written either,
// as a save is all or nothing.
TEST_P(DrugMasterTest, SaveNamesTheFirstMissingItemAndWritesNothing)
{
    struct Case {
        QString code, category, item;
    } cases[] = {
        {"", "", "药品编码"},
        {"", "0101", "药品编码"},
        {"01019000", "", "类别"},
    };
    for (const Case &c : cases) {
        prompter().clear();
        master->setCategory("%", "药品类别", true);
        master->reload();
        // Import mode lets insertDrug() add rows even at the root "%", where it otherwise refuses,
        // and keeps the codes empty. It is switched off again before the save, so the checks run
        // as for typed rows.
        master->setImporting(true);
        master->insertDrug();
        master->insertDrug();
        master->setImporting(false);
        master->drugs().setValue(0, "BM", "01018888");
        master->drugs().setValue(0, "LB", "0101");
        master->drugs().setValue(1, "BM", c.code.isEmpty() ? QVariant() : QVariant(c.code));
        master->drugs().setValue(1, "LB", c.category.isEmpty() ? QVariant() : QVariant(c.category));
        EXPECT_FALSE(master->save());
        EXPECT_EQ(prompter().last(), "当前行的[" + c.item + "]还没有填呢！");
        // The cursor stands on the row with the missing item, so that the message's "current row"
        // is the right one.
        EXPECT_EQ(master->drugs().currentRow(), 1);
        EXPECT_EQ(env->db().scalar("select count(*) from BM_YP").toInt(), 0);
        // The refused rows are still pending. Dropping them keeps the next case's reload() from
        // offering to save them.
        master->drugs().clearRows();
    }
}

// One save() carries a changed row, a deleted row and a new one. The new row becomes 01010003: the
// deletion of 01010002 is still pending and does not free its code.
TEST_P(DrugMasterTest, SaveWritesInsertsChangesAndDeletionsInOneBatch)
{
    addDrug("01010001", "0101", "阿莫西林胶囊");
    addDrug("01010002", "0101", "头孢氨苄胶囊");
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    // enterText() acts like typing in the grid and updates dependent columns: a new MC rebuilds
    // the initials in JP, and a new JJ is carried into GZJ. Setting a cell with setValue() is the
    // plain way round this.
    master->enterText(0, "MC", "阿莫西林分散片");
    master->enterText(0, "JJ", "10");
    master->drugs().setCurrentRow(1);
    ASSERT_TRUE(master->deleteCurrent());
    ASSERT_TRUE(master->insertDrug());
    master->enterText(master->drugs().currentRow(), "MC", "感冒灵颗粒");
    EXPECT_TRUE(master->hasPendingChanges());
    ASSERT_TRUE(master->save());
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_FALSE(master->hasPendingChanges());
    const Db::Rows rows = env->db().select("select BM,MC,JP,JJ,GZJ from BM_YP order by BM");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("MC"), "阿莫西林分散片");
    // The initials run over the new MC followed by the unchanged TYMC and are cut to 20
    // characters. Here 7 and 6 characters give 13, so nothing is cut.
    EXPECT_EQ(rows[0].text("JP"), BLL_1::PinyinInitials("阿莫西林分散片阿莫西林胶囊").left(20));
    EXPECT_DOUBLE_EQ(rows[0].number("GZJ"), 10.0);
    EXPECT_EQ(rows[1].text("BM"), "01010003");
    // The new row has no TYMC yet, so its initials come from MC alone.
    EXPECT_EQ(rows[1].text("JP"), "GMLKL");
}

// A save that fails must leave the new row pending, so the user can correct the code and try
// again, and must leave the table with its one stored row.
TEST_P(DrugMasterTest, FailedSaveKeepsThePendingRows)
{
    addDrug("01010001", "0101", "阿莫西林胶囊");
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    ASSERT_TRUE(master->insertDrug());
    // Set with setValue() because enterText() would turn down a code that is already stored, and
    // the clash would never reach save().
    master->drugs().setValue(1, "BM", "01010001"); // another drug has that code meanwhile
    master->drugs().setValue(1, "MC", "布洛芬缓释胶囊");
    EXPECT_FALSE(master->save());
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因："));
    EXPECT_TRUE(master->hasPendingChanges());
    EXPECT_EQ(env->db().scalar("select count(*) from BM_YP").toInt(), 1);
}

// Changing a code takes the right YPBMTZ on top of YPTZ, and a code that another drug has is
// refused while typing. A refused entry leaves the old code in the cell.
TEST_P(DrugMasterTest, ChangedCodeUpdatesTheStoredRowAndNeedsItsRight)
{
    addDrug("01010001", "0101", "阿莫西林胶囊");
    addDrug("01010002", "0101", "头孢氨苄胶囊");
    loginAs("'YPTZ'");
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    master->enterText(0, "BM", "01010009");
    EXPECT_EQ(cell(0, "BM"), "01010001");
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有["));

    loginAs("'YPTZ','YPBMTZ'");
    master->enterText(0, "BM", "01010002");
    EXPECT_EQ(prompter().last(), "该编码已存在!");
    master->enterText(0, "BM", "01010009");
    ASSERT_TRUE(master->save());
    // Still two rows, and the name is found under the new code: the save located the stored row by
    // its old code and updated it, rather than inserting a second one.
    EXPECT_EQ(env->db().select("select BM from BM_YP order by BM").size(), 2u);
    EXPECT_EQ(env->db().scalar("select MC from BM_YP where BM='01010009'").toString(), "阿莫西林胶囊");
}

// The row is inserted before the rights are reduced, so that the refusal comes from save() itself.
// The refused save leaves the row pending, and the same row is written once YPTZ is there.
TEST_P(DrugMasterTest, SaveNeedsTheRightToSaveDrugs)
{
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    ASSERT_TRUE(master->insertDrug());
    loginAs("'SEE_ALL_YP'");
    EXPECT_FALSE(master->save());
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有["));
    EXPECT_EQ(env->db().scalar("select count(*) from BM_YP").toInt(), 0);
    loginAs("'YPTZ'");
    EXPECT_TRUE(master->save());
    EXPECT_EQ(env->db().scalar("select count(*) from BM_YP").toInt(), 1);
}

// deleteCurrent() looks for the drug's code in other tables and refuses if it is in use, naming
// the table by its display name. A drug in no other table is marked as deleted and leaves BM_YP
// with the next save().
TEST_P(DrugMasterTest, DrugOnABillLineCannotBeDeleted)
{
    addDrug("01010001", "0101", "阿莫西林胶囊");
    addDrug("01010002", "0101", "头孢氨苄胶囊");
    env->db().exec("insert into XSD_MX (ID, NB, XH, YPBM) values ('X1', 1, 1, '01010001')");
    // The display name is read from the same database that the test runs on, so the expected
    // message follows the name stored there.
    const QString table = env->db().scalar("select DisplayName from GG_TB_ZB where TableName='XSD_MX'").toString();
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    master->drugs().setCurrentRow(0);
    EXPECT_FALSE(master->deleteCurrent());
    EXPECT_EQ(prompter().last(), "该[药品]在[" + table + "]中已使用，不能删除！");
    EXPECT_EQ(listed(), QStringList({"01010001", "01010002"}));

    master->drugs().setCurrentRow(1);
    EXPECT_TRUE(master->deleteCurrent());
    EXPECT_EQ(env->db().scalar("select count(*) from BM_YP").toInt(), 2) << "written only by the save";
    ASSERT_TRUE(master->save());
    EXPECT_EQ(env->db().scalar("select BM from BM_YP").toString(), "01010001");
}

// The text may stand anywhere in the column: "gml" finds GMLKLGMLKL and also FFGMLP. A typed
// percent sign is an ordinary character, so "g%l" finds nothing, although as a wildcard it would
// match GMLKLGMLKL. An empty text sets no condition.
TEST_P(DrugMasterTest, FilterMatchesPinyinInitialsWithoutRegardToCase)
{
    addDrug("02010001", "0201", "感冒灵颗粒", "GMLKLGMLKL");
    addDrug("02010002", "0201", "感冒清热颗粒", "GMQRKL");
    addDrug("02010003", "0201", "板蓝根颗粒", "BLGKL");
    addDrug("02010004", "0201", "复方感冒灵片", "FFGMLP");
    struct Case {
        QString field, text;
        QStringList codes;
    } cases[] = {
        {"简拼", "gml", {"02010001", "02010004"}},
        {"全部", "gml", {"02010001", "02010004"}},
        {"名称", "感冒", {"02010001", "02010002", "02010004"}},
        {"简拼", "g%l", {}},
        {"简拼", "", {"02010001", "02010002", "02010003", "02010004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.field + "/" + c.text).toStdString());
        master->setFilter(c.field, c.text);
        master->reload();
        EXPECT_EQ(listed(), c.codes);
    }
}

TEST_P(DrugMasterTest, ListConditionsOfTreeMarketingStopAndHiddenDrugs)
{
    addDrug("01010001", "0101", "阿莫西林胶囊");
    // The "*" marks this drug as hidden. It is listed for the administrator and for operators with
    // SEE_ALL_YP, and left out for others.
    addDrug("01020001", "0102", "布洛芬缓释胶囊", {}, "*");
    addDrug("01020002", "0102", "对乙酰氨基酚片");
    addDrug("99", "", "无类别");
    addDrug("98", "%", "百分号类别");
    env->db().exec("update BM_YP set YXFL='新品' where BM='01020002'");
    env->db().exec("update BM_YP set QY_FLAG='F' where BM='01010001'");
    struct Case {
        const char *name;
        QString category, marketing;
        bool hideDisabled;
        QString rights; ///< empty: the administrator
        QStringList codes;
    } cases[] = {
        {"all", "%", "全部", false, "", {"01010001", "01020001", "01020002", "98", "99"}},
        {"stopped hidden", "%", "全部", true, "", {"01020001", "01020002", "98", "99"}},
        {"category", "01", "全部", false, "", {"01010001", "01020001", "01020002"}},
        {"no category", "??", "全部", false, "", {"99"}},
        {"percent category", "@@", "全部", false, "", {"98"}},
        {"marketing", "%", "新品", false, "", {"01020002"}},
        {"hidden without SEE_ALL_YP", "01", "全部", false, "'YPTZ'", {"01010001", "01020002"}},
        {"shown with SEE_ALL_YP", "01", "全部", false, "'SEE_ALL_YP'", {"01010001", "01020001", "01020002"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The administrator is recognised by the login name. QX_QT is not touched here, which does
        // no harm because the cases with rights of their own come last.
        if (c.rights.isEmpty())
            env->dm().SessionOperator.LoginName = "admin";
        else
            loginAs(c.rights);
        // The editor keeps its conditions between reloads, so each case sets all of them again,
        // including the empty filter text.
        master->setCategory(c.category, "x", true);
        master->setMarketing(c.marketing);
        master->setHideDisabled(c.hideDisabled);
        master->setFilter("全部", "");
        master->reload();
        EXPECT_EQ(listed(), c.codes);
    }
}

// Walks through the pages and gathers the codes. 23 rows at 5 a page make 5 pages, the last with 3
// rows. The set shows that no row came twice, and the sorted copy that each page goes on in code
// order where the one before ended.
TEST_P(DrugMasterTest, KeyedPagingReturnsEachRowOnce)
{
    // Stores the serials 1 to 23 once each but out of order: 4, 7, 10 up to 22, then 2, 5 and so
    // on. As 3 and 23 share no factor, no serial repeats. Insertion order therefore cannot pass
    // for code order.
    for (int i = 1; i <= 23; ++i)
        addDrug(QStringLiteral("0101%1").arg(i * 3 % 23 + 1, 4, 10, QLatin1Char('0')), "0101", "药");
    // The page size is taken from the ini when readSettings() runs, so the value must be written
    // before that call.
    env->dm().DefaultIni->WriteInteger(DrugMaster::kFormName, "PageSize", 5);
    master->readSettings();
    EXPECT_EQ(master->pageSize(), 5);
    master->reload();
    EXPECT_EQ(master->pageCount(), 5);
    EXPECT_EQ(master->recordCount(), 23);
    QStringList all;
    for (int p = 1; p <= master->pageCount(); ++p) {
        // Page 1 is asked for with First and the others with Next, since a keyed page is found
        // from the rows of the page before it.
        master->movePage(p == 1 ? DrugMaster::PageMove::First : DrugMaster::PageMove::Next);
        EXPECT_EQ(master->page(), p);
        all += listed();
    }
    EXPECT_EQ(all.size(), 23);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 23);
    QStringList sorted = all;
    sorted.sort();
    EXPECT_EQ(all, sorted);
    master->movePage(DrugMaster::PageMove::Last);
    EXPECT_EQ(listed().size(), 3);
    master->movePage(DrugMaster::PageMove::Next); // stays on the last page
    EXPECT_EQ(master->page(), 5);
}

// With ForcePage on, the global size of 20 is the upper limit. A larger ini value of 50 falls to
// 20, and so does 0; a smaller one of 10 is kept.
TEST_P(DrugMasterTest, ForcedPagingCapsThePageSize)
{
    TGlobalSettings &g = env->dm().GlobalSettings;
    g.ForcePage = true;
    g.PageSize[1] = 20;
    struct Case {
        int ini, expected;
    } cases[] = {{0, 20}, {50, 20}, {10, 10}};
    for (const Case &c : cases) {
        env->dm().DefaultIni->WriteInteger(DrugMaster::kFormName, "PageSize", c.ini);
        master->readSettings();
        EXPECT_EQ(master->pageSize(), c.expected) << c.ini;
    }
}

// The ID column holds seven-digit prefixes parted by commas. A typed list is kept as it is, while
// a full 20-digit code is cut to its first seven digits. JG_FLAG follows the column: "T" while it
// has content, "F" once it is emptied.
TEST_P(DrugMasterTest, SupervisionCodeColumnAndPrefixes)
{
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    ASSERT_TRUE(master->insertDrug());
    struct Case {
        QString typed, id, flag;
    } cases[] = {
        {"8123456,8223456", "8123456,8223456", "T"},
        {"81234567890123456789", "8123456", "T"},
        {"", "", "F"},
    };
    // The cases share one row, so the last one shows the flag going back from "T" to "F".
    for (const Case &c : cases) {
        master->enterText(0, "ID", c.typed);
        EXPECT_EQ(cell(0, "ID"), c.id) << c.typed.toStdString();
        EXPECT_EQ(cell(0, "JG_FLAG"), c.flag);
    }
    // Longer prefixes are cut to seven digits here too. An empty one in the middle keeps its place
    // as two commas in a row, so the prefixes read back at the same positions.
    master->setSupervisionPrefixes(0, {"812345678", "", "8323456"});
    EXPECT_EQ(cell(0, "ID"), "8123456,,8323456");
    EXPECT_EQ(master->supervisionPrefixes(0), QStringList({"8123456", "", "8323456"}));
    // When every prefix is empty the column becomes null, not a text of bare commas.
    master->setSupervisionPrefixes(0, {"", "", ""});
    EXPECT_TRUE(master->drugs().value(0, "ID").isNull());
    EXPECT_EQ(cell(0, "JG_FLAG"), "F");
}

TEST_P(DrugMasterTest, GrossMarginFollowsThePrices)
{
    struct Case {
        QVariant lsj, jj, mll;
    } cases[] = {
        {12.5, 10.0, 20.0}, {0.0, 10.0, {}}, {12.5, 0.0, {}}, {{}, 10.0, {}}, {3.0, 1.0, 66.67},
    };
    for (const Case &c : cases) {
        const QVariant m = DrugMaster::grossMargin(c.lsj, c.jj);
        EXPECT_EQ(m.isNull(), c.mll.isNull());
        if (!c.mll.isNull()) {
            EXPECT_DOUBLE_EQ(m.toDouble(), c.mll.toDouble());
        }
    }
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    ASSERT_TRUE(master->insertDrug());
    // With the cost entered first, the margin can be worked out only when the selling price
    // arrives.
    master->enterText(0, "JJ", "10");
    master->enterText(0, "LSJ", "12.50");
    EXPECT_DOUBLE_EQ(master->drugs().value(0, "MLL").toDouble(), 20.0);
}

// The paste fills the new row but keeps its generated code, as a copied 01010001 would clash at
// the save. The unsaved GG of the source row is copied too, so the copy is taken from the edited
// row and not from the table.
TEST_P(DrugMasterTest, RowCopyLeavesTheCodeAlone)
{
    addDrug("01010001", "0101", "阿莫西林胶囊");
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    master->enterText(0, "GG", "0.25g*24粒");
    master->copyRow();
    ASSERT_TRUE(master->canPaste());
    ASSERT_TRUE(master->insertDrug());
    master->pasteRow();
    EXPECT_EQ(cell(1, "BM"), "01010002");
    EXPECT_EQ(cell(1, "MC"), "阿莫西林胶囊");
    EXPECT_EQ(cell(1, "GG"), "0.25g*24粒");
}

// The question defaults to No, and then nothing changes. After Yes the initials are in the table
// without a call to save(). MC and TYMC hold the same name here, so AMXLJN appears twice.
TEST_P(DrugMasterTest, RegeneratedInitialsAreSaved)
{
    addDrug("01010001", "0101", "阿莫西林胶囊", "X");
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    master->regeneratePinyin(); // default No
    EXPECT_EQ(env->db().scalar("select JP from BM_YP").toString(), "X");
    prompter().answer(PromptButton::Yes);
    master->regeneratePinyin();
    EXPECT_EQ(prompter().last(), "生成简拼成功！");
    EXPECT_EQ(env->db().scalar("select JP from BM_YP").toString(), "AMXLJNAMXLJN");
}

// Both writes go to the same drug: the first creates its side row and the second has to replace
// the texts, so XZ reads back with the later value. No save() is needed in between.
TEST_P(DrugMasterTest, ExtraTextsAreWrittenAtOnceAndGoWithTheDrug)
{
    addDrug("01010001", "0101", "阿莫西林胶囊");
    EXPECT_EQ(master->readExtra("01010001").XZ, "") << "a drug without a side row reads empty texts";
    master->writeExtra("01010001", {"胶囊", "铝塑", "", "纸箱", "用于敏感菌所致的感染"});
    master->writeExtra("01010001", {"硬胶囊", "铝塑", "", "纸箱", "用于敏感菌所致的感染"});
    EXPECT_EQ(master->readExtra("01010001").XZ, "硬胶囊");
    EXPECT_EQ(master->readExtra("01010001").YT, "用于敏感菌所致的感染");
    env->db().exec("delete from YP_FB"); // a stored extra row would keep the drug in use
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    ASSERT_TRUE(master->deleteCurrent());
    ASSERT_TRUE(master->save());
    EXPECT_EQ(env->db().scalar("select count(*) from BM_YP").toInt(), 0);
}

// A reload would lose the pending row, so it asks first. The first message is checked, not the
// last, because the save that follows may report its own result.
TEST_P(DrugMasterTest, UnsavedRowsAreOfferedForSavingOnReload)
{
    master->setCategory("0101", "抗感染药", false);
    master->reload();
    ASSERT_TRUE(master->insertDrug());
    master->reload(); // default Yes saves
    EXPECT_EQ(prompter().texts().first(), "数据没有保存，现在保存吗？");
    EXPECT_EQ(env->db().scalar("select count(*) from BM_YP").toInt(), 1);
}

// Adds a local HTTP server that plays the trace service. A test calls serve() before it types a
// supervision code, since the look-up is sent from within enterText().
class DrugTraceTest : public DrugMasterTest {
protected:
    void serve(std::function<vmtest::HttpAnswer(const vmtest::HttpRequest &)> handler)
    {
        server = std::make_unique<vmtest::FakeHttpServer>(std::move(handler));
        // The server has to be running before this line, because its port becomes part of the base
        // address.
        env->dm().InstallSettings.DrugTraceBase = QStringLiteral("http://127.0.0.1:%1/api/").arg(server->port());
        env->dm().GlobalSettings.alihealth_ent_id = "E1";
    }
    void TearDown() override
    {
        // The time-out is set by a free function and outlives the editor, so a short value from
        // one test would otherwise reach the tests after it.
        BLL_2::SetHttpTimeout(30000);
        server.reset();
        DrugMasterTest::TearDown();
    }
    std::unique_ptr<vmtest::FakeHttpServer> server;
};

// The whole typed code goes to the service, while the cell keeps its seven-digit prefix. The
// answer fills columns that are still empty and leaves the name already there alone. A successful
// look-up shows no message.
TEST_P(DrugTraceTest, TraceCodeFillsTheEmptyNameColumns)
{
    serve([](const vmtest::HttpRequest &) {
        return vmtest::HttpAnswer{200, QByteArray(R"({"retcode":200,"retdata":{"product_name":"感冒灵","common_name":"感冒灵颗粒",")")
                                           + ApiService::kPackageSizeMember
                                           + R"(":"10g*9袋","form":"颗粒剂","manufacturer":"华康药业","approval_number":"国药准字Z1","unit":"盒"}})"};
    });
    master->setCategory("0201", "感冒清热类", false);
    master->reload();
    ASSERT_TRUE(master->insertDrug());
    master->drugs().setValue(0, "MC", "999感冒灵");
    master->enterText(0, "ID", "81234567890123456789");
    // A fatal check, as the next line reads the first request and must not run on an empty list.
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].params.value("code"), "81234567890123456789");
    EXPECT_EQ(cell(0, "ID"), "8123456");
    EXPECT_EQ(cell(0, "MC"), "999感冒灵") << "a filled column stays";
    EXPECT_EQ(cell(0, "TYMC"), "感冒灵颗粒");
    EXPECT_EQ(cell(0, "GG"), "10g*9袋");
    EXPECT_EQ(cell(0, "JXMC"), "颗粒剂");
    EXPECT_EQ(cell(0, "SCCJ"), "华康药业");
    EXPECT_EQ(cell(0, "PZWH"), "国药准字Z1");
    EXPECT_EQ(cell(0, "JLDW"), "盒");
    EXPECT_TRUE(prompter().empty());
}

// The answer takes 1500 ms and the time-out is 300 ms, so returning within 1400 ms proves that the
// call gave up instead of waiting. The typed code is still cut and flagged, the late name does not
// reach the row, and the user gets a warning.
TEST_P(DrugTraceTest, TraceTimeOutLeavesTheRowAsTyped)
{
    serve([](const vmtest::HttpRequest &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return vmtest::HttpAnswer{200, R"({"retcode":200,"retdata":{"product_name":"迟到"}})"};
    });
    BLL_2::SetHttpTimeout(300);
    master->setCategory("0201", "感冒清热类", false);
    master->reload();
    ASSERT_TRUE(master->insertDrug());
    const auto started = std::chrono::steady_clock::now();
    master->enterText(0, "ID", "81234567890123456789");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
    EXPECT_EQ(cell(0, "ID"), "8123456");
    EXPECT_EQ(cell(0, "JG_FLAG"), "T");
    EXPECT_TRUE(master->drugs().value(0, "MC").isNull());
    ASSERT_FALSE(prompter().empty());
    EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Warn);
}

// TEST_P only defines the bodies; they run for the parameters given here. The derived fixture is a
// suite of its own and needs its own line, and it does not repeat the tests of its base.
VM_INSTANTIATE_DB_TEST(DrugMasterTest);
VM_INSTANTIATE_DB_TEST(DrugTraceTest);

} // namespace
