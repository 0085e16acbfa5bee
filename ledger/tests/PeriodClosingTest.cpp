// The month-end closing of profit and loss and its undo.
#include "BookData.h"

#include "PeriodClosing.h"

#include <QRegularExpression>

using namespace bookdata;
using PeriodClosing::Month;

// Each test starts with March 2024 as the open month, writes audited vouchers with voucher(), runs
// PeriodClosing::Close or Undo and compares the stored rows as text. closings() shows the vouchers
// a closing wrote and period() the month the books stand on. Both are read from the tables again,
// so the tests check what was stored and not only the returned count. Close must be given the
// month that is open, which is why the order of the calls matters in all tests that close more
// than once.
class PeriodClosingTest : public BookTest {
protected:
    PeriodClosingTest() : BookTest(false) {}
    void SetUp() override
    {
        BookTest::SetUp();
        // The base may leave env null; the database must not be touched then.
        if (!env)
            return;
        livePeriod(db(), 2024, 3);
    }
    // The summary is derived from the same month that is passed in, so request({2024, 12}) carries
    // December's text without a second argument. "0012" reappears in the voucher numbers, and
    // "3131" receives the counter-entries.
    PeriodClosing::Request request(const Month &m = {2024, 3})
    {
        return {m, S("转"), PeriodClosing::DefaultSummary(m.month), "0012", S("张会计"), "3131"};
    }
    // The closing vouchers as "ID|SSNY|PZZ|RQ" and their lines as "XH KMBM KMQC debit/credit ZY".
    QStringList closings()
    {
        QStringList out;
        // The condition on SSNY keeps out vouchers of type JZ that a test wrote itself, such as V7
        // below. Ordering by ID gives the order of writing, as the serial is the end of the
        // number.
        for (const Db::Row &h : db().select("select * from JZPZ_ZB where DJLX='JZ' and SSNY is not null order by ID")) {
            // The fifth field is SH, ZDR and SHR run together, for example "T张会计张会计"; the last is
            // PZH, which equals the ID for closing vouchers.
            out << h.text("ID") + "|" + h.text("SSNY") + "|" + h.text("PZZ") + "|" + h.dateTime("RQ").date().toString(Qt::ISODate)
                       + "|" + h.text("SH") + h.text("ZDR") + h.text("SHR") + "|" + h.text("PZH");
            for (const Db::Row &l : db().select("select * from JZPZ_MX where ID=? order by XH", {h.text("ID")})) {
                // An empty amount prints as 0.00 just like a stored zero. Where the difference
                // matters, a test has to ask isNull, as the one on the seven categories does.
                out << QString::number(l.integer("XH")) + " " + l.text("KMBM") + " " + l.text("KMQC") + " "
                           + QString::number(l.number("JFJE"), 'f', 2) + "/" + QString::number(l.number("DFJE"), 'f', 2) + " "
                           + l.text("ZY");
            }
        }
        return out;
    }
    QString period()
    {
        const Db::Row r = db().first("select QYND,DQYF,QYYF from GG_XTBL");
        return QString("%1-%2-%3").arg(r.integer("QYND")).arg(r.integer("DQYF")).arg(r.integer("QYYF"));
    }
};

