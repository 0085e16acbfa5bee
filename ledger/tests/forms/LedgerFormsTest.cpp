// The bookkeeping windows: reachable from the menu, the bill opener and a bill's voucher button;
// the manual voucher window with its templates, the viewer's own words, the generation dialog.
#include "TestEnv.h"

#include "DateTexts.h"
#include "OpenDJForm.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/LedgerWindows.h"
#include "forms/ChoiceFzhsForm.h"
#include "forms/CX_JZPZForm.h"
#include "forms/ZW_JzpzForm.h"
#include "forms/ZW_JzpzMBForm.h"
#include "forms/ZW_JzpzShowForm.h"
#include "forms/ZW_MakeJzpzForm.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>

#include <functional>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using vmtest::DbTest;

namespace {
// Lives in an unnamed namespace, so it does not clash with the helper of the same name in other
// test sources.
QString S(const char *t) { return QString::fromUtf8(t); }
// Keys as the keyboard gives them: each to the widget that has the focus by then.
void typeKeys(const char *text)
{
    // The focus is looked up again for each key because the first one may open a cell editor that
    // has to receive the rest. Some widget must have the focus, only plain Latin characters can be
    // sent, and an empty text sends nothing.
    for (const char *c = text; *c; ++c)
        QTest::keyClick(QApplication::focusWidget(), *c);
}
}

// The tests drive real windows and replace the outside steps, such as pick-lists, export and
// printing, by functions put into voucherServices. Those functions and the current operator are
// shared by the whole process, so tests have to reset or restore them.
class LedgerFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // As a skip in the base method does not leave this one, the check keeps the setup from
        // running on without a prepared environment.
        if (IsSkipped())
            return;
        env->dm().AuditSuccessPrompt = true;
        DMForm::ServerNow();
        // The services are global, and tests install lambdas that capture their local variables by
        // reference. Clearing them here keeps a later test from calling into a finished one and
        // gives each test the unset state to start from.
        voucherServices() = {};
    }
    Db::Connection &db() { return env->db(); }
    // A new voucher on screen, the keyboard in the first line's summary cell.
    static void startNewVoucher(TFormZW_Jzpz &form)
    {
        form.show();
        form.activateWindow();
        // An ASSERT in a helper returns only from the helper. Callers that depend on the new
        // voucher therefore wrap the call in ASSERT_NO_FATAL_FAILURE, which ends the calling test
        // too.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.findChild<QToolButton *>("tbADD")->click();
        ASSERT_TRUE(form.model().isNew());
        QTableView *view = form.lineGrid()->view();
        ASSERT_TRUE(view->hasFocus());
        // The column is identified by its field name rather than its position, so the check holds
        // when the grid's columns are rearranged.
        ASSERT_EQ(form.lineGrid()->gridLayout().column(view->currentIndex().column()).fieldName, "ZY");
    }
    // Stores an audited voucher with two balanced lines of 10, as generation from a bill leaves
    // it. The ID is the voucher's own key, while pzh ties it to the bill, so several vouchers may
    // share one pzh.
    void machineVoucher(const QString &id, const QString &pzh)
    {
        db().exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,PZH,SH) values(?,'2024-03-15 00:00:00',?,1,?,?,'XSD',?,'T')",
                  {id, S("记帐"), FormDM->SessionOperator.Name, FormDM->SessionOperator.Name, pzh});
        // The ID is bound twice, once for each of the two rows in the statement.
        db().exec("insert into JZPZ_MX(ID,XH,ZY,KMBM,KMQC,JFJE,DFJE) values(?,1,'a','1001',?,10,0),(?,2,'a','6001',?,0,10)",
                  {id, S("现金"), id, S("主营业务收入")});
    }
};

TEST_P(LedgerFormsTest, TheWindowsAreReachableThroughTheProgramsRegistration)
{
    LedgerWindows::Register();
    EXPECT_TRUE(WindowRegistry::instance().contains("ZW_JZPZ"));
    EXPECT_TRUE(WindowRegistry::instance().contains("ZW_MakeJzpz"));
    EXPECT_TRUE(OpenDJForm::HasBillWindow("JZPZ"));
    EXPECT_TRUE(OpenDJForm::HasBillViewer("JZPZ"));

    // A bill's voucher button shows its first voucher in the viewer; the viewer reaches the other.
    machineVoucher("2403150000900001-1", "2403150000900001");
    machineVoucher("2403150000900001-2", "2403150000900001");
    QString shown, next;
    // ShowVouchers blocks in a modal viewer, so this is queued beforehand and runs while the
    // viewer is open. It notes the IDs and closes the viewer; the comparison follows once the call
    // has returned.
    QTimer::singleShot(0, [&] {
        auto *viewer = qobject_cast<TFormZW_JzpzShow *>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        shown = viewer->form()->model().billId();
        viewer->findChild<QPushButton *>("btNext")->click();
        next = viewer->form()->model().billId();
        viewer->reject();
    });
    // The argument is the number both vouchers share, not an ID. The viewer has to find the pair
    // by it, open on the one ending in -1, and reach -2 with the next button.
    VoucherView::ShowVouchers(nullptr, "2403150000900001");
    EXPECT_EQ(shown, "2403150000900001-1");
    EXPECT_EQ(next, "2403150000900001-2");
}

