// The side-table windows on screen: the split definition opened by the drug editor's key, its
// grid, keys and close question; Enter moving on in the assembly dialog; the bulk attribute
// window's modes, pages and the mark-up save in one transaction. With VM_SCREENSHOT set to a
// window's object name that window stays on screen for a look.
#include "forms/DrugSideTableDialogs.h"
#include "forms/DrugSideTableWindows.h"
#include "forms/DrugSideTables.h"
#include "forms/YPSplitForm.h"
#include "forms/YP_RelationForm.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using vmtest::DbTest;

namespace {

// The match is against one exact object name, so a run holds a single window for eight seconds and
// the other tests go through without a pause.
void showFor(QWidget *w)
{
    if (qEnvironmentVariable("VM_SCREENSHOT") != w->objectName())
        return;
    w->show();
    QTest::qWait(8000);
}

// Key presses and focus checks need an active window, so tests that type go through here first.
// The ASSERT leaves only this helper: on failure the calling test is marked failed but carries on.
void shown(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Compares the whole text, mnemonic included, and gives the first match or nullptr. The paging
// test dereferences the result directly, so a renamed button crashes that test instead of failing
// an expectation.
QPushButton *buttonWithText(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

class DrugSideTableFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp ends only that function. Without this check the inserts
        // below would run against a database that was never set up.
        if (IsSkipped())
            return;
        db().exec("insert into BM_YPLB (BM,MC,FL,CC,QY_FLAG) values ('01','西药','*',0,'T')");
        // Each row holds BM, MC, JLDW, JP and TM in that order. The codes sort P001, S001, S002,
        // S003, S004, and the paging test counts on both that order and the total of five.
        const char *drugs[][5] = {{"P001", "阿莫西林胶囊", "盒", "AMXLJN", "6901001"},
                                  {"S001", "阿莫西林胶囊(拆零)", "粒", "AMXLCL", "6901002"},
                                  {"S002", "维生素C片", "片", "WSSC", "6901003"},
                                  {"S003", "板蓝根颗粒", "袋", "BLGKL", "6901004"},
                                  {"S004", "布洛芬缓释胶囊", "盒", "BLFHSJN", "6901005"}};
        // Every drug starts with FD_PFJ 10, the value the mark-up test expects to read back after
        // its refused save.
        for (const auto &d : drugs)
            db().exec("insert into BM_YP (BM,MC,JLDW,JP,TM,GG,JXMC,CDMC,SCCJ,QY_FLAG,LB,FD_PFJ) "
                      "values (?,?,?,?,?,'0.25g*24粒','胶囊剂','河北','华北制药','T','01',10)",
                      {d[0], d[1], d[2], d[3], d[4]});
        DrugPicks() = {};
    }
    // The split test hangs a lambda on DrugPicks() that captures its local counter by reference.
    // The hooks outlive the test body, so they are emptied here, or a later test could call into a
    // variable that is gone.
    void TearDown() override
    {
        DrugPicks() = {};
        DbTest::TearDown();
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Finds the column by field name, so the tests keep working when grid columns are reordered.
    // The row is the position in the view's model, counted from 0.
    QModelIndex cell(TFormYPSplit &d, int row, const QString &field)
    {
        return d.DBGridEh1->view()->model()->index(row, d.DBGridEh1->gridLayout().indexOfField(field));
    }
};

TEST_P(DrugSideTableFormsTest, TheDrugEditorOpensTheSplitDefinitionByItsKey)
{
    DrugSideTableWindows::Register();
    ASSERT_TRUE(DrugSideTables::contains("TFormYPSplit"));
    QVariantMap taken;
    // Without a drug code nothing opens.
    EXPECT_EQ(DrugSideTables::open("TFormYPSplit", {{"BM", ""}}, taken, nullptr), 0);

    QString caption;
    // The timer has to be queued before open() is called, because open() does not return while the
    // modal dialog is up. The dialog's own event loop then fires the lambda, which notes the
    // caption and rejects the dialog so that open() can return.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormYPSplit *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        d->reject();
    });
    DrugSideTables::open("TFormYPSplit", {{"BM", "P001"}, {"MC", "阿莫西林胶囊"}}, taken, nullptr);
    // The call passes only the code and the name, so the unit 盒 in the caption has to come from
    // the stored P001 record. A rejected dialog hands nothing back, hence the empty map.
    EXPECT_EQ(caption, "药品拆零定义 － 品名：阿莫西林胶囊 单位：盒");
    EXPECT_TRUE(taken.isEmpty());
}

