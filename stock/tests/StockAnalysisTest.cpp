// The stock analysis and the movements by kind on both kinds, over one set of audited bills of
// every stock-moving kind: the opening rolled forward, the sides and warehouses each kind counts
// in, the stock rows on the working date, the totals row, the year rule and the display filter.
#include "StockAnalysis.h"
#include "StockMovement.h"

#include "TestEnv.h"

#include <array>
#include <map>
#include <optional>

namespace {

// Both reports are tested over the same bills, so their figures can be compared. Each derived
// fixture defines the columns of its own report on the shared table.
struct Fixture : vmtest::DbTest {
    // The table keeps working on this model, so the model is declared first: members are
    // constructed in the order of declaration.
    RowSetModel model;
    ReportFrame::ResultTable table{model};

    void SetUp() override
    {
        DbTest::SetUp();
        // Without an environment there is no database to fill. Returning here does not stop the
        // SetUp of a derived class, so those test env again before they go on.
        if (!env)
            return;
        env->dm().GlobalSettings.PriceDecimals = 2;
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().GlobalSettings.CostsHidden = false;
        env->dm().WorkDate = QDate(2024, 6, 30);
        db().exec("delete from BM_YP");
        // The drugs cover the cases of the reports: Y001 and Y002 have movements, Y003 has CB_FLAG
        // N and must not be listed, and Y005 is in stock but occurs in no bill.
        db().exec("insert into BM_YP(BM,MC,GG,JXMC,SCCJ,JLDW,LB,YXFL,LSJ,CB_FLAG,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','0.25g','胶囊','甲厂','盒','01','处方',3.5,'A','T'),"
                  "('Y002','维生素C片','0.1g','片剂','乙厂','瓶','02','OTC',1.2,'M','T'),"
                  "('Y003','棉签','10支','其他','丙厂','包','03','OTC',1,'N','T'),"
                  "('Y005','板蓝根颗粒','10g','颗粒','丁厂','袋','01','OTC',2,'A','T')");
        // Before the period: a receipt and a sale.
        lined("RKD", "R0", "2024-05-10 10:00:00", "Y001", "SL,DJ,JE", "100,2,200");
        // Together with the receipt before it, this gives Y001 an opening on 1 June of 100 - 30 =
        // 70 pieces worth 200 - 60 = 140.
        lined("XSD", "S0", "2024-05-20 10:00:00", "Y001", "SL,CBJJ,XSCB", "30,2,60");
        // The period, department 01 warehouse 0101 unless said otherwise.
        lined("RKD", "R1", "2024-06-01 10:00:00", "Y001", "SL,DJ,JE", "50,2,100");
        lined("RKD", "R3", "2024-06-01 11:00:00", "Y003", "SL,DJ,JE", "9,1,9"); // not costed
        lined("XSD", "S1", "2024-06-02 10:00:00", "Y001", "SL,CBJJ,XSCB", "20,2,40");
        lined("XSD", "S9", "2024-06-02 11:00:00", "Y001", "SL,CBJJ,XSCB", "7,2,14", "F"); // not audited
        lined("XTD", "T1", "2024-06-04 10:00:00", "Y001", "SL,CBJJ,XSCB", "5,2,10");
        lined("THD", "H1", "2024-06-11 10:00:00", "Y001", "SL,DJ,JE", "4,2,8");
        headed("BSD", "L1", "2024-06-05 10:00:00", {{"Y001", "2", "4"}});
        // The sign decides the side: -3 is a shortage and counts as a decrease of 3. The zero line
        // of Y002 must not change any figure.
        headed("PDD", "P1", "2024-06-08 10:00:00", {{"Y001", "-3", "-6"}, {"Y002", "0", "0"}});
        headed("PDD", "P2", "2024-06-09 10:00:00", {{"Y002", "2", "5"}});
        headed("BYD", "O1", "2024-06-10 10:00:00", {{"Y001", "1", "2"}});
        // The split and assembly bills run in opposite directions. In CLD the header drug Y001
        // goes out and the line drug Y002 comes in; in ASS the line drug Y001 goes out and the
        // header drug Y002 comes in.
        headed("CLD", "C1", "2024-06-12 10:00:00", {{"Y002", "10", "2"}}, "Y001,1,2");
        headed("ASS", "A1", "2024-06-13 10:00:00", {{"Y001", "1", "2"}}, "Y002,1,3");
        // An adjustment of value without quantity. The analysis counts its 1.5 among the decreases
        // in amount, while the movements by kind leave it out.
        db().exec("insert into TZD_ZB(ID,RQ,SH,BMBM,CKBM) values('Z1','2024-06-14 10:00:00','T','01','0101')");
        db().exec("insert into TZD_MX(ID,NB,YPBM,JE) values('Z1',1,'Y001',1.5)");
        // An accepted transfer and one not yet accepted, from 01 to 02.
        transfer("D1", "2024-06-06 10:00:00", "T", 10, 20, 25);
        transfer("D2", "2024-06-07 10:00:00", "F", 4, 8, 10);
        // The 60 pieces of Y001 differ on purpose from the 81 that the bills lead to, so that the
        // analysis has a difference to show. Y002 has movements but no stock row.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ,YDSL,JCSL,JRSL) values"
                  "('01','0101','主仓库','Y001','B1',60,60,120,2,0,0,0),"
                  "('02','0201','分店仓','Y001','B1',10,10,25,2.5,0,0,0),"
                  "('01','0101','主仓库','Y005','B9',3,3,6,2,0,0,0)");
    }
    Db::Connection &db() { return env->db(); }

