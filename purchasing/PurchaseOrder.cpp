/*
 * Carries the purchase order's rules as a child object of its BillModel: the hooks in Kind() find
 * it through of() and hand it opening, edits, totals and saving. Typed text enters by headerText
 * and lineText, which either convert a number or run a whole look-up that fills the fields itself.
 * The chosen supplier and department set the scopes that later drug entry is checked against. Bulk
 * fillers raise m_suspended so that the header totals are summed once, at their end. An audit
 * posts the advance YJS to the supplier's balance, and a receipt made from the order blocks
 * cancelling that audit.
 */
#include "PurchaseOrder.h"
#include "BillDepartment.h"
#include "PurchaseBill.h"

#include "BarcodeBoxEntry.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GspGates.h"
#include "NumberEntry.h"
#include "PartnerBalances.h"
#include "PrintFormats.h"
#include "ReportPrintFormats.h"
#include "ReportVariables.h"
#include "Rights.h"
#include "Rounding.h"
#include "UpstreamService.h"
#include "HttpClient.h"

#include <QFile>

#include <cmath>

namespace {

// Serves as bill code, settings section and print template key alike, so changing it would also
// lose the stored settings.
const QString kKind = QStringLiteral("DHD");
const QString kCaption = BLL_2::kCheckCaption; // "提示："

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// A column the row lacks reads as null, so an empty Db::Row from a look-up without a hit gives
// blanks through colText and zeros through colNumber.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString colText(const Db::Row &row, const char *name) { return col(row, name).toString().trimmed(); }
double colNumber(const Db::Row &row, const char *name) { return col(row, name).toDouble(); }
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }

// The line field that takes a purchase price (JJ_GZFS; "DJ" for anything else).
QString priceColumn()
{
    const QString c = FormDM->GlobalSettings.JJ_GZFS.trimmed().toUpper();
    static const QStringList allowed{S("YJ"), S("YJ_HS"), S("DJ"), S("DJ_HS")};
    return allowed.contains(c) ? c : S("DJ");
}

struct NumericField {
    const char *name;
    const char *label;
    int decimals; ///< -1: quantity decimals, -2: price decimals
};
const NumericField kNumericLineFields[] = {
    {"SL", "数量", -1},     {"JS", "整件数", -1},     {"SS", "散装数", -1}, {"YJ", "原价", -2},
    {"YJ_HS", "含税原价", -2}, {"ZK", "折扣(%)", 2}, {"DJ", "单价", -2},   {"DJ_HS", "含税单价", -2},
    {"JE", "金额", 2},      {"RT", "税率(%)", 2},     {"SE", "税额", 2},    {"HJ", "价税合计", 2}};

} // namespace

// The hooks capture nothing and look the order up on each call. of() gives null for a model
// without a PurchaseOrder child, so the hooks that need the object test for it; checkAudit and
// post work on the rows alone.
BillKind PurchaseOrder::Kind()
{
    BillKind k;
    k.code = kKind;
    k.caption = QStringLiteral("采购订货单");
    k.hasSettlement = true;
    k.hasTraceCodes = false;
    k.approvalCentre = true;
    k.priceSide = PriceChain::Side::Purchase;
    k.settledAmounts = {S("YJS"), S("WJS")};
    // An audited order still records a termination or a remark.
    k.auditedEditable = {S("BZ"), S("ZZ")};
    // opened() serves both new and stored bills and tells them apart by isNew(), hence the same
    // function for afterOpen below.
    k.headerDefaults = [](BillModel &m) {
        if (PurchaseOrder *o = of(m))
            o->opened();
    };
    k.afterOpen = k.headerDefaults;
    // The supplier's balances as the posting left them.
    k.afterPosting = [](BillModel &m, bool, bool) {
        if (PurchaseOrder *o = of(m))
            o->rereadBalances();
    };
    k.lineDefaults = [](BillModel &m, int row) {
        BillRowSet &lines = m.lines();
        lines.setValue(row, S("YDSL"), QVariant());
        PurchaseOrder *o = of(m);
        // The first line of an order that has a settlement method but no settlement row yet
        // creates that row.
        if (o && m.settlements().isOpen() && m.settlements().rowCount() == 0 && !m.header().text(S("JSFSBM")).isEmpty())
            o->settlementMethodChanged();
    };
    ForwardEditHooks<PurchaseOrder>(k, {&PurchaseOrder::headerText, &PurchaseOrder::headerChanged, &PurchaseOrder::lineText,
                                        &PurchaseOrder::lineChanged, &PurchaseOrder::recalcTotals});
    k.checkSave = [](BillModel &m) {
        PurchaseOrder *o = of(m);
        return o && o->saveRefused();
    };
    // Returns true to refuse. Auditing is not checked here; cancelling is refused when a receipt
    // exists and also when the look-up fails, since it is then unknown whether one does.
    k.checkAudit = [](BillModel &m, bool audit) {
        if (audit)
            return false;
        try {
            const QString receipt = ReceiptOf(m.connection(), m.billId());
            if (!receipt.isEmpty()) {
                prompter().warn(QStringLiteral("该单已被采购入库单(") + receipt + QStringLiteral(")引用，不能取消审核！"), kCaption);
                return true;
            }
        } catch (const Db::Error &e) {
            BLL_2::MessageBoxWithReason(QStringLiteral("取消审核失败！"), e.message(), kCaption, BLL_2::MB_ICONERROR);
            return true;
        }
        return false;
    };
    k.post = [](const BillPosting &p) {
        // The same rule on the rows as they are inside the transaction: a receipt saved from the
        // order meanwhile still keeps it audited.
        if (!p.audit) {
            const QString receipt = ReceiptOf(p.db, p.bill.billId());
            if (!receipt.isEmpty())
                throw Db::Error(QStringLiteral("该单已被采购入库单(") + receipt + QStringLiteral(")引用，不能取消审核！"));
        }
        // Comes after the receipt check, so a refused cancel has not touched the supplier's
        // balance.
        PostAdvance(p.db, p.bill.header(), p.audit);
    };
    return k;
}

