// The borrowing and lending reports on both kinds: the period and cumulative sums of the two bill
// kinds by LX, the outstanding quantity, the bills never counted and the department scope.
#include "StockLending.h"

#include "TestEnv.h"

using StockLending::Kind;

class StockLendingTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,GG,LB,QY_FLAG) values('A','甲','10片','01','T'),('B','乙','5支','02','T'),"
               "('C','丙','1瓶','01','T')");
        struct Bill {
            const char *table, *id, *rq, *dept, *sh, *lx, *drug;
            double sl;
        };
        const Bill bills[] = {
            {"ORD", "O1", "2024-05-10 09:00:00", "01", "T", "0", "A", 10}, // borrowed before the period
            {"ORD", "O2", "2024-06-30 15:00:00", "01", "T", "0", "B", 5},  // late on the to-date
            {"ORD", "O3", "2024-06-15 00:00:00", "01", "F", "0", "A", 100}, // not audited
            {"ORD", "O4", "2024-06-15 00:00:00", "01", "T", "1", "A", 7},  // lent goods coming back
            {"ORD", "O5", "2024-07-01 00:00:00", "01", "T", "0", "A", 50}, // after the period
            {"ORD", "O6", "2024-06-10 00:00:00", "01", "T", "0", "GONE", 3},
            {"ORD", "O7", "2024-06-10 00:00:00", "02", "T", "0", "C", 2},
            {"OCD", "C1", "2024-06-05 00:00:00", "01", "T", "1", "A", 10}, // given back in the period
            {"OCD", "C2", "2024-06-20 00:00:00", "01", "T", "1", "B", 6},  // more than borrowed
            {"OCD", "C3", "2024-06-12 00:00:00", "01", "T", "0", "A", 4},  // lent out
        };
        for (const Bill &b : bills) {
            d.exec(QString("insert into %1_ZB(ID,RQ,BMBM,SH,LX) values(?,?,?,?,?)").arg(b.table),
                   {b.id, b.rq, b.dept, b.sh, b.lx});
            d.exec(QString("insert into %1_MX(ID,NB,YPBM,SL) values(?,1,?,?)").arg(b.table), {b.id, b.drug, b.sl});
        }
    }

    // Each row as "code name|five quantities", empty cells empty.
    QStringList rows(Kind report, ReportFrame::Filter filter = {})
    {
        ReportFrame::ResultTable table(model);
        table.define(StockLending::Columns(report));
        StockLending::Summarise(report, table, {QDate(2024, 6, 1), QDate(2024, 6, 30), filter});
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) {
            QString line = model.value(r, "YPBM").toString() + " " + model.value(r, "YPMC").toString() + "|";
            for (const QString &f : StockLending::QuantityFields(report)) {
                const QVariant v = model.value(r, f);
                line += (v.isNull() ? QString() : QString::number(v.toDouble())) + ",";
            }
            out << line;
        }
        return out;
    }
    RowSetModel model;
};

TEST_P(StockLendingTest, SumsEachDrugForThePeriodAndFromTheBeginning)
{
    // Period borrowed, period given back, borrowed, given back, outstanding.
    EXPECT_EQ(rows(Kind::Borrowed), (QStringList{
                                        " 合  计|10,16,20,16,4,",
                                        "A 甲|,10,10,10,,",  // borrowed before, all given back
                                        "B 乙|5,6,5,6,-1,",  // given back more than borrowed
                                        "C 丙|2,,2,,2,",
                                        "GONE |3,,3,,3,",    // no longer a drug: code without names
                                    }));
    // The lent report counts the other LX of both kinds, and nothing of the borrowed report.
    EXPECT_EQ(rows(Kind::Lent), (QStringList{" 合  计|4,7,4,7,-3,", "A 甲|4,7,4,7,-3,"}));
}

TEST_P(StockLendingTest, FollowsTheDepartmentAndTheCategory)
{
    struct Case {
        const char *name;
        const char *department;
        const char *category;
        const char *operatorDepartments; // null: admin
        QStringList codes;
    };
    const Case cases[] = {
        {"admin sees every department", "%", "%", nullptr, {"", "A", "B", "C", "GONE"}},
        {"全部 is the operator's departments", "%", "%", "'01'", {"", "A", "B", "GONE"}},
        {"a department and those below it", "0", "%", nullptr, {"", "A", "B", "C", "GONE"}},
        {"one department", "02", "%", nullptr, {"", "C"}},
        {"a category", "%", "01", nullptr, {"", "A", "C"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = c.operatorDepartments ? "zhang" : "admin";
        s.QX_BM = c.operatorDepartments ? c.operatorDepartments : "";
        ReportFrame::Filter f;
        f.department("Z.BMBM", c.department).codePrefix("Y.LB", c.category);
        QStringList codes;
        for (const QString &r : rows(Kind::Borrowed, f))
            codes << r.section(' ', 0, 0);
        EXPECT_EQ(codes, c.codes);
    }
}

VM_INSTANTIATE_DB_TEST(StockLendingTest);
