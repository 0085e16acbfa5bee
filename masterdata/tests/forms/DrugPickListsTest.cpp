/*
 * Drives the modal pick-lists for batches, drugs, drugs with stock and search matches the way a
 * user would, and checks what the calling functions return. Each DMForm call blocks in its dialog,
 * so a step is scheduled first with whenShown() and then runs inside the dialog's own event loop,
 * where it selects rows, presses keys or clicks and finally closes the window. Results come back
 * through the caller's record, list or row set. The remaining tests build the windows directly and
 * look at the grid, the context menu, the page bar and the stock distribution.
 */
#include "forms/DrugPickListForms.h"
#include "forms/DrugPickLists.h"
#include "TestEnv.h"
#include "forms/DataGrid.h"
#include "forms/Kc006Form.h"

#include <QMenu>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Fixture with five drugs in one category and five batches, all of them of the first drug, so
// lists that depend on stock show a single drug.
class DrugPickListsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (IsSkipped())
            return;
        Db::Connection &db = env->db();
        db.exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('01','西药','*',0,'T')");
        db.exec("insert into BM_YPLB(BM,MC,FL,CC,QY_FLAG) values('0101','抗生素','01',1,'T')");
        const char *names[] = {"阿莫西林胶囊", "头孢克肟片", "布洛芬缓释胶囊", "维生素C片", "板蓝根颗粒"};
        // Codes run from 0101001 to 0101005, the counter being padded to three digits; row n of a
        // list ordered by code is therefore drug n + 1.
        for (int i = 0; i < 5; ++i)
            db.exec("insert into BM_YP(BM,MC,GG,JXMC,SCCJ,JLDW,LB,QY_FLAG,LSJ,PFJ) values(?,?,'0.25g*24粒','胶囊剂',"
                    "'华北制药','盒','0101','T',?,?)",
                    {QString("0101%1").arg(i + 1, 3, 10, QChar('0')), QString::fromUtf8(names[i]), 10 + i, 8 + i});
        // Adds a batch of drug 0101001 in department 01; warehouse, batch number, quantity, expiry
        // and state vary.
        auto stock = [&](const char *ck, const char *batch, double kysl, const char *expiry, int zt) {
            db.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQZ,YXQX,KYSL,CBJJ,ZT) "
                    "values('01',?,?,'0101001',?,?,730,?,6,?)",
                    {ck, QString("仓库") + ck, batch, expiry, kysl, zt});
        };
        // Warehouse 01 gets three batches and 02 two, with 2 + 4 + 5 + 6 + 9 = 26 in all. The
        // first expires on 2024-06-09, one day before the date the batch tests pass in.
        stock("01", "B240609", 2, "2024-06-09 00:00:00", 0);
        stock("01", "B240808", 4, "2024-08-08 00:00:00", 0);
        stock("01", "B240809", 5, "2024-08-09 00:00:00", 0);
        stock("02", "B241206", 6, "2024-12-06 00:00:00", 0);
        stock("02", "B250101", 9, "2025-01-01 00:00:00", 1);
    }
    // Runs `step` on the modal dialog once it is shown.
    template <typename Dialog>
    void whenShown(const std::function<void(Dialog *)> &step)
    {
        // `step` is captured by copy: whenShown() has returned by the time the timer fires, and a
        // reference to its argument would be dangling. The step has to close the dialog, or the
        // call under test does not return.
        QTimer::singleShot(0, [step] {
            auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            step(d);
        });
    }
    // Shows a window for the screenshot tool when VM_SCREENSHOT names its object name.
    static void showFor(QWidget *w)
    {
        if (qEnvironmentVariable("VM_SCREENSHOT") != w->objectName())
            return;
        w->showNormal();
        w->resize(1000, 560);
        // qWait() keeps handling events, so the window is painted while the picture is taken.
        QTest::qWait(4000);
    }
};

