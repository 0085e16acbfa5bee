/*
 * Carries a transfer of goods between two departments' warehouses from line entry through pricing
 * and posting to receipt and acceptance. Kind connects the bill frame to the rules here, and its
 * hooks and the bulk entries share the same small helpers for price, amount and pack split. An
 * audit takes the goods out of the sending side; the receiving side is posted in the same step
 * when QR_DBD is off, and by Accept when it is on. Receive and Accept act on a bill picked from a
 * list and change it only while its stored state still matches that list. Session, settings and
 * prompts all come from FormDM.
 */
#include "StockTransfer.h"

#include "BillModel.h"
#include "BillState.h"
#include "ApiService.h"
#include "BarcodeBoxEntry.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Database.h"
#include "Rights.h"
#include "Rounding.h"
#include "StockBills.h"
#include "StockPosting.h"
#include "SupervisionCodes.h"

#include <QDateTime>

#include <cmath>

namespace StockTransfer {

namespace {

const QString kHint = QStringLiteral("提示：");
// Takes a plain pointer, so column names held in arrays and loops can be passed as well as
// literals, which QStringLiteral would not allow.
QString S(const char *s) { return QString::fromUtf8(s); }
// Trimmed, so that a value of blanks counts as empty and padding does not spoil a comparison. The
// batch number of a line is read untrimmed wherever it serves to find or post a stock row.
QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }
double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }
// Anything but "T" reads as false, a null included.
bool flag(const RowSet &set, int row, const QString &field) { return text(set, row, field) == QLatin1String("T"); }

QString operatorName() { return FormDM->SessionOperator.Name; }
QDateTime workDay()
{
    // An invalid QTime next to a valid date gives midnight, so the result is a pure day. Without a
    // valid work date the computer's current date is used.
    return QDateTime(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(), QTime());
}

// Stock rows of the sending side are looked up under this code and not under DCBMBM itself, since
// StockDepartment may name a different department as the holder of the stock.
QString sendingDepartment(Db::Connection &db, const RowSet &h)
{
    return StockPosting::StockDepartment(db, h.value(0, S("DCBMBM")).toString());
}
QString receivingDepartment(Db::Connection &db, const RowSet &h)
{
    return StockPosting::StockDepartment(db, h.value(0, S("DRBMBM")).toString());
}

// The header stores the price caption, and the code works with the column name derived from it.
// The name CBJJ has a special role throughout: it means the cost of the line's own batch instead
// of a price of the drug.
QString priceField(BillModel &bill) { return PriceFieldOf(bill.header().value(0, S("SYJG")).toString()); }

// The department price of the line's drug in the sending stock department; 0 falls back to LSJ.
double departmentPrice(BillModel &bill, const QString &drug, const QString &field)
{
    const double own = BLL_2::DrugNumber(field, drug);
    const double price = BLL_2::DepartmentPrice(sendingDepartment(bill.connection(), bill.header()), drug, field, own);
    return price != 0 ? price : BLL_2::DrugNumber(S("LSJ"), drug);
}

// Recalculates only JE, so 3 at 2.50 gives 7.50. The header totals are left alone, and a caller
// that changes several lines recalculates them once at the end.
void amount(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    lines.setValue(row, S("JE"), DMForm::RoundMoney(S("金额"), number(lines, row, S("SL")) * number(lines, row, S("DJ"))));
}

// The line price rule: the batch cost for the cost column, the department price otherwise.
void applyPrice(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    const QString field = priceField(bill);
    const QString drug = text(lines, row, S("YPBM"));
    if (drug.isEmpty())
        return;
    // For the cost column the price is copied from the CBJJ already on the line, so the batch and
    // its cost must be set before this is called.
    lines.setValue(row, S("DJ"), field == QLatin1String("CBJJ") ? number(lines, row, S("CBJJ")) : departmentPrice(bill, drug, field));
    amount(bill, row);
}

// The supplier of the line's sending batch.
void batchSupplier(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    // The lookup takes its values in the order department, warehouse, drug, batch.
    const Db::Row r = bill.connection().first(StockPosting::kRowLookup,
                                              {sendingDepartment(bill.connection(), bill.header()),
                                               bill.header().value(0, S("DCCKBM")).toString(), text(lines, row, S("YPBM")),
                                               lines.value(row, S("SCPH")).toString()});
    // When the batch has no stock row both fields are cleared. Otherwise the supplier of the
    // previous batch would stay on the line and receivingMoves would copy it into the receiving
    // stock.
    lines.setValue(row, S("DWBM"), r.count() > 0 ? r.value(S("DWBM")) : QVariant());
    lines.setValue(row, S("DWMC"), r.count() > 0 ? r.value(S("DWMC")) : QVariant());
}

void splitQuantity(BillRowSet &lines, int row)
{
    const double packSize = number(lines, row, S("MJSL"));
    const double sl = number(lines, row, S("SL"));
    // With SL 25 and MJSL 10 this gives 2 packs and 5 loose. Truncating towards zero keeps both
    // parts of one sign for a negative quantity: -25 becomes -2 and -5, where rounding down would
    // give -3 and 5. Without a pack size everything counts as loose.
    const double js = packSize != 0 ? std::trunc(sl / packSize) : 0.0;
    lines.setValue(row, S("JS"), js);
    lines.setValue(row, S("SS"), sl - packSize * js);
}

// The receiving department's business scope refuses the drug.
bool outsideScope(BillModel &bill, const QString &typed)
{
    Db::Connection &db = bill.connection();
    const QString scope =
        db.scalar(S("select JYFW from BM_BM where BM=?"), {receivingDepartment(db, bill.header())}).toString().trimmed();
    // A department with no scope recorded accepts every drug.
    if (scope.isEmpty())
        return false;
    // The check runs before the frame has resolved the entry, so the text may still be a barcode
    // instead of a code. An entry that matches no drug passes here and is left to the frame's own
    // rule.
    const Db::Row drug = db.first(S("select JYFL from BM_YP where (BM=? or TM=?) and QY_FLAG='T'"), {typed, typed});
    const QString category = drug.count() > 0 ? drug.text(S("JYFL")).trimmed() : QString();
    // The category only has to occur somewhere in the scope text; the scope is not split into
    // separate entries.
    if (category.isEmpty() || scope.contains(category))
        return false;
    FormDM->prompter().warn(S("该药品不属于调入部门的经营范围！"), kHint);
    return true;
}

// Warns about the first empty field only and returns true to stop the caller. Entry of single
// lines can go on without a receiving warehouse, since Kind lists DRCKBM among the required
// fields; CopyLines asks for it at once.
bool missingSides(BillModel &bill, bool receivingWarehouse)
{
    QList<QPair<QString, QString>> needed{{S("DCBMBM"), S("调出部门")}, {S("DCCKBM"), S("调出仓库")}, {S("DRBMBM"), S("调入部门")}};
    if (receivingWarehouse)
        needed << qMakePair(S("DRCKBM"), S("调入仓库"));
    for (const auto &n : needed)
        if (bill.header().value(0, n.first).toString().trimmed().isEmpty()) {
            FormDM->prompter().warn(S("请先填写[") + n.second + S("]！"), kHint);
            return true;
        }
    return false;
}

