// The counter window worked by keyboard alone: scans, Enter on the empty scan box to 落单, F1 in
// the payment split to take the amount due in cash, and the next bill.
#include "SalesTestBase.h"

#include "BillGridDataSet.h"
#include "MainMenuTable.h"
#include "WindowRegistry.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/RetailWindows.h"
#include "forms/AssignJE2Form.h"
#include "forms/XS_CF_ChoiceForm.h"
#include "forms/XS_THD_POSForm.h"
#include "forms/XS_XSD_POSForm.h"
#include "GridLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TFormXS_XSD_POSTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        env->dm().DefaultIni->WriteBool("POS", "LJ", true);
        db().exec("update BM_YP set TM='6901234567890' where BM='Y001'");
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
        addStock("B1", 4, QDate::currentDate().addMonths(9));
    }
    // Shows the screen as the active window and scans `code` into its box, which keeps the focus.
    static QLineEdit *shownWithScan(TFormXS_XSD_POS &form, const char *code)
    {
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        QLineEdit *box = form.scanBox();
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        return box;
    }
};

TEST_P(TFormXS_XSD_POSTest, ACashierSellsByScanningAndPaysWithTheFunctionKey)
{
    TFormXS_XSD_POS form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(form.model().isNew());
    const QString id = form.model().billId();
    QLineEdit *box = form.scanBox();
    box->setFocus();
    for (const char *code : {"6901234567890", "6901234567890", "Y002"}) {
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }
    ASSERT_EQ(form.model().lines().rowCount(), 2);
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "ZHJ").toDouble(), 10);

    // Enter on the empty box goes to 落单; the payment split takes F1.
    QTest::keyClick(box, Qt::Key_Return);
    auto *commit = form.findChild<QPushButton *>("btLD");
    ASSERT_TRUE(commit->hasFocus());
    bool paid = false;
    QTimer::singleShot(0, [&paid] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *split = qobject_cast<TFormAssignJE2 *>(w); split && split->isVisible()) {
                // The cashier types what the customer hands over into the cash row, then F1.
                BillRowSet &rows = split->split().rows();
                for (int row = 0; row < rows.rowCount(); ++row)
                    if (rows.value(row, "BM").toString() == "01")
                        split->split().setReceived(row, "10");
                QTest::keyClick(split, Qt::Key_F1);
                paid = !split->isVisible();
            }
    });
    QTest::keyClick(commit, Qt::Key_Space);
    EXPECT_TRUE(paid);
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "T") << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 2);
    EXPECT_NE(form.model().billId(), id);
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit_SK")->text(), "10.00");
}

// The payment split by keys alone: the amount typed into the cash row, Enter once it covers the
// amount due goes to 确定, and Enter on 确定 takes the payment and commits the sale.
TEST_P(TFormXS_XSD_POSTest, EnterOnTheFocusedOkOfThePaymentSplitTakesThePayment)
{
    TFormXS_XSD_POS form;
    QLineEdit *box = shownWithScan(form, "6901234567890");
    const QString id = form.model().billId();
    const QString due = QString::number(form.model().header().value(0, "YJS").toDouble(), 'f', 2);
    QTest::keyClick(box, Qt::Key_Return);
    auto *commit = form.findChild<QPushButton *>("btLD");
    ASSERT_TRUE(commit->hasFocus());
    bool okFocused = false, closed = false;
    QTimer::singleShot(0, [&] {
        auto *split = qobject_cast<TFormAssignJE2 *>(QApplication::activeModalWidget());
        ASSERT_NE(split, nullptr);
        const auto leave = qScopeGuard([split] {
            if (split->isVisible())
                split->reject();
        });
        ASSERT_TRUE(QTest::qWaitForWindowActive(split));
        QTableView *grid = split->findChild<DataGrid *>("DBGridEh1")->view();
        ASSERT_EQ(split->focusWidget(), grid);
        QTest::keyClicks(grid, due); // opens the cell's editor on the cash row
        QTest::keyClick(split->focusWidget(), Qt::Key_Return);
        auto *ok = split->findChild<QPushButton *>("btOK");
        okFocused = split->focusWidget() == ok;
        QTest::keyClick(split->focusWidget(), Qt::Key_Return);
        closed = !split->isVisible();
    });
    QTest::keyClick(commit, Qt::Key_Space);
    EXPECT_TRUE(okFocused);
    EXPECT_TRUE(closed);
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "T") << prompter().last().toStdString();
    EXPECT_NE(form.model().billId(), id);
}

