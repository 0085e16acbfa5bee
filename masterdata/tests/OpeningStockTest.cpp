// The opening stock bill: its line checks, and an audit that posts the lines into the stock rows
// (with the lent and borrowed counts) and an un-audit that takes them out again.
#include "StockBillTest.h"

#include "BillModel.h"
#include "OpeningStock.h"

// Fixture of the opening stock bill. One warehouse and three drugs are enough to separate the
// rules for batches, shelf life, pack size and costing.
class OpeningStockTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        // Y001 is kept by batch, with a shelf life of 720 days and 10 to a pack. Y002 has CB_FLAG
        // N and gets no stock row. Y003 is costed without batches and has no shelf life, so its
        // lines can be saved with an empty batch and expiry.
        db().exec("insert into BM_YP(BM,MC,GG,CB_FLAG,YXQX,JJ,MJSL,HWBH,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','0.25g*24粒','A',720,2.5,10,'A-01','T'),"
                  "('Y002','棉签','100支','N',0,1,0,'','T'),('Y003','维生素C片','100片','M',0,3,0,'','T')");
        bill = std::make_unique<BillModel>(OpeningStock::Kind());
    }

    // A new bill of department 01 with one line per drug: quantity, batch.
    void newBill(const QString &id, const std::vector<std::tuple<QString, double, QString>> &lines)
    {
        ASSERT_TRUE(bill->openNumber(id));
        bill->header().edit(0, "BMBM", "01");
        for (const auto &[drug, quantity, batch] : lines) {
            // The opened bill's own empty line takes the first drug; after that a line is appended
            // whenever the current one already has a drug. FillLineFromDrug() works on the current
            // line, so appendLine() has to make the new line current.
            if (bill->lines().rowCount() > 0 && !bill->lines().value(bill->lines().currentRow(), "YPBM").isNull())
                bill->appendLine();
            ASSERT_TRUE(OpeningStock::FillLineFromDrug(*bill, drug, 1)) << prompter().last().toStdString();
            const int row = bill->lines().currentRow();
            // The drug is filled in with quantity 1 and the real quantity is typed afterwards, so
            // amount and packs are worked out again from the edit.
            bill->lines().edit(row, "SL", quantity);
            bill->lines().edit(row, "SCPH", batch);
            // The production date also sets the expiry for a drug with a shelf life.
            bill->lines().edit(row, "SCRQ", QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        }
    }

    std::unique_ptr<BillModel> bill;
};

// Follows one bill through filling, audit and un-audit, comparing the lines, the stored header and
// the stock row at each stage.
TEST_P(OpeningStockTest, AuditPostsTheLinesAndUnauditTakesThemOut)
{
    newBill("Q1", {{"Y001", 20, "B1"}, {"Y002", 5, ""}});
    BillRowSet &lines = bill->lines();
    EXPECT_EQ(lines.value(0, "YPMC").toString(), "阿莫西林胶囊");
    EXPECT_EQ(lines.value(0, "CKMC").toString(), "主仓库");
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 50); // 20 × the purchase price 2.5
    // 20 pieces at 10 to a pack make 2 packs.
    EXPECT_DOUBLE_EQ(lines.value(0, "JS").toDouble(), 2);
    EXPECT_EQ(lines.value(0, "YXQZ").toDateTime().date(), QDate(2025, 12, 21)); // 720 days on
    lines.edit(0, "JCSL", 3);
    lines.edit(0, "JRSL", 1);
    // Typed over the calculated expiry. From 1 January 2024 to 1 January 2026 there are 366 + 365
    // = 731 days, and the audit writes this span back to the drug in place of 720.
    lines.edit(0, "YXQZ", QDateTime(QDate(2026, 1, 1), QTime(0, 0)));

    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    const Db::Row head = db().first("select * from QCKCD_ZB where ID='Q1'");
    EXPECT_EQ(head.text("SH"), "T");
    EXPECT_EQ(head.text("ZY"), "期初库存[阿莫西林胶囊]");
    EXPECT_EQ(head.text("BMMC"), "总部");
    // The header total includes the drug that gets no stock row: 20 + 5 = 25.
    EXPECT_DOUBLE_EQ(head.number("ZSL"), 25);

    Db::Row s = stock("Y001", "B1");
    ASSERT_GT(s.count(), 0);
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 20);
    // The lent 3 and the borrowed 1 go to their own columns; neither changes the stock or the
    // available quantity.
    EXPECT_DOUBLE_EQ(s.number("KYSL"), 20);
    EXPECT_DOUBLE_EQ(s.number("KCJE"), 50);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 2.5);
    EXPECT_DOUBLE_EQ(s.number("JCSL"), 3);
    EXPECT_DOUBLE_EQ(s.number("JRSL"), 1);
    EXPECT_EQ(s.text("HWBH"), "A-01");
    EXPECT_EQ(s.dateTime("YXQZ").date(), QDate(2026, 1, 1));
    EXPECT_TRUE(s.isNull("RKRQ")); // the opening stock writes no receipt columns
    EXPECT_TRUE(s.isNull("DWBM"));
    EXPECT_EQ(stock("Y002", "").count(), 0); // not costed
    EXPECT_EQ(db().scalar("select YXQX from BM_YP where BM='Y001'").toInt(), 731); // the batch's own span

    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    // The un-audit takes the quantities out but keeps the row, which still has its cost price of
    // 2.5.
    s = stock("Y001", "B1");
    EXPECT_DOUBLE_EQ(s.number("KCSL"), 0);
    EXPECT_DOUBLE_EQ(s.number("JCSL"), 0);
    EXPECT_DOUBLE_EQ(s.number("CBJJ"), 2.5);
    EXPECT_EQ(db().scalar("select SH from QCKCD_ZB where ID='Q1'").toString(), "F");
}

