// The 哈工大 interface against its simulator plug-in: the card dialog's read (2001) and category
// choice (2203), the payment split's fee pre-split (2051) filling the insurance record, the
// commit's fee split (2054) with the visit, the return's refund (2052), the refund check (2201),
// the catalogue filing (0505, 0503), and refusals that show the vendor's reason and post nothing.
#include "VendorFixtures.h"

// Runs the module without its windows: registerModule() puts a scripted cashier in place of the
// card dialog and records the text windows in shownTexts. Tests steer the cashier through
// password, category, clearDisease and confirms, which the script reads each time the dialog is
// opened. A sale goes through the card read, the pre-split and the split, and what one answers
// (person, visit number, receipt) is looked for in the next request. CurrentInsuredPerson is
// shared, so a test that wants the card read again clears it first.
class HgdTest : public HgdFixture {
protected:
    void registerModule() override
    {
        HgdInterface::Register();
        // The cashier types the password, reads the card, picks the category (and its first
        // disease) and confirms, unless the script says otherwise.
        HgdInterface::setDialog([this](HgdInterface &m) {
            QStringList memo, diseases;
            // A failed read ends the dialog as cancelled, and shownMemo keeps what an earlier read
            // left there.
            if (!m.ReadCard(password, memo))
                return false;
            shownMemo = memo;
            // Category 14 needs no choice, so a plain sale sends no 2203. Any other category is
            // chosen after the read, because its request carries the person's code.
            if (category != "14-普通购药" && !m.ChooseCategory(category, diseases))
                return false;
            // Choosing a category picks its first disease, so the name has to be cleared
            // afterwards.
            if (clearDisease)
                m.SetDiseaseName({});
            return confirms;
        });
        Vendor::setTextDialog([this](const QString &caption, const QString &prompt, const QString &text) {
            shownTexts << caption + "|" + prompt + "|" + text;
        });
    }
    void unregisterModule() override
    {
        HgdFixture::unregisterModule();
        // The two hooks are kept outside the fixture and capture it, so they are removed before it
        // is destroyed.
        HgdInterface::setDialog(nullptr);
        Vendor::setTextDialog(nullptr);
    }
    // Builds the expected parameter list: {"a", "b"} gives <parm>a</parm><parm>b</parm>, and an
    // empty value still takes up its place.
    static QString parms(const QStringList &values)
    {
        QString s;
        for (const QString &v : values)
            s += "<parm>" + v + "</parm>";
        return s;
    }

    // The defaults describe a plain purchase that succeeds; a test changes only what it is about.
    QString password = "123456", category = "14-普通购药";
    bool confirms = true, clearDisease = false;
    QStringList shownMemo, shownTexts;
};

TEST_P(HgdTest, ASaleIsPreSplitInThePaymentSplitAndSplitInTheCommit)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(journal(), QStringList({"2001", "2051", "2054"}));
    EXPECT_EQ(request("2001"), "123456<insuranceKind>3</insuranceKind>");
    EXPECT_TRUE(shownMemo.contains("IC卡卡号：HRB0001"));
    EXPECT_TRUE(request("2051").startsWith(parms({"HRB0001", "123456", "0001", "14", "0001", "", "", ""}) + "<parm>0</parm><page>"
                                           "<row><d>1</d><d>Y001</d>"))
        << request("2051").toStdString();
    EXPECT_TRUE(request("2051").contains("<d>X01</d><d>阿莫西林胶囊(医保)</d><d>3</d><d>2</d><d>6</d>"));
    EXPECT_TRUE(request("2051").endsWith("<d></d><d></d><d></d></row></page><insuranceKind>3</insuranceKind>"));
    ASSERT_EQ(shownTexts.size(), 1);
    EXPECT_TRUE(shownTexts[0].startsWith("提示|药店费用预分解结果：|医保流水号：HGD-LS"));

    // 2.4 + 0.6 + 0.3 from the funds and 1.8 from the account make 5.1, which leaves 0.9 of the 6
    // to be paid in cash.
    EXPECT_DOUBLE_EQ(settled(3), 5.1) << "pooled fund, large-amount and civil-servant shares plus the account";
    EXPECT_DOUBLE_EQ(settled(0), 0.9);
    const Db::Row r = saleRecord();
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_EQ(r.text("PersonCode"), "230100001");
    EXPECT_EQ(r.text("PersonName"), "孙七");
    EXPECT_EQ(r.text("PersonNumber"), "HRB0001");
    EXPECT_EQ(r.text("PersonType"), "在职职工");
    EXPECT_TRUE(r.text("VisitNumber").startsWith("HGD-LS"));
    EXPECT_DOUBLE_EQ(r.number("JBTC"), 2.4);
    EXPECT_DOUBLE_EQ(r.number("DETC"), 0.6);
    EXPECT_DOUBLE_EQ(r.number("GWYBZ"), 0.3);
    EXPECT_DOUBLE_EQ(r.number("TCZF"), 3.3) << "the sum of the three funds";
    EXPECT_DOUBLE_EQ(r.number("GRZF"), 1.8);
    EXPECT_DOUBLE_EQ(r.number("ZFZF"), 0.9);
    EXPECT_DOUBLE_EQ(r.number("GRZHYE"), 498.2);
    // The visit number stored by the pre-split must reach the split unchanged, since it links the
    // two trades.
    EXPECT_EQ(request("2054"), parms({"HRB0001", "123456", "230100001", r.text("VisitNumber")}) + "<insuranceKind>3</insuranceKind>");
    EXPECT_TRUE(r.text("SettlementNumber").startsWith("SJ")) << "the receipt number";
}

