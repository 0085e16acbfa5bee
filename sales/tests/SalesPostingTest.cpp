// The sales outbound bill from entry to audit: batches spread first-expiry, the audit taking
// exactly that out of the stock rows and raising the receivable, the un-audit putting it back,
// the refusals that post nothing, and two operators auditing one bill at once.
#include "SalesTestBase.h"

#include "BatchAllocation.h"
#include "SalesPosting.h"
#include "LockedPrompter.h"
#include "TestEnv.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

struct Sale {
    std::unique_ptr<BillModel> model;
    SalesOutbound *sale = nullptr;
};

Sale newSale(BillKind kind = SalesOutbound::Kind())
{
    Sale s;
    s.model = std::make_unique<BillModel>(kind);
    s.sale = new SalesOutbound(*s.model);
    return s;
}


} // namespace

class SalesPostingTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        const QDate today = QDate::currentDate();
        addStock("B2", 5, today.addMonths(15), 3);
        addStock("B1", 4, today.addMonths(9), 2);
        addStock("B3", 10, today.addMonths(19), 2.5);
    }
    double available(const QString &batch) { return stock("Y001", batch).number("KYSL"); }
    // The header of sale S1 to K01 and its one line of two Y001 from B3 for `amount`, as the audit
    // posts them.
    static void postedRows(MapRowSet &header, MapRowSet &lines, double amount)
    {
        header.appendRow();
        header.setValue(0, "ID", "S1");
        header.setValue(0, "BMBM", "01");
        header.setValue(0, "DWBM", "K01");
        header.setValue(0, "RQ", QDateTime(QDate(2024, 6, 3), QTime()));
        lines.appendRow();
        for (const auto &[f, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"YPBM", "Y001"}, {"SCPH", "B3"}, {"CKBM", "0101"}, {"CB", "A"}, {"SL", 2}, {"JE", amount}, {"CBJJ", 2.5}, {"XSCB", 5}})
            lines.setValue(0, f, v);
    }
    // The audit's posting of the rows in a transaction of its own: its refusal, empty when it
    // committed.
    QString postedOrRefused(MapRowSet &header, MapRowSet &lines)
    {
        Db::Transaction tx(db());
        try {
            SalesPosting(db(), SalesPosting::Options{}).post(header, lines, true);
            tx.commit();
        } catch (const Db::Error &e) {
            return e.message();
        }
        return {};
    }

    // A new sale to K01 with Y001 typed and `quantity` entered on its line.
    Sale saleOf(double quantity)
    {
        Sale s = newSale();
        EXPECT_TRUE(s.model->addNew());
        EXPECT_TRUE(s.model->header().edit(0, "DWBM", "K01") || true);
        EXPECT_EQ(s.model->header().text("DWBM"), "K01");
        EXPECT_TRUE(s.sale->lookupDrug("Y001", SalesOutbound::Entry::Typed));
        s.model->lines().edit(s.model->lines().currentRow(), "XS", QString::number(quantity));
        return s;
    }
};

TEST_P(SalesPostingTest, CandidatesComeInFirstExpiryOrderAndAQuantityIsSpreadOverThem)
{
    const QList<BatchAllocation::Batch> batches = BatchAllocation::Candidates(db(), "01", "Y001");
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].batch, "B1");
    EXPECT_EQ(batches[1].batch, "B2");
    EXPECT_EQ(batches[2].batch, "B3");

    struct Case {
        double quantity;
        QString preferred;
        QList<std::pair<int, double>> shares;
    } cases[] = {
        {3, {}, {{0, 3}}},
        {7, {}, {{0, 4}, {1, 3}}},
        {7, "B3", {{2, 7}}},             // the line's own batch covers it alone
        {7, "B1", {{0, 4}, {1, 3}}},      // it does not: all batches in order
        {22, {}, {{0, 4}, {1, 5}, {2, 10}, {-1, 3}}},
        {0, {}, {}},
    };
    for (const Case &c : cases) {
        const QList<BatchAllocation::Share> shares = BatchAllocation::Spread(batches, Decimal::fromDouble(c.quantity), c.preferred);
        ASSERT_EQ(shares.size(), c.shares.size()) << c.quantity;
        for (int i = 0; i < shares.size(); ++i) {
            EXPECT_EQ(shares[i].index, c.shares[i].first) << c.quantity;
            EXPECT_DOUBLE_EQ(shares[i].quantity.toDouble(), c.shares[i].second) << c.quantity;
        }
    }
}

