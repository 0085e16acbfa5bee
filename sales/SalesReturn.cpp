/*
 * Runs a sales return on top of a generic bill model: it fills in customer, drugs, prices and
 * warehouses, checks the bill before a save or an audit, and posts stock, member account and
 * partner balance. Kind() bundles the hooks the model calls, and they reach the rule object
 * through of(), which may find none. readCustomer() and departmentChanged() cache the price
 * column, discount and stock department that line pricing reads, so they must run before lines are
 * priced. Bulk changes set m_suspended, write the lines, clear the flag and then total once with
 * recalcTotals(). The counter settings in m_counter change defaults, entry and checks along these
 * same paths.
 */
#include "SalesReturn.h"
#include "BillDepartment.h"

#include "BarcodeBoxEntry.h"
#include "ApiService.h"
#include "BillState.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "NumberEntry.h"
#include "PartnerBalances.h"
#include "ReportVariables.h"
#include "Rights.h"
#include "Rounding.h"
#include "SalesOutbound.h"
#include "SalesPosting.h"
#include "SalesPricing.h"
#include "SupervisionCodes.h"

namespace {

// One code serves as the bill kind, the section in DefaultIni, the kind stored with trace code
// rows and the key of the summary template. Changing it would cut the bill off from settings and
// code rows stored under the old value.
const QString kKind = QStringLiteral("XTD");
const QString kCaption = BLL_2::kCheckCaption; // "提示："
// Default of the three acceptance fields BZQK, ZLZK and YSJL, written to new lines by Kind() and
// to existing ones by allPassed().
const QString kPassed = QStringLiteral("合格");

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// A column the row lacks gives a null value, so rows read with "select *" can be asked for a field
// their table does not have.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString colText(const Db::Row &row, const char *name) { return col(row, name).toString().trimmed(); }
QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }
// Amounts are calculated as Decimal and stored in the row as double. Read them back with dec()
// before calculating further.
void put(RowSet &set, int row, const char *field, Decimal d) { set.setValue(row, S(field), d.toDouble()); }
// The same with names built at compile time, for the walks over every line of the commit.
QString cell(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString(); }
Decimal dec(const RowSet &set, int row, const QString &field) { return Decimal::fromVariant(set.value(row, field)); }
void put(RowSet &set, int row, const QString &field, Decimal d) { set.setValue(row, field, d.toDouble()); }

// The setting is used as a column name, so it is matched against the four price columns a line
// has. " dj_hs " becomes DJ_HS, while an empty or unlisted setting gives DJ.
QString priceEntryColumn()
{
    const QString c = FormDM->GlobalSettings.SJ_GZFS.trimmed().toUpper();
    static const QStringList allowed{S("DJ"), S("DJ_HS"), S("YJ"), S("YJ_HS")};
    return allowed.contains(c) ? c : S("DJ");
}

// A failed query gives the same empty text as a drug without a storage condition, so choosing a
// warehouse goes on without one.
QString storageCondition(Db::Connection &db, const QString &drug)
{
    try {
        return db.scalar(QStringLiteral("select CCTJ from BM_YP where BM=?"), {drug}).toString().trimmed();
    } catch (const Db::Error &) {
        return {};
    }
}

// Midnight of the work date, since Qt sets the time to midnight when the date is valid and the
// time is not. Without a valid work date the result is null, which empties the field it is written
// to.
QVariant workDate() { return FormDM->WorkDate.isValid() ? QVariant(QDateTime(FormDM->WorkDate, QTime())) : QVariant(); }

} // namespace

// Builds the hooks as plain functions without a captured object. Each one that needs the rules
// looks them up from the model it is handed, so one BillKind can serve several open bills.
BillKind SalesReturn::Kind()
{
    BillKind k;
    k.code = kKind;
    k.caption = QStringLiteral("销售退货单");
    k.hasSettlement = true;
    k.hasInsurance = true;
    k.approvalCentre = true;
    k.priceSide = PriceChain::Side::Sales;
    k.headerDefaults = [](BillModel &m) {
        if (SalesReturn *r = of(m))
            r->opened();
    };
    // The same function serves new and stored bills; opened() tells them apart with isNew().
    k.afterOpen = k.headerDefaults;
    k.lineDefaults = [](BillModel &m, int row) {
        // The settlement rows open after the header's defaults.
        SalesReturn *r = of(m);
        const bool counter = r && r->m_counter.on;
        // A bill with a settlement method but no settlement row gets its row when a line is added.
        // The counter is left out of this.
        if (r && !counter && m.settlements().isOpen() && m.settlements().rowCount() == 0 && !m.header().text(S("JSFSBM")).isEmpty())
            r->settlementMethodChanged(false);
        // With GspCheck on, the acceptance fields stay empty so that someone has to fill them in.
        // saveRefused(1) asks for them in review mode. The counter gets the defaults whatever the
        // setting is.
        if (FormDM->GlobalSettings.GspCheck && !counter)
            return;
        for (const char *c : {"BZQK", "ZLZK", "YSJL"})
            m.lines().setValue(row, S(c), kPassed);
        m.lines().setValue(row, S("YSRQ"), workDate());
    };
    ForwardEditHooks<SalesReturn>(k, {&SalesReturn::headerText, &SalesReturn::headerChanged, &SalesReturn::lineText,
                                      &SalesReturn::lineChanged, &SalesReturn::recalcTotals});
    k.checkSave = [](BillModel &m) {
        SalesReturn *r = of(m);
        return r && r->saveRefused(0);
    };
    // Mode 1 is the save that belongs to an audit. It adds the acceptance fields to the checks of
    // mode 0 when the model is in review mode.
    k.checkAuditSave = [](BillModel &m) {
        SalesReturn *r = of(m);
        return r && r->saveRefused(1);
    };
    k.checkAudit = [](BillModel &m, bool audit) {
        SalesReturn *r = of(m);
        // The card is checked when the bill is audited; withdrawing an audit does not ask for it.
        return audit && r && r->cardRefused();
    };
    k.guardWithPosting = true; // the posting starts with its stock statements
    k.post = [](const BillPosting &p) {
        // Without a rule object the two department arguments are empty, and Post() then looks up
        // the stock department itself.
        const SalesReturn *r = of(p.bill);
        Post(p.db, p.bill.header(), p.bill.lines(), p.audit, StockPosting::Rules::current(),
             r ? r->m_stockDepartmentOf : QString(), r ? r->m_stockDepartment : QString());
    };
    return k;
}

// Searches direct children only and gives a null pointer when no rule object is attached, so
// callers have to test the result.
SalesReturn *SalesReturn::of(BillModel &model) { return model.findChild<SalesReturn *>(QString(), Qt::FindDirectChildrenOnly); }

// The model becomes the parent, which lets of() find this object and leaves its deletion to the
// model. A blank sale type in the settings keeps the initial value of m_saleType.
SalesReturn::SalesReturn(BillModel &model, Services services)
    : QObject(&model), m_model(model), m_services(std::move(services))
{
    if (FormDM->DefaultIni) {
        const QString type = FormDM->DefaultIni->ReadString(kKind, S("LX")).trimmed();
        if (!type.isEmpty())
            m_saleType = type;
        m_lastPrices = FormDM->DefaultIni->ReadBool(kKind, S("DJ"), false);
    }
}

// Blank text is ignored. The open bill is not changed here: LX is filled in by opened(), and the
// price column follows at the next readCustomer().
void SalesReturn::setSaleType(const QString &type)
{
    if (!type.trimmed().isEmpty())
        m_saleType = type.trimmed();
}

// PJLX is taken from the open header, so it is written only while a bill is open. opened() reads
// it back for the next new bill outside the counter.
void SalesReturn::writeSettings() const
{
    if (!FormDM->DefaultIni)
        return;
    FormDM->DefaultIni->WriteString(kKind, S("LX"), m_saleType);
    FormDM->DefaultIni->WriteBool(kKind, S("DJ"), m_lastPrices);
    if (m_model.isOpen())
        FormDM->DefaultIni->WriteString(kKind, S("PJLX"), m_model.header().text(S("PJLX")));
}

