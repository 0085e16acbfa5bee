/*
 * Gives the sales order bill its behaviour on top of the shared bill model: pricing lines for a
 * customer, checking the order before it is saved, and reserving its goods when it is audited.
 * Kind() hands over a table of hooks, and the editing hooks find the SalesOrder object parented to
 * the model. Customer and sale type settle the price column, the stock department settles whose
 * prices and stock apply, and both must be known before a line is priced. Changes that run over
 * several lines raise m_suspended, so the totals are summed once at the end.
 */
#include "SalesOrder.h"
#include "BillDepartment.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GspGates.h"
#include "PartnerBalances.h"
#include "ReportVariables.h"
#include "Rights.h"
#include "Rounding.h"
#include "SalesOutbound.h"
#include "StockPosting.h"

namespace {

// Besides being the bill's code, this is the settings section under which the last sale type is
// remembered, so changing it would also lose that stored choice.
const QString kKind = QStringLiteral("XDD");
const QString kCaption = BLL_2::kCheckCaption; // "提示："

// For ASCII names such as columns and settings. Chinese text has to go through QStringLiteral or
// fromUtf8, since Latin-1 would garble it.
QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// A column the row does not carry gives empty text, so callers may pass the empty row of a failed
// lookup and need no check of their own.
QString colText(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c).toString().trimmed() : QString();
}
// As colText, but keeps the value's type; a missing column gives an invalid QVariant, which blanks
// the field it is written to.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }

// The column into which a looked-up price is written. The setting is trimmed, upper-cased and
// matched against four names because it is used directly as a field name: " dj_hs" gives DJ_HS,
// while a blank or unknown value gives DJ.
QString priceEntryColumn()
{
    const QString c = FormDM->GlobalSettings.SJ_GZFS.trimmed().toUpper();
    static const QStringList allowed{S("DJ"), S("DJ_HS"), S("YJ"), S("YJ_HS")};
    return allowed.contains(c) ? c : S("DJ");
}

// The drug's own rate wins unless it is 0. With a global RT of 13, a drug rate of 0 gives 13 and a
// drug rate of 9 stays 9; if the global rate is not positive either, the result is 0.
double defaultRate(double drugRate)
{
    const double fallback = FormDM->GlobalSettings.RT;
    return drugRate == 0 && fallback > 0 ? fallback : drugRate;
}

} // namespace

// The lambdas capture nothing, because one kind serves every order opened; each finds its object
// through of() and does nothing when there is none. In the check hooks a return of true means
// refused.
BillKind SalesOrder::Kind()
{
    BillKind k;
    k.code = kKind;
    k.caption = QStringLiteral("销售订货单");
    k.hasSettlement = true;
    k.hasTraceCodes = false;
    k.approvalCentre = true;
    k.priceSide = PriceChain::Side::Sales;
    // The advance once used by settlement bills (WJS below YJS) keeps the order audited.
    k.settledAmounts = {S("YJS"), S("WJS")};
    k.headerDefaults = [](BillModel &m) {
        if (SalesOrder *o = of(m))
            o->opened();
    };
    // New and stored orders share one hook; opened() tells them apart with isNew().
    k.afterOpen = k.headerDefaults;
    // The settlement rows open after the header's defaults: the first line brings the row of
    // the default method.
    k.lineDefaults = [](BillModel &m, int) {
        SalesOrder *o = of(m);
        // The empty-rows test limits this to the first time: once a settlement row exists, adding
        // further lines leaves it as it is.
        if (o && m.settlements().isOpen() && m.settlements().rowCount() == 0 && !m.header().text(S("JSFSBM")).isEmpty())
            o->settlementMethodChanged();
    };
    ForwardEditHooks<SalesOrder>(k, {&SalesOrder::headerText, &SalesOrder::headerChanged, &SalesOrder::lineText,
                                     &SalesOrder::lineChanged, &SalesOrder::recalcTotals});
    k.checkSave = [](BillModel &m) {
        SalesOrder *o = of(m);
        return o && o->saveRefused();
    };
    // Un-auditing an order that has delivered part of its goods would hand the delivered part
    // back to the reservation row as well, counting it as available twice.
    k.checkAudit = [](BillModel &m, bool audit) {
        // Auditing itself needs no check here; only taking the audit back can clash with
        // deliveries.
        if (audit)
            return false;
        try {
            if (PartlyDelivered(m.connection(), m.billId())) {
                prompter().warn(QStringLiteral("该订单已部分发货，不能取消审核！"), kCaption);
                return true;
            }
        } catch (const Db::Error &e) {
            // A failed query also refuses: without an answer, the order has to be taken as
            // possibly delivered.
            BLL_2::MessageBoxWithReason(QStringLiteral("取消审核失败！"), e.message(), kCaption, BLL_2::MB_ICONERROR);
            return true;
        }
        return false;
    };
    k.post = [](const BillPosting &p) {
        // The same rule inside the transaction, on the rows as they are now.
        if (!p.audit && PartlyDelivered(p.db, p.bill.billId()))
            throw Db::Error(QStringLiteral("该订单已部分发货，不能取消审核！"));
        PostReservation(p.db, p.bill.header(), p.bill.lines(), p.audit);
    };
    return k;
}