TEST_P(LedgerFormsTest, TheViewerShowsAMachineVoucherThatCanNeitherBeWithdrawnNorDeleted)
{
    machineVoucher("V1", "2403150000900001");
    TFormZW_JzpzShow viewer(nullptr, "V1");
    EXPECT_EQ(viewer.windowTitle(), S("登记记帐凭证(单)"));
    VoucherForm &form = *viewer.form();
    EXPECT_TRUE(form.model().isAudited());
    EXPECT_FALSE(form.findChild<QPushButton *>("btJZPZ")->isVisible());
    EXPECT_FALSE(form.findChild<QPushButton *>("btBalance")->isEnabled());
    EXPECT_EQ(form.findChild<QLabel *>("lbSHR")->text(), S("审核人：") + FormDM->SessionOperator.Name);
    // The two refusals have different grounds: withdrawing the audit fails because the voucher was
    // made by the system, deleting fails because it is audited. The stored flag must still be T
    // after both.
    form.findChild<QPushButton *>("btNotOK")->click();
    EXPECT_EQ(env->prompter().last(), S("该凭证是机制凭证,不能在此取消审核！"));
    form.findChild<QToolButton *>("tbDelete")->click();
    EXPECT_EQ(env->prompter().last(), S("该记帐凭证已审核通过，不能删除！"));
    EXPECT_EQ(db().scalar("select SH from JZPZ_ZB where ID='V1'").toString(), "T");
    // Its export is titled with the company and the viewer's own caption.
    QStringList titles;
    // The replacement only notes the title, so nothing is written out during the test.
    voucherServices().exportLines = [&](BillModel &, const QString &title) { titles << title; };
    // The name is set after the viewer was built and still appears in the title, so the title is
    // put together at the click: the company's name followed directly by the window caption.
    FormDM->GlobalSettings.DWMC = S("康宁药房");
    form.findChild<QToolButton *>("tbDC")->click();
    EXPECT_EQ(titles, QStringList({S("康宁药房登记记帐凭证(单)")}));
}

TEST_P(LedgerFormsTest, TheManualVoucherTakesATemplateFromItsTreeAndBalances)
{
    // The template is put in before the form is created, because the form fills its tree while it
    // is being constructed.
    db().exec("insert into BM_PZMB(BM,MC,ZY,QY_FLAG) values('01',?,?,'T')", {S("提现"), S("提取现金")});
    // The template is uneven on purpose, with 300 in debit and 200 in credit, which leaves 100 for
    // the balance button to make up.
    db().exec("insert into JZPZ_MB(BM,XH,KM1BM,KMBM,KMQC,JFJE,DFJE) values('01',1,'1001','1001',?,300,0),"
              "('01',2,'1002','1002',?,0,200)",
              {S("现金"), S("银行存款")});
    TFormZW_Jzpz form;
    EXPECT_EQ(form.windowTitle(), S("登记记账凭证"));
    QTreeWidget *tree = form.templateTree();
    // The first top-level item holds the templates as its children; the second is the entry that
    // adds a new one.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), S("提现"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), S("新增模板"));
    env->prompter().answer(PromptButton::Yes);
    form.tvMBClick(tree->topLevelItem(0)->child(0));
    ASSERT_TRUE(form.model().isNew());
    EXPECT_EQ(form.model().lines().rowCount(), 2);
    // The button adds a third line with the missing credit, 300 - 200 = 100, and the footer then
    // shows 200 + 100 = 300.00.
    form.findChild<QPushButton *>("btBalance")->click();
    EXPECT_EQ(form.model().lines().value(2, "DFJE").toDouble(), 100.0);
    EXPECT_EQ(form.entry().creditFooter(), "300.00");
    // The balancing line has no account yet: the save drops it and finds the voucher unbalanced.
    form.findChild<QToolButton *>("tbSave")->click();
    EXPECT_EQ(env->prompter().last(), S("借方和贷方金额合计不相等！"));
    // With the balancing line dropped, the second line has to carry the whole credit itself. 300
    // against 300 passes the check, and just the two template lines are stored.
    form.model().lines().setValue(1, "DFJE", 300.0);
    form.findChild<QToolButton *>("tbSave")->click();
    EXPECT_EQ(env->prompter().last(), S("保存成功！"));
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID=?", {form.model().billId()}).toInt(), 2);
}

