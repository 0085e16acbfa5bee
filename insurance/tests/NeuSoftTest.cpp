// The 东软(重庆) interface against its simulator plug-in: the card read (31, 01, 13), the payment
// split's visit, lines and pre-settlement (02, 04, 06) filling the insurance record with the
// vendor's shares, the settlement of the counter's commit (05), the return's reversal (99), the
// reconciliation download (15), and replies that fail because they do not begin with "1".
#include "VendorFixtures.h"

// Runs the vendor's trades through the counter flow of the base fixture. startSale builds a bill
// of two Y001 at 3, the payment split sends the pre-settlement trades, and commit sends trade 05.
// The simulator journals the trades it was called with, so the tests compare the order of calls,
// the exact request texts and the rows left in the database.
class NeuSoftTest : public NeuSoftFixture {
protected:
    void registerModule() override { TFormYB_NeuSoft::Register(); }
};

TEST_P(NeuSoftTest, ASaleRunsTheThreePreSettlementTradesAndSettlesInTheCommit)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    // Trade 05 comes last because the payment split stops at 06 and only the commit settles.
    EXPECT_EQ(journal(), QStringList({"INIT", "31", "01", "13", "02", "04", "06", "05"}));
    EXPECT_EQ(request("01"), "01|CQ0001|1");
    // The module keeps the visit number after the sale, and the same number has to appear in 02,
    // 04, 06 and 05.
    const QString visit = module().VisitNumber();
    EXPECT_EQ(visit.size(), 18);
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(request("02"), "02|" + visit + "|10|CQ0001|1|1|" + day + "||1||||||10|1||");
    EXPECT_TRUE(request("04").startsWith("04|" + visit + "|" + saleId + "|" + day)) << request("04").toStdString();
    EXPECT_TRUE(request("04").contains("|X01|Y001|阿莫西林胶囊(医保)|3|2|0|1|王药师|"));
    EXPECT_TRUE(request("04").endsWith("|1|1|1|1|1|1|1|0|1|1|1|1|1|1|1|0"));
    EXPECT_EQ(request("06"), "06|" + visit + "||1|6||1|1|||||");
    EXPECT_EQ(request("05"), "05|" + visit + "|0|1|1|||6|1|1|00120||||1|1");

    // 2.4 from the pooled fund and 1.8 from the account make 4.2; the cash row holds the 0.9 of
    // ZFZF.
    EXPECT_DOUBLE_EQ(settled(3), 4.2) << "the pooled fund plus the account";
    EXPECT_DOUBLE_EQ(settled(0), 0.9);
    const Db::Row r = saleRecord();
    EXPECT_EQ(r.text("Status"), "1");
    EXPECT_EQ(r.text("VisitNumber"), visit);
    EXPECT_TRUE(r.text("SettlementNumber").startsWith("NS-JS"));
    EXPECT_EQ(r.text("PersonNumber"), "CQ0001");
    EXPECT_EQ(r.text("PersonName"), "赵六");
    EXPECT_EQ(r.text("PersonSex"), "男");
    EXPECT_EQ(r.text("PersonAge"), "52");
    EXPECT_EQ(r.text("AreaCode"), "500103");
    EXPECT_EQ(r.text("InsuranceType"), "1");
    EXPECT_DOUBLE_EQ(r.number("TCZF"), 2.4);
    EXPECT_DOUBLE_EQ(r.number("GRZF"), 1.8);
    EXPECT_DOUBLE_EQ(r.number("GWYBZ"), 0.3);
    EXPECT_DOUBLE_EQ(r.number("DETC"), 0.3);
    EXPECT_DOUBLE_EQ(r.number("JGDZ"), 0.3);
    EXPECT_DOUBLE_EQ(r.number("ZFZF"), 0.9);
    // 2.4 + 1.8 + 0.3 + 0.3 + 0.3 + 0.9 = 6, the price of two at 3.
    EXPECT_DOUBLE_EQ(r.number("HJ"), 6) << "all six shares";
    EXPECT_DOUBLE_EQ(r.number("GRZHYE"), 86.2);
    EXPECT_TRUE(prompter().texts().contains("请插入医保卡，然后点击【确定】"));
}

