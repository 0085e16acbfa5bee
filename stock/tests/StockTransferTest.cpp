// The transfer on both kinds: lines taken from the sending batches first expiry first, the audit
// moving cost out of one side and the transfer amount into the other, the receipt and acceptance
// of the receiving side when receipt confirmation is on, and the refusals of each step.
#include "StockTransfer.h"
#include "StockBills.h"

#include "BillModel.h"
#include "StockBillTest.h"

#include <memory>

namespace {
// Drives a transfer bill through its whole life and checks after each step the stock on both
// sides, the three state flags and the trace codes. The fixture keeps the sending side at
// department 01 and warehouse 0101 and the receiving warehouse at 0201; newTransfer() and line()
// fill a bill as a user would. The sending side is changed by the audit. The receiving side is
// changed by the audit too, or by the acceptance when QR_DBD is on. Between steps the tests read
// the bill and its lists again, because a step on an outdated state is refused. Dates are relative
// to today, since expiry is tested against the current date.
const QDate kToday = QDate::currentDate();
// QDateTime turns a valid date with a null time into midnight, the form in which the tests store
// expiry dates.
QDateTime day(const QDate &d) { return QDateTime(d, QTime()); }
} // namespace

// Adds the two sides of a transfer to the stock bill fixture, with helpers that create bills and
// read back what a step wrote. Y001 is the batch-managed drug nearly all tests use; Y002 has no
// batches and no shelf life.
class StockTransferTest : public vmtest::StockBillTest {
protected:
    // Sets the session first, because a new bill takes its sending department from the operator.
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.QuantityDecimals = 2;
        // The work date is today, like the dates of the batches, so the days left come out the
        // same whenever the tests run.
        env->dm().WorkDate = kToday;
        db().exec("delete from BM_BM");
        // 0201 is a clinic whose FL names 02 as its parent. The same code is also the warehouse of
        // 02 below; the two are separate tables.
        db().exec("insert into BM_BM(BM,MC,LX,FL,QY_FLAG) values('01','总部','门店','','T'),('02','二店','门店','','T'),"
                  "('0201','二店药房','科室','02','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0201','二店仓库','02','T')");
        // The purchase, wholesale and retail prices of Y001 are 2, 3 and 4, all different, so a
        // wrong price column shows at once. MJSL 10 splits quantities into packs, and JXQX 30
        // starts the near-expiry question.
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JXQX,MJSL,JJ,PFJ,LSJ,HYJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','AMXLJN','01','A',720,30,10,2,3,4,3.5,0,'T','T','T'),"
                  "('Y002','棉签','MQ','02','N',0,0,0,1,1.5,2,1.8,0,'T','T','T')");
    }
    // Adds a batch of Y001 on the sending side with all of it available and its value at quantity
    // times cost. Tests that need reserved goods lower KYSL afterwards.
    void addStock(const QString &batch, double quantity, const QDate &expires, double cost = 2)
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL,DWBM,DWMC) "
                  "values('01','0101','主仓库','Y001',?,720,?,?,?,?,?,0,0,0,0,'G01','华康医药')",
                  {batch, day(expires), quantity, quantity, quantity * cost, cost});
    }
    // Finds the row with the lookup the posting itself uses. A result without columns means that
    // the batch has not arrived.
    Db::Row received(const QString &batch, const QString &department = "02")
    {
        return db().first(StockPosting::kRowLookup, {department, "0201", "Y001", batch});
    }
    // Gives an unsaved transfer with both sides filled in and no drug yet. The checks are EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    std::unique_ptr<BillModel> newTransfer(const QString &to = "02")
    {
        auto bill = std::make_unique<BillModel>(StockTransfer::Kind());
        EXPECT_TRUE(bill->addNew());
        BillRowSet &h = bill->header();
        // The sending department and the cost price are defaults of a new bill; many amounts below
        // rely on transfers being made at cost.
        EXPECT_EQ(h.value(0, "DCBMBM").toString(), "01");
        EXPECT_EQ(h.value(0, "SYJG").toString(), "成本价");
        h.setValue(0, "DCCKBM", "0101");
        h.setValue(0, "DCCKMC", "主仓库");
        h.setValue(0, "DRBMBM", to);
        h.setValue(0, "DRCKBM", "0201");
        h.setValue(0, "DRCKMC", "二店仓库");
        h.setValue(0, "JBRBM", "001");
        return bill;
    }
    // Types a drug and a quantity as a user would. The drug goes in first, because the quantity is
    // then spread over the drug's batches and may add lines.
    void line(BillModel &bill, const QString &drug, double quantity)
    {
        BillRowSet &lines = bill.lines();
        int row = lines.currentRow();
        // A current line without a drug is used up first, so a new bill does not keep an empty
        // line in front.
        if (row < 0 || !lines.value(row, "YPBM").toString().isEmpty())
            row = bill.appendLine();
        ASSERT_TRUE(lines.edit(row, "YPBM", drug));
        ASSERT_TRUE(lines.edit(row, "SL", QString::number(quantity)));
    }
    // The bill as the receiving windows list it.
    MapRowSet listed(const QString &id)
    {
        return MapRowSet::fromRows(db().select("select * from DBD_ZB where ID=?", {id}));
    }
    MapRowSet linesOf(const QString &id)
    {
        return MapRowSet::fromRows(db().select("select * from DBD_MX where ID=? order by NB", {id}));
    }
    // The audit, receipt and acceptance flags in one text: "TFF" is audited and on the way, "TTT"
    // has arrived.
    QString flags(const QString &id)
    {
        const Db::Row r = db().first("select SH,QR,YS from DBD_ZB where ID=?", {id});
        return r.text("SH") + r.text("QR") + r.text("YS");
    }
    // Counts the bill's trace codes of one kind: DCD for the sending side, DRD for the receiving
    // side.
    int codes(const QString &id, const QString &kind)
    {
        return db().scalar("select count(*) from JG_JGDTB where DJLX=? and DJID=?", {kind, id}).toInt();
    }
    // Has to be called before the step that asks, since the prompter answers while the step runs.
    void yes() { prompter().answer(PromptButton::Yes); }
    // The bill read again, as the window does after another window changed it.
    void reopen(BillModel &bill, const QString id)
    {
        bill.setNumberText(QString());
        ASSERT_TRUE(bill.openNumber(id));
    }
};

