// The training windows from their menu items: a training record added through the dialog (its
// checks, its save that stays open, the close question), found again by the whole name, printed
// through the record's GSP template, edited, and deleted after the question.
#include "GspFormsTestBase.h"

#include "forms/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>

namespace {

class GspTrainingFormsTest : public GspFormsTest {};

TEST_P(GspTrainingFormsTest, ATrainingRecordIsAddedFoundByItsWholeNamePrintedAndDeleted)
{
    auto list = open("GSP_YGPXJL");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->objectName(), "FormGSP_YGPXJL_List");
    EXPECT_EQ(list->windowTitle(), "员工培训记录");
    EXPECT_EQ(list->tbTJ, nullptr); // no conditions for the training records
    EXPECT_EQ(list->tbEdit->text(), "编辑[&E]");
    EXPECT_FALSE(list->list().isOpen());

    // 新增: the dialog refuses a record without a name, saves and stays open, then 退出.
    const bool sawDialog = inDialog([&] { list->tbAdd->trigger(); }, [&](TFormGSP_Add &dialog) {
        TFormGSP_Add *d = &dialog;
        EXPECT_EQ(d->windowTitle(), "员工培训记录－新增");
        EXPECT_FALSE(d->btPrior->isVisible());
        EXPECT_EQ(qobject_cast<QComboBox *>(d->control("XB"))->currentText(), "男");
        d->btSave->click();
        EXPECT_EQ(prompter().last(), "请先填写[姓名]！");
        type(d->control("XM"), "张三");
        type(d->control("KSCJ"), "95");
        qobject_cast<QDateEdit *>(d->control("PXSJ"))->setDate(QDate(2024, 3, 4));
        d->btSave->click();
        EXPECT_EQ(prompter().last(), "保存成功！");
        EXPECT_TRUE(d->isVisible());
        prompter().clear();
        d->btExit->click(); // saved: no question
        EXPECT_TRUE(prompter().empty());
    });
    ASSERT_TRUE(sawDialog);
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJL").toInt(), 1);
    insert("GSP_YGPXJL", "BMBM,BMMC,XM,PXSJ", {"01", "总部", "张三丰", "2024-03-04 00:00:00"});

    // The whole name finds the one record; the family name alone finds nothing.
    list->DateTimePicker1->setDate(QDate(2024, 3, 1));
    auto *name = list->findChild<QLineEdit *>("Edit_XM");
    ASSERT_NE(name, nullptr);
    name->setText("张三");
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    EXPECT_EQ(list->list().rows().value(0, "KSCJ").toString(), "95");
    EXPECT_EQ(list->list().rows().value(0, "CZY").toString(), "管理员");
    name->setText("张");
    list->tbHZ->trigger();
    EXPECT_EQ(list->list().rows().rowCount(), 0);
    name->clear();
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 2);
    EXPECT_EQ(list->grid()->gridLayout().column(0).title, "部门");

    // The print reads the list rows and the period of the last summary, whatever the pickers say now.
    list->DateTimePicker1->setDate(QDate(2020, 1, 1));
    const std::optional<Report::Document> document = list->templateDocument();
    ASSERT_TRUE(document);
    ASSERT_FALSE(document->pages.empty());
    const QStringList texts = document->pages.front().texts();
    EXPECT_TRUE(texts.contains("员工培训记录"));
    EXPECT_TRUE(texts.contains("张三丰"));
    EXPECT_TRUE(texts.contains("日期范围：2024-03-01 至 2024-03-05")) << texts.join('|').toStdString();

    // 删除 asks first; No keeps the row.
    list->list().rows().setCurrentRow(1);
    prompter().answer(PromptButton::No);
    list->tbDelete->trigger();
    EXPECT_EQ(prompter().last(), "您确信要删除当前行吗?");
    EXPECT_EQ(list->list().rows().rowCount(), 2);
    prompter().answer(PromptButton::Yes);
    list->tbDelete->trigger();
    EXPECT_EQ(list->list().rows().rowCount(), 1);
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJL").toInt(), 1);
}

TEST_P(GspTrainingFormsTest, TheEditDialogStepsOverTheListAndAsksBeforeDroppingAChange)
{
    for (const char *content : {"法规", "养护", "验收"})
        insert("GSP_YGPXJHYLB", "BMBM,BMMC,PXNR,PXSJ", {"01", "总部", content, "2024-03-05 10:00:00"});
    auto list = open("GSP_YGPXJHYLB");
    ASSERT_TRUE(list);
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 3);

    TFormGSP_Add dialog(list->list().record(), list.get(), &list->list().rows());
    EXPECT_EQ(dialog.windowTitle(), "员工培训计划一览表－编辑");
    EXPECT_FALSE(dialog.btPrior->isEnabled());
    EXPECT_TRUE(dialog.btNext->isEnabled());
    EXPECT_EQ(qobject_cast<QLineEdit *>(dialog.control("PXNR"))->text(), "法规");
    // The stored date shows in its picker; changing only a picker is no unsaved change.
    EXPECT_EQ(qobject_cast<QDateEdit *>(dialog.control("PXSJ"))->date(), QDate(2024, 3, 5));
    qobject_cast<QDateEdit *>(dialog.control("PXSJ"))->setDate(QDate(2024, 3, 6));
    dialog.btNext->click();
    dialog.btNext->click();
    EXPECT_EQ(qobject_cast<QLineEdit *>(dialog.control("PXNR"))->text(), "验收");
    EXPECT_FALSE(dialog.btNext->isEnabled());
    dialog.show();
    prompter().clear();
    dialog.btExit->click();
    EXPECT_TRUE(prompter().empty());
    // A typed change is: No keeps the dialog open.
    dialog.show();
    type(dialog.control("PXNR"), "验收细则");
    prompter().answer(PromptButton::No);
    dialog.btExit->click();
    EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_TRUE(dialog.isVisible());
    prompter().answer(PromptButton::Yes);
    dialog.btExit->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJHYLB where PXNR='验收细则'").toInt(), 0);
}

TEST_P(GspTrainingFormsTest, EditingARowAnotherUserDeletedSaysSoInsteadOfOpeningANewRow)
{
    insert("GSP_YGPXJHYLB", "BMBM,BMMC,PXNR,PXSJ", {"01", "总部", "法规", "2024-03-05 10:00:00"});
    auto list = open("GSP_YGPXJHYLB");
    ASSERT_TRUE(list);
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    db().exec("delete from GSP_YGPXJHYLB");
    EXPECT_FALSE(inDialog([&] { list->tbEdit->trigger(); }, [](TFormGSP_Add &d) { d.reject(); }));
    EXPECT_EQ(prompter().last(), "当前记录已不存在！");
    EXPECT_EQ(list->list().rows().rowCount(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJHYLB").toInt(), 0);
}

VM_INSTANTIATE_DB_TEST(GspTrainingFormsTest);

} // namespace
