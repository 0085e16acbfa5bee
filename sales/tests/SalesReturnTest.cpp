// The sales return from the sale it is copied from to its posting: exactly what comes back goes
// into the batches it left from (a batch no row knows gets its row), the amount not paid back is
// owed to the customer, and the un-audit is refused once the returned goods have gone out again.
#include "SalesTestBase.h"

#include "SalesReturn.h"

#include <memory>

namespace {

// Exercises a sales return against a real stock table, from entry through audit to un-audit. The
// fixture stocks two batches, and auditedSale empties one of them and part of the other, so a
// return copied from that sale has known batches to refill. Other tests type the return by hand
// with lookupDrug and line edits. Results are read back from the database after posting, not from
// the bill in memory, so a test must finish its audit before it calls stock or partner.
struct Return {
    std::unique_ptr<BillModel> model;
    SalesReturn *ret = nullptr;
};

Return newReturn()
{
    // The model lives on the heap, so its address stays the same when the pair is returned; ret
    // was built on that address and must not be used after the model is gone.
    Return r;
    r.model = std::make_unique<BillModel>(SalesReturn::Kind());
    r.ret = new SalesReturn(*r.model);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not compile
    // in a function that returns one.
    EXPECT_TRUE(r.model->addNew());
    return r;
}

} // namespace

class SalesReturnTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        const QDate today = QDate::currentDate();
        // B1 expires sooner and costs 2, B2 costs 3. The different costs let a test tell from the
        // stock amount which batch was posted and at what price.
        addStock("B1", 4, today.addMonths(9), 2);
        addStock("B2", 5, today.addMonths(15), 3);
    }
    // Reads KYSL, the available quantity the un-audit check reports, as opposed to KCSL, which the
    // tests read directly through stock.
    double available(const QString &batch) { return stock("Y001", batch).number("KYSL"); }
    // Queries anew at each call, so calls before and after a posting give the balances of that
    // moment.
    Db::Row partner() { return db().first("select YINSYE,YINFYE,WLYE from BM_WLDW where BM='K01'"); }

    // An audited sale of 7 of Y001 to K01: B1 4, B2 3 at the retail price 4.
    QString auditedSale()
    {
        BillModel model(SalesOutbound::Kind());
        auto *sale = new SalesOutbound(model);
        EXPECT_TRUE(model.addNew());
        model.header().edit(0, "DWBM", "K01");
        EXPECT_TRUE(sale->lookupDrug("Y001", SalesOutbound::Entry::Typed));
        // 7 is more than the 4 in B1, so the sale goes on into B2 with 3. It leaves B1 at 0 and B2
        // at 2, the starting point for the figures in the tests below.
        model.lines().edit(model.lines().currentRow(), "XS", "7");
        EXPECT_TRUE(model.audit()) << prompter().last().toStdString();
        return model.billId();
    }
};

TEST_P(SalesReturnTest, APartReturnPutsExactlyThatBackIntoTheSameBatchesAndLowersTheBalance)
{
    const QString sale = auditedSale();
    // 7 at 4 is 28, all of it still unpaid by the customer.
    EXPECT_DOUBLE_EQ(partner().number("WLYE"), 28);
    Return r = newReturn();
    ASSERT_TRUE(r.ret->copyFromSale(sale));
    BillRowSet &lines = r.model->lines();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B2");
    EXPECT_EQ(lines.value(1, "CKBM").toString(), "0101");
    // Two of B1 and one of B2 come back.
    lines.setCurrentRow(0);
    lines.edit(0, "XS", "2");
    lines.setCurrentRow(1);
    lines.edit(1, "XS", "1");
    // 2 and 1 returned at the sale price 4 make 8 + 4 = 12.
    EXPECT_DOUBLE_EQ(r.model->header().value(0, "YJS").toDouble(), 12);
    ASSERT_TRUE(r.model->audit()) << prompter().last().toStdString();

    EXPECT_DOUBLE_EQ(available("B1"), 2);
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 2);
    EXPECT_DOUBLE_EQ(available("B2"), 3);
    // Stock value goes back at cost, not at the sale price: 2 left at 3 is 6, and one more makes
    // 9.
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCJE"), 9);
    EXPECT_DOUBLE_EQ(partner().number("YINFYE"), 12);
    // The return is booked as owed to the customer in YINFYE, and the net balance WLYE falls by
    // the same 12, to 16.
    EXPECT_DOUBLE_EQ(partner().number("WLYE"), 28 - 12);

    // The un-audit must bring back the state just after the sale: B1 0, B2 2, balance 28.
    ASSERT_TRUE(r.model->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(available("B1"), 0);
    EXPECT_DOUBLE_EQ(available("B2"), 2);
    EXPECT_DOUBLE_EQ(partner().number("WLYE"), 28);
}