// ---- header ---------------------------------------------------------------------------------

void SalesReturn::opened()
{
    BillRowSet &h = m_model.header();
    // Cleared first, so that no balance, card or discount of the previously opened bill carries
    // over into this one.
    m_balances = {};
    m_memberCard.clear();
    m_member = false;
    m_discountBasis = Decimal::fromInt(100);
    // Has to come before the customer is applied. Repricing reads m_stockDepartment, and at the
    // counter applyCustomer() does not set the department itself.
    departmentChanged();
    if (m_model.isNew()) {
        h.setValue(0, S("ZDZK"), 100);
        h.setValue(0, S("FS"), 1);
        h.setValue(0, S("FKQX"), 30);
        h.setValue(0, S("LX"), m_saleType);
        h.setValue(0, S("PJLX"), FormDM->DefaultIni && !m_counter.on ? FormDM->DefaultIni->ReadString(kKind, S("PJLX"), S("0")).left(1)
                                                                      : S("0"));
        h.setValue(0, S("JQH"), FormDM->SessionOperator.MachineName);
        if (h.text(S("JSFSBM")).isEmpty())
            h.setValue(0, S("JSFSBM"), FormDM->GlobalSettings.JSFS);
        if (m_counter.on && h.hasColumn(S("JSFSMC")))
            h.setValue(0, S("JSFSMC"), DMForm::LookupName(S("BM_JSFS"), h.text(S("JSFSBM"))));
        // Applied after the other defaults because applyCustomer() overrides some of them: the
        // payment term becomes 1 at the counter and 30 elsewhere, where department and person are
        // replaced too.
        const QString customer = SalesOutbound::DefaultCustomer(m_model.connection());
        if (!customer.isEmpty())
            applyCustomer(customer, false);
    } else {
        m_discountBasis = Decimal::fromVariant(h.value(0, S("ZDZK")));
        try {
            // Read by code without looking at QY_FLAG, so a stored bill still shows the balances
            // of a customer disabled since.
            readCustomer(m_model.connection().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))}));
        } catch (const Db::Error &) {
        }
        if (m_model.lines().rowCount() > 0)
            recalcTotals();
        // An unaudited bill stored without a settlement row gets one when it is opened. An audited
        // bill is left as it was.
        if (!m_counter.on && m_model.settlements().rowCount() == 0 && !h.text(S("JSFSBM")).isEmpty() && !m_model.isAudited())
            settlementMethodChanged(false);
    }
    if (PriceChain *chain = m_model.priceChain()) {
        const double fs = h.value(0, S("FS")).toDouble();
        // The price chain's ratio is the number of doses and is kept at 1 or more: FS 3 gives 3,
        // while 0 or an empty value gives 1.
        chain->setRatio(fs >= 1 ? fs : 1);
    }
}

// Refreshes what the bill remembers of its customer. An empty row stands for no known customer: no
// balances, no member, discount 100 and the price column of the sale type. Lines already on the
// bill keep their prices until repriceLines() runs.
void SalesReturn::readCustomer(const Db::Row &c)
{
    // The neutral values are set before the early return below, so an empty row cannot leave the
    // last customer's figures in place.
    m_balances = {};
    m_discountBasis = Decimal::fromInt(100);
    // DWLX 3 marks a member. The flag opens the member's discount and price column here and
    // decides in saveRefused() whether a stored-value settlement is allowed.
    m_member = c.count() > 0 && c.integer(S("DWLX")) == 3;
    m_doublePoints = colText(c, "SB_FLAG") == QLatin1String("T");
    m_priceColumn = m_saleType == QStringLiteral("批发") ? S("PFJ") : S("LSJ");
    if (c.count() == 0)
        return;
    m_balances.advance = c.number(S("YUSYE"));
    m_balances.receivable = c.number(S("YINSYE"));
    m_balances.payable = c.number(S("YINFYE"));
    if (m_member) {
        // A discount of 0 counts as none: 0 becomes 100, while 88 stays 88 and is put into the ZK
        // of lines that may be discounted.
        const Decimal discount = Decimal::fromVariant(col(c, "SYZK"));
        m_discountBasis = discount.isZero() ? Decimal::fromInt(100) : discount;
        m_priceColumn = BLL_2::PriceFieldOfCaption(colText(c, "SYJG"), S("LSJ"));
    }
}

// Returns true when a customer was taken over into the header. With `typed` the text is a search
// entry, matched more widely and limited by the operator's rights; otherwise it is a customer code
// that has to match exactly.
bool SalesReturn::applyCustomer(const QString &rawText, bool typed)
{
    BillRowSet &h = m_model.header();
    const QString value = rawText.trimmed();
    if (h.rowCount() == 0 || value.isEmpty())
        return false;
    if (m_counter.on) {
        // A new customer: neither the card read for the last one nor its insured person.
        m_memberCard.clear();
        CurrentInsuredPerson.PersonCode.clear();
    }
    Db::Connection &db = m_model.connection();
    Db::Rows found;
    try {
        QString sql = S("select * from BM_WLDW where (BM=?");
        Db::Params params{value};
        if (typed) {
            // Typed text may be part of JP or of either number field DH or SJ. The escaping makes
            // a typed percent sign or underscore count as itself instead of as a wildcard.
            const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
            sql += S(" or ") + db.dialect().likeCaseless(S("JP")) + S(" or ") + db.dialect().likeCaseless(S("DH")) + S(" or ")
                   + db.dialect().likeCaseless(S("SJ"));
            params << pattern << pattern << pattern;
        }
        // The bracket keeps the alternatives together. Without it "and" would bind more tightly
        // than "or", and a disabled customer could still be found by code.
        sql += S(") and QY_FLAG=?");
        // The parameters must follow the order of the question marks: the code, the three patterns
        // if any, the enabled flag, then those of the department scope.
        params << S("T");
        // An operator without the right to see all members searches within the department scope. A
        // code set by the program, such as the default customer, is not limited by it.
        if (typed && DMForm::LacksOtherRight(false, S("SEE_ALL_HY"))) {
            const ScopeClause scope = DMForm::DepartmentScopeClause(S("LLBM"), S("and"));
            sql += QLatin1Char(' ') + scope.clause;
            params << scope.params;
        }
        found = db.select(sql + S(" order by BM"), params);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (found.empty()) {
        if (typed)
            prompter().warn(QStringLiteral("无符合条件的客户！"), kCaption);
        if (typed && m_counter.on) {
            // The counter empties the customer and prices on as for a walk-in customer.
            h.setValue(0, S("DWBM"), QVariant());
            h.setValue(0, S("DWMC"), QVariant());
            // The empty row brings back the neutral discount and price column, and the lines are
            // then priced again with them.
            readCustomer({});
            repriceLines();
        }
        return false;
    }
    std::size_t pick = 0;
    if (found.size() > 1 && m_services.choosePartnerMatch) {
        bool cancelled = false;
        const int chosen = m_services.choosePartnerMatch(found, cancelled);
        pick = chosen >= 0 && std::size_t(chosen) < found.size() ? std::size_t(chosen) : 0;
    }
    const Db::Row &c = found[pick];
    h.setValue(0, S("DWBM"), colText(c, "BM"));
    h.setValue(0, S("DWMC"), colText(c, "MC"));
    // The counter keeps the bill's department and person and changes just the payment term.
    // Elsewhere the customer's own department and contact person replace them, with the operator's
    // as the fallback.
    if (m_counter.on) {
        h.setValue(0, S("FKQX"), 1);
        readCustomer(c);
        repriceLines();
        return true;
    }
    const QString department = colText(c, "LLBM");
    h.setValue(0, S("BMBM"), department.isEmpty() ? FormDM->SessionOperator.Department : department);
    // Needed before repriceLines() below, because promotion and department prices are looked up
    // for m_stockDepartment.
    departmentChanged();
    const QString person = colText(c, "LLR");
    h.setValue(0, S("JBRBM"), person.isEmpty() ? FormDM->SessionOperator.Code : person);
    try {
        h.setValue(0, S("JBRMC"), db.scalar(S("select MC from BM_YG where BM=?"), {h.text(S("JBRBM"))}).toString().trimmed());
    } catch (const Db::Error &) {
    }
    h.setValue(0, S("FKQX"), 30);
    readCustomer(c);
    repriceLines();
    return true;
}

// Prices each filled line anew by the first source that has a price: the customer's last price if
// that option is on, then a promotion, then the department's price. An audited bill is left alone.
void SalesReturn::repriceLines()
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    if (!chain || m_model.isAudited())
        return;
    const QDate date = Db::toDateTime(m_model.header().value(0, S("RQ"))).date();
    // The price chain works on the current line and takes no row number, so the loop has to move
    // the current row. The user's position is put back afterwards.
    const int keep = lines.currentRow();
    // Holds back recalcTotals() while the lines change. It must be cleared again before the
    // closing call, which would otherwise return without doing anything.
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString drug = cell(lines, row, "YPBM");
        if (drug.isEmpty())
            continue;
        lines.setCurrentRow(row);
        if (m_lastPrices && BLL_2::ApplyLastSalesPrice(m_model.header(), lines) > 0) {
            chain->RecalcSalesLine(S("XS"), chain->ratio());
            continue;
        }
        double price = BLL_2::PromotionPrice(m_stockDepartment, drug, m_priceColumn, date);
        if (price != 0) {
            // A promotion price takes neither a discount nor points, so both flags of the line are
            // switched off.
            lines.setValue(row, S("DZ"), S("F"));
            lines.setValue(row, S("JF"), S("F"));
        } else {
            price = BLL_2::DepartmentPrice(m_stockDepartment, drug, m_priceColumn, 0);
        }
        // Reads DZ after the promotion may have cleared it. With a basis of 88, a line that may be
        // discounted gets ZK 88, and the same line under a promotion gets 100.
        lines.setValue(row, S("ZK"), cell(lines, row, "DZ") == QLatin1String("T") ? m_discountBasis.toDouble() : 100.0);
        lines.setValue(row, priceEntryColumn(), price);
        chain->CalcLinePrice(S("SJ"), 0, 0, 0);
    }
    m_suspended = false;
    if (keep >= 0 && keep < lines.rowCount())
        lines.setCurrentRow(keep);
    recalcTotals();
}

