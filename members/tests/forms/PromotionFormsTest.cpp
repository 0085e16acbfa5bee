// The promotion windows on the demo account set: a scheme made in the scheme dialog, a drug added
// to it in the manager with its margin shown, and the whole-store discount stored.
#include "forms/ZpcxForm.h"

#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class PromotionFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true);
        env->dm().WorkDate = QDate(2024, 6, 1);
        // Both tables start empty, so the first scheme gets the code ALL01 and the counts below
        // include nothing from the demo data. The drug links go before the schemes they refer to.
        env->db().exec("delete from YP_ZPCX");
        env->db().exec("delete from BM_ZPCX");
    }
    std::unique_ptr<vmtest::TestEnv> env;
};

TEST_F(PromotionFormsTest, ASchemeMadeInItsDialogTakesADrugInTheManager)
{
    {
        TFormZL_ZPCX dialog;
        dialog.appendScheme();
        EXPECT_EQ(dialog.current().value("BM").toString(), "ALL01");
        dialog.DBGridEh1->item(0, 1)->setText("买二送一");
        // The quantities are set straight in the current row, which current() gives by reference,
        // while the name goes through the grid cell. Both ways must reach the saved record.
        dialog.current()["MZSL"] = 2;
        dialog.current()["ZSSL"] = 1;
        ASSERT_TRUE(dialog.save()) << env->prompter().last().toStdString();
    }
    const Db::Row s = env->db().first("select * from BM_ZPCX where BM='ALL01'");
    ASSERT_GT(s.count(), 0);
    EXPECT_EQ(s.text("MC"), "买二送一");
    EXPECT_EQ(s.text("BMBM"), "ALL");

    // The drug needs a price and a cost above zero, because the margin is divided by the price.
    // The row limit comes from the dialect, as its SQL differs between databases.
    const Db::Row drug = env->db().first(env->db().dialect().limit("select BM,LSJ,JJ from BM_YP where LSJ>0 and JJ>0 and QY_FLAG='T' order by BM", 1));
    ASSERT_GT(drug.count(), 0);
    // The manager is created after the save, so its scheme list already holds the new entry.
    TFormZpcxManager manager;
    ASSERT_EQ(manager.ComboBox_ZPCX->count(), 1);
    manager.ComboBox_ZPCX->setCurrentIndex(0);
    manager.TreeView1->setCurrentItem(manager.TreeView1->topLevelItem(0));
    // The second tab offers the drugs that can be added; the first, opened after the move, shows
    // those in the scheme.
    manager.TabControl1->setCurrentIndex(1);
    manager.summarise();
    // The row stays -1 if the drug is not listed, and the assertion then stops the test before
    // moveDrug gets a bad index.
    int row = -1;
    for (int r = 0; r < manager.DBGridEh1->rowCount(); ++r)
        if (manager.DBGridEh1->item(r, 0)->text() == drug.text("BM"))
            row = r;
    ASSERT_GE(row, 0);
    // The answer is laid ready before the move, since the question is asked inside that call.
    env->prompter().answer(PromptButton::Yes);
    manager.moveDrug(row);
    EXPECT_EQ(env->db().scalar("select ZPCX from YP_ZPCX where BMBM='ALL' and YPBM=?", {drug.text("BM")}).toString(), "ALL01");
    manager.TabControl1->setCurrentIndex(0);
    ASSERT_EQ(manager.DBGridEh1->rowCount(), 1);
    const double p = drug.value("LSJ").toDouble(), c = drug.value("JJ").toDouble();
    // The customer pays for two and receives three, so the margin is (2p - 3c) / 2p in percent,
    // rounded to two places. With p = 10 and c = 6 it is (20 - 18) / 20, shown as 10.00.
    const double margin = std::round((2 * p - 3 * c) / (2 * p) * 10000) / 100;
    EXPECT_EQ(manager.DBGridEh1->item(0, 15)->text(), QString::number(margin, 'f', 2));

    // Renaming the saved scheme replaces it, and its drug follows the new code.
    {
        TFormZL_ZPCX dialog;
        ASSERT_EQ(dialog.current().value("BM").toString(), "ALL01");
        // The code itself is changed here. One scheme must remain, not an old and a new one, and
        // the drug's link has to move along with it.
        dialog.DBGridEh1->item(0, 0)->setText("ALL09");
        ASSERT_TRUE(dialog.save()) << env->prompter().last().toStdString();
    }
    EXPECT_EQ(env->db().scalar("select count(*) from BM_ZPCX").toInt(), 1);
    EXPECT_EQ(env->db().scalar("select MC from BM_ZPCX where BM='ALL09'").toString(), "买二送一");
    EXPECT_EQ(env->db().scalar("select ZPCX from YP_ZPCX where BMBM='ALL' and YPBM=?", {drug.text("BM")}).toString(), "ALL09");
}

