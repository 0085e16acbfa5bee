// A held sale taken back at the counter through 提单: the list opens on the key, the filter box
// narrows it and Enter chooses; the online-store order list asks before it takes an order.
#include "SalesTestBase.h"

#include "FakeHttpServer.h"
#include "forms/DataGrid.h"
#include "forms/HeldSaleForms.h"
#include "forms/XS_XSD_POSForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// Fixture for sales and orders picked from a list window. The tests queue a callback or a scripted
// answer first, then open or confirm the list, and afterwards check what reached the counter form
// or the list's result.
class HeldSaleFormsTest : public SalesTestBase {
protected:
    void prepare() override
    {
        // The base comes first, as the environment and database used below are set up by it.
        SalesTestBase::prepare();
        // The same name as the staff row inserted below.
        env->dm().SessionOperator.Name = "王收银";
        env->dm().WorkDate = QDate::currentDate();
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
    }

    // Shows the counter, scans one drug and holds the sale: held is the number it was held under.
    void holdASale(TFormXS_XSD_POS &form, QString &held)
    {
        form.show();
        form.activateWindow();
        // ASSERT needs a void function and leaves only this helper, so the number goes out by
        // reference and callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClicks(form.scanBox(), "Y002");
        QTest::keyClick(form.scanBox(), Qt::Key_Return);
        // Must be read before F2: holding moves the form on to a new bill with another number.
        held = form.model().billId();
        QTest::keyClick(&form, Qt::Key_F2); // hold
        ASSERT_NE(form.model().billId(), held) << prompter().last().toStdString();
    }
};

TEST_P(HeldSaleFormsTest, AHeldSaleIsTakenBackThroughTheListByItsNumber)
{
    TFormXS_XSD_POS form;
    QString held;
    ASSERT_NO_FATAL_FAILURE(holdASale(form, held));

    QStringList listed;
    bool numberWhole = false;
    // Queued before the button is clicked, because the click does not return until the list
    // closes. The callback plays the clerk inside the list's event loop. If no list appears,
    // listed stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *list = qobject_cast<TFormXS_TD *>(w); list && list->isVisible()) {
                // Collected before the filter is typed, so it shows what the list held on opening.
                for (int r = 0; r < list->list().rows().rowCount(); ++r)
                    listed << list->list().rows().value(r, "ID").toString();
                // Lets pending layout events run, so the column width measured next is the one on
                // screen.
                QCoreApplication::processEvents();
                const DataGrid *grid = list->findChild<DataGrid *>("DBGridEh1");
                const int id = grid->gridLayout().indexOfField("ID");
                // Compares the column with the pixel width of the held number in the view's own
                // font; it must be strictly wider, or the number would be cut off.
                numberWhole = grid->view()->columnWidth(id) > grid->view()->fontMetrics().horizontalAdvance(held);
                auto *filter = list->findChild<QLineEdit *>("Edit_FilterContent");
                // The last four characters of the number are enough to find the sale; Enter then
                // chooses it.
                QTest::keyClicks(filter, held.right(4));
                QTest::keyClick(filter, Qt::Key_Return);
            }
    });
    form.findChild<QPushButton *>("btTD")->click();
    // Exactly one entry: the sale just held, and not the new empty bill.
    EXPECT_EQ(listed, QStringList{held});
    EXPECT_TRUE(numberWhole) << "the list's bill numbers are shown whole";
    EXPECT_EQ(form.model().billId(), held);
    EXPECT_EQ(form.model().lines().text("YPBM"), "Y002");
}

// 提单 pressed by key leaves the focus in the barcode box, so the next scan lands on the bill
// taken back; so does 提单 left without a choice.
TEST_P(HeldSaleFormsTest, TheScanAfterTakingBackASaleGoesToTheBarcodeBox)
{
    TFormXS_XSD_POS form;
    QString held;
    ASSERT_NO_FATAL_FAILURE(holdASale(form, held));

    auto *takeBack = form.findChild<QPushButton *>("btTD");
    // The order matters: the first round brings the held sale back, and the second leaves the list
    // without a choice while that sale is on screen.
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "taken back" : "left without a choice");
        QTimer::singleShot(0, [&] {
            auto *list = qobject_cast<TFormXS_TD *>(QApplication::activeModalWidget());
            // A failure here returns from the callback only; the test itself goes on.
            ASSERT_NE(list, nullptr);
            if (!choose) {
                list->reject();
                return;
            }
            auto *filter = list->findChild<QLineEdit *>("Edit_FilterContent");
            QTest::keyClicks(filter, held.right(4));
            QTest::keyClick(filter, Qt::Key_Return);
        });
        // The focus is deliberately put on the button, so finding it in the scan box afterwards
        // proves that it was handed back. Space presses the focused button.
        takeBack->setFocus();
        QTest::keyClick(takeBack, Qt::Key_Space);
        // The screen's focus, whether or not the platform gave the screen back its activation.
        QWidget *focus = form.focusWidget();
        ASSERT_EQ(focus, form.scanBox());
        QTest::keyClicks(focus, "Y002");
        QTest::keyClick(focus, Qt::Key_Return);
    }
    EXPECT_EQ(form.model().billId(), held);
    // Summed over the rows, so it does not matter whether repeated scans share a line: one from
    // holding plus one in each of two rounds makes 3.
    double quantity = 0;
    for (int row = 0; row < form.model().lines().rowCount(); ++row)
        if (form.model().lines().value(row, "YPBM").toString() == "Y002")
            quantity += form.model().lines().value(row, "XS").toDouble();
    EXPECT_DOUBLE_EQ(quantity, 3) << "the held line and the two scans after 提单";
}

TEST_P(HeldSaleFormsTest, TheOrderListAsksBeforeItTakesAnOrder)
{
    // Gives the same single order to every request, so both rounds below start from an identical
    // list.
    vmtest::FakeHttpServer server([](const vmtest::HttpRequest &) {
        vmtest::HttpAnswer a;
        a.body = R"({"retcode":1,"retdata":[{"order_date":"2024-06-03","order_id":"A77","total":8,"platform":"mt"}]})";
        return a;
    });
    // The port is known only once the server exists, and the address must be set before a list is
    // constructed.
    env->dm().InstallSettings.StoreApiBase = QString("http://127.0.0.1:%1/").arg(server.port());
    // A fresh list for each answer, so nothing from the refused round can carry over to the
    // accepted one.
    for (const PromptButton answer : {PromptButton::No, PromptButton::Yes}) {
        TFormCX_WD_XDD list(nullptr, "01", "总部");
        EXPECT_EQ(list.windowTitle(), "网店接单 (总部)");
        ASSERT_EQ(list.orders().rows().rowCount(), 1);
        // The answer is scripted in advance because the click asks its question and acts on the
        // reply within the same call.
        prompter().answer(answer);
        list.tbChoiceClick();
        EXPECT_EQ(prompter().last(), "您确信要接单吗?");
        EXPECT_EQ(list.result(), answer == PromptButton::Yes ? QDialog::Accepted : QDialog::Rejected);
        // After a No the order number and platform stay empty, so a caller cannot pick up an order
        // that was not confirmed.
        EXPECT_EQ(list.orderId(), answer == PromptButton::Yes ? "A77" : "");
        EXPECT_EQ(list.platform(), answer == PromptButton::Yes ? "mt" : "");
    }
}

VM_INSTANTIATE_DB_TEST(HeldSaleFormsTest);