// An operator without the audit rights: 审核通过 saves the voucher first and then names the right;
// 取消审核 on a machine voucher says it is one before asking for the right.
TEST_P(LedgerFormsTest, TheAuditButtonsCheckTheVoucherBeforeTheRight)
{
    db().exec("insert into BM_PZMB(BM,MC,ZY,QY_FLAG) values('01',?,?,'T')", {S("提现"), S("提取现金")});
    // This template balances at 300 on both sides, so the save inside the audit succeeds and the
    // missing right is the only obstacle left.
    db().exec("insert into JZPZ_MB(BM,XH,KM1BM,KMBM,KMQC,JFJE,DFJE) values('01',1,'1001','1001',?,300,0),"
              "('01',2,'1002','1002',?,0,300)",
              {S("现金"), S("银行存款")});
    TSessionOperator &op = FormDM->SessionOperator;
    // The operator belongs to the shared data module, so the original is copied here and put back
    // at the end; later tests would otherwise run with the reduced rights.
    const TSessionOperator kept = op;
    op.LoginName = "zhang";
    // The rights are kept as one text of quoted codes. These two let the voucher be entered and
    // saved but are not enough for the audit.
    op.QX_DJ = "'JZPZ1','JZPZ2'";
    LedgerWindows::Register();
    std::unique_ptr<QWidget> created(WindowRegistry::instance().find("ZW_JZPZ")->Create());
    auto *form = qobject_cast<TFormZW_Jzpz *>(created.get());
    ASSERT_NE(form, nullptr);
    env->prompter().answer(PromptButton::Yes);
    form->tvMBClick(form->templateTree()->topLevelItem(0)->child(0));
    const QString id = form->model().billId();
    form->findChild<QPushButton *>("btOK")->click();
    // Only the beginning of the message is compared, which leaves the rest of its wording free.
    EXPECT_TRUE(env->prompter().last().startsWith(S("对不起，您没有该单据的[审核权]！"))) << env->prompter().last().toStdString();
    // The test never pressed save, yet the voucher is stored with its two lines and the flag F:
    // the audit button saved it before it refused.
    EXPECT_EQ(db().scalar("select SH from JZPZ_ZB where ID=?", {id}).toString(), "F");
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID=?", {id}).toInt(), 2);

    machineVoucher("2403150000900001-1", "2403150000900001");
    auto *number = form->findChild<QLineEdit *>("Edit_ID");
    number->setText("2403150000900001-1");
    // Changing the number and leaving its box are called by hand, in the order a clerk would cause
    // them; leaving the box is the step that loads the voucher.
    form->Edit_IDChange(number->text());
    form->Edit_IDExit();
    ASSERT_TRUE(form->model().isAudited());
    // The operator still lacks the right, so getting the message about the machine voucher shows
    // which of the two checks comes first.
    form->findChild<QPushButton *>("btNotOK")->click();
    EXPECT_EQ(env->prompter().last(), S("该凭证是机制凭证,不能在此取消审核！"));
    op = kept;
}

