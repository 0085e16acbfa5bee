// The look-ups beside a sale: the overdue gate of the customer choice, the consumption history
// with its running totals, the last ten prices of a drug, the buyer's real-name register, and
// the bill printed through the report engine.
#include "../SalesTestBase.h"

#include "CardReader.h"
#include "CustomerLookups.h"
#include "forms/CX_CQWFKJLForm.h"
#include "forms/CX_XFJLForm.h"
#include "forms/XS113Form.h"
#include "forms/XS_InputSFZHForm.h"
#include "forms/XS_XSDForm.h"

#include <QComboBox>
#include <QDir>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class SaleLookupsTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 40, QDate::currentDate().addMonths(9));
    }
    // `open` is written both as the amount due and as the amount still unpaid, with 0 settled, so
    // 0 makes a bill with nothing outstanding. `due` is stored at midnight, and `sh` is the audit
    // flag.
    void sale(const QString &id, const QDate &date, const QDate &due, double open, const QString &sh = "T")
    {
        db().exec("insert into XSD_ZB(ID,RQ,DWBM,SH,ZY,ZSL,YJS,EJS,WJS,SKQZ,BCJF,DXJF,CZJE) values(?,?,'K01',?,'销售',1,?,0,?,?,0,0,0)",
                  {id, QDateTime(date, QTime(9, 0)), sh, open, open, QDateTime(due, QTime())});
    }
    QDate today() const { return env->dm().WorkDate; }
};

TEST_P(SaleLookupsTest, TheOverdueListTakesWhatIsDueByTheEndOfTodayAndGatesTheSale)
{
    sale("S1", today().addDays(-30), today(), 50);           // due today: overdue
    sale("S2", today().addDays(-30), today().addDays(-1), 0); // nothing open
    sale("S3", today().addDays(-30), today().addDays(1), 20); // not yet due
    sale("S4", today().addDays(-30), today().addDays(-5), 30, "F"); // not audited
    db().exec("insert into QCWLD_ZB(ID,RQ,SH) values('Q1',?,'T')", {QDateTime(QDate(today().year(), 1, 1), QTime())});
    // Both lines are equally old and equally open, but only the receivable 应收账款 counts as a debt;
    // the accumulated spending 累计消费 must stay out of the list.
    db().exec("insert into QCWLD_MX(ID,XH,DWBM,KXLX,JSQZ,YJS,EJS,WJS,ZY) values"
              "('Q1',1,'K01','应收账款',?,80,0,80,'期初'),('Q1',2,'K01','累计消费',?,80,0,80,'期初')",
              {QDateTime(today().addDays(-60), QTime()), QDateTime(today().addDays(-60), QTime())});
    TFormCX_CQWFKJL dialog(nullptr, "K01", "康民大药房");
    ASSERT_TRUE(dialog.HasRows());
    EXPECT_EQ(dialog.windowTitle(), "客户超期未付款记录-康民大药房");
    RowSetModel &rows = dialog.rows();
    // Six candidates leave two: the receivable line of Q1 and S1. S2, S3, S4 and the spending line
    // each fail one condition.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, "LX").toString(), "期初往来余额单");
    EXPECT_EQ(rows.value(1, "ID").toString(), "S1");
    EXPECT_EQ(rows.value(1, "LX").toString(), "销售出库单");
    // The dialog is never shown, so isVisible() would be false for every child. isVisibleTo()
    // tells whether the button would appear along with the dialog.
    EXPECT_TRUE(dialog.continueButton()->isVisibleTo(&dialog));

    // Without the right only "停止销售(&C)" remains; a customer without items is never asked.
    env->dm().SessionOperator.LoginName = "clerk";
    // Clearing the rights is not enough on its own terms here: the login name is changed along
    // with them before the dialog is built, and the button's state is read from the new dialog.
    env->dm().SessionOperator.QX_QT.clear();
    TFormCX_CQWFKJL refused(nullptr, "K01", "康民大药房");
    EXPECT_FALSE(refused.continueButton()->isVisibleTo(&refused));
    TFormCX_CQWFKJL clean(nullptr, "M01", "张明");
    EXPECT_FALSE(clean.HasRows());
    // With no overdue rows the call must return true without opening a modal dialog, which nobody
    // would close here.
    EXPECT_TRUE(TFormCX_CQWFKJL::ConfirmCustomer(nullptr, "M01", "张明"));
}

