// The table export and import dialog as a window: its menu item, the category boxes, the start
// button and the folder it keeps.
#include "forms/AccountSetWindows.h"
#include "forms/ZT_InOutForm.h"

#include "IniFile.h"
#include "TestEnv.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using vmtest::DbTest;

namespace {

// Tests reach the widgets by object name and compare them with dialog.list(), the rows behind the
// grid.
class TFormZT_InOutTest : public DbTest {
protected:
    template <typename T = QWidget>
    static T *child(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
};

} // namespace

TEST_P(TFormZT_InOutTest, TheMenuItemOpensTheDialog)
{
    AccountSetWindows::Register();
    const WindowRegistry &r = WindowRegistry::instance();
    // Stops here when the entry is absent, since find() is dereferenced next.
    ASSERT_TRUE(r.contains("XT_InOut"));
    EXPECT_EQ(r.find("XT_InOut")->Kind, TWindowKind::Modal);
}

TEST_P(TFormZT_InOutTest, CategoryBoxesStartAndTheKeptFolder)
{
    // Declared outside the inner block so that the folder outlives the first dialog and is still
    // there for the second.
    QTemporaryDir folder;
    // Flags every table in the database, so the unticked grid below shows that the dialog does not
    // take over stored ticks.
    env->db().exec("update GG_TB_ZB set IsExecute='T'");
    env->db().exec("insert into BM_CK(BM,MC) values('01','一库')");
    {
        TFormZT_InOut dialog(env->dm());
        EXPECT_EQ(dialog.windowTitle(), "数据导入导出");
        EXPECT_EQ(dialog.operation(), TableTransfer::Operation::Export);
        EXPECT_EQ(dialog.fileKind(), TableTransfer::FileKind::Table);
        auto *grid = child<QTableWidget>(&dialog, "DBGridEh1");
        // Grid row i and list entry i are the same table; the loops below rely on it.
        ASSERT_EQ(grid->rowCount(), int(dialog.list().size()));
        for (int i = 0; i < grid->rowCount(); ++i)
            ASSERT_EQ(grid->item(i, 2)->checkState(), Qt::Unchecked) << i;

        // The box must tick exactly the rows of IsType 9. The second click takes them off again,
        // so the export has just the table ticked by hand.
        QTest::mouseClick(child<QCheckBox>(&dialog, "CheckBox9"), Qt::LeftButton);
        for (int i = 0; i < grid->rowCount(); ++i)
            EXPECT_EQ(grid->item(i, 2)->checkState() == Qt::Checked, dialog.list()[size_t(i)].IsType == "9") << i;
        QTest::mouseClick(child<QCheckBox>(&dialog, "CheckBox9"), Qt::LeftButton);

        // A category-5 table by itself, ticked in the grid.
        int row = -1;
        for (int i = 0; i < grid->rowCount(); ++i)
            if (grid->item(i, 0)->text() == "BM_CK")
                row = i;
        // Row is still -1 if the table was not found, and item() would then return null.
        ASSERT_GE(row, 0);
        grid->item(row, 2)->setCheckState(Qt::Checked);
        // A tick in the grid reaches the list at once, with no save step between.
        EXPECT_TRUE(dialog.list()[size_t(row)].IsExecute);

        child<QLineEdit>(&dialog, "LabeledEdit1")->setText(folder.path());
        child<QRadioButton>(&dialog, "RadioGroup2_0")->setChecked(true);
        env->prompter().answer(PromptButton::Yes);
        QTest::mouseClick(child<QPushButton>(&dialog, "tbStart"), Qt::LeftButton);
        EXPECT_EQ(env->prompter().last(), "导出成功！");
        EXPECT_TRUE(QFile::exists(folder.filePath("BM_CK.dbf")));
        // The bar is back at 0 once the run is over, unlike the one in the clearing dialog, which
        // stays full.
        EXPECT_EQ(child<QProgressBar>(&dialog, "ProgressBar1")->value(), 0);

        // With the table emptied, the name read back can come from nowhere but the exported file.
        env->db().exec("delete from BM_CK");
        // Switches to import. The folder and the ticked table stay as they were, so the file just
        // written is the one read.
        child<QRadioButton>(&dialog, "RadioGroup1_1")->setChecked(true);
        env->prompter().answer(PromptButton::Yes);
        QTest::mouseClick(child<QPushButton>(&dialog, "tbStart"), Qt::LeftButton);
        EXPECT_EQ(env->prompter().last(), "导入成功！");
        EXPECT_EQ(env->db().scalar("select MC from BM_CK where BM='01'").toString(), "一库");
        dialog.reject();
    }
    // The folder must be in the ini after the dialog was left by reject(), and a new dialog must
    // start with it.
    EXPECT_EQ(env->dm().DefaultIni->ReadString("Public", "InOutPath"), folder.path());
    TFormZT_InOut again(env->dm());
    EXPECT_EQ(child<QLineEdit>(&again, "LabeledEdit1")->text(), folder.path());
}

VM_INSTANTIATE_DB_TEST(TFormZT_InOutTest);