void SalesReturn::departmentChanged()
{
    const BillDepartment d = ReadBillDepartment(m_model, true);
    m_stockDepartment = d.stockCode;
    // Remembered together with the stock department, so that Post() can tell whether the cached
    // value still belongs to the bill's BMBM.
    m_stockDepartmentOf = m_model.header().rowCount() > 0 ? m_model.header().text(S("BMBM")) : QString();
    m_defaultWarehouseCode = d.warehouse.code;
    m_defaultWarehouseName = d.warehouse.name;
}

// Puts the amount paid back, XJS, into the first settlement row once SettlementRowsOfMethod has
// set up the rows. If that call fails, the amounts stay as they are.
void SalesReturn::settlementMethodChanged(bool byUser)
{
    int kind = 0;
    if (!SalesOutbound::SettlementRowsOfMethod(m_model, kind))
        return;
    BillRowSet &rows = m_model.settlements();
    // With several rows the first amount is overwritten only when the user changed the method. A
    // payment split over several rows therefore survives the calls made while a bill is opened or
    // filled.
    if (rows.rowCount() > 0 && (byUser || rows.rowCount() == 1))
        rows.setValue(0, S("JSJE"), m_model.header().value(0, S("XJS")));
}

bool SalesReturn::headerText(const QString &field, QVariant &value)
{
    // Returns false because applyCustomer() writes the code and name itself. The typed text may be
    // a name part or a phone number and must not end up as the customer code.
    if (field == QLatin1String("DWBM")) {
        applyCustomer(value.toString(), true);
        return false;
    }
    return true;
}

void SalesReturn::headerChanged(const QString &field)
{
    BillRowSet &h = m_model.header();
    // The person in charge has to be entered again, since saveRefused() insists on one.
    // departmentChanged() runs before the loop because assignWarehouse() uses the default
    // warehouse it caches. Line prices are not touched here.
    if (field == QLatin1String("BMBM")) {
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
        departmentChanged();
        BillRowSet &lines = m_model.lines();
        for (int row = 0; row < lines.rowCount(); ++row)
            if (!cell(lines, row, "YPBM").isEmpty())
                assignWarehouse(row, storageCondition(m_model.connection(), cell(lines, row, "YPBM")), QString(), QString());
    } else if (field == QLatin1String("JBRBM")) {
        try {
            h.setValue(0, S("JBRMC"), m_model.connection().scalar(S("select MC from BM_YG where BM=?"), {h.text(S("JBRBM"))}).toString().trimmed());
        } catch (const Db::Error &) {
        }
    } else if (field == QLatin1String("JSFSBM")) {
        settlementMethodChanged(true);
    } else if (field == QLatin1String("ZHJ") || field == QLatin1String("TJE")) {
        amountsDue();
    } else if (field == QLatin1String("XJS")) {
        paidBackChanged();
    }
}

// The amount owed follows the total and the reduction; what is not paid back stays open.
void SalesReturn::amountsDue()
{
    BillRowSet &h = m_model.header();
    if (m_model.isAudited())
        return;
    // YJS is written first because the next line reads it back. With ZHJ 100, TJE 5 and XJS 60,
    // YJS becomes 95 and WJS 35.
    put(h, 0, QStringLiteral("YJS"), dec(h, 0, QStringLiteral("ZHJ")) - dec(h, 0, QStringLiteral("TJE")));
    put(h, 0, QStringLiteral("WJS"), dec(h, 0, QStringLiteral("YJS")) - dec(h, 0, QStringLiteral("XJS")));
    h.setValue(0, QStringLiteral("EJS"), h.value(0, QStringLiteral("XJS")));
}

// Runs when XJS is edited. It creates the settlement row if there is none yet, then books the
// whole amount on the first row.
void SalesReturn::paidBackChanged()
{
    BillRowSet &rows = m_model.settlements();
    if (rows.isOpen() && rows.rowCount() == 0 && !m_model.header().text(S("JSFSBM")).isEmpty())
        settlementMethodChanged(false);
    // A split payment is dissolved: rows of 40 and 60 become 80 and empty when XJS is changed to
    // 80. Points and card entries tied to the old split go as well.
    for (int row = 0; row < rows.rowCount(); ++row)
        for (const char *c : {"DXJF", "JSJE", "PH"})
            if (rows.hasColumn(S(c)))
                rows.setValue(row, S(c), QVariant());
    if (rows.rowCount() > 0)
        rows.setValue(0, S("JSJE"), m_model.header().value(0, S("XJS")));
    amountsDue();
}

// ---- lines ----------------------------------------------------------------------------------

void SalesReturn::assignWarehouse(int row, const QString &storageCondition, const QString &fallbackCode,
                                  const QString &fallbackName)
{
    // The department's default warehouse comes first, then the caller's fallback, and last a
    // warehouse chosen by the drug's storage condition. Callers must have refreshed the department
    // cache before this.
    BillRowSet &lines = m_model.lines();
    BLL_2::Warehouse w{m_defaultWarehouseCode, m_defaultWarehouseName};
    if (w.code.isEmpty() && !fallbackCode.isEmpty())
        w = {fallbackCode, fallbackName};
    if (w.code.isEmpty())
        w = BLL_2::DefaultWarehouse(m_stockDepartment, storageCondition);
    lines.setValue(row, S("CKBM"), w.code);
    lines.setValue(row, S("CKMC"), w.name);
}

