/*
 * Drives a purchase receipt on top of a generic bill model: Kind() hands the model a set of
 * callbacks, and those find the PurchaseReceipt living as a child of that model and forward to it.
 * Drugs arrive by typing, scanning, picking, import or take-over from a source bill, and most of
 * these paths fill a line first, price it through the model's price chain and then recompute the
 * totals. Supplier and department come before lines, because their scopes, default warehouse and
 * prices decide what a line may hold and how it is filled. Saving runs the header and line checks,
 * while auditing checks again, may upload to the insurer and then posts. The flag m_suspended
 * keeps lineChanged quiet during bulk fills, and m_posted tells the stateChanged handler that a
 * posting has just run.
 */
#include "PurchaseReceipt.h"
#include "InsuranceSwitchboard.h"
#include "BillDepartment.h"

#include "PurchaseBill.h"

#include "BarcodeBoxEntry.h"
#include "BillState.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "GspGates.h"
#include "NumberEntry.h"
#include "NumberFormat.h"
#include "ReportVariables.h"
#include "Rights.h"
#include "Rounding.h"
#include "PrintFormats.h"
#include "ReportPrinter.h"
#include "ReportPrintFormats.h"

#include <QFile>

#include <cmath>

namespace {

// One code serves as bill kind, settings section, template key and the kind written with trace
// codes, so changing it would detach stored settings and templates from this bill.
const QString kKind = QStringLiteral("RKD");
const QString kCaption = BLL_2::kCheckCaption; // "提示："
const QString kGspChain = QStringLiteral("根据GSP要求，必须先验收才能入库！\r正确的操作方法是：点击[参考]，选择相应的[采购验收单]。");

// Reads its argument as Latin-1, so it suits column names and SQL only. Chinese text has to go
// through QStringLiteral or QString::fromUtf8, otherwise each UTF-8 byte would become a character
// of its own.
QString S(const char *latin) { return QString::fromLatin1(latin); }

// A column of a row that may lack it (older account sets); null when it does.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
// An absent column, a null and a row that was not found all come out as an empty string here and
// as 0 in colNumber, so callers can read an empty lookup result without testing it first.
QString colText(const Db::Row &row, const char *name) { return col(row, name).toString().trimmed(); }
double colNumber(const Db::Row &row, const char *name) { return col(row, name).toDouble(); }

Db::Connection &db() { return FormDM->MainConnection; }

QString cellText(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString(); }

// A statement whose failure is ignored; inside a transaction it runs under a savepoint, so the
// failure does not abort the rest.
bool execQuietly(const QString &sql, const Db::Params &params)
{
    try {
        Db::Transaction tx(db());
        db().exec(sql, params);
        tx.commit();
        return true;
    } catch (const Db::Error &) {
        return false;
    }
}
Prompter &prompter() { return FormDM->prompter(); }

QString priceColumn() { return PurchaseBill::PriceColumn(); }

// Turns an unreadable or empty date into a null, so that the line stores no date rather than an
// invalid QDateTime.
QVariant dateOrNull(const QVariant &v)
{
    const QDateTime dt = Db::toDateTime(v);
    return dt.isValid() ? QVariant(dt) : QVariant();
}

} // namespace

// ---- the kind -------------------------------------------------------------------------------

BillKind PurchaseReceipt::Kind()
{
    // The callbacks capture nothing and look the controller up through of() each time, so a
    // BillKind can be built before any receipt exists. With no controller on the model, the
    // opening hook does nothing, the two checks stop nothing and printing reports false.
    BillKind k;
    k.code = kKind;
    k.caption = QStringLiteral("采购入库单");
    k.hasSettlement = true;
    k.priceSide = PriceChain::Side::Purchase;
    k.sourceReferences = {{S("ID_DHD"), S("DHD_ZB")}, {S("ID_YSD"), S("YSD_ZB")}};
    k.auditedEditable = {S("PJHM"), S("PJLX"), S("BZ")};
    k.headerDefaults = [](BillModel &m) {
        if (PurchaseReceipt *r = of(m))
            r->opened();
    };
    // New and stored bills share one opening hook; opened() tells them apart by isNew().
    k.afterOpen = k.headerDefaults;
    ForwardEditHooks<PurchaseReceipt>(k, {&PurchaseReceipt::headerText, &PurchaseReceipt::headerChanged, &PurchaseReceipt::lineText,
                              &PurchaseReceipt::lineChanged, &PurchaseReceipt::recalcTotals});
    // True means stop the save. The header is checked first, and the lines are looked at only when
    // it is complete, so the operator gets one complaint at a time.
    k.checkSave = [](BillModel &m) {
        PurchaseReceipt *r = of(m);
        return r && (r->headerIncomplete() || r->linesIncomplete(false));
    };
    // The audit's checks stop its save: an expired line or a refused upload writes nothing.
    k.checkAuditSave = [](BillModel &m) {
        PurchaseReceipt *r = of(m);
        return r && r->auditChecks();
    };
    k.post = [](const BillPosting &p) {
        PurchaseReceipt *r = of(p.bill);
        // Without a controller the posting falls back to the stored settings alone, so neither
        // edited sale prices nor the department price box of a screen can influence it.
        ReceiptPosting posting(p.db, r ? r->postingOptions() : ReceiptPosting::Options::fromSettings());
        posting.post(p.bill.header(), p.bill.lines(), p.audit);
        // Reached only when post() returns without throwing. The stateChanged handler set up in
        // the constructor reads the flag and clears it.
        if (r)
            r->m_posted = true;
    };
    k.print = [](BillModel &m) {
        PurchaseReceipt *r = of(m);
        // Returns before laying anything out when no print service was supplied.
        if (!r || !r->m_services.printDocument)
            return false;
        bool preview = false;
        QStringList problems;
        const Report::Document document = r->layout(&preview, &problems);
        // Faults of the template are the operator's to mend in the designer.
        if (!problems.isEmpty())
            prompter().warn(problems.join(QStringLiteral("\r")), kCaption);
        // The preview prints from its own window; only a direct print says it is done.
        return r->m_services.printDocument(document, preview) && !preview;
    };
    k.exportLines = [](BillModel &m) {
        PurchaseReceipt *r = of(m);
        if (r && r->m_services.exportLines)
            r->m_services.exportLines(FormDM->GlobalSettings.DWMC + m.kind().caption);
    };
    return k;
}

// Only direct children are searched, which works because the constructor makes the model the
// QObject parent. The same parentage ends the receipt's life together with its model.
PurchaseReceipt *PurchaseReceipt::of(BillModel &model)
{
    return model.findChild<PurchaseReceipt *>(QString(), Qt::FindDirectChildrenOnly);
}

// Reads the posting options once and keeps them in m_gsp; postingOptions() later copies them and
// adds the state of this screen. The saved choices of the operator are then loaded, provided there
// is a settings file.
PurchaseReceipt::PurchaseReceipt(BillModel &model, Services services)
    : QObject(&model), m_model(model), m_services(std::move(services)), m_gsp(ReceiptPosting::Options::fromSettings())
{
    RegisterStarterTemplate();
    if (FormDM->DefaultIni) {
        const IniFile &ini = *FormDM->DefaultIni;
        // Goes through setInvoiceKind so that a negative stored number becomes 0.
        setInvoiceKind(ini.ReadInteger(kKind, S("PJLX"), 0));
        m_lastSupplierPrices = ini.ReadBool(kKind, S("DJ1"), false);
        m_departmentPrices = ini.ReadBool(kKind, S("DJ2"), false);
    }
    // The online store follows every posting, committed or rolled back; a failed posting
    // reopens the bill, which also ends in stateChanged. The supplier's balances moved with it.
    connect(&m_model, &BillModel::stateChanged, this, [this] {
        // Other state changes, such as opening or a plain save, leave m_posted false and end here,
        // so the online stock is synchronised only after a posting.
        if (!m_posted)
            return;
        // Cleared before the work starts, so that another stateChanged raised meanwhile does not
        // synchronise the same posting twice.
        m_posted = false;
        ReceiptPosting::SyncOnlineStock(m_model.header(), m_model.lines());
        try {
            readBalances(db().first(S("select * from BM_WLDW where BM=?"), {m_model.header().text(S("DWBM"))}));
        } catch (const Db::Error &) {
            // The balances are shown for information; the audit stands.
        }
    });
}

