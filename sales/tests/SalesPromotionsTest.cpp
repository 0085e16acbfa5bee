// The promotions of a sale: gift lines of a drug's promotion (the same drug, another drug, an
// amount or a rate off) following the quantity, the customer and the period; the reduction tiers
// of the bill; the component lines of a bundle; the arithmetic of thresholds, reductions and tiers.
#include "SalesTestBase.h"

#include "BusinessHelpers.h"
#include "PromotionRules.h"

#include <memory>

namespace {

// Drives sales bills through the edits a clerk would make, on a test database, and reads the
// resulting lines and header. The fixture links drug Y001 to promotion code P1, so a test inserts
// the promotion row under that code before it sells anything. A bill is then opened for a
// customer, a drug and quantity are typed, and the quantity may be changed later; gift lines are
// found again by drug and gift flag after each change. The last test checks the promotion
// arithmetic on its own, without a database.
struct Sale {
    std::unique_ptr<BillModel> model;
    // Built over *model and not deleted by this struct. The model sits on the heap, so the
    // reference handed to SalesOutbound stays valid when a Sale is moved out of newSale.
    SalesOutbound *sale = nullptr;
    BillRowSet &lines() { return model->lines(); }
};

// The rows of `drug` that are gifts.
std::vector<int> giftRows(BillRowSet &lines, const QString &drug)
{
    // The row numbers hold only until lines are added or removed, so tests collect them again
    // after each quantity change.
    std::vector<int> rows;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.value(r, "YPBM").toString() == drug && lines.value(r, "ZP").toString() == "T")
            rows.push_back(r);
    return rows;
}

} // namespace