TEST_P(PeriodClosingTest, WritesOneVoucherPerCategoryWithBalancesAndMovesTheMonth)
{
    // 5101 ends with 1000 credit less the 100 debit of V2, so 900.00 is written on its debit side
    // to empty it.
    voucher(db(), "V1", {2024, 3, 5}, {{"1001", 1000}, {"5101", 0, 1000}});
    voucher(db(), "V2", {2024, 3, 9}, {{"5101", 100}, {"1001", 0, 100}});
    // Two full names under one code are two groups; an income account with a net debit is
    // written as a negative debit.
    voucher(db(), "V3", {2024, 3, 10}, {{"5301", 0, 50, "营业外收入 - 甲"}, {"5301", 80, 0, "营业外收入 - 乙"}, {"1001", 0, 30}});
    // The account path has two levels; the closing line must name the deepest one, 5502001.
    voucher(db(), "V4", {2024, 3, 31}, {{"5502,5502001", 300.5}, {"1001", 0, 300.5}});
    // Left out: unaudited, another month, and the month's closing vouchers.
    voucher(db(), "V5", {2024, 3, 12}, {{"5401", 77}, {"1001", 0, 77}}, false);
    // The first day after the month, so a range that includes its end one day too far would show
    // up here.
    voucher(db(), "V6", {2024, 4, 1}, {{"5401", 66}, {"1001", 0, 66}});
    voucher(db(), "V7", {2024, 3, 31}, {{"5701", 55}, {"3131", 0, 55}}, true, "JZ");

    // The count is of vouchers written: one each for 营业收入, 其它收益 and 期间费用. Categories without a
    // balance add none.
    EXPECT_EQ(PeriodClosing::Close(db(), request()), 3);

    // The prefix is the last day of the month as yymmdd (240331), the operator 0012 and the digit
    // 8; a five-digit serial follows.
    const QString p = "24033100128";
    // In the second voucher the profit line is the sum of its groups, 50.00 - 80.00 = -30.00, and
    // stays on the credit side with its sign. 乙 comes before 甲 although V3 lists them the other
    // way round, so line order does not follow the vouchers.
    EXPECT_EQ(closings().join('\n').toStdString(), QStringList({
                              p + "00001|20243|" + S("转") + "|2024-03-31|T" + S("张会计张会计") + "|" + p + "00001",
                              S("1 5101 5101 900.00/0.00 结转3月份损益-营业收入"),
                              S("2 3131 本年利润 0.00/900.00 结转3月份损益-营业收入"),
                              p + "00002|20243|" + S("转") + "|2024-03-31|T" + S("张会计张会计") + "|" + p + "00002",
                              S("1 5301 营业外收入 - 乙 -80.00/0.00 结转3月份损益-其它收益"),
                              S("2 5301 营业外收入 - 甲 50.00/0.00 结转3月份损益-其它收益"),
                              S("3 3131 本年利润 0.00/-30.00 结转3月份损益-其它收益"),
                              p + "00003|20243|" + S("转") + "|2024-03-31|T" + S("张会计张会计") + "|" + p + "00003",
                              S("1 5502001 5502001 0.00/300.50 结转3月份损益-期间费用"),
                              S("2 3131 本年利润 300.50/0.00 结转3月份损益-期间费用"),
                          }).join('\n').toStdString());
    EXPECT_EQ(period(), "2024-4-1");
    // XH 2 of the first voucher is the line on the profit account. A code of one level fills KM1BM
    // alone, and the deeper levels must be null.
    const Db::Row last = db().first("select KM1BM,KM2BM,KM3BM from JZPZ_MX where ID=? and XH=2", {p + "00001"});
    EXPECT_EQ(last.text("KM1BM"), "3131");
    EXPECT_TRUE(last.isNull("KM2BM") && last.isNull("KM3BM"));
}

