/*
 * Fills a sales outbound bill from a prescription, an order, an earlier sale or imported rows.
 * Prescription, order and sale quantities are spread over the stock batches in a loop that writes
 * lines until nothing is left, ending on a line without a batch when the batches run out; an
 * imported row stays one line. The work is done through the sale object, whose m_suspended is set
 * while lines are half written and cleared before the totals are worked out. A prescription also
 * replaces the bill's markup, which makes a second pass over the prices necessary.
 */
#include "SaleSourceLines.h"

#include "BatchAllocation.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "SalesOutbound.h"
#include "SalesPricing.h"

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

// The number of doses from the header. An empty value, one below 1 or a missing header row counts
// as 1, so multiplying by it never shrinks a quantity.
double doses(const RowSet &h)
{
    const double fs = h.rowCount() > 0 ? h.value(0, S("FS")).toDouble() : 1;
    return fs >= 1 ? fs : 1;
}

} // namespace

SaleSourceLines::SaleSourceLines(SalesOutbound &sale) : m_sale(sale) {}

// Checks the purchase limit first, then swaps the markup, replaces lines and places the prescribed
// drugs. False means the prescription was not found, the buyer or the limit stopped it, or the
// database failed.
bool SaleSourceLines::fromPrescription(const QString &id)
{
    BillModel &m = m_sale.model();
    BillRowSet &h = m.header();
    BillRowSet &lines = m.lines();
    Db::Connection &db = m.connection();
    const QString ephedrine = QStringLiteral("含麻黄碱类复方制剂");
    const int quantityDecimals = FormDM->GlobalSettings.QuantityDecimals;
    Decimal previousMarkup;
    QSet<QString> kept;
    try {
        const Db::Row prescription = db.first(S("select * from CFD_ZB where ID=?"), {id});
        if (prescription.count() == 0)
            return false;
        h.setValue(0, S("DWMC"), col(prescription, "XM"));
        h.setValue(0, S("LXDZ"), col(prescription, "DZ"));
        h.setValue(0, S("LXDH"), col(prescription, "DH"));
        h.setValue(0, S("SFZH"), col(prescription, "SFZH"));
        // Ephedrine compounds: two units a day for one identity card.
        const Db::Rows limited = db.select(S("select C.YPMC,C.JLDW,C.ZL from CFD_MX C,BM_YP Y where C.ID=? and Y.BM=C.YPBM and Y.TSFL=?"),
                                           {id, ephedrine});
        for (const Db::Row &d : limited) {
            const QString name = colText(d, "YPMC");
            const QString unit = colText(d, "JLDW");
            // The daily limit is counted by identity card, so one is needed before the sum below.
            // Without a registration service, or when registration is refused, the prescription is
            // not taken.
            if (h.text(S("SFZH")).trimmed().isEmpty()) {
                SalesOutbound::Buyer buyer;
                const QString notice = QStringLiteral("[") + name + QStringLiteral("]属于含麻黄碱等特殊复方制剂，限购2") + unit + QStringLiteral("。");
                if (!m_sale.services().registerBuyer || !m_sale.services().registerBuyer(h.text(S("DWBM")), notice, 1, buyer))
                    return false;
                h.setValue(0, S("DWMC"), buyer.name);
                h.setValue(0, S("SFZH"), buyer.identityCard);
                h.setValue(0, S("LXDH"), buyer.telephone);
            }
            // Counts audited sales of today for this card. A stored bill that is not yet audited
            // does not add to the sum.
            const Decimal today = Decimal::fromVariant(db.scalar(
                S("select sum(M.SL) from XSD_ZB Z,XSD_MX M where Z.ID=M.ID and Z.SFZH=? and M.TSFL=? and Z.SH=? and ")
                    + db.dialect().dateText(S("Z.RQ")) + S("=") + db.dialect().dateText(db.dialect().now()),
                {h.text(S("SFZH")), ephedrine, S("T")}));
            const Decimal now = Decimal::fromVariant(col(d, "ZL"));
            const Decimal two = Decimal::fromInt(2);
            // Exactly two is still allowed. With 1 bought today and 2 on this line the sum is 3,
            // so it is refused and the message offers the remaining 1.
            if (today + now > two) {
                const auto text = [](Decimal v) { return QString::number(v.toDouble(), 'g', 12); };
                const Decimal left = two - today;
                prompter().warn(QStringLiteral("[") + name + QStringLiteral("]属于含麻黄碱类复方制剂,每日限购2") + unit
                                    + QStringLiteral("，实际购买") + text(today + now) + unit + QStringLiteral("。\r") + QStringLiteral("其中：本日购买")
                                    + text(today) + unit + QStringLiteral("，本次购买") + text(now) + unit + QStringLiteral("。\r")
                                    + (left > Decimal() ? QStringLiteral("本次最多允许购买") + text(left) + unit + QStringLiteral("。")
                                                        : QStringLiteral("本日已不能再购买该药品。")),
                                BLL_2::kCheckCaption);
                return false;
            }
        }
        h.setValue(0, S("ID_CFD"), id);
        // The old markup must be saved before it is overwritten, since applyMarkup needs it to
        // take it back out of the lines that stay.
        previousMarkup = m_sale.m_markup;
        m_sale.m_markup = Decimal::fromVariant(col(prescription, "BL"));

        m_sale.m_suspended = true;
        // Goes from the last row up, so a removal does not shift the rows still to be visited.
        for (int row = lines.rowCount() - 1; row >= 0; --row)
            if (cell(lines, row, "YPLX").contains(QStringLiteral("处方药")))
                m.removeLine(row);
        // Taken after the removal and before new lines are added, so the set holds just the lines
        // that stay. Their prices already contain the old markup.
        for (int row = 0; row < lines.rowCount(); ++row)
            if (!cell(lines, row, "YPBM").isEmpty())
                kept.insert(cell(lines, row, "XH"));
        const double fs = doses(h);
        for (const Db::Row &drug : db.select(S("select Y.*,C.ZL from BM_YP Y,CFD_MX C where Y.BM=C.YPBM and C.ID=? order by C.NB"), {id})) {
            // ZL is the quantity for one dose. It goes to XS, while SL holds it times the doses: 3
            // with 7 doses gives XS 3 and SL 21.
            Decimal rest = Decimal::fromVariant(col(drug, "ZL")).rounded(quantityDecimals);
            const QList<BatchAllocation::Batch> batches = BatchAllocation::SaleCandidates(db, m_sale.m_stockDepartment, colText(drug, "BM"));
            int next = 0;
            while (rest > Decimal()) {
                const int current = lines.currentRow();
                // A current line without a drug is filled before a new one is appended, so the
                // bill's open blank line is used up.
                const int row = current >= 0 && current < lines.rowCount() && cell(lines, current, "YPBM").trimmed().isEmpty()
                                    ? current
                                    : m.appendLine();
                lines.setCurrentRow(row);
                m_sale.fillLine(row, drug);
                Decimal placed = rest;
                // No batch is left, so the whole rest goes on this one line and the loop ends. The
                // warehouse is cleared and assigned first because the stock location is looked up
                // for it.
                if (next >= batches.size()) {
                    lines.setValue(row, S("CKBM"), QVariant());
                    m_sale.assignFallbackWarehouse(row, colText(drug, "CCTJ"));
                    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_sale.m_stockDepartment, cell(lines, row, "CKBM"),
                                                                        colText(drug, "BM"), QString(), colText(drug, "HWBH"), 1));
                    lines.setValue(row, S("CBJJ"), drug.number(S("JJ")));
                } else {
                    const BatchAllocation::Batch &b = batches[next++];
                    // A drug is split over batches only with CB_FLAG "A" and a single dose. With a
                    // rest of 10 and batches of 4 and 20, the first line takes 4 and the second 6.
                    // In other cases the whole rest stays on one line.
                    if (b.available <= rest && colText(drug, "CB_FLAG") == QLatin1String("A") && fs <= 1)
                        placed = b.available;
                    m_sale.placeBatch(row, b);
                }
                lines.setValue(row, S("XS"), placed.toDouble());
                // A part of the rest is placed only with a single dose, so the second form needs
                // no multiplication.
                lines.setValue(row, S("SL"), placed == rest ? (rest * Decimal::fromDouble(fs)).rounded(quantityDecimals).toDouble()
                                                            : placed.toDouble());
                // Priced as repricing does; the markup comes once, on every line, below.
                m_sale.repriceLine(row);
                m.priceChain()->SplitQuantityScaled(S("XS"), fs);
                // Rounded to the quantity decimals like the starting value, so the rest comes down
                // to exactly 0 and the loop can end.
                rest = (rest - placed).rounded(quantityDecimals);
            }
        }
    } catch (const Db::Error &e) {
        m_sale.m_suspended = false;
        prompter().error(e.message());
        return false;
    }
    // m_suspended is still set here; applyMarkup clears it after its last line, so the totals have
    // to come after this call.
    applyMarkup(previousMarkup, kept);
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_sale.recalcTotalsOnly();
    return true;
}

