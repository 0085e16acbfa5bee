/*
 * Attaches the behaviour of the replenishment bill to a generic bill model: hooks set the header
 * defaults, turn typed text or barcodes into drug lines, and keep line amounts and header totals
 * in step. Lines come from a drug lookup, from an order when a new bill opens, or from generated
 * proposals, and in each case the drug and quantity are written first, then the split, the amount
 * and finally the totals. While lines are being written in bulk, m_suspended silences the change
 * handlers, so it must be cleared before the closing recalcTotals. The stock department cached
 * from the header has to be current before stock is read.
 */
#include "Replenishment.h"
#include "BillDepartment.h"

#include "BarcodeBoxEntry.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "ReportVariables.h"
#include "Rights.h"
#include "Rounding.h"
#include "StockPosting.h"

#include <QHash>

namespace {

const QString kKind = QStringLiteral("BHD");
const QString kCaption = BLL_2::kCheckCaption; // "提示："

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// A column the row lacks gives a null value, so the copy loops may name columns a query does not
// return.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString colText(const Db::Row &row, const char *name) { return col(row, name).toString().trimmed(); }
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }

// JS and SS of a line from its SL (or SL from them), by the bill lines' one split rule.
void split(BillRowSet &lines, int row, const char *changed)
{
    // PriceChain is given no row number, so the line has to be the current one first. The cursor
    // stays there; callers that need it elsewhere move it afterwards.
    lines.setCurrentRow(row);
    PriceChain(lines, PriceChain::Side::Purchase).SplitQuantity(S(changed));
}

// JE is DJ times SL, so 2.50 at a quantity of 4 gives 10. SL must be settled first, which is why
// callers run split before this.
void amount(BillRowSet &lines, int row)
{
    lines.setValue(row, S("JE"), DMForm::RoundMoney(QStringLiteral("金额"), (dec(lines, row, "DJ") * dec(lines, row, "SL")).toDouble()));
}

} // namespace

// The hooks look up the Replenishment through of() each time they run, so one kind serves every
// model. A model that has none gets no defaults, and its checkSave refuses nothing.
BillKind Replenishment::Kind()
{
    BillKind k;
    k.code = kKind;
    k.caption = QStringLiteral("销售补货单");
    k.hasTraceCodes = false;
    k.headerDefaults = [](BillModel &m) {
        if (Replenishment *r = of(m))
            r->opened();
    };
    // One function serves new and stored bills; opened() tells them apart by isNew().
    k.afterOpen = k.headerDefaults;
    // The lines open after the header's defaults: the first line of a new list made from an
    // order brings the order's lines.
    k.lineDefaults = [](BillModel &m, int row) {
        Replenishment *r = of(m);
        // linesFromOrder appends lines itself. The emptied m_orderId and the set m_suspended keep
        // a line opened by it from starting the copy again.
        if (r && row == 0 && m.isNew() && !r->m_orderId.isEmpty() && !r->m_suspended)
            r->linesFromOrder();
    };
    ForwardEditHooks<Replenishment>(k, {&Replenishment::headerText, &Replenishment::headerChanged, &Replenishment::lineText,
                                        &Replenishment::lineChanged, &Replenishment::recalcTotals});
    k.checkSave = [](BillModel &m) {
        Replenishment *r = of(m);
        return r && r->saveRefused();
    };
    return k;
}

// Finds the object because the constructor makes it a direct child of the model. Under another
// parent this would return null and the hooks would do nothing.
Replenishment *Replenishment::of(BillModel &model) { return model.findChild<Replenishment *>(QString(), Qt::FindDirectChildrenOnly); }

Replenishment::Replenishment(BillModel &model, Services services)
    : QObject(&model), m_model(model), m_services(std::move(services))
{
}

