// The drill-downs of one drug: purchase and sales history, borrow records, stock distribution,
// and the drug look-up of a typed text.
#include "MasterDataTestBase.h"

#include "DrugDrillDowns.h"
#include "RowSetModel.h"

using namespace DrugDrillDowns;

// Writes bills, borrow records, stock and drugs into the tables, runs the DrugDrillDowns queries
// and checks rows, order and totals. The scope member carries the drug, batch and department from
// the fixture into the loaders, and a test narrows it before it loads again. The session operator
// adds a second limit: when all departments are asked for, the operator's own departments and
// rights decide. Expected rows include the total row, which stands last in a history and first in
// a borrow record.
class DrugDrillDownsTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A skip in the base SetUp ends just that function, so the derived one has to check and
        // leave by itself.
        if (IsSkipped())
            return;
        // The other members keep their defaults, which mean all departments, all stores and all
        // batches.
        scope.drugCode = "0101001";
        scope.drugName = "感冒灵";
    }
    void asOperator(const QString &rights, const QString &departments)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.QX_QT = rights;
        s.QX_BM = departments;
    }
    // Writes one head and one line. The quantity drives the amounts at price 2: sl 10 gives JE 20,
    // SE 2.6 and HJ 22.6. The kind is joined into the table name because a name cannot be bound.
    // The store is 0101 whatever dept says, so a department limit has to work on the head.
    void bill(const QString &kind, const QString &id, const QString &rq, const QString &sh, double sl,
              const QString &batch = "B1", const QString &dept = "01", const QString &drug = "0101001")
    {
        db().exec("insert into " + kind + "_ZB(ID,RQ,BMBM,BMMC,DWMC,SH) values(?,?,?,?,?,?)",
                  {id, rq, dept, "门店" + dept, "单位" + id, sh});
        db().exec("insert into " + kind + "_MX(ID,NB,XH,YPBM,SCPH,SL,DJ,JE,SE,HJ,CKBM) values(?,1,1,?,?,?,2,?,?,?,'0101')",
                  {id, drug, batch, sl, sl * 2, sl * 0.26, sl * 2.26});
    }
    // The total row is listed too, as its ID holds kTotalText; its place in the list is checked
    // along with the bills.
    QStringList ids(RowSetModel &m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, "ID").toString();
        return out;
    }
    DrugScope scope;
};

TEST_P(DrugDrillDownsTest, PurchaseHistoryCountsAuditedBillsOfTheWholeRange)
{
    // R1 lies before the range and R2 exactly on its first moment. R4, R5 and R6 each differ in
    // one thing: audit flag, batch and drug. Without a batch pattern R5 counts, so the total is 10
    // + 5 + 3 = 18.
    bill("RKD", "R1", "2023-12-31 10:00:00", "T", 1);
    bill("RKD", "R2", "2024-01-01 00:00:00", "T", 10);
    bill("RKD", "R3", "2024-06-10 15:00:00", "T", 5);
    bill("RKD", "R4", "2024-06-01 09:00:00", "F", 7);              // not audited
    bill("RKD", "R5", "2024-03-01 09:00:00", "T", 3, "B2");
    bill("RKD", "R6", "2024-03-02 09:00:00", "T", 4, "B1", "01", "0101002");

    RowSetModel m;
    LoadHistory(m, HistoryKind::PurchaseIn, scope, QDate(2024, 1, 1), QDate(2024, 6, 10));
    // Newest first, the total last.
    EXPECT_EQ(ids(m), QStringList({"R3", "R5", "R2", kTotalText}));
    const int total = m.rowCount() - 1;
    EXPECT_DOUBLE_EQ(m.value(total, "SL").toDouble(), 18);
    EXPECT_DOUBLE_EQ(m.value(total, "JE").toDouble(), 36);
    EXPECT_NEAR(m.value(total, "HJ").toDouble(), 18 * 2.26, 1e-9);
    // Loading leaves the newest bill current, not the total at the end.
    EXPECT_EQ(m.currentRow(), 0);

    // The same model is loaded again, so its former rows must be replaced: R5 with batch B2 goes.
    scope.batchPattern = "B1";
    LoadHistory(m, HistoryKind::PurchaseIn, scope, QDate(2024, 1, 1), QDate(2024, 6, 10));
    EXPECT_EQ(ids(m), QStringList({"R3", "R2", kTotalText}));
}

TEST_P(DrugDrillDownsTest, SalesHistoryTakesBillsTimedDuringTheLastDay)
{
    // The end date is given without a time and covers its whole day: 18:30 on the 10th is in,
    // midnight of the 11th is out.
    bill("XSD", "S1", "2024-06-10 18:30:00", "T", 2);
    bill("XSD", "S2", "2024-06-11 00:00:00", "T", 2);
    RowSetModel m;
    LoadHistory(m, HistoryKind::SalesOut, scope, QDate(2024, 1, 1), QDate(2024, 6, 10));
    EXPECT_EQ(ids(m), QStringList({"S1", kTotalText}));
}

