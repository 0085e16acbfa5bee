// The purchase receipt's audit and un-audit: stock rows, payable, drug prices, source order,
// codes and generated GSP records in one transaction, and the refusals that change nothing.
#include "StockBillTest.h"

#include "BillModel.h"
#include "LockedPrompter.h"
#include "ReceiptPosting.h"

#include <atomic>
#include <memory>

namespace {

// Tests name just the fields that differ, as in Line{.quantity = 5, .price = 4}. Designated
// initializers must follow the order of declaration, so moving a field here breaks the calls that
// name several. Left alone, a line is worth 10 * 2.5 = 25, the sum most expectations below start
// from.
struct Line {
    QString drug = QStringLiteral("Y001");
    QString batch = QStringLiteral("B1");
    double quantity = 10;
    double price = 2.5; // DJ; JE = quantity * price
    QString cb = QStringLiteral("A");
    QString warehouse = QStringLiteral("0101");
    QDate made = QDate();    ///< a year before the receipt's date when not given
    QDate expires = QDate(); ///< a year after it when not given
};

} // namespace

class ReceiptPostingTest : public vmtest::StockBillTest {
protected:
    // Seeds what the posting writes back to. The suppliers start with balances of 0, so payable()
    // can be compared with plain receipt totals, and the drugs start with prices that differ from
    // those on the receipt lines, so a test can tell which side a price came from.
    void prepare() override
    {
        db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE) values('G01','供货商甲',1,0,0,0,0,0),"
                  "('G02','供货商乙',1,0,0,0,0,0)");
        // The mark-ups carry the price tests: Y001 has 10 and 50 and a 0 that must leave its price
        // alone, Y002 has just FD1 = 20. With JG_AUTO on, a purchase price of 4 makes PFJ 4 * 1.10
        // = 4.4 and LSJ 4 * 1.50 = 6, while HYJ stays 3.5.
        db().exec("insert into BM_YP(BM,MC,CB_FLAG,YXQX,JJ,PFJ,LSJ,HYJ,FD_PFJ,FD_LSJ,FD_HYJ,FD1,QY_FLAG) "
                  "values('Y001','阿莫西林胶囊','A',720,2,3,4,3.5,10,50,0,0,'T'),"
                  "('Y002','棉签','N',0,1,1.5,2,1.8,0,0,0,20,'T')");
    }

    // A saved receipt with its lines; the unpaid amount is the lines' total.
    void addReceipt(const QString &id, const std::vector<Line> &lines, const QString &supplier = "G01",
                    const QDate &date = QDate(2024, 3, 5), const QString &order = QString())
    {
        // The total goes into ZJE, ZHJ, YJS and WJS alike, with XJS and EJS at 0, so the receipt
        // is wholly unpaid. The audit is expected to raise the supplier's payable by this sum.
        double total = 0;
        for (const Line &l : lines)
            total += l.quantity * l.price;
        db().exec("insert into RKD_ZB(ID,RQ,DWBM,DWMC,BMBM,BMMC,JBRBM,JBRMC,ZDR,ZSL,ZJE,ZHJ,YJS,XJS,EJS,WJS,SH,ID_DHD) "
                  "values(?,?,?,?,'01','总部','0001','库管员','管理员',0,?,?,?,0,0,?,'F',?)",
                  {id, QDateTime(date, QTime(0, 0)), supplier, supplier == "G01" ? "供货商甲" : "供货商乙", total, total,
                   total, total, order});
        // NB runs from 1 and XH from 101, so code that mixes up the two numbers cannot pass by
        // chance. HWBH is built from NB as well, which lets a test see which line was posted last.
        int nb = 0;
        for (const Line &l : lines) {
            ++nb;
            // Each line carries the sale prices 5, 6 and 5.5 against 3, 4 and 3.5 on the card of
            // Y001. YXQX is fixed at 720 here, although the default dates are 731 days apart for a
            // receipt of 2024-03-05.
            db().exec("insert into RKD_MX(ID,NB,XH,YPBM,YPMC,SCPH,SCRQ,YXQX,YXQZ,CKBM,CKMC,SL,DJ,JE,CB,HWBH,BZ,PFJ,LSJ,HYJ) "
                      "values(?,?,?,?,'药',?,?,720,?,?,'主仓库',?,?,?,?,?,?,5,6,5.5)",
                      {id, nb, 100 + nb, l.drug, l.batch,
                       QDateTime(l.made.isValid() ? l.made : date.addYears(-1), QTime(0, 0)),
                       QDateTime(l.expires.isValid() ? l.expires : date.addYears(1), QTime(0, 0)), l.warehouse,
                       l.quantity, l.price, l.quantity * l.price,
                       l.cb, QString("A-%1").arg(nb), QString("备注%1").arg(id)});
        }
    }
    Db::Row header(const QString &id) { return db().first("select * from RKD_ZB where ID=?", {id}); }
    Db::Row drug(const QString &code) { return db().first("select * from BM_YP where BM=?", {code}); }
    double payable(const QString &supplier = "G01")
    {
        return db().scalar("select YINFYE from BM_WLDW where BM=?", {supplier}).toDouble();
    }
    // Builds a new posting object for each call, so a test may change GlobalSettings between two
    // calls and the next call works with the new values.
    ReceiptPosting posting(ReceiptPosting::Options o = {}) { return ReceiptPosting(db(), o); }
    // The receipt's kind for the bill frame, posting through the hook.
    static BillKind receiptKind()
    {
        BillKind kind;
        kind.code = "RKD";
        kind.caption = "采购入库单";
        kind.hasSettlement = true;
        ReceiptPosting::InstallPostingHook(kind, [] { return ReceiptPosting::Options{}; });
        return kind;
    }
    // Audits the saved receipt `id` through the frame's hook or by its number.
    void auditReceipt(const QString &id, bool hook)
    {
        if (hook) {
            BillModel bill(receiptKind());
            ASSERT_TRUE(bill.openNumber(id));
            ASSERT_TRUE(bill.audit()) << prompter().last().toStdString();
        } else {
            ASSERT_TRUE(posting().audit(id)) << prompter().last().toStdString();
        }
    }
};

