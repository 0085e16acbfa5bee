// The counter's return: one line of a sale found by its number taken back into its batch and
// refunded by the sale's methods; the returned quantity bounded by the sold one on every entry
// path; a sale returned once only where the account set says so; the insurer's reversal of the
// sale's settlement, never made twice; refunds later, to a card, and the member's card checks.
#include "SalesTestBase.h"

#include "Gbk.h"
#include "FakeInsurer.h"
#include "PrintFormats.h"
#include "RetailReturn.h"
#include "SettlementSplit.h"

#include <memory>

namespace {

// The barcode prepare() gives drug Y002. Scanning it puts a line on a return that was not copied
// from a sale.
const char kSwabs[] = "6909999999999";

// One return screen under test. counter works on *model, so use it only while model lives. The
// model sits on the heap, so moving a Screen out of the helpers leaves its address, and counter's
// reference to it, valid.
struct Screen {
    std::unique_ptr<BillModel> model;
    RetailReturn *counter = nullptr;
    SalesReturn &returns() const { return counter->returns(); }
    BillRowSet &header() const { return model->header(); }
    BillRowSet &lines() const { return model->lines(); }
};

// The settlement split as its dialog confirms it: the insurance part where the sale had one,
// the rest of the refund (or `cash` when given) on the cash row.
RetailReturn::Services refundIn(double cash = -1)
{
    // A negative cash means that no amount was given and the cash row takes what is open. Zero is
    // a real amount: it leaves the refund unpaid, which the test of an owed refund relies on.
    RetailReturn::Services s;
    // cash is captured by value because the callback runs later, inside commit(), when refundIn
    // has long returned.
    s.assignSettlement = [cash](RetailReturn &r) {
        // The split gets the referenced sale, from which the insurance part comes. For a return of
        // 12 on a sale settled with 6 by insurance, row 04 holds 6 and 6 stays open for cash.
        SettlementSplit split(r.model(), "XTD_POS", r.referencedSale(), true);
        // The cash row is looked for by its code, so the order in which the split lists the
        // methods does not matter.
        for (int row = 0; row < split.rows().rowCount(); ++row)
            if (split.rows().value(row, "BM").toString() == "01") {
                const double rest = cash >= 0 ? cash : split.openRest();
                // An amount of zero is entered as an empty text, the way a cashier leaves the row
                // blank. Other amounts go in with two decimals, so 8 becomes "8.00".
                split.setAmount(row, rest == 0 ? QString() : QString::number(rest, 'f', 2));
            }
        // The answer of confirm() is the answer of the whole refund step to the commit.
        return split.confirm();
    };
    return s;
}

} // namespace

// Fixture for the counter's return. prepare() stores one audited sale S1 of 14: three B1 at 4 and
// one pack of swabs at 2. The helpers open a screen and reference that sale, and the expected
// amounts in the tests follow from these figures and from the ten B1 in stock at cost 2.
class RetailReturnTest : public SalesTestBase {
protected:
    // The base class goes first because the rows below update drugs, customers and members it has
    // already put in the database.
    void prepare() override
    {
        SalesTestBase::prepare();
        env->dm().GlobalSettings.JF = 1;
        // K01 is the customer of a new return here. It is not a member, which the stored-value
        // test needs for its walk-in case, and payable() reads its balance by default.
        env->dm().GlobalSettings.DEFAULT_KH = "K01";
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
        env->dm().SessionOperator.Code = "0001";
        db().exec("update BM_YP set TM=? where BM='Y002'", {QString(kSwabs)});
        // The insurance card is a method of its own, so that the insurer's share of a refund has a
        // row to go to. The stored-value test switches it off again.
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('04','医保卡',3,'T')");
        // Starting figures of the member for the refund to a card. After 4 has gone back to the
        // card, the test expects CARD_YE 4, CARD_XF 46 and LJXF 496.
        db().exec("update BM_WLDW set LJJF=100,SYJF=100,LJXF=500,CARD_YE=0,CARD_XF=50 where BM='M01'");
        // Ten boxes at cost 2 make a stock value of 20. The expiry date is the one the sale's
        // first line carries, so batch and line agree.
        addStock("B1", 10, QDate(2026, 1, 31), 2);
        // An audited sale of three B1 and one pack of swabs to the customer.
        db().exec("insert into XSD_ZB(ID,RQ,DWBM,DWMC,BMBM,JBRBM,ZDR,SH,ZHJ,YJS) values('S1',?,'K01','康民大药房','01',?,?,'T',14,14)",
                  {QDateTime(QDate(2024, 6, 1), QTime(9, 0)), env->dm().SessionOperator.Code, env->dm().SessionOperator.Name});
        // The line amounts 12 and 2 add up to the 14 in the header. The swabs have no batch and no
        // expiry date, which shows that a sale may mix both sorts of line.
        db().exec("insert into XSD_MX(ID,XH,NB,YPBM,YPMC,SCPH,YXQX,YXQZ,JLDW,XS,SL,YJ,YJ_HS,ZK,DJ,DJ_HS,JE,RT,SE,HJ,CBJJ,CB,ZP,DZ,JF,CKBM,CKMC) values"
                  "('S1',1,1,'Y001','阿莫西林胶囊','B1',720,?,'盒',3,3,4,4,100,4,4,12,0,0,12,2,'A','F','T','T','0101','主仓库'),"
                  "('S1',2,2,'Y002','棉签','',0,null,'包',1,1,2,2,100,2,2,2,0,0,2,1,'N','F','T','T','0101','主仓库')",
                  {QDateTime(QDate(2026, 1, 31), QTime())});
        RetailReturn::RegisterStarterTemplate();
    }

