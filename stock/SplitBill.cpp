/*
 * Turns a quantity of one source batch into the drugs listed for it in YP_SPLIT and posts both
 * sides to stock. Entering a drug or a batch fills row 0 of the header with batch, cost and
 * amount; the lines are then built from that row, given their shares and balanced to the cent. The
 * header therefore has to be set before the lines are generated. The bill's "anyWarehouse"
 * property, set for a bill made at a sale, widens the stock lookups to the whole department and
 * relaxes the header checks. Saving checks and the stock posting are hooked into the bill frame by
 * Kind().
 */
#include "SplitBill.h"

#include "BarcodeBoxEntry.h"
#include "BillModel.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Database.h"
#include "ReportVariables.h"
#include "Rounding.h"
#include "StockBills.h"
#include "StockPosting.h"

#include <QtMath>

namespace SplitBill {

namespace {

const QString kHint = QStringLiteral("提示：");
QString S(const char *s) { return QString::fromUtf8(s); }

double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }
QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }
// Amounts are compared and added as whole hundredths, since sums of doubles drift: 0.1 + 0.2 is
// not equal to 0.3, but 10 + 20 is 30.
qint64 cents(double v) { return qRound64(v * 100); }

QString word(bool audit) { return audit ? S("审核通过") : S("取消审核"); }

// Quantities and prices follow the decimals set in GlobalSettings, while amounts are fixed at two,
// which is what cents() relies on.
double quantityOf(double v) { return DMForm::RoundTo(FormDM->GlobalSettings.QuantityDecimals, S("数量"), v); }
double priceOf(double v) { return DMForm::RoundTo(FormDM->GlobalSettings.PriceDecimals, S("单价"), v); }
double money(double v) { return DMForm::RoundTo(2, S("金额"), v); }

// The split made at a sale looks for stock in every warehouse of the department.
bool anyWarehouse(BillModel &bill) { return bill.property("anyWarehouse").toBool(); }

void clearLines(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    lines.removeAllRows();
}

// True means something is missing and the caller must stop. With any warehouse allowed only the
// department is asked for, as the warehouse comes later from the batch found.
bool storeMissing(BillModel &bill)
{
    BillRowSet &h = bill.header();
    if (anyWarehouse(bill))
        return BLL_2::CheckFilled(h.value(0, S("BMBM")).toString().trimmed(), S("部门"));
    return BLL_2::CheckFilled(h.value(0, S("BMBM")).toString().trimmed(), S("部门"))
        || BLL_2::CheckFilled(h.value(0, S("CKBM")).toString().trimmed(), S("仓库"));
}

// Drugs in use that match the key. The inner join keeps drugs having a batch with available stock;
// where negative stock is allowed the left join also lets through drugs without a stock row.
Db::Rows sourceDrugs(BillModel &bill, const QString &key, bool exact)
{
    Db::Connection &db = bill.connection();
    const bool negative = FormDM->GlobalSettings.ALLOW_FKC;
    const bool any = anyWarehouse(bill);
    QString sql = S("select Y.* from BM_YP Y ") + (negative ? S("left join") : S("inner join"))
                + S(" (select YPBM,sum(KYSL) as SL from KC_KCDTB where BMBM=?") + (any ? QString() : S(" and CKBM=?"))
                + (negative ? QString() : S(" and KYSL>0")) + S(" group by YPBM) K on Y.BM=K.YPBM where ");
    // The parameters must follow the placeholders: department, then the warehouse if the subquery
    // asks for it, then the key values.
    Db::Params params{StockBills::StockDepartment(bill)};
    if (!any)
        params << bill.header().value(0, S("CKBM"));
    if (exact) {
        sql += S("Y.BM=?");
        params << key;
    } else {
        // Barcode and code have to equal the key, while initials and approval number may contain
        // it anywhere, ignoring case.
        const QString like = S("%") + Db::escapeLike(key) + S("%");
        const Db::Dialect &d = db.dialect();
        sql += S("(Y.TM=? or Y.BM=? or ") + d.likeCaseless(S("Y.JP")) + S(" or ") + d.likeCaseless(S("Y.PZWH")) + S(")");
        params << key << key << like << like;
    }
    return db.select(sql + S(" and Y.QY_FLAG='T' order by Y.LB,Y.BM"), params);
}

