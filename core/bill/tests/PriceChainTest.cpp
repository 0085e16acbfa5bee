// The line chain of purchase and sales bills: every edit and the amounts it leads to.
#include "DataModuleOnly.h"
#include "LineRecord.h"
#include "PriceChain.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

using Side = PriceChain::Side;

namespace {

// The arguments are the decimals for quantity, price, discount and amount, in that order.
LineChainSettings decimals(int q, int p, int z, int a)
{
    LineChainSettings s;
    s.QuantityDecimals = q;
    s.PriceDecimals = p;
    s.DiscountDecimals = z;
    s.AmountDecimals = a;
    return s;
}

// The settings below differ from this one in a single value, so a different result can be traced
// to the rounding of the discount or of the amounts.
const LineChainSettings kTwo = decimals(2, 2, 2, 2);
const LineChainSettings kWholeDiscount = decimals(2, 2, 0, 2);
const LineChainSettings kWholeYuan = decimals(2, 2, 2, 0);

// The line of the worked example: 13 % tax, list price 10, no discount.
const QVariantMap kTen{{"RT", 13}, {"ZK", 100}, {"YJ", 10}, {"YJ_HS", 11.3}, {"DJ", 10}, {"DJ_HS", 11.3}};

// Values in more replace those of base with the same key, because inserting into a QVariantMap
// overwrites.
QVariantMap with(QVariantMap base, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// One row of the tables below: the line before the edits, the edits in order, and the fields to
// check afterwards. Fields that expected leaves out are not checked.
struct ChainCase {
    // This becomes the suffix of the test's name, so it has to be unique within its table and made
    // of letters and digits.
    const char *name;
    Side side;
    LineChainSettings settings;
    QVariantMap start;
    std::vector<std::pair<QString, QVariant>> edits;
    QVariantMap expected;
    // Quantity units per sales unit: with 2, a sales quantity XS of 3 gives SL 6.
    double ratio = 1;
    // Order lines pass SL_DH or SL_XD here, and a change of SL then also updates the open
    // quantity.
    QString quantityEvent = QStringLiteral("SL");
};

// Lets a failing test print the case by its name.
std::ostream &operator<<(std::ostream &os, const ChainCase &c) { return os << c.name; }

class ChainCases : public testing::TestWithParam<ChainCase> {};

} // namespace

TEST_P(ChainCases, EditGivesTheLine)
{
    const ChainCase &c = GetParam();
    MapLineRecord line(c.start);
    PriceChain chain(line, c.side, c.settings);
    chain.setRatio(c.ratio);
    chain.setQuantityEventName(c.quantityEvent);
    // The edits run one after another on the same line, so a later one starts from the results of
    // the earlier.
    for (const auto &[field, value] : c.edits)
        chain.set(field, value);
    for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
        // Without this check an expected 0 could pass for a field that was never written.
        ASSERT_TRUE(line.values().contains(it.key())) << it.key().toStdString();
        EXPECT_DOUBLE_EQ(line.number(it.key()), it.value().toDouble()) << it.key().toStdString();
    }
    // However the edits ended, the chain has to be ready for the next one.
    EXPECT_TRUE(chain.idle());
}

