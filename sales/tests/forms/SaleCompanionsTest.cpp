// The windows beside a sale: the shift-handover settlement view and the manager sign-off window,
// which the sale opens on its saved bill and reads back.
#include "SalesTestBase.h"

#include "forms/XS204Form.h"
#include "forms/XS_QDYHForm.h"
#include "forms/XS_XSDForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

class SaleCompanionsTest : public SalesTestBase {};

TEST_P(SaleCompanionsTest, TheHandoverViewShowsTheBillsSettlementRowsReadOnly)
{
    db().exec("insert into JBD_MX(ID,XH,BM,MC,SK,TK,YE) values('J1',2,'02','银行卡',50,0,50),"
              "('J1',1,'01','现金',120.5,20,100.5),('J2',1,'01','现金',9,0,9)");
    TFormXS204 view(nullptr, "J1");
    EXPECT_EQ(view.windowTitle(), "交(接)班单结算情况  单号：J1");
    ASSERT_EQ(view.rows().rowCount(), 2);
    EXPECT_EQ(view.rows().value(0, "MC").toString(), "现金");
    EXPECT_EQ(view.rows().displayText(0, view.rows().indexOfField("SK")), "120.50");
    EXPECT_FALSE(view.rows().flags(view.rows().index(0, view.rows().indexOfField("SK"))) & Qt::ItemIsEditable);
}

TEST_P(SaleCompanionsTest, TheSignOffWindowTakesTheWholeBillDiscountIntoTheLines)
{
    db().exec("insert into XSD_ZB(ID,RQ,DWBM,BMBM,SH,ZDZK) values('S1',?,'K01','01','F',100)",
              {QDateTime(QDate(2024, 6, 3), QTime(9, 0))});
    db().exec("insert into XSD_MX(ID,XH,NB,YPBM,SL,XS,YJ,ZK,DJ,JE,RT,DZ) values('S1',1,1,'Y001',2,2,10,100,10,20,0,'T')");
    TFormXS_QDYH window(nullptr, "S1", "01");
    auto *discount = window.findChild<QLineEdit *>("Edit_ZDZK");
    ASSERT_NE(discount, nullptr);
    discount->setText("abc");
    window.Edit_ZDZKExit();
    EXPECT_FALSE(prompter().empty()) << "not a number";
    EXPECT_DOUBLE_EQ(window.signOff().lines().value(0, "JE").toDouble(), 20);
    discount->setText("50");
    window.Edit_ZDZKExit();
    EXPECT_DOUBLE_EQ(window.signOff().lines().value(0, "DJ").toDouble(), 5);
    EXPECT_DOUBLE_EQ(window.signOff().lines().value(0, "JE").toDouble(), 10);
}

TEST_P(SaleCompanionsTest, TheSaleSavesOpensTheSignOffAndReadsTheSignedBillBack)
{
    env->dm().GlobalSettings.PriceDecimals = 2;
    env->dm().GlobalSettings.JD = 2;
    addStock("B1", 10, QDate::currentDate().addMonths(9));
    db().exec("insert into BM_YG(BM,MC,DLMC,BMBM,GW,QX_QT,QY_FLAG) values('E1','王店长','wang','01','负责人',?,'T')",
              {"'SJTZ'"});
    TFormXS_XSD form;
    form.show();
    form.tbADDClick();
    QLineEdit *box = form.barcodeBox();
    box->setFocus();
    QTest::keyClicks(box, "Y001");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "+2");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_DOUBLE_EQ(form.model().header().value(0, "ZHJ").toDouble(), 8);
    bool shown = false;
    QTimer::singleShot(200, [&] {
        auto *dialog = qobject_cast<TFormXS_QDYH *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        dialog->findChild<QLineEdit *>("Edit_ZDZK")->setText("50");
        dialog->Edit_ZDZKExit();
        if (dialog->signOff().sign("E1", "王店长"))
            dialog->accept();
    });
    form.ManagerSignOffClick();
    ASSERT_TRUE(shown);
    const QString id = form.model().billId();
    EXPECT_EQ(db().scalar("select QDR from XSD_ZB where ID=?", {id}).toString(), "王店长");
    ASSERT_TRUE(form.model().isOpen());
    EXPECT_EQ(form.model().billId(), id);
    EXPECT_DOUBLE_EQ(form.model().lines().value(0, "DJ").toDouble(), 2);
    EXPECT_DOUBLE_EQ(form.model().header().value(0, "ZHJ").toDouble(), 4);
}

VM_INSTANTIATE_DB_TEST(SaleCompanionsTest);
