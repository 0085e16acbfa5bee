// The stocktaking bill and the preparation list on both kinds: the two ways of making lines, the
// selection, the audit posting exactly the differences with the book re-check, and the list's
// scanning, saving and count-machine file.
#include "Stocktaking.h"

#include "BillModel.h"
#include "BillState.h"
#include "StockBillTest.h"

#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <functional>
#include <memory>
#include <optional>

// Builds small stock tables in a test database, drives bills and lists against them, and compares
// the stock rows and prompts that come out. The base fixture seeds departments, warehouses and
// four drugs; a test then adds stock, opens a bill, fills its lines, edits counts and audits.
// Results are read back from the database as well as from the bill, since posting has to change
// both. Order matters: stock goes in before lines are generated, because a line copies the book
// quantity at that moment and the audit later compares it. The second fixture extends the first
// with a row set and the list working on it.
class StocktakingTest : public vmtest::StockBillTest {
protected:
    // The drugs differ where the tests need it: A1 and Z1 carry CB_FLAG A, M1 carries M and N1
    // carries N, which decides how a difference is spread and whether a batch can be typed. N1 and
    // Z1 share category 02. No stock is added here, so a test counts on just the rows it adds
    // itself.
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().GlobalSettings.ALLOW_FKC = false;
        // Prices the bill at cost, so the expected amounts follow the stock row: 3 missing at a
        // cost of 2 give -6.
        db().exec("update GG_XTBL set DJ_PDD='成本价'");
        // Departments and warehouses are emptied first, so a test meets only the ones inserted
        // here.
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0102','副仓库','01','T')");
        db().exec("insert into BM_YP(BM,TM,MC,JP,LB,CB_FLAG,YXQX,JJ,HWBH,QY_FLAG) values"
                  "('A1','6901','阿莫西林','AMXL','01','A',720,2,'S-1','T'),"
                  "('M1','6902','维生素C','WSSC','01','M',720,1,'S-2','T'),"
                  "('N1','6903','纱布','SB','02','N',0,1,'S-3','T'),"
                  "('Z1','6904','棉签','MQ','02','A',0,1,'S-4','T')");
    }
    // Adds one batch whose whole quantity is available: KCSL and KYSL both get the quantity and
    // KCJE is quantity times cost, so 8 at 2.5 is worth 20. The production date is left out, and
    // expiresYear sets the expiry to 1 January, which puts the batches of a drug in order.
    void addStock(const QString &drug, const QString &batch, double quantity, double cost, int expiresYear = 2026,
                  const QString &warehouse = "0101")
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,HWBH,ZT,YDSL,JCSL,JRSL) "
                  "values('01',?,'主仓库',?,?,720,?,?,?,?,?,'',0,0,0,0)",
                  {warehouse, drug, batch, QDateTime(QDate(expiresYear, 1, 1), QTime()), quantity, quantity,
                   quantity * cost, cost});
    }
    // Writes straight to the saved list table, without a PreparationList. The drug's name and
    // CB_FLAG come from BM_YP through the select, so a code missing there inserts nothing and
    // raises no error. The number nb fills both NB and XH.
    void addToList(const QString &drug, double counted, int nb)
    {
        db().exec("insert into PDD_FB(CKBM,NB,XH,YPBM,YPMC,CB,SPSL) select '0101',?,?,BM,MC,CB_FLAG,? from BM_YP where BM=?",
                  {nb, nb, counted, drug});
    }
    // Gives a bill with department, warehouse and handler set, which the generators and the audit
    // work from. It is not saved yet. EXPECT is used because ASSERT returns without a value and
    // would not compile in a function that returns one.
    std::unique_ptr<BillModel> newBill()
    {
        auto bill = std::make_unique<BillModel>(Stocktaking::Kind());
        EXPECT_TRUE(bill->addNew());
        BillRowSet &h = bill->header();
        h.setValue(0, "BMBM", "01");
        h.setValue(0, "CKBM", "0101");
        h.setValue(0, "CKMC", "主仓库");
        h.setValue(0, "JBRBM", "001");
        return bill;
    }
    // One expected line: the quantity on the book, the quantity counted, and counted minus book,
    // so a loss is negative.
    struct Line {
        const char *drug, *batch;
        double book, counted, difference;
    };
    // Compares by position, so the order of the lines is checked too. The row count is asserted
    // first, which keeps the loop from reading past the last line; that assert leaves this helper
    // only, and the calling test goes on.
    void expectLines(BillModel &bill, std::initializer_list<Line> expected)
    {
        BillRowSet &lines = bill.lines();
        ASSERT_EQ(lines.rowCount(), int(expected.size()));
        int row = 0;
        for (const Line &e : expected) {
            SCOPED_TRACE(row);
            EXPECT_EQ(lines.value(row, "YPBM").toString(), e.drug);
            EXPECT_EQ(lines.value(row, "SCPH").toString(), e.batch);
            EXPECT_DOUBLE_EQ(lines.value(row, "ZMSL").toDouble(), e.book);
            EXPECT_DOUBLE_EQ(lines.value(row, "SPSL").toDouble(), e.counted);
            EXPECT_DOUBLE_EQ(lines.value(row, "SL").toDouble(), e.difference);
            ++row;
        }
    }
    // Lets a test address a line by drug and batch, without relying on the order in which the
    // stock rows were listed. Returns -1 when no line matches.
    int rowOf(BillModel &bill, const QString &drug, const QString &batch)
    {
        for (int row = 0; row < bill.lines().rowCount(); ++row)
            if (bill.lines().value(row, "YPBM").toString() == drug && bill.lines().value(row, "SCPH").toString() == batch)
                return row;
        return -1;
    }
};