// The second bill meets a row of the first at another price: 10 × 3 + 10 × 4 = 70, and 70 / 20 =
// 3.5 is the new cost price.
TEST_P(OpeningStockTest, ASecondBillAddsToTheRowAndTheUnauditRefusesNegativeStock)
{
    newBill("Q1", {{"Y003", 10, ""}});
    ASSERT_TRUE(bill->audit());
    // A new model takes over for Q2, so the un-audits below act on the second bill while Q1 stays
    // audited.
    bill = std::make_unique<BillModel>(OpeningStock::Kind());
    newBill("Q2", {{"Y003", 10, ""}});
    bill->lines().edit(0, "DJ", 4);
    ASSERT_TRUE(bill->audit());
    EXPECT_DOUBLE_EQ(stock("Y003", "").number("KCJE"), 70);
    EXPECT_DOUBLE_EQ(stock("Y003", "").number("CBJJ"), 3.5);

    db().exec("update KC_KCDTB set KCSL=KCSL-15,KYSL=KYSL-15"); // sold meanwhile
    // 20 - 15 leaves 5 available, the number in the message. Taking out Q2's 10 would give -5, so
    // the un-audit is refused and the bill stays audited.
    EXPECT_FALSE(bill->unaudit());
    EXPECT_EQ(prompter().last(), "取消审核失败！原因：取消审核后，当前行药品的可用库存数量(5)将为负数！");
    EXPECT_EQ(db().scalar("select SH from QCKCD_ZB where ID='Q2'").toString(), "T");
    // With ALLOW_FKC set the same un-audit goes through and the available quantity does become -5.
    env->dm().GlobalSettings.ALLOW_FKC = true;
    ASSERT_TRUE(bill->unaudit());
    EXPECT_DOUBLE_EQ(stock("Y003", "").number("KYSL"), -5);
}