// Each test starts with the drug link in place but no promotion row, so promotions take effect
// only in tests that add one.
class SalesPromotionsTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        // One batch large enough for every quantity sold here, so no sale of Y001 is spread over
        // several batches and line counts show only paid, gift and component lines.
        addStock("B1", 500, QDate::currentDate().addMonths(12), 2);
        // Y003 is flagged as a bundle by KB_FLAG, but its components are inserted only by the
        // bundle test.
        db().exec("insert into BM_YP(BM,MC,JP,CB_FLAG,YXQX,JXQX,JJ,PFJ,LSJ,HYJ,RT,DZ_FLAG,JF_FLAG,KB_FLAG,QY_FLAG) values"
                  "('Y003','感冒套装','GMTZ','N',0,0,5,8,10,9,0,'T','T','T','T')");
        // The link under 'ALL' applies to every department without a link of its own. It has no
        // effect while BM_ZPCX holds no row P1.
        db().exec("insert into YP_ZPCX(BMBM,YPBM,ZPCX) values('ALL','Y001','P1')");
    }

    // A promotion in force from ten days ago until `until` (ten days ahead when null).
    void promotion(const QString &code, const QString &kind, const QString &columns, const QString &values,
                   const QDateTime &until = {})
    {
        const QDateTime now = QDateTime::currentDateTime();
        // The extra columns and values are pasted in as SQL text, so each string starts with a
        // comma, both name the same number of items, and text values bring their own quotes. Kind
        // '0' gives gift lines, kind '1' reduces the whole bill.
        db().exec("insert into BM_ZPCX(BM,LX,BMBM,QSSJ,JZSJ,QY_FLAG" + columns + ") values(?,?,'ALL',?,?,'T'" + values + ")",
                  {code, kind, now.addDays(-10), until.isValid() ? until : now.addDays(10)});
    }

    // The customer is entered before any drug, so the header already holds it when sell looks up a
    // price and a promotion.
    Sale newSale(const QString &customer = "K01")
    {
        Sale s;
        s.model = std::make_unique<BillModel>(SalesOutbound::Kind());
        s.sale = new SalesOutbound(*s.model);
        EXPECT_TRUE(s.model->addNew());
        s.model->header().edit(0, "DWBM", customer);
        return s;
    }

    // A line of `drug` with `quantity`, at the price `price` when above 0; its row.
    int sell(Sale &s, const QString &drug, double quantity, double price = 0)
    {
        BillRowSet &lines = s.lines();
        // A new bill already has an empty line, which the first drug uses; a line is appended only
        // when the current one holds a drug.
        if (!lines.value(lines.currentRow(), "YPBM").toString().isEmpty())
            lines.setCurrentRow(s.model->appendLine());
        EXPECT_TRUE(s.sale->lookupDrug(drug, SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
        // The row is kept before the quantity is entered, because that edit can add gift or
        // component lines.
        const int row = lines.currentRow();
        if (price > 0)
            lines.edit(row, "DJ", QString::number(price));
        // Quantity comes last so that the amount, and any threshold on it, is worked out at the
        // price just typed.
        lines.edit(row, "XS", QString::number(quantity));
        return row;
    }
    void setQuantity(Sale &s, int row, double quantity)
    {
        s.lines().setCurrentRow(row);
        s.lines().edit(row, "XS", QString::number(quantity));
    }
};

TEST_P(SalesPromotionsTest, AGiftOfTheSameDrugFollowsTheQuantityAndGoesBelowTheTrigger)
{
    // One piece is free for each full 10 bought: 25 gives 2, 31 gives 3, and 9 gives none.
    promotion("P1", "0", ",MZSL,ZSSL", ",10,1");
    Sale s = newSale();
    const int row = sell(s, "Y001", 25);
    EXPECT_EQ(s.lines().value(row, "ZPCX").toString(), "P1");
    auto gifts = giftRows(s.lines(), "Y001");
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "XS").toDouble(), 2);
    EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "SL").toDouble(), 2);
    // The gift has a quantity, and so takes stock, but adds nothing to the bill's total.
    EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "HJ").toDouble(), 0);
    EXPECT_EQ(s.lines().value(gifts[0], "SCPH").toString(), "B1");

    setQuantity(s, row, 31);
    gifts = giftRows(s.lines(), "Y001");
    ASSERT_EQ(gifts.size(), 1u); // the same gift line, updated
    EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "XS").toDouble(), 3);

    setQuantity(s, row, 9);
    EXPECT_TRUE(giftRows(s.lines(), "Y001").empty());
    // Below the trigger the gift line is removed, not left behind with a quantity of zero.
    EXPECT_EQ(s.lines().rowCount(), 1);
    // The bill still saves: a gift line needs no quantity, the paid line keeps its own.
    setQuantity(s, row, 20);
    ASSERT_EQ(giftRows(s.lines(), "Y001").size(), 1u);
    EXPECT_TRUE(s.model->save()) << prompter().last().toStdString();
    // Reads the stored lines back, so the gift is known to have reached the database with its
    // flag.
    EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ZP='T' and YPBM='Y001'").toInt(), 1);
}

// Repricing every line (here the sale type) applies each line's gift promotion again: the new
// retail price lifts the amount over the promotion's threshold, the wholesale one drops it below.
TEST_P(SalesPromotionsTest, RepricingAppliesTheGiftPromotionsAgain)
{
    // The threshold is an amount of 20 and counts when just met: five at the retail price 4 make
    // exactly 20, five at the wholesale price 3 only 15.
    promotion("P1", "0", ",MZJE,ZSSL", ",20,1");
    Sale s = newSale();
    s.model->header().edit(0, "LX", "批发");
    const int row = sell(s, "Y001", 5);
    ASSERT_DOUBLE_EQ(s.lines().value(row, "DJ").toDouble(), 3);
    EXPECT_TRUE(giftRows(s.lines(), "Y001").empty());
    sell(s, "Y002", 1); // the current line is not the promotion's
    s.model->header().edit(0, "LX", "零售");
    EXPECT_DOUBLE_EQ(s.lines().value(row, "DJ").toDouble(), 4);
    auto gifts = giftRows(s.lines(), "Y001");
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "SL").toDouble(), 1);
    EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "HJ").toDouble(), 0);
    // Five Y001 at 4 make 20, the single Y002 adds 2 and the gift 0.
    EXPECT_DOUBLE_EQ(s.model->header().value(0, "ZHJ").toDouble(), 22);
    s.model->header().edit(0, "LX", "批发");
    EXPECT_TRUE(giftRows(s.lines(), "Y001").empty());
}