TEST_P(StockTransferTest, TwelveLeaveTheSendingBatchesFirstExpiryFirstAndArriveOnlyWithTheAcceptance)
{
    // With receipt confirmation on, the audit posts the sending side alone.
    env->dm().GlobalSettings.QR_DBD = true;
    // B2 is stored before B1 although it expires later, so the order of the lines must come from
    // the expiry and not from the order of storing.
    addStock("B2", 10, kToday.addMonths(12), 3);
    addStock("B1", 5, kToday.addMonths(6), 2);
    auto bill = newTransfer();
    line(*bill, "Y001", 12);
    BillRowSet &lines = bill->lines();
    // 12 pieces take all 5 of B1 and 7 of the 10 in B2, which makes two lines from one entry.
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 5);
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 7);
    EXPECT_EQ(lines.value(1, "DWMC").toString(), "华康医药");
    // 7 pieces at 10 to a pack are 0 full packs and 7 loose ones.
    EXPECT_DOUBLE_EQ(lines.value(1, "JS").toDouble(), 0);
    EXPECT_DOUBLE_EQ(lines.value(1, "SS").toDouble(), 7);
    // 5 x 2 + 7 x 3 = 31. Cost and amount agree because the bill is priced at cost.
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZCB").toDouble(), 31);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZJE").toDouble(), 31);

    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    const QString id = bill->billId();
    EXPECT_EQ(flags(id), "TFF");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 0);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCSL"), 3);
    // 3 pieces of B2 remain at 3 each.
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCJE"), 9);
    EXPECT_EQ(received("B1").count(), 0) << "nothing arrives before the receipt";

    MapRowSet list = listed(id);
    MapRowSet rows = linesOf(id);
    ASSERT_TRUE(StockTransfer::Receive(db(), list, rows, true, {"冷藏车", {}, {}})) << prompter().last().toStdString();
    EXPECT_EQ(flags(id), "TTF");
    EXPECT_EQ(received("B1").count(), 0) << "a receipt moves no stock";

    // The receipt changed the flags, and the acceptance compares the list with the bill, so both
    // are read again.
    list = listed(id);
    rows = linesOf(id);
    StockTransfer::FillAcceptanceDefaults(rows);
    rows.setValue(0, "YSJL", "不合格");
    yes();
    ASSERT_TRUE(StockTransfer::Accept(db(), list, rows, true)) << prompter().last().toStdString();
    EXPECT_EQ(flags(id), "TTT");
    // Both batches arrive with their own cost, 5 x 2 and 7 x 3. The line found 不合格 is posted as
    // well.
    for (const auto &[batch, quantity, value] : {std::tuple{"B1", 5.0, 10.0}, std::tuple{"B2", 7.0, 21.0}}) {
        const Db::Row r = received(batch);
        ASSERT_GT(r.count(), 0) << batch;
        EXPECT_DOUBLE_EQ(r.number("KCSL"), quantity) << batch;
        EXPECT_DOUBLE_EQ(r.number("KCJE"), value) << batch;
        EXPECT_EQ(r.text("DWMC"), "华康医药");
    }
    EXPECT_EQ(db().scalar("select YSJL from DBD_MX where ID=? and NB=1", {id}).toString(), "不合格");
    EXPECT_EQ(db().scalar("select JYBGS from DBD_MX where ID=? and NB=2", {id}).toString(), "有");
}