TEST_P(LedgerFormsTest, AnEmptyVoucherWordRefusesTheSaveAndTakesTheFocus)
{
    TFormZW_Jzpz form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    db().exec("insert into BM_PZMB(BM,MC,ZY,QY_FLAG) values('01',?,?,'T')", {S("提现"), S("提取现金")});
    // The single debit line leaves the voucher unbalanced too. That the save complains about the
    // voucher word shows that this check runs before the one on the totals.
    db().exec("insert into JZPZ_MB(BM,XH,KM1BM,KMBM,KMQC,JFJE,DFJE) values('01',1,'1001','1001',?,300,0)", {S("现金")});
    // The template was stored after the form had been built, so the tree has to be read again
    // before it can be clicked.
    form.RefreshTemplates();
    env->prompter().answer(PromptButton::Yes);
    form.tvMBClick(form.templateTree()->topLevelItem(0)->child(0));
    ASSERT_TRUE(form.model().isNew());
    auto *word = form.findChild<QComboBox *>("ComboBox_PZZ");
    word->setEditText(QString());
    // The word is emptied both in the box and in the header row, so the check fails whichever of
    // the two it reads.
    form.model().header().edit(0, "PZZ", QString());
    // The focus is first moved to the grid; otherwise finding it in the word box later would prove
    // nothing.
    form.lineGrid()->view()->setFocus();
    form.findChild<QToolButton *>("tbSave")->click();
    // Gives events queued by the refused save time to be handled before the focus is read.
    QTest::qWait(50);
    EXPECT_EQ(env->prompter().last(), S("请先填写[凭证字]！"));
    EXPECT_TRUE(word->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_TRUE(form.model().isNew());
}

TEST_P(LedgerFormsTest, TheTemplateDialogNumbersSavesAndDeletesTemplates)
{
    db().exec("insert into BM_KM(ID,BM,MC,QC,CC) values('9901','9901',?,?,1)", {S("测试科目"), S("测试科目")});
    TFormZW_JzpzMB dialog;
    EXPECT_EQ(dialog.windowTitle(), S("记账凭证模板管理"));
    VoucherTemplates &t = dialog.templates();
    // The code is numbered by the dialog: 01 in an empty table here, and 02 at the next addition
    // below.
    dialog.findChild<QToolButton *>("tbAdd")->click();
    EXPECT_EQ(t.list().value(0, "BM").toString(), "01");
    t.list().setValue(0, "MC", S("结转"));
    const int line = t.lines().appendRow();
    // setText behaves like typed input: it looks up the account and fills in its full name. It can
    // also refuse a value, as it does further down for a code that is already taken.
    t.lines().setText(line, "KMBM", "9901");
    EXPECT_EQ(t.lines().value(line, "KMQC").toString(), S("测试科目"));
    // Only a debit is entered and the save still succeeds, so a template need not balance the way
    // a voucher must.
    t.lines().setValue(line, "JFJE", 12.5);
    t.lines().appendRow(); // no account: dropped at the save
    dialog.findChild<QToolButton *>("tbSave")->click();
    EXPECT_EQ(env->prompter().last(), S("保存成功！"));
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MB where BM='01'").toInt(), 1);
    dialog.findChild<QToolButton *>("tbAdd")->click();
    EXPECT_EQ(t.list().value(1, "BM").toString(), "02");
    // A typed code that exists is refused.
    t.list().setCurrentRow(1);
    EXPECT_FALSE(t.list().setText(1, "BM", "01"));
    EXPECT_EQ(env->prompter().last(), S("该编码已存在!"));
    // Deleting removes the lines at once, the template with the next save.
    t.list().setCurrentRow(0);
    // The deletion acts on the current row, template 01, and asks first, so both the row and the
    // answer are set before the click.
    env->prompter().answer(PromptButton::Yes);
    dialog.findChild<QToolButton *>("tbDelete")->click();
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MB").toInt(), 0);
    // The one stored template is still 01; the new 02 has so far existed only in the dialog. The
    // save then removes the first and writes the second.
    EXPECT_EQ(db().scalar("select count(*) from BM_PZMB").toInt(), 1);
    dialog.findChild<QToolButton *>("tbSave")->click();
    EXPECT_EQ(db().scalar("select BM from BM_PZMB").toString(), "02");
}

// In the template dialog opened from the voucher window's tree, leaving a line's empty account
// cell opens the account dialog, as a double click does; a filled one is left quietly.
TEST_P(LedgerFormsTest, LeavingAnEmptyTemplateAccountOpensTheAccountDialog)
{
    db().exec("insert into BM_KM(ID,BM,MC,QC,CC) values('9901','9901',?,?,1)", {S("测试科目"), S("测试科目")});
    int asked = 0;
    // Stands in for the account dialog: it counts its calls and returns a chosen account. The
    // result true means that a choice was made, so the caller takes over the path and the name.
    voucherServices().account = [&](QStringList &path, QString &fullName, QString &) {
        ++asked;
        path = QStringList({"9901"});
        fullName = S("测试科目");
        return true;
    };
    LedgerWindows::Register();
    std::unique_ptr<QWidget> created(WindowRegistry::instance().find("ZW_JZPZ")->Create());
    auto *form = qobject_cast<TFormZW_Jzpz *>(created.get());
    ASSERT_NE(form, nullptr);
    QTreeWidget *tree = form->findChild<QTreeWidget *>("tvMB");
    const QList<QTreeWidgetItem *> add = tree->findItems(S("新增模板"), Qt::MatchExactly);
    ASSERT_EQ(add.size(), 1);
    QStringList seen;
    // Clicking the tree entry opens a modal dialog and blocks, so all the work inside it is queued
    // first and collected in seen for the comparison at the end.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormZW_JzpzMB *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->findChild<QToolButton *>("tbAdd")->click();
        VoucherTemplates &t = dialog->templates();
        const int line = t.lines().appendRow();
        DataGrid *grid = dialog->findChild<DataGrid *>("DBGridEh2");
        QTableView *view = grid->view();
        view->setFocus();
        // The cursor is placed on the account cell of the new, empty line. Right then leaves that
        // cell, and leaving it is what brings up the account choice.
        view->setCurrentIndex(view->model()->index(line, grid->gridLayout().indexOfField("KMBM")));
        QTest::keyClick(view, Qt::Key_Right);
        // One call so far, and both the code and the full name have reached the line from the
        // service's answer.
        seen << QString::number(asked) << t.lines().value(line, "KMBM").toString() << t.lines().value(line, "KMQC").toString();
        // Back and out of the filled cell: nothing asked.
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Right);
        // The count is still 1: the cell was entered and left again, but by now it held an
        // account.
        seen << QString::number(asked);
        // The template added here has not been saved, so the answer is ready in case leaving the
        // dialog asks for a confirmation. The exit click then ends the modal loop.
        env->prompter().answer(PromptButton::Yes);
        dialog->findChild<QToolButton *>("tbExit")->click();
    });
    emit tree->itemClicked(add.front(), 0);
    EXPECT_EQ(seen, QStringList({"1", "9901", S("测试科目"), "1"}));
}

