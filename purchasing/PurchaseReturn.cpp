/*
 * Runs the purchase return on top of the shared bill model: Kind() hands the model a set of hooks,
 * and each hook that needs the window's state finds the PurchaseReturn object among the model's
 * children. The header's department decides the stock department and default warehouse, which
 * drug, batch and warehouse entry then use to fill the lines. Routines that write many fields
 * raise m_suspended, lower it and recalculate the totals once. Saving passes the header and line
 * checks first; Post then moves the stock and the supplier's receivable. The balances the posting
 * leaves travel back through m_postedBalances and are shown when the model reports its new state.
 */
#include "PurchaseReturn.h"
#include "BillDepartment.h"

#include "PurchaseBill.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "PartnerBalances.h"
#include "PrintFormats.h"
#include "ReportVariables.h"
#include "ReportPrintFormats.h"
#include "Rights.h"
#include "Rounding.h"
#include "SupervisionCodes.h"

#include <QFile>

#include <utility>

namespace {

// One key serves as the bill kind's code, the settings section, the document type of the trace
// codes and the name of the print template, so a change here cuts the tie to everything stored
// under the old one.
const QString kKind = QStringLiteral("THD");
const QString kCaption = BLL_2::kCheckCaption; // "提示："
const QString kPassed = QStringLiteral("合格");

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// A column the row lacks gives a null value, so an empty row from a failed or fruitless read turns
// into 0 or empty text in the callers instead of needing its own branch.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString colText(const Db::Row &row, const char *name) { return col(row, name).toString().trimmed(); }
// Trimmed, so a cell that holds only blanks counts as empty in every check that uses this.
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString().trimmed(); }

// A null time with a valid date makes Qt use midnight; without a work date the field is left null.
QVariant workDate() { return FormDM->WorkDate.isValid() ? QVariant(QDateTime(FormDM->WorkDate, QTime())) : QVariant(); }
QVariant dateOrNull(const QDateTime &d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

// ---- the kind -------------------------------------------------------------------------------

BillKind PurchaseReturn::Kind()
{
    // The hooks capture no object. Each looks up its PurchaseReturn through of() when it is called
    // and does nothing of its own when the model has none, so a kind can be built before the
    // object exists.
    BillKind k;
    k.code = kKind;
    k.caption = QStringLiteral("采购退货单");
    k.hasSettlement = true;
    k.summaryTemplate = kKind;
    // With GSP enforcement a return is audited only in the approval centre's review.
    k.approvalCentre = true;
    k.priceSide = PriceChain::Side::Purchase;
    k.headerDefaults = [](BillModel &m) {
        if (PurchaseReturn *r = of(m))
            r->opened();
    };
    // The same routine serves new and stored bills; opened() tells them apart by isNew().
    k.afterOpen = k.headerDefaults;
    k.lineDefaults = [](BillModel &m, int row) {
        // A new bill's settlement rows come with its first line, after the header's defaults.
        PurchaseReturn *r = of(m);
        // Only an empty settlement set is filled, so later lines do not rebuild rows whose amounts
        // may already have been entered.
        if (r && m.settlements().isOpen() && m.settlements().rowCount() == 0 && !m.header().text(S("JSFSBM")).isEmpty())
            r->settlementMethodChanged();
        // With the GSP check on, the condition, quality and conclusion cells stay blank for a
        // person to fill in; linesIncomplete asks for them in the review. Without it each new line
        // starts as passed, dated with the work date.
        if (FormDM->GlobalSettings.GspCheck)
            return;
        for (const char *c : {"BZQK", "ZLZK", "FHJL"})
            m.lines().setValue(row, S(c), kPassed);
        m.lines().setValue(row, S("FHRQ"), workDate());
    };
    ForwardEditHooks<PurchaseReturn>(k, {&PurchaseReturn::headerText, &PurchaseReturn::headerChanged, &PurchaseReturn::lineText,
                                         &PurchaseReturn::lineChanged, &PurchaseReturn::recalcTotals});
    k.checkSave = [](BillModel &m) {
        PurchaseReturn *r = of(m);
        // True stops the save. The header goes first and the lines are not looked at until it is
        // complete, so the operator gets one question at a time.
        return r && (r->headerIncomplete() || r->linesIncomplete(false));
    };
    k.checkAuditSave = [](BillModel &m) {
        // Outside review the audit's pass is the save's own, which the lines have just passed.
        PurchaseReturn *r = of(m);
        return r && m.reviewMode() && r->linesIncomplete(true);
    };
    // The audit asks nothing of the stored bill and the posting reads the bill in memory: a save
    // of the header alone goes with the posting's guarded statement, in its transaction.
    k.questionsBeforeSave = true;
    k.readWithGuard = [](BillModel &m) {
        // The stock department read here comes back to the posting as guardRead. Post asks the
        // database itself when it gets none.
        return StockPosting::StockDepartmentRead(m.header().value(0, S("BMBM")).toString().trimmed());
    };
    // The posting starts with its stock statement, once the department is read.
    k.guardWithPosting = true;
    k.post = [](const BillPosting &p) {
        PurchaseReturn *r = of(p.bill);
        // Values of an earlier posting are dropped before this one starts; otherwise a posting
        // that returns no balances could show the old ones as its result.
        if (r)
            r->m_postedBalances.reset();
        const bool audit = p.audit;
        // The callback holds the object pointer and the direction by value, because the balances
        // may arrive after this hook has returned. The direction is kept with them so that the
        // stateChanged handler can tell whether the bill really ended in that state.
        Post(p.db, p.bill.header(), p.bill.lines(), audit, StockPosting::Rules::current(), p.guardRead,
             [r, audit](const Balances &left) {
                 if (r)
                     r->m_postedBalances = PostedBalances{audit, left};
             });
    };
    k.print = [](BillModel &m) {
        PurchaseReturn *r = of(m);
        if (!r || !r->m_services.printDocument)
            return false;
        bool preview = false;
        QStringList problems;
        const Report::Document document = r->layout(&preview, &problems);
        // Layout problems are only reported; the document still goes to the printer or the
        // preview.
        if (!problems.isEmpty())
            prompter().warn(problems.join(QStringLiteral("\r")), kCaption);
        // True only for paper output: a preview is not counted as a print.
        return r->m_services.printDocument(document, preview) && !preview;
    };
    k.exportLines = [](BillModel &m) {
        PurchaseReturn *r = of(m);
        if (r && r->m_services.exportLines)
            r->m_services.exportLines(FormDM->GlobalSettings.DWMC + m.kind().caption);
    };
    return k;
}

PurchaseReturn *PurchaseReturn::of(BillModel &model)
{
    // The constructor makes the object a child of its model, which is what this search relies on.
    // Direct children only, so an object deeper in the tree is not taken by mistake. The result is
    // null when there is none.
    return model.findChild<PurchaseReturn *>(QString(), Qt::FindDirectChildrenOnly);
}

PurchaseReturn::PurchaseReturn(BillModel &model, Services services)
    : QObject(&model), m_model(model), m_services(std::move(services))
{
    RegisterStarterTemplate();
    // The stored choice is clamped to 0..2: a 7 in the settings becomes 2, a -1 becomes 0.
    if (FormDM->DefaultIni)
        m_invoiceKind = qBound(0, FormDM->DefaultIni->ReadInteger(kKind, S("PJLX"), 0), 2);
    // The supplier's balances moved with a posting (or stayed, when it failed).
    connect(&m_model, &BillModel::stateChanged, this, [this] {
        // A posting that committed returned them as it left them; one that failed left the bill
        // in its state before.
        const std::optional<PostedBalances> posted = std::exchange(m_postedBalances, std::nullopt);
        if (!m_model.isOpen() || m_model.isNew())
            return;
        // The posted balances count only if the bill ended where the posting was heading. If an
        // audit fails, audit is true while the bill is still unaudited, so the balances are read
        // from the supplier's record instead.
        if (posted && posted->audit == m_model.isAudited()) {
            takeBalances(posted->balances);
            return;
        }
        try {
            readBalances(m_model.connection().first(S("select * from BM_WLDW where BM=?"), {m_model.header().text(S("DWBM"))}));
        } catch (const Db::Error &) {
            // The balances are shown for information only.
        }
    });
}

void PurchaseReturn::writeSettings() const
{
    if (FormDM->DefaultIni)
        FormDM->DefaultIni->WriteInteger(kKind, S("PJLX"), m_invoiceKind);
}

void PurchaseReturn::setInvoiceKind(int index)
{
    // An index outside 0..2, such as the -1 of an empty selection, falls back to 0.
    m_invoiceKind = index < 0 || index > 2 ? 0 : index;
    BillRowSet &h = m_model.header();
    const QString text = QString::number(m_invoiceKind);
    // The header is written only when the kind differs, so showing a bill's own kind again does
    // not change it. An audited bill keeps its stored kind while the member still takes the new
    // choice.
    if (h.rowCount() > 0 && !m_model.isAudited() && h.text(S("PJLX")) != text)
        h.edit(0, S("PJLX"), text);
}

void PurchaseReturn::setLastSupplierPrices(bool on)
{
    m_lastSupplierPrices = on;
    // Turning the option on reprices the lines by way of applySupplier; turning it off leaves
    // their prices as they are. Either way the supplier is looked up afresh, which also sets
    // department, person and credit days from the supplier's record again.
    if (m_model.isOpen() && !m_model.isAudited())
        applySupplier(m_model.header().text(S("DWBM")), false);
}

// ---- header ---------------------------------------------------------------------------------

void PurchaseReturn::opened()
{
    // The object outlives a single bill, so everything remembered from the previous one (balances,
    // last warehouse, last scanned code) is cleared before the new header is read.
    BillRowSet &h = m_model.header();
    m_balances = {};
    m_postedBalances.reset();
    m_lastWarehouseCode.clear();
    m_lastWarehouseName.clear();
    m_lastCode.clear();
    // Must come before the supplier and the lines: stock lookups go by the stock department that
    // this resolves.
    departmentChanged();
    if (m_model.isNew()) {
        if (FormDM->WorkDate.isValid())
            h.setValue(0, S("RQ"), QDateTime(FormDM->WorkDate, QTime()));
        // The whole-bill discount starts at 100, the same value that setWholeDiscount and
        // enterDrug fall back to.
        h.setValue(0, S("ZDZK"), 100);
        h.setValue(0, S("PJLX"), QString::number(m_invoiceKind));
        // An empty default supplier changes nothing, and as the text was not typed, an unknown one
        // raises no warning.
        applySupplier(FormDM->GlobalSettings.DEFAULT_GHS, false);
        return;
    }
    bool ok = false;
    const int kind = h.text(S("PJLX")).toInt(&ok);
    // Text that is no number, or a number outside 0..2, is shown as kind 0; the stored field
    // itself is not touched here.
    m_invoiceKind = ok && kind >= 0 && kind <= 2 ? kind : 0;
    // On a failed read the balances stay at the zeros set above, and the bill opens all the same.
    try {
        readBalances(m_model.connection().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))}));
    } catch (const Db::Error &) {
    }
    if (m_model.lines().rowCount() > 0)
        recalcTotals();
}

