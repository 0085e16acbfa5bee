/*
 * Gives each kind of stock bill its behaviour on the shared bill framework. Frame turns a Spec
 * into a BillKind whose callbacks handle typed fields, line and header changes, save checks and
 * printing, while the builder of a kind adds the posting that moves stock, cost value or prices.
 * Typed drugs, batches, quantities and barcodes run through EnterDrug, EnterBatch, SetQuantity and
 * EnterBarcode, which read the database and write the line, its amount and the totals. FlowOf
 * decides which rules apply to a code. Windows are reached through the hooks of services(), which
 * may be unset.
 */
#include "StockBills.h"
#include "InsuranceSwitchboard.h"
#include "StockTransfer.h"

#include "BarcodeBoxEntry.h"
#include "BatchAllocation.h"
#include "BillDepartment.h"
#include "BillModel.h"
#include "NumberEntry.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Database.h"
#include "PriceChain.h"
#include "PrintFormats.h"
#include "ReportPrintFormats.h"
#include "Rounding.h"
#include "AssemblyBill.h"
#include "SplitBill.h"
#include "StockPosting.h"
#include "DateTexts.h"

#include <QFile>

#include <algorithm>

namespace StockBills {

namespace {

const QString kHint = QStringLiteral("提示：");
QString S(const char *s) { return QString::fromUtf8(s); }

QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }

// A transfer takes its goods from its sending side; every other stock bill has one side.
QString sideColumn(BillModel &bill, const char *single, const char *sending)
{
    // The header's columns decide, not the bill code: a header with DCBMBM answers with its
    // sending side, every other header with the single column.
    return bill.header().hasColumn(QString::fromLatin1(sending)) ? QString::fromLatin1(sending) : QString::fromLatin1(single);
}
QString departmentColumn(BillModel &bill) { return sideColumn(bill, "BMBM", "DCBMBM"); }
QString warehouseColumn(BillModel &bill) { return sideColumn(bill, "CKBM", "DCCKBM"); }
double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }

// The kinds carry different columns, so an optional one is written through here and passed over
// where the bill lacks it.
void put(BillRowSet &set, int row, const QString &field, const QVariant &value)
{
    if (set.hasColumn(field))
        set.setValue(row, field, value);
}

// Sets the line amount from quantity and price, so 3 at 2.50 gives 7.50. A bill without one of the
// two columns keeps the amount it was given, as the cost difference does.
void amount(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    if (!lines.hasColumn(S("SL")) || !lines.hasColumn(S("DJ")))
        return;
    lines.setValue(row, S("JE"), DMForm::RoundMoney(S("金额"), number(lines, row, S("SL")) * number(lines, row, S("DJ"))));
}

// Adds up all lines afresh instead of adjusting the old totals, so it may run any number of times
// after any change. A header without ZSL or ZJE is left alone.
void totals(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    BillRowSet &header = bill.header();
    double sl = 0, je = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.hasColumn(S("SL")))
            sl += number(lines, row, S("SL"));
        if (lines.hasColumn(S("JE")))
            je += number(lines, row, S("JE"));
    }
    put(header, 0, S("ZSL"), DMForm::RoundMoney(S("总数量"), sl));
    put(header, 0, S("ZJE"), DMForm::RoundMoney(S("总金额"), je));
}

// Lines that leave from batches with available stock (an assembly's components too).
bool outgoing(Flow flow) { return flow == Flow::Out || flow == Flow::Assembly; }

bool emptyDate(const QVariant &v) { return !Db::toDateTime(v).isValid(); }

// Answers true when the save must stop. On the way it removes lines without a drug, numbers the
// others and writes the bill's summary, so a passing check changes the bill as well.
bool checkLines(BillModel &bill, const Spec &spec)
{
    BillRowSet &lines = bill.lines();
    const bool stockLines = spec.flow == Flow::Out || spec.flow == Flow::In;
    // The loop has no step of its own: after a removal the next line has moved to the same index
    // and must be looked at there.
    for (int row = 0; row < lines.rowCount();) {
        if (text(lines, row, S("YPBM")).isEmpty()) {
            if (!lines.removeRow(row))
                ++row; // kept by a read-only set
            continue;
        }
        QString failure;
        if (spec.lineFailure) {
            // A kind's own line check replaces the standard checks below; it does not come on top
            // of them.
            failure = spec.lineFailure(bill, row);
        } else if (stockLines) {
            // One field is named per line and the last test that applies wins: a line lacking both
            // quantity and batch number reports the batch number.
            QString missing;
            if (number(lines, row, S("SL")) == 0)
                missing = S("数量");
            if (text(lines, row, S("CB")) == QLatin1String("A") && text(lines, row, S("SCPH")).isEmpty())
                missing = S("生产批号");
            // An expiry date is demanded only of a drug with a shelf life above 0.
            if (number(lines, row, S("YXQX")) > 0 && emptyDate(lines.value(row, S("YXQZ"))))
                missing = S("有效期至");
            if (!missing.isEmpty())
                failure = S("[") + missing + S("]还没有填写呢！");
        }
        if (!failure.isEmpty()) {
            lines.setCurrentRow(row);
            FormDM->prompter().warn(S("当前行的") + failure, kHint);
            return true;
        }
        // Numbered from 1 after the blank lines before it have gone: of three lines with an empty
        // middle one, the remaining two get 1 and 2.
        lines.setValue(row, S("NB"), row + 1);
        // The first line names the bill. Without a summary of its own a kind uses its caption less
        // the last character, so 报损单 gives 报损 followed by the drug name in brackets.
        if (row == 0) {
            const QString name = lines.value(0, S("YPMC")).toString();
            bill.header().setValue(0, S("ZY"), spec.summary ? spec.summary(bill, name)
                                                           : QString(spec.caption).remove(QChar(0x5355)) + S("[") + name + S("]"));
        }
        ++row;
    }
    if (lines.rowCount() == 0) {
        // The cost difference's own wording.
        FormDM->prompter().warn(spec.flow == Flow::Value ? S("还没有填药品明细呢！") : S("还没有填写药品明细呢！"), kHint);
        return true;
    }
    return false;
}

QString word(bool audit) { return audit ? S("审核通过") : S("取消审核"); }

bool isLoan(const QString &code) { return code == QLatin1String("ORD") || code == QLatin1String("OCD"); }
// The lending bill and the assembly's components ignore a batch-managed quantity not above 0.
bool ignoresNonPositive(const QString &code) { return code == QLatin1String("OCD") || code == QLatin1String("ASS"); }

// A loss reason typed: the one name of BM_BSYY it matches, the name chosen among several, else
// the text as typed.
QString lossReason(BillModel &bill, const QString &typed)
{
    const QString key = typed.trimmed();
    // LossReasons answers an empty key with the whole list, so a blank entry must leave before the
    // lookup.
    if (key.isEmpty())
        return typed;
    const QStringList names = LossReasons(bill.connection(), key);
    if (names.size() == 1)
        return names.first();
    QString chosen;
    if (names.size() > 1 && services().chooseLossReason && services().chooseLossReason(key, chosen))
        return chosen;
    return typed;
}


// The eight old prices of a drug: the price department's row when the bill reads one, else the
// drug's own.
void oldPrices(BillModel &bill, int row, const Db::Row &drug, bool departmentPrices)
{
    Db::Connection &db = bill.connection();
    Db::Row source = drug;
    // A department without a price row of its own for this drug falls back to the prices of the
    // drug master.
    if (departmentPrices) {
        const Db::Row own = db.first(S("select * from YP_PRICE where BMBM=? and YPBM=?"), {StockDepartment(bill), drug.text(S("BM"))});
        if (own.count() > 0)
            source = own;
    }
    BillRowSet &lines = bill.lines();
    // Old and new price start equal, so a price nobody edits is written back unchanged by the
    // audit. The _OLD column is what cancelling the audit restores.
    for (const QString &c : PriceColumns()) {
        lines.setValue(row, c + S("_OLD"), source.number(c));
        lines.setValue(row, c, source.number(c));
    }
    // The purchase price comes from the drug itself even when the eight prices are the
    // department's.
    lines.setValue(row, S("JJ"), drug.number(S("JJ")));
}

