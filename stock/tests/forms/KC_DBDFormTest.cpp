// The transfer windows: a transfer typed in its window and audited, then received and accepted
// in the receiving side's windows, which the menu reaches as the opener reaches the bill.
#include "forms/KC_DBDForm.h"
#include "forms/KC_DBDReceiving.h"
#include "forms/StockWindows.h"

#include "OpenDJForm.h"
#include "StockBills.h"
#include "StockBillTest.h"
#include "WindowRegistry.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"

#include <QMenu>
#include <QTableView>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

// Each of the two departments has a single warehouse, and the stock lies only on the sending side,
// so whatever turns up under 0201 has come through a transfer.
class TFormKC_DBDTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        // With this on, an audited transfer waits to be received and accepted before it enters the
        // other side's stock. The review test turns it off and finds the goods there right after
        // the audit.
        env->dm().GlobalSettings.QR_DBD = true;
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T'),('02','二店','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0201','二店仓库','02','T')");
        db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG) values('0000','管理员','01','库管岗','T')");
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,PFJ,LSJ,HYJ,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','AMXLJN','01','A',720,2,3,4,3.5,'T')");
        // The row must agree with itself, 20 x 2 = 40, since the later checks subtract from these
        // figures.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库','Y001','B1',720,?,20,20,40,2,0,0,0,0)",
                  {QDateTime(QDate::currentDate().addYears(1), QTime())});
    }
    static void scan(QWidget &form, const QString &text)
    {
        auto *box = form.findChild<QLineEdit *>("Edit_Codebar");
        ASSERT_TRUE(box);
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void choose(QWidget &form, const char *name, const QString &code)
    {
        auto *box = form.findChild<QComboBox *>(name);
        ASSERT_TRUE(box) << name;
        // findData() gives -1 for an unknown code, and setting that index would silently clear the
        // box, so it is checked first.
        const int index = box->findData(code);
        ASSERT_GE(index, 0) << name << " " << code.toStdString();
        box->setCurrentIndex(index);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // it is sent by hand to make the form react as it does to a clerk.
        emit box->activated(index);
    }
    // The values follow the order department, warehouse, drug, batch. Before anything has arrived
    // the row comes back empty, and its count() is 0.
    Db::Row received() { return db().first(StockPosting::kRowLookup, {"02", "0201", "Y001", "B1"}); }
};

