// The return to a supplier on the bill frame: quantities spread over the batches earliest expiry
// first, supervision codes refused when scanned twice, the save's checks, the audit out of stock
// at the line's amount with the supplier's receivable, and the refusals of audit and un-audit.
#include "ReceiptTestBase.h"

#include "BillModel.h"
#include "BillState.h"
#include "PurchaseReturn.h"
#include "StockPosting.h"

#include <functional>

// Runs the return bill end to end against a database: what typing fills into header and lines,
// what saving refuses, and what audit and un-audit move in stock and supplier balance. prepare
// seeds the master data and stub services, and remake then builds a BillModel with a
// PurchaseReturn working on it. The tests type into the model's row sets as a user would, call
// save, audit or unaudit, and judge the result by the prompter's last message, the row sets and
// the tables. GlobalSettings is shared by the whole flow and is read while a line is typed, so a
// test sets its switches before typing the drug.
class PurchaseReturnTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        TFormDM &dm = env->dm();
        UseReceiptSettings(dm);
        // Both warehouses belong to department 01. Lines are expected to get 0101; 0102 appears
        // only on the copied receipt, where it has to be replaced.
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0102','阴凉库','01','T')");
        // G01's 50 in XYTS is what a new return shows as SKQX. The balances start at 0, so a
        // receivable read later is exactly what the audit posted.
        db().exec("insert into BM_WLDW(BM,MC,JP,DH,DWLX,XYTS,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY','0571-1',1,50,0,0,0,0,0,'T'),('G02','华北医药','HBYY','010-2',1,0,0,0,0,0,0,'T')");
        // Y001's purchase price 2.2 differs from the batch costs 2 and 3 used below, so a line
        // priced 2.2 shows that no stock row supplied its price. Y002 has CB_FLAG N, the drug not
        // kept in stock. The ID column doubles as the prefix by which an unknown supervision code
        // finds its drug.
        db().exec("insert into BM_YP(BM,ID,TM,MC,GG,JP,JLDW,MJSL,CB_FLAG,YXQX,JJ,GZJ,JG_FLAG,QY_FLAG) values"
                  "('Y001','8690001','6901234567892','阿莫西林胶囊','0.25g*24粒','AMXLJN','盒',10,'A',720,2.2,0,'T','T'),"
                  "('Y002','8690002','6901234567809','棉签','100支','MQ','包',0,'N',0,1,0,'F','T'),"
                  "('Y003','8690003','6901234567816','阿莫西林颗粒','0.125g*12袋','AMXLKL','盒',0,'A',720,3,0,'F','T')");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行',1,'T'),('09','多帐户',9,'T')");
        db().exec("insert into BM_YG(BM,MC,QY_FLAG) values('0000','管理员','T')");
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        // Stands in for the trace service: it counts the calls and reports success only once a
        // test has put a batch into traceBatch.
        services.traceCodeBatch = [this](const QString &, QString &batch) {
            ++traceAsked;
            batch = traceBatch;
            return !traceBatch.isEmpty();
        };
        // Takes the first match, so a text that fits several drugs needs no dialog.
        services.chooseDrugMatch = [](const Db::Rows &) { return 0; };
        // Comes last because remake hands the filled services to the new PurchaseReturn.
        remake(PurchaseReturn::Kind());
    }
    // The bill on `kind` (the return's, with a test's hook added).
    void remake(BillKind kind)
    {
        // Without the reset, make_unique would build the new model while the old one still exists,
        // since the assignment destroys the old one only afterwards. back is replaced along with
        // the model, so a pointer to the earlier handler must not be kept across this call.
        model.reset();
        model = std::make_unique<BillModel>(std::move(kind));
        back = new PurchaseReturn(*model, services);
    }
    void TearDown() override
    {
        // The model goes before the base class tears down the environment the model works on.
        model.reset();
        StockBillTest::TearDown();
    }

    // A stock row of department 01 in warehouse 0101.
    void addStock(const QString &drug, const QString &batch, double quantity, double cost, const QDate &expires)
    {
        // Held and available quantity start equal, and the amount is quantity times cost: 8 at 3
        // gives 24. The production date is set two years before the expiry. Tests that later lower
        // KYSL alone can thus tell available stock from held stock.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,SCRQ,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ) "
                  "values('01','0101','主仓库',?,?,?,720,?,?,?,?,?)",
                  {drug, batch, QDateTime(expires.addYears(-2), QTime()), QDateTime(expires, QTime()), quantity, quantity,
                   quantity * cost, cost});
    }
    // Opens a new bill only while the id is not stored yet; the same two calls reopen a saved one.
    // Loops therefore count the id up or empty THD_ZB first.
    bool openNew(const QString &id = "T240305000101")
    {
        model->setNumberText({});
        return model->openNumber(id);
    }
    BillRowSet &lines() { return model->lines(); }
    BillRowSet &header() { return model->header(); }
    // A null cell also reads as an empty string here, so comparing with "" covers both.
    QString line(int row, const char *field) { return lines().value(row, field).toString(); }
    double number(int row, const char *field) { return lines().value(row, field).toDouble(); }
    // Writes to the current row, so after appendLine the new row has to be made current first.
    // Most tests ignore the result and look at the line or the prompter instead.
    bool typeDrug(const QString &text) { return lines().edit(lines().currentRow(), "YPBM", text); }
    double receivable(const QString &supplier = "G01")
    {
        return db().scalar("select YINSYE from BM_WLDW where BM=?", {supplier}).toDouble();
    }

    PurchaseReturn::Services services;
    std::unique_ptr<BillModel> model;
    // Belongs to the current model. Callbacks that a single test needs are set through
    // back->services(), after the handler has been built.
    PurchaseReturn *back = nullptr;
    int traceAsked = 0;
    QString traceBatch;
};