// Writes the same section and keys that the constructor reads; a key renamed in one place must be
// renamed in the other. Nothing in these methods calls it, so a changed choice lasts only once the
// owner asks for it to be written.
void PurchaseReceipt::writeSettings() const
{
    if (!FormDM->DefaultIni)
        return;
    IniFile &ini = *FormDM->DefaultIni;
    ini.WriteInteger(kKind, S("PJLX"), m_invoiceKind);
    ini.WriteBool(kKind, S("DJ1"), m_lastSupplierPrices);
    ini.WriteBool(kKind, S("DJ2"), m_departmentPrices);
}

// Department prices count in the posting only when the box is ticked and JG_AUTO is off. With the
// box ticked and JG_AUTO on, the line display still uses department prices through
// applySalePrices, but the posting is told false.
ReceiptPosting::Options PurchaseReceipt::postingOptions() const
{
    ReceiptPosting::Options o = m_gsp;
    o.salePricesEdited = m_salePricesEdited;
    o.departmentPrices = m_departmentPrices && !FormDM->GlobalSettings.JG_AUTO;
    return o;
}

// Applying the bill's own supplier again is what reprices the lines, and only when
// lastSupplierPrices is on; clearing the box leaves prices as they are. The same call also resets
// the receiver and FKQX to the supplier's defaults. A bill with no supplier yet just stores the
// two choices.
void PurchaseReceipt::setPriceBoxes(bool lastSupplierPrices, bool departmentPrices)
{
    m_lastSupplierPrices = lastSupplierPrices;
    m_departmentPrices = departmentPrices;
    if (m_model.isOpen() && !m_model.isAudited())
        applySupplier(m_model.header().text(S("DWBM")), false);
}

// ---- opening --------------------------------------------------------------------------------

void PurchaseReceipt::opened()
{
    // Clears everything that belonged to the previous bill, since one controller serves each bill
    // its model opens in turn. The GSP gate closes again too, because m_fromAcceptance goes back
    // to false.
    BillRowSet &h = m_model.header();
    m_fromAcceptance = false;
    m_salePricesEdited = false;
    m_lastWarehouseCode.clear();
    m_lastWarehouseName.clear();
    m_balances = {};
    // A stored bill's settlement rows are what was saved, none included.
    m_settlementRowsMade = !m_model.isNew();
    // Has to come before applySupplier: it loads the department's stock code, scope and warehouse
    // even when the supplier brings no change of department.
    departmentChanged();
    if (m_model.isNew()) {
        if (FormDM->WorkDate.isValid())
            h.setValue(0, S("RQ"), QDateTime(FormDM->WorkDate, QTime()));
        // A whole-bill discount of 100 means no reduction, the same value setWholeDiscount falls
        // back to and priceNewLine assumes for a null.
        h.setValue(0, S("ZDZK"), 100);
        h.setValue(0, S("PJLX"), QString::number(m_invoiceKind));
        applySupplier(FormDM->GlobalSettings.DEFAULT_GHS, false);
        return;
    }
    bool ok = false;
    const int kind = h.text(S("PJLX")).toInt(&ok);
    // Text that is no number, or a negative one, shows as kind 0. Here only the member changes,
    // while headerIncomplete writes it back to the bill at the next save.
    m_invoiceKind = ok && kind >= 0 ? kind : 0;
    try {
        // A stored bill only reads the supplier's scope and balances. Running applySupplier
        // instead would overwrite the saved department, receiver and payment term.
        const Db::Row supplier = db().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))});
        m_supplierScope = colText(supplier, "JYFW");
        readBalances(supplier);
    } catch (const Db::Error &) {
        m_supplierScope.clear();
    }
}

// Zeroes the balances first, so an unknown supplier or an operator without the SEE_CB right sees
// zeros and not the figures of the supplier shown before.
void PurchaseReceipt::readBalances(const Db::Row &supplier)
{
    m_balances = {};
    if (supplier.count() == 0 || DMForm::LacksOtherRight(false, S("SEE_CB")))
        return;
    m_balances.advance = colNumber(supplier, "YUFYE");
    m_balances.payable = colNumber(supplier, "YINFYE");
    m_balances.receivable = colNumber(supplier, "YINSYE");
}

// ---- header ---------------------------------------------------------------------------------

bool PurchaseReceipt::applySupplier(const QString &rawValue, bool typed)
{
    // Resolves what was typed, or a code given by the program, to one supplier and copies its
    // defaults into the header. It returns true only when the supplier was really set. A typed
    // text without a match is refused with a warning, whereas an unmatched code given by the
    // program falls back to the first supplier in the table.
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return false;
    const QString value = rawValue.trimmed();
    // Given by code, no code names no supplier: a new bill without a default starts without one.
    if (value.isEmpty() && !typed)
        return false;
    const Db::Dialect &d = db().dialect();
    Db::Rows found;
    try {
        if (!value.isEmpty()) {
            found = PurchaseBill::FindSuppliers(db(), value, typed);
        }
        if (found.empty()) {
            if (typed) {
                prompter().warn(QStringLiteral("无符合条件的供货商！"), kCaption);
                if (m_services.focusField)
                    m_services.focusField(S("DWBM"));
                return false;
            }
            // Reached only for a code given by the program that matched nothing. The lowest BM
            // with DWLX=1 is taken, and when the table holds no such supplier, one with code 10001
            // is created and read back.
            found = db().select(d.limit(S("select * from BM_WLDW where DWLX=1 order by BM"), 1));
            if (found.empty()) {
                try {
                    db().exec(S("insert into BM_WLDW(BM,MC,JP,DWLX,QY_FLAG) values(?,?,?,?,?)"),
                              {S("10001"), QStringLiteral("我的供货商"), S("WDGHS"), 1, S("T")});
                    // Kept apart from the insert, so a failure to set the department does not undo
                    // the new supplier.
                    execQuietly(S("update BM_WLDW set LLBM=? where BM=?"),
                                 {FormDM->SessionOperator.Department, S("10001")});
                } catch (const Db::Error &) {
                    return false;
                }
                found = db().select(S("select * from BM_WLDW where BM=?"), {S("10001")});
                if (found.empty())
                    return false;
            }
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }

    size_t chosen = 0;
    if (found.size() > 1) {
        bool cancelled = true;
        const int index = m_services.choosePartnerMatch ? m_services.choosePartnerMatch(found, cancelled) : 0;
        // An index outside the list leaves the choice at the first match. Without a chooser
        // service the first match is taken as well.
        if (index >= 0 && size_t(index) < found.size())
            chosen = size_t(index);
        if (cancelled && m_services.focusField)
            m_services.focusField(S("DWBM"));
    }
    const Db::Row &partner = found[chosen];
    const QString code = partner.text(S("BM"));
    const QDate billDate = Db::toDateTime(h.value(0, S("RQ"))).date();
    // Tested with the bill's own date, not today's, and before the first header field is written,
    // so a blocked supplier leaves the old one in place.
    if (DMForm::SupplierBlocked(code, 1, billDate))
        return false;

    m_supplierScope = colText(partner, "JYFW");
    h.setValue(0, S("DWBM"), code);
    h.setValue(0, S("DWMC"), partner.text(S("MC")));
    QString department = colText(partner, "LLBM");
    if (department.isEmpty())
        department = FormDM->SessionOperator.Department;
    // The department goes in before the receiver, because headerChanged for BMBM clears JBRBM and
    // JBRMC. In the opposite order the receiver set below would be lost again.
    if (!department.isEmpty() && department != h.text(S("BMBM"))) {
        h.setValue(0, S("BMBM"), department);
        headerChanged(S("BMBM"));
    }
    QString receiver = colText(partner, "LLR");
    if (receiver.isEmpty())
        receiver = FormDM->SessionOperator.Code;
    h.setValue(0, S("JBRBM"), receiver);
    h.setValue(0, S("JBRMC"), DMForm::EmployeeName(receiver));
    // The term in days; headerIncomplete adds it to the bill date at saving.
    h.setValue(0, S("FKQX"), 30);
    readBalances(partner);
    // Lines already entered take the new supplier's last prices only when that option is on.
    // Otherwise they keep what they have.
    if (m_lastSupplierPrices && m_model.lines().rowCount() > 0)
        repriceLines();
    return true;
}

// Prices each line that has a drug again. A line with a last price from this supplier is
// recalculated from it; the others return to the whole-bill discount and the drug's JJ. The
// current row and the totals are restored at the end.
void PurchaseReceipt::repriceLines()
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    const int keep = lines.currentRow();
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (cellText(lines, row, S("YPBM")).isEmpty())
            continue;
        // lastSupplierPrice and the price chain take no row number and work on the current line,
        // so the row must be moved before either is called.
        lines.setCurrentRow(row);
        if (lastSupplierPrice() > 0) {
            chain->RecalcPurchaseLine(S("SL"));
        } else {
            lines.setValue(row, S("ZK"), m_model.header().value(0, S("ZDZK")));
            lines.setValue(row, priceColumn(), BLL_2::DrugNumber(S("JJ"), cellText(lines, row, S("YPBM"))));
            chain->CalcLinePrice(S("JJ"), 0, 0, 0);
        }
    }
    m_suspended = false;
    if (keep >= 0 && keep < lines.rowCount())
        lines.setCurrentRow(keep);
    m_model.recalcTotals();
}

