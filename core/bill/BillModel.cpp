/*
 * Takes a bill from its number through editing, saving, audit and un-audit to deletion, calling
 * the kind's hooks at fixed points. Five row sets hold the bill in memory. A transaction that
 * changes a stored bill leads with an update that matches only while the guard columns still hold
 * their loaded values. An audit runs checks, save, right, questions and posting in that order,
 * with a shorter path that folds a header-only save into the posting. acceptAll() follows a
 * commit, so a failed save keeps its edits pending, while a failed posting normally reads the bill
 * again.
 */
#include "BillModel.h"

#include "PrintFormats.h"
#include "ReceiptPrinter.h"
#include "ReportVariables.h"

#include "BillNumbers.h"
#include "BillState.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "Decimal.h"
#include "Rights.h"

#include <QtMath>

#include <stdexcept>

const QString kApprovalCentreOnly = QStringLiteral("对不起，该单据只能在[审批管理]中审核通过！");

namespace {

const QString kCaption = BLL_2::kCheckCaption; // "提示："
const QString kSettledElsewhere = QStringLiteral("该单已有其它相关结算记录，不能取消审核！");

Prompter &prompter() { return FormDM->prompter(); }

void failWithReason(const QString &text, const QString &reason)
{
    BLL_2::MessageBoxWithReason(text, reason, kCaption, BLL_2::MB_ICONWARNING);
}

QString errorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const Db::Error *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

// An empty list already stands for the whole table, so appending a required name to it would
// narrow the read to that one column.
void addMissing(QStringList &columns, const QStringList &required)
{
    if (columns.isEmpty()) // every column of the table
        return;
    for (const QString &c : required)
        if (!columns.contains(c, Qt::CaseInsensitive))
            columns << c;
}

} // namespace

// Binds the model to the main connection, so FormDM must exist before a model is made this way.
BillModel::BillModel(BillKind kind, QObject *parent) : BillModel(std::move(kind), FormDM->MainConnection, parent) {}

BillModel::BillModel(BillKind kind, Db::Connection &db, QObject *parent)
    : QObject(parent), m_kind(std::move(kind)), m_db(&db)
{
    // The code becomes part of table names that are joined into SQL text unquoted, so only a plain
    // identifier may pass.
    if (!Db::isPlainIdentifier(m_kind.code))
        throw std::invalid_argument("bill kind: invalid code " + m_kind.code.toStdString());

    QStringList headerColumns = m_kind.headerColumns;
    QStringList required{QStringLiteral("ID"), QStringLiteral("SH")};
    for (const BillSourceReference &ref : m_kind.sourceReferences) {
        // The source table is pasted into the YY updates of markSources() and freeSources() in the
        // same way.
        if (!Db::isPlainIdentifier(ref.column) || !Db::isPlainIdentifier(ref.sourceTable))
            throw std::invalid_argument("bill kind: invalid source reference " + ref.column.toStdString());
        required << ref.column;
    }
    // guardStatement() compares the database with the values held in m_header, so the guard
    // columns must be loaded even when the kind does not list them. Only declared settled amounts
    // are added; settledAmounts() later checks whether the header has the default pair.
    required << m_kind.effectiveGuardColumns() << m_kind.settledAmounts;
    addMissing(headerColumns, required);
    m_header.setTable({m_kind.headerTable(), {QStringLiteral("ID")}, QStringLiteral("ID"), {}, {}}, headerColumns);
    m_header.setEditableWhileReadOnly(m_kind.auditedEditable);
    // Line tables are keyed by ID with NB, XH or another column: their own primary key is used.
    m_lines.setTable({m_kind.lineTable(), {}, QStringLiteral("ID"), {}, QStringLiteral("NB,XH")}, m_kind.lineColumns);
    m_settlements.setTable({m_kind.settlementTable(), {}, QStringLiteral("ID"), {}, QStringLiteral("XH")},
                           m_kind.settlementColumns);
    // Trace codes and insurance rows of different kinds share one table each, so DJLX stands
    // beside DJID in the key and picks out this kind's rows.
    m_codes.setTable({QStringLiteral("JG_JGDTB"),
                      {QStringLiteral("DJLX"), QStringLiteral("DJID"), QStringLiteral("UID"), QStringLiteral("CODE")},
                      QStringLiteral("DJID"), QStringLiteral("DJLX"), QStringLiteral("UID,CODE")});
    m_insurance.setTable({QStringLiteral("YB_JSXX"), {QStringLiteral("DJLX"), QStringLiteral("DJID")},
                          QStringLiteral("DJID"), QStringLiteral("DJLX"), {}});
    if (m_kind.priceSide)
        m_chain = std::make_unique<PriceChain>(m_lines, *m_kind.priceSide);
    wireDatasets();
}

BillModel::~BillModel() = default;

// Connects the row sets' callbacks to the kind's hooks. A missing text hook accepts the value as
// typed, and a missing change hook is skipped.
void BillModel::wireDatasets()
{
    m_header.accepting = [this](int, const QString &field, QVariant &value) {
        return !m_kind.headerFieldText || m_kind.headerFieldText(*this, field, value);
    };
    m_header.edited = [this](int, const QString &field) {
        if (m_kind.headerFieldChanged)
            m_kind.headerFieldChanged(*this, field);
    };
    // The order counts: XH is derived from NB, lineDefaults finds the keys in place, and the
    // totals come last so that they include those defaults.
    m_lines.appended = [this](int row) {
        const int nb = freeLineNumber(row);
        m_lines.setValue(row, QStringLiteral("ID"), billId());
        m_lines.setValue(row, QStringLiteral("NB"), nb);
        m_lines.setValue(row, QStringLiteral("XH"), freeLineSerial(nb));
        if (m_kind.lineDefaults)
            m_kind.lineDefaults(*this, row);
        recalcTotals();
    };
    m_lines.accepting = [this](int row, const QString &field, QVariant &value) {
        return !m_kind.lineFieldText || m_kind.lineFieldText(*this, row, field, value);
    };
    // The price chain goes first so that the kind's hook sees the recalculated fields, and the
    // totals then take in the changes of both.
    m_lines.edited = [this](int row, const QString &field) {
        if (m_chain)
            m_chain->fieldChanged(field);
        if (m_kind.lineFieldChanged)
            m_kind.lineFieldChanged(*this, row, field);
        recalcTotals();
    };
    // Trace codes belong to a line and go with it. A code set that is not open, as on a kind
    // without trace codes, is left alone.
    m_lines.removing = [this](int) {
        if (m_codes.isOpen())
            BLL_2::DeleteTraceCodesOfLine(m_lines, m_codes);
    };
    m_lines.removed = [this] { recalcTotals(); };
    // XH is one above the highest present, so gaps are not refilled: with rows 1 and 3 the new row
    // gets 4, and the first row of a bill gets 1.
    m_settlements.appended = [this](int row) {
        int last = 0;
        for (int r = 0; r < m_settlements.rowCount(); ++r)
            last = qMax(last, m_settlements.value(r, QStringLiteral("XH")).toInt());
        m_settlements.setValue(row, QStringLiteral("ID"), billId());
        m_settlements.setValue(row, QStringLiteral("XH"), last + 1);
    };
    m_settlements.edited = [this](int row, const QString &field) {
        if (m_kind.settlementFieldChanged)
            m_kind.settlementFieldChanged(*this, row, field);
    };
    // One handler serves both shared tables. They differ in DJLX alone: trace codes may be filed
    // under a kind of their own, insurance rows use the bill's code.
    const auto sharedRow = [this](BillRowSet &set) {
        return [this, &set](int row) {
            set.setValue(row, QStringLiteral("DJLX"), &set == &m_codes ? m_kind.traceCodesKind() : m_kind.code);
            set.setValue(row, QStringLiteral("DJID"), billId());
        };
    };
    m_codes.appended = sharedRow(m_codes);
    m_insurance.appended = sharedRow(m_insurance);
}