// Follows one line of 10 at 2.5 through audit and un-audit and looks at every table touched:
// stock, supplier, header, codes and drug card.
TEST_P(ReceiptPostingTest, FirstReceiptCreatesTheStockRowWithItsCostAndRaisesThePayable)
{
    addReceipt("R1", {Line{}});
    // Two code rows share the bill number R1 and differ in DJLX. Only the RKD row may follow the
    // receipt; the XSD row belongs to another kind of bill and has to stay 'F', so the update must
    // filter by DJLX as well as by number.
    db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,ZT,SH) values('RKD','R1','U1','81234567890123456789',1,'F'),"
              "('XSD','R1','U1','81234567890123456780',2,'F')");
    ASSERT_TRUE(posting().audit("R1")) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");

    const Db::Row s = stock();
    // A lookup that finds nothing gives a row without columns, so count() tells whether the row
    // exists. The assertion stops the test before values are read from an empty row.
    ASSERT_GT(s.count(), 0);
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(s.number("KYSL"), 10);
    EXPECT_DOUBLE_EQ(s.number("KCJE"), 25);
    // The cost is the amount over the quantity: 25 / 10 = 2.5.
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 2.5);
    EXPECT_EQ(s.text("CKMC"), "主仓库");
    EXPECT_EQ(s.text("DWBM"), "G01");
    EXPECT_EQ(s.dateTime("RKRQ").date(), QDate(2024, 3, 5));
    EXPECT_EQ(s.dateTime("YHRQ").date(), QDate(2024, 3, 5));
    EXPECT_EQ(s.dateTime("YXQZ").date(), QDate(2025, 3, 5));
    EXPECT_EQ(s.text("HWBH"), "A-1");
    EXPECT_EQ(s.text("BZ"), "备注R1");
    EXPECT_DOUBLE_EQ(payable(), 25);
    // WLYE moves against the payable: owing the supplier 25 more takes the balance from 0 to -25.
    EXPECT_DOUBLE_EQ(db().scalar("select WLYE from BM_WLDW where BM='G01'").toDouble(), -25);

    const Db::Row h = header("R1");
    EXPECT_EQ(h.text("SH"), "T");
    EXPECT_EQ(h.text("SHR"), "管理员");
    EXPECT_EQ(db().scalar("select SH from JG_JGDTB where DJLX='RKD'").toString(), "T");
    EXPECT_EQ(db().scalar("select SH from JG_JGDTB where DJLX='XSD'").toString(), "F");

    const Db::Row d = drug("Y001");
    EXPECT_DOUBLE_EQ(d.number("GZJ"), 2.5);
    EXPECT_DOUBLE_EQ(d.number("JJ"), 2.5);
    EXPECT_EQ(d.text("GHSMC"), "供货商甲");
    // The dates of the line decide, not its YXQX: both the line and the drug card say 720, yet the
    // card ends at 731.
    EXPECT_EQ(d.integer("YXQX"), 731); // 2023-03-05 to 2025-03-05, over a leap day
    EXPECT_DOUBLE_EQ(d.number("PFJ"), 3); // sale prices stay without JG_AUTO and edits

    ASSERT_TRUE(posting().unaudit("R1"));
    EXPECT_EQ(prompter().last(), "取消审核成功！");
    // Un-auditing empties the stock row but does not delete it. The cost must survive a quantity
    // of 0, where amount over quantity has no value, so 2.5 is kept.
    EXPECT_DOUBLE_EQ(stock().number("KCSL"), 0);
    EXPECT_DOUBLE_EQ(stock().number("CBJJ"), 2.5);
    EXPECT_DOUBLE_EQ(payable(), 0);
    EXPECT_EQ(header("R1").text("SH"), "F");
    EXPECT_EQ(db().scalar("select SH from JG_JGDTB where DJLX='RKD'").toString(), "F");
}