// Uses a blank current line first, then the topmost blank line, and appends one only when none is
// left. Several drugs entered in a row therefore fill gaps before the bill grows.
int SalesReturn::targetLine()
{
    BillRowSet &lines = m_model.lines();
    const int current = lines.currentRow();
    if (current >= 0 && cell(lines, current, "YPBM").trimmed().isEmpty())
        return current;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (cell(lines, row, "YPBM").trimmed().isEmpty())
            return row;
    return m_model.appendLine();
}

bool SalesReturn::lookupDrug(int row, const QString &rawText, bool exact)
{
    return lookupDrug(row, rawText, exact ? DrugEntry::PickList : DrugEntry::Typed);
}

// Returns true only when this row took the drug. It is also false when a counter scan raised the
// quantity of another line; m_raisedLine then tells the caller which one.
bool SalesReturn::lookupDrug(int row, const QString &rawText, DrugEntry kind)
{
    const bool exact = kind != DrugEntry::Typed;
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    // A counter return whose lines must come from a sale takes no drugs entered freely.
    if (m_counter.linesFromSaleOnly)
        return false;
    if (row < 0 || row >= lines.rowCount() || BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    if (!lines.value(row, S("UID")).toString().isEmpty()) {
        prompter().warn(QStringLiteral("该行已输入有[电子监管码]，不能再修改[药品编码]！"), kCaption);
        return false;
    }
    const QString text = rawText.trimmed();
    Db::Connection &db = m_model.connection();
    Db::Rows found;
    try {
        const SqlCondition entry = DMForm::DrugEntryCondition(db.dialect(), kind, text, S("Y."));
        found = db.select(S("select * from BM_YP Y where ") + entry.text + S(" and Y.QY_FLAG=? order by Y.LB,Y.BM"),
                          entry.params + Db::Params{S("T")});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (found.empty()) {
        prompter().warn(QStringLiteral("无符合条件的药品(") + text + QStringLiteral(")！"), kCaption);
        if (!exact && m_services.focusBack)
            m_services.focusBack();
        return false;
    }
    int pick = 0;
    if (found.size() > 1) {
        // Several matches need a decision. Without a chooser, or when it gives back no valid
        // index, the line stays as it was.
        pick = m_services.chooseDrugMatch ? m_services.chooseDrugMatch(found, m_priceColumn) : -1;
        if (pick < 0 || std::size_t(pick) >= found.size())
            return false;
    }
    const Db::Row &drug = found[std::size_t(pick)];
    // Scans are the entries that can be added up on an existing line. Typed text and a pick from
    // the list fill their own line even if the drug is already on the bill.
    const bool scanned = kind == DrugEntry::BarcodeText || kind == DrugEntry::BarcodeDrug || kind == DrugEntry::TraceCode;
    if (m_counter.accumulateScans && scanned) {
        for (int other = 0; other < lines.rowCount(); ++other) {
            if (other == row || cell(lines, other, "YPBM") != colText(drug, "BM"))
                continue;
            // The blank line the scan was to fill goes again.
            if (cell(lines, row, "YPBM").isEmpty() && row == lines.rowCount() - 1 && row > other)
                m_model.removeLine(row);
            lines.setCurrentRow(other);
            // Marks the change as coming from the entry box, so aboveSold() lets a line without a
            // sold quantity pass. m_raisedLine is set only if the edit was accepted.
            m_boxQuantity = true;
            if (lines.edit(other, S("XS"), (dec(lines, other, "XS") + Decimal::fromInt(1)).toDouble()))
                m_raisedLine = other;
            m_boxQuantity = false;
            return false;
        }
    }
    m_suspended = true;
    // Pairs of line field and BM_YP column. A column missing from the drug row clears its field,
    // so nothing of the line's previous drug stays behind.
    static const std::pair<const char *, const char *> copies[] = {
        {"YPBM", "BM"},     {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},       {"JXMC", "JXMC"},
        {"CDMC", "CDMC"},   {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"},   {"YXQX", "YXQX"},     {"JXQX", "JXQX"},
        {"JLDW", "JLDW"},   {"MJSL", "MJSL"},   {"JFGZ", "JFGZ"},   {"JF", "JF_FLAG"},    {"ZP", "ZP_FLAG"},
        {"DZ", "DZ_FLAG"},  {"CB", "CB_FLAG"},  {"JG", "JG_FLAG"},  {"DJ_LSJ", "LSJ"},    {"DJ_ZDJ", "ZDJ"},
        {"DJ_ZGJ", "ZGJ"}};
    for (const auto &[field, source] : copies)
        lines.setValue(row, S(field), col(drug, source));
    // Batch, dates, location and original prices belonged to the previous drug. The location is
    // looked up again further down, once the warehouse is known.
    for (const char *c : {"SCPH", "SCRQ", "YXQZ", "HWBH", "YJ", "YJ_HS"})
        lines.setValue(row, S(c), QVariant());
    const double fallbackRate = FormDM->GlobalSettings.RT;
    const double rate = drug.number(S("RT"));
    // The general rate stands in for a drug without one: 0 with a general rate of 13 gives 13. If
    // the general rate is 0 as well, the line keeps 0.
    lines.setValue(row, S("RT"), rate == 0 && fallbackRate > 0 ? fallbackRate : rate);
    // One of the drug per dose: at the counter the actual quantity is the bill's doses.
    const double doses = m_counter.on && h.value(0, S("FS")).toDouble() > 1 ? h.value(0, S("FS")).toDouble() : 1;
    // XS is the quantity per dose and SL the whole quantity: with 3 doses at the counter, XS is 1
    // and both SL and SS are 3.
    lines.setValue(row, S("XS"), 1);
    lines.setValue(row, S("SL"), doses);
    lines.setValue(row, S("SS"), doses);
    lines.setValue(row, S("CBJJ"), drug.number(S("JJ")));
    lines.setValue(row, S("ZK"), colText(drug, "DZ_FLAG") == QLatin1String("T") ? m_discountBasis.toDouble() : 100.0);
    // The warehouse has to be set first, because the location below is looked up for the line's
    // CKBM.
    assignWarehouse(row, colText(drug, "CCTJ"), QString(), QString());
    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, cell(lines, row, "CKBM"), colText(drug, "BM"),
                                                        QString(), colText(drug, "HWBH"), 1));
    // ApplyLastSalesPrice gets the line set without a row number, so the line must be the current
    // one before the call.
    lines.setCurrentRow(row);
    if (m_lastPrices && BLL_2::ApplyLastSalesPrice(h, lines) > 0) {
        m_model.priceChain()->RecalcSalesLine(S("XS"), m_model.priceChain()->ratio());
        m_suspended = false;
        recalcTotals();
        return true;
    }
    const QDate date = Db::toDateTime(h.value(0, S("RQ"))).date();
    double price = BLL_2::PromotionPrice(m_stockDepartment, colText(drug, "BM"), m_priceColumn, date);
    if (price != 0) {
        // The line may already carry the member's discount from above, so ZK goes back to 100
        // along with the two flags.
        lines.setValue(row, S("DZ"), S("F"));
        lines.setValue(row, S("JF"), S("F"));
        lines.setValue(row, S("ZK"), 100);
    } else {
        price = BLL_2::DepartmentPrice(m_stockDepartment, colText(drug, "BM"), m_priceColumn, 0);
    }
    lines.setCurrentRow(row);
    lines.setValue(row, priceEntryColumn(), price);
    m_model.priceChain()->CalcLinePrice(S("SJ"), 0, 0, 0);
    m_suspended = false;
    recalcTotals();
    return true;
}

// Reads one entry of the box and tries its meanings in a fixed order: quantity, price, short code
// of a settlement method, trace code, drug barcode. The first that fits uses up the text, so
// changing the order changes what an ambiguous entry does.
SalesReturn::BoxResult SalesReturn::barcodeEntered(const QString &rawText)
{
    const QString text = rawText.trimmed();
    if (text.isEmpty())
        return BoxResult::Empty;
    if (!m_model.isOpen() || m_model.isAudited())
        return BoxResult::Refused;
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (DMForm::IsQuantityEntry(text)) {
        if (row >= 0 && !cell(lines, row, "YPBM").isEmpty()) {
            m_boxQuantity = true;
            // The first character marks the entry as a quantity and is cut off. Going through
            // edit() instead of setValue() brings in the checks of lineText(), with m_boxQuantity
            // telling them where the number came from.
            lines.edit(row, S("XS"), text.mid(1).toDouble());
            m_boxQuantity = false;
        }
        return BoxResult::Quantity;
    }
    if (DMForm::IsPriceEntry(text)) {
        // At the counter the box prices a line only where the price column may be typed into.
        const bool priceFixed = m_counter.on && (m_counter.linesFromSaleOnly || DMForm::LacksOtherRight(false, S("SJTZ")));
        if (row >= 0 && !priceFixed)
            lines.edit(row, S("DJ"), text.toDouble());
        return BoxResult::Price;
    }
    try {
        // Stands after quantity and price on purpose: a return bound to a sale still takes
        // quantities from the box but no further drugs or codes.
        if (m_counter.linesFromSaleOnly)
            return BoxResult::Refused;
        // The counter knows no short codes for settlement methods, so it works with an empty list.
        const Db::Rows methods = m_counter.on ? Db::Rows()
                                              : m_model.connection().select(S("select * from BM_JSFS where QY_FLAG=? order by BM"), {S("T")});
        int method = -1;
        if (!m_counter.on && DMForm::IsPaymentShortCode(text, methods, method)) {
            m_model.header().edit(0, S("JSFSBM"), methods[size_t(method)].text(S("BM")));
            return BoxResult::SettlementMethod;
        }
        // Counted before targetLine(), which may append a line. The comparison below then shows
        // whether a refused scan has to take that line away again.
        const int before = lines.rowCount();
        const int target = targetLine();
        bool done = false;
        if (DMForm::IsTraceCode(text)) {
            done = traceCodeEntered(target, text);
        } else {
            // A barcode listed in YP_YPDM leads to its drug's code. One that is not listed is
            // passed on as it was scanned.
            const QString drug = m_model.connection().scalar(S("select YPBM from YP_YPDM where YPTM=?"), {text}).toString().trimmed();
            done = drug.isEmpty() ? lookupDrug(target, text, DrugEntry::BarcodeText) : lookupDrug(target, drug, DrugEntry::BarcodeDrug);
        }
        // At the counter a refused scan leaves no blank line behind.
        if (m_counter.on && !done && lines.rowCount() > before && target == lines.rowCount() - 1
            && cell(lines, target, "YPBM").isEmpty())
            m_model.removeLine(target);
        return done ? BoxResult::Drug : BoxResult::Refused;
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return BoxResult::Refused;
    }
}

// Applies one discount to the lines whose DZ allows it. Text that is not a number means 100, that
// is, no discount.
void SalesReturn::setWholeDiscount(const QString &text)
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    h.setValue(0, S("ZDZK"), ok ? DMForm::RoundMoney(QStringLiteral("整单折扣"), v) : 100.0);
    // Read back from the header so that the lines get the rounded figure. Drugs added later use
    // this basis too.
    m_discountBasis = dec(h, 0, "ZDZK");
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (cell(lines, row, "DZ") != QLatin1String("T"))
            continue;
        lines.setCurrentRow(row);
        lines.setValue(row, S("ZK"), m_discountBasis.toDouble());
        m_model.priceChain()->CalcLinePrice(S("ZK_XS"), 0, 0, 0);
    }
    m_suspended = false;
    recalcTotals();
}

