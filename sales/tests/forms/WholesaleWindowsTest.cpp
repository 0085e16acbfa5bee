// The order, return, replenishment and reservation windows as a clerk uses them: an order
// typed, saved and audited, and the list made from it; a return of an audited sale accepted in
// the approval centre's mode; the open reservations of a drug with their total.
#include "../SalesTestBase.h"

#include "OpenDJForm.h"
#include "WholesalePrint.h"
#include "forms/SalesWindows.h"
#include "forms/CX_YDJLForm.h"
#include "forms/DataGrid.h"
#include "forms/XS_BHDForm.h"
#include "forms/XS_DHDForm.h"
#include "forms/XS_THDForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

class WholesaleWindowsTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 4, QDate::currentDate().addMonths(9));
    }
};

TEST_P(WholesaleWindowsTest, AnOrderIsTypedAuditedAndGivesTheListOfItsShortage)
{
    // An earlier sale of the drug to the customer, shown under the lines.
    db().exec("insert into XSD_ZB(ID,RQ,DWBM,SH) values('S1',?,'K01','F')", {QDateTime(QDate(2024, 5, 1), QTime())});
    db().exec("insert into XSD_MX(ID,XH,NB,YPBM,SL,DJ) values('S1',1,1,'Y001',3,3.8)");
    TFormXS_DHD form;
    form.show();
    form.tbADDClick();
    ASSERT_TRUE(form.model().isOpen());
    auto *customer = form.findChild<QLineEdit *>("Edit_DWBM");
    ASSERT_NE(customer, nullptr);
    form.model().header().edit(0, "DWBM", "K01");
    EXPECT_EQ(customer->text(), "K01");
    EXPECT_EQ(form.model().header().text("DWBM"), "K01");
    form.model().lines().edit(0, "YPBM", "Y001");
    form.model().lines().edit(0, "SL", "10");
    auto *past = form.findChild<DataGrid *>("DBGridEh3");
    ASSERT_NE(past, nullptr);
    ASSERT_EQ(past->view()->model()->rowCount(), 1);
    auto *generate = form.findChild<QPushButton *>("btGenerate");
    ASSERT_NE(generate, nullptr);
    EXPECT_FALSE(generate->isEnabled());
    form.btOKClick();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_TRUE(generate->isEnabled());

    // The list made from the order asks for the six the stock of four cannot cover.
    TFormXS_BHD list(&form, QString(), form.model().billId());
    ASSERT_TRUE(list.model().isOpen());
    EXPECT_EQ(list.model().header().text("ID_XDD"), form.model().billId());
    ASSERT_EQ(list.model().lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(list.model().lines().value(0, "SL").toDouble(), 6);
    list.tbSaveClick();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(SalesOrder::ReplenishmentOf(db(), form.model().billId()), list.model().billId());

    // The approval centre's review of the order: a viewer whose un-audit still works.
    TFormXS_DHD review(nullptr, form.model().billId());
    EXPECT_TRUE(review.windowTitle().contains("审核 ( 单号: "));
    EXPECT_TRUE(review.isViewOnly());
    review.btNotOKClick();
    EXPECT_EQ(prompter().last(), "取消审核成功！");
}

TEST_P(WholesaleWindowsTest, AReturnOpenedForAcceptanceShowsItsPanelAndIsAcceptedInFull)
{
    db().exec("insert into XTD_ZB(ID,RQ,DWBM,DWMC,BMBM,JBRBM,JSFSBM,SH,FKQX) values('T1',?,'K01','康民大药房','01','admin','01','F',30)",
              {QDateTime(QDate(2024, 6, 3), QTime(9, 0))});
    db().exec("insert into XTD_MX(ID,XH,NB,YPBM,YPMC,SCPH,SL,XS,DJ,JE,HJ,CB,CKBM,CKMC,CBJJ,YXQX,YXQZ) "
              "values('T1',1,1,'Y001','阿莫西林胶囊','B1',2,2,4,8,8,'A','0101','主仓库',2,720,?)",
              {QDateTime(QDate::currentDate().addMonths(9), QTime())});
    TFormXS_THD form(nullptr, "T1");
    ASSERT_TRUE(form.model().isOpen());
    EXPECT_TRUE(form.windowTitle().contains("验收 ( 单号: T1 )"));
    auto *panel = form.findChild<QWidget *>("Panel_YS");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isHidden());
    // The voucher button prints the return in this mode.
    auto *voucher = form.findChild<QPushButton *>("btJZPZ");
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->text(), "打印凭证(&D)");
    EXPECT_TRUE(voucher->isEnabled());
    // The acceptance columns are required before the audit in this mode.
    form.btOKClick();
    EXPECT_EQ(prompter().last(), "当前行的[验收结论]还没有填写呢！");
    form.btAllPassedClick();
    EXPECT_EQ(form.model().lines().value(0, "YSJL").toString(), "合格");
    form.btOKClick();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 6);
}

