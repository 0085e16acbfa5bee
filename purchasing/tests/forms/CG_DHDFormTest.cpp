// The purchase order window: an order typed into its grid, audited and un-audited through its
// buttons with the advance on the supplier, the audit held back for the approval centre under
// GSP and done in its review, the side panel of the current drug and the printed order.
#include "forms/CG_DHDForm.h"

#include "ReceiptTestBase.h"
#include "ReportPrinter.h"
#include "FakeHttpServer.h"
#include "forms/CG_DHD_ReferForms.h"
#include "forms/DataGrid.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>

// Drives the purchase order window through its widgets, found by object name, and checks the
// outcome in three places: the window itself, its bill model and the database rows. The tests are
// parameterised, so each runs with the database parameters given by the instantiation at the end.
class TFormCG_DHDTest : public vmtest::StockBillTest {
protected:
    // Supplier G01 starts with all balances at zero, so a balance read later is exactly what the
    // test itself moved. Because G01 is also the default supplier, no test here has to type one.
    // The drug's prices all differ, so a price taken from the wrong column shows: the orders below
    // expect GZJ 2.5, not JJ 2.
    void prepare() override
    {
        TFormDM &dm = env->dm();
        UseReceiptSettings(dm);
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY',1,0,0,0,0,0,'T')");
        db().exec("insert into BM_YP(BM,TM,MC,GG,JP,JLDW,MJSL,CB_FLAG,JJ,GZJ,PFJ,LSJ,HYJ,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','0.25g*24粒','AMXLJN','盒',10,'M',2,2.5,3,4,3.5,'T')");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T')");
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','采购岗','T')");
    }

    // Writes through the view's own model with the edit role, so the value takes the path of a
    // cell editor's commit. The row is the model's current one, with qMax turning "no current row"
    // (-1) into row 0. To fill another line, make it current first.
    static void typeCell(TFormCG_DHD &form, const QString &field, const QVariant &text)
    {
        DataGrid *grid = form.lineGrid();
        const int column = grid->gridLayout().indexOfField(field);
        ASSERT_GE(column, 0) << field.toStdString();
        QTableView *view = grid->view();
        const QModelIndex cell = view->model()->index(qMax(0, form.model().lines().currentRow()), column);
        view->setCurrentIndex(cell);
        view->model()->setData(cell, text, Qt::EditRole);
    }
    static void typeHeader(TFormCG_DHD &form, const char *box, const QString &text)
    {
        auto *edit = form.findChild<QLineEdit *>(box);
        ASSERT_TRUE(edit) << box;
        edit->setText(text);
        // setText() clears the modified flag and does not emit editingFinished, so both are
        // supplied by hand, the flag after the text. Without them a handler waiting for a user's
        // edit would not see one.
        edit->setModified(true);
        emit edit->editingFinished();
    }
    // Runs `act` on the next modal dialog once it is up (given up after three seconds).
    static void whenModal(std::function<void(QWidget *)> act)
    {
        // Arm this before the call that opens the dialog: that call blocks, and the timer then
        // fires inside the dialog's own event loop. The action has to close the dialog, or the
        // blocked call does not return.
        auto *timer = new QTimer(qApp);
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
            QWidget *w = QApplication::activeModalWidget();
            // 300 ticks of 10 ms make the three seconds. The counter sits behind a shared pointer
            // so that it lives as long as the connected lambda.
            if (!w && ++*ticks < 300)
                return;
            // Stopped before the action runs, since the action may spin the event loop and a
            // further tick would run it a second time.
            timer->stop();
            timer->deleteLater();
            if (w)
                act(w);
        });
        timer->start(10);
    }
    // A new order of 40 of Y001 at 2.5 with an advance of 30, saved.
    static void fillOrder(TFormCG_DHD &form)
    {
        form.findChild<QToolButton *>("tbADD")->click();
        // The drug goes in before the quantity, so the line already has its price of 2.5 when 40
        // arrives and the amount becomes 100. The tests for GSP and printing call save(true) on
        // the model afterwards.
        typeCell(form, "YPBM", "Y001");
        typeCell(form, "SL", "40");
        typeHeader(form, "Edit_YJS", "30");
    }
};