// Typed initials that match several drugs show them at the price the transfer is made at.
TEST_P(StockTransferTest, TheMatchListShowsTheTransfersPrice)
{
    db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JXQX,MJSL,JJ,PFJ,LSJ,HYJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) values"
              "('Y003','阿莫西林颗粒','AMXLKL','01','A',720,30,10,2,3,4,3.5,0,'T','T','T')");
    addStock("B1", 5, kToday.addMonths(6));
    // Y003 needs stock at the sending side too, so that it can be offered beside Y001.
    db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
              "values('01','0101','主仓库','Y003','K1',720,?,5,5,10,2,0,0,0,0)",
              {day(kToday.addMonths(6))});
    QStringList shown;
    // Replaces the selection window: it notes how many drugs were offered and with which price
    // column, then picks the second one, index 1, which is Y003.
    StockBills::services().chooseDrugMatch = [&shown](const Db::Rows &drugs, const QString &priceColumn) {
        shown << QString::number(drugs.size()) + priceColumn;
        return 1;
    };
    for (const auto &[caption, column] : {std::pair{"成本价", "CBJJ"}, std::pair{"批发价", "PFJ"}}) {
        SCOPED_TRACE(caption);
        shown.clear();
        auto bill = newTransfer();
        StockTransfer::SetPriceCaption(*bill, QString::fromUtf8(caption), false);
        // Lower case on purpose; the initials are stored in capitals and match both drugs.
        bill->lines().edit(0, "YPBM", "amxl");
        EXPECT_EQ(shown, QStringList{QStringLiteral("2") + column});
        EXPECT_EQ(bill->lines().value(0, "YPBM").toString(), "Y003");
    }
    // The hook outlives the test and refers to a local list, so it must be taken out before the
    // function ends.
    StockBills::services().chooseDrugMatch = {};
}

TEST_P(StockTransferTest, WithoutReceiptConfirmationTheAuditPostsBothSidesAtCostAndAtTheTransferPrice)
{
    addStock("B1", 20, kToday.addMonths(6), 2);
    // The code is stored under a placeholder because the bill has no id until it is saved; the
    // update below moves it to the bill before the audit.
    db().exec("insert into JG_JGDTB(DJLX,DJID,BMBM,YPBM,SCPH,UID,CODE,ZT,SH,SJ,CZY,Upload) "
              "values('DCD','X','01','Y001','B1','U1','81234567890123456789',2,'F',?,'张三',0)",
              {day(kToday)});
    auto bill = newTransfer();
    StockTransfer::SetPriceCaption(*bill, "零售价", false);
    line(*bill, "Y001", 10);
    BillRowSet &lines = bill->lines();
    ASSERT_EQ(lines.rowCount(), 1);
    // The retail price of 4 is taken, so 10 pieces make 40 and fill exactly one pack.
    EXPECT_DOUBLE_EQ(lines.value(0, "DJ").toDouble(), 4);
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 40);
    EXPECT_DOUBLE_EQ(lines.value(0, "JS").toDouble(), 1);
    // At 3 apiece the amount is 30 against a cost of 20, which gives the difference of 10 checked
    // after saving.
    ASSERT_TRUE(lines.edit(0, "DJ", "3"));
    ASSERT_TRUE(bill->save(true));
    const QString id = bill->billId();
    db().exec("update JG_JGDTB set DJID=? where DJID='X'", {id});
    EXPECT_DOUBLE_EQ(db().scalar("select ZCE from DBD_ZB where ID=?", {id}).toDouble(), 10);

    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_EQ(flags(id), "TTT");
    // 20 pieces were worth 40; the 10 that leave take 20 of it with them, whatever price the
    // transfer has.
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCJE"), 20) << "the sending side falls by the cost";
    EXPECT_DOUBLE_EQ(received("B1").number("KCJE"), 30) << "the receiving side rises by the amount";
    // The transfer price becomes the receiver's cost: 30 / 10 = 3.
    EXPECT_DOUBLE_EQ(received("B1").number("CBJJ"), 3);
    // The audit gives the receiving side its own copy of the code and marks the sending code as
    // audited.
    EXPECT_EQ(codes(id, "DRD"), 1);
    EXPECT_EQ(db().scalar("select SH from JG_JGDTB where DJLX='DCD' and DJID=?", {id}).toString(), "T");

    // The receiving side sold part of the goods: the un-audit would take its stock below 0.
    db().exec("update KC_KCDTB set KYSL=4 where BMBM='02'");
    EXPECT_FALSE(bill->unaudit());
    EXPECT_TRUE(prompter().texts().join("|").contains("取消审核后，调入仓库当前行药品的可用库存数量(4)将为负数！"))
        << prompter().texts().join("|").toStdString();
    // A refused un-audit must leave all three flags, not just the audit flag, as they were.
    EXPECT_EQ(flags(id), "TTT");
    db().exec("update KC_KCDTB set KYSL=10 where BMBM='02'");
    // The bill is read again before the second attempt, as after a change made in another window.
    reopen(*bill, id);
    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    // Without receipt confirmation one un-audit takes back the receipt and the acceptance as well,
    // together with the stock and the DRD code.
    EXPECT_EQ(flags(id), "FFF");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 20);
    EXPECT_DOUBLE_EQ(received("B1").number("KCSL"), 0);
    EXPECT_EQ(codes(id, "DRD"), 0);
}

