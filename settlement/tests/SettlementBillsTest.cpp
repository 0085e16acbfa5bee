// The settlement bills on both kinds: receipts spreading money over a customer's open sales and
// giving it back at un-audit, two receipts racing for one sale, advances refused un-audit once
// settled, other income left open, and write-offs keeping both sides of a partner to the cent.
#include "SettlementBills.h"

#include "BillModel.h"
#include "LockedPrompter.h"
#include "StockBillTest.h"

#include <atomic>
#include <memory>

namespace {

// Drives settlement bills through entry, save, audit and un-audit, and reads the result back from
// the database. The fixture keeps one partner, K01, with balances starting at 0; open items are
// written straight into their tables with the matching balance raised, and entering the partner on
// a new bill makes it list them. A test then puts amounts on the lines, audits, and compares EJS,
// WJS and the partner's columns. A derived fixture does the same for deferred expenses and their
// amortisation. Item is the input for one such open item.
struct Item {
    QString kind, id;
    QDate date;
    double open;
};

} // namespace

// As K01 starts with nothing owed on either side, a balance read in a test is the sum of what that
// test added and settled.
class SettlementBillsTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.JSFS = "01";
        env->dm().WorkDate = QDate(2024, 6, 3);
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T'),('02','分店','T')");
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,KMBM,KMQC,QY_FLAG) values('01','现金',0,'1001','现金','T')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,LLR,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('K01','康民大药房','KMDYF',2,'01','001',0,0,0,0,0,'T')");
    }

    // An audited open item of `kind` for K01 in department 01, its balance raised as its audit does.
    void addItem(const Item &item, const QString &department = "01")
    {
        const QString table = item.kind + "_ZB";
        // The total sits in ZJE for these four tables and in YJS for the others, such as XSD and
        // RKD. The open part is in WJS for both groups.
        const QString amount = item.kind == "SRD" || item.kind == "ZCD" || item.kind == "SKD" || item.kind == "FKD" ? "ZJE" : "YJS";
        db().exec(QString("insert into %1(ID,RQ,DWBM,DWMC,BMBM,%2,EJS,WJS,SH) values(?,?,'K01','康民大药房',?,?,0,?,'T')")
                      .arg(table, amount),
                  {item.id, QDateTime(item.date, QTime()), department, item.open, item.open});
        if (item.kind == "SKD" || item.kind == "FKD")
            db().exec(QString("update %1 set BJ='T',EJS=null where ID=?").arg(table), {item.id});
        // The side of the kind picks the balance column: an XSD raises YINSYE, an RKD raises
        // YINFYE. The kind must be one that FindOpenItemKind knows, as the result is used at once.
        // A negative amount lowers the balance.
        const Settlement::OpenItemKind *k = Settlement::FindOpenItemKind(item.kind);
        db().exec(QString("update BM_WLDW set %1=coalesce(%1,0)+? where BM='K01'").arg(Settlement::BalanceColumn(k->side)),
                  {item.open});
        netBalance();
    }
    // WLYE is derived from the four sides and not kept by itself. With 100.38 in YINSYE, 107.88 in
    // YINFYE and nothing else it is -7.5. Call this after changing a side by SQL, or WLYE lags
    // behind.
    void netBalance()
    {
        db().exec("update BM_WLDW set WLYE=coalesce(YINSYE,0)-coalesce(YUSYE,0)-coalesce(YINFYE,0)+coalesce(YUFYE,0)");
    }
    double balance(const QString &column)
    {
        return db().scalar("select " + column + " from BM_WLDW where BM='K01'").toDouble();
    }
    // Fits only kinds that keep their open amount on the header. Opening items and deferred
    // expenses keep it on the lines in QCWLD_MX and FSD_MX, so their tests query those tables
    // directly.
    double open(const QString &kind, const QString &id)
    {
        return db().scalar("select WJS from " + kind + "_ZB where ID=?", {id}).toDouble();
    }
    // A null EJS reads as 0 here, so a result of 0 does not tell "never settled" from "settled and
    // given back".
    double settled(const QString &kind, const QString &id)
    {
        return db().scalar("select EJS from " + kind + "_ZB where ID=?", {id}).toDouble();
    }

    // A new bill of `code` for K01 with its open items listed.
    std::unique_ptr<BillModel> newBill(const QString &code)
    {
        auto bill = std::make_unique<BillModel>(Settlement::KindOf(code));
        // EXPECT and not ASSERT, because the fatal macros of GoogleTest compile only in functions
        // that return void, and this one returns the bill.
        EXPECT_TRUE(bill->addNew());
        EXPECT_FALSE(bill->header().edit(0, "DWBM", "K01")); // the partner hook fills the header itself
        EXPECT_EQ(bill->header().value(0, "DWBM").toString(), "K01");
        return bill;
    }
    // Goes through edit(), so amounts that depend on the field follow it. A failed ASSERT leaves
    // only this helper; the calling test runs on.
    void setAmount(BillModel &bill, const QString &field, double value)
    {
        ASSERT_TRUE(bill.header().edit(0, field, value));
    }
    double line(BillModel &bill, int row, const char *field) { return bill.lines().value(row, field).toDouble(); }

    // 120 in all, with dates rising in the order of the ids, so oldest first is also the order of
    // the ids.
    void threeSales()
    {
        addItem({"XSD", "XS001", QDate(2024, 5, 1), 30});
        addItem({"XSD", "XS002", QDate(2024, 5, 2), 50});
        addItem({"XSD", "XS003", QDate(2024, 5, 3), 40});
    }
};