void totals(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    double sl = 0, js = 0, ss = 0, je = 0, cb = 0, ce = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        // The cost and the difference are worked out again for each line: CBJJ 2, SL 10 and JE 25
        // give DBCB 20 and DBCE 5. Posting reads DBCB from the line, so the totals must have run
        // before a bill is posted.
        const double dbcb = DMForm::RoundMoney(S("调拨成本"), number(lines, row, S("CBJJ")) * number(lines, row, S("SL")));
        const double dbce = DMForm::RoundMoney(S("调拨差额"), number(lines, row, S("JE")) - dbcb);
        // Written only when the figure differs, so recalculating an unchanged bill leaves its
        // lines untouched.
        if (number(lines, row, S("DBCB")) != dbcb)
            lines.setValue(row, S("DBCB"), dbcb);
        if (number(lines, row, S("DBCE")) != dbce)
            lines.setValue(row, S("DBCE"), dbce);
        sl += number(lines, row, S("SL"));
        js += number(lines, row, S("JS"));
        ss += number(lines, row, S("SS"));
        je += number(lines, row, S("JE"));
        cb += dbcb;
        ce += dbce;
    }
    BillRowSet &h = bill.header();
    // The header adds up the rounded line figures instead of rounding a total of raw products, so
    // it agrees with what the lines show.
    h.setValue(0, S("ZSL"), DMForm::RoundMoney(S("总数量"), sl));
    h.setValue(0, S("ZJS"), DMForm::RoundMoney(S("总件数"), js));
    h.setValue(0, S("ZSS"), DMForm::RoundMoney(S("总散数"), ss));
    h.setValue(0, S("ZJE"), DMForm::RoundMoney(S("总金额"), je));
    h.setValue(0, S("ZCB"), DMForm::RoundMoney(S("总成本"), cb));
    h.setValue(0, S("ZCE"), DMForm::RoundMoney(S("总差额"), ce));
}

// The checks of a line in their order, a later failure replacing an earlier one; the expiry and
// the review only at the save that precedes the audit.
QString lineFailure(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    QString failure;
    // Each test overwrites the text of the one before it. A line lacking both quantity and batch
    // number therefore reports the batch number, and changing the order of the tests changes which
    // message appears.
    if (number(lines, row, S("SL")) == 0)
        failure = S("[数量]还没有填写呢！");
    if (text(lines, row, S("CB")) == QLatin1String("A") && text(lines, row, S("SCPH")).isEmpty())
        failure = S("[生产批号]还没有填写呢！");
    // The trace code is demanded only when the setting is on and the drug itself is marked with
    // JG.
    if (FormDM->GlobalSettings.JG_NEED && flag(lines, row, S("JG")) && text(lines, row, S("UID")).isEmpty())
        failure = S("[电子监管码]还没有填写呢！");
    if (!bill.isAuditSave())
        return failure;
    const QDate billDate = Db::toDateTime(bill.header().value(0, S("RQ"))).date();
    const QDateTime expires = Db::toDateTime(lines.value(row, S("YXQZ")));
    // Drugs without a shelf life skip the expiry tests altogether. With Limit_JXQX 3, goods that
    // run out exactly three months after the bill date pass, and goods that run out a day earlier
    // are refused. Dates are measured from the bill date, not from today.
    if (number(lines, row, S("YXQX")) > 0) {
        if (!expires.isValid())
            failure = S("[有效期至]还没有填写呢！");
        else if (expires.date() < billDate)
            failure = S("药品已过期！！");
        else if (FormDM->GlobalSettings.Limit_JXQX > 0 && billDate.addMonths(FormDM->GlobalSettings.Limit_JXQX) > expires.date())
            failure = S("药品") + QString::number(FormDM->GlobalSettings.Limit_JXQX) + S("月后即将过期！！");
    }
    if (bill.reviewMode()) {
        if (text(lines, row, S("FHJL")).isEmpty())
            failure = S("[复核结论]还没有填写呢！");
        if (text(lines, row, S("ZLZK")).isEmpty())
            failure = S("[质量状况]还没有填写呢！");
        if (text(lines, row, S("BZQK")).isEmpty())
            failure = S("[包装情况]还没有填写呢！");
        // The reviewed quantity must equal the line's quantity exactly; a partial review stops the
        // audit.
        if (FormDM->GlobalSettings.FH_NEED && number(lines, row, S("FHSL")) != number(lines, row, S("SL")))
            failure = S("药品调拨数量与复核数量不同，请校正！！");
    }
    return failure;
}

std::vector<StockPosting::StockMove> sendingMoves(Db::Connection &db, const RowSet &h, const RowSet &lines)
{
    const QString department = sendingDepartment(db, h);
    std::vector<StockPosting::StockMove> out;
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        // Lines with CB "N" move no stock. receivingMoves skips the same lines, so that both sides
        // of a transfer cover the same goods.
        if (text(lines, row, S("CB")) == QLatin1String("N"))
            continue;
        StockPosting::StockMove m;
        m.department = department;
        m.warehouseCode = h.value(0, S("DCCKBM")).toString();
        m.warehouseName = h.value(0, S("DCCKMC")).toString();
        m.drugCode = text(lines, row, S("YPBM"));
        m.batch = lines.value(row, S("SCPH")).toString();
        m.quantity = number(lines, row, S("SL"));
        // The goods leave at cost and arrive at the transfer amount. With DBCB 20 and JE 25 the
        // sending row gives up 20 while the receiving row gains 25; the 5 between them is the
        // line's DBCE.
        m.amount = number(lines, row, S("DBCB"));
        m.copied = {{S("SCRQ"), lines.value(row, S("SCRQ"))}, {S("YXQX"), lines.value(row, S("YXQX"))}, {S("YXQZ"), lines.value(row, S("YXQZ"))}};
        out.push_back(std::move(m));
    }
    return out;
}

// The receiving rows of the lines at their transfer amount; a row takes the line's receiving
// shelf, else keeps its own, else the department's shelf of the drug.
std::vector<StockPosting::StockMove> receivingMoves(Db::Connection &db, const RowSet &h, const RowSet &lines)
{
    const QString department = receivingDepartment(db, h);
    const QString warehouse = h.value(0, S("DRCKBM")).toString();
    std::vector<StockPosting::StockMove> out;
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        if (text(lines, row, S("CB")) == QLatin1String("N"))
            continue;
        StockPosting::StockMove m;
        m.department = department;
        m.warehouseCode = warehouse;
        m.warehouseName = h.value(0, S("DRCKMC")).toString();
        m.drugCode = text(lines, row, S("YPBM"));
        m.batch = lines.value(row, S("SCPH")).toString();
        m.quantity = number(lines, row, S("SL"));
        m.amount = number(lines, row, S("JE"));
        // HWBM is the shelf at the receiving end. The line's HWBH is a different thing: it came
        // with the sending batch and is not used here, although the stock row's own column is also
        // called HWBH.
        QString shelf = text(lines, row, S("HWBM"));
        if (shelf.isEmpty()) {
            const Db::Row own = db.first(StockPosting::kRowLookup, {department, warehouse, m.drugCode, m.batch});
            if (own.count() > 0)
                shelf = own.text(S("HWBH")).trimmed();
        }
        if (shelf.isEmpty())
            shelf = BLL_2::StockLocation(department, warehouse, m.drugCode, QString(), QString(), 4);
        // The receiving row takes the bill date as RKRQ and keeps the supplier of the sending
        // batch, so the origin of the goods survives the transfer.
        m.copied = {{S("RKRQ"), h.value(0, S("RQ"))},       {S("DWBM"), lines.value(row, S("DWBM"))},
                    {S("DWMC"), lines.value(row, S("DWMC"))}, {S("SCRQ"), lines.value(row, S("SCRQ"))},
                    {S("YXQX"), lines.value(row, S("YXQX"))}, {S("YXQZ"), lines.value(row, S("YXQZ"))},
                    {S("HWBH"), shelf}};
        out.push_back(std::move(m));
    }
    return out;
}