TEST_P(StockTransferTest, TheLinesCodesAreKeptAsSendingCodesAndGoWithTheDeletedBill)
{
    addStock("B1", 4, kToday.addMonths(6), 2);
    auto bill = newTransfer();
    line(*bill, "Y001", 1);
    // No document kind is set on the scanned row; the save has to add DCD itself.
    BillRowSet &scanned = bill->traceCodes();
    const int row = scanned.appendRow();
    scanned.setValue(row, "BMBM", "01");
    scanned.setValue(row, "YPBM", "Y001");
    scanned.setValue(row, "SCPH", "B1");
    scanned.setValue(row, "UID", "U1");
    scanned.setValue(row, "CODE", "81234567890123456789");
    scanned.setValue(row, "ZT", 2);
    scanned.setValue(row, "SH", "F");
    ASSERT_TRUE(bill->save(true)) << prompter().last().toStdString();
    const QString id = bill->billId();
    EXPECT_EQ(codes(id, "DCD"), 1);
    // The codes belong to a side of the transfer, so none may be stored under the bill's own kind.
    EXPECT_EQ(codes(id, "DBD"), 0);
    reopen(*bill, id);
    // Opening the bill has to find the code under DCD again, or a later save could not keep it.
    EXPECT_EQ(bill->traceCodes().rowCount(), 1);
    yes();
    ASSERT_TRUE(bill->deleteBill()) << prompter().last().toStdString();
    EXPECT_EQ(codes(id, "DCD"), 0);
}

TEST_P(StockTransferTest, AnAuditBeyondTheAvailableStockOrOfAnExpiredBatchPostsNothing)
{
    env->dm().GlobalSettings.QR_DBD = true;
    addStock("B1", 6, kToday.addMonths(6), 2);
    auto bill = newTransfer();
    line(*bill, "Y001", 6);
    // The quantity is raised on the finished line, past the 6 that the batch holds, so that the
    // audit is the step that has to refuse.
    bill->lines().setValue(0, "SL", 10);
    EXPECT_FALSE(bill->audit());
    EXPECT_TRUE(prompter().texts().join("|").contains("审核通过后，调出仓库当前行药品的可用库存数量(6)将为负数！"))
        << prompter().texts().join("|").toStdString();
    // The whole audit is dropped: the available quantity is still 6 and not -4.
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 6);

    reopen(*bill, bill->billId());
    bill->lines().setValue(0, "SL", 6);
    bill->lines().setValue(0, "YXQZ", day(kToday.addDays(-1)));
    // An expired batch may be saved; it is the audit that refuses it.
    EXPECT_TRUE(bill->save());
    EXPECT_FALSE(bill->audit());
    EXPECT_EQ(prompter().last(), "当前行的药品已过期！！");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 6);
}

TEST_P(StockTransferTest, TheNearExpiryQuestionIsAskedBeforeTheAuditAndNoLeavesTheBillUnaudited)
{
    // Ten days ahead lies inside the drug's 30 near-expiry days but is not expired, so the audit
    // asks instead of refusing.
    addStock("B1", 6, kToday.addDays(10), 2);
    auto bill = newTransfer();
    line(*bill, "Y001", 2);
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(bill->audit());
    EXPECT_TRUE(prompter().texts().contains("当前行的药品11天后即将过期！，您确信要调拨吗？"))
        << prompter().texts().join("|").toStdString();
    // The flags can be read, so the bill has been stored; No stops the audit but does not undo the
    // save.
    EXPECT_EQ(flags(bill->billId()), "FFF");
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 6);
    yes();
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    // With Yes the same bill goes through, 6 - 2 = 4, and needs no new entry.
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 4);
}

