// The organisation editors' windows on a demo account set: trees and rows, the questions about
// unsaved changes, the operator's view of the shop credentials, posts and filters.
#include "forms/OrganisationWindows.h"
#include "forms/ZL_BMForm.h"
#include "forms/ZL_CKForm.h"
#include "forms/ZL_DQForm.h"
#include "forms/ZL_JSFSForm.h"
#include "forms/ZL_PYForm.h"
#include "forms/ZL_SCCJForm.h"
#include "forms/ZL_YGForm.h"

#include "OrganisationEditors.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// VM_SCREENSHOT=1 shows the window for a few seconds, to look at it on a screen.
void showIfAsked(QWidget &w)
{
    // Any value counts here, even an empty one. The window is not hidden afterwards, so the rest
    // of the test then works on a visible window.
    if (!qEnvironmentVariableIsSet("VM_SCREENSHOT"))
        return;
    w.resize(1280, 640);
    w.show();
    QTest::qWait(5000);
}

// Compares the code kept in the first column's UserRole, not the text shown. The walk covers every
// level, collapsed ones too, but finds only nodes already loaded: a parent's children must be
// loaded first, or the result is nullptr.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &data)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == data)
            return *it;
    return nullptr;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own environment,
// prompter included.
class OrganisationWindowsTest : public testing::Test {
protected:
    vmtest::TestEnv env{Db::Kind::SQLite, true};
};

TEST_F(OrganisationWindowsTest, EveryItemIsRegistered)
{
    OrganisationWindows::Register();
    const WindowRegistry &r = WindowRegistry::instance();
    for (const char *item : {"ZL_BM", "ZL_CK", "ZL_YG", "ZL_DQ", "ZL_SCCJ", "ZL_JSFS"}) {
        // The pointer is dereferenced on the next line, so a missing item must stop the test here.
        ASSERT_NE(r.find(item), nullptr) << item;
        EXPECT_EQ(r.find(item)->Kind, TWindowKind::Single) << item;
    }
    ASSERT_NE(r.find("ZL_PY"), nullptr);
    EXPECT_EQ(r.find("ZL_PY")->Kind, TWindowKind::Modal);
}

