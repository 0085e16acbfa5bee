/*
 * Turns the sales outbound bill into a counter sale. Kind() takes the base kind and replaces or
 * wraps its callbacks; a callback finds the RetailSale among the model's children and hands the
 * work to it. commit() drives a sale: rights, header and line checks, payment split, then the
 * model's audit, with the next bill opened at the end. What was done at the insurer or the coupon
 * service during posting is remembered in the m_settled fields and m_consumedCoupon, so that
 * undoRemote() can take it back or report it when the posting fails. Values read early in a
 * commit, such as the time and the passed line check, are reused by its later checks and dropped
 * on return.
 */
#include "RetailSale.h"

#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "CashDrawer.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "Gbk.h"
#include "InsuranceSwitchboard.h"
#include "OperationLog.h"
#include "PrintFormats.h"
#include "ReceiptPrinter.h"
#include "ReportVariables.h"
#include "Rights.h"
#include "Rounding.h"
#include "SaleSourceLines.h"
#include "SalesPosting.h"
#include "WxCard.h"

#include <QFile>
#include <QScopeGuard>

namespace {

// kKind goes with the bill's data, to the insurer and the summary read; kCounter is the rights
// key, the ini section and the print format. Exchanging them would put the counter under the other
// bill's rights.
const QString kKind = QStringLiteral("XSD");
const QString kCounter = QStringLiteral("XSD_POS");
const QString kCaption = BLL_2::kCheckCaption; // "提示："

// Latin-1 decoding fits ASCII literals alone. Chinese text has to go through QStringLiteral, or
// through fromUtf8 as the captions in checkHeader() do.
QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }

// The vendors whose settlement belongs to the commit; the others have settled in the payment
// split. Each settles through its module of the insurance switchboard.
bool SettlesInCommit(const QString &vendor)
{
    // The match is exact, so settleRemote() trims the configured vendor name before asking.
    static const QStringList vendors{QStringLiteral("中软"),       QStringLiteral("浙大网新"),   QStringLiteral("东软(重庆)"),
                                     QStringLiteral("东软(兵团)"), QStringLiteral("东软(赤峰)"), QStringLiteral("万达"),
                                     QStringLiteral("哈工大"),     QStringLiteral("中国医疗保障信息平台")};
    return vendors.contains(vendor);
}

// This vendor's settlement also gives back a visit number and a business sequence, which
// settleRemote() stores with the insurance record.
const QString kNational = QStringLiteral("中国医疗保障信息平台");
const QString kReversedTrade = QStringLiteral("2102");

} // namespace

// ---- settings ---------------------------------------------------------------------------------

RetailSale::Settings RetailSale::Settings::read()
{
    Settings s;
    // With no ini loaded the struct's defaults stand: sound on, the other switches declared here
    // off.
    if (!FormDM->DefaultIni)
        return s;
    const IniFile &ini = *FormDM->DefaultIni;
    s.readShared(ini, kCounter);
    s.sound = ini.ReadBool(kCounter, S("Sound"), true);
    s.searchFast = ini.ReadBool(kCounter, S("SearchFast"), false);
    s.openDrawer = ini.ReadBool(S("POS"), S("QX"), false);
    s.printReceipt = ini.ReadBool(S("POS"), S("DY"), false);
    s.generatePrescription = ini.ReadBool(S("GSP"), S("GenerateCFD_QT"), false);
    return s;
}

// The sale type and the last-price switch come from m_sale, which holds their current state, and
// not from m_settings, which holds what was read at the start. The [POS] and [GSP] switches are
// read by this class but not written back.
void RetailSale::writeSettings() const
{
    if (!FormDM->DefaultIni)
        return;
    IniFile &ini = *FormDM->DefaultIni;
    ini.WriteString(kCounter, S("LX"), m_sale->saleType());
    ini.WriteBool(kCounter, S("DJ"), m_sale->lastCustomerPrices());
    ini.WriteBool(kCounter, S("Sound"), m_settings.sound);
    ini.WriteBool(kCounter, S("SearchFast"), m_settings.searchFast);
}

// ---- the kind ---------------------------------------------------------------------------------