TEST_P(TFormCG_DHDTest, AnOrderIsTypedAuditedAndUnauditedThroughTheButtons)
{
    TFormCG_DHD form;
    fillOrder(form);
    BillModel &m = form.model();
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << prompter().last().toStdString();
    // On a new line WDSL equals the quantity ordered.
    EXPECT_DOUBLE_EQ(m.lines().value(0, "WDSL").toDouble(), 40);
    // 40 × 2.5 = 100, shown alike by the grid's footer and the header's total box.
    EXPECT_EQ(form.lineGrid()->footerText(form.lineGrid()->gridLayout().indexOfField("HJ")), "100.00");
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit_ZHJ")->text(), "100.00");

    auto *ok = form.findChild<QPushButton *>("btOK");
    auto *notOk = form.findChild<QPushButton *>("btNotOK");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    // The advance typed into Edit_YJS reaches the supplier only with the audit: 0 + 30 = 30.
    EXPECT_DOUBLE_EQ(db().scalar("select YUFYE from BM_WLDW where BM='G01'").toDouble(), 30);
    EXPECT_TRUE(form.findChild<QLabel *>("Label_Balances")->text().contains("预付余额：30.00"));
    EXPECT_FALSE(form.findChild<QPushButton *>("btTS")->isEnabled());
    // An audited order still records its termination.
    auto *terminated = form.findChild<QCheckBox *>("CheckBox_ZZ");
    ASSERT_TRUE(terminated->isEnabled());
    // click() is used instead of setChecked() because it also emits clicked, as a user's click
    // does. The change reaches the database through the explicit save that follows.
    terminated->click();
    ASSERT_TRUE(m.save()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select ZZ from DHD_ZB").toString(), "T");

    notOk->click();
    EXPECT_FALSE(m.isAudited()) << prompter().last().toStdString();
    // Un-auditing takes the advance back, 30 - 30 = 0, even though the order was saved again in
    // between.
    EXPECT_DOUBLE_EQ(db().scalar("select YUFYE from BM_WLDW where BM='G01'").toDouble(), 0);
}

// Before any order is open the delivery date shows the working date, not the widget's 2000-01-01;
// a new order then shows the delivery date it is given.
TEST_P(TFormCG_DHDTest, TheDeliveryDateNeverShowsTheYear2000)
{
    TFormCG_DHD form;
    auto *delivery = form.findChild<QDateEdit *>("DateTimePicker2");
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->date(), env->dm().WorkDate);
    fillOrder(form);
    // Compared with the model's own JHRQ and not with a fixed date, so the test holds whatever
    // delivery date a new order is given.
    EXPECT_EQ(delivery->date(), Db::toDateTime(form.model().header().value(0, "JHRQ")).date());
}

// The order's line grid swallows Insert (Ctrl+Del is the form's own delete-line key); Down on the
// last line still adds one.
TEST_P(TFormCG_DHDTest, InsertLeavesTheLinesAlone)
{
    TFormCG_DHD form;
    fillOrder(form);
    BillRowSet &lines = form.model().lines();
    ASSERT_EQ(lines.rowCount(), 1);
    QTableView *view = form.lineGrid()->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 1));
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y001");
    // Down also serves as the counter-check: it proves that key presses reach the grid, so the
    // unchanged row count after Insert means something.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(lines.rowCount(), 2);
}

