// The receipts and payments journal and its summaries: the bills' settlement lines by kind, the
// filters on the lines and the headers, audited bills only, the order and the total rows.
#include "TestEnv.h"

#include "AccountReports.h"
#include "DataModule.h"
#include "PagedList.h"

using ReportFrame::Filter;
using ReportFrame::Period;
using ReportFrame::ResultTable;

namespace {

// Seeds receipts and payments so that a wrong filter changes a visible sum, then checks the
// journal and the summaries against the same data. Within the period, money in is X1 100 and S1
// 200, money out is R1 80, D1 20, T1 15 and F1 30. The totals 300, 145 and the balance 155 recur
// in the tests, so a changed seed amount has to be carried through their expected rows.
class AccountReportsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // The base fixture can leave env empty; going on would dereference null at env->db().
        if (!env)
            return;
        Db::Connection &d = env->db();
        const char *head = "(ID,RQ,BMBM,BMMC,DWBM,DWMC,JBRBM,JBRMC,ZDR,SHR,ZY,SH) values";
        // X1 is the plain case, X2 differs by not being audited, and X3 is audited but has another
        // handler and maker, E2 and 王五, for the filter cases.
        d.exec(QString("insert into XSD_ZB") + head +
               "('X1','2024-06-01 15:30:00','01','总部','P1','甲公司','E1','张三','张三','李四','售','T'),"
               "('X2','2024-06-01 08:00:00','01','总部','P1','甲公司','E1','张三','张三','李四','未审','F'),"
               "('X3','2024-06-01 08:30:00','01','总部','P1','甲公司','E2','王五','王五','李四','对冲','T')");
        // X3's lines of 50 and -50 add up to zero, so the journal leaves the bill out, yet by
        // method they still move the sums: +50 under 01 and -50 under 02.
        d.exec("insert into XSD_JS(ID,XH,BM,MC,JSJE) values('X1',1,'01','现金',60),('X1',2,'02','银行',40),"
               "('X2',1,'01','现金',99),('X3',1,'01','现金',50),('X3',2,'02','银行',-50)");
        d.exec(QString("insert into RKD_ZB") + head +
               "('R1','2024-06-01 09:00:00','01','总部','P2','乙公司','E1','张三','张三','李四','进','T')");
        d.exec("insert into RKD_JS(ID,XH,BM,MC,JSJE) values('R1',1,'01','现金',80)");
        d.exec(QString("insert into DHD_ZB") + head +
               "('D1','2024-06-01 09:00:00','01','总部','P2','乙公司','E1','张三','张三','李四','订','T')");
        d.exec("insert into DHD_JS(ID,XH,BM,MC,JSJE) values('D1',1,'02','银行',20)");
        d.exec(QString("insert into XTD_ZB") + head +
               "('T1','2024-06-01 09:00:00','01','总部','P1','甲公司','E1','张三','张三','李四','退','T')");
        d.exec("insert into XTD_JS(ID,XH,BM,MC,JSJE) values('T1',1,'02','银行',15)");
        // S1 falls on the last day of the period and in department 0101, the only bill there. S2
        // lies one day past the end and must not show up in any sum.
        d.exec(QString("insert into SKD_ZB") + head +
               "('S1','2024-06-02 10:00:00','0101','一店','P1','甲公司','E2','王五','王五','李四','收','T'),"
               "('S2','2024-06-03 10:00:00','01','总部','P1','甲公司','E2','王五','王五','李四','期外','T')");
        d.exec("insert into SKD_JS(ID,XH,BM,MC,JSJE) values('S1',1,'02','银行',200),('S2',1,'01','现金',7)");
        // This insert names no partner columns, unlike the shared column list in head, which is
        // why F1 is expected with an empty partner name.
        d.exec("insert into FSD_ZB(ID,RQ,BMBM,BMMC,JBRBM,JBRMC,ZDR,SHR,ZY,SH) values"
               "('F1','2024-06-01 10:00:00','01','总部','E1','张三','张三','李四','房租','T')");
        d.exec("insert into FSD_JS(ID,XH,BM,MC,JSJE) values('F1',1,'01','现金',30)");
        result = std::make_unique<RowSetModel>();
        table = std::make_unique<ResultTable>(*result);
    }

    // Both end days count: S1 at 10:00 on 2 June is inside, S2 on 3 June is outside.
    const Period period = Period::of(QDate(2024, 6, 1), QDate(2024, 6, 2));

    /// "LX/ID/ZJ/JS" per row in order.
    QStringList journal(const Filter &filter, const QString &kind = "全部")
    {
        table->define(AccountReports::JournalColumns());
        AccountReports::Journal(*table, period, filter, kind, QDate(2024, 6, 1));
        QStringList out;
        for (int r = 0; r < result->rowCount(); ++r)
            out << result->value(r, "LX").toString() + "/" + result->value(r, "ID").toString() + "/" +
                       result->value(r, "ZJ").toString() + "/" + result->value(r, "JS").toString();
        return out;
    }

    // The table writes into this model, and the tests read the rows back from it. Members are
    // destroyed in reverse order, so declaring the model first keeps it alive until the table is
    // gone.
    std::unique_ptr<RowSetModel> result;
    std::unique_ptr<ResultTable> table;
};