void PurchaseReturn::readBalances(const Db::Row &supplier)
{
    if (supplier.count() == 0) {
        m_balances = {};
        return;
    }
    // The values are given by position. The same order (YUFYE, YINFYE, YINSYE) is used by the
    // returning clause in Post, so the two must change together.
    takeBalances({col(supplier, "YUFYE").toDouble(), col(supplier, "YINFYE").toDouble(), col(supplier, "YINSYE").toDouble()});
}

void PurchaseReturn::takeBalances(const Balances &balances)
{
    // Balances reach the window only through here, whether read or posted, so this one test of
    // SEE_CB covers both. Without the right they remain zero.
    m_balances = {};
    if (!DMForm::LacksOtherRight(false, S("SEE_CB")))
        m_balances = balances;
}

bool PurchaseReturn::applySupplier(const QString &rawText, bool typed)
{
    BillRowSet &h = m_model.header();
    const QString value = rawText.trimmed();
    // Clearing the field does not clear the supplier: empty text leaves name, department and
    // balances as they were.
    if (h.rowCount() == 0 || value.isEmpty())
        return false;
    Db::Rows found;
    try {
        found = PurchaseBill::FindSuppliers(m_model.connection(), value, typed);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // Only typed text that matches nothing gets a warning and the focus back; a default supplier
    // or a refresh passes silently.
    if (found.empty()) {
        if (typed) {
            prompter().warn(QStringLiteral("无符合条件的供货商！"), kCaption);
            if (m_services.focusField)
                m_services.focusField(S("DWBM"));
        }
        return false;
    }
    size_t chosen = 0;
    if (found.size() > 1) {
        bool cancelled = true;
        const int index = m_services.choosePartnerMatch ? m_services.choosePartnerMatch(found, cancelled) : 0;
        // An index outside the matches leaves the first match chosen, as does a window that
        // provides no chooser.
        if (index >= 0 && size_t(index) < found.size())
            chosen = size_t(index);
        if (cancelled && m_services.focusField)
            m_services.focusField(S("DWBM"));
    }
    const Db::Row &partner = found[chosen];
    h.setValue(0, S("DWBM"), partner.text(S("BM")));
    h.setValue(0, S("DWMC"), partner.text(S("MC")));
    // The department is taken from the supplier's record, then from the operator, then from the
    // first entry of the operator's department rights. "%" and "ALL" are skipped there because
    // they stand for no single department. If all three give nothing, the bill's department stays.
    QString department = colText(partner, "LLBM");
    if (department.isEmpty())
        department = FormDM->SessionOperator.Department;
    if (department.isEmpty()) {
        for (const QString &own : RightsList(FormDM->SessionOperator.QX_BM).entries())
            if (own != QLatin1String("%") && own != QLatin1String("ALL")) {
                department = own;
                break;
            }
    }
    // Run only for a real change, because headerChanged puts new warehouses on all the lines and
    // clears the person.
    if (!department.isEmpty() && department != h.text(S("BMBM"))) {
        h.setValue(0, S("BMBM"), department);
        headerChanged(S("BMBM"));
    }
    // The person has to be set after the department: headerChanged clears JBRBM and JBRMC for a
    // new department and would wipe out a person written earlier.
    QString person = colText(partner, "LLR");
    if (person.isEmpty())
        person = FormDM->SessionOperator.Code;
    h.setValue(0, S("JBRBM"), person);
    h.setValue(0, S("JBRMC"), DMForm::EmployeeName(person));
    // The supplier's XYTS becomes the number of days from which headerIncomplete works out SKQZ at
    // the save.
    h.setValue(0, S("SKQX"), col(partner, "XYTS"));
    readBalances(partner);
    if (m_lastSupplierPrices && m_model.lines().rowCount() > 0)
        repriceLines();
    return true;
}

void PurchaseReturn::repriceLines()
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    // The price lookup and the price chain take no row number and work on the current row, so the
    // loop moves it and puts it back afterwards.
    const int keep = lines.currentRow();
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString drug = cell(lines, row, "YPBM");
        if (drug.isEmpty())
            continue;
        lines.setCurrentRow(row);
        // Zero means no last price. A failed lookup is treated the same way, and the drug's own JJ
        // is used for that line, so one failure does not stop the others.
        double price = 0;
        try {
            price = BLL_2::ApplyLastPurchasePrice(m_model.header(), lines);
        } catch (const Db::Error &) {
        }
        if (price <= 0)
            price = BLL_2::DrugNumber(S("JJ"), drug);
        // The line's discount is replaced by the whole-bill discount before CalcLinePrice runs, so
        // that the calculation works with the new one.
        lines.setValue(row, S("ZK"), m_model.header().value(0, S("ZDZK")));
        lines.setValue(row, PurchaseBill::PriceColumn(), price);
        chain->CalcLinePrice(S("JJ"), 0, 0, 0);
    }
    // Lowered before recalcTotals, which does nothing while the flag is up.
    m_suspended = false;
    if (keep >= 0 && keep < lines.rowCount())
        lines.setCurrentRow(keep);
    recalcTotals();
}