BillKind RetailSale::Kind()
{
    // The callbacks set here capture no RetailSale; they look it up through of() at call time.
    // They must therefore cope with null, since the kind exists before the sale is attached to a
    // model.
    BillKind k = SalesOutbound::Kind();
    k.rightsKey = kCounter;
    k.auditWord = QStringLiteral("落单");
    k.auditSuccessPrompt = false;
    k.approvalCentre = false;
    // The base callback is copied before its slot is overwritten and captured by value, because k
    // is a local. Calling k.headerDefaults from inside its replacement would call the replacement
    // again.
    const auto saleOpened = k.headerDefaults;
    // beforeOpen() runs first so that the base defaults find department and clerk already in the
    // header; opened() runs last so that its sale type and PJLX win over what the base sets.
    k.headerDefaults = [saleOpened](BillModel &m) {
        RetailSale *r = of(m);
        if (r)
            r->beforeOpen();
        if (saleOpened)
            saleOpened(m);
        if (r)
            r->opened();
    };
    const auto saleAfterOpen = k.afterOpen;
    // Here opened() also meets bills that are not new. Its isNew() test keeps their LX and PJLX as
    // they are, and what remains is remembering the department.
    k.afterOpen = [saleAfterOpen](BillModel &m) {
        if (saleAfterOpen)
            saleAfterOpen(m);
        if (RetailSale *r = of(m))
            r->opened();
    };
    // True means the save is refused, the opposite sense of checkHeader(), hence the negation. The
    // header goes first because it sets the bill date that the line check's validity is compared
    // with.
    k.checkSave = [](BillModel &m) {
        RetailSale *r = of(m);
        if (!r)
            return false;
        if (!r->checkHeader())
            return true;
        // The line check made in commit() counts just for its own bill date. Lines checked for 31
        // May do not pass for a header now dated 1 June, and linesIncomplete(1) walks them again.
        const bool checked = r->m_linesChecked && r->m_linesCheckedOn == Db::toDateTime(m.header().value(0, S("RQ"))).date();
        return (!checked && r->sale().linesIncomplete(1)) || r->sale().settlementRefused();
    };
    k.checkAuditSave = nullptr;
    k.questionsBeforeSave = true;
    // True stops the action here too. With audit false nothing is asked and the action goes on.
    k.checkAudit = [](BillModel &m, bool audit) {
        RetailSale *r = of(m);
        return r && audit && r->commitQuestions();
    };
    k.post = [](const BillPosting &p) {
        RetailSale *r = of(p.bill);
        // A model without a RetailSale posts with default options and generates no prescription.
        SalesPosting::Options options = r ? r->sale().postingOptions() : SalesPosting::Options{};
        options.generatePrescription = r && r->m_settings.generatePrescription;
        // Confirmations count when they are noted for this very action. Clearing first keeps keys
        // that came along with postingOptions() from passing as answers.
        options.confirmed.clear();
        for (const QString &key : p.bill.actionNotes().value(S("confirmed")).toStringList())
            options.confirmed.insert(key);
        options.vouchers = SalesPosting::VouchersOf(p.bill.settlements());
        SalesPosting(p.db, options).post(p.bill.header(), p.bill.lines(), p.audit);
    };
    k.postRemote = [](const BillPosting &p) {
        if (RetailSale *r = of(p.bill))
            r->settleRemote(p);
    };
    const auto saleAfterPosting = k.afterPosting;
    // The order matters: undoing and confirming both read the remembered settlement, so the fields
    // are cleared at the very end. Left filled, they would make a later failed sale reverse the
    // settlement of this one.
    k.afterPosting = [saleAfterPosting](BillModel &m, bool audit, bool done) {
        RetailSale *r = of(m);
        if (r && !done)
            r->undoRemote();
        // The status "0" confirms a settlement once the sale is posted; undoRemote() sends "-1"
        // for the same number when it is not. Vendors that do not confirm settlements are not
        // called.
        if (r && done && !r->m_settledVendor.isEmpty() && !r->m_settledNumber.isEmpty())
            if (InsuranceModule *insurer = DMForm::InsuranceModuleOf(r->m_settledVendor); insurer && insurer->ConfirmsSettlement())
                insurer->ConfirmSettlement(r->m_settledNumber, S("0"));
        if (saleAfterPosting)
            saleAfterPosting(m, audit, done);
        if (r) {
            r->m_settledVendor.clear();
            r->m_settledNumber.clear();
            r->m_settledMessage.clear();
            r->m_consumedCoupon.clear();
        }
    };
    return k;
}

