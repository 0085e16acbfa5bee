// The price window's rules: the list and its conditions, the adjustment on a base price, and the
// saves into the drug master or a department's prices.
#include "MasterDataTestBase.h"

#include "PriceMaintenance.h"

using namespace PriceMaintenance;

class PriceMaintenanceTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped())
            return;
        env->dm().GlobalSettings.PriceDecimals = 2;
        db().exec("delete from BM_YP");
        db().exec("insert into BM_YP(BM,MC,LB,JJ,PFJ,LSJ,YXFL,BJ,QY_FLAG) values"
                  "('0101001','阿莫西林','0101',8,10,12,'处方','','T'),"
                  "('0101002','布洛芬','0101',null,5,6,'','*','T'),"
                  "('0102001','感冒灵','0102',3,4,5,'OTC','','T'),"
                  "('0102002','停用药','0102',3,4,5,'','','F')");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('02','二店','T')");
    }
    QStringList codes()
    {
        QStringList c;
        for (int r : list.visibleRows())
            c << list.rows().value(r, "BM").toString();
        return c;
    }
    int rowOf(const QString &code)
    {
        for (int r = 0; r < list.rows().rowCount(); ++r)
            if (list.rows().value(r, "BM").toString() == code)
                return r;
        return -1;
    }
    double price(const QString &code, const QString &column) { return list.rows().value(rowOf(code), column).toDouble(); }
    // The eight boxes with `percent` in the box of `column`.
    static QStringList percents(std::initializer_list<std::pair<const char *, const char *>> boxes)
    {
        QStringList p(8);
        for (const auto &[column, value] : boxes)
            p[SellingColumns().indexOf(column)] = value;
        return p;
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    PriceList list;
};

TEST_P(PriceMaintenanceTest, ListsTheEnabledDrugsOfTheCategoryNarrowedByItsConditions)
{
    struct Case {
        const char *name;
        Selection selection;
        QStringList expected;
    };
    Selection all;
    Selection category;
    category.category = "0102";
    Selection greater;
    greater.conditions[0] = {2, 1, "5.5"}; // 零售价 大于 5.5
    Selection ignored;
    ignored.conditions[0] = {2, 0, ""};    // 等于 with an empty box
    ignored.conditions[1] = {1, 1, "abc"}; // 大于 with no number
    Selection marketing;
    marketing.marketingClass = "OTC";
    const Case cases[] = {
        {"all enabled", all, {"0101001", "0101002", "0102001"}},
        {"category prefix", category, {"0102001"}},
        {"price greater than", greater, {"0101001", "0101002"}},
        {"empty and non-numeric conditions ignored", ignored, {"0101001", "0101002", "0102001"}},
        {"marketing class", marketing, {"0102001"}},
    };
    for (const Case &c : cases) {
        list.load(c.selection);
        EXPECT_EQ(codes(), c.expected) << c.name;
    }
    // Without SEE_ALL_YP the drugs marked "*" never show.
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.QX_QT = "";
    list.load(all);
    EXPECT_EQ(codes(), QStringList({"0101001", "0102001"}));
}

TEST_P(PriceMaintenanceTest, AdjustsFromTheBasePriceReadAgainBeforeEachPrice)
{
    list.load({});
    // Base 进价, retail +25 %: 8.00 gives 10.00; a drug without a purchase price gets 0.
    ASSERT_TRUE(list.adjust(0, percents({{"LSJ", "25"}})));
    EXPECT_EQ(prompter().last(), "调价成功！");
    EXPECT_DOUBLE_EQ(price("0101001", "LSJ"), 10);
    EXPECT_DOUBLE_EQ(price("0101002", "LSJ"), 0);

    // Base 批发价 with wholesale and retail +10 %: the retail price follows the new wholesale price.
    list.load({});
    ASSERT_TRUE(list.adjust(1, percents({{"PFJ", "10"}, {"LSJ", "10"}})));
    EXPECT_DOUBLE_EQ(price("0101001", "PFJ"), 11);
    EXPECT_DOUBLE_EQ(price("0101001", "LSJ"), 12.1);
    EXPECT_DOUBLE_EQ(price("0101001", "HYJ"), 0) << "a price without a percentage stays";

    // Only the rows the filter shows move.
    list.load({});
    list.setFilter("名称", "感冒");
    EXPECT_EQ(codes(), QStringList({"0102001"}));
    ASSERT_TRUE(list.adjust(0, percents({{"HYJ", "100"}})));
    EXPECT_DOUBLE_EQ(price("0102001", "HYJ"), 6);
    EXPECT_DOUBLE_EQ(price("0101001", "HYJ"), 0);
    // Nothing is written before the save.
    EXPECT_TRUE(db().scalar("select HYJ from BM_YP where BM='0102001'").isNull());
}