    // Opens a new return with the given refund step. The default argument is evaluated at each
    // call, so screens do not share a callback. It uses EXPECT, since the fatal ASSERT forms
    // cannot stand in a function that returns a value.
    Screen screen(RetailReturn::Services services = refundIn())
    {
        Screen s;
        s.model = std::make_unique<BillModel>(RetailReturn::Kind());
        // The model must exist before the counter, which is constructed on it.
        s.counter = new RetailReturn(*s.model, {}, std::move(services));
        EXPECT_TRUE(s.counter->newBill());
        return s;
    }
    // A new return of the sale's first line only, `quantity` of it.
    Screen firstLineBack(double quantity, RetailReturn::Services services = refundIn())
    {
        // References S1, drops the swabs and sets the quantity of the remaining line. The refund
        // is therefore quantity times 4, for example 8 for two boxes.
        Screen s = screen(std::move(services));
        EXPECT_TRUE(s.counter->referenceSale("S1")) << prompter().last().toStdString();
        EXPECT_EQ(s.lines().rowCount(), 2);
        // Index 1 is the swabs. Without this the refund would include their 2 and the expected
        // totals of the tests would not hold.
        s.model->removeLine(1);
        // The quantity is typed after the sale has been referenced, because a typed quantity is
        // bounded by the sold one that the reference brings along.
        EXPECT_TRUE(s.lines().edit(0, "XS", quantity));
        return s;
    }
    // Gives S1 a settled insurance record of 5 plus 1, so 6 in all. Call it before the sale is
    // referenced, so that the refund step finds an insurance part to give back.
    void insuredSale()
    {
        db().exec("insert into YB_JSXX(DJLX,DJID,PersonCode,PersonName,SettlementNumber,TCZF,GRZF,HJ,Status) "
                  "values('XSD','S1','P01','张明','JS-S1',5,1,6,'1')");
    }
    // What the shop owes the customer. A null balance reads as 0, because a null QVariant converts
    // to 0.
    double payable(const QString &customer = "K01")
    {
        return db().scalar("select YINFYE from BM_WLDW where BM=?", {customer}).toDouble();
    }
};