// Each window opens on its root with the demo rows and without a message.
TEST_F(OrganisationWindowsTest, WindowsOpenOnTheirRootWithRows)
{
    // The table holds factories, not windows, so each window is built inside the loop and
    // destroyed before the next one opens. Row counts are lower limits, which lets the demo data
    // grow.
    struct Case {
        std::function<CodeTableWindow *()> make;
        const char *caption, *root;
        int minRows;
    } cases[] = {
        {[] { return new TFormZL_BM; }, "部门资料", "部门资料", 1},
        {[] { return new TFormZL_CK; }, "仓库资料", "部门", 5},
        {[] { return new TFormZL_YG; }, "员工资料", "部门", 3},
        {[] { return new TFormZL_DQ; }, "地区资料", "地区资料", 3},
        {[] { return new TFormZL_SCCJ; }, "生产厂家", "地区资料", 4},
        {[] { return new TFormZL_JSFS; }, "结算方式", "", 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        std::unique_ptr<CodeTableWindow> w(c.make());
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_GE(w->editor().rows().rowCount(), c.minRows);
        // A case without a root text skips the tree checks, so the tree is not touched for that
        // window.
        if (*c.root) {
            ASSERT_NE(w->tree()->topLevelItem(0), nullptr);
            EXPECT_EQ(w->tree()->topLevelItem(0)->text(0), c.root);
        }
        EXPECT_TRUE(env.prompter().empty()) << env.prompter().last().toStdString();
    }
}

TEST_F(OrganisationWindowsTest, DepartmentTreeAsksBeforeLeavingUnsavedRows)
{
    TFormZL_BM w;
    showIfAsked(w);
    QTreeWidget *tree = w.tree();
    ASSERT_EQ(w.editor().rows().rowCount(), 1); // the head office under the root
    // The only row at the root is 01, so the new row is offered the next code, 02.
    w.nvInsertClick();
    ASSERT_EQ(w.editor().rows().rowCount(), 2);
    EXPECT_EQ(w.editor().rows().value(1, "BM").toString(), "02");

    // The answer has to be queued before the selection changes, because the question is asked
    // inside setCurrentItem(). With No the unsaved row is dropped and the move goes ahead, so the
    // grid shows the children of 01.
    env.prompter().answer(PromptButton::No);
    QTreeWidgetItem *head = findNode(tree, "01");
    ASSERT_NE(head, nullptr);
    tree->setCurrentItem(head);
    EXPECT_EQ(env.prompter().last(), "数据没有保存，现在保存吗？");
    EXPECT_EQ(w.editor().rows().rowCount(), 3); // the three demo stores
    EXPECT_EQ(w.editor().nodeCode(), "01");

    // A clinic has no sub-departments: the grid stays closed and Save does nothing.
    env.prompter().clear();
    // The clinic is added before 0101 is loaded, so the click on that node finds it. The two
    // tv_lbClick calls open the tree one level at a time; findNode would return nullptr for a
    // level not yet loaded.
    env.db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values('010101','内科','科室','0101',2,'T')");
    w.tv_lbClick(head);
    tree->setCurrentItem(findNode(tree, "0101"));
    w.tv_lbClick(tree->currentItem());
    QTreeWidgetItem *clinic = findNode(tree, "010101");
    ASSERT_NE(clinic, nullptr);
    tree->setCurrentItem(clinic);
    EXPECT_FALSE(w.editor().isOpen());
    EXPECT_FALSE(w.tbSaveClick());
    EXPECT_TRUE(env.prompter().empty());
}

TEST_F(OrganisationWindowsTest, SaveReloadsTheSelectedNodesChildren)
{
    TFormZL_BM w;
    QTreeWidgetItem *head = findNode(w.tree(), "01");
    w.tree()->setCurrentItem(head);
    w.tv_lbClick(head);
    // Counted after the click has loaded the children; counting earlier would compare the reload
    // with a node not yet filled.
    const int before = head->childCount();
    w.nvInsertClick();
    ASSERT_TRUE(w.tbSaveClick());
    EXPECT_EQ(env.prompter().last(), "保存成功！");
    // The head pointer is used again after the save, so the reload must replace only the node's
    // children and keep the node itself.
    EXPECT_EQ(head->childCount(), before + 1);
}

// What is typed into a number cell passes the frame's check when the cell's editor closes.
TEST_F(OrganisationWindowsTest, TypedNumberIsCheckedWhenTheCellEditorCloses)
{
    TFormZL_BM w;
    GridLayout &layout = w.grid()->gridLayout();
    const int column = layout.indexOfField("JJFD");
    // The column is made visible by the test itself, and notifyChanged() passes the change on, so
    // the result does not depend on how the layout starts.
    layout.column(column).visible = true;
    layout.notifyChanged();
    RowSetModel &rows = w.editor().rows();
    ASSERT_GE(rows.rowCount(), 1);
    QTableView *view = w.grid()->view();
    // What the grid does when a cell's editor closes: the cell's delegate stores the editor's text.
    auto type = [&](const QString &text) {
        const QModelIndex cell = view->model()->index(0, column);
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(cell);
        // The editor has the viewport as parent but is owned by the unique_ptr; deleting it first
        // also takes it off the parent, so it is not deleted twice.
        std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), QStyleOptionViewItem(), cell));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(line, nullptr);
        delegate->setEditorData(line, cell);
        line->setText(text);
        delegate->setModelData(line, view->model(), cell);
    };
    const QVariant before = rows.value(0, "JJFD");
    // 8.125 has three decimals and is refused: one message appears, the row keeps its former value
    // and nothing is left pending. 8.1 below passes, is held as 8.1 and shown as 8.10.
    type("8.125");
    EXPECT_EQ(env.prompter().texts(), QStringList{"对于[加价幅度(%)]的值[8.125],其小数部分超出允许范围！"});
    EXPECT_EQ(rows.value(0, "JJFD"), before);
    EXPECT_FALSE(w.editor().hasPendingChanges());

    env.prompter().clear();
    type("8.1");
    EXPECT_TRUE(env.prompter().empty());
    EXPECT_DOUBLE_EQ(rows.value(0, "JJFD").toDouble(), 8.1);
    EXPECT_EQ(view->model()->index(0, column).data().toString(), "8.10");
    ASSERT_TRUE(w.tbSaveClick());
    EXPECT_DOUBLE_EQ(env.db().scalar("select JJFD from BM_BM where BM=?", {rows.value(0, "BM")}).toDouble(), 8.1);
}