TEST_P(StocktakingTest, TheListSpreadsEachDifferenceOverTheBatchesByCostMethod)
{
    // A1 has 15 on the book and 12 counted. Its loss of 3 comes off the batch that expires last,
    // so E1 keeps 10 and E2 goes from 5 to 2.
    addStock("A1", "E1", 10, 2, 2025);
    addStock("A1", "E2", 5, 2, 2026);
    // M1 has the same 15 and 12, but the whole count goes to the first batch: F1 rises from 10 to
    // 12 and F2 falls from 5 to 0. The two differences, 2 and -5, still add up to -3.
    addStock("M1", "F1", 10, 1, 2025);
    addStock("M1", "F2", 5, 1, 2026);
    addStock("N1", "G1", 3, 1);
    addToList("A1", 12, 1);
    addToList("M1", 12, 2);
    addToList("N1", 3, 3); // as on the book: no line
    addToList("Z1", 4, 4); // counted without stock: all gain, no batch
    auto bill = newBill();
    ASSERT_TRUE(Stocktaking::GenerateFromList(*bill));
    expectLines(*bill, {{"A1", "E1", 10, 10, 0},
                        {"A1", "E2", 5, 2, -3},
                        {"M1", "F1", 10, 12, 2},
                        {"M1", "F2", 5, 0, -5},
                        {"Z1", "", 0, 4, 4}});
    // E2 loses 3 at a cost of 2. The header's total quantity below adds all five differences: 0 -
    // 3 + 2 - 5 + 4 = -2.
    EXPECT_DOUBLE_EQ(bill->lines().value(1, "JE").toDouble(), -6);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZSL").toDouble(), -2);

    // The batch-managed drug without stock needs its batch before the audit passes.
    EXPECT_FALSE(bill->audit());
    EXPECT_EQ(prompter().last(), "当前行的[生产批号]还没有填写呢！");
    // The refused audit moves to the line that needs attention, here Z1 as the fifth line, index
    // 4.
    EXPECT_EQ(bill->lines().currentRow(), 4);
    // Typing the batch must leave the gain of 4 alone, although the line now names a batch.
    bill->lines().edit(4, "SCPH", "NEW");
    EXPECT_DOUBLE_EQ(bill->lines().value(4, "SL").toDouble(), 4);
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("A1", "E2").number("KCSL"), 2);
    EXPECT_DOUBLE_EQ(stock("M1", "F1").number("KCSL"), 12);
    // A batch counted down to nothing keeps its stock row with quantity 0. Z1, which had no row,
    // gets one under the batch just typed.
    EXPECT_DOUBLE_EQ(stock("M1", "F2").number("KCSL"), 0);
    EXPECT_DOUBLE_EQ(stock("Z1", "NEW").number("KCSL"), 4);

    // A list that matches the book everywhere makes no line.
    db().exec("delete from PDD_FB");
    // The earlier audit did not touch G1, so N1 still has 3 on the book and equals this count.
    // Generating then succeeds with an empty bill; the message is the only sign that nothing
    // differs.
    addToList("N1", 3, 1);
    auto same = newBill();
    ASSERT_TRUE(Stocktaking::GenerateFromList(*same));
    EXPECT_EQ(same->lines().rowCount(), 0);
    EXPECT_EQ(prompter().last(), "盘点准备表中所有药品的实盘数量与帐面数量相同，恭喜你，盘点顺利完成！");
}