// The steps go audit, receipt, acceptance and can be taken back only in the reverse order. The
// test tries the wrong order at each stage, checks which step the message names, and then takes
// everything back.
TEST_P(StockTransferTest, EachStepIsRefusedInTheStateThatForbidsIt)
{
    env->dm().GlobalSettings.QR_DBD = true;
    addStock("B1", 10, kToday.addMonths(6), 3);
    auto bill = newTransfer();
    line(*bill, "Y001", 10);
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    const QString id = bill->billId();
    MapRowSet list = listed(id);
    MapRowSet rows = linesOf(id);
    ASSERT_TRUE(StockTransfer::Receive(db(), list, rows, true, {}));
    // The bill in memory still has the state from before the receipt, so it is read again to get
    // the refusal that belongs to the receipt.
    reopen(*bill, id);
    EXPECT_FALSE(bill->unaudit());
    EXPECT_EQ(prompter().last(), "该单已确认收货，取消审核前，请先取消收货！") << prompter().last().toStdString();

    list = listed(id);
    yes();
    ASSERT_TRUE(StockTransfer::Accept(db(), list, rows, true));
    EXPECT_DOUBLE_EQ(received("B1").number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(received("B1").number("KCJE"), 30);
    // Read again after the acceptance, so that the refusal tested is the one about the acceptance
    // and not the one about an outdated list.
    list = listed(id);
    EXPECT_FALSE(StockTransfer::Receive(db(), list, rows, false, {}));
    EXPECT_EQ(prompter().last(), "该单已确认验收，取消收货前，请先取消验收！");
    reopen(*bill, id);
    EXPECT_FALSE(bill->unaudit());
    EXPECT_EQ(prompter().last(), "该单已确认验收，取消审核前，请先取消验收！");

    // Cancelling the acceptance and then the receipt takes the goods off again.
    yes();
    ASSERT_TRUE(StockTransfer::Accept(db(), list, rows, false)) << prompter().last().toStdString();
    // The row of the receiving side is emptied in quantity and in value, so no remainder of cost
    // stays behind.
    EXPECT_DOUBLE_EQ(received("B1").number("KCSL"), 0);
    EXPECT_DOUBLE_EQ(received("B1").number("KCJE"), 0);
    EXPECT_EQ(codes(id, "DRD"), 0);
    // Cancelling the acceptance changed the flags once more; the list from before it would count
    // as outdated.
    list = listed(id);
    yes();
    ASSERT_TRUE(StockTransfer::Receive(db(), list, rows, false, {})) << prompter().last().toStdString();
    reopen(*bill, id);
    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    // After the last step the sending side has its full 10 pieces again.
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 10);
}

TEST_P(StockTransferTest, AStaleListIsRefusedAndOfTwoOperatorsReceivingAtOnceOneSucceeds)
{
    env->dm().GlobalSettings.QR_DBD = true;
    addStock("B1", 10, kToday.addMonths(6), 3);
    auto bill = newTransfer();
    line(*bill, "Y001", 10);
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    const QString id = bill->billId();
    // A copy of the list as it was before the receipt; it plays the window that nobody refreshed.
    const MapRowSet stale = listed(id);
    MapRowSet rows = linesOf(id);
    rows.setValue(0, "HWBM", "A-1");

    // Two connections record the same receipt from the same list. This calls the writing step
    // directly, as there is no user to answer prompts in these threads.
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 2, [&](Db::Connection &conn, int) {
        StockTransfer::RecordReceipt(conn, stale, rows, true, {});
    });
    // An empty text stands for a run without an error. Exactly one may succeed: two would record
    // the receipt twice, none would lose it.
    EXPECT_EQ(failures.count(QString()), 1) << failures.join("|").toStdString();
    EXPECT_EQ(flags(id), "TTF");

    // A window still showing the bill before the receipt.
    EXPECT_FALSE(StockTransfer::Receive(db(), stale, rows, true, {}));
    EXPECT_EQ(prompter().last(), "当前单据的调入收货状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！");
    // The acceptance starts from the same outdated list, in which the receipt is still missing,
    // and has to be refused even when the user agrees.
    yes();
    EXPECT_FALSE(StockTransfer::Accept(db(), stale, rows, true));
    EXPECT_EQ(received("B1").count(), 0);
}

