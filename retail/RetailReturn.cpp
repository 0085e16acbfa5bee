/*
 * Runs the counter's sales return by wrapping the hooks of SalesReturn::Kind() and finding its
 * companion object again through the bill model. commit() checks header and lines, totals them,
 * has the refund split confirmed and calls the model's audit, whose hooks come back here to check
 * the save, ask questions, reverse the insurance and tidy up. m_committing, m_commitTime,
 * m_linesChecked and m_refundMethods live for one commit, while m_reversed carries the insurer's
 * answer from reverseInsurance() to afterAudit(). The checking hooks return true to refuse,
 * whereas checkHeader() and commit() return true on success.
 */
#include "RetailReturn.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "Gbk.h"
#include "InsuranceSwitchboard.h"
#include "OperationLog.h"
#include "PrintFormats.h"
#include "ReportVariables.h"
#include "ReceiptPrinter.h"
#include "Rights.h"
#include "Rounding.h"

#include <QFile>
#include <QScopeGuard>

namespace {

// Bill type under which insurance records are written (DJLX). kCounter is kept apart for rights,
// settings and print format, so swapping the two would miss the stored records.
const QString kKind = QStringLiteral("XTD");
const QString kCounter = QStringLiteral("XTD_POS");
const QString kCaption = BLL_2::kCheckCaption; // "提示："
const QString kYilianzhong = QStringLiteral("易联众");
const QString kYinhai = QStringLiteral("银海");

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// The vendors that reverse a returned sale's settlement in the audit; for the others the
// settlement split has done what there is to do.
bool ReversesInAudit(const QString &vendor)
{
    // The names must match the trimmed YBInterfaceType setting exactly, full-width characters and
    // brackets included. A vendor not listed gets no call in reverseInsurance(), though an
    // existing insurance record is still marked there.
    static const QStringList vendors{kYinhai,
                                     QStringLiteral("中软"),
                                     QStringLiteral("万达"),
                                     QStringLiteral("浙大网新"),
                                     QStringLiteral("哈工大"),
                                     QStringLiteral("东软(重庆)"),
                                     QStringLiteral("东软(兵团)"),
                                     QStringLiteral("东软(赤峰)"),
                                     QStringLiteral("中国医疗保障信息平台"),
                                     kYilianzhong};
    return vendors.contains(vendor);
}

QDateTime ServerTime(Db::Connection &db)
{
    // Compares addresses, not database names: only the main connection object goes through
    // DMForm::ServerNow(), and another connection is asked for its own clock in its own dialect.
    return &db == &FormDM->MainConnection ? DMForm::ServerNow() : Db::toDateTime(db.scalar(S("select ") + db.dialect().now()));
}

} // namespace

// ---- settings ---------------------------------------------------------------------------------

RetailReturn::Settings RetailReturn::Settings::read()
{
    Settings s;
    if (!FormDM->DefaultIni)
        return s;
    const IniFile &ini = *FormDM->DefaultIni;
    s.readShared(ini, kCounter);
    s.printAfterAudit = ini.ReadBool(kCounter, S("PrintDJ"), false);
    return s;
}

void RetailReturn::writeSettings() const
{
    if (!FormDM->DefaultIni)
        return;
    IniFile &ini = *FormDM->DefaultIni;
    // Sale type and last-price switch come from m_return, not m_settings: the constructor may have
    // overridden the values read from the ini, and m_return holds those in use.
    ini.WriteString(kCounter, S("LX"), m_return->saleType());
    ini.WriteBool(kCounter, S("DJ"), m_return->lastCustomerPrices());
    ini.WriteBool(kCounter, S("PrintDJ"), m_settings.printAfterAudit);
}

// ---- the kind ---------------------------------------------------------------------------------

