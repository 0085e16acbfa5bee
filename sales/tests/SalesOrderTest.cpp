// The sales order from entry to delivery: its audit reserving the ordered goods (available stock
// falls, stock on hand does not) and booking the advance, a sale made from it taking its lines
// from batches with available stock only and consuming the reservation, the open quantities the
// reservation view lists, and the refusals of the un-audit.
#include "SalesTestBase.h"

#include "SaleSourceLines.h"
#include "SalesOrder.h"

#include <memory>

namespace {

// Holds a bill model and the rules object built on it. The model sits on the heap, so the
// reference `order` was constructed with stays valid when the struct is returned or moved. The raw
// pointer must not be used once `model` is gone.
struct Order {
    std::unique_ptr<BillModel> model;
    SalesOrder *order = nullptr;
};

// The same pairing for a sale: `sale` works on `*model` and is not deleted by the tests, so keep
// the struct alive for as long as either pointer is used.
struct Sale {
    std::unique_ptr<BillModel> model;
    SalesOutbound *sale = nullptr;
};

} // namespace

// Fixture with 19 pieces of Y001 in department 01. The helpers report through EXPECT_, because
// gtest's ASSERT_ macros cannot be used in functions that return a value; a failed step therefore
// shows up again in the checks that follow it.
class SalesOrderTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        const QDate today = QDate::currentDate();
        // The three batches expire in the order B1, B2, B3, which is the order the sale lines are
        // expected to take them in. Their sizes 4, 5 and 10 make the 19 that the expected figures
        // below start from, so a changed quantity here shifts nearly every test.
        addStock("B1", 4, today.addMonths(9), 2);
        addStock("B2", 5, today.addMonths(15), 3);
        addStock("B3", 10, today.addMonths(19), 2.5);
    }

    // A new order to K01 with a line of each quantity, `drug` typed on each.
    Order orderOf(const QList<std::pair<QString, double>> &lines, double advance = 0)
    {
        Order o;
        o.model = std::make_unique<BillModel>(SalesOrder::Kind());
        o.order = new SalesOrder(*o.model);
        EXPECT_TRUE(o.model->addNew());
        o.model->header().edit(0, "DWBM", "K01");
        EXPECT_EQ(o.model->header().text("DWBM"), "K01");
        BillRowSet &rows = o.model->lines();
        for (int i = 0; i < lines.size(); ++i) {
            // A new bill already has its first line, so only the second and later entries append
            // one. Appending for every entry would leave an empty line at the top.
            const int row = i == 0 ? 0 : o.model->appendLine();
            rows.setCurrentRow(row);
            rows.edit(row, "YPBM", lines[i].first);
            // Reading the drug back shows that the lookup accepted it; the prompter's last text
            // gives the reason if it did not.
            EXPECT_EQ(rows.value(row, "YPBM").toString(), lines[i].first) << prompter().last().toStdString();
            rows.edit(row, "SL", QString::number(lines[i].second));
        }
        if (advance > 0)
            o.model->header().edit(0, "YJS", QString::number(advance));
        return o;
    }
    Order auditedOrder(double quantity)
    {
        // One line of Y001 without an advance. The order can exceed the stock: a test below audits
        // 21 against 19 on hand.
        Order o = orderOf({{"Y001", quantity}});
        EXPECT_TRUE(o.model->audit()) << prompter().last().toStdString();
        return o;
    }
    Sale saleFromOrder(const QString &orderId)
    {
        // The sale comes back filled but neither saved nor audited, so a test can still change its
        // lines before posting.
        Sale s;
        s.model = std::make_unique<BillModel>(SalesOutbound::Kind());
        s.sale = new SalesOutbound(*s.model);
        EXPECT_TRUE(s.model->addNew());
        s.model->header().edit(0, "DWBM", "K01");
        SaleSourceLines(*s.sale).copyFromOrder(orderId);
        return s;
    }
    Db::Row reservation(const QString &orderId)
    {
        // An order's reservation is a stock row without a warehouse (CKBM empty) that carries the
        // order's id in SCPH, the column that holds the batch number on ordinary rows.
        return db().first("select YDSL,KYSL,CKMC from KC_KCDTB where BMBM='01' and CKBM='' and YPBM='Y001' and SCPH=?", {orderId});
    }
    // The sum takes in the reservation rows, whose KYSL is negative: 19 in the batches and -8
    // reserved give 11 available.
    double departmentAvailable() { return db().scalar("select sum(KYSL) from KC_KCDTB where BMBM='01' and YPBM='Y001'").toDouble(); }
    // On hand must not move with a reservation, so this sum stays at 19 until a sale is audited.
    double departmentOnHand() { return db().scalar("select sum(KCSL) from KC_KCDTB where BMBM='01' and YPBM='Y001'").toDouble(); }
    // The batches and quantities of the sale's lines, in line order.
    static QList<std::pair<QString, double>> batchesOf(BillRowSet &lines)
    {
        // A line that no batch could cover comes out with an empty batch string, as in {"", 2}.
        QList<std::pair<QString, double>> out;
        for (int row = 0; row < lines.rowCount(); ++row)
            out << std::pair{lines.value(row, "SCPH").toString(), lines.value(row, "SL").toDouble()};
        return out;
    }
};