// The cost of a batch; a batch without one takes the purchase price where negative stock is
// allowed (the goods may have come in without value).
double batchCost(BillModel &bill, const Db::Row &batch)
{
    double cost = batch.number(S("CBJJ"));
    if (cost == 0 && FormDM->GlobalSettings.ALLOW_FKC)
        cost = bill.connection().scalar(S("select JJ from BM_YP where BM=?"), {bill.header().value(0, S("YPBM"))}).toDouble();
    return cost;
}

// Copies the batch into the header and prices it. The amount uses the quantity already in the
// header, so SL must be set before the call. In any-warehouse mode the batch also decides the
// warehouse that the posting will use.
void takeBatch(BillModel &bill, const Db::Row &batch, double cost)
{
    BillRowSet &h = bill.header();
    if (anyWarehouse(bill)) {
        h.setValue(0, S("CKBM"), batch.value(S("CKBM")));
        h.setValue(0, S("CKMC"), batch.value(S("CKMC")));
    }
    h.setValue(0, S("SCPH"), batch.value(S("SCPH")));
    h.setValue(0, S("SCRQ"), batch.value(S("SCRQ")));
    h.setValue(0, S("YXQZ"), batch.value(S("YXQZ")));
    h.setValue(0, S("DJ"), cost);
    h.setValue(0, S("JE"), DMForm::RoundTo(2, S("拆零金额"), cost * number(h, 0, S("SL"))));
}

// The amounts of every line from the header's quantity and amount and the definition's shares.
void spread(BillModel &bill)
{
    // SPLIT_NUM is the number of units out of one source unit and CBBL the share of the value in
    // percent. Source quantity 2 worth 30.00 with SPLIT_NUM 12 and CBBL 100 gives 24 units, amount
    // 30.00 and price 1.25.
    BillRowSet &h = bill.header();
    BillRowSet &lines = bill.lines();
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        const double sl = quantityOf(number(h, 0, S("SL")) * number(lines, row, S("SPLIT_NUM")));
        // Each share is rounded on its own, so the sum may miss the header amount by some cents;
        // callers run Balance() afterwards.
        const double je = money(number(lines, row, S("CBBL")) * number(h, 0, S("JE")) / 100);
        lines.setValue(row, S("SL"), sl);
        lines.setValue(row, S("JE"), je);
        // The price is derived from the rounded amount; a quantity of 0, or one rounded to 0, gets
        // price 0 instead of a division by zero.
        lines.setValue(row, S("DJ"), sl != 0 ? priceOf(je / sl) : 0.0);
    }
}

// Lines always carry the whole source value: the posting moves exactly the header amount in.
bool linesDiffer(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    qint64 sum = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += cents(number(lines, row, S("JE")));
    return sum != cents(number(bill.header(), 0, S("JE")));
}

// True refuses the save, after a warning. When all checks pass it also fills the summary from the
// CLD template with the source drug's name, so it changes the header as well as testing it.
bool checkHeader(BillModel &bill)
{
    BillRowSet &h = bill.header();
    static const QList<QPair<const char *, const char *>> required{
        {"BMBM", "部门"}, {"CKBM", "仓库"}, {"YPBM", "拆零药品"}, {"JBRBM", "拆零人"}};
    // At a sale only the drug is demanded here; the other three fields belong to the back-office
    // check.
    static const QList<QPair<const char *, const char *>> atSale{{"YPBM", "拆零药品"}};
    for (const auto &r : anyWarehouse(bill) ? atSale : required)
        if (BLL_2::CheckFilled(text(h, 0, S(r.first)), S(r.second)))
            return true;
    // The batch number is compulsory only for drugs whose CB is "A", the same ones for which
    // EnterBatch() accepts a batch.
    if (text(h, 0, S("CB")) == QLatin1String("A") && BLL_2::WarnIf(text(h, 0, S("SCPH")).isEmpty(), S("还没有填写[生产批号]呢！")))
        return true;
    if (BLL_2::WarnIf(number(h, 0, S("SL")) <= 0, S("[拆零数量]不正确！")))
        return true;
    DMForm::FillSummaryFromTemplate(bill.connection(), S("CLD"), h, h.value(0, S("YPMC")).toString());
    return false;
}

