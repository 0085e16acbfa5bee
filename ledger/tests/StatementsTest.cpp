// The profit statement and the balance sheet over the books of 2024, with the definitions that
// come with an account set and with definitions of the tests' own.
#include "BookData.h"

#include "Books.h"
#include "PeriodClosing.h"
#include "Statements.h"

using namespace bookdata;

// The tests write no vouchers of their own: they read the amounts that BookTest(true) puts into
// the books. Each loads a definition, installed or replaced by defineProfit() or defineSheet(),
// has Statements compute it and compares the lines as text. A definition must be replaced before
// profit() or sheet() is called, because both load it anew each time. closeUpTo() adds the closing
// vouchers where a test needs them.
class StatementsTest : public BookTest {
protected:
    StatementsTest() : BookTest(true) {}
    QStringList profit(const QDate &from, const QDate &to)
    {
        // ComputeProfit fills the loaded lines in place. bq is the amount of the range asked for,
        // lj the cumulative one; a line without an amount prints two empty fields.
        std::vector<Statements::ProfitLine> lines = Statements::LoadProfitDefinition(db());
        Statements::ComputeProfit(lines, from, to);
        QStringList out;
        for (const auto &l : lines)
            out << l.caption + "|" + money(l.bq) + "|" + money(l.lj);
        return out;
    }
    void defineProfit(std::initializer_list<std::tuple<const char *, const char *, const char *>> rows)
    {
        // The installed lines have to go first, or they would be counted into the result lines.
        db().exec("delete from GG_LRB");
        int id = 0;
        for (const auto &[caption, account, op] : rows) {
            ++id;
            // One counter serves as ID and HC, so the lines are stored in the order given. An
            // empty account becomes NULL.
            db().exec("insert into GG_LRB(ID,XM,HC,KMBM,YSF) values(?,?,?,?,?)",
                      {id, S(caption), id, *account ? QVariant(QString(account)) : QVariant(), QString(op)});
        }
    }
    struct Side {
        const char *accounts;
        int hc; ///< 0: no line number
        const char *formula;
    };
    void defineSheet(std::initializer_list<std::pair<Side, Side>> rows)
    {
        db().exec("delete from GG_ZCFZB");
        int id = 0;
        // Empty text is stored as NULL, as a side without accounts or without a formula has it.
        const auto v = [](const char *t) { return *t ? QVariant(QString(t)) : QVariant(); };
        for (const auto &[l, r] : rows) {
            ++id;
            // Captions count the rows, not the line numbers: a fourth row with hc 5 on the right
            // is still "R4".
            db().exec("insert into GG_ZCFZB(ID,KMBM1,KMMC1,HC1,GS1,KMBM2,KMMC2,HC2,GS2) values(?,?,?,?,?,?,?,?,?)",
                      {id, v(l.accounts), QString("L%1").arg(id), l.hc ? QVariant(l.hc) : QVariant(), v(l.formula),
                       v(r.accounts), QString("R%1").arg(id), r.hc ? QVariant(r.hc) : QVariant(), v(r.formula)});
        }
    }
    // Each side's computed lines as "caption|NC|JF|DF|YE", left lines first.
    QStringList sheet(const QDate &date, QString *error = nullptr)
    {
        std::vector<Statements::SheetRow> rows = Statements::LoadSheetDefinition(db());
        // The return value is the error text, empty on success. The rows are printed in either
        // case, so a test can see how far the computation came.
        const QString e = Statements::ComputeSheet(rows, date);
        if (error)
            *error = e;
        QStringList out;
        for (int side = 0; side < 2; ++side)
            for (const auto &r : rows) {
                const Statements::SheetLine &l = side == 0 ? r.left : r.right;
                if (l.hc)
                    out << l.caption + "|" + money(l.nc) + "|" + money(l.jf) + "|" + money(l.df) + "|" + money(l.ye);
            }
        return out;
    }
    QString line(const QStringList &lines, const QString &caption)
    {
        // The "|" after the caption makes this a match of the whole caption. A line not found
        // gives a text that names it in the failure message.
        for (const QString &l : lines)
            if (l.startsWith(caption + "|"))
                return l;
        return "missing " + caption;
    }
    void closeUpTo(int month)
    {
        // Closing accepts the open month only, so the period is first set to January and the
        // months are closed one after the other. closeUpTo(3) leaves April open.
        livePeriod(db(), 2024, 1);
        for (int m = 1; m <= month; ++m)
            PeriodClosing::Close(db(), {{2024, m}, S("转"), PeriodClosing::DefaultSummary(m), "0012", S("张会计"), "3131"});
    }
};