// Follows one bill through counting, saving, audit and un-audit. Stock starts at a value of 20 +
// 20 + 4 = 44. E1 loses 3 at 2 and E2 gains 2 at 2.5, so the audit must leave 43 and the un-audit
// must bring 44 back.
TEST_P(StocktakingTest, CountsBelowAndAboveTheBookPostExactlyTheirDifferencesAtCost)
{
    addStock("A1", "E1", 10, 2, 2025);
    addStock("A1", "E2", 8, 2.5, 2026);
    addStock("M1", "F1", 4, 1);
    auto bill = newBill();
    ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, {}));
    ASSERT_EQ(bill->lines().rowCount(), 3);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZSL").toDouble(), 0); // nothing selected yet
    const int e1 = rowOf(*bill, "A1", "E1"), e2 = rowOf(*bill, "A1", "E2");
    bill->lines().edit(e1, "SPSL", "7");
    bill->lines().edit(e2, "SPSL", "10");
    EXPECT_EQ(bill->lines().value(e1, "FLAG").toString(), "T"); // typing a count selects the line
    EXPECT_DOUBLE_EQ(bill->lines().value(e1, "JE").toDouble(), -6);
    EXPECT_DOUBLE_EQ(bill->lines().value(e2, "JE").toDouble(), 5);
    // The totals net gains against losses: -3 + 2 = -1 in quantity and -6 + 5 = -1 in amount.
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZSL").toDouble(), -1);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZJE").toDouble(), -1);

    // The Save button keeps the unselected line; the audit drops it.
    ASSERT_TRUE(bill->save());
    EXPECT_EQ(db().scalar("select count(*) from PDD_MX where ID=?", {bill->header().value(0, "ID")}).toInt(), 3);
    const double before = db().scalar("select sum(KCJE) from KC_KCDTB").toDouble();
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from PDD_MX where ID=?", {bill->header().value(0, "ID")}).toInt(), 2);
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KCSL"), 7);
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KYSL"), 7);
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KCJE"), 14);
    EXPECT_DOUBLE_EQ(stock("A1", "E2").number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(stock("A1", "E2").number("KCJE"), 25);
    // The gain enters at the batch's own cost, so 25 over 10 pieces leaves the unit cost at 2.5.
    EXPECT_DOUBLE_EQ(stock("A1", "E2").number("CBJJ"), 2.5);
    EXPECT_DOUBLE_EQ(stock("M1", "F1").number("KCSL"), 4);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCJE) from KC_KCDTB").toDouble(), before - 1);

    // The un-audit takes the differences back: refused while counting goes on, and while it would
    // leave less than nothing.
    bill->header().setValue(0, "ZT", "1");
    EXPECT_FALSE(bill->unaudit());
    EXPECT_EQ(prompter().last(), "该单正在进行盘点，不能取消审核！");
    bill->header().setValue(0, "ZT", QVariant());
    // Taking back E2's gain of 2 needs 2 available. With 1 left the result would be -1, so the
    // un-audit is refused even though KCSL still holds 10.
    db().exec("update KC_KCDTB set KYSL=1 where YPBM='A1' and SCPH='E2'");
    EXPECT_FALSE(bill->unaudit());
    EXPECT_NE(prompter().last().indexOf("取消审核后，当前行药品的可用库存数量(1)将为负数！"), -1) << prompter().last().toStdString();
    // Restores what the audit had left, so that the next un-audit differs from the refused one in
    // this quantity alone.
    db().exec("update KC_KCDTB set KYSL=10 where YPBM='A1' and SCPH='E2'");
    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(stock("A1", "E2").number("KCSL"), 8);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCJE) from KC_KCDTB").toDouble(), before);
}