TEST_P(DrugPickListsTest, ChooseBatchCopiesBackOnOkOnly)
{
    TChoiceSCPH rec;
    rec.CKBM = "01";
    // A field the dialog does not fill, used to show that the caller's content survives both the
    // cancelled and the accepted call.
    rec.Spare1 = "caller's";
    whenShown<TFormChoiceSCPH>([](TFormChoiceSCPH *d) {
        ASSERT_EQ(d->grid()->dataSet()->rowCount(), 3); // warehouse 01 only
        d->grid()->dataSet()->setCurrentRow(0);         // expired on 2024-06-10
        d->findChild<QPushButton *>("btOK")->click();
        // OK on an expired batch shows a message and leaves the dialog open, so the step must
        // reject it to end the call.
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    EXPECT_FALSE(DMForm::ChooseBatch(rec, "01", "0101001", "XSD", QDate(2024, 6, 10), true));
    EXPECT_EQ(env->prompter().last(), "当前行的药品已过期！");
    // After a cancel the record is as the caller left it: no batch number, and the warehouse still
    // set.
    EXPECT_TRUE(rec.SCPH.isEmpty());
    EXPECT_EQ(rec.CKBM, "01");

    whenShown<TFormChoiceSCPH>([](TFormChoiceSCPH *d) {
        // Row 1 is the batch of 2024-08-08, still valid on 2024-06-10; Enter in the grid accepts
        // it just as OK would.
        d->grid()->dataSet()->setCurrentRow(1);
        QTest::keyClick(d->grid()->view(), Qt::Key_Return);
    });
    ASSERT_TRUE(DMForm::ChooseBatch(rec, "01", "0101001", "XSD", QDate(2024, 6, 10), true));
    EXPECT_EQ(rec.SCPH, "B240808");
    // The expiry comes back as a date alone, without the time part stored in the table.
    EXPECT_EQ(rec.YXQZ, "2024-08-08");
    EXPECT_DOUBLE_EQ(rec.KYSL, 4);
    EXPECT_EQ(rec.Spare1, "caller's");
}

TEST_P(DrugPickListsTest, ChooseDrugsReturnsTickedCodesOnOkOnly)
{
    QStringList list;
    whenShown<TFormChoiceYP>([](TFormChoiceYP *d) {
        ASSERT_EQ(d->pickList().rows().rowCount(), 5);
        // A tick is set before the cancel, so the false result cannot be put down to an empty
        // selection.
        d->pickList().toggleTick(2);
        d->reject();
    });
    EXPECT_FALSE(DMForm::ChooseDrugs(list));

    // The second half starts from an empty list, whatever the cancelled call left in it.
    list.clear();
    whenShown<TFormChoiceYP>([](TFormChoiceYP *d) {
        d->pickList().rows().setCurrentRow(3);
        // The plus key is the whole step: it takes the current row, number 3 with code 0101004,
        // and closes the dialog.
        QTest::keyClick(d->grid()->view(), Qt::Key_Plus);
    });
    ASSERT_TRUE(DMForm::ChooseDrugs(list));
    EXPECT_EQ(list, QStringList{"0101004"});
}

// The tick box of a row ticks and unticks it by click, Space and double click, one row at a
// time; the ticked codes come back in the order they were ticked.
TEST_P(DrugPickListsTest, TickBoxesTickOneRowAtATime)
{
    QStringList list;
    whenShown<TFormChoiceYP>([](TFormChoiceYP *d) {
        d->resize(1000, 600);
        // Cell positions are usable only once the window has been laid out and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        const int tick = d->grid()->gridLayout().indexOfField("XZ");
        ASSERT_GE(tick, 0);
        // The tick column lies in the grid's frozen part, which is a view of its own; clicks sent
        // to the main view would miss it.
        QTableView *frozen = d->grid()->frozenView();
        QAbstractItemModel *m = frozen->model();
        auto cell = [&](int row) { return frozen->visualRect(m->index(row, tick)).center(); };
        // One letter per row from top to bottom: FTFTF means that rows 1 and 3 are ticked.
        auto ticks = [d] {
            QStringList t;
            for (int r = 0; r < d->pickList().rows().rowCount(); ++r)
                t << d->pickList().rows().text(r, "XZ");
            return t.join("");
        };
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell(3));
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell(1));
        EXPECT_EQ(ticks(), "FTFTF");
        // A second click on row 3 takes its tick away and leaves row 1 alone, hence FTFFF.
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell(3));
        EXPECT_EQ(ticks(), "FTFFF");
        // A double click on the box ticks once and does not choose.
        // As the window system delivers it: press, release, double click, release.
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell(4));
        QMouseEvent dbl(QEvent::MouseButtonDblClick, cell(4), frozen->viewport()->mapToGlobal(cell(4)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frozen->viewport(), &dbl);
        QTest::mouseRelease(frozen->viewport(), Qt::LeftButton, {}, cell(4));
        // The first click of the pair has ticked row 4. Had the double click toggled as well, the
        // last letter would be F again.
        EXPECT_EQ(ticks(), "FTFFT");
        EXPECT_TRUE(d->isVisible());
        d->pickList().rows().setCurrentRow(0);
        QTest::keyClick(d->grid()->view(), Qt::Key_Space);
        EXPECT_EQ(ticks(), "TTFFT");
        d->btChooseClick();
    });
    ASSERT_TRUE(DMForm::ChooseDrugs(list));
    // Rows were ticked in the order 3, 1, 4, 0 and row 3 was unticked, which leaves the codes of
    // rows 1, 4 and 0 in that order, not sorted by code.
    EXPECT_EQ(list, (QStringList{"0101002", "0101005", "0101001"}));
}