TEST_P(TFormKC_DBDTest, ATransferTypedAndAuditedIsReceivedAndAcceptedInTheReceivingWindows)
{
    QString id;
    {
        TFormKC_DBD form;
        form.show();
        form.findChild<QToolButton *>("tbADD")->click();
        BillModel &m = form.model();
        ASSERT_TRUE(m.isNew());
        EXPECT_EQ(m.header().value(0, "DCCKBM").toString(), "0101"); // the sending side's only warehouse
        EXPECT_EQ(m.header().value(0, "DCBMMC").toString(), "总部");  // the proposed department, by name too
        // Choosing the receiving department is enough to settle its only warehouse and its name,
        // both checked next.
        choose(form, "DBLookupComboboxEh_DRBM", "02");
        EXPECT_EQ(m.header().value(0, "DRCKBM").toString(), "0201");
        EXPECT_EQ(m.header().value(0, "DRBMMC").toString(), "二店");
        m.header().edit(0, "JBRBM", "0000");
        scan(form, "amxljn");
        ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << prompter().last().toStdString();
        scan(form, "+12");
        // The header total is at cost: 12 x 2 = 24.
        EXPECT_DOUBLE_EQ(m.header().value(0, "ZCB").toDouble(), 24);
        form.findChild<QToolButton *>("tbSave")->click();
        ASSERT_EQ(prompter().last(), "保存成功！");
        form.findChild<QPushButton *>("btOK")->click();
        ASSERT_EQ(prompter().last(), "审核通过成功！");
        EXPECT_EQ(form.findChild<QLabel *>("lbMessage")->text(), "【待收货】");
        id = m.billId();
        form.close();
    }
    // The audit has already taken the 12 units from the sender's available stock, 20 - 12 = 8,
    // while the receiver has no row yet: the goods are on the way.
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 8);
    EXPECT_EQ(received().count(), 0);
    EXPECT_EQ(db().scalar("select DCBMMC from DBD_ZB where ID=?", {id}).toString(), "总部");

    {
        // The flag picks the stage: false opens the receipt window and true, further down, the
        // acceptance window.
        TFormKC_DRList receipt(false);
        EXPECT_EQ(receipt.objectName(), "TFormKC_DRSH");
        ASSERT_EQ(receipt.bills().rowCount(), 1);
        auto *wd = receipt.findChild<QLineEdit *>("Edit_WD2");
        wd->setText("6.5");
        // Setting the text does not move the focus, so the handler for leaving the box is called
        // directly; it carries the 6.5 into the lines.
        receipt.Edit_WD2Exit();
        EXPECT_DOUBLE_EQ(receipt.lines().value(0, "DHWD").toDouble(), 6.5);
        // 取消(&C) in the dialog abandons the confirmation.
        QTimer::singleShot(0, [] {
            // The dialog is searched for among the top-level windows by its object name, since it
            // is created inside the click and the test has no pointer to it.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "TFormKC_DRSH_QR")
                    w->findChild<QPushButton *>("btCancel")->click();
        });
        // This click does not return until the dialog is closed. The timer is therefore set
        // beforehand, and it fires in the event loop that the dialog runs.
        receipt.findChild<QPushButton *>("sbCmd")->click();
        EXPECT_EQ(db().scalar("select QR from DBD_ZB where ID=?", {id}).toString(), "F");
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "TFormKC_DRSH_QR") {
                    w->findChild<QComboBox *>("ComboBox_YSGJ")->setCurrentText("冷藏车");
                    w->findChild<QPushButton *>("btSave")->click();
                }
        });
        receipt.findChild<QPushButton *>("sbCmd")->click();
        EXPECT_EQ(prompter().last(), "确认收货成功！");
        // A received bill leaves the receipt list, and only then is it expected in the acceptance
        // window opened below.
        EXPECT_EQ(receipt.bills().rowCount(), 0);
    }
    // The vehicle comes from the dialog and is stored in the header, the temperature from the
    // window and is stored in the line; both must outlive the receipt window.
    EXPECT_EQ(db().scalar("select YSGJ from DBD_ZB where ID=?", {id}).toString(), "冷藏车");
    EXPECT_DOUBLE_EQ(db().scalar("select DHWD from DBD_MX where ID=?", {id}).toDouble(), 6.5);

    TFormKC_DRList acceptance(true);
    EXPECT_EQ(acceptance.objectName(), "TFormKC_DRYS");
    ASSERT_EQ(acceptance.bills().rowCount(), 1);
    EXPECT_EQ(acceptance.lines().value(0, "YSJL").toString(), "合格");
    prompter().answer(PromptButton::Yes);
    acceptance.findChild<QPushButton *>("sbCmd")->click();
    EXPECT_EQ(prompter().last(), "确认验收成功！");
    // Only the acceptance creates the receiver's stock, with the full 12 units at their cost of
    // 24.
    EXPECT_DOUBLE_EQ(received().number("KCSL"), 12);
    EXPECT_DOUBLE_EQ(received().number("KCJE"), 24);
    acceptance.findChild<QRadioButton *>("rb2")->click();
    EXPECT_EQ(acceptance.bills().rowCount(), 1);
}

TEST_P(TFormKC_DBDTest, TheTransferAndItsReceivingWindowsAreMenuItemsAndTheOpenersWindow)
{
    StockWindows::Register();
    for (const char *item : {"KC_DBD", "KC_DRSH", "KC_DRYS"})
        EXPECT_TRUE(WindowRegistry::instance().contains(item)) << item;
    EXPECT_TRUE(OpenDJForm::HasBillWindow("DBD"));
    EXPECT_TRUE(OpenDJForm::HasBillViewer("DBD"));
    // The transfer closes by its own button (Alt+E), as every bill window does.
    TFormKC_DBD form;
    auto *exit = form.findChild<QToolButton *>("tbExit");
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->text(), "退出[&E]");
}