TEST_P(PurchaseReturnTest, ANewReturnTakesTheDefaultSupplierItsTermAndSettlementRow)
{
    ASSERT_TRUE(openNew());
    EXPECT_EQ(header().text("DWBM"), "G01");
    EXPECT_EQ(header().text("BMBM"), "01");
    EXPECT_EQ(header().text("JBRBM"), "0000");
    EXPECT_EQ(header().value(0, "SKQX").toInt(), 50);
    EXPECT_DOUBLE_EQ(header().value(0, "ZDZK").toDouble(), 100);
    EXPECT_EQ(header().text("SH"), "F");
    ASSERT_EQ(lines().rowCount(), 1);
    EXPECT_EQ(line(0, "FHJL"), "合格") << "passed by default without GSP enforcement";
    ASSERT_EQ(model->settlements().rowCount(), 1);
    EXPECT_EQ(model->settlements().value(0, "BM").toString(), "01");

    // Method 09 has LX 9, the split one: the single row for 01 becomes one row each for 01 and 02,
    // without 09 itself.
    header().edit(0, "JSFSBM", "09");
    ASSERT_EQ(model->settlements().rowCount(), 2) << "a split method lists the others";
    EXPECT_EQ(model->settlements().value(1, "BM").toString(), "02");

    // No supplier matches this text, so the edit is refused and the header keeps G01.
    header().edit(0, "DWBM", "XYZ");
    EXPECT_EQ(prompter().last(), "无符合条件的供货商！");
    EXPECT_EQ(header().text("DWBM"), "G01");
}