// Works on a copy of the current rules and replaces only the place, so the two sides of one
// posting can carry different names.
StockPosting::Rules sideRules(const char *place)
{
    StockPosting::Rules rules = StockPosting::Rules::current();
    rules.place = S(place);
    return rules;
}

// The refusals of an un-audit, in their order; empty when it may go ahead.
QString unauditRefusal(const RowSet &h)
{
    // Both flags count only with QR_DBD on. With it off, post sets them itself during the audit,
    // and testing them would make every such bill impossible to un-audit. Acceptance is tested
    // before receipt because the steps have to be undone in reverse order.
    if (FormDM->GlobalSettings.QR_DBD && flag(h, 0, S("YS")))
        return S("该单已确认验收，取消审核前，请先取消验收！");
    if (FormDM->GlobalSettings.QR_DBD && flag(h, 0, S("QR")))
        return S("该单已确认收货，取消审核前，请先取消收货！");
    if (!text(h, 0, S("PZH")).isEmpty())
        return S("该单已记帐，取消审核前，请先反记帐(编制)！");
    return {};
}

// Runs in the caller's transaction: p.db carries all its statements, and a thrown Db::Error is
// meant to undo them together. The header flags are set on the bill in memory, not by an update
// statement here.
void post(const BillPosting &p)
{
    BillRowSet &h = p.bill.header();
    const RowSet &lines = p.bill.lines();
    const QString word = p.audit ? S("审核通过") : S("取消审核");
    const QString id = p.bill.billId();
    // With QR_DBD off the audit stands for receipt and acceptance as well, so the receiving side
    // is posted along with the sending side.
    bool receiving = !FormDM->GlobalSettings.QR_DBD;
    if (!p.audit) {
        // The state read inside the transaction decides, not the one the window showed.
        const Db::Row stored = p.db.first(S("select QR,YS,PZH from DBD_ZB where ID=?"), {id});
        MapRowSet now = MapRowSet::fromRows({stored});
        const QString refusal = unauditRefusal(now);
        if (!refusal.isEmpty())
            throw Db::Error(refusal);
        // What the audit put into the receiving rows is what the acceptance flag says.
        receiving = stored.text(S("YS")) == QLatin1String("T");
    }
    // The direction argument is the reverse of the one used for the receiving side: an audit takes
    // stock out here and puts it in there, and an un-audit does the opposite on both.
    StockPosting::PostLines(p.db, sendingMoves(p.db, h, lines), !p.audit, word, sideRules("调出仓库"));
    if (receiving)
        StockPosting::PostLines(p.db, receivingMoves(p.db, h, lines), p.audit, word, sideRules("调入仓库"));
    // EnterTraceCode recognises earlier codes by SH='T' and ZT=1, so this flag decides whether the
    // codes of a bill can be found again.
    p.db.exec(S("update JG_JGDTB set SH=? where DJLX='DCD' and DJID=?"), {p.audit ? S("T") : S("F"), id});
    if (receiving && p.audit)
        SupervisionCodes::RewriteTransferReceipt(p.db, id, receivingDepartment(p.db, h));
    else if (!p.audit)
        p.db.exec(S("delete from JG_JGDTB where DJLX='DRD' and DJID=?"), {id});
    // The dates are those of the bill, not of the work day, because receipt and acceptance happen
    // together with the transfer here. An un-audit resets the two flags but leaves the names and
    // dates as they were.
    if (p.audit && receiving) {
        h.setValue(0, S("QR"), S("T"));
        h.setValue(0, S("YS"), S("T"));
        h.setValue(0, S("QRR"), operatorName());
        h.setValue(0, S("YSR"), operatorName());
        h.setValue(0, S("QRRQ"), h.value(0, S("RQ")));
        h.setValue(0, S("YSRQ"), h.value(0, S("RQ")));
    } else if (!p.audit) {
        h.setValue(0, S("QR"), S("F"));
        h.setValue(0, S("YS"), S("F"));
    }
}

// With PH_Auto the operator picks the batch of a newly entered drug among several.
void chooseEntryBatch(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    // Only drugs with CB "A" carry a batch to choose. An unset chooser switches the question off,
    // so the rules also work where no dialog is installed.
    if (!FormDM->GlobalSettings.PH_Auto || !EntryBatchChooser() || text(lines, row, S("CB")) != QLatin1String("A"))
        return;
    Db::Connection &db = bill.connection();
    const int batches = db.scalar(S("select count(*) from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and KYSL>0"),
                                  {sendingDepartment(db, bill.header()), bill.header().value(0, S("DCCKBM")),
                                   text(lines, row, S("YPBM"))})
                            .toInt();
    ChosenBatch chosen;
    // With one available batch or none there is nothing to choose, and the line stays as the drug
    // entry filled it. It also stays so when the chooser returns false, since chosen is then
    // ignored.
    if (batches > 1 && EntryBatchChooser()(bill, row, chosen))
        TakeBatch(bill, row, chosen);
}

// The near-expiry question of every such line, before the audit's transaction opens.
bool declinedNearExpiry(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    const QDate billDate = Db::toDateTime(bill.header().value(0, S("RQ"))).date();
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        if (text(lines, row, S("CB")) == QLatin1String("N") || number(lines, row, S("YXQX")) <= 0)
            continue;
        const QDateTime expires = Db::toDateTime(lines.value(row, S("YXQZ")));
        const int warning = int(number(lines, row, S("JXQX")));
        // Goods that run out on the 31st with JXQX 10 pass without a question on a bill of the
        // 21st. On a bill of the 22nd the question appears and speaks of 10 days, as both the bill
        // day and the last day are counted.
        if (!expires.isValid() || warning <= 0 || billDate <= expires.date().addDays(-warning))
            continue;
        // The question speaks of the current row, so the line concerned has to be made current
        // before it is asked.
        lines.setCurrentRow(row);
        const qint64 days = billDate.daysTo(expires.date()) + 1;
        // The first "no" ends the loop and returns true, which stops the audit; the remaining
        // lines are not asked about.
        if (!FormDM->prompter().askYesNo(S("当前行的药品") + QString::number(days) + S("天后即将过期！，您确信要调拨吗？"), S("提示")))
            return true;
    }
    return false;
}

} // namespace

QStringList PriceCaptions() { return BLL_2::PriceColumnCaptions(true); }

QString PriceFieldOf(const QString &caption) { return BLL_2::PriceFieldOfCaption(caption, S("CBJJ")); }