TEST_P(SettlementBillsTest, AReceiptOverThreeSalesSettlesOldestFirstAndItsUnauditRestoresThem)
{
    threeSales();
    auto bill = newBill("SKD");
    ASSERT_EQ(bill->lines().rowCount(), 3);
    EXPECT_EQ(bill->lines().value(0, "DJID").toString(), "XS001");
    // 100 pays the first two sales in full (30 + 50 = 80) and the remaining 20 goes to the third,
    // which keeps 40 - 20 = 20 open.
    setAmount(*bill, "ZJE", 100);
    Settlement::AutoAllocate(*bill);
    EXPECT_DOUBLE_EQ(line(*bill, 0, "XJS"), 30);
    EXPECT_DOUBLE_EQ(line(*bill, 1, "XJS"), 50);
    EXPECT_DOUBLE_EQ(line(*bill, 2, "XJS"), 20);

    // audit() is called with no save() before it and stores the bill itself, as the rows read
    // below show.
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(open("XSD", "XS001"), 0);
    EXPECT_DOUBLE_EQ(open("XSD", "XS002"), 0);
    EXPECT_DOUBLE_EQ(open("XSD", "XS003"), 20);
    EXPECT_DOUBLE_EQ(settled("XSD", "XS003"), 20);
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 20);
    EXPECT_DOUBLE_EQ(balance("WLYE"), 20);
    // The money is stored apart from the lines: 100 in one amount, although it covers three sales.
    EXPECT_DOUBLE_EQ(db().scalar("select JSJE from SKD_JS where ID=?", {bill->billId()}).toDouble(), 100);

    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    // Naming std::pair in the first entry fixes the element type; the braced entries after it
    // could not be deduced on their own.
    for (const auto &[id, amount] : {std::pair{"XS001", 30.0}, {"XS002", 50.0}, {"XS003", 40.0}}) {
        EXPECT_DOUBLE_EQ(open("XSD", id), amount) << id;
        EXPECT_DOUBLE_EQ(settled("XSD", id), 0) << id;
    }
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 120);
    // The grid lists the restored items again, without amounts.
    EXPECT_EQ(bill->lines().rowCount(), 3);
    EXPECT_TRUE(bill->lines().value(2, "XJS").isNull());
}

TEST_P(SettlementBillsTest, AutomaticAllocationFollowsTheAmountReceived)
{
    struct Case {
        double received;
        std::vector<double> expected;
        double total;
    };
    // 100 ends inside the third sale. 200 is more than the 120 open, so all lines are filled and
    // ZJE drops to 120. 0 sets no limit: all lines are filled and ZJE rises to 120.
    const Case cases[] = {{100, {30, 50, 20}, 100}, {200, {30, 50, 40}, 120}, {0, {30, 50, 40}, 120}};
    threeSales();
    for (const Case &c : cases) {
        // A new bill for each case, left unsaved and unaudited, so that every case starts from the
        // same 120 open.
        auto bill = newBill("SKD");
        setAmount(*bill, "ZJE", c.received);
        Settlement::AutoAllocate(*bill);
        for (int row = 0; row < 3; ++row)
            EXPECT_DOUBLE_EQ(line(*bill, row, "XJS"), c.expected[size_t(row)]) << c.received << " line " << row;
        EXPECT_DOUBLE_EQ(bill->header().value(0, "ZJE").toDouble(), c.total) << c.received;
    }
}

TEST_P(SettlementBillsTest, ReceiptChecksRefuseWhatCannotBeSettled)
{
    threeSales();
    struct Case {
        const char *name;
        double lineAmount, received;
        QString message;
    };
    // The first case puts 31 on XS001, which has 30 open. The second receives 30.02 against lines
    // of 30. The third has neither money nor a reduction.
    const Case cases[] = {
        {"line above its open amount", 31, 31, "当前行的[本次收款]大于[未结算金额]！"},
        {"received above the total", 30, 30.02, "[实收金额]不能大于[收款合计]！"},
        {"nothing received", 0, 0, "还没有填写[实收金额]或[调减]呢！"},
    };
    for (const Case &c : cases) {
        auto bill = newBill("SKD");
        ASSERT_TRUE(bill->lines().edit(0, "XJS", c.lineAmount));
        // Has to come after the line edit, because editing XJS on a line also fills ZJE; in the
        // other order c.received would be overwritten.
        bill->header().setValue(0, "ZJE", c.received);
        prompter().clear();
        EXPECT_FALSE(bill->save()) << c.name;
        EXPECT_EQ(prompter().last(), c.message) << c.name;
        bill->close();
    }
    // A refused save must leave no header row behind in any of the cases.
    EXPECT_EQ(db().scalar("select count(*) from SKD_ZB").toInt(), 0);
}