BillKind RetailReturn::Kind()
{
    BillKind k = SalesReturn::Kind();
    k.rightsKey = kCounter;
    k.auditWord = QStringLiteral("审核");
    k.approvalCentre = false;
    // With returns only from a referenced sale the lines come from the sale alone.
    k.blankFirstLine = !FormDM->GlobalSettings.Limit_XSD;
    // The inherited hook is copied before the member is overwritten and captured by value, so the
    // new lambda can call it after k has been returned. The other wrapped hooks do the same.
    const auto returnOpened = k.headerDefaults;
    k.headerDefaults = [returnOpened](BillModel &m) {
        RetailReturn *r = of(m);
        // Department and clerk go in before the inherited defaults run, so those already find
        // them. opened() runs afterwards, so its sale type is written last and stands.
        if (r)
            r->beforeOpen();
        if (returnOpened)
            returnOpened(m);
        if (r)
            r->opened();
    };
    const auto returnAfterOpen = k.afterOpen;
    k.afterOpen = [returnAfterOpen](BillModel &m) {
        if (returnAfterOpen)
            returnAfterOpen(m);
        if (RetailReturn *r = of(m))
            r->opened();
    };
    const auto returnLineText = k.lineFieldText;
    k.lineFieldText = [returnLineText](BillModel &m, int row, const QString &field, QVariant &value) {
        RetailReturn *r = of(m);
        if (r && field == QLatin1String("CKBM")) {
            // warehouseEntered() writes code, name and shelf to the line itself, so its result is
            // dropped and the hook answers false whether the warehouse was accepted or not.
            r->warehouseEntered(row, value.toString(), false);
            return false;
        }
        return !returnLineText || returnLineText(m, row, field, value);
    };
    k.checkSave = [](BillModel &m) {
        RetailReturn *r = of(m);
        if (!r)
            return false;
        // True refuses the save. The header is checked on each save, but the line check is skipped
        // while m_linesChecked holds, so within a commit the lines are not checked a second time
        // unless one changed after the first pass.
        if (!r->checkHeader() || (!r->m_linesChecked && r->returns().counterLinesRefused()))
            return true;
        // The commit totalled the lines before its refund split, which moves only what is paid
        // back: while no line changed since, only the amounts owed follow it.
        if (r->m_linesChecked)
            r->returns().recalcAmountsDue();
        else
            r->returns().recalcTotals();
        return r->returns().settlementRefused();
    };
    // Drops whatever SalesReturn::Kind() put here; the counter's questions are asked from
    // checkAudit below.
    k.checkAuditSave = nullptr;
    k.questionsBeforeSave = true;
    k.checkAudit = [](BillModel &m, bool audit) {
        RetailReturn *r = of(m);
        // Questions are asked only when auditing; with audit false the hook refuses nothing.
        return r && audit && r->commitQuestions();
    };
    k.postRemote = [](const BillPosting &p) {
        if (RetailReturn *r = of(p.bill))
            r->reverseInsurance(p);
    };
    k.afterPosting = [](BillModel &m, bool audit, bool done) {
        if (RetailReturn *r = of(m); r && audit)
            r->afterAudit(done);
    };
    return k;
}

RetailReturn *RetailReturn::of(BillModel &model)
{
    // Works because the constructor makes the object a direct child of the model. A model without
    // the counter attached yields null, which is why each hook tests the result.
    return model.findChild<RetailReturn *>(QString(), Qt::FindDirectChildrenOnly);
}

RetailReturn::RetailReturn(BillModel &model, SalesReturn::Services returnServices, Services services)
    : QObject(&model), m_model(model), m_return(new SalesReturn(model, std::move(returnServices))),
      m_services(std::move(services)), m_settings(Settings::read())
{
    SalesReturn::CounterMode mode;
    mode.on = true;
    mode.linesFromSaleOnly = FormDM->GlobalSettings.Limit_XSD;
    mode.accumulateScans = m_settings.accumulate;
    m_return->setCounterMode(mode);
    // Without the CanUsePFJ right the sale type is fixed to 零售, whatever the ini holds.
    m_return->setSaleType(DMForm::LacksOtherRight(false, S("CanUsePFJ")) ? QStringLiteral("零售") : m_settings.saleType);
    // Needs both the saved setting and the SJTZ right; either one missing turns it off.
    m_return->setLastCustomerPrices(m_settings.lastPrice && !DMForm::LacksOtherRight(false, S("SJTZ")));
    // Any reported line change withdraws the commit's line check, so the next save checks the
    // lines and recalculates the full totals again.
    OnCounterLinesChanged(this, model, [this] { m_linesChecked = false; });
}

// ---- opening ------------------------------------------------------------------------------------

void RetailReturn::beforeOpen()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return;
    // The department last used on this screen wins; the operator's own serves until opened() has
    // remembered one.
    h.setValue(0, S("BMBM"), m_department.isEmpty() ? FormDM->SessionOperator.Department : m_department);
    SetCounterClerk(m_model, m_settings.clerkEachBill);
}

void RetailReturn::opened()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return;
    // Only a new bill takes the screen's sale type; a saved one keeps its own.
    if (m_model.isNew())
        h.setValue(0, S("LX"), m_return->saleType());
    const QString department = h.text(S("BMBM")).trimmed();
    // Audited bills are left out, so looking at an old return of another department does not
    // change the default for the next bill.
    if (!department.isEmpty() && !m_model.isAudited())
        m_department = department;
}

