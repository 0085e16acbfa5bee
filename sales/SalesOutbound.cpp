/*
 * Works a sales outbound bill on top of a BillModel: Kind() gives the bill frame its callbacks,
 * which find the SalesOutbound child of the model through of() and hand the work to it. A typed
 * code, scan or pick goes through lookupDrug, which reads the drug, fills a line, places a batch
 * and prices it; recalcTotals then derives costs, margins, header sums and the amount due.
 * m_suspended keeps recalcTotals out while lines are half written, so code that sets it has to
 * clear it and recalculate afterwards. The stock department, price column and discount basis are
 * shared by the pricing methods and have to be current before a line is priced. At an audit,
 * auditQuestions leaves the confirmed keys in the model's action notes, where the posting callback
 * picks them up.
 */
#include "SalesOutbound.h"
#include "BillDepartment.h"

#include "ApiService.h"
#include "BarcodeBoxEntry.h"
#include "BillState.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DrugTextIndex.h"
#include "GspGates.h"
#include "InsuranceSwitchboard.h"
#include "CardPassword.h"
#include "NumberEntry.h"
#include "OperationLog.h"
#include "PrintFormats.h"
#include "ReportPrinter.h"
#include "ReportPrintFormats.h"
#include "NumberFormat.h"
#include "Rights.h"
#include "ReportVariables.h"
#include "Rounding.h"
#include "Sms.h"

#include <utility>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kKind = QStringLiteral("XSD");
const QString kCaption = BLL_2::kCheckCaption; // "提示："
const QString kEphedrine = QStringLiteral("含麻黄碱类复方制剂");

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// A column the row does not have gives an empty QVariant, which colText turns into an empty
// string. Rows from different statements can therefore go through the same code, and readCustomer
// can be handed the empty row of a partner that was not found.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}
QString colText(const Db::Row &row, const char *name) { return col(row, name).toString().trimmed(); }
QDate BillDay(BillModel &model) { return Db::toDateTime(model.header().value(0, S("RQ"))).date(); }
Decimal colDec(const Db::Row &row, const char *name) { return Decimal::fromVariant(col(row, name)); }

QString cell(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }
Decimal dec(const RowSet &set, int row, const char *field) { return Decimal::fromVariant(set.value(row, S(field))); }
void put(RowSet &set, int row, const char *field, Decimal d) { set.setValue(row, S(field), d.toDouble()); }

int quantityDecimals() { return FormDM->GlobalSettings.QuantityDecimals; }
// Unlike the quantity and points decimals, a setting of 0 or less counts as not set and becomes 4:
// a setting of 2 gives 2, a setting of 0 gives 4.
int priceDecimals() { return FormDM->GlobalSettings.PriceDecimals > 0 ? FormDM->GlobalSettings.PriceDecimals : 4; }
int pointsDecimals() { return FormDM->GlobalSettings.PointsDecimals; }

// The sales-line column that receives the base price (SJ_GZFS; "DJ" for anything else).
QString priceEntryColumn()
{
    // The setting is trimmed and put in upper case before the comparison, so " dj_hs " gives
    // DJ_HS, while an empty or unknown value gives DJ. The result is used as a column name by
    // priceNewLine and repriceLine, which is why it is held to these four.
    const QString c = FormDM->GlobalSettings.SJ_GZFS.trimmed().toUpper();
    static const QStringList allowed{S("DJ"), S("DJ_HS"), S("YJ"), S("YJ_HS")};
    return allowed.contains(c) ? c : S("DJ");
}

double doses(const BillRowSet &h)
{
    // The number of doses is at least 1: a missing header row, an empty FS and a value such as 0.5
    // all count as 1. It multiplies the quantity of one dose, so XS 3 with FS 2 makes SL 6, and a
    // zero here would empty the quantities of the whole bill.
    const double fs = h.rowCount() > 0 ? h.value(0, S("FS")).toDouble() : 1;
    return fs >= 1 ? fs : 1;
}

QString numberText(double v) { return DMForm::GeneralFloatText(v); }

} // namespace

// ---- the kind -------------------------------------------------------------------------------

BillKind SalesOutbound::Kind()
{
    // The callbacks capture nothing and look up the SalesOutbound of the model they are given, so
    // they hold no pointer that could outlive a bill. The check callbacks answer true to refuse;
    // on a model without a SalesOutbound child they answer false and refuse nothing.
    BillKind k;
    k.code = kKind;
    k.caption = QStringLiteral("销售出库单");
    k.hasSettlement = true;
    k.hasInsurance = true;
    k.approvalCentre = true;
    k.priceSide = PriceChain::Side::Sales;
    // No source reference: an order is delivered over as many bills as it takes, and the order's
    // picker here lists referenced orders too.
    k.headerDefaults = [](BillModel &m) {
        if (SalesOutbound *s = of(m))
            s->opened();
    };
    // New and stored bills share one entry point; opened() tells them apart with isNew().
    k.afterOpen = k.headerDefaults;
    k.lineDefaults = [](BillModel &m, int row) {
        // With GspCheck off a new line starts with its three check columns already filled with 合格.
        // With it on they stay empty, and linesIncomplete(1) then asks for them in review mode
        // before the audit.
        if (!FormDM->GlobalSettings.GspCheck) {
            BillRowSet &lines = m.lines();
            for (const char *c : {"BZQK", "ZLZK", "FHJL"})
                lines.setValue(row, S(c), QStringLiteral("合格"));
            if (FormDM->WorkDate.isValid())
                lines.setValue(row, S("FHRQ"), QDateTime(FormDM->WorkDate, QTime()));
        }
    };
    ForwardEditHooks<SalesOutbound>(k, {&SalesOutbound::headerText, &SalesOutbound::headerChanged, &SalesOutbound::lineText,
                              &SalesOutbound::lineChanged, &SalesOutbound::recalcTotals});
    k.checkSave = [](BillModel &m) {
        SalesOutbound *s = of(m);
        // The checks run in this order and stop at the first refusal, so the operator gets one
        // message at a time. linesIncomplete also removes lines without a drug and renumbers the
        // rest, and settlementRefused comes last because it writes the stored-value sum and the
        // points into the header of a bill that is otherwise complete.
        return s && (s->headerIncomplete() || s->linesIncomplete(0) || s->settlementRefused());
    };
    k.checkAuditSave = [](BillModel &m) {
        SalesOutbound *s = of(m);
        // Mode 1 repeats the line checks of the save and adds the expiry date and, in review mode,
        // the three check columns.
        return s && s->linesIncomplete(1);
    };
    k.checkAudit = [](BillModel &m, bool audit) {
        SalesOutbound *s = of(m);
        return s && s->auditQuestions(audit);
    };
    k.guardWithPosting = true; // the posting starts with its stock statements
    k.post = [](const BillPosting &p) {
        SalesOutbound *s = of(p.bill);
        SalesPosting::Options options = s ? s->postingOptions() : SalesPosting::Options{};
        // Only the questions answered yes for this action may count as confirmed, so the set is
        // emptied and filled from the action notes that auditQuestions wrote. A key left over from
        // an earlier action would let its question pass unasked.
        options.confirmed.clear();
        for (const QString &key : p.bill.actionNotes().value(S("confirmed")).toStringList())
            options.confirmed.insert(key);
        options.vouchers = SalesPosting::VouchersOf(p.bill.settlements());
        SalesPosting posting(p.db, options);
        posting.post(p.bill.header(), p.bill.lines(), p.audit);
        // The posting may have changed the prescription defaults it was given; they are kept here
        // so that postingOptions() hands them to the next posting.
        if (s)
            s->m_prescriptionDefaults = posting.options().prescriptionDefaults;
    };
    k.printsAnyTemplate = [](BillModel &m) {
        SalesOutbound *s = of(m);
        return s && s->m_classPrint;
    };
    k.print = [](BillModel &m) {
        SalesOutbound *s = of(m);
        // Without a printDocument service nothing is printed, by category or otherwise, and the
        // answer is false.
        if (!s || !s->m_services.printDocument)
            return false;
        if (s->m_classPrint)
            return s->printByCategory();
        bool preview = false;
        const Report::Document document = s->layout(&preview);
        // The preview prints from its own window; only a direct print says it is done.
        return s->m_services.printDocument(document, preview) && !preview;
    };
    k.exportLines = [](BillModel &m) {
        SalesOutbound *s = of(m);
        if (s && s->m_services.exportLines)
            s->m_services.exportLines(FormDM->GlobalSettings.DWMC + m.kind().caption);
    };
    // After the transaction: the member hears of an audited purchase, and the online store
    // follows every posting, committed or rolled back.
    k.afterPosting = [](BillModel &m, bool audit, bool done) {
        SalesOutbound *s = of(m);
        if (!s)
            return;
        if (audit && done && s->m_member)
            s->purchaseNotice();
        ApiService::SyncStockOfDrugs(m.lines(), s->m_stockDepartment);
    };
    return k;
}

SalesOutbound *SalesOutbound::of(BillModel &model)
{
    // Finds the object because the constructor passes the model as its QObject parent, which also
    // makes the model delete it. The search is limited to direct children, so an object deeper in
    // the tree is not taken for this bill's own. The result is null when the model has no such
    // child, and callers have to test for it.
    return model.findChild<SalesOutbound *>(QString(), Qt::FindDirectChildrenOnly);
}

SalesOutbound::SalesOutbound(BillModel &model, Services services)
    : QObject(&model), m_model(model), m_services(std::move(services))
{
    if (FormDM->DefaultIni) {
        const IniFile &ini = *FormDM->DefaultIni;
        setInvoiceKind(ini.ReadInteger(kKind, S("PJLX"), 0));
        m_saleType = ini.ReadString(kKind, S("LX"), QStringLiteral("零售")).trimmed();
        m_lastPrices = ini.ReadBool(kKind, S("DJ"), false);
        m_classPrint = ini.ReadBool(kKind, S("FL"), false);
    }
    // An operator without the CanUsePFJ right gets 零售 whatever the settings file holds, and so
    // does an empty entry. writeSettings later stores the sale type in force, not the one that was
    // read.
    if (m_saleType.isEmpty() || DMForm::LacksOtherRight(false, S("CanUsePFJ")))
        m_saleType = QStringLiteral("零售");
    if (FormDM->DefaultIni)
        m_generatePrescription = FormDM->DefaultIni->ReadBool(S("GSP"), S("GenerateCFD_HT"), false);

}

void SalesOutbound::writeSettings() const
{
    // Writes the same four keys that the constructor reads from the section of this bill kind, so
    // a key renamed in one place has to be renamed in the other. GenerateCFD_HT is read from the
    // GSP section and is not written back here.
    if (!FormDM->DefaultIni)
        return;
    IniFile &ini = *FormDM->DefaultIni;
    ini.WriteInteger(kKind, S("PJLX"), m_invoiceKind);
    ini.WriteString(kKind, S("LX"), m_saleType);
    ini.WriteBool(kKind, S("DJ"), m_lastPrices);
    ini.WriteBool(kKind, S("FL"), m_classPrint);
}

void SalesOutbound::setLastCustomerPrices(bool on)
{
    m_lastPrices = on;
    // Applying the bill's own customer again is how the switch reaches lines that are already
    // there, as applyCustomer ends in repriceLines. It does everything else a customer change does
    // too: the card read is forgotten, and on a wholesale bill department and salesman are taken
    // from the partner again. On a closed or audited bill the switch is merely remembered.
    if (m_model.isOpen() && !m_model.isAudited())
        applyCustomer(m_model.header().text(S("DWBM")), false);
}

SalesPosting::Options SalesOutbound::postingOptions() const
{
    SalesPosting::Options o;
    o.auditWord = m_model.kind().auditWord;
    // The right is asked again for each posting, so the options reflect the operator's rights at
    // that moment rather than when the bill was opened.
    o.canLowPrice = !DMForm::LacksOtherRight(false, S("CanLowPrice"));
    o.generatePrescription = m_generatePrescription;
    o.prescriptionDefaults = m_prescriptionDefaults;
    // The stock department goes together with the BMBM it was read for, both set at the same
    // moment by departmentChanged. The stock code alone would not show which department of the
    // header it belongs to.
    o.heldDepartment = m_stockDepartmentOf;
    o.heldStockDepartment = m_stockDepartment;
    return o;
}

void SalesOutbound::purchaseNotice()
{
    // The wholesale bill sends the web notice when it is switched on and the text message
    // otherwise; the counter sends the text message after the notice in either case.
    const bool notice = FormDM->GlobalSettings.msgXf;
    // Runs from afterPosting, when the audit has already been committed and could not be undone
    // from here. For this reason a failure of the database, the web service or the text message
    // ends in the catch below without a word to the operator.
    try {
        // Without either message the member's row is not read.
        if (!notice && !SMS::SendsPurchaseSms())
            return;
        const BillRowSet &h = m_model.header();
        const Db::Row member = m_model.connection().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))});
        if (member.count() == 0)
            return;
        if (notice)
            ApiService::SendPurchaseNotice(h, member);
        if (!notice || m_counter.on)
            SMS::BuildPurchaseSms(member, m_memberCard, h.value(0, S("BCJF")).toDouble(), h.value(0, S("ZJE")).toDouble());
    } catch (const std::exception &) {
        // The member's messages never stand in the way of the bill.
    }
}

// The batches of `drug` (only `batch` when given) a sale may take on the bill date: a batch
// with a shelf life that expired before that day is left out, as the batch pick-list refuses it,
// and so is a stopped batch.
static QList<BatchAllocation::Batch> Sellable(BillModel &model, QList<BatchAllocation::Batch> batches)
{
    // The comparison is strict: a batch that expires on the bill day itself can still be sold, one
    // that expired the day before is dropped. A batch with a shelf life of 0 or without a valid
    // expiry date passes. A bill without a valid date is judged by today. The list is taken by
    // value, so the caller's own list keeps its entries.
    const QDate date = Db::toDateTime(model.header().value(0, S("RQ"))).date();
    const QDate day = date.isValid() ? date : QDate::currentDate();
    batches.removeIf([&day](const BatchAllocation::Batch &b) {
        return b.shelfLife > 0 && b.expires.isValid() && b.expires.date() < day;
    });
    return batches;
}

static QList<BatchAllocation::Batch> SellableBatches(BillModel &model, const QString &department, const QString &drug,
                                                    const QString &batch = {})
{
    return Sellable(model, BatchAllocation::SaleCandidates(model.connection(), department, drug, batch));
}

// ---- opening --------------------------------------------------------------------------------