void SalesReturn::setLastCustomerPrices(bool on)
{
    m_lastPrices = on;
    if (m_model.isOpen() && !m_model.isAudited())
        repriceLines();
}

// Text that is not a number, or a value below 1, counts as one dose. The lines are recalculated
// from XS, their quantity per dose, so changing the doses twice does not multiply the quantity
// twice.
void SalesReturn::setDoses(const QString &text)
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    if (!m_model.isOpen() || m_model.isAudited() || !chain)
        return;
    double value = 0;
    if (!DMForm::TryTextToFloat(text.trimmed(), value) || value < 1)
        value = 1;
    h.setValue(0, S("FS"), value);
    chain->setRatio(value);
    m_suspended = true;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (cell(lines, row, "YPBM").isEmpty())
            continue;
        lines.setCurrentRow(row);
        chain->RecalcSalesLine(S("XS"), value);
    }
    m_suspended = false;
    recalcTotals();
}

// Takes the customer by exact code and remembers the card for the check made at the audit.
bool SalesReturn::memberCardEntered(const QString &memberCode, const QString &card)
{
    if (memberCode.trimmed().isEmpty() || !m_model.isOpen() || m_model.isAudited())
        return false;
    if (!applyCustomer(memberCode.trimmed(), false))
        return false;
    // Must follow applyCustomer(), which clears the remembered card at the counter.
    m_memberCard = card.trimmed();
    return true;
}

void SalesReturn::setInvoiceKind(int index)
{
    // An index outside 0 to 2 is stored as "0", so both -1 and 5 give "0".
    if (m_model.isOpen() && !m_model.isAudited())
        m_model.header().setValue(0, S("PJLX"), QString::number(index < 0 || index > 2 ? 0 : index));
}

// Returns true when the code was recorded, either on the given line or on the line whose quantity
// the scan raised. The duplicate check covers this bill's own codes.
bool SalesReturn::traceCodeEntered(int row, const QString &code)
{
    BillRowSet &codes = m_model.traceCodes();
    for (int r = 0; r < codes.rowCount(); ++r)
        if (cell(codes, r, "CODE") == code) {
            prompter().warn(QStringLiteral("该电子监管码重复(已扫过)！"), kCaption);
            return false;
        }
    // Reset before the lookup, so that a line raised by an earlier scan is not taken for this one.
    m_raisedLine = -1;
    if (!lookupDrug(row, code, DrugEntry::TraceCode)) {
        if (m_raisedLine < 0)
            return false;
        // A repeated scan raised its line: the code is that line's, so the audit marks it too.
        m_model.lines().setCurrentRow(m_raisedLine);
        BLL_2::AddTraceCodeRow(m_model.lines(), codes, kKind, m_model.billId(), m_model.header().text(S("BMBM")), code, 1);
        m_raisedLine = -1;
        return true;
    }
    BillRowSet &lines = m_model.lines();
    // AddTraceCodeRow is given the line set without a row number, so the current line decides
    // which drug the code is booked to.
    lines.setCurrentRow(row);
    // Goods coming back: an incoming code row of the return.
    BLL_2::AddTraceCodeRow(lines, codes, kKind, m_model.billId(), m_model.header().text(S("BMBM")), code, 1);
    QString batch, made, expires;
    bool known = false;
    try {
        // The batch lookup is an extra. If the service fails or does not know the code, the line
        // and its code row stay, and the batch can be typed in.
        known = ApiService::GetTraceCodeBatch(code, S("ReturnWareHouseIn"), batch, made, expires);
    } catch (const std::exception &) {
        known = false;
    }
    if (known && !batch.isEmpty()) {
        lines.setValue(row, S("SCPH"), batch);
        // Dates are read as yyyy-MM-dd. Text in another form is skipped, and the line's date stays
        // as it is.
        const QDateTime m = QDateTime::fromString(made, S("yyyy-MM-dd"));
        const QDateTime e = QDateTime::fromString(expires, S("yyyy-MM-dd"));
        if (m.isValid())
            lines.setValue(row, S("SCRQ"), m);
        if (e.isValid())
            lines.setValue(row, S("YXQZ"), e);
        // Relies on the code row added above being the last one, and gives it the same batch as
        // the line.
        if (codes.rowCount() > 0)
            codes.setValue(codes.rowCount() - 1, S("SCPH"), batch);
    }
    return true;
}