// Two of the three sold boxes come back: the refund is 2 x 4 = 8, the stock goes from 10 to 12,
// and the stock value rises by cost, not by price, from 20 to 24.
TEST_P(RetailReturnTest, OneLineOfASaleFoundByItsNumberGoesBackIntoItsBatchAndIsRefundedInFull)
{
    Screen s = firstLineBack(2);
    EXPECT_EQ(s.lines().value(0, "SCPH").toString(), "B1");
    // The sold quantity is kept beside the returned one. It is the bound that a typed quantity is
    // checked against.
    EXPECT_DOUBLE_EQ(s.lines().value(0, "XSSL").toDouble(), 3);
    EXPECT_EQ(s.lines().value(0, "CKBM").toString(), "0101");
    EXPECT_DOUBLE_EQ(s.header().value(0, "YJS").toDouble(), 8);
    EXPECT_EQ(s.header().text("FKQX"), "1");
    // The number is noted before the commit, since a successful commit moves the screen on to the
    // next return.
    const QString id = s.model->billId();

    ASSERT_TRUE(s.counter->commit()) << prompter().texts().join('\n').toStdString();

    const Db::Row bill = db().first("select * from XTD_ZB where ID=?", {id});
    EXPECT_EQ(bill.text("SH"), "T");
    EXPECT_EQ(bill.text("SHR"), env->dm().SessionOperator.Name);
    EXPECT_EQ(bill.text("ID_XSD"), "S1");
    EXPECT_EQ(bill.text("JSFSBM"), "01");
    EXPECT_DOUBLE_EQ(bill.number("XJS"), 8);
    EXPECT_DOUBLE_EQ(bill.number("WJS"), 0);
    EXPECT_EQ(db().scalar("select count(*) from XTD_MX where ID=?", {id}).toInt(), 1);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(JSJE) from XTD_JS where ID=? and BM='01'", {id}).toDouble(), 8);
    EXPECT_DOUBLE_EQ(stock().number("KCSL"), 12);
    EXPECT_DOUBLE_EQ(stock().number("KYSL"), 12);
    EXPECT_DOUBLE_EQ(stock().number("KCJE"), 24);
    EXPECT_DOUBLE_EQ(payable(), 0); // refunded now: nothing owed
    // The screen is on the next return, which forgets the sale.
    EXPECT_NE(s.model->billId(), id);
    EXPECT_TRUE(s.model->isNew());
    EXPECT_TRUE(s.counter->referencedSale().isEmpty());
}

