// The ledgers, the account balance table and the trial balance over the books of 2024.
#include "BookData.h"

#include "Books.h"

using namespace bookdata;

// Fixture for the tests that read the books back. Its helpers turn ledger lines into plain text,
// so a failing comparison shows the whole ledger instead of one differing field.
class BooksTest : public BookTest {
protected:
    BooksTest() : BookTest(true) {}
    // A ledger as "date|voucher|summary|debit|credit|direction|balance" rows.
    static QStringList rows(const std::vector<Books::LedgerLine> &lines)
    {
        // A cell without a value stays as an empty string between two bars, so the column
        // positions never shift. The opening row and the two total rows carry no date and no
        // voucher, hence their leading "||".
        QStringList out;
        for (const Books::LedgerLine &l : lines)
            out << QStringList{l.date.toString("MM-dd"), l.voucherId, l.summary, money(l.debit), money(l.credit), l.balance.fx,
                               money(l.balance.amount)}
                       .join('|');
        return out;
    }
    // The default item is empty and leaves the account's book whole. A filled one keeps the
    // movements of that single item, as the 1131 cases below do.
    std::vector<Books::LedgerLine> ledger(Books::LedgerKind kind, const QString &code, const QDate &from, const QDate &to,
                                          const Books::Item &item = {})
    {
        return Books::Ledger(kind, Books::ReadAccount(code), item, from, to);
    }
};

TEST_P(BooksTest, TheDetailLedgerRunsItsBalanceFromTheOpeningRow)
{
    // The balance runs 1300.00 - 120.00 = 1180.00, then 1260.00, 1220.00, 1220.10 and 1220.30. V7
    // posts twice to the account and keeps both rows here. The period total shows its own net,
    // 80.30 - 40.00 = 40.30, while the cumulative row adds the opening figures: 1300.00 + 80.30 =
    // 1380.30.
    EXPECT_EQ(rows(ledger(Books::LedgerKind::Detail, "1001", {2024, 3, 1}, {2024, 3, 31})),
              QStringList({S("||期初余额|1300.00|120.00|借|1180.00"), S("03-10|V4|摘要V4|80.00||借|1260.00"),
                           S("03-20|V6|摘要V6||40.00|借|1220.00"), S("03-20|V7|摘要V7|0.10||借|1220.10"),
                           S("03-20|V7|摘要V7|0.20||借|1220.30"), S("||本期发生额及本期余额|80.30|40.00|借|40.30"),
                           S("||累计发生额及期未余额|1380.30|160.00|借|1220.30")}));
    // The general ledger: one row per voucher date.
    EXPECT_EQ(rows(ledger(Books::LedgerKind::General, "1001", {2024, 3, 1}, {2024, 3, 31})).mid(1, 2),
              QStringList({S("03-10||汇总|80.00||借|1260.00"), S("03-20||汇总|0.30|40.00|借|1220.30")}));
}

TEST_P(BooksTest, AnAccountsBookHoldsItsSubAccountsAndAnItemNarrowsIt)
{
    struct Case {
        const char *code;
        QDate from;
        Books::Item item;
        QStringList ids; ///< the voucher of every movement row
        const char *closing;
    };
    // The first three cases walk down one branch: 5502 totals 260.00, of which 160.00 lies under
    // 5502001, of which 40.00 lies under 5502001001. The two item cases split 1131 into 500.00
    // debit and 80.00 credit.
    const Case cases[] = {
        {"5502", {2024, 1, 1}, {}, {"V2", "V6"}, "||累计发生额及期未余额|260.00||借|260.00"},
        {"5502001", {2024, 1, 1}, {}, {"V2", "V6"}, "||累计发生额及期未余额|160.00||借|160.00"},
        {"5502001001", {2024, 1, 1}, {}, {"V6"}, "||累计发生额及期未余额|40.00||借|40.00"},
        {"1131", {2024, 3, 1}, {"DW", "P1", S("甲")}, {"V3"}, "||累计发生额及期未余额|500.00||借|500.00"},
        // An asset whose credits exceed its debits: "借" with a negative balance.
        {"1131", {2024, 3, 1}, {"DW", "P2", S("乙")}, {"V4"}, "||累计发生额及期未余额||80.00|借|-80.00"},
        // A from-date after the to-date: no movements, both totals from the opening row.
        {"1001", {2024, 4, 1}, {}, {}, "||累计发生额及期未余额|1380.30|160.00|借|1220.30"},
    };
    for (const Case &c : cases) {
        const auto lines = ledger(Books::LedgerKind::Detail, c.code, c.from, {2024, 3, 31}, c.item);
        QStringList ids;
        // Skips the opening row and the two total rows. Adding 2 to i, rather than subtracting it
        // from the unsigned size, keeps the condition right for a ledger shorter than two lines.
        for (size_t i = 1; i + 2 < lines.size(); ++i)
            ids << lines[i].voucherId;
        EXPECT_EQ(ids, c.ids) << c.code << c.item.code.toStdString();
        EXPECT_EQ(rows(lines).last(), S(c.closing)) << c.code << c.item.code.toStdString();
    }
    // A from-date of 1 January: the opening row is the opening bill alone (year-start and
    // before the books).
    EXPECT_EQ(rows(ledger(Books::LedgerKind::General, "1002", {2024, 1, 1}, {2024, 1, 31})).first(),
              S("||期初余额|5200.00|100.00|借|5100.00"));
    // An account with neither: "平".
    EXPECT_EQ(rows(ledger(Books::LedgerKind::General, "1009", {2024, 1, 1}, {2024, 3, 31})),
              QStringList({S("||期初余额|||平|"), S("||本期发生额及本期余额|||平|"), S("||累计发生额及期未余额|||平|")}));
}