// The message comes from the last check that fails: with warehouse and expiry both missing it
// names the expiry. Y003 passes without batch and expiry, so its case isolates the warehouse.
TEST_P(OpeningStockTest, SaveNamesTheFirstIncompleteLine)
{
    struct Case {
        const char *name;
        QString drug;
        QString batch;
        bool clearWarehouse;
        bool clearExpiry;
        const char *message;
    } cases[] = {
        {"a line without a drug is dropped", "", "", false, false, "还没有填写药品明细呢！"},
        {"batch-managed drug without batch", "Y001", "", false, false, "当前行的[生产批号]还没有填写呢！"},
        {"warehouse and expiry missing: the last test names it", "Y001", "B1", true, true, "当前行的[有效期至]还没有填写呢！"},
        {"warehouse missing", "Y003", "", true, false, "当前行的[仓库]还没有填写呢！"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh model and its own number, Q1 to Q4, so that a refused bill leaves
        // nothing behind for the next.
        bill = std::make_unique<BillModel>(OpeningStock::Kind());
        const QString id = QString("Q%1").arg(++n);
        if (c.drug.isEmpty()) {
            ASSERT_TRUE(bill->openNumber(id));
            bill->header().edit(0, "BMBM", "01");
            bill->appendLine();
        } else {
            newBill(id, {{c.drug, 1, c.batch}});
        }
        // Cleared after newBill(), because filling in the drug and the production date supplies
        // both values.
        if (c.clearWarehouse)
            bill->lines().edit(0, "CKBM", QString());
        if (c.clearExpiry)
            bill->lines().edit(0, "YXQZ", QVariant());
        EXPECT_FALSE(bill->save());
        EXPECT_EQ(prompter().last(), QString::fromUtf8(c.message));
        // A refused save must not leave a header in the table.
        EXPECT_EQ(db().scalar("select count(*) from QCKCD_ZB where ID=?", {id}).toInt(), 0);
    }
}

TEST_P(OpeningStockTest, TypedTextThatNamesNoDrugLeavesTheLineEmpty)
{
    ASSERT_TRUE(bill->openNumber("Q1"));
    bill->header().edit(0, "BMBM", "01");
    const int row = bill->appendLine();
    // Part of Y003's name is typed, yet it finds no drug; the code itself does, further down.
    bill->lines().edit(row, "YPBM", "维生素");
    EXPECT_EQ(prompter().last(), "无符合条件的药品,您打算现在添加吗?");
    EXPECT_TRUE(bill->lines().value(row, "YPBM").isNull());
    bill->lines().edit(row, "YPBM", "Y003");
    EXPECT_EQ(bill->lines().value(row, "YPMC").toString(), "维生素C片");
}

TEST_P(OpeningStockTest, BarcodeBoxEntries)
{
    // Y003 can be reached in two ways: by a barcode in YP_YPDM, and by a supervision code whose
    // first seven digits equal its ID, 8123456.
    db().exec("insert into YP_YPDM(YPBM,YPTM) values('Y003','6900000000001')");
    db().exec("update BM_YP set ID='8123456',JG_FLAG='T' where BM='Y003'");
    // The hook gives batch and dates as text and returns true when the code is known.
    OpeningStock::entryHooks().traceBatch = [](const QString &, QString &batch, QString &made, QString &expires) {
        batch = "T1";
        made = "2024-02-01";
        expires = "2026-02-01";
        return true;
    };
    ASSERT_TRUE(bill->openNumber("Q1"));
    bill->header().edit(0, "BMBM", "01");
    BillRowSet &lines = bill->lines();
    struct Step {
        const char *entry;
        int lines;
        const char *drug;   // of the current line afterwards
        double quantity;    // SL of the current line afterwards
        double price;       // DJ of the current line afterwards
        const char *message; // the last message, when one is expected
    } steps[] = {
        {"6900000000001", 1, "Y003", 1, 3, ""},                       // a barcode of YP_YPDM fills the empty line
        {"+12", 1, "Y003", 12, 3, ""},                                // quantity
        {"3.25", 1, "Y003", 12, 3.25, ""},                            // price
        {"Y001", 2, "Y001", 1, 2.5, ""},                              // a drug code appends a line
        {"81234567890123456789", 3, "Y003", 1, 3, ""},                // a supervision code: its drug on a new line
        {"81234567890123456789", 3, "Y003", 1, 3, "该电子监管码重复(已扫过)！"}, // scanned twice
    };
    // The steps build on one another in one bill, so their order matters. A leading + means
    // quantity, a decimal number means price, and both change the current line; a code fills an
    // empty line or starts a new one. A typed price stays with its line: after 3.25 on the first
    // line, the next line of Y003 is back at 3.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.entry);
        // Cleared so that an empty last message proves the step asked nothing.
        prompter().clear();
        OpeningStock::BarcodeEntered(*bill, s.entry);
        const int row = lines.currentRow();
        EXPECT_EQ(lines.rowCount(), s.lines);
        EXPECT_EQ(lines.value(row, "YPBM").toString(), s.drug);
        EXPECT_DOUBLE_EQ(lines.value(row, "SL").toDouble(), s.quantity);
        EXPECT_DOUBLE_EQ(lines.value(row, "DJ").toDouble(), s.price);
        EXPECT_EQ(prompter().last(), QString::fromUtf8(s.message));
    }
    // The scanned code is a code row of its line, with the platform's batch on both.
    EXPECT_EQ(lines.value(2, "SCPH").toString(), "T1");
    EXPECT_EQ(lines.value(2, "YXQZ").toDateTime().date(), QDate(2026, 2, 1));
    BillRowSet &codes = bill->traceCodes();
    // One code row, although the code was scanned twice; UID ties it to its bill line.
    ASSERT_EQ(codes.rowCount(), 1);
    EXPECT_EQ(codes.value(0, "UID").toString(), lines.value(2, "UID").toString());
    EXPECT_EQ(codes.value(0, "SCPH").toString(), "T1");
    EXPECT_EQ(codes.value(0, "DJLX").toString(), "QCKCD");

    // A line with codes keeps its drug.
    EXPECT_FALSE(OpeningStock::DrugTyped(*bill, 2, "Y001"));
    EXPECT_EQ(prompter().last(), "该行已输入有[电子监管码]，不能再修改[药品编码]！");
    EXPECT_EQ(lines.value(2, "YPBM").toString(), "Y003");
    OpeningStock::entryHooks().traceBatch = nullptr;
}

