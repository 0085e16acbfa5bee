// The stock-line rule: append or change by key, the average cost, the negative-stock refusal and
// the columns a bill copies.
#include "StockBillTest.h"

#include "Rounding.h"

#include <QThread>

#include <atomic>

namespace {

const StockPosting::Rules kStrict{false, 2, {}};
const StockPosting::Rules kNegativeAllowed{true, 2, {}};

StockPosting::StockMove move(double quantity, double amount, const QString &batch = QStringLiteral("B1"))
{
    StockPosting::StockMove m;
    m.department = QStringLiteral("01");
    m.warehouseCode = QStringLiteral("0101");
    m.warehouseName = QStringLiteral("主仓库");
    m.drugCode = QStringLiteral("Y001");
    m.batch = batch;
    m.quantity = quantity;
    m.amount = amount;
    return m;
}

} // namespace

class StockPostingTest : public vmtest::StockBillTest {
protected:
    Db::Row stockRow(const QString &batch = QStringLiteral("B1")) { return stock(QStringLiteral("Y001"), batch); }
    int rowCount() { return db().scalar("select count(*) from KC_KCDTB").toInt(); }
};

TEST_P(StockPostingTest, FirstPostingAppendsTheRowWithItsCostAndCopiedColumns)
{
    StockPosting::StockMove m = move(10, 25);
    m.copied = {{"DWBM", "G01"}, {"DWMC", "供货商甲"}, {"RKRQ", "2024-03-05 00:00:00"}, {"YXQX", "730"},
                {"YXQZ", QDateTime(QDate(2026, 1, 31), QTime(0, 0))}, {"HWBH", "A-01"}, {"BZ", "首批"}};
    const StockPosting::PostedRow p = StockPosting::PostLine(db(), m, true, "审核通过", kStrict);
    EXPECT_TRUE(p.appended);
    EXPECT_DOUBLE_EQ(p.availableBefore, 0);

    const Db::Row r = stockRow();
    ASSERT_GT(r.count(), 0);
    EXPECT_EQ(r.text("CKMC"), "主仓库");
    EXPECT_DOUBLE_EQ(r.number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(r.number("KYSL"), 10);
    EXPECT_DOUBLE_EQ(r.number("KCJE"), 25);
    EXPECT_DOUBLE_EQ(r.number("CBJJ"), 2.5);
    EXPECT_DOUBLE_EQ(r.number("YDSL"), 0);
    EXPECT_EQ(r.integer("ZT"), 0);
    EXPECT_EQ(r.text("DWMC"), "供货商甲");
    EXPECT_EQ(r.dateTime("RKRQ").date(), QDate(2024, 3, 5));
    EXPECT_EQ(r.dateTime("YXQZ").date(), QDate(2026, 1, 31));
    EXPECT_EQ(r.integer("YXQX"), 730);
    EXPECT_EQ(r.text("HWBH"), "A-01");
    EXPECT_TRUE(r.isNull("SCRQ")); // not copied, not set
}

TEST_P(StockPostingTest, LaterPostingsAddToTheRowAndAverageTheCost)
{
    StockPosting::StockMove first = move(10, 20);
    first.copied = {{"HWBH", "A-01"}, {"BZ", "首批"}};
    StockPosting::PostLine(db(), first, true, "审核通过", kStrict);
    StockPosting::StockMove second = move(5, 16);
    second.copied = {{"HWBH", "B-02"}, {"BZ", QString()}}; // an empty line value clears the row's
    const StockPosting::PostedRow p = StockPosting::PostLine(db(), second, true, "审核通过", kStrict);

    EXPECT_FALSE(p.appended);
    EXPECT_DOUBLE_EQ(p.availableBefore, 10);
    const Db::Row r = stockRow();
    EXPECT_EQ(rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.number("KCSL"), 15);
    EXPECT_DOUBLE_EQ(r.number("KCJE"), 36);
    EXPECT_DOUBLE_EQ(r.number("CBJJ"), 2.4);
    EXPECT_EQ(r.text("HWBH"), "B-02");
    EXPECT_TRUE(r.isNull("BZ"));

    // Rounded half away from zero to the price decimals: 10 / 3 = 3.333...
    StockPosting::PostLine(db(), move(3, 10, "B2"), true, "审核通过", kStrict);
    EXPECT_DOUBLE_EQ(stockRow("B2").number("CBJJ"), 3.33);
    StockPosting::PostLine(db(), move(8, 5, "B3"), true, "审核通过", kStrict);
    EXPECT_DOUBLE_EQ(stockRow("B3").number("CBJJ"), 0.63); // 0.625
    EXPECT_EQ(rowCount(), 3);
}

TEST_P(StockPostingTest, TakingEverythingOutKeepsTheLastCostAndTheRow)
{
    StockPosting::PostLine(db(), move(4, 10), true, "审核通过", kStrict);
    const StockPosting::PostedRow p = StockPosting::PostLine(db(), move(4, 10), false, "取消审核", kStrict);
    EXPECT_DOUBLE_EQ(p.KCSL, 0);
    const Db::Row r = stockRow();
    ASSERT_GT(r.count(), 0);
    EXPECT_DOUBLE_EQ(r.number("KYSL"), 0);
    EXPECT_DOUBLE_EQ(r.number("KCJE"), 0);
    EXPECT_DOUBLE_EQ(r.number("CBJJ"), 2.5);
}

TEST_P(StockPostingTest, AvailableQuantityBelowZeroIsRefusedUnlessAllowed)
{
    struct Case {
        const char *name;
        std::vector<double> before; // quantities added first
        double out;
        bool allowed;
        const char *refusal; // empty: passes
    } cases[] = {
        {"down to exactly zero", {10}, 10, false, ""},
        {"decimals that sum to zero", {0.1, 0.2}, 0.3, false, ""},
        {"one too many", {10}, 11, false, "取消审核后，当前行药品的可用库存数量(10)将为负数！"},
        {"decimal quantity before", {2.5}, 3, false, "取消审核后，当前行药品的可用库存数量(2.5)将为负数！"},
        {"no row yet", {}, 1, false, "取消审核后，当前行药品的可用库存数量(0)将为负数！"},
        {"negative stock allowed", {10}, 11, true, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString batch = QString("N%1").arg(++n);
        for (double q : c.before)
            StockPosting::PostLine(db(), move(q, q * 2, batch), true, "审核通过", kStrict);
        Db::Transaction tx(db());
        try {
            StockPosting::PostLine(db(), move(c.out, c.out * 2, batch), false, "取消审核",
                                   c.allowed ? kNegativeAllowed : kStrict);
            EXPECT_STREQ(c.refusal, "");
            tx.commit();
        } catch (const Db::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
    }
    EXPECT_DOUBLE_EQ(stockRow("N3").number("KYSL"), 10); // the refused posting was rolled back
    EXPECT_DOUBLE_EQ(stockRow("N6").number("KYSL"), -1);
    EXPECT_DOUBLE_EQ(stockRow("N6").number("CBJJ"), 2); // KCSL below 0: the cost stays
}

TEST_P(StockPostingTest, LentAndBorrowedCountsMoveWithTheLine)
{
    StockPosting::StockMove m = move(10, 30);
    m.lentOut = 2;
    m.borrowedIn = 3;
    StockPosting::PostLine(db(), m, true, "审核通过", kStrict);
    Db::Row r = stockRow();
    EXPECT_DOUBLE_EQ(r.number("JCSL"), 2);
    EXPECT_DOUBLE_EQ(r.number("JRSL"), 3);
    EXPECT_DOUBLE_EQ(r.number("KYSL"), 10);
    StockPosting::PostLine(db(), m, false, "取消审核", kStrict);
    r = stockRow();
    EXPECT_DOUBLE_EQ(r.number("JCSL"), 0);
    EXPECT_DOUBLE_EQ(r.number("JRSL"), 0);
}

TEST_P(StockPostingTest, KeysTellRowsApartAndAnEmptyBatchIsAKey)
{
    StockPosting::PostLine(db(), move(1, 1, QString()), true, "审核通过", kStrict);
    StockPosting::PostLine(db(), move(2, 2, QString("")), true, "审核通过", kStrict);
    StockPosting::StockMove other = move(5, 5, QString());
    other.warehouseCode = "0102";
    StockPosting::PostLine(db(), other, true, "审核通过", kStrict);
    EXPECT_EQ(rowCount(), 2);
    EXPECT_DOUBLE_EQ(stockRow("").number("KCSL"), 3);
}

TEST_P(StockPostingTest, RefusesColumnsThatAreNotCopied)
{
    StockPosting::StockMove m = move(1, 1);
    m.copied = {{"KCSL", 99}};
    EXPECT_THROW(StockPosting::PostLine(db(), m, true, "审核通过", kStrict), std::invalid_argument);
    m.copied = {{"BZ=BZ;drop table KC_KCDTB;--", "x"}};
    EXPECT_THROW(StockPosting::PostLine(db(), m, true, "审核通过", kStrict), std::invalid_argument);
}

TEST_P(StockPostingTest, ClinicDepartmentsKeepTheirStockUnderTheParent)
{
    db().exec("insert into BM_BM(BM,MC,LX,FL) values('T1','总店','自营','*'),('T101','内科','科室','T1'),"
              "('T2','分店','加盟','*')");
    EXPECT_EQ(StockPosting::StockDepartment(db(), "T101"), "T1");
    EXPECT_EQ(StockPosting::StockDepartment(db(), "T2"), "T2");
    EXPECT_EQ(StockPosting::StockDepartment(db(), "99"), "99");
}

TEST_P(StockPostingTest, TheListsHaveTheirIndexes)
{
    const QString sql = GetParam() == Db::Kind::SQLite
                            ? "select count(*) from sqlite_master where type='index' and tbl_name='KC_KCDTB' and name like 'INDEX_KC_KCDTB_%'"
                            : "select count(*) from pg_indexes where tablename='kc_kcdtb' and indexname like 'index_kc_kcdtb_%'";
    EXPECT_EQ(db().scalar(sql).toInt(), 2);
}

TEST_P(StockPostingTest, EightConnectionsAppendingOneKeyAtOnceKeepEveryPosting)
{
    // Each transaction holds its row for a while, so the others queue on the key's insert and
    // update; none may make a second row or lose its amounts.
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 8, [](Db::Connection &conn, int i) {
        StockPosting::PostLine(conn, move(i + 1, 2.5 * (i + 1)), true, "审核通过", kStrict);
    });
    EXPECT_EQ(failures, QStringList(8, QString()));
    EXPECT_EQ(rowCount(), 1);
    const Db::Row r = stockRow();
    EXPECT_DOUBLE_EQ(r.number("KCSL"), 36);
    EXPECT_DOUBLE_EQ(r.number("KYSL"), 36);
    EXPECT_DOUBLE_EQ(r.number("KCJE"), 90);
    EXPECT_DOUBLE_EQ(r.number("CBJJ"), 2.5);
}

TEST_P(StockPostingTest, BillsOfTheSameRowsInOtherOrdersQueueInsteadOfDeadlocking)
{
    // Eight bills of the same four batches, each with its lines in another order, all at once and
    // again after the rows were rewritten (the table's order then differs from the keys').
    const QStringList batches{"B1", "B2", "B3", "B4"};
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        const QStringList failures = vmtest::runConcurrently(env->database().params(), 8, [&](Db::Connection &conn, int i) {
            std::vector<StockPosting::StockMove> lines;
            for (int k = 0; k < 4; ++k)
                lines.push_back(move(1, 2, batches[i % 2 ? 3 - (k + i) % 4 : (k + i) % 4]));
            StockPosting::PostLines(conn, lines, true, "审核通过", kStrict);
        }, 50);
        EXPECT_EQ(failures, QStringList(8, QString())) << "round " << round;
    }
    for (const QString &b : batches)
        EXPECT_DOUBLE_EQ(stockRow(b).number("KCSL"), 8 * rounds) << b.toStdString();
}

TEST_P(StockPostingTest, ABillsLinesOfOneRowPostTogetherAndEachSeesTheRowItLeft)
{
    StockPosting::StockMove a1 = move(10, 25), a2 = move(5, 10), other = move(3, 3, "B2");
    a1.copied = {{"HWBH", "A-01"}, {"BZ", "一"}};
    a2.copied = {{"HWBH", "A-02"}};
    const auto posted = StockPosting::PostLines(db(), {a1, other, a2}, true, "审核通过", kStrict);
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_TRUE(posted[0].appended);
    EXPECT_TRUE(posted[1].appended);
    EXPECT_FALSE(posted[2].appended);
    EXPECT_DOUBLE_EQ(posted[0].KCSL, 10);
    EXPECT_DOUBLE_EQ(posted[0].CBJJ, 2.5);
    EXPECT_DOUBLE_EQ(posted[2].availableBefore, 10);
    EXPECT_DOUBLE_EQ(posted[2].KCSL, 15);
    EXPECT_DOUBLE_EQ(posted[2].CBJJ, 2.33);
    const Db::Row r = stockRow();
    EXPECT_DOUBLE_EQ(r.number("KCSL"), 15);
    EXPECT_DOUBLE_EQ(r.number("KCJE"), 35);
    EXPECT_DOUBLE_EQ(r.number("CBJJ"), 2.33);
    EXPECT_EQ(r.text("HWBH"), "A-02"); // the later line's copy wins
    EXPECT_EQ(r.text("BZ"), "一");     // a column the later line does not copy stays
    EXPECT_DOUBLE_EQ(stockRow("B2").number("KCSL"), 3);
    EXPECT_EQ(rowCount(), 2);
}

// Every bill posts through one long update over arrays: planned anew for each bill's values, it
// would cost the server more than running it, so after its first runs it keeps one plan.
TEST_P(StockPostingTest, TheServerKeepsOnePlanOfTheStockUpdateWhateverTheBillsLength)
{
    const bool server = db().kind() == Db::Kind::PostgreSQL;
    if (server) { // statistics of a stocked table, on which a plan for each bill's own rows looks cheaper
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                  "select '01','0101','主仓库','Z'||n,'B1',1,1,0,0,0,1,1,0 from generate_series(1,20000) n");
        db().exec("analyze KC_KCDTB");
    }
    for (int i = 0; i < 10; ++i) {
        std::vector<StockPosting::StockMove> lines;
        for (int n = 0; n <= i % 4; ++n)
            lines.push_back(move(1 + n, 2, QStringLiteral("B%1").arg(n)));
        StockPosting::PostLines(db(), lines, true, "审核通过", kStrict);
    }
    EXPECT_DOUBLE_EQ(stockRow("B0").number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(stockRow("B3").number("KCSL"), 8);
    if (!server)
        return;
    const Db::Row r = db().first("select count(*) as N,coalesce(sum(generic_plans),0) as G from pg_prepared_statements "
                                 "where statement like '%update KC_KCDTB k set KCSL=%'");
    EXPECT_EQ(r.integer("N"), 1);
    EXPECT_GT(r.integer("G"), 0);
}

TEST_P(StockPostingTest, ABillsRefusalNamesItsFirstLineBelowZero)
{
    StockPosting::PostLine(db(), move(5, 10), true, "审核通过", kStrict);
    Db::Transaction tx(db());
    try {
        // B1: 5 -> 2 -> -2 on the second line; B9 would go below zero only on the third.
        StockPosting::PostLines(db(), {move(3, 6), move(4, 8), move(1, 1, "B9")}, false, "取消审核", kStrict);
        FAIL();
    } catch (const Db::Error &e) {
        EXPECT_EQ(e.message(), StockPosting::NegativeStockMessage("取消审核", 2));
    }
    tx.rollback();
    EXPECT_DOUBLE_EQ(stockRow().number("KYSL"), 5);
}

TEST_P(StockPostingTest, ACostKeptThroughALineThatEmptiesTheRowIsTheRowsCost)
{
    StockPosting::PostLine(db(), move(2, 14), true, "审核通过", kStrict); // CBJJ 7
    StockPosting::PostLine(db(), move(2, 14), false, "取消审核", kStrict); // empty, CBJJ stays 7
    // In: 4 at 3 (cost 3), then out again: the row ends empty with the cost of the first line.
    const auto posted = StockPosting::PostLines(db(), {move(4, 12), move(-4, -12)}, true, "审核通过", kStrict);
    EXPECT_DOUBLE_EQ(posted[0].CBJJ, 3);
    EXPECT_DOUBLE_EQ(posted[1].CBJJ, 3);
    EXPECT_DOUBLE_EQ(posted[1].KCSL, 0);
    EXPECT_DOUBLE_EQ(stockRow().number("CBJJ"), 3);
    // A half the database would round up on its exact decimals is rounded as the program does.
    StockPosting::PostLine(db(), move(4, 10.7, "H1"), true, "审核通过", kStrict);
    EXPECT_DOUBLE_EQ(stockRow("H1").number("CBJJ"), DMForm::RoundTo(2, QString(), 10.7 / 4));
}

VM_INSTANTIATE_DB_TEST(StockPostingTest);

// The server's update finds each row by the version its lock took: a row another bill changed
// after the update began (and before it could lock the row) is posted all the same, onto that
// bill's change.
TEST_P(StockPostingTest, ARowChangedByAnotherBillWhileTheUpdateWaitedForItIsPostedOntoThatChange)
{
    if (db().kind() != Db::Kind::PostgreSQL)
        GTEST_SKIP() << "the file kind's transaction holds the whole database";
    StockPosting::PostLines(db(), {move(10, 20), move(10, 20, "B2")}, true, "审核通过", kStrict);
    std::vector<StockPosting::PostedRow> posted;
    std::atomic<bool> changed{false};
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 2, [&](Db::Connection &conn, int i) {
        if (i == 0) { // holds B1 changed until it commits
            conn.exec("update KC_KCDTB set KCSL=KCSL+5,KYSL=KYSL+5,KCJE=KCJE+15 where SCPH='B1'");
            changed = true;
            return;
        }
        // Begins while the other holds B1 (or, on a slow machine, after it committed: the same end).
        while (!changed)
            QThread::msleep(1);
        posted = StockPosting::PostLines(conn, {move(-4, -8, "B2"), move(-4, -8)}, true, "审核通过", kStrict);
    }, 300);
    EXPECT_EQ(failures, QStringList(2, QString()));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_FALSE(posted[1].appended);
    EXPECT_DOUBLE_EQ(posted[1].availableBefore, 15) << "the row as the other bill left it";
    EXPECT_DOUBLE_EQ(posted[1].KCSL, 11);
    EXPECT_DOUBLE_EQ(posted[1].CBJJ, 2.45);
    const Db::Row b1 = stockRow();
    EXPECT_DOUBLE_EQ(b1.number("KCSL"), 11);
    EXPECT_DOUBLE_EQ(b1.number("KYSL"), 11);
    EXPECT_DOUBLE_EQ(b1.number("KCJE"), 27);
    EXPECT_DOUBLE_EQ(b1.number("CBJJ"), 2.45);
    EXPECT_DOUBLE_EQ(stockRow("B2").number("KCSL"), 6);
    EXPECT_EQ(rowCount(), 2);
}
