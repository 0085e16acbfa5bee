/*
 * Compares counted quantities with the book stock in KC_KCDTB and posts the differences. A bill
 * line holds the book quantity ZMSL, the count SPSL, their difference SL and its value JE. Lines
 * are typed in, built from the book rows, or built from the PDD_FB list that PreparationList edits
 * and saves. Kind() hangs the local functions on the bill's hooks, which cover editing, saving and
 * auditing. FLAG marks the lines that enter the totals and survive a silent save; post() then
 * hands SL and JE to StockPosting, line by line.
 */
#include "Stocktaking.h"

#include "InsuranceSwitchboard.h"
#include "BillModel.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "ExcelSheet.h"
#include "NumberEntry.h"
#include "OpeningStock.h"
#include "ReportVariables.h"
#include "Rounding.h"
#include "StockBills.h"
#include "StockPosting.h"

#include <cmath>

namespace Stocktaking {

namespace {

const QString kHint = QStringLiteral("提示：");
// Turns UTF-8 literals into QString, for captions and column names alike. Each call builds a new
// string, which the static names in the line loops below avoid.
QString S(const char *s) { return QString::fromUtf8(s); }

// A blank or non-numeric cell reads as 0, so a line whose ZMSL or SL was left unset takes part in
// sums and comparisons as 0.
double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }
QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }
QString word(bool audit) { return audit ? S("审核通过") : S("取消审核"); }
// A blank FLAG counts as unselected, like F.
bool selected(const RowSet &lines, int row)
{
    static const QString flag = S("FLAG");
    return text(lines, row, flag) == QLatin1String("T");
}
// The sign of the quantity carries through: price 2.5 and quantity -3 give -7.5 before rounding, a
// loss.
double difference(double price, double quantity) { return DMForm::RoundMoney(S("盈亏金额"), price * quantity); }
// Gives a null value when the column is absent or holds no valid date. EnterBatch relies on this:
// a batch not found in stock yields a row without columns, and the line's dates are then blanked.
QVariant dateOf(const Db::Row &row, const QString &column)
{
    if (!row.has(column))
        return {};
    const QDateTime d = row.dateTime(column);
    return d.isValid() ? QVariant(d) : QVariant();
}

QString department(BillModel &bill) { return StockBills::StockDepartment(bill); }
QString warehouse(BillModel &bill) { return text(bill.header(), 0, S("CKBM")); }

// Sums the selected lines into the header. Gains and losses offset each other: SL values of 5 and
// -3 give a ZSL of 2. Without a header row there is nowhere to write, so it leaves early.
void totals(BillModel &bill)
{
    BillRowSet &h = bill.header();
    BillRowSet &lines = bill.lines();
    if (h.rowCount() == 0)
        return;
    // The names once, not once a line.
    static const QString quantity = S("SL"), amount = S("JE");
    double sl = 0, je = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (selected(lines, row)) {
            sl += number(lines, row, quantity);
            je += number(lines, row, amount);
        }
    h.setValue(0, S("ZSL"), DMForm::RoundMoney(S("总数量"), sl));
    h.setValue(0, S("ZJE"), DMForm::RoundMoney(S("总金额"), je));
}

// The drug columns a line or a preparation row copies, with the BM_YP column they come from.
const QList<QPair<const char *, const char *>> kDrugCopies{
    {"YPBM", "BM"},     {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},     {"JXMC", "JXMC"},
    {"CDMC", "CDMC"},   {"SCCJ", "SCCJ"},   {"YXQX", "YXQX"},   {"JLDW", "JLDW"},   {"CB", "CB_FLAG"}};

// Overwrites YPBM with the drug's BM, so whatever key the operator typed there becomes the real
// code. The source may be a joined row as long as it carries the BM_YP column names.
void copyDrug(RowSet &set, int row, const Db::Row &drug)
{
    for (const auto &c : kDrugCopies)
        set.setValue(row, S(c.first), drug.value(S(c.second)));
}

// The unit price of a line: the batch's cost when the bill prices at cost, else the
// department's price of the bill's column.
double linePrice(BillModel &bill, const QString &drug, double batchCost, double defaultPrice)
{
    // CBJJ belongs to a stock row, not to the department's price list, so it has to come from the
    // caller; defaultPrice plays no part in that case. With another field, batchCost is the one
    // ignored.
    const QString field = PriceField(bill);
    if (field == QLatin1String("CBJJ"))
        return batchCost;
    return BLL_2::DepartmentPrice(department(bill), drug, field, defaultPrice);
}

QString defaultShelf(BillModel &bill, const QString &drug, const QString &batch, const QString &own)
{
    return BLL_2::StockLocation(department(bill), warehouse(bill), drug, batch, own, 2);
}

QString ownShelf(Db::Connection &db, const QString &drug)
{
    return db.scalar(S("select HWBH from BM_YP where BM=?"), {drug}).toString();
}

// Fills a line from one book row, with the count starting at the book quantity. YPBM must be set
// already, since the shelf lookup reads it from the line. The shelf is the stock row's own, or a
// looked-up default when that is empty. DJ is left to the caller.
void takeStockRow(BillModel &bill, int row, const Db::Row &k)
{
    BillRowSet &lines = bill.lines();
    const QString drug = text(lines, row, S("YPBM"));
    QString shelf = k.text(S("HWBH"));
    if (shelf.isEmpty())
        shelf = defaultShelf(bill, drug, k.text(S("SCPH")), ownShelf(bill.connection(), drug));
    lines.setValue(row, S("HWBH"), shelf);
    lines.setValue(row, S("SCPH"), k.text(S("SCPH")));
    lines.setValue(row, S("SCRQ"), dateOf(k, S("SCRQ")));
    lines.setValue(row, S("YXQZ"), dateOf(k, S("YXQZ")));
    lines.setValue(row, S("ZMSL"), k.number(S("KCSL")));
    lines.setValue(row, S("SPSL"), k.number(S("KCSL")));
    // Blank rather than 0: nothing has been counted yet, so there is no difference to show.
    lines.setValue(row, S("SL"), QVariant());
    lines.setValue(row, S("KCJE"), k.number(S("KCJE")));
}