// Alt+P is the receipt's 打印(&P) alone, on the sale screen as on the return screen: no other
// visible button of either takes the letter.
TEST_P(TFormXS_XSD_POSTest, AltPIsTheReceiptPrintAlone)
{
    const auto takersOfP = [](QWidget &form) {
        QStringList names;
        for (QAbstractButton *b : form.findChildren<QAbstractButton *>())
            if (b->isVisibleTo(&form) && b->text().contains("&P", Qt::CaseInsensitive))
                names << b->objectName();
        return names;
    };
    TFormXS_XSD_POS sale;
    sale.show();
    EXPECT_EQ(takersOfP(sale), QStringList{"btDY"});
    TFormXS_THD_POS giveBack;
    giveBack.show();
    EXPECT_EQ(takersOfP(giveBack), QStringList{"btPrint"});
}

// The payment split opens on the cash row, whatever rows the bill already carries, so an amount
// typed at once is cash; the points row is found by its method's kind.
TEST_P(TFormXS_XSD_POSTest, ThePaymentSplitOpensOnTheCashRowAndFindsThePointsRow)
{
    db().exec("delete from BM_JSFS");
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('1','现金',0,'T'),('2','银行存款',1,'T'),"
              "('8','积分兑现金',8,'T'),('9','多帐户',9,'T')");
    env->dm().DefaultIni->WriteString("Public", "JSFS", "1");
    env->dm().GlobalSettings.JSFS = "1";
    TFormXS_XSD_POS form;
    QLineEdit *box = shownWithScan(form, "6901234567890");
    QTest::keyClick(box, Qt::Key_Return);
    auto *commit = form.findChild<QPushButton *>("btLD");
    ASSERT_TRUE(commit->hasFocus());
    QString currentMethod;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *split = qobject_cast<TFormAssignJE2 *>(w); split && split->isVisible()) {
                auto *grid = split->findChild<DataGrid *>("DBGridEh1");
                const QModelIndex current = grid->view()->currentIndex();
                const int xh = current.isValid() ? current.sibling(current.row(), 0).data().toInt() : -1;
                BillRowSet &rows = split->split().rows();
                for (int row = 0; row < rows.rowCount(); ++row) {
                    if (rows.value(row, "XH").toInt() == xh)
                        currentMethod = rows.value(row, "MC").toString();
                }
                split->reject();
            }
    });
    QTest::keyClick(commit, Qt::Key_Space);
    EXPECT_EQ(currentMethod, "现金");
}

// The header's boxes and their captions and buttons never lie over one another: the customer's
// "..." beside the customer box, 销售类型 beside the name box.
TEST_P(TFormXS_XSD_POSTest, TheHeaderBoxesCaptionsAndButtonsDoNotOverlap)
{
    env->dm().GlobalSettings.DWMC = "示范药店";
    TFormXS_XSD_POS form;
    // The caption is the program's own title, as the main window's, not the executable's name.
    EXPECT_EQ(form.windowTitle(), "Tavrin医药管理系统 Ver21.0701 － 示范药店专用");
    form.resize(1280, 800);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto at = [&form](const QWidget *w) { return QRect(w->mapTo(&form, QPoint()), w->size()); };
    QLabel *saleType = nullptr;
    for (QLabel *l : form.findChildren<QLabel *>())
        if (l->text() == "销售类型")
            saleType = l;
    const struct {
        const char *what;
        QWidget *a, *b;
    } pairs[] = {{"customer and its button", form.findChild<QWidget *>("Edit_DWBM"), form.findChild<QWidget *>("btTS")},
                 {"name and 销售类型", form.findChild<QWidget *>("Edit_DWMC"), saleType},
                 {"销售类型 and its box", saleType, form.findChild<QWidget *>("ComboBox_LX")}};
    for (const auto &p : pairs) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(p.a && p.b);
        EXPECT_FALSE(at(p.a).intersects(at(p.b)));
        EXPECT_LT(at(p.a).right(), at(p.b).left());
    }
}