TEST_P(OpeningStockTest, TypedTextTakenOnlyWhereTheLineAllowsIt)
{
    newBill("Q1", {{"Y001", 1, "B1"}, {"Y003", 1, ""}}); // Y001: batches, shelf life, 10 a pack; Y003: neither
    // AcceptTypedText() is given the lines and not the bill, so the pack size is set to 0 on the
    // line as well as on the drug.
    db().exec("update BM_YP set MJSL=0 where BM='Y003'");
    bill->lines().setValue(1, "MJSL", 0);
    struct Case {
        int row;
        const char *field;
        const char *typed;
        bool taken;
        const char *stored;
    } cases[] = {
        {0, "SCPH", "http://trace.example/q?batch=B77", true, "B77"},
        {1, "SCPH", "B77", false, ""},
        {0, "YXQZ", "2026-05-01", true, "2026-05-01"},
        {1, "YXQZ", "2026-05-01", false, ""},
        {0, "JS", "3", true, "3"},
        {1, "JS", "3", false, ""},
        {1, "SL", "7", true, "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // The text is passed as a variable because the call may rewrite it: from the scanned
        // address it keeps just the batch, B77. It is compared only when the text was taken.
        QString typed = c.typed;
        EXPECT_EQ(OpeningStock::AcceptTypedText(bill->lines(), c.row, c.field, typed), c.taken);
        if (c.taken) {
            EXPECT_EQ(typed, QString::fromUtf8(c.stored));
        }
    }
}

TEST_P(OpeningStockTest, WarehouseTypedOrChosen)
{
    // 0102 can be used directly; 0103 is not in use, and 0201 belongs to department 02 while the
    // bill is for 01.
    db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0102','冷库','01','T'),('0103','旧库','01','F'),"
              "('0201','分店库','02','T')");
    newBill("Q1", {{"Y003", 1, ""}});
    QStringList asked;
    // Notes the department it was asked for and picks 0101 each time, so a typed code that is
    // refused shows up as 主仓库.
    OpeningStock::entryHooks().chooseWarehouse = [&](QString &code, QString &name, const QString &department) {
        asked << department;
        code = "0101";
        name = "主仓库";
        return true;
    };
    struct Case {
        const char *typed;
        const char *warehouse;
        int pickListsShown;
    } cases[] = {
        {"0102", "冷库", 0},
        {"0103", "主仓库", 1}, // not in use
        {"0201", "主仓库", 2}, // another department's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(OpeningStock::WarehouseTyped(*bill, 0, c.typed));
        EXPECT_EQ(bill->lines().value(0, "CKMC").toString(), QString::fromUtf8(c.warehouse));
        // The list grows over the cases, so the expected counts are running totals.
        EXPECT_EQ(asked.size(), c.pickListsShown);
    }
    EXPECT_EQ(asked.value(0), "01");

    // A line without a drug gets no warehouse.
    const int row = bill->appendLine();
    EXPECT_FALSE(OpeningStock::WarehouseTyped(*bill, row, "0102"));
    EXPECT_EQ(prompter().last(), "请先填写[药品编码]！");
    EXPECT_TRUE(bill->lines().value(row, "CKBM").toString().isEmpty());
    // The hook holds a reference to the local list, so it must be gone before this function
    // returns.
    OpeningStock::entryHooks().chooseWarehouse = nullptr;
}