TEST_P(SalesOrderTest, TheAuditReservesTheOrderedGoodsAndBooksTheAdvanceAndTheCancelTakesBothBack)
{
    // Two lines of the same drug share one reservation row; the uncosted line reserves nothing.
    Order o = orderOf({{"Y001", 3}, {"Y001", 5}, {"Y002", 2}}, 10);
    ASSERT_TRUE(o.model->audit()) << prompter().last().toStdString();
    const QString id = o.model->billId();
    // 3 + 5 from the two Y001 lines; the same 8 appears negated as the row's available quantity.
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 8);
    EXPECT_DOUBLE_EQ(reservation(id).number("KYSL"), -8);
    EXPECT_EQ(reservation(id).text("CKMC"), "预定");
    EXPECT_DOUBLE_EQ(departmentAvailable(), 19 - 8);
    EXPECT_DOUBLE_EQ(departmentOnHand(), 19);
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where YPBM='Y002'").toInt(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select YUSYE from BM_WLDW where BM='K01'").toDouble(), 10);
    EXPECT_DOUBLE_EQ(db().scalar("select WJS from XDD_ZB where ID=?", {id}).toDouble(), 10);
    // The reservation is pooled per drug, but the open quantity is kept per order line: the second
    // line keeps its own 5.
    EXPECT_DOUBLE_EQ(db().scalar("select WFSL from XDD_MX where ID=? and NB=2", {id}).toDouble(), 5);

    // The cancel must undo both effects, the 8 reserved and the 10 booked to the customer's
    // balance.
    ASSERT_TRUE(o.model->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 0);
    EXPECT_DOUBLE_EQ(departmentAvailable(), 19);
    EXPECT_DOUBLE_EQ(db().scalar("select YUSYE from BM_WLDW where BM='K01'").toDouble(), 0);

    // A new order's line shows the available quantity, which counts this order's reservation.
    Order next = orderOf({{"Y001", 1}});
    // `next` is only entered and never audited, so it reserves nothing itself. The 11 seen by
    // `after` comes from the first order's 8 alone.
    EXPECT_DOUBLE_EQ(next.model->lines().value(0, "KYSL").toDouble(), 19);
    ASSERT_TRUE(o.model->audit()) << prompter().last().toStdString();
    Order after = orderOf({{"Y001", 1}});
    EXPECT_DOUBLE_EQ(after.model->lines().value(0, "KYSL").toDouble(), 19 - 8);
    ASSERT_TRUE(o.model->unaudit()) << prompter().last().toStdString();

    // Audited again, the same row holds the reservation.
    ASSERT_TRUE(o.model->audit()) << prompter().last().toStdString();
    // The cancel and the repeated audit must not leave a second row for the same order, or its
    // goods would be held back twice.
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where SCPH=?", {id}).toInt(), 1);
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 8);
}

TEST_P(SalesOrderTest, ASaleFromTheOrderConsumesTheReservationAndTheOrderShowsWhatIsUndelivered)
{
    Order o = auditedOrder(10);
    const QString id = o.model->billId();
    Sale s = saleFromOrder(id);
    EXPECT_EQ(s.model->header().text("ID_DHD"), id);
    // Ten pieces by expiry: all 4 of B1, all 5 of B2 and the last one from B3.
    EXPECT_EQ(batchesOf(s.model->lines()), (QList<std::pair<QString, double>>{{"B1", 4}, {"B2", 5}, {"B3", 1}}));
    // Six of the ten go out now.
    s.model->removeLine(2);
    // With the B3 line gone, 4 + 5 remain; cutting B2 to 2 gives the six.
    s.model->lines().setCurrentRow(1);
    s.model->lines().edit(1, "XS", "2");
    ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();

    // The sale takes 6 out of the reservation of 10. On hand falls to 13, and the 4 still reserved
    // leave 9 available.
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 4);
    EXPECT_DOUBLE_EQ(departmentOnHand(), 19 - 6);
    EXPECT_DOUBLE_EQ(departmentAvailable(), 19 - 6 - 4);
    const Db::Row line = db().first("select YFSL,WFSL from XDD_MX where ID=?", {id});
    EXPECT_DOUBLE_EQ(line.number("YFSL"), 6);
    EXPECT_DOUBLE_EQ(line.number("WFSL"), 4);

    const QDate today = QDate::currentDate();
    // The period starts a day early, so an order entered just before midnight is still found. The
    // entry shows the open 4, not the 10 ordered.
    const Db::Rows open = SalesOrder::OpenReservations(db(), "%", "Y001", today.addDays(-1), today);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front().text("ID"), id);
    EXPECT_DOUBLE_EQ(open.front().number("WFSL"), 4);

    // The order cannot be un-audited while part of it has gone out.
    prompter().clear();
    // The refusal must change nothing: the reservation stays at 4 and the order stays audited.
    EXPECT_FALSE(o.model->unaudit());
    EXPECT_EQ(prompter().last(), "该订单已部分发货，不能取消审核！");
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 4);
    EXPECT_EQ(db().scalar("select SH from XDD_ZB where ID=?", {id}).toString(), "T");
}