TEST_P(StocktakingTest, TheAuditLeavesEachRowTheDatesShelfLifeAndPlaceOfItsFirstLine)
{
    // The lines come from the rows (the row's dates and place, the drug's shelf life), then the
    // case changes some; the rows after the audit and after the un-audit hold the first line's.
    struct Row {
        const char *batch;
        const char *made, *expires; // yyyy-MM-dd, null for none
        int shelfLife;              // -1 for none
        const char *place;
        double quantity;
    };
    // An empty change leaves the line as generated. The two lists name every stock row expected
    // after the audit and after the un-audit, so an extra row fails the case as well.
    struct Case {
        const char *name;
        std::function<void(BillModel &)> change;
        std::vector<Row> audited, unaudited;
    };
    // Turns a null pointer into a null variant, so the same helper serves for writing a missing
    // date and for comparing with one.
    const auto date = [](const char *d) { return d ? QVariant(QDateTime(QDate::fromString(d, Qt::ISODate), QTime())) : QVariant(); };
    // Appends a second line for E1 by typing the drug's initials. Since E1 is its only stock row,
    // batch, book quantity and dates come from there, and the line again starts from a book of 10.
    const auto sameBatchLine = [](BillModel &bill, double counted) {
        const int row = bill.appendLine();
        bill.lines().edit(row, "YPBM", "AMXL"); // the drug's only row
        bill.lines().edit(row, "SPSL", QString::number(counted));
        return row;
    };
    // The row as stored before the audit. The un-audit returns to it where the first line's values
    // were not changed; otherwise the quantity goes back and the line's values stay on the row.
    const Row heldRow{"E1", "2024-01-01", "2026-01-01", 720, "S-9", 10};
    const std::vector<Case> cases{
        {"as held", {}, {{"E1", "2024-01-01", "2026-01-01", 720, "S-9", 9}}, {heldRow}},
        {"other values",
         [&](BillModel &bill) {
             bill.lines().setValue(0, "SCRQ", date("2023-05-05"));
             bill.lines().setValue(0, "YXQZ", date("2025-05-05"));
             bill.lines().setValue(0, "YXQX", 365);
             bill.lines().setValue(0, "HWBH", "S-7");
         },
         {{"E1", "2023-05-05", "2025-05-05", 365, "S-7", 9}},
         {{"E1", "2023-05-05", "2025-05-05", 365, "S-7", 10}}},
        {"only the expiry",
         [&](BillModel &bill) { bill.lines().setValue(0, "YXQZ", date("2027-02-02")); },
         {{"E1", "2024-01-01", "2027-02-02", 720, "S-9", 9}},
         {{"E1", "2024-01-01", "2027-02-02", 720, "S-9", 10}}},
        {"none",
         [&](BillModel &bill) {
             bill.lines().setValue(0, "SCRQ", QVariant());
             bill.lines().setValue(0, "YXQZ", QVariant());
             bill.lines().setValue(0, "YXQX", QVariant());
             bill.lines().setValue(0, "HWBH", QVariant());
         },
         {{"E1", nullptr, nullptr, -1, nullptr, 9}},
         {{"E1", nullptr, nullptr, -1, nullptr, 10}}},
        {"two lines of the batch",
         [&](BillModel &bill) {
             const int second = sameBatchLine(bill, 12);
             bill.lines().setValue(second, "YXQZ", date("2028-03-03"));
             bill.lines().setValue(second, "HWBH", "S-8");
             bill.lines().setValue(0, "SCRQ", date("2022-02-02"));
         },
         {{"E1", "2022-02-02", "2026-01-01", 720, "S-9", 11}},
         {{"E1", "2022-02-02", "2026-01-01", 720, "S-9", 10}}},
        {"two lines, the first as held",
         [&](BillModel &bill) {
             const int second = sameBatchLine(bill, 12);
             bill.lines().setValue(second, "YXQZ", date("2028-03-03"));
             bill.lines().setValue(second, "SCRQ", QVariant());
         },
         {{"E1", "2024-01-01", "2026-01-01", 720, "S-9", 11}},
         {heldRow}},
        {"a batch without its row",
         [&](BillModel &bill) {
             // Turns a copy of E1's line into one for E9, which has no stock row. The book
             // quantity is set to 0 before the count is typed, because the difference is worked
             // out from it: 3 - 0 = 3, where the old book of 10 would give -7. After the un-audit
             // the row for E9 remains with quantity 0.
             const int row = sameBatchLine(bill, 0);
             bill.lines().setValue(row, "SCPH", "E9");
             bill.lines().setValue(row, "ZMSL", 0);
             bill.lines().edit(row, "SPSL", "3");
             bill.lines().setValue(row, "SCRQ", date("2024-06-06"));
             bill.lines().setValue(row, "YXQZ", date("2026-06-06"));
             bill.lines().setValue(row, "HWBH", "S-5");
         },
         {{"E1", "2024-01-01", "2026-01-01", 720, "S-9", 9}, {"E9", "2024-06-06", "2026-06-06", 720, "S-5", 3}},
         {heldRow, {"E9", "2024-06-06", "2026-06-06", 720, "S-5", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each must start without the stock rows the last one
        // left behind.
        db().exec("delete from KC_KCDTB");
        // Written out because addStock sets no production date and no place of its own, and both
        // are needed here. The value 20 is 10 pieces at 2.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,SCRQ,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,HWBH,ZT,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库','A1','E1',?,720,?,10,10,20,2,'S-9',0,0,0,0)",
                  {date(heldRow.made), date(heldRow.expires)});
        auto bill = newBill();
        ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, {}));
        ASSERT_EQ(bill->lines().rowCount(), 1);
        bill->lines().edit(0, "SPSL", "9");
        // Calling an empty std::function throws, and the first case has none.
        if (c.change)
            c.change(*bill);
        Stocktaking::SetVerifyBook(*bill, false); // two lines of a batch each count from the book
        const auto expectRows = [&](const std::vector<Row> &rows) {
            // The count comes first because the loop looks up expected batches only and would miss
            // a surplus row.
            EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB").toInt(), int(rows.size()));
            for (const Row &r : rows) {
                SCOPED_TRACE(r.batch);
                const Db::Row row = stock("A1", r.batch);
                ASSERT_GT(row.count(), 0);
                // Null is checked apart from the value, because a null and an empty text or an
                // invalid date would compare equal after conversion.
                EXPECT_EQ(row.value("SCRQ").isNull(), !r.made);
                EXPECT_EQ(Db::toDateTime(row.value("SCRQ")), date(r.made).toDateTime());
                EXPECT_EQ(row.value("YXQZ").isNull(), !r.expires);
                EXPECT_EQ(Db::toDateTime(row.value("YXQZ")), date(r.expires).toDateTime());
                EXPECT_EQ(row.value("YXQX").isNull(), r.shelfLife < 0);
                if (r.shelfLife >= 0) {
                    EXPECT_EQ(row.value("YXQX").toInt(), r.shelfLife);
                }
                EXPECT_EQ(row.value("HWBH").isNull(), !r.place);
                EXPECT_EQ(row.value("HWBH").toString(), QString(r.place ? r.place : ""));
                EXPECT_DOUBLE_EQ(row.number("KCSL"), r.quantity);
                EXPECT_DOUBLE_EQ(row.number("KYSL"), r.quantity);
            }
        };
        ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
        expectRows(c.audited);
        ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
        expectRows(c.unaudited);
    }
}