TEST_P(SettlementBillsTest, TwoReceiptsSettlingOneSaleAtOnceNeverOverSettleIt)
{
    addItem({"XSD", "XS001", QDate(2024, 5, 1), 50});
    std::unique_ptr<BillModel> bills[2];
    for (auto &b : bills) {
        b = newBill("SKD");
        setAmount(*b, "ZJE", 50);
        Settlement::AutoAllocate(*b);
        // Both bills are saved while XS001 still has 50 open, so each is valid by itself and the
        // conflict is left to the audits.
        ASSERT_TRUE(b->save());
    }
    // Both threads may prompt at the same moment, so the recording prompter is wrapped before they
    // start.
    env->dm().setPrompter(std::make_shared<vmtest::LockedPrompter>(prompter()));
    std::atomic<int> audited{0};
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 2, [&](Db::Connection &conn, int i) {
        // Each bill moves to the connection of its own thread, so the two audits run as separate
        // database sessions and compete for the row.
        bills[i]->setConnection(conn);
        if (bills[i]->audit())
            ++audited;
    });
    // One empty string per thread means that neither of them failed. A refused audit is an
    // ordinary false and not a failure of the thread.
    EXPECT_EQ(failures, QStringList({"", ""}));
    // Which receipt wins is left open, so only the outcome is checked: one audit passes and 50 is
    // settled, not 100.
    EXPECT_EQ(audited.load(), 1);
    EXPECT_DOUBLE_EQ(open("XSD", "XS001"), 0);
    EXPECT_DOUBLE_EQ(settled("XSD", "XS001"), 50);
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 0);
    EXPECT_EQ(db().scalar("select count(*) from SKD_ZB where SH='T'").toInt(), 1);
    // Searches all messages and not just the last one, since the order in which two threads prompt
    // is not fixed.
    EXPECT_TRUE(prompter().texts().contains("审核通过失败！原因：" + Settlement::ItemNotCoveredMessage(1, "XS001")))
        << prompter().texts().join(" | ").toStdString();
}

TEST_P(SettlementBillsTest, AnAuditRefusesAnItemThatVanishedNamingItsLine)
{
    threeSales();
    auto bill = newBill("SKD");
    setAmount(*bill, "ZJE", 0);
    Settlement::AutoAllocate(*bill);
    ASSERT_TRUE(bill->save());
    // Takes the audit mark off the sale after the receipt was saved, so the stored line points to
    // an item that may no longer be settled.
    db().exec("update XSD_ZB set SH='F' where ID='XS002'");
    prompter().clear();
    EXPECT_FALSE(bill->audit());
    EXPECT_EQ(prompter().last(), "审核通过失败！原因：" + Settlement::ItemGoneMessage(2, "XS002"));
    // XS001 stands before the failing line. That its 30 is still open shows that a refused audit
    // keeps nothing of the lines it could have settled.
    EXPECT_DOUBLE_EQ(open("XSD", "XS001"), 30);
    EXPECT_DOUBLE_EQ(open("XSD", "XS003"), 40);
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 120);
}