// The summary comes from the counter's return template as it stands at each commit (read with
// the commit's time): a changed name, a row without a name, no row at all.
TEST_P(RetailReturnTest, TheCommitsSummaryFollowsTheTemplateAsItStandsAtTheCommit)
{
    // The row is replaced by one with a known name, so the cases do not depend on what the
    // preparation registered.
    db().exec("delete from GG_PZ where ShortName='XTD_POS'");
    db().exec("insert into GG_PZ(ID,ShortName,FullName) values(923,'XTD_POS','柜台退货单')");
    // The changes run in this order on the same row. The delete has to come last, since an update
    // after it would match nothing. In the expected summaries the final 单 of the template's name
    // is dropped and the drug's name follows in brackets; without a name the brackets stand alone,
    // and without a row the summary is empty.
    const struct Case {
        const char *name;
        const char *change;
        const char *summary;
    } cases[] = {
        {"as it is", "update GG_PZ set FullName='柜台退货单' where ShortName='XTD_POS'", "柜台退货[阿莫西林胶囊]"},
        {"renamed", "update GG_PZ set FullName='门店退货单' where ShortName='XTD_POS'", "门店退货[阿莫西林胶囊]"},
        {"no name", "update GG_PZ set FullName=null where ShortName='XTD_POS'", "[阿莫西林胶囊]"},
        {"no template", "delete from GG_PZ where ShortName='XTD_POS'", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        db().exec(k.change);
        // Each pass makes a new return of one box from the same sale. The rule that a sale is
        // returned once is not switched on in this test.
        Screen s = firstLineBack(1);
        const QString id = s.model->billId();
        ASSERT_TRUE(s.counter->commit()) << prompter().texts().join('\n').toStdString();
        // coalesce makes a null summary and an empty one count alike for the case without a
        // template.
        EXPECT_EQ(db().scalar("select coalesce(ZY,'') from XTD_ZB where ID=?", {id}).toString(), QString::fromUtf8(k.summary));
    }
}

TEST_P(RetailReturnTest, NoEntryPathReturnsMoreThanWasSold)
{
    // Each case starts from 2 boxes of the 3 sold. refusedAtOnce tells whether the entry itself is
    // refused, and saves whether the return can then be saved. The two differ for the doses: 2
    // doses of 2 make 4, which the entry lets through and the save refuses.
    struct Case {
        const char *path;
        std::function<void(Screen &)> enter;
        double quantity; // of line 0 afterwards
        bool refusedAtOnce, saves;
    } cases[] = {
        {"typed above", [](Screen &s) { s.lines().edit(0, "XS", 4); }, 2, true, true},
        {"typed at the sold quantity", [](Screen &s) { s.lines().edit(0, "XS", 3); }, 3, false, true},
        {"box above", [](Screen &s) { s.returns().barcodeEntered("+5"); }, 2, true, true},
        {"box within", [](Screen &s) { s.returns().barcodeEntered("+1"); }, 1, false, true},
        {"doses raising the actual quantity", [](Screen &s) { s.returns().setDoses("2"); }, 4, false, false},
    };
    for (const Case &k : cases) {
        // The prompter keeps its messages, so without clearing it last() could answer with the
        // refusal of the previous case.
        prompter().clear();
        Screen s = firstLineBack(2);
        k.enter(s);
        EXPECT_DOUBLE_EQ(s.lines().value(0, "SL").toDouble(), k.quantity) << k.path;
        EXPECT_EQ(prompter().last() == "退货数量不能大于销售数量！", k.refusedAtOnce) << k.path;
        // Cleared again between entry and save, so that a refusal seen below comes from the save
        // and not from the entry.
        prompter().clear();
        EXPECT_EQ(s.model->save(true), k.saves) << k.path;
        if (!k.saves) {
            EXPECT_EQ(prompter().last(), "退货数量不能大于销售数量！") << k.path;
        }
    }
    // A line not copied from a sale counts as sold 0 when typed; the box sets it freely.
    Screen scanned = screen();
    ASSERT_EQ(scanned.returns().barcodeEntered(kSwabs), SalesReturn::BoxResult::Drug) << prompter().last().toStdString();
    prompter().clear();
    scanned.lines().edit(0, "XS", 2);
    EXPECT_EQ(prompter().last(), "退货数量不能大于销售数量！");
    // The refused 2 is not kept: the line stays at the 1 the scan gave it.
    EXPECT_DOUBLE_EQ(scanned.lines().value(0, "XS").toDouble(), 1);
    scanned.returns().barcodeEntered("+3");
    EXPECT_DOUBLE_EQ(scanned.lines().value(0, "XS").toDouble(), 3);
}

TEST_P(RetailReturnTest, ASaleIsReturnedOnceOnlyWhenReturnsMustReferToASale)
{
    // With this rule on, lines come from a referenced sale alone, so the scan of the swabs below
    // must add nothing.
    env->dm().GlobalSettings.Limit_XSD = true;
    Screen s = screen();
    EXPECT_EQ(s.lines().rowCount(), 0); // no blank line to type into
    EXPECT_NE(s.returns().barcodeEntered(kSwabs), SalesReturn::BoxResult::Drug);
    EXPECT_EQ(s.lines().rowCount(), 0);
    ASSERT_TRUE(s.counter->referenceSale("S1"));
    EXPECT_EQ(s.lines().rowCount(), 2);
    // "9.50" is what the cashier would type in the box as a price. The expectation depends on the
    // current line: 4 for the capsules, 2 for the swabs.
    s.returns().barcodeEntered("9.50"); // the sale's price stands
    EXPECT_DOUBLE_EQ(s.lines().value(s.lines().currentRow(), "DJ").toDouble(), s.lines().currentRow() == 0 ? 4 : 2);
    // Saving is enough to count the sale as returned. The second reference is refused although
    // this return was never audited.
    ASSERT_TRUE(s.model->save(true)) << prompter().last().toStdString();

    Screen second = screen();
    EXPECT_FALSE(second.counter->referenceSale("S1"));
    EXPECT_EQ(prompter().last(), "该销售单已退货，不能重复退货！");
    EXPECT_EQ(second.lines().rowCount(), 0);

    // Without the rule the same sale may be referenced again, its lines after those there.
    env->dm().GlobalSettings.Limit_XSD = false;
    Screen free = screen();
    ASSERT_TRUE(free.counter->referenceSale("S1"));
    ASSERT_TRUE(free.counter->referenceSale("S1"));
    // The second reference appends its two lines to the two already there, hence 4.
    EXPECT_EQ(free.lines().rowCount(), 4);
}

TEST_P(RetailReturnTest, TheReferencedSaleIsReadBackWithASavedReturnAndKeptByTheNextSave)
{
    Screen s = firstLineBack(1);
    ASSERT_TRUE(s.model->save(true)) << prompter().last().toStdString();
    const QString id = s.model->billId();
    // A fresh screen has no memory of the reference, so what it reports can have come from the
    // stored return alone.
    Screen again = screen();
    ASSERT_TRUE(again.model->openNumber(id));
    EXPECT_EQ(again.counter->referencedSale(), "S1");
    // An edit that has nothing to do with the sale gives the save something to write. The sale's
    // number must survive it.
    again.header().edit(0, "BZ", "顾客改日再来");
    ASSERT_TRUE(again.model->save(true));
    EXPECT_EQ(db().scalar("select ID_XSD from XTD_ZB where ID=?", {id}).toString(), "S1");
}

// Two commits of one return. In the first, the insurer accepts the reversal and the database write
// after it fails; the second must complete the audit without asking the insurer again, or the
// settlement would be reversed twice.
TEST_P(RetailReturnTest, TheInsurerReversesTheSalesSettlementOnceEvenWhenTheAuditFailsAfterIt)
{
    insuredSale();
    int calls = 0;
    bool breakAfterReversal = true;
    QString returnId;
    InsurerScope insurer("万达");
    // The callback holds references to calls, breakAfterReversal and returnId, so they are
    // declared before it and can still be changed between the two commits.
    FakeInsurer::onRefund = [&](RowSet &record, const QString &sale) {
        EXPECT_EQ(sale, "S1");
        EXPECT_EQ(record.text("SettlementNumber"), "JS-S1");
        ++calls;
        // What fails after the insurer answered: the record's row is gone when it is written.
        if (breakAfterReversal)
            db().exec("delete from YB_JSXX where DJLX='XTD' and DJID=?", {returnId});
        return true;
    };
    Screen s = firstLineBack(3);
    // This must be set before the commit. The callback deletes by this number, and with an empty
    // one it would delete nothing and the first commit would not fail.
    returnId = s.model->billId();
    const QString id = s.model->billId();
    EXPECT_FALSE(s.counter->commit());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {id}).toString(), "F");
    // The failed commit took no goods back: the stock still reads 10.
    EXPECT_DOUBLE_EQ(stock().number("KCSL"), 10);
    // The insurance part went to the insurance card, the rest to cash; the reversal is kept.
    EXPECT_DOUBLE_EQ(db().scalar("select JSJE from XTD_JS where ID=? and BM='04'", {id}).toDouble(), 6);
    // Three boxes are 12. The insurance record covers 6 of it, and the cash row takes the other 6.
    EXPECT_DOUBLE_EQ(db().scalar("select JSJE from XTD_JS where ID=? and BM='01'", {id}).toDouble(), 6);
    const Db::Row record = db().first("select * from YB_JSXX where DJLX='XTD' and DJID=?", {id});
    // The row the callback deleted is back after the failed commit and marked as reversed. This is
    // what the second commit has to go by when it leaves the insurer alone.
    EXPECT_EQ(record.text("Status"), "1");
    EXPECT_TRUE(record.dateTime("SettlementDate").isValid());
    EXPECT_EQ(s.model->billId(), id); // reloaded, still on the screen

    breakAfterReversal = false;
    ASSERT_TRUE(s.counter->commit()) << prompter().texts().join('\n').toStdString();
    // Still 1 after the successful commit: the callback did not run a second time.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {id}).toString(), "T");
    EXPECT_DOUBLE_EQ(stock().number("KCSL"), 13);
}