void SalesOutbound::opened()
{
    // The same object goes on from one bill to the next, so whatever belonged to the last one is
    // cleared first: the remembered warehouse, the balances, the card, the markup and the list of
    // settlement methods. A value left standing would slip into the new bill, for instance the
    // markup of another prescription into its prices.
    BillRowSet &h = m_model.header();
    m_lastWarehouseCode.clear();
    m_lastWarehouseName.clear();
    m_balances = {};
    m_memberCard.clear();
    m_markup = Decimal();
    m_settlementMethods.reset();
    // This has to come before the customer: it reads the whole-store discount of the stock
    // department, which resolveHeaderDiscount combines with the customer's own discount in both
    // branches below.
    departmentChanged();
    if (m_model.isNew()) {
        h.setValue(0, S("ZDZK"), 100);
        h.setValue(0, S("FS"), 1);
        h.setValue(0, S("LX"), m_saleType);
        h.setValue(0, S("PJLX"), QString::number(m_invoiceKind));
        h.setValue(0, S("JQH"), FormDM->SessionOperator.MachineName);
        if (h.text(S("JSFSBM")).isEmpty())
            h.setValue(0, S("JSFSBM"), FormDM->GlobalSettings.JSFS);
        m_discountBasis = Decimal::fromInt(100);
        // The default customer is applied as not typed, so a code that finds nobody falls back to
        // the walk-in customer instead of stopping a new bill with a warning.
        applyCustomer(DefaultCustomer(m_model.connection()), false);
        // After the customer, because applyCustomer may have switched a member with an advance to
        // the stored-value method. The settlement rows are built here for the method that stands
        // in the end.
        if (!h.text(S("JSFSBM")).isEmpty())
            settlementMethodChanged(false);
        if (m_model.lines().rowCount() == 0)
            m_model.appendLine();
    } else {
        bool ok = false;
        // Only 0, 1 and 2 are accepted from the stored bill. An empty field, other text or a
        // number such as 5 gives 0.
        const int kind = h.text(S("PJLX")).toInt(&ok);
        m_invoiceKind = ok && kind >= 0 && kind <= 2 ? kind : 0;
        m_discountBasis = Decimal::fromVariant(h.value(0, S("ZDZK")));
        const QString prescription = h.text(S("ID_CFD")).trimmed();
        if (!prescription.isEmpty()) {
            try {
                // The markup of the prescription is applied by priceNewLine to lines added later.
                // If it cannot be read it stays at zero and the bill still opens.
                m_markup = Decimal::fromVariant(m_model.connection().scalar(S("select BL from CFD_ZB where ID=?"), {prescription}));
            } catch (const Db::Error &) {
            }
        }
        try {
            // A stored bill reads the partner's data without applyCustomer, which would overwrite
            // the name, telephone, department and salesman saved with the bill and price its lines
            // again.
            readCustomer(m_model.connection().first(S("select * from BM_WLDW where BM=?"), {h.text(S("DWBM"))}));
        } catch (const Db::Error &) {
        }
        resolveHeaderDiscount();
        // An unaudited bill that was stored with a method but without settlement rows gets them
        // now. Rows that exist are left alone, as building them again would lose the amounts on
        // them.
        if (m_model.settlements().rowCount() == 0 && !h.text(S("JSFSBM")).isEmpty() && !m_model.isAudited())
            settlementMethodChanged(false);
    }
    if (m_model.priceChain())
        m_model.priceChain()->setRatio(doses(h));
}

QString SalesOutbound::DefaultCustomer(Db::Connection &db)
{
    // The operator's own default customer comes first, then the general setting. A failed read
    // counts as no default of their own. The result may still be empty; applyCustomer then takes
    // the walk-in customer.
    QString customer;
    try {
        customer = db.scalar(S("select MRKH from BM_YG where BM=?"), {FormDM->SessionOperator.Code}).toString().trimmed();
    } catch (const Db::Error &) {
    }
    if (customer.isEmpty())
        customer = FormDM->GlobalSettings.DEFAULT_KH;
    return customer;
}

void SalesOutbound::readCustomer(const Db::Row &c)
{
    // Everything known of the customer is replaced, also when the row is empty: the flags become
    // false, the texts empty and the balances 0. Without that a partner who was not found would
    // keep the member rights and the advance of the one before.
    m_balances = {};
    m_customerScope = colText(c, "JYFW");
    m_member = c.count() > 0 && c.integer(S("DWLX")) == 3;
    m_doublePoints = colText(c, "SB_FLAG") == QLatin1String("T");
    m_levelCode = colText(c, "HYJB");
    m_memberDiscount = colText(c, "SYZK");
    m_memberPriceCaption = colText(c, "SYJG");
    if (c.count() == 0)
        return;
    m_balances.advance = c.number(S("YUSYE"));
    m_balances.receivable = c.number(S("YINSYE"));
    m_balances.payable = c.number(S("YINFYE"));
}

// ---- header ---------------------------------------------------------------------------------

QString SalesOutbound::walkInCustomer()
{
    // The enabled state is not asked here: the lowest code with DWLX 4 is taken. When there is
    // none, 40001 is inserted and logged, so later calls find it. An empty result means a database
    // error that the operator has already been shown.
    try {
        const Db::Rows found = m_model.connection().select(m_model.connection().dialect().limit(S("select BM from BM_WLDW where DWLX=4 order by BM"), 1));
        if (!found.empty())
            return found.front().text(S("BM"));
        m_model.connection().exec(S("insert into BM_WLDW(BM,MC,JP,LLBM,DWLX,QY_FLAG) values(?,?,?,?,?,?)"),
                  {S("40001"), QStringLiteral("零散客户"), S("LSKH"), FormDM->SessionOperator.Department, 4, S("T")});
        DMForm::WriteOperationLog(QStringLiteral("新增零散客户[40001]"));
        return S("40001");
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return {};
    }
}

double SalesOutbound::memberPoints() const
{
    const QString customer = m_model.header().rowCount() > 0 ? m_model.header().text(QStringLiteral("DWBM")) : QString();
    if (!m_member || customer.isEmpty())
        return 0;
    // Read from the database at each call, not kept by readCustomer, so the figure is the one
    // stored at this moment. A database error is not caught here and reaches the caller. Customers
    // who are not members have 0 points without a read.
    const Db::Row row = m_model.connection().first(QStringLiteral("select SYJF from BM_WLDW where BM=?"), {customer});
    return row.count() > 0 ? row.value(QStringLiteral("SYJF")).toDouble() : 0;
}

bool SalesOutbound::memberCardEntered(const QString &memberCode, const QString &card)
{
    if (memberCode.trimmed().isEmpty() || !m_model.isOpen() || m_model.isAudited())
        return false;
    if (!applyCustomer(memberCode.trimmed(), false))
        return false;
    // The card has to be stored after applyCustomer, which clears m_memberCard at its start so
    // that one customer's card is not used for the next.
    m_memberCard = card.trimmed();
    return true;
}