// Searching direct children finds the sale because the constructor parents it to the model. The
// result is null when none has been attached.
RetailSale *RetailSale::of(BillModel &model)
{
    return model.findChild<RetailSale *>(QString(), Qt::FindDirectChildrenOnly);
}

// The model as parent owns this object and makes it findable for of(). m_settings is initialised
// last but before the body, so the body can already pass its values on to the sale.
RetailSale::RetailSale(BillModel &model, SalesOutbound::Services saleServices, Services services)
    : QObject(&model), m_model(model), m_sale(new SalesOutbound(model, std::move(saleServices))),
      m_services(std::move(services)), m_settings(Settings::read())
{
    SalesOutbound::CounterMode mode;
    mode.on = true;
    mode.fastSearch = m_settings.searchFast;
    mode.accumulateScans = m_settings.accumulate;
    m_sale->setCounterMode(mode);
    // An operator without this right starts with the sale's own type, whatever the ini holds.
    if (!DMForm::LacksOtherRight(false, S("CanUsePFJ")))
        m_sale->setSaleType(m_settings.saleType);
    // Both the setting and the right are needed; a stored "on" has no effect for an operator who
    // lacks the right.
    m_sale->setLastCustomerPrices(m_settings.lastPrice && !DMForm::LacksOtherRight(false, S("SJTZ")));
    // A line changed after the check in commit(), for instance while the payment split is open,
    // makes the save check the lines again.
    OnCounterLinesChanged(this, model, [this] { m_linesChecked = false; });
}

// ---- opening ------------------------------------------------------------------------------------

void RetailSale::beforeOpen()
{
    // The department chosen earlier on this screen comes before the one in the header, and the
    // operator's own is used just when both are empty. With 02 remembered and the operator in 01,
    // the next bill opens in 02.
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return;
    if (!m_department.isEmpty())
        h.setValue(0, S("BMBM"), m_department);
    else if (h.text(S("BMBM")).isEmpty())
        h.setValue(0, S("BMBM"), FormDM->SessionOperator.Department);
    SetCounterClerk(m_model, m_settings.clerkEachBill);
}

void RetailSale::opened()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return;
    if (m_model.isNew()) {
        h.setValue(0, S("LX"), m_sale->saleType());
        h.setValue(0, S("PJLX"), S("0"));
    }
    const QString department = h.text(S("BMBM")).trimmed();
    // An audited bill leaves the remembered department alone, so looking at an old sale of another
    // department does not move the next bills there.
    if (!department.isEmpty() && !m_model.isAudited())
        m_department = department;
}

