// The payment split of a sale: cash with change, the refusals of typed amounts, points to cash,
// the voucher tiers of the retail counter, vouchers by number (paper and WeChat coupons), and
// the mobile payment through the payment helper
// (success, failure, an unknown code, no reply, a hang), saved with the bill.
#include "SalesTestBase.h"

#include "FakeHttpServer.h"
#include "InsuranceSwitchboard.h"
#include "PaymentSplit.h"
#include "ProgramRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Linear scan for a method code, giving the first match or -1. Tests look rows up by code because
// positions depend on how the split was opened, and confirm() or abandon() can drop rows, so an
// index taken before them is stale. The callers pass the result on unchecked, so the method has to
// be listed by then.
int rowOf(BillRowSet &r, const QString &bm)
{
    for (int i = 0; i < r.rowCount(); ++i)
        if (r.value(i, "BM").toString() == bm)
            return i;
    return -1;
}

} // namespace

// Fixture that drives a split on a real bill: sale() builds the bill, due() overrides the amount
// to settle, then the test constructs a PaymentSplit on *model and opens it. Split and fixture
// share that bill, so header() and rows() show the effect of each payment straight away.
class PaymentSplitTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        // The 40 covers the largest sale of these tests, the one retailSale() makes and a voucher
        // test goes on to audit.
        addStock("B1", 40, QDate::currentDate().addMonths(12), 2);
        db().exec("delete from BM_JSFS");
        // The table is emptied first so that row counts depend on these seven methods alone. Kinds
        // 3 and 4 are left out on purpose: the insurance and voucher tests each add their own
        // method '04' with the kind they need.
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行卡',1,'T'),"
                  "('03','储值卡',2,'T'),('05','支付宝',5,'T'),('06','微信',6,'T'),('08','积分',8,'T'),"
                  "('09','多种方式',9,'T')");
        // Environment variables belong to the whole process, so the mode starts empty here and is
        // removed again in TearDown(). Otherwise a mode set by installHelper() would reach the
        // next test.
        qputenv("VM_FAKE_PAYMENT", "");
    }
    void TearDown() override
    {
        qunsetenv("VM_FAKE_PAYMENT");
        SalesTestBase::TearDown();
    }
    // A sale of `quantity` Y001 at the wholesale price 3 to K01, settled by several methods.
    void sale(double quantity)
    {
        // Replaces the fixture's bill and destroys the previous one, which is why looping tests
        // call sale() afresh and build a new split after it.
        model = std::make_unique<BillModel>(SalesOutbound::Kind());
        new SalesOutbound(*model);
        ASSERT_TRUE(model->addNew());
        model->header().edit(0, "DWBM", "K01");
        ASSERT_TRUE(SalesOutbound::of(*model)->lookupDrug("Y001", SalesOutbound::Entry::Typed));
        // Edits the current row, the line lookupDrug() has just entered, so the lookup has to
        // succeed first.
        model->lines().edit(model->lines().currentRow(), "XS", QString::number(quantity));
        // The split is what the several-methods method opens.
        model->header().edit(0, "JSFSBM", "09");
    }
    // Sets the amount due directly, so it need not equal quantity times price: sale(10) comes to
    // 30, yet several tests settle 100. It has to follow sale(), which starts a new bill, and
    // comes before the split is opened.
    void due(double v) { model->header().setValue(0, "YJS", v); }
    double header(const char *f) { return model->header().value(0, f).toDouble(); }
    BillRowSet &rows() { return model->settlements(); }
    // The helper installed as Zelpaxo/Zelpaxo of the program folder, run for real.
    void installHelper(const char *mode)
    {
        const QString dir = env->dm().programPath("Zelpaxo");
        QDir().mkpath(dir);
        // QFile::copy() does not overwrite and returns false when the target exists, so a copy
        // from an earlier call has to go first. One test installs the helper four times in a loop.
        QFile::remove(dir + "/Zelpaxo");
        ASSERT_TRUE(QFile::copy(VM_FAKE_PAYMENT_HELPER, dir + "/Zelpaxo"));
        // Swaps in a runner that starts a real process. The helper learns its mode from the
        // environment it inherits, so the mode must be set before the payment is made, and can be
        // changed later without copying the helper again.
        env->dm().setRunner(std::make_shared<ProcessRunner>());
        qputenv("VM_FAKE_PAYMENT", mode);
    }
    std::unique_ptr<BillModel> model;
};

