// The stock ledger on both kinds: the movements of every source in order with the three totals
// and the running balance, the year rule, the stock-row update and the re-costing of a sale and a
// transfer with the stock values they move.
#include "StockLedger.h"

#include "TestEnv.h"

#include <algorithm>
#include <tuple>

using StockLedger::Conditions;
using StockLedger::Outcome;

class StockLedgerTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        env->dm().GlobalSettings.PriceDecimals = 2;
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().WorkDate = QDate(2024, 6, 30);
        db().exec("delete from BM_YP");
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,QY_FLAG) values('Y001','阿莫西林胶囊','AMXLJN','01','A','T')");
        // Department 01, warehouse 0101: receipt, two sales, a return, a loss, a transfer out,
        // a stocktake loss and a late overage on the last day; one unaudited sale.
        bill("RKD", "R1", "2024-06-01 10:00:00", "01", "0101", "SL,DJ,JE", "100,2,200", true, "DWMC");
        bill("XSD", "S1", "2024-06-02 09:00:00", "01", "0101", "SL,CBJJ,XSCB,XSML", "30,2,60,30", true, "DWMC");
        bill("XSD", "S2", "2024-06-03 15:00:00", "01", "0101", "SL,CBJJ,XSCB,XSML", "20,2,40,20", true, "DWMC");
        bill("XSD", "S9", "2024-06-03 16:00:00", "01", "0101", "SL,CBJJ,XSCB,XSML", "7,2,14,7", true, "DWMC", "F");
        db().exec("update XSD_ZB set ZCB=40,ZML=20 where ID='S2'");
        bill("XTD", "T1", "2024-06-04 10:00:00", "01", "0101", "SL,CBJJ,XSCB", "5,2,10", true, "DWMC");
        bill("BSD", "L1", "2024-06-05 10:00:00", "01", "0101", "SL,DJ,JE", "2,2,4", false, "BMMC");
        db().exec("insert into DBD_ZB(ID,RQ,SH,YS,DCBMBM,DCBMMC,DCCKBM,DCCKMC,DRBMBM,DRBMMC,DRCKBM,DRCKMC,JBRMC,ZY,"
                  "ZCB,ZCE) values('D1','2024-06-06 10:00:00','T','T','01','总部','0101','主仓库','02','分店','0201',"
                  "'分店仓','张三','调拨',20,5)");
        db().exec("insert into DBD_MX(ID,NB,YPBM,SCPH,SL,DJ,JE,CBJJ,DBCB,DBCE) "
                  "values('D1',1,'Y001','B1',10,2.5,25,2,20,5)");
        bill("PDD", "P1", "2024-06-07 10:00:00", "01", "0101", "SL,DJ,JE", "-1,2,-2", false, "BMMC");
        bill("BYD", "O1", "2024-06-30 23:30:00", "01", "0101", "SL,DJ,JE", "1,2,2", false, "BMMC");
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库','Y001','B1',44,40,88,2,3,1,2),"
                  "('02','0201','分店仓','Y001','B1',10,10,20,2,0,0,0)");
    }
    Db::Connection &db() { return env->db(); }

    // An audited (or not) bill of one line of drug Y001 batch B1; `lineWarehouse` puts the
    // warehouse on the line, otherwise on the header.
    void bill(const QString &key, const QString &id, const QString &date, const QString &dept, const QString &wh,
              const QString &columns, const QString &values, bool lineWarehouse, const QString &nameColumn,
              const QString &audited = "T")
    {
        const QString whColumn = lineWarehouse ? QString() : QStringLiteral(",CKBM");
        const QString whValue = lineWarehouse ? QString() : QStringLiteral(",'%1'").arg(wh);
        db().exec(QStringLiteral("insert into %1_ZB(ID,RQ,SH,BMBM,ZY,%2%3%4) values(?,?,?,?,'摘要','对方'%5%6)")
                      .arg(key, nameColumn,
                           key == "QCKCD" ? QString() : QStringLiteral(",JBRMC"), whColumn,
                           key == "QCKCD" ? QString() : QStringLiteral(",'张三'"), whValue),
                  {id, date, audited, dept});
        const QString lineNo = key == "XSD" || key == "XTD" || key == "QCKCD" ? "XH" : "NB";
        db().exec(QStringLiteral("insert into %1_MX(ID,%2,YPBM,SCPH%3,%4) values(?,1,'Y001','B1'%5,%6)")
                      .arg(key, lineNo, lineWarehouse ? QStringLiteral(",CKBM") : QString(), columns,
                           lineWarehouse ? QStringLiteral(",'%1'").arg(wh) : QString(), values),
                  {id});
    }

    static Conditions store01(const QDate &from = QDate(2024, 6, 3), const QDate &to = QDate(2024, 6, 30))
    {
        Conditions c;
        c.from = from;
        c.to = to;
        c.department = "01";
        c.warehouse = "0101";
        c.drug = "Y001";
        return c;
    }
    static double val(const std::optional<double> &v) { return v.value_or(-999); }
};

