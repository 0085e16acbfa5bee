// The purchase receipt window: lines typed into its grid and scanned into its barcode box, the
// GSP chain rule at the box, audit and un-audit through its buttons, the supplier and warehouse
// pick-lists, the picture, find-a-drug and print-format keys, the sheet import, the footers and
// the printed receipt.
#include "forms/CG_RKDForm.h"

#include "BillFinder.h"
#include "forms/PurchaseWindows.h"
#include "forms/MainForm.h"

#include "CovExcel.h"
#include "GridExcel.h"
#include "ReceiptTestBase.h"
#include "Rounding.h"
#include "forms/CodeChoiceDialog.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/PickListDelegate.h"
#include "forms/ChoiceWldwForm.h"
#include "forms/ImportDataForm.h"

#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// Drives the purchase receipt window the way an operator does, by cells, keys, buttons and barcode
// box, then checks the bill model, the prompts and the stock and supplier balances in the
// database.
class TFormCG_RKDTest : public vmtest::StockBillTest {
protected:
    // The two drugs differ where the tests need it. Y001 has 10 pieces to a package and a shelf
    // life of 720, and the tests type a batch and an expiry date before auditing it. Y003 has
    // neither figure and is audited without them. Their GZJ prices, 2.5 and 3, are the unit prices
    // behind the amounts expected below.
    void prepare() override
    {
        TFormDM &dm = env->dm();
        UseReceiptSettings(dm);
        dm.GlobalSettings.DWJC = "康宁大药房";
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY',1,0,0,0,0,0,'T')");
        db().exec("insert into BM_YP(BM,TM,MC,GG,JP,JLDW,MJSL,CB_FLAG,YXQX,JJ,GZJ,PFJ,LSJ,HYJ,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','0.25g*24粒','AMXLJN','盒',10,'A',720,2,2.5,3,4,3.5,'T'),"
                  "('Y003','6901234567816','阿莫西林颗粒','0.125g*12袋','AMXLKL','盒',0,'M',0,3,0,4,5,4.5,'T')");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行',1,'T')");
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','库管岗','T')");
    }