// The return is saved before the insurer is asked. A refusal therefore leaves a stored bill with
// SH 'F', an insurance record with Status '0' and the stock at 10, and the cashier can try again.
TEST_P(RetailReturnTest, ARefusedReversalLeavesTheReturnSavedAndUnaudited)
{
    insuredSale();
    InsurerScope insurer("万达");
    FakeInsurer::onRefund = [](RowSet &, const QString &) { return false; };
    Screen s = firstLineBack(1);
    const QString id = s.model->billId();
    EXPECT_FALSE(s.counter->commit());
    EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {id}).toString(), "F");
    EXPECT_EQ(db().scalar("select Status from YB_JSXX where DJLX='XTD' and DJID=?", {id}).toString(), "0");
    EXPECT_DOUBLE_EQ(stock().number("KCSL"), 10);
}

TEST_P(RetailReturnTest, AReturnWithoutAReferencedSaleRunsNoReversalExceptWhereTheInsurerNeedsTheSale)
{
    int calls = 0;
    for (const char *vendor : {"万达", "易联众"}) {
        InsurerScope insurer(vendor);
        // Counts the call and accepts it, since ++calls is above 0. A reversal asked for by
        // mistake would thus go through and show in the count below.
        FakeInsurer::onRefund = [&calls](RowSet &, const QString &) { return ++calls > 0; };
        Screen s = screen();
        // The swabs are scanned, not copied, so the return has no referenced sale.
        ASSERT_EQ(s.returns().barcodeEntered(kSwabs), SalesReturn::BoxResult::Drug);
        const bool audited = s.counter->commit();
        // The names are compared as QString, because comparing the char pointers would compare
        // addresses.
        EXPECT_EQ(audited, QString(vendor) != "易联众") << vendor;
        if (!audited) {
            EXPECT_EQ(prompter().last(), "退货时必须参考销售出库单！");
        }
    }
    // Checked once for both insurers: one return is audited without a reversal and the other is
    // refused before any is asked for.
    EXPECT_EQ(calls, 0);
}