// On 1 June the bills come in the order sale, sales return, purchase receipt, purchase order,
// deferred expense. The total 300/145 sums both days (100 + 200 in, 80 + 20 + 15 + 30 out)
// although it stands before the receipt of 2 June. X2, X3 and S2 are absent: not audited,
// cancelled out to zero, and out of the period.
TEST_P(AccountReportsTest, TheJournalListsAuditedBillsByDateRankAndNumberWithTheTotalAfterItsDay)
{
    EXPECT_EQ(journal(Filter()),
              (QStringList{"销售出库单/X1/100/", "销售退货单/T1//15", "采购入库单/R1//80", "采购订货单/D1//20",
                           "待摊费用发生单/F1//30", "合 计//300/145", "收款单/S1/200/"}));
    // Sales and sales returns are listed by their day; the deferred expense has no partner.
    EXPECT_EQ(result->value(0, "RQ").toDateTime(), QDateTime(QDate(2024, 6, 1), QTime()));
    EXPECT_EQ(result->value(1, "RQ").toDateTime(), QDateTime(QDate(2024, 6, 1), QTime()));
    EXPECT_EQ(result->value(4, "DWMC").toString(), "");
    EXPECT_EQ(result->value(0, "DWMC").toString(), "甲公司");
    // Row 5 is the total. Its high SORT puts it behind the bills of 1 June, while S1 of 2 June
    // still follows it, so the date ranks above SORT.
    EXPECT_EQ(result->value(5, "SORT").toInt(), 99);
}

// The aliases in the conditions matter: J is the settlement line and Z the bill header. A
// condition on J drops single lines before a bill is summed, so X1 shrinks from 100 to 60, while
// one on Z keeps or drops the bill as a whole.
TEST_P(AccountReportsTest, TheJournalsConditionsNarrowTheLinesAndTheBills)
{
    struct Case {
        const char *what;
        std::function<void(Filter &)> build;
        const char *kind;
        QStringList rows;
    };
    // For handler E2 and maker 王五 the audited candidates are X3, S1 and S2. X3 nets to zero and S2
    // is too late, which leaves S1 alone. The total comes first in those cases because it is dated
    // 1 June and S1 2 June.
    const std::vector<Case> cases{
        // Only the method's part counts; X3's lines of 01 alone no longer cancel out.
        {"method", [](Filter &f) { f.equals("J.BM", "01"); }, "全部",
         {"销售出库单/X1/60/", "销售出库单/X3/50/", "采购入库单/R1//80", "待摊费用发生单/F1//30", "合 计//110/110"}},
        {"department and below", [](Filter &f) { f.department("Z.BMBM", "0101"); }, "全部",
         {"合 计//200/", "收款单/S1/200/"}},
        {"handler by code", [](Filter &f) { f.equals("Z.JBRBM", "E2"); }, "全部", {"合 计//200/", "收款单/S1/200/"}},
        {"maker by name", [](Filter &f) { f.equals("Z.ZDR", "王五"); }, "全部", {"合 计//200/", "收款单/S1/200/"}},
        {"one kind", [](Filter &) {}, "采购订货单", {"采购订货单/D1//20", "合 计///20"}},
    };
    for (const Case &c : cases) {
        Filter f;
        c.build(f);
        EXPECT_EQ(journal(f, c.kind), c.rows) << c.what;
    }
}