TEST_P(PurchaseReturnTest, AQuantityIsSpreadOverTheBatchesEarliestExpiryFirstEachAtItsCost)
{
    struct Batch {
        const char *batch;
        double available, cost;
        QDate expires;
    };
    struct Share {
        const char *batch;
        double quantity, price;
    };
    // One row of the table: the stock before, what is typed, and the lines expected afterwards in
    // their order.
    struct Case {
        const char *what;
        std::vector<Batch> stock;
        const char *ownBatch; // typed before the quantity
        double quantity;
        bool negativeAllowed;
        std::vector<Share> lines;
    };
    const QDate soon(2026, 6, 1), late(2027, 6, 1);
    // Case one inserts B2 first, so taking rows in insertion order would fail: 10 becomes 4 of B1
    // and 6 of B2. A typed batch is kept only if it covers everything: 5 fits into B2's 8, but 9
    // does not, and the spread starts again at the earliest expiry with 4 of B1 and 5 of B2, not 8
    // of B2 and 1 of B1. With only 4 in stock, 6 are left over at the drug's price 2.2, without a
    // batch or, where negative stock is allowed, still on B1.
    const Case cases[] = {
        {"4 then 6 of 8", {{"B2", 8, 3, late}, {"B1", 4, 2, soon}}, "", 10, false, {{"B1", 4, 2}, {"B2", 6, 3}}},
        {"own batch covers it", {{"B1", 4, 2, soon}, {"B2", 8, 3, late}}, "B2", 5, false, {{"B2", 5, 3}}},
        {"own batch too small", {{"B1", 4, 2, soon}, {"B2", 8, 3, late}}, "B2", 9, false, {{"B1", 4, 2}, {"B2", 5, 3}}},
        {"rest without a batch", {{"B1", 4, 2, soon}}, "", 10, false, {{"B1", 4, 2}, {"", 6, 2.2}}},
        {"rest keeps the batch with negative stock", {{"B1", 4, 2, soon}}, "", 10, true, {{"B1", 4, 2}, {"B1", 6, 2.2}}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from KC_KCDTB");
        for (const Batch &b : c.stock)
            addStock("Y001", b.batch, b.available, b.cost, b.expires);
        // Has to be set before the quantity is typed, because the spread happens during that edit
        // and decides there what becomes of the rest.
        env->dm().GlobalSettings.ALLOW_FKC = c.negativeAllowed;
        ASSERT_TRUE(openNew(QString("T24030500010%1").arg(++n)));
        typeDrug("Y001");
        ASSERT_EQ(line(0, "YPBM"), "Y001") << prompter().last().toStdString();
        // Typing the drug has already filled in a batch; an empty ownBatch leaves that choice
        // alone.
        if (*c.ownBatch)
            lines().edit(0, "SCPH", c.ownBatch);
        // This one edit may append lines, so the row count is only meaningful after it.
        lines().edit(0, "SL", QString::number(c.quantity));
        // Must be an ASSERT: the loop indexes c.lines by row and would run past its end if there
        // were more rows than expected.
        ASSERT_EQ(lines().rowCount(), int(c.lines.size()));
        double total = 0;
        for (int row = 0; row < lines().rowCount(); ++row) {
            EXPECT_EQ(line(row, "SCPH"), c.lines[row].batch) << row;
            EXPECT_DOUBLE_EQ(number(row, "SL"), c.lines[row].quantity) << row;
            EXPECT_DOUBLE_EQ(number(row, "DJ"), c.lines[row].price) << row;
            EXPECT_DOUBLE_EQ(number(row, "JE"), c.lines[row].quantity * c.lines[row].price) << row;
            EXPECT_EQ(line(row, "CKBM"), "0101") << row;
            total += c.lines[row].quantity * c.lines[row].price;
        }
        // The header follows the split lines, not the price of the line first typed: 4 * 2 + 6 * 3
        // = 26 in the first case, 4 * 2 + 6 * 2.2 = 21.2 in the fourth.
        EXPECT_DOUBLE_EQ(header().value(0, "ZJE").toDouble(), total);
        EXPECT_DOUBLE_EQ(header().value(0, "ZSL").toDouble(), c.quantity);
    }
}

TEST_P(PurchaseReturnTest, ARestWithoutBatchStopsTheSaveAtTheMissingBatch)
{
    addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
    ASSERT_TRUE(openNew());
    typeDrug("Y001");
    // Only 4 are in stock, so the second line holds the remaining 6 and has no batch.
    lines().edit(0, "SL", "10");
    ASSERT_EQ(lines().rowCount(), 2);
    EXPECT_FALSE(model->save());
    EXPECT_EQ(prompter().last(), "当前行的[生产批号]还没有填写呢！");
    // The refusal also moves the current row to the incomplete line, so the user lands where the
    // batch is missing.
    EXPECT_EQ(lines().currentRow(), 1);
    // The check runs before anything is written; not even the header is stored.
    EXPECT_EQ(db().scalar("select count(*) from THD_ZB").toInt(), 0);
}

TEST_P(PurchaseReturnTest, ADrugWithoutStockIsNotOfferedUnlessNotKeptInStock)
{
    ASSERT_TRUE(openNew());
    // Y003 is kept in stock but has no stock row, and negative stock is not allowed yet.
    typeDrug("Y003");
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    EXPECT_EQ(line(0, "YPBM"), "");
    typeDrug("Y002");
    EXPECT_EQ(line(0, "YPBM"), "Y002") << "a drug not kept in stock needs none";
    env->dm().GlobalSettings.ALLOW_FKC = true;
    // Row 0 already holds Y002, so the drug has to go into a line of its own.
    lines().setCurrentRow(model->appendLine());
    typeDrug("Y003");
    EXPECT_EQ(line(1, "YPBM"), "Y003");
}

TEST_P(PurchaseReturnTest, ATypedBatchTakesItsDatesWarehouseAndCostAndAQrLinkGivesItsLastPart)
{
    addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
    addStock("Y001", "B2", 8, 3, QDate(2027, 6, 1));
    ASSERT_TRUE(openNew());
    typeDrug("Y001");
    EXPECT_EQ(line(0, "SCPH"), "B1") << "the earliest expiry first";
    // The link carries two parameters; what ends up in the cell is the text after the last equals
    // sign, B2, and it is then looked up like a typed batch.
    lines().edit(0, "SCPH", "https://trace.example/q?code=1&ph=B2");
    EXPECT_EQ(line(0, "SCPH"), "B2");
    EXPECT_EQ(Db::toDateTime(lines().value(0, "YXQZ")).date(), QDate(2027, 6, 1));
    EXPECT_DOUBLE_EQ(number(0, "DJ"), 3);
    // B9 has no stock row. The expiry taken over from B2 must be cleared, or the line would show
    // another batch's date.
    lines().edit(0, "SCPH", "B9");
    EXPECT_FALSE(lines().value(0, "YXQZ").isValid() && !lines().value(0, "YXQZ").isNull());
    EXPECT_DOUBLE_EQ(number(0, "DJ"), 2.2) << "the drug's purchase price without a stock row";
}

TEST_P(PurchaseReturnTest, ASupervisionCodeScannedTwiceIsRefusedOnEveryPath)
{
    // B1 expires earlier, so finding B2 on the line below proves that the batch came from the
    // code's record and not from the expiry order.
    addStock("Y001", "B2", 8, 3, QDate(2027, 6, 1));
    addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
    // A code received with an audited receipt names its drug and batch.
    db().exec("insert into JG_JGDTB(DJLX,DJID,UID,YPBM,SCPH,CODE,ZT,SH,SJ) values('RKD','R1','U1','Y001','B2','81234567890123456789',1,'T',?)",
              {QDateTime(QDate(2024, 1, 1), QTime())});
    ASSERT_TRUE(openNew());
    EXPECT_EQ(back->barcodeEntered("81234567890123456789"), PurchaseReturn::BoxResult::Drug);
    EXPECT_EQ(traceAsked, 0) << "a known code needs no trace service";
    // The scan fills the bill's empty first line instead of appending another.
    ASSERT_EQ(lines().rowCount(), 1);
    EXPECT_EQ(line(0, "YPBM"), "Y001");
    EXPECT_EQ(line(0, "SCPH"), "B2");
    ASSERT_EQ(model->traceCodes().rowCount(), 1);
    // The return records the code with ZT 2, where the receipt's row has 1, and ties it to its
    // line by UID.
    EXPECT_EQ(model->traceCodes().value(0, "ZT").toInt(), 2);
    EXPECT_EQ(model->traceCodes().value(0, "UID").toString(), line(0, "UID"));

    prompter().clear();
    EXPECT_EQ(back->barcodeEntered("81234567890123456789"), PurchaseReturn::BoxResult::Refused);
    EXPECT_EQ(prompter().last(), "该电子监管码重复(已扫过)！");
    // The second path is the code typed into the drug cell. A fresh line is used so that its
    // staying empty can be seen.
    lines().setCurrentRow(model->appendLine());
    prompter().clear();
    typeDrug("81234567890123456789");
    EXPECT_EQ(prompter().last(), "该电子监管码重复(已扫过)！");
    EXPECT_EQ(model->traceCodes().rowCount(), 1);
    EXPECT_EQ(line(1, "YPBM"), "");

    // An unknown code: the drug by its product prefix, the batch from the trace service.
    traceBatch = "B1";
    // The code begins with 8690001, the ID of Y001, and has no stored record, so the trace service
    // is asked once for the batch.
    EXPECT_EQ(back->barcodeEntered("86900011111111111111"), PurchaseReturn::BoxResult::Drug);
    EXPECT_EQ(traceAsked, 1);
    EXPECT_EQ(model->traceCodes().rowCount(), 2);
    EXPECT_EQ(line(lines().currentRow(), "SCPH"), "B1");
}

TEST_P(PurchaseReturnTest, AuditTakesTheStockOutAtTheLinesAmountAndRaisesTheReceivable)
{
    addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
    addStock("Y001", "B2", 8, 3, QDate(2027, 6, 1));
    ASSERT_TRUE(openNew());
    typeDrug("Y001");
    lines().edit(0, "SL", "10");
    ASSERT_EQ(lines().rowCount(), 2);
    lines().edit(1, "DJ", "2.5"); // returned below its batch's cost: 6 * 2.5 leave stock
    // The typed drug comes with quantity 1 at price 1, which adds 1 to the total but touches no
    // stock.
    lines().setCurrentRow(model->appendLine());
    typeDrug("Y002");
    // Settles 5 of the 24 at once, so only 19 go to the supplier's receivable.
    header().edit(0, "XJS", "5");
    // Put in directly with SH F, to show that the audit marks the bill's codes as audited and the
    // un-audit takes the mark back.
    db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,ZT,SH) values('THD','T240305000101','U9','81234567890123456700',2,'F')");
    db().exec("update BM_WLDW set YUFYE=7,YINFYE=3 where BM='G01'"); // shown as they stand, beside the receivable
    // The bill has not been saved before; the audit stores it as well.
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_DOUBLE_EQ(back->balances().advance, 7);
    EXPECT_DOUBLE_EQ(back->balances().payable, 3);

    const Db::Row b1 = stock("Y001", "B1");
    EXPECT_DOUBLE_EQ(b1.number("KCSL"), 0) << "exactly 0 passes";
    EXPECT_DOUBLE_EQ(b1.number("KYSL"), 0);
    EXPECT_DOUBLE_EQ(b1.number("KCJE"), 0);
    EXPECT_DOUBLE_EQ(b1.number("CBJJ"), 2) << "an empty row keeps its cost";
    // The line's amount leaves, not the cost: 24 - 6 * 2.5 = 9 remains on 2 pieces, so the average
    // cost rises from 3 to 4.5.
    const Db::Row b2 = stock("Y001", "B2");
    EXPECT_DOUBLE_EQ(b2.number("KCSL"), 2);
    EXPECT_DOUBLE_EQ(b2.number("KCJE"), 9);
    EXPECT_DOUBLE_EQ(b2.number("CBJJ"), 4.5);
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where YPBM='Y002'").toInt(), 0) << "not kept in stock";

    const Db::Row h = db().first("select * from THD_ZB where ID='T240305000101'");
    EXPECT_EQ(h.text("SH"), "T");
    EXPECT_EQ(h.text("SHR"), "管理员");
    const double total = 8 + 15 + 1;
    EXPECT_DOUBLE_EQ(h.number("ZHJ"), total);
    EXPECT_DOUBLE_EQ(h.number("WJS"), total - 5);
    EXPECT_DOUBLE_EQ(h.number("EJS"), 5);
    EXPECT_EQ(h.text("ZY"), "采购退货[阿莫西林胶囊]");
    EXPECT_DOUBLE_EQ(receivable(), total - 5);
    EXPECT_DOUBLE_EQ(back->balances().receivable, total - 5);
    EXPECT_EQ(db().scalar("select SH from JG_JGDTB where DJLX='THD'").toString(), "T");

    ASSERT_TRUE(model->unaudit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "取消审核成功！");
    // Un-audit puts back the same quantities and amounts: B2 returns to 2 + 6 = 8 pieces and 9 +
    // 15 = 24.
    EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 4);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCSL"), 8);
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCJE"), 24);
    EXPECT_DOUBLE_EQ(receivable(), 0);
    EXPECT_DOUBLE_EQ(back->balances().receivable, 0);
    EXPECT_DOUBLE_EQ(back->balances().advance, 7);
    EXPECT_EQ(db().scalar("select SH from JG_JGDTB where DJLX='THD'").toString(), "F");
}