TEST_P(RetailReturnTest, ARefundLeftOpenIsOwedToTheCustomerOnlyAfterTheCashierConfirmsIt)
{
    for (const PromptButton answer : {PromptButton::No, PromptButton::Yes}) {
        // A refund of 0 leaves the cash row blank, so the whole 4 of the one box stays open and
        // the commit has to ask.
        Screen s = firstLineBack(1, refundIn(0));
        const QString id = s.model->billId();
        // The answer is queued before the commit that asks the question.
        prompter().answer(answer);
        EXPECT_EQ(s.counter->commit(), answer == PromptButton::Yes);
        EXPECT_TRUE(prompter().texts().contains("您确信[本次现付]为零吗？"));
        EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {id}).toString(), answer == PromptButton::Yes ? "T" : "F");
    }
    // One box at 4 is owed, from the confirmed return. The one answered with No is stored
    // unaudited and adds nothing to the balance.
    EXPECT_DOUBLE_EQ(payable(), 4);
}

// The commit totals the lines before the refund step; a line that step changes is totalled
// again by the save's checks, and the stored totals and stock follow the line as it is stored.
TEST_P(RetailReturnTest, ALineChangedDuringTheRefundStepIsTotalledAgainBeforeTheCommitStoresIt)
{
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "line changed" : "line kept");
        RetailReturn::Services services = refundIn();
        // A copy of the original step, taken before the member is replaced. The new callback calls
        // this copy and not itself.
        const auto refund = services.assignSettlement;
        services.assignSettlement = [refund, changed](RetailReturn &r) {
            if (changed)
                r.model().lines().setValue(0, "SL", 1);
            return refund(r);
        };
        // Read anew in each pass, because the first pass has already raised the stock from 10 to
        // 12.
        const double before = stock().number("KCSL");
        Screen s = firstLineBack(2, services);
        const QString id = s.model->billId();
        ASSERT_TRUE(s.counter->commit()) << prompter().texts().join('\n').toStdString();
        const Db::Row bill = db().first("select ZSL,ZCB,ZML,YJS,XJS,WJS from XTD_ZB where ID=?", {id});
        // With the line kept, 2 boxes cost 4 and the refund of 8 leaves a margin of 4. With SL set
        // to 1 the cost falls to 2 and the margin becomes 6. The change touches the quantity and
        // not the amount, so the refund stays 8 in both passes.
        EXPECT_DOUBLE_EQ(bill.number("ZSL"), changed ? 1 : 2);
        EXPECT_DOUBLE_EQ(bill.number("ZCB"), changed ? 2 : 4);
        EXPECT_DOUBLE_EQ(bill.number("ZML"), changed ? 6 : 4);
        EXPECT_DOUBLE_EQ(bill.number("YJS"), 8);
        EXPECT_DOUBLE_EQ(bill.number("XJS"), 8);
        EXPECT_DOUBLE_EQ(bill.number("WJS"), 0);
        EXPECT_DOUBLE_EQ(db().scalar("select XSCB from XTD_MX where ID=?", {id}).toDouble(), changed ? 2 : 4);
        EXPECT_DOUBLE_EQ(stock().number("KCSL"), before + (changed ? 1 : 2));
    }
}