// One audited movement on an account of each of the seven categories: the income ones are
// reversed on the debit side, the expense ones (成本 and 营业成本及税金 among them) on the
// credit side, each with the counter-entry on 本年利润; the side not used stays empty.
TEST_P(PeriodClosingTest, EveryCategoryIsReversedOnItsOwnSide)
{
    voucher(db(), "V1", {2024, 3, 5}, {{"1001", 1000}, {"5101", 0, 1000}}); // 营业收入
    voucher(db(), "V2", {2024, 3, 6}, {{"1001", 200}, {"5301", 0, 200}});   // 其它收益
    voucher(db(), "V3", {2024, 3, 7}, {{"4101", 300}, {"1001", 0, 300}});   // 成本
    voucher(db(), "V4", {2024, 3, 8}, {{"5401", 400}, {"1001", 0, 400}});   // 营业成本及税金
    voucher(db(), "V5", {2024, 3, 9}, {{"5501", 50}, {"1001", 0, 50}});     // 期间费用
    voucher(db(), "V6", {2024, 3, 10}, {{"5601", 60}, {"1001", 0, 60}});    // 其它损失
    voucher(db(), "V7", {2024, 3, 11}, {{"5701", 70}, {"1001", 0, 70}});    // 所得税
    // Seven categories with one balance each give seven vouchers. They are numbered by category
    // and not by account code: 4101 comes third, after 5301.
    EXPECT_EQ(PeriodClosing::Close(db(), request()), 7);

    QStringList out;
    for (const Db::Row &l : db().select("select M.* from JZPZ_MX M,JZPZ_ZB Z where M.ID=Z.ID and Z.DJLX='JZ' order by M.ID,M.XH")) {
        // Both columns are tested for null, so a line with two amounts or none prints "?" and
        // matches no expected text.
        const bool debit = !l.isNull("JFJE"), credit = !l.isNull("DFJE");
        // The last digit of the ID is enough to tell seven vouchers apart. section('-', 1) drops
        // "结转3月份损益" and leaves the category.
        out << l.text("ID").right(1) + " " + l.text("KMBM") + (debit == credit ? " ? " : debit ? " D " : " C ")
                   + QString::number(debit ? l.number("JFJE") : l.number("DFJE"), 'f', 2) + " " + l.text("ZY").section('-', 1);
    }
    EXPECT_EQ(out, QStringList({S("1 5101 D 1000.00 营业收入"), S("1 3131 C 1000.00 营业收入"),
                                S("2 5301 D 200.00 其它收益"), S("2 3131 C 200.00 其它收益"),
                                S("3 4101 C 300.00 成本"), S("3 3131 D 300.00 成本"),
                                S("4 5401 C 400.00 营业成本及税金"), S("4 3131 D 400.00 营业成本及税金"),
                                S("5 5501 C 50.00 期间费用"), S("5 3131 D 50.00 期间费用"),
                                S("6 5601 C 60.00 其它损失"), S("6 3131 D 60.00 其它损失"),
                                S("7 5701 C 70.00 所得税"), S("7 3131 D 70.00 所得税")}));
}

TEST_P(PeriodClosingTest, BalancesThatCancelOutStillGiveAVoucherAndCentsAreExact)
{
    // 0.10 + 0.20 against 0.30 is no balance at all, however the sums are stored.
    voucher(db(), "V1", {2024, 3, 2}, {{"5501", 0.1}, {"5501", 0.2}, {"5501", 0, 0.3}, {"1001", 0, 0}});
    // The category sums to zero, but 5502 and 5503 each hold 100.00 and must still be emptied. The
    // voucher is therefore written, with a profit line of 0.00.
    voucher(db(), "V2", {2024, 3, 3}, {{"5502", 100}, {"5503", 0, 100}});
    EXPECT_EQ(PeriodClosing::Close(db(), request()), 1);
    // mid(1) skips the header line. 5501 is absent: added as doubles, 0.1 + 0.2 - 0.3 leaves a
    // tiny remainder that would have produced a line of 0.00.
    EXPECT_EQ(closings().mid(1).join('\n').toStdString(), QStringList({S("1 5502 5502 0.00/100.00 结转3月份损益-期间费用"),
                                              S("2 5503 5503 0.00/-100.00 结转3月份损益-期间费用"),
                                              S("3 3131 本年利润 0.00/0.00 结转3月份损益-期间费用")}).join('\n').toStdString());
}