// With 13 % tax and a list price of 10, typing DJ 9 gives DJ_HS 9 * 1.13 = 10.17 and ZK 90. For 3
// pieces JE is 27, HJ 30.51 and SE the difference, 3.51. Typing HJ 100 for 4 pieces goes
// backwards: DJ_HS 25, DJ 22.12, JE 100 / 1.13 = 88.5. With quantity 0 the prices stay and only
// the amounts split. 25 pieces in packs of 10 give JS 2 and SS 5. An order of 10 with YDSL 2
// leaves WDSL 8.
INSTANTIATE_TEST_SUITE_P(
    Purchase, ChainCases,
    testing::Values(
        ChainCase{"ListPriceTyped", Side::Purchase, kTwo, {{"RT", 13}, {"ZK", 100}, {"SL", 3}}, {{"YJ", 10}},
                  {{"YJ_HS", 11.3}, {"DJ", 10}, {"DJ_HS", 11.3}, {"JE", 30}, {"HJ", 33.9}, {"SE", 3.9}}},
        ChainCase{"PriceTypedSetsTheDiscount", Side::Purchase, kTwo, with(kTen, {{"SL", 3}}), {{"DJ", 9}},
                  {{"DJ_HS", 10.17}, {"ZK", 90}, {"YJ", 10}, {"YJ_HS", 11.3}, {"JE", 27}, {"HJ", 30.51}, {"SE", 3.51}}},
        ChainCase{"PriceTypedWithoutListPriceSetsIt", Side::Purchase, kTwo, {{"RT", 13}, {"ZK", 90}, {"SL", 1}},
                  {{"DJ", 9}}, {{"DJ_HS", 10.17}, {"YJ", 10}, {"YJ_HS", 11.3}, {"ZK", 90}}},
        ChainCase{"PriceTypedWithoutListPriceOrDiscount", Side::Purchase, kTwo, {{"RT", 13}, {"SL", 1}},
                  {{"DJ", 9}}, {{"DJ_HS", 10.17}, {"YJ_HS", 0}, {"JE", 9}}},
        ChainCase{"ListPriceWithTaxTyped", Side::Purchase, kTwo, {{"RT", 13}, {"ZK", 90}, {"SL", 2}},
                  {{"YJ_HS", 11.3}},
                  {{"YJ", 10}, {"DJ_HS", 10.17}, {"DJ", 9}, {"JE", 18}, {"HJ", 20.34}, {"SE", 2.34}}},
        ChainCase{"DiscountTyped", Side::Purchase, kTwo, {{"RT", 13}, {"YJ", 10}, {"SL", 1}}, {{"ZK", 80}},
                  {{"DJ", 8}, {"DJ_HS", 9.04}, {"JE", 8}, {"HJ", 9.04}, {"SE", 1.04}}},
        // The purchase form rounds the discount to money decimals and leaves YJ alone.
        ChainCase{"PriceWithTaxTypedAgainstListPrice", Side::Purchase, kWholeDiscount,
                  {{"RT", 13}, {"ZK", 100}, {"YJ", 7}, {"YJ_HS", 11.3}, {"SL", 1}}, {{"DJ_HS", 10}},
                  {{"DJ", 8.85}, {"ZK", 88.5}, {"YJ", 7}, {"YJ_HS", 11.3}, {"JE", 8.85}, {"HJ", 10}, {"SE", 1.15}}},
        ChainCase{"PriceWithTaxTypedWithoutListPrice", Side::Purchase, kTwo, {{"RT", 13}, {"ZK", 90}, {"SL", 1}},
                  {{"DJ_HS", 10.17}}, {{"DJ", 9}, {"YJ_HS", 11.3}, {"YJ", 10}, {"JE", 9}, {"HJ", 10.17}}},
        ChainCase{"TaxRateKeepsThePricesWithoutTax", Side::Purchase, kTwo, with(kTen, {{"SL", 3}}), {{"RT", 0}},
                  {{"DJ", 10}, {"YJ", 10}, {"DJ_HS", 10}, {"YJ_HS", 10}, {"JE", 30}, {"HJ", 30}, {"SE", 0}}},
        ChainCase{"TotalTypedWithoutQuantity", Side::Purchase, kTwo, with(kTen, {{"SL", 0}}), {{"HJ", 100}},
                  {{"DJ_HS", 11.3}, {"DJ", 10}, {"YJ_HS", 11.3}, {"YJ", 10}, {"JE", 88.5}, {"SE", 11.5}, {"HJ", 100}}},
        ChainCase{"TotalTyped", Side::Purchase, kTwo, with(kTen, {{"SL", 4}}), {{"HJ", 100}},
                  {{"DJ_HS", 25}, {"DJ", 22.12}, {"YJ_HS", 25}, {"YJ", 22.12}, {"JE", 88.5}, {"SE", 11.5}, {"HJ", 100}}},
        ChainCase{"AmountTyped", Side::Purchase, kTwo, {{"JE", 30}, {"SE", 3.9}, {"HJ", 33.9}, {"SL", 3}, {"DJ", 10}},
                  {{"JE", 31}}, {{"JE", 31}, {"SE", 3.9}, {"HJ", 34.9}, {"DJ", 10}}},
        ChainCase{"TaxTyped", Side::Purchase, kTwo, {{"JE", 30}, {"SE", 3.9}, {"HJ", 33.9}}, {{"SE", 4}},
                  {{"JE", 30}, {"HJ", 34}}},
        ChainCase{"QuantitySplitsIntoPacks", Side::Purchase, kTwo, with(kTen, {{"MJSL", 10}}), {{"SL", 25}},
                  {{"JS", 2}, {"SS", 5}, {"JE", 250}, {"HJ", 282.5}}},
        ChainCase{"LooseFractionsAreDropped", Side::Purchase, kTwo, {{"MJSL", 10}}, {{"SL", 25.5}},
                  {{"JS", 2}, {"SS", 5}, {"SL", 25.5}}},
        ChainCase{"PacksTyped", Side::Purchase, kTwo, with(kTen, {{"MJSL", 10}, {"SL", 25}, {"JS", 2}, {"SS", 5}}),
                  {{"JS", 3}}, {{"SS", 0}, {"SL", 30}, {"JE", 300}, {"HJ", 339}, {"SE", 39}}},
        ChainCase{"LooseUnitsTyped", Side::Purchase, kTwo, with(kTen, {{"MJSL", 10}, {"SL", 30}, {"JS", 3}, {"SS", 0}}),
                  {{"SS", 4}}, {{"JS", 3}, {"SL", 34}, {"JE", 340}, {"HJ", 384.2}, {"SE", 44.2}}},
        ChainCase{"NoPackSize", Side::Purchase, kTwo, {{"MJSL", 0}}, {{"SL", 2.5}}, {{"JS", 0}, {"SS", 2.5}}},
        ChainCase{"OrderLineFollowsWhatIsNotYetArrived", Side::Purchase, kTwo,
                  with(kTen, {{"YDSL", 2}, {"MJSL", 10}}), {{"SL", 5}, {"JS", 1}},
                  {{"SL", 10}, {"WDSL", 8}, {"JE", 100}}, 1, QStringLiteral("SL_DH")}),
    [](const testing::TestParamInfo<ChainCase> &info) { return std::string(info.param.name); });

