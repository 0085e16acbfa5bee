// The account report windows: their menu items, the journal's employee boxes reset by the
// department, the drill-down from a settlement method to the journal and the shipped templates.
#include "forms/AccountReportForms.h"

#include "MainMenuTable.h"
#include "TestEnv.h"
#include <QLineEdit>
#include <QTableView>
#include <QColor>
#include "IniFile.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

namespace {

class AccountReportFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_JSFS");
        d.exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行',1,'T'),"
               "('03','停用',1,'F'),('09','储值卡',9,'T')");
        d.exec("insert into XSD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,JBRBM,JBRMC,ZDR,SHR,SH) values"
               "('X1','2024-06-01 15:30:00','01','总部','P1','甲公司','E1','张三','张三','李四','T')");
        d.exec("insert into XSD_JS(ID,XH,BM,MC,JSJE) values('X1',1,'01','现金',60),('X1',2,'02','银行',40)");
        d.exec("insert into SKD_ZB(ID,RQ,BMBM,BMMC,DWBM,DWMC,SH) values('S1','2024-06-01 10:00:00','01','总部','P1','甲公司','T')");
        d.exec("insert into SKD_JS(ID,XH,BM,MC,JSJE) values('S1',1,'02','银行',200)");
    }
    static void runOn(ReportWindow &w)
    {
        w.DateTimePicker1->setDate(QDate(2024, 6, 1));
        w.DateTimePicker2->setDate(QDate(2024, 6, 1));
        w.tbHZ->trigger();
    }
};

TEST_P(AccountReportFormsTest, EveryAccountReportOpensFromItsMenuItem)
{
    AccountReportWindows::Register();
    const std::pair<const char *, const char *> items[] = {{"JS_SFKHZB", "收款付款情况汇总表"},
                                                           {"JS_SFKMXB", "收款付款情况明细表"},
                                                           {"JS_SFKFXB", "收款付款情况分析表"},
                                                           {"JS_YSYFKFXB", "应收应付账款分析表"},
                                                           {"JS_YSYFKMXB", "应收应付账款明细表"},
                                                           {"CX_WJQDJQC", "未结清业务单据清册"}};
    for (const auto &[item, caption] : items) {
        SCOPED_TRACE(item);
        ASSERT_NE(MainMenuTable::Find(item), nullptr);
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        ASSERT_TRUE(entry && entry->Create);
        std::unique_ptr<QWidget> w(entry->Create());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(caption));
    }
}

TEST_P(AccountReportFormsTest, TheJournalListsEnabledMethodsAfterAllAndResetsTheEmployeesByDepartment)
{
    TFormJS107 w;
    QStringList methods;
    for (int i = 0; i < w.DBLookupComboBox_JSFS->count(); ++i)
        methods << w.DBLookupComboBox_JSFS->itemText(i);
    EXPECT_EQ(methods, (QStringList{"全部", "现金", "银行"}));
    EXPECT_EQ(w.ComboBox_DJLX->currentText(), "全部");
    EXPECT_EQ(w.ComboBox_DJLX->count(), 13);
    EXPECT_EQ(w.employees->JBR->currentData().toString(), "%");
    w.employees->JBR->setCurrentIndex(w.employees->JBR->count() - 1);
    w.DBLookupComboboxEh_BM->setCurrentIndex(w.DBLookupComboboxEh_BM->count() - 1);
    EXPECT_EQ(w.employees->JBR->currentData().toString(), "%");
    EXPECT_EQ(w.DBGridEh1->toolTip(), "双击－打开单据");
}

TEST_P(AccountReportFormsTest, AMethodRowOpensTheJournalForThatMethodAndPeriod)
{
    TFormJS102 summary;
    runOn(summary);
    ASSERT_EQ(summary.result().rowCount(), 3);
    summary.result().setCurrentRow(0); // the totals row opens nothing
    summary.openJournal();
    EXPECT_EQ(TFormJS107::Instance(), nullptr);
    summary.result().setCurrentRow(1);
    summary.openJournal();
    std::unique_ptr<TFormJS107> journal(TFormJS107::Instance());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->methodCode(), "01");
    EXPECT_EQ(journal->DateTimePicker1->date(), QDate(2024, 6, 1));
    ASSERT_EQ(journal->result().rowCount(), 2);
    EXPECT_EQ(journal->result().value(0, "ID").toString(), "X1");
    EXPECT_EQ(journal->result().value(0, "ZJ").toDouble(), 60.0);
}