void SalesReturn::batchEntered(int row, const QString &batch)
{
    BillRowSet &lines = m_model.lines();
    lines.setValue(row, S("SCPH"), batch);
    Db::Row stock;
    try {
        // Stock rows without a warehouse are left out, because the line takes its warehouse and
        // location from the row found.
        stock = m_model.connection().first(S("select * from KC_KCDTB where BMBM=? and YPBM=? and SCPH=? and coalesce(CKBM,'')<>''"),
                                           {m_stockDepartment, cell(lines, row, "YPBM"), batch});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return;
    }
    // A batch no stock row knows stays as typed; the audit appends its row.
    if (stock.count() == 0)
        return;
    lines.setValue(row, S("SCRQ"), col(stock, "SCRQ"));
    lines.setValue(row, S("YXQZ"), col(stock, "YXQZ"));
    const double cost = stock.number(S("CBJJ"));
    // A stock row with cost 0 falls back to the drug's own JJ, so the line's margin is not
    // calculated against a cost of nothing.
    lines.setValue(row, S("CBJJ"), cost != 0 ? cost : BLL_2::DrugNumber(S("JJ"), cell(lines, row, "YPBM")));
    lines.setValue(row, S("CKBM"), col(stock, "CKBM"));
    lines.setValue(row, S("CKMC"), col(stock, "CKMC"));
    lines.setValue(row, S("HWBH"), col(stock, "HWBH"));
    // The cost may have changed, and with it the line's cost amount and margin and the bill's
    // totals.
    recalcTotals();
}

// Returns true when the typed value may be stored as it is. It is false when the value was refused
// or when a method called here has already written the line.
bool SalesReturn::lineText(int row, const QString &field, QVariant &value)
{
    BillRowSet &lines = m_model.lines();
    if (field == QLatin1String("YPBM")) {
        const QString text = value.toString().trimmed();
        if (DMForm::IsTraceCode(text))
            traceCodeEntered(row, text);
        else
            lookupDrug(row, text, false);
        return false;
    }
    // Drugs with CB "A" have their batch looked up in stock, and saveRefused() insists on a batch
    // for them. For other drugs the text is simply stored.
    if (field == QLatin1String("SCPH") && cell(lines, row, "CB") == QLatin1String("A")) {
        batchEntered(row, DMForm::ExtractCodeFromUrl(value.toString().trimmed()));
        return false;
    }
    if (field == QLatin1String("ZK") && cell(lines, row, "DZ") != QLatin1String("T")) {
        prompter().warn(QStringLiteral("该药品不允许打折！"), kCaption);
        return false;
    }
    if (field == QLatin1String("XS") && m_counter.on && aboveSold(row, Decimal::fromVariant(value), m_boxQuantity))
        return false;
    return true;
}

// Returns true, with a warning, when the return would exceed what was sold. A line without a sold
// quantity lets an entry from the box through, while a typed quantity goes on to the comparison.
bool SalesReturn::aboveSold(int row, Decimal quantity, bool fromBox)
{
    BillRowSet &lines = m_model.lines();
    const QVariant sold = lines.value(row, S("XSSL"));
    if (sold.isNull() && fromBox)
        return false;
    Decimal doses = Decimal::fromVariant(m_model.header().value(0, S("FS")));
    if (doses < Decimal::fromInt(1))
        doses = Decimal::fromInt(1);
    // The typed quantity is per dose and XSSL is the whole quantity sold. 2 per dose with 3 doses
    // makes 6, which is refused if 5 were sold and accepted if 6 were.
    if (quantity * doses <= Decimal::fromVariant(sold))
        return false;
    prompter().warn(QStringLiteral("退货数量不能大于销售数量！"), kCaption);
    return true;
}

void SalesReturn::lineChanged(int row, const QString &field)
{
    // The acceptance date follows the conclusion: changing YSJL stamps the line with the work
    // date.
    if (field == QLatin1String("YSJL"))
        m_model.lines().setValue(row, S("YSRQ"), workDate());
}

void SalesReturn::allPassed()
{
    BillRowSet &lines = m_model.lines();
    for (int row = 0; row < lines.rowCount(); ++row) {
        for (const char *c : {"BZQK", "ZLZK", "YSJL"})
            lines.setValue(row, S(c), kPassed);
        lines.setValue(row, S("YSRQ"), workDate());
    }
}

// Derives cost, margin and discount of each filled line, sums them into the header and refreshes
// the amounts due. It also rebuilds m_pointsBase and m_extraPoints, which settlementRefused()
// uses, so it has to run before that check.
void SalesReturn::recalcTotals()
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0 || m_model.isAudited() || m_suspended)
        return;
    Decimal sl, js, ss, je, se, hj, cost, margin, discount;
    m_pointsBase = Decimal();
    m_extraPoints = Decimal();
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (cell(lines, row, QStringLiteral("YPBM")).isEmpty())
            continue;
        const Decimal q = dec(lines, row, QStringLiteral("SL"));
        const Decimal amount = dec(lines, row, QStringLiteral("JE"));
        // A line with CB "N" has no cost, so its whole amount is margin. Otherwise a cost of 3.50
        // for 2 pieces and an amount of 10 give XSCB 7.00 and XSML 3.00.
        if (cell(lines, row, QStringLiteral("CB")) != QLatin1String("N")) {
            const Decimal xscb = (dec(lines, row, QStringLiteral("CBJJ")) * q).rounded(2);
            put(lines, row, QStringLiteral("XSCB"), xscb);
            put(lines, row, QStringLiteral("XSML"), (amount - xscb).rounded(2));
        } else {
            lines.setValue(row, QStringLiteral("XSCB"), QVariant());
            put(lines, row, QStringLiteral("XSML"), amount);
        }
        // The discount is the original price's amount less the line's: YJ 10 for 2 pieces and an
        // amount of 18 give 2. With ZK at 100 the difference is not shown as a discount, since it
        // then comes from the price itself.
        const Decimal zkje = (dec(lines, row, QStringLiteral("YJ")) * q).rounded(2) - amount;
        if (zkje > Decimal() && dec(lines, row, QStringLiteral("ZK")) != Decimal::fromInt(100))
            put(lines, row, QStringLiteral("ZKJE"), zkje);
        else
            lines.setValue(row, QStringLiteral("ZKJE"), QVariant());
        sl += q;
        js += dec(lines, row, QStringLiteral("JS"));
        ss += dec(lines, row, QStringLiteral("SS"));
        je += amount;
        se += dec(lines, row, QStringLiteral("SE"));
        hj += dec(lines, row, QStringLiteral("HJ"));
        // These three sums read the fields written just above, so the order within the loop
        // matters.
        cost += dec(lines, row, QStringLiteral("XSCB"));
        margin += dec(lines, row, QStringLiteral("XSML"));
        discount += dec(lines, row, QStringLiteral("ZKJE"));
        const SalesPricing::LinePoints points = SalesPricing::PointsOfLine(cell(lines, row, QStringLiteral("JF")) == QLatin1String("T"),
                                                                           cell(lines, row, QStringLiteral("JFGZ")), q, amount,
                                                                           dec(lines, row, QStringLiteral("XSML")), FormDM->GlobalSettings.PointsDecimals);
        m_pointsBase += points.base;
        m_extraPoints += points.extra;
    }
    put(h, 0, QStringLiteral("ZSL"), sl.rounded(2));
    put(h, 0, QStringLiteral("ZJS"), js.rounded(2));
    put(h, 0, QStringLiteral("ZSS"), ss.rounded(2));
    put(h, 0, QStringLiteral("ZJE"), je.rounded(2));
    put(h, 0, QStringLiteral("ZSE"), se.rounded(2));
    put(h, 0, QStringLiteral("ZHJ"), hj.rounded(2));
    put(h, 0, QStringLiteral("ZZK"), discount.rounded(2));
    put(h, 0, QStringLiteral("ZCB"), cost.rounded(2));
    put(h, 0, QStringLiteral("ZML"), margin.rounded(2));
    // ZHJ has just changed, and the amounts owed and still open are derived from it.
    amountsDue();
}