    // A bill of one line whose warehouse is on the line.
    void lined(const QString &key, const QString &id, const QString &date, const QString &drug,
               const QString &columns, const QString &values, const QString &audited = "T")
    {
        // columns and values go into the statement as text, so they must agree in number and
        // order. The batch is B1 and the warehouse 0101 for every line.
        db().exec(QStringLiteral("insert into %1_ZB(ID,RQ,SH,BMBM) values(?,?,?,'01')").arg(key), {id, date, audited});
        // The line number column depends on the table: XH for XSD and XTD, both XH and NB for THD,
        // and NB for the others. THD therefore needs two values, which is why the numbers are a
        // parameter as well.
        const QString lineNo = key == "XSD" || key == "XTD" ? "XH" : key == "THD" ? "XH,NB" : "NB";
        const QString one = key == "THD" ? "1,1" : "1";
        db().exec(QStringLiteral("insert into %1_MX(ID,%2,YPBM,SCPH,CKBM,%3) values(?,%5,?,'B1','0101',%4)")
                      .arg(key, lineNo, columns, values, one),
                  {id, drug});
    }
    // A bill whose warehouse is on the header: lines of drug, quantity and amount, and for the
    // split and assembly bills the header's own drug, quantity and amount.
    void headed(const QString &key, const QString &id, const QString &date,
                const std::vector<std::array<const char *, 3>> &lines, const QString &header = {})
    {
        if (header.isEmpty()) {
            db().exec(QStringLiteral("insert into %1_ZB(ID,RQ,SH,BMBM,CKBM) values(?,?,'T','01','0101')").arg(key),
                      {id, date});
        } else {
            // The text must have three parts, drug, quantity and amount, because they are read by
            // index: "Y001,1,2" is one piece of Y001 worth 2.
            const QStringList h = header.split(',');
            db().exec(QStringLiteral("insert into %1_ZB(ID,RQ,SH,BMBM,CKBM,YPBM,SCPH,SL,JE) "
                                     "values(?,?,'T','01','0101',?,'B1',?,?)").arg(key),
                      {id, date, h[0], h[1].toDouble(), h[2].toDouble()});
        }
        int n = 0;
        for (const auto &l : lines)
            db().exec(QStringLiteral("insert into %1_MX(ID,NB,YPBM,SCPH,SL,JE) values(?,?,?,'B1',?,?)").arg(key),
                      {id, ++n, QString::fromUtf8(l[0]), QString::fromUtf8(l[1]).toDouble(),
                       QString::fromUtf8(l[2]).toDouble()});
    }
    void transfer(const QString &id, const QString &date, const QString &accepted, double quantity, double cost,
                  double amount)
    {
        // The bill is audited in any case, and accepted goes into YS. An unaccepted transfer has
        // thus left the sender but not reached the receiver.
        db().exec("insert into DBD_ZB(ID,RQ,SH,YS,DCBMBM,DCCKBM,DRBMBM,DRCKBM) values(?,?,'T',?,'01','0101','02','0201')",
                  {id, date, accepted});
        // Cost and amount are kept apart because the sides use different ones: for D1 the sender
        // counts the cost of 20, the receiver the amount of 25.
        db().exec("insert into DBD_MX(ID,NB,YPBM,SCPH,SL,DBCB,JE) values(?,1,'Y001','B1',?,?,?)",
                  {id, quantity, cost, amount});
    }
    void openingBill(const QString &date)
    {
        // The bill number is fixed, so a test creates one opening bill and changes its date if it
        // needs another. The line holds 10 pieces of Y001 worth 20.
        db().exec("insert into QCKCD_ZB(ID,RQ,SH,BMBM) values('Q1',?,'T','01')", {date});
        db().exec("insert into QCKCD_MX(ID,XH,YPBM,SCPH,CKBM,SL,DJ,JE) values('Q1',1,'Y001','B1','0101',10,2,20)");
    }
    static StockLedger::DrugScope store01()
    {
        StockLedger::DrugScope s;
        s.department = "01";
        s.warehouse = "0101";
        return s;
    }