TEST_P(PeriodClosingTest, DecemberMovesToJanuaryAndTheUndoComesBack)
{
    // Replaces the March period that SetUp made.
    livePeriod(db(), 2024, 12, 7);
    voucher(db(), "V1", {2024, 12, 20}, {{"1001", 10}, {"5101", 0, 10}});
    EXPECT_EQ(PeriodClosing::Close(db(), request({2024, 12})), 1);
    EXPECT_EQ(period(), "2025-1-1");
    // The month is not padded: December gives "202412" where March gives "20243".
    EXPECT_EQ(db().scalar("select SSNY from JZPZ_ZB where DJLX='JZ'").toString(), "202412");

    // Undo takes the month that is open now, January 2025, and reopens the one before it. It
    // returns the number of vouchers removed.
    EXPECT_EQ(PeriodClosing::Undo(db(), {2025, 1}), 1);
    EXPECT_EQ(period(), "2024-12-1");
    // The pattern matches the closing numbers, which begin with year and month; the lines of V1 do
    // not match and are not counted.
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID like '2412%'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB").toInt(), 1); // the business voucher stays

    // Closing again reuses the numbers; a month without balances still closes.
    EXPECT_EQ(PeriodClosing::Close(db(), request({2024, 12})), 1);
    EXPECT_EQ(db().scalar("select ID from JZPZ_ZB where DJLX='JZ'").toString(), "24123100128" "00001");
    // Zero means no voucher was needed, not that the closing failed: the period moves on all the
    // same, and the undo below moves it back with 0 as well.
    EXPECT_EQ(PeriodClosing::Close(db(), request({2025, 1})), 0);
    EXPECT_EQ(period(), "2025-2-1");
    EXPECT_EQ(PeriodClosing::Undo(db(), {2025, 2}), 0);
    EXPECT_EQ(period(), "2025-1-1");
}

TEST_P(PeriodClosingTest, RefusesAStaleMonthOrAMissingProfitAccountWithNothingWritten)
{
    voucher(db(), "V1", {2024, 3, 5}, {{"1001", 1000}, {"5101", 0, 1000}});
    PeriodClosing::Request noProfit = request();
    noProfit.profitAccount.clear();
    EXPECT_THROW(PeriodClosing::Close(db(), noProfit), Db::Error);
    EXPECT_EQ(period(), "2024-3-1");

    // ASSERT, because everything after it depends on March being closed.
    ASSERT_EQ(PeriodClosing::Close(db(), request()), 1);
    // A second window still showing March: neither closing nor undoing may act on April.
    try {
        PeriodClosing::Close(db(), request());
        // Reached only when no exception came; without it a second closing would pass unnoticed.
        ADD_FAILURE() << "closed March twice";
    } catch (const Db::Error &e) {
        EXPECT_EQ(e.message(), S("当前会计期间已不是2024年3月，请重新打开窗口！"));
    }
    // Undo compares its month with the open one too. March is closed and April is open, so {2024,
    // 3} is stale.
    EXPECT_THROW(PeriodClosing::Undo(db(), {2024, 3}), Db::Error);
    EXPECT_EQ(period(), "2024-4-1");
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where DJLX='JZ'").toInt(), 1);
}

TEST_P(PeriodClosingTest, TwoOperatorsClosingOneMonthAtOnceCloseItOnce)
{
    voucher(db(), "V1", {2024, 3, 5}, {{"1001", 1000}, {"5101", 0, 1000}});
    // Each operator works on a connection of its own, as two workstations would. The result holds
    // the failure texts, with an empty one for a run that succeeded.
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 2, [&](Db::Connection &conn, int) {
        PeriodClosing::Close(conn, request());
    });
    // The pattern ".+" leaves out the empty texts, so exactly one operator must have been refused.
    // Two failures would be as wrong as none.
    EXPECT_EQ(failures.filter(QRegularExpression(".+")).size(), 1) << failures.join('\n').toStdString();
    EXPECT_EQ(period(), "2024-4-1");
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where DJLX='JZ'").toInt(), 1);
}

VM_INSTANTIATE_DB_TEST(PeriodClosingTest);
