// The purchase receipt's own rules on the bill frame: drug entry by code, barcode, pinyin and
// supervision code, the GSP chain rule, batch and expiry rules, save and audit checks, the
// supplier and settlement rules, taking over an order, audit and un-audit.
#include "HotKeyEditor.h"
#include "PrintFormats.h"
#include "ReportVariables.h"
#include "SettlementSplit.h"
#include "ReceiptTestBase.h"

#include "BillModel.h"
#include "PurchaseReceipt.h"
#include "StockPosting.h"

#include "../../core/print/tests/FilePorts.h"
#include "DateTexts.h"
#include "Gbk.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

// Runs a PurchaseReceipt on the bill model against seeded master data, with its dialogs replaced
// by recording callbacks. Drugs arrive by typing, through the barcode box, from an import or from
// a source bill; the receipt fills and prices the lines, save() stores them in RKD_ZB and RKD_MX,
// and audit() posts stock, payable and source quantities. Tests set the answer of a callback
// first, act, then compare cells, stored rows and the last prompt. The prompter keeps earlier
// messages, so it is cleared wherever an old one could be mistaken for a new one.
class PurchaseReceiptTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        TFormDM &dm = env->dm();
        UseReceiptSettings(dm);
        // Both warehouses belong to department 01. A drug entry picks 0101 by default, so 0102
        // serves as the valid alternative in the warehouse test.
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0102','阴凉库','01','T')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DH,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY','0571-1',1,0,0,0,0,0,'T'),('G02','华北医药','HBYY','010-2',1,0,0,0,0,0,'T')");
        // The CB_FLAG decides what a line must carry: Y001 ('A') needs a batch and has 720 days of
        // shelf life, Y003 ('M') needs a warehouse but no batch, and Y002 ('N') needs neither.
        // Y001 and Y003 share the pinyin beginning AMXL, which produces the ambiguous search.
        db().exec("insert into BM_YP(BM,TM,MC,GG,JP,PZWH,JLDW,MJSL,CB_FLAG,YXQX,JJ,GZJ,PFJ,LSJ,HYJ,JG_FLAG,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','0.25g*24粒','AMXLJN','国药准字H001','盒',10,'A',720,2,2.5,3,4,3.5,'F','T'),"
                  "('Y002','6901234567809','棉签','100支','MQ','','包',0,'N',0,1,0,1.5,2,1.8,'F','T'),"
                  "('Y003','6901234567816','阿莫西林颗粒','0.125g*12袋','AMXLKL','国药准字H003','盒',0,'M',0,3,0,4,5,4.5,'F','T')");
        // Method 09 has LX 9 and stands for several accounts; choosing it creates settlement rows
        // for the other two methods.
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行',1,'T'),('09','多帐户',9,'T')");
        db().exec("insert into BM_YG(BM,MC,QY_FLAG) values('0000','管理员','T')");
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        model = std::make_unique<BillModel>(PurchaseReceipt::Kind());
        // services() captures the fixture by pointer and the receipt is built on *model, so
        // `receipt` is not to be touched after TearDown() has reset the model.
        receipt = new PurchaseReceipt(*model, services());
    }
    void TearDown() override
    {
        model.reset();
        StockBillTest::TearDown();
    }

    // Each callback takes the place of a dialog: it notes what it was asked and returns the answer
    // held in a member. A test scripts the user by setting matchChoice, warehouseChoice or
    // sourceChoice before the action, since the callbacks read them when called.
    PurchaseReceipt::Services services()
    {
        PurchaseReceipt::Services s;
        s.chooseDrugMatch = [this](const Db::Rows &drugs) {
            matchesOffered = int(drugs.size());
            // An index into the offered drugs; -1 stands for a cancelled list.
            return matchChoice;
        };
        s.focusBack = [this] { ++focusBacks; };
        s.chooseWarehouse = [this](const QString &department, QString &code, QString &name) {
            warehouseAskedFor << department;
            // An empty choice means the user cancelled. The output arguments are left untouched
            // then, so the line has to keep its former warehouse.
            if (warehouseChoice.isEmpty())
                return false;
            code = warehouseChoice;
            name = "picked";
            return true;
        };
        s.chooseSourceBill = [this](const QString &table, const QString &, int) {
            sourceTable = table;
            return sourceChoice;
        };
        return s;
    }

    BillRowSet &lines() { return model->lines(); }
    BillRowSet &header() { return model->header(); }
    QString line(int row, const char *field) { return lines().value(row, field).toString(); }
    double number(int row, const char *field) { return lines().value(row, field).toDouble(); }
    // The number is fixed. Tests that store several receipts call openNumber() with numbers of
    // their own, otherwise they would reopen the stored one.
    bool openNew() { return model->openNumber("R240305000101"); }

    // A line typed into the drug column of the current line.
    bool typeDrug(const QString &text) { return lines().edit(lines().currentRow(), "YPBM", text); }

    std::unique_ptr<BillModel> model;
    PurchaseReceipt *receipt = nullptr;
    // The default of 0 picks the first drug offered, so a test with an ambiguous search sets
    // matchChoice unless the first will do.
    int matchChoice = 0, matchesOffered = 0, focusBacks = 0;
    QString sourceChoice, sourceTable;
    QString warehouseChoice;
    QStringList warehouseAskedFor;
};

// The FKQX of 30 is not just shown: the audit adds it to the bill date to get FKQZ. The single
// empty line is what the first drug entry fills.
TEST_P(PurchaseReceiptTest, ANewReceiptTakesTheDefaultSupplierItsDepartmentAndOneEmptyLine)
{
    ASSERT_TRUE(openNew());
    EXPECT_EQ(header().value(0, "DWBM").toString(), "G01");
    EXPECT_EQ(header().value(0, "DWMC").toString(), "华东医药");
    EXPECT_EQ(header().value(0, "BMBM").toString(), "01");
    EXPECT_EQ(header().value(0, "JBRBM").toString(), "0000");
    EXPECT_EQ(header().value(0, "JBRMC").toString(), "管理员");
    EXPECT_EQ(header().value(0, "FKQX").toInt(), 30);
    EXPECT_EQ(header().value(0, "ZDZK").toDouble(), 100);
    EXPECT_EQ(Db::toDateTime(header().value(0, "RQ")).date(), env->dm().WorkDate);
    EXPECT_EQ(receipt->stockDepartment(), "01");
    EXPECT_EQ(lines().rowCount(), 1);
}

