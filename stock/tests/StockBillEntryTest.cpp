// How lines and headers get onto the stock bills, on both kinds: a typed batch takes its own stock
// row, the drugs offered follow each kind's stock filter, quantities, dates, shelves and loss
// reasons follow the frame's rules, the header names its department, keeper and partner, and an
// assembled batch gets an expiry that the near-expiry report sees.
#include "StockBills.h"

#include "AssemblyBill.h"
#include "BillModel.h"
#include "ReportFrame.h"
#include "RowSetModel.h"
#include "SplitBill.h"
#include "StockBillTest.h"
#include "StockReports.h"

#include <memory>

class StockBillEntryTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().SessionOperator.Code = "0000";
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().GlobalSettings.ALLOW_FKC = false;
        env->dm().WorkDate = QDate(2024, 6, 3);
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T'),('02','门店','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T'),('0201','门店仓库','02','T')");
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','库管岗','T'),('0002','张三','库管岗','T')");
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,HWBH,FY,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','AMXLJN','01','A',720,2,'A-01',0,'T'),"
                  "('Y003','阿莫西林颗粒','AMXLKL','01','A',720,4,'',0,'T'),"
                  "('Y004','阿莫西林片','AMXLP','01','A',720,1,'',0,'T'),"
                  "('Y005','维生素C','WSSC','02','M',0,0.5,'',0,'T'),"
                  "('N01','棉签','MQ','02','N',0,1,'',0,'T'),"
                  "('KIT','家庭药箱','JTYX','03','A',365,0,'',1,'T')");
        db().exec("insert into YP_ASS(YPBM,ASS_YPBM,YPMC,ASS_NUM) values('KIT','Y001','阿莫西林胶囊',2)");
        db().exec("insert into YP_HWBH(BMBM,CKBM,CKMC,YPBM,HWBH) values('01','0101','主仓库','Y003','C-09')");
        db().exec("insert into BM_BSYY(BM,MC,JP) values('01','过期','GQ'),('02','霉变','MB'),('03','破损','PS'),('04','破损严重','PSYZ')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,LLR,XYTS,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('K01','康民大药房','KMDYF',2,'02','0002',30,0,0,0,0,0,'T')");
        addStock("Y001", "B2", 10, 3, QDate(2024, 12, 1));
        addStock("Y001", "B9", 5, 5, QDate(2030, 1, 1));
        addStock("Y003", "K1", 5, 4, QDate(2025, 3, 1));
        StockBills::services().chooseDrugMatch = {};
        StockBills::services().chooseEntryBatch = {};
        StockBills::services().choosePartnerMatch = {};
        StockBills::services().chooseLossReason = {};
    }
    void addStock(const QString &drug, const QString &batch, double quantity, double cost, const QDate &expires)
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库',?,?,720,?,?,?,?,?,0,0,0,0)",
                  {drug, batch, QDateTime(expires, QTime()), quantity, quantity, quantity * cost, cost});
    }
    std::unique_ptr<BillModel> newBill(const QString &code)
    {
        auto bill = std::make_unique<BillModel>(StockBills::KindOf(code));
        EXPECT_TRUE(bill->addNew());
        BillRowSet &h = bill->header();
        for (const auto &[field, value] : {std::pair{"BMBM", "01"}, {"CKBM", "0101"}, {"CKMC", "主仓库"}, {"JBRBM", "0000"}, {"DWBM", "K01"}})
            if (h.hasColumn(field))
                h.setValue(0, field, value);
        if (bill->lines().rowCount() == 0)
            bill->appendLine();
        bill->lines().setCurrentRow(0);
        return bill;
    }
    static QString date(const BillRowSet &set, int row, const char *field)
    {
        return Db::toDateTime(set.value(row, field)).date().toString(Qt::ISODate);
    }
};