// Derives SL and JE from the count, the book quantity and the price, so DJ must be set first. Book
// 10, count 7 and price 2.5 give SL -3 and JE -7.5; a surplus gives positive values.
void recount(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    const double sl = number(lines, row, S("SPSL")) - number(lines, row, S("ZMSL"));
    lines.setValue(row, S("SL"), sl);
    lines.setValue(row, S("JE"), difference(number(lines, row, S("DJ")), sl));
}

// Book rows of one drug in the bill's department and warehouse. Negative stock is included, zero
// stock is not. The order text is appended to the SQL as it stands, so it must begin with a space.
Db::Rows stockRows(BillModel &bill, const QString &drug, const QString &order = {})
{
    return bill.connection().select(S("select * from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and KCSL<>0") + order,
                                    {department(bill), warehouse(bill), drug});
}

bool askRegenerate(BillModel &bill)
{
    // Lines already on the bill are replaced only when the operator agrees, wherever the cursor is.
    return bill.lines().rowCount() == 0
           || FormDM->prompter().askYesNo(S("您确信要重新生成该盘点单明细吗?"), kHint);
}

void removeAllLines(BillModel &bill)
{
    bill.lines().removeAllRows();
}

// Drops blank and unselected lines, then numbers what is left. Returns true to stop the save,
// either for a batch-managed line without a batch or for a bill with no lines left.
bool checkLines(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    static const QString drug = S("YPBM"), cost = S("CB"), batch = S("SCPH"), nb = S("NB");
    // The index does not advance after a removal, because the next line has moved into the same
    // position.
    for (int row = 0; row < lines.rowCount();) {
        if (text(lines, row, drug).isEmpty() || !selected(lines, row)) {
            if (!bill.removeLine(row))
                ++row; // kept by a read-only set
            continue;
        }
        // CB of A marks a batch-managed drug. Its batch is needed because posting passes it on as
        // part of what identifies the stock row. The cursor goes to the line before the warning,
        // so the operator sees which one is meant.
        if (text(lines, row, cost) == QLatin1String("A") && text(lines, row, batch).isEmpty()) {
            lines.setCurrentRow(row);
            FormDM->prompter().warn(S("当前行的[生产批号]还没有填写呢！"), kHint);
            return true;
        }
        lines.setValue(row, nb, row + 1);
        if (row == 0)
            bill.fillSummaryFromTemplate(lines.value(0, S("YPMC")).toString());
        ++row;
    }
    return BLL_2::WarnIf(lines.rowCount() == 0, S("还没有填写盘点药品明细呢！"));
}

// Returns true to refuse the save. The totals come first; the unselected lines that checkLines()
// may remove afterwards were not in them, so their removal leaves the sums correct.
bool checkSave(BillModel &bill)
{
    BillRowSet &h = bill.header();
    totals(bill);
    static const QList<QPair<const char *, const char *>> required{{"BMBM", "部门"}, {"CKBM", "仓库"}, {"JBRBM", "库管员"}};
    for (const auto &r : required)
        if (BLL_2::CheckFilled(text(h, 0, S(r.first)), S(r.second)))
            return true;
    // Only a silent save cleans the lines and insists on batches. An ordinary save of a
    // half-counted bill passes with batches still blank and just renumbers.
    if (bill.isSilentSave())
        return checkLines(bill);
    // The Save button keeps the unselected lines for the counting still to come.
    for (int row = 0; row < bill.lines().rowCount(); ++row)
        bill.lines().setValue(row, S("NB"), row + 1);
    return false;
}

// Books SL and JE of the lines into stock, or takes them back when p.audit is false. PostLines
// does the updates for all lines first; the loop after it then checks the returned rows and throws
// Db::Error on the first one that breaks a rule, with the cursor on its line.
void post(const BillPosting &p)
{
    BillRowSet &h = p.bill.header();
    BillRowSet &lines = p.bill.lines();
    // Uses the department already read by the guard when there is one, which spares a second
    // query.
    const QString dept = p.guardRead ? *p.guardRead : StockPosting::StockDepartment(p.db, text(h, 0, S("BMBM")));
    const QString wh = text(h, 0, S("CKBM"));
    const QString warehouseName = h.value(0, S("CKMC")).toString();
    // The names once, not once a line: 200 lines are read for eight values each.
    static const QString drug = S("YPBM"), batch = S("SCPH"), quantity = S("SL"), amount = S("JE");
    static const QString copied[] = {S("SCRQ"), S("YXQX"), S("YXQZ"), S("HWBH")};
    // The lines were filled from these rows, so the row mostly holds them already.
    static const QStringList kept(std::begin(copied), std::end(copied));
    // moves and rowOf grow together: entry i of both belongs to the same line. The results are
    // read by that index too, so an entry must not be skipped in one of them alone.
    std::vector<StockPosting::StockMove> moves;
    std::vector<int> rowOf;
    moves.reserve(size_t(lines.rowCount()));
    rowOf.reserve(size_t(lines.rowCount()));
    // Lines are sent from last to first, so rowOf is needed to get from a result back to its line
    // number.
    for (int r = lines.rowCount() - 1; r >= 0; --r) {
        StockPosting::StockMove m;
        m.department = dept;
        m.warehouseCode = wh;
        m.warehouseName = warehouseName;
        m.drugCode = text(lines, r, drug);
        m.batch = lines.value(r, batch).toString();
        m.quantity = number(lines, r, quantity);
        m.amount = number(lines, r, amount);
        for (const QString &c : copied)
            m.copied.push_back({c, lines.value(r, c)});
        m.keepsHeld = kept;
        moves.push_back(std::move(m));
        rowOf.push_back(r);
    }
    // Two copies on purpose: rules keeps the configured setting for the check in the loop below,
    // while posting is loosened so that PostLines does not refuse first.
    const StockPosting::Rules rules = StockPosting::Rules::current();
    StockPosting::Rules posting = rules;
    // Refused below, line by line, after the book re-check of the same line.
    posting.allowNegative = true;
    const std::vector<StockPosting::PostedRow> rows = StockPosting::PostLines(p.db, moves, p.audit, word(p.audit), posting);
    // The book is compared when auditing, not when an audit is cancelled, and SetVerifyBook can
    // switch it off for a bill.
    const bool verify = p.audit && VerifyBook(p.bill);
    static const QString book = S("ZMSL");
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each row comes back as its line left it, locked by the update: what it held before the
        // line is exact, whatever other connections did.
        if (verify) {
            // Undoes the line's own effect to find the stock before it. Book 10 and SL -2 leave
            // KCSL at 8, and 8 - (-2) = 10 matches ZMSL. Had someone issued 1 in the meantime,
            // KCSL would be 7 and the result 9, which is refused.
            const double before = rows[i].KCSL - moves[i].quantity;
            // Quantities are doubles, so they are compared with a tolerance. A line without ZMSL
            // reads as 0 and thus expects that no stock was there.
            if (std::fabs(before - number(lines, rowOf[i], book)) > 0.000001) {
                lines.setCurrentRow(rowOf[i]);
                throw Db::Error(S("当前行药品的[帐面数量]发生变化，其值(即当前库存数量)为") + QString::number(before) + S("。")
                                + S("\n\n") + S("建议在该盘点单中取消选择该药品或重新生成盘点单。"));
            }
        }
        // Tests the available quantity KYSL, not the book quantity KCSL, and comes after the book
        // check, so a changed book is reported first when both apply to a line.
        if (!rules.allowNegative && rows[i].KYSL < 0) {
            lines.setCurrentRow(rowOf[i]);
            throw Db::Error(StockPosting::NegativeStockMessage(word(p.audit), rows[i].availableBefore));
        }
    }
}