// A line without a shelf life leaves the stock row's empty, on both kinds; a line's own is taken.
TEST_P(ReceiptPostingTest, TheStockRowTakesTheLinesShelfLifeOrNone)
{
    // The wanted result is the input itself: a default-built QVariant is null and is bound as SQL
    // NULL, 360 is bound as a number, and the same field is compared with the stock row
    // afterwards.
    const struct {
        const char *id;
        QVariant shelfLife;
    } cases[] = {{"R1", QVariant()}, {"R2", 360}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Both cases post drug Y001 in batch B1. Without emptying the table the second receipt
        // would land on the first one's row, and the case would no longer show what a new row
        // takes.
        db().exec("delete from KC_KCDTB");
        addReceipt(c.id, {Line{}});
        // addReceipt writes 720 on every line, so the case's own value has to be set after it and
        // before the audit.
        db().exec("update RKD_MX set YXQX=? where ID=?", {c.shelfLife, c.id});
        ASSERT_TRUE(posting().audit(c.id)) << prompter().last().toStdString();
        const Db::Row s = stock();
        ASSERT_GT(s.count(), 0);
        EXPECT_EQ(s.isNull("YXQX"), c.shelfLife.isNull());
        if (!c.shelfLife.isNull()) {
            EXPECT_EQ(s.integer("YXQX"), c.shelfLife.toInt());
        }
    }
}

// Receipts with the same department, warehouse, drug and batch share one stock row. The quantities
// and amounts add up, the cost is worked out anew, and supplier, date and shelf number come from
// the latest posting.
TEST_P(ReceiptPostingTest, ASecondReceiptOfTheKeyAveragesTheCostAndTakesItsOwnDetails)
{
    addReceipt("R1", {Line{}});
    // Two lines of one key in one receipt: the second line posted has to build on what the first
    // just wrote. Together 10 * 2.5 + 5 * 4 + 5 * 4 = 65 over 20 pieces, which is 3.25 each.
    addReceipt("R2", {Line{.quantity = 5, .price = 4}, Line{.quantity = 5, .price = 4}}, "G02", QDate(2024, 4, 1));
    ASSERT_TRUE(posting().audit("R1"));
    ASSERT_TRUE(posting().audit("R2"));
    const Db::Row s = stock();
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB").toInt(), 1);
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 20);
    EXPECT_DOUBLE_EQ(s.number("KCJE"), 65);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 3.25);
    EXPECT_EQ(s.text("DWMC"), "供货商乙");
    EXPECT_EQ(s.dateTime("RKRQ").date(), QDate(2024, 4, 1));
    EXPECT_EQ(s.text("HWBH"), "A-1"); // lines walk from the last: the first line is posted last
    EXPECT_DOUBLE_EQ(payable("G02"), 40);
}

// The check compares what is available now with what the receipt brought in: 6 left less 10 is -4,
// so the un-audit is refused until ALLOW_FKC permits negative stock.
TEST_P(ReceiptPostingTest, UnauditThatWouldMakeStockNegativeIsRefusedUnlessAllowed)
{
    addReceipt("R1", {Line{}});
    ASSERT_TRUE(posting().audit("R1"));
    // Quantity and amount go down together, 4 pieces at 2.5 being 10, so the row keeps its cost of
    // 2.5 and the later cost check rests on consistent figures.
    db().exec("update KC_KCDTB set KCSL=KCSL-4,KYSL=KYSL-4,KCJE=KCJE-10"); // sold meanwhile

    EXPECT_FALSE(posting().unaudit("R1"));
    EXPECT_EQ(prompter().last(), "取消审核失败！原因：取消审核后，当前行药品的可用库存数量(6)将为负数！");
    // A refusal has to leave everything as it was: the header stays audited, the 6 pieces stay
    // available and the supplier is still owed 25.
    EXPECT_EQ(header("R1").text("SH"), "T");
    EXPECT_DOUBLE_EQ(stock().number("KYSL"), 6);
    EXPECT_DOUBLE_EQ(payable(), 25);

    env->dm().GlobalSettings.ALLOW_FKC = true;
    ASSERT_TRUE(posting().unaudit("R1"));
    EXPECT_DOUBLE_EQ(stock().number("KYSL"), -4);
    // Taking 25 from the remaining 15 leaves -10 over -4 pieces, which is 2.5 again; the cost must
    // not turn negative or fall to 0.
    EXPECT_DOUBLE_EQ(stock().number("CBJJ"), 2.5);
    EXPECT_EQ(header("R1").text("SH"), "F");
}

