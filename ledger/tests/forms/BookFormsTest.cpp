// The closing dialog, the voucher query and the book windows: reachable through the program's
// registration, and what a clerk sees and does in them.
#include "../BookData.h"

#include "WindowRegistry.h"
#include "forms/LedgerWindows.h"
#include "VoucherModel.h"
#include "forms/DataGrid.h"
#include "forms/MdiTabs.h"
#include "forms/PickListDelegate.h"
#include "forms/ZW_JZForm.h"
#include "forms/ZW_JzpzForm.h"
#include "forms/ZW_JzpzQueryForm.h"
#include "forms/ZW_KMSSPHBForm.h"
#include "forms/ZW_KMYEBForm.h"
#include "forms/ZW_LRBForm.h"
#include "forms/ZW_LRB_DYForm.h"
#include "forms/ZW_MXZForm.h"
#include "forms/ZW_ZCFZBForm.h"
#include "forms/ZW_ZCFZB_DYForm.h"
#include "forms/ZW_ZZForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace bookdata;

// Drives the closing dialog, the voucher query, the book windows and the definition dialogs as a
// clerk would, then checks grids, messages and database rows. SetUp registers the windows and puts
// the books in March 2024; the tests then add vouchers, set dates, pick an account where needed
// and call the button handlers. Questions are answered by the scripted prompter, so answers must
// be queued before the click that asks. Printing goes through the shared voucherServices hooks,
// which a test may replace and TearDown resets.
class BookFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp ends just that function, so it is tested again here
        // before the database is touched.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        LedgerWindows::Register();
        // The closing needs a code on the 本年利润 account; a later test sets it back to null to
        // provoke the refusal.
        db().exec("update GG_KM set KMBM='3131' where KMMC=?", {S("本年利润")});
        livePeriod(db(), 2024, 3);
        // A day inside the month, neither its first nor its last, so defaults taken from the work
        // date can be told from those taken from the period.
        FormDM->WorkDate = QDate(2024, 3, 20);
    }
    Db::Connection &db() { return env->db(); }
    void TearDown() override
    {
        // The print hooks set by tests capture their locals by reference, so they must not outlive
        // the test body.
        voucherServices() = {};
        DbTest::TearDown();
    }
    // The window the item's registration creates.
    template <class W> std::unique_ptr<W> open(const QString &item)
    {
        // Gives null when the item is not registered or its window is not a W, so callers assert
        // the result before using it. The caller owns the window.
        const TWindowEntry *e = WindowRegistry::instance().find(item);
        if (!e)
            return nullptr;
        return std::unique_ptr<W>(qobject_cast<W *>(e->Create()));
    }
    static QStringList column(const RowSetModel &m, const QString &field)
    {
        // Values come in the model's row order, and a null one becomes an empty string, which is
        // why expected lists contain "".
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, field).toString();
        return out;
    }
};

