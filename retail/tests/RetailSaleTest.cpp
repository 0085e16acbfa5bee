// The counter's sale: a sale made by scanning alone and committed with its receipt, stock, points
// and bill in agreement; a held sale taken back; a hold that cannot be written; two counters
// selling the same batch at once; the ephedrine limit per identity card and day; the promotions;
// the insurer's settlement inside the commit, undone when the commit fails after it; the WeChat
// coupon's write-off.
#include "SalesTestBase.h"

#include "FakeHttpServer.h"
#include "Gbk.h"
#include "FakeInsurer.h"
#include "LockedPrompter.h"
#include "PrintFormats.h"
#include "ReportLayout.h"
#include "RetailSale.h"
#include "PaymentSplit.h"
#include "Sms.h"
#include "IniFile.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

// prepare() gives these two barcodes to Y001 and Y002. Y001 costs 4 and comes in batches, Y002
// costs 2 and has none; the amounts in the tests build on that.
const char kAmoxicillin[] = "6901234567890";
const char kSwabs[] = "6909999999999";

// One counter under test. retail works on *model, so it may be used only while model lives. The
// model is on the heap and keeps its address when a Counter is moved.
struct Counter {
    std::unique_ptr<BillModel> model;
    RetailSale *retail = nullptr;
    SalesOutbound &sale() const { return retail->sale(); }
    BillRowSet &header() const { return model->header(); }
    BillRowSet &lines() const { return model->lines(); }
};

// Pays the amount due in cash, as the payment split does on its confirm key.
bool payExactCash(RetailSale &r)
{
    // The amount due is read when the payment is taken, so lines changed before it are included. A
    // refused edit returns false, and that becomes the answer of the payment step.
    BillRowSet &h = r.model().header();
    return h.edit(0, "SK", h.value(0, "YJS"));
}

} // namespace

// Fixture for the counter's sale: a member as default customer, two batches of Y001 and swabs
// without a batch. scanned() makes a bill by barcode alone, and counter() opens a screen without a
// bill, for held sales that are taken back.
class RetailSaleTest : public SalesTestBase {
protected:
    // The base class goes first, because the updates below change drugs and customers that it has
    // already stored.
    void prepare() override
    {
        SalesTestBase::prepare();
        env->dm().GlobalSettings.JF = 1; // a point per yuan
        // The default customer is a member, so sales made without choosing a customer earn points.
        env->dm().GlobalSettings.DEFAULT_KH = "M01";
        // With this switch on, scanning a barcode again raises its line; the tests that count
        // lines depend on it.
        env->dm().DefaultIni->WriteBool("POS", "LJ", true);
        db().exec("update BM_YP set TM=? where BM='Y001'", {QString(kAmoxicillin)});
        db().exec("update BM_YP set TM=? where BM='Y002'", {QString(kSwabs)});
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
        // The point totals start at 0, so after one sale they equal the points of that sale.
        db().exec("update BM_WLDW set LJJF=0,SYJF=0,LJXF=0 where BM='M01'");
        // The expiry dates are counted from today, so the batches do not expire as the tests grow
        // older. B1 expires before B2 and is the batch a scan takes first.
        const QDate today = QDate::currentDate();
        addStock("B1", 10, today.addMonths(9), 2);
        addStock("B2", 5, today.addMonths(15), 3);
        RetailSale::RegisterStarterTemplate();
    }

    // Opens a counter without starting a bill: call newBill() or openNumber() next. A test that
    // brings no payment step of its own pays the exact amount in cash.
    Counter counter(RetailSale::Services services = {})
    {
        Counter c;
        c.model = std::make_unique<BillModel>(RetailSale::Kind());
        // The default is filled in before services is moved into the RetailSale; afterwards it
        // would come too late.
        if (!services.takePayment)
            services.takePayment = payExactCash;
        c.retail = new RetailSale(*c.model, {}, std::move(services));
        return c;
    }
    // A new bill with the lines scanned.
    Counter scanned(const QStringList &codes, RetailSale::Services services = {})
    {
        // Each code must be accepted as a drug, so a test that goes on from here has one scan
        // entered for each code. A barcode given twice yields one line with quantity 2.
        Counter c = counter(std::move(services));
        EXPECT_TRUE(c.retail->newBill());
        for (const QString &code : codes)
            EXPECT_EQ(c.sale().barcodeEntered(code), SalesOutbound::BoxResult::Drug) << prompter().last().toStdString();
        return c;
    }
    // The stock of one batch of Y001, read from the database at each call and not from the screen.
    double onHand(const QString &batch) { return stock("Y001", batch).number("KCSL"); }
};

// Two capsules at 4 and one pack of swabs at 2 make 10. The same 10 must appear as amount due,
// amount received, settlement rows, points and receipt total, while the stock of B1 falls from 10
// to 8.
TEST_P(RetailSaleTest, ASaleScannedAloneAndPaidInCashAgreesInReceiptStockPointsAndBill)
{
    // The printer port is an ordinary file in the test's folder, so the printed bytes can be read
    // back after the commit.
    const QString port = env->folder() + "/till.bin";
    env->dm().DefaultIni->WriteString("Ports", "LPT1", port);
    env->dm().DefaultIni->WriteBool("POS", "DY", true);
    Counter c = scanned({kAmoxicillin, kAmoxicillin, kSwabs});
    EXPECT_EQ(c.header().text("DWBM"), "M01");
    // The second scan of the same barcode raised its line instead of adding one.
    BillRowSet &lines = c.lines();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 2);
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    // The stock shown on the line covers both batches, 10 + 5, although the line sells from B1.
    EXPECT_DOUBLE_EQ(lines.value(0, "KCSL").toDouble(), 15);
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 1);
    // Noted now, because after the commit the model is on the next bill.
    const QString id = c.model->billId();

    ASSERT_TRUE(c.retail->commit()) << prompter().last().toStdString();

    const Db::Row bill = db().first("select * from XSD_ZB where ID=?", {id});
    EXPECT_EQ(bill.text("SH"), "T");
    EXPECT_EQ(bill.text("SHR"), env->dm().SessionOperator.Name);
    EXPECT_DOUBLE_EQ(bill.number("YJS"), 10);
    EXPECT_DOUBLE_EQ(bill.number("SK"), 10);
    EXPECT_DOUBLE_EQ(bill.number("WJS"), 0);
    EXPECT_DOUBLE_EQ(bill.number("BCJF"), 10);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(JSJE) from XSD_JS where ID=?", {id}).toDouble(), 10);
    EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID=?", {id}).toInt(), 2);
    EXPECT_DOUBLE_EQ(onHand("B1"), 8);
    // B2 is untouched, since B1 alone covers the two boxes.
    EXPECT_DOUBLE_EQ(onHand("B2"), 5);
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 8);
    EXPECT_DOUBLE_EQ(db().scalar("select SYJF from BM_WLDW where BM='M01'").toDouble(), 10);
    EXPECT_DOUBLE_EQ(db().scalar("select LJJF from BM_WLDW where BM='M01'").toDouble(), 10);

    QFile till(port);
    ASSERT_TRUE(till.open(QIODevice::ReadOnly));
    // The receipt is sent to the printer in GBK and has to be decoded before its text can be
    // searched.
    const QString receipt = Gbk::decode(till.readAll());
    for (const QString &part : {id, QString("阿莫西林胶囊"), QString("棉签"), QString("8.00"), QString("合计:     10.00")})
        EXPECT_TRUE(receipt.contains(part)) << part.toStdString() << "\n" << receipt.toStdString();

    // The screen is on the next bill and shows what the last one took.
    EXPECT_NE(c.model->billId(), id);
    EXPECT_TRUE(c.model->isNew());
    // The new bill is empty, so the cashier sees the amount last received from previous().
    EXPECT_DOUBLE_EQ(c.retail->previous().received, 10);
}

TEST_P(RetailSaleTest, AHeldSaleTakenBackKeepsEveryLine)
{
    // Three capsules at 4 and one pack at 2: the held bill must come back with amounts 12 and 2
    // and a total of 14.
    Counter c = scanned({kAmoxicillin, kSwabs});
    c.lines().edit(0, "XS", "3");
    const QString id = c.model->billId();
    ASSERT_TRUE(c.retail->hold()) << prompter().last().toStdString();
    EXPECT_NE(c.model->billId(), id);
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "F");

    // A second counter knows nothing of the first, so all it shows comes from the stored bill.
    Counter back = counter();
    ASSERT_TRUE(back.model->openNumber(id));
    ASSERT_EQ(back.lines().rowCount(), 2);
    const struct {
        const char *drug, *batch;
        double quantity, amount;
    } expected[] = {{"Y001", "B1", 3, 12}, {"Y002", "", 1, 2}};
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(back.lines().value(row, "YPBM").toString(), expected[row].drug);
        EXPECT_EQ(back.lines().value(row, "SCPH").toString(), expected[row].batch);
        EXPECT_DOUBLE_EQ(back.lines().value(row, "SL").toDouble(), expected[row].quantity);
        EXPECT_DOUBLE_EQ(back.lines().value(row, "JE").toDouble(), expected[row].amount);
    }
    EXPECT_DOUBLE_EQ(back.header().value(0, "ZHJ").toDouble(), 14);
    // Taken back, it commits like any other.
    ASSERT_TRUE(back.retail->commit()) << prompter().last().toStdString();
    // Holding took nothing from the stock; the commit takes the three boxes, 10 - 3 = 7.
    EXPECT_DOUBLE_EQ(onHand("B1"), 7);
}

