// Editing in the partner and disease pick-lists, offscreen.
#include "MasterDataTestBase.h"
#include "WindowSnapshot.h"

#include "forms/CodeChoiceDialog.h"
#include "forms/CategoryTreeView.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/ChoiceWldwForm.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Searches every level of the tree and returns null when no node has that code.
QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &data)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (BLL_1::NodeData(*it) == data)
            return *it;
    return nullptr;
}

} // namespace

// Each case starts with two enabled partner categories, 101 holding one partner and 102 holding
// none, and with an empty disease table. The row counts and next codes expected below follow from
// this.
class PickListEditFormsTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again here before the inserts run.
        if (IsSkipped())
            return;
        clearDiseases(); // each case brings its own
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('101','药品批发',1,'*',0,'T')");
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('102','器械公司',1,'*',0,'T')");
        // The only partner at the start. Its number 0001 under category 101 makes 1010002 the next
        // free code.
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,DZ,DH,QY_FLAG) values('1010001','华北医药有限公司',1,'101',"
                  "'解放路12号','0311-5550123','T')");
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Writes through setData with the edit role, the way a cell editor commits its text, so the
    // reactions to typing run too, such as filling JP from MC. Returns false when the model
    // refuses the text.
    static bool type(RowSetModel &rows, int row, const QString &field, const QString &text)
    {
        return rows.setData(rows.index(row, rows.indexOfField(field)), text, Qt::EditRole);
    }
};

TEST_P(PickListEditFormsTest, PartnerListSavesBeforeAnotherCategoryAndAsksBeforeClosing)
{
    if (IsSkipped())
        return;
    // GHS opens the dialog on the suppliers, which is why the refusal below names the supplier
    // category.
    TFormChoiceWldw w(nullptr, "GHS");
    for (QToolButton *b : {w.tbSave, w.tbJP, w.tbBL, w.nvInsert, w.nvDelete})
        ASSERT_NE(b, nullptr);
    EXPECT_EQ(w.tbSave->text(), "保存[&S]");
    EXPECT_EQ(w.tbJP->text(), "简拼[&J]");
    EXPECT_EQ(w.tbBL->text(), "表栏[&B]");

    // At the root an insert is refused.
    w.nvInsertClick();
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择具体的[供货商类别]！");
    w.TreeView1->setCurrentItem(nodeOf(w.TreeView1, "101"));
    ASSERT_EQ(w.rows().rowCount(), 1);
    w.nvInsertClick();
    ASSERT_EQ(w.rows().rowCount(), 2);
    EXPECT_EQ(w.rows().text(1, "BM"), "1010002");
    // Typing the name also fills JP with the initials of its pinyin: shi jia zhuang xin yao fang
    // gives SJZXYF.
    type(w.rows(), 1, "MC", "石家庄新药房");
    type(w.rows(), 1, "DH", "0311-8866001");
    EXPECT_EQ(w.rows().text(1, "JP"), "SJZXYF");
    snapshot(w, "partner-pick-list-edited");

    // Another category: Yes saves first.
    prompter().clear();
    // Queued first, because the question comes up inside setCurrentItem and is answered before
    // that call returns. The clear() above leaves this question as the only text in the log.
    prompter().answer(PromptButton::Yes);
    w.TreeView1->setCurrentItem(nodeOf(w.TreeView1, "102"));
    EXPECT_EQ(prompter().texts(), QStringList{"数据没有保存，现在保存吗？"});
    EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='1010002'").toString(), "石家庄新药房");
    // The save stamps the row with the code of the operator in session, though the test never
    // typed it.
    EXPECT_EQ(db().scalar("select LLR from BM_WLDW where BM='1010002'").toString(), env->dm().SessionOperator.Code);
    EXPECT_EQ(w.rows().rowCount(), 0);

    // Closing with a changed row asks; No keeps the window.
    w.show();
    // Category 102 is still selected, so this new row belongs to it and is the unsaved change that
    // reject() asks about.
    w.nvInsertClick();
    prompter().clear();
    // No answer is queued for this question, and the dialog stays open. The same call closes it
    // once a Yes is waiting.
    w.reject();
    EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_TRUE(w.isVisible());
    prompter().answer(PromptButton::Yes);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    // Yes here means leaving without saving, so the row inserted under 102 must not have reached
    // the table.
    EXPECT_EQ(db().scalar("select count(*) from BM_WLDW where LB='102'").toInt(), 0);
}

