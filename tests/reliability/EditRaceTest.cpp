// A member, partner or stock row open in its window while a counter's sale or a receipt moves its
// balance: the window's save writes only what the user changed, a counter by what was typed, so
// the posting's change stays and the account set still agrees with its bills.
#include "Consistency.h"
#include "CounterWork.h"
#include "BillModel.h"
#include "MemberManager.h"
#include "RetailSale.h"
#include "PartnerEditors.h"
#include "StockRowEditor.h"
#include "TestEnv.h"

namespace {

// Fixture for a save that races a posting. SetUp receives 50 of each drug in batch B1 and puts
// member M01 and supplier G01 into categories that the editors can list. The tests then keep one
// order: load the window, type into it, post a bill through `counter` or a sale of their own,
// save, and compare the stored row with what the posting left. Loading after the posting would
// show the window the new balances and prove nothing.
class EditRaceTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is asked for again here
        // before `env` is used.
        if (IsSkipped())
            return;
        ASSERT_EQ(CounterWork::OpenDay(env->dm(), {"B1"}, 50), QString());
        // Category 901 takes the member and 101 the supplier; the supplier tests select 101 by
        // this code before they look for G01.
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('901','金卡',3,'*',0,'T'),('101','供货商',1,'*',0,'T')");
        db().exec("update BM_WLDW set LB='901' where BM='M01'");
        db().exec("update BM_WLDW set LB='101' where BM='G01'");
        env->dm().SessionOperator.LoginName = "admin"; // may type the balances
    }
    Db::Connection &db() { return env->db(); }
    // Searches the loaded rows by code. It gives -1 when the code is not among them, so callers
    // check the result before using it as a row index.
    static int rowOf(RowSetModel &rows, const QString &code)
    {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, "BM").toString() == code)
                return r;
        return -1;
    }
    // Edits through the model's setData, the route a grid cell takes, so that the window's own
    // reactions to typing run too. False means the edit was refused.
    static bool type(RowSetModel &rows, int row, const QString &field, const QVariant &value)
    {
        return rows.setData(rows.index(row, rows.indexOfField(field)), value, Qt::EditRole);
    }
    // Reads the stored row afresh and never the editor's copy, which is still the old one after a
    // posting. Members and suppliers share this table.
    Db::Row partner(const QString &code) { return db().first("select * from BM_WLDW where BM=?", {code}); }
    CounterWork::Counter counter{"01", 1};
};

} // namespace

TEST_P(EditRaceTest, AMemberEditedWhileASaleMovesItsTotalsKeepsTheSalesChange)
{
    MemberEditor editor;
    ASSERT_TRUE(editor.refresh(1));
    const int row = rowOf(editor.rows(), "M01");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(type(editor.rows(), row, "MC", "张明明"));
    ASSERT_TRUE(type(editor.rows(), row, "SJ", "13900000000"));

    ASSERT_TRUE(counter.Sell()) << counter.refusal().toStdString(); // at another counter, meanwhile
    const Db::Row sold = partner("M01");
    // Without points gained by this very member the comparisons below would hold even for a save
    // that overwrote the totals.
    ASSERT_GT(sold.number("LJJF"), 0);

    ASSERT_TRUE(editor.save()) << env->prompter().last().toStdString();
    const Db::Row saved = partner("M01");
    EXPECT_EQ(saved.text("MC"), "张明明");
    EXPECT_EQ(saved.text("SJ"), "13900000000");
    // The window loaded these totals before the sale. Had the save written its whole row back,
    // they would fall back to the values from before the sale.
    for (const char *total : {"LJXF", "LJJF", "SYJF", "DXJF", "CARD_YE"})
        EXPECT_DOUBLE_EQ(saved.number(total), sold.number(total)) << total;
    EXPECT_TRUE(Consistency::Differences().isEmpty()) << Consistency::Differences().join('\n').toStdString();
}

TEST_P(EditRaceTest, ASupplierEditedWhileAReceiptMovesItsPayableKeepsTheReceiptsChange)
{
    PartnerEditor editor;
    ASSERT_TRUE(editor.setKind(1));
    editor.setCategory("101", "101.供货商");
    editor.loadPage(1);
    const int row = rowOf(editor.rows(), "G01");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(type(editor.rows(), row, "LXR", "李四"));

    ASSERT_TRUE(counter.Receive("Y003", "B1", 10)) << counter.refusal().toStdString();
    const Db::Row received = partner("G01");
    // Shows that the receipt reached the payable before the save: 150 packs at 2.00 make 300, and
    // 10 more make 320. A save of the stale row would bring back 300.
    ASSERT_DOUBLE_EQ(received.number("YINFYE"), 320); // 3 × 50 and 10 at 2.00

    ASSERT_TRUE(editor.save()) << env->prompter().last().toStdString();
    const Db::Row saved = partner("G01");
    EXPECT_EQ(saved.text("LXR"), "李四");
    for (const char *balance : {"YINSYE", "YUSYE", "YINFYE", "YUFYE", "WLYE"})
        EXPECT_DOUBLE_EQ(saved.number(balance), received.number(balance)) << balance;
    EXPECT_TRUE(Consistency::Differences().isEmpty()) << Consistency::Differences().join('\n').toStdString();
}