    // The rows by drug code ("" the totals row), each field as a number (-999 for an empty cell).
    std::map<QString, int> rowsByCode() const
    {
        // The row numbers hold for the current content of the model only, so the map has to be
        // built again after every run or filter. The empty code sorts first, which puts the totals
        // row at the beginning of the map.
        std::map<QString, int> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            rows[model.value(r, "YPBM").toString()] = r;
        return rows;
    }
    double cell(int row, const char *field) const
    {
        // An empty cell and a zero are different results, so an empty one is turned into a number
        // that does not occur in the data.
        const QVariant v = model.value(row, QLatin1String(field));
        return v.isNull() ? -999 : v.toDouble();
    }
};

// ---- 药品库存分析表 --------------------------------------------------------------------------------

class StockAnalysisTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (env)
            table.define(StockAnalysis::Columns());
    }
    StockAnalysis::Outcome run(const QDate &from, const QDate &to, const StockLedger::DrugScope &scope = store01())
    {
        // The third date is the working date. It is fixed at 30 June, so a test decides by the end
        // of its period whether the stock rows are read.
        StockAnalysis::Run r{from, to, QDate(2024, 6, 30), scope};
        StockAnalysis::Texts texts;
        const StockAnalysis::Outcome o = StockAnalysis::Summarise(table, r, texts);
        lastTexts = texts;
        return o;
    }
    StockAnalysis::Texts lastTexts;
};

