/*
 * Applies promotion rules to a sale: free goods and reductions per drug, a tiered reduction on the
 * whole bill, and bundle lines split into their components. reload has to run first, as it fills
 * the list of rules in force that applyGift and applyBill work from and empties the cache of codes
 * per drug. Kind "0" rules are handled by applyGift for one drug; kind "1" rules by applyBill,
 * which sums the lines by their ZPCX code, filled in by applyGift where it is blank. Added lines
 * are recognised later by ZP and SSYP, so a repeated run updates them instead of adding more.
 */
#include "RetailPromotions.h"

#include "BillModel.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "SalesOutbound.h"

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }
void put(RowSet &set, int row, const char *field, Decimal d) { set.setValue(row, S(field), d.toDouble()); }
// A column absent from the row reads as zero here and as an empty text in colText, so fromRow
// accepts rows that lack some of the columns.
Decimal colDec(const Db::Row &row, const char *name) { return row.has(S(name)) ? Decimal::fromVariant(row.value(S(name))) : Decimal(); }
QString colText(const Db::Row &row, const char *name) { return row.has(S(name)) ? row.text(S(name)).trimmed() : QString(); }

int quantityDecimals() { return FormDM->GlobalSettings.QuantityDecimals; }
// A JD of zero or less counts as not set and gives two decimals.
int amountDecimals() { return FormDM->GlobalSettings.JD > 0 ? FormDM->GlobalSettings.JD : 2; }

bool isGift(const RowSet &lines, int row) { return cell(lines, row, "ZP") == QLatin1String("T"); }

// Only DJ_HS, in any case and with blanks around it, selects that column; every other setting, an
// empty one included, falls back to DJ.
QString priceEntryColumn()
{
    const QString c = FormDM->GlobalSettings.SJ_GZFS.trimmed().toUpper();
    return c == QLatin1String("DJ_HS") ? c : S("DJ");
}

// A missing header or an FS below 1 counts as 1, so multiplying by it never wipes out a quantity.
double doses(const RowSet &h)
{
    const double fs = h.rowCount() > 0 ? h.value(0, S("FS")).toDouble() : 1;
    return fs >= 1 ? fs : 1;
}

} // namespace

