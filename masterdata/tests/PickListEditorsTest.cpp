// In-list editing of the partner, code-table, manufacturer and disease pick-lists.
#include "MasterDataTestBase.h"

#include "CodeTableEditor.h"
#include "PickListEditors.h"
#include "PickListRows.h"

using namespace CodePickLists;

namespace {

// SetUp declares these columns of BM_WLDW to the row model before the editor is built over it and
// before open() loads a page.
const QStringList kPartnerFields = {"BM", "MC", "JP", "DWLX", "LB", "DH", "SJ", "LLBM", "LLR", "XYTS", "DJRQ",
                                    "QY_FLAG", "HYJB", "SYJG", "SYZK", "SB_FLAG", "SJ_FLAG"};

} // namespace

// Fixture in which one row model and one partner editor share the same rows. Cases load a page
// with open(), change cells through type() or the editor, then compare the model, the recorded
// prompts and the table. The code-table, manufacturer and disease cases build their own editors
// and use only the database and the prompter from here.
class PickListEditorsTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be tested
        // again before the database is touched.
        if (IsSkipped())
            return;
        clearDiseases(); // each case brings its own
        TSessionOperator &op = env->dm().SessionOperator;
        // New partners must carry this operator and department: the insert case expects LLR "0007"
        // and LLBM "01".
        op.Code = "0007";
        op.Department = "01";
        // LX is the partner kind and FL the parent category, "*" at the top. Only 102 has a child,
        // 10201, so 102 is refused as a place to insert while 101, 10201, 301 and 401 are
        // accepted.
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('101','药品批发',1,'*',0,'T')");
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('102','器械',1,'*',0,'T')");
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('10201','器械一部',1,'102',1,'T')");
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('301','金卡会员',3,'*',0,'T')");
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('401','散客',4,'*',0,'T')");
        // Exactly these levels, whatever the installation brings.
        db().exec("delete from BM_HYJB");
        // The one member level supplies the defaults a new partner of kind 3 is checked for: HYJB
        // 01, SYJG 会员价, SYZK 95 and SB_FLAG T.
        db().exec("insert into BM_HYJB(BM,MC,ZK,JG,SB_FLAG,SJ_FLAG) values('01','金卡',95,'会员价','T','F')");
        rows.declareTableFields(db(), "BM_WLDW", kPartnerFields);
        edits = std::make_unique<PartnerListEditor>(rows);
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Writes straight to the table, past the editor. Rows already loaded do not show the partner
    // until the next open(), and its JP, SYZK and the other columns not named stay unset.
    void addPartner(const QString &bm, int dwlx, const QString &lb, const QString &mc = "某单位")
    {
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,QY_FLAG) values(?,?,?,?,'T')", {bm, mc, dwlx, lb});
    }
    /// The list's page: the partners of the kind and category, as the pick-list reads them.
    void open(int kind, const QString &category)
    {
        // The category is a prefix: "102" also reads partners of 10201, and "%" reads every
        // category of the kind. Reloading replaces the page, so edits not yet saved are gone
        // afterwards.
        rows.reload(db().select("select * from BM_WLDW where DWLX=? and LB like ? order by BM", {kind, category + "%"}));
        edits->setKind(kind);
        edits->setCategory(category);
    }
    /// A typed cell, as the grid stores it.
    bool type(int row, const QString &field, const QString &text)
    {
        // Returns what setData returns: false means the model refused the text and kept the old
        // value, as it does for a duplicate code.
        return rows.setData(rows.index(row, rows.indexOfField(field)), text, Qt::EditRole);
    }
    // Replaces the whole rights list instead of adding to it, so each call must name every right
    // that is still wanted, each in its own single quotes.
    void grant(const QString &rights)
    {
        env->dm().SessionOperator.LoginName = "zhang";
        env->dm().SessionOperator.QX_QT = rights;
    }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
    // Builds the expected refusal from the right's name in GG_QX, so the cases depend on the key
    // and not on the wording stored for it.
    QString rightRefusal(const QString &key)
    {
        return "对不起，您没有[" + db().scalar("select MC from GG_QX where ZJF=?", {key}).toString() +
               "]！\r\r请在[系统维护->权限设置->其它]中设置！";
    }

    PartnerRows rows;
    // Declared after rows and therefore destroyed before it; the editor was constructed on that
    // model.
    std::unique_ptr<PartnerListEditor> edits;
};