// Caches what depends on the department. Drug admission, warehouses, locations and department
// prices all read these members, so they go stale unless this runs after a change of BMBM.
void PurchaseReceipt::departmentChanged()
{
    const BillDepartment d = ReadBillDepartment(m_model, true);
    m_stockDepartment = d.stockCode;
    m_stockDepartmentName = d.stockName;
    m_departmentScope = d.scope;
    m_defaultWarehouseCode = d.warehouse.code;
    m_defaultWarehouseName = d.warehouse.name;
}

// Rebuilds the settlement rows for the chosen method. The made flag is set before the rows are, so
// a recalculation raised by the rebuild does not start a second one from recalcTotals.
void PurchaseReceipt::settlementMethodChanged()
{
    if (m_model.header().rowCount() == 0 || m_model.isAudited() || !m_model.settlements().isOpen())
        return;
    // While this is set, xjsChanged ignores changes of XJS. Otherwise the amounts just being split
    // would be reset by their own side effect.
    m_settlementSplitting = true;
    m_settlementRowsMade = true;
    PurchaseBill::MakeSettlementRows(m_model);
    m_settlementSplitting = false;
}

void PurchaseReceipt::setWholeDiscount(const QString &text)
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return;
    double value = 0;
    // Text that does not parse counts as 100, so clearing the field takes the discount away
    // instead of making the goods free.
    const double discount = DMForm::TryTextToFloat(text.trimmed(), value) ? DMForm::RoundMoney(QStringLiteral("整单折扣"), value) : 100;
    h.edit(0, S("ZDZK"), discount);
}

void PurchaseReceipt::recalcPayable() { PurchaseBill::RecalcAmountsDue(m_model); }

void PurchaseReceipt::xjsChanged()
{
    if (!m_settlementSplitting)
        PurchaseBill::ResetSettlementAmounts(m_model);
}

// Decides whether an entered header value is stored. False means either that it was refused or
// that the fields have been filled already, so the caller must not store the raw text on top.
bool PurchaseReceipt::headerText(const QString &field, QVariant &value)
{
    if (field == QLatin1String("DWBM")) {
        applySupplier(value.toString(), true);
        return false; // the supplier's fields are set by applySupplier
    }
    if (field == QLatin1String("XJS") || field == QLatin1String("TJE")) {
        // Without the JETJ right a change of TJE is refused before its number is even looked at.
        if (field == QLatin1String("TJE") && DMForm::LacksOtherRight(false, S("JETJ")))
            return false;
        return PurchaseBill::AcceptHeaderAmount(field, field == QLatin1String("XJS") ? QStringLiteral("本次现付")
                                                                                      : QStringLiteral("调减"),
                                                value);
    }
    return true;
}

// Carries a stored header value on to whatever depends on it. applySupplier calls it by hand for
// BMBM, so that branch must also cope with a change that did not come from the operator.
void PurchaseReceipt::headerChanged(const QString &field)
{
    BillRowSet &h = m_model.header();
    if (field == QLatin1String("BMBM")) {
        departmentChanged();
        // The last warehouse belonged to the old department and must not be offered to new lines
        // of the new one. The receiver goes for the same reason, and the lines get warehouses of
        // the new department unless the bill is audited.
        m_lastWarehouseCode.clear();
        m_lastWarehouseName.clear();
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
        if (m_model.lines().isOpen() && !m_model.isAudited())
            BLL_2::AssignLineWarehouses(m_model.lines(), m_stockDepartment, m_defaultWarehouseCode, m_defaultWarehouseName);
    } else if (field == QLatin1String("JBRBM")) {
        h.setValue(0, S("JBRMC"), DMForm::EmployeeName(h.text(S("JBRBM"))));
    } else if (field == QLatin1String("JSFSBM")) {
        settlementMethodChanged();
    } else if (field == QLatin1String("ZDZK")) {
        BillRowSet &lines = m_model.lines();
        PriceChain *chain = m_model.priceChain();
        const int keep = lines.currentRow();
        // The new discount overwrites the ZK of each line, including one set by hand. With ZDZK at
        // 95, a line that stood at 90 becomes 95 and its price is worked out again from ZK.
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            lines.setValue(row, S("ZK"), h.value(0, S("ZDZK")));
            chain->CalcLinePrice(S("ZK"), 0, 0, 0);
        }
        if (keep >= 0 && keep < lines.rowCount())
            lines.setCurrentRow(keep);
        m_model.recalcTotals();
    } else if (field == QLatin1String("ZHJ") || field == QLatin1String("TJE")) {
        recalcPayable();
    } else if (field == QLatin1String("XJS")) {
        xjsChanged();
    }
}

// ---- lines ----------------------------------------------------------------------------------

bool PurchaseReceipt::supplierAndDepartmentFilled()
{
    // CheckFilled answers true when the value is empty, so true is the bad case here. The first
    // empty field gets the focus and the second is not tested until the next try.
    const BillRowSet &h = m_model.header();
    if (BLL_2::CheckFilled(h.text(S("DWBM")), QStringLiteral("供货商"))) {
        if (m_services.focusField)
            m_services.focusField(S("DWBM"));
        return false;
    }
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门"))) {
        if (m_services.focusField)
            m_services.focusField(S("BMBM"));
        return false;
    }
    return true;
}

// The department scope comes from departmentChanged. The supplier scope is set when a supplier is
// applied, a stored bill is opened or a source is taken over, and it is empty if that lookup
// failed.
bool PurchaseReceipt::drugAdmitted(const Db::Row &drug, Entry)
{
    return PurchaseBill::DrugAdmitted(drug, m_departmentScope, m_supplierScope);
}