bool RetailReturn::newBill()
{
    // False does not only mean failure: without automatic numbers the number box is just emptied,
    // no bill is opened and the result is false as well. commit() therefore ignores it.
    if (m_settings.autoNumber) {
        if (!m_model.addNew())
            return false;
        if (m_services.focusScanBox)
            m_services.focusScanBox();
        return true;
    }
    m_model.setNumberText(QString());
    return false;
}

// ---- the referenced sale ----------------------------------------------------------------------

QString RetailReturn::referencedSale() const
{
    const BillRowSet &h = m_model.header();
    return h.rowCount() > 0 && h.hasColumn(S("ID_XSD")) ? h.text(S("ID_XSD")).trimmed() : QString();
}

bool RetailReturn::referenceSale(const QString &saleId)
{
    const QString id = saleId.trimmed();
    if (!m_model.isOpen() || m_model.isAudited() || id.isEmpty())
        return false;
    if (FormDM->GlobalSettings.Limit_XSD) {
        try {
            // The query filters on ID_XSD alone, so any row of XTD_ZB naming the sale blocks a
            // second return, whatever that return's state. A failed query refuses too, as the rule
            // could not be checked.
            if (m_model.connection().scalar(S("select count(*) from XTD_ZB where ID_XSD=?"), {id}).toInt() > 0) {
                prompter().warn(QStringLiteral("该销售单已退货，不能重复退货！"), kCaption);
                return false;
            }
        } catch (const Db::Error &e) {
            prompter().error(e.message());
            return false;
        }
    }
    return m_return->copyFromSale(id);
}

QString RetailReturn::saleOfReceipt(const QString &receipt)
{
    InsuranceModule *m = DMForm::InsuranceModuleOf(FormDM->GlobalSettings.YBInterfaceType.trimmed());
    // YB_JSXX is not searched until the insurer's module exists and has accepted the receipt.
    if (!m || !m->RefundCheck(receipt.trimmed()))
        return {};
    QString sale;
    try {
        Db::Connection &db = m_model.connection();
        sale = db.scalar(db.dialect().limit(S("select DJID from YB_JSXX where SettlementNumber=?"), 1), {receipt.trimmed()})
                   .toString()
                   .trimmed();
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return {};
    }
    if (sale.isEmpty())
        prompter().warn(QStringLiteral("单号不存在！"), kCaption);
    return sale;
}

bool RetailReturn::warehouseEntered(int row, const QString &code, bool pickList)
{
    BillRowSet &lines = m_model.lines();
    if (row < 0 || row >= lines.rowCount() || m_model.isAudited())
        return false;
    // CheckFilled() is true when the field is empty. The drug is required because the shelf lookup
    // below depends on it.
    if (BLL_2::CheckFilled(lines.value(row, S("YPBM")).toString(), QStringLiteral("药品编码")))
        return false;
    const QString department = m_return->stockDepartment();
    QString chosen = code.trimmed(), name;
    // A typed code counts only if it belongs to the stock department and is enabled. Otherwise
    // name stays empty and the pick-list opens with the typed code still in chosen, so a mistyped
    // code leads to a choice, not an error.
    if (!pickList && !chosen.isEmpty()) {
        try {
            name = m_model.connection()
                       .scalar(S("select MC from BM_CK where BM=? and BMBM=? and QY_FLAG=?"), {chosen, department, S("T")})
                       .toString()
                       .trimmed();
        } catch (const Db::Error &e) {
            prompter().error(e.message());
            return false;
        }
    }
    if (name.isEmpty() && (!m_services.chooseWarehouse || !m_services.chooseWarehouse(chosen, name)))
        return false;
    // Code, name and shelf are set together, and only after a warehouse was settled on; a
    // cancelled pick-list leaves the line as it was.
    lines.setValue(row, S("CKBM"), chosen);
    lines.setValue(row, S("CKMC"), name);
    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(department, chosen, lines.value(row, S("YPBM")).toString(),
                                                        lines.value(row, S("SCPH")).toString(), QString(), 3));
    return true;
}

// ---- checks -------------------------------------------------------------------------------------

