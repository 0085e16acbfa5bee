// The 中软 interface against its simulator plug-in: the payment split pre-settles (YDYSF) and
// fills the insurance record, the counter's commit settles (YDSF) and keeps the settlement
// number, the return's audit cancels it (YDSFCX), and refusals show the vendor's text and post
// nothing.
#include "VendorTestBase.h"

#include "ChinaSoftModule.h"

// Supplies the names and registration that VendorTestBase needs to run its counter sale and return
// against the ZRHosJK simulator. A sale passes through the card read, the pre-settlement in the
// payment split and the settlement in the commit; the simulator's journal shows which trades ran
// and request() what each was sent. The settled amounts, the insurance record and the stock are
// then compared with the simulator's figures. A return needs a committed sale before it, since it
// cancels that sale's settlement number.
class ChinaSoftTest : public VendorTestBase {
protected:
    QString interfaceType() const override { return kChinaSoftInterface; }
    const char *libraryKey() const override { return "ChinaSoftLibrary"; }
    const char *simulatorName() const override { return "ZRHosJK"; }
    void registerModule() override
    {
        // Both settings are needed before anything is sent to the vendor: they make up the
        // "330100|pw-1" of the init request.
        env->dm().GlobalSettings.YBUserId = "330100";
        env->dm().GlobalSettings.YBPassword = "pw-1";
        TFormYB_ChinaSoft::Register();
    }
    void unregisterModule() override { TFormYB_ChinaSoft::Unregister(); }
};

TEST_P(ChinaSoftTest, ASaleIsPreSettledInTheSplitAndSettledInTheCommit)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(journal(), QStringList({"init", "YDSFSK", "YDYSF", "YDSF"}));
    EXPECT_EQ(request("init"), "330100|pw-1");
    // 2.4 + 0.6 + 1.8 = 4.8 is carried by the insurance, and the remaining 1.2 of the 6 is paid in
    // cash.
    EXPECT_DOUBLE_EQ(settled(3), 4.8) << "the basic and large-amount funds plus the account";
    EXPECT_DOUBLE_EQ(settled(0), 1.2);
    const Db::Row r = saleRecord();
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_FALSE(r.isNull("SettlementDate"));
    EXPECT_EQ(r.text("PersonCode"), "330100001");
    EXPECT_EQ(r.text("PersonName"), "李四");
    EXPECT_EQ(r.text("PersonNumber"), "ZJ0001");
    EXPECT_EQ(r.text("AreaCode"), "3301");
    EXPECT_EQ(r.text("PersonUnit"), "杭州某厂");
    EXPECT_EQ(r.text("PersonType"), "11");
    EXPECT_TRUE(r.text("VisitNumber").startsWith("ZR-MZ"));
    EXPECT_EQ(r.text("SettlementNumber"), "ZR-JS3") << "the commit's (third trade) replaces the pre-settlement's";
    EXPECT_DOUBLE_EQ(r.number("JBTC"), 2.4);
    EXPECT_DOUBLE_EQ(r.number("DETC"), 0.6);
    // TCZF is the sum of the two funds, 2.4 + 0.6, without the account's 1.8.
    EXPECT_DOUBLE_EQ(r.number("TCZF"), 3);
    EXPECT_DOUBLE_EQ(r.number("GRZF"), 1.8);
    EXPECT_DOUBLE_EQ(r.number("ZFZF"), 1.2);
    EXPECT_DOUBLE_EQ(r.number("HJ"), 6);
    EXPECT_DOUBLE_EQ(r.number("GRZHYE"), 198.2);
    const QString day = QDate::currentDate().toString("yyyyMMdd");
    // The sale is two units at 3, so "3|2|6" is price, quantity and amount. X01 and the name
    // before it come from the drug's catalogue entry.
    EXPECT_TRUE(request("YDSF").startsWith("330100001|李四|ZJ0001|3301|14|M01|高血压;X01|阿莫西林胶囊(医保)|3|2|6|" + day + "|Y001&"))
        << request("YDSF").toStdString();
}

TEST_P(ChinaSoftTest, AShortCardSendsNullDiseaseAndAnUnmappedDrugLacksTheInsuranceFields)
{
    qputenv("VMSIM_SHORT_CARD", "1");
    db().exec("update BM_YP set YBBM=null where BM='Y001'");
    const bool done = commitSale();
    // The variable belongs to the whole process, so it is removed before the ASSERT, which would
    // leave the test early and let the short card reach later tests.
    qunsetenv("VMSIM_SHORT_CARD");
    ASSERT_TRUE(done) << prompter().texts().join('\n').toStdString();
    // The two NULLs stand for the disease fields. After the ';' the drug starts at once with its
    // price, without the insurer's code and name.
    EXPECT_TRUE(request("YDYSF").startsWith("330100001|李四|ZJ0001|3301|14|NULL|NULL;3|2|6|")) << request("YDYSF").toStdString();
}

TEST_P(ChinaSoftTest, AReturnIsCancelledAtTheVendorWithTheSalesSettlement)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    // Read before the return, whose request has to carry this number of the sale. The journal is
    // emptied next so that only the return's trades are compared.
    const QString number = saleRecord().text("SettlementNumber");
    clearJournal();
    ASSERT_TRUE(commitReturn(saleId)) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(journal(), QStringList({"YDSFCX"}));
    EXPECT_EQ(request("YDSFCX"), "330100001|李四|ZJ0001|3301|" + number + "|(no output)");
    EXPECT_EQ(returnRecord().text("Status"), "1");
    EXPECT_EQ(returnState(), "T");
}

TEST_P(ChinaSoftTest, RefusalsShowTheVendorsTextAndPostNothing)
{
    failTrades("YDYSF=超出限额");
    EXPECT_FALSE(commitSale());
    EXPECT_EQ(prompter().last(), "医保结算出错：超出限额!");
    // Refused in the split, so no insurance record has been written at all.
    EXPECT_FALSE(saleRecord().has("DJID"));

    failTrades("YDSF=网络中断");
    EXPECT_FALSE(commitSale());
    EXPECT_TRUE(prompter().texts().contains("医保结算出错：网络中断!"));
    EXPECT_NE(saleState(), "T");
    // Here the pre-settlement had succeeded, so its record exists and stays at "0" after the
    // rollback.
    EXPECT_EQ(saleRecord().text("Status"), "0") << "the refused settlement rolls the commit back";
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 40);

    // The sale now takes two units, 40 - 2 = 38. The refused return below must not put them back.
    failNothing();
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    failTrades("YDSFCX=已对账");
    EXPECT_FALSE(commitReturn(saleId));
    EXPECT_TRUE(prompter().texts().contains("医保收费冲销出错：已对账!"));
    EXPECT_NE(returnState(), "T");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 38);
}

TEST_P(ChinaSoftTest, TheInstitutionAndPasswordAreAskedForFirst)
{
    struct Case {
        const char *user, *password, *message;
    } cases[] = {{"", "pw", "请先在[账套选项-医保]中输入[机构编号]"}, {"330100", "", "请先在[账套选项-医保]中输入[登录密码]"}};
    for (const Case &c : cases) {
        env->dm().GlobalSettings.YBUserId = c.user;
        env->dm().GlobalSettings.YBPassword = c.password;
        // The module is created again after the settings change, and the journal is emptied
        // afterwards, so an entry found below could only come from reading the person.
        DMForm::CreateInsuranceModule();
        clearJournal();
        QString customer, card;
        EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_TRUE(journal().isEmpty());
    }
}

VM_INSTANTIATE_DB_TEST(ChinaSoftTest);