TEST_P(PriceMaintenanceTest, AnAdjustmentThatCannotBeDoneChangesNoPrice)
{
    list.load({});
    EXPECT_FALSE(list.adjust(0, percents({{"LSJ", "2x"}})));
    EXPECT_EQ(prompter().last(), "调价失败！原因：[调价幅度]在转换成数值时出错。");
    EXPECT_DOUBLE_EQ(price("0101001", "LSJ"), 12);

    // A result out of the storable range names the price and stops the whole adjustment.
    db().exec("update BM_YP set JJ=999999999 where BM='0102001'");
    list.load({});
    EXPECT_FALSE(list.adjust(0, percents({{"PFJ", "10"}, {"LSJ", "99999999"}})));
    EXPECT_TRUE(prompter().last().startsWith("[零售价]的值[")) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(price("0101001", "PFJ"), 10);
    EXPECT_DOUBLE_EQ(price("0102001", "LSJ"), 5);
}

TEST_P(PriceMaintenanceTest, SavesIntoTheMasterOrIntoTheDepartmentsPrices)
{
    list.load({});
    list.rows().setValue(rowOf("0101001"), "LSJ", 13.5);
    list.rows().setValue(rowOf("0101001"), "TM", "6901234567892");
    list.rows().setValue(rowOf("0102001"), "ZP_FLAG", "T");
    ASSERT_TRUE(list.save()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_DOUBLE_EQ(db().scalar("select LSJ from BM_YP where BM='0101001'").toDouble(), 13.5);
    EXPECT_EQ(db().scalar("select TM from BM_YP where BM='0101001'").toString(), "6901234567892");
    EXPECT_EQ(db().scalar("select ZP_FLAG from BM_YP where BM='0102001'").toString(), "T");

    // A department: a price row for every listed drug, touched or not; the master stays.
    db().exec("insert into YP_PRICE(YPBM,BMBM,PFJ,LSJ) values('0101001','02',9,11)");
    Selection department;
    department.department = "02";
    list.load(department);
    EXPECT_DOUBLE_EQ(price("0101001", "LSJ"), 11) << "the department's prices are shown";
    EXPECT_DOUBLE_EQ(price("0102001", "LSJ"), 5) << "the master's where the department has none";
    list.rows().setValue(rowOf("0101001"), "LSJ", 11.8);
    list.rows().setValue(rowOf("0101001"), "JJ", 1); // not kept per department
    ASSERT_TRUE(list.save());
    EXPECT_EQ(db().scalar("select count(*) from YP_PRICE where BMBM='02'").toInt(), 3);
    EXPECT_DOUBLE_EQ(db().scalar("select LSJ from YP_PRICE where BMBM='02' and YPBM='0101001'").toDouble(), 11.8);
    EXPECT_DOUBLE_EQ(db().scalar("select LSJ from YP_PRICE where BMBM='02' and YPBM='0102001'").toDouble(), 5);
    EXPECT_DOUBLE_EQ(db().scalar("select LSJ from BM_YP where BM='0101001'").toDouble(), 13.5);
    EXPECT_DOUBLE_EQ(db().scalar("select JJ from BM_YP where BM='0101001'").toDouble(), 8);
}

VM_INSTANTIATE_DB_TEST(PriceMaintenanceTest);