// 120 typed on 100 due splits into 100 settled (JSJE) and 20 change (ZL). The row and the header's
// SK keep the full 120, while the header's XJS counts 100.
TEST_P(PaymentSplitTest, CashAboveTheAmountDueGivesChangeAndOkDropsTheEmptyRows)
{
    sale(10);
    due(100);
    PaymentSplit split(*model);
    split.open();
    ASSERT_EQ(rows().rowCount(), 6) << "every method but the several-methods one";
    EXPECT_EQ(rows().value(0, "LX").toInt(), 0);
    ASSERT_TRUE(split.setReceived(rowOf(rows(), "01"), "120"));
    EXPECT_DOUBLE_EQ(rows().value(rowOf(rows(), "01"), "JSJE").toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows().value(rowOf(rows(), "01"), "ZL").toDouble(), 20);
    EXPECT_DOUBLE_EQ(header("SK"), 120);
    EXPECT_DOUBLE_EQ(header("ZL"), 20);
    EXPECT_DOUBLE_EQ(header("XJS"), 100);
    EXPECT_DOUBLE_EQ(header("WJS"), 0);
    ASSERT_TRUE(split.confirm());
    // Five of the six rows had no amount and are gone, and the remaining one is numbered 1. The
    // cash row's index is therefore not reused here.
    ASSERT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(rows().value(0, "BM").toString(), "01");
    EXPECT_EQ(rows().value(0, "XH").toInt(), 1);
}

TEST_P(PaymentSplitTest, TypedAmountsAreRefusedByTheirRowType)
{
    sale(10);
    due(100);
    PaymentSplit split(*model);
    split.open();
    // Each non-cash amount alone is allowed, their sum above the amount due is not.
    EXPECT_TRUE(split.setReceived(rowOf(rows(), "02"), "60"));
    // 60 and 50 pass because each is compared with the 100 due on its own. Their sum of 110 is
    // caught by confirm().
    EXPECT_TRUE(split.setReceived(rowOf(rows(), "03"), "50"));
    EXPECT_FALSE(split.setReceived(rowOf(rows(), "02"), "100.01"));
    EXPECT_EQ(prompter().last(), "当前结算方式的[收款]不能大于[应收金额]！");
    // A refused entry leaves the earlier amount of the row in place, 60 here, rather than clearing
    // it.
    EXPECT_DOUBLE_EQ(rows().value(rowOf(rows(), "02"), "SK").toDouble(), 60);
    EXPECT_FALSE(split.confirm());
    EXPECT_EQ(prompter().last(), "所有非现金的[结算方式]，其[实收]合计不能大于[应收金额]！");
    EXPECT_FALSE(split.confirmed());
}