// Either mark blocks the un-audit by itself: a voucher number in PZH, or a settled amount in EJS.
// Each has its own message, so the user learns what to undo first.
TEST_P(ReceiptPostingTest, BookedOrSettledReceiptsAreNotUnaudited)
{
    struct Case {
        const char *update;
        const char *message;
    } cases[] = {
        {"update RKD_ZB set PZH='记-0001'", "该单已记帐，取消审核前，请先反记帐(编制)！"},
        {"update RKD_ZB set EJS=10,XJS=0", "该单已有其它相关结算记录，不能取消审核！"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const QString id = QString("R%1").arg(++n);
        // The batch is named after the receipt, which gives each case a stock row of its own and
        // lets the check below expect exactly 10.
        addReceipt(id, {Line{.batch = id}});
        ASSERT_TRUE(posting().audit(id));
        // The case's update has no condition of its own; the appended one keeps it to this
        // receipt, so the earlier case stays as it was.
        db().exec(QString(c.update) + " where ID=?", {id});
        EXPECT_FALSE(posting().unaudit(id));
        EXPECT_EQ(prompter().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(header(id).text("SH"), "T");
        EXPECT_DOUBLE_EQ(stock("Y001", id).number("KCSL"), 10);
    }
    // Two refused receipts of 25 each: had either refusal taken its payable back, less than 50
    // would remain.
    EXPECT_DOUBLE_EQ(payable(), 50);
}

// A line with CB 'N' skips the stock row and the source order, but still counts for money and
// prices: 3 * 1.2 = 3.6 goes to the payable and the purchase price to the drug card.
TEST_P(ReceiptPostingTest, UncostedLinesPostNoStockButWriteBackPrices)
{
    db().exec("insert into DHD_ZB(ID,SH) values('D1','T')");
    // The order line is for the same drug and has 10 open, so a match is there to be found. YDSL
    // is still expected to stay 0, as the line is uncosted.
    db().exec("insert into DHD_MX(ID,XH,NB,YPBM,SL,YDSL,WDSL) values('D1',1,1,'Y002',10,0,10)");
    addReceipt("R1", {Line{.drug = "Y002", .batch = "", .quantity = 3, .price = 1.2, .cb = "N"}}, "G01",
               QDate(2024, 3, 5), "D1");
    // Needed for P1: with JG_AUTO on, FD1 = 20 gives 1.2 * 1.2 = 1.44, while the mark-up of 0
    // leaves PFJ at 1.5.
    env->dm().GlobalSettings.JG_AUTO = true;
    ASSERT_TRUE(posting().audit("R1"));
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB").toInt(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select YDSL from DHD_MX where ID='D1'").toDouble(), 0);
    const Db::Row d = drug("Y002");
    EXPECT_DOUBLE_EQ(d.number("JJ"), 1.2);
    EXPECT_DOUBLE_EQ(d.number("P1"), 1.44); // mark-up 20 %
    EXPECT_DOUBLE_EQ(d.number("PFJ"), 1.5); // mark-up 0 leaves it
    EXPECT_DOUBLE_EQ(payable(), 3.6);
}