    // Types into the grid's cell of `field` on the current line, as the user does.
    static void typeCell(TFormCG_RKD &form, const QString &field, const QVariant &text)
    {
        // The row is taken from the bill model, not from the view, with "no current row" (-1) read
        // as row 0. The result of setData is not checked, so a test can type a value that is
        // refused and then look at the prompt.
        DataGrid *grid = form.lineGrid();
        const int column = grid->gridLayout().indexOfField(field);
        ASSERT_GE(column, 0) << field.toStdString();
        QTableView *view = grid->view();
        const QModelIndex cell = view->model()->index(qMax(0, form.model().lines().currentRow()), column);
        view->setCurrentIndex(cell);
        view->model()->setData(cell, text, Qt::EditRole);
    }
    // Runs `act` on the next modal dialog once it is up (given up after three seconds).
    static void whenModal(std::function<void(QWidget *)> act)
    {
        // Has to be called before the action that opens the dialog, because that action blocks
        // until the dialog closes. The timer belongs to the application, keeps ticking in the
        // dialog's event loop and deletes itself once it has fired or given up.
        auto *timer = new QTimer(qApp);
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w && ++*ticks < 300)
                return;
            // The timer ends before the action starts, so a second dialog opened by the action
            // does not set it off again.
            timer->stop();
            timer->deleteLater();
            if (w)
                act(w);
        });
        timer->start(10);
    }
    // Chooses the row of `code` in a pick-list's rows and takes it.
    template <class Dialog>
    static void choose(QWidget *modal, const QString &code)
    {
        // Works for dialogs that offer rows() and tbChooseClick(); a dialog of another type fails
        // the assertion with its class name.
        auto *dialog = qobject_cast<Dialog *>(modal);
        ASSERT_TRUE(dialog) << modal->metaObject()->className();
        RowSetModel &rows = dialog->rows();
        // When no row has the code, the current row stays as it was and that one is chosen, so
        // callers pass a code that the list offers.
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, "BM").toString() == code)
                rows.setCurrentRow(r);
        dialog->tbChooseClick();
        // A choice that is not accepted leaves the dialog open. Rejecting it lets the blocked
        // caller return, and the test then fails on its values instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    }
    // Called before the window is built. KEY_VALUE holds the virtual key code, 115 for F4 up to
    // 119 for F8, and MOD_VALUE 0 goes with no modifier key. The rows are bound to the kind
    // 'RKD,'.
    void bindKeys()
    {
        db().exec("delete from GG_KEY_HOT"); // only the keys of these cases
        db().exec("insert into GG_KEY_HOT(XH,ITEM,CTRL,ALT,SHIFT,MOD_VALUE,KEY_VALUE,KEY_LIST,RANGE) values"
                  "(404,'图片','F','F','F',0,115,'F4','RKD,'),(401,'供货商','F','F','F',0,116,'F5','RKD,'),"
                  "(409,'查找','F','F','F',0,117,'F6','RKD,'),(421,'打印格式','F','F','F',0,118,'F7','RKD,'),"
                  "(801,'删行','F','F','F',0,119,'F8','RKD,')");
    }
    // Text followed by Return, as a barcode scanner sends it. The box takes a drug's barcode and
    // also a quantity such as "+4".
    static void scan(TFormCG_RKD &form, const QString &text)
    {
        auto *box = form.findChild<QLineEdit *>("Edit_Codebar");
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_P(TFormCG_RKDTest, LinesTypedAndScannedAreAuditedAndUnauditedThroughTheButtons)
{
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    // The new bill starts with the default supplier from the settings, before anything is typed.
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit_DWBM")->text(), "G01");

    // The drug is found by its JP code "AMXLJN", typed here in lower case.
    typeCell(form, "YPBM", "amxljn");
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << prompter().last().toStdString();
    typeCell(form, "SCPH", "B1");
    // Counted from today, so the batch stays in date whenever the test runs.
    typeCell(form, "YXQZ", QDateTime(QDate::currentDate().addYears(2), QTime()));
    typeCell(form, "SL", "10");
    scan(form, "6901234567816");
    ASSERT_EQ(m.lines().rowCount(), 2);
    EXPECT_EQ(m.lines().value(1, "YPBM").toString(), "Y003");
    // "+4" applies to the line just scanned and leaves its quantity at 4, not 4 more than before:
    // 4 × 3 = 12.
    scan(form, "+4");
    EXPECT_DOUBLE_EQ(m.lines().value(1, "JE").toDouble(), 12);
    // 10 × 2.5 + 4 × 3 = 37, the same sum that the audit later books as payable.
    EXPECT_EQ(form.lineGrid()->footerText(form.lineGrid()->gridLayout().indexOfField("JE")), "37.00");

    auto *ok = form.findChild<QPushButton *>("btOK");
    auto *notOk = form.findChild<QPushButton *>("btNotOK");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(notOk->isEnabled());
    EXPECT_FALSE(form.findChild<QLineEdit *>("Edit_Codebar")->isEnabled());
    // Audit puts both lines into stock, 10 + 4 = 14, and raises the supplier's payable from 0 to
    // 37.
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 14);
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='G01'").toDouble(), 37);
    // The supplier's payable shows in its own captioned box, apart from the bill's amount due.
    EXPECT_EQ(form.findChild<QLineEdit *>("stYINFYE")->text(), "37.00");
    EXPECT_EQ(form.findChild<QLineEdit *>("stYINFYE")->toolTip(), "应付余额");
    // The other balances are zero, and a zero balance shows as an empty box, not as "0.00".
    EXPECT_EQ(form.findChild<QLineEdit *>("stYUFYE")->text(), "");
    EXPECT_EQ(form.findChild<QLineEdit *>("stYINSYE")->text(), "");
    for (const QLabel *label : form.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().startsWith("应付：")) << label->text().toStdString();

    // Nothing is entered into an audited bill.
    scan(form, "6901234567892");
    EXPECT_EQ(m.lines().rowCount(), 2);

    // Un-auditing must reverse everything the audit booked: stock and payable both return to 0,
    // the payable box goes blank and the audit button is enabled again.
    notOk->click();
    EXPECT_FALSE(m.isAudited());
    EXPECT_EQ(prompter().last(), "取消审核成功！");
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='G01'").toDouble(), 0);
    EXPECT_EQ(form.findChild<QLineEdit *>("stYINFYE")->text(), "");
    EXPECT_TRUE(ok->isEnabled());
}

TEST_P(TFormCG_RKDTest, WithGspCheckTheBarcodeBoxRefusesADrugOfNoAcceptance)
{
    // Set before the window is built, so that the rule holds from its first scan.
    env->dm().GlobalSettings.GspCheck = true;
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    scan(form, "6901234567892");
    EXPECT_EQ(prompter().last(),
              "根据GSP要求，必须先验收才能入库！\r正确的操作方法是：点击[参考]，选择相应的[采购验收单]。");
    // The bill's first line stays without a drug: the refusal comes before anything is written to
    // it.
    EXPECT_EQ(form.model().lines().value(0, "YPBM").toString(), "");
}