// The return's acceptance window, opened through its registration: a sign-off whose signers
// cannot be read says what failed and why, and signs nothing.
TEST_P(WholesaleWindowsTest, AFailedSignOffOnTheReturnSaysWhatFailedAndWhy)
{
    db().exec("insert into XTD_ZB(ID,RQ,DWBM,DWMC,BMBM,JBRBM,JSFSBM,SH,FKQX) values('T1',?,'K01','康民大药房','01','admin','01','F',30)",
              {QDateTime(QDate(2024, 6, 3), QTime(9, 0))});
    db().exec("insert into XTD_MX(ID,XH,NB,YPBM,YPMC,SCPH,SL,XS,DJ,JE,HJ,CB,CKBM,CKMC,CBJJ,YXQX,YXQZ) "
              "values('T1',1,1,'Y001','阿莫西林胶囊','B1',2,2,4,8,8,'A','0101','主仓库',2,720,?)",
              {QDateTime(QDate::currentDate().addMonths(9), QTime())});
    SalesWindows::Register();
    db().exec("alter table BM_YG rename to BM_YG_AWAY");
    bool shown = false;
    QString signer = "unset";
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TFormXS_THD *>(QApplication::activeModalWidget());
        if (!form)
            return;
        shown = true;
        form->model().lines().setCurrentRow(0);
        auto *sign = form->findChild<QPushButton *>("btSign");
        if (sign && sign->isVisible() && sign->isEnabled())
            sign->click();
        signer = form->model().lines().value(0, "YSR2").toString();
        form->close();
    });
    OpenDJForm::ViewBillByKind("XTD", "T1", true);
    db().exec("alter table BM_YG_AWAY rename to BM_YG");
    ASSERT_TRUE(shown) << prompter().last().toStdString();
    EXPECT_TRUE(prompter().last().startsWith("签字失败！原因：")) << prompter().last().toStdString();
    EXPECT_GT(prompter().last().size(), QString("签字失败！原因：").size());
    EXPECT_TRUE(signer.isEmpty()) << signer.toStdString();
}

TEST_P(WholesaleWindowsTest, TheReservationWindowListsTheOpenOrderLinesAndTheirTotal)
{
    db().exec("insert into XDD_ZB(ID,RQ,BMBM,BMMC,DWMC,SH) values"
              "('D1',?,'01','总部','康民大药房','T'),('D2',?,'01','总部','张明','T'),('D3',?,'01','总部','张明','F')",
              {QDateTime(QDate(2024, 5, 2), QTime()), QDateTime(QDate(2024, 5, 3), QTime()), QDateTime(QDate(2024, 5, 3), QTime())});
    db().exec("insert into XDD_MX(ID,NB,XH,YPBM,SL,YFSL,WFSL) values"
              "('D1',1,1,'Y001',10,6,4),('D2',1,1,'Y001',5,5,0),('D3',1,1,'Y001',3,0,3),('D2',2,2,'Y001',2,0,2)");
    TFormCX_YDJL form(nullptr, "%", "全部", "Y001", "阿莫西林胶囊", "%");
    EXPECT_EQ(form.windowTitle(), "药品预订记录[部门:全部][品名:阿莫西林胶囊][批号:%]");
    RowSetModel &rows = form.rows();
    ASSERT_EQ(rows.rowCount(), 3); // D1, D2's open line, the total
    EXPECT_EQ(rows.value(0, "ID").toString(), "D1");
    EXPECT_EQ(rows.value(1, "ID").toString(), "D2");
    EXPECT_EQ(rows.value(2, "ID").toString(), "合  计");
    EXPECT_DOUBLE_EQ(rows.value(2, "WFSL").toDouble(), 6);
    form.findChild<QLineEdit *>("Edit_Filter")->setText("张");
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "ID").toString(), "D2");
}

TEST_P(WholesaleWindowsTest, EachBillPrintsWithItsShippedTemplate)
{
    TFormXS_DHD order;
    TFormXS_THD ret;
    TFormXS_BHD list(nullptr, QString(), QString());
    for (BillFormBase *form : std::initializer_list<BillFormBase *>{&order, &ret, &list}) {
        SCOPED_TRACE(form->objectName().toStdString());
        form->tbADDClick();
        ASSERT_TRUE(form->model().isOpen());
        form->model().lines().setValue(0, "YPMC", "阿莫西林胶囊");
        form->model().lines().setValue(0, "SL", 2);
        EXPECT_FALSE(WholesalePrint::StarterTemplate(form->model().kind().code).isEmpty());
        QStringList problems;
        const Report::Document document = WholesalePrint::Layout(form->model(), 8, {}, nullptr, &problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
        EXPECT_FALSE(document.pages.empty());
    }
}

VM_INSTANTIATE_DB_TEST(WholesaleWindowsTest);

// The header's combo boxes of the sales bills are wide enough to show their chosen item, however
// the window lays them out, and the customer's "..." button sits right of the customer box.
TEST_P(WholesaleWindowsTest, TheHeaderCombosShowTheirChosenItemAndTheCustomerButtonSitsBesideItsBox)
{
    TFormXS_DHD order;
    TFormXS_THD ret;
    for (BillFormBase *form : std::initializer_list<BillFormBase *>{&order, &ret}) {
        SCOPED_TRACE(form->objectName().toStdString());
        form->resize(1200, 700);
        form->show();
        form->tbADDClick();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        for (QComboBox *box : form->findChildren<QComboBox *>()) {
            if (!box->isVisible() || box->objectName().isEmpty())
                continue;
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QString(8, QChar(0x8D27)))); // eight wide characters
        }
        auto *customer = form->findChild<QLineEdit *>("Edit_DWBM");
        auto *button = form->findChild<QPushButton *>("btTS");
        ASSERT_TRUE(customer && button);
        const QRect boxAt(customer->mapTo(form, QPoint()), customer->size());
        const QRect buttonAt(button->mapTo(form, QPoint()), button->size());
        EXPECT_FALSE(boxAt.intersects(buttonAt));
        EXPECT_GT(buttonAt.left(), boxAt.right());
        EXPECT_GT(customer->width(), 4 * button->width());
    }
}
