/*
 * Spreads the amount a bill settles over settlement methods and keeps the bill's header totals in
 * step. Construction loads the enabled methods, works out the insurance part, creates the rows if
 * the bill has none and computes the totals. Edits go through setAmount, which stores an amount
 * and recomputes; confirm then checks the split, handles the insurance record of a refund, drops
 * empty rows and renumbers the rest, while abandon clears the rows. Rows and header live in the
 * bill's datasets, so they are shared with whoever else holds the bill. queueMethods can fetch the
 * method list ahead, and loadMethods picks it up through a thread-local weak pointer.
 */
#include "SettlementSplit.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "NumberEntry.h"
#include "Rounding.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QtMath>

const QString kInsuranceRowFixed = QStringLiteral("当前结算方式不能修改[结算金额]！");
const QString kSplitAboveDue = QStringLiteral("[结算金额]合计不能大于[应付]！");

namespace {

const QString kCaption = QStringLiteral("提示：");
// Values of a method's LX that get special treatment. The insurance-card row takes the insurance
// part and is then locked against typing; the multi-account method gets no row and stands in the
// header for a split over several rows.
constexpr int kInsuranceCard = 3;
constexpr int kMultiAccount = 9;

// Holds the registered cancellation. A local static is built on first use, so registering works
// even from another file's static initialiser. It stays empty until then, which recordRefund
// treats as a refusal.
SettlementSplit::Cancellation &yinhai()
{
    static SettlementSplit::Cancellation cancel;
    return cancel;
}

// Same order as Method::accounts and as the account columns of the select in methodsRead; the
// three must change together.
const QStringList kAccountColumns{"KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC"};

// The amount field as the shared number check sees it: two decimals, stored by the caller.
class AmountField : public EntryField {
public:
    int size() const override { return 2; }
    QString displayLabel() const override { return QStringLiteral("结算金额"); }
    void assign(const QVariant &) override {}
};

} // namespace

void SettlementSplit::setYinhaiCancellation(Cancellation cancel) { yinhai() = std::move(cancel); }

SettlementSplit::SettlementSplit(BillModel &bill, const QString &billKind, const QString &sourceSaleId,
                                 bool withInsurance)
    : SettlementSplit(bill, billKind, sourceSaleId, withInsurance, QStringLiteral("JSJE"))
{
}

SettlementSplit::SettlementSplit(BillModel &bill, const QString &billKind, const QString &sourceSaleId,
                                 bool withInsurance, const QString &amountColumn)
    : m_bill(bill), m_kind(billKind), m_saleId(sourceSaleId), m_withInsurance(withInsurance),
      m_amountColumn(amountColumn)
{
    // Fixed at construction: an audit made while the split exists does not change it.
    m_readOnly = bill.isAudited();
    // Settles which insurance record counts: the sale's stored settlement for a return that names
    // a sale, otherwise the bill's own insurance dataset.
    const bool saleRecord = m_withInsurance && !m_saleId.isEmpty();
    loadMethods(saleRecord);
    if (m_withInsurance) {
        Db::Connection &db = m_bill.connection();
        if (saleRecord) {
            // The method list counts the sale's records: most sales have none, and the record is
            // read only where there is one (or where no method row came to count it).
            if (m_saleRecords != 0)
                m_saleInsurance = db.first(QStringLiteral("select * from YB_JSXX where DJLX=? and DJID=?"),
                                           {QStringLiteral("XSD"), m_saleId});
            if (m_saleInsurance.count() > 0) {
                // Makes confirm copy the sale's settlement into the return's insurance record.
                m_refundToRecord = true;
                const QString vendor = FormDM->GlobalSettings.YBInterfaceType;
                QStringList parts{QStringLiteral("TCZF"), QStringLiteral("GRZF")};
                if (vendor == QStringLiteral("东软(重庆)") || vendor == QStringLiteral("东软(赤峰)")
                    || vendor == QStringLiteral("万达"))
                    parts = {QStringLiteral("TCZF"), QStringLiteral("DETC"), QStringLiteral("GWYBZ"),
                             QStringLiteral("JGDZ"), QStringLiteral("GRZF")};
                // Each part is rounded to cents before it is added: 80.00 and 20.50 give 8000 +
                // 2050 = 10050.
                for (const QString &p : parts)
                    m_insurancePart += cents(m_saleInsurance.value(p));
            }
        } else if (m_bill.insurance().rowCount() > 0) {
            m_insurancePart = cents(m_bill.insurance().value(0, QStringLiteral("TCZF")))
                              + cents(m_bill.insurance().value(0, QStringLiteral("GRZF")));
        }
    }
    // Rows the bill already has are kept with their amounts, and the insurance part is not written
    // into them again.
    if (!m_readOnly && rows().rowCount() == 0) {
        createRows();
        applyInsurancePart();
    }
    // This runs the recompute of this class even if a derived class overrides it, since the
    // derived part does not exist yet during construction.
    recompute();
}

