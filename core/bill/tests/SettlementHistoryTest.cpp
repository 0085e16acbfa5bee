// The settlement history of a bill and the vouchers booked from it.
#include "TestEnv.h"

#include "RowSetModel.h"
#include "SettlementHistory.h"

using vmtest::DbTest;

class SettlementHistoryTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    // A settlement bill `table` ("SKD") with one line of `amount` settling `kind` bill `bill`.
    void settle(const QString &table, const QString &id, const char *rq, const char *sh, const QString &kind,
                const QString &bill, double amount)
    {
        // The table name is pasted into the statement while the values are bound, so `table` has
        // to be a plain prefix such as SKD, FKD or HXD; it picks both the _ZB header and the _MX
        // line table.
        db().exec("insert into " + table + "_ZB(ID,RQ,SH,JBRMC,BZ) values(?,?,?,'李四','')", {id, rq, sh});
        // HXD_MX has a POS column that the other line tables are written without, hence a separate
        // insert; POS and XH are both 1 because a bill gets a single line here.
        if (table == "HXD")
            db().exec("insert into HXD_MX(ID,POS,XH,DJLX,DJID,XJS) values(?,1,1,?,?,?)", {id, kind, bill, amount});
        else
            db().exec("insert into " + table + "_MX(ID,XH,DJLX,DJID,XJS) values(?,1,?,?,?)", {id, kind, bill, amount});
    }
    // Runs Fill on a header built in memory and flattens each resulting row to "LX ID JE" with two
    // decimals, so that order, labels and amounts are compared in one step. A row without an ID
    // leaves two spaces, as in "现结算  300.00".
    QStringList listed(const QString &kind, const QString &bill, const char *rq, double paid)
    {
        // The listed bill itself is not inserted by these tests; its number, date and paid amount
        // reach Fill through this header alone.
        MapRowSet header;
        header.appendRow();
        header.setValue(0, "ID", bill);
        header.setValue(0, "RQ", QString(rq));
        header.setValue(0, "XJS", paid);
        RowSetModel rows;
        SettlementHistory::Fill(rows, kind, header);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, "LX").toString() + " " + rows.value(r, "ID").toString() + " "
                       + QString::number(rows.value(r, "JE").toDouble(), 'f', 2);
        return out;
    }
};

TEST_P(SettlementHistoryTest, ASaleShowsItsOwnPartThenTheAuditedReceiptsAndTheTotal)
{
    // SK2 goes in before SK1 although it is a day later, so the expected order HX1, SK1, SK2 must
    // come from the dates and not from insertion. The total is 300 + 0.1 + 500 + 200 = 1000.10,
    // without SK3 and SK4.
    settle("SKD", "SK2", "2026-03-12 09:00:00", "T", "XSD", "X1", 200);
    settle("SKD", "SK1", "2026-03-11 09:00:00", "T", "XSD", "X1", 500);
    settle("SKD", "SK3", "2026-03-11 10:00:00", "F", "XSD", "X1", 100); // not audited
    settle("SKD", "SK4", "2026-03-11 10:00:00", "T", "XTD", "X1", 100); // another kind
    settle("HXD", "HX1", "2026-03-10 18:00:00", "T", "XSD", "X1", 0.1);
    EXPECT_EQ(listed("XSD", "X1", "2026-03-10 09:00:00", 300),
              QStringList({"现结算  300.00", "核销单 HX1 0.10", "收款单 SK1 500.00", "收款单 SK2 200.00",
                           "合  计  1000.10"}));
}

TEST_P(SettlementHistoryTest, OrdersHaveNoOwnPartAndUnknownKindsAreRefused)
{
    settle("FKD", "FK1", "2026-03-09 09:00:00", "T", "DHD", "D1", 800);
    EXPECT_EQ(listed("DHD", "D1", "2026-03-10 09:00:00", 0), QStringList({"付款单 FK1 800.00", "合  计  800.00"}));
    // With nothing paid and nothing settled, a kind that has an own part still gives that row and
    // the total, both at 0.00.
    EXPECT_EQ(listed("RKD", "R9", "2026-03-10 09:00:00", 0), QStringList({"现结算  0.00", "合  计  0.00"}));
    MapRowSet header;
    RowSetModel rows;
    // The kind must be refused as a whole: text that merely begins with a known name is not
    // accepted, and the exception type is part of the contract.
    EXPECT_THROW(SettlementHistory::Fill(rows, "XSD_ZB where 1=1", header), std::invalid_argument);
}

TEST_P(SettlementHistoryTest, TheVouchersOfABillByItsVoucherNumber)
{
    // V2 is inserted before V1 under the same number, so the expected V1, V2 shows that the result
    // is ordered by ID.
    db().exec("insert into JZPZ_ZB(ID,PZH) values('V2','记-3'),('V1','记-3'),('V3','记-4')");
    db().exec("insert into JZPZ_MX(ID,XH,ZY,KMBM,JFJE,DFJE) values('V1',2,'收入','6001',0,100),('V1',1,'应收','1122',100,0),"
              "('V2',1,'成本','6401',60,0)");
    EXPECT_EQ(VoucherView::VoucherIds("记-3"), QStringList({"V1", "V2"}));
    EXPECT_TRUE(VoucherView::VoucherIds("").isEmpty());
    RowSetModel lines;
    VoucherView::LoadLines(lines, "V1");
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "ZY").toString(), "应收");
    EXPECT_EQ(lines.fieldAt(lines.indexOfField("JFJE")).displayFormat, "0.00");
    // The same row set is loaded again: one row, not three, means LoadLines replaces the earlier
    // lines.
    VoucherView::LoadLines(lines, "V2");
    EXPECT_EQ(lines.rowCount(), 1);
}

VM_INSTANTIATE_DB_TEST(SettlementHistoryTest);