namespace RetailRules {

Promotion Promotion::fromRow(const Db::Row &r)
{
    Promotion p;
    p.code = colText(r, "BM");
    p.kind = colText(r, "LX");
    // Only an explicit "0" shuts a customer group out; an empty or missing column lets it in.
    p.forMembers = colText(r, "HYKH") != QLatin1String("0");
    p.forOthers = colText(r, "PTKH") != QLatin1String("0");
    p.thresholdQuantity = colDec(r, "MZSL");
    p.thresholdAmount = colDec(r, "MZJE");
    p.freeQuantity = colDec(r, "ZSSL");
    p.reduction = colDec(r, "ZSJE");
    p.rate = colDec(r, "ZSZK");
    const QString yqfb = colText(r, "YQFB").toUpper();
    p.rateOnReached = yqfb == QLatin1String("T") || yqfb == QLatin1String("1") || yqfb == QLatin1String("TRUE");
    p.giftDrug = colText(r, "ZPBM");
    p.giftQuantity = colDec(r, "ZPSL");
    const char *amounts[3] = {"JE1", "JE2", "JE3"};
    const char *reductions[3] = {"ZS1", "ZS2", "ZS3"};
    for (int i = 0; i < 3; ++i) {
        p.tierAmount[i] = colDec(r, amounts[i]);
        p.tierReduction[i] = colDec(r, reductions[i]);
    }
    // A missing date stays invalid, and inForce then rejects the promotion.
    p.from = r.has(S("QSSJ")) ? r.dateTime(S("QSSJ")) : QDateTime();
    p.to = r.has(S("JZSJ")) ? r.dateTime(S("JZSJ")) : QDateTime();
    p.enabled = colText(r, "QY_FLAG") == QLatin1String("T");
    return p;
}

// A day is added to the end, so an end stored as 10 June 00:00 still covers all of 10 June, up to
// and including 11 June 00:00.
bool Promotion::inForce(const QDateTime &now) const
{
    return enabled && from.isValid() && to.isValid() && now >= from && now <= to.addDays(1);
}

// How many whole times the threshold is met: 7 sold at a threshold of 3 gives 2. Quantity is tried
// first; the amount counts when the quantity threshold is unset or not reached. The tests against
// zero also keep the divisions defined.
int TimesReached(const Promotion &p, Decimal q, Decimal a)
{
    if (p.thresholdQuantity > Decimal() && q >= p.thresholdQuantity)
        return int((q / p.thresholdQuantity).truncated(0).toDouble());
    if (p.thresholdAmount > Decimal() && a >= p.thresholdAmount)
        return int((a / p.thresholdAmount).truncated(0).toDouble());
    return 0;
}

// The result is negative, ready to be written as a line amount, and a rate replaces a fixed
// reduction. With rate 0.1, price 20, threshold 3, two times and amount 140, rateOnReached gives
// -(0.1 * 20 * 3 * 2) = -12, as only the 6 pieces that reached the threshold count; otherwise the
// whole amount gives -14.
Decimal ReductionAmount(const Promotion &p, int times, Decimal amount, Decimal priceWithTax, int decimals)
{
    const Decimal n = Decimal::fromInt(times);
    Decimal je;
    if (p.reduction > Decimal())
        je = -(p.reduction * n).rounded(decimals);
    if (p.rate > Decimal())
        je = p.rateOnReached ? -(p.rate * priceWithTax * p.thresholdQuantity * n).rounded(decimals)
                             : -(amount * p.rate).rounded(decimals);
    return je;
}

// Searches from the third tier down and returns the first one reached, so tiers do not add up and
// are expected in rising order. With amounts 100, 200, 300 and reductions 5, 12, 20, a sum of 250
// gives 12. Tiers with amount zero are skipped, and the result is positive, unlike
// ReductionAmount.
Decimal TierReduction(const Promotion &p, Decimal b)
{
    if (b <= Decimal())
        return Decimal();
    for (int i = 2; i >= 0; --i)
        if (p.tierAmount[i] > Decimal() && b >= p.tierAmount[i])
            return p.tierReduction[i];
    return Decimal();
}

} // namespace RetailRules

using RetailRules::Promotion;

RetailPromotions::RetailPromotions(SalesOutbound &sale) : m_sale(sale) {}

// Both the rules and the cached codes depend on the sale's stock department, so they are dropped
// together. Validity is checked only here: a promotion that ends later stays in use until the next
// reload.
void RetailPromotions::reload()
{
    m_inForce.clear();
    m_codes.clear();
    const QString department = m_sale.stockDepartment();
    try {
        Db::Connection &db = m_sale.model().connection();
        const QDateTime now = DMForm::ServerNow();
        for (const Db::Row &r : db.select(S("select * from BM_ZPCX where (BMBM=? or BMBM=?) and QY_FLAG=? order by BM"),
                                          {S("ALL"), department, S("T")})) {
            Promotion p = Promotion::fromRow(r);
            if (p.inForce(now))
                m_inForce.push_back(std::move(p));
        }
    } catch (const Db::Error &) {
        // Without the table the counter sells at its plain prices.
    }
}

// The pointer leads into m_inForce, so it must not be kept across a reload.
const Promotion *RetailPromotions::find(const QString &code) const
{
    if (code.isEmpty())
        return nullptr;
    for (const Promotion &p : m_inForce)
        if (p.code == code)
            return &p;
    return nullptr;
}

QString RetailPromotions::promotionCodeOf(const QString &drug)
{
    const auto known = m_codes.constFind(drug);
    if (known != m_codes.cend())
        return *known;
    QString code;
    try {
        const Db::Rows rows = m_sale.model().connection().select(
            S("select BMBM,ZPCX from YP_ZPCX where (BMBM=? or BMBM=?) and YPBM=? order by BMBM"),
            {S("ALL"), m_sale.stockDepartment(), drug});
        // "ALL" sorts first: a department's own row overrides it when both exist.
        if (!rows.empty())
            code = colText(rows.size() == 2 && colText(rows.front(), "BMBM") == QLatin1String("ALL") ? rows.back() : rows.front(),
                           "ZPCX");
    } catch (const Db::Error &) {
    }
    // Empty results are cached too, also after a database error, so a drug is looked up once until
    // reload clears the cache.
    m_codes.insert(drug, code);
    return code;
}

