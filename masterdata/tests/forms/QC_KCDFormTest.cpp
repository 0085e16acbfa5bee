// The opening stock window: a drug scanned into the barcode box lands on a line, and the audit
// button posts it and turns the buttons over.
#include "TestEnv.h"

#include "BillGridDataSet.h"
#include "GridFooter.h"
#include "StockPosting.h"
#include "forms/DataGrid.h"
#include "OpeningStock.h"
#include "forms/QC_KCDForm.h"

#include <QApplication>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using vmtest::DbTest;

// Adds nothing to DbTest. It gives these cases a suite name of their own, which the instantiation
// at the end refers to.
class TFormQC_KCDTest : public DbTest {};

// Follows one bill from an empty number to posted stock: department, two scanned drugs, a changed
// quantity, the footer sums, the audit, and the stock row it leaves.
TEST_P(TFormQC_KCDTest, AScannedDrugIsAuditedIntoStock)
{
    Db::Connection &db = env->db();
    env->dm().GlobalSettings.PriceDecimals = 2;
    // Ties warehouse 0101 to department 01, the pair under which the posted stock is looked up at
    // the end.
    db.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
    // The figures used below are the price JJ, 3 and 12.5, and the pack size MJSL, 10 and 20. Only
    // the first drug is scanned by its barcode TM, the second by its code BM.
    db.exec("insert into BM_YP(BM,TM,MC,GG,JXMC,SCCJ,CB_FLAG,YXQX,JJ,MJSL,QY_FLAG) values"
            "('Y003','6901234567892','维生素C片','100片','片剂','华北制药','M',0,3,10,'T'),"
            "('Y004','6901234567908','板蓝根颗粒','10g*20袋','颗粒剂','白云山','M',0,12.5,20,'T')");

    TFormQC_KCD form;
    form.show();
    ASSERT_TRUE(form.model().openNumber("Q1"));
    // findChild matches both the type and the object name and returns null otherwise, so each
    // control is checked before use.
    auto *department = form.findChild<QComboBox *>("DBLookupComboboxEh_BM");
    ASSERT_NE(department, nullptr);
    // findData searches the codes stored behind the items, not the shown names, and gives -1 when
    // the code is not listed.
    const int index = department->findData("01");
    ASSERT_GE(index, 0);
    department->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand. The form's reaction fills in the department name.
    emit department->activated(index);
    EXPECT_EQ(form.model().header().value(0, "BMMC").toString(), "总部");

    auto *codebar = form.findChild<QLineEdit *>("Edit_Codebar");
    ASSERT_NE(codebar, nullptr);
    // The same box takes a barcode and a drug code. Return takes the text in, puts the drug on a
    // line of its own and empties the box for the next scan.
    for (const char *code : {"6901234567892", "Y004"}) {
        codebar->setText(code);
        QTest::keyClick(codebar, Qt::Key_Return);
    }
    EXPECT_TRUE(codebar->text().isEmpty());
    BillRowSet &lines = form.model().lines();
    ASSERT_EQ(lines.rowCount(), 2) << env->prompter().last().toStdString();
    EXPECT_EQ(lines.value(0, "YPMC").toString(), "维生素C片");
    EXPECT_EQ(lines.value(1, "YPMC").toString(), "板蓝根颗粒");
    // Editing the quantity recalculates the line: 40 * 12.5 = 500 for JE, and 40 / 20 per pack = 2
    // for JS.
    lines.edit(1, "SL", 40);
    EXPECT_DOUBLE_EQ(lines.value(1, "JE").toDouble(), 500);
    EXPECT_DOUBLE_EQ(lines.value(1, "JS").toDouble(), 2);
    // The footers carry the sums of the lines.
    const GridLayout &grid = form.lineGrid()->gridLayout();
    // The first line still has the quantity 1 it got from the scan, so the sums are 1 + 40 = 41
    // and 1 * 3 + 500 = 503.00. The drug code column carries the caption, and JCSL shows no sum.
    EXPECT_EQ(GridFooter::cellText(grid, grid.indexOfField("SL")), "41");
    EXPECT_EQ(GridFooter::cellText(grid, grid.indexOfField("JE")), "503.00");
    EXPECT_EQ(GridFooter::cellText(grid, grid.indexOfField("YPBM")), "合  计");
    EXPECT_EQ(GridFooter::cellText(grid, grid.indexOfField("JCSL")), "");

    if (qEnvironmentVariableIsSet("VM_SHOW_WINDOW_MS"))
        QTest::qWait(qEnvironmentVariableIntValue("VM_SHOW_WINDOW_MS"));

    auto *ok = form.findChild<QPushButton *>("btOK");
    auto *notOk = form.findChild<QPushButton *>("btNotOK");
    ASSERT_TRUE(ok && notOk);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(notOk->isEnabled());
    // The click runs the audit inside the call, so the buttons can be checked right away: auditing
    // is now closed and un-auditing open.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(notOk->isEnabled());
    // Only the audit writes this stock row. When it was refused, the lookup finds nothing, the row
    // has no fields, and the last prompt explains why.
    const Db::Row s = db.first(StockPosting::kRowLookup, {QString("01"), QString("0101"), QString("Y004"), QString("")});
    ASSERT_GT(s.count(), 0) << env->prompter().last().toStdString();
    // Quantity and cost price arrive in stock as they stood on the line, 40 at 12.5.
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 40);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 12.5);
}