TEST_P(DrugSideTableFormsTest, SplitDialogGridKeysAndCloseQuestion)
{
    // One stored line with the whole cost share of 100 lets the test add a second line later and
    // watch how the share is divided on saving.
    db().exec("insert into YP_SPLIT (YPBM,SPLIT_YPBM,YPMC,JLDW,SPLIT_NUM,CBBL) values ('P001','S001','阿莫西林胶囊(拆零)','粒',24,100)");
    int picks = 0;
    // Stands in for the pick-list: it counts its calls and hands back S002. As the count is 1
    // after Ctrl+Enter, neither of the typed look-ups before it opened the list.
    DrugPicks().chooseDrug = [&](QString &code) {
        ++picks;
        code = "S002";
        return true;
    };
    TFormYPSplit d("P001", nullptr);
    EXPECT_EQ(d.lbHint->text(), "提示：当[分摊成本比例]为空或0时,系统自动取平均数补填");
    EXPECT_EQ(d.tbSave->text(), "保存[&S]");
    EXPECT_EQ(d.tbExit->text(), "退出[&E]");
    const GridLayout &g = d.DBGridEh1->gridLayout();
    QStringList titles;
    // Hidden columns are left out, so the list compared is what the user sees, in grid order.
    for (int c = 0; c < g.columnCount(); ++c)
        if (g.column(c).visible)
            titles << g.column(c).title;
    EXPECT_EQ(titles, (QStringList{"拆零药品|编码", "拆零药品|名称", "规格", "剂型", "产地", "生产厂家", "单位", "数量",
                                   "分摊成本比例(%)"}));
    EXPECT_EQ(cell(d, 0, "CBBL").data().toString(), "100.00");
    shown(d);

    // Enter on a navigator button presses it.
    auto *insert = d.findChild<QPushButton *>("nvInsert");
    insert->setFocus();
    QTest::keyClick(insert, Qt::Key_Return);
    // This is an ASSERT because everything below addresses row 1, the new line next to the stored
    // one.
    ASSERT_EQ(d.editor().rows().rowCount(), 2);

    // A typed code is looked up; an unknown one leaves the cell empty and the cursor on it.
    QTableView *view = d.DBGridEh1->view();
    view->setFocus();
    // The cursor starts in a different column on purpose. Only then does finding it on SPLIT_YPBM
    // afterwards prove that the failed look-up moved it there.
    view->setCurrentIndex(cell(d, 1, "CBBL"));
    view->model()->setData(cell(d, 1, "SPLIT_YPBM"), "nothing");
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    // Lets the event loop run before the cursor is read, so that a move posted by the look-up has
    // taken place.
    QTest::qWait(20);
    EXPECT_EQ(view->currentIndex(), cell(d, 1, "SPLIT_YPBM"));
    // Lower-case wssc matches the stored JP value WSSC, so the look-up ignores case; the cell ends
    // up holding the code S002, not the text typed.
    view->model()->setData(cell(d, 1, "SPLIT_YPBM"), "wssc");
    EXPECT_EQ(d.editor().rows().value(1, "SPLIT_YPBM").toString(), "S002");

    // Ctrl+Enter in the grid opens the drug pick-list for the current row.
    view->setCurrentIndex(cell(d, 1, "YPMC"));
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(picks, 1);

    // Closing with the unsaved row asks; No keeps the dialog.
    prompter().clear();
    d.tbExit->click();
    EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_TRUE(d.isVisible());
    showFor(&d);
    // Row 0 takes 60 while the new row's share stays blank. Saving fills the blank with what is
    // left of 100, so S002 is stored with 40, all of the remainder because it is the only blank
    // line.
    view->model()->setData(cell(d, 0, "CBBL"), "60");
    d.tbSave->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_DOUBLE_EQ(db().scalar("select CBBL from YP_SPLIT where SPLIT_YPBM='S002'").toDouble(), 40);
    // Emptied after the save message, so that an empty prompter below proves the second exit asked
    // nothing.
    prompter().clear();
    d.tbExit->click();
    EXPECT_TRUE(prompter().empty());
    EXPECT_FALSE(d.isVisible());
}