// False has two meanings: the numbered bill could not be opened, or automatic numbers are off and
// the number box was just emptied. hold() and commit() ignore the result, as their own bill is
// already written by then.
bool RetailSale::newBill()
{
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

// ---- prescription ---------------------------------------------------------------------------------

bool RetailSale::takeOverPrescription(const PrescriptionChoice &choice)
{
    // Works in two stages. The ephedrine checks come first and can refuse; after them the header
    // is filled, the prescription lines are exchanged and the markup is applied.
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    if (!m_model.isOpen() || m_model.isAudited() || choice.number.trimmed().isEmpty())
        return false;
    // CheckFilled() answers true when the field is empty, so this refuses a bill without a
    // department.
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门")))
        return false;
    Db::Connection &db = m_model.connection();
    static const QString ephedrine = QStringLiteral("含麻黄碱类复方制剂");
    const Decimal limit = Decimal::fromInt(2);
    // Read before the markup is reset below. applyMarkup() needs it together with `kept` for the
    // lines that were on the bill beforehand.
    const Decimal previousMarkup = m_sale->markup();
    QSet<QString> kept; // XH of the lines kept from before
    try {
        const Db::Rows restricted =
            db.select(S("select C.YPMC,C.JLDW,C.ZL from CFD_MX C,BM_YP Y where C.ID=? and Y.BM=C.YPBM and Y.TSFL=?"),
                      {choice.number, ephedrine});
        for (const Db::Row &r : restricted) {
            // The buyer is registered when the header has no identity card yet. Once the card is
            // filled, further restricted drugs of the prescription do not ask again.
            if (h.text(S("SFZH")).trimmed().isEmpty()) {
                const QString notice = QStringLiteral("[") + r.text(S("YPMC")) + QStringLiteral("]属于含麻黄碱等特殊复方制剂，限购")
                                       + S("2") + r.text(S("JLDW")) + QStringLiteral("。");
                SalesOutbound::Buyer buyer;
                const auto &registerBuyer = m_sale->services().registerBuyer;
                if (!registerBuyer || !registerBuyer(h.text(S("DWBM")), notice, 1, buyer))
                    return false;
                h.setValue(0, S("DWMC"), buyer.name);
                h.setValue(0, S("SFZH"), buyer.identityCard);
                h.setValue(0, S("LXDH"), buyer.telephone);
            }
            const Decimal today = SalesOutbound::EphedrineBoughtToday(db, h.text(S("SFZH")));
            const Decimal prescribed = Decimal::fromVariant(r.value(S("ZL")));
            // Reaching the limit is allowed, passing it is not. With 1 bought today a prescribed 1
            // gives 2 and passes, while a prescribed 2 gives 3 and is refused.
            if (prescribed + today > limit) {
                prompter().warn(SalesOutbound::LimitMessage(r.text(S("YPMC")), r.text(S("JLDW")), true, limit, today, prescribed),
                                kCaption);
                return false;
            }
        }
        const auto employee = [&db](const QString &name) {
            // A blank name skips the query and yields an empty row, which leaves the certificate
            // fields null below.
            return name.trimmed().isEmpty() ? Db::Row() : db.first(S("select SFZH,GJBM from BM_YG where MC=?"), {name.trimmed()});
        };
        const Db::Row doctor = employee(choice.doctor), pharmacist = employee(choice.pharmacist);
        h.setValue(0, S("doctor_certtype"), S("1"));
        h.setValue(0, S("doctor_certno"), doctor.has(S("SFZH")) ? doctor.value(S("SFZH")) : QVariant());
        h.setValue(0, S("doctor_name"), choice.doctor);
        h.setValue(0, S("pharmacist_certtype"), S("1"));
        h.setValue(0, S("pharmacist_certno"), pharmacist.has(S("SFZH")) ? pharmacist.value(S("SFZH")) : QVariant());
        h.setValue(0, S("pharmacist_certnumber"), pharmacist.has(S("GJBM")) ? pharmacist.value(S("GJBM")) : QVariant());
        h.setValue(0, S("pharmacist_name"), choice.pharmacist);
        // From here the patient's data replace those of a buyer registered above, the identity
        // card included.
        h.setValue(0, S("DWMC"), choice.patient);
        h.setValue(0, S("LXDZ"), choice.address);
        h.setValue(0, S("LXDH"), choice.telephone);
        h.setValue(0, S("SFZH"), choice.identityCard);
        h.setValue(0, S("ID_CFD"), choice.number);
        // The prescription's lines enter without a markup; it comes once on every line below.
        m_sale->setMarkup(Decimal());

        // Walking from the last row up keeps the indexes of the rows still to be visited valid
        // after a removal.
        for (int row = lines.rowCount() - 1; row >= 0; --row)
            if (lines.value(row, S("YPLX")).toString().contains(QStringLiteral("处方药")))
                m_model.removeLine(row);
        // Collected after the removal and before the prescribed drugs enter, so the set holds just
        // the earlier lines that have a drug.
        for (int row = 0; row < lines.rowCount(); ++row)
            if (!lines.value(row, S("YPBM")).toString().isEmpty())
                kept.insert(lines.value(row, S("XH")).toString());
        const Db::Rows prescribed = db.select(S("select YPBM,ZL from CFD_MX where ID=? order by NB"), {choice.number});
        for (const Db::Row &p : prescribed) {
            // An empty last line is filled before a new one is appended, so no gap opens between
            // the kept lines and the prescribed ones.
            int row = lines.rowCount() - 1;
            if (row < 0 || !lines.value(row, S("YPBM")).toString().isEmpty())
                row = m_model.appendLine();
            if (row < 0)
                break;
            // The look-up takes no row argument, so the target line has to be current before it is
            // called. A drug that fails the look-up is skipped and the others still enter.
            lines.setCurrentRow(row);
            if (!m_sale->lookupDrug(p.text(S("YPBM")), DrugEntry::PickList))
                continue;
            const Decimal quantity = Decimal::fromVariant(p.value(S("ZL")));
            if (quantity > Decimal())
                m_sale->enterQuantity(lines.currentRow(), quantity);
        }
    } catch (const Db::Error &e) {
        m_sale->setMarkup(choice.markup);
        prompter().error(e.message());
        return false;
    }
    // Every line, those kept from before too, takes the markup on the price it has.
    m_sale->setMarkup(choice.markup);
    SaleSourceLines(*m_sale).applyMarkup(previousMarkup, kept);
    m_model.recalcTotals();
    return true;
}

// ---- checks and save --------------------------------------------------------------------------

QDateTime RetailSale::commitTimeAndSummary()
{
    // The line check right after the header check fills the summary from the template, and the
    // save's header check asks the settlement method's kind: all read in one round trip. A
    // failed read leaves each to its own.
    const QString method = m_model.header().text(S("JSFSBM"));
    // The save's state check too.
    const auto row = DMForm::ReadTimeAndSummary(FormDM->MainConnection, kKind, S("(select LX from BM_JSFS where BM=?)"), {method},
                                                m_model.stateItems(),
                                                [this](const Db::RawRow &r, int first) { m_model.holdState(r, first); });
    // Without the joint read the summary and the settlement kind are not handed over, and just the
    // time is fetched.
    if (!row)
        return DMForm::ServerNow();
    const QDateTime now = DMForm::ServerNowFrom(row->now);
    m_sale->takeSummaryName(row->summary);
    // The kind travels with the method it was read for, since the payment split may still change
    // the bill's method.
    m_sale->takeSettlementKind(std::pair{method, int(row->extra)});
    return now;
}

// Besides checking, this writes the bill date, the end of the collection period and PJLX into the
// header. An audited bill passes untouched; an empty header fails.
bool RetailSale::checkHeader()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return false;
    if (m_model.isAudited())
        return true;
    try {
        // A counter committing on its own connection asks its own server for the time.
        Db::Connection &db = m_model.connection();
        // Inside a commit the first check finds no time and reads one; the save's check finds it
        // here and gives the bill the same date.
        QDateTime now = m_commitTime;
        if (!now.isValid()) {
            if (m_committing && &db == &FormDM->MainConnection)
                now = commitTimeAndSummary();
            else
                now = &db == &FormDM->MainConnection ? DMForm::ServerNow() : Db::toDateTime(db.scalar(S("select ") + db.dialect().now()));
            // Outside a commit the time is not kept, so a hold is dated afresh at each check.
            if (m_committing)
                m_commitTime = now;
        }
        // When the time cannot be read, the catch below keeps the date the bill already has and
        // the check goes on.
        h.setValue(0, S("RQ"), now);
    } catch (const Db::Error &) {
    }
    const QDate day = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // The period counts from the work date and ends at midnight at the start of its last day: 10
    // May with 30 days gives 9 June. An empty SKQX counts as 0 days.
    h.setValue(0, S("SKQZ"), QDateTime(day.addDays(h.value(0, S("SKQX")).toInt()), QTime()));
    h.setValue(0, S("PJLX"), S("0"));
    static const std::pair<const char *, const char *> required[] = {{"DWBM", "客户"}, {"BMBM", "部门"}, {"JBRBM", "营业员"}};
    // The first empty field ends the check, so the cashier gets one message at a time and the
    // focus goes to that field.
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), QString::fromUtf8(caption))) {
            if (m_sale->services().focusField)
                m_sale->services().focusField(S(field));
            return false;
        }
    return true;
}