TEST_P(BookFormsTest, TheClosingDialogClosesTheMonthAndUndoesIt)
{
    EXPECT_TRUE(WindowRegistry::instance().contains("ZW_JZ"));
    // A debit of 1000 on 1001 against a credit of 1000 on 5101 gives March an income to carry
    // over.
    voucher(db(), "V1", {2024, 3, 5}, {{"1001", 1000}, {"5101", 0, 1000}});
    TFormZW_JZ dialog;
    auto *word = dialog.ComboBox1;
    EXPECT_EQ(word->currentText(), S("记"));
    EXPECT_EQ(dialog.Edit_ZY->text(), S("结转3月份损益"));
    // The date comes from the open period: the work date is the 20th, yet the dialog offers the
    // 31st.
    EXPECT_EQ(dialog.DateTimePicker1->date(), QDate(2024, 3, 31));
    EXPECT_EQ(dialog.Edit_ND->text() + "-" + dialog.Edit_YF->text(), "2024-3");

    word->setEditText("");
    dialog.BitBtn1Click();
    // The single message shows that the empty word is refused before the confirmation question is
    // asked.
    EXPECT_EQ(env->prompter().texts(), QStringList{S("还没有填写[凭证字]呢！")});
    EXPECT_EQ(db().scalar("select DQYF from GG_XTBL").toInt(), 3);

    env->prompter().clear();
    word->setEditText(S("转"));
    // Declining the question must leave the current month at 3.
    env->prompter().answer(PromptButton::No);
    dialog.BitBtn1Click();
    EXPECT_EQ(db().scalar("select DQYF from GG_XTBL").toInt(), 3);

    env->prompter().clear();
    env->prompter().answer(PromptButton::Yes);
    dialog.BitBtn1Click();
    EXPECT_EQ(env->prompter().texts(), QStringList({S("您确信要结转本期损益吗?"), S("结转损益成功！")}));
    // The closing also refreshes the settings in memory, and the open dialog moves on to April
    // with its 30th as the date.
    EXPECT_EQ(FormDM->GlobalSettings.DQYF, 4);
    EXPECT_EQ(dialog.Edit_ZY->text(), S("结转4月份损益"));
    EXPECT_EQ(dialog.DateTimePicker1->date(), QDate(2024, 4, 30));
    // The closing voucher is found by DJLX 'JZ' and bears the word typed in the dialog, not the 记
    // offered at first.
    EXPECT_EQ(db().scalar("select PZZ from JZPZ_ZB where DJLX='JZ'").toString(), S("转"));

    env->prompter().clear();
    env->prompter().answer(PromptButton::Yes);
    // The same dialog, now on April, undoes March: the month returns to 3 and the JZ voucher is
    // deleted.
    dialog.BitBtn2Click();
    EXPECT_EQ(env->prompter().texts(), QStringList({S("您确信要取消上期结转损益吗?"), S("取消上期损益结转成功！")}));
    EXPECT_EQ(FormDM->GlobalSettings.DQYF, 3);
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where DJLX='JZ'").toInt(), 0);
}

// A closing or undo that committed is told as done, even when reading the new month back fails.
TEST_P(BookFormsTest, ACommittedClosingIsToldAsDoneWhenTheMonthCannotBeReadBack)
{
    voucher(db(), "V1", {2024, 3, 5}, {{"1001", 1000}, {"5101", 0, 1000}});
    // The read-back asks for the start month, which neither step writes outside December.
    db().exec("alter table GG_XTBL rename column QYYF to QYYF_OLD");
    // Each entry joins the last message, the number of messages containing 失败, and the month
    // stored in the database, as in "结转损益成功！/0/4".
    QStringList told;
    // The closing, then (in a window opened on April) its undo.
    for (const int button : {1, 2}) {
        // Run blocks in the modal dialog, so the steps are queued first and fire inside the
        // dialog's own event loop. The reject at the end lets Run return.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFormZW_JZ *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            env->prompter().clear();
            env->prompter().answer(PromptButton::Yes);
            (button == 1 ? dialog->BitBtn1 : dialog->BitBtn2)->click();
            const QStringList texts = env->prompter().texts();
            told << texts.last() + "/" + QString::number(texts.filter(S("失败")).size()) + "/"
                        + db().scalar("select DQYF from GG_XTBL").toString();
            dialog->reject();
        });
        WindowRegistry::instance().find("ZW_JZ")->Run(nullptr);
        // The failed read-back cannot be relied on to move the month in memory, so it is set by
        // hand for the second window to open on April.
        FormDM->GlobalSettings.DQYF = 4;
    }
    // The column gets its name back before the check, so the table is restored whatever the
    // comparison gives.
    db().exec("alter table GG_XTBL rename column QYYF_OLD to QYYF");
    EXPECT_EQ(told, QStringList({S("结转损益成功！/0/4"), S("取消上期损益结转成功！/0/3")}));
}

TEST_P(BookFormsTest, TheClosingIsRefusedWithoutTheProfitAccountOrOnASetNotLive)
{
    db().exec("update GG_KM set KMBM=null where KMMC=?", {S("本年利润")});
    {
        TFormZW_JZ dialog;
        dialog.BitBtn1Click();
        // One message and no question: the account is checked before the clerk is asked to
        // confirm.
        EXPECT_EQ(env->prompter().texts(), QStringList{S("还没有设置[本年利润]科目！")});
        EXPECT_EQ(db().scalar("select DQYF from GG_XTBL").toInt(), 3);
    }
    {
        TFormZW_JZ dialog;
        // The dialog is never shown, so isVisible would be false in any case; isVisibleTo tells
        // whether the label would appear along with it.
        EXPECT_FALSE(dialog.lbNotLive->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.BitBtn1->toolTip().isEmpty());
    }
    // The flag is changed before the next dialog is built, because the dialog takes its enabled
    // state from it on opening.
    FormDM->GlobalSettings.QYBJ = false;
    TFormZW_JZ dialog;
    EXPECT_FALSE(dialog.BitBtn1->isEnabled());
    // The disabled buttons say why.
    EXPECT_TRUE(dialog.lbNotLive->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.lbNotLive->text(), S("账套未启用"));
    for (QPushButton *b : {dialog.BitBtn1, dialog.BitBtn2})
        EXPECT_EQ(b->toolTip(), S("账套未启用"));
    EXPECT_FALSE(dialog.BitBtn2->isEnabled());
}