TEST_P(StatementsTest, TheInstalledProfitStatementsResultIsTheClosingVouchersAmount)
{
    // Taken before the closing, to be compared with the same statement after it. Net profit is
    // 500.30 - 40.00 = 460.30 for March and 1000.30 - 260.00 = 740.30 cumulative.
    const QStringList march = profit({2024, 3, 1}, {2024, 3, 31});
    EXPECT_EQ(line(march, S("一、主营业务收入")), S("一、主营业务收入|500.30|1000.30"));
    EXPECT_EQ(line(march, S("管理费用")), S("管理费用|40.00|260.00"));
    EXPECT_EQ(line(march, S("二、主营业务利润")), S("二、主营业务利润|500.30|1000.30"));
    EXPECT_EQ(line(march, S("五、净利润")), S("五、净利润|460.30|740.30"));

    closeUpTo(3);
    // The closing vouchers never count: the statement is the same after the closing.
    EXPECT_EQ(profit({2024, 3, 1}, {2024, 3, 31}), march);
    // Income vouchers credit 3131 and expense vouchers debit it, so the two sums of March's
    // closing must differ by the net profit of the statement, 460.30.
    const Decimal income = Decimal::fromVariant(
        db().scalar("select sum(M.DFJE) from JZPZ_ZB Z,JZPZ_MX M where Z.ID=M.ID and Z.SSNY='20243' and M.KMBM='3131'"));
    const Decimal expense = Decimal::fromVariant(
        db().scalar("select sum(M.JFJE) from JZPZ_ZB Z,JZPZ_MX M where Z.ID=M.ID and Z.SSNY='20243' and M.KMBM='3131'"));
    EXPECT_EQ(money(income - expense), "460.30");
}

TEST_P(StatementsTest, ProfitLinesTakeTheirAccountsSignAndLevel)
{
    defineProfit({{"result first", "", "="},
                  {"expense as revenue", "5502", "+"},
                  {"level two", "5502001001", "-"},
                  {"level one as result", "5502001", "="},
                  {"not in the chart", "9999", "-"},
                  {"result", "", "="}});
    // "+" takes credit less debit, so an expense turns negative. The last line is -40.00 - 40.00 -
    // 40.00 = -120.00: the "=" line that has an account is deducted like a "-" line. The "=" line
    // at the top has nothing above it and stays empty, as does an account the chart lacks.
    EXPECT_EQ(profit({2024, 3, 1}, {2024, 3, 31}),
              QStringList({"result first||", "expense as revenue|-40.00|-160.00", "level two|40.00|40.00",
                           "level one as result|40.00|160.00", "not in the chart||", "result|-120.00|-360.00"}));
}

TEST_P(StatementsTest, TheInstalledBalanceSheetsSidesAreEqualOnceTheMonthsAreClosed)
{
    // Without the profit and loss before the books started, which no closing empties.
    db().exec("update QCKMD_MX set LJ_JF=0,LJ_DF=0,YE_JF=NC_JF,YE_DF=NC_DF");
    // Closing moves profit and loss to 本年利润; until then those balances are on no line of the sheet
    // and the sides differ.
    closeUpTo(3);
    const QStringList s = sheet({2024, 3, 31});
    // An asset's balance is NC + JF - DF: 6000.00 + 380.30 - 190.00 = 6190.30. On the other side
    // it is NC + DF - JF, so a payable that was only debited shows -30.00.
    EXPECT_EQ(line(s, S("货币资金")), S("货币资金|6000.00|380.30|190.00|6190.30"));
    EXPECT_EQ(line(s, S("应付账款")), S("应付账款||30.00||-30.00"));
    EXPECT_EQ(line(s, S("本年利润")), S("本年利润||160.00|800.30|640.30")) << s.join(" ; ").toStdString();
    // Field 4 is the balance YE, after the caption, NC, JF and DF.
    EXPECT_EQ(line(s, S("资产总计")).section('|', 4), "6610.30");
    EXPECT_EQ(line(s, S("负债及所有者权益总计")).section('|', 4), "6610.30");
    // Early in January, before any voucher: the year-start balances.
    EXPECT_EQ(line(sheet({2024, 1, 2}), S("货币资金")), S("货币资金|6000.00|||6000.00"));
}