TEST_P(PurchaseReturnTest, AnAuditLeavingStockBelowZeroRollsBackEveryLine)
{
    addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
    // Y003 goes on the first line, so its stock is taken before Y001's line fails; only a rollback
    // of the whole posting brings C1 back to 3.
    addStock("Y003", "C1", 3, 3, QDate(2026, 6, 1));
    ASSERT_TRUE(openNew());
    typeDrug("Y003");
    lines().edit(0, "SL", "2");
    lines().setCurrentRow(model->appendLine());
    typeDrug("Y001");
    lines().edit(1, "SL", "3");
    ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
    // Only the available quantity drops; KCSL stays 4. The check thus goes by KYSL, where 3 are
    // wanted and 1 is left, the number the message quotes.
    db().exec("update KC_KCDTB set KYSL=1 where SCPH='B1'"); // sold meanwhile
    EXPECT_FALSE(model->audit());
    EXPECT_NE(prompter().last().indexOf("审核通过后，当前行药品的可用库存数量(1)将为负数！"), -1) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y003", "C1").number("KCSL"), 3);
    EXPECT_EQ(db().scalar("select SH from THD_ZB").toString(), "F");
    EXPECT_DOUBLE_EQ(receivable(), 0);
    EXPECT_DOUBLE_EQ(back->balances().receivable, 0);
}