// Relies on the constructor making the model this object's QObject parent, which also means the
// model deletes it. A deeper child would not be found.
PurchaseOrder *PurchaseOrder::of(BillModel &model) { return model.findChild<PurchaseOrder *>(QString(), Qt::FindDirectChildrenOnly); }

// Takes the operator's settings from the ini file; without one the members keep their initial
// values. Whether the upstream service is usable is settled once, here.
PurchaseOrder::PurchaseOrder(BillModel &model, Services services) : QObject(&model), m_model(model), m_services(std::move(services))
{
    if (PriceChain *chain = m_model.priceChain())
        chain->setQuantityEventName(S("SL_DH"));
    if (IniFile *ini = FormDM->DefaultIni.get()) {
        m_lastDeliveryPlace = ini->ReadString(kKind, S("DHDD"));
        salesDays = ini->ReadString(kKind, S("Days1"), S("30"));
        m_lastSupplierPrices = ini->ReadBool(kKind, S("DJ"), false);
        showHistory = ini->ReadBool(kKind, S("CGJL"), true);
        departmentFigures = ini->ReadBool(kKind, S("KCSL"), true);
    }
    m_upstreamEnabled = BLL_3::InitServerAddress();
}

// Writes back the keys the constructor reads, so a key or section changed here must change there
// too.
void PurchaseOrder::writeSettings() const
{
    IniFile *ini = FormDM->DefaultIni.get();
    if (!ini)
        return;
    ini->WriteString(kKind, S("DHDD"), m_lastDeliveryPlace);
    ini->WriteString(kKind, S("Days1"), salesDays);
    ini->WriteBool(kKind, S("DJ"), m_lastSupplierPrices);
    ini->WriteBool(kKind, S("CGJL"), showHistory);
    ini->WriteString(kKind, S("KCSL"), departmentFigures ? S("1") : S("0"));
}

void PurchaseOrder::focus(const QString &field)
{
    if (m_services.focusField)
        m_services.focusField(field);
}

// ---- header ---------------------------------------------------------------------------------

void PurchaseOrder::opened()
{
    BillRowSet &h = m_model.header();
    // These belong to the bill shown before, and a failed read below must not leave them standing
    // for this one.
    m_balances = {};
    m_supplierScope.clear();
    departmentChanged();
    if (m_model.isNew()) {
        if (FormDM->WorkDate.isValid()) {
            h.setValue(0, S("RQ"), QDateTime(FormDM->WorkDate, QTime()));
            // The date outlives the order: one set by an earlier order is offered again, and only
            // without one does it become 30 days after the working date, such as 31 March for 1
            // March.
            if (!m_deliveryDate.isValid())
                m_deliveryDate = FormDM->WorkDate.addDays(30);
        }
        if (m_deliveryDate.isValid())
            h.setValue(0, S("JHRQ"), QDateTime(m_deliveryDate, QTime()));
        h.setValue(0, S("DHDD"), m_lastDeliveryPlace);
        h.setValue(0, S("JSFSBM"), FormDM->GlobalSettings.JSFS);
        h.setValue(0, S("ZZ"), S("F"));
        // Runs after RQ is set, because the supplier gate checks against the bill date. An empty
        // default supplier returns at once without a message.
        applySupplier(FormDM->GlobalSettings.DEFAULT_GHS, false);
        return;
    }
    try {
        // For a stored order only the scope and balances are fetched; the supplier, department and
        // buyer saved in the header stay. On a database error the order still opens, without these
        // two.
        const Db::Row supplier = m_model.connection().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))});
        m_supplierScope = colText(supplier, "JYFW");
        readBalances(supplier);
    } catch (const Db::Error &) {
    }
    if (const QDate delivery = Db::toDateTime(h.value(0, S("JHRQ"))).date(); delivery.isValid())
        m_deliveryDate = delivery;
    if (m_model.lines().rowCount() > 0)
        recalcTotals();
}

// The signal goes out even when the read fails, in which case the earlier balances are kept.
void PurchaseOrder::rereadBalances()
{
    if (!m_model.isOpen())
        return;
    try {
        readBalances(m_model.connection().first(S("select * from BM_WLDW where BM=?"), {m_model.header().text(S("DWBM"))}));
    } catch (const Db::Error &) {
    }
    emit balancesChanged();
}

void PurchaseOrder::readBalances(const Db::Row &supplier)
{
    // Zeroed first, so an unknown supplier or an operator without the SEE_CB right gets zeros
    // instead of the previous supplier's figures.
    m_balances = {};
    if (supplier.count() == 0 || DMForm::LacksOtherRight(false, S("SEE_CB")))
        return;
    m_balances.advance = colNumber(supplier, "YUFYE");
    m_balances.receivable = colNumber(supplier, "YINSYE");
    m_balances.payable = colNumber(supplier, "YINFYE");
}