bool RetailSale::hold()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    // A hold that could not be written stays on the bill, so nothing the cashier entered is lost.
    if (!m_model.save(true))
        return false;
    newBill();
    return true;
}

// ---- commit ---------------------------------------------------------------------------------------

bool RetailSale::takePayment()
{
    // Without a payment service there is nothing to confirm, so commit() stops here.
    if (!m_model.isOpen() || !m_services.takePayment)
        return false;
    return m_services.takePayment(*this);
}

// True stops the commit. A margin below the minimum merely informs; arrears stop it without the
// right, and with the right unless the cashier answers yes.
bool RetailSale::commitQuestions()
{
    BillRowSet &h = m_model.header();
    const double lowest = FormDM->GlobalSettings.profit_rate;
    const Decimal amount = dec(h, 0, "ZJE");
    // The positive amount also keeps the division below away from zero and from negative totals.
    if (lowest > 0 && amount > Decimal()) {
        // A profit of 30 on an amount of 200 gives 15.00 percent, which brings the message when
        // the minimum is 18.
        const double margin = DMForm::RoundTo(2, QString(), (dec(h, 0, "ZML") / amount).toDouble() * 100);
        if (margin < lowest)
            prompter().inform(QStringLiteral("此单低于系统设置的最低利润率！"), kCaption);
    }
    if (dec(h, 0, "WJS") > Decimal()) {
        if (DMForm::LacksOtherRight(false, S("POS_AllowArrears"))) {
            prompter().warn(QStringLiteral("有欠款，不能销售！"), kCaption);
            return true;
        }
        if (!prompter().askYesNo(QStringLiteral("有欠款，您确信要落单吗？"), QStringLiteral("提示")))
            return true;
    }
    return m_sale->auditQuestions(true);
}

