// The data-modification windows as their menu items open them: a request entered in its own
// dialog from 新增, and agreed in the approval list, which lists the undecided ones at once.
#include "GspFormsTestBase.h"

#include "forms/DataGrid.h"
#include "GridLayout.h"
#include "forms/DataSetOutput.h"
#include "forms/GSP_SJXGJL_AddForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTest>

namespace {

class DataChangeFormsTest : public GspFormsTest {
protected:
    /// An undecided request of March 2024 about `target` of kind `kind`, and the request list
    /// summarised over that month.
    std::unique_ptr<TFormGSP_List> listedRequest(const char *kind, const char *target, const char *item,
                                                 const char *from, const char *to)
    {
        insert("GSP_SJXGJL", "RQ,BMBM,BMMC,LX,BM,MC,XM,YNR,XNR,BGYY,BS,SQR,YJ",
               {"2024-03-05 00:00:00", "01", "总部", kind, target, "阿莫西林", item, from, to, "前期录入错误", "F", "张三", ""});
        auto list = open("GSP_SJXGJL_List");
        if (!list)
            return list;
        list->DateTimePicker1->setDate(QDate(2024, 3, 1));
        list->DateTimePicker2->setDate(QDate(2024, 3, 31));
        list->tbHZ->trigger();
        return list;
    }
};

TEST_P(DataChangeFormsTest, ARequestIsEnteredInItsDialogAndAgreedInTheApprovalList)
{
    env->dm().SessionOperator.Name = "张三";
    env->dm().GlobalSettings.BillDateLocked = false;
    insert("BM_YP", "BM,MC,JP,QY_FLAG,LB", {"Y1", "阿莫西林", "AMXL", "T", "01"});
    auto list = open("GSP_SJXGJL_List");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tbPrint, nullptr);
    ASSERT_NE(list->findChild<QRadioButton *>("RB0"), nullptr);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormGSP_SJXGJL_Add *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->windowTitle(), "数据修改申请－新增");
        EXPECT_TRUE(d->RB[0]->isChecked());
        EXPECT_FALSE(d->groups[2].code->isEnabled()) << "only the checked group is open";
        d->DateTimePicker_RQ->setDate(QDate(2024, 3, 5));
        type(d->groups[0].code, "ZZZ");
        d->lookUp(false);
        EXPECT_EQ(prompter().last(), "无符合条件的药品！");
        type(d->groups[0].code, "AMXL");
        d->lookUp(false);
        EXPECT_EQ(d->groups[0].name->text(), "阿莫西林");
        // Enter goes from the code on to the item, past the pick button and the name shown.
        d->groups[0].code->setFocus();
        QTest::keyClick(d->groups[0].code, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->groups[0].item);
        QTest::keyClick(d->groups[0].item, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->DBEdit_YNR) << "the other kinds' radio buttons are passed by";
        d->btSaveClick();
        EXPECT_EQ(prompter().last(), "请先选择[变更项目]！");
        d->groups[0].item->setCurrentText("药品名称");
        type(d->DBEdit_YNR, "阿莫西林");
        type(d->DBEdit_XNR, "阿莫西林胶囊");
        d->btSaveClick();
        EXPECT_EQ(prompter().last(), "保存成功！");
        d->btExit->click();
    });
    list->tbAdd->trigger();
    ASSERT_TRUE(seen);
    list->DateTimePicker1->setDate(QDate(2024, 3, 1));
    list->DateTimePicker2->setDate(QDate(2024, 3, 31));
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    {
        // 更新历史记录 is a check box, not the stored letter, on screen and in the quick print.
        const GridLayout &layout = list->grid()->gridLayout();
        const int bs = layout.indexOfField("BS");
        ASSERT_GE(bs, 0);
        const QAbstractItemModel &shown = *layout.tableModel();
        EXPECT_EQ(shown.data(shown.index(0, bs), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        EXPECT_EQ(DMForm::TableCellText(shown, 0, bs), "");
    }

    env->dm().SessionOperator.Name = "李四";
    env->dm().WorkDate = QDate(2024, 3, 5);
    auto audit = open("GSP_SJXGJL_Audit");
    ASSERT_TRUE(audit);
    EXPECT_EQ(audit->tbAdd, nullptr);
    ASSERT_NE(audit->tbDelete, nullptr);
    ASSERT_EQ(audit->list().rows().rowCount(), 1) << "listed as the window opens";
    QAction *agree = audit->findChild<QAction *>("BitBtn1");
    ASSERT_NE(agree, nullptr);
    prompter().answer(PromptButton::Yes);
    agree->trigger();
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林胶囊");
    EXPECT_EQ(audit->list().rows().rowCount(), 0) << "decided: no longer listed";
}

// One operator asks in 数据修改记录 and agrees in 数据修改审批: the drug's name changes. Two
// reviewers whose lists both hold one request: the second is told it was decided, changes
// nothing, and his list no longer holds it.
TEST_P(DataChangeFormsTest, OneOperatorRequestsAndAgreesAndASecondReviewerIsToldItWasDecided)
{
    env->dm().SessionOperator.Name = "张三";
    env->dm().GlobalSettings.BillDateLocked = false;
    insert("BM_YP", "BM,MC,JP,QY_FLAG,LB", {"Y1", "阿莫西林", "AMXL", "T", "01"});
    auto list = open("GSP_SJXGJL_List");
    ASSERT_TRUE(list);
    const auto ask = [&](const QString &name) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFormGSP_SJXGJL_Add *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            seen = true;
            d->DateTimePicker_RQ->setDate(QDate(2024, 3, 5));
            type(d->groups[0].code, "Y1");
            d->lookUp(false);
            d->groups[0].item->setCurrentText("药品名称");
            type(d->DBEdit_YNR, "阿莫西林");
            type(d->DBEdit_XNR, name);
            d->btSaveClick();
            EXPECT_EQ(prompter().last(), "保存成功！");
            d->btExit->click();
        });
        list->tbAdd->trigger();
        EXPECT_TRUE(seen);
    };
    ask("阿莫西林胶囊");
    auto own = open("GSP_SJXGJL_Audit");
    ASSERT_EQ(own->list().rows().rowCount(), 1);
    prompter().answer(PromptButton::Yes);
    own->findChild<QAction *>("BitBtn1")->trigger();
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林胶囊") << prompter().last().toStdString();
    EXPECT_EQ(own->list().rows().rowCount(), 0);

    ask("阿莫西林颗粒");
    env->dm().WorkDate = QDate(2024, 3, 5); // the decision read the server's clock
    env->dm().SessionOperator.Name = "李四";
    auto first = open("GSP_SJXGJL_Audit");
    env->dm().SessionOperator.Name = "王五";
    auto second = open("GSP_SJXGJL_Audit");
    ASSERT_EQ(first->list().rows().rowCount(), 1);
    ASSERT_EQ(second->list().rows().rowCount(), 1);
    env->dm().SessionOperator.Name = "李四";
    prompter().answer(PromptButton::Yes);
    first->findChild<QAction *>("BitBtn2")->trigger(); // 不同意
    env->dm().SessionOperator.Name = "王五";
    prompter().answer(PromptButton::Yes);
    second->findChild<QAction *>("BitBtn1")->trigger(); // 同意, on a stale list
    EXPECT_EQ(prompter().last(), "该数据修改申请已经审批过了，不能再次审批！");
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林胶囊") << "nothing changed";
    const Db::Rows decided = db().select("select YJ,SHR from GSP_SJXGJL where XNR=?", {QString("阿莫西林颗粒")});
    ASSERT_EQ(decided.size(), 1u);
    EXPECT_EQ(decided.front().text("YJ"), "不同意");
    EXPECT_EQ(decided.front().text("SHR"), "李四");
    EXPECT_EQ(second->list().rows().rowCount(), 0) << "the stale list is read again";
}

