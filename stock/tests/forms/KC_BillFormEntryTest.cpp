// The stock bill window driven by keyboard as a clerk enters lines: a batch typed over the
// proposed one is the batch posted, typed initials that match several drugs open the match list
// of those with stock, a changed department is the one the bill names, and the lending bill's
// partner typed by its initials fills the header.
#include "forms/KC_BillForm.h"

#include "StockBillTest.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickListForms.h"
#include "forms/StockWindows.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

// Drives the bill window through key events and checks the bill model, the prompter's last message
// and the stock rows after posting. prepare() seeds two departments, each with its own warehouse
// and keeper, so a value taken from the wrong one shows. The static helpers open a new bill, type
// into a cell or box, and arm a handler for a dialog that the typing will open. That handler has
// to be armed first, because the typing does not return while a modal dialog is up.
class TFormKC_BillEntryTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.ALLOW_FKC = false;
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T'),('02','门店','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0201','门店仓库','02','T')");
        db().exec("insert into BM_YG(BM,MC,GW,BMBM,QY_FLAG) values('0000','管理员','库管岗','01','T'),('0002','张三','库管岗','02','T')");
        // The three initials share AMXL, so typing that matches several drugs. Y004 gets no stock
        // row here, which keeps it out of a list limited to drugs with stock.
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','AMXLJN','01','A',720,2,'T'),('Y003','阿莫西林颗粒','AMXLKL','01','A',720,4,'T'),"
                  "('Y004','阿莫西林片','AMXLP','01','A',720,1,'T')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,LLR,XYTS,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('K01','康民大药房','KMDYF',2,'02','0002',30,0,0,0,0,0,'T')");
        // B2 and B9 differ in cost and expiry, so a line shows by its price and date which batch
        // it took. S1 is the same drug in the other department.
        addStock("01", "0101", "Y001", "B2", 10, 3, QDate::currentDate().addMonths(6));
        addStock("01", "0101", "Y001", "B9", 5, 5, QDate(2030, 1, 1));
        addStock("01", "0101", "Y003", "K1", 5, 4, QDate::currentDate().addMonths(9));
        addStock("02", "0201", "Y001", "S1", 8, 2, QDate::currentDate().addMonths(9));
    }
    void addStock(const QString &department, const QString &warehouse, const QString &drug, const QString &batch,
                  double quantity, double cost, const QDate &expires)
    {
        // The value is quantity times cost, 10 × 3 = 30 for B2, and the available quantity equals
        // the one on hand. A quantity of 0 therefore gives a value of 0; a test that needs
        // otherwise updates the row afterwards.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                  "values(?,?,'仓库',?,?,720,?,?,?,?,?,0,0,0,0)",
                  {department, warehouse, drug, batch, QDateTime(expires, QTime()), quantity, quantity, quantity * cost, cost});
    }
    // Types `text` into the cell of `field` on line `row` and presses Enter.
    static void typeInto(TFormKC_Bill &form, int row, const char *field, const QString &text)
    {
        QTableView *view = form.lineGrid()->view();
        const int column = form.lineGrid()->gridLayout().indexOfField(field);
        // A failed ASSERT leaves just this helper, not the test that called it, which goes on to
        // its own checks.
        ASSERT_GE(column, 0) << field;
        QApplication::setActiveWindow(&form);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, column));
        QTest::keyClick(view, Qt::Key_F2);
        // A frozen column's editor opens on the frozen overlay.
        QLineEdit *editor = nullptr;
        // The search covers the grid's whole child tree, so it finds the editor on either view;
        // hidden line edits are skipped.
        for (QLineEdit *e : form.lineGrid()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << field;
        // Selecting the old value makes the typed text replace it instead of extending it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20); // the delegate commits on a queued call
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Runs `step` on the modal dialog once it is shown (the typing before it runs its own events).
    template <typename Dialog>
    static void whenShown(std::function<void(Dialog *)> step)
    {
        // The typing blocks inside the dialog's own event loop, and the timer still fires there.
        // Since the type is tested on each tick, another modal window is left alone and the wait
        // goes on.
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, step] {
            if (auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
                // The timer stops before the step runs, since the step's key events can spin the
                // event loop and would otherwise start it again. deleteLater is used because the
                // running lambda, with step in it, belongs to the timer's connection.
                timer->stop();
                timer->deleteLater();
                step(d);
            }
        });
        timer->start(10);
    }
    // When the drug match list comes up: the drugs it offers into `offered`, and the second chosen.
    static void chooseTheSecondMatch(QStringList &offered)
    {
        // offered is held by reference, so it must outlive the dialog. The template argument is
        // spelled out because it cannot be deduced from a lambda through std::function.
        whenShown<TFormShowYP>([&offered](TFormShowYP *d) {
            const RowSetModel &rows = *d->grid()->dataSet();
            // The drugs are read before Return closes the list. Down moves from the first row to
            // the second, so the pick differs from a default choice.
            for (int r = 0; r < rows.rowCount(); ++r)
                offered << rows.value(r, "BM").toString();
            QTest::keyClick(d->grid()->view(), Qt::Key_Down);
            QTest::keyClick(d->grid()->view(), Qt::Key_Return);
        });
    }
    // The window of menu item `item` as the program registers it, showing a new bill.
    static void openNewBill(const char *item, std::unique_ptr<QWidget> &window, TFormKC_Bill *&form)
    {
        StockWindows::Register();
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        ASSERT_NE(entry, nullptr) << item;
        // window owns the created widget; form merely points to it and is valid as long as window
        // holds it.
        window.reset(entry->Create());
        form = qobject_cast<TFormKC_Bill *>(window.get());
        ASSERT_NE(form, nullptr) << item;
        newBill(*form);
    }
    static void newBill(TFormKC_Bill &form)
    {
        form.show();
        // Focus and key events need a window that is really on screen, so its exposure is awaited
        // before the first click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.findChild<QToolButton *>("tbADD")->click();
        ASSERT_TRUE(form.model().isNew());
    }
};