// ---- state --------------------------------------------------------------------------------

bool BillModel::isAudited() const
{
    // SH is compared trimmed and without regard to case, so " t " counts as audited; a null, an
    // empty text or "F" does not.
    return isOpen() && m_header.rowCount() > 0
           && m_header.value(0, QStringLiteral("SH")).toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive)
                  == 0;
}

// Before a header row exists the number text stands in for the ID. The guards, new lines and
// shared rows take the bill's key from here.
QString BillModel::billId() const
{
    return m_header.rowCount() > 0 ? m_header.value(0, QStringLiteral("ID")).toString() : m_numberText;
}

// Review mode lifts the approval-centre block on the audit and lets closeQuery() pass without a
// question.
void BillModel::setReviewMode(bool review)
{
    m_reviewMode = review;
    emit stateChanged();
}

// View-only switches off editing and saving in controls() and silences closeQuery(). The row sets'
// own lock still follows the audit state alone, see applyReadOnly().
void BillModel::setViewOnly(bool viewOnly)
{
    m_viewOnly = viewOnly;
    emit stateChanged();
}

// Used by both controls() and audit(), so the offered control and the refusal follow one rule.
bool BillModel::auditBlockedByApprovalCentre() const
{
    return m_kind.approvalCentre && FormDM->GlobalSettings.GspCheck && !m_reviewMode;
}

// A bill that is not open gets the default controls unchanged. An audited one can still be saved
// when the kind names auditedEditable fields; on an unaudited one the date depends on a right of
// its own.
BillControls BillModel::controls() const
{
    BillControls c;
    if (!isOpen())
        return c;
    if (isAudited()) {
        c.unaudit = true;
        c.settlementHistory = true;
        c.save = !m_viewOnly && !m_kind.auditedEditable.isEmpty();
    } else {
        c.audit = !auditBlockedByApprovalCentre();
        c.editable = !m_viewOnly;
        c.dateEditable = !m_viewOnly && !DMForm::LacksOtherRight(false, QStringLiteral("ChangeBillRQ"));
        c.save = c.editable;
    }
    return c;
}

// The lock is a flag on each row set and does not follow SH by itself, so this must run after a
// bill is loaded, started or posted.
void BillModel::applyReadOnly()
{
    const bool audited = isAudited();
    for (BillRowSet *set : {&m_header, &m_lines, &m_settlements, &m_codes, &m_insurance})
        set->setReadOnly(audited);
}

// The lock is lifted before closing, so that an audited bill does not pass it on to the next bill
// held by the same sets. The number text is left as it is.
void BillModel::closeDatasets()
{
    for (BillRowSet *set : {&m_header, &m_lines, &m_settlements, &m_codes, &m_insurance}) {
        set->setReadOnly(false);
        set->close();
    }
    m_state = State::Empty;
}

// The change flag is dropped with the text, so a later openNumber() has nothing to look up. The
// signal goes out only when there was a text to clear.
void BillModel::clearNumber()
{
    m_numberChanged = false;
    if (m_numberText.isEmpty())
        return;
    m_numberText.clear();
    emit numberTextChanged(m_numberText);
}

// ---- opening ------------------------------------------------------------------------------

void BillModel::setNumberText(const QString &text)
{
    // Setting the same text again leaves the open bill and its edits alone. A different text
    // closes the bill at once, while the read waits for openNumber().
    if (text == m_numberText)
        return;
    m_numberText = text;
    closeDatasets();
    m_numberChanged = true;
    emit numberTextChanged(text);
    emit stateChanged();
}

// A changed number is tried once: the flag falls before the read, so a failed open is not repeated
// until the number changes or reopen() raises the flag again.
bool BillModel::openNumber()
{
    if (!m_numberChanged)
        return isOpen();
    m_numberChanged = false;
    if (m_numberText.isEmpty())
        return false;
    try {
        return openBill(m_numberText);
    } catch (const Db::Error &e) {
        // The error may come after some of the sets were opened, so all of them are closed rather
        // than left holding part of a bill.
        closeDatasets();
        prompter().error(e.message());
        emit stateChanged();
        return false;
    }
}

bool BillModel::openNumber(const QString &number)
{
    setNumberText(number);
    return openNumber();
}