TEST_P(TFormCG_RKDTest, ThePrintedReceiptShowsItsLinesTotalsAndTheAmountInCapitals)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TFormCG_RKD form;
    BillModel &m = form.model();
    ASSERT_TRUE(m.openNumber("R240305000101"));
    PurchaseReceipt *receipt = &form.receipt();
    // The drug is typed through the grid so that the line is completed from it; batch and quantity
    // are then set directly on the rows.
    typeCell(form, "YPBM", "Y001");
    m.lines().edit(0, "SCPH", "B2403");
    m.lines().edit(0, "SL", 10);
    m.appendLine();
    typeCell(form, "YPBM", "Y003");
    m.lines().edit(1, "SL", 2);
    const QString pdf = env->folder() + "/receipt.pdf";
    QString error;
    // A failure shows both the printing error and the last prompt, since either may hold the
    // reason.
    ASSERT_TRUE(receipt->printToPdf(pdf, &error)) << error.toStdString() << prompter().last().toStdString();

    QProcess p;
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("采购入库单")) << text.toStdString();
    EXPECT_TRUE(text.contains("华东医药"));
    EXPECT_TRUE(text.contains("阿莫西林胶囊"));
    EXPECT_TRUE(text.contains("阿莫西林颗粒"));
    EXPECT_TRUE(text.contains("B2403"));
    // 10 × 2.5 = 25 and 2 × 3 = 6 make 31. The amount in capitals on the next line is that same 31
    // yuan with no fraction.
    EXPECT_TRUE(text.contains("31.00")) << "the total of 25 and 6";
    EXPECT_TRUE(text.contains("叁拾壹元整")) << text.toStdString();
    EXPECT_TRUE(text.contains(m.billId()));
}