// A promotion has no type to read, so its department decides: "%" means all departments and thus
// the master prices. The other price bills go by LX, where 1 means department prices.
bool pricesByDepartment(BillModel &bill)
{
    if (bill.kind().code == QLatin1String("CXD"))
        return StockDepartment(bill) != QLatin1String("%");
    return bill.header().value(0, S("LX")).toString() == QLatin1String("1");
}

// Copies the fields that both the source row and the line have. That lets GenerateCostLines pass a
// narrower query row than the full drug master row.
void fillDrug(BillModel &bill, int row, const Db::Row &drug)
{
    BillRowSet &lines = bill.lines();
    static const QList<QPair<const char *, const char *>> copies{{"YPBM", "BM"}, {"YPTM", "TM"}, {"YPMC", "MC"},
                                                              {"YPGG", "GG"}, {"JXMC", "JXMC"}, {"CDMC", "CDMC"},
                                                              {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"}, {"YXQX", "YXQX"},
                                                              {"JLDW", "JLDW"}, {"CB", "CB_FLAG"},
                                                              {"JXQX", "JXQX"}, {"MJSL", "MJSL"}, {"JG", "JG_FLAG"}};
    for (const auto &c : copies)
        if (drug.has(S(c.second)))
            put(lines, row, S(c.first), drug.value(S(c.second)));
}

QList<BatchAllocation::Batch> batchesOf(BillModel &bill, int row)
{
    return BatchAllocation::Candidates(bill.connection(), StockDepartment(bill), text(bill.lines(), row, S("YPBM")), {},
                                       bill.header().value(0, warehouseColumn(bill)).toString());
}

void takeBatch(BillModel &bill, int row, const BatchAllocation::Batch &b, double fallbackPrice)
{
    BillRowSet &lines = bill.lines();
    lines.setValue(row, S("SCPH"), b.batch);
    // An invalid date is stored as an empty value, so dates of a batch chosen earlier do not
    // survive.
    lines.setValue(row, S("SCRQ"), b.made.isValid() ? QVariant(b.made) : QVariant());
    lines.setValue(row, S("YXQZ"), b.expires.isValid() ? QVariant(b.expires) : QVariant());
    // A batch without a location leaves the line's shelf as it is.
    if (!b.location.isEmpty())
        put(lines, row, S("HWBH"), b.location);
    double cost = b.cost.toDouble();
    // A batch that costs 0 takes the fallback price only where negative stock is allowed;
    // elsewhere the line is booked at 0.
    if (cost == 0 && FormDM->GlobalSettings.ALLOW_FKC)
        cost = fallbackPrice;
    lines.setValue(row, S("DJ"), cost);
    put(lines, row, S("CBJJ"), cost);
}

double purchasePrice(BillModel &bill, int row)
{
    return bill.connection().scalar(S("select JJ from BM_YP where BM=?"), {text(bill.lines(), row, S("YPBM"))}).toDouble();
}

// Stock moves of the lines, last to first; costless lines never touch stock.
std::vector<StockPosting::StockMove> moves(const BillPosting &p, const std::function<void(StockPosting::StockMove &, int row)> &fill)
{
    // Fills what every move has in common, the store, drug and batch, and leaves quantities and
    // amounts to the caller's fill. The fill gets the line's own row index, so skipped lines do
    // not shift what it reads.
    BillRowSet &header = p.bill.header();
    BillRowSet &lines = p.bill.lines();
    // The moves go to the department that StockPosting assigns to the bill's department, looked up
    // once for all lines.
    const QString department = StockPosting::StockDepartment(p.db, header.value(0, S("BMBM")).toString());
    std::vector<StockPosting::StockMove> out;
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        if (lines.hasColumn(S("CB")) && text(lines, row, S("CB")) == QLatin1String("N"))
            continue;
        StockPosting::StockMove m;
        m.department = department;
        m.warehouseCode = header.value(0, S("CKBM")).toString();
        m.warehouseName = header.value(0, S("CKMC")).toString();
        m.drugCode = text(lines, row, S("YPBM"));
        m.batch = lines.value(row, S("SCPH")).toString();
        fill(m, row);
        out.push_back(std::move(m));
    }
    return out;
}

StockPosting::CopiedColumns dates(const RowSet &lines, int row)
{
    return {{S("SCRQ"), lines.value(row, S("SCRQ"))}, {S("YXQX"), lines.value(row, S("YXQX"))}, {S("YXQZ"), lines.value(row, S("YXQZ"))}};
}

const QList<QPair<QString, QString>> kStoreHeader{{S("BMBM"), S("部门")}, {S("CKBM"), S("仓库")}, {S("JBRBM"), S("库管员")}};
const QList<QPair<QString, QString>> kLoanHeader{
    {S("DWBM"), S("往来单位")}, {S("BMBM"), S("部门")}, {S("CKBM"), S("仓库")}, {S("JBRBM"), S("经办人")}};

// The code gives the direction and LX the leg: lent goods coming home are an ORD bill with LX 1,
// borrowed goods going back an OCD bill with LX 1.
QString loanType(BillModel &bill)
{
    const bool in = bill.kind().code == QLatin1String("ORD");
    const bool back = bill.header().value(0, S("LX")).toString() == QLatin1String("1");
    return in ? (back ? S("还回") : S("借入")) : (back ? S("归还") : S("借出"));
}