TEST_P(LedgerFormsTest, TheGenerationDialogBooksTheTickedKinds)
{
    // Generation takes its accounts from this table; the receipt's voucher needs one for the stock
    // of goods.
    db().exec("update GG_KM set KMBM='1405' where KMMC=?", {S("库存商品")});
    // The receipt is audited and dated one day before the work date. Its PZH is left empty, which
    // marks it as not yet booked and is the field the checks below follow.
    db().exec("insert into RKD_ZB(ID,RQ,SH,BMBM,BMMC,DWBM,DWMC,ZJE,YJS,XJS) values('R1',?,'T','01',?,'P1',?,10,10,0)",
              {QDateTime(FormDM->WorkDate.addDays(-1), QTime()), S("门店"), S("华东")});
    TFormZW_MakeJzpz dialog;
    EXPECT_EQ(dialog.windowTitle(), S("编制记账凭证"));
    RowSetModel &kinds = dialog.kinds();
    ASSERT_GT(kinds.rowCount(), 10);
    EXPECT_EQ(kinds.value(0, "IsMake").toString(), "T");
    // Before the first generation the last generation date is empty, not a zero date.
    auto *last = dialog.findChild<QDateEdit *>("DateTimePicker_rq2");
    // Trimming lets a text made only of blanks count as empty, since a date box has to display
    // something in place of a date.
    EXPECT_EQ(last->text().trimmed(), "");
    dialog.findChild<QPushButton *>("BitBtn2")->click();
    // After BitBtn2 the run books nothing, and after BitBtn1 the same run books the receipt. The
    // first run still ends with the normal finishing message, so an empty selection is no error.
    dialog.findChild<QPushButton *>("btJG")->click();
    EXPECT_TRUE(db().scalar("select PZH from RKD_ZB").isNull());
    EXPECT_EQ(dialog.findChild<QLabel *>("lbTS")->text(), S("完成！！"));
    dialog.findChild<QPushButton *>("BitBtn1")->click();
    dialog.findChild<QPushButton *>("btJG")->click();
    EXPECT_FALSE(db().scalar("select PZH from RKD_ZB").toString().isEmpty());
    EXPECT_EQ(last->text(), FormDM->WorkDate.toString("yyyy-MM-dd"));
    // This button takes the generation back: the receipt loses its voucher number and can be
    // booked again, and the last generation date returns to empty.
    dialog.findChild<QPushButton *>("btFJG")->click();
    EXPECT_TRUE(db().scalar("select PZH from RKD_ZB").isNull());
    EXPECT_EQ(last->text().trimmed(), "");
}

// Printing saves first, and the save's check drops the lines without an account; a generated
// voucher is audited and keeps them. In both voucher windows the print ends, with the voucher as
// it is stored.
TEST_P(LedgerFormsTest, AnAuditedVoucherWithALineWithoutAccountPrints)
{
    db().exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,PZH,SH) values('V1','2024-03-15 00:00:00',?,1,?,?,'XSD',"
              "'2403150000900001','T')",
              {S("记帐"), FormDM->SessionOperator.Name, FormDM->SessionOperator.Name});
    // The first line has a null account, which the check at a save would drop. The voucher is
    // audited, so both lines have to survive the print.
    db().exec("insert into JZPZ_MX(ID,XH,ZY,KMBM,KMQC,JFJE,DFJE) values('V1',1,'a',null,?,10,0),('V1',2,'a','6001',?,0,10)",
              {S("现金"), S("主营业务收入")});
    int prints = 0;
    // Counts the print calls and reports success without using a printer; the message that
    // printing is finished is expected after that answer.
    voucherServices().printDocument = [&prints](const Report::Document &, bool) {
        ++prints;
        return true;
    };
    // Used for both windows with the counter reset each time. The number of lines is compared on
    // screen and in the table, because a line could be lost in either place.
    const auto print = [&](VoucherForm &form) {
        prints = 0;
        ASSERT_TRUE(form.model().isAudited());
        form.findChild<QToolButton *>("tbPrint")->click();
        EXPECT_EQ(prints, 1);
        EXPECT_EQ(env->prompter().last(), S("打印完成！"));
        EXPECT_EQ(form.model().lines().rowCount(), 2);
        EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID='V1'").toInt(), 2);
    };
    {
        SCOPED_TRACE("登记记账凭证");
        TFormZW_Jzpz form("V1");
        // Giving the ID to this constructor is followed by leaving the number box, which loads the
        // voucher. The viewer below loads its voucher on its own.
        form.Edit_IDExit();
        print(form);
    }
    {
        SCOPED_TRACE("登记记帐凭证(单)");
        TFormZW_JzpzShow viewer(nullptr, "V1");
        print(*viewer.form());
    }
}

