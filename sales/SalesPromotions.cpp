// The promotions a sale applies inside its totals, at the sales outbound bill and the counter
// alike: the gift of a drug's promotion (the same drug free, another drug free, an amount or a
// rate off), the amount tiers of the bill's promotions, and a bundle's component lines. Each
// works on the current line where a line is concerned; the arithmetic is PromotionRules'.
#include "SalesOutbound.h"

#include "BusinessHelpers.h"
#include "PromotionRules.h"
#include "DataModule.h"

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }
void put(RowSet &set, int row, const char *field, Decimal d) { set.setValue(row, S(field), d.toDouble()); }
Decimal num(const Db::Row &row, const char *name)
{
    // A column missing from the row counts as zero, and text below gives an empty string for it,
    // so callers need not test for the column first.
    return row.has(S(name)) ? Decimal::fromVariant(row.value(S(name))) : Decimal();
}
QString text(const Db::Row &row, const char *name) { return row.has(S(name)) ? row.text(S(name)).trimmed() : QString(); }

int quantityDecimals() { return FormDM->GlobalSettings.QuantityDecimals; }
int amountDecimals() { return FormDM->GlobalSettings.JD; }
// A setting of zero or less means 4 decimals here.
int priceDecimals() { return FormDM->GlobalSettings.PriceDecimals > 0 ? FormDM->GlobalSettings.PriceDecimals : 4; }

QString priceEntryColumn()
{
    // The setting ends up as a column name for writing, so only the four listed prices are let
    // through. The value " dj_hs " becomes DJ_HS; an empty or unknown one becomes DJ.
    const QString c = FormDM->GlobalSettings.SJ_GZFS.trimmed().toUpper();
    static const QStringList allowed{S("DJ"), S("DJ_HS"), S("YJ"), S("YJ_HS")};
    return allowed.contains(c) ? c : S("DJ");
}

Decimal doses(const BillRowSet &h)
{
    // Never less than 1: a missing header, an empty FS or an FS of 0 counts as one dose, so
    // multiplying by it cannot wipe out a quantity.
    const Decimal fs = h.rowCount() > 0 ? Decimal::fromVariant(h.value(0, S("FS"))) : Decimal::fromInt(1);
    return fs >= Decimal::fromInt(1) ? fs : Decimal::fromInt(1);
}

bool isGift(const RowSet &lines, int row) { return cell(lines, row, "ZP") == QLatin1String("T"); }

// Holds the calculations while promotion steps edit lines, and puts the current line back by its
// line number (lines added or removed move the rows).
class Held {
public:
    // The earlier value of the flag is kept, not assumed to be false, so a Held inside another one
    // leaves the calculations suspended when it ends.
    Held(bool &suspended, BillRowSet &lines) : m_flag(suspended), m_was(suspended), m_lines(lines)
    {
        m_flag = true;
        const int row = lines.currentRow();
        if (row >= 0 && row < lines.rowCount())
            m_xh = lines.value(row, S("XH"));
    }
    ~Held()
    {
        // The flag goes back before the row is moved. The line is searched by its XH because its
        // index may have changed; if it was removed, or there was no current line at the start,
        // the current row stays wherever the steps left it.
        m_flag = m_was;
        if (!m_xh.isValid())
            return;
        for (int row = 0; row < m_lines.rowCount(); ++row)
            if (m_lines.value(row, S("XH")) == m_xh) {
                m_lines.setCurrentRow(row);
                return;
            }
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

private:
    bool &m_flag;
    bool m_was;
    BillRowSet &m_lines;
    QVariant m_xh;
};

} // namespace