// Row 0 is the total and has no code, row 1 is method 01 and row 2 is method 02. Unlike in the
// journal, X3 counts here, because its two lines fall into different groups.
TEST_P(AccountReportsTest, TheSummaryByMethodSumsEachKindIntoItsColumnWithTheTotalsFirst)
{
    table->define(AccountReports::SummaryColumns(true));
    AccountReports::Summary(*table, period, Filter(), "J.BM", "J.MC");
    ASSERT_EQ(result->rowCount(), 3);
    EXPECT_EQ(result->value(0, "MC").toString(), "合  计");
    EXPECT_EQ(result->value(0, "BM").toString(), "");
    struct Expect {
        int row;
        const char *field;
        QVariant value;
    };
    // Method 01 takes 60 + 50 = 110 from sales and pays 80 + 30 = 110, so its balance is empty.
    // Method 02 has 40 - 50 = -10 from sales plus 200 from the receipt, less 20 + 15 paid, which
    // gives 155. A column without bills, such as SK_CZD, is empty as well and not 0.
    const std::vector<Expect> expected{
        {1, "SK_XSD", 110.0}, {1, "FK_RKD", 80.0},  {1, "FK_FSD", 30.0},  {1, "SK_HJ", 110.0},
        {1, "FK_HJ", 110.0},  {1, "SFKJE", QVariant()}, // a zero balance shows empty
        {2, "SK_XSD", -10.0}, {2, "SK_SKD", 200.0}, {2, "FK_DHD", 20.0},  {2, "FK_XTD", 15.0},
        {2, "SFKJE", 155.0},  {0, "SK_HJ", 300.0},  {0, "FK_HJ", 145.0},  {0, "SFKJE", 155.0},
        {0, "SK_CZD", QVariant()},
    };
    for (const Expect &e : expected)
        EXPECT_EQ(result->value(e.row, e.field), e.value) << e.row << " " << e.field;
    EXPECT_EQ(result->value(1, "MC").toString(), "现金");
}

// Both groupings split the same money. On 1 June 100 came in and 145 went out, hence -45, and the
// 200 of S1 makes up the next day. By maker the split is equal, since 王五 made only S1 and X3 of
// the bills that count, and X3 nets to zero.
TEST_P(AccountReportsTest, TheSummaryGroupsByDayOrByMaker)
{
    const auto groupings = AccountReports::SummaryGroupings(env->db().dialect());
    // Looks a grouping up by its displayed name. With an unknown name Summary is never called, so
    // a renamed grouping shows up as a failed comparison of rows.
    auto run = [&](const QString &name) {
        table->define(AccountReports::SummaryColumns(false));
        for (const auto &g : groupings)
            if (g.name == name)
                AccountReports::Summary(*table, period, Filter(), g.code, g.label);
        QStringList out;
        for (int r = 0; r < result->rowCount(); ++r)
            out << result->value(r, "MC").toString() + "/" + result->value(r, "SFKJE").toString();
        return out;
    };
    EXPECT_EQ(run("日期"), (QStringList{"合  计/155", "2024-06-01/-45", "2024-06-02/200"}));
    EXPECT_EQ(run("制单人"), (QStringList{"合  计/155", "张三/-45", "王五/200"}));
}

} // namespace

VM_INSTANTIATE_DB_TEST(AccountReportsTest);

namespace {

// ---- the partner statement -----------------------------------------------------------------------

class PartnerStatementTest : public vmtest::DbTest {
protected:
    // P1 gets two bills before June for the opening row and six audited ones in June. X9 is not
    // audited and X8 belongs to P2; their amount of 999 would stand out in any balance they
    // wrongly entered.
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        // X0 was settled with 30, of which CZJE is 10. The opening row shows these parts
        // separately: 20 credited to the receivable and 10 taken from the advance received.
        d.exec("insert into XSD_ZB(ID,RQ,DWBM,YJS,XJS,WJS,CZJE,SH) values"
               "('X0','2024-05-20 10:00:00','P1',100,30,70,10,'T'),('X1','2024-06-01 14:00:00','P1',200,0,200,0,'T'),"
               "('X9','2024-06-02 10:00:00','P1',999,0,999,0,'F'),('X8','2024-06-02 10:00:00','P2',999,0,999,0,'T')");
        d.exec("insert into CZD_ZB(ID,RQ,DWBM,HJ,SH) values('C1','2024-05-25 10:00:00','P1',50,'T')");
        // BJ decides the account: S1 with 'F' lowers the receivable by its YSE of 150, S2 with 'T'
        // raises the advance received by its ZJE of 80.
        d.exec("insert into SKD_ZB(ID,RQ,DWBM,ZJE,WJS,BJ,YSE,YFE,SH) values"
               "('S1','2024-06-05 10:00:00','P1',150,0,'F',150,0,'T'),('S2','2024-06-06 10:00:00','P1',80,80,'T',0,0,'T')");
        // H1 with LX 0 sets 40 of the advance received against the receivable, so it lowers both.
        // H2 with LX 3 touches none of the three balances shown, but it is still listed.
        d.exec("insert into HXD_ZB(ID,RQ,DWBM,ZJE,LX,SH) values"
               "('H1','2024-06-07 10:00:00','P1',40,0,'T'),('H2','2024-06-07 11:00:00','P1',5,3,'T')");
        d.exec("insert into RKD_ZB(ID,RQ,DWBM,YJS,XJS,WJS,SH) values('R1','2024-06-08 10:00:00','P1',60,60,0,'T')");
        // Without a partner: left out of the statement of every partner.
        d.exec("insert into SRD_ZB(ID,RQ,ZJE,XJS,WJS,SH) values('I1','2024-06-08 10:00:00',500,0,500,'T')");
        result = std::make_unique<RowSetModel>();
        table = std::make_unique<ResultTable>(*result);
        table->define(AccountReports::StatementColumns());
    }