TEST_P(SettlementBillsTest, ASettledAdvanceReceiptCannotBeUnaudited)
{
    auto advance = std::make_unique<BillModel>(Settlement::KindOf("SKD"));
    // With this property the receipt settles no item: its 500 goes to YUSYE and stays open on the
    // receipt itself, for other bills to settle.
    advance->setProperty("advance", true);
    ASSERT_TRUE(advance->addNew());
    EXPECT_FALSE(advance->header().edit(0, "DWBM", "K01"));
    setAmount(*advance, "ZJE", 500);
    ASSERT_TRUE(advance->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(balance("YUSYE"), 500);
    EXPECT_DOUBLE_EQ(open("SKD", advance->billId()), 500);

    // A payment returns 100 of it.
    auto payment = newBill("FKD");
    // The only open item of K01 is the advance, so the payment's single line is that receipt.
    ASSERT_EQ(payment->lines().rowCount(), 1);
    ASSERT_TRUE(payment->lines().edit(0, "XJS", 100));
    ASSERT_TRUE(payment->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(open("SKD", advance->billId()), 400);
    EXPECT_DOUBLE_EQ(balance("YUSYE"), 400);

    prompter().clear();
    // Part of the advance is enough to block it: 100 of the 500 has been returned. The payment has
    // to be un-audited first, which brings the open amount back to 500.
    EXPECT_FALSE(advance->unaudit());
    EXPECT_EQ(prompter().last(), "该单已有其它相关结算记录，不能取消审核！");
    EXPECT_DOUBLE_EQ(balance("YUSYE"), 400);
    ASSERT_TRUE(payment->unaudit());
    EXPECT_DOUBLE_EQ(open("SKD", advance->billId()), 500);
    EXPECT_TRUE(advance->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(balance("YUSYE"), 0);
}

TEST_P(SettlementBillsTest, OtherIncomeLeavesItsUnpaidPartOpenAndRefusesUnauditOnceSettled)
{
    db().exec("delete from BM_KM");
    db().exec("insert into BM_KM(ID,BM,MC,QC,CC,LX,QY_FLAG) values('5051','5051','其他业务收入','其他业务收入',1,'营业收入','T')");
    auto income = newBill("SRD");
    for (double amount : {300.0, 200.0}) {
        const int row = income->appendLine();
        ASSERT_TRUE(income->lines().edit(row, "KMBM", "5051"));
        ASSERT_TRUE(income->lines().edit(row, "JE", amount));
    }
    EXPECT_DOUBLE_EQ(income->header().value(0, "ZJE").toDouble(), 500);
    // Until an amount is entered, XJS follows the total and the income counts as paid in full.
    // Entering 150 then leaves 500 - 150 = 350 in WJS.
    EXPECT_DOUBLE_EQ(income->header().value(0, "XJS").toDouble(), 500);
    setAmount(*income, "XJS", 150);
    EXPECT_DOUBLE_EQ(income->header().value(0, "WJS").toDouble(), 350);
    EXPECT_DOUBLE_EQ(income->header().value(0, "EJS").toDouble(), 150);
    EXPECT_EQ(income->lines().value(income->lines().rowCount() - 1, "KMQC").toString(), "其他业务收入");
    ASSERT_TRUE(income->audit()) << prompter().last().toStdString();
    const Db::Row stored = db().first("select * from SRD_ZB where ID=?", {income->billId()});
    EXPECT_DOUBLE_EQ(stored.number("WJS"), 350) << stored.number("XJS") << " " << stored.number("ZJE") << " " << stored.text("DWBM").toStdString();
    // Only the unpaid 350 becomes a receivable of the partner; the 150 paid at once never touches
    // the balance.
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 350);

    auto receipt = newBill("SKD");
    ASSERT_EQ(receipt->lines().rowCount(), 1);
    ASSERT_TRUE(receipt->lines().edit(0, "XJS", 100));
    ASSERT_TRUE(receipt->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(open("SRD", income->billId()), 250);

    prompter().clear();
    EXPECT_FALSE(income->unaudit());
    EXPECT_EQ(prompter().last(), "该单已有其它相关结算记录，不能取消审核！");
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 250);
}

TEST_P(SettlementBillsTest, AWriteOffOfReceivableAgainstPayableBalancesBothSidesToTheCent)
{
    addItem({"XSD", "XS001", QDate(2024, 5, 1), 60.37});
    addItem({"XSD", "XS002", QDate(2024, 5, 2), 40.01});
    addItem({"RKD", "RK001", QDate(2024, 5, 3), 100.38});
    addItem({"RKD", "RK002", QDate(2024, 5, 4), 7.5});
    // Taken before the audit: 100.38 receivable less 107.88 payable, so -7.5. The write-off takes
    // the same amount from both sides and must leave this figure alone.
    const double net = balance("WLYE");
    auto bill = std::make_unique<BillModel>(Settlement::KindOf("HXD"));
    // Type 2 sets receivables against payables, so the two sales and the two RKD items make up the
    // four lines.
    bill->setProperty("writeOffType", 2);
    ASSERT_TRUE(bill->addNew());
    EXPECT_FALSE(bill->header().edit(0, "DWBM", "K01"));
    ASSERT_EQ(bill->lines().rowCount(), 4);
    Settlement::AutoAllocateWriteOff(*bill, 1);
    // Decimal values are compared exactly, with no tolerance for rounding. The units are
    // millionths: 100380000 stands for 100.38, which is 60.37 + 40.01 on one side and RK001 alone
    // on the other.
    EXPECT_EQ(Settlement::WriteOffTotal(*bill, 1), Decimal::fromUnits(100380000));
    EXPECT_EQ(Settlement::WriteOffTotal(*bill, 2), Decimal::fromUnits(100380000));

    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(open("XSD", "XS001"), 0);
    EXPECT_DOUBLE_EQ(open("XSD", "XS002"), 0);
    EXPECT_DOUBLE_EQ(open("RKD", "RK001"), 0);
    EXPECT_DOUBLE_EQ(open("RKD", "RK002"), 7.5);
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 0);
    EXPECT_DOUBLE_EQ(balance("YINFYE"), 7.5);
    EXPECT_DOUBLE_EQ(balance("WLYE"), net);
    EXPECT_DOUBLE_EQ(db().scalar("select ZJE from HXD_ZB where ID=?", {bill->billId()}).toDouble(), 100.38);
    // The line of RK002 had nothing to write off and left at the audit.
    EXPECT_EQ(db().scalar("select count(*) from HXD_MX where ID=?", {bill->billId()}).toInt(), 3);

    ASSERT_TRUE(bill->unaudit());
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 100.38);
    // 7.5 was never written off and 100.38 comes back, which makes 107.88.
    EXPECT_DOUBLE_EQ(balance("YINFYE"), 107.88);
    EXPECT_DOUBLE_EQ(open("RKD", "RK001"), 100.38);
}