void SetPriceCaption(BillModel &bill, const QString &caption, bool reprice)
{
    if (!bill.isOpen() || bill.isAudited())
        return;
    bill.header().setValue(0, S("SYJG"), caption);
    // Without reprice, lines already entered keep their prices, and only entries made from now on
    // follow the new caption.
    if (!reprice)
        return;
    BillRowSet &lines = bill.lines();
    const QString field = PriceFieldOf(caption);
    Db::Connection &db = bill.connection();
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString drug = text(lines, row, S("YPBM"));
        if (drug.isEmpty())
            continue;
        // The cost is read again from the stock row of the line's batch, so a cost that has
        // changed since the line was entered is picked up.
        if (field == QLatin1String("CBJJ"))
            lines.setValue(row, S("DJ"), db.first(StockPosting::kRowLookup, {sendingDepartment(db, bill.header()),
                                                                              bill.header().value(0, S("DCCKBM")), drug,
                                                                              lines.value(row, S("SCPH")).toString()})
                                             .number(S("CBJJ")));
        else
            lines.setValue(row, S("DJ"), BLL_2::DrugNumber(field, drug));
        amount(bill, row);
    }
    // Done once after the loop, because amount changes the lines only and the header would
    // otherwise keep the old sums.
    bill.recalcTotals();
}

void ReceivingDepartmentChosen(BillModel &bill, bool mayChoosePrice)
{
    if (!bill.isOpen() || bill.isAudited() || !mayChoosePrice)
        return;
    // DBJ holds the caption of the price at which this department is supplied. An empty one leaves
    // the bill's price as it is, and lines already entered are not repriced.
    const QString caption = bill.connection()
                                .scalar(S("select DBJ from BM_BM where BM=?"), {bill.header().value(0, S("DRBMBM"))})
                                .toString()
                                .trimmed();
    if (!caption.isEmpty())
        SetPriceCaption(bill, caption, false);
}

// The frame built from the Spec supplies the general behaviour; the hooks set after it replace or
// extend that for transfers. The order matters, since a hook set earlier would not exist yet on
// the BillKind that Frame returns.
BillKind Kind()
{
    StockBills::Spec s;
    s.code = S("DBD");
    s.caption = S("调拨单");
    s.flow = StockBills::Flow::Out;
    s.required = {{S("DCBMBM"), S("调出部门")}, {S("DCCKBM"), S("调出仓库")}, {S("DRBMBM"), S("调入部门")},
                  {S("DRCKBM"), S("调入仓库")}, {S("JBRBM"), S("库管员")}};
    s.headerDefaults = [](BillModel &m) {
        BillRowSet &h = m.header();
        h.setValue(0, S("DCBMBM"), FormDM->SessionOperator.Department);
        h.setValue(0, S("JBRBM"), FormDM->SessionOperator.Code);
        for (const char *f : {"SH", "QR", "YS"})
            h.setValue(0, S(f), S("F"));
        // The model may carry the price caption used before in its priceCaption property; a bill
        // without one starts at cost.
        const QString remembered = m.property("priceCaption").toString();
        h.setValue(0, S("SYJG"), remembered.isEmpty() ? S("成本价") : remembered);
    };
    s.post = post;
    s.lineFailure = lineFailure;
    BillKind k = StockBills::Frame(s);
    k.approvalCentre = true;
    k.hasTraceCodes = true;
    k.traceCodeKind = S("DCD");
    // The frame's own handler is copied before it is replaced. The new handler calls this copy;
    // calling k.lineFieldChanged instead would lead back into itself.
    const auto frameChanged = k.lineFieldChanged;
    k.lineFieldChanged = [frameChanged](BillModel &m, int row, const QString &field) {
        BillRowSet &lines = m.lines();
        if (field == QLatin1String("YPBM")) {
            const QString typed = text(lines, row, field);
            if (typed.isEmpty())
                return;
            // Both tests come before the frame's rule, because that rule needs the sending side
            // and a refused drug must not fill the line. On refusal the entry is cleared again.
            if (missingSides(m, false) || outsideScope(m, typed)) {
                lines.setValue(row, field, QVariant());
                return;
            }
            // The frame resolves the text to a drug and may empty the field when it rejects it.
            // What follows relies on a resolved code: first the supplier of the batch, then the
            // price, then the split into packs. The batch question comes last, as its answer
            // overwrites the batch, supplier, cost and price of an otherwise complete line.
            frameChanged(m, row, field);
            if (text(lines, row, field).isEmpty())
                return;
            batchSupplier(m, row);
            applyPrice(m, row);
            splitQuantity(lines, row);
            chooseEntryBatch(m, row);
        } else if (field == QLatin1String("SL")) {
            const int before = lines.rowCount();
            // The price is read before the frame runs, as the frame may spread the quantity over
            // further lines that do not carry the price of the bill.
            const QVariant price = lines.value(row, S("DJ"));
            frameChanged(m, row, field);
            // The spread's further lines come with their batch cost; each takes the bill's price.
            QList<int> touched{row};
            for (int i = before; i < lines.rowCount(); ++i)
                touched << i;
            for (int r : touched) {
                batchSupplier(m, r);
                // At cost, each line follows its own batch, so the prices may differ between the
                // lines of one spread. With any other price column they share the price that the
                // edited line had.
                if (priceField(m) == QLatin1String("CBJJ"))
                    applyPrice(m, r);
                else {
                    lines.setValue(r, S("DJ"), price);
                    amount(m, r);
                }
                splitQuantity(lines, r);
            }
            m.recalcTotals();
            lines.setCurrentRow(row);
        } else if (field == QLatin1String("DJ")) {
            amount(m, row);
        } else if (field == QLatin1String("JS") || field == QLatin1String("SS")) {
            const double packSize = number(lines, row, S("MJSL"));
            // Without a pack size a number of packs cannot be turned into a quantity, so SL is
            // left as it stands. Loose pieces still work, as the product below is then 0.
            if (field == QLatin1String("JS") && packSize == 0)
                return;
            // The reverse of splitQuantity: 2 packs of 10 and 5 loose give 25.
            lines.setValue(row, S("SL"), number(lines, row, S("JS")) * packSize + number(lines, row, S("SS")));
            amount(m, row);
        } else {
            frameChanged(m, row, field);
        }
    };
    // Runs on the typed text before it reaches the field: true lets the value through, false drops
    // it because the text was refused or has already been dealt with.
    k.lineFieldText = [](BillModel &m, int row, const QString &field, QVariant &value) {
        BillRowSet &lines = m.lines();
        if (field == QLatin1String("YPBM")) {
            const QString typed = value.toString().trimmed();
            if (typed.isEmpty())
                return true;
            // The trace codes on a line belong to its drug, so the drug is fixed as soon as the
            // line has one.
            if (!text(lines, row, S("UID")).isEmpty()) {
                FormDM->prompter().warn(S("该行已输入有[电子监管码]，不能再修改[药品编码]！"), kHint);
                return false;
            }
            // A trace code scanned into the drug column is not a drug code. EnterTraceCode finds
            // the drug and fills the line itself, so the scanned text must not land in the field
            // afterwards.
            if (DMForm::IsTraceCode(typed)) {
                lines.setCurrentRow(row);
                EnterTraceCode(m, typed, TraceCodeLookup());
                return false;
            }
            return true;
        }
        if (field == QLatin1String("SCPH")) {
            EnterBatch(m, row, value.toString());
            return false; // the rule filled the line itself, or dropped the text
        }
        return true;
    };
    k.lineDefaults = [](BillModel &m, int row) {
        // With GspCheck on the conclusions start empty and have to be entered, which lineFailure
        // checks in review mode. With it off they are filled in advance.
        if (FormDM->GlobalSettings.GspCheck)
            return;
        for (const char *f : {"BZQK", "ZLZK", "FHJL"})
            m.lines().setValue(row, S(f), S("合格"));
        m.lines().setValue(row, S("FHRQ"), workDay());
    };
    k.totals = totals;
    // A result of true stops the action. The un-audit test here uses the header as loaded and
    // spares the user a useless attempt; post repeats it on the stored row, and that one decides.
    k.checkAudit = [](BillModel &m, bool audit) {
        if (!audit) {
            const QString refusal = unauditRefusal(m.header());
            return BLL_2::WarnIf(!refusal.isEmpty(), refusal);
        }
        return declinedNearExpiry(m);
    };
    return k;
}