// The counter's picture key of the shipped key table (F8) and a double click on the line's drug
// name show the picture of the line's drug with the stock department.
TEST_P(TFormXS_XSD_POSTest, ThePictureKeyAndTheDoubleClickShowTheLinesDrug)
{
    QStringList pictures;
    DMForm::SetDrugPictureViewer([&](QWidget *, const QString &drug, const QString &dept) { pictures << drug + "/" + dept; });
    TFormXS_XSD_POS form;
    QLineEdit *box = shownWithScan(form, "6901234567890");
    ASSERT_EQ(form.model().lines().rowCount(), 1);
    QTest::keyClick(box, Qt::Key_F8);
    EXPECT_EQ(pictures, QStringList{"Y001/01"});

    DataGrid *grid = form.lineGrid();
    const int column = grid->gridLayout().indexOfField("YPMC");
    QTableView *view = column < grid->gridLayout().frozenCount() ? grid->frozenView() : grid->view();
    const QPoint at = view->visualRect(view->model()->index(0, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(pictures, (QStringList{"Y001/01", "Y001/01"}));
    DMForm::SetDrugPictureViewer(nullptr);
}

// Every action the counter's keys handle comes with a key for the counter in the shipped table,
// and the keys reach the screen: F6 goes to the lines, Ctrl+Del removes the current line.
TEST_P(TFormXS_XSD_POSTest, TheShippedKeyTableGivesTheCounterEveryActionItHandles)
{
    const int handled[] = {101, 111, 121, 162, 171, 301, 311, 352, 361, 401, 402, 403, 404, 405, 406, 407, 408,
                           409, 410, 421, 430, 435, 490, 491, 495, 600, 601, 602, 603, 604, 701, 702, 801};
    const QString sql = "select count(*) from GG_KEY_HOT where XH=? and " + db().dialect().ident("RANGE") + " like ?";
    for (int xh : handled)
        EXPECT_EQ(db().scalar(sql, {xh, QString("%XSD_POS,%")}).toInt(), 1) << xh;

    TFormXS_XSD_POS form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit *box = form.scanBox();
    box->setFocus();
    QTest::keyClicks(box, "6901234567890");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(form.model().lines().rowCount(), 1);
    QTest::keyClick(box, Qt::Key_F6);
    QTableView *lines = form.lineGrid()->view();
    EXPECT_TRUE(lines->hasFocus() || form.lineGrid()->frozenView()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    int drugs = 0;
    for (int r = 0; r < form.model().lines().rowCount(); ++r)
        drugs += form.model().lines().value(r, "YPBM").toString().isEmpty() ? 0 : 1;
    EXPECT_EQ(drugs, 0);
}

TEST_P(TFormXS_XSD_POSTest, DosesDoubleTheLinesAndNameThemInTheQuantityTitle)
{
    TFormXS_XSD_POS form;
    form.show();
    QTest::keyClicks(form.scanBox(), "Y002");
    QTest::keyClick(form.scanBox(), Qt::Key_Return);
    form.retail().sale().setDoses("2");
    GridLayout &grid = form.lineGrid()->gridLayout();
    EXPECT_EQ(grid.column(grid.indexOfField("XS")).title, "数量\r(2付)");
    EXPECT_DOUBLE_EQ(form.model().lines().value(0, "SL").toDouble(), 2);
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "ZHJ").toDouble(), 4);
    form.retail().sale().setDoses("0.5"); // below one: one
    EXPECT_EQ(grid.column(grid.indexOfField("XS")).title, "数量");
}

// 接单 shows only for an account set with an online-store enterprise, asks for the department
// and then opens the store's order list; the account set's message stands beside the header; with
// negative stock allowed the batch dates and the warehouse are typed (blue titles).
TEST_P(TFormXS_XSD_POSTest, TheScreenFollowsTheAccountSetsOptions)
{
    db().exec("update GG_XTBL set MSG='今日盘点，暂停退货'");
    env->dm().GlobalSettings.ALLOW_FKC = true;
    {
        TFormXS_XSD_POS plain;
        EXPECT_FALSE(plain.findChild<QToolButton *>("tbTakeOrder")->isVisibleTo(&plain));
        auto *message = plain.findChild<QPlainTextEdit *>("Memo_Message");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->toPlainText(), "今日盘点，暂停退货");
        GridLayout &grid = plain.lineGrid()->gridLayout();
        for (const char *field : {"SCRQ", "YXQZ", "CKBM"}) {
            SCOPED_TRACE(field);
            const int column = grid.indexOfField(field);
            ASSERT_GE(column, 0);
            EXPECT_FALSE(grid.column(column).readOnly);
            EXPECT_EQ(grid.column(column).titleColour, TitleColour::Blue);
        }
    }
    env->dm().GlobalSettings.ALLOW_FKC = false;
    env->dm().GlobalSettings.marlow_ent_id = "E1";
    TFormXS_XSD_POS form;
    form.show();
    auto *takeOrder = form.findChild<QToolButton *>("tbTakeOrder");
    ASSERT_TRUE(takeOrder->isVisible());
    GridLayout &grid = form.lineGrid()->gridLayout();
    EXPECT_TRUE(grid.column(grid.indexOfField("YXQZ")).readOnly);
    ASSERT_TRUE(form.model().isOpen());
    QString opened;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&opened] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = w->metaObject()->className();
            w->close();
        }
    });
    poll.start(20);
    takeOrder->click();
    poll.stop();
    env->dm().GlobalSettings.marlow_ent_id.clear();
    EXPECT_EQ(opened, "TFormCX_WD_XDD") << prompter().last().toStdString();
}