void PurchaseReturn::departmentChanged()
{
    // Three values are cached because stock may be kept under another department's code than the
    // bill's own BMBM. Stock, batch and warehouse lookups use m_stockDepartment, so this has to
    // run after every change of BMBM.
    const BillDepartment d = ReadBillDepartment(m_model, true);
    m_stockDepartment = d.stockCode;
    m_defaultWarehouseCode = d.warehouse.code;
    m_defaultWarehouseName = d.warehouse.name;
}

void PurchaseReturn::settlementMethodChanged()
{
    if (m_model.header().rowCount() == 0 || m_model.isAudited() || !m_model.settlements().isOpen())
        return;
    // Building the settlement rows can change XJS, and headerChanged answers such a change by
    // resetting the settlement amounts. The flag keeps it from undoing the rows while they are
    // being made.
    m_settlementSplitting = true;
    PurchaseBill::MakeSettlementRows(m_model);
    m_settlementSplitting = false;
}

void PurchaseReturn::setWholeDiscount(const QString &text)
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return;
    double value = 0;
    // Text that is no number gives 100 rather than an error, and a number is rounded by the rule
    // for this field. The lines receive the new discount in headerChanged's ZDZK branch, not here.
    const double discount = DMForm::TryTextToFloat(text.trimmed(), value) ? DMForm::RoundMoney(QStringLiteral("整单折扣"), value) : 100;
    h.edit(0, S("ZDZK"), discount);
}

bool PurchaseReturn::headerText(const QString &field, QVariant &value)
{
    // False tells the model not to store the typed value. For the supplier that is so even on
    // success, since the text may be a search term while the field must hold the code found.
    if (field == QLatin1String("DWBM")) {
        applySupplier(value.toString(), true);
        return false; // the supplier's fields are set by applySupplier
    }
    // The right is asked before the number is looked at, so an operator without JETJ cannot change
    // the reduction at all.
    if (field == QLatin1String("TJE") && DMForm::LacksOtherRight(false, S("JETJ")))
        return false;
    if (field == QLatin1String("XJS"))
        return PurchaseBill::AcceptHeaderAmount(field, QStringLiteral("本次现收"), value);
    if (field == QLatin1String("TJE"))
        return PurchaseBill::AcceptHeaderAmount(field, QStringLiteral("调减"), value);
    return true;
}

void PurchaseReturn::headerChanged(const QString &field)
{
    BillRowSet &h = m_model.header();
    if (field == QLatin1String("BMBM")) {
        departmentChanged();
        // The last warehouse belongs to the former stock department; kept, it would be offered to
        // enterDrug for a department that may not have it.
        m_lastWarehouseCode.clear();
        m_lastWarehouseName.clear();
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
        // The lines move to warehouses of the new department. departmentChanged has to run first,
        // as it supplies the codes handed over here.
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
        // Each line is recalculated from its new discount with the totals held back, so they are
        // added up once at the end rather than for every row.
        m_suspended = true;
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            lines.setValue(row, S("ZK"), h.value(0, S("ZDZK")));
            chain->CalcLinePrice(S("ZK"), 0, 0, 0);
        }
        m_suspended = false;
        if (keep >= 0 && keep < lines.rowCount())
            lines.setCurrentRow(keep);
        recalcTotals();
    } else if (field == QLatin1String("ZHJ") || field == QLatin1String("TJE")) {
        PurchaseBill::RecalcAmountsDue(m_model);
    } else if (field == QLatin1String("XJS")) {
        // An amount typed by the operator resets the split; one that comes from building the
        // settlement rows must not.
        if (!m_settlementSplitting)
            PurchaseBill::ResetSettlementAmounts(m_model);
    }
}

// ---- lines ----------------------------------------------------------------------------------

bool PurchaseReturn::departmentFilled()
{
    // CheckFilled answers true when the value is missing, so the sense is turned round here: this
    // method returns true when the department is there.
    if (!BLL_2::CheckFilled(m_model.header().text(S("BMBM")), QStringLiteral("部门")))
        return true;
    if (m_services.focusField)
        m_services.focusField(S("BMBM"));
    return false;
}

bool PurchaseReturn::drugFilled(int row)
{
    // The same reversal as in departmentFilled: true means that the line has a drug.
    if (!BLL_2::CheckFilled(cell(m_model.lines(), row, "YPBM"), QStringLiteral("药品编码")))
        return true;
    if (m_services.focusField)
        m_services.focusField(S("YPBM"));
    return false;
}

int PurchaseReturn::lineForEntry(DrugEntry mode)
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (row < 0)
        return m_model.appendLine();
    // Typed text and picked drugs go onto the current line even when it already holds a drug,
    // which replaces it. Scanned codes never overwrite: they take the current line only if it is
    // blank and otherwise append one.
    if (mode != DrugEntry::PickList && mode != DrugEntry::Typed && !cell(lines, row, "YPBM").isEmpty())
        return m_model.appendLine();
    return row;
}

// The line must already carry its drug code, because the location lookup reads YPBM from it when
// the batch names no location of its own.
void PurchaseReturn::placeBatch(int row, const BatchAllocation::Batch &b)
{
    BillRowSet &lines = m_model.lines();
    lines.setValue(row, S("SCPH"), b.batch);
    lines.setValue(row, S("SCRQ"), dateOrNull(b.made));
    lines.setValue(row, S("YXQZ"), dateOrNull(b.expires));
    lines.setValue(row, S("CKBM"), b.warehouseCode);
    lines.setValue(row, S("CKMC"), b.warehouseName);
    lines.setValue(row, S("HWBH"), b.location.isEmpty() ? BLL_2::StockLocation(m_stockDepartment, b.warehouseCode,
                                                                               cell(lines, row, "YPBM"), b.batch, QString(), 3)
                                                        : b.location);
}

