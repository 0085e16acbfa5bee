// Promotions on both kinds: a drug belongs to one scheme of a department, the lists of a scheme,
// the margin a single-drug scheme leaves, and the whole-store discount's stored forms.
#include "Promotions.h"

#include "StockBillTest.h"

class PromotionsTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        db().exec("delete from YP_ZPCX");
        db().exec("delete from BM_ZPCX");
        db().exec("insert into BM_ZPCX(BM,MC,LX,BMBM,QY_FLAG) values('0101','甲','0','01','T'),('0102','乙','0','01','T'),"
                  "('0103','停用','0','01','F')");
        db().exec("delete from BM_YP");
        db().exec("insert into BM_YP(BM,MC,LB,LSJ,JJ,QY_FLAG) values('Y1','阿莫西林','0101',10,6,'T'),('Y2','布洛芬','0101',30,20,'T'),"
                  "('Y3','维C','02',5,3,'T')");
    }
    QStringList drugs(const QString &scheme, bool in, const QList<Promotions::PriceCondition> &c = {})
    {
        QStringList out;
        for (const Db::Row &r : Promotions::SchemeDrugs(db(), "01", scheme, "01", c, in))
            out << r.text("BM");
        return out;
    }
};

TEST_P(PromotionsTest, ADrugBelongsToOneSchemeOfADepartment)
{
    Promotions::AssignDrug(db(), "01", "Y1", "0101");
    Promotions::AssignDrug(db(), "01", "Y1", "0102");
    EXPECT_TRUE(drugs("0101", true).isEmpty());
    EXPECT_EQ(drugs("0102", true), QStringList{"Y1"});
    EXPECT_EQ(drugs("0102", false), QStringList{"Y2"});
    EXPECT_EQ(drugs("0102", false, {{"LSJ", ">", "20"}, {"LSJ", "<", "x"}}), QStringList{"Y2"});
    EXPECT_EQ(drugs("0102", false, {{"LSJ'--", ">", "1"}}), QStringList{"Y2"});
    Promotions::RemoveDrug(db(), "01", "Y1");
    EXPECT_EQ(drugs("0102", false), (QStringList{"Y1", "Y2"}));
    QStringList schemes;
    for (const Db::Row &r : Promotions::Schemes(db(), "01"))
        schemes << r.text("BM");
    EXPECT_EQ(schemes, (QStringList{"0101", "0102"}));
    EXPECT_EQ(Promotions::NextSchemeCode(db(), "01"), "0104");
    EXPECT_EQ(Promotions::NextSchemeCode(db(), "全部"), "ALL01");
}

TEST_P(PromotionsTest, TheMarginFollowsTheFirstRewardPresent)
{
    struct Case {
        const char *name;
        double mzsl, mzje, zssl, zsje, zszk;
        const char *gift;
        double giftQty, expected;
    };
    const Case cases[] = {
        {"free quantity", 2, 0, 1, 0, 0, "", 0, 10.00},
        {"amount off", 2, 0, 0, 5, 0, "", 0, 20.00},
        {"fraction off", 2, 0, 0, 0, 0.1, "", 0, 33.33},
        {"gift drug", 2, 0, 0, 0, 0, "Y3", 2, 10.00},
        {"no trigger", 0, 0, 1, 0, 0, "", 0, 0},
        {"amount trigger", 0, 25, 0, 0, 0, "", 0, 40.00},
    };
    for (const Case &c : cases) {
        db().exec("update BM_ZPCX set MZSL=?,MZJE=?,ZSSL=?,ZSJE=?,ZSZK=?,ZPBM=?,ZPSL=? where BM='0101'",
                  {c.mzsl, c.mzje, c.zssl, c.zsje, c.zszk, QString(c.gift), c.giftQty});
        const Db::Row s = db().first("select * from BM_ZPCX where BM='0101'");
        EXPECT_DOUBLE_EQ(Promotions::Margin(s, 10, 6, 3, 2), c.expected) << c.name;
    }
    EXPECT_DOUBLE_EQ(Promotions::Margin(db().first("select * from BM_ZPCX where BM='0101'"), 0, 6, 3, 2), 0);
}

TEST_P(PromotionsTest, TheWholeStoreDiscountKeepsItsDaysAndDepartmentsAsStored)
{
    EXPECT_EQ(Promotions::WeekDays({true, false, true, false, false, false, true}), "130");
    EXPECT_EQ(Promotions::WeekDays({false, false, false, false, false, false, true}), "0");
    EXPECT_EQ(Promotions::WeekDaysOf("130"), (QList<bool>{true, false, true, false, false, false, true}));
    EXPECT_EQ(Promotions::DepartmentList({"01", "0201"}), "'01','0201'");
    EXPECT_EQ(Promotions::DepartmentList({}), "");
    EXPECT_TRUE(Promotions::InDepartmentList("'01','0201'", "0201"));
    EXPECT_FALSE(Promotions::InDepartmentList("'01','0201'", "02"));
    Promotions::WholeStore w;
    w.enabled = true;
    w.rate = 88;
    w.weekDays = "0";
    w.monthDays = "1,15";
    Promotions::SaveWholeStore(db(), w);
    const Promotions::WholeStore back = Promotions::LoadWholeStore(db());
    EXPECT_TRUE(back.enabled);
    EXPECT_DOUBLE_EQ(back.rate, 88);
    EXPECT_EQ(back.weekDays, "0");
    EXPECT_EQ(back.monthDays, "1,15");
    EXPECT_EQ(back.departments, "");
}

VM_INSTANTIATE_DB_TEST(PromotionsTest);