TEST_P(PurchaseReceiptTest, ADrugIsFoundByCodeBarcodeOrPinyinAndGetsTheDefaultsOfANewLine)
{
    struct Case {
        const char *how;
        QString text;
        bool barcodeBox;
    };
    // "H001" is only a part of the approval number of Y001, and Y003 ends in H003, so the search
    // still finds one drug. The last case sends the same barcode through the box instead of the
    // drug column and must end with the same line.
    const Case cases[] = {{"code typed", "Y001", false},
                          {"barcode typed", "6901234567892", false},
                          {"pinyin in other case", "amxljn", false},
                          {"approval number part", "H001", false},
                          {"barcode scanned", "6901234567892", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        model->close();
        model->setNumberText({});
        ASSERT_TRUE(openNew());
        if (c.barcodeBox)
            EXPECT_EQ(receipt->barcodeEntered(c.text), PurchaseReceipt::BoxResult::Drug);
        else
            typeDrug(c.text);
        // One row shows that the drug went into the empty opening line instead of being appended
        // after it.
        ASSERT_EQ(lines().rowCount(), 1) << prompter().last().toStdString();
        EXPECT_EQ(line(0, "YPBM"), "Y001");
        EXPECT_EQ(line(0, "YPMC"), "阿莫西林胶囊");
        EXPECT_EQ(line(0, "YPTM"), "6901234567892");
        EXPECT_EQ(line(0, "CB"), "A");
        EXPECT_EQ(number(0, "SL"), 1);
        EXPECT_EQ(line(0, "CKBM"), "0101");
        EXPECT_EQ(line(0, "CKMC"), "主仓库");
        EXPECT_EQ(number(0, "ZK"), 100);
        EXPECT_DOUBLE_EQ(number(0, "DJ"), 2.5) << "the tracking price before the purchase price";
        EXPECT_DOUBLE_EQ(number(0, "JE"), 2.5);
        EXPECT_DOUBLE_EQ(number(0, "PFJ"), 3);
        EXPECT_DOUBLE_EQ(header().value(0, "ZJE").toDouble(), 2.5);
        EXPECT_DOUBLE_EQ(header().value(0, "YJS").toDouble(), header().value(0, "ZHJ").toDouble());
    }
}

TEST_P(PurchaseReceiptTest, SeveralMatchesOfferTheMatchListAndCancellingItEndsTheEntry)
{
    ASSERT_TRUE(openNew());
    // Cancelling leaves the line without a drug and hands the focus back once. The same search is
    // then repeated with a choice, to show that the cancelled one left nothing behind that hinders
    // it.
    matchChoice = -1;
    typeDrug("AMXL");
    EXPECT_EQ(matchesOffered, 2);
    EXPECT_EQ(line(0, "YPBM"), "");
    EXPECT_EQ(focusBacks, 1);

    matchChoice = 1; // in LB, BM order: Y001, Y003
    typeDrug("AMXL");
    EXPECT_EQ(line(0, "YPBM"), "Y003");
}

TEST_P(PurchaseReceiptTest, AnUnknownDrugAsksWhetherToAddItAndNoLeavesTheLineEmpty)
{
    ASSERT_TRUE(openNew());
    // No answer is scripted for the question. The entry has to end with an empty line and the
    // focus returned, without creating the drug.
    typeDrug("no-such-drug");
    ASSERT_FALSE(prompter().records().empty());
    EXPECT_EQ(prompter().last(), "无符合条件的药品,您打算现在添加吗?");
    EXPECT_EQ(line(0, "YPBM"), "");
    EXPECT_EQ(focusBacks, 1);
}

TEST_P(PurchaseReceiptTest, TheBarcodeBoxAppendsLinesAndTakesQuantitiesAndPrices)
{
    ASSERT_TRUE(openNew());
    EXPECT_EQ(receipt->barcodeEntered("Y001"), PurchaseReceipt::BoxResult::Drug);
    // The first drug used the empty line, so this one gets a new line, which becomes the current
    // one. The quantity and price entered next apply to it.
    EXPECT_EQ(receipt->barcodeEntered("6901234567809"), PurchaseReceipt::BoxResult::Drug);
    ASSERT_EQ(lines().rowCount(), 2);
    EXPECT_EQ(line(1, "YPBM"), "Y002");
    EXPECT_EQ(lines().currentRow(), 1);

    // The box tells its inputs apart by their form: a leading plus sets the quantity and a plain
    // decimal sets the price. That makes 6 x 1.25 = 7.5, and with the 2.5 of the first line the
    // header shows 10.
    EXPECT_EQ(receipt->barcodeEntered("+6"), PurchaseReceipt::BoxResult::Quantity);
    EXPECT_EQ(receipt->barcodeEntered("1.25"), PurchaseReceipt::BoxResult::Price);
    EXPECT_DOUBLE_EQ(number(1, "SL"), 6);
    EXPECT_DOUBLE_EQ(number(1, "DJ"), 1.25);
    EXPECT_DOUBLE_EQ(number(1, "JE"), 7.5);
    EXPECT_DOUBLE_EQ(header().value(0, "ZJE").toDouble(), 10);
    // "02" could be read as a number too, but it is the code of a settlement method and is taken
    // as such, not as a price.
    EXPECT_EQ(receipt->barcodeEntered("02"), PurchaseReceipt::BoxResult::SettlementMethod);
    EXPECT_EQ(header().value(0, "JSFSBM").toString(), "02");
    EXPECT_EQ(header().value(0, "JSFSMC").toString(), "银行");
    EXPECT_EQ(receipt->barcodeEntered("  "), PurchaseReceipt::BoxResult::Empty);
}

TEST_P(PurchaseReceiptTest, ASupervisionCodeTypedTwiceIsRefusedButScannedAgainIsTaken)
{
    // The drug is recognised by the start of the supervision code: the ID equals its first seven
    // digits.
    db().exec("update BM_YP set ID='8123456' where BM='Y001'");
    const QString code = "81234567890123456789";
    ASSERT_TRUE(openNew());
    typeDrug(code);
    ASSERT_EQ(line(0, "YPBM"), "Y001");
    ASSERT_EQ(model->traceCodes().rowCount(), 1);
    EXPECT_EQ(model->traceCodes().value(0, "CODE").toString(), code);
    EXPECT_FALSE(line(0, "UID").isEmpty());

    // The repeat is typed on a fresh line, so the refusal comes from the code already being on the
    // bill and not from the line being occupied.
    model->appendLine();
    typeDrug(code);
    EXPECT_EQ(prompter().last(), "该电子监管码重复(已扫过)！");
    EXPECT_EQ(model->traceCodes().rowCount(), 1);

    // The barcode box applies no such refusal, so the same code is recorded a second time and the
    // bill holds two trace rows.
    EXPECT_EQ(receipt->barcodeEntered(code), PurchaseReceipt::BoxResult::Drug);
    EXPECT_EQ(model->traceCodes().rowCount(), 2);

    // typeDrug() writes to the current line, so the selection must return to the line that carries
    // the trace code. Its drug is locked because the recorded code belongs to that drug.
    lines().setCurrentRow(0);
    typeDrug("Y002");
    EXPECT_EQ(prompter().last(), "该行已输入有[电子监管码]，不能再修改[药品编码]！");
    EXPECT_EQ(line(0, "YPBM"), "Y001");
}

TEST_P(PurchaseReceiptTest, WithGspCheckOnlyLinesFromAnAcceptanceArriveUntilOneIsTakenOver)
{
    env->dm().GlobalSettings.GspCheck = true;
    // The acceptance belongs to G02 while the new receipt starts with G01, which lets the test see
    // the supplier being taken over.
    db().exec("insert into YSD_ZB(ID,RQ,DWBM,DWMC,BMBM,SH) values('YS1',?,'G02','华北医药','01','T')",
              {QDateTime(QDate(2024, 3, 4), QTime())});
    // The values are chosen to reveal their source: 12 delivered but 10 accepted, and a PFJ of 3.3
    // where the drug itself has 3. The receipt must show 10 and 3.3, and 10 x 2 = 20 as the
    // amount.
    db().exec("insert into YSD_MX(ID,NB,XH,YPBM,YPMC,SCPH,YXQX,YXQZ,SL,HGSL,DJ,ZK,RT,CB,PFJ,LSJ,HYJ) "
              "values('YS1',1,1,'Y001','阿莫西林胶囊','B7',720,?,12,10,2,100,13,'A',3.3,4.4,3.9)",
              {QDateTime(QDate(2026, 1, 1), QTime())});
    // Both drugs have audited approvals, so the refusals seen here come from the chain rule and
    // not from a missing first-business approval.
    db().exec("insert into GSP_FirstMedicine(YPBM,SHR) values('Y001','质管员'),('Y003','质管员')");
    const QString gsp = "根据GSP要求，必须先验收才能入库！\r正确的操作方法是：点击[参考]，选择相应的[采购验收单]。";
    ASSERT_TRUE(openNew());

    // Typing, the barcode box and the drug picker are each tried, since all three must be closed.
    // The prompter is cleared in between, so each message belongs to its own attempt.
    typeDrug("Y001");
    EXPECT_EQ(prompter().last(), gsp);
    prompter().clear();
    EXPECT_EQ(receipt->barcodeEntered("6901234567892"), PurchaseReceipt::BoxResult::Refused);
    EXPECT_EQ(prompter().last(), gsp);
    prompter().clear();
    receipt->pickDrugs();
    EXPECT_EQ(prompter().last(), gsp);
    EXPECT_EQ(line(0, "YPBM"), "");

    sourceChoice = "YS1";
    ASSERT_TRUE(receipt->takeOverSource(PurchaseReceipt::Source::Acceptance));
    EXPECT_EQ(sourceTable, "YSD_ZB");
    EXPECT_TRUE(receipt->fromAcceptance());
    ASSERT_EQ(lines().rowCount(), 1);
    EXPECT_EQ(line(0, "YPBM"), "Y001");
    EXPECT_EQ(line(0, "SCPH"), "B7");
    EXPECT_DOUBLE_EQ(number(0, "SL"), 10) << "the accepted quantity";
    EXPECT_DOUBLE_EQ(number(0, "JE"), 20);
    EXPECT_DOUBLE_EQ(number(0, "PFJ"), 3.3) << "the acceptance's sale prices";
    EXPECT_TRUE(receipt->salePricesEdited());
    EXPECT_EQ(header().value(0, "DWBM").toString(), "G02");

    // After an acceptance has been taken over, further drugs may be entered by hand, and this one
    // is added as a second line.
    EXPECT_EQ(receipt->barcodeEntered("Y003"), PurchaseReceipt::BoxResult::Drug);
    EXPECT_EQ(lines().rowCount(), 2);
    ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();

    // Opened again, the receipt refuses hand-entered drugs once more.
    model->setNumberText({});
    ASSERT_TRUE(model->openNumber("R240305000101"));
    // The permission lasts only while the bill stays open. Reading the stored receipt back does
    // not restore it, although its lines did come from an acceptance.
    EXPECT_FALSE(receipt->fromAcceptance());
    prompter().clear();
    EXPECT_EQ(receipt->barcodeEntered("Y002"), PurchaseReceipt::BoxResult::Refused);
    EXPECT_EQ(prompter().last(), gsp);
}

TEST_P(PurchaseReceiptTest, BatchAndExpiryAreTakenOnlyWhereTheDrugCarriesThem)
{
    ASSERT_TRUE(openNew());
    typeDrug("Y001"); // batch-managed, 720 days
    model->appendLine();
    typeDrug("Y002"); // not costed, no shelf life

    // A scanned trace link is not stored as it is; only the value of its batch parameter ends up
    // in the line.
    EXPECT_TRUE(lines().edit(0, "SCPH", "https://trace.example/q?batch=B2403"));
    EXPECT_EQ(line(0, "SCPH"), "B2403");
    EXPECT_FALSE(lines().edit(1, "SCPH", "B1"));
    EXPECT_EQ(line(1, "SCPH"), "");

    // The production date is counted back from the expiry by the drug's shelf life: 1 March 2026
    // less 720 days is 11 March 2024. Y002 has a YXQX of 0, so an expiry typed for it is refused
    // and the cell stays null.
    EXPECT_TRUE(lines().edit(0, "YXQZ", QDateTime(QDate(2026, 3, 1), QTime())));
    EXPECT_EQ(Db::toDateTime(lines().value(0, "SCRQ")).date(), QDate(2026, 3, 1).addDays(-720));
    EXPECT_FALSE(lines().edit(1, "YXQZ", QDateTime(QDate(2026, 3, 1), QTime())));
    EXPECT_TRUE(lines().value(1, "YXQZ").isNull());

    // Y002 has a MJSL of 0, so a pack count can't be turned into a quantity. For Y001, two packs
    // give 2 x 10 plus whatever SS holds.
    EXPECT_FALSE(lines().edit(1, "JS", "2")) << "whole packs need units per pack";
    EXPECT_TRUE(lines().edit(0, "JS", "2"));
    EXPECT_DOUBLE_EQ(number(0, "JS"), 2);
    EXPECT_DOUBLE_EQ(number(0, "SL"), 20 + number(0, "SS")) << "two packs of ten and the loose units";

    // A refused price leaves the former 2.5 in place, so a typing error can't clear it.
    EXPECT_FALSE(lines().edit(0, "DJ", "abc"));
    EXPECT_DOUBLE_EQ(number(0, "DJ"), 2.5);
}

TEST_P(PurchaseReceiptTest, SaveNamesTheFirstMissingItemOfALine)
{
    struct Case {
        const char *drug;
        const char *batch;
        const char *warehouse;
        double quantity;
        QString message; // empty: saves
    };
    // Every case but the last lacks something. Where batch, warehouse and quantity are all
    // missing, the batch is the one reported, so the order of the checks decides the message. Y002
    // is saved even with quantity 0 and no warehouse.
    const Case cases[] = {
        {"Y001", "", "0101", 5, "当前行的[生产批号]还没有填写呢！"},
        {"Y003", "", "0101", 0, "当前行的[数量]还没有填写呢！"},
        {"Y003", "", "", 5, "当前行的[仓库]还没有填写呢！"},
        {"Y001", "", "", 0, "当前行的[生产批号]还没有填写呢！"}, // the last that applies
        {"Y002", "", "", 0, ""},                                   // not costed: neither needed
        {"Y001", "B1", "0101", 5, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drug + QString(" case %1").arg(n).toStdString());
        model->setNumberText({});
        // A fresh number per case is needed because two of the cases do store their receipt.
        ASSERT_TRUE(model->openNumber(QString("R24030500010%1").arg(++n)));
        typeDrug(c.drug);
        // Written with setValue, since a typed entry has rules of its own: a batch typed for Y002,
        // for example, would be refused before the save could be tested.
        lines().setValue(0, "SCPH", c.batch);
        lines().setValue(0, "CKBM", c.warehouse);
        lines().setValue(0, "SL", c.quantity);
        model->appendLine(); // an empty line is dropped by the save
        prompter().clear();
        const bool saved = model->save();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(saved) << prompter().last().toStdString();
            EXPECT_EQ(prompter().last(), "保存成功！");
            // One stored row also proves that the appended empty line was not written.
            EXPECT_EQ(db().scalar("select count(*) from RKD_MX where ID=?", {model->billId()}).toInt(), 1);
        } else {
            EXPECT_FALSE(saved);
            EXPECT_EQ(prompter().last(), c.message);
            EXPECT_EQ(db().scalar("select count(*) from RKD_ZB where ID=?", {model->billId()}).toInt(), 0);
        }
    }
    model->setNumberText({});
    ASSERT_TRUE(model->openNumber("R240305000199"));
    prompter().clear();
    // The receipt holds only its empty opening line. Once such lines are dropped nothing is left,
    // so the save is refused.
    EXPECT_FALSE(model->save());
    EXPECT_EQ(prompter().last(), "还没有填写药品明细呢！");
}

