// The opening stock window: a drug scanned into the barcode box lands on a line, and the audit
// button posts it and turns the buttons over.
#include "TestEnv.h"

#include "StockPosting.h"
#include "forms/TFormQC_KCD.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using vmtest::DbTest;

// Takes everything from DbTest and only names the suite for the instantiation below.
class TFormQC_KCDTest : public DbTest {};

TEST_P(TFormQC_KCDTest, AScannedDrugIsAuditedIntoStock)
{
    Db::Connection &db = env->db();
    // Set before the form is built, so the window works with two price decimals from the start.
    env->dm().GlobalSettings.PriceDecimals = 2;
    db.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
    // JJ is the price and MJSL the pack size. Y004 with 12.5 and 20 supplies the figures checked
    // further down.
    db.exec("insert into BM_YP(BM,TM,MC,GG,JXMC,SCCJ,CB_FLAG,YXQX,JJ,MJSL,QY_FLAG) values"
            "('Y003','6901234567892','维生素C片','100片','片剂','华北制药','M',0,3,10,'T'),"
            "('Y004','6901234567908','板蓝根颗粒','10g*20袋','颗粒剂','白云山','M',0,12.5,20,'T')");

    TFormQC_KCD form;
    form.show();
    ASSERT_TRUE(form.model().openNumber("Q1"));
    auto *department = form.findChild<QLineEdit *>("DBLookupComboboxEh_BM");
    ASSERT_NE(department, nullptr);
    department->setText("01");
    // setText clears the modified flag and does not emit editingFinished. Both are supplied by
    // hand so that the form treats the code as typed and looks up the department name.
    department->setModified(true);
    emit department->editingFinished();
    EXPECT_EQ(form.model().header().value(0, "BMMC").toString(), "总部");

    auto *codebar = form.findChild<QLineEdit *>("Edit_Codebar");
    ASSERT_NE(codebar, nullptr);
    // One scan by barcode and one by drug code. Each Return adds a line and empties the box.
    for (const char *code : {"6901234567892", "Y004"}) {
        codebar->setText(code);
        QTest::keyClick(codebar, Qt::Key_Return);
    }
    EXPECT_TRUE(codebar->text().isEmpty());
    BillRowSet &lines = form.model().lines();
    ASSERT_EQ(lines.rowCount(), 2) << env->prompter().last().toStdString();
    EXPECT_EQ(lines.value(0, "YPMC").toString(), "维生素C片");
    EXPECT_EQ(lines.value(1, "YPMC").toString(), "板蓝根颗粒");
    // 40 * 12.5 = 500 for the amount and 40 / 20 = 2 packs.
    lines.edit(1, "SL", 40);
    EXPECT_DOUBLE_EQ(lines.value(1, "JE").toDouble(), 500);
    EXPECT_DOUBLE_EQ(lines.value(1, "JS").toDouble(), 2);

    if (qEnvironmentVariableIsSet("VM_SHOW_WINDOW_MS"))
        QTest::qWait(qEnvironmentVariableIntValue("VM_SHOW_WINDOW_MS"));

    auto *ok = form.findChild<QPushButton *>("btOK");
    auto *notOk = form.findChild<QPushButton *>("btNotOK");
    ASSERT_TRUE(ok && notOk);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(notOk->isEnabled());
    // Auditing posts the lines and swaps the two buttons, so a bill can be either audited or
    // un-audited, not both.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(notOk->isEnabled());
    // Read back from the stock table, not from the form. An empty row means that nothing was
    // posted, and the last prompt is printed.
    const Db::Row s = db.first(StockPosting::kRowLookup, {QString("01"), QString("0101"), QString("Y004"), QString("")});
    ASSERT_GT(s.count(), 0) << env->prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 40);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 12.5);
}

VM_INSTANTIATE_DB_TEST(TFormQC_KCDTest);