TEST_P(SalesPromotionsTest, TheSupervisionCodesOfThePaidLineStayWhenItsGiftGoes)
{
    promotion("P1", "0", ",MZSL,ZSSL", ",10,1");
    Sale s = newSale();
    const int row = sell(s, "Y001", 5);
    // AddTraceCodeRow is given no row number, so the paid line must be the current one for the
    // code to be tied to it.
    s.lines().setCurrentRow(row);
    BLL_2::AddTraceCodeRow(s.lines(), s.model->traceCodes(), "XSD", s.model->billId(), "01", "81234567890123456789", 2);
    ASSERT_FALSE(s.lines().value(row, "UID").toString().isEmpty());
    setQuantity(s, row, 25);
    const auto gifts = giftRows(s.lines(), "Y001");
    ASSERT_EQ(gifts.size(), 1u);
    // The gift starts without a UID. If it copied the paid line's, removing the gift could take
    // the paid line's codes along.
    EXPECT_TRUE(s.lines().value(gifts[0], "UID").toString().isEmpty());
    setQuantity(s, row, 9);
    EXPECT_TRUE(giftRows(s.lines(), "Y001").empty());
    // The drop from 25 to 9 removed the gift line, while the code entered for the paid line is
    // still there.
    EXPECT_EQ(s.model->traceCodes().rowCount(), 1);
}

TEST_P(SalesPromotionsTest, AmountAndRateOffPromotionsWriteANegativeGiftLineWithoutQuantity)
{
    // MZJE and MZSL are the triggers by amount and by quantity; ZSJE takes a fixed sum off per
    // trigger and ZSZK a rate. With YQFB 'T' the rate covers only the quantity that filled whole
    // triggers, 20 of the 25.
    struct Case {
        const char *name, *columns, *values;
        double quantity, price, amount;
    } cases[] = {
        {"amount off per trigger", ",MZJE,ZSJE", ",100,5", 23, 10, -10},         // 230: two triggers of 5
        {"rate off the amount", ",MZJE,ZSZK", ",100,0.1", 23, 10, -23},          // 230 × 0.1
        {"rate off the triggering quantity", ",MZSL,ZSZK,YQFB", ",10,0.1,'T'", 25, 10, -20}, // 0.1 × 2 × 10 × 10
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the code P1, so the previous case's row has to go first.
        db().exec("delete from BM_ZPCX");
        promotion("P1", "0", c.columns, c.values);
        Sale s = newSale();
        sell(s, "Y001", c.quantity, c.price);
        const auto gifts = giftRows(s.lines(), "Y001");
        ASSERT_EQ(gifts.size(), 1u);
        EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "JE").toDouble(), c.amount);
        EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "HJ").toDouble(), c.amount);
        EXPECT_DOUBLE_EQ(s.lines().value(gifts[0], "SL").toDouble(), 0);
        // The negative line is part of the bill's sum: in the first case 23 × 10 − 10 = 220.
        EXPECT_DOUBLE_EQ(s.model->header().value(0, "ZHJ").toDouble(), c.quantity * c.price + c.amount);
    }
}