TEST_P(SettlementBillsTest, AWriteOffWhoseSidesDifferByACentIsRefused)
{
    addItem({"XSD", "XS001", QDate(2024, 5, 1), 50});
    addItem({"RKD", "RK001", QDate(2024, 5, 3), 50});
    // One cent short and one cent over, so a check that looked in one direction only would let one
    // of them pass.
    for (double second : {49.99, 50.01}) {
        auto bill = std::make_unique<BillModel>(Settlement::KindOf("HXD"));
        bill->setProperty("writeOffType", 2);
        ASSERT_TRUE(bill->addNew());
        EXPECT_FALSE(bill->header().edit(0, "DWBM", "K01"));
        ASSERT_EQ(bill->lines().rowCount(), 2);
        bill->lines().setValue(0, "XJS", 50);
        bill->lines().setValue(1, "XJS", second);
        prompter().clear();
        EXPECT_FALSE(bill->audit()) << second;
        EXPECT_EQ(prompter().last(), "[本次核销金额]不平！") << second;
        bill->close();
    }
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 50);
    EXPECT_DOUBLE_EQ(balance("YINFYE"), 50);
}

VM_INSTANTIATE_DB_TEST(SettlementBillsTest);

// Works on FSD bills, which hold deferred expenses by account, and on TXD bills, which amortise
// them. DTX is the deferred amount of a line, ETX the part already amortised and WTX the part
// still open, so each audit moves money from WTX to ETX.
class DeferredExpenseTest : public SettlementBillsTest {
protected:
    void prepare() override
    {
        // The base runs first, as the bills here still need its operator and the two departments;
        // only the accounts are replaced afterwards.
        SettlementBillsTest::prepare();
        db().exec("delete from BM_KM");
        // ID separates the levels with a comma while BM joins them, as in 1301,01 and 130101. The
        // tests enter accounts by BM.
        db().exec("insert into BM_KM(ID,BM,MC,QC,CC,LX,QY_FLAG) values"
                  "('1301','1301','待摊费用','待摊费用',1,'资产','T'),('1301,01','130101','房租','待摊费用-房租',2,'资产','T'),"
                  "('1301,02','130102','保险','待摊费用-保险',2,'资产','T'),('5502','5502','管理费用','管理费用',1,'期间费用','T')");
    }
    // An audited deferred expense of department `department` with one line per account.
    QString deferred(const QList<QPair<QString, double>> &accountLines, const QString &department = "01", bool audit = true)
    {
        auto bill = std::make_unique<BillModel>(Settlement::KindOf("FSD"));
        EXPECT_TRUE(bill->addNew());
        bill->header().setValue(0, "BMBM", department);
        bill->header().setValue(0, "JBRBM", "001");
        for (const auto &[account, amount] : accountLines) {
            const int row = bill->appendLine();
            EXPECT_TRUE(bill->lines().edit(row, "KMBM", account));
            EXPECT_TRUE(bill->lines().edit(row, "DTX", amount));
        }
        // With `audit` false the bill is only saved, which is how the test for repeated accounts
        // gets a stored bill that its audit must refuse.
        EXPECT_TRUE(audit ? bill->audit() : bill->save()) << prompter().last().toStdString();
        return bill->billId();
    }
    // The bill comes back unsaved with the open deferred lines of `department` listed, as they
    // stand at this moment. Amortisations audited later do not show on it.
    std::unique_ptr<BillModel> amortisation(const QString &department = "01")
    {
        auto bill = std::make_unique<BillModel>(Settlement::KindOf("TXD"));
        EXPECT_TRUE(bill->addNew());
        bill->header().setValue(0, "JBRBM", "001");
        EXPECT_TRUE(bill->header().edit(0, "KMBM", "5502"));
        EXPECT_TRUE(bill->header().edit(0, "BMBM", department));
        // Set again after the department was entered, so that the value holds whatever that edit
        // did to the field.
        bill->header().setValue(0, "JBRBM", "001");
        return bill;
    }
    // Returns one row, so it suits bills with a single line.
    Db::Row deferredLine(const QString &id)
    {
        return db().first("select * from FSD_MX where ID=?", {id});
    }
};

TEST_P(DeferredExpenseTest, AmortisationMovesTheOpenPartUpToItsEndAndBackAtUnaudit)
{
    const QString id = deferred({{"130101", 300}});
    EXPECT_EQ(deferredLine(id).text("KMQC"), "待摊费用-房租");
    EXPECT_EQ(deferredLine(id).text("KM2BM"), "01");
    std::vector<std::unique_ptr<BillModel>> bills;
    for (int i = 0; i < 3; ++i) {
        // Each bill is created after the audit of the one before, so the three find 300, 200 and
        // 100 open.
        bills.push_back(amortisation());
        BillModel &b = *bills.back();
        ASSERT_EQ(b.lines().rowCount(), 1) << i;
        ASSERT_TRUE(b.lines().edit(0, "XTX", 100));
        ASSERT_TRUE(b.audit()) << prompter().last().toStdString();
    }
    EXPECT_DOUBLE_EQ(deferredLine(id).number("ETX"), 300);
    EXPECT_DOUBLE_EQ(deferredLine(id).number("WTX"), 0);
    EXPECT_EQ(amortisation()->lines().rowCount(), 0);
    // The middle bill is taken back while the third stays audited: un-audits need not run in
    // reverse order. Its 100 is open again, so the line is listed once more.
    ASSERT_TRUE(bills[1]->unaudit());
    EXPECT_DOUBLE_EQ(deferredLine(id).number("WTX"), 100);
    EXPECT_EQ(amortisation()->lines().rowCount(), 1);
}