// A held sale that another counter committed, or a manager deleted, is refused with the state's
// message whether the change came before the commit read the bill's state or after it (during
// the payment), and the commit moves nothing: no stock, no points, the bill as the other left it.
TEST_P(RetailSaleTest, AHeldSaleChangedElsewhereIsRefusedBeforeOrDuringItsCommit)
{
    // In the first case the change comes after the bill was opened but before the commit starts.
    // In the others the payment step makes it, when the commit has already begun. The four changes
    // cover an audit, a booking and a deletion.
    const struct {
        const char *name;
        bool duringPayment;
        const char *change;
    } cases[] = {
        {"audited before", false, "update XSD_ZB set SH='T',SHR='李四' where ID=?"},
        {"audited during the payment", true, "update XSD_ZB set SH='T',SHR='李四' where ID=?"},
        {"booked during the payment", true, "update XSD_ZB set PZH='记-1' where ID=?"},
        {"deleted during the payment", true, "delete from XSD_ZB where ID=?"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // A new held bill for each case, since the changes spoil the one they are made on.
        Counter held = scanned({kAmoxicillin});
        const QString id = held.model->billId();
        ASSERT_TRUE(held.retail->hold()) << prompter().last().toStdString();
        const double before = onHand("B1");
        const double points = db().scalar("select SYJF from BM_WLDW where BM='M01'").toDouble();
        RetailSale::Services services;
        // The callback refers to k and id of this pass, and it is used within the same pass.
        services.takePayment = [&](RetailSale &r) {
            if (k.duringPayment)
                db().exec(k.change, {id});
            return payExactCash(r);
        };
        Counter c = counter(services);
        // The bill is opened before the change below, so the screen holds the old state and the
        // commit itself must notice the difference.
        ASSERT_TRUE(c.model->openNumber(id));
        if (!k.duringPayment)
            db().exec(k.change, {id});
        prompter().clear();
        EXPECT_FALSE(c.retail->commit());
        // The whole list is compared: the refusal must be shown once and nothing else with it.
        EXPECT_EQ(prompter().texts(), QStringList{"当前单据的审核状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！"});
        EXPECT_DOUBLE_EQ(onHand("B1"), before);
        EXPECT_DOUBLE_EQ(db().scalar("select SYJF from BM_WLDW where BM='M01'").toDouble(), points);
        EXPECT_FALSE(c.model->isAudited());
        // The screen keeps the state it was opened with and does not show a sale that another
        // person audited as its own.
        EXPECT_EQ(c.header().text("SH"), "F");
        // A deleted bill has no row to look at, so this check is for the updates.
        if (QString(k.change).startsWith("update")) {
            const Db::Row bill = db().first("select SH,SHR,BCJF from XSD_ZB where ID=?", {id});
            // The audited cases keep the name the other person wrote, and the booked one has no
            // auditor. The refused commit put its own operator in neither.
            EXPECT_EQ(bill.text("SHR"), QString(k.change).contains("SHR") ? "李四" : "");
        }
    }
}

// A sale paid short leaves the customer owing the rest: only a cashier with the right to sell on
// credit commits it, after saying yes to the question; without the right nothing is written.
TEST_P(RetailSaleTest, ASalePaidShortCommitsOnlyWithTheRightToSellOnCredit)
{
    // A reference to the session's operator, so the rights set for each case below take effect at
    // once.
    TSessionOperator &cashier = env->dm().SessionOperator;
    cashier.Code = "0001";
    cashier.Name = "王收银";
    cashier.LoginName = "wang";
    // The ordinary rights on sales bills stay the same in all cases. What the cases vary is the
    // extra right in QX_QT.
    cashier.QX_DJ = "'XSD1','XSD2','XSD3','XSD4','XSD5','XSD6','XSD7'";
    // Without the right there is no question to answer, so answer is empty. With the right the
    // question comes, and No and Yes decide whether the sale goes through.
    const struct Case {
        const char *name, *rights;
        std::optional<PromptButton> answer;
        const char *message;
        bool committed;
    } cases[] = {
        {"without the right", "", std::nullopt, "有欠款，不能销售！", false},
        {"with the right, answered no", "'POS_AllowArrears'", PromptButton::No, "有欠款，您确信要落单吗？", false},
        {"with the right, answered yes", "'POS_AllowArrears'", PromptButton::Yes, "有欠款，您确信要落单吗？", true},
    };
    // The payment split takes 3.00 in cash of the 4.00 due.
    RetailSale::Services services;
    // The due amount is 4 and the cash row receives 3, so 1 stays open and the commit has to deal
    // with a debt.
    services.takePayment = [](RetailSale &r) {
        PaymentSplit split(r.model(), VoucherOptions{});
        split.open();
        for (int row = 0; row < split.rows().rowCount(); ++row)
            if (split.rows().value(row, "LX").toInt() == 0)
                split.setReceived(row, "3");
        return split.confirm();
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        cashier.QX_QT = k.rights;
        Counter c = scanned({kAmoxicillin}, services);
        const QString id = c.model->billId();
        const QString customer = c.header().text("DWBM");
        // Reads the balance from the database at each call, so the value before the commit can be
        // compared with the one after it.
        const auto owes = [&] { return db().scalar("select YINSYE from BM_WLDW where BM=?", {customer}).toDouble(); };
        const double owed = owes();
        const double before = onHand("B1");
        prompter().clear();
        // Nothing is queued where no question is expected, so an answer cannot be left over for a
        // later case.
        if (k.answer)
            prompter().answer(*k.answer);
        EXPECT_EQ(c.retail->commit(), k.committed) << prompter().texts().join('\n').toStdString();
        EXPECT_TRUE(prompter().texts().contains(QString::fromUtf8(k.message))) << prompter().texts().join('\n').toStdString();
        const Db::Row bill = db().first("select SH,WJS from XSD_ZB where ID=?", {id});
        if (k.committed) {
            EXPECT_EQ(bill.text("SH"), "T");
            EXPECT_DOUBLE_EQ(bill.number("WJS"), 1);
            // The customer owes 1 more, the 4 due less the 3 received, while the box leaves the
            // stock as in a sale paid in full.
            EXPECT_DOUBLE_EQ(owes(), owed + 1);
            EXPECT_DOUBLE_EQ(onHand("B1"), before - 1);
        } else {
            // A refused sale may or may not have been stored; either is accepted as long as it is
            // not audited. A missing row counts as an empty state.
            EXPECT_NE(bill.count() > 0 ? bill.text("SH") : QString(), "T");
            EXPECT_DOUBLE_EQ(owes(), owed);
            EXPECT_DOUBLE_EQ(onHand("B1"), before);
            EXPECT_EQ(c.model->billId(), id) << "the bill stays on the screen";
        }
    }
}

// The commit checks the lines before the payment, and its save checks them again only when
// they changed since: a line changed during the payment is still refused.
TEST_P(RetailSaleTest, ALineChangedDuringThePaymentIsCheckedAgainBeforeTheCommit)
{
    // The changes are made in the payment step, after the commit has checked the lines once. The
    // unchanged case shows that the payment alone does not stop the sale.
    const struct Case {
        const char *name;
        std::function<void(BillRowSet &)> change;
        const char *refusal; // null: committed
    } cases[] = {
        {"unchanged", [](BillRowSet &) {}, nullptr},
        {"expired", [](BillRowSet &lines) { lines.setValue(0, "YXQZ", QDateTime(QDate(2001, 1, 1), QTime())); },
         "当前行的药品已过期！！"},
        {"batch cleared", [](BillRowSet &lines) { lines.setValue(0, "SCPH", QString()); }, "当前行的[生产批号]还没有填写呢！"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        RetailSale::Services services;
        services.takePayment = [&k](RetailSale &r) {
            // The line is changed before the payment is taken, so the payment succeeds and a
            // refusal can come from the later check alone.
            k.change(r.model().lines());
            return payExactCash(r);
        };
        Counter c = scanned({kAmoxicillin}, services);
        const QString id = c.model->billId();
        const double before = onHand("B1");
        prompter().clear();
        EXPECT_EQ(c.retail->commit(), k.refusal == nullptr) << prompter().last().toStdString();
        if (k.refusal) {
            EXPECT_EQ(prompter().last(), QString::fromUtf8(k.refusal));
            // A refused sale stays on the screen under its number, so the cashier can correct the
            // line and commit again.
            EXPECT_EQ(c.model->billId(), id);
            EXPECT_DOUBLE_EQ(onHand("B1"), before);
        } else {
            EXPECT_DOUBLE_EQ(onHand("B1"), before - 1);
        }
    }
}

// The sale is dated once, when the cashier commits it: however long the payment takes, the
// stored time is the one the payment and the line checks saw.
TEST_P(RetailSaleTest, ASaleKeepsTheTimeOfItsCommitHoweverLongThePaymentTakes)
{
    // The callback writes the bill's time here while the commit is running, to be compared with
    // the stored one.
    QDateTime seen;
    RetailSale::Services services;
    services.takePayment = [&seen](RetailSale &r) {
        seen = Db::toDateTime(r.model().header().value(0, "RQ"));
        // More than a second passes, so a clock read again at the save would give a different time
        // even if it counts whole seconds.
        QThread::msleep(1100); // past the server clock's second
        return payExactCash(r);
    };
    Counter c = scanned({kAmoxicillin}, services);
    const QString id = c.model->billId();
    ASSERT_TRUE(c.retail->commit()) << prompter().last().toStdString();
    // Guards the comparison: if the payment step had not run or found no time, seen would be
    // invalid.
    ASSERT_TRUE(seen.isValid());
    EXPECT_EQ(Db::toDateTime(db().scalar("select RQ from XSD_ZB where ID=?", {id})), seen);
    // A hold after it asks the clock again.
    Counter next = scanned({kAmoxicillin});
    const QString held = next.model->billId();
    ASSERT_TRUE(next.retail->hold()) << prompter().last().toStdString();
    // The second bill is held more than a second after the first was dated, so a fresh reading
    // must be later than seen.
    EXPECT_GT(Db::toDateTime(db().scalar("select RQ from XSD_ZB where ID=?", {held})), seen);
}

// The summary comes from the sale's template as it stands at each commit (read with the commit's
// time, never kept): a changed name, a row without a name, no row at all. A commit refused after
// that read leaves nothing behind for the next save, which reads the template again.
TEST_P(RetailSaleTest, TheCommitsSummaryFollowsTheTemplateAsItStandsAtTheCommit)
{
    // The changes apply in order, the delete last, since an update after it would match no row.
    // The pattern XSD% covers the template XSD and those that extend its name, such as XSD_POS, so
    // it does not matter which one the sale reads. The final 单 of the name is dropped in the
    // summary.
    const struct Case {
        const char *name;
        const char *change;
        const char *summary;
    } cases[] = {
        {"renamed", "update GG_PZ set FullName='柜台零售单' where ShortName like 'XSD%'", "柜台零售[阿莫西林胶囊]"},
        {"renamed again", "update GG_PZ set FullName='门店销售单' where ShortName like 'XSD%'", "门店销售[阿莫西林胶囊]"},
        {"no name", "update GG_PZ set FullName=null where ShortName like 'XSD%'", "[阿莫西林胶囊]"},
        {"no template", "delete from GG_PZ where ShortName like 'XSD%'", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        db().exec(k.change);
        Counter c = scanned({kAmoxicillin});
        const QString id = c.model->billId();
        ASSERT_TRUE(c.retail->commit()) << prompter().last().toStdString();
        // coalesce lets a null summary and an empty one count alike in the case without a
        // template.
        EXPECT_EQ(db().scalar("select coalesce(ZY,'') from XSD_ZB where ID=?", {id}).toString(), QString::fromUtf8(k.summary));
    }

    // The last case deleted the templates, so a row is put in for the second half of the test.
    db().exec("insert into GG_PZ(ID,ShortName,FullName) values(922,'XSD','柜台零售单')");
    Counter c = scanned({kAmoxicillin});
    const QString clerk = c.header().text("JBRBM");
    // Without a salesperson the commit is refused. The code is kept in clerk so that the same bill
    // can be saved afterwards.
    c.header().setValue(0, "JBRBM", QString());
    EXPECT_FALSE(c.retail->commit());
    // Renamed between the refused commit and the hold. If the bill kept the name it read first,
    // the summary would still say 柜台零售.
    db().exec("update GG_PZ set FullName='门店销售单' where ShortName='XSD'");
    c.header().setValue(0, "JBRBM", clerk);
    const QString id = c.model->billId();
    ASSERT_TRUE(c.retail->hold()) << prompter().last().toStdString();
    // The hold shows the new name, so it read the template again and did not use what the refused
    // commit had read.
    EXPECT_EQ(db().scalar("select ZY from XSD_ZB where ID=?", {id}).toString(), "门店销售[阿莫西林胶囊]");
}

// The stock moves from the department the lines' batches were taken from: a department made a
// section of another while the sale is open does not send the posting to the other's stock.
TEST_P(RetailSaleTest, TheSalesStockMovesFromTheDepartmentItsBatchesWereTakenFrom)
{
    // The second department exists before the sale but has no stock of its own.
    db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('02','分店','T')");
    Counter c = scanned({kAmoxicillin, kAmoxicillin});
    ASSERT_EQ(c.lines().value(0, "SCPH").toString(), "B1");
    // Department 01 becomes a section of 02 after the batch was chosen and before the commit. A
    // posting that worked out the department afresh would look to 02.
    db().exec("update BM_BM set LX=?,FL='02' where BM='01'", {QStringLiteral("科室")});
    ASSERT_TRUE(c.retail->commit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(onHand("B1"), 8);
    // Nothing was booked in department 02, not even a new row.
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where BMBM='02'").toInt(), 0);
}

TEST_P(RetailSaleTest, AHoldThatCannotBeSavedStaysOnTheBill)
{
    // With this switch on the sale does not go through without a salesperson, which gives the hold
    // a reason to fail.
    env->dm().DefaultIni->WriteBool("POS", "BX", true); // the salesperson is chosen for every sale
    Counter c = scanned({kAmoxicillin});
    const QString id = c.model->billId();
    EXPECT_FALSE(c.retail->hold());
    EXPECT_EQ(prompter().last(), "请先填写[营业员]！");
    // The same bill with its one line is still on the screen and nothing is stored, so no held
    // sale is lost or half written.
    EXPECT_EQ(c.model->billId(), id);
    EXPECT_EQ(c.lines().rowCount(), 1);
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID=?", {id}).toInt(), 0);
    c.header().edit(0, "JBRBM", "0001");
    EXPECT_TRUE(c.retail->hold()) << prompter().last().toStdString();
    // The code 0001 typed above brought the employee's name with it, and the name is stored with
    // the held bill.
    EXPECT_EQ(db().scalar("select JBRMC from XSD_ZB where ID=?", {id}).toString(), "王收银");
}

// Two held sales of three boxes each are audited at the same time from batch B1. If one posting
// overwrote the other, the stock would read 7 instead of 10 - 3 - 3 = 4.
TEST_P(RetailSaleTest, TwoCountersSellingTheSameBatchAtOnceLeaveTheExactStock)
{
    QStringList ids;
    for (int i = 0; i < 2; ++i) {
        Counter c = scanned({kAmoxicillin});
        // A customer without membership, so the two postings meet at the stock and not at the
        // points of one member.
        c.header().edit(0, "DWBM", "K01");
        c.lines().edit(0, "XS", "3");
        // Both sales are paid before they are held, so the audits that run side by side have no
        // payment to ask for.
        ASSERT_TRUE(payExactCash(*c.retail));
        ids << c.model->billId();
        ASSERT_TRUE(c.retail->hold()) << prompter().last().toStdString();
    }
    // Each counter's transaction on its own connection; the questions were the cashiers' before.
    BillModel a(RetailSale::Kind()), b(RetailSale::Kind());
    ASSERT_TRUE(a.openNumber(ids[0]));
    ASSERT_TRUE(b.openNumber(ids[1]));
    // The threads pick their model by index, so each works on a bill of its own.
    BillModel *models[2] = {&a, &b};
    // Both threads may show messages, so the test's prompter is wrapped in one with a lock.
    env->dm().setPrompter(std::make_shared<vmtest::LockedPrompter>(prompter()));
    // Raised from both threads, hence atomic.
    std::atomic<int> committed{0};
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 2, [&](Db::Connection &conn, int i) {
        // The model is moved to the thread's own connection, so each audit runs in a separate
        // transaction.
        models[i]->setConnection(conn);
        if (models[i]->audit())
            ++committed;
        // Put back on the test's connection before the thread ends, so the model does not go on
        // referring to the thread's one.
        models[i]->setConnection(db());
    });
    // One text for each thread; an empty one means that it ended without an error.
    EXPECT_EQ(failures, QStringList({"", ""}));
    EXPECT_EQ(committed.load(), 2) << prompter().texts().join('\n').toStdString();
    EXPECT_DOUBLE_EQ(onHand("B1"), 4);
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 4);
    // Four boxes are left at cost 2, so the value is 8: quantity and value were both reduced
    // twice.
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCJE"), 8);
}

// The limit counts what was bought today under the same identity card together with the current
// bill: 1 today and 2 now make 3, more than the 2 allowed.
TEST_P(RetailSaleTest, AnEphedrinePreparationBeyondTheDailyLimitOfOneIdentityCardIsRefused)
{
    // XGSL is 0, so the limit met below does not come from the drug's own purchase limit but from
    // its kind in TSFL.
    db().exec("insert into BM_YP(BM,MC,JLDW,CB_FLAG,TSFL,XGSL,LSJ,DZ_FLAG,JF_FLAG,QY_FLAG) values"
              "('Y003','新康泰克','盒','N','含麻黄碱类复方制剂',0,15,'T','T','T')");
    const QString card = "110101199001011234";
    // One box bought today under the same card.
    db().exec("insert into XSD_ZB(ID,RQ,SFZH,SH) values('XS0000000000001',?,?,'T')", {QDateTime::currentDateTime(), card});
    // The kind is stored on the sale's line as well, and the quantity 1 is what counts as bought
    // today.
    db().exec("insert into XSD_MX(ID,XH,NB,YPBM,TSFL,SL) values('XS0000000000001',1,1,'Y003','含麻黄碱类复方制剂',1)");

    Counter c = counter();
    ASSERT_TRUE(c.retail->newBill());
    // The identity card must be on the bill before the drug is entered, since purchases are added
    // up by card.
    c.header().setValue(0, "SFZH", card);
    ASSERT_TRUE(c.sale().lookupDrug("Y003", SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(c.lines().value(0, "SL").toDouble(), 1); // one now and one today: within 2
    c.lines().edit(0, "XS", "2");
    EXPECT_EQ(prompter().last(), "[新康泰克]属于含麻黄碱类复方制剂,每日限购2盒，实际购买3盒。\r其中：本日购买1盒，本次购买2盒。\r"
                                 "本次最多允许购买1盒。");
    // The refused quantity is cleared, not put back to 1, so the cashier has to enter one anew.
    EXPECT_TRUE(c.lines().value(0, "XS").isNull());
    // Another card has bought nothing today.
    c.header().setValue(0, "SFZH", "110101199202022222");
    c.lines().edit(0, "XS", "2");
    EXPECT_DOUBLE_EQ(c.lines().value(0, "SL").toDouble(), 2);
}

// The promotion gives 1 free for each 3 bought. Seven packs hold three twice, so the gift line has
// quantity 2; two packs are below the threshold and the gift line goes.
TEST_P(RetailSaleTest, AGiftPromotionAddsItsFreeLineAndTakesItAwayBelowTheThreshold)
{
    // The promotion runs from yesterday to tomorrow, so it is in force now and a change of day
    // during the test does not matter.
    const QDateTime now = QDateTime::currentDateTime();
    db().exec("insert into BM_ZPCX(BM,MC,LX,BMBM,MZSL,ZSSL,QSSJ,JZSJ,QY_FLAG) values('P1','买三送一','0','ALL',3,1,?,?,'T')",
              {now.addDays(-1), now.addDays(1)});
    // Ties the promotion to the swabs, here for all departments.
    db().exec("insert into YP_ZPCX(BMBM,YPBM,ZPCX) values('ALL','Y002','P1')");
    Counter c = scanned({kSwabs});
    c.lines().edit(0, "XS", "7");
    ASSERT_EQ(c.lines().rowCount(), 2);
    EXPECT_EQ(c.lines().value(1, "ZP").toString(), "T");
    EXPECT_DOUBLE_EQ(c.lines().value(1, "SL").toDouble(), 2);
    EXPECT_DOUBLE_EQ(c.lines().value(1, "JE").toDouble(), 0);
    // Seven packs at 2 are 14: the gift line adds goods but no money.
    EXPECT_DOUBLE_EQ(c.header().value(0, "ZHJ").toDouble(), 14);
    c.lines().edit(0, "XS", "2");
    EXPECT_EQ(c.lines().rowCount(), 1);
}

// The counter applies the promotions before the purchase limit, so the gift counts against the
// limit; the wholesale bill checks the limit first and then adds the gift.
TEST_P(RetailSaleTest, TheCounterChecksThePurchaseLimitAfterThePromotions)
{
    const QDateTime now = QDateTime::currentDateTime();
    db().exec("insert into BM_ZPCX(BM,MC,LX,BMBM,MZSL,ZSSL,QSSJ,JZSJ,QY_FLAG) values('P1','买三送一','0','ALL',3,1,?,?,'T')",
              {now.addDays(-1), now.addDays(1)});
    db().exec("insert into YP_ZPCX(BMBM,YPBM,ZPCX) values('ALL','Y002','P1')");
    // The limit is exactly the quantity typed below, so the gift alone decides whether it is
    // exceeded.
    db().exec("update BM_YP set XGSL=5 where BM='Y002'");
    Counter c = scanned({kSwabs});
    // Five packs earn one free, which makes 6 against a limit of 5. The counter refuses and clears
    // the quantity, as the message with 6 shows.
    c.lines().edit(0, "XS", "5");
    EXPECT_EQ(prompter().last(), "[棉签]限购5，实际购买6。\r其中：本日购买0，本次购买6。\r本次最多允许购买5。");
    EXPECT_TRUE(c.lines().value(0, "XS").isNull());

    // The same drug, promotion and quantity on a wholesale bill: the 5 typed are within the limit,
    // and the gift line is added after that check.
    BillModel wholesale(SalesOutbound::Kind());
    auto *sale = new SalesOutbound(wholesale);
    ASSERT_TRUE(wholesale.addNew());
    ASSERT_TRUE(sale->lookupDrug("Y002", SalesOutbound::Entry::Typed));
    wholesale.lines().edit(wholesale.lines().currentRow(), "XS", "5");
    ASSERT_EQ(wholesale.lines().rowCount(), 2);
    EXPECT_DOUBLE_EQ(wholesale.lines().value(0, "SL").toDouble(), 5);
    EXPECT_EQ(wholesale.lines().value(1, "ZP").toString(), "T");
}

// A member's committed sale sends the purchase text message with the bill's amount and points.
TEST_P(RetailSaleTest, AMembersSaleSendsThePurchaseMessage)
{
    // A local server stands in for the message gateway. It answers "1" to each request and keeps
    // the requests for the checks below.
    vmtest::FakeHttpServer gateway([](const vmtest::HttpRequest &) {
        vmtest::HttpAnswer a;
        a.body = "1";
        return a;
    });
    IniFile &ini = *env->dm().DefaultIni;
    // The port is taken from the running server, so it must be started before the setting is
    // written.
    ini.WriteString("SMS", "GatewayA", QString("http://127.0.0.1:%1/").arg(gateway.port()));
    ini.WriteString("SMS", "UserId", "corp1");
    ini.WriteString("SMS", "UserName", "shop");
    // The password goes into the settings in the stored form that LoadSettings expects, not as
    // typed.
    ini.WriteString("SMS", "Pwd", SMS::StorePassword("s3cret"));
    // The words in brackets are placeholders for the member's name, the amount and the points of
    // the sale.
    ini.WriteString("SMS", "Content2", "[会员姓名]消费[消费金额]积分[本次积分]");
    ini.WriteInteger("SMS", "SendWay2", 1);
    // What an earlier test may have left in the shared settings is cleared before they are read
    // from the ini file written above.
    SMS::settings() = {};
    SMS::LoadSettings(1);
    db().exec("update BM_WLDW set SJ='13900000000' where BM='M01'");

    Counter c = scanned({kAmoxicillin, kSwabs});
    ASSERT_TRUE(c.retail->commit()) << prompter().last().toStdString();
    // Copied first, because the settings are then reset and the checks run on the copy.
    const auto sent = gateway.requests();
    // Reset before the ASSERT below: a failing ASSERT leaves the test at once, and later tests
    // would keep sending to this gateway.
    SMS::settings() = {};
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().params.value("MOBILE"), "13900000000");
    // 4 + 2 = 6 yuan and, at a point per yuan, 6 points. The case is ignored because the hex
    // digits of percent encoding may be written either way.
    EXPECT_TRUE(sent.front().target.contains(QString::fromLatin1(SMS::FormEncode("张明消费6积分6")), Qt::CaseInsensitive))
        << sent.front().target.toStdString();
}

// The counter and the wholesale bill share the posting's questions and refusals; each speaks
// its own word for the audit in them.
TEST_P(RetailSaleTest, TheCounterSpeaksOfCommittingWhereTheWholesaleBillSpeaksOfSelling)
{
    // A bill and the way to audit it. For a wholesale bill model owns the bill; for a counter sale
    // it stays empty, since the Counter owns it.
    struct Bill {
        std::unique_ptr<BillModel> model;
        std::function<bool()> audit;
    };
    // Makes a wholesale bill with one box of Y001, the same content as the counter's sale, so that
    // the wording is the difference between them.
    const auto wholesale = [this] {
        Bill b;
        b.model = std::make_unique<BillModel>(SalesOutbound::Kind());
        auto *sale = new SalesOutbound(*b.model);
        EXPECT_TRUE(b.model->addNew());
        b.model->header().edit(0, "DWBM", "K01");
        EXPECT_TRUE(sale->lookupDrug("Y001", SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
        b.model->lines().edit(0, "XS", "1");
        // The callback keeps the plain pointer and not b, because b is moved out. The model itself
        // stays where it is on the heap.
        BillModel *m = b.model.get();
        b.audit = [m] { return m->audit(); };
        return b;
    };
    // Keeps the counters alive until the test ends, since the audit callbacks and the line
    // pointers refer to them. Holding them by pointer keeps their addresses when the vector grows.
    std::vector<std::unique_ptr<Counter>> counters;
    const auto counterBill = [&] {
        counters.push_back(std::make_unique<Counter>(scanned({kAmoxicillin})));
        Bill b;
        RetailSale *r = counters.back()->retail;
        b.audit = [r] { return r->commit(); };
        // The lines are handed out beside the bill, because b.model is empty for a counter sale.
        return std::pair{std::move(b), &counters.back()->model->lines()};
    };
    // before acts on what the entry will see, and afterEntry on a line that already has its batch.
    // The expected texts are matched as parts of the messages, since the number of days changes
    // with the calendar.
    struct Case {
        const char *what;
        std::function<void()> before;                 // before the drug is entered
        std::function<void(BillRowSet &)> afterEntry; // on the entered line
        QString wholesale, counter;                   // the last message of the refused audit
    };
    // B1 expires in nine months, which is within 400 days, so the first case asks about the
    // expiry. A price of 1 is below the cost of 2 in the second. In the third the available stock
    // drops to 0 after the entry, since before it the scan would not have taken B1.
    const Case cases[] = {
        {"near expiry", [this] { db().exec("update BM_YP set JXQX=400 where BM='Y001'"); }, [](BillRowSet &) {},
         "天后即将过期！，您确信要销售吗？", "天后即将过期！，您确信要落单吗？"},
        {"below cost", [this] { env->dm().GlobalSettings.TS_AUTO = true; },
         [](BillRowSet &lines) { lines.edit(0, "DJ", "1"); },
         "当前行药品的售价低于成本均价，您确信要销售吗？", "当前行药品的售价低于成本均价，您确信要落单吗？"},
        {"negative stock", [] {}, [this](BillRowSet &) { db().exec("update KC_KCDTB set KYSL=0 where SCPH='B1'"); },
         "审核通过后，当前行药品的可用库存数量(0)将为负数！", "落单后，当前行药品的可用库存数量(0)将为负数！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (bool atCounter : {false, true}) {
            SCOPED_TRACE(atCounter ? "counter" : "wholesale");
            // The changes of the previous pass are undone first, so each pass meets its own
            // refusal and no other.
            db().exec("update BM_YP set JXQX=0 where BM='Y001'");
            db().exec("update KC_KCDTB set KYSL=KCSL where YPBM='Y001'");
            env->dm().GlobalSettings.TS_AUTO = false;
            c.before();
            Bill b;
            BillRowSet *lines = nullptr;
            if (atCounter) {
                auto [bill, rows] = counterBill();
                b = std::move(bill);
                // Points into the counter kept in counters, so it stays valid after the pair is
                // gone.
                lines = rows;
            } else {
                b = wholesale();
                lines = &b.model->lines();
            }
            // Checked because the third case empties B1; a line from another batch would not be
            // affected.
            ASSERT_EQ(lines->value(0, "SCPH").toString(), "B1");
            c.afterEntry(*lines);
            // Messages of the entry are dropped, so the text found below comes from the audit.
            prompter().clear();
            // No answer is queued. The questions therefore end the audit just as the refusal does.
            EXPECT_FALSE(b.audit());
            const QString expected = atCounter ? c.counter : c.wholesale;
            EXPECT_TRUE(prompter().texts().join("|").contains(expected))
                << prompter().texts().join("|").toStdString();
        }
    }
}

// The drug entry the counter shares with the wholesale bill, each with its own texts: the
// prescription-drug refusal, the buyer register (the counter also for cold remedies), the
// incompatibility warning; the texts both share.
TEST_P(RetailSaleTest, TheCountersDrugEntrySpeaksItsOwnTexts)
{
    // The pair is stored with the swabs first, while the test enters Y001. The entry has to look
    // for it both ways round.
    db().exec("insert into GG_PWJJ(YPBM,JPBM,JJJB) values('Y002','Y001','禁用')");
    // wholesaleMode and counterMode tell whether the buyer register opens and how. Where one is
    // above 0, the text beside it is the register's notice; otherwise it is the last message, and
    // an empty text means that no message is checked.
    struct Case {
        const char *what;
        const char *update; // of Y001
        const char *typed;
        bool swabsFirst;    // a line of Y002 before the entry
        QString wholesale, counter; // the message, or the register's notice
        int wholesaleMode, counterMode; // the register's mode; 0 when it does not open
    };
    // MC=MC changes nothing. It fills the place of the update in cases that need the drug as it
    // is. The cold remedy is the one case where the two bills differ in behaviour and not just in
    // words: the counter opens the register in mode 2, the wholesale bill not at all.
    const Case cases[] = {
        {"prescription drug", "YPLX='处方药'", "Y001", false, "[阿莫西林胶囊]为处方药,必须凭处方才可调配、购买和使用！",
         "该药为处方药,必须凭处方才可调配、购买和使用！", 0, 0},
        {"ephedrine", "TSFL='含麻黄碱类复方制剂',XGSL=2", "Y001", false, "[阿莫西林胶囊]属于含麻黄碱类复方制剂，限购2，需实名登记。",
         "\"阿莫西林胶囊\"属于含麻黄碱类复方制剂，限购2，需实名登记。", 1, 1},
        {"cold remedy", "TSFL='感冒药'", "Y001", false, "", "\"阿莫西林胶囊\"属于感冒药，需实名登记。", 0, 2},
        {"incompatible", "MC=MC", "Y001", true, "该药品与以下药品有配伍禁忌，请注意！Y002 | 棉签 | 禁用",
         "该药品与以下药品有配伍禁忌，请注意！\rY002 | 棉签 | 禁用", 0, 0},
        {"no drug", "MC=MC", "ZZZ", false, "无符合条件的药品(ZZZ)！", "无符合条件的药品(ZZZ)！", 0, 0},
        {"quantity without drug", "MC=MC", "+3", false, "请先填写[药品编码]！", "请先填写[药品编码]！", 0, 0},
    };
    // With this setting on, a prescription drug without a prescription is refused, which the first
    // case needs.
    env->dm().GlobalSettings.CF_NEED = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (bool atCounter : {false, true}) {
            SCOPED_TRACE(atCounter ? "counter" : "wholesale");
            // Clears what the previous case wrote to Y001, or its kind and limit would carry over.
            db().exec("update BM_YP set YPLX=null,TSFL=null,XGSL=0 where BM='Y001'");
            db().exec(QString("update BM_YP set %1 where BM='Y001'").arg(c.update));
            QString notice;
            int mode = 0;
            SalesOutbound::Services services;
            // Records what the register was opened with and returns false, as if the buyer had not
            // been registered. The notice and mode are declared anew for each pass, so they show
            // this pass alone.
            services.registerBuyer = [&](const QString &, const QString &n, int m, SalesOutbound::Buyer &) {
                notice = n;
                mode = m;
                return false;
            };
            BillModel model(atCounter ? RetailSale::Kind() : SalesOutbound::Kind());
            SalesOutbound *sale = nullptr;
            if (atCounter) {
                // A RetailSale takes the services of the drug entry separately from its own, so
                // both kinds of bill get the same register.
                auto *r = new RetailSale(model, services, {});
                ASSERT_TRUE(r->newBill());
                sale = &r->sale();
            } else {
                sale = new SalesOutbound(model, services);
                ASSERT_TRUE(model.addNew());
                model.header().edit(0, "DWBM", "K01");
            }
            if (c.swabsFirst) {
                ASSERT_TRUE(sale->lookupDrug("Y002", SalesOutbound::Entry::Typed));
                // The swabs fill the first line. The entry below needs a blank current line, or it
                // would replace them.
                model.lines().setCurrentRow(model.appendLine());
            }
            prompter().clear();
            // A leading plus is a quantity typed in the box and goes through barcodeEntered; it is
            // recognised as a quantity even though there is no drug to apply it to. The other
            // texts are looked up as drugs.
            if (QString(c.typed).startsWith('+'))
                EXPECT_EQ(sale->barcodeEntered(c.typed), SalesOutbound::BoxResult::Quantity);
            else
                sale->lookupDrug(c.typed, SalesOutbound::Entry::Typed);
            const int expectedMode = atCounter ? c.counterMode : c.wholesaleMode;
            const QString expected = atCounter ? c.counter : c.wholesale;
            EXPECT_EQ(mode, expectedMode);
            // The notice is compared when the register should have opened, else the last message
            // if one is expected.
            if (expectedMode > 0) {
                EXPECT_EQ(notice, expected);
            } else if (!expected.isEmpty()) {
                EXPECT_EQ(prompter().last(), expected) << prompter().texts().join("|").toStdString();
            }
        }
    }
}

// The incompatible pairs of a scanned drug with the bill's other lines, read at once: the
// warning names the first line in the bill's order that has a pair, stored either way round.
TEST_P(RetailSaleTest, AScanWarnsOfTheFirstLineWhoseDrugIsIncompatibleWithIt)
{
    // Y003 and Y004 have barcodes and no batches, so they can be scanned without any stock being
    // set up.
    db().exec("insert into BM_YP(BM,MC,TM,CB_FLAG,LSJ,DZ_FLAG,JF_FLAG,QY_FLAG) values"
              "('Y003','纱布','6903333333333','N',2,'T','T','T'),('Y004','碘伏','6904444444444','N',3,'T','T','T')");
    struct Case {
        const char *what;
        const char *pairs; // GG_PWJJ rows, or empty
        QStringList before; // scanned before Y004
        QString warning;    // the incompatibility warning, or empty
    };
    const QString head = QStringLiteral("该药品与以下药品有配伍禁忌，请注意！\r");
    // Y004 is scanned last in each case. With pairs to both Y002 and Y003, swapping the two
    // earlier lines swaps the warning, which shows that the order of the bill decides and not the
    // order of the stored pairs. A pair with Y001 stays silent because that drug is not on the
    // bill.
    const Case cases[] = {
        {"no pair", "", {kSwabs, "6903333333333"}, ""},
        {"pair stored with the scanned drug first", "('Y004','Y003','慎用')", {kSwabs, "6903333333333"}, head + "Y003 | 纱布 | 慎用"},
        {"pair stored the other way round", "('Y003','Y004','禁用')", {kSwabs, "6903333333333"}, head + "Y003 | 纱布 | 禁用"},
        {"two pairs: the earlier line", "('Y003','Y004','禁用'),('Y004','Y002','慎用')", {kSwabs, "6903333333333"},
         head + "Y002 | 棉签 | 慎用"},
        {"two pairs, lines the other way", "('Y003','Y004','禁用'),('Y004','Y002','慎用')", {"6903333333333", kSwabs},
         head + "Y003 | 纱布 | 禁用"},
        {"a pair with a drug not on the bill", "('Y004','Y001','禁用')", {kSwabs, "6903333333333"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from GG_PWJJ");
        // An empty text would make the insert invalid, so nothing is stored for the case without
        // pairs.
        if (*c.pairs)
            db().exec(QString("insert into GG_PWJJ(YPBM,JPBM,JJJB) values%1").arg(c.pairs));
        Counter sale = scanned(c.before);
        prompter().clear();
        ASSERT_EQ(sale.sale().barcodeEntered("6904444444444"), SalesOutbound::BoxResult::Drug) << prompter().last().toStdString();
        // Only the messages about incompatibility are gathered. Comparing the whole list shows
        // that one warning appears at most, even where two pairs match.
        QStringList warnings;
        for (const QString &t : prompter().texts())
            if (t.contains(QStringLiteral("配伍禁忌")))
                warnings << t;
        EXPECT_EQ(warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        // The warning does not stop the entry: the scanned drug gets its line in each case.
        EXPECT_EQ(sale.lines().rowCount(), c.before.size() + 1);
    }
}

// A line's shelf location: the batch's own, else the drug's location in the batch's warehouse,
// else the drug's; and a settlement method's short code scanned between drugs, read once a bill,
// still sets the method, on the next bill too.
TEST_P(RetailSaleTest, AScannedLineTakesItsShelfLocationAndAShortCodeItsSettlementMethod)
{
    // The three places a location can come from, in the order they are tried. The cases empty them
    // one after another: A-01 gives way to W-02, then to D-03, then to nothing.
    struct Case {
        const char *what;
        const char *batchLocation, *warehouseLocation, *drugLocation;
        const char *expected;
    };
    const Case cases[] = {
        {"the batch's", "A-01", "W-02", "D-03", "A-01"},
        {"the warehouse's", "", "W-02", "D-03", "W-02"},
        {"the drug's", "", "", "D-03", "D-03"},
        {"none", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("update KC_KCDTB set HWBH=? where YPBM='Y001'", {QString(c.batchLocation)});
        db().exec("delete from YP_HWBH");
        // Without a warehouse location no row is inserted, so the second source is missing and not
        // just blank.
        if (*c.warehouseLocation)
            db().exec("insert into YP_HWBH(BMBM,CKBM,YPBM,HWBH) values('01','0101','Y001',?)", {QString(c.warehouseLocation)});
        db().exec("update BM_YP set HWBH=? where BM='Y001'", {QString(c.drugLocation)});
        Counter sale = scanned({kAmoxicillin});
        ASSERT_EQ(sale.lines().rowCount(), 1);
        EXPECT_EQ(sale.lines().value(0, "SCPH").toString(), "B1");
        EXPECT_EQ(sale.lines().value(0, "HWBH").toString(), c.expected);
    }

    // Method codes and drugs are mixed on one bill: the second code must replace the first, and
    // the drug between them must still be found as a drug.
    Counter first = scanned({kAmoxicillin});
    EXPECT_EQ(first.sale().barcodeEntered("02"), SalesOutbound::BoxResult::SettlementMethod);
    EXPECT_EQ(first.header().value(0, "JSFSBM").toString(), "02");
    EXPECT_EQ(first.sale().barcodeEntered(kSwabs), SalesOutbound::BoxResult::Drug);
    EXPECT_EQ(first.sale().barcodeEntered("03"), SalesOutbound::BoxResult::SettlementMethod);
    EXPECT_EQ(first.header().value(0, "JSFSBM").toString(), "03");
    // The new method is added after the first bill has read the methods. The next bill finds 04,
    // so the list is not carried over from one bill to another.
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('04','微信',1,'T')");
    Counter next = scanned({kAmoxicillin});
    EXPECT_EQ(next.sale().barcodeEntered("04"), SalesOutbound::BoxResult::SettlementMethod);
    EXPECT_EQ(next.header().value(0, "JSFSBM").toString(), "04");
}

// The payment asks the settlement method's kind, which the commit read with its time; that
// kind serves only its own method, so a method chosen after it, or one no longer enabled, is
// asked anew.
TEST_P(RetailSaleTest, ThePaymentTakesMoreThanIsDueOnlyInCashHoweverTheMethodWasChosen)
{
    enum class Way { Scanned, HeldAndTakenBack, NoLongerEnabled, ChosenDuringThePayment };
    // Each case tries to receive more than is due; committed tells whether that is allowed. It
    // goes through with the cash method 01 and not with 02, in whichever way the method got onto
    // the bill.
    const struct {
        Way way;
        const char *method;
        bool committed;
    } cases[] = {
        {Way::Scanned, "01", true},
        {Way::Scanned, "02", false},
        {Way::HeldAndTakenBack, "02", false},
        {Way::HeldAndTakenBack, "01", true},
        {Way::NoLongerEnabled, "02", false},
        {Way::ChosenDuringThePayment, "02", false},
        {Way::ChosenDuringThePayment, "01", true},
    };
    for (const auto &c : cases) {
        // The enum has no text of its own, so its number is shown beside the method's code.
        SCOPED_TRACE(std::to_string(int(c.way)) + " " + c.method);
        // Enables all methods again, since the case of the disabled method leaves one switched
        // off.
        db().exec("update BM_JSFS set QY_FLAG='T'");
        prompter().clear();
        const QString method = c.method;
        const bool chosenLate = c.way == Way::ChosenDuringThePayment;
        RetailSale::Services services;
        // The values are captured by copy: the same services go to two counters, and each keeps
        // its own copy of the callback.
        services.takePayment = [method, chosenLate](RetailSale &r) {
            BillRowSet &h = r.model().header();
            if (chosenLate)
                h.setValue(0, "JSFSBM", method);
            // One yuan more than the amount due, so 5 for a sale of 4. The edit returns false
            // where the method does not allow it, and that stops the commit.
            return h.edit(0, "SK", h.value(0, "YJS").toDouble() + 1);
        };
        Counter sale = scanned({kAmoxicillin}, services);
        // When the method is chosen late, the bill starts with cash. The kind read at the start of
        // the commit is then that of 01 and must not be applied to the 02 chosen in the payment
        // step.
        sale.header().setValue(0, "JSFSBM", chosenLate ? QString("01") : method);
        Counter taken = counter(services);
        // The counter that will commit: the one that scanned, or the second one after it has taken
        // the held bill back.
        Counter *committing = &sale;
        if (c.way == Way::HeldAndTakenBack) {
            const QString id = sale.model->billId();
            ASSERT_TRUE(sale.retail->hold()) << prompter().last().toStdString();
            ASSERT_TRUE(taken.model->openNumber(id));
            committing = &taken;
        }
        if (c.way == Way::NoLongerEnabled)
            db().exec("update BM_JSFS set QY_FLAG='F' where BM=?", {method});
        // Taken from the committing counter before the commit, because a successful one moves on
        // to a new number.
        const QString id = committing->model->billId();
        EXPECT_EQ(committing->retail->commit(), c.committed) << prompter().texts().join('\n').toStdString();
        EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString() == "T", c.committed);
        if (!c.committed) {
            EXPECT_EQ(prompter().last(), "使用当前结算方式时,[收款金额]不能大于[应收金额]！");
        }
    }
}

TEST_P(RetailSaleTest, AScanCarryingControlCharactersFindsItsDrug)
{
    const QString code(kAmoxicillin);
    // The same barcode with a null character in the middle, a line end after it, an escape
    // character before it and a tab inside it. All four must come down to the plain code.
    const QString scans[] = {code.left(7) + QChar(0) + code.mid(7), code + "\r\n", QChar(0x1b) + code,
                             code.left(3) + '\t' + code.mid(3)};
    for (const QString &scan : scans) {
        // Shown in base64, since the control characters would make the trace unreadable and the
        // null would cut it short.
        SCOPED_TRACE(scan.toUtf8().toBase64().toStdString());
        Counter c = counter();
        ASSERT_TRUE(c.retail->newBill());
        EXPECT_EQ(c.sale().barcodeEntered(scan), SalesOutbound::BoxResult::Drug) << prompter().last().toStdString();
        ASSERT_EQ(c.lines().rowCount(), 1);
        EXPECT_EQ(c.lines().value(0, "YPBM").toString(), "Y001");
    }
}

// A barcode of the dictionary names its drug by the code it holds, without blanks; a row without
// a code leaves the barcode to be looked for as text; a code of no drug is named in the warning.
TEST_P(RetailSaleTest, ABarcodeOfTheDictionaryFindsTheDrugItNames)
{
    // Three rows of the barcode list: a code with a blank behind it, an empty code, and a code
    // with blanks on both sides that belongs to no drug.
    db().exec("insert into YP_YPDM(YPBM,YPTM) values('Y001 ','6955550000011'),('','6955550000028'),"
              "(' Y999 ','6955550000035')");
    // The first barcode finds Y001 despite the blank. The second has no code to offer, so the
    // warning names the barcode itself. The third names Y999 without its blanks, which shows that
    // the code was read from the list and trimmed before the search.
    const struct {
        const char *scan;
        bool found;
        QString message;
    } cases[] = {
        {"6955550000011", true, {}},
        {"6955550000028", false, "无符合条件的药品(6955550000028)！"},
        {"6955550000035", false, "无符合条件的药品(Y999)！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scan);
        Counter sale = counter();
        ASSERT_TRUE(sale.retail->newBill());
        // Cleared so that the message checked below belongs to this scan.
        prompter().clear();
        const SalesOutbound::BoxResult result = sale.sale().barcodeEntered(c.scan);
        if (c.found) {
            EXPECT_EQ(result, SalesOutbound::BoxResult::Drug) << prompter().last().toStdString();
            ASSERT_EQ(sale.lines().rowCount(), 1);
            EXPECT_EQ(sale.lines().value(0, "YPBM").toString(), "Y001");
        } else {
            EXPECT_NE(result, SalesOutbound::BoxResult::Drug);
            EXPECT_EQ(prompter().last(), c.message);
        }
    }
}

TEST_P(RetailSaleTest, APaymentTakenAgainAsItStoodLeavesTheSettlementRowsUnchanged)
{
    // With extra 0 the second payment equals the stored one and must not mark the rows as changed.
    // With 5 more received it has to.
    const struct {
        double extra; // received beyond what is due at the commit
        bool changed;
    } cases[] = {{0, false}, {5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        Counter sale = scanned({kAmoxicillin});
        BillRowSet &h = sale.header();
        // Paid before it is held, so the settlement row is stored and the second payment has
        // something to be compared with.
        ASSERT_TRUE(h.edit(0, "SK", h.value(0, "YJS")));
        const QString id = sale.model->billId();
        ASSERT_TRUE(sale.retail->hold()) << prompter().last().toStdString();

        // Starts as the opposite of what is expected, so the check fails if the payment step never
        // runs.
        bool pending = !c.changed;
        RetailSale::Services services;
        services.takePayment = [&](RetailSale &r) {
            BillRowSet &header = r.model().header();
            const bool edited = header.edit(0, "SK", header.value(0, "YJS").toDouble() + c.extra);
            // Looked at right after the edit, before the commit's save writes the rows and the
            // pending changes are gone.
            pending = r.model().settlements().hasPendingChanges();
            return edited;
        };
        Counter taken = counter(services);
        ASSERT_TRUE(taken.model->openNumber(id));
        // Read before the commit, which leaves the screen on a new bill.
        const double due = taken.header().value(0, "YJS").toDouble();
        ASSERT_TRUE(taken.retail->commit()) << prompter().texts().join('\n').toStdString();
        EXPECT_EQ(pending, c.changed);
        const Db::Row stored = db().first("select JSJE,SK,ZL from XSD_JS where ID=? and XH=1", {id});
        // The sale is 4. With 5 extra the row stores 4 settled, 9 received and 5 in change; with
        // nothing extra it stores 4, 4 and 0.
        EXPECT_DOUBLE_EQ(stored.number("JSJE"), due);
        EXPECT_DOUBLE_EQ(stored.number("SK"), due + c.extra);
        EXPECT_DOUBLE_EQ(stored.number("ZL"), c.extra);
    }
}

// The coupon is refused after the insurer has settled, so the commit fails late. The settlement
// must then be taken back at the insurer, and the bill stays unaudited with the stock at 10.
TEST_P(RetailSaleTest, AnInsurerSettlementIsReversedWhenTheCommitFailsAfterIt)
{
    InsurerScope insurer("万达");
    FakeInsurer::reverses = true;
    db().exec("update BM_JSFS set LX=4 where BM='01'"); // cash rows become vouchers
    RetailSale::Services services;
    // Refuses each coupon. This is the step that makes the commit fail.
    services.consumeCoupon = [](const QString &) { return false; };
    services.takePayment = [](RetailSale &r) {
        BillRowSet &rows = r.model().settlements();
        // The whole amount is put on the voucher row with a coupon number, and the open amount is
        // set to 0, so that no debt stops the sale before the insurer is asked.
        rows.setValue(0, "JSJE", r.model().header().value(0, "YJS"));
        rows.setValue(0, "HM", "WX-COUPON-1");
        r.model().header().setValue(0, "WJS", 0);
        return true;
    };
    Counter c = scanned({kAmoxicillin}, services);
    // A row in the insurance record is what makes this an insured sale; without it there would be
    // nothing to settle.
    c.model->insurance().appendRow();
    const QString id = c.model->billId();
    EXPECT_FALSE(c.retail->commit());
    // Settled once and reversed once: the failing coupon led to no second attempt.
    EXPECT_EQ(FakeInsurer::settled, 1);
    EXPECT_EQ(FakeInsurer::reversed, QStringList({"M1/2102"}));
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "F");
    EXPECT_DOUBLE_EQ(onHand("B1"), 10);
    EXPECT_EQ(c.model->billId(), id); // the bill stays on the screen, held
}

TEST_P(RetailSaleTest, AnInsuredSaleIsSettledInsideTheCommitAndNothingStaysOfACommitThatFails)
{
    // How the commit ends: refused by the insurer, failing after it (a record that can no
    // longer be written), or committed; with an insurer that can reverse its settlement or not.
    enum class End { Refused, FailsAfter, Committed };
    // A refusal is reversed too if the insurer can do so. The case that fails after the settlement
    // with no way to reverse it is the one that must tell the cashier, because the insurer then
    // holds a settlement for a sale that was not made.
    const struct Case {
        const char *name;
        End end;
        bool reverses;
        QStringList reversed;
        const char *told; ///< the last message, when one must be shown
    } cases[] = {
        {"refused, reversible", End::Refused, true, {"M1/2102"}, ""},
        {"refused", End::Refused, false, {}, ""},
        {"fails after, reversible", End::FailsAfter, true, {"M1/2102"}, ""},
        {"fails after", End::FailsAfter, false, {}, "落单失败，但医保结算[JS001]未能冲正，请在医保系统中处理！"},
        {"committed", End::Committed, true, {}, ""},
    };
    InsurerScope insurer("万达");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The fake's counters and switches are shared by all cases, so they are put back before
        // each one is set up.
        FakeInsurer::reset();
        FakeInsurer::settles = k.end != End::Refused;
        FakeInsurer::reverses = k.reverses;
        if (k.end == End::FailsAfter)
            FakeInsurer::onSettle = [this] { db().exec("delete from YB_JSXX"); };
        prompter().clear();
        const double before = onHand("B1");
        Counter c = scanned({kAmoxicillin});
        // An unsettled record with a person on it makes the sale insured and gives the checks
        // below something to find again.
        c.model->insurance().appendRow();
        c.model->insurance().setValue(0, "PersonCode", "P01");
        c.model->insurance().setValue(0, "Status", "0");
        const QString id = c.model->billId();
        const bool committed = c.retail->commit();
        // The callback is taken off as soon as the commit is over, so it cannot delete records in
        // what follows.
        FakeInsurer::onSettle = nullptr;
        EXPECT_EQ(committed, k.end == End::Committed) << prompter().texts().join('|').toStdString();
        // One request in each case, also where it was refused: the commit does not try again by
        // itself.
        EXPECT_EQ(FakeInsurer::settled, 1);
        EXPECT_EQ(FakeInsurer::reversed, k.reversed);
        EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), committed ? "T" : "F");
        EXPECT_DOUBLE_EQ(onHand("B1"), committed ? before - 1 : before);
        // The log gets an entry exactly where the cashier is told that the settlement could not be
        // reversed.
        const int logged = db().scalar("select count(*) from GG_LOG where CONTENT like ?", {"%未能冲正%"}).toInt();
        EXPECT_EQ(logged, QString(k.told).isEmpty() ? 0 : 1);
        if (*k.told) {
            EXPECT_EQ(prompter().last(), k.told);
        }
        // The count above looks at the whole log, so it is emptied for the next case.
        db().exec("delete from GG_LOG");
        // In these cases the record was deleted on purpose, so its contents are not examined.
        if (k.end == End::FailsAfter)
            continue;
        const Db::Row record = db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {id});
        EXPECT_EQ(record.text("PersonCode"), "P01") << "the record is kept with the held bill";
        EXPECT_EQ(record.text("Status"), committed ? "1" : "0");
        // The settlement number and date are present after the commit alone. A refused sale keeps
        // its person but shows no trace of a settlement, so it can be settled later.
        EXPECT_EQ(record.text("SettlementNumber"), committed ? "JS001" : "");
        EXPECT_EQ(record.isNull("SettlementDate"), !committed);
    }
}

TEST_P(RetailSaleTest, AWeChatCouponIsWrittenOffByTheCardServiceAndOnlyItsExplicitSuccessCommits)
{
    // The shop's code for the card service is set so that the coupon is sent to the server below.
    // No consumeCoupon callback is given here, so the request itself is tested.
    env->dm().GlobalSettings.msgCodeId = "wx-shop";
    db().exec("update BM_JSFS set LX=4 where BM='01'"); // cash rows become vouchers
    // The three answers are a success, a stated failure and a reply without any result code. The
    // last must count as a failure: a coupon is not taken as written off unless the service says
    // so.
    struct Case {
        const char *reply;
        bool committed;
    } cases[] = {
        {R"({"retcode":"1","retmsg":"ok"})", true},
        {R"({"retcode":"0","retmsg":"卡券已过期"})", false},
        {R"({"retmsg":"?"})", false},
    };
    for (const Case &k : cases) {
        prompter().clear();
        // Each case has its own server, so the number of requests starts at 0.
        vmtest::FakeHttpServer peer([&k](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, k.reply}; });
        // The address has to be set for each case, since the port changes with the server.
        env->dm().InstallSettings.MakerWebApiBase = QStringLiteral("http://127.0.0.1:%1/").arg(peer.port());
        RetailSale::Services services;
        services.takePayment = [](RetailSale &r) {
            BillRowSet &rows = r.model().settlements();
            // The voucher row pays the whole sale with the coupon, and the open amount is set to 0
            // so that the question about a debt does not arise.
            rows.setValue(0, "JSJE", r.model().header().value(0, "YJS"));
            rows.setValue(0, "HM", "WX-COUPON-1");
            r.model().header().setValue(0, "WJS", 0);
            return true;
        };
        const double before = onHand("B1");
        Counter c = scanned({kAmoxicillin}, services);
        const QString id = c.model->billId();
        EXPECT_EQ(c.retail->commit(), k.committed) << k.reply << prompter().last().toStdString();
        // Asked once and no more, also after a failure, since repeating a write-off could use the
        // coupon twice.
        ASSERT_EQ(peer.requests().size(), 1u) << k.reply;
        EXPECT_EQ(peer.requests()[0].path, "/api/WxCard/Consume");
        EXPECT_EQ(peer.requests()[0].params.value("code"), "WX-COUPON-1");
        // A refused coupon leaves the sale stored with SH 'F', so the bill is held and not lost.
        EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), k.committed ? "T" : "F") << k.reply;
        EXPECT_DOUBLE_EQ(onHand("B1"), k.committed ? before - 1 : before) << k.reply;
        if (!k.committed) {
            EXPECT_TRUE(prompter().last().startsWith("核销卡券失败，原因：")) << prompter().last().toStdString();
        }
    }
}

TEST_P(RetailSaleTest, AWriteOfTheCommitThatFailsStopsItBeforeTheCouponIsWrittenOff)
{
    // The cash voucher paid with the coupon is marked used by the posting's last write, refused
    // here: the commit fails before the card service is asked.
    if (GetParam() == Db::Kind::SQLite) {
        // The trigger refuses any update of the vouchers. SQLite can raise the error in the
        // trigger itself.
        db().exec("create trigger vm_no_voucher before update on DJQ_MX begin select raise(abort, '代金券写入被拒绝'); end");
    } else {
        // PostgreSQL needs a function for the trigger to call. It raises the same text, so the
        // check of the message serves both databases.
        db().exec("create function vm_no_voucher() returns trigger as $$ begin raise exception '代金券写入被拒绝'; end $$ language plpgsql");
        db().exec("create trigger vm_no_voucher before update on DJQ_MX for each row execute function vm_no_voucher()");
    }
    // An insert is not affected, as the trigger reacts to updates alone. ZT 0 is the state the
    // voucher must still have at the end.
    db().exec("insert into DJQ_MX(PH,HM,ZT) values('P1','1001',0)");
    db().exec("update BM_JSFS set LX=4 where BM='01'"); // cash rows become vouchers
    int asked = 0;
    RetailSale::Services services;
    // Would accept the coupon if it were asked, so a commit in the wrong order would show up as
    // asked = 1.
    services.consumeCoupon = [&asked](const QString &) { return ++asked > 0; };
    services.takePayment = [](RetailSale &r) {
        BillRowSet &rows = r.model().settlements();
        rows.setValue(0, "JSJE", r.model().header().value(0, "YJS"));
        // The row carries both a cash voucher in PH and a coupon in HM, so the commit has a
        // database write and an outside write-off to put in order.
        rows.setValue(0, "PH", "1001");
        rows.setValue(0, "HM", "WX-COUPON-1");
        r.model().header().setValue(0, "WJS", 0);
        return true;
    };
    Counter c = scanned({kAmoxicillin}, services);
    const QString id = c.model->billId();
    EXPECT_FALSE(c.retail->commit());
    // A database write can be rolled back and a coupon written off by the service cannot, so the
    // service must not have been asked when the write fails.
    EXPECT_EQ(asked, 0);
    const QString told = prompter().texts().join('|');
    EXPECT_TRUE(prompter().last().contains("代金券写入被拒绝")) << told.toStdString();
    // The cashier must not be told that the coupon was written off, because it was not.
    EXPECT_FALSE(told.contains("已核销")) << told.toStdString();
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "F");
    EXPECT_EQ(db().scalar("select ZT from DJQ_MX where HM='1001'").toInt(), 0);
    EXPECT_DOUBLE_EQ(onHand("B1"), 10);
}