TEST_P(SalesReturnTest, TheUnauditIsRefusedWhenTheReturnedGoodsHaveGoneOutAgain)
{
    const QString sale = auditedSale();
    Return r = newReturn();
    ASSERT_TRUE(r.ret->copyFromSale(sale));
    // Dropping the B1 line moves the B2 line up to row 0, which the next edits rely on.
    r.model->removeLine(0);
    r.model->lines().setCurrentRow(0);
    r.model->lines().edit(0, "XS", "3"); // B2 back to 5
    ASSERT_TRUE(r.model->audit()) << prompter().last().toStdString();
    // A later sale takes three of them again; two remain.
    db().exec("update KC_KCDTB set KCSL=2,KYSL=2 where YPBM='Y001' and SCPH='B2'");
    // Cleared so that the search below sees the messages of this un-audit alone.
    prompter().clear();
    // Taking the return back would need 3 out of B2, where 2 are left, so it would end at -1. The
    // message quotes the 2 that are there.
    EXPECT_FALSE(r.model->unaudit());
    EXPECT_TRUE(prompter().texts().join("|").contains("取消审核后，当前行药品的可用库存数量(2)将为负数！")) << prompter().texts().join("|").toStdString();
    // A refusal leaves all as it was: stock untouched, 3 × 4 = 12 still owed, and the bill still
    // marked audited.
    EXPECT_DOUBLE_EQ(available("B2"), 2);
    EXPECT_DOUBLE_EQ(partner().number("YINFYE"), 12);
    EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {r.model->billId()}).toString(), "T");
}

TEST_P(SalesReturnTest, ABatchNoStockRowKnowsGetsItsRowOnTheBillDate)
{
    Return r = newReturn();
    r.model->header().edit(0, "DWBM", "K01");
    BillRowSet &lines = r.model->lines();
    ASSERT_TRUE(r.ret->lookupDrug(0, "Y001", true)) << prompter().last().toStdString();
    // No stock row has this batch, yet the entry keeps the typed text, and the line still has a
    // warehouse for the new row to go into.
    lines.edit(0, "SCPH", "OLD9");
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "OLD9");
    EXPECT_EQ(lines.value(0, "CKBM").toString(), "0101");
    lines.setValue(0, "YXQZ", QDateTime(QDate(2026, 1, 31), QTime()));
    lines.edit(0, "XS", "5");
    ASSERT_TRUE(r.model->audit()) << prompter().last().toStdString();
    const Db::Row row = stock("Y001", "OLD9");
    // Stops here if no row was created, before its columns are read.
    ASSERT_GT(row.count(), 0);
    EXPECT_DOUBLE_EQ(row.number("KCSL"), 5);
    EXPECT_DOUBLE_EQ(row.number("KCJE"), 10); // at the drug's cost 2
    // Compared as days, so a time of day in either value does not matter.
    EXPECT_EQ(Db::toDateTime(row.value("RKRQ")).date(), Db::toDateTime(r.model->header().value(0, "RQ")).date());
    EXPECT_EQ(Db::toDateTime(row.value("YXQZ")).date(), QDate(2026, 1, 31));
    ASSERT_TRUE(r.model->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y001", "OLD9").number("KCSL"), 0);
}

