// The suggested order quantities: by stock limits, by the mathematical model, by recent sales and
// by replenishment lists, on the cases their rules turn on.
#include "ReceiptTestBase.h"

#include "OrderSuggestions.h"

#include <map>

using namespace OrderSuggestions;

// Fixture for the suggestion rules. The tests write drugs, stock and bills straight into the
// tables through the helpers, call an OrderSuggestions function and mostly compare quantities by
// drug code. The two counters keep batch numbers and bill ids distinct within a test.
class OrderSuggestionsTest : public vmtest::StockBillTest {
protected:
    void prepare() override { UseReceiptSettings(env->dm()); }

    // Every drug gets JJ 2 and GZJ 0, which the price test at the end relies on.
    void drug(const QString &code, double minimum = 0, double maximum = 0)
    {
        db().exec("insert into BM_YP(BM,MC,LB,MIN_KC,MAX_KC,JJ,GZJ,CB_FLAG,QY_FLAG) values(?,?,?,?,?,2,0,'M','T')",
                  {code, "药" + code, "01", minimum, maximum});
    }
    // Each call adds a batch of its own, so several calls for one drug make separate stock rows;
    // KCSL and KYSL get the same quantity.
    void stock(const QString &department, const QString &code, double quantity)
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL,KYSL) values(?,'',?,?,?,?)",
                  {department, code, "B" + QString::number(++m_batch), quantity, quantity});
    }
    // An audited bill of `table` dated `daysAgo` days back with one line of `code`.
    void bill(const char *kind, const QString &department, const QString &code, double quantity, int daysAgo = 1,
              const char *audited = "T", const char *quantityColumn = "SL")
    {
        // The counter runs across all kinds of bill, so the id of the latest bill can be rebuilt
        // from its kind and m_bill, as the model test does.
        const QString id = QString::fromLatin1(kind) + QString::number(++m_bill);
        db().exec(QString("insert into %1_ZB(ID,RQ,BMBM,SH) values(?,?,?,?)").arg(kind),
                  {id, QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(10, 0)), department, QString(audited)});
        db().exec(QString("insert into %1_MX(ID,NB,XH,YPBM,%2) values(?,1,1,?,?)").arg(kind, quantityColumn), {id, code, quantity});
    }
    // Drops the order of the suggestions; a drug suggested twice would show only its last
    // quantity.
    static std::map<QString, double> byDrug(const Suggestions &s)
    {
        std::map<QString, double> m;
        for (const Suggestion &x : s)
            m[x.drug] = x.quantity;
        return m;
    }
    Filter department(const char *code = "01")
    {
        Filter f;
        f.department = code;
        return f;
    }
    int m_batch = 0, m_bill = 0;
};