void FillFromStock(BillModel &bill, const QString &category)
{
    if (!bill.isOpen() || bill.isAudited() || missingSides(bill, false))
        return;
    Db::Connection &db = bill.connection();
    QString sql = S("select K.*,Y.BM,Y.TM,Y.MC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.PZWH,Y.JLDW,Y.MJSL,Y.JXQX,Y.JJ,Y.CB_FLAG,Y.JG_FLAG "
                    "from KC_KCDTB K,BM_YP Y where K.YPBM=Y.BM and K.BMBM=? and K.CKBM=?");
    Db::Params params{sendingDepartment(db, bill.header()), bill.header().value(0, S("DCCKBM"))};
    // "%" and an empty text both mean every category. Otherwise the code matches as a prefix, and
    // escaping keeps a wildcard character inside it from acting as one.
    if (category != QLatin1String("%") && !category.isEmpty()) {
        sql += S(" and Y.LB like ? escape '\\'");
        params << Db::escapeLike(category) + S("%");
    }
    const Db::Rows rows = db.select(sql + S(" and K.KYSL>0 order by K.YPBM,K.SCPH"), params);
    BillRowSet &lines = bill.lines();
    // The line column comes first and the result column second. The second names must exist in the
    // select above, either through K.* or among the listed Y columns.
    static const QList<QPair<const char *, const char *>> copies{
        {"YPBM", "BM"},     {"YPTM", "TM"},   {"YPMC", "MC"},     {"YPGG", "GG"},     {"JXMC", "JXMC"},   {"CDMC", "CDMC"},
        {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"}, {"JXQX", "JXQX"},   {"JLDW", "JLDW"},   {"MJSL", "MJSL"},   {"CB", "CB_FLAG"},
        {"JG", "JG_FLAG"},  {"YXQX", "YXQX"}, {"DWBM", "DWBM"},   {"DWMC", "DWMC"},   {"HWBH", "HWBH"},   {"SCRQ", "SCRQ"},
        {"YXQZ", "YXQZ"},   {"SCPH", "SCPH"}};
    for (const Db::Row &r : rows) {
        int row = lines.currentRow();
        // The first drug goes into the current line if that is still empty, so no blank line
        // remains above the filled ones.
        if (row < 0 || !text(lines, row, S("YPBM")).isEmpty())
            row = bill.appendLine();
        for (const auto &c : copies)
            lines.setValue(row, S(c.first), r.value(S(c.second)));
        // Each batch is entered with all it has available; the operator reduces or removes what is
        // not to be sent.
        lines.setValue(row, S("SL"), r.number(S("KYSL")));
        double cost = r.number(S("CBJJ"));
        if (cost == 0 && FormDM->GlobalSettings.ALLOW_FKC)
            cost = r.number(S("JJ"));
        // The cost has to be on the line before applyPrice, which copies it into DJ when the bill
        // is priced at cost.
        lines.setValue(row, S("CBJJ"), cost);
        applyPrice(bill, row);
        splitQuantity(lines, row);
        lines.setCurrentRow(row);
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    bill.recalcTotals();
}

namespace {

// The batch cost rule: a batch without cost takes the drug's purchase price where negative
// stock is allowed.
double batchCost(double cost, const QString &drug)
{
    if (cost == 0 && FormDM->GlobalSettings.ALLOW_FKC)
        return BLL_2::DrugNumber(S("JJ"), drug);
    return cost;
}

// A blank text becomes a null rather than an invalid date, so the field counts as not filled.
QVariant dateOf(const QString &text) { return text.trimmed().isEmpty() ? QVariant() : QVariant(Db::toDateTime(text)); }

// The line that takes the next drug of a bulk entry: the current one while it has no drug.
int targetLine(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    int row = lines.currentRow();
    if (row < 0 || !text(lines, row, S("YPBM")).isEmpty())
        row = bill.appendLine();
    return row;
}

// The price of a line after its batch changed: the batch cost for the cost column.
void batchPriced(BillModel &bill, int row)
{
    // Other price columns do not depend on the batch, so DJ stays. The totals are recalculated in
    // either case, because the line's DBCB follows the new batch cost.
    if (priceField(bill) == QLatin1String("CBJJ"))
        applyPrice(bill, row);
    bill.recalcTotals();
}

} // namespace

bool EnterBatch(BillModel &bill, int row, const QString &typed)
{
    BillRowSet &lines = bill.lines();
    if (!bill.isOpen() || bill.isAudited() || row < 0)
        return false;
    const QString drug = text(lines, row, S("YPBM"));
    // Only drugs with CB "A" take a batch number, and the drug has to be there first, since the
    // stock row is looked up by both.
    if (BLL_2::CheckFilled(drug, S("药品编码")) || text(lines, row, S("CB")) != QLatin1String("A"))
        return false;
    // A scanner may deliver a web address with the batch number inside it, so the number is taken
    // out before the lookup.
    const QString batch = DMForm::ExtractCodeFromUrl(typed.trimmed());
    Db::Connection &db = bill.connection();
    const Db::Row r = db.first(StockPosting::kRowLookup,
                               {sendingDepartment(db, bill.header()), bill.header().value(0, S("DCCKBM")).toString(), drug, batch});
    const bool found = r.count() > 0;
    // A batch that is not in stock is accepted, but its dates and supplier are cleared so that
    // nothing of the previous batch stays behind. The shelf is replaced only when the stock row
    // names one.
    for (const char *f : {"SCRQ", "YXQZ", "DWBM", "DWMC"})
        lines.setValue(row, S(f), found ? r.value(S(f)) : QVariant());
    if (found && !r.text(S("HWBH")).trimmed().isEmpty())
        lines.setValue(row, S("HWBH"), r.value(S("HWBH")));
    lines.setValue(row, S("SCPH"), batch);
    // An unknown batch starts at cost 0, which batchCost turns into the purchase price of the drug
    // where ALLOW_FKC is on.
    lines.setValue(row, S("CBJJ"), batchCost(found ? r.number(S("CBJJ")) : 0.0, drug));
    batchPriced(bill, row);
    return true;
}

// Unlike EnterBatch, this reads nothing from the database: the cost and dates are taken as the
// chooser gave them, and batchCost is not applied. An empty shelf leaves the one on the line.
void TakeBatch(BillModel &bill, int row, const ChosenBatch &chosen)
{
    BillRowSet &lines = bill.lines();
    if (!bill.isOpen() || bill.isAudited() || row < 0)
        return;
    lines.setValue(row, S("SCPH"), chosen.batch);
    lines.setValue(row, S("SCRQ"), dateOf(chosen.made));
    lines.setValue(row, S("YXQZ"), dateOf(chosen.expires));
    lines.setValue(row, S("DWBM"), chosen.supplierCode);
    lines.setValue(row, S("DWMC"), chosen.supplierName);
    lines.setValue(row, S("CBJJ"), chosen.cost);
    if (!chosen.shelf.trimmed().isEmpty())
        lines.setValue(row, S("HWBH"), chosen.shelf);
    batchPriced(bill, row);
}

BatchChooser &EntryBatchChooser()
{
    // One shared chooser for the whole program, empty until somebody assigns it through the
    // returned reference. chooseEntryBatch tests for that before calling it.
    static BatchChooser chooser;
    return chooser;
}

TraceCodeBatch &TraceCodeLookup()
{
    // Starts out with the service lookup and can be replaced through the reference, for instance
    // by a function that needs no network.
    static TraceCodeBatch lookup = ServiceTraceCodeBatch;
    return lookup;
}

bool ServiceTraceCodeBatch(const QString &code, QString &batch)
{
    // A service that does not answer leaves the batch to the earliest-expiry rule.
    QString made, expires;
    try {
        // The service also delivers dates, but they are dropped: EnterBatch takes the dates from
        // the stock row of the batch.
        return ApiService::GetTraceCodeBatch(code, S("AllocateWareHouseOut"), batch, made, expires);
    } catch (const std::exception &) {
        // The call may have written to batch before it threw, so it is cleared to keep half an
        // answer from being used.
        batch.clear();
        return false;
    }
}

bool EnterTraceCode(BillModel &bill, const QString &code, const TraceCodeBatch &batchOfCode)
{
    if (!bill.isOpen() || bill.isAudited() || missingSides(bill, false))
        return false;
    BillRowSet &codes = bill.traceCodes();
    // The search covers the codes of this bill only and comes before any line is touched, so a
    // second scan changes nothing.
    for (int r = 0; r < codes.rowCount(); ++r)
        if (text(codes, r, S("CODE")) == code) {
            FormDM->prompter().warn(S("该电子监管码重复(已扫过)！"), kHint);
            return false;
        }
    Db::Connection &db = bill.connection();
    QString drug, batch;
    // A code already recorded on an audited bill gives its drug and batch directly. Only a code
    // not found there goes to the batch lookup and the drug catalogue.
    const Db::Rows received =
        db.select(db.dialect().limit(S("select YPBM,SCPH from JG_JGDTB where CODE=? and ZT=1 and SH=?"), 1), {code, S("T")});
    if (!received.empty()) {
        drug = received.front().text(S("YPBM")).trimmed();
        batch = received.front().text(S("SCPH"));
    } else {
        if (!batchOfCode || !batchOfCode(code, batch))
            batch.clear();
        const SqlCondition found = DMForm::DrugEntryCondition(db.dialect(), DrugEntry::TraceCode, code, S("Y."));
        Db::Params params = found.params;
        params << S("T");
        // If several drugs match the code, the first by category and code is taken without asking.
        const Db::Rows drugs =
            db.select(db.dialect().limit(S("select Y.BM from BM_YP Y where ") + found.text + S(" and Y.QY_FLAG=? order by Y.LB,Y.BM"), 1),
                      params);
        if (drugs.empty()) {
            FormDM->prompter().warn(S("无符合条件的药品！"), kHint);
            return false;
        }
        drug = drugs.front().text(S("BM")).trimmed();
    }
    BillRowSet &lines = bill.lines();
    const int row = targetLine(bill);
    if (row < 0)
        return false;
    lines.setCurrentRow(row);
    // Entered through edit, not setValue, so that the entry rules of the drug field run as if it
    // had been typed. They may refuse the drug and empty the field, in which case the code is not
    // recorded.
    lines.edit(row, S("YPBM"), drug);
    if (text(lines, row, S("YPBM")).isEmpty())
        return false;
    // The batch follows the drug because EnterBatch needs the drug and its CB on the line. It
    // replaces whatever batch the drug entry had chosen; without a known batch that choice stands.
    if (!batch.trimmed().isEmpty() && text(lines, row, S("CB")) == QLatin1String("A"))
        EnterBatch(bill, row, batch);
    // The code is attached last and to the current line, so the cursor is put back first in case
    // the entry rules moved it.
    lines.setCurrentRow(row);
    BLL_2::AddTraceCodeRow(lines, codes, S("DCD"), bill.billId(), bill.header().text(S("DCBMBM")), code, 2);
    return true;
}

bool CopyLines(BillModel &bill, const QString &source, const QString &sourceId)
{
    if (!bill.isOpen() || bill.isAudited() || missingSides(bill, true) || sourceId.isEmpty())
        return false;
    Db::Connection &db = bill.connection();
    BillRowSet &lines = bill.lines();
    const QString field = priceField(bill);
    const bool receipt = source == QLatin1String("RKD");
    // The source becomes part of the table name below, so nothing but these three values may get
    // past this line.
    if (!receipt && source != QLatin1String("DBD") && source != QLatin1String("BHD"))
        return false;
    const QString table = source + S("_MX");
    const Db::Rows rows = db.select(
        receipt ? S("select M.*,Y.JXQX,Y.PFJ,Y.LSJ,Y.HYJ,Y.P1,Y.P2,Y.P3,Y.P4,Y.P5 from RKD_MX M,BM_YP Y where M.ID=? and M.YPBM=Y.BM "
                    "order by M.NB")
                : S("select M.*,Y.YXQX as YX_QX,Y.JXQX as JX_QX,Y.CB_FLAG,Y.JG_FLAG,Y.PFJ,Y.LSJ,Y.HYJ,Y.P1,Y.P2,Y.P3,Y.P4,Y.P5 from ")
                      + table + S(" M,BM_YP Y where M.ID=? and M.YPBM=Y.BM order by M.NB"),
        {sourceId});
    // Remembers where the copied lines will begin, to return there at the end. A bill of four
    // filled lines gives 4, the index of the first line to be appended; a current line that is
    // still empty is itself the start.
    const int first = lines.currentRow() >= 0 && text(lines, lines.currentRow(), S("YPBM")).isEmpty() ? lines.currentRow()
                                                                                                        : lines.rowCount();
    static const char *const kDrugColumns[] = {"YPBM", "YPTM", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "PZWH", "JLDW", "MJSL"};
    for (const Db::Row &r : rows) {
        const QString drug = r.text(S("YPBM")).trimmed();
        if (receipt) {
            const int row = targetLine(bill);
            for (const char *f : kDrugColumns)
                lines.setValue(row, S(f), r.value(S(f)));
            for (const char *f : {"SCPH", "SCRQ", "YXQX", "JXQX", "YXQZ", "HWBH", "SL", "JS", "SS", "CB"})
                lines.setValue(row, S(f), r.value(S(f)));
            // The purchase price of the receipt is the batch cost of the transfer.
            lines.setValue(row, S("CBJJ"), r.number(S("DJ")));
            if (field == QLatin1String("CBJJ")) {
                lines.setValue(row, S("DJ"), r.number(S("DJ")));
                // At cost the amount is taken over from the receipt instead of being multiplied
                // again, so its rounding cannot differ from the receipt.
                lines.setValue(row, S("JE"), r.number(S("JE")));
            } else {
                lines.setValue(row, S("DJ"), departmentPrice(bill, drug, field));
                amount(bill, row);
            }
            lines.setCurrentRow(row);
            // A receipt line names its own batch and is copied one to one; the spread over batches
            // below is for the other two sources.
            continue;
        }
        // The quantity comes from the sending warehouse's batches, earliest expiry first, as far
        // as they have it available.
        const Db::Rows batches = db.select(S("select * from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and KYSL>0 "
                                             "order by YXQZ,SCPH asc"),
                                           {sendingDepartment(db, bill.header()), bill.header().value(0, S("DCCKBM")), drug});
        const int decimals = FormDM->GlobalSettings.QuantityDecimals;
        double rest = DMForm::RoundTo(decimals, S("数量"), r.number(S("SL")));
        std::size_t next = 0;
        // The body runs at least once, so a drug without available stock still gets a line. Asking
        // for 100 with batches of 30 and 50 gives lines of 30 and 50 and a last one of 20 without
        // a batch number, which the operator has to settle.
        do {
            const int row = targetLine(bill);
            for (const char *f : kDrugColumns)
                lines.setValue(row, S(f), r.value(S(f)));
            lines.setValue(row, S("YXQX"), r.value(S("YX_QX")));
            lines.setValue(row, S("JXQX"), r.value(S("JX_QX")));
            lines.setValue(row, S("CB"), r.value(S("CB_FLAG")));
            lines.setValue(row, S("JG"), r.value(S("JG_FLAG")));
            double cost = 0, quantity = rest;
            // Once the batches are used up, quantity keeps the whole rest, which is why the loop
            // ends after that line.
            if (next < batches.size()) {
                const Db::Row &b = batches[next++];
                quantity = std::min(rest, b.number(S("KYSL")));
                for (const char *f : {"SCPH", "SCRQ", "YXQZ", "HWBH"})
                    lines.setValue(row, S(f), b.value(S(f)));
                cost = b.number(S("CBJJ"));
            }
            cost = batchCost(cost, drug);
            lines.setValue(row, S("SL"), quantity);
            lines.setValue(row, S("CBJJ"), cost);
            lines.setValue(row, S("DJ"), field == QLatin1String("CBJJ") ? cost : departmentPrice(bill, drug, field));
            amount(bill, row);
            splitQuantity(lines, row);
            lines.setCurrentRow(row);
            // Rounding to the quantity decimals removes the tiny remainder that subtracting
            // doubles can leave; without it such a remainder would produce one more line.
            rest = DMForm::RoundTo(decimals, S("数量"), rest - quantity);
        } while (rest > 0);
    }
    if (first < lines.rowCount())
        lines.setCurrentRow(first);
    bill.recalcTotals();
    return true;
}

std::optional<QVariant> PrintVariable(BillModel &bill, const QString &name, const RowSet &lines, int rowsPerPage)
{
    // A layout that gives no number of rows per page is treated as having 7.
    const int per = rowsPerPage > 0 ? rowsPerPage : 7;
    if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0)
        return QVariant(per);
    const int current = std::max(0, lines.currentRow());
    if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0) {
        double sum = 0;
        // The subtotal runs from the first row of the current page to the current row. With 7 rows
        // per page and row index 9 it starts at 9 - 9 % 7 = 7 and adds rows 7, 8 and 9.
        for (int row = current - current % per; row <= current && row < lines.rowCount(); ++row)
            sum += number(lines, row, S("JE"));
        return QVariant(DMForm::RoundTo(2, QString(), sum));
    }
    if (name.compare(QLatin1String("KCSL"), Qt::CaseInsensitive) == 0) {
        Db::Connection &db = bill.connection();
        // The stock of all batches of the drug in the sending warehouse, not of the batch on the
        // printed line.
        return QVariant(db.scalar(S("select sum(KCSL) from KC_KCDTB where BMBM=? and CKBM=? and YPBM=?"),
                                  {sendingDepartment(db, bill.header()), bill.header().value(0, S("DCCKBM")),
                                   lines.rowCount() > 0 ? text(lines, current, S("YPBM")) : QString()})
                            .toDouble());
    }
    // No value tells the caller that the name is not one of those handled here, which differs from
    // a variable whose value is 0.
    return std::nullopt;
}