StockPosting::CopiedColumns lineCopies(const RowSet &lines, int row, const QVariant &entered)
{
    return {{S("RKRQ"), entered},
            {S("SCRQ"), lines.value(row, S("SCRQ"))},
            {S("YXQX"), lines.value(row, S("YXQX"))},
            {S("YXQZ"), lines.value(row, S("YXQZ"))},
            {S("HWBH"), lines.value(row, S("HWBH"))}};
}

// Serves audit and un-audit alike: the source moves against p.audit and the lines move with it. On
// audit the source goes out and the lines come in, on un-audit the other way round.
void post(const BillPosting &p)
{
    BillRowSet &h = p.bill.header();
    BillRowSet &lines = p.bill.lines();
    // Stock is kept under the stock department, which may differ from the department written on
    // the bill, so each lookup and move here uses the translated code.
    const QString department = StockPosting::StockDepartment(p.db, h.value(0, S("BMBM")).toString());
    const QString warehouse = h.value(0, S("CKBM")).toString();
    const QString warehouseName = h.value(0, S("CKMC")).toString();
    const StockPosting::Rules rules = StockPosting::Rules::current();

    // The source batch: its dates go only onto a row the posting has to create.
    StockPosting::StockMove source;
    source.department = department;
    source.warehouseCode = warehouse;
    source.warehouseName = warehouseName;
    source.drugCode = h.value(0, S("YPBM")).toString();
    source.batch = h.value(0, S("SCPH")).toString();
    source.quantity = number(h, 0, S("SL"));
    source.amount = number(h, 0, S("JE"));
    if (p.db.first(StockPosting::kRowLookup, {department, warehouse, source.drugCode, source.batch}).count() == 0)
        source.copied = {{S("SCRQ"), h.value(0, S("SCRQ"))}, {S("YXQX"), h.value(0, S("YXQX"))}, {S("YXQZ"), h.value(0, S("YXQZ"))}};
    StockPosting::Rules sourceRules = rules;
    // The posting is told to let the quantity go below zero so that the check after it can decide.
    // With 1 available, splitting 2 leaves -1 and throws before any line is posted, unless the
    // rules allow negative stock; the message quotes the 1 that was there before.
    sourceRules.allowNegative = true; // refused below with the source's own wording
    const StockPosting::PostedRow left = StockPosting::PostLine(p.db, source, !p.audit, word(p.audit), sourceRules);
    if (!rules.allowNegative && left.KYSL < 0)
        throw Db::Error(word(p.audit) + S("后，拆零药品的可用库存数量(") + QString::number(left.availableBefore) + S(")将为负数！"));

    // The bill's own date becomes the entry date (RKRQ) handed over with each split drug's move.
    const QVariant entered = h.value(0, S("RQ"));
    std::vector<StockPosting::StockMove> moves;
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        StockPosting::StockMove m;
        m.department = department;
        m.warehouseCode = warehouse;
        m.warehouseName = warehouseName;
        m.drugCode = text(lines, row, S("YPBM"));
        m.batch = lines.value(row, S("SCPH")).toString();
        m.quantity = number(lines, row, S("SL"));
        m.amount = number(lines, row, S("JE"));
        m.copied = lineCopies(lines, row, entered);
        moves.push_back(std::move(m));
    }
    // The lines keep the real rules, unlike the source, so the negative-stock setting applies to
    // them inside the posting, for instance when an un-audit takes out packs that were sold
    // meanwhile.
    StockPosting::PostLines(p.db, moves, p.audit, word(p.audit), rules);
}

} // namespace