TEST_P(TFormCG_RKDTest, TheSupplierComesFromThePartnerPickListByButtonAndHotKey)
{
    // Partners are listed by category.
    db().exec("update BM_WLDW set LB='01'");
    // G02 shares category 01 with G01 and is not the default, so finding it on the bill proves
    // that the choice came through.
    db().exec("insert into BM_WLDW(BM,MC,JP,LB,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
              "('G02','华北医药','HBYY','01',1,0,0,0,0,0,'T')");
    bindKeys();
    struct Case {
        const char *how;
        std::function<void(TFormCG_RKD &)> open;
        QString chosen, expected;
    };
    // Each case names a way to open the list and what to take from it. An empty code means the
    // list is cancelled, and the default G01 must then survive.
    const Case cases[] = {
        {"button", [](TFormCG_RKD &f) { f.findChild<QPushButton *>("btTS")->click(); }, "G02", "G02"},
        {"hot key 401", [](TFormCG_RKD &f) { QTest::keyClick(&f, Qt::Key_F5); }, "G02", "G02"},
        {"cancelled", [](TFormCG_RKD &f) { f.findChild<QPushButton *>("btTS")->click(); }, "", "G01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // A new window for each case, so that each starts again from G01 and no earlier choice
        // carries over.
        TFormCG_RKD form;
        form.show();
        QApplication::setActiveWindow(&form);
        form.findChild<QToolButton *>("tbADD")->click();
        ASSERT_EQ(form.model().header().value(0, "DWBM").toString(), "G01");
        QString listCaption;
        whenModal([&](QWidget *w) {
            listCaption = w->windowTitle();
            if (c.chosen.isEmpty())
                qobject_cast<QDialog *>(w)->reject();
            else
                choose<TFormChoiceWldw>(w, c.chosen);
        });
        // Returns once the list has closed, so the caption written by the callback is set by the
        // next line.
        c.open(form);
        EXPECT_EQ(listCaption, "<<往来单位>>选择");
        EXPECT_EQ(form.model().header().value(0, "DWBM").toString(), c.expected);
        EXPECT_EQ(form.findChild<QLineEdit *>("Edit_DWBM")->text(), c.expected);
    }
}

// A supplier typed into its box and confirmed with Enter moves the focus on to the next box,
// past the "..." of the pick-list, so what is typed next is not more of the supplier's code; a
// supplier that is refused keeps the focus in its box.
TEST_P(TFormCG_RKDTest, EnterInTheSupplierBoxMovesOnUnlessTheSupplierIsRefused)
{
    TFormCG_RKD form;
    form.show();
    QApplication::setActiveWindow(&form);
    // Focus can be checked only in an active window, so the test waits for activation before it
    // touches the boxes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.findChild<QToolButton *>("tbADD")->click();
    auto *supplier = form.findChild<QLineEdit *>("Edit_DWBM");
    supplier->setFocus();
    // The box already holds the default supplier. Selecting it lets the typed code replace that
    // text instead of being added to it.
    supplier->selectAll();
    QTest::keyClicks(supplier, "G01");
    QTest::keyClick(supplier, Qt::Key_Return);
    EXPECT_EQ(form.model().header().value(0, "DWBM").toString(), "G01") << prompter().last().toStdString();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The test does not say which box comes next, only that the focus has left the supplier and
    // its list button and is still inside the window. The order of the boxes can change without
    // breaking it.
    EXPECT_NE(focus, supplier);
    EXPECT_NE(focus, form.findChild<QPushButton *>("btTS"));
    EXPECT_TRUE(form.isAncestorOf(focus));

    supplier->setFocus();
    supplier->selectAll();
    // The refused case needs the same selection first, or the text would be "G01NOSUCH".
    QTest::keyClicks(supplier, "NOSUCH");
    QTest::keyClick(supplier, Qt::Key_Return);
    EXPECT_EQ(prompter().last(), "无符合条件的供货商！");
    EXPECT_EQ(QApplication::focusWidget(), supplier);
}

TEST_P(TFormCG_RKDTest, TheWarehouseColumnsButtonPicksAWarehouseOfTheDepartment)
{
    db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0102','阴凉库','01','T')");
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    typeCell(form, "YPBM", "Y003");
    // The line starts with warehouse 0101, so the 0102 found afterwards can come only from the
    // choice.
    ASSERT_EQ(form.model().lines().value(0, "CKBM").toString(), "0101");
    int offered = 0;
    whenModal([&](QWidget *w) {
        if (auto *d = qobject_cast<CodeChoiceDialog *>(w))
            offered = d->rows().rowCount();
        choose<CodeChoiceDialog>(w, "0102");
    });
    // Raises the signal of the column's button for row 0. The call lasts until the list closes, so
    // the callback must be armed before it.
    emit form.lineGrid()->editButtonClicked(form.lineGrid()->gridLayout().indexOfField("CKBM"), 0);
    // Both warehouses belong to department 01, so both are offered.
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(form.model().lines().value(0, "CKBM").toString(), "0102");
    // Code and name have to change together; a line with the new code and the old name would be
    // wrong in print.
    EXPECT_EQ(form.model().lines().value(0, "CKMC").toString(), "阴凉库");
}

TEST_P(TFormCG_RKDTest, PictureFindADrugAndPrintFormatKeysAndTheDoubleClick)
{
    bindKeys();
    QStringList pictures;
    // The viewer is set on DMForm, not on one window, and this one holds a reference to the local
    // list. It must be cleared before the test returns.
    DMForm::SetDrugPictureViewer([&](QWidget *, const QString &drug, const QString &dept) { pictures << drug + "/" + dept; });
    TFormCG_RKD form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.findChild<QToolButton *>("tbADD")->click();
    typeCell(form, "YPBM", "Y001");
    ASSERT_EQ(form.model().lines().value(0, "YPBM").toString(), "Y001");

    QTest::keyClick(&form, Qt::Key_F4);
    QTableView *view = form.lineGrid()->view();
    const QModelIndex cell = view->model()->index(0, form.lineGrid()->gridLayout().indexOfField("YPGG"));
    // YPGG is neither the drug's code nor its name: a double click on another column of the line
    // also shows the drug of that line. The key and the click leave one entry each, hence two
    // equal ones.
    emit view->doubleClicked(cell);
    EXPECT_EQ(pictures, (QStringList{"Y001/01", "Y001/01"}));

    struct Case {
        Qt::Key key;
        const char *dialog;
    };
    // F6 and F7 are the keys bound to commands 409 and 421. The dialogs are recognised by class
    // name and rejected, so nothing in the bill changes.
    for (const Case &c : {Case{Qt::Key_F6, "TFormSearchYP"}, Case{Qt::Key_F7, "TFormPrintFormat_ALL"}}) {
        SCOPED_TRACE(c.dialog);
        QString shown;
        whenModal([&](QWidget *w) {
            shown = w->metaObject()->className();
            qobject_cast<QDialog *>(w)->reject();
        });
        QTest::keyClick(&form, c.key);
        EXPECT_EQ(shown, c.dialog);
    }
    // An audited bill still shows the picture; its lines are not deleted.
    typeCell(form, "SCPH", "B1");
    // Batch and expiry are needed here because the bill is about to be audited with Y001. No
    // quantity is typed; the one the line has suffices.
    typeCell(form, "YXQZ", QDateTime(QDate::currentDate().addYears(2), QTime()));
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_TRUE(form.model().isAudited()) << prompter().last().toStdString();
    // F8 is bound to deleting a line and must do nothing on the audited bill, while F4 still adds
    // the third picture.
    QTest::keyClick(&form, Qt::Key_F8);
    EXPECT_EQ(form.model().lines().rowCount(), 1);
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(pictures.size(), 3);
    DMForm::SetDrugPictureViewer(nullptr);
}

TEST_P(TFormCG_RKDTest, FootersSumTheLinesAndTheirSalePriceAmounts)
{
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    typeCell(form, "YPBM", "Y001"); // PFJ 3, LSJ 4, HYJ 3.5
    typeCell(form, "SL", "10");
    // typeCell follows the model's current row, so this relies on appendLine making the new line
    // the current one.
    form.model().appendLine();
    typeCell(form, "YPBM", "Y003"); // PFJ 4, LSJ 5, HYJ 4.5
    typeCell(form, "SL", "2");
    DataGrid *grid = form.lineGrid();
    const auto footer = [grid](const char *field) { return grid->footerText(grid->gridLayout().indexOfField(field)); };
    EXPECT_EQ(footer("YPBM"), "合  计");
    EXPECT_EQ(footer("SL"), "12.00");
    // The footers under the price columns add price × quantity, not the prices. PFJ gives 10 × 3 +
    // 2 × 4 = 38, LSJ 10 × 4 + 2 × 5 = 50 and HYJ 10 × 3.5 + 2 × 4.5 = 44.
    EXPECT_EQ(footer("PFJ"), "38.00");
    EXPECT_EQ(footer("LSJ"), "50.00");
    EXPECT_EQ(footer("HYJ"), "44.00");
    EXPECT_EQ(footer("JE"), "31.00");
    // VELMORA_SHOW_MS keeps the window on screen that long, for looking at it.
    if (const int ms = qEnvironmentVariableIntValue("VELMORA_SHOW_MS"); ms > 0) {
        form.resize(1360, 700);
        form.show();
        QTableView *view = grid->view();
        view->scrollTo(view->model()->index(0, grid->gridLayout().indexOfField("HYJ")));
        QTest::qWait(ms);
    }
    form.model().lines().setCurrentRow(0);
    form.model().removeLine(0);
    // Only the line of Y003 is left, so PFJ falls to 2 × 4 = 8: the footers follow a removed line
    // at once.
    EXPECT_EQ(footer("PFJ"), "8.00");
    EXPECT_EQ(footer("SL"), "2.00");
}

TEST_P(TFormCG_RKDTest, ImportedSheetRowsArriveCompletedFromTheirDrugs)
{
    // The sheet holds nothing but barcode and quantity. Drug code, name, warehouse, price and
    // amounts seen on the lines later must therefore come from the drug and the bill.
    MapRowSet sheet;
    for (const auto &[barcode, quantity] : {std::pair{"6901234567892", 20.0}, std::pair{"6901234567816", 3.0}}) {
        const int r = sheet.appendRow();
        sheet.setValue(r, "YPTM", barcode);
        sheet.setValue(r, "SL", quantity);
    }
    ExcelDataSet set{{{"YPTM", "条码"}, {"SL", "件量", ExcelFieldType::Float}}, &sheet};
    TCovExcel excel;
    excel.FileName = env->folder() + "/receipt-lines.xlsx";
    excel.DataSet = &set;
    excel.Title = "入库明细";
    // Writes a real workbook, so that the import reads a file and not the rows in memory.
    excel.Export();

    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<TFormImportData *>(w);
        ASSERT_TRUE(d) << w->metaObject()->className();
        ImportData &data = d->importData();
        ASSERT_TRUE(data.openSource(excel.FileName));
        // Ties each target field to a column of the sheet. The choices come in the order of the
        // export, 0 for the barcode and 1 for the quantity; fields other than these two keep their
        // setting.
        for (int r = 0; r < int(data.rows().size()); ++r) {
            if (data.rows()[size_t(r)].ZD == "YPTM")
                data.setSource(r, data.sourceChoices().value(0));
            if (data.rows()[size_t(r)].ZD == "SL")
                data.setSource(r, data.sourceChoices().value(1));
        }
        // The answer is laid ready before import() asks its question; afterwards it would come too
        // late.
        prompter().answer(PromptButton::Yes);
        data.import();
        // Closes the dialog so that the click on tbImport returns. The imported lines are already
        // in the bill and survive the rejection.
        d->reject();
    });
    form.findChild<QToolButton *>("tbImport")->click();
    BillRowSet &lines = form.model().lines();
    // The new bill's empty line, then the sheet's label row (no drug: dropped by the save), then
    // the two drugs.
    ASSERT_EQ(lines.rowCount(), 4) << prompter().last().toStdString();
    EXPECT_EQ(lines.value(1, "YPBM").toString(), "");
    EXPECT_EQ(lines.value(2, "YPBM").toString(), "Y001");
    EXPECT_EQ(lines.value(2, "YPMC").toString(), "阿莫西林胶囊");
    // 20 pieces at 10 to the package make 2 packages, and 20 × 2.5 = 50 is the amount.
    EXPECT_DOUBLE_EQ(lines.value(2, "JS").toDouble(), 2);
    EXPECT_DOUBLE_EQ(lines.value(2, "JE").toDouble(), 50);
    EXPECT_EQ(lines.value(3, "YPBM").toString(), "Y003");
    EXPECT_EQ(lines.value(3, "CKBM").toString(), "0101");
    EXPECT_DOUBLE_EQ(lines.value(3, "JE").toDouble(), 9);
    // 50 for Y001 plus 3 × 3 = 9 for Y003; the lines without a drug add nothing.
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "ZJE").toDouble(), 59);
}