// A typed amount is taken to the cent as typed, never cut: each gives its received amount, its
// change and what stays open on an amount due of 1.00; more decimals than a cent are refused.
TEST_P(PaymentSplitTest, TypedAmountsAreTakenToTheCent)
{
    // The amounts are chosen because binary doubles fall just below them once scaled: 1.15 * 100
    // is 114.99999999999999, which truncation would turn into 114 cents. 0.29 is also less than
    // the 1.00 due, so it leaves 0.71 open and gives no change.
    const struct Case {
        const char *typed;
        double received, change, open;
        const char *refusal; // null: taken
    } cases[] = {
        {"19.99", 19.99, 18.99, 0, nullptr},
        {"1.15", 1.15, 0.15, 0, nullptr},
        {"0.29", 0.29, 0, 0.71, nullptr},
        {"1234.565", 0, 0, 1, "对于[收款]的值[1234.565],其小数部分超出允许范围！"},
    };
    sale(10);
    due(1);
    PaymentSplit split(*model);
    split.open();
    const int cash = rowOf(rows(), "01");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears the previous case's amount. Without it the refused last case would still show
        // 0.29 received instead of 0.
        split.reset();
        prompter().clear();
        EXPECT_EQ(split.setReceived(cash, c.typed), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(prompter().last(), QString::fromUtf8(c.refusal));
        }
        // Compared in cents: a cut amount is a cent short.
        EXPECT_EQ(qRound64(rows().value(cash, "SK").toDouble() * 100), qRound64(c.received * 100));
        EXPECT_EQ(qRound64(header("SK") * 100), qRound64(c.received * 100));
        EXPECT_EQ(qRound64(header("ZL") * 100), qRound64(c.change * 100));
        EXPECT_EQ(qRound64(split.change() * 100), qRound64(c.change * 100));
        EXPECT_EQ(qRound64(header("WJS") * 100), qRound64(c.open * 100));
    }
}

// "医保支付" asks for the interface first, also with an insured person left from an earlier sale.
TEST_P(PaymentSplitTest, InsurancePaymentAsksForTheInterfaceFirst)
{
    // With a method of kind 3 set up, the refusal can come from the missing interface type and not
    // from a missing payment method.
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('04','医保卡',3,'T')");
    env->dm().GlobalSettings.YBInterfaceType = "无";
    CurrentInsuredPerson.PersonCode = "P001";
    sale(2);
    PaymentSplit split(*model);
    split.open();
    // The result is kept so that the insured person can be cleared right after the call, before
    // the checks.
    const bool paid = split.payWithInsurance();
    CurrentInsuredPerson = {};
    EXPECT_FALSE(paid);
    EXPECT_EQ(prompter().last(), "请在[系统维护-账套选项-医保]中设置[接口类型]！");
}

TEST_P(PaymentSplitTest, PointsTurnIntoCashUpToTheAmountDue)
{
    // 100 points are worth 1.00, so 3.00 due takes 300 of the 500 points and leaves 200.
    env->dm().GlobalSettings.DX = 100;
    sale(1);
    due(3);
    PaymentSplit split(*model);
    // Set before open(), as the hint and pointsEnabled() checked below depend on the balance.
    split.RemainingPoints = 500;
    split.open();
    EXPECT_TRUE(split.pointsEnabled());
    EXPECT_EQ(split.hint(), "剩余积分：500");
    ASSERT_TRUE(split.payWithPoints());
    const int row = rowOf(rows(), "08");
    EXPECT_DOUBLE_EQ(rows().value(row, "DXJF").toDouble(), 300);
    EXPECT_DOUBLE_EQ(rows().value(row, "SK").toDouble(), 3);
    EXPECT_EQ(prompter().last(), "本次共消耗300点积分，剩余200点积分。");
    EXPECT_DOUBLE_EQ(header("WJS"), 0);
}