// The rest of a quantity that no batch covers: the department's warehouse, at the drug's cost.
void PurchaseReturn::placeWithoutBatch(int row, const QString &drug)
{
    BillRowSet &lines = m_model.lines();
    // Where negative stock is not allowed the batch number is cleared, since no stock stands
    // behind it. Otherwise the line keeps the number it had.
    if (!FormDM->GlobalSettings.ALLOW_FKC)
        lines.setValue(row, S("SCPH"), QVariant());
    // A failed read leaves an empty row, so the storage condition and the location simply count as
    // blank below.
    Db::Row d;
    try {
        d = m_model.connection().first(S("select CCTJ,HWBH from BM_YP where BM=?"), {drug});
    } catch (const Db::Error &) {
    }
    BLL_2::Warehouse w{m_defaultWarehouseCode, m_defaultWarehouseName};
    if (w.code.isEmpty())
        w = BLL_2::DefaultWarehouse(m_stockDepartment, colText(d, "CCTJ"));
    lines.setValue(row, S("CKBM"), w.code);
    lines.setValue(row, S("CKMC"), w.name);
    // The batch is read from the line again, after it may have been cleared above.
    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, w.code, drug, cell(lines, row, "SCPH"),
                                                        colText(d, "HWBH"), 1));
}

// Puts one drug on a line: finds it, chooses among several matches, copies its master data, then
// settles batch, warehouse, location, tax rate and price in that order, as each step reads what
// the earlier ones wrote. Returns true only if a line was filled. An audited bill, or one without
// a department, is refused at the start.
bool PurchaseReturn::enterDrug(const QString &rawText, DrugEntry mode, const QString &batch)
{
    if (!m_model.isOpen() || m_model.isAudited() || !m_model.lines().isOpen() || !departmentFilled())
        return false;
    const bool typed = mode == DrugEntry::Typed;
    // Only a typed entry sends the focus back to its cell; scans and picked drugs have no cell to
    // return to.
    const auto refuse = [this, typed] {
        if (typed && m_services.focusBack)
            m_services.focusBack();
        return false;
    };
    Db::Connection &db = m_model.connection();
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    const QString text = rawText.trimmed();
    Db::Rows drugs;
    try {
        // Only drugs the department can send back: with available stock, or not kept in stock.
        const SqlCondition entry = DMForm::DrugEntryCondition(db.dialect(), mode, text, S("Y."));
        // Stock is summed per drug over all batches and warehouses of the stock department and
        // joined from the left, so drugs without stock stay in the result until the conditions
        // below remove them. With negative stock allowed nothing removes them.
        QString sql = S("select Y.*,K.KYSL as STOCK_KYSL from BM_YP Y left join (select YPBM,sum(KYSL) as KYSL from KC_KCDTB "
                        "where BMBM=?")
                      + (negative ? QString() : S(" and KYSL>0")) + S(" group by YPBM) K on K.YPBM=Y.BM where ") + entry.text
                      + S(" and Y.QY_FLAG=?");
        if (!negative)
            sql += S(" and (K.KYSL>0 or Y.CB_FLAG=?)");
        // The values must follow the order of the placeholders in the text: department in the
        // subquery, then those of the entry condition, then QY_FLAG, and last CB_FLAG, which is
        // present only when negative stock is not allowed.
        Db::Params params{m_stockDepartment};
        params += entry.params;
        params << S("T");
        if (!negative)
            params << S("N");
        drugs = db.select(sql + S(" order by Y.LB,Y.BM"), params);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (drugs.empty()) {
        prompter().warn(QStringLiteral("无符合条件的药品！"), kCaption);
        return refuse();
    }
    size_t chosen = 0;
    if (drugs.size() > 1) {
        // Several matches without a chooser count as a refusal; unlike with the supplier, the
        // first match is not simply taken.
        const int index = m_services.chooseDrugMatch ? m_services.chooseDrugMatch(drugs) : -1;
        if (index < 0 || size_t(index) >= drugs.size())
            return refuse();
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    const QString code = drug.text(S("BM"));
    // A line is asked for only now that the drug is certain, so a search without result leaves no
    // blank line behind.
    const int row = lineForEntry(mode);
    if (row < 0)
        return false;
    BillRowSet &lines = m_model.lines();
    lines.setCurrentRow(row);
    // Up until the price is set: half-filled lines would otherwise be added into the totals.
    m_suspended = true;
    static const std::pair<const char *, const char *> copies[] = {
        {"YPBM", "BM"},     {"YPTM", "TM"},     {"YPMC", "MC"},   {"YPGG", "GG"},       {"JXMC", "JXMC"},
        {"CDMC", "CDMC"},   {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"}, {"YXQX", "YXQX"},     {"JLDW", "JLDW"},
        {"MJSL", "MJSL"},   {"CB", "CB_FLAG"},  {"JG", "JG_FLAG"}};
    for (const auto &[field, source] : copies)
        lines.setValue(row, S(field), col(drug, source));
    // The line may have held another drug. Its batch, dates, location and warehouse are cleared
    // first, because the steps below fill warehouse and location only where they are empty.
    for (const char *c : {"SCPH", "SCRQ", "YXQZ", "HWBH", "CKBM", "CKMC"})
        lines.setValue(row, S(c), QVariant());

    QList<BatchAllocation::Batch> batches;
    try {
        batches = BatchAllocation::Candidates(db, m_stockDepartment, code, batch);
    } catch (const Db::Error &e) {
        // The error is shown but the entry goes on as for a drug without batches, so the line
        // still gets a warehouse and a price.
        prompter().error(e.message());
    }
    // The first candidate is the default. The operator is asked only when PH_Auto is on and there
    // are at least two; a cancelled choice keeps the first.
    int pick = batches.isEmpty() ? -1 : 0;
    const bool choose = FormDM->DefaultIni && FormDM->DefaultIni->ReadBool(S("Public"), S("PH_Auto"), false);
    if (choose && batches.size() > 1 && m_services.chooseBatchOf) {
        const int index = m_services.chooseBatchOf(batches);
        if (index >= 0 && index < batches.size())
            pick = index;
    }
    double batchCost = 0;
    if (pick >= 0) {
        placeBatch(row, batches[pick]);
        batchCost = batches[pick].cost.toDouble();
    }
    // Reached without a batch, or with a batch that names no warehouse. The department's default,
    // the drug's storage condition and the warehouse last used are all handed over for the choice.
    if (cell(lines, row, "CKBM").isEmpty()) {
        const BLL_2::Warehouse w = BLL_2::LineWarehouse({m_defaultWarehouseCode, m_defaultWarehouseName}, m_stockDepartment,
                                                        colText(drug, "CCTJ"), {m_lastWarehouseCode, m_lastWarehouseName});
        lines.setValue(row, S("CKBM"), w.code);
        lines.setValue(row, S("CKMC"), w.name);
    }
    if (cell(lines, row, "HWBH").isEmpty())
        lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, cell(lines, row, "CKBM"), code,
                                                            cell(lines, row, "SCPH"), colText(drug, "HWBH"), 2));
    lines.setValue(row, S("SL"), 1);
    lines.setValue(row, S("SS"), 1);
    const double defaultRate = FormDM->GlobalSettings.RT;
    const double rate = col(drug, "RT").toDouble();
    // The general rate stands in only for a drug without one: a drug rate of 0 with a general rate
    // of 13 gives 13, a drug rate of 9 stays 9, and with both at 0 the line has 0.
    lines.setValue(row, S("RT"), rate == 0 && defaultRate > 0 ? defaultRate : rate);
    lines.setValue(row, S("YJ"), QVariant());
    lines.setValue(row, S("YJ_HS"), QVariant());

    PriceChain *chain = m_model.priceChain();
    // Zero stands for no last price, whether the option is off, the lookup found nothing or it
    // failed. In each case the drug's own price is used below.
    double last = 0;
    if (m_lastSupplierPrices) {
        try {
            last = BLL_2::ApplyLastPurchasePrice(m_model.header(), lines);
        } catch (const Db::Error &) {
        }
    }
    if (last > 0) {
        chain->RecalcPurchaseLine(S("SL"));
    } else {
        const QVariant whole = m_model.header().value(0, S("ZDZK"));
        lines.setValue(row, S("ZK"), whole.isNull() ? QVariant(100) : whole);
        const double tracking = col(drug, "GZJ").toDouble();
        // GZJ goes before JJ, and the batch's cost comes last: GZJ 0 and JJ 12.5 give 12.5, while
        // with both at 0 a batch cost of 11 is set as DJ. Without a batch that last value is 0.
        const double price = tracking != 0 ? tracking : col(drug, "JJ").toDouble();
        if (price != 0)
            chain->set(PurchaseBill::PriceColumn(), price);
        else
            chain->set(S("DJ"), batchCost);
    }
    m_suspended = false;
    recalcTotals();
    return true;
}

bool PurchaseReturn::traceCodeEntered(const QString &code)
{
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    m_lastCode = code;
    BillRowSet &codes = m_model.traceCodes();
    // A code may stand on the bill only once, on whichever line, so all the codes are searched
    // before any line is touched.
    for (int r = 0; r < codes.rowCount(); ++r)
        if (cell(codes, r, "CODE") == code) {
            prompter().warn(QStringLiteral("该电子监管码重复(已扫过)！"), kCaption);
            return false;
        }
    bool filled = false;
    // A code recorded on receipt already tells drug and batch. For an unknown code the window may
    // supply the batch, and the code text itself is used to find the drug.
    if (const std::optional<SupervisionCodes::DrugBatch> known = SupervisionCodes::IncomingDrugBatch(code)) {
        filled = enterDrug(known->drugCode, DrugEntry::TraceReceived, known->batch);
    } else {
        QString batch;
        if (!m_services.traceCodeBatch || !m_services.traceCodeBatch(code, batch))
            batch.clear();
        filled = enterDrug(code, DrugEntry::TraceCode, batch);
    }
    // The code is stored only once a line was filled. The call names no row, so it depends on
    // enterDrug having left the filled line current.
    if (filled)
        BLL_2::AddTraceCodeRow(m_model.lines(), codes, kKind, m_model.billId(), m_model.header().text(S("BMBM")), code,
                               SupervisionCodes::WentOut);
    return filled;
}

void PurchaseReturn::pickDrugs()
{
    if (!m_model.isOpen() || m_model.isAudited() || !departmentFilled() || !m_services.chooseDrugs)
        return;
    const QStringList codes = m_services.chooseDrugs(m_stockDepartment);
    for (int i = 0; i < codes.size(); ++i) {
        // The first drug may use the current line. Each further one needs a fresh line, because
        // the PickList mode would otherwise overwrite the drug just placed.
        if (i > 0)
            m_model.lines().setCurrentRow(m_model.appendLine());
        enterDrug(codes[i], DrugEntry::PickList);
    }
}

// Sorts one text by its form and acts on the first that fits: quantity, price, payment short code,
// trace code, then barcode or general search. The order matters, because the last step accepts any
// text at all.
PurchaseReturn::BoxResult PurchaseReturn::barcodeEntered(const QString &rawText)
{
    const QString text = rawText.trimmed();
    if (text.isEmpty())
        return BoxResult::Empty;
    if (!m_model.isOpen() || m_model.isAudited())
        return BoxResult::Refused;
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (DMForm::IsQuantityEntry(text)) {
        // The leading character only marks the text as a quantity and is cut off. With no current
        // line the entry is used up without effect.
        if (row >= 0)
            lines.edit(row, S("SL"), text.mid(1));
        return BoxResult::Quantity;
    }
    if (DMForm::IsPriceEntry(text)) {
        if (row >= 0)
            lines.edit(row, S("DJ"), text);
        return BoxResult::Price;
    }
    Db::Connection &db = m_model.connection();
    try {
        const Db::Rows methods = db.select(S("select * from BM_JSFS where QY_FLAG=? and LX in (0,1,9) order by BM"), {S("T")});
        int method = -1;
        if (DMForm::IsPaymentShortCode(text, methods, method)) {
            m_model.header().edit(0, S("JSFSBM"), methods[size_t(method)].text(S("BM")));
            return BoxResult::SettlementMethod;
        }
        if (DMForm::IsTraceCode(text))
            return traceCodeEntered(text) ? BoxResult::Drug : BoxResult::Refused;
        // A barcode listed in YP_YPDM leads straight to its drug code; otherwise the scanned text
        // itself is searched for.
        const QString drug = db.scalar(S("select YPBM from YP_YPDM where YPTM=?"), {text}).toString().trimmed();
        const bool done = drug.isEmpty() ? enterDrug(text, DrugEntry::BarcodeText) : enterDrug(drug, DrugEntry::BarcodeDrug);
        return done ? BoxResult::Drug : BoxResult::Refused;
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return BoxResult::Refused;
    }
}

void PurchaseReturn::batchEntered(int row, const QString &batch)
{
    BillRowSet &lines = m_model.lines();
    const QString drug = cell(lines, row, "YPBM");
    Db::Row stock;
    try {
        // A batch may lie in several warehouses; the one with the lowest warehouse code is taken.
        stock = m_model.connection().first(S("select * from KC_KCDTB where BMBM=? and YPBM=? and SCPH=? order by CKBM"),
                                           {m_stockDepartment, drug, batch});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return;
    }
    lines.setCurrentRow(row);
    m_suspended = true;
    lines.setValue(row, S("SCPH"), batch);
    // A batch number not in stock is still accepted, but the dates of the former batch are cleared
    // so that they do not stay beside the new number. Warehouse and location keep their values in
    // that case.
    lines.setValue(row, S("SCRQ"), stock.count() > 0 ? dateOrNull(Db::toDateTime(col(stock, "SCRQ"))) : QVariant());
    lines.setValue(row, S("YXQZ"), stock.count() > 0 ? dateOrNull(Db::toDateTime(col(stock, "YXQZ"))) : QVariant());
    if (stock.count() > 0) {
        lines.setValue(row, S("CKBM"), col(stock, "CKBM"));
        lines.setValue(row, S("CKMC"), col(stock, "CKMC"));
        if (!colText(stock, "HWBH").isEmpty())
            lines.setValue(row, S("HWBH"), col(stock, "HWBH"));
    }
    const double cost = stock.count() > 0 ? col(stock, "CBJJ").toDouble() : 0;
    // The batch's own cost is used, or the drug's JJ if the batch is unknown or its cost is 0.
    m_model.priceChain()->set(S("DJ"), cost != 0 ? cost : BLL_2::DrugNumber(S("JJ"), drug));
    m_suspended = false;
    recalcTotals();
}

void PurchaseReturn::pickBatch()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (!m_model.isOpen() || m_model.isAudited() || row < 0 || !departmentFilled() || !drugFilled(row))
        return;
    // Only lines whose CB is "A" are kept by batch; for the others there is nothing to choose.
    if (cell(lines, row, "CB") != QLatin1String("A") || !m_services.chooseBatch)
        return;
    BatchAllocation::Batch b;
    const QDate date = Db::toDateTime(m_model.header().value(0, S("RQ"))).date();
    if (!m_services.chooseBatch(m_stockDepartment, cell(lines, row, "YPBM"), date, b))
        return;
    m_suspended = true;
    lines.setValue(row, S("SCPH"), b.batch);
    lines.setValue(row, S("SCRQ"), dateOrNull(b.made));
    lines.setValue(row, S("YXQZ"), dateOrNull(b.expires));
    lines.setValue(row, S("CKBM"), b.warehouseCode);
    lines.setValue(row, S("CKMC"), b.warehouseName);
    // A batch without a location leaves the one on the line in place.
    if (!b.location.isEmpty())
        lines.setValue(row, S("HWBH"), b.location);
    m_model.priceChain()->set(S("DJ"), b.cost.toDouble());
    m_suspended = false;
    recalcTotals();
}

