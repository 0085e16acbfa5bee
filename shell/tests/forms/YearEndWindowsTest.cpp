// The year-end and clearing dialogs as windows: their menu items, the modes and section buttons,
// the backup step, and the category boxes over the table list.
#include "forms/ZT_ClearForm.h"
#include "forms/ZT_JZForm.h"
#include "forms/YearEndWindows.h"
#include "forms/AccountSetWindows.h"
#include "forms/ZT_BackupForm.h"
#include "ModalWatch.h"

#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using vmtest::DbTest;

namespace {

// Dialogs are built straight on env->dm(), and what a click changes is read back through
// env->db().
class YearEndWindowsTest : public DbTest {
protected:
    template <typename T = QWidget>
    static T *child(QWidget *w, const char *name)
    {
        // The search is by objectName and goes down through nested panels. A miss records a
        // failure but still returns null, so a name changed in the form has to be changed here
        // too.
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
};

} // namespace

TEST_P(YearEndWindowsTest, TheMenuItemsHaveTheirDialogs)
{
    YearEndWindows::Register();
    const WindowRegistry &r = WindowRegistry::instance();
    // ASSERT rather than EXPECT, because find() is dereferenced right after.
    ASSERT_TRUE(r.contains("XT_JZ") && r.contains("ZT_Clear"));
    EXPECT_EQ(r.find("XT_JZ")->Kind, TWindowKind::Modal);
    EXPECT_EQ(r.find("ZT_Clear")->Kind, TWindowKind::Modal);
}

TEST_P(YearEndWindowsTest, TheCarryForwardRunsAllOrOneSection)
{
    // The year offered is the one before the work date: March 2024 gives 2023.
    env->dm().WorkDate = QDate(2024, 3, 5);
    TFormZT_JZ dialog(env->dm());
    dialog.show(); // the section buttons take clicks once their panel is laid out
    EXPECT_EQ(dialog.windowTitle(), "帐套年终结转");
    EXPECT_EQ(child<QLineEdit>(&dialog, "edYear")->text(), "2023");
    auto *carry = child<QPushButton>(&dialog, "btnCarry");
    auto *panel = child(&dialog, "PanelSections");
    auto *period = child<QPushButton>(&dialog, "btnSection5");
    EXPECT_EQ(carry->text(), "第二步：帐套结转");
    EXPECT_EQ(child<QPushButton>(&dialog, "btnExit")->text(), "第四步：退    出");
    EXPECT_TRUE(carry->isEnabled());
    EXPECT_TRUE(panel->isHidden());

    // Choosing a part swaps the two ways to run: the button for the whole run is disabled and the
    // section panel appears.
    click(child<QRadioButton>(&dialog, "rbPart"));
    EXPECT_FALSE(carry->isEnabled());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(period->text(), "重置会计期间");
    // The answer is queued before the click because the question is asked, and the work finished,
    // while the click is still being handled.
    env->prompter().answer(PromptButton::Yes);
    click(period);
    EXPECT_EQ(env->prompter().last(), "帐套结转成功！");
    // With 2023 in edYear, QYND moves on to 2024.
    EXPECT_EQ(env->db().scalar("select QYND from GG_XTBL").toInt(), 2024);
    EXPECT_EQ(env->db().scalar("select count(*) from QCWLD_ZB").toInt(), 0) << "only the period";
    EXPECT_TRUE(period->isChecked()) << "the section chosen stays selected";

    click(child<QRadioButton>(&dialog, "rbALL"));
    EXPECT_FALSE(period->isChecked());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(carry->isEnabled());

    // An empty year must stop both the carry-forward and the clearing step. The prompter is
    // cleared first so that last() cannot be a message from the successful run above.
    child<QLineEdit>(&dialog, "edYear")->clear();
    env->prompter().clear();
    click(carry);
    EXPECT_EQ(env->prompter().last(), "请先填写[结转数据所属年度]!");
    click(child<QPushButton>(&dialog, "btnClear"));
    EXPECT_EQ(env->prompter().last(), "请先填写[结转数据所属年度]!");
}

TEST_P(YearEndWindowsTest, TheFirstStepOpensTheBackupDialog)
{
    // The program's own 数据备份, owned by the year-end dialog.
    AccountSetWindows::Register();
    // The watch has to be in place before the click, as a modal dialog holds the click until it is
    // closed.
    ModalWatch<TFormZT_Backup> backup([](TFormZT_Backup &d) { EXPECT_NE(d.parentWidget(), nullptr); });
    TFormZT_JZ dialog(env->dm());
    click(child<QPushButton>(&dialog, "btnBackup"));
    EXPECT_EQ(backup.shown(), 1);
}

TEST_P(YearEndWindowsTest, TheCategoryBoxesTickTheListAndStartClears)
{
    // Gives the clear a row to remove; without it the final count of 0 would prove nothing.
    env->db().exec("insert into XSD_ZB(ID) values('X1')");
    TFormZT_Clear dialog(env->dm());
    EXPECT_EQ(dialog.windowTitle(), "账套数据清理");
    auto *grid = child<DataGrid>(&dialog, "DBGridEh1");
    // The number of tables in the dialog's own list, used below for the grid, the loop and the
    // progress bar.
    const int rows = dialog.rules().tables().rowCount();
    EXPECT_EQ(grid->view()->model()->rowCount(), rows);
    EXPECT_EQ(child<QToolButton>(&dialog, "tbStart")->text(), "开始[&K]");

    auto *base = child<QCheckBox>(&dialog, "CheckBox1");
    EXPECT_EQ(base->text(), "基础数据");
    click(base);
    EXPECT_EQ(env->prompter().last(), "建议非特殊情况不要选择[基础数据]项,否则会大大增加您建账的工作量！");
    // The first click was for the advice alone. This one takes the tick off again, so category 2
    // is the one that gets cleared.
    click(base);
    auto *business = child<QCheckBox>(&dialog, "CheckBox2");
    click(business);
    // Adds 1 for each row whose IsExecute is T. Ticks left behind by the base-data box would push
    // the sum above the number of IsType 2 tables.
    int ticked = 0;
    for (int r = 0; r < rows; ++r)
        ticked += dialog.rules().tables().value(r, "IsExecute").toString() == "T";
    EXPECT_EQ(ticked, env->db().scalar("select count(*) from GG_TB_ZB where IsType='2'").toInt());

    env->prompter().answer(PromptButton::Yes);
    click(child<QToolButton>(&dialog, "tbStart"));
    EXPECT_EQ(env->prompter().last(), "账套数据清理成功！");
    EXPECT_EQ(env->db().scalar("select count(*) from XSD_ZB").toInt(), 0);
    auto *progress = child<QProgressBar>(&dialog, "ProgressBar1");
    // The bar counts every table in the list, ticked or not, and stays full at the end.
    EXPECT_EQ(progress->maximum(), rows);
    EXPECT_EQ(progress->value(), rows);
}

VM_INSTANTIATE_DB_TEST(YearEndWindowsTest);