TEST_P(OpeningStockTest, ImportedLinesAreCompletedFromTheDrug)
{
    // This barcode is in BM_YP itself, not in YP_YPDM.
    db().exec("update BM_YP set TM='6900000000002' where BM='Y003'");
    ASSERT_TRUE(bill->openNumber("Q1"));
    bill->header().edit(0, "BMBM", "01");
    BillRowSet &lines = bill->lines();
    // As the import leaves them: a code with a quantity, a barcode with packs, a name only.
    int r = lines.appendRow();
    lines.setValue(r, "YPBM", "Y001");
    lines.setValue(r, "SL", 25);
    lines.setValue(r, "DJ", 2);
    lines.setValue(r, "JE", 49.5);
    lines.setValue(r, "YPMC", "进口名称");
    r = lines.appendRow();
    lines.setValue(r, "YPTM", "6900000000002");
    lines.setValue(r, "JS", 2);
    lines.setValue(r, "SS", 3);
    // Sets 10 to a pack for Y003 before the completion, which then turns 2 packs and 3 loose
    // pieces into 2 × 10 + 3 = 23.
    db().exec("update BM_YP set MJSL=10 where BM='Y003'");
    r = lines.appendRow();
    lines.setValue(r, "YPMC", "只有名称");

    OpeningStock::CompleteImportedLines(*bill);
    EXPECT_EQ(lines.value(1, "YPMC").toString(), "进口名称"); // filled fields stay
    EXPECT_EQ(lines.value(1, "CB").toString(), "A");
    EXPECT_EQ(lines.value(1, "CKBM").toString(), "0101");
    EXPECT_EQ(lines.value(1, "HWBH").toString(), "A-01");
    // In the other direction, 25 pieces split into 2 packs of 10 and 5 loose ones.
    EXPECT_DOUBLE_EQ(lines.value(1, "JS").toDouble(), 2);
    EXPECT_DOUBLE_EQ(lines.value(1, "SS").toDouble(), 5);
    // 25 × 2 would be 50, but the imported 49.5 is kept.
    EXPECT_DOUBLE_EQ(lines.value(1, "JE").toDouble(), 49.5); // imported amounts stay
    EXPECT_EQ(lines.value(2, "YPBM").toString(), "Y003");
    EXPECT_DOUBLE_EQ(lines.value(2, "SL").toDouble(), 23);
    // A name alone doesn't identify a drug; the line stays without a code and adds nothing to the
    // total, 25 + 23 = 48.
    EXPECT_TRUE(lines.value(3, "YPBM").isNull());
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZSL").toDouble(), 48);
}

TEST_P(OpeningStockTest, FooterTextsLeaveZeroSumsEmpty)
{
    // Rounding applies to the footer text, not to the lines: 2.25 + 1 = 3.25 is shown as 3.3,
    // while the amount still comes from the exact quantity, 3.25 × 3 = 9.75.
    env->dm().GlobalSettings.QuantityDecimals = 1;
    newBill("Q1", {{"Y003", 2.25, ""}, {"Y003", 1, ""}});
    const QHash<QString, QString> footers = OpeningStock::FooterTexts(bill->lines());
    EXPECT_EQ(footers.value("SL"), "3.3"); // quantity decimals
    EXPECT_EQ(footers.value("JE"), "9.75");
    EXPECT_EQ(footers.value("JCSL"), "");
    EXPECT_EQ(footers.value("YPBM"), "合  计");
}

VM_INSTANTIATE_DB_TEST(OpeningStockTest);
