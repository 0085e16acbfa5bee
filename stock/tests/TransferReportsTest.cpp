// The transfer reports on both kinds: the sums per drug and the lines of the period's audited
// transfers, the sides limited to the operator's departments, the receipt condition of the in
// reports, the average price and the money columns a franchise department sees.
#include "TransferReports.h"

#include "TestEnv.h"

using TransferReports::Kind;

// Seeds five transfers and runs the report code against them. A test takes period(), narrows its
// filters or switches the operator, and rows() turns the resulting table into short strings to
// compare. The expected strings are worked out from the seed, so a changed figure or date there
// changes several tests.
class TransferReportsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('A','甲','01','T'),('B','乙','02','T')");
        struct Bill {
            const char *id, *rq, *sh, *qr, *ys, *from, *fromWarehouse, *to;
        };
        // T2 and T5 sit on either side of the period's end: 16:00 on the 30th still counts,
        // midnight of 1 July does not. Comparing RQ with the bare to-date would lose T2.
        const Bill bills[] = {
            {"T1", "2024-06-10 10:00:00", "T", "T", "T", "01", "0101", "02"},
            {"T2", "2024-06-30 16:00:00", "T", "T", "F", "01", "0102", "03"}, // received, not accepted
            {"T3", "2024-06-15 00:00:00", "F", "F", "F", "01", "0101", "02"}, // not audited
            {"T4", "2024-06-12 00:00:00", "T", "T", "T", "02", "0201", "01"},
            {"T5", "2024-07-01 00:00:00", "T", "T", "T", "01", "0101", "02"}, // after the period
        };
        for (const Bill &b : bills)
            d.exec("insert into DBD_ZB(ID,RQ,SH,QR,YS,DCBMBM,DCCKBM,DRBMBM,DRCKBM,DCBMMC,DRBMMC) "
                   "values(?,?,?,?,?,?,?,?,?,?,?)",
                   {b.id, b.rq, b.sh, b.qr, b.ys, b.from, b.fromWarehouse, b.to, QString(b.to) + "01",
                    QString("部门") + b.from, QString("部门") + b.to});
        struct Line {
            const char *id;
            int nb;
            const char *drug, *name, *maker;
            double sl, je, cb, ce;
        };
        // In every line JE equals CB plus CE, as in 10 = 9 + 1. T3 and T5 carry large quantities
        // so that a leak shows: with T3 let in, the out sum of A would be 106, not 6.
        const Line lines[] = {
            {"T1", 1, "A", "甲片", "厂甲", 3, 10, 9, 1},  {"T1", 2, "B", "乙针", "厂乙", 8, 0.2, 0, 0.2},
            {"T2", 1, "A", "甲片", "厂乙", 2, 6, 6, 0},   {"T3", 1, "A", "甲片", "厂乙", 100, 100, 100, 0},
            {"T4", 1, "A", "甲片", "厂乙", 1, 5, 4, 1},   {"T5", 1, "A", "甲片", "厂乙", 50, 50, 50, 0},
        };
        for (const Line &l : lines)
            d.exec("insert into DBD_MX(ID,NB,YPBM,YPMC,SCCJ,SL,JE,DBCB,DBCE) values(?,?,?,?,?,?,?,?,?)",
                   {l.id, l.nb, l.drug, l.name, l.maker, l.sl, l.je, l.cb, l.ce});
    }

    static QString cell(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
    // Null becomes an empty string, which keeps a blank cell apart from a 0. QString::number
    // prints six significant digits by default, so binary noise in a sum such as 21.2 does not
    // reach the comparison.
    static QString number(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble()); }

    TransferReports::Run period() const
    {
        TransferReports::Run r;
        r.from = QDate(2024, 6, 1);
        r.to = QDate(2024, 6, 30);
        return r;
    }
    // Summary rows as "code|SL,JE,CB,CE,DJ"; line rows as "bill/line name".
    QStringList rows(Kind report, const TransferReports::Run &run)
    {
        RowSetModel model;
        ReportFrame::ResultTable table(model);
        table.define(TransferReports::Columns(report));
        TransferReports::Summarise(report, table, run);
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) {
            if (TransferReports::IsSummary(report)) {
                QString line = cell(model.value(r, "YPBM")) + "|";
                for (const char *f : {"DBSL", "DBJE", "DBCB", "DBCE", "DBDJ"})
                    line += number(model.value(r, f)) + ",";
                out << line;
            } else {
                out << cell(model.value(r, "ID")) + " " + cell(model.value(r, "YPMC")) + " "
                           + number(model.value(r, "SL"));
            }
        }
        return out;
    }
    // A null list stands for the administrator, with an empty QX_BM. Otherwise the text goes in as
    // given, so the codes must bring their own quotes, as '01' does.
    void asOperator(const char *departments)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = departments ? "zhang" : "admin";
        s.QX_BM = departments ? departments : "";
    }
};

