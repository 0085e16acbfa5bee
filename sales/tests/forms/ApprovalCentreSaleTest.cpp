// The approval centre's "销售出库复核" as the program registers it: the list of unaudited sales of
// the range, the chosen sale opened in the sale's own review window, audited there, listed again.
#include "../SalesTestBase.h"

#include "MemberCards.h"
#include "OpenDJForm.h"
#include "forms/SalesWindows.h"
#include "forms/CheckCenterForm.h"
#include "forms/XS_XSDForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimer>

class ApprovalCentreSaleTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 10, QDate::currentDate().addMonths(9));
        SalesWindows::Register();
    }

    // A saved, unaudited sale of two Y001.
    QString savedSale()
    {
        TFormXS_XSD form;
        form.tbADDClick();
        EXPECT_TRUE(form.sale().lookupDrug("Y001", SalesOutbound::Entry::Typed));
        form.model().lines().edit(0, "XS", "2");
        EXPECT_TRUE(form.model().save(true)) << prompter().last().toStdString();
        // Outside the review window a GSP account set offers no audit.
        EXPECT_EQ(form.findChild<QPushButton *>("btOK")->isEnabled(), !env->dm().GlobalSettings.GspCheck);
        return form.model().billId();
    }
};

TEST_P(ApprovalCentreSaleTest, AGspSaleIsAuditedInItsReviewWindow)
{
    env->dm().GlobalSettings.GspCheck = true;
    ASSERT_TRUE(OpenDJForm::HasBillViewer("XSD"));
    const QString id = savedSale(); // dated now
    const QDate today = QDate::currentDate();
    env->dm().WorkDate = today;
    db().exec("insert into XSD_ZB(ID,RQ,BMBM,SH) values('S0',?,'01','F')",
              {QDateTime(QDate(today.year() - 1, 12, 31), QTime(9, 0))});

    TFormCheckCenter w("XSD", "销售出库复核", "复核[S]");
    EXPECT_EQ(w.windowTitle(), "销售出库复核");
    EXPECT_EQ(w.btCheck->text(), "复核[S]");
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(today.year(), 1, 1));
    EXPECT_EQ(w.DBLookupComboboxEh_BM->currentData().toString(), "%");
    ASSERT_EQ(w.list().rowCount(), 1); // the sale of last year is outside the range
    EXPECT_EQ(w.list().value(0, "ID").toString(), id);

    QString title;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *review = qobject_cast<TFormXS_XSD *>(QApplication::activeModalWidget());
        if (!review)
            return;
        opened = true;
        title = review->windowTitle();
        // Without the review columns the audit refuses; once passed it posts.
        review->btOKClick();
        EXPECT_NE(prompter().last(), "审核通过成功！");
        review->findChild<QPushButton *>("btAllPassed")->click();
        review->btOKClick();
        EXPECT_EQ(prompter().last(), "审核通过成功！");
        review->close();
    });
    w.btCheck->click();
    ASSERT_TRUE(opened) << prompter().last().toStdString();
    EXPECT_EQ(title, "销售出库单复核 ( 单号: " + id + " )");
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "T");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 8);
    EXPECT_EQ(w.list().rowCount(), 0);
    w.btCheck->click(); // an empty list opens nothing
}

// The bill finder and the journals view a sale through the same registration, read-only.
TEST_P(ApprovalCentreSaleTest, ASaleIsViewedByItsNumber)
{
    const QString id = savedSale();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *view = qobject_cast<TFormXS_XSD *>(QApplication::activeModalWidget());
        if (!view)
            return;
        shown = view->isViewOnly() && view->model().billId() == id;
        view->close();
    });
    OpenDJForm::ViewBillByKind("销售出库单", id);
    EXPECT_TRUE(shown) << prompter().last().toStdString();
    // The same registration gives the member manager the purchase history.
    EXPECT_TRUE(bool(MemberActions::instance().purchaseHistory));
}

VM_INSTANTIATE_DB_TEST(ApprovalCentreSaleTest);