// Takes away both forms of gift for the line's drug: free lines of the same drug, and lines of
// another drug whose SSYP names it. Removing lines can shift the row indexes, so a caller must not
// go on using its own; applyGift returns straight after the call.
void RetailPromotions::removeGifts(int row)
{
    BillRowSet &lines = m_sale.model().lines();
    if (row < 0 || row >= lines.rowCount() || isGift(lines, row) || cell(lines, row, "ZPCX").isEmpty())
        return;
    const QString drug = cell(lines, row, "YPBM");
    if (drug.isEmpty())
        return;
    for (int r = lines.rowCount() - 1; r >= 0; --r)
        if (isGift(lines, r) && (cell(lines, r, "YPBM") == drug || cell(lines, r, "SSYP") == drug))
            m_sale.model().removeLine(r);
}

// A negative `row` appends a line first. When the drug cannot be filled in, the line is removed
// again and -1 returned, so no blank line stays in the bill.
int RetailPromotions::fillFromDrug(int row, const QString &drug, const QString &belongsTo, bool gift)
{
    BillModel &model = m_sale.model();
    BillRowSet &lines = model.lines();
    if (row < 0) {
        row = model.appendLine();
        if (row < 0)
            return -1;
    }
    if (!m_sale.fillDrugLine(row, drug)) {
        model.removeLine(row);
        return -1;
    }
    lines.setValue(row, S("SSYP"), belongsTo);
    // ZP is the mark isGift tests, which keeps the line out of the threshold sums in applyGift.
    if (gift) {
        lines.setValue(row, S("JF"), S("F"));
        lines.setValue(row, S("ZP"), S("T"));
        lines.setValue(row, S("DZ"), S("F"));
    }
    return row;
}