// The bill belongs to department 0103, whose FL names 01, while the stock is kept under 01.
// Generating, posting and taking back must all work on the parent's row, and no row may appear
// under 0103.
TEST_P(StocktakingTest, AClinicsBillCountsAndPostsTheStockOfItsParent)
{
    db().exec("insert into BM_BM(BM,MC,LX,FL,QY_FLAG) values('0103','内科','科室','01','T')");
    addStock("A1", "E1", 10, 2);
    auto bill = newBill();
    bill->header().setValue(0, "BMBM", "0103");
    ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, {}));
    ASSERT_EQ(bill->lines().rowCount(), 1);
    bill->lines().edit(0, "SPSL", "7");
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KCSL"), 7);
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where BMBM='0103'").toInt(), 0);
    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KCSL"), 10);
}

TEST_P(StocktakingTest, TheAuditOfAStoredBillTakesItsSummaryFromTheTemplateAsItStandsThen)
{
    // Each case changes the template between save and audit. A name loses its final 单 and is
    // followed by the drug's name in brackets, so 年终盘点单 gives 年终盘点[阿莫西林]. A null name leaves the
    // brackets alone, and without a template the stored summary stays.
    struct Case {
        const char *name;
        const char *update; // of the stocktaking's template after the bill was stored
        const char *summary;
    };
    for (const Case &c : {Case{"renamed", "update GG_PZ set FullName='年终盘点单' where ShortName='PDD'", "年终盘点[阿莫西林]"},
                          Case{"unnamed", "update GG_PZ set FullName=null where ShortName='PDD'", "[阿莫西林]"},
                          Case{"gone", "delete from GG_PZ where ShortName='PDD'", "保存时"}}) {
        SCOPED_TRACE(c.name);
        db().exec("delete from KC_KCDTB");
        // The previous case renamed or deleted the template, so it is put back to the same start
        // before the bill is made.
        db().exec("delete from GG_PZ where ShortName='PDD'");
        db().exec("insert into GG_PZ(ID,ShortName,FullName) values(39,'PDD','盘点单')");
        addStock("A1", "E1", 10, 2);
        auto bill = newBill();
        ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, {}));
        bill->lines().edit(0, "SPSL", "9");
        // A text of its own makes it visible whether the audit replaced the summary or kept it.
        bill->header().setValue(0, "ZY", "保存时");
        ASSERT_TRUE(bill->save()) << prompter().last().toStdString();
        db().exec(c.update);
        ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
        EXPECT_EQ(db().scalar("select ZY from PDD_ZB where ID=?", {bill->header().value(0, "ID")}).toString(), c.summary);
    }
}

TEST_P(StocktakingTest, ABookChangedSinceTheCountRefusesTheAuditWhileTheRecheckIsOn)
{
    addStock("A1", "E1", 10, 2);
    auto bill = newBill();
    ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, {}));
    bill->lines().edit(0, "SPSL", "9");
    // Quantity, available quantity and value change together, as a real posting would leave them.
    // The line still holds a book of 10, so the audit sees 10 against 12.
    db().exec("update KC_KCDTB set KCSL=12,KYSL=12,KCJE=24 where YPBM='A1'"); // another bill meanwhile
    EXPECT_FALSE(bill->audit());
    EXPECT_NE(prompter().last().indexOf("当前行药品的[帐面数量]发生变化，其值(即当前库存数量)为12。"), -1)
        << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KCSL"), 12);
    EXPECT_FALSE(bill->isAudited());

    // Without the re-check the same bill passes, still with its difference of -1. Posting adds
    // that to the current 12 and gives 11; it does not set the stock to the counted 9.
    Stocktaking::SetVerifyBook(*bill, false);
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KCSL"), 11); // the difference onto the stock of now
}