// Rounds instead of truncating: 0.29 * 100 is slightly below 29 in binary and would be cut to 28.
// A null value converts to 0 and counts as nothing.
qint64 SettlementSplit::cents(const QVariant &v) const { return qRound64(v.toDouble() * 100.0); }

// A method list read ahead, with the arguments it was read for. loadMethods compares them all
// before taking the list. answered tells an empty result from one that has not arrived yet.
class SettlementSplit::QueuedMethods {
public:
    BillModel *bill = nullptr;
    QString kind, saleId;
    bool countSaleRecords = false;
    bool answered = false;
    std::vector<Method> methods;
    int saleRecords = -1;
};

namespace {

// The one queued method list a split may take: the commit that queued it holds it.
thread_local std::weak_ptr<SettlementSplit::QueuedMethods> t_queuedMethods;

} // namespace

// Builds the statement together with its parameters, whose order must follow the question marks:
// the two of the count come first because the subselect stands before the where clause. The count
// is the last column, so the other positions stay the same with or without it.
QPair<QString, Db::Params> SettlementSplit::methodsRead(const QString &billKind, const QString &sourceSaleId,
                                                        bool countSaleRecords)
{
    QString sql = QStringLiteral("select BM,MC,LX,KM1BM,KM2BM,KM3BM,KMBM,KMQC");
    Db::Params params;
    if (countSaleRecords) {
        sql += QStringLiteral(",(select count(*) from YB_JSXX where DJLX=? and DJID=?)");
        params << QStringLiteral("XSD") << sourceSaleId;
    }
    sql += QStringLiteral(" from BM_JSFS where QY_FLAG=?");
    // Purchase receipts and returns are offered just these types, so no insurance-card method is
    // in their list.
    if (billKind == QLatin1String("RKD") || billKind == QLatin1String("THD"))
        sql += QStringLiteral(" and LX in (0,1,9)");
    params << QStringLiteral("T");
    return {sql + QStringLiteral(" order by BM"), params};
}

// Reads by position: code, name and type at 0 to 2, the five accounts at 3 to 7, and the sale's
// record count at 8. A change of the column order in methodsRead must be made here too.
void SettlementSplit::readMethod(const Db::RawRow &r, bool countSaleRecords, std::vector<Method> &methods,
                                 int &saleRecords)
{
    // Read in place: the texts as a row of the select would give them (a null stays null).
    const auto text = [&r](int column) { return r.isNull(column) ? QString() : r.text(column); };
    Method m;
    m.code = text(0);
    m.name = text(1);
    m.type = int(r.number(2));
    // Kept apart from the number so that method() can give a null LX back as null.
    m.typeNull = r.isNull(2);
    for (int i = 0; i < kAccounts; ++i)
        m.accounts[i] = text(3 + i);
    if (countSaleRecords)
        saleRecords = int(r.number(3 + kAccounts));
    methods.push_back(std::move(m));
}