// Scanned entries never overwrite a filled line and get a new one, so scanning three packs gives
// three lines. Typed and picked drugs replace the drug on the current line. A negative result
// means no line could be had, which enterDrug checks.
int PurchaseReceipt::lineForEntry(Entry mode)
{
    BillRowSet &lines = m_model.lines();
    int row = lines.currentRow();
    if (row < 0)
        return m_model.appendLine();
    if ((mode == Entry::BarcodeText || mode == Entry::BarcodeDrug || mode == Entry::TraceCode)
        && !cellText(lines, row, S("YPBM")).isEmpty())
        row = m_model.appendLine();
    return row;
}

// The common path for typed, scanned and picked drugs: check the bill, find one drug, check that
// it is admitted, take a line, fill it, price it. No line is touched until the drug is settled, so
// a refusal leaves the bill as it was. Typed entries also send the focus back.
bool PurchaseReceipt::enterDrug(const QString &rawCode, Entry mode)
{
    if (!m_model.isOpen() || m_model.isAudited() || !m_model.lines().isOpen())
        return false;
    const bool typed = mode == Entry::Typed;
    const auto refuse = [this, typed] {
        if (typed && m_services.focusBack)
            m_services.focusBack();
        return false;
    };
    // Under GspCheck drugs may be entered only after an acceptance has been taken over, which is
    // what sets m_fromAcceptance.
    if (FormDM->GlobalSettings.GspCheck && !m_fromAcceptance) {
        prompter().warn(kGspChain, kCaption);
        return false;
    }
    if (!supplierAndDepartmentFilled())
        return false;

    const QString code = rawCode.trimmed();
    const SqlCondition entry = DMForm::DrugEntryCondition(db().dialect(), mode, code);
    const QString &where = entry.text;
    Db::Params params = entry.params;
    Db::Rows drugs;
    try {
        // The entry condition brings its own parameters, and the value for QY_FLAG must be
        // appended last because its placeholder stands last in the statement.
        drugs = db().select(S("select * from BM_YP where ") + where + S(" and QY_FLAG=? order by LB,BM"),
                            params << S("T"));
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (drugs.empty()) {
        if (!prompter().askYesNo(QStringLiteral("无符合条件的药品,您打算现在添加吗?"), kCaption))
            return refuse();
        const QStringList added = m_services.chooseDrugs ? m_services.chooseDrugs(true) : QStringList();
        if (added.isEmpty())
            return refuse();
        // A drug just added is entered again by its code as a pick, so it passes the same checks
        // as one that was found. Of several added drugs only the first is used.
        return enterDrug(added.first(), Entry::PickList);
    }
    size_t chosen = 0;
    if (drugs.size() > 1) {
        // With several matches and no chooser, or a cancelled choice, the entry is refused.
        // Nothing is guessed here, unlike with suppliers, where the first match is taken.
        const int index = m_services.chooseDrugMatch ? m_services.chooseDrugMatch(drugs) : -1;
        if (index < 0 || size_t(index) >= drugs.size())
            return refuse();
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    if (!drugAdmitted(drug, mode))
        return refuse();

    const int row = lineForEntry(mode);
    if (row < 0)
        return false;
    m_model.lines().setCurrentRow(row);
    fillLine(row, drug);
    priceNewLine(row, drug);
    // Runs after fillLine because the trace code row is built from the line that now holds the
    // drug.
    if (mode == Entry::TraceCode)
        BLL_2::AddTraceCodeRow(m_model.lines(), m_model.traceCodes(), kKind, m_model.billId(),
                               m_model.header().text(S("BMBM")), code, 1);
    m_model.recalcTotals();
    return true;
}

// Overwrites the drug-dependent columns of a line, which may have held another drug. Columns the
// drug table lacks are stored as null. Prices of the purchase side are left to priceNewLine, which
// has to follow.
void PurchaseReceipt::fillLine(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    m_suspended = true;
    lines.setValue(row, S("YPBM"), drug.text(S("BM")));
    lines.setValue(row, S("YPTM"), col(drug, "TM"));
    lines.setValue(row, S("YPMC"), col(drug, "MC"));
    lines.setValue(row, S("YPGG"), col(drug, "GG"));
    for (const char *c : {"JXMC", "CDMC", "SCCJ", "PZWH", "YXFL", "YXQX", "JLDW", "MJSL"})
        lines.setValue(row, S(c), col(drug, c));
    // Batch and dates describe the goods delivered and not the drug, so those of a former drug on
    // this line must go.
    for (const char *c : {"SCPH", "SCRQ", "YXQZ"})
        lines.setValue(row, S(c), QVariant());
    lines.setValue(row, S("CB"), col(drug, "CB_FLAG"));
    lines.setValue(row, S("JG"), col(drug, "JG_FLAG"));
    lines.setValue(row, S("SL"), 1);
    lines.setValue(row, S("SS"), 1);
    const double defaultRate = FormDM->GlobalSettings.RT;
    const double rate = colNumber(drug, "RT");
    // The drug's own rate wins and the global one only fills a zero. With a global 13, a drug at 9
    // keeps 9 and a drug at 0 gets 13; with no global rate the 0 stays.
    lines.setValue(row, S("RT"), rate == 0 && defaultRate > 0 ? defaultRate : rate);
    lines.setValue(row, S("YJ"), QVariant());
    lines.setValue(row, S("YJ_HS"), QVariant());
    applySalePrices(row, drug.text(S("BM")), &drug);
    // Before the location, since lineLocation reads the warehouse, drug and batch back from the
    // row.
    assignWarehouse(row, colText(drug, "CCTJ"));
    lines.setValue(row, S("HWBH"), lineLocation(row, colText(drug, "HWBH"), 1));
    m_suspended = false;
}

// Uses the department's prices when that option is on and a row for the drug exists, otherwise
// those of the drug table. A drug row already at hand saves the second query. A failed query
// leaves the line's sale prices alone, while a drug that is not found sets them to null.
void PurchaseReceipt::applySalePrices(int row, const QString &drug, const Db::Row *drugRow)
{
    BillRowSet &lines = m_model.lines();
    Db::Row prices;
    try {
        if (m_departmentPrices)
            prices = db().first(S("select PFJ,LSJ,HYJ from YP_PRICE where BMBM=? and YPBM=?"), {m_stockDepartment, drug});
        if (prices.count() == 0)
            prices = drugRow ? *drugRow : db().first(S("select PFJ,LSJ,HYJ from BM_YP where BM=?"), {drug});
    } catch (const Db::Error &) {
        return;
    }
    for (const char *c : {"PFJ", "LSJ", "HYJ"})
        lines.setValue(row, S(c), col(prices, c));
}

// Hands over three hints: the department's default, the storage condition and the warehouse last
// picked by hand. A warehouse chosen for one line can therefore influence the lines entered after
// it.
void PurchaseReceipt::assignWarehouse(int row, const QString &storageCondition)
{
    BillRowSet &lines = m_model.lines();
    const BLL_2::Warehouse w = BLL_2::LineWarehouse({m_defaultWarehouseCode, m_defaultWarehouseName}, m_stockDepartment,
                                                    storageCondition, {m_lastWarehouseCode, m_lastWarehouseName});
    lines.setValue(row, S("CKBM"), w.code);
    lines.setValue(row, S("CKMC"), w.name);
}

QString PurchaseReceipt::lineLocation(int row, const QString &defaultLocation, int mode) const
{
    const BillRowSet &lines = m_model.lines();
    return BLL_2::StockLocation(m_stockDepartment, cellText(lines, row, S("CKBM")), cellText(lines, row, S("YPBM")),
                                cellText(lines, row, S("SCPH")), defaultLocation, mode);
}

// Works on the current line and returns the price found. No current line and a failed query both
// give 0, which callers read as no earlier price and then take the drug's own.
double PurchaseReceipt::lastSupplierPrice()
{
    BillRowSet &lines = m_model.lines();
    if (lines.currentRow() < 0)
        return 0;
    try {
        return BLL_2::ApplyLastPurchasePrice(m_model.header(), lines);
    } catch (const Db::Error &) {
        return 0;
    }
}

// The supplier's last price comes first when that option is on. Failing that, a non-zero GZJ wins
// over JJ: with GZJ 0 and JJ 12.5 the line gets 12.5, with GZJ 11.8 it gets 11.8.
void PurchaseReceipt::priceNewLine(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    lines.setCurrentRow(row);
    if (m_lastSupplierPrices && lastSupplierPrice() > 0) {
        chain->RecalcPurchaseLine(S("SL"));
        return;
    }
    // The discount is stored before the price, because setting the price through the chain
    // recalculates the line and needs the right ZK by then.
    lines.setValue(row, S("ZK"), m_model.header().value(0, S("ZDZK")).isNull() ? QVariant(100)
                                                                              : m_model.header().value(0, S("ZDZK")));
    const double tracking = colNumber(drug, "GZJ");
    chain->set(priceColumn(), tracking != 0 ? tracking : colNumber(drug, "JJ"));
}

void PurchaseReceipt::pickDrugs()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    if (FormDM->GlobalSettings.GspCheck && !m_fromAcceptance) {
        prompter().warn(kGspChain, kCaption);
        return;
    }
    if (!supplierAndDepartmentFilled() || !m_services.chooseDrugs)
        return;
    const QStringList codes = m_services.chooseDrugs(false);
    // The first code goes to the current line and only later ones append, so three codes add at
    // most two lines after it. A line left blank by a refused drug is dropped by linesIncomplete
    // at saving.
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0)
            m_model.appendLine();
        enterDrug(codes[i], Entry::PickList);
    }
}