TEST_P(StatementsTest, SheetLinesMatchWholeCodesFirstLineFirstAndFormulasTakeAllFourValues)
{
    defineSheet({{{"11001,1131P1", 1, ""}, {"2121", 1, ""}},
                 {{"1001,1002", 2, ""}, {"", 0, ""}},
                 {{"1001,1131", 3, ""}, {"", 0, ""}},
                 {{"", 4, "H2+H3-H1"}, {"", 5, "H1"}}});
    const QStringList s = sheet({2024, 3, 31});
    EXPECT_EQ(s, QStringList({// "1001" is not an element of "11001"; a sub-account alone takes the
                              // groups whose level-1 code no line lists: here 1131 is listed below.
                              "L1||||", "L2|6000.00|580.30|290.00|6290.30", "L3||500.00|80.00|420.00",
                              "L4|6000.00|1080.30|370.00|6710.30", "R1||30.00||-30.00", "R4||30.00||-30.00"}));
}

TEST_P(StatementsTest, ABadFormulaOrALineOutsideTheTablesIsRefused)
{
    QString error;
    defineSheet({{{"1001", 1, ""}, {"", 0, ""}}, {{"", 2, "H1+Hx"}, {"", 0, ""}}, {{"1002", 3, ""}, {"", 3, ""}}});
    const QStringList partial = sheet({2024, 3, 31}, &error);
    EXPECT_EQ(error, S("资产方第2行的计算公式[H1+Hx]有误！"));
    EXPECT_EQ(partial.value(0), "L1|1000.00|380.30|160.00|1220.30"); // computed before the bad one
    EXPECT_TRUE(partial.value(2).endsWith("|")) << "no balance after the bad formula";

    for (const auto &[hc, formula, message] :
         {std::tuple{9, "", "资产方第9行的行次超出了报表的范围（0至3）！"},
          std::tuple{-1, "", "资产方第-1行的行次超出了报表的范围（0至3）！"},
          std::tuple{2, "H1+H4", "资产方第2行的计算公式[H1+H4]引用的行次超出了报表的范围！"}}) {
        defineSheet({{{"1001", 1, ""}, {"", 0, ""}}, {{"", hc, formula}, {"", 3, ""}}});
        const QStringList none = sheet({2024, 3, 31}, &error);
        EXPECT_EQ(error, S(message));
        // Line numbers and references are checked before any amount is read, so even the valid L1
        // stays empty. A formula that cannot be parsed, as above, stops the computation halfway
        // instead.
        EXPECT_EQ(none.value(0), "L1||||") << "nothing is computed";
    }
}

TEST(StatementRules, FormulasAndLists)
{
    using Statements::ParseFormula;
    // Prints each term as sign times line. "bad" stands for no result, which keeps a refused
    // formula apart from an empty one that has no terms.
    const auto terms = [](const char *f) {
        QStringList out;
        if (const auto t = ParseFormula(f))
            for (const auto &x : *t)
                out << QString::number(x.sign * x.line);
        else
            out << "bad";
        return out.join(',');
    };
    EXPECT_EQ(terms("H1+H2-H7"), "1,2,-7");
    // The H is optional, and line numbers may have more than one digit.
    EXPECT_EQ(terms("3-H10"), "3,-10");
    EXPECT_EQ(terms(""), "");
    for (const char *bad : {"H1+", "H1*H2", "H1.5", "+-H1"})
        EXPECT_EQ(terms(bad), "bad") << bad;
    // A trailing comma and a space after a comma do no harm. Elements are compared whole, and an
    // empty code matches nothing, not even the empty element after the last comma.
    EXPECT_TRUE(Statements::ListHas("1001,1002,", "1002"));
    EXPECT_TRUE(Statements::ListHas("1001, 1002", "1002"));
    EXPECT_FALSE(Statements::ListHas("11001,", "1001"));
    EXPECT_FALSE(Statements::ListHas("1001,", ""));
}

VM_INSTANTIATE_DB_TEST(StatementsTest);