void RetailPromotions::applyGift(int row)
{
    BillModel &model = m_sale.model();
    BillRowSet &lines = model.lines();
    if (row < 0 || row >= lines.rowCount() || isGift(lines, row))
        return;
    const QString drug = cell(lines, row, "YPBM");
    if (drug.isEmpty())
        return;
    // A code already on the line is kept; the drug's own code is looked up only for a blank one.
    if (cell(lines, row, "ZPCX").isEmpty()) {
        const QString code = promotionCodeOf(drug);
        if (code.isEmpty())
            return;
        lines.setValue(row, S("ZPCX"), code);
    }
    const Promotion *p = find(cell(lines, row, "ZPCX"));
    if (!p || p->kind != QLatin1String("0") || !p->appliesTo(m_sale.member()))
        return;
    // TimesReached would give 0 for a rule without thresholds, and the branch below would then
    // remove the gifts; leaving here keeps them.
    if ((p->thresholdQuantity + p->thresholdAmount).isZero())
        return;
    // Adds up all sold lines of the drug, not just this one. Gift lines are left out, otherwise
    // the free pieces would count towards their own threshold.
    Decimal q, a;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (cell(lines, r, "YPBM") == drug && !isGift(lines, r)) {
            q += dec(lines, r, "SL");
            a += dec(lines, r, "HJ");
        }
    const int n = RetailRules::TimesReached(*p, q, a);
    // Reached when a quantity is lowered again: gifts granted earlier go.
    if (n == 0) {
        removeGifts(row);
        return;
    }
    const Decimal times = Decimal::fromInt(n);
    const Decimal fs = Decimal::fromDouble(doses(model.header()));
    PriceChain *chain = model.priceChain();
    // The benefit is booked on a separate line of the same drug, told from a gift for another drug
    // by its empty SSYP. A rule with such a benefit never gets to its giftDrug.
    if (p->freeQuantity > Decimal() || p->reduction > Decimal() || p->rate > Decimal()) {
        int gift = -1;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (cell(lines, r, "YPBM") == drug && isGift(lines, r) && cell(lines, r, "SSYP").isEmpty())
                gift = r;
        if (gift < 0) {
            // The new line starts as a copy of the sold one, without the columns that identify or
            // number it. ZP is set after the copy, which would otherwise bring the sold line's own
            // value back.
            QVariantMap kept;
            for (const QString &c : lines.columns())
                if (c != QLatin1String("ID") && c != QLatin1String("XH") && c != QLatin1String("NB"))
                    kept.insert(c, lines.value(row, c));
            gift = model.appendLine();
            if (gift < 0)
                return;
            for (auto it = kept.cbegin(); it != kept.cend(); ++it)
                lines.setValue(gift, it.key(), it.value());
            lines.setValue(gift, S("ZP"), S("T"));
        }
        if (p->freeQuantity > Decimal()) {
            // One free piece reached twice gives XS 2, and SL 6 when FS is 3. The amounts are
            // zero, so the line moves goods but adds nothing to the total.
            const Decimal xs = (p->freeQuantity * times).rounded(quantityDecimals());
            put(lines, gift, "XS", xs);
            put(lines, gift, "SL", (xs * fs).rounded(quantityDecimals()));
            for (const char *c : {"JE", "SE", "HJ"})
                lines.setValue(gift, S(c), 0);
        } else {
            // No goods on this line, only the negative amount; with the tax at zero, JE and HJ are
            // equal.
            lines.setValue(gift, S("XS"), 0);
            lines.setValue(gift, S("SL"), 0);
            const Decimal je = RetailRules::ReductionAmount(*p, n, a, dec(lines, row, "DJ_HS"), amountDecimals());
            put(lines, gift, "JE", je);
            lines.setValue(gift, S("SE"), 0);
            put(lines, gift, "HJ", je);
        }
        lines.setCurrentRow(row);
        return;
    }
    if (p->giftDrug.isEmpty())
        return;
    int gift = -1;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (cell(lines, r, "SSYP") == drug && isGift(lines, r))
            gift = r;
    if (gift < 0) {
        // Prices are set only when the gift line is created; later runs find it by SSYP and change
        // just its quantity.
        gift = fillFromDrug(-1, p->giftDrug, drug, true);
        if (gift < 0) {
            lines.setCurrentRow(row);
            return; // a gift code that is no drug adds nothing
        }
        const QString department = m_sale.stockDepartment();
        lines.setValue(gift, S("ZK"), 100);
        const double retail = BLL_2::DepartmentPrice(department, p->giftDrug, S("LSJ"), BLL_2::DrugNumber(S("LSJ"), p->giftDrug));
        const QString column = priceEntryColumn();
        lines.setValue(gift, column == QLatin1String("DJ") ? S("YJ") : S("YJ_HS"), retail);
        lines.setValue(gift, column, BLL_2::DrugNumber(m_sale.priceColumn(), p->giftDrug));
        // The price chain is given no row, so the cursor has to be on the gift line before it
        // calculates; it returns to the sold line at the end.
        lines.setCurrentRow(gift);
        if (chain)
            chain->CalcLinePrice(S("SJ"), 0, 0, 0);
    }
    const Decimal xs = (p->giftQuantity * times).rounded(quantityDecimals());
    put(lines, gift, "XS", xs);
    put(lines, gift, "SL", (xs * fs).rounded(quantityDecimals()));
    lines.setCurrentRow(gift);
    if (chain)
        chain->RecalcSalesLine(S("XS"), fs.toDouble());
    lines.setCurrentRow(row);
}

// Each rule takes the tier reached by its own lines, and the reductions add up: 12 from one and 5
// from another give a TJE of 17. Once a rule applies to the member, TJE is overwritten even with
// zero, so a reduction no longer earned disappears.
void RetailPromotions::applyBill()
{
    BillRowSet &lines = m_sale.model().lines();
    BillRowSet &h = m_sale.model().header();
    bool any = false;
    Decimal total;
    for (const Promotion &p : m_inForce) {
        if (p.kind != QLatin1String("1") || !p.appliesTo(m_sale.member()))
            continue;
        any = true;
        Decimal b;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (cell(lines, r, "ZPCX") == p.code)
                b += dec(lines, r, "JE");
        total += RetailRules::TierReduction(p, b);
    }
    // Without a bill promotion in force the cashier's own adjustment stands.
    if (any && h.rowCount() > 0)
        put(h, 0, "TJE", total);
}