// The refund's rows carry their method's name, accounts and type as the method list holds them:
// an account the method has not stays null on the row.
TEST_P(RetailReturnTest, TheRefundsRowCarriesItsMethodsNameAccountsAndType)
{
    // KM2BM and KM3BM are left out on purpose: the test needs a method with some accounts set and
    // others null.
    db().exec("update BM_JSFS set KM1BM='1001',KMBM='100101',KMQC='库存现金' where BM='01'");
    Screen s = firstLineBack(2);
    const QString id = s.model->billId();
    ASSERT_TRUE(s.counter->commit()) << prompter().texts().join('\n').toStdString();
    const Db::Row row = db().first("select BM,MC,LX,KM1BM,KM2BM,KM3BM,KMBM,KMQC from XTD_JS where ID=?", {id});
    // Stops here if there is no refund row, since the checks below would be reading fields of an
    // empty row.
    ASSERT_GT(row.count(), 0);
    EXPECT_EQ(row.text("BM"), "01");
    EXPECT_EQ(row.text("MC"), "现金");
    EXPECT_EQ(row.integer("LX"), 0);
    // Needed beside the check for 0, because a null read as an integer would also give 0.
    EXPECT_FALSE(row.isNull("LX"));
    EXPECT_EQ(row.text("KM1BM"), "1001");
    EXPECT_TRUE(row.isNull("KM2BM"));
    EXPECT_TRUE(row.isNull("KM3BM"));
    EXPECT_EQ(row.text("KMBM"), "100101");
    EXPECT_EQ(row.text("KMQC"), "库存现金");
}