TEST_P(StockLedgerTest, ListsTheMovementsWithTotalsAndRunningBalance)
{
    const StockLedger::Result r = StockLedger::Summarise(store01());
    ASSERT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.fromText, "1899-01-01 00:00:00");
    EXPECT_EQ(r.toText, "2024-06-30 23:59:59");
    struct Expected {
        int sort;
        const char *kind, *id;
        double inQ, inA, outQ, outA, balanceQ, balanceV;
    };
    // -999 stands for an empty cell.
    const Expected expected[] = {
        {0, "【期初合计】", "", 100, 200, 30, 60, 70, 140},
        {8, "销售出库单", "S2", -999, -999, 20, 40, 50, 100},
        {5, "销售退货单", "T1", 5, 10, -999, -999, 55, 110},
        {11, "报损单", "L1", -999, -999, 2, 4, 53, 106},
        {14, "调拨单", "D1", -999, -999, 10, 20, 43, 86},
        {10, "盘点单", "P1", -999, -999, 1, 2, 42, 84},
        {7, "报溢单", "O1", 1, 2, -999, -999, 43, 86},
        {98, "【本期合计】", "", 6, 12, 33, 66, 43, 86},
        {99, "【期未合计】", "", 106, 212, 63, 126, 43, 86},
    };
    ASSERT_EQ(r.rows.size(), std::size(expected));
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const StockLedger::Row &row = r.rows[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << e.kind);
        EXPECT_EQ(row.sort, e.sort);
        EXPECT_EQ(row.kind, QString::fromUtf8(e.kind));
        EXPECT_EQ(row.id, QString::fromUtf8(e.id));
        EXPECT_DOUBLE_EQ(val(row.inQuantity), e.inQ);
        EXPECT_DOUBLE_EQ(val(row.inAmount), e.inA);
        EXPECT_DOUBLE_EQ(val(row.outQuantity), e.outQ);
        EXPECT_DOUBLE_EQ(val(row.outAmount), e.outA);
        EXPECT_DOUBLE_EQ(val(row.quantity), e.balanceQ);
        EXPECT_DOUBLE_EQ(val(row.value), e.balanceV);
        EXPECT_DOUBLE_EQ(val(row.averageCost), 2);
    }
    EXPECT_EQ(r.rows[4].note, "调拨-调出至[分店]");
    EXPECT_EQ(r.rows[1].handler, "张三");
    EXPECT_DOUBLE_EQ(val(r.rows[0].inPrice), 2);
    EXPECT_DOUBLE_EQ(r.closingQuantity, 43);
    EXPECT_DOUBLE_EQ(r.closingValue, 86);

    // The receiving side of the accepted transfer, in its own department.
    Conditions branch = store01();
    branch.department = "02";
    branch.warehouse = "%";
    const StockLedger::Result in = StockLedger::Summarise(branch);
    ASSERT_EQ(in.rows.size(), 4u);
    EXPECT_EQ(in.rows[1].note, "调拨-从[总部]调入");
    EXPECT_DOUBLE_EQ(val(in.rows[1].inAmount), 25);
    EXPECT_DOUBLE_EQ(in.closingQuantity, 10);
    // Nothing before the period: the opening row stays empty.
    EXPECT_FALSE(in.rows[0].inQuantity || in.rows[0].quantity || in.rows[0].value);

    Conditions none = store01();
    none.drug.clear();
    EXPECT_EQ(StockLedger::Summarise(none).outcome, Outcome::NoDrug);
    Conditions otherBatch = store01();
    otherBatch.batch = "B2";
    EXPECT_EQ(StockLedger::Summarise(otherBatch).rows.size(), 3u);
}