TEST_P(TFormKC_BillEntryTest, ABatchTypedLastIsTheBatchPostedWithItsOwnCostAndExpiry)
{
    TFormKC_Bill form(QStringLiteral("BSD"));
    newBill(form);
    BillModel &m = form.model();
    typeInto(form, 0, "YPBM", "Y001");
    ASSERT_EQ(m.lines().value(0, "SCPH").toString(), "B2") << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(m.lines().value(0, "DJ").toDouble(), 3);
    // Overwriting the proposed B2 must bring B9's own data along: a quantity of 1 at cost 5 gives
    // JE 5, where B2's cost would leave 3.
    typeInto(form, 0, "SCPH", "B9");
    EXPECT_EQ(m.lines().value(0, "SCPH").toString(), "B9");
    EXPECT_EQ(Db::toDateTime(m.lines().value(0, "YXQZ")).date(), QDate(2030, 1, 1));
    EXPECT_DOUBLE_EQ(m.lines().value(0, "JE").toDouble(), 5);

    form.findChild<QToolButton *>("tbSave")->click();
    ASSERT_EQ(prompter().last(), "保存成功！");
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    // B9 held 5 pieces worth 25; posting one at 5 leaves 4 worth 20, and B2 keeps its 10.
    const Db::Row b9 = stock("Y001", "B9");
    EXPECT_DOUBLE_EQ(b9.number("KCSL"), 4);
    EXPECT_DOUBLE_EQ(b9.number("KCJE"), 20);
    EXPECT_EQ(Db::toDateTime(b9.value("YXQZ")).date(), QDate(2030, 1, 1));
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCSL"), 10);
}

TEST_P(TFormKC_BillEntryTest, TypedInitialsOfSeveralDrugsOpenTheListOfThoseWithStock)
{
    TFormKC_Bill form(QStringLiteral("BSD"));
    newBill(form);
    BillModel &m = form.model();
    QStringList offered;
    chooseTheSecondMatch(offered);
    typeInto(form, 0, "YPBM", "amxl");
    EXPECT_EQ(offered, (QStringList{"Y001", "Y003"})) << "the tablet without stock is not offered";
    EXPECT_EQ(m.lines().value(0, "YPBM").toString(), "Y003");
    EXPECT_EQ(m.lines().value(0, "SCPH").toString(), "K1");

    // Initials typed into the barcode box open the same list; Escape there adds nothing.
    whenShown<TFormShowYP>([](TFormShowYP *d) { QTest::keyClick(d, Qt::Key_Escape); });
    typeInto(form.findChild<QLineEdit *>("Edit_Codebar"), "amxl");
    // The two lines are the filled one and an empty one; the empty YPBM shows that Escape put no
    // drug there.
    ASSERT_EQ(m.lines().rowCount(), 2);
    EXPECT_EQ(m.lines().value(1, "YPBM").toString(), "");
    EXPECT_EQ(m.lines().value(0, "YPBM").toString(), "Y003");
}