TEST_P(StockTransferTest, AReceivingClinicTakesTheGoodsUnderItsParentDepartment)
{
    env->dm().GlobalSettings.QR_DBD = true;
    addStock("B1", 4, kToday.addMonths(6), 2);
    // The bill names the clinic 0201 as receiver; the posting has to go to 02, the parent in its
    // FL.
    auto bill = newTransfer("0201");
    line(*bill, "Y001", 4);
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    const QString id = bill->billId();
    // Stored after the audit, so the code is entered as already audited (SH 'T') and is left for
    // the acceptance to copy.
    db().exec("insert into JG_JGDTB(DJLX,DJID,BMBM,YPBM,SCPH,UID,CODE,ZT,SH,SJ,CZY,Upload) "
              "values('DCD',?,'01','Y001','B1','U1','81234567890123456789',2,'T',?,'张三',0)",
              {id, day(kToday)});
    MapRowSet list = listed(id);
    MapRowSet rows = linesOf(id);
    ASSERT_TRUE(StockTransfer::Receive(db(), list, rows, true, {}));
    list = listed(id);
    yes();
    ASSERT_TRUE(StockTransfer::Accept(db(), list, rows, true)) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(received("B1", "02").number("KCSL"), 4);
    // The code must follow the goods: were it kept under 0201, it would not match the stock row of
    // 02.
    EXPECT_EQ(db().scalar("select BMBM from JG_JGDTB where DJLX='DRD' and DJID=?", {id}).toString(), "02");
}

TEST_P(StockTransferTest, TheReceiptAndAcceptanceRightsAreChecked)
{
    env->dm().GlobalSettings.QR_DBD = true;
    addStock("B1", 4, kToday.addMonths(6), 2);
    auto bill = newTransfer();
    line(*bill, "Y001", 4);
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    // The operator changes after the audit, so that the receipt is the step that meets the missing
    // right. The one right given is not enough for it.
    env->dm().SessionOperator.LoginName = "clerk";
    env->dm().SessionOperator.QX_QT = "'DRQX'";
    MapRowSet list = listed(bill->billId());
    MapRowSet rows = linesOf(bill->billId());
    EXPECT_FALSE(StockTransfer::Receive(db(), list, rows, true, {}));
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有[")) << prompter().last().toStdString();
    // A refusal for lack of a right leaves the bill audited and not received.
    EXPECT_EQ(flags(bill->billId()), "TFF");
}

TEST_P(StockTransferTest, ATypedBatchIsTakenOnlyOnBatchManagedLinesWithItsRowsCost)
{
    addStock("B1", 5, kToday.addMonths(6), 2);
    addStock("B2", 10, kToday.addMonths(12), 3);
    auto bill = newTransfer();
    line(*bill, "Y001", 2);
    BillRowSet &lines = bill->lines();
    const struct {
        const char *typed, *batch;
        // The cost expected in both the cost and the price column; 0 stands for a batch that has
        // no stock row.
        double cost;
        bool dated;
    } cases[] = {{"B2", "B2", 3, true}, {"https://trace.example/q?ph=B1", "B1", 2, true}, {"NOPE", "NOPE", 0, false}};
    for (const auto &c : cases) {
        // Typing over the same line again and again also proves that the cost, date and supplier
        // of the previous batch do not remain.
        lines.edit(0, "SCPH", QString::fromUtf8(c.typed));
        EXPECT_EQ(lines.value(0, "SCPH").toString(), c.batch) << c.typed;
        EXPECT_DOUBLE_EQ(lines.value(0, "CBJJ").toDouble(), c.cost) << c.typed;
        EXPECT_DOUBLE_EQ(lines.value(0, "DJ").toDouble(), c.cost) << "the cost column prices by the batch";
        EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 2 * c.cost);
        // A batch without a stock row gives no expiry date, and the one from the batch typed
        // before is cleared.
        EXPECT_EQ(lines.value(0, "YXQZ").isNull(), !c.dated) << c.typed;
    }
    EXPECT_EQ(lines.value(0, "DWMC").toString(), "") << "no row, no supplier";
    line(*bill, "Y002", 1);
    // Y002 is not managed by batch (CB_FLAG 'N'), so the typed text is dropped and does not reach
    // the stock posting.
    lines.edit(1, "SCPH", "X1");
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "") << "a line without batches drops the text";
}