// A request open in its dialog while a reviewer agrees to it: saving it then changes nothing, so
// the agreed request stays agreed and does not come back to the approval list.
TEST_P(DataChangeFormsTest, ARequestAgreedWhileItsDialogIsOpenIsNotSavedOver)
{
    env->dm().SessionOperator.Name = "张三";
    insert("BM_YP", "BM,MC,JP,QY_FLAG,LB", {"Y1", "阿莫西林", "AMXL", "T", "01"});
    auto list = listedRequest("药品资料", "Y1", "药品名称", "阿莫西林", "阿莫西林胶囊");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormGSP_SJXGJL_Add *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        auto audit = open("GSP_SJXGJL_Audit");
        ASSERT_EQ(audit->list().rows().rowCount(), 1);
        prompter().answer(PromptButton::Yes);
        audit->findChild<QAction *>("BitBtn1")->trigger();
        ASSERT_EQ(db().scalar("select YJ from GSP_SJXGJL").toString(), "同意");
        type(d->DBEdit_XNR, "阿莫西林颗粒");
        prompter().clear();
        d->btSaveClick();
        EXPECT_TRUE(prompter().last().startsWith("保存失败！")) << prompter().last().toStdString();
        prompter().answer(PromptButton::Yes); // leave without saving
        d->btExit->click();
    });
    list->tbEdit->trigger();
    ASSERT_TRUE(seen);
    const Db::Rows stored = db().select("select YJ,XNR from GSP_SJXGJL");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().text("YJ"), "同意");
    EXPECT_EQ(stored.front().text("XNR"), "阿莫西林胶囊");
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林胶囊");
    EXPECT_EQ(open("GSP_SJXGJL_Audit")->list().rows().rowCount(), 0);
}

// A list read before a reviewer agreed: an ordinary operator's 删除 still finds the request
// agreed and keeps it; the administrator deletes it after the question.
TEST_P(DataChangeFormsTest, ARequestAgreedSinceTheListWasReadIsKeptFromAnOrdinaryOperator)
{
    env->dm().SessionOperator.LoginName = "zhang";
    env->dm().SessionOperator.Name = "张三";
    env->dm().SessionOperator.QX_BM = "'01'";
    auto list = listedRequest("业务数据", "A1", "采购订货单", "1", "2");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    db().exec("update GSP_SJXGJL set YJ='同意',SHR='李四'");
    prompter().clear();
    prompter().answer(PromptButton::Yes);
    list->tbDelete->trigger();
    EXPECT_EQ(prompter().last(), "该记录已审核，不能删除！");
    EXPECT_EQ(db().scalar("select count(*) from GSP_SJXGJL").toInt(), 1);

    env->dm().SessionOperator.LoginName = "admin";
    prompter().answer(PromptButton::Yes);
    list->tbDelete->trigger();
    EXPECT_EQ(prompter().last(), "您确信要删除当前行吗?");
    EXPECT_EQ(db().scalar("select count(*) from GSP_SJXGJL").toInt(), 0);
}

VM_INSTANTIATE_DB_TEST(DataChangeFormsTest);

} // namespace