// The batch a clerk types or scans replaces the one the drug entry proposed, with its own row's
// dates and cost; what a kind does without a row differs.
TEST_P(StockBillEntryTest, ATypedBatchTakesItsOwnStockRow)
{
    struct Case {
        const char *kind, *drug, *typed, *batch;
        double price;
        const char *expires; // "" none
    } cases[] = {
        {"BSD", "Y001", "B9", "B9", 5, "2030-01-01"},
        {"BSD", "Y001", "https://trace.example/q?ph=B9", "B9", 5, "2030-01-01"},
        {"BSD", "Y001", "X1", "X1", 0, ""},        // no row: no dates, no cost
        {"OCD", "Y001", "B9", "B9", 5, "2030-01-01"},
        {"BYD", "Y001", "X1", "X1", 2, ""},        // a new batch found in excess: the purchase price
        {"BYD", "Y001", "B9", "B9", 5, "2030-01-01"},
        {"ORD", "Y001", "a/b=B9", "B9", 2, ""},    // borrowed goods: the number alone
        {"BYD", "Y005", "B9", "", 0.5, ""},        // not kept by batch: the text is dropped
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.drug + " " + c.typed);
        auto bill = newBill(c.kind);
        BillRowSet &lines = bill->lines();
        ASSERT_TRUE(lines.edit(0, "YPBM", c.drug)) << prompter().last().toStdString();
        lines.edit(0, "SCPH", c.typed);
        EXPECT_EQ(lines.value(0, "SCPH").toString(), c.batch);
        EXPECT_DOUBLE_EQ(lines.value(0, "DJ").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), c.price);
        EXPECT_EQ(Db::toDateTime(lines.value(0, "YXQZ")).isValid() ? date(lines, 0, "YXQZ") : QString(), c.expires);
    }

    // Typed last and audited, the loss takes the typed batch out at its own cost and keeps its dates.
    auto loss = newBill("BSD");
    BillRowSet &lines = loss->lines();
    ASSERT_TRUE(lines.edit(0, "YPBM", "Y001"));
    ASSERT_EQ(lines.value(0, "SCPH").toString(), "B2");
    lines.edit(0, "SCPH", "B9");
    ASSERT_TRUE(loss->audit()) << prompter().last().toStdString();
    const Db::Row b9 = stock("Y001", "B9");
    EXPECT_DOUBLE_EQ(b9.number("KCSL"), 4);
    EXPECT_DOUBLE_EQ(b9.number("KCJE"), 20);
    EXPECT_EQ(Db::toDateTime(b9.value("YXQZ")).date(), QDate(2030, 1, 1));
    EXPECT_DOUBLE_EQ(stock("Y001", "B2").number("KCJE"), 30);
}

// Each kind offers the drugs its stock allows; typed initials that match several open the list.
TEST_P(StockBillEntryTest, TheDrugsOfferedFollowTheKindsStockFilter)
{
    struct Case {
        const char *kind, *typed;
        bool negative;
        const char *entered; // "" refused
        int offered;         // rows of the match list, 0 none shown
    } cases[] = {
        {"BSD", "amxl", false, "Y001", 2},  // the tablet without stock is not offered
        {"BSD", "amxlp", false, "", 0},
        {"BSD", "amxlp", true, "Y004", 0},  // negative stock allowed
        {"OCD", "amxl", false, "Y001", 2},
        {"BYD", "amxl", false, "Y001", 3},  // incoming: the drug master whatever the stock
        {"ORD", "amxlp", false, "Y004", 0},
        {"ASS", "mq", false, "N01", 0},     // a component not costed needs no stock
        {"ASS", "amxlp", false, "", 0},
        {"TJD", "amxl", false, "Y001", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.typed + (c.negative ? " negative" : ""));
        env->dm().GlobalSettings.ALLOW_FKC = c.negative;
        int offered = 0;
        StockBills::services().chooseDrugMatch = [&offered](const Db::Rows &drugs, const QString &) {
            offered = int(drugs.size());
            return 0;
        };
        auto bill = newBill(c.kind);
        prompter().clear();
        bill->lines().edit(0, "YPBM", c.typed);
        EXPECT_EQ(bill->lines().value(0, "YPBM").toString(), c.entered);
        EXPECT_EQ(offered, c.offered);
        if (!*c.entered) {
            EXPECT_EQ(prompter().last(), "无符合条件的药品！");
        }
    }

    // Cancelling the list fills nothing.
    StockBills::services().chooseDrugMatch = [](const Db::Rows &, const QString &) { return -1; };
    env->dm().GlobalSettings.ALLOW_FKC = false;
    auto bill = newBill("BSD");
    bill->lines().edit(0, "YPBM", "amxl");
    EXPECT_EQ(bill->lines().value(0, "YPBM").toString(), "");
    EXPECT_EQ(bill->lines().value(0, "YPMC").toString(), "");
}

