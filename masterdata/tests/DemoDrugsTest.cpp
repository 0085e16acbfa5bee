// The demo drugs and categories as a demo account set of either kind receives them: every drug
// hangs in a leaf category, carries the program's own initials and a valid barcode, and its prices
// rise from purchase to retail.
#include "DataModule.h"
#include "Pinyin.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Builds an account set with and without demo data for each database kind and checks the drug and
// category rows against each other. The categories are read first, since the leaf set worked out
// from them is what each drug is then checked against. Barcodes and cost methods are gathered
// along the way and judged after the loop. validEan13 recomputes the check digit: 690123456789
// gives the weighted sum 128, so the thirteenth digit must be 2.
bool validEan13(const QString &code)
{
    if (code.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        if (!code.at(i).isDigit())
            return false;
        // The index starts at 0, so the first digit weighs 1, the second 3, and so on in turn.
        sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten. A last character that
    // is no digit has the value -1 and cannot match.
    return code.at(12).digitValue() == (10 - sum % 10) % 10;
}

class DemoDrugsTest : public testing::TestWithParam<Db::Kind> {};

TEST_P(DemoDrugsTest, EveryDrugIsConsistent)
{
    // The skip has to come before TestEnv is built, which would need the server.
    if (GetParam() == Db::Kind::PostgreSQL && !vmtest::haveServer())
        GTEST_SKIP() << "VELMORA_TEST_PG names no server";
    vmtest::TestEnv env(GetParam(), true);
    Db::Connection &db = env.db();
    QSet<QString> leaves, parents;
    // leaves first takes every category and parents each code named as a parent; "*" marks a
    // category without one.
    for (const Db::Row &c : db.select("select BM,FL,CC from BM_YPLB")) {
        leaves.insert(c.text("BM"));
        if (c.text("FL") != "*") {
            parents.insert(c.text("FL"));
            EXPECT_TRUE(c.text("BM").startsWith(c.text("FL"))) << c.text("BM").toStdString();
            EXPECT_EQ(c.integer("CC"), 1);
        }
    }
    // What remains has no category below it. A top category without children therefore counts as a
    // leaf too.
    leaves -= parents;
    const Db::Rows drugs = db.select("select * from BM_YP order by BM");
    EXPECT_GE(drugs.size(), 300u);
    EXPECT_LE(drugs.size(), 400u);
    QSet<QString> barcodes, costMethods;
    for (const Db::Row &d : drugs) {
        SCOPED_TRACE(d.text("BM").toStdString());
        EXPECT_TRUE(leaves.contains(d.text("LB")));
        EXPECT_TRUE(d.text("BM").startsWith(d.text("LB")));
        // The initials are taken over MC and TYMC joined and cut to 20 characters, so a change to
        // PinyinInitials also needs the demo data renewed.
        EXPECT_EQ(d.text("JP"), BLL_1::PinyinInitials(d.text("MC") + d.text("TYMC")).left(20));
        EXPECT_TRUE(validEan13(d.text("TM"))) << d.text("TM").toStdString();
        // The set swallows duplicates; comparing its size with the number of drugs after the loop
        // reveals them.
        barcodes.insert(d.text("TM"));
        EXPECT_DOUBLE_EQ(d.number("RT"), 13.0);
        // Batch-kept drugs carry their shelf life, so receipts keep batches and expiry dates.
        const QString cost = d.text("CB_FLAG");
        costMethods.insert(cost);
        EXPECT_TRUE(cost == "A" || cost == "M" || cost == "N") << cost.toStdString();
        if (cost == "A")
            EXPECT_GT(d.integer("YXQX"), 0);
        else
            EXPECT_EQ(d.integer("YXQX"), 0);
        EXPECT_EQ(d.text("QY_FLAG"), "T");
        EXPECT_FALSE(d.text("JLDW").isEmpty());
        EXPECT_FALSE(d.text("GG").isEmpty());
        EXPECT_FALSE(d.text("SCCJ").isEmpty());
        // Purchase, wholesale and retail price must rise strictly, while HYJ may equal the retail
        // price.
        EXPECT_LT(d.number("JJ"), d.number("PFJ"));
        EXPECT_LT(d.number("PFJ"), d.number("LSJ"));
        EXPECT_LE(d.number("HYJ"), d.number("LSJ"));
    }
    EXPECT_EQ(barcodes.size(), int(drugs.size())) << "a barcode belongs to one drug";
    EXPECT_EQ(costMethods, (QSet<QString>{"A", "M", "N"})) << "a mix of cost methods";
}

TEST_P(DemoDrugsTest, PlainAccountSetsHaveNoDemoDrugs)
{
    if (GetParam() == Db::Kind::PostgreSQL && !vmtest::haveServer())
        GTEST_SKIP() << "VELMORA_TEST_PG names no server";
    // The second argument asks for demo data; false must leave both tables empty, not just the
    // drugs.
    vmtest::TestEnv env(GetParam(), false);
    EXPECT_EQ(env.db().scalar("select count(*) from BM_YP").toInt(), 0);
    EXPECT_EQ(env.db().scalar("select count(*) from BM_YPLB").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DemoDrugsTest, testing::ValuesIn(vmtest::kinds()), vmtest::kindName);

} // namespace