// An asset voucher comes into the viewer with the asset's line alone. Esc does not leave it so
// without a word: the clerk is asked, No keeps the viewer; a balanced voucher closes at once.
TEST_P(LedgerFormsTest, EscInTheViewerAsksBeforeLeavingAnUnbalancedVoucher)
{
    db().exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,PZH,SH) values('F1','2024-03-15 00:00:00',?,1,?,?,'SG',"
              "'2403150000400001','F')",
              {S("记帐"), FormDM->SessionOperator.Name, FormDM->SessionOperator.Name});
    // A debit of 5000 has no credit against it, so the voucher is unbalanced by its full amount.
    db().exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KMBM,KMQC,JFJE,DFJE) values('F1',1,?,'1501','1501',?,5000,0)",
              {S("固定资产增加:购入"), S("固定资产")});
    const QString question = S("借方和贷方金额合计不相等！") + "\n" + S("您确信要退出吗？");
    // Shows the viewer again if needed and sends Esc to whatever has the focus, or to the viewer
    // itself if nothing has it. Without an active window no key is sent, and the checks on the
    // visible state after the call would then fail.
    const auto pressEsc = [](TFormZW_JzpzShow &viewer) {
        viewer.show();
        viewer.activateWindow();
        if (!QTest::qWaitForWindowActive(&viewer))
            return;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &viewer, Qt::Key_Escape);
    };
    {
        TFormZW_JzpzShow viewer(nullptr, "F1");
        env->prompter().answer(PromptButton::No);
        pressEsc(viewer);
        EXPECT_EQ(env->prompter().last(), question);
        // No is the default button, so a hasty Enter on the question keeps the clerk in the
        // viewer.
        EXPECT_EQ(env->prompter().lastRecord()->defaultButton, PromptButton::No);
        EXPECT_TRUE(viewer.isVisible()) << "No keeps the viewer on the voucher";
        EXPECT_TRUE(viewer.form()->model().isOpen());
        // The first question is cleared from the record, so finding the same text after the second
        // Esc proves that it was asked again.
        env->prompter().clear();
        env->prompter().answer(PromptButton::Yes);
        pressEsc(viewer);
        EXPECT_EQ(env->prompter().last(), question);
        EXPECT_FALSE(viewer.isVisible());
    }
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID='F1'").toInt(), 1) << "the voucher stays as it is";
    // A matching credit of 5000 balances the voucher. A new viewer is opened afterwards so that it
    // reads both lines from the database.
    db().exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KMBM,KMQC,JFJE,DFJE) values('F1',2,'a','1002','1002',?,0,5000)", {S("银行存款")});
    env->prompter().clear();
    TFormZW_JzpzShow viewer(nullptr, "F1");
    pressEsc(viewer);
    // The record was cleared just before, so an empty list means that closing a balanced voucher
    // asked nothing at all.
    EXPECT_TRUE(env->prompter().texts().isEmpty());
    EXPECT_FALSE(viewer.isVisible());
}

// Ctrl+↑ and Ctrl+↓ step to the prior and the next voucher from wherever the keyboard is: the
// lines, the date, the number.
TEST_P(LedgerFormsTest, CtrlUpAndDownStepThroughTheVouchersFromEveryBox)
{
    // The three vouchers differ only in their IDs, which give the order of stepping: M1, M2, M3.
    for (const char *id : {"M1", "M2", "M3"}) {
        db().exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,SH) values(?,'2024-03-15 00:00:00',?,1,?,?,'SG','F')",
                  {id, S("记帐"), FormDM->SessionOperator.Name, FormDM->SessionOperator.Name});
        db().exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KMBM,KMQC,JFJE,DFJE) values(?,1,'a','1001','1001','a',10,0),"
                  "(?,2,'a','1002','1002','b',0,10)",
                  {id, id});
    }
    TFormZW_Jzpz form("M2");
    form.Edit_IDExit();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.model().billId(), "M2");
    // The cases build on one another and must stay in this order. Starting at M2 the voucher shown
    // goes to M3, back to M2, on to M1 and again to M2.
    const struct {
        const char *where;
        QWidget *box;
        Qt::Key key;
        const char *shown;
    } cases[] = {
        {"lines", form.lineGrid()->view(), Qt::Key_Down, "M3"},
        {"date", form.findChild<QWidget *>("DateTimePicker1"), Qt::Key_Up, "M2"},
        {"number", form.findChild<QLineEdit *>("Edit_ID"), Qt::Key_Up, "M1"},
        {"lines again", form.lineGrid()->view(), Qt::Key_Down, "M2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(c.box);
        c.box->setFocus();
        // The key goes to the widget that really has the focus, which may be a child of the box. A
        // grid and a date box have their own use for the arrow keys, so the form has to catch the
        // combination before they do.
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
        QTest::qWait(20);
        EXPECT_EQ(form.model().billId(), c.shown);
    }
}