TEST_P(TFormXS_XSD_POSTest, WithShelfPricesWithTaxTheCashierSeesWhatTheCustomerPays)
{
    struct Case {
        const char *basis, *price, *amount, *priceTitle, *amountTitle, *hiddenPrice, *hiddenAmount;
    };
    for (const Case &c : {Case{"DJ", "DJ", "JE", "单价", "金额", "DJ_HS", "HJ"},
                          Case{"DJ_HS", "DJ_HS", "HJ", "含税单价", "价税合计", "DJ", "JE"}}) {
        SCOPED_TRACE(c.basis);
        env->dm().GlobalSettings.SJ_GZFS = c.basis;
        TFormXS_XSD_POS form;
        shownWithScan(form, "6901234567890");
        ASSERT_EQ(form.model().lines().rowCount(), 1);
        form.model().lines().setValue(0, "RT", 13);
        form.model().lines().setValue(0, "DJ", 10);
        form.model().lines().setValue(0, "DJ_HS", 11.3);
        GridLayout &grid = form.lineGrid()->gridLayout();
        ASSERT_GE(grid.indexOfField(c.price), 0);
        ASSERT_GE(grid.indexOfField(c.amount), 0);
        EXPECT_EQ(grid.column(grid.indexOfField(c.price)).title, QString::fromUtf8(c.priceTitle));
        EXPECT_EQ(grid.column(grid.indexOfField(c.amount)).title, QString::fromUtf8(c.amountTitle));
        EXPECT_LT(grid.indexOfField(c.hiddenPrice), 0);
        EXPECT_LT(grid.indexOfField(c.hiddenAmount), 0);
        // The name line above the grid quotes the price the grid shows.
        const QString shown = QString::number(form.model().lines().value(0, c.price).toDouble(), 'f',
                                              env->dm().GlobalSettings.PriceDecimals);
        EXPECT_TRUE(form.findChild<QLabel *>("stYPMC")->text().endsWith(QStringLiteral("￥") + shown))
            << form.findChild<QLabel *>("stYPMC")->text().toStdString();
        // Exact cash has no button: its key is written beside the bill's buttons.
        EXPECT_EQ(form.findChild<QLabel *>("stCashKey")->text(), QStringLiteral("现金结账[F12]"));
    }
    env->dm().GlobalSettings.SJ_GZFS = "DJ";
}