// Another user's audit between the audit's state check and its posting: the guard, which on the
// server goes with the stock update, refuses it and nothing of it stays.
TEST_P(StocktakingTest, AnAuditAnotherUserMadeAfterTheStateCheckRefusesThePosting)
{
    addStock("A1", "E1", 10, 2);
    BillKind kind = Stocktaking::Kind();
    // The kind's own check is copied before it is replaced, so the new function calls the old one
    // and not itself.
    const auto own = kind.checkAudit;
    // The other user's audit is written first and the own check runs after it on the bill as
    // loaded. The expected message shows that the refusal comes from the later guard and not from
    // this check.
    kind.checkAudit = [this, own](BillModel &m, bool audit) {
        db().exec("update PDD_ZB set SH='T',SHR='李四' where ID=?", {m.billId()});
        return own && own(m, audit);
    };
    BillModel bill(kind);
    ASSERT_TRUE(bill.addNew());
    bill.header().setValue(0, "BMBM", "01");
    bill.header().setValue(0, "CKBM", "0101");
    bill.header().setValue(0, "CKMC", "主仓库");
    bill.header().setValue(0, "JBRBM", "001");
    ASSERT_TRUE(Stocktaking::GenerateFromStock(bill, {}));
    bill.lines().edit(0, "SPSL", "9");
    // The bill has to be stored before the audit, or the update by ID inside the check would find
    // no row to change.
    ASSERT_TRUE(bill.save(true)) << prompter().last().toStdString();
    EXPECT_FALSE(bill.audit());
    EXPECT_EQ(prompter().last(), BLL_2::kAuditStateChanged);
    EXPECT_DOUBLE_EQ(stock("A1", "E1").number("KCSL"), 10);
    // The other user's name must survive, which shows that the refused audit left the stored
    // header as it was.
    EXPECT_EQ(db().scalar("select SHR from PDD_ZB").toString(), "李四");
    EXPECT_FALSE(bill.isAudited());
}

TEST_P(StocktakingTest, TheBookStockWayListsRowsByItsFiltersAndChangingTheWarehouseEmptiesTheLines)
{
    addStock("A1", "E1", 10, 2);
    addStock("A1", "E0", 0, 2);
    addStock("N1", "G1", -2, 1);
    addStock("M1", "F1", 3, 1, 2026, "0102");
    struct Case {
        Stocktaking::StockFilter filter;
        int lines;
    };
    // The default filter lists E1 alone and leaves out the zero row and the negative one. With the
    // flag true all three rows of warehouse 0101 come; category 02 narrows them to N1's row, and X
    // matches none. F1 lies in 0102 and is not listed in any case.
    const Case cases[] = {{{}, 1}, {{"%", "", true}, 3}, {{"02", "", true}, 1}, {{"%", "X", true}, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        auto bill = newBill();
        ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, c.filter));
        EXPECT_EQ(bill->lines().rowCount(), c.lines);
    }

    auto bill = newBill();
    ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, {}));
    // Lines on the bill: the question comes, and No keeps them.
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(Stocktaking::GenerateFromStock(*bill, {"%", "", true}));
    EXPECT_EQ(bill->lines().rowCount(), 1);
    EXPECT_EQ(prompter().last(), "您确信要重新生成该盘点单明细吗?");
    Stocktaking::WarehouseChosen(*bill);
    EXPECT_EQ(bill->lines().rowCount(), 0);

    // Nothing selected: the audit removes every line and says so.
    ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, {}));
    bill->lines().edit(0, "SPSL", "8");
    // Typing 8 selected the line with a difference of -2. Clearing the selection takes it out of
    // the total, which returns to 0 while the line stays on the bill until the audit.
    Stocktaking::SelectAll(*bill, false);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZSL").toDouble(), 0);
    EXPECT_FALSE(bill->audit());
    EXPECT_EQ(prompter().last(), "还没有填写盘点药品明细呢！");
    EXPECT_EQ(bill->lines().rowCount(), 0);

    // Zero counts: every line selected at its whole book as loss.
    ASSERT_TRUE(Stocktaking::GenerateFromStock(*bill, {}));
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Stocktaking::ZeroCounts(*bill));
    // E1 counted as 0 is a loss of its whole book of 10, worth 20 at a cost of 2.
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZSL").toDouble(), -10);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZJE").toDouble(), -20);
}