TEST_P(SaleLookupsTest, TheHistoryNegatesReturnsAndCarriesLastYearsBalances)
{
    const QDate d = today().addDays(-3);
    // The opening-balance bill of 1 January marks where the current year starts; its 100 points
    // are the balance carried forward.
    db().exec("insert into QCWLD_ZB(ID,RQ,SH) values('Q1',?,'T')", {QDateTime(QDate(today().year(), 1, 1), QTime())});
    db().exec("insert into QCWLD_MX(ID,XH,DWBM,KXLX,YJS,EJS,WJS) values('Q1',1,'M01','会员积分',100,0,100)");
    // The four documents of the day lie an hour apart, from 8:00 to 11:00, which fixes their order
    // in the list: top-up, sale, return, redemption.
    db().exec("insert into CZD_ZB(ID,RQ,DWBM,SH,HJ) values('C1',?,'M01','T',200)", {QDateTime(d, QTime(8, 0))});
    db().exec("insert into XSD_ZB(ID,RQ,DWBM,SH,ZSL,YJS,EJS,WJS,BCJF,DXJF,CZJE) values('S1',?,'M01','T',3,80,60,20,30,0,60)",
              {QDateTime(d, QTime(9, 0))});
    db().exec("insert into XSD_MX(ID,XH,NB,YPBM,YPMC,SL) values('S1',1,1,'Y001','阿莫西林胶囊',3)");
    db().exec("insert into XTD_ZB(ID,RQ,DWBM,SH,ZSL,YJS,EJS,WJS,BCJF,DXJF,CZJE) values('T1',?,'M01','T',1,50,50,0,5,0,0)",
              {QDateTime(d, QTime(10, 0))});
    db().exec("insert into DFD_ZB(ID,RQ,DWBM,SH,DXJF) values('F1',?,'M01','T',15)", {QDateTime(d, QTime(11, 0))});
    TFormCX_XFJL dialog(nullptr, "M01");
    RowSetModel &rows = dialog.rows();
    // Four documents and the total row.
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.value(0, "LX").toString(), "会员充值单");
    EXPECT_DOUBLE_EQ(rows.value(0, "CZJE").toDouble(), 200);
    EXPECT_EQ(rows.value(2, "LX").toString(), "销售退货单");
    // A return is stored with positive amounts and shown negated, so the total row can simply add
    // up: 80 − 50 = 30 due and 30 − 5 = 25 points.
    EXPECT_DOUBLE_EQ(rows.value(2, "YJS").toDouble(), -50);
    EXPECT_DOUBLE_EQ(rows.value(2, "BCJF").toDouble(), -5);
    EXPECT_EQ(rows.value(4, "LX").toString(), "合  计");
    EXPECT_DOUBLE_EQ(rows.value(4, "YJS").toDouble(), 30);
    EXPECT_DOUBLE_EQ(rows.value(4, "BCJF").toDouble(), 25);
    // Carried 100, earned 25 and redeemed 15 this year.
    EXPECT_TRUE(dialog.texts().points.contains(CustomerLookups::TotalLine("剩余积分：", 100, 10)));
    EXPECT_EQ(CustomerLookups::TotalLine("剩余积分：", 100, 20), "剩余积分：    120.00  (上年结转    100.00 + 本年发生     20.00)");
    // Nothing was carried over for the stored value; the year adds a top-up of 200 less the 60
    // spent in the sale, which gives 140.
    EXPECT_TRUE(dialog.texts().storedValue.contains(CustomerLookups::TotalLine("当前余额：", 0, 140)));
    // The detail follows the current row: a sale shows its lines, a top-up none.
    rows.setCurrentRow(1);
    EXPECT_EQ(dialog.lines().rowCount(), 1);
    rows.setCurrentRow(0);
    EXPECT_EQ(dialog.lines().rowCount(), 0);

    // Without an opening-balance bill this year, all history counts.
    db().exec("delete from QCWLD_ZB");
    // The fallback date lies before any real document, so no bill is cut off by the year limit.
    EXPECT_EQ(CustomerLookups::YearStart(db(), today()), QDate(1899, 1, 1));
}

