// The stocktaking windows: counts scanned into the preparation list and saved, a bill generated
// from it and from the book stock in the bill's window, audited there; the warehouse question,
// the missed batches of an unsaved bill, and the menu item and opener registration.
#include "forms/KC_PDDForm.h"
#include "forms/KC_PDDMissed.h"
#include "forms/KC_PDDPreparation.h"
#include "forms/StockWindows.h"

#include "InsuranceSwitchboard.h"
#include "LineDeleteKey.h"
#include "OpenDJForm.h"
#include "StockBills.h"
#include "StockBillTest.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

class TFormKC_PDDTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.QuantityDecimals = 2;
        db().exec("update GG_XTBL set DJ_PDD='成本价'");
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('01','总部','门店','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG) values('0000','管理员','01','库管岗','T')");
        db().exec("insert into BM_YP(BM,TM,MC,JP,LB,CB_FLAG,YXQX,JJ,QY_FLAG) values"
                  "('Y001','6901','阿莫西林胶囊','AMXLJN','01','A',720,2,'T'),"
                  "('Y002','6902','维生素C','WSSC','01','M',720,1,'T')");
        for (const auto &[drug, batch, quantity] : {std::tuple{"Y001", "B1", 10}, std::tuple{"Y002", "C1", 6}})
            db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                      "values('01','0101','主仓库',?,?,720,?,?,?,?,2,0,0,0,0)",
                      {drug, batch, QDateTime(QDate(2027, 1, 1), QTime()), quantity, quantity, quantity * 2});
    }
    static void scan(QWidget &form, const QString &text)
    {
        auto *box = form.findChild<QLineEdit *>("Edit_Codebar");
        ASSERT_TRUE(box);
        box->setText(text);
        emit box->returnPressed();
    }
    static void focus(QWidget *w, QEvent::Type type)
    {
        QFocusEvent event(type);
        QApplication::sendEvent(w, &event);
    }
    void newBill(TFormKC_PDD &form)
    {
        form.show();
        form.findChild<QToolButton *>("tbADD")->click();
        ASSERT_TRUE(form.model().isNew());
        EXPECT_EQ(form.model().header().value(0, "CKBM").toString(), "0101"); // the department's only warehouse
        form.model().header().edit(0, "JBRBM", "0000");
    }
};

TEST_P(TFormKC_PDDTest, CountsScannedIntoTheListBecomeABillWhoseAuditPostsTheDifferences)
{
    {
        TFormKC_Pdzbb list("01", "总部", "0101", "主仓库");
        EXPECT_EQ(list.windowTitle(), "登记盘点准备表  [ 部门：总部 ] [ 仓库：主仓库 ]");
        scan(list, "6901");
        auto *quantity = list.findChild<QLineEdit *>("Edit_SL");
        EXPECT_EQ(quantity->text(), "1");
        focus(quantity, QEvent::FocusIn);
        quantity->setText("7"); // seven on the shelf: the scan's 1 becomes 7
        focus(quantity, QEvent::FocusOut);
        scan(list, "6902");
        scan(list, "6902");
        ASSERT_EQ(list.rows().rowCount(), 2);
        EXPECT_DOUBLE_EQ(list.rows().value(0, "SPSL").toDouble(), 7);
        EXPECT_DOUBLE_EQ(list.rows().value(1, "SPSL").toDouble(), 2);
        // Leaving with pending rows asks; No stays.
        prompter().answer(PromptButton::No);
        list.reject();
        EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");
        list.findChild<QToolButton *>("tbSave")->click();
        EXPECT_EQ(prompter().last(), "保存成功！");
    }
    EXPECT_EQ(db().scalar("select count(*) from PDD_FB where CKBM='0101'").toInt(), 2);

    TFormKC_PDD form;
    newBill(form);
    BillModel &m = form.model();
    form.findChild<QPushButton *>("btGenerate1")->click();
    ASSERT_EQ(m.lines().rowCount(), 2) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(m.header().value(0, "ZSL").toDouble(), -7);
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 7);
    EXPECT_DOUBLE_EQ(stock("Y002", "C1").number("KCSL"), 2);
    EXPECT_DOUBLE_EQ(stock("Y002", "C1").number("KCJE"), 4);
    form.close();
}

