// The sales outbound window entered by keyboard alone: a new bill, a drug code in the barcode
// box, its quantity, save and audit.
#include "../SalesTestBase.h"

#include "BillGridDataSet.h"
#include "IniFile.h"
#include "MD5.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickListForms.h"
#include "forms/KC_CLD_POSForm.h"
#include "forms/InputCardForm.h"
#include "forms/InputJGBM2Form.h"
#include "forms/SaleDialogs.h"
#include "forms/XS_BHDForm.h"
#include "forms/XS_QDYHForm.h"
#include "forms/SalesWindows.h"
#include "SignOffAnswer.h"
#include "forms/XS_XSDForm.h"
#include "WindowRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <memory>

class TFormXS_XSDTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 4, QDate::currentDate().addMonths(9));
        addStock("B2", 6, QDate::currentDate().addMonths(12), 3);
    }
};

TEST_P(TFormXS_XSDTest, ASaleIsEnteredSavedAndAuditedByKeyboard)
{
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    ASSERT_TRUE(form.model().isOpen());
    // No default customer: the walk-in customer is created and taken.
    EXPECT_EQ(form.model().header().text("DWBM"), "40001");
    EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='40001'").toString(), "零散客户");

    QLineEdit *box = form.barcodeBox();
    box->setFocus();
    QTest::keyClicks(box, "Y001");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "+6");
    QTest::keyClick(box, Qt::Key_Return);
    BillRowSet &lines = form.model().lines();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 4);
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 2);
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "ZHJ").toDouble(), 24);

    form.tbSaveClick();
    EXPECT_EQ(prompter().last(), "保存成功！");
    form.btOKClick();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 0);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KYSL"), 4);
    EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='40001'").toDouble(), 24);
}

// Another sale type prices every line again and applies the line's promotion again; the gift
// row of an amount off keeps the amount the promotion gives it, not the zero of a free line.
TEST_P(TFormXS_XSDTest, RepricingKeepsTheAmountOffOfTheGiftRow)
{
    const QDateTime now = QDateTime::currentDateTime();
    db().exec("insert into BM_ZPCX(BM,LX,BMBM,QSSJ,JZSJ,QY_FLAG,MZJE,ZSJE) values('P5','0','ALL',?,?,'T',100,5)",
              {now.addDays(-10), now.addDays(10)});
    db().exec("insert into YP_ZPCX(BMBM,YPBM,ZPCX) values('ALL','Y002','P5')");
    SalesWindows::Register();
    const TWindowEntry *entry = WindowRegistry::instance().find("XS_XSD");
    ASSERT_NE(entry, nullptr);
    std::unique_ptr<QWidget> window(entry->Create());
    auto *form = qobject_cast<TFormXS_XSD *>(window.get());
    ASSERT_NE(form, nullptr);
    form->show();
    form->tbADDClick();
    ASSERT_TRUE(form->model().isOpen());
    auto *types = form->findChild<QComboBox *>("ComboBox_LX");
    ASSERT_NE(types, nullptr);
    const auto saleType = [&](const QString &type) {
        const int index = types->findText(type);
        ASSERT_GE(index, 0);
        types->setCurrentIndex(index);
        emit types->activated(index);
        ASSERT_EQ(form->model().header().text("LX"), type);
    };
    saleType("零售");
    QLineEdit *box = form->barcodeBox();
    box->setFocus();
    QTest::keyClicks(box, "Y002");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "+100");
    QTest::keyClick(box, Qt::Key_Return);
    BillRowSet &lines = form->model().lines();
    ASSERT_EQ(lines.rowCount(), 2);
    ASSERT_EQ(lines.value(1, "ZP").toString(), "T");
    const struct {
        const char *type;
        double price, gift;
    } cases[] = {
        {"批发", 1.5, -5},  // 150: one trigger
        {"零售", 2, -10},   // 200: two
        {"零售", 2, -10},   // the same type again
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        saleType(QString::fromUtf8(c.type));
        ASSERT_EQ(lines.rowCount(), 2);
        EXPECT_DOUBLE_EQ(lines.value(0, "DJ").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(lines.value(1, "JE").toDouble(), c.gift);
        EXPECT_DOUBLE_EQ(lines.value(1, "HJ").toDouble(), c.gift);
        EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 0);
        EXPECT_DOUBLE_EQ(form->model().header().value(0, "ZHJ").toDouble(), 100 * c.price + c.gift);
    }
    form->tbSaveClick();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_DOUBLE_EQ(db().scalar("select HJ from XSD_MX where ID=? and ZP='T'", {form->model().billId()}).toDouble(), -10);
}