// A new tax rate keeps the prices with tax here, while purchase keeps those without. Amounts in
// whole yuan are rounded once from the exact value: 100 / 1.13 = 88.4956 gives 88, not 89 by way
// of 88.5. Packs count in SL, so 3 packs of 10 are SL 30, and ratio 2 makes that XS 15. A ratio of
// 0 leaves both quantities as they were. A gift line still follows quantity edits, but its amounts
// are 0.
INSTANTIATE_TEST_SUITE_P(
    Sales, ChainCases,
    testing::Values(
        ChainCase{"ListPriceTyped", Side::Sales, kTwo, {{"RT", 13}, {"ZK", 100}, {"SL", 3}}, {{"YJ", 10}},
                  {{"YJ_HS", 11.3}, {"DJ", 10}, {"DJ_HS", 11.3}, {"JE", 30}, {"HJ", 33.9}, {"SE", 3.9}}},
        ChainCase{"TaxRateKeepsThePricesWithTax", Side::Sales, kTwo, with(kTen, {{"SL", 3}}), {{"RT", 0}},
                  {{"DJ_HS", 11.3}, {"YJ_HS", 11.3}, {"DJ", 11.3}, {"YJ", 11.3}, {"JE", 33.9}, {"HJ", 33.9}, {"SE", 0}}},
        // The sales form rounds the discount to discount decimals and derives YJ in every case.
        ChainCase{"PriceWithTaxTypedAgainstListPrice", Side::Sales, kWholeDiscount,
                  {{"RT", 13}, {"ZK", 100}, {"YJ", 7}, {"YJ_HS", 11.3}, {"SL", 1}}, {{"DJ_HS", 10}},
                  {{"DJ", 8.85}, {"ZK", 88}, {"YJ", 10}, {"YJ_HS", 11.3}, {"JE", 8.85}, {"HJ", 10}, {"SE", 1.15}}},
        ChainCase{"PriceWithTaxTypedWithoutListPrice", Side::Sales, kTwo, {{"RT", 13}, {"ZK", 90}, {"SL", 1}},
                  {{"DJ_HS", 10.17}}, {{"DJ", 9}, {"YJ_HS", 11.3}, {"YJ", 10}, {"JE", 9}, {"HJ", 10.17}}},
        ChainCase{"TotalTypedInWholeYuan", Side::Sales, kWholeYuan, {{"RT", 13}, {"ZK", 100}, {"SL", 4}},
                  {{"HJ", 100}}, {{"DJ_HS", 25}, {"DJ", 22.12}, {"YJ_HS", 25}, {"YJ", 22.12}, {"JE", 88}, {"SE", 12}}},
        ChainCase{"AmountsInWholeYuan", Side::Sales, kWholeYuan, {{"RT", 13}, {"DJ", 3.33}, {"DJ_HS", 3.76}},
                  {{"XS", 3}}, {{"SL", 3}, {"JE", 10}, {"HJ", 11}, {"SE", 1}}},
        ChainCase{"GiftLineCarriesNoAmounts", Side::Sales, kTwo, with(kTen, {{"ZP", "T"}, {"MJSL", 10}}),
                  {{"XS", 5}, {"DJ", 9}, {"JS", 2}},
                  {{"SL", 20}, {"XS", 20}, {"JE", 0}, {"SE", 0}, {"HJ", 0}}},
        ChainCase{"SalesUnitTimesRatio", Side::Sales, kTwo, with(kTen, {{"MJSL", 4}}), {{"XS", 3}},
                  {{"SL", 6}, {"JS", 1}, {"SS", 2}, {"JE", 60}, {"HJ", 67.8}, {"SE", 7.8}}, 2},
        ChainCase{"PacksTypedWithRatio", Side::Sales, kTwo, with(kTen, {{"MJSL", 10}, {"XS", 1}, {"SL", 2}}),
                  {{"JS", 3}}, {{"SS", 0}, {"XS", 15}, {"SL", 30}, {"JE", 300}, {"HJ", 339}, {"SE", 39}}, 2},
        ChainCase{"LooseUnitsTypedWithRatio", Side::Sales, kTwo,
                  with(kTen, {{"MJSL", 10}, {"JS", 3}, {"SS", 0}, {"XS", 15}, {"SL", 30}}), {{"SS", 4}},
                  {{"JS", 3}, {"XS", 17}, {"SL", 34}, {"JE", 340}, {"HJ", 384.2}}, 2},
        ChainCase{"NoPackSizeLeavesTheQuantityLoose", Side::Sales, kTwo, {{"MJSL", 0}}, {{"XS", 2.5}},
                  {{"SL", 2.5}, {"JS", 0}, {"SS", 2.5}}},
        ChainCase{"NoRatioLeavesTheSalesQuantity", Side::Sales, kTwo, with(kTen, {{"MJSL", 10}, {"XS", 4}, {"SL", 0}}),
                  {{"JS", 3}}, {{"JS", 3}, {"XS", 4}, {"SL", 0}}, 0},
        ChainCase{"OrderLineFollowsWhatIsNotYetSent", Side::Sales, kTwo, kTen, {{"SL", 5}},
                  {{"WFSL", 5}, {"JE", 50}, {"HJ", 56.5}}, 1, QStringLiteral("SL_XD")}),
    [](const testing::TestParamInfo<ChainCase> &info) { return std::string(info.param.name); });