TEST_P(BookFormsTest, TheVoucherQueryListsByWordAndStateAndPrintsVouchersOneByOne)
{
    // Each voucher differs in one respect: A2 is unaudited, A3 is a closing voucher, A4 gets the
    // word 转 below, and A0 lies in February, outside the queried dates.
    voucher(db(), "A1", {2024, 3, 2}, {{"1001", 10}, {"5101", 0, 10}});
    voucher(db(), "A2", {2024, 3, 3}, {{"1001", 20}, {"5101", 0, 20}}, false);
    voucher(db(), "A3", {2024, 3, 4}, {{"5101", 30}, {"3131", 0, 30}}, true, "JZ");
    voucher(db(), "A4", {2024, 3, 4}, {{"1001", 40}, {"5101", 0, 40}});
    voucher(db(), "A0", {2024, 2, 28}, {{"1001", 50}, {"5101", 0, 50}});
    db().exec("update JZPZ_ZB set PZZ=? where ID='A4'", {S("转")});
    auto w = open<TFormZW_JzpzQuery>("ZW_PZCX");
    ASSERT_TRUE(w);
    w->DateTimePicker1->setDate({2024, 3, 1});
    w->DateTimePicker2->setDate({2024, 3, 31});
    struct Case {
        const char *word;
        QRadioButton *state;
        QStringList ids;
    };
    // An empty word matches every word, and the word and state filters combine. 收 is used by no
    // voucher and must give an empty list, not the previous one.
    for (const Case &c : {Case{"", w->rbAll, {"A1", "A2", "A3", "A4"}}, Case{"记", w->rbAll, {"A1", "A2", "A3"}},
                          Case{"转", w->rbAudited, {"A4"}}, Case{"", w->rbUnaudited, {"A2"}}, Case{"收", w->rbAll, {}}}) {
        w->ComboBox_PZZ->setEditText(S(c.word));
        c.state->setChecked(true);
        w->tbHZClick();
        EXPECT_EQ(column(w->result(), "ID"), c.ids) << c.word;
    }
    // With 转 the result is A4 alone, so row 0 can be read field by field.
    w->ComboBox_PZZ->setEditText(S("转"));
    w->rbAll->setChecked(true);
    w->tbHZClick();
    EXPECT_EQ(QStringList({w->result().value(0, "PZZ").toString(), w->result().value(0, "ZDR").toString(),
                           w->result().value(0, "SH").toString(), w->result().value(0, "FJS").toString()}),
              QStringList({S("转"), S("张会计"), "T", "1"}));
    EXPECT_EQ(w->result().displayText(0, w->result().indexOfField("RQ")), "2024-03-04"); // "/" is the program's date separator

    w->ComboBox_PZZ->setEditText("");
    w->rbAll->setChecked(true);
    // Listing everything again puts A1 to A4 in rows 0 to 3, the row numbers used by the printing
    // steps below.
    w->tbHZClick();
    QStringList printed;
    // Stands in for the printer and notes the voucher under the cursor at the moment of printing,
    // which shows that the cursor moves before each print. Returning true means printed, false
    // means cancelled.
    voucherServices().printDocument = [&](const Report::Document &, bool) {
        printed << w->result().value(w->result().currentRow(), "ID").toString();
        return true;
    };
    // The last row alone: no question, no completion message.
    w->result().setCurrentRow(3);
    w->tbPrintClick();
    EXPECT_EQ(printed, QStringList{"A4"});
    EXPECT_TRUE(env->prompter().texts().isEmpty());
    // From the second row, No at the second question: the cursor stays on the last printed.
    printed.clear();
    w->result().setCurrentRow(1);
    // Answers are used in the order queued: Yes after A2 leads to A3, No after A3 stops the run on
    // row 2.
    env->prompter().answer(PromptButton::Yes);
    env->prompter().answer(PromptButton::No);
    w->tbPrintClick();
    EXPECT_EQ(printed, QStringList({"A2", "A3"}));
    EXPECT_EQ(w->result().currentRow(), 2);
    EXPECT_EQ(env->prompter().texts(), QStringList({S("继续打印下一张凭证吗?"), S("继续打印下一张凭证吗?")}));
    // To the end: the completion message.
    printed.clear();
    env->prompter().clear();
    w->result().setCurrentRow(2);
    // One answer is enough: the question comes after A3, and A4 is the last row, so the run ends
    // with the completion message.
    env->prompter().answer(PromptButton::Yes);
    w->tbPrintClick();
    EXPECT_EQ(printed, QStringList({"A3", "A4"}));
    EXPECT_EQ(env->prompter().texts().last(), S("打印完成！"));
    // A print cancelled in its dialog ends the run there: no question about the next voucher and
    // no completion message, whether it was the first voucher of the run or a later one.
    for (const int cancelledAt : {0, 1}) {
        SCOPED_TRACE(cancelledAt);
        printed.clear();
        env->prompter().clear();
        int calls = 0;
        voucherServices().printDocument = [&](const Report::Document &, bool) {
            printed << w->result().value(w->result().currentRow(), "ID").toString();
            // The count before the increment is compared, so 0 cancels the first print and 1 the
            // second.
            return calls++ != cancelledAt;
        };
        w->result().setCurrentRow(1);
        w->tbPrintClick(); // an unscripted question takes its default, Yes
        // Cancelling at 0 gives A2 alone and no question; cancelling at 1 gives A2 and A3 with one
        // question between them. The cancelled voucher is listed too, since the hook notes it
        // before refusing.
        EXPECT_EQ(printed, QStringList({"A2", "A3"}).mid(0, cancelledAt + 1));
        EXPECT_EQ(env->prompter().texts().count(S("继续打印下一张凭证吗?")), cancelledAt);
        EXPECT_FALSE(env->prompter().texts().contains(S("打印完成！")));
        EXPECT_EQ(w->result().currentRow(), 1 + cancelledAt);
    }
}