TEST_P(SalesPromotionsTest, AGiftOfAnotherDrugCarriesTheBuyingDrugAndIsRemovedWithTheTrigger)
{
    // ZPBM names the gift drug and ZPSL how many are given per trigger, so 25 of Y001 bring 2 of
    // Y002.
    promotion("P1", "0", ",MZSL,ZPBM,ZPSL", ",10,'Y002',1");
    Sale s = newSale();
    const int row = sell(s, "Y001", 25);
    auto gifts = giftRows(s.lines(), "Y002");
    ASSERT_EQ(gifts.size(), 1u);
    BillRowSet &lines = s.lines();
    // SSYP ties the gift to the drug that earned it. Y002 has no promotion link of its own, so
    // nothing else on the line tells where it came from.
    EXPECT_EQ(lines.value(gifts[0], "SSYP").toString(), "Y001");
    EXPECT_EQ(lines.value(gifts[0], "YPMC").toString(), "棉签");
    EXPECT_EQ(lines.value(gifts[0], "JF").toString(), "F");
    EXPECT_EQ(lines.value(gifts[0], "DZ").toString(), "F");
    EXPECT_DOUBLE_EQ(lines.value(gifts[0], "XS").toDouble(), 2);
    EXPECT_DOUBLE_EQ(lines.value(gifts[0], "HJ").toDouble(), 0);
    EXPECT_EQ(lines.value(gifts[0], "CKBM").toString(), "0101");
    EXPECT_EQ(lines.currentRow(), row); // the clerk stays on the line typed

    setQuantity(s, row, 9);
    EXPECT_TRUE(giftRows(s.lines(), "Y002").empty());

    // A gift drug that does not exist adds nothing.
    db().exec("update BM_ZPCX set ZPBM='NONE'");
    Sale other = newSale();
    sell(other, "Y001", 25);
    // The paid line stands alone: an unknown gift drug neither leaves a blank line nor stops the
    // sale.
    EXPECT_EQ(other.lines().rowCount(), 1);
}