// The quantity title names the doses; the class-printing box comes from Default.ini and goes
// back there when the window closes.
TEST_P(TFormXS_XSDTest, TheQuantityTitleNamesTheDosesAndTheClassBoxIsKept)
{
    IniFile &ini = *env->dm().DefaultIni;
    SalesWindows::Register();
    const TWindowEntry *entry = WindowRegistry::instance().find("XS_XSD");
    ASSERT_NE(entry, nullptr);
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        ini.WriteBool("XSD", "FL", stored);
        auto *form = qobject_cast<TFormXS_XSD *>(entry->Create());
        ASSERT_NE(form, nullptr);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        std::unique_ptr<TFormXS_XSD> owned(form);
        form->show();
        auto *box = form->findChild<QCheckBox *>("CheckBox_Class");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), stored);
        form->tbADDClick();
        GridLayout &grid = form->lineGrid()->gridLayout();
        const int quantity = grid.indexOfField("XS");
        ASSERT_GE(quantity, 0);
        EXPECT_EQ(grid.column(quantity).title, "数量");
        QHeaderView *titles = form->lineGrid()->view()->horizontalHeader();
        const int oneLine = titles->sizeHint().height();
        form->sale().setDoses("3");
        EXPECT_EQ(grid.column(quantity).title, "数量\r(3付)");
        EXPECT_GT(titles->sizeHint().height(), oneLine) << "数量 above the doses, on two lines";
        form->sale().setDoses("1");
        EXPECT_EQ(grid.column(quantity).title, "数量");
        box->click();
        prompter().answer(PromptButton::Yes);
        form->close();
        EXPECT_EQ(ini.ReadBool("XSD", "FL", stored), !stored);
    }
}

// The password sign-offs of a sale as the clerk meets them: the manager's 签单 from the sale's
// window and the reviewer's 签字 in review each write the signer once the password is right; a
// cancelled sign-off writes nothing.
TEST_P(TFormXS_XSDTest, TheSaleIsSignedByTheEmployeeWhoTypesTheirPassword)
{
    db().exec("insert into BM_YG(BM,MC,BMBM,GW,MM,QY_FLAG,QX_QT) values('E01','李店长','01','负责人',?,'T',?),"
              "('E03','赵复核','01','复核岗',?,'T','')",
              {MD5::Md5Hex("111"), QString("'SJTZ'"), MD5::Md5Hex("333")});
    SalesWindows::Register();
    const TWindowEntry *entry = WindowRegistry::instance().find("XS_XSD");
    ASSERT_NE(entry, nullptr);
    auto *form = qobject_cast<TFormXS_XSD *>(entry->Create());
    ASSERT_NE(form, nullptr);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<TFormXS_XSD> owned(form);
    form->show();
    form->tbADDClick();
    ASSERT_TRUE(form->sale().lookupDrug("Y001", SalesOutbound::Entry::Typed));
    form->model().lines().edit(0, "XS", "2");

    for (const char *password : {"", "111"}) {
        SCOPED_TRACE(password);
        bool asked = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFormXS_QDYH *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            vmtest::AnswerSignOff(password);
            asked = true;
            QTest::keyClick(dialog, Qt::Key_F1); // 签单[&Q]
            if (dialog->isVisible())
                dialog->reject();
        });
        prompter().clear();
        form->SignOffDiscountClick(); // hot key 430
        EXPECT_TRUE(asked);
        EXPECT_EQ(db().scalar("select QDR from XSD_ZB where ID=?", {form->model().billId()}).toString(),
                  *password ? "李店长" : "")
            << prompter().texts().join('\n').toStdString();
    }
    const QString id = form->model().billId();
    owned.reset();

    TFormXS_XSD review(nullptr, id);
    review.show();
    ASSERT_TRUE(review.model().isOpen());
    review.model().lines().setCurrentRow(0);
    auto *sign = review.findChild<QPushButton *>("btSign");
    ASSERT_NE(sign, nullptr);
    for (const char *password : {"", "333"}) {
        SCOPED_TRACE(password);
        vmtest::AnswerSignOff(password);
        sign->click();
        EXPECT_EQ(review.model().lines().value(0, "FHR2").toString(), *password ? "赵复核" : "");
    }
    // Employees that cannot be read: the sign-off says what failed and why, and signs nothing.
    review.model().lines().setValue(0, "FHR2", QString());
    db().exec("alter table BM_YG rename to BM_YG_AWAY");
    prompter().clear();
    sign->click();
    db().exec("alter table BM_YG_AWAY rename to BM_YG");
    EXPECT_TRUE(prompter().last().startsWith("签字失败！原因：")) << prompter().last().toStdString();
    EXPECT_EQ(review.model().lines().value(0, "FHR2").toString(), "");
}

