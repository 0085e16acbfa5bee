#pragma once
// A small bill kind of the tests only, "TST": its header, line and settlement tables with the
// shared columns (created by the test on its account set), sales lines through the price chain,
// a customer required on save, totals from the lines, and an audit that raises the customer's
// receivable by the amount to settle.

#include "BillKind.h"
#include "BillModel.h"
#include "BusinessHelpers.h"
#include "PartnerBalances.h"
#include "SchemaCatalogue.h"
#include "Database.h"

#include <vector>

namespace testbill {

inline std::vector<CatalogueColumn> columnsOf(const QString &table, const QStringList &specs)
{
    // "NAME TYPE [WIDTH [SCALE]] [key]"
    std::vector<CatalogueColumn> out;
    int xh = 0;
    for (const QString &spec : specs) {
        const QStringList p = spec.split(QLatin1Char(' '));
        CatalogueColumn c;
        c.TableName = table;
        c.XH = ++xh;
        c.MC = p[0];
        c.LX = p[1];
        c.KD = p.size() > 2 && p[2] != "key" ? p[2].toInt() : 0;
        c.XSW = p.size() > 3 && p[3] != "key" ? p[3].toInt() : 0;
        c.AllowNull = p.last() == "key" ? "F" : "T";
        if (c.MC == "SH")
            c.MR = "default 'F'";
        out.push_back(c);
    }
    return out;
}

inline void createTables(Db::Connection &db)
{
    const QStringList header{
        "ID varchar 16 key", "RQ datetime", "BMBM varchar 10", "BMMC varchar 50", "DWBM varchar 15",
        "DWMC varchar 50", "JBRBM varchar 10", "JBRMC varchar 20", "JSFSBM varchar 2", "JSFSMC varchar 10",
        "ZDZK numeric 18 2", "FS int", "JQH varchar 30", "ZSL numeric 18 4", "ZJE numeric 18 2",
        "ZSE numeric 18 2", "ZHJ numeric 18 2", "YJS numeric 18 2", "XJS numeric 18 2", "EJS numeric 18 2",
        "WJS numeric 18 2", "ZDR varchar 20", "SHR varchar 20", "SH varchar 1", "PZH varchar 30",
        "ZY varchar 50", "BZ varchar 250"};
    const QStringList lines{
        "ID varchar 16 key", "XH int key", "NB int", "YPBM varchar 20", "YPMC varchar 255", "JLDW varchar 10",
        "MJSL numeric 18 4", "SL numeric 18 4", "JS numeric 18 4", "SS numeric 18 4", "YJ numeric 18 4",
        "YJ_HS numeric 18 4", "ZK numeric 18 4", "DJ numeric 18 4", "DJ_HS numeric 18 4", "JE numeric 18 4",
        "RT numeric 18 2", "SE numeric 18 4", "HJ numeric 18 4", "ZKJE numeric 18 4", "SCPH varchar 20",
        "UID varchar 10", "BZ varchar 255"};
    const QStringList settlement{"ID varchar 16 key", "XH int key", "BM varchar 2", "MC varchar 30",
                                 "JSJE numeric 18 2"};
    for (const auto &[name, specs] : {std::pair{QString("TST_ZB"), header}, std::pair{QString("TST_MX"), lines},
                                      std::pair{QString("TST_JS"), settlement}})
        db.exec(SchemaCatalogue::createTableStatement(db.kind(), name, columnsOf(name, specs)));
}

inline double sum(BillRowSet &rows, const QString &field)
{
    double total = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        total += rows.value(r, field).toDouble();
    return total;
}

/// The kind; `audits` counts the postings (audit +1, un-audit -1) that reached their transaction.
inline BillKind kind()
{
    BillKind k;
    k.code = "TST";
    k.caption = "测试单";
    k.hasSettlement = true;
    k.hasInsurance = true;
    k.priceSide = PriceChain::Side::Sales;
    k.checkSave = [](BillModel &m) { return BLL_2::CheckSelected(m.header().text("DWBM"), "客户"); };
    k.totals = [](BillModel &m) {
        BillRowSet &h = m.header();
        h.setValue(0, "ZSL", sum(m.lines(), "SL"));
        h.setValue(0, "ZJE", sum(m.lines(), "JE"));
        h.setValue(0, "ZSE", sum(m.lines(), "SE"));
        h.setValue(0, "ZHJ", sum(m.lines(), "HJ"));
        h.setValue(0, "YJS", sum(m.lines(), "HJ"));
    };
    k.post = [](const BillPosting &p) {
        DMForm::UpdatePartnerBalance(p.db, p.bill.header().text("DWBM"), "YINSYE", p.audit,
                                     p.bill.header().value(0, "YJS").toDouble());
    };
    return k;
}

} // namespace testbill