bool lineText(BillModel &bill, int row, const QString &field, QVariant &)
{
    // Only batch-managed lines take a batch.
    if (field == QLatin1String("SCPH"))
        return text(bill.lines(), row, S("CB")) == QLatin1String("A");
    return true;
}

// Reacts to an edited line field by refilling the fields that depend on it: drug, batch, count,
// price and dates each have their own consequences.
void lineChanged(BillModel &bill, int row, const QString &field)
{
    BillRowSet &lines = bill.lines();
    if (field == QLatin1String("YPBM")) {
        const QString typed = text(lines, row, field);
        // Stays empty when no chooser is installed; EnterDrug then skips the batch question. The
        // lambda holds the bill by reference, so it must not outlive this call.
        std::function<QString()> choose;
        if (batchChooser())
            choose = [&bill, row] { return batchChooser()(bill, row); };
        // A drug that was not found or not chosen is wiped from the line, so that no unresolved
        // key stays in YPBM. A cleared field is left alone and starts no search.
        if (!typed.isEmpty() && !EnterDrug(bill, row, typed, false, choose))
            lines.setValue(row, field, QVariant());
    } else if (field == QLatin1String("SCPH")) {
        EnterBatch(bill, row, text(lines, row, field));
    } else if (field == QLatin1String("SPSL")) {
        // Typing a count selects the line, even when the count equals the book. Lines from
        // GenerateFromStock start unselected and are picked up this way.
        lines.setValue(row, S("FLAG"), S("T"));
        recount(bill, row);
    } else if (field == QLatin1String("DJ")) {
        lines.setValue(row, S("JE"), difference(number(lines, row, S("DJ")), number(lines, row, S("SL"))));
    } else if (field == QLatin1String("SCRQ") || field == QLatin1String("YXQZ")) {
        StockBills::DeriveExpiryDates(lines, row, field);
    }
}

} // namespace

// Starts from the common frame of stock bills and adds the stocktaking hooks. New lines are
// selected by default, unlike those GenerateFromStock builds.
BillKind Kind()
{
    StockBills::Spec spec{S("PDD"), S("盘点单"), StockBills::Flow::Stocktaking, {}, {}, post, {}};
    BillKind k = StockBills::Frame(spec);
    k.blankFirstLine = false;
    k.lineFieldText = lineText;
    k.lineFieldChanged = lineChanged;
    k.lineDefaults = [](BillModel &m, int row) { m.lines().setValue(row, S("FLAG"), S("T")); };
    k.totals = totals;
    k.afterOpen = totals;
    k.checkSave = checkSave;
    k.summaryTemplate = S("PDD");
    // Reads the stock department for the header's BMBM; post() picks up the result as guardRead.
    k.readWithGuard = [](BillModel &m) { return StockPosting::StockDepartmentRead(text(m.header(), 0, S("BMBM"))); };
    // The posting starts with its stock statement, once the department is read.
    k.guardWithPosting = true;
    StockBills::UploadOnSilentSave(k);
    // Returning true refuses. Only cancelling an audit can be refused here, while the header's ZT
    // is 1; auditing itself passes.
    k.checkAudit = [](BillModel &m, bool audit) {
        return !audit && BLL_2::WarnIf(text(m.header(), 0, S("ZT")) == QLatin1String("1"), S("该单正在进行盘点，不能取消审核！"));
    };
    // The audit's question reads the bill in memory and so does the posting: a save of the
    // header alone goes with the posting's guarded statement, in its transaction.
    k.questionsBeforeSave = true;
    return k;
}

// Returned by reference so that the user interface can assign its chooser. There is one for the
// whole program, empty until set.
std::function<QString(BillModel &, int)> &batchChooser()
{
    static std::function<QString(BillModel &, int)> chooser;
    return chooser;
}

// Finds the price column the bill uses. The setting is read once and kept as a property of the
// bill, so a later change to GG_XTBL does not affect a bill object that has already asked.
QString PriceField(BillModel &bill)
{
    QVariant cached = bill.property("stocktakingPrice");
    if (!cached.isValid()) {
        const QString caption = bill.connection().scalar(S("select DJ_PDD from GG_XTBL")).toString().trimmed();
        // An empty or unknown caption falls back to cost, so the result always names a column.
        cached = BLL_2::PriceColumnCaptions(true).contains(caption) ? BLL_2::PriceFieldOfCaption(caption, S("CBJJ"))
                                                                    : S("CBJJ");
        bill.setProperty("stocktakingPrice", cached);
    }
    return cached.toString();
}