// The quantity spread over the batches earliest expiry first: each further share on a copy of
// the line, each at its batch's cost; a rest no batch covers at the drug's cost.
void PurchaseReturn::spreadQuantity(int row, Decimal quantity)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    const QString drug = cell(lines, row, "YPBM");
    QList<BatchAllocation::Batch> batches;
    try {
        batches = BatchAllocation::Candidates(m_model.connection(), m_stockDepartment, drug);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return;
    }
    // For example, if the shares are 6, 3 and a rest of 1, the edited line takes 6 and two copies
    // are appended for 3 and 1. With no shares the line keeps its old quantity.
    const QList<BatchAllocation::Share> shares = BatchAllocation::Spread(batches, quantity, cell(lines, row, "SCPH"));
    // A copy keeps the line's values but not its codes: those belong to the line scanned.
    QVariantMap kept;
    for (const QString &c : lines.columns())
        if (c != QLatin1String("ID") && c != QLatin1String("XH") && c != QLatin1String("NB") && c != QLatin1String("UID"))
            kept.insert(c, lines.value(row, c));
    const double drugCost = BLL_2::DrugNumber(S("JJ"), drug);
    int target = row;
    m_suspended = true;
    for (int i = 0; i < shares.size(); ++i) {
        if (i > 0) {
            target = m_model.appendLine();
            for (auto it = kept.cbegin(); it != kept.cend(); ++it)
                lines.setValue(target, it.key(), it.value());
        }
        lines.setCurrentRow(target);
        const BatchAllocation::Share &share = shares[i];
        lines.setValue(target, S("SL"), share.quantity.toDouble());
        double price = drugCost;
        // A negative index marks the rest that no batch covers.
        if (share.index >= 0) {
            placeBatch(target, batches[share.index]);
            price = batches[share.index].cost.toDouble();
        } else {
            placeWithoutBatch(target, drug);
        }
        lines.setValue(target, PurchaseBill::PriceColumn(), price);
        // Discount and tax rate are read from the target line, where a copy has just received
        // them, so each share is priced on the same terms as the line entered.
        chain->CalcLinePrice(S("JJ"), 1, lines.value(target, S("ZK")).toDouble(), lines.value(target, S("RT")).toDouble());
        chain->SplitQuantity(S("SL"));
    }
    m_suspended = false;
    // Appending moved the current row; the operator is returned to the line edited.
    lines.setCurrentRow(row);
    recalcTotals();
}