// The prescription asks for 12 boxes and B1 holds 10, so it is split into 10 from B1 and 2 from
// B2. Both lines carry the markup of 10 percent: 4 x 1.1 = 4.4.
TEST_P(RetailSaleTest, AnAttachedPrescriptionReplacesThePrescriptionDrugsAndSpreadsOverBatchesWithItsMarkup)
{
    // Makes the swabs a prescription drug, so that the line scanned first is one the attached
    // prescription has to remove.
    db().exec("update BM_YP set YPLX='处方药' where BM='Y002'");
    db().exec("insert into BM_YG(BM,MC,BMBM,SFZH,GJBM,QY_FLAG) values('0002','李药师','01','110101198001010011','YS001','T')");
    // The prescription is audited and not yet used: SH is 'T' and YY is 'F'. Its BL of 10 is the
    // markup passed in the choice below.
    db().exec("insert into CFD_ZB(ID,BL,SH,YY) values('CF01',10,'T','F')");
    db().exec("insert into CFD_MX(ID,NB,XH,YPBM,YPMC,JLDW,ZL) values('CF01',1,1,'Y001','阿莫西林胶囊','盒',12)");
    Counter c = scanned({kSwabs});
    // What the cashier picks in the dialog, filled in by hand here.
    RetailSale::PrescriptionChoice choice;
    choice.number = "CF01";
    choice.patient = "赵六";
    choice.identityCard = "110101199001011234";
    choice.pharmacist = "李药师";
    choice.markup = Decimal::fromInt(10);
    ASSERT_TRUE(c.retail->takeOverPrescription(choice)) << prompter().last().toStdString();
    BillRowSet &lines = c.lines();
    ASSERT_EQ(lines.rowCount(), 2); // the prescription drug typed before is gone
    const struct {
        const char *batch;
        double quantity;
    } expected[] = {{"B1", 10}, {"B2", 2}};
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(lines.value(row, "YPBM").toString(), "Y001");
        EXPECT_EQ(lines.value(row, "SCPH").toString(), expected[row].batch);
        EXPECT_DOUBLE_EQ(lines.value(row, "SL").toDouble(), expected[row].quantity);
        EXPECT_DOUBLE_EQ(lines.value(row, "DJ").toDouble(), 4.4);
    }
    EXPECT_EQ(c.header().text("ID_CFD"), "CF01");
    EXPECT_EQ(c.header().text("DWMC"), "赵六");
    // The choice names the pharmacist, and the bill gets the code stored for that employee in
    // GJBM.
    EXPECT_EQ(c.header().text("pharmacist_certnumber"), "YS001");
    ASSERT_TRUE(c.retail->commit()) << prompter().last().toStdString();
    // The commit marks the prescription as used along with the sale.
    EXPECT_EQ(db().scalar("select YY from CFD_ZB where ID='CF01'").toString(), "T");
}