TEST_P(PurchaseReceiptTest, AnExpiredLineSavesButStopsTheAudit)
{
    struct Case {
        QVariant expiry;
        QString message;
    };
    // The expiry is relative to today, so the case stays expired whenever the test runs. A missing
    // expiry is treated the same way: it may be saved but not audited.
    const Case cases[] = {{QDateTime(QDate::currentDate().addDays(-1), QTime()), "当前行的药品已过期！！"},
                          {QVariant(), "当前行的[有效期至]还没有填写呢！"}};
    int n = 0;
    for (const Case &c : cases) {
        model->setNumberText({});
        ASSERT_TRUE(model->openNumber(QString("R24030500020%1").arg(++n)));
        typeDrug("Y001");
        lines().edit(0, "SCPH", "B1");
        lines().setValue(0, "YXQZ", c.expiry);
        ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
        prompter().clear();
        EXPECT_FALSE(model->audit());
        EXPECT_EQ(prompter().last(), c.message);
        // The refused audit must leave the stored receipt unaudited and post no stock at all.
        EXPECT_EQ(db().scalar("select SH from RKD_ZB where ID=?", {model->billId()}).toString(), "F");
        EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB").toInt(), 0);
    }
}

// Follows one line through the audit: 10 x 2.5 = 25 goes into stock, 5 is paid at once, and the
// remaining 20 becomes both WJS and the supplier's payable. The un-audit has to bring stock and
// payable back to 0.
TEST_P(PurchaseReceiptTest, AuditPostsTheStockAndPayableAndUnauditTakesThemBack)
{
    ASSERT_TRUE(openNew());
    typeDrug("Y001");
    lines().edit(0, "SCPH", "B1");
    // The audit refuses an expired line or one without an expiry, so a date well ahead is needed
    // for the posting to run.
    lines().edit(0, "YXQZ", QDateTime(QDate::currentDate().addYears(2), QTime()));
    lines().edit(0, "SL", 10);
    header().edit(0, "XJS", "5");
    // The receipt was not saved before; the audit itself stores it, which is why RKD_ZB can be
    // read right after.
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "审核通过成功！");
    // The lookup's parameters are positional: department, warehouse, drug, batch. Together they
    // identify the stock row the posting should have made.
    const Db::Row stock = db().first(StockPosting::kRowLookup, {QString("01"), QString("0101"), QString("Y001"), QString("B1")});
    ASSERT_GT(stock.count(), 0);
    EXPECT_DOUBLE_EQ(stock.number("KCSL"), 10);
    EXPECT_DOUBLE_EQ(stock.number("KCJE"), 25);
    const Db::Row h = db().first("select * from RKD_ZB where ID=?", {model->billId()});
    EXPECT_EQ(h.text("SH"), "T");
    EXPECT_DOUBLE_EQ(h.number("ZHJ"), 25);
    EXPECT_DOUBLE_EQ(h.number("WJS"), 20);
    EXPECT_DOUBLE_EQ(h.number("EJS"), 5);
    EXPECT_EQ(h.text("PJLX"), "0");
    EXPECT_EQ(h.text("JSFSBM"), "01");
    // The due date is the bill date plus the 30 days of FKQX.
    EXPECT_EQ(Db::toDateTime(h.value("FKQZ")).date(), Db::toDateTime(h.value("RQ")).date().addDays(30));
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='G01'").toDouble(), 20);
    EXPECT_DOUBLE_EQ(db().scalar("select JSJE from RKD_JS where ID=?", {model->billId()}).toDouble(), 5);
    EXPECT_DOUBLE_EQ(db().scalar("select GZJ from BM_YP where BM='Y001'").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(receipt->balances().payable, 20); // shown again after the audit

    ASSERT_TRUE(model->unaudit()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "取消审核成功！");
    EXPECT_DOUBLE_EQ(receipt->balances().payable, 0);
    EXPECT_DOUBLE_EQ(db().first(StockPosting::kRowLookup, {QString("01"), QString("0101"), QString("Y001"), QString("B1")})
                         .number("KCSL"),
                     0);
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='G01'").toDouble(), 0);
    EXPECT_EQ(db().scalar("select SH from RKD_ZB where ID=?", {model->billId()}).toString(), "F");
}

