// The purchase and sales journals: net rows with returns negated, their order, and each filter.
#include "TestEnv.h"

#include "DataModule.h"
#include "Journals.h"
#include "QueryConditions.h"

using namespace Journals;

namespace {

class JournalsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // Without an environment there is no connection to fill, so the inserts below must not be
        // reached.
        if (!env)
            return;
        Db::Connection &d = env->db();
        // Category 01 is the one category inserted. Y3 names category 99, which has no row, and Y2
        // carries the '*' mark; both are there for the rows the journals leave out.
        d.exec("insert into BM_YPLB(BM,MC,CC,QY_FLAG) values('01','西药',0,'T')");
        d.exec("insert into BM_YP(BM,MC,LB,BJ,QY_FLAG) values('Y1','阿莫西林','01',null,'T'),('Y2','麻黄碱','01','*','T'),"
               "('Y3','无类别','99',null,'T')");
        // R1 is audited with 50 in WJS and R2 is not audited. With T1 holding 0 in WJS, the
        // settlement filters have one bill on each side.
        d.exec("insert into RKD_ZB(ID,RQ,BMBM,DWBM,SH,WJS) values('R1','2024-06-01 10:00:00','01','G1','T',50),"
               "('R2','2024-06-01 11:00:00','01','G2','F',0)");
        d.exec("insert into RKD_MX(ID,NB,YPBM,SL,DJ,JE) values('R1',1,'Y1',10,5,50),('R1',2,'Y2',1,3,3),"
               "('R1',3,'Y3',1,1,1),('R2',1,'Y1',7,5,35)");
        d.exec("insert into THD_ZB(ID,RQ,BMBM,DWBM,SH,WJS) values('T1','2024-06-01 09:00:00','01','G1','T',0)");
        d.exec("insert into THD_MX(ID,XH,NB,YPBM,SL,DJ,JE) values('T1',1,1,'Y1',2,5,10)");
        d.exec("insert into XSD_ZB(ID,RQ,BMBM,DWBM,SH) values('X1','2024-06-01 10:00:00','01','K1','T'),"
               "('X2','2024-06-01 11:00:00','01','K1','T')");
        d.exec("insert into XSD_MX(ID,XH,NB,YPBM,SL,JE) values('X1',1,1,'Y1',1,8),('X1',2,2,'Y1',2,16),('X2',1,1,'Y1',1,8)");
        // X1 is paid by two methods, 01 and 02, and has two lines. A plain join of lines and
        // payments would return four rows, so this bill shows whether lines get doubled.
        d.exec("insert into XSD_JS(ID,XH,BM) values('X1',1,'01'),('X1',2,'02'),('X2',1,'02')");
        d.exec("insert into XTD_ZB(ID,RQ,BMBM,DWBM,SH) values('XT1','2024-06-01 12:00:00','01','K1','T')");
        d.exec("insert into XTD_MX(ID,XH,NB,YPBM,SL,JE) values('XT1',1,1,'Y1',1,8)");
        d.exec("insert into XTD_JS(ID,XH,BM) values('XT1',1,'01')");
    }
    // Both ends are the same date, yet bills from 09:00 to 12:00 must be found: the end date takes
    // in its whole day.
    static Filter day()
    {
        Filter f;
        f.from = f.to = QDate(2024, 6, 1);
        return f;
    }
    // Writes each row as number/quantity/amount in the order Search returned it, so that sign,
    // order and missing rows show in one comparison.
    QStringList lines(Kind kind, const Filter &f)
    {
        QStringList out;
        for (const Db::Row &r : Search(kind, f))
            out << r.text("DJID") + "/" + QString::number(r.number("SL")) + "/" + QString::number(r.number("JE"));
        return out;
    }
};