// What changes between the audit's state check and its posting (the right's and the questions'
// time): the state another user set refuses the guard, which on the server goes with the stock
// update; a department set meanwhile is the one whose stock the posting moves, not the one the
// state check read along.
TEST_P(PurchaseReturnTest, WhatChangesAfterTheAuditsStateCheckIsWhatThePostingFinds)
{
    struct Case {
        const char *name;
        // Called from the checkAudit hook, that is, after the state check and before the posting.
        std::function<void(BillModel &)> meanwhile;
        bool audited;
        double left01, left03; // KCSL of Y001/B1 in departments 01 and 03 afterwards
        const char *auditor;
    };
    // The first case changes only the database, so the model still takes the bill for unaudited
    // and the guard has to notice; both stocks stay at 4. The second changes the header in the
    // model, so the 3 pieces leave department 03: 4 - 3 = 1.
    const Case cases[] = {
        {"another user audited it", [this](BillModel &m) {
             db().exec("update THD_ZB set SH='T',SHR='李四' where ID=?", {m.billId()});
         }, false, 4, 4, "李四"},
        {"the department changed", [](BillModel &m) { m.header().setValue(0, "BMBM", "03"); }, true, 4, 1, "管理员"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same bill id, which is new again only once the tables are empty.
        for (const char *table : {"KC_KCDTB", "THD_ZB", "THD_MX", "THD_JS", "BM_BM"})
            db().exec(QStringLiteral("delete from ") + table);
        // The receivable adds up over audits, so it is reset for each case.
        db().exec("update BM_WLDW set YINSYE=0");
        db().exec("insert into BM_BM(BM,MC,LX) values('01','总部','部门'),('03','分部','部门')");
        BillKind kind = PurchaseReturn::Kind();
        // Returning false lets the audit continue. The captured c is an element of the array
        // outside the loop, so it is still alive when the audit calls the hook.
        kind.checkAudit = [&c](BillModel &m, bool) {
            c.meanwhile(m);
            return false;
        };
        remake(kind);
        addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
        // The same batch in department 03, written out because addStock always uses department 01.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,KCSL,KYSL,KCJE,CBJJ) "
                  "values('03','0101','主仓库','Y001','B1',720,4,4,8,2)");
        ASSERT_TRUE(openNew());
        typeDrug("Y001");
        lines().edit(0, "SL", "3");
        ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
        EXPECT_EQ(model->audit(), c.audited) << prompter().last().toStdString();
        if (!c.audited)
            EXPECT_EQ(prompter().last(), BLL_2::kAuditStateChanged);
        EXPECT_DOUBLE_EQ(db().scalar("select KCSL from KC_KCDTB where BMBM='01'").toDouble(), c.left01);
        EXPECT_DOUBLE_EQ(db().scalar("select KCSL from KC_KCDTB where BMBM='03'").toDouble(), c.left03);
        // 3 pieces at B1's cost of 2 make 6; a refused audit posts nothing.
        EXPECT_DOUBLE_EQ(receivable(), c.audited ? 6 : 0);
        EXPECT_EQ(db().scalar("select SHR from THD_ZB").toString(), c.auditor);
    }
}