TEST_P(StockAnalysisTest, SumsThePeriodPerDrugAgainstTheStockRows)
{
    ASSERT_EQ(run(QDate(2024, 6, 1), QDate(2024, 6, 30)), StockAnalysis::Outcome::Done);
    // Without an opening bill the year rule does not apply: the opening reaches back to a date
    // before all bills and ends with the last second before the period.
    EXPECT_EQ(lastTexts.yearStart, "1899-01-01 00:00:00");
    EXPECT_EQ(lastTexts.dayBefore, "2024-05-31 23:59:59");
    struct Expected {
        const char *code;
        double qcsl, qcje, rksl, rkje, cksl, ckje, jcsl, cbjj, jcje, kcsl, kccy;
    };
    // The stocktake shortage counts as a positive decrease, the transfers out of 01 (accepted or
    // not) too, the value adjustment only in the amount; the transfer in goes to 02 alone.
    const Expected expected[] = {
        {"", 70, 140, 69, 122, 45, 91.5, 94, -999, 170.5, 63, -31},
        {"Y001", 70, 140, 56, 112, 45, 91.5, 81, 1.98, 160.5, 60, -21},
        {"Y002", -999, -999, 13, 10, -999, -999, 13, 0.77, 10, -999, -13},
        {"Y005", -999, -999, -999, -999, -999, -999, -999, -999, -999, 3, 3},
    };
    // Traced for Y001: 50 + 5 + 1 = 56 come in and 20 + 4 + 14 + 2 + 3 + 1 + 1 = 45 go out, so the
    // closing is 70 + 56 - 45 = 81. Its amount is 140 + 112 - 91.5 = 160.5, which makes a cost of
    // 1.98. The stock row has 60, so the difference is -21. The unaudited sale of 7 is not in
    // these figures.
    ASSERT_EQ(model.rowCount(), int(std::size(expected)));
    for (int r = 0; r < model.rowCount(); ++r) {
        const Expected &e = expected[r];
        SCOPED_TRACE(e.code);
        EXPECT_EQ(model.value(r, "YPBM").toString(), QString::fromUtf8(e.code));
        const std::pair<const char *, double> cells[] = {
            {"QCSL", e.qcsl}, {"QCJE", e.qcje}, {"RKSL", e.rksl}, {"RKJE", e.rkje}, {"CKSL", e.cksl}, {"CKJE", e.ckje},
            {"JCSL", e.jcsl}, {"CBJJ", e.cbjj}, {"JCJE", e.jcje}, {"KCSL", e.kcsl}, {"KCCY", e.kccy}};
        for (const auto &[field, value] : cells)
            EXPECT_DOUBLE_EQ(cell(r, field), value) << field;
    }
    EXPECT_EQ(model.value(0, "YPMC").toString(), "合  计");
    EXPECT_EQ(model.value(1, "YPMC").toString(), "阿莫西林胶囊");
    EXPECT_TRUE(model.value(1, "BZ").isNull());
    // Y005 comes from its stock row alone, so it carries the remark and no name. Its whole stock
    // of 3 is the difference.
    EXPECT_EQ(model.value(3, "BZ").toString(), StockAnalysis::NotInBillsRemark());
    EXPECT_TRUE(model.value(3, "YPMC").isNull());

    // The receiving department counts the accepted transfer alone.
    StockLedger::DrugScope branch;
    branch.department = "02";
    ASSERT_EQ(run(QDate(2024, 6, 1), QDate(2024, 6, 30), branch), StockAnalysis::Outcome::Done);
    const auto rows = rowsByCode();
    ASSERT_TRUE(rows.count("Y001"));
    EXPECT_DOUBLE_EQ(cell(rows.at("Y001"), "RKSL"), 10);
    EXPECT_DOUBLE_EQ(cell(rows.at("Y001"), "RKJE"), 25);
    // Department 02 has 10 in stock and a closing of 10. A difference of zero is shown as an empty
    // cell, not as 0.
    EXPECT_DOUBLE_EQ(cell(rows.at("Y001"), "KCCY"), -999);
}

TEST_P(StockAnalysisTest, ConditionsAndPeriodsNarrowTheRows)
{
    // Ending before the working date: no stock rows, so no current stock and no difference.
    ASSERT_EQ(run(QDate(2024, 6, 1), QDate(2024, 6, 29)), StockAnalysis::Outcome::Done);
    auto rows = rowsByCode();
    // Y005 was listed for its stock row only, so it goes when the period ends a day before the
    // working date.
    EXPECT_FALSE(rows.count("Y005"));
    EXPECT_FALSE(rows.count("Y003"));
    EXPECT_DOUBLE_EQ(cell(rows.at("Y001"), "KCSL"), -999);
    EXPECT_DOUBLE_EQ(cell(rows.at("Y001"), "KCCY"), -999);

    struct Case {
        const char *category, *marketingClass;
        std::vector<const char *> codes;
    };
    // "%" and 全部 stand for no restriction. Y002 is the only moved drug in category 02 and its
    // class is OTC, so the last case matches no drug and the totals row remains alone.
    const Case cases[] = {
        {"01", "全部", {"", "Y001", "Y005"}},
        {"%", "OTC", {"", "Y002", "Y005"}},
        {"02", "处方", {""}},
    };
    for (const Case &c : cases) {
        StockLedger::DrugScope scope = store01();
        scope.category = c.category;
        scope.marketingClass = c.marketingClass;
        ASSERT_EQ(run(QDate(2024, 6, 1), QDate(2024, 6, 30), scope), StockAnalysis::Outcome::Done);
        std::vector<QString> codes;
        for (int r = 0; r < model.rowCount(); ++r)
            codes.push_back(model.value(r, "YPBM").toString());
        std::vector<QString> want(c.codes.begin(), c.codes.end());
        EXPECT_EQ(codes, want) << c.category << " " << c.marketingClass;
    }
}