void SetVerifyBook(BillModel &bill, bool on) { bill.setProperty("stocktakingVerify", on); }
// A bill on which nothing was set is verified; the check has to be switched off explicitly.
bool VerifyBook(BillModel &bill)
{
    const QVariant v = bill.property("stocktakingVerify");
    return !v.isValid() || v.toBool();
}

// True when lines may be built: the bill is open, not audited, and has its department and
// warehouse. CheckFilled answers true for a blank field, hence the negations.
bool CheckCanGenerate(BillModel &bill)
{
    if (!bill.isOpen() || bill.isAudited())
        return false;
    return !BLL_2::CheckFilled(text(bill.header(), 0, S("BMBM")), S("部门"))
           && !BLL_2::CheckFilled(warehouse(bill), S("仓库"));
}

// The lines describe the stock of one warehouse, so choosing another makes them meaningless. They
// go without a question, unlike in the Generate functions.
void WarehouseChosen(BillModel &bill)
{
    if (bill.isOpen() && !bill.isAudited()) {
        removeAllLines(bill);
        bill.recalcTotals();
    }
}

// Resolves a key to a drug and fills the line from it and its book stock. It returns false, with
// the line unchanged, if the header is incomplete, nothing matches or the choice is dismissed. A
// dismissed batch choice still returns true: the drug stays on the line.
bool EnterDrug(BillModel &bill, int row, const QString &typed, bool exact, const std::function<QString()> &chooseBatch)
{
    if (BLL_2::CheckFilled(text(bill.header(), 0, S("BMBM")), S("部门")) || BLL_2::CheckFilled(warehouse(bill), S("仓库")))
        return false;
    Db::Connection &db = bill.connection();
    const QString key = typed.trimmed();
    Db::Rows drugs;
    if (exact) {
        drugs = db.select(S("select * from BM_YP where BM=? and QY_FLAG='T' and CB_FLAG in ('M','A') order by LB,BM"), {key});
    } else {
        // The barcode TM and the code BM must match exactly, while JP and PZWH match on a part.
        // The key is escaped so that a typed % or _ is searched for as a plain character.
        const QString like = S("%") + Db::escapeLike(key) + S("%");
        const Db::Dialect &d = db.dialect();
        drugs = db.select(S("select * from BM_YP where (TM=? or BM=? or ") + d.likeCaseless(S("JP")) + S(" or ")
                              + d.likeCaseless(S("PZWH")) + S(") and QY_FLAG='T' and CB_FLAG in ('M','A') order by LB,BM"),
                          {key, key, like, like});
    }
    if (BLL_2::WarnIf(drugs.empty(), S("无符合条件的药品！")))
        return false;
    size_t chosen = 0;
    // Without a chooser the first match in LB, BM order is taken. A negative pick means the
    // operator dismissed the list.
    if (drugs.size() > 1 && OpeningStock::entryHooks().chooseDrug) {
        const int pick = OpeningStock::entryHooks().chooseDrug(drugs);
        if (pick < 0)
            return false;
        chosen = size_t(pick);
    }
    const Db::Row &drug = drugs[chosen];
    BillRowSet &lines = bill.lines();
    copyDrug(lines, row, drug);
    lines.setValue(row, S("FLAG"), S("T"));
    // The number of book rows decides the rest: one fills the line at once, none leaves just the
    // price to set, and several need a batch before quantities can be filled.
    const Db::Rows rows = stockRows(bill, drug.text(S("BM")));
    if (rows.size() == 1) {
        takeStockRow(bill, row, rows.front());
        lines.setValue(row, S("DJ"), linePrice(bill, drug.text(S("BM")), rows.front().number(S("CBJJ")), 0));
    } else if (rows.empty()) {
        // No book stock: the count is all gain, at the line price.
        lines.setValue(row, S("DJ"), linePrice(bill, drug.text(S("BM")), 0, 0));
    } else if (drug.text(S("CB_FLAG")) == QLatin1String("A") && chooseBatch) {
        const QString batch = chooseBatch();
        // A null string means the choice was dismissed. An empty but non-null string is a real
        // answer and is looked up as the empty batch.
        if (!batch.isNull())
            EnterBatch(bill, row, batch);
    }
    bill.recalcTotals();
    return true;
}