// Enters the drug behind the code and then adds batch and dates when the lookup service knows
// them. The check for repeated codes applies to codes typed into a line, and it runs before the
// entry so that a repeat adds nothing.
bool PurchaseReceipt::addTraceCode(const QString &code, bool typed)
{
    BillRowSet &codes = m_model.traceCodes();
    if (typed)
        for (int r = 0; r < codes.rowCount(); ++r)
            if (cellText(codes, r, S("CODE")) == code) {
                prompter().warn(QStringLiteral("该电子监管码重复(已扫过)！"), kCaption);
                return false;
            }
    if (!enterDrug(code, Entry::TraceCode))
        return false;
    QString batch, made, expires;
    if (m_services.traceCodeBatch && m_services.traceCodeBatch(code, batch, made, expires)) {
        BillRowSet &lines = m_model.lines();
        // enterDrug has made the line it filled the current one, so the batch lands on the right
        // row.
        const int row = lines.currentRow();
        m_suspended = true;
        lines.setValue(row, S("SCPH"), batch);
        lines.setValue(row, S("SCRQ"), dateOrNull(made));
        lines.setValue(row, S("YXQZ"), dateOrNull(expires));
        m_suspended = false;
        // Copies the batch to the last trace code row, taken to be the one enterDrug has just
        // appended.
        if (codes.rowCount() > 0)
            codes.setValue(codes.rowCount() - 1, S("SCPH"), batch);
    }
    return true;
}

// Tries the meanings of the text in a fixed order: quantity, price, settlement method, trace code,
// composite code, plain barcode. The first that fits wins, so moving a test changes what an
// ambiguous text does. The result tells the caller which meaning applied.
PurchaseReceipt::BoxResult PurchaseReceipt::barcodeEntered(const QString &rawText)
{
    const QString text = rawText.trimmed();
    if (text.isEmpty())
        return BoxResult::Empty;
    if (!m_model.isOpen() || m_model.isAudited())
        return BoxResult::Refused;
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (DMForm::IsQuantityEntry(text)) {
        // The first character only marks the text as a quantity and is cut off: a mark followed by
        // 12 sets SL to 12. With no current line the text is still used up as a quantity and
        // changes nothing.
        if (row >= 0)
            lines.edit(row, S("SL"), text.mid(1).toDouble());
        return BoxResult::Quantity;
    }
    if (DMForm::IsPriceEntry(text)) {
        if (row >= 0)
            lines.edit(row, S("DJ"), text.toDouble());
        return BoxResult::Price;
    }
    try {
        const Db::Rows methods = db().select(S("select * from BM_JSFS where QY_FLAG=? and LX in (0,1,9) order by BM"), {S("T")});
        int method = -1;
        if (DMForm::IsPaymentShortCode(text, methods, method)) {
            m_model.header().edit(0, S("JSFSBM"), methods[size_t(method)].text(S("BM")));
            return BoxResult::SettlementMethod;
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return BoxResult::Refused;
    }
    if (DMForm::IsTraceCode(text))
        return addTraceCode(text, false) ? BoxResult::Drug : BoxResult::Refused;
    if (DMForm::IsCompositeCode(text)) {
        QString drug;
        BLL_2::DrugCodeOfScannedText(text, drug);
        // When the scanned text yields no drug code, its first 15 characters are searched as a
        // barcode instead.
        const bool done = drug.isEmpty() ? enterDrug(text.left(15), Entry::BarcodeText) : enterDrug(drug, Entry::BarcodeDrug);
        return done ? BoxResult::Drug : BoxResult::Refused;
    }
    const QString drug = BLL_2::DrugCodeOfBarcode(text);
    const bool done = drug.isEmpty() ? enterDrug(text, Entry::BarcodeText) : enterDrug(drug, Entry::BarcodeDrug);
    return done ? BoxResult::Drug : BoxResult::Refused;
}

void PurchaseReceipt::pickWarehouse()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (!m_model.isOpen() || m_model.isAudited() || row < 0)
        return;
    if (BLL_2::CheckFilled(cellText(lines, row, S("YPBM")), QStringLiteral("药品编码")) || !m_services.chooseWarehouse)
        return;
    QString code, name;
    if (!m_services.chooseWarehouse(m_stockDepartment, code, name))
        return;
    // The warehouse is stored before the location is looked up, because lineLocation reads CKBM
    // from the row. The choice is also remembered as a hint for later lines.
    lines.setValue(row, S("CKBM"), code);
    lines.setValue(row, S("CKMC"), name);
    m_lastWarehouseCode = code;
    m_lastWarehouseName = name;
    lines.setValue(row, S("HWBH"), lineLocation(row, cellText(lines, row, S("HWBH")), 3));
}

// Open to audited bills too, unlike the other line actions. A line without a drug gets the focus
// on YPBM, and one whose JG flag is off is ignored.
void PurchaseReceipt::editTraceCodes()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (!m_model.isOpen() || row < 0)
        return;
    if (cellText(lines, row, S("YPBM")).isEmpty()) {
        if (m_services.focusField)
            m_services.focusField(S("YPBM"));
        return;
    }
    if (lines.flag(S("JG")) && m_services.editTraceCodes)
        m_services.editTraceCodes();
}

void PurchaseReceipt::deleteCurrentLine()
{
    const int row = m_model.lines().currentRow();
    if (m_model.isOpen() && !m_model.isAudited() && row >= 0)
        m_model.removeLine(row);
}