TEST_P(SalesPromotionsTest, APromotionOutsideItsPeriodCustomerOrDepartmentDoesNothing)
{
    // Midnight at the start of today, so an end set to it has normally passed by the clock; the
    // gift still appears because the end date counts as a whole day.
    const QDateTime today = QDateTime(QDate::currentDate(), QTime());
    struct Case {
        const char *name;
        // An SQL update applied to a promotion that is otherwise in force, so each case changes
        // one condition. The loop replaces :today and :yesterday with a bound parameter; an empty
        // text changes nothing.
        const char *update;
        const char *customer;
        bool gift;
    } cases[] = {
        {"in force", "", "K01", true},
        {"ends today: runs through the day", "update BM_ZPCX set JZSJ=:today", "K01", true},
        {"ended yesterday", "update BM_ZPCX set JZSJ=:yesterday", "K01", false},
        {"disabled", "update BM_ZPCX set QY_FLAG='F'", "K01", false},
        {"another department", "update BM_ZPCX set BMBM='02'", "K01", false},
        {"not for ordinary customers", "update BM_ZPCX set PTKH='0'", "K01", false},
        {"not for members, ordinary customer", "update BM_ZPCX set HYKH='0'", "K01", true},
        {"not for members, member", "update BM_ZPCX set HYKH='0'", "M01", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from BM_ZPCX");
        promotion("P1", "0", ",MZSL,ZSSL", ",10,1");
        QString update = c.update;
        if (update.contains(":today"))
            db().exec(update.replace(":today", "?"), {today});
        else if (update.contains(":yesterday"))
            db().exec(update.replace(":yesterday", "?"), {today.addDays(-1)});
        else if (!update.isEmpty())
            db().exec(update);
        Sale s = newSale(c.customer);
        sell(s, "Y001", 25);
        // All cases sell 25 against a trigger of 10, so a missing gift can come only from the
        // period, flag, department or customer.
        EXPECT_EQ(giftRows(s.lines(), "Y001").size(), c.gift ? 1u : 0u);
    }
}

TEST_P(SalesPromotionsTest, TheDepartmentsOwnDrugPromotionWinsOverThatOfAll)
{
    // No BM_ZPCX row exists in this test, so LinePromotion answers from the drug links alone.
    // Department 01 gets its own P2, 02 falls back to the 'ALL' link, and a drug without a link
    // gives an empty code.
    db().exec("insert into YP_ZPCX(BMBM,YPBM,ZPCX) values('01','Y001','P2')");
    EXPECT_EQ(SalesOutbound::LinePromotion(db(), "01", "Y001"), "P2");
    EXPECT_EQ(SalesOutbound::LinePromotion(db(), "02", "Y001"), "P1");
    EXPECT_EQ(SalesOutbound::LinePromotion(db(), "01", "Y002"), "");
}

TEST_P(SalesPromotionsTest, DeletingTheBuyingLineDeletesItsGiftLines)
{
    promotion("P1", "0", ",MZSL,ZSSL", ",10,1");
    Sale s = newSale();
    const int row = sell(s, "Y001", 25);
    ASSERT_EQ(s.lines().rowCount(), 2);
    s.lines().setCurrentRow(row);
    s.sale->deleteCurrentLine();
    // Only the paid line was deleted here; a count of 0 shows that its gift went with it and that
    // no blank line took its place.
    EXPECT_EQ(s.lines().rowCount(), 0);
}

TEST_P(SalesPromotionsTest, TheReductionTiersSetTheBillsReduction)
{
    // The highest tier reached applies alone: 300 gives 30, not 5 + 15 + 30, and amounts above the
    // last tier stay at 30.
    promotion("P1", "1", ",JE1,ZS1,JE2,ZS2,JE3,ZS3", ",100,5,200,15,300,30");
    const struct {
        double amount, reduction;
    } cases[] = {{50, 0}, {100, 5}, {250, 15}, {300, 30}, {480, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        Sale s = newSale();
        // Ten pieces at a tenth of the amount make the line total equal to the case's amount.
        sell(s, "Y001", 10, c.amount / 10);
        EXPECT_DOUBLE_EQ(s.model->header().value(0, "TJE").toDouble(), c.reduction);
        EXPECT_DOUBLE_EQ(s.model->header().value(0, "YJS").toDouble(), c.amount - c.reduction);
    }
    // Lines of other promotions do not count; without a reduction promotion a typed one stays.
    {
        Sale s = newSale();
        const int row = sell(s, "Y001", 10, 25);
        s.lines().setValue(row, "ZPCX", "P9");
        // The edit makes the bill work out its reduction again after the line's code was changed.
        // Its 12 × 25 = 300 would earn 30 under P1, but the line now carries P9 and the reduction
        // falls to 0.
        setQuantity(s, row, 12);
        EXPECT_DOUBLE_EQ(s.model->header().value(0, "TJE").toDouble(), 0);
    }
    db().exec("delete from BM_ZPCX");
    Sale s = newSale();
    // Typed before the line is sold, so the 3 must survive the recalculation that the sale sets
    // off.
    s.model->header().edit(0, "TJE", "3");
    sell(s, "Y001", 10, 25);
    EXPECT_DOUBLE_EQ(s.model->header().value(0, "TJE").toDouble(), 3);
}

TEST_P(SalesPromotionsTest, ABundleBringsItsComponentsAndFollowsTheQuantitySold)
{
    // KBSL is the number of pieces per bundle and KBJG the price inside it, where 0 means no
    // special price. Three bundles thus bring 6 of Y002 at 0.5 and 3 of Y001.
    db().exec("insert into YP_KB(YPBM,XH,KBBM,KBSL,KBJG) values('Y003',1,'Y002',2,0.5),('Y003',2,'Y001',1,0)");
    Sale s = newSale();
    const int row = sell(s, "Y003", 3);
    BillRowSet &lines = s.lines();
    // Finds a component by its own drug and by SSYP, which names the bundle, so a line of the same
    // drug sold separately would not match. Gives -1 when there is none.
    const auto component = [&lines](const QString &drug) {
        for (int r = 0; r < lines.rowCount(); ++r)
            if (lines.value(r, "YPBM").toString() == drug && lines.value(r, "SSYP").toString() == "Y003")
                return r;
        return -1;
    };
    int swab = component("Y002");
    ASSERT_GE(swab, 0);
    EXPECT_DOUBLE_EQ(lines.value(swab, "XS").toDouble(), 6);
    EXPECT_DOUBLE_EQ(lines.value(swab, "DJ").toDouble(), 0.5); // the bundle price
    EXPECT_DOUBLE_EQ(lines.value(swab, "JE").toDouble(), 3);
    const int capsules = component("Y001");
    ASSERT_GE(capsules, 0);
    EXPECT_DOUBLE_EQ(lines.value(capsules, "XS").toDouble(), 3);
    EXPECT_GT(lines.value(capsules, "DJ").toDouble(), 0); // no bundle price: the sale's own price
    EXPECT_EQ(lines.value(capsules, "SCPH").toString(), "B1");

    setQuantity(s, row, 4);
    // The component keeps its row and is updated in place to 4 × 2 = 8. The final count of 3, the
    // bundle and its two components, shows that nothing was added twice.
    EXPECT_EQ(component("Y002"), swab);
    EXPECT_DOUBLE_EQ(lines.value(swab, "XS").toDouble(), 8);
    EXPECT_EQ(lines.rowCount(), 3);
}

VM_INSTANTIATE_DB_TEST(SalesPromotionsTest);

TEST(PromotionRules, ThresholdsReductionsAndTiers)
{
    using PromotionRules::Promotion;
    const auto d = [](double v) { return Decimal::fromDouble(v); };
    // The first four numbers are the promotion's threshold quantity, threshold amount, fixed
    // reduction and rate. Then come the bill's quantity, amount and price, and last the expected
    // times reached and reduction, which is negative or 0.
    struct {
        const char *what;
        double mzsl, mzje, zsje, zszk;
        bool onReached;
        double q, a, price;
        int times;
        double reduction;
    } cases[] = {
        {"quantity threshold three, seven on the bill", 3, 0, 0, 0, false, 7, 28, 4, 2, 0},
        {"below the quantity threshold", 3, 0, 0, 0, false, 2, 8, 4, 0, 0},
        {"five off per hundred on 250", 0, 100, 5, 0, false, 1, 250, 250, 2, -10},
        {"rate on the whole amount", 0, 100, 0, 0.1, false, 1, 250, 250, 2, -25},
        {"rate on the thresholds reached", 2, 0, 0, 0.5, true, 5, 50, 10, 2, -20},
        {"quantity wins over amount", 3, 10, 0, 0, false, 3, 100, 4, 1, 0},
    };
    for (const auto &c : cases) {
        Promotion p;
        p.thresholdQuantity = d(c.mzsl);
        p.thresholdAmount = d(c.mzje);
        p.reduction = d(c.zsje);
        p.rate = d(c.zszk);
        p.rateOnReached = c.onReached;
        // Only whole thresholds count, 7 over 3 giving 2. A threshold quantity takes precedence: 3
        // pieces for 100 count once, although the amount would reach its threshold of 10 ten
        // times.
        const int n = PromotionRules::TimesReached(p, d(c.q), d(c.a));
        EXPECT_EQ(n, c.times) << c.what;
        // The rate normally takes its share of the whole amount, 250 × 0.1 = 25. With
        // rateOnReached it covers only the pieces that filled thresholds: 5 over 2 is twice, so 2
        // × 2 × 10 × 0.5 = 20.
        EXPECT_EQ(PromotionRules::ReductionAmount(p, n, d(c.a), d(c.price), 2), d(c.reduction)) << c.what;
    }
    // The third tier is left unset and must not be picked: 230 still gets the second tier's 15,
    // and a bill of 0 gets nothing.
    Promotion tiers;
    tiers.tierAmount[0] = d(100);
    tiers.tierReduction[0] = d(5);
    tiers.tierAmount[1] = d(200);
    tiers.tierReduction[1] = d(15);
    for (const auto &[b, r] : {std::pair{230.0, 15.0}, {150.0, 5.0}, {99.0, 0.0}, {0.0, 0.0}})
        EXPECT_EQ(PromotionRules::TierReduction(tiers, d(b)), d(r)) << b;

    Promotion dated;
    dated.from = QDateTime(QDate(2024, 6, 1), QTime());
    dated.to = QDateTime(QDate(2024, 6, 3), QTime());
    EXPECT_TRUE(dated.inForce(QDateTime(QDate(2024, 6, 3), QTime(18, 0)))); // the last day counts whole
    EXPECT_FALSE(dated.inForce(QDateTime(QDate(2024, 6, 4), QTime(0, 1))));
    // The date tried next lies inside the period, so only the flag can turn the promotion off.
    dated.enabled = false;
    EXPECT_FALSE(dated.inForce(QDateTime(QDate(2024, 6, 2), QTime())));
}