TEST_P(BooksTest, TheBalanceTableCarriesSubAccountsUpAndBalancesOnTheAccountsSide)
{
    const std::vector<Books::BalanceRow> table = Books::BalanceTable({2024, 3, 1}, {2024, 3, 31});
    // The amounts come in debit and credit pairs: year start, movements before the period, opening
    // balance, period movements, closing balance, year to date. An absent account gives "missing",
    // which can't be mistaken for an account whose cells are blank.
    const auto row = [&](const QString &code) {
        for (const Books::BalanceRow &r : table)
            if (r.code == code)
                return QStringList{r.name, money(r.ncJf), money(r.ncDf), money(r.qcfsJf), money(r.qcfsDf), money(r.qcyeJf),
                                   money(r.qcyeDf), money(r.bqfsJf), money(r.bqfsDf), money(r.qmyeJf), money(r.qmyeDf),
                                   money(r.bnljJf), money(r.bnljDf)}
                    .join('|');
        return QString("missing");
    };
    // 1000.00 + 300.00 - 120.00 opens at 1180.00, and 80.30 - 40.00 closes it at 1220.30. Year to
    // date leaves out the year-start 1000.00: 300.00 + 80.30 = 380.30.
    EXPECT_EQ(row("1001"), S("现金|1000.00||300.00|120.00|1180.00||80.30|40.00|1220.30||380.30|160.00"));
    EXPECT_EQ(row("5502"), S("管理费用|||220.00||220.00||40.00||260.00||260.00|"));
    // The name is indented by two spaces for each level below the top account.
    EXPECT_EQ(row("5502001"), S("  办公费|||120.00||120.00||40.00||160.00||160.00|"));
    EXPECT_EQ(row("5502001001"), S("    差旅|||||||40.00||40.00||40.00|"));
    // A liability with more debits than credits: a negative credit balance.
    EXPECT_EQ(row("2121"), S("应付账款|||30.00|||-30.00||||-30.00|30.00|"));
    EXPECT_EQ(row("3101"), S("实收资本||6000.00||||6000.00||||6000.00||"));
    EXPECT_EQ(row("1009"), S("其他货币资金||||||||||||"));

    // The account has movements, yet disabling it takes its row out. The table above is a copy in
    // memory, so it has to be read again to show this.
    db().exec("update BM_KM set QY_FLAG='F' where BM='2121'");
    const std::vector<Books::BalanceRow> enabled = Books::BalanceTable({2024, 3, 1}, {2024, 3, 31});
    EXPECT_EQ(std::count_if(enabled.begin(), enabled.end(), [](const Books::BalanceRow &r) { return r.code == "2121"; }), 0);
}

TEST_P(BooksTest, TheTrialBalanceBalances)
{
    db().exec("update BM_KM set QY_FLAG='F' where BM='2121'"); // disabled accounts still count here
    QStringList out;
    for (const Books::TrialRow &r : Books::TrialBalance({2024, 3, 1}, {2024, 3, 31}))
        out << QStringList{r.code, r.name, money(r.qcJf), money(r.qcDf), money(r.bqJf), money(r.bqDf), money(r.qmJf), money(r.qmDf)}
                   .join('|');
    // Top-level accounts only, without 1009, which has no figures. The negative credit balance of
    // 2121 lowers the credit side: 6000.00 + 500.00 - 30.00 = 6470.00, equal to 1180.00 + 5070.00
    // + 220.00 on the debit side.
    EXPECT_EQ(out, QStringList({S("1001|现金|1180.00||80.30|40.00|1220.30|"), S("1002|银行存款|5070.00||||5070.00|"),
                                S("1131|应收账款|||500.00|80.00|420.00|"), S("2121|应付账款||-30.00||||-30.00"),
                                S("3101|实收资本||6000.00||||6000.00"), S("5101|主营业务收入||500.00||500.30||1000.30"),
                                S("5502|管理费用|220.00||40.00||260.00|"),
                                S("99999|合 计|6470.00|6470.00|620.30|620.30|6970.30|6970.30")}));
}

TEST(BooksRules, TheRangeMustLieInOneYear)
{
    EXPECT_TRUE(Books::OneYear({2024, 1, 1}, {2024, 12, 31}));
    // A reversed range passes, because the years have to agree and not the order of the dates.
    EXPECT_TRUE(Books::OneYear({2024, 5, 1}, {2024, 3, 1}));
    EXPECT_FALSE(Books::OneYear({2023, 12, 31}, {2024, 1, 1}));
}

VM_INSTANTIATE_DB_TEST(BooksTest);