bool PurchaseReturn::warehouseEntered(int row, const QString &code)
{
    BillRowSet &lines = m_model.lines();
    Db::Row warehouse;
    try {
        // The code must belong to the stock department and be in use. A code of another department
        // counts as unknown and opens the picker, which fills the line itself; hence the false.
        warehouse = m_model.connection().first(S("select BM,MC from BM_CK where BM=? and BMBM=? and QY_FLAG=?"),
                                               {code, m_stockDepartment, S("T")});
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
    // Remembered for the next drug, for which enterDrug passes it on when it settles the
    // warehouse.
    m_lastWarehouseCode = warehouse.text(S("BM"));
    m_lastWarehouseName = warehouse.text(S("MC"));
    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, m_lastWarehouseCode, cell(lines, row, "YPBM"),
                                                        cell(lines, row, "SCPH"), cell(lines, row, "HWBH"), 3));
    return true;
}

void PurchaseReturn::pickWarehouse()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (!m_model.isOpen() || m_model.isAudited() || row < 0 || !departmentFilled() || !drugFilled(row)
        || !m_services.chooseWarehouse)
        return;
    QString code, name;
    if (!m_services.chooseWarehouse(m_stockDepartment, code, name))
        return;
    lines.setValue(row, S("CKBM"), code);
    lines.setValue(row, S("CKMC"), name);
    m_lastWarehouseCode = code;
    m_lastWarehouseName = name;
    // The location depends on the warehouse, so it is looked up again; the old one is handed
    // along.
    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, code, cell(lines, row, "YPBM"),
                                                        cell(lines, row, "SCPH"), cell(lines, row, "HWBH"), 3));
}

void PurchaseReturn::editTraceCodes()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (!m_model.isOpen() || m_model.isAudited() || row < 0 || !departmentFilled() || !drugFilled(row))
        return;
    // Codes are kept only for drugs marked "T" in JG.
    if (cell(lines, row, "JG") != QLatin1String("T"))
        return;
    // A batch-kept drug needs its batch number before its codes can be edited.
    if (cell(lines, row, "CB") == QLatin1String("A") && cell(lines, row, "SCPH").isEmpty()) {
        prompter().warn(QStringLiteral("请先输入[生产批号]！"), kCaption);
        if (m_services.focusField)
            m_services.focusField(S("SCPH"));
        return;
    }
    if (m_services.editTraceCodes)
        m_services.editTraceCodes();
}

void PurchaseReturn::deleteCurrentLine()
{
    const int row = m_model.lines().currentRow();
    if (!m_model.isOpen() || m_model.isAudited() || row < 0)
        return;
    m_model.removeLine(row);
    recalcTotals();
}