TEST_P(DrugDrillDownsTest, HistoryByDepartmentAndEmptyRange)
{
    bill("RKD", "R1", "2024-02-01 10:00:00", "T", 1, "B1", "0101");
    bill("RKD", "R2", "2024-02-01 11:00:00", "T", 1, "B1", "02");
    RowSetModel m;
    // The department is a prefix, so 01 takes the bill of 0101 and leaves that of 02.
    scope.deptCode = "01";
    LoadHistory(m, HistoryKind::PurchaseIn, scope, QDate(2024, 1, 1), QDate(2024, 6, 10));
    EXPECT_EQ(ids(m), QStringList({"R1", kTotalText}));

    // "All" departments means the operator's own ones.
    scope.deptCode = "%";
    asOperator("", "'02'");
    LoadHistory(m, HistoryKind::PurchaseIn, scope, QDate(2024, 1, 1), QDate(2024, 6, 10));
    EXPECT_EQ(ids(m), QStringList({"R2", kTotalText}));

    // A range without bills still yields the total row, with 0 as its quantity.
    LoadHistory(m, HistoryKind::PurchaseIn, scope, QDate(2025, 1, 1), QDate(2025, 6, 10));
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.value(0, "ID").toString(), kTotalText);
    EXPECT_DOUBLE_EQ(m.value(0, "SL").toDouble(), 0);
}

TEST_P(DrugDrillDownsTest, BorrowedInAndLentOutRecords)
{
    db().exec("insert into QCKCD_ZB(ID,RQ,BMBM,BMMC,SH) values('Q1','2024-01-02 08:00:00','01','门店','T')");
    // The opening line holds both directions at once, 10 borrowed and 4 lent, so it appears in
    // both records.
    db().exec("insert into QCKCD_MX(ID,XH,NB,YPBM,SCPH,CKBM,JRSL,JCSL) values('Q1',1,1,'0101001','B1','0101',10,4)");
    // Writes an audited receipt or issue; kind and LX together decide which record it belongs to.
    auto other = [&](const QString &kind, const QString &id, const QString &rq, const QString &lx, double sl) {
        db().exec("insert into " + kind + "_ZB(ID,RQ,LX,DWMC,BMBM,BMMC,CKBM,SH) values(?,?,?,'邻店','01','门店','0101','T')",
                  {id, rq, lx});
        db().exec("insert into " + kind + "_MX(ID,NB,XH,YPBM,SCPH,SL) values(?,1,1,'0101001','B1',?)", {id, sl});
    };
    // LX "0" begins a loan and "1" settles one. ORD and OCD therefore each serve both directions:
    // a receipt is either goods borrowed or lent goods coming back.
    other("ORD", "I1", "2024-02-01 08:00:00", "0", 5);   // borrowed in
    other("OCD", "O1", "2024-03-01 08:00:00", "1", 8);   // borrowed goods returned
    other("OCD", "O2", "2024-02-15 08:00:00", "0", 3);   // lent out
    other("ORD", "I2", "2024-04-01 08:00:00", "1", 2);   // lent goods back
    other("ORD", "I3", "2024-04-02 08:00:00", "0", 9);   // not audited
    // The helper writes bills as audited, so this one is changed afterwards. If it counted, the
    // borrowed total would be 24 instead of 15.
    db().exec("update ORD_ZB set SH='F' where ID='I3'");

    RowSetModel in;
    LoadBorrowRecord(in, BorrowKind::BorrowedIn, scope);
    QStringList lx;
    for (int r = 0; r < in.rowCount(); ++r)
        lx << in.value(r, "LX").toString();
    // The total comes first here and the records follow from oldest to newest.
    EXPECT_EQ(lx, QStringList({kTotalText, "期初库存单", "其它入库单", "其它出库单"}));
    EXPECT_DOUBLE_EQ(in.value(0, "JRSL").toDouble(), 15);
    EXPECT_DOUBLE_EQ(in.value(0, "GHSL").toDouble(), 8);
    // Still to return: 10 opening + 5 borrowed - 8 returned = 7.
    EXPECT_DOUBLE_EQ(in.value(0, "WHSL").toDouble(), 7);
    EXPECT_DOUBLE_EQ(in.value(1, "JRSL").toDouble(), 10);
    EXPECT_EQ(in.value(1, "RQ").toDate(), QDate(2024, 1, 2));
    // SORT is part of the row set but must stay hidden from the user.
    EXPECT_FALSE(in.field("SORT")->visible);

    RowSetModel out;
    LoadBorrowRecord(out, BorrowKind::LentOut, scope);
    // The total, the opening line, O2 and I2; the two bills of the borrowed side must not appear.
    ASSERT_EQ(out.rowCount(), 4);
    EXPECT_DOUBLE_EQ(out.value(0, "JCSL").toDouble(), 7);   // 4 opening + 3 lent
    EXPECT_DOUBLE_EQ(out.value(0, "SHSL").toDouble(), 2);
    EXPECT_DOUBLE_EQ(out.value(0, "WSSL").toDouble(), 5);
    EXPECT_EQ(out.value(2, "LX").toString(), "其它出库单");
    EXPECT_EQ(out.value(3, "LX").toString(), "其它入库单");
}