TEST_P(StocktakingTest, HandEntryTakesTheOnlyStockRowAndRefusesUncostedDrugs)
{
    addStock("M1", "F1", 6, 1.5);
    auto bill = newBill();
    const int row = bill->appendLine();
    // The initials are enough to find M1, and as it has one stock row the line is filled from that
    // row. The price is the row's cost of 1.5, not the 1 held in the drug's own record.
    bill->lines().edit(row, "YPBM", "WSSC");
    EXPECT_EQ(bill->lines().value(row, "YPBM").toString(), "M1");
    EXPECT_EQ(bill->lines().value(row, "SCPH").toString(), "F1");
    EXPECT_DOUBLE_EQ(bill->lines().value(row, "ZMSL").toDouble(), 6);
    EXPECT_DOUBLE_EQ(bill->lines().value(row, "DJ").toDouble(), 1.5);
    bill->lines().edit(row, "SCPH", "X"); // not batch-managed: no batch typed
    EXPECT_EQ(bill->lines().value(row, "SCPH").toString(), "F1");
    // The expiry taken from the stock row, 2026-01-01, is cleared so that the derived one shows.
    // 2024-01-01 plus 720 days is 2025-12-21, which cannot be mistaken for the old value.
    bill->lines().setValue(row, "YXQZ", QVariant());
    bill->lines().edit(row, "SCRQ", "2024-01-01"); // the expiry follows the shelf life
    EXPECT_EQ(Db::toDateTime(bill->lines().value(row, "YXQZ")).date(), QDate(2024, 1, 1).addDays(720));
    const int other = bill->appendLine();
    // SB are the initials of N1, whose CB_FLAG is N. Hand entry treats it as not found and leaves
    // the drug empty.
    bill->lines().edit(other, "YPBM", "SB");
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    EXPECT_TRUE(bill->lines().value(other, "YPBM").toString().isEmpty());
}

// ---- the preparation list -------------------------------------------------------------------

class PreparationListTest : public StocktakingTest {
protected:
    MapRowSet rows;
    std::optional<Stocktaking::PreparationList> list;
    // The base runs first to seed drug A1, which then gets a second barcode, X-A1. The list is
    // built here and not as a plain member, since it needs the seeded database.
    void prepare() override
    {
        StocktakingTest::prepare();
        db().exec("insert into YP_YPDM(YPBM,YPTM) values('A1','X-A1')");
        list.emplace(db(), rows, "01", "0101");
        list->open();
    }
    // Reads the list in memory, not the saved table, and returns the first row of the drug. The -1
    // tells a missing drug from one counted as 0.
    double counted(const QString &drug)
    {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, "YPBM").toString() == drug)
                return rows.value(r, "SPSL").toDouble();
        return -1;
    }
    // The count machine's workbook: a title row, then barcode and quantity cells.
    QString countFile(const std::vector<std::pair<std::optional<QString>, std::optional<QVariant>>> &cells)
    {
        const QString path = dir.filePath(QString("count%1.xlsx").arg(++files));
        lxw_workbook *book = workbook_new(path.toUtf8().constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
        worksheet_write_string(sheet, 0, 0, "条码", nullptr);
        worksheet_write_string(sheet, 0, 1, "数量", nullptr);
        lxw_row_t r = 1;
        for (const auto &[barcode, quantity] : cells) {
            if (barcode)
                worksheet_write_string(sheet, r, 0, barcode->toUtf8().constData(), nullptr);
            if (quantity && quantity->typeId() == QMetaType::QString)
                worksheet_write_string(sheet, r, 1, quantity->toString().toUtf8().constData(), nullptr);
            else if (quantity)
                worksheet_write_number(sheet, r, 1, quantity->toDouble(), nullptr);
            else
                worksheet_write_string(sheet, r, 2, "-", nullptr); // the row is not empty
            ++r;
        }
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return path;
    }
    QTemporaryDir dir;
    int files = 0;
};