QString StateText(const RowSet &header, int row)
{
    // Acceptance is tested first because an accepted bill can carry both flags; post, for one,
    // sets them together. The other way round it would show as merely received.
    if (flag(header, row, S("YS")))
        return S("已验收");
    if (flag(header, row, S("QR")))
        return S("已收货");
    return S("待收货");
}

// Overwrites the HWBM of each line, including one typed before, so it belongs before the user
// edits the shelves. receivingMoves later prefers these values to any other shelf.
void FillReceivingShelves(const RowSet &header, RowSet &lines)
{
    const QString department = header.value(header.currentRow(), S("DRBMBM")).toString();
    const QString warehouse = header.value(header.currentRow(), S("DRCKBM")).toString();
    for (int row = 0; row < lines.rowCount(); ++row)
        lines.setValue(row, S("HWBM"),
                       BLL_2::StockLocation(department, warehouse, text(lines, row, S("YPBM")), lines.value(row, S("SCPH")).toString(),
                                            QString(), 3));
}

namespace {

// One row of the list as the state check reads it.
MapRowSet listedRow(const RowSet &listed)
{
    MapRowSet one;
    one.appendRow();
    // Reading as text turns a null into an empty string. guardedUpdate treats both alike, so a
    // flag that was never set still matches.
    for (const char *f : {"ID", "SH", "PZH", "QR", "YS"})
        one.setValue(0, S(f), listed.value(listed.currentRow(), S(f)).toString());
    return one;
}

// The work and the commit share one transaction. The message boxes open only after it has gone out
// of scope, so no lock is held while the user reads. Errors of other types than Db::Error are not
// caught here.
bool runAction(Db::Connection &db, const QString &action, const std::function<void()> &work)
{
    try {
        Db::Transaction t(db);
        work();
        t.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(action + S("失败！"), e.message(), kHint, BLL_2::MB_ICONERROR);
        return false;
    }
    FormDM->prompter().inform(action + S("成功！"), kHint);
    return true;
}

// The guarded change of the header: nothing when the stored state is no longer `from`.
void guardedUpdate(Db::Connection &db, const QString &set, Db::Params params, const MapRowSet &from, const QString &stateColumn)
{
    // The state values are appended after those of the caller because the set clause stands before
    // the where clause. Their order has to follow the conditions below: ID, SH, QR, YS, PZH.
    params << from.value(0, S("ID")) << from.value(0, S("SH")) << from.value(0, S("QR")) << from.value(0, S("YS"))
           << from.value(0, S("PZH"));
    // Comparing and changing in one statement leaves no gap for another user. If a colleague has
    // confirmed the receipt meanwhile, the stored QR no longer equals the listed one, no row is
    // updated, and the error thrown makes runAction give up the whole transaction.
    if (db.exec(S("update DBD_ZB set ") + set
                    + S(" where ID=? and coalesce(SH,'')=coalesce(?,'') and coalesce(QR,'')=coalesce(?,'') and coalesce(YS,'')=coalesce(?,'') "
                      "and coalesce(PZH,'')=coalesce(?,'')"),
                params)
        != 1)
        throw Db::Error(BLL_2::BillStateChangedMessage(stateColumn));
}

} // namespace

