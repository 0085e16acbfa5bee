/*
 * Runs an assembly bill, whose header is the drug being made and whose lines are the components
 * used up. Kind() hooks these functions into the common stock-bill frame, and text typed in the
 * header goes to ChooseProduct, SetQuantity, SetFee or SetExpiry. Choosing a drug sets quantity 1,
 * and a quantity refills the lines through GenerateComponents, replacing any edited by hand.
 * totals() then works out cost and unit price. checkSave checks and recalculates before saving,
 * and post moves product and components through stock in opposite directions. Settings, work date
 * and prompts come from the global FormDM.
 */
#include "AssemblyBill.h"

#include "BarcodeBoxEntry.h"
#include "BillModel.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Database.h"
#include "ReportVariables.h"
#include "Rounding.h"
#include "StockBills.h"
#include "StockPosting.h"

namespace AssemblyBill {

namespace {

const QString kHint = QStringLiteral("提示：");
QString S(const char *s) { return QString::fromUtf8(s); }

double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }
// Trimmed, so a field holding nothing but spaces counts as empty in the checks below.
QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }
QString word(bool audit) { return audit ? S("审核通过") : S("取消审核"); }
// Rounds to the configured number of decimals, so quantities compared or subtracted here have the
// same precision.
double quantityOf(double v) { return DMForm::RoundTo(FormDM->GlobalSettings.QuantityDecimals, S("数量"), v); }

// Cost is the fee plus the line amounts, and the unit price is cost divided by quantity: fee 10
// with lines of 30 and 60 gives 100, and for 4 units 25 each. It must run after any change to fee,
// quantity or lines.
void totals(BillModel &bill)
{
    BillRowSet &h = bill.header();
    BillRowSet &lines = bill.lines();
    if (h.rowCount() == 0)
        return;
    double sum = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += number(lines, row, S("JE"));
    const double je = DMForm::RoundMoney(S("组装药品成本(组装费用+组装金额)"), number(h, 0, S("FY")) + sum);
    h.setValue(0, S("JE"), je);
    // With quantity 0 the price is left as it was, to avoid dividing by zero.
    const double sl = number(h, 0, S("SL"));
    if (sl != 0)
        h.setValue(0, S("DJ"), DMForm::RoundTo(FormDM->GlobalSettings.PriceDecimals, S("组装单价"), je / sl));
}

// Returns true when the bill must not be saved, after telling the user why. It also changes the
// bill on the way: blank lines are dropped, the rest renumbered and the totals redone.
bool checkSave(BillModel &bill)
{
    BillRowSet &h = bill.header();
    static const QList<QPair<const char *, const char *>> required{
        {"BMBM", "部门"}, {"CKBM", "仓库"}, {"JBRBM", "组装人"}, {"YPBM", "组装药品"}};
    // Stops at the first empty field, so the user sees one message at a time.
    for (const auto &r : required)
        if (BLL_2::CheckFilled(text(h, 0, S(r.first)), S(r.second)))
            return true;
    if (text(h, 0, S("CB")) == QLatin1String("A") && BLL_2::WarnIf(text(h, 0, S("SCPH")).isEmpty(), S("还没有填写[生产批号]呢！")))
        return true;
    if (BLL_2::WarnIf(number(h, 0, S("SL")) <= 0, S("[组装数量]不正确！")))
        return true;
    BillRowSet &lines = bill.lines();
    // No increment in the loop head: when a row is removed the next one moves into its index and
    // has to be checked there.
    for (int row = 0; row < lines.rowCount();) {
        if (text(lines, row, S("YPBM")).isEmpty()) {
            if (!lines.removeRow(row))
                ++row; // kept by a read-only set
            continue;
        }
        QString missing;
        if (number(lines, row, S("SL")) == 0)
            missing = S("数量");
        // Comes after the quantity test and overrides it, so a line lacking both is reported for
        // its batch.
        if (text(lines, row, S("CB")) == QLatin1String("A") && text(lines, row, S("SCPH")).isEmpty())
            missing = S("生产批号");
        if (!missing.isEmpty()) {
            // Makes the offending line current, so that the message about the current line fits.
            lines.setCurrentRow(row);
            FormDM->prompter().warn(S("当前行的[") + missing + S("]还没有填写呢！"), kHint);
            return true;
        }
        // Numbered after blank lines are gone, so NB runs 1, 2, 3 without gaps.
        lines.setValue(row, S("NB"), row + 1);
        // The first line that is kept supplies the drug name for the summary.
        if (row == 0)
            DMForm::FillSummaryFromTemplate(bill.connection(), S("ASS"), h, lines.value(0, S("YPMC")).toString());
        ++row;
    }
    if (BLL_2::WarnIf(lines.rowCount() == 0, S("还没有填写组装药品明细呢！")))
        return true;
    totals(bill);
    return false;
}