TEST_P(JournalsTest, ReturnsAreNegatedAndFollowTheBillsOfTheirDay)
{
    // Only audited bills, lines whose drug and category exist; on one day by time, then number.
    EXPECT_EQ(lines(Kind::Purchase, day()), (QStringList{"T1/-2/-10", "R1/10/50", "R1/1/3"}));
    const Db::Rows rows = Search(Kind::Purchase, day());
    EXPECT_EQ(rows[0].text("DJLX"), "采购退货单");
    EXPECT_EQ(rows[1].text("DJLX"), "采购入库单");
    EXPECT_EQ(rows[1].text("YPLB"), "西药");
    EXPECT_EQ(lines(Kind::Sales, day()), (QStringList{"X1/1/8", "X1/2/16", "X2/1/8", "XT1/-1/-8"}));
    // Row 3 is the return XT1. The set-up above adds no partner record for K1; the row still
    // appears, and its LXDH reads as empty text.
    EXPECT_EQ(Search(Kind::Sales, day())[3].text("LXDH"), "");
}

TEST_P(JournalsTest, Filters)
{
    // Each case changes the plain day filter in one respect. G2 has just the unaudited R2, so
    // nothing is found. Both settlement boxes together narrow the result to nothing instead of
    // cancelling out. Department "0" finds the bills of 01 because codes match by their beginning,
    // while "02" does not. Method 01 brings both lines of X1, once each, and leaves out X2, which
    // was paid by 02.
    struct Case {
        const char *name;
        Kind kind;
        std::function<void(Filter &)> set;
        QStringList ids;
    } cases[] = {
        {"partner", Kind::Purchase, [](Filter &f) { f.partner = "G2"; }, {}},
        {"unsettled", Kind::Purchase, [](Filter &f) { f.unsettled = true; }, {"R1/10/50", "R1/1/3"}},
        {"settled", Kind::Purchase, [](Filter &f) { f.settled = true; }, {"T1/-2/-10"}},
        {"both settlement boxes", Kind::Purchase, [](Filter &f) { f.settled = f.unsettled = true; }, {}},
        {"department below", Kind::Purchase, [](Filter &f) { f.department = "0"; }, {"T1/-2/-10", "R1/10/50", "R1/1/3"}},
        {"another department", Kind::Purchase, [](Filter &f) { f.department = "02"; }, {}},
        {"method: every line of a bill paid partly so", Kind::Sales, [](Filter &f) { f.method = "01"; },
         {"X1/1/8", "X1/2/16", "XT1/-1/-8"}},
        {"another day", Kind::Sales, [](Filter &f) { f.from = f.to = QDate(2024, 6, 2); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new filter for each case keeps the settings of one case from narrowing the next.
        Filter f = day();
        c.set(f);
        EXPECT_EQ(lines(c.kind, f), c.ids);
    }

    // A kept condition on the bill number filters on the header's number.
    QueryConditions q(ReportKey(Kind::Purchase), {{"DJID", "单据编号"}, {"SCCJ", "生产厂家"}});
    // The condition is added by its caption and must be in place before condition() builds the
    // text for the filter.
    ASSERT_TRUE(q.add(q.itemIndex("单据编号"), "T1"));
    Filter f = day();
    f.condition = q.condition(ConditionColumns());
    EXPECT_EQ(lines(Kind::Purchase, f), QStringList{"T1/-2/-10"});

    // Without SEE_ALL_YP the drugs marked '*' are left out.
    TSessionOperator &s = env->dm().SessionOperator;
    // An operator who is not the administrator, with department 01 allowed and no other rights.
    // The bills stay visible, but the Y2 line R1/1/3 goes. The changed session lasts to the end of
    // the test, so this check comes last.
    s.LoginName = "zhang";
    s.QX_BM = "'01'";
    s.QX_QT = "";
    EXPECT_EQ(lines(Kind::Purchase, day()), (QStringList{"T1/-2/-10", "R1/10/50"}));
}

} // namespace

VM_INSTANTIATE_DB_TEST(JournalsTest);