QDateTime RetailReturn::commitTimeAndSummary()
{
    // The line check right after the header check fills the summary from the counter's template:
    // both read in one statement. A failed read leaves each to its own.
    // The save's state check too. On the server the refund split's method list (the split the
    // counter's refund makes: of kCounter, over the referenced sale, with insurance) goes in the
    // same round trip.
    if (FormDM->MainConnection.kind() == Db::Kind::PostgreSQL && m_services.assignSettlement)
        m_refundMethods = SettlementSplit::queueMethods(m_model, kCounter, referencedSale(), true);
    // This read is the round trip that carries the method list queued above, so the queueing has
    // to come first. The callback hands the bill's state columns, starting at index first, to the
    // model for the save.
    const auto row = DMForm::ReadTimeAndSummary(FormDM->MainConnection, S("XTD_POS"), {}, {}, m_model.stateItems(),
                                                [this](const Db::RawRow &r, int first) { m_model.holdState(r, first); });
    if (!row)
        return DMForm::ServerNow();
    m_return->takeSummaryName(row->summary);
    return DMForm::ServerNowFrom(row->now);
}

bool RetailReturn::checkHeader()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return false;
    // An audited return passes untouched: date, term and note type below must not be rewritten on
    // it.
    if (m_model.isAudited())
        return true;
    try {
        // One time for the whole commit: its checks and its save's.
        Db::Connection &db = m_model.connection();
        // The first check of a commit stores the time and the check made by the save reuses it, so
        // both write the same RQ. Outside a commit m_commitTime is invalid and the time is read
        // afresh.
        QDateTime now = m_commitTime;
        if (!now.isValid())
            now = m_committing && &db == &FormDM->MainConnection ? commitTimeAndSummary() : ServerTime(db);
        if (m_committing)
            m_commitTime = now;
        h.setValue(0, S("RQ"), now);
    } catch (const Db::Error &) {
    }
    const QDate day = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // Counts FKQX days from the work day, not from RQ: 7 gives midnight seven days later, and an
    // empty term counts as 0 and gives the work day itself.
    h.setValue(0, S("FKQZ"), QDateTime(day.addDays(h.value(0, S("FKQX")).toInt()), QTime()));
    h.setValue(0, S("PJLX"), S("0"));
    static const std::pair<const char *, const char *> required[] = {{"DWBM", "客户"}, {"BMBM", "部门"}, {"JBRBM", "营业员"}};
    // Stops at the first empty field, in this order, and moves the focus there, so the user is
    // asked for one field at a time.
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), QString::fromUtf8(caption))) {
            if (m_services.focusField)
                m_services.focusField(S(field));
            return false;
        }
    return true;
}

bool RetailReturn::commitQuestions()
{
    // True refuses the audit. With XJS at 0, answering no ends it here; answering yes, or any
    // other amount, goes on to the card check.
    if (Decimal::fromVariant(m_model.header().value(0, S("XJS"))).isZero()
        && !prompter().askYesNo(QStringLiteral("您确信[本次现付]为零吗？"), QStringLiteral("提示")))
        return true;
    return m_return->cardRefused();
}

// ---- commit ---------------------------------------------------------------------------------------

bool RetailReturn::assignSettlement()
{
    if (!m_model.isOpen() || !m_services.assignSettlement)
        return false;
    return m_services.assignSettlement(*this);
}

bool RetailReturn::commit()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    try {
        if (DMForm::LacksBillRight(kCounter, S("OK")))
            return false;
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // Must be set before checkHeader(), which only then uses the combined read and keeps its time.
    m_committing = true;
    // Runs on every way out, early refusals included. Left behind, the time, held state or line
    // check of this commit would be applied to a later bill.
    const auto untilReturn = qScopeGuard([this] {
        m_committing = m_linesChecked = false;
        m_commitTime = QDateTime();
        m_refundMethods.reset();
        m_model.holdNoState();
        m_return->takeSummaryName(std::nullopt);
    });
    if (!checkHeader() || m_return->counterLinesRefused())
        return false;
    // The audit's save checks the lines again only where one changed since.
    m_linesChecked = true;
    // The split works on the amounts owed, so the lines are totalled first. If it is not
    // confirmed, the commit ends before the audit is started.
    m_return->recalcTotals();
    if (!assignSettlement())
        return false;
    if (!m_model.audit())
        return false;
    // Printing comes before newBill(), because printBill() reads the model's current header and
    // lines. Neither result is used: the return is audited by now, so commit() reports true even
    // if nothing was printed.
    if (m_settings.printAfterAudit)
        printBill();
    newBill();
    return true;
}

bool RetailReturn::reverse(const QString &vendor, const QString &saleId)
{
    InsuranceModule *m = DMForm::InsuranceModuleOf(vendor);
    if (!m) {
        prompter().warn(QStringLiteral("没有安装[") + vendor + QStringLiteral("]医保接口！"), kCaption);
        return false;
    }
    return m->RefundReturn(m_model.insurance(), m_model.header(), m_model.lines(), saleId);
}