// The counter's sale keeps the row of its cash method; points, mobile and insurance payments
// still find their method's row, and only a method that is not set up is refused.
TEST_P(PaymentSplitTest, APaymentByAnotherKindThanTheBillsOwnMethodGetsThatMethodsRow)
{
    env->dm().GlobalSettings.DX = 100;
    sale(1);
    // Replaces the several-methods code set by sale(), leaving the bill with a single cash row
    // that open() does not extend.
    model->header().edit(0, "JSFSBM", "01");
    due(3);
    ASSERT_EQ(rows().rowCount(), 1);
    PaymentSplit split(*model, VoucherOptions{});
    // Here the balance is the limit: 100 points pay 1.00 of the 3.00 due, and the remaining 2.00
    // is taken in cash.
    split.RemainingPoints = 100;
    split.open();
    ASSERT_EQ(rows().rowCount(), 1) << "the bill's own rows stay";
    ASSERT_TRUE(split.payWithPoints());
    const int points = rowOf(rows(), "08");
    ASSERT_EQ(points, 1);
    EXPECT_EQ(rows().value(points, "XH").toInt(), 2);
    EXPECT_EQ(rows().value(points, "LX").toInt(), 8);
    EXPECT_DOUBLE_EQ(rows().value(points, "SK").toDouble(), 1);
    ASSERT_TRUE(split.setReceived(rowOf(rows(), "01"), "2"));
    EXPECT_DOUBLE_EQ(header("WJS"), 0);
    ASSERT_TRUE(split.confirm());
    EXPECT_EQ(rows().rowCount(), 2);

    db().exec("delete from BM_JSFS where LX=8");
    // A new bill is needed, since the confirmed one already holds a points row. The balance is
    // again 100, so the refusal is due to the deleted method and not to a lack of points.
    sale(1);
    model->header().edit(0, "JSFSBM", "01");
    due(3);
    PaymentSplit without(*model, VoucherOptions{});
    without.RemainingPoints = 100;
    without.open();
    EXPECT_FALSE(without.payWithPoints());
    EXPECT_EQ(prompter().last(), "没有找到与[积分兑现金]相对应的结算方式！");
}

TEST_P(PaymentSplitTest, VoucherTiersGiveTheAllowanceAndTheNextStep)
{
    // 150 reaches the 100 step (10) and lacks 50 for the 200 step. A single step repeats: 250
    // holds 100 twice, giving 20, and 300 would give 30. With no steps the whole 80 is allowed,
    // and 90 stays below the first step, giving neither allowance nor hint.
    struct Case {
        std::vector<std::pair<double, double>> tiers;
        double base, allowance;
        QString hint;
    } cases[] = {
        {{{100, 10}, {200, 25}}, 150, 10, " 消费已满150元，可抵扣代金券10元。若再消费50元，即可抵扣代金券25元。"},
        {{{100, 10}}, 250, 20, " 消费已满250元，可抵扣代金券20元。若再消费50元，即可抵扣代金券30元。"},
        {{}, 80, 80, " 消费已满80元，可抵扣代金券80元。"},
        {{{100, 10}}, 90, 0, ""},
    };
    for (const Case &c : cases) {
        sale(1);
        model->header().setValue(0, "ZJE", c.base);
        due(c.base);
        VoucherOptions o;
        o.enabled = true;
        // Steps a case does not list keep the defaults of VoucherOptions.
        for (size_t i = 0; i < c.tiers.size(); ++i) {
            o.threshold[i] = c.tiers[i].first;
            o.deduction[i] = c.tiers[i].second;
        }
        PaymentSplit split(*model, o);
        split.open();
        EXPECT_DOUBLE_EQ(split.voucherAllowance(), c.allowance) << c.base;
        EXPECT_EQ(split.hint(), c.hint) << c.base;
    }
}

TEST_P(PaymentSplitTest, TheRetailCounterTakesNoTypedMobileAmountAndNamesTheMethodOnOk)
{
    sale(1);
    due(30);
    // Passing VoucherOptions, even default ones, selects the retail counter's rules; splits built
    // from the bill alone do not refuse typed amounts this way.
    PaymentSplit split(*model, VoucherOptions{});
    split.open();
    EXPECT_FALSE(split.setReceived(rowOf(rows(), "06"), "30"));
    EXPECT_EQ(prompter().last(), "当前结算方式不能直接输入[收款]！");
    ASSERT_TRUE(split.setReceived(rowOf(rows(), "01"), "10"));
    ASSERT_TRUE(split.setReceived(rowOf(rows(), "02"), "20"));
    ASSERT_TRUE(split.confirm());
    // Two methods were used, so the bill must end with the several-methods code and not with that
    // of either row.
    EXPECT_EQ(model->header().text("JSFSBM"), "09");
    EXPECT_EQ(model->header().text("JSFSMC"), "多种方式");
}