namespace {
// The node of `code` under the expanded path of `codes`, clicked open level by level.
QTreeWidgetItem *node(BookWindow &w, const QStringList &codes)
{
    // Null stands for the top of the tree, so the first code is looked up among the top-level
    // items and later ones among the children of the node just found.
    QTreeWidgetItem *at = nullptr;
    for (const QString &code : codes) {
        QTreeWidgetItem *next = nullptr;
        const int n = at ? at->childCount() : w.tv_km->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem *c = at ? at->child(i) : w.tv_km->topLevelItem(i);
            if (BookWindow::nodeCode(c) == code)
                next = c;
        }
        if (!next)
            return nullptr;
        at = next;
        // The click makes the window load the children of this node; without it the next code
        // would find nothing below. It is not relied on to select the node, so callers also call
        // setCurrentItem.
        w.tv_kmClick(at);
    }
    return at;
}
} // namespace

TEST_P(BookFormsTest, TheLedgersBuildTheBookOfTheAccountChosenInTheTree)
{
    yearOfBooks(db());
    auto zz = open<TFormZW_ZZ>("ZW_ZZ");
    auto mxz = open<TFormZW_MXZ>("ZW_MXZ");
    ASSERT_TRUE(zz && mxz);
    const QDate work = FormDM->WorkDate;
    // The detail ledger opens on the work month so far: from its first day to the work date, not
    // to the month's end.
    EXPECT_EQ(mxz->DateTimePicker1->date(), QDate(work.year(), work.month(), 1));
    EXPECT_EQ(mxz->DateTimePicker2->date(), work);
    mxz->DateTimePicker1->setDate({2024, 3, 1});
    mxz->DateTimePicker2->setDate({2024, 3, 31});

    // A category node is refused.
    mxz->tv_km->setCurrentItem(node(*mxz, {"1"}));
    mxz->tbHZClick();
    EXPECT_EQ(env->prompter().texts(), QStringList{S("请选择科目！")});

    // The tree loads one level at a time; an item narrows the book and a new node clears it.
    QTreeWidgetItem *receivable = node(*mxz, {"1", "1131"});
    ASSERT_TRUE(receivable);
    EXPECT_EQ(receivable->text(0), S("1131.应收账款"));
    mxz->tv_km->setCurrentItem(receivable);
    // The item is set after the node is selected, because selecting another node empties it, as
    // checked further down.
    mxz->item() = {"DW", "P1", S("甲")};
    mxz->tbHZClick();
    EXPECT_EQ(mxz->title(), S("【应收账款 - 甲】明细账"));
    // V3 is the one voucher row; the rows around it are balance and total lines with no voucher
    // number.
    EXPECT_EQ(column(mxz->result(), "PZH"), QStringList({"", "V3", "", ""}));
    EXPECT_EQ(column(mxz->result(), "DJMC").value(1), S("销售出库单"));
    mxz->tv_km->setCurrentItem(node(*mxz, {"1", "1001"}));
    EXPECT_TRUE(mxz->item().code.isEmpty());
    mxz->tbHZClick();
    EXPECT_EQ(column(mxz->result(), "YE").last(), "1220.3");
    EXPECT_EQ(column(mxz->result(), "FX").last(), S("借"));

    // Two years: refused, the previous result stays.
    env->prompter().clear();
    mxz->DateTimePicker1->setDate({2023, 12, 1});
    mxz->tbHZClick();
    EXPECT_EQ(env->prompter().texts(), QStringList{S("日期范围不能跨年度！")});
    // The seven rows are those of the cash book built just before, so the refusal comes before the
    // result is replaced.
    EXPECT_EQ(mxz->result().rowCount(), 7);

    zz->DateTimePicker1->setDate({2024, 3, 1});
    zz->DateTimePicker2->setDate({2024, 3, 31});
    zz->tv_km->setCurrentItem(node(*zz, {"5", "5502", "5502001"}));
    zz->tbHZClick();
    EXPECT_EQ(column(zz->result(), "ZY"), QStringList({S("期初余额"), S("汇总"), S("本期发生额及本期余额"), S("累计发生额及期未余额")}));
    // The debits add up down the book: 120 brought forward and 40 in March give 160 accumulated.
    EXPECT_EQ(column(zz->result(), "JFJE"), QStringList({"120", "40", "40", "160"}));
}