// The returned batch's row ends with the first line's expiry whatever it held (the file kind
// writes the expiry only where the row holds another).
TEST_P(SalesReturnTest, TheAuditGivesTheBatchsStockRowTheFirstLinesExpiry)
{
    // Two expiries a month apart, written in full with the time, as the row must hold them after
    // the audit.
    const QString own = "2027-03-31 00:00:00", other = "2027-04-30 00:00:00";
    const struct {
        const char *name;
        QVariant stored;                // B1's expiry before the return
        QVariant first, second;         // the lines' (an invalid second: one line only)
        QString after;
    } cases[] = {
        {"the row's own", own, own, {}, own},
        {"another day on the line", own, other, {}, other},
        {"none on the row", QVariant(), own, {}, own},
        {"the row's own day without its time", "2027-03-31", own, {}, own},
        {"two lines, the first the row's", own, own, other, own},
        {"two lines, the second the row's", own, other, own, other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round sells 7 again, so both batches are refilled first. After a one-line case B2
        // would stay at 2 and B1 could hold at most 4, too few for the next sale.
        db().exec("update KC_KCDTB set KCSL=4,KYSL=4,KCJE=8 where YPBM='Y001' and SCPH='B1'");
        db().exec("update KC_KCDTB set KCSL=5,KYSL=5,KCJE=15 where YPBM='Y001' and SCPH='B2'");
        const QString sale = auditedSale();
        // Set after the sale is posted, so the stored expiry under test meets the return and not
        // the sale.
        db().exec("update KC_KCDTB set YXQZ=? where YPBM='Y001' and SCPH='B1'", {c.stored});
        Return r = newReturn();
        ASSERT_TRUE(r.ret->copyFromSale(sale));
        BillRowSet &lines = r.model->lines();
        ASSERT_EQ(lines.rowCount(), 2);
        // The cases depend on row 0 being B1: row 1 is either removed or turned into a second B1
        // line.
        ASSERT_EQ(lines.value(0, "SCPH").toString(), "B1");
        if (c.second.isValid()) {
            lines.setCurrentRow(1);
            // Moves the second line to B1, so two lines with different expiries post to one stock
            // row. Its expiry is written after the batch, replacing whatever the batch edit left
            // there.
            lines.edit(1, "SCPH", "B1");
            ASSERT_EQ(lines.value(1, "SCPH").toString(), "B1");
            lines.setValue(1, "YXQZ", Db::toDateTime(c.second));
        } else {
            r.model->removeLine(1);
        }
        lines.setValue(0, "YXQZ", Db::toDateTime(c.first));
        ASSERT_TRUE(r.model->audit()) << prompter().last().toStdString();
        const QVariant after = stock("Y001", "B1").value("YXQZ");
        EXPECT_EQ(Db::storedDateTimeText(after), c.after);
        // SQLite keeps the date as text, so a row holding "2027-03-31" must really be rewritten
        // with its time; the normalised comparison above could miss that.
        if (db().kind() == Db::Kind::SQLite) {
            EXPECT_EQ(after.toString(), c.after); // the stored text itself
        }
    }
}

TEST_P(SalesReturnTest, WhatIsNotPaidBackIsOwedToTheCustomer)
{
    struct Case {
        const char *paidBack;
        bool saves;
        double owed; // YINFYE after the audit
    } cases[] = {
        {"0", true, 40},
        {"30", true, 10},
        {"40", true, 0},
        {"40.01", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paidBack);
        // Each audit adds to what is owed, so the balances start from zero in each round.
        db().exec("update BM_WLDW set YINFYE=0,WLYE=0 where BM='K01'");
        Return r = newReturn();
        r.model->header().edit(0, "DWBM", "K01");
        ASSERT_TRUE(r.ret->lookupDrug(0, "Y001", true));
        r.model->lines().edit(0, "SCPH", "B1");
        r.model->lines().edit(0, "XS", "10");
        r.model->header().edit(0, "XJS", c.paidBack);
        // The bill is 10 at 4, so 40. Paying back 40.01 leaves about -0.01, which the entry
        // accepts; the refusal comes from the audit. The tolerance absorbs binary rounding.
        EXPECT_NEAR(r.model->header().value(0, "WJS").toDouble(), 40 - QString(c.paidBack).toDouble(), 1e-9);
        prompter().clear();
        EXPECT_EQ(r.model->audit(), c.saves) << prompter().last().toStdString();
        if (!c.saves) {
            EXPECT_EQ(prompter().last(), "[本次现付]不能大于[应付]！");
        }
        // For the refused case this proves that nothing was posted, since the balance was reset to
        // 0 above.
        EXPECT_DOUBLE_EQ(partner().number("YINFYE"), c.owed);
        if (c.saves) {
            EXPECT_DOUBLE_EQ(db().scalar("select JSJE from XTD_JS where ID=?", {r.model->billId()}).toDouble(),
                             QString(c.paidBack).toDouble());
        }
    }
}

TEST_P(SalesReturnTest, TheBarcodeBoxTakesDrugsQuantitiesPricesAndMethods)
{
    db().exec("insert into YP_YPDM(YPBM,YPTM) values('Y002','6901234567890')");
    Return r = newReturn();
    r.model->header().edit(0, "DWBM", "K01");
    BillRowSet &lines = r.model->lines();
    // The entries run in order on one return, and quantity and price act on the line of the drug
    // before them: "+3" and "1.75" belong to Y002.
    struct Case {
        const char *text;
        SalesReturn::BoxResult result;
        const char *field;
        QVariant value;
    } cases[] = {
        {"6901234567890", SalesReturn::BoxResult::Drug, "YPBM", "Y002"},
        {"+3", SalesReturn::BoxResult::Quantity, "SL", 3.0},
        {"1.75", SalesReturn::BoxResult::Price, "DJ", 1.75},
        {"Y001", SalesReturn::BoxResult::Drug, "YPBM", "Y001"},
        {"02", SalesReturn::BoxResult::SettlementMethod, "", QVariant()},
        {"", SalesReturn::BoxResult::Empty, "", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(r.ret->barcodeEntered(c.text), c.result) << prompter().last().toStdString();
        // An empty field name means the entry changes no line, so there is no line value to
        // compare.
        if (*c.field) {
            EXPECT_EQ(lines.value(lines.currentRow(), c.field).toString(), c.value.toString());
        }
    }
    // Two drugs give two lines; the other entries add none. "02" matches a settlement code and is
    // not read as a price of 2.
    EXPECT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(r.model->header().text("JSFSBM"), "02");
}

// The save's refusals: a missing header field takes the focus, a line of a supervised drug needs
// its codes when the account set asks for them; a typed code that finds no drug is named.
TEST_P(SalesReturnTest, TheSaveRefusesWithTheFocusOnWhatIsMissing)
{
    db().exec("update BM_YP set JG_FLAG='T' where BM='Y001'");
    // Declared before the model, so the list still exists while the callback that holds a
    // reference to it can be called.
    QStringList focused;
    SalesReturn::Services services;
    services.focusField = [&](const QString &field) { focused << field; };
    BillModel model(SalesReturn::Kind());
    auto *ret = new SalesReturn(model, services);
    ASSERT_TRUE(model.addNew());
    model.header().edit(0, "DWBM", "K01");
    EXPECT_EQ(ret->barcodeEntered("ZZZ"), SalesReturn::BoxResult::Refused);
    EXPECT_EQ(prompter().last(), "无符合条件的药品(ZZZ)！");
    ASSERT_EQ(ret->barcodeEntered("Y001"), SalesReturn::BoxResult::Drug) << prompter().last().toStdString();
    model.lines().edit(0, "SCPH", "B1");
    model.lines().edit(0, "XS", "1");

    const QString salesman = model.header().text("JBRBM");
    model.header().setValue(0, "JBRBM", QVariant());
    EXPECT_FALSE(model.save());
    EXPECT_EQ(prompter().last(), "请先填写[业务员]！");
    // Exactly one entry, so the refused code "ZZZ" earlier moved no focus.
    EXPECT_EQ(focused, QStringList{"JBRBM"});
    model.header().setValue(0, "JBRBM", salesman.isEmpty() ? QString("admin") : salesman);

    // The same bill is refused with the setting on and saved with it off, so the missing codes
    // alone are what blocks it.
    env->dm().GlobalSettings.JG_NEED = true;
    EXPECT_FALSE(model.save());
    EXPECT_EQ(prompter().last(), "当前行的[电子监管码]还没有填写呢！");
    env->dm().GlobalSettings.JG_NEED = false;
    EXPECT_TRUE(model.save()) << prompter().last().toStdString();
}

TEST_P(SalesReturnTest, TheCustomersLastPriceIsTakenWhenTheBoxIsTicked)
{
    // An audited earlier sale to K01 at 3.3, unlike the retail price 4, so the source of a price
    // can be told.
    db().exec("insert into XSD_ZB(ID,RQ,DWBM,SH) values('S9',?,'K01','T')", {QDateTime(QDate(2024, 5, 1), QTime())});
    db().exec("insert into XSD_MX(ID,XH,NB,YPBM,SL,YJ,ZK,DJ,DJ_HS,RT) values('S9',1,1,'Y001',1,3.3,100,3.3,3.3,0)");
    Return r = newReturn();
    r.model->header().edit(0, "DWBM", "K01");
    ASSERT_TRUE(r.ret->lookupDrug(0, "Y001", true));
    EXPECT_DOUBLE_EQ(r.model->lines().value(0, "DJ").toDouble(), 4);
    // Switching the option reprices lines already entered, in both directions.
    r.ret->setLastCustomerPrices(true);
    EXPECT_DOUBLE_EQ(r.model->lines().value(0, "DJ").toDouble(), 3.3);
    r.ret->setLastCustomerPrices(false);
    EXPECT_DOUBLE_EQ(r.model->lines().value(0, "DJ").toDouble(), 4);
}

TEST_P(SalesReturnTest, TheDosesMultiplyEveryLinesQuantity)
{
    Return r = newReturn();
    r.model->header().edit(0, "DWBM", "K01");
    ASSERT_TRUE(r.ret->lookupDrug(0, "Y001", true));
    r.model->lines().edit(0, "XS", "2");
    // Doses multiply the typed 2, not the last result: 3 gives 6, then "0" gives 2 again and not
    // 0. Zero and text that is no number count as one dose.
    for (const auto &[typed, quantity] : {std::pair{"3", 6.0}, std::pair{"0", 2.0}, std::pair{"x", 2.0}}) {
        SCOPED_TRACE(typed);
        r.ret->setDoses(typed);
        EXPECT_DOUBLE_EQ(r.model->lines().value(0, "SL").toDouble(), quantity);
        EXPECT_DOUBLE_EQ(r.model->header().value(0, "ZHJ").toDouble(), quantity * 4);
    }
}

TEST_P(SalesReturnTest, AMembersReturnTakesBackThePointsItsGoodsHadEarned)
{
    env->dm().GlobalSettings.JF = 1; // one point per unit of amount
    db().exec("update BM_WLDW set LJXF=100,LJJF=30,DXJF=0,SYJF=30 where BM='M01'");
    struct Case {
        const char *doublePoints;
        double lost;
    } cases[] = {{"F", 20}, {"T", 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.doublePoints);
        // The round before has lowered the points, so they go back to 30 along with the flag under
        // test.
        db().exec("update BM_WLDW set LJJF=30,SYJF=30,SB_FLAG=? where BM='M01'", {c.doublePoints});
        Return r = newReturn();
        r.model->header().edit(0, "DWBM", "M01");
        ASSERT_TRUE(r.ret->lookupDrug(0, "Y001", true));
        r.model->lines().edit(0, "SCPH", "B1");
        // The price is typed, so the amount is 5 × 4 = 20 whatever price a member would be given.
        r.model->lines().edit(0, "DJ", "4");
        r.model->lines().edit(0, "XS", "5"); // 20 at 4
        ASSERT_TRUE(r.model->audit()) << prompter().last().toStdString();
        // 20 at one point each loses 20, and 40 with the double flag. The member's 30 points
        // become 10 and then -10, with no stop at zero.
        EXPECT_DOUBLE_EQ(r.model->header().value(0, "BCJF").toDouble(), c.lost);
        const Db::Row member = db().first("select LJJF,SYJF from BM_WLDW where BM='M01'");
        EXPECT_DOUBLE_EQ(member.number("LJJF"), 30 - c.lost);
        EXPECT_DOUBLE_EQ(member.number("SYJF"), 30 - c.lost); // below 0 if need be
    }
}

VM_INSTANTIATE_DB_TEST(SalesReturnTest);
