#include "SaleSourceLines.h"

#include "BatchAllocation.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "SalesOutbound.h"

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString colText(const Db::Row &row, const char *name) { return col(row, name).toString().trimmed(); }
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }

double doses(const RowSet &h)
{
    const double fs = h.rowCount() > 0 ? h.value(0, S("FS")).toDouble() : 1;
    return fs >= 1 ? fs : 1;
}

} // namespace

SaleSourceLines::SaleSourceLines(SalesOutbound &sale) : m_sale(sale) {}

void SaleSourceLines::copyFromOrder(const QString &id)
{
    BillModel &m = m_sale.model();
    m.header().setValue(0, S("ID_DHD"), id.isEmpty() ? QVariant() : QVariant(id));
    if (id.isEmpty())
        return;
    try {
        copySourceLines(m.connection().select(S("select * from XDD_MX where ID=? order by NB"), {id}), S("WFSL"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
}

void SaleSourceLines::copyFromSale(const QString &id)
{
    BillModel &m = m_sale.model();
    m.header().setValue(0, S("ID_DHD"), QVariant());
    if (id.isEmpty())
        return;
    try {
        copySourceLines(m.connection().select(S("select * from XSD_MX where ID=? order by NB"), {id}), S("SL"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
}

void SaleSourceLines::copySourceLines(const Db::Rows &source, const QString &quantityColumn)
{
    BillModel &m = m_sale.model();
    BillRowSet &lines = m.lines();
    PriceChain *chain = m.priceChain();
    Db::Connection &db = m.connection();
    const double fs = doses(m.header());
    const int quantityDecimals = FormDM->GlobalSettings.QuantityDecimals;
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    m_sale.m_suspended = true;
    try {
        for (const Db::Row &s : source) {
            const QString drug = colText(s, "YPBM");
            Decimal rest = Decimal::fromVariant(s.value(quantityColumn)).rounded(quantityDecimals);
            if (drug.isEmpty() || rest <= Decimal())
                continue;
            const QList<BatchAllocation::Batch> batches = BatchAllocation::Candidates(db, m_sale.m_stockDepartment, drug);
            const Db::Row d = db.first(S("select CCTJ,MJSL,HWBH,JXQX,JJ from BM_YP where BM=?"), {drug});
            int next = 0;
            while (rest > Decimal()) {
                const int current = lines.currentRow();
                const int row = current >= 0 && cell(lines, current, "YPBM").trimmed().isEmpty() ? current : m.appendLine();
                lines.setCurrentRow(row);
                for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "JFGZ",
                                      "CB", "ZP", "DZ", "JF"})
                    lines.setValue(row, S(c), col(s, c));
                lines.setValue(row, S("MJSL"), col(d, "MJSL"));
                lines.setValue(row, S("JXQX"), col(d, "JXQX"));
                Decimal placed;
                if (next >= batches.size()) {
                    placed = rest;
                    lines.setValue(row, S("XS"), rest.toDouble());
                    lines.setValue(row, S("SL"), (rest * Decimal::fromDouble(fs)).rounded(quantityDecimals).toDouble());
                    for (const char *c : {"SCPH", "SCRQ", "YXQZ", "CKBM"})
                        lines.setValue(row, S(c), QVariant());
                    m_sale.assignFallbackWarehouse(row, colText(d, "CCTJ"));
                    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_sale.m_stockDepartment, cell(lines, row, "CKBM"), drug,
                                                                        QString(), colText(d, "HWBH"), 1));
                    lines.setValue(row, S("CBJJ"), negative ? d.number(S("JJ")) : 0.0);
                } else {
                    const BatchAllocation::Batch &b = batches[next++];
                    // A batch gives at most what it has available, so stock that is reserved or
                    // lent out is never taken.
                    if (b.available <= rest && cell(lines, row, "CB") == QLatin1String("A") && fs <= 1) {
                        placed = b.available;
                        lines.setValue(row, S("XS"), placed.toDouble());
                        lines.setValue(row, S("SL"), placed.toDouble());
                    } else {
                        placed = rest;
                        lines.setValue(row, S("XS"), rest.toDouble());
                        lines.setValue(row, S("SL"), (rest * Decimal::fromDouble(fs)).rounded(quantityDecimals).toDouble());
                    }
                    m_sale.placeBatch(row, b);
                }
                for (const char *c : {"YJ", "YJ_HS", "ZK", "RT", "DJ", "DJ_HS", "DJ_LSJ", "DJ_ZDJ"})
                    lines.setValue(row, S(c), col(s, c));
                chain->SplitQuantityScaled(S("XS"), fs);
                chain->RecalcSalesLine(S("XS"), fs);
                rest = (rest - placed).rounded(quantityDecimals);
            }
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    m_sale.m_suspended = false;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_sale.recalcTotals();
}

void SaleSourceLines::completeImportedLines(int firstRow)
{
    BillModel &m = m_sale.model();
    BillRowSet &lines = m.lines();
    PriceChain *chain = m.priceChain();
    Db::Connection &db = m.connection();
    const double fs = doses(m.header());
    const int quantityDecimals = FormDM->GlobalSettings.QuantityDecimals;
    m_sale.m_suspended = true;
    try {
        for (int row = firstRow; row < lines.rowCount(); ++row) {
            const QString code = cell(lines, row, "YPBM").trimmed();
            const QString barcode = cell(lines, row, "YPTM").trimmed();
            if (code.isEmpty() && barcode.isEmpty())
                continue;
            const Db::Row drug = code.isEmpty() ? db.first(S("select * from BM_YP where TM=?"), {barcode})
                                                : db.first(S("select * from BM_YP where BM=?"), {code});
            if (drug.count() == 0)
                continue; // left as imported
            static const std::pair<const char *, const char *> copies[] = {
                {"YPBM", "BM"},   {"YPTM", "TM"},   {"YPMC", "MC"},   {"YPGG", "GG"},     {"JXMC", "JXMC"},
                {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"}, {"YXQX", "YXQX"},   {"JLDW", "JLDW"},
                {"MJSL", "MJSL"}, {"JFGZ", "JFGZ"}, {"CB", "CB_FLAG"}, {"JG", "JG_FLAG"}, {"ZP", "ZP_FLAG"},
                {"DZ", "DZ_FLAG"}, {"JF", "JF_FLAG"}};
            for (const auto &[field, source] : copies)
                lines.setValue(row, S(field), col(drug, source));
            lines.setCurrentRow(row);
            const Decimal xs = dec(lines, row, "XS");
            const Decimal packs = dec(lines, row, "JS") + dec(lines, row, "SS");
            if (xs > Decimal() && packs.isZero())
                chain->SplitQuantityScaled(S("XS"), fs);
            else if (xs.isZero() && packs > Decimal())
                chain->SplitQuantityScaled(S("JS"), fs);
            lines.setValue(row, S("SL"), (dec(lines, row, "XS") * Decimal::fromDouble(fs)).rounded(quantityDecimals).toDouble());
            const Decimal je = dec(lines, row, "JE");
            if (!je.isZero()) {
                if (dec(lines, row, "HJ").isZero())
                    lines.setValue(row, S("HJ"), (je + dec(lines, row, "SE")).rounded(2).toDouble());
            } else {
                chain->CalcLinePrice(S("SJ"), 1, m_sale.m_discountBasis.toDouble(), FormDM->GlobalSettings.RT);
            }
            const QList<BatchAllocation::Batch> batches = BatchAllocation::Candidates(
                db, m_sale.m_stockDepartment, colText(drug, "BM"), cell(lines, row, "SCPH").trimmed());
            if (!batches.isEmpty()) {
                m_sale.placeBatch(row, batches.front());
            } else {
                lines.setValue(row, S("CBJJ"), drug.number(S("JJ")));
                lines.setValue(row, S("CKBM"), QVariant());
                m_sale.assignFallbackWarehouse(row, colText(drug, "CCTJ"));
                lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_sale.m_stockDepartment, cell(lines, row, "CKBM"),
                                                                    colText(drug, "BM"), QString(), colText(drug, "HWBH"), 2));
            }
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    m_sale.m_suspended = false;
    m_sale.recalcTotals();
}
