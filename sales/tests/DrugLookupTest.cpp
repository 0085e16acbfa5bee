// The drug and stock look-up of a scan or a typed text: which drugs it finds, with what sellable
// quantity, and on the server one plan for every text.
#include "SalesTestBase.h"

#include "BatchAllocation.h"
#include "BusinessHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <vector>

namespace {

class DrugLookupTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        db().exec("insert into BM_YP(BM,TM,MC,JP,LB,CB_FLAG,QY_FLAG) values"
                  "('Y003','69003','甲','QQA','1','A','T'),"  // in stock
                  "('Y004','69004','乙','QQB','1','A','T'),"  // no stock
                  "('Y005','69005','丙','QQC','1','N','T'),"  // no stock, keeps none
                  "('Y006','69006','丁','QQD','1','A','F'),"  // disabled
                  "('Y007','69007','戊','QQE','1','A','T'),"  // stock all reserved
                  "('Y008','69008','己','QQF','1','A','T'),"  // stock in another department
                  "('Y009','69009','庚','QQG','0','A','T')"); // a short row and a sellable one
        const auto stock = [this](const char *department, const char *drug, const char *batch, double available,
                                  double reserved) {
            db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL) "
                      "values(?,'0101','主仓库',?,?,720,'2030-01-01 00:00:00',?,?,0,2,0,?)",
                      {department, drug, batch, available, available, reserved});
        };
        stock("01", "Y003", "B1", 3, 0);
        stock("01", "Y006", "B1", 8, 0);
        stock("01", "Y007", "B1", 4, 4);
        stock("02", "Y008", "B1", 6, 0);
        stock("01", "Y009", "B1", -2, 0);
        stock("01", "Y009", "B2", 5, 0);
    }

    // The found drugs as "code:quantity", in the look-up's order.
    QString found(SalesOutbound::Entry entry, const QString &text, bool fastSearch, bool negative)
    {
        const SqlCondition lookup = SalesOutbound::DrugLookup(db(), "01", entry, text, fastSearch, negative);
        QStringList out;
        for (const Db::Row &r : db().select(lookup.text, lookup.params))
            out << r.text("BM") + ':' + (r.isNull("SL") ? QString("-") : QString::number(r.number("SL")));
        return out.join(',');
    }
};

} // namespace