TEST_P(AccountReportFormsTest, TheShippedTemplatesPrintTheRowsAndConditions)
{
    AccountReportWindows::Register();
    TFormJS107 journal;
    runOn(journal);
    TFormJS102 summary;
    runOn(summary);
    const std::pair<ReportWindow *, QStringList> cases[] = {
        {&journal, {"收款付款情况分析表", "日期范围：2024-06-01 至 2024-06-01", "结算方式：全部", "X1", "S1", "300.00"}},
        {&summary, {"收款付款情况明细表", "现金", "银行", "合  计", "300.00"}},
    };
    for (const auto &[w, texts] : cases) {
        const std::optional<Report::Document> document = w->templateDocument();
        ASSERT_TRUE(document.has_value());
        EXPECT_TRUE(document->problems.isEmpty()) << document->problems.join("; ").toStdString();
        const QString page = document->pages[0].texts().join(' ');
        for (const QString &text : texts)
            EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
    }
}

TEST_P(AccountReportFormsTest, TheRegisterHidesTheOverdueBoxForAdvancesAndListsOpenItems)
{
    env->db().exec("update XSD_ZB set YJS=100,EJS=0,WJS=100");
    TFormJS108 w;
    EXPECT_FALSE(w.DateTimePicker1->isVisibleTo(&w));
    w.CheckBox1->setChecked(true);
    w.RadioGroup1Buttons->button(2)->click();
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.CheckBox1->isVisibleTo(&w));
    w.RadioGroup1Buttons->button(0)->click();
    EXPECT_TRUE(w.CheckBox1->isVisibleTo(&w));
    w.DateTimePicker2->setDate(QDate(2024, 6, 1));
    w.tbHZ->trigger();
    ASSERT_EQ(w.result().rowCount(), 2);
    EXPECT_EQ(w.result().value(0, "LX").toString(), "合  计");
    EXPECT_EQ(w.result().value(1, "ID").toString(), "X1");
    EXPECT_EQ(w.DBGridEh1->toolTip(), "双击－打开单据");
}

TEST_P(AccountReportFormsTest, TheRegistersPartnerBoxFindsAnEnabledPartnerByItsPhone)
{
    env->db().exec("insert into BM_WLDW(BM,MC,JP,DH,SJ,QY_FLAG) values('P7','乙公司','YGS','0351-7654321','13900000001','T'),"
                   "('P8','丙公司','BGS','0351-7654321','','F')");
    struct Case {
        const char *typed, *code;
    } cases[] = {{"13900000001", "P7"}, {"7654321", "P7"}, {"ygs", "P7"}, {"P8", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TFormJS108 w;
        w.Edit_GHSBM->setText(c.typed);
        w.Edit_GHSBMExit();
        EXPECT_EQ(w.Edit_GHSBM->text(), c.code) << "the disabled partner is not found";
    }
}

TEST_P(AccountReportFormsTest, ThePartnerStatementOpensOnAPartnerAndPrintsItsBalance)
{
    AccountReportWindows::Register();
    env->db().exec("update XSD_ZB set YJS=100,XJS=100,WJS=0,CZJE=0");
    env->db().exec("update SKD_ZB set BJ='T',ZJE=200,WJS=200");
    std::unique_ptr<TFormJS106> w(TFormJS106::ShowOrCreate());
    EXPECT_EQ(TFormJS106::ShowOrCreate(), w.get());
    w->DateTimePicker1->setDate(QDate(2024, 6, 1));
    w->DateTimePicker2->setDate(QDate(2024, 6, 1));
    w->showPartner("P1", "甲公司");
    // Receivable 100 − 100 settled, advance received 200.
    EXPECT_DOUBLE_EQ(w->netBalance(), -200.0);
    EXPECT_EQ(w->result().rowCount(), 5);
    // The advance receipt still open is drawn red in every column, the settled sale is not.
    QAbstractItemModel *cells = w->DBGridEh1->view()->model();
    for (int r = 0; r < w->result().rowCount(); ++r) {
        const bool open = w->result().value(r, "BDWJS").toDouble() != 0;
        for (int c = 0; c < cells->columnCount(); ++c)
            EXPECT_EQ(cells->data(cells->index(r, c), Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), open)
                << r << " " << c;
    }
    const std::optional<Report::Document> document = w->templateDocument();
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->problems.isEmpty()) << document->problems.join("; ").toStdString();
    const QString page = document->pages[0].texts().join(' ');
    for (const char *text : {"往来单位：甲公司", "往来余额：-200", "X1", "S1", "累计发生额及余额"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

} // namespace

VM_INSTANTIATE_DB_TEST(AccountReportFormsTest);

#include "forms/AccountListForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

class AccountListFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_WLDW");
        for (int i = 1; i <= 45; ++i)
            d.exec(QString("insert into BM_WLDW(BM,MC,DWLX,YINFYE,YINSYE,WLYE,QY_FLAG) values('G%1','供%1',1,2,0,-2,'T')")
                       .arg(i, 2, 10, QChar('0')));
        d.exec("insert into RKD_ZB(ID,RQ,DWBM,YJS,XJS,WJS,SH) values('R1','2024-06-01 10:00:00','G01',2,0,2,'T')");
    }
};