bool SalesOutbound::applyCustomer(const QString &rawText, bool typed)
{
    // The header is not touched until every refusal is past: the search, the blocked-buyer check
    // and the overdue question all come before the first setValue, so false leaves the customer
    // fields as they were. The member card, however, is forgotten as soon as the method starts on
    // a bill with a header row.
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0)
        return false;
    const QString value = rawText.trimmed();
    m_memberCard.clear();
    // A new customer of the counter: the insured person read for the last one is not theirs.
    if (m_counter.on)
        CurrentInsuredPerson.PersonCode.clear();
    const Db::Dialect &d = m_model.connection().dialect();
    Db::Rows found;
    try {
        if (!value.isEmpty()) {
            // The brackets hold the alternatives together, so that the enabled flag and the
            // department scope apply to all of them. The parameters have to be added in the order
            // of their question marks: the code, the three patterns, the flag, then the scope's
            // values. For a typed 12 the patterns are %12%; escapeLike keeps a percent sign typed
            // by the operator from acting as a wildcard. A text that was not typed has to be the
            // exact code.
            QString sql = S("select * from BM_WLDW where (BM=?");
            Db::Params params{value};
            if (typed) {
                const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
                sql += S(" or ") + d.likeCaseless(S("JP")) + S(" or ") + d.likeCaseless(S("DH")) + S(" or ")
                       + d.likeCaseless(S("SJ"));
                params << pattern << pattern << pattern;
            }
            sql += S(") and QY_FLAG=?");
            params << S("T");
            // An operator without the SEE_ALL_HY right finds only partners whose LLBM lies within
            // the department scope; the walk-in customer below is read without this limit.
            if (DMForm::LacksOtherRight(false, S("SEE_ALL_HY"))) {
                const ScopeClause scope = DMForm::DepartmentScopeClause(S("LLBM"), S("and"));
                sql += scope.clause;
                for (const QVariant &v : scope.params)
                    params << v;
            }
            found = m_model.connection().select(sql + S(" order by BM"), params);
        }
        if (found.empty()) {
            // A typed text that finds nobody is the operator's mistake and goes back to the field.
            // A code set by the program falls back to the walk-in customer, so that the bill does
            // not stay without one.
            if (typed) {
                prompter().warn(QStringLiteral("无符合条件的客户！"), kCaption);
                if (m_services.focusField)
                    m_services.focusField(S("DWBM"));
                return false;
            }
            const QString walkIn = walkInCustomer();
            if (walkIn.isEmpty())
                return false;
            found = m_model.connection().select(S("select * from BM_WLDW where BM=?"), {walkIn});
            if (found.empty())
                return false;
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    size_t chosen = 0;
    if (found.size() > 1) {
        // Starts as true, so a chooser that leaves the flag alone counts as cancelled. A cancelled
        // choice still applies a customer: the index returned if it is within the list, otherwise
        // the first match. Cancelling only moves the focus back to the field after a typed entry.
        bool cancelled = true;
        const int index = m_services.choosePartnerMatch ? m_services.choosePartnerMatch(found, cancelled) : 0;
        if (index >= 0 && size_t(index) < found.size())
            chosen = size_t(index);
        if (cancelled && typed && m_services.focusField)
            m_services.focusField(S("DWBM"));
    }
    const Db::Row &partner = found[chosen];
    const QString code = partner.text(S("BM"));
    const int kind = partner.integer(S("DWLX"));
    // Partners of kind 4, which is the kind walkInCustomer looks for and creates, skip both the
    // block and the overdue question.
    if (kind < 4) {
        const QDate date = Db::toDateTime(h.value(0, S("RQ"))).date();
        if (DMForm::BuyerBlocked(code, kind, date))
            return false;
        if (m_services.confirmOverdue && !m_services.confirmOverdue(code, partner.text(S("MC"))))
            return false;
    }
    readCustomer(partner);
    h.setValue(0, S("DWBM"), code);
    h.setValue(0, S("DWMC"), partner.text(S("MC")));
    h.setValue(0, S("LXDH"), col(partner, "DH"));
    // The counter keeps the department and salesman it already has; a wholesale bill takes them
    // from the partner and falls back to the operator's own.
    if (!m_counter.on) {
        QString department = colText(partner, "LLBM");
        if (department.isEmpty())
            department = FormDM->SessionOperator.Department;
        if (!department.isEmpty() && department != h.text(S("BMBM"))) {
            h.setValue(0, S("BMBM"), department);
            // Called by hand because the department was written with setValue. It empties JBRBM
            // and JBRMC along with switching the stock department, so the salesman has to be
            // written after it, as happens below.
            headerChanged(S("BMBM"));
        }
        QString salesman = colText(partner, "LLR");
        if (salesman.isEmpty())
            salesman = FormDM->SessionOperator.Code;
        h.setValue(0, S("JBRBM"), salesman);
        h.setValue(0, S("JBRMC"), DMForm::EmployeeName(salesman));
    }
    h.setValue(0, S("SKQX"), col(partner, "XYTS"));
    // A member with an advance pays from the stored-value card.
    if (m_member && m_balances.advance != 0 && !m_model.isAudited()) {
        try {
            const Db::Rows card = m_model.connection().select(m_model.connection().dialect().limit(S("select BM from BM_JSFS where LX=2 and QY_FLAG=? order by BM"), 1), {S("T")});
            // If the bill already uses this method nothing is done, because
            // settlementMethodChanged removes the settlement rows and builds them anew.
            if (!card.empty() && card.front().text(S("BM")) != h.text(S("JSFSBM"))) {
                h.setValue(0, S("JSFSBM"), card.front().text(S("BM")));
                settlementMethodChanged(false);
            }
        } catch (const Db::Error &) {
        }
    }
    // Has to precede the repricing: repriceLine takes the price column and the discount basis from
    // the members set here, and with the former customer's values it would give the former
    // customer's prices.
    resolveHeaderDiscount();
    if (m_model.lines().isOpen() && m_model.lines().rowCount() > 0)
        repriceLines();
    return true;
}

void SalesOutbound::resolveHeaderDiscount()
{
    SalesPricing::Customer c;
    c.member = m_member;
    c.memberDiscount = Decimal::fromVariant(m_memberDiscount);
    c.priceCaption = m_memberPriceCaption;
    // The discount of the member's level is read only when a whole-store promotion is in force,
    // that is below 100 percent or for members only, and the member has a level. Otherwise the
    // candidate keeps its default and the query is saved.
    if (m_member && (m_wholeStore.percentage < Decimal::fromInt(100) || m_wholeStore.membersOnly) && !m_levelCode.isEmpty())
        c.levelDiscount = Decimal::fromDouble(BLL_2::MemberLevelDiscount(m_levelCode));
    const SalesPricing::HeaderDiscount d = SalesPricing::ResolveHeaderDiscount(c, m_wholeStore, m_saleType);
    m_discountBasis = d.basis;
    m_priceColumn = d.priceColumn;
}

void SalesOutbound::readWholeStore()
{
    // Starts from no promotion and a multiplier of 1, and each early return leaves it that way:
    // promotion switched off, department not listed, wrong day. A failed read leaves it so as
    // well. The stock department has to be known before this runs.
    m_wholeStore = {};
    m_pointsMultiplier = 1;
    try {
        const Db::Row o = m_model.connection().first(S("select QCDZ_QY,SYBM,SYRQ1,SYRQ2,QCDZ_BL,QCDZ_VIP,QCDZ_JFBS from GG_XTBL"));
        if (o.count() == 0 || colText(o, "QCDZ_QY") != QLatin1String("T"))
            return;
        // The list holds each code in single quotes, and the quotes belong to the search:
        // department 01 looks for '01' and so does not match an entry '0101'.
        if (!colText(o, "SYBM").contains(QLatin1Char('\'') + m_stockDepartment + QLatin1Char('\'')))
            return;
        const QDate day = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
        // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0 and leaves the
        // other days as they are. The day matches if its digit occurs in SYRQ1 or its day of the
        // month is in the comma list SYRQ2. The list is wrapped in commas so that day 1 does not
        // match 11 or 21.
        const QString weekday = QString::number(day.dayOfWeek() % 7);
        const bool onDay = colText(o, "SYRQ1").contains(weekday)
                           || (QLatin1Char(',') + colText(o, "SYRQ2") + QLatin1Char(','))
                                  .contains(QLatin1Char(',') + QString::number(day.day()) + QLatin1Char(','));
        if (!onDay)
            return;
        const Decimal percentage = colDec(o, "QCDZ_BL");
        // A percentage of 0 or less would give the goods away, so it counts as 100, no discount.
        // The points multiplier is treated alike and falls back to 1.
        m_wholeStore.percentage = percentage > Decimal() ? percentage : Decimal::fromInt(100);
        m_wholeStore.membersOnly = colText(o, "QCDZ_VIP") == QLatin1String("T");
        const double multiplier = o.number(S("QCDZ_JFBS"));
        m_pointsMultiplier = multiplier > 0 ? multiplier : 1;
    } catch (const Db::Error &) {
    }
}

void SalesOutbound::departmentChanged()
{
    m_promotions.clear();
    const BillDepartment d = ReadBillDepartment(m_model, true);
    m_stockDepartment = d.stockCode;
    // The department is remembered beside the stock code it led to, for postingOptions.
    m_stockDepartmentOf = m_model.header().rowCount() > 0 ? m_model.header().text(S("BMBM")) : QString();
    m_defaultWarehouseCode = d.warehouse.code;
    m_defaultWarehouseName = d.warehouse.name;
    if (m_stockDepartment.isEmpty())
        return;
    // readWholeStore looks for m_stockDepartment in the promotion's list of departments, so the
    // assignment above has to come first.
    readWholeStore();
    readPromotions();
}

void SalesOutbound::settlementMethodChanged(bool byUser)
{
    int kind = 0;
    if (!SettlementRowsOfMethod(m_model, kind))
        return;
    BillRowSet &h = m_model.header();
    // Methods of a kind other than 0 do not give change, and headerText refuses a larger amount
    // for them. A sum entered under the former method is therefore cut down: SK 100 with 87.50 due
    // becomes 87.50. receivedChanged then puts the amount on the first of the new rows.
    if (byUser && kind != 0 && dec(h, 0, "SK") > dec(h, 0, "YJS"))
        h.setValue(0, S("SK"), h.value(0, S("YJS")));
    receivedChanged();
}

bool SalesOutbound::SettlementRowsOfMethod(BillModel &model, int &kind)
{
    // Kind 9 divides the payment over several methods, so it gets one row for each enabled method
    // except those of kind 9 themselves; a method of another kind gets a single row. `kind`
    // reports which case it was. False means that the rows were not rebuilt: no header row, an
    // audited bill, a closed row set, no method or a database error.
    BillRowSet &h = model.header();
    BillRowSet &rows = model.settlements();
    if (h.rowCount() == 0 || model.isAudited() || !rows.isOpen())
        return false;
    const QString method = h.text(S("JSFSBM")).trimmed();
    if (method.isEmpty())
        return false;
    Db::Rows methods;
    kind = 0;
    try {
        const Db::Rows chosen = model.connection().select(S("select * from BM_JSFS where BM=?"), {method});
        h.setValue(0, S("JSFSMC"), chosen.empty() ? QString() : chosen.front().text(S("MC")));
        kind = chosen.empty() ? 0 : chosen.front().integer(S("LX"));
        if (kind == 9) {
            for (const Db::Row &m : model.connection().select(S("select * from BM_JSFS where QY_FLAG=? order by BM"), {S("T")}))
                if (m.integer(S("LX")) != 9)
                    methods.push_back(m);
        } else {
            methods = chosen;
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // The methods are read before the old rows go, so a failed read leaves the rows standing. A
    // method code that does not exist passes with an empty name, kind 0 and no rows at all. The
    // new rows carry no amounts until receivedChanged fills them.
    rows.removeAllRows();
    int xh = 0;
    for (const Db::Row &m : methods) {
        const int row = rows.appendRow();
        rows.setValue(row, S("ID"), model.billId());
        rows.setValue(row, S("XH"), ++xh);
        for (const char *c : {"BM", "MC", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC", "LX"})
            rows.setValue(row, S(c), col(m, c));
    }
    return true;
}

void SalesOutbound::setWholeDiscount(const QString &text)
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return;
    double value = 0;
    // Text that is not a number gives 100, which is no discount. The value goes through edit so
    // that it reaches headerChanged, which then discounts the lines.
    const double discount = DMForm::TryTextToFloat(text.trimmed(), value) ? DMForm::RoundMoney(QStringLiteral("整单折扣"), value) : 100;
    h.edit(0, S("ZDZK"), discount);
}

void SalesOutbound::setDoses(const QString &text)
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return;
    double value = 0;
    // Text that is not a number and values below 1 become 1; a value such as 1.5 is kept.
    if (!DMForm::TryTextToFloat(text.trimmed(), value) || value < 1)
        value = 1;
    h.edit(0, S("FS"), value);
}

bool SalesOutbound::headerText(const QString &field, QVariant &value)
{
    // The answer tells whether the entry may be stored. False stands for two things: the entry is
    // refused, or its fields have been written here already, as with the customer, so that the raw
    // text must not overwrite them.
    if (field == QLatin1String("DWBM")) {
        applyCustomer(value.toString(), true);
        return false; // the customer's fields are set by applyCustomer
    }
    if (field == QLatin1String("SK") || field == QLatin1String("TJE") || field == QLatin1String("YJS")) {
        // Changing the deduction or the amount due needs the JETJ right; entering the amount
        // received does not.
        if (field != QLatin1String("SK") && DMForm::LacksOtherRight(false, S("JETJ")))
            return false;
        double number = 0;
        // Text is checked and rounded here: an empty entry becomes 0 and anything that is not a
        // number is refused. A value that comes as a number passes as it is.
        if (value.typeId() == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty()) {
                value = 0;
            } else if (!DMForm::TryTextToFloat(value.toString().trimmed(), number)) {
                prompter().warn(QStringLiteral("[") + (field == QLatin1String("SK") ? QStringLiteral("收款")
                                                        : field == QLatin1String("TJE") ? QStringLiteral("调减")
                                                                                        : QStringLiteral("应收"))
                                    + QStringLiteral("]的值不是有效的数字！"),
                                kCaption);
                return false;
            } else {
                value = DMForm::RoundMoney(QString(), number);
            }
        }
        if (field == QLatin1String("SK")) {
            // Kind 9 has its amounts on several rows, so the total cannot be typed in the header.
            // Other kinds apart from 0 may not exceed the amount due. With kind 0 a larger sum is
            // accepted, and receivedChanged turns the excess into change.
            const int kind = settlementKind(m_model.header().text(S("JSFSBM")));
            if (kind == 9) {
                prompter().warn(QStringLiteral("使用当前结算方式时,不能直接输入[收款金额],应在[结算金额分配]中操作！"), kCaption);
                return false;
            }
            if (kind != 0 && Decimal::fromVariant(value) > dec(m_model.header(), 0, "YJS")) {
                prompter().warn(QStringLiteral("使用当前结算方式时,[收款金额]不能大于[应收金额]！"), kCaption);
                return false;
            }
        }
        if (field == QLatin1String("YJS")) {
            BillRowSet &h = m_model.header();
            // The deduction follows from the amount typed, which keeps YJS = ZHJ - TJE, the rule
            // that amountsDue and recalcTotals work by. With a total of 100 and 95 typed, TJE
            // becomes 5. If TJE stayed as it was, the next recalculation would put the old amount
            // due back.
            h.setValue(0, S("TJE"), (dec(h, 0, "ZHJ") - Decimal::fromVariant(value)).toDouble());
        }
        return true;
    }
    return true;
}

void SalesOutbound::headerChanged(const QString &field)
{
    BillRowSet &h = m_model.header();
    if (field == QLatin1String("BMBM")) {
        departmentChanged();
        // The last picked warehouse belongs to the former stock department and must not be offered
        // for the new one. For the same reason the lines are given warehouses of the new
        // department below.
        m_lastWarehouseCode.clear();
        m_lastWarehouseName.clear();
        h.setValue(0, S("JBRBM"), QVariant());
        h.setValue(0, S("JBRMC"), QVariant());
        if (m_model.lines().isOpen() && !m_model.isAudited())
            BLL_2::AssignLineWarehouses(m_model.lines(), m_stockDepartment, m_defaultWarehouseCode, m_defaultWarehouseName);
        resolveHeaderDiscount();
    } else if (field == QLatin1String("JBRBM")) {
        h.setValue(0, S("JBRMC"), DMForm::EmployeeName(h.text(S("JBRBM"))));
    } else if (field == QLatin1String("JSFSBM")) {
        settlementMethodChanged(true);
    } else if (field == QLatin1String("ZDZK")) {
        m_discountBasis = dec(h, 0, "ZDZK");
        BillRowSet &lines = m_model.lines();
        PriceChain *chain = m_model.priceChain();
        const int keep = lines.currentRow();
        // Each CalcLinePrice works on the current line, so the loop moves the current row along,
        // and without the suspension a recalculation set off on the way would total a bill half at
        // the old discount. Lines whose DZ is not T keep their own ZK. Afterwards the operator's
        // line is made current again and the totals are formed once.
        m_suspended = true;
        for (int row = 0; row < lines.rowCount(); ++row) {
            if (cell(lines, row, "YPBM").isEmpty())
                continue;
            lines.setCurrentRow(row);
            if (cell(lines, row, "DZ") == QLatin1String("T"))
                put(lines, row, "ZK", m_discountBasis);
            chain->CalcLinePrice(S("ZK_XS"), 0, 0, 0);
        }
        m_suspended = false;
        if (keep >= 0 && keep < lines.rowCount())
            lines.setCurrentRow(keep);
        m_model.recalcTotals();
    } else if (field == QLatin1String("FS")) {
        // The quantity of one dose and the unit price stay, and the amounts follow directly from
        // them instead of through the price chain. With XS 3, DJ 1.25, RT 10 and 2 doses: SL 6, JE
        // 7.50, SE 0.75 and HJ 8.25. The chain is told the new ratio first, so that later entries
        // in a line use it too.
        const Decimal fs = Decimal::fromDouble(doses(h));
        if (m_model.priceChain())
            m_model.priceChain()->setRatio(fs.toDouble());
        BillRowSet &lines = m_model.lines();
        const int amountDecimals = FormDM->GlobalSettings.JD;
        for (int row = 0; row < lines.rowCount(); ++row) {
            if (cell(lines, row, "YPBM").isEmpty())
                continue;
            const Decimal sl = (dec(lines, row, "XS") * fs).rounded(quantityDecimals());
            const Decimal je = (dec(lines, row, "DJ") * sl).rounded(amountDecimals);
            const Decimal se = (dec(lines, row, "RT") * je / Decimal::fromInt(100)).rounded(2);
            put(lines, row, "SL", sl);
            put(lines, row, "JE", je);
            put(lines, row, "SE", se);
            put(lines, row, "HJ", (se + je).rounded(2));
        }
        m_model.recalcTotals();
    } else if (field == QLatin1String("LX")) {
        m_saleType = h.text(S("LX"));
        // The sale type takes part in choosing the price column, so the discount and column are
        // worked out again before the lines are priced. Without a customer the lines keep their
        // prices until one is applied.
        resolveHeaderDiscount();
        if (!h.text(S("DWBM")).isEmpty())
            repriceLines();
    } else if (field == QLatin1String("ZHJ") || field == QLatin1String("TJE")) {
        amountsDue(field);
    } else if (field == QLatin1String("SK")) {
        receivedChanged();
    }
}

void SalesOutbound::amountsDue(const QString &)
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return;
    // The amount due is the total less the deduction. A new amount due drops the payment already
    // entered, since it was given for another sum: with 100 received and the total rising to 120,
    // SK goes back to 0 and WJS becomes 120. Both branches end in receivedChanged, so the
    // settlement rows follow the header.
    const Decimal due = dec(h, 0, "ZHJ") - dec(h, 0, "TJE");
    if (dec(h, 0, "YJS") != due)
        put(h, 0, "YJS", due);
    if (!dec(h, 0, "SK").isZero()) {
        h.setValue(0, S("SK"), 0.0);
        receivedChanged();
    } else {
        h.setValue(0, S("XJS"), 0.0);
        h.setValue(0, S("EJS"), 0.0);
        put(h, 0, "WJS", due);
        receivedChanged();
    }
}

void SalesOutbound::receivedChanged()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return;
    const Decimal received = dec(h, 0, "SK");
    const Decimal due = dec(h, 0, "YJS");
    Decimal change = received - due;
    if (change < Decimal())
        change = Decimal();
    // With 87.50 due and 100 received the change is 12.50, XJS and EJS are 87.50 and nothing stays
    // open. With 50 received XJS is 50, WJS 37.50 and there is no change. The first condition
    // matters for a negative amount due: at -20 with nothing received the difference is 20, which
    // is not change, so the second branch books WJS -20.
    if (received > Decimal() && change > Decimal()) {
        put(h, 0, "XJS", due);
        put(h, 0, "EJS", due);
        put(h, 0, "ZL", change);
        h.setValue(0, S("WJS"), 0.0);
    } else {
        put(h, 0, "XJS", received);
        put(h, 0, "EJS", received);
        put(h, 0, "WJS", due - received);
        h.setValue(0, S("ZL"), 0.0);
        change = Decimal();
    }
    BillRowSet &rows = m_model.settlements();
    if (!rows.isOpen())
        return;
    // The whole amount on the first method, the others cleared: each value set once, so a
    // payment taken again as it stood leaves the rows unchanged and unwritten.
    for (int row = 0; row < rows.rowCount(); ++row) {
        rows.setValue(row, S("PH"), QVariant());
        rows.setValue(row, S("DXJF"), QVariant());
        if (row > 0) {
            for (const char *c : {"SK", "ZL", "JSJE"})
                rows.setValue(row, S(c), QVariant());
            continue;
        }
        put(rows, 0, "SK", received);
        put(rows, 0, "ZL", change);
        // The amount that counts for the method is what was received less the change, 87.50 in the
        // case of 100 received for 87.50. `change` was set back to zero in the second branch above
        // for the sake of this line.
        put(rows, 0, "JSJE", received - change);
    }
}

// ---- lines ----------------------------------------------------------------------------------

int SalesOutbound::lineForEntry(Entry kind)
{
    // A pick or a typed entry replaces the drug of the current line, because the operator is
    // working in it. A scan takes the current line only while it has no drug, and otherwise gets a
    // new one, so that scanning does not overwrite what was scanned before. With no current line a
    // new one is added.
    BillRowSet &lines = m_model.lines();
    int row = lines.currentRow();
    if (row < 0)
        return m_model.appendLine();
    if (kind != Entry::PickList && kind != Entry::Typed && !cell(lines, row, "YPBM").isEmpty())
        row = m_model.appendLine();
    return row;
}

bool SalesOutbound::accumulatedScan(const QString &drug, Entry kind, const QString &batch)
{
    if (!m_counter.accumulateScans || kind == Entry::PickList || kind == Entry::Typed)
        return false;
    BillRowSet &lines = m_model.lines();
    for (int row = 0; row < lines.rowCount(); ++row) {
        // Gift lines are passed over, as their quantity is set by the promotion. A scan without a
        // batch matches a line of the drug that carries no supervision code, and XS 2 becomes 3. A
        // scan with a batch needs a line of the same SCPH: if that line is coded its quantity goes
        // up by one, if not it is set to 1.
        if (cell(lines, row, "YPBM") != drug || cell(lines, row, "ZP") == QLatin1String("T"))
            continue;
        const bool coded = !cell(lines, row, "UID").isEmpty();
        if (batch.isEmpty() ? coded : cell(lines, row, "SCPH") != batch)
            continue;
        // A scanned supervision code counts its line from 1; the caller adds its code row to
        // the current line.
        const Decimal quantity = batch.isEmpty() || coded ? dec(lines, row, "XS") + Decimal::fromInt(1) : Decimal::fromInt(1);
        lines.setCurrentRow(row);
        enterQuantity(row, quantity);
        // Set once more, because enterQuantity recalculates the bill and may leave another line
        // current; traceCodeEntered adds its code to whichever line is current.
        lines.setCurrentRow(row);
        return true;
    }
    return false;
}