TEST_P(PurchaseReceiptTest, TheSupplierIsLookedUpAndACompanyWithoutOneGetsMine)
{
    ASSERT_TRUE(openNew());
    // Unlike the purchase order, the receipt rejects an unknown supplier and keeps the former one,
    // so the header still shows G01.
    EXPECT_FALSE(header().edit(0, "DWBM", "nobody"));
    EXPECT_EQ(prompter().last(), "无符合条件的供货商！");
    EXPECT_EQ(header().value(0, "DWBM").toString(), "G01");

    header().edit(0, "DWBM", "hbyy"); // pinyin, any case
    EXPECT_EQ(header().value(0, "DWBM").toString(), "G02");
    header().edit(0, "DWBM", "0571");  // telephone
    EXPECT_EQ(header().value(0, "DWBM").toString(), "G01");

    // A default supplier that is gone falls back to the first supplier by code ...
    env->dm().GlobalSettings.DEFAULT_GHS = "G99";
    model->setNumberText({});
    ASSERT_TRUE(model->openNumber("R240305000102"));
    EXPECT_EQ(header().value(0, "DWBM").toString(), "G01");
    // ... and an account set without suppliers gets one made.
    db().exec("delete from BM_WLDW");
    model->setNumberText({});
    ASSERT_TRUE(model->openNumber("R240305000103"));
    // With no supplier left in the table, opening a new receipt inserts one and uses it; its JP is
    // filled as well, so it can be found by pinyin.
    EXPECT_EQ(header().value(0, "DWBM").toString(), "10001");
    EXPECT_EQ(header().value(0, "DWMC").toString(), "我的供货商");
    EXPECT_EQ(db().scalar("select JP from BM_WLDW where BM='10001'").toString(), "WDGHS");

    // Options that name no default supplier: the new bill starts without one, and the price
    // boxes' refresh does not pick one either.
    env->dm().GlobalSettings.DEFAULT_GHS.clear();
    // Supplier 10001 exists by now, so the empty field is due to the cleared setting and not to a
    // lack of suppliers. An empty default means none, while one that names a missing supplier
    // falls back.
    model->setNumberText({});
    ASSERT_TRUE(model->openNumber("R240305000104"));
    EXPECT_EQ(header().value(0, "DWBM").toString(), "");
    EXPECT_EQ(header().value(0, "DWMC").toString(), "");
    receipt->setPriceBoxes(true, false);
    EXPECT_EQ(header().value(0, "DWBM").toString(), "");
}