TEST_P(StockTransferTest, AScannedTraceCodeFillsALineWithItsBatchAndIsRefusedTheSecondTime)
{
    addStock("B1", 5, kToday.addMonths(6), 2);
    addStock("B2", 10, kToday.addMonths(12), 3);
    // The drug is recognised by the first seven digits of a trace code, so both codes below lead
    // to Y001.
    db().exec("update BM_YP set ID='8123456' where BM='Y001'");
    db().exec("insert into JG_JGDTB(DJLX,DJID,BMBM,YPBM,SCPH,UID,CODE,ZT,SH,SJ,CZY,Upload) "
              "values('RKD','R1','01','Y001','B2','U9','81234560000000000001',1,'T',?,'张三',0)",
              {day(kToday)});
    QStringList asked;
    // Stands in for the service and records each question, which lets the test tell a batch known
    // from stock from one that was asked for.
    StockTransfer::TraceCodeLookup() = [&asked](const QString &code, QString &batch) {
        asked << code;
        batch = "B1";
        return true;
    };
    auto bill = newTransfer();
    BillRowSet &lines = bill->lines();
    // A code received into stock gives its drug and batch; the service is not asked.
    EXPECT_FALSE(lines.edit(0, "YPBM", "81234560000000000001"));
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y001");
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B2");
    EXPECT_TRUE(asked.isEmpty());
    // Another of the same product: the service's batch, on a new line.
    EXPECT_TRUE(StockTransfer::EnterTraceCode(*bill, "81234560000000000002", StockTransfer::TraceCodeLookup()));
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B1");
    EXPECT_EQ(asked, QStringList{"81234560000000000002"});
    BillRowSet &codes = bill->traceCodes();
    ASSERT_EQ(codes.rowCount(), 2);
    EXPECT_EQ(codes.value(0, "DJLX").toString(), "DCD");
    // The UID ties a code to its line. It must be filled, or the two empty texts would agree
    // without proving anything.
    EXPECT_EQ(codes.value(0, "UID").toString(), lines.value(0, "UID").toString());
    EXPECT_FALSE(lines.value(0, "UID").toString().isEmpty());

    EXPECT_FALSE(StockTransfer::EnterTraceCode(*bill, "81234560000000000002", StockTransfer::TraceCodeLookup()));
    EXPECT_EQ(prompter().last(), "该电子监管码重复(已扫过)！");
    // The refused scan adds neither a code nor a line.
    EXPECT_EQ(codes.rowCount(), 2);
    // The codes on the line belong to Y001; another drug would leave them attached to the wrong
    // goods.
    EXPECT_FALSE(lines.edit(0, "YPBM", "Y002"));
    EXPECT_EQ(prompter().last(), "该行已输入有[电子监管码]，不能再修改[药品编码]！");
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y001");
    // Puts the real lookup back, since the replacement is shared by the process and refers to a
    // list that ends with this test.
    StockTransfer::TraceCodeLookup() = StockTransfer::ServiceTraceCodeBatch;
}

TEST_P(StockTransferTest, CopiedTransferLinesTakeTheAvailableSendingBatchesFirstExpiryFirst)
{
    addStock("B2", 10, kToday.addMonths(12), 3);
    addStock("B1", 5, kToday.addMonths(6), 2);
    // Makes available and on-hand quantities differ; with equal ones the copy could use the wrong
    // column unnoticed.
    db().exec("update KC_KCDTB set KYSL=3 where SCPH='B1'"); // 2 of B1 are held for an open bill
    // The old line names no batch, so the copy has to choose batches from today's stock. It takes
    // the 3 available of B1 and the other 9 from B2.
    db().exec("insert into DBD_MX(ID,NB,YPBM,YPMC,JLDW,MJSL,SL) values('OLD1',1,'Y001','阿莫西林胶囊','盒',10,12)");
    db().exec("insert into RKD_MX(ID,NB,YPBM,YPMC,SCPH,CB,SL,DJ,JE,MJSL) values('RK1',1,'Y001','阿莫西林胶囊','P9','A',4,2.5,10,10)");
    auto bill = newTransfer();
    ASSERT_TRUE(StockTransfer::CopyLines(*bill, "DBD", "OLD1"));
    BillRowSet &lines = bill->lines();
    ASSERT_EQ(lines.rowCount(), 2) << "the first copied line takes the empty line";
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 3) << "what is available, not what is on hand";
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 9);
    EXPECT_DOUBLE_EQ(lines.value(1, "DJ").toDouble(), 3);
    EXPECT_EQ(lines.value(1, "CB").toString(), "A") << "the drug's flag";
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZSL").toDouble(), 12);
    // 3 x 2 + 9 x 3 = 33, the cost of the batches really taken.
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZCB").toDouble(), 3 * 2 + 9 * 3);

    // A receipt line keeps its own batch: P9 has no stock row on the sending side and is copied
    // all the same, with 4 x 2.5 = 10.
    ASSERT_TRUE(StockTransfer::CopyLines(*bill, "RKD", "RK1"));
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.value(2, "SCPH").toString(), "P9");
    EXPECT_DOUBLE_EQ(lines.value(2, "CBJJ").toDouble(), 2.5) << "the purchase price is the cost";
    EXPECT_DOUBLE_EQ(lines.value(2, "JE").toDouble(), 10);
    EXPECT_EQ(lines.currentRow(), 2) << "the first copied line becomes current";
}

TEST_P(StockTransferTest, CopyingAndTheStockRowsNeedBothSides)
{
    auto bill = newTransfer();
    bill->header().setValue(0, "DRCKBM", QVariant());
    // No line is stored for this source, so the message shows that the missing warehouse is
    // noticed before anything is copied.
    EXPECT_FALSE(StockTransfer::CopyLines(*bill, "DBD", "OLD1"));
    EXPECT_EQ(prompter().last(), "请先填写[调入仓库]！");
}