namespace {

// The reads a new line's price and gift promotion make of one found drug `Y.BM`, as columns of
// the look-up: read with it, at every scan (a clerk may change them between two scans).
SqlCondition LinePriceColumns(Db::Connection &db, const QString &department, const QString &priceColumn, const QDate &day)
{
    const QString value = DrugTextIndex::unplannedValue(db.kind());
    const QString time = db.kind() == Db::Kind::PostgreSQL ? S("(select cast(? as timestamp))") : S("?");
    // A column name cannot be bound as a parameter, so it is checked before it goes into the text.
    const QString column = db.dialect().checkedIdent(priceColumn);
    // SalesOutbound::LinePromotion: the department's own row before the one of all departments.
    QString sql = S(",(select P.ZPCX from YP_ZPCX P where P.YPBM=Y.BM and (P.BMBM='ALL' or P.BMBM=%1) "
                    "order by case when P.BMBM=%1 and P.BMBM<>'ALL' then 0 else 1 end limit 1) as SCAN_ZPCX")
                      .arg(value);
    // The parameters follow the placeholders as they occur in the text, and a placeholder used
    // twice needs its value twice: two departments for the gift promotion, two times and three
    // departments for the promotion price, then one department for each price column. A change to
    // the SQL has to be made in this list as well.
    Db::Params params{department, department};
    // BLL_2::PromotionPrice: the latest approved promotion of the day for the department, one
    // above it or all of them.
    sql += S(",(select M.%1 from CXD_ZB Z,CXD_MX M where Z.ID=M.ID and Z.SH='T' and M.YPBM=Y.BM "
             "and Z.SSSJ1<=%2 and Z.SSSJ2>=%2 and (substr(Z.BMBM,1,length(cast(%3 as varchar)))=%3 "
             "or substr(cast(%3 as varchar),1,length(Z.BMBM))=Z.BMBM or Z.BMBM='%') "
             "order by Z.RQ desc,Z.ID desc limit 1) as SCAN_CX")
               .arg(column, time, value);
    const QDateTime midnight = day.startOfDay();
    params << midnight << midnight << department << department << department;
    // BLL_2::DepartmentPrice: the department's price row, its empty price as 0; none, null.
    const auto departmentPrice = [&](const QString &c, const char *as) {
        // The coalesce keeps two cases apart: a price row with an empty price gives 0, no row at
        // all gives null. priceNewLine falls back to the drug's own price for null alone.
        sql += S(",(select coalesce(P.%1,0) from YP_PRICE P where P.BMBM=%2 and P.YPBM=Y.BM limit 1) as %3")
                   .arg(c, value, QLatin1String(as));
        params << department;
    };
    departmentPrice(column, "SCAN_PRICE");
    // The retail price is a column of its own only when the price column is another one;
    // priceNewLine asks for SCAN_RETAIL in just that case and otherwise uses SCAN_PRICE.
    if (priceColumn.compare(QLatin1String("LSJ"), Qt::CaseInsensitive) != 0)
        departmentPrice(S("LSJ"), "SCAN_RETAIL");
    return {sql, params};
}

} // namespace

SqlCondition SalesOutbound::DrugLookup(Db::Connection &db, const QString &stockDepartment, Entry kind, const QString &text,
                                       bool fastSearch, bool negative, const QString &priceColumn, const QDate &day,
                                       bool dictionary, const QStringList *pairedWith)
{
    // Found through the indexes, so that a scan does not test the text against every drug.
    const QString value = DrugTextIndex::unplannedValue(db.kind());
    const bool server = db.kind() == Db::Kind::PostgreSQL;
    // Fast search compares a typed or scanned text with barcode and code for equality alone; the
    // other kinds of entry keep the wider indexed condition.
    SqlCondition entry = fastSearch && (kind == Entry::Typed || kind == Entry::BarcodeText)
                             ? SqlCondition{S("(Y.TM=%1 or Y.BM=%1)").arg(value), {text, text}}
                             : DMForm::IndexedDrugEntryCondition(db, kind, text, S("Y."));
    if (server && dictionary) {
        // The barcode dictionary first (BLL_2::DrugCodeOfBarcode), in the same round trip: a
        // barcode it holds names its drug by code, any other is looked for as text.
        // The dictionary's first row, as the file kind reads it; its code without blanks, as a
        // typed code is looked for.
        SqlCondition dictionary{S("Y.ctid = any(coalesce((select array(select B.ctid from BM_YP B where "
                                  "B.BM=btrim(D.YPBM,E' \\t\\n\\r\\f\\x0b')) from (select YPBM from YP_YPDM where YPTM=%1 limit 1) D "
                                  "where coalesce(D.YPBM,'')<>''),array(select Y.ctid from BM_YP Y where ")
                                    .arg(value),
                                {text}};
        dictionary += entry;
        dictionary.text += S(")))");
        entry = dictionary;
    }
    // The stock of each found drug by its own index range, not the department's whole stock
    // grouped for every scan. On the server it is summed once a drug (a lateral step; the
    // column of a subquery is summed again for the filter) and the department is not shown to
    // the planner, so the kept statement is planned once; the flags are the statement's own.
    const QString held = negative ? QString() : S(" and K.KYSL>0 and (K.YDSL=0 or K.YDSL is null)");
    SqlCondition prices = priceColumn.isEmpty() ? SqlCondition() : LinePriceColumns(db, stockDepartment, priceColumn, day);
    if (server && !priceColumn.isEmpty()) {
        // What the new line reads next comes with the drug: its sellable batches and the
        // incompatible pairs with the bill's other drugs.
        prices.text += S(",") + BatchAllocation::SaleCandidatesColumn(value, S("Y.BM")) + S(" as SCAN_BATCHES");
        prices.params << stockDepartment;
        if (pairedWith) {
            prices.text += S(",(select cast(json_agg(json_build_array(cast(P.YPBM as text),cast(P.JPBM as text),cast(P.JJJB as text))) as text) from GG_PWJJ P, "
                             "(select cast(? as text[]) as A) O where (P.YPBM=Y.BM and P.JPBM=any(O.A)) "
                             "or (P.JPBM=Y.BM and P.YPBM=any(O.A))) as SCAN_PAIRS");
            // The bill's other drugs travel as one array parameter, so the text of the statement
            // does not depend on how many lines the bill has.
            Db::ArrayLiteral others(pairedWith->size());
            for (const QString &o : *pairedWith)
                others.add(o);
            prices.params << others.text();
        }
    }
    // The file kind wraps the query in an outer select because a where clause cannot use the
    // column SL at the level where it is computed. On the server the lateral step has already
    // produced K.SL, so it can be tested directly.
    const QString sql =
        server
            ? S("select Y.*,K.SL") + prices.text
                  + S(" from BM_YP Y cross join lateral (select sum(K.KYSL) as SL from KC_KCDTB K where K.BMBM=")
                  + value + S(" and K.YPBM=Y.BM") + held + S(") K where ") + entry.text + S(" and Y.QY_FLAG='T'")
                  + (negative ? QString() : S(" and (K.SL>0 or Y.CB_FLAG='N')")) + S(" order by Y.LB,Y.BM")
            : S("select * from (select Y.*,(select sum(K.KYSL) from KC_KCDTB K where K.BMBM=? and K.YPBM=Y.BM") + held
                  + S(") as SL") + prices.text + S(" from BM_YP Y where ") + entry.text + S(" and Y.QY_FLAG='T') D")
                  + (negative ? QString() : S(" where (D.SL>0 or D.CB_FLAG='N')")) + S(" order by D.LB,D.BM");
    // The prices' values come before the department's on the server, after it on the file kind.
    const Db::Params department{stockDepartment};
    return {sql, (server ? prices.params + department : department + prices.params) + entry.params};
}

bool SalesOutbound::lookupDrug(const QString &rawText, Entry kind, const QString &batch, bool dictionary)
{
    // Answers true when the drug is on the bill, in a line of its own or counted onto an existing
    // one. The refusals come before a line is taken, so a refused drug leaves the lines as they
    // were. A closed or audited bill is refused without a message.
    if (!m_model.isOpen() || m_model.isAudited() || !m_model.lines().isOpen())
        return false;
    const bool typed = kind == Entry::Typed;
    const auto refuse = [this, typed] {
        if (typed && m_services.focusBack)
            m_services.focusBack();
        return false;
    };
    BillRowSet &h = m_model.header();
    if (BLL_2::CheckFilled(h.text(S("BMBM")), QStringLiteral("部门"))) {
        if (m_services.focusField)
            m_services.focusField(S("BMBM"));
        return false;
    }
    QString text = rawText.trimmed();
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    BillRowSet &lines = m_model.lines();
    // The other lines' drugs, for the incompatible pairs of the new one: the line the entry
    // fills is the current one when it replaces its drug or it has none (lineForEntry).
    const int current = lines.currentRow();
    const bool replaces = current >= 0
                          && (kind == Entry::PickList || kind == Entry::Typed || cell(lines, current, "YPBM").isEmpty());
    // The codes come without repeats and in the order of the lines, so that the lists taken before
    // and after the entry can be compared. Passing -1 leaves no line out.
    const auto otherDrugs = [&lines](int row) {
        QStringList others;
        for (int other = 0; other < lines.rowCount(); ++other)
            if (other != row && !cell(lines, other, "YPBM").isEmpty() && !others.contains(cell(lines, other, "YPBM")))
                others << cell(lines, other, "YPBM");
        return others;
    };
    const QStringList othersBefore = otherDrugs(replaces ? current : -1);
    Db::Rows drugs;
    Db::Connection &db = m_model.connection();
    const bool server = db.kind() == Db::Kind::PostgreSQL;
    try {
        // On the server the new line's prices, batches and incompatible pairs come with the drug,
        // and the barcode dictionary is read with it: a scan is one round trip. The file kind
        // reads them on their own, which costs it less than the look-up's subqueries.
        if (dictionary && !server) {
            // On the file kind the dictionary is a read of its own. When it knows the barcode,
            // both text and kind change, so that the look-up goes by drug code from here on.
            const QString code = BLL_2::DrugCodeOfBarcode(text);
            if (!code.isEmpty()) {
                text = code.trimmed();
                kind = Entry::BarcodeDrug;
            }
        }
        const SqlCondition lookup = DrugLookup(db, m_stockDepartment, kind, text, m_counter.fastSearch, negative,
                                               server ? m_priceColumn : QString(), BillDay(m_model), dictionary && server,
                                               &othersBefore);
        drugs = db.select(lookup.text, lookup.params);
        // Nothing found: the warning names the drug code a barcode of the dictionary stands for.
        if (drugs.empty() && dictionary && server) {
            const QString code = BLL_2::DrugCodeOfBarcode(text);
            if (!code.isEmpty())
                text = code.trimmed();
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (drugs.empty()) {
        prompter().warn(QStringLiteral("无符合条件的药品(") + text + QStringLiteral(")！"), kCaption);
        return refuse();
    }
    // A question asked on the way (which drug, the buyer) lets time pass: the batches are read
    // again after it.
    bool asked = false;
    size_t chosen = 0;
    if (drugs.size() > 1) {
        asked = true;
        // Unlike a customer, a drug is not guessed among several matches: without a chooser, or
        // with an index outside the list, the entry is refused.
        const int index = m_services.chooseDrugMatch ? m_services.chooseDrugMatch(drugs, m_priceColumn) : -1;
        if (index < 0 || size_t(index) >= drugs.size())
            return refuse();
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    const QString scopeClass = colText(drug, "JYFL");
    // The check needs both sides: a drug without a JYFL or a customer without a scope passes.
    // Otherwise the drug's class has to occur in the text of the customer's scope.
    if (!scopeClass.isEmpty() && !m_customerScope.isEmpty() && !m_customerScope.contains(scopeClass)) {
        prompter().warn(QStringLiteral("该药品不属于当前客户的经营范围！"), kCaption);
        return refuse();
    }
    const QString drugType = colText(drug, "YPLX");
    const QString name = colText(drug, "MC");
    // A notice is a message box too: time passes while it is open.
    if (drugType == QStringLiteral("单轨制处方药")) {
        prompter().inform(QStringLiteral("此药为单轨制处方药，必须凭处方销售！"), kCaption);
        asked = true;
    } else if (drugType == QStringLiteral("双轨制处方药")) {
        prompter().inform(QStringLiteral("此药为双轨制处方药，请凭处方或在执业药师指导下使用！"), kCaption);
        asked = true;
    }
    if (FormDM->GlobalSettings.CF_NEED && drugType == QStringLiteral("处方药") && h.text(S("ID_CFD")).trimmed().isEmpty()) {
        prompter().warn((m_counter.on ? QStringLiteral("该药") : QStringLiteral("[") + name + QStringLiteral("]"))
                            + QStringLiteral("为处方药,必须凭处方才可调配、购买和使用！"),
                        kCaption);
        return refuse();
    }
    // The wholesale bill registers the buyer of an ephedrine compound; the counter also the
    // buyer of a cold remedy, and names the drug in quotation marks.
    const QString special = colText(drug, "TSFL");
    const bool ephedrine = special == kEphedrine;
    const bool coldRemedy = m_counter.on && special == QStringLiteral("感冒药");
    // The buyer is asked for once a bill: as soon as SFZH is filled, further drugs of this sort go
    // through. Cancelling or leaving the name empty refuses the drug. The identity number matters
    // later as well, because purchaseLimitRefused uses it to find what the same buyer has already
    // bought today.
    if ((ephedrine || coldRemedy) && h.text(S("SFZH")).trimmed().isEmpty()) {
        const QString named = m_counter.on ? QLatin1Char('"') + name + QLatin1Char('"') : QStringLiteral("[") + name + QStringLiteral("]");
        const QString notice = named + QStringLiteral("属于") + special
                               + (ephedrine ? QStringLiteral("，限购") + numberText(drug.number(S("XGSL"))) + colText(drug, "JLDW") : QString())
                               + QStringLiteral("，需实名登记。");
        Buyer buyer;
        asked = true;
        if (!m_services.registerBuyer || !m_services.registerBuyer(h.text(S("DWBM")), notice, ephedrine ? 1 : 2, buyer)
            || buyer.name.trimmed().isEmpty())
            return refuse();
        h.setValue(0, S("DWMC"), buyer.name);
        h.setValue(0, S("SFZH"), buyer.identityCard);
        h.setValue(0, S("LXDH"), buyer.telephone);
        h.setValue(0, S("LXDZ"), buyer.address);
        h.setValue(0, S("purpose"), buyer.purpose);
        h.setValue(0, S("temperature"), buyer.temperature);
        h.setValue(0, S("test_name"), buyer.testName);
        h.setValue(0, S("test_result"), buyer.testResult);
        h.setValue(0, S("test_date"), buyer.testDate.isValid() ? QVariant(buyer.testDate) : QVariant());
    }

    // A scanned supervision code names its batch: a batch stopped from sale is refused at once.
    if (!batch.isEmpty()) {
        try {
            const QVariant stopped = m_model.connection().scalar(
                S("select count(*) from KC_KCDTB where BMBM=? and YPBM=? and SCPH=? and ZT=1"), {m_stockDepartment, drug.text(S("BM")), batch});
            if (stopped.toInt() > 0) {
                prompter().warn(QStringLiteral("该批次的药品已禁售！"), kCaption);
                return refuse();
            }
        } catch (const Db::Error &e) {
            prompter().error(e.message());
            return false;
        }
    }
    // Stands after all the refusals above, so that a repeated scan which merely raises a quantity
    // passes the same checks as a new line. It comes before the batches are read, as enterQuantity
    // reads them itself where it needs them.
    if (accumulatedScan(drug.text(S("BM")), kind, batch))
        return true;
    QList<BatchAllocation::Batch> batches;
    try {
        batches = drug.has(S("SCAN_BATCHES")) && batch.isEmpty() && !asked
                      ? Sellable(m_model, BatchAllocation::SaleCandidatesOf(drug.value(S("SCAN_BATCHES"))))
                      : SellableBatches(m_model, m_stockDepartment, drug.text(S("BM")), batch);
        // Every batch in stock stopped from sale: the drug cannot be sold, and the cashier is told
        // why rather than left with a line without a batch.
        if (batches.isEmpty() && batch.isEmpty()
            && BatchAllocation::StoppedFromSale(m_model.connection(), m_stockDepartment, drug.text(S("BM")))) {
            prompter().warn(QStringLiteral("当前行的药品已禁售！"), kCaption);
            return refuse();
        }
    } catch (const Db::Error &e) {
        // A failed read is reported but does not end the entry: the line is filled without a
        // batch, and linesIncomplete asks for one before a line with batches can be saved.
        prompter().error(e.message());
    }
    const int row = lineForEntry(kind);
    if (row < 0)
        return false;
    lines.setCurrentRow(row);
    // The next writes leave the line without a price for a while. The suspension keeps that state
    // out of the totals and the purchase limit until priceNewLine recalculates.
    m_suspended = true;
    fillLine(row, drug);
    if (lines.hasColumn(S("KCSL")))
        lines.setValue(row, S("KCSL"), col(drug, "SL"));
    // The first candidate is the default. With PH_Auto switched on and more than one batch the
    // operator may choose another, and closing the choice without an answer keeps the first.
    int pick = batches.isEmpty() ? -1 : 0;
    const bool choose = FormDM->DefaultIni && FormDM->DefaultIni->ReadBool(S("Public"), S("PH_Auto"), false);
    if (choose && batches.size() > 1 && m_services.chooseBatch) {
        const int index = m_services.chooseBatch(batches);
        if (index >= 0 && index < batches.size())
            pick = index;
    }
    if (pick >= 0) {
        placeBatch(row, batches[pick], &drug);
    } else {
        // The batch named by a scanned code stays on the line even though stock offers no such
        // batch. Without a stock row the cost is the drug's JJ when negative stock is allowed,
        // else 0.
        if (!batch.isEmpty())
            lines.setValue(row, S("SCPH"), batch);
        assignFallbackWarehouse(row, colText(drug, "CCTJ"));
        if (cell(lines, row, "HWBH").isEmpty())
            lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, cell(lines, row, "CKBM"), drug.text(S("BM")),
                                                               cell(lines, row, "SCPH"), colText(drug, "HWBH"), 2));
        lines.setValue(row, S("CBJJ"), negative ? col(drug, "JJ") : QVariant(0));
    }
    m_suspended = false;
    // Has to run after the suspension ends, because its closing recalcTotals would otherwise
    // return at once and leave the header without the new line.
    priceNewLine(row, drug);
    // Incompatible pairs among the bill's drugs.
    // The pairs of the new drug with every other line's drug come in one statement; the warning
    // names the first line in the bill's order that has one.
    try {
        const QString code = drug.text(S("BM"));
        const QStringList others = otherDrugs(row);
        if (!others.isEmpty()) {
            QHash<QString, QString> pairs; // the other drug -> its level
            // A pair may be stored in either direction, so the code that is not the new drug's
            // becomes the key. The first level read for a drug is kept.
            const auto pair = [&pairs, &code](const QString &first, const QString &second, const QString &level) {
                const QString other = first == code ? second : first;
                if (!pairs.contains(other))
                    pairs.insert(other, level);
            };
            // The pairs that came with the look-up hold only while the other drugs are the same as
            // then. Pricing the line can have added gift lines, and a question can have let time
            // pass; in both cases they are read again.
            if (drug.has(S("SCAN_PAIRS")) && others == othersBefore && !asked) {
                const QJsonArray read = QJsonDocument::fromJson(drug.text(S("SCAN_PAIRS")).toUtf8()).array();
                for (const QJsonValue &r : read) {
                    const QJsonArray p = r.toArray();
                    pair(p.at(0).toString(), p.at(1).toString(), p.at(2).toString());
                }
            } else {
                const QString marks = QStringList(others.size(), S("?")).join(QLatin1Char(','));
                // The values follow the two halves of the condition, the new drug and then the
                // others, twice over. With 2 other drugs that makes 6 parameters.
                Db::Params params{code};
                for (const QString &o : others)
                    params << o;
                params << code;
                for (const QString &o : others)
                    params << o;
                m_model.connection().forEach(S("select YPBM,JPBM,JJJB from GG_PWJJ where (YPBM=? and JPBM in (") + marks
                                                 + S(")) or (JPBM=? and YPBM in (") + marks + S("))"),
                                             params, [&pair](const Db::Row &r) {
                                                 pair(r.text(S("YPBM")), r.text(S("JPBM")), r.text(S("JJJB")));
                                             });
            }
            for (int other = 0; other < lines.rowCount() && !pairs.isEmpty(); ++other) {
                const QString otherCode = cell(lines, other, "YPBM");
                if (other == row || !pairs.contains(otherCode))
                    continue;
                // The counter's warning puts the other drug on a line of its own.
                prompter().warn(QStringLiteral("该药品与以下药品有配伍禁忌，请注意！") + (m_counter.on ? S("\r") : QString())
                                    + otherCode + QStringLiteral(" | ") + cell(lines, other, "YPMC") + QStringLiteral(" | ")
                                    + pairs.value(otherCode),
                                kCaption);
                break;
            }
        }
    } catch (const Db::Error &) {
    }
    return true;
}

bool SalesOutbound::fillDrugLine(int row, const QString &code)
{
    // Completes a line from an exact drug code without questions or notices, and without a price:
    // pricing the line and forming the totals are left to the caller. False means that there is no
    // enabled drug of this code or that it could not be read, and the line is then unchanged.
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    Db::Row drug;
    QList<BatchAllocation::Batch> batches;
    try {
        drug = m_model.connection().first(
            S("select Y.*,(select sum(K.KYSL) from KC_KCDTB K where K.BMBM=? and K.YPBM=Y.BM")
                + (negative ? QString() : S(" and K.KYSL>0 and (K.YDSL=0 or K.YDSL is null)"))
                + S(") as SL from BM_YP Y where Y.BM=? and Y.QY_FLAG=?"),
            {m_stockDepartment, code, S("T")});
        if (drug.count() == 0)
            return false;
        batches = SellableBatches(m_model, m_stockDepartment, code);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    BillRowSet &lines = m_model.lines();
    // The former state is put back at the end instead of false, since a caller that fills several
    // lines may have suspended the totals itself.
    const bool was = m_suspended;
    m_suspended = true;
    fillLine(row, drug);
    if (lines.hasColumn(S("KCSL")))
        lines.setValue(row, S("KCSL"), col(drug, "SL"));
    if (!batches.isEmpty()) {
        placeBatch(row, batches.front(), &drug);
    } else {
        assignFallbackWarehouse(row, colText(drug, "CCTJ"));
        lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, cell(lines, row, "CKBM"), code, QString(),
                                                           colText(drug, "HWBH"), 2));
        lines.setValue(row, S("CBJJ"), negative ? col(drug, "JJ") : QVariant(0));
    }
    m_suspended = was;
    return true;
}