TEST_P(DrugPickListsTest, ChooseDrugsWithStockKeepsTheCallersTicks)
{
    // The code passed in must show up as a ticked row and come back once, though the step itself
    // ticks nothing.
    QStringList list{"0101001"};
    whenShown<TFormChoiceYP_KC>([](TFormChoiceYP_KC *d) {
        ASSERT_EQ(d->pickList().rows().rowCount(), 1);
        EXPECT_EQ(d->pickList().rows().text(0, "XZ"), "T");
        // Every available batch counts, the stop-sale one too: the batch list refuses it later.
        EXPECT_DOUBLE_EQ(d->pickList().rows().value(0, "SL").toDouble(), 26);
        d->btChooseClick();
    });
    ASSERT_TRUE(DMForm::ChooseDrugsWithStock({"01", "", "PFJ", "XSD", ""}, list));
    EXPECT_EQ(list, QStringList{"0101001"});
}

TEST_P(DrugPickListsTest, DrugMatchesNeedTwoRowsAndCancelClosesTheDataSet)
{
    RowSetModel one;
    one.load(env->db().select("select * from BM_YP where BM='0101001'"));
    // A single row needs no choice: the call returns false without opening a dialog, and the row
    // set stays open.
    EXPECT_FALSE(DMForm::ShowDrugMatches(one, ""));
    EXPECT_TRUE(one.isOpen());

    RowSetModel three;
    three.load(env->db().select("select * from BM_YP where BM<'0101004' order by BM"));
    whenShown<TFormShowYP>([](TFormShowYP *d) { d->reject(); });
    // The result is true for a cancelled choice, and the row set is closed as a second sign of it;
    // false means that the caller may go on with the current row.
    EXPECT_TRUE(DMForm::ShowDrugMatches(three, ""));
    EXPECT_FALSE(three.isOpen());

    RowSetModel again;
    again.load(env->db().select("select * from BM_YP where BM<'0101004' order by BM"));
    whenShown<TFormShowYP>([](TFormShowYP *d) {
        d->grid()->dataSet()->setCurrentRow(2);
        QTest::keyClick(d->grid()->view(), Qt::Key_Return);
    });
    EXPECT_FALSE(DMForm::ShowDrugMatches(again, "PFJ"));
    // The choice is handed back as the current row of the caller's own row set, here row 2 with
    // code 0101003.
    EXPECT_EQ(again.value(again.currentRow(), "BM").toString(), "0101003");
}

