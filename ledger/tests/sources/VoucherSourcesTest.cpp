// A generated voucher opens the bill it was made from, from the voucher query and the detail
// ledger: every bookable kind of the account set names a bill the opener knows, and one it does
// not know is told.
#include "TestEnv.h"

#include "OpenDJForm.h"
#include "VoucherGeneration.h"
#include "WindowRegistry.h"
#include "forms/BillFormBase.h"
#include "forms/BookWindow.h"
#include "forms/DataGrid.h"
#include "forms/LedgerWindows.h"
#include "forms/MainForm.h"
#include "forms/MdiTabs.h"
#include "forms/StockWindows.h"
#include "forms/ZW_JzpzQueryForm.h"
#include "forms/ZW_MXZForm.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using vmtest::DbTest;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

// Runs against a real main frame: bills come up as subwindows of its MDI area, where shownBill
// looks for them, while the query and ledger windows made by open() belong to the test itself.
class VoucherSourcesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the main
        // frame would still be built.
        if (IsSkipped())
            return;
        FormDM->WorkDate = QDate(2024, 3, 15);
        StockWindows::Register();
        LedgerWindows::Register();
        main = std::make_unique<TFormMain>();
        main->show();
    }
    void TearDown() override
    {
        // There is no area to empty when SetUp stopped before making the main frame. Bills are
        // closed at their model first, then their windows.
        if (DMForm::MainFrame().Area) {
            for (QMdiSubWindow *w : DMForm::MainFrame().Area->subWindowList())
                if (auto *bill = qobject_cast<BillFormBase *>(w->widget()))
                    bill->model().close();
            DMForm::MainFrame().Area->closeAllSubWindows();
        }
        // Closed subwindows may only be queued for deletion, and no event loop runs here. Sending
        // the queued deletions now destroys them while the main frame and the test database still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        DbTest::TearDown();
    }
    Db::Connection &db() { return env->db(); }
    // Null when the item is not registered or its window is not a W, so the caller checks before
    // use. The caller owns the window.
    template <class W> std::unique_ptr<W> open(const QString &item)
    {
        const TWindowEntry *e = WindowRegistry::instance().find(item);
        return e ? std::unique_ptr<W>(qobject_cast<W *>(e->Create())) : nullptr;
    }
    // Double-clicks the row of the window's list whose `field` holds `value`.
    static void doubleClick(ReportWindow &w, const QString &field, const QString &value)
    {
        // The first matching row wins. Its number in the result set is used as the view's row too,
        // so both must keep the same order.
        RowSetModel &m = w.result();
        int row = -1;
        for (int r = 0; r < m.rowCount() && row < 0; ++r)
            if (m.value(r, field).toString() == value)
                row = r;
        // A fatal assertion leaves only this helper and the calling test runs on, so callers check
        // afterwards what the double click brought up.
        ASSERT_GE(row, 0) << value.toStdString();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTableView *view = w.DBGridEh1->view();
        const QModelIndex index = view->model()->index(row, w.DBGridEh1->gridLayout().indexOfField(field));
        // visualRect is relative to the viewport, so a cell scrolled out of sight would give a
        // point that cannot be clicked.
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // The single click makes the cell the pressed one; the view treats a double click on a
        // cell not pressed before as a plain press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // The bill window the opener brought up, when it shows `id`.
    static BillFormBase *shownBill(const QString &id)
    {
        // Null covers no area, no active subwindow, a window that is not a bill, and a bill with
        // another id.
        QMdiSubWindow *w = DMForm::MainFrame().Area ? DMForm::MainFrame().Area->activeSubWindow() : nullptr;
        auto *form = w ? qobject_cast<BillFormBase *>(w->widget()) : nullptr;
        return form && form->model().billId() == id ? form : nullptr;
    }
    std::unique_ptr<TFormMain> main;
};

TEST_P(VoucherSourcesTest, EveryBookableKindNamesABillTheOpenerKnows)
{
    const Db::Rows kinds = db().select("select ShortName,FullName from GG_PZ where IsVoucher='T' order by ID");
    // With no kinds the loop below would pass without checking anything.
    ASSERT_FALSE(kinds.empty());
    for (const Db::Row &k : kinds) {
        const OpenDJForm::BillKindEntry *entry = OpenDJForm::FindBillKind(k.text("FullName"));
        ASSERT_NE(entry, nullptr) << k.text("FullName").toStdString();
        EXPECT_EQ(entry->Kind, k.text("ShortName").trimmed()) << k.text("FullName").toStdString();
    }
}