// Under GspCheck the receipt takes a supplier only with an audited first-business approval whose
// certificates are valid on the bill's date; a refused supplier leaves the one before.
TEST_P(PurchaseReceiptTest, UnderGspCheckASupplierNeedsAnAuditedApprovalWithValidCertificates)
{
    env->dm().GlobalSettings.GspCheck = true;
    // The default supplier needs an approval of its own, otherwise the cases would not start from
    // G01.
    db().exec("insert into GSP_FirstEnterprise(DWBM,SHR) values('G01','质管员')");
    ASSERT_TRUE(openNew());
    ASSERT_EQ(header().value(0, "DWBM").toString(), "G01");
    // The certificates are measured against the bill's date, so the limits are built from RQ and
    // not from the computer's clock.
    const QDate billDay = Db::toDateTime(header().value(0, "RQ")).date();
    const QString yesterday = billDay.addDays(-1).toString("yyyy-MM-dd");
    const QString today = billDay.toString("yyyy-MM-dd");

    struct Case {
        const char *what;
        QString approval; ///< the G02 row's values after DWBM, or empty for no row
        QString refusal;  ///< empty: G02 is taken
    };
    // XQ3 is the date under test: the day before the bill counts as expired, the bill's own day is
    // still valid. The last case also puts text instead of a date into XQ1, which must be accepted
    // as not expired. The unaudited row has valid dates, so only its empty SHR can cause the
    // refusal.
    const Case cases[] = {
        {"no approval", {}, "该单位还没有进行首营企业审批！"},
        {"not audited", "'','2099-01-01','" + today + "'", "该单位在首营企业审批表中还没有审核通过！"},
        {"licence expired yesterday", "'质管员','2099-01-01','" + yesterday + "'", "该单位的[工商营业执照]已经过期！"},
        {"licence valid through today", "'质管员','长期','" + today + "'", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from GSP_FirstEnterprise where DWBM='G02'");
        // The approval text is a ready piece of SQL with its own quotes, which is why it is joined
        // into the statement instead of being bound.
        if (!c.approval.isEmpty())
            db().exec("insert into GSP_FirstEnterprise(DWBM,SHR,XQ1,XQ3) values('G02'," + c.approval + ")");
        // Each case starts from G01 again, since a refusal is expected to leave exactly that
        // supplier. The prompter is cleared afterwards, so the switch back can't add to the
        // messages.
        header().edit(0, "DWBM", "G01");
        prompter().clear();
        header().edit(0, "DWBM", "G02");
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(prompter().empty()) << prompter().last().toStdString();
            EXPECT_EQ(header().value(0, "DWBM").toString(), "G02");
        } else {
            EXPECT_EQ(prompter().last(), c.refusal);
            EXPECT_EQ(header().value(0, "DWBM").toString(), "G01");
        }
    }
}

// Method 09 makes a row each for 01 and 02 but none for itself. Of the 3 owed for one Y003, a
// payment of 2 goes entirely to the first row, the second stays null rather than 0, and 1 remains
// open in WJS.
TEST_P(PurchaseReceiptTest, ASeveralAccountsMethodMakesOneRowPerOtherMethodAndThePaymentLandsOnTheFirst)
{
    ASSERT_TRUE(openNew());
    typeDrug("Y003");
    header().edit(0, "JSFSBM", "09");
    BillRowSet &rows = model->settlements();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, "BM").toString(), "01");
    EXPECT_EQ(rows.value(1, "BM").toString(), "02");
    EXPECT_EQ(rows.value(1, "XH").toInt(), 2);
    header().edit(0, "XJS", "2");
    EXPECT_DOUBLE_EQ(rows.value(0, "JSJE").toDouble(), 2);
    EXPECT_TRUE(rows.value(1, "JSJE").isNull());
    EXPECT_DOUBLE_EQ(header().value(0, "WJS").toDouble(), 1);
    EXPECT_FALSE(header().edit(0, "XJS", "x"));
}