TEST_P(TFormQC_KCDTest, TheNumberBoxListsTheBillsAndOpensThem)
{
    Db::Connection &db = env->db();
    db.exec("insert into BM_YP(BM,MC,CB_FLAG,YXQX,JJ,MJSL,QY_FLAG) values('Y003','维生素C片','M',0,3,10,'T')");
    // QB is inserted ahead of QA with the same date, yet QA must be the first item, so the list
    // does not follow the order of insertion.
    db.exec("insert into QCKCD_ZB(ID,RQ,BMBM,BMMC,ZDR,SH) values('QB','2024-01-01 00:00:00','01','总部',?,'F'),"
            "('QA','2024-01-01 00:00:00','01','总部',?,'F')",
            {env->dm().SessionOperator.Name, env->dm().SessionOperator.Name});
    TFormQC_KCD form;
    form.show();
    auto *number = form.findChild<QComboBox *>("ComboBox1");
    ASSERT_NE(number, nullptr);
    ASSERT_EQ(number->count(), 2);
    EXPECT_EQ(number->itemText(0), "QA");
    EXPECT_TRUE(number->currentText().isEmpty());
    EXPECT_FALSE(form.model().isOpen()); // nothing opens with the window

    // Typing a number and leaving the box opens that bill; a chosen item opens at once.
    form.ComboBox1Change("QB");
    // The change handler only takes the typed number. Leaving the box is what opens the bill, and
    // as QB is stored it does not count as new.
    form.ComboBox1Exit();
    EXPECT_EQ(form.model().billId(), "QB");
    EXPECT_FALSE(form.model().isNew());
    // Item 0 is QA. Emitting activated stands for picking it with the mouse, and no exit from the
    // box is needed.
    emit number->activated(0);
    EXPECT_EQ(form.model().billId(), "QA");

    // The bill opener's way: the number goes to the box and the bill opens.
    form.model().setNumberText("QN");
    // No bill QN is stored, so opening the number starts a new one instead of failing.
    form.model().openNumber();
    EXPECT_EQ(number->currentText(), "QN");
    ASSERT_TRUE(form.model().isNew());
    form.model().header().edit(0, "BMBM", "01");
    OpeningStock::FillLineFromDrug(form.model(), "Y003", 1);
    // A department and a line are filled in before the save, which turns the new number into a
    // stored bill.
    ASSERT_TRUE(form.model().save()) << env->prompter().last().toStdString();
    // A bill stored for the first time joins the list.
    EXPECT_GE(number->findText("QN"), 0);
    // The two bills inserted at the start plus QN.
    EXPECT_EQ(number->count(), 3);
}