TEST_P(TFormCG_DHDTest, UnderGspTheOrderIsAuditedOnlyInTheApprovalCentresReview)
{
    QString id;
    {
        TFormCG_DHD form;
        fillOrder(form);
        // Saved without an audit. The block then closes this window, so that only the number is
        // carried into the GSP part.
        ASSERT_TRUE(form.model().save(true)) << prompter().last().toStdString();
        id = form.model().billId();
    }
    // Switched on after the order is stored and before the next windows are built, so both of them
    // open under the rule.
    env->dm().GlobalSettings.GspCheck = true;
    {
        TFormCG_DHD form;
        ASSERT_TRUE(form.model().openNumber(id));
        EXPECT_FALSE(form.findChild<QPushButton *>("btOK")->isEnabled());
    }
    // Passing the bill's number to the constructor opens the window as a review. The same order
    // whose audit button was disabled in the plain window can be audited here.
    TFormCG_DHD review(nullptr, id);
    EXPECT_TRUE(review.windowTitle().endsWith("审核 ( 单号: " + id + " )"));
    EXPECT_EQ(review.findChild<QPushButton *>("btJZPZ")->text(), "打印凭证(&D)");
    auto *ok = review.findChild<QPushButton *>("btOK");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(db().scalar("select SH from DHD_ZB where ID=?", {id}).toString(), "T") << prompter().last().toStdString();
}

TEST_P(TFormCG_DHDTest, TheSidePanelShowsTheDrugsPurchasesStockAndRecentSales)
{
    db().exec("insert into RKD_ZB(ID,RQ,DWMC,JBRMC,SH) values('R1',?,'华东医药','管理员','T')", {QDateTime::currentDateTime().addDays(-3)});
    db().exec("insert into RKD_MX(ID,NB,XH,YPBM,SL,DJ,JE,HJ) values('R1',1,1,'Y001',5,2.4,12,12)");
    // KCSL 8 and KYSL 7 differ on purpose: the stock label must show 7.00, the KYSL figure.
    db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL,KYSL) values('01','0101','Y001','B1',8,7)");
    // X1 is 2 days old and X2 is 40, either side of the 30-day limit. The sales label must
    // therefore read 3.00, not 3 + 9 = 12.
    db().exec("insert into XSD_ZB(ID,RQ,BMBM,SH) values('X1',?,'01','T'),('X2',?,'01','T')",
              {QDateTime::currentDateTime().addDays(-2), QDateTime::currentDateTime().addDays(-40)});
    db().exec("insert into XSD_MX(ID,NB,XH,YPBM,SL) values('X1',1,1,'Y001',3),('X2',1,1,'Y001',9)");
    TFormCG_DHD form;
    form.findChild<QToolButton *>("tbADD")->click();
    // Choosing the drug is enough to fill the side panel; no quantity is typed.
    typeCell(form, "YPBM", "Y001");
    EXPECT_EQ(form.findChild<QLabel *>("Label_Stock")->text(), "7.00");
    EXPECT_EQ(form.findChild<QLabel *>("Label_Sales")->text(), "3.00") << "only the last 30 days";
    DataGrid *history = form.findChild<DataGrid *>("DBGridEh3");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->view()->model()->rowCount(), 1);
}

TEST_P(TFormCG_DHDTest, ThePrintedOrderShowsItsSupplierLinesAndTotal)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TFormCG_DHD form;
    fillOrder(form);
    ASSERT_TRUE(form.model().save(true)) << prompter().last().toStdString();
    const QString pdf = env->folder() + "/order.pdf";
    QString error;
    ASSERT_TRUE(Report::exportPdf(form.order().layout(), pdf, &error)) << error.toStdString();
    QProcess p;
    // "-layout" keeps the text in its printed arrangement and the final "-" sends it to standard
    // output, where the test reads it.
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("采购订货单")) << text.toStdString();
    EXPECT_TRUE(text.contains("华东医药"));
    EXPECT_TRUE(text.contains("阿莫西林胶囊"));
    EXPECT_TRUE(text.contains("100.00"));
    EXPECT_TRUE(text.contains(form.model().billId()));
}