// Queues the read and returns the handle that keeps the list alive. A further call on the same
// thread replaces the earlier list as the one on offer.
std::shared_ptr<SettlementSplit::QueuedMethods> SettlementSplit::queueMethods(BillModel &bill, const QString &billKind,
                                                                              const QString &sourceSaleId,
                                                                              bool withInsurance)
{
    auto queued = std::make_shared<QueuedMethods>();
    queued->bill = &bill;
    queued->kind = billKind;
    queued->saleId = sourceSaleId;
    queued->countSaleRecords = withInsurance && !sourceSaleId.isEmpty();
    const auto [sql, params] = methodsRead(billKind, sourceSaleId, queued->countSaleRecords);
    // The callbacks hold the list: the read may be answered after its holder has let it go.
    bill.connection().scanWithNext(
        sql, params,
        [queued](const Db::RawRow &r) { readMethod(r, queued->countSaleRecords, queued->methods, queued->saleRecords); },
        [queued] { queued->answered = true; });
    t_queuedMethods = queued;
    return queued;
}

// Takes the queued list if it has been answered and all its arguments match; otherwise reads the
// list at once. A list that does not match is left in place for a split that fits it.
void SettlementSplit::loadMethods(bool countSaleRecords)
{
    m_methods.clear();
    m_saleRecords = -1;
    const std::shared_ptr<QueuedMethods> queued = t_queuedMethods.lock();
    if (queued && queued->answered && queued->bill == &m_bill && queued->kind == m_kind && queued->saleId == m_saleId
        && queued->countSaleRecords == countSaleRecords) {
        t_queuedMethods.reset(); // taken once: a later split reads the list again
        m_methods = std::move(queued->methods);
        m_saleRecords = queued->saleRecords;
    } else {
        const auto [sql, params] = methodsRead(m_kind, m_saleId, countSaleRecords);
        m_bill.connection().scan(sql, params,
                                 [&](const Db::RawRow &r) { readMethod(r, countSaleRecords, m_methods, m_saleRecords); });
    }
    // If several methods have the multi-account type, the last one in BM order is kept.
    for (const Method &m : m_methods)
        if (m.type == kMultiAccount) {
            m_multiCode = m.code;
            m_multiName = m.name;
        }
}

// The result points into m_methods and is valid only as long as that vector is not changed.
const SettlementSplit::Method *SettlementSplit::findMethod(const QString &code) const
{
    for (const Method &m : m_methods)
        if (m.code == code)
            return &m;
    return nullptr;
}

void SettlementSplit::createRows()
{
    for (const Method &m : m_methods)
        if (m.type != kMultiAccount)
            appendMethodRow(m);
}

// Adds a row at the end, numbered from 1 in XH, without an amount; the missing amount counts as 0
// in the totals.
int SettlementSplit::appendMethodRow(const Method &m)
{
    BillRowSet &r = rows();
    // These rows carry their own LX. For the others rowType finds the type through the method
    // code.
    const bool returnKind = m_kind.contains(QLatin1String("XTD")) || m_amountColumn != QLatin1String("JSJE");
    const int row = r.appendRow();
    r.setValue(row, QStringLiteral("ID"), m_bill.billId());
    r.setValue(row, QStringLiteral("XH"), row + 1);
    r.setValue(row, QStringLiteral("BM"), m.code);
    r.setValue(row, QStringLiteral("MC"), m.name);
    for (int i = 0; i < kAccounts; ++i)
        r.setValue(row, kAccountColumns.at(i), m.accounts[i]);
    if (returnKind)
        r.setValue(row, QStringLiteral("LX"), m.type);
    return row;
}