TEST_P(NeuSoftTest, AReturnReversesTheSalesSettlement)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    const QString number = saleRecord().text("SettlementNumber");
    // Clearing here leaves just the return's calls in the journal, and the single 99 shows that
    // INIT is not repeated.
    clearJournal();
    ASSERT_TRUE(commitReturn(saleId)) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(journal(), QStringList({"99"}));
    EXPECT_EQ(request("99"), "99|" + number + "|1||0|1");
    EXPECT_EQ(returnRecord().text("Status"), "1");
    EXPECT_EQ(returnState(), "T");
}

TEST_P(NeuSoftTest, RepliesNotBeginningWithOneFailShowTheVendorsTextAndPostNothing)
{
    struct Case {
        const char *fail, *message, *caption;
        bool inCommit;
    } cases[] = {
        {"02=卡已挂失", "就诊登记失败，原因：卡已挂失", "提示", false},
        {"04=目录不符", "添加处方明细失败，原因：目录不符", "提示", false},
        {"05=结算超时", "结算失败，原因：结算超时", "提示", true},
        {"05!", "结算失败，原因：医保接口调用失败", "提示", true},
    };
    // Each round opens a new bill, so saleId and the checks below follow that bill, while the
    // stock must still be the full 40.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        failTrades(c.fail);
        clearJournal();
        EXPECT_FALSE(commitSale());
        const auto *last = prompter().lastRecord();
        ASSERT_TRUE(last);
        EXPECT_TRUE(prompter().texts().contains(QString::fromUtf8(c.message))) << prompter().texts().join('\n').toStdString();
        EXPECT_NE(saleState(), "T");
        // Trade 05 fails after the insurance record has been written, so its row remains; 02 and
        // 04 fail in the payment split, before there is one.
        EXPECT_EQ(saleRecord().has("DJID"), c.inCommit);
        EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 40);
    }
    failTrades("06=超出限额");
    EXPECT_FALSE(commitSale());
    // A refused 06 shows the whole request and reply, parted by a carriage return, instead of a
    // sentence with the reason.
    EXPECT_EQ(prompter().last(), "输入参数：06|" + module().VisitNumber() + "||1|6||1|1|||||\r输出参数：超出限额");
    EXPECT_EQ(prompter().lastRecord()->caption, "预结算失败");

    // The sale has to settle first, or there would be nothing for 99 to reverse.
    failNothing();
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    failTrades("99=已对账");
    EXPECT_FALSE(commitReturn(saleId));
    EXPECT_TRUE(prompter().texts().contains("冲正交易失败，原因：已对账"));
    EXPECT_NE(returnState(), "T");
}

TEST_P(NeuSoftTest, ASaleWithoutMappedDrugsSendsNoLines)
{
    // Y001 is the bill's only drug, so without its code no line is left to send.
    db().exec("update BM_YP set YBBM=null where BM='Y001'");
    EXPECT_FALSE(commitSale());
    EXPECT_TRUE(prompter().texts().contains("添加处方明细失败，原因：没有医保药品或医保药品未对码！"));
    EXPECT_FALSE(journal().contains("04"));
    EXPECT_FALSE(journal().contains("06"));
}

TEST_P(NeuSoftTest, TheReconciliationDownloadListsTheSettlementsAndFinishes)
{
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    ASSERT_TRUE(commitSale()) << prompter().texts().join('\n').toStdString();
    QString status;
    QList<TFormYB_NeuSoft::CheckRow> rows;
    module().DownloadReconciliation("1", status, rows, "", "2026-12-28", "2");
    EXPECT_EQ(request("15"), "15|1|2|2026-12-28||");
    EXPECT_EQ(status, "finish");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].SettlementNumber.startsWith("NS-JS"));
    EXPECT_EQ(rows[0].YBFYHJ, "6");
    failTrades("15=对账服务未开放");
    // The rows of the first download are dropped before the refused one.
    rows.clear();
    module().DownloadReconciliation("1", status, rows, "", "2026-12-28", "2");
    EXPECT_EQ(status, "error");
    EXPECT_EQ(prompter().last(), "下载对账明细失败，原因：对账服务未开放");
}

// TEST_P bodies run only through an instantiation; without this line the suite would run nothing.
VM_INSTANTIATE_DB_TEST(NeuSoftTest);