// `typed` widens the search from the exact code to JP, DH and SJ and turns on the message for no
// match. Empty text, a failed query or a blocked supplier leaves the header as it was.
bool PurchaseOrder::applySupplier(const QString &rawText, bool typed)
{
    BillRowSet &h = m_model.header();
    const QString value = rawText.trimmed();
    if (h.rowCount() == 0 || value.isEmpty())
        return false;
    Db::Connection &db = m_model.connection();
    const Db::Dialect &d = db.dialect();
    Db::Rows found;
    try {
        QString sql = S("select * from BM_WLDW where (BM=?");
        Db::Params params{value};
        if (typed) {
            const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
            sql += S(" or ") + d.likeCaseless(S("JP")) + S(" or ") + d.likeCaseless(S("DH")) + S(" or ") + d.likeCaseless(S("SJ"));
            params << pattern << pattern << pattern;
        }
        // The closing parenthesis makes QY_FLAG apply to every alternative, not just the last. The
        // order by code also decides which match is the first.
        sql += S(") and QY_FLAG=? order by BM");
        params << S("T");
        found = db.select(sql, params);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (found.empty()) {
        if (typed) {
            prompter().warn(QStringLiteral("无符合条件的供货商！"), kCaption);
            focus(S("DWBM"));
            // No partner: unless the gate refuses the empty code, the supplier is cleared.
            if (!DMForm::SupplierBlocked(QString(), 1, Db::toDateTime(h.value(0, S("RQ"))).date())) {
                for (const char *c : {"DWBM", "DWMC", "LXR", "LXDH"})
                    h.setValue(0, S(c), QVariant());
                m_supplierScope.clear();
                m_balances = {};
            }
        }
        return false;
    }
    size_t chosen = 0;
    if (found.size() > 1) {
        bool cancelled = true;
        // An index outside the list, or no chooser at all, keeps the first match. `cancelled`
        // starts as true and decides only whether the focus returns to the supplier field.
        const int index = m_services.choosePartnerMatch ? m_services.choosePartnerMatch(found, cancelled) : 0;
        if (index >= 0 && size_t(index) < found.size())
            chosen = size_t(index);
        if (cancelled)
            focus(S("DWBM"));
    }
    const Db::Row &partner = found[chosen];
    const QString code = partner.text(S("BM"));
    // Must stand before the first write, so that a refused supplier leaves the previous one
    // complete in the header. The check uses the bill date RQ, not today.
    if (DMForm::SupplierBlocked(code, 1, Db::toDateTime(h.value(0, S("RQ"))).date()))
        return false;

    m_supplierScope = colText(partner, "JYFW");
    h.setValue(0, S("DWBM"), code);
    h.setValue(0, S("DWMC"), partner.text(S("MC")));
    h.setValue(0, S("LXR"), col(partner, "LXR"));
    // Telephone and mobile share one field; trimming removes the blank when either is missing.
    h.setValue(0, S("LXDH"), QString(colText(partner, "DH") + QLatin1Char(' ') + colText(partner, "SJ")).trimmed());
    QString department = colText(partner, "LLBM");
    if (department.isEmpty())
        department = FormDM->SessionOperator.Department;
    // The scope and stock department are reread only when the department really differs. Without
    // LLBM the operator's own department is taken.
    if (department != h.text(S("BMBM"))) {
        h.setValue(0, S("BMBM"), department);
        departmentChanged();
    }
    QString buyer = colText(partner, "LLR");
    if (buyer.isEmpty())
        buyer = FormDM->SessionOperator.Code;
    // Kept after the department, because headerChanged clears the buyer when BMBM changes.
    h.setValue(0, S("JBRBM"), buyer);
    h.setValue(0, S("JBRMC"), DMForm::EmployeeName(buyer).trimmed());
    readBalances(partner);
    // The last price depends on the supplier, so lines already entered are priced again; with the
    // option off they keep their prices.
    if (m_lastSupplierPrices && m_model.lines().rowCount() > 0)
        repriceLines();
    return true;
}

// Applies the current supplier once more. Switching on reprices the lines that way; switching off
// leaves their prices alone. Either way the contact, department and buyer are taken from the
// supplier record again.
void PurchaseOrder::setLastSupplierPrices(bool on)
{
    m_lastSupplierPrices = on;
    if (m_model.isOpen() && !m_model.isAudited())
        applySupplier(m_model.header().text(S("DWBM")), false);
}

// Has to follow a change of BMBM: the stock department narrows drugFigures, and the scope feeds
// drugAdmitted.
void PurchaseOrder::departmentChanged()
{
    const BillDepartment d = ReadBillDepartment(m_model, true);
    m_stockDepartment = d.stockCode;
    m_departmentScope = d.scope;
}

// Unlike MakeSettlementRows this does not split a method: it writes only row 0, reusing it when
// present, so a changed method replaces the earlier one.
void PurchaseOrder::settlementMethodChanged()
{
    BillRowSet &h = m_model.header();
    BillRowSet &rows = m_model.settlements();
    if (h.rowCount() == 0 || m_model.isAudited() || !rows.isOpen())
        return;
    Db::Row method;
    try {
        method = m_model.connection().first(S("select * from BM_JSFS where BM=?"), {h.text(S("JSFSBM")).trimmed()});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return;
    }
    // An unknown method empties the name in the header but leaves the settlement row as it is.
    h.setValue(0, S("JSFSMC"), col(method, "MC"));
    if (method.count() == 0)
        return;
    const int row = rows.rowCount() > 0 ? 0 : rows.appendRow();
    rows.setValue(row, S("ID"), m_model.billId());
    rows.setValue(row, S("XH"), 1);
    for (const char *c : {"BM", "MC", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC"})
        rows.setValue(row, S(c), col(method, c));
    // An order settles its advance, so the row takes YJS here, where the settling bills put XJS.
    rows.setValue(row, S("JSJE"), h.value(0, S("YJS")));
}

// True lets the value be stored, as converted by AcceptNumber for YJS; false keeps the typed text
// out of the field.
bool PurchaseOrder::headerText(const QString &field, QVariant &value)
{
    if (field == QLatin1String("DWBM")) {
        applySupplier(value.toString(), true);
        return false; // the entry filled the header itself
    }
    if (field == QLatin1String("YJS"))
        return PurchaseBill::AcceptNumber(m_model.header(), field, QStringLiteral("预付"), 2, value);
    return true;
}

// Runs on the value already in the header and brings dependent fields into line.
void PurchaseOrder::headerChanged(const QString &field)
{
    BillRowSet &h = m_model.header();
    if (field == QLatin1String("JHRQ")) {
        if (const QDate delivery = Db::toDateTime(h.value(0, S("JHRQ"))).date(); delivery.isValid())
            m_deliveryDate = delivery;
    } else if (field == QLatin1String("BMBM")) {
        departmentChanged();
        // The buyer was chosen for the former department, so both code and name are emptied and
        // must be filled again before saveRefused lets the order through.
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
    } else if (field == QLatin1String("JBRBM")) {
        h.setValue(0, S("JBRMC"), DMForm::EmployeeName(h.text(S("JBRBM"))).trimmed());
    } else if (field == QLatin1String("JSFSBM")) {
        settlementMethodChanged();
    } else if (field == QLatin1String("YJS")) {
        // Keeps the settlement row equal to the advance. Without a row nothing is lost, as
        // settlementMethodChanged copies YJS when it makes one.
        BillRowSet &rows = m_model.settlements();
        if (rows.isOpen() && rows.rowCount() > 0)
            rows.setValue(0, S("JSJE"), h.value(0, S("YJS")));
    }
}

// ---- lines ----------------------------------------------------------------------------------

bool PurchaseOrder::supplierAndDepartmentFilled()
{
    // CheckFilled returns true for an empty field, so each branch is the refusal. Both fields are
    // needed before any drug because their scopes decide which drugs are admitted.
    const BillRowSet &h = m_model.header();
    if (BLL_2::CheckFilled(h.text(S("DWBM")), QStringLiteral("供货商"))) {
        focus(S("DWBM"));
        return false;
    }
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门"))) {
        focus(S("BMBM"));
        return false;
    }
    return true;
}

bool PurchaseOrder::drugAdmitted(const Db::Row &drug)
{
    return PurchaseBill::DrugAdmitted(drug, m_departmentScope, m_supplierScope);
}

// Every check comes before the first write, so false leaves the line as it was. `exact` marks a
// code from a pick list or a newly added drug; refusing typed text moves the focus back to YPBM.
bool PurchaseOrder::enterDrug(int row, const QString &rawText, bool exact)
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited() || row < 0 || row >= lines.rowCount())
        return false;
    const auto refuse = [this, exact] {
        if (!exact)
            focus(S("YPBM"));
        return false;
    };
    if (!supplierAndDepartmentFilled())
        return false;
    const QString text = rawText.trimmed();
    Db::Connection &db = m_model.connection();
    const SqlCondition entry = DMForm::DrugEntryCondition(db.dialect(), exact ? DrugEntry::PickList : DrugEntry::Typed, text);
    Db::Rows drugs;
    try {
        Db::Params params = entry.params;
        // The flag goes last because its placeholder follows those of the entry condition.
        drugs = db.select(S("select * from BM_YP where ") + entry.text + S(" and QY_FLAG=? order by LB,BM"), params << S("T"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (drugs.empty()) {
        if (!prompter().askYesNo(QStringLiteral("无符合条件的药品,您打算现在添加吗?"), kCaption))
            return refuse();
        const QString added = m_services.addNewDrug ? m_services.addNewDrug() : QString();
        // The new drug's code runs through the whole entry again, so it meets the same scope and
        // approval checks. An empty code means none was added.
        return added.isEmpty() ? refuse() : enterDrug(row, added, true);
    }
    size_t chosen = 0;
    if (drugs.size() > 1) {
        // Several matches are never settled by guessing: without a chooser or a valid choice the
        // entry is refused, whereas applySupplier falls back to the first.
        const int index = m_services.chooseDrugMatch ? m_services.chooseDrugMatch(drugs) : -1;
        if (index < 0 || size_t(index) >= drugs.size())
            return refuse();
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    if (!drugAdmitted(drug))
        return refuse();
    lines.setCurrentRow(row);
    // The order matters: fillLine stores the quantity 1 and the tax rate, priceLine works on them,
    // and the totals read the finished amounts.
    fillLine(row, drug);
    priceLine(row, &drug);
    m_model.recalcTotals();
    return true;
}

// The first code goes on the current line, replacing its drug if it has one; each further code
// gets a new line. The first refusal ends the run and keeps the lines already entered.
void PurchaseOrder::enterPickedDrugs(const QStringList &codes)
{
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    for (int i = 0; i < codes.size(); ++i) {
        int row = m_model.lines().currentRow();
        if (i > 0 || row < 0)
            row = m_model.appendLine();
        if (row < 0 || !enterDrug(row, codes[i], true))
            return;
    }
}

// Leaves m_suspended false on return, whatever it was before. A caller that is itself suspending
// the totals must raise it again afterwards, as copyFromSummedBill does.
void PurchaseOrder::fillLine(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    m_suspended = true;
    lines.setValue(row, S("YPBM"), drug.text(S("BM")));
    lines.setValue(row, S("YPTM"), col(drug, "TM"));
    lines.setValue(row, S("YPMC"), col(drug, "MC"));
    lines.setValue(row, S("YPGG"), col(drug, "GG"));
    for (const char *c : {"JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "MJSL", "PFJ", "LSJ", "HYJ"})
        lines.setValue(row, S(c), col(drug, c));
    // The line's DWBM and DWMC come from the drug record's GHSBM and GHSMC, not from the supplier
    // in the order's header.
    lines.setValue(row, S("DWBM"), col(drug, "GHSBM"));
    lines.setValue(row, S("DWMC"), col(drug, "GHSMC"));
    lines.setValue(row, S("CB"), col(drug, "CB_FLAG"));
    const double rate = colNumber(drug, "RT");
    const double fallback = FormDM->GlobalSettings.RT;
    // A drug rate of 0 counts as not set: with a general RT of 13 the line gets 13, while a drug
    // rate of 9 stays 9.
    lines.setValue(row, S("RT"), rate == 0 && fallback > 0 ? fallback : rate);
    // One loose unit to start with. WDSL equals SL and YDSL is empty, which keeps WDSL = SL -
    // YDSL.
    lines.setValue(row, S("SL"), 1);
    lines.setValue(row, S("SS"), 1);
    lines.setValue(row, S("WDSL"), 1);
    lines.setValue(row, S("YDSL"), QVariant());
    // The line may have held another drug, whose list prices must not remain.
    lines.setValue(row, S("YJ"), QVariant());
    lines.setValue(row, S("YJ_HS"), QVariant());
    m_suspended = false;
}

// The supplier's latest price when asked for and found, else the drug's tracking or purchase price.
void PurchaseOrder::priceLine(int row, const Db::Row *drug)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    // The calls below take no row and work on the current line, so this row has to be current
    // first.
    lines.setCurrentRow(row);
    if (m_lastSupplierPrices) {
        double last = 0;
        try {
            last = BLL_2::ApplyLastPurchasePrice(m_model.header(), lines);
        } catch (const Db::Error &) {
        }
        // No earlier price, or a failed look-up, falls through to the drug's own price.
        if (last > 0) {
            chain->RecalcPurchaseLine(S("SL"));
            return;
        }
    }
    lines.setValue(row, S("ZK"), 100);
    if (drug) {
        // GZJ wins unless it is 0: GZJ 11 with JJ 12.5 gives 11, GZJ 0 gives 12.5.
        const double tracking = colNumber(*drug, "GZJ");
        chain->set(priceColumn(), tracking != 0 ? tracking : colNumber(*drug, "JJ"));
        return;
    }
    // On repricing there is no drug row at hand, so JJ is fetched by the line's code before the
    // line is calculated.
    lines.setValue(row, priceColumn(), BLL_2::DrugNumber(S("JJ"), cell(lines, row, "YPBM")));
    chain->CalcLinePrice(S("JJ"), 0, 0, 0);
}

// priceLine moves the current line and would set off the totals again and again, so the totals are
// held, the operator's line is restored and the sum is taken once. Lines without a drug are
// skipped.
void PurchaseOrder::repriceLines()
{
    BillRowSet &lines = m_model.lines();
    const int keep = lines.currentRow();
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (!cell(lines, row, "YPBM").isEmpty())
            priceLine(row, nullptr);
    m_suspended = false;
    if (keep >= 0 && keep < lines.rowCount())
        lines.setCurrentRow(keep);
    m_model.recalcTotals();
}

bool PurchaseOrder::lineText(int row, const QString &field, QVariant &value)
{
    BillRowSet &lines = m_model.lines();
    // Needed before the number checks: AcceptNumber gets the row set as its record, and the pack
    // size test for JS reads MJSL of the current line.
    lines.setCurrentRow(row);
    if (field == QLatin1String("YPBM")) {
        // Emptying the drug code is ignored, so the line keeps the drug it had.
        if (!value.toString().trimmed().isEmpty())
            enterDrug(row, value.toString(), false);
        return false; // the entry filled the line itself
    }
    for (const NumericField &f : kNumericLineFields) {
        if (field != QLatin1String(f.name))
            continue;
        const TGlobalSettings &g = FormDM->GlobalSettings;
        // Resolves the negative marks of the table: -1 is the quantity setting as it stands, -2
        // the price setting, or 4 when that is not above zero.
        const int decimals = f.decimals == -1 ? g.QuantityDecimals : f.decimals == -2 ? (g.PriceDecimals > 0 ? g.PriceDecimals : 4) : f.decimals;
        if (!PurchaseBill::AcceptNumber(lines, field, QString::fromUtf8(f.label), decimals, value))
            return false;
        // Whole packages mean something only for drugs with a pack size.
        return field != QLatin1String("JS") || lines.number(S("MJSL")) > 0;
    }
    return true;
}

// The hook list in Kind() names a handler for this event; the order has nothing of its own to do
// after a line value is stored.
void PurchaseOrder::lineChanged(int, const QString &) {}

// Does nothing while m_suspended is set, so each bulk filler clears the flag and calls for the
// totals itself. The advance YJS is typed by the operator and is not derived here.
void PurchaseOrder::recalcTotals()
{
    BillRowSet &h = m_model.header();
    const BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0 || m_model.isAudited() || m_suspended)
        return;
    // The three arrays go by index: SL is summed into ZSL, HJ into ZHJ.
    static const char *const summed[6] = {"SL", "JS", "SS", "JE", "SE", "HJ"};
    static const char *const totals[6] = {"ZSL", "ZJS", "ZSS", "ZJE", "ZSE", "ZHJ"};
    static const char *const captions[6] = {"总数量", "总件数", "总散数", "总金额", "总税额", "总合计"};
    double sums[6] = {};
    for (int row = 0; row < lines.rowCount(); ++row)
        for (int i = 0; i < 6; ++i)
            sums[i] += lines.value(row, S(summed[i])).toDouble();
    for (int i = 0; i < 6; ++i)
        h.setValue(0, S(totals[i]), DMForm::RoundMoney(QString::fromUtf8(captions[i]), sums[i]));
}

// The maps use the line's own column names, except DHSL for the quantity and DHDJ for the price.
// An empty current line is used before new ones are appended.
void PurchaseOrder::takeSuggestions(const std::vector<QVariantMap> &rows)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    if (!m_model.isOpen() || m_model.isAudited() || rows.empty())
        return;
    const double fallbackRate = FormDM->GlobalSettings.RT;
    m_suspended = true;
    for (const QVariantMap &r : rows) {
        int row = lines.currentRow();
        if (row < 0 || !cell(lines, row, "YPBM").trimmed().isEmpty())
            row = m_model.appendLine();
        // No further line can be added; the suggestions taken so far stay and are still totalled
        // below.
        if (row < 0)
            break;
        lines.setCurrentRow(row);
        for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "DWBM", "DWMC", "YXQX", "JLDW",
                              "MJSL", "CB", "PFJ", "LSJ", "HYJ"})
            lines.setValue(row, S(c), r.value(S(c)));
        const double quantity = r.value(S("DHSL")).toDouble();
        lines.setValue(row, S("SL"), quantity);
        lines.setValue(row, S("WDSL"), quantity);
        const double rate = r.value(S("RT")).toDouble();
        lines.setValue(row, S("RT"), rate == 0 && fallbackRate > 0 ? fallbackRate : rate);
        lines.setValue(row, S("ZK"), 100);
        lines.setValue(row, priceColumn(), r.value(S("DHDJ")).toDouble());
        // Quantity, pack size, rate, discount and price must all be on the current line before
        // these two calls work out the rest.
        chain->SplitQuantity(S("SL"));
        chain->CalcLinePrice(S("JJ"), 0, 0, 0);
    }
    m_suspended = false;
    m_model.recalcTotals();
}

// Whole packages and loose units of SL, stored without running the line's chain (a copied line
// keeps its amounts as they are).
static void splitQuantity(RowSet &lines, int row)
{
    const double quantity = lines.value(row, S("SL")).toDouble();
    const double pack = lines.value(row, S("MJSL")).toDouble();
    // SL 25 with MJSL 10 gives JS 2 and SS 5. Without a pack size JS is 0 and the whole quantity
    // is loose.
    const double whole = pack != 0 ? std::trunc(quantity / pack) : 0;
    lines.setValue(row, S("JS"), whole);
    lines.setValue(row, S("SS"), pack != 0 ? std::trunc(quantity - pack * whole) : quantity);
}

// The current line while it has no drug, else a new one.
int PurchaseOrder::lineForCopy()
{
    BillRowSet &lines = m_model.lines();
    int row = lines.currentRow();
    if (row < 0 || !cell(lines, row, "YPBM").trimmed().isEmpty())
        row = m_model.appendLine();
    // A negative row means that no line could be appended; the copying loops stop there.
    if (row >= 0)
        lines.setCurrentRow(row);
    return row;
}

// Expects the row to be current and to hold SL, MJSL and RT already. GZJ is taken only when above
// zero, otherwise JJ.
void PurchaseOrder::priceAtDrugPrice(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    const double tracking = colNumber(drug, "GZJ");
    lines.setValue(row, priceColumn(), tracking > 0 ? tracking : colNumber(drug, "JJ"));
    lines.setValue(row, S("ZK"), 100);
    splitQuantity(lines, row);
    chain->CalcLinePrice(S("JJ"), 0, 0, 0);
}

// Adds the other order's lines with its prices and amounts unchanged, so the price chain is not
// run. The source is read completely first; a failed read adds nothing.
void PurchaseOrder::copyFromOrder(const QString &id)
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited() || id.trimmed().isEmpty())
        return;
    Db::Connection &db = m_model.connection();
    Db::Rows source;
    try {
        source = db.select(S("select * from DHD_MX where ID=? order by NB"), {id});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return;
    }
    m_suspended = true;
    for (const Db::Row &s : source) {
        const int row = lineForCopy();
        if (row < 0)
            break;
        for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "MJSL", "SL", "YJ",
                              "YJ_HS", "ZK", "DJ", "DJ_HS", "JE", "RT", "SE", "HJ", "CB"})
            lines.setValue(row, S(c), col(s, c));
        // The copy starts as wholly undelivered: a source line of SL 50 with YDSL 20 gives WDSL 50
        // and an empty YDSL.
        lines.setValue(row, S("WDSL"), col(s, "SL"));
        lines.setValue(row, S("YDSL"), QVariant());
        splitQuantity(lines, row);
        try {
            // Sale prices and the drug's supplier come from today's drug record, not from the old
            // order. If this read fails, the copied line stays without them.
            const Db::Row drug = db.first(S("select PFJ,LSJ,HYJ,GHSBM,GHSMC from BM_YP where BM=?"), {colText(s, "YPBM")});
            for (const char *c : {"PFJ", "LSJ", "HYJ"})
                lines.setValue(row, S(c), col(drug, c));
            lines.setValue(row, S("DWBM"), col(drug, "GHSBM"));
            lines.setValue(row, S("DWMC"), col(drug, "GHSMC"));
        } catch (const Db::Error &) {
        }
    }
    m_suspended = false;
    m_model.recalcTotals();
}

