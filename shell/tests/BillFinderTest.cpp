// The bill finder: the kinds it lists, each filter against the rows it must keep, the computed
// and hidden columns, and the batch through the opener.
#include "TestEnv.h"

#include "BillFinder.h"
#include "DataModule.h"

using namespace BillFinder;

namespace {

// Gives each test the same small set of categories, drugs and bills, so the expected IDs below can
// be read off the rows inserted in SetUp.
class BillFinderTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // Without an environment from the base SetUp there is nothing to fill, and db() would
        // dereference a null pointer.
        if (!env)
            return;
        Db::Connection &d = db();
        // 0101 lies below 01, and Y1 belongs to 0101. A search for category 01 therefore has to
        // reach Y1 through the code prefix, which gives S1 and S3; S2 holds just Y2 of category
        // 02.
        d.exec("insert into BM_YPLB(BM,MC,CC,QY_FLAG) values('01','西药',0,'T'),('0101','抗生素',1,'T'),('02','中药',0,'T')");
        d.exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('Y1','阿莫西林','0101','T'),('Y2','板蓝根','02','T')");
        // S4 is dated 3 June, one day past range(), so it must be absent from the filter results
        // although its department and partner would match. S3 has no PJLX, which the computed
        // column test relies on.
        d.exec("insert into XSD_ZB(ID,RQ,BMBM,DWBM,SH,PJLX) values"
               "('S1','2024-06-01 08:00:00','0101','K1','T',2),"
               "('S2','2024-06-01 18:00:00','0102','K2','F',0),"
               "('S3','2024-06-02 09:00:00','02','K1','F',null),"
               "('S4','2024-06-03 09:00:00','01','K1','F',1)");
        // S3 has two lines. The range search must still list it once, so a filter on lines may not
        // multiply the headers.
        d.exec("insert into XSD_MX(ID,XH,YPBM,SL) values('S1',1,'Y1',1),('S2',1,'Y2',1),('S3',1,'Y1',2),('S3',2,'Y2',1)");
        // CLD_ZB carries the drug in its own header, so the drug and category filters have to work
        // there without a line table.
        d.exec("insert into CLD_ZB(ID,RQ,BMBM,YPBM,SH) values('C1','2024-06-01 08:00:00','01','Y1','F'),"
               "('C2','2024-06-01 09:00:00','01','Y2','F')");
        d.exec("insert into DBD_ZB(ID,RQ,DCBMBM,DRBMBM,SH) values('D1','2024-06-01 08:00:00','01','02','F'),"
               "('D2','2024-06-01 09:00:00','02','01','F')");
    }
    Db::Connection &db() { return env->db(); }
    // Runs a search that is expected to be permitted and returns the IDs in result order. A
    // refused search is reported as a failure here and does not stop the test.
    QStringList found(const QString &table, const Filter &f)
    {
        Db::Rows rows;
        EXPECT_TRUE(Search(table, f, rows));
        QStringList ids;
        for (const Db::Row &r : rows)
            ids << r.text("ID");
        return ids;
    }
    // The common starting filter, 1 to 2 June 2024, with the other fields left at their defaults.
    static Filter range()
    {
        Filter f;
        f.from = QDate(2024, 6, 1);
        f.to = QDate(2024, 6, 2);
        return f;
    }
};

TEST_P(BillFinderTest, KindsAreTheCataloguedBillsWithALayout)
{
    QStringList tables;
    for (const Kind &k : Kinds())
        tables << k.table;
    EXPECT_TRUE(tables.contains("XSD_ZB"));
    EXPECT_TRUE(tables.contains("DBD_ZB"));
    EXPECT_FALSE(tables.contains("CFD_ZB"));
    EXPECT_LT(tables.indexOf("RKD_ZB"), tables.indexOf("XSD_ZB")); // catalogue order
    for (const QString &t : tables)
        EXPECT_FALSE(Columns(t).isEmpty()) << t.toStdString();
    // THD_ZB and RKD_ZB share one column arrangement: SKQZ stands at the position where the other
    // has FKQZ.
    EXPECT_EQ(Columns("THD_ZB").indexOf("SKQZ"), Columns("RKD_ZB").indexOf("FKQZ"));
    EXPECT_FALSE(Columns("ASS_ZB").contains("SCPH"));
    // The same column name gets its heading from the kind of bill, supplier on a receipt and
    // customer on a sale.
    EXPECT_EQ(Label("RKD_ZB", "DWMC"), "供货商");
    EXPECT_EQ(Label("XSD_ZB", "DWMC"), "客户");
}