// Sets the batch on a batch-managed line and reloads what depends on it: dates, shelf, book
// quantity, price and value. Returns false, changing nothing, for other lines or when the drug is
// missing.
bool EnterBatch(BillModel &bill, int row, const QString &batch)
{
    BillRowSet &lines = bill.lines();
    if (text(lines, row, S("CB")) != QLatin1String("A"))
        return false;
    const QString drug = text(lines, row, S("YPBM"));
    if (BLL_2::CheckFilled(drug, S("药品编码")))
        return false;
    // Unlike stockRows(), this also finds a row whose stock is 0, so its dates, shelf and cost
    // still reach the line. A batch without a row is accepted too, with those fields blank.
    const Db::Row k = bill.connection().first(S("select * from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                                              {department(bill), warehouse(bill), drug, batch});
    lines.setValue(row, S("SCPH"), batch);
    lines.setValue(row, S("SCRQ"), dateOf(k, S("SCRQ")));
    lines.setValue(row, S("YXQZ"), dateOf(k, S("YXQZ")));
    lines.setValue(row, S("HWBH"), k.count() > 0 ? k.value(S("HWBH")) : QVariant());
    const double kcsl = k.count() > 0 ? k.number(S("KCSL")) : 0;
    lines.setValue(row, S("ZMSL"), kcsl);
    if (kcsl != 0) {
        // A batch with stock restarts the count at the book quantity, discarding a count typed
        // before.
        lines.setValue(row, S("SL"), QVariant());
        lines.setValue(row, S("SPSL"), kcsl);
    } else {
        // A batch with nothing on the book: what was counted is the gain.
        lines.setValue(row, S("SL"), lines.value(row, S("SPSL")));
    }
    lines.setValue(row, S("KCJE"), k.count() > 0 ? k.value(S("KCJE")) : QVariant());
    lines.setValue(row, S("DJ"), linePrice(bill, drug, k.count() > 0 ? k.number(S("CBJJ")) : 0, 0));
    // Must follow both SL and DJ. With stock on the book SL is blank and JE becomes 0; a new batch
    // with count 4 at price 12.5 gives 50.
    lines.setValue(row, S("JE"), difference(number(lines, row, S("DJ")), number(lines, row, S("SL"))));
    bill.recalcTotals();
    return true;
}

void SelectAll(BillModel &bill, bool on)
{
    if (!bill.isOpen() || bill.isAudited())
        return;
    BillRowSet &lines = bill.lines();
    for (int row = 0; row < lines.rowCount(); ++row)
        lines.setValue(row, S("FLAG"), on ? S("T") : S("F"));
    // The totals cover selected lines, so they change with the flags although no count did.
    bill.recalcTotals();
}

// Selects every line and sets its count to 0, which turns the whole book quantity into a loss:
// book 10 gives SL -10. Lines whose drug is really there need their count typed again afterwards.
bool ZeroCounts(BillModel &bill)
{
    if (!bill.isOpen() || bill.isAudited() || !FormDM->prompter().askYesNo(S("您确信要将实盘数量全部置为零吗?"), kHint))
        return false;
    BillRowSet &lines = bill.lines();
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setValue(row, S("FLAG"), S("T"));
        lines.setValue(row, S("SPSL"), 0.0);
        recount(bill, row);
    }
    bill.recalcTotals();
    return true;
}

// Builds lines from the saved PDD_FB rows of the warehouse, for drugs whose count differs from the
// book. It reads the table, not a form, so unsaved edits of the preparation list are not seen.
// Drugs in stock but absent from the list get no line; MissedDrugs() finds those.
bool GenerateFromList(BillModel &bill)
{
    if (!CheckCanGenerate(bill) || !askRegenerate(bill))
        return false;
    removeAllLines(bill);
    Db::Connection &db = bill.connection();
    BillRowSet &lines = bill.lines();
    const QString wh = warehouse(bill);
    const QString dept = department(bill);
    const bool atCost = PriceField(bill) == QLatin1String("CBJJ");
    bool differs = false;
    const Db::Rows list = db.select(S("select * from PDD_FB where CKBM=? order by NB"), {wh});
    for (const Db::Row &item : list) {
        const QString drug = item.text(S("YPBM"));
        double count = item.number(S("SPSL"));
        // The list counts a drug as a whole, so it is compared with the sum over its batches. With
        // no rows the sum is null and reads as 0.
        const double book = db.scalar(S("select sum(KCSL) from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and KCSL<>0"),
                                      {dept, wh, drug})
                                .toDouble();
        if (std::fabs(book - count) < 0.000001)
            continue;
        differs = true;
        // The order matters: it decides which batch is first and which is last when the count is
        // spread below.
        const Db::Rows batches = stockRows(bill, drug, S(" order by YXQZ,SCPH"));
        const QString cb = item.text(S("CB"));
        // Preparation rows already use the line's column names, so both sides take c.first here,
        // where copyDrug() maps from the BM_YP names.
        auto newLine = [&]() {
            const int row = bill.appendLine();
            for (const auto &c : kDrugCopies)
                lines.setValue(row, S(c.first), item.value(S(c.first)));
            lines.setValue(row, S("FLAG"), S("T"));
            return row;
        };
        // Nothing on the book: the whole count is gain. There is no stock row to supply a cost, so
        // a bill priced at cost gets 0. ZMSL stays unset and reads as 0 when the audit compares
        // it.
        if (batches.empty()) {
            const int row = newLine();
            lines.setValue(row, S("HWBH"), item.value(S("HWBH")));
            lines.setValue(row, S("DJ"), atCost ? 0.0 : linePrice(bill, drug, 0, 0));
            lines.setValue(row, S("SPSL"), count);
            lines.setValue(row, S("SL"), count);
            lines.setValue(row, S("JE"), difference(number(lines, row, S("DJ")), count));
            continue;
        }
        // Spreads the count over the batches so that the SL values add up to count minus book.
        // Take a count of 7 on batches of 5 and 4: an M drug gets 7 (SL 2) and 0 (SL -4), an A
        // drug gets 5 (no difference) and 2 (SL -2). Both come to -2.
        for (size_t i = 0; i < batches.size(); ++i) {
            const Db::Row &k = batches[i];
            const int row = newLine();
            const QString shelf = k.text(S("HWBH"));
            lines.setValue(row, S("HWBH"), shelf.isEmpty() ? item.value(S("HWBH")) : QVariant(shelf));
            lines.setValue(row, S("DJ"), atCost ? k.number(S("CBJJ")) : linePrice(bill, drug, 0, 0));
            // Every line carries the batch of its stock row, so the audit finds that row.
            lines.setValue(row, S("SCPH"), k.text(S("SCPH")));
            lines.setValue(row, S("SCRQ"), dateOf(k, S("SCRQ")));
            lines.setValue(row, S("YXQZ"), dateOf(k, S("YXQZ")));
            const double kcsl = k.number(S("KCSL"));
            lines.setValue(row, S("ZMSL"), kcsl);
            if (cb == QLatin1String("M")) {
                // The first batch takes the rest of the count, every later one is counted 0.
                lines.setValue(row, S("SPSL"), count);
                recount(bill, row);
            } else {
                lines.setValue(row, S("SPSL"), kcsl);
            }
            lines.setValue(row, S("KCJE"), k.number(S("KCJE")));
            if (i + 1 == batches.size()) {
                // The latest-expiring batch of a batch-managed drug takes the whole difference.
                if (cb == QLatin1String("A")) {
                    lines.setValue(row, S("SPSL"), count);
                    recount(bill, row);
                }
            } else {
                // Keeps in count what is still to be placed on later batches. For an M drug this
                // is 0 after the first one.
                count -= number(lines, row, S("SPSL"));
            }
        }
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    bill.recalcTotals();
    // With no difference the bill stays without lines, and the message tells the operator why.
    // This still counts as success.
    if (!differs)
        FormDM->prompter().inform(S("盘点准备表中所有药品的实盘数量与帐面数量相同，恭喜你，盘点顺利完成！"), kHint);
    return true;
}

// Builds one line per stock row with the count preset to the book, so that the operator corrects
// just what differs. The lines start unselected, and those still unselected are dropped at a
// silent save.
bool GenerateFromStock(BillModel &bill, const StockFilter &filter)
{
    if (!CheckCanGenerate(bill) || !askRegenerate(bill))
        return false;
    removeAllLines(bill);
    Db::Connection &db = bill.connection();
    // Y.* already brings the drug's own HWBH, so the shelf of the stock row needs another name to
    // be told apart from it.
    QString sql = S("select Y.*,K.SCPH,K.SCRQ,K.YXQZ,K.CBJJ,K.KCSL,K.KCJE,K.HWBH as PositionNumbers from BM_YP Y,KC_KCDTB K "
                    "where Y.BM=K.YPBM and K.BMBM=? and K.CKBM=?");
    Db::Params params{department(bill), warehouse(bill)};
    // withNegative drops the condition altogether, so rows with zero stock come in as well as
    // negative ones.
    if (!filter.withNegative)
        sql += S(" and K.KCSL>0");
    // Conditions and parameters are added in the same step, because the placeholders are filled by
    // position. Both filters match from the start of the value.
    if (!filter.location.trimmed().isEmpty()) {
        sql += S(" and K.HWBH like ? escape '\\'");
        params << Db::escapeLike(filter.location.trimmed()) + S("%");
    }
    if (!filter.category.isEmpty() && filter.category != QLatin1String("%")) {
        sql += S(" and Y.LB like ? escape '\\'");
        params << Db::escapeLike(filter.category) + S("%");
    }
    sql += S(" order by Y.LB,Y.BM,K.YXQZ,K.SCPH");
    const bool atCost = PriceField(bill) == QLatin1String("CBJJ");
    const QString field = PriceField(bill);
    BillRowSet &lines = bill.lines();
    for (const Db::Row &k : db.select(sql, params)) {
        const int row = bill.appendLine();
        copyDrug(lines, row, k);
        const QString drug = k.text(S("BM"));
        lines.setValue(row, S("SCPH"), k.text(S("SCPH")));
        lines.setValue(row, S("SCRQ"), dateOf(k, S("SCRQ")));
        lines.setValue(row, S("YXQZ"), dateOf(k, S("YXQZ")));
        // The joined row carries the drug's own price columns, so the one named by field can serve
        // as the default for the department price.
        lines.setValue(row, S("DJ"), atCost ? k.number(S("CBJJ")) : linePrice(bill, drug, 0, k.number(field)));
        lines.setValue(row, S("ZMSL"), k.number(S("KCSL")));
        lines.setValue(row, S("SPSL"), k.number(S("KCSL")));
        lines.setValue(row, S("KCJE"), k.number(S("KCJE")));
        lines.setValue(row, S("FLAG"), S("F"));
        const QString shelf = k.text(S("PositionNumbers"));
        // HWBH here is the drug's own shelf from Y.*, used as a fallback when the stock row names
        // none.
        lines.setValue(row, S("HWBH"), shelf.isEmpty() ? defaultShelf(bill, drug, k.text(S("SCPH")), k.text(S("HWBH")))
                                                       : shelf);
    }
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    bill.recalcTotals();
    return true;
}

// ---- the preparation list -------------------------------------------------------------------

const QStringList &PreparationColumns()
{
    // Drives loading as well as saving: save() builds the insert's column list and its values from
    // this one order. A column added here must exist in PDD_FB.
    static const QStringList columns{S("NB"),   S("YPBM"), S("YPTM"), S("YPMC"), S("YPGG"), S("JXMC"), S("CDMC"), S("SCCJ"),
                                     S("JLDW"), S("SPSL"), S("HWBH"), S("XH"),   S("CKBM"), S("YXQX"), S("CB")};
    return columns;
}

// Keeps references to the connection and the row set, so both must outlive this object. The
// warehouse is fixed for its lifetime and decides which PDD_FB rows it loads and replaces.
PreparationList::PreparationList(Db::Connection &db, RowSet &rows, QString department, QString warehouse)
    : m_db(db), m_rows(rows), m_department(std::move(department)), m_warehouse(std::move(warehouse))
{
}

// Replaces the rows in memory with the saved ones, so unsaved edits are lost; the caller has to
// ask beforehand.
void PreparationList::open()
{
    m_rows.removeAllRows();
    for (const Db::Row &r : m_db.select(S("select * from PDD_FB where CKBM=? order by NB"), {m_warehouse})) {
        const int row = m_rows.appendRow();
        for (const QString &c : PreparationColumns())
            m_rows.setValue(row, c, r.value(c));
    }
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
    m_modified = false;
}

// Looks a drug up by exact code, or by barcode, code or part of JP. An empty row means either no
// match or a dismissed choice; cancelled tells them apart, so that enterDrug() warns just for the
// first.
Db::Row PreparationList::findDrug(const QString &key, Entry how, bool &cancelled)
{
    cancelled = false;
    Db::Rows drugs;
    if (how == Entry::Picked || how == Entry::ScannedKnown) {
        drugs = m_db.select(S("select * from BM_YP where BM=? and QY_FLAG='T' order by LB,BM"), {key});
    } else {
        drugs = m_db.select(S("select * from BM_YP where (TM=? or BM=? or ") + m_db.dialect().likeCaseless(S("JP"))
                                + S(") and QY_FLAG='T' order by LB,BM"),
                            {key, key, S("%") + Db::escapeLike(key) + S("%")});
    }
    if (drugs.empty())
        return {};
    if (drugs.size() > 1 && OpeningStock::entryHooks().chooseDrug) {
        const int pick = OpeningStock::entryHooks().chooseDrug(drugs);
        if (pick < 0) {
            cancelled = true;
            return {};
        }
        return drugs[size_t(pick)];
    }
    return drugs.front();
}

// Copies the drug and its default shelf into the row but leaves the count alone, so callers set or
// keep SPSL themselves.
void PreparationList::fillRow(int row, const Db::Row &drug)
{
    copyDrug(m_rows, row, drug);
    m_rows.setValue(row, S("HWBH"),
                    BLL_2::StockLocation(m_department, m_warehouse, drug.text(S("BM")), QString(), drug.text(S("HWBH")), 0));
    m_modified = true;
}

int PreparationList::rowOfDrug(const QString &field, const QString &value) const
{
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (text(m_rows, row, field) == value)
            return row;
    return -1;
}

// Scanning collects per drug, other ways of entry fill the current row. Scanning one drug three
// times gives a single row with a count of 3, wherever the cursor stands.
bool PreparationList::enterDrug(const QString &key, Entry how)
{
    bool cancelled = false;
    const Db::Row drug = findDrug(key.trimmed(), how, cancelled);
    if (drug.count() == 0) {
        if (!cancelled)
            FormDM->prompter().warn(S("无符合条件的药品！"), kHint);
        return false;
    }
    const bool scanned = how == Entry::ScannedKnown || how == Entry::ScannedUnknown;
    int row = m_rows.currentRow();
    if (scanned) {
        const int existing = rowOfDrug(S("YPBM"), drug.text(S("BM")));
        if (existing >= 0) {
            m_rows.setValue(existing, S("SPSL"), number(m_rows, existing, S("SPSL")) + 1);
            m_rows.setCurrentRow(existing);
            m_modified = true;
            return true;
        }
        // A scanned drug not yet listed goes into the last row if that row has no drug, otherwise
        // into a new one. The current row is not overwritten by a scan.
        row = m_rows.rowCount() - 1;
        if (row < 0 || !text(m_rows, row, S("YPBM")).isEmpty())
            row = -1;
    }
    if (row < 0) {
        row = m_rows.appendRow();
        m_rows.setValue(row, S("NB"), row + 1);
        m_rows.setValue(row, S("XH"), DMForm::TimeSerial(row + 1));
    }
    m_rows.setCurrentRow(row);
    fillRow(row, drug);
    // Other entry leaves the row's count as it was, for the operator to type.
    if (scanned)
        m_rows.setValue(row, S("SPSL"), 1.0);
    return true;
}

// YP_YPDM can tie a barcode to a drug code. A barcode found there leads to an exact lookup by
// code; one that is not found is tried as a general search key.
bool PreparationList::scan(const QString &barcode)
{
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return false;
    const QString drug = m_db.scalar(S("select YPBM from YP_YPDM where YPTM=?"), {code}).toString();
    return drug.isEmpty() ? enterDrug(code, Entry::ScannedUnknown) : enterDrug(drug, Entry::ScannedKnown);
}

namespace {
// Gives ParseNumberText a field with a caption and a size of 2, though no column is behind it.
// assign() does nothing, because the parsed number comes back through the value argument.
class CountField : public EntryField {
public:
    int size() const override { return 2; }
    QString displayLabel() const override { return QString::fromUtf8("数量"); }
    void assign(const QVariant &) override {}
};
} // namespace

// Replaces the quantity a scan added by the one typed. remembered is the part to take out again: a
// row at 6 of which 1 came from the scan, with 10 typed, becomes 6 - 1 + 10 = 15. Earlier scans of
// the drug are kept.
bool PreparationList::setScannedQuantity(double remembered, const QString &typed)
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    CountField field;
    double value = 0;
    // A true result means the text was not accepted; the row then keeps its count.
    if (DMForm::ParseNumberText(field, typed.trimmed(), S("数量"), value))
        return false;
    const double count = number(m_rows, row, S("SPSL")) - remembered + value;
    m_rows.setValue(row, S("SPSL"), count);
    m_modified = true;
    return true;
}

// The first code fills the current row. A code that matches no drug leaves its added row blank,
// and save() removes such rows.
void PreparationList::enterPicked(const QStringList &codes)
{
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0) {
            // Each further drug goes into a row of its own, placed before the current one.
            const int row = m_rows.appendRow();
            m_rows.setValue(row, S("NB"), row + 1);
            m_rows.setValue(row, S("XH"), DMForm::TimeSerial(row + 1));
            m_rows.setCurrentRow(row);
        }
        enterDrug(codes[i], Entry::Picked);
    }
}