bool RetailSale::commit()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return false;
    try {
        // The rights are asked before anything is changed; a failed query is shown and counts as a
        // refusal.
        if (DMForm::LacksBillRight(kCounter, S("OK")))
            return false;
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    m_committing = true;
    // Runs on each way out, success included. Without it the next bill would take this one's time,
    // line check and summary.
    const auto untilReturn = qScopeGuard([this] {
        m_committing = m_linesChecked = false;
        m_commitTime = QDateTime();
        m_model.holdNoState();
        m_sale->takeSummaryName(std::nullopt);
        m_sale->takeSettlementKind(std::nullopt);
    });
    // The header check has to come first: it sets the bill date noted two lines below and, on the
    // main connection, fetches the summary for the line check.
    if (!checkHeader() || m_sale->linesIncomplete(1))
        return false;
    // Set before the payment split opens, so that a line change made there can still clear it.
    m_linesChecked = true;
    m_linesCheckedOn = Db::toDateTime(m_model.header().value(0, S("RQ"))).date();
    if (!takePayment())
        return false;
    if (!m_model.audit())
        return false;
    const BillRowSet &h = m_model.header();
    // Due, received and change are read here, and the receipt is printed below, because newBill()
    // replaces the header they come from.
    m_previous = {dec(h, 0, "YJS").toDouble(), dec(h, 0, "SK").toDouble(), dec(h, 0, "ZL").toDouble()};
    if (m_settings.openDrawer)
        DMForm::OpenCashDrawer();
    // The result is ignored: the sale is already committed, and a failed print must not make it
    // look refused.
    if (m_settings.printReceipt)
        printReceipt();
    newBill();
    return true;
}

// Runs while the posting's transaction is open, and throwing Db::Error is how it refuses the
// commit. What it remembers in the fields is what undoRemote() works from.
void RetailSale::settleRemote(const BillPosting &p)
{
    // The posting's writes still queued for the commit are sent before each call out (and its
    // refusal): one that fails stops the commit before the insurer or the card service is asked.
    BillRowSet &h = p.bill.header();
    BillRowSet &insurance = p.bill.insurance();
    const QString vendor = FormDM->GlobalSettings.YBInterfaceType.trimmed();
    if (insurance.isOpen() && insurance.rowCount() > 0 && SettlesInCommit(vendor)) {
        p.db.sendDeferred();
        InsuranceModule *m = DMForm::InsuranceModuleOf(vendor);
        if (!m) {
            prompter().warn(QStringLiteral("没有安装[") + vendor + QStringLiteral("]医保接口！"), kCaption);
            // The error carries no text because the warning above has already told the cashier the
            // reason.
            throw Db::Error(QString());
        }
        TSettlementIds ids;
        // The visit of the pre-settlement, which the 哈工大 settlement names.
        ids.VisitNumber = insurance.value(0, S("VisitNumber")).toString();
        if (!m->Settle(h, p.bill.lines(), ids)) {
            // A settlement message that went out may have settled at the insurer all the same.
            if (m->CanReverse() && !ids.MessageId.isEmpty())
                m->ReverseSettlement(ids.MessageId, kReversedTrade);
            throw Db::Error(QString());
        }
        // Remembered as soon as the insurer has settled and before the writes below, which can
        // still fail and must then find something to undo.
        m_settledVendor = vendor;
        m_settledNumber = ids.SettlementNumber;
        m_settledMessage = ids.MessageId;
        insurance.setValue(0, S("SettlementDate"), Db::toDateTime(p.db.scalar(S("select ") + p.db.dialect().now())));
        insurance.setValue(0, S("Status"), S("1"));
        insurance.setValue(0, S("SettlementNumber"), ids.SettlementNumber);
        if (vendor == kNational) {
            insurance.setValue(0, S("VisitNumber"), ids.VisitNumber);
            insurance.setValue(0, S("BusinessSequence"), ids.BusinessSequence);
        }
        // Written on the posting's connection, so the insurance record stands or falls with the
        // bill.
        insurance.write(p.db, kKind, h.text(S("ID")));
    } else if (vendor == QStringLiteral("易联众") && !(insurance.isOpen() && insurance.rowCount() > 0)) {
        // A sale paid without the insurer is reported at its commit; a paid one was at the split.
        p.db.sendDeferred();
        if (!DMForm::UploadBillToInsurance(kKind, h, p.bill.lines()))
            throw Db::Error(QString());
    }
    // The WeChat coupon goes last: once written off it cannot be given back.
    QString coupon;
    const BillRowSet &rows = p.bill.settlements();
    // A coupon row has type 4, an amount other than zero and a number in HM. Other payment rows
    // ask nothing of the coupon service.
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.value(row, S("LX")).toInt() == 4 && !dec(rows, row, "JSJE").isZero() && !rows.value(row, S("HM")).toString().trimmed().isEmpty())
            coupon = rows.value(row, S("HM")).toString().trimmed();
    if (!coupon.isEmpty()) {
        p.db.sendDeferred(); // the insurance record's write too
        const bool consumed = m_services.consumeCoupon ? m_services.consumeCoupon(coupon) : WxCard::ConsumeCoupon(coupon);
        if (!consumed)
            throw Db::Error(QString());
        // Noted at once, so that a commit failing after this point can name the coupon that is
        // already used.
        m_consumedCoupon = coupon;
    }
}