// A line typed to its end by the keyboard: Enter past the credit cell makes the next line, the
// cursor on its summary, and what the clerk types next lands there; no pick-list opens by itself.
TEST_P(LedgerFormsTest, TheNextLineTakesTheTypedSummaryWithoutAPickList)
{
    int picks = 0;
    // Both pick-lists share one counter and return false, meaning that nothing was chosen. A list
    // opened at the wrong moment is counted without changing the line.
    voucherServices().summary = [&picks](const QString &, QString &) {
        ++picks;
        return false;
    };
    voucherServices().account = [&picks](QStringList &, QString &, QString &) {
        ++picks;
        return false;
    };
    TFormZW_Jzpz form;
    ASSERT_NO_FATAL_FAILURE(startNewVoucher(form));
    QTableView *view = form.lineGrid()->view();
    // Return is sent to the widget focused after typing, usually the cell's editor, and the short
    // wait lets the move to the next cell finish before the next text is typed.
    const auto enter = [](const char *text) {
        typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
    };
    // The three entries go into the summary, the account and the debit in turn. Enter then skips
    // the empty credit cell, which is the end of the line and creates the second one.
    enter("fee");
    enter("1001");
    enter("100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // no credit
    QTest::qWait(20);
    ASSERT_EQ(form.model().lines().rowCount(), 2);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(form.lineGrid()->gridLayout().column(view->currentIndex().column()).fieldName, "ZY");
    // The summary goes into the second line and Enter moves on to its account. If a pick-list had
    // opened or the focus had been lost, the text would not be found there.
    enter("bank");
    EXPECT_EQ(form.model().lines().value(1, "ZY").toString(), "bank");
    EXPECT_EQ(form.lineGrid()->gridLayout().column(view->currentIndex().column()).fieldName, "KMBM");
    enter("1002");
    EXPECT_EQ(form.model().lines().value(1, "KMBM").toString(), "1002");
    EXPECT_EQ(picks, 0);
}

// The same on a stored voucher, whose lines leave no summary to remember: Enter past the last
// line's credit makes an empty line, and the summary typed there lands without a pick-list.
TEST_P(LedgerFormsTest, ALineAddedToAStoredVoucherTakesTheTypedSummaryWithoutAPickList)
{
    int picks = 0;
    voucherServices().summary = [&picks](const QString &, QString &) {
        ++picks;
        return false;
    };
    db().exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,SH) values('M1','2024-03-15 00:00:00',?,1,?,?,'SG','F')",
              {S("记帐"), FormDM->SessionOperator.Name, FormDM->SessionOperator.Name});
    db().exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KMBM,KMQC,JFJE,DFJE) values('M1',1,'a','1001','1001','a',10,0)");
    TFormZW_Jzpz form("M1");
    form.Edit_IDExit();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // A remembered summary could fill the new line by itself. The test is about a line that starts
    // empty, so this has to hold before going on.
    ASSERT_EQ(form.entry().rememberedSummary(), "");
    QTableView *view = form.lineGrid()->view();
    view->setFocus();
    // The cursor is put straight on the last line's credit cell, so a single Enter after the
    // amount reaches the end of the line.
    view->setCurrentIndex(view->model()->index(0, form.lineGrid()->gridLayout().indexOfField("DFJE")));
    typeKeys("5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(50);
    ASSERT_EQ(form.model().lines().rowCount(), 2);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(form.lineGrid()->gridLayout().column(view->currentIndex().column()).fieldName, "ZY");
    // Checked here, before the typing, and again at the end, to tell a list opened by the new line
    // from one opened by leaving its summary cell.
    EXPECT_EQ(picks, 0) << "no pick-list opens by itself";
    typeKeys("bank");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(form.model().lines().value(1, "ZY").toString(), "bank");
    EXPECT_EQ(picks, 0);
}

// The tests further down are covered as well: googletest combines bodies and parameters when the
// program starts, not at the place of this line.
VM_INSTANTIATE_DB_TEST(LedgerFormsTest);