TEST_P(DrugSideTableFormsTest, DialogCaptionsNameTheDrug)
{
    const Db::Row row = db().first("select * from BM_YP where BM='P001'");
    QVariantMap drug;
    // Column names are put in upper case because PostgreSQL folds unquoted names to lower case;
    // the windows then get the same keys from either database.
    for (int i = 0; i < row.count(); ++i)
        drug.insert(row.columnName(i).toUpper(), row.value(i));
    db().exec("insert into YP_KB (YPBM,XH,KBBM,KBMC,KBSL) values ('P001',1,'S002','维生素C片',2)");
    db().exec("insert into YP_ASS (YPBM,ASS_YPBM,YPMC,ASS_NUM) values ('P001','S003','板蓝根颗粒',1)");
    TFormZL_InputPrice prices(drug, nullptr);
    TFormZL_InputKCYJ limits(drug, nullptr);
    TFormZL_InputHWBH shelves(drug, nullptr);
    TFormZL_InputKbxs bundle(drug, nullptr);
    TFormZL_InputYPDM barcodes(drug, nullptr);
    TFormYPAssemble assembly("P001", nullptr);
    TFormChoiceYbCode insurance("阿莫西林", nullptr);
    TFormCheckError check(nullptr);
    TFormCX_GHS suppliers("阿莫西林胶囊", "P001", nullptr);
    // Captions are compared character by character. Some use the ASCII colon and others the
    // full-width one, so keep each as it stands when adding a window.
    const struct {
        QWidget *dialog;
        const char *caption;
    } cases[] = {
        {&prices, "分部门药品售价设置 - 品名:阿莫西林胶囊"},
        {&limits, "分部门库存预警设置 - 品名:阿莫西林胶囊"},
        {&shelves, "分仓库货位编号设置 - 品名:阿莫西林胶囊"},
        {&bundle, "捆绑销售设置 - 品名：阿莫西林胶囊"},
        {&barcodes, "一品多码设置 - 品名:阿莫西林胶囊"},
        {&assembly, "药品组装定义 － 品名：阿莫西林胶囊 单位：盒"},
        {&insurance, "<<医保药品信息>>选择窗口"},
        {&check, "药品信息检测"},
        {&suppliers, "供货商 - 阿莫西林胶囊"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.dialog->windowTitle(), c.caption);
        showFor(c.dialog);
    }
}

TEST_P(DrugSideTableFormsTest, EnterMovesOnInTheAssemblyDialog)
{
    TFormYPAssemble d("P001", nullptr);
    shown(d);
    d.edFY->setFocus();
    // In a QDialog an unhandled Return goes on to the default button, which may close it. The test
    // therefore checks both that the focus left the box and that the dialog is still up.
    QTest::keyClick(d.edFY, Qt::Key_Return);
    EXPECT_FALSE(d.edFY->hasFocus());
    EXPECT_TRUE(d.isVisible());
    showFor(&d);
}