TEST(PriceChain, ExpiryDatesFollowTheShelfLife)
{
    MapLineRecord line({{"YXQX", 730}});
    PriceChain chain(line, Side::Purchase, kTwo);
    // 2024 is a leap year, so 730 days after 10 January 2024 is 9 January 2026. The days are added
    // without a further correction.
    chain.set("SCRQ", QDate(2024, 1, 10));
    EXPECT_EQ(line.date("YXQZ"), QDate(2026, 1, 9));

    chain.set("SCRQ", QDate(2024, 3, 1));
    EXPECT_EQ(line.date("YXQZ"), QDate(2026, 1, 9)) << "an existing date is never overwritten";

    // A field that exists with a null value counts as empty, so it may be filled from the expiry
    // date.
    MapLineRecord back({{"YXQX", 730}, {"SCRQ", QVariant()}});
    PriceChain backChain(back, Side::Sales, kTwo);
    backChain.set("YXQZ", QDateTime(QDate(2026, 1, 9), QTime(0, 0)));
    EXPECT_EQ(back.date("SCRQ"), QDate(2024, 1, 10));
    // The edit came as a date with time, and the derived value has the same type.
    EXPECT_EQ(back.value("SCRQ").typeId(), QMetaType::QDateTime);

    MapLineRecord none({{"YXQX", 0}});
    PriceChain noneChain(none, Side::Purchase, kTwo);
    noneChain.set("SCRQ", QDate(2024, 1, 10));
    // A shelf life of 0 derives nothing and does not even create the field.
    EXPECT_FALSE(none.values().contains("YXQZ"));
}