TEST_P(StockLedgerTest, AnOpeningStockBillStartsTheYear)
{
    bill("RKD", "R0", "2023-12-20 10:00:00", "01", "0101", "SL,DJ,JE", "500,1,500", true, "DWMC");
    bill("QCKCD", "Q1", "2024-01-01 00:00:00", "01", "0101", "SL,DJ,JE", "10,2,20", true, "BMMC");
    EXPECT_EQ(StockLedger::Summarise(store01(QDate(2023, 12, 1))).outcome, Outcome::CrossYear);
    const StockLedger::Result r = StockLedger::Summarise(store01());
    ASSERT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.fromText, "2024-01-01 00:00:00");
    // The 2023 receipt is left out; the opening bill joins the year's movements.
    EXPECT_DOUBLE_EQ(r.closingQuantity, 53);
    EXPECT_DOUBLE_EQ(r.closingValue, 106);
}

TEST_P(StockLedgerTest, UpdatesTheStockRowWithTheClosingBalance)
{
    struct Case {
        const char *dept, *wh, *costing, *batch, *refusal;
    };
    const Case refused[] = {
        {"%", "%", "M", "", "请先选择具体的[部门]作为条件汇总！"},
        {"01", "%", "M", "", "请先选择具体的[仓库]作为条件汇总！"},
        {"01", "0101", "A", "", "请先选择具体的[生产批号]作为条件汇总！"},
    };
    for (const Case &c : refused) {
        Conditions k = store01();
        k.department = c.dept, k.warehouse = c.wh, k.batch = c.batch;
        EXPECT_EQ(StockLedger::UpdateStockRow(k, "主仓库", c.costing, 1, 1), QString::fromUtf8(c.refusal));
    }
    Conditions k = store01();
    k.batch = "B1";
    const StockLedger::Result r = StockLedger::Summarise(k);
    EXPECT_EQ(StockLedger::UpdateStockRow(k, "主仓库", "A", r.closingQuantity, r.closingValue), QString());
    const Db::Row row = db().first("select KCSL,KYSL,KCJE,CBJJ from KC_KCDTB where BMBM='01' and SCPH='B1'");
    EXPECT_DOUBLE_EQ(row.number("KCSL"), 43);
    EXPECT_DOUBLE_EQ(row.number("KYSL"), 41); // 43 − 3 reserved − 1 lent + 2 borrowed
    EXPECT_DOUBLE_EQ(row.number("KCJE"), 86);
    EXPECT_DOUBLE_EQ(row.number("CBJJ"), 2);

    // A moving-average drug without a batch writes the row of the empty batch.
    Conditions m = store01();
    EXPECT_EQ(StockLedger::UpdateStockRow(m, "主仓库", "M", 5, 12.5), QString());
    m.warehouse = "0102";
    EXPECT_EQ(StockLedger::UpdateStockRow(m, "副仓库", "M", 5, 12.5), QString());
    const Db::Row added = db().first("select CKMC,SCPH,KCSL,CBJJ from KC_KCDTB where CKBM='0102'");
    EXPECT_EQ(added.text("CKMC"), "副仓库");
    EXPECT_EQ(added.text("SCPH"), "");
    EXPECT_DOUBLE_EQ(added.number("CBJJ"), 2.5);
}