// Refreshes the amounts owed without walking the lines, under the same conditions as
// recalcTotals().
void SalesReturn::recalcAmountsDue()
{
    if (m_model.header().rowCount() == 0 || m_model.isAudited() || m_suspended)
        return;
    amountsDue();
}

// ---- copy from a sale -------------------------------------------------------------------------

bool SalesReturn::copyFromSale(const QString &id)
{
    // Takes customer, department, person and lines from a sale and chooses the warehouse and
    // location for the goods coming back. It returns false if the sale or its customer no longer
    // exists; both are tested before the header is changed.
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    Db::Connection &db = m_model.connection();
    try {
        const Db::Row sale = db.first(S("select DWBM,DWMC,BMBM,JBRBM,BMBM as SaleDepartment from XSD_ZB where ID=?"), {id});
        if (sale.count() == 0)
            return false;
        const Db::Row customer = db.first(S("select * from BM_WLDW where BM=?"), {colText(sale, "DWBM")});
        if (customer.count() == 0) {
            prompter().warn(QStringLiteral("参考单据中的客户不存在！"), kCaption);
            return false;
        }
        for (const char *c : {"DWBM", "DWMC", "BMBM", "JBRBM"})
            h.setValue(0, S(c), col(sale, c));
        // Refreshes the stock department and default warehouse for the sale's department; the loop
        // below relies on both.
        departmentChanged();
        h.setValue(0, S("JBRMC"), db.scalar(S("select MC from BM_YG where BM=?"), {h.text(S("JBRBM"))}).toString().trimmed());
        h.setValue(0, S("FKQX"), m_counter.on ? 1 : 30);
        if (h.hasColumn(S("ID_XSD")))
            h.setValue(0, S("ID_XSD"), id);
        readCustomer(customer);
        const QString saleStock = StockPosting::StockDepartment(db, colText(sale, "SaleDepartment"));
        // The join with BM_YP supplies storage condition and positions. A sale line whose drug is
        // no longer in that table is not copied.
        const Db::Rows source = db.select(S("select M.*,Y.CCTJ,Y.HWBH as PositionNumbers from XSD_MX M,BM_YP Y "
                                            "where M.ID=? and M.YPBM=Y.BM order by M.XH"), {id});
        m_suspended = true;
        m_copying = true;
        for (const Db::Row &s : source) {
            // Fills blank lines first and then appends. Lines that already hold a drug are kept.
            const int row = targetLine();
            if (row < 0)
                break;
            for (const char *c : {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "SCPH", "SCRQ", "YXQX", "YXQZ",
                                  "JLDW", "MJSL", "JFGZ", "XS", "SL", "JS", "SS", "YJ", "YJ_HS", "ZK", "DJ", "DJ_HS", "JE",
                                  "RT", "SE", "HJ", "CBJJ", "ZP", "DZ", "JF", "CB", "JG"})
                lines.setValue(row, S(c), col(s, c));
            // Keeps the quantity sold beside the one to return, as the upper limit for aboveSold()
            // and counterLinesRefused().
            if (m_counter.on && lines.hasColumn(S("XSSL")))
                lines.setValue(row, S("XSSL"), col(s, "SL"));
            // The sale's warehouse is reused only if the department has no default of its own and
            // both bills draw on the same stock department. Otherwise the code could name a
            // warehouse of another department.
            if (!m_counter.on && m_defaultWarehouseCode.isEmpty() && saleStock == m_stockDepartment) {
                lines.setValue(row, S("CKBM"), col(s, "CKBM"));
                lines.setValue(row, S("CKMC"), col(s, "CKMC"));
            } else {
                assignWarehouse(row, colText(s, "CCTJ"), QString(), QString());
            }
            lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, cell(lines, row, "CKBM"), colText(s, "YPBM"),
                                                                colText(s, "SCPH"), colText(s, "PositionNumbers"), 1));
        }
    } catch (const Db::Error &e) {
        // Both flags have to be cleared on this way out too; with m_suspended left on, later
        // changes would no longer update the totals.
        m_suspended = false;
        m_copying = false;
        prompter().error(e.message());
        return false;
    }
    m_suspended = false;
    m_copying = false;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    recalcTotals();
    return true;
}

// ---- save and audit ---------------------------------------------------------------------------

bool SalesReturn::saveRefused(int mode)
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    const QDateTime date = Db::toDateTime(h.value(0, S("RQ")));
    // The due date is the bill date plus FKQX days. An invalid bill date leaves FKQZ as it is.
    if (date.isValid())
        h.setValue(0, S("FKQZ"), QDateTime(date.date().addDays(h.value(0, S("FKQX")).toInt()), QTime()));
    static const std::pair<const char *, const char *> required[4] = {
        {"DWBM", "客户"}, {"BMBM", "部门"}, {"JBRBM", "业务员"}, {"JSFSBM", "结算方式"}};
    const auto focus = [this](const QString &field) {
        if (m_services.focusField)
            m_services.focusField(field);
    };
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), QString::fromUtf8(caption))) {
            focus(S(field));
            return true;
        }
    // Type 2 is the stored-value card, which needs a member's account. If the lookup fails the
    // type stays 0, and this check lets the bill pass.
    int kind = 0;
    try {
        kind = m_model.connection().scalar(S("select LX from BM_JSFS where BM=?"), {h.text(S("JSFSBM"))}).toInt();
    } catch (const Db::Error &) {
    }
    if (!m_member && kind == 2) {
        prompter().warn(QStringLiteral("普通客户不能使用[储值卡]结算方式！"), kCaption);
        focus(S("JSFSBM"));
        return true;
    }
    // Brings WJS up to date before it is tested. Paying back 100 when 95 is owed makes WJS -5,
    // which is refused.
    recalcTotals();
    if (dec(h, 0, "WJS") < Decimal()) {
        prompter().warn(QStringLiteral("[本次现付]不能大于[应付]！"), kCaption);
        focus(S("XJS"));
        return true;
    }
    const bool codesNeeded = FormDM->GlobalSettings.JG_NEED;
    // The loop head has no increment because removing a line moves the next one into the same row.
    // The row number goes up only after a line is kept.
    for (int row = 0; row < lines.rowCount();) {
        if (cell(lines, row, "YPBM").trimmed().isEmpty()) {
            if (!m_model.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        const QString cost = cell(lines, row, "CB");
        QString item;
        // Lines with CB "N" are skipped by the stock posting, so they need neither warehouse nor
        // quantity. A line with ZP "T" may have quantity 0 but still needs a warehouse.
        if (cost != QLatin1String("N")) {
            if (cell(lines, row, "CKBM").isEmpty())
                item = QStringLiteral("仓库");
            else if (cell(lines, row, "ZP") != QLatin1String("T") && dec(lines, row, "SL").isZero())
                item = QStringLiteral("数量");
        }
        if (item.isEmpty() && codesNeeded && cell(lines, row, "JG") == QLatin1String("T") && cell(lines, row, "UID").isEmpty())
            item = QStringLiteral("电子监管码");
        if (item.isEmpty() && cost == QLatin1String("A") && cell(lines, row, "SCPH").trimmed().isEmpty())
            item = QStringLiteral("生产批号");
        if (item.isEmpty() && lines.value(row, S("YXQX")).toInt() > 0 && !Db::toDateTime(lines.value(row, S("YXQZ"))).isValid())
            item = QStringLiteral("有效期至");
        // The acceptance fields are asked for only by the save before an audit, and only in review
        // mode, so an ordinary save may leave them open.
        if (item.isEmpty() && mode == 1 && m_model.reviewMode()) {
            if (cell(lines, row, "YSJL").isEmpty())
                item = QStringLiteral("验收结论");
            else if (cell(lines, row, "ZLZK").isEmpty())
                item = QStringLiteral("质量状况");
            else if (cell(lines, row, "BZQK").isEmpty())
                item = QStringLiteral("包装情况");
        }
        if (!item.isEmpty()) {
            lines.setCurrentRow(row);
            prompter().warn(QStringLiteral("当前行的[") + item + QStringLiteral("]还没有填写呢！"), kCaption);
            return true;
        }
        // NB counts from 1 without gaps. It is written only where it differs, so lines already
        // numbered correctly are not changed.
        if (lines.value(row, S("NB")).toInt() != row + 1)
            lines.setValue(row, S("NB"), row + 1);
        ++row;
    }
    if (lines.rowCount() == 0) {
        prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kCaption);
        return true;
    }
    // Comes after recalcTotals(), because it works with the points that call collected.
    if (settlementRefused())
        return true;
    try {
        DMForm::FillSummaryFromTemplate(kKind, h, cell(lines, 0, "YPMC"));
    } catch (const Db::Error &) {
        // The summary is a convenience; the save goes on without it.
    }
    return false;
}