// The batch window of PH_Auto, the default shelf and the dates one derives from the other.
TEST_P(StockBillEntryTest, BatchWindowShelvesAndDates)
{
    env->dm().GlobalSettings.PH_Auto = true;
    QStringList shown;
    StockBills::services().chooseEntryBatch = [&shown](BillModel &, const QList<BatchAllocation::Batch> &batches) {
        for (const auto &b : batches)
            shown << b.batch;
        return 1;
    };
    auto loss = newBill("BSD");
    BillRowSet &lines = loss->lines();
    ASSERT_TRUE(lines.edit(0, "YPBM", "Y001"));
    EXPECT_EQ(shown, (QStringList{"B2", "B9"}));
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B9");
    EXPECT_DOUBLE_EQ(lines.value(0, "DJ").toDouble(), 5);
    EXPECT_EQ(lines.value(0, "HWBH").toString(), "A-01") << "the drug's own shelf without a place in the warehouse";
    shown.clear();
    const int second = loss->appendLine();
    lines.setCurrentRow(second);
    ASSERT_TRUE(lines.edit(second, "YPBM", "Y003"));
    EXPECT_TRUE(shown.isEmpty()) << "one batch: no window";
    EXPECT_EQ(lines.value(second, "HWBH").toString(), "C-09") << "the drug's place in the warehouse";

    // An overage books new goods: its own shelf, typed dates completing each other.
    auto overage = newBill("BYD");
    BillRowSet &in = overage->lines();
    ASSERT_TRUE(in.edit(0, "YPBM", "Y003"));
    EXPECT_EQ(in.value(0, "SCPH").toString(), "");
    EXPECT_EQ(in.value(0, "HWBH").toString(), "C-09");
    in.edit(0, "SCPH", "N1");
    in.edit(0, "SCRQ", QDateTime(QDate(2024, 1, 1), QTime()));
    EXPECT_EQ(date(in, 0, "YXQZ"), "2025-12-21");
    in.setValue(0, "SCRQ", QVariant());
    in.setValue(0, "YXQZ", QVariant());
    in.edit(0, "YXQZ", QDateTime(QDate(2026, 1, 1), QTime()));
    EXPECT_EQ(date(in, 0, "SCRQ"), "2024-01-12");
    // Without a shelf life an expiry is not taken.
    const int m = overage->appendLine();
    ASSERT_TRUE(in.edit(m, "YPBM", "Y005"));
    EXPECT_FALSE(in.edit(m, "YXQZ", QDateTime(QDate(2026, 1, 1), QTime())));
    EXPECT_FALSE(Db::toDateTime(in.value(m, "YXQZ")).isValid());
}

// The lending bill sets scanned quantities as they are and ignores nothing above 0 on a batch
// line; the loss bill spreads them over the batches.
TEST_P(StockBillEntryTest, QuantitiesTypedOrScanned)
{
    auto lending = newBill("OCD");
    BillRowSet &out = lending->lines();
    ASSERT_TRUE(out.edit(0, "YPBM", "Y001"));
    EXPECT_FALSE(out.edit(0, "SL", "0"));
    EXPECT_DOUBLE_EQ(out.value(0, "SL").toDouble(), 1);
    StockBills::EnterBarcode(*lending, "+12");
    ASSERT_EQ(out.rowCount(), 1);
    EXPECT_DOUBLE_EQ(out.value(0, "SL").toDouble(), 12);
    EXPECT_DOUBLE_EQ(out.value(0, "JE").toDouble(), 36);
    out.edit(0, "SL", "12");
    EXPECT_EQ(out.rowCount(), 2) << "typed into the cell, the quantity is spread";

    auto loss = newBill("BSD");
    BillRowSet &lines = loss->lines();
    StockBills::EnterBarcode(*loss, "AMXLJN");
    ASSERT_EQ(lines.value(0, "YPBM").toString(), "Y001");
    StockBills::EnterBarcode(*loss, "+12");
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "B2");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 10);
    EXPECT_EQ(lines.value(1, "SCPH").toString(), "B9");
    EXPECT_DOUBLE_EQ(lines.value(1, "SL").toDouble(), 2);
    EXPECT_TRUE(lines.edit(0, "SL", "0")) << "the loss takes 0, which its save refuses";

    // An assembly component beyond its batches keeps the rest unvalued and without batch.
    auto assembly = newBill("ASS");
    const int row = 0;
    BillRowSet &parts = assembly->lines();
    ASSERT_TRUE(parts.edit(row, "YPBM", "Y001"));
    EXPECT_EQ(parts.value(row, "SCPH").toString(), "B2");
    EXPECT_FALSE(parts.edit(row, "SL", "-1"));
    parts.edit(row, "SL", "17");
    ASSERT_EQ(parts.rowCount(), 3);
    EXPECT_DOUBLE_EQ(parts.value(2, "SL").toDouble(), 2);
    EXPECT_EQ(parts.value(2, "SCPH").toString(), "");
    EXPECT_DOUBLE_EQ(parts.value(2, "DJ").toDouble(), 0);
}