// An unreadable resource gives empty bytes, not an error.
QByteArray templateFile(const QString &name)
{
    QFile file(S(":/stock/templates/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped template of a kind: the transfer shows both its sides.
QString templateName(const QString &code)
{
    // The transfer must be tested before its flow: FlowOf puts DBD among the outgoing bills, and
    // it would get the one-sided template.
    if (code == QLatin1String("DBD"))
        return S("TransferBill.xml");
    switch (FlowOf(code)) {
    case Flow::Prices: return S("PriceBill.xml");
    case Flow::Split: return S("SplitBill.xml");
    case Flow::Assembly: return S("AssemblyBill.xml");
    case Flow::Stocktaking: return S("StocktakingBill.xml");
    default: return S("StockBill.xml");
    }
}

QString printTitle(const QString &code, const QString &caption)
{
    return code == QLatin1String("TZD") ? S("库存成本差异调整单") : caption;
}

} // namespace

// One shared set of window hooks, created on first use. A hook may be unset, so each use in this
// code tests it before calling.
Services &services()
{
    static Services s;
    return s;
}

// An empty department and "%" are returned as they stand, since neither names a department that
// could be looked up.
QString StockDepartment(BillModel &bill)
{
    const QString department = bill.header().value(0, departmentColumn(bill)).toString();
    if (department == QLatin1String("%") || department.isEmpty())
        return department;
    return StockPosting::StockDepartment(bill.connection(), department);
}

// Leaves the set's current row on the given row, so a caller that needs the earlier position must
// restore it.
void DeriveExpiryDates(BillRowSet &rows, int row, const QString &changed)
{
    // The line routines work on the current row.
    if (rows.currentRow() != row)
        rows.setCurrentRow(row);
    PriceChain(rows, PriceChain::Side::Purchase).DeriveExpiryDates(changed);
}

// Each code goes through the same line edit as a typed one. The current line is used when it has
// no drug yet, otherwise a new line is added.
void EnterChosenDrugs(BillModel &bill, const QStringList &codes)
{
    BillRowSet &lines = bill.lines();
    for (const QString &code : codes) {
        if (code.trimmed().isEmpty())
            continue;
        int row = lines.currentRow();
        if (row < 0 || !lines.value(row, S("YPBM")).toString().isEmpty())
            row = bill.appendLine();
        // When no line can be added, the remaining codes are dropped too.
        if (row < 0)
            return;
        lines.setCurrentRow(row);
        // The property carries the flag through the edit to the field callback, which hands it to
        // EnterDrug. It is cleared at once, or the next code typed by hand would be treated as a
        // picked one.
        bill.setProperty("exactDrug", true);
        lines.edit(row, S("YPBM"), code);
        bill.setProperty("exactDrug", false);
    }
}

// The pairs serve as the required fields of a save and as labels. The save check walks them in
// order, so the first empty one is the one reported.
QList<QPair<QString, QString>> HeaderFields(const QString &code)
{
    if (code == QLatin1String("CLD"))
        return {{S("BMBM"), S("部门")}, {S("CKBM"), S("仓库")}, {S("JBRBM"), S("拆零人")}};
    if (code == QLatin1String("ASS"))
        return {{S("BMBM"), S("部门")}, {S("CKBM"), S("仓库")}, {S("JBRBM"), S("组装人")}};
    if (code == QLatin1String("TJD"))
        return {{S("BMBM"), S("部门")}, {S("JBRBM"), S("调价人")}};
    if (code == QLatin1String("CXD"))
        return {{S("BMBM"), S("部门")}, {S("JBRBM"), S("经办人")}};
    if (code == QLatin1String("ORD") || code == QLatin1String("OCD"))
        return kLoanHeader;
    return kStoreHeader;
}

QString PersonLabel(const QString &code)
{
    if (code == QLatin1String("ASS"))
        return S("组 装 人：");
    if (isLoan(code))
        return S("经 办 人：");
    // The label is taken from the kind's header fields, so CLD yields 拆零人 with a colon.
    for (const auto &f : HeaderFields(code))
        if (f.first == QLatin1String("JBRBM"))
            return f.second + S("：");
    return S("库管员：");
}

// Builds the callbacks shared by the stock bills. Those that need the spec copy it, because the
// BillKind lives on after the builder's local Spec is gone.
BillKind Frame(const Spec &spec)
{
    BillKind k;
    k.code = spec.code;
    k.caption = spec.caption;
    k.hasTraceCodes = false;
    k.headerDefaults = [spec](BillModel &m) {
        if (spec.headerDefaults)
            spec.headerDefaults(m);
    };
    k.lineFieldText = [spec](BillModel &m, int row, const QString &field, QVariant &value) {
        // Runs before a typed text is stored. False keeps the text out of the field, true stores
        // the value as it stands by then, so a rule may also replace it.
        BillRowSet &lines = m.lines();
        if (field == QLatin1String("SCPH") && spec.flow != Flow::Value && spec.flow != Flow::Prices) {
            EnterBatch(m, row, value.toString());
            return false; // the rule filled the line itself, or dropped the text
        }
        if (field == QLatin1String("SL") && ignoresNonPositive(m.kind().code) && text(lines, row, S("CB")) == QLatin1String("A")) {
            // A batch-managed line keeps its quantity when nothing above 0 is typed.
            if (value.toString().trimmed().toDouble() <= 0)
                return false;
        }
        if (field == QLatin1String("YXQZ") && number(lines, row, S("YXQX")) <= 0)
            return false; // an expiry is typed only for a drug with a shelf life
        // The matched name replaces the typed text before it is stored, so typing a reason's code
        // can end as its name.
        if (field == QLatin1String("BSYY"))
            value = lossReason(m, value.toString());
        return true;
    };
    k.lineFieldChanged = [spec](BillModel &m, int row, const QString &field) {
        BillRowSet &lines = m.lines();
        if (field == QLatin1String("YPBM")) {
            // When EnterDrug refuses, the code is emptied, so a line does not keep a code that was
            // not accepted. An empty line is removed by the save check.
            const QString typed = text(lines, row, field);
            if (!typed.isEmpty() && !EnterDrug(m, row, typed, m.property("exactDrug").toBool()))
                lines.setValue(row, field, QVariant());
        } else if (field == QLatin1String("SL") && outgoing(spec.flow)) {
            // An outgoing quantity may have to be spread over several batches and can add lines.
            // Other bills only need the amount worked out again.
            SetQuantity(m, row, number(lines, row, field));
        } else if (field == QLatin1String("SL") || field == QLatin1String("DJ")) {
            amount(m, row);
        } else if (field == QLatin1String("SCRQ") || field == QLatin1String("YXQZ")) {
            DeriveExpiryDates(lines, row, field);
        } else if (field == QLatin1String("BSYY")) {
            // Remembered on the bill, so the next line starts with the same loss reason.
            m.setProperty("lastReason", lines.value(row, field));
        }
    };
    k.lineDefaults = [](BillModel &m, int row) {
        if (m.lines().hasColumn(S("BSYY")))
            m.lines().setValue(row, S("BSYY"), m.property("lastReason"));
    };
    k.headerFieldText = [](BillModel &m, const QString &field, QVariant &value) {
        // EnterPartner writes the partner fields itself, so the typed text is not stored. The
        // property tells whoever handles the entry that the partner was not accepted.
        if (field == QLatin1String("DWBM") && isLoan(m.kind().code)) {
            if (!EnterPartner(m, value.toString(), true))
                m.setProperty("partnerRefused", true);
            return false;
        }
        return true;
    };
    k.headerFieldChanged = [](BillModel &m, const QString &field) {
        BillRowSet &h = m.header();
        if (field == QLatin1String("BMBM")) {
            // Another department has other keepers.
            h.setValue(0, S("JBRBM"), QVariant());
            put(h, 0, S("JBRMC"), QVariant());
            RefreshHeaderNames(m);
        } else if (field == QLatin1String("JBRBM") || field == QLatin1String("CKBM")) {
            RefreshHeaderNames(m);
        }
    };
    k.totals = totals;
    k.checkSave = [spec](BillModel &m) {
        // The names are read again first, so the saved header carries the names that belong to its
        // codes.
        RefreshHeaderNames(m);
        for (const auto &r : spec.required)
            if (m.header().value(0, r.first).toString().trimmed().isEmpty()) {
                FormDM->prompter().warn(S("请先填写[") + r.second + S("]！"), kHint);
                return true;
            }
        return checkLines(m, spec);
    };
    k.post = spec.post;
    // Answers true only for a real printing: without a print hook, after a failure or for a
    // preview the answer is false.
    k.print = [](BillModel &m) {
        if (!services().printDocument)
            return false;
        bool preview = false;
        const Report::Document document = Layout(m, &preview);
        return services().printDocument(document, preview) && !preview;
    };
    k.exportLines = [](BillModel &m) {
        if (services().exportLines)
            services().exportLines(m, FormDM->GlobalSettings.DWMC + m.kind().caption);
    };
    return k;
}

// Adds the insurance upload behind the kind's existing check and must therefore run after Frame
// has set it. The capture copies the old check before the member is replaced, and a true answer
// stops the save.
void UploadOnSilentSave(BillKind &kind)
{
    kind.checkSave = [own = kind.checkSave](BillModel &m) {
        // The bill's own check goes first, so a bill it rejects is not uploaded.
        if (own && own(m))
            return true;
        // An ordinary save passes here without an upload. In a silent save a failed upload stops
        // the save.
        return m.isSilentSave() && !DMForm::UploadBillToInsurance(m.kind().code, m.header(), m.lines());
    };
}

// Writes off lost or damaged stock. Quantity and amount are given as positive numbers and the
// direction flag alone decides which way they move.
BillKind Loss()
{
    Spec s{S("BSD"), S("报损单"), Flow::Out, kStoreHeader, {}, {}, {}};
    s.post = [](const BillPosting &p) {
        const RowSet &lines = p.bill.lines();
        // Outgoing: the audit takes the lines out, the un-audit puts them back.
        StockPosting::PostLines(p.db, moves(p, [&](StockPosting::StockMove &m, int row) {
                                    m.quantity = number(lines, row, S("SL"));
                                    m.amount = number(lines, row, S("JE"));
                                    m.copied = dates(lines, row);
                                }),
                                !p.audit, word(p.audit), StockPosting::Rules::current());
    };
    BillKind k = Frame(s);
    UploadOnSilentSave(k);
    return k;
}

// Books surplus stock, the mirror of the loss bill: the audit brings the lines in, cancelling
// takes them out. The bill's date travels along as RKRQ and the line's shelf as HWBH.
BillKind Overage()
{
    Spec s{S("BYD"), S("报溢单"), Flow::In, kStoreHeader, {}, {}, {}};
    s.post = [](const BillPosting &p) {
        const RowSet &lines = p.bill.lines();
        const QVariant entered = p.bill.header().value(0, S("RQ"));
        StockPosting::PostLines(p.db, moves(p, [&](StockPosting::StockMove &m, int row) {
                                    m.quantity = number(lines, row, S("SL"));
                                    m.amount = number(lines, row, S("JE"));
                                    m.copied = dates(lines, row);
                                    m.copied << qMakePair(S("RKRQ"), entered) << qMakePair(S("HWBH"), lines.value(row, S("HWBH")));
                                }),
                                p.audit, word(p.audit), StockPosting::Rules::current());
    };
    BillKind k = Frame(s);
    UploadOnSilentSave(k);
    return k;
}

// Writes the eight prices to the drug master or, with LX 1, to the price rows of one department.
// Cancelling the audit writes the old prices kept on the lines.
BillKind PriceAdjustment()
{
    Spec s{S("TJD"), S("调价单"), Flow::Prices, HeaderFields(S("TJD")), {}, {}, {}};
    s.headerDefaults = [](BillModel &m) {
        // A type already chosen is kept; an empty one becomes 0, which stands for the master
        // prices.
        if (m.header().value(0, S("LX")).toString().isEmpty())
            m.header().setValue(0, S("LX"), S("0"));
    };
    s.post = [](const BillPosting &p) {
        BillRowSet &lines = p.bill.lines();
        const bool department = p.bill.header().value(0, S("LX")).toString() == QLatin1String("1");
        const QString priceDepartment = StockPosting::StockDepartment(p.db, p.bill.header().value(0, S("BMBM")).toString());
        // The placeholders and the parameters are both produced from PriceColumns, which keeps
        // each value beside its column.
        QStringList sets;
        for (const QString &c : PriceColumns())
            sets << c + S("=?");
        const QString table = department ? S("YP_PRICE") : S("BM_YP");
        const QString where = department ? S(" where BMBM=? and YPBM=?") : S(" where BM=?");
        // Runs from last to first, so if a drug stands on two lines, the upper line is written
        // last and its prices remain.
        for (int row = lines.rowCount() - 1; row >= 0; --row) {
            const QString drug = text(lines, row, S("YPBM"));
            Db::Params params;
            for (const QString &c : PriceColumns())
                params << number(lines, row, p.audit ? c : c + S("_OLD"));
            if (department) {
                // The update needs a row to work on. The insert creates a missing one and does
                // nothing when the department already has the drug.
                p.db.exec(S("insert into YP_PRICE(BMBM,YPBM) values(?,?) on conflict(BMBM,YPBM) do nothing"),
                          {priceDepartment, drug});
                params << priceDepartment;
            }
            // The keys follow the eight prices in the order of the where clause: department first
            // if there is one, then the drug.
            params << drug;
            // A drug no longer in the master is passed over.
            p.db.exec(S("update ") + table + S(" set ") + sets.join(QLatin1Char(',')) + where, params);
        }
    };
    return Frame(s);
}

// Sets promotion prices for a span of days. It has no posting of its own, so auditing changes no
// price tables.
BillKind Promotion()
{
    Spec s{S("CXD"), S("促销单"), Flow::Prices, HeaderFields(S("CXD")), {}, {}, {}};
    s.headerDefaults = [](BillModel &m) {
        // Starts on the working date, or on the computer's date when none is set, and ends 30 days
        // later: from May 1 to May 31.
        const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
        m.header().setValue(0, S("SSSJ1"), QDateTime(today, QTime()));
        m.header().setValue(0, S("SSSJ2"), QDateTime(today.addDays(30), QTime()));
    };
    // Auditing only puts the prices in force: the sales read audited bills at sale time.
    return Frame(s);
}

// Clears the value left on stock rows that no longer hold a quantity. The audit takes each line's
// amount out of its row, so a residue of 0.03 with a line of 0.03 ends at 0.
BillKind CostDifference()
{
    Spec s{S("TZD"), S("库存成本差额调整单"), Flow::Value, kStoreHeader, {}, {}, {}};
    s.post = [](const BillPosting &p) {
        BillRowSet &lines = p.bill.lines();
        const QString department = StockPosting::StockDepartment(p.db, p.bill.header().value(0, S("BMBM")).toString());
        const QString warehouse = p.bill.header().value(0, S("CKBM")).toString();
        // All lines are checked before any of them is posted, so a stale line stops the audit with
        // the stock untouched by this function.
        if (p.audit) {
            // A line's value was the residue of a row without stock; a row that received goods
            // since (even if they left again) holds another value, which the line would corrupt.
            for (int row = 0; row < lines.rowCount(); ++row) {
                const Db::Row r = p.db.first(StockPosting::kRowLookup,
                                             {department, warehouse, text(lines, row, S("YPBM")), lines.value(row, S("SCPH")).toString()});
                // Both amounts are rounded as money before they are compared, so digits below the
                // money precision cannot make a matching line look changed. A stock row that no
                // longer exists passes this test.
                const double residue = DMForm::RoundMoney(S("金额"), r.number(S("KCJE")));
                if (r.count() > 0 && (r.number(S("KCSL")) != 0 || residue != DMForm::RoundMoney(S("金额"), number(lines, row, S("JE")))))
                    throw Db::Error(S("第") + QString::number(row + 1) + S("行药品[") + lines.value(row, S("YPMC")).toString()
                                    + S("]批号[") + lines.value(row, S("SCPH")).toString()
                                    + S("]在制单后已有入库，不能调整成本差额，请重新选择仓库生成明细！"));
            }
        }
        StockPosting::Rules rules = StockPosting::Rules::current();
        rules.allowNegative = true; // the value moves alone; the quantities stay as they are
        // Only the amount is filled in, so the move carries a value without a quantity.
        StockPosting::PostLines(p.db, moves(p, [&](StockPosting::StockMove &m, int row) {
                                    m.amount = number(lines, row, S("JE"));
                                }),
                                !p.audit, word(p.audit), rules);
    };
    return Frame(s);
}

namespace {
// Builds the two loan bills from one rule. The direction is fixed by the kind, while LX tells
// lending or borrowing from giving back.
BillKind loanKind(const QString &code, const QString &caption, bool in)
{
    Spec s{code, caption, in ? Flow::In : Flow::Out, kLoanHeader, {}, {}, {}};
    s.headerDefaults = [](BillModel &m) {
        // A new bill starts as the first leg of a loan, with LX 0 for borrowing or lending.
        m.header().setValue(0, S("LX"), S("0"));
        // Department and handler come with the partner.
        for (const char *f : {"BMBM", "BMMC", "JBRBM", "JBRMC"})
            m.header().setValue(0, S(f), QVariant());
    };
    s.summary = [](BillModel &m, const QString &name) { return loanType(m) + S("：") + name; };
    s.post = [in](const BillPosting &p) {
        const RowSet &lines = p.bill.lines();
        const bool back = p.bill.header().value(0, S("LX")).toString() == QLatin1String("1");
        const QVariant entered = p.bill.header().value(0, S("RQ"));
        // Only what can be sold and the loan counters move; what is owned stays.
        StockPosting::PostLines(p.db, moves(p, [&](StockPosting::StockMove &m, int row) {
                                    const double sl = number(lines, row, S("SL"));
                                    // The signs already hold the direction, so both kinds post
                                    // with the audit flag itself. Borrowing 5 gives available +5
                                    // and borrowed +5, giving them back -5 and -5; lending 5 gives
                                    // available -5 and lent +5, their return +5 and -5.
                                    m.availableOnly = in ? sl : -sl;
                                    if (in && !back)
                                        m.borrowedIn = sl;
                                    else if (in)
                                        m.lentOut = -sl;
                                    else if (!back)
                                        m.lentOut = sl;
                                    else
                                        m.borrowedIn = -sl;
                                    m.copied = dates(lines, row);
                                    if (in)
                                        m.copied << qMakePair(S("RKRQ"), entered);
                                }),
                                p.audit, word(p.audit), StockPosting::Rules::current());
    };
    return Frame(s);
}
} // namespace

BillKind StockIn() { return loanKind(S("ORD"), S("其它入库单"), true); }
BillKind StockOut() { return loanKind(S("OCD"), S("其它出库单"), false); }

// The kinds this code can build. The transfer DBD and the stocktaking PDD are not among them,
// though FlowOf and the templates know them.
QStringList Codes() { return {S("BSD"), S("BYD"), S("TJD"), S("CXD"), S("ORD"), S("OCD"), S("TZD"), S("CLD"), S("ASS")}; }

// Accepts exactly the codes of Codes() and throws std::invalid_argument for any other, so a new
// kind must be added in both places.
BillKind KindOf(const QString &code)
{
    if (code == QLatin1String("BSD"))
        return Loss();
    if (code == QLatin1String("BYD"))
        return Overage();
    if (code == QLatin1String("TJD"))
        return PriceAdjustment();
    if (code == QLatin1String("CXD"))
        return Promotion();
    if (code == QLatin1String("TZD"))
        return CostDifference();
    if (code == QLatin1String("ORD"))
        return StockIn();
    if (code == QLatin1String("OCD"))
        return StockOut();
    if (code == QLatin1String("CLD"))
        return SplitBill::Kind();
    if (code == QLatin1String("ASS"))
        return AssemblyBill::Kind();
    throw std::invalid_argument("not a stock bill kind: " + code.toStdString());
}

// Chooses the rule set of a code. Codes not named here count as outgoing, which covers the loss,
// the stock-out and the transfer.
Flow FlowOf(const QString &code)
{
    if (code == QLatin1String("BYD") || code == QLatin1String("ORD"))
        return Flow::In;
    if (code == QLatin1String("TJD") || code == QLatin1String("CXD"))
        return Flow::Prices;
    if (code == QLatin1String("TZD"))
        return Flow::Value;
    if (code == QLatin1String("CLD"))
        return Flow::Split;
    if (code == QLatin1String("ASS"))
        return Flow::Assembly;
    if (code == QLatin1String("PDD"))
        return Flow::Stocktaking;
    return Flow::Out;
}

// Finds the drugs a key may mean, ordered by category and code. Outgoing bills also get the
// quantity available in the bill's department and warehouse, and normally see only drugs that have
// some.
Db::Rows DrugCandidates(BillModel &bill, const QString &key, bool exact)
{
    Db::Connection &db = bill.connection();
    const Flow flow = FlowOf(bill.kind().code);
    const SqlCondition where =
        DMForm::DrugEntryCondition(db.dialect(), exact ? DrugEntry::PickList : DrugEntry::Typed, key, S("Y."));
    // Bills that do not take from stock need no quantities; being active in the drug master is
    // enough.
    if (!outgoing(flow))
        return db.select(S("select Y.* from BM_YP Y where ") + where.text + S(" and Y.QY_FLAG='T' order by Y.LB,Y.BM"),
                         where.params);
    // Where negative stock is allowed, drugs without stock are offered too, so neither the inner
    // nor the outer quantity condition is applied.
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    const bool assembly = flow == Flow::Assembly;
    // An assembly counts every batch; a sale from stock only what can still be sold.
    const QString stock = S("(select YPBM,sum(KYSL) as SL from KC_KCDTB where BMBM=? and CKBM=?")
                          + (negative || assembly ? QString() : S(" and KYSL>0")) + S(" group by YPBM)");
    QString filter;
    // A drug without stock rows has a null SL from the left join and fails SL>0. An assembly still
    // keeps drugs with CB_FLAG N, whose lines never touch stock.
    if (!negative)
        filter = assembly ? S(" where (D.SL>0 or D.CB_FLAG='N')") : S(" where D.SL>0");
    // The stock subquery stands before the search condition in the statement, so its department
    // and warehouse must lead the parameters.
    Db::Params params{StockDepartment(bill), bill.header().value(0, warehouseColumn(bill)).toString()};
    params += where.params;
    return db.select(S("select * from (select Y.*,K.SL from BM_YP Y left join ") + stock + S(" K on Y.BM=K.YPBM where ")
                         + where.text + S(" and Y.QY_FLAG='T') D") + filter + S(" order by D.LB,D.BM"),
                     params);
}

namespace {

// The batches a drug entry offers: earliest expiry first; an assembly's component takes the
// higher batch number among batches of one expiry day.
QList<BatchAllocation::Batch> entryBatches(BillModel &bill, int row)
{
    QList<BatchAllocation::Batch> batches = batchesOf(bill, row);
    // Batches without an expiry date go last. Of two batches expiring on the same day, the one
    // with the higher number comes first.
    if (FlowOf(bill.kind().code) == Flow::Assembly)
        std::stable_sort(batches.begin(), batches.end(), [](const BatchAllocation::Batch &a, const BatchAllocation::Batch &b) {
            if (a.expires != b.expires)
                return a.expires.isValid() && (!b.expires.isValid() || a.expires < b.expires);
            return a.batch > b.batch;
        });
    return batches;
}

// The shelf of a line that has none: the drug's place in the stock department's warehouse, else
// the drug's own.
void defaultShelf(BillModel &bill, int row, const Db::Row &drug, int mode)
{
    BillRowSet &lines = bill.lines();
    // A shelf already on the line wins. As EnterDrug calls this after taking the batch, a location
    // brought by the batch is kept.
    if (!lines.hasColumn(S("HWBH")) || !text(lines, row, S("HWBH")).isEmpty())
        return;
    lines.setValue(row, S("HWBH"),
                   BLL_2::StockLocation(StockDepartment(bill), bill.header().value(0, warehouseColumn(bill)).toString(),
                                        drug.text(S("BM")), text(lines, row, S("SCPH")), drug.text(S("HWBH")), mode));
}

// True means the entry must stop because the department or the warehouse is empty. The department
// is tested first, and the warehouse only once the department is filled.
bool missingStore(BillModel &bill)
{
    const Flow flow = FlowOf(bill.kind().code);
    // Price and cost-difference bills may take a drug without these header fields being filled.
    if (flow == Flow::Prices || flow == Flow::Value)
        return false;
    BillRowSet &h = bill.header();
    const QString department = departmentColumn(bill), warehouse = warehouseColumn(bill);
    // The transfer names its sides itself before it enters a drug.
    if (department != QLatin1String("BMBM"))
        return false;
    return BLL_2::CheckFilled(h.text(department).trimmed(), S("部门")) || BLL_2::CheckFilled(h.text(warehouse).trimmed(), S("仓库"));
}

} // namespace

// Fills a line from a typed or picked drug code. Without a store, a match or a choice it answers
// false before it has changed the line, and the calling callback then empties the code.
bool EnterDrug(BillModel &bill, int row, const QString &code, bool exact)
{
    const Flow flow = FlowOf(bill.kind().code);
    if (missingStore(bill))
        return false;
    const Db::Rows drugs = DrugCandidates(bill, code.trimmed(), exact);
    if (drugs.empty()) {
        FormDM->prompter().warn(S("无符合条件的药品！"), kHint);
        return false;
    }
    // Without a chooser the first match in category and code order is taken.
    size_t chosen = 0;
    if (drugs.size() > 1 && services().chooseDrugMatch) {
        // The transfer's list shows the price the bill is made at.
        const QString priceColumn = bill.kind().code == QLatin1String("DBD")
                                        ? StockTransfer::PriceFieldOf(bill.header().value(0, S("SYJG")).toString())
                                        : S("CBJJ");
        const int index = services().chooseDrugMatch(drugs, priceColumn);
        // An index outside the list counts as a cancelled choice.
        if (index < 0 || size_t(index) >= drugs.size())
            return false;
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    BillRowSet &lines = bill.lines();
    fillDrug(bill, row, drug);
    // Price bills have neither batch nor quantity, so they end here with the old prices filled in.
    if (flow == Flow::Prices) {
        oldPrices(bill, row, drug, pricesByDepartment(bill));
        return true;
    }
    // Clears what belonged to the previous drug when a line is typed over. The shelf must be empty
    // as well, or defaultShelf would keep the old drug's place.
    lines.setValue(row, S("SCPH"), QString());
    lines.setValue(row, S("SCRQ"), QVariant());
    lines.setValue(row, S("YXQZ"), QVariant());
    put(lines, row, S("HWBH"), QVariant());
    lines.setValue(row, S("SL"), 1);
    if (outgoing(flow)) {
        const QList<BatchAllocation::Batch> batches = entryBatches(bill, row);
        // The first batch is the default. The window's answer is forced into the list, so a
        // negative answer from it also ends at batch 0.
        int index = 0;
        // The transfer opens its own batch window after the entry.
        if (batches.size() > 1 && FormDM->GlobalSettings.PH_Auto && services().chooseEntryBatch
            && departmentColumn(bill) == QLatin1String("BMBM"))
            index = qBound(0, services().chooseEntryBatch(bill, batches), int(batches.size()) - 1);
        // With no batch at hand, the line gets the purchase price only where negative stock is
        // allowed, otherwise 0.
        if (!batches.isEmpty())
            takeBatch(bill, row, batches[index], drug.number(S("JJ")));
        else
            lines.setValue(row, S("DJ"), FormDM->GlobalSettings.ALLOW_FKC ? drug.number(S("JJ")) : 0.0);
        if (flow != Flow::Assembly)
            defaultShelf(bill, row, drug, 2);
    } else {
        defaultShelf(bill, row, drug, 1);
        lines.setValue(row, S("DJ"), drug.number(S("JJ")));
    }
    amount(bill, row);
    return true;
}

// Sets a line's batch and fetches dates, shelf and cost from the matching stock row. A closed or
// audited bill, a row out of range, a missing drug or a drug without batch management gives false
// and leaves the line alone.
bool EnterBatch(BillModel &bill, int row, const QString &typed)
{
    BillRowSet &lines = bill.lines();
    if (!bill.isOpen() || bill.isAudited() || row < 0 || row >= lines.rowCount())
        return false;
    const QString drug = text(lines, row, S("YPBM"));
    if (BLL_2::CheckFilled(drug, S("药品编码")) || text(lines, row, S("CB")) != QLatin1String("A"))
        return false;
    // A scanned label may hold a web address with the code inside, so the code is taken out before
    // the text counts as a batch number.
    const QString batch = DMForm::ExtractCodeFromUrl(typed.trimmed());
    lines.setValue(row, S("SCPH"), batch);
    // Borrowed goods bring their batch; their dates are typed.
    if (bill.kind().code == QLatin1String("ORD"))
        return true;
    // A batch unknown in this store clears the dates, so those of the batch entered before cannot
    // stay on the line.
    const Db::Row r = bill.connection().first(
        StockPosting::kRowLookup, {StockDepartment(bill), bill.header().value(0, warehouseColumn(bill)).toString(), drug, batch});
    const bool found = r.count() > 0;
    lines.setValue(row, S("SCRQ"), found ? r.value(S("SCRQ")) : QVariant());
    lines.setValue(row, S("YXQZ"), found ? r.value(S("YXQZ")) : QVariant());
    // The shelf is replaced only by a stock row that names one.
    if (found && !r.text(S("HWBH")).trimmed().isEmpty())
        put(lines, row, S("HWBH"), r.value(S("HWBH")));
    double cost = found ? r.number(S("CBJJ")) : 0.0;
    // An overage books a new batch at the purchase price.
    if (cost == 0 && (FormDM->GlobalSettings.ALLOW_FKC || bill.kind().code == QLatin1String("BYD")))
        cost = purchasePrice(bill, row);
    lines.setValue(row, S("DJ"), cost);
    amount(bill, row);
    // The field callback answers false after this routine, so amount and totals are brought up to
    // date here.
    bill.recalcTotals();
    return true;
}

// Reads one input box in three ways, tried in this order: a quantity, a price, and otherwise a
// drug code or barcode. Quantity and price apply to the current line; a drug takes the empty
// current line or a new one.
void EnterBarcode(BillModel &bill, const QString &typed)
{
    const QString text = typed.trimmed();
    if (!bill.isOpen() || bill.isAudited() || text.isEmpty())
        return;
    BillRowSet &lines = bill.lines();
    int row = lines.currentRow();
    if (DMForm::IsQuantityEntry(text)) {
        if (row < 0 || !lines.hasColumn(S("SL")))
            return;
        // Only the loss bill spreads a scanned quantity over batches.
        const QString code = bill.kind().code;
        if (code == QLatin1String("BSD") || code == QLatin1String("DBD")) {
            // The first character only marks the entry as a quantity and is cut off. Going through
            // edit runs the field callback, which can spread the quantity over batches.
            lines.edit(row, S("SL"), text.mid(1));
        } else {
            // The direct write leaves out that callback, so rounding, amount and totals are done
            // by hand.
            lines.setValue(row, S("SL"), DMForm::RoundTo(FormDM->GlobalSettings.QuantityDecimals, S("数量"), text.mid(1).toDouble()));
            amount(bill, row);
            bill.recalcTotals();
        }
        return;
    }
    if (DMForm::IsPriceEntry(text)) {
        if (row >= 0 && lines.hasColumn(S("DJ")))
            lines.edit(row, S("DJ"), text);
        return;
    }
    // An additional barcode listed in YP_YPDM leads straight to its drug code, which is then
    // entered as exact. Any other text is searched like a typed one.
    const QString extra = bill.connection().scalar(S("select YPBM from YP_YPDM where YPTM=?"), {text}).toString();
    if (row < 0 || !lines.value(row, S("YPBM")).toString().isEmpty())
        row = bill.appendLine();
    if (row < 0)
        return;
    lines.setCurrentRow(row);
    const bool exact = !extra.isEmpty();
    bill.setProperty("exactDrug", exact);
    lines.edit(row, S("YPBM"), exact ? extra : text);
    bill.setProperty("exactDrug", false);
}

// Fills partner, department and handler of a loan bill. It answers false when nothing matched or a
// typed choice was cancelled, but the header has been rewritten in both cases.
bool EnterPartner(BillModel &bill, const QString &typed, bool isTyped)
{
    BillRowSet &h = bill.header();
    if (!bill.isOpen() || bill.isAudited())
        return false;
    Db::Connection &db = bill.connection();
    const QString key = typed.trimmed();
    Db::Rows rows;
    // An empty key makes no query and counts as not found: the user is warned, the partner emptied
    // and the operator's defaults set.
    if (!key.isEmpty()) {
        // Typed text may be the code or any part of JP, in either case of letters. A picked code
        // must match exactly.
        if (isTyped)
            rows = db.select(S("select * from BM_WLDW where BM=? or ") + db.dialect().likeCaseless(S("JP")) + S(" order by BM"),
                             {key, S("%") + Db::escapeLike(key) + S("%")});
        else
            rows = db.select(S("select * from BM_WLDW where BM=?"), {key});
    }
    bool found = !rows.empty(), cancelled = false;
    size_t chosen = 0;
    if (!found) {
        FormDM->prompter().warn(S("无符合条件的往来单位！"), kHint);
    } else if (rows.size() > 1 && services().choosePartnerMatch) {
        // The chosen index is forced into the list, so a row is taken even after a cancel; the
        // flag reports the cancel separately.
        chosen = size_t(qBound(0, services().choosePartnerMatch(rows, cancelled), int(rows.size()) - 1));
    }
    // The partner brings the department and the person who deals with it; none, the defaults.
    const Db::Row partner = found ? rows[chosen] : Db::Row();
    const QString department = found ? partner.text(S("LLBM")).trimmed() : QString();
    const QString contact = found ? partner.text(S("LLR")).trimmed() : QString();
    h.setValue(0, S("DWBM"), found ? partner.value(S("BM")) : QVariant());
    h.setValue(0, S("DWMC"), found ? partner.value(S("MC")) : QVariant());
    h.setValue(0, S("BMBM"), department.isEmpty() ? FormDM->SessionOperator.Department : department);
    // The name first: a window that lists the code shows the name it finds beside it.
    h.setValue(0, S("JBRMC"), contact.isEmpty() ? QVariant(FormDM->SessionOperator.Name) : QVariant());
    // The partner stores only the contact's code, so the name is read from the staff table.
    if (!contact.isEmpty())
        h.setValue(0, S("JBRMC"), db.scalar(S("select MC from BM_YG where BM=?"), {contact}));
    h.setValue(0, S("JBRBM"), contact.isEmpty() ? FormDM->SessionOperator.Code : contact);
    RefreshHeaderNames(bill);
    return found && !(cancelled && isTyped);
}

// Brings department, handler and warehouse names in line with their codes. An audited bill is left
// alone and keeps the names it was saved with.
void RefreshHeaderNames(BillModel &bill)
{
    BillRowSet &h = bill.header();
    if (!bill.isOpen() || bill.isAudited() || h.rowCount() == 0)
        return;
    Db::Connection &db = bill.connection();
    // A promotion of every department names them all.
    if (h.hasColumn(S("BMBM")) && h.text(S("BMBM")) == QLatin1String("%"))
        put(h, 0, S("BMMC"), S("全部"));
    else if (h.hasColumn(S("BMBM")))
        ReadBillDepartment(bill, false);
    // An empty or unknown code leaves the name as it is, and a name that already matches apart
    // from outer blanks is not written again.
    const auto name = [&](const char *code, const char *nameField, const char *table) {
        if (!h.hasColumn(S(code)) || !h.hasColumn(S(nameField)))
            return;
        const QString key = h.text(S(code)).trimmed();
        if (key.isEmpty())
            return;
        const Db::Row r = db.first(S("select MC from ") + S(table) + S(" where BM=?"), {key});
        if (r.count() > 0 && r.text(S("MC")).trimmed() != h.text(S(nameField)).trimmed())
            h.setValue(0, S(nameField), r.text(S("MC")).trimmed());
    };
    name("JBRBM", "JBRMC", "BM_YG");
    name("CKBM", "CKMC", "BM_CK");
}

// Sets the quantity of a line and, for batch-managed drugs on outgoing bills, divides it among the
// batches in stock. One entry can thus become several lines.
void SetQuantity(BillModel &bill, int row, double quantity)
{
    BillRowSet &lines = bill.lines();
    const double q = DMForm::RoundTo(FormDM->GlobalSettings.QuantityDecimals, S("数量"), quantity);
    const bool assembly = FlowOf(bill.kind().code) == Flow::Assembly;
    // Without batches to choose from, or with a quantity of 0 or below, the number is simply
    // stored and the amount worked out.
    if (!outgoing(FlowOf(bill.kind().code)) || text(lines, row, S("CB")) != QLatin1String("A") || q <= 0) {
        lines.setValue(row, S("SL"), q);
        amount(bill, row);
        return;
    }
    const QList<BatchAllocation::Batch> batches = batchesOf(bill, row);
    const QList<BatchAllocation::Share> shares =
        BatchAllocation::Spread(batches, Decimal::fromDouble(q), lines.value(row, S("SCPH")).toString());
    const double price = purchasePrice(bill, row);
    // The texts of the line, for the further lines of the spread.
    QHash<QString, QVariant> kept;
    // Copied before the loop, because the first share overwrites the edited line's batch, dates
    // and price. ID, XH and NB belong to a single line and must not be repeated on the new ones.
    for (const QString &c : lines.columns())
        if (c != QLatin1String("ID") && c != QLatin1String("XH") && c != QLatin1String("NB"))
            kept.insert(c, lines.value(row, c));
    int target = row;
    for (int i = 0; i < shares.size(); ++i) {
        if (i > 0) {
            target = bill.appendLine();
            for (auto it = kept.constBegin(); it != kept.constEnd(); ++it)
                lines.setValue(target, it.key(), it.value());
        }
        const BatchAllocation::Share &share = shares[i];
        lines.setValue(target, S("SL"), share.quantity.toDouble());
        // A negative index marks the part of the quantity that no batch covers.
        if (share.index >= 0) {
            takeBatch(bill, target, batches[share.index], price);
        } else if (assembly) {
            // A component's rest without batch is not valued, unless negative stock is allowed.
            for (const char *f : {"SCPH", "SCRQ", "YXQZ"})
                lines.setValue(target, S(f), QVariant());
            lines.setValue(target, S("DJ"), FormDM->GlobalSettings.ALLOW_FKC ? price : 0.0);
        } else {
            // A rest no batch covers: without negative stock the line must get its batch before a save.
            if (!FormDM->GlobalSettings.ALLOW_FKC)
                lines.setValue(target, S("SCPH"), QString());
            lines.setValue(target, S("DJ"), price);
        }
        amount(bill, target);
    }
    // Goes back to the line that was edited, whatever lines were added behind it.
    lines.setCurrentRow(row);
    bill.recalcTotals();
}

namespace {
// Gives the number parser the precision and caption it asks a field for, without a real field
// behind it. The parsed number comes back through the caller's variable, so assign has nothing to
// do.
class TypedNumber : public EntryField {
public:
    TypedNumber(int decimals, const QString &caption) : m_decimals(decimals), m_caption(caption) {}
    int size() const override { return m_decimals; }
    QString displayLabel() const override { return m_caption; }
    void assign(const QVariant &) override {}

private:
    int m_decimals;
    QString m_caption;
};
} // namespace

bool CheckNumberText(const QString &typed, const QString &caption, double &value, int decimals)
{
    // A negative number of decimals stands for the system's quantity precision.
    const TypedNumber field(decimals < 0 ? FormDM->GlobalSettings.QuantityDecimals : decimals, caption);
    value = 0;
    return DMForm::ParseNumberText(field, typed.trimmed(), caption, value);
}

// An empty key lists all reasons. Otherwise a reason matches by its exact code or by any part of
// its name or JP.
QStringList LossReasons(Db::Connection &db, const QString &typed)
{
    const QString key = typed.trimmed();
    QStringList names;
    Db::Rows rows;
    if (key.isEmpty()) {
        rows = db.select(S("select MC from BM_BSYY order by BM"));
    } else {
        const QString like = S("%") + Db::escapeLike(key) + S("%");
        const Db::Dialect &d = db.dialect();
        rows = db.select(S("select MC from BM_BSYY where BM=? or ") + d.likeCaseless(S("MC")) + S(" or ")
                             + d.likeCaseless(S("JP")) + S(" order by BM"),
                         {key, like, like});
    }
    for (const Db::Row &r : rows)
        names << r.text(S("MC"));
    return names;
}

// Adds a line for each batch in the bill's store that has expired and can still be sold. It
// answers false, without touching the lines, when department or warehouse is empty.
bool FetchExpired(BillModel &bill)
{
    BillRowSet &h = bill.header();
    if (h.value(0, S("BMBM")).toString().trimmed().isEmpty() || h.value(0, S("CKBM")).toString().trimmed().isEmpty()) {
        FormDM->prompter().warn(S("请先填写[") + (h.value(0, S("BMBM")).toString().trimmed().isEmpty() ? S("部门") : S("仓库"))
                                    + S("]！"),
                                kHint);
        return false;
    }
    // Expired means the expiry day is before today's, as the server counts days.
    const QDateTime today(DMForm::ServerNow().date(), QTime());
    // The bound is midnight at the start of the server's day: a batch expiring on May 10 is still
    // left out on May 10 and fetched from May 11 on. Rows without an expiry date do not match.
    const Db::Rows rows = bill.connection().select(
        S("select K.*,Y.TM,Y.MC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.PZWH,Y.JLDW,Y.JJ,Y.CB_FLAG from KC_KCDTB K,BM_YP Y "
          "where K.YPBM=Y.BM and K.KYSL>0 and K.BMBM=? and K.CKBM=? and K.YXQZ<? order by K.YPBM,K.SCPH"),
        {StockDepartment(bill), h.value(0, S("CKBM")), today});
    BillRowSet &lines = bill.lines();
    for (const Db::Row &r : rows) {
        // An empty current line is filled first; after that each batch gets a new line, so lines
        // already entered stay.
        int row = lines.currentRow();
        if (row < 0 || !text(lines, row, S("YPBM")).isEmpty())
            row = bill.appendLine();
        static const QList<QPair<const char *, const char *>> copies{
            {"YPBM", "YPBM"}, {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},     {"JXMC", "JXMC"},
            {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"},   {"HWBH", "HWBH"},   {"YXQX", "YXQX"},
            {"JLDW", "JLDW"}, {"SCRQ", "SCRQ"},   {"YXQZ", "YXQZ"},   {"SCPH", "SCPH"},   {"CB", "CB_FLAG"}};
        for (const auto &c : copies)
            put(lines, row, S(c.first), r.value(S(c.second)));
        // The whole available quantity of the batch is proposed.
        lines.setValue(row, S("SL"), r.number(S("KYSL")));
        // The stock row's average cost is used when it is above 0, otherwise the purchase price.
        lines.setValue(row, S("DJ"), r.number(S("CBJJ")) > 0 ? r.number(S("CBJJ")) : r.number(S("JJ")));
        put(lines, row, S("BSYY"), S("过期"));
        amount(bill, row);
        lines.setCurrentRow(row);
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    bill.recalcTotals();
    return true;
}

void GenerateCostLines(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    lines.removeAllRows();
    const QString warehouse = bill.header().value(0, S("CKBM")).toString();
    if (warehouse.isEmpty() || bill.isAudited())
        return;
    // Looks for rows with no quantity but a value still on them. A row with KCSL 0 and KCJE 0.03
    // becomes a line with amount 0.03, the same figure the audit later compares with the stock
    // row.
    const Db::Rows rows = bill.connection().select(
        S("select Y.BM,Y.TM,Y.MC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,K.SCPH,K.SCRQ,K.YXQZ,Y.JLDW,K.KCJE from BM_YP Y,KC_KCDTB K "
          "where Y.BM=K.YPBM and K.BMBM=? and K.CKBM=? and K.KCSL=0 and K.KCJE<>0 order by Y.LB,Y.BM,K.SCPH"),
        {StockDepartment(bill), warehouse});
    for (const Db::Row &r : rows) {
        const int row = bill.appendLine();
        fillDrug(bill, row, r);
        lines.setValue(row, S("SCPH"), r.value(S("SCPH")));
        lines.setValue(row, S("SCRQ"), r.value(S("SCRQ")));
        lines.setValue(row, S("YXQZ"), r.value(S("YXQZ")));
        lines.setValue(row, S("JE"), r.number(S("KCJE")));
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    bill.recalcTotals();
}

// The order is shared: PriceCaptions is read with an index found here, and the price posting
// builds both its SQL and its parameters from this list.
const QStringList &PriceColumns()
{
    static const QStringList columns{S("PFJ"), S("LSJ"), S("HYJ"), S("P1"), S("P2"), S("P3"), S("P4"), S("P5")};
    return columns;
}

// Stands in step with PriceColumns, position by position, so a column added there needs its
// caption at the same place here.
const QStringList &PriceCaptions()
{
    static const QStringList captions{S("批发价"),     S("零售价"),     S("会员价"),     S("参考售价一"),
                                      S("参考售价二"), S("参考售价三"), S("参考售价四"), S("参考售价五")};
    return captions;
}

// Sets one of the eight prices on every line as a markup on the purchase price: 10.00 with 15
// percent gives 11.50, and a negative percentage goes below it. A column outside the list changes
// nothing.
void GeneratePrices(BillModel &bill, const QString &column, double percent)
{
    const int index = PriceColumns().indexOf(column);
    if (!bill.isOpen() || bill.isAudited() || index < 0)
        return;
    BillRowSet &lines = bill.lines();
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        lines.setValue(row, column,
                       DMForm::RoundTo(FormDM->GlobalSettings.PriceDecimals, PriceCaptions()[index],
                                       number(lines, row, S("JJ")) * (percent / 100 + 1)));
}

// Adds every active drug of a category, with its present prices, to a price bill. Drugs already on
// the bill are not looked for, so a second run adds them again.
void ExtractCategory(BillModel &bill, const QString &category)
{
    if (!bill.isOpen() || bill.isAudited())
        return;
    Db::Connection &db = bill.connection();
    QString sql = S("select * from BM_YP where QY_FLAG='T' and DZ_FLAG='T'");
    Db::Params params;
    // The category is a prefix, so 01 also takes 0102. The sign "%" means no restriction.
    if (category != QLatin1String("%")) {
        sql += S(" and LB like ? escape '\\'");
        params << Db::escapeLike(category) + S("%");
    }
    const Db::Rows drugs = db.select(sql + S(" order by LB,BM"), params);
    BillRowSet &lines = bill.lines();
    bool first = true;
    for (const Db::Row &drug : drugs) {
        // Only the first drug may use an empty current line; each later one gets a line of its
        // own.
        int row = lines.currentRow();
        if (!(first && row >= 0 && text(lines, row, S("YPBM")).isEmpty()))
            row = bill.appendLine();
        first = false;
        fillDrug(bill, row, drug);
        oldPrices(bill, row, drug, pricesByDepartment(bill));
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
}

// Assembles what the shared bill layout needs: template, header, lines, title and total. Transfers
// and loans also answer some print variables themselves.
Report::Document Layout(BillModel &bill, bool *preview, QStringList *problems)
{
    const QString code = bill.kind().code;
    BillRowSet &h = bill.header();
    // Price bills, and headers without a ZJE column, hand over a total of 0.
    const double total = h.hasColumn(S("ZJE")) && FlowOf(code) != Flow::Prices ? h.value(0, S("ZJE")).toDouble() : 0.0;
    DMForm::BillPrint print{code, templateFile(templateName(code)),
                            &h, h.columns(), &bill.lines(), printTitle(code, bill.kind().caption), total, {}};
    // The functions hold the bill by reference, which works because the layout is made before this
    // call returns.
    if (code == QLatin1String("DBD"))
        print.own = [&bill](int rowsPerPage) -> DMForm::BillOwnVariables {
            return [&bill, rowsPerPage](const QString &name) {
                return StockTransfer::PrintVariable(bill, name, bill.lines(), rowsPerPage);
            };
        };
    // LX is stored as a digit but printed as the word for the loan type. Any other name gets no
    // answer from here.
    if (code == QLatin1String("ORD") || code == QLatin1String("OCD"))
        print.own = [&bill](int) -> DMForm::BillOwnVariables {
            return [&bill](const QString &name) -> std::optional<QVariant> {
                if (name.compare(QLatin1String("LX"), Qt::CaseInsensitive) == 0)
                    return QVariant(loanType(bill));
                return std::nullopt;
            };
        };
    return DMForm::LayoutBillPrint(print, preview, problems);
}

void RegisterStarterTemplates()
{
    // The transfer and the stocktaking are added by hand, because Codes() does not list them
    // although they have templates.
    const QStringList codes = Codes() << S("DBD") << S("PDD");
    for (const QString &code : codes)
        PrintFormats::setStarterTemplate(PrintFormats::Family::Bill, code, templateFile(templateName(code)));
}

} // namespace StockBills