TEST_P(ReceiptPostingTest, PurchasePricesAndSalePricesWrittenBack)
{
    // The first case sets both automatic and edited, and the mark-ups win: PFJ becomes 4.4 and not
    // the typed 5, HYJ stays 3.5 and does not take the typed 5.5. In the last case the typed
    // prices go to the department's row, while the sale prices on the drug card stay; the purchase
    // price still goes to the card.
    struct Case {
        const char *name;
        bool automatic;
        bool edited;
        bool perDepartment;
        double price;
        std::vector<double> drugPrices; // JJ, GZJ, PFJ, LSJ, HYJ of BM_YP
        std::vector<double> departmentPrices; // PFJ, LSJ, HYJ of YP_PRICE; empty: no row
    } cases[] = {
        {"mark-ups", true, true, false, 4, {4, 4, 4.4, 6, 3.5}, {}},
        {"purchase price 0 changes no price", true, false, false, 0, {2, 0, 3, 4, 3.5}, {}},
        {"typed sale prices", false, true, false, 4, {4, 4, 5, 6, 5.5}, {}},
        {"untouched sale prices", false, false, false, 4, {4, 4, 3, 4, 3.5}, {}},
        {"per-department sale prices", false, true, true, 4, {4, 4, 3, 4, 3.5}, {5, 6, 5.5}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same card, since the case before has just written to it. GZJ
        // starts at 0, so the case with price 0 shows that it was not written.
        db().exec("update BM_YP set JJ=2,GZJ=0,PFJ=3,LSJ=4,HYJ=3.5 where BM='Y001'");
        db().exec("delete from YP_PRICE");
        env->dm().GlobalSettings.JG_AUTO = c.automatic;
        const QString id = QString("R%1").arg(++n);
        addReceipt(id, {Line{.batch = id, .price = c.price}});
        ReceiptPosting::Options o;
        o.salePricesEdited = c.edited;
        o.departmentPrices = c.perDepartment;
        ASSERT_TRUE(posting(o).audit(id));
        const Db::Row d = drug("Y001");
        // Comparing vectors compares doubles exactly, without the tolerance of EXPECT_DOUBLE_EQ. A
        // new case needs numbers that come back from the database unchanged.
        EXPECT_EQ((std::vector<double>{d.number("JJ"), d.number("GZJ"), d.number("PFJ"), d.number("LSJ"),
                                       d.number("HYJ")}),
                  c.drugPrices);
        const Db::Row p = db().first("select * from YP_PRICE where YPBM='Y001' and BMBM='01'");
        if (c.departmentPrices.empty()) {
            EXPECT_EQ(p.count(), 0);
        } else {
            ASSERT_GT(p.count(), 0);
            EXPECT_EQ(p.text("BMMC"), "总部");
            EXPECT_EQ((std::vector<double>{p.number("PFJ"), p.number("LSJ"), p.number("HYJ")}), c.departmentPrices);
        }
    }
}

// Both receipt lines are Y001, in different batches, so 6 + 4 = 10 lands on one order line and its
// open quantity falls from 20 to 10. The order holds the code in two spellings; the other spelling
// must get nothing, and neither must the other drug.
TEST_P(ReceiptPostingTest, SourceOrderLinesTakeTheReceivedQuantityOnTheFirstMatchOnly)
{
    db().exec("insert into DHD_ZB(ID,SH) values('D1','T')");
    db().exec("insert into DHD_MX(ID,XH,NB,YPBM,SL,YDSL,WDSL) values('D1',1,1,'y001',20,0,20),"
              "('D1',2,2,'Y001',20,0,20),('D1',3,3,'Y002',5,0,5)");
    addReceipt("R1", {Line{.quantity = 6}, Line{.batch = "B2", .quantity = 4}}, "G01", QDate(2024, 3, 5), "D1");
    ASSERT_TRUE(posting().audit("R1"));
    // Reads received and open quantity of one order line by XH, so a test can compare the pair in
    // a single expectation.
    const auto order = [&](int xh) {
        const Db::Row r = db().first("select YDSL,WDSL from DHD_MX where ID='D1' and XH=?", {xh});
        return std::vector<double>{r.number("YDSL"), r.number("WDSL")};
    };
    // "Y001" sorts before "y001" in byte order: the upper-case line is the first match.
    EXPECT_EQ(order(2), (std::vector<double>{10, 10}));
    EXPECT_EQ(order(1), (std::vector<double>{0, 20}));
    EXPECT_EQ(order(3), (std::vector<double>{0, 5}));
    ASSERT_TRUE(posting().unaudit("R1"));
    // Un-auditing gives the 10 back to the same line that took it, which requires the match to
    // fall on the same order line both times.
    EXPECT_EQ(order(2), (std::vector<double>{0, 20}));
}

// Generated order, note and acceptance are known by ID_RKD and not by their number. Un-auditing
// must therefore remove just the records that name this receipt, even where a hand-made bill has
// the number R1.
TEST_P(ReceiptPostingTest, GeneratedGspRecordsLeaveBillsOfTheSameNumberAlone)
{
    // A hand-made order and acceptance that happen to share the receipt's number.
    db().exec("insert into DHD_ZB(ID,RQ,DWBM,SH) values('R1','2024-03-01 00:00:00','G02','T')");
    // A quantity of 7 and a different drug mark the hand-made line, so an overwritten or deleted
    // line shows at the end of the test.
    db().exec("insert into DHD_MX(ID,XH,NB,YPBM,SL) values('R1',1,1,'Y002',7)");
    db().exec("insert into YSD_ZB(ID,DWBM,SH) values('R1','G02','T')");
    addReceipt("R1", {Line{}, Line{.drug = "Y002", .batch = "", .quantity = 2, .price = 1, .cb = "N"}});

    ReceiptPosting::Options o;
    o.generateDHD = o.generateSHD = o.generateYSD = true;
    // The lead time is text, as typed in the settings: 2024-03-05 less 3 days dates the order
    // 2024-03-02, while its JHRQ is the day of the receipt.
    o.generateDHDDays = "3";
    ASSERT_TRUE(posting(o).audit("R1"));

    const Db::Row dhd = db().first("select * from DHD_ZB where ID_RKD='R1'");
    ASSERT_GT(dhd.count(), 0);
    // R1 is taken among the orders, so the generated one needs another number. The same holds for
    // the acceptance, whereas no note is called R1 and the generated note may use it.
    EXPECT_NE(dhd.text("ID"), "R1");
    EXPECT_EQ(dhd.text("SH"), "T");
    EXPECT_EQ(dhd.dateTime("RQ").date(), QDate(2024, 3, 2));
    EXPECT_EQ(dhd.dateTime("JHRQ").date(), QDate(2024, 3, 5));
    EXPECT_EQ(dhd.text("DWBM"), "G01");
    // Both receipt lines go into the order, the uncosted one too: GSP records do not depend on CB
    // as the stock posting does.
    EXPECT_EQ(db().scalar("select count(*) from DHD_MX where ID=?", {dhd.text("ID")}).toInt(), 2);
    const Db::Row shd = db().first("select * from SHD_ZB where ID_RKD='R1'");
    EXPECT_EQ(shd.text("ID"), "R1"); // no bill of that kind held the number
    EXPECT_EQ(shd.text("SHTX_JL"), "相符");
    EXPECT_EQ(db().scalar("select SCPH from SHD_MX where ID='R1' and NB=1").toString(), "B1");
    const Db::Row ysd = db().first("select * from YSD_ZB where ID_RKD='R1'");
    ASSERT_GT(ysd.count(), 0);
    const Db::Row ysdLine = db().first("select * from YSD_MX where ID=? and NB=1", {ysd.text("ID")});
    EXPECT_DOUBLE_EQ(ysdLine.number("HGSL"), 10);
    EXPECT_EQ(ysdLine.text("YSJL"), "合格");
    EXPECT_EQ(ysdLine.text("CY_SMS"), "有");
    EXPECT_EQ(ysdLine.dateTime("DHRQ").date(), QDate(2024, 3, 5));

    ASSERT_TRUE(posting(o).unaudit("R1"));
    for (const char *table : {"DHD_ZB", "SHD_ZB", "YSD_ZB"})
        EXPECT_EQ(db().scalar(QString("select count(*) from %1 where ID_RKD='R1'").arg(table)).toInt(), 0) << table;
    EXPECT_EQ(db().scalar("select DWBM from DHD_ZB where ID='R1'").toString(), "G02");
    EXPECT_DOUBLE_EQ(db().scalar("select SL from DHD_MX where ID='R1'").toDouble(), 7);
    EXPECT_EQ(db().scalar("select DWBM from YSD_ZB where ID='R1'").toString(), "G02");
    // Of the three order lines present after the audit, 2 generated and 1 made by hand, just the
    // last remains.
    EXPECT_EQ(db().scalar("select count(*) from DHD_MX").toInt(), 1);
}

// A lead time that cannot be read as a number costs the order and not the audit: the receipt is
// posted, the user is told, and no order header is written.
TEST_P(ReceiptPostingTest, OrderDaysThatAreNoNumberGenerateNoOrder)
{
    addReceipt("R1", {Line{}});
    ReceiptPosting::Options o;
    o.generateDHD = true;
    o.generateDHDDays = "三天";
    ASSERT_TRUE(posting(o).audit("R1"));
    // The warning is looked for among all prompts, because it need not be the last one when the
    // audit goes on to succeed.
    EXPECT_TRUE(prompter().texts().join("|").contains("生成采购订货单的日期提前天数")) << prompter().texts().join("|").toStdString();
    EXPECT_EQ(db().scalar("select count(*) from DHD_ZB").toInt(), 0);
}

// The receipt names a department, but the stock row may belong to another: a clinic (0103) posts
// to its parent 01, a franchised store (0104) to itself, although both have FL '01'.
TEST_P(ReceiptPostingTest, TheLinesGoToTheStockDepartmentOfTheReceiptsDepartment)
{
    db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values('0103','内科','科室','01',1,'T'),"
              "('0104','二号店','加盟','01',1,'T')");
    struct Case {
        const char *department, *stockDepartment;
    } const cases[] = {
        {"01", "01"},     // a department of its own
        {"0103", "01"},   // a clinic posts into its parent's stock
        {"0104", "0104"}, // a franchised store under 01 keeps its own stock
        {"Z9", "Z9"},     // not in the departments: its code as it stands
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.department);
        const QString id = QString("R%1").arg(++n);
        addReceipt(id, {Line{.batch = id}});
        // addReceipt writes department 01 on the header, so the case's department is put in
        // afterwards.
        db().exec("update RKD_ZB set BMBM=? where ID=?", {QString(c.department), id});
        ASSERT_TRUE(posting().audit(id)) << prompter().last().toStdString();
        // Looks the row up with the posting's own query, whose parameters are department,
        // warehouse, drug and batch in this order.
        const Db::Row row = db().first(StockPosting::kRowLookup, {QString(c.stockDepartment), "0101", "Y001", id});
        ASSERT_GT(row.count(), 0);
        EXPECT_DOUBLE_EQ(row.number("KCSL"), 10);
        // The batch is unique to the case, so a count of 1 shows that no second row arose under
        // the other department.
        EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where SCPH=?", {id}).toInt(), 1);
        ASSERT_TRUE(posting().unaudit(id));
        // The un-audit has to resolve the department the same way as the audit, or it would miss
        // the row it should empty.
        EXPECT_DOUBLE_EQ(db().first(StockPosting::kRowLookup, {QString(c.stockDepartment), "0101", "Y001", id}).number("KCSL"), 0);
    }
}