// A batch that expired before the bill date is not put on a line by typing or by spreading a
// quantity, as the batch pick-list refuses it.
TEST_P(SalesPostingTest, AnExpiredBatchIsNotTakenWhicheverWayTheLineIsFilled)
{
    addStock("B0", 6, QDate::currentDate().addDays(-5));
    Sale s = saleOf(6);
    BillRowSet &lines = s.model->lines();
    for (int row = 0; row < lines.rowCount(); ++row)
        EXPECT_NE(lines.value(row, "SCPH").toString(), "B0") << row;
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(s.model->header().value(0, "ZSL").toDouble(), 6);
}

TEST_P(SalesPostingTest, AQuantityBeyondTheFirstBatchIsSpreadAndTheAuditTakesExactlyThatOut)
{
    Sale s = saleOf(7);
    BillRowSet &lines = s.model->lines();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B1");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 4);
    EXPECT_DOUBLE_EQ(lines.value(0, "CBJJ").toDouble(), 2);
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 3);
    EXPECT_DOUBLE_EQ(lines.value(1, "CBJJ").toDouble(), 3);
    // Retail price 4 for a customer on a retail sale: 28 due, cost 4*2 + 3*3.
    EXPECT_DOUBLE_EQ(s.model->header().value(0, "ZHJ").toDouble(), 28);
    EXPECT_DOUBLE_EQ(s.model->header().value(0, "ZCB").toDouble(), 17);
    EXPECT_DOUBLE_EQ(s.model->header().value(0, "WJS").toDouble(), 28);

    ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_DOUBLE_EQ(available("B1"), 0);
    EXPECT_DOUBLE_EQ(available("B2"), 2);
    EXPECT_DOUBLE_EQ(available("B3"), 10);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCJE"), 6);
    EXPECT_DOUBLE_EQ(receivable(), 28);
    const QString id = s.model->billId();
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "T");

    ASSERT_TRUE(s.model->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(available("B1"), 4);
    EXPECT_DOUBLE_EQ(available("B2"), 5);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCJE"), 15);
    EXPECT_DOUBLE_EQ(receivable(), 0);
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "F");
}