TEST_P(StockLedgerTest, RecostsASaleAndATransfer)
{
    StockLedger::Result r = StockLedger::Summarise(store01());
    // Totals rows, a receipt and a booked bill are refused.
    EXPECT_TRUE(StockLedger::CheckRecost(r.rows.front()).startsWith("[重摊成本]仅适用于"));
    StockLedger::Row receipt;
    receipt.sort = 2, receipt.kind = "采购入库单", receipt.id = "R1";
    EXPECT_EQ(StockLedger::CheckRecost(receipt), "[重摊成本]仅适用于销售出库单.销售退货单.调拨单.报损单.报溢单.盘点单及期初库存单！");
    db().exec("update BSD_ZB set PZH='记-1' where ID='L1'");
    EXPECT_EQ(StockLedger::CheckRecost(r.rows[3]), "该单据已记帐,不能再重新分摊成本！");

    // The sale at its own cost changes nothing.
    const StockLedger::Row sale = r.rows[1];
    ASSERT_EQ(StockLedger::CheckRecost(sale), QString());
    StockLedger::Recost(sale, "Y001", 2);
    EXPECT_DOUBLE_EQ(db().first("select KCJE from KC_KCDTB where BMBM='01'").number("KCJE"), 88);

    StockLedger::Recost(sale, "Y001", 2.1);
    const Db::Row line = db().first("select CBJJ,XSCB,XSML from XSD_MX where ID='S2'");
    EXPECT_DOUBLE_EQ(line.number("CBJJ"), 2.1);
    EXPECT_DOUBLE_EQ(line.number("XSCB"), 42);
    EXPECT_DOUBLE_EQ(line.number("XSML"), 18);
    const Db::Row header = db().first("select ZCB,ZML from XSD_ZB where ID='S2'");
    EXPECT_DOUBLE_EQ(header.number("ZCB"), 42);
    EXPECT_DOUBLE_EQ(header.number("ZML"), 18);
    Db::Row stock = db().first("select KCJE,CBJJ from KC_KCDTB where BMBM='01'");
    EXPECT_DOUBLE_EQ(stock.number("KCJE"), 86); // 88 − 2 more taken out
    EXPECT_DOUBLE_EQ(stock.number("CBJJ"), 1.95);
    r = StockLedger::Summarise(store01());
    EXPECT_DOUBLE_EQ(r.closingValue, 84);

    // The transfer moves its difference from the sending row to the receiving row.
    StockLedger::Recost(r.rows[4], "Y001", 2.5);
    const Db::Row t = db().first("select CBJJ,DBCB,DBCE from DBD_MX where ID='D1'");
    EXPECT_DOUBLE_EQ(t.number("DBCB"), 25);
    EXPECT_DOUBLE_EQ(t.number("DBCE"), 0);
    const Db::Row th = db().first("select ZCB,ZCE from DBD_ZB where ID='D1'");
    EXPECT_DOUBLE_EQ(th.number("ZCB"), 25);
    EXPECT_DOUBLE_EQ(th.number("ZCE"), 0);
    EXPECT_DOUBLE_EQ(db().first("select KCJE from KC_KCDTB where BMBM='01'").number("KCJE"), 81);
    EXPECT_DOUBLE_EQ(db().first("select KCJE from KC_KCDTB where BMBM='02'").number("KCJE"), 25);
}

// Every cell of two ledgers alike.
void expectSameRows(const std::vector<StockLedger::Row> &got, const std::vector<StockLedger::Row> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const StockLedger::Row &a = got[i], &b = want[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << b.kind.toStdString() << " " << b.id.toStdString());
        EXPECT_EQ(a.sort, b.sort);
        EXPECT_EQ(a.date(), b.date());
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.note, b.note);
        EXPECT_EQ(a.batch, b.batch);
        EXPECT_EQ(a.handler, b.handler);
        EXPECT_EQ(a.inQuantity, b.inQuantity);
        EXPECT_EQ(a.inPrice, b.inPrice);
        EXPECT_EQ(a.inAmount, b.inAmount);
        EXPECT_EQ(a.outQuantity, b.outQuantity);
        EXPECT_EQ(a.outPrice, b.outPrice);
        EXPECT_EQ(a.outAmount, b.outAmount);
        EXPECT_EQ(a.quantity, b.quantity);
        EXPECT_EQ(a.averageCost, b.averageCost);
        EXPECT_EQ(a.value, b.value);
    }
}