// The counter's own check of the lines, with the same tidying as saveRefused() but without header,
// settlement or acceptance checks. It returns true to stop and leaves the offending line current.
bool SalesReturn::counterLinesRefused()
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    const bool codesNeeded = FormDM->GlobalSettings.JG_NEED;
    for (int row = 0; row < lines.rowCount();) {
        if (cell(lines, row, QStringLiteral("YPBM")).trimmed().isEmpty()) {
            if (!m_model.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        // Each later item replaces an earlier one: the last missing one is named.
        const QString cost = cell(lines, row, QStringLiteral("CB"));
        QString item;
        if (cost != QLatin1String("N") && cell(lines, row, QStringLiteral("CKBM")).isEmpty())
            item = QStringLiteral("仓库");
        if (cost != QLatin1String("N") && cell(lines, row, QStringLiteral("ZP")) != QLatin1String("T") && dec(lines, row, QStringLiteral("SL")).isZero())
            item = QStringLiteral("数量");
        if (codesNeeded && cell(lines, row, QStringLiteral("JG")) == QLatin1String("T") && cell(lines, row, QStringLiteral("UID")).isEmpty())
            item = QStringLiteral("电子监管码");
        if (cost == QLatin1String("A") && cell(lines, row, QStringLiteral("SCPH")).trimmed().isEmpty())
            item = QStringLiteral("生产批号");
        if (lines.value(row, QStringLiteral("YXQX")).toInt() > 0 && !Db::toDateTime(lines.value(row, QStringLiteral("YXQZ"))).isValid())
            item = QStringLiteral("有效期至");
        if (!item.isEmpty()) {
            lines.setCurrentRow(row);
            prompter().warn(QStringLiteral("当前行的[") + item + QStringLiteral("]还没有填写呢！"), kCaption);
            return true;
        }
        // Whatever path changed the quantity (packs, doses), no more goes back than was sold.
        const QVariant sold = lines.value(row, QStringLiteral("XSSL"));
        // Compares the whole quantity SL with the quantity sold. A line that did not come from a
        // sale has no XSSL and is not limited.
        if (!sold.isNull() && dec(lines, row, QStringLiteral("SL")) > Decimal::fromVariant(sold)) {
            lines.setCurrentRow(row);
            prompter().warn(QStringLiteral("退货数量不能大于销售数量！"), kCaption);
            return true;
        }
        if (lines.value(row, QStringLiteral("NB")).toInt() != row + 1)
            lines.setValue(row, QStringLiteral("NB"), row + 1);
        // The summary takes the drug name of the first line, so it is filled in as soon as that
        // line has passed. A name held in m_summaryName is used once: the exchange empties it
        // before the call, even if filling in the summary then fails.
        if (row == 0) {
            try {
                if (m_summaryName)
                    DMForm::FillSummaryFromName(*std::exchange(m_summaryName, std::nullopt), h, cell(lines, 0, QStringLiteral("YPMC")));
                else
                    DMForm::FillSummaryFromTemplate(QStringLiteral("XTD_POS"), h, cell(lines, 0, QStringLiteral("YPMC")));
            } catch (const Db::Error &) {
                // The summary is a convenience; the save goes on without it.
            }
        }
        ++row;
    }
    if (lines.rowCount() == 0) {
        prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kCaption);
        return true;
    }
    return false;
}

// What the settlement rows move on a member's account: stored value back onto the card, points
// that were redeemed as cash back to the member, and the points the returned goods had earned.
bool SalesReturn::settlementRefused()
{
    // No whole-store multiplier on a return.
    return SalesOutbound::SettlementRowsRefused(m_model, m_member, m_pointsBase, m_extraPoints, 1, m_doublePoints);
}

bool SalesReturn::cardRefused()
{
    return SalesOutbound::MemberCardRefused(m_model.connection(), m_model.header(), m_memberCard, m_services.askCardPassword,
                                            m_counter.on);
}

// Books the return on audit and takes it back when the audit is withdrawn. Errors are not caught
// here, so a refusal reaches the caller.
void SalesReturn::Post(Db::Connection &db, RowSet &header, const RowSet &lines, bool audit, const StockPosting::Rules &rules,
                       const QString &heldDepartment, const QString &heldStockDepartment)
{
    const QString billId = header.value(0, QStringLiteral("ID")).toString();
    const QString departmentCode = header.value(0, QStringLiteral("BMBM")).toString().trimmed();
    // The cached stock department counts only while it belongs to the bill's present BMBM;
    // otherwise it is looked up again.
    const bool held = !heldStockDepartment.isEmpty() && heldDepartment.trimmed() == departmentCode;
    const QString department = held ? heldStockDepartment : StockPosting::StockDepartment(db, departmentCode);
    const QString word = audit ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
    std::vector<StockPosting::StockMove> moves;
    static const QStringList expiry{QStringLiteral("YXQZ")}; // indexed: kept where the row holds it
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        // Lines without cost keeping move no stock, so `moves` can be shorter than `lines`, and
        // its indexes are not line numbers.
        if (cell(lines, row, QStringLiteral("CB")) == QLatin1String("N"))
            continue;
        moves.push_back(StockPosting::ReturnLineMove(lines, row, department, QStringLiteral("XSCB")));
        if (audit)
            moves.back().keepsHeld = expiry;
    }
    // The stock's refusals come before anything else the return writes, and before the member's.
    StockPosting::QueuedLines stock(db, moves, audit, word, rules);
    const QString customer = header.value(0, QStringLiteral("DWBM")).toString();
    MemberSale sale;
    sale.YJS = header.value(0, S("YJS")).toDouble();
    sale.BCJF = header.value(0, S("BCJF")).toDouble();
    sale.DXJF = header.value(0, S("DXJF")).toDouble();
    sale.CZJE = header.value(0, S("CZJE")).toDouble();
    SalesPosting::PostStockAndMember(db, stock, {}, customer, sale, audit ? 0 : 1,
                                     [&](const std::vector<StockPosting::PostedRow> &posted) {
        // A batch that had no row enters stock on the return's date.
        const QVariant date = header.value(0, S("RQ"));
        // posted[i] answers moves[i], so the moves must not be reordered or filtered once they
        // have been queued. Rows that already existed keep their RKRQ.
        for (std::size_t i = 0; i < posted.size(); ++i)
            if (posted[i].appended)
                db.execDeferred(S("update KC_KCDTB set RKRQ=? where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                                {date, moves[i].department, moves[i].warehouseCode, moves[i].drugCode, moves[i].batch});
        SupervisionCodes::SetAudited(db, kKind, billId, audit);
        // What was not paid back, WJS, goes to the customer's YINFYE as money still owed to them:
        // 95 owed and 60 paid leaves 35. The audit flag passes on whether this is a booking or its
        // withdrawal.
        DMForm::UpdatePartnerBalance(db, customer, QStringLiteral("YINFYE"), audit,
                                     header.value(0, QStringLiteral("WJS")).toDouble());
    });
    // Marked last, so an error in the posting above leaves the header's audit fields unchanged.
    // SHR gets the present operator on a withdrawal as well.
    header.setValue(0, S("SHR"), FormDM ? FormDM->SessionOperator.Name : QString());
    header.setValue(0, S("SH"), audit ? S("T") : S("F"));
}