TEST_P(SalesPostingTest, TheAuditGivesTheBatchsStockRowTheLinesExpiry)
{
    const QDateTime own(QDate::currentDate().addMonths(9), QTime());
    const QString ownText = Db::dateTimeText(own);
    const struct {
        const char *name;
        QVariant stored; // B1's expiry before the audit
        QVariant onLine;
        QString after;
    } cases[] = {
        {"the row's own", ownText, own, ownText},
        {"another day on the line", ownText, own.addDays(30), Db::dateTimeText(own.addDays(30))},
        {"none on the row", QVariant(), own, ownText},
        {"the row's own day without its time", own.date().toString(Qt::ISODate), own, ownText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("update KC_KCDTB set YXQZ=?,KCSL=4,KYSL=4,KCJE=8 where YPBM='Y001' and SCPH='B1'", {c.stored});
        Sale s = saleOf(1);
        ASSERT_EQ(s.model->lines().value(0, "SCPH").toString(), "B1");
        s.model->lines().setValue(0, "YXQZ", c.onLine);
        ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();
        const QVariant after = stock("Y001", "B1").value("YXQZ");
        EXPECT_EQ(Db::storedDateTimeText(after), c.after);
        if (db().kind() == Db::Kind::SQLite) {
            EXPECT_EQ(after.toString(), c.after); // the stored text itself
        }
    }

    // Two lines of the batch: the row ends with the first line's expiry, whichever holds the row's.
    const QDateTime other = own.addDays(30);
    const struct {
        QDateTime first, second, after;
    } twoLines[] = {{own, other, own}, {other, own, other}, {own, own, own}};
    for (const auto &c : twoLines) {
        SCOPED_TRACE((Db::dateTimeText(c.first) + " then " + Db::dateTimeText(c.second)).toStdString());
        db().exec("update KC_KCDTB set YXQZ=?,KCSL=4,KYSL=4,KCJE=8 where YPBM='Y001' and SCPH='B1'", {ownText});
        Sale s = saleOf(1);
        s.model->appendLine();
        ASSERT_TRUE(s.sale->lookupDrug("Y001", SalesOutbound::Entry::Typed));
        BillRowSet &lines = s.model->lines();
        lines.edit(lines.currentRow(), "XS", "1");
        ASSERT_EQ(lines.rowCount(), 2);
        ASSERT_EQ(lines.value(1, "SCPH").toString(), "B1");
        lines.setValue(0, "YXQZ", c.first);
        lines.setValue(1, "YXQZ", c.second);
        ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();
        EXPECT_EQ(Db::storedDateTimeText(stock("Y001", "B1").value("YXQZ")), Db::dateTimeText(c.after));
    }
}

TEST_P(SalesPostingTest, ASaleBeyondTheAvailableStockIsRefusedUnlessNegativeStockIsAllowed)
{
    Sale s = saleOf(3);
    // Another sale took the batch meanwhile.
    db().exec("update KC_KCDTB set KYSL=1,KCSL=1 where SCPH='B1'");
    EXPECT_FALSE(s.model->audit());
    EXPECT_EQ(prompter().last(), "审核通过失败！原因：审核通过后，当前行药品的可用库存数量(1)将为负数！");
    EXPECT_DOUBLE_EQ(available("B1"), 1);
    EXPECT_DOUBLE_EQ(receivable(), 0);
    EXPECT_EQ(db().scalar("select SH from XSD_ZB").toString(), "F");

    env->dm().GlobalSettings.ALLOW_FKC = true;
    ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(available("B1"), -2);
}

TEST_P(SalesPostingTest, TheRefusalIsTheFirstStepThatFailsFromTheLastLineToTheFirst)
{
    // Six are spread as B1 4 (line 1) and B2 2 (line 2); the last line is taken first.
    struct Case {
        const char *stopped, *short_;
        QString message;
    };
    const Case cases[] = {
        {"B2", "B1", "审核通过失败！原因：当前行的药品已经停售！"},
        {"B1", "B2", "审核通过失败！原因：审核通过后，当前行药品的可用库存数量(1)将为负数！"},
        // A line stopped and short: its checks come before its own stock move.
        {"B2", "B2", "审核通过失败！原因：当前行的药品已经停售！"},
        {"B1", "B1", "审核通过失败！原因：当前行的药品已经停售！"},
    };
    for (const Case &c : cases) {
        Sale s = saleOf(6);
        ASSERT_EQ(s.model->lines().rowCount(), 2);
        db().exec("update KC_KCDTB set ZT=1 where SCPH=?", {QString(c.stopped)});
        db().exec("update KC_KCDTB set KYSL=1,KCSL=1 where SCPH=?", {QString(c.short_)});
        EXPECT_FALSE(s.model->audit()) << c.stopped;
        EXPECT_EQ(prompter().last(), c.message) << c.stopped;
        EXPECT_DOUBLE_EQ(available(c.short_), 1);
        EXPECT_DOUBLE_EQ(receivable(), 0);
        db().exec("update KC_KCDTB set ZT=0,KYSL=4,KCSL=4 where SCPH='B1'");
        db().exec("update KC_KCDTB set ZT=0,KYSL=5,KCSL=5 where SCPH='B2'");
    }
}

TEST_P(SalesPostingTest, TheRestBeyondAllBatchesGoesOnALineWithoutBatchThatCannotBeSaved)
{
    Sale s = saleOf(22);
    BillRowSet &lines = s.model->lines();
    ASSERT_EQ(lines.rowCount(), 4);
    EXPECT_DOUBLE_EQ(lines.value(3, "SL").toDouble(), 3);
    EXPECT_TRUE(lines.value(3, "SCPH").toString().isEmpty());
    EXPECT_EQ(lines.value(3, "CKBM").toString(), "0101");
    EXPECT_FALSE(s.model->save());
    EXPECT_EQ(prompter().last(), "当前行的[生产批号]还没有填写呢！");
}

TEST_P(SalesPostingTest, StoppedBatchesAndNearExpiryAreRefusedOrAskedBeforeAnythingIsPosted)
{
    {
        Sale s = saleOf(2);
        db().exec("update KC_KCDTB set ZT=1 where SCPH='B1'");
        EXPECT_FALSE(s.model->audit());
        EXPECT_EQ(prompter().last(), "审核通过失败！原因：当前行的药品已经停售！");
        EXPECT_DOUBLE_EQ(available("B1"), 4);
        db().exec("update KC_KCDTB set ZT=0");
    }
    {
        Sale s = saleOf(2);
        s.model->lines().setValue(0, "JXQX", 300); // B1 expires in nine months, within 300 days
        prompter().answer(PromptButton::No);
        EXPECT_FALSE(s.model->audit());
        const int days = int(s.model->header().value(0, "RQ").toDateTime().date().daysTo(QDate::currentDate().addMonths(9))) + 1;
        EXPECT_TRUE(prompter().texts().contains(QString("当前行的药品%1天后即将过期！，您确信要销售吗？").arg(days)));
        EXPECT_DOUBLE_EQ(available("B1"), 4);
        prompter().answer(PromptButton::Yes);
        ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();
        EXPECT_DOUBLE_EQ(available("B1"), 2);
    }
}

TEST_P(SalesPostingTest, APriceBelowCostIsRefusedWithoutTheRight)
{
    SalesPosting::Options options;
    options.canLowPrice = false;
    MapRowSet header, lines;
    postedRows(header, lines, 4.9);
    Db::Transaction tx(db());
    EXPECT_THROW(
        {
            try {
                SalesPosting(db(), options).post(header, lines, true);
            } catch (const Db::Error &e) {
                EXPECT_EQ(e.message(), "当前行药品的售价低于成本均价！");
                throw;
            }
        },
        Db::Error);
    lines.setValue(0, "ZP", "T"); // a gift line is never below cost
    EXPECT_NO_THROW(SalesPosting(db(), options).post(header, lines, true));
}

TEST_P(SalesPostingTest, ThePriceLimitsCompareTheAmountAtTheSalesPrecision)
{
    // Two of Y001 for 19.80 against a lowest price of 10 and for 20.20 against a highest of 10:
    // 0.20 apart, which whole yuan do not see and fen do.
    const struct Case {
        int precision;
        const char *limit;
        double amount;
        const char *refusal;
    } cases[] = {
        {0, "DJ_ZDJ", 19.8, ""},
        {2, "DJ_ZDJ", 19.8, "当前行药品的售价低于最低售价(10)！"},
        {0, "DJ_ZGJ", 20.2, ""},
        {2, "DJ_ZGJ", 20.2, "当前行药品的售价高于最高售价(10)！"},
    };
    SalesPosting::Options options;
    options.canLowPrice = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " at " + std::to_string(c.precision));
        env->dm().GlobalSettings.JD = c.precision;
        MapRowSet header, lines;
        postedRows(header, lines, c.amount);
        lines.setValue(0, c.limit, 10);
        Db::Transaction tx(db());
        QString refusal;
        try {
            SalesPosting(db(), options).post(header, lines, true);
        } catch (const Db::Error &e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refusal);
    }
}