void RetailReturn::reverseInsurance(const BillPosting &p)
{
    // Cleared first, so that afterAudit() cannot act on the result of an earlier bill.
    m_reversed = false;
    BillRowSet &insurance = p.bill.insurance();
    const QString number = p.bill.billId();
    const QString sale = referencedSale();
    const QString vendor = FormDM->GlobalSettings.YBInterfaceType.trimmed();
    const bool hasRecord = insurance.isOpen() && insurance.rowCount() > 0;
    // The posting's writes still queued for the commit are sent before the call out (and its
    // refusal): one that fails stops the audit before the insurer is asked.
    if (vendor == kYilianzhong && sale.isEmpty()) {
        p.db.sendDeferred();
        prompter().warn(QStringLiteral("退货时必须参考销售出库单！"), kCaption);
        // The user has just seen the reason, so the error carries no text; it is thrown to stop
        // the posting.
        throw Db::Error(QString());
    }
    // 易联众's reversal is the upload of the return, made once even with an insurance record.
    if (vendor != kYilianzhong && (sale.isEmpty() || !hasRecord))
        return;
    // An earlier audit that failed after the insurer reversed has recorded it: not again.
    if (hasRecord && insurance.text(S("Status")) == QLatin1String("1"))
        return;
    // For 银海 an empty BusinessSequence means no call. The record is still marked as done below, as
    // it is for vendors outside the list.
    const bool calls = ReversesInAudit(vendor) && !(vendor == kYinhai && insurance.text(S("BusinessSequence")).isEmpty());
    if (calls) {
        p.db.sendDeferred();
        if (!reverse(vendor, sale))
            throw Db::Error(QString());
        // Set before the record is written, so a failure in that write or later in the audit still
        // reaches afterAudit() as a reversal made. Without a record there is no row to mark, and
        // it stays false.
        m_reversed = hasRecord;
    }
    if (hasRecord) {
        insurance.setValue(0, S("SettlementDate"), ServerTime(p.db));
        insurance.setValue(0, S("Status"), S("1"));
        insurance.write(p.db, kKind, number);
    }
}

void RetailReturn::afterAudit(bool done)
{
    // Read and cleared at once, so one reversal is handled once. Only a failed audit after a
    // successful reversal goes on: a posted one has already saved Status 1 with the bill.
    const bool reversed = m_reversed;
    m_reversed = false;
    if (done || !reversed)
        return;
    // The insurer has reversed the sale but the audit was rolled back: the return keeps the
    // reversal on its record, so its next audit does not ask the insurer again.
    const QString number = m_model.billId();
    try {
        // The audit's own write of Status was rolled back with it, hence a separate transaction.
        // After it, the next audit finds Status 1 in reverseInsurance() and returns before the
        // call.
        Db::Connection &db = m_model.connection();
        Db::Transaction tx(db);
        db.exec(S("update YB_JSXX set Status=?,SettlementDate=? where DJLX=? and DJID=?"),
                {S("1"), ServerTime(db), kKind, number});
        tx.commit();
    } catch (const Db::Error &e) {
        const QString message = QStringLiteral("审核失败，但医保退费已完成，且未能记录，请在医保系统中核对退货单[") + number
                                + QStringLiteral("]！") + e.message();
        // Logged as well as shown: the insurer has paid back but no record says so, and the return
        // has to be compared by hand using its number.
        DMForm::WriteOperationLog(message);
        prompter().error(message);
        return;
    }
    m_model.setNumberText(QString());
    // Reads the return again, so the model no longer works with the insurance record from before
    // the update.
    m_model.openNumber(number);
}

// ---- print ----------------------------------------------------------------------------------------

QByteArray RetailReturn::DefaultTemplate()
{
    QFile file(S(":/retail/templates/XTD_POS.jcf"));
    // The resource is kept as UTF-8 and converted to GBK here; if it cannot be opened the result
    // is an empty array.
    return file.open(QIODevice::ReadOnly) ? Gbk::encode(QString::fromUtf8(file.readAll())) : QByteArray();
}

void RetailReturn::RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kCounter, DefaultTemplate());
}

bool RetailReturn::printBill()
{
    PrintFormats::Resolution format;
    try {
        format = DMForm::ResolveBillPrintFormat(kCounter);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // Without a resolved format nothing is printed and false is returned, with no message.
    if (format.fileName.isEmpty())
        return false;
    // Plain receipt formats are printed here from header and lines, in the format's number of
    // copies; report templates go to the print hook of the bill kind, and without such a hook the
    // result is false.
    if (!format.isReportTemplate())
        return DMForm::PrintReceiptCopies(format.fileName, m_model.header(), m_model.lines(), format.copies());
    return m_model.kind().print && m_model.kind().print(m_model);
}