// A number the line refuses is named by its column and leaves the line as it was.
TEST_P(TFormCG_RKDTest, ATypedPriceThatIsNoNumberIsRefusedWithItsMessage)
{
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    typeCell(form, "YPBM", "Y001");
    const double before = form.model().lines().value(0, "YJ").toDouble();
    // Empties the record, so the message checked next can only come from the price typed below.
    prompter().clear();
    typeCell(form, "YJ", "abc");
    EXPECT_EQ(prompter().last(), "[原价]的值[abc]不是合法的数字！");
    EXPECT_DOUBLE_EQ(form.model().lines().value(0, "YJ").toDouble(), before);
    // A valid number typed after the refusal is accepted, so the refused text does not block the
    // cell.
    typeCell(form, "YJ", "3.5");
    EXPECT_DOUBLE_EQ(form.model().lines().value(0, "YJ").toDouble(), 3.5);
}

TEST_P(TFormCG_RKDTest, TheMarketingCategoryColumnOffersTheCategoriesInUse)
{
    db().exec("delete from BM_YXFL");
    // Inserted out of order and with one category out of use. The list must come sorted by code,
    // 01 before 02, and without 03.
    db().exec("insert into BM_YXFL(BM,MC,QY_FLAG) values('02','新品','T'),('01','主推','T'),('03','停用','F')");
    TFormCG_RKD form;
    const PickListDelegate *list = DMForm::ColumnPickList(form.lineGrid(), "YXFL");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items(), QStringList({"主推", "新品"}));
    // The list is an offer only: the column also takes text of its own.
    EXPECT_TRUE(list->isEditable());
}