TEST_P(BookFormsTest, TheBalanceTableNarrowsByLevelAndBranchAndTheTrialBalanceTotals)
{
    yearOfBooks(db());
    auto yeb = open<TFormZW_KMYEB>("ZW_KMYEB");
    auto ph = open<TFormZW_KMSSPHB>("ZW_KMSSPHB");
    ASSERT_TRUE(yeb && ph);
    // The balance table opens with the node coded "%" selected, which does not narrow it to one
    // branch.
    EXPECT_EQ(BookWindow::nodeCode(yeb->tv_km->currentItem()), "%");
    yeb->DateTimePicker1->setDate({2024, 3, 1});
    yeb->DateTimePicker2->setDate({2024, 3, 31});
    yeb->tbHZClick();
    yeb->tv_km->setCurrentItem(node(*yeb, {"5", "5502"}));
    // The table is computed once, above; choosing a node or a level then narrows the rows with no
    // new computation. A node keeps its own account and those below it.
    EXPECT_EQ(column(yeb->result(), "KMBM"), QStringList({"5502", "5502001", "5502001001"}));
    yeb->ComboBox_KMJB->setCurrentText("2");
    // The level is an upper limit: codes grow from four digits to seven to ten, so level 2 drops
    // 5502001001 and keeps its two parents.
    EXPECT_EQ(column(yeb->result(), "KMBM"), QStringList({"5502", "5502001"}));
    yeb->tv_km->setCurrentItem(node(*yeb, {"2"}));
    yeb->ComboBox_KMJB->setCurrentText("1");
    for (const QString &code : column(yeb->result(), "KMBM"))
        EXPECT_TRUE(code.startsWith('2') && code.size() == 4) << code.toStdString();
    // The loop above would also pass on an empty list; this makes sure the branch has rows.
    EXPECT_TRUE(column(yeb->result(), "KMBM").contains("2121"));

    ph->DateTimePicker1->setDate({2024, 3, 1});
    ph->DateTimePicker2->setDate({2024, 3, 31});
    ph->tbHZClick();
    const int last = ph->result().rowCount() - 1;
    // At least one account row must stand above the total line.
    ASSERT_GT(last, 0);
    EXPECT_EQ(ph->result().value(last, "KMMC").toString(), S("合 计"));
    // The total line must show equal debits and credits for the period, 620.3 on both sides.
    EXPECT_EQ(ph->result().value(last, "BQJFJE").toString(), "620.3");
    EXPECT_EQ(ph->result().value(last, "BQDFJE").toString(), "620.3");
}