// An order is delivered over several bills: the second delivery of 6 against the 4 still open
// releases only those 4; a line already fully delivered moves neither the order nor the row.
TEST_P(SalesOrderTest, AnOrderIsDeliveredOverSeveralBills)
{
    Order o = auditedOrder(10);
    const QString id = o.model->billId();
    // Enters the drug by hand and only links the sale to the order. That allows a delivery larger
    // than what is still open, which the test needs.
    auto deliver = [&](double quantity) {
        Sale s;
        s.model = std::make_unique<BillModel>(SalesOutbound::Kind());
        s.sale = new SalesOutbound(*s.model);
        EXPECT_TRUE(s.model->addNew());
        s.model->header().edit(0, "DWBM", "K01");
        s.model->header().setValue(0, "ID_DHD", id);
        EXPECT_TRUE(s.sale->lookupDrug("Y001", SalesOutbound::Entry::Typed));
        s.model->lines().edit(s.model->lines().currentRow(), "XS", QString::number(quantity));
        // The quantity may be split over several batch lines, so the header total is compared
        // instead of a single line.
        EXPECT_DOUBLE_EQ(s.model->header().value(0, "ZSL").toDouble(), quantity);
        EXPECT_TRUE(s.model->audit()) << prompter().last().toStdString();
        return s;
    };
    // Queries afresh on each call, so the checks see what the latest posting wrote.
    auto orderLine = [&] { return db().first("select YFSL,WFSL from XDD_MX where ID=?", {id}); };

    // The three deliveries take 6 + 6 + 1 = 13 of the 19 in stock, so batches do not run short and
    // only the order's figures are at stake.
    Sale first = deliver(6);
    EXPECT_DOUBLE_EQ(orderLine().number("WFSL"), 4);
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 4);
    Sale second = deliver(6);
    // The order line books the whole delivery, 6 + 6 = 12 and 10 - 12 = -2, while the reservation
    // stops at 0.
    EXPECT_DOUBLE_EQ(orderLine().number("YFSL"), 12);
    EXPECT_DOUBLE_EQ(orderLine().number("WFSL"), -2);
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 0);
    EXPECT_DOUBLE_EQ(reservation(id).number("KYSL"), 0);
    Sale third = deliver(1);
    EXPECT_DOUBLE_EQ(orderLine().number("YFSL"), 12);
    EXPECT_DOUBLE_EQ(orderLine().number("WFSL"), -2);
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 0);

    // Un-audited, the second delivery takes back what it released.
    ASSERT_TRUE(third.model->unaudit()) << prompter().last().toStdString();
    ASSERT_TRUE(second.model->unaudit()) << prompter().last().toStdString();
    // The third bill had moved nothing, so cancelling it gives nothing back. Cancelling the second
    // returns the 6 delivered to the order line but only the 4 it had released to the reservation.
    EXPECT_DOUBLE_EQ(orderLine().number("YFSL"), 6);
    EXPECT_DOUBLE_EQ(orderLine().number("WFSL"), 4);
    EXPECT_DOUBLE_EQ(reservation(id).number("YDSL"), 4);
    EXPECT_DOUBLE_EQ(reservation(id).number("KYSL"), -4);
}