TEST_P(TFormXS_XSD_POSTest, TheMenuItemOpensTheCounter)
{
    RetailWindows::Register();
    const TWindowEntry *entry = WindowRegistry::instance().find("FZ_XS");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Kind, TWindowKind::Modal);
    prompter().answer(PromptButton::Yes); // leaving the untouched new bill
    QString opened;
    QTimer::singleShot(0, [&opened] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *counter = qobject_cast<TFormXS_XSD_POS *>(w); counter && counter->isVisible()) {
                opened = counter->model().billId();
                counter->close();
            }
    });
    entry->Run(nullptr);
    EXPECT_FALSE(opened.isEmpty());
}

TEST_P(TFormXS_XSD_POSTest, ThePrescriptionButtonTakesOverTheOneChosenInThePickList)
{
    db().exec("update BM_YP set YPLX='处方药' where BM='Y001'");
    db().exec("insert into CFD_ZB(ID,XM,DH,SFZH,BL,SFZT,SH,YY,BMBM,RQ) values('CF01','赵六','555','110101199001011234',0,'4','T','F','01',?)",
              {QDateTime::currentDateTime()});
    db().exec("insert into CFD_MX(ID,NB,XH,YPBM,YPMC,JLDW,ZL) values('CF01',1,1,'Y001','阿莫西林胶囊','盒',3)");
    TFormXS_XSD_POS form;
    form.show();
    auto *button = form.findChild<QToolButton *>("tbCF");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "处方[&I]");
    bool listed = false;
    QTimer::singleShot(0, [&listed] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *choice = qobject_cast<TFormXS_CF_Choice *>(w); choice && choice->isVisible()) {
                choice->btQueryClick();
                listed = choice->list().locate("CF01");
                choice->btChooseClick();
            }
    });
    button->click();
    ASSERT_TRUE(listed) << prompter().last().toStdString();
    BillRowSet &h = form.model().header();
    EXPECT_EQ(h.text("ID_CFD"), "CF01");
    EXPECT_EQ(h.text("DWMC"), "赵六");
    ASSERT_EQ(form.model().lines().rowCount(), 1);
    EXPECT_EQ(form.model().lines().value(0, "YPBM").toString(), "Y001");
    EXPECT_DOUBLE_EQ(form.model().lines().value(0, "SL").toDouble(), 3);
}

// The counter shares the sale's line commands: class "H" lines in red, and "拆零[&C]" opening
// the split bill of the department, which changes nothing when left without an audit.
TEST_P(TFormXS_XSD_POSTest, ClassHLinesAreRedAndTheSplitCommandOpensTheSplitBill)
{
    db().exec("update BM_YP set YXFL='H' where BM='Y001'");
    TFormXS_XSD_POS form;
    form.show();
    QLineEdit *box = form.scanBox();
    QTest::keyClicks(box, "6901234567890");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(form.model().lines().value(0, "YPBM").toString(), "Y001");
    EXPECT_EQ(form.lineData().data(form.lineData().index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    auto *split = form.findChild<QToolButton *>("tbCL");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->text(), "拆零[&C]");
    ASSERT_TRUE(split->isEnabled());
    QString shown;
    QTimer::singleShot(200, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            shown = dialog->metaObject()->className();
            dialog->close();
        }
    });
    split->click();
    EXPECT_EQ(shown, "TFormKC_CLD_POS");
    EXPECT_EQ(form.model().lines().rowCount(), 1);
    EXPECT_EQ(form.model().lines().value(0, "YPBM").toString(), "Y001");
}

VM_INSTANTIATE_DB_TEST(TFormXS_XSD_POSTest);