// The grid's context menu: the purchase history only with SEE_CB; the code columns have their
// ellipsis buttons.
TEST_P(DrugPickListsTest, ContextMenuOffersTheDrillDownsOfTheCurrentDrug)
{
    for (const bool seeCost : {false, true}) {
        env->dm().SessionOperator.LoginName = "clerk";
        // The rights are set before the window is built, once without and once with SEE_CB.
        env->dm().SessionOperator.QX_QT = seeCost ? "'SEE_CB'" : "";
        QStringList list;
        TFormChoiceYP drugs(&list);
        const GridLayout &g = drugs.grid()->gridLayout();
        for (const char *f : {"JXMC", "CDMC", "SCCJ", "JLDW", "SKBM"})
            EXPECT_TRUE(g.column(g.indexOfField(f)).editButton) << f;
        QStringList captions;
        // The menu blocks like a modal dialog, so its reader is scheduled beforehand and must
        // close the menu. Only then does the emit below return, with the captions filled.
        QTimer::singleShot(0, [&captions] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *a : menu->actions()) {
                captions << a->text();
                EXPECT_TRUE(a->isEnabled());
            }
            menu->close();
        });
        emit drugs.grid()->customContextMenuRequested(QPoint(10, 10));
        QStringList expected = {"销售记录(&X)", "借出记录(&C)", "借入记录(&R)", "库存分布(&F)"};
        if (seeCost)
            expected.prepend("采购记录(&J)");
        EXPECT_EQ(captions, expected);
    }
}

// The stock distribution's "..." picks one drug through the drug pick-list; its total is bold.
TEST_P(DrugPickListsTest, StockDistributionPicksItsDrugThroughThePickList)
{
    TFormKc006 k(nullptr, "", "%");
    const GridLayout &g = k.DBGridEh1->gridLayout();
    EXPECT_TRUE(g.column(g.indexOfField("KCSL")).footerBold);
    whenShown<TFormChoiceYP>([](TFormChoiceYP *d) {
        // Opened from here the pick-list allows one drug, unlike the ticking lists above.
        EXPECT_TRUE(d->pickList().singleSelect());
        d->pickList().rows().setCurrentRow(0);
        d->btChooseClick();
    });
    k.btYPBM->click();
    EXPECT_EQ(k.Edit_YPBM->text(), "0101001");
    EXPECT_EQ(k.Edit_MC->text(), "阿莫西林胶囊");
    // The five batches are summed up by warehouse, three in 01 and two in 02.
    ASSERT_EQ(k.rows().rowCount(), 2); // the two warehouses of department 01
}

// Over many drugs the count comes after the page: the page bar shows it when it arrives.
TEST_P(DrugPickListsTest, PageBarShowsTheCountWhenItArrives)
{
    QStringList list;
    TFormChoiceYP drugs(&list);
    // A limit of 0 makes even these five drugs count in the background, which would otherwise need
    // a large table.
    drugs.pickList().setBackgroundCountFrom(0);
    drugs.pageSizeEdit()->setText("2");
    // Setting the text does not emit editingFinished, so the signal that applies the page size is
    // sent by hand.
    emit drugs.pageSizeEdit()->editingFinished();
    auto *next = drugs.findChild<QPushButton *>("btNext");
    auto *last = drugs.findChild<QPushButton *>("btLast");
    ASSERT_TRUE(next && last);
    EXPECT_EQ(drugs.pageLabel()->text(), "第1页 共?页 记录总数：?");
    // Going forward is possible before the total is known, but the last page is not: its number
    // depends on the count.
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(last->isEnabled());
    // Waits in steps of 5 ms, up to about 20 seconds, and lets the event loop run so that the
    // count can be delivered.
    for (int waited = 0; drugs.pickList().countPending() && waited < 20000; waited += 5)
        QTest::qWait(5);
    EXPECT_EQ(drugs.pageLabel()->text(), "第1页 共3页 记录总数：5");
    EXPECT_TRUE(last->isEnabled());
    last->click();
    // Five drugs at two to a page make three pages, with one drug on the last.
    EXPECT_EQ(drugs.pageLabel()->text(), "第3页 共3页 记录总数：5");
    EXPECT_EQ(drugs.grid()->dataSet()->rowCount(), 1);
}

TEST_P(DrugPickListsTest, WindowsForTheEye)
{
    QStringList list;
    TFormChoiceYP drugs(&list);
    EXPECT_EQ(drugs.windowTitle(), "<<药品资料>>选择");
    drugs.pickList().toggleTick(1);
    showFor(&drugs);

    TFormChoiceSCPH batches(true, QDate(2024, 6, 10), "XSD", "0101001", "", "01");
    // All five batches of both warehouses are listed, the expired one included; an expired batch
    // is refused when chosen, not hidden.
    EXPECT_EQ(batches.grid()->dataSet()->rowCount(), 5);
    showFor(&batches);
}

} // namespace

VM_INSTANTIATE_DB_TEST(DrugPickListsTest);