bool PurchaseReturn::lineText(int row, const QString &field, QVariant &value)
{
    BillRowSet &lines = m_model.lines();
    // The entry routines called below work on the current row, so it must be the edited one.
    lines.setCurrentRow(row);
    static const QStringList entered{S("YPBM"), S("SCPH"), S("SL"), S("CKBM")};
    if (entered.contains(field) && !departmentFilled())
        return false;
    if (field == QLatin1String("YPBM")) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        // The codes on the line belong to its drug; changing the drug would leave them attached to
        // the wrong one.
        if (!cell(lines, row, "UID").isEmpty()) {
            prompter().warn(QStringLiteral("该行已输入有[电子监管码]，不能再修改[药品编码]！"), kCaption);
            return false;
        }
        if (DMForm::IsTraceCode(text))
            traceCodeEntered(text);
        else
            enterDrug(text, DrugEntry::Typed);
        return false; // the entry filled the line itself
    }
    if (field == QLatin1String("SCPH")) {
        if (!drugFilled(row) || cell(lines, row, "CB") != QLatin1String("A"))
            return false;
        batchEntered(row, DMForm::ExtractCodeFromUrl(value.toString().trimmed()));
        return false;
    }
    if (field == QLatin1String("CKBM")) {
        if (drugFilled(row))
            warehouseEntered(row, value.toString().trimmed());
        return false;
    }
    // An expiry date can be typed only for a drug that has a shelf life.
    if (field == QLatin1String("YXQZ"))
        return lines.value(row, S("YXQX")).toInt() > 0;
    if (field == QLatin1String("SL") && !drugFilled(row))
        return false;
    // Three outcomes: no value means that the field is not one of the checked numbers and is
    // stored as typed, false rejects it, and true means the number was accepted and the field's
    // own rules below apply.
    const std::optional<bool> accepted = PurchaseBill::AcceptLineNumber(lines, field, value);
    if (!accepted)
        return true;
    if (!*accepted)
        return false;
    // A count of packages makes sense only when the package size is known and above zero.
    if (field == QLatin1String("JS"))
        return lines.value(row, S("MJSL")).toDouble() > 0;
    if (field == QLatin1String("SL")) {
        const Decimal quantity = Decimal::fromVariant(value);
        // Zero and negative quantities, and drugs not kept by batch, stay on the one line.
        // Otherwise spreadQuantity writes the quantities itself, so the typed value must not be
        // stored on top of them.
        if (cell(lines, row, "CB") != QLatin1String("A") || quantity <= Decimal())
            return true;
        spreadQuantity(row, quantity);
        return false;
    }
    return true;
}

void PurchaseReturn::lineChanged(int row, const QString &field)
{
    if (m_suspended)
        return;
    // The conclusion is dated whenever it is changed, unless a routine is filling lines in bulk.
    if (field == QLatin1String("FHJL"))
        m_model.lines().setValue(row, S("FHRQ"), workDate());
}

void PurchaseReturn::allPassed()
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    for (int row = 0; row < lines.rowCount(); ++row) {
        for (const char *c : {"BZQK", "ZLZK", "FHJL"})
            lines.setValue(row, S(c), kPassed);
        lines.setValue(row, S("FHRQ"), workDate());
    }
}

void PurchaseReturn::recalcTotals()
{
    // Silent while lines are being filled; whoever raised the flag calls this again after lowering
    // it.
    if (!m_suspended)
        PurchaseBill::RecalcTotals(m_model);
}

// ---- copy from a receipt ----------------------------------------------------------------------

bool PurchaseReturn::copyFromReceipt()
{
    BillRowSet &h = m_model.header();
    if (!m_model.isOpen() || m_model.isAudited() || !departmentFilled() || !m_services.chooseReceipt)
        return false;
    const QString id = m_services.chooseReceipt(m_stockDepartment, h.text(S("DWBM"))).trimmed();
    if (id.isEmpty())
        return false;
    Db::Connection &db = m_model.connection();
    BillRowSet &lines = m_model.lines();
    try {
        // The receipt may come from another department, so its stock department is compared with
        // the return's further down to decide whether its warehouses apply.
        const QString receiptDepartment = db.scalar(S("select BMBM from RKD_ZB where ID=?"), {id}).toString().trimmed();
        const QString receiptStock = StockPosting::StockDepartment(db, receiptDepartment);
        // The inner join skips receipt lines whose drug is no longer in BM_YP.
        const Db::Rows source = db.select(S("select M.*,Y.CCTJ,Y.HWBH as PositionNumbers from RKD_MX M,BM_YP Y "
                                            "where M.ID=? and M.YPBM=Y.BM order by M.NB"),
                                          {id});
        m_suspended = true;
        for (const Db::Row &s : source) {
            int row = lines.currentRow();
            // A blank current line is filled first. After that the current line holds a drug, so
            // every further receipt line is appended and existing lines are kept.
            if (row < 0 || !cell(lines, row, "YPBM").isEmpty())
                row = m_model.appendLine();
            lines.setCurrentRow(row);
            for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "SCPH", "SCRQ", "YXQX",
                                  "YXQZ", "JLDW", "MJSL", "SL", "JS", "SS", "YJ", "YJ_HS", "DJ_HS", "ZK", "DJ", "JE", "RT",
                                  "SE", "HJ", "CB", "JG"})
                lines.setValue(row, S(c), col(s, c));
            // The department's default warehouse comes first. Without one, the receipt's own
            // warehouse is used if both share a stock department; if not, the warehouse is chosen
            // by the drug's storage condition.
            BLL_2::Warehouse w{m_defaultWarehouseCode, m_defaultWarehouseName};
            if (w.code.isEmpty()) {
                if (receiptStock != m_stockDepartment)
                    w = BLL_2::DefaultWarehouse(m_stockDepartment, colText(s, "CCTJ"));
                else
                    w = {colText(s, "CKBM"), colText(s, "CKMC")};
            }
            lines.setValue(row, S("CKBM"), w.code);
            lines.setValue(row, S("CKMC"), w.name);
            lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, w.code, colText(s, "YPBM"), colText(s, "SCPH"),
                                                                colText(s, "PositionNumbers"), 1));
        }
    } catch (const Db::Error &e) {
        // The flag must come down on this way out too, or the totals would stay frozen for the
        // rest of the session. Lines copied before the error remain on the bill.
        m_suspended = false;
        prompter().error(e.message());
        return false;
    }
    m_suspended = false;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    recalcTotals();
    return true;
}

// ---- save checks ------------------------------------------------------------------------------

bool PurchaseReturn::headerIncomplete()
{
    // True means something is missing and the save stops. On the way it also completes the fields
    // that are derived from others, so it is more than a check.
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    const QDateTime date = Db::toDateTime(h.value(0, S("RQ")));
    // With 30 in SKQX the due date falls thirty days after RQ; an empty SKQX counts as 0 and gives
    // the bill's own date.
    if (date.isValid())
        h.setValue(0, S("SKQZ"), date.addDays(h.value(0, S("SKQX")).toInt()));
    h.setValue(0, S("PJLX"), QString::number(m_invoiceKind));
    if (m_model.settlements().rowCount() == 0 && !h.text(S("JSFSBM")).isEmpty())
        settlementMethodChanged();
    static const std::pair<const char *, const char *> required[4] = {
        {"DWBM", "供货商"}, {"BMBM", "部门"}, {"JBRBM", "退货人"}, {"JSFSBM", "结算方式"}};
    // The first missing field in this order is reported and focused, and the rest are not looked
    // at.
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), QString::fromUtf8(caption))) {
            if (m_services.focusField)
                m_services.focusField(S(field));
            return true;
        }
    return false;
}