TEST_P(LedgerFormsTest, EnterInTheGenerationDialogMovesOnInsteadOfGenerating)
{
    db().exec("insert into RKD_ZB(ID,RQ,SH,BMBM,BMMC,DWBM,DWMC,ZJE,YJS,XJS) values('R1',?,'T','01',?,'P1',?,10,10,0)",
              {QDateTime(FormDM->WorkDate.addDays(-1), QTime()), S("门店"), S("华东")});
    TFormZW_MakeJzpz dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget *date = dialog.findChild<QWidget *>("DateTimePicker_rq1");
    date->setFocus();
    // Enter in a QDialog normally presses its default button, which here could start a generation.
    // Instead the focus has to move on, the dialog has to stay open and the receipt has to keep
    // its empty PZH.
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_FALSE(date->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(db().scalar("select PZH from RKD_ZB").isNull());
}

// A summary entered into the first line's summary cell lands there by every keyboard road: typed,
// typed as the initials of one stored phrase, pasted, or composed by an input method. Only an
// empty cell left behind opens the summary pick-list.
TEST_P(LedgerFormsTest, ASummaryEnteredIntoTheFirstLineLandsWithoutThePickList)
{
    int picks = 0;
    voucherServices().summary = [&picks](const QString &, QString &) {
        ++picks;
        return false;
    };
    // The initials are stored in capitals while the test types them in small letters, so the
    // lookup has to ignore case. The text fee matches no initials and stays as typed.
    db().exec("insert into BM_ZY(BM,MC,JP,QY_FLAG) values('01',?,'TQXJ','T')", {S("提取现金")});
    const struct {
        const char *road;
        // Each road is a function that receives the grid's view. Those that type or compose go to
        // the focused widget, while pasting sends its key to the view itself, with no cell editor
        // open yet.
        std::function<void(QWidget *)> enter;
        const char *landed;
    } cases[] = {
        {"typed", [](QWidget *) { typeKeys("fee"); }, "fee"},
        {"initials", [](QWidget *) { typeKeys("tqxj"); }, "提取现金"},
        {"pasted",
         [](QWidget *w) {
             QApplication::clipboard()->setText(S("支付货款"));
             QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
         },
         "支付货款"},
        {"composed",
         [](QWidget *w) {
             // An input method delivers finished text as a commit string without any key press, so
             // the cell must accept it as the start of an edit just as it accepts a key.
             QInputMethodEvent commit;
             commit.setCommitString(S("收到货款"));
             QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &commit);
         },
         "收到货款"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        picks = 0;
        // A new form for each road starts again on an empty first line, so no summary or cursor
        // position is carried over from the previous case.
        TFormZW_Jzpz form;
        ASSERT_NO_FATAL_FAILURE(startNewVoucher(form));
        QTableView *view = form.lineGrid()->view();
        c.enter(view);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
        // The stored phrase is expected for the initials and the entered text for the other roads.
        // The cursor must then be on the account, with no pick-list opened on the way.
        EXPECT_EQ(form.model().lines().value(0, "ZY").toString(), S(c.landed));
        EXPECT_EQ(picks, 0);
        EXPECT_EQ(form.lineGrid()->gridLayout().column(view->currentIndex().column()).fieldName, "KMBM");
    }
}

// An account with auxiliary accounting asks for its item in a modal dialog while the account cell
// is being entered. Once the dialog closes the grid has the keyboard again, on the debit cell, so
// the amount the clerk types lands there: whether the account was typed by its code or picked
// from the list that an empty account cell opens.
TEST_P(LedgerFormsTest, AfterTheAuxiliaryItemDialogTheTypedAmountLandsInTheDebitCell)
{
    // The flag in FZ_BM makes this account ask for a department, and department 91 below is the
    // item the clerk will enter.
    db().exec("insert into BM_KM(ID,BM,MC,QC,CC,FZ_BM,QY_FLAG) values('6602','6602',?,?,1,'T','T')",
              {S("管理费用"), S("管理费用")});
    db().exec("insert into BM_BM(BM,MC) values('91',?)", {S("测试部")});
    voucherServices().summary = [](const QString &, QString &) { return false; };
    // Answers for the account list and also names the kind of auxiliary item. It serves the case
    // in which the account cell is left empty; the other case types the same code itself.
    voucherServices().account = [](QStringList &path, QString &fullName, QString &auxiliary) {
        path = {"6602"};
        fullName = S("管理费用");
        auxiliary = "BM";
        return true;
    };
    // The empty text of the second case types nothing, so Enter leaves an empty account cell and
    // the list is asked for. Both roads must then end in the same dialog.
    const struct {
        const char *road;
        const char *accountKeys;
    } cases[] = {{"code typed", "6602"}, {"picked from the list", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        TFormZW_Jzpz form;
        ASSERT_NO_FATAL_FAILURE(startNewVoucher(form));
        QTableView *view = form.lineGrid()->view();
        typeKeys("fee");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
        ASSERT_EQ(form.lineGrid()->gridLayout().column(view->currentIndex().column()).fieldName, "KMBM");
        // The clerk types the department's code into the dialog and confirms it.
        bool answered = false;
        // The moment at which the dialog appears is not known in advance, so the timer looks for
        // it every 10 ms. It must be running before the keys are sent, because the dialog blocks
        // the code that sent them.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TFormChoiceFzhs *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            // Set before the dialog is touched, so that a further tick during the typing or the
            // click does not answer it a second time.
            answered = true;
            dialog->Edit_Code->setFocus();
            QTest::keyClicks(dialog->Edit_Code, "91");
            dialog->btOK->click();
        });
        poll.start(10);
        typeKeys(c.accountKeys);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(100);
        // The polling ends before its result is checked, so it does not interfere with the windows
        // used afterwards.
        poll.stop();
        ASSERT_TRUE(answered);
        // The window manager gives the window back its activation once the dialog is gone.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The department code typed into the dialog has to arrive on the voucher line itself.
        EXPECT_EQ(form.model().lines().value(0, "BMBM").toString(), "91");
        // Either the view or a cell editor inside it may hold the keyboard; both let the next keys
        // reach the current cell.
        ASSERT_TRUE(QApplication::focusWidget() && (QApplication::focusWidget() == view || view->isAncestorOf(QApplication::focusWidget())))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        EXPECT_EQ(form.lineGrid()->gridLayout().column(view->currentIndex().column()).fieldName, "JFJE");
        // No cell is selected or focused by the test here. The amount can reach the debit only if
        // the grid really got the keyboard back at the right cell.
        typeKeys("100");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_EQ(form.model().lines().value(0, "JFJE").toDouble(), 100.0);
    }
}