// The bill may come with the rows of its own method only (a sale keeps the row of the method in
// its header): a payment by another kind gets that method's row then, as a rebuild would give it.
int SettlementSplit::methodRowOfType(int type)
{
    if (const int row = rowOfType(type); row >= 0)
        return row;
    // No row is made for the multi-account method, in line with createRows.
    if (type == kMultiAccount)
        return -1;
    for (const Method &m : m_methods)
        if (m.type == type)
            return appendMethodRow(m);
    return -1;
}

// The insurance part goes to the insurance-card row; without one the cursor goes to the bill's
// own method.
void SettlementSplit::applyInsurancePart()
{
    BillRowSet &r = rows();
    if (m_insurancePart != 0)
        for (int row = 0; row < r.rowCount(); ++row) {
            const QString code = r.value(row, QStringLiteral("BM")).toString();
            for (const Method &m : m_methods)
                if (m.code == code && m.type == kInsuranceCard) {
                    // Written straight into the row, since setAmount refuses this row while an
                    // insurance part is set.
                    r.setValue(row, m_amountColumn, m_insurancePart / 100.0);
                    r.setCurrentRow(row);
                    return;
                }
        }
    moveToBillMethod();
}

// Rebuilds a database row from the loaded list, so callers can read a method by column name
// without another query.
Db::Row SettlementSplit::method(const QString &code) const
{
    const Method *m = findMethod(code);
    if (!m)
        return {};
    // The row as the method list's select gives it.
    QSqlRecord record;
    const auto add = [&record](const QString &name, const QVariant &value) {
        QSqlField field(name, value.metaType());
        field.setValue(value);
        record.append(field);
    };
    add(QStringLiteral("BM"), m->code);
    add(QStringLiteral("MC"), m->name);
    // A typed null keeps the field an integer column even without a value.
    add(QStringLiteral("LX"), m->typeNull ? QVariant(QMetaType::fromType<int>()) : QVariant(m->type));
    for (int i = 0; i < kAccounts; ++i)
        add(kAccountColumns.at(i), m->accounts[i]);
    return Db::Row(record);
}

// The row's own LX wins; without it the type comes from the method list. The result is -1 if the
// code is not among the loaded methods.
int SettlementSplit::rowType(int row) const
{
    const QVariant lx = m_bill.settlements().value(row, QStringLiteral("LX"));
    if (!lx.isNull())
        return lx.toInt();
    const Method *m = findMethod(m_bill.settlements().value(row, QStringLiteral("BM")).toString());
    return m ? m->type : -1;
}

int SettlementSplit::rowOfType(int type) const
{
    for (int row = 0; row < m_bill.settlements().rowCount(); ++row)
        if (rowType(row) == type)
            return row;
    return -1;
}

void SettlementSplit::removeAllRows()
{
    BillRowSet &r = rows();
    r.removeAllRows();
}

void SettlementSplit::moveToBillMethod()
{
    BillRowSet &r = rows();
    QString method = m_bill.header().value(0, QStringLiteral("JSFSBM")).toString();
    // A header that names the multi-account method has no matching row, so the configured default
    // method is used. The check for an empty code keeps an empty header method from counting as
    // multi-account when no such method is enabled.
    if (!m_multiCode.isEmpty() && method == m_multiCode)
        method = FormDM->GlobalSettings.JSFS;
    for (int row = 0; row < r.rowCount(); ++row)
        if (r.value(row, QStringLiteral("BM")).toString() == method) {
            r.setCurrentRow(row);
            return;
        }
    if (r.rowCount() > 0)
        r.setCurrentRow(0);
}