// Works because the constructor makes the order a direct child of its model; with another parent
// every editing hook would silently do nothing.
SalesOrder *SalesOrder::of(BillModel &model) { return model.findChild<SalesOrder *>(QString(), Qt::FindDirectChildrenOnly); }

SalesOrder::SalesOrder(BillModel &model, Services services)
    : QObject(&model), m_model(model), m_services(std::move(services))
{
    if (PriceChain *chain = m_model.priceChain())
        chain->setQuantityEventName(S("SL_XD"));
    m_wholesaleAllowed = !DMForm::LacksOtherRight(false, S("CanUsePFJ"));
    // The remembered sale type is restored only for an operator who may use the wholesale price;
    // others keep the member's initial type, whatever the settings hold.
    if (m_wholesaleAllowed && FormDM->DefaultIni) {
        const QString type = FormDM->DefaultIni->ReadString(kKind, S("LX")).trimmed();
        if (!type.isEmpty())
            m_saleType = type;
    }
}

void SalesOrder::writeSettings() const
{
    if (FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(kKind, S("LX"), m_saleType);
}

// ---- header ---------------------------------------------------------------------------------

void SalesOrder::opened()
{
    BillRowSet &h = m_model.header();
    // Cleared before anything is read, so that if the customer query fails below, no balance or
    // business scope of an earlier bill remains.
    m_balances = {};
    m_customerScope.clear();
    m_discountBasis = Decimal::fromInt(100);
    departmentChanged();
    if (m_model.isNew()) {
        h.setValue(0, S("ZDZK"), 100);
        h.setValue(0, S("LX"), m_saleType);
        if (h.text(S("JSFSBM")).isEmpty())
            h.setValue(0, S("JSFSBM"), FormDM->GlobalSettings.JSFS);
        const QString customer = SalesOutbound::DefaultCustomer(m_model.connection());
        if (!customer.isEmpty())
            applyCustomer(customer, false);
    } else {
        // A stored order only has its customer read back. Going through applyCustomer would
        // overwrite the saved department and salesperson and reprice the lines.
        m_discountBasis = Decimal::fromVariant(h.value(0, S("ZDZK")));
        try {
            readCustomer(m_model.connection().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))}));
        } catch (const Db::Error &) {
        }
        if (m_model.lines().rowCount() > 0)
            recalcTotals();
    }
}

// Derives balances, business scope and price column from a BM_WLDW row. It writes nothing to the
// header or the lines, so a caller that changes the price column has to call repriceLines
// afterwards.
void SalesOrder::readCustomer(const Db::Row &c)
{
    m_balances = {};
    m_customerScope = colText(c, "JYFW");
    // No customer: the sale type alone picks the price column, and the empty scope lets lookupDrug
    // accept every drug category.
    if (c.count() == 0) {
        m_priceColumn = m_saleType == QStringLiteral("批发") ? S("PFJ") : S("LSJ");
        return;
    }
    m_balances.advance = c.number(S("YUSYE"));
    m_balances.receivable = c.number(S("YINSYE"));
    m_balances.payable = c.number(S("YINFYE"));
    // Partners with DWLX 3 bring their own discount and price field, so the sale type has no say
    // in their price. A SYZK of 0 counts as not set and becomes 100; a SYZK of 95 is used as 95.
    if (c.integer(S("DWLX")) == 3) {
        const Decimal discount = Decimal::fromVariant(col(c, "SYZK"));
        m_discountBasis = discount.isZero() ? Decimal::fromInt(100) : discount;
        m_priceColumn = BLL_2::PriceFieldOfCaption(colText(c, "SYJG"), S("LSJ"));
    } else {
        m_priceColumn = m_saleType == QStringLiteral("批发") ? S("PFJ") : S("LSJ");
    }
}