TEST_P(StockTransferTest, ThePrintValuesAreThePageSubtotalAndTheSendingStock)
{
    addStock("B1", 5, kToday.addMonths(6), 2);
    addStock("B2", 10, kToday.addMonths(12), 3);
    auto bill = newTransfer();
    line(*bill, "Y001", 1);
    line(*bill, "Y001", 2);
    line(*bill, "Y001", 4);
    BillRowSet &lines = bill->lines();
    ASSERT_EQ(lines.rowCount(), 3);
    // Read from the lines instead of written as numbers, because the test is about the page sums
    // and not about the prices.
    const double je[] = {lines.value(0, "JE").toDouble(), lines.value(1, "JE").toDouble(), lines.value(2, "JE").toDouble()};
    const struct {
        int current;
        double subtotal;
    } cases[] = {{0, je[0]}, {1, je[0] + je[1]}, {2, je[2]}};
    for (const auto &c : cases) {
        lines.setCurrentRow(c.current);
        EXPECT_DOUBLE_EQ(StockTransfer::PrintVariable(*bill, "CurrentXJ", lines, 2)->toDouble(), c.subtotal) << c.current;
        // The stock is that of the drug over both sending batches, 5 + 10, whichever line is
        // current.
        EXPECT_DOUBLE_EQ(StockTransfer::PrintVariable(*bill, "KCSL", lines, 2)->toDouble(), 15);
    }
    EXPECT_EQ(StockTransfer::PrintVariable(*bill, "AllRows", lines, 0)->toInt(), 7);
    // A name that is not a variable of the transfer gives an empty optional, which differs from a
    // value of 0.
    EXPECT_FALSE(StockTransfer::PrintVariable(*bill, "ZJE", lines, 2).has_value());
}

TEST_P(StockTransferTest, TheNewestPurchaseAcceptanceOfABatchIsFound)
{
    // For B1 the newer acceptance, two days old, is not audited and the older one is. The date
    // decides, so YS2 is found and reported as not audited.
    db().exec("insert into YSD_ZB(ID,RQ,SH) values('YS1',?,'T'),('YS2',?,'F'),('YS3',?,'T')",
              {day(kToday.addDays(-9)), day(kToday.addDays(-2)), day(kToday)});
    db().exec("insert into YSD_MX(ID,XH,YPBM,SCPH) values('YS1',1,'Y001','B1'),('YS2',1,'Y001','B1'),('YS3',1,'Y001','B2')");
    const struct {
        const char *batch;
        bool found;
        const char *id;
        bool audited;
    } cases[] = {{"B1", true, "YS2", false}, {"B2", true, "YS3", true}, {"B9", false, "", false}};
    for (const auto &c : cases) {
        // Fresh for each case, so that a batch that is not found has to leave both results
        // untouched.
        QString id;
        bool audited = false;
        EXPECT_EQ(StockTransfer::LatestPurchaseAcceptance(db(), "Y001", c.batch, id, audited), c.found) << c.batch;
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(audited, c.audited) << c.batch;
    }
}

TEST_P(StockTransferTest, WithAutomaticBatchChoiceADrugOfSeveralBatchesAsksForOne)
{
    addStock("B1", 5, kToday.addMonths(6), 2);
    int asked = 0;
    // Takes the place of the batch window and counts its calls. It returns the later batch B2,
    // which first expiry first would not choose.
    StockTransfer::EntryBatchChooser() = [&asked](BillModel &, int, StockTransfer::ChosenBatch &chosen) {
        ++asked;
        chosen.batch = "B2";
        chosen.cost = 3;
        return true;
    };
    env->dm().GlobalSettings.PH_Auto = true;
    auto bill = newTransfer();
    line(*bill, "Y001", 1);
    EXPECT_EQ(asked, 0) << "one batch needs no choice";
    // The second batch arrives between two entries on the same bill, so the number of batches is
    // judged at each entry.
    addStock("B2", 10, kToday.addMonths(12), 3);
    line(*bill, "Y001", 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bill->lines().value(1, "SCPH").toString(), "B2");
    // The cost given by the chooser becomes the price, as the bill is made at cost.
    EXPECT_DOUBLE_EQ(bill->lines().value(1, "DJ").toDouble(), 3);
    env->dm().GlobalSettings.PH_Auto = false;
    line(*bill, "Y001", 1);
    EXPECT_EQ(asked, 1) << "without the setting the earliest batch is taken";
    // Shared by the process like the other hooks, and it refers to a local counter, so it is
    // removed here.
    StockTransfer::EntryBatchChooser() = nullptr;
}

VM_INSTANTIATE_DB_TEST(StockTransferTest);