// The insurer's end of the 易联众 upload: it records what it is sent and accepts or refuses.
struct StocktakingInsurer : InsuranceModule {
    static inline int sent = 0;
    static inline bool accepts = false;
    bool ReadInsuredPerson(QString &, QString &, int) override { return false; }
    bool UploadBill(const QString &kind, const RowSet &, const RowSet &) override
    {
        sent += kind == QLatin1String("PDD") ? 1 : 100;
        return accepts;
    }
};

// The stocktaking bill of the menu item hands itself to the insurer in every silent save: a
// refused upload stops the print and the audit alike, an accepted one lets both go on.
TEST_P(TFormKC_PDDTest, TheSilentSaveUploadsTheStocktakingSoARefusalStopsPrintAndAudit)
{
    StockWindows::Register();
    InsuranceModules::registerModule("易联众", [] { return std::make_unique<StocktakingInsurer>(); });
    env->dm().GlobalSettings.YBInterfaceType = "易联众";
    DMForm::CreateInsuranceModule();
    int printed = 0;
    struct Restore {
        ~Restore()
        {
            StockBills::services().printDocument = nullptr;
            DMForm::FreeInsuranceModules();
            InsuranceModules::unregisterModule("易联众");
        }
    } restore;
    std::unique_ptr<QWidget> window(WindowRegistry::instance().find("KC_PDD")->Create());
    auto *form = qobject_cast<TFormKC_PDD *>(window.get());
    ASSERT_NE(form, nullptr);
    StockBills::services().printDocument = [&](const Report::Document &, bool) { return ++printed > 0; };
    newBill(*form);
    BillModel &m = form->model();
    form->findChild<QPushButton *>("btGenerate2")->click();
    ASSERT_EQ(m.lines().rowCount(), 2) << prompter().last().toStdString();
    form->findChild<QPushButton *>("BitBtn1")->click(); // 全选
    StocktakingInsurer::sent = 0;
    StocktakingInsurer::accepts = false;
    form->findChild<QToolButton *>("tbPrint")->click();
    EXPECT_EQ(StocktakingInsurer::sent, 1);
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(m.isNew());
    form->findChild<QPushButton *>("btOK")->click();
    EXPECT_EQ(StocktakingInsurer::sent, 2);
    EXPECT_FALSE(m.isAudited());

    StocktakingInsurer::accepts = true;
    form->findChild<QToolButton *>("tbPrint")->click();
    EXPECT_EQ(StocktakingInsurer::sent, 3);
    EXPECT_EQ(printed, 1);
    form->findChild<QPushButton *>("btOK")->click();
    EXPECT_EQ(StocktakingInsurer::sent, 4);
    EXPECT_TRUE(m.isAudited()) << prompter().last().toStdString();
}