TEST_P(PreparationListTest, ScanningCountsOnceMoreAndTheQuantityBoxReplacesTheLastScan)
{
    ASSERT_TRUE(list->scan("X-A1")); // known to YP_YPDM
    ASSERT_TRUE(list->scan("6901")); // the drug's own barcode
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_DOUBLE_EQ(counted("A1"), 2);
    EXPECT_EQ(rows.value(0, "HWBH").toString(), "S-1");
    // The two scans made 2. The last one's 1 gives way to 5, so the count becomes 2 - 1 + 5 = 6.
    // Text that is not a number is refused and leaves the 6.
    ASSERT_TRUE(list->setScannedQuantity(1, "5"));
    EXPECT_DOUBLE_EQ(counted("A1"), 6);
    EXPECT_FALSE(list->setScannedQuantity(1, "abc"));
    EXPECT_DOUBLE_EQ(counted("A1"), 6);
    ASSERT_TRUE(list->scan("wssc")); // initials
    EXPECT_DOUBLE_EQ(counted("M1"), 1);
    EXPECT_FALSE(list->scan("nothing"));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");

    // Save drops rows without drug and numbers the rest in their order.
    const int empty = rows.appendRow();
    rows.setCurrentRow(empty);
    const int typed = rows.appendRow();
    rows.setCurrentRow(typed);
    // Fills the current row, which is why the new row is made current first. Unlike the bill's
    // hand entry, the list accepts N1.
    ASSERT_TRUE(list->enterDrug("SB", Stocktaking::PreparationList::Entry::Typed));
    ASSERT_TRUE(list->save());
    const Db::Rows saved = db().select("select YPBM,NB,SPSL,CKBM from PDD_FB order by NB");
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].text("YPBM"), "N1");
    EXPECT_EQ(saved[2].integer("NB"), 3);
    EXPECT_EQ(saved[0].text("CKBM"), "0101");

    // The missed drugs: stock rows of the warehouse not in the list, also when they sum to zero.
    addStock("Z1", "H1", 2, 1);
    addStock("Z1", "H2", -2, 1);
    addStock("A1", "E1", 3, 1);
    // The function is given the database and not the list object, so it compares with the saved
    // list and the save above has to come first. A1 is on that list; Z1 is missing from it and is
    // reported once for its two batches, with 2 - 2 = 0.
    const Db::Rows missed = Stocktaking::MissedDrugs(db(), "01", "0101", "%", "");
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].text("BM"), "Z1");
    EXPECT_DOUBLE_EQ(missed[0].number("KCSL"), 0);
}

TEST_P(PreparationListTest, TheCountMachineFileReplacesTheListAndStopsAtAnUnknownBarcode)
{
    ASSERT_TRUE(list->scan("6902"));
    ASSERT_TRUE(list->importCountFile(countFile({})));
    EXPECT_EQ(rows.rowCount(), 0); // emptied even by a file without rows

    // A1 adds up over both of its barcodes, 3 + 2 = 5, and M1's two rows count 1 each. The 5
    // without a barcode goes nowhere.
    const QString file = countFile({{"6901", 3.0},
                                    {"6902", 0.0},       // 0 counts 1
                                    {"6902", QString("x")}, // text counts 1
                                    {"6903", std::nullopt}, // empty counts 1
                                    {std::nullopt, 5.0},  // no barcode: skipped
                                    {"X-A1", 2.0}});      // the same drug through YP_YPDM
    ASSERT_TRUE(list->importCountFile(file)) << prompter().last().toStdString();
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_DOUBLE_EQ(counted("A1"), 5);
    EXPECT_DOUBLE_EQ(counted("M1"), 2);
    EXPECT_DOUBLE_EQ(counted("N1"), 1);
    EXPECT_TRUE(list->isModified());

    // Rows a sheet import brought in take their drug's columns from code or barcode.
    const int imported = rows.appendRow();
    rows.setValue(imported, "YPTM", "6903");
    rows.setValue(imported, "SPSL", 4);
    const int unknown = rows.appendRow();
    rows.setValue(unknown, "YPTM", "0000");
    rows.setValue(unknown, "YPMC", "手写");
    list->completeImported();
    EXPECT_EQ(rows.value(imported, "YPBM").toString(), "N1");
    EXPECT_EQ(rows.value(imported, "YPMC").toString(), "纱布");
    EXPECT_DOUBLE_EQ(rows.value(imported, "SPSL").toDouble(), 4);
    EXPECT_EQ(rows.value(unknown, "YPMC").toString(), "手写");

    // The import stops at the second row. The old list is gone by then, 6901 has already been
    // taken in and 6902 is not reached, so one row remains.
    EXPECT_FALSE(list->importCountFile(countFile({{"6901", 1.0}, {"9999", 1.0}, {"6902", 1.0}})));
    EXPECT_EQ(prompter().last(), "该条码(9999)无符合条件的药品与之对应！");
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(db().scalar("select count(*) from PDD_FB").toInt(), 0); // nothing saved
}

// A parameterised suite runs only once it is instantiated. The second fixture is a suite of its
// own despite its base class, so it needs its own line.
VM_INSTANTIATE_DB_TEST(StocktakingTest);
VM_INSTANTIATE_DB_TEST(PreparationListTest);