TEST(PriceChain, CalcLinePriceFromTheConfiguredBasis)
{
    // These two settings name the column a calculation starts from: JJ uses JJ_GZFS and SJ uses
    // SJ_GZFS.
    LineChainSettings s = kTwo;
    s.JJ_GZFS = "YJ";
    s.SJ_GZFS = "DJ_HS";
    {
        MapLineRecord line({{"YJ", 10}, {"SL", 3}, {"RT", 0}});
        PriceChain chain(line, Side::Purchase, s);
        // The given discount 90 and tax rate 13 are written to the line first. YJ 10 then leads to
        // DJ 9 and DJ_HS 10.17, and 3 pieces to JE 27 and HJ 30.51.
        chain.CalcLinePrice("JJ", 1, 90, 13);
        for (auto [field, value] : {std::pair{"ZK", 90.0}, {"RT", 13.0}, {"YJ_HS", 11.3}, {"DJ", 9.0},
                                    {"DJ_HS", 10.17}, {"JE", 27.0}, {"HJ", 30.51}, {"SE", 3.51}})
            EXPECT_DOUBLE_EQ(line.number(field), value) << field;
        EXPECT_TRUE(chain.idle());
    }
    {
        // Sales basis with the purchase form of DJ_HS (YJ stays); a gift line gets no amounts.
        MapLineRecord line({{"DJ_HS", 10}, {"YJ_HS", 11.3}, {"YJ", 7}, {"RT", 13}, {"SL", 1}, {"ZP", "T"}});
        PriceChain chain(line, Side::Sales, s);
        // Starting from DJ_HS 10, DJ is 10 / 1.13 = 8.85 and ZK is 10 / 11.3 = 88.5 %. With a tax
        // rate argument of 0 the line's own 13 is used.
        chain.CalcLinePrice("SJ", 0, 0, 0);
        EXPECT_DOUBLE_EQ(line.number("DJ"), 8.85);
        EXPECT_DOUBLE_EQ(line.number("ZK"), 88.5);
        EXPECT_DOUBLE_EQ(line.number("YJ"), 7);
        EXPECT_DOUBLE_EQ(line.number("JE"), 0);
        EXPECT_DOUBLE_EQ(line.number("HJ"), 0);
    }
    {
        // A whole-bill discount: no column, ZK applied to YJ, sales amounts in whole yuan.
        LineChainSettings yuan = kWholeYuan;
        MapLineRecord line({{"YJ", 3.7}, {"ZK", 90}, {"RT", 13}, {"SL", 3}});
        PriceChain chain(line, Side::Sales, yuan);
        // 3.7 * 0.9 = 3.33 and 3.33 * 1.13 = 3.76. Three pieces make 9.99 and 11.28, which whole
        // yuan round to 10 and 11.
        chain.CalcLinePrice("ZK_XS", 1, 90, 0);
        EXPECT_DOUBLE_EQ(line.number("RT"), 13) << "a tax rate of 0 keeps the line's";
        EXPECT_DOUBLE_EQ(line.number("DJ"), 3.33);
        EXPECT_DOUBLE_EQ(line.number("DJ_HS"), 3.76);
        EXPECT_DOUBLE_EQ(line.number("JE"), 10);
        EXPECT_DOUBLE_EQ(line.number("HJ"), 11);
    }
    {
        // "ZK" takes the purchase amounts, to 2 decimals; a zero discount leaves the prices.
        MapLineRecord line({{"YJ", 3.7}, {"DJ", 3.5}, {"DJ_HS", 3.96}, {"ZK", 0}, {"RT", 13}, {"SL", 3}});
        // The amount decimals are 0 here, and yet 3 * 3.5 is expected as 10.5 and 3 * 3.96 as
        // 11.88.
        PriceChain chain(line, Side::Purchase, decimals(2, 2, 2, 0));
        chain.CalcLinePrice("ZK", 0, 0, 0);
        EXPECT_DOUBLE_EQ(line.number("DJ"), 3.5);
        EXPECT_DOUBLE_EQ(line.number("JE"), 10.5);
        EXPECT_DOUBLE_EQ(line.number("HJ"), 11.88);
    }
}