TEST_P(VoucherSourcesTest, ACostDifferenceVoucherOpensItsBillFromTheQueryAndTheLedger)
{
    db().exec("update GG_KM set KMBM='5401' where KMMC=?", {S("主营业务成本")});
    db().exec("update GG_KM set KMBM='1243' where KMMC=?", {S("库存商品")});
    db().exec("insert into TZD_ZB(ID,RQ,BMBM,BMMC,ZJE,SH,ZDR,ZY) values('TZ0001','2024-03-10 00:00:00','01',?,40,'T',?,'z')",
              {S("门店"), FormDM->SessionOperator.Name});
    const QString fullName = db().scalar("select FullName from GG_PZ where ShortName='TZD'").toString();
    VoucherGeneration::Generator run(db(), VoucherGeneration::FixedAccounts::Load(db()), FormDM->SessionOperator.Code,
                                     FormDM->SessionOperator.Name);
    run.begin(QDate(2024, 3, 15));
    ASSERT_EQ(run.generate("TZD", fullName), 1);
    // A voucher of a kind this program has no bill of.
    db().exec("insert into JZPZ_ZB(ID,RQ,PZZ,FJS,ZDR,SH,DJLX,DJMC,DJID) values('L1','2024-03-12 00:00:00',?,1,?,'T','LYD',?,'LY01')",
              {S("记帐"), FormDM->SessionOperator.Name, S("领用单")});
    db().exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KMBM,KMQC,JFJE) values('L1',1,'z','5401','5401',?,5)", {S("主营业务成本")});

    auto query = open<TFormZW_JzpzQuery>("ZW_PZCX");
    ASSERT_TRUE(query);
    query->DateTimePicker1->setDate({2024, 3, 1});
    query->DateTimePicker2->setDate({2024, 3, 31});
    query->show();
    query->tbHZClick();
    doubleClick(*query, "DJMC", fullName);
    BillFormBase *bill = shownBill("TZ0001");
    ASSERT_NE(bill, nullptr) << env->prompter().last().toStdString();
    EXPECT_EQ(bill->model().kind().code, "TZD");
    // The bill must be gone before the ledger part: a window left open here would satisfy the last
    // shownBill("TZ0001") even if the ledger opened nothing.
    bill->model().close();
    DMForm::MainFrame().Area->closeAllSubWindows();

    doubleClick(*query, "DJID", "LY01");
    EXPECT_EQ(env->prompter().last(), S("对不起，系统中还没有[领用单]的单据窗口，不能打开该单据！"));

    // The detail ledger of the cost account opens the same bill.
    auto ledger = open<TFormZW_MXZ>("ZW_MXZ");
    ASSERT_TRUE(ledger);
    ledger->DateTimePicker1->setDate({2024, 3, 1});
    ledger->DateTimePicker2->setDate({2024, 3, 31});
    ledger->show();
    QTreeWidgetItem *at = nullptr;
    // The first pass looks for 5 among the top-level nodes, the second for 5401 among the children
    // of 5. Each node is clicked before its children are read, so the walk also holds where the
    // click fills them in.
    for (const QString &code : {QStringLiteral("5"), QStringLiteral("5401")}) {
        QTreeWidgetItem *next = nullptr;
        const int n = at ? at->childCount() : ledger->tv_km->topLevelItemCount();
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem *c = at ? at->child(i) : ledger->tv_km->topLevelItem(i);
            if (BookWindow::nodeCode(c) == code)
                next = c;
        }
        ASSERT_NE(next, nullptr) << code.toStdString();
        at = next;
        ledger->tv_kmClick(at);
    }
    // Calling tv_kmClick directly does not move the tree's current item as a mouse click would, so
    // it is set before the ledger is computed.
    ledger->tv_km->setCurrentItem(at);
    ledger->tbHZClick();
    doubleClick(*ledger, "DJID", "TZ0001");
    ASSERT_NE(shownBill("TZ0001"), nullptr) << env->prompter().last().toStdString();
}

VM_INSTANTIATE_DB_TEST(VoucherSourcesTest);