// The enabled drugs the text names, each with its available, unreserved quantity of the
// department; a drug without any only when it keeps no stock, unless sales below zero are
// allowed; class before code.
TEST_P(DrugLookupTest, FindsTheSellableDrugsWithTheirQuantities)
{
    using E = SalesOutbound::Entry;
    struct Case {
        E entry;
        const char *text;
        bool fastSearch, negative;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {E::BarcodeText, "69003", false, false, "Y003:3"},
        {E::BarcodeText, "69004", false, false, ""},          // nothing to sell
        {E::BarcodeText, "69004", false, true, "Y004:-"},     // below zero allowed
        {E::BarcodeText, "69005", false, false, "Y005:-"},    // keeps no stock
        {E::BarcodeText, "69006", false, true, ""},           // disabled
        {E::BarcodeText, "69007", false, false, ""},          // all reserved
        {E::BarcodeText, "69007", false, true, "Y007:4"},
        {E::BarcodeText, "69008", false, true, "Y008:-"},     // another department's stock
        {E::BarcodeText, "69009", false, false, "Y009:5"},    // the short row left out
        {E::BarcodeText, "69009", false, true, "Y009:3"},
        {E::BarcodeText, "qq", false, false, "Y009:5,Y003:3,Y005:-"},
        {E::Typed, "QQ", false, true, "Y009:3,Y003:3,Y004:-,Y005:-,Y007:4,Y008:-"},
        {E::BarcodeText, "qq", true, false, ""},              // fast search: barcode and code only
        {E::Typed, "Y003", true, false, "Y003:3"},
        {E::BarcodeText, "69003", true, false, "Y003:3"},
        {E::BarcodeDrug, "Y009", false, false, "Y009:5"},
        {E::PickList, "Y006", false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 fast %3 negative %4").arg(int(c.entry)).arg(c.text).arg(c.fastSearch).arg(c.negative).toStdString());
        EXPECT_EQ(found(c.entry, c.text, c.fastSearch, c.negative), QString::fromUtf8(c.expected));
    }
}

// A scan runs the look-up at every barcode: the server plans it, and the text index's density
// read before it, once, not at every scan (each plan cost more than the reading).
TEST_P(DrugLookupTest, TheServerPlansTheScansLookUpOnce)
{
    if (db().kind() != Db::Kind::PostgreSQL)
        GTEST_SKIP() << "the file kind keeps its statements prepared as they are";
    // Statistics of a few hundred drugs, which a plan made for each text's values would follow.
    db().exec("insert into BM_YP(BM,TM,MC,JP,CB_FLAG,QY_FLAG) select 'Z'||n,'68'||n,'药品'||n,'YP','A','T' "
              "from generate_series(1,500) n");
    db().exec("analyze");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(found(SalesOutbound::Entry::BarcodeText, i % 2 ? "69003" : "69009", false, false),
                  i % 2 ? "Y003:3" : "Y009:5");
    const auto generic = [this](const char *part) {
        return db()
            .scalar("select coalesce(sum(generic_plans),0) from pg_prepared_statements where statement like ?",
                    {QString("%") + part + '%'})
            .toInt();
    };
    EXPECT_GT(generic("cross join lateral"), 0) << "the look-up";
    EXPECT_GT(generic("pg_stats"), 0) << "the text index's density read";
}

// The scan reads a new line's gift promotion, promotion price and department prices with the
// drug: for every department and day they are what the separate reads give.
TEST_P(DrugLookupTest, TheLinesPricesComeWithTheDrugAsTheirOwnReadsGiveThem)
{
    const auto promotion = [&](const char *id, const char *rq, const char *dept, const char *from, const char *to,
                               const char *sh, double lsj, double hyj) {
        db().exec("insert into CXD_ZB(ID,RQ,BMBM,SSSJ1,SSSJ2,SH) values(?,?,?,?,?,?)",
                  {id, QDateTime::fromString(rq, Qt::ISODate), dept, QDateTime::fromString(from, Qt::ISODate),
                   QDateTime::fromString(to, Qt::ISODate), sh});
        db().exec("insert into CXD_MX(ID,NB,YPBM,LSJ,HYJ) values(?,1,'Y003',?,?)", {id, lsj, hyj});
    };
    promotion("P1", "2024-05-01T09:00:00", "01", "2024-05-01T00:00:00", "2024-05-31T00:00:00", "T", 9, 8.5);
    promotion("P2", "2024-05-03T09:00:00", "%", "2024-05-10T00:00:00", "2024-05-20T00:00:00", "T", 8, 7.5);
    promotion("P3", "2024-05-05T09:00:00", "0101", "2024-05-01T00:00:00", "2024-05-31T00:00:00", "F", 7, 6.5);
    promotion("P4", "2024-05-06T09:00:00", "02", "2024-05-01T00:00:00", "2024-05-31T00:00:00", "T", 6, 5.5);
    db().exec("insert into YP_PRICE(YPBM,BMBM,LSJ,HYJ) values('Y003','01',0,3.6),('Y003','02',11,null),('Y009','01',4.2,4)");
    db().exec("update BM_YP set LSJ=12.5,HYJ=0 where BM='Y003'");
    db().exec("update BM_YP set LSJ=5,HYJ=4.5 where BM='Y009'");
    db().exec("insert into YP_ZPCX(BMBM,YPBM,ZPCX) values('ALL','Y003','G1'),('01','Y003','G2'),('ALL','Y009','G3'),"
              "('02','Y009',null),('ALL','Y005',' G4 ')");

    struct Case {
        const char *department, *column, *day;
    };
    const std::vector<Case> cases = {
        {"01", "LSJ", "2024-05-01"},   {"01", "HYJ", "2024-05-31"}, {"01", "LSJ", "2024-05-15"},
        {"0101", "HYJ", "2024-05-05"}, {"0201", "LSJ", "2024-05-05"}, {"02", "HYJ", "2024-05-15"},
        {"03", "LSJ", "2024-05-05"},   {"01", "HYJ", "2024-06-01"}, {"", "LSJ", "2024-05-07"},
    };
    int promoted = 0;
    for (const Case &c : cases)
        for (const char *code : {"Y003", "Y005", "Y009"}) {
            SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.department, c.column, c.day, code).toStdString());
            const QDate day = QDate::fromString(c.day, Qt::ISODate);
            const SqlCondition lookup =
                SalesOutbound::DrugLookup(db(), c.department, SalesOutbound::Entry::PickList, code, false, true, c.column, day);
            const Db::Rows rows = db().select(lookup.text, lookup.params);
            ASSERT_EQ(rows.size(), 1u);
            const Db::Row &r = rows.front();
            const double promotionPrice = BLL_2::PromotionPrice(c.department, code, c.column, day);
            EXPECT_DOUBLE_EQ(r.number("SCAN_CX"), promotionPrice);
            promoted += promotionPrice > 0;
            const auto departmentPrice = [&](const char *folded, const QString &column) {
                EXPECT_DOUBLE_EQ(r.isNull(folded) ? r.number(column) : r.number(folded),
                                 BLL_2::DepartmentPrice(c.department, code, column, r.number(column)))
                    << column.toStdString();
            };
            departmentPrice("SCAN_PRICE", c.column);
            if (QString(c.column) != "LSJ")
                departmentPrice("SCAN_RETAIL", "LSJ");
            else
                EXPECT_FALSE(r.has("SCAN_RETAIL"));
            EXPECT_EQ(r.text("SCAN_ZPCX").trimmed(), SalesOutbound::LinePromotion(db(), c.department, code));
        }
    EXPECT_GE(promoted, 6) << "the days and departments reach the promotions";
    const SqlCondition lookup =
        SalesOutbound::DrugLookup(db(), "01", SalesOutbound::Entry::PickList, "Y003", false, true, "LSJ", QDate(2024, 5, 15));
    const Db::Row r = db().select(lookup.text, lookup.params).front();
    EXPECT_DOUBLE_EQ(r.number("SCAN_CX"), 8);
    EXPECT_FALSE(r.isNull("SCAN_PRICE")) << "a price row of 0 is the department's price";
    EXPECT_EQ(r.text("SCAN_ZPCX"), "G2") << "the department's own gift promotion first";
}