TEST_P(SalesOrderTest, LinesCopiedFromAnOrderTakeOnlyWhatABatchHasAvailable)
{
    struct Case {
        const char *what;
        double lentFromB1;  // KYSL of B1 lowered, KCSL kept, as lending does
        double otherOrder;  // reserved by another audited order
        double quantity;
        // The batches and quantities expected on the copied sale. With 3 of B1 lent out, 7 becomes
        // 1 + 5 + 1; of 21 wanted, 19 find a batch and 2 stay on a line without one.
        QList<std::pair<QString, double>> lines;
    } cases[] = {
        {"free stock", 0, 0, 7, {{"B1", 4}, {"B2", 3}}},
        {"three of B1 lent out", 3, 0, 7, {{"B1", 1}, {"B2", 5}, {"B3", 1}}},
        {"another order's reservation row", 0, 6, 7, {{"B1", 4}, {"B2", 3}}},
        {"more than the stock", 0, 0, 21, {{"B1", 4}, {"B2", 5}, {"B3", 10}, {"", 2}}},
    };
    // Orders of earlier cases stay audited, so 7 + 7 + 6 + 7 = 27 pieces are reserved before the
    // last case starts. The expected lines hold all the same, since reservations do not lower what
    // a batch itself shows as available.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Sets B1 anew for each case; a lent quantity of 0 puts its available stock back to the
        // full 4 after the lending case.
        db().exec("update KC_KCDTB set KYSL=KCSL-? where YPBM='Y001' and SCPH='B1'", {c.lentFromB1});
        std::optional<Order> other;
        if (c.otherOrder > 0)
            other = auditedOrder(c.otherOrder);
        Order o = auditedOrder(c.quantity);
        Sale s = saleFromOrder(o.model->billId());
        EXPECT_EQ(batchesOf(s.model->lines()), c.lines);
        // The order's own reservation row carries its id as batch number and must not be offered
        // as a batch.
        for (int row = 0; row < s.model->lines().rowCount(); ++row)
            EXPECT_NE(s.model->lines().value(row, "SCPH").toString(), o.model->billId());
    }
}

TEST_P(SalesOrderTest, TheSaveRefusesAnIncompleteOrderWithItsMessage)
{
    struct Case {
        const char *what;
        // Spoils one thing in an order that would otherwise save, so the refusal can only come
        // from that.
        std::function<void(Order &)> change;
        // Matched as a part of the prompt, so a case may give just the word that matters.
        const char *message;
    } cases[] = {
        {"advance above the total", [](Order &o) { o.model->header().edit(0, "YJS", "40.01"); },
         "[预收]不能大于[总合计]！"},
        {"no quantity", [](Order &o) { o.model->lines().edit(0, "SL", "0"); }, "当前行的[数量(必须大于零)]还没有填写呢！"},
        {"no customer", [](Order &o) { o.model->header().setValue(0, "DWBM", QVariant()); }, "客户"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Order o = orderOf({{"Y001", 10}}); // 10 at the retail price 4
        c.change(o);
        prompter().clear();
        EXPECT_FALSE(o.model->save());
        EXPECT_TRUE(prompter().last().contains(QString::fromUtf8(c.message))) << prompter().last().toStdString();
    }
    // An advance equal to the total saves.
    Order o = orderOf({{"Y001", 10}});
    // The limit is inclusive: 10 at 4 makes 40, and 40.01 was refused above.
    o.model->header().edit(0, "YJS", "40");
    EXPECT_TRUE(o.model->save()) << prompter().last().toStdString();
    // The open quantity is written by the save already, before any audit.
    EXPECT_DOUBLE_EQ(db().scalar("select WFSL from XDD_MX where ID=?", {o.model->billId()}).toDouble(), 10);
    EXPECT_DOUBLE_EQ(db().scalar("select JSJE from XDD_JS where ID=?", {o.model->billId()}).toDouble(), 40);
}

TEST_P(SalesOrderTest, TheWholeBillDiscountReachesOnlyTheLinesThatAllowIt)
{
    // Must run before the order is entered, so that the Y002 line is made from a drug that no
    // longer allows a discount.
    db().exec("update BM_YP set DZ_FLAG='F' where BM='Y002'");
    struct Case {
        const char *typed;
        // Percent of the price that is still paid: 90 turns 40 into 36. Text that is not a number
        // counts as 100, no discount.
        double discount;
    } cases[] = {{"90", 90}, {"abc", 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Order o = orderOf({{"Y001", 10}, {"Y002", 2}});
        o.order->setWholeDiscount(c.typed);
        EXPECT_DOUBLE_EQ(o.model->lines().value(0, "ZK").toDouble(), c.discount);
        EXPECT_DOUBLE_EQ(o.model->lines().value(1, "ZK").toDouble(), 100);
        EXPECT_NEAR(o.model->lines().value(0, "HJ").toDouble(), 40 * c.discount / 100, 1e-9);
    }
}

// TEST_P bodies run only through an instantiation; without this line the suite would not execute.
VM_INSTANTIATE_DB_TEST(SalesOrderTest);