TEST_P(BillFinderTest, FiltersKeepTheRowsTheyName)
{
    // Each case changes one field of a fresh range() filter through set, so a wrong result points
    // at that one filter. The last two cases pass text that would alter the query if it were
    // pasted into the SQL or used as a pattern; both must find nothing.
    struct Case {
        const char *name, *table;
        std::function<void(Filter &)> set;
        QStringList ids;
    } cases[] = {
        {"range only", "XSD_ZB", [](Filter &) {}, {"S1", "S2", "S3"}},
        {"department and below", "XSD_ZB", [](Filter &f) { f.department = "01"; }, {"S1", "S2"}},
        {"drug on a line", "XSD_ZB", [](Filter &f) { f.drug = "Y1"; }, {"S1", "S3"}},
        {"drug on the header", "CLD_ZB", [](Filter &f) { f.drug = "Y1"; }, {"C1"}},
        {"category and below", "XSD_ZB", [](Filter &f) { f.category = "01"; }, {"S1", "S3"}},
        {"category on the header", "CLD_ZB", [](Filter &f) { f.category = "02"; }, {"C2"}},
        {"partner", "XSD_ZB", [](Filter &f) { f.partner = "K1"; }, {"S1", "S3"}},
        {"audited", "XSD_ZB", [](Filter &f) { f.state = 1; }, {"S1"}},
        {"not audited", "XSD_ZB", [](Filter &f) { f.state = 2; }, {"S2", "S3"}},
        {"transfer, all departments", "DBD_ZB", [](Filter &) {}, {"D1", "D2"}},
        {"transfer, sending", "DBD_ZB", [](Filter &f) { f.department = "02"; }, {"D2"}},
        {"transfer, receiving", "DBD_ZB", [](Filter &f) { f.department2 = "02"; }, {"D1"}},
        {"kept condition", "XSD_ZB", [](Filter &f) { f.condition = {"DWBM = ?", {"K2"}}; }, {"S2"}},
        {"a code is a value", "XSD_ZB", [](Filter &f) { f.partner = "K1' or '1'='1"; }, {}},
        {"a department with a wildcard", "XSD_ZB", [](Filter &f) { f.department = "0_"; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Filter f = range();
        c.set(f);
        EXPECT_EQ(found(c.table, f), c.ids);
    }

    // An operator limited to department 02 sees its bills and those of every department.
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    // QX_DJ holds quoted bill rights. 'XSD1' admits the search for sales, while 'RKD1' further
    // down makes the same search return false and leave a prompt.
    s.QX_DJ = "'XSD1'";
    s.QX_BM = "'02'";
    EXPECT_EQ(found("XSD_ZB", range()), QStringList{"S3"});
    s.QX_DJ = "'RKD1'";
    Db::Rows rows;
    EXPECT_FALSE(Search("XSD_ZB", range(), rows));
    EXPECT_FALSE(env->prompter().empty());
}

TEST_P(BillFinderTest, ComputedAndHiddenColumns)
{
    // Ordering by ID ties the indexes to the fixture: rows[0] is S1 (audited, PJLX 2), rows[1] is
    // S2 and rows[2] is S3 (PJLX null).
    const Db::Rows rows = db().select("select * from XSD_ZB order by ID");
    EXPECT_EQ(Computed("XSD_ZB", "SHMC", rows[0]).toString(), "已审核");
    EXPECT_EQ(Computed("XSD_ZB", "SHMC", rows[1]).toString(), "待审核");
    EXPECT_EQ(Computed("XSD_ZB", "PJLXMC", rows[0]).toString(), "增值税发票");
    EXPECT_EQ(Computed("XSD_ZB", "PJLXMC", rows[2]).toString(), "");
    // An invalid value says that the column is not computed at all. That differs from the empty
    // text above, which is a computed column with nothing to show.
    EXPECT_FALSE(Computed("XSD_ZB", "ZJE", rows[0]).isValid());
    db().exec("insert into HXD_ZB(ID,RQ,LX,SH) values('H1','2024-06-01 08:00:00',3,'F')");
    EXPECT_EQ(Computed("HXD_ZB", "LXMC", db().select("select * from HXD_ZB")[0]).toString(), "应收冲应收");

    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    // The two rights cover different columns. With SEE_CE alone the transfer's ZCE shows but the
    // cost columns are hidden; with SEE_CB alone, set below, it is the reverse.
    s.QX_QT = "'SEE_CE'";
    EXPECT_TRUE(HiddenColumn("XSD_ZB", "ZML"));
    EXPECT_FALSE(HiddenColumn("XSD_ZB", "ZJE"));
    EXPECT_TRUE(HiddenColumn("RKD_ZB", "ZJE"));
    EXPECT_FALSE(HiddenColumn("DBD_ZB", "ZCE"));
    EXPECT_FALSE(HiddenColumn("SKD_ZB", "ZJE"));
    s.QX_QT = "'SEE_CB'";
    EXPECT_FALSE(HiddenColumn("RKD_ZB", "ZJE"));
    EXPECT_TRUE(HiddenColumn("DBD_ZB", "ZCE"));
}

// The batch opens each bill in the wanted state, last first, without success messages, and
// names those whose state did not change.
TEST_P(BillFinderTest, BatchGoesThroughTheOpener)
{
    // Switched on beforehand so that the test can see the batch turn it off during the run and put
    // it back afterwards.
    env->dm().AuditSuccessPrompt = true;
    const Db::Rows rows = db().select("select * from XSD_ZB order by RQ,ID");
    QStringList opened;
    // The callback stands in for the bill window and audits by updating SH. It leaves S3
    // untouched, so RunBatch has to find the unchanged state in the database and return that ID.
    const QStringList refused = RunBatch("XSD_ZB", rows, 1, [&](const QString &table, const QString &id, int mode) {
        EXPECT_EQ(table, "XSD_ZB");
        EXPECT_EQ(mode, 1);
        EXPECT_FALSE(env->dm().AuditSuccessPrompt);
        opened << id;
        if (id != "S3")
            db().exec("update XSD_ZB set SH='T' where ID=?", {id});
    });
    // Wanted state 1 skips S1, which is audited already. The other three come in reverse of the
    // order in which the rows were passed.
    EXPECT_EQ(opened, (QStringList{"S4", "S3", "S2"}));
    EXPECT_EQ(refused, QStringList{"S3"});
    EXPECT_TRUE(env->dm().AuditSuccessPrompt);

    opened.clear();
    // The rows are read again because the first batch changed SH. State 2 now picks the audited
    // S4, S2 and S1 and passes over S3, which stayed unaudited.
    RunBatch("XSD_ZB", db().select("select * from XSD_ZB order by RQ,ID"), 2,
             [&](const QString &, const QString &id, int) { opened << id; });
    EXPECT_EQ(opened, (QStringList{"S4", "S2", "S1"}));
    opened.clear();
    db().exec("insert into BHD_ZB(ID,RQ,SH) values('B1','2024-06-01 08:00:00','F')");
    // B1 is unaudited and state 1 is asked for, yet the batch must not open a bill of this kind.
    RunBatch("BHD_ZB", db().select("select * from BHD_ZB"), 1, [&](const QString &, const QString &id, int) { opened << id; });
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

VM_INSTANTIATE_DB_TEST(BillFinderTest);