// Decides whether a typed cell value is stored. False means refused or already handled: drug and
// warehouse entries fill several columns themselves, and storing the raw text afterwards would
// overwrite the result. True lets the possibly changed value through.
bool PurchaseReceipt::lineText(int row, const QString &field, QVariant &value)
{
    BillRowSet &lines = m_model.lines();
    // The entry methods and the reads without a row number below act on the current line, so it
    // has to be the edited one.
    lines.setCurrentRow(row);
    if (field == QLatin1String("YPBM")) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        // Codes already attached belong to the drug on this line, so the drug may not change under
        // them.
        if (!cellText(lines, row, S("UID")).isEmpty()) {
            prompter().warn(QStringLiteral("该行已输入有[电子监管码]，不能再修改[药品编码]！"), kCaption);
            return false;
        }
        if (DMForm::IsTraceCode(text))
            addTraceCode(text, true);
        else
            enterDrug(text, Entry::Typed);
        return false; // the entry filled the line itself
    }
    if (field == QLatin1String("SCPH")) {
        // A batch can be entered only where CB is A, the same lines on which linesIncomplete
        // demands one.
        if (cellText(lines, row, S("CB")) != QLatin1String("A"))
            return false;
        value = DMForm::ExtractCodeFromUrl(value.toString().trimmed());
        return true;
    }
    if (field == QLatin1String("YXQZ"))
        return lines.number(S("YXQX")) > 0;
    if (field == QLatin1String("CKBM")) {
        if (BLL_2::CheckFilled(cellText(lines, row, S("YPBM")), QStringLiteral("药品编码"))) {
            if (m_services.focusField)
                m_services.focusField(S("YPBM"));
            return false;
        }
        Db::Row warehouse;
        try {
            // Accepts an exact code of the bill's stock department that is in use. Anything else
            // opens the picker, which stores its own choice.
            warehouse = db().first(S("select BM,MC from BM_CK where BM=? and BMBM=? and QY_FLAG=?"),
                                   {value.toString().trimmed(), m_stockDepartment, S("T")});
        } catch (const Db::Error &e) {
            prompter().error(e.message());
            return false;
        }
        if (warehouse.count() == 0) {
            pickWarehouse();
            return false;
        }
        lines.setValue(row, S("CKBM"), warehouse.text(S("BM")));
        lines.setValue(row, S("CKMC"), warehouse.text(S("MC")));
        m_lastWarehouseCode = warehouse.text(S("BM"));
        m_lastWarehouseName = warehouse.text(S("MC"));
        lines.setValue(row, S("HWBH"), lineLocation(row, cellText(lines, row, S("HWBH")), 3));
        return false;
    }
    if (field == QLatin1String("YXFL")) {
        const QString drug = cellText(lines, row, S("YPBM"));
        if (BLL_2::CheckFilled(drug, QStringLiteral("药品编码")))
            return false;
        // The drug's category follows at once; a failure leaves the line's value standing.
        execQuietly(S("update BM_YP set YXFL=? where BM=?"), {value.toString(), drug});
        return true;
    }
    // An empty optional means the column is not one of the checked numbers, and the value then
    // passes unchanged. Otherwise the inner bool says whether the number was accepted.
    if (const std::optional<bool> accepted = PurchaseBill::AcceptLineNumber(lines, field, value)) {
        if (!*accepted)
            return false;
        // A count of packs cannot be turned into a quantity without a pack size, so JS is refused
        // while MJSL is zero or less.
        if (field == QLatin1String("JS") && lines.number(S("MJSL")) <= 0)
            return false;
        if (field == QLatin1String("PFJ") || field == QLatin1String("LSJ") || field == QLatin1String("HYJ"))
            m_salePricesEdited = true;
        return true;
    }
    return true;
}

// A new batch may lie in another place, so the location is looked up again. Bulk fills set
// m_suspended and look the location up once themselves.
void PurchaseReceipt::lineChanged(int row, const QString &field)
{
    if (m_suspended)
        return;
    if (field == QLatin1String("SCPH"))
        m_model.lines().setValue(row, S("HWBH"), lineLocation(row, cellText(m_model.lines(), row, S("HWBH")), 3));
}

QStringList PurchaseReceipt::marketingCategories() const
{
    try {
        QStringList names;
        for (const Db::Row &r : db().select(S("select MC from BM_YXFL where QY_FLAG=? order by BM"), {S("T")}))
            names << r.text(S("MC"));
        return names;
    } catch (const Db::Error &) {
        return {};
    }
}

// An audited bill keeps its stored totals. The settlement rows come first, so that the totals are
// worked out with them present.
void PurchaseReceipt::recalcTotals()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return;
    // A new bill's settlement row appears with its first line; rows the operator has given up
    // in the split stay given up.
    if (!m_settlementRowsMade && m_model.settlements().isOpen() && m_model.settlements().rowCount() == 0
        && !h.text(S("JSFSBM")).isEmpty())
        settlementMethodChanged();
    PurchaseBill::RecalcTotals(m_model);
}

QHash<QString, QString> PurchaseReceipt::FooterTexts(const RowSet &lines)
{
    return PurchaseBill::FooterTexts(lines, true);
}

// ---- import -----------------------------------------------------------------------------------

namespace {
bool emptyCell(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
} // namespace

// Completes rows that came from a sheet with just a drug code or a barcode. The code is used when
// both are there, and rows with neither or with an unknown drug are left as they are. Values from
// the sheet win over those of the drug table.
void PurchaseReceipt::completeImportedLines()
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited() || !lines.isOpen())
        return;
    PriceChain *chain = m_model.priceChain();
    const QString column = priceColumn();
    const double defaultRate = FormDM->GlobalSettings.RT;
    const QVariant wholeDiscount = m_model.header().value(0, S("ZDZK"));
    const double discount = wholeDiscount.isNull() ? 100 : wholeDiscount.toDouble();
    // The pack size is not a sheet column; without it imported packs would count for nothing.
    static const std::pair<const char *, const char *> copies[] = {
        {"YPBM", "BM"},     {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},   {"JXMC", "JXMC"},
        {"CDMC", "CDMC"},   {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"},   {"YXFL", "YXFL"}, {"YXQX", "YXQX"},
        {"JLDW", "JLDW"},   {"MJSL", "MJSL"},   {"CB", "CB_FLAG"},  {"JG", "JG_FLAG"}};
    const int keep = lines.currentRow();
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString code = cellText(lines, row, S("YPBM")).trimmed();
        const QString barcode = cellText(lines, row, S("YPTM")).trimmed();
        if (code.isEmpty() && barcode.isEmpty())
            continue;
        Db::Row drug;
        try {
            drug = code.isEmpty() ? db().first(S("select * from BM_YP where TM=?"), {barcode})
                                  : db().first(S("select * from BM_YP where BM=?"), {code});
        } catch (const Db::Error &e) {
            // This early way out must release the flag too, or lineChanged would stay deaf for the
            // rest of the bill.
            m_suspended = false;
            prompter().error(e.message());
            return;
        }
        if (drug.count() == 0)
            continue;
        lines.setCurrentRow(row);
        // Only blank cells are filled. A zero is not blank, so a 0 in the sheet is kept.
        for (const auto &[field, source] : copies)
            if (emptyCell(lines.value(row, S(field))))
                lines.setValue(row, S(field), col(drug, source));
        if (cellText(lines, row, S("CKBM")).trimmed().isEmpty())
            assignWarehouse(row, colText(drug, "CCTJ"));
        if (cellText(lines, row, S("HWBH")).trimmed().isEmpty())
            lines.setValue(row, S("HWBH"), lineLocation(row, colText(drug, "HWBH"), 1));

        // Plain stores: the imported prices and amounts stay as they are.
        BLL_2::SplitImportedQuantity(lines, row);

        // Three cases follow. Without a price the drug's GZJ or JJ is used and the line
        // calculated. With a price and an amount the sheet's figures stand, and only an absent HJ
        // is added up: JE 100 and SE 13 give 113. With a price but no amount the line is
        // calculated from that price.
        if (lines.value(row, column).toDouble() == 0) {
            const double tracking = colNumber(drug, "GZJ");
            lines.setValue(row, column, tracking != 0 ? tracking : colNumber(drug, "JJ"));
            chain->CalcLinePrice(S("JJ"), 1, discount, defaultRate);
        } else if (lines.value(row, S("JE")).toDouble() != 0) {
            if (lines.value(row, S("HJ")).toDouble() == 0)
                lines.setValue(row, S("HJ"), DMForm::RoundMoney(QStringLiteral("价税合计"),
                                                                lines.value(row, S("JE")).toDouble()
                                                                    + lines.value(row, S("SE")).toDouble()));
        } else {
            chain->CalcLinePrice(S("JJ"), 1, discount, defaultRate);
        }
    }
    m_suspended = false;
    if (keep >= 0 && keep < lines.rowCount())
        lines.setCurrentRow(keep);
    m_model.recalcTotals();
}