// Opens no transaction of its own; Receive wraps it in runAction so that the header and the line
// updates succeed or fail together.
void RecordReceipt(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool confirm, const Transport &transport)
{
    const MapRowSet state = listedRow(listed);
    const QString id = state.value(0, S("ID")).toString();
    if (confirm)
        guardedUpdate(db, S("QR='T',QRR=?,QRRQ=?,YSGJ=?,QYSJ=?,DHSJ=?"),
                      {operatorName(), workDay(), transport.vehicle,
                       transport.departed.isValid() ? QVariant(transport.departed) : QVariant(),
                       transport.arrived.isValid() ? QVariant(transport.arrived) : QVariant()},
                      state, S("QR"));
    else
        guardedUpdate(db, S("QR='F',QRR=?,QRRQ=?"), {operatorName(), workDay()}, state, S("QR"));
    // A cancellation leaves the transport and temperatures as they were.
    if (!confirm)
        return;
    // The shelf stored here is used again at acceptance: receivingMoves takes HWBM from the stored
    // lines unless a new one is entered.
    for (int row = 0; row < lines.rowCount(); ++row)
        db.exec(S("update DBD_MX set QYWD=?,DHWD=?,HWBM=? where ID=? and NB=?"),
                {lines.value(row, S("QYWD")), lines.value(row, S("DHWD")), lines.value(row, S("HWBM")), id,
                 lines.value(row, S("NB"))});
}