void PurchaseOrder::copyFromSummedBill(const QString &table, const QString &id)
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited() || id.trimmed().isEmpty())
        return;
    // A table name cannot be bound as a parameter and goes into the SQL text, so only these two
    // fixed names get through.
    if (table != QLatin1String("BHD") && table != QLatin1String("DBD"))
        return;
    Db::Connection &db = m_model.connection();
    Db::Rows source;
    try {
        // Lines of the same drug merge: 5 and 7 become one line of 12. Selecting Y.* makes each
        // result row usable as the drug row for fillLine and priceAtDrugPrice; codes without a
        // BM_YP record drop out in the join.
        source = db.select(S("select Y.*,S.Q from (select YPBM,sum(SL) as Q from ") + table
                               + S("_MX where ID=? group by YPBM) S join BM_YP Y on Y.BM=S.YPBM order by Y.LB,Y.BM"),
                           {id});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return;
    }
    m_suspended = true;
    for (const Db::Row &drug : source) {
        const int row = lineForCopy();
        if (row < 0)
            break;
        fillLine(row, drug);
        // fillLine has just cleared the flag; without this the writes below could run the totals
        // for every line.
        m_suspended = true;
        const double quantity = colNumber(drug, "Q");
        lines.setValue(row, S("SL"), quantity);
        lines.setValue(row, S("WDSL"), quantity);
        // Removes the loose unit fillLine put there; priceAtDrugPrice then splits the real
        // quantity.
        lines.setValue(row, S("SS"), QVariant());
        priceAtDrugPrice(row, drug);
    }
    m_suspended = false;
    m_model.recalcTotals();
}