TEST_P(SaleLookupsTest, ThePriceAnalysisShowsTheTenLatestSalesOfTheDrugToTheCustomer)
{
    // Sale i lies i days back at a price of 3 + i, so S01 is the newest. Audited and unaudited
    // bills alternate, and both kinds are expected: counting audited ones alone would give 6 rows,
    // not 10.
    for (int i = 1; i <= 12; ++i) {
        const QString id = QString("S%1").arg(i, 2, 10, QChar('0'));
        sale(id, today().addDays(-i), today(), 0, i % 2 ? "T" : "F");
        db().exec("insert into XSD_MX(ID,XH,NB,YPBM,SL,DJ,JE) values(?,1,1,'Y001',1,?,?)", {id, 3 + i, 3 + i});
    }
    TFormXS113 dialog(nullptr, "K01", "Y001");
    ASSERT_EQ(dialog.sales().rowCount(), 10);
    EXPECT_EQ(dialog.sales().value(0, "ID").toString(), "S01");
    // The tenth row is S10 at 3 + 10 = 13; S11 and S12 fall off the end.
    EXPECT_DOUBLE_EQ(dialog.sales().value(9, "DJ").toDouble(), 13);
    EXPECT_EQ(dialog.findChild<QLineEdit *>("Edit_MC")->text(), "阿莫西林胶囊");

    QLineEdit *code = dialog.codeBox();
    // keyClicks() inserts into the existing text, so the old code has to go first.
    code->setText(QString());
    QTest::keyClicks(code, "NOTHING");
    // The exit handler is called directly, since an unshown dialog gives no dependable focus
    // change.
    dialog.Edit_YPBMExit();
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    // A failed look-up also clears the previous drug's sales and name, so that no prices remain
    // beside a code they do not belong to.
    EXPECT_EQ(dialog.sales().rowCount(), 0);
    EXPECT_TRUE(dialog.findChild<QLineEdit *>("Edit_MC")->text().isEmpty());
}

TEST_P(SaleLookupsTest, TheRealNameRegisterAsksWhatItsModeNeeds)
{
    // Identity card and address are on file but both telephone fields are blank, which makes the
    // telephone the first thing the register has to ask for.
    db().exec("update BM_WLDW set SFZ='11010519491231002X',DZ='长安街1号',DH='',SJ='' where BM='K01'");
    {
        TFormXS_InputSFZH dialog(nullptr, "K01", "notice", 1);
        EXPECT_EQ(dialog.name(), "康民大药房");
        dialog.btOKClick();
        EXPECT_EQ(prompter().last(), "还没有填写[联系电话]呢！");
        dialog.findChild<QLineEdit *>("Edit_DH")->setText("139");
        dialog.findChild<QLineEdit *>("Edit_TW")->clear();
        dialog.btOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted); // mode 1 needs no temperature
        EXPECT_EQ(dialog.identityCard(), "11010519491231002X");
    }
    {
        TFormXS_InputSFZH dialog(nullptr, "K01", "notice", 2);
        EXPECT_EQ(dialog.temperature(), "36");
        // Tab walks the rows top to bottom: 联系地址, 用途, 体温.
        const auto nextByTab = [](QWidget *w) {
            // The focus chain also holds widgets that Tab skips, such as labels. The loop steps at
            // least once and goes on until a widget accepts Tab focus.
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus));
            return w;
        };
        QWidget *purpose = nextByTab(dialog.findChild<QLineEdit *>("Edit_DZ"));
        EXPECT_EQ(purpose->objectName(), "ComboBox_YT");
        EXPECT_EQ(nextByTab(purpose)->objectName(), "Edit_TW");
        EXPECT_EQ(dialog.testName(), "康民大药房");
        dialog.findChild<QLineEdit *>("Edit_DH")->setText("139");
        // The temperature comes prefilled with 36, so it must be emptied before mode 2 has a
        // reason to refuse.
        dialog.findChild<QLineEdit *>("Edit_TW")->clear();
        dialog.btOKClick();
        EXPECT_EQ(prompter().last(), "还没有填写[体温]呢！");
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.findChild<QLineEdit *>("Edit_SFZH")->setText("110105194912310021");
        dialog.btOKClick();
        EXPECT_FALSE(prompter().last().isEmpty());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