void SalesOutbound::readPromotions()
{
    // Emptied before anything can fail, so without a department or after a failed query no
    // promotions of an earlier read remain in use.
    m_promotions.clear();
    if (m_stockDepartment.isEmpty())
        return;
    try {
        Db::Connection &db = m_model.connection();
        // The server's time comes with the rows, the first row's for all of them.
        QDateTime now;
        for (Db::Row &r : db.select(S("select *,") + db.dialect().now()
                                        + S(" as VM_NOW from BM_ZPCX where (BMBM=? or BMBM=?) and QY_FLAG=? order by BM"),
                                    {S("ALL"), m_stockDepartment, S("T")})) {
            if (!now.isValid())
                now = Db::toDateTime(r.value(S("VM_NOW")));
            // Only promotions in force at that one server time are kept, which spares the later
            // steps from checking dates again. A promotion that starts or ends during the sale is
            // noticed at the next read.
            if (PromotionRules::Promotion::fromRow(r).inForce(now))
                m_promotions.push_back(std::move(r));
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

const Db::Row *SalesOutbound::activePromotion(const QString &code, const QString &kind) const
{
    // The result points into m_promotions and is valid only until readPromotions fills the list
    // again. Both the code and the kind have to match; nullptr means there is no such promotion in
    // force.
    for (const Db::Row &p : m_promotions)
        if (text(p, "BM") == code && text(p, "LX") == kind)
            return &p;
    return nullptr;
}

bool SalesOutbound::promotionForCustomer(const Db::Row &promotion) const
{
    return PromotionRules::Promotion::fromRow(promotion).appliesTo(m_member);
}

// The department's own entry beats the one for ALL whatever order the rows arrive in: it returns
// at once, while a general entry is only remembered. Without either, the result is empty.
QString SalesOutbound::LinePromotion(Db::Connection &db, const QString &department, const QString &drug)
{
    QString general;
    for (const Db::Row &r : db.select(S("select BMBM,ZPCX from YP_ZPCX where (BMBM=? or BMBM=?) and YPBM=?"),
                                      {S("ALL"), department, drug})) {
        if (text(r, "BMBM") == department && department != QLatin1String("ALL"))
            return text(r, "ZPCX");
        general = text(r, "ZPCX");
    }
    return general;
}

void SalesOutbound::runPromotionSteps()
{
    // An audited bill is never changed. The price chain is checked here for the steps below, which
    // call it without a test of their own. The gift and the bundle steps both start from the
    // current line, which Held restores in between.
    if (m_model.isAudited() || !m_model.priceChain())
        return;
    applyGiftPromotions();
    applyBillPromotion();
    expandBundles();
}

// Works from the current line, which must be a paid line with a promotion code. It finds how often
// the promotion's threshold is reached and then brings the gift line into step: created when
// missing, updated when present, removed when the threshold is no longer met.
void SalesOutbound::applyGiftPromotions()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (row < 0 || row >= lines.rowCount())
        return;
    const QString drug = cell(lines, row, "YPBM");
    const QString code = cell(lines, row, "ZPCX").trimmed();
    if (drug.isEmpty() || isGift(lines, row) || code.isEmpty())
        return;
    const Db::Row *found = activePromotion(code, S("0"));
    if (!found || !promotionForCustomer(*found))
        return;
    const PromotionRules::Promotion p = PromotionRules::Promotion::fromRow(*found);
    if ((p.thresholdQuantity + p.thresholdAmount).isZero())
        return;
    // The threshold is measured over all paid lines of the drug, not the current one alone: lines
    // of 6 and 4 count as 10. Gift lines are left out, or a gift would help to earn the next one.
    Decimal q, a;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (cell(lines, r, "YPBM") == drug && !isGift(lines, r)) {
            q += dec(lines, r, "SL");
            a += dec(lines, r, "HJ");
        }
    const int reached = PromotionRules::TimesReached(p, q, a);
    // Lowering a quantity can undo a promotion already given, so its gift lines have to leave the
    // bill here.
    if (reached == 0) {
        removeGiftLines();
        return;
    }
    const Decimal times = Decimal::fromInt(reached);
    // Taken before the first edit: the writes below must not set off the calculations, and
    // appendLine and the gift's pricing may move the current row.
    Held held(m_suspended, lines);

    if (p.freeQuantity > Decimal() || p.reduction > Decimal() || p.rate > Decimal()) {
        int gift = -1;
        // An existing gift line of the drug is reused, so running the steps after each change
        // updates one line instead of adding another.
        for (int r = 0; r < lines.rowCount() && gift < 0; ++r)
            if (r != row && cell(lines, r, "YPBM") == drug && isGift(lines, r))
                gift = r;
        if (gift < 0) {
            // Not the line's supervision-code key: the codes belong to the goods paid for, and
            // removing the gift would take them along.
            QVariantMap copy;
            for (const QString &c : lines.columns())
                if (c != QLatin1String("ID") && c != QLatin1String("XH") && c != QLatin1String("UID"))
                    copy.insert(c, lines.value(row, c));
            gift = m_model.appendLine();
            for (auto it = copy.cbegin(); it != copy.cend(); ++it)
                lines.setValue(gift, it.key(), it.value());
            // Set after the copy, because the copied ZP is that of the paid line. From here on the
            // line is left out of the threshold sums.
            lines.setValue(gift, S("ZP"), S("T"));
        }
        if (p.freeQuantity > Decimal()) {
            // Reaching the promotion 2 times with 1 free each gives XS 2, and with 3 doses SL 6.
            // The amounts are zeroed because the goods are free.
            const Decimal xs = times * p.freeQuantity;
            put(lines, gift, "XS", xs);
            put(lines, gift, "SL", (xs * doses(m_model.header())).rounded(quantityDecimals()));
            for (const char *c : {"JE", "SE", "HJ"})
                put(lines, gift, c, Decimal());
        } else {
            // An amount or rate off is carried by a line without quantity: only JE and HJ hold the
            // reduction, with no tax. The price handed to ReductionAmount is the buying line's
            // DJ_HS, not one of the gift line.
            put(lines, gift, "XS", Decimal());
            put(lines, gift, "SL", Decimal());
            const Decimal je = PromotionRules::ReductionAmount(p, reached, a, dec(lines, row, "DJ_HS"), amountDecimals());
            put(lines, gift, "JE", je);
            put(lines, gift, "SE", Decimal());
            put(lines, gift, "HJ", je);
        }
        return;
    }

    const QString giftCode = p.giftDrug;
    if (giftCode.isEmpty())
        return;
    Db::Row giftDrug;
    try {
        giftDrug = m_model.connection().first(S("select * from BM_YP where BM=?"), {giftCode});
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    if (giftDrug.count() == 0)
        return;
    int gift = -1;
    // SSYP is part of the match, so when two bought drugs give the same gift, each keeps its own
    // gift line.
    for (int r = 0; r < lines.rowCount() && gift < 0; ++r)
        if (cell(lines, r, "YPBM") == giftCode && cell(lines, r, "SSYP") == drug && isGift(lines, r))
            gift = r;
    // Batch, price and flags are set only when the line is created. Later runs change just the
    // quantities and amounts below, so a batch changed by hand on the gift line is kept.
    if (gift < 0) {
        gift = m_model.appendLine();
        fillLine(gift, giftDrug);
        lines.setValue(gift, S("SSYP"), drug);
        lines.setValue(gift, S("JF"), S("F"));
        lines.setValue(gift, S("ZP"), S("T"));
        lines.setValue(gift, S("DZ"), S("F"));
        placeFirstBatch(gift, giftDrug);
        put(lines, gift, "ZK", Decimal::fromInt(100));
        const QString column = priceEntryColumn();
        const double retail = BLL_2::DepartmentPrice(m_stockDepartment, giftCode, S("LSJ"), giftDrug.number(S("LSJ")));
        // The retail price goes into the original price that pairs with the entry column: YJ for
        // DJ, YJ_HS for DJ_HS. When the entry column is itself YJ or YJ_HS, it gets its value from
        // the next statement only.
        if (column == QLatin1String("DJ"))
            lines.setValue(gift, S("YJ"), retail);
        else if (column == QLatin1String("DJ_HS"))
            lines.setValue(gift, S("YJ_HS"), retail);
        lines.setValue(gift, column, giftDrug.has(m_priceColumn) ? giftDrug.value(m_priceColumn) : QVariant(0));
        // The gift line has to be current before the chain is called, since CalcLinePrice is not
        // told which row to price. Held moves back to the buying line afterwards.
        lines.setCurrentRow(gift);
        m_model.priceChain()->CalcLinePrice(S("SJ"), 0, 0, 0);
    }
    const Decimal xs = times * p.giftQuantity;
    put(lines, gift, "XS", xs);
    put(lines, gift, "SL", (xs * doses(m_model.header())).rounded(quantityDecimals()));
    // Zeroed after the pricing, so the gift ends free of charge whatever amounts the chain worked
    // out.
    for (const char *c : {"JE", "SE", "HJ"})
        put(lines, gift, c, Decimal());
}

// Removes the gifts that belong to the current line's drug, under the same conditions on that line
// as applyGiftPromotions. Paid lines are never removed.
void SalesOutbound::removeGiftLines()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (row < 0 || row >= lines.rowCount())
        return;
    const QString drug = cell(lines, row, "YPBM");
    const QString code = cell(lines, row, "ZPCX").trimmed();
    if (drug.isEmpty() || isGift(lines, row) || code.isEmpty())
        return;
    // The gift of another drug carries the buying drug in SSYP; it goes with the gift of the
    // same drug, or it would stay on the bill free of charge.
    QString otherGift;
    if (const Db::Row *p = activePromotion(code, S("0")))
        otherGift = text(*p, "ZPBM");
    Held held(m_suspended, lines);
    // Runs from the last row up, so a removal shifts only rows already visited. The index of the
    // buying line also stays right until the loop has passed it.
    for (int r = lines.rowCount() - 1; r >= 0; --r) {
        if (r == row || !isGift(lines, r))
            continue;
        const QString other = cell(lines, r, "YPBM");
        if (other == drug || (!otherGift.isEmpty() && other == otherGift && cell(lines, r, "SSYP") == drug))
            m_model.removeLine(r);
    }
}

// Adds up the reductions of the kind 1 promotions open to this member and writes the sum to the
// header's TJE.
void SalesOutbound::applyBillPromotion()
{
    BillRowSet &lines = m_model.lines();
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return;
    bool any = false;
    Decimal reduction;
    for (const Db::Row &row : m_promotions) {
        const PromotionRules::Promotion p = PromotionRules::Promotion::fromRow(row);
        if (p.kind != QLatin1String("1") || !p.appliesTo(m_member))
            continue;
        any = true;
        // Each promotion counts only the lines that carry its code: lines of 60 and 50 under one
        // code are measured as 110, and lines of other promotions add nothing.
        Decimal a;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (cell(lines, r, "ZPCX").trimmed() == p.code)
                a += dec(lines, r, "JE");
        reduction += PromotionRules::TierReduction(p, a);
    }
    // Without a reduction promotion of the department the reduction stays as typed.
    if (!any)
        return;
    Held held(m_suspended, lines);
    // Once one promotion applies to the member, TJE belongs to this step: a typed value is
    // replaced, even by a sum of 0.
    put(h, 0, "TJE", reduction.rounded(2));
}

void SalesOutbound::placeFirstBatch(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    const QString code = drug.text(S("BM"));
    QList<BatchAllocation::Batch> batches;
    try {
        batches = BatchAllocation::SaleCandidates(m_model.connection(), m_stockDepartment, code);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // The first candidate is taken. With no stock, or after a failed query whose message has been
    // shown, the line falls through to a warehouse and location without a batch.
    if (!batches.isEmpty()) {
        placeBatch(row, batches.first());
        return;
    }
    // Must come before the stock location, which is looked up with the CKBM read back from the
    // line.
    assignFallbackWarehouse(row, text(drug, "CCTJ"));
    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, cell(lines, row, "CKBM"), code, cell(lines, row, "SCPH"),
                                                       text(drug, "HWBH"), 2));
    // A line without a batch gets the drug's own JJ as cost only when ALLOW_FKC is set; otherwise
    // its cost is 0.
    lines.setValue(row, S("CBJJ"), FormDM->GlobalSettings.ALLOW_FKC ? drug.value(S("JJ")) : QVariant(0));
}

// Brings a bundle's component lines into step with the bundle line. Only a current line with KB at
// T is expanded; components not yet on the bill are added, the others are updated in place.
void SalesOutbound::expandBundles()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (row < 0 || row >= lines.rowCount() || cell(lines, row, "KB") != QLatin1String("T"))
        return;
    const QString drug = cell(lines, row, "YPBM");
    Db::Rows components;
    try {
        components = m_model.connection().select(
            S("select Y.*,K.KBSL,K.KBJG from BM_YP Y,YP_KB K where Y.BM=K.KBBM and K.YPBM=? order by K.XH"), {drug});
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    if (drug.isEmpty() || components.empty())
        return;
    Decimal sold;
    // All lines of the bundle count, so the same bundle entered twice drives one set of component
    // lines.
    for (int r = 0; r < lines.rowCount(); ++r)
        if (cell(lines, r, "YPBM") == drug)
            sold += dec(lines, r, "SL");
    Held held(m_suspended, lines);
    PriceChain *chain = m_model.priceChain();
    const Decimal fs = doses(m_model.header());
    const QString column = priceEntryColumn();
    const QDate date = Db::toDateTime(m_model.header().value(0, S("RQ"))).date();
    for (const Db::Row &c : components) {
        const QString code = c.text(S("BM"));
        int line = -1;
        // A component is recognised by its own code together with the bundle's in SSYP. The same
        // drug sold by itself on the bill is therefore not touched.
        for (int r = 0; r < lines.rowCount() && line < 0; ++r)
            if (cell(lines, r, "SSYP") == drug && cell(lines, r, "YPBM") == code)
                line = r;
        if (line < 0) {
            line = m_model.appendLine();
            fillLine(line, c);
            lines.setValue(line, S("SSYP"), drug);
            placeFirstBatch(line, c);
        }
        const double defaultRate = FormDM->GlobalSettings.RT;
        const double rate = c.number(S("RT"));
        // The drug's own rate wins. A drug at 0 with a default of 13 gets 13; with no default
        // above zero it stays 0.
        lines.setValue(line, S("RT"), rate == 0 && defaultRate > 0 ? defaultRate : rate);
        // Both original prices are cleared first, because further down they are refilled only for
        // a line at discount 100 and an old value would otherwise remain.
        lines.setValue(line, S("YJ"), QVariant());
        lines.setValue(line, S("YJ_HS"), QVariant());
        const Decimal xs = (sold * num(c, "KBSL")).rounded(quantityDecimals());
        put(lines, line, "XS", xs);
        put(lines, line, "SL", (xs * fs).rounded(quantityDecimals()));
        lines.setValue(line, S("DJ_LSJ"), c.value(S("LSJ")));
        lines.setValue(line, S("DJ_ZDJ"), c.value(S("ZDJ")));
        lines.setValue(line, S("DJ_ZGJ"), c.value(S("ZGJ")));
        lines.setCurrentRow(line);
        chain->setRatio(fs.toDouble());
        // A price this customer paid before takes precedence: the line is only recalculated from
        // its quantity, and the search for a price below is skipped.
        if (m_lastPrices && lastCustomerPrice(line) > 0) {
            chain->RecalcSalesLine(S("XS"), fs.toDouble());
            continue;
        }
        // The wholesale bill prices a component at its bundle price before the dated promotion;
        // the counter takes the promotion first.
        const auto promotionPrice = [&] {
            // Finding a price also turns DZ and JF to F on the line, so this is called only at the
            // point where the promotion price would be used.
            const Decimal p = Decimal::fromDouble(BLL_2::PromotionPrice(m_stockDepartment, code, m_priceColumn, date));
            if (p > Decimal()) {
                lines.setValue(line, S("DZ"), S("F"));
                lines.setValue(line, S("JF"), S("F"));
            }
            return p;
        };
        Decimal price = m_counter.on ? promotionPrice() : num(c, "KBJG");
        // With a bundle price of 8 and a promotion price of 7, the wholesale bill takes 8 and the
        // counter 7. If the first choice is zero the other is tried, then the department's price,
        // then the drug's LSJ.
        if (price <= Decimal())
            price = m_counter.on ? num(c, "KBJG") : promotionPrice();
        if (price <= Decimal())
            price = Decimal::fromDouble(BLL_2::DepartmentPrice(m_stockDepartment, code, m_priceColumn, 0));
        if (price <= Decimal())
            price = num(c, "LSJ");
        // Read only now, because a promotion price found above has set DZ to F, which fixes the
        // discount at 100.
        const Decimal discount = cell(lines, line, "DZ") == QLatin1String("T") ? m_discountBasis : Decimal::fromInt(100);
        put(lines, line, "ZK", discount);
        if (discount == Decimal::fromInt(100)) {
            const double retail = BLL_2::DepartmentPrice(m_stockDepartment, code, S("LSJ"), c.number(S("LSJ")));
            if (column == QLatin1String("DJ"))
                lines.setValue(line, S("YJ"), retail);
            else if (column == QLatin1String("DJ_HS"))
                lines.setValue(line, S("YJ_HS"), retail);
        }
        // The price is written to the configured entry column with the markup applied, and only
        // then is the chain asked to work out the rest of the current line.
        put(lines, line, column.toLatin1().constData(), SalesPricing::WithMarkup(price, m_markup, priceDecimals()));
        chain->CalcLinePrice(S("SJ"), 0, 0, 0);
    }
}