// Puts the new markup on every line with a drug. Lines in kept first lose the previous one, or the
// two markups would be stacked; lines new from the prescription have none to lose.
void SaleSourceLines::applyMarkup(Decimal previousMarkup, const QSet<QString> &kept)
{
    BillModel &m = m_sale.model();
    BillRowSet &lines = m.lines();
    if (!m.priceChain())
        return;
    // Every line keeps the price it has (typed or from its source) and takes the markup on it.
    const QString column = [] {
        const QString c = FormDM->GlobalSettings.SJ_GZFS.trimmed().toUpper();
        // The setting may name one of these four price columns; anything else, including an empty
        // setting, falls back to DJ.
        return QStringList{S("DJ"), S("DJ_HS"), S("YJ"), S("YJ_HS")}.contains(c) ? c : S("DJ");
    }();
    const int priceDecimals = FormDM->GlobalSettings.PriceDecimals > 0 ? FormDM->GlobalSettings.PriceDecimals : 4;
    m_sale.m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (cell(lines, row, "YPBM").isEmpty())
            continue;
        lines.setCurrentRow(row);
        Decimal price = dec(lines, row, column.toLatin1().constData());
        const Decimal hundred = Decimal::fromInt(100);
        // Reverses the earlier markup: a price of 11 with a previous markup of 10 becomes 11 * 100
        // / 110 = 10. A previous markup of 0 leaves the price unrounded and unchanged.
        if (!previousMarkup.isZero() && kept.contains(cell(lines, row, "XH")))
            price = (price * hundred / (hundred + previousMarkup)).rounded(priceDecimals);
        lines.setValue(row, column, SalesPricing::WithMarkup(price, m_sale.m_markup, priceDecimals).toDouble());
        // Only lines marked DZ "T" take the bill's discount; for the others 100 means the full
        // price. CalcLinePrice is given no row, hence the setCurrentRow above.
        const double discount = cell(lines, row, "DZ") == QLatin1String("T") ? m_sale.m_discountBasis.toDouble() : 100.0;
        m.priceChain()->CalcLinePrice(S("SJ"), 1, discount, FormDM->GlobalSettings.RT > 0 ? FormDM->GlobalSettings.RT : 0);
    }
    m_sale.m_suspended = false;
}

