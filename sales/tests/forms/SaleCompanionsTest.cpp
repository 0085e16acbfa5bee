// The windows beside a sale: the shift-handover settlement view and the manager sign-off window,
// which the sale opens on its saved bill and reads back.
#include "SalesTestBase.h"

#include "forms/XS204Form.h"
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

VM_INSTANTIATE_DB_TEST(SaleCompanionsTest);