void RetailPromotions::expandBundle(int row)
{
    BillModel &model = m_sale.model();
    BillRowSet &lines = model.lines();
    if (row < 0 || row >= lines.rowCount() || cell(lines, row, "KB") != QLatin1String("T"))
        return;
    const QString bundle = cell(lines, row, "YPBM");
    // Component lines carry the bundle in SSYP, so a component that is itself a bundle is not
    // split further.
    if (bundle.isEmpty() || !cell(lines, row, "SSYP").isEmpty())
        return;
    Db::Rows components;
    try {
        components = model.connection().select(S("select K.KBBM,K.KBSL,K.KBJG from YP_KB K,BM_YP Y where Y.BM=K.KBBM and K.YPBM=? order by K.XH"),
                                                {bundle});
    } catch (const Db::Error &) {
        return;
    }
    if (components.empty())
        return;
    // Counts all lines of the bundle that belong to no other drug, so two lines of it share one
    // set of component lines.
    Decimal n;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (cell(lines, r, "YPBM") == bundle && cell(lines, r, "SSYP").isEmpty())
            n += dec(lines, r, "SL");
    const Decimal fs = Decimal::fromDouble(doses(model.header()));
    const QString department = m_sale.stockDepartment();
    const QDate date = Db::toDateTime(model.header().value(0, S("RQ"))).date();
    const QString column = priceEntryColumn();
    PriceChain *chain = model.priceChain();
    for (const Db::Row &c : components) {
        const QString code = colText(c, "KBBM");
        int line = -1;
        // A component line from an earlier run is reused, so a changed bundle quantity updates it
        // instead of adding a second one.
        for (int r = 0; r < lines.rowCount(); ++r)
            if (cell(lines, r, "SSYP") == bundle && cell(lines, r, "YPBM") == code)
                line = r;
        if (line < 0) {
            line = fillFromDrug(-1, code, bundle, false);
            if (line < 0)
                continue;
        }
        const Decimal xs = (n * colDec(c, "KBSL")).rounded(quantityDecimals());
        // Both original prices are emptied first, because the code below writes only one of them,
        // and only at a discount of 100.
        lines.setValue(line, S("YJ"), QVariant());
        lines.setValue(line, S("YJ_HS"), QVariant());
        put(lines, line, "XS", xs);
        put(lines, line, "SL", (xs * fs).rounded(quantityDecimals()));
        lines.setCurrentRow(line);
        // The price comes from the first source above zero: the promotion price, then the bundle's
        // own KBJG, then the department price with LSJ as its fallback.
        double price = BLL_2::PromotionPrice(department, code, m_sale.priceColumn(), date);
        if (price > 0) {
            // Must come before the discount is worked out: DZ "F" makes it 100, so the sale's
            // discount is not taken off a promotion price as well.
            lines.setValue(line, S("DZ"), S("F"));
            lines.setValue(line, S("JF"), S("F"));
        } else {
            price = colDec(c, "KBJG").toDouble();
            if (price <= 0)
                price = BLL_2::DepartmentPrice(department, code, m_sale.priceColumn(), BLL_2::DrugNumber(S("LSJ"), code));
        }
        const Decimal discount = cell(lines, line, "DZ") == QLatin1String("T") ? m_sale.discountBasis() : Decimal::fromInt(100);
        put(lines, line, "ZK", discount);
        if (discount == Decimal::fromInt(100))
            lines.setValue(line, column == QLatin1String("DJ") ? S("YJ") : S("YJ_HS"),
                           BLL_2::DepartmentPrice(department, code, S("LSJ"), BLL_2::DrugNumber(S("LSJ"), code)));
        // The price goes in after the discount and the original price, so that the chain
        // calculates from the complete line.
        lines.setValue(line, column, price);
        if (chain)
            chain->CalcLinePrice(S("SJ"), 0, 0, 0);
    }
    lines.setCurrentRow(row);
}