    // The result is the net balance, or no value when the period is refused. An empty partner asks
    // for every partner together.
    std::optional<double> statement(const QDate &from, const QDate &to, const QString &partner)
    {
        return AccountReports::PartnerStatement(*table, {from, to, partner, QDate(2024, 6, 30)});
    }

    /// "LX/ID" followed by the named fields that are not empty.
    QStringList rows(const QStringList &fields)
    {
        QStringList out;
        for (int r = 0; r < result->rowCount(); ++r) {
            QString line = result->value(r, "LX").toString() + "/" + result->value(r, "ID").toString();
            for (const QString &f : fields)
                if (!result->value(r, f).isNull())
                    line += " " + f + "=" + result->value(r, f).toString();
            out << line;
        }
        return out;
    }

    std::unique_ptr<RowSetModel> result;
    std::unique_ptr<ResultTable> table;
};

// The receivable runs 80 + 200 - 150 - 40 = 90 and the advance received 40 + 80 - 40 = 80. The row
// 本期发生额 holds only June's movements (200 and 190 for the receivable); the last row adds those of
// the opening row, 100 and 20, to reach 300 and 210.
TEST_P(PartnerStatementTest, OpeningRowBillsWithRunningBalancesAndTheClosingBalance)
{
    const std::optional<double> net = statement(QDate(2024, 6, 1), QDate(2024, 6, 30), "P1");
    ASSERT_TRUE(net.has_value());
    // The closing receivable 90 less the advance received 80.
    EXPECT_DOUBLE_EQ(*net, 10.0);
    EXPECT_EQ(rows({"YS_ZJ", "YS_JS", "YS_YE", "YF_ZJ", "YF_JS", "YF_YE", "US_ZJ", "US_JS", "US_YE", "BDWJS"}),
              (QStringList{
                  "期初发生额及余额/ YS_ZJ=100 YS_JS=20 YS_YE=80 US_ZJ=50 US_JS=10 US_YE=40",
                  "销售出库单/X1 YS_ZJ=200 YS_YE=280 BDWJS=200",
                  "收款单/S1 YS_JS=150 YS_YE=130",
                  "收款单/S2 US_ZJ=80 US_YE=120 BDWJS=80",
                  "核销单/H1 YS_JS=40 YS_YE=90 US_JS=40 US_YE=80",
                  "核销单/H2",
                  "采购入库单/R1 YF_ZJ=60 YF_JS=60", // a balance of exactly zero shows empty
                  "本期发生额/ YS_ZJ=200 YS_JS=190 YF_ZJ=60 YF_JS=60 US_ZJ=80 US_JS=40",
                  "累计发生额及余额/ YS_ZJ=300 YS_JS=210 YS_YE=90 YF_ZJ=60 YF_JS=60 US_ZJ=130 US_JS=50 US_YE=80",
              }));
    // The sale is listed by its day.
    EXPECT_EQ(result->value(1, "RQ").toDateTime(), QDateTime(QDate(2024, 6, 1), QTime()));
}

// X8 of P2 now appears beside the bills of P1. I1 is audited and in the period but carries no
// partner, and X9 stays out because it is not audited.
TEST_P(PartnerStatementTest, EveryPartnerTogetherLeavesOutBillsWithoutPartner)
{
    ASSERT_TRUE(statement(QDate(2024, 6, 1), QDate(2024, 6, 30), "").has_value());
    const QStringList all = rows({});
    EXPECT_TRUE(all.contains("销售出库单/X8"));
    EXPECT_FALSE(all.contains("收入单/I1"));
    EXPECT_FALSE(all.contains("销售出库单/X9"));
}