// Hot key 408 opens the member card input; the card's member becomes the customer and the card
// is the one the audit tests.
TEST_P(TFormXS_XSDTest, TheMemberCardInputMakesTheCardsMemberTheCustomer)
{
    db().exec("insert into HY_CARD(CARD,KHBM,STATE,YXQZ) values('C9','M01','在用','2030-01-01 00:00:00')");
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    ASSERT_TRUE(form.model().isOpen());
    bool shown = false;
    QTimer::singleShot(200, [&] {
        auto *dialog = qobject_cast<TFormInputCard *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        dialog->Edit_Card->setText("C9");
        dialog->btOK->click();
    });
    form.MemberCardClick();
    EXPECT_TRUE(shown);
    EXPECT_EQ(form.model().header().text("DWBM"), "M01");
    EXPECT_EQ(form.sale().memberCard(), "C9");
}

// The supervision codes of a line (hot key 405) are picked from the codes in stock; their number
// becomes the quantity, they are saved with the bill and, once audited, no longer offered.
TEST_P(TFormXS_XSDTest, TheLinesSupervisionCodesArePickedAndSetItsQuantity)
{
    db().exec("update BM_YP set JG_FLAG='T' where BM='Y001'");
    for (const char *code : {"1000000000000001", "1000000000000002", "1000000000000003"})
        db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SH,SJ,CZY,Upload) "
                  "values('RKD','R1','100000001',?,'01','Y001','B1',1,'T','2024-03-01 10:00:00','张三',0)",
                  {QString::fromLatin1(code)});
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    QLineEdit *box = form.barcodeBox();
    box->setFocus();
    QTest::keyClicks(box, "Y001");
    QTest::keyClick(box, Qt::Key_Return);
    BillRowSet &lines = form.model().lines();
    ASSERT_EQ(lines.rowCount(), 1);
    ASSERT_EQ(lines.value(0, "SCPH").toString(), "B1");
    lines.setCurrentRow(0);

    int offered = -1;
    QTimer::singleShot(200, [&] {
        auto *dialog = qobject_cast<TFormInputJGBM2 *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->DBGridEh2->view()->model()->rowCount();
        dialog->btAddAll->click();
        dialog->btOK->click();
    });
    form.sale().editTraceCodes();
    EXPECT_EQ(offered, 3);
    EXPECT_DOUBLE_EQ(lines.value(0, "XS").toDouble(), 3);
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 3) << "entered as the quantity, with its recalculation";
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "ZHJ").toDouble(), 12);

    form.tbSaveClick();
    EXPECT_EQ(prompter().last(), "保存成功！");
    const QString id = form.model().billId();
    EXPECT_EQ(db().scalar("select count(*) from JG_JGDTB where DJLX='XSD' and DJID=? and ZT=2 and BMBM='01'", {id}).toInt(), 3);
    form.btOKClick();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_EQ(db().scalar("select count(*) from JG_JGDTB where DJLX='XSD' and DJID=? and SH='T'", {id}).toInt(), 3);

    form.tbADDClick();
    box->setFocus();
    QTest::keyClicks(box, "Y001");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.setCurrentRow(0);
    offered = -1;
    QTimer::singleShot(200, [&] {
        auto *dialog = qobject_cast<TFormInputJGBM2 *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->DBGridEh2->view()->model()->rowCount();
        dialog->reject();
    });
    form.sale().editTraceCodes();
    EXPECT_EQ(offered, 0) << "the codes sold are no longer in stock";
    EXPECT_DOUBLE_EQ(lines.value(0, "XS").toDouble(), 1);
}