// Fills in drug data for rows that hold just a code or a barcode. The code wins when both are
// present. Rows without a match keep what they have, and existing counts are not touched.
void PreparationList::completeImported()
{
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const QString code = text(m_rows, row, S("YPBM"));
        const QString barcode = text(m_rows, row, S("YPTM"));
        if (code.isEmpty() && barcode.isEmpty())
            continue;
        const Db::Row drug = code.isEmpty() ? m_db.first(S("select * from BM_YP where TM=?"), {barcode})
                                            : m_db.first(S("select * from BM_YP where BM=?"), {code});
        if (drug.count() > 0)
            fillRow(row, drug);
    }
    m_modified = true;
}

// Empties the rows in memory; PDD_FB keeps its rows until save() replaces them.
bool PreparationList::clear()
{
    if (!FormDM->prompter().askYesNo(S("您确信要清空盘点准备表吗?"), kHint))
        return false;
    m_rows.removeAllRows();
    m_modified = true;
    return true;
}

// Reads barcodes from the first column and quantities from the second, starting with the very
// first sheet row. The list is emptied beforehand, so an unreadable file leaves it empty. An
// unknown barcode ends the import with false, and the rows read until then remain.
bool PreparationList::importCountFile(const QString &path)
{
    m_rows.removeAllRows();
    m_modified = true;
    ExcelSheet sheet;
    try {
        sheet = ExcelSheet::read(path);
    } catch (const ExcelError &e) {
        FormDM->prompter().warn(e.message(), kHint);
        return false;
    }
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QVariant cell = sheet.value(r, 0);
        // A barcode stored as a number keeps its digits.
        const QString barcode = (cell.typeId() == QMetaType::Double ? QString::number(cell.toDouble(), 'f', 0) : cell.toString()).trimmed();
        if (barcode.isEmpty())
            continue;
        // ok stays false for missing or non-numeric text, and such a quantity becomes 1, as does
        // 0. So 12 gives 12, while a blank cell counts as one piece.
        bool ok = false;
        const QVariant q = sheet.value(r, 1);
        double quantity = q.typeId() == QMetaType::Double ? q.toDouble() : q.toString().trimmed().toDouble(&ok);
        if (q.typeId() == QMetaType::Double)
            ok = true;
        if (!ok || quantity == 0)
            quantity = 1;
        const QString drug = m_db.scalar(S("select YPBM from YP_YPDM where YPTM=?"), {barcode}).toString();
        // Repeated barcodes add up in one row. When the drug code is known it is used for the
        // search, so different barcodes of one drug also meet in the same row.
        const int existing = drug.isEmpty() ? rowOfDrug(S("YPTM"), barcode) : rowOfDrug(S("YPBM"), drug);
        if (existing >= 0) {
            m_rows.setValue(existing, S("SPSL"), number(m_rows, existing, S("SPSL")) + quantity);
            continue;
        }
        const Db::Row found = drug.isEmpty() ? m_db.first(S("select * from BM_YP where TM=?"), {barcode})
                                             : m_db.first(S("select * from BM_YP where BM=?"), {drug});
        if (found.count() == 0) {
            FormDM->prompter().warn(S("该条码(") + barcode + S(")无符合条件的药品与之对应！"), kHint);
            return false;
        }
        const int row = m_rows.appendRow();
        m_rows.setValue(row, S("NB"), row + 1);
        m_rows.setValue(row, S("XH"), DMForm::TimeSerial(row + 1));
        fillRow(row, found);
        // Has to be set here, since fillRow() does not touch the count.
        m_rows.setValue(row, S("SPSL"), quantity);
    }
    return true;
}