TEST(PriceChain, AnEmptyPriceBasisMeansThePrice)
{
    DataModuleOnly m;
    m.dm->GlobalSettings.PriceDecimals = 2;
    m.dm->GlobalSettings.JD = 2;
    // With no column named, the calculation starts from DJ: 9 * 1.13 = 10.17, and 9 against the
    // list price 10 is a discount of 90.
    m.dm->GlobalSettings.JJ_GZFS.clear();
    MapLineRecord line({{"DJ", 9}, {"YJ", 10}, {"RT", 13}, {"SL", 1}});
    // Without a settings argument the chain takes its decimals and price basis from the
    // GlobalSettings of the data module.
    PriceChain chain(line, Side::Purchase);
    chain.CalcLinePrice("JJ", 0, 0, 0);
    EXPECT_DOUBLE_EQ(line.number("DJ_HS"), 10.17);
    EXPECT_DOUBLE_EQ(line.number("ZK"), 90);
    EXPECT_DOUBLE_EQ(line.number("YJ_HS"), 11.3);
}

TEST(PriceChain, FollowsAReloadOfTheSettings)
{
    DataModuleOnly m;
    m.dm->GlobalSettings.PriceDecimals = 2;
    m.dm->GlobalSettings.JD = 2;
    MapLineRecord line({{"RT", 13}, {"SL", 3}, {"DJ_HS", 3.76}});
    PriceChain chain(line, Side::Sales);
    chain.set("DJ", 3.33);
    EXPECT_DOUBLE_EQ(line.number("JE"), 9.99);
    m.dm->GlobalSettings.JD = 0;
    // The settings are read at each edit and not kept from construction. Setting the same price
    // again still recalculates: 3 * 3.33 = 9.99 becomes 10 with JD 0.
    chain.set("DJ", 3.33);
    EXPECT_DOUBLE_EQ(line.number("JE"), 10);
}