// The review window shows the current line's review beside the grid and passes every line; its
// hot keys do nothing. Lines of marketing class "H" are red; the class-print box reaches the sale.
TEST_P(TFormXS_XSDTest, TheReviewPanelPassesTheLinesAndTheGridMarksClassHInRed)
{
    env->dm().GlobalSettings.GspCheck = true;
    db().exec("update BM_YP set YXFL='H' where BM='Y001'");
    QString id;
    {
        TFormXS_XSD form;
        form.tbADDClick();
        ASSERT_TRUE(form.sale().lookupDrug("Y001", SalesOutbound::Entry::Typed));
        form.model().lines().edit(0, "XS", "2");
        EXPECT_EQ(form.lineData().data(form.lineData().index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        auto *classPrint = form.findChild<QCheckBox *>("CheckBox_Class");
        ASSERT_NE(classPrint, nullptr);
        classPrint->setChecked(true);
        EXPECT_TRUE(form.sale().classPrint());
        EXPECT_EQ(form.findChild<QWidget *>("Panel_Review"), nullptr); // review only
        ASSERT_TRUE(form.model().save(true)) << prompter().last().toStdString();
        id = form.model().billId();
    }
    TFormXS_XSD review(nullptr, id);
    review.show();
    ASSERT_TRUE(review.model().isOpen());
    auto *panel = review.findChild<QWidget *>("Panel_Review");
    ASSERT_NE(panel, nullptr);
    auto *conclusion = review.findChild<QComboBox *>("DBComboBox_FHJL");
    ASSERT_NE(conclusion, nullptr);
    EXPECT_EQ(conclusion->currentIndex(), -1);
    review.findChild<QPushButton *>("btAllPassed")->click();
    EXPECT_EQ(review.model().lines().value(0, "FHJL").toString(), "合格");
    EXPECT_EQ(conclusion->currentText(), "合格");
    // Hot key 801 (Ctrl+Del, delete the line) does nothing in review.
    QTest::keyClick(&review, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(review.model().lines().rowCount(), 1);
}

// The sign-off discount window of a saved sale: F2 goes to the whole-bill discount, which prices
// the lines; leaving without signing writes nothing.
TEST_P(TFormXS_XSDTest, TheSignOffDiscountWindowTakesTheWholeDiscountFromItsBox)
{
    QString id;
    {
        TFormXS_XSD form;
        form.tbADDClick();
        ASSERT_TRUE(form.sale().lookupDrug("Y001", SalesOutbound::Entry::Typed));
        form.model().lines().edit(0, "XS", "2");
        ASSERT_TRUE(form.model().save(true)) << prompter().last().toStdString();
        id = form.model().billId();
    }
    const double price = db().scalar("select DJ from XSD_MX where ID=?", {id}).toDouble();
    TFormXS_QDYH dialog(nullptr, id, "01");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "店长签单优惠 ( F1 -> 签单    F2 -> 整单折扣 )");
    QTest::keyClick(&dialog, Qt::Key_F2);
    EXPECT_EQ(dialog.focusWidget(), dialog.wholeDiscountBox());
    dialog.wholeDiscountBox()->setText("50");
    emit dialog.wholeDiscountBox()->editingFinished();
    EXPECT_DOUBLE_EQ(dialog.discount().lines().value(0, "ZK").toDouble(), 50);
    dialog.findChild<QPushButton *>("btExit")->click();
    EXPECT_DOUBLE_EQ(db().scalar("select DJ from XSD_MX where ID=?", {id}).toDouble(), price);
}

// Enter in a header box moves on to the next control; in the barcode box it enters the code.
TEST_P(TFormXS_XSDTest, EnterInAHeaderBoxMovesOnToTheNextControl)
{
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    auto *remark = form.findChild<QLineEdit *>("Edit_BZ");
    ASSERT_NE(remark, nullptr);
    remark->setFocus();
    ASSERT_EQ(form.focusWidget(), remark);
    QTest::keyClick(remark, Qt::Key_Return);
    EXPECT_NE(form.focusWidget(), remark);
    QLineEdit *box = form.barcodeBox();
    box->setFocus();
    QTest::keyClicks(box, "Y001");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(form.model().lines().value(0, "YPBM").toString(), "Y001");
}

// The salesman box by keyboard alone: initials or a code typed into the closed box choose the
// employee, Up and Down move on, Enter in the open list chooses its row; a bill saved without a
// salesman puts the focus into the box.
TEST_P(TFormXS_XSDTest, TheSalesmanIsChosenByInitialsCodeOrTheListByKeyboard)
{
    db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG,GW) values('E01','王小明','01','T','销售岗'),"
              "('E02','李大海','01','T','销售岗'),('E03','赵六','01','T','销售岗')");
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    auto *box = form.findChild<QComboBox *>("DBLookupComboboxEh_JBR");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    const BillRowSet &h = form.model().header();
    const struct {
        const char *typed;
        const char *chosen;
    } cases[] = {{"ldh", "E02"}, {"E01", "E01"}, {"zl", "E03"}};
    for (const auto &c : cases) {
        QTest::qWait(1100); // a pause starts a new search
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(h.text("JBRBM"), c.chosen) << c.typed;
    }
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(h.text("JBRBM"), box->itemData(box->findData("E03") - 1).toString());

    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(box->findData("E02"), 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(h.text("JBRBM"), "E02");

    QTest::keyClick(form.barcodeBox(), Qt::Key_Escape); // nothing pending in the box
    form.model().header().edit(0, "JBRBM", QVariant());
    form.model().header().edit(0, "JBRMC", QVariant());
    QLineEdit *barcode = form.barcodeBox();
    barcode->setFocus();
    QTest::keyClicks(barcode, "Y001");
    QTest::keyClick(barcode, Qt::Key_Return);
    // Nothing received: the change and the unsettled amount show as amounts, not as "0".
    for (const char *name : {"Edit_ZL", "Edit_WJS", "Edit_ZHJ"}) {
        const QString text = form.findChild<QLineEdit *>(name)->text();
        EXPECT_TRUE(text.contains(QLatin1Char('.')) && text.section(QLatin1Char('.'), 1).size() == 2)
            << name << " " << text.toStdString();
    }
    form.tbSaveClick();
    EXPECT_EQ(prompter().last(), "请先填写[业务员]！");
    EXPECT_EQ(QApplication::focusWidget(), box);

    // The administrator's "0000" has no employee row: it shows by its name, not its code.
    form.model().header().edit(0, "JBRBM", "0000");
    EXPECT_EQ(box->currentText(), "管理员");
}

// With the batch window on, a cancelled window leaves the earliest batch even when the clerk
// moved to another; OK takes the batch moved to.
TEST_P(TFormXS_XSDTest, ACancelledBatchWindowKeepsTheEarliestBatch)
{
    FormDM->DefaultIni->WriteBool("Public", "PH_Auto", true);
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    QLineEdit *box = form.barcodeBox();
    struct Case {
        bool ok;
        const char *batch;
    };
    for (const Case c : {Case{false, "B1"}, Case{true, "B2"}}) {
        bool shown = false;
        QTimer::singleShot(0, [&shown, c] {
            auto *d = qobject_cast<TFormChoiceSCPH *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            shown = true;
            d->grid()->dataSet()->setCurrentRow(1);
            if (c.ok)
                QTest::keyClick(d->grid()->view(), Qt::Key_Return);
            else
                d->reject();
        });
        box->setFocus();
        QTest::keyClicks(box, "Y001");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(shown);
        BillRowSet &lines = form.model().lines();
        ASSERT_GE(lines.rowCount(), 1);
        EXPECT_EQ(lines.value(lines.rowCount() - 1, "SCPH").toString(), c.batch) << (c.ok ? "OK" : "cancelled");
    }
    FormDM->DefaultIni->WriteBool("Public", "PH_Auto", false);
}

// A long batch number shows whole as soon as the drug's look-up fills it into the line being
// entered, and again when the stored bill is opened.
TEST_P(TFormXS_XSDTest, AReopenedBillShowsItsBatchWhole)
{
    const QString batch = "20260630A1234567";
    db().exec("update KC_KCDTB set SCPH=? where SCPH='B1'", {batch});
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    QLineEdit *box = form.barcodeBox();
    box->setFocus();
    QTest::keyClicks(box, "Y001");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(form.model().lines().value(0, "SCPH").toString(), batch) << prompter().last().toStdString();
    QTest::qWait(20);
    const int entered = form.lineGrid()->gridLayout().indexOfField("SCPH");
    ASSERT_GE(entered, 0);
    EXPECT_GE(form.lineGrid()->view()->columnWidth(entered), form.lineGrid()->view()->fontMetrics().horizontalAdvance(batch))
        << "while entered";
    form.tbSaveClick();
    const QString id = form.model().billId();
    ASSERT_EQ(prompter().last(), "保存成功！");
    ASSERT_TRUE(form.model().openNumber(id));
    DataGrid *grid = form.lineGrid();
    const int column = grid->gridLayout().indexOfField("SCPH");
    ASSERT_GE(column, 0);
    EXPECT_GE(grid->gridLayout().column(column).width, grid->view()->fontMetrics().horizontalAdvance(batch));
}

// A title click orders the lines by its column and the next one the other way; the current line
// stays the one it was.
TEST_P(TFormXS_XSDTest, ATitleClickOrdersTheLinesByItsColumn)
{
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    BillRowSet &lines = form.model().lines();
    for (const char *quantity : {"2", "1", "3"}) {
        if (!lines.value(lines.currentRow(), "YPBM").toString().isEmpty())
            lines.setCurrentRow(form.model().appendLine());
        ASSERT_TRUE(form.sale().lookupDrug("Y002", SalesOutbound::Entry::Typed));
        lines.edit(lines.currentRow(), "XS", quantity);
    }
    lines.setCurrentRow(0); // the line of 2
    DataGrid *grid = form.findChild<DataGrid *>("DBGridEh1");
    ASSERT_NE(grid, nullptr);
    const int column = grid->gridLayout().indexOfField("XS");
    ASSERT_GE(column, 0);
    const auto quantities = [&lines] {
        QStringList q;
        for (int r = 0; r < lines.rowCount(); ++r)
            q << QString::number(lines.value(r, "XS").toDouble());
        return q.join(",");
    };
    emit grid->titleClicked(column);
    EXPECT_EQ(quantities(), "1,2,3");
    EXPECT_DOUBLE_EQ(lines.value(lines.currentRow(), "XS").toDouble(), 2);
    EXPECT_EQ(grid->dataSet()->value(0, "XS").toDouble(), 1); // the grid follows
    emit grid->titleClicked(column);
    EXPECT_EQ(quantities(), "3,2,1");
}

TEST_P(TFormXS_XSDTest, ThePrescriptionCommandTakesTheChosenDrugsAndAnAuditedBillShowsItsOwn)
{
    db().exec("update BM_YP set YPLX='处方药' where BM='Y001'");
    db().exec("insert into CFD_ZB(ID,BL,XM,SFZH) values('C1',0,'李华','110101199001011234')");
    db().exec("insert into CFD_MX(ID,XH,NB,YPBM,ZL) values('C1',1,1,'Y001',7)");
    QString chosenFor = "unset", shown = "unset", answer;
    SaleDialogs::PrescriptionDialogs dialogs;
    dialogs.choose = [&](QWidget *, const QString &customer) {
        chosenFor = customer;
        return answer;
    };
    dialogs.show = [&](QWidget *, const QString &number) { shown = number; };
    SaleDialogs::InstallPrescriptionDialogs(dialogs);

    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    form.model().header().edit(0, "DWBM", "K01");
    auto *command = form.findChild<QToolButton *>("tbCF");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "处方[&I]");
    command->click(); // nothing chosen: nothing changes
    EXPECT_EQ(chosenFor, "K01");
    EXPECT_TRUE(form.model().header().text("ID_CFD").isEmpty());

    answer = "C1";
    command->click();
    BillRowSet &lines = form.model().lines();
    EXPECT_EQ(form.model().header().text("ID_CFD"), "C1");
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 4);
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 3);
    EXPECT_EQ(shown, "unset");

    form.tbSaveClick();
    form.btOKClick();
    ASSERT_TRUE(form.model().isAudited()) << prompter().last().toStdString();
    chosenFor = "unset";
    command->click();
    EXPECT_EQ(shown, "C1");
    EXPECT_EQ(chosenFor, "unset");
    SaleDialogs::InstallPrescriptionDialogs({});
}