TEST_P(HgdTest, AReturnIsRefundedWithTheReceiptNumberAfterItsCheck)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    const QString receipt = saleRecord().text("SettlementNumber");
    // The return screen reads the card before it asks for the receipt.
    QString customer, card;
    // The check and the refund send the person's code and card from this read. The journal is then
    // emptied so that it holds only the return's trades.
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 0));
    clearJournal();
    EXPECT_TRUE(module().RefundCheck(receipt));
    EXPECT_EQ(request("2201"), parms({"230100001", receipt, "V1.0"}) + "<insuranceKind>3</insuranceKind>");
    // The parameters of the check are also shown to the cashier, without the insuranceKind that
    // the request carries at its end.
    EXPECT_TRUE(shownTexts.contains("提示|药店退费验证传入参数：|" + parms({"230100001", receipt, "V1.0"})));
    ASSERT_TRUE(commitReturn(saleId)) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(request("2052"), parms({"HRB0001", "123456", receipt, "0001", "0001", "V1.0"}) + "<insuranceKind>3</insuranceKind>");
    EXPECT_EQ(returnRecord().text("Status"), "1");
    EXPECT_EQ(returnState(), "T");
}

TEST_P(HgdTest, RefusalsShowTheVendorsReasonAndPostNothing)
{
    struct Case {
        const char *fail, *message;
        // Tells whether the failure comes after the pre-split has written the insurance record: a
        // refused 2054 leaves the record, the two earlier refusals leave none.
        bool inCommit;
    } cases[] = {
        {"2001=密码错误", "药店读卡失败，原因 : 密码错误!", false},
        {"2051=超出限额", "药店费用预分解失败，原因 : 超出限额!", false},
        {"2054=网络中断", "药店费用分解失败，原因 : 网络中断!", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        failTrades(c.fail);
        // Without this the person of an earlier round would remain and the card need not be read
        // again.
        CurrentInsuredPerson = TInsuredPerson{};
        EXPECT_FALSE(commitSale());
        EXPECT_TRUE(prompter().texts().contains(QString::fromUtf8(c.message))) << prompter().texts().join('\n').toStdString();
        EXPECT_NE(saleState(), "T");
        EXPECT_EQ(saleRecord().has("DJID"), c.inCommit);
        // A refused sale takes nothing from the stock, whichever trade failed: 40 before and
        // after.
        EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 40);
    }
    // A sale that succeeds is needed to have something to return. It takes two units, so 38 has to
    // remain when the refund is refused.
    failNothing();
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    failTrades("2052=已结账");
    EXPECT_FALSE(commitReturn(saleId));
    EXPECT_TRUE(prompter().texts().contains("药店退费分解失败，原因 : 已结账!"));
    EXPECT_NE(returnState(), "T");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 38);
}

TEST_P(HgdTest, AnAnswerWithoutARowFailsWithoutAMessage)
{
    for (const char *trade : {"2051", "2054"}) {
        SCOPED_TRACE(trade);
        // Names the trade that the simulator is to answer without a row.
        qputenv("VMSIM_NOROW", trade);
        CurrentInsuredPerson = TInsuredPerson{};
        // The texts pile up over the rounds, so only those added after this point are searched for
        // 失败.
        const int before = prompter().texts().size();
        EXPECT_FALSE(commitSale());
        EXPECT_TRUE(prompter().texts().mid(before).filter("失败").isEmpty()) << prompter().texts().join('\n').toStdString();
        EXPECT_NE(saleState(), "T");
        EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 40);
    }
    // The loop uses EXPECT and not ASSERT, so this line is reached after a failed check too and
    // the variable does not carry over into later tests.
    qunsetenv("VMSIM_NOROW");
}