// Finds the drug, then its earliest-expiring batch, then builds the lines. The old lines are
// dropped before the search, so after a failed search or a closed match list the bill has no
// lines, and checkSave refuses it in that state.
bool EnterSource(BillModel &bill, const QString &typed, bool exact)
{
    if (bill.isAudited() || storeMissing(bill))
        return false;
    clearLines(bill);
    const QString key = typed.trimmed();
    const Db::Rows drugs = key.isEmpty() ? Db::Rows() : sourceDrugs(bill, key, exact);
    BillRowSet &h = bill.header();
    if (drugs.empty()) {
        FormDM->prompter().warn(S("无符合条件的药品！"), kHint);
        return false;
    }
    size_t chosen = 0;
    // Without a match-list service, or with a single match, the first drug in LB, BM order is
    // taken.
    if (drugs.size() > 1 && StockBills::services().chooseDrugMatch) {
        const int index = StockBills::services().chooseDrugMatch(drugs, QString());
        if (index < 0 || size_t(index) >= drugs.size())
            return false;
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    static const QList<QPair<const char *, const char *>> copies{{"YPBM", "BM"},     {"YPMC", "MC"},     {"YPGG", "GG"},
                                                              {"JXMC", "JXMC"},   {"CDMC", "CDMC"},   {"SCCJ", "SCCJ"},
                                                              {"JLDW", "JLDW"},   {"YXQX", "YXQX"},   {"CB", "CB_FLAG"}};
    for (const auto &c : copies)
        h.setValue(0, S(c.first), drug.value(S(c.second)));
    // Batch, dates and amounts of the previous drug are wiped first, because the function may end
    // below without finding a batch to overwrite them.
    for (const char *f : {"SCPH", "SCRQ", "YXQZ"})
        h.setValue(0, S(f), QVariant());
    h.setValue(0, S("SL"), 0.0);
    h.setValue(0, S("DJ"), 0.0);
    h.setValue(0, S("JE"), 0.0);
    const Db::Row batch = anyWarehouse(bill)
                            ? bill.connection().first(S("select * from KC_KCDTB where BMBM=? and YPBM=? and KYSL>0 order by YXQZ,SCPH asc"),
                                                      {StockBills::StockDepartment(bill), drug.value(S("BM"))})
                            : bill.connection().first(
                                  S("select * from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and KYSL>0 order by YXQZ,SCPH asc"),
                                  {StockBills::StockDepartment(bill), h.value(0, S("CKBM")), drug.value(S("BM"))});
    // Reachable where negative stock is allowed, as the drug search then ignores stock. The drug
    // stays in the header with quantity 0 and no lines, and the result is still true because the
    // drug itself was accepted.
    if (batch.count() == 0) {
        FormDM->prompter().warn(S("该药品可用库存数量为零！"), kHint);
        return true;
    }
    // Must come before takeBatch(), which multiplies the cost by this quantity; with the 0 set
    // above the amount would be 0.
    h.setValue(0, S("SL"), 1.0);
    takeBatch(bill, batch, batchCost(bill, batch));
    GenerateLines(bill);
    return true;
}

// Whether pickedCost is given also tells a picked batch from a typed one: a picked text is used as
// it is and must exist in stock, a typed one may be a scanned address and may be unknown to the
// warehouse.
bool EnterBatch(BillModel &bill, const QString &typed, std::optional<double> pickedCost)
{
    const QString batchText = pickedCost ? typed.trimmed() : DMForm::ExtractCodeFromUrl(typed.trimmed());
    BillRowSet &h = bill.header();
    if (bill.isAudited() || text(h, 0, S("CB")) != QLatin1String("A"))
        return false;
    if (BLL_2::CheckFilled(text(h, 0, S("YPBM")), S("药品编码")))
        return false;
    // Available stock is not asked for here, so a batch that is used up can still be chosen; in
    // any-warehouse mode the earliest expiry wins among warehouses holding the same batch number.
    const Db::Row batch =
        anyWarehouse(bill)
            ? bill.connection().first(S("select * from KC_KCDTB where BMBM=? and YPBM=? and SCPH=? order by YXQZ,CKBM"),
                                      {StockBills::StockDepartment(bill), h.value(0, S("YPBM")), batchText.trimmed()})
            : bill.connection().first(StockPosting::kRowLookup, {StockBills::StockDepartment(bill), h.value(0, S("CKBM")),
                                                                 h.value(0, S("YPBM")), batchText.trimmed()});
    if (batch.count() == 0 && pickedCost) {
        FormDM->prompter().warn(S("无符合条件的批号！"), kHint);
        return false;
    }
    // With a purchase price of 12.50, a typed batch costed at 0 gets 12.50; a picked one passed
    // with cost 0 stays at 0 unless negative stock is allowed.
    double cost = pickedCost ? *pickedCost : batch.count() > 0 ? batch.number(S("CBJJ")) : 0.0;
    if (cost == 0 && (!pickedCost || FormDM->GlobalSettings.ALLOW_FKC))
        cost = bill.connection().scalar(S("select JJ from BM_YP where BM=?"), {h.value(0, S("YPBM"))}).toDouble();
    if (batch.count() > 0) {
        takeBatch(bill, batch, cost);
    } else {
        // A typed batch the warehouse does not hold is taken as typed, without dates, at the
        // purchase price.
        h.setValue(0, S("SCPH"), batchText.trimmed());
        h.setValue(0, S("SCRQ"), QVariant());
        h.setValue(0, S("YXQZ"), QVariant());
        h.setValue(0, S("DJ"), cost);
        h.setValue(0, S("JE"), DMForm::RoundTo(2, S("拆零金额"), cost * number(h, 0, S("SL"))));
    }
    // The lines carry copies of the header's batch and dates, so a changed batch means building
    // them anew; amounts edited by hand are replaced.
    GenerateLines(bill);
    return true;
}

// Keeps the unit cost and scales the rest. The header amount has to be written before spread(),
// which reads it. Prices and amounts typed into the lines are recalculated from the definition.
bool SetQuantity(BillModel &bill, double quantity)
{
    if (bill.isAudited())
        return false;
    if (quantity <= 0) {
        FormDM->prompter().warn(S("拆零数量必须大于零！"), kHint);
        return false;
    }
    BillRowSet &h = bill.header();
    h.setValue(0, S("SL"), quantity);
    h.setValue(0, S("JE"), DMForm::RoundTo(2, S("拆零金额"), number(h, 0, S("DJ")) * quantity));
    spread(bill);
    // The rounding difference goes to the line the user stands on, or to the first when no line is
    // current.
    if (bill.lines().rowCount() > 0)
        Balance(bill, qMax(0, bill.lines().currentRow()));
    bill.recalcTotals();
    return true;
}

bool GenerateLines(BillModel &bill)
{
    BillRowSet &h = bill.header();
    Db::Connection &db = bill.connection();
    // Read before the lines are cleared, so a drug without a definition leaves the present lines
    // as they are.
    const Db::Rows definition = db.select(S("select * from YP_SPLIT where YPBM=?"), {h.value(0, S("YPBM"))});
    if (definition.empty()) {
        FormDM->prompter().warn(S("该药品无拆零信息！"), kHint);
        return false;
    }
    clearLines(bill);
    BillRowSet &lines = bill.lines();
    for (const Db::Row &d : definition) {
        const int row = bill.appendLine();
        lines.setValue(row, S("YPBM"), d.value(S("SPLIT_YPBM")));
        for (const char *f : {"YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "JLDW", "SPLIT_NUM", "CBBL"})
            lines.setValue(row, S(f), d.value(S(f)));
        // Batch costing flag, shelf position, shelf life and barcode come from the split drug's
        // own record, while names, unit and shares come from the definition.
        const Db::Row drug = db.first(S("select CB_FLAG,HWBH,YXQX,TM from BM_YP where BM=?"), {d.value(S("SPLIT_YPBM"))});
        lines.setValue(row, S("CB"), drug.value(S("CB_FLAG")));
        lines.setValue(row, S("HWBH"), drug.value(S("HWBH")));
        lines.setValue(row, S("YXQX"), drug.value(S("YXQX")));
        lines.setValue(row, S("YPTM"), drug.value(S("TM")));
        // The split drugs inherit batch number, production date and expiry date of the source,
        // which keeps them traceable to the box they came from.
        for (const char *f : {"SCPH", "SCRQ", "YXQZ"})
            lines.setValue(row, S(f), h.value(0, S(f)));
    }
    spread(bill);
    lines.setCurrentRow(0);
    Balance(bill, 0);
    bill.recalcTotals();
    return true;
}

// Works in cents and changes only the amount, not the price. Three lines of 3.33 against a header
// of 10.00 sum to 999, the difference is -1, and the chosen line becomes 3.34. A row outside the
// lines, as with an empty bill, does nothing.
void Balance(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    if (row < 0 || row >= lines.rowCount())
        return;
    qint64 sum = 0;
    for (int r = 0; r < lines.rowCount(); ++r)
        sum += cents(number(lines, r, S("JE")));
    const qint64 difference = sum - cents(number(bill.header(), 0, S("JE")));
    if (difference != 0)
        lines.setValue(row, S("JE"), (cents(number(lines, row, S("JE"))) - difference) / 100.0);
}

BillKind Kind()
{
    StockBills::Spec spec{S("CLD"), S("拆零单"), StockBills::Flow::Split, {}, {}, post, {}};
    BillKind k = StockBills::Frame(spec);
    k.blankFirstLine = false;
    // Returning false tells the frame that the typed text is dealt with: the functions called here
    // write the header themselves, with looked-up values instead of the raw text. Other fields
    // return true and take the normal path.
    k.headerFieldText = [](BillModel &m, const QString &field, QVariant &value) {
        if (field == QLatin1String("YPBM")) {
            EnterSource(m, value.toString(), false);
            return false;
        }
        if (field == QLatin1String("SCPH")) {
            EnterBatch(m, value.toString());
            return false;
        }
        if (field == QLatin1String("SL")) {
            double q = 0;
            // True means the text was refused; otherwise q holds the number, which is rounded to
            // the quantity decimals before use.
            if (StockBills::CheckNumberText(value.toString(), S("拆零数量"), q))
                return false;
            SetQuantity(m, quantityOf(q));
            return false;
        }
        return true;
    };
    // A new price first gives a new amount; then the edited line itself absorbs any difference, so
    // the total stays equal to the header amount.
    k.lineFieldChanged = [](BillModel &m, int row, const QString &field) {
        BillRowSet &lines = m.lines();
        if (field == QLatin1String("DJ"))
            lines.setValue(row, S("JE"), money(number(lines, row, S("DJ")) * number(lines, row, S("SL"))));
        if (field == QLatin1String("DJ") || field == QLatin1String("JE"))
            Balance(m, row);
    };
    k.lineDefaults = {};
    // True stops the save. The lines are numbered from 1 in their present order, and the
    // cent-exact total is tested last because the posting books the header amount out and the line
    // amounts in.
    k.checkSave = [](BillModel &m) {
        if (checkHeader(m))
            return true;
        if (BLL_2::WarnIf(m.lines().rowCount() == 0, S("还没有填写拆零药品明细呢！")))
            return true;
        for (int row = 0; row < m.lines().rowCount(); ++row)
            m.lines().setValue(row, S("NB"), row + 1);
        return BLL_2::WarnIf(linesDiffer(m), S("拆零药品明细的金额合计不等于拆零金额！"));
    };
    return k;
}

// Same bill, checks and posting as Kind(); the property set here is what the any-warehouse
// branches test. It takes the place of the frame's header defaults, so StartAtSale() writes
// department, operator and date.
BillKind PointOfSaleKind()
{
    BillKind k = Kind();
    k.headerDefaults = [](BillModel &m) { m.setProperty("anyWarehouse", true); };
    return k;
}

// The new bill must exist before its header row can be filled, and nothing is written if addNew()
// refuses. BMBM receives the stock department rather than the selling one, so the batch search
// looks where the goods are kept.
bool StartAtSale(BillModel &bill, const QString &saleDepartment)
{
    if (!bill.addNew())
        return false;
    BillRowSet &h = bill.header();
    const QString department = StockPosting::StockDepartment(bill.connection(), saleDepartment);
    h.setValue(0, S("BMBM"), department);
    h.setValue(0, S("BMMC"), bill.connection().scalar(S("select MC from BM_BM where BM=?"), {department}));
    h.setValue(0, S("JBRBM"), FormDM->SessionOperator.Code);
    h.setValue(0, S("JBRMC"), FormDM->SessionOperator.Name);
    // Without a valid work date RQ is left as addNew() made it.
    if (FormDM->WorkDate.isValid())
        h.setValue(0, S("RQ"), QDateTime(FormDM->WorkDate, QTime()));
    return true;
}

// Only the first line is handed back, even if the definition splits into several drugs. A bill
// that is closed, not audited or without lines gives an empty Result, whose done() is false.
Result ResultOf(BillModel &bill)
{
    if (!bill.isOpen() || !bill.isAudited() || bill.lines().rowCount() == 0)
        return {};
    return {text(bill.header(), 0, S("YPBM")), text(bill.lines(), 0, S("YPBM")), bill.lines().value(0, S("SCPH")).toString()};
}

} // namespace SplitBill