TEST_P(TFormKC_DBDTest, AReviewedTransferIsAuditedOnlyInItsReviewOnceEveryLinePassed)
{
    // Receiving is switched off so that the audit itself delivers the goods, and the two settings
    // below bring in the review.
    env->dm().GlobalSettings.QR_DBD = false;
    env->dm().GlobalSettings.GspCheck = true;
    env->dm().GlobalSettings.FH_NEED = true;
    QString id;
    {
        TFormKC_DBD form;
        form.show();
        form.findChild<QToolButton *>("tbADD")->click();
        BillModel &m = form.model();
        choose(form, "DBLookupComboboxEh_DRBM", "02");
        m.header().edit(0, "JBRBM", "0000");
        scan(form, "Y001");
        scan(form, "+4");
        form.findChild<QToolButton *>("tbSave")->click();
        ASSERT_EQ(prompter().last(), "保存成功！");
        // In the window where the transfer was typed the audit stays closed even after the save;
        // it has to go through the review window.
        EXPECT_FALSE(form.findChild<QPushButton *>("btOK")->isEnabled());
        EXPECT_TRUE(m.lines().value(0, "FHJL").toString().isEmpty()) << "reviewed lines start empty";
        id = m.billId();
        form.close();
    }
    // Giving the constructor a bill number opens that bill for review, as the window title
    // confirms.
    TFormKC_DBD review(nullptr, id);
    review.show();
    EXPECT_TRUE(review.windowTitle().endsWith("复核 ( 单号: " + id + " )"));
    ASSERT_TRUE(review.model().isOpen());
    // A sign-off whose signers cannot be read says what failed and why, and signs nothing.
    db().exec("alter table BM_YG rename to BM_YG_AWAY");
    review.model().lines().setCurrentRow(0);
    review.findChild<QPushButton *>("btSign")->click();
    // The table gets its name back before anything is checked, because the later steps of the
    // review read the staff again.
    db().exec("alter table BM_YG_AWAY rename to BM_YG");
    EXPECT_TRUE(prompter().last().startsWith("签字失败！原因：")) << prompter().last().toStdString();
    EXPECT_TRUE(review.model().lines().value(0, "FHR2").toString().isEmpty());
    // The reviewed quantity matches the 4 on the line, so the refusal that follows is about the
    // packing condition, which is still empty.
    review.model().lines().setValue(0, "FHSL", 4);
    review.findChild<QPushButton *>("btOK")->click();
    EXPECT_EQ(prompter().last(), "当前行的[包装情况]还没有填写呢！");
    // This button fills in what the review still lacks, and the same audit click then succeeds.
    review.findChild<QPushButton *>("btAllPassed")->click();
    review.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_EQ(db().scalar("select FHJL from DBD_MX where ID=?", {id}).toString(), "合格");
    EXPECT_DOUBLE_EQ(received().number("KCSL"), 4);
}

// Line checks of the transfer opened from its menu item: a plain save takes a shelf-life line
// without expiry, which only the audit's save refuses; the first failing line stops the check
// with its own last failure, the supervision code among the others.
TEST_P(TFormKC_DBDTest, APlainSaveLeavesTheExpiryToTheAuditAndTheFirstFailingLineStops)
{
    StockWindows::Register();
    std::unique_ptr<QWidget> window(WindowRegistry::instance().find("KC_DBD")->Create());
    auto *form = qobject_cast<TFormKC_DBD *>(window.get());
    ASSERT_NE(form, nullptr);
    form->show();
    form->findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form->model();
    choose(*form, "DBLookupComboboxEh_DRBM", "02");
    m.header().edit(0, "JBRBM", "0000");
    scan(*form, "Y001");
    scan(*form, "+4");
    ASSERT_EQ(m.lines().value(0, "SCPH").toString(), "B1") << prompter().last().toStdString();
    // An empty QVariant blanks the expiry that the scan brought in with batch B1.
    m.lines().setValue(0, "YXQZ", QVariant());
    form->findChild<QToolButton *>("tbSave")->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
    // The audit saves once more with its stricter check, so the bill that was just saved without
    // complaint is now stopped, and SH stays "F".
    form->findChild<QPushButton *>("btOK")->click();
    EXPECT_EQ(prompter().last(), "当前行的[有效期至]还没有填写呢！");
    EXPECT_EQ(db().scalar("select SH from DBD_ZB where ID=?", {m.billId()}).toString(), "F");

    // Line 1 without quantity, line 2 without its supervision codes: line 1 is named.
    env->dm().GlobalSettings.JG_NEED = true;
    // The expiry is restored so that the missing quantity is the only thing wrong with the first
    // line.
    m.lines().setValue(0, "YXQZ", QDateTime(QDate::currentDate().addYears(1), QTime()));
    m.lines().setValue(0, "SL", 0);
    const int second = m.appendLine();
    // The scan writes to the current line, so the appended one must be made current before the
    // drug is typed.
    m.lines().setCurrentRow(second);
    scan(*form, "Y001");
    ASSERT_EQ(m.lines().value(second, "YPBM").toString(), "Y001") << prompter().last().toStdString();
    m.lines().setValue(second, "JG", "T");
    m.lines().setValue(second, "UID", QVariant());
    form->findChild<QToolButton *>("tbSave")->click();
    EXPECT_EQ(prompter().last(), "当前行的[数量]还没有填写呢！");
    // The check moves the cursor from the second line to the one it complains about, so the clerk
    // can correct it at once.
    EXPECT_EQ(m.lines().currentRow(), 0);
    // On one line the later failure names it.
    m.lines().setValue(0, "SL", 4);
    // The second line now lacks both its quantity and its supervision code. Both are examined, and
    // the message is that of the later check, the code.
    m.lines().setValue(second, "SL", 0);
    form->findChild<QToolButton *>("tbSave")->click();
    EXPECT_EQ(prompter().last(), "当前行的[电子监管码]还没有填写呢！");
    EXPECT_EQ(m.lines().currentRow(), second);
}