// Takes over a customer with everything that depends on it, and returns true only when one was
// applied. With `typed` the text may also be part of the JP, DH or SJ column and a miss is
// reported; without it only the exact code counts and a miss is silent.
bool SalesOrder::applyCustomer(const QString &rawText, bool typed)
{
    BillRowSet &h = m_model.header();
    const QString value = rawText.trimmed();
    if (h.rowCount() == 0 || value.isEmpty())
        return false;
    m_discountBasis = Decimal::fromInt(100);
    Db::Connection &db = m_model.connection();
    const Db::Dialect &d = db.dialect();
    Db::Rows found;
    try {
        QString sql = S("select * from BM_WLDW where (BM=?");
        Db::Params params{value};
        if (typed) {
            // Escaping makes a typed % or _ match itself; only the two outer % are wildcards, so
            // "ab" finds it anywhere in the column.
            const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
            sql += S(" or ") + d.likeCaseless(S("JP")) + S(" or ") + d.likeCaseless(S("DH")) + S(" or ")
                   + d.likeCaseless(S("SJ"));
            params << pattern << pattern << pattern;
        }
        // The bracket closes the whole OR group first. Without it the QY_FLAG condition would bind
        // to the last alternative only, and disabled customers would be found through the others.
        sql += S(") and QY_FLAG=? order by BM");
        params << S("T");
        found = db.select(sql, params);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (found.empty()) {
        if (!typed)
            return false;
        prompter().warn(QStringLiteral("无符合条件的客户！"), kCaption);
        // Nothing matched, so the previous customer must not stay beside the failed input.
        // Department and salesperson go back to the session's operator, and the empty row resets
        // balances, scope and price column.
        h.setValue(0, S("DWBM"), QVariant());
        h.setValue(0, S("DWMC"), QVariant());
        h.setValue(0, S("BMBM"), FormDM->SessionOperator.Department);
        h.setValue(0, S("JBRBM"), FormDM->SessionOperator.Code);
        h.setValue(0, S("JBRMC"), FormDM->SessionOperator.Name);
        departmentChanged();
        readCustomer(Db::Row());
        return false;
    }
    std::size_t pick = 0;
    if (found.size() > 1 && m_services.choosePartnerMatch) {
        bool cancelled = false;
        const int chosen = m_services.choosePartnerMatch(found, cancelled);
        pick = chosen >= 0 && std::size_t(chosen) < found.size() ? std::size_t(chosen) : 0;
    }
    const Db::Row &c = found[pick];
    const QString code = colText(c, "BM");
    // Asked before the first header write, so a blocked buyer's code, name, department and
    // salesperson never reach the order. The order's own date counts, not today's.
    if (DMForm::BuyerBlocked(code, 1, Db::toDateTime(h.value(0, S("RQ"))).date()))
        return false;
    h.setValue(0, S("DWBM"), code);
    h.setValue(0, S("DWMC"), colText(c, "MC"));
    const QString department = colText(c, "LLBM");
    h.setValue(0, S("BMBM"), department.isEmpty() ? FormDM->SessionOperator.Department : department);
    // Must follow the write of BMBM, from which the stock department is derived, and precede
    // repriceLines, which looks prices up in that department.
    departmentChanged();
    const QString person = colText(c, "LLR");
    h.setValue(0, S("JBRBM"), person.isEmpty() ? FormDM->SessionOperator.Code : person);
    try {
        h.setValue(0, S("JBRMC"), db.scalar(S("select MC from BM_YG where BM=?"), {h.text(S("JBRBM"))}).toString().trimmed());
    } catch (const Db::Error &) {
    }
    // The order matters: readCustomer sets the price column that repriceLines then uses for the
    // lines already entered.
    readCustomer(c);
    repriceLines();
    return true;
}

// Caches the stock department belonging to the header's department. linePrice and lookupDrug rely
// on the cached code, so whoever writes BMBM has to call this afterwards.
void SalesOrder::departmentChanged()
{
    m_stockDepartment = ReadBillDepartment(m_model, false).stockCode;
}

// Mirrors the header's settlement method into the settlement rows. An audited order, closed rows
// or a blank method leave everything as it is.
void SalesOrder::settlementMethodChanged()
{
    BillRowSet &h = m_model.header();
    BillRowSet &rows = m_model.settlements();
    if (h.rowCount() == 0 || m_model.isAudited() || !rows.isOpen())
        return;
    const QString method = h.text(S("JSFSBM")).trimmed();
    if (method.isEmpty())
        return;
    Db::Row m;
    try {
        m = m_model.connection().first(S("select * from BM_JSFS where BM=?"), {method});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return;
    }
    h.setValue(0, S("JSFSMC"), colText(m, "MC"));
    // The order uses a single settlement row: the first one is overwritten when the method
    // changes, and one is appended only if there is none.
    const int row = rows.rowCount() > 0 ? 0 : rows.appendRow();
    rows.setValue(row, S("ID"), m_model.billId());
    rows.setValue(row, S("XH"), 1);
    for (const char *c : {"BM", "MC", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC"})
        rows.setValue(row, S(c), col(m, c));
    // The row's amount is the order's advance. headerChanged repeats this copy when YJS is edited,
    // which keeps the two equal.
    rows.setValue(row, S("JSJE"), h.value(0, S("YJS")));
}

void SalesOrder::setWholeDiscount(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Text that is not a number falls back to 100, the value for no discount: "95" gives 95, "abc"
    // or an empty entry gives 100.
    m_model.header().setValue(0, S("ZDZK"), ok ? DMForm::RoundMoney(QStringLiteral("整单折扣"), v) : 100.0);
    headerChanged(S("ZDZK"));
}

// Returning false keeps the typed text out of the field, because the handler has already stored
// its own value. For DWBM the text may be a search term, which must not end up as the customer
// code.
bool SalesOrder::headerText(const QString &field, QVariant &value)
{
    if (field == QLatin1String("DWBM")) {
        applyCustomer(value.toString(), true);
        return false;
    }
    if (field == QLatin1String("ZDZK")) {
        setWholeDiscount(value.toString());
        return false;
    }
    return true;
}

void SalesOrder::headerChanged(const QString &field)
{
    BillRowSet &h = m_model.header();
    if (field == QLatin1String("BMBM")) {
        // The salesperson is dropped with the old department. saveRefused insists on JBRBM, so a
        // new one has to be chosen before saving.
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
        departmentChanged();
    } else if (field == QLatin1String("JBRBM")) {
        try {
            h.setValue(0, S("JBRMC"), m_model.connection().scalar(S("select MC from BM_YG where BM=?"), {h.text(S("JBRBM"))}).toString().trimmed());
        } catch (const Db::Error &) {
        }
    } else if (field == QLatin1String("JSFSBM")) {
        settlementMethodChanged();
    } else if (field == QLatin1String("YJS")) {
        if (m_model.settlements().rowCount() > 0)
            m_model.settlements().setValue(0, S("JSJE"), h.value(0, S("YJS")));
    } else if (field == QLatin1String("LX")) {
        m_saleType = h.text(S("LX"));
        // The sale type can change the price column, so the customer is evaluated again before the
        // lines are repriced.
        readCustomer(m_model.connection().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))}));
        repriceLines();
    } else if (field == QLatin1String("ZDZK")) {
        m_discountBasis = dec(h, 0, "ZDZK");
        BillRowSet &lines = m_model.lines();
        PriceChain *chain = m_model.priceChain();
        // recalcTotals returns at once while this is set, so the header is not summed again for
        // each line; the single call after the loop does it.
        m_suspended = true;
        for (int row = 0; row < lines.rowCount(); ++row) {
            // Drugs not open to discounts keep their ZK, so the whole-order discount affects only
            // part of a mixed order.
            if (cell(lines, row, "DZ") != QLatin1String("T"))
                continue;
            // The price chain is given no row number and works on the current row, so this has to
            // come before CalcLinePrice.
            lines.setCurrentRow(row);
            lines.setValue(row, S("ZK"), m_discountBasis.toDouble());
            chain->CalcLinePrice(S("ZK_XS"), 0, 0, 0);
        }
        m_suspended = false;
        recalcTotals();
    }
}