TEST_P(TFormQC_KCDTest, HotKeysActOnTheOpenBill)
{
    Db::Connection &db = env->db();
    db.exec("insert into BM_YP(BM,MC,CB_FLAG,YXQX,JJ,MJSL,QY_FLAG) values('Y003','维生素C片','M',0,3,10,'T')");
    db.exec("delete from GG_KEY_HOT"); // only the keys of this case
    // The key table is filled before the form is built. KEY_VALUE holds the Windows virtual key
    // code, for example 113 for F2, and RANGE ties each key to this window.
    db.exec("insert into GG_KEY_HOT(XH,ITEM,CTRL,ALT,SHIFT,MOD_VALUE,KEY_VALUE,KEY_LIST,RANGE) values"
            "(301,'条码','F','F','F',0,113,'F2','QCKCD,'),(801,'删行','F','F','F',0,119,'F8','QCKCD,'),"
            "(501,'审核','F','F','F',0,120,'F9','QCKCD,'),(101,'单号','F','F','F',0,122,'F11','QCKCD,')");
    TFormQC_KCD form;
    form.show();
    // Qt reports a focus widget only for the active window, so the focus checks below need the
    // form activated explicitly.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(form.model().openNumber("Q1"));
    form.model().header().edit(0, "BMBM", "01");
    ASSERT_TRUE(OpeningStock::FillLineFromDrug(form.model(), "Y003", 1));
    // The appended line becomes the current one, so the second fill goes there. Using the same
    // drug twice still gives two lines.
    form.model().appendLine();
    ASSERT_TRUE(OpeningStock::FillLineFromDrug(form.model(), "Y003", 1));
    ASSERT_EQ(form.model().lines().rowCount(), 2);

    QTest::keyClick(&form, Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit *>("Edit_Codebar"));
    QTest::keyClick(&form, Qt::Key_F8); // the current line goes
    EXPECT_EQ(form.model().lines().rowCount(), 1);
    QTest::keyClick(&form, Qt::Key_F9);
    EXPECT_TRUE(form.model().isAudited()) << env->prompter().last().toStdString();
    // On an audited bill only the number box, the picture, the search and the un-audit act.
    QTest::keyClick(&form, Qt::Key_F8);
    // The line that was left survives, since F8 no longer deletes once F9 has audited the bill.
    EXPECT_EQ(form.model().lines().rowCount(), 1);
    QTest::keyClick(&form, Qt::Key_F11);
    auto *number = form.findChild<QComboBox *>("ComboBox1");
    // An editable combo box may hand the focus to its inner line edit, so either widget counts as
    // the number box.
    EXPECT_TRUE(QApplication::focusWidget() == number || QApplication::focusWidget() == number->lineEdit());
}

TEST_P(TFormQC_KCDTest, TheRemarkTakesSeveralLines)
{
    TFormQC_KCD form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(form.model().openNumber("Q1"));
    auto *remark = form.findChild<QPlainTextEdit *>("Edit_BZ");
    ASSERT_NE(remark, nullptr);
    // The keys below are sent straight to the box, but the checks on staying and moving on only
    // mean something if it has the focus first.
    remark->setFocus();
    QTest::keyClicks(remark, "first");
    QTest::keyClick(remark, Qt::Key_Return, Qt::ControlModifier); // a new line, the box stays
    QTest::keyClicks(remark, "second");
    EXPECT_EQ(QApplication::focusWidget(), remark);
    QTest::keyClick(remark, Qt::Key_Return); // moves on, and the text counts
    EXPECT_NE(QApplication::focusWidget(), remark);
    // The text reaches the header when the box is left, with the line break kept as a single
    // newline.
    EXPECT_EQ(form.model().header().value(0, "BZ").toString(), "first\nsecond");

    // The box shows the bill's value.
    form.model().header().edit(0, "BZ", "from the bill");
    EXPECT_EQ(remark->toPlainText(), "from the bill");
}

TEST_P(TFormQC_KCDTest, ALineWithCodesKeepsItsDrugWhenTypedOver)
{
    Db::Connection &db = env->db();
    db.exec("insert into BM_YP(BM,MC,CB_FLAG,YXQX,JJ,MJSL,JG_FLAG,QY_FLAG) values"
            "('Y003','维生素C片','M',0,3,10,'T','T'),('Y004','板蓝根颗粒','M',0,12.5,20,'F','T')");
    TFormQC_KCD form;
    form.show();
    ASSERT_TRUE(form.model().openNumber("Q1"));
    form.model().header().edit(0, "BMBM", "01");
    ASSERT_TRUE(OpeningStock::FillLineFromDrug(form.model(), "Y003", 1));
    BillRowSet &lines = form.model().lines();
    // Puts a code on the line directly in the row set, while the setText below goes through the
    // checks made on typed input.
    lines.setValue(0, "UID", "123456789");
    form.lineData().setText(0, "YPBM", "Y004");
    EXPECT_EQ(env->prompter().last(), "该行已输入有[电子监管码]，不能再修改[药品编码]！");
    // The refusal leaves the old drug in place, so the line and its code still belong together.
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y003");
    // Without codes the typed code puts its drug on the line.
    lines.setValue(0, "UID", QVariant());
    // Now the change is accepted, and the line takes the name of Y004 along with its code.
    form.lineData().setText(0, "YPBM", "Y004");
    EXPECT_EQ(lines.value(0, "YPMC").toString(), "板蓝根颗粒");
    // A batch typed for a drug that is not batch-managed is not taken.
    form.lineData().setText(0, "SCPH", "B9");
    EXPECT_TRUE(lines.value(0, "SCPH").toString().isEmpty());
}

// Runs the cases above with the database parameters of the test environment. Without it they would
// not be executed.
VM_INSTANTIATE_DB_TEST(TFormQC_KCDTest);