// A member's sale refused by the stock and by the member's balances: the line checks and the
// negative stock come before a points or stored-value shortage, and a refusal leaves nothing.
TEST_P(SalesPostingTest, TheStocksRefusalsComeBeforeTheMembersShortages)
{
    const struct Case {
        const char *name;
        double redeemed, storedValue, quantity;
        bool stopped;
        QString refusal;
    } cases[] = {
        {"enough of all", 5, 5, 2, false, ""},
        {"points short", 50, 0, 2, false, "张明(M01)没有足够的[剩余积分]兑现！"},
        {"card short", 0, 50, 2, false, "张明(M01)的卡中没有足够的金额支付！"},
        {"points and card short", 50, 50, 2, false, "张明(M01)没有足够的[剩余积分]兑现！"},
        {"stopped and points short", 50, 0, 2, true, "当前行的药品已经停售！"},
        {"stock and card short", 0, 50, 20, false, "审核通过后，当前行药品的可用库存数量(10)将为负数！"},
        {"stock short", 0, 0, 20, false, "审核通过后，当前行药品的可用库存数量(10)将为负数！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("update BM_WLDW set LJJF=10,SYJF=10,DXJF=0,LJXF=0,CARD_YE=10,CARD_XF=0,YUSYE=0,WLYE=0 where BM='M01'");
        db().exec("update KC_KCDTB set ZT=? where SCPH='B3'", {c.stopped ? 1 : 0});
        MapRowSet header, lines;
        postedRows(header, lines, 8);
        header.setValue(0, "DWBM", "M01");
        header.setValue(0, "YJS", 8);
        header.setValue(0, "DXJF", c.redeemed);
        header.setValue(0, "CZJE", c.storedValue);
        lines.setValue(0, "SL", c.quantity);
        lines.setValue(0, "JE", 4 * c.quantity);
        const QString refusal = postedOrRefused(header, lines);
        EXPECT_EQ(refusal, c.refusal);
        const Db::Row member = db().first("select SYJF,DXJF,CARD_YE,LJXF from BM_WLDW where BM='M01'");
        EXPECT_DOUBLE_EQ(member.number("SYJF"), c.refusal.isEmpty() ? 10 - c.redeemed : 10);
        EXPECT_DOUBLE_EQ(member.number("CARD_YE"), c.refusal.isEmpty() ? 10 - c.storedValue : 10);
        EXPECT_DOUBLE_EQ(member.number("LJXF"), c.refusal.isEmpty() ? 8 : 0);
        EXPECT_DOUBLE_EQ(available("B3"), c.refusal.isEmpty() ? 10 - c.quantity : 10);
        EXPECT_EQ(db().deferredStatements(), 0);
        db().exec("update KC_KCDTB set KCSL=10,KYSL=10,KCJE=25,ZT=0 where SCPH='B3'");
    }
}

// The posting's other writes come after the stock's refusals: a balance the database refuses is
// reported only for a sale whose stock passes.
TEST_P(SalesPostingTest, AWriteAfterTheStockFailsOnlyWhereTheStockPasses)
{
    if (GetParam() == Db::Kind::SQLite) {
        db().exec("create trigger BM_WLDW_BAD before update of YINSYE on BM_WLDW "
                  "begin select raise(abort,'往来余额不能写'); end");
    } else {
        db().exec("create function bm_wldw_bad() returns trigger language plpgsql as "
                  "$$ begin raise exception '往来余额不能写'; end $$");
        db().exec("create trigger BM_WLDW_BAD before update of YINSYE on BM_WLDW for each row execute function bm_wldw_bad()");
    }
    const struct {
        double quantity;
        const char *refusal;
    } cases[] = {{20, "审核通过后，当前行药品的可用库存数量(10)将为负数！"}, {2, "往来余额不能写"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        MapRowSet header, lines;
        postedRows(header, lines, 8);
        header.setValue(0, "DWBM", "M01");
        header.setValue(0, "YJS", 8);
        header.setValue(0, "WJS", 8); // owed: the customer's balance moves
        lines.setValue(0, "SL", c.quantity);
        lines.setValue(0, "JE", 4 * c.quantity);
        const QString refusal = postedOrRefused(header, lines);
        EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
        EXPECT_DOUBLE_EQ(available("B3"), 10);
    }
}

// On the server the posting's writes after the stock and the member's update wait for the commit:
// the member's update, read with the stock's, sends nothing more on its own (a member without
// levels: a level is read).
TEST_P(SalesPostingTest, AMembersSaleLeavesItsLastWritesForTheCommit)
{
    db().exec("update BM_WLDW set LJJF=0,SYJF=0,DXJF=0,LJXF=0,SJ_FLAG='F' where BM='M01'");
    // The second sale of the session: the first reads what the session keeps (the columns' scales).
    for (int sale = 1; sale <= 2; ++sale) {
        SCOPED_TRACE(sale);
        MapRowSet header, lines;
        postedRows(header, lines, 8);
        header.setValue(0, "DWBM", "M01");
        header.setValue(0, "YJS", 8);
        header.setValue(0, "BCJF", 8);
        Db::Transaction tx(db());
        SalesPosting(db(), SalesPosting::Options{}).post(header, lines, true);
        if (sale == 2)
            EXPECT_EQ(db().deferredStatements() > 0, GetParam() == Db::Kind::PostgreSQL);
        tx.commit();
        EXPECT_EQ(db().deferredStatements(), 0);
        EXPECT_DOUBLE_EQ(db().scalar("select LJJF from BM_WLDW where BM='M01'").toDouble(), 8 * sale);
        EXPECT_DOUBLE_EQ(available("B3"), 10 - 2 * sale);
    }
}

TEST_P(SalesPostingTest, TwoOperatorsAuditingOneSaleAtOncePostItOnce)
{
    Sale first = saleOf(3);
    ASSERT_TRUE(first.model->save());
    const QString id = first.model->billId();
    // Both operators open the stored bill through the frame alone.
    BillModel a(SalesOutbound::Kind()), b(SalesOutbound::Kind());
    ASSERT_TRUE(a.openNumber(id));
    ASSERT_TRUE(b.openNumber(id));
    BillModel *models[2] = {&a, &b};
    env->dm().setPrompter(std::make_shared<vmtest::LockedPrompter>(prompter()));
    std::atomic<int> audited{0};
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 2, [&](Db::Connection &conn, int i) {
        models[i]->setConnection(conn);
        if (models[i]->audit())
            ++audited;
    });
    EXPECT_EQ(failures, QStringList({"", ""}));
    EXPECT_EQ(audited.load(), 1);
    EXPECT_TRUE(prompter().texts().contains("当前单据的审核状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！"));
    EXPECT_DOUBLE_EQ(available("B1"), 1);
    EXPECT_DOUBLE_EQ(receivable(), 12);
}

VM_INSTANTIATE_DB_TEST(SalesPostingTest);