TEST_P(StockAnalysisTest, AnOpeningStockBillBindsTheYear)
{
    openingBill("2024-12-01 00:00:00");
    // The opening bill belongs to 2024, so a period that begins in 2023 would mix movements from
    // before and after that opening. The run is refused and shows no rows.
    EXPECT_EQ(run(QDate(2023, 12, 1), QDate(2024, 6, 30)), StockAnalysis::Outcome::CrossYear);
    EXPECT_EQ(model.rowCount(), 0);
    // From 1 January the bill is the opening; no movements before the period are read.
    ASSERT_EQ(run(QDate(2024, 1, 1), QDate(2024, 6, 30)), StockAnalysis::Outcome::Done);
    EXPECT_EQ(lastTexts.yearStart, "2024-01-01 00:00:00");
    // The opening is the 10 pieces of the bill. The receipt and sale of May now lie inside the
    // period and no longer count towards it.
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QCSL"), 10);
    // A later start rolls the year's movements before it forward onto the bill, even one dated
    // after the period.
    ASSERT_EQ(run(QDate(2024, 6, 1), QDate(2024, 6, 30)), StockAnalysis::Outcome::Done);
    // The bill's 10 pieces plus the 100 received and less the 30 sold in May give 80; in value 20
    // + 200 - 60 = 160.
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QCSL"), 80);
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QCJE"), 160);
}

TEST_P(StockAnalysisTest, TheDisplayFilterHidesAndRestoresRows)
{
    ASSERT_EQ(run(QDate(2024, 6, 1), QDate(2024, 6, 30)), StockAnalysis::Outcome::Done);
    struct Case {
        StockAnalysis::Display display;
        std::vector<const char *> codes;
    };
    // The cases run in turn on one loaded result. Y005 has no closing quantity, so NonZero hides
    // it, and the next case must bring it back without a new run. The last case repeats the first
    // to show that rows can be hidden again after All.
    const Case cases[] = {
        {StockAnalysis::Display::NonZero, {"", "Y001", "Y002"}},
        {StockAnalysis::Display::Differences, {"", "Y001", "Y002", "Y005"}},
        {StockAnalysis::Display::All, {"", "Y001", "Y002", "Y005"}},
        {StockAnalysis::Display::NonZero, {"", "Y001", "Y002"}},
    };
    for (const Case &c : cases) {
        StockAnalysis::ShowOnly(table, c.display);
        std::vector<QString> codes;
        for (int r = 0; r < model.rowCount(); ++r)
            codes.push_back(model.value(r, "YPBM").toString());
        EXPECT_EQ(codes, std::vector<QString>(c.codes.begin(), c.codes.end())) << int(c.display);
    }
    // A drug without difference leaves the differences list.
    db().exec("update KC_KCDTB set KCSL=81 where YPBM='Y001' and BMBM='01'");
    ASSERT_EQ(run(QDate(2024, 6, 1), QDate(2024, 6, 30)), StockAnalysis::Outcome::Done);
    StockAnalysis::ShowOnly(table, StockAnalysis::Display::Differences);
    EXPECT_FALSE(rowsByCode().count("Y001"));
}

VM_INSTANTIATE_DB_TEST(StockAnalysisTest);

// ---- 药品增减变动情况表 ----------------------------------------------------------------------------

class StockMovementTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (env)
            table.define(StockMovement::Columns());
    }
    StockMovement::Outcome run(StockMovement::Mode mode, const QDate &from = QDate(2024, 6, 1),
                               const QDate &to = QDate(2024, 6, 30), const StockLedger::DrugScope &scope = store01())
    {
        StockMovement::Run r{from, to, mode, scope};
        return StockMovement::Summarise(table, r, texts);
    }
    StockMovement::Texts texts;
};

// The figures are those of the analysis split up by kind, so each row must add up: the totals are
// 70 + 69 in - 45 out = 94. In amount Y001 ends at 140 + 112 - 90 = 162, which is 1.5 above the
// analysis because the value adjustment is not counted here.
TEST_P(StockMovementTest, BreaksThePeriodDownByKind)
{
    using StockMovement::Mode;
    struct Expected {
        Mode mode;
        const char *code;
        std::map<std::string, double> cells; ///< every other number column empty
    };
    const Expected expected[] = {
        {Mode::Quantity, "",
         {{"QC", 70}, {"RK", 50}, {"XT", 5}, {"BY", 1}, {"PY", 2}, {"CR", 10}, {"ZR", 1}, {"XS", 20}, {"TH", 4},
          {"DC", 14}, {"BS", 2}, {"PK", 3}, {"CC", 1}, {"ZC", 1}, {"QM", 94}}},
        {Mode::Quantity, "Y001",
         {{"QC", 70}, {"RK", 50}, {"XT", 5}, {"BY", 1}, {"XS", 20}, {"TH", 4}, {"DC", 14}, {"BS", 2}, {"PK", 3},
          {"CC", 1}, {"ZC", 1}, {"QM", 81}, {"LSJ", 3.5}}},
        {Mode::Quantity, "Y002", {{"PY", 2}, {"CR", 10}, {"ZR", 1}, {"QM", 13}, {"LSJ", 1.2}}},
        {Mode::Amount, "Y001",
         {{"QC", 140}, {"RK", 100}, {"XT", 10}, {"BY", 2}, {"XS", 40}, {"TH", 8}, {"DC", 28}, {"BS", 4}, {"PK", 6},
          {"CC", 2}, {"ZC", 2}, {"QM", 162}, {"LSJ", 3.5}}},
        {Mode::Amount, "Y002", {{"PY", 5}, {"CR", 2}, {"ZR", 3}, {"QM", 10}, {"LSJ", 1.2}}},
    };
    // The expected rows are grouped by mode, so the report runs once per mode and the following
    // rows are checked on the same result.
    std::optional<Mode> ran;
    for (const Expected &e : expected) {
        if (ran != e.mode) {
            ASSERT_EQ(run(e.mode), StockMovement::Outcome::Done);
            ran = e.mode;
            // The stock rows are not read: a drug held but never moved is not listed.
            const auto rows = rowsByCode();
            EXPECT_EQ(rows.size(), 3u);
            EXPECT_EQ(rows.begin()->second, 0);
            EXPECT_EQ(model.value(0, "YPMC").toString(), "合  计");
        }
        const auto rows = rowsByCode();
        ASSERT_TRUE(rows.count(e.code)) << e.code;
        const int row = rows.at(e.code);
        // Goes through all numeric columns and not just the expected ones, so a movement that
        // lands in a wrong column is noticed. For this reason the totals row must also have an
        // empty LSJ.
        for (int f = 0; f < model.fieldCount(); ++f) {
            const DataField &field = model.fieldAt(f);
            if (!isNumericKind(field.kind))
                continue;
            const auto want = e.cells.find(field.name.toStdString());
            EXPECT_DOUBLE_EQ(cell(row, field.name.toUtf8().constData()), want == e.cells.end() ? -999 : want->second)
                << e.code << " " << field.name.toStdString() << " mode " << int(e.mode);
        }
    }
    EXPECT_EQ(texts.periodEnd, "2024-06-30 23:59:59");

    // The accepted transfer is the receiving department's 调入, the other one not yet.
    StockLedger::DrugScope branch;
    branch.department = "02";
    ASSERT_EQ(run(Mode::Quantity, QDate(2024, 6, 1), QDate(2024, 6, 30), branch), StockMovement::Outcome::Done);
    // Of the two transfers to department 02 only D1 with 10 pieces is accepted; the 4 of D2 are
    // not counted.
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "DR"), 10);
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QM"), 10);
}