TEST_P(TFormCG_DHDTest, TheStockLimitSuggestionBecomesLinesOnlyWhenConfirmed)
{
    // Stock 2 is below the minimum of 5, so the suggestion fills up to the maximum: 20 - 2 = 18.
    db().exec("update BM_YP set MIN_KC=5,MAX_KC=20 where BM='Y001'");
    db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL,KYSL) values('01','0101','Y001','B1',2,2)");
    TFormCG_DHD form;
    form.findChild<QToolButton *>("tbADD")->click();
    // Leaving by exit comes first, confirming second. Had the exit handed anything back, the
    // single line asserted after the loop would not be the only one.
    for (const char *button : {"tbExit", "tbOK"}) {
        SCOPED_TRACE(button);
        QString caption;
        // Starts at -1 so that a dialog that never came up differs from one that generated no
        // rows.
        int generated = -1;
        whenModal([&](QWidget *w) {
            caption = w->windowTitle();
            w->findChild<QToolButton *>("tbGenerate")->click();
            w->findChild<QToolButton *>("tbGenerate")->click(); // a second run replaces the first
            generated = qobject_cast<TFormCG_DHD_Refer *>(w)->ClientDataSet1().rowCount();
            w->findChild<QToolButton *>(button)->click();
        });
        form.MenuItem_StocksClick();
        EXPECT_EQ(caption, "根据最高与最低库存设置生成订单");
        EXPECT_EQ(generated, 1);
    }
    BillModel &m = form.model();
    ASSERT_EQ(m.lines().rowCount(), 1) << "the empty first line took the suggestion; the exit handed nothing back";
    EXPECT_EQ(m.lines().value(0, "YPBM").toString(), "Y001");
    EXPECT_DOUBLE_EQ(m.lines().value(0, "SL").toDouble(), 18);
    EXPECT_DOUBLE_EQ(m.lines().value(0, "DJ").toDouble(), 2.5);
}

TEST_P(TFormCG_DHDTest, TheUpstreamButtonsNeedAnAddressAndMarkTheLinesTheSupplierCannotServe)
{
    {
        TFormCG_DHD form;
        form.findChild<QToolButton *>("tbADD")->click();
        EXPECT_FALSE(form.findChild<QPushButton *>("btRemark")->isEnabled()) << "no address";
    }
    env->dm().DefaultIni->WriteString("SK", "ServerAddr", "upstream.example");
    // Answers "0" to whatever is asked. With the proxy scope pointing at its port, the made-up
    // host name needs no real server; both objects must outlive the clicks below.
    vmtest::FakeHttpServer peer([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, "0"}; });
    vmtest::HttpProxyScope proxy(peer.port());
    // Y001 gets an SKBM code while Y002, added next, has none. That difference separates the two
    // results: 0 from the server's answer, -1 for the line without a code.
    db().exec("update BM_YP set SKBM='P1' where BM='Y001'");
    db().exec("insert into BM_YP(BM,MC,JJ,CB_FLAG,QY_FLAG) values('Y002','棉签',1,'M','T')");
    TFormCG_DHD form;
    fillOrder(form);
    BillModel &m = form.model();
    const int second = m.appendLine();
    // typeCell writes to the current row, so the new line is made current before its drug is
    // typed.
    m.lines().setCurrentRow(second);
    typeCell(form, "YPBM", "Y002");
    EXPECT_FALSE(form.findChild<QPushButton *>("btCommit")->isEnabled()) << "only an audited order is submitted";
    form.findChild<QPushButton *>("btRemark")->click();
    EXPECT_DOUBLE_EQ(m.lines().value(0, "KCSL").toDouble(), 0);
    EXPECT_DOUBLE_EQ(m.lines().value(second, "KCSL").toDouble(), -1);
    QAbstractItemModel *shown = form.lineGrid()->view()->model();
    const int column = form.lineGrid()->gridLayout().indexOfField("YPMC");
    // The colours follow KCSL: red for the 0 of the first line, blue for the -1 of the second.
    EXPECT_EQ(shown->index(0, column).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(shown->index(second, column).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    EXPECT_TRUE(form.findChild<QPushButton *>("btCommit")->isEnabled());
}

// TEST_P bodies run only for a suite that is instantiated; this supplies the database parameters.
VM_INSTANTIATE_DB_TEST(TFormCG_DHDTest);