// Called when the posting failed, and does nothing if no other system was reached. A used coupon
// can just be reported. A settlement is taken back by a "-1" confirmation where the vendor
// confirms settlements, otherwise by reversing its message, and if that does not succeed the
// cashier is told to deal with it in the insurer's system.
void RetailSale::undoRemote()
{
    // Only the final commit can fail after the write-off, and the service cannot give it back.
    if (!m_consumedCoupon.isEmpty()) {
        const QString message = QStringLiteral("落单失败，但微信卡券[") + m_consumedCoupon + QStringLiteral("]已核销！");
        DMForm::WriteOperationLog(message);
        prompter().error(message);
        m_consumedCoupon.clear();
    }
    if (m_settledVendor.isEmpty())
        return;
    InsuranceModule *m = DMForm::InsuranceModuleOf(m_settledVendor);
    // A vendor that confirms its settlements takes back the one of a rolled-back sale that way.
    if (m && m->ConfirmsSettlement() && !m_settledNumber.isEmpty()) {
        m->ConfirmSettlement(m_settledNumber, S("-1"));
        m_settledVendor.clear();
        return;
    }
    // The tests run left to right, so a missing module or message number counts as not reversed
    // without any call being made.
    const bool reversed = m && m->CanReverse() && !m_settledMessage.isEmpty()
                          && m->ReverseSettlement(m_settledMessage, kReversedTrade);
    if (!reversed) {
        const QString message = QStringLiteral("落单失败，但医保结算[") + m_settledNumber
                                + QStringLiteral("]未能冲正，请在医保系统中处理！");
        DMForm::WriteOperationLog(message);
        prompter().error(message);
    }
    m_settledVendor.clear();
}

// ---- receipt ----------------------------------------------------------------------------------

QByteArray RetailSale::DefaultTemplate()
{
    // The resource is kept as UTF-8 and encoded here. If it cannot be opened the template is
    // empty.
    QFile file(S(":/retail/templates/XSD_POS.jcf"));
    return file.open(QIODevice::ReadOnly) ? Gbk::encode(QString::fromUtf8(file.readAll())) : QByteArray();
}

void RetailSale::RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kCounter, DefaultTemplate());
}

bool RetailSale::printReceipt()
{
    PrintFormats::Resolution format;
    try {
        format = DMForm::ResolveBillPrintFormat(kCounter);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // Without a format file, or with a report template, the bill's own printing takes over; other
    // formats go to the receipt printer with their number of copies.
    if (format.fileName.isEmpty() || format.isReportTemplate())
        return m_model.print();
    return DMForm::PrintReceiptCopies(format.fileName, m_model.header(), m_model.lines(), format.copies());
}
