// The sales outbound window entered by keyboard alone: a new bill, a drug code in the barcode
// box, its quantity, save and audit.
#include "../SalesTestBase.h"

#include "forms/XS_XSDForm.h"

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

VM_INSTANTIATE_DB_TEST(TFormXS_XSDTest);