// Auditing brings the product in and takes the components out; cancelling does the reverse.
// Refusals are thrown as Db::Error, and the product is checked before any component moves.
void post(const BillPosting &p)
{
    BillRowSet &h = p.bill.header();
    BillRowSet &lines = p.bill.lines();
    const QString department = StockPosting::StockDepartment(p.db, h.value(0, S("BMBM")).toString());
    const QString warehouse = h.value(0, S("CKBM")).toString();
    const QString warehouseName = h.value(0, S("CKMC")).toString();
    const StockPosting::Rules rules = StockPosting::Rules::current();

    // The assembled drug comes in first, whatever its cost method.
    StockPosting::StockMove product;
    product.department = department;
    product.warehouseCode = warehouse;
    product.warehouseName = warehouseName;
    product.drugCode = h.value(0, S("YPBM")).toString();
    product.batch = h.value(0, S("SCPH")).toString();
    product.quantity = number(h, 0, S("SL"));
    product.amount = number(h, 0, S("JE"));
    product.copied = {{S("RKRQ"), h.value(0, S("RQ"))}, {S("SCRQ"), h.value(0, S("SCRQ"))},
                      {S("YXQX"), h.value(0, S("YXQX"))}, {S("YXQZ"), h.value(0, S("YXQZ"))}};
    StockPosting::Rules productRules = rules;
    productRules.allowNegative = true; // refused below with the assembled drug's own wording
    // Posted with the relaxed copy of the rules, while the test that follows uses the original
    // ones. With 3 available, cancelling an assembly of 10 leaves -7 and is refused, the message
    // naming the 3.
    const StockPosting::PostedRow row = StockPosting::PostLine(p.db, product, p.audit, word(p.audit), productRules);
    if (!rules.allowNegative && row.KYSL < 0)
        throw Db::Error(word(p.audit) + S("后，组装药品的可用库存数量(") + QString::number(row.availableBefore) + S(")将为负数！"));

    // The components go out; uncosted ones stay on the bill only. Rows keep their own dates.
    std::vector<StockPosting::StockMove> moves;
    for (int r = lines.rowCount() - 1; r >= 0; --r) {
        if (text(lines, r, S("CB")) == QLatin1String("N"))
            continue;
        StockPosting::StockMove m;
        m.department = department;
        m.warehouseCode = warehouse;
        m.warehouseName = warehouseName;
        m.drugCode = text(lines, r, S("YPBM"));
        m.batch = lines.value(r, S("SCPH")).toString();
        m.quantity = number(lines, r, S("SL"));
        m.amount = number(lines, r, S("JE"));
        // The line's dates go along only when there is no stock row yet for this department,
        // warehouse, drug and batch. A row that exists is not given the dates of the bill.
        if (p.db.first(StockPosting::kRowLookup, {department, warehouse, m.drugCode, m.batch}).count() == 0)
            m.copied = {{S("SCRQ"), lines.value(r, S("SCRQ"))}, {S("YXQX"), lines.value(r, S("YXQX"))},
                        {S("YXQZ"), lines.value(r, S("YXQZ"))}};
        moves.push_back(std::move(m));
    }
    // The direction is the opposite of the product's, hence the negated flag.
    StockPosting::PostLines(p.db, moves, !p.audit, word(p.audit), rules);
}

} // namespace