TEST_P(TFormKC_PDDTest, TheBookStockWayThenTheWarehouseQuestionAndTheMissedBatchesOfAnUnsavedBill)
{
    // The grid's own keys: Ctrl+Del is not the line-deleting hot key here.
    db().exec("update GG_KEY_HOT set KEY_VALUE=null where XH=801");
    TFormKC_PDD form;
    newBill(form);
    BillModel &m = form.model();
    form.findChild<QToolButton *>("sbLPYP")->click();
    EXPECT_EQ(prompter().last(), "该先保存盘点单！");
    form.findChild<QPushButton *>("btGenerate2")->click();
    ASSERT_EQ(m.lines().rowCount(), 2);
    EXPECT_EQ(m.lines().value(0, "FLAG").toString(), "F");
    form.findChild<QPushButton *>("BitBtn1")->click(); // 全选
    EXPECT_EQ(m.lines().value(1, "FLAG").toString(), "T");
    // In the grid Insert and Ctrl+Delete leave the lines alone.
    QTableView *view = form.lineGrid()->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 1));
    QTest::keyClick(view, Qt::Key_Insert);
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m.lines().rowCount(), 2);

    // Another warehouse: asked first, and No keeps the lines and the warehouse.
    db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0102','副仓库','01','T')");
    auto *warehouse = form.findChild<QComboBox *>("DBLookupComboboxEh_CK");
    warehouse->addItem("副仓库", "0102");
    const int index = warehouse->findData("0102");
    warehouse->setCurrentIndex(index);
    prompter().answer(PromptButton::No);
    emit warehouse->activated(index);
    EXPECT_EQ(m.lines().rowCount(), 2);
    EXPECT_EQ(m.header().value(0, "CKBM").toString(), "0101");
    warehouse->setCurrentIndex(index);
    prompter().answer(PromptButton::Yes);
    emit warehouse->activated(index);
    EXPECT_EQ(m.lines().rowCount(), 0);
    EXPECT_EQ(m.header().value(0, "CKBM").toString(), "0102");

    // A saved bill lists the stock rows it has no line for.
    warehouse->setCurrentIndex(warehouse->findData("0101"));
    emit warehouse->activated(warehouse->findData("0101"));
    form.findChild<QPushButton *>("btGenerate2")->click();
    m.lines().edit(0, "SPSL", "9");
    form.findChild<QToolButton *>("tbSave")->click();
    ASSERT_EQ(prompter().last(), "保存成功！");
    TFormKC_LPMX missed("0101", "01", m.billId());
    missed.tbQueryClick();
    EXPECT_EQ(missed.result().rowCount(), 0);
    db().exec("delete from PDD_MX where ID=? and YPBM='Y002'", {m.billId()});
    missed.tbQueryClick();
    ASSERT_EQ(missed.result().rowCount(), 1);
    EXPECT_EQ(missed.result().value(0, "BM").toString(), "Y002");
    form.close();
}

// Hot key 801 (Ctrl+Del) of the stocktaking window opened from its menu item deletes the current
// line and the totals follow, but not while the line cursor stands at the beginning of the lines
// just opened.
TEST_P(TFormKC_PDDTest, HotKey801DeletesTheCurrentLineButNotTheFirstOfTheLinesJustOpened)
{
    StockWindows::Register();
    std::unique_ptr<QWidget> window(WindowRegistry::instance().find("KC_PDD")->Create());
    auto *form = qobject_cast<TFormKC_PDD *>(window.get());
    ASSERT_NE(form, nullptr);
    newBill(*form);
    BillModel &m = form->model();
    form->findChild<QPushButton *>("btGenerate2")->click();
    ASSERT_EQ(m.lines().rowCount(), 2) << prompter().last().toStdString();
    prompter().answer(PromptButton::Yes);
    form->findChild<QPushButton *>("BitBtn3")->click(); // every count to zero, so every line counts
    EXPECT_EQ(prompter().last(), "您确信要将实盘数量全部置为零吗?");
    EXPECT_DOUBLE_EQ(m.header().value(0, "ZSL").toDouble(), -16);
    form->findChild<QToolButton *>("tbSave")->click();
    ASSERT_EQ(prompter().last(), "保存成功！");
    ExpectTheDeleteKeySparesTheLinesJustOpened(*form, m.billId());
    if (HasFatalFailure())
        return;
    EXPECT_EQ(m.lines().value(0, "YPBM").toString(), "Y001");
    EXPECT_DOUBLE_EQ(m.header().value(0, "ZSL").toDouble(), -10);
}

TEST_P(TFormKC_PDDTest, TheStocktakingBillIsAMenuItemAndTheOpenersWindow)
{
    StockWindows::Register();
    EXPECT_TRUE(WindowRegistry::instance().contains("KC_PDD"));
    EXPECT_TRUE(OpenDJForm::HasBillWindow("PDD"));
    EXPECT_TRUE(OpenDJForm::HasBillViewer("PDD"));
    // The window closes by its own button (Alt+E), as every bill window does.
    TFormKC_PDD form;
    auto *exit = form.findChild<QToolButton *>("tbExit");
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->text(), "退出[&E]");
}

VM_INSTANTIATE_DB_TEST(TFormKC_PDDTest);
