// The global print-format forms: rows in the grid, batch save, the question on closing unsaved.
#include "forms/TFormPrintFormat_Global.h"

#include "TestEnv.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace {

TEST(TFormPrintFormat_Global, EditsSavesAndAsksBeforeClosingUnsaved)
{
    vmtest::TestEnv env{Db::Kind::SQLite};
    env.db().exec("delete from GG_PZ"); // only the rows of this case
    env.db().exec("insert into GG_PZ (ID,ShortName,FullName,Attribute,FileName,AllCopies,Preview,IsPrint) "
                  "values (1,'XSD','销售出库单','A','xsd.frf',1,'F','T')");
    TFormPrintFormat_DJ form;
    EXPECT_EQ(form.windowTitle(), "单据打印格式设置 ( 全局打印格式 )");
    ASSERT_EQ(form.grid->rowCount(), 1);
    EXPECT_EQ(form.grid->horizontalHeaderItem(0)->text(), "单据名称");
    EXPECT_EQ(form.grid->item(0, 0)->text(), "销售出库单A");
    EXPECT_FALSE(form.grid->item(0, 0)->flags() & Qt::ItemIsEditable);

    // The file-name column is edited with a browse button beside the text.
    form.grid->openPersistentEditor(form.grid->item(0, 1));
    auto *edit = form.grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "xsd.frf");
    EXPECT_NE(form.grid->viewport()->findChild<QToolButton *>(), nullptr);
    form.grid->closePersistentEditor(form.grid->item(0, 1));

    form.grid->item(0, 2)->setText("3");
    form.grid->item(0, 4)->setCheckState(Qt::Checked);
    QCloseEvent refused;
    form.closeEvent(&refused); // the scripted prompter takes the default, No
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(env.prompter().texts().value(0), "数据还没有保存，您确信要退出吗？");

    form.grid->setCurrentCell(0, 1);
    EXPECT_EQ(form.openDesigner(), nullptr); // no such file
    EXPECT_TRUE(form.btSaveClick());
    EXPECT_EQ(env.prompter().texts().last(), "保存成功！");
    const Db::Row row = env.db().first("select AllCopies,Preview from GG_PZ where ShortName='XSD'");
    EXPECT_EQ(row.integer("AllCopies"), 3);
    EXPECT_EQ(row.text("Preview"), "T");
    QCloseEvent accepted;
    form.closeEvent(&accepted);
    EXPECT_TRUE(accepted.isAccepted());
}

} // namespace