// Returns false, with the header unchanged, if the bill is audited, no drug matches or the choice
// is cancelled. Department and warehouse must be filled first, because the components are looked
// up in their stock. The exact flag stands for a drug taken from the pick list rather than typed.
bool ChooseProduct(BillModel &bill, const QString &typed, bool exact)
{
    BillRowSet &h = bill.header();
    if (bill.isAudited() || BLL_2::CheckFilled(text(h, 0, S("BMBM")), S("部门")) || BLL_2::CheckFilled(text(h, 0, S("CKBM")), S("仓库")))
        return false;
    Db::Connection &db = bill.connection();
    const QString key = typed.trimmed();
    Db::Rows drugs;
    // An empty entry skips the query and ends in the same warning as one without matches.
    if (!key.isEmpty()) {
        // Any drug in use may be assembled, whatever its stock.
        const SqlCondition where = DMForm::DrugEntryCondition(db.dialect(), exact ? DrugEntry::PickList : DrugEntry::Typed, key);
        drugs = db.select(S("select * from BM_YP where ") + where.text + S(" and QY_FLAG='T' order by LB,BM"), where.params);
    }
    if (drugs.empty()) {
        FormDM->prompter().warn(S("无符合条件的药品！"), kHint);
        return false;
    }
    size_t chosen = 0;
    // One match is taken without asking. With several and no chooser installed, the first by LB
    // and BM is used.
    if (drugs.size() > 1 && StockBills::services().chooseDrugMatch) {
        const int index = StockBills::services().chooseDrugMatch(drugs, QStringLiteral("CBJJ"));
        if (index < 0 || size_t(index) >= drugs.size())
            return false;
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    // Header field on the left, drug column on the right. CB has to be filled here, as the batch
    // handling below reads it.
    static const QList<QPair<const char *, const char *>> copies{{"YPBM", "BM"},   {"YPMC", "MC"},   {"YPGG", "GG"},
                                                              {"JXMC", "JXMC"}, {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"},
                                                              {"YXQX", "YXQX"}, {"JLDW", "JLDW"}, {"CB", "CB_FLAG"}};
    for (const auto &c : copies)
        h.setValue(0, S(c.first), drug.value(S(c.second)));
    if (text(h, 0, S("CB")) == QLatin1String("A")) {
        // A new batch of the day's assembly.
        const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
        // The batch number is the day itself, so 5 March 2024 gives 20240305.
        h.setValue(0, S("SCPH"), today.toString(S("yyyyMMdd")));
        h.setValue(0, S("SCRQ"), QDateTime(today, QTime()));
        // The new batch expires by the drug's shelf life, so it shows among the near-expiry goods.
        const int days = int(number(h, 0, S("YXQX")));
        // A shelf life of 365 days from 5 March 2024 gives 5 March 2025; with none the expiry
        // stays blank.
        h.setValue(0, S("YXQZ"), days > 0 ? QVariant(QDateTime(today.addDays(days), QTime())) : QVariant());
    } else {
        // Clears the batch details that a drug chosen earlier may have left in the header.
        for (const char *f : {"SCPH", "SCRQ", "YXQZ"})
            h.setValue(0, S(f), QVariant());
    }
    // The fee for one unit, kept in the header. It must be set before SetQuantity, which
    // multiplies by it.
    h.setValue(0, S("ASS_FY"), drug.number(S("FY")));
    SetQuantity(bill, 1);
    return true;
}

// The fee follows the quantity, so 3 units at 2.50 make 7.50, and a fee typed by hand is
// overwritten. GenerateComponents redoes the totals on both of its ways out.
void SetQuantity(BillModel &bill, double quantity)
{
    BillRowSet &h = bill.header();
    h.setValue(0, S("SL"), quantity);
    h.setValue(0, S("FY"), DMForm::RoundTo(2, S("组装费用"), quantity * number(h, 0, S("ASS_FY"))));
    GenerateComponents(bill);
}

// Returns false on every path: the date is written here, so the typed text itself must not go into
// the field. An audited bill or a drug without shelf life refuses the entry, a blank entry clears
// the date, and an unreadable one leaves the old date.
bool SetExpiry(BillModel &bill, const QString &typed)
{
    BillRowSet &h = bill.header();
    const int days = int(number(h, 0, S("YXQX")));
    if (bill.isAudited() || days <= 0)
        return false;
    const QString t = typed.trimmed();
    QDate expires;
    // The first format that fits wins. Cutting at ten characters drops a time after the date, as
    // in 2025-03-05 00:00:00.
    for (const char *format : {"yyyy/MM/dd", "yyyy-MM-dd", "yyyyMMdd"})
        if (!expires.isValid())
            expires = QDate::fromString(t.left(10), S(format));
    if (!t.isEmpty() && !expires.isValid())
        return false;
    h.setValue(0, S("YXQZ"), expires.isValid() ? QVariant(QDateTime(expires, QTime())) : QVariant());
    StockBills::DeriveExpiryDates(h, 0, S("YXQZ"));
    return false;
}

// Leaves the lines alone and redoes the totals. The typed fee lasts until the quantity is next
// set.
void SetFee(BillModel &bill, double fee)
{
    bill.header().setValue(0, S("FY"), DMForm::RoundTo(2, S("组装费用"), fee));
    totals(bill);
}

// Rebuilds all lines from the drug's definition in YP_ASS. Without a definition it warns, returns
// false and leaves the bill with no lines, its cost then being the fee alone.
bool GenerateComponents(BillModel &bill)
{
    BillRowSet &h = bill.header();
    BillRowSet &lines = bill.lines();
    lines.removeAllRows();
    Db::Connection &db = bill.connection();
    const Db::Rows definition = db.select(S("select * from YP_ASS where YPBM=?"), {h.value(0, S("YPBM"))});
    if (definition.empty()) {
        FormDM->prompter().warn(S("该药品无组装信息！"), kHint);
        totals(bill);
        return false;
    }
    const QString department = StockBills::StockDepartment(bill);
    for (const Db::Row &d : definition) {
        const QString component = d.text(S("ASS_YPBM"));
        // Units to make times the amount per unit: 3 units needing 2 each ask for 6.
        double needed = quantityOf(number(h, 0, S("SL")) * d.number(S("ASS_NUM")));
        const Db::Row drug = db.first(S("select YXQX,CB_FLAG,JJ from BM_YP where BM=?"), {component});
        // Takes stock that is available, ordered by expiry date so that the batch expiring first
        // is used first.
        const Db::Rows batches = db.select(S("select SCPH,SCRQ,YXQZ,KYSL,CBJJ from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? "
                                             "and KYSL>0 order by YXQZ,SCPH desc"),
                                           {department, h.value(0, S("CKBM")), component});
        size_t next = 0;
        // Shares the need out over the batches. A need of 10 with batches of 4 and 3 gives lines
        // of 4 and 3, then a line of 3 without a batch. The body runs before the test, so even a
        // component with a need of 0 gets a line.
        do {
            const int row = bill.appendLine();
            lines.setValue(row, S("YPBM"), component);
            for (const char *f : {"YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "JLDW"})
                lines.setValue(row, S(f), d.value(S(f)));
            lines.setValue(row, S("CB"), drug.value(S("CB_FLAG")));
            lines.setValue(row, S("YXQX"), drug.value(S("YXQX")));
            // With the batches used up, one line takes the whole remainder at the drug's JJ price,
            // which also ends the loop.
            if (next >= batches.size()) {
                lines.setValue(row, S("SL"), needed);
                lines.setValue(row, S("DJ"), drug.number(S("JJ")));
            } else {
                const Db::Row &b = batches[next++];
                lines.setValue(row, S("SL"), qMin(needed, b.number(S("KYSL"))));
                lines.setValue(row, S("DJ"), b.number(S("CBJJ")));
                for (const char *f : {"SCPH", "SCRQ", "YXQZ"})
                    lines.setValue(row, S(f), b.value(S(f)));
            }
            lines.setValue(row, S("JE"), DMForm::RoundTo(2, S("金额"), number(lines, row, S("DJ")) * number(lines, row, S("SL"))));
            // Rounded again, or a tiny floating-point remainder would count as above 0 and add
            // another line.
            needed = quantityOf(needed - number(lines, row, S("SL")));
        } while (needed > 0);
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    totals(bill);
    return true;
}

BillKind Kind()
{
    StockBills::Spec spec{S("ASS"), S("组装单"), StockBills::Flow::Assembly, {}, {}, post, {}};
    BillKind k = StockBills::Frame(spec);
    k.numberSeries = S("ZZD");
    // The lines are filled from the definition, so a new bill does not start with an empty one.
    k.blankFirstLine = false;
    // Keeps the frame's own handler, which runs first, so that totals() sums the amounts it has
    // updated.
    const auto lineChanged = k.lineFieldChanged;
    k.lineFieldChanged = [lineChanged](BillModel &m, int row, const QString &field) {
        if (lineChanged)
            lineChanged(m, row, field);
        totals(m);
    };
    k.totals = totals;
    k.afterOpen = totals;
    // Returns true to let the typed text go into the field as it is, and false when it was handled
    // here or refused.
    k.headerFieldText = [](BillModel &m, const QString &field, QVariant &value) {
        if (field == QLatin1String("YPBM")) {
            ChooseProduct(m, value.toString(), false);
            return false;
        }
        if (field == QLatin1String("SL") || field == QLatin1String("FY")) {
            const bool quantity = field == QLatin1String("SL");
            double v = 0;
            // CheckNumberText returns true when the text is refused. The quantity is rounded
            // afterwards by quantityOf, to the configured decimals.
            if (StockBills::CheckNumberText(value.toString(), quantity ? S("组装数量") : S("组装费用"), v, quantity ? -1 : 2))
                return false;
            if (quantity)
                SetQuantity(m, quantityOf(v));
            else
                SetFee(m, v);
            return false;
        }
        if (field == QLatin1String("YXQZ"))
            return SetExpiry(m, value.toString());
        // Only a drug kept by batch takes a batch.
        if (field == QLatin1String("SCPH"))
            return text(m.header(), 0, S("CB")) == QLatin1String("A");
        return true;
    };
    k.checkSave = checkSave;
    return k;
}

} // namespace AssemblyBill