// Q1 is dated 1 January 2024. A period from December 2023 to June 2024 is refused with a prompt,
// no value and no rows; one that begins on 1 January itself is accepted.
TEST_P(PartnerStatementTest, AnOpeningBalanceBillStartsTheYearAndRefusesAPeriodAcrossYears)
{
    Db::Connection &d = env->db();
    d.exec("insert into QCWLD_ZB(ID,RQ,SH) values('Q1','2024-01-01 00:00:00','T')");
    // Only the line typed 应收账款 moves the receivable. The line typed 其它 is listed too, but shows
    // nothing beyond its open amount of 5.
    d.exec("insert into QCWLD_MX(ID,XH,DWBM,KXLX,YJS,WJS) values('Q1',1,'P1','应收账款',30,30),('Q1',2,'P1','其它',0,5)");
    d.exec("insert into XSD_ZB(ID,RQ,DWBM,YJS,XJS,WJS,CZJE,SH) values('X7','2023-12-20 10:00:00','P1',1000,0,1000,0,'T')");
    EXPECT_FALSE(statement(QDate(2023, 12, 1), QDate(2024, 6, 30), "P1").has_value());
    EXPECT_EQ(env->prompter().last(), "日期范围不能跨年度！");
    EXPECT_EQ(result->rowCount(), 0);
    // The sale of 2023 is no longer read; the opening bill counts before the period.
    ASSERT_TRUE(statement(QDate(2024, 1, 1), QDate(2024, 6, 30), "P1").has_value());
    const QStringList lines = rows({"YS_ZJ", "BDWJS"});
    EXPECT_TRUE(lines.contains("期初往来单/Q1 YS_ZJ=30 BDWJS=30")) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("期初往来单/Q1 BDWJS=5")) << lines.join("\n").toStdString();
    EXPECT_FALSE(lines.join(" ").contains("X7"));
}

} // namespace

VM_INSTANTIATE_DB_TEST(PartnerStatementTest);

// ---- the partner list and the account statements -------------------------------------------------

namespace {

// Holds partners whose balances stand in BM_WLDW itself. The list tests read those stored
// balances, while the statement test adds bills for member H1 and works from the bills.
class PartnerAccountsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        // Clears the partners already in the table, because the tests expect exact counts: 45
        // suppliers and 3 members.
        d.exec("delete from BM_WLDW");
        // 45 suppliers owing 1 each, and three members in two departments.
        for (int i = 1; i <= 45; ++i)
            d.exec(QString("insert into BM_WLDW(BM,MC,DWLX,LLBM,YINSYE,WLYE,QY_FLAG) values('G%1','供%1',1,'01',1,1,'T')")
                       .arg(i, 2, 10, QChar('0')));
        // The members differ in what the filters look at: H1 has a negative WLYE, H2 a zero and H3
        // a null one. H1 and H3 are in departments under 01, H2 is in 02.
        d.exec("insert into BM_WLDW(BM,MC,DWLX,LLBM,YUSYE,WLYE,QY_FLAG) values('H1','会员一',3,'0101',10,-10,'T'),"
               "('H2','会员二',3,'02',0,0,'T'),('H3','会员三',3,'0102',0,null,'T')");
        result = std::make_unique<RowSetModel>();
        table = std::make_unique<ResultTable>(*result);
    }
    // Returns the codes of one page and sets pages and records through the references. A page size
    // of 0 puts the whole selection on one page.
    QStringList codes(const SqlCondition &c, int pageSize, int page, int &pages, int &records)
    {
        QStringList out;
        for (const Db::Row &r : BLL_1::OpenPagedQuery("BM_WLDW", "BM", "*", c, pageSize, page, pages, records))
            out << r.text("BM");
        return out;
    }
    std::unique_ptr<RowSetModel> result;
    std::unique_ptr<ResultTable> table;
};