// Works on lines already filled from a sheet and adds only what is missing. A line with neither
// drug code nor barcode is passed over.
void PurchaseOrder::completeImportedLines()
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    Db::Connection &db = m_model.connection();
    const double fallbackRate = FormDM->GlobalSettings.RT;
    const QString price = priceColumn();
    const auto empty = [](const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); };
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString code = cell(lines, row, "YPBM").trimmed(), barcode = cell(lines, row, "YPTM").trimmed();
        if (code.isEmpty() && barcode.isEmpty())
            continue;
        lines.setCurrentRow(row);
        Db::Row drug;
        try {
            // The code takes precedence; the barcode is used only without one. If nothing is found
            // the line still goes through the quantity and price steps with its own values.
            drug = code.isEmpty() ? db.first(S("select * from BM_YP where TM=?"), {barcode}) : db.first(S("select * from BM_YP where BM=?"), {code});
        } catch (const Db::Error &) {
        }
        if (drug.count() > 0) {
            static const std::pair<const char *, const char *> columns[] = {
                {"YPBM", "BM"},     {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},       {"JXMC", "JXMC"},
                {"CDMC", "CDMC"},   {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"},   {"DWBM", "GHSBM"},    {"DWMC", "GHSMC"},
                {"YXQX", "YXQX"},   {"JLDW", "JLDW"},   {"CB", "CB_FLAG"}};
            for (const auto &[to, from] : columns)
                if (empty(lines.value(row, S(to))))
                    lines.setValue(row, S(to), col(drug, from));
            // Has to precede the quantity step, which divides or multiplies by the pack size.
            if (lines.value(row, S("MJSL")).toDouble() == 0)
                lines.setValue(row, S("MJSL"), col(drug, "MJSL"));
        }
        const double quantity = lines.value(row, S("SL")).toDouble();
        const double packs = lines.value(row, S("JS")).toDouble() + lines.value(row, S("SS")).toDouble();
        // Whichever side is missing is derived from the other: SL 25 is split by the pack size,
        // while JS 2, SS 5 and MJSL 10 give SL 25. When the sheet has both, neither is altered.
        if (quantity > 0 && packs == 0)
            splitQuantity(lines, row);
        else if (quantity == 0 && packs > 0)
            lines.setValue(row, S("SL"), DMForm::RoundTo(FormDM->GlobalSettings.QuantityDecimals, QString(),
                                                         lines.value(row, S("SS")).toDouble()
                                                             + lines.value(row, S("JS")).toDouble() * lines.value(row, S("MJSL")).toDouble()));
        lines.setValue(row, S("WDSL"), lines.value(row, S("SL")).toDouble() - lines.value(row, S("YDSL")).toDouble());
        // A price the sheet carries stays; only a missing one comes from the drug.
        const auto priceIt = [&] {
            if (lines.value(row, price).toDouble() == 0) {
                const double tracking = colNumber(drug, "GZJ");
                lines.setValue(row, price, tracking != 0 ? tracking : colNumber(drug, "JJ"));
            }
            chain->CalcLinePrice(S("JJ"), 1, 100, fallbackRate > 0 ? fallbackRate : 0);
        };
        // Fills a missing price first, which may also give the line its amounts; the tests below
        // then see the new values.
        if (lines.value(row, price).toDouble() == 0)
            priceIt();
        // Amounts from the sheet are kept and only the sum is added: JE 100 and SE 13 give HJ 113.
        // A line with a price but no JE is calculated instead.
        if (lines.value(row, S("JE")).toDouble() != 0 && lines.value(row, S("HJ")).toDouble() == 0)
            lines.setValue(row, S("HJ"),
                           DMForm::RoundMoney(QStringLiteral("价税合计"), lines.value(row, S("JE")).toDouble() + lines.value(row, S("SE")).toDouble()));
        else if (lines.value(row, S("JE")).toDouble() == 0)
            priceIt();
    }
    m_suspended = false;
    m_model.recalcTotals();
}