TEST_P(HgdTest, TheCardDialogsRulesBeforeThePreSplit)
{
    QString customer, card;
    // An empty password calls nothing; a cancelled dialog fails even after a read.
    password.clear();
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 1));
    EXPECT_EQ(prompter().last(), "请输入证件密码！");
    EXPECT_TRUE(journal().isEmpty());
    password = "123456";
    // The read itself succeeds and 2001 is in the journal; only the closing of the dialog decides
    // that no person is returned.
    confirms = false;
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 1));
    EXPECT_EQ(journal(), QStringList({"2001"}));
    confirms = true;

    // A special category lists the registered diseases; back to 14 lists none.
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1));
    QStringList diseases;
    ASSERT_TRUE(module().ChooseCategory("121-门诊慢性病", diseases));
    // Only the number before the '-' is sent, 121 out of "121-门诊慢性病".
    EXPECT_EQ(request("2203"), parms({"230100001", "121"}) + "<insuranceKind>3</insuranceKind>");
    EXPECT_EQ(diseases, QStringList({"高血压", "糖尿病"}));
    ASSERT_TRUE(module().ChooseCategory("14-普通购药", diseases));
    EXPECT_TRUE(diseases.isEmpty());

    // Category 122 without a disease sends no pre-split.
    category = "122-门诊特殊疾病";
    clearDisease = true;
    // Makes the next sale open the dialog again, now with category 122 and the disease cleared.
    CurrentInsuredPerson = TInsuredPerson{};
    clearJournal();
    EXPECT_FALSE(commitSale());
    EXPECT_TRUE(prompter().texts().contains("请输入疾病名称!"));
    // The missing disease is noticed before anything is sent, so the vendor never sees the sale.
    EXPECT_FALSE(journal().contains("2051"));
    clearDisease = false;
    CurrentInsuredPerson = TInsuredPerson{};
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    // Category 122 takes the fourth place and the disease the last one. With clearDisease off it
    // is the first of the listed diseases, 高血压.
    EXPECT_TRUE(request("2051").startsWith(parms({"HRB0001", "123456", "0001", "122", "0001", "", "", "高血压"})));
}

TEST_P(HgdTest, AnUnmappedDrugIsSentWithItsOwnCodeAndNoForm)
{
    db().exec("update BM_YP set YBBM=null where BM='Y001'");
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    const QString name = db().scalar("select MC from BM_YP where BM='Y001'").toString();
    // The drug's own code and name stand in both pairs of columns, where a mapped drug has X01 and
    // the catalogue's name in the second. The empty column after the amount is the form.
    EXPECT_TRUE(request("2051").contains("<d>1</d><d>Y001</d><d>" + name + "</d><d>Y001</d><d>" + name + "</d><d>3</d><d>2</d><d>6</d><d></d>"))
        << request("2051").toStdString();
}

TEST_P(HgdTest, TheCatalogueFilingSendsEveryEnabledMappedDrugAndGoesOnAfterAFailure)
{
    // Enables all drugs so that the filing depends on the mapping alone; the expected number is
    // then counted with the same two conditions.
    db().exec("update BM_YP set QY_FLAG='T'");
    const int mapped = db().scalar("select count(*) from BM_YP Y,YB_YPXX B where Y.YBBM=B.YbCode and Y.QY_FLAG='T'").toInt();
    // Without a mapped drug the counts below would agree at zero and show nothing.
    ASSERT_GE(mapped, 1);
    failTrades("0503=编码重复");
    MapRowSet none;
    // A refused drug does not make the upload fail: the result is true, the refusal is reported by
    // drug code, and both trades are still sent for each mapped drug.
    EXPECT_TRUE(DMForm::UploadDrugCatalogue(none));
    EXPECT_EQ(journal().count("0505"), mapped);
    EXPECT_EQ(journal().count("0503"), mapped);
    EXPECT_TRUE(prompter().texts().contains("新增[Y001]失败，原因 : 编码重复!"));
    EXPECT_EQ(prompter().last(), "三项目录新增完毕!");
    EXPECT_TRUE(request("0505").startsWith("<parm>1</parm><parm>Y001</parm><parm>" + env->dm().WorkDate.toString("yyyy-MM-dd")
                                           + " 00:00:00</parm>"));
}

VM_INSTANTIATE_DB_TEST(HgdTest);