TEST(PriceChain, OutOfRangeResultsBecomeZeroWithTheirCaption)
{
    DataModuleOnly m;
    MapLineRecord line({{"RT", 13}, {"ZK", 100}, {"SL", 1}});
    PriceChain chain(line, Side::Purchase, kTwo);
    // YJ_HS would be 1.13e12 and DJ 1e12. Each is out of range, becomes 0 and reports itself once.
    chain.set("YJ", 1e12);
    EXPECT_EQ(line.number("YJ_HS"), 0);
    EXPECT_EQ(line.number("DJ"), 0);
    // The amount is calculated from the price already set to 0, so it stays in range and adds no
    // third message.
    EXPECT_EQ(line.number("JE"), 0);
    EXPECT_EQ(m.prompter->texts(), (QStringList{QStringLiteral("[含税原价]的值[1130000000000]超出允许范围！"),
                                                QStringLiteral("[单价]的值[1000000000000]超出允许范围！")}));
    EXPECT_TRUE(chain.idle());
}

namespace {

// A line whose every write is watched, as a bill's row set fires its field hooks.
class WatchedLine : public MapLineRecord {
public:
    // May be empty, in which case the line behaves like a plain MapLineRecord.
    std::function<void(const QString &)> onWrite;
    void setValue(const QString &name, const QVariant &value) override
    {
        // The value is stored before the hook runs, so the hook already sees the new one, and it
        // stays stored if the hook throws.
        MapLineRecord::setValue(name, value);
        if (onWrite)
            onWrite(name);
    }
};

} // namespace

TEST(PriceChain, NotIdleWhileTheChainWritesAndNestedCallsReturnAtOnce)
{
    WatchedLine line;
    // These writes happen before the hook is set and so are not recorded.
    line.setValue("RT", 13);
    line.setValue("ZK", 100);
    line.setValue("SL", 3);
    PriceChain chain(line, Side::Purchase, kTwo);
    QStringList busyWrites;
    line.onWrite = [&](const QString &name) {
        // The typed field itself is written while the chain is still idle, which is why YJ is
        // missing from the expected list.
        if (!chain.idle()) {
            busyWrites << name;
            // If this call were not turned away, each write would start another calculation from
            // within the hook.
            chain.RecalcPurchaseLine("DJ"); // a field hook calling in again changes nothing
        }
    };
    chain.set("YJ", 10);
    // The order matters: the prices come first, the amounts need them, and SE is written last from
    // JE and HJ.
    EXPECT_EQ(busyWrites, (QStringList{"YJ_HS", "DJ", "DJ_HS", "JE", "HJ", "SE"}));
    EXPECT_DOUBLE_EQ(line.number("HJ"), 33.9);
    EXPECT_TRUE(chain.idle());
}

TEST(PriceChain, AFailedWriteDoesNotLeaveTheChainBlocked)
{
    WatchedLine line;
    line.setValue("RT", 13);
    line.setValue("ZK", 100);
    line.setValue("SL", 3);
    // The pack size is only needed for the edit after the failure, which has to fill JS.
    line.setValue("MJSL", 10);
    PriceChain chain(line, Side::Purchase, kTwo);
    // SE is the last field of the chain, so all prices and the other amounts are already written
    // when this throws.
    line.onWrite = [](const QString &name) {
        if (name == "SE")
            throw std::runtime_error("write refused");
    };
    EXPECT_THROW(chain.set("YJ", 10), std::runtime_error);
    // The exception reaches the caller, but the busy state has to end with it. Otherwise every
    // later edit would be ignored as a nested call.
    EXPECT_TRUE(chain.idle());
    line.onWrite = nullptr;
    // 25 pieces in packs of 10 give JS 2, and the DJ_HS of 11.3 written before the failure gives
    // HJ 282.5.
    chain.set("SL", 25);
    EXPECT_DOUBLE_EQ(line.number("JS"), 2);
    EXPECT_DOUBLE_EQ(line.number("HJ"), 282.5);
}