TEST_P(PurchaseReturnTest, AHeaderEditedBeforeTheAuditIsStoredWhetherThePostingGoesThroughOrNot)
{
    struct Case {
        const char *name;
        double available; // of the returned batch when the audit runs
        const char *state;
    };
    // 3 pieces are returned: 4 available let the posting through, 1 does not.
    const Case cases[] = {{"posted", 4, "T"}, {"refused for negative stock", 1, "F"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"KC_KCDTB", "THD_ZB", "THD_MX", "THD_JS"})
            db().exec(QStringLiteral("delete from ") + table);
        addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
        ASSERT_TRUE(openNew());
        typeDrug("Y001");
        lines().edit(0, "SL", "3");
        ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
        db().exec("update KC_KCDTB set KYSL=? where SCPH='B1'", {c.available});
        // Edited after the save, so only the audit can have stored it.
        header().edit(0, "BZ", QStringLiteral("退回厂家"));
        EXPECT_EQ(model->audit(), c.available >= 3) << prompter().last().toStdString();
        const Db::Row stored = db().first("select SH,BZ from THD_ZB");
        EXPECT_EQ(stored.text("SH"), c.state);
        // The remark is stored even when the posting is refused, so saving the header must stay
        // outside what the posting rolls back.
        EXPECT_EQ(stored.text("BZ"), QStringLiteral("退回厂家"));
    }
}