TEST_P(AccountListFormsTest, PagesWithPageTotalsThenFilterTotalsAndOpensTheStatements)
{
    env->dm().DefaultIni->WriteInteger("FormJS103", "PageSize", 20);
    TFormJS103 w;
    EXPECT_TRUE(w.RB1x[1]->isChecked());
    EXPECT_EQ(w.list().rowCount(), 20);
    EXPECT_EQ(w.lbPageTotal->text(), "第1页 共3页 记录总数：45");
    EXPECT_EQ(w.footerOf("YINFYE"), "40.00");
    // 全部 shows a negative net balance in parentheses and red; 我欠对方 does not colour it.
    EXPECT_EQ(w.list().value(0, "HJYE").toString(), "(2.00)");
    QAbstractItemModel *cells = w.DBGridEh1->view()->model();
    const int net = w.DBGridEh1->gridLayout().indexOfField("HJYE"), code = w.DBGridEh1->gridLayout().indexOfField("BM");
    EXPECT_EQ(cells->data(cells->index(0, net), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(cells->data(cells->index(0, code), Qt::ForegroundRole).isValid());
    // Balances show two decimals, a zero one too.
    const GridLayout &columns = w.DBGridEh1->gridLayout();
    EXPECT_EQ(cells->index(0, columns.indexOfField("YINFYE")).data().toString(), "2.00");
    EXPECT_EQ(cells->index(0, columns.indexOfField("YINSYE")).data().toString(), "0.00");
    w.spNext->click();
    EXPECT_EQ(w.footerOf("YINFYE"), "90.00");
    EXPECT_EQ(w.list().value(0, "BM").toString(), "G21");
    w.RB2x[1]->click();
    EXPECT_EQ(w.footerOf("HJYE"), "40.00"); // 我欠对方: the net balance as a positive figure
    EXPECT_EQ(w.list().value(0, "HJYE").toString(), "2.00");
    EXPECT_FALSE(cells->data(cells->index(0, net), Qt::ForegroundRole).isValid());
    w.Edit_PageSize->setText("x");
    emit w.Edit_PageSize->editingFinished();
    EXPECT_EQ(w.list().rowCount(), 45);
    EXPECT_FALSE(w.spNext->isEnabled());

    TFormJS30x payables(&w, AccountReports::Account::Payable, "供01", "G01");
    EXPECT_EQ(payables.windowTitle(), "应付账款分析-供01");
    ASSERT_EQ(payables.rows().rowCount(), 2);
    EXPECT_EQ(payables.rows().value(1, "ID").toString(), "R1");

    w.list().setCurrentRow(0);
    w.DBGridEh1DblClick();
    std::unique_ptr<TFormJS106> statement(TFormJS106::Instance());
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->supplierCode(), "G01");
}

TEST_P(AccountListFormsTest, WithoutTheSupplierRightTheListStartsOnMembers)
{
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.QX_QT = "HY_SEE";
    TFormJS103 w;
    EXPECT_FALSE(w.RB1x[1]->isEnabled());
    EXPECT_TRUE(w.RB1x[3]->isChecked());
    s.QX_QT = "";
    TFormJS103 none;
    EXPECT_TRUE(none.RB1x[4]->isChecked());
    EXPECT_FALSE(none.RB1x[3]->isEnabled());
}

} // namespace

VM_INSTANTIATE_DB_TEST(AccountListFormsTest);