// Removes rows without a drug, renumbers the rest and replaces the warehouse's rows in PDD_FB.
// Returns false if the database refuses; m_modified is cleared only after the commit, so the list
// still counts as changed then.
bool PreparationList::save()
{
    for (int row = 0; row < m_rows.rowCount();) {
        if (text(m_rows, row, S("YPBM")).isEmpty()) {
            if (!m_rows.removeRow(row))
                ++row; // kept by a read-only set
            continue;
        }
        // NB is the order in which open() and GenerateFromList() read the rows back, so it is
        // rewritten to close the gaps left by removed rows.
        m_rows.setValue(row, S("NB"), row + 1);
        // Imposed on each row, so that what is inserted falls under the same CKBM as the delete
        // below and is found by open().
        m_rows.setValue(row, S("CKBM"), m_warehouse);
        if (m_rows.value(row, S("XH")).isNull())
            m_rows.setValue(row, S("XH"), DMForm::TimeSerial(row + 1));
        ++row;
    }
    QStringList marks;
    for (int i = 0; i < PreparationColumns().size(); ++i)
        marks << S("?");
    const QString insert = S("insert into PDD_FB(") + PreparationColumns().join(QLatin1Char(',')) + S(") values(")
                           + marks.join(QLatin1Char(',')) + S(")");
    // The transaction object lives inside the try block, so it is gone before the handler shows
    // its message and waits for the operator.
    try {
        // The list is the warehouse's rows as the form holds them: replaced as a whole.
        Db::Transaction tx(m_db);
        m_db.exec(S("delete from PDD_FB where CKBM=?"), {m_warehouse});
        for (int row = 0; row < m_rows.rowCount(); ++row) {
            Db::Params params;
            // Values are taken by name in the order of the column list, which keeps them in step
            // with the placeholders.
            for (const QString &c : PreparationColumns())
                params << m_rows.value(row, c);
            m_db.exec(insert, params);
        }
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("保存失败！"), e.message(), kHint, 0);
        return false;
    }
    m_modified = false;
    FormDM->prompter().inform(S("保存成功！"), kHint);
    return true;
}

