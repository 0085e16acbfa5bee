// The receipts and payments journal and its summaries: the bills' settlement lines by kind, the
// filters on the lines and the headers, audited bills only, the order and the total rows.
#include "TestEnv.h"

#include "AccountReports.h"
#include "DataModule.h"

using ReportFrame::Filter;
using ReportFrame::Period;
using ReportFrame::ResultTable;

namespace {

class AccountReportsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        const char *head = "(ID,RQ,BMBM,BMMC,DWBM,DWMC,JBRBM,JBRMC,ZDR,SHR,ZY,SH) values";
        d.exec(QString("insert into XSD_ZB") + head +
               "('X1','2024-06-01 15:30:00','01','总部','P1','甲公司','E1','张三','张三','李四','售','T'),"
               "('X2','2024-06-01 08:00:00','01','总部','P1','甲公司','E1','张三','张三','李四','未审','F'),"
               "('X3','2024-06-01 08:30:00','01','总部','P1','甲公司','E2','王五','王五','李四','对冲','T')");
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
        d.exec(QString("insert into SKD_ZB") + head +
               "('S1','2024-06-02 10:00:00','0101','一店','P1','甲公司','E2','王五','王五','李四','收','T'),"
               "('S2','2024-06-03 10:00:00','01','总部','P1','甲公司','E2','王五','王五','李四','期外','T')");
        d.exec("insert into SKD_JS(ID,XH,BM,MC,JSJE) values('S1',1,'02','银行',200),('S2',1,'01','现金',7)");
        d.exec("insert into FSD_ZB(ID,RQ,BMBM,BMMC,JBRBM,JBRMC,ZDR,SHR,ZY,SH) values"
               "('F1','2024-06-01 10:00:00','01','总部','E1','张三','张三','李四','房租','T')");
        d.exec("insert into FSD_JS(ID,XH,BM,MC,JSJE) values('F1',1,'01','现金',30)");
        result = std::make_unique<RowSetModel>();
        table = std::make_unique<ResultTable>(*result);
    }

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

    std::unique_ptr<RowSetModel> result;
    std::unique_ptr<ResultTable> table;
};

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
    EXPECT_EQ(result->value(5, "SORT").toInt(), 99);
}

TEST_P(AccountReportsTest, TheJournalsConditionsNarrowTheLinesAndTheBills)
{
    struct Case {
        const char *what;
        std::function<void(Filter &)> build;
        const char *kind;
        QStringList rows;
    };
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

TEST_P(AccountReportsTest, TheSummaryGroupsByDayOrByMaker)
{
    const auto groupings = AccountReports::SummaryGroupings(env->db().dialect());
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