// ---- take-over of a source bill ---------------------------------------------------------------

bool PurchaseReceipt::takeOverSource(Source source)
{
    // Lets the operator choose a source bill, records the link in the header and copies supplier
    // and lines. Existing lines are kept and the copied ones follow them. False means nothing was
    // copied, though the link fields may have changed.
    BillRowSet &h = m_model.header();
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    struct Spec {
        const char *header, *lines, *quantity;
        const char *caption;
        int mode;
    };
    // Indexed by the value of Source, so the rows must stay in the order of that enum. The
    // quantity column differs by source, for example WDSL for an order and HGSL for an acceptance.
    static const Spec specs[3] = {{"DHD_ZB", "DHD_MX", "WDSL", "采购订货单", 4},
                                  {"YSD_ZB", "YSD_MX", "HGSL", "采购验收单", 4},
                                  {"RKD_ZB", "RKD_MX", "SL", "采购入库单", 0}};
    const Spec &spec = specs[int(source)];
    const QString number = m_services.chooseSourceBill
                               ? m_services.chooseSourceBill(S(spec.header), QString::fromUtf8(spec.caption), spec.mode).trimmed()
                               : QString();
    // The receipt keeps the source it was made from; an acceptance also hands on the order it
    // came from (LY_DHD), whose received quantities the audit moves.
    if (source == Source::Order) {
        // The links are written even when no bill was chosen, which clears those of an earlier
        // take-over. Only one of ID_DHD and ID_YSD is ever filled, as a receipt has a single
        // direct source.
        h.setValue(0, S("ID_DHD"), number);
        h.setValue(0, S("ID_YSD"), QString());
        h.setValue(0, S("LY_DHD"), number);
    } else if (source == Source::Acceptance) {
        // Opens the GSP gate for enterDrug and pickDrugs, and closes it again when the choice was
        // cancelled.
        m_fromAcceptance = !number.isEmpty();
        h.setValue(0, S("ID_DHD"), QString());
        h.setValue(0, S("ID_YSD"), number);
        h.setValue(0, S("LY_DHD"), QString());
    } else {
        h.setValue(0, S("ID_DHD"), QString());
        h.setValue(0, S("ID_YSD"), QString());
        h.setValue(0, S("LY_DHD"), QString());
    }
    if (number.isEmpty())
        return false;

    Db::Rows sourceLines;
    try {
        const Db::Row sourceHeader = db().first(S("select * from ") + S(spec.header) + S(" where ID=?"), {number});
        if (sourceHeader.count() > 0) {
            h.setValue(0, S("DWBM"), sourceHeader.value(S("DWBM")));
            h.setValue(0, S("DWMC"), sourceHeader.value(S("DWMC")));
            if (source == Source::Acceptance)
                h.setValue(0, S("LY_DHD"), col(sourceHeader, "LY_DHD"));
        }
        sourceLines = db().select(S("select * from ") + S(spec.lines) + S(" where ID=? order by NB"), {number});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    BillRowSet &lines = m_model.lines();
    m_suspended = true;
    for (const Db::Row &s : sourceLines) {
        int row = lines.currentRow();
        // A blank current line is filled first, so the empty starting line of a new bill does not
        // stay behind above the copied ones.
        if (row < 0 || !cellText(lines, row, S("YPBM")).isEmpty())
            row = m_model.appendLine();
        if (row < 0)
            break;
        lines.setCurrentRow(row);
        takeOverLine(row, s, source);
        // The quantity follows the prices and discount copied by takeOverLine, since the
        // recalculation from SL needs them. An order line with WDSL 40 thus becomes a receipt line
        // of 40, whatever was ordered in total.
        lines.setValue(row, S("SL"), col(s, spec.quantity));
        m_model.priceChain()->RecalcPurchaseLine(S("SL"));
        m_model.priceChain()->SplitQuantity(S("SL"));
    }
    m_suspended = false;
    m_salePricesEdited = true;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    try {
        // The supplier was copied with plain stores and not through applySupplier, so scope and
        // balances must be read here.
        const Db::Row supplier = db().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))});
        m_supplierScope = colText(supplier, "JYFW");
        readBalances(supplier);
    } catch (const Db::Error &e) {
        // The supplier's scope and balances stay unknown: the operator must know they are missing.
        prompter().error(e.message());
    }
    m_model.recalcTotals();
    return true;
}

// Copies one source line and completes it from the drug table. Columns the source table lacks
// become null through col(). Quantity and amounts are the caller's business.
void PurchaseReceipt::takeOverLine(int row, const Db::Row &s, Source source)
{
    BillRowSet &lines = m_model.lines();
    for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "YXQX", "JLDW", "MJSL", "RT",
                          "YJ", "YJ_HS", "ZK", "DJ", "DJ_HS", "CB"})
        lines.setValue(row, S(c), col(s, c));
    // An order is made before goods arrive, so batch and dates are taken only from an acceptance
    // or another receipt.
    if (source != Source::Order) {
        lines.setValue(row, S("SCPH"), col(s, "SCPH"));
        lines.setValue(row, S("SCRQ"), dateOrNull(col(s, "SCRQ")));
        lines.setValue(row, S("YXQZ"), dateOrNull(col(s, "YXQZ")));
    }
    const QString drugCode = s.text(S("YPBM"));
    Db::Row drug;
    try {
        drug = db().first(S("select * from BM_YP where BM=?"), {drugCode});
    } catch (const Db::Error &e) {
        prompter().error(e.message()); // the line is taken over without the drug's own columns
    }
    lines.setValue(row, S("YXFL"), col(drug, "YXFL"));
    lines.setValue(row, S("JG"), col(drug, "JG_FLAG"));
    // An acceptance brings its own sale prices; the other sources get the current ones.
    if (source == Source::Acceptance) {
        for (const char *c : {"PFJ", "LSJ", "HYJ"})
            lines.setValue(row, S(c), col(s, c));
    } else {
        applySalePrices(row, drugCode, drug.count() > 0 ? &drug : nullptr);
    }
    // The department's default warehouse comes first, then one found by the drug's storage
    // condition. Only a copied receipt may fall back to the warehouse of its source line.
    QString code = m_defaultWarehouseCode, name = m_defaultWarehouseName;
    if (code.isEmpty()) {
        const BLL_2::Warehouse w = BLL_2::DefaultWarehouse(m_stockDepartment, colText(drug, "CCTJ"));
        code = w.code;
        name = w.name;
    }
    if (code.isEmpty() && source == Source::Receipt) {
        code = colText(s, "CKBM");
        name = colText(s, "CKMC");
    }
    lines.setValue(row, S("CKBM"), code);
    lines.setValue(row, S("CKMC"), name);
    // Last, because the location depends on the warehouse, drug and batch stored above.
    lines.setValue(row, S("HWBH"), lineLocation(row, colText(drug, "HWBH"), 1));
}