TEST_P(PurchaseReceiptTest, AnOrderTakenOverFillsItsOpenQuantitiesAndTheAuditReceivesThem)
{
    db().exec("insert into DHD_ZB(ID,RQ,DWBM,DWMC,BMBM,SH) values('DH1',?,'G02','华北医药','01','T')",
              {QDateTime(QDate(2024, 3, 1), QTime())});
    // The order line is partly received: 10 ordered, 4 in, 6 open. Only the 6 are taken over, at 6
    // x 3 = 18, and the audit moves them so that the line ends with 10 received and 0 open.
    db().exec("insert into DHD_MX(ID,NB,XH,YPBM,YPMC,SL,YDSL,WDSL,DJ,ZK,CB) values"
              "('DH1',1,1,'Y003','阿莫西林颗粒',10,4,6,3,100,'M')");
    ASSERT_TRUE(openNew());
    sourceChoice = "DH1";
    ASSERT_TRUE(receipt->takeOverSource(PurchaseReceipt::Source::Order));
    EXPECT_EQ(header().value(0, "ID_DHD").toString(), "DH1");
    ASSERT_EQ(lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(number(0, "SL"), 6);
    EXPECT_DOUBLE_EQ(number(0, "JE"), 18);
    // Only an acceptance sets this; taking over an order does not lift the GSP restriction on
    // entries by hand.
    EXPECT_FALSE(receipt->fromAcceptance());
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
    const Db::Row order = db().first("select * from DHD_MX where ID='DH1'");
    EXPECT_DOUBLE_EQ(order.number("YDSL"), 10);
    EXPECT_DOUBLE_EQ(order.number("WDSL"), 0);
    EXPECT_EQ(db().scalar("select YY from DHD_ZB where ID='DH1'").toString(), "T");
}

TEST_P(PurchaseReceiptTest, ADrugOutsideTheStockDepartmentsOrTheSuppliersBusinessScopeIsRefused)
{
    // Department 0103 is a clinic whose stock department is 01, so its receipts must be judged by
    // the business scope of 01.
    db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values('0103','内科','科室','01',1,'T')");
    const QString ours = "该药品不属于本企业的经营范围！", theirs = "该药品不属于当前供货商的经营范围！";
    struct Case {
        const char *how;
        const char *departmentScope, *supplierScope, *category, *department;
        QString refusal; // empty: the drug is entered
    };
    // An empty scope permits everything, and so does a drug without a category. A scope may list
    // several categories, and where both the department and the supplier have one, the drug must
    // be in each of them.
    const Case cases[] = {
        {"both scopes empty", "", "", "抗生素", "01", ""},
        {"in both scopes", "化学药制剂、抗生素", "抗生素", "抗生素", "01", ""},
        {"ours lacks it though the supplier's has it", "化学药制剂", "抗生素", "抗生素", "01", ours},
        {"ours empty, the supplier's lacks it", "", "化学药制剂", "抗生素", "01", theirs},
        {"a drug without category", "化学药制剂", "化学药制剂", "", "01", ""},
        {"a clinic takes its parent's scope", "抗生素", "", "抗生素", "0103", ""},
        {"a clinic refused by its parent's scope", "化学药制剂", "", "抗生素", "0103", ours},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        db().exec("update BM_BM set JYFW=? where BM='01'", {QString(c.departmentScope)});
        // The clinic always gets a scope that doesn't contain the drug's category. If its own
        // scope were consulted instead of its parent's, the sixth case would fail.
        db().exec("update BM_BM set JYFW=? where BM='0103'", {QString("不相干")});
        db().exec("update BM_WLDW set JYFW=? where BM='G01'", {QString(c.supplierScope)});
        db().exec("update BM_YP set JYFL=? where BM='Y002'", {QString(c.category)});
        model->setNumberText({});
        ASSERT_TRUE(model->openNumber(QString("R24030500030%1").arg(++n)));
        if (QString(c.department) != header().value(0, "BMBM").toString())
            header().edit(0, "BMBM", c.department);
        // Checked for both departments: even after switching to the clinic, stock is still kept by
        // 01.
        ASSERT_EQ(receipt->stockDepartment(), "01");
        prompter().clear();
        typeDrug("Y002");
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(line(0, "YPBM"), "Y002") << prompter().last().toStdString();
        } else {
            EXPECT_EQ(line(0, "YPBM"), "");
            EXPECT_EQ(prompter().last(), c.refusal);
            // The same refusal has to hold for the barcode box, or a scan would get round the
            // scope that typing enforces.
            EXPECT_EQ(receipt->barcodeEntered("6901234567809"), PurchaseReceipt::BoxResult::Refused) << "every way in";
        }
    }
}

TEST_P(PurchaseReceiptTest, ARefusedAuditWritesNothingOfTheBill)
{
    int uploads = 0;
    struct Case {
        const char *how;
        QDate expiry;
        bool uploadRefuses;
        QString message;
    };
    const Case cases[] = {
        {"expired line", QDate::currentDate().addDays(-1), false, "当前行的药品已过期！！"},
        {"upload refused", QDate::currentDate().addYears(1), true, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // The upload interface is configured for the second case only, so the expired line of the
        // first is refused without an upload.
        env->dm().GlobalSettings.YBInterfaceType = c.uploadRefuses ? QStringLiteral("易联众") : QString();
        // The hook is set on the class and captures a local counter by reference, so it has to be
        // removed before this test ends. It accepts only a bill without lines, and therefore
        // refuses the one-line bills made here.
        PurchaseReceipt::setInsuranceUpload([&uploads](const RowSet &, const RowSet &lines) {
            ++uploads;
            return lines.rowCount() == 0;
        });
        // A bill never saved stays unsaved ...
        model->setNumberText({});
        ASSERT_TRUE(model->openNumber(QString("R24030500040%1").arg(++n)));
        typeDrug("Y001");
        lines().edit(0, "SCPH", "B1");
        lines().setValue(0, "YXQZ", QDateTime(c.expiry, QTime()));
        prompter().clear();
        EXPECT_FALSE(model->audit());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompter().last(), c.message);
        }
        // The audit stores the bill as part of its work, so a refusal must leave no header behind
        // and the model must still regard the bill as new.
        EXPECT_EQ(db().scalar("select count(*) from RKD_ZB where ID=?", {model->billId()}).toInt(), 0);
        EXPECT_TRUE(model->isNew());
        // ... and a stored one keeps what it had before the refused audit.
        ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
        // These edits stay unsaved. The refused audit must not let them through, so the stored
        // remark remains empty and the stored quantity remains 1.
        header().edit(0, "BZ", "changed");
        lines().edit(0, "SL", 7);
        EXPECT_FALSE(model->audit());
        const Db::Row stored = db().first("select * from RKD_ZB where ID=?", {model->billId()});
        EXPECT_EQ(stored.text("SH"), "F");
        EXPECT_EQ(stored.text("BZ"), "");
        EXPECT_DOUBLE_EQ(db().scalar("select SL from RKD_MX where ID=?", {model->billId()}).toDouble(), 1);
        EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB").toInt(), 0);
    }
    // Both calls come from the second case, one for the unsaved bill and one for the stored bill.
    EXPECT_EQ(uploads, 2) << "the upload runs only where its interface is configured, after the line checks";
    PurchaseReceipt::setInsuranceUpload(nullptr);
}