TEST_P(TFormXS_XSDTest, TheReplenishmentCommandOpensTheRememberedListAndRemembersTheShownOne)
{
    TFormXS_XSD form;
    form.show();
    const struct {
        const char *remembered;
    } cases[] = {{""}, {"BH-NONE"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remembered);
        env->dm().DefaultIni->WriteString("XSD", "ID_BHD", c.remembered);
        QString opened = "unset", order = "unset";
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *list = qobject_cast<TFormXS_BHD *>(w); list && list->isVisible()) {
                    opened = list->model().billId();
                    order = list->model().header().text("ID_XDD");
                    prompter().answer(PromptButton::Yes); // leaving the untouched new list
                    list->close();
                }
        });
        auto *command = form.findChild<QToolButton *>("tbBH");
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), "补货[&H]");
        command->click();
        EXPECT_NE(opened, "unset") << "the list is shown modally";
        EXPECT_TRUE(order.isEmpty());
        EXPECT_EQ(env->dm().DefaultIni->ReadString("XSD", "ID_BHD", "unset"), opened);
    }
}

// "拆零[&C]" splits a pack of the line's drug; the split drug and its batch come back onto the line
// of the pack, and onto a new line when the current one holds another drug. Leaving the dialog
// without an audit changes nothing.
TEST_P(TFormXS_XSDTest, TheSplitCommandPutsTheSplitDrugAndItsBatchOnTheSaleLine)
{
    db().exec("insert into BM_YP(BM,MC,JP,CB_FLAG,YXQX,JXQX,JJ,PFJ,LSJ,HYJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) values"
              "('Y003','阿莫西林胶囊(粒)','AMXLL','A',720,0,0.2,0.3,0.4,0.35,0,'T','T','T')");
    db().exec("insert into YP_SPLIT(YPBM,SPLIT_YPBM,YPMC,SPLIT_NUM,CBBL) values('Y001','Y003','阿莫西林胶囊(粒)',10,100)");
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    QLineEdit *box = form.barcodeBox();
    box->setFocus();
    QTest::keyClicks(box, "Y001");
    QTest::keyClick(box, Qt::Key_Return);
    BillRowSet &lines = form.model().lines();
    ASSERT_EQ(lines.rowCount(), 1);
    lines.setCurrentRow(0);
    const auto split = [&](bool audit) {
        QTimer::singleShot(200, [audit] {
            auto *dialog = qobject_cast<TFormKC_CLD_POS *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (audit)
                dialog->findChild<QPushButton *>("btOK")->click();
            else
                dialog->reject();
        });
        form.findChild<QToolButton *>("tbCL")->click();
    };
    split(false);
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y001");

    split(true);
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y003");
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 3);
    EXPECT_DOUBLE_EQ(stock("Y003", "B1").number("KYSL"), 10);

    // Another pack chosen in the dialog: the current line keeps its drug, the split drug goes onto
    // a new line.
    db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL) "
              "values('01','0101','主仓库','Y002','',0,null,5,5,5,1,0,0)");
    db().exec("insert into YP_SPLIT(YPBM,SPLIT_YPBM,YPMC,SPLIT_NUM,CBBL) values('Y002','Y003','阿莫西林胶囊(粒)',2,100)");
    QTimer::singleShot(200, [] {
        auto *dialog = qobject_cast<TFormKC_CLD_POS *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *drug = dialog->findChild<QLineEdit *>("DBEdit_BM");
        drug->setText("Y002");
        drug->setModified(true);
        emit drug->editingFinished();
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    form.findChild<QToolButton *>("tbCL")->click();
    ASSERT_EQ(lines.rowCount(), 2) << prompter().last().toStdString();
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y003");
    EXPECT_EQ(lines.value(1, "YPBM").toString(), "Y003");
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "");
}

VM_INSTANTIATE_DB_TEST(TFormXS_XSDTest);