TEST_P(TFormCG_RKDTest, TheFindersBatchAuditsAndUnauditsSavedReceiptsThroughTheirWindow)
{
    // Has to precede RunBatch, which opens the bills by their table name, here RKD_ZB.
    PurchaseWindows::Register();
    // Two receipts of 10 each in different batches, saved but not audited, so that the batch run
    // has more than one bill to work through.
    for (const char *batch : {"B1", "B2"}) {
        TFormCG_RKD form;
        form.findChild<QToolButton *>("tbADD")->click();
        typeCell(form, "YPBM", "amxljn");
        typeCell(form, "SCPH", batch);
        typeCell(form, "YXQZ", QDateTime(QDate::currentDate().addYears(2), QTime()));
        typeCell(form, "SL", "10");
        form.findChild<QToolButton *>("tbSave")->click();
        ASSERT_FALSE(form.model().isNew()) << prompter().last().toStdString();
    }
    // Queried anew at each call, so the second run is given the rows as the first has left them,
    // audited.
    const auto receipts = [this] { return db().select("select * from RKD_ZB order by RQ,ID"); };
    ASSERT_EQ(receipts().size(), 2u);

    // The opener opens each bill in the receipt window of the main window, as the finder's batch does.
    TFormMain main;
    main.show();
    // Mode 1 audits and mode 2, further down, un-audits. The returned list is empty when no bill
    // has failed, so comparing it with an empty list checks all of them.
    EXPECT_EQ(BillFinder::RunBatch("RKD_ZB", receipts(), 1), QStringList()) << prompter().texts().join("|").toStdString();
    EXPECT_EQ(db().scalar("select count(*) from RKD_ZB where SH='T'").toInt(), 2);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 20);
    // The payable must equal the unpaid WJS of both receipts together. The check for a sum above
    // zero that follows keeps 0 = 0 from passing.
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='G01'").toDouble(),
                     db().scalar("select sum(WJS) from RKD_ZB").toDouble());
    EXPECT_GT(db().scalar("select sum(WJS) from RKD_ZB").toDouble(), 0);

    EXPECT_EQ(BillFinder::RunBatch("RKD_ZB", receipts(), 2), QStringList());
    EXPECT_EQ(db().scalar("select count(*) from RKD_ZB where SH='T'").toInt(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='G01'").toDouble(), 0);
}

// Covers the tests below as well: GoogleTest expands a parameterised suite at start-up, whether
// its tests stand before or after the instantiation.
VM_INSTANTIATE_DB_TEST(TFormCG_RKDTest);

// By keyboard alone: the new bill starts in the drug cell, typed text shows in that (frozen) cell
// while it is typed, Enter moves through the cells, Down on the last line adds a line and the
// second drug goes there.
TEST_P(TFormCG_RKDTest, LinesAreEnteredByKeyboardAloneAndDownOnTheLastLineAddsOne)
{
    db().exec("insert into BM_YP(BM,TM,MC,JP,JLDW,MJSL,CB_FLAG,YXQX,JJ,QY_FLAG) values"
              "('Y004','6901234567830','维生素C片','WSSCP','瓶',0,'M',0,2,'T')");
    TFormCG_RKD form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const auto typeKeys = [](const QString &text) {
        // The focus widget is looked up again for every character, because the first key opens an
        // editor that takes the focus. Processing events in between lets that happen. The
        // characters have to be Latin-1, as keyClick takes a char.
        for (QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    };
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QTest::qWait(60); // the editor closes, then the cursor moves, each through the event loop
    };
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    QTableView *view = form.lineGrid()->view();
    const GridLayout &layout = form.lineGrid()->gridLayout();
    // No cell is clicked before this point, so the cursor must have been placed by the new bill
    // itself.
    ASSERT_EQ(view->currentIndex().column(), layout.indexOfField("YPBM"));

    typeKeys("Y003");
    // The editor of the frozen drug column is on top, where the operator sees what he types.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "Y003");
    EXPECT_TRUE(editor->isVisible());
    // Frozen columns are drawn by a second view lying over the grid. An editor that belonged to
    // the main view would be hidden behind it.
    EXPECT_EQ(editor->parentWidget(), form.lineGrid()->frozenView()->viewport());
    press(Qt::Key_Return);
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y003") << prompter().last().toStdString();
    EXPECT_EQ(view->currentIndex().column(), layout.indexOfField("SCPH"));
    // Moves on by column, not by a counted number of Enters, so columns may be added between the
    // batch and the quantity.
    while (view->currentIndex().column() != layout.indexOfField("SL"))
        press(Qt::Key_Return);
    typeKeys("4");
    press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(m.lines().value(0, "SL").toDouble(), 4);

    // The line now has a drug, which is what lets Down add another; the cursor then starts the new
    // line in its drug column.
    press(Qt::Key_Down);
    ASSERT_EQ(m.lines().rowCount(), 2);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(view->currentIndex().column(), layout.indexOfField("YPBM"));
    // A second Down on the blank line adds nothing.
    press(Qt::Key_Down);
    EXPECT_EQ(m.lines().rowCount(), 2);
    typeKeys("Y004");
    press(Qt::Key_Return);
    // The first line is checked again to show that the second drug did not overwrite it.
    EXPECT_EQ(m.lines().value(0, "YPBM").toString(), "Y003");
    EXPECT_EQ(m.lines().value(1, "YPBM").toString(), "Y004");

    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from RKD_MX where ID=?", {m.billId()}).toInt(), 2);
    // 4 typed for Y003 plus the 1 that the line of Y004 has without any typing.
    EXPECT_DOUBLE_EQ(db().scalar("select ZSL from RKD_ZB where ID=?", {m.billId()}).toDouble(), 5);
    // Lines without batch keep the empty batch of their stock rows, so look-ups by batch find them.
    EXPECT_EQ(db().scalar("select count(*) from RKD_MX where ID=? and SCPH=''", {m.billId()}).toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where SCPH=''").toInt(), 2);
    // Lines are added only to bills that may change.
    press(Qt::Key_Down);
    EXPECT_EQ(m.lines().rowCount(), 2);
}

// 新增 on a new bill whose lines were all deleted starts it again, fresh.
TEST_P(TFormCG_RKDTest, AddOnANewBillWithoutLinesStartsAFreshOne)
{
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    // Kept as a copy, since the model's number may be set anew by the second click.
    const QString number = m.billId();
    m.removeLine(0);
    ASSERT_EQ(m.lines().rowCount(), 0);
    form.findChild<QToolButton *>("tbADD")->click();
    EXPECT_TRUE(m.isNew());
    EXPECT_EQ(m.billId(), number); // the number was never stored, so it is still the next one
    EXPECT_EQ(m.lines().rowCount(), 1);
}

// Three codes scanned in the quantity column's dialog make the quantity 3 and the line's amount
// and the totals follow it.
TEST_P(TFormCG_RKDTest, CodesScannedOnALineMakeItsQuantityAndItsAmount)
{
    // This drug carries JG_FLAG 'T', which the drugs of prepare() do not set. No expiry period is
    // given, so the line needs no date.
    db().exec("insert into BM_YP(BM,MC,JP,JLDW,MJSL,CB_FLAG,YXQX,JJ,JG_FLAG,QY_FLAG) values"
              "('Y005','复方丹参片','FFDSP','盒',0,'M',0,2.5,'T','T')");
    TFormCG_RKD form;
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    typeCell(form, "YPBM", "Y005");
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y005") << prompter().last().toStdString();
    const double price = m.lines().value(0, "DJ").toDouble();
    // With a price of zero the amount would be right at any quantity, so the test insists on a
    // real one.
    ASSERT_GT(price, 0);
    whenModal([](QWidget *w) {
        auto *scanBox = w->findChild<QLineEdit *>("Edit_Scan");
        ASSERT_TRUE(scanBox);
        // Three different codes, each closed with Return. The quantity follows from their number,
        // so a code taken twice or lost would change it.
        for (const char *code : {"1000000000000001", "1000000000000002", "1000000000000003"}) {
            scanBox->setText(QString::fromLatin1(code));
            QTest::keyClick(scanBox, Qt::Key_Return);
        }
        qobject_cast<QDialog *>(w)->accept();
    });
    form.lineGrid()->editButtonClicked(form.lineGrid()->gridLayout().indexOfField("SL"), 0);
    EXPECT_DOUBLE_EQ(m.lines().value(0, "SL").toDouble(), 3);
    // The expected amount goes through the same rounding for money as the line, so the comparison
    // holds whatever number of decimals is set.
    EXPECT_DOUBLE_EQ(m.lines().value(0, "JE").toDouble(), DMForm::RoundMoney("金额", 3 * price));
    EXPECT_DOUBLE_EQ(m.header().value(0, "ZSL").toDouble(), 3);
    // The codes themselves stay with the bill, one row for each piece.
    EXPECT_EQ(m.traceCodes().rowCount(), 3);
}

// The frame's keys are read under the bill kind (701/702 step through the receipts), and 删除 on
// an audited receipt says why it refuses.
TEST_P(TFormCG_RKDTest, NeighbourKeysWorkUnderTheKindAndAnAuditedBillRefusesDeletion)
{
    db().exec("delete from GG_KEY_HOT");
    // 33 and 34 are the virtual key codes of Page Up and Page Down; here MOD_VALUE 2 goes with
    // CTRL 'T'.
    db().exec("insert into GG_KEY_HOT(XH,ITEM,CTRL,ALT,SHIFT,MOD_VALUE,KEY_VALUE,KEY_LIST,RANGE) values"
              "(701,'上一张单据','T','F','F',2,33,'Ctrl+PgUp','RKD,'),(702,'下一张单据','T','F','F',2,34,'Ctrl+PgDn','RKD,')");
    TFormCG_RKD form;
    BillModel &m = form.model();
    QStringList numbers;
    for (int i = 0; i < 2; ++i) {
        form.findChild<QToolButton *>("tbADD")->click();
        typeCell(form, "YPBM", "Y003");
        // The audit button works straight on the new bill, with no save before it. The audited
        // bill then lets tbADD start the next one.
        form.findChild<QPushButton *>("btOK")->click();
        ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
        numbers << m.billId();
    }
    // The window stands on the second receipt, so the first step goes back to numbers[0] and the
    // next one returns to numbers[1].
    QTest::keyClick(&form, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(m.billId(), numbers[0]);
    QTest::keyClick(&form, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(m.billId(), numbers[1]);

    auto *remove = form.findChild<QToolButton *>("tbDelete");
    // The delete button stays enabled on an audited bill; a disabled one could not tell the
    // operator the reason.
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(prompter().last(), "该单已审核通过，不能删除！");
    EXPECT_EQ(db().scalar("select count(*) from RKD_ZB where ID=?", {numbers[1]}).toInt(), 1);
}

// A double click by mouse on a line shows the drug's picture, on the frozen columns on the left
// (the drug's code and name) as on the others.
TEST_P(TFormCG_RKDTest, ADoubleClickOnALineShowsItsDrugsPicture)
{
    QStringList pictures;
    DMForm::SetDrugPictureViewer([&](QWidget *, const QString &drug, const QString &dept) { pictures << drug + "/" + dept; });
    TFormCG_RKD form;
    form.show();
    // The click positions are computed from cell rectangles, which mean something only once the
    // window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.findChild<QToolButton *>("tbADD")->click();
    typeCell(form, "YPBM", "Y001");
    form.model().appendLine();
    typeCell(form, "YPBM", "Y003");
    DataGrid *grid = form.lineGrid();
    // Makes sure that the name column really lies in the frozen part. Otherwise the cases below
    // would pass without trying the frozen view.
    ASSERT_GT(grid->gridLayout().frozenCount(), grid->gridLayout().indexOfField("YPMC"));
    struct Case {
        const char *field;
        int row;
        const char *shown;
    };
    // The second case takes row 1, so the picture must follow the clicked line and not simply the
    // first one.
    for (const Case &c : {Case{"YPMC", 0, "Y001/01"}, Case{"YPBM", 1, "Y003/01"}, Case{"YPGG", 0, "Y001/01"}}) {
        SCOPED_TRACE(c.field);
        // Cleared for each case, so that the comparison also proves that a double click shows the
        // picture once and not twice.
        pictures.clear();
        const int column = grid->gridLayout().indexOfField(c.field);
        // Columns with an index below frozenCount are clicked in the frozen view, the others in
        // the main one, because that is the view under the mouse there.
        QTableView *view = column < grid->gridLayout().frozenCount() ? grid->frozenView() : grid->view();
        const QPoint at = view->visualRect(view->model()->index(c.row, column)).center();
        // As the window system delivers it: press, release, double click, release.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(pictures, QStringList{c.shown});
    }
    // The viewer refers to the local list, so it is taken away before that list is destroyed.
    DMForm::SetDrugPictureViewer(nullptr);
}
