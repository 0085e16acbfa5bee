// The sales outbound window entered by keyboard alone: a new bill, a drug code in the barcode
// box, its quantity, save and audit.
#include "../SalesTestBase.h"

#include "forms/TFormInputCard.h"
#include "forms/XS_XSDForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <QLineEdit>
#include <QTest>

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

VM_INSTANTIATE_DB_TEST(TFormXS_XSDTest);