void SalesOutbound::fillLine(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    // The left name is the line's column, the right one the drug's. A column that the drug row
    // lacks empties its field, so nothing of a drug the line held before remains.
    static const std::pair<const char *, const char *> copies[] = {
        {"YPBM", "BM"},   {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},     {"JXMC", "JXMC"},
        {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"},   {"YXQX", "YXQX"},   {"JXQX", "JXQX"},
        {"JLDW", "JLDW"}, {"MJSL", "MJSL"},   {"JFGZ", "JFGZ"},   {"XGSL", "XGSL"},   {"YXFL", "YXFL"},
        {"TSFL", "TSFL"}, {"YPLX", "YPLX"},   {"KB", "KB_FLAG"},  {"JF", "JF_FLAG"},  {"ZP", "ZP_FLAG"},
        {"DZ", "DZ_FLAG"}, {"CB", "CB_FLAG"}, {"JG", "JG_FLAG"},  {"DJ_LSJ", "LSJ"},  {"DJ_ZDJ", "ZDJ"},
        {"DJ_ZGJ", "ZGJ"}, {"bargain_quantity", "bargain_quantity"}};
    for (const auto &[field, source] : copies)
        lines.setValue(row, S(field), col(drug, source));
    // An empty flag counts as discount allowed. It is written out as T because the pricing and the
    // ZK entry compare with T, and an empty value would forbid the discount there.
    if (cell(lines, row, "DZ").isEmpty())
        lines.setValue(row, S("DZ"), S("T"));
    try {
        // The test is whether the column was read, not whether it has a value: an empty SCAN_ZPCX
        // means that there is no gift promotion, and asking the database again would bring nothing
        // new.
        lines.setValue(row, S("ZPCX"), drug.has(S("SCAN_ZPCX")) ? colText(drug, "SCAN_ZPCX")
                                                                 : LinePromotion(m_model.connection(), m_stockDepartment, drug.text(S("BM"))));
    } catch (const Db::Error &) {
        lines.setValue(row, S("ZPCX"), QVariant());
    }
    // A typed or picked drug can replace another one in the same line, whose batch, dates,
    // warehouse and base prices must not stay behind.
    for (const char *c : {"SCPH", "SCRQ", "YXQZ", "HWBH", "CKBM", "CKMC", "YJ", "YJ_HS"})
        lines.setValue(row, S(c), QVariant());
    const double defaultRate = FormDM->GlobalSettings.RT;
    const double rate = drug.number(S("RT"));
    // A drug with rate 0 takes the general rate if one above 0 is set: 0 with a general rate of 13
    // gives 13. The rate is a percentage, as the tax is formed from RT times JE divided by 100.
    lines.setValue(row, S("RT"), rate == 0 && defaultRate > 0 ? defaultRate : rate);
    // One unit for each dose: with 3 doses XS is 1 and SL and SS are 3.
    lines.setValue(row, S("XS"), 1);
    const double fs = doses(m_model.header());
    lines.setValue(row, S("SL"), fs);
    lines.setValue(row, S("SS"), fs);
}

void SalesOutbound::placeBatch(int row, const BatchAllocation::Batch &b, const Db::Row *drug)
{
    // Writes the columns that depend on the batch and no amounts or totals, so its callers
    // recalculate afterwards. YPBM has to be on the line already, since the location and the
    // fallback cost are looked up by it.
    BillRowSet &lines = m_model.lines();
    lines.setValue(row, S("SCPH"), b.batch);
    lines.setValue(row, S("SCRQ"), b.made.isValid() ? QVariant(b.made) : QVariant());
    lines.setValue(row, S("YXQZ"), b.expires.isValid() ? QVariant(b.expires) : QVariant());
    lines.setValue(row, S("CKBM"), b.warehouseCode);
    lines.setValue(row, S("CKMC"), b.warehouseName);
    QString location = b.location;
    // A batch just read from its stock row holds that row's location, and the drug row read in
    // the same scan holds the drug's: only the warehouse's location of the drug is left to read,
    // unless it came with the batch (BLL_2::StockLocation's order: the warehouse's, the drug's).
    const bool placed = !m_stockDepartment.isEmpty() && !b.warehouseCode.isEmpty() && !cell(lines, row, "YPBM").isEmpty();
    // warehouseLocation can be absent or empty, and the two differ. Empty means it was looked for
    // and there is none, so the drug's own location is used without another read; absent means it
    // was not read, and StockLocation has to do so.
    if (location.isEmpty() && drug && b.warehouseLocation && placed)
        location = b.warehouseLocation->isEmpty() ? colText(*drug, "HWBH") : *b.warehouseLocation;
    else if (location.isEmpty() && drug)
        location = BLL_2::StockLocation(m_stockDepartment, b.warehouseCode, cell(lines, row, "YPBM"), QString(),
                                        colText(*drug, "HWBH"), 2);
    else if (location.isEmpty())
        location = BLL_2::StockLocation(m_stockDepartment, b.warehouseCode, cell(lines, row, "YPBM"), b.batch, QString(), 3);
    lines.setValue(row, S("HWBH"), location);
    // A batch without a cost would make the whole amount count as margin. Where negative stock is
    // allowed the drug's JJ stands in for it; otherwise the 0 stays.
    double cost = b.cost.toDouble();
    if (cost == 0 && FormDM->GlobalSettings.ALLOW_FKC)
        cost = BLL_2::DrugNumber(S("JJ"), cell(lines, row, "YPBM"));
    lines.setValue(row, S("CBJJ"), cost);
}

void SalesOutbound::assignFallbackWarehouse(int row, const QString &storageCondition)
{
    BillRowSet &lines = m_model.lines();
    // The last warehouse is the one warehouseChanged remembered from the line where the operator
    // changed it. It is empty again after a new bill or a change of department, and the choice
    // then rests on the default and the storage condition.
    const BLL_2::Warehouse w = BLL_2::LineWarehouse({m_defaultWarehouseCode, m_defaultWarehouseName}, m_stockDepartment,
                                                    storageCondition, {m_lastWarehouseCode, m_lastWarehouseName});
    lines.setValue(row, S("CKBM"), w.code);
    lines.setValue(row, S("CKMC"), w.name);
}

double SalesOutbound::lastCustomerPrice(int row)
{
    BillRowSet &lines = m_model.lines();
    // ApplyLastSalesPrice gets the whole line set, so the line meant has to be the current one. A
    // result above 0 tells the callers that the line has its price, and they merely recalculate it
    // from the quantity. A database error gives 0, and the ordinary pricing follows.
    lines.setCurrentRow(row);
    try {
        return BLL_2::ApplyLastSalesPrice(m_model.header(), lines);
    } catch (const Db::Error &) {
        return 0;
    }
}

void SalesOutbound::priceNewLine(int row, const Db::Row &drug)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    lines.setCurrentRow(row);
    chain->setRatio(doses(m_model.header()));
    // The customer's last price goes before all other prices when the switch is on, and the
    // candidates below are then not looked at. On this way no promotion, markup or header discount
    // is applied here.
    if (m_lastPrices && lastCustomerPrice(row) > 0) {
        chain->RecalcSalesLine(S("XS"), doses(m_model.header()));
        m_model.recalcTotals();
        return;
    }
    const QString code = drug.text(S("BM"));
    SalesPricing::Candidates c;
    c.bargainPrice = colDec(drug, "bargain_price");
    c.bargainQuantity = colDec(drug, "bargain_quantity");
    // What the customer has bought so far is needed just to see whether the bargain quantity is
    // used up, so the query is spared for drugs without a bargain price.
    if (c.bargainPrice > Decimal())
        c.boughtByCustomer = Decimal::fromDouble(BLL_2::QuantitySoldToPartner(m_model.header().text(S("DWBM")), code));
    // The promotion and department prices come with the drug's row where the look-up read them
    // (DrugLookup); without a price row of the department, the drug's own price.
    const bool read = drug.has(S("SCAN_PRICE"));
    const auto departmentPriceOf = [&](const char *folded, const QString &column) {
        if (!read)
            return BLL_2::DepartmentPrice(m_stockDepartment, code, column, drug.number(column));
        // Null means that the department has no price row, so the drug's own column is used; a 0
        // in the row stays 0.
        return drug.isNull(S(folded)) ? drug.number(column) : drug.number(S(folded));
    };
    c.promotion = Decimal::fromDouble(read ? drug.number(S("SCAN_CX"))
                                           : BLL_2::PromotionPrice(m_stockDepartment, code, m_priceColumn, BillDay(m_model)));
    const double departmentPrice = departmentPriceOf("SCAN_PRICE", m_priceColumn);
    c.departmentPrice = Decimal::fromDouble(departmentPrice);
    c.retail = colDec(drug, "LSJ");
    const SalesPricing::LinePrice price = SalesPricing::NewLinePrice(c);
    m_suspended = true;
    // A fixed price allows no further discount and earns no points. The flags have to be set
    // before the next step, because the line's discount is read from DZ.
    if (price.fixed) {
        lines.setValue(row, S("DZ"), S("F"));
        lines.setValue(row, S("JF"), S("F"));
    }
    const Decimal discount = cell(lines, row, "DZ") == QLatin1String("T") ? m_discountBasis : Decimal::fromInt(100);
    put(lines, row, "ZK", discount);
    const QString column = priceEntryColumn();
    // At 100 percent the price itself does not show what the drug normally costs, so the retail
    // price is put down as the original one, beside the column that receives the price: YJ for DJ,
    // YJ_HS for DJ_HS. If the price goes into YJ or YJ_HS directly, nothing is written here.
    if (discount == Decimal::fromInt(100)) {
        const double retail = m_priceColumn.compare(QLatin1String("LSJ"), Qt::CaseInsensitive) == 0
                                  ? departmentPrice
                                  : departmentPriceOf("SCAN_RETAIL", S("LSJ"));
        if (column == QLatin1String("DJ"))
            lines.setValue(row, S("YJ"), retail);
        else if (column == QLatin1String("DJ_HS"))
            lines.setValue(row, S("YJ_HS"), retail);
    }
    m_suspended = false;
    // Comes after the suspension and after ZK and YJ are in place, since the chain works out the
    // line's other prices and amounts from what it finds there. The prescription's markup is part
    // of the price handed over.
    chain->set(column, SalesPricing::WithMarkup(price.price, m_markup, priceDecimals()).toDouble());
    m_model.recalcTotals();
}