TEST_P(EditRaceTest, ABalanceTypedWhileAPostingMovesItMovesByWhatWasTyped)
{
    // The administrator corrects a balance by what he sees; a posting meanwhile keeps its change.
    const struct {
        const char *what;
        const char *code;
        // Differences, not final values. If the window shows 40 points, 100 here means that 140 is
        // typed; if the sale has meanwhile made them 47, 147 must be stored.
        QHash<QString, double> typed;   // onto the value shown
        QHash<QString, double> follows; // moved along with it by the window
    } cases[] = {
        {"a member's points and card", "M01", {{"LJJF", 100}, {"CARD_YE", -20}, {"YUSYE", 5}}, {{"SYJF", 100}}},
        {"a supplier's payable", "G01", {{"YINFYE", 30}}, {}},
    };
    // Every balance is compared, also those nobody typed: a column missing from both hashes yields
    // 0 there and so must equal its posted value.
    const QStringList all{"LJXF", "LJJF", "SYJF", "DXJF", "CARD_CZ", "CARD_XF", "CARD_YE",
                          "YINSYE", "YUSYE", "YINFYE", "YUFYE", "WLYE"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const bool member = QString(c.code) == "M01";
        MemberEditor members;
        PartnerEditor suppliers;
        if (member) {
            ASSERT_TRUE(members.refresh(1));
        } else {
            ASSERT_TRUE(suppliers.setKind(1));
            suppliers.setCategory("101", "101.供货商");
            suppliers.loadPage(1);
        }
        // The cast gives both branches the common base type, so the reference binds to the chosen
        // editor itself; the two editor classes alone have no common type for the conditional.
        CodeTableEditor &editor = member ? static_cast<CodeTableEditor &>(members) : suppliers;
        const int row = rowOf(editor.rows(), c.code);
        ASSERT_GE(row, 0);
        // The sum is built from the value the window shows, before the posting below changes the
        // stored one.
        for (auto t = c.typed.begin(); t != c.typed.end(); ++t)
            ASSERT_TRUE(type(editor.rows(), row, t.key(), editor.rows().value(row, t.key()).toDouble() + t.value())) << t.key().toStdString();

        if (member) {
            ASSERT_TRUE(counter.Sell()) << counter.refusal().toStdString();
        } else {
            ASSERT_TRUE(counter.Receive("Y003", "B1", 10)) << counter.refusal().toStdString();
        }
        // Read between the posting and the save, this row is the base onto which the typed
        // differences are added.
        const Db::Row posted = partner(c.code);

        ASSERT_TRUE(editor.save()) << env->prompter().last().toStdString();
        const Db::Row saved = partner(c.code);
        for (const QString &column : all)
            EXPECT_NEAR(saved.number(column), posted.number(column) + c.typed.value(column) + c.follows.value(column), 1e-6)
                << column.toStdString();
    }
}

TEST_P(EditRaceTest, AStockRowCorrectedWhileASaleTakesFromItKeepsTheSaleAndTheCorrection)
{
    const struct {
        const char *what;
        double correction; // typed onto the stock quantity shown
    } cases[] = {{"the shelf only", 0}, {"a pack found missing", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so that a correction left by an earlier case is not counted as
        // a difference again.
        const Consistency::Baseline before = Consistency::Take();
        StockRowEditor editor;
        editor.open({"01", "0101", "Y001", "B1"});
        RowSetModel &rows = editor.rows();
        ASSERT_EQ(rows.rowCount(), 1);
        rows.setCurrentRow(0);
        // The quantity as the window knows it. The 50 received become 48 after the first case, and
        // 48 - 2 - 1 = 45 after the second.
        const double shown = rows.value(0, "KCSL").toDouble();
        // The shelf text differs from case to case ("A-0", then "A--1"), so each save has a change
        // to write even when the quantity is left alone.
        ASSERT_TRUE(rows.setText(0, "HWBH", QString("A-%1").arg(c.correction)));
        // With no correction the quantity stays untouched rather than being retyped unchanged, so
        // the save has no reason to write that column.
        if (c.correction != 0) {
            ASSERT_TRUE(rows.setText(0, "KCSL", QString::number(shown + c.correction)));
        }

        // at the counter, meanwhile: two of the batch
        BillModel model(RetailSale::Kind());
        RetailSale::Services services;
        // Takes the place of the payment step: it copies YJS into SK and returns whether the edit
        // was accepted, so the commit runs without a cashier.
        services.takePayment = [](RetailSale &r) { return r.model().header().edit(0, "SK", r.model().header().value(0, "YJS")); };
        RetailSale *sale = new RetailSale(model, {}, std::move(services));
        ASSERT_TRUE(sale->newBill());
        ASSERT_EQ(sale->sale().barcodeEntered(CounterWork::kDrugs[0].barcode), SalesOutbound::BoxResult::Drug);
        model.lines().edit(0, "XS", 2);
        ASSERT_TRUE(sale->commit()) << env->prompter().last().toStdString();

        editor.save(QDate());
        const Db::Row saved = db().first("select * from KC_KCDTB where YPBM='Y001' and SCPH='B1'");
        EXPECT_DOUBLE_EQ(saved.number("KCSL"), shown - 2 + c.correction);
        // The second quantity column has to follow both movements as well, the sale's and the
        // correction's.
        EXPECT_DOUBLE_EQ(saved.number("KYSL"), shown - 2 + c.correction);
        EXPECT_EQ(saved.text("HWBH"), QString("A-%1").arg(c.correction));
        // beyond the bills the row moved by the correction alone
        const QStringList moved = Consistency::Differences(before);
        // The sale is explained by its bill and the shelf is no balance, so only the typed pack
        // remains as a single difference.
        EXPECT_EQ(moved.size(), c.correction == 0 ? 0 : 1) << moved.join('\n').toStdString();
    }
}

// TEST_P bodies run only through an instantiation, so without this line none of the tests above
// would be carried out.
VM_INSTANTIATE_DB_TEST(EditRaceTest);