bool PurchaseReturn::linesIncomplete(bool auditing)
{
    BillRowSet &lines = m_model.lines();
    if (m_model.isAudited())
        return false;
    const bool codesNeeded = FormDM->GlobalSettings.JG_NEED;
    const bool recheck = auditing && m_model.reviewMode();
    // The loop has no step of its own: when a blank line is removed the next one slides into the
    // same row, so the row number must not advance.
    for (int row = 0; row < lines.rowCount();) {
        if (cell(lines, row, "YPBM").isEmpty()) {
            if (!m_model.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        // The last item missing in this order is named.
        const QString cost = cell(lines, row, "CB");
        QString item;
        // Lines marked "N" are not kept in stock and so need neither warehouse nor quantity.
        if (cost != QLatin1String("N") && cell(lines, row, "CKBM").isEmpty())
            item = QStringLiteral("仓库");
        if (cost != QLatin1String("N") && lines.value(row, S("SL")).toDouble() == 0)
            item = QStringLiteral("数量");
        if (cost == QLatin1String("A") && cell(lines, row, "SCPH").isEmpty())
            item = QStringLiteral("生产批号");
        // A missing code stops the save only where the setting demands codes.
        if (cell(lines, row, "JG") == QLatin1String("T") && codesNeeded && cell(lines, row, "UID").isEmpty())
            item = QStringLiteral("电子监管码");
        if (lines.value(row, S("YXQX")).toInt() > 0 && !Db::toDateTime(lines.value(row, S("YXQZ"))).isValid())
            item = QStringLiteral("有效期至");
        // The review fields are asked for only in the audit's pass in review mode. They are tested
        // last, so a gap among them is named ahead of the others.
        if (recheck) {
            if (cell(lines, row, "FHJL").isEmpty())
                item = QStringLiteral("复核结论");
            if (cell(lines, row, "ZLZK").isEmpty())
                item = QStringLiteral("质量状况");
            if (cell(lines, row, "BZQK").isEmpty())
                item = QStringLiteral("包装情况");
        }
        if (!item.isEmpty()) {
            lines.setCurrentRow(row);
            prompter().warn(QStringLiteral("当前行的[") + item + QStringLiteral("]还没有填写呢！"), kCaption);
            return true;
        }
        // Lines are numbered from 1 without gaps once blank ones are gone: if the second of three
        // is removed, the third goes from 3 to 2. Numbers already right are not written again.
        if (lines.value(row, S("NB")).toInt() != row + 1)
            lines.setValue(row, S("NB"), row + 1);
        ++row;
    }
    if (lines.rowCount() == 0) {
        prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kCaption);
        return true;
    }
    // The audit's pass follows the save's own over the same lines, which filled the summary.
    if (auditing)
        return false;
    try {
        m_model.fillSummaryFromTemplate(cell(lines, 0, "YPMC"));
    } catch (const Db::Error &) {
        // The summary is a convenience; the save goes on without it.
    }
    return false;
}

// ---- posting ----------------------------------------------------------------------------------

void PurchaseReturn::Post(Db::Connection &db, RowSet &header, const RowSet &lines, bool audit, const StockPosting::Rules &rules,
                          const std::optional<QString> &stockDepartment,
                          const std::function<void(const Balances &)> &balancesLeft)
{
    // Audits, or with audit false takes the audit back. The stock moves go first, then trace codes
    // and receivable, and the header in memory is marked only after those calls, so an exception
    // from them leaves it as it was.
    const QString billId = header.value(0, S("ID")).toString();
    const QString department = stockDepartment ? *stockDepartment
                                               : StockPosting::StockDepartment(db, header.value(0, S("BMBM")).toString().trimmed());
    const QString word = audit ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
    std::vector<StockPosting::StockMove> moves;
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        // Lines not kept in stock move nothing, though they remain part of the bill's amount.
        if (cell(lines, row, "CB") == QLatin1String("N"))
            continue;
        // What leaves stock is the line's amount at the return price, not the batch's cost.
        StockPosting::StockMove move = StockPosting::ReturnLineMove(lines, row, department, S("JE"));
        // The stock row is keyed as the return reads its lines everywhere else: trimmed.
        for (QString *key : {&move.warehouseCode, &move.warehouseName, &move.drugCode, &move.batch})
            *key = key->trimmed();
        moves.push_back(std::move(move));
    }
    // The direction is the reverse of audit: auditing takes the goods out of stock, cancelling
    // brings them back.
    StockPosting::PostLines(db, moves, !audit, word, rules);
    const double amount = header.value(0, S("WJS")).toDouble();
    // With nothing to book on the receivable no balance is updated and none is returned; the
    // stateChanged handler then reads them itself.
    if (amount == 0) {
        SupervisionCodes::SetAudited(db, kKind, billId, audit);
    } else {
        // The receivable's update returns the balances the window shows, which it would read
        // again after the commit; on the server the codes are set by the same statement, which
        // goes with the commit: its rows only inform (a failed update still fails the commit).
        const auto update = DMForm::PartnerBalanceUpdate(db, header.value(0, S("DWBM")).toString(), S("YINSYE"), audit, amount);
        QString sql = update.first + S(" returning YUFYE,YINFYE,YINSYE");
        Db::Params params = update.second;
        if (db.kind() == Db::Kind::PostgreSQL) {
            // PostgreSQL runs an update inside a with clause even when nothing refers to it, so
            // the codes are marked without a further round trip. Other databases get two separate
            // statements.
            sql = S("with c as (update JG_JGDTB set SH=? where DJLX=? and DJID=?) ") + sql;
            // The values for the with clause go first because its placeholders stand first in the
            // text.
            params = Db::Params{audit ? S("T") : S("F"), kKind, billId} + params;
        } else {
            SupervisionCodes::SetAudited(db, kKind, billId, audit);
        }
        // The callback is held by value because the rows may be delivered after Post has returned.
        // It may also be empty, for a caller who does not want the balances.
        db.scanDeferredUnchecked(sql, params, [balancesLeft](const Db::RawRow &r) {
            if (balancesLeft)
                balancesLeft(Balances{r.number(0), r.number(1), r.number(2)});
        });
    }
    header.setValue(0, S("SHR"), FormDM ? FormDM->SessionOperator.Name : QString());
    header.setValue(0, S("SH"), audit ? S("T") : S("F"));
}

// ---- printing ---------------------------------------------------------------------------------

void PurchaseReturn::RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kKind, DefaultTemplate());
}

QByteArray PurchaseReturn::DefaultTemplate()
{
    QFile file(S(":/purchasing/templates/THD.xml"));
    // If the resource cannot be opened the result is empty rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Report::Document PurchaseReturn::layout(bool *preview, QStringList *problems)
{
    // Layout and report data are built from the same Print description, so a change to the bill's
    // print content reaches both.
    return DMForm::LayoutBillPrint(PurchaseBill::Print(m_model, kKind, DefaultTemplate()), preview, problems);
}

Report::ReportData PurchaseReturn::reportData(int rowsPerPage)
{
    return DMForm::BillReportData(PurchaseBill::Print(m_model, kKind, DefaultTemplate()), rowsPerPage);
}