// Asks once per line and stores the answer in KCSL. Audited orders are included, unlike in the
// methods that edit lines.
void PurchaseOrder::markUpstreamStock()
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || !m_upstreamEnabled)
        return;
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        lines.setValue(row, S("KCSL"), BLL_3::GetUpstreamStock(m_model.connection(), cell(lines, row, "YPBM").trimmed()));
}

// Only an audited order may go out, as its lines are then fixed. Service and database errors end
// in the same failure message as a refusal, so a caller only needs the result.
bool PurchaseOrder::submitUpstream()
{
    if (!m_model.isOpen() || !m_model.isAudited() || !m_upstreamEnabled)
        return false;
    QString message;
    bool saved = false;
    try {
        saved = BLL_3::SubmitPurchaseOrder(m_model.connection(), m_model.header(), m_model.lines(), message);
    } catch (const BLL_2::HttpError &e) {
        message = e.message();
    } catch (const Db::Error &e) {
        message = e.message();
    }
    if (saved)
        prompter().inform(QStringLiteral("提交成功！"), kCaption);
    else
        BLL_2::MessageBoxWithReason(QStringLiteral("提交失败！"), message, kCaption, BLL_2::MB_ICONERROR);
    return saved;
}

// ---- save -----------------------------------------------------------------------------------