TEST_P(DeferredExpenseTest, AnAmortisationAboveTheOpenPartIsRefusedAndEqualIsAccepted)
{
    const QString id = deferred({{"130101", 100}});
    struct Case {
        double amount;
        bool accepted;
    };
    for (const Case c : {Case{100.01, false}, Case{100, true}}) {
        // The refused 100.01 changes nothing in the database, so the second round finds the same
        // line with all of its 100 open.
        auto b = amortisation();
        ASSERT_EQ(b->lines().rowCount(), 1);
        ASSERT_TRUE(b->lines().edit(0, "XTX", c.amount));
        prompter().clear();
        EXPECT_EQ(b->audit(), c.accepted) << c.amount;
        if (!c.accepted) {
            EXPECT_EQ(prompter().last(), "当前行的[本次摊销金额]大于[未摊销金额]！");
        }
    }
    EXPECT_DOUBLE_EQ(deferredLine(id).number("WTX"), 0);
}

TEST_P(DeferredExpenseTest, TwoAmortisationsOfOneLineAtOnceNeverAmortiseBeyondIt)
{
    const QString id = deferred({{"130101", 100}});
    std::unique_ptr<BillModel> bills[2] = {amortisation(), amortisation()};
    // Both bills are filled and saved while 100 is open, so each 80 is acceptable by itself; only
    // together, at 160, do they go beyond the line.
    for (auto &b : bills) {
        ASSERT_TRUE(b->lines().edit(0, "XTX", 80));
        ASSERT_TRUE(b->save());
    }
    ASSERT_TRUE(bills[0]->audit());
    prompter().clear();
    // The first audit left 100 - 80 = 20. The second bill was listed before that, so the refusal
    // has to come from the stored line and not from what the bill shows.
    EXPECT_FALSE(bills[1]->audit());
    EXPECT_EQ(prompter().last(), "审核通过失败！原因：" + Settlement::ItemNotCoveredMessage(1, id));
    EXPECT_DOUBLE_EQ(deferredLine(id).number("WTX"), 20);
}

TEST_P(DeferredExpenseTest, TheDeferredExpenseBillRefusesWhatItsRulesForbid)
{
    // The same account twice is saved but not audited.
    const QString twice = deferred({{"130101", 100}, {"130101", 50}}, "01", false);
    auto bill = std::make_unique<BillModel>(Settlement::KindOf("FSD"));
    ASSERT_TRUE(bill->openNumber(twice));
    prompter().clear();
    EXPECT_FALSE(bill->audit());
    EXPECT_EQ(prompter().last(), "该单中有重复的[费用(科目)编码]！");

    // A line with account and no amount stops the save; one without account vanishes.
    auto blank = std::make_unique<BillModel>(Settlement::KindOf("FSD"));
    ASSERT_TRUE(blank->addNew());
    blank->header().setValue(0, "JBRBM", "001");
    const int row = blank->appendLine();
    ASSERT_TRUE(blank->lines().edit(row, "KMBM", "130102"));
    prompter().clear();
    EXPECT_FALSE(blank->save());
    EXPECT_EQ(prompter().last(), "当前行的[待摊销金额]还没有填写呢！");

    // With an amortisation audited against it the bill cannot be un-audited.
    const QString id = deferred({{"130102", 120}});
    // The bill saved at the top was never audited, so the first line here is that of the bill just
    // audited. The refusal below depends on this.
    auto a = amortisation();
    ASSERT_TRUE(a->lines().edit(0, "XTX", 10));
    ASSERT_TRUE(a->audit());
    auto opened = std::make_unique<BillModel>(Settlement::KindOf("FSD"));
    ASSERT_TRUE(opened->openNumber(id));
    prompter().clear();
    EXPECT_FALSE(opened->unaudit());
    EXPECT_EQ(prompter().last(), "该单已有其它相关摊销记录，不能取消审核！");
    ASSERT_TRUE(a->unaudit());
    auto again = std::make_unique<BillModel>(Settlement::KindOf("FSD"));
    ASSERT_TRUE(again->openNumber(id));
    EXPECT_TRUE(again->unaudit()) << prompter().last().toStdString();
    // The answer is given beforehand, for the question asked when the bill is deleted.
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(again->deleteBill());
    EXPECT_EQ(db().scalar("select count(*) from FSD_MX where ID=?", {id}).toInt(), 0);
}