bool BillModel::addNew()
{
    QString number;
    try {
        number = DMForm::NextBillNumber(m_kind.numberCode());
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // The number is only proposed. Another computer of the operator may save a bill under it
    // between the proposal and now: that bill is not opened here, the new bill starts under the
    // number all the same and its save takes the next free one.
    if (number == m_numberText && isNew()) {
        // setNumberText() ignores an equal text and would leave the old edits in place, hence the
        // explicit close.
        closeDatasets(); // an unsaved new bill holding the number starts again, fresh
    } else {
        setNumberText(number);
    }
    // Without this a later openNumber() would look the proposed number up in the database and
    // replace the new bill.
    m_numberChanged = false;
    try {
        if (m_kind.seeRightOnOpen && DMForm::LacksBillRight(m_kind.rightsCode(), QStringLiteral("See"))) {
            clearNumber();
            return false;
        }
        return beginNew(number);
    } catch (const Db::Error &e) {
        closeDatasets();
        prompter().error(e.message());
        emit stateChanged();
        return false;
    }
}

// Shared by addNew() and by openBill() when no header has the number. Entering an unused number
// therefore starts a bill under it, provided the operator has the Add right.
bool BillModel::beginNew(const QString &number)
{
    if (DMForm::LacksBillRight(m_kind.rightsCode(), QStringLiteral("Add"))) {
        closeDatasets();
        clearNumber();
        emit stateChanged();
        return false;
    }
    startNew(number);
    emit stateChanged();
    return true;
}

bool BillModel::openBill(const QString &number)
{
    const QString code = m_kind.code;
    const QString rights = m_kind.rightsCode();
    if (m_kind.seeRightOnOpen && DMForm::LacksBillRight(rights, QStringLiteral("See"))) {
        clearNumber();
        return false;
    }
    // The header is read first because it decides between a stored bill and a new one; the other
    // sets are read only after the maker check below has passed.
    m_header.open(*m_db, code, number);
    if (m_header.rowCount() > 0) {
        // The SEE_ALL_DJ right is asked only when ZDR differs from the session's name, so
        // operators open their own bills without it.
        if (m_header.hasColumn(QStringLiteral("ZDR"))
            && m_header.value(0, QStringLiteral("ZDR")).toString() != FormDM->SessionOperator.Name
            && DMForm::LacksOtherRight(true, QStringLiteral("SEE_ALL_DJ"))) {
            closeDatasets();
            clearNumber();
            emit stateChanged();
            return false;
        }
        if (m_kind.hasLines)
            m_lines.open(*m_db, code, number);
        if (m_kind.hasSettlement)
            m_settlements.open(*m_db, code, number);
        if (m_kind.hasTraceCodes)
            m_codes.open(*m_db, m_kind.traceCodesKind(), number);
        if (m_kind.hasInsurance)
            m_insurance.open(*m_db, code, number);
        // State, source snapshot and locks are set before afterOpen, so the hook works on a fully
        // loaded bill.
        m_state = State::Stored;
        rememberSources();
        applyReadOnly();
        if (m_kind.afterOpen)
            m_kind.afterOpen(*this);
    } else {
        return beginNew(number);
    }
    emit stateChanged();
    return true;
}

// Builds the bill in memory only. The number stays a proposal until saveWrites() commits it.
void BillModel::startNew(const QString &number)
{
    m_state = State::New;
    // Nothing is stored yet, so markSources() will claim each source named on this bill and has
    // none to give back.
    m_savedSources.clear();
    m_header.openEmpty(*m_db);
    // The time and the names of the shared defaults, in one round trip on the main connection.
    const TSessionOperator &op = FormDM->SessionOperator;
    const QString method = FormDM->GlobalSettings.JSFS;
    // Decided once, because the select list, the reading of its columns and the header fields
    // written below must agree.
    const bool department = m_header.hasColumn(QStringLiteral("BMBM")) && !op.Department.isEmpty();
    const bool settlement = m_header.hasColumn(QStringLiteral("JSFSBM")) && !method.isEmpty();
    QDateTime now;
    QString departmentName, methodName;
    if (m_db == &FormDM->MainConnection) {
        QString sql = QStringLiteral("select ") + m_db->dialect().now();
        Db::Params params;
        if (department) {
            sql += QStringLiteral(",(select MC from BM_BM where BM=?)");
            params << op.Department;
        }
        if (settlement) {
            sql += QStringLiteral(",(select MC from BM_JSFS where BM=?)");
            params << method;
        }
        bool read = false;
        QDate day;
        QTime time;
        m_db->scan(sql, params, [&](const Db::RawRow &r) {
            read = r.dateTime(0, day, time);
            // Columns shift with what was asked: 0 is the time, the department's name comes next
            // if wanted, and the method's name is column 2 with a department and column 1 without.
            int column = 1;
            if (department) {
                departmentName = r.isNull(column) ? QString() : r.text(column);
                ++column;
            }
            if (settlement)
                methodName = r.isNull(column) ? QString() : r.text(column);
        });
        // An answer without a readable time is passed on as a null variant instead of an invalid
        // date-time.
        now = DMForm::ServerNowFrom(read ? QVariant(QDateTime(day, time)) : QVariant());
    } else {
        // On any other connection the time comes from DMForm::ServerNow() and the names from the
        // model's own database, with a statement for each.
        now = DMForm::ServerNow();
        const auto name = [this](const QString &table, const QString &code) {
            return m_db->scalar(QStringLiteral("select MC from ") + table + QStringLiteral(" where BM=?"), {code}).toString();
        };
        if (department)
            departmentName = name(QStringLiteral("BM_BM"), op.Department);
        if (settlement)
            methodName = name(QStringLiteral("BM_JSFS"), method);
    }
    const int row = m_header.appendRow();
    m_header.setValue(row, QStringLiteral("ID"), number);
    m_header.setValue(row, QStringLiteral("RQ"), now);
    m_header.setValue(row, QStringLiteral("ZDR"), FormDM->SessionOperator.Name);
    m_header.setValue(row, QStringLiteral("SH"), QStringLiteral("F"));
    m_header.setValue(row, QStringLiteral("ZY"), QStringLiteral(""));
    m_header.setValue(row, QStringLiteral("BZ"), QStringLiteral(""));
    if (department) {
        m_header.setValue(0, QStringLiteral("BMBM"), op.Department);
        m_header.setValue(0, QStringLiteral("BMMC"), departmentName);
    }
    m_header.setValue(0, QStringLiteral("JBRBM"), op.Code);
    m_header.setValue(0, QStringLiteral("JBRMC"), op.Name);
    if (settlement) {
        m_header.setValue(0, QStringLiteral("JSFSBM"), method);
        m_header.setValue(0, QStringLiteral("JSFSMC"), methodName);
    }
    m_header.setValue(0, QStringLiteral("JQH"), op.MachineName);
    m_header.setValue(0, QStringLiteral("ZDZK"), 100);
    m_header.setValue(0, QStringLiteral("FS"), 1);
    // Runs after the frame's defaults, so the kind can read or replace them.
    if (m_kind.headerDefaults)
        m_kind.headerDefaults(*this);
    // These sets are opened before the lines, because adding a line already runs lineDefaults and
    // the totals.
    if (m_kind.hasSettlement)
        m_settlements.openEmpty(*m_db);
    if (m_kind.hasTraceCodes)
        m_codes.openEmpty(*m_db);
    if (m_kind.hasInsurance)
        m_insurance.openEmpty(*m_db);
    if (m_kind.hasLines) {
        m_lines.openEmpty(*m_db);
        if (m_kind.newBillLines)
            m_kind.newBillLines(*this);
        else if (m_kind.blankFirstLine)
            appendLine();
    }
    applyReadOnly();
}

bool BillModel::reopen()
{
    // The ID is taken before closing, because billId() reads it from the header. The change flag
    // is then raised by hand, since setNumberText() would ignore an equal number. Unsaved edits
    // are dropped.
    const QString number = billId();
    closeDatasets();
    m_numberText = number;
    m_numberChanged = true;
    return openNumber();
}

// ---- lines --------------------------------------------------------------------------------

int BillModel::appendLine() { return m_lines.isOpen() ? m_lines.appendRow() : -1; }

bool BillModel::removeLine(int row) { return m_lines.removeRow(row); }

// During a save's checks m_summaryName can hold the template's name, read together with the state
// check, which spares a query. Outside them the template is looked up here.
void BillModel::fillSummaryFromTemplate(const QString &extra)
{
    if (m_summaryName)
        DMForm::FillSummaryFromName(*m_summaryName, m_header, extra);
    else
        DMForm::FillSummaryFromTemplate(*m_db, m_kind.summaryTemplate, m_header, extra);
}

// Returns true to refuse, after showing the message. Lines without a drug code are dropped and the
// rest need a quantity above zero. Removals and renumbering done before a refusal stay in the
// bill.
bool BillModel::quantityLinesRefused(const QString &summaryKind)
{
    const QString drug = QStringLiteral("YPBM"), quantity = QStringLiteral("SL"), number = QStringLiteral("NB");
    for (int row = 0; row < m_lines.rowCount();) {
        // After a removal the next line moves into this position, so `row` advances only when the
        // line could not be removed.
        if (m_lines.value(row, drug).toString().trimmed().isEmpty()) {
            if (!removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        if (Decimal::fromVariant(m_lines.value(row, quantity)) <= Decimal()) {
            m_lines.setCurrentRow(row);
            FormDM->prompter().warn(QStringLiteral("当前行的[数量(必须大于零)]还没有填写呢！"), BLL_2::kCheckCaption);
            return true;
        }
        // NB follows the position, and only lines that are off are written: 1, 2, 4 becomes 1, 2,
        // 3 by changing the third line.
        if (m_lines.value(row, number).toInt() != row + 1)
            m_lines.setValue(row, number, row + 1);
        ++row;
    }
    // Tested after the loop, so a bill whose lines were all blank and removed is refused as well.
    if (m_lines.rowCount() == 0) {
        FormDM->prompter().warn(QStringLiteral("还没有填写药品明细呢！"), BLL_2::kCheckCaption);
        return true;
    }
    try {
        DMForm::FillSummaryFromTemplate(summaryKind, m_header, m_lines.value(0, QStringLiteral("YPMC")).toString());
    } catch (const Db::Error &) {
        // The summary is a convenience; the save goes on without it.
    }
    return false;
}

// Runs the steps that follow a typed edit (price chain, kind's hook, totals) without the accepting
// hook. A row out of range and an audited bill are ignored.
void BillModel::lineFieldChanged(int row, const QString &field)
{
    if (row < 0 || row >= m_lines.rowCount() || isAudited())
        return;
    // PriceChain::fieldChanged() is given a field but no row, so the line is made current before
    // the edit steps run.
    m_lines.setCurrentRow(row);
    if (m_lines.edited)
        m_lines.edited(row, field);
}

// While the chain is busy the line's fields may be half recalculated, so the call is dropped. The
// edit that started the chain calls again after fieldChanged() returns.
void BillModel::recalcTotals()
{
    if (m_kind.totals && isOpen() && (!m_chain || m_chain->idle()))
        m_kind.totals(*this);
}

// NB is the number of lines at that moment; after a line was removed that number may be taken
// (and NB is the key of many line tables), so it then follows the highest one.
int BillModel::freeLineNumber(int row) const
{
    const int count = m_lines.rowCount();
    int highest = 0;
    bool taken = false;
    for (int r = 0; r < count; ++r) {
        if (r == row)
            continue;
        const int nb = m_lines.value(r, QStringLiteral("NB")).toInt();
        highest = qMax(highest, nb);
        taken = taken || nb == count;
    }
    return taken ? highest + 1 : count;
}

// XH is the line's key in many tables; the timed serial of NB repeats every hour, so it steps
// past the serials the bill's other lines already carry.
int BillModel::freeLineSerial(int nb) const
{
    // Each step restarts the scan, because the raised serial may equal one already passed. With
    // 500, 502 and 501 on the lines and a start of 500, the search goes through 501 and 502 and
    // ends at 503. Lines whose XH is still null are skipped, so they do not count as serial 0.
    int serial = DMForm::TimeSerial(nb);
    for (bool taken = true; taken;) {
        taken = false;
        for (int r = 0; r < m_lines.rowCount(); ++r)
            if (!m_lines.value(r, QStringLiteral("XH")).isNull()
                && m_lines.value(r, QStringLiteral("XH")).toLongLong() == serial) {
                taken = true;
                ++serial;
                break;
            }
    }
    return serial;
}

// ---- the state guard ----------------------------------------------------------------------

QPair<QString, Db::Params> BillModel::stateItems() const
{
    // Gives select items with which another query can fetch the state: one subquery per guard
    // column, then a count of the header row. The count is needed because a subquery on a missing
    // row yields NULL, just as an empty column does. Two guard columns make three items and three
    // parameters. A bill that is not stored yields an empty pair.
    if (m_state != State::Stored || m_header.rowCount() == 0)
        return {};
    const Db::Dialect &d = m_db->dialect();
    const QString from = QStringLiteral(" from ") + d.checkedIdent(m_kind.headerTable()) + QStringLiteral(" where ID=?)");
    QStringList items;
    Db::Params params;
    for (const QString &c : m_kind.effectiveGuardColumns()) {
        items << QStringLiteral("(select ") + d.checkedIdent(c) + from;
        params << billId();
    }
    items << QStringLiteral("(select count(*)") + from;
    params << billId();
    return {items.join(QLatin1Char(',')), params};
}

// Reads the items of stateItems() in the same order, starting at column `first`. With two guard
// columns and `first` 5, the values are in 5 and 6 and the count in 7. The next saveChecks() uses
// the result once.
void BillModel::holdState(const Db::RawRow &row, int first)
{
    HeldState held;
    const int columns = int(m_kind.effectiveGuardColumns().size());
    for (int i = 0; i < columns; ++i)
        held.values << row.text(first + i);
    held.found = row.number(first + columns) > 0;
    m_heldState = held;
}

// Returns true, with the warning shown, when a guard column in the database differs from its
// loaded value. A held state replaces the query unless the summary template's name has to be read
// as well. This is an early answer that locks nothing; the guarded update makes the same
// comparison inside the transaction.
bool BillModel::stateChangedElsewhere(bool withSummary, const HeldState *held, bool forPosting)
{
    // The save's checks take the summary template's name from this read.
    QPair<QString, QVariantList> summary;
    if (withSummary && !m_kind.summaryTemplate.isEmpty())
        summary = {DMForm::SummaryTemplateSubquery(*m_db), {DMForm::SummaryTemplatePattern(m_kind.summaryTemplate)}};
    QString changed;
    const QStringList guards = m_kind.effectiveGuardColumns();
    if (held && summary.first.isEmpty()) {
        // As ChangedGuardColumn compares them: a bill no longer there counts as unchanged here.
        for (int i = 0; held->found && i < guards.size() && changed.isEmpty(); ++i)
            if (held->values.value(i) != m_header.value(0, guards[i]).toString())
                changed = guards[i];
    } else {
        // Under read committed the read is as good here as after the guard's begin: neither locks.
        QPair<QString, QVariantList> more;
        // The extra text is fetched ahead only for a posting on PostgreSQL whose guard travels
        // with its first statement. runPosting() takes it over when readWithGuard gives the same
        // SQL and values again.
        if (forPosting && m_kind.guardWithPosting && m_kind.readWithGuard && m_db->kind() == Db::Kind::PostgreSQL)
            more = m_kind.readWithGuard(*this);
        changed = BLL_2::ChangedGuardColumn(*m_db, m_kind.headerTable(), billId(), m_header, guards, false,
                                            summary.first.isEmpty() ? nullptr : &summary, &m_summaryName, more,
                                            [&](const Db::RawRow &r, int at) {
                                                m_guardPreRead = GuardPreRead{more, r.isNull(at) ? QString() : r.text(at)};
                                            });
    }
    if (changed.isEmpty())
        return false;
    prompter().warn(BLL_2::BillStateChangedMessage(changed), kCaption);
    return true;
}

// The first statement of every transaction that changes a stored bill: it sets `assignments`
// only while the header still holds the state loaded, and takes the header's row lock (the file
// kind's IMMEDIATE transaction holds the whole database), so a second user's change of the same
// bill waits here and then finds the state moved on. Returns the rows it changed. With `read`
// (a scalar subquery and its values) the same statement reads it into `readValue`.
int BillModel::guardedUpdate(const QList<QPair<QString, QVariant>> &assignments, const QString &extraCondition,
                             const QPair<QString, QVariantList> *read, std::optional<QString> *readValue)
{
    const auto [sql, params] = guardStatement(assignments, extraCondition);
    // `read` and `readValue` go together: the value is written through the pointer whenever a read
    // is given.
    if (!read)
        return m_db->exec(sql, params);
    int guarded = 0;
    // The update runs as a common table expression, so its row count and the extra text come back
    // in one answer. Parameters follow the order of the text: the update's first, then the read's.
    m_db->scan(QStringLiteral("with g as (") + sql + QStringLiteral(" returning 1) select (select count(*) from g),")
                   + read->first,
               params + read->second, [&](const Db::RawRow &r) {
                   guarded = int(r.number(0));
                   *readValue = r.isNull(1) ? QString() : r.text(1);
               });
    return guarded;
}

// Queues the guard instead of running it. The row count reaches `answered` later, and until then
// the caller must not take the guard as passed.
void BillModel::queueGuard(const QList<QPair<QString, QVariant>> &assignments, const QString &extraCondition,
                           std::function<void(int changed)> answered)
{
    const auto [sql, params] = guardStatement(assignments, extraCondition);
    m_db->execDeferred(sql, params, std::move(answered));
}

// The where clause holds the ID and each guard column's loaded value. coalesce turns a NULL column
// into the empty text, so it matches a field loaded as null. Parameters run in the order
// assignments, ID, guard values.
QPair<QString, Db::Params> BillModel::guardStatement(const QList<QPair<QString, QVariant>> &assignments,
                                                     const QString &extraCondition) const
{
    const Db::Dialect &d = m_db->dialect();
    QStringList sets;
    Db::Params params;
    for (const auto &a : assignments) {
        sets << d.ident(a.first) + QStringLiteral("=?");
        params << a.second;
    }
    // With nothing to assign, setting SH to itself still lets the statement match, lock and count
    // the row. A delete, and a save whose header is unchanged, depend on this.
    if (sets.isEmpty())
        sets << QStringLiteral("SH=SH");
    QString sql = QStringLiteral("update ") + m_kind.headerTable() + QStringLiteral(" set ") + sets.join(QLatin1Char(','))
                  + QStringLiteral(" where ID=?");
    params << billId();
    for (const QString &c : m_kind.effectiveGuardColumns()) {
        sql += QStringLiteral(" and coalesce(") + d.ident(c) + QStringLiteral(",'')=?");
        const QString loaded = m_header.value(0, c).toString();
        params << (loaded.isEmpty() ? QStringLiteral("") : loaded); // a null text would bind NULL
    }
    // The condition is added as plain SQL and brings no parameters of its own.
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" and ") + extraCondition;
    return {sql, params};
}

// After a guard found no row: the message of what moved on. Run after the rollback.
QString BillModel::guardRefusal(const QString &settlementMessage)
{
    // If no guard column differs, the settlement condition is the remaining reason, so its message
    // is used where the caller passed one. Without one the general message is built even from an
    // empty column name.
    const QString changed = BLL_2::ChangedGuardColumn(*m_db, m_kind.headerTable(), billId(), m_header,
                                                      m_kind.effectiveGuardColumns(), true);
    if (changed.isEmpty() && !settlementMessage.isEmpty())
        return settlementMessage;
    return BLL_2::BillStateChangedMessage(changed);
}

void BillModel::writeDependents(const QString &number)
{
    // A line without batch is stored with the empty batch, the key its stock row has, so that
    // look-ups by batch find it.
    for (BillRowSet *set : {&m_lines, &m_codes})
        if (set->isOpen() && set->hasColumn(QStringLiteral("SCPH")))
            for (int row = 0; row < set->rowCount(); ++row)
                if (set->value(row, QStringLiteral("SCPH")).isNull())
                    set->setValue(row, QStringLiteral("SCPH"), QStringLiteral(""));
    // The rows are written under the number passed in, which for a new bill may differ from the
    // proposed one. The header is left to the callers, who insert it or update it under the guard.
    for (BillRowSet *set : {&m_lines, &m_settlements, &m_codes, &m_insurance})
        set->write(*m_db, set == &m_codes ? m_kind.traceCodesKind() : m_kind.code, number);
}

// Call this only after the commit. A save that was rolled back must keep its changes pending, so
// that the next attempt writes them again.
void BillModel::acceptAll(const QString &number)
{
    for (BillRowSet *set : {&m_header, &m_lines, &m_settlements, &m_codes, &m_insurance})
        set->acceptWritten(number);
}

// ---- source bills --------------------------------------------------------------------------

void BillModel::rememberSources()
{
    // A snapshot of the source numbers as stored. They are trimmed here and wherever they are
    // compared, so padding alone is not taken for a change of source.
    m_savedSources.clear();
    for (const BillSourceReference &ref : m_kind.sourceReferences)
        m_savedSources.insert(ref.column, m_header.value(0, ref.column).toString().trimmed());
}

// Inside the save's transaction: the source named now is taken, the one stored before (when it
// was another) is given back. A source another bill took meanwhile refuses the save.
void BillModel::markSources()
{
    for (const BillSourceReference &ref : m_kind.sourceReferences) {
        const QString before = m_savedSources.value(ref.column);
        const QString now = m_header.value(0, ref.column).toString().trimmed();
        // An unchanged source is already marked by this bill. Trying to mark it again would match
        // no row and make the bill refuse its own source.
        if (now == before)
            continue;
        if (!before.isEmpty())
            m_db->exec(QStringLiteral("update ") + ref.sourceTable + QStringLiteral(" set YY=? where ID=?"),
                       {QStringLiteral("F"), before});
        if (now.isEmpty())
            continue;
        // The condition on YY makes claiming a single step: when two bills name the same source,
        // the second update finds it marked and changes nothing.
        const int marked = m_db->exec(QStringLiteral("update ") + ref.sourceTable
                                          + QStringLiteral(" set YY=? where ID=? and (YY is null or YY<>?)"),
                                      {QStringLiteral("T"), now, QStringLiteral("T")});
        // No row changed has two possible causes. If the source exists, another bill holds it and
        // the save is refused; if no such bill exists, the number is accepted as it is. The throw
        // also undoes the release of the previous source.
        if (marked == 0
            && m_db->first(QStringLiteral("select ID from ") + ref.sourceTable + QStringLiteral(" where ID=?"), {now}).count() > 0)
            throw Db::Error(QStringLiteral("参考单据[") + now + QStringLiteral("]已被其它单据引用！"));
    }
}

// Inside the delete's transaction.
void BillModel::freeSources()
{
    // Works from the stored numbers and not from the header's fields, because a source entered but
    // not yet saved was not marked by this bill.
    for (const BillSourceReference &ref : m_kind.sourceReferences) {
        const QString stored = m_savedSources.value(ref.column);
        if (!stored.isEmpty())
            m_db->exec(QStringLiteral("update ") + ref.sourceTable + QStringLiteral(" set YY=? where ID=?"),
                       {QStringLiteral("F"), stored});
    }
}

// ---- save ---------------------------------------------------------------------------------

bool BillModel::save(bool silent)
{
    // The notes belong to one action, so they start empty here as they do in audit(), unaudit()
    // and deleteBill().
    m_notes.clear();
    return saveBill(silent);
}

// Checks and writes are separate functions so that audit() can ask for the right and put its
// questions between them.
bool BillModel::saveBill(bool silent, bool forAudit)
{
    return saveChecks(silent, forAudit) && saveWrites(silent);
}

bool BillModel::saveChecks(bool silent, bool forAudit)
{
    if (m_header.rowCount() == 0)
        return false;
    m_silentSave = silent;
    m_auditSave = forAudit;
    m_summaryName.reset();
    m_guardPreRead.reset();
    // Taken out of the member, so that a held state serves this one check and a later save reads
    // the database again.
    const std::optional<HeldState> held = std::exchange(m_heldState, std::nullopt);
    // The lambda gives the refusals a single way out, so m_summaryName is cleared however the
    // checks end. The stored state is compared first, which a new bill has no need of, and checks
    // meant for an audit come last.
    const bool passed = [&] {
        try {
            if (m_state == State::Stored && stateChangedElsewhere(true, held ? &*held : nullptr, forAudit))
                return false;
            if (m_kind.checkSave && m_kind.checkSave(*this))
                return false;
            if (forAudit && m_kind.checkAuditSave && m_kind.checkAuditSave(*this))
                return false;
        } catch (const std::exception &e) {
            failWithReason(QStringLiteral("保存失败！"), errorText(e));
            return false;
        }
        return true;
    }();
    m_summaryName.reset();
    return passed;
}

// The unsaved header fields with their present values. For a stored bill they become the set list
// of the guarded update.
QList<QPair<QString, QVariant>> BillModel::headerChanges() const
{
    QList<QPair<QString, QVariant>> changes;
    for (const QString &field : m_header.changedFields(0))
        changes << qMakePair(field, m_header.value(0, field));
    return changes;
}

bool BillModel::saveWrites(bool silent)
{
    // The writes below use this local copy, because CommitBillNumber() may return another number
    // than the header still holds. The header and m_numberText take it over only after the commit.
    QString number = billId();
    try {
        Db::Transaction tx(*m_db);
        if (m_state == State::New) {
            // The serial is stored with the bill, so an abandoned or failed bill leaves it free.
            number = DMForm::CommitBillNumber(*m_db, m_kind.numberCode(), number, {m_kind.headerTable(), m_kind.caption});
            m_header.write(*m_db, m_kind.code, number);
        } else if (guardedUpdate(headerChanges(), {}) != 1) {
            // The transaction ends before the message appears, so no lock is held while the
            // operator reads it.
            tx.rollback();
            prompter().warn(guardRefusal({}), kCaption);
            return false;
        }
        markSources();
        writeDependents(number);
        if (m_kind.saveDependents)
            m_kind.saveDependents(*m_db, *this, number);
        tx.commit();
    } catch (const std::exception &e) {
        failWithReason(QStringLiteral("保存失败！"), errorText(e));
        return false;
    }
    acceptAll(number);
    // From here on a save goes through the guarded update and does not draw another number. The
    // source snapshot is renewed so that the next save compares with what is now stored.
    m_state = State::Stored;
    rememberSources();
    if (number != m_numberText) {
        m_numberText = number;
        emit numberTextChanged(number);
    }
    if (!silent)
        prompter().inform(QStringLiteral("保存成功！"), kCaption);
    emit stateChanged();
    return true;
}

// The fallback of runPosting() for header changes that were rolled back with a failed posting: the
// same guard, in a transaction of its own. It reports its own failure and returns nothing, since
// the caller goes on to report the posting's error and reopen the bill.
void BillModel::writeHeaderSave(const QList<QPair<QString, QVariant>> &changes)
{
    try {
        Db::Transaction tx(*m_db);
        if (guardedUpdate(changes, {}) != 1) {
            tx.rollback();
            prompter().warn(guardRefusal({}), kCaption);
            return;
        }
        tx.commit();
    } catch (const std::exception &e) {
        failWithReason(QStringLiteral("保存失败！"), errorText(e));
    }
}

// A stored bill whose save would write its header alone: nothing but the header's fields,
// which the posting's guarded statement can set.
bool BillModel::onlyHeaderChanged() const
{
    // What saveDependents would write cannot be seen from here, so a kind with that hook takes the
    // ordinary save.
    if (m_state != State::Stored || m_kind.saveDependents)
        return false;
    for (const BillRowSet *set : {&m_lines, &m_settlements, &m_codes, &m_insurance})
        if (set->hasPendingChanges())
            return false;
    // A changed source needs markSources(), which the posting does not run.
    for (const BillSourceReference &ref : m_kind.sourceReferences)
        if (m_header.value(0, ref.column).toString().trimmed() != m_savedSources.value(ref.column))
            return false;
    // A line or code without batch is given the empty one by every save.
    for (const BillRowSet *set : {&m_lines, &m_codes})
        if (set->isOpen() && set->hasColumn(QStringLiteral("SCPH")))
            for (int row = 0; row < set->rowCount(); ++row)
                if (set->value(row, QStringLiteral("SCPH")).isNull())
                    return false;
    return true;
}

// ---- audit and un-audit -------------------------------------------------------------------

QStringList BillModel::settledAmounts() const
{
    // An empty list tells the callers that the rule does not apply. The default pair may name
    // columns this header lacks, hence the check of both.
    const QStringList pair = m_kind.effectiveSettledAmounts();
    if (pair.size() != 2 || !m_header.hasColumn(pair[0]) || !m_header.hasColumn(pair[1]))
        return {};
    return pair;
}

bool BillModel::settledElsewhere() const
{
    const QStringList pair = settledAmounts();
    if (pair.isEmpty())
        return false;
    const double a = m_header.value(0, pair[0]).toDouble();
    const double b = m_header.value(0, pair[1]).toDouble();
    // Half of the smallest unit absorbs rounding in the doubles: 100.00 and 100.004 count as
    // equal, 100.00 and 99.99 as settled elsewhere. runPosting() uses the same limit in its SQL
    // condition, so the two must change together.
    return qAbs(a - b) >= 0.005; // amounts of two decimals
}

bool BillModel::audit()
{
    m_notes.clear();
    if (!isOpen() || isAudited())
        return false;
    if (auditBlockedByApprovalCentre()) {
        prompter().warn(kApprovalCentreOnly, kCaption);
        return false;
    }
    // The silent save comes first and the right after it: a refused right leaves the bill saved.
    const auto lacksRight = [this] {
        // A right that cannot be read counts as missing, once the error has been shown.
        try {
            return DMForm::LacksBillRight(m_kind.rightsCode(), QStringLiteral("OK"));
        } catch (const Db::Error &e) {
            failWithReason(auditWord() + QStringLiteral("失败！"), e.message());
            return true;
        }
    };
    // Only the checks run here; whether the save needs a transaction of its own is decided next.
    if (!saveChecks(true, true))
        return false;
    if (m_kind.questionsBeforeSave && onlyHeaderChanged()) {
        // One transaction instead of two: the posting's guarded statement writes what the save
        // would have. A refused right or question, or a failed posting, still leaves the bill saved.
        if (lacksRight() || (m_kind.checkAudit && m_kind.checkAudit(*this, true))) {
            saveWrites(true);
            return false;
        }
        // The questions may have set fields. If more than the header has changed by now, the bill
        // is saved first and posted in a second transaction.
        if (!onlyHeaderChanged())
            return saveWrites(true) && runPosting(true);
        // The changes are collected after the questions, so fields set by the answers are stored
        // too.
        return runPosting(true, headerChanges());
    }
    if (!saveWrites(true))
        return false;
    if (lacksRight())
        return false;
    if (m_kind.checkAudit && m_kind.checkAudit(*this, true))
        return false;
    return runPosting(true);
}

bool BillModel::unaudit()
{
    m_notes.clear();
    // A text read ahead for an earlier audit must not reach this posting.
    m_guardPreRead.reset();
    if (!isOpen() || !isAudited())
        return false;
    if (m_kind.unauditRefusalBeforeRight && m_kind.checkAudit && m_kind.checkAudit(*this, false))
        return false;
    try {
        if (DMForm::LacksBillRight(m_kind.rightsCode(), QStringLiteral("Not OK")))
            return false;
        if (BLL_2::WarnIf(m_kind.effectiveGuardColumns().contains(QStringLiteral("PZH"))
                              && !m_header.value(0, QStringLiteral("PZH")).toString().isEmpty(),
                          QStringLiteral("该单已记帐，取消审核前，请先反记帐(编制)！")))
            return false;
        // Judged by the loaded amounts, for an early answer; the guard of runPosting() applies the
        // rule again to the amounts then stored.
        if (BLL_2::WarnIf(settledElsewhere(), kSettledElsewhere))
            return false;
        if (stateChangedElsewhere(false, nullptr, true))
            return false;
    } catch (const Db::Error &e) {
        failWithReason(QStringLiteral("取消审核失败！"), e.message());
        return false;
    }
    // The flag puts checkAudit either here or at the top, so its questions are asked once.
    if (!m_kind.unauditRefusalBeforeRight && m_kind.checkAudit && m_kind.checkAudit(*this, false))
        return false;
    return runPosting(false);
}

// Posts or reverses the bill in one transaction: the guard that turns SH and SHR, the kind's
// posting, the header and dependent rows, then the remote calls of an audit. `saved` carries
// header changes that still have to be stored, and is empty when none are left.
bool BillModel::runPosting(bool audit, const QList<QPair<QString, QVariant>> &saved)
{
    const QString word = audit ? auditWord() : QStringLiteral("取消审核");
    const QString number = billId();
    const QString flag = audit ? QStringLiteral("T") : QStringLiteral("F");
    const QString auditor = FormDM->SessionOperator.Name;
    // A settlement made since the bill was read must stop the un-audit too.
    const QStringList settled = audit ? QStringList() : settledAmounts();
    QString settlementCondition;
    if (!settled.isEmpty()) {
        const Db::Dialect &d = m_db->dialect();
        settlementCondition = QStringLiteral("abs(coalesce(") + d.ident(settled[0]) + QStringLiteral(",0)-coalesce(")
                              + d.ident(settled[1]) + QStringLiteral(",0))<0.005");
    }
    // Taken out of the member, so that text read ahead serves one posting at most.
    const std::optional<GuardPreRead> preRead = std::exchange(m_guardPreRead, std::nullopt);
    QVariant wasFlag, wasAuditor;
    bool guarded = false;
    // The guard's refusal where it is sent with the posting's first statement (see the kind).
    struct GuardRefused {};
    // Before the guard answered, the header's audit fields go back as they were, unchanged.
    bool stateSet = false;
    // Fields that were already pending before the posting. restoreState must not mark these as
    // stored, or the next save would leave them out.
    const QStringList changedBefore = m_header.changedFields(0);
    const auto restoreState = [&] {
        // Does nothing if the fields were not yet turned, and at most once otherwise.
        if (!std::exchange(stateSet, false))
            return;
        m_header.setValue(0, QStringLiteral("SH"), wasFlag);
        m_header.setValue(0, QStringLiteral("SHR"), wasAuditor);
        QStringList clean;
        for (const QString &field : {QStringLiteral("SH"), QStringLiteral("SHR")})
            if (!changedBefore.contains(field))
                clean << field;
        m_header.markStored(0, clean);
    };
    try {
        Db::Transaction tx(*m_db);
        QList<QPair<QString, QVariant>> state;
        // SH and SHR are listed from the start, so that a pending change of either in `saved` is
        // skipped. The new flag and auditor are added below, and one update must not assign a
        // column twice.
        QStringList stored{QStringLiteral("SH"), QStringLiteral("SHR")};
        for (const auto &change : saved)
            if (!stored.contains(change.first)) {
                state << change;
                stored << change.first;
            }
        state << qMakePair(QStringLiteral("SH"), QVariant(flag));
        if (m_header.hasColumn(QStringLiteral("SHR")))
            state << qMakePair(QStringLiteral("SHR"), QVariant(auditor));
        std::optional<QString> guardRead;
        QPair<QString, QVariantList> read;
        if (m_kind.readWithGuard && m_db->kind() == Db::Kind::PostgreSQL) {
            read = m_kind.readWithGuard(*this);
            // Read by the state check for the same values: the guard needs to read nothing.
            if (preRead && preRead->read == read) {
                guardRead = preRead->value;
                read = {};
            }
        }
        // The guard has stored these: the header's write after the posting leaves them out.
        const auto answered = [&](int changed) {
            // Anything but one changed row means the stored state has moved on. This runs at once
            // for a direct guard and later, possibly inside the kind's posting, for a queued one.
            if (changed != 1)
                throw GuardRefused{};
            guarded = true;
            // With a queued guard the header has been turned by now and is marked here. With a
            // direct one stateSet is still false, and the marking follows after the fields are set
            // below.
            if (stateSet)
                m_header.markStored(0, stored);
        };
        // Only a guard with nothing to read may wait. Otherwise it runs now, because the posting
        // is handed the text that it reads.
        if (m_kind.guardWithPosting && read.first.isEmpty())
            queueGuard(state, settlementCondition, answered);
        else
            answered(guardedUpdate(state, settlementCondition, read.first.isEmpty() ? nullptr : &read, &guardRead));
        wasFlag = m_header.value(0, QStringLiteral("SH"));
        wasAuditor = m_header.value(0, QStringLiteral("SHR"));
        // The header may be turned only after the guard statement was built, since that takes the
        // expected old values from these fields. Turned earlier, it would look for a bill that
        // already has the new flag.
        m_header.setValue(0, QStringLiteral("SH"), flag);
        m_header.setValue(0, QStringLiteral("SHR"), auditor);
        stateSet = true;
        if (guarded)
            m_header.markStored(0, stored);
        if (m_kind.post) {
            try {
                m_kind.post(BillPosting{*m_db, *this, audit, guardRead});
            } catch (...) {
                // A refusal of the posting's own before the guard answered: the guard's comes first.
                if (!guarded)
                    m_db->sendDeferred();
                // Reached when the queued guard passed, so the posting's own refusal stands. A
                // guard that failed has thrown GuardRefused out of sendDeferred() and replaced it.
                throw;
            }
        }
        // A kind without a posting, or a posting whose statements did not send the queue, leaves
        // the guard waiting; it has to be answered before more is written.
        if (!guarded)
            m_db->sendDeferred(); // the header's write leaves out what the guard stored
        // Writes the header fields that the posting changed, besides those already marked as
        // stored.
        m_header.write(*m_db, m_kind.code, number);
        writeDependents(number);
        if (audit && m_kind.postRemote)
            m_kind.postRemote(BillPosting{*m_db, *this, audit});
        tx.commit();
    } catch (const GuardRefused &) {
        // The transaction object is out of scope here, so guardRefusal() reads the state outside
        // it. The bill stays open with its earlier edits pending.
        restoreState();
        prompter().warn(guardRefusal(settled.isEmpty() ? QString() : kSettledElsewhere), kCaption);
        return false;
    } catch (const std::exception &e) {
        if (!saved.isEmpty()) {
            // The guarded statement itself failed: the save failed, as its own statement would
            // have, and the bill keeps its edits.
            if (!guarded) {
                restoreState();
                failWithReason(QStringLiteral("保存失败！"), errorText(e));
                return false;
            }
            // The save went down with the posting: it is written on its own, as before the audit.
            m_header.setValue(0, QStringLiteral("SH"), wasFlag);
            // The guard compares the stored bill with the header's fields, so the old flag and
            // auditor must be back before writeHeaderSave() runs.
            m_header.setValue(0, QStringLiteral("SHR"), wasAuditor);
            writeHeaderSave(saved);
        }
        // An error without a text comes from a step that has told the operator itself.
        if (const QString reason = errorText(e); reason.isEmpty())
            ;
        else if (m_kind.postingFailureAsError)
            prompter().error(reason);
        else
            failWithReason(word + QStringLiteral("失败！"), reason);
        // The posting may have changed the header, lines and other rows in memory. After the
        // rollback only a fresh read agrees with the database again.
        reopen();
        if (m_kind.afterPosting)
            m_kind.afterPosting(*this, audit, false);
        return false;
    }
    acceptAll(number);
    // SH has turned, so the sets are locked after an audit and released after an un-audit.
    applyReadOnly();
    emit stateChanged();
    if (FormDM->AuditSuccessPrompt && (!audit || m_kind.auditSuccessPrompt))
        prompter().inform(word + QStringLiteral("成功！"), kCaption);
    if (m_kind.afterPosting)
        m_kind.afterPosting(*this, audit, true);
    return true;
}

// ---- delete -------------------------------------------------------------------------------

bool BillModel::deleteBill()
{
    m_notes.clear();
    if (!isOpen())
        return false;
    const QString number = billId();
    try {
        if (DMForm::LacksBillRight(m_kind.rightsCode(), QStringLiteral("Delete")))
            return false;
        if (m_state == State::Stored && stateChangedElsewhere())
            return false;
        if (BLL_2::WarnIf(isAudited(), m_kind.auditedDeleteRefusal.isEmpty() ? QStringLiteral("该单已审核通过，不能删除！")
                                                                              : m_kind.auditedDeleteRefusal))
            return false;
        if (!prompter().askYesNo(m_kind.deleteQuestion.isEmpty() ? QStringLiteral("您确信要删除该单吗?") : m_kind.deleteQuestion,
                                 kCaption))
            return false;
        // A bill that was not saved has no rows to delete and is only closed below.
        if (m_state == State::Stored) {
            Db::Transaction tx(*m_db);
            // An update without assignments locks the header and confirms its state once more,
            // because time has passed while the question stood open.
            if (guardedUpdate({}, {}) != 1) {
                tx.rollback();
                prompter().warn(guardRefusal({}), kCaption);
                return false;
            }
            // Runs for kinds without trace codes too, where it finds nothing to delete under their
            // kind and number.
            m_db->exec(QStringLiteral("delete from JG_JGDTB where DJLX=? and DJID=?"), {m_kind.traceCodesKind(), number});
            if (m_kind.hasSettlement)
                m_db->exec(QStringLiteral("delete from ") + m_kind.settlementTable() + QStringLiteral(" where ID=?"),
                           {number});
            if (m_kind.deleteDependents)
                m_kind.deleteDependents(*m_db, *this, number);
            if (m_kind.hasLines)
                m_db->exec(QStringLiteral("delete from ") + m_kind.lineTable() + QStringLiteral(" where ID=?"), {number});
            // The header goes after the rows that hang on it, so deleteDependents can still read
            // it in this transaction.
            m_db->exec(QStringLiteral("delete from ") + m_kind.headerTable() + QStringLiteral(" where ID=?"), {number});
            freeSources();
            tx.commit();
        }
    } catch (const Db::Error &e) {
        failWithReason(QStringLiteral("删除失败！"), e.message());
        return false;
    }
    closeDatasets();
    clearNumber();
    emit stateChanged();
    prompter().inform(QStringLiteral("删除成功！"), kCaption);
    return true;
}

// ---- print, export, neighbours, closing ---------------------------------------------------

bool BillModel::print()
{
    if (!isOpen())
        return false;
    try {
        if (DMForm::LacksBillRight(m_kind.rightsCode(), QStringLiteral("Print")))
            return false;
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // Saving first makes the printout agree with the stored bill, and a refused save ends the
    // print.
    if (!save(true))
        return false;
    // A format whose template is a receipt template prints on the till printer, whatever the
    // kind's own print would lay out.
    PrintFormats::Resolution format;
    try {
        format = DMForm::ResolveBillPrintFormat(m_kind.rightsCode());
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    const bool receipt = !format.fileName.isEmpty() && !format.isReportTemplate()
                         && !(m_kind.printsAnyTemplate && m_kind.printsAnyTemplate(*this));
    // The receipt printer needs a named format that is no report template and that the kind does
    // not claim for itself. Otherwise the kind's own print decides, and a kind without one prints
    // nothing and shows no completion message.
    if (receipt ? !DMForm::PrintReceiptCopies(format.fileName, m_header, m_lines, format.copies())
                : (!m_kind.print || !m_kind.print(*this)))
        return false;
    prompter().inform(QStringLiteral("打印完成！"), kCaption);
    return true;
}

bool BillModel::exportLines()
{
    if (!isOpen())
        return false;
    try {
        if (DMForm::LacksBillRight(m_kind.rightsCode(), QStringLiteral("Export")))
            return false;
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // The lines are stored before the hook exports them; a refused save ends the export.
    if (!save(true) || !m_kind.exportLines)
        return false;
    m_kind.exportLines(*this);
    return true;
}

bool BillModel::step(const QString &direction)
{
    if (m_numberText.isEmpty())
        return false;
    QString id;
    try {
        id = DMForm::NeighbourBillId(m_kind.code, m_numberText, direction);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // An empty answer means there is no neighbour in that direction, and the present bill stays
    // open.
    if (id.isEmpty())
        return false;
    return openNumber(id);
}

bool BillModel::prior() { return step(QStringLiteral("prior")); }

bool BillModel::next() { return step(QStringLiteral("next")); }

// True lets the closing go on. Only pending changes of the header and the lines lead to the
// question.
bool BillModel::closeQuery()
{
    if (!isOpen() || isAudited() || m_reviewMode || m_viewOnly)
        return true;
    if (!m_header.hasPendingChanges() && !m_lines.hasPendingChanges())
        return true;
    return prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), kDefaultCaption);
}

void BillModel::close()
{
    // Drops unsaved changes without asking, so a caller that wants the question asks closeQuery()
    // first. The number text remains.
    closeDatasets();
    emit stateChanged();
}