// ---- lines ----------------------------------------------------------------------------------

double SalesOrder::linePrice(const QString &drug) const
{
    // The order's date decides whether a promotion applies, so an order dated last week is priced
    // with last week's promotions. A promotion price of 0 means there is none, and the
    // department's price is used.
    const QDate date = Db::toDateTime(m_model.header().value(0, S("RQ"))).date();
    const double promotion = BLL_2::PromotionPrice(m_stockDepartment, drug, m_priceColumn, date);
    return promotion != 0 ? promotion : BLL_2::DepartmentPrice(m_stockDepartment, drug, m_priceColumn, 0);
}

// Looks the price up afresh, replacing one typed by hand, and lets the chain work out the rest of
// the line. RT and ZK should already be in the row.
void SalesOrder::priceLine(int row)
{
    BillRowSet &lines = m_model.lines();
    lines.setCurrentRow(row);
    lines.setValue(row, priceEntryColumn(), linePrice(cell(lines, row, "YPBM")));
    m_model.priceChain()->CalcLinePrice(S("SJ"), 0, 0, 0);
}

void SalesOrder::repriceLines()
{
    BillRowSet &lines = m_model.lines();
    // An audited order keeps the prices it was audited with.
    if (!m_model.priceChain() || m_model.isAudited())
        return;
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (!cell(lines, row, "YPBM").isEmpty())
            priceLine(row);
    m_suspended = false;
    recalcTotals();
}