TEST_P(DeferredExpenseTest, AnAmortisationListsOnlyItsOwnDepartmentsLines)
{
    deferred({{"130101", 100}}, "01");
    // Both lines have the same amount but different accounts, so the account alone shows whose
    // line was listed.
    deferred({{"130102", 100}}, "02");
    auto b = amortisation("02");
    EXPECT_EQ(b->header().value(0, "BMMC").toString(), "分店");
    ASSERT_EQ(b->lines().rowCount(), 1);
    EXPECT_EQ(b->lines().value(0, "KMBM").toString(), "130102");
}

VM_INSTANTIATE_DB_TEST(DeferredExpenseTest);

TEST_P(SettlementBillsTest, ATransferRefusesOneAccountOnBothSidesAndMovesNothingAtItsAudit)
{
    db().exec("delete from BM_KM");
    db().exec("insert into BM_KM(ID,BM,MC,QC,CC,LX,QY_FLAG) values('1001','1001','现金','现金',1,'资产','T'),"
              "('1002','1002','银行存款','银行存款',1,'资产','T')");
    auto bill = std::make_unique<BillModel>(Settlement::KindOf("ZZD"));
    ASSERT_TRUE(bill->addNew());
    bill->header().setValue(0, "JBRBM", "001");
    ASSERT_TRUE(bill->header().edit(0, "ZC_KMBM", "1001"));
    ASSERT_TRUE(bill->header().edit(0, "ZR_KMBM", "1001"));
    ASSERT_TRUE(bill->header().edit(0, "JE", 500));
    prompter().clear();
    EXPECT_FALSE(bill->save());
    EXPECT_EQ(prompter().last(), "[付款帐户]与[收款款帐户]不能相同！");
    // The refused bill stays open for editing and is corrected in place.
    ASSERT_TRUE(bill->header().edit(0, "ZR_KMBM", "1002"));
    EXPECT_EQ(bill->header().value(0, "ZR_KMQC").toString(), "银行存款");
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    // ZY was never entered; the bill composes it from the names of the two accounts, the paying
    // one first.
    EXPECT_EQ(db().scalar("select ZY from ZZD_ZB where ID=?", {bill->billId()}).toString(), "转账[现金=>银行存款]");
    // A transfer moves money between own accounts and names no partner, so K01 stays at 0.
    EXPECT_DOUBLE_EQ(balance("WLYE"), 0);
}

TEST_P(SettlementBillsTest, AReceiptSettlesAnOpeningItemOnlyWithinTheOpeningYear)
{
    db().exec("insert into QCWLD_ZB(ID,RQ,SH) values('QC001',?,'T')", {QDateTime(QDate(2024, 1, 1), QTime())});
    db().exec("insert into QCWLD_MX(ID,XH,DJLX,DJID,DJRQ,DWBM,KXLX,YJS,EJS,WJS,BMBM,ZY) values"
              "('QC001',1,'期初往来余额单','QC001',?,'K01','应收账款',80,0,80,'01','上年结转')",
              {QDateTime(QDate(2024, 1, 1), QTime())});
    // The opening item was inserted by SQL, so its 80 has to be put into the balance by hand
    // before the net is worked out.
    db().exec("update BM_WLDW set YINSYE=80 where BM='K01'");
    netBalance();
    addItem({"XSD", "XS900", QDate(2023, 12, 30), 25}); // before the opening bill's year: not listed
    auto bill = newBill("SKD");
    // The date is set after newBill() has already listed items, so the list has to be loaded again
    // for the opening year to count.
    bill->header().setValue(0, "RQ", QDateTime(QDate(2024, 6, 3), QTime()));
    Settlement::LoadOpenBills(*bill);
    ASSERT_EQ(bill->lines().rowCount(), 1);
    EXPECT_EQ(bill->lines().value(0, "DJLX").toString(), "QCWLD-YS");
    EXPECT_EQ(bill->lines().value(0, "ZY").toString(), "期初往来余额-应收账款-上年结转");
    ASSERT_TRUE(bill->lines().edit(0, "XJS", 30));
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("select WJS from QCWLD_MX where ID='QC001'").toDouble(), 50);
    // 80 + 25 - 30 = 75: XS900 is not offered for settlement, but its 25 still belongs to what the
    // customer owes.
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 75);
}