TEST_P(PaymentSplitTest, OnlyTheHelpersSuccessCodePaysAndTheSavedBillBalances)
{
    struct Case {
        const char *mode;
        bool paid;
        QString message;
    } cases[] = {
        {"unknown", false, "余额不足"},
        {"failure", false, "余额不足"},
        {"none", false, "支付失败,请安装.net Framework4.0及以上版本"},
        {"success", true, "[微信支付]成功！"},
    };
    for (const Case &c : cases) {
        installHelper(c.mode);
        sale(10);
        due(30);
        PaymentSplit split(*model);
        split.open();
        // Paying half in cash first shows that the mobile payment asks for what is still open: the
        // request must carry 15, not 30.
        ASSERT_TRUE(split.setReceived(rowOf(rows(), "01"), "15"));
        // The answer is queued beforehand because payByMobile() prompts for the payment code while
        // it runs.
        prompter().answerText("134567890123456789");
        EXPECT_EQ(split.payByMobile(MobilePayment::WeChat), c.paid) << c.mode;
        EXPECT_EQ(prompter().last(), c.message) << c.mode;
        const QString dir = env->dm().programPath("Zelpaxo");
        // The request was private while the helper read it, and neither file stays behind.
        QFile seen(dir + "/Seen.txt");
        ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(seen.readAll());
        // The expected first line is the file mode in decimal: octal 0600 prints as 384.
        EXPECT_TRUE(text.startsWith(QString::number(0600, 10) + "\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("<total_fee>15</total_fee>")) << text.toStdString();
        EXPECT_TRUE(text.contains("<auth_code>134567890123456789</auth_code>"));
        EXPECT_FALSE(QFileInfo::exists(dir + "/WxPayIn.xml"));
        EXPECT_FALSE(QFileInfo::exists(dir + "/WxPayOut.xml"));
        const int wx = rowOf(rows(), "06");
        EXPECT_DOUBLE_EQ(rows().value(wx, "SK").toDouble(), c.paid ? 15 : 0) << c.mode;
        EXPECT_DOUBLE_EQ(header("WJS"), c.paid ? 0 : 15) << c.mode;
        if (!c.paid)
            continue;
        ASSERT_TRUE(split.confirm());
        ASSERT_TRUE(model->save()) << prompter().last().toStdString();
        const Db::Rows saved = db().select("select BM,SK,JSJE from XSD_JS where ID=? order by XH", {model->billId()});
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(saved[0].text("BM"), "01");
        EXPECT_DOUBLE_EQ(saved[0].value("JSJE").toDouble() + saved[1].value("JSJE").toDouble(), 30);
        EXPECT_DOUBLE_EQ(db().scalar("select WJS from XSD_ZB where ID=?", {model->billId()}).toDouble(), 0);
    }
}

TEST_P(PaymentSplitTest, AHelperThatHangsIsStoppedAndAPaidRowSurvivesAbandonAndReset)
{
    installHelper("hang");
    // One second keeps the test short, and the same figure appears in the message checked below.
    env->dm().DefaultIni->WriteInteger("Zelpaxo", "TimeOut", 1);
    sale(10);
    due(30);
    {
        PaymentSplit split(*model);
        split.open();
        prompter().answerText("281234567890");
        EXPECT_FALSE(split.payByMobile(MobilePayment::Alipay));
        EXPECT_EQ(prompter().last(), "支付程序在1秒内没有应答，已被终止，本次支付没有完成！");
        EXPECT_DOUBLE_EQ(rows().value(rowOf(rows(), "05"), "SK").toDouble(), 0);
        EXPECT_FALSE(QFileInfo::exists(env->dm().programPath("Zelpaxo/AliPayIn.xml")));
        // Nothing was paid, so abandon() removes all rows and the full 30 is open again.
        split.abandon();
        EXPECT_EQ(rows().rowCount(), 0);
        EXPECT_DOUBLE_EQ(header("WJS"), 30);
    }
    // The same bill is tried again with the helper already installed; only its mode changes.
    qputenv("VM_FAKE_PAYMENT", "success");
    PaymentSplit split(*model);
    split.open();
    prompter().answerText("281234567890");
    ASSERT_TRUE(split.payByMobile(MobilePayment::Alipay));
    EXPECT_FALSE(split.payByMobile(MobilePayment::Alipay));
    EXPECT_EQ(prompter().last(), "已支付成功，不能重复支付！");
    split.reset();
    // reset() clears typed amounts but must keep money already collected, and abandon() likewise
    // drops the unpaid rows and keeps this one.
    EXPECT_DOUBLE_EQ(rows().value(rowOf(rows(), "05"), "SK").toDouble(), 30);
    split.abandon();
    ASSERT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(rows().value(0, "BM").toString(), "05");
    EXPECT_DOUBLE_EQ(header("WJS"), 0);
}

// Paper vouchers of batch P1 (face value 30, valid around the working date), one of them used, and
// one voucher each of a batch not yet valid and of an expired one; a retail sale of 120 whose single
// tier (from 100) allows `allowance`.
class VoucherPaymentTest : public PaymentSplitTest {
protected:
    void prepare() override
    {
        // Must come first: the base version empties BM_JSFS and would delete the voucher method
        // added below.
        PaymentSplitTest::prepare();
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('04','代金券',4,'T')");
        // P1 ends today at midnight and still has to be accepted, so the last day counts as valid.
        // P2 starts tomorrow and P3 ended yesterday, the nearest dates on either side.
        db().exec("insert into DJQ_ZB(PH,MC,MZ,SL,QQ,ZQ) values('P1','满百券',30,3,?,?),('P2','新券',30,1,?,?),"
                  "('P3','旧券',30,1,?,?)",
                  {day(-2), day(0), day(1), day(30), day(-30), day(-1)});
        db().exec("insert into DJQ_MX(PH,HM,ZT) values('P1','1001',0),('P1','1002',0),('P1','1003',1),"
                  "('P2','2001',0),('P3','3001',0)");
    }
    // A day from the working date, which the sale takes from the server's clock.
    static QDateTime day(int offset) { return QDateTime(QDate::currentDate().addDays(offset), QTime()); }
    std::unique_ptr<PaymentSplit> retailSale(double allowance)
    {
        // 40 at price 3 gives 120, so the totals set below agree with the line and the bill can be
        // saved and audited.
        sale(40);
        model->header().setValue(0, "ZJE", 120);
        due(120);
        VoucherOptions o;
        o.enabled = true;
        o.threshold[0] = 100;
        o.deduction[0] = allowance;
        auto split = std::make_unique<PaymentSplit>(*model, o);
        split->open();
        return split;
    }
    bool voucher(PaymentSplit &split, const QString &number)
    {
        // Queued before the call, since payWithVoucher() asks for the number itself.
        prompter().answerText(number);
        return split.payWithVoucher();
    }
    int voucherRow() { return rowOf(rows(), "04"); }
};

TEST_P(VoucherPaymentTest, PaperVouchersAreCheckedAndTakenUpToTheAllowance)
{
    auto split = retailSale(20);
    EXPECT_TRUE(split->vouchersEnabled());
    struct Refusal {
        const char *number;
        QString message;
    } refusals[] = {
        {"9999", "代金券编号(9999)不存在！"},
        {"1003", "代金券编号(1003)已使用！"},
        {"2001", "代金券编号(2001)尚未到使用期！"},
        {"3001", "代金券编号(3001)已过期！"},
    };
    for (const Refusal &r : refusals) {
        EXPECT_FALSE(voucher(*split, r.number)) << r.number;
        EXPECT_EQ(prompter().last(), r.message);
    }
    EXPECT_DOUBLE_EQ(rows().value(voucherRow(), "SK").toDouble(), 0);
    // Face value 30 on an allowance of 20: the row takes 20.
    ASSERT_TRUE(voucher(*split, "1001"));
    EXPECT_DOUBLE_EQ(rows().value(voucherRow(), "SK").toDouble(), 20);
    EXPECT_EQ(rows().value(voucherRow(), "PH").toString(), "1001");
    EXPECT_DOUBLE_EQ(header("WJS"), 100);
    // The voucher is still unused in the database at this point; the refusal comes from its being
    // on this split already.
    EXPECT_FALSE(voucher(*split, "1001"));
    EXPECT_EQ(prompter().last(), "代金券编号(1001)已使用！");
    // 1002 is a valid voucher, but 1001 has used up the allowance of 20. The refused number must
    // not be added to PH.
    EXPECT_FALSE(voucher(*split, "1002"));
    EXPECT_EQ(prompter().last(), "[代金券]用多了！");
    EXPECT_EQ(rows().value(voucherRow(), "PH").toString(), "1001");
    // Audited with the sale, the voucher is marked used by it.
    ASSERT_TRUE(split->setReceived(rowOf(rows(), "01"), "100"));
    ASSERT_TRUE(split->confirm());
    ASSERT_TRUE(model->save()) << prompter().last().toStdString();
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
    EXPECT_EQ(db().first("select ZT,ID from DJQ_MX where HM='1001'").integer("ZT"), 1);
    EXPECT_EQ(db().first("select ZT,ID from DJQ_MX where HM='1001'").text("ID"), model->billId());
}

TEST_P(VoucherPaymentTest, AWeChatCouponIsValuedByTheServiceAndKeptBesideThePaperVouchers)
{
    QByteArray answer = R"({"retcode":"1","privateInfo":{"reduce_cost":15}})";
    // The handler captures the answer by reference, so assigning a new text later changes what the
    // server replies.
    vmtest::FakeHttpServer server([&answer](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, answer}; });
    env->dm().InstallSettings.MakerWebApiBase = QString("http://127.0.0.1:%1").arg(server.port());
    env->dm().GlobalSettings.msgCodeId = "shop";
    auto split = retailSale(50);
    ASSERT_TRUE(voucher(*split, "1001"));
    ASSERT_TRUE(voucher(*split, "12345678901"));
    // 30 from the paper voucher plus 15 from the service, within the allowance of 50. The two
    // numbers are kept in separate fields, PH and HM.
    EXPECT_DOUBLE_EQ(rows().value(voucherRow(), "SK").toDouble(), 45);
    EXPECT_EQ(rows().value(voucherRow(), "PH").toString(), "1001");
    EXPECT_EQ(rows().value(voucherRow(), "HM").toString(), "12345678901");
    // Refused although 5 of the allowance is left: the limit of one coupon applies on its own.
    EXPECT_FALSE(voucher(*split, "12345678902"));
    EXPECT_EQ(prompter().last(), "一次交易只能使用一张微信代金券！");
    // Takes the first coupon off the row, so the next refusal comes from the service's answer and
    // not from the one-coupon limit.
    split->reset();
    answer = R"({"retcode":"0","retmsg":"已核销"})";
    EXPECT_FALSE(voucher(*split, "12345678901"));
    EXPECT_EQ(prompter().last(), "代金券编号(12345678901)不存在或已经核销！");
    EXPECT_DOUBLE_EQ(rows().value(voucherRow(), "SK").toDouble(), 0);
    // Valuing a coupon never writes it off.
    for (const vmtest::HttpRequest &r : server.requests())
        EXPECT_EQ(r.path, "/api/WxCard/GetCardInfo");
}

VM_INSTANTIATE_DB_TEST(PaymentSplitTest);
// A derived fixture needs its own instantiation for its tests to run, and it does not repeat the
// tests of PaymentSplitTest.
VM_INSTANTIATE_DB_TEST(VoucherPaymentTest);