// Checks the row, the insurance lock and the text in that order. A refusal at any point leaves the
// row and the header totals unchanged.
bool SettlementSplit::setAmount(int row, const QString &text)
{
    BillRowSet &r = rows();
    if (m_readOnly || row < 0 || row >= r.rowCount())
        return false;
    if (m_insurancePart != 0) {
        const QString code = r.value(row, QStringLiteral("BM")).toString();
        for (const Method &m : m_methods)
            if (m.code == code && m.type == kInsuranceCard) {
                FormDM->prompter().warn(kInsuranceRowFixed, kCaption);
                return false;
            }
    }
    AmountField field;
    double value = 0;
    // A true result means that the text was refused.
    if (DMForm::ParseNumberText(field, text, {}, value))
        return false;
    // An emptied cell is stored as null rather than 0; both count as nothing in the total, and
    // confirm removes either row.
    r.edit(row, QStringLiteral("JSJE"), text.trimmed().isEmpty() ? QVariant() : QVariant(DMForm::RoundMoney({}, value)));
    recompute();
    return true;
}

double SettlementSplit::settledTotal() const
{
    qint64 total = 0;
    BillRowSet &r = m_bill.settlements();
    for (int row = 0; row < r.rowCount(); ++row)
        total += cents(r.value(row, QStringLiteral("JSJE")));
    return total / 100.0;
}

// Due minus settled, in cents: 100.00 due with 70.50 settled gives (10000 - 7050) / 100 = 29.50.
// The result is negative when the rows exceed the amount due.
double SettlementSplit::openRest() const
{
    return (cents(m_bill.header().value(0, QStringLiteral("YJS"))) - qRound64(settledTotal() * 100.0)) / 100.0;
}

// Must follow every change of a row amount, as the header does not follow the rows by itself. XJS
// and EJS get the same total.
void SettlementSplit::recompute()
{
    if (m_readOnly)
        return;
    BillRowSet &h = m_bill.header();
    const double settled = settledTotal();
    h.setValue(0, QStringLiteral("XJS"), settled);
    h.setValue(0, QStringLiteral("EJS"), settled);
    h.setValue(0, QStringLiteral("WJS"), openRest());
}

void SettlementSplit::reset()
{
    if (m_readOnly)
        return;
    // The old rows go first, or each method would appear twice and XH would count on from them.
    // The insurance part needs the new rows, and the totals need both. Typed amounts are lost; the
    // method list is not read again.
    removeAllRows();
    createRows();
    applyInsurancePart();
    recompute();
}

// The order matters: the limit is checked before the insurer is asked, and the insurer before rows
// are removed, so a refusal leaves the complete row list open for editing. An audited bill returns
// true without being marked as confirmed.
bool SettlementSplit::confirm()
{
    if (m_readOnly)
        return true;
    const bool retail = m_kind == QLatin1String("XTD_POS");
    recompute();
    // Just a split above the due amount is stopped here; one that leaves an open rest goes
    // through.
    if (retail && openRest() < 0) {
        FormDM->prompter().warn(kSplitAboveDue, kCaption);
        return false;
    }
    if (m_refundToRecord && !recordRefund())
        return false;
    BillRowSet &r = rows();
    // Runs backwards because a removal shifts the rows behind it. The test is in cents, so an
    // amount such as 0.004 is dropped as well.
    for (int row = r.rowCount() - 1; row >= 0; --row)
        if (cents(r.value(row, QStringLiteral("JSJE"))) == 0)
            r.removeRow(row);
    // Closes the gaps in XH: if rows 2 and 4 of four remain, they become 1 and 2.
    for (int row = 0; row < r.rowCount(); ++row)
        if (r.value(row, QStringLiteral("XH")).toInt() != row + 1)
            r.setValue(row, QStringLiteral("XH"), row + 1);
    recompute();
    if (retail) {
        QString code, name;
        // The header can name one method: the multi-account method for two or more rows, the row's
        // own for a single one, and the configured default if no row is left. The default's name
        // stays empty if that method is not enabled.
        if (r.rowCount() >= 2) {
            code = m_multiCode;
            name = m_multiName;
        } else if (r.rowCount() == 1) {
            code = r.value(0, QStringLiteral("BM")).toString();
            name = r.value(0, QStringLiteral("MC")).toString();
        } else {
            code = FormDM->GlobalSettings.JSFS;
            for (const Method &m : m_methods)
                if (m.code == code)
                    name = m.name;
        }
        m_bill.header().setValue(0, QStringLiteral("JSFSBM"), code);
        m_bill.header().setValue(0, QStringLiteral("JSFSMC"), name);
    }
    m_confirmed = true;
    return true;
}