// A new bill takes its department from the order when there is one, otherwise from the operator,
// and the operator becomes the handler. A stored bill keeps its header and has its totals worked
// out again if it has lines.
void Replenishment::opened()
{
    BillRowSet &h = m_model.header();
    if (m_model.isNew()) {
        if (!m_orderId.isEmpty()) {
            h.setValue(0, S("BMBM"), m_model.connection().scalar(S("select BMBM from XDD_ZB where ID=?"), {m_orderId}));
            h.setValue(0, S("ID_XDD"), m_orderId);
        } else {
            h.setValue(0, S("BMBM"), FormDM->SessionOperator.Department);
        }
        // Needs BMBM in place, and must run before the lines open, because linesFromOrder reads
        // the m_stockDepartment set here.
        departmentChanged();
        h.setValue(0, S("JBRBM"), FormDM->SessionOperator.Code);
        h.setValue(0, S("JBRMC"), FormDM->SessionOperator.Name);
    } else {
        departmentChanged();
        if (m_model.lines().rowCount() > 0)
            recalcTotals();
    }
}

// Refreshes the cached stock code with which lookupDrug and linesFromOrder query KC_KCDTB. Run it
// after each change of BMBM, or they go on reading the former department's stock. Lines already
// entered are not touched.
void Replenishment::departmentChanged()
{
    m_stockDepartment = ReadBillDepartment(m_model, false).stockCode;
}

bool Replenishment::headerText(const QString &, QVariant &) { return true; }

void Replenishment::headerChanged(const QString &field)
{
    BillRowSet &h = m_model.header();
    if (field == QLatin1String("BMBM")) {
        // The handler goes with the old department; saveRefused then asks for JBRBM again.
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
        departmentChanged();
    } else if (field == QLatin1String("JBRBM")) {
        try {
            h.setValue(0, S("JBRMC"), m_model.connection().scalar(S("select MC from BM_YG where BM=?"), {h.text(S("JBRBM"))}).toString().trimmed());
        } catch (const Db::Error &) {
        }
    }
}