// The movements before the from-date are summed by the database, the rest read as rows: for
// every from-date the opening row holds the sums of the rows a ledger from the start shows before
// it, and the rows after it are that ledger's, balances included. The stocktake gain and loss, a
// value adjustment and a line without a quantity are among them.
TEST_P(StockLedgerTest, TheOpeningSumsWhatTheRowsBeforeTheFromDateShow)
{
    bill("PDD", "P0", "2024-05-20 10:00:00", "01", "0101", "SL,DJ,JE", "3,2,6", false, "BMMC");
    bill("PDD", "P2", "2024-05-21 10:00:00", "01", "0101", "SL,DJ,JE", "-2,2,-4", false, "BMMC");
    bill("PDD", "P3", "2024-05-22 10:00:00", "01", "0101", "JE", "-1.5", false, "BMMC");
    bill("TZD", "Z1", "2024-05-23 10:00:00", "01", "0101", "JE", "0.75", false, "BMMC");
    bill("XSD", "S0", "2024-05-31 23:59:59", "01", "0101", "SL,CBJJ,XSCB,XSML", "1,2,2,1", true, "DWMC");
    const StockLedger::Result all = StockLedger::Summarise(store01(QDate(2024, 1, 1)));
    ASSERT_EQ(all.rows.size(), 16u);
    for (const QDate from : {QDate(2024, 5, 21), QDate(2024, 5, 23), QDate(2024, 6, 1), QDate(2024, 6, 3),
                             QDate(2024, 6, 7), QDate(2024, 6, 30)}) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        const StockLedger::Result r = StockLedger::Summarise(store01(from));
        size_t first = 1;
        double inQ = 0, inA = 0, outQ = 0, outA = 0;
        for (; all.rows[first].day < from; ++first) {
            inQ += all.rows[first].inQuantity.value_or(0), inA += all.rows[first].inAmount.value_or(0);
            outQ += all.rows[first].outQuantity.value_or(0), outA += all.rows[first].outAmount.value_or(0);
        }
        const StockLedger::Row &opening = r.rows.front();
        EXPECT_DOUBLE_EQ(opening.inQuantity.value_or(0), inQ);
        EXPECT_DOUBLE_EQ(opening.inAmount.value_or(0), inA);
        EXPECT_DOUBLE_EQ(opening.outQuantity.value_or(0), outQ);
        EXPECT_DOUBLE_EQ(opening.outAmount.value_or(0), outA);
        EXPECT_EQ(opening.quantity, all.rows[first - 1].quantity);
        EXPECT_EQ(opening.value, all.rows[first - 1].value);
        const std::vector<StockLedger::Row> tail(all.rows.begin() + long(first), all.rows.end() - 2);
        expectSameRows(std::vector<StockLedger::Row>(r.rows.begin() + 1, r.rows.end() - 2), tail);
        EXPECT_EQ(r.rows.back().value, all.rows.back().value);
        EXPECT_EQ(r.rows.back().inQuantity, all.rows.back().inQuantity);
        EXPECT_EQ(r.rows.back().outAmount, all.rows.back().outAmount);
        EXPECT_DOUBLE_EQ(r.closingQuantity, all.closingQuantity);
        EXPECT_DOUBLE_EQ(r.closingValue, all.closingValue);
    }
}

// The re-costing on a shown summary reads only its bill again: the summary it leaves is, cell by
// cell, the one a new run gives, for each kind that can be re-costed and with several lines and
// batches of the bill.
TEST_P(StockLedgerTest, ARecostedSummaryIsWhatANewSummaryShows)
{
    // A sale of two lines, one of a second batch, at the same second as the stocktake.
    bill("XSD", "S3", "2024-06-07 10:00:00", "01", "0101", "SL,CBJJ,XSCB,XSML", "3,2,6,3", true, "DWMC");
    db().exec("insert into XSD_MX(ID,XH,YPBM,SCPH,CKBM,SL,CBJJ,XSCB,XSML) values('S3',2,'Y001','B2','0101',4,2,8,4)");
    bill("QCKCD", "Q1", "2024-06-08 00:00:00", "01", "0101", "SL,DJ,JE", "10,2,20", true, "BMMC");
    struct Case {
        const char *id, *kind;
        double price;
        const char *batch;
    };
    const Case cases[] = {
        {"S2", "销售出库单", 2.1, nullptr}, {"S3", "销售出库单", 1.9, "B2"}, {"S3", "销售出库单", 2.3, nullptr},
        {"T1", "销售退货单", 2.2, nullptr}, {"D1", "调拨单", 2.5, nullptr},    {"P1", "盘点单", 3, nullptr},
        {"O1", "报溢单", 1.5, nullptr},     {"L1", "报损单", 2, nullptr},      {"Q1", "期初库存单", 2.4, nullptr},
    };
    for (const bool byBatch : {false, true})
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << k.id << " at " << k.price << (byBatch ? " by batch" : ""));
            // Q1 opens the year: the ledger starts on 1 January.
            Conditions c = store01(QDate(2024, 6, 2));
            if (byBatch)
                c.batch = "B1";
            StockLedger::Result shown = StockLedger::Summarise(c);
            const auto row = std::find_if(shown.rows.begin(), shown.rows.end(), [&](const StockLedger::Row &r) {
                return r.id == k.id && r.kind == QString::fromUtf8(k.kind) && (!k.batch || r.batch == k.batch);
            });
            if (row == shown.rows.end()) {
                EXPECT_TRUE(byBatch && k.batch) << "no row to re-cost";
                continue;
            }
            StockLedger::Recost(StockLedger::Row(*row), c, k.price, shown);
            expectSameRows(shown.rows, StockLedger::Summarise(c).rows);
            EXPECT_DOUBLE_EQ(shown.closingValue, StockLedger::Summarise(c).closingValue);
        }
}