TEST_P(OrderSuggestionsTest, StockLimitsSuggestTheMaximumLessTheStockBelowTheMinimum)
{
    struct Case {
        const char *code;
        double stock, minimum, maximum;
        double departmentMinimum, departmentMaximum; // -1: no row of the department
        double expected;                             // 0: not suggested
    };
    // A2 gives 20 - (-2) = 22 and A4 gives 20 - 3 = 17. A5 holds 8, above its own minimum of 5 but
    // below the department's 10, so it gives 40 - 8 = 32.
    const Case cases[] = {
        {"A1", 5, 5, 20, -1, -1, 0},   // stock equal to the minimum
        {"A2", -2, 5, 20, -1, -1, 22}, // negative stock
        {"A3", 0, 5, 0, 5, 30, 0},     // no maximum of its own: never, whatever the department says
        {"A4", 3, 5, 20, 0, 0, 17},    // the department's zeros leave the drug's own limits
        {"A5", 8, 5, 20, 10, 40, 32},  // the department's limits above 0 replace them
    };
    for (const Case &c : cases) {
        drug(c.code, c.minimum, c.maximum);
        stock("01", c.code, c.stock);
        if (c.departmentMinimum >= 0)
            db().exec("insert into YP_KCYJ(YPBM,BMBM,MIN_KC,MAX_KC) values(?,'01',?,?)", {c.code, c.departmentMinimum, c.departmentMaximum});
    }
    // One call covers all five drugs, so limits of one drug applied to another would show up.
    const auto got = byDrug(ByStockLimits(db(), department()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Absence is checked by count, since at() throws for a drug that was not suggested.
        EXPECT_EQ(got.count(c.code), c.expected > 0 ? 1u : 0u);
        if (c.expected > 0) {
            EXPECT_DOUBLE_EQ(got.at(c.code), c.expected);
        }
    }
}

TEST_P(OrderSuggestionsTest, TheModelTakesThePeriodsDemandTimesTheCoefficientLessStockAndOpenOrders)
{
    struct Case {
        const char *code;
        double orders, sales, stock, open, coefficient;
        double expected; // 0: not suggested
    };
    // M1 is (10 + 6) × 0.75 = 12, less 3 in stock and 2 on open orders, which leaves 7. M2 is
    // 0.333 rounded to two decimals. M3 has no demand, but its stock of -4 still has to be made
    // up. M4 is 4 - 4.
    const Case cases[] = {
        {"M1", 10, 6, 3, 2, 0.75, 7},
        {"M2", 0, 1, 0, 0, 0.333, 0.33},
        {"M3", 0, 0, -4, 0, 0.75, 4},
        {"M4", 4, 0, 4, 0, 1, 0}, // exactly 0 is dropped
    };
    const QDate today = QDate::currentDate();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts without bills or stock; the drugs of earlier cases stay, but have
        // nothing left to be counted.
        db().exec("delete from XDD_MX");
        db().exec("delete from XDD_ZB");
        db().exec("delete from XSD_MX");
        db().exec("delete from XSD_ZB");
        db().exec("delete from DHD_MX");
        db().exec("delete from DHD_ZB");
        db().exec("delete from KC_KCDTB");
        drug(c.code);
        if (c.orders)
            bill("XDD", "01", c.code, c.orders);
        if (c.sales)
            bill("XSD", "01", c.code, c.sales);
        if (c.stock)
            stock("01", c.code, c.stock);
        if (c.open)
            bill("DHD", "01", c.code, c.open, 90, "T", "WDSL"); // any date counts
        // Marks the open order as not terminated. This must come before the terminated order is
        // added, or it would reset that one as well.
        db().exec("update DHD_ZB set ZZ='F'");
        // Neither an unaudited sale nor a terminated order counts.
        bill("XSD", "01", c.code, 50, 1, "F");
        // If this order counted, M1 would fall to 7 - 50 and drop out; if the unaudited sale
        // counted, M1 would rise to 66 × 0.75 - 5 = 44.5.
        bill("DHD", "01", c.code, 50, 1, "T", "WDSL");
        db().exec("update DHD_ZB set ZZ='T' where ID=?", {QString("DHD%1").arg(m_bill)});
        const auto got = byDrug(ByModel(db(), department(), today.addDays(-10), today, c.coefficient, 2));
        EXPECT_EQ(got.count(c.code), c.expected > 0 ? 1u : 0u);
        if (c.expected > 0) {
            EXPECT_DOUBLE_EQ(got.at(c.code), c.expected);
        }
    }
    // Halves round upwards, not away from zero: 2.5 becomes 3, but -2.5 becomes -2.
    EXPECT_DOUBLE_EQ(ModelRound(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(ModelRound(-2.5, 0), -2);
    // Text that is not a number gives 0, and blanks around a number are ignored.
    EXPECT_DOUBLE_EQ(CoefficientOf("x"), 0);
    EXPECT_DOUBLE_EQ(CoefficientOf(" 0.75 "), 0.75);
}

TEST_P(OrderSuggestionsTest, PeriodSalesAreSuggestedBelowTheStockThreshold)
{
    drug("S1");
    drug("S2");
    drug("S3");
    stock("01", "S1", 12);
    stock("01", "S2", 3);
    bill("XSD", "01", "S1", 5);
    bill("XSD", "01", "S2", 8);
    bill("XSD", "01", "S2", 7, 45); // outside the 30 days
    bill("XSD", "01", "S3", 4);     // never stocked here
    // S1 holds 12, over the threshold of 10, and S3 has no stock row at all, so S2 alone remains,
    // with the 8 sold inside the period.
    const auto limited = byDrug(BySales(db(), department(), "30", "10"));
    EXPECT_EQ(limited, (std::map<QString, double>{{"S2", 8}}));
    // S2 stays at 8 rather than 15, which shows that the fallback is still 30 days; without a
    // threshold S1 and S3 come in too.
    const auto open = byDrug(BySales(db(), department(), "x", ""));
    EXPECT_EQ(open, (std::map<QString, double>{{"S1", 5}, {"S2", 8}, {"S3", 4}})) << "not a number: 30 days, no threshold";
}

TEST_P(OrderSuggestionsTest, ReplenishmentListsCountPerDepartmentOrInTotal)
{
    drug("R1");
    bill("BHD", "0101", "R1", 10);
    bill("BHD", "0102", "R1", 5);
    bill("BHD", "0101", "R1", 99, 40); // outside the dates
    stock("0101", "R1", 4);
    stock("0102", "R1", 8);
    const QDate today = QDate::currentDate();
    // The filter 01 takes in 0101 and 0102. Per department, 0101 asks for 10 and holds 4, so its
    // full 10 counts; 0102 asks for 5 and holds 8, so it adds nothing.
    EXPECT_EQ(byDrug(ByReplenishment(db(), department(), today.addDays(-7), today, true)), (std::map<QString, double>{{"R1", 10}}));
    // In total the lists ask for 15 and the stock is 12, which leaves 3.
    EXPECT_EQ(byDrug(ByReplenishment(db(), department(), today.addDays(-7), today, false)), (std::map<QString, double>{{"R1", 3}}));
}

TEST_P(OrderSuggestionsTest, TheResultRowsCarryTheDrugsColumnsAndItsPrice)
{
    drug("Z2");
    drug("Z1");
    db().exec("update BM_YP set GZJ=2.5 where BM='Z1'");
    // Z2 is passed first but Z1 is expected first, so the result does not keep the order of the
    // input. KCSL is an extra value that must reach the row.
    const auto rows = Complete(db(), {{"Z2", 3, {}}, {"Z1", 4, {{"KCSL", 1.0}}}});
    // An assertion that stops the test, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value("YPBM").toString(), "Z1");
    EXPECT_EQ(rows[0].value("YPMC").toString(), "药Z1");
    EXPECT_DOUBLE_EQ(rows[0].value("DHDJ").toDouble(), 2.5) << "the tracking price first";
    EXPECT_DOUBLE_EQ(rows[0].value("KCSL").toDouble(), 1);
    // Z2 has a GZJ of 0, so its price falls back to the JJ of 2.
    EXPECT_DOUBLE_EQ(rows[1].value("DHDJ").toDouble(), 2);
    EXPECT_DOUBLE_EQ(rows[1].value("DHSL").toDouble(), 3);
}

// The TEST_P bodies above run only for the parameters instantiated here.
VM_INSTANTIATE_DB_TEST(OrderSuggestionsTest);