TEST_P(StockMovementTest, TheOpeningFollowsTheYearRule)
{
    using StockMovement::Mode;
    // No opening bill in 2024: a range over the turn of the year is accepted.
    ASSERT_EQ(run(Mode::Quantity, QDate(2023, 12, 1)), StockMovement::Outcome::Done);
    EXPECT_EQ(texts.openingStart, "1899-01-01 00:00:00");
    // No bill is dated before December 2023, so the opening is empty and the closing comes from
    // the period alone: 100 - 30 + 56 - 45 = 81.
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QC"), -999);
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QM"), 81);

    // An opening bill of 2023 inside such a period still opens it.
    openingBill("2023-12-15 00:00:00");
    ASSERT_EQ(run(Mode::Quantity, QDate(2023, 12, 1)), StockMovement::Outcome::Done);
    // The opening bill lies within the period but in the year it starts in, so it is accepted as
    // the opening, and the closing rises by its 10 to 91.
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QC"), 10);
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QM"), 91);

    db().exec("update QCKCD_ZB set RQ='2024-12-01 00:00:00'");
    EXPECT_EQ(run(Mode::Quantity, QDate(2023, 12, 1)), StockMovement::Outcome::CrossYear);
    // The run before this one filled the table, so the refusal must also clear the old rows.
    EXPECT_EQ(model.rowCount(), 0);
    // From 1 January the bill's lines are the opening; the rest of the year's movements follow.
    ASSERT_EQ(run(Mode::Quantity, QDate(2024, 1, 1)), StockMovement::Outcome::Done);
    EXPECT_EQ(texts.openingStart, "2024-01-01 00:00:00");
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QC"), 10);
    // The period now takes in the receipt of May as well: 100 + 50.
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "RK"), 150);
    // A bill dated after the period still opens it, rolled forward over the movements before.
    ASSERT_EQ(run(Mode::Amount), StockMovement::Outcome::Done);
    EXPECT_DOUBLE_EQ(cell(rowsByCode().at("Y001"), "QC"), 160);
}

TEST_P(StockMovementTest, AmountsNeedTheCostRightAndShowPriceDecimals)
{
    using StockMovement::Mode;
    // The two settings differ from each other and from the fixture's 2, so a format taken from the
    // wrong one is noticed. LSJ follows the mode too, although it is a price in both.
    env->dm().GlobalSettings.QuantityDecimals = 1;
    env->dm().GlobalSettings.PriceDecimals = 3;
    for (const auto &[mode, format] : {std::pair{Mode::Quantity, "0.0"}, std::pair{Mode::Amount, "0.000"}}) {
        ASSERT_EQ(run(mode), StockMovement::Outcome::Done);
        for (const char *field : {"QC", "PK", "QM", "LSJ"})
            EXPECT_EQ(model.field(QLatin1String(field))->displayFormat, QString::fromUtf8(format)) << field;
    }
    EXPECT_EQ(StockMovement::OpeningTitle(Mode::Amount), "期初金额");
    EXPECT_EQ(StockMovement::ClosingTitle(Mode::Amount), "期末余额");
    EXPECT_EQ(StockMovement::ClosingTitle(Mode::Quantity), "期末数量");
    // An empty text means that the mode may be used. The fixture leaves costs visible; once they
    // are hidden, the amounts are refused while the quantities stay open.
    EXPECT_EQ(StockMovement::Refusal(Mode::Amount), QString());
    env->dm().GlobalSettings.CostsHidden = true;
    EXPECT_EQ(StockMovement::Refusal(Mode::Amount), "不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！");
    EXPECT_EQ(StockMovement::Refusal(Mode::Quantity), QString());
}

VM_INSTANTIATE_DB_TEST(StockMovementTest);

} // namespace