// The limit holds for prescribed quantities as for typed ones: 1 box today and 2 on the
// prescription make 3, above the 2 allowed. The refused prescription must leave the bill as it
// was.
TEST_P(RetailSaleTest, APrescribedEphedrinePreparationBeyondTheCardsDailyLimitIsNotTakenOver)
{
    db().exec("insert into BM_YP(BM,MC,JLDW,CB_FLAG,TSFL,LSJ,QY_FLAG) values('Y003','新康泰克','盒','N','含麻黄碱类复方制剂',15,'T')");
    db().exec("insert into XSD_ZB(ID,RQ,SFZH,SH) values('XS0000000000001',?,'110101199001011234','T')", {QDateTime::currentDateTime()});
    db().exec("insert into XSD_MX(ID,XH,NB,YPBM,TSFL,SL) values('XS0000000000001',1,1,'Y003','含麻黄碱类复方制剂',1)");
    db().exec("insert into CFD_ZB(ID,BL,SH,YY) values('CF02',0,'T','F')");
    db().exec("insert into CFD_MX(ID,NB,XH,YPBM,YPMC,JLDW,ZL) values('CF02',1,1,'Y003','新康泰克','盒',2)");
    Counter c = scanned({kSwabs});
    // The card is already on the bill, and the choice below carries none, so the limit is checked
    // against the bill's own card.
    c.header().setValue(0, "SFZH", "110101199001011234");
    RetailSale::PrescriptionChoice choice;
    choice.number = "CF02";
    EXPECT_FALSE(c.retail->takeOverPrescription(choice));
    EXPECT_EQ(prompter().last(), "[新康泰克]属于含麻黄碱类复方制剂,每日限购2盒，实际购买3盒。\r其中：本日购买1盒，本次购买2盒。\r"
                                 "本次最多允许购买1盒。");
    // Neither the prescription's number nor any of its lines has reached the bill; the swabs
    // scanned before are still there.
    EXPECT_TRUE(c.header().text("ID_CFD").isEmpty());
    EXPECT_EQ(c.lines().rowCount(), 1);
}