// All eight receipts go to one stock row that does not exist yet, so the threads compete both to
// create it and to add to it. A lost update or a second row would show in the sums: 1 + 2 + ... +
// 8 = 36 pieces, 36 * 1.5 = 54.
TEST_P(ReceiptPostingTest, EightConnectionsAuditingOneDrugAndBatchEndWithTheExactSums)
{
    for (int i = 0; i < 8; ++i)
        addReceipt(QString("R%1").arg(i), {Line{.quantity = double(i + 1), .price = 1.5}});
    // Taken once, before the threads start, and handed to all eight, so they post under the same
    // rules.
    const StockPosting::Rules rules = StockPosting::Rules::current();
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 8, [&](Db::Connection &conn, int i) {
        const QString id = QString("R%1").arg(i);
        MapRowSet header = MapRowSet::fromRows(conn.select("select * from RKD_ZB where ID=?", {id}));
        MapRowSet lines = MapRowSet::fromRows(conn.select("select * from RKD_MX where ID=? order by NB", {id}));
        // Calls post() with rows it has read itself, so this test is about the sums under load;
        // the guard that audit() puts on the receipt's state has its own test below.
        ReceiptPosting(conn, ReceiptPosting::Options{}, rules).post(header, lines, true);
    });
    // One entry per thread, empty when that thread ran without an error. All eight have to
    // succeed; a deadlock or a conflict reported by the database would appear here.
    EXPECT_EQ(failures, QStringList(8, QString()));
    const Db::Row s = stock();
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB").toInt(), 1);
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 36);
    EXPECT_DOUBLE_EQ(s.number("KYSL"), 36);
    EXPECT_DOUBLE_EQ(s.number("KCJE"), 54);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 1.5);
    EXPECT_DOUBLE_EQ(payable(), 54);
}