TEST_P(TFormKC_BillEntryTest, AChangedDepartmentIsTheOneTheBillNamesAndPosts)
{
    TFormKC_Bill form(QStringLiteral("BSD"));
    newBill(form);
    BillModel &m = form.model();
    auto *department = form.findChild<QComboBox *>("DBLookupComboboxEh_BM");
    ASSERT_NE(department, nullptr);
    department->setFocus();
    // Down moves the combo box from 01 to 02. The keeper of 01 may not stay on the bill, while the
    // warehouse is set at once, 0201 being the one seeded for department 02.
    QTest::keyClick(department, Qt::Key_Down);
    ASSERT_EQ(m.header().value(0, "BMBM").toString(), "02");
    EXPECT_EQ(m.header().value(0, "BMMC").toString(), "门店");
    EXPECT_EQ(m.header().value(0, "JBRBM").toString(), "") << "the keeper of the other department is dropped";
    EXPECT_EQ(m.header().value(0, "CKBM").toString(), "0201");
    auto *keeper = form.findChild<QComboBox *>("DBLookupComboboxEh_JBR");
    keeper->setFocus();
    QTest::keyClick(keeper, Qt::Key_End);
    ASSERT_EQ(m.header().value(0, "JBRBM").toString(), "0002");
    EXPECT_EQ(m.header().value(0, "JBRMC").toString(), "张三");

    typeInto(form, 0, "YPBM", "Y001");
    // S1 is stocked in 0201 alone, so getting this batch proves that the search follows the new
    // department.
    ASSERT_EQ(m.lines().value(0, "SCPH").toString(), "S1") << prompter().last().toStdString();
    // btOK is pressed without saving first, and the header is then found in BSD_ZB, so auditing a
    // new bill stores it as well. The stock goes from 8 to 7.
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    const Db::Row stored = db().first("select BMBM,BMMC,JBRMC from BSD_ZB where ID=?", {m.billId()});
    EXPECT_EQ(stored.text("BMMC"), "门店");
    EXPECT_EQ(stored.text("JBRMC"), "张三");
    EXPECT_DOUBLE_EQ(db().first(StockPosting::kRowLookup, {"02", "0201", "Y001", "S1"}).number("KCSL"), 7);
}

TEST_P(TFormKC_BillEntryTest, ALendingPartnerTypedByItsInitialsFillsTheHeader)
{
    TFormKC_Bill form(QStringLiteral("OCD"));
    newBill(form);
    BillModel &m = form.model();
    auto *partner = form.findChild<QLineEdit *>("DBEdit_DW");
    auto *name = form.findChild<QLineEdit *>("DBEdit_DWMC");
    ASSERT_TRUE(partner && name);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(m.header().value(0, "BMBM").toString(), "") << "the department comes with the partner";

    // The match ignores case: kmd finds KMDYF. K01 names department 02 and keeper 0002 in LLBM and
    // LLR, and both reach the header together with their names.
    typeInto(partner, "kmd");
    EXPECT_EQ(m.header().value(0, "DWBM").toString(), "K01");
    EXPECT_EQ(name->text(), "康民大药房");
    EXPECT_EQ(m.header().value(0, "BMBM").toString(), "02");
    EXPECT_EQ(m.header().value(0, "BMMC").toString(), "门店");
    EXPECT_EQ(m.header().value(0, "JBRBM").toString(), "0002");
    EXPECT_EQ(m.header().value(0, "JBRMC").toString(), "张三");
    EXPECT_EQ(form.findChild<QComboBox *>("DBLookupComboboxEh_BM")->currentText(), "门店");
    EXPECT_EQ(form.findChild<QComboBox *>("DBLookupComboboxEh_JBR")->currentText(), "张三");

    // A partner not found: warned, cleared, the defaults back, the focus stays for another try.
    typeInto(partner, "zzz");
    EXPECT_EQ(prompter().last(), "无符合条件的往来单位！");
    EXPECT_EQ(m.header().value(0, "DWBM").toString(), "");
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(m.header().value(0, "BMBM").toString(), "01");
    // The focus is checked after pending events have run, so a late focus change would be noticed.
    QApplication::processEvents();
    EXPECT_TRUE(partner->hasFocus());
}

TEST_P(TFormKC_BillEntryTest, TheLoanTypeIsAGroupOfItsOwnItemsThatWritesItsIndex)
{
    for (const char *code : {"ORD", "OCD"}) {
        TFormKC_Bill form(QString::fromLatin1(code));
        auto *group = form.findChild<QGroupBox *>("RadioGroup1");
        ASSERT_NE(group, nullptr) << code;
        // The position of a button in this list is the value expected in LX: 0 for the first, 1
        // for the second.
        const QList<QRadioButton *> items = group->findChildren<QRadioButton *>();
        ASSERT_EQ(items.size(), 2) << code;
        const bool in = QLatin1String(code) == QLatin1String("ORD");
        EXPECT_EQ(group->title(), in ? "入库类型" : "出库类型");
        EXPECT_EQ(items[0]->text(), in ? "借入" : "借出");
        EXPECT_EQ(items[1]->text(), in ? "还回" : "归还");
        EXPECT_FALSE(group->isEnabled()) << "no bill open";

        newBill(form);
        BillModel &m = form.model();
        EXPECT_TRUE(group->isEnabled());
        EXPECT_TRUE(items[0]->isChecked()) << "the first item is preselected";
        EXPECT_EQ(m.header().value(0, "LX").toString(), "0");
        items[1]->click();
        EXPECT_EQ(m.header().value(0, "LX").toString(), "1");
        // Going back to the first item proves that 0 is written again, not just left over from the
        // new bill.
        items[0]->click();
        EXPECT_EQ(m.header().value(0, "LX").toString(), "0");
    }
}