TEST_P(PickListEditFormsTest, ChoosingARowBeingTypedSavesItFirst)
{
    if (IsSkipped())
        return;
    TFormChoiceWldw w(nullptr, "GHS");
    w.TreeView1->setCurrentItem(nodeOf(w.TreeView1, "101"));
    w.nvInsertClick();
    const int row = w.rows().currentRow();
    type(w.rows(), row, "MC", "新单位");
    // A failed save keeps the dialog open.
    w.rows().setValue(row, "LB", QVariant());
    w.tbChooseClick();
    EXPECT_EQ(prompter().last(), "当前行的[类别]还没有填呢！");
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar("select count(*) from BM_WLDW").toInt(), 1);

    // With the category back, the same click saves the row, accepts the dialog and returns the new
    // code and name.
    w.rows().setValue(row, "LB", "101");
    prompter().clear();
    w.tbChooseClick();
    EXPECT_TRUE(prompter().empty()); // saved without a word
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.chosenCode(), "1010002");
    EXPECT_EQ(w.chosenName(), "新单位");
    EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='1010002'").toString(), "新单位");
}

TEST_P(PickListEditFormsTest, DiseaseListEditsUnderItsCategoriesAndReturnsTheSavedRow)
{
    if (IsSkipped())
        return;
    db().exec("insert into BM_JBLB(BM,MC,FL,CC,QY_FLAG) values('01','呼吸系统','*',0,'T')");
    db().exec("insert into BM_JBLB(BM,MC,FL,CC,QY_FLAG) values('02','消化系统','*',0,'T')");
    db().exec("insert into BM_JB(BM,MC,LB,QY_FLAG) values('010001','感冒','01','T')");
    // Shows that the timer callback got hold of the dialog. An ASSERT inside the lambda leaves
    // only the lambda, so the case needs this flag to check it afterwards.
    bool ran = false;
    // ChooseDisease blocks in a modal event loop, so the steps are scheduled beforehand. The zero
    // timer fires inside that loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<CodeChoiceDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ran = true;
        ASSERT_NE(d->editor(), nullptr);
        EXPECT_NE(d->tbBL, nullptr);
        d->TreeView1->setCurrentItem(nodeOf(d->TreeView1, "01"));
        d->nvInsertClick();
        // 010001 is already stored, so the first insert under 01 proposes 010002.
        const int row = d->rows().currentRow();
        EXPECT_EQ(d->rows().value(row, "BM").toString(), "010002");
        type(d->rows(), row, "MC", "咳嗽");
        // Another category: No drops the new row.
        prompter().answer(PromptButton::No);
        d->TreeView1->setCurrentItem(nodeOf(d->TreeView1, "02"));
        EXPECT_EQ(prompter().last(), "数据没有保存，现在保存吗？");
        EXPECT_EQ(d->rows().rowCount(), 0);
        d->TreeView1->setCurrentItem(nodeOf(d->TreeView1, "01"));
        // The dropped row was never stored, so its code is free again and this insert gets 010002
        // too, as the returned code shows.
        d->nvInsertClick();
        type(d->rows(), d->rows().currentRow(), "MC", "哮喘");
        d->tbSaveClick();
        EXPECT_EQ(prompter().last(), "保存成功！");
        // Accepts the saved row and closes the dialog, which lets the blocked ChooseDisease call
        // return.
        d->tbChooseClick();
    });
    QString code, name;
    // Starts the dialog and returns only after the callback has chosen a row. Code and name come
    // back through the two reference arguments.
    EXPECT_TRUE(DMForm::ChooseDisease(code, name, QString()));
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, "010002");
    EXPECT_EQ(name, "哮喘");
    // The initials of xiao chuan, filled in while the name was typed and stored with the row.
    EXPECT_EQ(db().scalar("select JP from BM_JB where BM='010002'").toString(), "XC");
}

// TEST_P cases run only for a suite that is instantiated, and the name here must be that of the
// fixture.
VM_INSTANTIATE_DB_TEST(PickListEditFormsTest);
