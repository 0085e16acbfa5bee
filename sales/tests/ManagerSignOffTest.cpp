// The manager sign-off discount of a saved sale: the whole-bill discount over the discountable
// lines, a line priced again from a typed price, and the signature that writes header and lines
// in one transaction only for a signer holding the price-change right in their own list.
#include "SalesTestBase.h"

#include "ManagerSignOff.h"

class ManagerSignOffTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        env->dm().GlobalSettings.PriceDecimals = 2;
        env->dm().GlobalSettings.JD = 2;
        db().exec("insert into XSD_ZB(ID,RQ,DWBM,BMBM,SH,ZDZK) values('S1',?,'K01','01','F',100)",
                  {QDateTime(QDate(2024, 6, 3), QTime(9, 0))});
        // Line 2 is not discountable, and its price does not yet follow its discount.
        db().exec("insert into XSD_MX(ID,XH,NB,YPBM,SL,XS,YJ,YJ_HS,ZK,DJ,DJ_HS,JE,RT,SE,HJ,DZ) values"
                  "('S1',1,1,'Y001',2,2,10,10,100,10,10,20,0,0,20,'T'),"
                  "('S1',2,2,'Y002',1,1,5,5,90,4,4,4,0,0,4,'F')");
        db().exec("delete from BM_YG");
        db().exec("insert into BM_YG(BM,MC,DLMC,BMBM,GW,QX_QT,QY_FLAG) values"
                  "('E1','王店长','wang','01','负责人',?,'T'),('E2','李组长','li','01','负责人',?,'T'),"
                  "('E3','系统管理员','admin','01','负责人','','T')",
                  {"'SEE_CB','SJTZ'", "'SEE_CB','SJTZ_X'"});
    }
    double line(int row, const char *field) { return rules->lines().value(row, field).toDouble(); }
    double stored(int xh, const char *field)
    {
        return db().scalar(QString("select %1 from XSD_MX where ID='S1' and XH=?").arg(field), {xh}).toDouble();
    }
    std::unique_ptr<ManagerSignOff> rules;
};

TEST_P(ManagerSignOffTest, TheWholeBillDiscountReachesOnlyDiscountableLinesButPricesThemAll)
{
    rules = std::make_unique<ManagerSignOff>(db(), "S1", "01");
    ASSERT_EQ(rules->lines().rowCount(), 2);
    ASSERT_TRUE(rules->header().edit(0, "ZDZK", 80));
    EXPECT_DOUBLE_EQ(line(0, "ZK"), 80);
    EXPECT_DOUBLE_EQ(line(0, "DJ"), 8);
    EXPECT_DOUBLE_EQ(line(0, "JE"), 16);
    EXPECT_DOUBLE_EQ(line(1, "ZK"), 90);
    EXPECT_DOUBLE_EQ(line(1, "DJ"), 4.5);
    EXPECT_DOUBLE_EQ(line(1, "JE"), 4.5);
    // A typed unit price gives the line its discount and amount.
    ASSERT_TRUE(rules->lines().edit(0, "DJ", 9));
    EXPECT_DOUBLE_EQ(line(0, "ZK"), 90);
    EXPECT_DOUBLE_EQ(line(0, "JE"), 18);
    // Quantities and drugs are not changed here.
    EXPECT_FALSE(rules->lines().edit(0, "SL", 5));
    EXPECT_FALSE(rules->lines().edit(0, "YPBM", "Y002"));
    EXPECT_DOUBLE_EQ(stored(1, "DJ"), 10) << "nothing is written before the signature";
}

TEST_P(ManagerSignOffTest, OnlyASignerWithTheRightInTheirOwnListWritesTheDiscount)
{
    struct Case {
        const char *code, *name;
        bool written;
    } cases[] = {
        {"E2", "李组长", false},    // 'SJTZ_X' is another right
        {"E3", "系统管理员", false}, // the administrator is no exception
        {"E1", "王店长", true},
    };
    for (const Case &c : cases) {
        prompter().clear();
        rules = std::make_unique<ManagerSignOff>(db(), "S1", "01");
        ASSERT_TRUE(rules->header().edit(0, "ZDZK", 80));
        EXPECT_EQ(rules->sign(c.code, c.name), c.written) << c.code;
        if (!c.written) {
            EXPECT_EQ(prompter().last(), "对不起，您没有[售价调整权]！\r\r请在[系统维护->权限设置->其它]中设置！");
            EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
        }
        EXPECT_EQ(db().scalar("select QDR from XSD_ZB where ID='S1'").toString(), c.written ? c.name : QString()) << c.code;
        EXPECT_DOUBLE_EQ(db().scalar("select ZDZK from XSD_ZB where ID='S1'").toDouble(), c.written ? 80 : 100);
        EXPECT_DOUBLE_EQ(stored(1, "JE"), c.written ? 16 : 20) << c.code;
        EXPECT_DOUBLE_EQ(stored(2, "JE"), c.written ? 4.5 : 4) << c.code;
    }
}

TEST_P(ManagerSignOffTest, AFailedWriteLeavesTheHeaderAsItWas)
{
    rules = std::make_unique<ManagerSignOff>(db(), "S1", "01");
    ASSERT_TRUE(rules->header().edit(0, "ZDZK", 80));
    db().exec("delete from XSD_MX where ID='S1' and XH=2"); // gone meanwhile
    EXPECT_FALSE(rules->sign("E1", "王店长"));
    EXPECT_TRUE(prompter().last().startsWith("保存失败！")) << prompter().last().toStdString();
    EXPECT_TRUE(db().scalar("select QDR from XSD_ZB where ID='S1'").toString().isEmpty());
    EXPECT_DOUBLE_EQ(db().scalar("select ZDZK from XSD_ZB where ID='S1'").toDouble(), 100);
    EXPECT_DOUBLE_EQ(stored(1, "JE"), 20);
}

VM_INSTANTIATE_DB_TEST(ManagerSignOffTest);