TEST_P(PurchaseReturnTest, ABatchWithoutStockRowIsAppendedNegativeWhenNegativeStockIsAllowed)
{
    env->dm().GlobalSettings.ALLOW_FKC = true;
    ASSERT_TRUE(openNew());
    typeDrug("Y001");
    lines().edit(0, "SCPH", "X1");
    // No stock row can supply the expiry, so it is typed; the appended stock row takes it over.
    lines().edit(0, "YXQZ", QDateTime(QDate(2027, 1, 1), QTime()));
    lines().edit(0, "SL", "3");
    // The quantity stays on one line, as there is no batch to spread it over.
    ASSERT_EQ(lines().rowCount(), 1);
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
    const Db::Row s = stock("Y001", "X1");
    // Checked first, because the values below mean nothing if no row was found.
    ASSERT_GT(s.count(), 0);
    EXPECT_DOUBLE_EQ(s.number("KCSL"), -3);
    // 3 pieces at the drug's purchase price: -3 * 2.2 = -6.6.
    EXPECT_DOUBLE_EQ(s.number("KCJE"), -6.6);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 0) << "no average cost below zero";
    EXPECT_EQ(Db::toDateTime(s.value("YXQZ")).date(), QDate(2027, 1, 1));
    EXPECT_TRUE(s.value("DWBM").isNull()) << "a return names no supplier on the row";
}