TEST_P(PurchaseReceiptTest, ImportedLinesAreCompletedFromTheirDrugs)
{
    env->dm().GlobalSettings.RT = 13;
    ASSERT_TRUE(openNew());
    using Values = std::vector<std::pair<const char *, QVariant>>;
    struct Case {
        const char *how;
        Values sheet;    // the cells the import wrote
        Values expected; // after the completion
    };
    // Cells an import wrote win over computed ones, and gaps are filled from the drug. A quantity
    // of 25 splits into 2 packs and 5 loose, costing 62.5; 1 pack and 2 loose make 12, costing 24;
    // an amount of 10 with SE 1.3 gives the total 11.3. Numbers come in as text, as from a sheet,
    // yet must be calculated with.
    const Case cases[] = {
        {"only a barcode and a quantity",
         {{"YPTM", "6901234567892"}, {"SL", "25"}},
         {{"YPBM", "Y001"}, {"YPMC", "阿莫西林胶囊"}, {"JLDW", "盒"}, {"CB", "A"}, {"MJSL", 10}, {"JS", 2}, {"SS", 5},
          {"CKBM", "0101"}, {"DJ", 2.5}, {"ZK", 100}, {"RT", 13}, {"JE", 62.5}}},
        {"packs without a quantity",
         {{"YPBM", "Y001"}, {"JS", "1"}, {"SS", "2"}, {"DJ", "2"}},
         {{"SL", 12}, {"JE", 24}}},
        {"an amount without its total keeps the amount",
         {{"YPBM", "Y002"}, {"SL", "5"}, {"DJ", "2"}, {"JE", "10"}, {"SE", "1.3"}},
         {{"JE", 10}, {"HJ", 11.3}, {"YPMC", "棉签"}}},
        {"a price but no amount is priced",
         {{"YPBM", "Y003"}, {"SL", "3"}, {"DJ", "4"}},
         {{"JE", 12}, {"YPMC", "阿莫西林颗粒"}}},
        {"an own name stays", {{"YPBM", "Y003"}, {"YPMC", "颗粒(散)"}, {"SL", "1"}}, {{"YPMC", "颗粒(散)"}, {"DJ", 3}}},
        {"an unknown drug is left as it came", {{"YPBM", "ZZZ"}, {"SL", "2"}}, {{"YPMC", QVariant()}, {"DJ", QVariant()}}},
    };
    // The new receipt already has its opening line, so the imported rows start at this offset. The
    // check below adds it to the case index to find each row.
    const int first = lines().rowCount();
    for (const Case &c : cases) {
        const int row = lines().appendRow();
        for (const auto &[field, value] : c.sheet)
            lines().setValue(row, field, value);
    }
    receipt->completeImportedLines();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].how);
        for (const auto &[field, value] : cases[i].expected) {
            const QVariant got = lines().value(first + i, field);
            // Numeric expectations are compared with a small tolerance and others as text, because
            // a cell may hold the same number in a different type. A null expectation accepts an
            // empty string too.
            if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double)
                EXPECT_NEAR(got.toDouble(), value.toDouble(), 1e-9) << field;
            else if (value.isNull())
                EXPECT_TRUE(got.isNull() || got.toString().isEmpty()) << field;
            else
                EXPECT_EQ(got.toString(), value.toString()) << field;
        }
    }
    // The quantity 2 of the unknown drug is part of the sum, so a line that couldn't be completed
    // still counts in the header total.
    EXPECT_NEAR(header().value(0, "ZSL").toDouble(), 25 + 12 + 5 + 3 + 1 + 2, 1e-9);
}

TEST_P(PurchaseReceiptTest, FootersSumTheSalePricesTimesQuantityEachRoundedToThePriceDecimals)
{
    MapRowSet rows;
    using Values = std::vector<std::pair<const char *, QVariant>>;
    for (const Values &line : {Values{{"SL", 3}, {"PFJ", 1.125}, {"JE", 10.5}, {"JS", 0}, {"SS", 3}},
                               Values{{"SL", 1}, {"PFJ", 2.125}, {"LSJ", 4}, {"JE", 2}, {"SS", 1}}}) {
        const int row = rows.appendRow();
        for (const auto &[field, value] : line)
            rows.setValue(row, field, value);
    }
    const QHash<QString, QString> f = PurchaseReceipt::FooterTexts(rows);
    // Each line is rounded before adding: 3 x 1.125 = 3.375 becomes 3.38 and 2.125 becomes 2.13,
    // together 5.51. Adding first would give 5.50.
    EXPECT_EQ(f.value("PFJ"), "5.51") << "3.375 and 2.125 each rounded first";
    EXPECT_EQ(f.value("LSJ"), "4.00");
    // No row has this price, so its footer stays blank instead of showing 0.00. A price present on
    // only some rows is summed over those, as LSJ shows.
    EXPECT_EQ(f.value("HYJ"), "");
    EXPECT_EQ(f.value("SL"), "4.00");
    EXPECT_EQ(f.value("JE"), "12.50");
    EXPECT_EQ(f.value("SS"), "4.00");
    EXPECT_EQ(f.value("YPBM"), "合  计");
}

TEST_P(PurchaseReceiptTest, ATypedWarehouseOfAnotherDepartmentOpensThePickListOfTheStockDepartment)
{
    db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values('02','分店','自营','*',0,'T')");
    db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0201','分店库','02','T')");
    struct Case {
        const char *typed;
        QString picked; // the pick-list's answer, empty: cancelled
        QString expected;
        bool asked;
    };
    // The cases build on one another: the first leaves 0102 and the second picks 0101, so the
    // cancelled third has to show that 0101 is kept. Warehouse 0201 exists but belongs to
    // department 02, so it is handled like an unknown text.
    const Case cases[] = {{"0102", "", "0102", false},
                          {"0201", "0101", "0101", true},
                          {"nothing", "", "0101", true}};
    ASSERT_TRUE(openNew());
    typeDrug("Y003");
    ASSERT_EQ(line(0, "CKBM"), "0101");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        warehouseAskedFor.clear();
        warehouseChoice = c.picked;
        lines().edit(0, "CKBM", c.typed);
        EXPECT_EQ(line(0, "CKBM"), c.expected);
        // A valid warehouse must not open the list at all. Otherwise the list is asked for once,
        // with the stock department 01 and not with the department of the typed warehouse.
        EXPECT_EQ(warehouseAskedFor, c.asked ? QStringList{"01"} : QStringList{});
    }
}

// The tests further down belong to the same instantiation, because the framework combines tests
// and parameters only when all of them are registered.
VM_INSTANTIATE_DB_TEST(PurchaseReceiptTest);

// A split left with Esc empties the rows, and they stay empty: no later change of the lines and
// no save rebuilds a row per method behind the operator's back.
TEST_P(PurchaseReceiptTest, ASettlementSplitAbandonedStaysAbandonedThroughTheSave)
{
    ASSERT_TRUE(openNew());
    typeDrug("Y003");
    header().edit(0, "JSFSBM", "09");
    ASSERT_EQ(model->settlements().rowCount(), 2);
    {
        SettlementSplit split(*model, "RKD", QString(), false);
        split.abandon();
    }
    EXPECT_EQ(model->settlements().rowCount(), 0);
    // A changed quantity changes the amount owed. The emptied rows must survive that, and the save
    // must then write no RKD_JS row.
    lines().edit(0, "SL", "3");
    EXPECT_EQ(model->settlements().rowCount(), 0);
    ASSERT_TRUE(model->save(true)) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from RKD_JS where ID=?", {model->billId()}).toInt(), 0);
    // Choosing the method again makes its rows.
    header().edit(0, "JSFSBM", "01");
    EXPECT_EQ(model->settlements().rowCount(), 1);
}