// Two operators audit one saved receipt at once: the state guard lets one through, and the
// other's guard statement (which on the server also writes the codes and drugs) leaves nothing.
TEST_P(ReceiptPostingTest, TwoOperatorsAuditingOneReceiptAtOncePostItOnce)
{
    // Worth 10 * 2.5 + 10 * 3 = 55 for 20 pieces. A double posting would show as 40 pieces and
    // 110.
    addReceipt("R1", {Line{}, Line{.batch = "B2", .price = 3}});
    db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,ZT,SH) values('RKD','R1','U1','81234567890123456789',1,'F')");
    // Both threads report their outcome through the one shared prompter, so it is wrapped before
    // they start.
    env->dm().setPrompter(std::make_shared<vmtest::LockedPrompter>(prompter()));
    std::atomic<int> audited{0};
    const QStringList failures = vmtest::runConcurrently(env->database().params(), 2, [&](Db::Connection &conn, int) {
        if (ReceiptPosting(conn, ReceiptPosting::Options{}).audit("R1"))
            ++audited;
    });
    // The operator who comes second gets false from audit() and no exception, so both entries stay
    // empty while the counter reaches just 1.
    EXPECT_EQ(failures, QStringList({"", ""}));
    EXPECT_EQ(audited.load(), 1);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB").toDouble(), 20);
    EXPECT_DOUBLE_EQ(db().scalar("select sum(KCJE) from KC_KCDTB").toDouble(), 55);
    EXPECT_DOUBLE_EQ(payable(), 55);
    EXPECT_EQ(header("R1").text("SH"), "T");
    EXPECT_EQ(db().scalar("select SH from JG_JGDTB where DJLX='RKD'").toString(), "T");
    EXPECT_DOUBLE_EQ(drug("Y001").number("GZJ"), 2.5); // the bill's first line
}