void SalesOrder::copyDrugColumns(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    static const std::pair<const char *, const char *> copies[] = {
        {"YPBM", "BM"},     {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},       {"JXMC", "JXMC"},
        {"CDMC", "CDMC"},   {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"},   {"YXQX", "YXQX"},     {"JLDW", "JLDW"},
        {"MJSL", "MJSL"},   {"JFGZ", "JFGZ"},   {"JF", "JF_FLAG"},  {"ZP", "ZP_FLAG"},    {"DZ", "DZ_FLAG"},
        {"CB", "CB_FLAG"},  {"DJ_LSJ", "LSJ"},  {"DJ_ZDJ", "ZDJ"}};
    // A column missing from the drug row blanks its field, so nothing of a drug entered earlier on
    // the line survives.
    for (const auto &[field, source] : copies)
        lines.setValue(row, S(field), col(drug, source));
}

// Fills the current line if it has no drug yet, otherwise appends one, so copying into a new order
// does not leave its blank first line behind.
int SalesOrder::targetLine()
{
    BillRowSet &lines = m_model.lines();
    const int current = lines.currentRow();
    if (current >= 0 && cell(lines, current, "YPBM").trimmed().isEmpty())
        return current;
    return m_model.appendLine();
}

// Puts a drug on a line with quantity 1 and its price. `exact` is for a code already known;
// otherwise the text is a search, and a failure after the query returns the focus to the entry. A
// refusal leaves the line unchanged.
bool SalesOrder::lookupDrug(int row, const QString &rawText, bool exact)
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (row < 0 || row >= lines.rowCount() || BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    const QString text = rawText.trimmed();
    Db::Connection &db = m_model.connection();
    Db::Rows found;
    try {
        // The left join keeps drugs without stock rows, with KYSL null. PostReservation's rows are
        // part of the sum: batches with 20 available and a reservation row of -5 show 15.
        QString sql = S("select Y.*,K.SL as KYSL from BM_YP Y left join (select YPBM,sum(KYSL) as SL from KC_KCDTB "
                        "where BMBM=? group by YPBM) K on Y.BM=K.YPBM where ");
        // The department comes first because its placeholder stands in the joined subquery, ahead
        // of the search conditions.
        Db::Params params{m_stockDepartment};
        if (exact) {
            sql += S("Y.BM=?");
            params << text;
        } else {
            const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
            sql += S("(Y.TM=? or Y.BM=? or ") + db.dialect().likeCaseless(S("Y.JP")) + S(" or ")
                   + db.dialect().likeCaseless(S("Y.PZWH")) + S(")");
            params << text << text << pattern << pattern;
        }
        sql += S(" and Y.QY_FLAG=? order by Y.LB,Y.BM");
        params << S("T");
        found = db.select(sql, params);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (found.empty()) {
        prompter().warn(QStringLiteral("无符合条件的药品！"), kCaption);
        if (!exact && m_services.focusBack)
            m_services.focusBack();
        return false;
    }
    int pick = 0;
    if (found.size() > 1) {
        // Several matches need a choice: without a chooser, or with an index outside the list, the
        // line is refused instead of taking the first drug.
        pick = m_services.chooseDrugMatch ? m_services.chooseDrugMatch(found, m_priceColumn) : -1;
        if (pick < 0 || std::size_t(pick) >= found.size()) {
            if (!exact && m_services.focusBack)
                m_services.focusBack();
            return false;
        }
    }
    const Db::Row &drug = found[std::size_t(pick)];
    const QString category = colText(drug, "JYFL");
    // The limit applies only when both the drug's category and the customer's scope are filled.
    // The category must occur in the scope text: "B" passes for "A,B", "C" does not.
    if (!category.isEmpty() && !m_customerScope.isEmpty() && !m_customerScope.contains(category)) {
        prompter().warn(QStringLiteral("该药品不属于当前客户的经营范围！"), kCaption);
        if (!exact && m_services.focusBack)
            m_services.focusBack();
        return false;
    }
    m_suspended = true;
    copyDrugColumns(row, drug);
    lines.setValue(row, S("KYSL"), col(drug, "KYSL"));
    lines.setValue(row, S("SL"), 1);
    lines.setValue(row, S("SS"), 1);
    // Nothing of a new line has been delivered, so the undelivered quantity starts equal to SL.
    lines.setValue(row, S("WFSL"), 1);
    lines.setValue(row, S("RT"), defaultRate(drug.number(S("RT"))));
    // Cleared before pricing, so that when another drug is chosen for a filled line, the old
    // drug's values do not enter the calculation.
    lines.setValue(row, S("YJ"), QVariant());
    lines.setValue(row, S("YJ_HS"), QVariant());
    lines.setValue(row, S("ZK"), colText(drug, "DZ_FLAG") == QLatin1String("T") ? m_discountBasis.toDouble() : 100.0);
    priceLine(row);
    m_suspended = false;
    recalcTotals();
    return true;
}

bool SalesOrder::lineText(int row, const QString &field, QVariant &value)
{
    if (field == QLatin1String("YPBM")) {
        lookupDrug(row, value.toString(), false);
        return false;
    }
    if (field == QLatin1String("ZK") && cell(m_model.lines(), row, "DZ") != QLatin1String("T")) {
        prompter().warn(QStringLiteral("该药品不允许打折！"), kCaption);
        return false;
    }
    // An entry in JS is dropped without a message unless the line's MJSL is above 0; with MJSL 10
    // it is accepted, with 0 or blank it is not.
    if (field == QLatin1String("JS") && dec(m_model.lines(), row, "MJSL") <= Decimal())
        return false;
    return true;
}

void SalesOrder::lineChanged(int row, const QString &field)
{
    Q_UNUSED(row);
    Q_UNUSED(field);
}

// Sums the lines into the header. Callers that raise m_suspended have to lower it before calling,
// or the totals stay as they were.
void SalesOrder::recalcTotals()
{
    if (m_suspended)
        return;
    BillRowSet &h = m_model.header();
    const BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0)
        return;
    // Added up as Decimal, so long orders gather no binary rounding errors; conversion to double
    // comes only with the final rounding.
    Decimal sl, js, ss, je, se, hj;
    for (int row = 0; row < lines.rowCount(); ++row) {
        sl += dec(lines, row, "SL");
        js += dec(lines, row, "JS");
        ss += dec(lines, row, "SS");
        je += dec(lines, row, "JE");
        se += dec(lines, row, "SE");
        hj += dec(lines, row, "HJ");
    }
    const std::pair<const char *, std::pair<const char *, Decimal>> totals[] = {
        {"ZSL", {"总数量", sl}}, {"ZJS", {"总件数", js}}, {"ZSS", {"总散数", ss}},
        {"ZJE", {"总金额", je}}, {"ZSE", {"总税额", se}}, {"ZHJ", {"总合计", hj}}};
    for (const auto &[field, t] : totals)
        h.setValue(0, S(field), DMForm::RoundMoney(QString::fromUtf8(t.first), t.second.toDouble()));
}

// ---- lines from other bills -------------------------------------------------------------------

void SalesOrder::copyFromPurchaseOrder(const QString &id)
{
    BillRowSet &lines = m_model.lines();
    Db::Connection &db = m_model.connection();
    try {
        // The source is read completely, in its line order, before the first line is written.
        const Db::Rows source = db.select(S("select * from DHD_MX where ID=? order by NB"), {id});
        m_suspended = true;
        for (const Db::Row &s : source) {
            const int row = targetLine();
            for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "SL", "JS", "SS"})
                lines.setValue(row, S(c), col(s, c));
            // The source's own delivery state does not matter here: the whole copied quantity is
            // still to be delivered by this order.
            lines.setValue(row, S("WFSL"), col(s, "SL"));
            // Only drug data and quantities come from the purchase order. Flags, rate and discount
            // are read from the drug, and priceLine sets the selling price, so no purchase price
            // gets into the order.
            const Db::Row drug = db.first(S("select * from BM_YP where BM=?"), {colText(s, "YPBM")});
            for (const auto &[field, source] : {std::pair{"MJSL", "MJSL"}, std::pair{"JFGZ", "JFGZ"}, std::pair{"JF", "JF_FLAG"},
                                                std::pair{"ZP", "ZP_FLAG"}, std::pair{"DZ", "DZ_FLAG"}, std::pair{"CB", "CB_FLAG"},
                                                std::pair{"DJ_LSJ", "LSJ"}, std::pair{"DJ_ZDJ", "ZDJ"}})
                lines.setValue(row, S(field), col(drug, source));
            lines.setValue(row, S("RT"), defaultRate(drug.number(S("RT"))));
            lines.setValue(row, S("ZK"), colText(drug, "DZ_FLAG") == QLatin1String("T") ? m_discountBasis.toDouble() : 100.0);
            priceLine(row);
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    // Placed after the catch so that an error also ends the suspension. Lines added before the
    // error remain and are counted in the totals.
    m_suspended = false;
    recalcTotals();
}

// Unlike the copy from a purchase order, this takes over prices, discount and amounts as they
// stand, without asking for current prices or the present customer's.
void SalesOrder::copyFromSalesOrder(const QString &id)
{
    BillRowSet &lines = m_model.lines();
    try {
        const Db::Rows source = m_model.connection().select(S("select * from XDD_MX where ID=? order by NB"), {id});
        m_suspended = true;
        for (const Db::Row &s : source) {
            const int row = targetLine();
            for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "MJSL",
                                  "JFGZ", "SL", "JS", "SS", "YJ", "YJ_HS", "ZK", "DJ", "DJ_HS", "DJ_LSJ", "DJ_ZDJ", "JE",
                                  "RT", "SE", "HJ", "JF", "ZP", "DZ", "CB"})
                lines.setValue(row, S(c), col(s, c));
            // Starts delivery afresh: a source line of 10 with 4 delivered becomes a line with 10
            // undelivered, not 6.
            lines.setValue(row, S("WFSL"), col(s, "SL"));
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    m_suspended = false;
    recalcTotals();
}

// Fills the gaps an import leaves and keeps the figures it brought. Rows before `firstRow` are not
// touched.
void SalesOrder::completeImportedLines(int firstRow)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    Db::Connection &db = m_model.connection();
    m_suspended = true;
    try {
        for (int row = firstRow; row < lines.rowCount(); ++row) {
            const QString code = cell(lines, row, "YPBM").trimmed();
            const QString barcode = cell(lines, row, "YPTM").trimmed();
            if (code.isEmpty() && barcode.isEmpty())
                continue;
            // The code takes precedence, and the barcode is tried only when there is no code. If
            // no drug is found, the imported texts stay and the quantities are still completed.
            const Db::Row drug = code.isEmpty() ? db.first(S("select * from BM_YP where TM=?"), {barcode})
                                                : db.first(S("select * from BM_YP where BM=?"), {code});
            if (drug.count() > 0)
                copyDrugColumns(row, drug);
            lines.setCurrentRow(row);
            const Decimal sl = dec(lines, row, "SL");
            const Decimal packs = dec(lines, row, "JS") + dec(lines, row, "SS");
            // Whichever side is missing is derived from the other: SL 25 without JS and SS is
            // split from SL, while JS 2 without SL starts from the packs. With both present,
            // nothing is recalculated.
            if (sl > Decimal() && packs.isZero())
                chain->SplitQuantity(S("SL"));
            else if (sl.isZero() && packs > Decimal())
                chain->SplitQuantity(S("JS"));
            // Comes after the split, since SL may only just have been worked out.
            lines.setValue(row, S("WFSL"), lines.value(row, S("SL")));
            const Decimal je = dec(lines, row, "JE");
            // JE 100 with SE 13 and no HJ gives HJ 113. With JE and HJ both present the amounts
            // stay as imported, and with JE 0 the chain calculates the line.
            if (!je.isZero() && dec(lines, row, "HJ").isZero())
                lines.setValue(row, S("HJ"), DMForm::RoundMoney(QStringLiteral("价税合计"), (je + dec(lines, row, "SE")).toDouble()));
            else if (je.isZero())
                chain->CalcLinePrice(S("SJ"), 1, m_discountBasis.toDouble(), FormDM->GlobalSettings.RT);
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    m_suspended = false;
    recalcTotals();
}

// ---- save -------------------------------------------------------------------------------------

bool SalesOrder::saveRefused()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    static const std::pair<const char *, const char *> required[4] = {
        {"DWBM", "客户"}, {"BMBM", "部门"}, {"JBRBM", "业务员"}, {"JSFSBM", "结算方式"}};
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), QString::fromUtf8(caption)))
            return true;
    // Refreshed first so that the advance is compared with the total of the lines as they are now.
    // An advance of 100 on a total of 100 passes, 120 is refused.
    recalcTotals();
    if (dec(h, 0, "YJS") > dec(h, 0, "ZHJ")) {
        prompter().warn(QStringLiteral("[预收]不能大于[总合计]！"), kCaption);
        return true;
    }
    return m_model.quantityLinesRefused(kKind);
}