// A fresh account set lists the receipt's print format with our starter template: the dialog's
// design finds the file, the global template is stored, and the receipt is laid out through it.
TEST_P(PurchaseReceiptTest, TheReceiptsPrintFormatShipsWithAStarterTemplate)
{
    ASSERT_TRUE(openNew());
    typeDrug("Y003");
    PrintFormats::Settings settings;
    // Loads the receipt's own entry by its short name RKD, the same key under which GG_PZ keeps
    // the template.
    ASSERT_TRUE(settings.load(PrintFormats::Family::Bill, "RKD"));
    EXPECT_EQ(settings.fullName(), "采购入库单");
    // Asking for the path does more than look it up: the starter template is stored in GG_PZ on
    // the way, which the next check relies on.
    EXPECT_FALSE(settings.designPath().isEmpty()) << prompter().last().toStdString();
    EXPECT_FALSE(db().scalar("select FileData from GG_PZ where ShortName='RKD'").isNull());
    const PrintFormats::Resolution format = DMForm::ResolveBillPrintFormat("RKD");
    ASSERT_FALSE(format.fileName.isEmpty());
    EXPECT_TRUE(format.isReportTemplate());
    QStringList problems;
    // Problems found while laying out are collected in the list instead of stopping the layout, so
    // a template that names something unknown would show up here.
    const Report::Document document = receipt->layout(nullptr, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_GE(document.pages.size(), 1u);
}

// When the operator's format is a receipt template, 打印 sends the receipt to the till printer,
// once per copy, instead of laying out the report.
TEST_P(PurchaseReceiptTest, AReceiptTemplateFormatPrintsOnTheTillPrinter)
{
    QTemporaryDir folder;
    // Replaces the printer ports by files in a temporary folder, so the exact bytes sent can be
    // compared. The replacement holds as long as `scope` exists.
    auto ports = std::make_shared<FilePorts>(folder.path());
    PortsScope scope(ports);
    const QByteArray jcf = Gbk::encode("[Public]\r\nXPPort=LPT1\r\n[Title]\r\nCount=1\r\nT0=[id]\r\n"
                                       "[Data]\r\nCount=1\r\nD0=[ypmc] [sl,6]\r\n[Footer]\r\nCount=0\r\n");
    // AllCopies of 2 is what makes the output appear twice. The template is stored in GBK, the
    // encoding in which the printed text is expected as well.
    db().exec("update GG_PZ set FileName='RKD.jcf',FileData=?,AllCopies=2,AddDate=? where ShortName='RKD'",
              {jcf, DMForm::DateTimeText(0, DMForm::ServerNow())});
    ASSERT_TRUE(openNew());
    typeDrug("Y003");
    lines().edit(0, "SL", "3");
    ASSERT_TRUE(model->print()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "打印完成！");
    // The title prints the bill number and the footer has no lines. The field [sl,6] pads 3.00 to
    // six characters, and with the blank before it the name is followed by three spaces.
    const QByteArray once = QByteArray("\x1C\x26", 2) + "\r\n" + "R240305000101\r\n" +
                            Gbk::encode("阿莫西林颗粒   3.00\r\n") + "\r\n" + QByteArray("\x1C\x2E", 2);
    EXPECT_EQ(ports->bytes("LPT1"), once + once);
    // The receipt was never saved explicitly, yet its line is in the table afterwards: printing
    // stores the bill first.
    EXPECT_EQ(db().scalar("select count(*) from RKD_MX where ID='R240305000101'").toInt(), 1);

    // A port that does not open prints nothing and says why.
    ports->refused << "LPT1";
    prompter().clear();
    EXPECT_FALSE(model->print());
    EXPECT_EQ(prompter().last(), "打印失败！原因：未能打开LPT1端口！");
}

// An audited receipt keeps its invoice number, invoice kind and remark editable and saves them
// alone; everything else of it is refused.
TEST_P(PurchaseReceiptTest, AnAuditedReceiptSavesItsInvoiceAndRemark)
{
    ASSERT_TRUE(openNew());
    typeDrug("Y003");
    lines().edit(0, "SL", "3");
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
    // After the audit, saving stays possible although the bill as a whole is locked. The edits
    // that follow show which header fields are exempt from the lock.
    EXPECT_TRUE(model->controls().save);
    EXPECT_FALSE(model->controls().editable);
    EXPECT_FALSE(header().edit(0, "DWBM", "G02"));
    EXPECT_FALSE(lines().edit(0, "SL", "4"));
    EXPECT_TRUE(header().edit(0, "PJHM", "FP0001"));
    EXPECT_TRUE(header().edit(0, "BZ", "补录发票"));
    // The invoice kind is set through its own method and not through a header edit; it is stored
    // as text in PJLX.
    receipt->setInvoiceKind(2);
    ASSERT_TRUE(model->save()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "保存成功！");
    const Db::Row h = db().first("select * from RKD_ZB where ID=?", {model->billId()});
    EXPECT_EQ(h.text("PJHM"), "FP0001");
    EXPECT_EQ(h.text("BZ"), "补录发票");
    EXPECT_EQ(h.text("PJLX"), "2");
    EXPECT_EQ(h.text("DWBM"), "G01");
    EXPECT_EQ(h.text("SH"), "T");
    // The stored quantity is still the audited 3, so the reduced save did not touch the lines.
    EXPECT_DOUBLE_EQ(db().scalar("select SL from RKD_MX where ID=?", {model->billId()}).toDouble(), 3);
    // A viewer saves nothing.
    model->setViewOnly(true);
    EXPECT_FALSE(model->controls().save);
}

// The shipped row of the receipt is what the global print-format form lists and designs from its
// first opening, what the hot-key dialog offers as a range and what names the summary.
TEST_P(PurchaseReceiptTest, TheShippedFormatRowServesTheFormsTheKeysAndTheSummary)
{
    // Clears the stored template to recreate the state of a first opening; designPath() below has
    // to fill it again.
    db().exec("update GG_PZ set FileData=null where ShortName='RKD'");
    PrintFormats::GlobalFormats formats;
    formats.load(PrintFormats::Family::Bill);
    // -1 marks that no such row was found. The assertion after the loop stops the test before the
    // value is used as an index.
    int row = -1;
    for (int i = 0; i < formats.rowCount(); ++i)
        if (formats.value(i, "ShortName").toString() == "RKD")
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(formats.displayName(row), "采购入库单");
    EXPECT_FALSE(formats.designPath(row).isEmpty()) << prompter().last().toStdString();
    EXPECT_FALSE(formats.value(row, "FileData").isNull());

    HotKeyEditor keys("RKD");
    bool offered = false;
    for (const THotKeyRange &r : keys.ranges())
        offered = offered || (r.ShortName == "RKD" && r.DisplayName == "采购入库单");
    // The range has to carry both the short name and the display name of the format row; a match
    // on only one of them is not accepted.
    EXPECT_TRUE(offered);

    ASSERT_TRUE(openNew());
    // The summary is made of a wording for the receipt followed by the given text in brackets, and
    // is written to ZY in the header.
    DMForm::FillSummaryFromTemplate("RKD", header(), "阿莫西林颗粒");
    EXPECT_EQ(header().text("ZY"), "采购入库[阿莫西林颗粒]");
}