// ---- save checks ------------------------------------------------------------------------------

void PurchaseReceipt::setInvoiceKind(int index)
{
    // A selector with nothing chosen gives -1, which counts as 0. The header is edited only when
    // its text differs, so loading the same kind does not mark the bill as changed.
    m_invoiceKind = index < 0 ? 0 : index;
    BillRowSet &h = m_model.header();
    const QString text = QString::number(m_invoiceKind);
    if (h.rowCount() > 0 && h.text(S("PJLX")) != text)
        h.edit(0, S("PJLX"), text);
}

// Fills the derived header fields and then reports true when a required one is empty, which stops
// the save. An audited bill is never held up here.
bool PurchaseReceipt::headerIncomplete()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    const QDateTime date = Db::toDateTime(h.value(0, S("RQ")));
    // With RQ on 1 March and FKQX at 30, FKQZ becomes 31 March. An invalid date leaves FKQZ as it
    // was.
    if (date.isValid())
        h.setValue(0, S("FKQZ"), date.addDays(h.value(0, S("FKQX")).toInt()));
    h.setValue(0, S("PJLX"), QString::number(m_invoiceKind));
    // Catches a bill whose settlement method was set without a recalculation of totals since, so
    // it is not saved without its settlement rows.
    if (!m_settlementRowsMade && m_model.settlements().rowCount() == 0 && !h.text(S("JSFSBM")).isEmpty())
        settlementMethodChanged();
    static const std::pair<const char *, const char *> required[4] = {
        {"DWBM", "供货商"}, {"BMBM", "部门"}, {"JBRBM", "入库人"}, {"JSFSBM", "结算方式"}};
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), QString::fromUtf8(caption))) {
            if (m_services.focusField)
                m_services.focusField(S(field));
            return true;
        }
    return false;
}

// Removes blank lines and returns true at the first line that may not be saved, making it the
// current one. Expiry is tested only when auditing; numbering and the summary are done only when
// saving.
bool PurchaseReceipt::linesIncomplete(bool auditing)
{
    BillRowSet &lines = m_model.lines();
    BillRowSet &h = m_model.header();
    if (m_model.isAudited())
        return false;
    const QDate billDate = Db::toDateTime(h.value(0, S("RQ"))).date();
    const bool codesNeeded = FormDM->GlobalSettings.JG_NEED;
    // The step is left out of the loop head because removing a row moves the next one to the same
    // index, and stepping on would skip it.
    for (int row = 0; row < lines.rowCount();) {
        if (cellText(lines, row, S("YPBM")).trimmed().isEmpty()) {
            lines.setCurrentRow(row);
            if (!m_model.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        const QString cost = cellText(lines, row, S("CB"));
        QString item;
        bool expired = false;
        // Later checks overwrite item, so the last gap found is the one named: a line with CB at A
        // lacking both warehouse and batch is reported for the batch. Lines with CB at N need
        // neither warehouse nor quantity.
        if (cost != QLatin1String("N") && cellText(lines, row, S("CKBM")).isEmpty())
            item = QStringLiteral("仓库");
        if (cost != QLatin1String("N") && lines.value(row, S("SL")).toDouble() == 0)
            item = QStringLiteral("数量");
        if (cellText(lines, row, S("JG")) == QLatin1String("T") && cellText(lines, row, S("UID")).isEmpty() && codesNeeded)
            item = QStringLiteral("电子监管码");
        if (cost == QLatin1String("A") && cellText(lines, row, S("SCPH")).trimmed().isEmpty())
            item = QStringLiteral("生产批号");
        // Expiry on the bill date still passes: for a bill of 10 May, 10 May is accepted and 9 May
        // is expired. Expired clears item, so it takes precedence over the gaps found before.
        if (auditing && lines.value(row, S("YXQX")).toInt() > 0) {
            const QDateTime expiry = Db::toDateTime(lines.value(row, S("YXQZ")));
            if (!expiry.isValid()) {
                item = QStringLiteral("有效期至");
            } else if (billDate.isValid() && expiry.date() < billDate) {
                item.clear();
                expired = true;
            }
        }
        if (!item.isEmpty() || expired) {
            lines.setCurrentRow(row);
            prompter().warn(expired ? QStringLiteral("当前行的药品已过期！！")
                                    : QStringLiteral("当前行的[") + item + QStringLiteral("]还没有填写呢！"),
                            kCaption);
            return true;
        }
        ++row;
    }
    // Tested after the loop, since a bill with nothing but blank lines is empty only once they are
    // gone.
    if (lines.rowCount() == 0) {
        prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kCaption);
        return true;
    }
    if (!auditing) {
        // Closes the gaps that removed lines leave, so 1, 3, 4 becomes 1, 2, 3. Rows already
        // numbered right are not written. takeOverSource reads lines back in NB order.
        for (int row = 0; row < lines.rowCount(); ++row)
            if (lines.value(row, S("NB")).toInt() != row + 1)
                lines.setValue(row, S("NB"), row + 1);
        try {
            DMForm::FillSummaryFromTemplate(kKind, h, cellText(lines, 0, S("YPMC")));
        } catch (const Db::Error &) {
            // The summary is a convenience; the save goes on without it.
        }
    }
    return false;
}

namespace {
// The static lives inside the function, so it is built on first use and does not depend on the
// order in which other globals are initialised.
std::function<bool(const RowSet &, const RowSet &)> &insuranceUpload()
{
    static std::function<bool(const RowSet &, const RowSet &)> upload;
    return upload;
}
} // namespace

// Replaces the upload for all receipts of the process, not just one. An empty function brings back
// the built-in upload.
void PurchaseReceipt::setInsuranceUpload(std::function<bool(const RowSet &, const RowSet &)> upload)
{
    insuranceUpload() = std::move(upload);
}

// True stops the audit. The lines are checked before the upload, so an incomplete or expired bill
// is not sent to the insurer, and the upload runs only for the one interface type that needs it.
bool PurchaseReceipt::auditChecks()
{
    if (linesIncomplete(true))
        return true;
    if (FormDM->GlobalSettings.YBInterfaceType == QStringLiteral("易联众")
        && !(insuranceUpload() ? insuranceUpload()(m_model.header(), m_model.lines())
                               : DMForm::UploadBillToInsurance(kKind, m_model.header(), m_model.lines())))
        return true;
    return false;
}

// ---- printing ---------------------------------------------------------------------------------

void PurchaseReceipt::RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kKind, DefaultTemplate());
}

// A resource that cannot be opened gives an empty template and no error.
QByteArray PurchaseReceipt::DefaultTemplate()
{
    QFile file(S(":/purchasing/templates/RKD.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The single source for layout, report data and PDF, so all three show the same bill and template.
DMForm::BillPrint PurchaseReceipt::billPrint()
{
    return PurchaseBill::Print(m_model, kKind, DefaultTemplate());
}

Report::Document PurchaseReceipt::layout(bool *preview, QStringList *problems)
{
    return DMForm::LayoutBillPrint(billPrint(), preview, problems);
}

Report::ReportData PurchaseReceipt::reportData(int rowsPerPage)
{
    return DMForm::BillReportData(billPrint(), rowsPerPage);
}

// Saves first, so the PDF shows what is stored. If the bill is closed or the save is refused, the
// result is false and error stays untouched; only the export itself can fill it.
bool PurchaseReceipt::printToPdf(const QString &path, QString *error)
{
    if (!m_model.isOpen() || !m_model.save(true))
        return false;
    return Report::exportPdf(layout(), path, error);
}