// On the server a scan's look-up carries what the new line reads next: the barcode dictionary's
// drug, the sellable batches with their warehouse's location and the incompatible pairs, each as
// its own read gives it.
TEST_P(DrugLookupTest, TheServersScanReadsTheDictionaryBatchesAndPairsWithTheDrug)
{
    if (db().kind() != Db::Kind::PostgreSQL)
        GTEST_SKIP() << "the file kind reads them one by one";
    db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,SCRQ,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,HWBH) values"
              "('01','0102','二''号\\库','Y009','B3','2024-02-03 04:05:06',0,null,7.125,0.1,0,12.3456,null,null,'架-1'),"
              "('01','0101','主仓库','Y009','B4',null,720,'2026-01-01 00:00:00',9,9,0,2,1,0,null)," // stopped
              "('01','0101','主仓库','Y009','B5',null,720,'2025-01-01 00:00:00',9,9,0,2,0,1,null)"); // reserved
    db().exec("insert into YP_HWBH(BMBM,CKBM,YPBM,HWBH) values('01','0101','Y009','W-1'),('02','0102','Y009','W-2')");
    db().exec("insert into YP_YPDM(YPBM,YPTM) values('Y009','6909'),('','69003')");
    db().exec("insert into GG_PWJJ(YPBM,JPBM,JJJB) values('Y009','Y003','重'),('Y005','Y009','轻'),('Y009','Y004','中')");
    const QStringList others{"Y003", "Y005", "Y006"};
    const auto scan = [&](const char *text) {
        const SqlCondition lookup = SalesOutbound::DrugLookup(db(), "01", SalesOutbound::Entry::BarcodeText, text, false,
                                                              false, "LSJ", QDate(2024, 5, 1), true, &others);
        return db().select(lookup.text, lookup.params);
    };
    // A barcode of the dictionary names its drug; one without a code there is looked for as text.
    ASSERT_EQ(scan("6909").size(), 1u);
    EXPECT_EQ(scan("6909").front().text("BM"), "Y009");
    ASSERT_EQ(scan("69003").size(), 1u) << "a dictionary row without a code";
    EXPECT_EQ(scan("69003").front().text("BM"), "Y003");

    const Db::Row drug = scan("6909").front();
    const auto described = [](const QList<BatchAllocation::Batch> &batches) {
        QStringList out;
        for (const BatchAllocation::Batch &b : batches)
            out << QStringList{b.warehouseCode, b.warehouseName, b.batch, Db::dateTimeText(b.made), Db::dateTimeText(b.expires),
                               b.location, b.available.toString(), b.onHand.toString(), b.cost.toString(),
                               QString::number(b.shelfLife)}
                       .join('|');
        return out;
    };
    const QList<BatchAllocation::Batch> read = BatchAllocation::SaleCandidatesOf(drug.value("SCAN_BATCHES"));
    EXPECT_EQ(described(read), described(BatchAllocation::SaleCandidates(db(), "01", "Y009")));
    QStringList locations;
    for (const BatchAllocation::Batch &b : read)
        locations << b.batch + '=' + b.warehouseLocation.value_or("?");
    EXPECT_EQ(locations.join(','), "B3=,B2=W-1") << "the department's own warehouse location";
    EXPECT_TRUE(BatchAllocation::SaleCandidatesOf(QVariant()).isEmpty());

    QStringList pairs;
    for (const QJsonValue &v : QJsonDocument::fromJson(drug.text("SCAN_PAIRS").toUtf8()).array())
        pairs << v.toArray().at(0).toString() + '-' + v.toArray().at(1).toString() + ':' + v.toArray().at(2).toString();
    pairs.sort();
    EXPECT_EQ(pairs.join(','), QString::fromUtf8("Y005-Y009:轻,Y009-Y003:重")) << "only the pairs with the other drugs";
}

VM_INSTANTIATE_DB_TEST(DrugLookupTest);