void SalesOutbound::repriceLine(int row)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    const QString code = cell(lines, row, "YPBM");
    // The price chain and the last-price read both work on the current line. The totals are left
    // to repriceLines, which restores the operator's line as well.
    lines.setCurrentRow(row);
    if (m_lastPrices && lastCustomerPrice(row) > 0) {
        chain->RecalcSalesLine(S("XS"), doses(m_model.header()));
        return;
    }
    const QDate date = Db::toDateTime(m_model.header().value(0, S("RQ"))).date();
    const QString column = priceEntryColumn();
    // The sources are tried in turn: a promotion of the day, the department's price in the current
    // column, the drug's LSJ. With no promotion, a department price of 0 and LSJ 12 the line gets
    // 12. A promotion price also switches off discount and points, which has to happen before ZK
    // is derived from DZ below.
    double price = BLL_2::PromotionPrice(m_stockDepartment, code, m_priceColumn, date);
    if (price > 0) {
        lines.setValue(row, S("DZ"), S("F"));
        lines.setValue(row, S("JF"), S("F"));
    } else {
        price = BLL_2::DepartmentPrice(m_stockDepartment, code, m_priceColumn, 0);
        if (price <= 0)
            price = BLL_2::DrugNumber(S("LSJ"), code);
    }
    // The original prices belonged to the former price; they are cleared so that the chain does
    // not calculate with them, and are set again below when the discount is 100.
    lines.setValue(row, S("YJ"), 0);
    lines.setValue(row, S("YJ_HS"), 0);
    const Decimal discount = cell(lines, row, "DZ") == QLatin1String("T") ? m_discountBasis : Decimal::fromInt(100);
    put(lines, row, "ZK", discount);
    if (discount == Decimal::fromInt(100)) {
        const double retail = BLL_2::DepartmentPrice(m_stockDepartment, code, S("LSJ"), BLL_2::DrugNumber(S("LSJ"), code));
        if (column == QLatin1String("DJ"))
            lines.setValue(row, S("YJ"), retail);
        else if (column == QLatin1String("DJ_HS"))
            lines.setValue(row, S("YJ_HS"), retail);
    }
    lines.setValue(row, column, price);
    chain->CalcLinePrice(S("SJ"), 0, 0, 0);
}

void SalesOutbound::repriceLines()
{
    BillRowSet &lines = m_model.lines();
    if (!m_model.priceChain() || m_model.isAudited())
        return;
    const int keep = lines.currentRow();
    m_suspended = true;
    // Gift lines the promotions add come after their trigger, so the loop reaches them too. A
    // gift's quantity and amounts are its promotion's (an amount off is a negative amount
    // without quantity), which the price chain would zero: the new price leaves them as given.
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (cell(lines, row, "YPBM").isEmpty())
            continue;
        if (cell(lines, row, "ZP") == QLatin1String("T")) {
            QVariantMap given;
            for (const char *c : {"XS", "SL", "JE", "SE", "HJ"})
                given.insert(S(c), lines.value(row, S(c)));
            repriceLine(row);
            for (auto it = given.cbegin(); it != given.cend(); ++it)
                lines.setValue(row, it.key(), it.value());
            continue;
        }
        repriceLine(row);
        lines.setCurrentRow(row);
        // Works on the current line, which repriceLine may have left elsewhere; this is why the
        // row is set again just before.
        applyGiftPromotions();
    }
    m_suspended = false;
    if (keep >= 0 && keep < lines.rowCount())
        lines.setCurrentRow(keep);
    // The gift promotions have been applied line by line above, so the totals are formed without
    // running the promotion steps a second time.
    recalcTotalsOnly();
}

bool SalesOutbound::enterQuantity(int row, Decimal quantity)
{
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    const QString drug = cell(lines, row, "YPBM");
    const double fs = doses(m_model.header());
    // The quantity stays in one line when the drug is not of kind A, when it is 0 or negative, or
    // when the bill has more than one dose. The other lines are spread over batches: shares of 6
    // and 4 for an entry of 10 leave 6 on this line and add a new line with 4.
    if (cell(lines, row, "CB") != QLatin1String("A") || quantity <= Decimal() || fs > 1) {
        lines.setCurrentRow(row);
        chain->set(S("XS"), quantity.toDouble());
        m_model.recalcTotals();
        return true;
    }
    QList<BatchAllocation::Batch> batches;
    try {
        batches = SellableBatches(m_model, m_stockDepartment, drug);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        // The quantity is not written when the batches cannot be read; the line keeps the one it
        // had.
        return false;
    }
    const QList<BatchAllocation::Share> shares = BatchAllocation::Spread(batches, quantity, cell(lines, row, "SCPH"));
    // The line's values, carried by every further line of the spread.
    QVariantMap kept;
    // Taken before the first share changes the line. ID, XH and NB are left out because they
    // identify a line, and a copy would give two lines the same identity.
    for (const QString &c : lines.columns())
        if (c != QLatin1String("ID") && c != QLatin1String("XH") && c != QLatin1String("NB"))
            kept.insert(c, lines.value(row, c));
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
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
        put(lines, target, "XS", share.quantity);
        put(lines, target, "SL", share.quantity);
        // An index below 0 is a quantity for which there is no batch. Without negative stock its
        // batch columns are emptied, so that linesIncomplete refuses to save the line; with it the
        // line keeps the batch number it had.
        if (share.index >= 0) {
            placeBatch(target, batches[share.index]);
        } else {
            if (!negative)
                for (const char *c : {"SCPH", "SCRQ", "YXQZ"})
                    lines.setValue(target, S(c), QVariant());
            QString storage, location;
            try {
                const Db::Row d = m_model.connection().first(S("select CCTJ,HWBH from BM_YP where BM=?"), {drug});
                storage = colText(d, "CCTJ");
                location = colText(d, "HWBH");
            } catch (const Db::Error &) {
            }
            lines.setValue(target, S("CKBM"), QVariant());
            assignFallbackWarehouse(target, storage);
            lines.setValue(target, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, cell(lines, target, "CKBM"), drug,
                                                                  cell(lines, target, "SCPH"), location, 1));
            lines.setValue(target, S("CBJJ"), negative ? BLL_2::DrugNumber(S("JJ"), drug) : 0.0);
        }
        chain->RecalcSalesLine(S("XS"), 1);
        // `fs` is 1 at this point, as bills with more doses took the short way above and doses()
        // does not go below 1.
        chain->SplitQuantityScaled(S("XS"), fs);
    }
    m_suspended = false;
    // The entered line becomes current again before the totals, because recalcTotals checks the
    // purchase limit of the current line.
    lines.setCurrentRow(row);
    m_model.recalcTotals();
    return true;
}

void SalesOutbound::pickDrugs()
{
    if (!m_model.isOpen() || m_model.isAudited())
        return;
    if (BLL_2::CheckFilled(m_model.header().text(S("BMBM")), QStringLiteral("部门"))) {
        if (m_services.focusField)
            m_services.focusField(S("BMBM"));
        return;
    }
    if (!m_services.chooseDrugs)
        return;
    const QStringList codes = m_services.chooseDrugs(m_stockDepartment, m_priceColumn);
    // The first drug goes into the current line and replaces what is there; each further one gets
    // a new line. If a drug is refused its new line stays empty, and linesIncomplete removes it at
    // the save.
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0)
            m_model.lines().setCurrentRow(m_model.appendLine());
        lookupDrug(codes[i], Entry::PickList);
    }
}