bool PurchaseOrder::saveRefused()
{
    // Returning true stops the save. Besides checking, this tidies the bill: it drops lines
    // without a drug, renumbers the rest and fills the summary. An audited order skips it all,
    // since only BZ and ZZ can still change.
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    static const std::pair<const char *, const char *> required[4] = {
        {"DWBM", "供货商"}, {"BMBM", "部门"}, {"JBRBM", "采购人"}, {"JSFSBM", "结算方式"}};
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), QString::fromUtf8(caption))) {
            focus(S(field));
            return true;
        }
    // An advance equal to the total is accepted. ZHJ must be up to date here, which is why the
    // bulk fillers end with the totals.
    if (h.value(0, S("YJS")).toDouble() > h.value(0, S("ZHJ")).toDouble()) {
        prompter().warn(QStringLiteral("[预付]不能大于[总合计]！"), kCaption);
        focus(S("YJS"));
        return true;
    }
    // The loop advances only in its body: after a removal the next line has moved to the same
    // index and would otherwise be skipped.
    for (int row = 0; row < lines.rowCount();) {
        if (cell(lines, row, "YPBM").trimmed().isEmpty()) {
            if (!m_model.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        // Stops at the first line without a positive quantity and makes it current, so the
        // operator lands on it.
        if (lines.value(row, S("SL")).toDouble() <= 0) {
            lines.setCurrentRow(row);
            prompter().warn(QStringLiteral("当前行的[数量(必须大于零)]还没有填写呢！"), kCaption);
            return true;
        }
        // NB is the line's position counted from 1, the order in which copyFromOrder reads lines
        // back. Lines that already have the right number are not written.
        if (lines.value(row, S("NB")).toInt() != row + 1)
            lines.setValue(row, S("NB"), row + 1);
        ++row;
    }
    // Tested after the clean-up, so an order made only of blank lines is refused too.
    if (lines.rowCount() == 0) {
        prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kCaption);
        return true;
    }
    try {
        DMForm::FillSummaryFromTemplate(m_model.connection(), kKind, h, cell(lines, 0, "YPMC"));
    } catch (const Db::Error &) {
        // The summary is a convenience; the save goes on without it.
    }
    // Remembered only once every check has passed; opened() offers it on the next new order.
    m_lastDeliveryPlace = h.text(S("DHDD"));
    return false;
}