VM_INSTANTIATE_DB_TEST(StockLedgerTest);

// Bills of one second, written in the reverse of the ledger's order, stand by source, bill and
// batch; a summary run inside an open transaction leaves the server's planner and compiler
// settings of that transaction as they were.
TEST_P(StockLedgerTest, RowsOfOneSecondStandBySourceBillAndBatch)
{
    const char *const second = "2024-06-10 08:00:00";
    bill("BSD", "L9", second, "01", "0101", "SL,DJ,JE", "1,2,2", false, "BMMC");
    bill("XSD", "S8", second, "01", "0101", "SL,CBJJ,XSCB,XSML", "1,2,2,1", true, "DWMC");
    db().exec("update XSD_MX set SCPH='B3' where ID='S8'");
    db().exec("insert into XSD_MX(ID,XH,YPBM,SCPH,CKBM,SL,CBJJ,XSCB,XSML) values('S8',2,'Y001','B2','0101',2,2,4,2)");
    bill("XSD", "S7", second, "01", "0101", "SL,CBJJ,XSCB,XSML", "1,2,2,1", true, "DWMC");
    bill("RKD", "R9", second, "01", "0101", "SL,DJ,JE", "3,2,6", true, "DWMC");
    bill("RKD", "R8", second, "01", "0101", "SL,DJ,JE", "4,2,8", true, "DWMC");
    const bool server = db().kind() == Db::Kind::PostgreSQL;
    const auto settings = [&] {
        return db().scalar("select current_setting('parallel_tuple_cost')||' '||current_setting('jit')").toString();
    };
    Db::Transaction tx(db());
    StockLedger::Result r;
    // The server's defaults, then settings of the transaction's own that differ from them both.
    for (const char *own : {"", "select set_config('parallel_tuple_cost','0.5',true),set_config('jit','off',true)"}) {
        if (*own && !server)
            continue;
        if (*own)
            db().scalar(own);
        const QString before = server ? settings() : QString();
        r = StockLedger::Summarise(store01(QDate(2024, 6, 10), QDate(2024, 6, 10)));
        if (server) {
            EXPECT_EQ(settings(), before) << own;
        }
    }
    tx.commit();
    std::vector<std::tuple<int, QString, QString>> order;
    for (size_t i = 1; i + 2 < r.rows.size(); ++i)
        order.emplace_back(r.rows[i].sort, r.rows[i].id, r.rows[i].batch);
    const std::vector<std::tuple<int, QString, QString>> expected{
        {2, "R8", "B1"}, {2, "R9", "B1"}, {8, "S7", "B1"}, {8, "S8", "B2"}, {8, "S8", "B3"}, {11, "L9", "B1"}};
    EXPECT_EQ(order, expected);
    // The running balance walks that order from the 42 before the day.
    const double balance[] = {46, 49, 48, 46, 45, 44};
    EXPECT_DOUBLE_EQ(r.rows.front().quantity.value_or(0), 42);
    for (size_t i = 0; i < std::size(balance) && i + 1 < r.rows.size(); ++i)
        EXPECT_DOUBLE_EQ(r.rows[i + 1].quantity.value_or(0), balance[i]) << "row " << i + 1;
    EXPECT_DOUBLE_EQ(r.closingQuantity, 44);
}