TEST_P(DrugSideTableFormsTest, BulkWindowModesAndPages)
{
    // The caption alone selects the mode. In this table only the mark-up and commission modes have
    // the second, editable grid; for the others DBGridEh2 must stay null, so callers have to test
    // it before use.
    const struct {
        const char *caption;
        DrugAttributeList::Mode mode;
        const char *item;
        bool editPage;
    } cases[] = {
        {"价格生成幅度", DrugAttributeList::Mode::MarkUps, "", true},
        {"提成率(额)", DrugAttributeList::Mode::Commissions, "", true},
        {"药品售价设置", DrugAttributeList::Mode::Prices, "ZQ_YPSJ", false},
        {"货位编号设置", DrugAttributeList::Mode::Shelves, "ZQ_HWBH", false},
        {"库存预警设置", DrugAttributeList::Mode::StockLimits, "ZQ_KCYJ", false},
        {"捆绑销售设置", DrugAttributeList::Mode::Bundles, "ZQ_KBXS", false},
        {"一品多码设置", DrugAttributeList::Mode::Barcodes, "ZQ_YPDM", false},
        {"药品图片设置", DrugAttributeList::Mode::Pictures, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(DrugAttributeList::ModeOfText(c.caption), c.mode);
        EXPECT_EQ(DrugAttributeList::SideTableItem(c.mode), c.item);
        TFormYP_Relation w(c.caption);
        EXPECT_EQ(w.windowTitle(), c.caption);
        EXPECT_EQ(w.DBGridEh2 != nullptr, c.editPage);
    }

    TFormYP_Relation w("药品售价设置");
    // Five drugs at two a page make three pages: P001 and S001, S002 and S003, then S004 alone.
    // The last page thus has one row, and one step back begins at S002.
    w.edPageSize->setValue(2);
    w.btQueryClick();
    ASSERT_EQ(w.list().rows().rowCount(), 2);
    EXPECT_EQ(w.list().rows().value(0, "BM").toString(), "P001");
    buttonWithText(&w, "尾页")->click();
    ASSERT_EQ(w.list().rows().rowCount(), 1);
    EXPECT_EQ(w.list().rows().value(0, "BM").toString(), "S004");
    buttonWithText(&w, "上页")->click();
    EXPECT_EQ(w.list().rows().value(0, "BM").toString(), "S002");
    // The query is run while page 2 is showing. The filter leaves a single match, which exists
    // only on page 1, so the query must go back to the first page to show it.
    w.edFilter->setText("板蓝根");
    w.btQueryClick();
    ASSERT_EQ(w.list().rows().rowCount(), 1);
    EXPECT_EQ(w.list().rows().value(0, "BM").toString(), "S003");
}

TEST_P(DrugSideTableFormsTest, MarkUpSaveIsOneTransaction)
{
    // A refusal on the second drug's row must take the first row's change back with it.
    if (env->kind() == Db::Kind::SQLite) {
        // In SQLite raise(abort) undoes just the failing statement and leaves the transaction
        // open. The first row's update goes away only if the save rolls back itself.
        db().exec("create trigger refuse_markup before update on BM_YP when new.FD_PFJ=999 "
                  "begin select raise(abort,'refused'); end");
    } else {
        // PostgreSQL triggers need a separate function. Its body is an SQL string here, so the
        // quotes around the message are doubled.
        db().exec("create function refuse_markup() returns trigger language plpgsql as "
                  "'begin if new.FD_PFJ=999 then raise exception ''refused''; end if; return new; end'");
        db().exec("create trigger refuse_markup before update on BM_YP for each row execute function refuse_markup()");
    }
    TFormYP_Relation w("价格生成幅度");
    ASSERT_NE(w.DBGridEh2, nullptr);
    EXPECT_EQ(w.btSet->text(), "设置[&S]");
    // The same button has two roles: the first click opens the page for editing and changes the
    // text to save, the next one stores the edits.
    w.btSetClick();
    EXPECT_EQ(w.btSet->text(), "保存[&S]");
    QAbstractItemModel *m = w.DBGridEh2->view()->model();
    const int fd = w.DBGridEh2->gridLayout().indexOfField("FD_PFJ");
    ASSERT_GE(fd, 0);
    // The code and name are not edited on this page.
    EXPECT_FALSE(m->setData(m->index(0, 0), "X"));
    m->setData(m->index(0, fd), 15);
    // Row 0 is P001 and row 1 is S001. The update to 15 passes and the one to 999 hits the
    // trigger, so P001 must read 10 again afterwards.
    m->setData(m->index(1, fd), 999);
    w.btSetClick();
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因：")) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("select FD_PFJ from BM_YP where BM='P001'").toDouble(), 10);

    // Only the refused value is corrected. P001 still reaches 15 in the database, which shows that
    // a failed save keeps the pending edits in the grid for another try.
    m->setData(m->index(1, fd), 20);
    w.btSetClick();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_DOUBLE_EQ(db().scalar("select FD_PFJ from BM_YP where BM='P001'").toDouble(), 15);
    EXPECT_DOUBLE_EQ(db().scalar("select FD_PFJ from BM_YP where BM='S001'").toDouble(), 20);
    EXPECT_FALSE(w.list().hasPendingChanges());
    showFor(&w);
}

} // namespace

// TEST_P bodies run only through an instantiation, so this line is what gives the suite its
// database parameters.
VM_INSTANTIATE_DB_TEST(DrugSideTableFormsTest);