// Links the bill to the order and copies its lines by WFSL, not by the ordered SL. An empty id
// removes the link and leaves the lines as they are.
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

// A copied sale is no order, so any order link on the header is removed, even when the id is
// empty. The quantity is the full SL of the old lines.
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

// Shared by both copies; quantityColumn names the source column that holds the quantity to place.
// Lines are added to those present. It reports database errors itself, so the callers' handlers
// serve their own select.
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
            // Lines without a drug or with nothing left to deliver are passed over, such as an
            // order line whose WFSL is 0.
            Decimal rest = Decimal::fromVariant(s.value(quantityColumn)).rounded(quantityDecimals);
            if (drug.isEmpty() || rest <= Decimal())
                continue;
            const QList<BatchAllocation::Batch> batches = BatchAllocation::SaleCandidates(
                db, m_sale.m_stockDepartment, drug, {}, BatchAllocation::Policy::ExpiryThenBatch);
            const Db::Row d = db.first(S("select CCTJ,MJSL,HWBH,JXQX,JJ from BM_YP where BM=?"), {drug});
            int next = 0;
            while (rest > Decimal()) {
                const int current = lines.currentRow();
                const int row = current >= 0 && cell(lines, current, "YPBM").trimmed().isEmpty() ? current : m.appendLine();
                lines.setCurrentRow(row);
                for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "JFGZ",
                                      "CB", "ZP", "DZ", "JF"})
                    lines.setValue(row, S(c), col(s, c));
                // These two, like the warehouse hint, location and cost used below, come from the
                // drug's present record and not from the source line, which may hold older values.
                lines.setValue(row, S("MJSL"), col(d, "MJSL"));
                lines.setValue(row, S("JXQX"), col(d, "JXQX"));
                Decimal placed;
                if (next >= batches.size()) {
                    placed = rest;
                    lines.setValue(row, S("XS"), rest.toDouble());
                    lines.setValue(row, S("SL"), (rest * Decimal::fromDouble(fs)).rounded(quantityDecimals).toDouble());
                    // The line gets no batch, so batch number, dates and warehouse are emptied
                    // before a fallback warehouse is chosen. The location lookup needs that
                    // warehouse and so comes after it.
                    for (const char *c : {"SCPH", "SCRQ", "YXQZ", "CKBM"})
                        lines.setValue(row, S(c), QVariant());
                    m_sale.assignFallbackWarehouse(row, colText(d, "CCTJ"));
                    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_sale.m_stockDepartment, cell(lines, row, "CKBM"), drug,
                                                                        QString(), colText(d, "HWBH"), 1));
                    // The drug's purchase price serves as cost only when ALLOW_FKC is on;
                    // otherwise a line without a batch has a cost of 0.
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
                // Written after the batch is placed, so the source's prices are the ones on the
                // line when RecalcSalesLine works out its amounts. The split must run before it,
                // as both start from XS.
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
    // Reached after an error as well: lines copied until then stay, and the totals include them.
    m_sale.m_suspended = false;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_sale.recalcTotalsOnly();
}