// Bill numbers of one second and source stand in the order of their texts, also where they
// differ in a digit more, a Chinese character or a character beyond the basic plane.
TEST_P(StockLedgerTest, BillNumbersOfOneSecondStandInTheOrderOfTheirTexts)
{
    const char *const second = "2024-06-11 08:00:00";
    const QStringList written{"入2", "N\uFF01", "N10", "入1", QString::fromUtf8("N\xF0\x9F\x98\x80"), "N1"};
    for (const QString &id : written)
        bill("RKD", id, second, "01", "0101", "SL,DJ,JE", "1,2,2", true, "DWMC");
    const StockLedger::Result r = StockLedger::Summarise(store01(QDate(2024, 6, 11), QDate(2024, 6, 11)));
    QStringList order;
    for (size_t i = 1; i + 2 < r.rows.size(); ++i)
        order << r.rows[i].id;
    const QStringList expected{"N1", "N10", QString::fromUtf8("N\xF0\x9F\x98\x80"), "N\uFF01", "入1", "入2"};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(r.rows.size(), written.size() + 3);
    EXPECT_DOUBLE_EQ(r.closingQuantity, 48);
}

// Thousands of bills written out of the ledger's order, three to a second, their numbers shuffled
// against their dates: they stand by second and then by number, as a few do.
TEST_P(StockLedgerTest, ManyBillsWrittenOutOfOrderStandBySecondAndNumber)
{
    const int count = 6000;
    // Bill i at 37 seconds a step back from the 20th for every three, numbered M<(i*7919)%6000>.
    if (db().kind() == Db::Kind::SQLite) {
        const QString series = "with recursive n(i) as (select 0 union all select i+1 from n where i+1<?) ";
        db().exec("insert into RKD_ZB(ID,RQ,SH,BMBM,DWMC,JBRMC,ZY) " + series +
                      "select 'M'||(i*7919%6000),datetime('2024-06-20 00:00:00','-'||(i/3*37)||' seconds'),'T','01',"
                      "'对方','张三','摘要' from n",
                  {count});
        db().exec("insert into RKD_MX(ID,NB,YPBM,SCPH,CKBM,SL,DJ,JE) " + series +
                      "select 'M'||(i*7919%6000),1,'Y001','B1','0101',1,2,2 from n",
                  {count});
    } else {
        db().exec("insert into RKD_ZB(ID,RQ,SH,BMBM,DWMC,JBRMC,ZY) select 'M'||(i*7919%6000),"
                  "timestamp '2024-06-20 00:00:00'-(i/3*37)*interval '1 second','T','01','对方','张三','摘要' "
                  "from generate_series(0,?::int-1) i",
                  {count});
        db().exec("insert into RKD_MX(ID,NB,YPBM,SCPH,CKBM,SL,DJ,JE) select 'M'||(i*7919%6000),1,'Y001','B1',"
                  "'0101',1,2,2 from generate_series(0,?::int-1) i",
                  {count});
    }
    std::vector<std::pair<QDateTime, QString>> expected;
    for (int i = 0; i < count; ++i)
        expected.emplace_back(QDateTime(QDate(2024, 6, 20), QTime(0, 0)).addSecs(-qint64(i / 3) * 37),
                              QStringLiteral("M%1").arg(qint64(i) * 7919 % 6000));
    std::sort(expected.begin(), expected.end());
    const StockLedger::Result r = StockLedger::Summarise(store01(QDate(2024, 6, 15), QDate(2024, 6, 20)));
    ASSERT_EQ(r.rows.size(), size_t(count) + 3);
    std::vector<std::pair<QDateTime, QString>> got;
    for (size_t i = 1; i + 2 < r.rows.size(); ++i)
        got.emplace_back(r.rows[i].date(), r.rows[i].id);
    EXPECT_EQ(got, expected);
    // The opening holds the 42 of the movements before the 15th.
    EXPECT_DOUBLE_EQ(r.rows.front().quantity.value_or(0), 42);
    EXPECT_DOUBLE_EQ(r.rows[r.rows.size() - 3].quantity.value_or(0), 42 + count);
}
