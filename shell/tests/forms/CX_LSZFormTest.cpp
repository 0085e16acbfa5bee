// The journal windows: a search fills the rows under their columns; the sales journal's two
// settlement boxes exclude each other, the purchase journal's do not.
#include "TestEnv.h"

#include "DataModule.h"
#include "forms/CX_LSZForm.h"
#include "Journals.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

// Enters a drug, its class and one purchase receipt, opens the journal windows on them and follows
// the rows from the search into a laid-out report page. Triggering tbHZ runs the search and fills
// result(), which the tests read directly and also hand to the report as a row set. The work date
// is set before a window is built and equals the date of the receipt, because the tests enter no
// period of their own.
class TFormCX_LSZTest : public vmtest::DbTest {};

TEST_P(TFormCX_LSZTest, SearchAndSettlementBoxes)
{
    env->dm().WorkDate = QDate(2024, 6, 1);
    Db::Connection &d = env->db();
    d.exec("insert into BM_YPLB(BM,MC,CC,QY_FLAG) values('01','西药',0,'T')");
    d.exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('Y1','阿莫西林','01','T')");
    d.exec("insert into RKD_ZB(ID,RQ,BMBM,SH) values('R1','2024-06-01 10:00:00','01','T')");
    d.exec("insert into RKD_MX(ID,NB,YPBM,SL,DJ,JE) values('R1',1,'Y1',10,5,50)");

    TFormCX_LSZ purchase(Journals::Kind::Purchase);
    EXPECT_EQ(purchase.windowTitle(), "药品采购流水帐");
    // The column exists in the purchase journal but is not shown.
    EXPECT_FALSE(purchase.result().field("SE")->visible);
    purchase.tbHZ->trigger();
    ASSERT_EQ(purchase.result().rowCount(), 1);
    EXPECT_EQ(purchase.result().value(0, "DJLX").toString(), "采购入库单");
    // The same two clicks are made in both journals: here both boxes may stay ticked, while in the
    // sales journal the second click takes the tick off the first.
    purchase.CheckBox1->click();
    purchase.CheckBox2->click();
    EXPECT_TRUE(purchase.CheckBox1->isChecked());

    TFormCX_LSZ sales(Journals::Kind::Sales);
    // The first entry carries "%", the SQL pattern that matches every text.
    EXPECT_EQ(sales.ComboBox_JSFS->itemData(0).toString(), "%");
    sales.CheckBox1->click();
    sales.CheckBox2->click();
    EXPECT_FALSE(sales.CheckBox1->isChecked());
    EXPECT_TRUE(sales.CheckBox2->isChecked());
}

TEST_P(TFormCX_LSZTest, TheShippedTemplateLaysOutTheRowsTheirTotalAndThePeriod)
{
    env->dm().WorkDate = QDate(2024, 6, 1);
    Db::Connection &d = env->db();
    d.exec("insert into BM_YPLB(BM,MC,CC,QY_FLAG) values('01','西药',0,'T')");
    d.exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('Y1','阿莫西林','01','T')");
    d.exec("insert into RKD_ZB(ID,RQ,BMBM,SH) values('R1','2024-06-01 10:00:00','01','T')");
    // Two lines for one drug: its name must be printed twice, and the amounts 50 and 10 must add
    // up to the 60.00 looked for at the end.
    d.exec("insert into RKD_MX(ID,NB,YPBM,YPMC,SL,DJ,JE) values('R1',1,'Y1','阿莫西林',10,5,50),('R1',2,'Y1','阿莫西林',2,5,10)");
    // Has to come before the format is resolved, as the lookup below expects to find the shipped
    // template.
    Journals::RegisterStarterTemplates();
    TFormCX_LSZ w(Journals::Kind::Purchase);
    w.tbHZ->trigger();
    ASSERT_EQ(w.result().rowCount(), 2);

    Report::Template report;
    const PrintFormats::Resolution format = DMForm::ResolveReportPrintFormat("LSZ_CG", report);
    ASSERT_FALSE(format.fileName.isEmpty()) << "the journal's row names the shipped template";
    Report::ReportData data;
    // The template refers to its variables and its row set by name, so the two dates and "SQL_1"
    // must be spelled as it has them.
    data.setVariable("起始日期", QDate(2024, 6, 1));
    data.setVariable("截止日期", QDate(2024, 6, 1));
    data.addRowSet("SQL_1", w.result());
    const Report::Document doc = Report::layoutReport(report, data);
    EXPECT_TRUE(doc.problems.isEmpty()) << doc.problems.join("\n").toStdString();
    // Stops the test before pages[0] is read from an empty document.
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.pages[0].texts();
    EXPECT_TRUE(texts.contains("药品采购流水帐"));
    EXPECT_TRUE(texts.contains("日期：2024-06-01 至 2024-06-01"));
    EXPECT_EQ(texts.count("阿莫西林"), 2) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("60.00")) << texts.join("|").toStdString();
}

VM_INSTANTIATE_DB_TEST(TFormCX_LSZTest);