TEST_P(PickListEditorsTest, NewPartnerTakesTheNextCodeAndTheDefaultsOfItsKind)
{
    if (IsSkipped())
        return;
    // With 1010003 as the only partner the next code is 1010004, one above the highest and not one
    // above the number of rows. An empty category starts at 0001, as in 4010001.
    addPartner("1010003", 1, "101");
    struct Case {
        int kind;
        QString category, code, syjg, syzk, hyjb, sb;
    } cases[] = {
        {1, "101", "1010004", "", "", "", "F"},
        {4, "401", "4010001", "零售价", "100", "", "F"},
        {3, "301", "3010001", "会员价", "95", "01", "T"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        open(c.kind, c.category);
        const int row = edits->insertPartner();
        ASSERT_GE(row, 0);
        EXPECT_EQ(rows.text(row, "BM"), c.code);
        EXPECT_EQ(rows.text(row, "LB"), c.category);
        EXPECT_EQ(rows.value(row, "DWLX").toInt(), c.kind);
        EXPECT_EQ(rows.value(row, "XYTS").toInt(), 360);
        // A constant date can only match while the test environment supplies the day; the
        // machine's clock would not give it.
        EXPECT_EQ(rows.value(row, "DJRQ").toDate(), QDate(2024, 6, 10));
        EXPECT_EQ(rows.text(row, "LLR"), "0007");
        EXPECT_EQ(rows.text(row, "LLBM"), "01");
        EXPECT_EQ(rows.text(row, "QY_FLAG"), "T");
        EXPECT_EQ(rows.text(row, "SYJG"), c.syjg);
        // An unset discount compares as an empty text. A set one goes through double, so 95 and
        // 95.00 both compare as "95" whatever form the database returns.
        EXPECT_EQ(rows.text(row, "SYZK").isEmpty() ? "" : QString::number(rows.value(row, "SYZK").toDouble()), c.syzk);
        EXPECT_EQ(rows.text(row, "HYJB"), c.hyjb);
        EXPECT_EQ(rows.text(row, "SB_FLAG"), c.sb);
        EXPECT_EQ(rows.currentRow(), row);
    }
}

TEST_P(PickListEditorsTest, SeveralNewPartnersBeforeASaveGetSuccessiveCodesAndAreWrittenTyped)
{
    if (IsSkipped())
        return;
    open(4, "401");
    const int a = edits->insertPartner();
    // Nothing of category 401 is in the table yet, so the second code can only be 4010002 if the
    // unsaved first row is counted too.
    const int b = edits->insertPartner();
    EXPECT_EQ(rows.text(a, "BM"), "4010001");
    EXPECT_EQ(rows.text(b, "BM"), "4010002");
    type(a, "MC", "张三丰");
    type(b, "MC", "李四");
    ASSERT_TRUE(edits->save(false));
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(count("select count(*) from BM_WLDW where LB='401'"), 2);
    const Db::Row saved = db().first("select * from BM_WLDW where BM='4010001'");
    EXPECT_EQ(saved.text("MC"), "张三丰");
    // JP was never typed: the initials came from entering the name and were saved with it.
    EXPECT_EQ(saved.text("JP"), "ZSF");
    EXPECT_EQ(saved.value("SYZK").toDouble(), 100.0);
    EXPECT_EQ(saved.integer("XYTS"), 360);
    EXPECT_FALSE(rows.hasPendingChanges());
}

TEST_P(PickListEditorsTest, InsertNeedsALowestLevelCategory)
{
    if (IsSkipped())
        return;
    const struct {
        QString category, message;
    } cases[] = {
        {"%", "请先在左侧窗口中选择具体的[供货商类别]！"},
        {"102", "请先在左侧窗口中选择[102.器械]的最下一级类别！"},
    };
    for (const auto &c : cases) {
        open(1, c.category);
        // A refusal returns -1 and must leave the page without a new row, which the row count
        // below confirms.
        EXPECT_EQ(edits->insertPartner(), -1);
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
        EXPECT_EQ(rows.rowCount(), 0);
    }
    open(1, "10201");
    EXPECT_EQ(edits->insertPartner(), 0);
    // The code is the category followed by a four-digit number: 10201 and 0001.
    EXPECT_EQ(rows.text(0, "BM"), "102010001");
}

TEST_P(PickListEditorsTest, DeleteGuardsByKind)
{
    if (IsSkipped())
        return;
    addPartner("1010001", 1, "101");
    addPartner("1010002", 1, "101");
    addPartner("3010001", 3, "301");
    // A payment slip that refers to 1010001 is enough to block its deletion; 1010002 has none.
    db().exec("insert into FKD_ZB(ID,DWBM) values('FK1','1010001')");

    open(1, "101");
    EXPECT_FALSE(edits->deletePartner(0));
    EXPECT_EQ(prompter().last(), "该[往来单位]在[付款单]中已使用，不能删除！");
    EXPECT_TRUE(edits->deletePartner(1));
    EXPECT_EQ(count("select count(*) from BM_WLDW where BM='1010002'"), 1); // waits for the save
    ASSERT_TRUE(edits->save(true));
    EXPECT_EQ(count("select count(*) from BM_WLDW where BM='1010002'"), 0);
    EXPECT_EQ(count("select count(*) from BM_WLDW where BM='1010001'"), 1);

    // The right to edit members does not include deleting them. Only the second grant, which adds
    // HY_Delete, lets the same row go.
    grant("'HY_SEE','HY_BJ'");
    open(3, "301");
    EXPECT_FALSE(edits->deletePartner(0));
    EXPECT_EQ(prompter().last(), rightRefusal("HY_Delete"));
    EXPECT_EQ(rows.rowCount(), 1);
    grant("'HY_SEE','HY_BJ','HY_Delete'");
    EXPECT_TRUE(edits->deletePartner(0));
}

TEST_P(PickListEditorsTest, SaveChecksEveryRowAndWritesNothingOnAMissingItem)
{
    if (IsSkipped())
        return;
    addPartner("1010001", 1, "101");
    open(1, "101");
    // A valid edit on another row: if the save wrote rows as it checked them, this name would
    // reach the table before the faulty row was found.
    type(0, "MC", "改过的名称");
    const struct {
        QString bm, lb, message;
    } cases[] = {
        {"", "", "当前行的[编码]还没有填呢！"},
        {"1010009", "", "当前行的[类别]还没有填呢！"},
    };
    for (const auto &c : cases) {
        const int row = edits->insertPartner();
        // An empty text in the table of cases stands for a null cell. In the first case code and
        // category are both null, and the code is the one reported.
        rows.setValue(row, "BM", c.bm.isEmpty() ? QVariant() : QVariant(c.bm));
        rows.setValue(row, "LB", c.lb.isEmpty() ? QVariant() : QVariant(c.lb));
        // Moves the cursor off the faulty row, so that finding it there afterwards proves the
        // failed save moved it.
        rows.setCurrentRow(0);
        EXPECT_FALSE(edits->save(false));
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(edits->failedRow(), row);
        EXPECT_EQ(rows.currentRow(), row);
        EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='1010001'").toString(), "某单位");
        // The faulty row has to go before the next case, or its missing item would still make the
        // save fail.
        rows.removeRow(row);
    }
}

TEST_P(PickListEditorsTest, AFailedSaveRollsBackEveryRowAndKeepsTheEdits)
{
    if (IsSkipped())
        return;
    addPartner("1010001", 1, "101");
    open(1, "101");
    type(0, "MC", "改过的名称");
    const int row = edits->insertPartner();
    type(row, "MC", "新单位");
    // Another user takes the proposed code meanwhile.
    addPartner(rows.text(row, "BM"), 1, "101", "别人的单位");
    EXPECT_FALSE(edits->save(false));
    // Only the first five characters, the fixed heading, are compared; the rest of the message is
    // left open.
    EXPECT_EQ(prompter().lastRecord()->text.left(5), "保存失败！");
    // Row 0 was valid by itself, yet its new name must not stay in the table when the insert of
    // the other row fails.
    EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='1010001'").toString(), "某单位");
    EXPECT_TRUE(rows.hasPendingChanges());
    EXPECT_EQ(rows.text(0, "MC"), "改过的名称");
}

TEST_P(PickListEditorsTest, MembersNeedTheEditRightToSaveAndAreNotOfferedASaveWithoutIt)
{
    if (IsSkipped())
        return;
    addPartner("3010001", 3, "301");
    grant("'HY_SEE'");
    open(3, "301");
    type(0, "MC", "王五");
    EXPECT_FALSE(edits->save(false));
    EXPECT_EQ(prompter().last(), rightRefusal("HY_BJ"));
    // Drops the refusal just recorded, so that an empty prompter afterwards means beforeQuery()
    // asked nothing.
    prompter().clear();
    EXPECT_TRUE(edits->beforeQuery()); // no question: the edits go with the read
    EXPECT_TRUE(prompter().empty());
    EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='3010001'").toString(), "某单位");
}

TEST_P(PickListEditorsTest, TheSaveQuestionBeforeAReadAndTheCloseQuestion)
{
    if (IsSkipped())
        return;
    addPartner("1010001", 1, "101");
    open(1, "101");
    EXPECT_TRUE(edits->beforeQuery());
    EXPECT_TRUE(edits->closeQuery());
    EXPECT_TRUE(prompter().empty());

    type(0, "MC", "甲");
    // Answers are scripted before the call that asks. No lets the read go ahead without writing,
    // but the edit stays pending in the model, which is why the Yes further down can still save 甲.
    prompter().answer(PromptButton::No);
    EXPECT_TRUE(edits->beforeQuery());
    EXPECT_EQ(prompter().last(), "数据没有保存，现在保存吗？");
    EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='1010001'").toString(), "某单位");

    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(edits->beforeQuery());
    EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='1010001'").toString(), "甲");
    EXPECT_NE(prompter().last(), "保存成功！"); // only the explicit save says so

    // Yes with a row that fails its check: no read.
    const int row = edits->insertPartner();
    rows.setValue(row, "LB", QVariant());
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(edits->beforeQuery());
    EXPECT_EQ(prompter().last(), "当前行的[类别]还没有填呢！");

    // No answer is scripted for this question, so the preselected No decides and closing is
    // refused.
    EXPECT_FALSE(edits->closeQuery()); // No is preselected
    EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_EQ(prompter().lastRecord()->defaultButton, PromptButton::No);
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(edits->closeQuery());
}

TEST_P(PickListEditorsTest, TypedCodesAndNamesOfPartners)
{
    if (IsSkipped())
        return;
    addPartner("1010001", 1, "101");
    addPartner("1010002", 1, "101");
    open(1, "101");
    // Row 0 already has this code. The cell is refused while typing, before any save, and keeps
    // 1010002.
    EXPECT_FALSE(type(1, "BM", "1010001"));
    EXPECT_EQ(prompter().last(), "该编码已存在!");
    EXPECT_EQ(rows.text(1, "BM"), "1010002");
    EXPECT_TRUE(type(1, "BM", "1010099"));

    // The initials follow the name, never longer than their column.
    type(0, "MC", "河北省石家庄市医药药材有限责任公司");
    // The name has 17 characters, but the initials stop after the tenth, at 河北省石家庄市医药药.
    EXPECT_EQ(rows.text(0, "JP"), "HBSSJZSYYY");

    // 简拼 writes the initials of every loaded row in one transaction.
    db().exec("update BM_WLDW set MC='华北制药',JP=null where BM='1010002'");
    open(1, "101");
    // The regeneration asks for confirmation first, so the Yes must be waiting.
    prompter().answer(PromptButton::Yes);
    edits->regeneratePinyin();
    EXPECT_EQ(prompter().last(), "生成简拼成功！");
    EXPECT_EQ(db().scalar("select JP from BM_WLDW where BM='1010002'").toString(), "HBZY");
    // These are the initials of the stored name 某单位. The long name typed earlier was never saved
    // and went with the reload.
    EXPECT_EQ(db().scalar("select JP from BM_WLDW where BM='1010001'").toString(), "MDW");
}

// ---- the unpaged lists --------------------------------------------------------------------------

TEST_P(PickListEditorsTest, CodeTableListProposesTheNextCodeAndNeedsAName)
{
    if (IsSkipped())
        return;
    // An empty table makes the first proposed code 01.
    db().exec("delete from BM_JX");
    auto editor = CodeTableListEditor("BM_JX");
    editor->openNode("%");
    ASSERT_EQ(editor->rows().rowCount(), 0);
    int row = editor->insertRow();
    EXPECT_EQ(editor->rows().value(row, "BM").toString(), "01");
    EXPECT_EQ(editor->rows().value(row, "QY_FLAG").toString(), "T");
    // Code and flag were filled in by the insert, so the name is the only item left to complain
    // about.
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(prompter().last(), "当前行的[名称]还没有填呢！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    // Entered with the edit role, as from the grid, which also fills JP with the initials.
    editor->rows().setData(editor->rows().index(row, editor->rows().indexOfField("MC")), "片剂", Qt::EditRole);
    EXPECT_EQ(editor->rows().value(row, "JP").toString(), "PJ");
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(prompter().last(), "保存成功！");

    for (int i = 2; i <= 17; ++i)
        db().exec("insert into BM_JX(BM,MC,QY_FLAG) values(?,?,'T')", {QString("%1").arg(i, 2, 10, QChar('0')), "剂型"});
    // The rows 02 to 17 were written directly to the table, so the list is read again before the
    // next code, 18, is proposed.
    editor->openNode("%");
    row = editor->insertRow();
    EXPECT_EQ(editor->rows().value(row, "BM").toString(), "18");

    // A table name cannot be bound as a parameter, so a text that is more than a name must be
    // rejected with an exception when the editor is made.
    EXPECT_THROW(CodeTableListEditor("BM_JX;drop table BM_JX"), std::invalid_argument);
}

TEST_P(PickListEditorsTest, ManufacturerAndDiseaseListsInsertUnderALeafOfTheirTree)
{
    if (IsSkipped())
        return;
    // Region 01 has the child 0101, so 01 is refused and 0101 accepted. The existing manufacturer
    // 0101001 makes the next code 0101002.
    db().exec("insert into BM_DQ(BM,MC,FL,QY_FLAG) values('01','华北','*','T')");
    db().exec("insert into BM_DQ(BM,MC,FL,QY_FLAG) values('0101','河北','01','T')");
    db().exec("insert into BM_JBLB(BM,MC,FL,CC,QY_FLAG) values('01','呼吸系统','*',0,'T')");
    db().exec("insert into BM_SCCJ(BM,MC,DQ,QY_FLAG) values('0101001','华北制药','0101','T')");
    struct Case {
        std::function<std::unique_ptr<CodeTableEditor>()> make;
        QString root, rootMessage, parent, parentMessage, leaf, parentColumn, code;
    } cases[] = {
        {ManufacturerListEditor, "%", "请先在左侧窗口中选择具体的[地区资料]！", "01",
         "请先在左侧窗口中选择[01.华北]的最下一级类别！", "0101", "DQ", "0101002"},
        {DiseaseListEditor, "%", "请先在左侧窗口中选择具体的[疾病类别]！", "", "", "01", "LB", "010001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parentColumn.toStdString());
        auto editor = c.make();
        editor->openNode(c.root);
        EXPECT_EQ(editor->insertRow(), -1);
        EXPECT_EQ(prompter().last(), c.rootMessage);
        if (!c.parent.isEmpty()) {
            editor->openNode(c.parent);
            EXPECT_EQ(editor->insertRow(), -1);
            EXPECT_EQ(prompter().last(), c.parentMessage);
        }
        editor->openNode(c.leaf);
        const int row = editor->insertRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(editor->rows().value(row, "BM").toString(), c.code);
        EXPECT_EQ(editor->rows().value(row, c.parentColumn).toString(), c.leaf);
        // Without its region or category the row is not saved; the code is reported first.
        editor->rows().setValue(row, c.parentColumn, QVariant());
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(prompter().last(), c.parentColumn == "DQ" ? "当前行的[地区]还没有填呢！" : "当前行的[类别]还没有填呢！");
        // The region or category is still missing as well, so this message shows that the code is
        // checked before it.
        editor->rows().setValue(row, "BM", QVariant());
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(prompter().last(), "当前行的[编码]还没有填呢！");
    }
}

TEST_P(PickListEditorsTest, ADiseaseInUseIsNotDeleted)
{
    if (IsSkipped())
        return;
    db().exec("insert into BM_JBLB(BM,MC,FL,CC,QY_FLAG) values('01','呼吸系统','*',0,'T')");
    db().exec("insert into BM_JB(BM,MC,LB,QY_FLAG) values('010001','感冒','01','T')");
    db().exec("insert into BM_JB(BM,MC,LB,QY_FLAG) values('010002','咳嗽','01','T')");
    // The prescription refers to the disease through JBBM, which blocks the deletion of 010001
    // only.
    db().exec("insert into CFD_ZB(ID,JBBM) values('CF1','010001')");
    auto editor = DiseaseListEditor();
    editor->openNode("01");
    ASSERT_EQ(editor->rows().rowCount(), 2);
    EXPECT_FALSE(editor->deleteRow(0));
    EXPECT_EQ(prompter().last(), "该[疾病]在[处方单]中已使用，不能删除！");
    // The refused deletion left row 0 in place, so index 1 is still 010002. The table changes with
    // the save that follows.
    EXPECT_TRUE(editor->deleteRow(1));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(count("select count(*) from BM_JB"), 1);
    EXPECT_EQ(db().scalar("select BM from BM_JB").toString(), "010001");
}

// TEST_P only defines the cases; this instantiation gives them the database kinds to run on.
VM_INSTANTIATE_DB_TEST(PickListEditorsTest);