// ---- side panel and postings ----------------------------------------------------------------

PurchaseOrder::DrugFigures PurchaseOrder::drugFigures(const QString &drug) const
{
    DrugFigures f;
    if (drug.isEmpty())
        return f;
    Db::Connection &db = m_model.connection();
    QString stockSql = S("select sum(KYSL) from KC_KCDTB where YPBM=?");
    Db::Params stockParams{drug};
    // Without departmentFigures both sums run over all departments. With no matching rows the sum
    // is null and reads as 0.
    if (departmentFigures) {
        stockSql += S(" and BMBM=?");
        stockParams << m_stockDepartment;
    }
    f.stock = db.scalar(stockSql, stockParams).toDouble();
    bool ok = false;
    const int days = salesDays.trimmed().toInt(&ok);
    // The number of days is free text from the settings. Anything but a non-zero whole number
    // leaves salesShown false, which sets "not asked for" apart from sales of 0.
    if (ok && days != 0) {
        const QDateTime now = QDateTime::currentDateTime();
        QString salesSql = S("select sum(M.SL) from XSD_MX M join XSD_ZB Z on Z.ID=M.ID where M.YPBM=? and Z.RQ>=? and Z.RQ<=?");
        // Runs from midnight that many days back until now: 30 days on 31 March start at 1 March
        // 00:00.
        Db::Params salesParams{drug, QDateTime(now.date().addDays(-days), QTime()), now};
        if (departmentFigures) {
            salesSql += S(" and Z.BMBM=?");
            salesParams << m_stockDepartment;
        }
        f.sales = db.scalar(salesSql, salesParams).toDouble();
        f.salesShown = true;
    }
    return f;
}

// The ten latest receipt lines of the drug, from any supplier or department; the bill number
// settles the order within one date.
Db::Rows PurchaseOrder::PurchaseHistory(Db::Connection &db, const QString &drug)
{
    return db.select(db.dialect().limit(S("select Z.RQ,Z.ID,Z.DWMC,M.SL,M.DJ,M.JE,M.SE,M.HJ,Z.JBRMC,M.BZ from RKD_ZB Z "
                                           "join RKD_MX M on M.ID=Z.ID where M.YPBM=? order by Z.RQ desc,Z.ID desc"),
                                        10),
                     {drug});
}

// Gives the lowest receipt number, or an empty string when there is none or the order has no
// number yet. Database errors pass to the caller, and both users of this method treat them as a
// reason not to cancel.
QString PurchaseOrder::ReceiptOf(Db::Connection &db, const QString &orderId)
{
    if (orderId.trimmed().isEmpty())
        return {};
    // Directly, or through its receiving note and acceptance.
    const Db::Row receipt = db.first(db.dialect().limit(S("select ID from RKD_ZB where ID_DHD=? or LY_DHD=? order by ID"), 1),
                                     {orderId, orderId});
    return receipt.count() > 0 ? receipt.text(S("ID")) : QString();
}

// Runs on the connection of the posting. `audit` tells the balance update whether the advance is
// being posted or taken back; YJS is not among the fields editable after audit, so both use the
// same amount. Without an advance WJS becomes null and no balance is touched.
void PurchaseOrder::PostAdvance(Db::Connection &db, RowSet &header, bool audit)
{
    const double advance = header.value(0, S("YJS")).toDouble();
    header.setValue(0, S("WJS"), advance > 0 ? QVariant(advance) : QVariant());
    if (advance > 0)
        DMForm::UpdatePartnerBalance(db, header.value(0, S("DWBM")).toString(), S("YUFYE"), audit, advance);
}

// ---- printing -------------------------------------------------------------------------------

void PurchaseOrder::RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kKind, DefaultTemplate());
}

QByteArray PurchaseOrder::DefaultTemplate()
{
    // If the built-in resource cannot be opened the template is empty and no error is raised.
    QFile file(S(":/purchasing/templates/DHD.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double PurchaseOrder::PageSubtotal(const RowSet &lines, int row, int rowsPerPage)
{
    const int perPage = rowsPerPage > 0 ? rowsPerPage : 7;
    // With 7 lines per page row 9 belongs to the page starting at 7, and rows 7 to 13 are summed,
    // as far as they exist. This is the whole page, not the running sum up to the current line
    // that PurchaseBill::Print gives.
    const int first = qMax(0, row) - qMax(0, row) % perPage;
    double sum = 0;
    for (int r = first; r < first + perPage && r < lines.rowCount(); ++r)
        sum += lines.value(r, S("HJ")).toDouble();
    return DMForm::RoundMoney(QString(), sum);
}

Report::Document PurchaseOrder::layout(bool *preview, QStringList *problems)
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    DMForm::BillPrint bill{kKind, DefaultTemplate(), &h, h.columns(), &lines, m_model.kind().caption,
                           h.value(0, S("ZHJ")).toDouble(), {}};
    // These functions refer to the model's lines and read the current row at the moment a variable
    // is asked for. A name other than these two returns nullopt, marking it as not the order's
    // own.
    bill.own = [&lines](int rowsPerPage) -> DMForm::BillOwnVariables {
        const int perPage = rowsPerPage > 0 ? rowsPerPage : 7;
        return [&lines, perPage](const QString &name) -> std::optional<QVariant> {
            if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0)
                return QVariant(perPage);
            if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0)
                return QVariant(PageSubtotal(lines, lines.currentRow(), perPage));
            return std::nullopt;
        };
    };
    return DMForm::LayoutBillPrint(bill, preview, problems);
}