// Of 45 suppliers at 20 a page the third page holds the last 5. Codes are padded to two digits, so
// their text order is also their number order. The totals cover the 45 rows and not a page: the
// two filled columns, YINSYE and WLYE, each come to 45.
TEST_P(PartnerAccountsTest, TheListPagesThePartnersAndTotalsTheWholeSelection)
{
    const SqlCondition suppliers = AccountReports::PartnerListCondition(1, 0, "%", "全部", "", false);
    int pages = 0, records = 0;
    const QStringList first = codes(suppliers, 20, 1, pages, records);
    EXPECT_EQ(first.size(), 20);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(records, 45);
    EXPECT_EQ(codes(suppliers, 20, 3, pages, records), (QStringList{"G41", "G42", "G43", "G44", "G45"}));
    EXPECT_EQ(AccountReports::PartnerTotals(suppliers), (QList<double>{0, 0, 45, 0, 45}));

    struct Case {
        int kind, debt;
        const char *department, *caption, *text;
        QStringList expected;
    };
    // The second number selects by the sign of WLYE: 1 takes negative balances, 2 positive ones, 3
    // zero or null, and 0 sets no limit. Department "01" also takes 0101 and 0102. The code text
    // "G4" finds G40 to G45 but not G04 or G14.
    const std::vector<Case> cases{
        {3, 1, "%", "全部", "", {"H1"}},
        {3, 3, "%", "全部", "", {"H2", "H3"}}, // 互不欠款 takes an empty balance too
        {3, 0, "01", "全部", "", {"H1", "H3"}},
        {3, 0, "%", "名称", "二", {"H2"}},
        {1, 2, "%", "编码", "G4", {"G40", "G41", "G42", "G43", "G44", "G45"}},
    };
    for (const Case &c : cases) {
        const SqlCondition cond = AccountReports::PartnerListCondition(c.kind, c.debt, c.department, c.caption, c.text, false);
        EXPECT_EQ(codes(cond, 0, 1, pages, records), c.expected) << c.kind << "/" << c.debt << "/" << c.department;
    }
    // Members are limited to the operator's departments unless SEE_ALL_HY; suppliers never.
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.QX_BM = "'0101'";
    EXPECT_EQ(codes(AccountReports::PartnerListCondition(3, 0, "%", "全部", "", false), 0, 1, pages, records),
              (QStringList{"H1"}));
    EXPECT_EQ(codes(AccountReports::PartnerListCondition(3, 0, "%", "全部", "", true), 0, 1, pages, records).size(), 3);
    EXPECT_EQ(codes(AccountReports::PartnerListCondition(1, 0, "%", "全部", "", false), 0, 1, pages, records).size(), 45);
}

// The first argument uses the same numbering as the list's balance filter. View 0 mixes both
// directions, so a negative amount is put in brackets; view 1 holds one direction only and drops
// the sign. View 3 gives no text even for 7, and a zero in view 0 is empty too.
TEST_P(PartnerAccountsTest, NetBalanceTextsByWhoOwesWhom)
{
    EXPECT_EQ(AccountReports::NetBalanceText(0, -12.5), "(12.50)");
    EXPECT_EQ(AccountReports::NetBalanceText(0, 3), "3.00");
    EXPECT_EQ(AccountReports::NetBalanceText(1, -12.5), "12.50");
    EXPECT_EQ(AccountReports::NetBalanceText(2, 7), "7.00");
    EXPECT_EQ(AccountReports::NetBalanceText(3, 7), "");
    EXPECT_EQ(AccountReports::NetBalanceText(0, 0), "");
}

// The total is 500 + 300 - 200 + 50 = 650: the receipt with BJ 'T', the top-up, the card payment
// and the card refund. S2 with BJ 'F' doesn't count, nor does the cash line of 5 on X1, because
// only lines with LX 2 touch the advance.
TEST_P(PartnerAccountsTest, TheAdvanceStatementCountsTopUpsAndCardPayments)
{
    Db::Connection &d = env->db();
    d.exec("insert into SKD_ZB(ID,RQ,DWBM,ZJE,EJS,WJS,BJ,SH) values('S1','2024-03-01 10:00:00','H1',500,0,500,'T','T'),"
           "('S2','2024-03-01 10:00:00','H1',90,0,90,'F','T')");
    d.exec("insert into CZD_ZB(ID,RQ,DWBM,HJ,SH) values('C1','2024-03-02 10:00:00','H1',300,'T')");
    d.exec("insert into XSD_ZB(ID,RQ,DWBM,YJS,WJS,SH) values('X1','2024-03-03 10:00:00','H1',200,0,'T')");
    d.exec("insert into XSD_JS(ID,XH,BM,MC,JSJE,LX) values('X1',1,'09','储值卡',200,2),('X1',2,'01','现金',5,0)");
    d.exec("insert into XTD_ZB(ID,RQ,DWBM,YJS,WJS,SH) values('T1','2024-03-04 10:00:00','H1',50,0,'T')");
    d.exec("insert into XTD_JS(ID,XH,BM,MC,JSJE,LX) values('T1',1,'09','储值卡',50,2)");
    table->define(AccountReports::AccountColumns(AccountReports::Account::AdvanceReceived));
    AccountReports::AccountStatement(*table, AccountReports::Account::AdvanceReceived, "H1", QDate(2024, 6, 1));
    QStringList rows;
    for (int r = 0; r < result->rowCount(); ++r)
        rows << result->value(r, "LX").toString() + "/" + result->value(r, "ID").toString() + "/" +
                    result->value(r, "JYE").toString();
    EXPECT_EQ(rows, (QStringList{"合  计//650", "收款单/S1/500", "充值单/C1/300", "销售出库单/X1/-200", "销售退货单/T1/50"}));

    // Receivables: only items from 1 January of a year with an opening-balance bill.
    d.exec("insert into XSD_ZB(ID,RQ,DWBM,YJS,EJS,WJS,SH) values('X2','2023-12-30 10:00:00','H1',80,0,80,'T'),"
           "('X3','2024-02-01 10:00:00','H1',70,20,50,'T')");
    table->define(AccountReports::AccountColumns(AccountReports::Account::Receivable));
    // Runs the statement again on the same table without a new define; the second call must
    // replace the rows of the first. The total row has no number, so its text starts with the
    // slash.
    auto receivables = [&] {
        AccountReports::AccountStatement(*table, AccountReports::Account::Receivable, "H1", QDate(2024, 6, 1));
        QStringList out;
        for (int r = 0; r < result->rowCount(); ++r)
            out << result->value(r, "ID").toString() + "/" + result->value(r, "WJS").toString();
        return out;
    };
    // X1 has nothing open, so only X2 and X3 make up the 130. Once Q1 exists, X2 of 2023 drops out
    // and the opening line of 30 takes its place: 30 + 50 = 80.
    EXPECT_EQ(receivables(), (QStringList{"/130", "X2/80", "X3/50"}));
    d.exec("insert into QCWLD_ZB(ID,RQ,SH) values('Q1','2024-01-01 00:00:00','T')");
    d.exec("insert into QCWLD_MX(ID,XH,DWBM,KXLX,YJS,EJS,WJS) values('Q1',1,'H1','应收账款',30,0,30)");
    EXPECT_EQ(receivables(), (QStringList{"/80", "Q1/30", "X3/50"}));
}

} // namespace

