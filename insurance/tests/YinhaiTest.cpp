// The 银海 interface against its simulator plug-in: the card read and the settlement of the
// payment split (trade 48) fill the sale's insurance record, a return cancels the settlement in
// its split (42) and confirms it in its audit, refusals show the vendor's text and post nothing,
// and the 咸宁 variant takes its sub-centre from the vendor's ini file.
#include "VendorFixtures.h"

#include "IniFile.h"
#include "VendorCommon.h"

#include <QTemporaryDir>

class YinhaiTest : public YinhaiFixture {
protected:
    void registerModule() override { TFormYB_Yinhai::Register(); }
};

TEST_P(YinhaiTest, ASaleSettledInThePaymentSplitKeepsTheVendorsNumbersAndAmounts)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(journal(), QStringList({"init", "03", "48"})) << "the commit itself settles nothing";
    EXPECT_EQ(saleState(), "T");
    EXPECT_DOUBLE_EQ(settled(3), 4.8) << "pooled fund plus account";
    EXPECT_DOUBLE_EQ(settled(0), 1.2);

    const Db::Row r = saleRecord();
    EXPECT_EQ(r.text("Status"), "0");
    EXPECT_EQ(r.text("PersonCode"), "420100000001");
    EXPECT_EQ(r.text("PersonName"), "张三");
    EXPECT_EQ(r.text("PersonNumber"), "HB0001");
    EXPECT_EQ(r.text("PersonType"), "11");
    EXPECT_EQ(r.text("PersonUnit"), "武汉某公司");
    EXPECT_TRUE(r.text("VisitNumber").startsWith("MZ"));
    EXPECT_TRUE(r.text("SettlementNumber").startsWith("JS"));
    EXPECT_TRUE(r.text("BusinessSequence").startsWith("YH"));
    EXPECT_TRUE(r.text("BusinessValidate").startsWith("CK"));
    EXPECT_DOUBLE_EQ(r.number("TCZF"), 3);
    EXPECT_DOUBLE_EQ(r.number("GRZF"), 1.8);
    EXPECT_DOUBLE_EQ(r.number("ZFZF"), 1.2);
    EXPECT_DOUBLE_EQ(r.number("HJ"), 6);
    EXPECT_DOUBLE_EQ(r.number("GRZHYE"), 118.7);
    EXPECT_DOUBLE_EQ(r.number("JBTC"), 0) << "outside 咸宁 the basic and large-amount funds are left alone";
    EXPECT_DOUBLE_EQ(r.number("DETC"), 0);

    const QString in = request("48");
    EXPECT_TRUE(in.startsWith("<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\" ?><input><akc190></akc190>"
                              "<aac001>420100000001</aac001>"))
        << in.toStdString();
    EXPECT_TRUE(in.contains("<hisfyze>6</hisfyze><aka130>10</aka130>"));
    EXPECT_TRUE(in.contains("<yab003>4201</yab003><dataset>")) << "the sub-centre of the card read";
    EXPECT_TRUE(in.contains("<yka002>X01</yka002><yka003>阿莫西林胶囊(医保)</yka003>"));
    EXPECT_TRUE(in.contains("<akc226>2</akc226><akc225>3</akc225><yka315>6</yka315>"));
    EXPECT_TRUE(in.contains("<aae011>0001</aae011><ykc141>王药师</ykc141>"));
}

TEST_P(YinhaiTest, ADrugWithoutMappingIsSentAsSelfPaidAndTextIsEscaped)
{
    db().exec("update BM_YP set YBBM=null, GG='10粒<盒>&' where BM='Y001'");
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    const QString in = request("48");
    EXPECT_TRUE(in.contains("<yka002>1240000000000000000</yka002><yka003>自费药品</yka003>"));
    EXPECT_TRUE(in.contains("<aka074>10粒&lt;盒&gt;&amp;</aka074>")) << in.toStdString();
}

TEST_P(YinhaiTest, AReturnCancelsInItsSplitAndConfirmsInItsAudit)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    const Db::Row sale = saleRecord();
    clearJournal();
    ASSERT_TRUE(commitReturn(saleId)) << prompter().texts().join('\n').toStdString();
    ASSERT_EQ(journal(), QStringList({"42", "confirm"}));
    const QString in = request("42");
    EXPECT_TRUE(in.contains("<akc190>" + sale.text("VisitNumber") + "</akc190><yab003>4201</yab003><aka130>31</aka130>"
                            "<aac001>420100000001</aac001><yka103>" + sale.text("SettlementNumber") + "</yka103>"))
        << in.toStdString();
    EXPECT_TRUE(in.contains("<aae013>用户取消结算</aae013><ykb065>1</ykb065><update_flag>update</update_flag>"));
    const Db::Row r = returnRecord();
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_FALSE(r.isNull("SettlementDate"));
    EXPECT_TRUE(r.text("BusinessSequence").startsWith("YH"));
    EXPECT_EQ(request("confirm"), r.text("BusinessSequence") + "|" + r.text("BusinessValidate"));
    EXPECT_EQ(returnState(), "T");
    QString open;
    ASSERT_TRUE(module().ListUncertainTrades({}, open));
    EXPECT_EQ(open, "") << "the confirmed cancellation is no longer open";
}