TEST_P(RetailReturnTest, StoredValueGoesBackOnlyToAMembersCardThatPassesItsChecks)
{
    // Without the insurance method the split offers one method less, and the rest can go to the
    // stored-value row alone.
    db().exec("update BM_JSFS set QY_FLAG='F' where BM='04'");
    // The refund to the stored-value card: the cash row stays empty, the card row takes it all.
    const auto toCard = [] {
        RetailReturn::Services s;
        s.assignSettlement = [](RetailReturn &r) {
            SettlementSplit split(r.model(), "XTD_POS", QString(), true);
            for (int row = 0; row < split.rows().rowCount(); ++row)
                if (split.rows().value(row, "BM").toString() == "03")
                    split.setAmount(row, QString::number(split.openRest(), 'f', 2));
            return split.confirm();
        };
        return s;
    };
    // A walk-in customer cannot take stored value; nothing is saved.
    Screen walkIn = firstLineBack(1, toCard());
    EXPECT_FALSE(walkIn.counter->commit());
    EXPECT_EQ(prompter().last(), "普通客户不能使用[储值卡]结算方式！") << prompter().texts().join('\n').toStdString();
    // A walk-in is turned away before anything is stored, unlike the members below, whose refused
    // returns are saved first and stay unaudited.
    EXPECT_EQ(db().scalar("select count(*) from XTD_ZB where ID=?", {walkIn.model->billId()}).toInt(), 0);

    // A member without a card row passes. A card in use with a null expiry date is refused as
    // expired, and a lost card as lost even though its expiry date is set. An empty refusal
    // matches any last message, because startsWith of an empty text is true.
    struct Case {
        const char *card; // insert of the member's card, or none
        bool read;        // the card read by hot key 408, else the member's card in use
        const char *refusal;
        bool audited;
    } cases[] = {
        {nullptr, false, "", true},
        {"insert into HY_CARD(CARD,KHBM,STATE,YXQZ) values('C1','M01','在用',null)", false, "该会员卡号已过期！", false},
        {"insert into HY_CARD(CARD,KHBM,STATE,YXQZ) values('C1','M01','挂失','2030-01-01')", true, "该会员卡号已挂失！", false},
    };
    for (const Case &k : cases) {
        // Each case starts without cards, since the cases with a card insert the same number C1.
        db().exec("delete from HY_CARD");
        if (k.card)
            db().exec(k.card);
        prompter().clear();
        Screen s = firstLineBack(1, toCard());
        if (k.read)
            s.returns().memberCardEntered("M01", "C1");
        else
            s.header().edit(0, "DWBM", "M01");
        ASSERT_EQ(s.header().text("DWBM"), "M01");
        const QString id = s.model->billId();
        EXPECT_EQ(s.counter->commit(), k.audited) << prompter().texts().join('\n').toStdString();
        EXPECT_TRUE(prompter().last().startsWith(QString::fromUtf8(k.refusal))) << prompter().last().toStdString();
        EXPECT_EQ(db().scalar("select SH from XTD_ZB where ID=?", {id}).toString(), k.audited ? "T" : "F");
        // The stored-value amount is on the bill in the refused cases too: the return was saved
        // before the card was checked.
        EXPECT_DOUBLE_EQ(db().scalar("select CZJE from XTD_ZB where ID=?", {id}).toDouble(), 4);
    }
    // One of the three returns was audited, so the member's figures move once by 4: the card from
    // 0 to 4, CARD_XF from 50 to 46 and LJXF from 500 to 496.
    const Db::Row member = db().first("select * from BM_WLDW where BM='M01'");
    EXPECT_DOUBLE_EQ(member.number("CARD_YE"), 4);
    EXPECT_DOUBLE_EQ(member.number("CARD_XF"), 46);
    EXPECT_DOUBLE_EQ(member.number("LJXF"), 496);
}

TEST_P(RetailReturnTest, ARepeatedScanRaisesItsLineAndItsSupervisionCodeIsKeptOnThatLine)
{
    // With this switch on, a repeated scan raises the line it finds, so three accepted scans below
    // end on one line with quantity 3.
    env->dm().DefaultIni->WriteBool("POS", "LJ", true);
    // The drug's ID equals the first seven digits of the supervision codes scanned below, which is
    // how such a code leads to the swabs.
    db().exec("update BM_YP set ID='8123456',JG_FLAG='T' where BM='Y002'");
    Screen s = screen();
    // Two barcodes bring the line to 2 and the supervision code to 3. The same code once more is
    // refused, and the quantity stays at 3.
    for (const char *scan : {kSwabs, kSwabs, "81234560000000000001", "81234560000000000001"})
        s.returns().barcodeEntered(scan);
    ASSERT_EQ(s.lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(s.lines().value(0, "XS").toDouble(), 3);
    EXPECT_EQ(prompter().last(), "该电子监管码重复(已扫过)！");
    BillRowSet &codes = s.model->traceCodes();
    ASSERT_EQ(codes.rowCount(), 1);
    // The code belongs to its line through the shared UID. The next check rules out that the two
    // agree because both are empty.
    EXPECT_EQ(codes.value(0, "UID").toString(), s.lines().value(0, "UID").toString());
    EXPECT_FALSE(s.lines().value(0, "UID").toString().isEmpty());
}

TEST_P(RetailReturnTest, TheShippedSlipIsTheStarterOfTheScreensPrintFormat)
{
    // The template is kept as GBK bytes, so it has to be decoded before it can be searched for
    // Chinese text.
    const QString slip = Gbk::decode(RetailReturn::DefaultTemplate());
    EXPECT_TRUE(slip.contains("退 货 小 票"));
    EXPECT_TRUE(slip.contains("[xjs,10]"));
}

// TEST_P bodies do not run until the suite is instantiated, here with the databases as parameters.
VM_INSTANTIATE_DB_TEST(RetailReturnTest);