bool Receive(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool confirm, const Transport &transport)
{
    if (listed.currentRow() < 0)
        return false;
    const MapRowSet state = listedRow(listed);
    // Receipt cannot be withdrawn from under an acceptance, so the later step has to be cancelled
    // first.
    if (!confirm && BLL_2::WarnIf(flag(state, 0, S("YS")), S("该单已确认验收，取消收货前，请先取消验收！")))
        return false;
    if (DMForm::LacksOtherRight(true, confirm ? S("DRQR") : S("DRQX")))
        return false;
    // This check reports an outdated list before the user is asked anything. It does not replace
    // guardedUpdate, as the bill can still change while the question is open.
    if (BLL_2::CheckBillStateUnchanged(db, state, S("DBD")))
        return false;
    if (!confirm && !FormDM->prompter().askYesNo(S("您确信要执行[取消收货]吗?"), kHint))
        return false;
    return runAction(db, confirm ? S("确认收货") : S("取消收货"), [&] { RecordReceipt(db, listed, lines, confirm, transport); });
}

bool LatestPurchaseAcceptance(Db::Connection &db, const QString &drug, const QString &batch, QString &id, bool &audited)
{
    // Among all acceptance bills that contain the drug and batch, the one with the latest RQ is
    // taken. id and audited are written only when one is found, so the caller must test the result
    // before reading them.
    const Db::Rows rows = db.select(
        db.dialect().limit(S("select ID,SH from YSD_ZB Z where exists(select 1 from YSD_MX where YPBM=? and SCPH=? and ID=Z.ID) "
                             "order by RQ desc"),
                           1),
        {drug, batch});
    if (rows.empty())
        return false;
    id = rows.front().text(S("ID"));
    audited = rows.front().text(S("SH")) == QLatin1String("T");
    return true;
}

void FillAcceptanceDefaults(RowSet &lines)
{
    static const QList<QPair<const char *, const char *>> defaults{{"CY_WG", "合格"}, {"CY_BZ", "合格"},  {"CY_BQ", "合格"},
                                                                   {"YSJL", "合格"},  {"CY_SMS", "有"},   {"CY_HGZ", "有"},
                                                                   {"JYBGS", "有"}};
    for (int row = 0; row < lines.rowCount(); ++row)
        for (const auto &d : defaults)
            if (text(lines, row, S(d.first)).isEmpty())
                lines.setValue(row, S(d.first), S(d.second));
}

void RecordAcceptance(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool accept)
{
    const MapRowSet state = listedRow(listed);
    const QString id = state.value(0, S("ID")).toString();
    const QString action = accept ? S("确认验收") : S("取消验收");
    // The state first: a second acceptor waits here and then finds the bill changed.
    guardedUpdate(db, S("YS=?,YSR=?,YSRQ=?"), {accept ? S("T") : S("F"), operatorName(), workDay()}, state, S("YS"));
    // Read after the update and inside the same transaction, so the posting works with the header
    // as it now stands and not with the columns of the list.
    const MapRowSet header = MapRowSet::fromRows(db.select(S("select * from DBD_ZB where ID=?"), {id}));
    // Quantities and amounts as stored; the shelves and acceptance details as entered.
    MapRowSet stored = MapRowSet::fromRows(db.select(S("select * from DBD_MX where ID=? order by NB"), {id}));
    // Lines are matched by their number NB, not by position, since the window may show them in
    // another order. A cancellation skips this and takes the goods back with the shelves as
    // stored.
    if (accept)
        for (int row = 0; row < stored.rowCount(); ++row)
            for (int r = 0; r < lines.rowCount(); ++r)
                if (lines.value(r, S("NB")).toInt() == stored.value(row, S("NB")).toInt())
                    stored.setValue(row, S("HWBM"), lines.value(r, S("HWBM")));
    // The same moves serve both directions, and accept decides whether the goods are put in or
    // taken back out. The sending side was posted at the audit and is not touched here.
    StockPosting::PostLines(db, receivingMoves(db, header, stored), accept, action, sideRules("调入仓库"));
    if (!accept) {
        // A cancellation removes the receiving codes, as post does for an un-audit, and leaves the
        // inspection details on the lines.
        db.exec(S("delete from JG_JGDTB where DJLX='DRD' and DJID=?"), {id});
        return;
    }
    SupervisionCodes::RewriteTransferReceipt(db, id, receivingDepartment(db, header));
    // Written after the posting. The shelf saved here is the one a later cancellation reads back
    // from the stored lines.
    for (int row = 0; row < lines.rowCount(); ++row)
        db.exec(S("update DBD_MX set HWBM=?,CY_SL=?,CY_HG=?,CY_WG=?,CY_BZ=?,CY_BQ=?,CY_SMS=?,CY_HGZ=?,HGSL=?,JYBGS=?,"
                  "YSJL=?,YSR2=? where ID=? and NB=?"),
                {lines.value(row, S("HWBM")), lines.value(row, S("CY_SL")), lines.value(row, S("CY_HG")),
                 lines.value(row, S("CY_WG")), lines.value(row, S("CY_BZ")), lines.value(row, S("CY_BQ")),
                 lines.value(row, S("CY_SMS")), lines.value(row, S("CY_HGZ")), lines.value(row, S("HGSL")),
                 lines.value(row, S("JYBGS")), lines.value(row, S("YSJL")), lines.value(row, S("YSR2")), id,
                 lines.value(row, S("NB"))});
}

bool Accept(Db::Connection &db, const RowSet &listed, const RowSet &lines, bool accept)
{
    if (listed.currentRow() < 0)
        return false;
    const MapRowSet state = listedRow(listed);
    const QString action = accept ? S("确认验收") : S("取消验收");
    if (DMForm::LacksOtherRight(true, accept ? S("DRQR") : S("DRQX")))
        return false;
    if (BLL_2::CheckBillStateUnchanged(db, state, S("DBD")))
        return false;
    // Asked in both directions, because either one moves stock, whereas Receive asks only before a
    // cancellation.
    if (!FormDM->prompter().askYesNo(S("您确信要执行[") + action + S("]吗?"), kHint))
        return false;
    return runAction(db, action, [&] { RecordAcceptance(db, listed, lines, accept); });
}

} // namespace StockTransfer