// Department, keeper and partner: the header names them, and a changed department drops the
// keeper of the old one.
TEST_P(StockBillEntryTest, TheHeaderNamesWhatWasChosen)
{
    auto loss = newBill("BSD");
    BillRowSet &h = loss->header();
    ASSERT_TRUE(h.edit(0, "BMBM", "02"));
    EXPECT_EQ(h.value(0, "BMMC").toString(), "门店");
    EXPECT_EQ(h.value(0, "JBRBM").toString(), "");
    h.edit(0, "CKBM", "0201");
    h.edit(0, "JBRBM", "0002");
    EXPECT_EQ(h.value(0, "CKMC").toString(), "门店仓库");
    EXPECT_EQ(h.value(0, "JBRMC").toString(), "张三");
    // A code set without the box (the bill opener, a copy) is named at the save.
    h.setValue(0, "BMBM", "01");
    h.setValue(0, "CKBM", "0101");
    loss->lines().edit(0, "YPBM", "Y001");
    ASSERT_TRUE(loss->save()) << prompter().last().toStdString();
    const Db::Row stored = db().first("select BMMC,CKMC,JBRMC from BSD_ZB where ID=?", {loss->billId()});
    EXPECT_EQ(stored.text("BMMC"), "总部");
    EXPECT_EQ(stored.text("CKMC"), "主仓库");
    EXPECT_EQ(stored.text("JBRMC"), "张三");

    // The lending partner by its initials brings its department and contact; one not found puts
    // the defaults back.
    auto lending = std::make_unique<BillModel>(StockBills::StockOut());
    ASSERT_TRUE(lending->addNew());
    BillRowSet &l = lending->header();
    EXPECT_EQ(l.value(0, "BMMC").toString(), "") << "department and handler come with the partner";
    l.edit(0, "DWBM", "kmd");
    EXPECT_EQ(l.value(0, "DWBM").toString(), "K01");
    EXPECT_EQ(l.value(0, "DWMC").toString(), "康民大药房");
    EXPECT_EQ(l.value(0, "BMBM").toString(), "02");
    EXPECT_EQ(l.value(0, "BMMC").toString(), "门店");
    EXPECT_EQ(l.value(0, "JBRBM").toString(), "0002");
    EXPECT_EQ(l.value(0, "JBRMC").toString(), "张三");
    EXPECT_FALSE(StockBills::EnterPartner(*lending, "zzz", true));
    EXPECT_EQ(prompter().last(), "无符合条件的往来单位！");
    EXPECT_EQ(l.value(0, "DWBM").toString(), "");
    EXPECT_EQ(l.value(0, "DWMC").toString(), "");
    EXPECT_EQ(l.value(0, "BMBM").toString(), "01");
    EXPECT_EQ(l.value(0, "BMMC").toString(), "总部");
    EXPECT_EQ(l.value(0, "JBRBM").toString(), "0000");
    // A picked code is exact: initials do not count.
    EXPECT_FALSE(StockBills::EnterPartner(*lending, "KMD", false));
    EXPECT_TRUE(StockBills::EnterPartner(*lending, "K01", false));
}