TEST_P(DrugDrillDownsTest, StockDistributionWithinTheOperatorsDepartments)
{
    db().exec("update BM_BM set MC='总店' where BM='01'");
    db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('02','分店','T')");
    // One row per batch, so a store with several batches has several rows to be added up.
    auto stock = [&](const QString &bm, const QString &ck, const QString &ph, double kysl) {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KYSL) values(?,?,?,'0101001',?,?)",
                  {bm, ck, "库" + ck, ph, kysl});
    };
    stock("01", "0101", "B1", 3);
    stock("01", "0101", "B2", 4);
    stock("01", "0102", "B1", 1);
    stock("02", "0201", "B1", 6);

    // The batches of a store are summed: 0101 gives 3 + 4 = 7 in one row, beside 0102 and 0201.
    Db::Rows rows = StockDistribution("0101001", "%");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].number("KCSL"), 7);
    EXPECT_EQ(rows[0].text("BMMC"), "总店");

    // "%" stands for the operator's own departments, so 02 alone remains until SEE_ALL_KC lifts
    // the limit.
    asOperator("", "'02'");
    rows = StockDistribution("0101001", "%");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("CKBM"), "0201");
    asOperator("'SEE_ALL_KC'", "'02'");
    EXPECT_EQ(StockDistribution("0101001", "%").size(), 3u);
    EXPECT_EQ(StockDistribution("0101001", "01").size(), 2u);
    EXPECT_TRUE(StockDistribution("0109999", "%").empty());
}

TEST_P(DrugDrillDownsTest, FindDrugsByCodeBarcodePinyinAndMore)
{
    // All three drugs share the initials GM and the name part 感冒; the third also carries the mark
    // "*" in BJ, which hides it without the right.
    db().exec("insert into BM_YP(BM,TM,MC,JP,PZWH,LB,QY_FLAG) values('0101001','690001','感冒灵颗粒','GMLKL','国药准字Z1','0101','T')");
    db().exec("insert into BM_YP(BM,TM,MC,JP,PZWH,LB,QY_FLAG) values('0101002','690002','感冒清','GMQ','国药准字Z2','0101','T')");
    db().exec("insert into BM_YP(BM,TM,MC,JP,PZWH,LB,BJ,QY_FLAG) values('0101003','690003','感冒片','GMP','Z3','0101','*','T')");
    auto codes = [&](const QString &text, DrugMatch match) {
        QStringList out;
        for (const Db::Row &r : FindDrugs(text, match))
            out << r.text("BM");
        return out;
    };
    asOperator("", "'01'");
    EXPECT_EQ(codes("0101001", DrugMatch::Code), QStringList({"0101001"}));
    // Each match mode looks in more columns than the one before: initials and barcode are found
    // from CodeOrPinyin on, names and PZWH under Everything.
    EXPECT_EQ(codes("gm", DrugMatch::Code), QStringList());
    EXPECT_EQ(codes("gm", DrugMatch::CodeOrPinyin), QStringList({"0101001", "0101002"}));
    EXPECT_EQ(codes("690002", DrugMatch::CodeOrPinyin), QStringList({"0101002"}));
    EXPECT_EQ(codes("感冒", DrugMatch::CodeOrPinyin), QStringList());
    EXPECT_EQ(codes("感冒", DrugMatch::Everything), QStringList({"0101001", "0101002"}));
    EXPECT_EQ(codes("Z2", DrugMatch::Everything), QStringList({"0101002"}));
    // The percent sign is taken literally; as a wildcard it would return every visible drug.
    EXPECT_EQ(codes("%", DrugMatch::Everything), QStringList());
    // Drugs marked "*" only with SEE_ALL_YP.
    asOperator("'SEE_ALL_YP'", "'01'");
    EXPECT_EQ(codes("gm", DrugMatch::CodeOrPinyin), QStringList({"0101001", "0101002", "0101003"}));
}

TEST_P(DrugDrillDownsTest, CaptionSuffixNamesTheScope)
{
    // Unset departments and stores are written as 全部, while the batch pattern is shown as it
    // stands.
    EXPECT_EQ(CaptionSuffix(scope), "[部门:全部][仓库:全部][品名:感冒灵][批号:%]");
}

VM_INSTANTIATE_DB_TEST(DrugDrillDownsTest);