// The approval centre's review of a transfer prints it from the voucher button.
TEST_P(TFormKC_DBDTest, TheReviewsVoucherButtonPrintsTheBillUnderReview)
{
    QString id;
    {
        TFormKC_DBD form;
        form.show();
        form.findChild<QToolButton *>("tbADD")->click();
        choose(form, "DBLookupComboboxEh_DRBM", "02");
        form.model().header().edit(0, "JBRBM", "0000");
        scan(form, "Y001");
        scan(form, "+4");
        form.findChild<QToolButton *>("tbSave")->click();
        ASSERT_EQ(prompter().last(), "保存成功！");
        id = form.model().billId();
    }
    StockWindows::Register();
    QString caption, printedId;
    bool enabled = false;
    QTimer::singleShot(0, [&] {
        QWidget *top = nullptr;
        // Only a visible transfer window is taken, as other top-level widgets may exist at that
        // moment.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormKC_DBD *>(w) && w->isVisible())
                top = w;
        auto *review = qobject_cast<TFormKC_DBD *>(top);
        if (!review)
            return;
        // The print service is replaced just for this click and removed again below, since the
        // lambda refers to local variables of this test.
        StockBills::services().printDocument = [&](const Report::Document &, bool) {
            printedId = review->model().billId();
            return true;
        };
        auto *voucher = review->findChild<QPushButton *>("btJZPZ");
        if (voucher) {
            caption = voucher->text();
            enabled = voucher->isEnabled() && voucher->isVisible();
            voucher->click();
        }
        StockBills::services().printDocument = nullptr;
        review->close();
    });
    // The call returns once the review window has closed, so the timer above must already be
    // waiting and the variables it fills can be checked afterwards.
    OpenDJForm::ViewBillByKind("DBD", id, true);
    EXPECT_EQ(caption, "打印凭证(&D)");
    EXPECT_TRUE(enabled);
    EXPECT_EQ(printedId, id) << prompter().last().toStdString();
}

TEST_P(TFormKC_DBDTest, TheWindowsOwnKeysBarcodesAndDrugPicture)
{
    db().exec("insert into YP_YPDM(YPTM,YPBM) values('6900000000017','Y001')");
    QStringList pictures;
    // The viewer is set for the whole program and refers to the local list, so it has to be taken
    // away before the test ends, which the last line does.
    DMForm::SetDrugPictureViewer([&](QWidget *, const QString &drug, const QString &dept) { pictures << drug + "/" + dept; });
    TFormKC_DBD form;
    form.show();
    // focusWidget() reports a widget only in the active window, so without this the checks of the
    // Alt keys would find none.
    QApplication::setActiveWindow(&form);
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    choose(form, "DBLookupComboboxEh_DRBM", "02");

    QTest::keyClick(&form, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QComboBox *>("DBLookupComboboxEh_DRBM"));
    QTest::keyClick(&form, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QComboBox *>("DBLookupComboboxEh_DCBM"));

    // One box takes several kinds of entry: a known barcode gives the drug, a plain number such as
    // 3.5 the price, and a number with a plus sign the quantity.
    scan(form, "6900000000017");
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << "a known barcode gives its drug";
    scan(form, "3.5");
    EXPECT_DOUBLE_EQ(m.lines().value(0, "DJ").toDouble(), 3.5) << "a price typed into the box";

    auto *view = form.lineGrid()->view();
    const QModelIndex cell = view->model()->index(0, 3); // the drug name, which is not edited
    // The signal is sent directly for a cell that is not edited, so the double click opens the
    // picture. The "01" passed along with the drug is the sending department.
    emit view->doubleClicked(cell);
    EXPECT_EQ(pictures, QStringList{"Y001/01"});

    auto *reference = form.findChild<QToolButton *>("tbCK");
    ASSERT_TRUE(reference && reference->menu());
    QStringList items;
    for (QAction *a : reference->menu()->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"入库单(&R)", "调拨单(&D)", "补货单(&B)"}));
    DMForm::SetDrugPictureViewer(nullptr);
}

VM_INSTANTIATE_DB_TEST(TFormKC_DBDTest);