// Copies the drug's descriptive columns and takes DJ from priceColumn. SL, the split and JE are
// left to the caller, which has to set them in that order.
void Replenishment::fillDrug(int row, const Db::Row &drug, const char *priceColumn)
{
    BillRowSet &lines = m_model.lines();
    static const std::pair<const char *, const char *> copies[] = {
        {"YPBM", "BM"}, {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},     {"JXMC", "JXMC"},
        {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"},   {"JLDW", "JLDW"},   {"MJSL", "MJSL"}};
    for (const auto &[field, source] : copies)
        lines.setValue(row, S(field), col(drug, source));
    lines.setValue(row, S("DJ"), col(drug, priceColumn));
}

// Finds one enabled drug for the text and fills a line with it at quantity 1. No match, a
// cancelled choice, a database error or an empty department gives false before any line is
// changed. Repeated drugs are refused for barcode entry but accepted for typed or picked ones.
bool Replenishment::lookupDrug(int row, const QString &rawText, Entry kind)
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    const QString text = rawText.trimmed();
    Db::Connection &db = m_model.connection();
    QString department = m_stockDepartment;
    Db::Rows found;
    try {
        // Changes where KCSL is read, not which drugs are found, since the stock is joined with a
        // left join. If no department has this LX, the bill's own stock department stays in use.
        if (m_headOfficeStock) {
            const QString head = db.scalar(S("select BM from BM_BM where LX=?"), {QStringLiteral("总部")}).toString().trimmed();
            if (!head.isEmpty())
                department = head;
        }
        QString sql = S("select Y.*,K.SL as KCSL from BM_YP Y left join (select YPBM,sum(KYSL) as SL from KC_KCDTB "
                        "where BMBM=? group by YPBM) K on Y.BM=K.YPBM where ");
        // Parameters go in the order of the question marks: the department of the stock subquery
        // first, the search values next, QY_FLAG last.
        Db::Params params{department};
        // A code that is already known has to equal BM. Typed text, or a barcode without an entry
        // in YP_YPDM, may also equal TM or match part of JP or PZWH.
        if (kind == Entry::PickList || kind == Entry::Barcode) {
            sql += S("Y.BM=?");
            params << text;
        } else {
            const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
            sql += S("(Y.TM=? or Y.BM=? or ") + db.dialect().likeCaseless(S("Y.JP")) + S(" or ")
                   + db.dialect().likeCaseless(S("Y.PZWH")) + S(")");
            params << text << text << pattern << pattern;
        }
        found = db.select(sql + S(" and Y.QY_FLAG=? order by Y.LB,Y.BM"), params << S("T"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    const auto refuse = [this, kind] {
        if (kind == Entry::Typed && m_services.focusBack)
            m_services.focusBack();
        return false;
    };
    if (found.empty()) {
        prompter().warn(QStringLiteral("无符合条件的药品！"), kCaption);
        return refuse();
    }
    int pick = 0;
    if (found.size() > 1) {
        // Without a chooser, several matches count as a cancelled choice; the first one is never
        // taken silently. The range check guards the index into found below.
        pick = m_services.chooseDrugMatch ? m_services.chooseDrugMatch(found) : -1;
        if (pick < 0 || std::size_t(pick) >= found.size())
            return refuse();
    }
    const Db::Row &drug = found[std::size_t(pick)];
    // Barcode entry ignores the row passed in. It fills the last line if that has no YPBM yet, and
    // otherwise appends one.
    if (kind == Entry::BarcodeText || kind == Entry::Barcode) {
        for (int r = 0; r < lines.rowCount(); ++r)
            if (cell(lines, r, "YPBM") == colText(drug, "BM")) {
                prompter().warn(QStringLiteral("该药品已经存在！"), kCaption);
                return false;
            }
        const int last = lines.rowCount() - 1;
        row = last >= 0 && cell(lines, last, "YPBM").trimmed().isEmpty() ? last : m_model.appendLine();
    }
    if (row < 0 || row >= lines.rowCount())
        return false;
    // Keeps lineChanged and recalcTotals from acting on a half-filled line; the totals follow once
    // the flag is cleared.
    m_suspended = true;
    fillDrug(row, drug, "LSJ");
    lines.setValue(row, S("SL"), 1);
    split(lines, row, "SL");
    amount(lines, row);
    m_suspended = false;
    lines.setCurrentRow(row);
    recalcTotals();
    return true;
}

// Tries the text as a quantity, then as a price, and last as a drug. The first two change the
// current line, so without one the text falls through to the drug search.
Replenishment::BoxResult Replenishment::barcodeEntered(const QString &rawText)
{
    const QString text = rawText.trimmed();
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (text.isEmpty())
        return BoxResult::Empty;
    // The first character only marks the entry as a quantity and is cut off; a price is passed on
    // whole.
    if (DMForm::IsQuantityEntry(text) && row >= 0) {
        lines.edit(row, S("SL"), text.mid(1));
        return BoxResult::Quantity;
    }
    if (DMForm::IsPriceEntry(text) && row >= 0) {
        lines.edit(row, S("DJ"), text);
        return BoxResult::Price;
    }
    QString code;
    try {
        code = m_model.connection().scalar(S("select YPBM from YP_YPDM where YPTM=?"), {text}).toString().trimmed();
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return BoxResult::Refused;
    }
    // A barcode known to YP_YPDM is searched by its drug code; an unknown one goes through the
    // wider text search.
    const bool filled = code.isEmpty() ? lookupDrug(row, text, Entry::BarcodeText) : lookupDrug(row, code, Entry::Barcode);
    return filled ? BoxResult::Drug : BoxResult::Refused;
}

// A typed YPBM gives false even when the drug is found, because lookupDrug has already written the
// code and the rest of the line. JS is refused while MJSL is not above 0.
bool Replenishment::lineText(int row, const QString &field, QVariant &value)
{
    if (field == QLatin1String("YPBM")) {
        lookupDrug(row, value.toString(), Entry::Typed);
        return false;
    }
    if (field == QLatin1String("JS") && dec(m_model.lines(), row, "MJSL") <= Decimal())
        return false;
    return true;
}

void Replenishment::lineChanged(int row, const QString &field)
{
    if (m_suspended)
        return;
    BillRowSet &lines = m_model.lines();
    // SL leads here, so JS and SS follow it. In the other branch JS or SS leads and SL is derived
    // from them; in both, JE comes last because it depends on SL.
    if (field == QLatin1String("SL") || field == QLatin1String("DJ")) {
        split(lines, row, "SL");
        amount(lines, row);
    } else if (field == QLatin1String("JS") || field == QLatin1String("SS")) {
        split(lines, row, field == QLatin1String("JS") ? "JS" : "SS");
        amount(lines, row);
    }
    recalcTotals();
}

// Sums the lines afresh instead of adjusting the old totals, so it can be called after any change.
// Audited bills keep their stored totals.
void Replenishment::recalcTotals()
{
    if (m_suspended)
        return;
    BillRowSet &h = m_model.header();
    const BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0 || m_model.isAudited())
        return;
    Decimal sl, js, ss, je;
    for (int row = 0; row < lines.rowCount(); ++row) {
        sl += dec(lines, row, "SL");
        js += dec(lines, row, "JS");
        ss += dec(lines, row, "SS");
        je += dec(lines, row, "JE");
    }
    h.setValue(0, S("ZSL"), DMForm::RoundMoney(QStringLiteral("总数量"), sl.toDouble()));
    h.setValue(0, S("ZJS"), DMForm::RoundMoney(QStringLiteral("总件数"), js.toDouble()));
    h.setValue(0, S("ZSS"), DMForm::RoundMoney(QStringLiteral("总散数"), ss.toDouble()));
    h.setValue(0, S("ZJE"), DMForm::RoundMoney(QStringLiteral("总金额"), je.toDouble()));
}

// What the order needs beyond the stock it had before the order reserved its own share.
void Replenishment::linesFromOrder()
{
    BillRowSet &lines = m_model.lines();
    Db::Connection &db = m_model.connection();
    const QString orderId = m_orderId;
    // Forgotten before the copying starts, so an order is used once even if reading it fails. The
    // local copy serves the query below.
    m_orderId.clear();
    m_suspended = true;
    try {
        int next = 0;
        for (const Db::Row &o : db.select(S("select * from XDD_MX where ID=? order by NB"), {orderId})) {
            // Lines already open are used first: with one open line, the first order line goes to
            // row 0 and the second is appended.
            const int row = next++ < lines.rowCount() ? next - 1 : m_model.appendLine();
            for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "JLDW", "MJSL"})
                lines.setValue(row, S(c), col(o, c));
            lines.setValue(row, S("DJ"), col(o, "DJ_LSJ"));
            const Decimal ordered = Decimal::fromVariant(col(o, "SL"));
            const Decimal available = Decimal::fromVariant(
                db.scalar(S("select sum(KYSL) from KC_KCDTB where BMBM=? and YPBM=?"), {m_stockDepartment, colText(o, "YPBM")}));
            // Adding the ordered quantity back gives the stock before the reservation. With 10
            // ordered and -4 available it was 6, so 4 are requested; with -12 it was -2, so all 10
            // are; with 3 it was 13, so SL stays empty.
            const Decimal before = available + ordered;
            if (before <= Decimal())
                lines.setValue(row, S("SL"), ordered.toDouble());
            else if (before < ordered)
                lines.setValue(row, S("SL"), (ordered - before).toDouble());
            else
                lines.setValue(row, S("SL"), QVariant()); // the stock covers the line
            split(lines, row, "SL");
            amount(lines, row);
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    // Reached after a database error too, so the bill stays editable and the lines copied so far
    // are totalled.
    m_suspended = false;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    recalcTotals();
}

// Collects the drugs sold in the period, then compares stock and limits in memory, so the stock
// and limit tables are read once each and not per drug. It touches no bill; appendProposals puts
// the result on one. Database errors pass to the caller.
QList<Replenishment::Proposal> Replenishment::Generate(Db::Connection &db, const QString &department, const QString &category,
                                                       const QDate &from, const QDate &to)
{
    const bool one = department != QLatin1String("%");
    QHash<QString, std::pair<double, double>> limits;
    // Limits of a single department override those of the drug itself. For "%" none are read, so
    // the drug's own MIN_KC and MAX_KC apply.
    if (one)
        db.forEach(S("select YPBM,MIN_KC,MAX_KC from YP_KCYJ where BMBM=? order by YPBM"), {department}, [&limits](const Db::Row &r) {
            limits.insert(r.text(S("YPBM")).trimmed(), {r.number(S("MIN_KC")), r.number(S("MAX_KC"))});
        });
    QString sql = S("select * from BM_YP Y where Y.MAX_KC>0 and Y.QY_FLAG=?");
    Db::Params params{S("T")};
    if (!category.isEmpty()) {
        sql += S(" and Y.LB like ?");
        params << Db::escapeLike(category) + QLatin1Char('%');
    }
    sql += S(" and exists(select 1 from XSD_ZB Z,XSD_MX M where Z.ID=M.ID");
    if (one) {
        sql += S(" and Z.BMBM=?");
        params << department;
    } else {
        const ScopeClause scope = DMForm::DepartmentScopeClause(S("Z.BMBM"), S("and"));
        sql += QLatin1Char(' ') + scope.clause;
        params << scope.params;
    }
    sql += S(" and Z.RQ between ? and ? and Z.SH=? and M.YPBM=Y.BM and M.SL>0) order by Y.LB,Y.BM");
    // The last day counts in full, up to 23:59:59. These values must stay behind the category and
    // department parameters, as in the SQL text.
    params << QDateTime(from, QTime(0, 0)) << QDateTime(to, QTime(23, 59, 59)) << S("T");
    const Db::Rows candidates = db.select(sql, params);

    QHash<QString, double> onHand;
    db.forEach(one ? S("select YPBM,sum(KCSL) as SL from KC_KCDTB where BMBM=? group by YPBM")
                   : S("select YPBM,sum(KCSL) as SL from KC_KCDTB group by YPBM"),
               one ? Db::Params{department} : Db::Params{},
               [&onHand](const Db::Row &r) { onHand.insert(r.text(S("YPBM")).trimmed(), r.number(S("SL"))); });

    QList<Proposal> proposals;
    for (const Db::Row &drug : candidates) {
        Proposal p;
        p.drug = drug;
        const QString code = colText(drug, "BM");
        p.minimum = drug.number(S("MIN_KC"));
        p.maximum = drug.number(S("MAX_KC"));
        if (limits.contains(code)) {
            p.minimum = limits.value(code).first;
            p.maximum = limits.value(code).second;
        }
        p.onHand = onHand.value(code);
        // Stock equal to the minimum is enough. With a minimum of 10 and a maximum of 50, a stock
        // of 4 proposes 46, while 10 proposes nothing. A drug without stock rows counts as 0.
        if (p.minimum <= p.onHand)
            continue;
        p.quantity = p.maximum - p.onHand;
        proposals << p;
    }
    return proposals;
}

void Replenishment::appendProposals(const QList<Proposal> &proposals)
{
    BillRowSet &lines = m_model.lines();
    m_suspended = true;
    for (const Proposal &p : proposals) {
        const int last = lines.rowCount() - 1;
        // A blank last line is filled before new ones are added, so no gap is left ahead of the
        // proposals.
        const int row = last >= 0 && cell(lines, last, "YPBM").trimmed().isEmpty() ? last : m_model.appendLine();
        if (row < 0)
            break;
        fillDrug(row, p.drug, "LSJ");
        lines.setValue(row, S("SL"), p.quantity);
        split(lines, row, "SL");
        amount(lines, row);
    }
    m_suspended = false;
    recalcTotals();
}

// True stops the save. The checks run in order and end at the first that fails: department,
// handler, then the model's own test of the quantity lines. A bill without a header or already
// audited is not checked here.
bool Replenishment::saveRefused()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")) || BLL_2::CheckFilled(h.text(S("JBRBM")), QStringLiteral("经办人")))
        return true;
    return m_model.quantityLinesRefused(kKind);
}