// ---- what was not counted -------------------------------------------------------------------

namespace {
// Appends optional conditions and their parameters together. shelfColumn goes into the SQL text
// itself, so it must be a column name fixed in the code, while the operator's values are bound. An
// empty category or a lone % means no restriction.
void addFilters(QString &sql, Db::Params &params, const QString &shelfColumn, const QString &category, const QString &location)
{
    if (!location.trimmed().isEmpty()) {
        sql += S(" and ") + shelfColumn + S(" like ? escape '\\'");
        params << Db::escapeLike(location.trimmed()) + S("%");
    }
    if (!category.isEmpty() && category != QLatin1String("%")) {
        sql += S(" and Y.LB like ? escape '\\'");
        params << Db::escapeLike(category) + S("%");
    }
}
} // namespace

// Stock of drugs that do not appear in the saved PDD_FB list of the warehouse. The shelf is part
// of the grouping, so a drug lying on two shelves gives two rows, each with its own sum.
Db::Rows MissedDrugs(Db::Connection &db, const QString &department, const QString &warehouse, const QString &category,
                     const QString &location)
{
    QString sql = S("select Y.LB,Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,K.HWBH,sum(K.KCSL) as KCSL from BM_YP Y,KC_KCDTB K "
                    "where Y.BM=K.YPBM and K.BMBM=? and K.CKBM=?");
    Db::Params params{department, warehouse};
    addFilters(sql, params, S("K.HWBH"), category, location);
    sql += S(" and not exists(select 1 from PDD_FB where CKBM=? and YPBM=K.YPBM)"
             " group by Y.LB,Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,K.HWBH order by Y.LB,Y.BM");
    // Added after the filters because its placeholder comes after theirs in the statement.
    params << warehouse;
    return db.select(sql, params);
}

// The counterpart for a bill: stock rows whose drug and batch are not among the lines saved in
// PDD_MX under billId. A drug with one batch on the bill still shows up for its others.
Db::Rows MissedBatches(Db::Connection &db, const QString &department, const QString &warehouse, const QString &billId,
                       const QString &category, const QString &location)
{
    QString sql = S("select Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,K.* from BM_YP Y,KC_KCDTB K where Y.BM=K.YPBM"
                    " and K.BMBM=? and K.CKBM=?");
    Db::Params params{department, warehouse};
    addFilters(sql, params, S("Y.HWBH"), category, location);
    sql += S(" and not exists(select 1 from PDD_MX where ID=? and YPBM=K.YPBM and SCPH=K.SCPH) order by Y.LB,Y.BM");
    // Like the warehouse in MissedDrugs(), this follows the filter parameters to match the order
    // of the placeholders.
    params << billId;
    return db.select(sql, params);
}

} // namespace Stocktaking
