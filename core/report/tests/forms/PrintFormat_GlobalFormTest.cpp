// The global print-format forms: rows in the grid, batch save, the question on closing unsaved.
#include "forms/PrintFormat_GlobalForm.h"

#include "TestEnv.h"
#include "forms/ReportDesignerForm.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Drives the global bill-format form over a GG_PZ table holding a single row. The first test edits
// cells, tries to close, saves and closes again, so the change flag is seen both set and cleared.
// The second starts a template the row does not name yet, saves it in the designer and then saves
// the form, after which the row holds both name and content. Questions go to the scripted
// prompter, so an answer has to be queued before the call that asks.
TEST(TFormPrintFormat_Global, EditsSavesAndAsksBeforeClosingUnsaved)
{
    vmtest::TestEnv env{Db::Kind::SQLite};
    env.db().exec("delete from GG_PZ"); // only the rows of this case
    // Copies 1 and preview F are the values the test changes. The attribute A is appended to the
    // full name in the first column: 销售出库单A.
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
    // A table view makes its cell editors children of the viewport, so they are searched for
    // there.
    auto *edit = form.grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "xsd.frf");
    EXPECT_NE(form.grid->viewport()->findChild<QToolButton *>(), nullptr);
    form.grid->closePersistentEditor(form.grid->item(0, 1));

    // Column 2 is written to AllCopies and column 4 to Preview, as the row read back after the
    // save shows.
    form.grid->item(0, 2)->setText("3");
    form.grid->item(0, 4)->setCheckState(Qt::Checked);
    // A new event counts as accepted until someone ignores it, so a refusal is proof that the form
    // stepped in.
    QCloseEvent refused;
    form.closeEvent(&refused); // the scripted prompter takes the default, No
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(env.prompter().texts().value(0), "数据还没有保存，您确信要退出吗？");

    // The designer opens for the current row, so a cell of it has to be current first.
    form.grid->setCurrentCell(0, 1);
    env.prompter().answer(PromptButton::No);
    EXPECT_EQ(form.openDesigner(), nullptr); // no such file, and none started
    EXPECT_TRUE(form.btSaveClick());
    EXPECT_EQ(env.prompter().texts().last(), "保存成功！");
    const Db::Row row = env.db().first("select AllCopies,Preview from GG_PZ where ShortName='XSD'");
    EXPECT_EQ(row.integer("AllCopies"), 3);
    EXPECT_EQ(row.text("Preview"), "T");
    // A fresh event, since the first one stays ignored. After the save there is nothing left to
    // ask about.
    QCloseEvent accepted;
    form.closeEvent(&accepted);
    EXPECT_TRUE(accepted.isAccepted());
}

TEST(TFormPrintFormat_Global, StartsAMissingTemplateWithTheKindsFields)
{
    vmtest::TestEnv env{Db::Kind::SQLite};
    env.db().exec("delete from GG_PZ");
    // The file name is left empty, so the form makes one from the short name: XSD becomes XSD.frf.
    env.db().exec("insert into GG_PZ (ID,ShortName,FullName,Attribute,FileName,IsPrint) "
                  "values (1,'XSD','销售出库单','','','T')");
    TFormPrintFormat_DJ form;
    form.grid->setCurrentCell(0, 1);
    QWidget *opened = form.openDesigner(); // the offer's default: start it
    auto *designer = qobject_cast<Report::TFormReportDesigner *>(opened);
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(env.prompter().texts().value(0), "销售出库单格式文件(" + env.folder() +
                                                   "/PrintFormatDJ/自定义打印格式/销售出库单/XSD.frf)不存在！"
                                                   "\r\r是否新建该打印格式文件？");
    // The row names the new file, to be stored with the next save.
    EXPECT_EQ(form.grid->item(0, 1)->text(), "XSD.frf");
    EXPECT_TRUE(form.formats().isModified());
    QStringList header;
    // Gathers the fields below the header set, to show that they are offered although no bill is
    // open.
    for (int i = 0; i < designer->tvFields->topLevelItemCount(); ++i)
        if (designer->tvFields->topLevelItem(i)->text(0) == "SQL_ZB")
            for (int f = 0; f < designer->tvFields->topLevelItem(i)->childCount(); ++f)
                header << designer->tvFields->topLevelItem(i)->child(f)->text(0);
    EXPECT_TRUE(header.contains("DWMC") && header.contains("RQ")) << header.join(',').toStdString();
    // Two saves are needed: this one for the template, the form's own for the row that names it.
    ASSERT_TRUE(designer->btSaveClick());
    delete designer;
    EXPECT_TRUE(form.btSaveClick());
    EXPECT_EQ(env.db().scalar("select FileName from GG_PZ where ShortName='XSD'").toString(), "XSD.frf");
    EXPECT_FALSE(env.db().scalar("select FileData from GG_PZ where ShortName='XSD'").isNull());
}

} // namespace