// The split bill opened from its menu item: initials of several drugs in the source box offer
// the match list, and a batch typed that the warehouse does not hold is taken as typed, without
// dates, at the drug's purchase price.
TEST_P(TFormKC_BillEntryTest, TheSplitSourceOffersTheMatchesAndATypedBatchNeedsNoStockRow)
{
    // Y003 gets a single split rule, into Y004, hence the one target line once Y003 is chosen.
    db().exec("insert into YP_SPLIT(YPBM,SPLIT_YPBM,YPMC,JLDW,SPLIT_NUM,CBBL) values('Y003','Y004','阿莫西林片','片',10,100)");
    std::unique_ptr<QWidget> window;
    TFormKC_Bill *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewBill("KC_CLD", window, form));
    BillModel &m = form->model();
    m.header().edit(0, "JBRBM", "0000");
    QStringList offered;
    chooseTheSecondMatch(offered);
    typeInto(form->findChild<QLineEdit *>("DBEdit_BM"), "amxl");
    EXPECT_EQ(offered, (QStringList{"Y001", "Y003"}));
    ASSERT_EQ(m.header().value(0, "YPBM").toString(), "Y003") << prompter().last().toStdString();
    EXPECT_EQ(m.header().value(0, "SCPH").toString(), "K1");
    ASSERT_EQ(m.lines().rowCount(), 1);

    // Cleared so that the empty prompter expected below speaks for the typed batch alone.
    prompter().clear();
    typeInto(form->findChild<QLineEdit *>("DBEdit_PH"), "N7");
    EXPECT_TRUE(prompter().empty()) << prompter().last().toStdString();
    EXPECT_EQ(m.header().value(0, "SCPH").toString(), "N7");
    EXPECT_FALSE(Db::toDateTime(m.header().value(0, "YXQZ")).isValid());
    // 4 is the purchase price JJ of Y003, and the single target line carries the whole of it.
    EXPECT_DOUBLE_EQ(m.header().value(0, "DJ").toDouble(), 4);
    ASSERT_EQ(m.lines().rowCount(), 1);
    EXPECT_EQ(m.lines().value(0, "SCPH").toString(), "N7");
    EXPECT_DOUBLE_EQ(m.lines().value(0, "JE").toDouble(), 4);

    // Closed without a choice, the match list leaves the bill as it was.
    whenShown<TFormShowYP>([](TFormShowYP *d) { QTest::keyClick(d, Qt::Key_Escape); });
    typeInto(form->findChild<QLineEdit *>("DBEdit_BM"), "amxl");
    // Y001 is the first match offered, so a list closed with Escape must not fall back to it.
    EXPECT_NE(m.header().value(0, "YPBM").toString(), "Y001");
}

// A new cost difference of a department with one warehouse gets that warehouse and, with it,
// the lines of its batches left with a value and no quantity.
TEST_P(TFormKC_BillEntryTest, ANewCostDifferenceOfAOneWarehouseDepartmentListsItsResidualValues)
{
    addStock("01", "0101", "Y004", "Z1", 0, 0, QDate::currentDate().addMonths(9));
    // addStock computes a value of 0 for a quantity of 0, so the leftover 3.5 is written
    // afterwards. It must be there before the new bill is opened, which is when the lines are
    // listed; the batches with stock stay out, leaving one line.
    db().exec("update KC_KCDTB set KCJE=3.5 where YPBM='Y004' and SCPH='Z1'");
    std::unique_ptr<QWidget> window;
    TFormKC_Bill *form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewBill("KC_TZD", window, form));
    BillModel &m = form->model();
    EXPECT_EQ(m.header().value(0, "CKBM").toString(), "0101");
    ASSERT_EQ(m.lines().rowCount(), 1) << prompter().last().toStdString();
    EXPECT_EQ(m.lines().value(0, "YPBM").toString(), "Y004");
    EXPECT_DOUBLE_EQ(m.lines().value(0, "JE").toDouble(), 3.5);
    m.header().edit(0, "JBRBM", "0000");
    form->findChild<QToolButton *>("tbSave")->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
}

VM_INSTANTIATE_DB_TEST(TFormKC_BillEntryTest);
