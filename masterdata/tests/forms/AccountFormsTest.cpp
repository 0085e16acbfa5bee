/*
 * Opens the account chart window, the account pick-list and the shelf number dialog on the test
 * database and checks what their widgets show and return. In the two account windows the tree
 * drives the rest: the selected item sets the chart's parent account, which decides the rows
 * listed and the columns visible. The pick-list adds a choice on top of the same panel and hands
 * back account codes. Tests act on the panel's public widgets directly, so renaming one breaks
 * them.
 */
#include "forms/AccountForms.h"
#include "forms/DrugSideTableDialogs.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using vmtest::DbTest;

namespace {

// With VM_SHOW_FORM set the window stays on screen (for a look at it) until closed.
void showForALook(QWidget &w)
{
    w.show();
    // exec() blocks until the window is closed, so it runs only on request; an automatic run just
    // shows the window and goes on.
    if (qEnvironmentVariableIsSet("VM_SHOW_FORM"))
        QApplication::exec();
}

class AccountFormsTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
};

TEST_P(AccountFormsTest, AccountsWindowShowsTheClassTree)
{
    // Gives account 1001 exactly one sub-account, which the row count of 1 further down relies on.
    db().exec("insert into BM_KM (ID,BM,MC,QC,FL,CC,FX,QY_FLAG) values ('1001,1001001','1001001','人民币','现金 - 人民币','1001',1,'借','T')");
    TFormZL_KM form;
    AccountChartPanel *p = form.panel();
    ASSERT_EQ(p->TabControl1->count(), 5);
    EXPECT_EQ(p->TabControl1->tabText(4), "&5.损益类");
    QTreeWidgetItem *root = p->tv_km->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "全部(资产类)");
    EXPECT_GT(root->childCount(), 5);
    EXPECT_EQ(root->child(0)->text(0), "1001.现金");
    EXPECT_GT(p->chart().rows().rowCount(), 5); // the first-level accounts
    const GridLayout &g = p->DBGridEh1->gridLayout();
    EXPECT_TRUE(g.column(g.indexOfField("LX")).visible);
    p->tv_km->setCurrentItem(root->child(0));
    EXPECT_EQ(p->chart().parentId(), "1001");
    // The LX column belongs to the first-level list and disappears once the list shows the
    // sub-accounts of one account.
    EXPECT_FALSE(g.column(g.indexOfField("LX")).visible);
    EXPECT_EQ(p->chart().rows().rowCount(), 1);
    p->tv_km->setCurrentItem(root);
    showForALook(form);
}

TEST_P(AccountFormsTest, PickListPreselectsTheNamedAccount)
{
    TFormChoiceKM dialog(nullptr, "应付账款", "2");
    // Class "2" is the second tab, hence index 1, and the name is resolved to account 2121.
    EXPECT_EQ(dialog.panel()->TabControl1->currentIndex(), 1);
    EXPECT_EQ(dialog.panel()->chart().parentId(), "2121");
    EXPECT_TRUE(dialog.panel()->tbChoice != nullptr);
}

TEST_P(AccountFormsTest, PickListTakesAnAccountWithoutSubAccountsByKeyboard)
{
    // Such an account shows no rows: Enter on the tree, or the button reached by keyboard, take it.
    for (const bool byEnter : {true, false}) {
        TFormChoiceKM dialog(nullptr, "固定资产", "1");
        dialog.show();
        dialog.activateWindow();
        // Qt gives a widget the keyboard focus only within an active window, so setFocus() below
        // needs this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // With no rows in the grid, the code returned at the end must come from the account
        // selected in the tree.
        ASSERT_EQ(dialog.panel()->chart().rows().rowCount(), 0);
        if (byEnter) {
            dialog.panel()->tv_km->setFocus();
            QTest::keyClick(dialog.panel()->tv_km, Qt::Key_Return);
        } else {
            dialog.panel()->tbChoice->setFocus();
            dialog.panel()->tbChoice->click();
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << byEnter;
        EXPECT_EQ(dialog.choice().codes(), QStringList{"1501"}) << byEnter;
    }
}

TEST_P(AccountFormsTest, ShelfDialogStartsOnTheDepartment)
{
    db().exec("insert into BM_YP (BM,MC,JLDW,HWBH,QY_FLAG) values ('A001','阿莫西林胶囊','盒','A-01','T')");
    db().exec("insert into BM_CK (BM,MC,BMBM,QY_FLAG) values ('0101','总部一库','01','T')");
    QVariantMap drug{{"BM", "A001"}, {"MC", "阿莫西林胶囊"}, {"HWBH", "A-01"}};
    TFormZL_InputHWBH dialog(drug, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "分仓库货位编号设置 - 品名:阿莫西林胶囊");
    ASSERT_EQ(dialog.editor().rows().rowCount(), 1); // the department's only warehouse
    EXPECT_EQ(dialog.editor().rows().value(0, "CKMC").toString(), "总部一库");
    showForALook(dialog);
}

VM_INSTANTIATE_DB_TEST(AccountFormsTest);

} // namespace