// Completes rows that an import has already written, from firstRow to the end; earlier lines are
// untouched. Each row keeps its quantity on one line and is not split over batches.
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
            // The drug code wins over the barcode when a row has both.
            const Db::Row drug = code.isEmpty() ? db.first(S("select * from BM_YP where TM=?"), {barcode})
                                                : db.first(S("select * from BM_YP where BM=?"), {code});
            if (drug.count() == 0)
                continue; // left as imported
            static const std::pair<const char *, const char *> copies[] = {
                {"YPBM", "BM"},   {"YPTM", "TM"},   {"YPMC", "MC"},   {"YPGG", "GG"},     {"JXMC", "JXMC"},
                {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"}, {"YXQX", "YXQX"},   {"JLDW", "JLDW"},
                {"MJSL", "MJSL"}, {"JFGZ", "JFGZ"}, {"CB", "CB_FLAG"}, {"JG", "JG_FLAG"}, {"ZP", "ZP_FLAG"},
                {"DZ", "DZ_FLAG"}, {"JF", "JF_FLAG"}};
            // Overwrites the imported descriptions, so the drug's record decides names, units and
            // flags. YPBM is filled here too for rows that came with a barcode alone.
            for (const auto &[field, source] : copies)
                lines.setValue(row, S(field), col(drug, source));
            lines.setCurrentRow(row);
            const Decimal xs = dec(lines, row, "XS");
            const Decimal packs = dec(lines, row, "JS") + dec(lines, row, "SS");
            // Whichever of XS and JS/SS the import left empty is derived from the other. If both
            // or neither are given, they stay as they are.
            if (xs > Decimal() && packs.isZero())
                chain->SplitQuantityScaled(S("XS"), fs);
            else if (xs.isZero() && packs > Decimal())
                chain->SplitQuantityScaled(S("JS"), fs);
            // Must follow the split, which may only just have produced XS. An imported SL is
            // replaced.
            lines.setValue(row, S("SL"), (dec(lines, row, "XS") * Decimal::fromDouble(fs)).rounded(quantityDecimals).toDouble());
            const Decimal je = dec(lines, row, "JE");
            // Imported amounts take precedence over calculated ones. A JE of 100 with an SE of 13
            // fills an empty HJ with 113; a line without JE is priced from SJ and the bill's
            // discount.
            if (!je.isZero()) {
                if (dec(lines, row, "HJ").isZero())
                    lines.setValue(row, S("HJ"), (je + dec(lines, row, "SE")).rounded(2).toDouble());
            } else {
                chain->CalcLinePrice(S("SJ"), 1, m_sale.m_discountBasis.toDouble(), FormDM->GlobalSettings.RT);
            }
            // The imported batch number is passed on to the search, and the first candidate takes
            // the entire line whatever its available quantity.
            const QList<BatchAllocation::Batch> batches = BatchAllocation::SaleCandidates(
                db, m_sale.m_stockDepartment, colText(drug, "BM"), cell(lines, row, "SCPH").trimmed());
            if (!batches.isEmpty()) {
                m_sale.placeBatch(row, batches.front());
            } else {
                // Without a candidate the cost comes from the drug's record. Unlike
                // copySourceLines, this branch does not empty SCPH, so the imported number is not
                // cleared here.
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
    m_sale.recalcTotalsOnly();
}
