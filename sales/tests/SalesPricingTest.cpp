// The price order and discount basis of a sales line, case by case, and the exact decimal
// arithmetic they rest on.
#include "Decimal.h"
#include "SalesPricing.h"

#include <gtest/gtest.h>

namespace {

// Runs the pricing functions and the Decimal class on fixed inputs, with no database and no state
// shared between tests. Each table row is turned into the functions' input structs, passed to
// ResolveHeaderDiscount or NewLinePrice, and compared with the expected result under the case's
// name. D builds the Decimal inputs, so the tables can be written as plain numbers.
Decimal D(double v) { return Decimal::fromDouble(v); }

TEST(SalesPricingTest, TheLowestPercentageWinsTheDiscountBasis)
{
    using namespace SalesPricing;
    // A member or level discount of 0 means none is set, and 100 means no reduction. The level's
    // percentage counts only while the store's own is below 100: level 90 gives basis 100 with
    // store 100, but 90 with store 95.
    struct Case {
        const char *name;
        bool member;
        double memberDiscount, levelDiscount;
        double store;
        bool membersOnly;
        const char *saleType;
        double basis;
        const char *column;
    } cases[] = {
        {"customer, retail", false, 0, 0, 100, false, "零售", 100, "LSJ"},
        {"customer, wholesale", false, 0, 0, 100, false, "批发", 100, "PFJ"},
        {"member with own discount", true, 95, 0, 100, false, "零售", 95, "HYJ"},
        {"member level without store discount", true, 0, 90, 100, false, "零售", 100, "HYJ"},
        {"member level on a store-discount day", true, 0, 90, 95, false, "零售", 90, "HYJ"},
        {"store discount lower than the member's", true, 98, 0, 95, false, "零售", 95, "HYJ"},
        {"store discount for members only, customer", false, 0, 0, 90, true, "零售", 100, "LSJ"},
        {"store discount for everyone, customer", false, 0, 0, 90, false, "批发", 90, "PFJ"},
    };
    for (const Case &c : cases) {
        Customer customer{c.member, D(c.memberDiscount), QStringLiteral("会员价"), D(c.levelDiscount)};
        WholeStore store{D(c.store), c.membersOnly};
        const HeaderDiscount d = ResolveHeaderDiscount(customer, store, QString::fromUtf8(c.saleType));
        EXPECT_DOUBLE_EQ(d.basis.toDouble(), c.basis) << c.name;
        EXPECT_EQ(d.priceColumn, QString::fromLatin1(c.column)) << c.name;
    }
}

TEST(SalesPricingTest, ANewLineTakesTheFirstPriceOfThePriceOrder)
{
    using namespace SalesPricing;
    // The candidates are, in order, the bargain price, its quantity limit, the quantity already
    // reached, then the promotion, department and retail prices; a price of 0 is skipped. With 10
    // of 10 reached, the 2.5 bargain gives way to the promotion's 3.
    struct Case {
        const char *name;
        Candidates c;
        double price;
        bool fixed;
    } cases[] = {
        {"bargain while below its quantity", {D(2.5), D(10), D(4), D(3), D(4.2), D(5)}, 2.5, true},
        {"bargain quantity reached: promotion", {D(2.5), D(10), D(10), D(3), D(4.2), D(5)}, 3, true},
        {"bargain reached, no promotion: department price keeps its flags", {D(2.5), D(10), D(12), D(0), D(4.2), D(5)}, 4.2, false},
        {"promotion", {D(0), D(0), D(0), D(3.3), D(4.2), D(5)}, 3.3, true},
        {"department price", {D(0), D(0), D(0), D(0), D(4.2), D(5)}, 4.2, false},
        {"retail price last", {D(0), D(0), D(0), D(0), D(0), D(5)}, 5, false},
    };
    for (const Case &c : cases) {
        const LinePrice p = NewLinePrice(c.c);
        EXPECT_DOUBLE_EQ(p.price.toDouble(), c.price) << c.name;
        EXPECT_EQ(p.fixed, c.fixed) << c.name;
    }
    // The markup is a percentage added to the price: 3.33 × 1.15 = 3.8295.
    EXPECT_DOUBLE_EQ(WithMarkup(D(3.33), D(15), 2).toDouble(), 3.83); // 3.8295 half away from zero
    EXPECT_DOUBLE_EQ(WithMarkup(D(3.33), D(0), 2).toDouble(), 3.33);
}

TEST(DecimalTest, SumsAndRoundingAreExact)
{
    // 0.1 + 0.2 and three times 1.005 are exact, and round half away from zero.
    EXPECT_EQ((D(0.1) + D(0.2)).toString(), "0.3");
    // The exact product is 3.015, so the tie goes up to 3.02.
    EXPECT_EQ((D(1.005) * D(3)).rounded(2).toString(), "3.02");
    EXPECT_EQ(D(2.675).rounded(2).toString(), "2.68"); // a double 2.675 rounds down; the decimal does not
    EXPECT_EQ(D(-2.5).rounded(0).toString(), "-3");
    EXPECT_EQ(D(7.99).truncated(0).toString(), "7");
    EXPECT_EQ((D(10) / D(3)).rounded(2).toString(), "3.33");
    // Dividing by zero yields 0 instead of failing, and a null variant also reads as 0.
    EXPECT_EQ((D(1) / D(0)).toString(), "0");
    EXPECT_EQ(Decimal::fromVariant(QVariant()).toString(), "0");
}

} // namespace