// Drug A goes out with T1, T2 and T4: 3+2+1 = 6 pieces for 10+6+5 = 21, a price of 3.5. The in
// report drops T2, which leaves 4 for 15 and 3.75. B's cost sum of 0 is expected blank, and so is
// the price in the total row.
TEST_P(TransferReportsTest, SumsPerDrugWithTheTotalsLast)
{
    // Out: every audited transfer of the period, the to-date's afternoon included.
    EXPECT_EQ(rows(Kind::OutSummary, period()),
              (QStringList{"A|6,21,19,2,3.5,", "B|8,0.2,,0.2,0.03,", "|14,21.2,19,2.2,,"}));
    // In: only transfers received and accepted.
    EXPECT_EQ(rows(Kind::InSummary, period()),
              (QStringList{"A|4,15,13,2,3.75,", "B|8,0.2,,0.2,0.03,", "|12,15.2,13,2.2,,"}));
}

TEST_P(TransferReportsTest, LimitsEachReportToItsSide)
{
    struct Case {
        const char *name;
        Kind report;
        const char *operatorDepartments;
        const char *sending, *sendingWarehouse, *receiving;
        QStringList bills;
    };
    // T1 appears twice where it matches because it has two lines. With '01' as the operator's
    // department the out report tests the sender and the in report the receiver, so T4, sent from
    // 02 to 01, shows in the second and not in the first.
    const Case cases[] = {
        {"out, admin", Kind::OutLines, nullptr, "%", "%", "%", {"T1", "T1", "T2", "T4"}},
        {"out: sent by the operator's departments, to anyone", Kind::OutLines, "'01'", "%", "%", "%", {"T1", "T1", "T2"}},
        {"in: received by the operator's departments, from anyone", Kind::InLines, "'01'", "%", "%", "%", {"T4"}},
        {"in, admin: received and accepted", Kind::InLines, nullptr, "%", "%", "%", {"T1", "T1", "T4"}},
        {"a sending department", Kind::OutLines, nullptr, "02", "%", "%", {"T4"}},
        {"a sending warehouse", Kind::OutLines, nullptr, "01", "0102", "%", {"T2"}},
        {"a receiving department in the out report", Kind::OutLines, "'01'", "%", "%", "03", {"T2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asOperator(c.operatorDepartments);
        TransferReports::Run r = period();
        r.sendingDepartment = c.sending;
        r.sendingWarehouse = c.sendingWarehouse;
        r.receivingDepartment = c.receiving;
        QStringList bills;
        for (const QString &line : rows(c.report, r))
            bills << line.section(' ', 0, 0);
        EXPECT_EQ(bills, c.bills);
    }
}

// The names expected are 甲片 and 乙针 from DBD_MX, not 甲 and 乙 from BM_YP, which proves that the
// report reads the name kept on the line.
TEST_P(TransferReportsTest, ListsTheLinesAsTheBillsStoredThem)
{
    EXPECT_EQ(rows(Kind::OutLines, period()),
              (QStringList{"T1 甲片 3", "T1 乙针 8", "T2 甲片 2", "T4 甲片 1"}));
    struct Case {
        const char *name, *bill, *drug, *maker, *category;
        QStringList lines;
    };
    // An empty text leaves its filter off, while the category uses % for that. A has lines from
    // both makers, so 厂甲 must pick T1's line and drop those of T2 and T4.
    const Case cases[] = {
        {"a bill number", "T2", "", "", "%", {"T2 甲片 2"}},
        {"a drug", "", "B", "", "%", {"T1 乙针 8"}},
        {"a manufacturer by the name the lines keep", "", "", "厂甲", "%", {"T1 甲片 3"}},
        {"a category", "", "", "", "02", {"T1 乙针 8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TransferReports::Run r = period();
        r.billId = c.bill;
        r.drugCode = c.drug;
        r.manufacturer = c.maker;
        r.category = c.category;
        EXPECT_EQ(rows(Kind::OutLines, r), c.lines);
    }
}

TEST(TransferReportRules, AveragePriceAndMoneyColumns)
{
    // The price is rounded half up to two decimals: 0.2/8 = 0.025 gives 0.03. 1.005 has no exact
    // double and is stored slightly below, so naive rounding would give 1.00 instead of 1.01. A
    // zero or negative quantity gives a null price, not 0.
    const struct {
        double amount, quantity;
        QVariant price;
    } prices[] = {{10, 3, 3.33}, {0.2, 8, 0.03}, {1.005, 1, 1.01}, {1.0049, 1, 1.0}, {5, 0, {}}, {5, -2, {}}};
    for (const auto &p : prices)
        EXPECT_EQ(TransferReports::AveragePrice(p.amount, p.quantity), p.price) << p.amount << "/" << p.quantity;

    using TransferReports::MoneyColumnsShown;
    // Either flag hides the cost; the amount is hidden by the second flag but stays visible under
    // the first.
    EXPECT_TRUE(MoneyColumnsShown(true, false).amount);
    EXPECT_FALSE(MoneyColumnsShown(true, false).cost);
    EXPECT_FALSE(MoneyColumnsShown(false, true).amount);
    EXPECT_FALSE(MoneyColumnsShown(false, true).cost);
    EXPECT_TRUE(MoneyColumnsShown(false, false).cost);
}

VM_INSTANTIATE_DB_TEST(TransferReportsTest);