TEST_P(YinhaiTest, RefusalsShowTheVendorsTextAndPostNothing)
{
    // The settlement of the payment split.
    failTrades("48=个人账户余额不足");
    EXPECT_FALSE(commitSale());
    EXPECT_TRUE(prompter().texts().contains("业务方法调用失败!个人账户余额不足")) << prompter().texts().join('\n').toStdString();
    EXPECT_NE(saleState(), "T");
    EXPECT_FALSE(saleRecord().has("DJID"));
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 40);
    failNothing();
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();

    // The cancellation in the return's split, and the confirmation in its audit.
    failTrades("42=已结账");
    EXPECT_FALSE(commitReturn(saleId));
    EXPECT_TRUE(prompter().texts().contains("业务方法调用失败!已结账"));
    EXPECT_FALSE(returnRecord().has("DJID"));
    failTrades("confirm=确认超时");
    EXPECT_FALSE(commitReturn(saleId));
    EXPECT_EQ(prompter().last(), "确认超时");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_NE(returnState(), "T");
    EXPECT_NE(returnRecord().text("Status"), "1");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 38) << "the return posted nothing";
}

TEST_P(YinhaiTest, XianningReadsItsSubCentreFromTheVendorsIniFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("yhinterface.ini");
    env->dm().DefaultIni->WriteString("YB", "YinhaiIni", ini);
    env->dm().GlobalSettings.YBDistrict = "咸宁";
    env->dm().GlobalSettings.YBCenterCode.clear();
    struct Case {
        const char *value;
        bool reads;
    } cases[] = {{"4212", false}, {"4212 咸宁市", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        IniFile file(ini, IniFile::Encoding::Gbk);
        file.WriteString("readcard", "ls_yab003_cb", QString::fromUtf8(c.value));
        file.save();
        DMForm::CreateInsuranceModule();
        clearJournal();
        QString customer, card;
        EXPECT_EQ(DMForm::ReadInsuredPerson(customer, card, 0), c.reads);
        if (!c.reads) {
            EXPECT_EQ(prompter().last(), "读取医保分中心失败!");
            EXPECT_TRUE(journal().isEmpty()) << "no trade without a sub-centre";
            continue;
        }
        EXPECT_EQ(module().SubCentre(), "4212") << "咸宁 keeps the ini's code over the card's";
        EXPECT_DOUBLE_EQ(CurrentInsuredPerson.Balance, 120.5);
        ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
        EXPECT_TRUE(request("48").contains("<yab003>4212</yab003>"));
        const Db::Row r = saleRecord();
        EXPECT_DOUBLE_EQ(r.number("JBTC"), 3) << "ykb302 + ykb305 + ykb308";
        EXPECT_DOUBLE_EQ(r.number("DETC"), 1) << "ykb102 + ykb105 + ykb108 + ykb111";
        EXPECT_DOUBLE_EQ(r.number("TCZF"), 3);
    }
}

TEST_P(YinhaiTest, TheReadCardKeyShowsTheHolderAndFindsTheMember)
{
    db().exec("insert into HY_CARD(CARD,KHBM,STATE) values('HB0001','K02','在用')");
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1));
    EXPECT_EQ(customer, "K02");
    EXPECT_EQ(card, "HB0001");
    EXPECT_EQ(prompter().last(), "持卡人姓名：张三\r账户余额：120.5");
    db().exec("delete from HY_CARD");
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 2));
    EXPECT_EQ(customer, "K01");
    EXPECT_EQ(card, "");
}

TEST_P(YinhaiTest, AFailedInitialisationIsToldAndTriedAgain)
{
    failTrades("init=服务未启动");
    QString customer, card;
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(prompter().last(), "医保接口初始化失败!服务未启动");
    failNothing();
    EXPECT_TRUE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(journal(), QStringList({"init", "init", "03"}));
}

VM_INSTANTIATE_DB_TEST(YinhaiTest);