// The navigator walks the scheme rows; a scheme unticked in "启用" is stored disabled and is no
// longer listed.
TEST_F(PromotionFormsTest, TheNavigatorWalksTheSchemesAndUntickingEnabledHidesOne)
{
    {
        TFormZL_ZPCX dialog;
        for (const char *name : {"买二送一", "满百减十", "九折"}) {
            dialog.appendScheme();
            // A newly appended scheme becomes the current row, so each name lands in its own line.
            dialog.DBGridEh1->item(dialog.currentRow(), 1)->setText(name);
        }
        ASSERT_EQ(dialog.DBGridEh1->rowCount(), 3);
        ASSERT_EQ(dialog.DBGridEh1->horizontalHeaderItem(9)->text(), "启用");
        // Each step starts where the one before ended. btPrior on the first row and btNext on the
        // last stay put, and the final btPrior goes from 2 to 1, which leaves the second scheme
        // current for the checks below.
        const struct {
            const char *button;
            int row;
        } steps[] = {{"btFirst", 0}, {"btPrior", 0}, {"btNext", 1}, {"btLast", 2}, {"btNext", 2}, {"btPrior", 1}};
        for (const auto &st : steps) {
            dialog.findChild<QToolButton *>(st.button)->click();
            EXPECT_EQ(dialog.currentRow(), st.row) << st.button;
        }
        EXPECT_EQ(dialog.DBGridEh1->item(1, 9)->checkState(), Qt::Checked);
        // Unticking the cell changes the current row's QY_FLAG at once, before anything is saved.
        dialog.DBGridEh1->item(1, 9)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(dialog.current().value("QY_FLAG").toString(), "F");
        ASSERT_TRUE(dialog.save()) << env->prompter().last().toStdString();
    }
    EXPECT_EQ(env->db().scalar("select QY_FLAG from BM_ZPCX where MC='满百减十'").toString(), "F");
    // A fresh dialog reads from the database again: the disabled scheme is skipped, but its record
    // still exists.
    TFormZL_ZPCX dialog;
    ASSERT_EQ(dialog.DBGridEh1->rowCount(), 2);
    EXPECT_EQ(dialog.DBGridEh1->item(0, 1)->text(), "买二送一");
    EXPECT_EQ(dialog.DBGridEh1->item(1, 1)->text(), "九折");
}

TEST_F(PromotionFormsTest, TheWholeStoreDiscountStoresItsDaysAndDepartments)
{
    TFormZpcx_All dialog;
    dialog.Enabled->setChecked(true);
    dialog.Edit_Rate->setText("90");
    // Day[6] is the one box left ticked, and it is stored as "0", not as its index.
    dialog.Day[6]->setChecked(true);
    for (int i = 0; i < 6; ++i)
        dialog.Day[i]->setChecked(false);
    // No department ticked is stored as an empty list and still saves.
    dialog.tickAll(false);
    ASSERT_TRUE(dialog.save());
    Db::Row x = env->db().first("select * from GG_XTBL");
    EXPECT_EQ(x.text("SYRQ1"), "0");
    EXPECT_EQ(x.text("SYBM"), "");
    ASSERT_GT(dialog.DBGridEh1->rowCount(), 0);
    dialog.DBGridEh1->item(0, 0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(dialog.save());
    x = env->db().first("select * from GG_XTBL");
    // The department code sits in the first cell's user data and is stored in single quotes.
    EXPECT_EQ(x.text("SYBM"), "'" + dialog.DBGridEh1->item(0, 0)->data(Qt::UserRole).toString() + "'");
}

} // namespace