VM_INSTANTIATE_DB_TEST(PartnerAccountsTest);

// ---- the register of open items -------------------------------------------------------------------

namespace {

// Seeds open items that differ in one property each: due date, missing due date, open amount,
// audit mark, bill date or partner. The expected lists then show which property let an item in or
// kept it out.
class OpenItemRegisterTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        // X3 has no due date, X4 is from late on the cut-off day, X5 has nothing open, X6 is not
        // audited, and X7 is dated one day after the first cut-off.
        d.exec("insert into XSD_ZB(ID,RQ,BMBM,DWBM,DWMC,YJS,EJS,WJS,SKQZ,SH) values"
               "('X1','2024-05-01 09:00:00','01','P1','甲',100,0,100,'2024-05-10 00:00:00','T'),"
               "('X2','2024-05-01 10:00:00','01','P1','甲',50,0,50,'2024-05-25 00:00:00','T'),"
               "('X3','2024-05-01 11:00:00','01','P1','甲',30,0,30,null,'T'),"
               "('X4','2024-05-02 23:30:00','01','P2','乙',20,0,20,'2024-05-03 00:00:00','T'),"
               "('X5','2024-05-01 12:00:00','01','P1','甲',10,10,0,'2024-05-02 00:00:00','T'),"
               "('X6','2024-05-01 12:00:00','01','P1','甲',10,0,10,'2024-05-02 00:00:00','F'),"
               "('X7','2024-05-03 08:00:00','01','P1','甲',10,0,10,'2024-05-02 00:00:00','T')");
        d.exec("insert into SRD_ZB(ID,RQ,BMBM,DWBM,ZJE,EJS,WJS,SH) values('I1','2024-05-01 08:00:00','01','P1',40,0,40,'T')");
        d.exec("insert into XDD_ZB(ID,RQ,BMBM,DWBM,YJS,EJS,WJS,SH) values('O1','2024-05-01 08:00:00','01','P1',60,0,60,'T')");
        d.exec("insert into SKD_ZB(ID,RQ,BMBM,DWBM,ZJE,EJS,WJS,BJ,SH) values"
               "('S1','2024-05-01 08:00:00','01','P1',70,0,70,'T','T'),('S2','2024-05-01 08:00:00','01','P1',70,0,70,'F','T')");
        result = std::make_unique<RowSetModel>();
        table = std::make_unique<ResultTable>(*result);
        table->define(AccountReports::OpenItemColumns());
    }
    // The total row has no number, so it is shown by its label and open amount instead. The
    // columns were defined in SetUp, and each run replaces the rows of the one before.
    QStringList ids(AccountReports::OpenItemRun run)
    {
        AccountReports::OpenItemRegister(*table, run);
        QStringList out;
        for (int r = 0; r < result->rowCount(); ++r)
            out << (result->value(r, "ID").toString().isEmpty() ? result->value(r, "LX").toString() + "=" +
                                                                       result->value(r, "WJS").toString()
                                                                 : result->value(r, "ID").toString());
        return out;
    }
    std::unique_ptr<RowSetModel> result;
    std::unique_ptr<ResultTable> table;
};