TEST_P(BookFormsTest, TheStatementsShowTheirLinesAndComputeThem)
{
    yearOfBooks(db());
    auto lrb = open<TFormZW_LRB>("ZW_LRB");
    auto zcfzb = open<TFormZW_ZCFZB>("ZW_ZCFZBCX");
    ASSERT_TRUE(lrb && zcfzb);
    // The lines show before any computation.
    EXPECT_EQ(column(lrb->result(), "XM").value(0), S("一、主营业务收入"));
    EXPECT_EQ(column(zcfzb->result(), "KMMC2").last(), S("负债及所有者权益总计"));

    lrb->DateTimePicker1->setDate({2024, 3, 1});
    lrb->DateTimePicker2->setDate({2024, 3, 31});
    lrb->tbHZClick();
    EXPECT_EQ(column(lrb->result(), "BQ").last(), "460.3");
    EXPECT_EQ(column(lrb->result(), "LJ").last(), "740.3");

    zcfzb->DateTimePicker2->setDate({2024, 1, 2});
    zcfzb->tbHZClick();
    EXPECT_EQ(column(zcfzb->result(), "YE1").value(1), "6100"); // 货币资金: the year-start balances
    // H99 names a line the statement does not have, so the formula cannot be resolved.
    db().exec("update GG_ZCFZB set GS1='H1+H99' where KMMC1=?", {S("流动资产合计")});
    zcfzb->tbHZClick();
    EXPECT_EQ(env->prompter().texts(), QStringList{S("资产方第10行的计算公式[H1+H99]引用的行次超出了报表的范围！")});
    // Unlike the refused date range in the ledgers, a failed computation clears the amounts: the
    // 6100 shown before must be gone.
    EXPECT_EQ(column(zcfzb->result(), "YE1").value(1), "");
}