// The return's insurance record copies the sale's settlement. The insurer is asked first (the
// 银海 interface), with the sale's person and visit already in the record, so the request names
// the settlement it cancels; a refusal leaves the record as it was.
bool SettlementSplit::recordRefund()
{
    BillRowSet &ins = m_bill.insurance();
    // Without an open insurance dataset there is nothing to record, and confirm carries on.
    if (!ins.isOpen())
        return true;
    const bool added = ins.rowCount() == 0;
    // A record whose reversal the insurer has already made (an audit that failed after it) is
    // kept as it is, so the settlement is never cancelled twice.
    if (!added && ins.value(0, QStringLiteral("Status")).toString().trimmed() == QLatin1String("1"))
        return true;
    if (added)
        ins.appendRow();
    // Taken before the first field is overwritten, so that a refusal can put back an existing
    // record column by column.
    const QVariantMap before = [&] {
        QVariantMap m;
        for (const QString &c : ins.columns())
            m.insert(c, ins.value(0, c));
        return m;
    }();
    // Columns the sale's record does not have are skipped and keep their value in the return's
    // record. Amounts are taken over with the sign they have in the sale.
    static const QStringList copied{"PersonCode", "PersonName", "PersonSex", "PersonAge", "PersonNumber",
                                    "PersonType", "PersonUnit", "AreaCode", "VisitNumber", "SettlementNumber",
                                    "InsuranceType", "CertificateType", "CertificateNo", "SettlementType", "PayType",
                                    "JBTC", "DETC", "TCZF", "GWYBZ", "JGDZ", "GRZF", "ZFZF", "HJ"};
    for (const QString &c : copied)
        if (m_saleInsurance.has(c))
            ins.setValue(0, c, m_saleInsurance.value(c));
    if (FormDM->GlobalSettings.YBInterfaceType == QStringLiteral("银海")) {
        QString sequence, validate;
        const BillRowSet &h = m_bill.header();
        // With no cancellation registered this is false as well, so the return cannot be confirmed
        // under this interface. Other interface types skip the request.
        const bool cancelled =
            yinhai() && yinhai()(ins, DMForm::DateTimeText(0, Db::toDateTime(h.value(0, QStringLiteral("RQ")))),
                                 h.value(0, QStringLiteral("JBRMC")).toString(),
                                 h.value(0, QStringLiteral("JBRBM")).toString(), sequence, validate);
        if (!cancelled) {
            // A row added by this call is removed again; a record that was there before gets its
            // saved values back.
            if (added)
                ins.removeRow(0);
            else
                for (auto it = before.begin(); it != before.end(); ++it)
                    ins.setValue(0, it.key(), it.value());
            return false;
        }
        ins.setValue(0, QStringLiteral("BusinessSequence"), sequence);
        ins.setValue(0, QStringLiteral("BusinessValidate"), validate);
    }
    // Files the record under the return itself; the sale's record, which was read with the type
    // XSD, is left unchanged.
    ins.setValue(0, QStringLiteral("DJLX"), QStringLiteral("XTD"));
    ins.setValue(0, QStringLiteral("DJID"), m_bill.billId());
    ins.setValue(0, QStringLiteral("Status"), QStringLiteral("0"));
    return true;
}

void SettlementSplit::abandon()
{
    // After a successful confirm this does nothing, so closing the dialog afterwards keeps the
    // split.
    if (m_readOnly || m_confirmed)
        return;
    BillRowSet &r = rows();
    r.removeAllRows();
    // With no rows left, the settled amounts become 0 and the open rest equals the full amount
    // due.
    recompute();
}