TEST_F(OrganisationWindowsTest, ClosingWithUnsavedChangesAsksTheMembersQuestion)
{
    struct Case {
        std::function<CodeTableWindow *()> make;
        // The two windows word the question differently, down to the closing question mark, so
        // each text is kept with its window.
        const char *question;
    } cases[] = {
        {[] { return new TFormZL_DQ; }, "数据没有保存，您确信要退出吗"},
        {[] { return new TFormZL_JSFS; }, "数据还没有保存，您确信要退出吗？"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<CodeTableWindow> w(c.make());
        w->nvInsertClick();
        env.prompter().clear();
        // A QCloseEvent starts out accepted, so finding it not accepted proves that the window
        // turned the close down.
        QCloseEvent refused;
        QCoreApplication::sendEvent(w.get(), &refused); // No is preselected
        EXPECT_FALSE(refused.isAccepted());
        EXPECT_EQ(env.prompter().last(), c.question);
    }
}

TEST_F(OrganisationWindowsTest, ShopCredentialsAreHiddenFromOtherOperators)
{
    {
        // The inner block destroys the first operator's window before the session is changed, so
        // the two views do not overlap.
        TFormZL_BM admin;
        const GridLayout &layout = admin.grid()->gridLayout();
        EXPECT_TRUE(layout.column(layout.indexOfField("app_secret")).visible);
    }
    // The operator is changed before the window is built, since the columns are checked straight
    // after construction.
    env.dm().SessionOperator.LoginName = "zdz";
    env.dm().SessionOperator.QX_BM = "01";
    TFormZL_BM other;
    const GridLayout &layout = other.grid()->gridLayout();
    EXPECT_FALSE(layout.column(layout.indexOfField("app_key")).visible);
    EXPECT_FALSE(layout.column(layout.indexOfField("app_secret")).visible);
    // This is the same layout object as the const reference above, so a change made through one
    // name is seen through the other. Showing the column by hand and calling columnsChanged() must
    // hide it again for this operator.
    GridLayout &shown = other.grid()->gridLayout();
    shown.column(shown.indexOfField("app_secret")).visible = true; // as a column set-up may leave it
    other.columnsChanged();
    EXPECT_FALSE(layout.column(layout.indexOfField("app_secret")).visible);
}

TEST_F(OrganisationWindowsTest, EmployeePostsAndFilter)
{
    TFormZL_YG w;
    showIfAsked(w);
    RowSetModel &rows = w.editor().rows();
    ASSERT_GE(rows.rowCount(), 3);
    rows.setCurrentRow(1);
    EXPECT_EQ(w.Label_GW->text(), "[" + rows.value(1, "MC").toString() + "]工作岗位：");
    QListWidgetItem *buyer = w.CheckListBox1->item(1);
    // The mark is toggled, not set, so the test works whichever state the demo employee starts in.
    // The row's GW text must then contain 采购岗 exactly when the item is checked.
    buyer->setCheckState(buyer->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(rows.value(1, "GW").toString().contains("采购岗"), buyer->checkState() == Qt::Checked);

    // Setting the text is enough to filter; no button is pressed. Rows are hidden in the view and
    // not removed from the model, so row numbers still fit both, and clearing the text brings them
    // all back.
    w.Edit_FilterContent->setText("药师");
    int shown = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (!w.grid()->view()->isRowHidden(r)) {
            ++shown;
            EXPECT_TRUE(w.employees().rowMatches(r, "药师"));
        }
    EXPECT_EQ(shown, 1);
    w.Edit_FilterContent->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_FALSE(w.grid()->view()->isRowHidden(r));
}

TEST_F(OrganisationWindowsTest, PinyinDialogAsksBeforeClosingUnsaved)
{
    TFormZL_PY dialog;
    EXPECT_EQ(dialog.windowTitle(), "拼音首字");
    dialog.table()->nvInsertClick();
    dialog.show();
    // In a QDialog Escape leads to reject() and not straight to a close event, so the question has
    // to be asked on that path too. No answer is queued, and the dialog stays open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(env.prompter().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