TEST_P(PurchaseReturnTest, UnauditIsRefusedOnceSettledOrBooked)
{
    struct Case {
        const char *change;
        const char *message;
    };
    // The first change moves 1 from open to settled and leaves the total as it was, like a later
    // payment. The second gives the bill a voucher number.
    const Case cases[] = {{"update THD_ZB set EJS=EJS+1, WJS=WJS-1", "该单已有其它相关结算记录，不能取消审核！"},
                          {"update THD_ZB set PZH='记-1'", "该单已记帐，取消审核前，请先反记帐(编制)！"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        db().exec("delete from KC_KCDTB");
        addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
        ASSERT_TRUE(openNew(QString("T24030500020%1").arg(++n)));
        typeDrug("Y001");
        // No quantity is typed, so the line's 1 piece is posted and 3 of 4 remain.
        ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
        db().exec(QString(c.change) + " where ID=?", {model->billId()});
        // The change was made behind the model's back, so the bill is opened again to load it
        // before un-auditing.
        model->setNumberText({});
        ASSERT_TRUE(model->openNumber(QString("T24030500020%1").arg(n)));
        EXPECT_FALSE(model->unaudit());
        EXPECT_EQ(prompter().last(), c.message);
        // Still 3: the refusal comes before any stock is put back.
        EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KCSL"), 3);
    }
}

TEST_P(PurchaseReturnTest, WithGspCheckOnlyTheReviewAuditsAndItNeedsTheRecheckOfEveryLine)
{
    // Set before the drug is typed, because the line then starts without the default result 合格.
    env->dm().GlobalSettings.GspCheck = true;
    addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
    ASSERT_TRUE(openNew());
    typeDrug("Y001");
    EXPECT_EQ(line(0, "FHJL"), "");
    ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
    EXPECT_FALSE(model->controls().audit);

    model->setNumberText({});
    // Switched on before the bill is opened again, so that the controls are worked out for the
    // review.
    model->setReviewMode(true);
    ASSERT_TRUE(model->openNumber("T240305000101"));
    EXPECT_TRUE(model->controls().audit);
    EXPECT_FALSE(model->audit());
    EXPECT_EQ(prompter().last(), "当前行的[包装情况]还没有填写呢！");
    // Fills in the recheck items whose absence stopped the audit just before, and dates them with
    // the work date, not the system's.
    back->allPassed();
    EXPECT_EQ(Db::toDateTime(lines().value(0, "FHRQ")).date(), env->dm().WorkDate);
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
    EXPECT_TRUE(model->controls().unaudit);
    ASSERT_TRUE(model->unaudit()) << prompter().last().toStdString();
}

TEST_P(PurchaseReturnTest, LinesCopiedFromAReceiptKeepItsBatchesAndAmounts)
{
    db().exec("insert into RKD_ZB(ID,RQ,DWBM,BMBM,SH) values('R1','2024-03-01 00:00:00','G01','01','T')");
    // Tax and total are given in full (10 + 1.3 = 11.3), so the test can tell copied amounts from
    // ones worked out without tax. B1 has no stock row, yet the 5 must arrive as one line,
    // unspread.
    db().exec("insert into RKD_MX(ID,NB,XH,YPBM,YPMC,SCPH,YXQX,CKBM,CKMC,SL,DJ,JE,RT,SE,HJ,CB) values"
              "('R1',1,1,'Y001','阿莫西林胶囊','B1',720,'0102','阴凉库',5,2,10,13,1.3,11.3,'A'),"
              "('R1',2,2,'Y002','棉签','',0,'0101','主仓库',2,1,2,0,0,2,'N')");
    // Answers R1 only for the header's own department and supplier, so a copy that succeeds proves
    // both were passed on.
    back->services().chooseReceipt = [](const QString &department, const QString &supplier) {
        return department == "01" && supplier == "G01" ? QString("R1") : QString();
    };
    ASSERT_TRUE(openNew());
    ASSERT_TRUE(back->copyFromReceipt());
    ASSERT_EQ(lines().rowCount(), 2);
    EXPECT_EQ(line(0, "SCPH"), "B1");
    EXPECT_DOUBLE_EQ(number(0, "SL"), 5);
    EXPECT_DOUBLE_EQ(number(0, "HJ"), 11.3);
    EXPECT_EQ(line(0, "CKBM"), "0101") << "the return department's own warehouse";
    // Both receipt lines count: 11.3 + 2 = 13.3.
    EXPECT_DOUBLE_EQ(header().value(0, "ZHJ").toDouble(), 13.3);
    EXPECT_DOUBLE_EQ(header().value(0, "YJS").toDouble(), 13.3);
}

TEST_P(PurchaseReturnTest, TheSaveNamesTheLastMissingItemOfTheFirstIncompleteLine)
{
    // One stock row serves all the cases, since they save but do not audit.
    addStock("Y001", "B1", 4, 2, QDate(2026, 6, 1));
    struct Case {
        const char *what;
        std::function<void(BillRowSet &)> change;
        bool codesNeeded;
        QString message; // empty: saved
    };
    // With warehouse and expiry both missing, the message names the expiry, while a missing
    // warehouse alone is named itself: a later check replaces the earlier one's message. The last
    // case shows that a line with CB N is saved without warehouse, batch or quantity.
    const Case cases[] = {
        {"complete", [](BillRowSet &) {}, false, ""},
        {"codes needed", [](BillRowSet &) {}, true, "当前行的[电子监管码]还没有填写呢！"},
        {"no expiry", [](BillRowSet &l) { l.setValue(0, "YXQZ", QVariant()); }, false, "当前行的[有效期至]还没有填写呢！"},
        {"no warehouse, no expiry", [](BillRowSet &l) { l.setValue(0, "CKBM", QVariant()); l.setValue(0, "YXQZ", QVariant()); },
         false, "当前行的[有效期至]还没有填写呢！"},
        {"no warehouse", [](BillRowSet &l) { l.setValue(0, "CKBM", QVariant()); }, false, "当前行的[仓库]还没有填写呢！"},
        {"not kept in stock needs neither", [](BillRowSet &l) {
             for (const char *c : {"CKBM", "SCPH"})
                 l.setValue(0, c, QVariant());
             l.setValue(0, "SL", 0);
             l.setValue(0, "CB", "N");
         }, false, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set in every round, so the one case that needs codes does not affect those after it.
        env->dm().GlobalSettings.JG_NEED = c.codesNeeded;
        ASSERT_TRUE(openNew(QString("T24030500030%1").arg(++n)));
        typeDrug("Y001");
        // Applied after typing the drug, which would otherwise fill the removed fields again.
        c.change(lines());
        // Cleared so that the empty message expected of a complete bill proves the save stayed
        // silent.
        prompter().clear();
        EXPECT_EQ(model->save(true), c.message.isEmpty()) << prompter().last().toStdString();
        EXPECT_EQ(prompter().last(), c.message);
    }
}

TEST_P(PurchaseReturnTest, TheCodesOfABatchKeptLineWaitForItsBatch)
{
    int opened = 0;
    // Counts the openings of the code editor in place of showing it.
    back->services().editTraceCodes = [&opened] { ++opened; };
    // Lets Y001 be typed without any stock row, which is how the line comes to have no batch.
    env->dm().GlobalSettings.ALLOW_FKC = true;
    ASSERT_TRUE(openNew());
    typeDrug("Y001");
    ASSERT_EQ(line(0, "SCPH"), "");
    back->editTraceCodes();
    EXPECT_EQ(prompter().last(), "请先输入[生产批号]！");
    EXPECT_EQ(opened, 0);
    // Any batch will do, even one without stock; after it the editor opens, exactly once.
    lines().edit(0, "SCPH", "X1");
    back->editTraceCodes();
    EXPECT_EQ(opened, 1);
}

// TEST_P only defines the tests; without an instantiation GoogleTest would run none of them.
VM_INSTANTIATE_DB_TEST(PurchaseReturnTest);