// ---- posting ----------------------------------------------------------------------------------

void SalesOrder::PostReservation(Db::Connection &db, RowSet &header, const RowSet &lines, bool audit)
{
    const QString id = header.value(0, S("ID")).toString();
    // The reservation is kept in the stock department belonging to the order's department, which
    // can be a different one.
    const QString department = StockPosting::StockDepartment(db, header.value(0, S("BMBM")).toString().trimmed());
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        // Lines with CB "N" reserve nothing, in either direction, so un-auditing matches what
        // auditing did.
        if (cell(lines, row, "CB") == QLatin1String("N"))
            continue;
        const QString drug = cell(lines, row, "YPBM");
        // The order's ID stands in SCPH, which keeps the reservations of different orders apart.
        const double quantity = lines.value(row, S("SL")).toDouble();
        // One reservation row per order and drug: appended once, changed by relative updates.
        if (db.first(S("select YPBM from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and SCPH=?"), {department, QStringLiteral(""), drug, id}).count() == 0)
            db.exec(S("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,KCJE) values(?,?,?,?,?,0,0,0,0)"),
                    {department, QStringLiteral(""), QStringLiteral("预定"), drug, id});
        // One statement serves both directions. For 5 units, auditing adds 5 to YDSL and takes 5
        // from KYSL, and un-auditing reverses both. Two lines of the same drug with 3 and 4 add up
        // to 7 on one row.
        const double s = audit ? quantity : -quantity;
        db.exec(S("update KC_KCDTB set YDSL=coalesce(YDSL,0)+?,KYSL=coalesce(KYSL,0)-? where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                {s, s, department, QStringLiteral(""), drug, id});
    }
    // WJS starts as the full advance, or null when there is none. settledAmounts compares it with
    // YJS to tell whether any of the advance has been used.
    header.setValue(0, S("WJS"), QVariant());
    const double advance = header.value(0, S("YJS")).toDouble();
    if (advance > 0) {
        header.setValue(0, S("WJS"), advance);
        // The audit flag gives the direction of the change to the customer's YUSYE, the balance
        // readCustomer shows as the advance.
        DMForm::UpdatePartnerBalance(db, header.value(0, S("DWBM")).toString(), S("YUSYE"), audit, advance);
    }
}

// One line with a delivered quantity is enough; a null YFSL counts as 0. It takes the connection
// as a parameter so that the posting can ask again within its own transaction.
bool SalesOrder::PartlyDelivered(Db::Connection &db, const QString &orderId)
{
    return db.first(S("select ID from XDD_MX where ID=? and coalesce(YFSL,0)>0"), {orderId}).count() > 0;
}

QString SalesOrder::ReplenishmentOf(Db::Connection &db, const QString &orderId)
{
    return db.scalar(S("select ID from BHD_ZB where ID_XDD=?"), {orderId}).toString();
}

Db::Rows SalesOrder::PastSales(Db::Connection &db, const QString &customer, const QString &drug)
{
    // The ten newest matches count sale lines, not sales: a sale listing the drug twice uses two
    // of them. The dialect adds the limit because databases write it differently.
    return db.select(db.dialect().limit(S("select Z.RQ,Z.ID,M.SL,M.DJ,M.JE,M.SE,M.HJ,Z.JBRMC,Z.BZ from XSD_ZB Z,XSD_MX M "
                                          "where Z.ID=M.ID and Z.DWBM=? and M.YPBM=? order by Z.RQ desc,M.ID desc"),
                                        10),
                     {customer, drug});
}

// Lists the orders behind a reserved quantity. Parameters are added in the order of their
// placeholders, so a new condition has to add both at the same point.
Db::Rows SalesOrder::OpenReservations(Db::Connection &db, const QString &department, const QString &drug,
                                       const QDate &from, const QDate &to)
{
    QString sql = S("select Z.RQ,Z.ID,Z.BMMC,Z.DWMC,M.SL,M.YFSL,M.WFSL,Z.JBRMC,Z.BZ from XDD_ZB Z,XDD_MX M where Z.ID=M.ID");
    Db::Params params;
    // A department code matches as a prefix, so "01" also finds "0102". A lone "%" asks for all
    // departments, which the scope clause then restricts.
    if (department != QLatin1String("%")) {
        sql += S(" and ") + db.dialect().likeCaseless(S("Z.BMBM"));
        params << Db::escapeLike(department) + QLatin1Char('%');
    } else {
        const ScopeClause scope = DMForm::DepartmentScopeClause(S("Z.BMBM"), S("and"));
        sql += QLatin1Char(' ') + scope.clause;
        params << scope.params;
    }
    sql += S(" and Z.SH=? and M.YPBM=? and Z.RQ between ? and ? and M.WFSL>0 order by Z.RQ,Z.ID");
    // The end date is included up to 23:59:59; with midnight instead, orders made during the last
    // day would be missing.
    params << S("T") << drug << QDateTime(from, QTime(0, 0)) << QDateTime(to, QTime(23, 59, 59));
    return db.select(sql, params);
}