bool SalesOutbound::traceCodeEntered(const QString &code)
{
    BillRowSet &codes = m_model.traceCodes();
    // The same code twice on one bill is refused here, before any line is filled.
    for (int r = 0; r < codes.rowCount(); ++r)
        if (cell(codes, r, "CODE") == code) {
            prompter().warn(QStringLiteral("该电子监管码重复(已扫过)！"), kCaption);
            return false;
        }
    bool filled = false;
    try {
        const Db::Rows received = m_model.connection().select(
            m_model.connection().dialect().limit(S("select YPBM,SCPH from JG_JGDTB where CODE=? and ZT=1 and SH=?"), 1), {code, S("T")});
        // A code that was recorded on receipt gives both drug and batch. For other codes the batch
        // is asked from the service, and the drug is found by the code itself. An answer of false
        // may leave a partly written batch, which is therefore cleared.
        if (!received.empty()) {
            filled = lookupDrug(received.front().text(S("YPBM")), Entry::TraceReceived, received.front().text(S("SCPH")));
        } else {
            QString batch;
            const bool answered = m_services.traceCodeBatch ? m_services.traceCodeBatch(code, batch) : TraceCodeBatch(code, batch);
            if (!answered)
                batch.clear();
            filled = lookupDrug(code, Entry::TraceCode, batch);
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    // The code is added after the look-up and only if that succeeded, because it belongs to the
    // current line, and lookupDrug has just made that the line of the scanned drug.
    if (filled)
        BLL_2::AddTraceCodeRow(m_model.lines(), codes, kKind, m_model.billId(), m_model.header().text(S("BMBM")), code, 2);
    return filled;
}

bool SalesOutbound::TraceCodeBatch(const QString &code, QString &batch)
{
    // The request ends at the HTTP time-out; a service that does not answer in time, or not at
    // all, leaves the drug to be found by the code's product prefix.
    QString made, expires;
    try {
        // The two dates are received because the call returns them; they are not passed on. The
        // batch is the one thing the caller uses.
        return ApiService::GetTraceCodeBatch(code, S("SalesWareHouseOut"), batch, made, expires);
    } catch (const std::exception &) {
        batch.clear();
        return false;
    }
}

SalesOutbound::BoxResult SalesOutbound::barcodeEntered(const QString &rawText)
{
    // A scanner or a keyboard sends no control characters inside a code; a NUL could not even
    // be sent to the server.
    QString text = rawText;
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    text = text.trimmed();
    if (text.isEmpty())
        return BoxResult::Empty;
    if (!m_model.isOpen() || m_model.isAudited())
        return BoxResult::Refused;
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    // The order of the tests decides what a text means: quantity, price, settlement method, trace
    // code, composite code, and a plain barcode last. The first character marks a quantity entry
    // and is cut off before the number is read. The answer is Quantity even when there is no drug
    // to put it on, so that the text is not then looked for as a barcode.
    if (DMForm::IsQuantityEntry(text)) {
        if (!currentDrugMissing(row))
            enterQuantity(row, Decimal::fromDouble(text.mid(1).toDouble()));
        return BoxResult::Quantity;
    }
    // For an operator without the SJTZ right the text is not a price entry at all; it goes on to
    // the later tests and may be looked up as a barcode.
    if (DMForm::IsPriceEntry(text) && !DMForm::LacksOtherRight(false, S("SJTZ"))) {
        if (row >= 0)
            lines.edit(row, S("DJ"), text.toDouble());
        return BoxResult::Price;
    }
    try {
        // Only a short text can be a method's code: a barcode does not read the methods.
        int method = -1;
        // Gives the reference below something to refer to when the text is too long to be a
        // method's code; it has to live as long as that reference.
        const Db::Rows none;
        const Db::Rows &methods = text.size() <= 2 ? settlementMethods() : none;
        if (DMForm::IsPaymentShortCode(text, methods, method)) {
            m_model.header().edit(0, S("JSFSBM"), methods[size_t(method)].text(S("BM")));
            return BoxResult::SettlementMethod;
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return BoxResult::Refused;
    }
    if (DMForm::IsTraceCode(text))
        return traceCodeEntered(text) ? BoxResult::Drug : BoxResult::Refused;
    // A barcode goes to the dictionary first, which lookupDrug reads; a composite code names
    // its drug by the approval number it holds.
    if (!DMForm::IsCompositeCode(text))
        return lookupDrug(text, Entry::BarcodeText, {}, true) ? BoxResult::Drug : BoxResult::Refused;
    QString drug;
    try {
        BLL_2::DrugCodeOfScannedText(text, drug);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return BoxResult::Refused;
    }
    // When the approval number leads to no drug, the first 15 characters of the code are looked
    // for as a barcode.
    const bool done = drug.isEmpty() ? lookupDrug(text.left(15), Entry::BarcodeText) : lookupDrug(drug, Entry::BarcodeDrug);
    return done ? BoxResult::Drug : BoxResult::Refused;
}

bool SalesOutbound::currentDrugMissing(int row)
{
    // True also for a closed or audited bill and for no current line, but then without a message;
    // the warning and the focus are for a line that lacks its drug.
    if (!m_model.isOpen() || m_model.isAudited() || row < 0)
        return true;
    if (BLL_2::CheckFilled(cell(m_model.lines(), row, "YPBM"), QStringLiteral("药品编码"))) {
        if (m_services.focusField)
            m_services.focusField(S("YPBM"));
        return true;
    }
    return false;
}

void SalesOutbound::pickBatch()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    // A batch can be picked for lines whose CB is A and no others, the same condition under which
    // linesIncomplete demands one.
    if (currentDrugMissing(row) || cell(lines, row, "CB") != QLatin1String("A") || !m_services.chooseLineBatch)
        return;
    BatchAllocation::Batch batch;
    const QDate date = Db::toDateTime(m_model.header().value(0, S("RQ"))).date();
    if (!m_services.chooseLineBatch(m_stockDepartment, cell(lines, row, "YPBM"), date, batch))
        return;
    if (batch.location.isEmpty())
        batch.location = cell(lines, row, "HWBH"); // the line keeps its location when the batch has none
    m_suspended = true;
    placeBatch(row, batch);
    m_suspended = false;
    m_model.recalcTotals();
}

void SalesOutbound::pickWarehouse()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (currentDrugMissing(row) || !m_services.chooseWarehouse)
        return;
    QString code, name;
    if (!m_services.chooseWarehouse(m_stockDepartment, code, name))
        return;
    lines.setValue(row, S("CKBM"), code);
    lines.setValue(row, S("CKMC"), name);
    warehouseChanged(row);
}

void SalesOutbound::warehouseChanged(int row)
{
    BillRowSet &lines = m_model.lines();
    // Remembered for the lines that follow, where assignFallbackWarehouse offers it again.
    // Location and cost depend on the warehouse, so both are read anew for this drug and batch. If
    // there is no such stock row or the read fails the cost is 0, replaced by the drug's JJ where
    // negative stock is allowed.
    m_lastWarehouseCode = cell(lines, row, "CKBM");
    m_lastWarehouseName = cell(lines, row, "CKMC");
    const QString drug = cell(lines, row, "YPBM");
    const QString batch = cell(lines, row, "SCPH");
    lines.setValue(row, S("HWBH"), BLL_2::StockLocation(m_stockDepartment, m_lastWarehouseCode, drug, batch, QString(), 3));
    double cost = 0;
    try {
        cost = m_model.connection()
                   .scalar(S("select CBJJ from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                           {m_stockDepartment, m_lastWarehouseCode, drug, batch})
                   .toDouble();
    } catch (const Db::Error &) {
    }
    if (cost == 0 && FormDM->GlobalSettings.ALLOW_FKC)
        cost = BLL_2::DrugNumber(S("JJ"), drug);
    lines.setValue(row, S("CBJJ"), cost);
    // The quantity has not changed, so cost and margin are recalculated without running the
    // promotion steps.
    recalcTotalsOnly();
}

void SalesOutbound::editTraceCodes()
{
    BillRowSet &lines = m_model.lines();
    const int row = lines.currentRow();
    if (!m_model.isOpen() || m_model.isAudited() || row < 0 || cell(lines, row, "YPBM").isEmpty()
        || cell(lines, row, "JG") != QLatin1String("T"))
        return;
    // A line with batches needs its batch before its codes can be entered. Lines whose JG is not T
    // were passed over above, as they take no codes.
    if (cell(lines, row, "CB") == QLatin1String("A") && cell(lines, row, "SCPH").trimmed().isEmpty()) {
        prompter().warn(QStringLiteral("请先输入[生产批号]！"), kCaption);
        if (m_services.focusField)
            m_services.focusField(S("SCPH"));
        return;
    }
    if (m_services.editTraceCodes)
        m_services.editTraceCodes();
}

void SalesOutbound::deleteCurrentLine()
{
    const int row = m_model.lines().currentRow();
    if (m_model.isOpen() && !m_model.isAudited() && row >= 0) {
        // The gift lines go first, while the line that brought them is still there. Removing them
        // can shift the rows, so the current row is read again instead of using `row`.
        removeGiftLines();
        m_model.removeLine(m_model.lines().currentRow());
        recalcTotalsOnly();
    }
}

bool SalesOutbound::lineText(int row, const QString &field, QVariant &value)
{
    BillRowSet &lines = m_model.lines();
    // For the drug, the quantity, the batch and the warehouse the entry is carried out here and
    // false is returned, so that the raw text does not overwrite what was written. True lets the
    // model store the value itself.
    lines.setCurrentRow(row);
    if (field == QLatin1String("YPBM")) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        // The codes entered on the line belong to its drug, so the drug cannot be exchanged under
        // them.
        if (!cell(lines, row, "UID").isEmpty()) {
            prompter().warn(QStringLiteral("该行已输入有[电子监管码]，不能再修改[药品编码]！"), kCaption);
            return false;
        }
        if (DMForm::IsTraceCode(text))
            traceCodeEntered(text);
        else
            lookupDrug(text, Entry::Typed);
        return false; // the entry filled the line itself
    }
    if (field == QLatin1String("XS")) {
        double number = 0;
        if (value.typeId() == QMetaType::QString && !DMForm::TryTextToFloat(value.toString().trimmed(), number)) {
            prompter().warn(QStringLiteral("[数量]的值不是有效的数字！"), kCaption);
            return false;
        }
        if (value.typeId() != QMetaType::QString)
            number = value.toDouble();
        if (BLL_2::CheckFilled(cell(lines, row, "YPBM"), QStringLiteral("药品编码")))
            return false;
        // The number is rounded to the quantity decimals first. The entry may then be spread over
        // several lines, so the line can end up with less than was typed.
        enterQuantity(row, Decimal::fromDouble(DMForm::RoundTo(quantityDecimals(), QString(), number)));
        return false;
    }
    // Entries in JS are dropped without a message when the drug has no MJSL.
    if (field == QLatin1String("JS"))
        return dec(lines, row, "MJSL") > Decimal();
    if (field == QLatin1String("ZK") && cell(lines, row, "DZ") != QLatin1String("T")) {
        prompter().warn(QStringLiteral("该药品不允许打折！"), kCaption);
        return false;
    }
    if (field == QLatin1String("SCPH")) {
        if (BLL_2::CheckFilled(cell(lines, row, "YPBM"), QStringLiteral("药品编码")))
            return false;
        if (cell(lines, row, "CB") != QLatin1String("A"))
            return false;
        // A scanned label may hold an address instead of the bare number, so the code is taken out
        // of it first.
        const QString batch = DMForm::ExtractCodeFromUrl(value.toString().trimmed());
        Db::Row stock;
        try {
            stock = m_model.connection().first(S("select * from KC_KCDTB where BMBM=? and YPBM=? and SCPH=?"),
                               {m_stockDepartment, cell(lines, row, "YPBM"), batch});
        } catch (const Db::Error &e) {
            prompter().error(e.message());
            return false;
        }
        if (stock.count() > 0 && stock.integer(S("ZT")) == 1) {
            prompter().warn(QStringLiteral("该批次的药品已禁售！"), kCaption);
            return false;
        }
        const QDate expires = stock.dateTime(S("YXQZ")).date();
        // Measured against the work date, and strictly: a batch that expires on the work date is
        // still accepted. A stock row whose YXQX is 0 has no shelf life to check.
        if (stock.count() > 0 && stock.integer(S("YXQX")) > 0 && expires.isValid() && expires < FormDM->WorkDate) {
            prompter().warn(QStringLiteral("该批次的药品已过期！"), kCaption);
            return false;
        }
        m_suspended = true;
        if (stock.count() > 0) {
            BatchAllocation::Batch b;
            b.batch = batch;
            b.made = stock.dateTime(S("SCRQ"));
            b.expires = stock.dateTime(S("YXQZ"));
            b.warehouseCode = stock.text(S("CKBM"));
            b.warehouseName = stock.text(S("CKMC"));
            b.location = stock.text(S("HWBH"));
            b.cost = colDec(stock, "CBJJ");
            placeBatch(row, b);
        } else {
            // A batch number that stock does not know is accepted as typed; warehouse, dates and
            // cost of the line stay as they are.
            lines.setValue(row, S("SCPH"), batch);
        }
        m_suspended = false;
        m_model.recalcTotals();
        return false;
    }
    if (field == QLatin1String("CKBM")) {
        if (BLL_2::CheckFilled(cell(lines, row, "YPBM"), QStringLiteral("药品编码")))
            return false;
        Db::Row found;
        try {
            found = m_model.connection().first(S("select BM,MC from BM_CK where BM=? and BMBM=? and QY_FLAG=?"),
                                               {value.toString().trimmed(), m_stockDepartment, S("T")});
        } catch (const Db::Error &e) {
            prompter().error(e.message());
            return false;
        }
        // A code that is not an enabled warehouse of the stock department opens the choice instead
        // of giving a warning.
        if (found.count() == 0) {
            pickWarehouse();
            return false;
        }
        lines.setValue(row, S("CKBM"), found.text(S("BM")));
        lines.setValue(row, S("CKMC"), found.text(S("MC")));
        warehouseChanged(row);
        return false;
    }
    if (field == QLatin1String("YXQZ"))
        return dec(lines, row, "YXQX") > Decimal();
    return true;
}

void SalesOutbound::lineChanged(int, const QString &)
{
}

// ---- totals ---------------------------------------------------------------------------------

bool SalesOutbound::purchaseLimitRefused(int row)
{
    BillRowSet &lines = m_model.lines();
    BillRowSet &h = m_model.header();
    if (row < 0 || cell(lines, row, "YPBM").isEmpty())
        return false;
    const bool ephedrine = cell(lines, row, "TSFL") == kEphedrine;
    // An ephedrine compound without a limit of its own has one of 2; other drugs without a limit
    // are not checked.
    Decimal limit = dec(lines, row, "XGSL");
    if (ephedrine && limit.isZero())
        limit = Decimal::fromInt(2);
    if (limit.isZero())
        return false;
    Decimal bill;
    // For ephedrine compounds the lines of all such drugs count together, for other drugs the
    // lines of the same code. With a limit of 2, 1 bought today and 2 on this bill the sum is 3
    // and the line is refused; 1 on the bill would just pass, as reaching the limit is allowed.
    for (int r = 0; r < lines.rowCount(); ++r)
        if (ephedrine ? cell(lines, r, "TSFL") == kEphedrine : cell(lines, r, "YPBM") == cell(lines, row, "YPBM"))
            bill += dec(lines, r, "SL");
    Decimal today;
    if (ephedrine) {
        try {
            today = EphedrineBoughtToday(m_model.connection(), h.text(S("SFZH")));
        } catch (const Db::Error &) {
        }
    }
    if (bill + today <= limit)
        return false;
    prompter().warn(LimitMessage(cell(lines, row, "YPMC"), cell(lines, row, "JLDW"), ephedrine, limit, today, bill), kCaption);
    // The line keeps its drug but loses quantity and amounts, and the suspension stops these
    // writes from starting another recalculation inside the one that called this check.
    m_suspended = true;
    for (const char *c : {"XS", "SL", "JS", "SS", "JE", "SE", "HJ"})
        lines.setValue(row, S(c), QVariant());
    m_suspended = false;
    return true;
}

Decimal SalesOutbound::EphedrineBoughtToday(Db::Connection &db, const QString &identityCard)
{
    const Db::Dialect &d = db.dialect();
    // Only audited bills are summed, so the bill in hand, which is not audited yet, is not counted
    // twice: the caller adds its lines itself. Returns and sales on one day add up by the sign of
    // their SL.
    return Decimal::fromVariant(db.scalar(S("select sum(M.SL) from XSD_ZB Z,XSD_MX M where Z.ID=M.ID and Z.SFZH=? and M.TSFL=? and Z.SH=? and ")
                                              + d.dateText(S("Z.RQ")) + S("=") + d.dateText(d.now()),
                                          {identityCard, kEphedrine, S("T")}));
}

QString SalesOutbound::LimitMessage(const QString &drugName, const QString &unit, bool ephedrine, Decimal limit, Decimal today,
                                    Decimal bill)
{
    QString message = QStringLiteral("[") + drugName + QStringLiteral("]");
    if (ephedrine)
        message += QStringLiteral("属于含麻黄碱类复方制剂,每日");
    message += QStringLiteral("限购") + limit.toString() + unit + QStringLiteral("，实际购买") + (bill + today).toString() + unit
               + QStringLiteral("。\r其中：本日购买") + today.toString() + unit + QStringLiteral("，本次购买") + bill.toString() + unit
               + QStringLiteral("。\r");
    // Continues the same figures: with limit 2, 1 bought today and 2 on the bill the text says
    // that 3 were bought and that 1 is still allowed. If today's purchases have reached the limit,
    // the other sentence is used instead of offering 0.
    const Decimal left = limit - today;
    message += left > Decimal() ? QStringLiteral("本次最多允许购买") + left.toString() + unit + QStringLiteral("。")
                                : QStringLiteral("本日已不能再购买该药品。");
    return message;
}

void SalesOutbound::recalcTotals()
{
    BillRowSet &h = m_model.header();
    BillRowSet &lines = m_model.lines();
    // Reached through the model's recalcTotals as well, so this test is what makes m_suspended
    // work. An audited bill keeps the totals it was audited with.
    if (h.rowCount() == 0 || m_model.isAudited() || m_suspended)
        return;
    // The counter applies the promotions first and checks the purchase limit last; the
    // wholesale bill checks the limit before its promotion steps.
    if (!m_counter.on && purchaseLimitRefused(lines.currentRow()))
        return;
    if (m_promotionSteps)
        runPromotionSteps();
    if (m_counter.on && m_promotionSteps && purchaseLimitRefused(lines.currentRow()))
        return;
    // A bill can get its method by setValue and so have no settlement rows yet; they are made now,
    // so that the amount due set at the end has a row to go to.
    if (m_model.settlements().isOpen() && m_model.settlements().rowCount() == 0 && !h.text(S("JSFSBM")).isEmpty())
        settlementMethodChanged(false);
    Decimal sl, js, ss, je, se, hj, cost, margin, discount, saving;
    // Formed anew at each run and used later by settlementRefused for the points of the bill, so
    // the points at the save rest on the last recalculation.
    m_pointsBase = Decimal();
    m_extraPoints = Decimal();
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (cell(lines, row, "YPBM").isEmpty())
            continue;
        const Decimal q = dec(lines, row, "SL");
        const Decimal amount = dec(lines, row, "JE");
        // With CBJJ 3, SL 4 and JE 20 the cost is 12 and the margin 8. A drug whose CB is N has no
        // cost, and its whole amount counts as margin; its cost fields are emptied so that no old
        // value enters the sums below.
        if (cell(lines, row, "CB") != QLatin1String("N")) {
            const Decimal xscb = (dec(lines, row, "CBJJ") * q).rounded(2);
            put(lines, row, "XSCB", xscb);
            put(lines, row, "XSML", (amount - xscb).rounded(2));
        } else {
            lines.setValue(row, S("CBJJ"), QVariant());
            lines.setValue(row, S("XSCB"), QVariant());
            put(lines, row, "XSML", amount);
        }
        // The discount is the original price times the quantity less the amount: YJ 10, SL 2 and
        // JE 18 give 2. Gifts, lines at 100 percent and lines sold at or above the original price
        // show none.
        const Decimal zkje = (dec(lines, row, "YJ") * q).rounded(2) - amount;
        const bool noDiscount = cell(lines, row, "ZP") == QLatin1String("T") || dec(lines, row, "ZK") == Decimal::fromInt(100)
                                || zkje <= Decimal();
        if (noDiscount)
            lines.setValue(row, S("ZKJE"), QVariant());
        else
            put(lines, row, "ZKJE", zkje);
        sl += q;
        js += dec(lines, row, "JS");
        ss += dec(lines, row, "SS");
        je += amount;
        se += dec(lines, row, "SE");
        hj += dec(lines, row, "HJ");
        cost += dec(lines, row, "XSCB");
        margin += dec(lines, row, "XSML");
        discount += dec(lines, row, "ZKJE");
        // Compared with the drug's retail price, not with YJ, and without a lower bound: a line
        // sold above retail lowers the saving of the bill.
        saving += (dec(lines, row, "DJ_LSJ") * q).rounded(2) - amount;
        const SalesPricing::LinePoints points = SalesPricing::PointsOfLine(
            cell(lines, row, "JF") == QLatin1String("T"), cell(lines, row, "JFGZ"), q, amount, dec(lines, row, "XSML"), pointsDecimals());
        m_pointsBase += points.base;
        m_extraPoints += points.extra;
    }
    put(h, 0, "ZSL", sl.rounded(2));
    put(h, 0, "ZJS", js.rounded(2));
    put(h, 0, "ZSS", ss.rounded(2));
    put(h, 0, "ZJE", je.rounded(2));
    put(h, 0, "ZSE", se.rounded(2));
    // Has to be found out before the new total is written. amountsDue clears the payment entered,
    // so it may run only when the total or the amount due really differs; otherwise each
    // recalculation would wipe out what the cashier has just typed.
    const bool totalChanged = dec(h, 0, "ZHJ") != hj.rounded(2);
    put(h, 0, "ZHJ", hj.rounded(2));
    put(h, 0, "ZZK", discount.rounded(2));
    put(h, 0, "ZCB", cost.rounded(2));
    put(h, 0, "ZML", margin.rounded(2));
    put(h, 0, "YHE", saving.rounded(2));
    if (totalChanged || dec(h, 0, "YJS") != dec(h, 0, "ZHJ") - dec(h, 0, "TJE"))
        amountsDue(S("ZHJ"));
}

void SalesOutbound::recalcTotalsOnly()
{
    // The flag makes recalcTotals, which the model calls back, skip the promotion steps. The
    // former value is put back rather than true, so a call from within another such call does not
    // switch them on too early.
    const bool was = m_promotionSteps;
    m_promotionSteps = false;
    m_model.recalcTotals();
    m_promotionSteps = was;
}

QHash<QString, QString> SalesOutbound::FooterTexts(const RowSet &lines)
{
    QHash<QString, QString> footers;
    const auto sumOf = [&lines](const char *field) {
        Decimal total;
        for (int row = 0; row < lines.rowCount(); ++row)
            total += dec(lines, row, field);
        return total.toDouble();
    };
    // The footer under XS shows the sum of SL, that is with the doses multiplied in, while the
    // other columns show their own sums with 2 decimals.
    footers.insert(S("XS"), DMForm::FormatNumber(12, quantityDecimals(), false, sumOf("SL")));
    for (const char *f : {"JE", "SE", "HJ", "ZKJE", "XSCB", "XSML", "JS", "SS"})
        footers.insert(S(f), DMForm::FormatNumber(12, 2, false, sumOf(f)));
    footers.insert(S("YPBM"), QStringLiteral("合  计"));
    return footers;
}

// ---- save checks ------------------------------------------------------------------------------

const Db::Rows &SalesOutbound::settlementMethods()
{
    // Read once for a bill and kept until opened() resets it. A database error is passed on to the
    // caller and leaves nothing kept, so the next call tries again.
    if (!m_settlementMethods)
        m_settlementMethods = m_model.connection().select(S("select * from BM_JSFS where QY_FLAG=? order by BM"), {S("T")});
    return *m_settlementMethods;
}

int SalesOutbound::settlementKind(const QString &code)
{
    try {
        // Values already read are used first, to spare a query at each payment entry. The kept
        // list holds enabled methods only, so a disabled one falls through to the database. An
        // unknown code and a failed read both give 0.
        if (m_settlementMethods)
            for (const Db::Row &method : *m_settlementMethods)
                if (method.text(S("BM")) == code)
                    return method.integer(S("LX"));
        if (m_settlementKind && m_settlementKind->first == code)
            return m_settlementKind->second;
        return m_model.connection().scalar(S("select LX from BM_JSFS where BM=?"), {code}).toInt();
    } catch (const Db::Error &) {
        return 0;
    }
}

bool SalesOutbound::headerIncomplete()
{
    BillRowSet &h = m_model.header();
    if (h.rowCount() == 0 || m_model.isAudited())
        return false;
    const QDateTime date = Db::toDateTime(h.value(0, S("RQ")));
    // The due date is the bill date plus the customer's days of credit, so 30 days in SKQX put it
    // 30 days after the bill. It is written at every save, which makes it follow a changed date or
    // customer.
    if (date.isValid())
        h.setValue(0, S("SKQZ"), QDateTime(date.date().addDays(h.value(0, S("SKQX")).toInt()), QTime()));
    h.setValue(0, S("PJLX"), QString::number(m_invoiceKind));
    static const std::pair<const char *, const char *> required[4] = {
        {"DWBM", "客户"}, {"BMBM", "部门"}, {"JBRBM", "业务员"}, {"JSFSBM", "结算方式"}};
    // The order of the list is the order of the questions; the first empty field gets the focus
    // and ends the check.
    for (const auto &[field, caption] : required)
        if (BLL_2::CheckFilled(h.text(S(field)), QString::fromUtf8(caption))) {
            if (m_services.focusField)
                m_services.focusField(S(field));
            return true;
        }
    const int kind = settlementKind(h.text(S("JSFSBM")));
    // Tests the method of the header. SettlementRowsRefused makes the same test row by row, as a
    // payment divided under kind 9 can have a stored-value row without the header showing it.
    if (!m_member && kind == 2) {
        prompter().warn(QStringLiteral("普通客户不能使用[储值卡]结算方式！"), kCaption);
        if (m_services.focusField)
            m_services.focusField(S("JSFSBM"));
        return true;
    }
    return false;
}

bool SalesOutbound::linesIncomplete(int mode)
{
    BillRowSet &lines = m_model.lines();
    BillRowSet &h = m_model.header();
    if (m_model.isAudited())
        return false;
    const QDate billDate = Db::toDateTime(h.value(0, S("RQ"))).date();
    const bool codesNeeded = FormDM->GlobalSettings.JG_NEED;
    const bool prescription = !h.text(S("ID_CFD")).trimmed().isEmpty();
    QStringList contents;
    // The loop has no step of its own: after a line is removed the next one has moved into its
    // place, and stepping on would skip it.
    for (int row = 0; row < lines.rowCount();) {
        if (cell(lines, row, "YPBM").trimmed().isEmpty()) {
            if (!m_model.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        const QString cost = cell(lines, row, "CB");
        QString item;
        bool expired = false;
        if (cost != QLatin1String("N")) {
            if (cell(lines, row, "CKBM").isEmpty())
                item = QStringLiteral("仓库");
            else if (cell(lines, row, "ZP") != QLatin1String("T") && dec(lines, row, "SL").isZero())
                item = QStringLiteral("数量");
        }
        // The wholesale bill asks for the supervision codes before the batch, the counter after.
        const bool codesMissing = cell(lines, row, "JG") == QLatin1String("T") && cell(lines, row, "UID").isEmpty() && codesNeeded;
        const bool batchMissing = cost == QLatin1String("A") && cell(lines, row, "SCPH").trimmed().isEmpty();
        if (item.isEmpty() && !m_counter.on && codesMissing)
            item = QStringLiteral("电子监管码");
        if (item.isEmpty() && batchMissing)
            item = QStringLiteral("生产批号");
        if (item.isEmpty() && m_counter.on && codesMissing)
            item = QStringLiteral("电子监管码");
        if (item.isEmpty() && mode == 1 && lines.value(row, S("YXQX")).toInt() > 0) {
            const QDateTime expiry = Db::toDateTime(lines.value(row, S("YXQZ")));
            if (!expiry.isValid())
                item = QStringLiteral("有效期至");
            else if (billDate.isValid() && expiry.date() < billDate)
                expired = true;
        }
        if (item.isEmpty() && !expired && mode == 1 && m_model.reviewMode()) {
            if (cell(lines, row, "FHJL").isEmpty())
                item = QStringLiteral("复核结论");
            else if (cell(lines, row, "ZLZK").isEmpty())
                item = QStringLiteral("质量状况");
            else if (cell(lines, row, "BZQK").isEmpty())
                item = QStringLiteral("包装情况");
        }
        if (!item.isEmpty() || expired) {
            lines.setCurrentRow(row);
            prompter().warn(expired ? QStringLiteral("当前行的药品已过期！！")
                                    : QStringLiteral("当前行的[") + item + QStringLiteral("]还没有填写呢！"),
                            kCaption);
            return true;
        }
        // NB counts the lines from 1 without gaps after empty ones have gone. It is written only
        // where it differs, so lines in order are not marked as changed.
        if (lines.value(row, S("NB")).toInt() != row + 1)
            lines.setValue(row, S("NB"), row + 1);
        if (prescription)
            contents << cell(lines, row, "YPMC") + QLatin1Char(' ') + numberText(lines.value(row, S("SL")).toDouble())
                            + cell(lines, row, "JLDW") + QLatin1Char(' ') + cell(lines, row, "SCPH") + QLatin1Char(' ')
                            + Db::toDateTime(lines.value(row, S("YXQZ"))).date().toString(S("yyyy-MM-dd"));
        ++row;
    }
    if (lines.rowCount() == 0) {
        prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kCaption);
        return true;
    }
    // For a bill with a prescription the header carries its drugs, quantities, batches and expiry
    // dates as one text, cut to 250 characters; other bills have the field emptied.
    h.setValue(0, S("NR"), prescription ? QVariant(contents.join(QLatin1Char(';')).left(250)) : QVariant());
    try {
        if (m_summaryName)
            DMForm::FillSummaryFromName(*std::exchange(m_summaryName, std::nullopt), h, cell(lines, 0, "YPMC"));
        else
            DMForm::FillSummaryFromTemplate(kKind, h, cell(lines, 0, "YPMC"));
    } catch (const Db::Error &) {
        // The summary is a convenience; the save goes on without it.
    }
    return false;
}

bool SalesOutbound::settlementRefused()
{
    return SettlementRowsRefused(m_model, m_member, m_pointsBase, m_extraPoints, m_pointsMultiplier, m_doublePoints);
}

bool SalesOutbound::SettlementRowsRefused(BillModel &model, bool member, Decimal pointsBase, Decimal extraPoints,
                                          double multiplier, bool doublePoints)
{
    BillRowSet &rows = model.settlements();
    BillRowSet &h = model.header();
    // Amounts are gathered by kind: 2 draws on the stored value, 4 is a voucher that may earn no
    // points, 8 pays with points. Kinds 2 and 8 are for members. Rows without an amount are passed
    // over, so a method that was listed but not used refuses nothing.
    Decimal storedValue, pointsCash, noPointsVouchers, redeemed;
    const double ratio = FormDM->GlobalSettings.DX;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Decimal amount = dec(rows, row, "JSJE");
        if (amount.isZero())
            continue;
        const int kind = rows.value(row, S("LX")).toInt();
        if (kind == 2) {
            storedValue += amount;
            if (!member) {
                prompter().warn(QStringLiteral("普通客户不能使用[储值卡]结算方式！"), kCaption);
                return true;
            }
        } else if (kind == 4) {
            if (!FormDM->GlobalSettings.DJQ_JF)
                noPointsVouchers += amount;
        } else if (kind == 8) {
            if (!member) {
                prompter().warn(QStringLiteral("普通客户不能使用[积分兑现金]结算方式！"), kCaption);
                return true;
            }
            if (ratio <= 0) {
                prompter().warn(QStringLiteral("系统中没有设置积分兑现金的比例，不能使用[积分兑现金]结算方式！"), kCaption);
                return true;
            }
            // The points to redeem are the amount times the ratio, cut to a whole number: 1.25 at
            // a ratio of 50 is 62.5 and becomes 62. Points already entered on the row are kept.
            if (dec(rows, row, "DXJF").isZero())
                put(rows, row, "DXJF", (amount * Decimal::fromDouble(ratio)).truncated(0));
            pointsCash += amount;
            redeemed += dec(rows, row, "DXJF");
        }
    }
    put(h, 0, "CZJE", storedValue);
    put(h, 0, "DXJF", redeemed);
    // Emptied first, so that a bill changed from a member to another customer, or one that earns
    // nothing, does not keep the points of an earlier save.
    h.setValue(0, S("BCJF"), QVariant());
    if (member) {
        const Decimal earned = SalesPricing::BillPoints(pointsBase, extraPoints, pointsCash, noPointsVouchers, FormDM->GlobalSettings.JF,
                                                        multiplier, doublePoints, pointsDecimals());
        if (earned > Decimal())
            put(h, 0, "BCJF", earned);
    }
    return false;
}

// ---- audit ------------------------------------------------------------------------------------

bool SalesOutbound::cardRefused()
{
    return MemberCardRefused(m_model.connection(), m_model.header(), m_memberCard, m_services.askCardPassword);
}

bool SalesOutbound::MemberCardRefused(Db::Connection &db, const RowSet &h, const QString &memberCard,
                                      const std::function<bool(QString &)> &askPassword, bool emptyExpiryExpired)
{
    // The card matters when the bill draws on the stored value or a card was read. CZJE is written
    // by SettlementRowsRefused at the save, so that has to have run before this check.
    if (dec(h, 0, "CZJE") <= Decimal() && memberCard.isEmpty())
        return false;
    Db::Row card;
    try {
        // A card that was read is looked up by its number in whatever state it is, so that the
        // state can be named in the refusal below. Without one, the customer's card that is in use
        // is taken.
        card = memberCard.isEmpty()
                   ? db.first(S("select CARD,YXQZ,STATE,MM from HY_CARD where KHBM=? and STATE=?"), {h.value(0, S("DWBM")).toString(), QStringLiteral("在用")})
                   : db.first(S("select CARD,YXQZ,STATE,MM from HY_CARD where CARD=?"), {memberCard});
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return true;
    }
    // A customer without a card on record is not refused.
    if (card.count() == 0)
        return false;
    const QDateTime expires = card.dateTime(S("YXQZ"));
    // A card is good up to and including its last day, measured by the work date. One without an
    // expiry date passes unless the caller asks for it to count as expired.
    if ((expires.isValid() && expires.date() < FormDM->WorkDate) || (!expires.isValid() && emptyExpiryExpired)) {
        prompter().warn(QStringLiteral("该会员卡号已过期！\r\r有效期至：") + expires.date().toString(S("yyyy-MM-dd")), kCaption);
        return true;
    }
    const QString state = card.text(S("STATE")).trimmed();
    if (state != QStringLiteral("在用")) {
        prompter().warn(QStringLiteral("该会员卡号已") + state + QStringLiteral("！"), kCaption);
        return true;
    }
    const QString stored = card.text(S("MM")).trimmed();
    // A card without a password asks nothing. For one with a password, a missing prompt or a
    // cancelled one refuses the bill just as a wrong password does.
    if (!stored.isEmpty()) {
        QString typed;
        if (!askPassword || !askPassword(typed))
            return true;
        bool matches = false;
        try {
            matches = CardPassword::VerifyCard(db, card.text(S("CARD")), typed);
        } catch (const Db::Error &e) {
            prompter().error(e.message());
            return true;
        }
        if (!matches) {
            prompter().warn(QStringLiteral("密码错!"), kCaption);
            return true;
        }
    }
    return false;
}

bool SalesOutbound::auditQuestions(bool audit)
{
    // The card and the questions concern the audit; taking an audit back asks nothing here.
    if (!audit)
        return false;
    if (cardRefused())
        return true;
    QStringList confirmed;
    try {
        SalesPosting posting(m_model.connection(), postingOptions());
        // This posting object serves to put the questions and does not post. It gets the same
        // options as the real posting, so that both judge the bill alike. The first no ends the
        // audit, and the keys are stored only after all questions have been answered yes.
        for (const SalesPosting::Question &q : posting.questions(m_model.header(), m_model.lines())) {
            if (!prompter().askYesNo(q.text, QStringLiteral("提示")))
                return true;
            confirmed << q.key;
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return true;
    }
    m_model.actionNotes().insert(S("confirmed"), confirmed);
    return false;
}

void SalesOutbound::RegisterStarterTemplate()
{
    PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, kKind, DefaultTemplate());
}

QByteArray SalesOutbound::DefaultTemplate()
{
    QFile file(S(":/sales/templates/XSD.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Report::Document SalesOutbound::layout(bool *preview, QStringList *problems)
{
    return layoutLines(m_model.lines(), DefaultTemplate(), preview, problems);
}

bool SalesOutbound::printToPdf(const QString &path, QString *error)
{
    // The bill is saved first, so that the document shows checked and renumbered lines. When the
    // bill is closed or the save is refused the answer is false and `error` is left as it was.
    if (!m_model.isOpen() || !m_model.save(true))
        return false;
    return Report::exportPdf(layout(), path, error);
}