// "阅读身份证(&R)" reads with the register's own reader ([CFD] XH, DK) and puts the member-card
// reader's settings back.
TEST_P(SaleLookupsTest, TheRealNameRegisterReadsTheIdCardWithItsOwnReader)
{
    CardHelper::SetLibraryFolder(VM_CARD_SIMULATORS);
    // The last four characters, the file extension, are cut off because QLibrary adds the suffix
    // of the platform it runs on.
    QLibrary sim(QDir(VM_CARD_SIMULATORS).filePath(CardHelper::LibraryFile("DKQ-116D").chopped(4)));
    ASSERT_TRUE(sim.load()) << sim.errorString().toStdString();
    // The simulator exports its own reset, called here through its resolved address so that the
    // test does not depend on what was read before.
    reinterpret_cast<void (*)()>(sim.resolve("vmsim_reset"))();
    env->dm().GlobalSettings.CardType = "HCE300";
    env->dm().GlobalSettings.CardPort = "COM1";
    struct Case {
        const char *model;
        QString name, number, address;
    } cases[] = {
        {"", "康民大药房", "", ""},
        {"DKQ-116D", "王小明", "110101198009230011", "北京市东城区和平里1号"},
    };
    // With no model configured nothing is read, and the dialog keeps the customer's name with an
    // empty number and address. With the DKQ-116D, the name, number and address come from the
    // card.
    for (const Case &c : cases) {
        env->dm().DefaultIni->WriteString("CFD", "XH", c.model);
        env->dm().DefaultIni->WriteString("CFD", "DK", "COM2");
        TFormXS_InputSFZH dialog(nullptr, "K01", "notice", 1);
        dialog.findChild<QPushButton *>("btRead")->click();
        EXPECT_EQ(dialog.name(), c.name) << c.model;
        EXPECT_EQ(dialog.identityCard(), c.number) << c.model;
        EXPECT_EQ(dialog.address(), c.address) << c.model;
        // The register reads on COM2 with its own model, yet the member-card reader's type and
        // port must be the same afterwards as before.
        EXPECT_EQ(env->dm().GlobalSettings.CardType, "HCE300");
        EXPECT_EQ(env->dm().GlobalSettings.CardPort, "COM1");
    }
    // The library folder is set through a static call and would otherwise stay in force for later
    // tests.
    CardHelper::SetLibraryFolder(QString());
}

TEST_P(SaleLookupsTest, AnEphedrineDrugNeedsTheBuyerRegisteredAndItsAnswersGoToTheHeader)
{
    // The special class makes the drug subject to registration, and the limit of 2 reappears in
    // the notice as 限购2.
    db().exec("update BM_YP set TSFL='含麻黄碱类复方制剂',XGSL=2 where BM='Y001'");
    int asked = 0;
    bool give = false;
    SalesOutbound::Services services;
    // This takes the place of the register window. It fills in the buyer even when it returns
    // false, so the return value alone decides whether the drug is taken.
    services.registerBuyer = [&](const QString &customer, const QString &notice, int mode, SalesOutbound::Buyer &buyer) {
        EXPECT_EQ(mode, 1);
        ++asked;
        EXPECT_EQ(customer, "K01");
        EXPECT_EQ(notice, "[阿莫西林胶囊]属于含麻黄碱类复方制剂，限购2，需实名登记。");
        buyer.name = "李四";
        buyer.identityCard = "11010519491231002X";
        buyer.telephone = "139";
        buyer.purpose = "自用";
        return give;
    };
    BillModel model(SalesOutbound::Kind());
    auto *sale = new SalesOutbound(model, services);
    ASSERT_TRUE(model.addNew());
    model.header().edit(0, "DWBM", "K01");
    EXPECT_FALSE(sale->lookupDrug("Y001", SalesOutbound::Entry::Typed)); // cancelled
    // A cancelled registration must not leave the drug on the line, or it could be sold without a
    // registered buyer.
    EXPECT_TRUE(model.lines().value(0, "YPBM").toString().isEmpty());
    give = true;
    ASSERT_TRUE(sale->lookupDrug("Y001", SalesOutbound::Entry::Typed));
    // The registered buyer's name replaces the customer name that K01 brought into the header.
    EXPECT_EQ(model.header().text("DWMC"), "李四");
    EXPECT_EQ(model.header().text("SFZH"), "11010519491231002X");
    EXPECT_EQ(model.header().text("purpose"), "自用");
    // Registered once: the next line asks nothing.
    model.lines().setCurrentRow(model.appendLine());
    ASSERT_TRUE(sale->lookupDrug("Y001", SalesOutbound::Entry::Typed));
    // One cancelled and one accepted registration make two; the second line added nothing.
    EXPECT_EQ(asked, 2);
}

TEST_P(SaleLookupsTest, TheBillPrintsThroughTheReportEngineWithTheShippedTemplate)
{
    // The form is not shown; its add button handler creates the bill, and the sale behind it is
    // then used directly.
    TFormXS_XSD form;
    form.tbADDClick();
    ASSERT_TRUE(form.sale().lookupDrug("Y001", SalesOutbound::Entry::Typed));
    form.model().lines().edit(0, "XS", "3");
    QStringList problems;
    // Laying out collects template errors in `problems` instead of stopping, so an empty list is
    // checked apart from the pages.
    const Report::Document document = form.sale().layout(nullptr, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    EXPECT_FALSE(document.pages.empty());
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(form.sale().printToPdf(dir.filePath("xsd.pdf"), &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(dir.filePath("xsd.pdf")).size(), 0);
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB").toInt(), 1); // printing saves first
}

VM_INSTANTIATE_DB_TEST(SaleLookupsTest);