TEST_P(SettlementBillsTest, AWriteOffOfACreditItemAgainstAReceivableMovesNoBalance)
{
    addItem({"XSD", "XS001", QDate(2024, 5, 1), 100});
    // A negative open amount is a credit: it brings YINSYE down to 100 - 40 = 60.
    addItem({"XSD", "XS002", QDate(2024, 5, 2), -40});
    auto bill = std::make_unique<BillModel>(Settlement::KindOf("HXD"));
    bill->setProperty("writeOffType", 3);
    ASSERT_TRUE(bill->addNew());
    EXPECT_FALSE(bill->header().edit(0, "DWBM", "K01"));
    // The first grid lists both receivables, the second only the credit item.
    ASSERT_EQ(bill->lines().rowCount(), 3);
    struct Case {
        double amount;
        bool accepted;
    };
    // -150 goes beyond the credit of 40, and 10 has the wrong sign for a credit. -40 fits: XS001
    // falls from 100 to 60 and XS002 rises from -40 to 0.
    for (const Case c : {Case{-150, false}, Case{10, false}, Case{-40, true}}) {
        // A refused audit has already dropped the lines without amount.
        int credit = -1, debit = -1;
        // The rows are looked up in each round because their numbers shift once lines are dropped.
        // XS002 also stands in the first grid, so its id would not single out the credit line; POS
        // 2 does.
        for (int row = 0; row < bill->lines().rowCount(); ++row) {
            if (bill->lines().value(row, "POS").toInt() == 2)
                credit = row;
            else if (bill->lines().value(row, "DJID").toString() == "XS001")
                debit = row;
        }
        ASSERT_GE(credit, 0);
        ASSERT_GE(debit, 0);
        bill->lines().setValue(debit, "XJS", -c.amount);
        bill->lines().setValue(credit, "XJS", c.amount);
        prompter().clear();
        EXPECT_EQ(bill->audit(), c.accepted) << c.amount << " " << prompter().last().toStdString();
    }
    EXPECT_DOUBLE_EQ(open("XSD", "XS001"), 60);
    EXPECT_DOUBLE_EQ(open("XSD", "XS002"), 0);
    // 60 as before the audit, because what leaves the receivable is made up by the credit that is
    // used.
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 60);
}

TEST_P(SettlementBillsTest, EveryKindPrintsWithItsStarterTemplate)
{
    Settlement::RegisterStarterTemplates();
    threeSales();
    for (const QString &code : Settlement::Codes()) {
        auto bill = std::make_unique<BillModel>(Settlement::KindOf(code));
        ASSERT_TRUE(bill->addNew());
        // Only the receipt gets a partner and amounts. The other kinds are laid out as empty new
        // bills, and must still give a page without problems.
        if (code == "SKD") {
            EXPECT_FALSE(bill->header().edit(0, "DWBM", "K01"));
            Settlement::AutoAllocate(*bill);
        }
        bool preview = false;
        QStringList problems;
        const Report::Document document = Settlement::Layout(*bill, &preview, &problems);
        EXPECT_GE(document.pageCount(), 1) << code.toStdString();
        // Problems are reported in two places, the list handed to Layout and the one in the
        // document, so both have to be empty.
        EXPECT_TRUE(problems.isEmpty()) << code.toStdString() << ": " << problems.join(" | ").toStdString();
        EXPECT_TRUE(document.problems.isEmpty()) << code.toStdString() << ": " << document.problems.join(" | ").toStdString();
    }
}

TEST_P(SettlementBillsTest, LoweringTheAmountReceivedGrantsTheRestAsAReduction)
{
    threeSales();
    auto bill = newBill("SKD");
    setAmount(*bill, "ZJE", 0);
    Settlement::AutoAllocate(*bill);
    ASSERT_DOUBLE_EQ(bill->header().value(0, "ZJE").toDouble(), 120);
    // The lines stay at 120 and ZJE and TJE share that sum: 100 received leaves a reduction of 20.
    // Entering a reduction works the other way round, so 5 gives 120 - 5 = 115.
    setAmount(*bill, "ZJE", 100);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "TJE").toDouble(), 20);
    setAmount(*bill, "TJE", 5);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZJE").toDouble(), 115);
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    // The customer owes nothing of the three sales: the reduction settles them as well.
    EXPECT_DOUBLE_EQ(balance("YINSYE"), 0);
    // The payment row holds the 115 received, while the sales are settled for the full 120.
    EXPECT_DOUBLE_EQ(db().scalar("select JSJE from SKD_JS where ID=?", {bill->billId()}).toDouble(), 115);
    EXPECT_DOUBLE_EQ(db().scalar("select TJE from SKD_ZB where ID=?", {bill->billId()}).toDouble(), 5);
}

TEST_P(SettlementBillsTest, TheSaveButtonKeepsLinesWithoutAmountAndPrintingDropsThem)
{
    threeSales();
    // The printing service is shared by the whole program, so a stub that reports success stands
    // in for it and is emptied again at the end.
    Settlement::services().printDocument = [](const Report::Document &, bool) { return true; };
    auto bill = newBill("SKD");
    ASSERT_TRUE(bill->lines().edit(1, "XJS", 50));
    ASSERT_TRUE(bill->save());
    EXPECT_EQ(db().scalar("select count(*) from SKD_MX where ID=?", {bill->billId()}).toInt(), 3);
    // print() also stores the bill without its two lines that have no amount, so the stored count
    // falls from 3 to 1.
    EXPECT_TRUE(bill->print());
    EXPECT_EQ(db().scalar("select count(*) from SKD_MX where ID=?", {bill->billId()}).toInt(), 1);
    EXPECT_EQ(db().scalar("select DJID from SKD_MX where ID=?", {bill->billId()}).toString(), "XS002");
    Settlement::services().printDocument = {};
}