// Posts through the bill frame and not by calling audit() on the posting, and shows that a refusal
// inside the hook also keeps the frame from changing the header.
TEST_P(ReceiptPostingTest, TheBillFramePostsThroughTheHook)
{
    BillKind kind = receiptKind();
    addReceipt("R1", {Line{}});
    BillModel bill(kind);
    ASSERT_TRUE(bill.openNumber("R1"));
    ASSERT_TRUE(bill.audit());
    EXPECT_DOUBLE_EQ(stock().number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(payable(), 25);
    EXPECT_EQ(header("R1").text("SH"), "T");

    // Lowers KYSL alone and leaves KCSL at 10. The message then names 9, so it is the available
    // quantity the check goes by: 9 - 10 is below zero.
    db().exec("update KC_KCDTB set KYSL=KYSL-1"); // one sold
    EXPECT_FALSE(bill.unaudit());
    EXPECT_EQ(prompter().last(), "取消审核失败！原因：取消审核后，当前行药品的可用库存数量(9)将为负数！");
    EXPECT_EQ(header("R1").text("SH"), "T");
    EXPECT_DOUBLE_EQ(payable(), 25);
}

// The audit reads the drugs with the lines; the frame's lines come without their drugs' columns,
// so the hook reads them itself: both ways must write the drugs alike.
TEST_P(ReceiptPostingTest, TheDrugsAreWrittenBackAlikeByTheAuditAndThroughTheHook)
{
    struct Case {
        const char *name;
        const char *costFlag;
        int shelfLife;
        std::vector<Line> lines;
        int wantedShelfLife;
        double wantedPrice; // JJ of Y001
        const char *wantedSupplier;
    } cases[] = {
        {"costed drug takes the lines' shelf life", "A", 720, {Line{}}, 731, 2.5, "G01"},
        {"uncosted drug keeps its shelf life", "N", 720, {Line{}}, 720, 2.5, "G01"},
        {"no shelf life stays none", "A", 0, {Line{}}, 0, 2.5, "G01"},
        {"the bill's first line of a drug wins", "A", 720,
         {Line{.price = 3}, Line{.batch = "B2", .price = 4}}, 731, 3, "G01"},
        // The lines are walked from the last: one that expires before it was made leaves a shelf
        // life below zero, and the lines above it take none.
        {"a line expiring before it was made ends the walk", "A", 720,
         {Line{}, Line{.batch = "B2", .made = QDate(2023, 3, 5), .expires = QDate(2022, 3, 5)}}, -365, 2.5, "G01"},
        {"the bill's first line gives the shelf life", "A", 720,
         {Line{.made = QDate(2024, 1, 1), .expires = QDate(2024, 12, 31)}, Line{.batch = "B2", .made = QDate(2020, 1, 1)}},
         365, 2.5, "G01"},
        {"a drug not in the list is skipped", "A", 720, {Line{.drug = "Y999"}}, 720, 2, ""},
        {"a code in other letters is another drug", "A", 720, {Line{.drug = "y001"}}, 720, 2, ""},
    };
    int n = 0;
    for (const bool hook : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (hook ? " (hook)" : " (audit)"));
            // Puts the card back before each case, as the earlier ones have changed it. With GHSBM
            // null and JJ at 2, a case where the drug must be skipped can see that nothing was
            // written.
            db().exec("update BM_YP set CB_FLAG=?,YXQX=?,JJ=2,GZJ=0,GHSBM=null where BM='Y001'",
                      {QString(c.costFlag), c.shelfLife});
            const QString id = QString("R%1").arg(++n);
            // The table is walked twice, first by audit and then by hook, so the batches are
            // changed in a copy; otherwise the second round would start from names already
            // prefixed.
            std::vector<Line> lines = c.lines;
            for (Line &l : lines)
                l.batch = id + l.batch;
            addReceipt(id, lines);
            ASSERT_NO_FATAL_FAILURE(auditReceipt(id, hook));
            const Db::Row d = drug("Y001");
            EXPECT_EQ(d.integer("YXQX"), c.wantedShelfLife);
            EXPECT_DOUBLE_EQ(d.number("JJ"), c.wantedPrice);
            EXPECT_EQ(d.text("GHSBM"), QString(c.wantedSupplier));
            // Stock follows the CB of the line, 'A' in all these cases, so 10 per line is posted
            // even where the card says 'N' or the code is not in BM_YP. The pattern R1% would also
            // match R10 to R16, but it is used before those receipts exist.
            EXPECT_DOUBLE_EQ(db().scalar("select sum(KCSL) from KC_KCDTB where SCPH like ?", {id + "%"}).toDouble(),
                             10.0 * double(lines.size()));
        }
}

// The receipt's date and time go to every stock row it posts, read by the audit or held by the frame.
TEST_P(ReceiptPostingTest, TheStockRowsTakeTheReceiptsDateAndTime)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(10, 30, 15));
    for (const bool hook : {false, true}) {
        SCOPED_TRACE(hook ? "hook" : "audit");
        const QString id = hook ? "R2" : "R1";
        addReceipt(id, {Line{.batch = id}, Line{.drug = "Y002", .batch = id}});
        // addReceipt stores midnight. A real time of day is needed here, or a posting that dropped
        // the time would go unnoticed.
        db().exec("update RKD_ZB set RQ=? where ID=?", {when, id});
        ASSERT_NO_FATAL_FAILURE(auditReceipt(id, hook));
        const Db::Rows rows = db().select("select RKRQ,YHRQ from KC_KCDTB where SCPH=?", {id});
        // Two drugs in one batch make two rows; Y002 is posted too, as its line keeps CB 'A'.
        ASSERT_EQ(rows.size(), 2u);
        for (const Db::Row &r : rows) {
            EXPECT_EQ(r.dateTime("RKRQ"), when);
            EXPECT_EQ(r.dateTime("YHRQ"), when);
        }
    }
}

// The purchase price written back is the column JJ_GZFS names; JJ stays the line's DJ.
TEST_P(ReceiptPostingTest, ThePurchasePriceComesFromTheColumnTheSettingNames)
{
    // The four columns hold different prices, so the result names its source. An unknown setting
    // falls back to DJ. GZJ is not reset between cases, but neighbouring cases want different
    // values, so a missed write shows.
    const struct {
        const char *setting;
        double wanted;
    } cases[] = {{"DJ", 2.5}, {"YJ", 3}, {"YJ_HS", 3.3}, {"DJ_HS", 2.9}, {"nonsense", 2.5}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        env->dm().GlobalSettings.JJ_GZFS = c.setting;
        const QString id = QString("R%1").arg(++n);
        addReceipt(id, {Line{.batch = id}});
        db().exec("update RKD_MX set YJ=3,YJ_HS=3.3,DJ_HS=2.9 where ID=?", {id});
        ASSERT_TRUE(posting().audit(id)) << prompter().last().toStdString();
        EXPECT_DOUBLE_EQ(drug("Y001").number("GZJ"), c.wanted);
        EXPECT_DOUBLE_EQ(drug("Y001").number("JJ"), 2.5);
    }
}

// The bodies above are written as TEST_P and run just through an instantiation; a new fixture
// needs a line like this of its own.
VM_INSTANTIATE_DB_TEST(ReceiptPostingTest);