TEST_P(RetailSaleTest, TheCountersReportTemplateAnswersTheSalesOwnPrintVariables)
{
    // The categories are replaced by a small tree: 0101 lies under 01, and 02 stands beside it.
    // The capsules are put in the lower one, so the report has to climb to 01 for them.
    db().exec("delete from BM_YPLB");
    db().exec("insert into BM_YPLB(BM,MC,FL,QY_FLAG) values('01','西药','*','T'),('0101','抗感染药','01','T'),('02','中成药','*','T')");
    db().exec("update BM_YP set LB='0101' where BM='Y001'");
    db().exec("update BM_YP set LB='02' where BM='Y002'");
    // The insurance class of Y001, which the last text of the template asks for.
    db().exec("insert into YB_YPXX(ID,YdCode,YbType) values('1','Y001','甲类')");
    // The counter's own format, a report template kept with the account set.
    env->dm().SessionOperator.LoginName = "admin";
    // Points the counter's format to the template stored by the next statement.
    db().exec("update GG_PZ set FileName='pos.frf' where ShortName='XSD_POS'");
    // Four texts, one for each variable to be tested, with names by which the laid-out items can
    // be found again.
    PrintFormats::storeGlobalTemplate(PrintFormats::Family::Bill, "XSD_POS", QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="counter">
    <page paper="Custom" width="80" height="120" orientation="portrait" left="2" top="2" right="2" bottom="2"/>
    <band type="pageHeader" height="30">
        <text name="tXM" x="0" y="0" width="76" height="5">[SFXM]</text>
        <text name="tHJ" x="0" y="6" width="76" height="5">[HJ#01]</text>
        <text name="tYB" x="0" y="12" width="76" height="5">[YB#PersonName]</text>
        <text name="tFL" x="0" y="18" width="76" height="5">[YB#FL]</text>
    </band>
</report>
)"));
    Counter c = scanned({kAmoxicillin, kSwabs});
    BillRowSet &insurance = c.model->insurance();
    // appendRow gives the index of the new row, so the name goes into the row just made.
    insurance.setValue(insurance.appendRow(), "PersonName", "张明");
    c.lines().setCurrentRow(0);
    ASSERT_TRUE(c.model->save(true)) << prompter().last().toStdString();
    // Set again after the save so that the layout starts from the capsules: the insurance class
    // printed is the one of Y001.
    c.lines().setCurrentRow(0);
    const Report::Document document = c.sale().layout();
    ASSERT_GE(document.pageCount(), 1);
    // The first text lists the top categories of both lines. The second is the sum of category 01,
    // the 4 of the capsules without the 2 of the swabs, although the capsules are filed under
    // 0101.
    const struct {
        const char *item, *text;
    } expected[] = {{"tXM", "西药 中成药 "}, {"tHJ", "4"}, {"tYB", "张明"}, {"tFL", "甲类"}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.item);
        // Stops before the next line reads through the pointer, should the item be missing.
        ASSERT_NE(document.pages[0].item(e.item), nullptr);
        EXPECT_EQ(document.pages[0].item(e.item)->text, e.text);
    }
}

// The swabs cost 2 and stay on the bill through both prescriptions. The second markup has to start
// from 2 again: 2 x 1.2 = 2.4, where adding to the first would give 2.2 x 1.2 = 2.64.
TEST_P(RetailSaleTest, ASecondPrescriptionReplacesTheMarkupOfTheKeptLinesInsteadOfAddingToIt)
{
    // Both prescriptions are without lines, so the kept line is the one thing on the bill whose
    // price can change.
    db().exec("insert into CFD_ZB(ID,BL,SH,YY) values('CF01',10,'T','F'),('CF03',20,'T','F')");
    Counter c = scanned({kSwabs}); // not a prescription drug: it stays
    // The picks are made one after another on the same bill; the second is the one that matters.
    const struct {
        const char *number;
        int markup;
        double price;
    } picks[] = {{"CF01", 10, 2.2}, {"CF03", 20, 2.4}};
    for (const auto &p : picks) {
        RetailSale::PrescriptionChoice choice;
        choice.number = p.number;
        choice.markup = Decimal::fromInt(p.markup);
        ASSERT_TRUE(c.retail->takeOverPrescription(choice)) << prompter().last().toStdString();
        ASSERT_EQ(c.lines().rowCount(), 1) << p.number;
        // Compared with a small tolerance, since 2.2 and 2.4 have no exact binary form.
        EXPECT_NEAR(c.lines().value(0, "DJ").toDouble(), p.price, 1e-9) << p.number;
    }
}

// Without this the TEST_P bodies above would be compiled but not run.
VM_INSTANTIATE_DB_TEST(RetailSaleTest);