// The loss reason typed is looked up in the reason table.
TEST_P(StockBillEntryTest, ALossReasonIsLookedUp)
{
    QString offeredFor;
    StockBills::services().chooseLossReason = [&offeredFor](const QString &filter, QString &name) {
        offeredFor = filter;
        name = "破损严重";
        return true;
    };
    auto loss = newBill("BSD");
    BillRowSet &lines = loss->lines();
    struct Case {
        const char *typed, *stored, *offered;
    } cases[] = {{"mb", "霉变", ""}, {"02", "霉变", ""}, {"虫蛀", "虫蛀", ""}, {"ps", "破损严重", "ps"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        offeredFor.clear();
        lines.edit(0, "BSYY", c.typed);
        EXPECT_EQ(lines.value(0, "BSYY").toString(), c.stored);
        EXPECT_EQ(offeredFor, c.offered);
    }
    // The next line starts with the last reason.
    const int next = loss->appendLine();
    EXPECT_EQ(lines.value(next, "BSYY").toString(), "破损严重");
}

// An assembled batch expires by its shelf life, may be given another expiry, and shows in the
// near-expiry report once audited.
TEST_P(StockBillEntryTest, AnAssembledBatchHasAnExpiry)
{
    auto bill = newBill("ASS");
    BillRowSet &h = bill->header();
    ASSERT_TRUE(AssemblyBill::ChooseProduct(*bill, "jtyx", false)) << prompter().last().toStdString();
    const QDate today = env->dm().WorkDate;
    const QString batch = today.toString("yyyyMMdd");
    EXPECT_EQ(h.value(0, "SCPH").toString(), batch);
    EXPECT_EQ(date(h, 0, "YXQZ"), today.addDays(365).toString(Qt::ISODate));
    const QDate expires = today.addDays(300);
    EXPECT_FALSE(h.edit(0, "YXQZ", expires.toString("yyyy/MM/dd")));
    EXPECT_EQ(date(h, 0, "YXQZ"), expires.toString(Qt::ISODate));
    // The batch made today keeps its production date; only an empty one follows the expiry.
    EXPECT_EQ(date(h, 0, "SCRQ"), today.toString(Qt::ISODate));
    h.setValue(0, "SCRQ", QVariant());
    EXPECT_FALSE(h.edit(0, "YXQZ", expires.toString("yyyy/MM/dd")));
    EXPECT_EQ(date(h, 0, "SCRQ"), expires.addDays(-365).toString(Qt::ISODate));
    h.setValue(0, "SCRQ", QDateTime(today, QTime()));
    EXPECT_FALSE(h.edit(0, "SL", "abc"));
    EXPECT_NE(prompter().last().indexOf("组装数量"), -1) << prompter().last().toStdString();
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_EQ(Db::toDateTime(stock("KIT", batch).value("YXQZ")).date(), expires);

    RowSetModel model;
    ReportFrame::ResultTable table(model);
    table.define(StockReports::NearExpiryColumns());
    StockReports::NearExpiryRun run;
    run.day = today.addDays(200);
    run.days = 180;
    StockReports::NearExpiry(table, run);
    QStringList listed;
    for (int r = 0; r < model.rowCount(); ++r)
        listed << model.value(r, "BM").toString() + "/" + model.value(r, "SCPH").toString();
    EXPECT_TRUE(listed.contains("KIT/" + batch)) << listed.join(',').toStdString();
}

// The split's quantity is checked as a number of its field; the cost difference refuses a row
// whose value is no longer the one it recorded.
TEST_P(StockBillEntryTest, SplitQuantityAndCostDifferenceRefusals)
{
    auto split = newBill("CLD");
    prompter().clear();
    EXPECT_FALSE(split->header().edit(0, "SL", "1x"));
    EXPECT_NE(prompter().last().indexOf("拆零数量"), -1) << prompter().last().toStdString();
    EXPECT_NE(prompter().last().indexOf("1x"), -1) << prompter().last().toStdString();

    db().exec("update KC_KCDTB set KCSL=0,KYSL=0,KCJE=0.05 where YPBM='Y003'");
    auto cost = newBill("TZD");
    StockBills::GenerateCostLines(*cost);
    ASSERT_EQ(cost->lines().rowCount(), 1);
    // Restocked and emptied again since: another residue.
    db().exec("update KC_KCDTB set KCJE=0.02 where YPBM='Y003'");
    EXPECT_FALSE(cost->audit());
    EXPECT_NE(prompter().last().indexOf("在制单后已有入库"), -1) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y003", "K1").number("KCJE"), 0.02);
    db().exec("update KC_KCDTB set KCJE=0.05 where YPBM='Y003'");
    ASSERT_TRUE(cost->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(stock("Y003", "K1").number("KCJE"), 0);
}

VM_INSTANTIATE_DB_TEST(StockBillEntryTest);