TEST_P(BookFormsTest, TheDefinitionDialogsEditTheLinesInPlaceAndSaveThemTogether)
{
    TFormZW_LRB_DY lrb;
    RowSetModel &rows = lrb.rows();
    const int count = rows.rowCount();
    ASSERT_GT(count, 5);
    lrb.DBGridEh1->view()->setFocus();
    // Insert, Ctrl+Delete and Down are tried because a grid may add or remove rows on them; the
    // statement's set of lines has to stay fixed.
    QTest::keyClick(lrb.DBGridEh1->view(), Qt::Key_Insert);
    QTest::keyClick(lrb.DBGridEh1->view(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(lrb.DBGridEh1->view(), Qt::Key_Down);
    EXPECT_EQ(rows.rowCount(), count);
    // setText refuses an operator outside the column's list and returns false, so the row keeps
    // its value.
    EXPECT_FALSE(rows.setText(1, "YSF", "*"));
    EXPECT_TRUE(rows.setText(1, "YSF", "+"));
    rows.setValue(2, "XM", S("营业税金"));
    lrb.tbSaveClick();
    EXPECT_EQ(env->prompter().texts(), QStringList{S("保存成功！")});
    // Rows count from 0 and IDs from 1, so the edit in row 1 is read back from ID 2 and that in
    // row 2 from ID 3. One save writes both.
    EXPECT_EQ(db().scalar("select YSF from GG_LRB where ID=2").toString(), "+");
    EXPECT_EQ(db().scalar("select XM from GG_LRB where ID=3").toString(), S("营业税金"));
    // Saving updates the existing lines; an unchanged count shows that none were added or lost.
    EXPECT_EQ(db().scalar("select count(*) from GG_LRB").toInt(), count);

    TFormZW_ZCFZB_DY zcfzb;
    ASSERT_GT(zcfzb.rows().rowCount(), 2);
    zcfzb.rows().setValue(1, "KMBM1", "1001,1002");
    env->prompter().clear();
    zcfzb.tbSaveClick();
    EXPECT_EQ(env->prompter().texts(), QStringList{S("保存成功！")});
    EXPECT_EQ(db().scalar("select KMBM1 from GG_ZCFZB where ID=2").toString(), "1001,1002");
}

// The "…" of a voucher number opens the voucher of the row whose button was clicked, wherever the
// highlight was; that row becomes the highlighted one.
TEST_P(BookFormsTest, TheEllipsisOfAVoucherNumberOpensItsOwnRow)
{
    voucher(db(), "A1", {2024, 3, 2}, {{"1001", 10}, {"5101", 0, 10}});
    voucher(db(), "A2", {2024, 3, 3}, {{"1001", 20}, {"5101", 0, 20}});
    voucher(db(), "A3", {2024, 3, 4}, {{"1001", 30}, {"5101", 0, 30}});
    auto w = open<TFormZW_JzpzQuery>("ZW_PZCX");
    ASSERT_TRUE(w);
    w->DateTimePicker1->setDate({2024, 3, 1});
    w->DateTimePicker2->setDate({2024, 3, 31});
    w->tbHZClick();
    ASSERT_EQ(column(w->result(), "ID"), QStringList({"A1", "A2", "A3"}));
    // The click below is aimed at a point on the screen, so the window needs a real size and must
    // be exposed before cell positions mean anything.
    w->resize(1000, 500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The voucher window open in the main window, where the opener shows the voucher.
    QMainWindow mainWindow;
    auto *area = new QMdiArea(&mainWindow);
    mainWindow.setCentralWidget(area);
    DMForm::TMainFrame frame;
    frame.Window = &mainWindow;
    frame.Area = area;
    // The opener finds the voucher window through this published frame. It holds pointers to
    // locals of this test, so an empty frame is published before they go out of scope.
    DMForm::PublishMainFrame(frame);
    auto *voucherWindow = new TFormZW_Jzpz;
    area->addSubWindow(voucherWindow);
    voucherWindow->show();
    QTableView *view = w->DBGridEh1->view();
    const int idColumn = w->DBGridEh1->gridLayout().indexOfField("ID");
    // An empty string stands for no open voucher, so a click that opens nothing fails the
    // comparison and no bill number is read from a closed model.
    const auto shownVoucher = [voucherWindow] {
        return voucherWindow->model().isOpen() ? voucherWindow->model().billId() : QString();
    };
    // The highlight goes back to row 0 each time, so neither clicked row is the highlighted one.
    // The second round must also replace the voucher opened by the first.
    for (const int clicked : {2, 1}) {
        SCOPED_TRACE(clicked);
        w->result().setCurrentRow(0);
        // The button at the cell's right edge, on whichever view draws the cell (a frozen column
        // lies on the overlay).
        const QRect cell = view->visualRect(view->model()->index(clicked, idColumn));
        const QPoint at = view->viewport()->mapToGlobal(QPoint(cell.right() - 4, cell.center().y()));
        // Asks for the topmost widget at that point, so the click lands where a real one would,
        // then maps the point into that widget's own coordinates.
        QWidget *target = QApplication::widgetAt(at);
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(at));
        EXPECT_EQ(shownVoucher(), column(w->result(), "ID").at(clicked));
        EXPECT_EQ(w->result().currentRow(), clicked);
    }
    voucherWindow->model().close();
    DMForm::PublishMainFrame({});
}

TEST_P(BookFormsTest, TheOperatorIsPickedFromItsListAndShortColumnsAreCentred)
{
    TFormZW_LRB_DY definition;
    // The pick list belongs to the YSF column; a null here means that the column has none.
    const PickListDelegate *operators = DMForm::ColumnPickList(definition.DBGridEh1, "YSF");
    ASSERT_TRUE(operators);
    EXPECT_EQ(operators->items(), (QStringList{"+", "-", "="}));
    EXPECT_FALSE(operators->isEditable());

    yearOfBooks(db());
    auto query = open<TFormZW_JzpzQuery>("ZW_PZCX");
    auto mxz = open<TFormZW_MXZ>("ZW_MXZ");
    ASSERT_TRUE(query && mxz);
    query->DateTimePicker1->setDate({2024, 3, 1});
    query->DateTimePicker2->setDate({2024, 3, 31});
    mxz->DateTimePicker1->setDate({2024, 3, 1});
    mxz->DateTimePicker2->setDate({2024, 3, 31});
    query->tbHZClick();
    mxz->tv_km->setCurrentItem(node(*mxz, {"1", "1001"}));
    mxz->tbHZClick();
    // Takes the alignment from the model's first row and keeps the horizontal part, so a vertical
    // flag cannot upset the comparison.
    const auto alignment = [](DataGrid *grid, const char *field) {
        const QAbstractItemModel *m = grid->view()->model();
        return Qt::Alignment(m->index(0, grid->gridLayout().indexOfField(field)).data(Qt::TextAlignmentRole).toInt())
               & Qt::AlignHorizontal_Mask;
    };
    // Alignment is read from row 0, which must exist: an invalid index would give no alignment
    // data at all.
    ASSERT_GT(query->result().rowCount(), 0);
    ASSERT_GT(mxz->result().rowCount(), 0);
    struct Case {
        DataGrid *grid;
        const char *field;
        Qt::Alignment expected;
    };
    for (const Case &c : {Case{query->DBGridEh1, "FJS", Qt::AlignHCenter}, Case{query->DBGridEh1, "ZDR", Qt::AlignLeft},
                          Case{mxz->DBGridEh1, "FX", Qt::AlignHCenter}, Case{mxz->DBGridEh1, "YE", Qt::AlignRight}})
        EXPECT_EQ(alignment(c.grid, c.field), c.expected) << c.field;
}

TEST_P(BookFormsTest, TheInstalledTemplatesPrintTheBooks)
{
    yearOfBooks(db());
    // The company name is printed on the profit statement as 编制单位, so it is set before any
    // document is built.
    FormDM->GlobalSettings.DWMC = S("示范医药");
    auto zz = open<TFormZW_ZZ>("ZW_ZZ");
    auto mxz = open<TFormZW_MXZ>("ZW_MXZ");
    auto yeb = open<TFormZW_KMYEB>("ZW_KMYEB");
    auto ph = open<TFormZW_KMSSPHB>("ZW_KMSSPHB");
    auto lrb = open<TFormZW_LRB>("ZW_LRB");
    auto zcfzb = open<TFormZW_ZCFZB>("ZW_ZCFZBCX");
    ASSERT_TRUE(zz && mxz && yeb && ph && lrb && zcfzb);
    // The balance sheet is left out of this loop because it is given a single closing date, set
    // just after it.
    for (BookWindow *w : std::initializer_list<BookWindow *>{zz.get(), mxz.get(), yeb.get(), ph.get(), lrb.get()}) {
        w->DateTimePicker1->setDate({2024, 3, 1});
        w->DateTimePicker2->setDate({2024, 3, 31});
    }
    zcfzb->DateTimePicker2->setDate({2024, 3, 31});
    // These two ledgers are books of one account and need a node selected before they can be
    // built.
    for (LedgerWindow *w : {static_cast<LedgerWindow *>(zz.get()), static_cast<LedgerWindow *>(mxz.get())})
        w->tv_km->setCurrentItem(node(*w, {"1", "1001"}));
    const std::pair<BookWindow *, QStringList> cases[] = {
        {zz.get(), {S("总账"), S("会计科目：现金"), S("日期：2024-03-01 至 2024-03-31"), "1,220.30"}},
        {mxz.get(), {S("明细账"), "V4", S("摘要V4"), "1,220.30"}},
        {yeb.get(), {S("科目余额表"), "1001", "1,220.30"}},
        {ph.get(), {S("科目试算平衡表"), S("合 计"), "620.30"}},
        {lrb.get(), {S("利润表"), S("编制单位：示范医药"), S("五、净利润"), "460.30"}},
        {zcfzb.get(), {S("资产负债表"), S("截止日期：2024-03-31"), S("货币资金"), "6,290.30"}},
    };
    for (const auto &[w, texts] : cases) {
        // The document is made from the computed result, so the computation has to run first.
        w->tbHZClick();
        const std::optional<Report::Document> document = w->templateDocument();
        ASSERT_TRUE(document.has_value()) << w->objectName().toStdString();
        EXPECT_TRUE(document->problems.isEmpty()) << document->problems.join("; ").toStdString();
        // The texts of all pages are joined, so an expected text may stand on any page. Amounts
        // appear in printed form: the 1220.3 of the grid is looked for as 1,220.30.
        QString all;
        for (const auto &page : document->pages)
            all += page.texts().join(' ') + ' ';
        for (const QString &text : texts)
            EXPECT_TRUE(all.contains(text)) << text.toStdString() << "\n" << all.toStdString();
    }
}

// TEST_P bodies do not run until their suite is instantiated, so this line is what makes the tests
// above execute.
VM_INSTANTIATE_DB_TEST(BookFormsTest);