// Two dates work independently: the cut-off limits the bill date, the working date decides what is
// overdue. Up to 2 May the open amounts are 40 + 100 + 50 + 30 + 20 = 240. Overdue on 20 May are
// X1 (100) and X4 (20); X2, due on 25 May, joins on 30 May. Moving the cut-off to 31 May adds X7
// with 10.
TEST_P(OpenItemRegisterTest, OverdueItemsAreThoseDueBeforeTheWorkingDateWithAnOpenAmount)
{
    AccountReports::OpenItemRun run;
    run.cutOff = QDate(2024, 5, 2);
    run.workDate = QDate(2024, 5, 20);
    // Up to the cut-off, whatever the time of day; the income bill listed while all items count.
    EXPECT_EQ(ids(run), (QStringList{"合  计=240", "I1", "X1", "X2", "X3", "X4"}));
    // The overdue view drops I1, and X3 as well, which has no due date to compare.
    run.overdueOnly = true;
    EXPECT_EQ(ids(run), (QStringList{"合  计=120", "X1", "X4"}));
    // The overdue view compares with the working date, not the cut-off.
    run.workDate = QDate(2024, 5, 30);
    EXPECT_EQ(ids(run), (QStringList{"合  计=170", "X1", "X2", "X4"}));
    run.cutOff = QDate(2024, 5, 31);
    EXPECT_EQ(ids(run), (QStringList{"合  计=180", "X1", "X2", "X4", "X7"}));
    run.partner = "P2";
    EXPECT_EQ(ids(run), (QStringList{"合  计=20", "X4"}));
}

// Kind 2 lists the customer order O1 with 60 and the receipt S1 with 70. Setting overdueOnly
// changes nothing here, though neither item was given a due date. S2 is left out because its BJ is
// 'F'.
TEST_P(OpenItemRegisterTest, AdvancesHaveNoOverdueViewAndOpeningItemsFollowTheYear)
{
    AccountReports::OpenItemRun run;
    run.kind = 2;
    run.cutOff = QDate(2024, 5, 31);
    run.workDate = QDate(2024, 5, 31);
    run.overdueOnly = true;
    EXPECT_EQ(ids(run), (QStringList{"合  计=130", "O1", "S1"}));

    Db::Connection &d = env->db();
    d.exec("insert into QCWLD_ZB(ID,RQ,SH) values('Q1','2024-01-01 00:00:00','T'),('Q0','2023-01-01 00:00:00','T')");
    // An opening item is listed under the number in DJID (QD1) and not under that of its opening
    // bill (Q1).
    d.exec("insert into QCWLD_MX(ID,XH,DWBM,KXLX,YJS,EJS,WJS,DJLX,DJID,DJRQ,ZY,JSQZ) values"
           "('Q1',1,'P1','应收账款',5,0,5,'QCWLD_YS','QD1','2023-12-01 00:00:00','',null),"
           "('Q0',1,'P1','应收账款',7,0,7,'QCWLD_YS','QD0','2022-12-01 00:00:00','旧','2023-01-01 00:00:00')");
    d.exec("insert into XSD_ZB(ID,RQ,BMBM,DWBM,YJS,EJS,WJS,SH) values('X8','2023-06-01 09:00:00','01','P1',9,0,9,'T')");
    run.kind = 0;
    run.overdueOnly = false;
    // The cut-off selects the year: May 2024 uses Q1, so the sum is 5 + 240 = 245 and X8 of 2023
    // is left out.
    run.cutOff = QDate(2024, 5, 2);
    // The year of an opening-balance bill: its items and bills from 1 January only.
    EXPECT_EQ(ids(run), (QStringList{"合  计=245", "QD1", "I1", "X1", "X2", "X3", "X4"}));
    EXPECT_EQ(result->value(1, "ZY").toString(), "期初往来余额");
    // The end of 2023 falls back on Q0: 7 + 9 = 16. QD1 is missing although its own date is 1
    // December 2023, because the opening bill that holds it starts in 2024.
    run.cutOff = QDate(2023, 12, 31);
    EXPECT_EQ(ids(run), (QStringList{"合  计=16", "QD0", "X8"}));
    // The item's own remark follows the fixed text after a hyphen; with an empty remark, as on
    // QD1, the hyphen is left out too.
    EXPECT_EQ(result->value(1, "ZY").toString(), "期初往来余额-旧");
}

} // namespace

VM_INSTANTIATE_DB_TEST(OpenItemRegisterTest);
